// Sizing of dialogs whose content is one 40 by 20 test-class child: the corner that Gravity keeps
// when the content grows, children that change while _Redraw is off, and a replayed move paced on
// the virtual clock. The Desktop is a stand-in that counts the outline it is asked to draw.
#include "ui/containers/dialog_sizing.h"

#include "platform/clock/tick.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/containers/detail/dialog.h"
#include "ui/events/desktop_services.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui_testing::component;

// Each test builds a dialog around a single child, changes an attribute, the child or the native
// window, and compares the resulting rectangle with one worked out from the starting values. Most
// start with Make, which positions and measures the dialog, and read the result with Rect; Grow
// alters only the child, so a sizing call has to follow before the dialog reacts. The replaced
// Desktop handler and the action callbacks report through variables shared by the whole suite, so
// a test clears those it is about to count. Devices are destroyed at the end of a test or case.
constexpr int kFillRects = 2064;
constexpr int kOutlineRedraw = 8;

// What the stand-in Desktop was asked to draw: the outline's steps and when the outline came and went.
struct OutlineLog {
    int steps = 0;
    std::vector<uint64_t> drawn_at; // mode 4: first the outline, then its removal
    std::vector<std::string> cursors; // the cursor shown at each step
};
// Filled by the Desktop handler during a replay and never cleared there, so a test assigns an
// empty log just before the replay it measures.
OutlineLog outline;

int DesktopOperation(DBHandle, int operation, ui_krn_args* arguments) {
    if (operation != kFillRects) {
        return -1;
    }
    // Arguments can only be taken in order: the pointer and the first integer are read to reach
    // the mode behind them.
    arguments->next_pointer();
    arguments->next_int();
    if (arguments->next_int() == kOutlineRedraw) {
        ++outline.steps;
        const char* cursor = _ui_get_cursor_image_name();
        // A null name is stored as an empty string, which keeps one entry for each step and avoids
        // building a string from null.
        outline.cursors.emplace_back(cursor != nullptr ? cursor : "");
    } else {
        // Read without counting as a busy wait of the replay's own clock reads.
        outline.drawn_at.push_back(plat::clock::tick_peek_ms());
    }
    return 0;
}

int DesktopSetup(DBHandle class_key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->do_operation = DesktopOperation;
    // The desktop's layout comes from its class: the stand-in declares the value the tests set.
    return _ui_attr_modify(class_key, uiattr::kDelay, 4000, 0);
}

class DialogSizing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        // The Desktop override belongs to the start options, so it has to be filled in before
        // start is called.
        options.override_class = UI_CLASS_DESKTOP;
        options.override_setup = DesktopSetup;
        ASSERT_TRUE(ui_testing::start(options));
    }

    // A managed dialog of one child, measured once, placed inside its screen at x, y.
    DBHandle Make(const std::string& name, int x, int y) {
        // EXPECT is used here because the fatal ASSERT macros need a function returning void; a
        // failed creation is recorded and the function still goes on to return a handle.
        EXPECT_EQ(
            ui_testing::create_device(name, "(Dialog " + name +
                                                " (Components (Label a)) (Resources (.Layout (Grid (Rows 1) "
                                                "(Cols 1) a))))"),
            0);
        const DBHandle dialog = component(name, name);
        // Both position pairs get the same values, so neither still holds an older place when the
        // dialog is measured.
        const std::pair<int, int> placed[] = {{uiattr::kX_Pos, x},
                                              {uiattr::kY_Pos, y},
                                              {uiattr::k_X, x},
                                              {uiattr::k_Y, y},
                                              {dialog::k_InsideScreenHorz, 1},
                                              {dialog::k_InsideScreenVert, 1}};
        for (auto [attribute, value] : placed) {
            _ui_attr_modify(dialog, attribute, value, 0);
        }
        // Measuring comes last, so the rectangle a test takes as its baseline already has the
        // requested position and the child's size.
        EXPECT_EQ(dialog_child_resized(dialog), 0);
        return dialog;
    }

    // The order is x, y, width, height, and tests index 2 and 3 for the size. The size is without
    // the frame, and a missing attribute reads as 0.
    static std::vector<int> Rect(DBHandle dialog) {
        return {_ui_attr_int_or(dialog, uiattr::kX_Pos, 0), _ui_attr_int_or(dialog, uiattr::kY_Pos, 0),
                _ui_attr_int_or(dialog, uiattr::k_Width, 0), _ui_attr_int_or(dialog, uiattr::k_Height, 0)};
    }

    // The child changed size, as one whose content grew does.
    static void Grow(DBHandle child, int by) {
        // The current and the initial size grow together, while the minimum size stays. With by at
        // 40 a 40 by 20 child becomes 80 by 60.
        for (int attribute : {uiattr::k_Width, uiattr::k_Height, uiattr::k_InitWidth, uiattr::k_InitHeight}) {
            _ui_attr_modify(child, attribute, _ui_attr_int_or(child, attribute, 0) + by, 0);
        }
    }
};

