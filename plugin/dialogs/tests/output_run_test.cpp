// The output dialog's run on a plate with four holes in kormo, with the built-in configuration: the
// hole list and its pages, the tables the options ask for, OK writing the table and its slots and
// a second run reading it back, the selections with their highlights and details, the row actions,
// axes and points, and the runs that end early.
#include "plugin/dialogs/config_output.h"
#include "plugin/base/tests/config_dir.h"
#include "plugin/dialogs/output_rows.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"

#include "host/dialogs_toolkit.h"
#include "host/dump.h"
#include "host/model.h"
#include "plugin/config/file_data.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/tests/block_recognizer.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/toolkit/language.h"
#include "ui/kernel/attr.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dialogs_test {
namespace {

using kormo::Model;
using kormo::session;

constexpr const char* kDialog = "tvq_config_output";
// Two picks place a new table: its upper left corner and its lowest point.
constexpr const char* kPlaceTable = "mouse 1 200 400\nmouse 1 200 290\n";

// Tests of the whole run: each one gets its own copy of the plate, a drawing showing that copy and
// configuration files in a work folder. start() then does what leads up to InitNew, and the tests
// go on with Show, Apply or single handlers.
class OutputRun : public KormoDialogs {
protected:
    // This hides the base's function of the same name, so it has to call it: the installation
    // folder and the registration are made there.
    static void SetUpTestSuite() {
        KormoDialogs::SetUpTestSuite();
        // Loaded once as the pattern for the copies. Tests move holes and recolour surfaces, so
        // they work on part and leave this model alone.
        plate = &session().models.load(std::string(DIALOGS_FIXTURES) + "/plate.json");
    }

    void SetUp() override {
        KormoDialogs::SetUp();
        static int serial = 0;
        // One number for the part and its drawing. The names have to be unique because the drawing
        // refers to its part by name, and so do the scripted picks.
        const std::string suffix = std::to_string(++serial);
        auto copy = std::make_unique<Model>(*plate);
        copy->name = "PLATE" + suffix;
        part = &session().models.add(std::move(copy));
        drawing = &session().models.add(tvq::testing::drawing_showing("PLATE_DRW" + suffix, part->name));
        dir = tvq::testing::start_folder / "output_run";
        std::filesystem::create_directories(dir);
        // The plug-in is given no path to this folder apart from the working directory and the
        // variable set next. TearDown changes back to the start folder.
        std::filesystem::current_path(dir);
        setenv("TVQ_USER_CONFIG_PATH", dir.c_str(), 1);
        // The order matters: the variable tells where the configuration lives, this call makes the
        // files there, the format list is put beside them, and only then are types and formats
        // read.
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
        tvq::testing::install_format_list(dir);
        int count = 0;
        ASSERT_EQ(FileData::ReadDefTypes(&count), 0);
        formats.RemoveAll();
        ASSERT_EQ(FileData::ReadDefTablesAll(formats, &count), 0);
        ASSERT_GT(formats.GetSize(), 0);
        ASSERT_EQ(g_GuiLanguage.Init(u"tvq100_gui.txt", u"tvq100_GUI_"), 0);
        g_Options.DIR_DEFAULT = 3; // every direction, and no format to choose: no direction dialog
        g_Options.SELECT_MAIN_TAB = 0;
        // With 0 InitNew would apply the run at once and leave no dialog to work on.
        g_Options.SHOW_DIALOG = 1;
    }
    void TearDown() override {
        // The pointer was set to a dialog local to the test's body, which is gone by now, so it is
        // cleared before anything else is taken down.
        g_pDlg_Ui = nullptr;
        kormo::api::OzmUIDialogDestroy_v(app_id, kDialog);
        std::filesystem::current_path(tvq::testing::start_folder);
        KormoDialogs::TearDown();
    }

    // The run's dialog as the commands set it up, on the plate's coordinate system (in the drawing's
    // view when the run is in the drawing), filled by InitNew; its status.
    int start(CDlg_Config_Output_OzmUi& dialog, Model* current) {
        session().current = current;
        // Set before the dialog is created, so that code reaching the dialog through the global
        // finds this one throughout the run.
        g_pDlg_Ui = &dialog;
        dialog.SetResourceName(u"tvq_config_output");
        EXPECT_EQ(dialog.CreateOzmEDialog(), 0);
        OzmWindowCurrentGet(&dialog.m_iWindow);
        OzmMdlCurrentGet(&dialog.m_pCurrent);
        OzmMdlTypeGet(dialog.m_pCurrent, &dialog.m_iMode);
        // Text height and scale are a drawing's values, so they are asked for only there.
        if (current == drawing) {
            CUtilities::GetDrawingInfo(dialog.m_pCurrent, &dialog.m_dOldTextHeight, &dialog.m_dDrawingScale);
        }
        dialog.m_HoleTypes = FileData::DefTypes();
        // The dialog gets a list of its own. The tables' pFormat points into that one, so tests
        // compare it with dialog.m_Formats and not with the fixture's list.
        dialog.m_Formats = formats;
        // In the drawing the system is selected through the view showing the part; in the part
        // itself there is no view to go through.
        dialog.m_Csys = tvq::testing::top_level_selection(part, part->csys.at(0).id, OZM_TYPE_CSYS,
                                                          current == drawing ? drawing : nullptr);
        return dialog.InitNew();
    }

    static std::vector<std::string> rows(const std::string& table) {
        return output_rows::rows(kDialog, table);
    }
    static std::u16string cell(const std::string& table, const std::string& row, const std::string& column) {
        return output_rows::cell(kDialog, table, row, column);
    }
    // The host takes the selection as pairs of row and column name, and the count is that of the
    // strings: the rows "0" and "2" make the four strings 0, NR, 2, NR. This only sets the
    // selection, so tests call TableSelectionChanged themselves to have the dialog react.
    static void select(const std::string& table, std::vector<std::string> names) {
        std::vector<std::string> pairs;
        for (const std::string& name : names) {
            pairs.push_back(name);
            pairs.push_back("NR");
        }
        // Collected in a second pass, once pairs has its final size: a growing vector moves its
        // strings, and pointers taken earlier would dangle.
        std::vector<char*> pointers;
        for (std::string& p : pairs) {
            pointers.push_back(p.data());
        }
        ASSERT_EQ(OzmUITableSelectednamesSet(kDialog, table.c_str(), int(pointers.size()), pointers.data()),
                  0);
    }
    // The names are the host's memory, so they are copied and then given back. A failing call
    // gives an empty list as well, so an expected empty list does not tell the two apart.
    static std::vector<std::string> message_items() {
        int count = 0;
        char** names = nullptr;
        std::vector<std::string> out;
        if (OzmUIListNamesGet(kDialog, "hc_message_list", &count, &names) == 0) {
            out.assign(names, names + count);
            OzmStringarrayFree(names, count);
        }
        return out;
    }
    // Finds the first feature with this text parameter, or null. get_if is asked first because
    // std::get throws for a parameter of another kind. The pointer goes into part->features and
    // holds only until that vector changes.
    const kormo::Feature* feature_with(const std::string& parameter, const std::u16string& value) const {
        for (const kormo::Feature& f : part->features) {
            for (const kormo::Parameter& p : f.parameters) {
                if (p.name == parameter && std::get_if<std::u16string>(&p.value) &&
                    std::get<std::u16string>(p.value) == value) {
                    return &f;
                }
            }
        }
        return nullptr;
    }

