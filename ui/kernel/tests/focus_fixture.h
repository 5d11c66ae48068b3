// A shown dialog "dlg" with buttons a, b and c, each with a window of the headless window system that
// tells the toolkit when it gains the focus; the class of the buttons gives that window the focus.
#pragma once

#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace focus_test {

using namespace plat::win;
using kernel_test::CreateDialog;

// GiveWindowFocus is a plain function that receives nothing but a component handle, so the windows
// are kept here and not in the fixture. Button adds an entry, and TearDown empties the map after
// destroying the windows.
inline std::map<DBHandle, Hwnd> component_windows;
// Read by the blocking-dialog hook each time it is called. The hook is a lambda without captures
// and so can't reach the fixture's dialog_.
inline DBHandle top_dialog = DB_NULL_HANDLE;

// The native side of a button: the window that gains the focus reports it for its component.
inline Lresult FocusProbeProc(Hwnd hwnd, Uint message, Wparam wp, Lparam lp) {
    if (message == WM_SETFOCUS) {
        // The user data holds the component's handle, written by Button. The message then goes on
        // to the default procedure like the others.
        _ui_focus_in(DBHandle(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    }
    return DefWindowProcW(hwnd, message, wp, lp);
}

// Succeeds only if the window really holds the focus afterwards. A component without a window in
// the map fails with -1 before the window system is touched.
inline int GiveWindowFocus(DBHandle component) {
    const auto window = component_windows.find(component);
    if (window == component_windows.end()) {
        return -1;
    }
    SetFocus(window->second);
    return GetFocus() == window->second ? 0 : -1;
}

// The tests call this directly when a change has to pass through the generic modify. Turning the
// focused button insensitive this way is what hands its focus on.
inline int FocusGenericModify(DBHandle component, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(component, attribute, value, count, nullptr, nullptr, nullptr, nullptr);
}

// The three class values make a new button focusable from the start: visible, taking keys and
// sensitive. The chain stops at the first value that can't be stored and answers -1.
inline int FocusButtonSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->modify = FocusGenericModify;
    methods->inquire = _ui_genclass_inquire;
    methods->set_focus = GiveWindowFocus;
    return _ui_attr_modify(key, uiattr::kVisible, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kKeyboardInput, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kSensitive, 1, 0) != 0
               ? -1
               : 0;
}

// Gives the class a value for the dialog attributes that the focus tests write or read. The focus
// names start as empty strings and the handles as DB_NULL_HANDLE. There is no set_focus here,
// since only the buttons own windows.
inline int FocusDialogSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->modify = FocusGenericModify;
    methods->inquire = _ui_genclass_inquire;
    return _ui_attr_modify(key, uiattr::k_Managed, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kMapped, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kFocus, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kAllowParentFocus, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Parent, intptr_t(DB_NULL_HANDLE), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_HashTable, 0, 0) != 0 ||
                   _ui_attr_modify(key, kDialogDockedParent, intptr_t(DB_NULL_HANDLE), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kDialogStyle, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kRevertFocus, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kRevertDialogFocus, intptr_t(""), 0) != 0
               ? -1
               : 0;
}

// Containers and menus with nothing but the superclass's methods.
inline int SuperclassOnlySetup(DBHandle, ui_class_methods*, ui_creation_methods*, ui_inst_methods*) {
    return 0;
}

