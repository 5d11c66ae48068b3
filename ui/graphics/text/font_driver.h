// The font driver table: one row per display level of the native font operations the font layer
// uses, and the text driver table of character metrics and text output. Level 0 (no display) answers
// with fixed defaults, levels 1 and 3 fail, level 2 is the window system's font engine.
#pragma once

#include "ui/graphics/text/fonts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct uiGC;

// The growable lists of the font cache record.
struct ui_range_list {
    std::vector<ui_unicode_range> ranges;
};
struct ui_kerning_list {
    std::vector<ui_kerning_pair> pairs;
};

struct ui_font_driver {
    int (*add_private)(const char16_t* name, const void* image, size_t size);            // 0
    int (*init)();                                                                       // 1
    int (*system_fonts)(UiSystemFontEntry* table);                                       // 2
    int (*refresh)(UiSystemFontEntry* table);                                            // 3
    int (*metrics)(void* native, ui_font_metrics* out, int32_t* ascent);                 // 4
    int (*unicode_ranges)(void* native, ui_range_list* out);                             // 5
    int (*kerning_pairs)(void* native, ui_kerning_list* out);                            // 6
    int (*pair_kerning)(void* native, ui_kerning_pair* pair, int width);                 // 7
    int (*create)(const void* template_font, int32_t style, double size, void** native); // 8
    int (*export_native)(void** native);                                                 // 9
    int (*destroy)(void* native);                                                        // 10
    int (*describe)(void* native, const char** face, int32_t* style, double* size);      // 11
};

// Draw arguments of the text driver's output slot.
struct ui_text_draw {
    const char16_t* text;
    uint32_t flags;
    DBHandle font;
    int x, y;
    int width, height;
    int alignment;
    uiGC* gc;
};

struct ui_text_driver {
    // Advance and overhang of one character in sixteenths of a pixel; 0 or -1.
    int (*char_metrics)(uint32_t character, DBHandle font, int same_pair_kerning, int in_font,
                        uint16_t* advance, uint16_t* overhang);
    int (*draw)(const ui_text_draw& call);
};

// The row of a display level: `none` without a display, `native` for the window system, `failing`
// for the levels without a driver.
template <class Row>
const Row& _ui_driver_row(int level, const Row& none, const Row& native, const Row& failing) {
    return level == 0 ? none : level == 2 ? native : failing;
}

// The rows of the current display level.
const ui_font_driver& _ui_font_driver();
const ui_text_driver& _ui_text_driver();

// The level-2 rows (the window system's font engine).
ui_font_driver _ui_font_gdi_driver();
ui_text_driver _ui_text_gdi_driver();

// The family names a TrueType "name" table gives besides `face`: name id 1 of platforms 0 and 3 with
// a non-zero length and language, read as UTF-16BE and converted to UTF-8, each once. Every count,
// offset and length is checked against the table's size; a table that does not hold them gives what
// was read before the fault.
std::vector<std::string> _ui_font_name_table_families(const uint8_t* table, size_t size, const char* face);

// The font quality switch (0 when unset): 3 no smoothing, 4 antialiased, 5 the antialiased form of
// ClearType (there is no subpixel rendering).
int _uiv_gfx_font_quality();
