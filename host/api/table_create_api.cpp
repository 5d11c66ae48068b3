// New drawing tables: a description of columns (widths in text characters, justification 0 left,
// 1 centre, 2 right), rows (heights in text lines) and a sheet origin, made into a table on the
// drawing's current sheet with the next table id. Descriptions are handles until freed.
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <algorithm>
#include <set>
#include <vector>

namespace kormo::api {

namespace {

struct TableData {
    int size_type = 0;
    std::vector<double> widths, heights;
    std::vector<int> justifications;
    double origin[2] = {0, 0};
    bool origin_set = false;
};

std::set<TableData*>& all_table_data() {
    static std::set<TableData*> data;
    return data;
}

TableData* table_data_of(OzmDwgtabledata data) {
    auto* d = reinterpret_cast<TableData*>(data);
    return all_table_data().count(d) ? d : nullptr;
}

} // namespace

int OzmDwgtabledataAlloc_v(int, OzmDwgtabledata* data) {
    if (!data) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* made = new TableData;
    all_table_data().insert(made);
    *data = reinterpret_cast<OzmDwgtabledata>(made);
    return OZM_TK_NO_ERROR;
}

int OzmDwgtabledataFree_v(int, OzmDwgtabledata data) {
    TableData* d = table_data_of(data);
    if (!d) {
        return OZM_TK_BAD_INPUTS;
    }
    all_table_data().erase(d);
    delete d;
    return OZM_TK_NO_ERROR;
}

// Only sizes in text characters (0) are kept; other size types are not offered.
int OzmDwgtabledataSizetypeSet_v(int, OzmDwgtabledata data, int size_type) {
    TableData* d = table_data_of(data);
    if (!d) {
        return OZM_TK_BAD_INPUTS;
    }
    if (size_type != 0) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    d->size_type = size_type;
    return OZM_TK_NO_ERROR;
}

int OzmDwgtabledataColumnsSet_v(int, OzmDwgtabledata data, int count, const double* widths,
                                const int* justifications) {
    TableData* d = table_data_of(data);
    if (!d || count < 1 || !widths || !justifications) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int i = 0; i < count; ++i) {
        if (widths[i] <= 0 || justifications[i] < 0 || justifications[i] > 2) {
            return OZM_TK_BAD_INPUTS;
        }
    }
    d->widths.assign(widths, widths + count);
    d->justifications.assign(justifications, justifications + count);
    return OZM_TK_NO_ERROR;
}

int OzmDwgtabledataRowsSet_v(int, OzmDwgtabledata data, int count, const double* heights) {
    TableData* d = table_data_of(data);
    if (!d || count < 1 || !heights ||
        std::any_of(heights, heights + count, [](double h) { return h <= 0; })) {
        return OZM_TK_BAD_INPUTS;
    }
    d->heights.assign(heights, heights + count);
    return OZM_TK_NO_ERROR;
}

int OzmDwgtabledataOriginSet_v(int, OzmDwgtabledata data, const double* origin) {
    TableData* d = table_data_of(data);
    if (!d || !origin) {
        return OZM_TK_BAD_INPUTS;
    }
    d->origin[0] = origin[0];
    d->origin[1] = origin[1];
    d->origin_set = true;
    return OZM_TK_NO_ERROR;
}

// A table needs its columns, rows and origin.
int OzmDrawingTableCreate_v(int, OzmMdl drawing, OzmDwgtabledata data, int, OzmDwgtable* table) {
    Model* m = model_of(drawing);
    TableData* d = table_data_of(data);
    if (!m || m->kind != ModelKind::drawing || !d || !table || d->widths.empty() || d->heights.empty() ||
        !d->origin_set || m->sheets.empty()) {
        return OZM_TK_BAD_INPUTS;
    }
    Table made;
    for (const Table& t : m->tables) {
        made.id = std::max(made.id, t.id);
    }
    made.id += 1;
    made.sheet = m->sheet ? m->sheet : m->sheets.front().number;
    made.origin[0] = d->origin[0];
    made.origin[1] = d->origin[1];
    made.widths = d->widths;
    made.heights = d->heights;
    made.justifications = d->justifications;
    m->tables.push_back(made);
    m->touch();
    session().record("table", m->name + " " + std::to_string(made.id) + " created");
    *table = OzmDwgtable{OZM_TYPE_DRAWING_TABLE, made.id, drawing};
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
