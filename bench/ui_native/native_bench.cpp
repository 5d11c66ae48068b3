// The view layer at the native level: one expose of 1,000 stacked views (100 of them translucent)
// painted through the graphics contexts, against the same rectangles filled and alpha-blended into an
// offscreen bitmap with the window system's calls alone; and injected motions over 1,000 views routed
// to their handlers, against a window whose procedure only counts them.
#include "ui/native/paint.h"
#include "ui/native/views.h"

#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/graphics/draw/gc.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

namespace win = plat::win;
namespace wt = plat::win::test;

// Layout gives one fixed table of rectangles, colours and opacities, from which Views builds the
// toolkit's scene and RefExpose paints directly, so both sides draw the same shapes. The scene is
// made once and shared; each benchmark asks for it first, which also starts the toolkit, and skips
// if its root is null. The motion benchmarks share Move and differ in the window that lies on top
// when the motions are injected.
constexpr int kViews = 1000;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct Placed {
    uiRect rect;
    win::Colorref colour;
    int opacity;
};

// The positions follow from the index alone, so each call returns the same table. The moduli leave
// room for the 40 by 30 size, keeping each rectangle inside the window: i = 10 gives x = 370 % 360
// = 10 and y = 230 % 270 = 230, with opacity 128 because 10 is a multiple of ten.
std::vector<Placed> Layout() {
    std::vector<Placed> out;
    for (int i = 0; i < kViews; ++i) {
        out.push_back({{(i * 37) % (kWidth - 40), (i * 23) % (kHeight - 30), 40, 30},
                       win::Colorref((i * 2654435761u) & 0xFFFFFF),
                       i % 10 == 0 ? 128 : 255});
    }
    return out;
}

// The draw handler shared by the root and the children. Views stores a child's colour in its
// component field, which is read back here; the rectangle starts at 0, 0 because the handler draws
// in the view's own coordinates.
void Fill(uiView* view, uiGC* gc) {
    _ui_gfx_set_foreground(gc, int32_t(0x01000000 | (view->component & 0xFFFFFF)));
    _ui_gfx_fill_rect(gc, 0, 0, 0, view->width, view->height);
}

int motions = 0;
int CountMotion(uiView*, uiEvent*) {
    ++motions;
    return 0;
}

// Both pointers stay null when the toolkit does not start, which is what the benchmarks test.
struct Scene {
    uiNativeWindow* window = nullptr;
    uiView* root = nullptr;
};

Scene& Views() {
    static Scene scene = [] {
        Scene s;
        if (!ui_testing::start()) {
            return s;
        }
        s.window = _uint_window_new(sizeof(uiNativeWindow), nullptr, UI_WIN_ACTIVATABLE, nullptr);
        const uiRect frame{0, 0, kWidth, kHeight};
        _uint_window_set_rect(s.window, &frame);
        uiViewClass view_class;
        view_class.draw = Fill;
        // The handler table begins at the enter event, so an event's slot is its code less
        // UI_EVENT_ENTER.
        view_class.handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = CountMotion;
        s.root = _ui_view_create(sizeof(uiView), &view_class);
        _ui_view_set_native_window(s.root, s.window);
        _ui_view_set_geometry(s.root, &frame, 0, 0);
        _ui_view_show(s.root, 0);
        for (const Placed& p : Layout()) {
            uiView* view = _ui_view_create(sizeof(uiView), &view_class);
            // The field carries the colour for Fill, not a real component handle.
            view->component = DBHandle(p.colour);
            _ui_view_reparent(s.root, view, 1, nullptr);
            _ui_view_set_geometry(view, &p.rect, 0, 0);
            _ui_view_set_opacity(view, p.opacity);
            _ui_view_show(view, 0);
        }
        _uint_window_show(s.window, 0, 0, 0);
        // The events caused by showing the window are worked off here, so they do not fall into
        // the first timed iteration.
        ui_testing::run_until_idle();
        return s;
    }();
    return scene;
}

void OursExpose(benchmark::State& state) {
    Scene& scene = Views();
    if (scene.root == nullptr) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    for (auto _ : state) {
        // Getting and releasing the context is part of each iteration, as making and deleting the
        // device contexts is in RefExpose.
        uiGC gc{};
        _ui_gfx_get_gc(scene.window->hwnd, 0, &gc);
        _ui_view_paint(scene.root, &gc, 1);
        _ui_gfx_release_gc(&gc);
    }
    state.SetItemsProcessed(state.iterations());
}

