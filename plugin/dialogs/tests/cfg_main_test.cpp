// The configuration dialog's frame in kormo: the menu of configuration directories, switching to
// another one (saved first, or cancelled in read-only mode), OK and Cancel on the files.
#include "plugin/dialogs/cfg_main.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;

// Each test starts with empty directories A, B and C under configs. The path variable belongs to
// the whole process, so its earlier value is saved and put back. Results are read from the files,
// the environment and the components that kormo holds for the dialog.
class CfgMain : public KormoDialogs {
protected:
    void SetUp() override {
        KormoDialogs::SetUp();
        root = install_dir() / "configs";
        fs::remove_all(root);
        for (const char* d : {"A", "B", "C"}) {
            fs::create_directories(root / d);
        }
        // Copied at once, because a later setenv may invalidate the pointer from getenv. saved
        // stays without a value when the variable was not set, which TearDown tells apart from an
        // empty one.
        if (const char* value = std::getenv("TVQ_USER_CONFIG_PATH")) {
            saved = value;
        }
    }
    void TearDown() override {
        if (saved) {
            setenv("TVQ_USER_CONFIG_PATH", saved->c_str(), 1);
        } else {
            unsetenv("TVQ_USER_CONFIG_PATH");
        }
        unsetenv("TVQ_CFG_TEST_DIR");
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_cfg_main");
        KormoDialogs::TearDown();
    }
    std::string dir(const char* name) const { return (root / name).string(); }
    void set_path(const std::string& value) { setenv("TVQ_USER_CONFIG_PATH", value.c_str(), 1); }
    // Every file of a directory with its bytes.
    static Files files_of(const fs::path& folder) {
        Files files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                // The keys are paths relative to folder, so comparing two maps shows added,
                // missing and changed files alike.
                files[fs::relative(entry.path(), folder).string()] = text.str();
            }
        }
        return files;
    }
    static kormo::ui::Component* host(const char* component) {
        return kormo::session().dialogs.component("tvq_cfg_main", component);
    }
    // Checked as the options command does, then created; the dialog's creation status.
    int open(CDlg_Cfg_Main_OzmUi& dialog) {
        // The read-only flag is settled before creation because creation acts on it: the read-only
        // test sets it beforehand and finds the editors disabled.
        EXPECT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(&dialog.m_iReadOnly), 0);
        dialog.SetResourceName(u"tvq_cfg_main");
        return dialog.CreateOzmEDialog();
    }

    fs::path root;
    std::optional<std::string> saved;
};

TEST_F(CfgMain, TheMenuListsTheConfigurationDirectories) {
    setenv("TVQ_CFG_TEST_DIR", dir("A").c_str(), 1);
    struct Case {
        std::optional<std::string> path;
        std::vector<std::string> names;
        std::vector<std::u16string> labels;
        bool enabled;
    };
    const std::u16string a = btk::u16::widen(dir("A")), b = btk::u16::widen(dir("B"));
    // Names are positions in the path. Empty or blank pieces are left out but still counted: in
    // A;;B the empty piece is 1, so B is named 2. With a single directory the menu is disabled,
    // and an unset variable gives the configuration directory of the installation.
    const Case cases[] = {
        {dir("A") + ";;" + dir("B"), {"0", "2"}, {a, b}, true},
        {dir("A") + "; ;" + dir("B") + ";", {"0", "2"}, {a, b}, true},
        {std::string("$TVQ_CFG_TEST_DIR"), {"0"}, {a}, false},
        {std::nullopt,
         {"0"},
         {btk::u16::widen((install_dir() / "text" / "usascii" / "configuration").string())},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.value_or("(unset)"));
        if (c.path) {
            set_path(*c.path);
        } else {
            unsetenv("TVQ_USER_CONFIG_PATH");
        }
        // Created directly rather than through open(), so EnsureConfigFiles does not run on these
        // paths.
        CDlg_Cfg_Main_OzmUi dialog;
        dialog.SetResourceName(u"tvq_cfg_main");
        ASSERT_EQ(dialog.CreateOzmEDialog(), 0);
        const kormo::ui::Component* menu = host("tvq_user_config");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->names, c.names);
        EXPECT_EQ(menu->labels, c.labels);
        EXPECT_EQ(menu->enabled, c.enabled);
        EXPECT_EQ(menu->selected, (std::vector<std::string>{"0"}));
        EXPECT_EQ(dialog.m_iExitStatus, 0);
        // The next case creates a dialog of the same name, so this one is removed first.
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_cfg_main");
    }
}

