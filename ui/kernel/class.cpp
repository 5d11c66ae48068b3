// The class table and the registration of classes.
#include "ui/kernel/class.h"

#include "ui/events/startup_services.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/superclass.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The two keyclasses of one class, held in a vector indexed by class id. Either is UI_NO_KEYCLASS
// until it is set.
struct KeyclassPair {
    uint16_t instance;
    uint16_t shared;
};

// Indexed by class id. The first class_count records are registered; the one at class_count may be
// partly filled while its class is being added. The array never moves, so record pointers stay
// usable as the table grows.
ui_class_record records[UI_MAX_CLASSES];
// Also the id that the next class must have.
int class_count = 0;
DBHandle class_root = DB_NULL_HANDLE;
std::vector<KeyclassPair> keyclasses;
// A setup stored here takes the place of the get_methods in the built-in descriptor when the
// classes are registered. Clearing the class table leaves it in force.
ui_get_methods_fn builtin_setups[UI_BUILTIN_CLASS_COUNT] = {};
ui_get_methods_fn user_setup = nullptr;
// The id of the user class that _ui_krn_add_class is working on, or -1 at other times.
int pending_user_class = -1;

// Keeps the vector ascending and free of duplicates, which the binary searches over these vectors
// depend on. A value already present changes nothing.
void InsertSorted(std::vector<int32_t>& values, int32_t value) {
    auto at = std::lower_bound(values.begin(), values.end(), value);
    if (at == values.end() || *at != value) {
        values.insert(at, value);
    }
}

// Adds the numbers to the sorted set: a few by a search and a move each, more in one sort and merge.
void InsertAllSorted(std::vector<int32_t>& values, const int32_t* added, int count) {
    if (count <= 0) {
        return;
    }
    if (count <= 8) {
        for (int i = 0; i < count; ++i) {
            InsertSorted(values, added[i]);
        }
        return;
    }
    // Marks where the old values end. The old part is already sorted, so sorting the new tail is
    // enough for the merge, which needs both halves in order. Duplicates are removed last because
    // they may lie within the added numbers or between them and the old ones.
    const auto middle = values.size();
    values.insert(values.end(), added, added + count);
    std::sort(values.begin() + std::ptrdiff_t(middle), values.end());
    std::inplace_merge(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The raw _ClassId of a key: true with the value when the key holds one other than -1.
bool RawClassId(DBHandle key, int32_t* raw) {
    if (!db_key_is_valid(key) || _ui_attr_retrieve(key, uiattr::k_ClassId, raw) < 0) {
        return false;
    }
    // -1 has to be rejected before the caller applies the id mask, which would turn it into an
    // ordinary number.
    return *raw != -1;
}

// The record that a declaration on a class key fills: a registered class, or the one being registered.
ui_class_record* DeclaredRecord(DBHandle class_key, const char* caller) {
    int32_t raw = -1;
    const char* name = db_key_is_valid(class_key) ? db_key_name(class_key) : "";
    if (!RawClassId(class_key, &raw)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get class id for class '%s'", caller, name);
        return nullptr;
    }
    const int id = raw & UI_CLASS_ID_MASK;
    // An id equal to class_count is accepted on purpose. _ui_krn_add_class writes the id to the
    // key before it raises the count, and the setup and class_init functions make their
    // declarations in between. With 12 classes registered, id 12 is the one in progress and 13 is
    // an error.
    if (id > class_count) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: invalid class id for class '%s'", caller, name);
        return nullptr;
    }
    return &records[id];
}

} // namespace

// Stricter than DeclaredRecord: a class still being registered yields null here until
// _ui_krn_add_class has finished.
ui_class_record* ui_krn_class_record(int class_id) {
    return class_id >= 0 && class_id < class_count ? &records[class_id] : nullptr;
}

ui_class_record* ui_krn_class_record_of(DBHandle component) {
    return ui_krn_class_record(_ui_krn_get_class_id(component));
}