    static Model* plate;
    Model* part = nullptr;
    Model* drawing = nullptr;
    std::filesystem::path dir;
    CArray<STabColumnList> formats;
};

Model* OutputRun::plate = nullptr;

TEST_F(OutputRun, TheHoleListShowsEveryHoleAndTheNewTableTakesThem) {
    CDlg_Config_Output_OzmUi dialog;
    ASSERT_EQ(start(dialog, part), 0);
    ASSERT_EQ(dialog.m_Holes.GetSize(), 4);
    EXPECT_EQ(rows("main_table"), (std::vector<std::string>{"0", "1", "2", "3"}));
    ASSERT_EQ(dialog.m_Tables.GetSize(), 1);
    // A table that is not yet in a drawing has the id -1; after OK the next run finds the
    // drawing's own id here.
    EXPECT_EQ(dialog.m_Tables[0].iTableId, -1);
    EXPECT_EQ(dialog.m_Tables[0].pFormat, &dialog.m_Formats[0]);
    std::vector<std::string> on_page = rows("sublist_0");
    // The page may order the holes differently from the hole list; only which ones are there
    // counts here.
    std::sort(on_page.begin(), on_page.end());
    EXPECT_EQ(on_page, (std::vector<std::string>{"0", "1", "2", "3"}));
    std::set<std::u16string> numbers;
    for (int h = 0; h < 4; ++h) {
        SCOPED_TRACE(h);
        const SHoleData* hole = dialog.m_Holes[h];
        const std::string row = std::to_string(h);
        EXPECT_NE(hole->szNoteText[0], 0);
        numbers.insert(hole->szNoteText);
        EXPECT_EQ(cell("main_table", row, "NR"), hole->szNoteText);
        EXPECT_EQ(cell("main_table", row, "TYPE"), hole->szTypeName);
        EXPECT_EQ(cell("main_table", row, "TAB"), dialog.m_Tables[0].szDescription);
        char x[32];
        // The list shows coordinates with as many decimals as the options ask for, so the expected
        // text is made the same way: 12.5 with two digits is "12.50".
        std::snprintf(x, sizeof x, "%.*lf", g_Options.DIGITS, hole->CsysPosition[0]);
        EXPECT_EQ(cell("main_table", row, "X"), btk::u16::from_utf8(x));
        EXPECT_EQ(cell("main_table", row, "check"), u"tvq_images/infomain_new_on.gif");
    }
    // A set drops equal numbers, so four entries mean that no number was given twice.
    EXPECT_EQ(numbers.size(), 4u);
    const kormo::ui::Dialog* host = session().dialogs.dialog(kDialog);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->title, u"Export hole chart");
    EXPECT_EQ(session().dialogs.component(kDialog, "sublayout_0")->text, dialog.m_Tables[0].szDescription);
}

// What a person sees of the filled dialog: the hole list's fitted columns all within its cell area
// (none cut at the right edge, no scrolling needed) and the footer's check buttons apart.
TEST_F(OutputRun, TheHoleListShowsItsColumnsWholeAndTheChecksApart) {
    namespace toolkit = kormo::ui::toolkit;
    CDlg_Config_Output_OzmUi dialog;
    ASSERT_EQ(start(dialog, part), 0);
    // The widths and positions are read from the toolkit, which has to finish its pending layout
    // work first.
    toolkit::run_until_idle();
    const DBHandle table = toolkit::find(kDialog, "main_table");
    int32_t columns_width = 0, cell_area = 0;
    ASSERT_TRUE(toolkit::read_int(table, uiattr::k_MaxWidth, &columns_width));
    ASSERT_TRUE(toolkit::read_int(table, uiattr::k_LeftPos, &cell_area));
    EXPECT_GT(columns_width, 0);
    EXPECT_LE(columns_width, cell_area);
    const DBHandle ignored = toolkit::find(kDialog, "check_show_ignored");
    int32_t ignored_x = 0, ignored_width = 0, errors_x = 0;
    ASSERT_TRUE(toolkit::read_int(ignored, uiattr::k_X, &ignored_x));
    ASSERT_TRUE(toolkit::read_int(ignored, uiattr::k_Width, &ignored_width));
    ASSERT_TRUE(toolkit::read_int(toolkit::find(kDialog, "check_show_errors"), uiattr::k_X, &errors_x));
    // The right edge of the first button, its x plus its width, has to lie left of where the
    // second begins.
    EXPECT_LT(ignored_x + ignored_width, errors_x);
}

