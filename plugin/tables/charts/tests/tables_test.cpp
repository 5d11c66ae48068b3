// Chart tables in kormo's session: a 30-hole page placed as tables of 12, 12 and 6 rows at scripted
// picks, the TAB, NC and DRW exports of that chart, the update after one hole went and two came, the
// check that finds a table deleted by hand, and the intersection table. Dumps and exports are
// compared with golden files (ULMAR_UPDATE_GOLDEN=1 rewrites them).
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dump.h"
#include "host/script.h"
#include "host/session.h"
#include "host/tests/golden.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/holes/geometrie.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/hole_list_page.h"
#include "plugin/tables/output_table.h"
#include "plugin/tables/tabelle.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

constexpr int app_id = 7;
// CHART_GOLDEN is a macro the build sets to the folder of the expected files; expect_golden
// appends a slash and the file's name.
const std::string golden_dir = CHART_GOLDEN;

std::string u8(std::u16string_view text) {
    return btk::u16::to_utf8(text);
}

// The page as the output dialog fills it: row names and the cell texts of each row.
class Page : public CHoleListPage {
public:
    struct Row {
        std::u16string name;
        std::vector<std::u16string> cells;
    };
    // The column count is fixed here, while the rows are public so that a test can fill and alter
    // them directly.
    explicit Page(int columns) : columns_(columns) {}
    int GetRowCount() const override { return static_cast<int>(rows.size()); }
    int GetColumnCount() const override { return columns_; }
    std::u16string GetRowName(int row) const override { return rows[row].name; }
    // A column beyond the row's cells gives an empty text, so a row may have fewer cells than the
    // page has columns, or none. The row index itself is not checked and must be below
    // GetRowCount.
    std::u16string GetCellText(int row, int column) const override {
        return column < static_cast<int>(rows[row].cells.size()) ? rows[row].cells[column] : u"";
    }
    void DeleteRow(int row) override { rows.erase(rows.begin() + row); }
    std::vector<Row> rows;

private:
    int columns_;
};

// Widths and justifications are texts in the format record, not numbers. In a cell format the
// number after the semicolon gives the decimals: <X;2> turns 12 into "12.00".
STabColumn column(const char16_t* name, const char16_t* width, const char16_t* format,
                  const char16_t* justify) {
    STabColumn c;
    btk::u16::copy(c.szName, 32, btk::u16::view(name));
    btk::u16::copy(c.szWidth, 32, btk::u16::view(width));
    btk::u16::copy(c.szFormat, 81, btk::u16::view(format));
    btk::u16::copy(c.szJustification, 32, btk::u16::view(justify));
    return c;
}

// A file that cannot be opened gives an empty list, which then fails the comparison with the
// expected lines. Relative paths work because SetUp makes the test's own folder the current one.
std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) {
        cells.push_back(cell);
    }
    // getline reports no last cell after a closing tab. Without this step a row with an empty last
    // column would come out one cell short and be dropped by tab_rows, which asks for exactly
    // four.
    if (!line.empty() && line.back() == '\t') {
        cells.emplace_back();
    }
    return cells;
}

