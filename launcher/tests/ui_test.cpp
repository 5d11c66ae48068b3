#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/lang/lang.h"
#include "launcher/config_dialog.h"
#include "launcher/globals.h"
#include "launcher/initialize.h"
#include "launcher/log.h"
#include "launcher/tests/messages.h"
#include "launcher/tests/scripted_ui.h"
#include "msgcat/msg.h"
#include "pfa/pfa_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

class WithScriptedUi : public ::testing::Test {
protected:
    void SetUp() override { uiInterfaceInstall(&ui); }
    void TearDown() override { uiInterfaceInstall(nullptr); }
    ScriptedUi ui;
};

namespace {

// The launcher's messages are loaded once for the run, as runvane does at start-up, so the dialogs
// show the catalogue's texts whatever the order of the tests.
class LauncherMessages : public ::testing::Environment {
public:
    void SetUp() override {
        std::string root = (std::filesystem::current_path() / "messages_root").string();
        InstallLauncherMessages(root);
        ozm_search_component_set(u"OZM_TEXT_DIR", btk::u16::from_utf8(root + "/text/usascii").c_str());
        msg_init(u"rvnmsg.ndx");
    }
};
[[maybe_unused]] const auto* const launcher_messages =
    ::testing::AddGlobalTestEnvironment(new LauncherMessages);

std::vector<std::string> words(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace

TEST_F(WithScriptedUi, InitializeTakesTheLogOptionAndChecksTrailOutput) {
    struct Case {
        std::vector<std::string> in;
        bool ok;
        std::vector<std::string> out;
        int ui_log;
    };
    const Case cases[] = {
        {{"a", "-uilog", "b"}, true, {"a", "b"}, 1},
        {{"-uilog", "x", "-uilog"}, true, {"x"}, 1},
        {{"-uitrail", "t.txt"}, true, {"-uitrail", "t.txt"}, 0},
        {{"-uitrailout"}, false, {"-uitrailout"}, -1},
        {{"-uitrailout", "out.txt", "-uilog"}, false, {"-uitrailout", "out.txt"}, -1},
        {{"-uitrailout", "out.txt"}, true, {"-uitrailout", "out.txt"}, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage = c.in;
        std::vector<char*> argv;
        for (std::string& s : storage) {
            argv.push_back(s.data());
        }
        argv.push_back(nullptr);
        int argc = static_cast<int>(storage.size());
        ui.ui_log = -1;
        EXPECT_EQ(uiInitialize(&argc, argv.data(), "rvn_ui", "rvn_ui"), c.ok) << c.in.front();
        EXPECT_EQ(words(argc, argv.data()), c.out) << c.in.front();
        EXPECT_EQ(ui.ui_log, c.ui_log) << c.in.front();
    }
    EXPECT_NE(std::getenv("RVN_UI_DIRECTORY"), nullptr);
}

TEST(UiStart, TheToolkitStartsWithItsLogSwitchOff) {
    int argc = 1;
    char name[] = "runvane";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(uiInitialize(&argc, argv, "rvn_ui", "rvn_ui"));
    int ui_log = -1;
    EXPECT_EQ(uiInterface()->GlobalInquire(nullptr, UI_GLOBAL_UI_LOG, &ui_log, 0), 0);
    EXPECT_EQ(ui_log, 0);
}

class ConfigDialog : public WithScriptedUi {
protected:
    void SetUp() override {
        WithScriptedUi::SetUp();
        std::ofstream("one.psf") << "DESC=First\n";
        std::ofstream("two.psf") << "ORDER=none\n";
        files.push_back(std::make_unique<ACF_File>("one.psf", nullptr));
        files.push_back(std::make_unique<ACF_File>("two.psf", nullptr));
    }
    rvnConfigDialog::StartFiles files;
};

TEST_F(ConfigDialog, RunsTheScriptedChoices) {
    struct Case {
        std::vector<std::string> script;
        bool accepted;
        int index;
    };
    const Case cases[] = {
        {{"press Start"}, true, 0},
        {{"select 1", "activate List1"}, true, 1},
        {{"press Cancel"}, false, -1},
        {{"close"}, true, -1},
        {{"select-none", "activate List1", "press Start"}, false, -1},
    };
    for (const Case& c : cases) {
        ui.components.clear();
        ui.script = c.script;
        auto dialog = rvnConfigDialogBuild(files);
        EXPECT_EQ(rvnConfigDialogRun(*dialog, "Product"), c.accepted) << c.script.front();
        EXPECT_EQ(dialog->selected_index, c.index) << c.script.front();
        dialog->DestroyIfCreated();
    }
}

TEST_F(ConfigDialog, ShowsRowsLabelsAndTheFirstSelection) {
    ui.script = {"select-none"};
    auto dialog = rvnConfigDialogBuild(files);
    rvnConfigDialogRun(*dialog, "Product");
    const ScriptedUi::Component& list = ui.components["List1"];
    EXPECT_EQ(list.names, (std::vector<std::string>{"one.psf", "two.psf"}));
    EXPECT_EQ(list.labels, (std::vector<std::u16string>{u"First", u""}));
    EXPECT_EQ(ui.components["rvn_ui"].label, u"Choose a configuration of Product");
    EXPECT_EQ(ui.components["Start"].label, u"Start");
    EXPECT_EQ(ui.components["Layout1"].label, u"Configurations");
    EXPECT_EQ(ui.components["Start"].sensitive, 0);
}

TEST_F(WithScriptedUi, DialogClassesSkipUnnamedComponentsAndCreateLateChildren) {
    DlgDialog dialog("d", "res", nullptr);
    DlgPushButton unnamed(nullptr);
    dialog.AddChild(&unnamed);
    EXPECT_TRUE(dialog.children().empty());
    EXPECT_TRUE(dialog.SetTitle(nullptr));
    EXPECT_FALSE(dialog.created());
    ASSERT_TRUE(dialog.CreateIfNeeded());
    DlgPushButton late("late");
    dialog.AddChild(&late);
    EXPECT_EQ(ui.components["late"].actions.count(UI_ACTION_ACTIVATE), 1u);
    DlgList list("list");
    dialog.AddChild(&list);
    size_t calls = ui.calls.size();
    EXPECT_TRUE(list.SetSelectedNames({}));
    EXPECT_EQ(ui.calls.size(), calls);
    dialog.DestroyIfCreated();
    EXPECT_FALSE(dialog.created());
}

namespace {
// A dialog that may refuse to be shown and counts its activation steps.
class StepDialog : public DlgDialog {
public:
    explicit StepDialog(bool refuse) : DlgDialog("steps", "res", nullptr), refuse_(refuse) {}
    bool PreActivate() override {
        ++pre;
        return !refuse_ && DlgDialog::PreActivate();
    }
    bool PostActivate() override {
        ++post;
        return DlgDialog::PostActivate();
    }
    int pre = 0;
    int post = 0;

private:
    bool refuse_;
};
} // namespace

// Run asks the dialog's own PreActivate and PostActivate, as a subclass gives them: a refusal keeps
// the dialog from being shown.
TEST_F(WithScriptedUi, RunGoesThroughTheDialogsOwnActivationSteps) {
    struct Case {
        const char* what;
        bool refuse;
        bool result;
        int post;
    };
    const Case cases[] = {{"accepted", false, true, 1}, {"refused", true, false, 0}};
    for (const Case& c : cases) {
        StepDialog dialog(c.refuse);
        ui.script = {"close"};
        ui.exit_status = 0;
        ui.exited = false;
        EXPECT_EQ(dialog.Run(), c.result) << c.what;
        EXPECT_EQ(dialog.pre, 1) << c.what;
        EXPECT_EQ(dialog.post, c.post) << c.what;
        EXPECT_EQ(ui.exited, !c.refuse) << c.what << ": the dialog ran its event loop";
        dialog.DestroyIfCreated();
    }
}

namespace {
std::string init_log;
void capture_init(const char* text) {
    init_log += text;
}
} // namespace

TEST_F(WithScriptedUi, InitializeFindsTheUiFolderOnceAndRestoresTheDirectory) {
    namespace fs = std::filesystem;
    fs::path root = fs::current_path() / "init_root";
    fs::remove_all(root);
    for (const char* dir : {"text/resource", "apps/runvane/text/resource"}) {
        fs::create_directories(root / dir);
        std::ofstream(root / dir / "rvn_ui.res") << "dialog rvn_ui\n";
    }
    InstallLauncherMessages(root.string());
    unsetenv("RVN_UI_DIRECTORY");
    unsetenv("RVN_ALT_ROOT");
    setenv("OZM_DIRECTORY", "/elsewhere", 1);
    rvnLoadPoint = root.string();
    rvnArgc = 0;
    rvnArgv = nullptr;
    init_log.clear();
    rvnLogSetHook(capture_init);
    EXPECT_TRUE(rvnInitialize());
    EXPECT_TRUE(rvnInitialize());
    rvnLogSetHook(nullptr);
    EXPECT_STREQ(std::getenv("RVN_UI_DIRECTORY"), root.c_str());
    EXPECT_STREQ(std::getenv("OZM_DIRECTORY"), "/elsewhere");
    EXPECT_NE(init_log.find("Found rvn_ui.res at " + (root / "text/resource/rvn_ui.res").string() + "\n"),
              std::string::npos);
    EXPECT_TRUE(init_log.ends_with("rvnInitialize: just return saved result = 1\n")) << init_log;
    EXPECT_EQ(ui.ui_log, 0);
}

// "$LANG" stands for the session language's name; outside the English session a twin component
// named with "_EN" gets the English folder.
TEST(LangPath, LanguageFoldersAndTheirEnglishTwins) {
    struct Case {
        const char* what;
        int language;
        const char* value;
        const char16_t* expected;
        const char16_t* twin; // null: no twin is set
    };
    const Case cases[] = {
        {"german session", 3, "/inst/text/$LANG", u"/inst/text/german", u"/inst/text/usascii"},
        {"english session", 0, "/inst/text/$LANG", u"/inst/text/usascii", nullptr},
        {"no $LANG in the value", 3, "/inst/text/fixed", u"/inst/text/fixed", nullptr},
    };
    const int before = lang_get_language();
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "LANG_PATH_CASE_" + std::to_string(n++);
        lang_set_language(c.language);
        rvnLangPath(name, c.value);
        const std::u16string wide = btk::u16::from_utf8(name);
        const char16_t* set = search_component_get(wide.c_str());
        ASSERT_NE(set, nullptr) << c.what;
        EXPECT_EQ(std::u16string(set), c.expected) << c.what;
        const char16_t* twin = search_component_get((wide + u"_EN").c_str());
        if (c.twin == nullptr) {
            EXPECT_EQ(twin, nullptr) << c.what;
        } else {
            ASSERT_NE(twin, nullptr) << c.what;
            EXPECT_EQ(std::u16string(twin), c.twin) << c.what;
        }
    }
    lang_set_language(before);
}
