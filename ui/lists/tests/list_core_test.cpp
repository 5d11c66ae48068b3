// The List in a dialog from resource text: what its resource check repairs, its geometry, the
// selection rules of each policy under injected clicks, the order of the actions it fires, and the
// argument checks of its operations.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/graphics/images/image.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"
#include "ui/native/base/dnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
namespace a = uiattr;
using win::test::KeyAction;

// Operation codes of the kernel's table.
enum : int {
    UI_item_modify_Op = 2201,
    UI_delete_items_Op = 2205,
    UI_copy_component_Op = 2087,
    UI_get_anchor_cell_index_Op = 2320,
    UI_get_focus_cell_index_Op = 2322,
    UI_get_last_entered_cell_index_Op = 2324,
    UI_get_drag_cell_index_Op = 2326,
};

// Short names of the watched actions, in the order their callbacks ran. Log appends, while SetUp
// and Take empty it.
std::vector<std::string> fired;

// The action code arrives inside the client data pointer, where Watch put it, so one callback
// serves whatever actions a test watches.
int Log(void*, void* action) {
    fired.push_back(_ui_action_short_name(int(intptr_t(action))));
    return 0;
}

// The UI is started once for the suite, while dialogs belong to the single tests. The helpers are
// static and work on the dialog named by device, so one dialog at a time is current; a test that
// loops over cases destroys it before it creates the next.
class Lists : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override { fired.clear(); }
    // Runs also when an ASSERT left a test in the middle of a case, so the dialog of that case
    // does not stay up for the next test.
    void TearDown() override { list_destroy(); }

    // A dialog holding the List "l" (and the given further components) with the given resources.
    static int Create(const std::string& resources, const std::string& components = "") {
        // The counter is never reset, so each dialog made here gets a new name (lists1, lists2 and
        // so on), even within one test.
        device = "lists" + std::to_string(++made);
        // The layout names just l: further components exist in the dialog but get no place in its
        // grid.
        const std::string text = "(Dialog " + device + " (Components (List l)" + components +
                                 ") (Resources (.Layout (Grid (Rows 1) (Cols 1) l)) " + resources + "))";
        return ui_testing::create_device(device, text);
    }
    static void list_destroy() {
        // A dialog is found as the component that bears its own name. A second call, such as
        // TearDown's after a test's own, finds nothing and does nothing.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // The handle is looked up at each call and not kept, because many tests destroy the dialog and
    // create another under a new name.
    static DBHandle L() { return ui_testing::component(device, "l"); }
    static int Int(int attribute) { return _ui_attr_retrieve_int(L(), attribute); }
    static std::vector<int32_t> Ints(int attribute) { return list::IntVector(L(), attribute); }
    static void Watch(std::initializer_list<int> actions) {
        for (const int action : actions) {
            ASSERT_EQ(ui_add_action(device.c_str(), "l", action, Log, nullptr, reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    static std::vector<std::string> Take() {
        // Pending work runs first, so that callbacks still queued are counted. The swap leaves the
        // log empty, and the next Take answers what fired after this one.
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
    // Clicks item k (a little inside its left edge), with the modifier key held when given.
    static void ClickItem(int item, win::Uint modifier = 0, int dx = 30) {
        ui_krn_rect rect{};
        // An item without a place, such as one in a collapsed group, fails here before any input
        // is injected.
        ASSERT_EQ(list::_ui_list_position_rect(L(), item, true, true, &rect), 0) << item;
        if (modifier != 0) {
            ui_testing::key(modifier, KeyAction::down);
        }
        // The click goes to the middle of the row's height, and dx chooses what is hit across it:
        // 3 the check box, 60 the label in the tests of check lists.
        ASSERT_TRUE(ui_testing::click_at(L(), rect.x + dx, rect.y + rect.height / 2));
        if (modifier != 0) {
            ui_testing::key(modifier, KeyAction::up);
        }
        ui_testing::run_until_idle();
    }
    // For attributes answered as an allocated string: the copy is taken before the string is
    // freed, and a null answer becomes "(null)", so that a comparison fails readably.
    static std::string Text(int attribute) {
        char* text = nullptr;
        EXPECT_EQ(ui_inquire(device.c_str(), "l", attribute, &text, 0), 0);
        std::string out = text != nullptr ? text : "(null)";
        _ui_attr_free(attribute, &text, 0);
        return out;
    }
    static inline std::string device;
    static inline int made = 0;
};

// Returns what the step wrote to stderr, where the List's messages go. An ASSERT that fails inside
// the step leaves the step alone; the calling test goes on.
std::string Captured(const std::function<void()>& step) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

int Occurrences(const std::string& text, const std::string& piece) {
    int n = 0;
    // The search resumes one character after the last hit, so overlapping pieces count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(Lists, AnEmptyResourceTakesTheClassDefaults) {
    ASSERT_EQ(Create(""), 0);
    struct Case {
        int attribute;
        int32_t expected;
    };
    const Case cases[] = {
        {a::kSelectionPolicy, list::kSingle}, {a::kOrientation, list::kVertical}, {a::kColumns, 16},
        {a::kVisibleRows, 4},                 {a::kScrollBarPosition, 9},         {a::kScrollBarsWhenNeeded, 1},
        {a::kImageWidth, -32768},             {a::kAlternateColor, 255},
    };
    for (const Case& c : cases) {
        int32_t value = -1;
        EXPECT_EQ(ui_inquire(device.c_str(), "l", c.attribute, &value, 0), 0) << c.attribute;
        EXPECT_EQ(value, c.expected) << _ui_attr_name_text(L(), c.attribute);
    }
    EXPECT_EQ(Text(a::kSelected_image), "UI CheckButton sel image");
    EXPECT_EQ(Text(a::kDont_care_image), "UI CheckButton mv image");
}

TEST_F(Lists, TheResourceCheckReportsAndRepairs) {
    struct Case {
        const char* resources;
        const char* message; // said once; null: nothing said
        int attribute;
        int32_t expected;
    };
    const Case cases[] = {
        {"(l.Names \"a\" \"b\" \"c\") (l.Labels \"A\" \"B\")",
         "Number of: Labels, does not match number of: Names, for List resource:", a::kLabels, 0},
        {"(l.ImageWidth 70000)", "Cannot set ImageWidth to 70000:", a::kImageWidth, -32768},
        {"(l.ListType 2) (l.Orientation 0)", "Cannot set Orientation to UI_HORIZONTAL for a non-standard type List",
         a::kOrientation, list::kVertical},
        {"(l.ListType 1) (l.Wrap True)", "Cannot set Wrap to TRUE for a non-standard type List", a::kWrap, 0},
        {"(l.Orientation 0)", nullptr, a::kWrap, 1},
    };
    for (const Case& c : cases) {
        // Creation succeeds in each case, bad values included: the check reports a value and
        // replaces it instead of refusing the dialog. The last case is valid and says nothing, and
        // shows that a horizontal standard List has Wrap set without being asked.
        const std::string said = Captured([&] { ASSERT_EQ(Create(c.resources), 0) << c.resources; });
        if (c.message != nullptr) {
            EXPECT_EQ(Occurrences(said, c.message), 1) << c.resources << "\n" << said;
        } else {
            // The search is case sensitive, so the dialog's own name, such as "lists7", does not
            // count as a message about the List.
            EXPECT_EQ(said.find("List"), std::string::npos) << said;
        }
        // Labels is an array, so its count is compared; a negative count is taken as 0. Two labels
        // for three names leave none at all: the check drops the whole array and does not fill it
        // up.
        const int32_t value = c.attribute == a::kLabels ? std::max(0, _ui_attr_count(L(), a::kLabels)) : Int(c.attribute);
        EXPECT_EQ(value, c.expected) << c.resources;
        list_destroy();
    }
}

TEST_F(Lists, ColumnLabelsAnswerEveryColumnAndColumnNamesAreRefused) {
    // The tab in "x\ty" makes two columns, while the ColumnLabel text covers the first alone.
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"Name\") (l.Names \"a\" \"b\") (l.Labels \"x\ty\" \"z\")"), 0);
    char16_t** labels = nullptr;
    int count = 0;
    ASSERT_EQ(ui_inquire(device.c_str(), "l", a::kColumnLabels, &count, &labels, 0), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::u16string(labels[0]), u"Name");
    EXPECT_EQ(std::u16string(labels[1]), u"") << "a column without a label answers an empty text";
    // The array was allocated for the inquiry and is freed with the count that came with it, after
    // its texts have been compared.
    _ui_attr_free(a::kColumnLabels, &labels, count);
    char** names = nullptr;
    EXPECT_EQ(ui_inquire(device.c_str(), "l", a::kColumnNames, &count, &names, 0), -1);
}

TEST_F(Lists, ColumnStopsFollowTabsAndTabStops) {
    struct Case {
        const char* resources;
        size_t stops;
    };
    const Case cases[] = {
        {"(l.Names \"a\" \"b\")", 1},
        {"(l.Names \"a\") (l.Labels \"x\ty\tz\")", 3},
        {"(l.Names \"a\") (l.TabStops 10 20)", 3},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0);
        // Clears the stops stored so far, so that the check below sees what ColumnStops works out
        // in this call.
        _ui_attr_modify(L(), list::k_ListColumnStops, 0, 0);
        list::ColumnStops(L(), false);
        const std::vector<int32_t> stops = Ints(list::k_ListColumnStops);
        // Has to be an ASSERT: back() on an empty vector is undefined. The expected numbers are
        // tabs plus one (two tabs in "x\ty\tz" give 3) or tab stops plus one (10 and 20 give 3).
        ASSERT_EQ(stops.size(), c.stops) << c.resources;
        EXPECT_EQ(stops.back(), -32768) << c.resources << ": the last column stretches";
        // The last entry is left out because -32768 is a marker and no position. With 3 stops one
        // pair is compared, with a single stop none.
        for (size_t i = 1; i + 1 < stops.size(); ++i) {
            EXPECT_GT(stops[i], stops[i - 1]) << c.resources;
        }
        list_destroy();
    }
}

TEST_F(Lists, SizeByContentsStaysWithinMaxColumns) {
    ASSERT_EQ(Create("(l.Names \"a\") (l.Labels \"a label far longer than ten average characters\") "
                     "(l.SizeByContents True) (l.MaxColumns 10) (l.Decorated False)"),
              0);
    const int average = list::AverageWidth(list::FontOf(L()));
    ASSERT_GT(average, 0);
    ui_krn_size size{};
    ui_krn_size minimum{};
    list::_ui_list_preferred_size(L(), &size, &minimum);
    EXPECT_LE(size.width, 10 * average) << "no bar is needed for one row";
    // The lower bound shows that the size really follows the contents: the long label pushes the
    // width towards the limit of 10 characters, so anything at or below 5 would be wrong.
    EXPECT_GT(size.width, 5 * average);
}

TEST_F(Lists, ScrolledRowsAndCollapsedGroupsInGeometry) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\" \"i\" \"j\") (l.VisibleRows 3)"), 0);
    _ui_list_vscroll(L(), 0, 0, 5, false);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 5);
    EXPECT_EQ(Text(a::kItemVisible), "f") << "five rows scrolled: the sixth name is at the top";
    // Ten items on a page of three can scroll by at most 10 - 3 = 7 rows, so a request for 100
    // ends at 7.
    _ui_list_vscroll(L(), 0, 0, 100, false);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 7) << "clamped to items minus the page";
    // Naming an item scrolls it to the top.
    ASSERT_EQ(_ui_krn_modify(L(), a::kItemVisible, "c", 0), 0);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 2);
    EXPECT_EQ(Text(a::kItemVisible), "c");
    list_destroy();

    // Each group starts at the item named for it: g1 holds a and b, g2 holds c and d. The states 1
    // and 0 leave g1 open and g2 collapsed.
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\") (l.GroupNames \"g1\" \"g2\") (l.GroupLabels \"One\" \"Two\") "
                     "(l.GroupItems \"a\" \"c\") (l.GroupStates 1 0) (l.VisibleRows 8)"),
              0);
    ASSERT_GT(Int(list::k_ListGroupHeight), 0);
    ui_krn_rect heading{};
    // Headings share the number space of the items: kHeading plus the group's index, here 1 for
    // g2. The hit test answers with the same code.
    ASSERT_EQ(list::_ui_list_position_rect(L(), list::kHeading + 1, true, true, &heading), 0);
    EXPECT_EQ(list::_ui_list_hit_test(L(), heading.x + 5, heading.y + 2, false).code, list::kHeading + 1);
    EXPECT_EQ(list::_ui_list_hit_test(L(), heading.x + 5, heading.y + heading.height + 2, false).code, -1)
        << "below the heading of a collapsed group nothing is hit";
    ui_krn_rect item{};
    // Item 3 is d, which belongs to the collapsed g2.
    EXPECT_EQ(list::_ui_list_position_rect(L(), 3, true, true, &item), -1) << "an item of a collapsed group has no place";
}

