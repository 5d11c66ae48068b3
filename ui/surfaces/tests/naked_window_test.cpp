// The NakedWindow in a dialog with the native layer: the native window values it hands out and
// refuses to take, the child changes it holds back while _Redraw is false, and BLOCK and UNBLOCK
// when a modal dialog comes and goes.
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/desktop_services.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/inputs/input_classes.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/window_services.h"
#include "ui/native/views.h"
#include "ui/surfaces/surface_children.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

enum : int { kGetCompDepInfo = 2092, kNakedHandle = 680 };

std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

// Labels count the resize and reposition calls they get, so that a test sees how often a child moved.
ui_inst_methods label_methods{};
int label_resizes = 0;
int label_repositions = 0;

int CountResize(DBHandle label, int x, int y, int width, int height) {
    ++label_resizes;
    return label_methods.resize != nullptr ? label_methods.resize(label, x, y, width, height) : 0;
}

int CountReposition(DBHandle label, int x, int y) {
    ++label_repositions;
    return label_methods.reposition != nullptr ? label_methods.reposition(label, x, y) : 0;
}

int CountingLabel(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                  ui_inst_methods* methods) {
    const int result = _ui_label_get_methods(class_key, class_methods, creation, methods);
    label_methods = *methods;
    methods->resize = CountResize;
    methods->reposition = CountReposition;
    return result;
}

std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

int Hear(void* data, void*) {
    Heard().push_back(static_cast<const char*>(data));
    return 0;
}

class NakedWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.override_class = UI_CLASS_LABEL;
        options.override_setup = CountingLabel;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override { Heard().clear(); }
    void TearDown() override {
        for (const std::string& device : devices_) {
            ui_testing::destroy_device(device);
        }
    }

    // A dialog with the named NakedWindows, each holding a Label "<name>_child"; the dialog made before
    // goes, since a new dialog would block it.
    std::string Make(const std::vector<std::string>& names = {"naked"}, const std::string& more = "") {
        TearDown();
        devices_.clear();
        static int made = 0;
        const std::string device = "n" + std::to_string(++made);
        std::string components;
        std::string rows;
        std::string layouts;
        for (const std::string& name : names) {
            components += " (NakedWindow " + name + ")";
            rows += " 1";
            layouts += " (NakedWindowLayout " + name + " (Components (Label " + name + "_child)) (Resources (" + name +
                       "_child.Label \"Child\")))";
        }
        std::string grid;
        for (const std::string& name : names) {
            grid += " " + name;
        }
        const std::string text = "(Dialog " + device + " (Components" + components +
                                 ") (Resources (.Layout (Grid (Rows" + rows + ") (Cols 1)" + grid + "))))" +
                                 layouts + more;
        EXPECT_EQ(ui_testing::create_device(device, text), 0) << text;
        ui_testing::run_until_idle();
        devices_.push_back(device);
        return device;
    }
    std::vector<std::string> devices_;
};

