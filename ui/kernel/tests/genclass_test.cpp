// The attribute helpers, the generic class modify and inquire, the generic application attributes,
// and the component lookups built on them: child lists, the top device, commands and placeholders.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/tests/class_tables.h"
#include "ui/kernel/tests/kernel_fixture.h"
#include "ui/native/base/dnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <set>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using kernel_test::Command;
using kernel_test::CreateDialog;
using kernel_test::Errors;

// Set by a test to make PreModify refuse. SetUp resets it, so a refusal does not leak into the
// next test.
bool refuse_pre_modify = false;

// An answer of -1 keeps the generic modify from storing the value, yet the modify itself still
// answers 0.
int PreModify(DBHandle, int, intptr_t, int) {
    return refuse_pre_modify ? -1 : 0;
}

// The modify method of the test's lists, also called directly by the tests. Of the four optional
// hooks only the second is given, PreModify.
int GenericModify(DBHandle component, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(component, attribute, value, count, nullptr, PreModify, nullptr, nullptr);
}

// Lists carry names, a selection, the item indexes and their commands; their modify is the generic one.
int ListSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
              ui_inst_methods* methods) {
    // The shared table fills in the methods first, so the assignments below replace its modify and
    // inquire. In the other order the table could overwrite them.
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    methods->modify = GenericModify;
    methods->inquire = _ui_genclass_inquire;
    // The address of a null pointer with count 0 serves as an empty list of names.
    const char* none = nullptr;
    // These values also decide what a list can hold: the generic modify stores nothing for an
    // attribute that neither the component nor its class has, as the test with MaxLen shows. The
    // index -1 stands for no item, and FontName is "Sans" while _Font is 0, so the stored name
    // answers at first.
    return _ui_attr_modify(key, uiattr::kNames, intptr_t(&none), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_SelectedNames, intptr_t(&none), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_LastEnteredItemId, -1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kEditable, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kSelectionPolicy, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kValidDropTypes, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kBitmap, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kCursor, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kImages, intptr_t(&none), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kFontName, intptr_t("Sans"), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Font, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kAcceleratorCode, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kMacAcceleratorCode, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kVisible, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_SelectCommandID, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_ActivateCommandID, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_ItemActivateCommandID, 0, 0) != 0
               ? -1
               : 0;
}

// Names of the menu panes whose create_instance ran, in call order. SetUp empties it.
std::vector<std::string> realized;

// Stands in for making a native menu: it notes the name and reports success.
int CountCreate(DBHandle component) {
    realized.push_back(db_key_name(component));
    return 0;
}

// Replaces create_instance after the shared table is applied, so realizing a menu pane shows up in
// realized.
int MenuPaneSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                  ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    creation->create_instance = CountCreate;
    return 0;
}

// The stored empty ChildMenu lets MenuButton name a menu later, and the alignment 0 is the base to
// which _ui_attr_button_alignment adds its flags.
int CascadeSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                 ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    return _ui_attr_modify(key, uiattr::k_ChildMenu, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kButtonAlignment, 0, 0) != 0
               ? -1
               : 0;
}

int PlainSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
               ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    return 0;
}

// Takes attribute and value pairs ended by 0; a caller without pairs passes just the 0. The list
// is released before the return, whatever the creation answered.
DBHandle CreateAnyChild(DBHandle parent, const char* name, int class_id, ...) {
    va_list list;
    va_start(list, class_id);
    const DBHandle child = _ui_krn_class_vcreate_component(parent, name, uintptr_t(class_id), list);
    va_end(list);
    return child;
}

// A cascade button for the device's menu "m".
DBHandle MenuButton(DBHandle parent, const char* name) {
    // The menu is linked by name, not by handle, so the button can be made whether or not a menu
    // "m" exists. A failed link is answered with DB_NULL_HANDLE.
    const DBHandle button = CreateAnyChild(parent, name, UI_CLASS_CASCADE_BUTTON, 0);
    return _ui_attr_modify(button, uiattr::k_ChildMenu, intptr_t("m"), 0) == 0 ? button : DB_NULL_HANDLE;
}

// The placeholder's resource brings a cascade button for the device's menu "m".
int FixupPlaceholder(DBHandle placeholder) {
    // For a placeholder "ph" the button is called "ph-cb". The answer is -1 although the button
    // was made, and the test still expects the placeholder to be created.
    const std::string name = std::string(db_key_name(placeholder)) + "-cb";
    MenuButton(placeholder, name.c_str());
    return -1;
}

// Only the two hooks for the instance root and the placeholder hook are filled in; the slots
// between them stay null.
const ui_krn_resource_hooks kHooks{kernel_test::MakeInstanceRoot,
                                   kernel_test::InstanceRoot,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   FixupPlaceholder};

// A null entry becomes "<null>", since a std::string can't be built from a null pointer. A count
// of 0 or less gives an empty list without touching texts.
std::vector<std::string> Texts(char** texts, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(texts[i] != nullptr ? texts[i] : "<null>");
    }
    return out;
}

// Reads through retrieve, which lends the stored array, so nothing is freed here. An inquire hands
// out a copy that the caller must free.
std::vector<std::string> Stored(DBHandle component, int attribute) {
    char** texts = nullptr;
    const int count = _ui_attr_retrieve(component, attribute, &texts);
    return Texts(texts, count);
}

