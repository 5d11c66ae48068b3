// MenuBar in a dialog from resource text with the panes "File", "Edit" and "View": the item list and
// the labels copied from the panes, the validation of names and selections, and the item operations.
#include "ui/testing/fixture.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : int {
    kInsertItemOp = 2331,
    kInsertItemsOp = 2204,
    kDeleteItemsOp = 2205,
    kItemInquireOp = 2202,
    kItemIndexModifyOp = 2279,
    kItemModifyOp = 2201,
};

std::vector<std::string> Strings(DBHandle key, int attribute) {
    char** values = nullptr;
    const int count = _ui_attr_retrieve(key, attribute, &values);
    std::vector<std::string> out;
    for (int i = 0; values != nullptr && i < count; ++i) {
        out.emplace_back(values[i] != nullptr ? values[i] : "");
    }
    return out;
}

using Names = std::vector<std::string>;

class MenuBars : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    // Every dialog gets a new name: a device's resource text is read once per name.
    void Create(const std::string& names = "File Edit View", const std::string& extra = "") {
        device = "b" + std::to_string(++made);
        std::string text = "(Dialog " + device + " (Components (MenuBar bar " + names + ") (PushButton ok))" +
                           " (Resources (.Label \"Bars\") (ok.Label \"OK\") " + extra +
                           " (.Layout (Grid (Rows 1) (Cols 1) ok))))";
        for (const char* pane : {"File", "Edit", "View", "Help"}) {
            text += std::string(" (MenuPane ") + pane + " (Components (PushButton " + pane + "Item)) (Resources (.Label \"" + pane +
                    "\") (" + pane + "Item.Label \"Item\")))";
        }
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
    }
    void TearDown() override {
        if (!device.empty()) {
            ui_testing::destroy_device(device);
        }
    }
    DBHandle Bar() const { return ui_testing::component(device, "bar"); }
    Names Of(int attribute) const { return Strings(Bar(), attribute); }
    int Op(int operation, const char* item, intptr_t a = 0, intptr_t b = 0, intptr_t c = 0, intptr_t d = 0,
           intptr_t e = 0) {
        return ui_do_operation(device.c_str(), "bar", operation, item, a, b, c, d, e);
    }
    std::string device;
    static inline int made = 0;
};

TEST_F(MenuBars, DrawsItsTitlesInARowAtTheTopOfTheDialog) {
    Create();
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "menubar_normal",
                                          "a dialog titled \"Bars\" with the titles \"File\", \"Edit\" and "
                                          "\"View\" in a row across its top, above the \"OK\" button"));
}

TEST_F(MenuBars, LabelsComeFromThePanesAndTheItemHeightHasTheBarsOwnId) {
    Create();
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "Edit", "View"}));
    char16_t** labels = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(Bar(), uiattr::kLabels, &labels), 3);
    EXPECT_EQ(std::u16string(labels[1]), u"Edit");
    EXPECT_EQ(_ui_attr_retrieve_int(Bar(), 602), 0) << "no application menu bar: the bar draws its titles";
    const DBHandle cls = _ui_krn_get_class_by_id(UI_CLASS_MENU_BAR);
    EXPECT_STREQ(_ui_attr_name_text(cls, 697), "_ItemHeight");
    EXPECT_STREQ(_ui_attr_name_text(cls, 696), "_ItemWidth");
}

TEST_F(MenuBars, ANameWithoutAPaneIsReportedAndCannotBeSelected) {
    Create("File");
    const char* names[] = {"File", "Ghost"};
    ::testing::internal::CaptureStderr();
    ui_modify(device.c_str(), "bar", uiattr::kNames, 2, names, 0);
    const std::string created = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "Ghost"})) << "kept: the pane may come later";
    EXPECT_EQ(Of(uiattr::kVisibleNames), (Names{"File"})) << "an item without a pane is not shown";
    EXPECT_NE(created.find("Could not find Menu <Ghost> in MenuBar <"), std::string::npos) << created;
    const char* ghost[] = {"Ghost"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_modify(device.c_str(), "bar", uiattr::k_SelectedNames, 1, ghost, 0), -1);
    const std::string refused = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.find("Attempt to select non-existent entry: Ghost, in menubar: "), std::string::npos) << refused;
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
}

