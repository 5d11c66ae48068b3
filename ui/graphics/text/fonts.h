// Fonts of the toolkit: font handles (keys of the kernel's font registry, one variant of one family
// each), the style word, the seven named fonts and their configuration, font description strings,
// finding, deriving and merging fonts, the font of a component, cached metrics, the lists font
// choosers show, the application's font list, private fonts, and start-up, refresh and shut-down of
// the font set. Native fonts are made by the font driver of the display level (font_driver.h).
#pragma once

#include "ui/graphics/base/component_fonts.h"
#include "ui/resources/db/db.h"

#include <cstddef>
#include <cstdint>

// Style word bits; the high byte holds the character-set code.
inline constexpr int32_t UI_FONT_STYLED = 0x1;
inline constexpr int32_t UI_FONT_CONDENSED = 0x2;
inline constexpr int32_t UI_FONT_ITALIC = 0x4;
inline constexpr int32_t UI_FONT_BOLD = 0x8;
inline constexpr int32_t UI_FONT_LIGHT = 0x10;
inline constexpr int32_t UI_FONT_SEMIBOLD = 0x20;
inline constexpr int32_t UI_FONT_STRIKEOUT = 0x4000;
inline constexpr int32_t UI_FONT_UNDERLINED = 0x8000;
inline constexpr int32_t UI_FONT_ANY = 0x00FFFFFF;
inline constexpr int32_t UI_FONT_DECORATION = UI_FONT_STRIKEOUT | UI_FONT_UNDERLINED;

// The named font kinds.
enum {
    UI_FONT_DEFAULT = 0,
    UI_FONT_MENU = 1,
    UI_FONT_POPUPHELP = 2,
    UI_FONT_MESSAGE = 3,
    UI_FONT_TITLEBAR = 4,
    UI_FONT_FIXED = 5,
    UI_FONT_DESKTOP = 6,
    UI_FONT_KIND_END = 100
};

struct UiSystemFontEntry {
    int32_t kind;
    DBHandle font;
};

// Font handles and information (`_ui_font_get_info` is in component_fonts.h)
int32_t _ui_font_style_word(DBHandle font);
void* _ui_font_native_handle(DBHandle font);
int _ui_font_ensure_native(DBHandle font, int32_t style, double size);
DBHandle _ui_font_get(const char* face, int32_t style, double size);
DBHandle _ui_font_from_native(void* native);
void* _ui_font_export_native(DBHandle font);

// Metrics in pixels; -1 on failure.
struct ui_font_metrics {
    int32_t average_width;
    int32_t line_height;
};
int _ui_font_get_metrics(DBHandle font, ui_font_metrics* out);
int _ui_font_char_width(DBHandle font);
int _ui_font_char_height(DBHandle font);
int _ui_font_ascent(DBHandle font);
int _ui_font_descent(DBHandle font);

// Sorted {first, last} pairs of the characters the font has.
struct ui_unicode_range {
    uint16_t first;
    uint16_t last;
};
// One kerning pair; the amount in sixteenths of a pixel, `checked` once measured against the font.
struct ui_kerning_pair {
    uint16_t first;
    uint16_t second;
    int16_t amount;
    uint16_t checked;
};
static_assert(sizeof(ui_kerning_pair) == 8);
int _ui_font_unicode_ranges(DBHandle font, const ui_unicode_range** list);
int _ui_font_kerning_pairs(DBHandle font, ui_kerning_pair** list);
int _ui_font_pair_kerning(DBHandle font, ui_kerning_pair* pair, int measured_width);
// Removes a pair from the font's cached kerning list (a pair found to need no correction).
void _ui_font_drop_kerning_pair(DBHandle font, const ui_kerning_pair* pair);

// Finding and deriving
DBHandle _ui_font_find(const char* faces, int32_t style, double size);
DBHandle _ui_font_derive(DBHandle font, const char* face, int32_t style, double size);
DBHandle _ui_font_merge(DBHandle style_font, DBHandle face_font);
// The font a run is drawn in: `font` itself without a run font, else the run font's face in the style
// and size of `font`.
DBHandle _ui_font_for_segment(DBHandle font, DBHandle segment_font);
DBHandle _ui_font_parse_spec(DBHandle base, const char* spec, int32_t* decoration);
double _ui_font_parse_size(double size, const char* token);
int32_t _ui_font_parse_style(int32_t style, const char* token);
DBHandle _ui_font_named_ref(const char* token);
int _ui_font_charset_for_language(int language);
DBHandle _ui_font_configured(int kind, DBHandle font);
int _ui_font_set_named(int kind, DBHandle font);

// Components (`_ui_comp_update_font` is in component_fonts.h)
int _ui_comp_reset_font(DBHandle component);
int _ui_comp_rescale_font(DBHandle component);
int _ui_comp_font_info(DBHandle component, const char** face, int32_t* style, double* size);

// Start-up and life cycle
int _ui_fonts_init();
int _ui_fonts_refresh();
int _ui_fonts_destroy();
UiSystemFontEntry* _ui_system_font_table();
// 1 between a successful _ui_fonts_init and _ui_fonts_destroy.
int _ui_fonts_ready();
// Runs once when the font set has been made at start-up (null: nothing).
void _ui_fonts_set_made_hook(void (*hook)());

// Lists and private fonts
int _ui_font_list_add(const char* name);
int _ui_font_list_remove(const char* name);
DBHandle* _ui_font_list_get(int* count);
// The fonts that characters the text's own font may lack are looked up in (the application's font
// list, in the order it was given): their number and, in *table, the list (null when empty).
int _ui_font_fallbacks(const DBHandle** table);
int _ui_font_add_private(const char16_t* name, const void* image, size_t size);