// Each test starts with a dialog "dlg" holding a list "list" with the names a, b, a. The repeated
// name is there to show from which end a search runs.
class GenclassTest : public kernel_test::KernelTest {
protected:
    // The setups and hooks have to be installed before the base SetUp and the first component. The
    // globals are reset here as well, because they outlive each fixture object.
    void SetUp() override {
        _ui_krn_set_class_setup(UI_CLASS_LIST, ListSetup);
        _ui_krn_set_class_setup(UI_CLASS_MENU_PANE, MenuPaneSetup);
        _ui_krn_set_class_setup(UI_CLASS_CASCADE_BUTTON, CascadeSetup);
        for (int id : {UI_CLASS_DIALOG, UI_CLASS_LAYOUT, UI_CLASS_LABEL, UI_CLASS_PHOLDER}) {
            _ui_krn_set_class_setup(id, PlainSetup);
        }
        _ui_krn_set_resource_hooks(&kHooks);
        refuse_pre_modify = false;
        realized.clear();
        KernelTest::SetUp();
        dialog_ = CreateDialog("dlg", uiattr::kDialogStyle, 1, 0);
        ASSERT_NE(dialog_, DB_NULL_HANDLE);
        list_ = _ui_krn_create_component(dialog_, "list", UI_CLASS_LIST, 0);
        ASSERT_NE(list_, DB_NULL_HANDLE);
        const char* names[] = {"a", "b", "a"};
        ASSERT_EQ(_ui_attr_modify(list_, uiattr::kNames, intptr_t(names), 3), 0);
    }
    void TearDown() override {
        // Ends a drag that a test may have left running, before its source component is destroyed.
        _ui_dnd_start(DB_NULL_HANDLE);
        // The handle is still null when SetUp stopped before the dialog was made, and gtest runs
        // TearDown in that case too.
        if (db_key_is_valid(dialog_)) {
            _ui_krn_destroy_sub_tree(dialog_);
        }
        _ui_krn_set_resource_hooks(nullptr);
        // The same seven classes that SetUp gave a setup. A class added there has to be added
        // here, or its setup stays installed for later tests.
        for (int id : {UI_CLASS_LIST, UI_CLASS_MENU_PANE, UI_CLASS_CASCADE_BUTTON, UI_CLASS_DIALOG,
                       UI_CLASS_LAYOUT, UI_CLASS_LABEL, UI_CLASS_PHOLDER}) {
            _ui_krn_set_class_setup(id, nullptr);
        }
        KernelTest::TearDown();
    }

    DBHandle dialog_ = DB_NULL_HANDLE;
    DBHandle list_ = DB_NULL_HANDLE;
};

TEST_F(GenclassTest, HelpersAnswerNoAttributeAndCopyArrays) {
    // A marker value: both calls must succeed without writing to the output.
    intptr_t untouched = 77;
    EXPECT_EQ(_ui_attr_retrieve(list_, UI_ATTR_NONE, &untouched), 0);
    EXPECT_EQ(_ui_attr_inquire(list_, UI_ATTR_NONE, &untouched), 0);
    EXPECT_EQ(untouched, 77);

    const char* extra[] = {"x"};
    // Position 5 lies past the end of the three names, so "x" is appended.
    ASSERT_EQ(_ui_attr_insert_array(list_, uiattr::kNames, extra, 1, 5), 0);
    EXPECT_EQ(Stored(list_, uiattr::kNames), (std::vector<std::string>{"a", "b", "a", "x"}));
    // Inserting at 1 gives a, x, b, a, x. The remove then takes two entries from position 3 on,
    // which leaves a, x, b. Note that the count comes before the position.
    ASSERT_EQ(_ui_attr_insert_array(list_, uiattr::kNames, extra, 1, 1), 0);
    ASSERT_EQ(_ui_attr_remove_array(list_, uiattr::kNames, 2, 3), 0);
    EXPECT_EQ(Stored(list_, uiattr::kNames), (std::vector<std::string>{"a", "x", "b"}));
    EXPECT_EQ(_ui_attr_count(list_, uiattr::kNames), 3);

    char** copy = nullptr;
    ASSERT_EQ(_ui_attr_inquire(list_, uiattr::kNames, &copy), 3);
    // Writing into the inquired array must leave the stored "a" as it is, which proves that the
    // names themselves were copied and not just the array.
    copy[0][0] = 'z';
    EXPECT_EQ(Stored(list_, uiattr::kNames)[0], "a");
    // Freeing needs the attribute id and the count, and sets the caller's pointer to null.
    EXPECT_EQ(_ui_attr_free(uiattr::kNames, &copy, 3), 0);
    EXPECT_EQ(copy, nullptr);

    // Id 900 lies past the attribute table. The inquire fails with -1 and names both the id and
    // the component.
    std::string errors = Errors([&] { EXPECT_EQ(_ui_attr_inquire(list_, 900, &copy), -1); });
    EXPECT_NE(
        errors.find("_ui_attr_inquire - invalid attribute value: 900, found inquiring component: list@dlg"),
        std::string::npos)
        << errors;
    errors = Errors([&] { EXPECT_EQ(_ui_attr_retrieve_ptr(list_, uiattr::kLabel), nullptr); });
    EXPECT_NE(errors.find("_ui_attr_retrieve_ptr - attribute: Label, not found for component: list@dlg"),
              std::string::npos)
        << errors;
    errors = Errors([&] { EXPECT_EQ(_ui_attr_free(uiattr::kNames, nullptr, 0), -1); });
    EXPECT_NE(errors.find("_ui_attr_free - NULL value received"), std::string::npos) << errors;
}

// Every retrieve says why it read nothing, under its own name; a probe and id 599 say nothing, and
// the array helpers name an attribute the component does not hold.
TEST_F(GenclassTest, RetrievesReportWhatTheyCannotRead) {
    // The calls differ in function and return type, so each row carries its own lambda with its
    // own check on the result.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message; // null: nothing said
    };
    intptr_t word = 0; // wide enough for any value, an array pointer included
    const char* extra[] = {"x"};
    const Case cases[] = {
        {"retrieve of a missing value", [&] { EXPECT_EQ(_ui_attr_retrieve(list_, uiattr::kLabel, &word), -1); },
         "_ui_attr_retrieve - attribute: Label, not found for component: list@dlg"},
        {"retrieve of an id past the table", [&] { EXPECT_EQ(_ui_attr_retrieve(list_, 900, &word), -1); },
         "_ui_attr_retrieve - invalid attribute value: 900, found inquiring component: list@dlg"},
        {"integer retrieve", [&] { EXPECT_EQ(_ui_attr_retrieve_int(list_, uiattr::kSet), 0); },
         "_ui_attr_retrieve_int - attribute: Set, not found for component: list@dlg"},
        {"double retrieve", [&] { EXPECT_EQ(_ui_attr_retrieve_double(list_, uiattr::kDouble), 0.0); },
         "_ui_attr_retrieve_double - attribute: Double, not found for component: list@dlg"},
        {"insert into a missing array",
         [&] { EXPECT_EQ(_ui_attr_insert_array(list_, uiattr::kSelectableNames, extra, 1, 0), -1); },
         "_ui_attr_insert_array - failed to find attribute SelectableNames on component, 'list@dlg'"},
        {"remove from a missing array",
         [&] { EXPECT_EQ(_ui_attr_remove_array(list_, uiattr::kSelectableNames, 1, 0), -1); },
         "_ui_attr_remove_array - failed to find attribute SelectableNames on component, 'list@dlg'"},
        {"probe", [&] { EXPECT_EQ(_ui_attr_probe(list_, uiattr::kLabel, &word), -1); }, nullptr},
        {"id 599", [&] { EXPECT_EQ(_ui_attr_retrieve(list_, 599, &word), 0); }, nullptr},
        {"stored value", [&] { EXPECT_EQ(_ui_attr_retrieve(list_, uiattr::kNames, &word), 3); }, nullptr},
    };
    for (const Case& c : cases) {
        const std::string errors = Errors(c.call);
        // A row without a message demands that nothing at all was reported; the others only need
        // their text to appear somewhere in the output.
        if (c.message == nullptr) {
            EXPECT_EQ(errors, "") << c.what;
        } else {
            EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        }
    }
}

