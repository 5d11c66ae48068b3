// The configuration dialog's option page in kormo: one row per option under its headings (the
// customer groups only when switched on), the value menu of the selected row, typed values checked
// by kind, and the options file written back on OK with the user's lines kept in place.
#include "plugin/config/file_data.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"
#include "plugin/ui/item.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;

// Tests of this fixture run against a configuration directory of their own, which they reach
// through the TVQ_USER_CONFIG_PATH environment variable. SetUp puts the variable in place and
// creates the configuration files, a test then replaces the options file with start_from and opens
// the dialog, and TearDown puts the variable back and destroys the dialog in the host.
class CfgOption : public KormoDialogs {
protected:
    void SetUp() override {
        KormoDialogs::SetUp();
        root = install_dir() / "option_config";
        // The directory is not removed in TearDown, so what an earlier test wrote has to go here,
        // before the new files are created.
        fs::remove_all(root);
        fs::create_directories(root);
        // The value is copied into a string because the pointer from getenv need not survive the
        // setenv below. An unset variable leaves saved empty, which TearDown tells apart from a
        // variable set to an empty text.
        if (const char* value = std::getenv("TVQ_USER_CONFIG_PATH")) {
            saved = value;
        }
        setenv("TVQ_USER_CONFIG_PATH", root.c_str(), 1);
        // The variable must already point at the new directory when the files are made. A fatal
        // failure here keeps the test body from running, while TearDown still runs and restores
        // the variable.
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
    }
    void TearDown() override {
        if (saved) {
            setenv("TVQ_USER_CONFIG_PATH", saved->c_str(), 1);
        } else {
            unsetenv("TVQ_USER_CONFIG_PATH");
        }
        // Destroying the dialog by its name also covers a test that an ASSERT left early, so that
        // the next test can create a dialog of the same name.
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_cfg_main");
        KormoDialogs::TearDown();
    }
    fs::path options_file() const { return root / "holechart_options.cfg"; }
    // The options file as the test starts from it; none at all for nullopt.
    void start_from(const std::optional<std::string>& text) const {
        // Removing a file that does not exist is no error. After this, nullopt means that there is
        // no file, while an empty string still creates one with no lines; the tests use both
        // starts.
        fs::remove(options_file());
        if (text) {
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk before the dialog reads it.
            std::ofstream(options_file(), std::ios::binary) << *text;
        }
    }
    // Returns the bytes as they stand, so that tabs, line ends and the end of the last line count
    // in a comparison. A file that cannot be opened gives an empty string and no error.
    std::string options_text() const {
        std::ifstream in(options_file(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The resource name has to be set before the dialog is created; host and the scripts use the
    // same name to find the components. The status goes back to the test, which asserts 0 itself.
    static int open(CDlg_Cfg_Main_OzmUi& dialog) {
        dialog.SetResourceName(u"tvq_cfg_main");
        return dialog.CreateOzmEDialog();
    }
    // Looks the component up on the host's side, so the expectations check what has arrived in
    // kormo and not what the dialog object holds in its members.
    static kormo::ui::Component* host(const char* component) {
        return kormo::session().dialogs.component("tvq_cfg_main", component);
    }
    // The label of a row of the option list; empty when it has no such row.
    static std::u16string row(const std::string& name) {
        // Names and labels are parallel, so the index found in one is good for the other. A label
        // holds key, value and description separated by tabs, for example DIGITS, 3 and "Decimal
        // places".
        const kormo::ui::Component* list = host("hc_config_list");
        for (std::size_t i = 0; i < list->names.size(); ++i) {
            if (list->names[i] == name) {
                return list->labels[i];
            }
        }
        return u"";
    }
    // A person selecting a row, as the host reports it to the dialog.
    static void select_row(CDlg_Cfg_Main_OzmUi& dialog, const std::string& name) {
        // The toolkit call takes pointers to writable characters, so the name is copied into a
        // string that lives until the call is over.
        std::string chosen = name;
        char* names[] = {chosen.data()};
        // The selection must be in the host before OnAction runs, since the event itself carries
        // no row. A failed ASSERT leaves only this helper and not the test that called it.
        ASSERT_EQ(OzmUIListSelectednamesSet("tvq_cfg_main", "hc_config_list", 1, names), 0);
        dialog.OnAction(dialog.m_pOptionList, KRZ_EVENT_SELECT);
    }

    fs::path root;
    // Empty when the variable was not set before the test; TearDown then unsets it instead of
    // writing an empty value.
    std::optional<std::string> saved;
};

// The file of the example: settings, a comment with a per-cent sign, a retired key, the old
// sort order in both forms, an unknown key, an empty line, a key twice and a last line without end.
const std::string kUsersFile = "! options, 100% our own\n"
                               "CREATE_DRW_FILE\t1\n"
                               "NOTE_FORMAT\t<IDNUM=3> <PARAM>\n"
                               "NOTE_PARAMETER PART_NO\n"
                               "USE_NEW_SORT_ORDER\tNO\n"
                               "USE_NEW_SORT_ORDER\tYES\n"
                               "MY_OWN_KEY\tkept as it is\n"
                               "\n"
                               "DIGITS\t2\n"
                               "DOUBLE_DM\tYES\n"
                               "DIGITS 2\n"
                               "! no line end";

// Both cases make the same edit on the same file and differ only in the button at the end. OK must
// write the edit together with the migrated lines, and Cancel must leave the file byte for byte as
// it was, retired keys included.
TEST_F(CfgOption, OkWritesTheFileBackAndCancelLeavesIt) {
    struct Case {
        const char* script;
        std::string written;
    };
    // In the OK case PART_NO from the retired NOTE_PARAMETER line moves into <PARAM>, which
    // becomes <PARAM=PART_NO>, and the old line turns into a "!***" comment. Of the two
    // USE_NEW_SORT_ORDER lines only the one with NO is commented out. Both DIGITS lines get the 4,
    // the second with a tab for its blank, the last line gets its line end, and two keys the file
    // lacked are appended.
    const Case cases[] = {
        {"set tvq_cfg_main hc_config_list DIGITS\naction tvq_cfg_main hc_config_list select\n"
         "set tvq_cfg_main wert_combo 4_DIGITS\naction tvq_cfg_main wert_combo select\naction tvq_cfg_main "
         "ok_btn\n",
         "! options, 100% our own\n"
         "CREATE_DRW_FILE\t1\n"
         "NOTE_FORMAT\t<IDNUM=3> <PARAM=PART_NO>\n"
         "!***NOTE_PARAMETER\tNo longer valid. Parameter value can now be added to the note using "
         "<PARAM=x>.\n"
         "!***USE_NEW_SORT_ORDER\tNo longer valid.\n"
         "USE_NEW_SORT_ORDER\tYES\n"
         "MY_OWN_KEY\tkept as it is\n"
         "\n"
         "DIGITS\t4\n"
         "!***DOUBLE_DM\tReplaced by: <D#'SIGN'#D2;x>\n"
         "DIGITS\t4\n"
         "! no line end\n"
         "CONE_VALUE1_FORMAT\t\n"
         "CONE_VALUE2_FORMAT\t\n"},
        {"set tvq_cfg_main hc_config_list DIGITS\naction tvq_cfg_main hc_config_list select\n"
         "set tvq_cfg_main wert_combo 4_DIGITS\naction tvq_cfg_main wert_combo select\n"
         "action tvq_cfg_main cancel_btn\n",
         kUsersFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Written anew for each case, as the OK case has changed the file that the Cancel case
        // must start from.
        start_from(kUsersFile);
        CDlg_Cfg_Main_OzmUi dialog;
        ASSERT_EQ(open(dialog), 0);
        // The page shows the migrated note format before anything is written.
        EXPECT_EQ(row("NOTE_FORMAT"), u"NOTE_FORMAT\t<IDNUM=3> <PARAM=PART_NO>\tFormat of a note");
        // The script is handed over first and is then worked off while Show runs the dialog.
        play(c.script);
        dialog.Show();
        // A dialog that ended before the button at the end of the script would leave actions
        // behind, and the comparison of the file would then prove little.
        EXPECT_TRUE(kormo::session().script.at_end());
        EXPECT_EQ(options_text(), c.written);
    }
    // The same object is read into twice, so the change of DIGITS from 2 to 4 also shows that a
    // second read replaces the values of the first. Reading the written text back proves that the
    // migrated note format survives without its old NOTE_PARAMETER line.
    SOptions read_back;
    ASSERT_EQ(FileData::ReadDefOptions(read_back), 0);
    EXPECT_EQ(read_back.DIGITS, 2); // the cancelled run's file
    start_from(cases[0].written);
    ASSERT_EQ(FileData::ReadDefOptions(read_back), 0);
    EXPECT_EQ(read_back.DIGITS, 4);
    EXPECT_EQ(read_back.CREATE_DRW_FILE, 1);
    EXPECT_EQ(std::u16string(read_back.NOTE_FORMAT), u"<IDNUM=3> <PARAM=PART_NO>");
}

// OK rewrites the file even when nothing was edited. The user's lines keep their order, but
// settings come out in one form: a tab after the key, numbers without needless zeros, and a plain
// line feed at the end.
TEST_F(CfgOption, OkWithoutChangesKeepsTheLinesAndAppendsWhatDiffersFromTheDefaults) {
    // None of the files below has these two keys, so both are appended with an empty value after
    // the tab. An absent key such as DIGITS, which stands at its built-in 3, gets no line.
    const std::string cones = "CONE_VALUE1_FORMAT\t\nCONE_VALUE2_FORMAT\t\n";
    // With its mark and line feed this comment is 602 characters long. It has to come back as one
    // line, neither cut nor broken where a reading buffer might end.
    const std::string long_comment = "!" + std::string(600, 'x') + "\n";
    struct Case {
        const char* name;
        // The "no file" case needs nullopt, since an empty string would create an empty file.
        std::optional<std::string> file;
        std::string written;
    };
    const Case cases[] = {
        {"one setting", "CREATE_DRW_FILE\t1\n", "CREATE_DRW_FILE\t1\n" + cones},
        {"no file", std::nullopt, cones},
        {"reals in their own form", "ARRANGE_TABLES 5.0\nELBOW_DIST\t7.50\n",
         "ARRANGE_TABLES\t5\nELBOW_DIST\t7.5\n" + cones},
        {"a switched group", "STAVOLEN\tYES\n", "STAVOLEN\tYES\n" + cones},
        // A heading that bears the name of its switch writes nothing in the switch's line.
        {"a heading named as its switch", "HALDRING\tYES\n", "HALDRING\tYES\n" + cones},
        {"a line longer than a piece", long_comment, long_comment + cones},
        {"CRLF line ends", "DIGITS\t5\r\n! note\r\n", "DIGITS\t5\n! note\n" + cones},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_from(c.file);
        CDlg_Cfg_Main_OzmUi dialog;
        ASSERT_EQ(open(dialog), 0);
        // A script of OK alone, so a difference between the two texts comes from reading and
        // writing and not from an edit.
        play("action tvq_cfg_main ok_btn\n");
        EXPECT_EQ(dialog.Show(), 0);
        EXPECT_EQ(options_text(), c.written);
    }
}

TEST_F(CfgOption, TheRowsShowEveryOptionUnderItsHeadingAndTheGroupsOnlyWhenSwitchedOn) {
    // The rows that depend on a switch in the file. A case lists those it expects, and the rest of
    // this list must then be absent, so a group shown by mistake fails just as a lacking one does.
    const std::vector<std::string> switched = {
        "TVQ_ADD_MENU_IN_MORVEL", "STAVOLEN-SPECIAL", "STAVOLEN_GEWINDETIEFE", "VJT-SPECIAL", "VJT_TOL_T",
        "QUENTOR-SPECIAL",        "HALDRING"};
    struct Case {
        const char* file;
        std::vector<std::string> shown;
    };
    // Both 1 and YES switch a group on, and STAVOLEN_USA brings the STAVOLEN rows although
    // STAVOLEN itself is not set. The empty file switches none on.
    const Case cases[] = {
        {"", {}},
        {"TVQ_ADD_MENU_IN_MORVEL\t1\n", {"TVQ_ADD_MENU_IN_MORVEL"}},
        {"STAVOLEN_USA\tYES\n", {"STAVOLEN-SPECIAL", "STAVOLEN_GEWINDETIEFE"}},
        {"VJT\t1\nQUENTOR\t1\n", {"VJT-SPECIAL", "VJT_TOL_T", "QUENTOR-SPECIAL"}},
        {"HALDRING\t1\n", {"HALDRING"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        start_from(std::string(c.file));
        CDlg_Cfg_Main_OzmUi dialog;
        ASSERT_EQ(open(dialog), 0);
        for (const std::string& name : switched) {
            // The comparison runs in both directions: row gives an empty text for a name the list
            // does not have, and that must agree with the name being absent from the case.
            const bool expected = std::find(c.shown.begin(), c.shown.end(), name) != c.shown.end();
            EXPECT_EQ(!row(name).empty(), expected) << name;
        }
        // This loop never runs the dialog to its end, so it is destroyed by hand before the next
        // round creates another one under the same name.
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_cfg_main");
    }
    // DIGITS is set away from its default of 3, so the 5 in its row can only come from this file;
    // the rows of options not named here show built-in values.
    start_from(std::string("DIGITS\t5\nSTAVOLEN\t1\n"));
    CDlg_Cfg_Main_OzmUi dialog;
    ASSERT_EQ(open(dialog), 0);
    const kormo::ui::Component* list = host("hc_config_list");
    // Guards the call of front below, which is undefined for an empty list.
    ASSERT_FALSE(list->names.empty());
    EXPECT_EQ(list->names.front(), "OPTIONS_GENERAL");
    EXPECT_EQ(list->selected, (std::vector<std::string>{"OPTIONS_GENERAL"}));
    EXPECT_EQ(row("OPTIONS_GENERAL"), u"- - - - General: text exports - - - -\t-\t-");
    EXPECT_EQ(row("DIGITS"), u"DIGITS\t5\tDecimal places");
    EXPECT_EQ(row("SHOW_DIALOG"), u"SHOW_DIALOG\tYES\tShow the output dialog: yes");
    EXPECT_EQ(row("CREATE_DRW_FILE"), u"CREATE_DRW_FILE\t0\tWrite no file");
    EXPECT_EQ(row("UDF_RECOGNITION"), u"UDF_RECOGNITION\tKRZ\tThe plug-in's own UDFs");
    EXPECT_EQ(row("EPSILON_BORETABLE"), u"EPSILON_BORETABLE\t0.001\tTolerance of the comparisons");
    EXPECT_EQ(row("STAVOLEN_GEWINDEDM"), u"STAVOLEN_GEWINDEDM\t\u00D8G\tParameter of the thread diameter");
    // Every row and every choice has its description in the installation's texts.
    ASSERT_GT(dialog.OptionEntryCount(), 0);
    for (int i = 0; i < dialog.OptionEntryCount(); ++i) {
        const SOptionEntry& e = dialog.OptionEntryAt(i);
        SCOPED_TRACE(btk::u16::narrow(e.key));
        EXPECT_NE(e.label[0], u'\0');
        // An option keeps its choices in one of two arrays: textChoices is null when they are in
        // intChoices, and choiceCount counts whichever is used. A row without choices skips the
        // loop.
        for (int c = 0; c < e.choiceCount; ++c) {
            EXPECT_NE((e.textChoices ? e.textChoices[c].label : e.intChoices[c].label)[0], u'\0');
        }
    }
}

// Selecting a row has to set up the menu completely: its items, the selected one, whether typing
// is allowed, its text and its height. One dialog goes through the rows in turn, so anything left
// over from the row before shows up as a failure.
TEST_F(CfgOption, TheValueMenuOffersWhatTheSelectedRowTakes) {
    struct Case {
        const char* row;
        std::vector<std::string> names;
        std::vector<std::u16string> labels;
        std::vector<std::string> selected;
        bool editable;
        // Here value is the text in the menu itself, which is filled for a row that takes typed
        // text; edit is what option_edit shows, the key of the row or nothing for a heading.
        std::u16string value, edit, row_text;
        // As many rows as there are choices, such as 9 for DIGITS with 0 to 8, and 1 when there
        // are none.
        int visible_rows;
    };
    // The number in front is the position of the choice and not its value. For DIGITS the two
    // happen to agree, but 0_COMMAND_PRIORITY below stands for the value 2.
    const std::vector<std::string> digits = {"0_DIGITS", "1_DIGITS", "2_DIGITS", "3_DIGITS", "4_DIGITS",
                                             "5_DIGITS", "6_DIGITS", "7_DIGITS", "8_DIGITS"};
    const Case cases[] = {
        {"DIGITS",
         digits,
         {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"},
         {"3_DIGITS"},
         false,
         u"",
         u"DIGITS",
         u"DIGITS\t3\tDecimal places",
         9},
        {"OPTIONS_NOTES", {}, {}, {}, false, u"", u"", u"- - - - Notes - - - -\t-\t-", 1},
        {"SHOW_DIALOG",
         {"SHOW_DIALOG_NO", "SHOW_DIALOG_YES"},
         {u"NO Show the output dialog: no", u"YES Show the output dialog: yes"},
         {"SHOW_DIALOG_YES"},
         false,
         u"",
         u"SHOW_DIALOG",
         u"SHOW_DIALOG\tYES\tShow the output dialog: yes",
         2},
        {"DIAMETER_FOR_THREADNAMES",
         {"0_DIAMETER_FOR_THREADNAMES", "1_DIAMETER_FOR_THREADNAMES"},
         {u"THREAD The thread's diameter", u"HOLE The hole's diameter"},
         {"0_DIAMETER_FOR_THREADNAMES"},
         false,
         u"",
         u"DIAMETER_FOR_THREADNAMES",
         u"DIAMETER_FOR_THREADNAMES\tTHREAD\tThe thread's diameter",
         2},
        // A value outside the choices: the first choice is shown and the description stays empty.
        {"COMMAND_PRIORITY",
         {"0_COMMAND_PRIORITY", "1_COMMAND_PRIORITY"},
         {u"2 Other commands stay available", u"3 Other commands wait"},
         {"0_COMMAND_PRIORITY"},
         false,
         u"",
         u"COMMAND_PRIORITY",
         u"COMMAND_PRIORITY\t7\t",
         2},
        {"ARRANGE_TABLES",
         {},
         {},
         {},
         true,
         u"5",
         u"ARRANGE_TABLES",
         u"ARRANGE_TABLES\t5\tDistance between arranged tables",
         1},
    };
    // The choices of COMMAND_PRIORITY are 2 and 3, so 7 matches neither. The row must still show
    // the 7 from the file although the menu displays its first choice.
    start_from(std::string("COMMAND_PRIORITY\t7\n"));
    CDlg_Cfg_Main_OzmUi dialog;
    ASSERT_EQ(open(dialog), 0);
    // DIGITS once more at the end: a menu that held other rows' choices still selects its value.
    std::vector<Case> order(std::begin(cases), std::end(cases));
    // The row before this one is ARRANGE_TABLES, which is typed and has no choices. Going back to
    // DIGITS must therefore bring back nine items, turn typing off and clear the text "5".
    order.push_back(cases[0]);
    for (const Case& c : order) {
        SCOPED_TRACE(c.row);
        select_row(dialog, c.row);
        const kormo::ui::Component* menu = host("wert_combo");
        EXPECT_EQ(menu->names, c.names);
        if (!c.names.empty()) { // an emptied menu may keep a stale label the names no longer show
            EXPECT_EQ(menu->labels, c.labels);
        }
        EXPECT_EQ(menu->selected, c.selected);
        EXPECT_EQ(menu->editable, c.editable);
        EXPECT_EQ(menu->value, c.value);
        EXPECT_EQ(menu->visible_rows, c.visible_rows);
        EXPECT_EQ(host("option_edit")->value, c.edit);
        EXPECT_EQ(row(c.row), c.row_text);
    }
}

// The two ways to change a value are picking an item and typing. Both set the host's menu first
// and then report the event, and the row in the list must follow at once, without OK.
TEST_F(CfgOption, AChangedValueRewritesItsRowAndATypedOneMustFitItsKind) {
    struct Case {
        const char* row;
        const char* item;  // chosen in the menu, or null when typed
        const char* typed; // typed into the menu
        std::u16string row_text;
        std::u16string menu_value; // what the menu shows afterwards
    };
    // Accepted typed numbers are stored as numbers, so the row shows their plain form while the
    // menu keeps the text: "-1.50" gives -1.5 and "12." gives 12. A lone minus and an empty text
    // count as 0. A comma, an exponent or a minus behind the digits is refused.
    const Case cases[] = {
        {"DIGITS", "5_DIGITS", nullptr, u"DIGITS\t5\tDecimal places", u""},
        {"SHOW_DIALOG", "SHOW_DIALOG_NO", nullptr, u"SHOW_DIALOG\tNO\tShow the output dialog: no", u""},
        {"CREATE_DRW_FILE", "2_CREATE_DRW_FILE", nullptr,
         u"CREATE_DRW_FILE\t2\tChoose the name in a file dialog", u""},
        {"UDF_DIR", "1_UDF_DIR", nullptr, u"UDF_DIR\t-X\tMinus X", u""},
        {"DATE_FORMAT", nullptr, "yyyy-mm-dd", u"DATE_FORMAT\tyyyy-mm-dd\tDate format", u"yyyy-mm-dd"},
        {"ARRANGE_TABLES", nullptr, "-1.50", u"ARRANGE_TABLES\t-1.5\tDistance between arranged tables",
         u"-1.50"},
        {"ARRANGE_TABLES", nullptr, "12.", u"ARRANGE_TABLES\t12\tDistance between arranged tables", u"12."},
        {"ARRANGE_TABLES", nullptr, "-", u"ARRANGE_TABLES\t0\tDistance between arranged tables", u"-"},
        {"ELBOW_DIST", nullptr, "", u"ELBOW_DIST\t0\tDistance of the leader elbow", u""},
        // Refused: the menu gets the former value back and the row stays.
        {"NOTE_MIN_DISTANCE", nullptr, "2,5", u"NOTE_MIN_DISTANCE\t12\tLeast distance of a note", u"12"},
        {"NOTE_MAX_DISTANCE", nullptr, "1e3", u"NOTE_MAX_DISTANCE\t24\tGreatest distance of a note", u"24"},
        {"NOTE_DISTANCE_FROM_VIEW", nullptr, "3-",
         u"NOTE_DISTANCE_FROM_VIEW\t12\tDistance of the notes from the view", u"12"},
    };
    // An empty file leaves the options at their built-in values, which is where the 12 and 24 of
    // the refused cases come from.
    start_from(std::string());
    CDlg_Cfg_Main_OzmUi dialog;
    ASSERT_EQ(open(dialog), 0);
    // The cases share one dialog and build on each other: ARRANGE_TABLES goes from 5 to -1.5, then
    // to 12 and then to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + (c.item ? c.item : c.typed));
        select_row(dialog, c.row);
        kormo::ui::Component* menu = host("wert_combo");
        if (c.item) {
            // The toolkit call takes pointers to writable characters, hence the cast of the
            // constant name.
            char* chosen[] = {const_cast<char*>(c.item)};
            ASSERT_EQ(OzmUIOptionmenuSelectednamesSet("tvq_cfg_main", "wert_combo", 1, chosen), 0);
            dialog.OnAction(dialog.m_pValueCombo, KRZ_EVENT_SELECT);
        } else {
            ASSERT_EQ(OzmUIOptionmenuValueSet("tvq_cfg_main", "wert_combo", btk::u16::widen(c.typed).c_str()),
                      0);
            // Typing is reported with another event than picking, and it is the typed text, not an
            // item name, that has to be checked.
            dialog.OnAction(dialog.m_pValueCombo, KRZ_EVENT_INPUT);
        }
        EXPECT_EQ(row(c.row), c.row_text);
        EXPECT_EQ(menu->value, c.menu_value);
    }
}

// A page without entries says so in the message area and ends the dialog with -1.
TEST_F(CfgOption, APageWithoutEntriesEndsTheDialogWithALoadError) {
    // The file itself loads well; the failure is brought about further down by calling its handler
    // directly.
    start_from(kUsersFile);
    CDlg_Cfg_Main_OzmUi dialog;
    ASSERT_EQ(open(dialog), 0);
    dialog.OptionLoadFailed();
    EXPECT_EQ(dialog.m_iExitStatus, -1);
    EXPECT_TRUE(recorded({"text=\"holechart_options.cfg - The settings could not be loaded.\""}));
    // The dialog object and the host keep the exit status separately, so both are checked. The
    // host's dialog can still be looked up after its exit, as it has not been destroyed yet.
    const kormo::ui::Dialog* shown = kormo::session().dialogs.dialog("tvq_cfg_main");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->exited);
    EXPECT_EQ(shown->exit_status, -1);
}

// Asks for the default of a single key without opening a dialog. Status 0 comes with the text as
// the page would write it, so a switch reads YES or NO and not 1 or 0. A heading, a retired key
// and an option without a default text all give -4 and an empty text.
TEST_F(CfgOption, BuiltInDefaultsAreTheTextsThePageWrites) {
    struct Case {
        const char16_t* key;
        int status;
        std::u16string text;
    };
    const Case cases[] = {
        {u"DIGITS", 0, u"3"},
        {u"ARRANGE_TABLES", 0, u"5"},
        {u"EPSILON_BORETABLE", 0, u"0.001"},
        {u"SHOW_DIALOG", 0, u"YES"},
        {u"UDF_RECOGNITION", 0, u"KRZ"},
        {u"HIGHLIGHT_COLOR_ERROR", 0, u"22"},
        {u"HALDRING", 0, u"NO"},
        {u"CONE_VALUE1_FORMAT", -4, u""},
        {u"OPTIONS_GENERAL", -4, u""},
        {u"USE_NEW_SORT_ORDER", -4, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(btk::u16::narrow(c.key));
        // Filled beforehand so that a call that returns -4 without emptying the buffer is noticed.
        char16_t text[256] = u"stale";
        EXPECT_EQ(CDlg_Cfg_Main_OzmUi::DefaultOptionValue(c.key, text), c.status);
        EXPECT_EQ(std::u16string(text), c.text);
    }
}

} // namespace
} // namespace dialogs_test
