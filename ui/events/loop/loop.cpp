// The loop body: everything queued for the main thread first, then one trail line while playback
// runs, else one event from the driver, waiting only when nothing is queued.
#include "ui/events/loop/loop.h"

#include "platform/win/user.h"
#include "ui/events/loop/action_queue.h"
#include "ui/events/loop/trail_player.h"
#include "ui/kernel/main_thread.h"
#include "ui/resources/db/db.h"

namespace {

namespace win = plat::win;

DBHandle working_dialog = DB_NULL_HANDLE;
bool quit_seen = false;

void RunQueued() {
    _main_thread_call_callbacks();
    _ui_krn_drain_actions();
}

bool Pending() {
    return _main_thread_callback_count() > 0 || _ui_krn_queued_action_count() > 0;
}

// Delivers one message; the driver's own wake-ups carry nothing to deliver.
void Deliver(const win::Msg& msg) {
    if (msg.hwnd == nullptr && msg.message == win::WM_APP) {
        return;
    }
    win::TranslateMessage(&msg);
    win::DispatchMessageW(&msg);
}

// One event: without waiting while work is queued; false when the queue was told to quit.
bool EventStep() {
    win::Msg msg;
    if (Pending()) {
        if (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            if (msg.message == win::WM_QUIT) {
                return false;
            }
            Deliver(msg);
        }
        return true;
    }
    if (!win::GetMessageW(&msg, nullptr, 0, 0)) {
        return false;
    }
    Deliver(msg);
    return true;
}

} // namespace

extern "C" void _ui_run_event_loop(int level, const int* nesting) {
    while (*nesting == level && !quit_seen) {
        RunQueued();
        if (*nesting != level) {
            break;
        }
        if (_ui_trail_play_step() != 0) {
            continue;
        }
        if (!EventStep()) {
            quit_seen = true;
        }
    }
}

extern "C" void _ui_update(void) {
    RunQueued();
    win::Msg msg;
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE) && msg.message != win::WM_QUIT) {
        Deliver(msg);
        RunQueued();
    }
}

extern "C" void _ui_end_callback_processing(void) {
    // Graphics, cursors and the working dialog have nothing to reset before their layers exist.
}

extern "C" void _ui_event_driver_exit(void) {
    win::PostThreadMessageW(win::GetCurrentThreadId(), win::WM_APP, 0, 0);
}

extern "C" void _ui_event_driver_set_working(uint32_t dialog) {
    working_dialog = dialog;
}

extern "C" uint32_t _ui_event_driver_working(void) {
    return working_dialog;
}

extern "C" void _ui_forget_pending_focus(uint32_t) {
    // No pending focus is kept before the focus layer exists.
}