TEST_F(GenclassTest, GenericModifyMapsRefusesAndSkips) {
    // ReadOnly is kept as its opposite: setting it to 1 stores Editable 0, and the inquire turns
    // that back into 1. The output starts at -1 so that an inquire which writes nothing is
    // noticed.
    ASSERT_EQ(GenericModify(list_, uiattr::kReadOnly, 1, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(list_, uiattr::kEditable), 0);
    int32_t read_only = -1;
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::kReadOnly, &read_only, nullptr), 0);
    EXPECT_EQ(read_only, 1);

    // Both attributes are refused with -1, but only the message for _Managed is compared.
    const std::string errors = Errors([&] {
        EXPECT_EQ(GenericModify(list_, uiattr::k_Managed, 1, 0), -1);
        EXPECT_EQ(GenericModify(list_, uiattr::k_DropComponent, intptr_t("x"), 0), -1);
    });
    EXPECT_NE(
        errors.find("ui_modify - Cannot modify read only attribute UI_managed_Attr on component 'list@dlg'"),
        std::string::npos)
        << errors;

    // Neither the list nor its class stores MaxLen: the modify succeeds and stores nothing.
    EXPECT_EQ(GenericModify(list_, uiattr::kMaxLen, 9, 0), 0);
    EXPECT_EQ(db_value_by_name(list_, uiattr::kMaxLen), DB_NULL_HANDLE);

    // Editable is 0 from the ReadOnly change above. The refused modify to 1 still answers 0, so
    // only the stored value reveals that nothing happened.
    refuse_pre_modify = true;
    EXPECT_EQ(GenericModify(list_, uiattr::kEditable, 1, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(list_, uiattr::kEditable), 0);
}

TEST_F(GenclassTest, ItemNamesBecomePositionsInNames) {
    struct Case {
        const char* name;
        int result;
        int32_t index;
    };
    // The rows build on each other: "a" sits at 0 and 2 and gives 2, the unknown "zz" fails and
    // leaves that 2 in place, and the empty name clears the index to -1.
    const Case cases[] = {
        {"b", 0, 1},
        {"a", 0, 2}, // searched from the last entry
        {"zz", -1, 2},
        {"", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GenericModify(list_, uiattr::k_LastEnteredItem, intptr_t(c.name), 0), c.result) << c.name;
        EXPECT_EQ(_ui_attr_retrieve_int(list_, uiattr::k_LastEnteredItemId), c.index) << c.name;
        // The name is translated on the way in and never stored under its own attribute.
        EXPECT_EQ(db_value_by_name(list_, uiattr::k_LastEnteredItem), DB_NULL_HANDLE) << c.name;
    }
    // The way back: index 1 is stored, and the inquire looks up the name at that position. The
    // text is allocated for the caller, hence the freemem.
    ASSERT_EQ(GenericModify(list_, uiattr::k_LastEnteredItem, intptr_t("b"), 0), 0);
    char* name = nullptr;
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_LastEnteredItem, &name, nullptr), 0);
    EXPECT_STREQ(name, "b");
    freemem(name);
}

TEST_F(GenclassTest, SelectionAttributesGoThroughSelectedNames) {
    // Positions are turned into names before they are stored: 0 and 1 become "a" and "b".
    const int32_t picks[] = {0, 1};
    ASSERT_EQ(GenericModify(list_, uiattr::k_SelectedItems, intptr_t(picks), 2), 0);
    EXPECT_EQ(Stored(list_, uiattr::k_SelectedNames), (std::vector<std::string>{"a", "b"}));
    int32_t item = 0;
    EXPECT_EQ(_ui_genclass_inquire(list_, uiattr::k_SelectedItem, &item, nullptr), -1) << "two are selected";

    // Selecting a single name replaces the former two, and its position 1 answers as the selected
    // item.
    ASSERT_EQ(GenericModify(list_, uiattr::k_SelectedName, intptr_t("b"), 0), 0);
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_SelectedItem, &item, nullptr), 0);
    EXPECT_EQ(item, 1);
    // Here -1 means that nothing is selected, and it reads back as -1 with a successful result,
    // unlike the failure when two names are selected.
    ASSERT_EQ(GenericModify(list_, uiattr::k_SelectedItem, -1, 0), 0);
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_SelectedItem, &item, nullptr), 0);
    EXPECT_EQ(item, -1);
    // The list has three names, so position 7 names none of them and the modify is refused.
    const int32_t outside[] = {7};
    EXPECT_EQ(GenericModify(list_, uiattr::k_SelectedItems, intptr_t(outside), 1), -1);

    // Written straight to the store. Under policy 3 asking for one selected name fails, even
    // though the selection is empty.
    ASSERT_EQ(_ui_attr_modify(list_, uiattr::kSelectionPolicy, 3, 0), 0);
    char* selected = nullptr;
    EXPECT_EQ(_ui_genclass_inquire(list_, uiattr::k_SelectedName, &selected, nullptr), -1);
}

TEST_F(GenclassTest, ChildNamesLeaveOutHiddenChildren) {
    // The prefix "_%" marks a hidden child. It is created like the others but must be missing from
    // both the count and the names.
    for (const char* name : {"one", "_%hidden", "two"}) {
        ASSERT_NE(_ui_krn_create_component(dialog_, name, UI_CLASS_LABEL, 0), DB_NULL_HANDLE);
    }
    int count = -1;
    // A null output asks for the count alone. It is 3: "list" from SetUp, "one" and "two".
    ASSERT_EQ(_ui_genclass_inquire(dialog_, uiattr::k_ChildNames, nullptr, &count), 0);
    EXPECT_EQ(count, 3);
    char** names = nullptr;
    ASSERT_EQ(_ui_genclass_inquire(dialog_, uiattr::k_ChildNames, &names, &count), 0);
    EXPECT_EQ(Texts(names, count), (std::vector<std::string>{"list", "one", "two"}));
    // The inquire allocated the array and its texts, and freeing them takes the same count it
    // reported.
    _ui_attr_free(uiattr::k_ChildNames, &names, count);
}

