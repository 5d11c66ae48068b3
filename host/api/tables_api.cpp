// Drawing-table cells: read as a host array of wide lines, written from one. Rows and columns count
// from 1; a cell without text reads as no lines. Writes are recorded and move the drawing's stamp.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <cstdlib>
#include <vector>

namespace kormo::api {

namespace {

Table* table_of(const OzmDwgtable* table, Model** drawing) {
    Model* m = table ? model_of(table->owner) : nullptr;
    if (!m || m->kind != ModelKind::drawing || table->type != OZM_TYPE_DRAWING_TABLE) {
        return nullptr;
    }
    for (Table& t : m->tables) {
        if (t.id == table->id) {
            *drawing = m;
            return &t;
        }
    }
    return nullptr;
}

bool in_table(const Table& t, int column, int row) {
    return column >= 1 && row >= 1 && column <= int(t.widths.size()) && row <= int(t.heights.size());
}

} // namespace

int OzmDwgtableCelltextGet_v(int, const OzmDwgtable* table, int column, int row, int, OzmArray* lines) {
    Model* drawing = nullptr;
    Table* t = table_of(table, &drawing);
    if (!t || !lines || !in_table(*t, column, row)) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = arrays::alloc(0, sizeof(char16_t*), 1, lines)) {
        return status;
    }
    auto cell = t->cells.find({row, column});
    if (cell == t->cells.end()) {
        return OZM_TK_NO_ERROR;
    }
    for (const std::u16string& line : cell->second.lines) {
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
    Table* t = table_of(table, &drawing);
    int count = 0;
    if (!t || !in_table(*t, column, row) || arrays::size(lines, &count) != OZM_TK_NO_ERROR) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<std::u16string> text;
    for (int i = 0; i < count; ++i) {
        const char16_t* line = static_cast<char16_t**>(lines)[i];
        text.emplace_back(line ? line : u"");
    }
    t->cells[{row, column}].lines = text;
    drawing->touch();
    session().record("table", drawing->name + " " + std::to_string(t->id) + " row=" + std::to_string(row) +
                                  " column=" + std::to_string(column) + " text=\"" +
                                  (text.empty() ? "" : btk::u16::to_utf8(text[0])) + "\"");
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
