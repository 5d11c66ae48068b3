// The MenuPane's items: adding, inserting, copying, moving, reparenting and deleting them, the family
// change every such step runs, the aggregated sensitivity that cascade buttons watch, and the command
// revisions that say when the items are due for an update.
#include "ui/menus/detail/menu_pane.h"

#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <optional>
#include <cstring>
#include <string>

namespace menu_pane {
namespace {

// Carries out the operations that change a menu pane's items and keeps its joint sensitivity and
// command revision in step with them. ItemOperation reads the arguments and picks the function;
// adding, inserting and copying check the item limit, create the component and then call
// FamilyChanged. With redraw on, that takes a realized pane down through FamilyDestroy, so that it
// is built anew with the new items. k_CommandRevnum is set to -1 on such changes, which makes
// UpdateComponents and SetSensitive work through the items again. RefreshSensitivity, ChildChanged
// and ComputeSensitive maintain k_MenuSensitive and call the sensitivity action when it changes.
enum : int32_t {
    kMenuAddItemOp = 2017,
    kMenuAddItemsOp = 2018,
    kMenuInsertItemOp = 2019,
    kMenuInsertItemsOp = 2020,
    kMenuDelItemOp = 2021,
    kMenuDelEntriesOp = 2022,
    kAddComponentOp = 2053,
    kInsertComponentOp = 2054,
    kDeleteComponentOp = 2085,
    kMoveComponentOp = 2086,
    kCopyComponentOp = 2087,
    kUpdateComponentsOp = 2206,
    kAddDialogOp = 2310,
    kRemoveDialogOp = 2311,
    kReparentComponentOp = 2368,
};
// The action through which watchers learn that the pane's joint sensitivity changed. While it is
// not set on a pane, RefreshSensitivity and ChildChanged do nothing, and k_MenuSensitive is
// brought up to date when it is inquired.
constexpr int kSensitivityAction = UI_FIRST_USER_ACTION;

// The words an attribute of a flat list takes: id and value, an array also its count.
size_t PairWidth(int id) {
    // CopyComponent steps through its list by this width. A wrong width would make it take a value
    // for the next attribute id.
    return (_ui_attr_data_type(id) & DB_KIND_ARRAY) != 0 ? 3 : 2;
}

// Decides whether a new component also gets its instance at once. On a device that is not managed
// yet, the component is created in the database and nothing more is done for it here.
bool DeviceManaged(DBHandle pane) {
    return Managed(_ui_krn_get_device_value(pane));
}

// The class of a call's class argument (an id below the class count, else a name), -1 when unknown.
int ClassIdOf(uintptr_t class_arg) {
    return class_arg == 0 ? -1 : _ui_krn_class_id_by_name(class_arg);
}

// Gives a class argument a printable form for messages. A number is written into the caller's
// buffer, so the result is good only while that buffer lives unchanged; a name is returned as it
// came. With 40 classes, an argument of 12 gives the text 12, while a larger value is taken as a
// pointer.
const char* ClassText(uintptr_t class_arg, std::string* buffer) {
    if (class_arg < uintptr_t(_ui_krn_class_count())) {
        *buffer = std::to_string(class_arg);
        return buffer->c_str();
    }
    return reinterpret_cast<const char*>(class_arg);
}

// An unknown class, -1, is refused before the kernel is asked about it.
bool Accepted(int class_id) {
    return class_id >= 0 && _ui_krn_class_accepts_child(UI_CLASS_MENU_PANE, class_id) != 0;
}

// Tells whether the pane would exceed kMaxItems with the new items added. A pane one short of the
// limit takes one more item but not two. The count is unsigned, so a caller with a signed count
// has to rule out negative values first.
bool Full(DBHandle pane, size_t adding) {
    return Items(pane).size() + adding > size_t(kMaxItems);
}

// Creates an item and applies its attributes as one step. If the attributes cannot be set, the new
// component is destroyed again, so the caller gets either a fully set item or a null handle.
DBHandle Create(DBHandle pane, const char* name, uintptr_t class_arg, const std::vector<intptr_t>* pairs) {
    const DBHandle item = _ui_krn_create_component(pane, name, class_arg, 0);
    if (item == DB_NULL_HANDLE) {
        return item;
    }
    // The list ends with a 0, so a size of 1 means that it holds just the terminator and there is
    // nothing to modify. A null list means the same.
    if (pairs != nullptr && pairs->size() > 1 && _ui_krn_res_vmodify(item, pairs->data()) != 0) {
        _ui_krn_destroy_sub_tree(item);
        return DB_NULL_HANDLE;
    }
    return item;
}

// The limit is tested before anything is created, so a full pane is left untouched. FamilyChanged
// comes last, when the item exists with its attributes and, on a managed device, its instance.
int AddComponent(DBHandle pane, const char* name, uintptr_t class_arg, const std::vector<intptr_t>& pairs,
                 const char* caller) {
    if (Full(pane, 1)) {
        return Message(UI_MSG_APPLICATION, "%s - MenuPane %s holds the most items it can", caller, Path(pane));
    }
    const DBHandle item = Create(pane, name, class_arg, &pairs);
    if (item == DB_NULL_HANDLE) {
        return Message(UI_MSG_INTERNAL, "%s: Failed to create new component in menu '%s'", caller, Path(pane));
    }
    if (DeviceManaged(pane) && _ui_krn_create_instance(item) == -1) {
        return Message(UI_MSG_INTERNAL, "%s: Failed to initialize new component in menu '%s'", caller, Path(pane));
    }
    if (FamilyChanged(pane) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - error notifying family of change: %s", caller, Path(pane));
    }
    return 0;
}

int AddItem(DBHandle pane, const char* name, uintptr_t class_arg, const char16_t* label) {
    if (name == nullptr) {
        return Message(UI_MSG_APPLICATION, "MenuAddItem: New component name is NULL");
    }
    if (class_arg == 0) {
        return Message(UI_MSG_APPLICATION, "MenuAddItem: New component class is NULL");
    }
    // The class is looked up before creation, because the label below depends on what attributes
    // the class has.
    const int class_id = ClassIdOf(class_arg);
    if (class_id < 0) {
        std::string buffer;
        return Message(UI_MSG_APPLICATION, "MenuAddItem: %s is not a valid child type for component %s",
                       ClassText(class_arg, &buffer), Path(pane));
    }
    std::vector<intptr_t> pairs;
    // A class without a label attribute, as a separator may be, gets an empty list, since setting
    // the label on it would make Create fail and destroy the item. A null label is replaced by an
    // empty string, so the list holds a valid pointer.
    if (_ui_krn_class_index_has_attr(class_id, uiattr::kLabel) != 0) {
        pairs = {uiattr::kLabel, intptr_t(label != nullptr ? label : u"")};
    }
    pairs.push_back(0);
    return AddComponent(pane, name, class_arg, pairs, "menu_add_item");
}

// A failed item is reported and the others are still made; the call then answers -1.
int AddItems(DBHandle pane, int count, const char* const* names, const uintptr_t* classes) {
    static const char* const kName = "menu_add_items";
    if (names == nullptr) {
        return Message(UI_MSG_APPLICATION, "MenuAddItems - new component names array is NULL");
    }
    if (classes == nullptr) {
        return Message(UI_MSG_APPLICATION, "MenuAddItems - new component classes array is NULL");
    }
    // The negative count is caught first; converted to size_t it would become a huge number. The
    // limit is tested for the whole batch, so either there is room for all the items or none is
    // made.
    if (count < 0 || Full(pane, size_t(count))) {
        return Message(UI_MSG_APPLICATION, "%s - MenuPane %s holds the most items it can", kName, Path(pane));
    }
    int status = 0;
    for (int i = 0; i < count; ++i) {
        // A null name counts as a failed item: it sets the status and the loop goes on with the
        // next.
        const DBHandle item = names[i] != nullptr ? Create(pane, names[i], classes[i], nullptr) : DB_NULL_HANDLE;
        if (item == DB_NULL_HANDLE) {
            status = Message(UI_MSG_INTERNAL, "%s - failed to create new component instance", kName);
        } else if (DeviceManaged(pane) && _ui_krn_create_instance(item) == -1) {
            status = Message(UI_MSG_INTERNAL, "%s - failed to initialize new component instance", kName);
        }
    }
    // Called once after the loop, so that the pane is taken down once for the batch and not for
    // each item.
    if (FamilyChanged(pane) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - error notifying family of change: %s", kName, Path(pane));
    }
    return status;
}

// The function names the messages of one insertion give: the adding and initializing step, the moving step.
struct InsertNames {
    const char* add;
    const char* move;
};

// Creates the item first and then moves it next to the anchor. If the anchor is missing or the
// move fails, the new item is deleted again, so a failed placement does not leave it at some other
// position. The family change is left to the callers, who may insert several items before it.
int InsertOne(DBHandle pane, int where, const char* existing, const char* name, uintptr_t class_arg,
              const std::vector<intptr_t>& pairs, InsertNames names) {
    std::string buffer;
    const char* class_text = ClassText(class_arg, &buffer);
    if (Full(pane, 1)) {
        return Message(UI_MSG_APPLICATION, "%s - MenuPane %s holds the most items it can", names.add, Path(pane));
    }
    const DBHandle item = Create(pane, name, class_arg, &pairs);
    if (item == DB_NULL_HANDLE) {
        return Message(UI_MSG_INTERNAL, "%s - error adding component <%s> of type <%s> to menu <%s>", names.add,
                       name, class_text, Path(pane));
    }
    const DBHandle anchor = existing != nullptr ? _ui_krn_find_instance(_ui_krn_get_device_value(pane), existing)
                                                : DB_NULL_HANDLE;
    // The name is searched in the whole device, so a component found may belong to another
    // container. Its parent has to be this pane for the move to make sense.
    if (anchor == DB_NULL_HANDLE || db_parent_key(anchor) != pane ||
        _ui_krn_move_component(anchor, where, item) != 0) {
        _ui_krn_delete_component_handle(pane, item);
        return Message(UI_MSG_INTERNAL, "%s - error moving component <%s> in menu <%s>", names.move, name,
                       Path(pane));
    }
    if (DeviceManaged(pane) && _ui_krn_create_instance(item) == -1) {
        return Message(UI_MSG_INTERNAL, "%s - error initializing component <%s> of type <%s> in menu <%s>",
                       names.add, name, class_text, Path(pane));
    }
    return 0;
}

int InsertComponent(DBHandle pane, int where, const char* existing, const char* name, uintptr_t class_arg,
                    const std::vector<intptr_t>& pairs) {
    static const char* const kName = "menu_insert_component";
    if (where != 0 && where != 1) {
        return Message(UI_MSG_APPLICATION, "%s - Invalid value for insert <%d>, must be %s (%d) or %s (%d)",
                       "UI_insert_component_Op", where, "UI_BEFORE", 0, "UI_AFTER", 1);
    }
    if (name == nullptr || name[0] == 0) {
        return Message(UI_MSG_APPLICATION, "new component name is NULL or empty");
    }
    // The class argument may be a number or a pointer to a name. Only a value at or above the
    // class count is read as text here; a small number must not be dereferenced.
    if (class_arg == 0 ||
        (class_arg >= uintptr_t(_ui_krn_class_count()) && reinterpret_cast<const char*>(class_arg)[0] == 0)) {
        return Message(UI_MSG_APPLICATION, "%s - new component class is NULL or empty", "UI_insert_component_Op");
    }
    if (InsertOne(pane, where, existing, name, class_arg, pairs, {kName, kName}) != 0) {
        return -1;
    }
    if (FamilyChanged(pane) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - error notifying family of change: %s", kName, Path(pane));
    }
    return 0;
}

// A where other than before or after is reported and answers -1, and the items still go in after the
// anchor.
int InsertItems(DBHandle pane, int where, const char* existing, int count, const char* const* names,
                const uintptr_t* classes) {
    int status = 0;
    if (where != 0 && where != 1) {
        status = Message(UI_MSG_APPLICATION, "%s - Invalid value for insert <%d>, must be %s (%d) or %s (%d)",
                         "UI_menu_insert_item_Op", where, "UI_BEFORE", 0, "UI_AFTER", 1);
        where = 1;
    }
    if (names == nullptr) {
        return Message(UI_MSG_APPLICATION, "UI_menu_insert_item_Op - new component names array is NULL");
    }
    if (classes == nullptr) {
        return Message(UI_MSG_APPLICATION, "UI_menu_insert_item_Op - new component class array is NULL");
    }
    const char* anchor = existing;
    // Just the terminator: items inserted in a batch bring no attributes.
    const std::vector<intptr_t> none{0};
    for (int i = 0; i < count; ++i) {
        if (names[i] != nullptr && names[i][0] != 0 && classes[i] != 0) {
            if (InsertOne(pane, where, anchor, names[i], classes[i], none, {"menu_insert_items", "menu_insert_item"}) !=
                0) {
                status = -1;
            }
        } else {
            Message(UI_MSG_APPLICATION, "%s - Invalid item name or class type in menu <%s>", "menu_insert_items",
                    Path(pane));
            status = -1;
        }
        // Each item goes after the one before it, which keeps the order of the array. Inserting X
        // and Y before C puts X before C, then Y after X, giving X, Y, C. With the anchor fixed at
        // A and both placed after it, the result would be A, Y, X.
        anchor = names[i];
        where = 1;
    }
    if (FamilyChanged(pane) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - error notifying family of change: %s", "menu_insert_items", Path(pane));
    }
    return status;
}

// Tests the arguments, the class and the limit before the copy is made, so those refusals leave
// the pane unchanged. After that the order is: copy, place, create the instance, copy the actions
// if asked, set attributes, tell the family. The source may be in another device, while the anchor
// is looked up in the pane's own.
int CopyComponent(DBHandle pane, const char* device_name, const char* source_name, int where,
                  const char* existing, const char* name, const std::vector<intptr_t>& pairs) {
    static const char* const kCheck = "Menu CopyComponent";
    static const char* const kName = "menu_copy_component";
    if (device_name == nullptr) {
        return Message(UI_MSG_APPLICATION, "%s: Source device name is NULL", kCheck);
    }
    if (source_name == nullptr) {
        return Message(UI_MSG_APPLICATION, "%s: Source component name is NULL", kCheck);
    }
    const DBHandle device = _ui_krn_device_by_name(device_name);
    const DBHandle source = device != DB_NULL_HANDLE ? _ui_krn_find_instance(device, source_name) : DB_NULL_HANDLE;
    if (source == DB_NULL_HANDLE) {
        return Message(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", kCheck,
                       source_name, device_name);
    }
    if (where != 0 && where != 1) {
        return Message(UI_MSG_APPLICATION, "%s: New component must be inserted before (%s) or after (%s) an existing component",
                       kCheck, "UI_BEFORE", "UI_AFTER");
    }
    if (name == nullptr) {
        return Message(UI_MSG_APPLICATION, "%s: New component name is NULL", kCheck);
    }
    const int class_id = ClassOf(source);
    if (class_id < 0) {
        return Message(UI_MSG_APPLICATION, "%s: Invalid source component class", kCheck);
    }
    if (!Accepted(class_id)) {
        return Message(UI_MSG_APPLICATION, "%s: %s is not an allowed component class", kCheck,
                       _ui_krn_class_name(uintptr_t(class_id)));
    }
    if (Full(pane, 1)) {
        return Message(UI_MSG_APPLICATION, "%s - MenuPane %s holds the most items it can", kName, Path(pane));
    }
    const DBHandle copy = _ui_krn_copy_instance(pane, name, source);
    if (copy == DB_NULL_HANDLE) {
        return Message(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", kName,
                       _ui_krn_class_name(uintptr_t(class_id)), Path(pane), name);
    }
    // Without an existing component to refer to, the copy stays where _ui_krn_copy_instance put
    // it, and where has no effect although it must still be 0 or 1.
    if (existing != nullptr) {
        const DBHandle anchor = _ui_krn_find_instance(_ui_krn_get_device_value(pane), existing);
        if (anchor == DB_NULL_HANDLE || _ui_krn_move_component(anchor, where, copy) != 0) {
            return Message(UI_MSG_INTERNAL, "%s - failed to move %s %s %s", kName, name, where ? "after" : "before",
                           existing);
        }
    }
    if (Managed(pane) && _ui_krn_create_instance(copy) == -1) {
        return Message(UI_MSG_INTERNAL, "%s: Failed to initialize new component in menu '%s'", kName, Path(pane));
    }
    // k_CopyActions in the list is a request to this function: with a value other than 0, the
    // source's actions are copied too. The condition i + 1 < size stops the walk at the closing 0:
    // a list of two plain pairs has five words, and i goes 0, 2, 4 and ends.
    for (size_t i = 0; i + 1 < pairs.size(); i += PairWidth(int(pairs[i]))) {
        if (pairs[i] == uiattr::k_CopyActions && pairs[i + 1] != 0 && _ui_krn_copy_actions(copy, source) != 0) {
            return Message(UI_MSG_INTERNAL, "%s - failed to copy actions", kName);
        }
    }
    // The list is rebuilt without k_CopyActions, which was dealt with above, and the remaining
    // attributes are set on the copy. From k_CopyActions, 1, an attribute, its value and 0 there
    // remain the attribute, its value and 0.
    std::vector<intptr_t> rest;
    for (size_t i = 0; i + 1 < pairs.size();) {
        const int id = int(pairs[i]);
        const size_t width = PairWidth(id);
        if (id != uiattr::k_CopyActions) {
            rest.insert(rest.end(), pairs.begin() + long(i), pairs.begin() + long(i + width));
        }
        i += width;
    }
    rest.push_back(0);
    // If k_CopyActions was the only entry, rest holds just its terminator and no modify is needed.
    if (rest.size() > 1 && _ui_krn_res_vmodify(copy, rest.data()) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - failed to modify attributes of new %s", kName, Path(copy));
    }
    if (FamilyChanged(pane) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - error notifying family of change: %s", kName, Path(pane));
    }
    return 0;
}

// Finds a component by name among the pane's direct children. The search covers the device, so a
// component of that name elsewhere is turned into a null handle. Callers test the name for null
// beforehand.
DBHandle ChildNamed(DBHandle pane, const char* name) {
    const DBHandle found = _ui_krn_find_instance(_ui_krn_get_device_value(pane), name);
    return found != DB_NULL_HANDLE && db_parent_key(found) == pane ? found : DB_NULL_HANDLE;
}

// Both the item and the anchor must be children of this pane, so this operation reorders items and
// cannot bring one in from another container; that is what ReparentComponent is for.
int MoveComponent(DBHandle pane, const char* name, int where, const char* existing) {
    if (name == nullptr) {
        return Message(UI_MSG_APPLICATION, "Menu MoveComponent: Component name is NULL");
    }
    const DBHandle item = ChildNamed(pane, name);
    if (item == DB_NULL_HANDLE) {
        return Message(UI_MSG_APPLICATION, "Menu MoveComponent: Could not find component named <%s>", name);
    }
    if (where != 0 && where != 1) {
        return Message(UI_MSG_APPLICATION,
                       "Menu MoveComponent: Component must be moved before (%d) or after (%d) an existing component", 0, 1);
    }
    if (existing == nullptr) {
        return Message(UI_MSG_APPLICATION, "Menu MoveComponent: Existing component name is NULL");
    }
    const DBHandle anchor = ChildNamed(pane, existing);
    if (anchor == DB_NULL_HANDLE) {
        return Message(UI_MSG_APPLICATION, "Menu MoveComponent: Could not find component named <%s>", existing);
    }
    if (_ui_krn_move_component(anchor, where, item) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - failed to move %s %s %s", "menu_do_operation", name,
                       where ? "after" : "before", existing);
    }
    return 0;
}

// A component of a class the pane does not take is refused with -1, not answered as a success.
int ReparentComponent(DBHandle pane, const char* name, const std::vector<intptr_t>& pairs) {
    static const char* const kCheck = "MenuPane ReparentComponent";
    if (name == nullptr) {
        return Message(UI_MSG_APPLICATION, "%s: Source component name is NULL", kCheck);
    }
    const DBHandle device = _ui_krn_get_device_value(pane);
    const DBHandle component = _ui_krn_find_instance(device, name);
    if (component == DB_NULL_HANDLE) {
        return Message(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", kCheck, name,
                       db_key_name(device));
    }
    // A component that is already a child answers 0 at once, before the class and the limit are
    // tested, so this works in a full pane too. The attributes in pairs are not applied in that
    // case.
    if (db_parent_key(component) == pane) {
        return 0;
    }
    if (!Accepted(ClassOf(component))) {
        return Message(UI_MSG_APPLICATION, "%s: Component <%s> of class <%s> not allowed as child of MenuPane <%s>",
                       kCheck, name, _ui_krn_class_name(uintptr_t(ClassOf(component))), Path(pane));
    }
    if (Full(pane, 1)) {
        return Message(UI_MSG_APPLICATION, "%s - MenuPane %s holds the most items it can", kCheck, Path(pane));
    }
    // The old parent is kept because the steps before and after the move both need it, and once
    // the move is done db_parent_key gives the new one.
    const DBHandle old_parent = db_parent_key(component);
    _ui_krn_pre_reparent(component, old_parent);
    if (_ui_krn_reparent(component, pane) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - failed to reparent <%s> to MenuPane <%s>", "menu_reparent_component",
                       _ui_krn_class_name(uintptr_t(ClassOf(component))), Path(pane));
    }
    if (pairs.size() > 1 && _ui_krn_res_vmodify(component, pairs.data()) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - failed to modify attributes of new %s", "menu_reparent_component",
                       Path(component));
    }
    return _ui_krn_post_reparent(component, old_parent) == -1 ? -1 : 0;
}

