// The style record a document starts from in these tests: no colours, margins or font chosen, the
// middle font size of 9 points, wrapping on.
#pragma once

#include "ui/native/html/html_doc.h"

// The reviewed snippet: a heading, inline styles, a table with a spanning cell at half the width, a
// list in roman numerals, an image without a source and rules of a style sheet by class and id.
inline const char* html_snippet() {
    return "<html><head><style type=\"text/css\">\n"
           ".note { color: red }\n#key { color: blue; font-weight: 700 }\n"
           "</style></head><body>"
           "<h1>Heading</h1>"
           "<p>Plain, <b>bold</b>, <i>italic</i> and <u>underlined</u> words.</p>"
           "<table border=1 width=50%><tr><td colspan=2>both columns</td></tr>"
           "<tr><td>left</td><td>right</td></tr></table>"
           "<ol type=i><li>first<li>second<li>third<li>fourth</ol>"
           "<img width=40 height=20>"
           "<p class=note>A red note</p><p id=key>A blue bold key</p>"
           "</body></html>";
}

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
