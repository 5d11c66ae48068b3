// The probe for a visible window of the waiting thread and a message waiting for it, on the headless
// window system.
#include "platform/win/messages.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "toolkit/async/wait_hook.h"

#include <gtest/gtest.h>

namespace {

using namespace plat::win;

Hwnd make_window(Dword style) {
    return CreateWindowExW(0, u"Probe", u"", style, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Handles what the window got so far (its first paint among it).
void drain(Hwnd window) {
    Msg message = {};
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE) != 0) {
        DispatchMessageW(&message);
    }
}

TEST(WindowProbe, OnlyAVisibleWindowsMessageCountsAndItStaysQueued) {
    test::reset();
    WndClassExW wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Probe";
    RegisterClassExW(&wc);
    EXPECT_EQ(rpc_find_visible_window(), nullptr);
    EXPECT_FALSE(rpc_window_message_waiting()) << "no window at all";
    const Hwnd hidden = make_window(WS_POPUP);
    PostMessageW(hidden, WM_USER, 0, 0);
    EXPECT_EQ(rpc_find_visible_window(), nullptr);
    EXPECT_FALSE(rpc_window_message_waiting()) << "a hidden window's message";
    const Hwnd shown = make_window(WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(rpc_find_visible_window(), shown);
    drain(shown);
    EXPECT_FALSE(rpc_window_message_waiting()) << "the message is for the hidden window";
    PostMessageW(shown, WM_USER + 1, 0, 0);
    EXPECT_TRUE(rpc_window_message_waiting());
    EXPECT_TRUE(rpc_window_message_waiting()) << "peeking leaves the message queued";
    Msg message = {};
    EXPECT_NE(PeekMessageW(&message, shown, WM_USER + 1, WM_USER + 1, PM_REMOVE), 0);
    drain(shown);
    EXPECT_FALSE(rpc_window_message_waiting());
    test::reset();
}

} // namespace
