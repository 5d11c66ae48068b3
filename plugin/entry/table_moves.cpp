// The commands that rearrange finished tables: movetabs places selected tables anew, lined up; movetabrows
// moves picked rows of one table, in pick order, behind a picked row of the same table.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/entry/hc_main.h"
#include "plugin/toolkit/dwgtable.h"
#include "plugin/toolkit/ozme_tables.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kReferenceColor = 20;

// A row to move: its number (from 1) and its table.
struct MovedRow {
    int row = 0;
    OzmModelitem table{};
};

bool same_table(const OzmModelitem& a, const OzmModelitem& b) {
    return a.id == b.id && a.owner == b.owner;
}

void log_failure(const char* what, int column, int row) {
    FileData::LogWrite((u"  " + btk::u16::widen(what) + u" FAILED - COL: " + btk::u16::number(column) +
                        u" ROW: " + btk::u16::number(row))
                           .c_str());
}

// Each pick's table and row; the first failing status.
int read_picks(OzmSelection* picks, int count, std::vector<MovedRow>& rows) {
    for (int i = 0; i < count; ++i) {
        MovedRow picked;
        if (int status =
                CKRZ_Dwgtable::CSelection::TableRowGetModelitemAndRow(picks[i], &picked.table, &picked.row)) {
            return status;
        }
        OzmSelectionUnhighlight(picks[i]);
        OzmSelectionHighlight(picks[i], kReferenceColor);
        const bool listed =
            std::any_of(rows.begin(), rows.end(), [&](const MovedRow& r) { return r.row == picked.row; });
        if (!listed) {
            rows.push_back(picked);
        }
    }
    return 0;
}

// Source row o's cells into target row t and emptied; a cell that cannot be read or written stays.
void copy_row(const MovedRow& source, const OzmModelitem& target, int target_row, int target_columns) {
    int columns = 0;
    OzmDwgtableColumnsCount(&source.table, &columns);
    columns = std::min(columns, target_columns);
    for (int k = 1; k <= columns; ++k) {
        OzmArray lines = nullptr;
        if (OzmDwgtableCelltextGet(&source.table, k, source.row, 2, &lines) != 0) {
            log_failure("READ CELL", k, source.row);
            continue;
        }
        if (OzmDwgtableTextEnter(&target, k, target_row, lines) == 0) {
            CKRZ_OzmE::Dwgtable::TextEnter(&source.table, k, source.row, u"");
        } else {
            log_failure("WRITE CELL", k, target_row);
        }
        OzmWstringArrayFree(&lines);
    }
}

} // namespace

int HCMain::BohrtabellenTabellenVerschieben() {
    const char16_t* log_name = u"HCMain::BohrtabellenTabellenVerschieben()";
    int status = CKRZ_Dwgtable::MoveTables(g_Options.ARRANGE_TABLES);
    if (status != 0) {
        CKRZ_Text::TrailResult(u"CKRZ_Dwgtable::MoveTables()", log_name, status, true);
    }
    CKRZ_Text::TrailLeave(log_name);
    return status;
}

int HCMain::BohrtabellenTabellenzeilenVerschieben() {
    int window = -1;
    OzmWindowCurrentGet(&window);
    CKRZ_Text::MessageDisplay(u"60sel_rows_to_move", g_szMsgFile);
    OzmSelection* picks = nullptr;
    int count = 0;
    if (OzmSelect("table_row", 1, nullptr, nullptr, &picks, &count) != 0 || count != 1) {
        OzmWindowRepaint(window);
        return OZM_TK_USER_ABORT;
    }
    OzmSelection first = nullptr;
    std::vector<MovedRow> rows(1);
    int status = OzmSelectionCopy(picks[0], &first);
    if (status == 0) {
        status = CKRZ_Dwgtable::CSelection::TableRowGetModelitemAndRow(first, &rows[0].table, &rows[0].row);
    }
    if (status != 0) {
        OzmSelectionFree(&first);
        return status;
    }
    int table_id = rows[0].table.id;
    OzmSelFunctions filter{nullptr, &CKRZ_Dwgtable::TableRowSelectFilter, &table_id};
    if (OzmSelect("table_row", -1, nullptr, &filter, &picks, &count) != 0) {
        OzmSelectionFree(&first);
        OzmWindowRepaint(window);
        return OZM_TK_USER_ABORT;
    }
    OzmSelectionUnhighlight(first);
    OzmSelectionHighlight(first, kReferenceColor);
    OzmSelectionFree(&first);
    if ((status = read_picks(picks, count, rows)) != 0) {
        return status;
    }

    CKRZ_Text::MessageDisplay(u"60sel_insert_pos", g_szMsgFile);
    if (OzmSelect("table_row", 1, nullptr, &filter, &picks, &count) != 0 || count != 1) {
        OzmWindowRepaint(window);
        return OZM_TK_USER_ABORT;
    }
    MovedRow target;
    int target_columns = 0;
    if ((status = CKRZ_Dwgtable::CSelection::TableRowGetModelitemAndRow(picks[0], &target.table,
                                                                        &target.row)) != 0 ||
        (status = OzmDwgtableColumnsCount(&target.table, &target_columns)) != 0) {
        return status;
    }
    const int moved = static_cast<int>(rows.size());
    for (int i = 0; i < moved; ++i) {
        if (OzmDwgtableRowAdd(&target.table, target.row, 0, g_Options.TABLE_ROW_HEIGHT) != 0) {
            log_failure("ADD ROW", 0, target.row);
        }
    }
    for (MovedRow& r : rows) {
        if (same_table(r.table, target.table) && r.row > target.row) {
            r.row += moved;
        }
    }
    for (int j = 0; j < moved; ++j) {
        copy_row(rows[static_cast<std::size_t>(j)], target.table, target.row + 1 + j, target_columns);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (OzmDwgtableRowDelete(&rows[i].table, rows[i].row, 0) != 0) {
            log_failure("DELETE ROW", 0, rows[i].row);
            continue;
        }
        for (std::size_t later = i + 1; later < rows.size(); ++later) {
            if (same_table(rows[later].table, rows[i].table) && rows[later].row > rows[i].row) {
                rows[later].row -= 1;
            }
        }
    }
    OzmDwgtableErase(&target.table);
    OzmDwgtableDisplay(&target.table);
    OzmWindowRepaint(window);
    return 0;
}
