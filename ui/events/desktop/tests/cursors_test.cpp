// The pointer through the drivers: the cursor image by name, hiding the pointer behind a capture, the
// pointer position and the extents of a cursor around its hotspot.
#include "ui/events/desktop/cursors.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/desktop_services.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"
#include "ui/events/trail/playback.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "coretools/build_code.h"
#include "platform/win/winpos.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/native.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;

constexpr int kNoDisplay = 0;
constexpr int kSystem = 2;

win::Hcursor Arrow() {
    return win::LoadCursorW(nullptr, win::make_int_resource(win::IDC_ARROW));
}

win::Hwnd Window() {
    static const win::Atom registered = [] {
        win::WndClassExW wc{};
        wc.lpfnWndProc = win::DefWindowProcW;
        wc.lpszClassName = u"CursorTest";
        return win::RegisterClassExW(&wc);
    }();
    (void)registered;
    return win::CreateWindowExW(0, u"CursorTest", u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 20, 20, nullptr,
                                nullptr, nullptr, nullptr);
}

// A 32 x 32 cursor whose mask is visible (bit 0) at the given pixels; with `colour` it has a colour
// bitmap, else it is monochrome with an empty XOR half.
win::Hcursor MakeCursor(std::vector<std::pair<int, int>> visible, int hx, int hy, bool colour, bool icon = false) {
    const int rows = colour ? 32 : 64;
    std::vector<uint8_t> bits(size_t(4) * rows, 0xFF);
    for (int y = 32; y < rows; ++y) {
        for (int x = 0; x < 4; ++x) {
            bits[size_t(y) * 4 + x] = 0;
        }
    }
    for (const auto& [x, y] : visible) {
        bits[size_t(y) * 4 + size_t(x) / 8] &= uint8_t(~(0x80 >> (x % 8)));
    }
    win::IconInfo info;
    info.fIcon = icon ? 1 : 0;
    info.xHotspot = win::Dword(hx);
    info.yHotspot = win::Dword(hy);
    info.hbmMask = win::CreateBitmap(32, rows, 1, 1, bits.data());
    info.hbmColor = colour ? win::CreateBitmap(32, 32, 1, 32, nullptr) : nullptr;
    return reinterpret_cast<win::Hcursor>(win::CreateIconIndirect(&info));
}

TEST(CursorExtents, ReachAroundTheHotspot) {
    ASSERT_TRUE(ui_testing::start());
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> visible;
        int hx, hy;
        bool colour;
        bool icon;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"colour, pixels on both sides", {{0, 2}, {3, 3}}, 1, 1, true, false, 1, 0, 3, 3},
        {"colour, one pixel at the hotspot", {{5, 6}}, 5, 6, true, false, 0, 0, 1, 1},
        // Halved, the XOR half (rows 32-63, all 0) does not count as visible pixels.
        {"monochrome", {{2, 1}, {4, 9}}, 3, 3, false, false, 1, 2, 2, 7},
        {"an icon has its hotspot at the centre", {{10, 12}}, 0, 0, true, true, 6, 4, -5, -3},
    };
    for (const Case& c : cases) {
        const win::Hcursor cursor = MakeCursor(c.visible, c.hx, c.hy, c.colour, c.icon);
        ASSERT_NE(cursor, nullptr) << c.what;
        win::SetCursor(cursor);
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_EQ(_ui_get_cursor_extents(&left, &top, &right, &bottom), 0) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(top, c.top) << c.what;
        EXPECT_EQ(right, c.right) << c.what;
        EXPECT_EQ(bottom, c.bottom) << c.what;
    }
    // The system arrow is monochrome: its reach stays inside its 32 rows.
    win::SetCursor(Arrow());
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(_ui_get_cursor_extents(&left, &top, &right, &bottom), 0);
    EXPECT_GT(bottom, 10);
    EXPECT_LE(bottom, 32);
    EXPECT_EQ(_ui_get_cursor_extents(nullptr, &top, &right, &bottom), -1);
    EXPECT_EQ(_ui_cursor_driver(kNoDisplay)->cursor_extents(&left, &top, &right, &bottom), -1);
}