// The part BLOCK with coordinate system CS0 (17), shown in view 3 of the drawing BLOCK_DRW at
// sheet point (0, 0); holes of diameter 6, 8 and 10 (ten each) numbered 1 to 30.
class Tables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    // The order matters in places: options are saved before they are reset, the folder is made
    // before it becomes the current one, and the models exist before selections and the chart
    // context take pointers to them. Each test gets new models and an empty folder.
    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        g_Options = SOptions();
        // Column titles are plug-in state that an assignment keeps: set them here, NR shown as "Nr.".
        std::copy(&g_Options.szColumnTitles[0][0], &g_Options.szColumnTitles[0][0] + 19 * 81, &titles[0][0]);
        // A title is the placeholder word itself except for NR. The drawing tables therefore show
        // "Nr." as their first heading, while the TAB file's heading line still starts with NR,
        // which tab_rows relies on.
        for (int i = 0; i < 19; ++i) {
            std::u16string_view word = btk::u16::view(g_Options.szColumnPlaceholders[i]);
            btk::u16::copy(g_Options.szColumnTitles[i], 81, word == u"NR" ? u"Nr." : word);
        }
        // With automatic arrangement on and one-pick placement off, a table takes two picks, its
        // start and its end, and the rows that do not fit go on into a further table.
        g_Options.TABLES_AUTO_ARRANGE = 1;
        g_Options.ONE_PICK_PLACEMENT = 0;
        btk::u16::copy(g_Options.ENDLINE_FORMAT, 256, u"END (DIR: <DIR>)");
        btk::u16::copy(g_Options.INDEX_FORMAT, 256, u"-");
        // The first number in the brackets is the count of digits, the second the step, so blocks
        // are numbered 010, 020 and so on.
        btk::u16::copy(g_Options.NC_BLOCKNUMBER, 256, u"<3;10>");
        btk::u16::copy(g_Options.NC_ENDLINE, 2500, u"TVQ 10.0 NC END <BLOCKNUMBER>");
        btk::u16::copy(g_Options.DRW_FILENAME, 260, u"<MDLNAME>_DRW.txt");
        // In mode 3 the three exports write into the current folder without asking for a name,
        // which is where export_all reads them. Mode 0 makes WriteNcFile refuse, as the NC test
        // shows.
        g_Options.CREATE_TAB_FILE = g_Options.CREATE_NC_FILE = g_Options.CREATE_DRW_FILE = 3;
        g_Options.NOTE_TEXT_HEIGHT = -1;
        g_Options.NOTE_LAYER[0] = 0;
        // The path is absolute and built before the folder changes, so TearDown can go back to the
        // old folder first and still remove this one.
        work = std::filesystem::current_path() / ("chart_tables_" + std::to_string(++runs));
        std::filesystem::create_directories(work);
        setenv("TVQ_USER_CONFIG_PATH", work.c_str(), 1); // no table files: generated tables
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(work);

        auto p = std::make_unique<Model>();
        p->name = "CHART_PRT_" + std::to_string(runs);
        kormo::Feature datum;
        datum.id = 16;
        datum.type = 979;
        datum.name = "CS0";
        p->features = {datum};
        kormo::Csys cs;
        cs.id = 17;
        cs.feature = 16;
        cs.name = "CS0";
        p->csys.push_back(cs);
        part = &session().models.add(std::move(p));
        auto d = std::make_unique<Model>();
        d->kind = kormo::ModelKind::drawing;
        d->name = "CHART_DRW_" + std::to_string(runs);
        d->sheets = {{1, 1}};
        // A second part with a system of its own, shown only in view 12. The view-number test
        // needs a pick that belongs to another view than the chart's; its name is kept for the
        // pick script and for drawing_dump.
        auto other = std::make_unique<Model>();
        other->name = "VIEW_PRT_" + std::to_string(runs);
        kormo::Csys own;
        own.id = 5;
        other->csys.push_back(own);
        Model& side = session().models.add(std::move(other));
        side_name = side.name;
        d->views.resize(2);
        d->views[0].id = 3;
        d->views[0].name = "FRONT";
        d->views[0].model = part->name;
        d->views[1].id = 12; // shows only the other part
        d->views[1].name = "SIDE";
        d->views[1].model = side.name;
        d->drawing_models = {part->name, side.name};
        drawing = &session().models.add(std::move(d));
        session().current = drawing;

        OzmAsmcomppath path;
        ASSERT_EQ(OzmAsmcomppathInit(handle_of(part), nullptr, 0, &path), 0);
        OzmModelitem item;
        ASSERT_EQ(OzmModelitemInit(handle_of(part), 17, OZM_TYPE_CSYS, &item), 0);
        ASSERT_EQ(OzmSelectionAlloc(&path, &item, &csys), 0);
        // The view is part of the chart's selection; without it the system alone would not say
        // which of the drawing's views holds the chart.
        ASSERT_EQ(OzmSelectionViewSet(reinterpret_cast<OzmView>(&drawing->views[0]), &csys), 0);

        format.Columns.Add(column(u"NR", u"4", u"<NR>", u"0"));
        format.Columns.Add(column(u"D", u"6", u"<D;1>", u"2"));
        format.Columns.Add(column(u"X", u"8", u"<X;2>", u"2"));
        format.Columns.Add(column(u"Y", u"8", u"<Y;2>", u"2"));
        // The count is kept beside the array and has to be set by hand to match the columns added
        // above.
        format.iColumnCount = 4;
        btk::u16::copy(format.szTitle, 256, u"Chart");
        formats.Add(format);

        // Hole i + 1 gets x = 10 + 2i and y = 5 + 3(i mod 5): hole 1 is at (10, 5), hole 2 at (12,
        // 8), hole 3 at (14, 11). Several expected cells, such as "12.00" and "14.00", come from
        // this rule.
        for (int i = 0; i < 30; ++i) {
            holes.push_back(hole(i + 1, i < 10 ? 6 : i < 20 ? 8 : 10, 10 + 2 * i, 5 + 3 * (i % 5)));
        }
        // This points into the formats array, so no further format may be added once the pointer
        // is taken, or it could be left pointing at moved storage.
        record.pFormat = &formats[0];
        btk::u16::copy(record.szDescription, 256, u"T_Cy");
        record.iTabChar = u'A';
        chart.pDrawing = handle_of(drawing);
        chart.pView = reinterpret_cast<OzmView>(&drawing->views[0]);
        chart.Csys = csys;
        chart.iViewId = 3;
        // The chart carries the fixed name BLOCK instead of the model's numbered one. Export file
        // names such as BLOCK_CS0_TAB.txt and the header "BLOCK CS0 3" use it and so stay the same
        // in each run.
        btk::u16::copy(chart.szModelName, 81, u"BLOCK");
        btk::u16::copy(chart.szCsysName, 81, u"CS0");
        btk::u16::copy(chart.szViewName, 81, u"FRONT");
        chart.iDirections[4] = 1; // +Z
        chart.pModel = handle_of(part);
        tab.m_pChart = &chart;
        tab.m_Model = handle_of(part);
        attach_holes();
    }
    // The holes belong to the fixture and are deleted here; the tables and arrays only borrow
    // them. The current folder is left before it is removed, and the error code keeps a failed
    // removal from throwing.
    void TearDown() override {
        for (SHoleData* h : holes) {
            delete h;
        }
        OzmSelectionFree(&csys);
        std::filesystem::current_path(old_dir);
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
        unsetenv("TVQ_USER_CONFIG_PATH");
        session().current = nullptr;
        g_Options = saved;
        // The titles need their own copy back, since assigning the saved options leaves the titles
        // as they are.
        std::copy(&titles[0][0], &titles[0][0] + 19 * 81, &g_Options.szColumnTitles[0][0]);
        tvq::detach_from_host();
    }

    // Returns a new hole that the caller must put into holes, where TearDown frees it. Its
    // reference number is 100 + number, with the key SRF_ and that number. It starts as new and
    // marked for output, and its third NC text stays empty, so that text ends no block by default.
    static SHoleData* hole(int number, double d, double x, double y) {
        auto* h = new SHoleData;
        btk::u16::copy(h->szNoteText, 256, btk::u16::number(number));
        btk::u16::copy(h->szTypeName, 256, u"T_Cy");
        btk::u16::copy(h->szDirection, 32, u"+Z");
        h->CsysPosition[0] = x;
        h->CsysPosition[1] = y;
        h->CsysDirection[2] = 1;
        SElement e;
        btk::u16::copy(e.szKind, 32, u"CYLINDER");
        btk::u16::copy(e.szNames[0], 256, u"D");
        e.dValue = d;
        h->Elements.Add(e);
        h->iMainElement = 0;
        h->iOutput = 1;
        h->iNew = 1;
        h->iRefId = 100 + number;
        btk::u16::copy(h->szRefText, 81, u"SRF_" + btk::u16::number(100 + number));
        h->NcTexts[0] = CString(u"T<BLOCKNUMBER> <D;1>");
        h->NcTexts[1] = CString(u"G81 X<X;2> Y<Y;2>");
        return h;
    }

    // The table works on plain pointers, so this must run again after each change to holes.
    // Otherwise the table would miss added holes or keep a pointer to a deleted one.
    void attach_holes() {
        tab.m_Holes.RemoveAll();
        for (SHoleData* h : holes) {
            tab.m_Holes.Add(h);
        }
    }

    // One row per hole in the given order; "x" rows for numbers given as negative.
    Page page_of(const std::vector<int>& order) {
        // Five page columns for four format columns: cell 0 stays empty, so NR is cell 1, D cell
        // 2, X cell 3 and Y cell 4.
        Page page(5);
        for (int index : order) {
            Page::Row row;
            // The two kinds of row count differently. A negative entry holds the printed number of
            // a removed hole, so -5 becomes "x5"; the others are positions in holes starting at 0,
            // so 4 is the fifth entry. Because of this the first hole cannot be given as removed
            // by its position.
            if (index < 0) {
                row.name = u"x" + btk::u16::number(-index);
                row.cells = {u"", btk::u16::number(-index), u"", u"", u""};
            } else {
                // The row's name is the hole's position in the table's hole array, not the number
                // printed in its NR cell.
                row.name = btk::u16::number(index);
                row.cells.push_back(u"");
                for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
                    char16_t text[256];
                    CTabelle::CellText(holes[index], &format.Columns[c], text, 256);
                    row.cells.push_back(text);
                }
            }
            page.rows.push_back(row);
        }
        return page;
    }

    static std::vector<int> all_holes() {
        std::vector<int> order;
        for (int i = 0; i < 30; ++i) {
            order.push_back(i);
        }
        return order;
    }

    // Replaces the session's script as a whole. The plug-in's requests for picks take its steps in
    // order, and at_end then tells whether all were used.
    void picks(const std::string& steps) { session().script = kormo::Script::parse(steps, "picks.script"); }

    // Model names carry the run counter and would make the golden files depend on the order of the
    // tests. The drawing and the part therefore become DRW and PRT, and in the rest of a line the
    // parts' names become PRT and SIDE.
    std::vector<std::string> drawing_dump() const {
        std::vector<std::string> out;
        for (const std::string& line : kormo::dump_lines(session())) {
            for (const Model* m : {drawing, part}) {
                // The blank after the name matters: without it CHART_DRW_1 would also match the
                // lines of CHART_DRW_10.
                std::string prefix = "model " + m->name + " ";
                // The version stamp counts every change and says nothing of the chart.
                if (line.rfind(prefix, 0) == 0 && line.find(" version=") == std::string::npos) {
                    std::string rest = line.substr(prefix.size());
                    for (auto [name, shown] : {std::pair{part->name, "PRT"}, std::pair{side_name, "SIDE"}}) {
                        // One line can hold a name several times, so the search starts again after
                        // each replacement. It ends because neither short form contains the name
                        // it replaces.
                        for (std::size_t at = rest.find(name); at != std::string::npos;
                             at = rest.find(name)) {
                            rest.replace(at, name.size(), shown);
                        }
                    }
                    out.push_back("model " + std::string(m == drawing ? "DRW" : "PRT") + " " + rest);
                }
            }
        }
        return out;
    }

    void expect_golden(const std::string& name, const std::vector<std::string>& lines) {
        // compare_golden returns an empty text when the lines agree; otherwise its text is shown
        // in the failure.
        EXPECT_EQ(kormo::testing::compare_golden(golden_dir + "/" + name, lines), "") << name;
    }

    // The data rows of the drawing's tables (between the column names and the end line), as shown.
    std::vector<std::vector<std::string>> table_rows(std::size_t tables = 3) const {
        std::vector<std::vector<std::string>> rows;
        for (std::size_t i = 0; i < tables && i < drawing->tables.size(); ++i) {
            const kormo::Table& t = drawing->tables[i];
            OzmDwgtable table{OZM_TYPE_DRAWING_TABLE, t.id, handle_of(drawing)};
            // Rows count from 1: row 1 is the header and row 2 the column names, and the last row
            // is the end line, which the strict comparison leaves out. A table of 15 rows gives
            // rows 3 to 14, twelve holes. This holds only while both header and end line are
            // switched on.
            for (int r = 3; r < static_cast<int>(t.heights.size()); ++r) {
                std::vector<std::string> cells;
                for (int c = 1; c <= 4; ++c) {
                    char16_t text[256] = {};
                    // The column comes before the row in this call. The result is not checked; the
                    // cleared buffer makes an unreadable cell appear empty.
                    CTabelle::ReadCell(&table, c, r, text, 1);
                    cells.push_back(u8(text));
                }
                rows.push_back(cells);
            }
        }
        return rows;
    }

    // The TAB file's rows of cells, without its header, heading and end lines.
    static std::vector<std::vector<std::string>> tab_rows(const std::vector<std::string>& lines) {
        std::vector<std::vector<std::string>> rows;
        for (const std::string& line : lines) {
            std::vector<std::string> cells = split_tabs(line);
            // Only lines of exactly four cells count, which drops the header and end lines; the
            // heading line has four as well and is told apart by its first cell, NR.
            if (cells.size() == 4 && cells[0] != "NR") {
                rows.push_back(cells);
            }
        }
        return rows;
    }

    // The height of 110 holds 15 rows of 7, and header, names and end line take three of them.
    // That leaves 12 holes in a table, so 30 holes become 12, 12 and 6.
    void create_all(Page& page) {
        // Each table's start and end are picked; 15 rows of 7 fit between 400 and 290.
        picks("mouse 1 200 400\nmouse 1 200 290\nmouse 1 260 400\nmouse 1 260 290\n"
              "mouse 1 320 400\nmouse 1 320 290\n");
        // chart.Tables keeps the addresses of the record and of the caller's page. The page must
        // therefore stay alive while exports are made, which is why it is passed in and not built
        // here.
        chart.Tables = {{&record, &page}};
        ASSERT_EQ(tab.CreateTable(&page, &record, &chart, 0), 0);
        // All six picks must be used up, two for each table; a step left over would mean fewer
        // tables than planned.
        EXPECT_TRUE(session().script.at_end());
    }

    // The TAB and NC files are made from the tables listed in the chart, the DRW file from the
    // drawing itself, which is why it is named after the drawing. The stage is the prefix of the
    // golden files, so the state before and after an update is compared separately.
    void export_all(const std::string& stage) {
        ASSERT_EQ(tab.WriteTabFile(&chart), 0);
        ASSERT_EQ(tab.WriteNcFile(&chart), 0);
        ASSERT_EQ(CTabelle::WriteDrwFile(handle_of(drawing), &formats), 0);
        expect_golden(stage + "_TAB.txt", file_lines("BLOCK_CS0_TAB.txt"));
        expect_golden(stage + "_NC.txt", file_lines("BLOCK_CS0_NC.txt"));
        expect_golden(stage + "_DRW.txt", file_lines(drawing->name + "_DRW.txt"));
        EXPECT_FALSE(std::filesystem::exists("BLOCK_CS0_NC.txt_")); // the numbering copy is gone
    }

    SOptions saved;
    char16_t titles[19][81] = {};
    std::filesystem::path work, old_dir;
    Model* part = nullptr;
    Model* drawing = nullptr;
    std::string side_name;
    OzmSelection csys = nullptr;
    STabColumnList format;
    CArray<STabColumnList> formats;
    std::vector<SHoleData*> holes;
    SOutputTable record;
    SChartContext chart;
    CTabelle tab;
    static int runs;
};

