// The native driver's step: which message comes next (a saved one, the working device's stop
// message, else one taken in a wait that also serves the watched handles), and the level-0 form of
// the step that runs without a display.
#include "ui/events/loop/loop.h"

#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/events/trail/playback.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/native.h"
#include "ui/kernel/redraw_list.h"

#include <algorithm>
#include <vector>

// The window layer's direct call of a toolkit window's own procedure.
plat::win::Lresult _uint_send_to_window(plat::win::Hwnd hwnd, plat::win::Uint message, plat::win::Wparam wp,
                                        plat::win::Lparam lp);

namespace {

namespace win = plat::win;

// The count of passes that find only timers waiting before the working device is stopped. Setting
// a device loads 32, each such pass takes one off, and the 32nd reaches 0 and yields the stop
// message. Passes that find input or paint work leave the count as it is.
constexpr int kIdleCountdown = 32;
// The queue kinds that hold the stop message back: while one of them is waiting, the working
// device goes on.
constexpr win::Uint kNoInput =
    win::QS_KEY | win::QS_MOUSEMOVE | win::QS_MOUSEBUTTON | win::QS_PAINT | win::QS_RAWINPUT;

// A message put aside for the next call, with the window it was addressed to when it was saved.
struct SavedMessage {
    win::Msg message;
    win::Hwnd window;
};

// A single slot; WM_NULL in it means empty, so a null message is not stored here.
SavedMessage saved{};
DBHandle working_device = DB_NULL_HANDLE;
int idle_countdown = 0;
// Runs parallel to watched_handles: the index a wait returns for a handle picks the record here,
// so both vectors must grow and shrink together.
std::vector<ui_watch_record*> watched;
std::vector<win::WaitHandle> watched_handles;

win::Msg NullMessage() {
    win::Msg message;
    message.hwnd = _uint_app_window();
    message.message = win::WM_NULL;
    return message;
}

// Waits for the next message; the watched handles' callbacks run while it waits. 1 for a message, 0
// for WM_QUIT, a time-out or a failure.
int PeekMsg(win::Msg* message, win::Uint remove, win::Dword timeout, win::Dword wake_flags) {
    // Waiting for the user: the toolkit is ready.
    _ui_trace_activity(UI_ACTIVITY_READY, nullptr);
    int result = 0;
    if (watched.empty()) {
        // With nothing watched, only an infinite time-out blocks, and GetMessageW then removes the
        // message whatever the remove argument says. Any other time-out is a plain look at the
        // queue.
        result = timeout == win::INFINITE ? win::GetMessageW(message, nullptr, 0, 0)
                                          : win::PeekMessageW(message, nullptr, 0, 0, remove);
    } else {
        for (;;) {
            const win::Dword count = win::Dword(watched_handles.size());
            // The result is the index of a signalled handle, or the count itself when the message
            // queue woke the wait. Count and data are read anew on each turn because a callback
            // may add or remove watched handles.
            const win::Dword woken = win::MsgWaitForMultipleObjectsEx(count, watched_handles.data(), timeout,
                                                                      win::QS_ALLINPUT, wake_flags);
            if (woken < count) {
                _uint_watch_handle_callback(watched[woken]);
                // The callback queued actions and no message is waiting, so another wait could
                // leave them lying. The posted null message also wakes whichever wait comes next.
                // With messages waiting, the loop goes on and fetches one.
                if (_ui_krn_actions_pending() > 0 && win::GetQueueStatus(win::QS_ALLEVENTS) == 0) {
                    win::PostMessageW(_uint_app_window(), win::WM_NULL, 0, 0);
                    return 0;
                }
                continue;
            }
            // A time-out or a failed wait.
            if (woken != count) {
                return 0;
            }
            if (timeout != win::INFINITE) {
                result = win::PeekMessageW(message, nullptr, 0, 0, remove);
                break;
            }
            // A wake-up does not promise a message that can be fetched. Calling GetMessageW
            // without this look could block while nobody serves the watched handles. GetMessageW
            // then gives 0 for WM_QUIT, which the look alone does not tell apart.
            if (win::PeekMessageW(message, nullptr, 0, 0, win::PM_NOREMOVE)) {
                result = win::GetMessageW(message, nullptr, 0, 0);
                break;
            }
        }
    }
    _uint_trace_message(message, "return", "_uint_peek_msg");
    return result;
}

// The level-0 step: the callbacks from other threads, then a wait when nothing is queued.
int NoDisplayStep(const win::Msg* message) {
    if (message != nullptr) {
        return 0;
    }
    // A callback may have left the loop; the loop must look at its level before anything waits.
    if (_main_thread_call_callbacks() != 0 || (_ui_trail_playback_active() != 0 && _ui_trail_line_ready() != 0)) {
        return 1;
    }
    // Callbacks or actions still waiting must get their turn first, since the wait below blocks
    // until a message arrives.
    if (_main_thread_callback_count() > 0 || _ui_krn_actions_pending() > 0) {
        return 1;
    }
    _ui_trail_begin_wait();
    win::Msg next;
    win::GetMessageW(&next, nullptr, 0, 0);
    // A nonzero result from the hook means that the message is used up and is not dispatched.
    if (_ui_process_external_msgs_hook(&next) == 0) {
        win::TranslateMessage(&next);
        win::DispatchMessageW(&next);
    }
    return 1;
}

} // namespace

