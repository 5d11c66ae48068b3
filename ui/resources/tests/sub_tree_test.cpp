// Sub-tree copies inside live devices: a layout copied under a suffix takes its menu panes along under
// suffixed names, and a second copy reuses them; a resource instantiated without a suffix reuses the
// device's panes, lists the panes it had to make, and says so when a pane of that name came from
// another resource. The containers and cascade buttons of this program
// keep the names of the menu panes they reference.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/manager/sub_trees.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kCopies = R"((Dialog copies
  (Components (SubLayout lay))
  (Resources (.Layout (Grid (Rows 1) (Cols 1) lay))))
(Layout lay
  (Components (CascadeButton b1 m1) (CascadeButton b2 m2))
  (Resources (.Layout (Grid (Rows 1) (Cols 1 1) b1 b2))))
(MenuPane m1 (Components (PushButton one)) (Resources (one.Label "One")))
(MenuPane m2 (Components (PushButton two)) (Resources (two.Label "Two")))
)";

int MenuContainerSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    const char* none[] = {nullptr};
    return restest::ContainerClassSetup(key, c, m, i) != 0 ||
                   _ui_attr_modify(key, uiattr::k_MenuNames, reinterpret_cast<intptr_t>(none), 0) != 0
               ? -1
               : 0;
}

int MenuDialogSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    const char* none[] = {nullptr};
    return restest::DialogClassSetup(key, c, m, i) != 0 ||
                   _ui_attr_modify(key, uiattr::k_MenuNames, reinterpret_cast<intptr_t>(none), 0) != 0
               ? -1
               : 0;
}

int ChildMenuSetup(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    return restest::CascadeClassSetup(key, c, m, i) != 0 ||
                   _ui_attr_modify(key, uiattr::k_ChildMenu, reinterpret_cast<intptr_t>(""), 0) != 0
               ? -1
               : 0;
}

DBHandle World() {
    static const bool overridden = [] {
        restest::OverrideClassSetup(UI_CLASS_LAYOUT, MenuContainerSetup);
        restest::OverrideClassSetup(UI_CLASS_DIALOG, MenuDialogSetup);
        restest::OverrideClassSetup(UI_CLASS_CASCADE_BUTTON, ChildMenuSetup);
        return true;
    }();
    (void)overridden;
    return restest::World();
}

std::vector<std::string> Names(DBHandle key, int attribute) {
    char** names = nullptr;
    const int count = _ui_attr_retrieve(key, attribute, &names);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.emplace_back(names[i] ? names[i] : "");
    }
    return out;
}

std::vector<std::string> Subkeys(DBHandle key) {
    std::vector<std::string> out;
    for (DBHandle sub = db_first_subkey(key); sub != DB_NULL_HANDLE; sub = db_next_subkey(key, sub)) {
        out.emplace_back(db_key_name(sub));
    }
    return out;
}

TEST(SubTrees, LayoutCopyTakesItsMenuPanesUnderTheSuffix) {
    World();
    const DBHandle device = _ui_mgr_create_device_from_string("c1", "copies", kCopies);
    ASSERT_NE(device, DB_NULL_HANDLE);
    const DBHandle layout = db_subkey_by_name(device, "lay");
    ASSERT_NE(layout, DB_NULL_HANDLE);
    // The layout lists the panes its buttons open.
    const char* panes[] = {"m1", "m2"};
    ASSERT_EQ(_ui_attr_modify(layout, uiattr::k_MenuNames, reinterpret_cast<intptr_t>(panes), 2), 0);

    const DBHandle copy = _ui_mgr_copy_sub_tree(device, '.', "2", layout);
    ASSERT_NE(copy, DB_NULL_HANDLE);
    EXPECT_STREQ(db_key_name(copy), "lay.2");
    EXPECT_EQ(Names(copy, uiattr::k_MenuNames), (std::vector<std::string>{"m1.2", "m2.2"}));
    const DBHandle button = db_subkey_by_name(copy, "b1.2");
    ASSERT_NE(button, DB_NULL_HANDLE);
    const char* popup = nullptr;
    ASSERT_GE(_ui_attr_retrieve(button, uiattr::kPopupMenu, &popup), 0);
    EXPECT_STREQ(popup, "m1.2");
    const DBHandle m1 = db_subkey_by_name(device, "m1.2");
    const DBHandle m2 = db_subkey_by_name(device, "m2.2");
    ASSERT_NE(m1, DB_NULL_HANDLE);
    ASSERT_NE(m2, DB_NULL_HANDLE);
    EXPECT_NE(db_subkey_by_name(m1, "one.2"), DB_NULL_HANDLE);

    // A second copy of the same suffix hands the same menu pane out again.
    const size_t keys = Subkeys(device).size();
    const DBHandle again = _ui_mgr_copy_sub_tree(layout, '.', "2", db_subkey_by_name(layout, "b1"));
    ASSERT_NE(again, DB_NULL_HANDLE);
    EXPECT_STREQ(db_key_name(again), "b1.2");
    EXPECT_EQ(db_subkey_by_name(device, "m1.2"), m1);
    EXPECT_EQ(db_subkey_by_name(device, "m2.2"), m2);
    EXPECT_EQ(Subkeys(device).size(), keys);
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("copies"), 0);
}