int Tables::runs = 0;

TEST_F(Tables, ThirtyHolesMakeThreeTablesExportedThenUpdated) {
    Page page = page_of(all_holes());
    create_all(page);
    ASSERT_EQ(drawing->tables.size(), 3u);
    const int data_rows[3] = {12, 12, 6};
    for (int t = 0; t < 3; ++t) {
        // header, column names, the data rows and the end line
        EXPECT_EQ(drawing->tables[t].heights.size(), static_cast<std::size_t>(data_rows[t] + 3)) << t;
    }
    expect_golden("created.dump", drawing_dump());
    export_all("created");
    // The TAB file's cells are the drawing tables' cells.
    EXPECT_EQ(tab_rows(file_lines("BLOCK_CS0_TAB.txt")), table_rows());

    // Hole 5 goes; holes 31 and 32 come, one after hole 3 and one at the end of the first table.
    for (SHoleData* h : holes) {
        // After the first output the holes count as known. Holes 31 and 32, made below, keep the
        // mark for new that hole() sets, and this difference tells the update which rows to add.
        h->iNew = 0;
    }
    // The hole is deleted and taken out of the list together, so TearDown does not free it again.
    // The table still holds the old pointer until attach_holes runs below, so nothing may use the
    // table in between.
    delete holes[4];
    holes.erase(holes.begin() + 4);
    holes.push_back(hole(31, 6, 100, 50));
    holes.push_back(hole(32, 6, 110, 50));
    holes[1]->CsysPosition[0] = 14.5; // hole 2 moved
    // The state bit is set by hand next to the new position, as the comparison that would find the
    // change is not run in this test.
    holes[1]->iState |= HOLE_STATE_VALUE_CHANGED;
    attach_holes();
    // With hole 5 taken out, position 3 is hole 4, positions 4 to 10 are holes 6 to 12, and 29 and
    // 30 are the added holes 31 and 32. The -5 keeps a row for the hole that went, placed where it
    // stood.
    Page first = page_of({0, 1, 2, 29, 3, -5, 4, 5, 6, 7, 8, 9, 10, 30});
    SOutputTable existing = record;
    // The update finds the table by its id, so this copy of the record must name the table already
    // in the drawing.
    existing.iTableId = drawing->tables[0].id;
    existing.iViewId = 3;
    existing.iChangeIndex = 1;
    chart.Tables = {{&existing, &first}};
    ASSERT_EQ(tab.UpdateTables(&first, &existing, &chart), 0);
    // Twelve old rows, two new ones and the three of header, names and end line make 17. The row
    // of hole 5 is thus still in the table.
    EXPECT_EQ(drawing->tables[0].heights.size(), 17u);
    expect_golden("updated.dump", drawing_dump());
    export_all("updated");
    // The chart now lists only the first table, so the TAB file is compared with that table alone
    // and not with the default three.
    EXPECT_EQ(tab_rows(file_lines("BLOCK_CS0_TAB.txt")), table_rows(1));
}