// Chooses the form of the step: no display, trail playback, a message handed in by a host, an
// embedded step, then the ordinary fetch. The order matters, as playback takes even a host's
// message before the hosted path can see it.
extern "C" int _uint_process_next_event(const win::Msg* message, intptr_t, intptr_t, int* queued) {
    if (_ui_sysdep_level() == 0) {
        return NoDisplayStep(message);
    }
    if (queued != nullptr) {
        *queued = 0;
    }
    // A capture taken while input was held back would keep the pointer's messages from everybody else.
    if (const win::Hwnd capture = _uint_take_flushed_capture(); capture != nullptr && win::GetCapture() == capture) {
        // The window is told to end its mode while it still holds the capture, and only then is
        // the capture taken away. A capture that has since passed to another window is left alone.
        _uint_send_to_window(capture, win::WM_CANCELMODE, 0, 0);
        win::ReleaseCapture();
    }
    if (_ui_trail_playback_active() != 0) {
        if (message == nullptr) {
            _main_thread_call_callbacks();
        }
        // Held back by its sync tags, the next line waits for the window system, a peer marking a tag
        // ready, or a tag's watchdog; each of them wakes the wait.
        if (_ui_trail_line_ready() != 0 || _main_thread_callback_count() > 0 || _ui_krn_actions_pending() > 0) {
            _uint_process_external_msgs(message, 0);
        } else {
            _ui_trail_begin_wait();
            _uint_process_external_msgs(message, 1);
        }
        if (message != nullptr && queued != nullptr && _ui_krn_actions_pending() > 0) {
            *queued = 1;
        }
        return 1;
    }
    if (message != nullptr) {
        // A host's own message loop hands messages in; the toolkit's loops never do.
        return _uint_process_hosted_event(message, queued);
    }
    if (_uint_embedded_step() == 1) {
        return 1;
    }
    return _uint_krn_process_event(nullptr, nullptr, nullptr);
}

// The message stays in the queue, but the look is not free of effects: callbacks of signalled
// watched handles run during it.
extern "C" int _uint_events_pending(void) {
    win::Msg message;
    return PeekMsg(&message, win::PM_NOREMOVE, 0, 0) != 0 ? 1 : 0;
}

// Sources in order: the saved message, the working device's stop message, then a blocking wait.
// Redraws and raises are done first, because the wait may last.
extern "C" int _uint_next_message(win::Msg* message) {
    _ui_redraw_list_flush_all();
    _ui_process_pending_raise();
    if (saved.message.message != win::WM_NULL) {
        const SavedMessage taken = saved;
        saved = SavedMessage{};
        // The window may have been destroyed since the message was saved; such a message is
        // dropped and the search goes on below. Messages without a window are kept.
        if (taken.message.hwnd == nullptr ||
            (win::IsWindow(taken.message.hwnd) && taken.window == taken.message.hwnd)) {
            *message = taken.message;
            return taken.message.message == win::WM_QUIT ? 0 : 1;
        }
    }
    if (working_device != DB_NULL_HANDLE && win::GetQueueStatus(kNoInput) == 0) {
        const bool timers_only = win::GetQueueStatus(win::QS_TIMER) != 0;
        // With no timer waiting the stop comes at once; with timers only, the countdown must run
        // out first, so a steady timer cannot put it off for ever.
        if (!timers_only || --idle_countdown <= 0) {
            *message = NullMessage();
            message->message = UI_STOP_WORKING_MESSAGE;
            return 1;
        }
    }
    const int queued_before = _ui_krn_actions_pending();
    const int result = PeekMsg(message, win::PM_REMOVE, win::INFINITE, win::MWMO_INPUTAVAILABLE);
    // Actions queued during the wait go before the message fetched: it is saved and a null message
    // returned in its place. With 0 actions before and 1 after, a fetched key waits for the next
    // call. WM_QUIT gives 0, not -1, so it is saved too and ends that next call with 0.
    if (result != -1 && message->message != win::WM_NULL && _ui_krn_actions_pending() > queued_before) {
        saved = {*message, message->hwnd};
        *message = NullMessage();
        return 1;
    }
    return result > 0 ? 1 : 0;
}

