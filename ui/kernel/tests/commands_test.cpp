// Commands: their values, the table that finds them, the resolving of the command names components
// carry, the links between components and commands; the redraw list and the active menu stack.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/ghost.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/redraw_list.h"
#include "ui/kernel/tests/class_tables.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kernel_test::Command;
using kernel_test::CreateDialog;
using kernel_test::Errors;

// Runs after a component is realized.
constexpr int kCommandInitialize = 95;

// The value borrows the text instead of copying it, and the const_cast is there just to fit the
// field's type. Such a value must not go to uicmd_free_value, since the text is usually a literal.
// A null text is allowed and stands for an unset string.
uiCmdValue Text(const char* text) {
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_STRING);
    value.data.text = const_cast<char*>(text);
    return value;
}

// Takes the array as it is, without a copy. Freeing the value therefore frees the array, and the
// tests use that to get rid of arrays made by Array.
uiCmdValue Texts(char** texts) {
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_STRING_ARRAY);
    value.data.texts = texts;
    return value;
}

uiCmdValue Integer(int32_t number) {
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_INT);
    value.data.integer = number;
    return value;
}

// Builds an array that uicmd_free_value can release: the strings are duplicated on the heap, and a
// null entry stays null so that comparing and copying can be tried with gaps.
char** Array(std::initializer_list<const char*> texts) {
    char** array = static_cast<char**>(xar_alloc(int32_t(texts.size()), int32_t(sizeof(char*)), 3));
    int i = 0;
    for (const char* text : texts) {
        array[i++] = text != nullptr ? ct_strdup(text) : nullptr;
    }
    return array;
}

// Reports reach standard error.
class CommandValues : public ::testing::Test {
protected:
    void SetUp() override { kernel_test::ShowAllMessages(); }
};
using CommandTable = CommandValues;

TEST_F(CommandValues, CompareByTypeWithNullsFirst) {
    char** two = Array({"a", "b"});
    char** three = Array({"a", "b", "c"});
    char** other = Array({"a", "c"});
    char** with_null = Array({nullptr, "b"});
    struct Case {
        uiCmdValue a;
        uiCmdValue b;
        int expected;
    };
    // The second text case is the two UTF-8 bytes C3 A9 against "z" (7A). The expected 1 holds if
    // bytes compare as unsigned; as signed chars C3 would be negative and sort first. For arrays,
    // a shorter one with the same beginning sorts first, and otherwise the first differing entry
    // decides. Integers give their difference, 7 - 3 = 4, so callers may rely on the sign but not
    // on getting 1 or -1.
    const Case cases[] = {
        {Text(nullptr), Text(nullptr), 0}, {Text(nullptr), Text("x"), -1},     {Text("x"), Text(nullptr), 1},
        {Text("\xC3\xA9"), Text("z"), 1},  {Texts(two), Texts(three), -1},     {Texts(three), Texts(two), 1},
        {Texts(two), Texts(other), -1},    {Texts(with_null), Texts(two), -1}, {Integer(7), Integer(3), 4},
        {Texts(two), Texts(two), 0},
    };
    for (const Case& c : cases) {
        // A valid comparison must also be silent, so the result is checked inside the capture and
        // the captured text has to be empty.
        std::string messages = Errors([&] { EXPECT_EQ(uicmd_value_compare(c.a, c.b), c.expected); });
        EXPECT_EQ(messages, "");
    }
    // Values that have no order give -2 and a report. Two values of type none get there although
    // their types agree, and an integer against a string gets there because the types differ.
    uiCmdValue none;
    uicmd_init_value(&none, UI_CMD_VAL_NONE);
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(uicmd_value_compare(none, none), -2);
              }).find("uicmd_value_compare: unrecognized data type for value"),
              std::string::npos);
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(uicmd_value_compare(Integer(1), Text("1")), -2);
              }).find("uicmd_value_compare: Values are not of the same type"),
              std::string::npos);
    // The cases above point into these arrays, so they can be released only after the last
    // comparison.
    for (char** array : {two, three, other, with_null}) {
        uiCmdValue owned = Texts(array);
        uicmd_free_value(&owned);
    }
}

TEST_F(CommandValues, CopyFreesTheTargetAndSettersKeepTheirType) {
    uiCmdValue target;
    uicmd_init_value(&target, UI_CMD_VAL_STRING);
    uicmd_set_char_value(&target, "old");
    uiCmdValue source;
    uicmd_init_value(&source, UI_CMD_VAL_STRING_ARRAY);
    // The array is freed right after it was handed to the setter, while source is still compared
    // and freed further down. This holds only because uicmd_set_char_array_value makes its own
    // copy, including the null entry.
    char** texts = Array({"x", nullptr});
    uicmd_set_char_array_value(&source, texts);
    uiCmdValue owned = Texts(texts);
    uicmd_free_value(&owned);

    // The target changes from a string to an array, so the copy has to let go of "old" and take
    // over the source's type. The pointers must differ while the contents compare equal; with a
    // shared array, freeing both values would free it twice.
    uicmd_copy_value(&target, &source);
    ASSERT_EQ(target.type, UI_CMD_VAL_STRING_ARRAY);
    ASSERT_NE(target.data.texts, source.data.texts);
    EXPECT_EQ(uicmd_value_compare(target, source), 0);
    // Copying from null empties the target but leaves its type as it was. After this the target
    // owns nothing, which is why source alone is freed below.
    uicmd_copy_value(&target, nullptr);
    EXPECT_EQ(target.type, UI_CMD_VAL_STRING_ARRAY);
    EXPECT_EQ(target.data.texts, nullptr);
    uicmd_free_value(&source);

    // A setter for another type reports the mismatch and must not touch the value: neither the
    // type nor the number may change.
    uiCmdValue number = Integer(5);
    EXPECT_NE(Errors([&] {
                  uicmd_set_wchar_value(&number, u"text");
              }).find("uicmd_set_wchar_value: Command value are is not type UI_CMD_VAL_WSTRING"),
              std::string::npos);
    EXPECT_EQ(number.type, UI_CMD_VAL_INT);
    EXPECT_EQ(number.data.integer, 5);
}