TEST_F(DialogSizing, GravityKeepsItsCornerWhenTheContentGrows) {
    struct Case {
        int gravity;
        int dx, dy; // how far the position moves for a growth of 40 each way
    };
    // Gravity 5 keeps the centre, so half of the 40 goes to each side and 600, 400 becomes 580,
    // 380. Gravity 9 keeps the lower right corner and gives 560, 360; gravity 3 keeps the upper
    // right one, so only x moves, to 560.
    const Case cases[] = {{1, 0, 0}, {5, -20, -20}, {9, -40, -40}, {3, -40, 0}};
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("Gravity " + std::to_string(c.gravity));
        const std::string name = "g" + std::to_string(++number);
        const DBHandle dialog = Make(name, 600, 400);
        _ui_attr_modify(dialog, uiattr::kGravity, c.gravity, 0);
        const std::vector<int> before = Rect(dialog);
        // A width of 0 would mean that the dialog was never measured, and the growth below would
        // be compared with nothing.
        ASSERT_GT(before[2], 0);
        Grow(component(name, "a"), 40);
        EXPECT_EQ(dialog_child_resized(dialog), 0);
        EXPECT_EQ(Rect(dialog), (std::vector<int>{600 + c.dx, 400 + c.dy, before[2] + 40, before[3] + 40}));
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

TEST_F(DialogSizing, ChildResizedWhileRedrawIsOffResizesTheDialogOnceRedrawIsOn) {
    const DBHandle dialog = Make("quiet", 600, 400);
    const DBHandle child = component("quiet", "a");
    const std::vector<int> before = Rect(dialog);
    ASSERT_EQ(ui_modify("quiet", "quiet", uiattr::k_Redraw, 0, 0), 0);
    Grow(child, 10);
    EXPECT_EQ(dialog_child_resized_wrapper(dialog, child), 0);
    Grow(child, 10);
    EXPECT_EQ(dialog_child_resized_wrapper(dialog, child), 0);
    EXPECT_EQ(Rect(dialog), before);
    // Two reports leave a single flag behind, while the rectangle has not moved yet.
    EXPECT_EQ(_ui_attr_int_or(dialog, dialog::k_HaveChildResized, 0), 1);
    // No sizing call follows, so switching _Redraw on must itself apply the pending change: two
    // growths of 10 arrive as one of 20, and the flag is cleared.
    ASSERT_EQ(ui_modify("quiet", "quiet", uiattr::k_Redraw, 1, 0), 0);
    EXPECT_EQ(Rect(dialog), (std::vector<int>{600, 400, before[2] + 20, before[3] + 20}));
    EXPECT_EQ(_ui_attr_int_or(dialog, dialog::k_HaveChildResized, 0), 0);
    ASSERT_EQ(ui_testing::destroy_device("quiet"), 0);
}

TEST_F(DialogSizing, ReplayedMoveTakesItsTimeOnTheVirtualClock) {
    const DBHandle desktop = _ui_krn_get_desktop();
    ASSERT_NE(desktop, DB_NULL_HANDLE);
    // This replaces the 4000 that the class declares and makes the expected duration below easy to
    // work out.
    ASSERT_EQ(_ui_attr_modify(desktop, uiattr::kDelay, 1000, 0), 0);
    const DBHandle dialog = Make("moved", 100, 100);
    // 400 by 300 with its frame.
    const int width = 400 - _ui_attr_int_or(dialog, uiattr::k_LeftDecorDim, 0) -
                      _ui_attr_int_or(dialog, uiattr::k_RightDecorDim, 0);
    const int height = 300 - _ui_attr_int_or(dialog, uiattr::k_TopDecorDim, 0) -
                       _ui_attr_int_or(dialog, uiattr::k_BottomDecorDim, 0);
    // The size passed is the one without the frame, which is why the four frame widths are taken
    // off 400 and 300 first.
    ASSERT_EQ(dialog_resize(dialog, 100, 100, width, height), 0);
    ASSERT_EQ(Rect(dialog), (std::vector<int>{100, 100, width, height}));
    outline = {};
    // A width and height of -1 leave the size alone, so this is a pure move of 200 pixels to the
    // right.
    EXPECT_EQ(dialog_replay_geometry(dialog, 300, 100, -1, -1), 0);
    EXPECT_EQ(Rect(dialog), (std::vector<int>{300, 100, width, height}));
    // 200 pixels on a dialog 400 wide: Delay x 200 / 400 milliseconds, one step a pixel at most.
    EXPECT_GT(outline.steps, 0);
    EXPECT_LE(outline.steps, 200);
    ASSERT_EQ(outline.drawn_at.size(), 2u);
    // The clock is virtual, so the time can be compared exactly: 1000 x 200 / 400 = 500.
    EXPECT_EQ(outline.drawn_at[1] - outline.drawn_at[0], 500u);
    ASSERT_EQ(ui_testing::destroy_device("moved"), 0);
}

// The replay shows the cursor of the point it drags by while it runs, and the default one after it.
TEST_F(DialogSizing, AReplayedMoveOrResizeShowsTheCursorOfItsGrabPoint) {
    const DBHandle dialog = Make("grabbed", 100, 100);
    const std::vector<int> start = Rect(dialog);
    // Here -32768 leaves a coordinate alone, as -1 does a size. The cases run on one dialog and
    // build on each other: the second leaves it 30 wider, so the third adds only 10 to the width
    // but 20 to the height, and still changes both.
    const struct {
        const char* what;
        int x, y, width, height;
        const char* cursor;
    } cases[] = {
        {"a move drags the centre", start[0] + 30, start[1] + 20, -1, -1, "UI all size cursor image"},
        {"a wider dialog drags its right edge", -32768, -32768, start[2] + 30, -1,
         "UI horz size cursor image"},
        {"a larger dialog drags its lower right corner", -32768, -32768, start[2] + 40, start[3] + 20,
         "UI NWSE size cursor image"},
    };
    for (const auto& c : cases) {
        outline = {};
        EXPECT_EQ(dialog_replay_geometry(dialog, c.x, c.y, c.width, c.height), 0) << c.what;
        // This has to be fatal, since front and back of an empty vector are undefined.
        ASSERT_FALSE(outline.cursors.empty()) << c.what;
        EXPECT_EQ(outline.cursors.front(), c.cursor) << c.what;
        EXPECT_EQ(outline.cursors.back(), c.cursor) << c.what;
        EXPECT_EQ(_ui_get_cursor_image_name(), nullptr) << c.what << ": the cursor is reset afterwards";
    }
    ASSERT_EQ(ui_testing::destroy_device("grabbed"), 0);
}

TEST_F(DialogSizing, MaximizedDialogKeepsItsSizeAndPositionWhenAChildGrows) {
    const DBHandle dialog = Make("big", 300, 200);
    const std::vector<int> before = Rect(dialog);
    // The flag is set only after Make has measured the dialog, so the saved rectangle is its
    // ordinary one.
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_Maximized, 1, 0), 0);
    Grow(component("big", "a"), 40);
    EXPECT_EQ(dialog_child_resized(dialog), 0);
    EXPECT_EQ(Rect(dialog), before);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_Maximized, 0, 0), 0);
    ASSERT_EQ(ui_testing::destroy_device("big"), 0);
}

