// The change lists of a TextArea: the edits it records while an application defines a key macro,
// written into the trail as the data of INPUT and UPDATE and read back from it. The reader takes
// outside input (a trail file) and is fuzzed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct textarea_change_item {
    std::u16string text;  // the inserted characters, maybe none
    int32_t sel_start = 0; // where the replaced range began
    int32_t sel_end = 0;   // where it ended; grows with merged typing
    int32_t insertpt = 0;  // 1: the caret went behind the inserted text
};

// Reads a change list at the cursor: the item count, then per item sel_start, sel_end, insertpt and
// text. The items read go to *items (also those before a failure); the result is the count (0 for a
// count below 1), or -1 with the failure's message (a printf format for the caller and the item
// number) in *failure.
int textarea_read_change_list(const char16_t** cursor, std::vector<textarea_change_item>* items,
                              std::string* failure, int* failed_item);

// The range an item replaces in a text of the given length. Outside a modal state: sel_start to
// sel_end. In one, relative to the caret and only for an empty text: backwards from the caret with
// insertpt 1, forwards with insertpt 0; a non-empty text replaces the current selection (false).
// Computed in 64 bits and clamped to the text, since the positions come unchecked from a file.
bool textarea_change_range(const textarea_change_item& item, int caret, int length, bool modal, int* start,
                           int* end);

// Appends a recorded change: typing that continues the last item merges into it.
void textarea_record_change(std::vector<textarea_change_item>* list, int start, int end, int insertpt,
                            const std::u16string& text);
