// The document interface of components whose texts are HTML documents: the marker test, creating and
// releasing documents, the documents drawn in the current frame (kept for hit testing), pointer
// tracking over their boxes with the four link actions, the conversion to rich text spans and the
// images that documents make for themselves. Main thread only: the hover state is process-wide.
#pragma once

#include "ui/native/html/html_doc.h"
#include "ui/resources/db/db.h"

#include <cstdint>

struct uiRect;
struct uiTextSpan;

// 1 when the text, after a text-origin mark (which *text is moved past), begins with "<HTML>" in any
// case; else 0.
int _ui_html_is_html(const char16_t** text);
// 1 when the component's RichText is 2 and the text is a document.
int _ui_html_comp_text_is_html(DBHandle component, const char16_t* text);

// A document from a text and the caller's creation record (the fields from `zoom` to `reserved`):
// `charset` 0 reads bytes of unknown encoding (a UTF-8 byte order mark means UTF-8), 2 a wide text
// (`text` is then a char16_t string), any other value bytes in that character set. Null when the text
// gives no element tree.
uiHtmlDoc _ui_html_create_document(const void* text, const uiHtmlStyle* creation);
// Frees the document and clears the pointer; a document drawn in the current frame is only marked
// and freed when the next frame starts. The images the document scaled always go; the images it
// loaded by name only with `free_images`.
void _ui_html_release_document(uiHtmlDoc* doc, int free_images);

// A frame of hit testing: cleared (with the offset of the drawing origin) before a component draws
// its HTML texts, every document painted meanwhile is listed, and refreshing ends it and tests the
// last pointer position again.
void _ui_html_clear_hover(int32_t x, int32_t y);
void _ui_html_refresh_hover();
// Lists a document as drawn within the clip at the origin (none: 0, 0) while a frame records; the
// painter calls it, and callers that only lay a document out for hit testing.
void _ui_html_list_drawn(uiHtmlDoc doc, const uiRect* clip, const uiHtmlRect* origin);
// Pointer tracking for UI_MOVE_ACTION, UI_LBUTTON_ARM_ACTION, UI_RBUTTON_ARM_ACTION, UI_ENTER_ACTION
// and UI_EXIT_ACTION (others only clear) at a point in the coordinates the documents were drawn in;
// fires the link actions. The result of the last action fired (1 when it was registered), else 0.
int _ui_html_hover_event(DBHandle component, int action, int32_t x, int32_t y);
// The box's ID; else, with a TITLE or ONCONTEXTMENU, "::" and its box number (one of three rotating
// buffers); else null.
const char* _ui_html_link_id(const uiHtmlBox* box);

// HTML text turned into rich text: the export of a document read from the wide text at zoom 100 and
// font size index 7 (arrays as `_ui_html_to_richtext` gives them). 0 or -1.
int _ui_html_to_spans(const char16_t* text, char16_t** out, uiTextSpan** spans, int32_t** lengths,
                      int32_t** numbers);

// The image scaled for the record's zoom: a new image "UI HTML Scaled Image <n>", or the image itself
// at zoom 100 (or 0 and below) or when its size cannot be read.
uintptr_t _ui_html_scaled_image(uintptr_t image, const uiHtmlStyle* style);
// The picture of an image that cannot be shown: "UI file image" in a frame, made once; 0 when it
// cannot be made.
uintptr_t _ui_html_placeholder_image();
// 1 for a loaded image, unless the table marks it as searched in vain.
int _ui_html_image_usable(uintptr_t image);
