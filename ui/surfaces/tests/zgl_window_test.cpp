// The ZGLWindow over a recording graphics window bound by name before the toolkit starts (the program
// runs at 150 % scaling): what creation, resizing and destruction pass, the action data of presses,
// double clicks and wheel notches, touch and gestures turned into button actions, and the bounded copy
// of get_zgl_action_data. The records it saw are written to zgl_records.bin for the layout check.
#include "coretools/bind.h"
#include "platform/win/gesture.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/images.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/surfaces/tests/zgl_window_doubles.h"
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
using namespace zgl_doubles;
namespace wt = plat::win::test;

enum : int { k_ZGLWidth = 620, k_ZGLHeight = 621 };

std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

class ZGLWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BindDoubles();
        ozm_bind(kZGLGetBGImageName, Untyped(GetBGImage));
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

// AddComponent without a name or a class fails with the ZGLWindow's own wording.
TEST_F(ZGLWindowTest, AddComponentNamesWhatIsMissing) {
    const DBHandle zgl = Make("");
    struct Case {
        const char* name;
        const char* message;
    } const cases[] = {
        {nullptr, "ZGLWindow AddComponent: New component name is NULL"},
        {"child", "ZGLWindow AddComponent: AddComponent: New component class is NULL"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_krn_do_operation_v(zgl, 2053, c.name, 0, 0), -1);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
    }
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

// The graphics window's picture fills the area pixel for pixel in its own colours: device pixels,
// not scaled again at 150 %. The named image it passes through holds no pixels afterwards.
TEST_F(ZGLWindowTest, DrawsTheGraphicsWindowsPicture) {
    give_picture = true;
    const DBHandle zgl = Make("(view.HighDPIEnabled True) (view.NakedWidth 80) (view.NakedHeight 40)");
    const plat::win::test::Image shown = ui_testing::on_screen(zgl);
    give_picture = false;
    ASSERT_GT(shown.width, 0);
    ASSERT_EQ(_ui_attr_retrieve_int(zgl, k_ZGLWidth), 80);
    const auto colour = [&](int x, int y) {
        const size_t at = (size_t(y) * size_t(shown.width) + size_t(x)) * 4;
        return uint32_t(shown.rgba[at]) << 16 | uint32_t(shown.rgba[at + 1]) << 8 | uint32_t(shown.rgba[at + 2]);
    };
    // Runs of red, then blue, across the middle row and down a red column.
    int red = 0, blue = 0, first_red = -1;
    for (int x = 0; x < shown.width; ++x) {
        const uint32_t c = colour(x, shown.height / 2);
        if (c == 0xC00000u) {
            EXPECT_EQ(blue, 0) << "red on the left, x " << x;
            first_red = first_red < 0 ? x : first_red;
            ++red;
        }
        blue += c == 0x0000C0u ? 1 : 0;
    }
    EXPECT_EQ(red, 40);
    EXPECT_EQ(blue, 40);
    ASSERT_GE(first_red, 0);
    int down = 0;
    for (int y = 0; y < shown.height; ++y) {
        down += colour(first_red, y) == 0xC00000u ? 1 : 0;
    }
    EXPECT_EQ(down, 40);
    const DBHandle image = _ui_krn_image_handle("UI ZGLWindow Background Image");
    ASSERT_NE(image, DB_NULL_HANDLE);
    int32_t width = -1, height = -1, depth = -1, hot = 0;
    void* data = reinterpret_cast<void*>(1);
    ASSERT_EQ(_ui_krn_image_get_info(image, &width, &height, &depth, &hot, &data), 0);
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(data, nullptr) << "the graphics window's buffer is not kept";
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

// A played press in between forgets the click before it: the next click is a first click again.
TEST_F(ZGLWindowTest, APlayedPressForgetsTheClickBefore) {
    const DBHandle zgl = Make("(view.NakedWidth 120) (view.NakedHeight 80)");
    const plat::win::Point at = AreaPoint(zgl, 30, 20);
    wt::mouse_move(at.x, at.y);
    ui_testing::run_until_idle();
    Click(at);
    constexpr int kReplayAction = 2182;
    ASSERT_EQ(_ui_krn_do_operation_v(zgl, kReplayAction, UI_LBUTTON_ARM_ACTION, 30, 20), 0);
    ui_testing::run_until_idle();
    records.clear();
    Click(at);
    std::vector<int> buttons;
    for (const ZGLActionData& r : records) {
        if ((r.button & 0x1FF) != 0) {
            buttons.push_back(r.button & 0x1FF);
        }
    }
    EXPECT_EQ(buttons, (std::vector<int>{1, 8})) << "not a double click";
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
             wt::mouse_move(at.x + 8, at.y + 3);  // past 2 pixels: the press, at the start point
             wt::mouse_move(at.x + 12, at.y + 3); // then the moves
             wt::mouse_release(wt::MouseButton::left, at.x + 12, at.y + 3);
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

// A graphics window's own native window over the area is taken over when the graphics window is made:
// its procedure is kept in its identifier slot and the component in its user-data slot; a click on it
// reaches the toolkit's procedure of the area, so that the graphics window gets the records.
TEST_F(ZGLWindowTest, ClicksOnTheGraphicsWindowsOwnWindowAreForwarded) {
    make_child = true;
    const DBHandle zgl = Make("(view.NakedWidth 120) (view.NakedHeight 80)");
    make_child = false;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(DBHandle(plat::win::GetWindowLongPtrW(child, plat::win::GWLP_USERDATA)), zgl);
    EXPECT_EQ(plat::win::GetWindowLongPtrW(child, plat::win::GWLP_ID),
              reinterpret_cast<intptr_t>(plat::win::DefWindowProcW));
    const plat::win::Point at = AreaPoint(zgl, 25, 15);
    wt::mouse_move(at.x, at.y);
    ui_testing::run_until_idle();
    records.clear();
    Click(at);
    std::vector<int> buttons;
    for (const ZGLActionData& r : records) {
        if (r.button != 0) {
            buttons.push_back(r.button & 0x1FF);
            EXPECT_DOUBLE_EQ(r.x, 25.0);
            EXPECT_DOUBLE_EQ(r.y, 15.0);
        }
    }
    EXPECT_EQ(buttons, (std::vector<int>{1, 8}));
}

// With KeyboardInput a key goes to the graphics window in the key layout: the translated code (Left
// 276, a character its upper-case code) at 16, 1 at 20 and the toolkit's key code at 24.
TEST_F(ZGLWindowTest, KeysGoToTheGraphicsWindowTranslated) {
    const DBHandle zgl = Make("(view.NakedWidth 120) (view.NakedHeight 80) (view.KeyboardInput True)");
    Click(AreaPoint(zgl, 10, 10));
    struct Case {
        std::function<void()> press;
        int translated;
    } const cases[] = {
        {[] { wt::key(plat::win::VK_LEFT); }, 276},
        {[] { wt::type_text(u"o"); }, 'O'},
    };
    for (const Case& c : cases) {
        records.clear();
        c.press();
        ui_testing::run_until_idle();
        std::vector<ZGLKeyData> keys;
        for (const ZGLActionData& r : records) {
            if (r.kind == kZGLKeyKind) {
                ZGLKeyData key{};
                std::memcpy(&key, &r, sizeof key);
                keys.push_back(key);
            }
        }
        ASSERT_FALSE(keys.empty()) << c.translated;
        EXPECT_EQ(keys.front().key, c.translated);
        EXPECT_EQ(keys.front().one, 1);
        EXPECT_EQ(uint32_t(keys.front().raw_key) >> 16 & 0xFF, c.translated == 276 ? 4u : uint32_t('O'));
    }
}

// The component's HELP reaches the graphics window as a help record at the pointer's last point.
TEST_F(ZGLWindowTest, HelpGoesToTheGraphicsWindow) {
    const DBHandle zgl = Make("(view.NakedWidth 120) (view.NakedHeight 80)");
    Click(AreaPoint(zgl, 12, 14));
    records.clear();
    ASSERT_EQ(_ui_krn_action_is_set(zgl, UI_HELP_ACTION), 1);
    _ui_krn_process_action(zgl, UI_HELP_ACTION);
    ui_testing::run_until_idle();
    int help = 0;
    for (const ZGLActionData& r : records) {
        help += r.kind == kZGLHelpKind ? 1 : 0;
    }
    EXPECT_EQ(help, 1);
}

// The focus given to the component by the kernel (as its dialog's activation does when it gives the
// focus back) or by a press with KeyboardInput puts the outer view in the keyboard focus with the
// focus-in: the component's FOCUSIN runs, once.
TEST_F(ZGLWindowTest, TheFocusGivenByTheKernelOrAPressRunsTheComponentsFocusIn) {
    static std::vector<int> heard;
    if (!device.empty()) {
        ui_testing::destroy_device(device);
    }
    device = "zfocus";
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog zfocus (Components (ZGLWindow view) (PushButton start))"
                                                " (Resources (.Layout (Grid (Rows 1 1) (Cols 1) view start))"
                                                " (view.NakedWidth 120) (view.NakedHeight 80)"
                                                " (view.KeyboardInput True) (start.Label \"Start\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle zgl = ui_testing::component(device, "view");
    const auto log = [](void*, void* action) {
        heard.push_back(int(intptr_t(action)));
        return 0;
    };
    for (const int action : {UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION}) {
        ASSERT_EQ(ui_add_action(device.c_str(), "view", action, log, nullptr,
                                reinterpret_cast<void*>(intptr_t(action))),
                  0);
    }
    struct Case {
        const char* by;
        std::function<void()> give;
    } const cases[] = {
        {"the kernel", [zgl] { ASSERT_EQ(_ui_krn_set_focus(zgl), 0); }},
        {"a press", [zgl] { Click(AreaPoint(zgl, 10, 10)); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_krn_set_focus(ui_testing::component(device, "start")), 0);
        ui_testing::run_until_idle();
        heard.clear();
        c.give();
        ui_testing::run_until_idle();
        EXPECT_EQ(heard, std::vector<int>{UI_FOCUSIN_ACTION}) << c.by;
        EXPECT_EQ(_ui_get_focus_component(), zgl) << c.by;
    }
}

} // namespace
