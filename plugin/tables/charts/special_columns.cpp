// The customer variant STAVOLEN's sub-rows in an existing table: the rows after a hole's row whose
// number cell is empty carry the diameter and depth of the hole's further cylinder steps.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/holes/geometrie.h"
#include "plugin/tables/charts/cell_text.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

namespace {

int columns_of(const OzmDwgtable* table) {
    int columns = 0;
    return OzmDwgtableColumnsCount(table, &columns) == 0 ? columns : 0;
}

bool number_empty(const OzmDwgtable* table, int nr_column, int row) {
    char16_t text[256] = {};
    return CTabelle::ReadCell(table, nr_column, row, text, 2) == 0 && text[0] == 0;
}

int column_named(const OzmDwgtable* table, const char16_t* name, int columns) {
    int column = 0, row = 0;
    return CTabelle::FindColumn(table, name, &column, &row, columns) == 0 ? column : 0;
}

} // namespace

int CTabelle::UpdateSpecialColumns(int index, const OzmDwgtable* table, int row, int* changed) {
    if (!g_Options.STAVOLEN || index < 0 || index >= m_Holes.GetSize()) {
        return 0;
    }
    int columns = columns_of(table);
    int nr_column = column_named(table, u"NR", columns);
    if (nr_column == 0) {
        return 0;
    }
    int rows = 0;
    OzmDwgtableRowsCount(table, &rows);
    int dm = column_named(table, g_Options.STAVOLEN_DM, columns);
    int depth = column_named(table, g_Options.STAVOLEN_TIEFE, columns);
    const SHoleData& hole = *m_Holes[index];
    std::u16string symbol =
        g_Options.DM_OUTPUT == 1 ? std::u16string(btk::u16::view(g_Options.DIAMETER_SYMBOL)) : u"";
    int next = row + 1;
    for (INT_PTR e = 1; e < hole.Elements.GetSize(); ++e) {
        const SElement& element = hole.Elements[e];
        if (btk::u16::view(element.szKind) != u"CYLINDER") {
            continue;
        }
        if (next > rows || !number_empty(table, nr_column, next)) {
            break;
        }
        if (dm &&
            WriteCell(table, dm, next, (symbol + celltext::PlainNumber(element.dValue, -1)).c_str()) == 0) {
            *changed = 1;
        }
        if (depth && WriteCell(table, depth, next, celltext::PlainNumber(element.dDepth, -1).c_str()) == 0) {
            *changed = 1;
        }
        ++next;
    }
    return 0;
}

int CTabelle::DeleteRowsOfHole(const OzmDwgtable* table, int row, int* rows) {
    int nr_column = column_named(table, u"NR", columns_of(table));
    if (nr_column == 0) {
        return 0;
    }
    while (row + 1 <= *rows && number_empty(table, nr_column, row + 1)) {
        if (OzmDwgtableRowDelete(table, row + 1, 0) != 0) {
            break;
        }
        --*rows;
    }
    return 0;
}