TEST_F(CfgMain, SwitchingSavesOrCancelsAndPutsTheChosenDirectoryFirst) {
    struct Case {
        bool read_only;
        int exit_status;
    };
    // A switch leaves m_iExitStatus at -7 in both modes. Only the result of Show tells them apart:
    // 0 after saving, -3 in read-only mode.
    for (const Case c : {Case{false, -7}, Case{true, -7}}) {
        SCOPED_TRACE(c.read_only ? "read-only" : "writable");
        // The first pass fills the directories, so the second has to start again from empty ones.
        fs::remove_all(root);
        for (const char* d : {"A", "B", "C"}) {
            fs::create_directories(root / d);
        }
        set_path(dir("A") + ";" + dir("B") + ";" + dir("C"));
        CDlg_Cfg_Main_OzmUi dialog;
        ASSERT_EQ(open(dialog), 0);
        // With the types file taken out of A, finding it there after the run shows that the dialog
        // saved its old directory before switching.
        fs::remove(root / "A" / "holechart_types.cfg");
        // Set after creation, so the flag bears on what the switch does and not on which editors
        // were enabled.
        dialog.m_iReadOnly = c.read_only;
        std::ofstream(root / "A" / "holechart_options.bak") << "old\n";
        // Item 1 of the menu is B. The set line chooses it, and the action line reports the choice
        // to the dialog.
        play("set tvq_cfg_main tvq_user_config 1\naction tvq_cfg_main tvq_user_config select\n");
        EXPECT_EQ(dialog.Show(), c.read_only ? -3 : 0);
        EXPECT_TRUE(kormo::session().script.at_end());
        EXPECT_EQ(dialog.m_iExitStatus, c.exit_status);
        // B moves to the front and the others keep their order, so A;B;C becomes B;A;C in both
        // modes.
        EXPECT_EQ(std::string(std::getenv("TVQ_USER_CONFIG_PATH")),
                  dir("B") + ";" + dir("A") + ";" + dir("C"));
        // B was empty before the run, so a file found there came with the switch, in read-only
        // mode too.
        EXPECT_TRUE(fs::exists(root / "B" / "holechart_options.cfg"));
        EXPECT_EQ(fs::exists(root / "A" / "holechart_types.cfg"), !c.read_only);
        // The old backup is gone after a save and still there when the switch only cancelled.
        EXPECT_EQ(fs::exists(root / "A" / "holechart_options.bak"), c.read_only);
        if (!c.read_only) {
            const std::string written = files_of(root / "A").at("holechart_types.cfg");
            // Without this the loop below could run over no types and check nothing.
            ASSERT_GT(dialog.m_HoleTypes.GetSize(), 0);
            for (INT_PTR t = 0; t < dialog.m_HoleTypes.GetSize(); ++t) {
                const std::string name = btk::u16::narrow(btk::u16::view(dialog.m_HoleTypes[t].szName));
                EXPECT_NE(written.find("START_DEF\n" + name + "\n"), std::string::npos) << name;
            }
        }
    }
}

TEST_F(CfgMain, CancelLeavesEveryFileAndOkWritesThemBack) {
    set_path(dir("A") + ";" + dir("B"));
    struct Case {
        const char* script;
        int shown, exit_status;
    };
    // Cancel gives -3 both from Show and in m_iExitStatus. An end forced by exit-dialog hands its
    // 5 back through Show alone and leaves m_iExitStatus at 0.
    const Case cases[] = {
        {"action tvq_cfg_main cancel_btn\n", -3, -3},
        {"exit-dialog tvq_cfg_main 5\n", 5, 0},
        {"action tvq_cfg_main ok_btn\n", 0, 0},
    };
    {
        // The built-in files in the writers' own form, so that OK without edits writes them again.
        CDlg_Cfg_Main_OzmUi first;
        ASSERT_EQ(open(first), 0);
        play("action tvq_cfg_main ok_btn\n");
        ASSERT_EQ(first.Show(), 0);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CDlg_Cfg_Main_OzmUi dialog;
        ASSERT_EQ(open(dialog), 0);
        // Taken after open(), so files that it creates do not count as changes.
        const Files before = files_of(root);
        play(c.script);
        EXPECT_EQ(dialog.Show(), c.shown);
        EXPECT_EQ(dialog.m_iExitStatus, c.exit_status);
        // Compares names and bytes under both A and B. For OK this holds because the first dialog
        // has already put the files into the form that the writers produce.
        EXPECT_EQ(files_of(root), before);
        EXPECT_EQ(std::string(std::getenv("TVQ_USER_CONFIG_PATH")), dir("A") + ";" + dir("B"));
    }
}

