// Placement of dialogs on one 1920 by 1080 monitor: start locations on the work area and around the
// pointer, remembered positions refitted to their work area, keeping on the screen, cascading, the
// application's start-location functions and trail playback. Expected positions are worked out from
// the work area the event layer reports for the monitor, the dialog's size and the pointer.
#include "ui/containers/dialog_placement.h"

#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/detail/dialog.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui_testing::component;

// Places dialogs on a simulated screen and compares the stored position and size with values
// worked out from the work area, the frame and the pointer. The fixture sets the screen and reads
// its work area before each test, and Fresh supplies dialogs whose position has been cleared. A
// test then sets attributes, runs the placement and reads the attributes back, so the settings and
// the pointer must be in place before the call. The playback test reaches the placement through an
// action on a label instead of calling it directly.
constexpr int W = 400;
// W and H are inner sizes; expected positions add the frame where placement works with the outer
// rectangle.
constexpr int H = 300;

struct Setting {
    int attribute;
    int value;
};

// x and y are the top left corner of the outer rectangle, while width and height are the inner
// size. shrunk is the flag the placement hands back: 1 when it cut the size, otherwise 0.
struct Expected {
    int x, y, width, height, shrunk;
};

// The dialog's frame around its inner size: the outer rectangle is what placement positions.
struct Frame {
    int left, top, right, bottom;
    // With 8 on either side, an inner width of 400 gives an outer width of 416; the examples below
    // use this frame and a work area 1920 wide that starts at 0.
    int Width(int inner) const { return inner + left + right; }
    int Height(int inner) const { return inner + top + bottom; }
};

struct Case {
    const char* what;
    // Applied in this order, after the size and the remembered screen rectangle have been stored.
    std::vector<Setting> settings;
    int width, height;
    int pointer_x, pointer_y; // where the pointer stands
    // A function and not a fixed value, because the work area and the frame sizes are known only
    // while the test runs.
    std::function<Expected(const ui_monitor_rect& work, const Frame& f)> expected;
};

