/*
 * Builds and takes down the kernel world the event tests run in. SetUp puts the class set-ups and
 * resource hooks in place before the kernel starts, opens the window system at level 2, starts the
 * timers and then creates the dialog with its button. TearDown destroys the dialog while timers,
 * window system and hooks still stand, then removes those. Button operations pass through
 * ButtonOperation, which asks the test's function if one is set and the saved superclass function
 * if not.
 */
#include "ui/events/loop/tests/events_world.h"

#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/container_classes.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/native.h"
#include "ui/kernel/timers.h"

namespace events_test {

int (*push_button_operation)(DBHandle component, int operation, ui_krn_args* arguments) = nullptr;

namespace {

int (*superclass_operation)(DBHandle component, int operation, ui_krn_args* arguments) = nullptr;

int ButtonOperation(DBHandle component, int operation, ui_krn_args* arguments) {
    return push_button_operation != nullptr ? push_button_operation(component, operation, arguments)
                                            : superclass_operation(component, operation, arguments);
}

// The superclass's slots are filled when a set-up runs.
int ButtonSetup(DBHandle, ui_class_methods*, ui_creation_methods*, ui_inst_methods* i) {
    // Saved before the slot is overwritten; otherwise ButtonOperation would have nothing to fall
    // back on.
    superclass_operation = i->do_operation;
    i->do_operation = ButtonOperation;
    return 0;
}

int DialogSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return _ui_dialog_get_methods(key, c, m, i) != 0 || _ui_attr_modify(key, uiattr::k_Managed, 0, 0) != 0
               ? -1
               : 0;
}

} // namespace

DBHandle MakeDialog(const char* name, int style) {
    const DBHandle dialog = kernel_test::CreateDialog(name, 0);
    // The style is set before the button is created, and a failure of either step gives the null
    // handle.
    if (dialog == DB_NULL_HANDLE || _ui_attr_modify(dialog, uiattr::kDialogStyle, style, 0) != 0 ||
        _ui_krn_create_component(dialog, "go", UI_CLASS_PUSH_BUTTON, 0) == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    return dialog;
}

void EventsTest::SetUp() {
    _ui_krn_set_class_setup(UI_CLASS_DIALOG, DialogSetup);
    _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, ButtonSetup);
    _ui_krn_set_resource_hooks(&kernel_test::kInstanceHooks);
    _ui_set_sysdep_level(level_);
    KernelTest::SetUp();
    if (level_ == 2) {
        ASSERT_EQ(_uint_open(nullptr, nullptr, "EventsTest"), 0);
    }
    ASSERT_EQ(_ui_timer_startup(), 0);
    dialog_ = MakeDialog("dlg", UI_MODELESS);
    ASSERT_NE(dialog_, DB_NULL_HANDLE);
    go_ = _ui_krn_find_instance(dialog_, "go");
    ASSERT_NE(go_, DB_NULL_HANDLE);
}

void EventsTest::TearDown() {
    // Cleared before the tree is destroyed, so that operations during destruction reach the
    // superclass and no test's function stays set for the next test.
    push_button_operation = nullptr;
    if (db_key_is_valid(dialog_)) {
        _ui_krn_destroy_sub_tree(dialog_);
    }
    _ui_timer_shutdown();
    if (level_ == 2) {
        // The window system is not reset: the application window's class stays registered for the process.
        _uint_close();
    }
    _ui_krn_set_resource_hooks(nullptr);
    _ui_krn_set_class_setup(UI_CLASS_DIALOG, nullptr);
    _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, nullptr);
    _ui_set_sysdep_level(0);
    KernelTest::TearDown();
}

} // namespace events_test
