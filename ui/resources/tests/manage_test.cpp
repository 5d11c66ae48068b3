// Managing and unmanaging dialogs: the blocking stack and the modeless list that it keeps, and the
// order in which every device goes at exit.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/device_manage.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kText = "(Dialog plain (Components (Label l)) (Resources (l.Label \"L\")))";

// The dialogs whose class was told to unmanage them, in order.
std::vector<std::string>& Unmanaged() {
    static std::vector<std::string> names;
    return names;
}

int RecordUnmanage(DBHandle dialog) {
    Unmanaged().emplace_back(db_key_name(dialog));
    return 0;
}

int ManagedDialogSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    if (restest::DialogClassSetup(key, c, m, i) != 0) {
        return -1;
    }
    if (i) {
        i->unmanage = RecordUnmanage;
    }
    return _ui_attr_modify(key, uiattr::kDialogStyle, 1, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Parent, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::k_Managed, 0, 0) != 0 ||
                   _ui_attr_modify(key, uiattr::kMapped, 0, 0) != 0
               ? -1
               : 0;
}

DBHandle World() {
    static const bool overridden = [] {
        restest::OverrideClassSetup(UI_CLASS_DIALOG, ManagedDialogSetup);
        return true;
    }();
    (void)overridden;
    return restest::World();
}

DBHandle Make(const char* name, int style) {
    const DBHandle device = _ui_mgr_create_device_from_string(name, "plain", kText);
    EXPECT_NE(device, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_modify(device, uiattr::kDialogStyle, style, 0), 0);
    return device;
}

TEST(Manage, StackedStylesPushAndAnotherTopRefuses) {
    World();
    const DBHandle a = Make("a", 3);
    const DBHandle b = Make("b", 2);
    const DBHandle c = Make("c", 1);
    EXPECT_EQ(_ui_mgr_manage("a"), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(a, uiattr::k_Managed), 1);
    // Again, while it is the top: nothing changes.
    EXPECT_EQ(_ui_mgr_manage("a"), 0);
    EXPECT_EQ(_ui_mgr_manage("b"), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_manage("a"), -1);
    std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Trying to re-manage a dialog (a) blocked by another blocking dialog"),
              std::string::npos)
        << messages;
    // A modeless dialog joins the modeless list.
    EXPECT_EQ(_ui_mgr_manage("c"), 0);
    EXPECT_EQ(_ui_mgr_modeless_count(), 1);
    EXPECT_EQ(_ui_mgr_modeless_at(0), c);
    // Unmanaging a stacked dialog that is not the top reports it and still takes it off the stack; the
    // unmanage does not fail, so that destroying the dialog goes on.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_unmanage("a"), 0);
    messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Trying to unmanage a dialog (a) blocked by another blocking dialog"),
              std::string::npos)
        << messages;
    // The parent-modal b above it blocks its input, so its components stay managed.
    EXPECT_NE(messages.find("Trying to unmanage a dialog (a) that is currently inactive."), std::string::npos)
        << messages;
    EXPECT_EQ(_ui_attr_retrieve_int(a, uiattr::k_Managed), 1);
    // Now b is alone on the stack: managing a (stacked style) pushes it above b.
    EXPECT_EQ(_ui_mgr_manage("a"), 0);
    // A managed stacked dialog whose style became modeless moves to the modeless list.
    EXPECT_EQ(_ui_attr_modify(a, uiattr::kDialogStyle, 1, 0), 0);
    EXPECT_EQ(_ui_mgr_manage("a"), 0);
    EXPECT_EQ(_ui_mgr_modeless_count(), 2);
    EXPECT_EQ(_ui_mgr_modeless_at(1), a);
    // Not managed: 0 without a message.
    const DBHandle d = Make("d", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_unmanage("d"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(_ui_mgr_unmanage("nobody"), -1);
    EXPECT_EQ(_ui_mgr_manage("nobody"), -1);
    (void)b;
    (void)d;
}

TEST(Manage, AtExitBlockingDialogsGoTopDownThenTheRestLastFirst) {
    World();
    _ui_mgr_destroy_all();
    Make("m1", 1);
    Make("s1", 3);
    Make("m2", 1);
    Make("s2", 0);
    ASSERT_EQ(_ui_mgr_manage("s1"), 0);
    ASSERT_EQ(_ui_mgr_manage("m1"), 0);
    ASSERT_EQ(_ui_mgr_manage("s2"), 0);
    Unmanaged().clear();
    _ui_mgr_destroy_all();
    EXPECT_EQ(db_num_subkeys(_ui_mgr_instance_root()), 0);
    EXPECT_EQ(Unmanaged(), (std::vector<std::string>{"s2", "s1", "m2", "m1"}));
    EXPECT_EQ(_ui_mgr_modeless_count(), 0);
}

} // namespace