// Setups have to be in place before registration, which reads them once for each class. Ids
// outside the built-in range, other than UI_USER_CLASS_SETUP, are ignored.
void _ui_krn_set_class_setup(int class_id, ui_get_methods_fn setup) {
    if (class_id == UI_USER_CLASS_SETUP) {
        user_setup = setup;
    } else if (class_id >= 0 && class_id < UI_BUILTIN_CLASS_COUNT) {
        builtin_setups[class_id] = setup;
    }
}

ui_get_methods_fn _ui_krn_get_class_setup(int class_id) {
    if (class_id == UI_USER_CLASS_SETUP) {
        return user_setup;
    }
    return class_id >= 0 && class_id < UI_BUILTIN_CLASS_COUNT ? builtin_setups[class_id] : nullptr;
}

DBHandle _ui_krn_class_root() {
    return class_root;
}

void _ui_krn_set_class_root(DBHandle root) {
    class_root = root;
}

// The records keep their contents, but lookups no longer reach them, and each is reset when its
// slot is used again. The class root and the setup functions stay as they are.
void _ui_krn_clear_classes() {
    class_count = 0;
    keyclasses.clear();
}

// Adds one class at the end of the table and answers 0, or -1 on failure. The count goes up only
// after everything has succeeded, so a failed class stays out of lookups and its id remains the
// next one due.
int _ui_krn_add_class(DBHandle root, const char* name, int class_id, ui_get_methods_fn setup) {
    static const char* const kCaller = "_ui_krn_add_class";
    if (class_id != class_count) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: kernel class id does not match index into class database",
                      kCaller);
        return -1;
    }
    if (class_count >= UI_MAX_CLASSES) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Max number of component classes exceeded", kCaller);
        return -1;
    }
    ui_class_record& record = records[class_id];
    // The slot may hold a class from before a clear or a failed attempt, so it is emptied first.
    // The trail map then needs 255 in each byte, which means that the action has no trail bit; 0
    // would be a real bit.
    record = ui_class_record();
    std::memset(record.trail_map, 255, sizeof record.trail_map);
    record.name = name;
    record.id = class_id;
    const DBHandle key = db_add_key_by_handle(root, name, DB_DIRECT_KEY);
    if (key == DB_NULL_HANDLE) {
        return -1;
    }
    // The id must be on the key before any setup runs, since the declaration functions find the
    // record through it.
    if (_ui_attr_modify(key, uiattr::k_ClassId, class_id, 0) != 0) {
        return -1;
    }
    if (setup != nullptr) {
        // The inherited methods are filled in first and the class's own setup then works on the
        // same tables, so a method it doesn't set keeps the superclass's version. In the other
        // order the superclass would overwrite the class's own methods.
        if (_ui_superclass_get_methods(key, &record.class_methods, &record.creation_methods,
                                       &record.methods) != 0) {
            return -1;
        }
        record.has_methods = true;
        if (setup(key, &record.class_methods, &record.creation_methods, &record.methods) != 0) {
            return -1;
        }
        if (_ui_krn_add_instance_defaults(key) != 0 || _ui_krn_add_generic_appl_attrs(key) != 0) {
            return -1;
        }
        // Runs after the methods, instance defaults and generic attributes are in place. Only -1
        // counts as failure; other answers are accepted.
        if (record.class_methods.class_init != nullptr &&
            record.class_methods.class_init(key, class_id) == -1) {
            return -1;
        }
    }
    // From here on ui_krn_class_record finds the class. The class_key field is filled only now, so
    // code running during setup has to use the key it was passed.
    ++class_count;
    record.class_key = key;
    return 0;
}

// Fills the kind, child and action lists of a class that is already registered; for an id not yet
// counted it answers -1.
int _ui_krn_copy_class_descriptor(int class_id, const ui_class_descriptor* descriptor) {
    ui_class_record* record = ui_krn_class_record(class_id);
    if (record == nullptr || descriptor == nullptr) {
        return -1;
    }
    record->kind = int16_t(descriptor->kind);
    const int32_t* const children = descriptor->children;
    // The list ends at the first -1, or after 50 entries when there is none. Children {3, 7, -1,
    // ...} are stored as 3 and 7.
    record->children.assign(children, std::find(children, children + 50, -1));
    const int32_t* const actions = descriptor->actions;
    // Actions end at 0 instead, or after 40 entries, so action 0 can't be listed. The numbers are
    // narrowed to 16 bits when stored.
    const int32_t* const actions_end = std::find(actions, actions + 40, 0);
    record->actions.resize(size_t(actions_end - actions));
    std::transform(actions, actions_end, record->actions.begin(),
                   [](int32_t action) { return int16_t(action); });
    return 0;
}

