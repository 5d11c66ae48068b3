#include "plugin/dialogs/output_rows.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace output_rows {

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
    return end != row.c_str() && *end == 0 && index >= 0 && index < hole_count ? int(index) : -1;
}

} // namespace output_rows
