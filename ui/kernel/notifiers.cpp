// Each list is singly linked. A walk raises the in-use count of every entry first, so entries added
// meanwhile wait for the next walk, and an entry removed while counted only loses its function until
// the walk lets go of it.
#include "ui/kernel/notifiers.h"

#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"

namespace {

struct Notifier {
    Notifier* next;
    void* function;
    void* data;
    int kind;
    int in_use;
};

struct NotifierList {
    Notifier* first = nullptr;
};

NotifierList dialog_notifiers;
NotifierList action_notifiers;
NotifierList mapkey_notifiers;

int Add(NotifierList& list, int kind, void* function, void* data) {
    if (function == nullptr) {
        return 0;
    }
    Notifier** end = &list.first;
    while (*end != nullptr) {
        end = &(*end)->next;
    }
    *end = new Notifier{nullptr, function, data, kind, 0};
    return 0;
}

void Unlink(NotifierList& list, Notifier* entry) {
    for (Notifier** at = &list.first; *at != nullptr; at = &(*at)->next) {
        if (*at == entry) {
            *at = entry->next;
            delete entry;
            return;
        }
    }
}

int Remove(NotifierList& list, int kind, void* function, void* data) {
    for (Notifier* e = list.first; e != nullptr; e = e->next) {
        if (e->function == function && e->data == data && e->kind == kind) {
            if (e->in_use > 0) {
                e->function = nullptr;
                e->data = nullptr;
            } else {
                Unlink(list, e);
            }
            return 0;
        }
    }
    return -1;
}

// Calls `call(function, data)` for every entry of the kind that was listed when the walk began.
template <typename Call> void Walk(NotifierList& list, int kind, Call call) {
    for (Notifier* e = list.first; e != nullptr; e = e->next) {
        ++e->in_use;
    }
    for (Notifier* e = list.first; e != nullptr; e = e->next) {
        if (e->function != nullptr && e->in_use > 0 && e->kind == kind) {
            call(e->function, e->data);
        }
    }
    for (Notifier* e = list.first; e != nullptr;) {
        Notifier* next = e->next;
        if (e->in_use > 0 && --e->in_use == 0 && e->function == nullptr && e->data == nullptr) {
            Unlink(list, e);
        }
        e = next;
    }
}

// The name of the function when calls are traced, null otherwise.
const char* TracedName(void* function) {
    return _ui_debug_functions_on() ? _ui_function_name_of(function) : nullptr;
}

} // namespace

int _ui_krn_add_dialog_notifier(int kind, ui_dialog_notify_fn function, void* data) {
    return Add(dialog_notifiers, kind, reinterpret_cast<void*>(function), data);
}

int _ui_krn_remove_dialog_notifier(int kind, ui_dialog_notify_fn function, void* data) {
    return Remove(dialog_notifiers, kind, reinterpret_cast<void*>(function), data);
}

void _ui_krn_call_dialog_notifiers(int kind, const char* device_name) {
    Walk(dialog_notifiers, kind, [&](void* function, void* data) {
        const char* name = TracedName(function);
        const char* device = device_name != nullptr ? device_name : "";
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Entering dialog %s %d notification callback %s()\n", device,
                         kind, name);
        }
        reinterpret_cast<ui_dialog_notify_fn>(function)(device_name, data);
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Leaving dialog %s %d notification callback %s()\n", device,
                         kind, name);
        }
    });
}

void _ui_krn_dialog_notify(int kind, const char* device_name) {
    _ui_krn_call_dialog_notifiers(kind, device_name);
}

int _ui_krn_add_action_notifier(ui_action_notify_fn function, void* data) {
    return Add(action_notifiers, 0, reinterpret_cast<void*>(function), data);
}

int _ui_krn_remove_action_notifier(ui_action_notify_fn function, void* data) {
    return Remove(action_notifiers, 0, reinterpret_cast<void*>(function), data);
}

void _ui_krn_call_action_notifiers(int action) {
    Walk(action_notifiers, 0, [&](void* function, void* data) {
        const char* name = TracedName(function);
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Entering action %d notification callback %s()\n", action, name);
        }
        reinterpret_cast<ui_action_notify_fn>(function)(action, data);
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Leaving action %d notification callback %s()\n", action, name);
        }
    });
}

int _ui_krn_add_mapkey_notifier(ui_mapkey_notify_fn function, void* data) {
    return Add(mapkey_notifiers, 0, reinterpret_cast<void*>(function), data);
}

int _ui_krn_remove_mapkey_notifier(ui_mapkey_notify_fn function, void* data) {
    return Remove(mapkey_notifiers, 0, reinterpret_cast<void*>(function), data);
}

void _ui_krn_call_mapkey_notifiers(int command, const char* text) {
    Walk(mapkey_notifiers, 0, [&](void* function, void* data) {
        const char* name = TracedName(function);
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Entering mapkey cmd notification callback %s()", name);
        }
        reinterpret_cast<ui_mapkey_notify_fn>(function)(command, text, data);
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Leaving mapkey cmd notification callback %s()", name);
        }
    });
}
