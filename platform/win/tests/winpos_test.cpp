// The window manager: placement and z-order, the flat frame, hit testing, deferred batches and the
// modal move/size loop.
#include "platform/win/tests/win_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace plat::win::testing {
namespace {

using WindowManager = WinTest;

// Turns a rectangle into a list, so that one comparison covers four sides and a failure prints
// them all.
std::vector<int> sides(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Makes a framed window that covers (100, 100) to (400, 300) unless told otherwise. The default
// style doesn't include WS_VISIBLE, so a test that needs it on screen must show it. Passing an
// owner makes the new window stay above that one.
Hwnd overlapped(int x = 100, int y = 100, int w = 300, int h = 200, Dword style = WS_OVERLAPPEDWINDOW,
                Hwnd owner = nullptr) {
    return CreateWindowExW(0, u"Probe", u"", style, x, y, w, h, owner, nullptr, nullptr, nullptr);
}

// Returns the expected lines from a golden file. When ULMAR_UPDATE_GOLDEN is exactly "1", the
// actual lines are first written to that file and then read back, so the caller's comparison
// agrees by design. A file that can't be opened gives an empty list, which fails a test that has a
// trace to compare.
std::vector<std::string> golden_lines(const std::string& name, const std::vector<std::string>& actual) {
    const char* dir = std::getenv("ULMAR_GOLDEN_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/" + name;
    if (const char* update = std::getenv("ULMAR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        // The stream closes at the end of this block, which puts the lines on disk before they are
        // read below.
        std::ofstream out(path);
        for (const std::string& line : actual)
            out << line << "\n";
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(WindowManager, CreateShowMoveDestroy) {
    const Hwnd w = overlapped();
    ASSERT_NE(w, nullptr);
    Rect client;
    ASSERT_TRUE(GetClientRect(w, &client));
    Point origin;
    ClientToScreen(w, &origin);
    // The frame takes 4 pixels left, right and below, and 27 on top: 300 - 8 = 292 and 200 - 31 =
    // 169. The same frame puts the client origin at (104, 127).
    EXPECT_EQ(sides(client), std::vector<int>({0, 0, 292, 169}));
    EXPECT_EQ(origin.x, 104);
    EXPECT_EQ(origin.y, 127);
    ShowWindow(w, SW_SHOW);
    // SWP_NOZORDER makes the null window to insert after count for nothing.
    SetWindowPos(w, nullptr, 10, 10, 200, 100, SWP_NOZORDER);
    DestroyWindow(w);
    // Taken after the destroy, so the golden file covers the window's whole life from its first
    // message.
    const std::vector<std::string> trace = test::trace_take();
    EXPECT_EQ(trace, golden_lines("create_show_move_destroy.trace", trace));
}

// Starting from an empty rectangle, the result is the frame itself: negative left and top,
// positive right and bottom. The numbers add up: the sizing frame is 4 and the caption 23, so the
// top is 27. Without the sizing border the sides are 3 and the top 26. A tool window's caption is
// 18, which gives 22, and a client edge adds 2 on each side.
TEST_F(WindowManager, AdjustWindowRectExGivesTheFlatFrame) {
    struct Case {
        const char* what;
        Dword style, ex_style;
        std::vector<int> expected; // from the rectangle {0, 0, 0, 0}
    } cases[] = {
        {"popup", WS_POPUP, 0, {0, 0, 0, 0}},
        {"border", WS_POPUP | WS_BORDER, 0, {-1, -1, 1, 1}},
        {"overlapped", WS_OVERLAPPEDWINDOW, 0, {-4, -27, 4, 4}},
        {"caption and system menu", WS_CAPTION | WS_SYSMENU, 0, {-3, -26, 3, 3}},
        {"tool window", WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, {-4, -22, 4, 4}},
        {"client edge", WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE, {-6, -29, 6, 6}},
        {"client edge alone", WS_POPUP, WS_EX_CLIENTEDGE, {-2, -2, 2, 2}},
    };
    for (const Case& c : cases) {
        Rect r;
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, 0, c.ex_style));
        EXPECT_EQ(sides(r), c.expected) << c.what;
    }
}

TEST_F(WindowManager, HitTestFindsFrameCaptionAndButtons) {
    const Hwnd w = overlapped();
    // The points are relative to the window's corner at (100, 100). With a frame 4 wide on a
    // window 300 wide, x = 297 is in the right border, while x = 300 is one past the window and
    // hits nothing.
    struct Case {
        int x, y;
        Lresult expected;
    } cases[] = {
        {1, 1, HTTOPLEFT},    {150, 2, HTTOP},           {150, 15, HTCAPTION},   {150, 100, HTCLIENT},
        {297, 100, HTRIGHT},  {285, 15, HTCLOSE},        {262, 15, HTMAXBUTTON}, {239, 15, HTMINBUTTON},
        {150, 198, HTBOTTOM}, {299, 199, HTBOTTOMRIGHT}, {300, 100, HTNOWHERE},
    };
    // The message is sent straight to the window, so hidden or not, it answers through default
    // processing.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, make_lparam(100 + c.x, 100 + c.y)), c.expected)
            << c.x << "," << c.y;
    DestroyWindow(w);
}

// Lists the top-level windows from front to back by their test number, which follows the order of
// creation. This makes an expected order easy to write and read.
std::vector<int> z_order() {
    std::vector<int> numbers;
    for (Hwnd h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        numbers.push_back(test::window_number(h));
    return numbers;
}

TEST_F(WindowManager, SetWindowPosOrdersWindows) {
    const Hwnd a = make_window(); // #1
    const Hwnd b = make_window(); // #2
    const Hwnd c = make_window(); // #3
    EXPECT_EQ(z_order(), std::vector<int>({3, 2, 1})) << "new windows come on top";
    // Each row starts from the order the row before left behind, so rows can't be moved or dropped
    // on their own. For example, the "topmost" row turns {2, 3, 1} into {1, 2, 3}, and the next
    // row's HWND_TOP then brings #3 just below #1.
    struct Case {
        const char* what;
        Hwnd hwnd;
        Hwnd after;
        std::vector<int> expected;
    } cases[] = {
        {"to the top", a, HWND_TOP, {1, 3, 2}},
        {"to the bottom", a, HWND_BOTTOM, {3, 2, 1}},
        {"after another", c, b, {2, 3, 1}},
        {"topmost", a, HWND_TOPMOST, {1, 2, 3}},
        {"top stays below topmost", c, HWND_TOP, {1, 3, 2}},
        {"not topmost", a, HWND_NOTOPMOST, {1, 3, 2}},
        {"bottom drops topmost", a, HWND_BOTTOM, {3, 2, 1}},
    };
    for (const Case& k : cases) {
        // The zeros for place and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; just the
        // order changes.
        ASSERT_TRUE(SetWindowPos(k.hwnd, k.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
        EXPECT_EQ(z_order(), k.expected) << k.what;
    }
    // Sending a to the bottom took away the style bit as well as the place.
    EXPECT_FALSE(GetWindowLongPtrW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // An owned window stays above its owner, even when the owner comes to the top.
    const Hwnd owned =
        CreateWindowExW(0, u"Probe", u"", WS_POPUP, 0, 0, 5, 5, a, nullptr, nullptr, nullptr); // #4
    EXPECT_EQ(GetWindow(owned, GW_OWNER), a);
    // The new window comes on top although its owner is at the very bottom: it must be above the
    // owner, but not directly above it.
    EXPECT_EQ(z_order(), std::vector<int>({4, 3, 2, 1}));
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Raising the owner takes the owned window along, so #4 and #1 both pass the other two.
    EXPECT_EQ(z_order(), std::vector<int>({4, 1, 3, 2}));
    SetWindowPos(owned, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(z_order(), std::vector<int>({4, 1, 3, 2})) << "not below its owner";
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(z_order(), std::vector<int>({3, 2, 4, 1})) << "owned windows follow their owner down";

    // Restacking through owners: owning b by c and c by a, then moving a to the top, stacks b above
    // c above a (a's own owned window stays just above it); giving the owners back keeps the order.
    SetWindowLongPtrW(c, GWLP_HWNDPARENT, reinterpret_cast<intptr_t>(a));
    SetWindowLongPtrW(b, GWLP_HWNDPARENT, reinterpret_cast<intptr_t>(c));
    EXPECT_EQ(GetWindow(b, GW_OWNER), c);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Clearing b's owner before c's undoes the chain from its outer end. Neither step may reorder
    // the windows, which the next check proves.
    SetWindowLongPtrW(b, GWLP_HWNDPARENT, 0);
    SetWindowLongPtrW(c, GWLP_HWNDPARENT, 0);
    EXPECT_EQ(z_order(), std::vector<int>({2, 3, 4, 1}));
    // a already owns this window, so accepting the call would close a circle of owners.
    EXPECT_EQ(SetWindowLongPtrW(a, GWLP_HWNDPARENT, reinterpret_cast<intptr_t>(owned)), 0)
        << "an owner may not be owned by its own window";
    DestroyWindow(a);
    EXPECT_FALSE(IsWindow(owned)) << "owned windows go with their owner";
    // b and c have no owner any more, so they outlived a and need their own destroy.
    DestroyWindow(b);
    DestroyWindow(c);
}

// A batch is all or nothing. Two batches fail in different ways, then the windows are checked to
// be where they began, and at last the same batch goes through to show that the earlier failures
// left no trace.
TEST_F(WindowManager, AFailedBatchChangesNothing) {
    const Hwnd windows[] = {make_window(), make_window(), make_window()};
    // Builds a batch that gives window i the place (50 + i, 60) and the size 20 by 20. The handle
    // is taken from each DeferWindowPos result, since that call may return another one, or null
    // once the batch has failed.
    auto batch_of_three = [&] {
        Hdwp batch = BeginDeferWindowPos(3);
        for (int i = 0; i < 3; ++i)
            batch = DeferWindowPos(batch, windows[i], nullptr, 50 + i, 60, 20, 20, SWP_NOZORDER);
        return batch;
    };
    test::fail_next(test::FailOp::deferred_batch);
    EXPECT_FALSE(EndDeferWindowPos(batch_of_three())) << "the batch could not begin";
    Hdwp spoilt = BeginDeferWindowPos(3);
    // This first entry is good by itself. It is queued so that the check below can show it wasn't
    // carried out when the batch failed.
    spoilt = DeferWindowPos(spoilt, windows[0], nullptr, 1, 1, 5, 5, SWP_NOZORDER);
    const Hwnd gone = make_window();
    DestroyWindow(gone);
    // The result isn't stored in spoilt: the old handle is kept so that ending the batch can be
    // tried with it.
    EXPECT_EQ(DeferWindowPos(spoilt, gone, nullptr, 1, 1, 5, 5, SWP_NOZORDER), nullptr);
    EXPECT_FALSE(EndDeferWindowPos(spoilt)) << "a window gone spoils the whole batch";
    for (Hwnd w : windows) {
        Rect r;
        GetWindowRect(w, &r);
        EXPECT_EQ(sides(r), std::vector<int>({0, 0, 10, 10}));
    }
    EXPECT_TRUE(EndDeferWindowPos(batch_of_three()));
    Rect r;
    GetWindowRect(windows[2], &r);
    // Window 2 goes to x = 50 + 2, and 20 more gives the right side at 72.
    EXPECT_EQ(sides(r), std::vector<int>({52, 60, 72, 80}));
    for (Hwnd w : windows)
        DestroyWindow(w);
}

// Two popups cover the same 100 by 100 area, and the later one, top, lies in front with a child at
// (10, 10) to (30, 30). Each step takes one window out of the running, and the point must fall
// through to the next one behind.
TEST_F(WindowManager, WindowFromPointSkipsHiddenDisabledAndTransparent) {
    const Hwnd bottom = CreateWindowExW(0, u"Probe", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                        nullptr, nullptr, nullptr);
    const Hwnd top = CreateWindowExW(0, u"Probe", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                     nullptr, nullptr, nullptr);
    const Hwnd child = CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top, nullptr,
                                       nullptr, nullptr);
    const Point in_child{15, 15};
    EXPECT_EQ(WindowFromPoint(in_child), child);
    EnableWindow(child, 0);
    EXPECT_EQ(WindowFromPoint(in_child), top) << "a disabled child leaves the point to its parent";
    // Hiding the parent takes its child off the screen too, so the point goes all the way to the
    // other popup.
    ShowWindow(top, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(in_child), bottom) << "hidden";
    ShowWindow(top, SW_SHOWNA);
    // Just top lets the point through; the other windows keep their default answer.
    answers[WM_NCHITTEST] = [&](Hwnd hwnd, Wparam wp, Lparam lp) -> Lresult {
        return hwnd == top ? HTTRANSPARENT : DefWindowProcW(hwnd, WM_NCHITTEST, wp, lp);
    };
    // (50, 50) lies outside the child, so top itself is the window being asked.
    EXPECT_EQ(WindowFromPoint(Point{50, 50}), bottom) << "HTTRANSPARENT";
    // The child is still disabled here, so skipping disabled windows leaves the parent, while
    // CWP_ALL finds the child. The point is in client coordinates, which equal screen coordinates
    // for a frameless popup at the origin.
    EXPECT_EQ(ChildWindowFromPointEx(top, Point{15, 15}, CWP_SKIPDISABLED), top);
    EXPECT_EQ(ChildWindowFromPointEx(top, Point{15, 15}, CWP_ALL), child);
    // A window region cuts the point out.
    answers.erase(WM_NCHITTEST);
    // The region is measured from the window's corner. The window owns it once it is set, so the
    // test doesn't delete it.
    SetWindowRgn(top, CreateRectRgn(50, 50, 100, 100), 0);
    EXPECT_EQ(WindowFromPoint(Point{20, 20}), bottom);
    EXPECT_EQ(WindowFromPoint(Point{60, 60}), top);
    DestroyWindow(top);
    DestroyWindow(bottom);
}

// Many overlapping windows: WindowFromPoint agrees with a walk of the z-order from the top, before
// and after windows move, hide and are disabled, and with some windows answering HTTRANSPARENT.
// Small windows are looked up through the hit list's grid, large ones (touching too many cells)
// by a scan.
class ManyWindows : public WindowManager, public ::testing::WithParamInterface<int> {};

TEST_P(ManyWindows, WindowFromPointAgreesWithTheZOrder) {
    // Upper bound for the random part of a side: 100 gives sides of 20 to 119 pixels, 600 gives 20
    // to 619.
    const int largest = GetParam();
    std::vector<Hwnd> windows;
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&](uint32_t below) {
        // Unsigned arithmetic wraps by definition, which this generator relies on. The low 8 bits
        // are shifted out because they repeat after few steps in a generator of this kind.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % below);
    };
    for (int i = 0; i < 120; ++i) {
        // x runs from -100 to 1099 and y from -100 to 799, so some windows start left of or above
        // the screen.
        const int x = next(1200) - 100, y = next(900) - 100;
        windows.push_back(CreateWindowExW(0, u"Probe", u"", WS_POPUP | WS_VISIBLE, x, y, 20 + next(largest),
                                          20 + next(largest), nullptr, nullptr, nullptr, nullptr));
    }
    std::vector<Hwnd> see_through;
    // Refers to see_through itself, so windows added to the list later turn transparent without a
    // new answer. The list is empty during the first pass.
    answers[WM_NCHITTEST] = [&](Hwnd hwnd, Wparam wp, Lparam lp) -> Lresult {
        return std::find(see_through.begin(), see_through.end(), hwnd) != see_through.end()
                   ? HTTRANSPARENT
                   : DefWindowProcW(hwnd, WM_NCHITTEST, wp, lp);
    };
    // The plain reference answer: the first window from the front that is visible, enabled, not
    // transparent and contains the point. It needs no hit list and so can't share an error with
    // the lookup under test.
    auto walk = [&](Point p) -> Hwnd {
        for (Hwnd h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
            if (std::find(windows.begin(), windows.end(), h) == windows.end() || !IsWindowVisible(h) ||
                !IsWindowEnabled(h) || std::find(see_through.begin(), see_through.end(), h) != see_through.end())
                continue;
            Rect r;
            GetWindowRect(h, &r);
            // Left and top belong to the window, right and bottom don't, so windows that touch
            // don't both claim the shared edge.
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
                return h;
        }
        return nullptr;
    };
    // Compares both answers on a grid that reaches past the 1280 by 1024 screen on all sides.
    auto agree = [&](const char* stage) {
        int checked = 0;
        for (int y = -120; y < 1150; y += 13)
            for (int x = -120; x < 1550; x += 17) {
                const Hwnd expected = walk(Point{x, y});
                const Hwnd found = WindowFromPoint(Point{x, y});
                // Where walk finds no window of this test, the answer of WindowFromPoint is not
                // judged.
                if (expected && found != expected) {
                    // One mismatch ends this sweep, which keeps a broken lookup from flooding the
                    // output. The return leaves the lambda, not the test.
                    ADD_FAILURE() << stage << " at " << x << "," << y;
                    return;
                }
                checked += expected != nullptr;
            }
        // Guards against a pass without proof: if hardly any point hit a window, the comparisons
        // above would have had nothing to compare.
        EXPECT_GT(checked, 500) << stage;
    };
    agree("as made");
    // Moves and raises every seventh window, so that place and order both change after the lookup
    // has been used once. A lookup that kept old data would fail the second pass.
    for (int i = 0; i < 120; i += 7)
        SetWindowPos(windows[i], HWND_TOP, next(1200), next(900), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    for (int i = 3; i < 120; i += 11)
        ShowWindow(windows[i], SW_HIDE);
    for (int i = 5; i < 120; i += 13)
        EnableWindow(windows[i], 0);
    for (int i = 1; i < 120; i += 9)
        see_through.push_back(windows[i]);
    agree("moved, hidden, disabled and see-through");
    // The answer holds a reference to a local list, so it goes before that list does.
    answers.erase(WM_NCHITTEST);
    for (Hwnd w : windows)
        DestroyWindow(w);
}

// The smaller bound keeps the windows small, the larger one mixes in big ones, so that both ways
// of looking up are used.
INSTANTIATE_TEST_SUITE_P(Sizes, ManyWindows, ::testing::Values(100, 600));

TEST_F(WindowManager, ClientMappingFollowsFramesAndParents) {
    const Hwnd top = overlapped();
    const Hwnd child = CreateWindowExW(0, u"Probe", u"", WS_CHILD | WS_BORDER, 10, 20, 50, 40, top, nullptr,
                                       nullptr, nullptr);
    Rect r;
    GetWindowRect(child, &r);
    // The parent's client origin is (104, 127), not its corner (100, 100), so the child at (10,
    // 20) lands at (114, 147).
    EXPECT_EQ(sides(r), std::vector<int>({114, 147, 164, 187}));
    Point p{0, 0};
    ClientToScreen(child, &p);
    // The child's own border of 1 moves its client origin one pixel in from its corner.
    EXPECT_EQ(std::vector<int>({p.x, p.y}), std::vector<int>({115, 148}));
    ScreenToClient(top, &p);
    // Taking away the parent's client origin: 115 - 104 = 11 and 148 - 127 = 21.
    EXPECT_EQ(std::vector<int>({p.x, p.y}), std::vector<int>({11, 21}));
    Point q{1, 2};
    MapWindowPoints(child, top, &q, 1);
    // The child's client origin lies at (11, 21) in the parent, so (1, 2) maps to (12, 23).
    EXPECT_EQ(std::vector<int>({q.x, q.y}), std::vector<int>({12, 23}));
    EXPECT_EQ(GetAncestor(child, GA_ROOT), top);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_TRUE(IsChild(top, child));
    DestroyWindow(top);
}

TEST_F(WindowManager, PlacementRemembersTheNormalRectangle) {
    const Hwnd w = overlapped();
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    Rect r;
    GetWindowRect(w, &r);
    // The work area ends at (1280, 984); 4 pixels of frame hang over on each side.
    EXPECT_EQ(sides(r), std::vector<int>({-4, -4, 1284, 988})) << "the work area plus the frame";
    WindowPlacement placement;
    ASSERT_TRUE(GetWindowPlacement(w, &placement));
    EXPECT_EQ(placement.showCmd, Uint(SW_SHOWMAXIMIZED));
    // The window is still maximized here, yet the placement reports the rectangle it had before,
    // which is the one SW_RESTORE brings back.
    EXPECT_EQ(sides(placement.rcNormalPosition), std::vector<int>({100, 100, 400, 300}));
    ShowWindow(w, SW_RESTORE);
    GetWindowRect(w, &r);
    EXPECT_EQ(sides(r), std::vector<int>({100, 100, 400, 300}));
    // The placement read above is used again with a new command and rectangle, so one call both
    // shows the window as normal and moves it.
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = Rect{10, 10, 110, 60};
    ASSERT_TRUE(SetWindowPlacement(w, &placement));
    GetWindowRect(w, &r);
    EXPECT_EQ(sides(r), std::vector<int>({10, 10, 110, 60}));
    DestroyWindow(w);
}

// Picks the trace lines that carry one of the given message names and drops their leading spaces,
// so the indent of a line doesn't matter. The order of the trace is kept.
std::vector<std::string> names_of(const std::vector<std::string>& trace,
                                  std::initializer_list<const char*> keep) {
    std::vector<std::string> out;
    for (const std::string& line : trace)
        for (const char* k : keep)
            if (line.find(std::string(" ") + k + " ") != std::string::npos)
                out.push_back(line.substr(line.find_first_not_of(' ')));
    return out;
}

TEST_F(WindowManager, AnimationActsAtOnceAndIsLogged) {
    const Hwnd w = overlapped();
    // Throws away what was logged so far, so that the check at the end sees the animations alone.
    test::log_take();
    EXPECT_TRUE(AnimateWindow(w, 200, AW_SLIDE | AW_VER_NEGATIVE | AW_ACTIVATE));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    // The refused call must leave no log line: the log below has two entries for three calls.
    EXPECT_FALSE(AnimateWindow(w, 200, AW_BLEND)) << "already shown";
    EXPECT_TRUE(AnimateWindow(w, 150, AW_BLEND | AW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(test::log_take(),
              (std::vector<std::string>{"animate #1 show slide up 200 ms", "animate #1 hide blend 150 ms"}));
    EXPECT_FALSE(IsHungAppWindow(w));
    DestroyWindow(w);
}

TEST_F(WindowManager, SystemMenuOffersWhatTheWindowStateAllows) {
    const Hwnd w = overlapped();
    ShowWindow(w, SW_SHOW);
    const Hmenu menu = GetSystemMenu(w, 0);
    // Positions count from 0, so the seven items are 0 to 6, and asking for position 7 gives the
    // "no such item" value.
    EXPECT_EQ(GetMenuItemCount(menu), 7);
    EXPECT_EQ(GetMenuItemID(menu, 2), Uint(SC_SIZE));
    EXPECT_EQ(GetMenuItemID(menu, 5), 0u) << "the separator";
    EXPECT_EQ(GetMenuItemID(menu, 7), ~Uint(0));
    // Filled in while the menu is open, because the menu flag and the menu's owner can be seen
    // just during the loop.
    GuiThreadInfo during;
    answers[WM_INITMENUPOPUP] = [&](Hwnd, Wparam, Lparam) -> Lresult {
        GetGUIThreadInfo(0, &during);
        return 0;
    };
    bool grey_close = false;
    // WM_INITMENU brings the menu in wParam before a choice is made, so an item greyed here must
    // already refuse the answer that follows.
    answers[WM_INITMENU] = [&](Hwnd, Wparam wp, Lparam) -> Lresult {
        if (grey_close)
            EnableMenuItem(reinterpret_cast<Hmenu>(wp), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        return 0;
    };
    // The rows share one window and build on each other: the third maximizes it, the fourth finds
    // it so, and the close comes last because it ends the window.
    struct Case {
        const char* what;
        Uint answer;
        bool grey_close;
        bool closed, zoomed;
    } cases[] = {
        {"restore is greyed for a normal window", SC_RESTORE, false, false, false},
        {"the window greys close", SC_CLOSE, true, false, false},
        {"maximize", SC_MAXIMIZE, false, false, true},
        {"maximize is greyed once maximized", SC_MAXIMIZE, false, false, true},
        {"close", SC_CLOSE, false, true, true},
    };
    for (const Case& c : cases) {
        grey_close = c.grey_close;
        // Must be set before the command, since the send returns after the menu's loop has already
        // used the answer.
        test::set_menu_answer(c.answer);
        SendMessageW(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        EXPECT_EQ(!IsWindow(w), c.closed) << c.what;
        // Once the window is gone its state can't be asked, so the expected value is compared with
        // itself.
        EXPECT_EQ(IsWindow(w) ? IsZoomed(w) != 0 : c.zoomed, c.zoomed) << c.what;
        EXPECT_TRUE(during.flags & GUI_SYSTEMMENUMODE) << c.what;
        EXPECT_EQ(during.hwndMenuOwner, w) << c.what;
    }
}

TEST_F(WindowManager, SizeLoopFollowsDrag) {
    const Hwnd w = overlapped();
    ShowWindow(w, SW_SHOW);
    Dword flags_while_sizing = 0;
    int sizings = 0;
    answers[WM_SIZING] = [&](Hwnd hwnd, Wparam wp, Lparam lp) -> Lresult {
        ++sizings;
        GuiThreadInfo info;
        GetGUIThreadInfo(0, &info);
        flags_while_sizing = info.flags;
        return DefWindowProcW(hwnd, WM_SIZING, wp, lp);
    };
    // Puts the pointer on the window's last pixel, since the rectangle ends at (400, 300)
    // exclusive. The first drag passes no point of its own and is measured from here.
    test::mouse_move(399, 299);
    Msg m;
    // Empties the queue, so the loop doesn't start with input left from this move.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
    // The hand moves once the loop runs and holds the capture.
    answers[WM_ENTERSIZEMOVE] = [](Hwnd, Wparam, Lparam) -> Lresult {
        test::mouse_move(429, 319);
        test::mouse_release(test::MouseButton::left);
        return 0;
    };
    // Drops the messages from showing the window and moving the mouse.
    test::trace_take();
    SendMessageW(w, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, 0);
    // From (399, 299) to (429, 319) is 30 across and 20 down, so the corner goes from (400, 300)
    // to (430, 320). The 8 is the bottom right corner that was asked for.
    EXPECT_EQ(
        names_of(test::trace_take(), {"WM_ENTERSIZEMOVE", "WM_SIZING", "WM_EXITSIZEMOVE"}),
        (std::vector<std::string>{"S #1 WM_ENTERSIZEMOVE 0 0", "S #1 WM_SIZING 8 {RECT 100,100,430,320}",
                                  "S #1 WM_EXITSIZEMOVE 0 0"}));
    EXPECT_TRUE(flags_while_sizing & GUI_INMOVESIZE);
    GuiThreadInfo after;
    GetGUIThreadInfo(0, &after);
    EXPECT_FALSE(after.flags & GUI_INMOVESIZE);
    EXPECT_EQ(GetCapture(), nullptr);
    Rect r;
    GetWindowRect(w, &r);
    EXPECT_EQ(sides(r), std::vector<int>({100, 100, 430, 320}));

    // Escape puts the rectangle back.
    answers[WM_ENTERSIZEMOVE] = [](Hwnd, Wparam, Lparam) -> Lresult {
        test::mouse_move(459, 339);
        test::key(VK_ESCAPE);
        return 0;
    };
    // This drag is measured from the point in lParam, the new corner's last pixel. The move would
    // make the window 30 by 20 larger before Escape undoes it.
    SendMessageW(w, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, make_lparam(429, 319));
    // The counter runs on from the first drag: one WM_SIZING there and one here.
    EXPECT_EQ(sizings, 2) << "sized from the point given, then escaped";
    GetWindowRect(w, &r);
    EXPECT_EQ(sides(r), std::vector<int>({100, 100, 430, 320}));
    DestroyWindow(w);
}

// With no input waiting, the loop has to end by itself instead of waiting for ever. It still sends
// its enter and exit messages, but no WM_MOVING, and the window stays where it was.
TEST_F(WindowManager, ModalLoopCancelsWhenIdle) {
    const Hwnd w = overlapped();
    ShowWindow(w, SW_SHOW);
    test::trace_take();
    SendMessageW(w, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(names_of(test::trace_take(), {"WM_ENTERSIZEMOVE", "WM_MOVING", "WM_EXITSIZEMOVE"}),
              (std::vector<std::string>{"S #1 WM_ENTERSIZEMOVE 0 0", "S #1 WM_EXITSIZEMOVE 0 0"}));
    Rect r;
    GetWindowRect(w, &r);
    EXPECT_EQ(sides(r), std::vector<int>({100, 100, 400, 300}));
    EXPECT_EQ(GetCapture(), nullptr);

    // The system menu's loop gives the test's answer, here a close.
    test::set_menu_answer(SC_CLOSE);
    // The chosen command is carried out before the send returns, so the window is already gone at
    // the next line.
    SendMessageW(w, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    EXPECT_FALSE(IsWindow(w));
}

} // namespace
} // namespace plat::win::testing
