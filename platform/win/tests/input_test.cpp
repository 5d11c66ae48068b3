// Injected input: activation by click, mouse tracking, double clicks, keys through the layouts and
// the queue's view of what arrived.
#include "platform/win/tests/win_fixture.h"

namespace plat::win::testing {
namespace {

using Input = WinTest;

// The style given replaces the default whole, so a caller that passes WS_POPUP alone gets a hidden
// window, and one that wants a frame must repeat WS_VISIBLE.
Hwnd popup_at(int x, int y, Dword style = WS_POPUP | WS_VISIBLE) {
    return CreateWindowExW(0, u"Probe", u"", style, x, y, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

// Retrieves and dispatches everything waiting, translating keys; gives the messages' numbers.
std::vector<Uint> pump() {
    // The result lists what was retrieved from the queue. Messages sent straight to a window
    // procedure, such as WM_MOUSEACTIVATE, do not show up in it.
    std::vector<Uint> got;
    Msg m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        got.push_back(m.message);
        // A translated key posts its character message, which this same loop then retrieves. The
        // character is therefore both listed and dispatched before pump returns.
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return got;
}

// The answer to WM_MOUSEACTIVATE settles two separate things: whether the clicked window becomes
// active, and whether it gets the press. The release reaches the window in all three cases.
TEST_F(Input, ClickOnInactiveEatsPressWhenAsked) {
    struct Case {
        Lresult answer;
        bool b_active;
        std::vector<Uint> b_gets;
    } cases[] = {
        {MA_ACTIVATEANDEAT, true, {WM_LBUTTONUP}},
        {MA_NOACTIVATEANDEAT, false, {WM_LBUTTONUP}},
        {MA_ACTIVATE, true, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
    };
    for (const Case& c : cases) {
        const Hwnd a = popup_at(0, 0);
        // b starts hidden and is then shown with SW_SHOWNA, which does not activate. Created
        // visible, it would take the activation from a and the click would no longer meet an
        // inactive window.
        const Hwnd b = popup_at(200, 0, WS_POPUP);
        ShowWindow(b, SW_SHOWNA);
        ASSERT_EQ(GetActiveWindow(), a);
        std::vector<Uint> b_gets;
        answers[WM_MOUSEACTIVATE] = [&](Hwnd, Wparam, Lparam) { return c.answer; };
        // Both handlers note messages for b alone, so a stray press on a does not count towards
        // what b gets.
        answers[WM_LBUTTONDOWN] = [&](Hwnd h, Wparam, Lparam) -> Lresult {
            if (h == b)
                b_gets.push_back(WM_LBUTTONDOWN);
            return 0;
        };
        answers[WM_LBUTTONUP] = [&](Hwnd h, Wparam, Lparam) -> Lresult {
            if (h == b)
                b_gets.push_back(WM_LBUTTONUP);
            return 0;
        };
        // b covers x from 200 to 300, so screen point 250, 50 is its centre and lies outside a,
        // which ends at x 100.
        test::mouse_press(test::MouseButton::left, 250, 50);
        test::mouse_release(test::MouseButton::left);
        pump();
        EXPECT_EQ(GetActiveWindow(), c.b_active ? b : a) << c.answer;
        EXPECT_EQ(b_gets, c.b_gets) << c.answer;
        // The handlers refer to this pass's c, b and b_gets, so they are dropped before those go
        // out of scope and before the windows are destroyed.
        answers.clear();
        DestroyWindow(a);
        DestroyWindow(b);
    }
}

// A leave is reported on request and each request is good for one leave. The three parts try no
// request, one request with several exits, and a request withdrawn before the exit.
TEST_F(Input, LeaveAfterTrackMouseEvent) {
    const Hwnd w = popup_at(0, 0);
    auto leaves = [] {
        int n = 0;
        // pump empties the queue, so each call counts the leaves since the last retrieval and not
        // a running total.
        for (Uint m : pump())
            n += m == WM_MOUSELEAVE;
        return n;
    };
    test::mouse_move(50, 50);
    pump();
    test::mouse_move(300, 300);
    EXPECT_EQ(leaves(), 0) << "no tracking, no leave";

    test::mouse_move(50, 50);
    pump();
    TrackMouseEventInfo track;
    // One call asks for both notices. HOVER_DEFAULT takes the system's hover time, which the
    // checks below pin to 400 ms: nothing at 399, the message one millisecond later.
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = w;
    track.dwHoverTime = HOVER_DEFAULT;
    ASSERT_TRUE(TrackMouseEvent(&track));
    Msg m;
    test::advance(399);
    // The filter names the hover message alone, so the peek leaves anything else in the queue for
    // leaves() to count.
    EXPECT_FALSE(PeekMessageW(&m, w, WM_MOUSEHOVER, WM_MOUSEHOVER, PM_REMOVE));
    test::advance(1);
    EXPECT_TRUE(PeekMessageW(&m, w, WM_MOUSEHOVER, WM_MOUSEHOVER, PM_REMOVE)) << "hover after 400 ms";
    // Out, in and out again crosses the edge outwards twice after a single request. The first exit
    // uses the request up, so the second adds nothing.
    test::mouse_move(300, 300);
    test::mouse_move(50, 50);
    test::mouse_move(300, 300);
    EXPECT_EQ(leaves(), 1) << "one leave per request";

    // The pointer was left at 300, 300 and has to be back inside the window before tracking is
    // asked for again.
    test::mouse_move(50, 50);
    pump();
    // The structure still holds the flags of the first request, so this asks for leave and hover
    // anew.
    TrackMouseEvent(&track);
    // TME_CANCEL withdraws the kinds of tracking named beside it, so TME_LEAVE has to be repeated
    // here.
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&track);
    test::mouse_move(300, 300);
    EXPECT_EQ(leaves(), 0) << "cancelled";
    DestroyWindow(w);
}

TEST_F(Input, DoubleClicksNeedTheStyleAndTheTime) {
    WndClassExW wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = u"Double";
    // This style is what lets a window get WM_LBUTTONDBLCLK. The class Probe in the second case
    // gets three plain presses from the same timing.
    wc.style = CS_DBLCLKS;
    RegisterClassExW(&wc);
    struct Case {
        const char16_t* cls;
        // Milliseconds to wait before each press. With 0, 300, 300 the second press completes a
        // double click and the third starts over as a plain press, though it too comes within 300
        // ms. A gap of 501 is too long to pair.
        std::vector<uint64_t> gaps;
        std::vector<Uint> expected;
    } cases[] = {
        {u"Double", {0, 300, 300}, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
        {u"Probe", {0, 300, 300}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
        {u"Double", {0, 501}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
    };
    for (const Case& c : cases) {
        const Hwnd w = CreateWindowExW(0, c.cls, u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                       nullptr, nullptr);
        // Messages from creating the window are taken out first, since the loop below keeps
        // everything but releases and moves.
        pump();
        std::vector<Uint> presses;
        for (uint64_t gap : c.gaps) {
            test::advance(gap);
            test::mouse_press(test::MouseButton::left, 10, 10);
            test::mouse_release(test::MouseButton::left);
            for (Uint m : pump())
                if (m != WM_LBUTTONUP && m != WM_MOUSEMOVE)
                    presses.push_back(m);
        }
        EXPECT_EQ(presses, c.expected);
        DestroyWindow(w);
        // The long wait keeps the last press of one case from pairing with the first press of the
        // next.
        test::advance(1000);
    }
}

TEST_F(Input, MouseCoordinatesAreSigned) {
    const Hwnd w = popup_at(0, 0);
    // With the capture the window hears of the pointer outside its own area, which is how negative
    // client coordinates come about.
    SetCapture(w);
    test::mouse_move(-5, -7);
    Msg m;
    ASSERT_TRUE(PeekMessageW(&m, w, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    // Each half of lParam is a signed 16-bit number. Here the low half is 0xFFFB, which would read
    // as 65531 instead of -5 if it were taken as unsigned.
    EXPECT_EQ(get_x_lparam(m.lParam), -5);
    EXPECT_EQ(get_y_lparam(m.lParam), -7);
    ReleaseCapture();
    DestroyWindow(w);
}

TEST_F(Input, AltF4ClosesViaSysCommand) {
    const Hwnd w = popup_at(0, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    pump();
    // Drops the trace of creation, so the lines examined below come from the key presses alone.
    test::trace_take();
    test::key(VK_MENU, test::KeyAction::down);
    test::key(VK_F4);
    test::key(VK_MENU, test::KeyAction::up);
    pump();
    EXPECT_FALSE(IsWindow(w));
    std::vector<std::string> seen;
    // The outer loop follows the trace, so seen keeps the order of arrival and a message traced
    // twice would appear twice. No name is part of another: WM_NCDESTROY does not contain
    // WM_DESTROY.
    for (const std::string& line : test::trace_take())
        for (const char* name : {"WM_SYSCOMMAND 61536", "WM_CLOSE", "WM_DESTROY", "WM_NCDESTROY"})
            if (line.find(name) != std::string::npos)
                seen.push_back(name);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"WM_SYSCOMMAND 61536", "WM_CLOSE", "WM_DESTROY", "WM_NCDESTROY"}));
}

// The characters and their message for a key pressed with modifiers held, on a layout.
std::vector<std::pair<Uint, Wparam>> typed(Hkl layout, std::vector<Uint> held, Uint vk) {
    // Makes the given layout the sole one, so the result does not depend on the layout of an
    // earlier case.
    test::set_keyboard_layouts({layout});
    std::vector<std::pair<Uint, Wparam>> chars;
    auto note = [&](Uint kind) {
        // The handler outlives the call to note, so it copies kind. It refers to chars, which
        // lives until typed returns.
        return [&chars, kind](Hwnd, Wparam wp, Lparam) -> Lresult {
            chars.emplace_back(kind, wp);
            return 0;
        };
    };
    WinTest::answers[WM_CHAR] = note(WM_CHAR);
    WinTest::answers[WM_SYSCHAR] = note(WM_SYSCHAR);
    for (Uint h : held)
        test::key(h, test::KeyAction::down);
    test::key(vk);
    // Modifiers go up in the reverse of the order they went down.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        test::key(*it, test::KeyAction::up);
    // The modifiers' releases are already injected when the first message is retrieved. The
    // characters come out right because translation goes by the key state as of the message
    // retrieved: with the state of this moment, Shift+2 would give a plain 2.
    pump();
    // The handlers are shared by the whole fixture and refer to the local chars, so they must be
    // gone before the return.
    WinTest::answers.clear();
    return chars;
}

TEST_F(Input, AltGrQGivesAt) {
    const Hkl us = reinterpret_cast<Hkl>(uintptr_t(0x04090409));
    const Hkl german = reinterpret_cast<Hkl>(uintptr_t(0x04070407));
    const Hwnd w = popup_at(0, 0);
    pump();
    // AltGr, given as the right Alt key, yields WM_CHAR, while plain Alt yields WM_SYSCHAR. Ctrl
    // with a letter gives a control character, 0x01 for A. The last case names a virtual key, not
    // a place on the keyboard, so Z stays z on the German layout.
    struct Case {
        const char* what;
        Hkl layout;
        std::vector<Uint> held;
        Uint vk;
        Uint kind;
        Wparam ch;
    } cases[] = {
        {"German AltGr+Q", german, {VK_RMENU}, 'Q', WM_CHAR, u'@'},
        {"US Shift+2", us, {VK_SHIFT}, '2', WM_CHAR, u'@'},
        {"German Shift+2", german, {VK_SHIFT}, '2', WM_CHAR, u'"'},
        {"German AltGr+E", german, {VK_RMENU}, 'E', WM_CHAR, u'\u20AC'},
        {"US Ctrl+A", us, {VK_CONTROL}, 'A', WM_CHAR, 0x01},
        {"US Alt+A", us, {VK_MENU}, 'A', WM_SYSCHAR, u'a'},
        {"German Z", german, {}, 'Z', WM_CHAR, u'z'},
    };
    // The whole list is compared with a single entry, so a second character or one of the other
    // kind fails the case too.
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.layout, c.held, c.vk), (std::vector<std::pair<Uint, Wparam>>{{c.kind, c.ch}}))
            << c.what;
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    test::key(VK_SHIFT, test::KeyAction::down);
    // The bit 0x8000 says the key is down.
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000) << "async state follows injection";
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "key state waits for retrieval";
    pump();
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    // Lets the key go and retrieves the release, so that Shift is not left held.
    test::key(VK_SHIFT, test::KeyAction::up);
    pump();
    DestroyWindow(w);
}

TEST_F(Input, TranslatedCharComesBeforeEarlierPost) {
    const Hwnd w = popup_at(0, 0);
    pump();
    test::key('A', test::KeyAction::down);
    PostMessageW(w, WM_USER, 0, 0);
    Msg m;
    // The filter takes the key press past anything else and leaves WM_USER waiting. The character
    // made from it next is thus posted after WM_USER and must still come out before it.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    TranslateMessage(&m);
    std::vector<Uint> order;
    // Nothing is translated or dispatched here, so the loop shows the bare order of the queue.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        order.push_back(m.message);
    EXPECT_EQ(order, (std::vector<Uint>{WM_CHAR, WM_USER}));
    test::type_text(u"x\u00E9");
    std::u16string text;
    answers[WM_CHAR] = [&](Hwnd, Wparam wp, Lparam) -> Lresult {
        text += static_cast<char16_t>(wp);
        return 0;
    };
    pump();
    EXPECT_EQ(text, u"x\u00E9") << "a character without a key comes as a packet";
    DestroyWindow(w);
}

TEST_F(Input, QueueStatusTellsWhatArrivedSinceTheLastLook) {
    make_window();
    // Asking clears the record of new arrivals, so whatever creating the window left behind does
    // not count below.
    GetQueueStatus(QS_ALLINPUT);
    PostMessageW(nullptr, WM_USER, 0, 0);
    // The high half tells which kinds are waiting, the low half which have arrived since the last
    // look. The first call shows the post in both, the second in the high half alone.
    EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE), 0x00080008u);
    EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE), 0x00080000u);
    PostMessageW(nullptr, WM_USER, 0, 0);
    Msg m;
    // PM_NOREMOVE leaves the message waiting, so its bit stays in the high half while the low half
    // is cleared.
    PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE), 0x00080000u) << "a peek looked already";
    PostMessageW(nullptr, WM_USER, 0, 0);
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u) << "retrieved, nothing is new";
}