// Returns -1 and keeps the former device when the class parts are missing or their first entry is
// 0. Success restarts the countdown.
extern "C" int _uint_set_working_device(DBHandle device) {
    const auto* parts = static_cast<const intptr_t*>(_ui_attr_retrieve_ptr(device, uiattr::k_ClassParts));
    if (parts == nullptr || parts[0] == 0) {
        return -1;
    }
    working_device = device;
    idle_countdown = kIdleCountdown;
    return 0;
}

extern "C" DBHandle _uint_working_device(void) {
    return working_device;
}

extern "C" void _uint_clear_working_device(void) {
    working_device = DB_NULL_HANDLE;
}

// Adding a record twice or removing an unknown one gives -1 and changes nothing. The handle is
// copied on adding, so later changes to the record's handle do not reach the wait.
extern "C" int _uint_watch_handle(ui_watch_record* record, int add) {
    const auto at = std::find(watched.rbegin(), watched.rend(), record);
    if (add != 0) {
        if (at != watched.rend()) {
            return -1;
        }
        watched.push_back(record);
        watched_handles.push_back(record->handle);
        return 0;
    }
    if (at == watched.rend()) {
        return -1;
    }
    // The base of a reverse iterator lies one past its element: for the second of three records it
    // is at index 2, and less 1 gives 1.
    const auto index = std::distance(watched.begin(), at.base()) - 1;
    watched.erase(watched.begin() + index);
    watched_handles.erase(watched_handles.begin() + index);
    return 0;
}

extern "C" void _uint_watch_handle_callback(ui_watch_record* record) {
    if (record == nullptr || record->handle == 0 || record->callback == nullptr) {
        return;
    }
    // While the flag is set, an unwatch from inside the callback only zeroes the handle, so the
    // record is still alive when the callback returns.
    record->in_callback = 1;
    const int keep = record->callback(record->data, record->argument);
    record->in_callback = 0;
    if (keep == 0 || record->handle == 0) {
        _uint_unwatch_handle(record);
    }
}

// Deletes the record, so it must come from new and must not be used afterwards. From within its
// own callback the deletion is left to the caller of that callback.
extern "C" int _uint_unwatch_handle(ui_watch_record* record) {
    if (record == nullptr) {
        return -1;
    }
    if (record->in_callback != 0) {
        record->handle = 0;
        return 0;
    }
    const int result = _uint_watch_handle(record, 0);
    delete record;
    return result;
}

// Serves messages during playback. Without blocking it ends when the queue is empty; with blocking
// it ends on WM_QUIT, a failure or WM_APP. In both forms a message taken by the hook ends it.
extern "C" void _uint_process_external_msgs(const win::Msg* first, int blocking) {
    _ui_redraw_list_flush_all();
    _ui_process_pending_raise();
    win::Msg message;
    bool have = first != nullptr;
    if (have) {
        // A copy, because the filter below changes the message in place.
        message = *first;
    }
    for (;;) {
        if (!have) {
            have = blocking != 0 ? win::GetMessageW(&message, nullptr, 0, 0) > 0
                                 : win::PeekMessageW(&message, nullptr, 0, 0, win::PM_REMOVE) != 0;
            if (!have) {
                return;
            }
        }
        have = false;
        if (blocking != 0 && message.message == win::WM_APP) {
            _uint_trace_message(&message, "app", "uint_update");
            return;
        }
        if (_ui_process_external_msgs_hook(&message) != 0) {
            _uint_trace_message(&message, "ext", "uint_update");
            return;
        }
        // Real input is thrown away here and does not reach a window; a press still calls the
        // global input action.
        if (_uint_is_input_message(message.message)) {
            _uint_trace_message(&message, "junk", "uint_update");
            if (_uint_is_press_message(message.message)) {
                _uint_trace_message(&message, "junk2", "uint_update");
                _ui_krn_global_call_action(UI_INPUT_ACTION);
            }
            continue;
        }
        _uint_trace_message(&message, "Dispatch", "uint_update");
        _uint_filter_message(&message);
        win::TranslateMessage(&message);
        win::DispatchMessageW(&message);
    }
}
