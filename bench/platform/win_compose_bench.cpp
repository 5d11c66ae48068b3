// Composing the screen after one 50 x 50 repaint among 20 overlapping windows with 1,000 children in
// all, against copying the whole screen once: the compositor only redoes what was damaged.
#include "platform/win/gdi.h"
#include "platform/win/user.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace plat::win;

// Measures what a small repaint costs once 20 overlapping windows with 1,000 children are up.
// paint_proc fills the damaged rectangle, and reading a screen pixel afterwards forces the
// composition. The setup creates the windows, drains their first messages and composes once, so
// the timed loop meets just its own damage. The reference copies a 1280 x 1024 buffer of 4-byte
// pixels.
constexpr int kTopLevels = 20;
constexpr int kChildrenEach = 50;

Lresult paint_proc(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    if (msg != WM_PAINT)
        return DefWindowProcW(hwnd, msg, wp, lp);
    PaintStruct ps;
    // BeginPaint also marks the damage as dealt with; without this pair WM_PAINT would keep
    // coming.
    const Hdc dc = BeginPaint(hwnd, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(hwnd, &ps);
    return 0;
}

void ours_compose(benchmark::State& state) {
    WndClassExW wc;
    wc.lpfnWndProc = paint_proc;
    wc.lpszClassName = u"Bench";
    RegisterClassExW(&wc);
    std::vector<Hwnd> tops, children;
    for (int i = 0; i < kTopLevels; ++i) {
        const Hwnd top = CreateWindowExW(0, u"Bench", u"", WS_POPUP | WS_VISIBLE, 20 * i, 15 * i, 500, 400,
                                         nullptr, nullptr, nullptr, nullptr);
        tops.push_back(top);
        for (int c = 0; c < kChildrenEach; ++c)
            children.push_back(CreateWindowExW(0, u"Bench", u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                               (c % 10) * 50, (c / 10) * 60, 60, 70, top, nullptr, nullptr,
                                               nullptr));
    }
    Msg m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
    const Hdc screen = GetDC(nullptr);
    benchmark::DoNotOptimize(GetPixel(screen, 0, 0));
    // 1,000 - 25 is index 975: child 25 of the last window, column 5, row 2, at (250, 120). Its
    // size, 60 x 70, holds the 50 x 50 area.
    const Hwnd target = children[children.size() - 25]; // in the top window, under no other
    const Rect area{5, 5, 55, 55};
    for (auto _ : state) {
        InvalidateRect(target, &area, 0);
        // Sends WM_PAINT straight to paint_proc, with no pass through the message queue.
        UpdateWindow(target);
        benchmark::DoNotOptimize(GetPixel(screen, 0, 0)); // reading the screen composes it
    }
    ReleaseDC(nullptr, screen);
    for (Hwnd top : tops)
        DestroyWindow(top);
    UnregisterClassW(u"Bench", nullptr);
}
BENCHMARK(ours_compose)->Name("ours/compose_after_repaint");

void ref_compose(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(1280) * 1024 * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat memory as read, so the copy is not optimised away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ref_compose)->Name("ref/compose_after_repaint");

} // namespace