// Two names of one bucket of the command table.
std::pair<std::string, std::string> SameBucket() {
    // Repeats the hash of the command table so that the test can pick colliding names; the two
    // must stay in step, or the names no longer share a bucket. For "bu" it goes from 98 to 98 *
    // 33 = 3234, and xor 117 gives 3287, which is bucket 215 of 256. The cast through signed char
    // extends the sign of bytes above 127.
    const auto bucket = [](const std::string& name) {
        uint32_t hash = 0;
        for (const char c : name) {
            hash = (hash * 33) ^ uint32_t(int32_t(static_cast<signed char>(c)));
        }
        return hash % 256;
    };
    const std::string first = "bucket.0";
    // A one-digit ending can't match: the hash before the last character is the same as for
    // "bucket.0", and a different digit always changes the low bits. The match therefore has at
    // least two digits.
    for (int i = 1;; ++i) {
        const std::string other = "bucket." + std::to_string(i);
        if (bucket(other) == bucket(first)) {
            return {first, other};
        }
    }
}

TEST_F(CommandTable, FindsByExactNameAndRefusesBadNames) {
    const auto [first, second] = SameBucket();
    uiCmdCommand* a = Command(first.c_str());
    uiCmdCommand* b = Command(second.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both commands sit in one bucket, so finding each of them proves that the lookup walks on
    // past an entry whose name differs. The two lookup functions must agree on the table they
    // search.
    EXPECT_EQ(_uicmd_command_find(first.c_str()), a);
    EXPECT_EQ(uicmd_cmd_find(second.c_str()), b);
    EXPECT_EQ(a->flags & UI_CMD_PLACEHOLDER, UI_CMD_PLACEHOLDER);
    EXPECT_EQ(uicmd_cmd_get_priority(a), UI_CMD_PRIORITY_UNSET);

    // Names are compared with their case, so these are two separate commands.
    uiCmdCommand* lower = Command("case.open");
    uiCmdCommand* upper = Command("Case.Open");
    EXPECT_NE(lower, upper);

    // Making a holder never hands back an existing command: a taken name gives null and a report.
    // Code that wants either one has to look the name up first.
    EXPECT_NE(Errors([] {
                  EXPECT_EQ(_uicmd_command_alloc_holder("case.open"), nullptr);
              }).find("_uicmd_command_alloc_holder: Command named 'case.open' already exists"),
              std::string::npos);
    // Null and the empty name are refused before any search, with a report, unlike a name that is
    // merely not in the table.
    for (const char* bad : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_NE(Errors([&] {
                      EXPECT_EQ(_uicmd_command_find(bad), nullptr);
                  }).find("_uicmd_command_find: Bad Command name"),
                  std::string::npos);
    }
}

TEST_F(CommandTable, AttributeKeysAreMadeAgainInARestartedStore) {
    uiCmdCommand* command = Command("restart.keys");
    ASSERT_NE(command, nullptr);
    // The command outlives the attribute store, which is started and ended in each round. Any key
    // handle remembered from the first round is stale in the second, though it may still look
    // valid.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(db_initialize(29));
        if (round == 1) {
            db_add_key("/", "FILLER", DB_DIRECT_KEY); // the old handles now name other keys
        }
        // Adding the palette has to notice the new store and build the command's key and the
        // palette's key below it again. With a remembered handle the keys would end up under
        // whatever now has that handle, and the lookup by path below would fail.
        ASSERT_EQ(_uicmd_command_add_palette(command, _uicmd_default_palette()), 0);
        const DBHandle attributes = db_key_by_name("/CMD_ATTR_DB/restart.keys");
        ASSERT_NE(attributes, DB_NULL_HANDLE);
        EXPECT_NE(db_subkey_by_name(attributes, "__DEFAULT__"), DB_NULL_HANDLE);
        db_terminate();
    }
}

