// UI Spy windows opened through the global operations and driven through their actions: their names
// and the shared desktop hot key, the browser tree over the DB store, the component page and the
// Modify Attribute dialog.
#include "ui/builtin/point_help.h"
#include "ui/builtin/spy_browser.h"
#include "ui/builtin/spy_modify.h"
#include "ui/builtin/spy_properties.h"
#include "ui/builtin/spy_values.h"
#include "ui/builtin/spy_window.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa_intname.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/manager/resource_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
using colour_drive::Drive;
using colour_drive::Step;

enum : int { kOpenSpy = 6084, kOpenSpyTextSearch = 6089, kItemInquire = 2202 };

const char kApp[] =
    "(Dialog app (Components (PushButton ok) (List names))"
    " (Resources (.Label \"App\") (ok.Label \"OK\") (names.Names \"a\" \"b\" \"c\")"
    " (.Layout (Grid (Rows 1 1) (Cols 1) ok names))))";

// Bound to the app's button so that the actions list has functions to name.
extern "C" int spy_test_app_action(void*, void*) {
    return 0;
}

DBHandle Hotkey() {
    return _ui_mgr_find_component(spy_window::kDesktop, spy_window::kHotkey);
}

bool Exists(const char* device) {
    return _ui_krn_global_device_hash_find(device) != DB_NULL_HANDLE;
}

std::vector<std::string> Children(const char* spy, const std::string& node) {
    int32_t count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_do_operation(spy, "db", kItemInquire, node.c_str(), a::k_ChildNames, &count, &names, 0) != 0) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        out.emplace_back(names[i]);
        std::free(names[i]);
    }
    delete[] names;
    return out;
}

std::u16string NodeLabel(const char* spy, const std::string& node) {
    char16_t* label = nullptr;
    std::u16string out;
    if (ui_do_operation(spy, "db", kItemInquire, node.c_str(), a::kLabel, &label, 0) == 0 && label != nullptr) {
        out = label;
    }
    std::free(label);
    return out;
}

int NodeInt(const char* spy, const std::string& node, int attribute) {
    int32_t value = -1;
    ui_do_operation(spy, "db", kItemInquire, node.c_str(), attribute, &value, 0);
    return value;
}

std::vector<std::u16string> ChildLabels(const char* spy, const std::string& node) {
    std::vector<std::u16string> out;
    for (const std::string& child : Children(spy, node)) {
        out.push_back(NodeLabel(spy, child));
    }
    return out;
}

std::vector<std::u16string> Labels(const char* device, const char* list) {
    int count = 0;
    char16_t** labels = nullptr;
    std::vector<std::u16string> out;
    if (ui_inquire(device, list, a::kLabels, &count, &labels, 0) != 0 || labels == nullptr) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        out.emplace_back(labels[i] != nullptr ? labels[i] : u"");
    }
    ui_free(a::kLabels, count, &labels, 0);
    return out;
}

std::u16string Wide(const char* device, const char* field, int attribute) {
    char16_t* text = nullptr;
    std::u16string out;
    if (ui_inquire(device, field, attribute, &text, 0) == 0 && text != nullptr) {
        out = text;
        ui_free(attribute, &text, 0);
    }
    return out;
}

std::string Narrow(const std::u16string& text) {
    return btk::u16::narrow(text);
}

bool HasLabel(const std::vector<std::u16string>& labels, const std::u16string& wanted) {
    for (const auto& l : labels) {
        if (l == wanted) {
            return true;
        }
    }
    return false;
}

// The selection record a window's actions share.
dui_spy_selection* RecordOf(const char* spy) {
    std::vector<ui_action_record> records;
    if (!ui_krn_action_records(ui_testing::component(spy, "db"), UI_SELECT_ACTION, records) || records.empty()) {
        return nullptr;
    }
    return static_cast<dui_spy_selection*>(records[0].data1);
}

void Close(const char* spy) {
    ASSERT_EQ(ui_push_action(spy, spy, UI_CLOSE_ACTION), 0);
    ui_testing::run_until_idle();
}

class SpyWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_builtin_install();
        ASSERT_TRUE(ui_testing::start());
        ASSERT_EQ(ui_testing::create_device("app", kApp), 0);
        ASSERT_EQ(ui_set_action("app", "ok", UI_ACTIVATE_ACTION, spy_test_app_action, nullptr, nullptr), 0);
        ASSERT_EQ(ui_add_action("app", "ok", UI_ARM_ACTION, spy_test_app_action, nullptr, nullptr), 0);
    }
    // One window "UI Spy" (the first name is free again once the others are closed).
    static const char* Open() {
        EXPECT_EQ(ui_global_do_operation(kOpenSpy), 0);
        ui_testing::run_until_idle();
        return spy_window::kFirstName;
    }
    // Opens the tree down to the app's button and selects it, as following a link does.
    static std::string SelectButton(const char* spy) {
        const DBHandle ok = ui_testing::component("app", "ok");
        _dui_spy_db_goto(RecordOf(spy), spy, "db", ok, nullptr, nullptr);
        ui_testing::run_until_idle();
        return db_key_path(ok);
    }
};