TEST_F(GenclassTest, ClassesCarryTheGenericApplicationAttributes) {
    const DBHandle klass = _ui_krn_get_class_by_id(UI_CLASS_LIST);
    const char* popup = nullptr;
    // A single string retrieves with the count 1, even when it is empty.
    ASSERT_EQ(_ui_attr_retrieve(klass, uiattr::kPopupMenu, &popup), 1);
    EXPECT_STREQ(popup, "");
    EXPECT_EQ(_ui_attr_retrieve_int(klass, uiattr::kTrailOutput), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(klass, uiattr::k_HelpX), -32768);
    // AttachLeft has no value on the class but must still appear in the list of application
    // attributes below, so that list can't be derived from the stored values.
    EXPECT_EQ(db_value_by_name(klass, uiattr::kAttachLeft), DB_NULL_HANDLE);
    const int32_t* application = nullptr;
    const int count = _ui_krn_get_appl_attrs(klass, &application);
    const std::vector<int32_t> listed(application, application + count);
    for (int id : {uiattr::kPopupMenu, uiattr::k_ChildNames, uiattr::kAttachLeft, uiattr::kBottomOffset}) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end()) << id;
    }

    // The argument is either a pointer to a class name or a small class index passed as an
    // integer. An unknown name gives -1, and the index one past the last built-in class has no
    // name.
    EXPECT_EQ(_ui_krn_class_index(uintptr_t("Dialog")), UI_CLASS_DIALOG);
    EXPECT_EQ(_ui_krn_class_index(UI_CLASS_TREE), UI_CLASS_TREE);
    EXPECT_EQ(_ui_krn_class_index(uintptr_t("NoSuchClass")), -1);
    EXPECT_EQ(_ui_krn_class_name_of(UI_BUILTIN_CLASS_COUNT), nullptr);
    EXPECT_EQ(_ui_krn_class_index_has_attr(UI_CLASS_LIST, uiattr::kNames), 1);
    EXPECT_EQ(_ui_krn_class_index_has_attr(UI_CLASS_LABEL, uiattr::kDialogStyle), 0);
    // The class by name or by index.
    const auto index = [](int klass) { return reinterpret_cast<const char*>(uintptr_t(klass)); };
    EXPECT_EQ(_ui_krn_class_has_attr("List", uiattr::kNames), 1);
    EXPECT_EQ(_ui_krn_class_has_attr(index(UI_CLASS_LIST), uiattr::kNames), 1);
    EXPECT_EQ(_ui_krn_class_has_attr(index(UI_CLASS_LABEL), uiattr::kDialogStyle), 0);
    EXPECT_EQ(_ui_krn_class_has_attr(nullptr, uiattr::kNames), 0);
}

TEST_F(GenclassTest, ChildListsNameMenusAndLeaveOutADialogsPanes) {
    const DBHandle menu = _ui_krn_create_component(dialog_, "m", UI_CLASS_MENU_PANE, 0);
    const DBHandle button = MenuButton(dialog_, "cb");
    ASSERT_NE(menu, DB_NULL_HANDLE);
    ASSERT_NE(button, DB_NULL_HANDLE);
    DBHandle* children = nullptr;
    // The dialog's own list leaves out the pane "m" although it is a child, and keeps creation
    // order: the list, then the button.
    ASSERT_EQ(_ui_krn_build_child_list(dialog_, &children), 2);
    EXPECT_EQ(children[0], list_);
    EXPECT_EQ(children[1], button);
    freemem(children);
    // The button has no children of its own. Its list holds the menu that its ChildMenu names,
    // found on the device, and this array too is the caller's to free.
    ASSERT_EQ(_ui_krn_build_child_list(button, &children), 1);
    EXPECT_EQ(children[0], menu);
    freemem(children);
}

// Each ancestor asked to move the focus notes "ancestor<from"; the named takers take the move.
std::string asked_moves;
// Names of the components that accept the move. Each case sets it anew.
std::set<std::string> move_takers;

// Answers 0 for a component that takes the move and -1 for one that passes. The note is written
// either way: when "box" and then "menu" are asked for y, asked_moves reads "box<y menu<box".
int NoteMove(DBHandle component, DBHandle from, int) {
    asked_moves += std::string(asked_moves.empty() ? "" : " ") + db_key_name(component) + "<" +
                   (from != DB_NULL_HANDLE ? db_key_name(from) : "");
    return move_takers.count(db_key_name(component)) != 0 ? 0 : -1;
}

TEST_F(GenclassTest, AFocusMoveGoesToTheLogicalParentOrInsideAPopupUpToItsTopDevice) {
    // Two nested chains are built: x lies in inner, outer and the dialog, while y lies in box
    // inside a menu pane.
    const DBHandle outer = CreateAnyChild(dialog_, "outer", UI_CLASS_LAYOUT, 0);
    const DBHandle inner = CreateAnyChild(outer, "inner", UI_CLASS_LAYOUT, 0);
    const DBHandle x = _ui_krn_create_component(inner, "x", UI_CLASS_LABEL, 0);
    const DBHandle menu = CreateAnyChild(dialog_, "menu", UI_CLASS_MENU_PANE, 0);
    const DBHandle box = CreateAnyChild(menu, "box", UI_CLASS_LAYOUT, 0);
    const DBHandle y = _ui_krn_create_component(box, "y", UI_CLASS_LABEL, 0);
    ASSERT_NE(x, DB_NULL_HANDLE);
    ASSERT_NE(y, DB_NULL_HANDLE);
    // Naming itself as its popup ancestor makes the menu the top device for y, which is where the
    // upward walk has to end.
    ASSERT_EQ(_ui_attr_modify(menu, uiattr::k_PopupAncestor, intptr_t(menu), 0), 0);
    ASSERT_EQ(_ui_krn_get_top_device(y), menu);
    const int classes[] = {UI_CLASS_LAYOUT, UI_CLASS_MENU_PANE, UI_CLASS_DIALOG};
    std::vector<decltype(ui_inst_methods::move_focus)> kept;
    for (const int id : classes) {
        // The method is swapped in the shared class record, so it affects every component of the
        // class. The former pointers are kept in the order of classes to be put back below.
        kept.push_back(std::exchange(ui_krn_class_record(id)->methods.move_focus, NoteMove));
    }
    struct Case {
        DBHandle start;
        std::set<std::string> takers;
        int result;
        const char* asked;
    };
    // Outside a popup only the direct parent is asked: outer and dlg would accept, yet the move
    // from x fails. Inside the popup a refusal by box passes on to menu, but no further, even when
    // dlg is among the takers.
    const Case cases[] = {
        {x, {}, -1, "inner<x"},
        {x, {"inner"}, 0, "inner<x"},
        {x, {"outer", "dlg"}, -1, "inner<x"},
        {y, {}, -1, "box<y menu<box"},
        {y, {"box", "menu"}, 0, "box<y"},
        {y, {"menu", "dlg"}, 0, "box<y menu<box"},
    };
    for (const Case& c : cases) {
        asked_moves.clear();
        move_takers = c.takers;
        EXPECT_EQ(_ui_krn_move_focus(c.start, 5 << 16), c.result) << c.asked;
        EXPECT_EQ(asked_moves, c.asked);
    }
    // Only EXPECT checks stand between the swap and this loop, so a failing case does not keep the
    // real methods from being restored.
    for (size_t i = 0; i < kept.size(); ++i) {
        ui_krn_class_record(classes[i])->methods.move_focus = kept[i];
    }
}

