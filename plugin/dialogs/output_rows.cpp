/*
 * Reads and edits one host table through the host's C calls, naming the dialog, table, rows and
 * columns by string. Arrays and labels that the host hands out are freed before a function
 * returns, so callers receive plain std values. Nothing is kept between calls: each one asks the
 * host again. The two parsers touch no table and turn a row name or a slot text into numbers, with
 * fallback values for text that does not fit.
 */
#include "plugin/dialogs/output_rows.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace output_rows {

// Output past 1023 bytes is cut, since vsnprintf keeps the last byte of the buffer for the
// terminator.
std::u16string printf16(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return btk::u16::from_utf8(buffer);
}

std::string u8(std::u16string_view text) {
    return btk::u16::to_utf8(text);
}

// An empty result means a table without rows or a failed call; the status is not passed on. The
// names are copied before the host's array is freed.
std::vector<std::string> rows(const std::string& dialog, const std::string& table) {
    std::vector<std::string> out;
    int count = 0;
    char** names = nullptr;
    if (OzmUITableRownamesGet(dialog.c_str(), table.c_str(), &count, &names) != 0) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        out.emplace_back(names[i]);
    }
    OzmStringarrayFree(names, count);
    return out;
}

void clear(const std::string& dialog, const std::string& table) {
    using Call = int (*)(const char*, const char*, int*, char***);
    using Delete = int (*)(const char*, const char*, int, char**);
    // Each pair holds the call that lists the names and the one that deletes them, rows first,
    // then columns. The array is freed even when count is 0 and nothing is deleted.
    const std::pair<Call, Delete> kinds[] = {{OzmUITableRownamesGet, OzmUITableRowsDelete},
                                             {OzmUITableColumnnamesGet, OzmUITableColumnsDelete}};
    for (const auto& [names_of, remove] : kinds) {
        int count = 0;
        char** names = nullptr;
        if (names_of(dialog.c_str(), table.c_str(), &count, &names) == 0) {
            if (count > 0) {
                remove(dialog.c_str(), table.c_str(), count, names);
            }
            OzmStringarrayFree(names, count);
        }
    }
}

int insert_row(const std::string& dialog, const std::string& table, const std::string& after_row,
               const std::string& row, bool first) {
    // The host takes an array of writable char pointers, so the const name is copied; the copy has
    // to live until the call returns.
    std::string name = row;
    char* names[] = {name.data()};
    return OzmUITableRowsInsert(dialog.c_str(), table.c_str(), first ? nullptr : after_row.c_str(), 1, names);
}

int set_cell(const std::string& dialog, const std::string& table, const std::string& row,
             const std::string& column, const std::u16string& text) {
    return OzmUITableCellLabelSet(dialog.c_str(), table.c_str(), row.c_str(), column.c_str(), text.c_str());
}

std::u16string cell(const std::string& dialog, const std::string& table, const std::string& row,
                    const std::string& column) {
    char16_t* label = nullptr;
    std::u16string out;
    if (OzmUITableCellLabelGet(dialog.c_str(), table.c_str(), row.c_str(), column.c_str(), &label) == 0 &&
        label) {
        out = label;
        OzmWstringFree(label);
    }
    return out;
}

int hole_of(const std::string& row, int hole_count) {
    if (row.empty() || row[0] == 'x' || row[0] == 'X' || row.find("STAVOLEN") != std::string::npos) {
        return -1;
    }
    char* end = nullptr;
    const long index = std::strtol(row.c_str(), &end, 10);
    // The whole name must be a number in range: "12" gives 12 with 13 holes but -1 with 12, and
    // "12a" gives -1 because end stops at the a.
    return end != row.c_str() && *end == 0 && index >= 0 && index < hole_count ? int(index) : -1;
}

// "<F1><T_CyCy><8.5><3>" gives format F1, hole type T_CyCy, diameter 8.5 and change index 4.
TableSlot parse_table_slot(std::u16string_view view) {
    const std::u16string text(view);
    TableSlot slot;
    const std::size_t end_format = text.find(u'>');
    slot.format = text.substr(text.empty() ? 0 : 1,
                              end_format == std::u16string::npos ? std::u16string::npos : end_format - 1);
    const std::size_t open_type = text.find(u'<', end_format == std::u16string::npos ? 0 : end_format);
    const std::size_t close_type = open_type == std::u16string::npos ? open_type : text.find(u'>', open_type);
    if (close_type != std::u16string::npos) {
        slot.typed = true;
        slot.hole_type = text.substr(open_type + 1, close_type - open_type - 1);
        // The min keeps substr in range when the text ends with the type, as in "<F1><T>"; the
        // diameter is then 0.
        slot.diameter = std::strtod(u8(text.substr(std::min(close_type + 2, text.size()))).c_str(), nullptr);
    }
    std::size_t fourth = std::u16string::npos;
    for (std::size_t k = 0, at = 0; k < 4; ++k, ++at) {
        at = text.find(u'<', at);
        if (at == std::u16string::npos) {
            break;
        }
        fourth = k == 3 ? at : fourth;
    }
    if (fourth != std::u16string::npos) {
        const long index = std::strtol(u8(text.substr(fourth + 1)).c_str(), nullptr, 10);
        // The clamp leaves room for the added 1, so a huge index cannot overflow int. Text without
        // digits reads as 0 and gives 1.
        slot.change_index = int(std::clamp(index, long(INT_MIN) + 1, long(INT_MAX) - 1)) + 1;
    }
    return slot;
}

} // namespace output_rows