constexpr const char* kOther = R"((Dialog other
  (Components (Label l))
  (Resources (l.Label "L")))
(MenuPane m2 (Components (PushButton three)) (Resources (three.Label "Three")))
)";

TEST(SubTrees, ResourceWithoutSuffixReusesThePanesAndListsTheNewOnes) {
    World();
    const DBHandle device = _ui_mgr_create_device_from_string("c2", "copies", kCopies);
    ASSERT_NE(device, DB_NULL_HANDLE);
    const DBHandle resource = _ui_mgr_get_resource(db_subkey_by_name(device, "lay"));
    ASSERT_NE(resource, DB_NULL_HANDLE);
    const char* panes[] = {"m1", "m2"};
    ASSERT_EQ(_ui_attr_modify(resource, uiattr::k_MenuNames, reinterpret_cast<intptr_t>(panes), 2), 0);
    const DBHandle m2 = db_subkey_by_name(device, "m2");
    ASSERT_NE(m2, DB_NULL_HANDLE);
    // m1 is gone from the device: instantiating the layout makes it again, and only it is listed.
    ASSERT_EQ(_ui_mgr_destroy_sub_tree(db_subkey_by_name(device, "m1")), 0);
    ASSERT_EQ(db_subkey_by_name(device, "m1"), DB_NULL_HANDLE);
    std::vector<DBHandle> made;
    int created = -1;
    const DBHandle layout =
        _ui_mgr_create_sub_tree(device, '.', nullptr, nullptr, resource, 0, DB_NULL_HANDLE, &made, &created);
    ASSERT_NE(layout, DB_NULL_HANDLE);
    EXPECT_EQ(created, 1);
    const DBHandle m1 = db_subkey_by_name(device, "m1");
    ASSERT_NE(m1, DB_NULL_HANDLE);
    EXPECT_EQ(made, (std::vector<DBHandle>{m1}));
    EXPECT_EQ(db_subkey_by_name(device, "m2"), m2);
    EXPECT_EQ(Names(layout, uiattr::k_MenuNames), (std::vector<std::string>{"m1", "m2"}));

    // A pane of another resource under a name the device has is the device's pane, with a word.
    const DBHandle other = _ui_mgr_preload_resource_from_string("other", kOther, 0);
    ASSERT_NE(other, DB_NULL_HANDLE);
    const DBHandle other_m2 = db_subkey_by_name(other, "m2");
    ASSERT_NE(other_m2, DB_NULL_HANDLE);
    ::testing::internal::CaptureStderr();
    created = -1;
    EXPECT_EQ(_ui_mgr_create_sub_tree(device, '.', nullptr, nullptr, other_m2, 0, DB_NULL_HANDLE, nullptr, &created),
              m2);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(created, 0);
    EXPECT_NE(messages.find("MenuPane named '"), std::string::npos) << messages;
    EXPECT_NE(messages.find("' is not unique"), std::string::npos) << messages;
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("copies"), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("other"), 0);
}

} // namespace