// For use after the items changed: drops the recorded command revision, so the next update goes
// through the items, and has the joint sensitivity worked out again for its watchers.
void ItemsChanged(DBHandle pane) {
    Set(pane, uiattr::k_CommandRevnum, -1);
    RefreshSensitivity(pane);
}

int DeleteItem(DBHandle pane, const char* name) {
    const int redraw = Int(pane, uiattr::k_Redraw);
    if (name == nullptr) {
        return Message(UI_MSG_APPLICATION, "UI_menu_del_item_Op - component name is NULL");
    }
    const DBHandle item = _ui_krn_find_instance(_ui_krn_get_device_value(pane), name);
    if (item == DB_NULL_HANDLE) {
        return Message(UI_MSG_APPLICATION, "UI_menu_del_item_Op - Could not find named component");
    }
    // The name lookup covers the device, so an item of another container is refused here and not
    // deleted.
    if (db_parent_key(item) != pane || _ui_krn_delete_component_handle(pane, item) != 0) {
        return Message(UI_MSG_INTERNAL, "UI_menu_del_item_Op - Failed to destroy component");
    }
    // With redraw off the follow-up is left out; ModifyRedraw does the same two steps for a popup
    // when redraw comes back on. An unmanaged pane is not refreshed here either.
    if (redraw != 0 && Managed(pane)) {
        ItemsChanged(pane);
    }
    return 0;
}

