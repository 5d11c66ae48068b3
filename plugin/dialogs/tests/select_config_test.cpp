// The configuration choice in kormo: no dialog when nothing is to choose, the chosen directory
// moved to the front of TVQ_USER_CONFIG_PATH with its options read, "$NAME" entries expanded,
// a double click confirming like OK, and a cancel leaving everything as it was.
#include "plugin/dialogs/select_config.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;

class SelectConfig : public KormoDialogs {
protected:
    void SetUp() override {
        KormoDialogs::SetUp();
        root = install_dir() / "configs";
        // Each directory's options tell which one was read.
        for (const auto& [name, dir_default] : {std::pair{"cfgA", 1}, std::pair{"cfgB", 2}}) {
            fs::create_directories(root / name);
            std::ofstream(root / name / "holechart_options.cfg") << "DIR_DEFAULT\t" << dir_default << "\n";
        }
        a = (root / "cfgA").string();
        b = (root / "cfgB").string();
        g_Options.SELECT_CONFIG = 1;
    }
    void TearDown() override {
        unsetenv("TVQ_USER_CONFIG_PATH");
        fs::remove_all(root);
        KormoDialogs::TearDown();
    }
    static std::string variable() {
        const char* v = std::getenv("TVQ_USER_CONFIG_PATH");
        return v ? v : "<unset>";
    }

    fs::path root;
    std::string a, b;
};

TEST_F(SelectConfig, NothingToChooseShowsNoDialog) {
    struct Case {
        int select_config;
        const char* value; // null: unset
    };
    const std::string two = a + ";" + b;
    const Case cases[] = {{1, nullptr}, {1, ""}, {1, a.c_str()}, {0, two.c_str()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "<unset>");
        g_Options.SELECT_CONFIG = c.select_config;
        if (c.value) {
            setenv("TVQ_USER_CONFIG_PATH", c.value, 1);
        } else {
            unsetenv("TVQ_USER_CONFIG_PATH");
        }
        play(""); // a dialog would find no step to answer it
        EXPECT_EQ(CDlg_Select_Config_OzmUi::SelectConfig(), 0);
        EXPECT_EQ(variable(), c.value ? c.value : "<unset>");
        EXPECT_FALSE(recorded({"dialog tvq_select_config shown"}));
    }
}

TEST_F(SelectConfig, TheChoiceGoesFirstAndItsOptionsAreRead) {
    setenv("CFG_ROOT", root.string().c_str(), 1);
    struct Case {
        std::string list;
        const char* script;
        int status;
        std::string after;
        int dir_default; // what the options hold afterwards
        bool cancelled;
    };
    const std::string by_variable = "$CFG_ROOT/cfgB";
    const Case cases[] = {
        // Empty pieces and a lone blank are no directories.
        {a + ";;" + b + "; ", "set tvq_select_config defconfig_li 1\naction tvq_select_config ok_btn\n", 0,
         b + ";" + a, 2, false},
        {a + ";" + b, "action tvq_select_config ok_btn\n", 0, a + ";" + b, 1, false},
        // A double click on an entry confirms it.
        {a + ";" + b,
         "set tvq_select_config defconfig_li 1\naction tvq_select_config defconfig_li activate\n", 0,
         b + ";" + a, 2, false},
        {a + ";" + by_variable, "set tvq_select_config defconfig_li 1\naction tvq_select_config ok_btn\n", 0,
         b + ";" + a, 2, false},
        {a + ";" + b, "set tvq_select_config defconfig_li 1\naction tvq_select_config cancel_btn\n",
         OZM_TK_USER_ABORT, a + ";" + b, 7, true},
        {a + ";" + b, "exit-dialog tvq_select_config 1\n", OZM_TK_USER_ABORT, a + ";" + b, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list + " / " + c.script);
        setenv("TVQ_USER_CONFIG_PATH", c.list.c_str(), 1);
        g_Options.DIR_DEFAULT = 7;
        first_event = kormo::session().events().size();
        play(c.script);
        EXPECT_EQ(CDlg_Select_Config_OzmUi::SelectConfig(), c.status);
        EXPECT_TRUE(kormo::session().script.at_end());
        EXPECT_EQ(variable(), c.after);
        EXPECT_EQ(g_Options.DIR_DEFAULT, c.dir_default);
        EXPECT_TRUE(recorded({"dialog tvq_select_config shown"}));
        EXPECT_EQ(recorded({"key=\"tvq100_MSG_benutzerabbruch\""}), c.cancelled);
    }
    unsetenv("CFG_ROOT");
}

// The list shows the expanded directories, named by position, with doubled backslashes in the help texts.
TEST_F(SelectConfig, TheListNamesTheDirectoriesByPosition) {
    setenv("CFG_HOME", "C:\\Users\\me", 1);
    CDlg_Select_Config_OzmUi dialog(u"C:\\cfgA;;$CFG_HOME\\cfg; ");
    dialog.SetResourceName(u"tvq_select_config");
    ASSERT_EQ(dialog.CreateOzmEDialog(), 0);
    ASSERT_NE(dialog.m_pList, nullptr);
    ASSERT_EQ(dialog.m_pList->GetCount(), 2);
    struct Case {
        const char* name;
        const char16_t* label;
        const char16_t* help;
    };
    const Case cases[] = {{"0", u"C:\\cfgA", u"C:\\\\cfgA"},
                          {"1", u"C:\\Users\\me\\cfg", u"C:\\\\Users\\\\me\\\\cfg"}};
    for (int i = 0; i < 2; ++i) {
        CKRZ_UIItem::SItem item;
        ASSERT_EQ(dialog.m_pList->GetItemAt(i, &item), 0);
        EXPECT_STREQ(item.name, cases[i].name);
        EXPECT_EQ(std::u16string(item.label), cases[i].label);
        EXPECT_EQ(std::u16string(item.helpText), cases[i].help);
    }
    int selected = -1;
    ASSERT_EQ(dialog.m_pList->GetSelectedIndex(&selected), 0);
    EXPECT_EQ(selected, 0);
    kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_select_config");
    unsetenv("CFG_HOME");
}

} // namespace
} // namespace dialogs_test