TEST_F(DialogSizing, GrownMinimumThatStillFitsLeavesTheSize) {
    const DBHandle dialog = Make("roomy", 300, 200);
    const DBHandle child = component("roomy", "a");
    const std::vector<int> natural = Rect(dialog);
    // The extra 100 each way gives the dialog room to spare before the child's minimum is changed.
    ASSERT_EQ(dialog_resize(dialog, 300, 200, natural[2] + 100, natural[3] + 100), 0);
    const std::vector<int> before = Rect(dialog);
    // A minimum of 30 by 15 is below the child's own 40 by 20, so the enlarged dialog has no
    // reason to grow.
    _ui_attr_modify(child, uiattr::k_MinWidth, 30, 0);
    _ui_attr_modify(child, uiattr::k_MinHeight, 15, 0);
    EXPECT_EQ(dialog_child_min_resized(dialog, child), 0);
    EXPECT_EQ(Rect(dialog), before);
    ASSERT_EQ(ui_testing::destroy_device("roomy"), 0);
}

TEST_F(DialogSizing, ReconfigureRefusesAFullScreenDialogAndMovesAShownOneAlone) {
    const DBHandle dialog = Make("moving", 300, 200);
    const std::vector<int> before = Rect(dialog);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_FullScreen, 1, 0), 0);
    const ui_krn_rect moved{350, 260, -1, -1};
    // The refusal shows as -1 and must leave the rectangle untouched; the same request succeeds
    // below once the flag is off.
    EXPECT_EQ(dialog_reconfigure(dialog, &moved, 1), -1);
    EXPECT_EQ(Rect(dialog), before);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_FullScreen, 0, 0), 0);

    auto* view = static_cast<uiView*>(_ui_dialog_main_view(dialog));
    ASSERT_TRUE(view != nullptr && view->window != nullptr);
    plat::win::Rect start{};
    ASSERT_TRUE(plat::win::GetWindowRect(view->window->hwnd, &start));
    const std::vector<int> shown = Rect(dialog);
    // Taking the log empties it, so the lines read later come only from the reconfigure that
    // follows.
    ui_testing::slot_log_take();
    EXPECT_EQ(dialog_reconfigure(dialog, &moved, 1), 0);
    EXPECT_EQ(Rect(dialog), (std::vector<int>{350, 260, before[2], before[3]}));
    plat::win::Rect window{};
    ASSERT_TRUE(plat::win::GetWindowRect(view->window->hwnd, &window));
    // The native rectangle includes the frame, so distances are compared instead of positions:
    // from 300, 200 to 350, 260 the window must travel 50 right and 60 down and keep its width.
    EXPECT_EQ(
        (std::vector<int>{window.left - start.left, window.top - start.top, window.right - window.left}),
        (std::vector<int>{350 - shown[0], 260 - shown[1], start.right - start.left}));
    // No layout pass: the child was not placed again.
    for (const std::string& line : ui_testing::slot_log_take()) {
        // Searching backwards from position 0 can match only at the start of the line, so this
        // rejects lines that begin with the word.
        EXPECT_NE(line.rfind("resize ", 0), 0u) << line;
    }
    ASSERT_EQ(ui_testing::destroy_device("moving"), 0);
}