// Registers the built-in classes and answers -1 if any step failed. It expects an empty class
// table, since the first id has to equal class_count.
int _ui_krn_register_classes() {
    const ui_class_descriptor* order[UI_BUILTIN_CLASS_COUNT];
    for (int i = 0; i < UI_BUILTIN_CLASS_COUNT; ++i) {
        order[i] = &ui_builtin_classes[i];
    }
    // _ui_krn_add_class accepts an id only when it equals the current count, so the descriptors
    // must go in by ascending id, without gaps or repeats. The table itself may list them in any
    // order.
    std::sort(std::begin(order), std::end(order),
              [](const ui_class_descriptor* a, const ui_class_descriptor* b) { return a->id < b->id; });
    int result = 0;
    for (const ui_class_descriptor* descriptor : order) {
        ui_get_methods_fn setup = descriptor->get_methods;
        if (descriptor->id >= 0 && descriptor->id < UI_BUILTIN_CLASS_COUNT &&
            builtin_setups[descriptor->id]) {
            setup = builtin_setups[descriptor->id];
        }
        if (_ui_krn_add_class(class_root, descriptor->name, descriptor->id, setup) != 0) {
            result = -1;
            break;
        }
    }
    // Runs after a failure too, so the classes added before it still get their descriptors and
    // keyclasses. The vector is sized to the classes actually added.
    keyclasses.assign(size_t(class_count), KeyclassPair{UI_NO_KEYCLASS, UI_NO_KEYCLASS});
    for (int j = 0; j < class_count; ++j) {
        // order[j] belongs to class j because each successful addition had an id equal to its
        // place in the sorted order.
        if (_ui_krn_copy_class_descriptor(j, order[j]) != 0) {
            result = -1;
        }
        uint16_t shared = UI_NO_KEYCLASS;
        // Takes the subkey at index j of the root as the key of class j, so the class keys must
        // stand under the root in registration order. When no keyclass can be added, the entry
        // stays UI_NO_KEYCLASS.
        if (db_add_keyclass(db_subkey_by_index(class_root, j), &shared)) {
            keyclasses[size_t(j)].shared = shared;
        }
    }
    return result;
}

namespace {

// The application's action list takes trail bits by list position, after the class initialisation
// gave the timer, trail and drag actions the lowest free bits: an action outside the list whose bit a
// listed action now holds moves to a free bit, so that each traced action keeps a bit of its own.
void MoveDisplacedTrailBits(ui_class_record& record) {
    // The displaced actions are collected first and given new bits together after the scan. For
    // example, if the timer action got bit 0 during class initialisation and the first listed
    // action then took bit 0 as well, the timer is moved to the lowest bit still free.
    std::vector<int32_t> displaced;
    for (int action = 0; action <= UI_LAST_USER_ACTION; ++action) {
        const uint8_t bit = record.trail_map[action];
        if (bit == 255 ||
            std::find(record.actions.begin(), record.actions.end(), action) != record.actions.end()) {
            continue;
        }
        const bool taken = std::any_of(record.actions.begin(), record.actions.end(), [&](int16_t listed) {
            return listed >= 0 && listed <= UI_LAST_USER_ACTION && record.trail_map[listed] == bit;
        });
        if (taken) {
            // The old bit has to be dropped here, because _ui_krn_add_trail_actions passes over an
            // action that already has one.
            record.trail_map[action] = 255;
            displaced.push_back(action);
        }
    }
    if (!displaced.empty()) {
        // Past 64 traced actions the moved ones stay untraced; the report says so.
        _ui_krn_add_trail_actions(record.class_key, displaced.data(), int(displaced.size()));
    }
}

} // namespace

