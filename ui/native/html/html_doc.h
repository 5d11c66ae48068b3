// The records of an HTML document: the inherited formatting that the box builder passes down the
// element tree (`uiHtmlStyle`), the boxes that layout, drawing and hit testing work on (`uiHtmlBox`),
// and the rule of which box may hold which. A document handle (`uiHtmlDoc`) is its root box.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

struct uiCssRule;

inline constexpr int32_t UI_HTML_NO_HANDLE = int32_t(0x80000001u);

// Format bits of `uiHtmlStyle::format`; the upper 16 bits belong to the caller.
inline constexpr uint32_t UI_HTML_UNDERLINE = 0x8000;
inline constexpr uint32_t UI_HTML_LINE_THROUGH = 0x4000;
inline constexpr uint32_t UI_HTML_ELLIPSIS = 0x2000;
inline constexpr uint32_t UI_HTML_SUBSCRIPT = 0x1000;
inline constexpr uint32_t UI_HTML_SUPERSCRIPT = 0x800;
inline constexpr uint32_t UI_HTML_REORDER = 0x400;
inline constexpr uint32_t UI_HTML_BOLD_BY_MARKUP = 8;
inline constexpr uint32_t UI_HTML_ITALIC_BY_MARKUP = 4;
// Font style bits of `uiHtmlStyle::font_bits`.
inline constexpr uint32_t UI_HTML_FONT_BOLD = 8;
inline constexpr uint32_t UI_HTML_FONT_ITALIC = 4;

// Vertical alignment codes of images, cells and boxes.
enum uiHtmlValign : int32_t {
    UI_HTML_VALIGN_UNSET = -1,
    UI_HTML_VALIGN_BASELINE = 0,
    UI_HTML_VALIGN_CENTRED = 1,
    UI_HTML_VALIGN_MIDDLE = 2,
    UI_HTML_VALIGN_TOP = 3,
    UI_HTML_VALIGN_BOTTOM = 4,
};

struct uiHtmlStyle {
    int32_t zoom; // percent
    int32_t style, style_part, style_state;
    int32_t margin_left, margin_top, margin_right, margin_bottom;
    int32_t text_colour;
    int32_t background_colour;
    int32_t link_colour;
    int32_t base_font;
    const char* face;
    double point_size; // what font size index 7 stands for
    uint32_t font_bits;
    int32_t font_size; // index 0 to 14
    const char* base_dir;
    int32_t image_context;
    int32_t charset; // 0: not set
    uint32_t format;
    int32_t image_valign;
    int32_t reserved;
    int32_t font; // UI_HTML_NO_HANDLE: to be made again
    int32_t fallback;                // number of fallback fonts
    const DBHandle* fallback_data;   // the fonts, in the order characters look for one
    int32_t border_colour;
    int32_t border_collapse;
    int32_t decoration_colour;
    int32_t decoration_style; // 0 solid, 1 double, 2 dotted, 3 dashed, 4 wavy
    int32_t align;            // 0 left, 1 right, 2 centre
    int32_t valign;
    int32_t transform; // 0 none, 1 capitalise, 2 upper case, 3 lower case
    int32_t wrap;
    int32_t space_allowed; // result
    int32_t line_open;     // result
    int32_t pre;
    const char* id;
    const char* name;
    const char* href;
    const char* title;
    const char* on_move;
    const char* on_click;
    const char* on_context_menu;
    uiCssRule* sheet; // sorted by selector
};

enum uiHtmlBoxType : int32_t {
    UI_HTML_BOX_TEXT = 1,
    UI_HTML_BOX_IMAGE = 2,
    UI_HTML_BOX_LINE_END = 3,
    UI_HTML_BOX_BREAK = 4,
    UI_HTML_BOX_RULE = 5,
    UI_HTML_BOX_INDENT = 6,
    UI_HTML_BOX_PARAGRAPH = 7,
    UI_HTML_BOX_TABLE = 8,
    UI_HTML_BOX_ROW = 9,
    UI_HTML_BOX_CELL = 10,
    UI_HTML_BOX_LIST = 11,
    UI_HTML_BOX_ITEM = 12,
    UI_HTML_BOX_DEF_LIST = 13,
    UI_HTML_BOX_DEF_TERM = 14,
    UI_HTML_BOX_DEF_DESC = 15,
    UI_HTML_BOX_ROOT = 16,
};

