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

// An unreadable cell and a blank one both give an empty string; only `readable` tells them apart.
// The header, heading-row and end-line steps go by that flag, since an unreadable cell is how they
// recognise a merged row.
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
    // ReplaceNamePlaceholders expands in place, so it works on a copy and the option keeps its
    // placeholders for the next table. A format "<IDNUM=2>/<IDCHAR>" with index 3 gives "03/AC".
    btk::u16::copy(text, 256, btk::u16::view(g_Options.INDEX_FORMAT));
    CTabelle::ReplaceNamePlaceholders(change_index, text);
    return std::u16string(btk::u16::view(text));
}

// As used below, outline[0] holds the left and bottom edges and outline[1] the right and top ones,
// with y growing upwards.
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
    // The option is divided by the drawing scale to get sheet units: 10 at scale 0.5 is a gap of
    // 20. A scale of zero or less counts as 1.
    double gap = g_Options.ARRANGE_TABLES / (drawing_scale > 0 ? drawing_scale : 1.0);
    // Half a gap of play around the expected corner. The 1e-6 lets tables that touch (gap 0) still
    // match after rounding.
    double tolerance = gap / 2 + 1e-6;
    double left = before.outline[0][0], right = before.outline[1][0], bottom = before.outline[0][1];
    // Starts with the grown table, so that it is not moved itself. An id enters once and moves
    // once, which also ends the loop: each further pass needs a table not yet listed.
    std::vector<int> moved{grown.id};
    // Each pass looks for one table under the current box. After a hit the scan starts again from
    // the first entry, since a table further down the sheet may stand earlier in the list.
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
            // A neighbour counts when its upper left corner lies one gap under the box's lower
            // left corner, or likewise on the right. With bottom 100 and gap 10 its top is
            // expected at 90, give or take 5.
            bool under_left = std::hypot(info.outline[0][0] - left, top - (bottom - gap)) <= tolerance;
            bool under_right = std::hypot(info.outline[1][0] - right, top - (bottom - gap)) <= tolerance;
            if (!under_left && !under_right) {
                continue;
            }
            // A negative growth, after rows were deleted, moves the table up instead.
            double to[3] = {info.outline[0][0], top - growth, 0};
            OzmDwgtableSegMove(&other, -1, to, 1);
            moved.push_back(other.id);
            // The next box is the moved table's outline from before the move. The tables under it
            // still stand at their old places, so comparing them with the new position would miss
            // them.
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
    // Rows are translated through rows_: with {3, 5}, row 1 here is page row 5.
    std::u16string GetRowName(int row) const override { return page_.GetRowName(rows_[row]); }
    std::u16string GetCellText(int row, int column) const override {
        return page_.GetCellText(rows_[row], column);
    }
    // Takes the row out of this selection; the page underneath is const and keeps it.
    void DeleteRow(int row) override { rows_.erase(rows_.begin() + row); }

private:
    // Held by reference, so the page has to outlive this object.
    const CHoleListPage& page_;
    std::vector<int> rows_;
};

// Where the user puts the new rows of an update.
struct Placement {
    // `none` also stands when the user ends the pick without a click; InsertNewRows then places
    // the rows by their position in the hole list.
    enum Kind { none, inside, outside } kind = none;
    int after = 0; // inside: the row to insert after
    int count = 0; // inside: how many new rows go in
    // outside: the sheet point where the new table starts
    double at[3] = {0, 0, 0};
};

int sheet_of(const OzmDwgtable& table) {
    int sheet = 0;
    // On failure -1 is compared with the current sheet, so the pointer then counts as outside the
    // table.
    return OzmDwgtableSegSheetGet(&table, -1, &sheet) == 0 ? sheet : -1;
}