// Buttons carry the command attributes, one attribute of each kind of command value and a managed
// flag; layouts and buttons a redraw switch.
int ButtonSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                ui_inst_methods* methods) {
    // The common class table comes first, because the function pointers set below replace entries
    // in the methods it was given.
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    methods->modify = [](DBHandle component, int attribute, intptr_t value, int count) {
        return _ui_genclass_modify(component, attribute, value, count, nullptr, nullptr, nullptr, nullptr);
    };
    methods->inquire = [](DBHandle component, int attribute, void* value, int* count) {
        return _ui_genclass_inquire(component, attribute, value, count);
    };
    // A double doesn't travel in the intptr_t argument, so its address is passed, as is done for
    // strings.
    const double zero = 0;
    // These are the class's starting values, and they also decide which attributes a button has at
    // all: a command attribute that the component lacks makes copying fail. The redraw switch
    // starts at 1, so that suspending is a real change from 1 to 0. The chain stops at the first
    // failure and gives -1.
    return _ui_attr_modify(key, uiattr::kLabel, intptr_t(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kColumns, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kSet, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kInteger, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kDouble, intptr_t(&zero), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kString, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kValue, intptr_t(u""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_SelectedNames, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kActivateCommand, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_ActivateCommandID, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kSelectCommand, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_SelectCommandID, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kModalOverride, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Redraw, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Managed, 0, 0) != 0
               ? -1
               : 0;
}

int LayoutSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    methods->modify = [](DBHandle component, int attribute, intptr_t value, int count) {
        return _ui_genclass_modify(component, attribute, value, count, nullptr, nullptr, nullptr, nullptr);
    };
    // A layout gets the redraw switch and none of the command value attributes. The wrong-type
    // test depends on that, since it needs a component without an Integer.
    return _ui_attr_modify(key, uiattr::k_Redraw, 1, 0);
}

int DialogSetup(DBHandle key, ui_class_methods* classes, ui_creation_methods* creation,
                ui_inst_methods* methods) {
    if (kernel_test::ClassTable(key, classes, creation, methods) != 0) {
        return -1;
    }
    // Dialogs carry a palette name, which is resolved when the dialog is created.
    return _ui_attr_modify(key, uiattr::kPalette, intptr_t(""), 0);
}

// Only the two hooks for the instance root are given; the others stay null, so components here are
// realized without a native part.
const ui_krn_resource_hooks kHooks{
    kernel_test::MakeInstanceRoot, kernel_test::InstanceRoot, nullptr, nullptr, nullptr, nullptr, nullptr};

class CommandsTest : public kernel_test::KernelTest {
protected:
    void SetUp() override {
        // The class set-ups and hooks are process-wide, so they are installed before the kernel
        // fixture starts and before the dialog, the first component of these classes, is created.
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, ButtonSetup);
        _ui_krn_set_class_setup(UI_CLASS_LAYOUT, LayoutSetup);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, DialogSetup);
        _ui_krn_set_resource_hooks(&kHooks);
        KernelTest::SetUp();
        dialog_ = CreateDialog("dlg", 0);
        ASSERT_NE(dialog_, DB_NULL_HANDLE);
    }
    void TearDown() override {
        // A test may have destroyed the dialog, or the set-up may have failed before making it, so
        // the handle is checked. Components go first, while the hooks and class set-ups they were
        // made with are still installed; these are then cleared so that they don't leak into other
        // tests of the same program.
        if (db_key_is_valid(dialog_)) {
            _ui_krn_destroy_sub_tree(dialog_);
        }
        _ui_krn_set_resource_hooks(nullptr);
        for (int id : {UI_CLASS_PUSH_BUTTON, UI_CLASS_LAYOUT, UI_CLASS_DIALOG}) {
            _ui_krn_set_class_setup(id, nullptr);
        }
        KernelTest::TearDown();
    }

    DBHandle Button(DBHandle parent, const char* name, const char* command) {
        // The attributes are a variable list of attribute and value pairs, and the final 0 ends
        // it. Naming the command here is enough: creating the component resolves the name and
        // makes the link.
        return _ui_krn_create_component(parent, name, UI_CLASS_PUSH_BUTTON, uiattr::kActivateCommand, command,
                                        0);
    }

    DBHandle dialog_ = DB_NULL_HANDLE;
};

TEST_F(CommandsTest, NamedCommandsBecomeLinkedPlaceholdersInTheDefaultPalette) {
    const DBHandle ok = Button(dialog_, "ok", "resolve.ok");
    ASSERT_NE(ok, DB_NULL_HANDLE);
    // Nothing registered this name before, so the command found here was made while the button was
    // being created.
    uiCmdCommand* command = _uicmd_command_find("resolve.ok");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(_ui_attr_retrieve_ptr(ok, uiattr::k_ActivateCommandID), command);
    // The button class starts this attribute at 0, so the 3 was written by the resolving of the
    // command.
    EXPECT_EQ(_ui_attr_retrieve_int(ok, uiattr::kModalOverride), 3);
    // The activate command is linked under action 4. The two calls are inverses: action to
    // command, and command to action.
    EXPECT_EQ(_ui_krn_comp_command(ok, 4), command);
    EXPECT_EQ(_ui_krn_comp_command_action(ok, command), 4);
    EXPECT_EQ(_ui_krn_comp_has_command(ok, 3), 1);
    EXPECT_EQ(_ui_krn_comp_has_command(ok, 7), 0);
    // A placeholder made for the name keeps its priority unset.
    EXPECT_EQ(uicmd_cmd_get_priority(command), UI_CMD_PRIORITY_UNSET);

    // The palette id is kept in a pointer attribute, so it goes through uintptr_t on its way back
    // to the id type.
    const uiCmdPaletteId palette = uiCmdPaletteId(uintptr_t(_ui_attr_retrieve_ptr(ok, uiattr::k_PaletteID)));
    EXPECT_EQ(palette, _uicmd_palette_find("__DEFAULT__"));
    EXPECT_EQ(_uicmd_palette_find_command(palette, command), 1);
    // Each palette a command belongs to has a key of the palette's name below the command's
    // attributes. Attributes stored there apply to the command in that palette.
    const DBHandle palette_key = db_subkey_by_name(command->attributes, "__DEFAULT__");
    EXPECT_NE(palette_key, DB_NULL_HANDLE);
    ASSERT_NE(_uicmd_command_find_link(command, ok, 4), nullptr);
    EXPECT_EQ(command->component_count, 1);

    // A second component finds the command; a found command nobody ranked takes the plain priority.
    const DBHandle again = Button(dialog_, "again", "resolve.ok");
    ASSERT_NE(again, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_ptr(again, uiattr::k_ActivateCommandID), command);
    EXPECT_EQ(uicmd_cmd_get_priority(command), 3);
    EXPECT_EQ(command->component_count, 2);

    // Destroying a component must take its link out of the command, or the command would keep a
    // handle to a component that is gone. The count falls from 2 to 1, and the link of the second
    // button stays.
    EXPECT_EQ(_ui_krn_destroy_sub_tree(ok), 0);
    EXPECT_EQ(_uicmd_command_find_link(command, ok, 4), nullptr);
    EXPECT_EQ(command->component_count, 1);
}

