// Component instances in a kernel started over the resource layer's databases: creation, size groups
// through managing, unique names, renaming, destruction and virtual dialogs.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/name_hash.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/shared_keyclass.h"
#include "ui/kernel/tests/class_tables.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace {

using kernel_test::Errors;

// Test components are as wide as their MaxLen and 20 high.
int TestSize(DBHandle component, ui_krn_size* size, ui_krn_size*) {
    // Taking the width from kMaxLen lets a test choose a component's natural width through an
    // ordinary attribute.
    size->width = _ui_attr_retrieve_int(component, uiattr::kMaxLen);
    size->height = 20;
    return 0;
}

// A class's copy step that fails while `fail_copy` is set.
bool fail_copy = false;
int CopyStep(DBHandle, DBHandle, const char*) {
    return fail_copy ? -1 : 0;
}

// Without a create_instance method nothing is realized, so sizes meet their groups only when managed.
int SizedSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
               ui_inst_methods* methods) {
    // The common table is filled in first, because the assignments that follow replace single
    // entries in it.
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    methods->get_size = TestSize;
    creation->create_instance = nullptr;
    creation->copy_instance = CopyStep;
    // Adds defaults to the class key. An instance created without its own kMaxLen measures 10
    // wide, as the grandchild does in these tests.
    return _ui_attr_modify(key, uiattr::kMaxLen, 10, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kWidthGroup, 0, 0) != 0
               ? -1
               : 0;
}

// Names of the components whose manage method ran, in call order. It is global because the method
// is a plain function that gets nothing but the component.
std::vector<std::string> managed;

int CountManage(DBHandle component) {
    managed.push_back(db_key_name(component));
    return 0;
}

// Dialogs and menu panes keep a _Managed flag and count their manage calls.
int DialogSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    methods->manage = CountManage;
    // Putting the flag in the class gives its instances a place for it. Label classes get none
    // here, and the managed test relies on that difference.
    return _ui_attr_modify(key, uiattr::k_Managed, 0, 0);
}

using kernel_test::CreateDialog;
using kernel_test::instance_root;
using kernel_test::kInstanceHooks;

// Passes the address of the va_list, as the kernel's operation call expects, and keeps the result
// so that va_end runs before the return.
int Operation(DBHandle component, int operation, ...) {
    va_list list;
    va_start(list, operation);
    const int result = _ui_krn_do_operation(component, operation, &list);
    va_end(list);
    return result;
}

// Reads the width through operation 2003; the null pointer stands for the second answer, which is
// not wanted. The result stays -1 if nothing is written.
int WidthOf(DBHandle component) {
    int width = -1;
    EXPECT_EQ(Operation(component, 2003, &width, nullptr), 0);
    return width;
}

// Builds one small tree for each test: dialog "dlg" holds label "a" (MaxLen 60) and layout "b"
// (MaxLen 80), both in width group 1, and "b" holds label "g". The class setups and resource hooks
// are put in place before the base SetUp and taken away after the tree is destroyed; the tree is
// built last, when the base has finished.
class InstancesTest : public kernel_test::KernelTest {
protected:
    void SetUp() override {
        for (int id : {UI_CLASS_LABEL, UI_CLASS_LAYOUT}) {
            _ui_krn_set_class_setup(id, SizedSetup);
        }
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, DialogSetup);
        _ui_krn_set_class_setup(UI_CLASS_MENU_PANE, DialogSetup);
        // The list is global, so the names gathered by an earlier test are dropped here.
        managed.clear();
        _ui_krn_set_resource_hooks(&kInstanceHooks);
        KernelTest::SetUp();
        dialog_ = CreateDialog("dlg", 0);
        ASSERT_NE(dialog_, DB_NULL_HANDLE);
        // The attribute pairs follow the class id and end with 0.
        a_ = _ui_krn_create_component(dialog_, "a", UI_CLASS_LABEL, uiattr::kWidthGroup, 1, uiattr::kMaxLen,
                                      60, 0);
        b_ = _ui_krn_create_component(dialog_, "b", UI_CLASS_LAYOUT, uiattr::kWidthGroup, 1, uiattr::kMaxLen,
                                      80, 0);
        ASSERT_NE(a_, DB_NULL_HANDLE);
        ASSERT_NE(b_, DB_NULL_HANDLE);
        // The grandchild gets no pairs, so it shows the class defaults in the tests that read it.
        grandchild_ = _ui_krn_create_component(b_, "g", UI_CLASS_LABEL, 0);
        ASSERT_NE(grandchild_, DB_NULL_HANDLE);
    }
    void TearDown() override {
        // Some tests destroy the dialog themselves, so its handle is checked first. A test that
        // makes a replacement stores it in dialog_ to have it destroyed here.
        if (db_key_is_valid(dialog_)) {
            _ui_krn_destroy_sub_tree(dialog_);
        }
        _ui_krn_set_resource_hooks(nullptr);
        // The setups are registered by class id outside the fixture, so they are cleared to keep
        // them from other tests in the program.
        for (int id : {UI_CLASS_DIALOG, UI_CLASS_MENU_PANE, UI_CLASS_LABEL, UI_CLASS_LAYOUT}) {
            _ui_krn_set_class_setup(id, nullptr);
        }
        KernelTest::TearDown();
    }

    DBHandle dialog_ = DB_NULL_HANDLE;
    DBHandle a_ = DB_NULL_HANDLE;
    DBHandle b_ = DB_NULL_HANDLE;
    DBHandle grandchild_ = DB_NULL_HANDLE;
};

TEST_F(InstancesTest, WidthGroupTakesLargestMemberAfterSizesAreReset) {
    ASSERT_EQ(_ui_krn_manage_sub_tree(dialog_), 0);
    // In the first pass a_ keeps its own 60 although b_, in the same group, comes out at 80.
    EXPECT_EQ(WidthOf(a_), 60);
    EXPECT_EQ(WidthOf(b_), 80);
    // The reset makes the second pass size the components again. Both widths are known to the
    // group by then, so each member gets the larger of 60 and 80.
    ASSERT_EQ(_ui_krn_reset_sub_tree_sizes(dialog_), 0);
    ASSERT_EQ(_ui_krn_manage_sub_tree(dialog_), 0);
    EXPECT_EQ(WidthOf(a_), 80);
    EXPECT_EQ(WidthOf(b_), 80);
}