void RefExpose(benchmark::State& state) {
    if (Views().root == nullptr) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    const std::vector<Placed> layout = Layout();
    const win::Hdc screen = win::GetDC(nullptr);
    for (auto _ : state) {
        // The bitmap stands in for the window's surface, and the second, 40 by 30 one holds a
        // single translucent rectangle before it is blended.
        const win::Hdc dc = win::CreateCompatibleDC(screen);
        const win::Hbitmap bitmap = win::CreateCompatibleBitmap(screen, kWidth, kHeight);
        // The bitmap the context came with is kept, because a bitmap cannot be deleted while it is
        // selected; it goes back in before the deletes below.
        const win::Hgdiobj old = win::SelectObject(dc, bitmap);
        const win::Hdc layer = win::CreateCompatibleDC(screen);
        const win::Hbitmap layer_bitmap = win::CreateCompatibleBitmap(screen, 40, 30);
        const win::Hgdiobj layer_old = win::SelectObject(layer, layer_bitmap);
        const win::Rect all{0, 0, kWidth, kHeight};
        const win::Hbrush red = win::CreateSolidBrush(0x0000FF);
        win::FillRect(dc, &all, red);
        win::DeleteObject(red);
        // Painted from the last entry to the first, so entry 0 ends up on top where rectangles
        // overlap.
        for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
            const win::Hbrush brush = win::CreateSolidBrush(it->colour);
            if (it->opacity == 255) {
                const win::Rect r{it->rect.x, it->rect.y, it->rect.x + it->rect.width,
                                  it->rect.y + it->rect.height};
                win::FillRect(dc, &r, brush);
            } else {
                // The colour is filled at the layer's origin and then blended at its place. The
                // layer needs no clearing between uses, since each rectangle has the layer's full
                // size and covers what the one before left.
                const win::Rect r{0, 0, it->rect.width, it->rect.height};
                win::FillRect(layer, &r, brush);
                // One constant alpha for the whole rectangle and none per pixel: 128 gives about
                // 128/255 of the new colour and 127/255 of what lies below.
                const win::BlendFunction blend{win::AC_SRC_OVER, 0, uint8_t(it->opacity), 0};
                win::AlphaBlend(dc, it->rect.x, it->rect.y, it->rect.width, it->rect.height, layer, 0, 0,
                                it->rect.width, it->rect.height, blend);
            }
            win::DeleteObject(brush);
        }
        win::SelectObject(layer, layer_old);
        win::DeleteObject(layer_bitmap);
        win::DeleteDC(layer);
        win::SelectObject(dc, old);
        win::DeleteObject(bitmap);
        win::DeleteDC(dc);
    }
    win::ReleaseDC(nullptr, screen);
    state.SetItemsProcessed(state.iterations());
}

int counted = 0;
// Motions are counted and end here; other messages need the default procedure, without which the
// window could not even be created properly.
win::Lresult Counting(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message == win::WM_MOUSEMOVE) {
        ++counted;
        return 0;
    }
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

// Motions between two points of the window, as many per iteration as the range asks.
void Move(int n) {
    // x runs over 10 to 309 and y over 10 to 209, inside the 400 by 300 window; i = 250 gives 260,
    // 60. No two motions in a row have the same position.
    for (int i = 0; i < n; ++i) {
        wt::mouse_move(10 + (i % 300), 10 + (i % 200));
    }
    // Injecting only queues the motions, so the queue is drained here to bring their handling into
    // the measured time.
    ui_testing::run_until_idle();
}

void OursMotions(benchmark::State& state) {
    Scene& scene = Views();
    if (scene.root == nullptr) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    // The injected motions go to the window under the pointer, so the scene has to lie above
    // others at that place. The zero position and size are ignored because of the two flags.
    win::SetWindowPos(scene.window->hwnd, win::HWND_TOP, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_SHOWWINDOW);
    for (auto _ : state) {
        Move(int(state.range(0)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void RefMotions(benchmark::State& state) {
    if (Views().root == nullptr) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    // Made once, as the benchmark function may be called more than once and a window class name
    // can be registered only once.
    static const win::Hwnd window = [] {
        win::WndClassExW wc;
        wc.lpfnWndProc = Counting;
        wc.lpszClassName = u"bench_counting";
        win::RegisterClassExW(&wc);
        return win::CreateWindowExW(0, u"bench_counting", u"", win::WS_POPUP | win::WS_VISIBLE, 0, 0, kWidth,
                                    kHeight, nullptr, nullptr, nullptr, nullptr);
    }();
    win::SetWindowPos(window, win::HWND_TOP, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_SHOWWINDOW);
    for (auto _ : state) {
        Move(int(state.range(0)));
    }
    // Lowered again so that it does not cover the scene's window, which lies in the same corner.
    win::SetWindowPos(window, win::HWND_BOTTOM, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(OursExpose)->Name("ours/expose_1000_views");
BENCHMARK(RefExpose)->Name("ref/expose_1000_views");
// A single iteration of 100,000 motions; the argument reaches Move through state.range(0).
BENCHMARK(OursMotions)->Name("ours/motions_over_1000_views")->Arg(100000)->Iterations(1);
BENCHMARK(RefMotions)->Name("ref/motions_over_1000_views")->Arg(100000)->Iterations(1);

} // namespace