const Case kCases[] = {
    {"StartLocation 5 centres the outer rectangle on the work area",
     {{uiattr::kStartLocation, 5}},
     W,
     H,
     0,
     0,
     [](const ui_monitor_rect& w, const Frame& f) {
         // (1920 - 416) / 2 puts the left edge at 752.
         return Expected{w.x + (w.width - f.Width(W)) / 2, w.y + (w.height - f.Height(H)) / 2, W, H, 0};
     }},
    {"StartLocation 1 and 9 take the corners of the work area",
     {{uiattr::kStartLocation, 9}},
     W,
     H,
     0,
     0,
     [](const ui_monitor_rect& w, const Frame& f) {
         // The outer right and bottom edges meet those of the work area, so x is 1920 - 416 =
         // 1504.
         return Expected{w.x + w.width - f.Width(W), w.y + w.height - f.Height(H), W, H, 0};
     }},
    {"StartLocation 10 near the right edge becomes 12: the right edge at the pointer",
     {{uiattr::kStartLocation, 10}},
     W,
     H,
     1800,
     500,
     [](const ui_monitor_rect&, const Frame& f) {
         // Opening to the right of the pointer would reach 1800 + 416 = 2216, past the edge at
         // 1920. The dialog is flipped to the left of the pointer instead, at x = 1384, and its
         // top stays at the pointer's height.
         return Expected{1800 - f.Width(W), 500, W, H, 0};
     }},
    {"StartLocation 14 stays centred on the pointer when it and its mirror both overflow",
     {{uiattr::kStartLocation, 14}, {uiattr::kForceOnScreen, 0}},
     W,
     H,
     1800,
     500,
     [](const ui_monitor_rect&, const Frame& f) {
         // Half the outer width on either side of the pointer reaches 1800 + 208 = 2008.
         // kForceOnScreen is 0, so the dialog may stay partly off the screen; otherwise the
         // expected position would not hold.
         return Expected{1800 - f.Width(W) / 2, 500 - f.Height(H) / 2, W, H, 0};
     }},
    {"a dialog taller than the screen moves to its top and shrinks to its height",
     {{uiattr::kStartLocation, 2}, {uiattr::k_MinHeight, 100}},
     W,
     2000,
     0,
     0,
     [](const ui_monitor_rect& w, const Frame& f) {
         // The frame is taken off the height of the work area, so that the outer rectangle fills
         // it exactly: a height of 1040 with a frame of 31 above and 8 below leaves 1001 inside.
         return Expected{w.x + (w.width - f.Width(W)) / 2, w.y, W, w.height - f.top - f.bottom, 1};
     }},
    {"Gravity 1 with remembered offsets 30 and 32 that no longer fit is centred",
     {{uiattr::kRememberPosition, 1},
      {uiattr::kX_Pos, 500},
      {uiattr::kY_Pos, 50},
      {uiattr::k_LeftScreenOffset, 30},
      {uiattr::k_RightScreenOffset, 32},
      {uiattr::k_TopScreenOffset, 50},
      {uiattr::k_BottomScreenOffset, 60}},
     1900,
     H,
     0,
     0,
     // The remembered offsets are refitted with the inner width.
     [](const ui_monitor_rect& w, const Frame&) {
         // At the left offset the dialog would end at 30 + 1900 = 1930, past 1920. The two offsets
         // differ by only 2, so it counts as centred and goes to (1920 - 1900) / 2 = 10.
         // Vertically everything fits, so the top offset of 50 is kept.
         return Expected{w.x + (w.width - 1900) / 2, w.y + 50, 1900, H, 0};
     }},
    {"Gravity 1 with remembered offsets 30 and 90 keeps the left offset",
     {{uiattr::kRememberPosition, 1},
      {uiattr::kX_Pos, 500},
      {uiattr::kY_Pos, 50},
      {uiattr::kForceOnScreen, 0},
      {uiattr::k_LeftScreenOffset, 30},
      {uiattr::k_RightScreenOffset, 90},
      {uiattr::k_TopScreenOffset, 50},
      {uiattr::k_BottomScreenOffset, 60}},
     1900,
     H,
     0,
     0,
     [](const ui_monitor_rect& w, const Frame&) {
         // The same width fits no better, but offsets of 30 and 90 are too far apart to count as
         // centred. The left one is kept and the dialog ends 10 past the edge, which
         // kForceOnScreen at 0 permits.
         return Expected{w.x + 30, w.y + 50, 1900, H, 0};
     }},
    {"an absolute position places the dialog's centre at per mille of the work area",
     {{uiattr::kHorzMethod, 0},
      {uiattr::kHorzPosition, 250},
      {uiattr::kHorzPoint, 2},
      {uiattr::kVertMethod, 0},
      {uiattr::kVertPosition, 1000},
      {uiattr::kVertPoint, 4}},
     W,
     H,
     0,
     0,
     [](const ui_monitor_rect& w, const Frame& f) {
         // Adding 500 before the division rounds to the nearest unit: 250 per mille of 1920 is
         // 480. Half the outer width, rounded up, is then taken off, which gives 480 - 208 = 272.
         // Vertically, point 4 is the bottom edge, and 1000 per mille is the bottom of the work
         // area.
         return Expected{w.x + (250 * w.width + 500) / 1000 - (f.Width(W) + 1) / 2,
                         w.y + w.height - f.Height(H), W, H, 0};
     }},
};

class DialogPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        // The trail activates a Label: the test class raises ACTIVATE on it.
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
        // The screen has to be set before the work area is read, since every expected position is
        // built on that reading.
        ASSERT_TRUE(plat::win::test::set_screen("1920x1080@96"));
        ASSERT_EQ(_ui_get_monitor_rect(0, nullptr, &work, nullptr, nullptr), 0);
        // An empty work area would make the expected positions meaningless, so the test stops
        // here.
        ASSERT_GT(work.width, 0);
    }

    // A fresh dialog of its own name with the system frame, still without a position.
    DBHandle Fresh(const std::string& name) {
        // The device name is also the name of its dialog, so names must be unique among the
        // devices open at the same time.
        EXPECT_EQ(ui_testing::create_device(name, "(Dialog " + name + " (Components) (Resources))"), 0);
        const DBHandle dialog = component(name, name);
        // Both pairs of position attributes are cleared, whatever creation stored in them, so that
        // a position found later comes from the test's own settings or from placement.
        for (int attribute : {uiattr::kX_Pos, uiattr::kY_Pos, uiattr::k_X, uiattr::k_Y}) {
            _ui_attr_modify(dialog, attribute, UI_UNPLACED, 0);
        }
        // Start location 0 is only the common starting point; tests that need another one set it
        // afterwards.
        _ui_attr_modify(dialog, uiattr::kStartLocation, 0, 0);
        return dialog;
    }

    ui_monitor_rect work{};
};