TEST_F(Input, ActivationMovesFocusAndCaptureHearsOfLoss) {
    const Hwnd a = popup_at(0, 0);
    const Hwnd b = popup_at(200, 0);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(GetForegroundWindow(), b);
    SetActiveWindow(a);
    EXPECT_EQ(GetFocus(), a);
    SetCapture(a);
    // Starts the trace at the change of capture; the earlier activation would otherwise stand
    // before the expected lines.
    test::trace_take();
    SetCapture(b);
    // The default handling of WM_CANCELMODE gives up the capture, so b's WM_CAPTURECHANGED is sent
    // inside it and its trace line is indented. The lParam names the new owner: b when a loses the
    // capture, 0 when nobody takes it.
    SendMessageW(b, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(
        test::trace_take(),
        (std::vector<std::string>{"S #1 WM_CAPTURECHANGED 0 " + std::to_string(reinterpret_cast<Lparam>(b)),
                                  "S #2 WM_CANCELMODE 0 0", "  S #2 WM_CAPTURECHANGED 0 0"}));
    CreateCaret(a, nullptr, 2, 16);
    SetCaretPos(5, 6);
    ShowCaret(a);
    GuiThreadInfo info;
    ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
    EXPECT_EQ(info.hwndActive, a);
    EXPECT_EQ(info.hwndCaret, a);
    EXPECT_EQ(info.rcCaret.left, 5);
    DestroyCaret();
    EXPECT_EQ(test::log_take(), (std::vector<std::string>{"caret create #1 2x16", "caret at #1 5,6",
                                                          "caret show #1", "caret destroy #1"}));
    // a is the active window here, so destroying it hands the activation to b. Hiding b then
    // leaves no window to take over, and active, focus and foreground all become null.
    DestroyWindow(a);
    EXPECT_EQ(GetActiveWindow(), b) << "activation moves on";
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    DestroyWindow(b);
}

TEST_F(Input, ForeignWindowsGetNoInjectedInput) {
    // Another instance handle makes the window another module's.
    const Hinstance other = reinterpret_cast<Hinstance>(uintptr_t(0x7000));
    const Hwnd w = CreateWindowExW(0, u"Probe", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                   other, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_HINSTANCE), reinterpret_cast<intptr_t>(other));
    // Empties the queue before the window turns foreign, so that the empty result below speaks for
    // the injected input alone.
    pump();
    test::set_foreign_process(w, 4242);
    Dword process = 0;
    GetWindowThreadProcessId(w, &process);
    EXPECT_EQ(process, 4242u);
    // The point lies inside the window, so the move is withheld because of the window's process
    // and not for want of a target.
    test::mouse_move(10, 10);
    test::key('A');
    EXPECT_TRUE(pump().empty());
    DestroyWindow(w);
}

