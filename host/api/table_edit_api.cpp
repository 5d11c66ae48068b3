// Existing drawing tables: columns counted, cells merged and split again, cell notes, the sheet and
// placement of a table, whether it came with the drawing's format, the drawing's tables collected and
// brought up to date, and a table erased from the screen. Merged ranges never overlap; a merged range
// shows its first cell, and the other cells it covers hold no text of their own.
#include "host/format.h"
#include "host/api/table_lookup.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <numeric>

namespace kormo::api {

namespace {

// A range inside the table, first corner before the last.
bool valid_range(const Table& t, const CellRange& r) {
    return r.first_column >= 1 && r.first_row >= 1 && r.first_column <= r.last_column &&
           r.first_row <= r.last_row && r.last_column <= static_cast<int>(t.widths.size()) &&
           r.last_row <= static_cast<int>(t.heights.size());
}

bool overlap(const CellRange& a, const CellRange& b) {
    return a.first_column <= b.last_column && b.first_column <= a.last_column && a.first_row <= b.last_row &&
           b.first_row <= a.last_row;
}

std::string range_text(const CellRange& r) {
    return std::to_string(r.first_column) + "," + std::to_string(r.first_row) + ".." +
           std::to_string(r.last_column) + "," + std::to_string(r.last_row);
}

int next_note_id(const Model& d) {
    int id = 0;
    for (const Note& n : d.notes) {
        id = std::max(id, n.id);
    }
    for (const Table& t : d.tables) {
        for (const auto& [at, cell] : t.cells) {
            id = std::max(id, cell.note);
        }
    }
    return id + 1;
}

// The cell itself, or null for a cell hidden under a merged range.
Cell* own_cell(Table& t, int column, int row) {
    for (const CellRange& r : t.merges) {
        if (r.covers(column, row) && (column != r.first_column || row != r.first_row)) {
            return nullptr;
        }
    }
    return &t.cells[{row, column}];
}

Cell* cell_in(const OzmDwgtable* table, int column, int row, Model** drawing) {
    Table* t = drawing_table(table, drawing);
    if (!t || column < 1 || row < 1 || column > static_cast<int>(t->widths.size()) ||
        row > static_cast<int>(t->heights.size())) {
        return nullptr;
    }
    return own_cell(*t, column, row);
}

} // namespace

int OzmDwgtableColumnsCount_v(int, const OzmDwgtable* table, int* count) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    *count = static_cast<int>(t->widths.size());
    return OZM_TK_NO_ERROR;
}

// The cells of the range become one; the first cell keeps its text, the others lose theirs. A range
// that overlaps a merged one is refused.
int OzmDwgtableCellsMerge_v(int, const OzmDwgtable* table, int first_column, int first_row, int last_column,
                            int last_row, int) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    CellRange range{first_column, first_row, last_column, last_row};
    if (!t || !valid_range(*t, range)) {
        return OZM_TK_BAD_INPUTS;
    }
    if (std::any_of(t->merges.begin(), t->merges.end(),
                    [&](const CellRange& r) { return overlap(r, range); })) {
        return OZM_TK_BAD_INPUTS;
    }
    for (auto it = t->cells.begin(); it != t->cells.end();) {
        bool hidden = range.covers(it->first.second, it->first.first) &&
                      (it->first.second != first_column || it->first.first != first_row);
        it = hidden ? t->cells.erase(it) : std::next(it);
    }
    t->merges.push_back(range);
    d->touch();
    session().record("table", d->name + " " + std::to_string(t->id) + " merge " + range_text(range));
    return OZM_TK_NO_ERROR;
}

// Every merged range inside the range is split into its cells again; nothing to split is no error.
int OzmDwgtableCellsRemesh_v(int, const OzmDwgtable* table, int first_column, int first_row, int last_column,
                             int last_row, int) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    CellRange range{first_column, first_row, last_column, last_row};
    if (!t || !valid_range(*t, range)) {
        return OZM_TK_BAD_INPUTS;
    }
    auto inside = [&](const CellRange& r) {
        return range.covers(r.first_column, r.first_row) && range.covers(r.last_column, r.last_row);
    };
    std::size_t before = t->merges.size();
    t->merges.erase(std::remove_if(t->merges.begin(), t->merges.end(), inside), t->merges.end());
    if (t->merges.size() != before) {
        d->touch();
        session().record("table", d->name + " " + std::to_string(t->id) + " remesh " + range_text(range));
    }
    return OZM_TK_NO_ERROR;
}

