// The output dialog in kormo: the components a run works with, the dialog kept above the active
// window and the main table sorted by column; Cancel frees the run's lists, removes a coordinate
// system the run made and stops a run over several systems, while closing the window only ends it.
#include "plugin/dialogs/config_output.h"
#include "plugin/dialogs/output_rows.h"
#include "plugin/dialogs/table_page.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"

#include "host/model.h"
#include "plugin/holes/geometrie.h"
#include "plugin/toolkit/language.h"

#include <memory>

namespace dialogs_test {
namespace {

using kormo::Model;

// One name serves as the resource name, as the key of kormo's dialog records and as the first word
// of each script action, so the literals in start() and in the scripts have to change together
// with it.
constexpr const char* kDialog = "tvq_config_output";

// Tests of the dialog without a search for holes: start() fills the lists by hand and InitNew is
// not called, so each test decides what the dialog holds.
class OutputDialog : public KormoDialogs {
protected:
    // The base comes first because it attaches to the session and resets g_Options; make_part()
    // then works on that session.
    void SetUp() override {
        KormoDialogs::SetUp();
        make_part();
    }
    // A new part with the coordinate system "CHART", current.
    void make_part() {
        // Parts made earlier are not removed from the session, so the counter gives each one its
        // own name: PLATE1, PLATE2 and so on.
        static int serial = 0;
        auto p = std::make_unique<Model>();
        p->name = "PLATE" + std::to_string(++serial);
        kormo::Feature f;
        f.id = 3;
        f.type = 979;
        f.name = "CHART";
        p->features.push_back(f);
        // The 3 ties the system to the feature made above. Removing the system on Cancel therefore
        // shows as part->feature(3) being null.
        p->csys = {{13, "CHART", 3, {0, 0, 0}}};
        // The session takes over the model; part is only a borrowed pointer to it and moves on to
        // the new model at the next make_part().
        part = &kormo::session().models.add(std::move(p));
        kormo::session().current = part;
    }
    void TearDown() override {
        // The dialog goes while the plug-in is still attached, since the base's TearDown detaches
        // from the host.
        kormo::api::OzmUIDialogDestroy_v(app_id, kDialog);
        KormoDialogs::TearDown();
    }
    // The dialog of a run in the part on its coordinate system "CHART", with two holes and a table.
    void start(CDlg_Config_Output_OzmUi& dialog) {
        // The current model has to be known before its type is asked for and a system is selected
        // in it. A failing ASSERT leaves only this helper, not the calling test, which is why
        // tests check the pointers they go on to use.
        ASSERT_EQ(OzmMdlCurrentGet(&dialog.m_pCurrent), 0);
        ASSERT_EQ(OzmMdlTypeGet(dialog.m_pCurrent, &dialog.m_iMode), 0);
        // With 2 and a name the system is found by that name, so no pick has to be scripted.
        g_Options.CSYS_AUTOSELECT = 2;
        btk::u16::copy(g_Options.CSYS_AUTOSELECT_NAME, 256, u"CHART");
        ASSERT_EQ(dialog.UserSelectCsys(), 0);
        dialog.m_pModel = dialog.m_pCurrent; // the system's owner, as the run's start finds it
        dialog.SetResourceName(u"tvq_config_output");
        ASSERT_EQ(dialog.CreateOzmEDialog(), 0);
        // m_Holes holds pointers to objects made with new, whereas m_Tables and m_Diameters hold
        // values. The test keeps no pointer of its own, so none dangles when Cancel frees the
        // list.
        dialog.m_Holes.Add(new SHoleData);
        dialog.m_Holes.Add(new SHoleData);
        dialog.m_Tables.Add(SOutputTable{});
        dialog.m_Diameters.Add(6.0);
    }

    // The main table without the hole list's columns, to stand for a page of other columns.
    static void clear_columns() { output_rows::clear(kDialog, "main_table"); }

