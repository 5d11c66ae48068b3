// The customer variant STAVOLEN's sub-rows: the rows after a hole's row whose number cell is empty
// carry the diameter and depth of the hole's further cylinder steps, on the hole-list pages and in
// existing tables.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/holes/geometrie.h"
#include "plugin/tables/charts/cell_text.h"
#include "plugin/tables/hole_list_page.h"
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

std::u16string diameter_text(double value) {
    std::u16string symbol =
        g_Options.DM_OUTPUT == 1 ? std::u16string(btk::u16::view(g_Options.DIAMETER_SYMBOL)) : u"";
    return symbol + celltext::PlainNumber(value, -1);
}

// A step without a depth (no U_T<i> parameter, so no second measure name) shows an empty depth cell.
std::u16string depth_text(const SElement& element) {
    return element.szNames[3][0] ? celltext::PlainNumber(element.dDepth, -1) : std::u16string();
}

// The page columns (1 on) of the format's diameter and depth columns; 0 when there is none.
void step_columns(const STabColumnList* format, int* dm, int* depth) {
    *dm = *depth = 0;
    for (INT_PTR c = 0; format && c < format->Columns.GetSize(); ++c) {
        std::u16string_view name = btk::u16::view(format->Columns[c].szName);
        if (name == btk::u16::view(g_Options.STAVOLEN_DM)) {
            *dm = int(c) + 1;
        } else if (name == btk::u16::view(g_Options.STAVOLEN_TIEFE)) {
            *depth = int(c) + 1;
        }
    }
}

bool is_cylinder(const SElement& element) {
    return btk::u16::view(element.szKind) == u"CYLINDER";
}

// The drawing table's step columns and the free sub-rows after a hole's row: fn(element, index, table
// row) for each further cylinder step while the next row has no number. False without a number column.
struct SStepRows {
    int dm = 0;
    int depth = 0;
    template <class Fn> bool Walk(const OzmDwgtable* table, int row, const SHoleData& hole, Fn fn) {
        const int columns = columns_of(table);
        const int nr_column = column_named(table, u"NR", columns);
        if (nr_column == 0) {
            return false;
        }
        dm = column_named(table, g_Options.STAVOLEN_DM, columns);
        depth = column_named(table, g_Options.STAVOLEN_TIEFE, columns);
        int rows = 0;
        OzmDwgtableRowsCount(table, &rows);
        int next = row + 1;
        for (INT_PTR e = 1; e < hole.Elements.GetSize(); ++e) {
            const SElement& element = hole.Elements[e];
            if (!is_cylinder(element)) {
                continue;
            }
            if (next > rows || !number_empty(table, nr_column, next)) {
                break;
            }
            fn(element, int(e), next);
            ++next;
        }
        return true;
    }
};

std::string sub_row_name(int hole, int element) {
    return std::to_string(hole) + "_STAVOLEN_" + std::to_string(element);
}

} // namespace

void CTabelle::FillStavolenColumns(SChartContext& chart) {
    if (!g_Options.STAVOLEN) {
        return;
    }
    for (const SChartContext::STable& entry : chart.Tables) {
        if (!entry.pPage || !entry.pTable || !entry.pTable->pFormat) {
            continue;
        }
        int dm = 0, depth = 0;
        step_columns(entry.pTable->pFormat, &dm, &depth);
        CHoleListPage& page = *entry.pPage;
        for (int row = 0; row < page.GetRowCount(); ++row) {
            const int index = page.HoleIndex(row);
            if (index < 0 || index >= m_Holes.GetSize()) {
                continue;
            }
            const SHoleData& hole = *m_Holes[index];
            for (INT_PTR e = hole.Elements.GetSize() - 1; e >= 1; --e) {
                const SElement& element = hole.Elements[e];
                if (!is_cylinder(element)) {
                    continue;
                }
                const int sub =
                    page.InsertRowAfter(row, sub_row_name(index, int(e)), "tvq_images/info_subitem_new.gif");
                if (sub < 0) {
                    continue;
                }
                if (dm) {
                    page.SetCellText(sub, dm, diameter_text(element.dValue));
                }
                if (depth) {
                    page.SetCellText(sub, depth, depth_text(element));
                }
            }
        }
    }
}

int CTabelle::FillSpecialColumns(int index, const OzmDwgtable* table, int row, CHoleListPage& page) {
    if (!g_Options.STAVOLEN || index < 0 || index >= m_Holes.GetSize()) {
        return 0;
    }
    SHoleData& hole = *m_Holes[index];
    const std::u16string hole_row = btk::u16::number(index);
    int after = -1;
    for (int r = 0; r < page.GetRowCount() && after < 0; ++r) {
        after = page.GetRowName(r) == hole_row ? r : -1;
    }
    if (after < 0) {
        return 0;
    }
    SStepRows steps;
    steps.Walk(table, row, hole, [&](const SElement& element, int e, int next) {
        const std::u16string dm_text = diameter_text(element.dValue);
        const std::u16string depth = depth_text(element);
        char16_t present[256] = {};
        bool differs = false;
        if (steps.dm) {
            ReadCell(table, steps.dm, next, present, 2);
            differs = differs || btk::u16::view(present) != dm_text;
        }
        if (steps.depth) {
            ReadCell(table, steps.depth, next, present, 2);
            differs = differs || btk::u16::view(present) != depth;
        }
        const int sub = page.InsertRowAfter(after, sub_row_name(index, e),
                                            differs ? "tvq_images/info_subitem_change.gif"
                                                    : "tvq_images/info_subitem_ok.gif");
        if (sub >= 0) {
            if (steps.dm) {
                page.SetCellText(sub, steps.dm, dm_text);
            }
            if (steps.depth) {
                page.SetCellText(sub, steps.depth, depth);
            }
            after = sub;
        }
        if (differs) {
            hole.iState |= HOLE_STATE_VALUE_CHANGED;
        }
    });
    return 0;
}

int CTabelle::UpdateSpecialColumns(int index, const OzmDwgtable* table, int row, int* changed) {
    if (!g_Options.STAVOLEN || index < 0 || index >= m_Holes.GetSize()) {
        return 0;
    }
    SStepRows steps;
    steps.Walk(table, row, *m_Holes[index], [&](const SElement& element, int, int next) {
        if (steps.dm && WriteCell(table, steps.dm, next, diameter_text(element.dValue).c_str()) == 0) {
            *changed = 1;
        }
        if (steps.depth &&
            WriteCell(table, steps.depth, next, depth_text(element).c_str()) == 0) {
            *changed = 1;
        }
    });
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