TEST_F(InstancesTest, ManagingSizesSizedClassesAndPassesOverMenuPanes) {
    // The menu pane stands inside the dialog, so that managing the dialog has a chance to reach
    // it.
    const DBHandle menu = _ui_krn_create_component(dialog_, "menu", UI_CLASS_MENU_PANE, 0);
    ASSERT_NE(menu, DB_NULL_HANDLE);
    ASSERT_NE(_ui_krn_create_component(menu, "item", UI_CLASS_LABEL, uiattr::kMaxLen, 44, 0), DB_NULL_HANDLE);
    ASSERT_EQ(_ui_krn_manage_sub_tree(dialog_), 0);
    // Sized classes are measured instead of managed; the menu pane and its items are left alone.
    EXPECT_EQ(managed, std::vector<std::string>{"dlg"});
    EXPECT_EQ(_ui_attr_retrieve_int(dialog_, uiattr::k_Managed), 0) << "a dialog root stays unmanaged";
    // This label gave no MaxLen, so it is sized to its class default.
    EXPECT_EQ(WidthOf(grandchild_), 10);
    int width = -1;
    // The operation succeeds for an unsized component too, so the width and not the result shows
    // that the item was passed over.
    EXPECT_EQ(Operation(_ui_krn_find_instance(dialog_, "item"), 2003, &width, nullptr), 0);
    EXPECT_EQ(width, -1) << "never sized";

    // Cleared so that the next check sees the second pass alone.
    managed.clear();
    // A menu pane is skipped when its dialog is managed, but managing the pane itself sizes its
    // items: "item" gets its MaxLen of 44.
    ASSERT_EQ(_ui_krn_manage_sub_tree(menu), 0);
    EXPECT_EQ(managed, std::vector<std::string>{"menu"});
    EXPECT_EQ(WidthOf(_ui_krn_find_instance(dialog_, "item")), 44);
}

// Global operation 6045 makes a top-level dialog from a name and attribute pairs.
TEST_F(InstancesTest, TheCreateDialogOperationMakesADialogWithItsPairs) {
    EXPECT_EQ(_ui_krn_global_do_operation(UI_create_dialog_component_Op, "made", uiattr::kLabel, u"Made", 0), 0);
    // The operation returns a status and not the handle, so the new dialog is fetched by name from
    // the global hash.
    const DBHandle made = _ui_krn_global_device_hash_find("made");
    ASSERT_NE(made, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_get_class_id(made), UI_CLASS_DIALOG);
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(made, uiattr::kLabel));
    EXPECT_EQ(std::u16string(label != nullptr ? label : u"?"), u"Made");
    // A null and an empty name are refused with the same text. The third case needs the first
    // dialog to be still alive, so "made" is destroyed after the loop.
    const struct {
        const char* name;
        const char* error;
    } refused[] = {{nullptr, "UI_create_dialog_component_Op: NULL dialog name specified"},
                   {"", "UI_create_dialog_component_Op: NULL dialog name specified"},
                   {"made", "UI_create_dialog_component_Op: Non unique device name <made>"}};
    for (const auto& r : refused) {
        const std::string errors =
            Errors([&] { EXPECT_EQ(_ui_krn_global_do_operation(UI_create_dialog_component_Op, r.name, 0), -1); });
        EXPECT_NE(errors.find(r.error), std::string::npos) << (r.name != nullptr ? r.name : "null") << errors;
    }
    // TearDown knows nothing of this dialog, so the test destroys it.
    _ui_krn_destroy_sub_tree(made);
}

// A child created with grid placement pairs is placed in its layout's grid; its class record holds
// no such values, so they do not go into the creation node.
TEST_F(InstancesTest, ACreatedChildIsPlacedByItsGridPairs) {
    // The three pairs ask for row 0, column 1 and no horizontal resizing; the final 0 ends the
    // list.
    const DBHandle placed = _ui_krn_create_component(b_, "placed", UI_CLASS_LABEL, uiattr::k_GridRow, 0,
                                                     uiattr::k_GridCol, 1, uiattr::k_GridHorzResize, 0, 0);
    ASSERT_NE(placed, DB_NULL_HANDLE);
    // b_ was created without placement pairs for its child, so the grid found here holds just this
    // component.
    Grid* grid = _ui_krn_layout_grid(b_);
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(_ui_grid_find_comp(grid, placed, nullptr), nullptr);
    // The horizontal pair becomes the weight of the component's column, which the last argument 0
    // selects.
    EXPECT_EQ(_ui_grid_get_sizeability(grid, placed, 0), 0) << "not resized horizontally";
    // Deleting the child takes it out of the grid too: the grid held only it, so it goes, and no cell
    // is left naming a component that is gone.
    EXPECT_EQ(_ui_krn_delete_component(b_, "placed"), 0);
    // With its single entry gone the grid is freed, and Layout must read as null and not keep the
    // old pointer.
    EXPECT_EQ(_ui_krn_layout_grid(b_), nullptr);
}

TEST_F(InstancesTest, NameMustBeUniqueInTheWholeDevice) {
    struct Case {
        const char* label;
        DBHandle parent;
    };
    // "a" is already a child of the dialog. It is refused under b_ as well, because names are
    // looked up over the whole device and not among siblings.
    const Case cases[] = {{"same parent", dialog_}, {"other parent", b_}};
    for (const Case& c : cases) {
        DBHandle made = 0;
        const std::string errors =
            Errors([&] { made = _ui_krn_create_component(c.parent, "a", UI_CLASS_LABEL, 0); });
        EXPECT_EQ(made, DB_NULL_HANDLE) << c.label;
        EXPECT_NE(errors.find("AddComponent: a is not a unique name"), std::string::npos)
            << c.label << errors;
    }
    // A dialog's name is checked against the other devices, and its refusal carries a different
    // message from that of a component.
    const std::string errors = Errors([&] { EXPECT_EQ(CreateDialog("dlg", 0), DB_NULL_HANDLE); });
    EXPECT_NE(errors.find("UI_create_dialog_component_Op: Non unique device name <dlg>"), std::string::npos);
}

