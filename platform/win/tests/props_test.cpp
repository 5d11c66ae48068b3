// Properties, resource counts, dialogs without items, the title bar, display devices, logged
// sounds and events, attached thread input and drawing icons.
#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "platform/win/tests/win_fixture.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace plat::win {
namespace {

using testing::WinTest;

using Props = WinTest;

Handle data(intptr_t v) {
    return reinterpret_cast<Handle>(v);
}

TEST_F(Props, NamesMatchAsAtomsDo) {
    const Atom foo = GlobalAddAtomW(u"Foo");
    struct Case {
        const char* what;
        const char16_t* set;
        const char16_t* get;
        bool found;
    };
    const Case cases[] = {
        {"same name", u"Foo", u"Foo", true},
        {"case ignored", u"Foo", u"fOO", true},
        {"other name", u"Foo", u"Food", false},
        {"string, then its global atom", u"Foo", make_int_atom(foo), true},
        {"global atom, then its string", make_int_atom(foo), u"FOO", true},
        {"integer atom", make_int_atom(7), make_int_atom(7), true},
        {"integer atoms apart", make_int_atom(7), make_int_atom(8), false},
    };
    for (const Case& c : cases) {
        const Hwnd hwnd = make_window();
        ASSERT_TRUE(SetPropW(hwnd, c.set, data(42))) << c.what;
        EXPECT_EQ(GetPropW(hwnd, c.get), c.found ? data(42) : nullptr) << c.what;
        EXPECT_EQ(RemovePropW(hwnd, c.get), c.found ? data(42) : nullptr) << c.what;
        EXPECT_EQ(GetPropW(hwnd, c.set), c.found ? nullptr : data(42)) << c.what;
        DestroyWindow(hwnd);
    }
    GlobalDeleteAtom(foo);
}

TEST_F(Props, SetReplacesAndEnumerationGivesNewestFirst) {
    const Hwnd hwnd = make_window();
    EXPECT_EQ(EnumPropsExW(
                  hwnd, [](Hwnd, char16_t*, Handle, uintptr_t) { return Bool{1}; }, 0),
              -1);
    SetPropW(hwnd, u"First", data(1));
    SetPropW(hwnd, make_int_atom(9), data(2));
    SetPropW(hwnd, u"UINT Windows Hook Data", data(3));
    SetPropW(hwnd, u"first", data(4)); // replaces, keeping its place and its name

    struct Seen {
        std::vector<std::u16string> names;
        std::vector<intptr_t> values;
        size_t stop_after = 99;
    } seen;
    auto record = [](Hwnd, char16_t* name, Handle value, uintptr_t param) -> Bool {
        auto* s = reinterpret_cast<Seen*>(param);
        s->names.push_back(is_int_atom(name) ? u"#" + std::u16string(1, char16_t(u'0' + uintptr_t(name)))
                                             : std::u16string(name));
        s->values.push_back(reinterpret_cast<intptr_t>(value));
        return s->names.size() < s->stop_after;
    };
    EXPECT_EQ(EnumPropsExW(hwnd, record, reinterpret_cast<Lparam>(&seen)), 1);
    EXPECT_EQ(seen.names, (std::vector<std::u16string>{u"UINT Windows Hook Data", u"#9", u"First"}));
    EXPECT_EQ(seen.values, (std::vector<intptr_t>{3, 2, 4}));

    Seen stopped;
    stopped.stop_after = 2;
    EXPECT_EQ(EnumPropsExW(hwnd, record, reinterpret_cast<Lparam>(&stopped)), 0);
    EXPECT_EQ(stopped.names.size(), 2u);
}

TEST_F(Props, PropertiesGoWithTheirWindow) {
    const Hwnd hwnd = make_window();
    SetPropW(hwnd, u"UINT Windows Hook Data", data(reinterpret_cast<intptr_t>(&WinTest::proc)));
    DestroyWindow(hwnd);
    SetLastError(0);
    EXPECT_EQ(GetPropW(hwnd, u"UINT Windows Hook Data"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(SetPropW(hwnd, u"x", data(1)));
    make_window();
    SetPropW(make_window(), u"Left", data(1));
    EXPECT_EQ(test::reset(), (std::vector<std::string>{"window #2", "window #3"})); // no property leaks
}

TEST_F(Props, GuiResourcesCountTheHandleTables) {
    const Dword user0 = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const Dword gdi0 = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const Hwnd hwnd = make_window();
    const Hicon icon = CopyIcon(LoadIconW(nullptr, make_int_resource(IDI_APPLICATION)));
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user0 + 2);
    const Hbrush brush = CreateSolidBrush(0x0000FF);
    const Hdc dc = CreateCompatibleDC(nullptr);
    GetStockObject(WHITE_BRUSH);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi0 + 2);
    DeleteDC(dc);
    DeleteObject(brush);
    DestroyIcon(icon);
    DestroyWindow(hwnd);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user0);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi0);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), 2), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetGuiResources(nullptr, GR_USEROBJECTS), 0u);
}

