// The keyboard focus over the window system's focus: a class gives its component's window the focus,
// the window tells the toolkit, and a focused component that turns insensitive hands the focus on.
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
#include <utility>

namespace {

using namespace plat::win;
using kernel_test::CreateDialog;

std::map<DBHandle, Hwnd> component_windows;

// The native side of a button: the window that gains the focus reports it for its component.
Lresult FocusProbeProc(Hwnd hwnd, Uint message, Wparam wp, Lparam lp) {
    if (message == WM_SETFOCUS) {
        _ui_focus_in(DBHandle(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    }
    return DefWindowProcW(hwnd, message, wp, lp);
}

int GiveWindowFocus(DBHandle component) {
    const auto window = component_windows.find(component);
    if (window == component_windows.end()) {
        return -1;
    }
    SetFocus(window->second);
    return GetFocus() == window->second ? 0 : -1;
}

int FocusGenericModify(DBHandle component, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(component, attribute, value, count, nullptr, nullptr, nullptr, nullptr);
}

int FocusButtonSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->modify = FocusGenericModify;
    methods->inquire = _ui_genclass_inquire;
    methods->set_focus = GiveWindowFocus;
    return _ui_attr_modify(key, uiattr::kVisible, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kSensitive, 1, 0) != 0
               ? -1
               : 0;
}

int FocusDialogSetup(DBHandle key, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->modify = FocusGenericModify;
    methods->inquire = _ui_genclass_inquire;
    return _ui_attr_modify(key, uiattr::k_Managed, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kMapped, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kFocus, intptr_t(""), 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kAllowParentFocus, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Parent, intptr_t(DB_NULL_HANDLE), 0) != 0 ||
                   _ui_attr_modify(key, kDialogDockedParent, intptr_t(DB_NULL_HANDLE), 0) != 0
               ? -1
               : 0;
}

class FocusTest : public kernel_test::KernelTest {
protected:
    void SetUp() override {
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, FocusButtonSetup);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, FocusDialogSetup);
        _ui_krn_set_resource_hooks(&kernel_test::kInstanceHooks);
        KernelTest::SetUp();
        WndClassExW wc;
        wc.lpfnWndProc = FocusProbeProc;
        wc.lpszClassName = u"FocusProbe";
        RegisterClassExW(&wc);
        dialog_ = CreateDialog("dlg", 0);
        ASSERT_NE(dialog_, DB_NULL_HANDLE);
        ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::k_Managed, 1, 0), 0);
        ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kMapped, 1, 0), 0);
        for (const char* name : {"a", "b", "c"}) {
            buttons_[name] = Button(name);
        }
    }
    void TearDown() override {
        SetFocus(nullptr);
        for (const auto& [component, window] : component_windows) {
            DestroyWindow(window);
        }
        component_windows.clear();
        UnregisterClassW(u"FocusProbe", nullptr);
        _ui_krn_destroy_sub_tree(dialog_);
        _ui_krn_set_resource_hooks(nullptr);
        _ui_krn_set_class_setup(UI_CLASS_PUSH_BUTTON, nullptr);
        _ui_krn_set_class_setup(UI_CLASS_DIALOG, nullptr);
        KernelTest::TearDown();
    }

    // A placed button with a window of its own.
    DBHandle Button(const char* name, DBHandle parent = DB_NULL_HANDLE) {
        const DBHandle button = _ui_krn_create_component(parent != DB_NULL_HANDLE ? parent : dialog_, name,
                                                         UI_CLASS_PUSH_BUTTON, 0);
        EXPECT_EQ(_ui_attr_modify(button, uiattr::k_X, 0, 0), 0);
        EXPECT_EQ(_ui_attr_modify(button, uiattr::k_Y, 0, 0), 0);
        const Hwnd window = CreateWindowExW(0, u"FocusProbe", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                            nullptr, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, intptr_t(button));
        component_windows[button] = window;
        return button;
    }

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
        EXPECT_EQ(_ui_get_focus_device(), dialog_);
        return db_key_name(focus);
    }

    DBHandle dialog_ = DB_NULL_HANDLE;
    std::map<std::string, DBHandle> buttons_;
};

