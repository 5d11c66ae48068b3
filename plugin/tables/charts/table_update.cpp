// An existing chart table brought in line with its holes: cells of charted holes rewritten, rows of
// vanished or switched-off holes blanked (or deleted) with their notes, header and end lines
// refreshed, rows of new holes inserted where they stand in the hole list, and the tables arranged
// below it moved down when it grew.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/charts/table_support.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/hole_list_page.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/dwgtable.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using tables::Log;

std::u16string text_of(const OzmDwgtable& table, int column, int row, int mode, bool* readable = nullptr) {
    char16_t text[256] = {};
    bool ok = CTabelle::ReadCell(&table, column, row, text, mode) == 0;
    if (readable) {
        *readable = ok;
    }
    return ok ? std::u16string(btk::u16::view(text)) : std::u16string();
}

std::u16string index_text(int change_index) {
    char16_t text[256];
    btk::u16::copy(text, 256, btk::u16::view(g_Options.INDEX_FORMAT));
    CTabelle::ReplaceNamePlaceholders(change_index, text);
    return std::u16string(btk::u16::view(text));
}

bool outline_of(const OzmDwgtable& table, OzmDwgtableInfo* info) {
    *info = OzmDwgtableInfo{};
    return OzmDwgtableInfoGet(&table, 0, info) == 0;
}

// The tables arranged one gap below the box move down by the growth, and those below them in turn.
void move_tables_below(OzmMdl drawing, const OzmDwgtable& grown, const OzmDwgtableInfo& before, double growth,
                       double drawing_scale) {
    OzmArray list = nullptr;
    int count = 0;
    int sheet = 0;
    if (OzmDrawingTablesCollect(drawing, &list) != 0) {
        return;
    }
    OzmArraySizeGet(list, &count);
    OzmDwgtableSegSheetGet(&grown, -1, &sheet);
    double gap = g_Options.ARRANGE_TABLES / (drawing_scale > 0 ? drawing_scale : 1.0);
    double tolerance = gap / 2 + 1e-6;
    double left = before.outline[0][0], right = before.outline[1][0], bottom = before.outline[0][1];
    std::vector<int> moved{grown.id};
    for (bool found = true; found;) {
        found = false;
        for (int i = 0; i < count; ++i) {
            const OzmDwgtable& other = static_cast<OzmDwgtable*>(list)[i];
            OzmDwgtableInfo info{};
            OzmBoolean from_format = 0;
            int other_sheet = 0;
            if (std::find(moved.begin(), moved.end(), other.id) != moved.end() || !outline_of(other, &info) ||
                OzmDwgtableIsFromFormat(&other, &from_format) != 0 || from_format ||
                OzmDwgtableSegSheetGet(&other, -1, &other_sheet) != 0 || other_sheet != sheet) {
                continue;
            }
            double top = info.outline[1][1];
            bool under_left = std::hypot(info.outline[0][0] - left, top - (bottom - gap)) <= tolerance;
            bool under_right = std::hypot(info.outline[1][0] - right, top - (bottom - gap)) <= tolerance;
            if (!under_left && !under_right) {
                continue;
            }
            double to[3] = {info.outline[0][0], top - growth, 0};
            OzmDwgtableSegMove(&other, -1, to, 1);
            moved.push_back(other.id);
            left = info.outline[0][0];
            right = info.outline[1][0];
            bottom = info.outline[0][1];
            found = true;
            break;
        }
    }
    OzmArrayFree(&list);
}

// Some rows of a page, in their order.
class PageRows : public CHoleListPage {
public:
    PageRows(const CHoleListPage& page, std::vector<int> rows) : page_(page), rows_(std::move(rows)) {}
    int GetRowCount() const override { return static_cast<int>(rows_.size()); }
    int GetColumnCount() const override { return page_.GetColumnCount(); }
    std::u16string GetRowName(int row) const override { return page_.GetRowName(rows_[row]); }
    std::u16string GetCellText(int row, int column) const override {
        return page_.GetCellText(rows_[row], column);
    }
    void DeleteRow(int row) override { rows_.erase(rows_.begin() + row); }

private:
    const CHoleListPage& page_;
    std::vector<int> rows_;
};

// Where the user puts the new rows of an update.
struct Placement {
    enum Kind { none, inside, outside } kind = none;
    int after = 0; // inside: the row to insert after
    int count = 0; // inside: how many new rows go in
    double at[3] = {0, 0, 0};
};