TEST_F(GenclassTest, TopDeviceFollowsThePopupChain) {
    // A menu pane holds its own _PopupAncestor; the components below it read the pane's.
    const DBHandle pane = CreateAnyChild(dialog_, "p", UI_CLASS_MENU_PANE, 0);
    const DBHandle inner = CreateAnyChild(pane, "q", UI_CLASS_LAYOUT, 0);
    const DBHandle deeper = _ui_krn_create_component(inner, "r", UI_CLASS_LABEL, 0);
    ASSERT_NE(deeper, DB_NULL_HANDLE);
    // Before the pane names a popup ancestor, the walk goes past it to the dialog.
    EXPECT_EQ(_ui_krn_get_top_device(deeper), dialog_);
    // Written on the pane alone. The layout below it answers the same handle, which makes the pane
    // the top device for everything under it, while the list outside keeps the dialog.
    ASSERT_EQ(_ui_attr_modify(pane, uiattr::k_PopupAncestor, intptr_t(pane), 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(inner, uiattr::k_PopupAncestor), int32_t(pane));
    EXPECT_EQ(_ui_krn_get_top_device(deeper), pane);
    EXPECT_EQ(_ui_krn_get_top_device(list_), dialog_);
}

TEST_F(GenclassTest, CommandWalkTakesRowsInTableOrderThenItems) {
    uiCmdCommand* first = Command("walk.first");
    uiCmdCommand* second = Command("walk.second");
    uiCmdCommand* item = Command("walk.item");
    // The select command is set first but expected second, since the walk follows its own table
    // and not the order of the calls.
    ASSERT_EQ(_ui_attr_modify(list_, uiattr::k_SelectCommandID, intptr_t(second), 0), 0);
    ASSERT_EQ(_ui_attr_modify(list_, uiattr::k_ActivateCommandID, intptr_t(first), 0), 0);
    // The empty first entry must be skipped, so the item's command is reported once, with action
    // 4.
    void* items[] = {nullptr, item};
    ASSERT_EQ(_ui_attr_modify(list_, uiattr::k_ItemActivateCommandID, intptr_t(items), 2), 0);
    std::vector<std::pair<void*, int>> seen;
    // The lambda captures nothing and gets the vector through the user pointer. Its nonzero
    // answers do not stop the walk: all three commands are seen.
    const auto record = [](DBHandle, void* command, int action, void* user) {
        static_cast<std::vector<std::pair<void*, int>>*>(user)->emplace_back(command, action);
        return action;
    };
    EXPECT_EQ(_ui_krn_each_command(list_, record, &seen), 4);
    const std::vector<std::pair<void*, int>> expected{{first, 4}, {second, 3}, {item, 4}};
    EXPECT_EQ(seen, expected);
    seen.clear();
    // A component without commands gives 0, and the callback does not run.
    EXPECT_EQ(_ui_krn_each_command(dialog_, record, &seen), 0);
    EXPECT_TRUE(seen.empty());
}

TEST_F(GenclassTest, PlaceholderUnderManagedParentRealizesItsCascadeMenus) {
    const DBHandle menu = _ui_krn_create_component(dialog_, "m", UI_CLASS_MENU_PANE, 0);
    ASSERT_NE(_ui_krn_create_component(menu, "entry", UI_CLASS_LABEL, 0), DB_NULL_HANDLE);
    const DBHandle layout = _ui_krn_create_component(dialog_, "lay", UI_CLASS_LAYOUT, 0);
    ASSERT_NE(layout, DB_NULL_HANDLE);
    // While the layout is not managed, a placeholder in it realizes no menu.
    ASSERT_NE(CreateAnyChild(layout, "unmanaged", UI_CLASS_PHOLDER, 0), DB_NULL_HANDLE);
    EXPECT_TRUE(realized.empty());
    ASSERT_EQ(_ui_attr_modify(layout, uiattr::k_Managed, 1, 0), 0);
    // The hook gives this placeholder a cascade button for "m". Because the parent is managed now,
    // the menu behind that button is realized, exactly once.
    ASSERT_NE(CreateAnyChild(layout, "ph", UI_CLASS_PHOLDER, 0), DB_NULL_HANDLE);
    EXPECT_EQ(realized, std::vector<std::string>{"m"});
}

// Builds an attribute node without a component and without dropping what the class can't store, so
// MaxLen for a label stays in it. The caller owns the node and has to delete it.
static DBHandle UnfilteredNode(int class_id, ...) {
    va_list list;
    va_start(list, class_id);
    const DBHandle node = _ui_krn_create_attr_node(DB_NULL_HANDLE, class_id, 0, list);
    va_end(list);
    return node;
}

TEST_F(GenclassTest, CreationRefusesValuesTheClassDoesNotStore) {
    // A node that still holds a value the class has no default for is refused whole.
    const DBHandle node = UnfilteredNode(UI_CLASS_LABEL, uiattr::kMaxLen, 4, 0);
    ASSERT_NE(node, DB_NULL_HANDLE);
    DBHandle made = DB_NULL_HANDLE;
    // made is assigned inside the lambda because Errors returns the collected text, not the result
    // of the call.
    std::string errors = Errors([&] { made = _ui_krn_create_new_instance(dialog_, "bad", UI_CLASS_LABEL, node); });
    // The failed creation does not take the node along, so the test deletes it itself.
    db_del_key(node);
    EXPECT_EQ(made, DB_NULL_HANDLE);
    EXPECT_NE(
        errors.find("_ui_create_genclass_resource - could not find attribute: MaxLen, on resource: bad@dlg"),
        std::string::npos)
        << errors;
    EXPECT_EQ(db_subkey_by_name(dialog_, "bad"), DB_NULL_HANDLE) << "the half-made key is deleted";

    // Creating a component builds its node for the class, so the pair only meets the application-mode
    // check: reported, not stored, and the component is made.
    errors = Errors(
        [&] { made = _ui_krn_create_component(dialog_, "also", UI_CLASS_LABEL, uiattr::kMaxLen, 4, 0); });
    ASSERT_NE(made, DB_NULL_HANDLE);
    EXPECT_NE(errors.find("Attribute: MaxLen is not valid for component: also@dlg"), std::string::npos) << errors;
    // The component exists but the refused value left no trace on it.
    EXPECT_EQ(_ui_krn_has_attr(made, uiattr::kMaxLen), 0);
    EXPECT_EQ(_ui_krn_delete_component(dialog_, "also"), 0);
}

TEST_F(GenclassTest, UnplacedComponentsAreNullHiddenOrWithoutPosition) {
    struct Case {
        const char* label;
        DBHandle component;
        int x;
        int visible;
        int expected;
    };
    // The value x is written to both X and Y; a visible of -1 means that Visible is not written.
    // The list is reused, so each of its rows sets all three values afresh. The last row shows
    // that a dialog without a position does not count as unplaced.
    const Case cases[] = {
        {"null handle", DB_NULL_HANDLE, 0, 1, 1},
        {"no position yet", list_, -32768, 1, 1},
        {"placed", list_, 5, 1, 0},
        {"placed but hidden", list_, 5, 0, 1},
        // A dialog keeps no Visible of its own (it answers Mapped).
        {"its own device", dialog_, -32768, -1, 0},
    };
    for (const Case& c : cases) {
        // The null handle has no attributes to write and goes straight to the check.
        if (c.component != DB_NULL_HANDLE) {
            ASSERT_EQ(_ui_attr_modify(c.component, uiattr::k_X, c.x, 0), 0);
            ASSERT_EQ(_ui_attr_modify(c.component, uiattr::k_Y, c.x, 0), 0);
            if (c.visible >= 0) {
                ASSERT_EQ(_ui_attr_modify(c.component, uiattr::kVisible, c.visible, 0), 0);
            }
        }
        EXPECT_EQ(_ui_krn_is_unplaced(c.component), c.expected) << c.label;
    }
}

TEST_F(GenclassTest, DragAttributesReachTheDragOnlyOnItsSourceAndTarget) {
    const DBHandle label = _ui_krn_create_component(dialog_, "label", UI_CLASS_LABEL, 0);
    ASSERT_NE(label, DB_NULL_HANDLE);
    int32_t type = 0;
    // Without a drag, setting the type fails while asking for it succeeds and gives -1.
    EXPECT_EQ(GenericModify(list_, uiattr::k_DragType, UI_DND_TEXT, 0), -1) << "no drag runs";
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_DragType, &type, nullptr), 0);
    EXPECT_EQ(type, -1);

    // The list starts the drag and is its target too, so both the source's and the target's
    // attributes can be read from it.
    ASSERT_EQ(_ui_dnd_start(list_), 0);
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_DragType, &type, nullptr), 0);
    EXPECT_EQ(type, UI_DND_COMPONENT);
    // The target goes with the data when a new type is set, so it is asked first.
    char* name = nullptr;
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_DropDevice, &name, nullptr), 0);
    EXPECT_STREQ(name, "dlg");
    freemem(name);
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_DropComponent, &name, nullptr), 0);
    EXPECT_STREQ(name, "list");
    freemem(name);
    // The two questions differ for a bystander: the drop component fails with -1, while the type
    // succeeds and reads as -1.
    EXPECT_EQ(_ui_genclass_inquire(label, uiattr::k_DropComponent, &name, nullptr), -1);
    ASSERT_EQ(_ui_genclass_inquire(label, uiattr::k_DragType, &type, nullptr), 0);
    EXPECT_EQ(type, -1) << "the label takes no part in the drag";
    // The type 3 is refused even from the source, and a valid type is refused from the label,
    // which is not the source.
    EXPECT_EQ(GenericModify(list_, uiattr::k_DragType, 3, 0), -1);
    EXPECT_EQ(GenericModify(label, uiattr::k_DragType, UI_DND_TEXT, 0), -1);
    ASSERT_EQ(GenericModify(list_, uiattr::k_DragType, UI_DND_TEXT, 0), 0);
    // The drag itself holds the type; the component's own store must stay without it.
    EXPECT_EQ(db_value_by_name(list_, uiattr::k_DragType), DB_NULL_HANDLE);

    ASSERT_EQ(GenericModify(list_, uiattr::k_DragText, intptr_t(u"dragged"), 0), 0);
    EXPECT_EQ(db_value_by_name(list_, uiattr::k_DragText), DB_NULL_HANDLE);
    const char* files[] = {"f.txt"};
    // The data has to match the type set before: files are refused while text is dragged, and the
    // label may not change the text at all.
    EXPECT_EQ(GenericModify(list_, uiattr::k_DragFiles, intptr_t(files), 1), -1) << "text is dragged";
    EXPECT_EQ(GenericModify(label, uiattr::k_DragText, intptr_t(u"other"), 0), -1);
    char16_t* text = nullptr;
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_DragText, &text, nullptr), 0);
    EXPECT_TRUE(text != nullptr && std::u16string(text) == u"dragged");
    EXPECT_EQ(_ui_attr_free(uiattr::k_DragText, &text, 0), 0);

    // The new type has to be set before the files, which were refused under the text type above.
    ASSERT_EQ(GenericModify(list_, uiattr::k_DragType, UI_DND_FILES, 0), 0);
    ASSERT_EQ(GenericModify(list_, uiattr::k_DragFiles, intptr_t(files), 1), 0);
    char** copy = nullptr;
    int count = 0;
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::k_DragFiles, &copy, &count), 0);
    EXPECT_EQ(Texts(copy, count), (std::vector<std::string>{"f.txt"}));
    EXPECT_EQ(_ui_attr_free(uiattr::k_DragFiles, &copy, count), 0);

    // A null component ends the drag. The files that were accepted a moment ago are now refused.
    ASSERT_EQ(_ui_dnd_start(DB_NULL_HANDLE), 0);
    EXPECT_EQ(GenericModify(list_, uiattr::k_DragFiles, intptr_t(files), 1), -1) << "the drag ended";
}

