// What every component answers about its class and its attributes, and the toolkit's internal
// operations that only classes with menus or items answer otherwise.
#include "ui/kernel/detail/superclass_ops.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/attr_items.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Answers numbered questions about a component's class, attributes, operations and actions, and
// gives default answers to drag-and-drop and internal operations. Each of the three entry points
// at namespace end switches on the operation, takes arguments from the shared cursor in passing
// order and writes answers through the caller's pointers. Their bool tells whether the operation
// was recognised; success or failure goes into result. The attribute questions build on one
// another: the resource, application, modify and inquire tests share a few predicates, and the
// lists and name searches run those same predicates over the id range, so a change to one
// predicate shows in all of them.
constexpr int kLastComponentAttr = 775;
// Both limits are inclusive; the loops below run up to and including them.
constexpr int kLastAction = 135;

// Hands a list to the caller as a new block with its count.
int PutList(ui_krn_args* arguments, const std::vector<int32_t>& list) {
    // Both pointers are taken before either is checked. An empty list is a success with count 0
    // and a null block; otherwise the block comes from getmem and is the caller's to release.
    auto* count = static_cast<int*>(arguments->next_pointer());
    auto* ids = static_cast<int32_t**>(arguments->next_pointer());
    if (count == nullptr || ids == nullptr) {
        return -1;
    }
    *count = int(list.size());
    *ids = nullptr;
    if (!list.empty()) {
        *ids = static_cast<int32_t*>(getmem(int32_t(list.size() * sizeof(int32_t))));
        std::copy(list.begin(), list.end(), *ids);
    }
    return 0;
}

// The list is read through `values` after the count is known: the call that gives the count also
// fills the list, and the arguments of one call are evaluated in no fixed order.
std::vector<int32_t> Listed(const int32_t* const* values, int count) {
    // The values are copied, so the vector stays valid after the source list is freed or changed.
    // A null list or a count of 0 or less gives an empty vector.
    const int32_t* list = *values;
    return count > 0 && list != nullptr ? std::vector<int32_t>(list, list + count) : std::vector<int32_t>();
}

// The message ids, which stand for the texts they give.
bool IsMessageId(int attribute) {
    return attribute >= uiattr::k_LabelMsgID && attribute <= uiattr::k_ItemHelpTextMsgIDs;
}

// Four conditions must hold: the attribute has a name, the name does not start with an underscore,
// the component has the attribute, and db_value_on_parent answers 0 for it.
int ResourceAttr(DBHandle component, int attribute) {
    const char* name = _ui_krn_attr_name(component, attribute);
    return name != nullptr && name[0] != '_' && _ui_krn_has_attr(component, attribute) == 1 &&
                   db_value_on_parent(component, attribute) == 0
               ? 1
               : 0;
}

int IsResourceAttr(DBHandle component, int attribute) {
    // A message id is judged by the text attribute it stands for, since ResourceAttr would refuse
    // its own name if that begins with an underscore. The test comes first so that the ranges
    // below cannot decide for a message id.
    if (IsMessageId(attribute)) {
        return ResourceAttr(component, ui_krn_text_target(attribute));
    }
    // The gaps between the ranges are deliberate exclusions: 57, 58, 329 and 455 to 458 fall
    // through to 0 even if the component has them.
    if ((attribute >= 1 && attribute <= 56) || (attribute >= 59 && attribute <= 328) ||
        (attribute >= 330 && attribute <= 454) || (attribute >= 459 && attribute <= 598)) {
        return ResourceAttr(component, attribute);
    }
    // Ids 599 to 775 count only for components that carry the component flags attribute.
    if (attribute >= 599 && attribute <= kLastComponentAttr &&
        _ui_krn_has_attr(component, uiattr::k_ComponentFlags) == 1) {
        return ResourceAttr(component, attribute);
    }
    return 0;
}

int IsApplAttr(DBHandle component, int attribute) {
    return _ui_krn_appl_attr_allowed(component, attribute) == 1 ? 1 : 0;
}

int IsModifyAttr(DBHandle component, int attribute) {
    // These attributes answer 0 even where the application may otherwise use them; the rest follow
    // IsApplAttr.
    switch (attribute) {
    case uiattr::k_Available:
    case uiattr::k_ClassName:
    case uiattr::k_ParentName:
    case uiattr::k_ChildNames:
    case uiattr::k_Managed:
    case uiattr::k_ResourceName:
    case uiattr::k_ClassId:
    case uiattr::k_FocusPrevious:
    case uiattr::k_FocusNext:
        return 0;
    default:
        return IsApplAttr(component, attribute);
    }
}

