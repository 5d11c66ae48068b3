// The task record of one public call and the frame every main-thread body follows: packing, the
// hand-over to the main-thread dispatcher, the main-thread check and the result word.
#pragma once

#include "coretools/bind.h"
#include "coretools/main_thread_task.h"
#include "ui/resources/db/db.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Words 1-17 carry the arguments, word 18 the result, word 19 stays zero.
enum { UI_TASK_FIRST_ARG = 1, UI_TASK_RESULT = 18 };
// Hand-over types: synchronous, and synchronous with the flag a hand-over hook may read.
enum { UI_TASK_SYNC = WT_TASK_SYNC, UI_TASK_SYNC_ACTIVATE = WT_TASK_SYNC | 16 };

// Message levels of the public calls: misuse by the program, a user-facing failure, an internal one.
enum { UI_API_MISUSE = 10, UI_API_USER_FAILURE = 9, UI_API_INTERNAL = 12 };

using UiApiTask = MainThreadTask;
using ui_task_body = void (*)(UiApiTask*);

inline intptr_t ui_task_word(const UiApiTask* task, int word) {
    intptr_t value;
    std::memcpy(&value, task->arguments + (word - 1) * sizeof(intptr_t), sizeof value);
    return value;
}

inline void ui_task_set_word(UiApiTask* task, int word, intptr_t value) {
    std::memcpy(task->arguments + (word - 1) * sizeof(intptr_t), &value, sizeof value);
}

template <typename T> intptr_t ui_to_word(T value) {
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return static_cast<intptr_t>(value);
    } else {
        return reinterpret_cast<intptr_t>(value);
    }
}

template <typename T> T ui_task_arg(const UiApiTask* task, int word) {
    const intptr_t value = ui_task_word(task, word);
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        return static_cast<T>(value);
    } else {
        return reinterpret_cast<T>(value);
    }
}

// Packs the arguments from word 1 on and hands the record over; the dispatcher's answer (1 when the
// body ran or was handed on, 0 when nothing took it) and the record's result word.
struct ui_hand_over_result {
    int dispatched;
    intptr_t result;
};
template <typename... Args>
ui_hand_over_result ui_hand_over(const char* name, ui_task_body body, int type, Args... args) {
    UiApiTask task{};
    task.function = body;
    int word = UI_TASK_FIRST_ARG;
    ((ui_task_set_word(&task, word++, ui_to_word(args))), ...);
    const int dispatched = MainThread_do_task(name, &task, type);
    return {dispatched, ui_task_word(&task, UI_TASK_RESULT)};
}

template <typename... Args> int ui_call(const char* name, ui_task_body body, Args... args) {
    return static_cast<int>(ui_hand_over(name, body, UI_TASK_SYNC, args...).result);
}

// A call given a va_list packs the address of a copy: a va_list parameter is an array type here, so
// its own address is not the address of a va_list.
template <typename... Fixed>
int ui_call_with_list(const char* name, ui_task_body body, va_list list, Fixed... fixed) {
    va_list copy;
    va_copy(copy, list);
    const int result = ui_call(name, body, fixed..., &copy);
    va_end(copy);
    return result;
}

// The first steps of a body: the main-thread check ("Cannot call %s from outside the main thread",
// and -1 in the result word when the call has one) and the message reset. False when refused.
bool ui_api_begin(UiApiTask* task, const char* call, bool has_result = true);
// The check alone, for the bodies that keep the message state.
bool ui_api_on_main_thread(UiApiTask* task, const char* call, bool has_result = true);
inline void ui_api_result(UiApiTask* task, intptr_t value) {
    ui_task_set_word(task, UI_TASK_RESULT, value);
}

// Holds the calling thread's trap delivery for a scope when it was enabled on entry.
class ui_trap_hold {
public:
    ui_trap_hold();
    ~ui_trap_hold();
    ui_trap_hold(const ui_trap_hold&) = delete;
    ui_trap_hold& operator=(const ui_trap_hold&) = delete;

private:
    bool held_;
};

// The component named by words 1 and 2 of a call (device, component), with the call's reports for a
// missing name ("No device name specified for %s") and for a component not found ("Could not find
// component: %s, in device: %s, <purpose>"); the null handle with -1 in the result word on failure.
DBHandle ui_api_find_component(UiApiTask* task, const char* call, const char* purpose);

// A device is the component whose device and component names are both its name.
DBHandle ui_api_find_device(const char* name);

// The binding stores functions untyped; whoever calls one casts it back to the type of its name.
template <typename F> ozm_bound_fn ui_untyped(F function) {
    return reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(function));
}

// The function bound under the name as the caller's type, or the fallback when none is bound.
template <typename F> F ui_bound_or(const char* name, F fallback) {
    if (!ozm_is_bound(name)) {
        return fallback;
    }
    // Bound functions are stored untyped; the name fixes the type they were bound with.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(ozm_call(name)));
}

// The device whose activation is innermost (the null handle outside any).
DBHandle ui_api_innermost_device();
DBHandle ui_api_set_innermost_device(DBHandle device);
// The hook that managing a device runs first; ui_initialize installs the style normalisation.
using ui_pre_manage_fn = int (*)(DBHandle device);
ui_pre_manage_fn ui_api_pre_manage_hook();
