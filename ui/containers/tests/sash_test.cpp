// The Sash: its two panes laid out by percentage and gravity, the bar dragged with the pointer as a
// ghost or live, double clicks, swapping the panes, and a trail that moves the bar.
#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/containers/tests/cursor_drops.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

namespace win = plat::win;
using ui_testing::component;

constexpr int kAddComponentOp = 2053;
constexpr int kDeleteComponentOp = 2085;
constexpr int kSwapChildrenOp = 2103;
constexpr int kMoveSashToChildOp = 2289;

class Sash : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // The second resource file that a placeholder pane is filled from.
        for (const char* folder : {".", "text/resource"}) {
            std::filesystem::create_directories(folder);
            std::ofstream(std::string(folder) + "/sashpanes.res")
                << "(Layout side (Components (PushButton inner)) (Resources (.Label \"Side\")"
                   " (inner.Label \"Inner\")))\n";
        }
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::plain},
                                {UI_CLASS_LAYOUT, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
    }
};

int Int(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

// A dialog whose grid holds one sash with the panes left and right (40 by 20 each, filling their
// boxes); `extra` adds resources of the sash.
DBHandle Split(const std::string& name, const std::string& extra = "", int width = 0) {
    const std::string text = "(Dialog " + name +
                             " (Components (SashLayout sash) (PushButton after))"
                             " (Resources (after.Label \"After\") (.Layout (Grid (Rows 1 1) (Cols 1) sash after))))"
                             "(Sash sash (Components (PushButton left) (PushButton right)) (Resources"
                             " (left.Label \"Left\") (right.Label \"Right\")"
                             " (left.AttachLeft True) (left.AttachRight True) (left.AttachTop True)"
                             " (left.AttachBottom True) (right.AttachLeft True) (right.AttachRight True)"
                             " (right.AttachTop True) (right.AttachBottom True)" +
                             extra + "))";
    if (ui_create_device_from_string(name.c_str(), name.c_str(), text.c_str()) != 0) {
        return DB_NULL_HANDLE;
    }
    // A wide After widens the dialog's one column, and the sash with it.
    if (width > 0) {
        _ui_attr_modify(component(name, "after"), uiattr::k_InitWidth, width, 0);
    }
    const DBHandle dialog = component(name, name);
    if (_ui_krn_manage_sub_tree(dialog) != 0 || ui_manage_device(name.c_str()) != 0) {
        return DB_NULL_HANDLE;
    }
    ui_testing::run_until_idle();
    return component(name, "sash");
}

int Width(const std::string& device, const char* pane) {
    return Int(component(device, pane), uiattr::k_Width);
}

// The sash given `width` pixels at its place: the free space is width less 86 (two panes of 40 and
// the bar of 6).
void Give(DBHandle sash, int width, int height = -1) {
    ASSERT_EQ(_ui_krn_resize(sash, Int(sash, uiattr::k_X), Int(sash, uiattr::k_Y), width,
                             height > 0 ? height : Int(sash, uiattr::k_Height)),
              0);
    ui_testing::run_until_idle();
}

int Counter(void* data1, void*) {
    ++*static_cast<int*>(data1);
    return 0;
}

TEST_F(Sash, TakesTwoPanesAtMost) {
    ASSERT_NE(Split("three"), DB_NULL_HANDLE);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation("three", "sash", kAddComponentOp, "third", "PushButton", 0), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Sash AddComponent: Sash <"), std::string::npos) << messages;
    EXPECT_NE(messages.find("> can only have 2 children"), std::string::npos) << messages;
    EXPECT_EQ(component("three", "third"), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::destroy_device("three"), 0);
}

TEST_F(Sash, APaneAddedWithARefusedAttributeKeepsTheAttributesAfterIt) {
    constexpr int32_t kBlue = 0x01F0C080;
    ASSERT_NE(Split("refused"), DB_NULL_HANDLE);
    ASSERT_EQ(ui_do_operation("refused", "sash", kDeleteComponentOp, "right"), 0);
    // A Layout takes no MaxLen: that one is refused, the colour after it is still the pane's.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation("refused", "sash", kAddComponentOp, "blue", "Layout", uiattr::kMaxLen, 5,
                              uiattr::kBackgroundColor, kBlue, 0),
              0);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(component("refused", "blue"), DB_NULL_HANDLE);
    EXPECT_EQ(Int(component("refused", "blue"), uiattr::kBackgroundColor), kBlue);
    EXPECT_EQ(ui_testing::destroy_device("refused"), 0);
}

