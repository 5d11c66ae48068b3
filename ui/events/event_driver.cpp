#include "ui/events/event_driver.h"

#include "platform/win/user.h"

#include <atomic>

namespace {

namespace win = plat::win;

std::atomic<win::Dword> toolkit_thread{0};

} // namespace

extern "C" void _ui_event_driver_init(void) {
    toolkit_thread = win::GetCurrentThreadId();
}

extern "C" void _ui_event_wake(void) {
    const win::Dword thread = toolkit_thread.load();
    if (thread != 0) {
        // A thread whose queue is gone has nobody to wake.
        win::PostThreadMessageW(thread, win::WM_APP, 0, 0);
    }
}
