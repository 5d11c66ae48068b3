// OptionMenu on the screen: its size, the drop-down opened by the button, by keys and by requests,
// placed under or above the menu, and closed by a pick, by Escape or by a press outside; the actions
// each path fires, with pointer and keys injected.
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/menus/detail/option_menu.h"
#include "ui/menus/tests/part_contexts.h"
#include "ui/inputs/tests/overlap_listener.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
namespace win = plat::win;
using win::test::KeyAction;

std::string fired;

int Record(void* name, void*) {
    fired += static_cast<const char*>(name);
    fired += " ";
    return 0;
}

class OptionMenuViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
        win::test::set_screen("1280x1024");
    }
    // A dialog of a field above the menu (so a press can land outside it); the menu's items apple,
    // banana, blue unless the resources give Names of their own (the first value given stands).
    void Create(const std::string& resources) {
        device = "v" + std::to_string(++made);
        const std::string items = resources.find("(menu.Names") == std::string::npos
                                      ? " (menu.Names \"a\" \"b\" \"c\") (menu.Labels \"apple\" \"banana\" \"blue\") "
                                      : " ";
        ASSERT_EQ(ui_testing::create_device(
                      device, "(Dialog " + device +
                                  " (Components (Label top) (OptionMenu menu)) (Resources"
                                  " (.Layout (Grid (Rows 1 1) (Cols 1) top menu)) (top.Label \"Fruit\")" +
                                  items + resources + "))"),
                  0);
        fired.clear();
        for (const auto& [action, name] : {std::pair{UI_OPEN_ACTION, "OPEN"}, std::pair{UI_CLOSE_ACTION, "CLOSE"},
                                           std::pair{UI_SELECT_ACTION, "SELECT"}}) {
            ui_add_action(device.c_str(), "menu", action, Record, const_cast<char*>(name), nullptr);
        }
        ui_testing::run_until_idle();
    }
    DBHandle Menu() const { return ui_testing::component(device, "menu"); }
    DBHandle Popup() const { return _ui_krn_get_sub_component(Menu(), option_menu::kPopupList); }
    int Shown() const { return _ui_attr_retrieve_int(Menu(), a::k_Shown); }
    std::string Selected() const {
        const auto* const* names = static_cast<const char* const*>(_ui_attr_retrieve_ptr(Menu(), a::k_SelectedNames));
        return names != nullptr && _ui_attr_count(Menu(), a::k_SelectedNames) == 1 ? names[0] : "-";
    }
    // The drop-down's window on the screen; width 0 while closed.
    uiRect DropDown() const {
        const option_menu::Parts* parts = option_menu::PartsOf(Menu());
        if (parts == nullptr || parts->popup == nullptr || parts->popup->window == nullptr) {
            return {};
        }
        const uiNativeWindow* w = parts->popup->window;
        return {w->x, w->y, w->width, w->height};
    }
    // The button's middle, from the menu's top left.
    void ClickButton() const {
        const int width = _ui_attr_retrieve_int(Menu(), a::k_Width);
        const int height = _ui_attr_retrieve_int(Menu(), a::k_Height);
        ASSERT_TRUE(ui_testing::click_at(Menu(), width - 8, height / 2));
        ui_testing::advance(300);
    }
    std::string device;
    static inline int made = 0;
};

TEST_F(OptionMenuViews, SizeHoldsTheWidestOfTheShownItemAndTheButton) {
    Create("");
    const DBHandle list = _ui_krn_get_sub_component(Menu(), option_menu::kDisplayList);
    const int width = _ui_attr_retrieve_int(Menu(), a::k_Width);
    const int height = _ui_attr_retrieve_int(Menu(), a::k_Height);
    // The one-row list, a pixel either side of it, the frame's two pixels a side and the button.
    EXPECT_GE(width, _ui_attr_retrieve_int(list, a::k_Width) + 2 + 4 + 16);
    const DBHandle input = _ui_krn_get_sub_component(Menu(), option_menu::kInput);
    EXPECT_EQ(height, std::max(_ui_attr_retrieve_int(list, a::k_Height), _ui_attr_retrieve_int(input, a::k_Height)) + 4)
        << "the taller of the field and the list in the frame";
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_LeftDecorDim), 2);
    const option_menu::Parts* parts = option_menu::PartsOf(Menu());
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->button->x + parts->button->width, width - 2) << "the button ends inside the frame";
    EXPECT_EQ(parts->button->height, height - 4);
}