TEST_F(Tables, NewRowsOfAnUpdateGoWhereTheUserPicks) {
    Page page = page_of(all_holes());
    create_all(page);
    for (SHoleData* h : holes) {
        h->iNew = 0;
    }
    // With this option the place of new rows is picked by the user instead of following the page's
    // order.
    g_Options.SEL_POS_IN_UPDATE = 1;
    struct Case {
        const char* what;
        int table; // the table updated, its first hole and the new holes' numbers
        int first, number;
        const char* script;
        int rows;            // of the updated table afterwards
        int inserted_row;    // where the first new hole went, 0 for none
        double new_origin_x; // of the table made for the rest
        int new_rows;
    };
    // In the first case the table grows from 15 to 16 rows, with hole 31 in row 7, just below hole
    // 4. Hole 32 goes into a new table of one row plus header, names and end line. In the second
    // case the table keeps its 15 rows, and both new holes go into a table of 2 + 3.
    const Case cases[] = {
        // Row 6 (hole 4) is under the pointer; the second pick lets one of the two in; the other
        // goes into a new table at two more picks.
        {"inside", 0, 0, 31, "mouse 1 210 394.5\nmouse 1 210 393.5\nmouse 1 400 400\nmouse 1 400 290\n", 16,
         7, 400, 1 + 3},
        // Outside every table: a new table for both at that point, only its end picked.
        {"outside", 1, 12, 41, "mouse 4 500 400\nmouse 1 500 400\nmouse 1 500 290\n", 15, 0, 500, 2 + 3},
    };
    // Both cases run on the same drawing. The second can still find its table at position 1,
    // because the table made by the first is added at the end.
    for (const Case& c : cases) {
        holes.push_back(hole(c.number, 6, 100, 50));
        holes.push_back(hole(c.number + 1, 6, 110, 50));
        attach_holes();
        std::vector<int> rows;
        // The page repeats the table's twelve holes and puts the two new ones last, the two
        // entries just added to holes.
        for (int i = c.first; i < c.first + 12; ++i) {
            rows.push_back(i);
        }
        rows.push_back(static_cast<int>(holes.size()) - 2);
        rows.push_back(static_cast<int>(holes.size()) - 1);
        Page changed = page_of(rows);
        SOutputTable existing = record;
        existing.iTableId = drawing->tables[c.table].id;
        existing.iViewId = 3;
        picks(c.script);
        // Counted before the update, so the check below asks for exactly one more table, whatever
        // the earlier case has added.
        const std::size_t tables_before = drawing->tables.size();
        ASSERT_EQ(tab.UpdateTables(&changed, &existing, &chart), 0) << c.what;
        EXPECT_TRUE(session().script.at_end()) << c.what;
        const kormo::Table& updated = drawing->tables[c.table];
        EXPECT_EQ(updated.heights.size(), static_cast<std::size_t>(c.rows)) << c.what;
        if (c.inserted_row) {
            OzmDwgtable t{OZM_TYPE_DRAWING_TABLE, updated.id, handle_of(drawing)};
            char16_t text[256] = {};
            ASSERT_EQ(CTabelle::ReadCell(&t, 1, c.inserted_row, text, 1), 0);
            EXPECT_EQ(u8(text), std::to_string(c.number)) << c.what;
        }
        ASSERT_EQ(drawing->tables.size(), tables_before + 1) << c.what;
        const kormo::Table& made = drawing->tables.back();
        EXPECT_DOUBLE_EQ(made.origin[0], c.new_origin_x) << c.what;
        EXPECT_EQ(made.heights.size(), static_cast<std::size_t>(c.new_rows)) << c.what;
    }
}

