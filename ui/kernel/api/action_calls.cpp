// Actions on components and toolkit-wide, timers, clipboard, cursor, sound, display updates, trails
// and point help.
#include "ui/kernel/api/action_calls.h"
#include "ui/kernel/api/api_task.h"

#include "basictk/rtlcore/srcwrappers/printf.h"
#include "ui/events/desktop_services.h"
#include "ui/events/loop/loop.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/timers.h"
#include "ui/resources/manager/resource_manager.h"

#include <string>

namespace {

// The global action id that ui_set_trail_action installs its function under. The caller passes no
// id there, and 47 is among the ids _ui_action_is_global accepts.
constexpr int kTrailAction = 47;
// Limits the format, not the finished comment: a 600-byte format keeps its first 498 bytes, and
// filling in the arguments may still make the text longer than that.
constexpr size_t kCommentFormatBytes = 498;
constexpr int kRemoteDisplay = 17;

using sound_enabled_fn = int (*)();

// set, add and add-callback: the function is checked between the names and the lookup.
void ChangeActionBody(UiApiTask* task, const char* call, const char* purpose, const char* failure,
                      int (*change)(DBHandle, int, void*, void*, void*)) {
    // A refused call already has -1 in its result word, so the body just returns.
    if (!ui_api_begin(task, call)) {
        return;
    }
    // Taken after the main-thread check and released by its destructor, so each return below gives
    // the trap delivery back without further code.
    ui_trap_hold hold;
    const char* device = ui_task_arg<const char*>(task, 1);
    const char* component = ui_task_arg<const char*>(task, 2);
    void* function = ui_task_arg<void*>(task, 4);
    // Reported here only when both names are present. With a missing name as well, control goes on
    // to ui_api_find_component, which reports the name instead, so the caller gets one message for
    // the first thing that is wrong.
    if (device != nullptr && component != nullptr && function == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No function specified for %s", call);
        return ui_api_result(task, -1);
    }
    const DBHandle key = ui_api_find_component(task, call, purpose);
    // The lookup has reported the problem and stored -1 by now; another message here would be a
    // second one for the same failure.
    if (key == DB_NULL_HANDLE) {
        return;
    }
    const int action = ui_task_arg<int>(task, 3);
    // Words 5 and 6 are the caller's two data pointers and go to the kernel untouched. Only -1
    // counts as failure; other results are turned into 0 below.
    if (change(key, action, function, ui_task_arg<void*>(task, 5), ui_task_arg<void*>(task, 6)) == -1) {
        // The failure text is itself the format and names the component before the device, so word
        // 2 is passed ahead of word 1. A new text must keep two %s in that order.
        _ui_msg_error(UI_API_MISUSE, failure, ui_task_arg<const char*>(task, 2),
                      ui_task_arg<const char*>(task, 1));
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

void SetActionBody(UiApiTask* task) {
    ChangeActionBody(task, "ui_set_action", "for set action",
                     "Failed to set action on component: %s, in device: %s", _ui_krn_set_action);
}

void AddActionBody(UiApiTask* task) {
    ChangeActionBody(task, "ui_add_action", "for add action",
                     "Failed to add action on component: %s, in device: %s", _ui_krn_add_action);
}

// The lookup purpose and the failure text are those of ui_add_action; only messages that carry the
// call's name tell the two calls apart.
void AddActionCallbackBody(UiApiTask* task) {
    ChangeActionBody(task, "ui_add_action_callback", "for add action",
                     "Failed to add action on component: %s, in device: %s",
                     _ui_krn_class_add_action_callback);
}

void RemoveActionBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_remove_action")) {
        return;
    }
    ui_trap_hold hold;
    const DBHandle key = ui_api_find_component(task, "ui_remove_action", "for remove action");
    if (key == DB_NULL_HANDLE) {
        return;
    }
    // Unlike the set and add calls, a null function is not refused here; it reaches the kernel as
    // given.
    if (_ui_krn_remove_action(key, ui_task_arg<int>(task, 3), ui_task_arg<void*>(task, 4)) == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to remove action from component: %s, in device: %s",
                      ui_task_arg<const char*>(task, 2), ui_task_arg<const char*>(task, 1));
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

void RemoveActionCallbackBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_remove_action_callback")) {
        return;
    }
    ui_trap_hold hold;
    const DBHandle key = ui_api_find_component(task, "ui_remove_action_callback", "for remove action");
    if (key == DB_NULL_HANDLE) {
        return;
    }
    // The two data words go along with the function here, while ui_remove_action hands the kernel
    // the function alone.
    if (_ui_krn_class_remove_action(key, ui_task_arg<int>(task, 3), ui_task_arg<void*>(task, 4),
                                    ui_task_arg<void*>(task, 5), ui_task_arg<void*>(task, 6)) == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to remove action from component: %s, in device: %s",
                      ui_task_arg<const char*>(task, 2), ui_task_arg<const char*>(task, 1));
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

// The lookup of action_is_set and push_action, whose messages put the call's name first.
DBHandle FindPrefixed(UiApiTask* task, const char* call) {
    // Differs from ui_api_find_component in leaving the result word alone. The callers need
    // different answers for a null handle: 0 from ui_action_is_set, -1 from ui_push_action.
    const char* device = ui_task_arg<const char*>(task, 1);
    const char* component = ui_task_arg<const char*>(task, 2);
    if (device == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "%s: No device name specified", call);
        return DB_NULL_HANDLE;
    }
    if (component == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "%s: No component name specified", call);
        return DB_NULL_HANDLE;
    }
    const DBHandle key = _ui_mgr_find_component(device, component);
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(UI_API_MISUSE, "%s: Could not find component %s, device: %s", call, component, device);
    }
    return key;
}

void ActionIsSetBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_action_is_set")) {
        return;
    }
    ui_trap_hold hold;
    const DBHandle key = FindPrefixed(task, "ui_action_is_set");
    // An unknown component counts as having no action set, so it answers 0 after its message. A
    // call refused by the thread check answers -1 instead.
    ui_api_result(task, key == DB_NULL_HANDLE ? 0 : _ui_krn_action_is_set(key, ui_task_arg<int>(task, 3)));
}

void PushActionBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_push_action")) {
        return;
    }
    ui_trap_hold hold;
    const DBHandle key = FindPrefixed(task, "ui_push_action");
    if (key == DB_NULL_HANDLE) {
        return ui_api_result(task, -1);
    }
    const int action = ui_task_arg<int>(task, 3);
    // Only an action that is set is queued; one nobody listens to is no failure.
    const int set = _ui_krn_action_is_set(key, action);
    // A query result of -1 fails at once. With 1 the action is pushed, and a nonzero push result
    // is a failure, not just -1. With 0 the second half is skipped, nothing is queued and the call
    // still answers 0.
    if (set == -1 || (set == 1 && _ui_krn_push_action_simple(key, action) != 0)) {
        _ui_msg_error(UI_API_MISUSE, "Failed to push action onto component: %s, in device: %s",
                      ui_task_arg<const char*>(task, 2), ui_task_arg<const char*>(task, 1));
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

// The toolkit-wide action calls: the function (at the given word) must be given; work answers -1 on
// failure.
template <typename Work>
void GlobalActionBody(UiApiTask* task, const char* call, int function_word, const char* failure, Work work) {
    // There is no component to look up, so the function check comes directly after the start of
    // the body. The work callable reads the remaining words itself, because their positions differ
    // between the calls.
    if (!ui_api_begin(task, call)) {
        return;
    }
    ui_trap_hold hold;
    // The function is in word 2 when an action id precedes it and in word 1 for the trail action,
    // hence the parameter.
    const auto function = ui_task_arg<ui_krn_global_action_fn>(task, function_word);
    if (function == nullptr) {
        _ui_msg_error(UI_API_MISUSE, "No function specified for %s", call);
        return ui_api_result(task, -1);
    }
    if (work(function) == -1) {
        // The text goes in as an argument of %s, so it may hold percent signs, unlike the failure
        // formats of the component calls.
        _ui_msg_error(UI_API_MISUSE, "%s", failure);
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

void GlobalSetActionBody(UiApiTask* task) {
    // The words follow the order of arguments in ui_global_set_action: action 1, function 2, data
    // 3 and 4. Changing that order means changing the indices here too.
    GlobalActionBody(task, "ui_global_set_action", 2, "Failed to set global action",
                     [task](ui_krn_global_action_fn function) {
                         return _ui_krn_global_set_action(ui_task_arg<int>(task, 1), function,
                                                          ui_task_arg<void*>(task, 3),
                                                          ui_task_arg<void*>(task, 4));
                     });
}

void GlobalRemoveActionBody(UiApiTask* task) {
    GlobalActionBody(task, "ui_global_remove_action", 2, "Failed to remove global action",
                     [task](ui_krn_global_action_fn function) {
                         return _ui_krn_global_remove_action(ui_task_arg<int>(task, 1), function);
                     });
}

void SetTrailActionBody(UiApiTask* task) {
    // Without an action id each argument sits one word earlier than in ui_global_set_action:
    // function 1, data 2 and 3.
    GlobalActionBody(task, "ui_set_trail_action", 1, "Failed to set trail action",
                     [task](ui_krn_global_action_fn function) {
                         return _ui_krn_global_set_action(kTrailAction, function, ui_task_arg<void*>(task, 2),
                                                          ui_task_arg<void*>(task, 3));
                     });
}

void SetTimerBody(UiApiTask* task) {
    // A refused call leaves the handle null, as the record was filled.
    if (!ui_api_begin(task, "ui_set_timer", false)) {
        return;
    }
    ui_trap_hold hold;
    // The timer handle is a pointer and is stored as a full word, which ui_set_timer reads back
    // without narrowing.
    ui_api_result(task,
                  ui_to_word(_ui_timer_add_ui(ui_task_arg<int>(task, 1), ui_task_arg<ui_timer_fn>(task, 2),
                                              ui_task_arg<void*>(task, 3), ui_task_arg<void*>(task, 4))));
}

void KillTimerBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_kill_timer")) {
        return;
    }
    ui_trap_hold hold;
    // The kernel's answer becomes the result of the call unchanged, with no message on failure.
    ui_api_result(task, _ui_timer_kill(ui_task_arg<void*>(task, 1)));
}

void _ui_get_clipboard_task(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_get_clipboard")) {
        return;
    }
    // The services read a null destination as a question whether the kind is there.
    va_list peek;
    // Reading an argument advances a va_list. Peeking through a copy leaves the real list at its
    // start, so _ui_clipboard_get below still finds the destination as its first argument.
    va_copy(peek, *ui_task_arg<va_list*>(task, 2));
    void* destination = va_arg(peek, void*);
    va_end(peek);
    if (destination == nullptr) {
        // A null destination is refused with -1 before the service is asked, and no message is
        // given.
        return ui_api_result(task, -1);
    }
    ui_api_result(task, _ui_clipboard_get(ui_task_arg<int>(task, 1), ui_task_arg<va_list*>(task, 2)));
}

