// The presenter under a private Xvfb: the X window shows the virtual screen, and X input comes
// back as the window system's messages.
#include "platform/win/present_x11/present.h"

#include "platform/win/test.h"
#include "platform/win/testing/xvfb.h"
#include "platform/win/user.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace plat::win {
namespace {

using plat::win::testing::find_xvfb;
using plat::win::testing::Xvfb;

// Filled by popup_proc, which runs on the test's own thread as pump_until serves messages, so it
// needs no lock.
std::vector<std::string> heard;

Lresult popup_proc(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    switch (msg) {
    case WM_PAINT: {
        PaintStruct paint;
        const Hdc dc = BeginPaint(hwnd, &paint);
        // A COLORREF keeps red in its low byte, so this is pure red; the X window shows it as
        // 0xFF0000.
        const Hbrush red = CreateSolidBrush(0x0000FF);
        Rect client{0, 0, 200, 100};
        FillRect(dc, &client, red);
        DeleteObject(red);
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, u"Presented", -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        // The position is relative to the popup: a press at 150,130 on the screen reads 50,30 for
        // a popup at 100,100.
        heard.push_back(std::string(msg == WM_LBUTTONDOWN ? "down " : "up ") +
                        std::to_string(get_x_lparam(lp)) + "," + std::to_string(get_y_lparam(lp)));
        return 0;
    case WM_KEYDOWN:
        heard.push_back("key " + std::to_string(wp));
        return 0;
    case WM_CHAR:
        heard.push_back("char " + std::to_string(wp));
        return 0;
    case WM_KEYUP:
        heard.push_back("key up " + std::to_string(wp));
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // The delta is a signed value in an unsigned half-word: -120 arrives as 65416 and the cast
        // brings it back.
        heard.push_back(std::string(msg == WM_MOUSEWHEEL ? "wheel " : "hwheel ") +
                        std::to_string(static_cast<int16_t>(hiword(wp))));
        return 0;
    case WM_RBUTTONDOWN:
        heard.push_back("right down");
        return 0;
    case WM_MBUTTONDOWN:
        heard.push_back("middle down");
        return 0;
    case WM_XBUTTONDOWN:
        heard.push_back("x down " + std::to_string(hiword(wp)));
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

// Serves the window's messages until `done` holds (20 s guard against a hang).
template <class Done> bool pump_until(Done done) {
    // The queue is emptied before each look at `done`, on the thread that owns the popup; its
    // messages can be handled nowhere else.
    return ulmar::test::wait_until(
        [&] {
            Msg msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            return done();
        },
        std::chrono::seconds(20));
}

// Whether the X window shows the screen as composed now, pixel for pixel in 24 bits.
bool shows_screen(Display* display, ::Window window) {
    // Taken afresh on each call, so a retry by pump_until compares against the screen of that
    // moment while the presenter catches up.
    const test::Image screen = test::snapshot_screen();
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(screen.width),
                              static_cast<unsigned>(screen.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool same = true;
    for (int y = 0; same && y < screen.height; ++y)
        for (int x = 0; same && x < screen.width; ++x) {
            const uint8_t* p = &screen.rgba[(static_cast<size_t>(y) * screen.width + x) * 4];
            // The RGBA bytes FF 00 00 become 0xFF0000, the form XGetPixel gives for a 24-bit true
            // colour visual; alpha is left out.
            same = XGetPixel(image, x, y) == (unsigned long)(p[0] << 16 | p[1] << 8 | p[2]);
        }
    XDestroyImage(image);
    return same;
}

// Sends a made-up button or key event straight to the window, with no real device. `detail` is the
// button number or the keycode, and x,y serve as both window and root position.
void send_x(Display* display, ::Window window, int type, unsigned detail, int x, int y) {
    XEvent e{};
    // XSendEvent delivers to clients that selected this mask on the window, which the presenter
    // did for all four.
    const long mask = type == ButtonPress     ? ButtonPressMask
                      : type == ButtonRelease ? ButtonReleaseMask
                      : type == KeyPress      ? KeyPressMask
                                              : KeyReleaseMask;
    if (type == ButtonPress || type == ButtonRelease) {
        e.xbutton =
            XButtonEvent{type, 0, True, display, window, DefaultRootWindow(display), 0, CurrentTime, x, y,
                         x,    y, 0,    detail,  True};
    } else {
        e.xkey = XKeyEvent{type, 0, True, display, window, DefaultRootWindow(display), 0, CurrentTime, x, y,
                           x,    y, 0,    detail,  True};
    }
    XSendEvent(display, window, False, mask, &e);
    XFlush(display);
}

TEST(Presenter, DoesNothingUnasked) {
    unsetenv("ULMAR_WIN_PRESENT");
    EXPECT_FALSE(present::start_from_environment());
    EXPECT_FALSE(present::presenting());
}

TEST(Presenter, PresenterShowsScreenUnderXvfb) {
    const std::string program = find_xvfb();
    if (program.empty())
        GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
    Xvfb server(program);
    ASSERT_FALSE(server.display().empty()) << "Xvfb gave no display within 10 s";

    test::reset();
    heard.clear();
    WndClassExW wc;
    wc.lpfnWndProc = popup_proc;
    wc.lpszClassName = u"Presented";
    RegisterClassExW(&wc);
    const Hwnd popup = CreateWindowExW(0, u"Presented", u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    // Injected keys go to the focus window, so the popup needs the focus before the key checks.
    SetForegroundWindow(popup);
    SetFocus(popup);

    std::string why;
    ASSERT_TRUE(present::start(server.display(), &why)) << why;
    // A second connection, because the presenter's own belongs to its thread.
    Display* display = XOpenDisplay(server.display().c_str());
    ASSERT_NE(display, nullptr);
    const ::Window window = present::window_id();
    ASSERT_NE(window, 0u);

    EXPECT_TRUE(pump_until([&] { return shows_screen(display, window); })) << "the red popup with its text";

    send_x(display, window, ButtonPress, 1, 150, 130);
    send_x(display, window, ButtonRelease, 1, 150, 130);
    EXPECT_TRUE(pump_until([] { return heard.size() >= 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"down 50,30", "up 50,30"}));

    heard.clear();
    // The event carries a keycode, which depends on the server's keymap, so it is looked up from
    // the symbol; the presenter goes the way back to XK_a.
    const unsigned a = XKeysymToKeycode(display, XK_a);
    send_x(display, window, KeyPress, a, 150, 130);
    send_x(display, window, KeyRelease, a, 150, 130);
    EXPECT_TRUE(pump_until([] { return heard.size() >= 3; }));
    // 65 is the key 'A', 97 the character 'a' with Shift up. TranslateMessage puts the character
    // at the head of the posted messages, so it comes ahead of the key's release.
    EXPECT_EQ(heard, (std::vector<std::string>{"key 65", "char 97", "key up 65"}));

    struct Press {
        unsigned button;
        const char* heard;
    };
    // The releases leave no entry: popup_proc passes them to DefWindowProcW, and for the wheel the
    // presenter drops them.
    for (const Press& p :
         {Press{2, "middle down"}, Press{3, "right down"}, Press{4, "wheel 120"}, Press{5, "wheel -120"},
          Press{6, "hwheel -120"}, Press{7, "hwheel 120"}, Press{8, "x down 1"}, Press{9, "x down 2"}}) {
        heard.clear();
        send_x(display, window, ButtonPress, p.button, 150, 130);
        send_x(display, window, ButtonRelease, p.button, 150, 130);
        EXPECT_TRUE(pump_until([] { return !heard.empty(); })) << "button " << p.button;
        EXPECT_EQ(heard.empty() ? "" : heard.front(), p.heard) << "button " << p.button;
    }

    heard.clear();
    // No KeyRelease follows, so the up must come from the presenter letting go of held keys. The
    // left Shift it injects reaches the popup as the sideless VK_SHIFT, 16.
    send_x(display, window, KeyPress, XKeysymToKeycode(display, XK_Shift_L), 150, 130);
    XEvent focus_out{};
    focus_out.xfocus = XFocusChangeEvent{FocusOut, 0, True, display, window, NotifyNormal, NotifyNonlinear};
    XSendEvent(display, window, False, FocusChangeMask, &focus_out);
    XFlush(display);
    EXPECT_TRUE(pump_until([] { return heard.size() >= 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"key 16", "key up 16"}))
        << "losing the focus lets go of Shift";

    SetWindowPos(popup, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(pump_until([&] { return shows_screen(display, window); })) << "the popup at its new place";
    // One pixel inside the popup's new corner, clear of the centred text and outside its old
    // place, which ended at 299,199.
    XImage* moved = XGetImage(display, window, 301, 201, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(XGetPixel(moved, 0, 0), 0xFF0000ul);
    XDestroyImage(moved);

    // Closing the window, as a window manager asks it to, ends presenting and nothing else.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    // With an empty mask the event goes to the client that created the window, the presenter.
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
    // presenting turns false once the thread has closed its connection, so window_id must be 0 by
    // then.
    EXPECT_TRUE(pump_until([] { return !present::presenting(); }));
    EXPECT_EQ(present::window_id(), 0u);
    EXPECT_TRUE(IsWindow(popup));
    // The thread has ended by itself; stop still has to join it and close its pipe.
    present::stop();
    XCloseDisplay(display);
    DestroyWindow(popup);
    test::reset();
}

} // namespace
} // namespace plat::win