TEST_F(Tables, HeadersEndLinesTableFilesAndEmptyCells) {
    struct Case {
        const char* what;
        int header, endline;
        const char* table_file; // JSON of holechart_tables/Chart.tbl, none when null
        int rows, columns;
        std::vector<std::string> cells; // "row,column=text"
    };
    // The row counts follow from the options: names and three holes make 4, a header and an end
    // line add one each to make 6, and a header alone makes 5. With a table file the column count
    // comes from the file, so the format's fourth column, Y, is left out.
    const Case cases[] = {
        {"no header and no end line: names in row 1",
         0,
         0,
         nullptr,
         4,
         4,
         {"1,1=Nr.", "2,1=1", "2,2=D6.0", "2,3=", "4,1=3"}},
        {"header and end line",
         1,
         1,
         nullptr,
         6,
         4,
         {"1,1=BLOCK CS0 3", "2,1=Nr.", "3,1=1", "3,3=", "6,1=END (DIR: +Z)"}},
        {"a table file of three columns fills three",
         1,
         0,
         R"({"columns": [4, 6, 8], "rows": [1], "cells": [{"row": 1, "column": 1, "text": "Nr."},
            {"row": 1, "column": 2, "text": "D"}, {"row": 1, "column": 3, "text": "X"}]})",
         5,
         3,
         {"1,1=BLOCK CS0 3", "2,1=Nr.", "3,1=1", "3,2=D6.0", "3,3=", "5,3=14.00"}},
    };
    for (const Case& c : cases) {
        g_Options.WRITE_HEADER = c.header;
        g_Options.WRITE_ENDLINE = c.endline;
        std::filesystem::create_directories("holechart_tables");
        // The file of an earlier case must not stay behind, since a case without one expects the
        // table to be generated.
        std::filesystem::remove("holechart_tables/Chart.tbl");
        if (c.table_file) {
            std::ofstream(work / "holechart_tables" / "Chart.tbl") << c.table_file;
        }
        Page page = page_of({0, 1, 2});
        // Any text that is no value leaves the cell empty, while an empty page cell is filled from
        // the hole. The two rows keep these cases side by side.
        page.rows[0].cells[3] = u"n/a"; // the first hole's X: left empty
        page.rows[1].cells[3] = u"";    // the second hole's X: built from the hole
        picks("mouse 1 200 400\nmouse 1 200 290\n");
        ASSERT_EQ(tab.CreateTable(&page, &record, &chart, 0), 0) << c.what;
        const kormo::Table& t = drawing->tables.back();
        EXPECT_EQ(t.heights.size(), static_cast<std::size_t>(c.rows)) << c.what;
        EXPECT_EQ(t.widths.size(), static_cast<std::size_t>(c.columns)) << c.what;
        OzmDwgtable table{OZM_TYPE_DRAWING_TABLE, t.id, handle_of(drawing)};
        for (const std::string& cell : c.cells) {
            // stoi stops at the first character that is no digit, so "4,1=3" gives row 4, and the
            // part after the comma, "1=3", gives column 1.
            int row = std::stoi(cell), column = std::stoi(cell.substr(cell.find(',') + 1));
            char16_t text[256] = {};
            CTabelle::ReadCell(&table, column, row, text, 1);
            EXPECT_EQ(std::to_string(row) + "," + std::to_string(column) + "=" + u8(text), cell) << c.what;
        }
        char16_t x[256] = {};
        // This is the second hole's row, counted from the table's end: 4 - 0 - 1 = 3 without
        // header and end line, 6 - 1 - 1 = 4 with both, and 5 - 0 - 1 = 4 with a header only.
        CTabelle::ReadCell(&table, 3, c.rows - c.endline - 1, x, 1);
        EXPECT_EQ(u8(x), "12.00") << c.what << ": the empty page cell is built from the hole";
    }
}