TEST_F(OutputRun, TheOptionsSplitTheNewHolesIntoTables) {
    struct Case {
        const char* what;
        int per_type, per_diameter;
    };
    const Case cases[] = {{"one table", 0, 0}, {"per type", 1, 0}, {"per diameter", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The options are set before start() because InitNew already divides the holes among the
        // tables.
        g_Options.CREATE_TABLE_PER_TYPE = c.per_type;
        g_Options.CREATE_TABLE_PER_DIAMETER = c.per_diameter;
        CDlg_Config_Output_OzmUi dialog;
        ASSERT_EQ(start(dialog, part), 0);
        const INT_PTR tables = dialog.m_Tables.GetSize();
        // One table per entry: as many as there are different diameters or type names, and a
        // single one when neither option is set.
        if (c.per_diameter) {
            EXPECT_EQ(tables, dialog.m_Diameters.GetSize());
        } else if (c.per_type) {
            EXPECT_EQ(tables, dialog.m_TypeNames.GetSize());
        } else {
            EXPECT_EQ(tables, 1);
        }
        // The tables stand in rising order of diameter. The condition carries per_diameter, so the
        // loop does nothing in the other two cases.
        for (INT_PTR t = 1; c.per_diameter && t < tables; ++t) {
            EXPECT_LT(dialog.m_Tables[t - 1].dDiameter, dialog.m_Tables[t].dDiameter);
        }
        // Every charted hole stands on exactly the page of a table that fits it.
        int placed = 0;
        for (INT_PTR t = 0; t < tables; ++t) {
            // Page t belongs to table t, and a row's name is the index of its hole, which
            // std::stoi turns back into a number.
            for (const std::string& row : rows("sublist_" + std::to_string(t))) {
                const SHoleData* hole = dialog.m_Holes[std::stoi(row)];
                const SOutputTable& entry = dialog.m_Tables[t];
                double diameter = 0;
                if (c.per_diameter) {
                    ASSERT_EQ(hole->GetDiameter(&diameter), 0);
                    // Diameters are compared with a tolerance because they are computed values.
                    EXPECT_LT(std::fabs(diameter - entry.dDiameter), 1e-4);
                }
                if (c.per_type) {
                    EXPECT_EQ(btk::u16::view(hole->szTypeName), btk::u16::view(entry.szHoleType));
                }
                EXPECT_EQ(btk::u16::view(hole->szTableName), btk::u16::view(entry.szDescription));
                ++placed;
            }
        }
        // Counted over all pages: four holes give four rows, however many tables they were split
        // into.
        EXPECT_EQ(placed, 4);
        kormo::api::OzmUIDialogDestroy_v(app_id, kDialog);
    }
}

TEST_F(OutputRun, OkInTheDrawingWritesTheTableAndTheNextRunReadsItBack) {
    {
        // The first run lives in its own block, so its dialog is destroyed before the second run
        // creates one under the same name.
        CDlg_Config_Output_OzmUi dialog;
        ASSERT_EQ(start(dialog, drawing), 0);
        EXPECT_EQ(session().dialogs.dialog(kDialog)->title, u"Create hole chart");
        // The chart's coordinate system is highlighted last and the window refreshed after it, which
        // keeps the highlight.
        {
            const auto& events = session().events();
            // The list's size stands for "not found", which the ASSERT_LT below catches. The loop
            // does not stop at a match, so last ends at the latest highlight in this colour.
            std::size_t last = events.size();
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (events[i].find("highlight") != std::string::npos &&
                    events[i].find("color=19") != std::string::npos) {
                    last = i;
                }
            }
            ASSERT_LT(last, events.size());
            bool refreshed = false;
            for (std::size_t i = last + 1; i < events.size(); ++i) {
                // Only a refresh after that highlight counts; those before it say nothing about
                // what stays on the screen.
                refreshed = refreshed || events[i].find("graphics refresh") != std::string::npos;
            }
            EXPECT_TRUE(refreshed);
        }
        // OK asks for the place of the new table, so the two picks follow the button in the same
        // script.
        play(std::string("action tvq_config_output ok_btn\n") + kPlaceTable);
        EXPECT_EQ(dialog.Show(), 0);
        EXPECT_TRUE(session().script.at_end());
        EXPECT_EQ(dialog.m_Holes.GetSize(), 0); // OK frees the run's lists
    }
    ASSERT_EQ(drawing->tables.size(), 1u);
    auto slot = [this](const std::string& prefix) {
        // Counts the slots whose name begins with the prefix: rfind from position 0 can match only
        // at the start.
        return std::count_if(drawing->extdata.begin(), drawing->extdata.end(),
                             [&](const kormo::ExtSlot& s) { return s.slot.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(slot("KRZ_VERSION"), 1);
    EXPECT_EQ(slot("tab_1_"), 1);
    EXPECT_EQ(slot("tab50_1_"), 1);
    // Four holes with two slots each make eight.
    EXPECT_EQ(slot("not_"), 8); // each note slot with its id companion
    EXPECT_TRUE(recorded({"message", "fertig"}));
    auto parameter = [this](const std::string& name) -> const kormo::Parameter* {
        for (const kormo::Parameter& p : drawing->parameters) {
            if (p.name == name) {
                return &p;
            }
        }
        return nullptr;
    };
    const kormo::Parameter* max_id = parameter("KRZ_HOLECHART_MAXID");
    ASSERT_NE(max_id, nullptr); // the hole numbers go on from the last one given
    // The kind is asked first because std::get throws on another one. Four holes were numbered, so
    // the highest number given is 4.
    EXPECT_TRUE(std::holds_alternative<long>(max_id->value) && std::get<long>(max_id->value) == 4);
    // These parameters carry the table's id in their names, which lets several charts in one
    // drawing keep their values apart.
    const std::string table_id = std::to_string(drawing->tables[0].id);
    EXPECT_NE(parameter("KRZ_HC_TABCHAR_" + table_id), nullptr);
    EXPECT_NE(parameter("KRZ_HC_MAX_TABNUM_" + table_id), nullptr);

    CDlg_Config_Output_OzmUi again;
    ASSERT_EQ(start(again, drawing), 0);
    ASSERT_EQ(again.m_Tables.GetSize(), 1); // the holes stand in the table: no new one
    EXPECT_EQ(again.m_Tables[0].iTableId, drawing->tables[0].id);
    std::vector<std::string> page = rows("sublist_0");
    EXPECT_EQ(page.size(), 4u);
    for (const std::string& row : page) {
        SCOPED_TRACE(row);
        const SHoleData* hole = again.m_Holes[std::stoi(row)];
        // The holes come back as known ones, so their rows show the "exist" picture instead of the
        // "new" one.
        EXPECT_EQ(hole->iNew, 0);
        EXPECT_EQ(cell("main_table", row, "check"), u"tvq_images/infomain_exist_on.gif");
    }
}

// The drawing's rows without a number (a further header line; with STAVOLEN a stepped hole's
// further steps) take no place on the page of their own: the page keeps the drawing's order, and a
// charted hole's step sub-rows stand right under its row, before the next hole's.
TEST_F(OutputRun, RowsWithoutNumberKeepThePageInTheDrawingsOrder) {
    {
        CDlg_Config_Output_OzmUi dialog;
        ASSERT_EQ(start(dialog, drawing), 0);
        play(std::string("action tvq_config_output ok_btn\n") + kPlaceTable);
        EXPECT_EQ(dialog.Show(), 0);
    }
    ASSERT_EQ(drawing->tables.size(), 1u);
    // The table: the header in row 2, the holes "001" to "004" in rows 3 to 6. A row without number
    // goes in after "001".
    kormo::Table& table = drawing->tables[0];
    // The shifting below rests on this layout, so the test stops here if hole "001" is not in row
    // 3.
    ASSERT_EQ(table.cells.at({3, 1}).lines.at(0), u"001");
    std::map<std::pair<int, int>, kormo::Cell> shifted;
    for (auto& [at, c] : table.cells) {
        // Rows after 3 move down by one: "002" goes from row 4 to 5 and "004" from 6 to 7. Nothing
        // is put into row 4, which makes it the row without number.
        shifted[{at.first > 3 ? at.first + 1 : at.first, at.second}] = c;
    }
    table.cells = shifted;
    // The heights count from 0 and the rows from 1: index 3 is the new row 4, and it gets the
    // height of row 3, at index 2.
    table.heights.insert(table.heights.begin() + 3, table.heights[2]);
    // Merged ranges follow the same rule as the cells, otherwise they would cover the wrong rows
    // after the shift.
    for (kormo::CellRange& merge : table.merges) {
        merge.first_row += merge.first_row > 3 ? 1 : 0;
        merge.last_row += merge.last_row > 3 ? 1 : 0;
    }
    drawing->touch();

    CDlg_Config_Output_OzmUi again;
    ASSERT_EQ(start(again, drawing), 0);
    ASSERT_EQ(again.m_Tables.GetSize(), 1);
    // The place in m_Holes need not follow the numbers, so this maps them: by_number[2] is the row
    // name, that is the hole's index as text, of the hole numbered "003".
    std::vector<std::string> by_number(4);
    for (INT_PTR h = 0; h < again.m_Holes.GetSize(); ++h) {
        const int number = std::stoi(btk::u16::to_utf8(again.m_Holes[h]->szNoteText));
        ASSERT_TRUE(number >= 1 && number <= 4) << number;
        by_number[number - 1] = std::to_string(h);
    }
    const std::vector<std::string> in_order = by_number;
    EXPECT_EQ(rows("sublist_0"), in_order) << "the row without number takes no place";

    // "001" becomes a stepped hole of two cylinders: one further step, on the row without number.
    SHoleData* first = again.m_Holes[std::stoi(by_number[0])];
    // The first cylinder is the hole's own row, so two of them leave one further step, named with
    // _STAVOLEN_1.
    first->Elements.RemoveAll();
    for (int step = 0; step < 2; ++step) {
        SElement element;
        btk::u16::copy(element.szKind, 32, u"CYLINDER");
        element.dValue = 10.0 - step;
        element.dDepth = 5.0;
        first->Elements.Add(element);
    }
    struct Case {
        const char* what;
        int stavolen;
        int charted;
        std::vector<std::string> page;
    };
    const std::string sub = by_number[0] + "_STAVOLEN_1";
    // The sub-row appears only when STAVOLEN is on and the hole is charted. If either is missing,
    // the page is the four holes in the drawing's order.
    const Case cases[] = {
        {"without STAVOLEN", 0, 1, in_order},
        {"a charted hole's step", 1, 1, {by_number[0], sub, by_number[1], by_number[2], by_number[3]}},
        {"the step of a hole not charted", 1, 0, in_order},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Options.STAVOLEN = c.stavolen;
        first->iOutput = c.charted;
        // FillTables builds the pages anew from the holes' present state, so one dialog can go
        // through all the cases.
        again.FillTables();
        EXPECT_EQ(rows("sublist_0"), c.page);
    }
    // "001" is down to one step, so the row without number under it has no sub-row, and "004" is a
    // new hole now (with its own step): the drawing's rows still stand in their order before it.
    g_Options.STAVOLEN = 1;
    first->iOutput = 1;
    first->Elements.RemoveAll();
    SElement only;
    btk::u16::copy(only.szKind, 32, u"CYLINDER");
    first->Elements.Add(only);
    SHoleData* fourth = again.m_Holes[std::stoi(by_number[3])];
    fourth->iNew = 1;
    fourth->iState = 0; // its comparison with the drawing's row marked it changed
    again.FillTables();
    // "004" stood in row 7 after the shift. Its hole now counts as new, so the drawing's row is
    // left without one and stays on the page as "x7", and the hole follows behind it with its own
    // step. "001" has a single cylinder and therefore no sub-row.
    EXPECT_EQ(rows("sublist_0"), (std::vector<std::string>{by_number[0], by_number[1], by_number[2], "x7",
                                                           by_number[3], by_number[3] + "_STAVOLEN_1"}));
    g_Options.STAVOLEN = 0;
}

TEST_F(OutputRun, SelectingRowsHighlightsTheHolesAndShowsTheirDetails) {
    CDlg_Config_Output_OzmUi dialog;
    ASSERT_EQ(start(dialog, part), 0);
    // Filling the dialog has already recorded highlights, so only events from here on may answer
    // for the selection.
    first_event = session().events().size();
    select("main_table", {"1"});
    dialog.TableSelectionChanged(dialog.m_pMainTable);
    const SHoleData* hole = dialog.m_Holes[1];
    // A single selected row makes its hole the current one; with two rows selected there is none,
    // as checked further down.
    EXPECT_EQ(dialog.m_pCurrentHole, hole);
    std::vector<std::string> items = message_items();
    ASSERT_FALSE(items.empty());
    // The message list begins with the type of the hole. The elements follow as index and kind, so
    // the first one begins with "0_".
    EXPECT_EQ(items[0], "HOLETYPE_" + std::to_string(hole->iTypeInt));
    EXPECT_NE(std::find(items.begin(), items.end(), "ID"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "0_" + output_rows::u8(hole->Elements[0].szKind)),
              items.end());
    const std::string surface = "type=5 id=" + std::to_string(hole->Elements[0].Surfaces[0].Surface.id);
    const std::string colour = " color=" + std::to_string(g_Options.HIGHLIGHT_COLOR_SELECTED_HOLE);
    EXPECT_TRUE(recorded({"highlight", surface.c_str(), colour.c_str()}));
    // The page selects the same row.
    EXPECT_NE(std::find(rows("sublist_0").begin(), rows("sublist_0").end(), "1"), rows("sublist_0").end());

    select("main_table", {"0", "2"});
    dialog.TableSelectionChanged(dialog.m_pMainTable);
    EXPECT_EQ(dialog.m_pCurrentHole, nullptr);
    items = message_items();
    // With two holes selected the list shows the type of each, but not the details of a single
    // hole such as "ID".
    EXPECT_EQ(std::count_if(items.begin(), items.end(),
                            [](const std::string& i) { return i.rfind("HOLETYPE_", 0) == 0; }),
              2);
    EXPECT_EQ(std::find(items.begin(), items.end(), "ID"), items.end());

    // An empty selection passes a count of 0 and has to empty the details as well.
    select("main_table", {});
    dialog.TableSelectionChanged(dialog.m_pMainTable);
    EXPECT_TRUE(message_items().empty());
}

TEST_F(OutputRun, TheRowActionsChangeWhatGoesIntoTheChart) {
    CDlg_Config_Output_OzmUi dialog;
    ASSERT_EQ(start(dialog, part), 0);
    // Reads the page afresh at each call, because the row actions rebuild it.
    auto on_page = [](const std::string& row) {
        const std::vector<std::string> page = rows("sublist_0");
        return std::find(page.begin(), page.end(), row) != page.end();
    };
    // The row's button takes the hole out of the chart and puts it back.
    dialog.OnRowCheck(0);
    EXPECT_EQ(dialog.m_Holes[0]->iOutput, 0);
    EXPECT_FALSE(on_page("0"));
    EXPECT_EQ(cell("main_table", "0", "check"), u"tvq_images/infomain_new_off.gif");
    // A hole outside the chart stays in the hole list, but shows "-" in place of its number.
    EXPECT_EQ(cell("main_table", "0", "NR"), u"-");
    dialog.OnRowCheck(0);
    EXPECT_EQ(dialog.m_Holes[0]->iOutput, 1);
    EXPECT_TRUE(on_page("0"));

    // Ignoring takes the hole out; ignoring again does not put it back; without "show ignored" its
    // row goes.
    select("main_table", {"2"});
    dialog.TableSelectionChanged(dialog.m_pMainTable);
    // This acts on the selected rows, unlike OnRowCheck, which is given its row; hence the
    // selection before it.
    dialog.OnIgnore();
    EXPECT_EQ(dialog.m_Holes[2]->iIgnore, 1);
    EXPECT_EQ(dialog.m_Holes[2]->iOutput, 0);
    EXPECT_FALSE(on_page("2"));
    const std::vector<std::string> shown = rows("main_table");
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "2"), shown.end());

    // A new hole with an error flag stays out.
    dialog.m_Holes[3]->iState |= HOLE_STATE_DIRECTION_NOT_ALLOWED;
    const int before = dialog.m_Holes[3]->iOutput;
    dialog.OnRowCheck(3);
    EXPECT_EQ(dialog.m_Holes[3]->iOutput, before);
    select("main_table", {"3"});
    dialog.UpdateActionButtons(3);
    // The button to change the output is hidden for such a hole, in line with the row's own button
    // doing nothing.
    EXPECT_FALSE(session().dialogs.component(kDialog, "change_ozmeoutput")->visible);

    // "change_ozmeoutput" on two rows follows the first one's state.
    select("main_table", {"0", "1"});
    dialog.TableSelectionChanged(dialog.m_pMainTable);
    // Row 0 is charted, so both rows are switched off together; they are not each turned over.
    dialog.OnChangeOutput();
    EXPECT_EQ(dialog.m_Holes[0]->iOutput, 0);
    EXPECT_EQ(dialog.m_Holes[1]->iOutput, 0);
    // No hole is left for the page: 0 and 1 were just taken out, 2 is ignored and 3 carries the
    // error flag.
    EXPECT_TRUE(rows("sublist_0").empty());
}

TEST_F(OutputRun, TheButtonsPutAxesAndPointsOnTheSelectedHoles) {
    CDlg_Config_Output_OzmUi dialog;
    ASSERT_EQ(start(dialog, part), 0);
    const SHoleData* hole = dialog.m_Holes[0];
    const int surface = hole->Elements[0].Surfaces[0].iSurfaceId;
    // The mark holds the id of the hole's first surface, which ties the datum to its hole: surface
    // 12 would give TVQ_AXIS_SRF12.
    const std::u16string axis_mark = u"TVQ_AXIS_SRF" + btk::u16::number(surface);
    // The row is selected first because the buttons work on the selected holes. exit-dialog ends
    // the dialog with the status 5, which Show returns. Neither OK nor Cancel is pressed, and both
    // would free the holes, so the pointer to hole 0 still holds in the checks below.
    play("set tvq_config_output main_table 0 NR\naction tvq_config_output main_table select\n"
         "action tvq_config_output create_axis\naction tvq_config_output create_axis\n"
         "action tvq_config_output create_point\nexit-dialog tvq_config_output 5\n");
    EXPECT_EQ(dialog.Show(), 5);
    EXPECT_TRUE(session().script.at_end());
    const kormo::Feature* axis = feature_with("KRZ_HC_NR", axis_mark);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->id, hole->AxisFeature.id);
    EXPECT_TRUE(recorded({"message", "44axis_exist"}));  // the second press makes nothing
    EXPECT_TRUE(recorded({"tree", part->name.c_str()})); // the new datums show in the model tree
    // The axis button was pressed twice, yet just one feature may have the axis's id.
    EXPECT_EQ(std::count_if(part->features.begin(), part->features.end(),
                            [&](const kormo::Feature& f) { return f.id == hole->AxisFeature.id; }),
              1);
    const kormo::Feature* point = feature_with("KRZ_HC_NR", u"TVQ_PNT_SRF" + btk::u16::number(surface));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->id, hole->PointFeature.id);
    // Both carry the hole's table values, one parameter per column of its format.
    const STabColumnList& format = dialog.m_Formats[0];
    for (const kormo::Feature* made : {axis, point}) {
        for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
            std::string name = output_rows::u8(format.Columns[c].szName);
            // The names of the parameters have underscores where the column names have spaces: a
            // column "A B" becomes A_B.
            std::replace(name.begin(), name.end(), ' ', '_');
            EXPECT_TRUE(std::any_of(made->parameters.begin(), made->parameters.end(),
                                    [&](const kormo::Parameter& p) { return p.name == name; }))
                << name;
        }
    }
}

