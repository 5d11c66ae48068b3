#include "ui/events/actions_queued.h"

namespace {
ui_actions_queued_fn installed = nullptr;
}

extern "C" ui_actions_queued_fn _ui_set_actions_queued_hook(ui_actions_queued_fn hook) {
    const ui_actions_queued_fn previous = installed;
    installed = hook;
    return previous;
}

extern "C" void _ui_actions_queued_hook(int pending_before) {
    if (installed != nullptr) {
        installed(pending_before);
    }
}