// Each table made logs its end line; a table file that cannot be read makes no table.
TEST_F(Tables, EachTableLogsItsEndAndAnUnreadableTableFileMakesNone) {
    // The log is written only with this option on. It goes to holechart.log in the test's own
    // folder, so it holds nothing from other tests.
    g_Options.TVQ_DEBUG_INFO = 1;
    Page page = page_of(all_holes());
    create_all(page);
    ASSERT_EQ(drawing->tables.size(), 3u);
    std::vector<std::string> log = file_lines("holechart.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), "<- CREATE TABLE: T_Cy"), 3);

    std::filesystem::create_directories(work / "holechart_tables");
    // A file that exists but does not parse is an error: no table is generated in its place, the
    // call returns -1 and the drawing keeps its three tables.
    std::ofstream(work / "holechart_tables" / "Chart.tbl") << "{ not a table";
    Page two = page_of({0, 1});
    picks("mouse 1 200 400\nmouse 1 200 290\n");
    EXPECT_EQ(tab.CreateTable(&two, &record, &chart, 0), -1);
    EXPECT_EQ(drawing->tables.size(), 3u);
    std::filesystem::remove(work / "holechart_tables" / "Chart.tbl");
}

TEST_F(Tables, DrwWritesOnlyChartTablesAndWarnsOfLongTexts) {
    g_Options.TVQ_DEBUG_INFO = 1;
    Page page = page_of({0, 1});
    picks("mouse 1 200 400\nmouse 1 200 290\n");
    ASSERT_EQ(tab.CreateTable(&page, &record, &chart, 0), 0);
    OzmDwgtable chart_table{OZM_TYPE_DRAWING_TABLE, drawing->tables.back().id, handle_of(drawing)};
    // Column 3, row 3 is the first hole's X. Writing into the finished table shows that the export
    // reads the drawing's cells and does not build them again from the hole.
    ASSERT_EQ(CTabelle::WriteCell(&chart_table, 3, 3, u"ABCDEFGHIJKL"), 0); // 12 characters in a width of 8
    OzmDwgtabledata data = nullptr; // a table of the drawing that is no chart: it has no slots
    ASSERT_EQ(OzmDwgtabledataAlloc(&data), 0);
    const double widths[] = {5};
    const int justify[] = {0};
    const double heights[] = {1};
    const double origin[] = {10, 10};
    OzmDwgtabledataColumnsSet(data, 1, widths, justify);
    OzmDwgtabledataRowsSet(data, 1, heights);
    OzmDwgtabledataOriginSet(data, origin);
    OzmDwgtable other{};
    ASSERT_EQ(OzmDrawingTableCreate(handle_of(drawing), data, 0, &other), 0);
    OzmDwgtabledataFree(data);
    // The cell looks like the first heading of a chart table, so the export must go by the slots
    // and not by the text.
    ASSERT_EQ(CTabelle::WriteCell(&other, 1, 1, u"Nr."), 0);

    ASSERT_EQ(CTabelle::WriteDrwFile(handle_of(drawing), &formats), 0);
    // A cell is one character wider than its column and has a blank on each side: width 4 gives 7
    // dashes and width 8 gives 11. Texts are set to the right. The 12-character text is written in
    // full and pushes the rest of its line outwards, with a warning in the log. An empty line
    // closes the table.
    const std::vector<std::string> expected = {
        "+-------+---------+-----------+-----------+",
        "| BLOCK CS0 3                             |",
        "+-------+---------+-----------+-----------+",
        "|   Nr. |       D |         X |         Y |",
        "+-------+---------+-----------+-----------+",
        "|     1 |    D6.0 | ABCDEFGHIJKL |      5.00 |",
        "|     2 |    D6.0 |     12.00 |      8.00 |",
        "+-------+---------+-----------+-----------+",
        "| END (DIR: +Z)                           |",
        "+-------+---------+-----------+-----------+",
        "",
    };
    EXPECT_EQ(file_lines(drawing->name + "_DRW.txt"), expected);
    std::vector<std::string> log = file_lines("holechart.log");
    EXPECT_NE(std::find(log.begin(), log.end(), "  WARNING: ABCDEFGHIJKL has more than 9 characters"),
              log.end());
    // The drawing holds two tables, but only the one with slots is counted.
    EXPECT_NE(std::find(log.begin(), log.end(), "  Number of tables = 1"), log.end());
    CArray<STabColumnList> none;
    // Without any format the call fails, even though the drawing still has its chart table.
    EXPECT_EQ(CTabelle::WriteDrwFile(handle_of(drawing), &none), -1);
}

// A drawing's export has no coordinate system or view: their placeholders go with one separator.
TEST_F(Tables, DrwNameDropsPlaceholdersLeftUnreplaced) {
    struct Case {
        const char16_t* option;
        std::string file; // after the drawing's name
    };
    // The separator before a dropped placeholder goes with it, be it an underscore, a hyphen or a
    // blank: "<MDLNAME>_<CSYS>_DRW.txt" loses "_<CSYS>". Where none stands before it, only the
    // placeholder goes. The words are matched by case, and one without its closing bracket is
    // ordinary text.
    const Case cases[] = {
        {u"<MDLNAME>_<CSYS>_DRW.txt", "_DRW.txt"},
        {u"<MDLNAME>_<CSYS>_<VIEW>_DRW.txt", "_DRW.txt"},
        {u"<MDLNAME>-<CSYS>.txt", ".txt"},
        {u"<MDLNAME> <VIEW>.drw", ".drw"},
        {u"<MDLNAME><CSYS>.lst", ".lst"},
        {u"<MDLNAME>_<csys>.txt", "_<csys>.txt"}, // not a placeholder: kept as written
        {u"<MDLNAME>_<CSYS.txt", "_<CSYS.txt"},
    };
    for (const Case& c : cases) {
        btk::u16::copy(g_Options.DRW_FILENAME, 260, c.option);
        // The drawing has no table in this test, yet the export succeeds and makes its file.
        ASSERT_EQ(CTabelle::WriteDrwFile(handle_of(drawing), &formats), 0);
        EXPECT_TRUE(std::filesystem::exists(drawing->name + c.file)) << btk::u16::narrow(c.option);
    }
    // At the start of the name there is no separator in front, so the one behind the placeholder
    // is dropped instead.
    btk::u16::copy(g_Options.DRW_FILENAME, 260, u"<CSYS>_<MDLNAME>.txt");
    ASSERT_EQ(CTabelle::WriteDrwFile(handle_of(drawing), &formats), 0);
    EXPECT_TRUE(std::filesystem::exists(drawing->name + ".txt"));
}

TEST_F(Tables, NcBlocksAndLineNumbers) {
    struct Case {
        const char* what;
        std::vector<std::vector<const char16_t*>> texts; // A, B, C per hole, in page order
        const char16_t* block_format;
        const char16_t* line_format;
        int add_line_number;
        std::vector<std::string> lines;
    };
    // A format such as <2;5> means two digits in steps of five: 05, 10, 15. The first text is
    // written once at the start of a block, so in the first case hole 3 adds only its G81 line to
    // block 1. The end line takes the next number, 2 there and B15 in the second case. With
    // numbers put in place of <LINENUMBER>, lines without the word still count: the start line
    // uses up 0005, so the T line gets 0010.
    const Case cases[] = {
        {"a hole without texts neither writes nor breaks its block",
         {{u"T<BLOCKNUMBER>", u"G81 X<X;0>", u""}, {u"", u"", u""}, {u"T<BLOCKNUMBER>", u"G81 X<X;0>", u""}},
         u"<1;1>",
         u"N<3;10>",
         0,
         {"N010 TVQ 10.0 NC START", "N020 T1", "N030 G81 X10", "N040 G81 X14", "N050 BLOCKEND",
          "N060 TVQ 10.0 NC END 2"}},
        {"the third text ends its block",
         {{u"A<BLOCKNUMBER>", u"", u"END<BLOCKNUMBER>"}, {u"B<BLOCKNUMBER>", u"", u""}},
         u"B<2;5>",
         u"N",
         0,
         {"TVQ 10.0 NC START", "AB05", "ENDB05", "BB10", "BLOCKEND", "TVQ 10.0 NC END B15"}},
        {"numbers in place of <LINENUMBER>",
         {{u"<LINENUMBER> T<BLOCKNUMBER>", u"", u""}},
         u"<2;1>",
         u"<4;5>",
         1,
         {"TVQ 10.0 NC START", "0010 T01", "BLOCKEND", "TVQ 10.0 NC END 02"}},
        {"a literal block format",
         {{u"T<BLOCKNUMBER>", u"", u""}, {u"U<BLOCKNUMBER>", u"", u""}},
         u"BLK",
         u"",
         0,
         {"TVQ 10.0 NC START", "TBLK", "BLOCKEND", "UBLK", "BLOCKEND", "TVQ 10.0 NC END BLK"}},
    };
    for (const Case& c : cases) {
        btk::u16::copy(g_Options.NC_BLOCKNUMBER, 256, btk::u16::view(c.block_format));
        btk::u16::copy(g_Options.NC_LINENUMBER, 256, btk::u16::view(c.line_format));
        g_Options.NC_ADD_LINENUMBER = c.add_line_number;
        std::vector<int> order;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                holes[i]->NcTexts[k] = CString(c.texts[i][k]);
            }
            // Each hole gets its own type name, yet holes 1 and 3 of the first case share a block.
            // The blocks thus follow the texts and not the type.
            btk::u16::copy(holes[i]->szTypeName, 256, u"T" + btk::u16::number(static_cast<int>(i)));
            order.push_back(static_cast<int>(i));
        }
        Page page = page_of(order);
        page.rows.insert(page.rows.begin() + 1, Page::Row{u"x99", {}}); // no hole: skipped
        // The page lives only for one round of the loop, so the chart must be given the new one
        // before each export.
        chart.Tables = {{&record, &page}};
        ASSERT_EQ(tab.WriteNcFile(&chart), 0) << c.what;
        EXPECT_EQ(file_lines("BLOCK_CS0_NC.txt"), c.lines) << c.what;
        EXPECT_FALSE(std::filesystem::exists("BLOCK_CS0_NC.txt_")) << c.what;
    }
    g_Options.CREATE_NC_FILE = 0;
    EXPECT_EQ(tab.WriteNcFile(&chart), -1); // mode 0 is refused by the name choice
}