int sheet_of(const OzmDwgtable& table) {
    int sheet = 0;
    return OzmDwgtableSegSheetGet(&table, -1, &sheet) == 0 ? sheet : -1;
}

Placement pick_placement(const SChartContext& chart, const SOutputTable& record, const OzmDwgtable& table,
                         int header_rows, int last_data, int fresh) {
    Log(u"  SELECT POSITION IN UPDATE:");
    std::u16string label =
        std::u16string(btk::u16::view(record.szDescription)) + u" (" + btk::u16::number(fresh) + u")";
    CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, u"30seltabpos %0s", label.c_str(), nullptr);
    OzmSelection selection = nullptr;
    if (OzmSelectionAlloc(nullptr, &table, &selection) == 0) {
        OzmSelectionHighlight(selection, 19);
    }
    OzmMdl drawing = chart.pDrawing;
    double row = tables::RowHeight(chart.dTextHeight, chart.dDrawingScale, drawing);
    int rows = tables::LastRow(table);
    OzmDwgtableInfo info{};
    outline_of(table, &info);
    double width = info.outline[1][0] - info.outline[0][0];
    // Inside the table its own rows count; a new table's outline takes the chart's row height.
    double table_row = rows > 0 ? (info.outline[1][1] - info.outline[0][1]) / rows : row;
    int snapping = 0;
    Placement placement;
    for (;;) {
        int button = 0;
        double at[3] = {0, 0, 0};
        if (OzmMouseTrack(2, &button, at) != 0) {
            break;
        }
        if (button == 4) {
            snapping = snapping == 0 ? 1 : 0;
            continue;
        }
        int sheet = 0;
        OzmDrawingCurrentSheetGet(drawing, &sheet);
        bool inside = sheet == sheet_of(table) && at[0] >= info.outline[0][0] &&
                      at[0] <= info.outline[1][0] && at[1] >= info.outline[0][1] &&
                      at[1] <= info.outline[1][1];
        if (inside) {
            int under = static_cast<int>(std::floor((info.outline[1][1] - at[1]) / table_row)) + 1;
            int after = std::clamp(under, header_rows, last_data);
            if (selection) {
                OzmSelectionHighlight(selection, 6);
            }
            double from[3] = {info.outline[0][0], info.outline[1][1] - after * table_row, 0};
            double to[3] = {info.outline[1][0], from[1], 0};
            OzmGraphicsPenPosition(from);
            OzmGraphicsLineDraw(to);
            if (button == 1) {
                placement.kind = Placement::inside;
                placement.after = after;
                placement.count = fresh;
                break;
            }
        } else {
            CKRZ_Dwgtable::SnapToSheetTables(
                at, g_Options.ARRANGE_TABLES / (chart.dDrawingScale > 0 ? chart.dDrawingScale : 1), width,
                (fresh + header_rows) * row, snapping);
            CKRZ_Dwgtable::DrawOutline(at, row, width, fresh + header_rows, header_rows, 0, 0, 0, 0);
            if (button == 1) {
                Log(u"  -> USER SEL LEFT BUTTON");
                placement.kind = Placement::outside;
                std::copy(at, at + 3, placement.at);
                break;
            }
        }
    }
    if (placement.kind == Placement::inside && fresh > 1) {
        // The second pick: the rows between the insertion line and the pointer go in, 1 to all.
        double line = info.outline[1][1] - placement.after * table_row;
        for (;;) {
            int button = 0;
            double at[3] = {0, 0, 0};
            if (OzmMouseTrack(2, &button, at) != 0) {
                break;
            }
            int count = std::clamp(static_cast<int>(std::floor((line - at[1]) / row + 1e-9)), 1, fresh);
            CKRZ_Dwgtable::DrawOutline(std::array<double, 3>{info.outline[0][0], line, 0}.data(), row, width,
                                       count, 0, 0, 0, count, 0);
            if (button == 1) {
                placement.count = count;
                break;
            }
        }
    }
    if (selection) {
        OzmSelectionUnhighlight(selection);
        OzmSelectionFree(&selection);
    }
    return placement;
}

} // namespace

