// The keyboard focus over the window system's focus: a class gives its component's window the focus,
// the window tells the toolkit, and a focused component that turns insensitive hands the focus on.
#include "ui/kernel/tests/focus_fixture.h"

#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/timers.h"

#include <utility>

namespace {

using namespace focus_test;
using FocusTest = FocusFixture;

TEST_F(FocusTest, TheFocusGoesThroughTheWindowOnlyWhileTheDialogIsShown) {
    EXPECT_EQ(Focused(), "<none>");
    ASSERT_EQ(_ui_update_focus(buttons_["b"]), 0);
    EXPECT_EQ(Focused(), "b");
    EXPECT_EQ(RecordedFocus(), "b");

    // Unmapping through the store moves no focus, so "b" keeps the window focus while the next
    // update changes only the recorded name to "c".
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kMapped, 0, 0), 0);
    ASSERT_EQ(_ui_update_focus(buttons_["c"]), 0);
    EXPECT_EQ(RecordedFocus(), "c") << "a hidden dialog only records its focus";
    EXPECT_EQ(Focused(), "b");
}

TEST_F(FocusTest, AFocusedComponentTurningInsensitiveHandsTheFocusOn) {
    ASSERT_EQ(_ui_update_focus(buttons_["b"]), 0);
    // With "c" off, only "a" can follow "b" later. This change itself must leave the focus alone,
    // since "c" does not hold it.
    ASSERT_EQ(FocusGenericModify(buttons_["c"], uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Focused(), "b") << "an unfocused component takes nothing with it";

    ASSERT_EQ(FocusGenericModify(buttons_["b"], uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Focused(), "a") << "the focus goes back to the previous focusable component";
    EXPECT_EQ(RecordedFocus(), "a");

    // "b" is still insensitive here, so going back from "a" finds nothing before it and wraps past
    // the end to "c", which has to be sensitive again first.
    ASSERT_EQ(FocusGenericModify(buttons_["c"], uiattr::kSensitive, 1, 0), 0);
    ASSERT_EQ(FocusGenericModify(buttons_["a"], uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Focused(), "c") << "from the first focusable component the search wraps to the last";
}

// Three calls that differ in what they are given: a sub-tree without the focus, a dialog that is
// not the focus device, and the focused dialog itself. Only the last one moves the focus, from "a"
// back to "c".
TEST_F(FocusTest, UnfocusedSubTreesAndOtherDevicesKeepTheFocus) {
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    EXPECT_EQ(_ui_krn_move_focus_from_sub_tree(buttons_["b"]), 0);
    EXPECT_EQ(Focused(), "a");

    const DBHandle other = CreateDialog("other", 0);
    ASSERT_NE(other, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_move_focus_from_sub_tree(other), 0);
    EXPECT_EQ(Focused(), "a");
    // TearDown destroys only dialog_, so a test removes each further dialog it made.
    _ui_krn_destroy_sub_tree(other);

    EXPECT_EQ(_ui_krn_move_focus_from_sub_tree(dialog_), 0);
    EXPECT_EQ(Focused(), "c")
        << "for the dialog itself the focus moves back from its recorded focus, wrapping";
}

// A focused child that reports its new size while hidden gives the focus up; a visible one keeps it.
TEST_F(FocusTest, AHiddenChildReportingItsSizeGivesUpTheFocus) {
    ASSERT_EQ(_ui_update_focus(buttons_["b"]), 0);
    // The first report comes while the button is visible and must change nothing. The second
    // differs only in the Visible value, so the loss of the focus can come from nothing else.
    _ui_krn_child_resized(dialog_, buttons_["b"]);
    EXPECT_EQ(Focused(), "b");
    ASSERT_EQ(_ui_attr_modify(buttons_["b"], uiattr::kVisible, 0, 0), 0);
    _ui_krn_child_resized(dialog_, buttons_["b"]);
    EXPECT_NE(Focused(), "b");
    ASSERT_EQ(_ui_attr_modify(buttons_["b"], uiattr::kVisible, 1, 0), 0);
}

// The focus leaves "c" for the previous button "b", and the walk still completes: X ends at
// -32768, the value that stands for no position.
TEST_F(FocusTest, UnmanagingTheFocusedSubTreeMovesTheFocusOut) {
    ASSERT_EQ(_ui_update_focus(buttons_["c"]), 0);
    ASSERT_EQ(_ui_krn_unmanage_sub_tree(buttons_["c"]), 0);
    EXPECT_EQ(Focused(), "b");
    EXPECT_EQ(_ui_attr_retrieve_int(buttons_["c"], uiattr::k_X), -32768) << "the walk still unmanages";
}

// Two dialogs form a ring here: "tools" has dialog_ as its parent and allows the parent focus.
// Going back from the first component of one enters the other at its last component instead of
// wrapping inside the same dialog.
TEST_F(FocusTest, LeavingAFirstComponentGoesToTheDialogThatTakesTheFocusAfterOrBefore) {
    const DBHandle tools = CreateDialog("tools", 0);
    ASSERT_NE(tools, DB_NULL_HANDLE);
    Button("t", tools);
    const std::pair<int, intptr_t> values[] = {{uiattr::k_Managed, 1},
                                               {uiattr::kMapped, 1},
                                               {uiattr::kAllowParentFocus, 1},
                                               {uiattr::k_Parent, intptr_t(dialog_)}};
    // The attributes are written one by one on the finished dialog. Without the parent link and
    // the parent-focus switch, "a" would wrap to "c" as in the tests with a single dialog.
    for (const auto& [attribute, value] : values) {
        ASSERT_EQ(_ui_attr_modify(tools, attribute, value, 0), 0);
    }
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    // An ASSERT inside the lambda returns from the lambda alone, so the checks below run even if
    // it fails.
    kernel_test::Errors([&] { ASSERT_EQ(FocusGenericModify(buttons_["a"], uiattr::kSensitive, 0, 0), 0); });
    EXPECT_EQ(RecordedFocus(tools), "t") << "the companion dialog is entered at its last component";
    EXPECT_EQ(Focused(), "<none>") << "its activation, not the kernel, gives the focus";
    EXPECT_EQ(RecordedFocus(), "a");

    // Now the way back: "t" is the only component of "tools", so losing it leads to dialog_. "a"
    // is insensitive by now, and the last component "c" is recorded.
    ASSERT_EQ(_ui_update_focus(_ui_krn_find_instance(tools, "t")), 0);
    kernel_test::Errors([&] {
        ASSERT_EQ(FocusGenericModify(_ui_krn_find_instance(tools, "t"), uiattr::kSensitive, 0, 0), 0);
    });
    EXPECT_EQ(RecordedFocus(), "c") << "from the companion the focus goes back to the dialog it follows";
    _ui_krn_destroy_sub_tree(tools);
}

TEST_F(FocusTest, ADockedDialogsFocusIsRecordedForItsDockToo) {
    const DBHandle dock = _ui_krn_create_component(dialog_, "dock", UI_CLASS_DOCK, 0);
    const DBHandle docked = CreateDialog("docked", 0);
    ASSERT_NE(dock, DB_NULL_HANDLE);
    ASSERT_NE(docked, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_attr_modify(docked, kDialogDockedParent, intptr_t(dock), 0), 0);
    // One call records two names: "d" on the docked dialog, and "dock", the component it is docked
    // to, on the dialog that holds the dock.
    _ui_record_device_focus(Button("d", docked));
    EXPECT_EQ(RecordedFocus(docked), "d");
    EXPECT_EQ(RecordedFocus(), "dock");
    _ui_krn_destroy_sub_tree(docked);
}

TEST_F(FocusTest, AContainerOffersTheFocusToItsChildrenInTheKeysDirection) {
    const DBHandle row = _ui_krn_create_component(dialog_, "row", UI_CLASS_LAYOUT, 0);
    ASSERT_NE(row, DB_NULL_HANDLE);
    const DBHandle first = Button("first", row);
    Button("second", row);
    const DBHandle last = Button("last", row);
    // With "first" out of the running, a forward move must land on "second" and a backward one on
    // "last", so the two directions can't be confused.
    ASSERT_EQ(FocusGenericModify(first, uiattr::kSensitive, 0, 0), 0);
    // The key's direction code stands in bits 16 to 23; 4 and 6 go backwards.
    struct Case {
        int key;
        const char* focused;
    };
    // Codes 0, 5 and 9 go forwards. The last row also sets bit 24, which lies outside the
    // direction bits: the code is still 6 and the move still ends on "last".
    const Case cases[] = {{0, "second"},     {9 << 16, "second"}, {5 << 16, "second"},
                          {4 << 16, "last"}, {6 << 16, "last"},   {(6 << 16) | 0x1000000, "last"}};
    for (const Case& c : cases) {
        // Each case starts from "a", so the result of the row before can't pass for its own.
        ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
        EXPECT_EQ(_ui_krn_call_move_focus(row, DB_NULL_HANDLE, c.key), 0) << c.key;
        EXPECT_EQ(Focused(), c.focused) << c.key;
    }
    EXPECT_EQ(_ui_krn_call_move_focus(row, buttons_["a"], 0), -1) << "only a move that starts nowhere";
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    EXPECT_EQ(_ui_krn_call_move_focus(buttons_["b"], DB_NULL_HANDLE, 0), 0);
    EXPECT_EQ(Focused(), "b") << "a component that takes the focus takes it itself";

    // "first" is insensitive already, "last" now takes no keys and "second" turns insensitive,
    // which leaves the row without a taker. The move fails and the focus stays on "b".
    ASSERT_EQ(FocusGenericModify(last, uiattr::kKeyboardInput, 0, 0), 0);
    ASSERT_EQ(FocusGenericModify(_ui_krn_find_instance(dialog_, "second"), uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(_ui_krn_is_focusable(last), 0) << "a component that takes no keys takes no focus";
    EXPECT_EQ(_ui_krn_call_move_focus(row, DB_NULL_HANDLE, 4 << 16), -1) << "no child takes it";
    EXPECT_EQ(Focused(), "b");
}

TEST_F(FocusTest, AMnemonicFocusesItsComponentOnlyOutsideMenus) {
    const DBHandle menu = _ui_krn_create_component(dialog_, "menu", UI_CLASS_MENU_PANE, 0);
    ASSERT_NE(menu, DB_NULL_HANDLE);
    const DBHandle item = Button("item", menu);
    ASSERT_EQ(_ui_krn_is_focusable(item), 1);
    DBHandle pane = DB_NULL_HANDLE;
    EXPECT_EQ(_ui_krn_in_menu(item, &pane), 1);
    EXPECT_EQ(pane, menu);
    // The second call must also reset pane, which still holds the menu from the first one.
    EXPECT_EQ(_ui_krn_in_menu(buttons_["b"], &pane), 0);
    EXPECT_EQ(pane, DB_NULL_HANDLE);

    // The key is the character B with modifier 4, which is Alt, in the top byte. The method
    // answers 0 whether or not the component takes the focus, so the checks have to look at
    // Focused.
    const auto mnemonic = [](DBHandle component) {
        return _ui_krn_get_inst_methods(component)->mnemonic(component, int('B') | (4 << 24));
    };
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    EXPECT_EQ(mnemonic(item), 0);
    EXPECT_EQ(Focused(), "a") << "an item of a menu";
    ASSERT_EQ(FocusGenericModify(buttons_["c"], uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(mnemonic(buttons_["c"]), 0);
    EXPECT_EQ(Focused(), "a") << "an insensitive button";
    EXPECT_EQ(mnemonic(buttons_["b"]), 0);
    EXPECT_EQ(Focused(), "b");
}

// An action that takes the focus gives it to its component, unless the component holds it as its
// dialog's focus already, cannot take it, lies in a menu, or the action is one that leaves the focus.
TEST_F(FocusTest, AnActingComponentTakesTheFocusWhenItsActionAsksForIt) {
    const DBHandle menu = _ui_krn_create_component(dialog_, "menu", UI_CLASS_MENU_PANE, 0);
    ASSERT_NE(menu, DB_NULL_HANDLE);
    const DBHandle item = Button("item", menu);
    ASSERT_EQ(_ui_krn_is_focusable(item), 1);
    const DBHandle insensitive = Button("insensitive");
    ASSERT_EQ(FocusGenericModify(insensitive, uiattr::kSensitive, 0, 0), 0);
    // The window focus and the recorded name are checked apart. Only the activating "b" and the
    // arming "c" change them; the menu item, the insensitive button and the move and resize
    // actions leave both at "a".
    struct Case {
        const char* acting;
        int action;
        const char* focused;
        const char* recorded;
    } const cases[] = {
        {"b", UI_ACTIVATE_ACTION, "b", "b"},
        {"c", UI_ARM_ACTION, "c", "c"},
        {"item", UI_ACTIVATE_ACTION, "a", "a"},
        {"insensitive", UI_ACTIVATE_ACTION, "a", "a"},
        {"b", UI_MOVE_ACTION, "a", "a"},
        {"b", UI_RESIZE_ACTION, "a", "a"},
    };
    for (const Case& c : cases) {
        // Back to "a" before each row, so that an action which leaves the focus alone shows as "a"
        // in both columns.
        ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
        ASSERT_EQ(Focused(), "a");
        const DBHandle acting = _ui_krn_find_instance(dialog_, c.acting);
        ASSERT_NE(acting, DB_NULL_HANDLE) << c.acting;
        kernel_test::Errors([&] { EXPECT_EQ(_ui_krn_callback(acting, c.action), 0) << c.acting; });
        EXPECT_EQ(Focused(), c.focused) << c.acting << " " << c.action;
        EXPECT_EQ(RecordedFocus(), c.recorded) << c.acting << " " << c.action;
    }

    // Recorded as its dialog's focus while the window focus is elsewhere: the action leaves it so.
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    // Changes the recorded name only, so "b" already counts as its dialog's focus while the window
    // of "a" keeps the real one.
    ASSERT_EQ(_ui_krn_set_device_focus(buttons_["b"]), 0);
    EXPECT_EQ(_ui_krn_callback(buttons_["b"], UI_ACTIVATE_ACTION), 0);
    EXPECT_EQ(Focused(), "a");
    EXPECT_EQ(RecordedFocus(), "b");
}

TEST_F(FocusTest, WithoutTheRevertSwitchACallbackLeavesTheFocusAlone) {
    // A component to revert to is named, but the switch that asks for reverting is not turned on.
    // The focus must stay on "a" although "c" could take it.
    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kRevertFocus, intptr_t("c"), 0), 0);
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    EXPECT_EQ(_ui_krn_pre_callback(buttons_["a"], UI_ACTIVATE_ACTION), 0);
    _ui_end_callback_processing();
    EXPECT_EQ(Focused(), "a");
}

} // namespace