TEST_F(CfgMain, OkDropsFromTheTablesTheTypesThatAreGone) {
    set_path(dir("A") + ";" + dir("B"));
    CDlg_Cfg_Main_OzmUi dialog;
    ASSERT_EQ(open(dialog), 0);
    const auto names_type = [&](const char16_t* type) {
        for (INT_PTR f = 0; f < dialog.m_TableFormats.GetSize(); ++f) {
            const auto& names = dialog.m_TableFormats[f].TypeNames;
            for (INT_PTR n = 0; n < names.GetSize(); ++n) {
                if (names[n] == type) {
                    return true;
                }
            }
        }
        return false;
    };
    // Without this the search after OK could succeed for a type that no table had named in the
    // first place.
    ASSERT_TRUE(names_type(u"T_CyCy"));
    // The type is removed from the array only, not through the dialog's editors. m_TableFormats
    // still names it when OK runs, so its absence from the written file is the work of OK.
    for (INT_PTR t = 0; t < dialog.m_HoleTypes.GetSize(); ++t) {
        if (btk::u16::view(dialog.m_HoleTypes[t].szName) == u"T_CyCy") {
            dialog.m_HoleTypes.RemoveAt(t);
            break;
        }
    }
    play("action tvq_cfg_main ok_btn\n");
    EXPECT_EQ(dialog.Show(), 0);
    const std::string tables = files_of(root / "A").at("holechart_tables.cfg");
    // The newlines on both sides match a whole line, so a longer name that contains T_CyCy would
    // not count. T_CoCy is still defined and has to stay.
    EXPECT_EQ(tables.find("\nT_CyCy\n"), std::string::npos);
    EXPECT_NE(tables.find("\nT_CoCy\n"), std::string::npos);
}