int IsInquireAttr(DBHandle component, int attribute) {
    // Message ids can be refused here and still pass IsModifyAttr, so the two questions are not
    // interchangeable.
    return attribute == uiattr::k_Operation || attribute == uiattr::k_Action || IsMessageId(attribute)
               ? 0
               : IsApplAttr(component, attribute);
}

// The name as the class and attribute questions give it: message ids without their underscore.
const char* AttrName(DBHandle component, int attribute) {
    const char* name = _ui_krn_attr_name(component, attribute);
    // The result points one character into the original string, with no copy made, so it lives as
    // long as that name and must not be freed.
    return name != nullptr && IsMessageId(attribute) && name[0] == '_' ? name + 1 : name;
}

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        // The casts matter because tolower is undefined for negative values other than EOF, which
        // a plain char above 127 can be.
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            return false;
        }
    }
    // The loop also stops when just one string ends. For "item" and "items" it compares the
    // terminator with 's' here and gives false.
    return *a == *b;
}

// The data type of an attribute for the type, size and hint questions; ids of components without a
// table row count as handles, others have none (-1).
int AttrType(int attribute) {
    // Type 0 means the table has no answer. Id 775 without a row then gives 5, id 776 gives -1.
    const int type = _ui_attr_data_type(attribute);
    if (type != 0) {
        return type;
    }
    return attribute >= 1 && attribute <= kLastComponentAttr ? 5 : -1;
}

int TypeAnswer(int type) {
    int answer = -1;
    // The low byte selects the answer and bit 0x100 is carried over as 0x80. Type 0x102 has low
    // byte 2, which gives 3, and the flag makes it 0x83. A low byte outside 1 to 8 gives -1
    // whatever the flag.
    switch (type & 0xFF) {
    case 1:
    case 6:
    case 7:
    case 8:
        answer = 2;
        break;
    case 2:
        answer = 3;
        break;
    case 3:
        answer = 0;
        break;
    case 4:
        answer = 1;
        break;
    case 5:
        answer = 6;
        break;
    default:
        return -1;
    }
    return (type & 0x100) != 0 ? answer | 0x80 : answer;
}

int SizeAnswer(int type) {
    // The whole type is compared here, not just its low byte, so a type with bit 0x100 set has no
    // size and gives -1.
    switch (type) {
    case 1:
    case 3:
    case 4:
    case 5:
        return 32;
    case 2:
        return 64;
    case 6:
        return 1;
    case 7:
        return 8;
    case 8:
        return 16;
    default:
        return -1;
    }
}

int HintAnswer(int attribute) {
    struct Hint {
        int hint;
        std::vector<int> ids;
    };
    // Built once, on the first call, and only read afterwards. No id stands in two rows, so row
    // order does not affect the answer; an id in no row gets hint 0.
    static const Hint kHints[] = {
        {3, {1, 39, 44, 45, 46, 87, 130, 278, 401, 438, 444, 466}},
        {5, {6, 8, 9, 37, 38, 66, 85, 86, 133, 134, 210, 211, 413, 451, 452, 499, 502, 503, 541}},
        {10, {10, 465, 491}},
        {9, {139, 144}},
        {6, {202, 267, 285, 310, 478, 566, 573, 574}},
        {4, {242, 321, 328}},
        {8, {308}},
        {7, {360}},
        {2, {455, 456, 457, 458}},
        {1, {551}},
    };
    for (const Hint& row : kHints) {
        if (std::find(row.ids.begin(), row.ids.end(), attribute) != row.ids.end()) {
            return row.hint;
        }
    }
    return 0;
}

std::vector<int32_t> ParentClasses(int class_id) {
    std::vector<int32_t> parents;
    // Every class is asked whether it accepts this one as a child, from the highest id down, so
    // the list comes out in descending order, unlike the sorted child and action lists.
    for (int parent = _ui_krn_class_count() - 1; parent >= 0; --parent) {
        if (_ui_krn_class_accepts_child(parent, class_id)) {
            parents.push_back(parent);
        }
    }
    return parents;
}

std::vector<int32_t> ChildClasses(int class_id) {
    const int32_t* children = nullptr;
    std::vector<int32_t> list = Listed(&children, _ui_krn_allowed_child_classes(class_id, &children));
    std::sort(list.begin(), list.end());
    return list;
}

std::vector<int32_t> ClassActions(int class_id) {
    int32_t* actions = nullptr;
    const int count = _ui_krn_get_class_actions(class_id, &actions);
    // The count is fetched in its own statement above, and Listed copies the actions before
    // freemem releases the block they came in.
    std::vector<int32_t> list = Listed(&actions, count);
    freemem(actions);
    std::sort(list.begin(), list.end());
    return list;
}