TEST_F(Lists, EmptyLabelsHitAndScrollNothing) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.Labels \"\" \"\" \"\") (l.Orientation 0)"), 0);
    // The answers of these calls are dropped on purpose: the test passes when they return at all.
    list::_ui_list_hit_test(L(), 3, 3, false);
    list::_ui_list_hscroll(L(), 11u << 16, 1, 0, false);
    list::ScrollRanges(L());
    SUCCEED() << "a wrapped list of empty labels divides by no zero width";
}

TEST_F(Lists, APressOnACheckOnlyListTogglesTheCheck) {
    ASSERT_EQ(Create("(l.ListType 2) (l.SelectionPolicy 0) (l.Names \"a\" \"b\")"), 0);
    Watch({UI_UPDATE_ACTION});
    // An offset of 60 lands on the label, right of the check box, which in this List still counts
    // as a press on the box.
    ClickItem(1, 0, 60);
    const auto* states = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(L(), a::k_ItemStates));
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states[1], 1) << "the label's press toggles the check box";
    EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE"}));
}

// The same two attributes an application sets are checked against the policy: a single selection
// may be empty, a browse selection may not. Selectable items limit the choice by name, and an
// index past the three items is refused.
TEST_F(Lists, TheSelectionChecksOfEachPolicy) {
    struct Case {
        const char* resources;
        int attribute;
        std::vector<const char*> names;
        std::vector<int32_t> items;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"", a::k_SelectedNames, {"a", "b"}, {}, -1, "List is UI_SINGLE_SELECT, but trying to set 2 selections"},
        {"", a::k_SelectedNames, {}, {}, 0, nullptr},
        {"(l.SelectionPolicy 2)", a::k_SelectedItems, {}, {}, -1, "List is UI_BROWSE_SELECT but trying to set 0 selections"},
        {"(l.SelectableNames \"b\")", a::k_SelectedNames, {"a"}, {}, -1, "Did not find selectable item <a> in List"},
        {"(l.SelectionPolicy 3)", a::k_SelectedItems, {}, {0, 7}, -1, "Did not find selectable item 7 in List"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(l.Names \"a\" \"b\" \"c\") ") + c.resources), 0);
        int result = 0;
        const std::string said = Captured([&] {
            // The attribute decides which of the two lists of a case is sent; the other stays
            // empty. A count of 0 sends an empty selection.
            result = c.attribute == a::k_SelectedNames
                         ? ui_modify(device.c_str(), "l", c.attribute, int(c.names.size()), c.names.data(), 0)
                         : ui_modify(device.c_str(), "l", c.attribute, int(c.items.size()), c.items.data(), 0);
        });
        EXPECT_EQ(result, c.result) << c.resources;
        if (c.message != nullptr) {
            EXPECT_NE(said.find(c.message), std::string::npos) << c.resources << "\n" << said;
        }
        list_destroy();
    }
}