TEST_F(InstancesTest, RenamedComponentIsFoundOnlyByItsNewName) {
    // Renaming must replace the entry in the device's name hash: the handle stays the same, the
    // new name finds it and the old one finds nothing.
    ASSERT_EQ(_ui_krn_rename_component(b_, "c"), 0);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "c"), b_);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "b"), DB_NULL_HANDLE);
    // The device's own entry in its hash is untouched by renaming a child.
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "dlg"), dialog_);
}

TEST_F(InstancesTest, DestroyedDialogLeavesNoDeviceAndNoNames) {
    ASSERT_EQ(_ui_krn_manage_sub_tree(dialog_), 0);
    int result = -1;
    // The result is carried out of the lambda in a variable, because Errors returns the captured
    // text.
    const std::string errors = Errors([&] { result = _ui_krn_destroy_sub_tree(dialog_); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(_ui_krn_global_device_hash_find("dlg"), DB_NULL_HANDLE);
    // Destroying the dialog destroys its children, so the handles kept in the fixture are stale
    // from here on.
    EXPECT_FALSE(db_key_is_valid(a_));
    // Looks for this one message and not for empty output, so other messages do not fail the test.
    EXPECT_EQ(errors.find("still on hash queue"), std::string::npos) << errors;
}

TEST_F(InstancesTest, VirtualDialogHoldsSubTreeUntilDestroyed) {
    const DBHandle virtual_dialog = _ui_krn_create_virtual_dialog_component("v", b_, 0);
    ASSERT_NE(virtual_dialog, DB_NULL_HANDLE);
    // While the virtual dialog exists, "g" can be found through it and through the real dialog,
    // and both give the same component.
    EXPECT_EQ(_ui_krn_find_instance(virtual_dialog, "g"), grandchild_);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "g"), grandchild_);
    // The device value moves to the virtual dialog for the whole sub-tree, while the real device
    // still leads to "dlg".
    EXPECT_EQ(_ui_krn_get_device_value(grandchild_), virtual_dialog);
    EXPECT_EQ(_ui_krn_get_real_device(grandchild_), dialog_);

    // The notification comes before the destruction, and neither step may report anything.
    std::string errors = Errors([&] {
        _ui_krn_destroy_notify(virtual_dialog);
        EXPECT_EQ(_ui_krn_destroy_sub_tree(virtual_dialog), 0);
    });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(_ui_krn_global_device_hash_find("v"), DB_NULL_HANDLE);
    // The virtual dialog does not own the sub-tree: b_ and its child survive, and their device
    // value goes back to the real dialog.
    for (DBHandle component : {b_, grandchild_}) {
        EXPECT_EQ(_ui_krn_get_device_value(component), dialog_);
    }
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "g"), grandchild_);
}

// The name hash that a key's _HashTable value holds, or null.
ui_name_hash_t* HashTableOf(DBHandle key) {
    // The value holds a pointer to the kernel's own hash, so callers must not free it. A failed
    // read gives null.
    void* table = nullptr;
    int kind = 0;
    int count = 0;
    return db_read_value(key, uiattr::k_HashTable, &table, &kind, &count) == 0
               ? static_cast<ui_name_hash_t*>(table)
               : nullptr;
}

TEST_F(InstancesTest, DevicesAndTheirNamesAreHashedInTheirHashTableValues) {
    // There are two levels of hash: the one at the instance root finds devices by name, and each
    // device has one that finds its components.
    ui_name_hash_t* global = HashTableOf(instance_root);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->bucket_count, 127);
    // The last argument is the length of the name, 3 for "dlg" and 1 for "g"; the stored value is
    // the handle.
    EXPECT_EQ(DBHandle(_ui_name_hash_get(global, "dlg", 3)), dialog_);
    ui_name_hash_t* names = HashTableOf(dialog_);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->bucket_count, 509);
    EXPECT_EQ(DBHandle(_ui_name_hash_get(names, "g", 1)), grandchild_);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "dlg"), dialog_) << "a device finds itself";
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "nobody"), DB_NULL_HANDLE);

    // A renamed device is found by its new name only, and its hash knows the new name.
    ASSERT_EQ(_ui_krn_rename_component(dialog_, "renamed"), 0);
    EXPECT_EQ(_ui_krn_global_device_hash_find("renamed"), dialog_);
    EXPECT_EQ(_ui_krn_global_device_hash_find("dlg"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "renamed"), dialog_);

    // The hash goes with its device: a new device of that name starts with its own names only.
    ASSERT_EQ(_ui_krn_destroy_sub_tree(dialog_), 0);
    EXPECT_EQ(_ui_krn_global_device_hash_find("renamed"), DB_NULL_HANDLE);
    // Stored in dialog_ so that TearDown destroys the new device. a_, b_ and grandchild_ are stale
    // by now and must not be used.
    dialog_ = CreateDialog("renamed", 0);
    ASSERT_NE(dialog_, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_global_device_hash_find("renamed"), dialog_);
    // "g" belonged to the destroyed device; finding it here would mean that the old hash had been
    // taken over.
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "g"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "renamed"), dialog_);
}