// The display and window values describe the native window the toolkit made; the application cannot
// replace them.
TEST_F(NakedWindowTest, RefusesToTakeItsNativeWindowValues) {
    const DBHandle naked = ui_testing::component(Make(), "naked");
    ASSERT_NE(naked, DB_NULL_HANDLE);
    void* window = nullptr;
    ASSERT_EQ(_ui_krn_inquire(naked, k_NakedWindow, &window, 0), 0);
    ASSERT_NE(window, nullptr) << "made on demand";
    struct Case {
        int attribute;
        const char* message;
    } const cases[] = {
        {k_NakedWindow, "NakedWindow: Cannot modify UI_naked_window_Attr."},
        {k_NakedDisplay, "NakedWindow: Cannot modify UI_naked_display_Attr."},
    };
    for (const Case& c : cases) {
        const std::string text =
            Messages([&] { EXPECT_EQ(_ui_krn_modify(naked, c.attribute, intptr_t(0x1234), 0), -1) << c.message; });
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    void* again = nullptr;
    ASSERT_EQ(_ui_krn_inquire(naked, k_NakedWindow, &again, 0), 0);
    EXPECT_EQ(again, window);
    void* display = reinterpret_cast<void*>(1);
    ASSERT_EQ(_ui_krn_inquire(naked, k_NakedDisplay, &display, 0), 0);
    EXPECT_EQ(display, nullptr) << "the window system has no display value";
}

// The dependent information is the display value, then the window's handle twice.
TEST_F(NakedWindowTest, DependentInfoGivesTheHandleTwice) {
    const DBHandle naked = ui_testing::component(Make(), "naked");
    void* outputs[3] = {reinterpret_cast<void*>(1), nullptr, nullptr};
    ASSERT_EQ(_ui_krn_do_operation_v(naked, kGetCompDepInfo, &outputs[0], &outputs[1], &outputs[2]), 0);
    // The handle is private: the application reads it through this operation only.
    void* handle = _ui_attr_retrieve_ptr(naked, kNakedHandle);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(outputs[0], nullptr);
    EXPECT_EQ(outputs[1], handle);
    EXPECT_EQ(outputs[2], handle);
    void* window = nullptr;
    ASSERT_EQ(_ui_krn_inquire(naked, k_NakedWindow, &window, 0), 0);
    EXPECT_EQ(window, handle);
    // A null output is skipped.
    void* only = nullptr;
    EXPECT_EQ(_ui_krn_do_operation_v(naked, kGetCompDepInfo, nullptr, nullptr, &only), 0);
    EXPECT_EQ(only, handle);
}

// The content size is the NakedWindow's size; a minimum above it grows it, one below only becomes the
// minimum; a negative value keeps what there is. A new content size answers 1 when it changed the
// size, 0 when there was nothing to do.
TEST_F(NakedWindowTest, ContentSizeAndMinimumSetTheSize) {
    enum : int { kGetContentSize = 2077, kSetContentSize = 2078, kSetContentMinSize = 2082 };
    struct Case {
        int operation;
        int width, height;
        int want_width, want_height;
        int want_min_width;
        int want_result;
    } const cases[] = {
        {kSetContentSize, 150, 80, 150, 80, -1, 1},
        {kSetContentSize, -1, 60, 100, 60, -1, 1},
        {kSetContentSize, 100, 100, 100, 100, -1, 0},
        {kSetContentMinSize, 130, -1, 130, 100, 130, 0},
        {kSetContentMinSize, 40, -1, 100, 100, 40, 0},
    };
    for (const Case& c : cases) {
        const DBHandle naked = ui_testing::component(Make(), "naked");
        ASSERT_EQ(_ui_krn_do_operation_v(naked, c.operation, c.width, c.height), c.want_result);
        ui_testing::run_until_idle();
        int width = 0;
        int height = 0;
        ASSERT_EQ(_ui_krn_do_operation_v(naked, kGetContentSize, &width, &height), 0);
        EXPECT_EQ(width, c.want_width) << c.operation << " " << c.width;
        EXPECT_EQ(height, c.want_height) << c.operation << " " << c.height;
        EXPECT_EQ(Int(naked, k_Width), c.want_width) << c.operation << " " << c.width;
        EXPECT_EQ(Int(naked, k_Height), c.want_height) << c.operation << " " << c.height;
        EXPECT_EQ(Int(naked, kNakedMinWidth), c.want_min_width);
    }
}

// While _Redraw is false the child's moves and resizes wait; turning it on applies each kind once,
// the move to the last position asked for.
TEST_F(NakedWindowTest, HeldBackChildChangesApplyOnceEach) {
    const std::string device = Make();
    const DBHandle naked = ui_testing::component(device, "naked");
    const DBHandle child = ui_testing::component(device, "naked_child");
    ASSERT_NE(child, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_krn_modify(naked, k_Redraw, 0, 0), 0);
    label_resizes = 0;
    label_repositions = 0;
    ui_krn_point first{30, 20};
    ui_krn_point last{40, 25};
    ui_krn_size size{60, 22};
    ASSERT_EQ(_ui_krn_child_reposition(child, &first), 0);
    ASSERT_EQ(_ui_krn_child_reposition(child, &last), 0);
    ASSERT_EQ(_ui_krn_child_resize(child, &size), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(label_resizes + label_repositions, 0) << "nothing moves while _Redraw is false";
    // One integer per request: the child's position, the kind (1 move, 2 resize) in bits 24 to 31.
    int32_t* held = nullptr;
    const int count = _ui_attr_retrieve(naked, 696, &held);
    ASSERT_EQ(count, 3);
    const int32_t position = db_key_index(child);
    EXPECT_EQ(held[0], position | 1 << 24);
    EXPECT_EQ(held[1], position | 1 << 24);
    EXPECT_EQ(held[2], position | 2 << 24);

    testing::internal::CaptureStderr();
    ASSERT_EQ(_ui_krn_modify(naked, k_Redraw, 1, 0), 0);
    ui_testing::run_until_idle();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("failed to reposition"), std::string::npos) << said;
    EXPECT_EQ(label_repositions, 1);
    // The move is the default reposition's, which moves the Label's view; the resize is the Label's.
    EXPECT_EQ(label_resizes, 1);
    EXPECT_EQ(Int(child, k_X), 40);
    EXPECT_EQ(Int(child, k_Y), 25);
    SurfaceChildViews* views = surface_child_views(naked);
    ASSERT_NE(views, nullptr);
    ASSERT_FALSE(views->views.empty());
    const uiView* view = views->views[0];
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->x, 40);
    EXPECT_EQ(view->y, 25);
    EXPECT_EQ(view->width, 60);
    EXPECT_EQ(view->height, 22);

    // Nothing is left over for the next time.
    label_resizes = 0;
    label_repositions = 0;
    ASSERT_EQ(_ui_krn_modify(naked, k_Redraw, 0, 0), 0);
    ASSERT_EQ(_ui_krn_modify(naked, k_Redraw, 1, 0), 0);
    EXPECT_EQ(label_resizes + label_repositions, 0);
}