// OK colours the surfaces of a charted hole's element that has a colour of its own, with the
// transparency the option asks for; an ignored hole and a hole without colour stay as they are.
TEST_F(OutputRun, OkColoursTheChartedHolesThatHaveAColour) {
    struct Case {
        int color_holes;
        bool coloured;
        double transparency;
    };
    // 0 leaves the surfaces alone, 2 colours them opaque and 3 colours them half transparent.
    const Case cases[] = {{0, false, 0}, {2, true, 0.0}, {3, true, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color_holes);
        g_Options.COLOR_HOLES = c.color_holes;
        // The cases share one part, so colours left by the case before are taken off first.
        for (kormo::Surface& surface : part->surfaces) {
            surface.coloured = false;
        }
        CDlg_Config_Output_OzmUi dialog;
        ASSERT_EQ(start(dialog, part), 0);
        std::vector<int> wanted;
        std::vector<int> plain;
        for (int h : {0, 1, 2}) {
            SElement& element = dialog.m_Holes[h]->Elements[0];
            // Three holes, of which one may be coloured: hole 0 has a colour, hole 1 has none, and
            // hole 2 has one but is ignored below.
            element.iColorCheck = h != 1;
            element.iColorState = 0;
            element.Color[0] = 1.0;
            element.Color[1] = 0.5;
            element.Color[2] = 0.0;
            dialog.m_Holes[h]->iIgnore = h == 2;
            for (INT_PTR s = 0; s < element.Surfaces.GetSize(); ++s) {
                (h == 0 ? wanted : plain).push_back(element.Surfaces[s].iSurfaceId);
            }
        }
        ASSERT_FALSE(wanted.empty());
        // Called directly, without Show. The run is in the part, where no table has to be placed,
        // so no script is needed.
        dialog.Apply();
        for (int id : wanted) {
            const kormo::Surface* surface = part->surface(id);
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ(surface->coloured, c.coloured) << id;
            if (c.coloured) {
                EXPECT_EQ(surface->colour.x, 1.0);
                EXPECT_EQ(surface->colour.y, 0.5);
                EXPECT_EQ(surface->colour.z, 0.0);
                EXPECT_EQ(surface->transparency, c.transparency);
            }
        }
        for (int id : plain) {
            // A surface could stand in both lists; then hole 0 decides, and it is left out here.
            if (std::find(wanted.begin(), wanted.end(), id) == wanted.end()) {
                EXPECT_FALSE(part->surface(id)->coloured) << id;
            }
        }
        kormo::api::OzmUIDialogDestroy_v(app_id, kDialog);
    }
    g_Options.COLOR_HOLES = 0;
}