TEST_F(InstancesTest, AMissingGlobalHashIsReportedByEachOfItsUsers) {
    // The pointer is kept because the cases take the hash away from the database and the same hash
    // is put back after each of them.
    ui_name_hash_t* global = HashTableOf(instance_root);
    ASSERT_NE(global, nullptr);
    struct Case {
        const char* label;
        std::function<void()> spoil;
        const char* reason;
    };
    // Three ways to lose the hash: the value is deleted, the value holds a null pointer, or the
    // instance root itself is null. Each leads to its own reason in the message.
    const Case cases[] = {
        {"no value", [] { db_del_value(instance_root, uiattr::k_HashTable); }, "Could not inquire global hash table"},
        {"null value",
         [] {
             void* none = nullptr;
             db_write_value(instance_root, uiattr::k_HashTable, &none);
         },
         "Failed to inquire global hash table"},
        {"no database", [] { instance_root = DB_NULL_HANDLE; }, "No database!"},
    };
    for (const Case& c : cases) {
        // The last case sets the root handle to null, so it is saved before the hash is spoiled.
        const DBHandle saved_root = instance_root;
        c.spoil();
        struct Use {
            const char* name;
            std::function<bool()> call;
        };
        // Each entry returns true when its function reports failure in its own way: the lookup
        // with a null handle, adding and removing with -1.
        const Use uses[] = {
            {"_ui_krn_global_device_hash_find", [] { return _ui_krn_global_device_hash_find("dlg") == DB_NULL_HANDLE; }},
            {"_add_dialog_to_global_hash", [&] { return _add_dialog_to_global_hash(dialog_) == -1; }},
            {"_remove_dialog_from_global_hash", [&] { return _remove_dialog_from_global_hash(dialog_) == -1; }},
        };
        for (const Use& use : uses) {
            bool failed = false;
            const std::string errors = Errors([&] { failed = use.call(); });
            EXPECT_TRUE(failed) << c.label << ": " << use.name;
            // The expected text joins the function's name and the case's reason, so it shows which
            // of the three spoke.
            EXPECT_NE(errors.find(std::string("UI-INTERNAL-ERROR, ") + use.name + ": " + c.reason), std::string::npos)
                << c.label << ": " << errors;
        }
        // Initialising the hash is tried just in the case without a root, where it must fail as
        // well.
        if (instance_root == DB_NULL_HANDLE) {
            int result = 0;
            const std::string errors = Errors([&] { result = _ui_krn_global_device_hash_init(); });
            EXPECT_EQ(result, -1);
            EXPECT_NE(errors.find("UI-INTERNAL-ERROR, _ui_krn_global_device_hash_init: No database!"),
                      std::string::npos)
                << errors;
        }
        instance_root = saved_root;
        // Undoes the damage. After the first case the value is missing and has to be added again;
        // after the others it exists and is written over.
        void* kept = global;
        if (db_value_by_name(instance_root, uiattr::k_HashTable) == DB_NULL_HANDLE) {
            db_add_value(instance_root, uiattr::k_HashTable, DB_Void, &kept, 1);
        } else {
            db_write_value(instance_root, uiattr::k_HashTable, &kept);
        }
        // The later cases and TearDown need a working hash, so the recovery is checked in each
        // round.
        EXPECT_EQ(_ui_krn_global_device_hash_find("dlg"), dialog_) << c.label << ": the hash is back";
    }
}

TEST_F(InstancesTest, SubComponentsFillGapsWithNullAndStayOutOfTheHash) {
    const DBHandle first = _ui_krn_create_sub_component(a_, "part0", UI_CLASS_LABEL, -1, 0, nullptr);
    const DBHandle second = _ui_krn_create_sub_component(a_, "part1", UI_CLASS_LABEL, -1, 1, nullptr);
    // The argument before the pairs is the position. Jumping from 1 to 5 leaves positions 2 to 4
    // empty.
    const DBHandle far = _ui_krn_create_sub_component(a_, "part5", UI_CLASS_LABEL, -1, 5, nullptr);
    ASSERT_NE(far, DB_NULL_HANDLE);
    struct Case {
        int index;
        DBHandle expected;
    };
    // Covers a negative index, used positions, both ends of the gap and the first index past the
    // end. Everything but the used ones gives a null handle.
    const Case cases[] = {{-1, DB_NULL_HANDLE}, {0, first}, {1, second},        {2, DB_NULL_HANDLE},
                          {4, DB_NULL_HANDLE},  {5, far},   {6, DB_NULL_HANDLE}};
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_krn_get_sub_component(a_, c.index), c.expected) << c.index;
    }
    // A sub-component counts as virtual. It knows its device but cannot be found there by name.
    EXPECT_EQ(_ui_krn_is_virtual(far), 1);
    EXPECT_EQ(_ui_krn_get_device_value(far), dialog_);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "part5"), DB_NULL_HANDLE);
    // Renaming a sub-component reports success and changes nothing, so the key name is checked as
    // well.
    EXPECT_EQ(_ui_krn_rename_component(far, "renamed"), 0);
    EXPECT_STREQ(db_key_name(far), "part5");

    // Destroying one empties its position without closing the gap, so position 5 still gives the
    // same component.
    ASSERT_EQ(_ui_krn_destroy_sub_tree(second), 0);
    EXPECT_EQ(_ui_krn_get_sub_component(a_, 1), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_get_sub_component(a_, 5), far);
}

TEST_F(InstancesTest, SubComponentCopyKeepsNameClassAndPublicValues) {
    // Here the pairs come as an array of words ended by 0, not as variable arguments.
    const intptr_t pairs[] = {uiattr::kMaxLen, 70, 0};
    const DBHandle part = _ui_krn_create_sub_component(a_, "part", UI_CLASS_LABEL, -1, 0, pairs);
    ASSERT_NE(part, DB_NULL_HANDLE);
    // The copy goes to position 2 of another component; the position before it stays empty.
    const DBHandle copy = _ui_krn_create_sub_component_copy(part, b_, 2);
    ASSERT_NE(copy, DB_NULL_HANDLE);
    EXPECT_STREQ(db_key_name(copy), "part");
    EXPECT_EQ(_ui_krn_get_class_id(copy), UI_CLASS_LABEL);
    EXPECT_EQ(_ui_krn_is_virtual(copy), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(copy, uiattr::kMaxLen), 70);
    // The copy keeps the handle of its source in k_SubCompCopy.
    EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(copy, uiattr::k_SubCompCopy)), part);
    EXPECT_EQ(_ui_krn_get_sub_component(b_, 2), copy);
    EXPECT_EQ(_ui_krn_get_sub_component(b_, 0), DB_NULL_HANDLE);
}