int DeleteAllEntries(DBHandle pane) {
    const int redraw = Int(pane, uiattr::k_Redraw);
    // The handles are copied into a vector before the first deletion, so destroying an item does
    // not disturb the loop. A failure is noted and the remaining items are still destroyed.
    const std::vector<DBHandle> items = Items(pane);
    int status = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (_ui_krn_destroy_sub_tree(items[i]) != 0) {
            Message(UI_MSG_INTERNAL, "%s - Failed to destroy component, index %d", "menu_delete_all_entries", int(i));
            status = -1;
        }
    }
    if (!items.empty() && redraw != 0) {
        ItemsChanged(pane);
    }
    // The shortcut table goes with the items it was built from, even if some deletion failed.
    _ui_krn_delete_shortcut_table(pane);
    return status;
}

// Brings the items' commands up to date at most once for each command revision. If the pane has 7
// recorded and the revision is still 7, nothing is done; after an item change the record is -1 and
// the items are gone through again.
int UpdateComponents(DBHandle pane) {
    const int revision = CommandRevision();
    if (Int(pane, uiattr::k_CommandRevnum) == revision) {
        return 0;
    }
    int status = 0;
    {
        // Held for its scope alone: the inner braces end it after the last item, before the
        // revision is stored.
        const CommandUpdateBracket bracket;
        for (const DBHandle item : Items(pane)) {
            if (_ui_krn_update_component_commands(item) != 0) {
                status = Message(UI_MSG_INTERNAL,
                                 "%s - error updating commands associated with component <%s> in menu <%s>",
                                 "menu_update_components", Path(item), Path(pane));
            }
        }
    }
    // What a second call in a row sees: the items already follow this revision.
    Set(pane, uiattr::k_CommandRevnum, revision);
    return status;
}

