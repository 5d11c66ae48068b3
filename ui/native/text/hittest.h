// From pixels to characters and back on one line of formatted text (markup already read; formatting
// from the spans attached to the format context): the character under a position, the caret of an
// index, and the pixel ranges of a selection, through the same segmenting, measuring and
// right-to-left reordering as drawing. Offsets count from the line's start point.
#pragma once

#include "ui/native/text/richtext.h"

#include <cstdint>

struct uiSelectionRange {
    int32_t x;
    int32_t width;
};

int _ui_richtext_index_at(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, int x);
int _ui_richtext_index_at_tabbed(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                                 const int32_t* stops, int tab_width, DBHandle font, int x);
int _ui_richtext_index_to_x(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                            int index);
int _ui_richtext_index_to_x_tabbed(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                                   const int32_t* stops, int tab_width, DBHandle font, int index);
// The ranges of the selection from one index to the other in *out (the toolkit's array, valid until the
// next call); their number, not counting a last range of width 0.
int _ui_richtext_selection_ranges(const char16_t* text, const uiTextFormat* format, uint32_t flags, int tab_count,
                                  const int32_t* stops, int tab_width, DBHandle font, int from, int to,
                                  const uiSelectionRange** out);