TEST_F(DialogSizing, RepositionPlacesAShownDialogAgainAndMakesAHiddenOneForgetItsPosition) {
    const DBHandle dialog = Make("again", 10, 10);
    // A new start location forgets the remembered position.
    ASSERT_EQ(ui_modify("again", "again", uiattr::kStartLocation, 9, 0), 0);
    EXPECT_EQ(dialog_reposition(dialog), 0);
    ui_monitor_rect work{};
    ASSERT_EQ(_ui_get_monitor_rect(0, nullptr, &work, nullptr, nullptr), 0);
    const int outer_width = _ui_attr_int_or(dialog, uiattr::k_Width, 0) +
                            _ui_attr_int_or(dialog, uiattr::k_LeftDecorDim, 0) +
                            _ui_attr_int_or(dialog, uiattr::k_RightDecorDim, 0);
    // Location 9 puts the outer right edge on the right edge of the work area. With a work area
    // from 0 to 1920 and an outer width of 200, x would be 1720.
    EXPECT_EQ(_ui_attr_int_or(dialog, uiattr::kX_Pos, 0), work.x + work.width - outer_width);

    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kMapped, 0, 0), 0);
    EXPECT_EQ(dialog_reposition(dialog), 0);
    // Both position pairs have to be forgotten; either one left at its old value would still hold
    // a place.
    for (int attribute : {uiattr::kX_Pos, uiattr::kY_Pos, uiattr::k_X, uiattr::k_Y}) {
        EXPECT_EQ(_ui_attr_int_or(dialog, attribute, 0), UI_UNPLACED) << attribute;
    }
    ASSERT_EQ(ui_testing::destroy_device("again"), 0);
}

// The callbacks are plain functions without captures, so they count in variables outside the test,
// which are zeroed for each case.
int resize_actions = 0;
int move_actions = 0;

int CountResize(void*, void*) {
    ++resize_actions;
    return 0;
}

int CountMove(void*, void*) {
    ++move_actions;
    return 0;
}