TEST_F(GenclassTest, DropTypesRegisterADropSiteWhenTheComponentBitTurnsOn) {
    // The first value lacks the drop-site bit, so it is stored without registering anything.
    // Adding UI_DND_DROP_SITE registers the list, and the stored value keeps both bits.
    ASSERT_EQ(GenericModify(list_, uiattr::kValidDropTypes, UI_DND_TEXT, 0), 0);
    EXPECT_EQ(_ui_dnd_is_drop_site(list_), 0);
    ASSERT_EQ(GenericModify(list_, uiattr::kValidDropTypes, UI_DND_TEXT | UI_DND_DROP_SITE, 0), 0);
    EXPECT_EQ(_ui_dnd_is_drop_site(list_), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(list_, uiattr::kValidDropTypes), UI_DND_TEXT | UI_DND_DROP_SITE);
}

// No image file can be found, so every load fails: the names are stored all the same, and a list of
// images reports each image it could neither load nor remove.
TEST_F(GenclassTest, ImageNamesAreStoredWhenTheirImagesCannotBeLoaded) {
    ASSERT_EQ(GenericModify(list_, uiattr::kBitmap, intptr_t("logo"), 0), 0);
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(list_, uiattr::kBitmap)), "logo");

    // The empty second name stands for an item without an image: it must lead neither to a load
    // nor to a removal.
    const char* first[] = {"a", ""};
    std::string errors =
        Errors([&] { EXPECT_EQ(GenericModify(list_, uiattr::kImages, intptr_t(first), 2), 0); });
    EXPECT_NE(errors.find("_ui_replace_images - error loading image: a, on component: list@dlg"),
              std::string::npos)
        << errors;
    const char* second[] = {"b"};
    // Replacing the list removes the old images first. "a" was never loaded, so its removal is
    // reported, but the modify still answers 0.
    errors = Errors([&] { EXPECT_EQ(GenericModify(list_, uiattr::kImages, intptr_t(second), 1), 0); });
    EXPECT_NE(errors.find("_ui_replace_images - error removing image: a, from component: list@dlg"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("error removing image: ,"), std::string::npos) << "empty names are skipped";
    EXPECT_EQ(Stored(list_, uiattr::kImages), (std::vector<std::string>{"b"}));
}

