// The Tab's item operations: where insertions go, the arrays that follow a move, deletions that find
// an unknown name, the selection after a deletion, mnemonics of inserted and deleted labels, and the
// pages added to and failing to be added to a Tab.
#include "ui/containers/tests/tab_test_support.h"

#include "ui/containers/tests/memory_blocks.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/user.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

namespace {

namespace win = plat::win;
using plat::win::test::KeyAction;
using ui_testing::component;
using namespace tab_test;

constexpr int kAddComponentOp = 2053;
constexpr int kMoveComponentOp = 2086;
constexpr int kItemModifyOp = 2201;
constexpr int kInsertItemsOp = 2204;
constexpr int kDeleteItemsOp = 2205;
constexpr int kDeleteItemOp = 2341;
constexpr int kItemRetrieveOp = 2203;
constexpr int kItemIndexRetrieveOp = 2281;

class TabItems : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Start(); }
};

void Alt(char letter) {
    ui_testing::key(win::VK_MENU, KeyAction::down);
    ui_testing::key(win::Uint(letter));
    ui_testing::key(win::VK_MENU, KeyAction::up);
    ui_testing::run_until_idle();
}

TEST_F(TabItems, InsertionsGoToTheStartOrWithPlacementBeforeToTheEnd) {
    const DBHandle tabs = Make("insert", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char* three[] = {"three"};
    ASSERT_EQ(ui_do_operation("insert", "tabs", kDeleteItemsOp, 1, three), 0);
    EXPECT_EQ(Names(tabs, uiattr::kNames), (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(ui_do_operation("insert", "tabs", kInsertItemsOp, nullptr, 1, three, uiattr::kLabel, u"&Third", 0), 0);
    EXPECT_EQ(Names(tabs, uiattr::kNames), (std::vector<std::string>{"three", "one", "two"}));
    EXPECT_EQ(tab::WStrs(tabs, uiattr::kLabels)[0], u"&Third");
    EXPECT_EQ(SelectedName(tabs), "one") << "an insertion leaves the selection";
    // The inserted label's mnemonic selects it.
    Alt('T');
    EXPECT_EQ(SelectedName(tabs), "three");
    ASSERT_EQ(ui_do_operation("insert", "tabs", kDeleteItemsOp, 1, three), 0);
    EXPECT_EQ(SelectedName(tabs), "one") << "the selected item went: the first is selected";
    Alt('T');
    EXPECT_EQ(SelectedName(tabs), "one") << "a deleted item's mnemonic selects nothing";
    ASSERT_EQ(ui_do_operation("insert", "tabs", kInsertItemsOp, nullptr, 1, three, uiattr::k_RelativePlacement, 0, 0),
              0);
    EXPECT_EQ(Names(tabs, uiattr::kNames), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(tab::WStrs(tabs, uiattr::kLabels)[2], u"&Gamma") << "the page's own label";
    EXPECT_EQ(ui_testing::destroy_device("insert"), 0);
}

// A Tab of the items one and two whose per-item array of the attribute is empty; three is deleted.
DBHandle TwoItemsWithout(const char* device, int attribute) {
    const DBHandle tabs = Make(device, "(.Decorated True)");
    const char* three[] = {"three"};
    if (tabs == DB_NULL_HANDLE || ModifyTab(device, attribute, 0, 0) != 0 ||
        ui_do_operation(device, "tabs", kDeleteItemsOp, 1, three) != 0) {
        return DB_NULL_HANDLE;
    }
    return tabs;
}

TEST_F(TabItems, AnImageForANewItemBuildsTheImagesOfAllItems) {
    const DBHandle tabs = TwoItemsWithout("image", uiattr::kItemImage);
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char* three[] = {"three"};
    ASSERT_EQ(_ui_attr_modify(component("image", "one"), uiattr::kBitmap, intptr_t("page-one"), 0), 0);
    ASSERT_EQ(ui_do_operation("image", "tabs", kInsertItemsOp, "two", 1, three, uiattr::kBitmap, "new-image", 0), 0);
    EXPECT_EQ(Names(tabs, uiattr::kItemImage), (std::vector<std::string>{"page-one", "", "new-image"}));
    EXPECT_EQ(ui_testing::destroy_device("image"), 0);
}

// The colours likewise: the items there already keep their pages' own colours.
TEST_F(TabItems, AColourForANewItemBuildsTheColoursOfAllItemsFromTheirPages) {
    const DBHandle tabs = TwoItemsWithout("colour", uiattr::kItemForegroundColors);
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char* three[] = {"three"};
    ASSERT_EQ(_ui_attr_modify(component("colour", "one"), uiattr::kForegroundColor, 5, 0), 0);
    const int32_t two = _ui_attr_int_or(component("colour", "two"), uiattr::kForegroundColor, -1);
    ASSERT_EQ(ui_do_operation("colour", "tabs", kInsertItemsOp, "two", 1, three, uiattr::kForegroundColor, 7, 0), 0);
    EXPECT_EQ(tab::Ints(tabs, uiattr::kItemForegroundColors), (std::vector<int32_t>{5, two, 7}));
    int32_t answered = 0;
    ASSERT_EQ(ui_do_operation("colour", "tabs", kItemIndexRetrieveOp, 0, uiattr::kForegroundColor, &answered, 0), 0);
    EXPECT_EQ(answered, 5) << "the first item's colour, as an inquiry answers it";
    EXPECT_EQ(ui_testing::destroy_device("colour"), 0);
}

TEST_F(TabItems, DeletionsOfAnUnknownNameDeleteNothing) {
    const DBHandle tabs = Make("unknown", "(.Decorated True) (.SelectableNames \"two\" \"three\")");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char* names[] = {"one", "nine"};
    EXPECT_EQ(ui_do_operation("unknown", "tabs", kDeleteItemsOp, 2, names), -1);
    EXPECT_EQ(Names(tabs, uiattr::kNames).size(), 3u);
    EXPECT_EQ(SelectedName(tabs), "two");
    // The selected item goes: the first selectable follows.
    EXPECT_EQ(ui_do_operation("unknown", "tabs", kDeleteItemOp, "two"), 0);
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_EQ(Names(tabs, uiattr::kSelectableNames), (std::vector<std::string>{"three"}));
    EXPECT_EQ(ui_testing::destroy_device("unknown"), 0);
}

TEST_F(TabItems, ItemModifyOfSelectionAndSensitivity) {
    const DBHandle tabs = Make("modify", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    EXPECT_EQ(ui_do_operation("modify", "tabs", kItemModifyOp, "one", uiattr::k_Selected, 0, 0), -1)
        << "the selected item cannot be deselected";
    EXPECT_EQ(ui_do_operation("modify", "tabs", kItemModifyOp, "two", uiattr::k_Selected, 0, 0), 0);
    EXPECT_EQ(ui_do_operation("modify", "tabs", kItemModifyOp, "three", uiattr::k_Selected, 1, 0), 0);
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_EQ(ui_do_operation("modify", "tabs", kItemModifyOp, "two", uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Names(tabs, uiattr::kSelectableNames), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(ui_do_operation("modify", "tabs", kItemModifyOp, "two", uiattr::kSensitive, 1, 0), 0);
    EXPECT_EQ(Names(tabs, uiattr::kSelectableNames), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(ui_testing::destroy_device("modify"), 0);
}

// A retrieval answers as an inquiry does, but its copies are the kernel's: the caller's frame frees
// them when it ends.
TEST_F(TabItems, ARetrievedItemsTextsGoWithTheCallersFrame) {
    const DBHandle tabs = Make("retrieve", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const auto blocks = containers_test::MemoryBlocks;
    const int32_t before = blocks();
    _ui_krn_push_retrieve_frame();
    char16_t* label = nullptr;
    char* name = nullptr;
    int32_t index = -1;
    ASSERT_EQ(_ui_krn_do_operation_v(tabs, kItemRetrieveOp, "two", uiattr::kLabel, &label, uiattr::k_Index,
                                     &index, 0),
              0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"&Beta");
    EXPECT_EQ(index, 1);
    ASSERT_EQ(_ui_krn_do_operation_v(tabs, kItemIndexRetrieveOp, 2, uiattr::k_Name, &name, 0), 0);
    EXPECT_STREQ(name, "three");
    EXPECT_EQ(blocks() - before, 2);
    _ui_krn_pop_retrieve_frame();
    EXPECT_EQ(blocks(), before) << "the frame's end frees the texts the retrievals handed out";
    EXPECT_EQ(ui_testing::destroy_device("retrieve"), 0);
}

TEST_F(TabItems, AMovedItemTakesEveryArrayAlong) {
    const DBHandle tabs = Make("move", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    ASSERT_EQ(ui_do_operation("move", "tabs", kAddComponentOp, "four", "Layout", uiattr::kLabel, u"&Delta", 0), 0);
    const char* images[] = {"i1", "i2", "i3", "i4"};
    ASSERT_EQ(ModifyTab("move", uiattr::kItemImage, intptr_t(images), 4), 0);
    const int32_t colours[] = {11, 12, 13, 14};
    ASSERT_EQ(ModifyTab("move", uiattr::kItemForegroundColors, intptr_t(colours), 4), 0);
    struct Case {
        const char* what;
        const char* name;
        int position;
        const char* reference;
        std::vector<std::string> names;
        std::vector<int32_t> colours;
    };
    const std::u16string kLabels[] = {u"&Alpha", u"&Beta", u"&Gamma", u"&Delta"};
    const Case cases[] = {
        {"first after the last", "one", 1, "four", {"two", "three", "four", "one"}, {12, 13, 14, 11}},
        {"last before the first", "one", 0, "two", {"one", "two", "three", "four"}, {11, 12, 13, 14}},
        {"forward before", "one", 0, "three", {"two", "one", "three", "four"}, {12, 11, 13, 14}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ui_do_operation("move", "tabs", kMoveComponentOp, c.name, c.position, c.reference), 0) << c.what;
        EXPECT_EQ(Names(tabs, uiattr::kNames), c.names) << c.what;
        EXPECT_EQ(tab::Ints(tabs, uiattr::kItemForegroundColors), c.colours) << c.what;
        const std::vector<std::string> moved_images = Names(tabs, uiattr::kItemImage);
        const std::vector<std::u16string> labels = tab::WStrs(tabs, uiattr::kLabels);
        for (size_t i = 0; i < c.names.size(); ++i) {
            const int original = c.colours[i] - 11;
            EXPECT_EQ(moved_images[i], images[original]) << c.what;
            EXPECT_EQ(labels[i], kLabels[original]) << c.what;
        }
    }
    EXPECT_EQ(ui_do_operation("move", "tabs", kMoveComponentOp, "one", 2, "two"), -1);
    EXPECT_EQ(ui_do_operation("move", "tabs", kMoveComponentOp, "one", 0, "one"), -1);
    EXPECT_EQ(ui_testing::destroy_device("move"), 0);
}

TEST_F(TabItems, TheFirstPageOfAnEmptyTabIsSelectedAndAFailedAddChangesNothing) {
    const DBHandle tabs = Make("add", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    ASSERT_EQ(ModifyTab("add", uiattr::kNames, 0, 0), 0);
    EXPECT_TRUE(Names(tabs, uiattr::k_SelectedNames).empty());
    ASSERT_EQ(ui_do_operation("add", "tabs", kAddComponentOp, "first", "Layout", uiattr::kLabel, u"&First", 0), 0);
    EXPECT_EQ(SelectedName(tabs), "first");
    EXPECT_EQ(Names(tabs, uiattr::kNames), (std::vector<std::string>{"first"}));
    // A class the Tab does not take as a page, and a name already used: nothing is appended.
    std::string messages = Messages([&] {
        EXPECT_EQ(ui_do_operation("add", "tabs", kAddComponentOp, "first", "Layout", 0), -1);
        EXPECT_EQ(ui_do_operation("add", "tabs", kAddComponentOp, "label", "Label", 0), -1);
    });
    EXPECT_EQ(Names(tabs, uiattr::kNames), (std::vector<std::string>{"first"}));
    EXPECT_EQ(tab::WStrs(tabs, uiattr::kLabels), (std::vector<std::u16string>{u"&First"}));
    EXPECT_EQ(component("add", "label"), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::destroy_device("add"), 0);
}

} // namespace