void _ui_set_clipboard_task(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_set_clipboard")) {
        return;
    }
    // Word 2 holds the address of the list, so the service reads the caller's values directly from
    // it, with no peek as in the get call.
    ui_api_result(task, _ui_clipboard_set(ui_task_arg<int>(task, 1), ui_task_arg<va_list*>(task, 2)));
}

void SetCursorBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_set_cursor")) {
        return;
    }
    ui_api_result(task, _ui_set_cursor_image(ui_task_arg<const char*>(task, 1), 0));
}

void BeepBody(UiApiTask* task) {
    // There is no result word to fill: ui_beep answers from the dispatcher's side of the
    // hand-over.
    if (!ui_api_begin(task, "ui_beep", false)) {
        return;
    }
    _ui_sound_beep(0);
}

bool SoundEnabled() {
    // The binding is looked up on each call, so a function bound later takes effect at the next
    // beep. The linked function answers when none is bound.
    const sound_enabled_fn bound = ui_bound_or<sound_enabled_fn>("_ui_get_sound_enabled", nullptr);
    return (bound != nullptr ? bound() : _ui_get_sound_enabled()) != 0;
}

void MessageBeepBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_message_beep", false)) {
        return;
    }
    // Two conditions must hold: sound is enabled and no trail is being played back. Otherwise the
    // call ends silently.
    if (SoundEnabled() && !_ui_trail_playback_active()) {
        _ui_sound_message_beep(ui_task_arg<int>(task, 1));
    }
}

void UpdateBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_update", false)) {
        return;
    }
    // Interactive use paints from the loop; only these states need the paints pushed out now.
    if (_ui_trail_playback_active() != 0 || _ui_modal_hook_active() != 0 ||
        _ui_get_display_type() == kRemoteDisplay) {
        _uint_flush();
    }
}

void ReadTrailBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_read_trail")) {
        return;
    }
    char** line = ui_task_arg<char**>(task, 1);
    // Playback or a noninteractive run is enough on its own to allow reading. The call answers -1
    // without a message when neither holds or when there is nowhere to store the line.
    if (line == nullptr || (!_ui_trail_playback_active() && _ui_trail_noninteractive() == 0)) {
        return ui_api_result(task, -1);
    }
    ui_api_result(task, _ui_trail_next_line(line));
}

void WriteTrailBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_write_trail")) {
        return;
    }
    ui_api_result(task, _ui_trail_write_text(ui_task_arg<const char16_t*>(task, 1)));
}

// Turns its arguments into the va_list that _ui_trail_comment_printf takes, so a caller can pass
// plain values.
int CommentLine(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = _ui_trail_comment_printf(format, arguments);
    va_end(arguments);
    return result;
}

void TrailCommentBody(UiApiTask* task) {
    // The format is cut before it is filled; the blank after the comment character is not part of it.
    const std::string format(ui_task_arg<const char*>(task, 1), 0, kCommentFormatBytes);
    va_list* arguments = ui_task_arg<va_list*>(task, 2);
    va_list copy;
    // The arguments are walked twice, once to measure and once to print. The measuring pass uses
    // up the copy, which leaves the original list unread for the second pass.
    va_copy(copy, *arguments);
    // A null buffer of size 0 asks for the length alone, without the terminator. Format "%d items"
    // with 12 gives 8, so the string below gets 8 characters. A negative result gives an empty
    // text.
    const int length = btk_vsnprintf(nullptr, 0, format.c_str(), copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    // The extra byte is the string's own terminator slot. Passing size() alone would lose the last
    // character to the terminator: "12 items" would end as "12 item".
    btk_vsnprintf(text.data(), text.size() + 1, format.c_str(), *arguments);
    // The filled text is passed as an argument, not as a format, so a percent sign that came out
    // of the first formatting is not read as a conversion again.
    CommentLine(" %s", text.c_str());
    // The result of writing the comment is not passed on; a call that gets this far answers 0.
    ui_api_result(task, 0);
}

} // namespace

int ui_action_is_set(const char* device, const char* component, int action) {
    // Device, component and action become words 1 to 3 in the order written here, and the bodies
    // read them by these numbers. The same holds for the other wrappers.
    return ui_call("ui_action_is_set", ActionIsSetBody, device, component, action);
}

int ui_add_action_callback(const char* device, const char* component, int action, ui_action_fn function,
                           void* data1, void* data2) {
    return ui_call("ui_add_action_callback", AddActionCallbackBody, device, component, action, function,
                   data1, data2);
}

int ui_remove_action_callback(const char* device, const char* component, int action, ui_action_fn function,
                              void* data1, void* data2) {
    return ui_call("ui_remove_action_callback", RemoveActionCallbackBody, device, component, action, function,
                   data1, data2);
}