// Answers one flag for the value the operation names.
int PutFlag(ui_krn_args* arguments, int (*question)(DBHandle, int), DBHandle component) {
    // The value must leave the cursor before the out pointer does. Reading it in a statement of
    // its own fixes that order, which two reads inside one call would not.
    const int value = arguments->next_int();
    ui_krn_put_out(arguments->next_pointer(), question(component, value));
    return 0;
}

int AttrQuestion(DBHandle component, int operation, ui_krn_args* arguments) {
    // The four questions share one argument layout, an attribute id and then an out pointer, so
    // both are read before the operation is looked at.
    const int attribute = arguments->next_int();
    void* out = arguments->next_pointer();
    const int type = AttrType(attribute);
    switch (operation) {
    case 2362: {
        const char* name = AttrName(component, attribute);
        ui_krn_put_out(out, name);
        // A missing name is a failure only for ids outside 1 to 775; inside the range the caller
        // gets a null name and success.
        return name == nullptr && (attribute < 1 || attribute > kLastComponentAttr) ? -1 : 0;
    }
    case 2363:
        ui_krn_put_out(out, type < 0 ? -1 : TypeAnswer(type));
        return type < 0 || TypeAnswer(type) < 0 ? -1 : 0;
    case 2364:
        // The caller never sees -1 as a size: it becomes 0. The result is -1 only for an attribute
        // that has a type without a size; an id with no type at all gives 0 and succeeds.
        ui_krn_put_out(out, type < 0 || SizeAnswer(type) < 0 ? 0 : SizeAnswer(type));
        return type >= 0 && SizeAnswer(type) < 0 ? -1 : 0;
    default:
        // The hint is written in either case, but an id without a type still makes the result -1.
        ui_krn_put_out(out, HintAnswer(attribute));
        return type < 0 ? -1 : 0;
    }
}

int AttrFromName(DBHandle component, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    auto* id = static_cast<int*>(arguments->next_pointer());
    // The id is preset, so that each failure below leaves UI_ATTR_NONE with the caller.
    ui_krn_put_out(id, int(UI_ATTR_NONE));
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    for (int attribute = 1; attribute <= kLastComponentAttr; ++attribute) {
        // An attribute is a candidate if it passes any one of the three tests. The resource test
        // lets in a message id whose text attribute qualifies, even when the component does not
        // have the message id itself.
        if (_ui_krn_has_attr(component, attribute) != 1 && IsApplAttr(component, attribute) != 1 &&
            IsResourceAttr(component, attribute) != 1) {
            continue;
        }
        const char* candidate = AttrName(component, attribute);
        // Ids are tried in ascending order, so if two names match, the lower id is returned.
        if (candidate != nullptr && SameIgnoringCase(candidate, name)) {
            ui_krn_put_out(id, attribute);
            return 0;
        }
    }
    return -1;
}

int ActionFromName(DBHandle component, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    auto* id = static_cast<int*>(arguments->next_pointer());
    // Action 0 is also a valid match, so a caller has to look at the result, not at the id, to
    // tell failure from success.
    ui_krn_put_out(id, 0);
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    for (int action = 0; action <= kLastAction; ++action) {
        const char* candidate = _ui_krn_action_type_name(action);
        if (_ui_krn_class_has_action(component, action) == 1 && candidate != nullptr &&
            SameIgnoringCase(candidate, name)) {
            ui_krn_put_out(id, action);
            return 0;
        }
    }
    return -1;
}

std::vector<int32_t> ComponentAttrs(DBHandle component, bool resource_only) {
    std::vector<int32_t> list;
    for (int attribute = 1; attribute <= kLastComponentAttr; ++attribute) {
        // The message ids of the resource list follow their texts below.
        if (resource_only && IsMessageId(attribute)) {
            continue;
        }
        const bool resource = IsResourceAttr(component, attribute) == 1;
        // The full list takes an attribute that passes either test; the resource list takes only
        // those that pass the first.
        if (resource || (!resource_only && IsApplAttr(component, attribute) == 1)) {
            list.push_back(attribute);
        }
    }
    if (resource_only) {
        for (int message_id = uiattr::k_LabelMsgID; message_id <= uiattr::k_ItemHelpTextMsgIDs;
             ++message_id) {
            if (IsResourceAttr(component, ui_krn_text_target(message_id)) == 1) {
                list.push_back(message_id);
            }
        }
        // The message ids were appended after the loop, so sorting is what puts the resource list
        // back in ascending order.
        std::sort(list.begin(), list.end());
    }
    return list;
}

} // namespace