TEST_F(InstancesTest, DeletingFindsTheNameInTheDeviceButTakesOnlyDirectChildren) {
    // "g" is found in the device but its parent is b_, so the refusal says that it is no child of
    // the dialog. A name that is found nowhere gets a different message.
    std::string errors = Errors([&] { EXPECT_EQ(_ui_krn_delete_component(dialog_, "g"), -1); });
    EXPECT_NE(errors.find("DeleteComponent: component named 'g@dlg' is not a child of component 'dlg@dlg'"),
              std::string::npos)
        << errors;
    errors = Errors([&] { EXPECT_EQ(_ui_krn_delete_component(dialog_, "none"), -1); });
    EXPECT_NE(errors.find("DeleteComponent: Failed to find component named 'none' in component 'dlg'"),
              std::string::npos)
        << errors;
    // Deleting "b" takes its child along, and both names leave the device's hash.
    ASSERT_EQ(_ui_krn_delete_component(dialog_, "b"), 0);
    EXPECT_FALSE(db_key_is_valid(grandchild_));
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "g"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "b"), DB_NULL_HANDLE);
}

TEST_F(InstancesTest, MovingNeedsSiblingsOfOneParent) {
    // The dialog's first child was a_; after the move it is b_.
    ASSERT_EQ(_ui_krn_move_component(a_, 0, b_), 0);
    EXPECT_EQ(db_subkey_by_index(dialog_, 0), b_);
    // The grandchild's parent is b_ and not the dialog, so the move is refused and the tree stays
    // as it was.
    const std::string errors = Errors([&] { EXPECT_EQ(_ui_krn_move_component(a_, 1, grandchild_), -1); });
    EXPECT_NE(errors.find("_ui_krn_move_component - components don't have the same parent"),
              std::string::npos);
    EXPECT_EQ(db_parent_key(grandchild_), b_);
}

TEST_F(InstancesTest, UniqueNamesCountPastTakenOnes) {
    // A null buffer is allowed; the name is then read from the returned pointer.
    EXPECT_STREQ(_ui_krn_unique_name(dialog_, nullptr), "UniqName0");
    ASSERT_NE(_ui_krn_create_component(dialog_, "UniqName0", UI_CLASS_LABEL, 0), DB_NULL_HANDLE);
    char buffer[32] = {};
    // UniqName0 is taken by now, so the count goes on to 1. With a buffer the same name is also
    // written there.
    EXPECT_STREQ(_ui_krn_unique_name(dialog_, buffer), "UniqName1");
    EXPECT_STREQ(buffer, "UniqName1");
}

TEST_F(InstancesTest, ClassArgumentMustNameAClassThatTheParentTakes) {
    std::string errors = Errors([&] {
        // The class argument is a word that holds either a class id or a pointer to a class name,
        // hence the cast.
        EXPECT_EQ(_ui_krn_create_component(dialog_, "n", reinterpret_cast<uintptr_t>("NoSuchClass"), 0),
                  DB_NULL_HANDLE);
    });
    EXPECT_NE(errors.find("AddComponent: NoSuchClass is not a valid child type for component dlg@dlg"),
              std::string::npos)
        << errors;
    // A known class name gives the same class as its id would.
    const DBHandle by_name = _ui_krn_create_component(dialog_, "n", reinterpret_cast<uintptr_t>("Label"), 0);
    ASSERT_NE(by_name, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_get_class_id(by_name), UI_CLASS_LABEL);
}

TEST_F(InstancesTest, VirtualDialogNeedsANameAndAComponent) {
    // The three calls are refused without a message, so the empty output is part of what is
    // checked.
    const std::string errors = Errors([&] {
        EXPECT_EQ(_ui_krn_create_virtual_dialog_component("", b_, 0), DB_NULL_HANDLE);
        EXPECT_EQ(_ui_krn_create_virtual_dialog_component(nullptr, b_, 0), DB_NULL_HANDLE);
        EXPECT_EQ(_ui_krn_create_virtual_dialog_component("v", DB_NULL_HANDLE, 0), DB_NULL_HANDLE);
    });
    EXPECT_EQ(errors, "");
    EXPECT_EQ(_ui_krn_global_device_hash_find("v"), DB_NULL_HANDLE);
}

TEST_F(InstancesTest, InstanceDatabaseIsToldFromTheOtherDatabases) {
    const DBHandle component_db = db_parent_key(instance_root);
    // The resource database is made beside the instance root, under the same parent, so the answer
    // cannot rest on that common parent.
    const DBHandle resources = db_add_key_by_handle(component_db, "_UI_RESOURCE_DB", DB_DIRECT_KEY);
    const DBHandle resource_key = db_add_key_by_handle(resources, "res", DB_DIRECT_KEY);
    struct Case {
        const char* label;
        DBHandle key;
        DBHandle expected;
    };
    // The answer is 1 for keys in the instance tree, 0 for a key under the resource database, and
    // a null handle for a class key and for a null key.
    const Case cases[] = {{"instance root", instance_root, 1},
                          {"grandchild", grandchild_, 1},
                          {"resource key", resource_key, 0},
                          {"class key", _ui_krn_get_class_by_id(UI_CLASS_LABEL), DB_NULL_HANDLE},
                          {"null", DB_NULL_HANDLE, DB_NULL_HANDLE}};
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_krn_in_instance_db(c.key), c.expected) << c.label;
    }
}