// A held-back change of a child that is deleted, or moved to another NakedWindow, is dropped; the one
// of the child behind it follows it down.
TEST_F(NakedWindowTest, AChildLeavingDropsItsHeldBackChanges) {
    enum : int { kReparentComponent = 2368 };
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "moved away");
        const std::string device = Make({"naked", "other"});
        const DBHandle naked = ui_testing::component(device, "naked");
        ASSERT_EQ(_ui_krn_do_operation_v(naked, UI_ADD_COMPONENT_OP, "second", "Label", 0), 0);
        ui_testing::run_until_idle();
        const DBHandle second = ui_testing::component(device, "second");
        ASSERT_NE(second, DB_NULL_HANDLE);
        ASSERT_EQ(_ui_krn_modify(naked, k_Redraw, 0, 0), 0);
        ui_krn_size first_size{70, 20};
        ui_krn_point second_at{50, 30};
        ASSERT_EQ(_ui_krn_child_resize(ui_testing::component(device, "naked_child"), &first_size), 0);
        ASSERT_EQ(_ui_krn_child_reposition(second, &second_at), 0);
        if (deleted) {
            ASSERT_EQ(_ui_krn_do_operation_v(naked, UI_DELETE_COMPONENT_OP, "naked_child"), 0);
        } else {
            ASSERT_EQ(_ui_krn_do_operation_v(ui_testing::component(device, "other"), kReparentComponent,
                                             "naked_child", 0),
                      0);
        }
        ASSERT_EQ(db_key_index(second), 0);
        label_repositions = 0;
        label_resizes = 0;
        ASSERT_EQ(_ui_krn_modify(naked, k_Redraw, 1, 0), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(label_repositions, 1) << "the second child moves";
        EXPECT_EQ(label_resizes, 0) << "the move moves the view; the resize was the first child's";
        EXPECT_EQ(Int(second, k_X), 50);
        SurfaceChildViews* views = surface_child_views(naked);
        ASSERT_NE(views, nullptr);
        ASSERT_EQ(views->views.size(), 1u);
        EXPECT_EQ(views->views[0]->x, 50);
        EXPECT_EQ(views->views[0]->y, 30);
    }
}