// Steps of a case build on each other. In the first, a click on 2 sets the base, Shift on 5
// selects 2 to 5, Shift on 3 goes back to the base and selects 2 to 3, and Control on 4 adds 4. In
// the second, Control takes 2 out and makes it the anchor, so Shift on 4 deselects 2 to 4 and
// leaves 0, 1 and 5.
TEST_F(Lists, ClicksSelectByPolicy) {
    struct Step {
        int item;
        win::Uint modifier;
        std::vector<int32_t> selection;
    };
    struct Case {
        const char* what;
        int policy;
        std::vector<Step> steps;
    };
    const win::Uint shift = win::VK_SHIFT;
    const win::Uint control = win::VK_CONTROL;
    const Case cases[] = {
        {"extended ranges from a saved base", list::kExtended,
         {{2, 0, {2}}, {5, shift, {2, 3, 4, 5}}, {3, shift, {2, 3}}, {4, control, {2, 3, 4}}}},
        {"shift from an unselected anchor deselects", list::kExtended,
         {{0, 0, {0}}, {5, shift, {0, 1, 2, 3, 4, 5}}, {2, control, {0, 1, 3, 4, 5}}, {4, shift, {0, 1, 5}}}},
        {"a second click deselects a single selection", list::kSingle, {{1, 0, {1}}, {1, 0, {}}}},
        {"browse keeps its one selection", list::kBrowse, {{1, 0, {1}}, {1, 0, {1}}}},
        {"multiple toggles", list::kMultiple, {{1, 0, {1}}, {3, 0, {1, 3}}, {1, 0, {3}}}},
    };
    for (const Case& c : cases) {
        // Seven visible rows for seven items: each item can be clicked without scrolling first.
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\") (l.VisibleRows 7) (l.SelectionPolicy " +
                         std::to_string(c.policy) + ")"),
                  0);
        for (const Step& step : c.steps) {
            ClickItem(step.item, step.modifier);
            // A second passes between the clicks, so that two clicks on one item count as two
            // single clicks and not as a double click.
            ui_testing::advance(1000);
            EXPECT_EQ(Ints(a::k_SelectedItems), step.selection) << c.what << ", item " << step.item;
        }
        // The names are kept in step with the indices; their count is compared once, after the
        // last step.
        EXPECT_EQ(_ui_attr_count(L(), a::k_SelectedNames), int(c.steps.back().selection.size())) << c.what;
        list_destroy();
    }
}