// A field that grew on its own makes the menu grow by as much, and the views are placed for the new
// size although the parent finds nothing to place: the field still ends before the button.
TEST_F(OptionMenuViews, AFieldThatChangedSizeIsPlacedAgainInTheMenu) {
    Create("(menu.Editable 1)");
    const DBHandle input = _ui_krn_get_sub_component(Menu(), option_menu::kInput);
    const int field = _ui_attr_retrieve_int(input, a::k_Width);
    ASSERT_GT(field, 0);
    _ui_krn_set_size(input, field + 30, _ui_attr_retrieve_int(input, a::k_Height));
    const int before = _ui_attr_retrieve_int(Menu(), a::k_Width);
    ASSERT_EQ(_ui_krn_child_resized(Menu(), input), 0);
    ui_testing::run_until_idle();
    const option_menu::Parts* parts = option_menu::PartsOf(Menu());
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Width), before + 30);
    EXPECT_LE(_ui_attr_retrieve_int(input, a::k_X) + _ui_attr_retrieve_int(input, a::k_Width), parts->button->x)
        << "the field ends before the button";
}

// A content change measures the menu afresh from its parts: the field (hidden or not) is measured
// again too, so the menu keeps the height of the taller of the field and the one-row list.
TEST_F(OptionMenuViews, AContentChangeKeepsTheHeightOfTheTallerPart) {
    const char16_t* labels[] = {u"avocado", u"banana", u"blue"};
    const char* images[] = {"", "", ""};
    struct Case {
        const char* what;
        const char* resources;
        int attribute;
        const void* values;
    };
    const Case cases[] = {
        {"new labels of a resizeable menu", "(menu.Resizeable 1)", a::kLabels, labels},
        {"new item images", "", a::kItemImage, images},
        {"new labels of a resizeable combo box", "(menu.Resizeable 1) (menu.Editable 1)", a::kLabels, labels},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Create(c.resources);
        const int before = _ui_attr_retrieve_int(Menu(), a::k_Height);
        ASSERT_GT(before, 0);
        ASSERT_EQ(_ui_krn_modify(Menu(), c.attribute, 3, c.values, 0), 0);
        ui_testing::run_until_idle();
        const DBHandle list = _ui_krn_get_sub_component(Menu(), option_menu::kDisplayList);
        const DBHandle input = _ui_krn_get_sub_component(Menu(), option_menu::kInput);
        EXPECT_GT(_ui_attr_retrieve_int(input, a::k_Height), 0) << "the field was measured again";
        EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Height),
                  std::max(_ui_attr_retrieve_int(list, a::k_Height), _ui_attr_retrieve_int(input, a::k_Height)) + 4);
        EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_Height), before);
        ui_testing::destroy_device(device);
    }
}