int initialized = 0;

int CountInitialize(void*, void*) {
    ++initialized;
    return 0;
}

TEST_F(CommandsTest, RealizingWithoutANativePartStillInitializesTheCommands) {
    const DBHandle button = Button(dialog_, "init", "init.cmd");
    ASSERT_NE(button, DB_NULL_HANDLE);
    uiCmdCommand* command = _uicmd_command_find("init.cmd");
    const uiCmdPaletteId palette = _uicmd_default_palette();
    // Writes straight to the store, past the kernel's modify, so the button loses its palette
    // without any relinking. Initializing the commands then has to put it back.
    ASSERT_EQ(_ui_attr_modify(button, uiattr::k_PaletteID, 0, 0), 0);
    ASSERT_EQ(_ui_krn_class_add_action(button, kCommandInitialize, reinterpret_cast<void*>(CountInitialize),
                                       nullptr, nullptr),
              0);
    initialized = 0;
    // With no native part the call still gives 1 and the component doesn't count as realized, yet
    // the initialize action has to run, exactly once. Commands would otherwise stay without a
    // palette on such components.
    EXPECT_EQ(_ui_krn_create_instance(button), 1);
    EXPECT_EQ(initialized, 1);
    EXPECT_NE(_ui_krn_is_realized(button), 1);
    EXPECT_EQ(uiCmdPaletteId(uintptr_t(_ui_attr_retrieve_ptr(button, uiattr::k_PaletteID))), palette);
    EXPECT_EQ(_uicmd_palette_find_command(palette, command), 1);
}

TEST_F(CommandsTest, ChangedCommandAttributeMovesTheLink) {
    const DBHandle button = Button(dialog_, "b", "move.from");
    ASSERT_NE(button, DB_NULL_HANDLE);
    uiCmdCommand* from = _uicmd_command_find("move.from");
    // This command is in the table but linked to nothing, so both the link and the place in the
    // default palette checked below come from the modify.
    uiCmdCommand* to = Command("move.to");
    const std::string messages = Errors(
        [&] { EXPECT_EQ(_ui_krn_class_modify(button, uiattr::k_ActivateCommandID, intptr_t(to), 0), 0); });
    EXPECT_EQ(messages, "");
    EXPECT_EQ(_ui_attr_retrieve_ptr(button, uiattr::k_ActivateCommandID), to);
    EXPECT_EQ(_uicmd_command_find_link(from, button, 4), nullptr);
    EXPECT_NE(_uicmd_command_find_link(to, button, 4), nullptr);
    EXPECT_EQ(_uicmd_palette_find_command(_uicmd_default_palette(), to), 1);
}

TEST_F(CommandsTest, LinksFollowTheComponentsNewPalette) {
    const DBHandle button = Button(dialog_, "p", "palette.follow");
    ASSERT_NE(button, DB_NULL_HANDLE);
    uiCmdCommand* command = _uicmd_command_find("palette.follow");
    const uiCmdPaletteId palette = _uicmd_default_palette();
    // The raw write clears the attribute and leaves the link alone. Setting the palette through
    // the kernel is then a real change from none to the default palette, and the link has to be
    // updated with it.
    ASSERT_EQ(_ui_attr_modify(button, uiattr::k_PaletteID, 0, 0), 0);
    EXPECT_EQ(_ui_krn_class_modify(button, uiattr::k_PaletteID, intptr_t(palette), 0), 0);
    const _uiCmdComponent* link = _uicmd_command_find_link(command, button, 4);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->palette, palette);
    EXPECT_EQ(_uicmd_palette_is_active(palette), 0); // switched on and off again

    EXPECT_EQ(_uicmd_palette_set_active(palette, 1), 0);
    EXPECT_EQ(_uicmd_palette_is_active(palette), 1);
    EXPECT_EQ(_uicmd_palette_set_active(palette, 0), 0);
    // Palette id 0 means no palette and is refused with -1.
    EXPECT_NE(Errors([] { EXPECT_EQ(_uicmd_palette_set_active(0, 1), -1); }).find("palette is NULL"),
              std::string::npos);

    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(_uicmd_palette_unregister_device(palette), -1);
              }).find("no device registered with palette \"__DEFAULT__\""),
              std::string::npos);
    // A palette's device is a component handle. It must be registered before it can be taken back,
    // and afterwards the palette answers with the null handle.
    EXPECT_EQ(_uicmd_palette_register_device(palette, dialog_), 0);
    EXPECT_EQ(_uicmd_palette_get_device(palette), dialog_);
    EXPECT_EQ(_uicmd_palette_unregister_device(palette), 0);
    EXPECT_EQ(_uicmd_palette_get_device(palette), DB_NULL_HANDLE);
}

