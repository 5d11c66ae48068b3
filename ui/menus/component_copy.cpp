// The copy operation shared by ToolBar and FlyOutButton.
#include "ui/menus/component_copy.h"

#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstdint>

namespace {

// Reports and gives -1, so that each check can refuse in one return statement. Some formats come
// from the caller's texts, so the compiler cannot match them with the arguments.
template <typename... Args> int Refuse(int level, const char* format, Args... args) {
    _ui_msg_error(level, format, args...);
    return -1;
}

} // namespace

int ui_menus_copy_component(DBHandle owner, int owner_class, const ui_menus_copy_request& request,
                            const ui_menus_copy_texts& texts, const char* caller, DBHandle* copy) {
    *copy = DB_NULL_HANDLE;
    const char* who = texts.who;
    if (request.device_name == nullptr) {
        return Refuse(UI_MSG_APPLICATION, "%s: Source device name is NULL", who);
    }
    if (request.source_name == nullptr) {
        return Refuse(UI_MSG_APPLICATION, "%s: Source component name is NULL", who);
    }
    // An unknown device skips the search and ends in the same report as an unknown component,
    // which names both.
    const DBHandle device = _ui_krn_device_by_name(request.device_name);
    const DBHandle source =
        device != DB_NULL_HANDLE ? _ui_krn_find_instance(device, request.source_name) : DB_NULL_HANDLE;
    if (source == DB_NULL_HANDLE) {
        return Refuse(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", who,
                      request.source_name, request.device_name);
    }
    // Checked even when no neighbour is named, so a request without one still needs 0 or 1 here.
    if (request.where != 0 && request.where != 1) {
        return Refuse(UI_MSG_APPLICATION,
                      "%s: New component must be inserted before (%s) or after (%s) an existing component",
                      who, "UI_BEFORE", "UI_AFTER");
    }
    if (request.name == nullptr) {
        return Refuse(UI_MSG_APPLICATION, "%s: New component name is NULL", who);
    }
    const int class_id = _ui_krn_get_class_id(source);
    if (class_id < 0) {
        // The class's text is used as the format: this one is given only the reporter,
        // not_accepted below the reporter and then the class name.
        return Refuse(UI_MSG_APPLICATION, texts.no_class, who);
    }
    const char* class_name = _ui_krn_class_name(uintptr_t(class_id));
    // Asked before anything is created, so a refused class leaves nothing under the owner.
    if (_ui_krn_class_accepts_child(owner_class, class_id) != 1) {
        return Refuse(UI_MSG_APPLICATION, texts.not_accepted, who, class_name);
    }
    *copy = _ui_krn_copy_instance(owner, request.name, source);
    if (*copy == DB_NULL_HANDLE) {
        return Refuse(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", caller,
                      class_name, _ui_msg_component_path(owner), request.name);
    }
    // Without a neighbour the copy stays where the kernel put it. The neighbour is looked up in
    // the owner's device, which may differ from the source's device named in the request.
    if (request.neighbour != nullptr) {
        const DBHandle reference = _ui_krn_find_instance(_ui_krn_get_device(owner), request.neighbour);
        if (reference == DB_NULL_HANDLE || _ui_krn_move_component(reference, request.where, *copy) != 0) {
            return Refuse(UI_MSG_INTERNAL, "%s - failed to move %s %s %s", caller, request.name,
                          request.where == 1 ? "after" : "before", request.neighbour);
        }
    }
    return 0;
}