// The room for the image left of the text: four-digit button alignments ending in 3 or 6 (the valid
// ones of 0, 3, 6 and 9) give none, whatever their other digits; an image height set by hand holds the menu at least that high, shown list or field.
TEST_F(OptionMenuViews, TheImageRoomFollowsTheAlignmentsLastDigitAndItsHeightHoldsTheMenu) {
    const struct {
        int alignment;
        bool room;
    } cases[] = {{1123, false}, {2316, false}, {1122, true}, {1111, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        Create("(menu.ImageWidth 20) (menu.ButtonAlignment " + std::to_string(c.alignment) + ")");
        ASSERT_EQ(_ui_attr_retrieve_int(Menu(), a::kButtonAlignment), c.alignment);
        EXPECT_EQ(_ui_attr_retrieve_int(Menu(), a::k_LeftPos) > 0, c.room) << _ui_attr_retrieve_int(Menu(), a::k_LeftPos);
        ui_testing::destroy_device(device);
    }
    for (const char* editable : {"0", "1"}) {
        SCOPED_TRACE(editable);
        Create(std::string("(menu.ImageHeight 60) (menu.Editable ") + editable + ")");
        EXPECT_GE(_ui_attr_retrieve_int(Menu(), a::k_Height), 60 + 4) << "the image's height in the frame";
        ui_testing::destroy_device(device);
    }
}

// Each way of opening and of closing, with the actions it fires in order and where the drop-down is.
TEST_F(OptionMenuViews, OpeningAndClosingPaths) {
    struct Case {
        const char* name;
        const char* resources;
        std::vector<win::Uint> keys; // after the click on the button, each key pressed and released
        int shown;
        std::string actions;
        std::string selected;
        int clicks = 1;
    };
    const Case cases[] = {
        {"click opens", "", {}, 1, "OPEN ", "a"},
        {"AutoOpen 0: the release fires OPEN, nothing opens", "(menu.AutoOpen 0)", {}, 0, "OPEN ", "a"},
        {"Esc after moves picks nothing", "", {win::VK_DOWN, win::VK_DOWN, win::VK_ESCAPE}, 0, "OPEN CLOSE ", "a"},
        {"Down and Return pick banana", "", {win::VK_DOWN, win::VK_RETURN}, 0, "OPEN CLOSE SELECT ", "b"},
        {"F4 closes again", "", {win::VK_F4}, 0, "OPEN CLOSE ", "a"},
        {"Down while closed picks banana at once", "", {win::VK_ESCAPE, win::VK_DOWN}, 0, "OPEN CLOSE SELECT ", "b"},
        {"from apple b picks banana, b again blue", "", {win::VK_ESCAPE, 'B', 'B'}, 0,
         "OPEN CLOSE SELECT SELECT ", "c"},
        {"a second click, on the button, is outside the list: it closes", "", {}, 0, "OPEN CLOSE ", "a", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Create(c.resources);
        for (int i = 0; i < c.clicks; ++i) {
            ClickButton();
        }
        for (const win::Uint vk : c.keys) {
            ui_testing::key(vk);
            ui_testing::advance(300);
        }
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(DropDown().width > 0, c.shown == 1);
        EXPECT_EQ(fired, c.actions);
        EXPECT_EQ(Selected(), c.selected);
        ui_testing::destroy_device(device);
    }
}

TEST_F(OptionMenuViews, AClickOnAnItemPicksItAndAClickOutsideKeepsTheSelection) {
    Create("");
    ClickButton();
    ASSERT_EQ(Shown(), 1);
    // The middle of the three rows is banana.
    ASSERT_TRUE(ui_testing::click(Popup()));
    ui_testing::advance(300);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(fired, "OPEN CLOSE SELECT ");
    EXPECT_EQ(Selected(), "b");
    fired.clear();
    ClickButton();
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "top")));
    ui_testing::advance(300);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(fired, "OPEN CLOSE ");
    EXPECT_EQ(Selected(), "b");
}

// A press on the button opens the drop-down; dragged into it, the list takes the press over, and the
// release on the last row picks blue. The window layer here reports the motion after the press as
// plain motion, so the two button-1 motions (over the button's window, then the drop-down's) are
// handed to the views as the layer would send them.
TEST_F(OptionMenuViews, APressDraggedFromTheButtonIntoTheDropDownPicksTheRowReleasedOn) {
    Create("");
    int mx = 0;
    int my = 0;
    ASSERT_TRUE(option_menu::ScreenOrigin(Menu(), &mx, &my));
    const int bx = mx + _ui_attr_retrieve_int(Menu(), a::k_Width) - 8;
    const int by = my + _ui_attr_retrieve_int(Menu(), a::k_Height) / 2;
    win::test::mouse_move(bx, by);
    win::test::mouse_press(win::test::MouseButton::left, bx, by);
    ui_testing::advance(300);
    ASSERT_EQ(Shown(), 1);
    const uiRect drop = DropDown();
    const int tx = drop.x + drop.width / 2;
    const int ty = drop.y + drop.height * 5 / 6;
    option_menu::Parts* parts = option_menu::PartsOf(Menu());
    ASSERT_NE(parts, nullptr);
    const auto MotionTo = [&](uiView* view) {
        const uiNativeWindow* window = _ui_view_root_window(view);
        ASSERT_NE(window, nullptr);
        uiEvent event;
        event.type = UI_EVENT_BUTTON1_MOTION;
        event.x = tx - window->x;
        event.y = ty - window->y;
        _ui_view_call_handler(view, &event);
        ui_testing::run_until_idle();
    };
    constexpr uint32_t kButtonPressed = 2;
    ASSERT_NE(parts->button->bits & kButtonPressed, 0u);
    MotionTo(parts->button);
    EXPECT_EQ(parts->button->bits & kButtonPressed, 0u) << "the button gave the press up to the list";
    EXPECT_EQ(_ui_view_get_grab(), parts->popup) << "the drop-down holds the pointer";
    MotionTo(parts->popup);
    EXPECT_EQ(fired, "OPEN ");
    win::test::mouse_move(tx, ty);
    win::test::mouse_release(win::test::MouseButton::left, tx, ty);
    ui_testing::advance(300);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(fired, "OPEN CLOSE SELECT ");
    EXPECT_EQ(Selected(), "c");
}