TEST_F(CommandsTest, LinksAreKeptOncePerComponentActionAndItem) {
    const DBHandle button = Button(dialog_, "b", "");
    uiCmdCommand* command = Command("links.items");
    // A link is identified by component, action and item, where having no item is a case of its
    // own. The count goes 1, still 1 for the repeated call, 2 with "one" and 3 with "two".
    EXPECT_EQ(_uicmd_cmd_register_action(command, button, 1), 0);
    EXPECT_EQ(_uicmd_cmd_register_action(command, button, 1), 0);
    EXPECT_EQ(_uicmd_cmd_register_item_action(command, button, "one", 1), 0);
    EXPECT_EQ(_uicmd_cmd_register_item_action(command, button, "two", 1), 0);
    EXPECT_EQ(command->component_count, 3);
    // A link of an item already links the component for the action.
    uiCmdCommand* items_first = Command("links.items.first");
    // In this order the plain registration finds the item's link and adds nothing, so the count
    // stays 1. Above, the plain link came first and the items were added beside it. Whoever
    // changes the matching must keep this asymmetry.
    EXPECT_EQ(_uicmd_cmd_register_item_action(items_first, button, "one", 1), 0);
    EXPECT_EQ(_uicmd_cmd_register_action(items_first, button, 1), 0);
    EXPECT_EQ(items_first->component_count, 1);
    EXPECT_EQ(_uicmd_cmd_unregister_action(items_first, button, 1), 0);
    // Naming the item removes just that link, so the count goes from 3 to 2: the plain link and
    // "two" remain.
    EXPECT_EQ(_uicmd_cmd_unregister_item_action(command, button, "one", 1), 0);
    EXPECT_EQ(command->component_count, 2);
    // Without an item, every link of the component for the action goes: the plain one and "two",
    // from 2 to 0. Finding more than one is reported, but the call still succeeds.
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(_uicmd_cmd_unregister_action(command, button, 1), 0);
              }).find("Multiple registrations of component"),
              std::string::npos);
    EXPECT_EQ(command->component_count, 0);
    // Removing a link that doesn't exist is reported and still gives 0, so the return value
    // doesn't tell whether anything was removed.
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(_uicmd_cmd_unregister_action(command, button, 1), 0);
              }).find("Could not find component"),
              std::string::npos);
}

TEST_F(CommandsTest, UnknownPaletteIsReportedAndTheDialogStillMade) {
    DBHandle dialog = DB_NULL_HANDLE;
    // A palette name that can't be found doesn't stop the creation. The dialog is usable and
    // simply has no palette id.
    const std::string messages =
        Errors([&] { dialog = CreateDialog("pal", uiattr::kPalette, "nowhere", 0); });
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    EXPECT_NE(messages.find("Failed to find palette 'nowhere' on component: pal"), std::string::npos);
    EXPECT_EQ(_ui_attr_retrieve_ptr(dialog, uiattr::k_PaletteID), nullptr);
    // The fixture destroys only its own dialog, so others are destroyed by the test that made
    // them.
    _ui_krn_destroy_sub_tree(dialog);
}

TEST_F(CommandsTest, SuspendedSiblingsSuspendTheirCommonParentUntilEnabled) {
    const DBHandle layout = _ui_krn_create_component(dialog_, "lay", UI_CLASS_LAYOUT, 0);
    const DBHandle a = Button(layout, "a", "");
    const DBHandle b = Button(layout, "b", "");
    const DBHandle other = CreateDialog("other", 0);
    const DBHandle c = Button(other, "c", "");
    ASSERT_NE(c, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_redraw_pending(), 0);
    // One suspended component is listed by itself, and its parent goes on drawing.
    ASSERT_EQ(_ui_krn_class_modify(a, uiattr::k_Redraw, 0, 0), 0);
    EXPECT_EQ(_ui_redraw_pending(), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(layout, uiattr::k_Redraw), 1);
    // This button lies in another dialog and is suspended between the two siblings. The list must
    // then match b with a, which isn't the newest entry, and must not join either of them with c.
    ASSERT_EQ(_ui_krn_class_modify(c, uiattr::k_Redraw, 0, 0), 0);
    ASSERT_EQ(_ui_krn_class_modify(b, uiattr::k_Redraw, 0, 0), 0);
    EXPECT_EQ(_ui_krn_common_ancestor(a, b), layout);
    EXPECT_EQ(_ui_attr_retrieve_int(layout, uiattr::k_Redraw), 0);

    // Enabling the dialog wakes what was suspended below it: the layout, which was switched off on
    // behalf of its children, and both buttons. The entry for c belongs to another dialog and
    // remains, so one is still pending.
    EXPECT_EQ(_ui_redraw_list_enable(dialog_), 0);
    for (DBHandle woken : {layout, a, b}) {
        EXPECT_EQ(_ui_attr_retrieve_int(woken, uiattr::k_Redraw), 1);
    }
    EXPECT_EQ(_ui_attr_retrieve_int(c, uiattr::k_Redraw), 0);
    EXPECT_EQ(_ui_redraw_pending(), 1);
    _ui_redraw_list_flush_all();
    EXPECT_EQ(_ui_attr_retrieve_int(c, uiattr::k_Redraw), 1);
    EXPECT_EQ(_ui_redraw_pending(), 0);
    // The flush has emptied the list, and removing a component that isn't listed gives -1.
    EXPECT_EQ(_ui_redraw_list_remove(a), -1);
    _ui_krn_destroy_sub_tree(other);
}

std::vector<DBHandle> closing;

int RecordClosing(void*, void*) {
    // Reads the top of the stack from inside the close action. It records the menu being closed
    // only if the action runs before the entry is taken off.
    closing.push_back(_ui_active_menu_top());
    return 0;
}

