// Sub-tree copies inside live devices: a layout copied under a suffix takes its menu panes along under
// suffixed names, and a second copy reuses them. The containers and cascade buttons of this program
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

} // namespace