enum uiHtmlListStyle : int32_t {
    UI_HTML_LIST_DISC = 0,
    UI_HTML_LIST_SQUARE = 1,
    UI_HTML_LIST_CIRCLE = 2,
    UI_HTML_LIST_UPPER_ALPHA = 3,
    UI_HTML_LIST_LOWER_ALPHA = 4,
    UI_HTML_LIST_UPPER_ROMAN = 5,
    UI_HTML_LIST_LOWER_ROMAN = 6,
    UI_HTML_LIST_DECIMAL = 7,
};

struct uiHtmlRect {
    int32_t x, y, width, height;
};

struct uiHtmlBox;

struct uiHtmlTextFields {
    int32_t style, style_part, style_state;
    int32_t colour, background_colour, decoration_colour;
    int32_t font;
    uint32_t format;
    int32_t thickness;
    int32_t decoration_style;
    int32_t selection_start, selection_end;
    char16_t* text;
    int32_t wrap;
    int32_t* fragment_chars;
    void* reordering;
};

struct uiHtmlImageFields {
    int32_t style, style_part, style_state;
    int32_t colour, background_colour;
    uint32_t format;
    int32_t align, valign;
    uintptr_t image; // 0: none
    int32_t width, height, hspace, vspace;
    int32_t selection_start, selection_end;
};

struct uiHtmlBreakFields {
    int32_t style, style_part, style_state;
    int32_t font;
    int32_t clear;
};

struct uiHtmlRuleFields {
    int32_t style, style_part, style_state;
    int32_t font;
    int32_t colour;
    int32_t thickness;
    int32_t shaded;
    int32_t selection_start, selection_end;
};

struct uiHtmlParagraphFields {
    int32_t align;
};

struct uiHtmlTableFields {
    int32_t background_colour, dark_border, light_border;
    int32_t border_width, border;
    int32_t spacing, padding;
    int32_t width; // negative: percent of the available width
    int32_t height;
    int32_t rows, columns;
    int32_t* row_heights;
    int32_t* column_widths;
};

struct uiHtmlRowFields {
    int32_t dark_border, light_border;
    int32_t border;
    int32_t spacing, padding;
};

struct uiHtmlCellFields {
    int32_t background_colour;
    uintptr_t background_image, scaled_background_image;
    int32_t dark_border, light_border;
    int32_t border;
    int32_t padding;
    int32_t align, valign;
    int32_t width, height;
    int32_t wrap;
    int32_t first_column;
    int32_t row_span, column_span;
    int32_t min_width, max_width;
    int32_t content_height;
};

struct uiHtmlListFields {
    int32_t colour;
    int32_t list_style;
    int32_t counter;
};

struct uiHtmlItemFields {
    int32_t style, style_part, style_state;
    int32_t marker_colour;
    int32_t font;
    int32_t list_style;
    int32_t number;
};

struct uiHtmlRootFields {
    int32_t text_colour, background_colour, link_colour;
    uintptr_t background_image, scaled_background_image;
    int32_t fixed_background;
    int32_t margin_left, margin_top, margin_right, margin_bottom;
};

struct uiHtmlBox {
    uiHtmlBox* parent;
    uiHtmlBox** children; // growable array
    int32_t breaks_line;
    int32_t float_side; // -1 in flow; 0 left, 1 right, 2 centre; 4 on a break: clear floats
    int32_t valign;
    int32_t descent;
    int32_t x, y, width, height;
    char* id;
    char* name;
    char* href;
    char16_t* title;
    int32_t fragment_count;
    uiHtmlRect* fragments;
    uiHtmlRect* draw_rects;
    int32_t number;
    int32_t type;
    union {
        uiHtmlTextFields text;
        uiHtmlImageFields image;
        uiHtmlBreakFields line_break;
        uiHtmlRuleFields rule;
        uiHtmlParagraphFields paragraph;
        uiHtmlTableFields table;
        uiHtmlRowFields row;
        uiHtmlCellFields cell;
        uiHtmlListFields list;
        uiHtmlItemFields item;
        uiHtmlRootFields root;
    } u;
    char* on_move;
    char* on_click;
    char* on_context_menu;
};

using uiHtmlDoc = uiHtmlBox*;

// 1 when a box of `type` may be put into `current` (null: none yet, which holds only the root).
int _ui_html_may_hold(const uiHtmlBox* current, int32_t type);