// A modal dialog over the NakedWindow's dialog raises BLOCK, its going UNBLOCK, for every NakedWindow
// of the dialog that watches; one that stopped watching hears nothing.
TEST_F(NakedWindowTest, ModalDialogBlocksAndReleasesItsDialog) {
    const std::string device = Make({"left", "right", "quiet"});
    for (const char* name : {"left", "right", "quiet"}) {
        const DBHandle naked = ui_testing::component(device, name);
        ASSERT_NE(naked, DB_NULL_HANDLE);
        for (const auto& [action, word] : {std::pair{UI_BLOCK_ACTION, "BLOCK "}, std::pair{UI_UNBLOCK_ACTION, "UNBLOCK "}}) {
            static std::deque<std::string> texts; // stays where it is as it grows
            texts.push_back(std::string(word) + name);
            ASSERT_EQ(_ui_krn_class_add_action(naked, action, reinterpret_cast<void*>(Hear),
                                               const_cast<char*>(texts.back().c_str()), nullptr),
                      0);
        }
    }
    const DBHandle quiet = ui_testing::component(device, "quiet");
    ASSERT_EQ(_ui_krn_remove_action(quiet, UI_BLOCK_ACTION, nullptr), 0);
    ASSERT_EQ(_ui_krn_remove_action(quiet, UI_UNBLOCK_ACTION, nullptr), 0);
    EXPECT_EQ(Int(quiet, 601), 0) << "_BlockedCB follows the callbacks";
    EXPECT_EQ(Int(ui_testing::component(device, "left"), 601), 1);

    ASSERT_EQ(ui_testing::create_device("modal", "(Dialog modal (Components (Label go)) (Resources (.DialogStyle 3)))"),
              0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"BLOCK left", "BLOCK right"}));
    Heard().clear();
    ASSERT_EQ(ui_testing::destroy_device("modal"), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"UNBLOCK left", "UNBLOCK right"}));
}

// With ClipChildren false a child moved under a sibling gets the sibling repainted where they overlap;
// with ClipChildren set the sibling above stays as it is.
TEST_F(NakedWindowTest, AChildMovedUnderASiblingRepaintsTheOverlap) {
    for (const bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "ClipChildren" : "no ClipChildren");
        static int made = 0;
        const std::string device = "o" + std::to_string(++made);
        devices_.push_back(device);
        ASSERT_EQ(ui_testing::create_device(
                      device, "(Dialog " + device + " (Components (NakedWindow naked)) (Resources (.Layout (Grid (Rows 1)"
                              " (Cols 1) naked))))"
                              " (NakedWindowLayout naked (Components (Label top) (Label under)) (Resources"
                              " (.ClipChildren " + std::string(clip ? "True" : "False") + ")"
                              " (top.Label \"Top\") (top.AlwaysOnTop True) (under.Label \"Under\")))"),
                  0);
        ui_testing::run_until_idle();
        const DBHandle naked = ui_testing::component(device, "naked");
        const DBHandle top = ui_testing::component(device, "top");
        const DBHandle under = ui_testing::component(device, "under");
        ui_krn_point top_at{10, 10};
        ui_krn_point far{60, 60};
        ASSERT_EQ(_ui_krn_child_reposition(top, &top_at), 0);
        ASSERT_EQ(_ui_krn_child_reposition(under, &far), 0);
        ui_testing::run_until_idle();
        SurfaceChildViews* views = surface_child_views(naked);
        ASSERT_NE(views, nullptr);
        ASSERT_EQ(views->views.size(), 2u);
        const uiNativeWindow* window = _ui_view_nearest_window(views->views[0]);
        ASSERT_NE(window, nullptr);
        ASSERT_GT(Int(top, k_Width), 4);
        ASSERT_GT(Int(top, k_Height), 4);

        ui_krn_point onto{12, 12};
        ASSERT_EQ(_ui_krn_child_reposition(under, &onto), 0);
        // The middle of the overlap, in the window's coordinates.
        int x = 14;
        int y = 14;
        _ui_view_translate_coords(window->view, views->views[0]->parent, &x, &y);
        plat::win::Hrgn pending = plat::win::CreateRectRgn(0, 0, 0, 0);
        plat::win::GetUpdateRgn(window->hwnd, pending, 0);
        EXPECT_EQ(plat::win::PtInRegion(pending, x, y) != 0, !clip);
        plat::win::DeleteObject(pending);
        ui_testing::run_until_idle();
        for (const std::string& made_device : devices_) {
            ui_testing::destroy_device(made_device);
        }
        devices_.clear();
    }
}

