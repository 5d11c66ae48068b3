// The style record a document starts from in these tests: no colours, margins or font chosen, the
// middle font size of 9 points, wrapping on.
#pragma once

#include "ui/native/html/html_doc.h"

inline uiHtmlStyle creation_style() {
    uiHtmlStyle s{};
    s.zoom = 100;
    s.style = s.style_part = -1;
    s.margin_left = s.margin_top = s.margin_right = s.margin_bottom = -1;
    s.text_colour = s.background_colour = s.link_colour = s.border_colour = s.decoration_colour = -1;
    s.base_font = UI_HTML_NO_HANDLE;
    s.font = UI_HTML_NO_HANDLE;
    s.point_size = 9;
    s.font_size = 7;
    s.image_valign = UI_HTML_VALIGN_BASELINE;
    s.valign = -1;
    s.wrap = 1;
    return s;
}
