// The keyboard focus of each thread.
#include "platform/win/hooks.h"
#include "platform/win/internal/attach.h"
#include "platform/win/internal/hooks.h"
#include "platform/win/internal/state.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"

namespace plat::win {

using namespace detail;

// Works in three stages: check under the lock, ask the hook without it, then store under the lock
// and send the messages without it. Hook and window procedures may call back into the focus
// functions, which take the same lock.
Hwnd SetFocus(Hwnd hwnd) {
    Hwnd previous = nullptr;
    Queue& q = own_queue();
    {
        std::lock_guard lock(user().mutex);
        // A focus window that no longer exists counts as none, so it gets no WM_KILLFOCUS and is
        // not returned.
        previous = q.focus != nullptr && find_window(q.focus) != nullptr ? q.focus : nullptr;
        if (hwnd != nullptr) {
            const Window* w = find_window(hwnd);
            if (w == nullptr) {
                set_last_error(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (!input_attached(w->thread, GetCurrentThreadId())) {
                set_last_error(ERROR_ACCESS_DENIED);
                return nullptr;
            }
        }
        // Nothing changes, so neither the hook nor a window hears of it.
        if (hwnd == previous) {
            return previous;
        }
    }
    if (cbt_refuses(HCBT_SETFOCUS, reinterpret_cast<Wparam>(hwnd), reinterpret_cast<Lparam>(previous))) {
        return nullptr;
    }
    {
        std::lock_guard lock(user().mutex);
        // Stored before the messages go out, so a handler on this thread that calls GetFocus
        // already sees the new window.
        q.focus = hwnd;
        share_input(q);
    }
    if (previous != nullptr) {
        SendMessageW(previous, WM_KILLFOCUS, Wparam(hwnd), 0);
    }
    if (hwnd != nullptr) {
        SendMessageW(hwnd, WM_SETFOCUS, Wparam(previous), 0);
    }
    return previous;
}

// Gives null for a thread without a queue and for a focus window that is gone.
Hwnd GetFocus() {
    std::lock_guard lock(user().mutex);
    const auto queue = user().queues.find(GetCurrentThreadId());
    if (queue == user().queues.end() || queue->second->focus == nullptr) {
        return nullptr;
    }
    return find_window(queue->second->focus) != nullptr ? queue->second->focus : nullptr;
}

} // namespace plat::win