// The wheel comes as a key: one notch up or down also holds Ctrl and loses the top four bits; more
// notches, or another key, stay as they are. WHEEL is raised with the key in _KeyPressed.
TEST_F(NakedWindowTest, WheelTurnsIntoAKey) {
    const DBHandle naked = ui_testing::component(Make(), "naked");
    ASSERT_EQ(_ui_attr_modify(naked, kAllowMouseWheel, 1, 0), 0);
    ASSERT_EQ(_ui_krn_class_add_action(naked, UI_WHEEL_ACTION, reinterpret_cast<void*>(Hear),
                                       const_cast<char*>("WHEEL"), nullptr),
              0);
    constexpr uint32_t kCtrl = 2u << 24;
    constexpr uint32_t kShift = 1u << 24;
    constexpr uint32_t kUp = 6u << 16;
    constexpr uint32_t kDown = 7u << 16;
    constexpr uint32_t kLeft = 4u << 16;
    constexpr uint32_t kTopBits = 0xF0000000u;
    struct Case {
        uint32_t code;
        int notches;
        uint32_t key;
    } const cases[] = {
        {kDown, 1, kCtrl | kDown},
        {kTopBits | kShift | kUp, 1, kCtrl | kShift | kUp},
        {kDown, 3, kDown},
        {kLeft, 1, kLeft},
    };
    for (const Case& c : cases) {
        Heard().clear();
        EXPECT_EQ(_ui_krn_mousewheel(naked, 0, 0, intptr_t(c.code), c.notches, nullptr), 1);
        ui_testing::run_until_idle();
        EXPECT_EQ(uint32_t(Int(naked, k_KeyPressed)), c.key) << std::hex << c.code;
        EXPECT_EQ(Heard(), std::vector<std::string>{"WHEEL"});
    }
}

// With KeyboardInput and KEY set, a key pressed in the native window raises KEY with the key in
// _KeyPressed and _LastKeyPressed; without KeyboardInput the key goes on to the toolkit instead.
TEST_F(NakedWindowTest, KeysInItsWindowRaiseKey) {
    struct Case {
        int keyboard_input;
        std::vector<std::string> heard;
    } const cases[] = {{1, {"KEY"}}, {0, {}}};
    for (const Case& c : cases) {
        const DBHandle naked = ui_testing::component(Make(), "naked");
        ASSERT_EQ(_ui_krn_modify(naked, kKeyboardInput, c.keyboard_input, 0), 0);
        ASSERT_EQ(_ui_krn_class_add_action(naked, UI_KEY_ACTION, reinterpret_cast<void*>(Hear),
                                           const_cast<char*>("KEY"), nullptr),
                  0);
        void* window = nullptr;
        ASSERT_EQ(_ui_krn_inquire(naked, k_NakedWindow, &window, 0), 0);
        ASSERT_NE(window, nullptr);
        plat::win::SetFocus(static_cast<plat::win::Hwnd>(window));
        Heard().clear();
        ui_testing::key(plat::win::VK_F4);
        ui_testing::run_until_idle();
        EXPECT_EQ(Heard(), c.heard) << c.keyboard_input;
        if (c.keyboard_input != 0) {
            EXPECT_EQ(ui_key_value(uint32_t(Int(naked, k_KeyPressed))), ui_key_value(uint32_t(Int(naked, k_LastKeyPressed))));
            EXPECT_NE(Int(naked, k_KeyPressed), 0);
        }
    }
}

