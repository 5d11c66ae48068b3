// Lookups in the class table, by id, by name and from a component's _ClassId.
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <algorithm>
#include <cstring>

namespace {

// The _ClassId of a valid key, or -1 for none (or a key that is not valid). One action reads the class of the
// same few keys a dozen times (methods, virtual checks, declared actions, priorities): through the cache.
int32_t RawClassId(DBHandle component) {
    // Stays -1 when the read finds nothing; the callers below test for exactly this value before
    // they look at any bit.
    int32_t raw = -1;
    return _ui_attr_retrieve_int_cached(component, uiattr::k_ClassId, &raw) ? raw : -1;
}

// The report carries the name of the public function that asked, passed in as caller. Real kinds
// are positive (1, 3, 4), so -1 cannot be taken for one.
int KindOf(DBHandle component, const char* caller) {
    const ui_class_record* record = ui_krn_class_record_of(component);
    if (record == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get class id for component: %s", caller,
                      _ui_msg_component_path(component));
        return -1;
    }
    return record->kind;
}

} // namespace

// Drops the virtual bit: a stored 0x85 gives 5, UI_CLASS_DRAWING_AREA. The test for -1 has to come
// first, because -1 & 0x7f would give 127 and look like an id.
int _ui_krn_get_class_id(DBHandle component) {
    const int32_t raw = RawClassId(component);
    return raw == -1 ? -1 : raw & UI_CLASS_ID_MASK;
}

// -1 has every bit set, the virtual one too. Without the first test a key that has no class would
// count as virtual, and _ui_krn_get_real_component would climb past it.
int _ui_krn_is_virtual(DBHandle component) {
    const int32_t raw = RawClassId(component);
    return raw != -1 && (raw & UI_CLASS_VIRTUAL) ? 1 : 0;
}

// Climbs parent by parent. A key without a _ClassId counts as not virtual, so the climb ends there
// and returns that key; it returns the null handle only when it runs out of parents or is given
// none.
DBHandle _ui_krn_get_real_component(DBHandle component) {
    while (component != DB_NULL_HANDLE && _ui_krn_is_virtual(component)) {
        component = db_parent_key(component);
    }
    return component;
}

DBHandle _ui_krn_get_class_handle(const char* name) {
    // A null name must not reach the search: as a number it is 0, which would be taken for the id
    // of UI_CLASS_DESKTOP.
    const int id = name != nullptr ? _ui_krn_class_id_by_name(reinterpret_cast<uintptr_t>(name)) : -1;
    return _ui_krn_get_class_by_id(id);
}

DBHandle _ui_krn_get_class_by_id(int class_id) {
    const ui_class_record* record = ui_krn_class_record(class_id);
    return record != nullptr ? record->class_key : DB_NULL_HANDLE;
}

DBHandle _ui_krn_get_class_by_comp(DBHandle component) {
    return _ui_krn_get_class_by_id(_ui_krn_get_class_id(component));
}

const char* _ui_krn_get_type_name(DBHandle component) {
    const ui_class_record* record = ui_krn_class_record_of(component);
    return record != nullptr ? record->name : nullptr;
}

// The number is read as an id or as an address, split by the class count, so an id must belong to
// a registered class. A name is handed back without a look in the table: a non-null result does
// not prove that such a class exists.
const char* _ui_krn_class_name(uintptr_t id_or_name) {
    if (id_or_name < uintptr_t(_ui_krn_class_count())) {
        return ui_krn_class_record(int(id_or_name))->name;
    }
    return reinterpret_cast<const char*>(id_or_name);
}

int _ui_krn_class_id_by_name(uintptr_t id_or_name) {
    const int count = _ui_krn_class_count();
    // With 39 classes, 38 is returned as it is, while a larger number is taken as the address of a
    // text. In an empty table nothing is below the count and the loop does not run, so the answer
    // is -1.
    if (id_or_name < uintptr_t(count)) {
        return int(id_or_name);
    }
    const char* name = reinterpret_cast<const char*>(id_or_name);
    for (int id = 0; id < count; ++id) {
        if (std::strcmp(ui_krn_class_record(id)->name, name) == 0) {
            return id;
        }
    }
    return -1;
}

