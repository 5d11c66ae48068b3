// The seam between the kernel and the trail library: every call forwards to the installed hooks and
// answers "no trail" without them.
#include "ui/events/trail_files.h"

#include "ui/events/startup_services.h"

namespace {

// Passes each trail call to the function of the same role in one installed table, and gives a
// fixed answer while no table is there. The pointer to that table is the only state. Answers
// differ by need: calls that must deliver something fail with -1, recording requests mostly report
// 0 so that callers carry on, and numbered operations say they are not served. Some entries may be
// null in an installed table and are checked one by one; the others are called directly and must
// be filled.
const ui_trail_hooks* hooks = nullptr;

} // namespace

// Keeps the address, not a copy, so later changes in the table take effect at once. Null brings
// back the answers without a trail.
void _ui_trail_set_hooks(const ui_trail_hooks* installed) {
    hooks = installed;
}

// Without the library a name is taken and nothing plays; opening fails.
int _ui_trail_set_input_file(const char* name) {
    return hooks != nullptr ? hooks->set_input_file(name) : 0;
}

int _ui_krn_open_trail() {
    return hooks != nullptr ? hooks->open_trail() : -1;
}

void _ui_trail_stop_playback() {
    if (hooks != nullptr) {
        hooks->stop_playback();
    }
}

int _ui_trail_playback_active() {
    return hooks != nullptr ? hooks->playback_active() : 0;
}

int _trail_playback_active() {
    return _ui_trail_playback_active();
}

// A table that leaves this entry null gives 0, the same answer as no table.
int _ui_trail_noninteractive(void) {
    return hooks != nullptr && hooks->noninteractive != nullptr ? hooks->noninteractive() : 0;
}

int _ui_trail_global_operation(int code, void* argument) {
    return hooks != nullptr && hooks->global_operation != nullptr ? hooks->global_operation(code, argument)
                                                                  : UI_TRAIL_NOT_SERVED;
}

// A null `out` fails with -1 before the hooks are looked at. When the answer is
// UI_TRAIL_NOT_SERVED because no hook exists, `*out` is left as it was, so callers must check the
// result before using it.
int _ui_trail_global_inquire(int attribute, int32_t* out) {
    if (out == nullptr) {
        return -1;
    }
    return hooks != nullptr && hooks->global_inquire != nullptr ? hooks->global_inquire(attribute, out)
                                                                : UI_TRAIL_NOT_SERVED;
}

// Gives an empty text, not null, when there is no hook.
const char* _ui_trail_file_name(int output) {
    return hooks != nullptr && hooks->file_name != nullptr ? hooks->file_name(output) : "";
}

int _ui_trail_set_output_file(const char* name) {
    return hooks != nullptr ? hooks->set_output_file(name) : 0;
}

void _ui_trail_set_output_enabled(int on) {
    if (hooks != nullptr) {
        hooks->set_output_enabled(on);
    }
}

int _ui_trail_open_output(const char* application_name) {
    return hooks != nullptr ? hooks->open_output(application_name) : 0;
}

int _ui_trail_register_class_action(int class_id, int action, int count, const int32_t* attributes) {
    return hooks != nullptr ? hooks->register_class_action(class_id, action, count, attributes) : 0;
}

// Without hooks this is -1, the same as the end of a file, so a reading loop stops; `*line` is not
// touched.
extern "C" int _ui_trail_next_line(char** line) {
    return hooks != nullptr ? hooks->next_line(line) : -1;
}

extern "C" int _ui_trail_line_number(void) {
    return hooks != nullptr ? hooks->line_number() : 0;
}

extern "C" int _ui_trail_output_on(void) {
    return hooks != nullptr ? hooks->output_on() : 0;
}

extern "C" int _ui_trail_comment_printf(const char* format, va_list arguments) {
    return hooks != nullptr ? hooks->comment_printf(format, arguments) : 0;
}

// Fails without hooks, unlike the action and command writers below, which answer 0.
extern "C" int _ui_trail_write_text(const char16_t* text) {
    return hooks != nullptr ? hooks->write_text(text) : -1;
}

extern "C" int _ui_trail_write_action(uint32_t component, int action) {
    return hooks != nullptr ? hooks->write_action(component, action) : 0;
}

extern "C" int _ui_trail_record_command(const char* context, const void* command, const void* value, int action,
                                        uint32_t source) {
    return hooks != nullptr ? hooks->record_command(context, command, value, action, source) : 0;
}

extern "C" int _ui_trail_command_output_on(uint32_t component) {
    return hooks != nullptr ? hooks->command_output_on(component) : 0;
}

extern "C" int _ui_trail_tutorial_mode(void) {
    return hooks != nullptr ? hooks->tutorial_mode() : 0;
}

// Does nothing when the table or this entry is absent, so callers need no check of their own.
extern "C" void _ui_trace_activity(int kind, const char* name) {
    if (hooks != nullptr && hooks->trace_activity != nullptr) {
        hooks->trace_activity(kind, name);
    }
}