TEST(CursorImage, NamedImagesAndTheArrow) {
    ASSERT_TRUE(ui_testing::start());
    win::SetCursor(nullptr);
    // Nothing was set: clearing does nothing.
    EXPECT_EQ(_ui_set_cursor_image(nullptr, 0), 0);
    EXPECT_EQ(win::GetCursor(), nullptr);
    ASSERT_EQ(_ui_set_cursor_image("UI busy cursor image", 0), 0);
    ASSERT_NE(_ui_get_cursor_image_name(), nullptr);
    EXPECT_EQ(std::string(_ui_get_cursor_image_name()), "UI busy cursor image");
    EXPECT_NE(win::GetCursor(), nullptr);
    // While a window holds the capture, the system cursor stays.
    const win::Hcursor own = MakeCursor({{1, 1}}, 0, 0, true);
    win::SetCursor(own);
    const win::Hwnd window = Window();
    win::SetCapture(window);
    ASSERT_EQ(_ui_set_cursor_image("UI ibeam cursor image", 0), 0);
    EXPECT_EQ(win::GetCursor(), own);
    EXPECT_EQ(std::string(_ui_get_cursor_image_name()), "UI ibeam cursor image");
    win::ReleaseCapture();
    EXPECT_EQ(_ui_set_cursor_image("", 0), 0);
    EXPECT_EQ(_ui_get_cursor_image_name(), nullptr);
    EXPECT_EQ(win::GetCursor(), Arrow());
    win::DestroyWindow(window);
}

win::Hcursor chosen = nullptr;
int set_cursor_asks = 0;

// A window that sets its own cursor when asked.
win::Lresult ChoosingProc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message == win::WM_SETCURSOR) {
        ++set_cursor_asks;
        win::SetCursor(chosen);
        return 1;
    }
    return win::DefWindowProcW(window, message, wp, lp);
}

// With the toolkit's cursor cleared and no capture, the window last under the pointer chooses.
TEST(CursorImage, TheWindowLastUnderThePointerChoosesWhenNoneIsSet) {
    ASSERT_TRUE(ui_testing::start());
    static const win::Atom registered = [] {
        win::WndClassExW wc{};
        wc.lpfnWndProc = ChoosingProc;
        wc.lpszClassName = u"CursorChooser";
        return win::RegisterClassExW(&wc);
    }();
    (void)registered;
    const win::Hwnd hwnd = win::CreateWindowExW(0, u"CursorChooser", u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, 20,
                                                20, nullptr, nullptr, nullptr, nullptr);
    chosen = MakeCursor({{2, 2}}, 0, 0, true);
    uiNativeWindow under;
    under.hwnd = hwnd;
    _uint_set_pointer_window(&under);
    ASSERT_EQ(_ui_set_cursor_image("UI busy cursor image", 0), 0);
    set_cursor_asks = 0;
    EXPECT_EQ(_ui_set_cursor_image("", 0), 0);
    EXPECT_EQ(set_cursor_asks, 1);
    EXPECT_EQ(win::GetCursor(), chosen);
    _uint_set_pointer_window(nullptr);
    win::DestroyWindow(hwnd);
}

