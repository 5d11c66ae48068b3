/*
 * Keeps the hooks and the busy state through which a host program follows a waiting remote call,
 * and peeks at the calling thread's window messages. The setters swap a hook and return the old
 * one, so a caller can put it back; the call functions do nothing, or answer 0, when no hook is
 * set. The hooks, the wait argument and the busy state are shared by the whole process.
 */
#include "toolkit/async/wait_hook.h"

#include "platform/win/messages.h"
#include "platform/win/types.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"

namespace {

rpc_wait_hook_fn wait_hook = nullptr;
rpc_busy_hook_fn busy_hook = nullptr;
rpc_precall_hook_fn precall_hook = nullptr;
intptr_t wait_argument = 0;
intptr_t busy_state = 1;

} // namespace

extern "C" rpc_wait_hook_fn rpc_set_wait_hook(rpc_wait_hook_fn hook) {
    const rpc_wait_hook_fn previous = wait_hook;
    wait_hook = hook;
    return previous;
}

extern "C" rpc_busy_hook_fn rpc_set_busy_hook(rpc_busy_hook_fn hook) {
    const rpc_busy_hook_fn previous = busy_hook;
    busy_hook = hook;
    return previous;
}

extern "C" rpc_precall_hook_fn rpc_set_precall_hook(rpc_precall_hook_fn hook) {
    const rpc_precall_hook_fn previous = precall_hook;
    precall_hook = hook;
    return previous;
}

extern "C" int rpc_wait_hook_installed() {
    return wait_hook != nullptr;
}

extern "C" void rpc_call_wait_hook() {
    if (wait_hook != nullptr) {
        wait_hook(wait_argument);
    }
}

extern "C" intptr_t rpc_call_precall_hook() {
    return precall_hook != nullptr ? precall_hook() : 0;
}

extern "C" void rpc_set_busy(intptr_t state) {
    if (state == busy_state) {
        return;
    }
    // The state is stored before the hook runs, so a hook that calls rpc_get_busy sees the new
    // value and one that sets the same state again returns at once.
    busy_state = state;
    if (busy_hook != nullptr) {
        busy_hook(state);
    }
}

extern "C" intptr_t rpc_get_busy() {
    return busy_state;
}

extern "C" void rpc_set_long_call(intptr_t argument, int flag) {
    // The busy hook may run here, while wait_argument still holds the previous value.
    rpc_set_busy(flag ? 0 : 1);
    wait_argument = argument;
}

namespace {

plat::win::Bool take_visible(plat::win::Hwnd window, plat::win::Lparam found) {
    // Returning 1 continues the enumeration; returning 0 ends it at the first visible window.
    if (!plat::win::IsWindowVisible(window)) {
        return 1;
    }
    *reinterpret_cast<plat::win::Hwnd*>(found) = window;
    return 0;
}

} // namespace

plat::win::HwndTag* rpc_find_visible_window() {
    plat::win::Hwnd found = nullptr;
    plat::win::EnumThreadWindows(plat::win::GetCurrentThreadId(), take_visible,
                                 reinterpret_cast<plat::win::Lparam>(&found));
    return found;
}

bool rpc_window_message_waiting() {
    plat::win::Msg message = {};
    // The peek makes the thread's queue exist, as a first message call does.
    plat::win::PeekMessageW(&message, nullptr, 0, 0, plat::win::PM_NOREMOVE);
    plat::win::Hwnd window = rpc_find_visible_window();
    return window != nullptr && plat::win::PeekMessageW(&message, window, 0, 0, plat::win::PM_NOREMOVE) != 0;
}
