// The kernel wrappers of the notification, callback, drawing and creation slots.
#include "ui/kernel/dispatch.h"

#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/dispatch_common.h"
#include "ui/kernel/detail/registries.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

namespace {

// The common form: no method table reports and answers `no_table`; an empty slot answers `empty`;
// -1 from the method reports `failure` (when given) and answers -1, any other result answers `pass`
// or, with pass_result, the method's result.
struct Form {
    // Goes into the failure message as its first argument, so it is the name a reader of the
    // message log sees for the wrapper.
    const char* name;
    // Dispatch does not read this one. The wrappers return it themselves, because without a table
    // they cannot work out whether the slot is filled.
    int no_table;
    int empty;
    // Used directly as the format string, so it must hold two %s: first the wrapper's name, then
    // the component's path. Null keeps a failing method silent, but -1 is still returned.
    const char* failure;
    // A method answering 3 gives 3 with this set and 0 without it. An answer of -1 is the same in
    // both cases.
    bool pass_result;
};

// The method sits inside `call`, which runs only after `filled` has been tested, so an empty slot
// is never called through. The wrappers compute `filled` from a table they have already found to
// be non-null.
template <typename Call> int Dispatch(DBHandle component, const Form& form, bool filled, Call call) {
    if (!filled) {
        return form.empty;
    }
    const int result = call();
    if (result == -1) {
        if (form.failure != nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, form.failure, form.name, _ui_msg_component_path(component));
        }
        return -1;
    }
    return form.pass_result ? result : 0;
}

// Looks up the table and reports a missing one under the wrapper's name. The caller must still
// test for null before it touches a slot, since reporting does not stop the call.
const ui_inst_methods* MethodsOrReport(DBHandle component, const char* name) {
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    if (methods == nullptr) {
        ui_krn_report_no_methods(name, component);
    }
    return methods;
}

} // namespace

// Has external linkage, unlike the helpers around it, because the geometry wrappers report a
// missing table through it too.
void ui_krn_report_no_methods(const char* wrapper, DBHandle component) {
    _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get instance methods from component: %s", wrapper,
                  _ui_msg_component_path(component));
}

int _ui_krn_set_callback(DBHandle component, int action) {
    static const Form kForm{"_ui_krn_set_callback", -1, 0,
                            "%s - failed to perform pre callback for component: %s", false};
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    // The lambda captures by reference. That is sound because Dispatch runs it before returning
    // and does not keep it, so `m` and the arguments are still alive.
    return Dispatch(component, kForm, m->set_callback != nullptr,
                    [&] { return m->set_callback(component, action); });
}

int _ui_krn_pre_callback(DBHandle component, int action) {
    static const Form kForm{"_ui_krn_pre_callback", -1, 0,
                            "%s - failed to perform pre callback for component: %s", false};
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->pre_callback != nullptr,
                    [&] { return m->pre_callback(component, action); });
}

// `result` is only handed on to the method. The wrapper's own answer is 0 or -1, so a caller that
// needs the action's result has to keep its own copy.
int _ui_krn_post_callback(DBHandle component, int action, int result) {
    static const Form kForm{"_ui_krn_post_callback", -1, 0,
                            "%s - failed to perform post callback for component: %s", false};
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->post_callback != nullptr,
                    [&] { return m->post_callback(component, action, result); });
}

int _ui_krn_undo_callback(DBHandle component, int action) {
    static const Form kForm{"_ui_krn_undo_callback", -1, 0,
                            "%s - failed to perform undo callback for component: %s", false};
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->undo_callback != nullptr,
                    [&] { return m->undo_callback(component, action); });
}

// Has its own form for two reasons: a missing table is information here rather than an error, and
// the answer for anything but a failure is 1, where Dispatch would give 0. A method answering 0 or
// 5 therefore gives 1.
int _ui_krn_destroy_notify(DBHandle component) {
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - failed to get instance methods from component: %s",
                     "_ui_krn_destroy_notify", _ui_msg_component_path(component));
        return 1;
    }
    if (m->destroy_notify == nullptr) {
        return 1;
    }
    return m->destroy_notify(component) == -1 ? -1 : 1;
}

// No table and an empty slot both answer 0. The method's own answer is passed on unchanged, and
// with no failure text its -1 reaches the caller without a message.
int _ui_krn_allow_event(DBHandle component, void* event) {
    static const Form kForm{"_ui_krn_allow_event", 0, 0, nullptr, true};
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->allow_event != nullptr,
                    [&] { return m->allow_event(component, event); });
}

