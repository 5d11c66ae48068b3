// The wait hook of outstanding remote calls: a function the caller installs
// so that its windows stay alive while a call waits for its reply.
#pragma once

extern "C" {

typedef void (*rpc_wait_hook_fn)();

// Installs the hook (null removes it); answers the previous one.
rpc_wait_hook_fn rpc_set_wait_hook(rpc_wait_hook_fn hook);
int rpc_wait_hook_installed();
// Calls the hook when one is installed.
void rpc_call_wait_hook();
}
