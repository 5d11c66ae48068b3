// Classes, windows and their procedures, atoms, handle values and device contexts.
#include "platform/win/gdi.h"
#include "platform/win/tests/win_fixture.h"

namespace plat::win::testing {
namespace {

using Windows = WinTest;

// The window is the first one made after the fixture's reset, so the trace calls it #1. The trace
// is taken after the destroy and so covers the whole life of the window, with WM_NCDESTROY as its
// last message.
TEST_F(Windows, CreateAndDestroySendLifeCycleMessages) {
    const Hwnd w = make_window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    // The WM_SIZE value packs height over width: 10 * 65536 + 10 = 655370. A plain popup has no
    // frame, so the client area is the full 10 by 10.
    EXPECT_EQ(test::trace_take(),
              (std::vector<std::string>{"S #1 WM_NCCREATE 0 {CREATESTRUCT}",
                                        "S #1 WM_NCCALCSIZE 1 {NCCALCSIZE_PARAMS 0,0,10,10}",
                                        "S #1 WM_CREATE 0 {CREATESTRUCT}", "S #1 WM_SIZE 0 655370",
                                        "S #1 WM_MOVE 0 0", "S #1 WM_DESTROY 0 0", "S #1 WM_NCDESTROY 0 0"}));
}

// A child's position is given relative to its parent's client area, while GetWindowRect answers in
// screen coordinates. The test moves first the parent and then the child to show that both offsets
// are added.
TEST_F(Windows, MovedWindowsKeepTheirRectangleInScreenCoordinates) {
    const Hwnd top = make_window();
    const Hwnd child =
        CreateWindowExW(0, u"Probe", u"", WS_CHILD, 2, 3, 4, 5, top, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    Rect rect;
    ASSERT_TRUE(GetWindowRect(child, &rect));
    EXPECT_EQ(std::vector<int>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<int>({2, 3, 6, 8}));
    Msg msg;
    EXPECT_TRUE(MoveWindow(top, 100, 50, 30, 20, 0));
    // PM_NOREMOVE looks without taking the message. The last argument of MoveWindow decides
    // whether a paint becomes due: 0 here for the parent, 1 below for the child.
    EXPECT_FALSE(PeekMessageW(&msg, top, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "moved without repainting";
    EXPECT_TRUE(MoveWindow(child, 10, 20, 7, 8, 1));
    EXPECT_TRUE(PeekMessageW(&msg, child, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "a repaint invalidates";
    ASSERT_TRUE(GetWindowRect(child, &rect));
    // The parent's origin (100, 50) plus the child's (10, 20) gives (110, 70), and the size 7 by 8
    // puts the far corner at (117, 78).
    EXPECT_EQ(std::vector<int>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<int>({110, 70, 117, 78}));
    DestroyWindow(top);
    // The child was destroyed along with its parent, so its handle no longer names a window.
    EXPECT_FALSE(MoveWindow(child, 0, 0, 1, 1, 1));
    EXPECT_FALSE(GetWindowRect(child, &rect));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Windows, CreationFailsAsTheProcedureOrClassSays) {
    // A row whose refusing message is 0 installs no answer, so the class lookup alone has to fail.
    // The last row spells the class in lower case and so also shows that class names match without
    // case.
    struct Case {
        const char* what;
        const char16_t* class_name;
        Uint refusing; // message whose answer refuses the window
        Lresult answer;
        Dword error;
    } cases[] = {
        {"unknown class", u"Nope", 0, 0, ERROR_CANNOT_FIND_WND_CLASS},
        {"WM_NCCREATE answers 0", u"Probe", WM_NCCREATE, 0, 0},
        {"WM_CREATE answers -1", u"probe", WM_CREATE, -1, 0},
    };
    for (const Case& c : cases) {
        // Without this, the answer of the row before would still refuse windows in the next one.
        answers.clear();
        if (c.refusing)
            answers[c.refusing] = [&c](Hwnd, Wparam, Lparam) { return c.answer; };
        // Clears any older error. The two rows refused by the procedure expect 0, which shows that
        // such a refusal sets no error of its own.
        SetLastError(0);
        EXPECT_EQ(
            CreateWindowExW(0, c.class_name, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
            nullptr)
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    EXPECT_TRUE(test::reset().empty()) << "a refused window leaves nothing behind";
}

// Follows one class from registering to unregistering. The atom from RegisterClassExW serves in
// place of the name both for the lookup and for creating a window.
TEST_F(Windows, ClassesRegisterOnceUnderAnAtom) {
    WndClassExW wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Application";
    wc.style = CS_PARENTDC;
    const Atom atom = RegisterClassExW(&wc);
    EXPECT_GE(atom, 0xC000);
    SetLastError(0);
    wc.lpszClassName = u"APPLICATION";
    EXPECT_EQ(RegisterClassExW(&wc), 0) << "names compare without case";
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WndClassExW info;
    EXPECT_EQ(GetClassInfoExW(nullptr, make_int_atom(atom), &info), atom);
    // The style set before registering comes back, so the lookup filled in info from the stored
    // class.
    EXPECT_EQ(info.style, CS_PARENTDC);
    const Hwnd app = CreateWindowExW(0, make_int_atom(atom), nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                     nullptr, nullptr);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(UnregisterClassW(u"Application", nullptr), 0) << "a class with windows stays";
    DestroyWindow(app);
    // The same call that failed above works now that the class's one window is gone.
    EXPECT_EQ(UnregisterClassW(u"Application", nullptr), 1);
}

// Stands in for a window's own procedure and doubles that procedure's answer to WM_USER. It reads
// the old procedure from the window's extra bytes at offset 0, so the caller must store it there
// before a WM_USER arrives.
Lresult replacement(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    if (msg == WM_USER)
        return 2 * CallWindowProcW(reinterpret_cast<WndProc>(GetWindowLongPtrW(hwnd, 0)), hwnd, msg, wp, lp);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(Windows, SubclassedProcedureRoutesThroughCallWindowProc) {
    answers[WM_USER] = [](Hwnd, Wparam wp, Lparam) { return static_cast<Lresult>(wp) + 1; };
    const Hwnd w = make_window();
    // Setting a window word returns the old value, which here is the procedure to call through to.
    const intptr_t original = SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<intptr_t>(replacement));
    EXPECT_EQ(original, reinterpret_cast<intptr_t>(&WinTest::proc));
    SetWindowLongPtrW(w, 0, original);
    // The message goes to replacement, which calls the fixture's procedure: 20 + 1 = 21, and
    // doubled that is 42.
    EXPECT_EQ(SendMessageW(w, WM_USER, 20, 0), 42);
    // The Probe class reserves two pointer-sized words. With 8-byte pointers, offsets 0 and 8 fit,
    // while 16 starts just past the end.
    struct Case {
        int index;
        bool valid;
    } words[] = {{0, true},
                 {static_cast<int>(sizeof(intptr_t)), true},
                 {2 * static_cast<int>(sizeof(intptr_t)), false},
                 {GWLP_USERDATA, true},
                 {-100, false}};
    for (const Case& c : words) {
        SetLastError(0);
        // The first row overwrites the saved procedure with 77, so no WM_USER may be sent to this
        // window from here on. Destroying it still works, since replacement hands other messages
        // to default processing.
        SetWindowLongPtrW(w, c.index, 77);
        EXPECT_EQ(GetWindowLongPtrW(w, c.index), c.valid ? 77 : 0) << c.index;
        EXPECT_EQ(GetLastError(), c.valid ? ERROR_SUCCESS : ERROR_INVALID_INDEX) << c.index;
    }
    DestroyWindow(w);
}

using Atoms = WinTest;

// Adding a name again, in whatever case, raises a count on the same atom, and the spelling of the
// first add is the one kept. The two adds here need two deletes before the name is gone.
TEST_F(Atoms, NamesAreCountedAndCaseBlind) {
    const Atom a = AddAtomW(u"Ruler");
    EXPECT_GE(a, 0xC000);
    EXPECT_EQ(AddAtomW(u"RULER"), a);
    EXPECT_EQ(FindAtomW(u"ruler"), a);
    char16_t name[16];
    EXPECT_EQ(GetAtomNameW(a, name, 16), 5u);
    EXPECT_EQ(std::u16string(name), u"Ruler");
    // Room for three characters holds "Ru" and the terminator; the terminator isn't counted in the
    // result.
    EXPECT_EQ(GetAtomNameW(a, name, 3), 2u) << "cut to the buffer";
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(FindAtomW(u"Ruler"), a) << "one reference is left";
    EXPECT_EQ(DeleteAtom(a), 0);
    EXPECT_EQ(FindAtomW(u"Ruler"), 0);
    // DeleteAtom answers 0 for success and the atom itself for failure.
    EXPECT_EQ(DeleteAtom(a), a) << "deleting a free atom fails";

    // "#" and a decimal number below 0xC000 gives that number as the atom. 49151 is 0xBFFF, the
    // last that fits; 49152 is 0xC000, where the atoms of names begin, so that text is stored as a
    // name.
    struct Case {
        const char16_t* name;
        Atom expected;
    } integers[] = {{u"#123", 123}, {u"#49151", 49151}, {u"#49152", 0}, {u"#", 0}, {u"#12a", 0}};
    for (const Case& c : integers) {
        const Atom got = AddAtomW(c.name);
        if (c.expected)
            EXPECT_EQ(got, c.expected);
        else
            EXPECT_GE(got, 0xC000) << "not a number, so a name";
        DeleteAtom(got);
    }
    EXPECT_EQ(AddAtomW(u""), 0);
    // The name of an integer atom is spelled from its number: 123 gives "#123", four characters.
    EXPECT_EQ(GetAtomNameW(123, name, 16), 4u);
    EXPECT_EQ(std::u16string(name), u"#123");
}

using Handles = WinTest;

// Makes the same objects in the same order on each call, so that two runs can be compared value by
// value. The list holds three windows, a context, a bitmap and an atom, in that order. All but the
// first window are left alive on purpose, for the caller's leak check.
std::vector<uintptr_t> make_some_handles() {
    std::vector<uintptr_t> values;
    auto keep = [&](auto h) {
        values.push_back(reinterpret_cast<uintptr_t>(h));
        return h;
    };
    const Hwnd first = keep(WinTest::make_window());
    keep(WinTest::make_window());
    // Destroyed before the third window is made, so that the third takes over the first one's
    // slot.
    DestroyWindow(first);
    keep(WinTest::make_window());
    const Hdc dc = keep(CreateCompatibleDC(nullptr));
    keep(CreateCompatibleBitmap(dc, 16, 16));
    values.push_back(AddAtomW(u"Tip"));
    return values;
}

TEST_F(Handles, HandlesRepeatAfterReset) {
    const std::vector<uintptr_t> first = make_some_handles();
    for (uintptr_t v : first)
        EXPECT_EQ(v >> 32, 0u) << "handles hold 32 bits";
    EXPECT_NE(first[0], first[2]) << "a reused slot has a new generation";
    // The low 20 bits are the slot, equal in both handles. The difference lies in the bits above,
    // which is how a stale handle is told from the new one.
    EXPECT_EQ(first[0] & 0xFFFFF, first[2] & 0xFFFFF);
    EXPECT_FALSE(IsWindow(reinterpret_cast<Hwnd>(first[0]))) << "the stale handle fails";
    // The top four bits tell the kind of object: 15 for a window, and the GetObjectType value for
    // drawing objects.
    EXPECT_EQ(first[0] >> 28, 15u);
    EXPECT_EQ(first[3] >> 28, OBJ_MEMDC);
    EXPECT_EQ(first[4] >> 28, OBJ_BITMAP);

    const std::vector<std::string> leaks = test::reset();
    // Live windows are listed by number, the rest as a count for each kind. Window #1 was
    // destroyed and so is not in the list.
    EXPECT_EQ(leaks, (std::vector<std::string>{"window #2", "window #3", "1 atom(s)", "1 device context(s)",
                                               "1 bitmap(s)"}));
    // make_window() needs the Probe class, so it is registered after the reset, as the fixture's
    // constructor does.
    register_class();
    EXPECT_EQ(make_some_handles(), first);
}

using DeviceContexts = WinTest;

TEST_F(DeviceContexts, BitmapsSelectIntoOneContextAtATime) {
    const Hdc a = CreateCompatibleDC(nullptr);
    const Hdc b = CreateCompatibleDC(a);
    const Hbitmap bitmap = CreateCompatibleBitmap(a, 16, 16);
    // SelectObject returns what was selected before, here the stock bitmap that a new context
    // starts with.
    const Hgdiobj stock = SelectObject(a, bitmap);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(GetObjectType(stock), OBJ_BITMAP);
    EXPECT_EQ(SelectObject(b, bitmap), nullptr) << "already selected into a";
    EXPECT_EQ(DeleteObject(bitmap), 0) << "a selected bitmap stays";
    // Putting the stock bitmap back releases the other one, which b can then take.
    EXPECT_EQ(SelectObject(a, stock), bitmap);
    EXPECT_EQ(DeleteObject(stock), 1) << "stock objects ignore deletion";
    EXPECT_EQ(SelectObject(b, bitmap), stock) << "every new context holds the same stock bitmap";
    // The bitmap is still selected into b here; deleting the context releases it, so the delete
    // that follows can succeed.
    EXPECT_EQ(DeleteDC(b), 1);
    EXPECT_EQ(DeleteObject(bitmap), 1) << "freed with its context";
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(DeleteDC(a), 1);
    EXPECT_EQ(DeleteDC(a), 0);
    EXPECT_TRUE(test::reset().empty());
}

} // namespace
} // namespace plat::win::testing

namespace plat::win::testing {
namespace {

TEST_F(Windows, AWindowNamesItsClassCutToTheBuffer) {
    const Hwnd w = make_window();
    char16_t name[8];
    // The result leaves out the terminator: a buffer of 8 holds all five letters, and one of 3
    // holds two.
    EXPECT_EQ(GetClassNameW(w, name, 8), 5);
    EXPECT_EQ(std::u16string(name), u"Probe");
    char16_t short_name[3];
    EXPECT_EQ(GetClassNameW(w, short_name, 3), 2);
    EXPECT_EQ(std::u16string(short_name), u"Pr");
    DestroyWindow(w);
    EXPECT_EQ(GetClassNameW(w, name, 8), 0);
}

// The parent gets WM_DESTROY while its children still exist, so its procedure can move one away.
// The children to destroy must therefore be settled after that message, not before it.
TEST_F(Windows, AChildMovedAwayDuringWmDestroyOutlivesItsFormerParent) {
    const Hwnd parent = make_window();
    const Hwnd refuge = make_window();
    const Hwnd moved = make_window(WS_CHILD);
    const Hwnd kept = make_window(WS_CHILD);
    SetParent(moved, parent);
    SetParent(kept, parent);
    answers[WM_DESTROY] = [&](Hwnd hwnd, Wparam, Lparam) -> Lresult {
        // The answer serves all windows of the class, kept among them, so it picks out the
        // parent's own message.
        if (hwnd == parent)
            SetParent(moved, refuge);
        return 0;
    };
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(kept));
    ASSERT_TRUE(IsWindow(moved));
    EXPECT_EQ(GetParent(moved), refuge);
}

TEST_F(Windows, ShowingWithoutActivationRestoresAMinimizedWindow) {
    const Hwnd w = CreateWindowExW(0, u"Probe", u"", WS_POPUP | WS_VISIBLE, 20, 30, 100, 80, nullptr, nullptr,
                                   nullptr, nullptr);
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(w));
    // Shows the window at its normal place again: left 20 plus width 100 gives 120, top 30 plus
    // height 80 gives 110.
    ShowWindow(w, SW_SHOWNOACTIVATE);
    EXPECT_FALSE(IsIconic(w));
    Rect r;
    GetWindowRect(w, &r);
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}), (std::vector<int>{20, 30, 120, 110}));
}

TEST_F(Windows, UiStateChangesGoUpToTheTopLevelWindowAndDownToItsChildren) {
    const Hwnd top = make_window();
    const Hwnd child = make_window(WS_CHILD);
    SetParent(child, top);
    // The steps build on each other: focus hidden, then both hidden, then only the accelerators
    // hidden, then nothing. They ask at the child and at the top in turn, and both windows must
    // report the same state after each step.
    const struct {
        Hwnd asked_at;
        Wparam action;
        Wparam bits;
        Lresult state;
    } steps[] = {
        {child, UIS_SET, UISF_HIDEFOCUS, Lresult(UISF_HIDEFOCUS)},
        {top, UIS_SET, UISF_HIDEACCEL, Lresult(UISF_HIDEFOCUS | UISF_HIDEACCEL)},
        {child, UIS_CLEAR, UISF_HIDEFOCUS, Lresult(UISF_HIDEACCEL)},
        {top, UIS_INITIALIZE, 0, 0},
    };
    EXPECT_EQ(SendMessageW(top, WM_QUERYUISTATE, 0, 0), 0);
    for (const auto& step : steps) {
        // The low word holds the action and the high word the bits it applies to.
        SendMessageW(step.asked_at, WM_CHANGEUISTATE, step.action | (step.bits << 16), 0);
        EXPECT_EQ(SendMessageW(top, WM_QUERYUISTATE, 0, 0), step.state);
        EXPECT_EQ(SendMessageW(child, WM_QUERYUISTATE, 0, 0), step.state);
    }
}

} // namespace
} // namespace plat::win::testing