// result is set to 0 before the switch. The cases that only write through an out pointer rely on
// that, and it also means an unrecognised operation leaves 0 there, not the earlier value.
bool _ui_superclass_introspection(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    const int class_id = _ui_krn_get_class_id(component);
    *result = 0;
    switch (operation) {
    case 2370:
        *result = PutList(arguments, ParentClasses(class_id));
        return true;
    case 2371: {
        // The argument is the possible parent and the component's class is the child; operation
        // 2373 below swaps the roles.
        const int parent = arguments->next_int();
        ui_krn_put_out(arguments->next_pointer(), _ui_krn_class_accepts_child(parent, class_id) ? 1 : 0);
        return true;
    }
    case 2372:
        *result = PutList(arguments, ChildClasses(class_id));
        return true;
    case 2373: {
        const int child = arguments->next_int();
        ui_krn_put_out(arguments->next_pointer(), _ui_krn_class_accepts_child(class_id, child) ? 1 : 0);
        return true;
    }
    case 2355:
        *result = PutList(arguments, ComponentAttrs(component, false));
        return true;
    case 2356:
        *result = PutList(arguments, ComponentAttrs(component, true));
        return true;
    case 2357: {
        const int32_t* attributes = nullptr;
        *result = PutList(arguments, Listed(&attributes, _ui_krn_get_appl_attrs(component, &attributes)));
        return true;
    }
    case 2354:
        *result = PutFlag(arguments, IsResourceAttr, component);
        return true;
    case 2181:
        *result = PutFlag(arguments, IsApplAttr, component);
        return true;
    case 2391:
        *result = PutFlag(arguments, IsModifyAttr, component);
        return true;
    case 2392:
        *result = PutFlag(arguments, IsInquireAttr, component);
        return true;
    case 2362:
    case 2363:
    case 2364:
    case 2395:
        *result = AttrQuestion(component, operation, arguments);
        return true;
    case 2380:
        *result = AttrFromName(component, arguments);
        return true;
    case 2366: {
        const int attribute = arguments->next_int();
        const int32_t* dependents = nullptr;
        *result = PutList(arguments,
                          Listed(&dependents, _ui_krn_attr_dependents(component, attribute, &dependents)));
        return true;
    }
    case 2367: {
        // A class owns the attributes it registered a name for; the others are common to every class.
        const int attribute = arguments->next_int();
        bool has_names = false;
        const bool owned = _ui_krn_class_attr_name(class_id, attribute, &has_names) != nullptr;
        ui_krn_put_out(arguments->next_pointer(), owned ? class_id : -1);
        ui_krn_put_out(arguments->next_pointer(), owned ? 1 : 0);
        return true;
    }
    case 2358: {
        const int32_t* operations = nullptr;
        *result =
            PutList(arguments, Listed(&operations, _ui_krn_get_available_operations(component, &operations)));
        return true;
    }
    case 2360:
        *result = PutFlag(arguments, _ui_krn_class_has_operation, component);
        return true;
    case 2393: {
        const int asked = arguments->next_int();
        const int32_t* attributes = nullptr;
        *result =
            PutList(arguments, Listed(&attributes, _ui_krn_get_arg_attrs(component, asked, &attributes)));
        return true;
    }
    case 2394: {
        const int asked = arguments->next_int();
        const int attribute = arguments->next_int();
        ui_krn_put_out(arguments->next_pointer(), _ui_krn_operation_has_attr(component, asked, attribute));
        return true;
    }
    case 2359:
        *result = PutList(arguments, ClassActions(class_id));
        return true;
    case 2361:
        *result = PutFlag(arguments, _ui_krn_class_has_action, component);
        return true;
    case 2444: {
        const int action = arguments->next_int();
        const char* name = _ui_krn_action_type_name(action);
        // The name is handed out even when it is null, in which case the result is -1.
        ui_krn_put_out(arguments->next_pointer(), name);
        *result = name != nullptr ? 0 : -1;
        return true;
    }
    case 2445:
        *result = ActionFromName(component, arguments);
        return true;
    default:
        return false;
    }
}