TEST_F(Tables, CheckFindsATableDeletedByHand) {
    Page page = page_of(all_holes());
    create_all(page);
    ASSERT_EQ(drawing->tables.size(), 3u);
    const int gone = drawing->tables[1].id;
    // Counts both forms of slot name: those that end with view and table, such as tab_3_ and the
    // id, and those where the note's id follows. The underscore after the table id keeps table 1
    // from matching table 12.
    auto slots = [&](int table) {
        int count = 0;
        for (const kormo::ExtSlot& s : drawing->extdata) {
            std::string tail = "_3_" + std::to_string(table);
            if (s.class_name == "krz_hc" &&
                (s.slot.find(tail + "_") != std::string::npos || s.slot.ends_with(tail))) {
                ++count;
            }
        }
        return count;
    };
    const std::size_t notes_before = drawing->notes.size();
    EXPECT_EQ(slots(gone), 2 + 12 * 3); // tab_, tab50_ and three slots per note
    // Taking the table out of the host's model leaves its slots and notes behind, as a deletion by
    // hand does.
    drawing->tables.erase(drawing->tables.begin() + 1);
    CTabelle::CheckTables(handle_of(drawing));
    EXPECT_EQ(slots(gone), 0);
    // The twelve notes of the lost table go with its slots, one for each of its holes.
    EXPECT_EQ(drawing->notes.size(), notes_before - 12);
    EXPECT_EQ(drawing->tables.size(), 2u); // the others keep their notes and stay
    EXPECT_GT(slots(drawing->tables[0].id), 2);
}

