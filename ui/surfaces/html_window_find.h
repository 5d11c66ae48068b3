// The text search of the HTMLWindow's find_text: a start position from the selection, a direction,
// the flags of the operation and a wrap at the end of the text, in time linear in the text.
#pragma once

#include <cstdint>
#include <string>

// Flags of find_text.
enum : int32_t {
    UI_HTMLWIN_FIND_FROM_SELECTION_END = 0x02, // forward from the later end; backward one before the start
    UI_HTMLWIN_FIND_WHOLE_WORDS = 0x10,        // white space (or the text's ends) on both sides
    UI_HTMLWIN_FIND_EXACT_CASE = 0x20,
    UI_HTMLWIN_FIND_NO_WRAP = 0x80,
};

// The position of the first match in `text` met from the start position that the selection offsets
// give (`low` <= `high`), moving forward (`direction` 1) or backward (0) and wrapping unless the flags
// forbid it; -1 when there is none.
int64_t _ui_htmlwin_search(const std::u16string& text, const std::u16string& pattern, int64_t low, int64_t high,
                           int direction, int32_t flags);

// The text with every character folded as the case-insensitive search compares it.
std::u16string _ui_htmlwin_fold(const std::u16string& text);