TEST_F(Input, ButtonsAndWheelsReachTheirWindows) {
    // The caption gives the window a strip outside its client area. A press at y 10 falls on that
    // strip, and one at y 40 falls on the child below it.
    const Hwnd top = popup_at(0, 0, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
    const Hwnd child = CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr,
                                       nullptr, nullptr);
    pump();
    std::vector<std::pair<Uint, Wparam>> seen;
    for (Uint msg :
         {WM_XBUTTONDOWN, WM_MBUTTONUP, WM_RBUTTONDOWN, WM_NCLBUTTONDOWN, WM_MOUSEHWHEEL, WM_MOUSEWHEEL})
        answers[msg] = [&seen, msg](Hwnd hwnd, Wparam wp, Lparam lp) -> Lresult {
            seen.emplace_back(msg, wp);
            DefWindowProcW(hwnd, msg, wp, lp); // wheels bubble up, a caption press starts a move
            return 0;
        };
    test::mouse_press(test::MouseButton::x2, 20, 40);
    // No press of the middle button came before, and the release is delivered all the same. Its
    // wParam shows the X2 button, which is still held.
    test::mouse_release(test::MouseButton::middle);
    test::mouse_press(test::MouseButton::right);
    pump();
    // Both buttons go up before the caption press. These releases have no handler here and are not
    // recorded.
    test::mouse_release(test::MouseButton::x2);
    test::mouse_release(test::MouseButton::right);
    test::mouse_press(test::MouseButton::left, 20, 10); // on the caption, above the child
    // The release is in the queue before pump runs, so the move begun by the caption press finds
    // it and can end.
    test::mouse_release(test::MouseButton::left);
    // Wheel messages go to the window with the focus. From the child the default handling passes
    // them to the parent, so two turns give four records.
    SetFocus(child);
    test::mouse_wheel(-WHEEL_DELTA, true);
    test::mouse_wheel(WHEEL_DELTA);
    pump();
    const Wparam right_down = MK_RBUTTON | MK_XBUTTON2;
    // The low half of an X button's wParam holds the buttons that are down, the high half which
    // button it was. A wheel's high half is the signed turn: -120 becomes 0xFF88 there.
    EXPECT_EQ(seen, (std::vector<std::pair<Uint, Wparam>>{
                        {WM_XBUTTONDOWN, MK_XBUTTON2 | XBUTTON2 << 16},
                        {WM_MBUTTONUP, MK_XBUTTON2},
                        {WM_RBUTTONDOWN, right_down},
                        {WM_NCLBUTTONDOWN, HTCAPTION},
                        {WM_MOUSEHWHEEL, Wparam(uint16_t(-WHEEL_DELTA)) << 16},
                        {WM_MOUSEHWHEEL, Wparam(uint16_t(-WHEEL_DELTA)) << 16}, // bubbled to the parent
                        {WM_MOUSEWHEEL, Wparam(WHEEL_DELTA) << 16},
                        {WM_MOUSEWHEEL, Wparam(WHEEL_DELTA) << 16},
                    }));
    DestroyWindow(top);
}