TEST_F(Sash, APercentageOfTheFreeSpaceGoesToTheFirstPaneAndReadsBackWithoutTheComputedBit) {
    const DBHandle sash = Split("percent");
    ASSERT_NE(sash, DB_NULL_HANDLE);
    // Worked out by the sash itself: with no free space the first pane gets none.
    int32_t position = -1;
    ASSERT_EQ(ui_inquire("percent", "sash", uiattr::kSashPosition, &position, 0), 0);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(Int(sash, uiattr::kSashPosition) & 0x80, 0x80);
    Give(sash, 286);
    ASSERT_EQ(ui_modify("percent", "sash", uiattr::kSashPosition, 30, 0), 0);
    EXPECT_EQ(Width("percent", "left"), 40 + 60);
    EXPECT_EQ(Width("percent", "right"), 286 - 100 - 6);
    ASSERT_EQ(ui_inquire("percent", "sash", uiattr::kSashPosition, &position, 0), 0);
    EXPECT_EQ(position, 30);
    EXPECT_EQ(ui_testing::destroy_device("percent"), 0);
}

// A sash without a minimum of its own works it out from its panes when it is laid out again.
TEST_F(Sash, AMissingMinimumComesFromThePanesWhenTheBarChanges) {
    const DBHandle sash = Split("least");
    ASSERT_NE(sash, DB_NULL_HANDLE);
    const int pane_height = Int(component("least", "left"), uiattr::k_MinHeight);
    _ui_attr_modify(sash, uiattr::k_MinWidth, 0, 0);
    _ui_attr_modify(sash, uiattr::k_MinHeight, 0, 0);
    ASSERT_EQ(ui_modify("least", "sash", uiattr::kSashWidth, 10, 0), 0);
    EXPECT_EQ(Int(sash, uiattr::k_MinWidth), 40 + 40 + 10);
    EXPECT_EQ(Int(sash, uiattr::k_MinHeight), pane_height);
    EXPECT_EQ(ui_testing::destroy_device("least"), 0);
}

TEST_F(Sash, StackedPanesShareTheHeight) {
    const DBHandle sash = Split("stacked", " (.Orientation 1)");
    ASSERT_NE(sash, DB_NULL_HANDLE);
    // Two panes of 20 and the bar: 46 high, 40 wide.
    EXPECT_EQ(Int(sash, uiattr::k_MinHeight), 46);
    EXPECT_EQ(Int(sash, uiattr::k_MinWidth), 40);
    Give(sash, 40, 246);
    ASSERT_EQ(ui_modify("stacked", "sash", uiattr::kSashPosition, 30, 0), 0);
    const DBHandle top = component("stacked", "left");
    const DBHandle bottom = component("stacked", "right");
    EXPECT_EQ(Int(top, uiattr::k_Y), 0);
    EXPECT_EQ(Int(top, uiattr::k_Height), 80);
    EXPECT_EQ(Int(top, uiattr::k_Width), 40);
    EXPECT_EQ(Int(bottom, uiattr::k_Y), 86);
    EXPECT_EQ(Int(bottom, uiattr::k_Height), 160);
    EXPECT_EQ(Int(bottom, uiattr::k_X), 0);
    EXPECT_EQ(ui_testing::destroy_device("stacked"), 0);
}

TEST_F(Sash, MoveSashToChildGivesThatPaneItsNaturalSize) {
    const DBHandle sash = Split("natural", "", 286);
    ASSERT_NE(sash, DB_NULL_HANDLE);
    ASSERT_EQ(ui_modify("natural", "sash", uiattr::kSashPosition, 50, 0), 0);
    ASSERT_EQ(Width("natural", "left"), 140);
    // The panes' natural width is their minimum, 40.
    EXPECT_EQ(ui_do_operation("natural", "sash", kMoveSashToChildOp, 0), 0);
    EXPECT_EQ(Width("natural", "left"), 40);
    EXPECT_EQ(ui_do_operation("natural", "sash", kMoveSashToChildOp, 1), 0);
    EXPECT_EQ(Width("natural", "right"), 40);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation("natural", "sash", kMoveSashToChildOp, 2), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("MoveSashToChild: Invalid child"), std::string::npos) << messages;
    EXPECT_EQ(ui_testing::destroy_device("natural"), 0);
}

