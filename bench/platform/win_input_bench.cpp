// Injected mouse moves routed to the window under the point and retrieved, over 1,000 windows,
// against a plain loop that finds the window by its rectangle.
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace plat::win;

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kSize = 32;

Lresult quiet(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// 1,000 visible popups tiling the screen, 40 x 25 of 32 x 32 pixels.
std::vector<Hwnd> make_windows() {
    WndClassExW wc;
    wc.lpfnWndProc = quiet;
    wc.lpszClassName = u"BenchTile";
    RegisterClassExW(&wc);
    std::vector<Hwnd> windows;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            windows.push_back(CreateWindowExW(0, u"BenchTile", u"", WS_POPUP | WS_VISIBLE, column * kSize,
                                              row * kSize, kSize, kSize, nullptr, nullptr, nullptr, nullptr));
    Msg m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&m);
    return windows;
}

// Points that walk over the screen, so every move lands on another window.
Point point_of(uint32_t n) {
    n = n * 2654435761u;
    return Point{static_cast<int>(n % (kColumns * kSize)), static_cast<int>((n >> 12) % (kRows * kSize))};
}

void ours_moves(benchmark::State& state) {
    const std::vector<Hwnd> windows = make_windows();
    uint32_t n = 0;
    Msg m;
    for (auto _ : state) {
        const Point p = point_of(++n);
        test::mouse_move(p.x, p.y);
        PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE);
        benchmark::DoNotOptimize(m.hwnd);
    }
    for (Hwnd w : windows)
        DestroyWindow(w);
    UnregisterClassW(u"BenchTile", nullptr);
}
BENCHMARK(ours_moves)->Name("ours/route_move_1000_windows")->Iterations(100000);

void ref_moves(benchmark::State& state) {
    std::vector<Rect> rects;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            rects.push_back(Rect{column * kSize, row * kSize, (column + 1) * kSize, (row + 1) * kSize});
    uint32_t n = 0;
    for (auto _ : state) {
        const Point p = point_of(++n);
        // The topmost window is the last made, so the scan runs from the end.
        size_t found = rects.size();
        for (size_t i = rects.size(); i-- > 0;)
            if (p.x >= rects[i].left && p.x < rects[i].right && p.y >= rects[i].top &&
                p.y < rects[i].bottom) {
                found = i;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(ref_moves)->Name("ref/route_move_1000_windows")->Iterations(100000);

} // namespace
