// The toolkit's small hooks and stored values.
#include "ui/kernel/desktop_hooks.h"

#include "coretools/bind.h"
#include "ui/events/hidden_env.h"
#include "ui/kernel/msg/msg.h"

namespace {

constexpr ui_hidden_name kInvisiblePickSwitch = ui_hide("UI_INVISIBLE_PICK_MODE");

enum class PickMode { Undecided, Off, On };

ui_modal_hook_fn modal_hook = nullptr;
ui_event_filter_fn event_filter = nullptr;
void* event_filter_data = nullptr;
PickMode pick_mode = PickMode::Undecided;
int graph_select_flag = 0;

using parse_lf_fn = int (*)(const char* text, void* result);
// Looked up once: the first validation decides whether an application function is bound.
parse_lf_fn parse_function = nullptr;
// Set before the lookup itself, so an unbound name is not asked for again; an application must
// bind "parse_lf" before the first text is validated.
bool parse_function_looked_up = false;

} // namespace

void _ui_set_modal_hook(ui_modal_hook_fn hook) {
    modal_hook = hook;
}

int _ui_modal_hook_active() {
    return modal_hook != nullptr ? modal_hook() : 0;
}

void _ui_set_event_filter(ui_event_filter_fn filter, void* data) {
    event_filter = filter;
    event_filter_data = data;
}

int _ui_event_filter_allows(void* event) {
    if (event_filter == nullptr) {
        return 1;
    }
    // Reduces the filter's answer to 0 or 1: a filter that returns -1 or 5 still lets the event
    // through.
    return event_filter(event, event_filter_data) == 0 ? 0 : 1;
}

void _ui_init_invisible_pick_mode(int value) {
    // The first decision stands, whichever caller made it.
    if (pick_mode != PickMode::Undecided) {
        return;
    }
    const char* overriding = _ui_getenv_hidden(kInvisiblePickSwitch);
    if (overriding == nullptr) {
        pick_mode = value != 0 ? PickMode::On : PickMode::Off;
        return;
    }
    // The variable replaces `value` completely: an empty text, "TRUE" or "t" turns the mode on,
    // while "1", "yes" or "FALSE" turns it off.
    const bool on = *overriding == 0 || *overriding == 'T' || *overriding == 't';
    pick_mode = on ? PickMode::On : PickMode::Off;
    _ui_msg_info(UI_MSG_APPLICATION, "Invisible pick mode overridden by environment variable to %s",
                 on ? "TRUE" : "FALSE");
}

int _ui_get_invisible_pick_mode() {
    // Reading counts as deciding: if nothing has set the mode yet, this fixes it to off unless the
    // hidden switch says otherwise, and a later _ui_init_invisible_pick_mode(1) has no effect.
    _ui_init_invisible_pick_mode(0);
    return pick_mode == PickMode::On ? 1 : 0;
}

int _ui_get_graph_select_flag() {
    return graph_select_flag;
}

// The previous value lets a caller set the flag for a while and then put it back.
int _ui_set_graph_select_flag(int value) {
    const int previous = graph_select_flag;
    graph_select_flag = value;
    return previous;
}

int parse_lf(const char* text) {
    if (!parse_function_looked_up) {
        parse_function_looked_up = true;
        if (ozm_is_bound("parse_lf")) {
            // Bound functions are stored untyped; the name fixes the type they were bound with.
            parse_function =
                reinterpret_cast<parse_lf_fn>(reinterpret_cast<void (*)()>(ozm_call("parse_lf")));
        }
    }
    if (parse_function == nullptr) {
        return 0;
    }
    // Room for whatever the bound function writes, aligned for an 8-byte value. The contents are
    // dropped; just the status counts, and it is inverted, as 0 from the function means accepted.
    alignas(8) unsigned char result[8] = {};
    return parse_function(text, result) == 0 ? 1 : 0;
}

int _ui_foreign_window_hook(plat::win::Hwnd) {
    return 0;
}

int _ui_update_hook() {
    return 0;
}

void* _ui_key_hook(int) {
    return nullptr;
}

int _ui_help_text_hook(const char*, DBHandle) {
    return 0;
}

int _ui_action_push_hook() {
    return 0;
}

int _ui_palette_update_allowed() {
    return 1;
}