// During tutorial playback the pointer the toolkit moves and reads is a replayed one, drawn in a
// layered window whose hotspot stands at the position, until the trail ends.
TEST(PointerPosition, TutorialPlaybackReplaysThePointer) {
    ASSERT_TRUE(ui_testing::start());
    // The trail library decides tutorial playback.
    ui_trail_install();
    ASSERT_EQ(_ui_tutorial_cursor_enabled(), 1);
    ASSERT_TRUE(win::SetCursorPos(10, 10));
    // An opened trail plays in tutorial mode while the mouse animation is on.
    std::ofstream("tutorial.txt") << "!UI trail file version 1\n~ Activate `nowhere` `none`\n";
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file("tutorial.txt"), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    const int32_t animation = mouse_animation_set(1);
    ASSERT_EQ(_ui_trail_tutorial_mode(), 1);
    _ui_set_mouse_position(100, 120);
    win::Point system{};
    ASSERT_TRUE(win::GetCursorPos(&system));
    EXPECT_EQ(system.x, 10) << "the system pointer stays";
    win::Point replayed{};
    ASSERT_EQ(_ui_get_mouse_position(&replayed), 0);
    EXPECT_EQ(replayed.x, 100);
    EXPECT_EQ(replayed.y, 120);
    const win::Hwnd window = win::FindWindowW(u"Cursor", nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(win::IsWindowVisible(window));
    win::IconInfo arrow;
    ASSERT_TRUE(win::GetIconInfo(reinterpret_cast<win::Hicon>(_ui_cursor_by_name("UI arrow cursor image")), &arrow));
    win::Rect placed{};
    ASSERT_TRUE(win::GetWindowRect(window, &placed));
    EXPECT_EQ(placed.left, 100 - int(arrow.xHotspot));
    EXPECT_EQ(placed.top, 120 - int(arrow.yHotspot));
    EXPECT_EQ(win::GetWindow(window, win::GW_OWNER), _uint_app_window());
    win::WndClassExW cursor_class{};
    ASSERT_TRUE(win::GetClassInfoExW(nullptr, u"Cursor", &cursor_class));
    EXPECT_EQ(_ui_is_toolkit_window_proc(cursor_class.lpfnWndProc), 1) << "the toolkit knows the window as its own";
    // Sent to the bottom, it stays above a topmost window shown after it.
    win::WndClassExW plain{};
    plain.lpfnWndProc = win::DefWindowProcW;
    plain.lpszClassName = u"LaterWindow";
    win::RegisterClassExW(&plain);
    const win::Hwnd later = win::CreateWindowExW(win::WS_EX_TOPMOST, u"LaterWindow", u"", win::WS_POPUP | win::WS_VISIBLE,
                                                 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(later, nullptr);
    win::SetWindowPos(window, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
    bool above = false;
    for (win::Hwnd below = win::GetWindow(window, win::GW_HWNDNEXT); below != nullptr;
         below = win::GetWindow(below, win::GW_HWNDNEXT)) {
        above = above || below == later;
    }
    EXPECT_TRUE(above);
    win::DestroyWindow(later);
    win::Point global{};
    ASSERT_EQ(_ui_krn_global_do_operation(6012, &global), 0);
    EXPECT_EQ(global.x, 100) << "the global pointer operation reads the replayed pointer too";
    // Another image keeps its own hotspot on the position, also after the next move.
    const win::Hcursor system_cursor = win::GetCursor();
    ASSERT_EQ(_ui_set_cursor_image("UI busy cursor image", 0), 0);
    EXPECT_EQ(win::GetCursor(), system_cursor) << "the system's pointer keeps its image";
    _ui_set_mouse_position(200, 50);
    win::IconInfo busy;
    ASSERT_TRUE(win::GetIconInfo(reinterpret_cast<win::Hicon>(_ui_cursor_by_name("UI busy cursor image")), &busy));
    ASSERT_TRUE(win::GetWindowRect(window, &placed));
    EXPECT_EQ(placed.left, 200 - int(busy.xHotspot));
    EXPECT_EQ(placed.top, 50 - int(busy.yHotspot));
    // The end of the trail hides it, and the system's pointer is read again.
    _ui_trail_end();
    EXPECT_FALSE(win::IsWindowVisible(window));
    mouse_animation_set(animation);
    ASSERT_EQ(_ui_get_mouse_position(&replayed), 0);
    EXPECT_EQ(replayed.x, 10);
}

TEST(HiddenPointer, TheHidingWindowTakesTheCapture) {
    ASSERT_TRUE(ui_testing::start());
    const ui_cursor_driver& system = *_ui_cursor_driver(kSystem);
    const win::Hwnd hider = Window();
    const win::Hwnd other = Window();
    win::SetCursor(Arrow());
    EXPECT_EQ(system.hide_pointer(hider, 0), 1);
    EXPECT_EQ(win::GetCapture(), hider);
    EXPECT_EQ(win::GetCursor(), nullptr);
    EXPECT_EQ(system.hide_pointer(other, 0), 0);
    EXPECT_EQ(system.hide_pointer(other, 5), 5);
    EXPECT_EQ(win::GetCapture(), hider);
    EXPECT_EQ(system.hide_pointer(hider, 1), 0);
    EXPECT_EQ(win::GetCapture(), nullptr);
    // Setting a cursor shows a hidden pointer again.
    ASSERT_EQ(system.hide_pointer(other, 0), 1);
    EXPECT_EQ(system.set_cursor(Arrow()), 0);
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_EQ(win::GetCursor(), Arrow());
    // A window that holds the capture itself keeps the pointer shown.
    win::SetCapture(other);
    EXPECT_EQ(system.hide_pointer(hider, 0), 0);
    win::ReleaseCapture();
    EXPECT_EQ(_ui_cursor_driver(kNoDisplay)->hide_pointer(hider, 3), 3);
    win::DestroyWindow(hider);
    win::DestroyWindow(other);
}

TEST(PointerPosition, MovesTheSystemPointer) {
    ASSERT_TRUE(ui_testing::start());
    _ui_set_mouse_position(37, 41);
    win::Point at{};
    ASSERT_EQ(_ui_get_mouse_position(&at), 0);
    EXPECT_EQ(at.x, 37);
    EXPECT_EQ(at.y, 41);
    win::GetCursorPos(&at);
    EXPECT_EQ(at.x, 37);
    EXPECT_EQ(_ui_get_mouse_position(nullptr), -1);
    const ui_cursor_driver& none = *_ui_cursor_driver(kNoDisplay);
    EXPECT_EQ(none.set_pointer_pos(1, 2), 0);
    ASSERT_EQ(none.get_pointer_pos(&at), 0);
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_EQ(_ui_cursor_driver(1)->get_pointer_pos(&at), -1);
    EXPECT_EQ(_ui_cursor_driver(3)->tutorial_cursor_supported(), 0);
    EXPECT_EQ(_ui_cursor_driver(4), nullptr);
}

} // namespace