namespace {

// The notify and validate wrappers name the attribute in their failure message.
template <typename Call>
int AttributeDispatch(DBHandle component, const char* name, const char* failure, int attribute, bool filled,
                      Call call) {
    // An empty slot counts as 0, the same as a method that had nothing to object to, so a class
    // fills in only the slots it cares about.
    if (!filled) {
        return 0;
    }
    const int result = call();
    if (result == -1) {
        // The name is looked up only after a failure. It can come back null, and the empty string
        // then stands in because the message formats it with %s.
        const char* attribute_name = _ui_krn_attr_name(component, attribute);
        _ui_msg_error(UI_MSG_INTERNAL, failure, name, attribute_name ? attribute_name : "",
                      _ui_msg_component_path(component));
    }
    // Unlike the callback wrappers, this hands back the method's answer as it is, so a positive
    // result such as 2 reaches the caller.
    return result;
}

} // namespace

int _ui_krn_modify_notify(DBHandle component, int attribute) {
    static const char* const kName = "_ui_krn_modify_notify";
    const ui_inst_methods* m = MethodsOrReport(component, kName);
    if (m == nullptr) {
        return -1;
    }
    return AttributeDispatch(component, kName, "%s - failed to notify of modify: %s, for component: %s",
                             attribute, m->modify_notify != nullptr,
                             [&] { return m->modify_notify(component, attribute); });
}

int _ui_krn_inquire_notify(DBHandle component, int attribute) {
    static const char* const kName = "_ui_krn_inquire_notify";
    const ui_inst_methods* m = MethodsOrReport(component, kName);
    if (m == nullptr) {
        return -1;
    }
    return AttributeDispatch(component, kName, "%s - failed to notify of inquire: %s, for component: %s",
                             attribute, m->inquire_notify != nullptr,
                             [&] { return m->inquire_notify(component, attribute); });
}

// `value` and `count` go to the method untouched; what they mean depends on the attribute. A
// missing table answers -1, which a caller cannot tell from a method that answered -1 except by
// the message.
int _ui_krn_validate(DBHandle component, int attribute, intptr_t value, int count) {
    static const char* const kName = "_ui_krn_validate";
    const ui_inst_methods* m = MethodsOrReport(component, kName);
    if (m == nullptr) {
        return -1;
    }
    return AttributeDispatch(component, kName, "%s - failed to validate: %s, for component: %s", attribute,
                             m->validate != nullptr,
                             [&] { return m->validate(component, attribute, value, count); });
}

// The default is 1 both without a table and with an empty slot, so a class that has no opinion
// does not hold up the request.
int _ui_krn_allow_resize(DBHandle component, void* request) {
    static const Form kForm{"_ui_krn_allow_resize", 1, 1, nullptr, true};
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->allow_resize != nullptr,
                    [&] { return m->allow_resize(component, request); });
}

int _ui_krn_action_notify(DBHandle component) {
    static const Form kForm{"_ui_krn_action_notify", -1, 0, "%s - failed to notify component '%s' of action",
                            false};
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->action_notify != nullptr,
                    [&] { return m->action_notify(component); });
}

// With nothing to run the answer is 1, the same default as allow_resize, and a method's -1 is
// passed on without a report.
int _ui_krn_unrealize(DBHandle component) {
    static const Form kForm{"_ui_krn_unrealize", 1, 1, nullptr, true};
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->unrealize != nullptr, [&] { return m->unrealize(component); });
}

int _ui_krn_get_action_attrs(DBHandle component, int action, int32_t** attributes, int* count) {
    static const Form kForm{"_ui_krn_get_action_attrs", -1, 0,
                            "%s - failed to get action attributes for component: %s", false};
    // Both outputs are cleared before the first return, so with no table or an empty slot the
    // caller reads a null list and a count of 0 rather than stale values. Either pointer may be
    // null here, but it is then passed on to the method as null.
    if (attributes != nullptr) {
        *attributes = nullptr;
    }
    if (count != nullptr) {
        *count = 0;
    }
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->get_action_attrs != nullptr,
                    [&] { return m->get_action_attrs(component, action, attributes, count); });
}

