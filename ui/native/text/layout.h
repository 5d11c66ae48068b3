// Measuring, wrapping, truncating and drawing formatted texts: plain texts in one call of the text
// primitive, rich texts line by line and segment by segment (markup read, right-to-left runs
// reordered, symbols, links and keywords cut out), tab columns, and documents of the HTML renderer.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/graphics/text/text.h"
#include "ui/native/text/richtext.h"

#include <cstdint>

// Text flags of this layer (besides those of the text primitive, ui/graphics/text/text.h).
inline constexpr uint32_t UI_RICH_RTF = 0x20;
inline constexpr uint32_t UI_RICH_HTML = 0x100;
inline constexpr uint32_t UI_RICH_SEGMENT_FONT = 0x1000;
inline constexpr uint32_t UI_RICH_COLOUR_SET = 0x10000;
inline constexpr uint32_t UI_RICH_OWN_FONT = 0x20000;
inline constexpr uint32_t UI_RICH_CENTRE = 0x1000000;
inline constexpr uint32_t UI_RICH_RIGHT = 0x2000000;

// Horizontal alignment: 1 right, 2 centred, else left. Vertical: 3 top, 4 bottom, else centred.
struct uiTextDrawRequest {
    const char16_t* text;
    const uiTextFormat* format;
    uint32_t flags;
    DBHandle font;
    uiRect* rect; // in: start point and available width; out: the width is the text's
    int horizontal;
    int vertical;
    const uiRect* area; // the visible area for vertical placement and clipping, or null
    uiGC* gc;
};

int _ui_richtext_draw_ex(const uiTextDrawRequest* request);
int _ui_richtext_draw(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, uiRect* rect,
                      int horizontal, int vertical, uiGC* gc);
// Tab-separated columns: stops in pixels from the start point, then every tab width; without stops a
// negative tab width counts average character widths and a column starts at the first multiple
// beyond the text before it. With UI_TEXT_GAP the tab argument is the gap kept between columns.
int _ui_richtext_draw_tabbed(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                             const int32_t* stops, int tab, DBHandle font, uiRect* rect, int horizontal,
                             int vertical, const uiRect* area, uiGC* gc);
// Width and height; for an HTML document the width on entry is the layout width.
int _ui_richtext_extent(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                        ui_text_size* size);
int _ui_richtext_tabbed_extent(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                               const int32_t* stops, int tab_width, DBHandle font, ui_text_size* size);
// New texts (getmem): with line breaks so that every line fits the width; cut with "..." to fit it.
char16_t* _ui_richtext_wrap(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                            int width);
char16_t* _ui_richtext_truncate(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                                int width);
// The text without markup, symbols and pictures (getmem); -1 without text or output.
int _ui_richtext_plain_text(const char16_t* text, const uiTextFormat* format, uint32_t flags, char16_t** out);
// A document of the HTML renderer drawn in the rectangle (whose size becomes the document's); -1 when
// no renderer is installed.
int _ui_richtext_draw_html(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                           uiRect* rect, const uiRect* area, uiGC* gc);

// The measuring and drawing calls this layer makes (the text primitive, the style's text and the
// font's average width); tests count or fake them. Null restores the graphics layer's; the previous
// table is returned.
struct ui_richtext_primitives {
    int (*text_extent)(const char16_t* text, int32_t length, uint32_t flags, DBHandle font, ui_text_size* out);
    int (*draw_text)(const char16_t* text, uint32_t flags, DBHandle font, ui_text_point position,
                     ui_text_size size, int alignment, uiGC* gc);
    int (*style_text_extent)(int style, int part, DBHandle font, const char16_t* text, int32_t length,
                             uint32_t flags, int32_t* out);
    int (*style_draw_text)(uiGC* gc, int style, int part, int state, DBHandle font, const char16_t* text,
                           uint32_t flags, const uiRect* rect);
    int (*char_width)(DBHandle font);
};
const ui_richtext_primitives* _ui_richtext_set_primitives(const ui_richtext_primitives* primitives);
