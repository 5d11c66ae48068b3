// Reading, finding and writing the cells of chart tables: row keys unwrapped, headers matched under
// their fixed names, writes logged and skipped when the cell shows the text already.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/ozme_tables.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

namespace {

// The end of the segment that opens at `from` ("}}" stands for "}" and does not close it), or npos.
std::size_t segment_end(const std::u16string& text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] != u'}') {
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'}') {
            ++i;
            continue;
        }
        return i;
    }
    return std::u16string::npos;
}

// Each "{n:TEXT}" becomes TEXT, for n = 0, 1, 2 and on until ten numbers in a row are missing.
std::u16string unwrap_row_keys(std::u16string text) {
    int misses = 0;
    for (int n = 0; misses < 10; ++n) {
        std::u16string open = u"{" + btk::u16::number(n) + u":";
        std::size_t at = text.find(open);
        if (at == std::u16string::npos) {
            ++misses;
            continue;
        }
        misses = 0;
        std::size_t end = segment_end(text, at + open.size());
        if (end == std::u16string::npos) {
            continue;
        }
        std::u16string segment = text.substr(at, end - at + 1);
        std::u16string inner = segment.substr(open.size(), segment.size() - open.size() - 1);
        for (std::size_t k = inner.find(u"}}"); k != std::u16string::npos; k = inner.find(u"}}", k + 1)) {
            inner.erase(k, 1);
        }
        for (std::size_t k = text.find(segment); k != std::u16string::npos;
             k = text.find(segment, k + inner.size())) {
            text.replace(k, segment.size(), inner);
        }
    }
    return text;
}

void log(const std::u16string& line) {
    FileData::LogWrite(line.c_str());
}

std::u16string quoted(std::u16string_view text) {
    return u"\"" + std::u16string(text) + u"\"";
}

} // namespace

int CTabelle::ReadCell(const OzmDwgtable* table, int column, int row, char16_t* text, int mode) {
    if (int status = CKRZ_OzmE::Dwgtable::CelltextGet(table, column, row, text, mode)) {
        return status;
    }
    std::u16string cell(btk::u16::view(text));
    if (mode == 2) {
        cell = unwrap_row_keys(cell);
    }
    if (cell == u" ") {
        cell.clear();
    }
    btk::u16::copy(text, 256, cell);
    return 0;
}

int CTabelle::FindColumn(const OzmDwgtable* table, const char16_t* name, int* column, int* row, int columns) {
    int rows = 0;
    if (int status = OzmDwgtableRowsCount(table, &rows)) {
        return status;
    }
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            char16_t text[256];
            if (ReadCell(table, c, r, text, 1) != 0) {
                continue;
            }
            char16_t fixed[256];
            CUtilities::ColumnNameToIndexRead(text, fixed);
            if (btk::u16::view(fixed) == btk::u16::view(name)) {
                *column = c;
                *row = r;
                return 0;
            }
        }
    }
    log(u"  Column " + quoted(btk::u16::view(name)) + u" not found in table ID: " +
        btk::u16::number(table->id));
    return OZM_TK_E_NOT_FOUND;
}

int CTabelle::WriteCell(const OzmDwgtable* table, int column, int row, const char16_t* text) {
    char16_t present[256] = {};
    if (CKRZ_OzmE::Dwgtable::CelltextGet(table, column, row, present, 1) != 0) {
        present[0] = 0;
    }
    std::u16string_view old = btk::u16::view(present);
    std::u16string_view wanted = btk::u16::view(text);
    if (old == wanted || (old == u" " && wanted.empty())) {
        return OZM_TK_NO_CHANGE;
    }
    char16_t shown[256];
    CUtilities::ColumnNameToIndex(text, shown);
    int status = CKRZ_OzmE::Dwgtable::TextEnter(table, column, row, shown);
    std::u16string where = u"ID: " + btk::u16::number(table->id) + u"; COL: " + btk::u16::number(column) +
                           u"; ROW: " + btk::u16::number(row);
    if (status == 0) {
        log(u"  Write " + quoted(wanted) + u" in table (" + where + u") Old Value: " + quoted(old));
    } else {
        log(u"  Write " + quoted(wanted) + u" in table failed (" + where + u")");
    }
    return status;
}