TEST_F(Lists, APressOnEmptySpaceClearsExceptInBrowse) {
    for (const int policy : {list::kExtended, list::kBrowse}) {
        // Six visible rows for two items leave empty space below them that still belongs to the
        // List.
        ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.VisibleRows 6) (l.SelectionPolicy " + std::to_string(policy) + ")"), 0);
        ClickItem(1);
        ui_testing::advance(1000);
        ui_krn_rect last{};
        ASSERT_EQ(list::_ui_list_position_rect(L(), 1, true, true, &last), 0);
        // Item 1 is in the second row, and three heights below its top the fifth row begins:
        // inside the six rows, but past the last item.
        ASSERT_TRUE(ui_testing::click_at(L(), last.x + 10, last.y + 3 * last.height));
        ui_testing::run_until_idle();
        EXPECT_EQ(Ints(a::k_SelectedItems), policy == list::kBrowse ? std::vector<int32_t>{1} : std::vector<int32_t>{})
            << policy;
        list_destroy();
    }
}

// With a delay of 0, SELECT fires at the release. A delay of -1 holds it back until some time
// within the next 600 ms. A second click ends the wait: SELECT comes at once, followed by
// ACTIVATE, and the delayed SELECT does not fire again afterwards.
TEST_F(Lists, TheSelectDelayOrdersSelectAndActivate) {
    struct Case {
        int delay;
        bool double_click;
        std::vector<std::string> at_release;
        std::vector<std::string> after_delay;
    };
    const Case cases[] = {
        {0, false, {"SELECT"}, {}},
        {-1, false, {}, {"SELECT"}},
        {-1, true, {"SELECT", "ACTIVATE"}, {}},
        {500, true, {"SELECT", "ACTIVATE"}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.SelectDelay " + std::to_string(c.delay) + ")"), 0);
        Watch({UI_SELECT_ACTION, UI_ACTIVATE_ACTION});
        ClickItem(1);
        if (c.double_click) {
            // 100 ms is short enough for the two clicks to count as a double click.
            ui_testing::advance(100);
            ClickItem(1);
        }
        // Take handles pending work but does not advance the clock, so a SELECT that still waits
        // for its delay does not show up here.
        EXPECT_EQ(Take(), c.at_release) << "delay " << c.delay << (c.double_click ? ", double click" : "");
        ui_testing::advance(600);
        EXPECT_EQ(Take(), c.after_delay) << "delay " << c.delay << (c.double_click ? ", double click" : "");
        list_destroy();
    }
}

// The countable items are the selectable ones, a and b. From {1, 0, 1}, one of the two is checked,
// so the first press checks both, and the second finds both checked and clears them. Item c keeps
// its 1 throughout, and each press fires a single UPDATE.
TEST_F(Lists, TheAllItemsBoxChecksAndUnchecksTheCountableItems) {
    ASSERT_EQ(Create("(l.ListType 3) (l.ColumnLabel \"Item\") (l.Names \"a\" \"b\" \"c\") (l.SelectableNames \"a\" \"b\")"),
              0);
    const int32_t start[3] = {1, 0, 1};
    _ui_attr_modify(L(), a::k_ItemStates, intptr_t(start), 3);
    // The states were written straight into the attribute, so the checked items are counted again
    // before the box is pressed.
    list::RecountChecks(L());
    Watch({UI_UPDATE_ACTION});
    ASSERT_GT(Int(list::k_ListHeaderHeight), 0);
    // The box sits at the left end of the header. The pause afterwards keeps the second press from
    // counting as part of a double click.
    auto press_box = [] {
        ASSERT_TRUE(ui_testing::click_at(L(), 2, Int(list::k_ListHeaderHeight) / 2));
        ui_testing::run_until_idle();
        ui_testing::advance(1000);
    };
    // Reads the attribute again and copies the three states at each call, so that no pointer is
    // held across a press.
    auto states = [] {
        const auto* s = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(L(), a::k_ItemStates));
        return std::vector<int>{s[0], s[1], s[2]};
    };
    press_box();
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1})) << "some checked: all countable become checked; c keeps its own";
    EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE"}));
    press_box();
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 1})) << "all checked: all countable become unchecked";
    EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE"}));
}

// The press at offset 3 lands in the check box. SELECT arrives although SelectDelay is 500 and the
// clock has not been advanced, and it comes after UPDATE.
TEST_F(Lists, ACheckPressUnderBrowseTogglesAndSelectsAtOnce) {
    ASSERT_EQ(Create("(l.ListType 2) (l.SelectionPolicy 2) (l.SelectDelay 500) (l.Names \"a\" \"b\")"), 0);
    Watch({UI_SELECT_ACTION, UI_UPDATE_ACTION});
    ClickItem(1, 0, 3);
    EXPECT_EQ(Take(), (std::vector<std::string>{"UPDATE", "SELECT"}));
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{1}));
}

TEST_F(Lists, OperationsCheckTheirArguments) {
    // The MenuBar is a real component of the same dialog, so the copy is refused for its class and
    // not because the name is unknown.
    ASSERT_EQ(Create("(l.Names \"a\" \"b\")", " (MenuBar bar)"), 0);
    EXPECT_EQ(ui_do_operation(device.c_str(), "l", UI_delete_items_Op, 0, nullptr), 0) << "nothing to delete";
    std::string said = Captured([] { EXPECT_EQ(ui_do_operation(device.c_str(), "l", UI_delete_items_Op, -1, nullptr), -1); });
    EXPECT_NE(said.find("List DeleteItems: No items specified"), std::string::npos) << said;
    said = Captured([] {
        EXPECT_EQ(ui_do_operation(device.c_str(), "l", UI_copy_component_Op, device.c_str(), "bar", "copy", 0), -1);
    });
    EXPECT_NE(said.find("List CopyComponent: MenuBar is not a valid component class"), std::string::npos) << said;
    said = Captured([] { EXPECT_EQ(ui_do_operation(device.c_str(), "l", UI_item_modify_Op, "zz", 0), -1); });
    EXPECT_NE(said.find("does not contain an item named zz"), std::string::npos) << said;
}

