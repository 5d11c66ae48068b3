// A laid-out and placed box tree drawn into a graphics context within a clip, box numbering, hit
// testing, a selection that runs from an anchor box to a focus box, and the export as plain wide text
// with formatting spans for the rich text layer.
#pragma once

#include "ui/native/html/html_doc.h"

#include <cstdint>

struct uiGC;
struct uiRect;
struct uiTextSpan;

// 0, or -1 without a graphics context (or one without a device). Only boxes meeting the clip are
// drawn; a fragment or image cut at the clip's right edge under the ellipsis bit ends the drawing.
// Anchor and focus -1: no selection.
int _ui_html_paint(uiGC* gc, uiHtmlDoc doc, const uiRect* clip, const uiHtmlRect* origin, int32_t anchor,
                   int32_t focus);
// The same drawing, without listing the document for hit testing (for drawing through a buffer).
int _ui_html_paint_unlisted(uiGC* gc, uiHtmlDoc doc, const uiRect* clip, const uiHtmlRect* origin);
// Numbers the boxes 0, 1, 2 ... in pre-order; with `out`, also the boxes in that order (getmem, the
// caller's). Gives the number of boxes.
int32_t _ui_html_number_boxes(uiHtmlDoc doc, uiHtmlBox*** out);
// The leaf under the point, or null.
uiHtmlBox* _ui_html_box_at(uiHtmlDoc doc, int32_t x, int32_t y);
// The box for selecting at a point, or null.
uiHtmlBox* _ui_html_box_near(uiHtmlDoc doc, int32_t x, int32_t y);
int _ui_html_set_selection(uiHtmlBox* box, int32_t start, int32_t end);
// Text runs: offsets (INT32_MAX at or past the end); images and rules: 0 or INT32_MAX per flag;
// other boxes -1.
int _ui_html_get_selection(const uiHtmlBox* box, int32_t* start, int32_t* end);
// Mode bits: 1 also sets the start, 2 widens to words, 4 widens towards the end, 8 towards the end
// when the start lies before the point. *box may move to the box that takes the selection.
int _ui_html_select_at(uiHtmlBox** box, int32_t x, int32_t y, uint32_t mode);
// The marker of a list item: disc and circle "o", square "x", letters, roman numerals, decimal.
void _ui_html_marker_text(int32_t list_style, int32_t number, char* out, int32_t size);
// The document as wide text; spans, their lengths and their box numbers in parallel growable arrays
// of the memory manager (all the caller's). 0, or -1 when the document gives no text.
int _ui_html_to_richtext(uiHtmlDoc doc, char16_t** text, uiTextSpan** spans, int32_t** lengths, int32_t** numbers);
