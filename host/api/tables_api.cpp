// Drawing-table cells: read as a host array of wide lines, written from one. Rows and columns count
// from 1; a cell without text reads as no lines, a cell hidden under a merged range as not found. A cell
// keeps its lines as entered (text mode 2) and as displayed, where each segment "{n:TEXT}" shows as TEXT.
// Writes are recorded and move the drawing's stamp.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/table_lookup.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kormo::api {

namespace {

bool in_table(const Table& t, int column, int row) {
    return column >= 1 && row >= 1 && column <= int(t.widths.size()) && row <= int(t.heights.size());
}

// A cell under a merged range, other than the range's first, has no text of its own.
bool hidden(const Table& t, int column, int row) {
    return std::any_of(t.merges.begin(), t.merges.end(), [&](const CellRange& r) {
        return r.covers(column, row) && (column != r.first_column || row != r.first_row);
    });
}

// The displayed form of an entered line: each segment "{n:TEXT}" shows as TEXT, "}}" in it as "}".
std::u16string displayed(const std::u16string& line) {
    std::u16string out;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t digits = i + 1;
        while (line[i] == u'{' && digits < line.size() && line[digits] >= u'0' && line[digits] <= u'9') {
            ++digits;
        }
        if (line[i] != u'{' || digits == i + 1 || digits >= line.size() || line[digits] != u':') {
            out.push_back(line[i++]);
            continue;
        }
        std::u16string inner;
        std::size_t k = digits + 1;
        for (; k < line.size(); ++k) {
            if (line[k] == u'}' && k + 1 < line.size() && line[k + 1] == u'}') {
                inner.push_back(u'}');
                ++k;
            } else if (line[k] == u'}') {
                break;
            } else {
                inner.push_back(line[k]);
            }
        }
        if (k >= line.size()) { // an open segment shows as written
            out.push_back(line[i++]);
            continue;
        }
        out += inner;
        i = k + 1;
    }
    return out;
}

} // namespace

int OzmDwgtableCelltextGet_v(int, const OzmDwgtable* table, int column, int row, int mode, OzmArray* lines) {
    Model* drawing = nullptr;
    Table* t = drawing_table(table, &drawing);
    if (!t || !lines || !in_table(*t, column, row)) {
        return OZM_TK_BAD_INPUTS;
    }
    if (hidden(*t, column, row)) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (int status = arrays::alloc(0, sizeof(char16_t*), 1, lines)) {
        return status;
    }
    auto cell = t->cells.find({row, column});
    if (cell == t->cells.end()) {
        return OZM_TK_NO_ERROR;
    }
    const Cell& c = cell->second;
    for (const std::u16string& line : mode == 2 && !c.raw.empty() ? c.raw : c.lines) {
        char16_t* copy = btk::u16::malloc_copy(line);
        if (int status = arrays::add(lines, -1, 1, &copy)) {
            std::free(copy);
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmDwgtableTextEnter_v(int, const OzmDwgtable* table, int column, int row, OzmArray lines) {
    Model* drawing = nullptr;
    Table* t = drawing_table(table, &drawing);
    int count = 0;
    if (!t || !in_table(*t, column, row) || arrays::size(lines, &count) != OZM_TK_NO_ERROR) {
        return OZM_TK_BAD_INPUTS;
    }
    if (hidden(*t, column, row)) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::u16string> text;
    for (int i = 0; i < count; ++i) {
        const char16_t* line = static_cast<char16_t**>(lines)[i];
        text.emplace_back(line ? line : u"");
    }
    Cell& cell = t->cells[{row, column}];
    cell.raw = text;
    cell.lines.clear();
    for (const std::u16string& line : text) {
        cell.lines.push_back(displayed(line));
    }
    drawing->touch();
    session().record("table", drawing->name + " " + std::to_string(t->id) + " row=" + std::to_string(row) +
                                  " column=" + std::to_string(column) + " text=\"" +
                                  (text.empty() ? "" : btk::u16::to_utf8(text[0])) + "\"");
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
