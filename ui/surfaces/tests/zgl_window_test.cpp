// The ZGLWindow over a recording graphics window bound by name before the toolkit starts (the program
// runs at 150 % scaling): what creation, resizing and destruction pass, the action data of presses,
// double clicks and wheel notches, touch and gestures turned into button actions, and the bounded copy
// of get_zgl_action_data. The records it saw are written to zgl_records.bin for the layout check.
#include "coretools/bind.h"
#include "platform/win/gesture.h"
#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/dispatch.h"
#include "ui/surfaces/zgl_window_api.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace uiattr;
namespace wt = plat::win::test;

enum : int { k_ZGLWidth = 620, k_ZGLHeight = 621 };

std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// ---------------------------------------------------------------- the recording graphics window

struct Created {
    int width = 0, height = 0, double_buffered = -1;
    double scale = 0;
    void* parent = nullptr;
    uintptr_t component = 0;
};
std::vector<Created> created;
std::vector<std::string> calls;
std::vector<ZGLActionData> records;
int next_window = 1;
// What get_zgl_action_data copied into a guarded buffer during the last mouse callback.
std::array<unsigned char, 64> guarded{};
int guarded_answer = -1;

int Create(void** window, void*, void* parent, int, int, int width, int height, int, uintptr_t component,
           int* double_buffered, double scale) {
    created.push_back(Created{width, height, *double_buffered, scale, parent, component});
    *window = reinterpret_cast<void*>(intptr_t(0x1000 * next_window++));
    *double_buffered = 1;
    return 0;
}

int Destroy(void* window) {
    calls.push_back("destroy " + std::to_string(intptr_t(window)));
    return 0;
}

int Resize(void* window, int, int, int width, int height) {
    calls.push_back("resize " + std::to_string(intptr_t(window)) + " " + std::to_string(width) + "x" +
                    std::to_string(height));
    return 0;
}

int MouseCB(void*, const void* data) {
    ZGLActionData record{};
    std::memcpy(&record, data, sizeof record);
    records.push_back(record);
    guarded.fill(0xEE);
    const auto copy = reinterpret_cast<ZGLActionDataFn>(reinterpret_cast<void (*)()>(ozm_call(kZGLActionDataName)));
    guarded_answer = copy(nullptr, guarded.data(), 40);
    return 0;
}

template <typename F> ozm_bound_fn Untyped(F function) {
    return reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(function));
}

void BindDoubles() {
    ozm_bind(kZGLCreateName, Untyped(Create));
    ozm_bind(kZGLDestroyName, Untyped(Destroy));
    ozm_bind(kZGLResizeName, Untyped(Resize));
    ozm_bind(kZGLMouseCBName, Untyped(MouseCB));
}

std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

int Hear(void* data, void*) {
    Heard().push_back(static_cast<const char*>(data));
    return 0;
}

void HearButtons(DBHandle zgl) {
    static const struct {
        int action;
        const char* name;
    } kActions[] = {
        {UI_LBUTTON_ARM_ACTION, "LBUTTON_ARM"},       {UI_LBUTTON_DISARM_ACTION, "LBUTTON_DISARM"},
        {UI_LBUTTON_ACTIVATE_ACTION, "LBUTTON_ACTIVATE"}, {UI_MBUTTON_ARM_ACTION, "MBUTTON_ARM"},
        {UI_MBUTTON_DISARM_ACTION, "MBUTTON_DISARM"}, {UI_MBUTTON_ACTIVATE_ACTION, "MBUTTON_ACTIVATE"},
        {UI_RBUTTON_ARM_ACTION, "RBUTTON_ARM"},       {UI_RBUTTON_DISARM_ACTION, "RBUTTON_DISARM"},
        {UI_RBUTTON_ACTIVATE_ACTION, "RBUTTON_ACTIVATE"}, {UI_MOVE_ACTION, "MOVE"},
    };
    for (const auto& a : kActions) {
        _ui_krn_class_add_action(zgl, a.action, reinterpret_cast<void*>(Hear), const_cast<char*>(a.name), nullptr);
    }
}

class ZGLWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BindDoubles();
        ASSERT_TRUE(ui_testing::start());
        notice = Messages([] { Make("(view.HighDPIEnabled False)"); });
    }
    void SetUp() override {
        records.clear();
        calls.clear();
        Heard().clear();
    }

    // A dialog with one ZGLWindow "view" and the given resources; the dialog made before goes.
    static DBHandle Make(const std::string& resources) {
        if (!device.empty()) {
            ui_testing::destroy_device(device);
        }
        static int made = 0;
        device = "z" + std::to_string(++made);
        const std::string text = "(Dialog " + device +
                                 " (Components (ZGLWindow view)) (Resources (.Layout (Grid (Rows 1) (Cols 1) view)) " +
                                 resources + "))";
        EXPECT_EQ(ui_testing::create_device(device, text), 0) << text;
        ui_testing::run_until_idle();
        return ui_testing::component(device, "view");
    }

    // A screen point of the graphics area (area coordinates).
    static plat::win::Point AreaPoint(DBHandle zgl, int x, int y) {
        auto* const* parts = static_cast<void* const*>(_ui_attr_retrieve_ptr(zgl, k_ClassParts));
        auto hwnd = static_cast<plat::win::Hwnd>(_ui_attr_retrieve_ptr(zgl, 681));
        EXPECT_NE(parts, nullptr);
        plat::win::Point point{x, y};
        plat::win::ClientToScreen(hwnd, &point);
        return point;
    }

    static void Click(const plat::win::Point& at) {
        wt::mouse_press(wt::MouseButton::left, at.x, at.y);
        wt::mouse_release(wt::MouseButton::left, at.x, at.y);
        ui_testing::run_until_idle();
    }

    static std::string notice;
    static std::string device;
};
std::string ZGLWindowTest::notice;
std::string ZGLWindowTest::device;

TEST_F(ZGLWindowTest, UsesTheBoundApi) {
    EXPECT_NE(notice.find("Using embedded ZGLWindow API"), std::string::npos) << notice;
}

// The graphics window is made at the content size in device pixels: NakedWidth scaled by the display
// factor unless HighDPIEnabled, which is given as a factor too; its double-buffer answer is kept.
TEST_F(ZGLWindowTest, CreatesAtTheDeviceSize) {
    struct Case {
        const char* resources;
        int width;
    } const cases[] = {
        {"(view.HighDPIEnabled False) (view.NakedWidth 100) (view.NakedHeight 60)", 150},
        {"(view.HighDPIEnabled True) (view.NakedWidth 100) (view.NakedHeight 60)", 100},
    };
    for (const Case& c : cases) {
        created.clear();
        const DBHandle zgl = Make(c.resources);
        ASSERT_EQ(created.size(), 1u) << c.resources;
        EXPECT_EQ(created[0].width, c.width) << c.resources;
        EXPECT_DOUBLE_EQ(created[0].scale, 1.5);
        EXPECT_EQ(created[0].double_buffered, 0) << "from DoubleBuffered";
        EXPECT_EQ(created[0].component, uintptr_t(zgl));
        EXPECT_NE(created[0].parent, nullptr) << "the graphics area's native window";
        EXPECT_EQ(_ui_attr_retrieve_int(zgl, k_ZGLWidth), c.width) << c.resources;
        EXPECT_EQ(_ui_attr_retrieve_int(zgl, kDoubleBuffered), 1) << "the graphics window's answer";
        EXPECT_NE(_ui_attr_retrieve_ptr(zgl, k_ZGLWindow), nullptr);
    }
}

// A resize tells the graphics window the content size; destroying the dialog destroys it once.
TEST_F(ZGLWindowTest, ResizesAndDestroysTheGraphicsWindow) {
    const DBHandle zgl = Make("(view.NakedWidth 80) (view.NakedHeight 40)");
    const auto window = intptr_t(_ui_attr_retrieve_ptr(zgl, k_ZGLWindow));
    calls.clear();
    ASSERT_EQ(_ui_krn_modify(zgl, kNakedWidth, 90, 0), 0);
    ui_testing::run_until_idle();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "resize " + std::to_string(window) + " 90x40");
    calls.clear();
    ui_testing::destroy_device(device);
    device.clear();
    EXPECT_EQ(calls, std::vector<std::string>{"destroy " + std::to_string(window)});
}

// A click sends press 1 and release 8 at the point; a second click in time sends 64 and 8. The
// records carry the area's size and the point as doubles.
TEST_F(ZGLWindowTest, DoubleClickSendsItsOwnPressCode) {
    const DBHandle zgl = Make("(view.NakedWidth 120) (view.NakedHeight 80)");
    const plat::win::Point at = AreaPoint(zgl, 30, 20);
    wt::mouse_move(at.x, at.y);
    ui_testing::run_until_idle();
    records.clear();
    Click(at);
    Click(at);
    std::vector<int> buttons;
    for (const ZGLActionData& r : records) {
        if (r.button != 0) {
            buttons.push_back(r.button & 0x1FF);
        }
    }
    EXPECT_EQ(buttons, (std::vector<int>{1, 8, 64, 8}));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().kind, kZGLPointerKind);
    EXPECT_DOUBLE_EQ(records.front().x, 30.0);
    EXPECT_DOUBLE_EQ(records.front().y, 20.0);
    EXPECT_EQ(records.front().area_width, 120);
    EXPECT_EQ(records.front().area_height, 80);
    EXPECT_EQ(records.front().data_flags & 0x1u, 0x1u) << "a toolkit action follows";
    std::ofstream out("zgl_records.bin", std::ios::binary);
    out.write(reinterpret_cast<const char*>(records.data()), std::streamsize(records.size() * sizeof(ZGLActionData)));
}