DBHandle _ui_krn_first_class(const char** name) {
    // Walks the subkeys of the class root in the store, not the record table. Before start-up the
    // root is not valid and the walk is empty.
    const DBHandle key =
        db_key_is_valid(_ui_krn_class_root()) ? db_first_subkey(_ui_krn_class_root()) : DB_NULL_HANDLE;
    // Without a class the caller's name pointer keeps its old value, so test the returned key and
    // not the name.
    if (name != nullptr && key != DB_NULL_HANDLE) {
        *name = db_key_name(key);
    }
    return key;
}

DBHandle _ui_krn_next_class(DBHandle position, const char** name) {
    const DBHandle root = _ui_krn_class_root();
    // A position whose key has gone ends the walk in the same way as the last class does.
    if (!db_key_is_valid(root) || !db_key_is_valid(position)) {
        return DB_NULL_HANDLE;
    }
    const DBHandle key = db_next_subkey(root, position);
    if (name != nullptr && key != DB_NULL_HANDLE) {
        *name = db_key_name(key);
    }
    return key;
}

// Three answers: 1, 0, or -1 after a report. As -1 also counts as true in a condition, compare
// with 1.
int _ui_krn_is_container_class(DBHandle component) {
    const int kind = KindOf(component, "_ui_krn_is_container_class");
    return kind < 0 ? -1 : kind == UI_CLASS_CONTAINER;
}

int _ui_krn_is_private_class(DBHandle component) {
    const int kind = KindOf(component, "_ui_krn_is_private_class");
    return kind < 0 ? -1 : kind == UI_CLASS_PRIVATE;
}

int _ui_krn_class_accepts_child(int class_id, int child_class_id) {
    const ui_class_record* record = ui_krn_class_record(class_id);
    // An unknown class and a class that takes no children both answer 0.
    if (record == nullptr || record->children.empty()) {
        return 0;
    }
    // A child id of -1 asks whether the class takes children at all; the list is known not to be
    // empty here.
    if (child_class_id == -1) {
        return 1;
    }
    return std::find(record->children.begin(), record->children.end(), child_class_id) !=
           record->children.end();
}

// Hands out a pointer into the record, not a copy: the caller must not free it, and it holds only
// while the list is unchanged. An unknown class gives -1 and leaves the pointer unset.
int _ui_krn_allowed_child_classes(int class_id, const int32_t** children) {
    const ui_class_record* record = ui_krn_class_record(class_id);
    if (record == nullptr) {
        return -1;
    }
    if (children != nullptr) {
        *children = record->children.data();
    }
    return int(record->children.size());
}

int _ui_krn_class_has_action(DBHandle component, int action) {
    const ui_class_record* record = ui_krn_class_record_of(component);
    // The action is narrowed to 16 bits before it is compared with the list.
    return record != nullptr && std::find(record->actions.begin(), record->actions.end(), int16_t(action)) !=
                                    record->actions.end();
}

int _ui_krn_get_class_actions(int class_id, int32_t** actions) {
    const ui_class_record* record = ui_krn_class_record(class_id);
    // Cleared before the record is tested, so that the caller has a null pointer and no stale one
    // when the class is unknown.
    if (actions != nullptr) {
        *actions = nullptr;
    }
    if (record == nullptr) {
        return -1;
    }
    if (actions != nullptr && !record->actions.empty()) {
        *actions = static_cast<int32_t*>(getmem(int32_t(record->actions.size() * sizeof(int32_t))));
        // The count below is returned even when no block could be had, so callers must test the
        // pointer before they read the elements.
        if (*actions != nullptr) {
            // Converts element by element, so the list's own element type need not be 32 bits
            // wide.
            std::copy(record->actions.begin(), record->actions.end(), *actions);
        }
    }
    return int(record->actions.size());
}