int CTabelle::UpdateTables(CHoleListPage* page, SOutputTable* table, SChartContext* chart) {
    m_pChart = chart;
    const STabColumnList* format = table->pFormat;
    std::u16string description(btk::u16::view(table->szDescription));
    Log(u"\nUPDATE TABLE: " + description + u" ->");
    if (!format || page->GetColumnCount() != format->Columns.GetSize() + 1) {
        Log(u"  GENERAL ERROR - BREAK");
        return 0;
    }
    OzmMdl drawing = chart->pDrawing;
    OzmDwgtable dt{};
    if (int status = OzmModelitemInit(drawing, table->iTableId, OZM_TYPE_DRAWING_TABLE, &dt)) {
        Log(u"  ERROR INIT TABLE: ID " + btk::u16::number(table->iTableId));
        return status;
    }
    chart->pTable = table;
    table->Table = dt;
    int sheet = 0;
    if (OzmDwgtableSegSheetGet(&dt, -1, &sheet) == 0) {
        OzmDrawingCurrentSheetSet(drawing, sheet);
    }
    int rows = 0, columns = 0;
    if (OzmDwgtableRowsCount(&dt, &rows) != 0 || OzmDwgtableColumnsCount(&dt, &columns) != 0) {
        Log(u"  ERROR TABLE GET COUNT");
        return OZM_TK_GENERAL_ERROR;
    }
    const int rows_before = rows;
    OzmDwgtableInfo before{};
    outline_of(dt, &before);

    int nr_column = 0, header_row = 0;
    if (FindColumn(&dt, u"NR", &nr_column, &header_row, columns) != 0) {
        Log(u"  ERROR TABLE " + btk::u16::number(table->iTableId) + u": COLUMN WITH \"NR\" NOT FOUND!");
        return 0;
    }
    int index_column = 0, index_row = 0;
    if (FindColumn(&dt, u"INDEX", &index_column, &index_row, columns) != 0) {
        index_column = 0;
    }
    bool changed = false;
    if (g_Options.WRITE_HEADER) {
        bool any = false;
        for (int c = 2; c <= columns && !any; ++c) {
            text_of(dt, c, 1, 1, &any);
        }
        if (!any) {
            changed |=
                WriteCell(&dt, 1, 1, tables::FileLine(chart, table, g_Options.HEADER_FORMAT).c_str()) == 0;
        }
    }
    int last_header = header_row;
    for (bool readable = false; last_header < rows; ++last_header) {
        text_of(dt, nr_column, last_header + 1, 2, &readable);
        if (readable) {
            break;
        }
    }
    int last_data = rows;
    if (g_Options.WRITE_ENDLINE && rows > last_header) {
        bool readable = false;
        text_of(dt, 2, rows, 1, &readable);
        if (!readable) {
            changed |= WriteCell(&dt, 1, rows,
                                 tables::FileLine(chart, table, g_Options.ENDLINE_FORMAT).c_str()) == 0;
            last_data = rows - 1;
        }
    }

    const std::u16string index_line = index_text(table->iChangeIndex);
    for (int row = last_header + 1; row <= last_data; ++row) {
        std::u16string number = text_of(dt, nr_column, row, 2);
        if (number.empty()) {
            continue;
        }
        int found = -1;
        for (INT_PTR i = 0; i < m_Holes.GetSize(); ++i) {
            const SHoleData* h = m_Holes[i];
            if (!h->iNew && btk::u16::view(h->szNoteText) == number && h->iViewId == table->iViewId &&
                h->iTableId == table->iTableId) {
                found = static_cast<int>(i);
                break;
            }
        }
        SHoleData* hole = found >= 0 ? m_Holes[found] : nullptr;
        if (hole && hole->iOutput) {
            UpdateNote(found);
            for (int c = 1; c <= columns && c <= format->Columns.GetSize(); ++c) {
                const STabColumn& column = format->Columns[c - 1];
                char16_t text[256];
                CellText(hole, &column, text, 256);
                std::u16string_view t = btk::u16::view(text);
                if (t == u"n/a" || (c == index_column && !(hole->iState & HOLE_STATE_VALUE_CHANGED)) ||
                    (t.empty() && !column.szFormat[0])) {
                    continue;
                }
                changed |= WriteCell(&dt, c, row, text) == 0;
            }
            if (g_Options.STAVOLEN) {
                int sub = 0;
                UpdateSpecialColumns(found, &dt, row, &sub);
                changed |= sub != 0;
            }
            continue;
        }
        if (hole && index_column) {
            changed |= WriteCell(&dt, index_column, row, index_line.c_str()) == 0;
        }
        for (int c = 1; c <= columns; ++c) {
            if (c != nr_column && c != index_column) {
                changed |= WriteCell(&dt, c, row, u"") == 0;
            }
        }
        if (g_Options.STAVOLEN) {
            int before_rows = rows;
            DeleteRowsOfHole(&dt, row, &rows);
            last_data -= before_rows - rows;
        }
        CExtdata* link = CExtdata::Instance();
        if (CExtdata::Init(link, drawing) == 0) {
            const std::vector<std::u16string> names = link->m_SlotNames;
            for (const std::u16string& name : names) {
                SNoteSlot note;
                if (name.find(u"not_") == std::u16string::npos || name.ends_with(u"_id") ||
                    CExtdata::ReadNoteSlot(name.c_str(), &link->m_Class, &note, number.c_str()) != 0 ||
                    note.iViewId != table->iViewId || note.iTableId != table->iTableId) {
                    continue;
                }
                CExtdata::DeleteNoteSlots(drawing, note);
                OzmModelitem item;
                if (OzmModelitemInit(drawing, note.iNoteId, OZM_TYPE_DETAIL_NOTE, &item) == 0) {
                    OzmDtlnoteDelete(&item);
                }
                if (index_column) {
                    WriteCell(&dt, index_column, row, index_line.c_str());
                }
                changed = true;
                break;
            }
        }
        if (g_Options.DELETE_ROWS_IN_UPDATE && OzmDwgtableRowDelete(&dt, row, 1) == 0) {
            for (int p = 0; p < page->GetRowCount(); ++p) {
                if (page->GetCellText(p, nr_column) == number) {
                    page->DeleteRow(p);
                    break;
                }
            }
            --rows;
            --last_data;
            --row;
            changed = true;
        }
    }

    // New holes: without a pick each goes in where it stands in the hole list, counted from the last
    // header row; with one, the user picks the row to insert after and how many go in, or a place
    // outside for a new table.
    std::vector<int> fresh;
    for (int p = 0; p < page->GetRowCount(); ++p) {
        int index = page->HoleIndex(p);
        if (index >= 0 && index < m_Holes.GetSize() && m_Holes[index]->iNew) {
            fresh.push_back(p);
        }
    }
    Placement placement;
    if (!fresh.empty() && g_Options.SEL_POS_IN_UPDATE) {
        placement =
            pick_placement(*chart, *table, dt, last_header, last_data, static_cast<int>(fresh.size()));
    }
    std::vector<int> left;
    if (placement.kind == Placement::outside) {
        left = fresh;
    } else {
        for (std::size_t k = 0; k < fresh.size(); ++k) {
            int p = fresh[k];
            if (placement.kind == Placement::inside && static_cast<int>(k) >= placement.count) {
                left.push_back(p);
                continue;
            }
            int after = placement.kind == Placement::inside ? placement.after + static_cast<int>(k)
                                                            : std::min(last_header + p, tables::LastRow(dt));
            if (OzmDwgtableRowAdd(&dt, after, 0, g_Options.TABLE_ROW_HEIGHT) != 0) {
                continue;
            }
            int index = page->HoleIndex(p);
            SHoleData* hole = m_Holes[index];
            hole->iViewId = table->iViewId;
            hole->iTableId = table->iTableId;
            CreateNote(index);
            tables::FillRow(*this, *page, p, dt, after + 1, *format, columns, false);
            changed = true;
        }
    }

    if (changed) {
        OzmDwgtableErase(&dt);
        OzmDwgtableDisplay(&dt);
        CExtdata::WriteTab50Slot(drawing, table->iViewId, table->iTableId, *table);
    }
    CUtilities::SetMaxTabNum(&dt, table->iNumber);
    OzmDwgtableRowsCount(&dt, &rows);
    OzmDwgtableInfo after{};
    if (rows != rows_before && outline_of(dt, &after)) {
        double growth =
            (after.outline[1][1] - after.outline[0][1]) - (before.outline[1][1] - before.outline[0][1]);
        move_tables_below(drawing, dt, before, growth, chart->dDrawingScale);
    }
    if (!left.empty()) {
        // The rows that did not go in make a new table of the same format.
        PageRows rest(*page, left);
        SOutputTable added = *table;
        added.iTableId = -1;
        added.Table = OzmModelitem{-1, -1, nullptr};
        chart->bPickStart = placement.kind == Placement::outside ? 0 : 1;
        chart->bPickEnd = 1;
        if (placement.kind == Placement::outside) {
            std::copy(placement.at, placement.at + 3, chart->StartPoint);
        }
        CreateTable(&rest, &added, chart, 0);
        chart->pTable = table;
    }
    Log(u"<- UPDATE TABLE: " + description + u"\n");
    return 0;
}