// A template in memory: the header, then no menu, the dialog class and the title.
std::vector<uint16_t> dialog_template(Dword style, int16_t x, int16_t y, int16_t cx, int16_t cy,
                                      uint16_t items = 0) {
    DlgTemplate t;
    t.style = style;
    t.cdit = items;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    std::vector<uint16_t> words(sizeof t / 2);
    std::memcpy(words.data(), &t, sizeof t);
    for (uint16_t w : {0, 0, int('D'), int('l'), int('g'), 0})
        words.push_back(w);
    return words;
}

struct DialogSeen {
    static inline std::vector<std::string> log;
    static inline Lparam init = 0;
    static intptr_t proc(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
        if (msg == WM_INITDIALOG) {
            init = lp;
            log.push_back(IsWindowVisible(hwnd) ? "init visible" : "init hidden");
            return 1;
        }
        if (msg == WM_COMMAND) {
            log.push_back("command " + std::to_string(wp));
            DestroyWindow(hwnd);
            return 1;
        }
        return 0;
    }
};

TEST_F(Props, DialogFromATemplateWithoutItems) {
    EXPECT_EQ(GetDialogBaseUnits(), 0x00080004);
    const Hwnd owner = CreateWindowExW(0, u"Probe", u"", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr,
                                       nullptr, nullptr, nullptr);
    DialogSeen::log.clear();
    const auto words = dialog_template(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 20, 200, 100);
    const Hwnd dialog = CreateDialogIndirectParamW(
        nullptr, reinterpret_cast<const DlgTemplate*>(words.data()), owner, DialogSeen::proc, 77);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogSeen::log, std::vector<std::string>{"init hidden"});
    EXPECT_EQ(DialogSeen::init, 77);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
    char16_t title[8] = {};
    GetWindowTextW(dialog, title, 8);
    EXPECT_EQ(std::u16string(title), u"Dlg");
    // Dialog units are pixels: a 200 x 100 client at (10, 20) of the owner's client area.
    Rect client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    Point at, owner_at;
    ClientToScreen(dialog, &at);
    ClientToScreen(owner, &owner_at);
    EXPECT_EQ(at.x - owner_at.x, 10);
    EXPECT_EQ(at.y - owner_at.y, 20);

    // Closing asks the dialog procedure as the cancel button would.
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(dialog));
    Msg msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(DialogSeen::log.back(), "command 2");
    EXPECT_FALSE(IsWindow(dialog));

    const auto with_items = dialog_template(WS_POPUP, 0, 0, 10, 10, 1);
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, reinterpret_cast<const DlgTemplate*>(with_items.data()),
                                         nullptr, DialogSeen::proc, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(Props, TitleBarFollowsTheFrame) {
    constexpr Dword kHidden = STATE_SYSTEM_INVISIBLE, kOff = STATE_SYSTEM_UNAVAILABLE;
    struct Case {
        const char* what;
        Dword style;
        Dword ex_style;
        Rect bar; // in screen coordinates; the window lies at (100, 100), 300 x 200
        Dword minimize, maximize, close;
    };
    const Case cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, 0, {104, 104, 396, 127}, 0, 0, 0},
        {"caption and close", WS_CAPTION | WS_SYSMENU, 0, {103, 103, 397, 126}, kHidden, kHidden, 0},
        {"minimize box only", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, {103, 103, 397, 126}, 0, kOff, 0},
        {"tool window", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, {104, 104, 396, 122}, kHidden, kHidden, 0},
        {"caption alone", WS_CAPTION, 0, {103, 103, 397, 126}, kHidden, kHidden, kHidden},
    };
    for (const Case& c : cases) {
        const Hwnd hwnd = CreateWindowExW(c.ex_style, u"Probe", u"", c.style, 100, 100, 300, 200, nullptr,
                                          nullptr, nullptr, nullptr);
        TitleBarInfo info;
        ASSERT_TRUE(GetTitleBarInfo(hwnd, &info)) << c.what;
        EXPECT_EQ(info.rcTitleBar.left, c.bar.left) << c.what;
        EXPECT_EQ(info.rcTitleBar.top, c.bar.top) << c.what;
        EXPECT_EQ(info.rcTitleBar.right, c.bar.right) << c.what;
        EXPECT_EQ(info.rcTitleBar.bottom, c.bar.bottom) << c.what;
        EXPECT_EQ(info.rgstate[0], STATE_SYSTEM_FOCUSABLE) << c.what;
        EXPECT_EQ(info.rgstate[2], c.minimize) << c.what;
        EXPECT_EQ(info.rgstate[3], c.maximize) << c.what;
        EXPECT_EQ(info.rgstate[4], kHidden) << c.what;
        EXPECT_EQ(info.rgstate[5], c.close) << c.what;
        DestroyWindow(hwnd);
    }
    const Hwnd popup = make_window(WS_POPUP | WS_VISIBLE);
    TitleBarInfo info;
    ASSERT_TRUE(GetTitleBarInfo(popup, &info));
    EXPECT_EQ(info.rgstate[0], kHidden);
    const Hwnd active = CreateWindowExW(0, u"Probe", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(GetTitleBarInfo(active, &info));
    EXPECT_EQ(info.rgstate[0], STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    info.cbSize = 40;
    EXPECT_FALSE(GetTitleBarInfo(active, &info));
}

TEST_F(Props, TheExtendedTitleBarInformationGivesTheButtonsRectangles) {
    struct Case {
        const char* what;
        Dword style;
        Dword ex_style;
        Rect minimize, maximize, close; // the window lies at (100, 100), 300 x 200; empty when absent
    };
    const Case cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, 0, {327, 104, 350, 127}, {350, 104, 373, 127}, {373, 104, 396, 127}},
        {"caption and close", WS_CAPTION | WS_SYSMENU, 0, {}, {}, {374, 103, 397, 126}},
        {"tool window", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, {}, {}, {378, 104, 396, 122}},
        {"caption alone", WS_CAPTION, 0, {}, {}, {}},
    };
    const auto same = [](const Rect& a, const Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    for (const Case& c : cases) {
        const Hwnd hwnd = CreateWindowExW(c.ex_style, u"Probe", u"", c.style, 100, 100, 300, 200, nullptr,
                                          nullptr, nullptr, nullptr);
        TitleBarInfoEx info;
        info.rgrect[1] = {1, 1, 2, 2};
        ASSERT_EQ(SendMessageW(hwnd, WM_GETTITLEBARINFOEX, 0, reinterpret_cast<Lparam>(&info)), 1) << c.what;
        EXPECT_TRUE(same(info.rgrect[0], info.rcTitleBar)) << c.what;
        EXPECT_TRUE(same(info.rgrect[1], Rect{})) << c.what;
        EXPECT_TRUE(same(info.rgrect[2], c.minimize)) << c.what;
        EXPECT_TRUE(same(info.rgrect[3], c.maximize)) << c.what;
        EXPECT_TRUE(same(info.rgrect[4], Rect{})) << c.what; // no help button is drawn
        EXPECT_TRUE(same(info.rgrect[5], c.close)) << c.what;
        info.cbSize = sizeof(TitleBarInfo);
        EXPECT_EQ(SendMessageW(hwnd, WM_GETTITLEBARINFOEX, 0, reinterpret_cast<Lparam>(&info)), 0) << c.what;
        DestroyWindow(hwnd);
    }
}