// Four different positions are planted: anchor 1, focus 2, last entered 3 and drag 0. Row 3 from
// all four operations therefore shows which one they read, and column 1 comes from
// k_ListLastColumn.
TEST_F(Lists, CellQueriesAnswerTheLastEnteredPosition) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\") (l.SelectionPolicy 4)"), 0);
    _ui_attr_modify(L(), a::k_SelAnchorPos, 1, 0);
    _ui_attr_modify(L(), a::k_FocusItem, 2, 0);
    _ui_attr_modify(L(), a::k_LastEnteredItemId, 3, 0);
    _ui_attr_modify(L(), a::k_DragItemIndex, 0, 0);
    _ui_attr_modify(L(), list::k_ListLastColumn, 1, 0);
    for (const int operation : {UI_get_anchor_cell_index_Op, UI_get_focus_cell_index_Op,
                                UI_get_last_entered_cell_index_Op, UI_get_drag_cell_index_Op}) {
        // Starting at -9, an output that an operation left unwritten cannot be mistaken for an
        // answer.
        int32_t row = -9;
        int32_t column = -9;
        EXPECT_EQ(ui_do_operation(device.c_str(), "l", operation, &row, &column), 0);
        EXPECT_EQ(row, 3) << operation;
        EXPECT_EQ(column, 1) << operation;
    }
}

} // namespace

namespace {

// A trail drives the List: each Activate line sets the recorded selection and fires ACTIVATE.
TEST_F(Lists, ATrailSelectsAndActivates) {
    // A fixed name in place of Create's running number; since it is stored in device, the helpers
    // and TearDown find this dialog as well.
    device = "listtrail";
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog listtrail (Components (List l)) (Resources (.Layout (Grid "
                                                "(Rows 1) (Cols 1) l)) (l.Names \"a\" \"b\" \"c\") "
                                                "(l.SelectionPolicy 3)))"),
              0);
    Watch({UI_SELECT_ACTION, UI_ACTIVATE_ACTION, UI_EXPAND_ACTION});
    const char* trails = std::getenv("UI_LISTS_TRAILS");
    // The folder of the trails comes from the environment, and the test fails here when the
    // variable is not set.
    ASSERT_NE(trails, nullptr);
    const ui_testing::TrailResult played = ui_testing::play_trail(std::string(trails) + "/select_and_activate.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 4);
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{0, 2}));
    // ACTIVATE does not bring a SELECT with it in playback: four played lines give four actions,
    // in the order of the lines.
    EXPECT_EQ(Take(), (std::vector<std::string>{"ACTIVATE", "SELECT", "ACTIVATE", "EXPAND"}));
}

} // namespace

namespace {

using win::test::MouseButton;

// Presses at one point of the List, moves to the next ones and releases at the last.
// The pointer rests step_ms after each move, and hold_steps times step_ms more before the release.
void PressMoveRelease(DBHandle l, std::initializer_list<std::pair<int, int>> points, uint64_t step_ms = 0,
                      int hold_steps = 0) {
    // The list needs at least one point, since the first one is dereferenced for the press.
    auto at = points.begin();
    ASSERT_TRUE(ui_testing::move_at(l, at->first, at->second));
    win::test::mouse_press(MouseButton::left);
    // The press is handled before the pointer moves, so the List has taken it at the first point.
    ui_testing::run_until_idle();
    for (++at; at != points.end(); ++at) {
        ASSERT_TRUE(ui_testing::move_at(l, at->first, at->second));
        if (step_ms > 0) {
            ui_testing::advance(step_ms);
        }
    }
    // Time passes in separate steps with the button still down and the pointer at rest, which lets
    // the List's own repeated work, such as scrolling during a drag, go on between them.
    for (int i = 0; i < hold_steps; ++i) {
        ui_testing::advance(step_ms);
    }
    win::test::mouse_release(MouseButton::left);
    ui_testing::run_until_idle();
}

TEST_F(Lists, DraggingAHeaderBorderResizesItsColumn) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"Name\tSize\") (l.Names \"x\" \"y\") (l.Labels \"One\t1\" \"Two\t2\")"),
              0);
    // Half the header's height below the top decoration: a point inside the header, where the
    // border can be grabbed.
    const int y = Int(a::k_TopDecorDim) + Int(list::k_ListHeaderHeight) / 2;
    const int edge = list::_ui_list_column_x(L(), 0);
    // The press is 2 pixels left of the border and the release 28 right of it, a way of 30 pixels.
    // The border is expected that far to the right, with a tolerance of 2 around edge + 29.
    PressMoveRelease(L(), {{edge - 2, y}, {edge + 10, y}, {edge + 28, y}});
    EXPECT_NEAR(list::_ui_list_column_x(L(), 0), edge + 30 - 1, 2) << "the border follows the pointer";
    EXPECT_LT(list::_ui_list_column_x(L(), 0), list::_ui_list_column_x(L(), 1)) << "the next column keeps its width after it";
}

TEST_F(Lists, ADoubleClickOnAHeaderBorderSizesTheColumnToItsContents) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"Name\tSize\") (l.Names \"x\" \"y\") (l.Labels \"One\t1\" \"Two\t2\") "
                     "(l.TabStops 12) (l.Columns 30)"),
              0);
    const int y = Int(a::k_TopDecorDim) + Int(list::k_ListHeaderHeight) / 2;
    const int edge = list::_ui_list_column_x(L(), 0);
    ASSERT_TRUE(ui_testing::click_at(L(), edge - 2, y));
    // Within 100 ms the second click makes a double click; the border has not moved in between, so
    // the same point hits it again.
    ui_testing::advance(100);
    ASSERT_TRUE(ui_testing::click_at(L(), edge - 2, y));
    const int narrowed = list::_ui_list_column_x(L(), 0);
    EXPECT_LT(narrowed, edge - 30) << "twelve characters shrink to the width of \"One\" and \"Two\"";
    // Column -1 gives the left end of the first column, so this checks that the column kept more
    // than 10 pixels and did not collapse.
    EXPECT_GT(narrowed, list::_ui_list_column_x(L(), -1) + 10);
}