// Works in up to two picks. The first tells inside from outside and, inside, finds the row to
// insert after; the second, for more than one new row, sets how many go in there. Both loops
// redraw a preview at each pointer event and accept on button 1.
Placement pick_placement(const SChartContext& chart, const SOutputTable& record, const OzmDwgtable& table,
                         int header_rows, int last_data, int fresh) {
    Log(u"  SELECT POSITION IN UPDATE:");
    std::u16string label =
        std::u16string(btk::u16::view(record.szDescription)) + u" (" + btk::u16::number(fresh) + u")";
    CKRZ_Text::MessageDisplayKey(g_szMsgFile, g_szMsgPrefix, u"30seltabpos %0s", label.c_str(), nullptr);
    OzmSelection selection = nullptr;
    // The highlight is an aid: if the selection cannot be made it stays null and the pick goes on
    // without it.
    if (OzmSelectionAlloc(nullptr, &table, &selection) == 0) {
        OzmSelectionHighlight(selection, 19);
    }
    OzmMdl drawing = chart.pDrawing;
    double row = tables::RowHeight(chart.dTextHeight, chart.dDrawingScale, drawing);
    // 0 when the rows cannot be counted; table_row then falls back to the chart's row height
    // instead of dividing by zero.
    int rows = tables::LastRow(table);
    OzmDwgtableInfo info{};
    outline_of(table, &info);
    double width = info.outline[1][0] - info.outline[0][0];
    // Inside the table its own rows count; a new table's outline takes the chart's row height.
    double table_row = rows > 0 ? (info.outline[1][1] - info.outline[0][1]) / rows : row;
    // Declared outside the loop, so the mode switched with button 4 holds for the following
    // pointer events.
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
        // The sheet is compared too, because the same coordinates on another sheet would otherwise
        // count as a hit.
        bool inside = sheet == sheet_of(table) && at[0] >= info.outline[0][0] &&
                      at[0] <= info.outline[1][0] && at[1] >= info.outline[0][1] &&
                      at[1] <= info.outline[1][1];
        if (inside) {
            // The row under the pointer, counted from 1 at the top. With the top at 100, rows 5
            // high and the pointer at 88, 12 / 5 = 2.4 gives floor 2, so row 3.
            int under = static_cast<int>(std::floor((info.outline[1][1] - at[1]) / table_row)) + 1;
            // Keeps the insertion below the heading rows and above an end line. std::clamp needs
            // header_rows not above last_data, which WriteEndLine respects by taking a row off
            // only when one stands below the headings.
            int after = std::clamp(under, header_rows, last_data);
            if (selection) {
                OzmSelectionHighlight(selection, 6);
            }
            // The preview line lies on the lower edge of row `after`: with the top at 100 and rows
            // 5 high, row 3 ends at 85.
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
            // Snapping comes before the outline is drawn and before the click is stored, so
            // preview and placement use the same point. The size includes the heading rows a new
            // table repeats: 4 new rows under 2 headings are laid out as 6.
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
    // One new row needs no second pick, its count being 1 already. If this pick is ended without a
    // click, the count stays at all new rows, as set by the first.
    if (placement.kind == Placement::inside && fresh > 1) {
        // The second pick: the rows between the insertion line and the pointer go in, 1 to all.
        double line = info.outline[1][1] - placement.after * table_row;
        for (;;) {
            int button = 0;
            double at[3] = {0, 0, 0};
            if (OzmMouseTrack(2, &button, at) != 0) {
                break;
            }
            // With the line at 85 and rows 5 high, a pointer at 73 gives 2.4, so 2 rows. The 1e-9
            // keeps a pointer right on a row edge from losing a row to rounding, and a pointer
            // above the line still gives 1.
            int count = std::clamp(static_cast<int>(std::floor((line - at[1]) / row + 1e-9)), 1, fresh);
            // The temporary array lives until the call ends, so its data pointer is valid
            // throughout the drawing.
            CKRZ_Dwgtable::DrawOutline(std::array<double, 3>{info.outline[0][0], line, 0}.data(), row, width,
                                       count, 0, 0, 0, count, 0);
            if (button == 1) {
                placement.count = count;
                break;
            }
        }
    }
    // Both loops leave by break so that they pass here; a return from inside them would leave the
    // table highlighted and the selection unfreed.
    if (selection) {
        OzmSelectionUnhighlight(selection);
        OzmSelectionFree(&selection);
    }
    return placement;
}

// One update of a drawing table, its steps in their order.
class TableUpdate {
public:
    // Takes references throughout and dereferences table.pFormat, so the caller must have checked
    // that pointer first.
    TableUpdate(CTabelle& tabelle, CHoleListPage& page, SOutputTable& table, SChartContext& chart)
        : tabelle_(tabelle), page_(page), table_(table), chart_(chart), format_(*table.pFormat),
          drawing_(chart.pDrawing) {}

    // The drawing table made current on its sheet and measured; 0 or the status that stops the update.
    int OpenTable() {
        if (int status = OzmModelitemInit(drawing_, table_.iTableId, OZM_TYPE_DRAWING_TABLE, &dt_)) {
            Log(u"  ERROR INIT TABLE: ID " + btk::u16::number(table_.iTableId));
            return status;
        }
        // Chart context and table record point at each other's current table from here on; the
        // header and end lines are expanded from both.
        chart_.pTable = &table_;
        table_.Table = dt_;
        int sheet = 0;
        // pick_placement compares the current sheet with the table's. A sheet that cannot be read
        // does not stop the update.
        if (OzmDwgtableSegSheetGet(&dt_, -1, &sheet) == 0) {
            OzmDrawingCurrentSheetSet(drawing_, sheet);
        }
        if (OzmDwgtableRowsCount(&dt_, &rows_) != 0 || OzmDwgtableColumnsCount(&dt_, &columns_) != 0) {
            Log(u"  ERROR TABLE GET COUNT");
            return OZM_TK_GENERAL_ERROR;
        }
        // Row count and outline are taken before anything is written; MoveTablesBelow measures the
        // growth against them.
        rows_before_ = rows_;
        outline_of(dt_, &before_);
        return 0;
    }

    // False when the table has no number column.
    // Each column by the header text of the current language first, then by its fixed name.
    bool FindColumns() {
        const char16_t* nr_title = g_Options.szColumnTitles[0];
        if (CTabelle::FindColumn(&dt_, nr_title, &nr_column_, &header_row_, columns_) != 0 &&
            CTabelle::FindColumn(&dt_, u"NR", &nr_column_, &header_row_, columns_) != 0) {
            Log(u"  ERROR TABLE " + btk::u16::number(table_.iTableId) + u": COLUMN WITH \"" +
                std::u16string(btk::u16::view(nr_title)) + u"\" NOT FOUND!");
            return false;
        }
        // Receives the row of the index heading, so that header_row_ keeps the row of the number
        // heading.
        int index_row = 0;
        if (CTabelle::FindColumn(&dt_, g_Options.szColumnTitles[18], &index_column_, &index_row, columns_) != 0 &&
            CTabelle::FindColumn(&dt_, u"INDEX", &index_column_, &index_row, columns_) != 0) {
            // Columns count from 1, so 0 stands for a table without an index column; the steps
            // below test for that.
            index_column_ = 0;
        }
        return true;
    }

    // Row 1 as one merged cell takes the header line.
    void WriteHeaderLine() {
        if (!g_Options.WRITE_HEADER) {
            return;
        }
        bool any = false;
        // Cells of row 1 swallowed by a merge cannot be read. A single readable one from column 2
        // on shows an ordinary row, which is left alone.
        for (int c = 2; c <= columns_ && !any; ++c) {
            text_of(dt_, c, 1, 1, &any);
        }
        if (!any) {
            // WriteCell returns 0 for a real change and OZM_TK_NO_CHANGE for the same text, so an
            // unaltered line does not cause a redisplay.
            changed_ |=
                CTabelle::WriteCell(&dt_, 1, 1,
                                    tables::FileLine(&chart_, &table_, g_Options.HEADER_FORMAT).c_str()) == 0;
        }
    }

    // Moves down from the number heading until the next row has a readable number cell. With the
    // heading in row 2 and the number cell of row 3 merged away, reading row 4 succeeds and
    // last_header_ ends at 3. If no such row follows, it ends at rows_.
    void SkipHeaderRows() {
        last_header_ = header_row_;
        for (bool readable = false; last_header_ < rows_; ++last_header_) {
            text_of(dt_, nr_column_, last_header_ + 1, 2, &readable);
            if (readable) {
                break;
            }
        }
        last_data_ = rows_;
    }

    // A last row whose second cell cannot be read is the end line, outside the data rows.
    void WriteEndLine() {
        // When no row stands below the headings, the last row is itself a heading and must not
        // take the end line.
        if (!g_Options.WRITE_ENDLINE || rows_ <= last_header_) {
            return;
        }
        bool readable = false;
        text_of(dt_, 2, rows_, 1, &readable);
        if (!readable) {
            changed_ |= CTabelle::WriteCell(
                            &dt_, 1, rows_,
                            tables::FileLine(&chart_, &table_, g_Options.ENDLINE_FORMAT).c_str()) == 0;
            // Keeps the end line out of the data loop and of the pick. This has to follow
            // SkipHeaderRows, which sets last_data_ to the full row count.
            last_data_ = rows_ - 1;
        }
    }

    // Matches each row to a hole by its number. A charted hole has its row rewritten; a hole with
    // iOutput off, or none at all, has the row blanked and, if the option says so, deleted.
    void UpdateDataRows() {
        const std::u16string index_line = index_text(table_.iChangeIndex);
        for (int row = last_header_ + 1; row <= last_data_; ++row) {
            std::u16string number = text_of(dt_, nr_column_, row, 2);
            // Rows without a number of their own, or whose number cell cannot be read, are left as
            // they are.
            if (number.empty()) {
                continue;
            }
            int found = HoleOfRow(number);
            SHoleData* hole = found >= 0 ? tabelle_.m_Holes[found] : nullptr;
            if (hole && hole->iOutput) {
                UpdateChartedRow(found, row);
                continue;
            }
            // Covers holes that still exist but are switched off. For a vanished hole the index is
            // written when its note is found and deleted.
            if (hole && index_column_) {
                changed_ |= CTabelle::WriteCell(&dt_, index_column_, row, index_line.c_str()) == 0;
            }
            ClearDroppedRow(row, number, index_line);
            if (g_Options.DELETE_ROWS_IN_UPDATE && DeleteRow(row, number)) {
                // The rows below have moved up. With data in rows 3 to 5 and row 4 deleted, the
                // old row 5 is now row 4, so the counter steps back to meet it; DeleteRow has
                // lowered last_data_ to 4.
                --row;
            }
        }
    }

    // The page rows of new holes, in page order.
    void FindNewRows() {
        // Must run after UpdateDataRows: deleting a row also removes a page row, which would shift
        // the positions collected here.
        for (int p = 0; p < page_.GetRowCount(); ++p) {
            int index = page_.HoleIndex(p);
            if (index >= 0 && index < tabelle_.m_Holes.GetSize() && tabelle_.m_Holes[index]->iNew) {
                fresh_.push_back(p);
            }
        }
    }

    void PickPlacement() {
        if (!fresh_.empty() && g_Options.SEL_POS_IN_UPDATE) {
            placement_ = pick_placement(chart_, table_, dt_, last_header_, last_data_,
                                        static_cast<int>(fresh_.size()));
        }
    }

    // Without a pick each new row goes in where it stands in the hole list, counted from the last
    // header row; with one, after the picked row, as many as picked.
    void InsertNewRows() {
        if (placement_.kind == Placement::outside) {
            left_ = fresh_;
            return;
        }
        for (std::size_t k = 0; k < fresh_.size(); ++k) {
            int p = fresh_[k];
            // New rows beyond the picked count are kept for a table of their own.
            if (placement_.kind == Placement::inside && static_cast<int>(k) >= placement_.count) {
                left_.push_back(p);
                continue;
            }
            // After a pick at row 3 the new rows go in after 3, 4 and so on, which keeps the page
            // order. Without one, p counts from 0: under a single heading row, page row 0 goes in
            // after row 1 and becomes row 2. The last table row is the upper limit.
            int after = placement_.kind == Placement::inside
                            ? placement_.after + static_cast<int>(k)
                            : std::min(last_header_ + p, tables::LastRow(dt_));
            if (OzmDwgtableRowAdd(&dt_, after, 0, g_Options.TABLE_ROW_HEIGHT) != 0) {
                continue;
            }
            int index = page_.HoleIndex(p);
            SHoleData* hole = tabelle_.m_Holes[index];
            // The hole gets the view and table ids by which HoleOfRow ties it to this table,
            // before its note is made.
            hole->iViewId = table_.iViewId;
            hole->iTableId = table_.iTableId;
            tabelle_.CreateNote(index);
            tables::FillRow(tabelle_, page_, p, dt_, after + 1, format_, columns_, false);
            changed_ = true;
        }
    }

    void Redisplay() {
        // Without a change the table is neither redrawn nor its stored record rewritten; the
        // number below is set in both cases.
        if (changed_) {
            OzmDwgtableErase(&dt_);
            OzmDwgtableDisplay(&dt_);
            CExtdata::WriteTab50Slot(drawing_, table_.iViewId, table_.iTableId, table_);
        }
        CUtilities::SetMaxTabNum(&dt_, table_.iNumber);
    }

    void MoveTablesBelow() {
        // Counted afresh, because InsertNewRows does not keep rows_ up to date.
        OzmDwgtableRowsCount(&dt_, &rows_);
        OzmDwgtableInfo after{};
        if (rows_ != rows_before_ && outline_of(dt_, &after)) {
            // The difference of the two heights: from 20 to 30 the tables below go down by 10.
            // This step comes before RestIntoNewTable, so a table just placed under this one is
            // not moved along.
            double growth =
                (after.outline[1][1] - after.outline[0][1]) - (before_.outline[1][1] - before_.outline[0][1]);
            move_tables_below(drawing_, dt_, before_, growth, chart_.dDrawingScale);
        }
    }

    // The rows that did not go in make a new table of the same format.
    void RestIntoNewTable() {
        if (left_.empty()) {
            return;
        }
        PageRows rest(page_, left_);
        // The copy keeps format and settings but drops the id and the model item, so that it does
        // not refer to the table being updated.
        SOutputTable added = table_;
        added.iTableId = -1;
        added.Table = OzmModelitem{-1, -1, nullptr};
        // An outside pick has already given the start point, copied in below. Rows left over from
        // an inside pick have none, so the start is asked for.
        chart_.bPickStart = placement_.kind == Placement::outside ? 0 : 1;
        chart_.bPickEnd = 1;
        if (placement_.kind == Placement::outside) {
            std::copy(placement_.at, placement_.at + 3, chart_.StartPoint);
        }
        tabelle_.CreateTable(&rest, &added, &chart_, 0);
        // `added` ends with this method, so the chart is pointed back at the lasting record.
        chart_.pTable = &table_;
    }

private:
    int HoleOfRow(const std::u16string& number) const {
        for (INT_PTR i = 0; i < tabelle_.m_Holes.GetSize(); ++i) {
            const SHoleData* h = tabelle_.m_Holes[i];
            // The number alone is not enough, since holes of another view or table may carry it
            // too. New holes are passed over because they have no row here yet.
            if (!h->iNew && btk::u16::view(h->szNoteText) == number && h->iViewId == table_.iViewId &&
                h->iTableId == table_.iTableId) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void UpdateChartedRow(int found, int row) {
        SHoleData* hole = tabelle_.m_Holes[found];
        tabelle_.UpdateNote(found);
        // Bounded by both counts, as the table on the sheet may have more or fewer columns than
        // the format.
        for (int c = 1; c <= columns_ && c <= format_.Columns.GetSize(); ++c) {
            const STabColumn& column = format_.Columns[c - 1];
            char16_t text[256];
            CTabelle::CellText(hole, &column, text, 256);
            std::u16string_view t = btk::u16::view(text);
            // Three cases leave the cell as it is: the text "n/a", the index column while the
            // hole's values are unchanged, and an empty text for a column without a format. An
            // empty text from a column with a format does clear the cell.
            if (t == u"n/a" || (c == index_column_ && !(hole->iState & HOLE_STATE_VALUE_CHANGED)) ||
                (t.empty() && !column.szFormat[0])) {
                continue;
            }
            changed_ |= CTabelle::WriteCell(&dt_, c, row, text) == 0;
        }
        if (g_Options.STAVOLEN) {
            int sub = 0;
            tabelle_.UpdateSpecialColumns(found, &dt_, row, &sub);
            changed_ |= sub != 0;
        }
    }

    // A row without a charted hole keeps only its number and index; its note goes.
    void ClearDroppedRow(int row, const std::u16string& number, const std::u16string& index_line) {
        // Cells already blank are refused by WriteCell, so a row cleared in an earlier update does
        // not count as changed again.
        for (int c = 1; c <= columns_; ++c) {
            if (c != nr_column_ && c != index_column_) {
                changed_ |= CTabelle::WriteCell(&dt_, c, row, u"") == 0;
            }
        }
        if (g_Options.STAVOLEN) {
            // DeleteRowsOfHole lowers rows_, and last_data_ has to fall by the same number: from
            // 10 rows to 8, a last data row of 9 becomes 7.
            int before_rows = rows_;
            CTabelle::DeleteRowsOfHole(&dt_, row, &rows_);
            last_data_ -= before_rows - rows_;
        }
        DeleteNoteOfRow(row, number, index_line);
    }

    void DeleteNoteOfRow(int row, const std::u16string& number, const std::u16string& index_line) {
        CExtdata* link = CExtdata::Instance();
        if (CExtdata::Init(link, drawing_) != 0) {
            return;
        }
        // A copy, so that the loop does not depend on the link's own list while slots are read and
        // deleted.
        const std::vector<std::u16string> names = link->m_SlotNames;
        for (const std::u16string& name : names) {
            SNoteSlot note;
            // The tests run in order: the slot is read for this number before its view and table
            // ids are compared.
            if (name.find(u"not_") == std::u16string::npos || name.ends_with(u"_id") ||
                CExtdata::ReadNoteSlot(name.c_str(), &link->m_Class, &note, number.c_str()) != 0 ||
                note.iViewId != table_.iViewId || note.iTableId != table_.iTableId) {
                continue;
            }
            CExtdata::DeleteNoteSlots(drawing_, note);
            OzmModelitem item;
            // A note that is no longer in the drawing is passed over; its slots have gone already.
            if (OzmModelitemInit(drawing_, note.iNoteId, OZM_TYPE_DETAIL_NOTE, &item) == 0) {
                OzmDtlnoteDelete(&item);
            }
            if (index_column_) {
                // The result is not needed, as the deleted note marks a change anyway.
                CTabelle::WriteCell(&dt_, index_column_, row, index_line.c_str());
            }
            changed_ = true;
            return;
        }
    }

    // True when the row went, with the page row of the same number.
    bool DeleteRow(int row, const std::u16string& number) {
        if (OzmDwgtableRowDelete(&dt_, row, 1) != 0) {
            return false;
        }
        // Page and table lose the same row, so the page positions InsertNewRows counts from still
        // fit the table.
        for (int p = 0; p < page_.GetRowCount(); ++p) {
            if (page_.GetCellText(p, nr_column_) == number) {
                page_.DeleteRow(p);
                break;
            }
        }
        --rows_;
        --last_data_;
        changed_ = true;
        return true;
    }

    CTabelle& tabelle_;
    CHoleListPage& page_;
    SOutputTable& table_;
    SChartContext& chart_;
    const STabColumnList& format_;
    OzmMdl drawing_;
    OzmDwgtable dt_{};
    int rows_ = 0, columns_ = 0, rows_before_ = 0;
    OzmDwgtableInfo before_{};
    int nr_column_ = 0, header_row_ = 0, index_column_ = 0;
    int last_header_ = 0, last_data_ = 0;
    bool changed_ = false;
    // Page row positions, valid as long as the page loses no row after FindNewRows.
    std::vector<int> fresh_, left_;
    Placement placement_;
};

} // namespace

// A nonzero result comes from OpenTable alone. A format that does not fit the page or a number
// column that is not found is logged and returns 0, with nothing written to the table.
int CTabelle::UpdateTables(CHoleListPage* page, SOutputTable* table, SChartContext* chart) {
    m_pChart = chart;
    std::u16string description(btk::u16::view(table->szDescription));
    Log(u"\nUPDATE TABLE: " + description + u" ->");
    // The page has one column more than the format, so 16 format columns need a page of 17. The
    // null test comes first because the comparison reads through the pointer.
    if (!table->pFormat || page->GetColumnCount() != table->pFormat->Columns.GetSize() + 1) {
        Log(u"  GENERAL ERROR - BREAK");
        return 0;
    }
    TableUpdate update(*this, *page, *table, *chart);
    if (int status = update.OpenTable()) {
        return status;
    }
    if (!update.FindColumns()) {
        return 0;
    }
    update.WriteHeaderLine();
    update.SkipHeaderRows();
    update.WriteEndLine();
    update.UpdateDataRows();
    update.FindNewRows();
    update.PickPlacement();
    update.InsertNewRows();
    update.Redisplay();
    update.MoveTablesBelow();
    update.RestIntoNewTable();
    Log(u"<- UPDATE TABLE: " + description + u"\n");
    return 0;
}