TEST_F(DialogPlacement, PlacesByStartLocationRememberedAndPrecisePosition) {
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "p" + std::to_string(++number);
        const DBHandle dialog = Fresh(name);
        _ui_attr_modify(dialog, uiattr::k_Width, c.width, 0);
        _ui_attr_modify(dialog, uiattr::k_Height, c.height, 0);
        // The work area the dialog was last shown on.
        _ui_attr_modify(dialog, dialog::k_ScreenRectX, work.x, 0);
        // The rectangle equals the present work area, so the remembered offsets are refitted
        // because of the dialog's width and not because the screen changed.
        _ui_attr_modify(dialog, dialog::k_ScreenRectY, work.y, 0);
        _ui_attr_modify(dialog, dialog::k_ScreenRectWidth, work.width, 0);
        _ui_attr_modify(dialog, dialog::k_ScreenRectHeight, work.height, 0);
        for (const Setting& s : c.settings) {
            ASSERT_EQ(_ui_attr_modify(dialog, s.attribute, s.value, 0), 0) << s.attribute;
        }
        // The pointer must stand in its place before the call, because locations such as 10 and 14
        // are worked out from it.
        plat::win::test::mouse_move(c.pointer_x, c.pointer_y);
        // Starts at -1, which neither outcome uses, so a flag that was never written fails the
        // comparison.
        int shrunk = -1;
        EXPECT_EQ(_ui_position_dialog(dialog, UI_MODELESS, c.width, c.height, &shrunk), 0);
        // An attribute that is not set counts as 0. The bottom part also includes
        // k_ListItemHeight, so that Height covers all that lies below the inner area.
        const Frame frame{_ui_attr_int_or(dialog, uiattr::k_LeftDecorDim, 0),
                          _ui_attr_int_or(dialog, uiattr::k_TopDecorDim, 0),
                          _ui_attr_int_or(dialog, uiattr::k_RightDecorDim, 0),
                          _ui_attr_int_or(dialog, uiattr::k_BottomDecorDim, 0) +
                              _ui_attr_int_or(dialog, uiattr::k_ListItemHeight, 0)};
        const Expected e = c.expected(work, frame);
        // All five values are compared at once, so a failure shows the whole placement and not
        // just the first difference.
        EXPECT_EQ((std::vector<int>{_ui_attr_int_or(dialog, uiattr::kX_Pos, 0),
                                    _ui_attr_int_or(dialog, uiattr::kY_Pos, 0),
                                    _ui_attr_int_or(dialog, uiattr::k_Width, 0),
                                    _ui_attr_int_or(dialog, uiattr::k_Height, 0), shrunk}),
                  (std::vector<int>{e.x, e.y, e.width, e.height, e.shrunk}));
        // The position is kept under two pairs of attributes, and placement has to leave them in
        // agreement.
        EXPECT_EQ(_ui_attr_int_or(dialog, uiattr::k_X, 0), e.x);
        EXPECT_EQ(_ui_attr_int_or(dialog, uiattr::k_Y, 0), e.y);
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

TEST_F(DialogPlacement, CascadedDialogsStepRightAndDown) {
    // One step is the height of a window frame plus that of a caption: 4 and 23 would put the
    // second dialog 27 and the third 54 to the right of and below the first.
    const int step = plat::win::GetSystemMetrics(plat::win::SM_CYFRAME) +
                     plat::win::GetSystemMetrics(plat::win::SM_CYCAPTION);
    // With a step of 0 three dialogs on the same spot would pass as a cascade.
    ASSERT_GT(step, 0);
    std::vector<std::vector<int>> positions;
    for (const char* name : {"c1", "c2", "c3"}) {
        const DBHandle dialog = Fresh(name);
        _ui_attr_modify(dialog, uiattr::kStartLocation, 5, 0);
        _ui_attr_modify(dialog, uiattr::kCascade, 1, 0);
        // The caller may pass null when it does not need the shrunk flag.
        ASSERT_EQ(_ui_position_dialog(dialog, UI_MODELESS, W, H, nullptr), 0);
        positions.push_back(
            {_ui_attr_int_or(dialog, uiattr::kX_Pos, 0), _ui_attr_int_or(dialog, uiattr::kY_Pos, 0)});
    }
    // The first dialog stands at the plain centred position, so the expected steps are counted
    // from there. All three dialogs stay open until their positions have been compared.
    const DBHandle first = component("c1", "c1");
    const int x = work.x + (work.width - W - _ui_attr_int_or(first, uiattr::k_LeftDecorDim, 0) -
                            _ui_attr_int_or(first, uiattr::k_RightDecorDim, 0)) /
                               2;
    const int y = work.y + (work.height - H - _ui_attr_int_or(first, uiattr::k_TopDecorDim, 0) -
                            _ui_attr_int_or(first, uiattr::k_BottomDecorDim, 0)) /
                               2;
    EXPECT_EQ(positions,
              (std::vector<std::vector<int>>{{x, y}, {x + step, y + step}, {x + 2 * step, y + 2 * step}}));
    for (const char* name : {"c3", "c2", "c1"}) {
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

TEST_F(DialogPlacement, UnboundStartLocationIsReportedAndPlacementGoesOn) {
    const DBHandle dialog = Fresh("unbound");
    // This test binds no function to location 100, which is what the message below reports.
    _ui_attr_modify(dialog, uiattr::kStartLocation, 100, 0);
    ::testing::internal::CaptureStderr();
    // Calls the step before display directly. The missing function is reported on stderr, yet the
    // result is still 0.
    EXPECT_EQ(dialog_position_pre_display(dialog, W, H), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(
        messages.find("dialog_position_pre_display: No function bound for start location 100 on dialog"),
        std::string::npos)
        << messages;
    // The size passed in is stored even though no function supplied a position.
    EXPECT_EQ(_ui_attr_int_or(dialog, uiattr::k_Width, 0), W);
    EXPECT_EQ(_ui_attr_int_or(dialog, uiattr::k_Height, 0), H);
    ASSERT_EQ(ui_testing::destroy_device("unbound"), 0);
}

TEST_F(DialogPlacement, ParentModalDialogIgnoresItsRememberedPositionAndCentresOnItsParent) {
    const DBHandle parent = Fresh("parent");
    _ui_attr_modify(parent, uiattr::kStartLocation, 1, 0);
    // The parent is placed first, because the child is centred on the rectangle the parent then
    // has.
    ASSERT_EQ(_ui_position_dialog(parent, UI_MODELESS, 600, 500, nullptr), 0);
    const DBHandle child = Fresh("child");
    const std::pair<int, int> remembered[] = {
        {uiattr::kRememberPosition, 1}, {uiattr::kX_Pos, 1000}, {uiattr::kY_Pos, 600},
        {uiattr::k_Width, W},           {uiattr::k_Height, H},  {uiattr::k_Parent, int(parent)}};
    // Without the parent-modal style, 1000 and 600 would be a position to restore; the checks
    // below show that it is passed over.
    for (auto [attribute, value] : remembered) {
        ASSERT_EQ(_ui_attr_modify(child, attribute, value, 0), 0);
    }
    ASSERT_EQ(_ui_position_dialog(child, UI_PARENT_MODAL, W, H, nullptr), 0);
    ui_krn_rect around{};
    // Asks the parent itself for its rectangle, so the expected position rests on the same area
    // that the child is centred on.
    ASSERT_EQ(_ui_krn_do_operation_v(parent, 2348, &around), 0);
    // Here the child's inner size is centred, without its frame: a parent rectangle 616 wide puts
    // the child (616 - 400) / 2 = 108 from its left edge.
    EXPECT_EQ(_ui_attr_int_or(child, uiattr::kX_Pos, 0), around.x + (around.width - W) / 2);
    EXPECT_EQ(_ui_attr_int_or(child, uiattr::kY_Pos, 0), around.y + (around.height - H) / 2);
    ASSERT_EQ(ui_testing::destroy_device("child"), 0);
    ASSERT_EQ(ui_testing::destroy_device("parent"), 0);
}

TEST_F(DialogPlacement, RelativePositionAlignsPointsOfTwoDialogsAndReportsAMissingOne) {
    const DBHandle other = Fresh("anchor");
    _ui_attr_modify(other, uiattr::kStartLocation, 1, 0);
    // The anchor needs a position of its own before another dialog can be aligned with it.
    ASSERT_EQ(_ui_position_dialog(other, UI_MODELESS, 300, 200, nullptr), 0);
    const DBHandle dialog = Fresh("follower");
    _ui_attr_modify(dialog, uiattr::k_Width, W, 0);
    _ui_attr_modify(dialog, uiattr::k_Height, H, 0);
    // The follower's left edge at the anchor's right edge, its top at the anchor's top plus 10 per mille.
    const std::pair<int, int> relative[] = {{uiattr::kHorzMethod, 1},  {uiattr::kHorzPoint, 0},
                                            {uiattr::kHorzAtPoint, 1}, {uiattr::kHorzPosOffset, 0},
                                            {uiattr::kVertMethod, 1},  {uiattr::kVertPoint, 3},
                                            {uiattr::kVertAtPoint, 3}, {uiattr::kVertPosOffset, 10}};
    for (auto [attribute, value] : relative) {
        ASSERT_EQ(_ui_attr_modify(dialog, attribute, value, 0), 0);
    }
    // The dialog is referred to by name. The text goes through an integer parameter, so the
    // pointer is cast to an integer of its own size.
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHorzDialog, reinterpret_cast<intptr_t>("anchor"), 0), 0);
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kVertDialog, reinterpret_cast<intptr_t>("anchor"), 0), 0);
    int x = 0;
    int y = 0;
    // Asks for the computed position alone, which tests the alignment apart from the rest of the
    // placement.
    ASSERT_EQ(_ui_precise_position(dialog, &work, &x, &y), 0);
    // The right edge belongs to the outer rectangle, so the frame is added to the inner width of
    // 300.
    const int anchor_width = 300 + _ui_attr_int_or(other, uiattr::k_LeftDecorDim, 0) +
                             _ui_attr_int_or(other, uiattr::k_RightDecorDim, 0);
    EXPECT_EQ(x, _ui_attr_int_or(other, uiattr::kX_Pos, 0) + anchor_width);
    // The offset is per mille of the work area's height, rounded to the nearest unit: for a height
    // of 1040 it is (10400 + 500) / 1000 = 10.
    EXPECT_EQ(y, _ui_attr_int_or(other, uiattr::kY_Pos, 0) + (10 * work.height + 500) / 1000);

    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHorzDialog, reinterpret_cast<intptr_t>(""), 0), 0);
    ::testing::internal::CaptureStderr();
    // The error is reported twice, first by the step that looks for the other dialog and then by
    // the placement that called it, and the whole placement fails with -1.
    EXPECT_EQ(_ui_position_dialog(dialog, UI_MODELESS, W, H, nullptr), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("_ui_relative_xpos - no dialog name given for relative positioning of dialog"),
              std::string::npos)
        << messages;
    EXPECT_NE(messages.find("_ui_position_dialog - error getting precise position for dialog"),
              std::string::npos)
        << messages;
    ASSERT_EQ(ui_testing::destroy_device("follower"), 0);
    ASSERT_EQ(ui_testing::destroy_device("anchor"), 0);
}