TEST_F(InstancesTest, CursorComesFromTheNearestSensitiveHolder) {
    // Without a component the arrow is the answer.
    EXPECT_STREQ(_ui_krn_get_cursor(DB_NULL_HANDLE), "UI arrow cursor image");
    ASSERT_EQ(_ui_attr_modify(b_, uiattr::kCursor, intptr_t("hand"), 0), 0);
    // A sensitive component without a Cursor value (a placeholder has none) ends the walk.
    const DBHandle holder = _ui_krn_create_component(b_, "holder", UI_CLASS_PHOLDER, 0);
    ASSERT_NE(holder, DB_NULL_HANDLE);
    // The walk stops at the holder and does not go on to "hand" in its parent b_.
    EXPECT_STREQ(_ui_krn_get_cursor(holder), "UI arrow cursor image");
    // The grandchild's empty Cursor, its class default, defers to its parent.
    EXPECT_STREQ(_ui_krn_get_cursor(grandchild_), "hand");
    ASSERT_EQ(_ui_attr_modify(grandchild_, uiattr::kCursor, intptr_t("cross"), 0), 0);
    EXPECT_STREQ(_ui_krn_get_cursor(grandchild_), "cross");
    ASSERT_EQ(_ui_attr_modify(grandchild_, uiattr::kSensitive, 0, 0), 0);
    EXPECT_STREQ(_ui_krn_get_cursor(grandchild_), "hand") << "an insensitive component defers";
    // Both the grandchild and its parent are insensitive now, so neither "cross" nor "hand" is
    // used and the arrow is left.
    ASSERT_EQ(_ui_attr_modify(b_, uiattr::kSensitive, 0, 0), 0);
    EXPECT_STREQ(_ui_krn_get_cursor(grandchild_), "UI arrow cursor image");
}

TEST_F(InstancesTest, CopyTakesPublicValuesAndJoinsTheDevice) {
    // Gives the source a kernel value as well, to show that the copy leaves it behind while MaxLen
    // and the width group come along.
    ASSERT_EQ(_ui_attr_modify(a_, uiattr::k_Width, 33, 0), 0);
    // The copy is made under b_ although its source is a child of the dialog; it joins the same
    // device and is found there by its new name.
    const DBHandle copy = _ui_krn_copy_instance(b_, "copy", a_);
    ASSERT_NE(copy, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_get_class_id(copy), UI_CLASS_LABEL);
    EXPECT_EQ(_ui_attr_retrieve_int(copy, uiattr::kMaxLen), 60);
    EXPECT_EQ(_ui_attr_retrieve_int(copy, uiattr::kWidthGroup), 1);
    EXPECT_NE(_ui_attr_retrieve_int(copy, uiattr::k_Width), 33) << "kernel values are not copied";
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "copy"), copy);
    EXPECT_EQ(_ui_krn_get_device_value(copy), dialog_);
}

TEST_F(InstancesTest, ACopyWhoseClassCopyFailsIsDestroyedAgain) {
    // The flag is set for this one call and cleared before the checks, so copies made later in the
    // program do not fail.
    fail_copy = true;
    DBHandle copy = DB_NULL_HANDLE;
    const std::string errors = kernel_test::Errors([&] { copy = _ui_krn_copy_instance(b_, "broken", a_); });
    fail_copy = false;
    EXPECT_EQ(copy, DB_NULL_HANDLE);
    // By the time the class's copy step fails the new key already exists; it must be gone from the
    // name hash too.
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "broken"), DB_NULL_HANDLE);
    EXPECT_NE(db_key_is_valid(grandchild_), 0) << "the parent's other children stay";
    EXPECT_NE(errors.find("failed to copy the new"), std::string::npos) << errors;
}

TEST_F(InstancesTest, SetUpStartsEveryInstanceAfresh) {
    // A copy does not keep the kernel values that the source gathered.
    ASSERT_EQ(_ui_krn_set_action_bits(a_, uiattr::k_TrailActionList, 5), 0);
    // Sets a second kernel value on the source before the copy, so that there is something the
    // copy could wrongly keep.
    ASSERT_EQ(_ui_attr_modify(a_, uiattr::k_SubCompCopy, intptr_t(b_), 0), 0);
    const DBHandle copy = _ui_krn_copy_instance(dialog_, "fresh", a_);
    ASSERT_NE(copy, DB_NULL_HANDLE);
    for (DBHandle component : {a_, grandchild_, copy}) {
        // The source keeps the 5 that was set; the grandchild and the copy start with each bit on.
        const uint64_t trail = component == a_ ? 5 : ~uint64_t(0);
        EXPECT_EQ(_ui_krn_get_action_bits(component, uiattr::k_TrailActionList), trail);
        EXPECT_EQ(_ui_krn_get_action_bits(component, uiattr::k_ActionCmdUpdate), ~uint64_t(0));
        EXPECT_EQ(_ui_attr_count(component, uiattr::k_SubComponents), 0);
        EXPECT_EQ(_ui_attr_count(component, uiattr::k_ActionList), 0);
        EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(component, uiattr::k_ResourceId)), DB_NULL_HANDLE);
    }
    EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(copy, uiattr::k_SubCompCopy)), DB_NULL_HANDLE);
}

