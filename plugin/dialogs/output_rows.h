// Small helpers of the output dialog over one host table by row and column names: the rows, a row
// inserted after another, cell labels, and the hole flags the hole list and the tables read.
#pragma once

#include "plugin/holes/geometrie.h"

#include <string>
#include <string_view>
#include <vector>

namespace output_rows {

// The error flags of a hole's state; a new hole with one of them stays out of the chart.
constexpr int kErrorFlags = 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000;

inline bool has_error(const SHoleData* hole) {
    return (hole->iState & kErrorFlags) != 0;
}
inline bool has_warning(const SHoleData* hole) {
    return (hole->iSurfaceFlags & 0x7) != 0;
}

// Printf into a wide text (1024 bytes of UTF-8 at most); the UTF-8 form of a wide text.
std::u16string printf16(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string u8(std::u16string_view text);

std::vector<std::string> rows(const std::string& dialog, const std::string& table);
// Leaves the table without rows and columns.
void clear(const std::string& dialog, const std::string& table);
// After the named row; after_row empty puts the row first, a name the table lacks puts it last.
int insert_row(const std::string& dialog, const std::string& table, const std::string& after_row,
               const std::string& row, bool first);
int set_cell(const std::string& dialog, const std::string& table, const std::string& row,
             const std::string& column, const std::u16string& text);
std::u16string cell(const std::string& dialog, const std::string& table, const std::string& row,
                    const std::string& column);
// The hole's index for a row name "%i"; -1 for rows that are no hole ("x%i", "..STAVOLEN..").
int hole_of(const std::string& row, int hole_count);

// A table's "tab50_" slot, read from the model: "<format><hole type><diameter><change index>".
struct TableSlot {
    std::u16string format;
    bool typed = false; // the slot names a hole type and diameter in a second "<...>"
    std::u16string hole_type;
    double diameter = 0.0;
    int change_index = 1; // the next change: the slot's index plus one, 1 without a fourth "<"
};
TableSlot parse_table_slot(std::u16string_view text);

} // namespace output_rows