// Hands the dialog to PlaceFromTrail, which is registered without data of its own; it has to be
// set before the trail is played.
DBHandle placed_dialog = DB_NULL_HANDLE;

// Registered through a cast to void*, so the compiler will not notice if this signature stops
// matching what the action code calls.
int PlaceFromTrail(void*, void*) {
    return _ui_position_dialog(placed_dialog, UI_MODELESS, W, H, nullptr);
}

TEST_F(DialogPlacement, PointerLocationsActAsCentredDuringPlayback) {
    // The dialog that plays the line opens last: a modal dialog opened after it would block it.
    placed_dialog = Fresh("target");
    ASSERT_EQ(ui_testing::create_device("placed", "(Dialog placed (Components (Label go)) (Resources))"), 0);
    _ui_attr_modify(placed_dialog, uiattr::kStartLocation, 10, 0);
    ASSERT_EQ(_ui_krn_class_add_action(component("placed", "go"), UI_ACTIVATE_ACTION,
                                       reinterpret_cast<void*>(PlaceFromTrail), nullptr, nullptr),
              0);
    // The same pointer position and start location as in the table's case for location 10. Outside
    // playback the dialog would end at the pointer, at x = 1384 in the example; here it must be
    // centred at 752.
    plat::win::test::mouse_move(1800, 500);
    // UI_CONTAINERS_TRAILS must be set in the environment, because a std::string cannot be built
    // from the null pointer that getenv returns otherwise.
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_CONTAINERS_TRAILS")) + "/activate_placed.txt");
    EXPECT_TRUE(played.ok()) << played.failed_line;
    // The trail's single line activates the label, and that runs the placement; with no line
    // played the position checks would say nothing about playback.
    EXPECT_EQ(played.lines_played, 1);
    const int outer_width = W + _ui_attr_int_or(placed_dialog, uiattr::k_LeftDecorDim, 0) +
                            _ui_attr_int_or(placed_dialog, uiattr::k_RightDecorDim, 0);
    const int outer_height = H + _ui_attr_int_or(placed_dialog, uiattr::k_TopDecorDim, 0) +
                             _ui_attr_int_or(placed_dialog, uiattr::k_BottomDecorDim, 0);
    // Centred on the work area with the frame included, as for start location 5; the pointer has
    // no part in it.
    EXPECT_EQ(_ui_attr_int_or(placed_dialog, uiattr::kX_Pos, 0), work.x + (work.width - outer_width) / 2);
    EXPECT_EQ(_ui_attr_int_or(placed_dialog, uiattr::kY_Pos, 0), work.y + (work.height - outer_height) / 2);
    ASSERT_EQ(ui_testing::destroy_device("target"), 0);
    ASSERT_EQ(ui_testing::destroy_device("placed"), 0);
}

} // namespace