TEST_F(CommandsTest, MenuStackKeepsOpenMenusInOrder) {
    constexpr int kMenuClose = 94;
    const DBHandle outer = _ui_krn_create_component(dialog_, "outer", UI_CLASS_LAYOUT, 0);
    const DBHandle inner = _ui_krn_create_component(dialog_, "inner", UI_CLASS_LAYOUT, 0);
    // A global action runs for any component, so one registration covers both menus. It must be
    // removed at the end, or it would go on recording in later tests.
    ASSERT_EQ(_ui_krn_global_add_action(kMenuClose, RecordClosing, nullptr, nullptr), 0);
    closing.clear();
    EXPECT_EQ(_ui_krn_menu_gallery_handling(), 0);
    _ui_push_active_menu(outer);
    _ui_push_active_menu(inner);
    const DBHandle* menus = nullptr;
    // The array runs from the bottom of the stack to the top, so the menu opened first is entry 0
    // and the newest is last.
    ASSERT_EQ(_ui_get_active_menus(&menus), 2);
    EXPECT_EQ(menus[0], outer);
    EXPECT_EQ(_ui_active_menu_top(), inner);
    EXPECT_EQ(_ui_active_menu_bottom(), outer);
    _ui_pop_active_menu();
    _ui_pop_active_menu();
    EXPECT_EQ(closing, (std::vector<DBHandle>{inner, outer}));
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    // Popping an empty stack is reported and must not run the close action; that is why the number
    // of recorded menus is still 2 afterwards.
    EXPECT_NE(Errors([] { _ui_pop_active_menu(); }).find("_ui_pop_active_menu - stack is empty"),
              std::string::npos);
    EXPECT_EQ(closing.size(), 2u);
    _ui_krn_global_remove_action(kMenuClose, RecordClosing);
}

// A command that somebody defined: no longer a placeholder, of the given type.
uiCmdCommand* Defined(const char* name, int32_t type) {
    uiCmdCommand* command = Command(name);
    // Clears one bit and keeps the other flags. The cast is needed because ~ works on int. Without
    // this step the command would remain a placeholder, and its attributes would not be copied to
    // components.
    command->flags &= uint8_t(~UI_CMD_PLACEHOLDER);
    command->type = type;
    return command;
}

DBHandle DefaultPaletteKey(uiCmdCommand* command) {
    // EXPECT is used because ASSERT can't return from a function that has a result. The command
    // must be in the palette before the lookup, since joining it is what creates the key.
    EXPECT_EQ(_uicmd_command_add_palette(command, _uicmd_default_palette()), 0);
    return db_subkey_by_name(command->attributes, "__DEFAULT__");
}

std::u16string Label(DBHandle component) {
    // Returns a copy, so a label can be compared after the stored text has changed. A missing
    // label reads as an empty string.
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, uiattr::kLabel));
    return label != nullptr ? std::u16string(label) : std::u16string();
}

TEST_F(CommandsTest, DefaultAttributesAreStoredInquiredAndReported) {
    uiCmdCommand* command = Defined("defaults.cmd", UI_CMD_TYPE_PUSH);
    // An array attribute takes two arguments, the count and then the pointer, in modify and
    // inquire alike. The command can be given by pointer or by name, with null for the other.
    const char* names[] = {"one", "two"};
    ASSERT_EQ(
        uicmd_default_modify(nullptr, "defaults.cmd", uiattr::kLabel, u"Open", uiattr::kNames, 2, names, 0),
        0);
    EXPECT_EQ(uicmd_default_attr_stored(command, nullptr, uiattr::kLabel), 1);
    EXPECT_EQ(uicmd_default_attr_stored(nullptr, "defaults.cmd", uiattr::kInteger), 0);
    // Palette 0 stands for the command's defaults, which are kept apart from every palette. What
    // was stored as a default doesn't show up in the default palette, in spite of the similar
    // names.
    EXPECT_EQ(_uicmd_attr_stored_in_palette(command, 0, uiattr::kNames), 1);
    EXPECT_EQ(_uicmd_attr_stored_in_palette(command, _uicmd_default_palette(), uiattr::kNames), 0);

    char16_t* label = nullptr;
    char** got = nullptr;
    int count = 0;
    ASSERT_EQ(
        uicmd_default_inquire(command, nullptr, uiattr::kLabel, &label, uiattr::kNames, &count, &got, 0), 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"Open");
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(got[1], "two");
    // The inquired values are copies that belong to the caller. A single value is freed with a
    // count of 1, an array with the count that was returned.
    _ui_attr_free(uiattr::kLabel, &label, 1);
    _ui_attr_free(uiattr::kNames, &got, count);

    // A value not stored is reported twice; a missing output is reported and the rest still answered.
    int32_t number = 0;
    std::string messages =
        Errors([&] { EXPECT_EQ(uicmd_default_inquire(command, nullptr, uiattr::kInteger, &number, 0), -1); });
    EXPECT_NE(
        messages.find("inquire_default_attr - error inquire attribute <Integer> for command <defaults.cmd>"),
        std::string::npos);
    EXPECT_NE(messages.find("in palette <DEFAULT_CMD_ATTR>"), std::string::npos);
    messages = Errors([&] {
        EXPECT_EQ(
            uicmd_default_inquire(command, nullptr, uiattr::kLabel, nullptr, uiattr::kNames, &count, &got, 0),
            -1);
    });
    EXPECT_NE(messages.find("NULL argument found inquiring attribute: Label, for command: defaults.cmd"),
              std::string::npos);
    EXPECT_EQ(count, 2);
    _ui_attr_free(uiattr::kNames, &got, count);
    // Unlike naming a command on a component, modifying the defaults of an unknown name makes no
    // placeholder; it fails and reports.
    messages = Errors(
        [] { EXPECT_EQ(uicmd_default_modify(nullptr, "defaults.nobody", uiattr::kLabel, u"", 0), -1); });
    EXPECT_NE(messages.find("uicmd_default_modify: NULL uiCmdCommand"), std::string::npos);
}