// Keeps a list of device handles in k_MenuModalOverrides. Adding a device that is listed already
// succeeds and leaves a single entry; removing one that is not listed answers -1. An empty name or
// an unknown device also answers -1, without a message.
int ModalDialog(DBHandle pane, const char* name, bool add) {
    if (name == nullptr || name[0] == 0) {
        return -1;
    }
    const DBHandle device = _ui_krn_device_by_name(name);
    if (device == DB_NULL_HANDLE) {
        return -1;
    }
    std::vector<int32_t> list = IntArray(pane, k_MenuModalOverrides);
    const auto it = std::find(list.begin(), list.end(), int32_t(device));
    if (add) {
        if (it == list.end()) {
            list.push_back(int32_t(device));
        }
    } else {
        if (it == list.end()) {
            return -1;
        }
        list.erase(it);
    }
    // IntArray handed over a vector to work on, so the change reaches the attribute only with this
    // call.
    SetIntArray(pane, k_MenuModalOverrides, list);
    return 0;
}

// An item without a kSensitive attribute counts as sensitive, so visibility alone decides for it.
bool SensitiveVisible(DBHandle item) {
    return IntOr(item, uiattr::kSensitive, 1) != 0 && ItemVisible(item) == 1;
}

// The step FamilyDestroy has _ui_krn_ascend_menu run on the components of the menu chain. Virtual
// components are passed over, and the answer is 1 whatever _ui_krn_unmanage returned.
int Unmanage1(DBHandle component, void*) {
    if (component != DB_NULL_HANDLE && !_ui_krn_is_virtual(component)) {
        _ui_krn_unmanage(component);
    }
    return 1;
}

} // namespace