// One notch up (three lines) gives 3; with Ctrl held, or a wheel that turns one line, the amount is 1.
TEST_F(ZGLWindowTest, WheelNotchAmounts) {
    const DBHandle zgl = Make("(view.NakedWidth 120) (view.NakedHeight 80)");
    const plat::win::Point at = AreaPoint(zgl, 40, 40);
    struct Case {
        uint32_t key;
        int lines;
        int amount;
        uint32_t ctrl;
    } const cases[] = {
        {ui_key_code(0, 6), 3, 3, 0},
        {ui_key_code(UI_KEY_CTRL, 6), 3, 1, 0x20000},
        {ui_key_code(0, 6), 1, 1, 0x20000},
        {ui_key_code(0, 7), 3, -3, 0},
    };
    std::ofstream out("zgl_records.bin", std::ios::binary | std::ios::app);
    for (const Case& c : cases) {
        records.clear();
        EXPECT_EQ(_ui_krn_mousewheel(zgl, at.x, at.y, intptr_t(c.key), c.lines, nullptr), 1);
        ui_testing::run_until_idle();
        ASSERT_EQ(records.size(), 1u) << c.key;
        EXPECT_EQ(records[0].wheel, c.amount) << c.key;
        EXPECT_EQ(records[0].flags & 0x20000u, c.ctrl) << c.key;
        EXPECT_DOUBLE_EQ(records[0].x, 40.0);
        if (c.lines == 3 && c.amount > 0) {
            out.write(reinterpret_cast<const char*>(&records[0]), sizeof records[0]);
        }
    }
}

// Touch without gestures' drag: a tap is a left click, a drag past 2 pixels a middle-button drag from
// the start point, and a two-finger tap a right click (the actions reach the application when the
// events do not go to the graphics window).
TEST_F(ZGLWindowTest, TouchBecomesButtonActions) {
    const DBHandle zgl = Make("(view.NakedWidth 120) (view.NakedHeight 80) (view.ZGLCallbacks False)");
    HearButtons(zgl);
    const plat::win::Point at = AreaPoint(zgl, 50, 30);
    wt::mouse_move(at.x, at.y);
    ui_testing::run_until_idle();
    wt::set_input_source(wt::InputSource::touch);
    struct Case {
        const char* what;
        std::function<void()> gesture;
        std::vector<std::string> heard;
    } const cases[] = {
        {"tap",
         [&] { Click(at); },
         {"LBUTTON_ARM", "LBUTTON_DISARM", "LBUTTON_ACTIVATE"}},
        {"drag",
         [&] {
             wt::mouse_press(wt::MouseButton::left, at.x, at.y);
             wt::mouse_move(at.x + 1, at.y);
             wt::mouse_move(at.x + 8, at.y + 3);
             wt::mouse_release(wt::MouseButton::left, at.x + 8, at.y + 3);
             ui_testing::run_until_idle();
         },
         {"MBUTTON_ARM", "MOVE", "MBUTTON_DISARM", "MBUTTON_ACTIVATE"}},
        {"two fingers",
         [&] {
             wt::gesture(static_cast<plat::win::Hwnd>(_ui_attr_retrieve_ptr(zgl, 681)), plat::win::GID_TWOFINGERTAP,
                         at);
             ui_testing::run_until_idle();
         },
         {"RBUTTON_ARM", "RBUTTON_DISARM", "RBUTTON_ACTIVATE"}},
    };
    for (const Case& c : cases) {
        Heard().clear();
        c.gesture();
        EXPECT_EQ(Heard(), c.heard) << c.what;
    }
    wt::set_input_source(wt::InputSource::mouse);
}

// The action data reach a mouse callback through get_zgl_action_data too, copied only as far as the
// caller's buffer goes; outside the processing of a record it answers 0.
TEST_F(ZGLWindowTest, ActionDataCopyStopsAtTheBuffer) {
    const DBHandle zgl = Make("(view.NakedWidth 120) (view.NakedHeight 80)");
    const plat::win::Point at = AreaPoint(zgl, 10, 10);
    wt::mouse_move(at.x, at.y);
    ui_testing::run_until_idle();
    records.clear();
    Click(at);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(guarded_answer, 1);
    EXPECT_EQ(std::memcmp(guarded.data(), &records.back(), 40), 0);
    for (size_t i = 40; i < guarded.size(); ++i) {
        EXPECT_EQ(guarded[i], 0xEE) << "byte " << i << " lies past the buffer";
    }
    const auto copy = reinterpret_cast<ZGLActionDataFn>(reinterpret_cast<void (*)()>(ozm_call(kZGLActionDataName)));
    EXPECT_EQ(copy(nullptr, guarded.data(), guarded.size()), 0);
}

} // namespace
