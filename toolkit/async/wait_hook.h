// The hooks through which a host program is told while a remote call waits:
// the wait hook (called while input is awaited, with the wait argument), the
// busy hook (told when the busy state changes) and the pre-call hook (asked
// before an outermost prod call).
#pragma once

#include <cstdint>

extern "C" {

typedef void (*rpc_wait_hook_fn)(intptr_t argument);
typedef void (*rpc_busy_hook_fn)(intptr_t state);
typedef intptr_t (*rpc_precall_hook_fn)();

// Each installs its hook (null removes it) and answers the previous one.
rpc_wait_hook_fn rpc_set_wait_hook(rpc_wait_hook_fn hook);
rpc_busy_hook_fn rpc_set_busy_hook(rpc_busy_hook_fn hook);
rpc_precall_hook_fn rpc_set_precall_hook(rpc_precall_hook_fn hook);
int rpc_wait_hook_installed();
// Calls the wait hook, when one is installed, with the wait argument.
void rpc_call_wait_hook();
// The pre-call hook's answer, or 0.
intptr_t rpc_call_precall_hook();
// The busy state starts at 1; a change calls the busy hook.
void rpc_set_busy(intptr_t state);
intptr_t rpc_get_busy();
// Busy state := !flag, then wait argument := argument.
void rpc_set_long_call(intptr_t argument, int flag);
}

namespace plat::win {
struct HwndTag;
}

// The first visible window of the calling thread, or null.
plat::win::HwndTag* rpc_find_visible_window();
// Makes sure the thread has its message queue, then tells whether a message for its visible window
// waits (without taking it).
bool rpc_window_message_waiting();
