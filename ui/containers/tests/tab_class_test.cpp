// The Tab class: its arrays kept parallel to Names, the checks of a change with their messages, the
// selection a resource starts with, and the equal Names list that keeps what the items had.
#include "ui/containers/tests/tab_test_support.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"

#include <gtest/gtest.h>

namespace {

using ui_testing::component;
using namespace tab_test;

// Drives a live Tab over the pages one, two and three and reads its stored attributes back.
// Changes go in by two paths: resource text given to Make, where bad lists are reported and
// repaired while creation succeeds, and ModifyTab on a finished Tab, where bad values are refused
// with -1. Messages wraps a call to collect what it reports. The toolkit is started once for the
// suite, so tests share it; those that need a device use names of their own and destroy them at
// the end, which keeps them independent of order.
class TabClass : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Start(); }
};

TEST_F(TabClass, WithoutItemsNothingIsSelectedAndNoPageShows) {
    const DBHandle tabs = Make("empty", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    // A null array with count 0 takes away the three items the Tab was created with; the pages
    // stay components of the dialog, so they can still be looked up below.
    ASSERT_EQ(ModifyTab("empty", uiattr::kNames, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(Names(tabs, uiattr::k_SelectedNames).empty());
    for (const char* page : {"one", "two", "three"}) {
        EXPECT_EQ(tab::Int(component("empty", page), uiattr::kVisible), 0) << page;
    }
    tab::Buttons buttons;
    EXPECT_FALSE(tab::tab_calc_btn_rects(tabs, &buttons)) << "no buttons";
    EXPECT_EQ(ui_testing::destroy_device("empty"), 0);
}

TEST_F(TabClass, TheClassDeclaresItsPartsCommandIdAndAnimationDefaults) {
    const int tab_class = 30;
    for (const int id :
         {int(uiattr::k_ClassParts), int(uiattr::k_SelectCommandID), int(tab::k_TabAnimationData)}) {
        // Starts at a value that is no default, so a call that succeeds without writing its result
        // fails the check for 0.
        intptr_t value = -7;
        EXPECT_GE(_ui_krn_inquire_class_default(tab_class, id, &value), 0) << id;
        EXPECT_EQ(value, 0) << id;
    }
    double size = -1.0;
    // Only that a default exists is checked, not which size it is.
    EXPECT_GE(_ui_krn_inquire_class_default(tab_class, uiattr::kFontSize, &size), 0);
}

TEST_F(TabClass, AResourceSelectsItsFirstItemAndShowsOnlyThatPage) {
    const DBHandle tabs = Make("first", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    EXPECT_EQ(SelectedName(tabs), "one");
    EXPECT_EQ(tab::Int(component("first", "one"), uiattr::kVisible), 1);
    EXPECT_EQ(tab::Int(component("first", "two"), uiattr::kVisible), 0);
    EXPECT_EQ(tab::Int(component("first", "three"), uiattr::kVisible), 0);
    EXPECT_EQ(ui_testing::destroy_device("first"), 0);
}

TEST_F(TabClass, AnEqualNamesListKeepsLabelsImagesAndSelectionButDropsTheSelectables) {
    const DBHandle tabs = Make("equal", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char* images[] = {"i1", "i2", "i3"};
    ASSERT_EQ(ModifyTab("equal", uiattr::kItemImage, intptr_t(images), 3), 0);
    const char* selectables[] = {"two", "three"};
    ASSERT_EQ(ModifyTab("equal", uiattr::kSelectableNames, intptr_t(selectables), 2), 0);
    // The second item is chosen on purpose: had the equal list below been taken as a new one, the
    // selection would fall back to "one".
    const char* two[] = {"two"};
    ASSERT_EQ(ModifyTab("equal", uiattr::k_SelectedNames, intptr_t(two), 1), 0);
    const char* same[] = {"one", "two", "three"};
    ASSERT_EQ(ModifyTab("equal", uiattr::kNames, intptr_t(same), 3), 0);
    EXPECT_EQ(SelectedName(tabs), "two");
    EXPECT_EQ(tab::WStrs(tabs, uiattr::kLabels), (std::vector<std::u16string>{u"&Alpha", u"&Beta", u"&Gamma"}));
    EXPECT_EQ(Names(tabs, uiattr::kItemImage), (std::vector<std::string>{"i1", "i2", "i3"}));
    // Unlike labels, images and selection, this list does not survive even an equal Names, so a
    // caller must set SelectableNames after Names.
    EXPECT_TRUE(Names(tabs, uiattr::kSelectableNames).empty());
    // A different list starts afresh: the labels come from the pages, the first item is selected.
    const char* other[] = {"three", "one"};
    ASSERT_EQ(ModifyTab("equal", uiattr::kNames, intptr_t(other), 2), 0);
    EXPECT_EQ(SelectedName(tabs), "three");
    // Labels has to shrink with Names, from three entries to two, or the arrays would no longer
    // match by index.
    EXPECT_EQ(tab::WStrs(tabs, uiattr::kLabels).size(), 2u);
    EXPECT_EQ(ui_testing::destroy_device("equal"), 0);
}

// Each refused change, its message, and that the attribute kept its value.
TEST_F(TabClass, RefusedChangesReportAndKeepTheValue) {
    const DBHandle tabs = Make("refuse", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char16_t* short_labels[] = {u"A", u"B"};
    const char* two_names[] = {"one", "two"};
    const char* unknown[] = {"four"};
    const char* missing_child[] = {"one", "nothing"};
    const char* selectables[] = {"two"};
    // The message is only a part of the expected report, and count stays 0 for an attribute that
    // holds a single value.
    struct Case {
        const char* what;
        int attribute;
        intptr_t value;
        int count;
        const char* message;
    };
    // The cases run in turn on one Tab with three items, so a refusal must leave it intact for the
    // next. One bad name refuses a whole list: "one" has a page, "nothing" has none, and neither
    // is taken. Side 2 is the gap among the valid sides 0, 1, 3 and 4.
    const Case cases[] = {
        {"labels one short", uiattr::kLabels, intptr_t(short_labels), 2, "Labels"},
        {"two selected names", uiattr::k_SelectedNames, intptr_t(two_names), 2, "Attempt to select 2 pages of Tab: "},
        {"selection of no item", uiattr::k_SelectedNames, intptr_t(unknown), 1, "Did not find page <four> in Tab "},
        {"names without pages", uiattr::kNames, intptr_t(missing_child), 2, "does not contain a child named nothing"},
        {"selectables of no item", uiattr::kSelectableNames, intptr_t(unknown), 1, "Did not find item <four> in Tab "},
        {"side 2", uiattr::kLabelAlignment, 2, 0,
         "Invalid alignment: 2, found for attribute: LabelAlignment. Must be one of: UI_TOP (3), UI_BOTTOM (4), "
         "UI_LEFT (0), UI_RIGHT (1)"},
    };
    for (const Case& c : cases) {
        // Starts as success, so the expected -1 can only come from the call inside the lambda.
        int result = 0;
        const std::string messages =
            Messages([&] { result = ModifyTab("refuse", c.attribute, c.value, c.count); });
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
    }
    EXPECT_EQ(tab::WStrs(tabs, uiattr::kLabels).size(), 3u);
    EXPECT_EQ(SelectedName(tabs), "one");
    EXPECT_EQ(Names(tabs, uiattr::kNames).size(), 3u);
    EXPECT_EQ(tab::Int(tabs, uiattr::kLabelAlignment), tab::kTop);
    // An unselectable item cannot be selected even though it is an item.
    ASSERT_EQ(ModifyTab("refuse", uiattr::kSelectableNames, intptr_t(selectables), 1), 0);
    EXPECT_EQ(SelectedName(tabs), "two") << "the selection moved to the only selectable";
    const char* one[] = {"one"};
    const std::string messages = Messages([&] { EXPECT_EQ(ModifyTab("refuse", uiattr::k_SelectedNames, intptr_t(one), 1), -1); });
    EXPECT_NE(messages.find("Attempt to select unselectable page <one>, in Tab: "), std::string::npos) << messages;
    // An empty image list is accepted: the images then come from the pages.
    EXPECT_EQ(ModifyTab("refuse", uiattr::kItemImage, 0, 0), 0);
    EXPECT_EQ(ui_testing::destroy_device("refuse"), 0);
}

// The Tab's own labels in its resource stand; only a Tab without them takes its pages' labels, and a
// list of the wrong length is reported and replaced by them.
TEST_F(TabClass, AResourcesOwnLabelsStandOverThePagesLabels) {
    struct Case {
        const char* device;
        const char* resources;
        std::vector<std::u16string> labels;
        bool reported;
    };
    // Two labels for three names fail the length check, so neither "First" nor "Second" is kept
    // and all three labels come from the pages. The same mistake made through ModifyTab is refused
    // instead.
    const Case cases[] = {
        {"ownlabels", "(.Labels \"First\" \"Second\" \"Third\")", {u"First", u"Second", u"Third"}, false},
        {"pagelabels", "", {u"&Alpha", u"&Beta", u"&Gamma"}, false},
        {"shortlabels", "(.Labels \"First\" \"Second\")", {u"&Alpha", u"&Beta", u"&Gamma"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        DBHandle tabs = DB_NULL_HANDLE;
        // The Tab is created inside Messages because the length is checked during creation.
        const std::string messages =
            Messages([&] { tabs = Make(c.device, std::string("(.Decorated True) ") + c.resources); });
        ASSERT_NE(tabs, DB_NULL_HANDLE);
        EXPECT_EQ(tab::WStrs(tabs, uiattr::kLabels), c.labels);
        // Compared with the flag rather than just searched for, so a report in the two valid cases
        // fails as well.
        EXPECT_EQ(messages.find("Number of: Labels, does not match number of: Names") != std::string::npos,
                  c.reported)
            << messages;
        EXPECT_EQ(ui_testing::destroy_device(c.device), 0);
    }
}

TEST_F(TabClass, AResourceSelectableThatIsNoItemDropsTheSelectables) {
    std::string messages;
    DBHandle tabs = DB_NULL_HANDLE;
    messages = Messages([&] { tabs = Make("repair", "(.Decorated True) (.SelectableNames \"two\" \"nine\")"); });
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    EXPECT_NE(messages.find("Did not find item <nine> in Tab "), std::string::npos) << messages;
    EXPECT_TRUE(Names(tabs, uiattr::kSelectableNames).empty());
    // The valid "two" is dropped together with "nine"; had it been kept, "two" would be selected
    // here instead of the first item.
    EXPECT_EQ(SelectedName(tabs), "one");
    EXPECT_EQ(ui_testing::destroy_device("repair"), 0);
    // Valid selectables select the first of them.
    tabs = Make("selectables", "(.Decorated True) (.SelectableNames \"three\" \"two\")");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    // First means first in SelectableNames, not in Names: "three" wins although "two" comes before
    // it among the items.
    EXPECT_EQ(SelectedName(tabs), "three");
    EXPECT_EQ(ui_testing::destroy_device("selectables"), 0);
}

TEST_F(TabClass, SettingVisibleNamesEmptiesTheItems) {
    const DBHandle tabs = Make("visible", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    const char* pages[] = {"one", "one"};
    // VisibleNames has to be set before Names, since setting it clears the items; the other order
    // would leave the Tab empty. Two entries may name the same page.
    ASSERT_EQ(ModifyTab("visible", uiattr::kVisibleNames, intptr_t(pages), 2), 0);
    EXPECT_TRUE(Names(tabs, uiattr::kNames).empty());
    EXPECT_TRUE(Names(tabs, uiattr::k_SelectedNames).empty());
    // Items that are not components, both showing page one.
    const char* items[] = {"x", "y"};
    ASSERT_EQ(ModifyTab("visible", uiattr::kNames, intptr_t(items), 2), 0);
    EXPECT_EQ(SelectedName(tabs), "x");
    // Index 1 is item "y", which is no component, so its page can only come from the entry at the
    // same index in VisibleNames, the second "one".
    EXPECT_EQ(tab::PageOf(tabs, 1), component("visible", "one"));
    EXPECT_EQ(ui_testing::destroy_device("visible"), 0);
}

} // namespace
