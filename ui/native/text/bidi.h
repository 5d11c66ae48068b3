// Right-to-left runs of a formatted line and their reordering into visual order: numbers keep their
// logical order, symbol tokens, links, pictures and surrogate pairs stay whole.
#pragma once

#include "ui/native/text/richtext.h"

#include <cstdint>

// The positions where the writing direction changes, up to the first line feed (getmem array in
// *runs); their number, 0 when nothing changes or the search does not run (flag 0x8). With a
// left-to-right base (no flag 0x4) the right-to-left runs are from change 1 to change 2, 3 to 4 ...;
// with a right-to-left base from the start to change 1, from 2 to 3 ... With `ranges`, also the
// {start, length} pairs inside right-to-left runs that keep their logical order (numbers, and with
// `hebrew_points` each Hebrew point with the character before it).
int _ui_richtext_bidi_runs(const char16_t* text, const uiTextFormat* format, uint32_t flags, int hebrew_points,
                           int32_t** runs, int* range_count, int32_t** ranges);
// 1 and the line in visual order (getmem) in *out, with a new chain (freed with
// _ui_richtext_free_spans) in *spans when spans are attached to the context; 0 when there is nothing to
// reorder.
int _ui_richtext_bidi_reorder(const char16_t* text, const uiTextFormat* format, uint32_t flags, char16_t** out,
                              uiTextSpan** spans);

// The right-to-left runs as {start, end} pairs (getmem, 2 * count entries) from the change positions.
int _ui_richtext_bidi_rtl_runs(const int32_t* changes, int change_count, int32_t line_length, uint32_t flags,
                               int32_t** pairs);