TEST_F(Props, OneDisplayDevicePerMonitor) {
    EXPECT_TRUE(SetProcessDPIAware());
    ASSERT_TRUE(test::set_screen("1280x1024@96;1280,0,1024x768"));
    DisplayDeviceW device;
    std::vector<std::u16string> adapters;
    for (Dword i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
        adapters.push_back(device.DeviceName);
        EXPECT_EQ(device.StateFlags,
                  DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (i == 0 ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0));
    }
    EXPECT_EQ(adapters, (std::vector<std::u16string>{u"\\\\.\\DISPLAY1", u"\\\\.\\DISPLAY2"}));
    // The names are those GetMonitorInfoW gives.
    MonitorInfoExW info;
    GetMonitorInfoW(MonitorFromPoint({1300, 10}, MONITOR_DEFAULTTONULL), &info);
    EXPECT_EQ(std::u16string(info.szDevice), adapters[1]);

    ASSERT_TRUE(EnumDisplayDevicesW(u"\\\\.\\DISPLAY2", 0, &device, 0));
    EXPECT_EQ(std::u16string(device.DeviceName), u"\\\\.\\DISPLAY2\\Monitor0");
    EXPECT_EQ(device.StateFlags, DISPLAY_DEVICE_ACTIVE | DISPLAY_DEVICE_ATTACHED);
    EXPECT_FALSE(EnumDisplayDevicesW(u"\\\\.\\DISPLAY2", 1, &device, 0));
    EXPECT_FALSE(EnumDisplayDevicesW(u"\\\\.\\DISPLAY3", 0, &device, 0));
    device.cb = 100;
    EXPECT_FALSE(EnumDisplayDevicesW(nullptr, 0, &device, 0));
}

