// Layout of a box tree in two passes: measuring for an available width, which gives every box its
// size and its position relative to the box that holds it, and placing at an origin, which makes the
// positions absolute. Text runs get one fragment per line piece.
#pragma once

#include "ui/native/html/html_doc.h"

#include <cstdint>

// An available width of this value is unbounded (natural widths); 0 is as narrow as possible.
inline constexpr int32_t UI_HTML_UNBOUNDED = -0x8000;
inline constexpr int32_t UI_HTML_NO_WIDTH = 65535;

// Measures the document for an area of `width` at the origin (negative: 65535); 0 when measured,
// -1 without a document.
int _ui_html_layout(uiHtmlDoc doc, int32_t width);
// Measures one box by type at the pen in the area; sets its width and height. `real_width` says
// whether the caller gave a width of its own, which percentage widths of tables use.
int _ui_html_measure(uiHtmlBox* box, const uiHtmlRect* area, const uiHtmlRect* pen, int real_width);
// Places the measured document at the rectangle's origin; the root is at least as wide as it.
int _ui_html_place(uiHtmlDoc doc, const uiHtmlRect* rect);

// The font a box draws and measures with: its own, or the plain dialog face.
uint32_t _ui_html_box_font(int32_t font);