// An image table that loads every name and records whose native objects are dropped.
std::vector<std::string> loaded_images;
// Names passed to FakeDrop in call order, kept even when the name was not loaded. The steps clear
// it and so see only their own drops.
std::vector<std::string> dropped_images;

// Enters a name once, however often it is loaded, so that its id in FakeFind stays the same.
int FakeLoad(const char* name, int) {
    if (std::find(loaded_images.begin(), loaded_images.end(), name) == loaded_images.end()) {
        loaded_images.emplace_back(name);
    }
    return 0;
}

// The id is the position plus one, because 0 stands for not found: the first loaded name answers
// 1.
uint32_t FakeFind(const char* name) {
    const auto found = std::find(loaded_images.begin(), loaded_images.end(), name);
    return found == loaded_images.end() ? 0 : uint32_t(found - loaded_images.begin() + 1);
}

// Notes the drop but leaves the name in loaded_images, so the ids of later names do not shift.
int FakeDrop(const char* name) {
    dropped_images.emplace_back(name);
    return FakeFind(name) != 0 ? 0 : -1;
}

// Two components show one cursor: the one that changes its cursor leaves the other's in place, and the
// last one to let go of it takes its native cursor along. A cursor nobody counted (one a component
// loaded itself) is left to that component.
TEST_F(GenclassTest, AReplacedCursorGoesOnlyWithItsLastUser) {
    // The braces set every hook that is not assigned below to null.
    ui_image_hooks fake{};
    fake.load = FakeLoad;
    fake.cursor_load = FakeLoad;
    fake.find = FakeFind;
    fake.destroy_by_name = FakeDrop;
    // Kept to be put back at the end, since fake is a local and must not stay installed after the
    // test.
    const ui_image_hooks* installed = _ui_image_get_hooks();
    _ui_image_set_hooks(&fake);
    loaded_images.clear();
    const DBHandle other = _ui_krn_create_component(dialog_, "other", UI_CLASS_LIST, 0);
    ASSERT_NE(other, DB_NULL_HANDLE);
    // Loaded and stored past the generic modify, so no user is counted for this cursor. Replacing
    // it later must not drop it.
    FakeLoad("own cursor", 0);
    ASSERT_EQ(_ui_attr_modify(other, uiattr::kCursor, intptr_t("own cursor"), 0), 0);
    struct Step {
        const char* what;
        DBHandle component;
        const char* cursor;
        std::vector<std::string> dropped;
    };
    // The users of the hand go 1, 2, 1, then 0 when the other component changes, and only then is
    // it dropped. The cross likewise has two users by then and goes with the second release.
    // Repeating "cross cursor" on the list must not count it twice, or the last step would drop
    // nothing.
    const Step steps[] = {
        {"the list shows the hand", list_, "hand cursor", {}},
        {"the other takes the hand: the cursor it loaded itself stays", other, "hand cursor", {}},
        {"the list changes: the other still shows the hand", list_, "cross cursor", {}},
        {"the same name again changes nothing", list_, "cross cursor", {}},
        {"the other changes too, the hand's last user", other, "cross cursor", {"hand cursor"}},
        {"the list drops its cursor: the other still shows the cross", list_, "", {}},
        {"the other drops its cursor, the cross's last user", other, "", {"cross cursor"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        dropped_images.clear();
        EXPECT_EQ(GenericModify(step.component, uiattr::kCursor, intptr_t(step.cursor), 0), 0);
        EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(step.component, uiattr::kCursor)), step.cursor);
        EXPECT_EQ(dropped_images, step.dropped);
    }
    _ui_image_set_hooks(installed);
}

