#include "toolkit/async/wait_hook.h"

namespace {

rpc_wait_hook_fn installed_hook = nullptr;

} // namespace

extern "C" rpc_wait_hook_fn rpc_set_wait_hook(rpc_wait_hook_fn hook) {
    const rpc_wait_hook_fn previous = installed_hook;
    installed_hook = hook;
    return previous;
}

extern "C" int rpc_wait_hook_installed() {
    return installed_hook != nullptr;
}

extern "C" void rpc_call_wait_hook() {
    if (installed_hook != nullptr) {
        installed_hook();
    }
}
