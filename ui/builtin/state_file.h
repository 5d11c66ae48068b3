// UI state files (*.uis): the readable record of chosen components with their class and the values
// of chosen attributes, one block a component, and the scan that finds the components and attribute
// names again. Loading restores no values.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct pfa;

namespace state_file {

// The name an attribute goes by in a state file: its name for the component without a leading
// underscore (42 is written "ModalOveride"); empty when it has none or the application may not
// reach it.
std::string attribute_name(DBHandle component, int id);

// One component's block: the header "(Class device/component", a line a writable attribute of the
// list with its value, ")" and an empty line. Empty when the key is not a live component.
std::string block(DBHandle component, const std::vector<int32_t>& ids);

// A component named by a file, with the general attributes (ids below 599) its lines name.
struct Entry {
    std::string class_name;
    std::string device;
    std::string component;
    std::vector<int32_t> ids;
};
struct Scan {
    std::vector<Entry> entries;
    int bad_line = 0; // the line of the first problem; 0 when the text was sound
    std::string problem;
};
// Scans the text: every block's header and the attribute names of its lines, values skipped by the
// same quoting and nesting rules. Components the toolkit does not hold are dropped, and so are names
// it does not know (an empty one too). A block whose header names no class and "/" is skipped with its
// lines; an unbalanced parenthesis or an open quote ends the scan, keeping the blocks closed before.
// The first such problem is named by its line.
Scan scan(std::string_view text);

// Writes the blocks of the components to the file; false when it cannot be written.
bool save(const char* file, const std::vector<std::pair<DBHandle, std::vector<int32_t>>>& components);
// Reads and scans the file; a file that cannot be read gives no entries.
Scan load(const char* file);

} // namespace state_file

// Writes the component's block to a file open for writing; a key that is not a live component writes
// nothing. 0, or -1 when the file could not be written.
int _dui_spy_write_state(pfa* file, DBHandle component, const std::vector<int32_t>& ids);