TEST_F(GenclassTest, FontAttributesComeFromTheFontOnceTheComponentHasOne) {
    char* face = nullptr;
    ASSERT_EQ(_ui_genclass_inquire(list_, uiattr::kFontName, &face, nullptr), 0);
    EXPECT_STREQ(face, "Sans") << "without a font the stored value answers";
    freemem(face);
    // From here on the font is asked instead of the stored "Sans". No font answers for the value
    // 5, so the inquire fails with a report and does not fall back to the stored name.
    ASSERT_EQ(_ui_attr_modify(list_, uiattr::k_Font, 5, 0), 0);
    const std::string errors =
        Errors([&] { EXPECT_EQ(_ui_genclass_inquire(list_, uiattr::kFontName, &face, nullptr), -1); });
    EXPECT_NE(
        errors.find("_ui_genclass_inquire - failed to inquire attribute: FontName, of component: list@dlg"),
        std::string::npos)
        << errors;
}

TEST_F(GenclassTest, ButtonAlignmentAddsTheMenuFlagInsideMenus) {
    // The alignment depends on where the button lies, so one cascade button goes into the dialog
    // and one into the menu pane.
    const DBHandle menu = _ui_krn_create_component(dialog_, "m", UI_CLASS_MENU_PANE, 0);
    ASSERT_NE(menu, DB_NULL_HANDLE);
    const DBHandle outside = MenuButton(dialog_, "cb");
    const DBHandle inside = MenuButton(menu, "inner");
    ASSERT_NE(outside, DB_NULL_HANDLE);
    ASSERT_NE(inside, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_button_alignment(list_), 1) << "the list has no ButtonAlignment";
    EXPECT_EQ(_ui_attr_button_alignment(outside), 1);
    // The base alignment 1 with the menu flag 8 gives 9. The class value is the same for both
    // buttons, so the flag comes from the parent.
    EXPECT_EQ(_ui_attr_button_alignment(inside), 1 | 8);
}

// Packs a key code: modifiers in the top byte, the key value in bits 16 to 23 and a character in
// the low 16 bits. Ctrl+S is modifiers 2 and value 0x53, which gives 0x02530000.
uint32_t Key(uint32_t modifiers, uint32_t value, uint32_t character = 0) {
    return (modifiers << 24) | (value << 16) | character;
}

// Copies the text before freeing it. A null answer becomes "<null>", so it can't be mistaken for
// the empty text that stands for no accelerator.
std::u16string Inquired(DBHandle component, int attribute) {
    char16_t* text = nullptr;
    EXPECT_EQ(_ui_genclass_inquire(component, attribute, &text, nullptr), 0);
    std::u16string answer = text != nullptr ? text : u"<null>";
    freemem(text);
    return answer;
}

TEST_F(GenclassTest, AcceleratorTextsBecomeKeyCodesAndReadBackAsKeyTexts) {
    struct Case {
        const char16_t* text;
        uint32_t code;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"Ctrl+S", Key(2, 'S'), u"Ctrl+S"},
        {u"ctrl shift left arrow", Key(3, 4), u"Ctrl+Shift+Left Arrow"},
        {u"Ctrl+-", Key(2, '-'), u"Ctrl+-"},
        {u"Ctrl++", Key(2, '+'), u"Ctrl++"},
        {u"CapsLock+A", Key(0, 'A'), u"A"},
        {u"Alt+F10", Key(4, 24), u"Alt+F10"},
        {u"shift+ctrl+alt+command+Fast Forward", Key(15, 143), u"Ctrl+Alt+Shift+Command+Fast Forward"},
        {u"Ctrl+s", Key(2, 'S'), u"Ctrl+S"},
        {u"Ctrl+\u00e9", Key(2, 0, 0xE9), u"Ctrl+\u00e9"},
        {u"F1 F2", Key(0, 15), u"F1"},
        {u"Browser Back", Key(0, 128), u"Browser Back"},
        {u"Hyper Ctrl+Q", Key(2, 'Q'), u"Ctrl+Q"},
        {u"nothing known", 0, u""},
        {nullptr, 0, u""},
    };
    for (const Case& c : cases) {
        // The text is narrowed character by character just for the trace; a null text needs its
        // own branch because its length can't be taken.
        SCOPED_TRACE(c.text != nullptr
                         ? std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text))
                         : std::string("<null>"));
        // Even a text without a known key is accepted with 0 and stores code 0, which clears the
        // code left by the row before.
        ASSERT_EQ(GenericModify(list_, uiattr::kAccelerator, intptr_t(c.text), 0), 0);
        EXPECT_EQ(uint32_t(_ui_attr_retrieve_int(list_, uiattr::kAcceleratorCode)), c.code);
        EXPECT_EQ(db_value_by_name(list_, uiattr::kAccelerator), DB_NULL_HANDLE) << "the text is not stored";
        EXPECT_EQ(Inquired(list_, uiattr::kAccelerator), c.shown);
    }

    // Ctrl and Alt add up to 6, and Del has the value 3. The code goes to the Mac attribute alone;
    // AcceleratorCode is still 0 from the null text in the last row.
    ASSERT_EQ(GenericModify(list_, uiattr::kMacAccelerator, intptr_t(u"Ctrl+Alt+Del"), 0), 0);
    EXPECT_EQ(uint32_t(_ui_attr_retrieve_int(list_, uiattr::kMacAcceleratorCode)), Key(6, 3));
    EXPECT_EQ(Inquired(list_, uiattr::kMacAccelerator), u"Ctrl+Alt+Del");
    EXPECT_EQ(uint32_t(_ui_attr_retrieve_int(list_, uiattr::kAcceleratorCode)), 0u)
        << "outside the alternate display the Mac code stays apart";

    // The second argument selects symbols instead of words. In that form the parts follow each
    // other without a plus sign.
    EXPECT_EQ(std::u16string(_ui_key_to_text(Key(2, 'S'), 1, 0)), u"\u2318S")
        << "symbolic Ctrl shows as Command";
    EXPECT_EQ(std::u16string(_ui_key_to_text(Key(1, 13), 1, 0)), u"\u21E7\u23CE");
    // With no name for value 200 only the modifier is written, and no plus sign is left hanging
    // after it.
    EXPECT_EQ(std::u16string(_ui_key_to_text(Key(2, 200), 0, 0)), u"Ctrl")
        << "an unnamed key value above 127";
}

} // namespace