// Adds a user-defined class below the class root and then asks its setup function for the
// declarations. Returns the new class id, -1 on failure, or 0 when there is no setup function and
// nothing was done.
int _ui_krn_register_component_class(const char* name, ui_user_class_fn setup) {
    static const char* const kCaller = "_ui_krn_register_component_class";
    if (setup == nullptr) {
        return 0;
    }
    const int id = class_count;
    // While the class is being added it has an id but can't be looked up yet. This lets
    // _ui_krn_user_class_pending recognise it, and it is withdrawn on success and failure alike.
    pending_user_class = id;
    const int added = _ui_krn_add_class(class_root, name, id, user_setup);
    pending_user_class = -1;
    if (added != 0) {
        return -1;
    }
    // All counts and pointers start at zero, so whatever the setup function leaves untouched
    // declares nothing.
    int default_count = 0;
    void* defaults = nullptr;
    int appl_count = 0;
    int32_t* appl_attrs = nullptr;
    int action_count = 0;
    int32_t* actions = nullptr;
    void* words[10] = {};
    int accepting_count = 0;
    int32_t* accepting = nullptr;
    int child_count = 0;
    int32_t* children = nullptr;
    setup(name, &default_count, &defaults, &appl_count, &appl_attrs, &action_count, &actions, words,
          &accepting_count, &accepting, &child_count, &children);
    ui_class_record& record = records[id];
    if (action_count > UI_MAX_CLASS_ACTIONS) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Too many actions for class '%s'", kCaller, name);
        return -1;
    }
    if (defaults != nullptr && default_count > 0 &&
        _ui_class_replace_defaults(record.class_key, default_count,
                                   static_cast<const ui_attr_default*>(defaults)) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to create class record for user defined class '%s'",
                      kCaller, name);
        return -1;
    }
    if (appl_attrs != nullptr && _ui_krn_add_appl_attrs(record.class_key, appl_attrs, appl_count) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "%s: Failed to set application attributes for user defined class '%s'", kCaller, name);
        return -1;
    }
    std::memcpy(record.user_words, words, sizeof words);
    // These are the classes that take the new class as a child, so its id is appended to their
    // child lists. Ids that aren't registered are skipped.
    for (int i = 0; accepting != nullptr && i < accepting_count; ++i) {
        if (ui_class_record* parent = ui_krn_class_record(accepting[i])) {
            parent->children.push_back(id);
        }
    }
    if (children != nullptr && child_count > 0) {
        record.children.assign(children, children + child_count);
    }
    // The kind follows from the child list, so it is set after that list is complete: no permitted
    // children makes a simple class, at least one makes a container.
    record.kind = int16_t(record.children.empty() ? UI_CLASS_SIMPLE : UI_CLASS_CONTAINER);
    // Keeps the vector in step with the class table, so that the new id indexes this entry.
    keyclasses.push_back(KeyclassPair{UI_NO_KEYCLASS, UI_NO_KEYCLASS});
    record.actions.clear();
    bool own_timer = false;
    bool own_trail = false;
    for (int j = 0; actions != nullptr && j < action_count; ++j) {
        // Each action takes six numbers: the action, its attribute count, and room for four
        // attributes. The entry for j = 2 therefore starts at actions[12], with its attributes
        // from actions[14].
        const int32_t* action = actions + 6 * j;
        record.actions.push_back(int16_t(action[0]));
        if (action[0] >= 0 && action[0] <= UI_LAST_USER_ACTION) {
            // The trail bit is the position in the list and replaces any bit the action got during
            // class initialisation. It may collide with the bit of an unlisted action, which is
            // settled after the loop.
            record.trail_map[action[0]] = uint8_t(j);
        }
        if (action[1] > 0 && _ui_trail_register_class_action(id, action[0], action[1], action + 2) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s Failed to register action attributes for class %s", kCaller,
                          name);
            return -1;
        }
        // An entry without attributes doesn't count as the class's own timer or trail declaration.
        own_timer = own_timer || (action[0] == UI_TIMER_ACTION && action[1] > 0);
        own_trail = own_trail || (action[0] == UI_TRAIL_ACTION && action[1] > 0);
    }
    _ui_superclass_register_callback_trail_attrs(id, own_timer, own_trail);
    // Has to wait until the whole action list is stored and has its bits, since it compares every
    // other action with them.
    MoveDisplacedTrailBits(record);
    return id;
}