int _ui_krn_dock_notify(DBHandle component, intptr_t word, int docked) {
    // The wrapper reports under the name of its lookup.
    static const Form kForm{"_ui_krn_get_dock_notify", 0, 0, "%s - dock_notify failed on component: %s",
                            false};
    // Uses the plain lookup, so a component without a table answers 0 and reports nothing. The
    // docking walk visits whole sub-trees, and such a component must not end it.
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->dock_notify != nullptr,
                    [&] { return m->dock_notify(component, word, docked); });
}

int _ui_krn_draw_foreground(DBHandle component, void* target, void* paint) {
    static const Form kForm{"_ui_krn_draw_foreground", -1, 0, nullptr, true};
    // The first pointer-sized word behind `paint` must be non-zero for drawing to go ahead. This
    // is tested before the table lookup, so a call with nothing to draw on returns -1 without any
    // message.
    if (paint == nullptr || *static_cast<const intptr_t*>(paint) == 0) {
        return -1;
    }
    const ui_inst_methods* m = MethodsOrReport(component, kForm.name);
    if (m == nullptr) {
        return kForm.no_table;
    }
    return Dispatch(component, kForm, m->draw_foreground != nullptr,
                    [&] { return m->draw_foreground(component, target, paint); });
}

// `target` must point to a ui_krn_rect, which is copied out, while the context is handed back as
// the same pointer. On false neither output is written. `area` and `context` themselves are not
// tested and must be non-null.
bool _ui_krn_foreground_args(void* target, void* paint, ui_krn_rect* area, void** context) {
    if (target == nullptr || paint == nullptr) {
        return false;
    }
    *area = *static_cast<const ui_krn_rect*>(target);
    *context = paint;
    return true;
}

int _ui_krn_get_nursery(DBHandle component, DBHandle child, void** nursery) {
    static const char* const kName = "_ui_krn_get_nursery";
    if (nursery == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - nursery is NULL for component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    const ui_inst_methods* m = MethodsOrReport(component, kName);
    // Only a missing table is reported. An empty slot gives -1 quietly, which tells the caller
    // that this class offers no nursery for the child.
    if (m == nullptr || m->get_nursery == nullptr) {
        return -1;
    }
    return m->get_nursery(component, child, nursery);
}

int _ui_krn_init_instance(DBHandle component) {
    if (_ui_krn_get_class_id(component) < 0) {
        return -1;
    }
    // Both the enclosing key and the key's name are arguments of the class's init_instance, so a
    // component lacking either is refused before anything is registered.
    const DBHandle enclosing = db_parent_key(component);
    const char* name = db_key_name(component);
    if (enclosing == DB_NULL_HANDLE || name == nullptr) {
        return -1;
    }
    // A virtual component is left out of the device's hash. For the others the entry is made
    // before the class's init_instance runs, and a non-zero answer ends the creation there.
    if (_ui_krn_is_virtual(component) != 1 && _ui_krn_add_to_device_hash(component) != 0) {
        return -1;
    }
    const ui_creation_methods* creation = _ui_krn_get_creation_methods(component);
    // Creation methods are optional: a class without the table or the slot still succeeds with 0.
    if (creation != nullptr && creation->init_instance != nullptr &&
        creation->init_instance(enclosing, component, name) == -1) {
        return -1;
    }
    return 0;
}

namespace {

// The class of a key holds the attribute (a resource key made from text holds only what the text gave).
bool ClassHolds(DBHandle key, int attribute) {
    // The class id is masked before the lookup, so bits outside UI_CLASS_ID_MASK do not affect
    // which class is found.
    const DBHandle klass = _ui_krn_get_class_by_id(_ui_krn_get_class_id(key) & UI_CLASS_ID_MASK);
    return _ui_krn_has_attr(key, attribute) == 1 ||
           (klass != DB_NULL_HANDLE && db_value_by_name(klass, attribute) != DB_NULL_HANDLE);
}

// An accelerator given as text is kept as its key code; the text is emptied.
void AcceleratorFromText(DBHandle key, int text_attribute, int code_attribute) {
    // Nothing happens unless the key has the text and the code attribute is known to the key or
    // its class, so no code is added to a class that has no use for it.
    if (_ui_krn_has_attr(key, text_attribute) != 1 || !ClassHolds(key, code_attribute)) {
        return;
    }
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(key, text_attribute));
    if (text == nullptr || *text == 0) {
        return;
    }
    const uint32_t code = _ui_split_key_text(text);
    int kind = 0;
    // A key made from text may have no value for the code yet, so one of the attribute's kind is
    // added first for the modify to fill. The || chain stops at the first failure, and the text is
    // emptied last, so it survives when the code could not be stored.
    if ((db_value_by_name(key, code_attribute) == DB_NULL_HANDLE &&
         (_ui_krn_attr_kind(code_attribute, &kind) != 0 ||
          db_add_value(key, code_attribute, kind, nullptr, 0) == DB_NULL_HANDLE)) ||
        _ui_attr_modify(key, code_attribute, intptr_t(code), 0) != 0 ||
        _ui_attr_modify(key, text_attribute, reinterpret_cast<intptr_t>(u""), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to set the accelerator of component: %s",
                      "_ui_krn_init_resource", _ui_msg_component_path(key));
    }
}

constexpr int kMacDisplay = 23;

// Turns an Accelerator (MacAccelerator) given as text into its AcceleratorCode (MacAcceleratorCode),
// emptying the text, before the class's own set-up reads it.
void ResourceAccelerators(DBHandle key) {
    // Both texts are converted before the display type is looked at, so a code that came from the
    // MacAccelerator text can take part in the replacement below.
    AcceleratorFromText(key, uiattr::kAccelerator, uiattr::kAcceleratorCode);
    AcceleratorFromText(key, uiattr::kMacAccelerator, uiattr::kMacAcceleratorCode);
    if (_ui_get_display_type() == kMacDisplay && _ui_krn_has_attr(key, uiattr::kMacAcceleratorCode) == 1 &&
        _ui_krn_has_attr(key, uiattr::kAcceleratorCode) == 1) {
        // Zero means no Mac code, and the general one then stays. For example, with codes 65 and
        // 66 (Mac), a display of type kMacDisplay ends with 66 in AcceleratorCode, while with 65
        // and 0 it keeps 65.
        if (const int32_t mac = _ui_attr_retrieve_int(key, uiattr::kMacAcceleratorCode); mac != 0) {
            // Stored as given: the class's own set-up makes its shortcut from it.
            (void)_ui_attr_modify(key, uiattr::kAcceleratorCode, mac, 0);
        }
    }
}

} // namespace