// With redraw off the pane is not taken down, so a caller can switch redraw off, make many changes
// and pay for the rebuild once. The revision is forgotten in either case, because the new items
// have not had their commands updated.
int FamilyChanged(DBHandle pane) {
    int status = 0;
    if (Int(pane, uiattr::k_Redraw) != 0 && FamilyDestroy(pane) != 0) {
        status = Message(UI_MSG_INTERNAL, "%s - error destroying family of menu: %s", "menu_family_changed",
                         Path(pane));
    }
    Set(pane, uiattr::k_CommandRevnum, -1);
    return status;
}

// Takes down a realized pane together with the menus above it: first everything is unmanaged, then
// the pane is unrealized. An unrealized pane is left alone and counts as done, so callers need not
// ask first. The changed state is announced at the end, when the pane is down.
int FamilyDestroy(DBHandle pane) {
    if (!Realized(pane)) {
        return 0;
    }
    if (_ui_krn_ascend_menu(pane, Unmanage1, nullptr) == -1) {
        return Message(UI_MSG_INTERNAL, "%s - error unmanaging menu: %s", "menu_family_destroy", Path(pane));
    }
    if (_ui_krn_unrealize(pane) == -1) {
        return Message(UI_MSG_INTERNAL, "%s - error unrealizing menu: %s", "menu_family_destroy", Path(pane));
    }
    ItemsChanged(pane);
    return 0;
}