bool _ui_krn_user_class_pending(int class_id) {
    return class_id >= 0 && class_id == pending_user_class;
}

// Adds to the class's sorted set, so repeated calls accumulate and duplicates vanish. An unknown
// class is reported, yet the answer is still 0.
int _ui_krn_add_appl_attrs(DBHandle class_key, const int32_t* attributes, int count) {
    ui_class_record* record = DeclaredRecord(class_key, "_ui_krn_add_appl_attrs");
    if (record == nullptr) {
        return 0;
    }
    InsertAllSorted(record->appl_attrs, attributes, count);
    return 0;
}

int _ui_krn_add_available_operations(DBHandle class_key, const int32_t* operations, int count) {
    ui_class_record* record = DeclaredRecord(class_key, "_ui_krn_add_available_operations");
    if (record == nullptr) {
        return 0;
    }
    InsertAllSorted(record->available_operations, operations, count);
    return 0;
}

// Entries are sorted by operation, and each holds a sorted set of attributes. Declaring an
// operation again adds to its existing entry, so declarations can be spread over several calls.
int _ui_krn_add_arg_attrs(DBHandle class_key, const ui_arg_attr_decl* declarations, int count) {
    ui_class_record* record = DeclaredRecord(class_key, "_ui_krn_add_arg_attrs");
    if (record == nullptr) {
        return 0;
    }
    for (int i = count - 1; i >= 0; --i) {
        const ui_arg_attr_decl& declaration = declarations[i];
        auto& entries = record->arg_attrs;
        auto at = std::lower_bound(entries.begin(), entries.end(), declaration.operation,
                                   [](const ui_arg_attr_entry& e, int32_t op) { return e.operation < op; });
        if (at == entries.end() || at->operation != declaration.operation) {
            at = entries.insert(at, ui_arg_attr_entry{declaration.operation, {}});
        }
        for (int k = declaration.count - 1; k >= 0; --k) {
            InsertSorted(at->attributes, declaration.attributes[k]);
        }
    }
    return 0;
}

namespace {

// Two parallel vectors hold the dependents and their flags. With dependents {4, 9} and flags {1,
// 0}, adding 6 with flag 1 gives {4, 6, 9} and {1, 1, 0}. A dependent already present keeps its
// first flag.
void AddDependent(ui_class_record& record, int attribute, int dependent, int flag) {
    auto& entries = record.dependents;
    auto at = std::lower_bound(entries.begin(), entries.end(), attribute,
                               [](const ui_dependent_entry& e, int32_t a) { return e.attribute < a; });
    if (at == entries.end() || at->attribute != attribute) {
        at = entries.insert(at, ui_dependent_entry{attribute, {}, {}});
    }
    auto place = std::lower_bound(at->dependents.begin(), at->dependents.end(), dependent);
    if (place == at->dependents.end() || *place != dependent) {
        // The index is taken before the insertion, which invalidates the iterator; the flag then
        // goes in at the same index.
        const auto index = place - at->dependents.begin();
        at->dependents.insert(place, dependent);
        at->flags.insert(at->flags.begin() + index, flag);
    }
}

void AddDependentWithMessageIds(ui_class_record& record, int attribute, int dependent, int flag) {
    AddDependent(record, attribute, dependent, flag);
    // Message-id attributes follow the text attributes they stand for.
    if (dependent == uiattr::kItemHelpText) {
        AddDependent(record, attribute, uiattr::k_ItemHelpTextMsgIDs, 0);
    } else if (dependent == uiattr::kLabels) {
        AddDependent(record, attribute, uiattr::k_LabelsMsgIDs, 0);
    }
}

} // namespace