int _ui_krn_init_resource(DBHandle component, DBHandle resource) {
    // Runs before the method lookup, so the accelerator texts are converted even for a class that
    // has no init_resource.
    ResourceAccelerators(component);
    const ui_class_methods* methods = _ui_krn_get_class_methods(component);
    if (methods == nullptr || methods->init_resource == nullptr) {
        return 0;
    }
    return methods->init_resource(component, resource);
}

namespace {

// Carries the two arguments through the single `user` pointer of the descend callback. It lives on
// the stack of _ui_krn_dock_notify_tree, so it is valid only while that descent runs.
struct DockNotice {
    intptr_t word;
    int docked;
};

// A class without the method, or one answering 0, lets the walk go on; -1 stops it.
int DockVisit(DBHandle component, void* user) {
    const auto* notice = static_cast<const DockNotice*>(user);
    const int result = _ui_krn_dock_notify(component, notice->word, notice->docked);
    // _ui_krn_dock_notify gives 0 or -1, so this yields 1 or -1: 0 is not a value the descent ever
    // sees from here.
    return result == 0 ? 1 : result;
}

// Without the resource layer: pre-order over the device and its sub-tree; false when a visit gave -1.
bool DockWalk(DBHandle component, intptr_t word, int docked) {
    const int result = _ui_krn_dock_notify(component, word, docked);
    if (result == -1) {
        return false;
    }
    // The number of subkeys is read again on each pass, so the bound follows the tree if a
    // notified method adds or removes keys.
    for (int i = 0; i < db_num_subkeys(component); ++i) {
        // One -1 deep in the tree unwinds through every level, so siblings not yet visited are not
        // told.
        if (!DockWalk(db_subkey_by_index(component, i), word, docked)) {
            return false;
        }
    }
    return true;
}

} // namespace

int _ui_krn_dock_notify_tree(DBHandle device, intptr_t word, int docked) {
    // No filter: virtual components hear it too.
    if (const auto descend = ui_krn_resources().descend_database) {
        // `docked` is reduced to 1 or 0 on both paths, so the methods get the same value whichever
        // walk is in use.
        DockNotice notice{word, docked ? 1 : 0};
        return descend(device, nullptr, nullptr, DockVisit, &notice) == -1 ? -1 : 0;
    }
    return DockWalk(device, word, docked ? 1 : 0) ? 0 : -1;
}