// A cell's note (type 68): each cell that can hold text has one, numbered with the drawing's notes
// when first asked for.
int OzmDwgtableCellNoteGet_v(int, const OzmDwgtable* table, int column, int row, OzmModelitem* note) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || !note || column < 1 || row < 1 || column > static_cast<int>(t->widths.size()) ||
        row > static_cast<int>(t->heights.size())) {
        return OZM_TK_BAD_INPUTS;
    }
    Cell* cell = cell_in(table, column, row, &d);
    if (!cell) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (!cell->note) {
        cell->note = next_note_id(*d);
    }
    *note = OzmModelitem{OZM_TYPE_DETAIL_NOTE, cell->note, table->owner};
    return OZM_TK_NO_ERROR;
}

int OzmDwgtableCellNoteHeightSet_v(int, const OzmDwgtable* table, int column, int row, double height) {
    Model* d = nullptr;
    Cell* cell = cell_in(table, column, row, &d);
    if (!cell || height <= 0) {
        return OZM_TK_BAD_INPUTS;
    }
    cell->note_height = height;
    d->touch();
    return OZM_TK_NO_ERROR;
}

// Horizontal 0 left, 1 centre, 2 right; vertical 0 top, 1 middle, 2 bottom.
int OzmDwgtableCellNoteJustifSet_v(int, const OzmDwgtable* table, int column, int row, int horizontal,
                                   int vertical) {
    Model* d = nullptr;
    Cell* cell = cell_in(table, column, row, &d);
    if (!cell || horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2) {
        return OZM_TK_BAD_INPUTS;
    }
    cell->note_justification[0] = horizontal;
    cell->note_justification[1] = vertical;
    d->touch();
    return OZM_TK_NO_ERROR;
}

// Segment -1 (the whole table) and 0 lie on the table's sheet; a further segment on its own.
int OzmDwgtableSegSheetGet_v(int, const OzmDwgtable* table, int segment, int* sheet) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || !sheet) {
        return OZM_TK_BAD_INPUTS;
    }
    if (segment == -1 || (segment == 0 && t->segments.empty())) {
        *sheet = t->sheet;
        return OZM_TK_NO_ERROR;
    }
    if (segment < 0 || segment >= static_cast<int>(t->segments.size())) {
        return OZM_TK_E_NOT_FOUND;
    }
    *sheet = t->segments[segment].sheet;
    return OZM_TK_NO_ERROR;
}

// The upper left corner goes to the position; only the whole table (-1) or its only segment (0)
// moves.
int OzmDwgtableSegMove_v(int, const OzmDwgtable* table, int segment, const double* position, int) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || !position) {
        return OZM_TK_BAD_INPUTS;
    }
    if (segment != -1 && segment != 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    OzmDwgtableInfo info{};
    if (int status = OzmDwgtableInfoGet_v(0, table, 0, &info)) {
        return status;
    }
    double dx = position[0] - info.outline[0][0];
    double dy = position[1] - info.outline[1][1];
    t->origin[0] += dx;
    t->origin[1] += dy;
    for (TableSegment& s : t->segments) {
        s.origin[0] += dx;
        s.origin[1] += dy;
    }
    d->touch();
    session().record("table", d->name + " " + std::to_string(t->id) + " moved to (" + num(position[0]) + " " +
                                  num(position[1]) + ")");
    return OZM_TK_NO_ERROR;
}

int OzmDwgtableIsFromFormat_v(int, const OzmDwgtable* table, OzmBoolean* from_format) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || !from_format) {
        return OZM_TK_BAD_INPUTS;
    }
    *from_format = t->from_format ? 1 : 0;
    return OZM_TK_NO_ERROR;
}

// A host array of OzmDwgtable in the drawing's order; -4 for a drawing without tables.
int OzmDrawingTablesCollect_v(int, OzmMdl drawing, OzmArray* tables) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !tables) {
        return OZM_TK_BAD_INPUTS;
    }
    if (d->tables.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (int status = arrays::alloc(0, sizeof(OzmDwgtable), 1, tables)) {
        return status;
    }
    for (const Table& t : d->tables) {
        OzmDwgtable item{OZM_TYPE_DRAWING_TABLE, t.id, drawing};
        if (int status = arrays::add(tables, -1, 1, &item)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmDrawingTablesUpdate_v(int, OzmMdl drawing) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("table", d->name + " tables updated");
    return OZM_TK_NO_ERROR;
}

int OzmDwgtableErase_v(int, const OzmDwgtable* table) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    return t ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

} // namespace kormo::api