TEST_F(Lists, DraggingBelowTheLastRowScrollsAndExtends) {
    std::string names;
    for (int i = 0; i < 20; ++i) {
        names += " \"n" + std::to_string(i) + "\"";
    }
    ASSERT_EQ(Create("(l.Names" + names + ") (l.VisibleRows 5) (l.SelectionPolicy 4)"), 0);
    ui_krn_rect first{};
    ASSERT_EQ(list::_ui_list_position_rect(L(), 1, true, true, &first), 0);
    // Ten pixels below the bottom edge of the List, so the pointer is outside it while the button
    // stays down.
    const int below = Int(a::k_Height) + 10;
    // Two moves and four rests of 50 ms each make 300 ms outside the List. The second move goes
    // one pixel further down, and the rests do not move the pointer at all.
    PressMoveRelease(L(), {{first.x + 20, first.y + 2}, {first.x + 20, below}, {first.x + 20, below + 1}}, 50, 4);
    const int focus = Int(a::k_FocusItem);
    EXPECT_GE(focus, 6) << "one row a step: the focus passed the last visible row";
    EXPECT_GE(Int(list::k_ListVScrollPos), 1) << "the rows scrolled with it";
    // The expected range is built from the focus that was reached, so the test does not depend on
    // the exact number of rows scrolled: a focus of 6 asks for items 1 to 6.
    std::vector<int32_t> range;
    for (int i = 1; i <= focus; ++i) {
        range.push_back(i);
    }
    EXPECT_EQ(Ints(a::k_SelectedItems), range) << "the selection extends from the pressed row";
}

// A drag site keeps a multiple selection while the pointer stays on the pressed row, so the whole
// selection can be dragged; leaving the row starts the drag from the List with the pressed item.
TEST_F(Lists, LeavingThePressedRowOfADragSiteStartsTheDrag) {
    struct Case {
        const char* what;
        int dy;            // pointer moved this far below the press
        bool drag_site;
        bool started;
        std::vector<int32_t> selected; // after the release
    };
    const Case cases[] = {
        {"within the row", 1, true, false, {2}},
        {"one row below", 20, true, true, {1, 2}},
        {"not a drag site", 20, false, false, {2, 3}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(l.Names \"a\" \"b\" \"c\" \"d\") (l.SelectionPolicy 4)") +
                         (c.drag_site ? " (l.ValidDragSite True)" : "")),
                  0);
        Watch({UI_DRAG_ACTION});
        // Items 1 and 2 are selected before the press on 2, so the press falls on a row that is
        // already part of a multiple selection.
        ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedItems, 2, std::vector<int32_t>{1, 2}.data(), 0), 0);
        ui_krn_rect row{};
        ASSERT_EQ(list::_ui_list_position_rect(L(), 2, true, true, &row), 0);
        const int y = row.y + row.height / 2;
        // At a height of 3 the middle is at 1 and one pixel further is 2, still in the row; a
        // lower row could not hold the first case.
        ASSERT_GT(row.height, 2);
        // The distance adapts to the font. In a row 16 high, 20 becomes 18: from the middle at 8
        // the pointer gets to 26, which is in the next row (16 to 31). In a row 24 high the 20
        // stays and leads from 12 to 32, again one row below.
        const int dy = c.dy < row.height ? c.dy : row.height + 2;
        ASSERT_TRUE(ui_testing::move_at(L(), row.x + 20, y));
        win::test::mouse_press(MouseButton::left);
        ui_testing::run_until_idle();
        ASSERT_TRUE(ui_testing::move_at(L(), row.x + 20, y + dy));
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_dnd_get_source() == L(), c.started) << c.what;
        EXPECT_EQ(Take(), c.started ? std::vector<std::string>{"DRAG"} : std::vector<std::string>{}) << c.what;
        if (c.started) {
            // The drag carries the pressed item, 2, and not the first of the selection.
            EXPECT_EQ(Int(a::k_DragItemIndex), 2) << c.what;
        }
        win::test::mouse_release(MouseButton::left);
        ui_testing::run_until_idle();
        // The drag source can outlast the release of the button; it is cleared so that the next
        // case starts without a drag.
        if (_ui_dnd_get_source() != DB_NULL_HANDLE) {
            _ui_dnd_start(DB_NULL_HANDLE);
        }
        // A press and release within the row reduces the selection to the pressed item, a started
        // drag leaves both items selected, and without a drag site the same move extends the
        // selection from 2 to 3.
        EXPECT_EQ(Ints(a::k_SelectedItems), c.selected) << c.what;
        list_destroy();
    }
}

} // namespace

namespace {

TEST_F(Lists, OnlyApplicationAttributesAreOpenToTheApplication) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\")"), 0);
    int32_t value = 0;
    EXPECT_EQ(ui_inquire(device.c_str(), "l", a::kVisibleRows, &value, 0), 0);
    EXPECT_EQ(ui_inquire(device.c_str(), "l", a::k_FocusItem, &value, 0), -1)
        << "stored on the List, but not an application attribute";
    EXPECT_EQ(ui_inquire(device.c_str(), "l", list::k_ListCellHeight, &value, 0), -1);
}

// The instance method force_modify answers 1 for HorzCells and VertCells, whatever the value, and
// 0 for an attribute such as Columns.
TEST_F(Lists, HorzCellsAndVertCellsAreAppliedEvenWhenUnchanged) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.HorzCells 2)"), 0);
    EXPECT_EQ(ui_modify(device.c_str(), "l", a::kHorzCells, 2, 0), 0) << "the same value is taken";
    ui_inst_methods* methods = _ui_krn_get_inst_methods(L());
    ASSERT_NE(methods, nullptr);
    // The method is optional in the table of instance methods, so it is checked before it is
    // called.
    ASSERT_NE(methods->force_modify, nullptr);
    EXPECT_EQ(methods->force_modify(L(), a::kHorzCells, 2, 0), 1);
    EXPECT_EQ(methods->force_modify(L(), a::kVertCells, -1, 0), 1);
    EXPECT_EQ(methods->force_modify(L(), a::kColumns, 16, 0), 0) << "other attributes keep the kernel's rule";
}

} // namespace

