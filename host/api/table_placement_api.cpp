// Drawing tables placed from table files, their rows added and taken away, their outline, their
// deletion, and whether they can be shown. A table file is a JSON object {"columns": [widths],
// "rows": [heights], "cells": [{"row", "column", "text"}], "grows": "down" or "up"}. The placement
// point is the upper left corner of a table that grows down and the lower left corner of one that
// grows up; only segment 0 is offered.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/format.h"
#include "host/api/table_lookup.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <set>

namespace kormo::api {

namespace {

constexpr double table_text_height = 3.5;
constexpr double table_snap_length = 5;

// Tables placed from files that grow upward from their placement point.
std::set<std::pair<const Model*, int>>& growing_up() {
    static std::set<std::pair<const Model*, int>> tables;
    return tables;
}

bool read_table_file(const std::string& path, Table& table, bool& up) {
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "columns" && key != "rows" && key != "cells" && key != "grows") {
            return false;
        }
    }
    try {
        table.widths = j.at("columns").get<std::vector<double>>();
        table.heights = j.at("rows").get<std::vector<double>>();
        up = j.value("grows", std::string("down")) == "up";
        if (j.contains("cells")) {
            for (const auto& c : j.at("cells")) {
                int row = c.at("row").get<int>(), column = c.at("column").get<int>();
                if (row < 1 || row > static_cast<int>(table.heights.size()) || column < 1 ||
                    column > static_cast<int>(table.widths.size())) {
                    return false;
                }
                table.cells[{row, column}].lines = {btk::u16::from_utf8(c.at("text").get<std::string>())};
            }
        }
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return !table.widths.empty() && !table.heights.empty();
}

// Rows from `from` on move by `by` (cells of a deleted row are dropped first).
void shift_rows(Table& t, int from, int by) {
    std::map<std::pair<int, int>, Cell> moved;
    for (auto& [at, cell] : t.cells) {
        moved[{at.first >= from ? at.first + by : at.first, at.second}] = cell;
    }
    t.cells = std::move(moved);
}

} // namespace

int OzmDwgtableRetrieve_v(int, OzmMdl drawing, const char16_t* name, const char16_t* path, int,
                          double* position, OzmMdl, const void*, OzmDwgtable* table) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !name || !path || !position || !table) {
        return OZM_TK_BAD_INPUTS;
    }
    Table t;
    bool up = false;
    if (!read_table_file(btk::u16::to_utf8(path), t, up)) {
        return OZM_TK_CANT_OPEN;
    }
    int id = 0;
    for (const Table& other : d->tables) {
        id = std::max(id, other.id);
    }
    t.id = id + 1;
    t.origin[0] = position[0];
    t.origin[1] = position[1];
    t.from_format = true;
    d->tables.push_back(t);
    if (up) {
        growing_up().insert({d, t.id});
    }
    d->touch();
    session().record("table",
                     d->name + " " + std::to_string(t.id) + " from " + quote_text(btk::u16::to_utf8(path)));
    *table = OzmDwgtable{OZM_TYPE_DRAWING_TABLE, t.id, drawing};
    return OZM_TK_NO_ERROR;
}

int OzmDwgtableRowsCount_v(int, const OzmDwgtable* table, int* count) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || !count) {
        return OZM_TK_BAD_INPUTS;
    }
    *count = static_cast<int>(t->heights.size());
    return OZM_TK_NO_ERROR;
}

int OzmDwgtableInfoGet_v(int, const OzmDwgtable* table, int segment, OzmDwgtableInfo* info) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || !info) {
        return OZM_TK_BAD_INPUTS;
    }
    if (segment != 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    double width = std::accumulate(t->widths.begin(), t->widths.end(), 0.0);
    double height = std::accumulate(t->heights.begin(), t->heights.end(), 0.0);
    bool up = growing_up().count({d, t->id}) > 0;
    *info = OzmDwgtableInfo{};
    info->sheet = t->sheet;
    info->outline[0][0] = t->origin[0];
    info->outline[0][1] = up ? t->origin[1] : t->origin[1] - height;
    info->outline[1][0] = t->origin[0] + width;
    info->outline[1][1] = up ? t->origin[1] + height : t->origin[1];
    info->text_height = table_text_height;
    info->snap_length = table_snap_length;
    return OZM_TK_NO_ERROR;
}

// after_row 0 adds a first row.
int OzmDwgtableRowAdd_v(int, const OzmDwgtable* table, int after_row, int segment, double height) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || segment != 0 || height <= 0 || after_row < 0 ||
        after_row > static_cast<int>(t->heights.size())) {
        return OZM_TK_BAD_INPUTS;
    }
    shift_rows(*t, after_row + 1, 1);
    t->heights.insert(t->heights.begin() + after_row, height);
    // A merged range grows by a row added inside it and moves down with rows added above it.
    for (CellRange& r : t->merges) {
        r.first_row += r.first_row > after_row ? 1 : 0;
        r.last_row += r.last_row > after_row ? 1 : 0;
    }
    d->touch();
    return OZM_TK_NO_ERROR;
}

int OzmDwgtableRowDelete_v(int, const OzmDwgtable* table, int row, int) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t || row < 1 || row > static_cast<int>(t->heights.size())) {
        return OZM_TK_BAD_INPUTS;
    }
    for (auto it = t->cells.begin(); it != t->cells.end();) {
        it = it->first.first == row ? t->cells.erase(it) : std::next(it);
    }
    shift_rows(*t, row + 1, -1);
    t->heights.erase(t->heights.begin() + (row - 1));
    // A merged range loses a deleted row of its own and goes when nothing is left of it.
    for (CellRange& r : t->merges) {
        r.first_row -= r.first_row > row ? 1 : 0;
        r.last_row -= r.last_row >= row ? 1 : 0;
    }
    t->merges.erase(std::remove_if(t->merges.begin(), t->merges.end(),
                                   [](const CellRange& r) { return r.last_row < r.first_row; }),
                    t->merges.end());
    d->touch();
    return OZM_TK_NO_ERROR;
}

int OzmDwgtableDelete_v(int, const OzmDwgtable* table, int) {
    Model* d = nullptr;
    Table* t = drawing_table(table, &d);
    if (!t) {
        return OZM_TK_BAD_INPUTS;
    }
    int id = t->id;
    growing_up().erase({d, id});
    d->tables.erase(d->tables.begin() + (t - d->tables.data()));
    d->touch();
    session().record("delete", d->name + " table " + std::to_string(id));
    return OZM_TK_NO_ERROR;
}

// A table whose sheet, or the sheet of one of its segments, is gone cannot be shown.
int OzmDwgtableDisplay_v(int, const OzmDwgtable* table) {
    Model* d = table ? model_of(table->owner) : nullptr;
    if (!d || d->kind != ModelKind::drawing || table->type != OZM_TYPE_DRAWING_TABLE) {
        return OZM_TK_BAD_INPUTS;
    }
    Table* t = drawing_table(table, &d);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    auto on_drawing = [&](int sheet) {
        return std::any_of(d->sheets.begin(), d->sheets.end(),
                           [&](const Sheet& s) { return s.number == sheet; });
    };
    bool shown =
        on_drawing(t->sheet) && std::all_of(t->segments.begin(), t->segments.end(),
                                            [&](const TableSegment& s) { return on_drawing(s.sheet); });
    return shown ? OZM_TK_NO_ERROR : OZM_TK_E_NOT_FOUND;
}

} // namespace kormo::api