// An ancestor drawn over the menu hears of each of its frame and button drawings: the frame drawn
// again draws the button inside it too.
TEST_F(OptionMenuViews, AnOverlappingAncestorHearsOfTheFrameAndButtonDrawn) {
    Create("");
    OverlapListener ancestor(Menu(), ui_testing::component(device, device));
    const option_menu::Parts* parts = option_menu::PartsOf(Menu());
    ASSERT_NE(parts, nullptr);
    const std::pair<uiView*, int> cases[] = {{parts->frame, 2}, {parts->button, 1}};
    for (const auto& [view, notices] : cases) {
        _ui_view_invalidate(view, nullptr);
        ui_testing::run_until_idle();
        EXPECT_EQ(ancestor.Take(), notices) << (view == parts->frame ? "the frame" : "the button");
    }
}

// A look whose option-menu frame and button parts (55, 56) exist but neither cover their rectangles
// nor draw anything, for as long as the scope lives.
class SeeThroughParts {
public:
    explicit SeeThroughParts(int style) : record_(_ui_style_record(style)), saved_(*record_) {
        original = saved_;
        record_->has_part = [](void* data, const int32_t* map, int part, int state) {
            return Ours(part) ? 0 : Pass(original.has_part, data, map, part, state);
        };
        record_->is_opaque = [](void* data, const int32_t* map, int part, int state, int* out) {
            if (Ours(part)) {
                *out = 0;
                return 0;
            }
            return original.is_opaque != nullptr ? original.is_opaque(data, map, part, state, out) : -1;
        };
        record_->draw_part = [](uiGC* gc, void* data, const int32_t* map, int part, int state, int flags,
                                const uiRect* rect, plat::win::Hrgn clip) {
            if (Ours(part)) {
                return 0;
            }
            return original.draw_part != nullptr ? original.draw_part(gc, data, map, part, state, flags, rect, clip)
                                                  : -1;
        };
    }
    ~SeeThroughParts() { *record_ = saved_; }

private:
    static bool Ours(int part) { return part == 55 || part == 56; }
    static int Pass(int (*fn)(void*, const int32_t*, int, int), void* data, const int32_t* map, int part, int state) {
        return fn != nullptr ? fn(data, map, part, state) : -1;
    }
    static inline uiStyle original{};
    uiStyle* record_;
    uiStyle saved_;
};

// Where the style's frame and button parts leave their rectangles uncovered, the dialog's background
// shows through the button (behind it the frame, behind that the parent), not the empty buffer.
TEST_F(OptionMenuViews, PartsThatDoNotCoverTheirRectangleShowTheParentsBackground) {
    constexpr int32_t kRed = 0x01000000 | 0xFF;
    SeeThroughParts look(0);
    Create("(.BackgroundColor " + std::to_string(kRed) + ")");
    ASSERT_EQ(_ui_attr_retrieve_int(Menu(), a::k_StyleID), 0);
    ui_testing::run_until_idle();
    int mx = 0;
    int my = 0;
    ASSERT_TRUE(option_menu::ScreenOrigin(Menu(), &mx, &my));
    const option_menu::Parts* parts = option_menu::PartsOf(Menu());
    ASSERT_NE(parts, nullptr);
    int bx = 0;
    int by = 0;
    _ui_view_translate_coords(parts->frame, parts->button, &bx, &by);
    const win::test::Image screen = win::test::snapshot_screen();
    const int x = mx + bx + parts->button->width / 2;
    const int y = my + by + parts->button->height / 2;
    const size_t at = (size_t(y) * size_t(screen.width) + size_t(x)) * 4;
    ASSERT_LT(at + 2, screen.rgba.size());
    EXPECT_EQ(screen.rgba[at], 255);
    EXPECT_EQ(screen.rgba[at + 1], 0);
    EXPECT_EQ(screen.rgba[at + 2], 0) << "the middle of the button shows the dialog's red";
}

