// Composite labels: the content of a button-like cell (an image, a plain or formatted text and, in
// menus, a keyboard shortcut) placed in a rectangle by a position code, with margins, gaps, a focus
// rectangle, a background and a style part drawn in the component's state. The component owns the
// record; the label code never frees its text or image name.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/native/text/richtext.h"
#include "ui/resources/db/db.h"

#include <cstdint>

struct uiCompositeLabel {
    int32_t margin_left;
    int32_t margin_top;
    int32_t margin_right;
    int32_t margin_bottom;
    int32_t padding; // on all four sides when all margins are 0
    // Negative gaps are pixels at 100 % display scaling, scaled when the label is set or laid out.
    int32_t gap_x;
    int32_t gap_y;
    int32_t width; // preferred size, from _ui_label_set
    int32_t height;
    uiRect rect;
    int32_t text_colour; // -1: the context's colour
    int32_t owner_word;  // the component's; the label code does not read it
    uiTextFormat format; // symbols, and the style, part (-1 none) and state the label is drawn in
    DBHandle font;
    int32_t position;
    const char16_t* text;
    // The text as laid out: a wrapped or truncated copy (getmem) when it differs from `text`.
    char16_t* shown_text;
    int32_t text_align;
    int32_t wrap_width;
    int32_t text_x; // relative to rect
    int32_t text_y;
    int32_t text_width;
    int32_t text_height;
    const char* image;
    int32_t image_fg; // 1-bit images; -1 or 255: the style part's text colour, else the current one
    int32_t image_bg; // 1-bit images; -1 or 255: colour index 15
    int32_t image_column;
    int32_t image_x;
    int32_t image_y;
    int32_t image_width;
    int32_t image_height;
    uint32_t shortcut;  // key code, 0 none
    int32_t shortcut_x; // set by the component
    int32_t shortcut_y; // not read: the shortcut stands on the text's line
    int32_t shortcut_width;
    int32_t shortcut_height;
};

// Label flags.
inline constexpr uint32_t UI_LABEL_FILL = 0x1;
inline constexpr uint32_t UI_LABEL_FOCUS = 0x2;
inline constexpr uint32_t UI_LABEL_EMPHASIS = 0x4; // with UI_LABEL_MENU
inline constexpr uint32_t UI_LABEL_MENU = 0x8;
inline constexpr uint32_t UI_LABEL_IMAGE_RIGHT_CELL = 0x10;
inline constexpr uint32_t UI_LABEL_NO_TRUNCATE = 0x20;
inline constexpr uint32_t UI_LABEL_FRAME = 0x40;
inline constexpr uint32_t UI_LABEL_OFFSCREEN = 0x80;
inline constexpr uint32_t UI_LABEL_HIDE_MNEMONIC = 0x100;
inline constexpr uint32_t UI_LABEL_RTF = 0x200;
inline constexpr uint32_t UI_LABEL_KEEP_SIZES = 0x400;
inline constexpr uint32_t UI_LABEL_HTML = 0x800;
inline constexpr uint32_t UI_LABEL_INSENSITIVE = 0x1000;

// Which of image, text and shortcut the label's position code shows (each 1 or 0).
int _ui_label_position_flags(const uiCompositeLabel* label, uint32_t flags, int* image, int* text,
                             int* shortcut);
// Measures the shown parts into the record and computes `width` and `height`; 0, -1 without a record.
int _ui_label_set(uiCompositeLabel* label, uint32_t flags);
// Measures (unless UI_LABEL_KEEP_SIZES) and places the shown parts for `rect`. A `shown_text` that
// differs from `text` afterwards is the caller's to free.
int _ui_label_layout(uiCompositeLabel* label, uint32_t flags);
// Lays out a private copy of the record and draws it; the caller's record is not changed. 0.
int _ui_label_draw(uiGC* gc, const uiCompositeLabel* label, uint32_t flags);
// For a label whose text is an HTML document: lays it out as drawing would and lists it for the link
// hit testing of the current frame, without drawing. 0.
int _ui_label_list_links(const uiCompositeLabel* label, uint32_t flags);
