// The configuration dialog on the real toolkit: built from the launcher's resource file, filled with
// the start files of the launch, driven by trails, and its pictures as it opens and after a trail
// chose the second start file.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "launcher/config_dialog.h"
#include "launcher/tests/messages.h"
#include "msgcat/msg.h"
#include "pfa/pfa_search.h"
#include "platform/win/input.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The toolkit at the native level with the launcher's resource folder and message catalogue, as
// runvane has them after its start.
class LauncherUi : public ::testing::Environment {
public:
    void SetUp() override {
        // The resource text, or the launcher's compiled resource library as the default library of
        // the toolkit's installation (the current folder).
        const char* resources = std::getenv("RVN_RESOURCE_DIR");
        const char* library = std::getenv("RVN_RESOURCE_LIBRARY");
        if (library != nullptr) {
            fs::create_directories("text/compiled_resource");
            fs::copy_file(library, "text/compiled_resource/uitesting_default_resources.so",
                          fs::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(ui_testing::start());
        ASSERT_TRUE(resources != nullptr || library != nullptr);
        if (resources != nullptr) {
            ozm_search_component_set(u"UI_USER_RESOURCE", btk::u16::from_utf8(resources).c_str());
        }
        const std::string root = (fs::current_path() / "messages_root").string();
        InstallLauncherMessages(root);
        ozm_search_component_set(u"OZM_TEXT_DIR", btk::u16::from_utf8(root + "/text/usascii").c_str());
        msg_init(u"rvnmsg.ndx");
    }
};
[[maybe_unused]] const auto* const launcher_ui = ::testing::AddGlobalTestEnvironment(new LauncherUi);

// Start files as the launcher lists them: path and description.
rvnConfigDialog::StartFiles StartFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    rvnConfigDialog::StartFiles list;
    for (const auto& [path, description] : files) {
        auto file = std::make_unique<ACF_File>("/nonexistent/none.psf", nullptr);
        file->file = path;
        file->description = description;
        list.push_back(std::move(file));
    }
    return list;
}

// Steps played one by one by a timer inside the running dialog; a run that outlives its steps is
// ended with -1, so that a test never hangs.
std::vector<std::function<void()>> steps;
size_t next_step = 0;
bool ran_out = false;
// A timer left from an earlier run knows itself by its number and stops.
intptr_t run_number = 0;

int PlayStep(void* number, void*) {
    if (reinterpret_cast<intptr_t>(number) != run_number) {
        return 0;
    }
    if (next_step < steps.size()) {
        steps[next_step++]();
        ui_set_timer(30, PlayStep, number, nullptr);
    } else {
        ran_out = true;
        ui_exit_device("rvn_ui", -1);
    }
    return 0;
}

std::function<void()> Trail(const std::string& name, const std::string& lines) {
    return [=] {
        const std::string path = (fs::current_path() / name).string();
        std::ofstream(path) << "!UI trail file version 1\n" << lines;
        const ui_testing::TrailResult played = ui_testing::play_trail(path);
        EXPECT_TRUE(played.ok()) << name << " line " << played.failed_line;
    };
}

class ConfigDialog : public ::testing::Test {
protected:
    // Runs the dialog over the start files with the steps inside it; its answer.
    bool Run(std::vector<std::function<void()>> script) {
        steps = std::move(script);
        next_step = 0;
        ran_out = false;
        dialog = rvnConfigDialogBuild(files);
        ui_set_timer(30, PlayStep, reinterpret_cast<void*>(++run_number), nullptr);
        const bool accepted = rvnConfigDialogRun(*dialog, "Orbanel");
        EXPECT_FALSE(ran_out) << "the dialog outlived its steps";
        dialog->DestroyIfCreated();
        return accepted;
    }
    std::function<void()> Selected(std::vector<std::string>* names) {
        return [this, names] { EXPECT_TRUE(dialog->List1.GetSelectedNames(*names)); };
    }
    std::function<void()> Golden(const std::string& name, const std::string& what_it_shows) {
        return [name, what_it_shows] {
            EXPECT_TRUE(ui_testing::expect_golden(
                ui_testing::snapshot(ui_testing::component("rvn_ui", "rvn_ui")), name, what_it_shows));
        };
    }

