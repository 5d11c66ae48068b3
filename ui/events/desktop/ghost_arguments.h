// The arguments of an operation in a ghost session's Execute and GlobalExecute lines, written and
// read back by the argument kinds of the operation's row in the kernel's ghost operation table.
#pragma once

#include "ui/kernel/args.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// One text per recorded argument (outputs have none), each value a trail token led by a blank; a
// variable tail (attribute or flag lists, a node-type descriptor) is the last text. False when an
// argument cannot be written.
bool _ui_ghost_write_arguments(int class_id, int operation, const int32_t* kinds, ui_krn_args* arguments,
                               std::vector<std::u16string>* texts);

// Arguments read back as the flat words an operation reads, with the storage their pointers reach.
struct ui_ghost_arguments {
    std::vector<intptr_t> words;
    std::deque<std::string> texts;
    std::deque<std::u16string> wides;
    std::deque<std::vector<int32_t>> integers;
    std::deque<std::vector<double>> doubles;
    std::deque<std::vector<intptr_t>> pointers;
    std::deque<std::vector<uint8_t>> bytes;
};
// Reads the texts written by _ui_ghost_write_arguments (one per recorded argument, in order); an
// output gets a zeroed scratch record. False for a text that does not fit its kind.
bool _ui_ghost_read_arguments(int class_id, int operation, const int32_t* kinds,
                              const std::vector<std::u16string>& texts, ui_ghost_arguments* out);
