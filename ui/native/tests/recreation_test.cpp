// A toolkit window destroyed from outside, with a foreign owner, is replaced by one that keeps its
// object, procedure and children; one destroyed with the application window is not. In a program of
// its own, since the second case ends the application window.
#include "ui/native/window.h"
#include "ui/native/window_driver.h"

#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/kernel/native.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

namespace {

namespace win = plat::win;

class WindowRecreation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        window_ = _uint_window_new(sizeof(uiNativeWindow), nullptr, UI_WIN_ACTIVATABLE, nullptr);
        const uiRect rect{100, 100, 80, 60};
        _uint_window_set_rect(window_, &rect);
        _uint_window_show(window_, 0, 0, 0);
        child_ = _uint_window_new(sizeof(uiNativeWindow), nullptr, 0, window_->hwnd);
        win::WndClassExW wc;
        wc.lpfnWndProc = win::DefWindowProcW;
        wc.hInstance = _uint_instance();
        wc.lpszClassName = u"recreation_test_owner";
        win::RegisterClassExW(&wc);
        ui_testing::run_until_idle();
    }

    void TearDown() override {
        _uint_window_release(&child_);
        _uint_window_release(&window_);
        ui_testing::run_until_idle();
    }

    uiNativeWindow* window_ = nullptr;
    uiNativeWindow* child_ = nullptr;
};

TEST_F(WindowRecreation, AWindowDestroyedWithAForeignOwnerIsReplaced) {
    const win::Hwnd owner = win::CreateWindowExW(0, u"recreation_test_owner", u"", win::WS_POPUP, 0, 0, 10, 10,
                                                 nullptr, nullptr, _uint_instance(), nullptr);
    const win::Hwnd old = window_->hwnd;
    win::SetWindowLongPtrW(old, win::GWLP_HWNDPARENT, reinterpret_cast<intptr_t>(owner));
    win::DestroyWindow(owner);
    EXPECT_EQ(win::IsWindow(old), 0);
    ASSERT_NE(window_->hwnd, old);
    ASSERT_NE(win::IsWindow(window_->hwnd), 0);
    EXPECT_EQ(window_->draw_hwnd, window_->hwnd);
    uiNativeWindow* found = nullptr;
    EXPECT_EQ(_uint_window_from_handle(window_->hwnd, &found), 1);
    EXPECT_EQ(found, window_);
    EXPECT_EQ(_uint_window_get_proc(window_->hwnd), _uint_window_proc);
    EXPECT_EQ(win::GetWindow(window_->hwnd, win::GW_OWNER), _uint_app_window());
    // The child window moved over and lives on.
    ASSERT_NE(win::IsWindow(child_->hwnd), 0);
    EXPECT_EQ(win::GetParent(child_->hwnd), window_->hwnd);
    win::Rect client;
    win::GetClientRect(window_->hwnd, &client);
    EXPECT_EQ(client.right, 80);
    EXPECT_EQ(client.bottom, 60);
}

TEST_F(WindowRecreation, AWindowThatGoesWithTheApplicationWindowIsNotReplaced) {
    const win::Hwnd old = window_->hwnd;
    win::SetWindowLongPtrW(old, win::GWLP_HWNDPARENT, reinterpret_cast<intptr_t>(_uint_app_window()));
    const int before = int(win::GetGuiResources(win::GetCurrentProcess(), win::GR_USEROBJECTS));
    _uint_destroy_app_window();
    EXPECT_EQ(win::IsWindow(old), 0);
    EXPECT_EQ(window_->hwnd, old);
    // The window and its child went, nothing came instead (the application window went too).
    EXPECT_EQ(int(win::GetGuiResources(win::GetCurrentProcess(), win::GR_USEROBJECTS)), before - 3);
    ASSERT_EQ(_uint_create_app_window(), 0);
}

} // namespace
