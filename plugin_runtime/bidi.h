// One line of wide text from logical into display order for a left-to-right or right-to-left
// paragraph: runs of each direction with the directional marks and overrides, numbers kept readable
// inside right-to-left runs, right-to-left runs reversed cell by cell (cells end at TAB) with paired
// brackets mirrored. A compact reordering of its own, not the full Unicode algorithm. Which characters
// are right-to-left is the runtime's replaceable test (btk_iswrtl), by default none.
#pragma once

#include <cstdint>

extern "C" {

// 0 when nothing needed reordering (`*out` is `text` itself); 1 with `*out` a new text (freemem).
int bidi_line_to_visual(const char16_t* text, char16_t** out, int right_to_left);
}