namespace {

// The positions read like a three by three field: 1 is the upper left corner, 5 the middle without
// any bar and 9 the lower right corner, which is the default. Corners have two bars, and the
// middles of the sides have one.
TEST_F(Lists, ScrollBarPositionsPlaceTheBarsAroundTheItems) {
    struct Case {
        int position;
        bool horizontal;
        bool vertical;
        bool top;
        bool left;
    };
    const Case cases[] = {
        {1, true, true, true, true},    {2, true, false, true, false}, {3, true, true, true, false},
        {4, false, true, false, true},  {5, false, false, false, false}, {6, false, true, false, false},
        {7, true, true, false, true},   {8, true, false, false, false}, {9, true, true, false, false},
    };
    for (const Case& c : cases) {
        // One item needs no bar, so ScrollBarsWhenNeeded is turned off to have the bars present
        // anyway.
        ASSERT_EQ(Create("(l.Names \"a\") (l.ScrollBarsWhenNeeded False) (l.ScrollBarPosition " +
                         std::to_string(c.position) + ")"),
                  0);
        // Bit 1 stands for the horizontal bar and bit 2 for the vertical one: position 7 gives 3,
        // position 8 gives 1 and position 5 gives 0.
        EXPECT_EQ(_ui_list_scrollbar_sides(L()), (c.horizontal ? 1 : 0) | (c.vertical ? 2 : 0)) << c.position;
        list::Areas areas{};
        list::_ui_list_areas(L(), 100, 80, &areas);
        const int hb = c.horizontal ? Int(a::k_HorzScrollHeight) : 0;
        const int vb = c.vertical ? Int(a::k_VertScrollWidth) : 0;
        ASSERT_TRUE(!c.horizontal || hb > 0) << c.position;
        const ui_krn_rect& inner = areas.inner;
        // A bar on the left or at the top moves the items by its thickness, while a bar on the
        // right or at the bottom leaves their origin alone. The size shrinks by the bar in either
        // case.
        EXPECT_EQ(areas.items.x, inner.x + (c.left ? vb : 0)) << c.position;
        EXPECT_EQ(areas.items.y, inner.y + (c.top ? hb : 0)) << c.position;
        EXPECT_EQ(areas.items.width, inner.width - vb) << c.position;
        EXPECT_EQ(areas.items.height, inner.height - hb) << c.position;
        if (c.horizontal) {
            // A lower bar starts right where the items end, so no gap and no overlap is allowed
            // between them.
            EXPECT_EQ(areas.hbar.y, c.top ? inner.y : areas.items.y + areas.items.height) << c.position;
        }
        if (c.vertical) {
            EXPECT_EQ(areas.vbar.x, c.left ? inner.x : areas.items.x + areas.items.width) << c.position;
        }
        list_destroy();
    }
}

} // namespace

namespace {

// Items given to a List whose dialog is already up show as they would have at creation: the same
// pixels, the same scroll range.
TEST_F(Lists, ItemsGivenAfterTheDialogIsUpShowAsIfGivenAtCreation) {
    struct Case {
        const char* what;
        std::vector<const char*> names;
        std::vector<const char16_t*> labels;
        const char* resources;
    };
    const Case cases[] = {
        {"names alone", {"a", "b"}, {}, "(l.Names \"a\" \"b\")"},
        {"names and labels", {"x", "y", "z"}, {u"Alpha", u"Beta", u"Gamma"},
         "(l.Names \"x\" \"y\" \"z\") (l.Labels \"Alpha\" \"Beta\" \"Gamma\")"},
        {"more items than rows", {"1", "2", "3", "4", "5", "6"}, {u"one", u"two", u"three", u"four", u"five", u"six"},
         "(l.Names \"1\" \"2\" \"3\" \"4\" \"5\" \"6\") (l.Labels \"one\" \"two\" \"three\" \"four\" \"five\" \"six\")"},
    };
    // Both dialogs of a case share these settings, and the bars are present with and without
    // items, so the pictures can differ by the items alone.
    const std::string fixed = "(l.Columns 10) (l.VisibleRows 3) (l.ScrollBarsWhenNeeded False) ";
    for (const Case& c : cases) {
        ASSERT_EQ(Create(fixed + c.resources), 0) << c.what;
        ui_testing::run_until_idle();
        // Within this loop made is the picture and hides the fixture's counter of the same name;
        // Create still uses the counter.
        const plat::win::test::Image made = ui_testing::snapshot(L());
        const int range = Int(list::k_ListVScrollMax);
        list_destroy();

        ASSERT_EQ(Create(fixed), 0) << c.what;
        ui_testing::run_until_idle();
        const int n = int(c.names.size());
        if (c.labels.empty()) {
            ASSERT_EQ(ui_modify(device.c_str(), "l", a::kNames, n, c.names.data(), 0), 0) << c.what;
        } else {
            // Names and labels go in with one call, so the List never holds names and labels of
            // different counts.
            ASSERT_EQ(ui_modify(device.c_str(), "l", a::kNames, n, c.names.data(), a::kLabels, n, c.labels.data(), 0),
                      0)
                << c.what;
        }
        ui_testing::run_until_idle();
        EXPECT_GT(Int(list::k_ListCellHeight), 0) << c.what;
        EXPECT_EQ(Int(list::k_ListVScrollMax), range) << c.what;
        // The pictures must be equal pixel for pixel, with no tolerance.
        EXPECT_TRUE(ui_testing::snapshot(L()) == made) << c.what << ": the late items are not drawn as made ones";
        list_destroy();
    }
}

} // namespace