// The pane is sensitive if at least one item is visible and sensitive. Separators and labels do
// not count: a separator, a disabled button and an enabled button give 1, the first two alone give
// 0. The result is also stored, so a caller that wants to detect a change has to read the old
// value beforehand.
int ComputeSensitive(DBHandle pane) {
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(pane, &children);
    int value = 0;
    for (int i = 0; i < count && value == 0; ++i) {
        const int id = ClassOf(children[i]);
        if (id != UI_CLASS_SEPARATOR && id != UI_CLASS_LABEL && SensitiveVisible(children[i])) {
            value = 1;
        }
    }
    // The list was allocated for this call and is owned here.
    if (children != nullptr) {
        freemem(children);
    }
    Set(pane, uiattr::k_MenuSensitive, value);
    return value;
}

void RefreshSensitivity(DBHandle pane) {
    if (_ui_krn_action_is_set(pane, kSensitivityAction) != 1) {
        return;
    }
    // ComputeSensitive overwrites the attribute, so the old value is read first. The action is
    // called only when the two differ.
    const int before = Int(pane, uiattr::k_MenuSensitive);
    if (ComputeSensitive(pane) != before) {
        _ui_krn_call_action(pane, kSensitivityAction);
    }
}

int ChildChanged(DBHandle pane, DBHandle child) {
    if (_ui_krn_action_is_set(pane, kSensitivityAction) != 1) {
        return 0;
    }
    const int before = Int(pane, uiattr::k_MenuSensitive);
    int value = 1;
    // A child that is now sensitive and visible settles the answer as 1 without looking at the
    // others. A child that was disabled or hidden does not: another item may still be sensitive,
    // so the items are gone through. If one is, the value stays 1 and no action is called.
    if (child == DB_NULL_HANDLE || !SensitiveVisible(child)) {
        value = ComputeSensitive(pane);
    }
    Set(pane, uiattr::k_MenuSensitive, value);
    if (value != before) {
        _ui_krn_call_action(pane, kSensitivityAction);
    }
    return 0;
}