TEST_F(InstancesTest, InstanceKeyclassIsMadeOnDemandWithoutLeavingAnInstance) {
    // A class with an instance answers with its keyclass and makes nothing.
    EXPECT_EQ(_ui_krn_make_inst_keyclass(dialog_, UI_CLASS_LABEL), _ui_krn_get_inst_keyclass(a_));
    // No instance of this class exists yet in the fixture's tree, so its class has no keyclass to
    // start with.
    const DBHandle bar_class = _ui_krn_get_class_by_id(UI_CLASS_PROGRESS_BAR);
    ASSERT_EQ(_ui_krn_get_inst_keyclass(bar_class), UI_NO_KEYCLASS);
    // Counted before the call, because making the keyclass must not leave a child behind in the
    // dialog.
    const int children = db_num_subkeys(dialog_);
    const uint16_t made = _ui_krn_make_inst_keyclass(dialog_, UI_CLASS_PROGRESS_BAR);
    ASSERT_NE(made, UI_NO_KEYCLASS);
    EXPECT_EQ(_ui_krn_get_inst_keyclass(bar_class), made);
    EXPECT_EQ(db_num_subkeys(dialog_), children);
    // A leftover named "." would show here even if the number of children came out right.
    EXPECT_EQ(db_subkey_by_name(dialog_, "."), DB_NULL_HANDLE);
    // The next instance of the class takes the layout that was made.
    const DBHandle bar = _ui_krn_create_component(dialog_, "bar", UI_CLASS_PROGRESS_BAR, 0);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    // The new instance is stored in the layout that was made beforehand, so making it early was
    // not in vain.
    EXPECT_EQ(db_key_in_keyclass(bar), 1);
    EXPECT_EQ(_ui_krn_get_inst_keyclass(bar), made);
    EXPECT_EQ(_ui_krn_find_instance(dialog_, "bar"), bar);

    // A shared-attribute keyclass is a copy; the class keeps its own.
    const int32_t shared[] = {uiattr::kLabel};
    const uint16_t copy = _ui_krn_make_shared_attr_keyclass(dialog_, UI_CLASS_LABEL, 1, shared);
    EXPECT_NE(copy, UI_NO_KEYCLASS);
    EXPECT_NE(copy, _ui_krn_get_inst_keyclass(a_));

    // Starts at 0 so that UI_NO_KEYCLASS must come from the call. No class has the id 120 here,
    // and both steps that fail report it.
    uint16_t result = 0;
    const std::string errors = Errors([&] { result = _ui_krn_make_inst_keyclass(dialog_, 120); });
    EXPECT_EQ(result, UI_NO_KEYCLASS);
    EXPECT_NE(errors.find("_ui_krn_make_inst_keyclass - Failed to get class record for class id 120"),
              std::string::npos);
    EXPECT_NE(errors.find("_ui_krn_make_inst_keyclass - Failed to get keyclass id for class"), std::string::npos);
}

TEST_F(InstancesTest, FirstInstanceLaysOutItsClassAndSharesTheKernelAttributes) {
    // The dialog's class holds the four kernel attributes; a Label's first instance gained them.
    EXPECT_NE(_ui_krn_get_inst_keyclass(a_), UI_NO_KEYCLASS);
    // Instances of one class share its keyclass wherever they stand in the tree.
    EXPECT_EQ(_ui_krn_get_inst_keyclass(grandchild_), _ui_krn_get_inst_keyclass(a_));
    // 1 means that the label reads the value from its parent and stores none itself; the dialog
    // holds the value.
    EXPECT_EQ(db_value_on_parent(a_, uiattr::k_PopupAncestor), 1);
    EXPECT_EQ(db_value_on_parent(dialog_, uiattr::k_PopupAncestor), 0);
    // One write on the dialog therefore shows in the children and in the grandchild two levels
    // down.
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::k_PopupAncestor, intptr_t(dialog_), 0), 0);
    for (DBHandle below : {a_, b_, grandchild_}) {
        EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(below, uiattr::k_PopupAncestor)), dialog_);
    }
    // Every later instance has a place for each value of the class; nothing else can be added.
    const DBHandle later = _ui_krn_create_component(dialog_, "later", UI_CLASS_LABEL, 0);
    ASSERT_NE(later, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_modify(later, uiattr::kLabel, intptr_t(u"text"), 0), 0);
    EXPECT_EQ(_ui_attr_modify(later, uiattr::k_Width, 25, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(later, uiattr::k_Width), 25);
    // A label has no place for the dialog style, so the write fails, and the message names the
    // attribute by its number.
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(_ui_attr_modify(later, uiattr::kDialogStyle, 1, 0), -1);
              }).find("can't add value 16"),
              std::string::npos);
}

TEST_F(InstancesTest, InstanceCopiedFromAResourceTakesItsClassDefaults) {
    // A resource key holds only what its resource gave.
    const DBHandle resource = db_add_key_by_handle(dialog_, "res", DB_DIRECT_KEY);
    // The resource gets a class id and a label and nothing else, so the other values read below
    // must come from the class.
    ASSERT_EQ(_ui_attr_modify(resource, uiattr::k_ClassId, UI_CLASS_LABEL, 0), 0);
    ASSERT_EQ(_ui_attr_modify(resource, uiattr::kLabel, intptr_t(u"given"), 0), 0);
    // Done twice, so that the second copy is checked after the first one has been set up from the
    // same resource.
    for (const char* name : {"from1", "from2"}) {
        // Copying the node brings over what the resource holds, in the layout of its class. The
        // setup call after it adds the defaults and records the source.
        const DBHandle instance = db_copy_node(dialog_, name, _ui_krn_instance_keyclass(resource), resource);
        ASSERT_NE(instance, DB_NULL_HANDLE);
        ASSERT_EQ(_ui_krn_setup_instance(instance, resource, dialog_), 0) << name;
        const char16_t* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(instance, uiattr::kLabel));
        ASSERT_NE(label, nullptr);
        // The value given by the resource wins over the class default.
        EXPECT_EQ(std::u16string(label), u"given") << name;
        // Label defaults: shown, not yet sized, centred.
        EXPECT_EQ(_ui_attr_retrieve_int(instance, uiattr::kVisible), 1) << name;
        EXPECT_EQ(_ui_attr_retrieve_int(instance, uiattr::k_Width), -1) << name;
        EXPECT_EQ(_ui_attr_retrieve_int(instance, uiattr::kAlignment), 2) << name;
        EXPECT_EQ(_ui_attr_retrieve_int(instance, uiattr::k_X), -32768) << name;
        // Instances made from a resource remember it; the setup test shows a null handle here for
        // those created directly.
        EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(instance, uiattr::k_ResourceId)), resource) << name;
    }
}

