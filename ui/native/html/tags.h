// The box builder: an element tree turned into a box tree by the handlers of the 54 known tags, with
// the inherited formatting carried down in a style record. Style sheets apply through css.h, text
// through html_text.h.
#pragma once

#include "ui/native/html/html_doc.h"

#include <cstdint>

struct uiMarkupNode;

// Makes the root box from the record and builds the element root's children into it; does nothing
// when *box already holds a box.
int _ui_html_build_boxes(uiMarkupNode* root, uiHtmlStyle* style, uiHtmlBox** box);
// Frees a box tree and clears the pointer.
void _ui_html_free_boxes(uiHtmlBox** box);

// The handlers' shared steps. `style` is the caller's record: the handler works on a copy of it and
// writes back only the result fields (HEAD also `charset` and `sheet`). `current` is the box that
// receives new boxes.
int _ui_html_do_children(uiMarkupNode* element, uiHtmlStyle* style, uiHtmlBox** current);
int _ui_html_do_element(uiMarkupNode* element, uiHtmlStyle* style, uiHtmlBox** current, int32_t unused,
                        int clear);
void _ui_html_common_attrs(uiMarkupNode* element, uiHtmlStyle* style);
// A new box of the template's type and fields, appended to *current (or made the root when *current
// is null).
uiHtmlBox* _ui_html_new_box(uiHtmlBox** current, const uiHtmlBox* templ);
void _ui_html_copy_attrs(uiHtmlBox* box, const uiHtmlStyle* style);
void _ui_html_remove_boxes(uiHtmlBox* box, int32_t first, int32_t count);
// 1 when a box of `type` may go into *current, after moving *current up to an enclosing table, row,
// list or definition list that accepts it; else 0.
int _ui_html_find_container(uiHtmlBox** current, int32_t type);
int32_t _ui_html_child_count(const uiHtmlBox* box);
// The font of the record (made once, cached in `font`); UI_HTML_NO_HANDLE without a face.
int32_t _ui_html_font(uiHtmlStyle* style);
// The loaded image of a name resolved below the base directory; 0 when refused or not loaded. With
// `width` and `height`, also its size.
uintptr_t _ui_html_load_image(const char* base_dir, const char* name, int32_t context,
                              int32_t* width = nullptr, int32_t* height = nullptr);

// Attribute values. Each gives 1 and sets *value when the text is one it knows, else 0 and leaves it.
int _ui_html_parse_align(const char* text, int32_t* value);
int _ui_html_parse_valign(const char* text, int32_t* value);
int _ui_html_parse_list_style(const char* text, int32_t* value);
// Digits from the start, saturating at INT32_MAX.
int _ui_html_parse_number(const char* text, int32_t* value);
// Pixels, or a negative percentage for a trailing "%".
int _ui_html_parse_length(const char* text, int32_t* value);
// "+n", "-n" from `current`, or n + 4; kept within 0 to 14.
int _ui_html_parse_font_size(const char* text, int32_t* value);

inline constexpr int32_t UI_HTML_MAX_SPAN = 1000;
// Elements nested deeper than this are skipped with their content, so building stays within the stack.
inline constexpr int32_t UI_HTML_MAX_DEPTH = 400;