TEST_F(OutputRun, RunsThatEndEarly) {
    {
        SCOPED_TRACE("a task request names no format");
        STavolixRequest request;
        request.format = u"NO SUCH FORMAT";
        CDlg_Config_Output_OzmUi dialog(&request);
        // The format is looked up while InitNew fills the dialog, so the run ends there with an
        // error before anything is shown.
        EXPECT_EQ(start(dialog, part), OZM_TK_E_NOT_FOUND);
        kormo::api::OzmUIDialogDestroy_v(app_id, kDialog);
    }
    {
        SCOPED_TRACE("the user cancels the direction choice");
        // The fixture's 3 passes over the direction dialog; 0 brings it up.
        g_Options.DIR_DEFAULT = 0;
        // The script is loaded before start() because the direction dialog already runs inside
        // InitNew.
        play("action tvq_user_select cancel_btn\n");
        CDlg_Config_Output_OzmUi dialog;
        EXPECT_EQ(start(dialog, part), OZM_TK_USER_ABORT);
        EXPECT_TRUE(session().script.at_end());
        EXPECT_TRUE(recorded({"message", "benutzerabbruch"}));
        kormo::api::OzmUIDialogDestroy_v(app_id, kDialog);
    }
    {
        SCOPED_TRACE("no direction of the chart has a hole");
        g_Options.DIR_DEFAULT = 0;
        play("action tvq_user_select ok_btn\n"); // no direction checked
        CDlg_Config_Output_OzmUi dialog;
        const int status = start(dialog, part);
        // OK with no direction checked is not an abort: the run goes on, finds no hole to chart
        // and says so.
        EXPECT_EQ(status, OZM_TK_E_NOT_FOUND);
        EXPECT_TRUE(recorded({"message", "no_holes_found"}));
    }
}