// Prepares the answer for k_MenuSensitive: calls the popup action, updates commands if they are
// due, and derives k_MenuSensitive and k_Shown from the items. It stops looking as soon as both
// are known to be 1, so it may leave later items neither managed nor updated. Inquire is a caller,
// which means that callbacks can run during an inquiry.
int SetSensitive(DBHandle pane) {
    static const char* const kName = "menu_set_sensitive";
    const bool popup = !Embedded(pane);
    const int revision = CommandRevision();
    const int update_on_open = Int(pane, uiattr::kCmdUpdateOnOpen);
    bool due = false;
    if (popup) {
        // The pane's own revision counts only while k_CommandRevnum is valid. With the revision at
        // 12 and both attributes at 12, nothing is due if kUseCmdRevnum is on. After an item
        // change k_CommandRevnum is -1, own becomes -1 too, and the update is due again.
        const int own = Int(pane, uiattr::k_CommandRevnum) >= 0 ? Int(pane, k_MenuCommandRevnum) : -1;
        due = update_on_open != 0 && !(Int(pane, uiattr::kUseCmdRevnum) != 0 && own == revision);
        // The popup action is called even when no update is due, and the items are then looked at
        // again, since the callback may have changed them. Without such an action and with nothing
        // due, the stored values are still right and the function ends here.
        if (_ui_krn_action_is_set(pane, UI_POPUP_ACTION) == 1) {
            _ui_krn_call_action(pane, UI_POPUP_ACTION);
        } else if (!due && update_on_open != 0) {
            return 0;
        }
    }
    int sensitive = -1;
    int shown = 0;
    int counted = 0;
    int status = 0;
    // Taken after the popup action, which may have added or removed items.
    const std::vector<DBHandle> items = Items(pane);
    // Optional, so that the bracket is opened only when commands may be updated; once opened it
    // lasts until the function returns.
    std::optional<CommandUpdateBracket> bracket;
    if (update_on_open != 0) {
        bracket.emplace();
    }
    // Adds one item to the result. Hidden items are ignored. sensitive starts at -1, becomes 0
    // with the first visible but insensitive item and stays at 1 once reached. shown asks for a
    // height above 0 and is tracked separately, so an item can settle one and not the other.
    const auto take = [&](DBHandle item) {
        if (ItemVisible(item) != 1) {
            return;
        }
        if (sensitive != 1) {
            sensitive = IntOr(item, uiattr::kSensitive, 1) != 0 ? 1 : 0;
        }
        if (Int(item, uiattr::k_Height) > 0) {
            shown = 1;
        }
    };
    // An item has to be managed before its commands are updated and its height is read. If that
    // fails the status is set, and the caller leaves the item out of the result.
    const auto manage = [&](DBHandle item) {
        if (!Managed(item) && _ui_krn_manage_sub_tree(item) != 0) {
            status = Message(UI_MSG_INTERNAL, "%s - error managing child <%s> of menu <%s>", kName, Path(item),
                             Path(pane));
            return false;
        }
        return true;
    };
    // The first pass covers the plain items and leaves cascade and flyout buttons to the second.
    // Those are managed and read only if the plain items did not settle the result.
    for (const DBHandle item : items) {
        const int id = ClassOf(item);
        if (sensitive == 1 && shown == 1) {
            break;
        }
        if (id == UI_CLASS_CASCADE_BUTTON || id == UI_CLASS_FLYOUT_BUTTON) {
            continue;
        }
        // Separators and ordinary labels say nothing about sensitivity, but they are counted when
        // an update is due, because the count is compared with the number of items below. A label
        // with kAlwaysAvailable set is treated as a real item.
        if (id < 0 || id == UI_CLASS_SEPARATOR ||
            (id == UI_CLASS_LABEL && IntOr(item, uiattr::kAlwaysAvailable, 0) == 0)) {
            counted += due ? 1 : 0;
            continue;
        }
        if (!manage(item)) {
            continue;
        }
        // The item shows what its commands allow before its sensitivity is read.
        if (due && _ui_krn_update_component_commands(item) == 0) {
            ++counted;
        }
        take(item);
    }
    for (const DBHandle item : items) {
        const int id = ClassOf(item);
        if (sensitive == 1 && shown == 1) {
            break;
        }
        if (id != UI_CLASS_CASCADE_BUTTON && id != UI_CLASS_FLYOUT_BUTTON) {
            continue;
        }
        counted += due ? 1 : 0;
        if (manage(item)) {
            take(item);
        }
    }
    // k_MenuCommandRevnum records that this opening was handled; k_CommandRevnum claims that all
    // items follow the revision, so it needs the full count. With five items and a stop after the
    // first, counted is 1, and UpdateComponents will still do its work. A revision of 0 is not
    // recorded.
    if (due && revision != 0) {
        Set(pane, k_MenuCommandRevnum, revision);
        if (counted == int(items.size())) {
            Set(pane, uiattr::k_CommandRevnum, revision);
        }
    }
    // A pane without a visible item that counts still has -1 here, and is stored as not sensitive.
    Set(pane, uiattr::k_MenuSensitive, sensitive == 1 ? 1 : 0);
    Set(pane, uiattr::k_Shown, shown);
    // An unmanaged pane goes back to the default height of -1, as its items may just have changed;
    // a managed one keeps the height it is shown with.
    if (!Managed(pane)) {
        Set(pane, uiattr::k_Height, -1);
    }
    return status;
}