TEST_F(MenuBars, ValidatesSelectionsAndNameLists) {
    Create();
    const char* two[] = {"File", "Edit"};
    const char* bogus[] = {"Nope"};
    const char* with_null[] = {"File", nullptr};
    struct Case {
        const char* what;
        int attribute;
        const void* value;
        int count;
        const char* message;
    } cases[] = {
        {"two selected names", uiattr::k_SelectedNames, two, 2,
         "Attempt to select 2 button(s) in menubar: "},
        {"a selectable name not in Names", uiattr::kSelectableNames, bogus, 1,
         "Attempt to set selectable non-existent entry: Nope, in menubar: "},
        {"a visible name not in Names", uiattr::kVisibleNames, bogus, 1,
         "Attempt to set selectable non-existent entry: Nope, in menubar: "},
        {"a NULL name", uiattr::kNames, with_null, 2, "Names #1 is NULL modifying menubar: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ui_modify(device.c_str(), "bar", c.attribute, c.count, c.value, 0), -1);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        EXPECT_NE(messages.find("menubar_validate - failed validating attribute: "), std::string::npos) << messages;
    }
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "Edit", "View"})) << "nothing changed";
    EXPECT_TRUE(Of(uiattr::kSelectableNames).empty());
}

TEST_F(MenuBars, OnlySelectableItemsAreSelectedAndMenuCloseEmptiesTheSelection) {
    Create("File Edit View", "(bar.SelectableNames \"Edit\")");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2024, "File"), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Attempt to select non-selectable entry: File, in menubar: "), std::string::npos)
        << messages;
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2024, "Edit"), 0);
    EXPECT_EQ(Of(uiattr::k_SelectedNames), (Names{"Edit"}));
    EXPECT_EQ(_ui_krn_do_operation_v(Bar(), 2025), 0);
    EXPECT_TRUE(Of(uiattr::k_SelectedNames).empty());
}

TEST_F(MenuBars, APaneHiddenFromTheBarLeavesVisibleNamesAndComesBackInPlace) {
    Create();
    const DBHandle edit = ui_testing::component(device, "Edit");
    ASSERT_NE(edit, DB_NULL_HANDLE);
    _ui_attr_modify(edit, uiattr::kVisibleInMenubar, 0, 0);
    ASSERT_EQ(_ui_krn_get_inst_methods(Bar())->child_resized(Bar(), edit), 0);
    EXPECT_EQ(Of(uiattr::kVisibleNames), (Names{"File", "View"}));
    char16_t** labels = nullptr;
    EXPECT_EQ(_ui_attr_retrieve(Bar(), uiattr::kLabels, &labels), 2) << "the bar draws the item list";
    _ui_attr_modify(edit, uiattr::kVisibleInMenubar, 1, 0);
    ASSERT_EQ(_ui_krn_get_inst_methods(Bar())->child_resized(Bar(), edit), 0);
    EXPECT_EQ(Of(uiattr::kVisibleNames), (Names{"File", "Edit", "View"}));
}

TEST_F(MenuBars, InsertionsAreCheckedWholeAndPlacedBesideTheExistingItem) {
    Create("File View");
    const char* clash[] = {"Edit", "File"};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Op(kInsertItemsOp, "File", 2, intptr_t(clash), 0), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Names already contains \"File\" modifying MenuBar: "), std::string::npos) << messages;
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "View"})) << "not even Edit went in";

    struct Case {
        const char* what;
        const char* where;
        int placement;
        Names expected;
    } cases[] = {
        {"after the existing item", "File", 1, {"File", "Edit", "View"}},
        {"before the existing item", "View", 0, {"File", "Edit", "View"}},
        {"at the start when where is unknown", "Nope", 1, {"Edit", "File", "View"}},
        {"at the end when where is unknown", "Nope", 0, {"File", "View", "Edit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* names[] = {"File", "View"};
        ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::kNames, 2, names, 0), 0);
        EXPECT_EQ(Op(kInsertItemOp, c.where, intptr_t("Edit"), uiattr::k_RelativePlacement, c.placement, 0), 0);
        EXPECT_EQ(Of(uiattr::kNames), c.expected);
    }
    ::testing::internal::CaptureStderr();
    const char* help[] = {"Help"};
    EXPECT_EQ(Op(kInsertItemsOp, "File", 1, intptr_t(help), uiattr::kSensitive, 0, 0), -1);
    const std::string only_one = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(only_one.find("MenuBar InsertItems: Cannot modify Sensitive"), std::string::npos) << only_one;
}