// The display list asking for what lies behind it gets the menu's frame drawn into its own context.
TEST_F(OptionMenuViews, TheFrameGoesBehindTheShownItemIntoItsContext) {
    constexpr int kFramePart = 55;
    Create("");
    const DBHandle list = _ui_krn_get_sub_component(Menu(), option_menu::kDisplayList);
    ASSERT_NE(list, DB_NULL_HANDLE);
    const int width = _ui_attr_retrieve_int(list, a::k_Width);
    const int height = _ui_attr_retrieve_int(list, a::k_Height);
    ASSERT_GT(width, 0);
    menus_testing::WithOffscreen(width, height, [&](uiGC* offscreen) {
        const menus_testing::PartContexts look(_ui_attr_retrieve_int(Menu(), a::k_StyleID), kFramePart);
        const ui_krn_rect area{0, 0, width, height};
        const ui_krn_point origin{0, 0};
        _ui_krn_parent_draw_background(list, &area, nullptr, &origin, offscreen);
        EXPECT_EQ(menus_testing::PartContexts::drawn, std::vector<uiGC*>{offscreen});
    });
}

// Under the menu with room below; above it near the bottom of a 768-pixel screen, never taller than
// half the screen less the menu.
TEST_F(OptionMenuViews, DropDownGoesBelowOrAboveTheMenu) {
    win::test::set_screen("1024x768");
    std::string names = "(menu.Names";
    for (int i = 0; i < 100; ++i) {
        names += " \"n" + std::to_string(i) + "\"";
    }
    Create(names + ")");
    int x = 0;
    int y = 0;
    ASSERT_TRUE(option_menu::ScreenOrigin(Menu(), &x, &y));
    const int height = _ui_attr_retrieve_int(Menu(), a::k_Height);
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", 2026, 0), 0);
    ui_testing::advance(300);
    uiRect below = DropDown();
    EXPECT_EQ(below.y, y + height);
    EXPECT_LE(below.height, (768 - height) / 2);
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", 2025, 0), 0);
    ui_testing::advance(300);
    // Opened on a selection far down the list, the drop-down shows it.
    const char* far[] = {"n80"};
    ASSERT_EQ(ui_modify(device.c_str(), "menu", a::k_SelectedNames, 1, far, 0), 0);
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", 2026, 0), 0);
    ui_testing::advance(300);
    char* first = nullptr;
    ASSERT_EQ(_ui_krn_inquire(Popup(), a::kItemVisible, &first, 0), 0);
    ASSERT_NE(first, nullptr);
    const int top = std::atoi(first + 1);
    freemem(first);
    const int rows = _ui_attr_retrieve_int(Popup(), a::kVisibleRows);
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 80);
    EXPECT_GT(top + rows, 80) << "rows " << top << " to " << top + rows - 1;
    ui_testing::destroy_device(device);
    // The dialog's bottom at the bottom of the screen.
    Create(names + ") (.RememberPosition 1) (.X_Pos 100) (.Y_Pos 700) (.ForceOnScreen 0)");
    ASSERT_TRUE(option_menu::ScreenOrigin(Menu(), &x, &y));
    ASSERT_GT(y, 768 / 2);
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", 2026, 0), 0);
    ui_testing::advance(300);
    const uiRect above = DropDown();
    EXPECT_EQ(above.y + above.height, y) << "ends at the menu's top";
    EXPECT_LE(above.height, (768 - height) / 2);
}

// The mnemonic gives the menu the focus, and with MenuOpen opens the drop-down at once (no slide);
// an insensitive menu does not open, and turning a menu insensitive closes its drop-down.
TEST_F(OptionMenuViews, MnemonicFocusesAndMenuOpenOpens) {
    struct Case {
        const char* resources;
        int shown;
    };
    for (const Case& c : {Case{"", 0}, Case{"(menu.MenuOpen 1)", 1}, Case{"(menu.MenuOpen 1) (menu.Sensitive 0)", 0}}) {
        SCOPED_TRACE(c.resources);
        Create(c.resources);
        _ui_krn_call_mnemonic(Menu(), 'F');
        ui_testing::run_until_idle();
        EXPECT_EQ(Shown(), c.shown);
        if (c.shown == 1) {
            EXPECT_GT(DropDown().height, 0) << "shown at once, without advancing the clock";
            ASSERT_EQ(ui_modify(device.c_str(), "menu", a::kSensitive, 0, 0), 0);
            ui_testing::run_until_idle();
            EXPECT_EQ(Shown(), 0);
            EXPECT_EQ(fired, "OPEN CLOSE ");
        }
        ui_testing::destroy_device(device);
    }
}