void ui_message_beep(int kind) {
    // Nothing is returned, so both the dispatcher's answer and the result word are dropped.
    ui_hand_over("ui_message_beep", MessageBeepBody, UI_TASK_SYNC, kind);
}

extern "C" {

int ui_set_action(const char* device, const char* component, int action, ui_action_fn function, void* data1,
                  void* data2) {
    return ui_call("ui_set_action", SetActionBody, device, component, action, function, data1, data2);
}

int ui_add_action(const char* device, const char* component, int action, ui_action_fn function, void* data1,
                  void* data2) {
    return ui_call("ui_add_action", AddActionBody, device, component, action, function, data1, data2);
}

int ui_remove_action(const char* device, const char* component, int action, ui_action_fn function) {
    return ui_call("ui_remove_action", RemoveActionBody, device, component, action, function);
}

int ui_push_action(const char* device, const char* component, int action) {
    return ui_call("ui_push_action", PushActionBody, device, component, action);
}

int ui_global_set_action(int action, ui_action_fn function, void* data1, void* data2) {
    return ui_call("ui_global_set_action", GlobalSetActionBody, action, function, data1, data2);
}

int ui_global_remove_action(int action, ui_action_fn function) {
    return ui_call("ui_global_remove_action", GlobalRemoveActionBody, action, function);
}

int ui_set_trail_action(ui_action_fn function, void* data1, void* data2) {
    return ui_call("ui_set_trail_action", SetTrailActionBody, function, data1, data2);
}

void* ui_set_timer(int milliseconds, ui_action_fn callback, void* data, void* value) {
    // Uses ui_hand_over because ui_call narrows the result word to int, which would cut a 64-bit
    // timer pointer. The record starts zeroed, so a call that nothing took gives a null handle.
    return reinterpret_cast<void*>(
        ui_hand_over("ui_set_timer", SetTimerBody, UI_TASK_SYNC, milliseconds, callback, data, value).result);
}

int ui_kill_timer(void* timer) {
    return ui_call("ui_kill_timer", KillTimerBody, timer);
}

int ui_get_clipboard(int kind, ...) {
    va_list arguments;
    va_start(arguments, kind);
    // The fixed arguments are packed first and the address of the list last, so the kind is word 1
    // and the list word 2.
    const int result = ui_call_with_list("ui_get_clipboard", _ui_get_clipboard_task, arguments, kind);
    va_end(arguments);
    return result;
}

int ui_set_clipboard(int kind, ...) {
    va_list arguments;
    va_start(arguments, kind);
    const int result = ui_call_with_list("ui_set_clipboard", _ui_set_clipboard_task, arguments, kind);
    va_end(arguments);
    return result;
}

int ui_set_cursor(const char* image) {
    return ui_call("ui_set_cursor", SetCursorBody, image);
}

int ui_beep(void) {
    // Tells whether the dispatcher took the call, not whether a sound was made: a body refused by
    // its thread check leaves this value as it is.
    return ui_hand_over("ui_beep", BeepBody, UI_TASK_SYNC).dispatched;
}

int ui_update(void) {
    // As for ui_beep, this is the dispatcher's answer. It does not tell whether the body found a
    // reason to flush.
    return ui_hand_over("ui_update", UpdateBody, UI_TASK_SYNC).dispatched;
}

int ui_read_trail(char** line) {
    return ui_call("ui_read_trail", ReadTrailBody, line);
}

int ui_write_trail(const char16_t* text) {
    return ui_call("ui_write_trail", WriteTrailBody, text);
}

int ui_trail_printf_comment(const char* format, ...) {
    // Checked before the hand-over because the body builds a string from the format, which a null
    // pointer would break. The answer 0 is the same as for a written comment.
    if (format == nullptr) {
        return 0;
    }
    va_list arguments;
    va_start(arguments, format);
    const int result = ui_call_with_list("ui_trail_printf_comment", TrailCommentBody, arguments, format);
    va_end(arguments);
    return result;
}
}