TEST_F(CommandsTest, ComponentsTakeTheCommandsAttributesOnceLinked) {
    uiCmdCommand* command = Defined("attrs.cmd", UI_CMD_TYPE_PUSH);
    const DBHandle palette_key = DefaultPaletteKey(command);
    // Label is stored in both places on purpose, to show which one wins. Integer is only in the
    // palette and Columns only in the defaults, so each shows when its source is applied.
    ASSERT_EQ(_ui_attr_modify(palette_key, uiattr::kInteger, 7, 0), 0);
    ASSERT_EQ(_ui_attr_modify(palette_key, uiattr::kLabel, intptr_t(u"In palette"), 0), 0);
    ASSERT_EQ(uicmd_default_modify(command, nullptr, uiattr::kLabel, u"Everywhere", uiattr::kColumns, 5, 0),
              0);

    // Set-up writes the palette's values; the defaults follow once the link exists, the palette's last.
    const DBHandle button = Button(dialog_, "attrs", "attrs.cmd");
    ASSERT_NE(button, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(button, uiattr::kInteger), 7);
    EXPECT_EQ(_ui_attr_retrieve_int(button, uiattr::kColumns), 0);
    EXPECT_EQ(Label(button), u"In palette");
    EXPECT_EQ(_ui_krn_create_instance(button), 1);
    // Columns moves from 0 to 5 when the button is realized, which is when the defaults arrive.
    // Label keeps the palette's text because the palette is applied after the defaults; the
    // reverse order would leave "Everywhere".
    EXPECT_EQ(_ui_attr_retrieve_int(button, uiattr::kColumns), 5);
    EXPECT_EQ(Label(button), u"In palette");

    // Geometry follows the command only until the component is managed; attachments never.
    ASSERT_EQ(_ui_attr_modify(button, uiattr::kAttachLeft, 0, 0), 0);
    ASSERT_EQ(uicmd_default_modify(command, nullptr, uiattr::kColumns, 9, uiattr::kAttachLeft, 1, 0), 0);
    ASSERT_EQ(_ui_attr_modify(button, uiattr::k_Managed, 1, 0), 0);
    // The command now says 9 for Columns and 1 for AttachLeft, but the managed button keeps 5 and
    // 0. Skipping them is no failure, so the result is 0.
    EXPECT_EQ(_uicmd_modify_comp_from_palette(command, _uicmd_default_palette(), button), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(button, uiattr::kColumns), 5);
    EXPECT_EQ(_ui_attr_retrieve_int(button, uiattr::kAttachLeft), 0);

    // A placeholder leaves its components alone.
    uiCmdCommand* holder = Command("attrs.holder");
    ASSERT_EQ(_ui_attr_modify(DefaultPaletteKey(holder), uiattr::kInteger, 9, 0), 0);
    // The placeholder's palette holds 9, yet the button keeps the 7 it got from attrs.cmd, and the
    // call still succeeds.
    EXPECT_EQ(_uicmd_command_set_component_values(holder, button), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(button, uiattr::kInteger), 7);
}

// What a recording ghost session is told of attribute changes: component and attribute.
std::vector<std::pair<DBHandle, int>> ghost_changes;
int RecordGhostChange(int kind, va_list* arguments) {
    // The arguments that follow depend on the kind, so they are read only for the kind that
    // reports a change. They must be taken in the order they were passed, component first. The
    // list comes by pointer, so reading here advances the caller's list too.
    if (kind == 9) {
        const DBHandle component = va_arg(*arguments, DBHandle);
        ghost_changes.emplace_back(component, va_arg(*arguments, int));
    }
    return 0;
}

// A ghost session replays what the command wrote: each attribute copied to the component is recorded
// as a change of it, and one the component keeps (an attachment) is not.
TEST_F(CommandsTest, CopiedCommandAttributesAreRecordedForGhostSessions) {
    uiCmdCommand* command = Defined("ghost.cmd", UI_CMD_TYPE_PUSH);
    ASSERT_EQ(uicmd_default_modify(command, nullptr, uiattr::kLabel, u"Ghost", uiattr::kAttachLeft, 1, 0), 0);
    const DBHandle button = Button(dialog_, "ghosted", "ghost.cmd");
    ASSERT_NE(button, DB_NULL_HANDLE);
    static const ui_ghost_hooks kHooks = {RecordGhostChange, nullptr, nullptr, nullptr, nullptr, nullptr};
    ghost_changes.clear();
    // The recorder is installed only around the copy. The changes made while creating the button
    // are thus left out, and the expected list has exactly one entry.
    _ui_ghost_set_hooks(&kHooks);
    const int copied = _uicmd_modify_comp_from_palette(command, _uicmd_default_palette(), button);
    _ui_ghost_set_hooks(nullptr);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(Label(button), u"Ghost");
    EXPECT_EQ(ghost_changes, (std::vector<std::pair<DBHandle, int>>{{button, uiattr::kLabel}}));
}