class FocusFixture : public kernel_test::KernelTest {
protected:
    // Class setups and resource hooks are in place before the base SetUp runs, and the window
    // class is registered before the first Button creates a window of it. The dialog must be
    // managed and mapped, because a hidden dialog only records its focus.
    void SetUp() override {
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, FocusButtonSetup);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, FocusDialogSetup);
        _ui_krn_set_class_setup(UI_CLASS_LAYOUT, SuperclassOnlySetup);
        _ui_krn_set_class_setup(UI_CLASS_MENU_PANE, SuperclassOnlySetup);
        _ui_krn_set_resource_hooks(&kernel_test::kInstanceHooks);
        KernelTest::SetUp();
        WndClassExW wc;
        wc.lpfnWndProc = FocusProbeProc;
        wc.lpszClassName = u"FocusProbe";
        RegisterClassExW(&wc);
        dialog_ = CreateDialog("dlg", 0);
        // A managed menu-modal dialog is the topmost of the blocking dialogs.
        top_dialog = dialog_;
        _ui_krn_set_blocking_dialog_hook([](DBHandle* top) {
            *top = top_dialog;
            return 0;
        });
        ASSERT_NE(dialog_, DB_NULL_HANDLE);
        ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::k_Managed, 1, 0), 0);
        ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kMapped, 1, 0), 0);
        // The creation order matters: the tests expect the search to go back from "b" to "a" and
        // to wrap from "a" to "c".
        for (const char* name : {"a", "b", "c"}) {
            buttons_[name] = Button(name);
        }
    }
    // The focus is dropped before its window is destroyed, and the windows go before their class,
    // which can't be unregistered while one exists. The hooks and setups are cleared so that the
    // next test starts without them.
    void TearDown() override {
        SetFocus(nullptr);
        for (const auto& [component, window] : component_windows) {
            DestroyWindow(window);
        }
        component_windows.clear();
        UnregisterClassW(u"FocusProbe", nullptr);
        _ui_krn_destroy_sub_tree(dialog_);
        _ui_krn_set_blocking_dialog_hook(nullptr);
        _ui_krn_set_resource_hooks(nullptr);
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, nullptr);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, nullptr);
        _ui_krn_set_class_setup(UI_CLASS_LAYOUT, nullptr);
        _ui_krn_set_class_setup(UI_CLASS_MENU_PANE, nullptr);
        KernelTest::TearDown();
    }

    // A placed button with a window of its own.
    DBHandle Button(const char* name, DBHandle parent = DB_NULL_HANDLE) {
        // Without a parent the button goes into dialog_. Only the buttons of SetUp are entered in
        // buttons_; a test finds others through the returned handle or by name.
        const DBHandle button = _ui_krn_create_component(parent != DB_NULL_HANDLE ? parent : dialog_, name,
                                                         UI_CLASS_PUSH_BUTTON, 0);
        EXPECT_EQ(_ui_attr_modify(button, uiattr::k_X, 0, 0), 0);
        EXPECT_EQ(_ui_attr_modify(button, uiattr::k_Y, 0, 0), 0);
        const Hwnd window = CreateWindowExW(0, u"FocusProbe", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                            nullptr, nullptr);
        // Until this is set, the window would report handle 0 if it gained the focus.
        SetWindowLongPtrW(window, GWLP_USERDATA, intptr_t(button));
        component_windows[button] = window;
        return button;
    }

    // Reads the name stored on the dialog, which can differ from the component that holds the
    // window focus; Focused answers the latter.
    std::string RecordedFocus(DBHandle device = DB_NULL_HANDLE) {
        const char* name = static_cast<const char*>(
            _ui_attr_retrieve_ptr(device != DB_NULL_HANDLE ? device : dialog_, uiattr::kFocus));
        return name != nullptr ? name : "<null>";
    }

    // The name of the component the toolkit has as the focus, which must own the window focus too.
    std::string Focused() {
        const DBHandle focus = _ui_get_focus_component();
        if (focus == DB_NULL_HANDLE) {
            return "<none>";
        }
        EXPECT_EQ(GetFocus(), component_windows[focus]);
        // Focused therefore suits only a focus inside dialog_. For another dialog the tests look
        // at RecordedFocus.
        EXPECT_EQ(_ui_get_focus_device(), dialog_);
        return db_key_name(focus);
    }

    DBHandle dialog_ = DB_NULL_HANDLE;
    std::map<std::string, DBHandle> buttons_;
};

} // namespace focus_test