    Model* part = nullptr;
};

TEST_F(OutputDialog, CreationFindsTheComponentsAndHooksTheDialog) {
    CDlg_Config_Output_OzmUi dialog;
    start(dialog);
    // The failure text gives the position in this array, counted from 0: "component 4" is
    // m_pMainTable.
    const CKRZ_TKUIComponent* found[] = {
        dialog.m_pMainTab,   dialog.m_pShowIgnored,  dialog.m_pShowErrors,  dialog.m_pMainTabLayout,
        dialog.m_pMainTable, dialog.m_pFooterLayout, dialog.m_pMessageList, dialog.m_pHelp,
        dialog.m_pOk,        dialog.m_pCancel};
    for (std::size_t i = 0; i < std::size(found); ++i) {
        EXPECT_NE(found[i], nullptr) << "component " << i;
    }
    // The loop above uses EXPECT and goes on after a null, so the pointer is checked again before
    // it is dereferenced.
    ASSERT_NE(dialog.m_pMainTable, nullptr);
    EXPECT_TRUE(dialog.m_pMainTable->m_bSortOnColumnSelect);
    const kormo::ui::Dialog* host = kormo::session().dialogs.dialog(kDialog);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->above);
}

// Cancel and closing both make Show return OZM_TK_USER_ABORT. What tells them apart is the state
// left behind: the lists, the system, the counters and the message.
TEST_F(OutputDialog, CancelUndoesTheRunAndClosingOnlyEndsIt) {
    struct Case {
        const char* what;
        const char* script;
        int csys_created;
        bool csys_left; // the feature "CHART" is still in the part
        bool freed;     // holes, tables and diameters
        int csys_count; // after the run, of a run over five systems
        int show_ignored, show_errors;
        bool told; // "benutzerabbruch" shown
    };
    // Closing is scripted as an action of the dialog on itself. In the second case csys_created is
    // 1, so Cancel removes feature 3, empties the lists and takes the count from 5 to 0. In the
    // last case "show errors" goes to 1 and back to 0 while "show ignored" stays at 1, so the
    // states are seen to follow the buttons both ways.
    const Case cases[] = {
        {"cancel", "action tvq_config_output cancel_btn\n", 0, true, true, 0, 0, 0, true},
        {"cancel removes the system this run made", "action tvq_config_output cancel_btn\n", 1, false, true,
         0, 0, 0, true},
        {"closing keeps everything", "action tvq_config_output tvq_config_output\n", 1, true, false, 5, 0, 0,
         false},
        {"the check buttons' states are kept",
         "set tvq_config_output check_show_ignored 1\naction tvq_config_output check_show_ignored\n"
         "set tvq_config_output check_show_errors 1\naction tvq_config_output check_show_errors\n"
         "set tvq_config_output check_show_errors 0\naction tvq_config_output check_show_errors\n"
         "action tvq_config_output cancel_btn\n",
         0, true, true, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make_part();
        // Without this the message of an earlier cancel case would be found again in the closing
        // case, which expects none.
        first_event = kormo::session().events().size();
        // The two states are static and outlive each dialog, so a value left by an earlier one
        // would spoil the expected 0.
        CDlg_Config_Output_OzmUi::s_iShowIgnored = 0;
        CDlg_Config_Output_OzmUi::s_iShowErrors = 0;
        CDlg_Config_Output_OzmUi dialog;
        start(dialog);
        // Set after start(), which finds an existing system: the flag makes "CHART" count as made
        // by this run. Index 2 of 5 is the third system of a run over several.
        dialog.m_bCsysCreated = c.csys_created;
        dialog.m_iCsysIndex = 2;
        dialog.m_iCsysCount = 5;
        play(c.script);
        EXPECT_EQ(dialog.Show(), OZM_TK_USER_ABORT);
        EXPECT_TRUE(kormo::session().script.at_end());
        EXPECT_EQ(part->feature(3) != nullptr, c.csys_left);
        EXPECT_EQ(dialog.m_Holes.GetSize() == 0, c.freed);
        EXPECT_EQ(dialog.m_Tables.GetSize() == 0, c.freed);
        EXPECT_EQ(dialog.m_Diameters.GetSize() == 0, c.freed);
        EXPECT_EQ(dialog.m_iCsysCount, c.csys_count);
        // The index is reset together with the count: 0 after Cancel, still 2 after closing.
        EXPECT_EQ(dialog.m_iCsysIndex, c.csys_count == 0 ? 0 : 2);
        EXPECT_EQ(CDlg_Config_Output_OzmUi::s_iShowIgnored, c.show_ignored);
        EXPECT_EQ(CDlg_Config_Output_OzmUi::s_iShowErrors, c.show_errors);
        EXPECT_EQ(recorded({"key=\"tvq100_MSG_benutzerabbruch\""}), c.told);
    }
}

// CollectChartValues hands the page's texts to the request. It gives -1 and leaves the request
// empty unless there is one table with a page whose columns are the format's; with no request it
// has nothing to do and gives 0.
TEST_F(OutputDialog, TheRequestGetsTheChartOfOneTable) {
    using Row = std::vector<std::u16string>;
    struct Case {
        const char* what;
        bool request, page;
        int tables;
        std::vector<const char16_t*> format; // the chosen format's column names
        int status;
        Row columns;
        std::vector<Row> rows;
    };
    // The page has the columns state, NR and D. The state column is not handed over, so the format
    // NR, D gives the rows A1, 6 and A2, 8. A format with a further X finds no such column on the
    // page and fails.
    const Case cases[] = {
        {"one table of the format",
         true,
         true,
         1,
         {u"NR", u"D"},
         0,
         {u"NR", u"D"},
         {{u"A1", u"6"}, {u"A2", u"8"}}},
        {"no request", false, true, 1, {u"NR", u"D"}, 0, {}, {}},
        {"two tables", true, true, 2, {u"NR", u"D"}, -1, {}, {}},
        {"a page of another format", true, true, 1, {u"NR", u"D", u"X"}, -1, {}, {}},
        {"no page", true, false, 1, {u"NR", u"D"}, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the dialog, which writes through the pointer, so that it is destroyed
        // after it.
        STavolixRequest request;
        CDlg_Config_Output_OzmUi dialog(c.request ? &request : nullptr);
        start(dialog);
        CKRZ_UITable* page = dialog.m_pMainTable;
        ASSERT_NE(page, nullptr);
        clear_columns();
        page->InsertColumns(u"state;NR;D");
        page->InsertRow(u"0;1");
        const char16_t* cells[2][2] = {{u"A1", u"6"}, {u"A2", u"8"}};
        for (int r = 0; r < 2; ++r) {
            for (int col = 0; col < 2; ++col) {
                // Column 0 is the state, so the two values go into columns 1 and 2.
                ASSERT_EQ(page->SetCellText(r, col + 1, cells[r][col], false), 0);
            }
        }
        if (c.page) {
            dialog.m_Pages.push_back(page);
        }
        dialog.m_Tables.SetSize(c.tables);
        STabColumnList format;
        for (const char16_t* name : c.format) {
            STabColumn column;
            btk::u16::copy(column.szName, 32, btk::u16::view(name));
            format.Columns.Add(column);
        }
        // The empty format at index 0 makes the default index count: taking the first format
        // instead of number 1 would give no columns.
        dialog.m_Formats.Add(STabColumnList{});
        dialog.m_Formats.Add(format);
        dialog.m_iDefaultFormat = 1;
        EXPECT_EQ(dialog.CollectChartValues(), c.status);
        EXPECT_EQ(request.columns, c.columns);
        EXPECT_EQ(request.rows, c.rows);
        // Show is not run here, so the dialog is destroyed by hand before the next case creates
        // one of the same name.
        kormo::api::OzmUIDialogDestroy_v(app_id, kDialog);
    }
}

TEST_F(OutputDialog, TheTitleSaysWhatTheRunMakes) {
    ASSERT_EQ(g_GuiLanguage.Init(u"tvq100_gui.txt", u"tvq100_GUI_"), 0);
    struct Case {
        int mode, index, count;
        const char16_t* title;
        const char16_t* ok;
    };
    // The index counts from 0 and the title from 1: index 2 of 5 reads "3/5". The button says
    // "Next" while another system follows and "OK" on the last, index 4. A count of 0 gives no
    // counter, and modes 1 and 2 show none even with a count of 5.
    const Case cases[] = {
        {2, 0, 0, u"Export hole chart", u"OK"},     {1, 2, 5, u"Export hole chart", u"OK"},
        {4, 0, 0, u"Create hole chart", u"OK"},     {4, 2, 5, u"Create hole chart 3/5", u"Next"},
        {4, 4, 5, u"Create hole chart 5/5", u"OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " " << c.index << "/" << c.count);
        CDlg_Config_Output_OzmUi dialog;
        start(dialog);
        // start() has put the part's own type into m_iMode, so the case's mode has to be set after
        // it.
        dialog.m_iMode = c.mode;
        dialog.m_iCsysIndex = c.index;
        dialog.m_iCsysCount = c.count;
        dialog.SetRunTitle();
        const kormo::ui::Dialog* host = kormo::session().dialogs.dialog(kDialog);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->title, c.title);
        EXPECT_EQ(kormo::session().dialogs.component(kDialog, "ok_btn")->text, c.ok);
    }
}

// The table operations read the dialog's table through the page: rows by name, holes by row, cells
// and the deleted row.
TEST_F(OutputDialog, TheTableReadsAsAHoleListPage) {
    CDlg_Config_Output_OzmUi dialog;
    start(dialog);
    CKRZ_UITable* table = dialog.m_pMainTable;
    ASSERT_NE(table, nullptr);
    clear_columns();
    table->InsertColumns(u"state;NR;D");
    table->InsertRow(u"0;x1;12;STAVOLEN_3");
    ASSERT_EQ(table->SetCellText(2, 1, u"A3", false), 0);
    ASSERT_EQ(table->SetCellText(2, 2, u"\u00d8 8", false), 0);
    COutputTablePage page(table);
    EXPECT_EQ(page.GetColumnCount(), 3);
    struct Case {
        int row;
        const char16_t* name;
        int hole;
    };
    // The hole comes from the row's name and not from its position: row 2 is named "12" and gives
    // hole 12. A name that is not a plain number gives -1, and so does row 4, past the end, whose
    // name is empty.
    const Case rows[] = {{0, u"0", 0}, {1, u"x1", -1}, {2, u"12", 12}, {3, u"STAVOLEN_3", -1}, {4, u"", -1}};
    ASSERT_EQ(page.GetRowCount(), 4);
    for (const Case& c : rows) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(page.GetRowName(c.row), c.name);
        EXPECT_EQ(page.HoleIndex(c.row), c.hole);
    }
    EXPECT_EQ(page.GetCellText(2, 1), u"A3");
    EXPECT_EQ(page.GetCellText(2, 2), u"\u00d8 8");
    EXPECT_EQ(page.GetCellText(0, 1), u"");
    // The rows below move up with their cells: "12" goes from row 2 to row 1 and brings "A3"
    // along.
    page.DeleteRow(1);
    EXPECT_EQ(page.GetRowCount(), 3);
    EXPECT_EQ(page.GetRowName(1), u"12");
    EXPECT_EQ(page.GetCellText(1, 1), u"A3");
}

// STAVOLEN: a stepped hole's further cylinder steps go on sub-rows under its row, in step order, with
// their diameter and depth in the format's two step columns.
TEST_F(OutputDialog, AStepsSubRowsFollowTheHolesRow) {
    g_Options.STAVOLEN = 1;
    CDlg_Config_Output_OzmUi dialog;
    start(dialog);
    STabColumnList format;
    // The position in the format makes the column's name in the page: NR is 0_COL, DM1 is 1_COL
    // and T1 is 2_COL.
    for (const char16_t* name : {u"NR", u"DM1", u"T1"}) {
        STabColumn column;
        btk::u16::copy(column.szName, 32, btk::u16::view(name));
        format.Columns.Add(column);
    }
    dialog.m_Formats.Add(format);
    // The table points at an entry of m_Formats, so the format has to be in the list first.
    dialog.m_Tables[0].pFormat = &dialog.m_Formats[0];
    // The third step has no depth parameter: its depth cell stays empty.
    const double steps[][2] = {{10, 4}, {8, 5}, {6, 0}};
    for (int h = 0; h < 2; ++h) {
        for (const auto& step : steps) {
            SElement element;
            // Both holes get the same steps, but only hole 0 has cylinders. The cones of hole 1
            // must give no sub-rows, so its row "1" stands alone.
            btk::u16::copy(element.szKind, 32, h == 0 ? u"CYLINDER" : u"CONE");
            btk::u16::copy(element.szNames[0], 256, u"DM1");
            if (step[1] > 0) {
                btk::u16::copy(element.szNames[3], 256, u"T1");
            }
            element.dValue = step[0];
            element.dDepth = step[1];
            dialog.m_Holes[h]->Elements.Add(element);
        }
    }
    ASSERT_EQ(dialog.CreateTablePages(), 0);
    ASSERT_EQ(dialog.m_Pages.size(), 1u);
    dialog.AddHoleRow(0, 0, dialog.m_Pages[0]);
    dialog.AddHoleRow(1, 0, dialog.m_Pages[0]);
    // The first step, 10 by 4, belongs to the hole's own row. The second, 8 by 5, is 0_STAVOLEN_1
    // and the third, 6 without depth, is 0_STAVOLEN_2.
    dialog.m_Tabelle.FillStavolenColumns(dialog.Chart());
    EXPECT_EQ(output_rows::rows(kDialog, "sublist_0"),
              (std::vector<std::string>{"0", "0_STAVOLEN_1", "0_STAVOLEN_2", "1"}));
    // The symbol stands before a diameter only when DM_OUTPUT is 1, so the expected text is built
    // from the options in force.
    const std::u16string symbol(g_Options.DM_OUTPUT == 1 ? btk::u16::view(g_Options.DIAMETER_SYMBOL) : u"");
    EXPECT_EQ(output_rows::cell(kDialog, "sublist_0", "0_STAVOLEN_1", "1_COL"), symbol + u"8");
    EXPECT_EQ(output_rows::cell(kDialog, "sublist_0", "0_STAVOLEN_1", "2_COL"), u"5");
    EXPECT_EQ(output_rows::cell(kDialog, "sublist_0", "0_STAVOLEN_2", "1_COL"), symbol + u"6");
    EXPECT_EQ(output_rows::cell(kDialog, "sublist_0", "0_STAVOLEN_2", "2_COL"), u"");
    EXPECT_EQ(output_rows::cell(kDialog, "sublist_0", "0_STAVOLEN_2", "0_COL"), u"");
}

} // namespace
} // namespace dialogs_test
