// The test interface: reset, clock control, queued input and the trace.
#include "platform/clock/tick.h"
#include "platform/win/internal/atoms.h"
#include "platform/win/internal/attach.h"
#include "platform/win/internal/extras.h"
#include "platform/win/internal/failures.h"
#include "platform/win/internal/fonts.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/hooks.h"
#include "platform/win/internal/monitors.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/sysvalues.h"
#include "platform/win/internal/trace.h"
#include "platform/win/internal/wm.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <algorithm>
#include <string>

namespace plat::win::test {

using namespace detail;

// Leftovers are recorded before the state that holds them is cleared: atoms_in_use runs before
// clear_atoms, and gdi_leaks before clear_gdi. A new check has to go ahead of the matching clear,
// or it would find nothing to report.
std::vector<std::string> reset() {
    std::vector<std::string> leaks;
    {
        UserState& s = user();
        std::lock_guard lock(s.mutex);
        std::vector<int> numbers;
        s.windows.for_each([&](const Window& w) { numbers.push_back(w.number); });
        // Sorted so that the report lists windows by number whatever order for_each visits them
        // in.
        std::sort(numbers.begin(), numbers.end());
        for (int n : numbers)
            leaks.push_back("window #" + std::to_string(n));
        // The queue entries stay in the map and are emptied in place. Timers are reported as one
        // count per queue, such as "2 timer(s)", while windows get a line each.
        for (auto& [thread, q] : s.queues) {
            if (!q->timers.empty())
                leaks.push_back(std::to_string(q->timers.size()) + " timer(s)");
            drop_thread_windows(*q);
            q->timers.clear();
            q->posted.clear();
            q->input.clear();
            q->quit = false;
            q->focus = nullptr;
        }
        s.windows.clear();
        s.window_count = 0;
        s.classes.clear();
        // Counters restart so that the values a test sees do not depend on the tests run before
        // it.
        s.next_class_atom = 0xC000;
        s.next_thread_timer = 1;
        clear_attachments();
    }
    if (const size_t n = atoms_in_use())
        leaks.push_back(std::to_string(n) + " atom(s)");
    clear_atoms();
    for (std::string& line : gdi_leaks())
        leaks.push_back(std::move(line));
    // clear_hooks does both jobs in one call: it clears and hands back the lines to report.
    for (std::string& line : clear_hooks())
        leaks.push_back(std::move(line));
    reset_extras();
    reset_monitors();
    clear_gdi();
    // Private fonts are no leak (the toolkit keeps its own until the process ends), but no test may
    // see another's.
    forget_private_faces();
    forget_glyphs();
    reset_cursors();
    reset_keyboard_layouts();
    clear_clipboard();
    reset_sysvalues();
    clear_failures();
    reset_window_manager();
    clock::tick_reset();
    trace_start();
    return leaks;
}

void advance(uint64_t ms) {
    clock::tick_advance(ms);
}

void queue_input(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
    post(hwnd, msg, wp, lp, true);
}

std::vector<std::string> trace_take() {
    return trace_lines_take();
}

int window_number(Hwnd hwnd) {
    // The lock covers both the lookup and the read of the number, because the pointer refers to
    // shared window state. A handle that find_window does not know gives 0.
    std::lock_guard lock(user().mutex);
    const Window* w = find_window(hwnd);
    return w ? w->number : 0;
}

} // namespace plat::win::test