int _ui_krn_add_dependent_attr(DBHandle class_key, int attribute, int dependent, int flag) {
    ui_class_record* record = DeclaredRecord(class_key, "_ui_krn_add_dependent_attr");
    if (record != nullptr) {
        AddDependentWithMessageIds(*record, attribute, dependent, flag);
    }
    return 0;
}

int _ui_krn_add_dependent_attrs(DBHandle class_key, const ui_dependent_decl* declarations, int count) {
    ui_class_record* record = DeclaredRecord(class_key, "_ui_krn_add_dependent_attrs");
    if (record == nullptr) {
        return 0;
    }
    // Going backwards decides between repeats in one table: the first flag stored for a pair
    // stays, so the last declaration in the table wins.
    for (int i = count - 1; i >= 0; --i) {
        AddDependentWithMessageIds(*record, declarations[i].attribute, declarations[i].dependent,
                                   declarations[i].flag);
    }
    return 0;
}

// The table ends at an entry with UI_ATTR_NONE, and a null table counts as empty. After a failure
// the names registered before it remain.
int _ui_krn_register_class_attrs(DBHandle class_key, const ui_class_attr_name* names) {
    for (; names != nullptr && names->attribute != UI_ATTR_NONE; ++names) {
        if (_ui_krn_register_component_attr(class_key, names->attribute, names->name) != 0) {
            return -1;
        }
    }
    return 0;
}

// Names are appended in call order without a check for duplicates. Unlike the attribute-set
// functions, this one answers -1 for an unknown class. A null name is stored as an empty string.
int _ui_krn_register_component_attr(DBHandle class_key, int attribute, const char* name) {
    ui_class_record* record = DeclaredRecord(class_key, "_ui_krn_register_component_attr");
    if (record == nullptr) {
        return -1;
    }
    record->attr_names.push_back(ui_class_attr_entry{attribute, name ? name : ""});
    record->has_attr_names = true;
    return 0;
}

// Without names only the defaults are recorded. Names go in first, and if they fail the class
// record isn't created.
int _ui_krn_add_class_table(DBHandle class_key, const ui_class_attr_name* names,
                            const ui_attr_default* defaults, const char* caller) {
    if ((names != nullptr && _ui_krn_register_class_attrs(class_key, names) != 0) ||
        _ui_create_class_record(class_key, defaults) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create class record", caller);
        return -1;
    }
    return 0;
}

namespace {

constexpr int kMaxTrailBits = UI_MAX_CLASS_ACTIONS;

// Counts the actions that have a bit, not distinct bits: two actions sharing one count as two.
int AssignedTrailBits(const ui_class_record& record) {
    return int(std::count_if(std::begin(record.trail_map), std::end(record.trail_map),
                             [](uint8_t bit) { return bit != 255; }));
}

static_assert(kMaxTrailBits <= 64, "the trail bits in use fit one word");

// The trail bits that actions of the class hold, one bit each.
uint64_t HeldTrailBits(const ui_class_record& record) {
    uint64_t held = 0;
    for (uint8_t bit : record.trail_map) {
        // Skips 255, the mark for no bit, and anything else beyond the limit, since shifting a
        // 64-bit word by 64 or more is undefined.
        if (bit < kMaxTrailBits) {
            held |= uint64_t(1) << bit;
        }
    }
    return held;
}

} // namespace

// Gives trail bits to further actions without disturbing those already assigned, in contrast to
// _ui_krn_set_trail_actions.
int _ui_krn_add_trail_actions(DBHandle class_key, const int32_t* actions, int count) {
    static const char* const kCaller = "_ui_krn_add_trail_actions";
    ui_class_record* record = DeclaredRecord(class_key, kCaller);
    if (record == nullptr) {
        return -1;
    }
    // Checked before anything is changed, so a refused call assigns no bits. The whole count is
    // charged, including actions that already have a bit or are out of range.
    if (AssignedTrailBits(*record) + count > kMaxTrailBits) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Too many actions for class '%s'", kCaller,
                      db_key_name(class_key));
        return -1;
    }
    // Each action takes the lowest bit that no action of the class holds.
    uint64_t held = HeldTrailBits(*record);
    for (int i = 0; i < count; ++i) {
        const int action = actions[i];
        if (action >= 0 && action <= UI_LAST_USER_ACTION && record->trail_map[action] == 255) {
            // The lowest set bit of the complement is the lowest free one: with bits 0, 1 and 3
            // held, the result is 2. Zero is handled separately because __builtin_ctzll is
            // undefined for it.
            const uint64_t free = ~held;
            const int bit = free == 0 ? 255 : __builtin_ctzll(free);
            record->trail_map[action] = uint8_t(bit < kMaxTrailBits ? bit : 255);
            if (bit < kMaxTrailBits) {
                // Marks the bit as held so that the next action in this call doesn't get it too.
                held |= uint64_t(1) << bit;
            }
        }
    }
    return 0;
}