TEST_F(Input, CaptionButtonsAndFrameCursors) {
    const Hwnd w = popup_at(0, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    pump();
    // x 1 is within the frame at the window's left side, and y 50 is well away from the corners,
    // which have other cursors.
    test::mouse_move(1, 50); // the left sizing edge
    pump();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, make_int_resource(IDC_SIZEWE)));
    Rect r;
    GetWindowRect(w, &r);
    // The window is at the origin and 100 wide, so this is screen point 90, 10. Press and release
    // are both queued before pump, since the button acts once it is let go.
    test::mouse_press(test::MouseButton::left, r.right - 10, 10); // the close button
    test::mouse_release(test::MouseButton::left);
    pump();
    EXPECT_FALSE(IsWindow(w)) << "a press and release on close closes";
}

TEST_F(Input, DisablingCancelsTheCapture) {
    const Hwnd w = popup_at(0, 0);
    SetCapture(w);
    test::trace_take();
    // The capture is given up first, then the focus, and WM_ENABLE comes last. The indented line
    // shows that the loss of capture happens within the handling of WM_CANCELMODE.
    EnableWindow(w, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(test::trace_take(),
              (std::vector<std::string>{"S #1 WM_CANCELMODE 0 0", "  S #1 WM_CAPTURECHANGED 0 0",
                                        "S #1 WM_KILLFOCUS 0 0", "S #1 WM_ENABLE 0 0"}));
    // Class names are compared without regard to case, and a null title matches any window.
    EXPECT_EQ(FindWindowW(u"probe", nullptr), w);
    EXPECT_EQ(FindWindowW(u"Probe", u"other"), nullptr);
    DestroyWindow(w);
}

} // namespace
} // namespace plat::win::testing
