#include "ui/events/event_driver.h"

#include "platform/win/user.h"

#include <atomic>

namespace {

namespace win = plat::win;

std::atomic<win::Dword> toolkit_thread{0};
int sysdep_level = -1;

} // namespace

void _ui_set_sysdep_level(int level) {
    sysdep_level = level;
}

int _ui_sysdep_level() {
    return sysdep_level;
}

extern "C" void _ui_event_driver_init(void) {
    // A thread gets its message queue on its first peek; without one, a wake posted by another
    // thread before the loop first waits would be refused and lost.
    win::Msg msg;
    win::PeekMessageW(&msg, nullptr, win::WM_USER, win::WM_USER, win::PM_NOREMOVE);
    toolkit_thread = win::GetCurrentThreadId();
}

extern "C" void _ui_event_wake(void) {
    const win::Dword thread = toolkit_thread.load();
    if (thread != 0) {
        // A thread whose queue is gone has nobody to wake.
        win::PostThreadMessageW(thread, win::WM_APP, 0, 0);
    }
}