TEST_F(CommandsTest, ComponentWithoutACommandsAttributeIsTheWrongType) {
    uiCmdCommand* command = Defined("wrong.cmd", UI_CMD_TYPE_PUSH);
    const DBHandle layout = _ui_krn_create_component(dialog_, "wrong", UI_CLASS_LAYOUT, 0);
    ASSERT_NE(layout, DB_NULL_HANDLE);
    // The layout names no command, so nothing has given it a palette. It is set by hand so that
    // the copy finds the palette holding the Integer that the layout can't take.
    ASSERT_EQ(_ui_attr_modify(layout, uiattr::k_PaletteID, intptr_t(_uicmd_default_palette()), 0), 0);
    ASSERT_EQ(_ui_attr_modify(DefaultPaletteKey(command), uiattr::kInteger, 1, 0), 0);
    // The report names the component by its path from the inside out, component@dialog.
    const std::string messages =
        Errors([&] { EXPECT_EQ(_uicmd_command_set_component_values(command, layout), -1); });
    EXPECT_NE(messages.find("component 'wrong@dlg' is wrong type for command 'wrong.cmd'"), std::string::npos)
        << messages;
}

TEST_F(CommandsTest, ComponentValueFollowsTheCommandType) {
    const DBHandle button = Button(dialog_, "value", "");
    ASSERT_NE(button, DB_NULL_HANDLE);
    const double half = 2.5;
    const char* selected[] = {"x", "y"};
    // The value attributes are all set at once, each to something different, so a command type
    // that reads the wrong attribute is noticed. The double goes by address, and the names as
    // count and pointer.
    ASSERT_EQ(_ui_krn_class_modify(button, uiattr::kSet, 1, uiattr::kInteger, 42, uiattr::kDouble, &half,
                                   uiattr::kString, "abc", uiattr::kValue, u"wide", uiattr::k_SelectedNames,
                                   2, selected, 0),
              0);
    struct Case {
        int32_t type;
        uint32_t value_type;
        const char* text; // the value as text, for the text kinds
        double number;
    };
    // The command's type picks the attribute: a toggle reads Set, the number and text types read
    // the attribute of their kind, and a push command has no value. Both selection types read the
    // selected names {"x", "y"}: browse takes the first as a string, multi-select takes the whole
    // array, whose second entry is "y".
    const Case cases[] = {
        {UI_CMD_TYPE_PUSH, UI_CMD_VAL_NONE, nullptr, 0},
        {UI_CMD_TYPE_TOGGLE, UI_CMD_VAL_BOOL, nullptr, 1},
        {UI_CMD_TYPE_INTEGER_VALUE, UI_CMD_VAL_INT, nullptr, 42},
        {UI_CMD_TYPE_DOUBLE_VALUE, UI_CMD_VAL_DOUBLE, nullptr, 2.5},
        {UI_CMD_TYPE_STRING_VALUE, UI_CMD_VAL_STRING, "abc", 0},
        {UI_CMD_TYPE_WIDE_STRING_VALUE, UI_CMD_VAL_WSTRING, "wide", 0},
        {UI_CMD_TYPE_BROWSE_SELECT, UI_CMD_VAL_STRING, "x", 0},
        {UI_CMD_TYPE_MULTI_SELECT, UI_CMD_VAL_STRING_ARRAY, "y", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type is part of the name because command names are unique in the table; one name for
        // all cases would bring back the same command.
        uiCmdCommand* command = Defined(("value.type." + std::to_string(c.type)).c_str(), c.type);
        uiCmdValue value;
        ASSERT_EQ(_uicmd_command_get_component_value(command, button, &value), 0);
        EXPECT_EQ(value.type, c.value_type);
        switch (c.value_type) {
        case UI_CMD_VAL_BOOL:
        case UI_CMD_VAL_INT:
            EXPECT_EQ(value.data.integer, int32_t(c.number));
            break;
        case UI_CMD_VAL_DOUBLE:
            EXPECT_EQ(value.data.number, c.number);
            EXPECT_EQ(value.extra[0], -1);
            break;
        case UI_CMD_VAL_STRING:
            EXPECT_STREQ(value.data.text, c.text);
            break;
        case UI_CMD_VAL_WSTRING:
            // The case's text is narrow and can't be compared with a wide string, so the expected
            // text is written out here.
            EXPECT_EQ(std::u16string(value.data.wide), u"wide");
            break;
        case UI_CMD_VAL_STRING_ARRAY:
            // For arrays the number field holds the expected count. It is asserted, because the
            // next line reads entry 1.
            ASSERT_EQ(xar_count(&value.data.texts), int(c.number));
            EXPECT_STREQ(value.data.texts[1], c.text);
            break;
        default:
            break;
        }
        // The value was filled with data the caller has to release, and its type tells the free
        // what to do. It is called for every case, including the one of type none.
        uicmd_free_value(&value);
    }

    // A browse command needs a selection.
    ASSERT_EQ(_ui_krn_class_modify(button, uiattr::k_SelectedNames, 0, nullptr, 0), 0);
    uiCmdValue value;
    const std::string messages = Errors([&] {
        EXPECT_EQ(_uicmd_command_get_component_value(Defined("value.browse", UI_CMD_TYPE_BROWSE_SELECT),
                                                     button, &value),
                  -1);
    });
    EXPECT_NE(messages.find("no selection found for BrowseSelect command on component <value@dlg>"),
              std::string::npos);
    // Even on failure the output has been initialized, so the caller finds type none instead of
    // leftover memory.
    EXPECT_EQ(value.type, UI_CMD_VAL_NONE);
}

} // namespace
