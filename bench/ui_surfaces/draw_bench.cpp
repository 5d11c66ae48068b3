// UI_draw_points_Op and UI_draw_lines_Op of a DrawingArea with 100,000 points a call, beside the
// window system's SetPixel for each point and Polyline for each line on the same points, into a
// context of the area's content view opened as the area opens its own (so both sides pay the same
// window store). The area has no drawing buffer, so both sides draw once. Goal: at most 2x the
// reference.
#include "platform/win/gdi.h"
#include "platform/win/types.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/native/paint.h"
#include "ui/native/views.h"
#include "ui/surfaces/surface_children.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;

constexpr int kPoints = 100000;
constexpr int kDrawPoints = 2058;
constexpr int kDrawLines = 2060;
constexpr int kSide = 400;

struct Scene {
    DBHandle area = DB_NULL_HANDLE;
    uiView* content = nullptr;
    std::vector<win::Point> points;
};

// The context the area draws with outside an expose: its content view, the children left out.
struct Context {
    uiGC gc{};
    explicit Context(uiView* view) { _ui_view_get_gc(view, nullptr, 0, &gc); }
    ~Context() { _ui_view_release_gc(&gc); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
};

// A dialog with a 400 x 400 DrawingArea without buffer, and 100,000 points spread over it.
Scene& TheScene() {
    static Scene scene = [] {
        Scene s;
        setenv("ULMAR_CLOCK", "virtual", 0);
        setenv("UITESTING_DIRECTORY", ".", 0);
        if (!ui_testing::start()) {
            return s;
        }
        const std::string text = "(Dialog bench (Components (DrawingArea area)) (Resources (.Layout (Grid (Rows 1)"
                                 " (Cols 1) area)) (area.DrawingWidth 400) (area.DrawingHeight 400)"
                                 " (area.DoubleBuffered False)))";
        if (ui_testing::create_device("bench", text) != 0) {
            return s;
        }
        s.area = ui_testing::component("bench", "area");
        s.content = surface_content_view(s.area);
        if (s.content == nullptr) {
            s.area = DB_NULL_HANDLE;
            return s;
        }
        uint32_t seed = 12345;
        s.points.resize(kPoints);
        for (win::Point& p : s.points) {
            seed = seed * 1103515245u + 12345u;
            p.x = int32_t((seed >> 8) % kSide);
            seed = seed * 1103515245u + 12345u;
            p.y = int32_t((seed >> 8) % kSide);
        }
        return s;
    }();
    return scene;
}

bool Ready(benchmark::State& state, Scene& s) {
    if (s.area == DB_NULL_HANDLE) {
        state.SkipWithError("no DrawingArea");
        return false;
    }
    return true;
}

void OursPoints(benchmark::State& state) {
    Scene& s = TheScene();
    if (!Ready(state, s)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(_ui_krn_do_operation_v(s.area, kDrawPoints, s.points.data(), kPoints));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void RefPoints(benchmark::State& state) {
    Scene& s = TheScene();
    if (!Ready(state, s)) {
        return;
    }
    for (auto _ : state) {
        Context context(s.content);
        for (const win::Point& p : s.points) {
            win::SetPixel(context.gc.dc, p.x, p.y, 0x0000FF);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// 50,000 lines: the first half of the points are their starts, the second half their ends.
void OursLines(benchmark::State& state) {
    Scene& s = TheScene();
    if (!Ready(state, s)) {
        return;
    }
    const int lines = kPoints / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            _ui_krn_do_operation_v(s.area, kDrawLines, s.points.data(), s.points.data() + lines, lines));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void RefLines(benchmark::State& state) {
    Scene& s = TheScene();
    if (!Ready(state, s)) {
        return;
    }
    const int lines = kPoints / 2;
    for (auto _ : state) {
        Context context(s.content);
        win::Hpen pen = win::CreatePen(0, 1, 0x0000FF);
        win::Hgdiobj old = win::SelectObject(context.gc.dc, pen);
        for (int i = 0; i < lines; ++i) {
            const win::Point pair[2] = {s.points[size_t(i)], s.points[size_t(i + lines)]};
            win::Polyline(context.gc.dc, pair, 2);
        }
        win::SelectObject(context.gc.dc, old);
        win::DeleteObject(pen);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

} // namespace

BENCHMARK(OursPoints)->Name("ours/draw_points_100000")->Unit(benchmark::kMillisecond);
BENCHMARK(RefPoints)->Name("ref/draw_points_100000")->Unit(benchmark::kMillisecond);
BENCHMARK(OursLines)->Name("ours/draw_lines_100000")->Unit(benchmark::kMillisecond);
BENCHMARK(RefLines)->Name("ref/draw_lines_100000")->Unit(benchmark::kMillisecond);
