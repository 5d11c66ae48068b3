// The power broadcast to top-level windows.
#include "platform/win/power.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

#include <vector>

namespace plat::win::test {

namespace {

// The process's own top-level windows, top first.
std::vector<Hwnd> own_top_levels() {
    std::vector<Hwnd> windows;
    // The lambda captures nothing, so it can serve as a plain callback; the list travels through
    // the Lparam. Returning 1 keeps the enumeration going.
    EnumWindows(
        [](Hwnd hwnd, Lparam list) {
            Dword process = 0;
            GetWindowThreadProcessId(hwnd, &process);
            if (process == detail::current_process_id())
                reinterpret_cast<std::vector<Hwnd>*>(list)->push_back(hwnd);
            return Bool(1);
        },
        reinterpret_cast<Lparam>(&windows));
    return windows;
}

} // namespace

// Only PBT_APMQUERYSUSPEND is a question and can be refused. If no window denies it, all of them
// are sent PBT_APMSUSPEND in a second round over the same list.
Lresult power_broadcast(Wparam event, Lparam data) {
    const std::vector<Hwnd> windows = own_top_levels();
    if (event != PBT_APMQUERYSUSPEND) {
        for (Hwnd hwnd : windows)
            SendMessageW(hwnd, WM_POWERBROADCAST, event, data);
        return 1;
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        if (SendMessageW(windows[i], WM_POWERBROADCAST, event, data) == BROADCAST_QUERY_DENY) {
            // Only the windows that had already agreed are told. If the second of three denies,
            // the first hears of the failure and the third is never asked.
            for (size_t j = 0; j < i; ++j)
                SendMessageW(windows[j], WM_POWERBROADCAST, PBT_APMQUERYSUSPENDFAILED, 0);
            return BROADCAST_QUERY_DENY;
        }
    }
    for (Hwnd hwnd : windows)
        SendMessageW(hwnd, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    return 1;
}

} // namespace plat::win::test