TEST_F(Sash, GravityDecidesWhichPaneKeepsItsSizeWhenTheSashGrows) {
    struct Case {
        int gravity;
        int left;
        int right;
    };
    // From 286 pixels at 30 % (left 100, right 180) to 336.
    const Case cases[] = {
        {1, 100, 230}, // the first pane keeps its size
        {9, 150, 180}, // the second does
        {5, 115, 215}, // both keep the proportion: 30 % of 250 free pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        const std::string name = "gravity" + std::to_string(c.gravity);
        const DBHandle sash = Split(name, " (.Gravity " + std::to_string(c.gravity) + ")");
        ASSERT_NE(sash, DB_NULL_HANDLE);
        Give(sash, 286);
        ASSERT_EQ(ui_modify(name.c_str(), "sash", uiattr::kSashPosition, 30, 0), 0);
        ASSERT_EQ(Width(name, "left"), 100);
        Give(sash, 336);
        EXPECT_EQ(Width(name, "left"), c.left);
        EXPECT_EQ(Width(name, "right"), c.right);
        EXPECT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// The middle of the bar on the screen: just right of the left pane's window.
void BarPoint(const std::string& device, int* x, int* y) {
    win::Rect rect{};
    ASSERT_TRUE(win::GetWindowRect(ui_testing::test_class_window(component(device, "left")), &rect));
    *x = rect.right + 3;
    *y = (rect.top + rect.bottom) / 2;
}

TEST_F(Sash, ADragWithoutTrackingShowsAGhostAndMovesThePanesOnRelease) {
    const DBHandle sash = Split("dragged", "", 286);
    ASSERT_NE(sash, DB_NULL_HANDLE);
    ASSERT_EQ(Int(sash, uiattr::k_Width), 286);
    ASSERT_EQ(ui_modify("dragged", "sash", uiattr::kSashPosition, 30, 0), 0);
    ASSERT_EQ(ui_modify("dragged", "sash", uiattr::kTracking, 0, 0), 0);
    int moves = 0;
    ASSERT_EQ(ui_add_action("dragged", "sash", UI_MOVE_ACTION, Counter, &moves, nullptr), 0);
    int x = 0;
    int y = 0;
    BarPoint("dragged", &x, &y);
    const win::test::Image before = ui_testing::snapshot(component("dragged", "dragged"));
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    win::test::mouse_move(x + 40, y);
    ui_testing::run_until_idle();
    // During the drag only the ghost moved.
    EXPECT_EQ(Width("dragged", "left"), 100);
    const win::test::Image during = ui_testing::snapshot(component("dragged", "dragged"));
    EXPECT_TRUE(ui_testing::expect_golden(during, "sash_ghost_bar",
                                          "a dialog with panes Left and Right, the bar after Left, and an inverted "
                                          "ghost bar 40 pixels to the right of it over Right"));
    // The ghost lies over Right: its light face shows inverted, dark, where the bar will go.
    win::Rect frame{};
    ASSERT_TRUE(win::GetWindowRect(ui_testing::test_class_window(component("dragged", "left")), &frame));
    win::Rect dialog_rect{};
    ASSERT_TRUE(win::GetWindowRect(win::GetAncestor(ui_testing::test_class_window(component("dragged", "left")),
                                                    win::GA_ROOT),
                                   &dialog_rect));
    auto red = [&](const win::test::Image& image) {
        return image.rgba[size_t(((y - dialog_rect.top) * image.width + (x + 40 - dialog_rect.left)) * 4)];
    };
    EXPECT_GT(red(before), 0xC0);
    EXPECT_LT(red(during), 0x40);
    win::test::mouse_release(win::test::MouseButton::left, x + 40, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(Width("dragged", "left"), 140);
    EXPECT_EQ(moves, 1);
    // Past the end of the free space the bar stops there.
    BarPoint("dragged", &x, &y);
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    win::test::mouse_move(x + 500, y);
    ui_testing::run_until_idle();
    win::test::mouse_release(win::test::MouseButton::left, x + 500, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(Width("dragged", "left"), 40 + 200);
    EXPECT_EQ(Width("dragged", "right"), 40);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(ui_testing::destroy_device("dragged"), 0);
}

TEST_F(Sash, WithTrackingAndFullWindowDraggingThePanesFollowThePointer) {
    ASSERT_EQ(_ui_get_drag_full_windows(), 1) << "UI_DRAG_FULL_WINDOWS, set for this program";
    const DBHandle sash = Split("live", "", 286);
    ASSERT_NE(sash, DB_NULL_HANDLE);
    ASSERT_EQ(Int(sash, uiattr::kTracking), 1); // turned on when the sash got its views
    int moves = 0;
    ASSERT_EQ(ui_add_action("live", "sash", UI_MOVE_ACTION, Counter, &moves, nullptr), 0);
    const int before = Width("live", "left");
    int x = 0;
    int y = 0;
    BarPoint("live", &x, &y);
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    win::test::mouse_move(x + 30, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(Width("live", "left"), before + 30);
    EXPECT_EQ(moves, 1);
    win::test::mouse_release(win::test::MouseButton::left, x + 30, y);
    ui_testing::run_until_idle();
    EXPECT_EQ(Width("live", "left"), before + 30);
    EXPECT_EQ(ui_testing::destroy_device("live"), 0);
}

TEST_F(Sash, ADoubleClickOnTheBarActivates) {
    const DBHandle sash = Split("twice");
    ASSERT_NE(sash, DB_NULL_HANDLE);
    Give(sash, 286);
    int activations = 0;
    ASSERT_EQ(ui_add_action("twice", "sash", UI_ACTIVATE_ACTION, Counter, &activations, nullptr), 0);
    int x = 0;
    int y = 0;
    BarPoint("twice", &x, &y);
    for (int i = 0; i < 2; ++i) {
        win::test::mouse_press(win::test::MouseButton::left, x, y);
        win::test::mouse_release(win::test::MouseButton::left, x, y);
        ui_testing::run_until_idle();
    }
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(ui_testing::destroy_device("twice"), 0);
}

TEST_F(Sash, ItsPanesAndTheDialogsOtherChildrenTakeClicks) {
    ASSERT_NE(Split("clicked", "", 286), DB_NULL_HANDLE);
    for (const char* name : {"left", "right", "after"}) {
        SCOPED_TRACE(name);
        int activations = 0;
        ASSERT_EQ(ui_add_action("clicked", name, UI_ACTIVATE_ACTION, Counter, &activations, nullptr), 0);
        ASSERT_TRUE(ui_testing::click(component("clicked", name)));
        EXPECT_EQ(activations, 1);
    }
    EXPECT_EQ(ui_testing::destroy_device("clicked"), 0);
}

TEST_F(Sash, SwappingThePanesMirrorsPositionAndGravity) {
    const DBHandle sash = Split("swapped", " (.Gravity 1)");
    ASSERT_NE(sash, DB_NULL_HANDLE);
    Give(sash, 286);
    ASSERT_EQ(ui_modify("swapped", "sash", uiattr::kSashPosition, 30, 0), 0);
    ASSERT_EQ(ui_do_operation("swapped", "sash", kSwapChildrenOp), 0);
    int32_t position = -1;
    ASSERT_EQ(ui_inquire("swapped", "sash", uiattr::kSashPosition, &position, 0), 0);
    EXPECT_EQ(position, 70);
    EXPECT_EQ(Int(sash, uiattr::kGravity), 3);
    // Right comes first now and keeps Left's old size.
    EXPECT_EQ(Int(component("swapped", "right"), uiattr::k_X), 0);
    EXPECT_EQ(Width("swapped", "right"), 180);
    EXPECT_EQ(ui_testing::destroy_device("swapped"), 0);
}

TEST_F(Sash, OneShownPaneTakesTheWholeSashAndNoBarIsDrawn) {
    const DBHandle sash = Split("alone");
    ASSERT_NE(sash, DB_NULL_HANDLE);
    Give(sash, 286);
    ASSERT_EQ(ui_modify("alone", "right", uiattr::kVisible, 0, 0), 0);
    ui_testing::run_until_idle();
    Give(sash, 290);
    EXPECT_EQ(Width("alone", "left"), 290);
    EXPECT_EQ(Int(sash, 618), 0); // the bar's offset
    EXPECT_EQ(ui_testing::destroy_device("alone"), 0);
}

TEST_F(Sash, ATrailMovesTheBar) {
    const DBHandle sash = Split("trailed", "", 286);
    ASSERT_NE(sash, DB_NULL_HANDLE);
    ASSERT_EQ(Int(sash, uiattr::k_Width), 286);
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_CONTAINERS_TRAILS")) + "/sash_move.txt");
    EXPECT_TRUE(played.ok()) << "failed at line " << played.failed_line;
    EXPECT_EQ(Width("trailed", "left"), 40 + 140) << Int(sash, uiattr::kSashPosition);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(component("trailed", "trailed")), "sash_moved",
                                          "a dialog with panes Left (180 wide) and Right (60 wide) side by side, a "
                                          "raised grey bar between them, and After below"));
    EXPECT_EQ(ui_testing::destroy_device("trailed"), 0);
}

TEST_F(Sash, APlaceholderPaneFilledFromAnotherFileMovesWithTheBar) {
    const std::string text =
        "(Dialog mixed (Components (SashLayout sash) (PushButton after)) (Resources (after.Label \"After\")"
        " (.Layout (Grid (Rows 1 1) (Cols 1) sash after))))"
        "(Sash sash (Components (PushButton left) (PHolder right)) (Resources (left.Label \"Left\")"
        " (left.AttachLeft True) (left.AttachRight True) (left.AttachTop True) (left.AttachBottom True)"
        " (right.FileName \"sashpanes\") (right.ResName \"side\")))";
    ASSERT_EQ(ui_create_device_from_string("mixed", "mixed", text.c_str()), 0);
    // A wide After makes the dialog, and so the sash, 246 wide.
    _ui_attr_modify(component("mixed", "after"), uiattr::k_InitWidth, 246, 0);
    ASSERT_EQ(_ui_krn_manage_sub_tree(component("mixed", "mixed")), 0);
    ASSERT_EQ(ui_manage_device("mixed"), 0);
    ui_testing::run_until_idle();
    // Naming the layout again fills the placeholder, the size kept for it reaching the layout.
    ASSERT_EQ(ui_modify("mixed", "right", uiattr::k_InitWidth, 100, uiattr::k_InitHeight, 40, uiattr::kResName,
                        "side", 0),
              0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_get_class_id(component("mixed", "right")) & UI_CLASS_ID_MASK, UI_CLASS_LAYOUT);
    const DBHandle sash = component("mixed", "sash");
    ASSERT_EQ(Int(sash, uiattr::k_Width), 246);
    ASSERT_EQ(Int(sash, uiattr::k_Height), 40);
    const int free_space = 246 - 40 - 100 - 6;
    ASSERT_EQ(free_space, 100);
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_CONTAINERS_TRAILS")) + "/sash_pholder_move.txt");
    EXPECT_TRUE(played.ok()) << "failed at line " << played.failed_line;
    EXPECT_EQ(Width("mixed", "left"), 40 + 60);
    // Unattached, the layout keeps its natural width, centred in its 140-pixel box after the bar.
    EXPECT_EQ(Width("mixed", "right"), 100);
    EXPECT_EQ(Int(component("mixed", "right"), uiattr::k_X), 106 + 20);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(component("mixed", "mixed")), "sash_pholder_moved",
                                          "a dialog split by a sash moved to 60 %: Left 100 wide, the bar, then "
                                          "the layout Side from sashpanes.res, 100 wide and centred in the 140 "
                                          "pixels right of the bar, with its button Inner at its top left; "
                                          "After below"));
    EXPECT_EQ(ui_testing::destroy_device("mixed"), 0);
}

// The bar's views: the main view, the bar, the main view again.
uiView* BarView(DBHandle sash) {
    void* parts = nullptr;
    return _ui_attr_retrieve(sash, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<uiView**>(parts)[1]
               : nullptr;
}

// A style with the flat side-by-side bar part paints the bar, and its Hot look while the pointer is
// on the bar; without the part the look's own raised bar shows.
TEST_F(Sash, TheStylesBarPartPaintsTheBarAndItsHotLookWhileThePointerIsOnIt) {
    const std::string look = ::testing::TempDir() + "sash_look";
    std::ofstream(look + ".sdf", std::ios::binary)
        << "Name = Sash Look\n[SashVertFlatButton]\nBGColor = 0 120 215\n"
           "[SashVertFlatButton(Hot)]\nBGColor = 215 0 0\n";
    struct Case {
        const char* device;
        std::string extra;
        uint32_t resting, hovered; // red, green, blue at the bar's middle
    };
    const Case cases[] = {
        // The look's own bar on the window background colour, the system's button face (grey 240).
        {"plainbar", "", 0xF0F0F0, 0xF0F0F0},
        {"styledbar", " (.Style \"" + look + "\")", 0xD77800, 0x0000D7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const DBHandle sash = Split(c.device, c.extra, 286);
        ASSERT_NE(sash, DB_NULL_HANDLE);
        ASSERT_EQ(ui_modify(c.device, "sash", uiattr::kSashPosition, 30, 0), 0);
        ui_testing::run_until_idle();
        int x = 0;
        int y = 0;
        BarPoint(c.device, &x, &y);
        win::Rect dialog_rect{};
        ASSERT_TRUE(win::GetWindowRect(
            win::GetAncestor(ui_testing::test_class_window(component(c.device, "left")), win::GA_ROOT), &dialog_rect));
        auto colour = [&] {
            const win::test::Image image = ui_testing::snapshot(component(c.device, c.device));
            const size_t at = size_t(((y - dialog_rect.top) * image.width + (x - dialog_rect.left)) * 4);
            return uint32_t(image.rgba[at + 2]) << 16 | uint32_t(image.rgba[at + 1]) << 8 | image.rgba[at];
        };
        win::test::mouse_move(x, y + 300);
        ui_testing::run_until_idle();
        EXPECT_EQ(colour(), c.resting);
        win::test::mouse_move(x, y);
        ui_testing::run_until_idle();
        EXPECT_EQ(colour(), c.hovered);
        win::test::mouse_move(x, y + 300);
        ui_testing::run_until_idle();
        EXPECT_EQ(colour(), c.resting);
        // Drawn whole into one context (a print, a snapshot of the sash alone), the bar looks the same.
        const int width = Int(sash, uiattr::k_Width);
        const int height = Int(sash, uiattr::k_Height);
        const win::Hdc desktop = win::GetDC(nullptr);
        uiGC screen{};
        uiGC offscreen{};
        ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen), 0);
        ui_krn_rect whole{0, 0, width, height};
        EXPECT_EQ(_ui_krn_draw_foreground(sash, &whole, &offscreen), 0);
        const int bar_x = Int(sash, 618) + 3; // the bar's offset, then its middle
        EXPECT_EQ(win::GetPixel(offscreen.dc, bar_x, height / 2) & 0xFFFFFF, c.resting);
        _ui_gfx_destroy_offscreen_gc(&offscreen);
        win::ReleaseDC(nullptr, desktop);
        EXPECT_EQ(ui_testing::destroy_device(c.device), 0);
    }
    std::remove((look + ".sdf").c_str());
}

// The bar shows the drag cursor of its orientation, none while the sash is not sensitive; a drag
// cursor the application chose survives a turn of the sash.
TEST_F(Sash, TheBarsCursorFollowsOrientationAndSensitivity) {
    const DBHandle sash = Split("cursors");
    ASSERT_NE(sash, DB_NULL_HANDLE);
    auto drag_cursor = [&] { return std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(sash, uiattr::kDragCursor))); };
    EXPECT_EQ(drag_cursor(), "UI vert sash cursor image");
    const DBHandle side_by_side = _ui_view_get_cursor(BarView(sash));
    EXPECT_NE(side_by_side, DB_NULL_HANDLE);
    ASSERT_EQ(ui_modify("cursors", "sash", uiattr::kOrientation, 1, 0), 0);
    EXPECT_EQ(drag_cursor(), "UI horz sash cursor image");
    EXPECT_NE(_ui_view_get_cursor(BarView(sash)), DB_NULL_HANDLE);
    EXPECT_NE(_ui_view_get_cursor(BarView(sash)), side_by_side);
    ASSERT_EQ(ui_modify("cursors", "sash", uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(_ui_view_get_cursor(BarView(sash)), DB_NULL_HANDLE);
    ASSERT_EQ(ui_modify("cursors", "sash", uiattr::kSensitive, 1, uiattr::kDragCursor, "UI all size cursor image", 0),
              0);
    const DBHandle chosen = _ui_view_get_cursor(BarView(sash));
    EXPECT_NE(chosen, DB_NULL_HANDLE);
    ASSERT_EQ(ui_modify("cursors", "sash", uiattr::kOrientation, 0, 0), 0);
    EXPECT_EQ(drag_cursor(), "UI all size cursor image");
    EXPECT_EQ(_ui_view_get_cursor(BarView(sash)), chosen);
    EXPECT_EQ(ui_testing::destroy_device("cursors"), 0);
}

// Each sash counts itself a user of the cursors it shows: a cursor another sash still shows keeps its
// native cursor, the last user to let go (by a new name or by being destroyed) frees it.
TEST_F(Sash, ACursorImageIsFreedWithItsLastSashAndKeptWhileAnotherShowsIt) {
    ASSERT_NE(Split("pointerA"), DB_NULL_HANDLE);
    ASSERT_NE(Split("pointerB", " (.Cursor \"UI help cursor image\")"), DB_NULL_HANDLE);
    CursorDrops drops({"UI vert sash cursor image", "UI horz sash cursor image", "UI help cursor image",
                       "UI all size cursor image"});
    ASSERT_TRUE(drops.installed());
    struct Step {
        const char* what;
        std::function<int()> run;
        std::set<std::string> dropped;
    } const kSteps[] = {
        {"B turns: the side-by-side cursor stays with A",
         [] { return ui_modify("pointerB", "sash", uiattr::kOrientation, 1, 0); }, {}},
        {"A goes, the last to show the side-by-side cursor", [] { return ui_testing::destroy_device("pointerA"); },
         {"UI vert sash cursor image"}},
        {"B takes a drag cursor of its own", [] {
             return ui_modify("pointerB", "sash", uiattr::kDragCursor, "UI all size cursor image", 0);
         }, {"UI horz sash cursor image"}},
        {"B goes with both of its cursors", [] { return ui_testing::destroy_device("pointerB"); },
         {"UI help cursor image", "UI all size cursor image"}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.run(), 0);
        EXPECT_EQ(drops.take(), step.dropped);
    }
}

// With RememberSize the size a sash had when it was taken down goes into its resource.
TEST_F(Sash, RememberSizeKeepsTheSizeInTheResource) {
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        const std::string name = remember ? "remembered" : "forgotten";
        const DBHandle sash = Split(name, remember ? " (.RememberSize True)" : "", 286);
        ASSERT_NE(sash, DB_NULL_HANDLE);
        ASSERT_EQ(Int(sash, uiattr::k_Width), 286);
        ASSERT_EQ(_ui_krn_unmanage_sub_tree(sash), 0);
        EXPECT_EQ(Int(sash, uiattr::k_Managed), 0);
        const DBHandle resource = _ui_krn_get_resource(sash);
        ASSERT_NE(resource, DB_NULL_HANDLE);
        EXPECT_EQ(_ui_attr_retrieve_int(resource, uiattr::k_InitWidth) == 286, remember);
        if (remember) {
            EXPECT_EQ(_ui_attr_retrieve_int(resource, uiattr::k_InitHeight), Int(sash, uiattr::k_Height));
            EXPECT_EQ(_ui_attr_retrieve_int(resource, uiattr::k_MinWidth), 86);
        }
        EXPECT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// A pane that takes a new size: inside the sash's room Gravity says which pane gives way; past it
// the sash grows so that the other pane keeps its minimum.
TEST_F(Sash, APaneThatChangesSizeMovesTheDivisionOrGrowsTheSash) {
    struct Case {
        const char* device;
        int gravity;
        int grown; // the left pane's new width and minimum
        int left, right, sash;
    };
    const Case cases[] = {
        {"changed5", 5, 60, 60, 220, 286},   // the changed pane gets just its size
        {"changed9", 9, 60, 100, 180, 286},  // the second pane keeps its size
        {"changed1", 1, 60, 60, 220, 286},   // the first pane is kept at what it asks
        {"changedbig", 5, 250, 250, 40, 296}, // past the room: the sash grows by what is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const DBHandle sash = Split(c.device, " (.Gravity " + std::to_string(c.gravity) + ")", 286);
        ASSERT_NE(sash, DB_NULL_HANDLE);
        ASSERT_EQ(ui_modify(c.device, "sash", uiattr::kSashPosition, 30, 0), 0);
        ASSERT_EQ(Width(c.device, "left"), 100);
        ASSERT_EQ(Width(c.device, "right"), 180);
        const DBHandle left = component(c.device, "left");
        for (const int attribute : {uiattr::k_Width, uiattr::k_InitWidth, uiattr::k_MinWidth}) {
            _ui_attr_modify(left, attribute, c.grown, 0);
        }
        ASSERT_EQ(_ui_krn_child_update(left), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(sash, uiattr::k_Width), c.sash);
        EXPECT_EQ(Width(c.device, "left"), c.left);
        EXPECT_EQ(Width(c.device, "right"), c.right);
        EXPECT_EQ(ui_testing::destroy_device(c.device), 0);
    }
}

} // namespace