// A SELECT shown during tutorial playback: the drop-down opens, the list picks the recorded name and
// the menu closes with its SELECT; a name that is no item is refused before anything shows.
TEST_F(OptionMenuViews, ReplayedSelectOpensAndPicks) {
    enum : int { kReplayActionOp = 2182 };
    Create("");
    const char* blue[] = {"c"};
    ASSERT_EQ(ui_do_operation(device.c_str(), "menu", kReplayActionOp, UI_SELECT_ACTION, 1, blue, 0), 0);
    ui_testing::advance(300);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(fired, "OPEN CLOSE SELECT ");
    EXPECT_EQ(Selected(), "c");
    fired.clear();
    const char* none[] = {"zz"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation(device.c_str(), "menu", kReplayActionOp, UI_SELECT_ACTION, 1, none, 0), -1);
    ::testing::internal::GetCapturedStderr();
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, "");
    EXPECT_EQ(Selected(), "c");
}

// Alt+F4 is no key of the menu's: it opens nothing. A press on the shown item opens the drop-down
// too (the one-row list arms the menu), and a click on the list then picks.
TEST_F(OptionMenuViews, AltF4OpensNothingAndTheShownItemOpensToo) {
    Create("");
    ASSERT_EQ(_ui_krn_set_focus(Menu()), 0);
    ui_testing::key(win::VK_MENU, KeyAction::down);
    ui_testing::key(win::VK_F4);
    ui_testing::key(win::VK_MENU, KeyAction::up);
    ui_testing::advance(300);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(fired, "");
    ASSERT_TRUE(ui_testing::click_at(Menu(), 6, _ui_attr_retrieve_int(Menu(), a::k_Height) / 2));
    ui_testing::advance(300);
    EXPECT_EQ(Shown(), 1);
    ASSERT_TRUE(ui_testing::click(Popup()));
    ui_testing::advance(300);
    EXPECT_EQ(fired, "OPEN CLOSE SELECT ");
    EXPECT_EQ(Selected(), "b");
}

} // namespace

namespace {

// A menu of names and labels only (neither editable nor typed) shows its chosen item's label in
// the field: the first by default, and items and a choice the program gives before or after the
// dialog is laid out.
TEST_F(OptionMenuViews, TheFieldShowsTheChosenItemsLabel) {
    const char* names[] = {"a", "b", "c"};
    const char16_t* labels[] = {u"apple", u"banana", u"blue"};
    const char* chosen[] = {"b"};
    struct Case {
        const char* what;
        bool before_layout;
        bool new_items;
        bool choice;
        const char* golden;
    };
    const Case cases[] = {
        {"the first item by default", false, false, false, "option_menu_first"},
        {"new items, the first shown", false, true, false, "option_menu_first"},
        {"new items and a choice", false, true, true, "option_menu_chosen"},
        {"a choice only", false, false, true, "option_menu_chosen"},
        {"items and a choice before the layout", true, true, true, "option_menu_chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device = "f" + std::to_string(++made);
        ASSERT_EQ(ui_create_device_from_string(device.c_str(), device.c_str(),
                                               ("(Dialog " + device +
                                                " (Components (Label top) (OptionMenu menu)) (Resources"
                                                " (.Layout (Grid (Rows 1 1) (Cols 1) top menu)) (top.Label \"Fruit\")"
                                                " (menu.Names \"a\" \"b\" \"c\")"
                                                " (menu.Labels \"apple\" \"banana\" \"blue\")))")
                                                   .c_str()),
                  0);
        const auto give = [&] {
            if (c.new_items) {
                ASSERT_EQ(_ui_krn_modify(Menu(), a::kNames, 3, names, 0), 0);
                ASSERT_EQ(_ui_krn_modify(Menu(), a::kLabels, 3, labels, 0), 0);
            }
            if (c.choice) {
                ASSERT_EQ(_ui_krn_modify(Menu(), a::k_SelectedNames, 1, chosen, 0), 0);
            }
        };
        if (c.before_layout) {
            give();
        }
        ASSERT_NE(_ui_krn_manage_sub_tree(ui_testing::component(device, device)), -1);
        ASSERT_EQ(ui_manage_device(device.c_str()), 0);
        ui_testing::run_until_idle();
        if (!c.before_layout) {
            give();
            ui_testing::run_until_idle();
        }
        const bool first = std::string(c.golden) == "option_menu_first";
        EXPECT_TRUE(ui_testing::expect_golden(
            ui_testing::snapshot(ui_testing::component(device, device)), c.golden,
            std::string("a small dialog: the label Fruit above a menu in a sunken frame showing ") +
                (first ? "apple" : "banana") +
                " beside its down-arrow button, the item white on blue since the menu has the focus from the start"));
        ui_testing::destroy_device(device);
    }
}

} // namespace