bool _ui_superclass_drop_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    // What the drag layer tells every component it crosses: a class that takes no part ignores it, and
    // leaves the answer of the questions (which component takes the drop, is dragged, scrolls) alone.
    switch (operation) {
    case 2112: case 2122: case 2123: case 2124: case 2125: case 2170:
    case 2192: case 2193: case 2387: case 2388: case 2389: case 2390:
        *result = 0;
        return true;
    default:
        break;
    }
    if (operation < 2376 || operation > 2379) {
        return false;
    }
    // The four remaining operations, 2376 to 2379, each take a single out pointer. The result
    // starts as -1 and becomes 0 only once an answer has been written.
    void* out = arguments->next_pointer();
    *result = -1;
    // Only the current drop target gets an answer. Any other component still returns true, so the
    // operation counts as handled, with -1 and nothing written.
    if (component == DB_NULL_HANDLE || component != _ui_dnd_get_target()) {
        return true;
    }
    if (operation == 2376 || operation == 2377) {
        // The point is filled locally and stored as a whole only on success, so a failure never
        // leaves half a point with the caller.
        ui_krn_point point{};
        *result = operation == 2376 ? _ui_dnd_get_position(&point.x, &point.y)
                                    : _ui_dnd_get_origin(&point.x, &point.y);
        if (*result == 0) {
            ui_krn_put_out(out, point);
        }
        return true;
    }
    // Here -1 means no answer; other values, 0 included, are passed on.
    const int answer = operation == 2378 ? _ui_dnd_get_corner() : _ui_dnd_get_key_state();
    if (answer != -1) {
        ui_krn_put_out(out, answer);
        *result = 0;
    }
    return true;
}

bool _ui_superclass_internal_operation(DBHandle component, int operation, ui_krn_args* arguments,
                                       int* result) {
    // Menu selection gets the first chance at every operation, before result is reset and before
    // the cursor is read here.
    if (_ui_krn_menu_selection_operation(component, operation, arguments, result)) {
        return true;
    }
    static constexpr int kNothingToDo[] = {2112, 2123, 2124, 2125, 2170, 2183, 2192,
                                           2198, 2278, 2340, 2388, 2389, 2390};
    *result = 0;
    if (std::find(std::begin(kNothingToDo), std::end(kNothingToDo), operation) != std::end(kNothingToDo) ||
        operation == 2015) {
        return true;
    }
    switch (operation) {
    case 2014: {
        // The menu selection of components without menus: the words are taken, nothing is selected.
        arguments->next_int();
        auto* handled = static_cast<int*>(arguments->next_pointer());
        for (int i = 0; i < 3; ++i) {
            arguments->next_int();
        }
        ui_krn_put_out(handled, 0);
        return true;
    }
    case 2023: {
        // Two ints and a pointer precede the one that matters; skipping any of these reads would
        // make keep_open point at the wrong argument.
        arguments->next_int();
        arguments->next_int();
        arguments->next_pointer();
        auto* keep_open = static_cast<int*>(arguments->next_pointer());
        arguments->next_int();
        ui_krn_put_out(keep_open, 0);
        return true;
    }
    case 2025:
    case 2196:
        *result = -1;
        return true;
    case 2016: {
        const int key = arguments->next_int();
        auto* handled = static_cast<int*>(arguments->next_pointer());
        // The kind sits in bits 16 to 23: a key of 0x00060041 shifted right by 16 and masked gives
        // 6.
        const int kind = (key >> 16) & 0xFF;
        if (kind == 4 || kind == 5 || kind == 13) {
            // Kinds 4, 5 and 13 are reported as handled without further work; 6 and 7 are decided
            // by operation 2014.
            ui_krn_put_out(handled, 1);
        } else if (kind == 6 || kind == 7) {
            *result = _ui_krn_do_operation_v(component, 2014, 1, handled, -1, -1, 0);
        } else {
            ui_krn_put_out(handled, 0);
        }
        return true;
    }
    case 2101:
        // The point, then the item name: no item.
        arguments->next_pointer();
        // The cast gives the null the type of a data pointer instead of nullptr_t.
        ui_krn_put_out(arguments->next_pointer(), static_cast<void*>(nullptr));
        return true;
    case 2172:
        ui_krn_put_out(arguments->next_pointer(), 1);
        return true;
    case 2312: {
        const int kind = arguments->next_int();
        // Kinds 3, 4 and 15 are answered with 1, all others with 0.
        ui_krn_put_out(arguments->next_pointer(), kind == 3 || kind == 4 || kind == 15 ? 1 : 0);
        return true;
    }
    case 2193:
    case 2387: {
        const DBHandle parent = _ui_krn_logical_parent(component);
        // The request climbs to the logical parent with its arguments still unread, so the parent
        // can take them from the start. The climb ends at a component that is its own device or
        // has no parent, where the result stays 0.
        if (_ui_krn_get_device_value(component) != component && parent != DB_NULL_HANDLE) {
            *result = _ui_krn_do_operation_args(parent, operation, arguments);
        }
        return true;
    }
    default:
        return false;
    }
}