TEST_F(DialogSizing, NativeChangesTellTheUsersFromTheProgramsAndReportThem) {
    struct Case {
        const char* what;
        bool program;       // _ProgResize set before the change
        int dx, dw;         // the reported rectangle against the dialog's
        int user_resize;    // _UserResize after
        int resizes, moves; // RESIZE and MOVE actions run
    };
    // A user's change runs only the action for what changed, while a program's change runs both
    // even when only the size or only the position differs. The program rows also leave
    // _UserResize at 0.
    const Case cases[] = {
        {"the user sizes the window", false, 0, 30, 1, 1, 0},
        {"the user moves the window", false, 25, 0, 1, 0, 1},
        {"the program sizes the window", true, 0, 30, 0, 1, 1},
        {"the program moves the window", true, 25, 0, 0, 1, 1},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "n" + std::to_string(++number);
        const DBHandle dialog = Make(name, 300, 200);
        ASSERT_EQ(_ui_krn_class_add_action(dialog, UI_RESIZE_ACTION, reinterpret_cast<void*>(CountResize),
                                           nullptr, nullptr),
                  0);
        ASSERT_EQ(_ui_krn_class_add_action(dialog, UI_MOVE_ACTION, reinterpret_cast<void*>(CountMove),
                                           nullptr, nullptr),
                  0);
        // Work left over from creating the dialog runs before the counters are zeroed, so it can't
        // be counted as part of the change.
        ui_testing::run_until_idle();
        resize_actions = 0;
        move_actions = 0;
        const std::vector<int> before = Rect(dialog);
        _ui_attr_modify(dialog, dialog::k_ProgResize, c.program ? 1 : 0, 0);
        // The rectangle is given as the dialog's attributes would hold it: the second case reports
        // x as 325 and keeps y at 200.
        const ui_krn_rect reported{before[0] + c.dx, before[1], before[2] + c.dw, before[3]};
        EXPECT_EQ(_ui_dialog_resize_CB(dialog, &reported), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Rect(dialog), (std::vector<int>{reported.x, reported.y, reported.width, reported.height}));
        // The fallback of -1 keeps a missing attribute from passing as an expected 0.
        EXPECT_EQ(_ui_attr_int_or(dialog, uiattr::k_UserResize, -1), c.user_resize);
        // The mark covers one change only: the callback must clear it, or the user's next change
        // would be taken for the program's.
        EXPECT_EQ(_ui_attr_int_or(dialog, dialog::k_ProgResize, -1), 0);
        EXPECT_EQ((std::vector<int>{resize_actions, move_actions}), (std::vector<int>{c.resizes, c.moves}));
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// Stays 0 if the action never runs, which then fails the comparison with 9.
int gravity_on_enter = 0;

int RecordGravity(void* data, void*) {
    // Undoes the cast made at registration, where the handle itself, not an address, is passed as
    // the data pointer.
    gravity_on_enter =
        _ui_attr_int_or(DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data))), uiattr::kGravity, 0);
    return 0;
}

TEST_F(DialogSizing, SizingFromTheTopLeftCornerHoldsGravity9AndRestoresIt) {
    ASSERT_EQ(ui_testing::create_device("corner", "(Dialog corner (Components (Label a)) (Resources (.Layout "
                                                  "(Grid (Rows 1) (Cols 1) a))))"),
              0);
    const DBHandle dialog = component("corner", "corner");
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kGravity, 1, 0), 0);
    ASSERT_EQ(_ui_krn_class_add_action(dialog, UI_ENTER_ACTION, reinterpret_cast<void*>(RecordGravity),
                                       reinterpret_cast<void*>(uintptr_t(dialog)), nullptr),
              0);
    auto* view = static_cast<uiView*>(_ui_dialog_main_view(dialog));
    // Both pointers are checked before the window handle behind them is used.
    ASSERT_TRUE(view != nullptr && view->window != nullptr);
    plat::win::Rect before{};
    ASSERT_TRUE(plat::win::GetWindowRect(view->window->hwnd, &before));
    // The user drags the top left corner 30 pixels up and left.
    plat::win::test::mouse_press(plat::win::test::MouseButton::left, before.left + 1, before.top + 1);
    // The press was 1 pixel inside the corner, so ending at -29 makes the drag exactly 30 pixels
    // each way.
    plat::win::test::mouse_move(before.left - 29, before.top - 29);
    plat::win::test::mouse_release(plat::win::test::MouseButton::left, before.left - 29, before.top - 29);
    ui_testing::run_until_idle();
    // While the top left corner moves, the lower right one has to stay, which is gravity 9. The
    // action saw that value during the drag; the attribute read next must be back at the 1 set
    // above.
    EXPECT_EQ(gravity_on_enter, 9);
    EXPECT_EQ(_ui_attr_int_or(dialog, uiattr::kGravity, 0), 1);
    ASSERT_EQ(ui_testing::destroy_device("corner"), 0);
}

} // namespace
