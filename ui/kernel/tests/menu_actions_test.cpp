// The trail lines of a menu: an opening that no choice follows leaves none; a choice writes the
// kept-back opening before its own line.
#include "ui/kernel/menu_actions.h"

#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A dialog with two menu panes is opened, closed and chosen from through the kernel's menu calls,
// and the action lines that reach this trail file are compared with the expected ones. The file
// stays open for the whole suite, so NewLines remembers how many action lines it has already
// handed out. Queued actions write their lines only once run_until_idle has worked them off, so a
// test calls that before it reads the trail.
constexpr const char* kTrail = "menu_actions_recorded.txt";

int Nothing(void*, void*) {
    return 0;
}

class MenuActions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
        // A file left by an earlier run is deleted before the trail is opened, so that its lines
        // cannot be taken for those of this suite.
        std::remove(kTrail);
        _ui_trail_set_output_file(kTrail);
        _ui_trail_set_output_enabled(1);
        ASSERT_EQ(_ui_trail_open_output("menus"), 0);
    }
    static void TearDownTestSuite() {
        _ui_trail_set_output_enabled(0);
        std::remove(kTrail);
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("m",
                                            "(Dialog m (Components (PushButton go)) (Resources))\n"
                                            "(MenuPane pane (Components (PushButton item)) (Resources))\n"
                                            "(MenuPane inner (Components (PushButton deep)) (Resources))"),
                  0);
        // Reads past the lines written so far, so that the test body sees only its own.
        NewLines();
    }
    void TearDown() override {
        // A test that stops early can leave openings kept back. They are dropped while the device
        // still exists and cannot turn up in the next test's count.
        _ui_krn_discard_deferred_menu_actions();
        ui_testing::destroy_device("m");
    }

    static DBHandle Pane() { return ui_testing::component("m", "pane"); }
    static DBHandle Item() { return ui_testing::component("m", "item"); }
    static DBHandle Inner() { return ui_testing::component("m", "inner"); }
    // The action lines written since the last call.
    static std::vector<std::string> NewLines() {
        // Static because the trail grows across tests: with three action lines seen and five in
        // the file now, the call returns the last two and sets seen to 5.
        static size_t seen = 0;
        std::ifstream in(kTrail);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("~", 0) == 0) {
                lines.push_back(line);
            }
        }
        // The smaller of the two counts keeps the start iterator inside the vector when the file
        // is missing or has become shorter.
        const std::vector<std::string> fresh(lines.begin() + long(std::min(seen, lines.size())), lines.end());
        seen = lines.size();
        return fresh;
    }
};

// The opening raises the kept-back count to 1 without queuing an action, and the close takes it
// back to 0 without queuing one either, so the idle run has nothing to write.
TEST_F(MenuActions, AMenuOpenedAndClosedWithoutAChoiceLeavesNoLine) {
    EXPECT_EQ(_ui_krn_menu_callback(Pane(), UI_OPEN_ACTION, nullptr, 0), 0);
    EXPECT_EQ(_ui_krn_deferred_menu_actions(), 1);
    EXPECT_EQ(_ui_krn_actions_pending(), 0);
    EXPECT_EQ(_ui_krn_menu_closed(Pane()), 0);
    EXPECT_EQ(_ui_krn_deferred_menu_actions(), 0);
    EXPECT_EQ(_ui_krn_actions_pending(), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(NewLines(), std::vector<std::string>{});
}

TEST_F(MenuActions, AChoiceWritesTheKeptBackOpeningAndTheCloseBeforeItsOwnLine) {
    ASSERT_EQ(_ui_krn_menu_callback(Pane(), UI_OPEN_ACTION, nullptr, 0), 0);
    // The item is activated before the pane is reported closed, yet the Close line comes before
    // the Activate line: the lines do not follow the order of the calls.
    ASSERT_EQ(_ui_krn_callback(Item(), UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(_ui_krn_menu_closed(Pane()), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"~ Open `m` `pane`", "~ Close `m` `pane`", "~ Activate `m` `item`"}));
    EXPECT_EQ(_ui_krn_deferred_menu_actions(), 0);
}

TEST_F(MenuActions, AnInnerMenuClosedWithoutAChoiceKeepsTheOuterOpening) {
    ASSERT_EQ(_ui_krn_menu_callback(Pane(), UI_OPEN_ACTION, nullptr, 0), 0);
    ASSERT_EQ(_ui_krn_menu_callback(Inner(), UI_OPEN_ACTION, nullptr, 0), 0);
    // Two openings are kept back at this point. Closing the inner menu drops its own and leaves
    // the pane's, which the later choice writes; the inner menu never appears in the trail.
    ASSERT_EQ(_ui_krn_menu_closed(Inner()), 0);
    EXPECT_EQ(_ui_krn_deferred_menu_actions(), 1) << "only the inner menu's line is dropped";
    ASSERT_EQ(_ui_krn_callback(Item(), UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(_ui_krn_menu_closed(Pane()), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(NewLines(),
              (std::vector<std::string>{"~ Open `m` `pane`", "~ Close `m` `pane`", "~ Activate `m` `item`"}));
}

TEST_F(MenuActions, ActionsWithTheirOwnCallbacksAreNotKeptBack) {
    const struct {
        const char* what;
        int action_with_callback;
        std::vector<std::string> lines;
    } cases[] = {
        {"a close with a callback is queued and writes the opening first",
         UI_CLOSE_ACTION,
         {"~ Open `m` `pane`", "~ Close `m` `pane`"}},
        {"an opening with a callback is written at once; the close has nothing to drop",
         UI_OPEN_ACTION,
         {"~ Open `m` `pane`", "~ Close `m` `pane`"}},
    };
    // Both cases expect the same two lines and reach them by different ways, so the what text is
    // needed to tell which one failed.
    for (const auto& c : cases) {
        ASSERT_EQ(_ui_krn_class_add_action(Pane(), c.action_with_callback, reinterpret_cast<void*>(Nothing),
                                           nullptr, nullptr),
                  0)
            << c.what;
        ASSERT_EQ(_ui_krn_menu_callback(Pane(), UI_OPEN_ACTION, nullptr, 0), 0) << c.what;
        ui_testing::run_until_idle(); // the menu is browsed
        ASSERT_EQ(_ui_krn_menu_closed(Pane()), 0) << c.what;
        ui_testing::run_until_idle();
        EXPECT_EQ(NewLines(), c.lines) << c.what;
        // The pane lives through both cases, so the callback has to come off again or the second
        // case would run with callbacks on both actions.
        ASSERT_EQ(_ui_krn_class_remove_action_func(Pane(), c.action_with_callback,
                                                   reinterpret_cast<void*>(Nothing)),
                  0);
    }
}

} // namespace
