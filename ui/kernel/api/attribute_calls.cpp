// The attribute and operation calls on one component and on the toolkit's global attributes and
// operations. A variadic call packs the address of its va_list, so it shares its twin's body.
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/event_loops.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/ghost.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstring>

namespace {

using global_operation_fn = int (*)(int, va_list);

using list_fn = int (*)(DBHandle, va_list);

// modify, inquire and retrieve: checks, lookup, the kernel's list call and its failure message.
void ListBody(UiApiTask* task, const char* call, const char* purpose, list_fn work, const char* failure) {
    // The call name serves the messages only, so both forms of a call report under the name given
    // here: a failed lookup from ui_vmodify speaks of ui_modify.
    if (!ui_api_begin(task, call)) {
        return;
    }
    ui_trap_hold hold;
    const DBHandle key = ui_api_find_component(task, call, purpose);
    if (key == DB_NULL_HANDLE) {
        // The lookup has already reported the failure and put -1 in the result word.
        return;
    }
    // The list follows the two names, so its address is in word 3. It points at the copy that
    // ui_call_with_list made, valid while that call is waiting.
    va_list* pairs = ui_task_arg<va_list*>(task, 3);
    // The work function reads the pairs from the list, which must not be read again afterwards.
    // Only -1 is a failure; other results become 0.
    if (work(key, *pairs) == -1) {
        // The failure format names the component first, hence word 2 before word 1.
        _ui_msg_error(UI_API_MISUSE, failure, ui_task_arg<const char*>(task, 2),
                      ui_task_arg<const char*>(task, 1));
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

void ModifyBody(UiApiTask* task) {
    ListBody(task, "ui_modify", "for modify", _ui_krn_vmodify,
             "Failed to modify component: %s, in device: %s");
}

// The failure text is the one ui_inquire uses; the purpose in the lookup message is what sets the
// two apart.
void RetrieveBody(UiApiTask* task) {
    ListBody(task, "ui_retrieve", "for retrieve", _ui_krn_vretrieve,
             "Failed to inquire of component: %s, in device: %s");
}

void InquireBody(UiApiTask* task) {
    ListBody(task, "ui_inquire", "for inquire", _ui_krn_vinquire,
             "Failed to inquire of component: %s, in device: %s");
}

void FreeBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_free")) {
        return;
    }
    ui_trap_hold hold;
    const int first = ui_task_arg<int>(task, 1);
    // A first attribute of 0 means an empty list. ui_free(0) is reported at the internal level,
    // while a failure inside the kernel is reported as misuse.
    if (first == 0) {
        _ui_msg_error(UI_API_INTERNAL, "No attributes passed to ui_free");
        return ui_api_result(task, -1);
    }
    va_list* rest = ui_task_arg<va_list*>(task, 2);
    // The first attribute arrives as its own argument, since a variadic function needs a named
    // one; the list holds what came after it.
    if (_ui_krn_vfree(first, *rest) == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to free attributes");
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

// A ghost session records what the application asks, with the arguments it passed.
void RecordOperation(DBHandle key, int operation, va_list* arguments) {
    // The recorder gets its own copy, so whatever it reads does not advance the caller's list.
    va_list copy;
    va_copy(copy, *arguments);
    // A null handle stands for a global operation, which is recorded without a component.
    if (key != DB_NULL_HANDLE) {
        _ui_ghost_event(UI_GHOST_EXECUTE, key, operation, &copy);
    } else {
        _ui_ghost_event(UI_GHOST_GLOBAL_EXECUTE, operation, &copy);
    }
    va_end(copy);
}

// Builds a fresh list from plain arguments, because the kernel takes a pointer to a va_list.
// DeleteComponent needs this to put its own copy of the name in place of the one the caller
// passed.
int OperationWith(DBHandle key, int operation, ...) {
    va_list list;
    va_start(list, operation);
    const int result = _ui_krn_do_operation(key, operation, &list);
    va_end(list);
    return result;
}

// Records a component operation with these arguments in a ghost session.
void RecordWith(DBHandle key, int operation, ...) {
    va_list list;
    va_start(list, operation);
    _ui_ghost_event(UI_GHOST_EXECUTE, key, operation, &list);
    va_end(list);
}

int DeleteComponent(DBHandle key, int operation, va_list* arguments) {
    // This takes the name out of the caller's list, so the list can no longer be handed to the
    // kernel; the operation gets a new one holding the copy.
    const char* name = va_arg(*arguments, const char*);
    // The deletion may free the text it was given; it works on a copy.
    char* copy = name != nullptr ? static_cast<char*>(getmem(int32_t(std::strlen(name) + 1))) : nullptr;
    // The copy is null when no name was given, and that null is passed on as the argument.
    if (copy != nullptr) {
        std::strcpy(copy, name);
    }
    const int result = OperationWith(key, operation, copy);
    // Recorded after the deletion so that a failed one leaves no record. By then the caller's text
    // may be gone, so the copy is what gets recorded.
    if (result != -1) {
        RecordWith(key, operation, copy);
    }
    // Released last, since both the operation and the recording read it.
    freemem(copy);
    return result;
}

void DoOperationBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_do_operation")) {
        return;
    }
    ui_trap_hold hold;
    const DBHandle key = ui_api_find_component(task, "ui_do_operation", "to do operation");
    if (key == DB_NULL_HANDLE) {
        return;
    }
    const int operation = ui_task_arg<int>(task, 3);
    va_list* arguments = ui_task_arg<va_list*>(task, 4);
    // The arguments are remembered before the class reads them; a ghost session records only an
    // operation that did not fail. A deletion records the copy of the name it works on.
    va_list remembered;
    // Reading the original list does not move this copy, so the recording below still starts at
    // the first argument.
    va_copy(remembered, *arguments);
    const int result = operation == UI_DELETE_COMPONENT_OP ? DeleteComponent(key, operation, arguments)
                                                           : _ui_krn_do_operation(key, operation, arguments);
    // A deletion is left out because DeleteComponent has recorded it already; without this test it
    // would appear twice in the session.
    if (result != -1 && operation != UI_DELETE_COMPONENT_OP) {
        _ui_ghost_event(UI_GHOST_EXECUTE, key, operation, &remembered);
    }
    va_end(remembered);
    if (result == -1) {
        _ui_msg_error(UI_API_MISUSE, "Failed to do operation %d to component: %s, in device: %s", operation,
                      ui_task_arg<const char*>(task, 2), ui_task_arg<const char*>(task, 1));
    }
    // The operation's own result is passed on, -1 included, where the attribute calls reduce
    // success to 0.
    ui_api_result(task, result);
}

// The first pair is given apart from the rest.
void GlobalFirstThenRest(UiApiTask* task, const char* call, int (*one)(int, va_list*), int (*rest)(va_list*),
                         const char* failure) {
    if (!ui_api_begin(task, call)) {
        return;
    }
    ui_trap_hold hold;
    const int first = ui_task_arg<int>(task, 1);
    va_list* list = ui_task_arg<va_list*>(task, 2);
    // Both functions get the same list pointer, so the second goes on where the first stopped. For
    // (A, x, B, y) word 1 is A and the list begins at x. If the first pair fails the rest is not
    // tried; if the rest fails, nothing here undoes the first pair.
    if (one(first, list) == -1 || rest(list) == -1) {
        _ui_msg_error(UI_API_MISUSE, "%s", failure);
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

void GlobalModifyBody(UiApiTask* task) {
    GlobalFirstThenRest(task, "ui_global_modify", _ui_krn_global_vmodify, _ui_krn_global_vmodify_list,
                        "Failed to modify global attributes");
}

void GlobalInquireBody(UiApiTask* task) {
    GlobalFirstThenRest(task, "ui_global_inquire", _ui_krn_global_vinquire, _ui_krn_global_vinquire_list,
                        "Failed to inquire global attributes");
}

// For the calls given a ready list: no attribute is split off, so the list itself is word 1 and
// one function handles all the pairs.
void GlobalListBody(UiApiTask* task, const char* call, int (*all)(va_list*), const char* failure) {
    if (!ui_api_begin(task, call)) {
        return;
    }
    ui_trap_hold hold;
    if (all(ui_task_arg<va_list*>(task, 1)) == -1) {
        _ui_msg_error(UI_API_MISUSE, "%s", failure);
        return ui_api_result(task, -1);
    }
    ui_api_result(task, 0);
}

// Failures read the same as those of ui_global_modify, as both pass the same text.
void GlobalVmodifyBody(UiApiTask* task) {
    GlobalListBody(task, "ui_global_vmodify", _ui_krn_global_vmodify_list,
                   "Failed to modify global attributes");
}

void GlobalVinquireBody(UiApiTask* task) {
    GlobalListBody(task, "ui_global_vinquire", _ui_krn_global_vinquire_list,
                   "Failed to inquire global attributes");
}

void GlobalDoOperationBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_global_do_operation")) {
        return;
    }
    ui_trap_hold hold;
    // Looked up once, on the first call that gets past the thread check, and kept from then on. A
    // function bound under the name later is not seen here.
    static const global_operation_fn entry =
        ui_bound_or<global_operation_fn>("_ui_global_do_voperation", _ui_global_do_voperation);
    const int operation = ui_task_arg<int>(task, 1);
    va_list* arguments = ui_task_arg<va_list*>(task, 2);
    // The arguments are kept from before the call, which reads them; only a done operation is recorded.
    va_list kept;
    va_copy(kept, *arguments);
    // The entry takes the list itself, while the kernel function used by GlobalDoVoperationBody
    // takes its address.
    const int result = entry(operation, *arguments);
    if (result != -1) {
        RecordOperation(DB_NULL_HANDLE, operation, &kept);
    }
    va_end(kept);
    ui_api_result(task, result);
}

// Goes directly to the kernel and does not consult the binding that GlobalDoOperationBody uses.
// The rule for recording is the same in both.
void GlobalDoVoperationBody(UiApiTask* task) {
    if (!ui_api_begin(task, "ui_global_do_voperation")) {
        return;
    }
    ui_trap_hold hold;
    const int operation = ui_task_arg<int>(task, 1);
    va_list* arguments = ui_task_arg<va_list*>(task, 2);
    va_list kept;
    // Copied before the kernel reads the list; afterwards the original would no longer start at
    // the first argument.
    va_copy(kept, *arguments);
    const int result = _ui_krn_global_do_voperation(operation, arguments);
    if (result != -1) {
        RecordOperation(DB_NULL_HANDLE, operation, &kept);
    }
    va_end(kept);
    ui_api_result(task, result);
}

} // namespace