TEST_F(CfgMain, HelpOpensThePageOfTheSelectedTab) {
    set_path(dir("A") + ";" + dir("B"));
    const fs::path opened = install_dir() / "help_opened.txt";
    const fs::path opener = install_dir() / "help_opener";
    // The script notes its first argument only, which is the address to open. It appends, so the
    // file is removed before each case.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    setenv("ULMAR_OPENER", opener.c_str(), 1);
    struct Case {
        const char* page;
        const char* help;
    };
    const Case cases[] = {{"options", "Setting_General_Configuration_Options.html"},
                          {"holetypes", "Configuring_Hole_Types.html"},
                          {"tableformats", "Configuring_Table_Formats.html"},
                          {"threadnames", "Configuring_Threadnames.html"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        CDlg_Cfg_Main_OzmUi dialog;
        ASSERT_EQ(open(dialog), 0);
        // The help files are laid out under the dialog's own text directory, which is read from
        // the dialog once open() has created it.
        const fs::path docu =
            fs::path(btk::u16::narrow(btk::u16::view(dialog.m_szTextDir))) / "docu" / "usascii";
        fs::create_directories(docu / "page" / "TVQ");
        std::ofstream(docu / "index.html") << "<html/>\n";
        std::ofstream(docu / "page" / "TVQ" / c.help) << "<html/>\n";
        fs::remove(opened);
        // The set line selects the tab and the action on main_tab reports it, both before the help
        // button is pressed. Cancel then ends the dialog, hence the -3 from Show.
        play(
            std::string("set tvq_cfg_main main_tab ") + c.page +
            "\naction tvq_cfg_main main_tab\naction tvq_cfg_main help_btn\naction tvq_cfg_main cancel_btn\n");
        EXPECT_EQ(dialog.Show(), -3);
        std::ifstream in(opened);
        std::string line;
        std::getline(in, line);
        // The page is named in the fragment after index.html and not in the file path, so the
        // browser loads the index and the page is chosen from there.
        EXPECT_EQ(line, "file://" + (docu / "index.html").string() + "#page/TVQ/" + c.help);
    }
    // CfgMain::TearDown does not clear this variable, so the test does.
    unsetenv("ULMAR_OPENER");
}

TEST_F(CfgMain, ReadOnlyDisablesTheEditorsAndOkWritesNothing) {
    set_path(dir("A") + ";" + dir("B"));
    CDlg_Cfg_Main_OzmUi dialog;
    ASSERT_EQ(open(dialog), 0);
    // The first dialog served only to fill A with files. It goes before a second one of the same
    // name is created.
    kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_cfg_main");
    fs::remove(root / "A" / "holechart_threadnames.cfg");
    std::ofstream(root / "A" / "holechart_options.cfg") << "DIGITS\t5\n";
    CDlg_Cfg_Main_OzmUi read_only;
    // Set by hand instead of calling open(), which passes the address of this flag to
    // EnsureConfigFiles and so might replace the value.
    read_only.m_iReadOnly = 1;
    read_only.SetResourceName(u"tvq_cfg_main");
    ASSERT_EQ(read_only.CreateOzmEDialog(), 0);
    for (const char* name : {"wert_combo", "deftypes_list", "threadnames_edit", "column_del_button"}) {
        ASSERT_NE(host(name), nullptr) << name;
        EXPECT_FALSE(host(name)->enabled) << name;
    }
    // Choosing a directory, opening help and leaving the dialog remain possible in read-only mode.
    for (const char* name : {"tvq_user_config", "hc_config_list", "ok_btn", "cancel_btn", "help_btn"}) {
        ASSERT_NE(host(name), nullptr) << name;
        EXPECT_TRUE(host(name)->enabled) << name;
    }
    // Memory holds 7 and the file holds 5, so the two outcomes can be told apart: a write would
    // put 7 into the file, a reread brings 5 back into g_Options.
    g_Options.DIGITS = 7;
    play("action tvq_cfg_main ok_btn\n");
    EXPECT_EQ(read_only.Show(), 0);
    EXPECT_FALSE(fs::exists(root / "A" / "holechart_threadnames.cfg"));
    EXPECT_EQ(g_Options.DIGITS, 5); // read again from the file
    EXPECT_EQ(files_of(root / "A").at("holechart_options.cfg"), "DIGITS\t5\n");
}

// The built-in files of the three default sets: one release mark at the start of every type file,
// the LNV options, the KRT types' first ids and missing names, the counts of types, table columns
// and thread names; an existing file is overwritten.
TEST_F(CfgMain, TheBuiltInFilesOfEachDefaultSet) {
    // The set is chosen through g_Options, which is shared with other tests, so the old value is
    // put back at the end.
    const int saved_set = g_Options.iDefaultSet;
    const fs::path file = root / "A" / "default.cfg";
    // The writers in the loop all get the same path, so the lines have to be read after one write
    // and before the next.
    auto lines = [&] {
        std::vector<std::string> all;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        return all;
    };
    auto count_of = [](const std::vector<std::string>& all, const std::string& text) {
        return std::count(all.begin(), all.end(), text);
    };
    const std::u16string path = btk::u16::widen(file.string());
    // types is the number of START_DEF lines, option_lines the length of the whole options file,
    // and formats the number on the third line of the tables file.
    struct Set {
        int set;
        long types;
        std::size_t option_lines;
        long formats;
    } sets[] = {{0, 10, 2, 16}, {1, 51, 10, 51}, {2, 14, 2, 20}};
    for (const Set& s : sets) {
        g_Options.iDefaultSet = s.set;
        { std::ofstream(file) << "old contents\n"; }
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::WriteDefaultOptions(path.c_str()), 0);
        std::vector<std::string> options = lines();
        EXPECT_EQ(options.size(), s.option_lines) << s.set;
        EXPECT_EQ(options.at(0).substr(0, 1), "!");
        // The options file of set 1 has 10 lines, so index 9 is its last one.
        if (s.set == 1) {
            EXPECT_EQ(options.at(3), "DIR_DEFAULT\t2");
            EXPECT_EQ(options.at(9), "SELECT_MAIN_TAB\tYES");
        }
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::WriteDefaultTypes(path.c_str()), 0);
        std::vector<std::string> types = lines();
        EXPECT_EQ(count_of(types, "X90"), 1) << s.set;
        EXPECT_EQ(types.at(0), "X90");
        EXPECT_EQ(types.at(1), "START_DEF") << s.set;
        EXPECT_EQ(count_of(types, "START_DEF"), s.types) << s.set;
        EXPECT_EQ(types.back().substr(0, 1), "!");
        // count_of compares whole lines, so "-" and "- " differ: set 2 must contain the dash
        // followed by a space and no bare dash.
        if (s.set == 2) {
            EXPECT_EQ(count_of(types, "- 1"), 4);
            EXPECT_EQ(count_of(types, "-"), 0);
            EXPECT_GT(count_of(types, "- "), 0);
        }
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::WriteDefaultTables(path.c_str()), 0);
        std::vector<std::string> tables = lines();
        EXPECT_EQ(tables.at(0), "X90");
        EXPECT_EQ(tables.at(1), s.set == 2 ? "Std - Format" : "Std-Format");
        EXPECT_EQ(tables.at(2), std::to_string(s.formats));
        // The length grows by one line for each format: set 0 gives 3 + 16 + 96 + 1 = 116 lines,
        // and set 1 with 51 formats gives 151.
        EXPECT_EQ(tables.size(), 3 + std::size_t(s.formats) + 16 * 6 + 1) << s.set;
    }
    // Written once after the loop, so the thread names are checked with set 2 still selected.
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::WriteDefaultThreadNames(path.c_str()), 0);
    std::vector<std::string> threads = lines();
    ASSERT_EQ(threads.size(), 28u);
    EXPECT_EQ(threads.front(), "A1/2 5.67");
    EXPECT_EQ(threads.back(), "NG30 30.01");
    // The directory does not exist, so the file cannot be opened, and the writer has to report
    // that instead of returning 0.
    EXPECT_EQ(CDlg_Cfg_Main_OzmUi::WriteDefaultThreadNames(u"/nonexistent/dir/threads.cfg"), OZM_TK_CANT_OPEN);
    g_Options.iDefaultSet = saved_set;
}

} // namespace
} // namespace dialogs_test