int _ui_krn_get_appl_attrs(DBHandle component, const int32_t** attributes) {
    const ui_class_record* record = ui_krn_class_record_of(component);
    // An unknown class answers 0 here, the same as a class without such attributes, where
    // _ui_krn_allowed_child_classes answers -1.
    if (record == nullptr) {
        return 0;
    }
    if (attributes != nullptr) {
        *attributes = record->appl_attrs.data();
    }
    return int(record->appl_attrs.size());
}

int _ui_krn_get_available_operations(DBHandle component, const int32_t** operations) {
    const ui_class_record* record = ui_krn_class_record_of(component);
    if (record == nullptr) {
        return 0;
    }
    if (operations != nullptr) {
        *operations = record->available_operations.data();
    }
    return int(record->available_operations.size());
}

int _ui_krn_get_arg_attrs(DBHandle component, int operation, const int32_t** attributes) {
    const ui_class_record* record = ui_krn_class_record_of(component);
    if (record == nullptr) {
        return 0;
    }
    // The first entry for the operation decides. When there is none the result is 0 and the
    // caller's pointer is not written.
    for (const ui_arg_attr_entry& entry : record->arg_attrs) {
        if (entry.operation == operation) {
            if (attributes != nullptr) {
                *attributes = entry.attributes.data();
            }
            return int(entry.attributes.size());
        }
    }
    return 0;
}

// Points into the record, so a change made through it holds for the whole class. Null means that
// the class is unknown or has no methods.
ui_inst_methods* _ui_krn_get_inst_methods(DBHandle component) {
    ui_class_record* record = ui_krn_class_record_of(component);
    return record != nullptr && record->has_methods ? &record->methods : nullptr;
}

ui_class_methods* _ui_krn_get_class_methods(DBHandle component) {
    ui_class_record* record = ui_krn_class_record_of(component);
    return record != nullptr && record->has_methods ? &record->class_methods : nullptr;
}

ui_creation_methods* _ui_krn_get_creation_methods(DBHandle component) {
    ui_class_record* record = ui_krn_class_record_of(component);
    return record != nullptr && record->has_methods ? &record->creation_methods : nullptr;
}

// Goes by class id and does not look at has_methods, unlike the three getters above.
void** _ui_krn_get_user_class_methods(int class_id) {
    ui_class_record* record = ui_krn_class_record(class_id);
    return record != nullptr ? record->user_words : nullptr;
}

int _ui_krn_class_owns_attr(const char* class_name, int attribute) {
    // Works because a class key is accepted in place of a component.
    return _ui_krn_has_attr(_ui_krn_get_class_handle(class_name), attribute);
}

const char* _ui_krn_class_attr_name(int class_id, int attribute, bool* has_names) {
    const ui_class_record* record = ui_krn_class_record(class_id);
    *has_names = record != nullptr && record->has_attr_names;
    // has_names is written on every path and must not be null. It lets the caller tell a class
    // without any names from one that lacks only this name.
    if (!*has_names) {
        return nullptr;
    }
    // Searched from the end, so that the latest name wins when an attribute was registered twice.
    for (auto it = record->attr_names.rbegin(); it != record->attr_names.rend(); ++it) {
        if (it->attribute == attribute) {
            return it->name.c_str();
        }
    }
    return nullptr;
}

int _ui_krn_class_trail_bit(int class_id, int action) {
    const ui_class_record* record = ui_krn_class_record(class_id);
    // The action is the index into trail_map, so the range test must stay in front of the read.
    return record != nullptr && action >= 0 && action <= UI_LAST_USER_ACTION ? record->trail_map[action]
                                                                             : 255;
}

const char* _ui_krn_action_type_name(int action) {
    if (action >= 0 && action < UI_ACTION_COUNT) {
        return _ui_action_word(action);
    }
    if (action >= UI_FIRST_USER_ACTION && action <= UI_LAST_USER_ACTION) {
        // One buffer serves all user actions: the text is overwritten by the next such call, so
        // copy it to keep it. UI_FIRST_USER_ACTION itself gives "UserDefined1".
        static char buffer[32];
        btk_snprintf(buffer, sizeof buffer, "UserDefined%d", action - UI_FIRST_USER_ACTION + 1);
        return buffer;
    }
    return nullptr;
}