extern "C" {

int ui_vmodify(const char* device, const char* component, va_list pairs) {
    // The hand-over works on a copy of the list, so the caller's own is not advanced, and the
    // caller still has to end it.
    return ui_call_with_list("ui_vmodify", ModifyBody, pairs, device, component);
}

int ui_modify(const char* device, const char* component, ...) {
    va_list pairs;
    va_start(pairs, component);
    // The list lives in this frame. The hand-over is synchronous, so the body is finished with it
    // before va_end.
    const int result = ui_vmodify(device, component, pairs);
    va_end(pairs);
    return result;
}

int ui_vinquire(const char* device, const char* component, va_list pairs) {
    return ui_call_with_list("ui_vinquire", InquireBody, pairs, device, component);
}

int ui_inquire(const char* device, const char* component, ...) {
    va_list pairs;
    va_start(pairs, component);
    const int result = ui_vinquire(device, component, pairs);
    va_end(pairs);
    return result;
}

int ui_vretrieve(const char* device, const char* component, va_list pairs) {
    return ui_call_with_list("ui_vretrieve", RetrieveBody, pairs, device, component);
}

int ui_retrieve(const char* device, const char* component, ...) {
    va_list pairs;
    va_start(pairs, component);
    const int result = ui_vretrieve(device, component, pairs);
    va_end(pairs);
    return result;
}

int ui_vfree(int first_attribute, va_list pairs) {
    // Word 1 is the first attribute and word 2 the list, as FreeBody expects.
    return ui_call_with_list("ui_vfree", FreeBody, pairs, first_attribute);
}

int ui_free(int first_attribute, ...) {
    va_list pairs;
    va_start(pairs, first_attribute);
    const int result = ui_vfree(first_attribute, pairs);
    va_end(pairs);
    return result;
}

int ui_do_voperation(const char* device, const char* component, int operation, va_list arguments) {
    // The hand-over uses the name ui_do_operation for both forms, while ui_vmodify and its like
    // are handed over under their own names.
    return ui_call_with_list("ui_do_operation", DoOperationBody, arguments, device, component, operation);
}

int ui_do_operation(const char* device, const char* component, int operation, ...) {
    va_list arguments;
    va_start(arguments, operation);
    const int result = ui_do_voperation(device, component, operation, arguments);
    va_end(arguments);
    return result;
}

int ui_global_modify(int attribute, ...) {
    va_list rest;
    va_start(rest, attribute);
    // The named attribute is word 1 and the list starts at its value, which is why the body treats
    // the first pair separately.
    const int result = ui_call_with_list("ui_global_modify", GlobalModifyBody, rest, attribute);
    va_end(rest);
    return result;
}

int ui_global_vmodify(va_list pairs) {
    return ui_call_with_list("ui_global_vmodify", GlobalVmodifyBody, pairs);
}

int ui_global_inquire(int attribute, ...) {
    va_list rest;
    va_start(rest, attribute);
    const int result = ui_call_with_list("ui_global_inquire", GlobalInquireBody, rest, attribute);
    va_end(rest);
    return result;
}

int ui_global_vinquire(va_list pairs) {
    return ui_call_with_list("ui_global_vinquire", GlobalVinquireBody, pairs);
}

int ui_global_do_operation(int operation, ...) {
    va_list arguments;
    va_start(arguments, operation);
    const int result =
        ui_call_with_list("ui_global_do_operation", GlobalDoOperationBody, arguments, operation);
    va_end(arguments);
    return result;
}

int ui_global_do_voperation(int operation, va_list arguments) {
    // Handed over under its own name and with its own body, so it is not a mere forward of the
    // variadic form.
    return ui_call_with_list("ui_global_do_voperation", GlobalDoVoperationBody, arguments, operation);
}
}