TEST_F(MenuBars, DeletingAMissingNameDeletesNothingAndDeletedNamesLeaveTheLists) {
    Create("File Edit View", "(bar.SelectableNames \"Edit\" \"View\")");
    const char* missing[] = {"Edit", "Nope"};
    EXPECT_EQ(ui_do_operation(device.c_str(), "bar", kDeleteItemsOp, 2, missing), -1);
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File", "Edit", "View"}));
    const char* both[] = {"View", "Edit"};
    EXPECT_EQ(ui_do_operation(device.c_str(), "bar", kDeleteItemsOp, 2, both), 0);
    EXPECT_EQ(Of(uiattr::kNames), (Names{"File"}));
    EXPECT_TRUE(Of(uiattr::kSelectableNames).empty());
}

TEST_F(MenuBars, ItemModifyAndInquireKeepTheNameLists) {
    Create("File Edit View", "(bar.SelectableNames \"File\" \"Edit\")");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation(device.c_str(), "bar", kItemIndexModifyOp, 3, uiattr::kSensitive, 1, 0), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("MenuBar ItemModify: Item name is NULL for "), std::string::npos) << messages;
    EXPECT_EQ(Op(kItemModifyOp, "View", uiattr::kSensitive, 1, 0), 0);
    EXPECT_EQ(Of(uiattr::kSelectableNames), (Names{"File", "Edit", "View"}));
    EXPECT_EQ(Op(kItemModifyOp, "File", uiattr::kSensitive, 0, uiattr::k_BoldShadow, 1, 0), 0);
    EXPECT_EQ(Of(uiattr::kSelectableNames), (Names{"Edit", "View"}));
    EXPECT_EQ(Of(uiattr::k_BoldShadowNames), (Names{"File"}));
    int32_t sensitive = -1;
    int32_t bold = -1;
    int32_t index = -1;
    ASSERT_EQ(ui_do_operation(device.c_str(), "bar", kItemInquireOp, "View", uiattr::kSensitive, &sensitive,
                              uiattr::k_BoldShadow, &bold, uiattr::k_Index, &index, 0),
              0);
    EXPECT_EQ(sensitive, 1);
    EXPECT_EQ(bold, 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Op(kItemModifyOp, "View", uiattr::kLabel, 0, 0), -1);
}

// The parent's child-changed method counts the bar's notices.
int told = 0;
int (*dialog_child_changed)(DBHandle, DBHandle) = nullptr;
int CountingChildChanged(DBHandle parent, DBHandle child) {
    ++told;
    return dialog_child_changed != nullptr ? dialog_child_changed(parent, child) : 0;
}

TEST_F(MenuBars, RedrawOffDefersThreeInsertionsToOneNoticeOfTheParent) {
    for (const int redraw_off : {1, 0}) {
        SCOPED_TRACE(redraw_off != 0 ? "_Redraw off" : "_Redraw on");
        Create("File");
        ui_inst_methods* dialog = _ui_krn_get_inst_methods(db_parent_key(Bar()));
        dialog_child_changed = dialog->child_changed;
        dialog->child_changed = CountingChildChanged;
        told = 0;
        if (redraw_off != 0) {
            ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::k_Redraw, 0, 0), 0);
        }
        for (const char* name : {"Edit", "View", "Help"}) {
            EXPECT_EQ(Op(kInsertItemOp, "File", intptr_t(name), 0), 0);
        }
        EXPECT_EQ(told, redraw_off != 0 ? 0 : 3);
        if (redraw_off != 0) {
            ASSERT_EQ(ui_modify(device.c_str(), "bar", uiattr::k_Redraw, 1, 0), 0);
            EXPECT_EQ(told, 1);
            EXPECT_EQ(_ui_attr_retrieve_int(Bar(), uiattr::k_Changed), 0);
        }
        dialog->child_changed = dialog_child_changed;
        char16_t** labels = nullptr;
        EXPECT_EQ(_ui_attr_retrieve(Bar(), uiattr::kLabels, &labels), 4);
        ui_testing::destroy_device(device);
        device.clear();
    }
}

} // namespace
