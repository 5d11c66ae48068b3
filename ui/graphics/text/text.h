// Text in toolkit fonts: measuring wide text (one line or several, tab columns, ellipsis cuts) from a
// per-font cache of advances, mnemonic ampersands, the shared scratch buffers, drawing text through the
// graphics contexts, and the display copy and right-to-left visual order of a text.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

struct uiGC;

// Flags of measuring and drawing.
inline constexpr uint32_t UI_TEXT_MNEMONIC = 0x1;
inline constexpr uint32_t UI_TEXT_MORE = 0x2;
inline constexpr uint32_t UI_TEXT_RTL = 0x4;
inline constexpr uint32_t UI_TEXT_VISUAL = 0x8;
inline constexpr uint32_t UI_TEXT_HIDE_MNEMONIC = 0x10;
inline constexpr uint32_t UI_TEXT_UNDERLINE = 0x40;
inline constexpr uint32_t UI_TEXT_STRIKE = 0x80;
inline constexpr uint32_t UI_TEXT_STRAIGHT_QUOTES = 0x200;
inline constexpr uint32_t UI_TEXT_ELLIPSIS = 0x400;
inline constexpr uint32_t UI_TEXT_GAP = 0x800;
inline constexpr uint32_t UI_TEXT_GLYPHS = 0x1000;
inline constexpr int32_t UI_TEXT_TO_END = 0x7FFFFFFF;

struct ui_text_size {
    int32_t width;
    int32_t height;
};

// Measuring
int _ui_text_extent(const char16_t* text, int32_t length, uint32_t flags, DBHandle font, ui_text_size* out);
int _ui_text_width(const char16_t* text, int32_t length, uint32_t flags, DBHandle font);
int _ui_text_extent_tabbed(const char16_t* text, uint32_t flags, int stop_count, const int32_t* stops,
                           int tab_width, DBHandle font, ui_text_size* out);
// A new string (delete[]) that fits in the width, with "..." when cut.
char16_t* _ui_text_ellipsize(const char16_t* text, uint32_t flags, DBHandle font, int width);

// Mnemonics
int _ui_label_find_mnemonic(const char16_t* text, char16_t* mnemonic);
const char16_t* _ui_text_strip_mnemonic(const char16_t* text, int32_t length, char16_t* mnemonic,
                                        int32_t* index);
// A new string (delete[]) with lone ampersands doubled and its length in *length; null when none.
char16_t* _ui_text_escape_ampersands(const char16_t* text, int32_t* length);

// Scratch buffers, valid until the next call using the same buffer.
char* _ui_scratch_buf(int32_t bytes);
char16_t* _ui_scratch_wbuf(int32_t characters);
char* _ui_scratch_strcpy(const char* text);
char16_t* _ui_scratch_wcscpy(const char16_t* text);
char16_t* _ui_scratch_to_wide(const char* text);
char* _ui_scratch_to_utf8(const char16_t* text);
// The current sizes (-1 before the first call), for the shrinking rule.
int32_t _ui_scratch_buf_size();
int32_t _ui_scratch_wbuf_size();
// Copy without the CR of each CR LF; into `out` when given, else into a buffer of its own.
char16_t* _ui_strip_cr(char16_t* out, const char16_t* text);
// A new text (from the memory manager, or the default one when none is given; freemem) with every
// line end written as CR LF (an LF alone gets its CR). With a maximum length of 0 or
// more the result holds at most that many characters and never half a pair. No flag is defined: 0.
char16_t* _ui_wcs_to_crlf(struct btk_memmgr* manager, const char16_t* text, int32_t max_length, int flag);

// Drawing; 0 or the driver's result, -1 without text, context or dc.
struct ui_text_point {
    int32_t x;
    int32_t y;
};
int _ui_gfx_draw_text(const char16_t* text, uint32_t flags, DBHandle font, ui_text_point position,
                      ui_text_size size, int alignment, uiGC* gc);
int _ui_gfx_draw_text_tabbed(const char16_t* text, uint32_t flags, int stop_count, const int32_t* stops,
                             int tab_argument, DBHandle font, ui_text_point position, int alignment,
                             uiGC* gc);
DBHandle _ui_font_for_char(char16_t character, int count, const DBHandle* fonts);

// Display text and right-to-left order
const char16_t* _ui_text_display_copy(const char16_t* text, int32_t length, uint32_t flags, int marks,
                                      const char16_t* separator);
char16_t* _ui_text_native_copy(char16_t* out, const char16_t* text, int32_t length, uint32_t flags);
// 1 and a new text (delete[]) in visual order, else 0.
int _ui_text_visual_order(const char16_t* text, uint32_t flags, char16_t** out);
// The boundaries and number sequences {start, length} (both new arrays, delete[]); the boundary count.
int _ui_text_direction_runs(const char16_t* text, uint32_t flags, int32_t** boundaries, int* number_count,
                            int32_t** numbers);
// A new text (delete[]) with each line reversed.
char16_t* _ui_text_mirror_lines(const char16_t* text, int32_t length);
// Installs the Unicode right-to-left letter test (bidirectional classes R and AL) in the runtime, or
// restores the runtime's own (no letter is right-to-left).
void _ui_text_install_rtl_letters(int on);