// The trail data of KEY and WHEEL is the key pressed, of DRAG the drag item; a value that does not
// read leaves the attribute as it was.
TEST_F(NakedWindowTest, TrailDataCarriesTheKeyAndTheDragItem) {
    const DBHandle naked = ui_testing::component(Make(), "naked");
    ASSERT_EQ(_ui_attr_modify(naked, k_KeyPressed, 5, 0), 0);
    struct Case {
        int action;
        const char16_t* text;
        int result;
        int key;
    } const cases[] = {
        {UI_KEY_ACTION, u"33554439", 0, 33554439},
        {UI_WHEEL_ACTION, u"7", 0, 7},
        {UI_KEY_ACTION, u"", -1, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_krn_read_trail_data(naked, c.action, intptr_t(c.text)), c.result);
        EXPECT_EQ(Int(naked, k_KeyPressed), c.key);
    }
    EXPECT_EQ(_ui_krn_read_trail_data(naked, UI_DRAG_ACTION, intptr_t(u"\"row 3\"")), 0);
    const auto* item = static_cast<const char*>(_ui_attr_retrieve_ptr(naked, k_DragItem));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item, "row 3");
}

// A replayed pointer action shows itself: the open menus close and the pointer goes to the recorded
// point in the NakedWindow (kept inside it); an arm or disarm then waits the trail's pacing, which is
// the desktop's Delay over 15. A replayed drag closes the menus and sets the drag item.
TEST_F(NakedWindowTest, ReplayedPointerActionsMoveThePointerToTheirPoint) {
    enum : int { kReplayAction = 2182, kMenuPopup = 2024 };
    const std::string device = Make({"naked"}, " (MenuPane ctx (Components (PushButton item)) (Resources))");
    const DBHandle naked = ui_testing::component(device, "naked");
    const DBHandle desktop = _ui_krn_get_desktop();
    const int32_t delay = Int(desktop, kDelay);
    ASSERT_EQ(_ui_attr_modify(desktop, kDelay, 150, 0), 0);
    int corner_x = 0;
    int corner_y = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(naked, &corner_x, &corner_y), 1);
    const int width = Int(naked, k_Width);
    struct Case {
        int action;
        int x, y;
        int want_x, want_y;
        bool paced;
    } const cases[] = {
        {UI_MOVE_ACTION, 20, 10, 20, 10, false},
        {UI_LBUTTON_ARM_ACTION, 20, 10, 20, 10, true},
        {UI_LBUTTON_DISARM_ACTION, 20, 10, 20, 10, true},
        {UI_LBUTTON_ACTIVATE_ACTION, 20, 10, 20, 10, false},
        {UI_RBUTTON_ARM_ACTION, 20, 10, 20, 10, true},
        {UI_ENTER_ACTION, 30, 5, 30, 5, false},
        {UI_MBUTTON_DBLCLK_ACTION, 1 << 30, -(1 << 30), width, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPopup), 0);
        ui_testing::run_until_idle();
        ASSERT_NE(_ui_active_menu_top(), DB_NULL_HANDLE);
        // The pointer stands at the point already, so that only the pacing takes time.
        _ui_set_mouse_position(corner_x + c.want_x, corner_y + c.want_y);
        const uint64_t before = plat::win::GetTickCount64();
        EXPECT_EQ(_ui_krn_do_operation_v(naked, kReplayAction, c.action, c.x, c.y), 0);
        const uint64_t took = plat::win::GetTickCount64() - before;
        if (c.paced) {
            EXPECT_GE(took, 10u);
        } else {
            EXPECT_LT(took, 10u);
        }
        EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE) << "the menu closed";
        plat::win::Point pointer{};
        ASSERT_EQ(_ui_get_mouse_position(&pointer), 0);
        EXPECT_EQ(pointer.x - corner_x, c.want_x);
        EXPECT_EQ(pointer.y - corner_y, c.want_y);
    }
    ASSERT_EQ(_ui_attr_modify(desktop, kDelay, delay, 0), 0);
    // A replayed drag closes the menus too and takes its item.
    ASSERT_EQ(ui_do_operation(device.c_str(), "ctx", kMenuPopup), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_do_operation_v(naked, kReplayAction, UI_DRAG_ACTION, "row 5"), 0);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    const auto* item = static_cast<const char*>(_ui_attr_retrieve_ptr(naked, k_DragItem));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item, "row 5");
}

} // namespace