// Tells by its answer whether the operation belongs to the items; the outcome of the operation
// itself goes into result. Arguments are read only inside a matching case, so after false
// DoOperation can read them from the start, and result is left as it was.
bool ItemOperation(DBHandle pane, int operation, ui_krn_args* args, int* result) {
    switch (operation) {
    case kAddComponentOp: {
        const auto* name = static_cast<const char*>(args->next_pointer());
        // Read as a full word, because it may be a pointer to a class name; read as an int, a
        // pointer could lose its upper half.
        const auto class_arg = uintptr_t(args->next_word());
        if (name == nullptr) {
            *result = Message(UI_MSG_APPLICATION, "Menu AddComponent: New component name is NULL");
        } else if (class_arg == 0) {
            *result = Message(UI_MSG_APPLICATION, "Menu AddComponent: New component class is NULL");
        } else {
            *result = AddComponent(pane, name, class_arg, ui_krn_attr_list_words(args), "menu_add_component");
        }
        return true;
    }
    case kMenuAddItemOp: {
        const auto* name = static_cast<const char*>(args->next_pointer());
        const auto class_arg = uintptr_t(args->next_word());
        *result = AddItem(pane, name, class_arg, static_cast<const char16_t*>(args->next_pointer()));
        return true;
    }
    case kMenuAddItemsOp: {
        const int count = args->next_int();
        const auto* names = static_cast<const char* const*>(args->next_pointer());
        *result = AddItems(pane, count, names, static_cast<const uintptr_t*>(args->next_pointer()));
        return true;
    }
    // The two operations have the same leading arguments, but only kInsertComponentOp is followed
    // by an attribute list. For the other a list with just the terminator is used, since reading
    // on would go past what was sent.
    case kInsertComponentOp:
    case kMenuInsertItemOp: {
        const int where = args->next_int();
        const auto* existing = static_cast<const char*>(args->next_pointer());
        const auto* name = static_cast<const char*>(args->next_pointer());
        const auto class_arg = uintptr_t(args->next_word());
        const std::vector<intptr_t> pairs =
            operation == kInsertComponentOp ? ui_krn_attr_list_words(args) : std::vector<intptr_t>{0};
        *result = InsertComponent(pane, where, existing, name, class_arg, pairs);
        return true;
    }
    case kMenuInsertItemsOp: {
        const int where = args->next_int();
        const auto* existing = static_cast<const char*>(args->next_pointer());
        const int count = args->next_int();
        const auto* names = static_cast<const char* const*>(args->next_pointer());
        *result = InsertItems(pane, where, existing, count, names, static_cast<const uintptr_t*>(args->next_pointer()));
        return true;
    }
    case kCopyComponentOp: {
        const auto* device = static_cast<const char*>(args->next_pointer());
        const auto* source = static_cast<const char*>(args->next_pointer());
        const int where = args->next_int();
        const auto* existing = static_cast<const char*>(args->next_pointer());
        const auto* name = static_cast<const char*>(args->next_pointer());
        *result = CopyComponent(pane, device, source, where, existing, name, ui_krn_attr_list_words(args));
        return true;
    }
    case kMoveComponentOp: {
        const auto* name = static_cast<const char*>(args->next_pointer());
        const int where = args->next_int();
        *result = MoveComponent(pane, name, where, static_cast<const char*>(args->next_pointer()));
        return true;
    }
    case kReparentComponentOp: {
        const auto* name = static_cast<const char*>(args->next_pointer());
        *result = ReparentComponent(pane, name, ui_krn_attr_list_words(args));
        return true;
    }
    // The two numbers take the same single argument, a component name, and share one function.
    case kMenuDelItemOp:
    case kDeleteComponentOp:
        *result = DeleteItem(pane, static_cast<const char*>(args->next_pointer()));
        return true;
    case kMenuDelEntriesOp:
        *result = DeleteAllEntries(pane);
        return true;
    case kUpdateComponentsOp:
        *result = UpdateComponents(pane);
        return true;
    // Adding and removing differ only in the flag passed on, which is derived from the operation
    // number.
    case kAddDialogOp:
    case kRemoveDialogOp:
        *result = ModalDialog(pane, static_cast<const char*>(args->next_pointer()), operation == kAddDialogOp);
        return true;
    default:
        return false;
    }
}

} // namespace menu_pane