TEST_F(InstancesTest, WithoutTheManagedFlagAGivenSizeCountsAsManaged) {
    // Labels carry no _Managed value; the dialog does.
    EXPECT_EQ(_ui_krn_is_managed(a_), 0);
    // Even a width of 0 counts as given for a component without the flag.
    ASSERT_EQ(_ui_attr_modify(a_, uiattr::k_InitWidth, 0, 0), 0);
    EXPECT_EQ(_ui_krn_is_managed(a_), 1);
    // The dialog has the flag, which is still 0, so the width of 50 makes no difference.
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::k_InitWidth, 50, 0), 0);
    EXPECT_EQ(_ui_krn_is_managed(dialog_), 0);
    EXPECT_NE(Errors([] {
                  EXPECT_EQ(_ui_krn_is_managed(DB_NULL_HANDLE), -1);
              }).find("_ui_krn_is_managed - component is DB_HANDLE_ERROR"),
              std::string::npos);
}

// Three top-level dialogs shown in turn over a default parent.
class DeviceParentTest : public InstancesTest {
protected:
    void SetUp() override {
        InstancesTest::SetUp();
        for (const char* name : {"modal", "app"}) {
            shown_.push_back(CreateDialog(name, 0));
            ASSERT_NE(shown_.back(), DB_NULL_HANDLE);
        }
        // "modal" gets dialog style 2 and "app" style 3; the fixture's own dialog keeps its
        // default style.
        ASSERT_EQ(_ui_attr_modify(shown_[0], uiattr::kDialogStyle, 2, 0), 0);
        ASSERT_EQ(_ui_attr_modify(shown_[1], uiattr::kDialogStyle, 3, 0), 0);
    }
    void TearDown() override {
        // The default parent is cleared first, so that it does not name a device that is about to
        // be destroyed.
        _ui_krn_set_default_parent(DB_NULL_HANDLE);
        for (DBHandle device : shown_) {
            _ui_krn_destroy_sub_tree(device);
        }
        InstancesTest::TearDown();
    }
    // The devices besides dialog_: "modal" at 0 and "app" at 1. TearDown destroys them in this
    // order.
    std::vector<DBHandle> shown_;
};

TEST_F(DeviceParentTest, ModalDialogsTakeAndGiveBackTheDefaultParent) {
    const DBHandle modal = shown_[0];
    const DBHandle app = shown_[1];
    // The call succeeds even though there is no default parent, and the modal dialog does not
    // become one.
    ASSERT_EQ(_ui_krn_parent_device(modal), 0);
    EXPECT_EQ(_ui_krn_default_parent(), DB_NULL_HANDLE) << "nothing to parent to";

    ASSERT_EQ(_ui_krn_set_default_parent(dialog_), 0);
    ASSERT_EQ(_ui_krn_parent_device(modal), 0);
    EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(modal, uiattr::k_Parent)), dialog_);
    // Bit 2 of k_UserInput is set on the parent while the modal dialog stands over it, and is
    // cleared again by the reset below.
    EXPECT_EQ(_ui_attr_retrieve_int(dialog_, uiattr::k_UserInput) & 2, 2);
    EXPECT_EQ(_ui_krn_default_parent(), modal);
    ASSERT_EQ(_ui_krn_parent_device(app), 0);
    EXPECT_EQ(_ui_krn_default_parent(), app);

    ASSERT_EQ(_ui_krn_reset_device_parent(app), 0);
    EXPECT_EQ(_ui_krn_default_parent(), DB_NULL_HANDLE) << "its parent is not application-modal";
    // The reset of "app" left no default parent, so "modal" is set by hand to give the next reset
    // something to take back.
    ASSERT_EQ(_ui_krn_set_default_parent(modal), 0);
    ASSERT_EQ(_ui_krn_reset_device_parent(modal), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(dialog_, uiattr::k_UserInput) & 2, 0);
    // Resetting "modal" hands the default back to the device it was parented to.
    EXPECT_EQ(_ui_krn_default_parent(), dialog_);
    ASSERT_EQ(_ui_krn_reset_device_parent(dialog_), 0);
    EXPECT_EQ(_ui_krn_default_parent(), DB_NULL_HANDLE) << "a modeless default parent leaves no default";
}

TEST_F(DeviceParentTest, TheActionBeingProcessedFollowsTheShownDevice) {
    const DBHandle modal = shown_[0];
    ASSERT_EQ(_ui_krn_set_default_parent(dialog_), 0);
    // Stands for an action in progress on the dialog. The record is pushed before the device is
    // shown, as showing and hiding are what should change it.
    _ui_krn_push_action_record(dialog_, a_, 4);
    ASSERT_EQ(_ui_krn_parent_device(modal), 0);
    EXPECT_EQ(_ui_krn_current_action_parent(), modal);
    ASSERT_EQ(_ui_krn_reset_device_parent(modal), 0);
    EXPECT_EQ(_ui_krn_current_action_parent(), dialog_) << "the hidden device's parent takes its place";
    // The push needs its pop, or the record would still be current after the test.
    _ui_krn_pop_action_record();
}

TEST_F(DeviceParentTest, OnlyContainersBecomeTheDefaultParent) {
    ASSERT_EQ(_ui_krn_set_default_parent(dialog_), 0);
    // The call returns 0 for a label too but ignores it, so the default parent itself has to be
    // checked.
    EXPECT_EQ(_ui_krn_set_default_parent(a_), 0);
    EXPECT_EQ(_ui_krn_default_parent(), dialog_);
}

TEST_F(DeviceParentTest, DevicesAreListedInInstanceOrder) {
    DBHandle* devices = nullptr;
    // Returns the number of devices and hands over an array that the caller frees.
    ASSERT_EQ(_ui_krn_get_device_list(&devices), 3);
    // The order is that of creation: the base fixture's dialog first, then the two made by this
    // fixture.
    const DBHandle expected[] = {dialog_, shown_[0], shown_[1]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(devices[i], expected[i]) << i;
    }
    freemem(devices);
    EXPECT_EQ(_ui_krn_first_device(), dialog_);
    char buffer[16] = {};
    // Any component of the device will do: the name is that of its device, written to the buffer
    // and returned as well.
    EXPECT_STREQ(_ui_krn_get_device_name(grandchild_, buffer), "dlg");
    EXPECT_STREQ(buffer, "dlg");
}

} // namespace