TEST_F(Tables, ViewNumbersArePickedAndReadBack) {
    const std::string side = side_name;
    const std::string front = part->name;
    struct Case {
        std::string script;
        int view3, view12, view1;
    };
    // Views are numbered in the order of the picks: the system of the side part gives view 12 the
    // number 1, and the chart's system gives view 3 the number 2. A view without a number answers
    // with its own id, as view 1 does here. The cases share one drawing, and the last shows that
    // ending at once also clears the earlier numbers.
    const Case cases[] = {
        {"pick csys 5 " + side + "\npick csys 17 " + front + "\nescape\n", 2, 1, 1},
        {"pick csys 17 " + front + "\nescape\n", 1, 12, 1}, // numbering again starts afresh
        {"escape\n", 3, 12, 1},
    };
    for (const Case& c : cases) {
        picks(c.script);
        CTabelle::DefineViewNumber();
        EXPECT_TRUE(session().script.at_end()) << c.script;
        EXPECT_EQ(CTabelle::GetViewNumber(3), c.view3) << c.script;
        EXPECT_EQ(CTabelle::GetViewNumber(12), c.view12) << c.script;
        EXPECT_EQ(CTabelle::GetViewNumber(1), c.view1) << c.script;
    }
    // A slot whose number does not fit an int gives no number instead of ending the plug-in.
    OzmExtdataClass cls{};
    ASSERT_EQ(CExtdata::ClassInit(handle_of(drawing), &cls), 0);
    // The number has eleven digits, beyond the largest 32-bit int, 2147483647. The slot is passed
    // over and view 7 answers with its id.
    ASSERT_EQ(CExtdata::SlotWrite(&cls, u"viewnr_7_99999999999", u"1"), 0);
    EXPECT_EQ(CTabelle::GetViewNumber(7), 7);
    session().current = part;
    EXPECT_EQ(CTabelle::GetViewNumber(3), -1); // outside a drawing
}

TEST_F(Tables, IntersectionTable) {
    // Hole 1 lists hole 2, and hole 2 lists holes 1 and 3, which makes three entries in all. Hole
    // 3 stays without any, although hole 2 names it.
    holes[0]->Intersections.Add(SIntersection{u"2", 2.5, {}, {}, 7.25, {}, {}});
    holes[1]->Intersections.Add(SIntersection{u"1", 0, {}, {}, 4, {}, {}});
    holes[1]->Intersections.Add(SIntersection{u"3", 1.125, {}, {}, 3, {}, {}});
    OzmArray list = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &list), 0);
    for (int i = 0; i < 3; ++i) { // hole 3 cuts nothing itself
        // The array stores pointers, so the address of the pointer is passed, and -1 adds at the
        // end. Freeing the array later leaves the holes themselves to the fixture.
        OzmArrayObjectAdd(&list, -1, 1, &holes[i]);
    }
    struct Case {
        const char* script;
        int tables;
    };
    // The third button gives up the placement: no table is made, but the call still returns 0. The
    // first button places the table at the picked point.
    const Case cases[] = {{"mouse 3 10 10\n", 0}, {"mouse 1 10 200\n", 1}};
    for (const Case& c : cases) {
        picks(c.script);
        ASSERT_EQ(CTabelle::CreateIntersectionTable(handle_of(drawing), list), 0);
        ASSERT_EQ(drawing->tables.size(), static_cast<std::size_t>(c.tables)) << c.script;
        // The text height is checked after both cases, so it must be put back on the way out
        // without a table too.
        double height = 0;
        ozm_get_drawing_text_height(handle_of(drawing), &height);
        EXPECT_DOUBLE_EQ(height, 3.5) << "restored";
    }
    std::vector<std::string> lines;
    // Only the table's lines are compared, so the golden file does not depend on the drawing's
    // other contents.
    for (const std::string& line : drawing_dump()) {
        if (line.rfind("model DRW table", 0) == 0) {
            lines.push_back(line);
        }
    }
    expect_golden("intersections.dump", lines);
    OzmArray empty = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &empty), 0);
    OzmArrayObjectAdd(&empty, -1, 1, &holes[2]);
    // A list whose holes have no intersections gives -2, a different result from the 0 of a
    // placement given up by the user.
    EXPECT_EQ(CTabelle::CreateIntersectionTable(handle_of(drawing), empty), -2);
    OzmArrayFree(&empty);
    OzmArrayFree(&list);
}

} // namespace