TEST_F(Props, SoundsAndEventsAreLoggedNotPlayed) {
    const Hwnd hwnd = make_window();
    test::log_take();
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {[] { EXPECT_TRUE(MessageBeep(0x30)); }, "message beep 0x30"},
        {[] { EXPECT_TRUE(Beep(750, 300)); }, "beep 750 Hz 300 ms"},
        {[] { EXPECT_TRUE(PlaySoundW(u"SystemAsterisk", nullptr, SND_ALIAS | SND_ASYNC)); },
         "play sound \"SystemAsterisk\" 0x10001"},
        {[] { PlaySoundW(make_int_resource(5), nullptr, SND_ALIAS_ID); }, "play sound alias 5 0x110000"},
        {[] { PlaySoundW(nullptr, nullptr, 0); }, "play sound stop 0x0"},
        {[hwnd] { NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CARET, CHILDID_SELF); },
         "win event 0x8005 #1 -8 0"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(test::log_take(), std::vector<std::string>{c.line});
    }
}

// A second thread with one window, serving its queue until told to quit.
class OtherThread {
public:
    OtherThread() {
        thread_ = std::thread([this] {
            window_ =
                CreateWindowExW(0, u"Probe", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            SetFocus(window_);
            id_ = GetCurrentThreadId();
            Msg msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0)
                DispatchMessageW(&msg);
            DestroyWindow(window_);
        });
        while (!id_)
            std::this_thread::yield();
    }
    ~OtherThread() {
        PostThreadMessageW(id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    Dword id() const { return id_; }
    Hwnd window() const { return window_; }

    GuiThreadInfo info() const {
        GuiThreadInfo info;
        GetGUIThreadInfo(id_, &info);
        return info;
    }

private:
    std::thread thread_;
    std::atomic<Dword> id_{0};
    Hwnd window_ = nullptr;
};

TEST_F(Props, AttachedThreadsShareFocusAndActivation) {
    const Hwnd mine = make_window(WS_POPUP | WS_VISIBLE);
    OtherThread other;
    ASSERT_EQ(GetFocus(), mine);
    ASSERT_EQ(other.info().hwndFocus, other.window());

    // Apart, neither may focus the other's windows.
    EXPECT_EQ(SetFocus(other.window()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    ASSERT_TRUE(AttachThreadInput(other.id(), GetCurrentThreadId(), 1));
    EXPECT_EQ(other.info().hwndFocus, mine); // the thread attached to keeps its state
    EXPECT_EQ(other.info().hwndActive, mine);
    EXPECT_EQ(SetFocus(other.window()), mine);
    EXPECT_EQ(GetFocus(), other.window());
    EXPECT_EQ(other.info().hwndFocus, other.window());
    SetCapture(mine);
    EXPECT_EQ(other.info().hwndCapture, mine);
    ReleaseCapture();

    // Detached, each keeps what is its own.
    ASSERT_TRUE(AttachThreadInput(other.id(), GetCurrentThreadId(), 0));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), mine);
    EXPECT_EQ(other.info().hwndFocus, other.window());
    EXPECT_EQ(other.info().hwndActive, nullptr);

    EXPECT_FALSE(AttachThreadInput(other.id(), GetCurrentThreadId(), 0));
    EXPECT_FALSE(AttachThreadInput(other.id(), 12345678, 1));
    EXPECT_FALSE(AttachThreadInput(other.id(), other.id(), 1));
}

TEST_F(Props, DrawIconExDrawsTheMasks) {
    const Hicon arrow = LoadCursorW(nullptr, make_int_resource(IDC_ARROW));
    IconInfo info;
    ASSERT_TRUE(GetIconInfo(arrow, &info));
    const Hdc masks = CreateCompatibleDC(nullptr);
    const Hgdiobj old_mask = SelectObject(masks, info.hbmMask);
    const Hdc screen = GetDC(nullptr);
    const Hdc dc = CreateCompatibleDC(screen);
    const Hgdiobj old = SelectObject(dc, CreateCompatibleBitmap(screen, 64, 64));
    ReleaseDC(nullptr, screen);
    const Hbrush red = CreateSolidBrush(0x0000FF);
    constexpr Colorref kWhite = 0xFFFFFF, kBlack = 0;

    struct Case {
        const char* what;
        Uint flags;
        int size; // 0: the cursor's own
        Colorref (*expect)(bool and_bit, bool xor_bit);
    };
    const Case cases[] = {
        {"normal", DI_NORMAL, 0,
         [](bool a, bool x) { return (a ? 0x0000FFu : kBlack) ^ (x ? kWhite : kBlack); }},
        {"mask alone", DI_MASK, 0, [](bool a, bool) { return a ? kWhite : kBlack; }},
        {"image alone", DI_IMAGE, 0, [](bool, bool x) { return x ? kWhite : kBlack; }},
        {"stretched twice", DI_NORMAL, 64,
         [](bool a, bool x) { return (a ? 0x0000FFu : kBlack) ^ (x ? kWhite : kBlack); }},
    };
    for (const Case& c : cases) {
        const Rect all{0, 0, 64, 64};
        FillRect(dc, &all, red);
        ASSERT_TRUE(DrawIconEx(dc, 0, 0, arrow, c.size, c.size, 0, nullptr, c.flags)) << c.what;
        const int scale = c.size ? c.size / 32 : 1;
        int wrong = 0, outline = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool a = GetPixel(masks, x, y) != kBlack, xo = GetPixel(masks, x, y + 32) != kBlack;
                outline += !a && !xo;
                wrong += GetPixel(dc, x * scale, y * scale) != c.expect(a, xo);
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_GT(outline, 10) << c.what;
        if (!c.size) { // nothing beyond the cursor's 32 x 32
            EXPECT_EQ(GetPixel(dc, 40, 40), 0x0000FFu) << c.what;
        }
    }
    EXPECT_FALSE(DrawIconEx(dc, 0, 0, arrow, 0, 0, 0, nullptr, 0));
    EXPECT_FALSE(DrawIconEx(dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));

    DeleteObject(SelectObject(dc, old));
    DeleteDC(dc);
    SelectObject(masks, old_mask);
    DeleteDC(masks);
    DeleteObject(info.hbmMask);
    DeleteObject(red);
}

TEST_F(Props, DefaultProcessingKeepsABigAndASmallIcon) {
    const Hwnd w = make_window(WS_POPUP);
    const Hicon first = CopyIcon(LoadIconW(nullptr, make_int_resource(IDI_APPLICATION)));
    const Hicon second = CopyIcon(first);
    auto set = [w](Wparam kind, Hicon icon) {
        return reinterpret_cast<Hicon>(SendMessageW(w, WM_SETICON, kind, reinterpret_cast<Lparam>(icon)));
    };
    auto get = [w](Wparam kind) { return reinterpret_cast<Hicon>(SendMessageW(w, WM_GETICON, kind, 0)); };
    EXPECT_EQ(get(ICON_SMALL2), nullptr);
    EXPECT_EQ(set(ICON_BIG, first), nullptr);
    EXPECT_EQ(get(ICON_SMALL), nullptr);
    EXPECT_EQ(get(ICON_SMALL2), first) << "the big one stands in";
    EXPECT_EQ(set(ICON_BIG, second), first) << "the one it replaces";
    EXPECT_EQ(set(ICON_SMALL, first), nullptr);
    EXPECT_EQ(get(ICON_BIG), second);
    EXPECT_EQ(get(ICON_SMALL2), first);
    DestroyWindow(w);
    DestroyIcon(first);
    DestroyIcon(second);
}

TEST_F(Props, AnIconKeepsItsColoursWhenTheCallersBitmapsGo) {
    const Hdc dc = CreateCompatibleDC(nullptr);
    const Hbitmap colour = CreateBitmap(16, 16, 1, 32, nullptr);
    const Hgdiobj old = SelectObject(dc, colour);
    const Rect all{0, 0, 16, 16};
    const Hbrush red = CreateSolidBrush(0x0000FF);
    FillRect(dc, &all, red);
    SelectObject(dc, old);
    IconInfo info;
    info.fIcon = 1;
    info.hbmColor = colour;
    info.hbmMask = CreateBitmap(16, 16, 1, 1, nullptr);
    const Hicon icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    DeleteObject(colour);
    DeleteObject(info.hbmMask);
    const Hicon copy = CopyIcon(icon);
    ASSERT_TRUE(DestroyIcon(icon));
    // The copy outlives the original; each holds colours of its own.
    IconInfo back;
    ASSERT_TRUE(GetIconInfo(copy, &back));
    ASSERT_NE(back.hbmColor, nullptr);
    BitmapDesc size;
    ASSERT_TRUE(GetObjectW(back.hbmColor, sizeof size, &size));
    EXPECT_EQ(size.bmWidth, 16);
    SelectObject(dc, back.hbmColor);
    EXPECT_EQ(GetPixel(dc, 8, 8), 0x0000FFu);
    SelectObject(dc, old);
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    EXPECT_TRUE(DestroyIcon(copy));
    DeleteObject(red);
    DeleteDC(dc);
}

} // namespace
} // namespace plat::win