TEST_F(FocusTest, TheFocusGoesThroughTheWindowOnlyWhileTheDialogIsShown) {
    EXPECT_EQ(Focused(), "<none>");
    ASSERT_EQ(_ui_update_focus(buttons_["b"]), 0);
    EXPECT_EQ(Focused(), "b");
    EXPECT_EQ(RecordedFocus(), "b");

    ASSERT_EQ(_ui_attr_modify(dialog_, uiattr::kMapped, 0, 0), 0);
    ASSERT_EQ(_ui_update_focus(buttons_["c"]), 0);
    EXPECT_EQ(RecordedFocus(), "c") << "a hidden dialog only records its focus";
    EXPECT_EQ(Focused(), "b");
}

TEST_F(FocusTest, AFocusedComponentTurningInsensitiveHandsTheFocusOn) {
    ASSERT_EQ(_ui_update_focus(buttons_["b"]), 0);
    ASSERT_EQ(FocusGenericModify(buttons_["c"], uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Focused(), "b") << "an unfocused component takes nothing with it";

    ASSERT_EQ(FocusGenericModify(buttons_["b"], uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Focused(), "a") << "the focus goes back to the previous focusable component";
    EXPECT_EQ(RecordedFocus(), "a");

    ASSERT_EQ(FocusGenericModify(buttons_["c"], uiattr::kSensitive, 1, 0), 0);
    ASSERT_EQ(FocusGenericModify(buttons_["a"], uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Focused(), "c") << "from the first focusable component the search wraps to the last";
}

TEST_F(FocusTest, UnfocusedSubTreesAndOtherDevicesKeepTheFocus) {
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    EXPECT_EQ(_ui_krn_move_focus_from_sub_tree(buttons_["b"]), 0);
    EXPECT_EQ(Focused(), "a");

    const DBHandle other = CreateDialog("other", 0);
    ASSERT_NE(other, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_move_focus_from_sub_tree(other), 0);
    EXPECT_EQ(Focused(), "a");
    _ui_krn_destroy_sub_tree(other);

    EXPECT_EQ(_ui_krn_move_focus_from_sub_tree(dialog_), 0);
    EXPECT_EQ(Focused(), "c")
        << "for the dialog itself the focus moves back from its recorded focus, wrapping";
}

TEST_F(FocusTest, UnmanagingTheFocusedSubTreeMovesTheFocusOut) {
    ASSERT_EQ(_ui_update_focus(buttons_["c"]), 0);
    ASSERT_EQ(_ui_krn_unmanage_sub_tree(buttons_["c"]), 0);
    EXPECT_EQ(Focused(), "b");
    EXPECT_EQ(_ui_attr_retrieve_int(buttons_["c"], uiattr::k_X), -32768) << "the walk still unmanages";
}

TEST_F(FocusTest, LeavingAFirstComponentGoesToTheDialogThatTakesTheFocusAfterOrBefore) {
    const DBHandle tools = CreateDialog("tools", 0);
    ASSERT_NE(tools, DB_NULL_HANDLE);
    Button("t", tools);
    const std::pair<int, intptr_t> values[] = {{uiattr::k_Managed, 1},
                                               {uiattr::kMapped, 1},
                                               {uiattr::kAllowParentFocus, 1},
                                               {uiattr::k_Parent, intptr_t(dialog_)}};
    for (const auto& [attribute, value] : values) {
        ASSERT_EQ(_ui_attr_modify(tools, attribute, value, 0), 0);
    }
    ASSERT_EQ(_ui_update_focus(buttons_["a"]), 0);
    kernel_test::Errors([&] { ASSERT_EQ(FocusGenericModify(buttons_["a"], uiattr::kSensitive, 0, 0), 0); });
    EXPECT_EQ(RecordedFocus(tools), "t") << "the companion dialog is entered at its last component";
    EXPECT_EQ(Focused(), "<none>") << "its activation, not the kernel, gives the focus";
    EXPECT_EQ(RecordedFocus(), "a");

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
    _ui_record_device_focus(Button("d", docked));
    EXPECT_EQ(RecordedFocus(docked), "d");
    EXPECT_EQ(RecordedFocus(), "dock");
    _ui_krn_destroy_sub_tree(docked);
}

} // namespace