namespace {

// A label's symbol tokens (start, name, end) take the room of the symbol's image; a name that is no
// symbol stays text, as do the tokens of a List without symbols.
TEST_F(Lists, SymbolTokensInLabelsAreMeasuredAsTheirImages) {
    const std::string symbols = "(l.SymbolNames \"0\" \"1\" \"2\") (l.SymbolImages \"UI CheckButton unsel image\""
                                " \"UI CheckButton sel image\" \"UI CheckButton mv image\")";
    // The cell width of a one-item List with the label.
    auto width = [&](const std::string& resources, const std::u16string& label) {
        EXPECT_EQ(Create(resources), 0);
        const char* names[] = {"a"};
        const char16_t* labels[] = {label.c_str()};
        // The characters 1 and 2 are made the start and end marks before the label is given, so
        // the label is measured with them in force.
        EXPECT_EQ(ui_modify(device.c_str(), "l", a::k_TokenStart, 1, a::k_TokenEnd, 2, 0), 0);
        EXPECT_EQ(ui_modify(device.c_str(), "l", a::kNames, 1, names, a::kLabels, 1, labels, 0), 0);
        ui_testing::run_until_idle();
        const int w = Int(list::k_ListCellWidth);
        list_destroy();
        return w;
    };
    int32_t image = 0;
    int32_t height = 0;
    ASSERT_EQ(_ui_krn_image_get_info(_ui_image_find("UI CheckButton sel image"), &image, &height, nullptr, nullptr,
                                     nullptr),
              0);
    ASSERT_GT(image, 0);
    // The width with an empty label is what a cell takes by itself; the cases add the width of the
    // images to it.
    const int empty = width(symbols, u"");
    // The literals are split because a hex escape takes as many hex digits as follow it: written
    // together, "\x011" would be the one character 0x11.
    const std::u16string on = u"\x01" u"1\x02";
    const std::u16string unknown = u"\x01" u"7\x02";
    struct Case {
        const char* what;
        bool with_symbols;
        std::u16string label;
        int expected;
    };
    // The second case counts twice the width of the one image measured above, so it relies on the
    // symbol images being equally wide. An unknown name is compared with a List that has no
    // symbols, where the same characters are plain text.
    const Case cases[] = {
        {"one symbol", true, on, empty + image},
        {"two symbols", true, u"\x01" u"0\x02\x01" u"2\x02", empty + 2 * image},
        {"a name that is no symbol", true, unknown, width("", unknown)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(width(c.with_symbols ? symbols : "", c.label), c.expected) << c.what;
    }
    EXPECT_NE(width("", on), empty + image) << "without symbols the tokens stay text";
}

} // namespace

namespace {

// Bars that only late items need show at their full thickness in a dialog managed once, the same as
// when the items came with the resource: a bar parked while it was not needed keeps its thickness
// when the List is measured again.
TEST_F(Lists, BarsThatLateItemsNeedShowAsIfTheItemsCameAtCreation) {
    struct Case {
        const char* what;
        std::vector<const char*> names;
        bool horizontal;
    };
    const Case cases[] = {
        {"more items than rows", {"1", "2", "3", "4", "5", "6"}, false},
        {"wider and more items", {"first_long_item", "second_long_item", "third_long_item", "fourth_long_item"},
         true},
    };
    // Creates and manages the dialog with direct calls in place of Create, so that the number of
    // times the List is managed is known: once here, and once more where the test asks for it.
    const auto manage_once = [](const std::string& resources) {
        device = "lists" + std::to_string(++made);
        const std::string text = "(Dialog " + device +
                                 " (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l)) "
                                 "(l.Columns 6) (l.VisibleRows 3) " +
                                 resources + "))";
        ASSERT_EQ(ui_create_device_from_string(device.c_str(), device.c_str(), text.c_str()), 0);
        ASSERT_EQ(ui_manage_device(device.c_str()), 0);
        ui_testing::run_until_idle();
    };
    // Sub-component 0 is the horizontal bar and 1 the vertical one. A bar that is not needed may
    // still exist, and is then known by its unplaced x.
    const auto placed = [](int index) {
        const DBHandle bar = _ui_krn_get_sub_component(L(), index);
        return bar != DB_NULL_HANDLE && _ui_attr_retrieve_int(bar, a::k_X) != UI_UNPLACED;
    };
    for (const Case& c : cases) {
        std::string names = "(l.Names";
        for (const char* name : c.names) {
            names += std::string(" \"") + name + "\"";
        }
        manage_once(names + ")");
        ASSERT_TRUE(placed(1)) << c.what;
        ASSERT_EQ(placed(0), c.horizontal) << c.what;
        // The picture to match: the same items, given with the resource, with their bars in place
        // from the start.
        const plat::win::test::Image made_with_items = ui_testing::snapshot(L());
        list_destroy();

        manage_once("");
        EXPECT_FALSE(placed(0) || placed(1)) << c.what;
        // Measured again, as a layout shown again manages its components, while no bar is needed.
        ASSERT_EQ(_ui_krn_manage(L()), 1) << c.what;
        ASSERT_EQ(ui_modify(device.c_str(), "l", a::kNames, int(c.names.size()), c.names.data(), 0), 0) << c.what;
        ui_testing::run_until_idle();
        EXPECT_TRUE(placed(1)) << c.what;
        EXPECT_EQ(placed(0), c.horizontal) << c.what;
        const DBHandle vertical = _ui_krn_get_sub_component(L(), 1);
        // Checked before the comparison below, which two widths of 0 would pass as well.
        EXPECT_GT(Int(a::k_VertScrollWidth), 0) << c.what;
        EXPECT_EQ(_ui_attr_retrieve_int(vertical, a::k_Width), Int(a::k_VertScrollWidth)) << c.what;
        EXPECT_TRUE(ui_testing::snapshot(L()) == made_with_items) << c.what << ": the late bars are not drawn as made ones";
        list_destroy();
    }
}

// A SELECT with no select command queues the activate command of the first selected item; an item
// without one queues nothing.
TEST_F(Lists, ASelectQueuesTheCommandOfTheFirstSelectedItem) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\")"), 0);
    ui_testing::run_until_idle();
    const DBHandle list = ui_testing::component(device, "l");
    uiCmdCommand* item = _uicmd_command_alloc_holder("list.item.b");
    ASSERT_NE(item, nullptr);
    // One entry per item, in the order of the names: b has a command, a and c have none.
    void* commands[] = {nullptr, item, nullptr};
    ASSERT_EQ(_ui_krn_class_modify(list, uiattr::k_ItemActivateCommandID, 3, commands, 0), 0);
    const struct {
        std::vector<const char*> selected;
        int queued;
    } cases[] = {{{"b"}, 1}, {{"a"}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected.front());
        ASSERT_EQ(_ui_krn_class_modify(list, uiattr::k_SelectedNames, int(c.selected.size()), c.selected.data(), 0),
                  0);
        ui_testing::run_until_idle();
        // The callback is called directly and the queue is inspected before the next idle run,
        // which would already have executed the command and emptied the queue.
        ASSERT_EQ(_ui_krn_callback(list, UI_SELECT_ACTION), 0);
        EXPECT_EQ(_ui_krn_command_is_queued(item, nullptr), c.queued);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_krn_command_is_queued(item, nullptr), 0) << "it ran once";
    }
}

} // namespace