// Gives each action its list position as trail bit, replacing an earlier one. Actions outside the
// list keep theirs, and an out-of-range action is skipped while its position stays unused.
int _ui_krn_set_trail_actions(DBHandle class_key, const int32_t* actions, int count) {
    static const char* const kCaller = "_ui_krn_set_trail_actions";
    ui_class_record* record = DeclaredRecord(class_key, kCaller);
    if (record == nullptr) {
        return -1;
    }
    if (count > kMaxTrailBits) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Too many actions for class '%s'", kCaller,
                      db_key_name(class_key));
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (actions[i] >= 0 && actions[i] <= UI_LAST_USER_ACTION) {
            record->trail_map[actions[i]] = uint8_t(i);
        }
    }
    return 0;
}

// Searches the dependency lists in reverse, from a dependent attribute to the one it hangs on.
// Entries are sorted by attribute, so with several matches the lowest attribute is returned. The
// binary search relies on the order AddDependent keeps.
int _ui_krn_attr_count_partner(DBHandle component, int attribute) {
    const ui_class_record* record = ui_krn_class_record_of(component);
    if (record == nullptr) {
        return UI_ATTR_NONE;
    }
    for (const ui_dependent_entry& entry : record->dependents) {
        if (std::binary_search(entry.dependents.begin(), entry.dependents.end(), attribute)) {
            return entry.attribute;
        }
    }
    return UI_ATTR_NONE;
}

int _ui_krn_class_count() {
    return class_count;
}

// The bound is the keyclass vector, not the class count, because the vector grows later than the
// table during registration. A class without an entry yet yields UI_NO_KEYCLASS.
uint16_t _ui_krn_get_inst_keyclass(DBHandle component) {
    const int id = _ui_krn_get_class_id(component);
    return id >= 0 && size_t(id) < keyclasses.size() ? keyclasses[size_t(id)].instance : UI_NO_KEYCLASS;
}

uint16_t _ui_krn_get_shared_keyclass(DBHandle component) {
    const int id = _ui_krn_get_class_id(component);
    return id >= 0 && size_t(id) < keyclasses.size() ? keyclasses[size_t(id)].shared : UI_NO_KEYCLASS;
}

uint16_t _ui_krn_get_keyclass(DBHandle key) {
    return db_key_keyclass(key);
}

// Built-in and user classes both start without an instance keyclass, and this is where one is
// stored. The entry must already exist; other ids are ignored.
void _ui_krn_set_inst_keyclass(int class_id, uint16_t keyclass) {
    if (class_id >= 0 && size_t(class_id) < keyclasses.size()) {
        keyclasses[size_t(class_id)].instance = keyclass;
    }
}

// Makes the usual declarations of a class in one call, usable from its setup because
// DeclaredRecord accepts a class in progress. The operations' result isn't checked, as that
// function answers 0 even after reporting an unknown class.
int _ui_krn_declare_class(DBHandle class_key, const ui_class_attr_name* names, const ui_attr_default* defaults,
                          const int32_t* application, int application_count, const int32_t* operations,
                          int operation_count, const char* caller) {
    if (_ui_krn_add_class_table(class_key, names, defaults, caller) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, application, application_count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", caller);
        return -1;
    }
    _ui_krn_add_available_operations(class_key, operations, operation_count);
    return 0;
}