    rvnConfigDialog::StartFiles files =
        StartFiles({{"/opt/orbanel/bin/runvane.psf", "Orbanel with the hole-chart plug-in"},
                    {"/opt/orbanel/bin/viewer.psf", "Orbanel viewer"},
                    {"/opt/orbanel/bin/bare.psf", ""}});
    std::unique_ptr<rvnConfigDialog> dialog;
};

TEST_F(ConfigDialog, OpensWithTheFirstStartFileAndATrailStartsTheSecond) {
    std::vector<std::string> at_open;
    std::vector<std::string> after_trail;
    EXPECT_TRUE(
        Run({Selected(&at_open),
             Golden("config_dialog_open",
                    "the dialog titled \"Choose a configuration of Orbanel\": a group \"Configurations\" "
                    "framing a list of the three descriptions (the third empty) with the first row "
                    "selected, white on blue in a dotted focus rectangle since the list has the focus from "
                    "the start, Start and Cancel at the bottom right"),
             Trail("select_second.txt", "~ Select `rvn_ui` `List1` 1 `/opt/orbanel/bin/viewer.psf`\n"),
             Selected(&after_trail),
             Golden("config_dialog_second",
                    "the same dialog with the second row, \"Orbanel viewer\", selected, white on blue"),
             Trail("start.txt", "~ Activate `rvn_ui` `Start`\n")}));
    EXPECT_EQ(at_open, std::vector<std::string>{"/opt/orbanel/bin/runvane.psf"});
    EXPECT_EQ(after_trail, std::vector<std::string>{"/opt/orbanel/bin/viewer.psf"});
    EXPECT_EQ(dialog->selected_index, 1);
}

// With no row selected Start cannot be pressed, and activating the list closes nothing; Cancel
// then ends the dialog unaccepted.
TEST_F(ConfigDialog, WithoutASelectionNothingStarts) {
    int start_sensitive = -1;
    EXPECT_FALSE(Run({Trail("clear.txt", "~ Select `rvn_ui` `List1` 0\n"),
                      [&] { ui_inquire("rvn_ui", "Start", 5, &start_sensitive, 0); },
                      // Had the activation closed the dialog, the run would answer accepted.
                      Trail("activate_then_cancel.txt",
                            "~ Activate `rvn_ui` `List1` 0\n~ Activate `rvn_ui` `Cancel`\n")}));
    EXPECT_EQ(start_sensitive, 0);
    EXPECT_EQ(dialog->selected_index, -1);
}

// Start keeps the default button's thick frame on every road a user takes: the keyboard focus moved
// on to Cancel (which shows only the focus rectangle), and Start made insensitive by clearing the
// selection, whose played line gives the list the focus back.
TEST_F(ConfigDialog, StartKeepsTheDefaultFrameWhenTheFocusOrTheSelectionMoves) {
    EXPECT_FALSE(Run({[] { ui_testing::key(plat::win::VK_TAB); }, [] { ui_testing::key(plat::win::VK_TAB); },
                      Golden("config_dialog_cancel_focused",
                             "the open dialog with the keyboard focus on Cancel: Cancel in a dotted focus "
                             "rectangle without the thick frame, Start still in the default button's thick "
                             "dark frame"),
                      Trail("clear_selection.txt", "~ Select `rvn_ui` `List1` 0\n"),
                      Golden("config_dialog_no_selection",
                             "then no row selected and the focus back on the list (the played Select gave "
                             "it): the dotted focus rectangle round the first row, not filled; Start greyed "
                             "out and still in the thick dark frame, Cancel plain"),
                      Trail("cancel_at_end.txt", "~ Activate `rvn_ui` `Cancel`\n")}));
}

} // namespace
