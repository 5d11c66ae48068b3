// Injected mouse moves through the toolkit's mouse tracking over an 8-deep chain of toolkit windows,
// each move crossing the chain (enter and leave to every window between), against the same moves
// retrieved and dispatched without tracking.
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/loop/native_events.h"
#include "ui/resources/db/db.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;

constexpr int kDepth = 8;
constexpr int kInset = 10;
constexpr int kOuterSize = 200;
constexpr int kMoves = 100000;

int heard = 0;

win::Lresult Quiet(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message == UI_MOUSE_ENTER_MESSAGE || message == UI_MOUSE_LEAVE_MESSAGE) {
        ++heard;
        return 0;
    }
    return win::DefWindowProcW(window, message, wp, lp);
}

// A top-level window and seven nested children, each inset by 10 pixels, every one a toolkit
// window (its user data a component key).
std::vector<win::Hwnd> MakeChain() {
    static const std::vector<DBHandle> keys = [] {
        db_initialize(29);
        std::vector<DBHandle> made;
        for (int depth = 0; depth < kDepth; ++depth) {
            made.push_back(db_add_key("/", ("w" + std::to_string(depth)).c_str(), DB_DIRECT_KEY));
        }
        return made;
    }();
    win::WndClassExW wc;
    wc.lpfnWndProc = Quiet;
    wc.lpszClassName = u"BenchChain";
    win::RegisterClassExW(&wc);
    std::vector<win::Hwnd> chain;
    win::Hwnd parent = nullptr;
    for (int depth = 0; depth < kDepth; ++depth) {
        const int size = kOuterSize - 2 * kInset * depth;
        const win::Dword style = (parent != nullptr ? win::WS_CHILD : win::WS_POPUP) | win::WS_VISIBLE;
        const int at = parent != nullptr ? kInset : 0;
        const win::Hwnd window = win::CreateWindowExW(0, u"BenchChain", u"", style, at, at, size, size,
                                                      parent, nullptr, nullptr, nullptr);
        win::SetWindowLongPtrW(window, win::GWLP_USERDATA, intptr_t(keys[size_t(depth)]));
        chain.push_back(window);
        parent = window;
    }
    win::Msg m;
    while (win::PeekMessageW(&m, nullptr, 0, 0, win::PM_REMOVE)) {
        win::DispatchMessageW(&m);
    }
    return chain;
}

void DestroyChain(const std::vector<win::Hwnd>& chain) {
    win::DestroyWindow(chain.front());
    win::UnregisterClassW(u"BenchChain", nullptr);
}

// The moves alternate between the outermost window's edge and the middle of the innermost one.
void Moves(benchmark::State& state, bool tracked) {
    const std::vector<win::Hwnd> chain = MakeChain();
    int n = 0;
    heard = 0;
    win::Msg m;
    for (auto _ : state) {
        const int at = (++n & 1) != 0 ? kOuterSize / 2 : 2;
        win::test::mouse_move(at, at);
        while (win::PeekMessageW(&m, nullptr, 0, 0, win::PM_REMOVE)) {
            if (tracked && (m.message == win::WM_MOUSEMOVE || m.message == win::WM_MOUSELEAVE)) {
                _uint_mouse_tracking(&m);
            }
            win::DispatchMessageW(&m);
        }
    }
    state.counters["notices_per_move"] = double(heard) / double(state.iterations());
    DestroyChain(chain);
}

void OursTrackedMoves(benchmark::State& state) {
    Moves(state, true);
}

void RefUntrackedMoves(benchmark::State& state) {
    Moves(state, false);
}

} // namespace

BENCHMARK(OursTrackedMoves)->Name("ours/moves_8_deep_chain")->Iterations(kMoves);
BENCHMARK(RefUntrackedMoves)->Name("ref/moves_8_deep_chain")->Iterations(kMoves);