TEST_F(OutputRun, WithoutTheDialogTheRunAppliesAtOnce) {
    g_Options.SHOW_DIALOG = 0;
    // The whole run happens inside start(), so the picks for the table have to be ready before it.
    // There is no button in the script because no dialog waits for one.
    play(kPlaceTable);
    CDlg_Config_Output_OzmUi dialog;
    ASSERT_EQ(start(dialog, drawing), 0);
    EXPECT_TRUE(session().script.at_end());
    EXPECT_EQ(drawing->tables.size(), 1u);
    // The lists are freed just as after OK.
    EXPECT_EQ(dialog.m_Holes.GetSize(), 0);
}

// With MARK_COS the new table's view gets the coordinate system's symbol from the library, once per
// view; a symbol deleted by hand is placed anew, and a library without it places none.
TEST_F(OutputRun, TheNewTableMarksItsCoordinateSystemOncePerView) {
    g_Options.MARK_COS = 1;
    g_Options.SHOW_DIALOG = 0;
    // The symbols are looked for below the working directory, which SetUp has set to dir.
    const std::filesystem::path library = dir / "symbols_dtl" / "mm";
    std::filesystem::create_directories(library);
    for (const char* name : {"cos_holechart", "cos_holechart_inv"}) {
        // The symbol has one variable text, which the placed symbol is expected to fill with the
        // name of the coordinate system.
        std::ofstream(library / (std::string(name) + ".sym")) << "vartext bezeichnung\nline 0 0 10 0\n";
    }
    play(kPlaceTable);
    CDlg_Config_Output_OzmUi dialog;
    ASSERT_EQ(start(dialog, drawing), 0);
    ASSERT_EQ(drawing->tables.size(), 1u);
    const std::string prefix = "model " + drawing->name + " symbol ";
    // Takes the symbols from the session's dump, one line each, so that sheet, view, angle and
    // text can be checked together.
    auto symbol_lines = [&] {
        std::vector<std::string> found;
        for (const std::string& line : kormo::dump_lines(session())) {
            if (line.rfind(prefix, 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    };
    std::vector<std::string> lines = symbol_lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string csys_name = part->csys.at(0).name;
    EXPECT_NE(lines[0].find("name=cos_holechart sheet=1 view=1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("angle=0 bezeichnung=\"" + csys_name + "\""), std::string::npos) << lines[0];
    // The slot's name is made of the view's id and the symbol's id. It is how a later call knows
    // that the view already has its symbol.
    const std::string slot = "symbol_1_" + std::to_string(drawing->symbols.at(0).id);
    auto has_slot = [this](const std::string& name) {
        return std::any_of(drawing->extdata.begin(), drawing->extdata.end(),
                           [&](const kormo::ExtSlot& s) { return s.slot == name; });
    };
    EXPECT_TRUE(has_slot(slot));

    OzmSelection csys = tvq::testing::top_level_selection(part, part->csys.at(0).id, OZM_TYPE_CSYS, drawing);
    OzmView view = nullptr;
    ASSERT_EQ(OzmSelectionViewGet(csys, &view), 0);
    // The same view again: the slot names a symbol that still exists, so none is added.
    CUtilities::PlaceSymbols(kormo::handle_of(drawing), csys, view, 1);
    EXPECT_EQ(symbol_lines().size(), 1u) << "a second chart in the view";

    // The symbol deleted by hand; another symbol of the sheet keeps its id from being taken again.
    drawing->symbols.at(0).id = 7;
    drawing->touch();
    CUtilities::PlaceSymbols(kormo::handle_of(drawing), csys, view, 1);
    ASSERT_EQ(symbol_lines().size(), 2u) << "the deleted symbol is placed anew";
    EXPECT_FALSE(has_slot(slot));
    EXPECT_TRUE(has_slot("symbol_1_8"));

    drawing->symbols.clear();
    drawing->touch();
    std::filesystem::remove_all(library);
    // The drawing keeps definitions of its own, so they go too; otherwise the symbol could still
    // be had after its files are deleted.
    drawing->symbol_defs.clear();
    CUtilities::PlaceSymbols(kormo::handle_of(drawing), csys, view, 1);
    EXPECT_TRUE(symbol_lines().empty());
    EXPECT_TRUE(recorded({"message", "nosymbolfound"}));
    // The selection was made by this test for its own calls, so the test gives it back.
    OzmSelectionFree(&csys);
}

// The symbol and its angle follow the coordinate system's axes on the sheet.
TEST_F(OutputRun, TheSymbolFollowsTheAxesOnTheSheet) {
    g_Options.MARK_COS = 1;
    const std::filesystem::path library = dir / "symbols_dtl" / "mm";
    std::filesystem::create_directories(library);
    for (const char* name :
         {"cos_holechart", "cos_holechart_inv", "cos_holechart_yz", "cos_holechart_yz_inv"}) {
        std::ofstream(library / (std::string(name) + ".sym")) << "vartext bezeichnung\n";
    }
    struct Case {
        const char* what;
        double x[3], y[3];
        const char* symbol;
        const char* angle;
    };
    const double r = std::sqrt(3.0) / 2;
    // The angle is that of the x axis on the sheet: (0.866, 0.5) gives 30 degrees. Near an axis it
    // snaps: (0.05, 0.9987) is about 87.1 degrees and becomes 90, and (0.9987, -0.05) is about
    // 357.1 and becomes 0. An x axis standing upright on the sheet has no angle there and gets a
    // yz symbol, with _inv when it points into the sheet.
    const Case cases[] = {
        {"turned 30 degrees", {r, 0.5, 0}, {-0.5, r, 0}, "cos_holechart", "angle=30"},
        {"turned 210 degrees", {-r, -0.5, 0}, {0.5, -r, 0}, "cos_holechart", "angle=210"},
        {"x down the sheet", {0, -1, 0}, {1, 0, 0}, "cos_holechart", "angle=270"},
        {"near the y axis snaps", {0.05, 0.9987, 0}, {-0.9987, 0.05, 0}, "cos_holechart", "angle=90"},
        {"near the x axis snaps", {0.9987, -0.05, 0}, {0.05, 0.9987, 0}, "cos_holechart", "angle=0"},
        {"x out of the sheet", {0, 0, 1}, {1, 0, 0}, "cos_holechart_yz", "angle=0"},
        {"x into the sheet", {0, 0, -1}, {1, 0, 0}, "cos_holechart_yz_inv", "angle=0"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        kormo::View view = drawing->views.at(0);
        view.id = 10 + static_cast<int>(i);
        const Case& c = cases[i];
        // The third axis is the cross product of x and y, which keeps the view's system
        // right-handed. For x down the sheet, (0, -1, 0) and (1, 0, 0) give (0, 0, 1).
        const double z[3] = {c.x[1] * c.y[2] - c.x[2] * c.y[1], c.x[2] * c.y[0] - c.x[0] * c.y[2],
                             c.x[0] * c.y[1] - c.x[1] * c.y[0]};
        for (int k = 0; k < 3; ++k) {
            view.transform.m[0][k] = c.x[k];
            view.transform.m[1][k] = c.y[k];
            view.transform.m[2][k] = z[k];
        }
        // Adding can move the views in memory, and their addresses serve as handles below. So all
        // of them are added here, and the second loop takes the addresses.
        drawing->views.push_back(view);
    }
    drawing->touch();
    OzmExtdataClass chart_class{}; // a drawing without charts has nowhere to record its symbols
    ASSERT_EQ(CExtdata::ClassInit(kormo::handle_of(drawing), &chart_class), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // View 0 is the drawing's own, so case i has the view at i + 1.
        const kormo::View& view = drawing->views.at(i + 1);
        OzmSelection csys = tvq::testing::top_level_selection(part, part->csys.at(0).id, OZM_TYPE_CSYS);
        // The selection is made without a drawing and then given the view of this case, so that
        // the axes are seen through its transform.
        ASSERT_EQ(OzmSelectionViewSet(reinterpret_cast<OzmView>(const_cast<kormo::View*>(&view)), &csys), 0);
        const std::size_t before = drawing->symbols.size();
        CUtilities::PlaceCsysSymbol(kormo::handle_of(drawing), csys,
                                    reinterpret_cast<OzmView>(const_cast<kormo::View*>(&view)), view.id);
        OzmSelectionFree(&csys);
        ASSERT_EQ(drawing->symbols.size(), before + 1);
        // The blanks on both sides make the id match as a whole, so that a shorter number is not
        // found inside a longer one.
        const std::string view_text = " view=" + std::to_string(view.id) + " ";
        std::string line;
        for (const std::string& l : kormo::dump_lines(session())) {
            if (l.find(" symbol ") != std::string::npos && l.find(view_text) != std::string::npos) {
                line = l;
            }
        }
        // The blank after the name keeps cos_holechart from matching cos_holechart_yz; the one
        // after the angle does the same for angle=0.
        EXPECT_NE(line.find(std::string("name=") + c.symbol + " "), std::string::npos) << line;
        EXPECT_NE(line.find(std::string(" ") + c.angle + " "), std::string::npos) << line;
    }
}

// A picked point and two picked edges give a coordinate system placed from the library's UDFs: the
// base system once, then the chart system on it with the angles and the origin.
TEST_F(OutputRun, APickedPointAndTwoEdgesPlaceTheLibrarysCoordinateSystems) {
    const std::filesystem::path library = dir / "symbols_dtl" / "mm";
    std::filesystem::create_directories(library);
    for (const char* name : {"sim_standard_csys", "sim_bezugs_csys"}) {
        std::ofstream(library / (std::string(name) + ".gph")) << "udf\n";
    }
    kormo::Point corner;
    corner.id = 900;
    corner.name = "CORNER";
    // The point lies on the plate's corner at height 20, where the two edges picked below meet.
    corner.position = {0, 0, 20};
    part->points.push_back(corner);
    int x_edge = -1, y_edge = -1;
    for (const kormo::Edge& e : part->edges) {
        const bool at_corner =
            std::fabs(e.start.x) + std::fabs(e.start.y) + std::fabs(e.start.z - 20) < 1e-9 ||
            std::fabs(e.end.x) + std::fabs(e.end.y) + std::fabs(e.end.z - 20) < 1e-9;
        // Of the straight edges ending at the corner, those that keep their height lie in the top
        // face. One without change in y runs along x; the other one is the y edge.
        if (e.type == kormo::EdgeType::line && at_corner && std::fabs(e.end.z - e.start.z) < 1e-9) {
            (std::fabs(e.end.y - e.start.y) < 1e-9 ? x_edge : y_edge) = e.id;
        }
    }
    ASSERT_TRUE(x_edge > 0 && y_edge > 0);
    const std::string m = " " + part->name + "\n";
    session().current = part;
    g_Options.CSYS_AUTOSELECT = 0;
    // No automatic choice and creation allowed: UserSelectCsys then asks for the picks.
    g_Options.CSYS_CREATE = 1;
    // The point, then the x and the y edge.
    auto pick_csys = [&](CDlg_Config_Output_OzmUi& run) {
        OzmMdlCurrentGet(&run.m_pCurrent);
        OzmMdlTypeGet(run.m_pCurrent, &run.m_iMode);
        // The script is loaded afresh for each run and names the part in each pick, as another
        // model could have the same ids.
        play("pick point 900" + m + "pick edge " + std::to_string(x_edge) + m + "pick edge " +
             std::to_string(y_edge) + m);
        return run.UserSelectCsys();
    };
    CDlg_Config_Output_OzmUi dialog;
    ASSERT_EQ(pick_csys(dialog), 0);
    EXPECT_TRUE(session().script.at_end());
    EXPECT_EQ(dialog.m_bCsysCreated, 1);
    ASSERT_EQ(part->udfs.size(), 2u);
    EXPECT_EQ(part->udfs[0].file, "sim_standard_csys");
    EXPECT_EQ(part->udfs[1].file, "sim_bezugs_csys");
    // A placed UDF's features follow its group by id: here the base feature is the group plus 1
    // and its coordinate system the group plus 2.
    const kormo::Feature* base = part->feature(part->udfs[0].group + 1);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->name, "KRZ_HC_STANDARD");
    // The chart system hangs on the base system: its one reference is the coordinate system of the
    // first UDF.
    EXPECT_EQ(part->udfs[1].references,
              (std::vector<std::pair<std::string, std::string>>{
                  {"bg_ursprung", "25 " + std::to_string(part->udfs[0].group + 2)}}));
    std::vector<std::string> values;
    for (const auto& [name, value] : part->udfs[1].dimensions) {
        values.push_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"x_wink", "y_wink", "z_wink", "x_wert", "y_wert", "z_wert"}));
    // The sixth dimension is z_wert, the height of the picked point: 20.
    EXPECT_DOUBLE_EQ(part->udfs[1].dimensions[5].second, 20);
    OzmModelitem made{};
    ASSERT_EQ(OzmSelectionModelitemGet(dialog.m_Csys, &made), 0);
    EXPECT_EQ(made.type, OZM_TYPE_CSYS);
    EXPECT_EQ(made.id, part->udfs[1].group + 2);
    // The system is named after its own id, which keeps the names of several apart.
    EXPECT_EQ(std::u16string(dialog.m_szCsysName), u"tvq100_" + btk::u16::number(made.id));

    // The base system is placed once: a second system hangs on the same one.
    CDlg_Config_Output_OzmUi again;
    ASSERT_EQ(pick_csys(again), 0);
    // Two runs make three UDFs: the base once and one chart system for each run.
    ASSERT_EQ(part->udfs.size(), 3u);
    EXPECT_EQ(part->udfs[2].references, part->udfs[1].references);
}

// After a hole moved, the next run's page shows its row as changed with the new position and the
// table's next change index; the other rows stay as they were.
TEST_F(OutputRun, AMovedHoleShowsAsChangedInTheNextRun) {
    {
        CDlg_Config_Output_OzmUi dialog;
        ASSERT_EQ(start(dialog, drawing), 0);
        play(std::string("action tvq_config_output ok_btn\n") + kPlaceTable);
        ASSERT_EQ(dialog.Show(), 0);
    }
    int moved_feature = 0;
    for (const kormo::Feature& f : part->features) {
        moved_feature = f.name == "THRU_B" ? f.id : moved_feature;
    }
    ASSERT_GT(moved_feature, 0);
    // The move is 5 along x, which brings the hole to x = 35 in the chart's system. The loop below
    // knows it by that value.
    ASSERT_TRUE(part->move_feature(moved_feature, {5, 0, 0}));

    CDlg_Config_Output_OzmUi again;
    ASSERT_EQ(start(again, drawing), 0);
    ASSERT_EQ(again.m_Tables.GetSize(), 1);
    int changed = 0;
    for (const std::string& row : rows("sublist_0")) {
        const SHoleData* hole = again.m_Holes[std::stoi(row)];
        const bool moved = std::fabs(hole->CsysPosition[0] - 35) < 1e-6;
        SCOPED_TRACE(row);
        EXPECT_EQ((hole->iState & HOLE_STATE_VALUE_CHANGED) != 0, moved);
        // The moved hole carries the table's change index, 1 for the first change after the table
        // was written; the holes that stayed keep 0.
        EXPECT_EQ(hole->iNoteInt, moved ? again.m_Tables[0].iChangeIndex : 0);
        changed += moved ? 1 : 0;
    }
    // Makes sure that the value 35 picked out one hole, as the checks in the loop would also hold
    // if none had moved.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(again.m_Tables[0].iChangeIndex, 1);
}

// A new chart coordinate system from picked edges: a circular edge is refused, parallel edges and an
// abort make none. (kormo places a coordinate system's origin on points, axes and coordinate systems
// only, so the creation on two edges itself is not run here.)
TEST_F(OutputRun, PickedEdgesForANewCoordinateSystem) {
    // Finds a straight edge of the top face, at height 20, that runs along the given axis (0 is x,
    // 1 is y) at the given offset on the other one. It gives -1 if there is none.
    auto edge_along = [this](int axis, double offset) {
        for (const kormo::Edge& e : part->edges) {
            const double d[3] = {e.end.x - e.start.x, e.end.y - e.start.y, e.end.z - e.start.z};
            const double at[3] = {e.start.x, e.start.y, e.start.z};
            const int other = axis == 0 ? 1 : 0;
            if (e.type == kormo::EdgeType::line && std::fabs(d[axis]) > 1 && std::fabs(d[other]) < 1e-9 &&
                std::fabs(d[2]) < 1e-9 && std::fabs(at[2] - 20) < 1e-9 &&
                std::fabs(at[other] - offset) < 1e-9) {
                return e.id;
            }
        }
        return -1;
    };
    int arc = -1;
    for (const kormo::Edge& e : part->edges) {
        arc = arc < 0 && e.type == kormo::EdgeType::arc ? e.id : arc;
    }
    // Both run along x, one at y = 0 and one at y = 40, so they are parallel and fix no plane
    // angle between two axes.
    const int x0 = edge_along(0, 0), x40 = edge_along(0, 40);
    ASSERT_TRUE(x0 > 0 && x40 > 0 && arc > 0);
    const std::string m = " " + part->name + "\n";
    auto pick = [&](int id) { return "pick edge " + std::to_string(id) + m; };
    struct Case {
        const char* what;
        std::string script;
        int status;
        std::vector<const char*> told;
    };
    // In the second case the arc is refused and must not count as one of the two edges: x0 and x40
    // are then taken and fail as parallel ones. If the arc did count, the last pick would stay in
    // the script and the at_end check would fail.
    const Case cases[] = {
        {"parallel edges", pick(x0) + pick(x40), OZM_TK_GENERAL_ERROR, {"create_csys_error"}},
        {"a circular edge is refused, the next one counts",
         pick(arc) + pick(x0) + pick(x40),
         OZM_TK_GENERAL_ERROR,
         {"refused=-18", "create_csys_error"}},
        {"escape at the second edge", pick(x0) + "escape\n", OZM_TK_USER_ABORT, {"benutzerabbruch"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        first_event = session().events().size();
        session().current = part;
        g_Options.CSYS_AUTOSELECT = 0;
        g_Options.CSYS_CREATE = 1;
        // Counted before the picks, because a failed or aborted creation must leave the part with
        // as many systems as it had.
        const std::size_t systems = part->csys.size();
        CDlg_Config_Output_OzmUi dialog;
        OzmMdlCurrentGet(&dialog.m_pCurrent);
        OzmMdlTypeGet(dialog.m_pCurrent, &dialog.m_iMode);
        play(c.script);
        EXPECT_EQ(dialog.UserSelectCsys(), c.status);
        EXPECT_TRUE(session().script.at_end());
        for (const char* text : c.told) {
            EXPECT_TRUE(recorded({text})) << text;
        }
        EXPECT_EQ(part->csys.size(), systems);
        EXPECT_EQ(dialog.m_bCsysCreated, 0);
    }
}

// The "tab50_" slot as the tables write it, and slots that are cut or carry an index at the end of int.
TEST(TableSlot, ReadsFormatTypeDiameterAndTheNextChange) {
    // The four parts are format, hole type, diameter and last change. The next change is one more
    // than the stored one, so 2 gives 3.
    const output_rows::TableSlot slot = output_rows::parse_table_slot(u"<Standard><Bohrung><6.6><2>");
    EXPECT_EQ(slot.format, u"Standard");
    EXPECT_TRUE(slot.typed);
    EXPECT_EQ(slot.hole_type, u"Bohrung");
    EXPECT_DOUBLE_EQ(slot.diameter, 6.6);
    EXPECT_EQ(slot.change_index, 3);

    // The second part has no closing bracket and is not taken: the format stays, the slot counts
    // as untyped and the change index falls back to 1, as it does for an empty slot.
    const output_rows::TableSlot cut = output_rows::parse_table_slot(u"<Standard><Bohrung");
    EXPECT_EQ(cut.format, u"Standard");
    EXPECT_FALSE(cut.typed);
    EXPECT_EQ(cut.change_index, 1);
    EXPECT_EQ(output_rows::parse_table_slot(u"").change_index, 1);

    // One more than the largest int would overflow, so the index stays at 2147483647.
    EXPECT_EQ(output_rows::parse_table_slot(u"<F><-><-1><2147483647>").change_index, 2147483647);
    // The number does not fit into an int and is limited first: -2147483647 plus 1 gives the
    // expected value.
    EXPECT_EQ(output_rows::parse_table_slot(u"<F><-><-1><-99999999999>").change_index, -2147483646);
}

} // namespace
} // namespace dialogs_test