TEST_F(SpyWindow, WindowsAreNamedInTurnAndShareOneDesktopHotkey) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(ui_global_do_operation(kOpenSpy), 0);
    }
    ui_testing::run_until_idle();
    for (const char* name : {"UI Spy", "UI Spy 0", "UI Spy 1"}) {
        EXPECT_TRUE(Exists(name)) << name;
    }
    EXPECT_FALSE(Exists("UI Spy 2"));
    ASSERT_NE(Hotkey(), DB_NULL_HANDLE);
    int32_t code = 0;
    ASSERT_EQ(ui_inquire(spy_window::kDesktop, spy_window::kHotkey, a::kAcceleratorCode, &code, 0), 0);
    EXPECT_EQ(code, 0x3460046);
    std::vector<ui_action_record> records;
    ASSERT_TRUE(ui_krn_action_records(Hotkey(), UI_ACTIVATE_ACTION, records));
    EXPECT_EQ(records.size(), 3u) << "one action per window on the one button";
    EXPECT_EQ(_dui_spy_open_count(), 3);

    Close("UI Spy 0");
    EXPECT_FALSE(Exists("UI Spy 0"));
    ASSERT_NE(Hotkey(), DB_NULL_HANDLE) << "two windows still open";
    ASSERT_TRUE(ui_krn_action_records(Hotkey(), UI_ACTIVATE_ACTION, records));
    EXPECT_EQ(records.size(), 2u);
    Close("UI Spy");
    EXPECT_NE(Hotkey(), DB_NULL_HANDLE);
    ASSERT_EQ(ui_push_action("UI Spy 1", "exit", UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_FALSE(Exists("UI Spy 1"));
    EXPECT_EQ(Hotkey(), DB_NULL_HANDLE) << "the last window takes the hot key with it";
    EXPECT_EQ(_dui_spy_open_count(), 0);
}

TEST_F(SpyWindow, TheTextSearchFormOpensUnmapped) {
    ASSERT_EQ(ui_global_do_operation(kOpenSpyTextSearch), 0);
    ui_testing::run_until_idle();
    ASSERT_TRUE(Exists("UI Spy"));
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("UI Spy", "UI Spy"), a::kMapped), 0);
    Close("UI Spy");
}

TEST_F(SpyWindow, TheRootShowsThePrefixNodeAndThreeDatabases) {
    const char* spy = Open();
    EXPECT_EQ(Children(spy, "/"), std::vector<std::string>{"/UI"});
    EXPECT_EQ(Narrow(NodeLabel(spy, "/UI")), get_product_prefix());
    EXPECT_EQ(ChildLabels(spy, "/UI"),
              (std::vector<std::u16string>{u"Classes", u"Kernel Database", u"Component Database"}));
    _dui_spy_database_browser(spy, "db", "/UI/UI_KERNEL", 0, 1);
    EXPECT_EQ(ChildLabels(spy, "/UI/UI_KERNEL"), (std::vector<std::u16string>{u"Fonts", u"Colors", u"Images", u"Styles"}));
    _dui_spy_database_browser(spy, "db", "/UI/UI_COMPONENT_DB", 0, 1);
    EXPECT_EQ(ChildLabels(spy, "/UI/UI_COMPONENT_DB"),
              (std::vector<std::u16string>{u"Dialog Cache", u"Dialog Database", u"PlaceHolder Cache"}));
    Close(spy);
}

TEST_F(SpyWindow, SortedLevelsAndLeavesWithoutExpander) {
    const char* spy = Open();
    const std::string styles = _dui_spy_level_path(8);
    _dui_spy_database_browser(spy, "db", "/UI/UI_KERNEL", 0, 1);
    _dui_spy_database_browser(spy, "db", styles, 0, 1);
    const std::vector<std::u16string> names = ChildLabels(spy, styles);
    for (size_t i = 1; i < names.size(); ++i) {
        EXPECT_LE(_dui_spy_compare_labels(names[i - 1], names[i]), 0) << Narrow(names[i]);
    }
    // The live dialogs are sorted too: "app" before "UI Spy".
    const std::string dialogs = _dui_spy_level_path(10);
    _dui_spy_database_browser(spy, "db", "/UI/UI_COMPONENT_DB", 0, 1);
    _dui_spy_database_browser(spy, "db", dialogs, 0, 1);
    const std::vector<std::u16string> live = ChildLabels(spy, dialogs);
    ASSERT_GE(live.size(), 2u);
    for (size_t i = 1; i < live.size(); ++i) {
        EXPECT_LE(_dui_spy_compare_labels(live[i - 1], live[i]), 0) << Narrow(live[i]);
    }
    // A key without subkeys loses its expander once it is expanded.
    const std::string button = SelectButton(spy);
    EXPECT_EQ(NodeInt(spy, button, a::kTreeIndicateChildren), 1 - (db_num_subkeys(ui_testing::component("app", "ok")) == 0));
    _dui_spy_database_browser(spy, "db", button, 0, 1);
    EXPECT_EQ(NodeInt(spy, button, a::kTreeIndicateChildren), 0);
    // Double clicks collapse and expand again.
    const std::string app = db_key_path(ui_testing::component("app", "app"));
    const char* one[] = {app.c_str()};
    ASSERT_EQ(ui_modify(spy, "db", a::k_SelectedNames, 1, one, 0), 0);
    EXPECT_EQ(NodeInt(spy, app, a::k_Expanded), 1);
    ASSERT_EQ(ui_push_action(spy, "db", UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(NodeInt(spy, app, a::k_Expanded), 0);
    EXPECT_TRUE(Children(spy, app).empty()) << "collapsing removes the child nodes";
    ASSERT_EQ(ui_push_action(spy, "db", UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(NodeInt(spy, app, a::k_Expanded), 1);
    EXPECT_FALSE(Children(spy, app).empty());
    Close(spy);
}

} // namespace
