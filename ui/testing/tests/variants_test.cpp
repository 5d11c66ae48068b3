// The test class's variants, each driven by injected input as a later class's tests will drive them.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/menu_stack.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using ui_testing::TestVariant;

// Counts the actions raised in the dialog "v", keyed by component name and action number, as in
// "check 4". Count fills it from the two pointers given when the callback was added, so one
// callback serves three components. SetUp clears it for each test, and reading a key that was
// never raised gives 0.
std::map<std::string, int> raised;

// Both arguments are packed by SetUp: the first is the component's name, the second the action
// number cast to a pointer.
int Count(void* name, void* action) {
    raised[std::string(static_cast<const char*>(name)) + " " + std::to_string(intptr_t(action))]++;
    return 0;
}

// The classes are installed once for the suite, while the dialog is built anew for each test, so
// values such as Set and Integer start fresh.
class Variants : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_CHECK_BUTTON, TestVariant::toggle},
                                {UI_CLASS_SCROLL_BAR, TestVariant::scroll_bar},
                                {UI_CLASS_TEXT_AREA, TestVariant::text_field},
                                {UI_CLASS_PUSH_BUTTON, TestVariant::button},
                                {UI_CLASS_NAKED_WINDOW, TestVariant::popup}};
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("v", "(Dialog v (Components (CheckButton check) (ScrollBar bar)"
                                                 " (TextArea text) (PushButton ok) (NakedWindow pop))"
                                                 " (Resources (ok.Label \"&Save\")))"),
                  0);
        const std::pair<const char*, int> watched[] = {
            {"check", UI_ACTIVATE_ACTION}, {"bar", UI_UPDATE_ACTION}, {"ok", UI_ACTIVATE_ACTION}};
        for (const auto& [name, action] : watched) {
            // The callback keeps the bare name pointer, which stays good because the names are
            // string literals. Count only reads it, so casting the const away does no harm.
            ASSERT_EQ(ui_add_action("v", name, action, Count, const_cast<char*>(name),
                                    reinterpret_cast<void*>(intptr_t(action))),
                      0)
                << name;
        }
        // Comes last, so that nothing raised while the dialog was set up is counted.
        raised.clear();
    }
    void TearDown() override { ui_testing::destroy_device("v"); }

    static DBHandle C(const char* name) { return ui_testing::component("v", name); }
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
};

TEST_F(Variants, AToggleStepsItsSetAndWithThreeStatesCyclesThroughTwo) {
    struct Case {
        int three_state;
        std::vector<int> sets;
    };
    // Starting from 0, two states step 1, 0, 1 and three states step 1, 2, 0; the third click
    // shows where each comes round.
    for (const Case& c : {Case{0, {1, 0, 1}}, Case{1, {1, 2, 0}}}) {
        // Set goes back to 0 for each case. Of the two zeros at the end, the first is its value
        // and the second closes the list.
        ASSERT_EQ(ui_modify("v", "check", uiattr::k3State, c.three_state, uiattr::kSet, 0, 0), 0);
        for (int expected : c.sets) {
            ASSERT_TRUE(ui_testing::click(C("check")));
            EXPECT_EQ(Int("check", uiattr::kSet), expected) << "3State " << c.three_state;
        }
    }
    // Three clicks in each of two cases: every click raises ACTIVATE, also the one that returns
    // Set to 0.
    EXPECT_EQ(raised["check 4"], 6);
}

TEST_F(Variants, AScrollBarPagesWithinItsRangeAndSaysUpdateOnlyOnAChange) {
    // With a range of 0 to 25 and pages of 10, the highest Integer is 25 - 10 = 15.
    ASSERT_EQ(ui_modify("v", "bar", uiattr::kMinInteger, 0, uiattr::kMaxInteger, 25, uiattr::kPageIntervals,
                        10, uiattr::kInteger, 0, 0),
              0);
    const DBHandle bar = C("bar");
    // Right of the middle pages forward: 10, 15 (the last page ends at MaxInteger), then no change.
    for (int expected : {10, 15, 15}) {
        // The bar is 40 wide, so x 35 is right of its middle at 20. The second click would reach
        // 20 and is held at 15.
        ASSERT_TRUE(ui_testing::click_at(bar, 35, 10));
        EXPECT_EQ(Int("bar", uiattr::kInteger), expected);
    }
    // Three clicks but two changes: the last one found the bar at its end and raised nothing.
    EXPECT_EQ(raised["bar 7"], 2);
    // Left of the middle pages back: 15 - 10 = 5.
    ASSERT_TRUE(ui_testing::click_at(bar, 3, 10));
    EXPECT_EQ(Int("bar", uiattr::kInteger), 5);
    // A program's value is kept within the range too.
    ASSERT_EQ(ui_modify("v", "bar", uiattr::kInteger, 90, 0), 0);
    EXPECT_EQ(Int("bar", uiattr::kInteger), 15);
    // One more than before, from the page back. Setting the value from the program changed it from
    // 5 to 15 but raised no UPDATE.
    EXPECT_EQ(raised["bar 7"], 3);
}

TEST_F(Variants, ATextFieldTakesTypedTextOnlyWhenEditable) {
    // The click comes first so that the typed characters have this field to go to.
    ASSERT_TRUE(ui_testing::click(C("text")));
    ui_testing::type(u"ab");
    // Fetches the value anew and copies it on each call, so no pointer into the attribute store is
    // held across a change.
    const auto value = [] {
        return std::u16string(static_cast<const char16_t*>(_ui_attr_retrieve_ptr(C("text"), uiattr::kValue)));
    };
    EXPECT_EQ(value(), u"ab");
    // Only Editable changes; the field is not clicked again, and the old text must stay.
    ASSERT_EQ(ui_modify("v", "text", uiattr::kEditable, 0, 0), 0);
    ui_testing::type(u"c");
    EXPECT_EQ(value(), u"ab");
}

TEST_F(Variants, AButtonTakesItsMnemonicFromItsLabel) {
    EXPECT_EQ(ui_testing::test_class_mnemonic(C("ok")), u'S');
    // "&&" stands for a plain ampersand and is passed over. The single '&' before "chips" counts,
    // and its c comes back in upper case.
    ASSERT_EQ(ui_modify("v", "ok", uiattr::kLabel, u"Fish && &chips", 0), 0);
    EXPECT_EQ(ui_testing::test_class_mnemonic(C("ok")), u'C');
    ASSERT_EQ(ui_modify("v", "ok", uiattr::kLabel, u"None", 0), 0);
    EXPECT_EQ(ui_testing::test_class_mnemonic(C("ok")), 0);
}

TEST_F(Variants, APopupPostsOnTheActiveMenuStackAndUnposts) {
    const DBHandle pop = C("pop");
    EXPECT_FALSE(ui_testing::test_popup_posted(pop));
    EXPECT_EQ(ui_testing::post_test_popup(pop), 0);
    // The refused second post leaves no second entry: one unpost below is enough to empty the
    // stack.
    EXPECT_EQ(ui_testing::post_test_popup(pop), -1) << "posted already";
    EXPECT_EQ(_ui_active_menu_top(), pop);
    EXPECT_EQ(ui_testing::unpost_test_popup(pop), 0);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::post_test_popup(C("ok")), -1) << "not a popup";
}

} // namespace
