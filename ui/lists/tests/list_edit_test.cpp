// The List's edits in a dialog from resource text: inserting, moving and deleting items and groups
// (the order, the stored positions, the selection and the cell components that follow them), and the
// item and group inquire and modify operations.
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/desktop_services.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/list_class.h"
#include "ui/lists/tests/kept_trails.h"
#include "ui/lists/tests/parent_background.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/native/base/dnd.h"
#include "ui/native/base/window_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

// Operation codes of the kernel's table.
enum : int {
    // Op passes these numbers on as they are, so a wrong one would run a different operation. The
    // "index" operations address items, groups, columns and cells by position, the others by name.
    // A position of -1 stands for every item or every group in the two index_modify calls that use
    // it below.
    UI_item_modify_Op = 2201,
    UI_item_inquire_Op = 2202,
    UI_insert_items_Op = 2204,
    UI_delete_items_Op = 2205,
    UI_group_modify_Op = 2269,
    UI_group_inquire_Op = 2270,
    UI_insert_groups_Op = 2272,
    UI_item_index_modify_Op = 2279,
    UI_group_index_modify_Op = 2282,
    UI_move_items_Op = 2286,
    UI_insert_items_by_index_Op = 2300,
    UI_delete_items_by_index_Op = 2304,
    UI_add_component_Op = 2053,
    UI_column_index_modify_Op = 2234,
    UI_column_index_inquire_Op = 2235,
    UI_cell_index_modify_Op = 2237,
    UI_cell_index_inquire_Op = 2238,
};

using Names = std::vector<std::string>;

// Fixture shared by the whole suite. Its helpers and its two data members are static, so
// captureless lambdas in the case tables can call Op, L and Texts directly. They work on whichever
// dialog Create made last, because the name in device is read again at each call.
class Edits : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    // Tests that loop over cases call this themselves after each case, and GoogleTest calls it
    // once more after the body. The lookup makes that last call do nothing when the dialog is
    // already gone, and it also covers tests that destroy the dialog as part of their steps. The
    // dialog is found as a component under its own name.
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // A dialog holding the List "l" with the given resources.
    static int Create(const std::string& resources, const std::string& panes = "") {
        // Each dialog gets a name of its own, edits1, edits2 and so on, and nothing in the suite
        // resets the counter. Assigning device here moves all the helpers to the new dialog. A
        // dialog made earlier and not torn down stays alive but is no longer reached by L, Op or
        // TearDown.
        device = "edits" + std::to_string(++made);
        // With resources (l.Names "a") the text becomes (Dialog edits1 (Components (List l))
        // (Resources (.Layout ...) (l.Names "a"))). The panes text goes after the dialog's closing
        // bracket, so menu panes are defined beside the dialog and not inside it. Both arguments
        // must therefore be complete bracketed entries.
        const std::string text = "(Dialog " + device +
                                 " (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l)) " +
                                 resources + "))" + panes;
        // The result is kept while the event loop runs dry, so layout and first painting are done
        // before a test reads sizes, scroll positions or label rectangles. It is returned rather
        // than asserted here, so each test can stop at its own failing line.
        const int made_ok = ui_testing::create_device(device, text);
        ui_testing::run_until_idle();
        return made_ok;
    }
    // Every name is preceded by a blank, so the result can follow "(l.Names" directly. Names go in
    // unescaped, which means they must not hold a quote or a backslash with a meaning in resource
    // text.
    static std::string Items(const Names& names) {
        std::string text;
        for (const std::string& name : names) {
            text += " \"" + name + "\"";
        }
        return text;
    }
    // The items " \"n0\" \"n1\" ..." of a resource's Names.
    static std::string Numbered(int count) {
        // The number in a name equals the item's position, so n12 is item 12 until something is
        // inserted, moved or deleted. Tests rely on this when they compare a scroll position with
        // a name.
        std::string text;
        for (int i = 0; i < count; ++i) {
            text += " \"n" + std::to_string(i) + "\"";
        }
        return text;
    }
    // Looked up afresh at each use instead of being stored, since most tests make several dialogs
    // in turn and a handle kept from an earlier one would name a destroyed List.
    static DBHandle L() { return ui_testing::component(device, "l"); }
    static int Int(int attribute) { return _ui_attr_retrieve_int(L(), attribute); }
    static std::vector<int32_t> Ints(int attribute) { return list::IntVector(L(), attribute); }
    static Names Texts(int attribute) {
        Names out;
        // The strings are copied into std::string, so the result can be compared with a later
        // state after the List's own array has changed. An attribute with a count of zero gives an
        // empty vector.
        const int count = list::Count(L(), attribute);
        for (int i = 0; i < count; ++i) {
            out.emplace_back(list::Texts(L(), attribute)[i]);
        }
        return out;
    }
    // The arguments are handed on without conversion, so the call sites must give exactly the
    // types an operation reads: sizes are cast to int, and labels are char16_t strings. Operations
    // that take attribute and value pairs need the closing 0; those that take just a count and an
    // array, such as moving and deleting, are called without it.
    template <class... Rest> static int Op(int operation, Rest... rest) {
        return ui_do_operation(device.c_str(), "l", operation, rest...);
    }
    static inline std::string device;
    static inline int made = 0;
};

// Runs one step and returns what it wrote to stderr, which is where the List's refusals appear.
// GoogleTest allows one stderr capture at a time, so a step must not call this again. An ASSERT
// inside the step leaves just the lambda, and the test goes on after it.
std::string Captured(const std::function<void()>& step) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

// The result points into the strings of names and owns nothing. The vector passed in has to
// outlive it and stay unchanged, so callers pass a case's own member and never a temporary.
std::vector<const char*> Words(const Names& names) {
    std::vector<const char*> words;
    for (const std::string& name : names) {
        words.push_back(name.c_str());
    }
    return words;
}

TEST_F(Edits, InsertedItemsTakeTheirPlaceOrAreRefusedWhole) {
    // The third member of the call, after, is sent as _RelativePlacement: 1 puts the new items
    // behind the reference and 0 before it. When the reference is not found the same value picks
    // an end of the List: 1 gives the front, as in c a b, and 0 the back, as in a b c. A null
    // reference with 0 also means the back.
    struct Case {
        const char* reference;
        int after;
        Names inserted;
        Names expected;
        const char* said; // the message of a refusal
    };
    const Case cases[] = {
        {"a", 1, {"c"}, {"a", "c", "b"}, nullptr},
        {"a", 0, {"c"}, {"c", "a", "b"}, nullptr},
        {"zz", 1, {"c"}, {"c", "a", "b"}, nullptr},
        {"zz", 0, {"c"}, {"a", "b", "c"}, nullptr},
        {nullptr, 0, {"c", "d"}, {"a", "b", "c", "d"}, nullptr},
        {"a", 1, {"d", "b"}, {"a", "b"}, "Names already contains \"b\" modifying List"},
        {"a", 1, {"d", "d"}, {"a", "d", "d", "b"}, nullptr}, // equal new names are not compared
        {"a", 1, {"d", ""}, {"a", "b"}, "Names #1 is NULL modifying List"},
    };
    // Every case starts from a fresh List holding a and b, since a successful case changes the
    // names that the next one would be compared with.
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names \"a\" \"b\")"), 0);
        const std::vector<const char*> words = Words(c.inserted);
        int result = 0;
        const std::string said = Captured([&] {
            // The count goes first, then the array, then the attribute list with its closing 0.
            // The placement is one of those attributes, so it could be left out, and then the new
            // items follow the reference.
            result = Op(UI_insert_items_Op, c.reference, int(words.size()), words.data(), a::k_RelativePlacement,
                        c.after, 0);
        });
        // A case with a message expects -1 and unchanged names, even when part of the batch was
        // acceptable: with d and b as new names, d is not inserted either because b is already
        // there.
        EXPECT_EQ(result, c.said != nullptr ? -1 : 0) << said;
        EXPECT_EQ(Texts(a::kNames), c.expected) << (c.reference ? c.reference : "(null)") << " " << c.after;
        if (c.said != nullptr) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        TearDown();
    }
}

TEST_F(Edits, InsertionKeepsTheParallelArraysAndPositionsInStep) {
    // The focus stands on item 3 and two items come in at p = reference + 1. For p = 1 and p = 3
    // the focus moves to 3 + 2 = 5, since an insertion at the focus item's own position pushes it
    // down. For p = 4 the new items land behind it and it stays 3.
    struct Case {
        int reference; // by index: the new items follow it
        int32_t focus;
    };
    // Two items inserted at p = 1, 3 and 4 around the focus on item 3.
    for (const Case& c : {Case{0, 5}, Case{2, 5}, Case{3, 3}}) {
        // Background colours exist before the insertion and foreground colours do not, so one call
        // checks both how an existing array is widened and how a new one is created.
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\" \"e\") (l.ItemBackgroundColors 1 2 3 4 5)"), 0);
        _ui_attr_modify(L(), a::k_FocusItem, 3, 0);
        const char* names[] = {"x", "y"};
        // The array gives one colour per new item: -1 leaves x with the List's own colour and 7
        // goes to y. With reference 0 the new items are 1 and 2, so the 7 must end up at index 2
        // of seven entries.
        const int32_t colours[] = {-1, 7};
        ASSERT_EQ(Op(UI_insert_items_by_index_Op, c.reference, 2, names, a::kItemForegroundColors, 2, colours, 0), 0);
        EXPECT_EQ(Int(a::k_FocusItem), c.focus) << c.reference;
        const int p = c.reference + 1;
        std::vector<int32_t> background{1, 2, 3, 4, 5};
        // The two entries of the new items are -1 although the call said nothing about
        // backgrounds. With reference 0 the array reads 1 -1 -1 2 3 4 5, so the old colours stay
        // with their items.
        background.insert(background.begin() + p, 2, -1);
        EXPECT_EQ(Ints(a::kItemBackgroundColors), background) << "new items take the List's own colour";
        std::vector<int32_t> foreground(7, -1);
        foreground[p + 1] = 7;
        EXPECT_EQ(Ints(a::kItemForegroundColors), foreground) << "the old items keep the List's colour";
        TearDown();
    }
}

TEST_F(Edits, InsertionIntoAnEmptyBrowseListSelectsTheFirstSelectableItem) {
    // Policy 2 is browse, which keeps one item selected whenever it can. The List starts empty, so
    // there is nothing to select until the insertion. Item a is missing from the selectable names,
    // and therefore the selection falls on b at index 1 and not on index 0.
    ASSERT_EQ(Create("(l.SelectionPolicy 2)"), 0);
    const char* names[] = {"a", "b", "c"};
    const char* selectable[] = {"b", "c"};
    ASSERT_EQ(Op(UI_insert_items_Op, nullptr, 3, names, a::kSelectableNames, 2, selectable, 0), 0);
    EXPECT_EQ(Texts(a::kSelectableNames), (Names{"b", "c"}));
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{1}));
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"b"}));
}

TEST_F(Edits, GroupsNeedFirstItemsInOrder) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\")"), 0);
    const char* groups[] = {"g1", "g2"};
    // The first items must follow the order of the names. Here g1 would start at c, item 2, and g2
    // at a, item 0, so the whole call is refused and no group is stored, not even g1.
    const char* descending[] = {"c", "a"};
    const std::string said =
        Captured([&] { EXPECT_EQ(Op(UI_insert_groups_Op, nullptr, 2, groups, a::kGroupItems, 2, descending, 0), -1); });
    EXPECT_NE(said.find("List InsertGroups: No GroupItems specified for List"), std::string::npos) << said;
    EXPECT_TRUE(Texts(a::kGroupNames).empty());

    const char* firsts[] = {"a", "c"};
    ASSERT_EQ(Op(UI_insert_groups_Op, nullptr, 2, groups, a::kGroupItems, 2, firsts, 0), 0);
    const char* later[] = {"g3"};
    // An empty first item makes a group without items. Its stored index is the number of items, 4
    // here, so g1 covers 0 and 1, g2 covers 2 and 3, and g3 starts where the items end.
    const char* empty[] = {""};
    ASSERT_EQ(Op(UI_insert_groups_Op, "g2", 1, later, a::kGroupItems, 1, empty, 0), 0);
    EXPECT_EQ(Texts(a::kGroupNames), (Names{"g1", "g2", "g3"}));
    EXPECT_EQ(Ints(list::k_GroupItemIndices), (std::vector<int32_t>{0, 2, 4})) << "an empty first item: no items";
    // A new item inside a group's range joins that group.
    const char* item[] = {"b2"};
    // Item b2 goes in after b, at position 2, which is also where g2 starts. The start of g2 moves
    // to 3, so b2 falls into g1, and the empty g3 moves to 5 to stay at the new end.
    ASSERT_EQ(Op(UI_insert_items_Op, "b", 1, item, 0), 0);
    EXPECT_EQ(Ints(list::k_GroupItemIndices), (std::vector<int32_t>{0, 3, 5}));
}

// Labels given for new groups leave the old headings with empty labels, as they were shown before;
// old items take their names, which an item without a label shows.
TEST_F(Edits, LabelsOfNewGroupsLeaveTheOldHeadingsEmpty) {
    ASSERT_EQ(
        Create("(l.ShowGroupHeading True) (l.Names \"a\" \"b\") (l.GroupNames \"g1\") (l.GroupItems \"a\") "
               "(l.VisibleRows 8)"),
        0);
    // The List has no labels before this call. Giving one to the new item creates the array, and
    // the old entries are filled with the names a and b, because an empty entry would blank items
    // that had shown their names.
    const char* item[] = {"c"};
    const char16_t* item_label[] = {u"Cee"};
    ASSERT_EQ(Op(UI_insert_items_Op, "b", 1, item, a::kLabels, 1, item_label, 0), 0);
    const char* group[] = {"g2"};
    const char* first[] = {"c"};
    const char16_t* group_label[] = {u"Two"};
    ASSERT_EQ(
        Op(UI_insert_groups_Op, "g1", 1, group, a::kGroupItems, 1, first, a::kGroupLabels, 1, group_label, 0),
        0);
    // Copies a wide string array in the way Texts does for narrow ones, so that item labels and
    // group labels can be compared whole.
    const auto wides = [](int attribute) {
        std::vector<std::u16string> out;
        for (int i = 0; i < list::Count(L(), attribute); ++i) {
            out.emplace_back(list::Wides(L(), attribute)[i]);
        }
        return out;
    };
    EXPECT_EQ(wides(a::kLabels), (std::vector<std::u16string>{u"a", u"b", u"Cee"}));
    EXPECT_EQ(wides(a::kGroupLabels), (std::vector<std::u16string>{u"", u"Two"}));
    ui_testing::run_until_idle();
    // The painted labels: code, x, y, width, height each.
    const std::vector<int32_t> rects = Ints(list::k_ListLabelRects);
    std::vector<std::pair<int32_t, bool>> drawn; // code, something written
    // Five numbers describe each painted label, so the loop steps by five and stops when fewer
    // than five are left. The fourth is the width, and zero there means that nothing was written
    // for that entry.
    for (size_t i = 0; i + 4 < rects.size(); i += 5) {
        drawn.emplace_back(rects[i], rects[i + 3] > 0);
    }
    // Codes from kHeading on stand for headings, kHeading + 1 being the second group's, and small
    // codes are item positions. The order is the painting order from top to bottom: heading g1, a,
    // b, heading g2, c. The first heading has an entry but zero width.
    const std::vector<std::pair<int32_t, bool>> expected{
        {list::kHeading, false}, {0, true}, {1, true}, {list::kHeading + 1, true}, {2, true}};
    EXPECT_EQ(drawn, expected) << "old items show their names; the old heading shows nothing";
}

TEST_F(Edits, MovedItemsFollowTheReferenceInTheGivenOrder) {
    struct Case {
        const char* reference;
        Names moved;
        Names expected;
    };
    // The moved items are taken out first and then put behind the reference in the order given.
    // Moving a and e behind c leaves b c d, and then gives b c a e d. A null reference means the
    // front, and moving b behind a, where it already is, succeeds and changes nothing.
    const Case cases[] = {
        {"c", {"a", "e"}, {"b", "c", "a", "e", "d"}},
        {"a", {"d"}, {"a", "d", "b", "c", "e"}},
        {"a", {"b"}, {"a", "b", "c", "d", "e"}},
        {nullptr, {"e", "d"}, {"e", "d", "a", "b", "c"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\" \"e\") (l.Labels \"A\" \"B\" \"C\" \"D\" \"E\")"), 0);
        const std::vector<const char*> words = Words(c.moved);
        ASSERT_EQ(Op(UI_move_items_Op, c.reference, int(words.size()), words.data()), 0);
        EXPECT_EQ(Texts(a::kNames), c.expected);
        // Each label is the capital of its item's name, so joining the first five gives one string
        // to compare: for b c a e d the labels must read BCAED. A label array left in its old
        // order would read ABCDE.
        std::u16string labels;
        for (int i = 0; i < 5; ++i) {
            labels += list::Wides(L(), a::kLabels)[i];
        }
        std::u16string expected;
        for (const std::string& name : c.expected) {
            expected += char16_t(name[0] - 'a' + 'A');
        }
        EXPECT_EQ(labels, expected) << "labels move with their items";
        TearDown();
    }
}

TEST_F(Edits, AMoveKeepsTheSelectionByNameAndTheGroupsByPosition) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\" \"e\") (l.SelectionPolicy 3) "
                     "(l.GroupNames \"g1\" \"g2\") (l.GroupItems \"a\" \"c\")"),
              0);
    // Items a and d are selected at positions 0 and 3. Moving c to the end shifts d to 2, so the
    // stored positions must change to 0 and 2 while the selected names stay the same.
    const char* selected[] = {"a", "d"};
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, 2, selected, 0), 0);
    const char* moved[] = {"c"};
    // Groups are kept by position: g2 starts at position 2 before and after the move. That place
    // held c and now holds d, so the reported first item changes although the groups were not
    // touched.
    ASSERT_EQ(Op(UI_move_items_Op, "e", 1, moved), 0);
    EXPECT_EQ(Texts(a::kNames), (Names{"a", "b", "d", "e", "c"}));
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"a", "d"}));
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Texts(a::kGroupItems), (Names{"a", "d"})) << "g2 starts at whatever stands at its first position";

    // Both refused moves begin with a valid name, so an operation that moved items while still
    // checking the list would leave a changed order behind. The names are compared after both.
    const char* twice[] = {"a", "b", "a"};
    const std::string said = Captured([&] { EXPECT_EQ(Op(UI_move_items_Op, "e", 3, twice), -1); });
    EXPECT_NE(said.find("List MoveItems: Duplicate item 0 found"), std::string::npos) << said;
    const char* unknown[] = {"a", "zz"};
    EXPECT_EQ(Op(UI_move_items_Op, "e", 2, unknown), -1);
    EXPECT_EQ(Texts(a::kNames), (Names{"a", "b", "d", "e", "c"})) << "a refused move changes nothing";
}

TEST_F(Edits, DeletionShiftsOrForgetsThePositions) {
    struct Case {
        int32_t focus;
        int32_t hot;
        int32_t focus_after;
        int32_t hot_after;
    };
    // Items 2 and 4 go. A position at 5 has two deleted items before it and becomes 3. A position
    // at 4 is deleted itself: the focus falls back to 0, while the hot item becomes -1, meaning
    // none. Positions 1 and 0 lie before the deleted ones and stay.
    for (const Case& c : {Case{5, 5, 3, 3}, Case{4, 4, 0, -1}, Case{1, 0, 1, 0}}) {
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\" \"e\" \"f\")"), 0);
        _ui_attr_modify(L(), a::k_FocusItem, c.focus, 0);
        _ui_attr_modify(L(), list::k_ListHotItem, c.hot, 0);
        // The positions refer to the List as it is before the call, so 2 and 4 are c and e.
        // Deleting them one by one with the numbers taken literally would remove c and then f.
        const int32_t gone[] = {2, 4};
        ASSERT_EQ(Op(UI_delete_items_by_index_Op, 2, gone), 0);
        EXPECT_EQ(Texts(a::kNames), (Names{"a", "b", "d", "f"}));
        EXPECT_EQ(Int(a::k_FocusItem), c.focus_after) << c.focus;
        EXPECT_EQ(Int(list::k_ListHotItem), c.hot_after) << c.hot;
        TearDown();
    }
}

TEST_F(Edits, DeletionChecksEveryEntryFirst) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.SelectionPolicy 3) (l.SelectableNames \"b\" \"c\") "
                     "(l.GroupNames \"g\") (l.GroupItems \"b\")"),
              0);
    const char* selected[] = {"b", "c"};
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, 2, selected, 0), 0);
    // The known name comes first and the unknown second, so the unchanged names show that the
    // whole array is checked before anything is removed.
    const char* mixed[] = {"b", "zz"};
    const std::string said = Captured([&] { EXPECT_EQ(Op(UI_delete_items_Op, 2, mixed), -1); });
    EXPECT_NE(said.find("does not contain an item named zz"), std::string::npos) << said;
    EXPECT_EQ(Texts(a::kNames), (Names{"a", "b", "c"}));

    // Deleting b touches four things at once. It leaves the selectable names and the selection, c
    // moves from position 2 to 1 and its selected index with it, and the group that started at b
    // keeps position 1, where c now stands.
    const char* one[] = {"b"};
    ASSERT_EQ(Op(UI_delete_items_Op, 1, one), 0);
    EXPECT_EQ(Texts(a::kSelectableNames), (Names{"c"}));
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"c"}));
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{1}));
    EXPECT_EQ(Texts(a::kGroupItems), (Names{"c"})) << "the group starts at the following item";
}

TEST_F(Edits, DeletingTheBrowseSelectionSelectsTheFirstSelectableItem) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.SelectionPolicy 2) (l.SelectableNames \"b\" \"c\")"),
              0);
    const char* selected[] = {"c"};
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, 1, selected, 0), 0);
    ASSERT_EQ(Texts(a::k_SelectedNames), (Names{"c"}));
    // The browse selection c is deleted, so another item must be chosen. The first item, a, is not
    // selectable, and the selection goes to b.
    const char* gone[] = {"c"};
    ASSERT_EQ(Op(UI_delete_items_Op, 1, gone), 0);
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"b"}));
}

TEST_F(Edits, DeletingGroupsForgetsTheHotAndLastEnteredPositions) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.GroupNames \"g1\" \"g2\") (l.GroupItems \"a\" \"b\")"), 0);
    // The hot position is set to the heading of g2 and the last entered one to item 2. Deleting g1
    // renumbers the headings, so neither is carried over: the first becomes -1 and the second 0.
    _ui_attr_modify(L(), list::k_ListHotItem, list::kHeading + 1, 0);
    _ui_attr_modify(L(), a::k_LastEnteredItemId, 2, 0);
    // A name given twice counts once and is no error here, unlike in a move, where a repeated item
    // refuses the call.
    const char* gone[] = {"g1", "g1"};
    ASSERT_EQ(ui_do_operation(device.c_str(), "l", 2273, 2, gone), 0);
    EXPECT_EQ(Texts(a::kGroupNames), (Names{"g2"}));
    EXPECT_EQ(Texts(a::kGroupItems), (Names{"b"}));
    EXPECT_EQ(Int(list::k_ListHotItem), -1) << "no item shows hot";
    EXPECT_EQ(Int(a::k_LastEnteredItemId), 0);
    // The unknown name stands after a valid one again, and g2 must survive the refused call.
    const char* unknown[] = {"g2", "zz"};
    EXPECT_EQ(ui_do_operation(device.c_str(), "l", 2273, 2, unknown), -1);
    EXPECT_EQ(Texts(a::kGroupNames), (Names{"g2"}));
}

// A cell component stays in its row when items are moved, and follows its item when others are
// inserted or deleted before it.
TEST_F(Edits, ACellComponentKeepsItsRowThroughAMove) {
    ASSERT_EQ(Create("(l.ListType 1) (l.Names \"a\" \"b\" \"c\" \"d\") (l.Labels \"A\tx\" \"B\tx\" \"C\tx\" \"D\tx\")"),
              0);
    ASSERT_EQ(Op(UI_add_component_Op, "push", int(UI_CLASS_PUSH_BUTTON)), 0);
    const DBHandle push = ui_testing::component(device, "push");
    ASSERT_NE(push, DB_NULL_HANDLE);
    // The last two arguments are the row and the column, so the component starts in row 2, which
    // is c's, and in the second column.
    list::_ui_list_place_child(L(), push, 2, 1);
    ui_testing::run_until_idle();
    const int32_t y = _ui_attr_retrieve_int(push, a::k_Y);
    // Moving c to the front gives c a b d. Row 2 now belongs to b, and the component stays there
    // with the same _Y. From here on it goes with b.
    const char* moved[] = {"c"};
    ASSERT_EQ(Op(UI_move_items_Op, nullptr, 1, moved), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Texts(a::kNames), (Names{"c", "a", "b", "d"}));
    EXPECT_EQ(list::_ui_list_cell_child(L(), 2, 1), push) << "the component stays in row 2, now b's";
    EXPECT_EQ(_ui_attr_retrieve_int(push, a::k_Y), y) << "it does not move on the screen";
    // Inserted without a placement and with no reference, the new item goes to the front: new c a
    // b d. Item b moves from row 2 to row 3 and takes the component along.
    const char* before[] = {"new"};
    ASSERT_EQ(Op(UI_insert_items_Op, nullptr, 1, before, 0), 0);
    EXPECT_EQ(list::_ui_list_cell_child(L(), 3, 1), push) << "an insertion before it moves it down with b";
    // Removing a brings b back to row 2, and the component follows. Removing b itself then empties
    // the cell, which ChildSlot reports as -1.
    const char* gone[] = {"a"};
    ASSERT_EQ(Op(UI_delete_items_Op, 1, gone), 0);
    EXPECT_EQ(list::_ui_list_cell_child(L(), 2, 1), push) << "others' deletion leaves it with b";
    const char* own[] = {"b"};
    ASSERT_EQ(Op(UI_delete_items_Op, 1, own), 0);
    EXPECT_EQ(list::ChildSlot(L(), push), -1) << "its item's deletion empties the cell";
}

// The focus item's dotted mark follows the dialog's keyboard cues: hidden cues hide it.
TEST_F(Edits, TheFocusMarkFollowsTheKeyboardCues) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\")"), 0);
    // The mark is painted for the focus item of a List that has the focus, so the focus is given
    // first. Without it the two pictures could be equal for another reason.
    ASSERT_EQ(_ui_update_focus(L()), 0);
    const DBHandle dialog = _ui_krn_get_device_value(L());
    const int32_t flags = _ui_attr_retrieve_int(dialog, a::k_DisplayFlags);
    // Bits 4 and 8 of the dialog's display flags are cleared and replaced by the given value, with
    // all other bits kept. The List is told to redraw and the loop runs dry before the picture is
    // taken, so the picture shows the new flags.
    const auto paint_with = [&](int32_t cues) {
        _ui_attr_modify(dialog, a::k_DisplayFlags, intptr_t((flags & ~0xC) | cues), 0);
        list::_ui_list_redraw(L(), 1);
        ui_testing::run_until_idle();
        return ui_testing::on_screen(L());
    };
    const plat::win::test::Image shown = paint_with(0x8);
    const plat::win::test::Image hidden = paint_with(0);
    ASSERT_FALSE(shown.rgba.empty());
    EXPECT_FALSE(shown == hidden) << "the mark went with the cues";
    EXPECT_TRUE(paint_with(0x8) == shown) << "and came back with them";
    // The flags go back to their first value so the dialog is torn down in the state in which it
    // was made.
    _ui_attr_modify(dialog, a::k_DisplayFlags, intptr_t(flags), 0);
}

// ButtonAlignment arranges an item's image and label: beside it the image takes room before the label;
// above it the row grows by the image and the label starts at the cell's left.
TEST_F(Edits, TheButtonAlignmentArrangesImageAndLabel) {
    struct Sizes {
        int32_t height;
        int32_t image_room;
    };
    // Makes a List for one alignment, reads its two sizes and destroys it. The sizes are taken
    // before TearDown because Int reads the live List. EXPECT is used since GoogleTest's ASSERT
    // macros cannot leave a function that returns a value.
    const auto measure = [&](int alignment) {
        EXPECT_EQ(Create("(l.Names \"a\" \"b\") (l.Labels \"Apple\" \"Banana\") "
                         "(l.ItemImage \"UI CheckButton sel image\" \"\") (l.ButtonAlignment " +
                         std::to_string(alignment) + ")"),
                  0);
        const Sizes sizes{Int(list::k_ListCellHeight), Int(list::k_ListImageWidth)};
        TearDown();
        return sizes;
    };
    // Alignment 441 puts the image before the label, 443 above it and 442 after it. Just the first
    // needs room in front of the label, and just the second needs a taller row, so each size is
    // compared with a case where it must not change.
    const Sizes beside = measure(441);
    const Sizes above = measure(443);
    const Sizes after = measure(442);
    ASSERT_GT(beside.image_room, 0) << "the image stands before the label";
    EXPECT_EQ(above.image_room, 0);
    EXPECT_EQ(after.image_room, 0) << "an image after the label takes no room before it";
    EXPECT_GT(above.height, beside.height) << "one above the other";
    EXPECT_EQ(after.height, beside.height);
}

// A command bound to an item lets go of it when the List goes.
TEST_F(Edits, ADestroyedListLeavesNoLinksInItsItemsCommands) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\")"), 0);
    uiCmdCommand* command = _uicmd_command_find("list.items.destroyed");
    // The command lives in a table outside the dialog and is not removed at the end. A repeated
    // run in the same process finds the existing one instead of making another.
    if (command == nullptr) {
        command = _uicmd_command_alloc_holder("list.items.destroyed");
    }
    ASSERT_NE(command, nullptr);
    // The count is compared with its own starting value and not with zero, so links that the
    // command may already have do not matter.
    const int before = command->component_count;
    ASSERT_EQ(Op(UI_item_modify_Op, "b", a::k_ActivateCommandID, command, 0), 0);
    EXPECT_EQ(command->component_count, before + 1);
    // The dialog is destroyed inside the capture because a link left behind would show as a
    // message at this moment. TearDown finds no dialog afterwards and does nothing.
    const std::string said = Captured([&] { ASSERT_EQ(ui_testing::destroy_device(device), 0); });
    EXPECT_EQ(command->component_count, before) << "no link to the destroyed List";
    EXPECT_EQ(said.find("Could not find component"), std::string::npos) << said;
}

// An arrow key that finds nothing to move to still brings the focus item back into view.
TEST_F(Edits, AKeyWithNowhereToGoShowsTheFocusItem) {
    ASSERT_EQ(Create("(l.VisibleRows 3) (l.Names" + Numbered(8) + ")"), 0);
    list::SetInt(L(), a::k_FocusItem, 0);
    // Eight items in three rows can scroll by 8 - 3 = 5, so the List is moved to its end while the
    // focus stays on item 0, out of view. The position is asserted, since the rest would prove
    // nothing if the List had not scrolled.
    ASSERT_EQ(_ui_list_vscroll(L(), 0, 0, 5, true), 0);
    ASSERT_EQ(Int(list::k_ListVScrollPos), 5);
    // The key's number stands in the upper sixteen bits. The answer is 1, meaning used, although
    // the focus has nowhere to go, and the scroll position returns from 5 to 0.
    EXPECT_EQ(list::_ui_list_key(L(), uint32_t(6) << 16), 1) << "Up on the first item";
    EXPECT_EQ(Int(a::k_FocusItem), 0);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 0) << "the first item shows again";
}

// A page key whose page ends among items that cannot take the focus, with none beyond, comes back to
// the nearest one that can instead of resting the focus on an item that cannot.
TEST_F(Edits, APageEndingAmongUnselectableItemsComesBackToTheNearestSelectable) {
    struct Case {
        const char* selectable;
        int scroll;
        int32_t focus;
        uint32_t key;
        int32_t lands;
    };
    // With three rows a page step is two items. In the first case Page Down from 2 aims at 4, but
    // 4 and 5 are not selectable and nothing follows, so the focus comes back to 3. In the second
    // Page Up from 3 aims at 1, where neither 1 nor 0 will do, and it lands on 2.
    for (const Case& c : {Case{"\"n0\" \"n1\" \"n2\" \"n3\"", 0, 2, 11, 3},
                          Case{"\"n2\" \"n3\" \"n4\" \"n5\"", 3, 3, 10, 2}}) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(Create("(l.VisibleRows 3) (l.Names" + Numbered(6) + ") (l.SelectableNames " + c.selectable + ")"),
                  0);
        // The scroll position is set before the focus so the focus item stands at the edge of the
        // view: the bottom row in the first case and the top row in the second. Elsewhere in the
        // view the key would first go just to the edge.
        ASSERT_EQ(_ui_list_vscroll(L(), 0, 0, c.scroll, true), 0);
        list::SetInt(L(), a::k_FocusItem, c.focus);
        EXPECT_EQ(list::_ui_list_key(L(), c.key << 16), 1);
        EXPECT_EQ(Int(a::k_FocusItem), c.lands);
        TearDown();
    }
}

// A focused component in a cell keeps the focus while the List scrolls it along with its row.
TEST_F(Edits, AFocusedCellComponentKeepsTheFocusWhenItsRowScrolls) {
    ASSERT_EQ(Create("(l.ListType 1) (l.VisibleRows 3) (l.Names" + Numbered(8) + ")"), 0);
    ASSERT_EQ(Op(UI_add_component_Op, "push", int(UI_CLASS_PUSH_BUTTON)), 0);
    const DBHandle push = ui_testing::component(device, "push");
    ASSERT_NE(push, DB_NULL_HANDLE);
    // The component goes into row 2, which stays in view when the List scrolls by one, showing
    // rows 1 to 3. It has to be laid out before it can take the focus, so the loop runs first.
    list::_ui_list_place_child(L(), push, 2, 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_update_focus(push), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_get_focus_component(), push);
    const int32_t y = _ui_attr_retrieve_int(push, a::k_Y);
    // Scrolling by one row moves the component up by one cell height. The focus is read after the
    // loop has run, so a loss of focus that arrives late through an event would be noticed too.
    ASSERT_EQ(_ui_list_vscroll(L(), 0, 0, 1, true), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(push, a::k_Y), y - Int(list::k_ListCellHeight)) << "moved up with its row";
    EXPECT_EQ(_ui_get_focus_component(), push);
}

} // namespace

namespace {

TEST_F(Edits, ItemInquiryAnswersTheItemsArrays) {
    ASSERT_EQ(Create("(l.ListType 2) (l.Names \"a\" \"b\" \"c\") (l.Labels \"A\" \"B\" \"C\") "
                     "(l.ItemForegroundColors 3 4 5)"),
              0);
    // The three states are unchecked, mixed and checked. Item b is mixed, which matters for the
    // two inquiries on it below: _MixedValue answers 1, while Set cannot give a plain yes or no.
    const int32_t states[] = {0, 2, 1};
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_ItemStates, 3, states, 0), 0);
    // The start values differ from the expected answers, so a variable that the inquiry does not
    // write is noticed: colour starts at 0 where 4 is expected, and background at 0 where -1 is
    // expected.
    int32_t set = -1, mixed = -1, colour = 0, background = 0, index = -1;
    char* name = nullptr;
    char16_t* label = nullptr;
    ASSERT_EQ(Op(UI_item_inquire_Op, "b", a::k_MixedValue, &mixed, a::kForegroundColor, &colour,
                 a::kBackgroundColor, &background, a::k_Index, &index, a::k_Name, &name, a::kLabel, &label, 0),
              0);
    EXPECT_EQ(mixed, 1);
    // Set writes 2 and makes the call fail, and the attributes behind it are not answered. That is
    // why after keeps its -1 even though the item has an index. A caller who wants the index of a
    // mixed item has to ask for it first.
    int32_t after = -1;
    EXPECT_EQ(Op(UI_item_inquire_Op, "b", a::kSet, &set, a::k_Index, &after, 0), -1)
        << "a mixed item is neither set nor unset";
    EXPECT_EQ(set, 2);
    EXPECT_EQ(after, -1) << "the inquiry ends at the mixed state";
    ASSERT_EQ(Op(UI_item_inquire_Op, "c", a::kSet, &set, 0), 0);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(colour, 4);
    EXPECT_EQ(background, -1) << "no such array: the List's own colour";
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(name, "b");
    EXPECT_EQ(std::u16string(label), u"B");
    // The inquiry hands out strings that the caller releases, each with the attribute it was asked
    // by.
    _ui_attr_free(a::k_Name, &name, 0);
    _ui_attr_free(a::kLabel, &label, 0);
    // Rows is an attribute of the List and not of an item, so the item inquiry refuses it with a
    // message that names the operation.
    const std::string said = Captured([&] { EXPECT_EQ(Op(UI_item_inquire_Op, "a", a::kRows, &set, 0), -1); });
    EXPECT_NE(said.find("List ItemInquire: Cannot inquire"), std::string::npos) << said;
}

TEST_F(Edits, ARenameFollowsTheItemEverywhere) {
    // Item b is named in four places: the names, the selection, the selectable names and the
    // group's first item. A rename has to reach them all, or a later lookup by the new name would
    // miss in one of them.
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.SelectableNames \"a\" \"b\") (l.GroupNames \"g\") "
                     "(l.GroupItems \"b\")"),
              0);
    const char* selected[] = {"b"};
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, 1, selected, 0), 0);
    ASSERT_EQ(Op(UI_item_modify_Op, "b", a::k_Name, "bee", 0), 0);
    EXPECT_EQ(Texts(a::kNames), (Names{"a", "bee", "c"}));
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"bee"}));
    EXPECT_EQ(Texts(a::kSelectableNames), (Names{"a", "bee"}));
    EXPECT_EQ(Texts(a::kGroupItems), (Names{"bee"}));
    int32_t selected_now = 0;
    ASSERT_EQ(Op(UI_item_inquire_Op, "bee", a::k_Selected, &selected_now, 0), 0) << "found by its new name";
    EXPECT_EQ(selected_now, 1);
}

// The attributes apply in their order: the first that fails ends the modification, those before it
// stay applied and those after it are not.
TEST_F(Edits, AModifyListStopsAtItsFirstFailingAttribute) {
    // Every case sends a label, then an attribute that fails, then a colour. That order shows
    // three things at once: the label stays, the failing attribute changes nothing, and the colour
    // is not reached.
    struct Case {
        const char* resources;
        // The modify calls differ in the number and types of their arguments, so they are stored
        // as functions. They capture nothing and find the dialog through the fixture's static
        // members when they are run.
        std::function<int()> modify;
        const char* said;
    };
    const Case cases[] = {
        {"(l.Names \"a\" \"b\")",
         [] { return Op(UI_item_modify_Op, "a", a::kLabel, u"new", a::k_Name, "b", a::kForegroundColor, 9, 0); },
         "already contains an item named b"},
        {"(l.Names \"a\" \"b\")",
         [] { return Op(UI_item_modify_Op, "a", a::kLabel, u"new", a::k_Name, "", a::kForegroundColor, 9, 0); },
         "item name is NULL"},
        {"(l.Names \"a\" \"b\")",
         [] {
             return Op(UI_item_modify_Op, "a", a::kLabel, u"new", a::kComponent, "nobody", a::kForegroundColor, 9, 0);
         },
         "has no child named nobody"},
        {"(l.Names \"a\" \"b\")",
         [] { return Op(UI_item_modify_Op, "a", a::kLabel, u"new", a::kRows, 3, a::kForegroundColor, 9, 0); },
         "List ItemModify: Cannot modify"},
        {"(l.Names \"a\" \"b\") (l.SelectionPolicy 2)",
         [] { return Op(UI_item_modify_Op, "a", a::kLabel, u"new", a::k_Selected, 0, a::kForegroundColor, 9, 0); },
         nullptr},
        {"(l.Names \"a\" \"b\")",
         [] {
             // Position -1 applies the list to every item. Selecting both items breaks the List's
             // default policy, which allows one, and the refusal happens after the label was
             // already stored for both.
             return Op(UI_item_index_modify_Op, -1, a::kLabel, u"new", a::k_Selected, 1, a::kForegroundColor, 9, 0);
         },
         "UI_SINGLE_SELECT, but trying to set 2 selections"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0);
        // The selection is taken after creation and before the change, because it differs by case:
        // the browse List selects an item on its own and the others start with none.
        const Names selection = Texts(a::k_SelectedNames);
        int result = 0;
        const std::string said = Captured([&] { result = c.modify(); });
        EXPECT_EQ(result, -1) << c.resources;
        if (c.said != nullptr) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        ASSERT_GT(list::Count(L(), a::kLabels), 0) << "the label before the failing attribute stays";
        EXPECT_EQ(std::u16string(list::Wides(L(), a::kLabels)[0]), u"new");
        EXPECT_EQ(list::Count(L(), a::kItemForegroundColors), 0) << "the colour after it is not applied";
        EXPECT_EQ(Texts(a::kNames), (Names{"a", "b"}));
        EXPECT_EQ(Texts(a::k_SelectedNames), selection);
        TearDown();
    }
}

TEST_F(Edits, ItemModificationsFillTheArraysTheyNeed) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\")"), 0);
    // The List has neither foreground colours nor labels yet. Each array is created at full length
    // for the sake of one item: -1 fills the other colours, and the item names fill the other
    // labels.
    ASSERT_EQ(Op(UI_item_modify_Op, "b", a::kForegroundColor, 9, a::kLabel, u"Bee", 0), 0);
    EXPECT_EQ(Ints(a::kItemForegroundColors), (std::vector<int32_t>{-1, 9, -1}));
    ASSERT_EQ(list::Count(L(), a::kLabels), 3);
    EXPECT_EQ(std::u16string(list::Wides(L(), a::kLabels)[0]), u"a") << "the other items keep showing their names";
    EXPECT_EQ(std::u16string(list::Wides(L(), a::kLabels)[1]), u"Bee");
    // Every entry set to -1 says the same as no array at all, so the array is dropped instead of
    // being kept with three entries of -1.
    ASSERT_EQ(Op(UI_item_index_modify_Op, -1, a::kForegroundColor, -1, 0), 0);
    EXPECT_EQ(list::Count(L(), a::kItemForegroundColors), 0) << "-1 for every item clears the array";

    // Selectability: the last selectable item of a subset leaves nothing selectable.
    ASSERT_EQ(Op(UI_item_modify_Op, "a", a::kSensitive, 0, 0), 0);
    EXPECT_EQ(Texts(a::kSelectableNames), (Names{"b", "c"}));
    ASSERT_EQ(Op(UI_item_modify_Op, "b", a::kSensitive, 0, 0), 0);
    ASSERT_EQ(Op(UI_item_modify_Op, "c", a::kSensitive, 0, 0), 0);
    EXPECT_EQ(Int(list::k_ListSelectable), 0);
    ASSERT_EQ(Op(UI_item_modify_Op, "b", a::kSensitive, 1, 0), 0);
    EXPECT_EQ(Texts(a::kSelectableNames), (Names{"b"}));
    EXPECT_EQ(Int(list::k_ListSelectable), 1);
}

TEST_F(Edits, TheOnlyBrowseSelectionCannotBeDeselected) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.SelectionPolicy 2)"), 0);
    // The selection a was made by the List itself, as browse requires. Deselecting it would leave
    // none and is refused. Selecting b is the allowed way to change it, and this replaces a
    // instead of adding to it.
    ASSERT_EQ(Texts(a::k_SelectedNames), (Names{"a"}));
    EXPECT_EQ(Op(UI_item_modify_Op, "a", a::k_Selected, 0, 0), -1);
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"a"}));
    ASSERT_EQ(Op(UI_item_modify_Op, "b", a::k_Selected, 1, 0), 0);
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"b"}));
}

TEST_F(Edits, CheckStatesFollowTheirItemsAndKeepTheTotal) {
    ASSERT_EQ(Create("(l.ListType 2) (l.Names \"a\" \"b\" \"c\")"), 0);
    const int32_t states[] = {1, 0, 1};
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_ItemStates, 3, states, 0), 0);
    ASSERT_EQ(Int(list::k_ListCheckState), 1);
    const char* names[] = {"d"};
    // Item d is inserted behind a and so takes position 1. Set is given as one plain value here,
    // without the count and array that ItemForegroundColors takes, and the 7 is stored as 1. The
    // states of b and c move on to positions 2 and 3.
    ASSERT_EQ(Op(UI_insert_items_Op, "a", 1, names, a::kSet, 7, 0), 0);
    EXPECT_EQ(Ints(a::k_ItemStates), (std::vector<int32_t>{1, 1, 0, 1})) << "any other value checks";
    EXPECT_EQ(Int(list::k_ListCheckState), 2);
    // The states of b and c go with their items, leaving 1 for a and 1 for d. Had the states been
    // cut from the end instead, the 1 and 0 left over would not match.
    const char* gone[] = {"b", "c"};
    ASSERT_EQ(Op(UI_delete_items_Op, 2, gone), 0);
    EXPECT_EQ(Ints(a::k_ItemStates), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(Int(list::k_ListCheckState), 2);
    ASSERT_EQ(Op(UI_item_modify_Op, "d", a::k_MixedValue, 1, 0), 0);
    EXPECT_EQ(Int(list::k_ListCheckState), 1) << "a mixed item is not counted";
}

} // namespace

namespace {

TEST_F(Edits, ACellTextFillsTheFieldsUpToItsColumn) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"A\tB\tC\tD\") (l.Names \"a\" \"b\") (l.Labels \"one\" \"two\")"),
              0);
    // The fields of a label are separated by tabs. The label "one" has just field 0, so writing
    // field 3 adds three tabs, which leaves fields 1 and 2 empty. Without them the text would
    // appear in the wrong column.
    ASSERT_EQ(Op(UI_cell_index_modify_Op, 0, 3, a::kLabel, u"four", 0), 0);
    EXPECT_EQ(std::u16string(list::Wides(L(), a::kLabels)[0]), u"one\t\t\tfour");
    char16_t* text = nullptr;
    ASSERT_EQ(Op(UI_cell_index_inquire_Op, 0, 3, a::kLabel, &text, 0), 0);
    EXPECT_EQ(std::u16string(text), u"four");
    _ui_attr_free(a::kLabel, &text, 0);
    // Row 1 holds "two", which has one field. Asking for field 2 still succeeds and returns an
    // empty string that is released like any other, so callers need no special case for short
    // labels.
    ASSERT_EQ(Op(UI_cell_index_inquire_Op, 1, 2, a::kLabel, &text, 0), 0);
    EXPECT_EQ(std::u16string(text), u"") << "a field the label lacks is empty";
    _ui_attr_free(a::kLabel, &text, 0);
}

TEST_F(Edits, ColumnWidthsAreCheckedAgainstTheirLimits) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"A\tB\") (l.TabStops 10 20) (l.Names \"a\") (l.Labels \"x\ty\")"),
              0);
    struct Case {
        int width;
        int result;
        const char* said;
    };
    // The limits are inclusive: 512 passes and 513 does not. A value of -1 is below the range, yet
    // -32768 is accepted, since it is not taken as a width but asks for the column to be fitted to
    // its contents.
    const Case cases[] = {
        {512, 0, nullptr},
        {513, -1, "List ColumnModify: _Width must be <= 512, modifying List"},
        {-1, -1, "List ColumnModify: _Width must be >= 0, modifying List"},
        {-32768, 0, nullptr},
    };
    // The cases run on one List in this order. The accepted ones change the first column, and the
    // inquiry after the loop reads the second one in the state they leave.
    for (const Case& c : cases) {
        int result = 0;
        const std::string said = Captured([&] { result = Op(UI_column_index_modify_Op, 0, a::k_Width, c.width, 0); });
        EXPECT_EQ(result, c.result) << c.width;
        if (c.said != nullptr) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
    }
    int32_t width = 0;
    // The stops were 10 and 20, so the second column is 20 - 10 = 10 wide. It still is after the
    // first column was set to 512 and then fitted, which shows that the later stop moved along
    // with the earlier one.
    ASSERT_EQ(Op(UI_column_index_inquire_Op, 1, a::k_Width, &width, 0), 0);
    EXPECT_EQ(width, 10) << "the difference to the previous stop, in characters";
    ASSERT_EQ(Op(UI_column_index_modify_Op, 1, a::kLabel, u"Bee", 0), 0);
    char16_t* label = nullptr;
    ASSERT_EQ(Op(UI_column_index_inquire_Op, 1, a::kLabel, &label, 0), 0);
    EXPECT_EQ(std::u16string(label), u"Bee");
    _ui_attr_free(a::kLabel, &label, 0);
    // A bad attribute ends the list; the ones before it keep their effect.
    Captured([] { EXPECT_EQ(Op(UI_column_index_modify_Op, 1, a::kLabel, u"Cee", a::k_Width, 513, 0), -1); });
    ASSERT_EQ(Op(UI_column_index_inquire_Op, 1, a::kLabel, &label, 0), 0);
    EXPECT_EQ(std::u16string(label), u"Cee");
    _ui_attr_free(a::kLabel, &label, 0);
    // The same rule for cells: the text z replaces field 1 of "x\ty" before the unknown component
    // name ends the list.
    Captured([] { EXPECT_EQ(Op(UI_cell_index_modify_Op, 0, 1, a::kLabel, u"z", a::kComponent, "nobody", 0), -1); });
    EXPECT_EQ(std::u16string(list::Wides(L(), a::kLabels)[0]), u"x\tz");
}

TEST_F(Edits, GroupModificationsForOneOrEveryGroup) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.GroupNames \"g1\" \"g2\") (l.GroupItems \"a\" \"b\") "
                     "(l.GroupStates 0 1)",
                     " (MenuPane own (Components (PushButton one)) (Resources (one.Label \"One\")))"),
              0);
    // Asks for one group's state and checks the call's result on the way. The value starts at -1,
    // so a state that was not written cannot pass for 0 or 1.
    auto expanded = [](const char* group) {
        int32_t value = -1;
        EXPECT_EQ(Op(UI_group_inquire_Op, group, a::k_Expanded, &value, 0), 0);
        return value;
    };
    EXPECT_EQ(expanded("g1"), 0);
    EXPECT_EQ(expanded("g2"), 1) << "the states of the resource, element by element";
    ASSERT_EQ(Op(UI_group_index_modify_Op, -1, a::k_Expanded, 0, 0), 0);
    EXPECT_EQ(expanded("g1") + expanded("g2"), 0) << "every group collapsed";
    ASSERT_EQ(Op(UI_group_index_modify_Op, -1, a::k_Expanded, 1, 0), 0);
    EXPECT_EQ(expanded("g1") + expanded("g2"), 2);

    // The pane "own" is defined in the text behind the dialog, as Create's second argument. The
    // group stores the menu by name and gives the name back as a string that the caller releases.
    ASSERT_EQ(Op(UI_group_modify_Op, "g2", a::kPopupMenu, "own", 0), 0);
    char* menu = nullptr;
    ASSERT_EQ(Op(UI_group_inquire_Op, "g2", a::kPopupMenu, &menu, 0), 0);
    EXPECT_STREQ(menu, "own");
    _ui_attr_free(a::kPopupMenu, &menu, 0);

    // A refused name is reported and the rest of the list still applies; any other fault stops the
    // list there, the attributes before it keeping their effect.
    struct Case {
        std::function<int()> modify;
        const char* said;
        int result;
    };
    // The first two cases return 0 in spite of their message: a refused group name is skipped, and
    // the label behind it is still applied. In the last two the label comes first, so it is
    // applied as well, but the fault ends the call with -1. The item operation differs, as it
    // stops at a refused name.
    const Case cases[] = {
        {[] { return Op(UI_group_modify_Op, "g1", a::k_Name, "g2", a::kLabel, u"One", 0); },
         "already contains a group named g2", 0},
        {[] { return Op(UI_group_modify_Op, "g1", a::k_Name, "", a::kLabel, u"One", 0); },
         "Group name is NULL for", 0},
        {[] { return Op(UI_group_modify_Op, "g1", a::kLabel, u"One", a::kPopupMenu, "elsewhere", 0); },
         "List GroupModify: Dialog edits", -1},
        {[] { return Op(UI_group_modify_Op, "g1", a::kLabel, u"One", a::kComponent, "nobody", 0); },
         "has no child named nobody", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        int result = 0;
        const std::string said = Captured([&] { result = c.modify(); });
        EXPECT_EQ(result, c.result);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        ASSERT_GE(list::Count(L(), a::kGroupLabels), 1) << "the label is applied";
        EXPECT_EQ(std::u16string(list::Wides(L(), a::kGroupLabels)[0]), u"One");
        EXPECT_EQ(Texts(a::kGroupNames), (Names{"g1", "g2"}));
        // All four cases use the same dialog and write the same label. Clearing the group labels
        // makes sure that the next case finds a label it has set itself.
        _ui_attr_modify(L(), a::kGroupLabels, 0, 0);
    }
    // Within a group operation Label means the group's label. With position -1 it goes to every
    // group, and the items' labels must remain an empty array.
    ASSERT_EQ(Op(UI_group_index_modify_Op, -1, a::kLabel, u"Same", 0), 0);
    EXPECT_EQ(list::Count(L(), a::kLabels), 0) << "the item labels are untouched";
    ASSERT_EQ(Op(UI_group_modify_Op, "g1", a::k_Name, "first", 0), 0);
    EXPECT_EQ(Texts(a::kGroupNames), (Names{"first", "g2"}));
}

TEST_F(Edits, AComponentInACellIsNamedByItsCell) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"A\tB\") (l.Names \"a\" \"b\") (l.Labels \"x\ty\" \"z\tw\")"), 0);
    ASSERT_EQ(Op(UI_add_component_Op, "push", int(UI_CLASS_PUSH_BUTTON)), 0);
    // Naming an existing component in a cell places it there; the inquiry returns its name.
    // Placing it in cell 0, 0 afterwards takes it out of cell 1, 1, so one component stands in one
    // cell at a time.
    ASSERT_EQ(Op(UI_cell_index_modify_Op, 1, 1, a::kComponent, "push", 0), 0);
    char* name = nullptr;
    ASSERT_EQ(Op(UI_cell_index_inquire_Op, 1, 1, a::kComponent, &name, 0), 0);
    EXPECT_STREQ(name, "push");
    _ui_attr_free(a::kComponent, &name, 0);
    ASSERT_EQ(Op(UI_cell_index_modify_Op, 0, 0, a::kComponent, "push", 0), 0);
    EXPECT_EQ(list::_ui_list_cell_child(L(), 1, 1), DB_NULL_HANDLE) << "placed elsewhere, it leaves its old cell";
    EXPECT_EQ(list::_ui_list_cell_child(L(), 0, 0), ui_testing::component(device, "push"));
    // An unknown name is refused, and the message begins with the cell operation, not with the
    // item operation that takes the same attribute.
    const std::string said =
        Captured([] { EXPECT_EQ(Op(UI_cell_index_modify_Op, 0, 1, a::kComponent, "nobody", 0), -1); });
    EXPECT_NE(said.find("List CellModify:"), std::string::npos) << said;
}

} // namespace

namespace {

TEST_F(Edits, AttributeChangesAreCheckedBeforeTheyAreStored) {
    struct Case {
        const char* resources;
        int attribute;
        int value;
        int result;
        const char* said; // nullptr: no message expected to match
    };
    // Whether a change is allowed depends on the List's state. ListType may change to a check list
    // but not to a tab list once the List is managed, and Rows may change just on a resizeable
    // List. Wrap and a horizontal orientation are refused for a tab list.
    const Case cases[] = {
        {"", a::kListType, list::kTabList, -1, "Cannot modify ListType to 1 after managing List"},
        {"", a::kListType, list::kCheckList, 0, nullptr},
        {"(l.ListType 1)", a::kWrap, 1, -1, "Cannot modify Wrap to TRUE for a non-standard type List"},
        {"(l.ListType 1)", a::kOrientation, list::kHorizontal, -1, "to UI_HORIZONTAL for a non-standard type List"},
        {"", a::kRows, 6, -1, "Cannot modify VisibleRows after managing List"},
        {"(l.Resizeable True)", a::kRows, 6, 0, nullptr},
        {"", a::kImageWidth, 70000, -1, "Cannot modify ImageWidth to 70000"},
        {"", a::kDefaultTab, 513, -1, "DefaultTab must be <= 512, modifying List"},
    };
    for (const Case& c : cases) {
        // The case's resources follow the names, so a case can add to the common List of three
        // items but needs no names of its own.
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") " + std::string(c.resources)), 0);
        int result = 0;
        const std::string said = Captured([&] { result = ui_modify(device.c_str(), "l", c.attribute, c.value, 0); });
        EXPECT_EQ(result, c.result) << _ui_attr_name_text(L(), c.attribute) << " " << c.value << said;
        if (c.said != nullptr) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        // Becoming a check list creates the state array, with one zero for each of the three
        // items, so that later changes of a single state find an entry to write to.
        if (c.attribute == a::kListType && c.result == 0) {
            EXPECT_EQ(Ints(a::k_ItemStates), (std::vector<int32_t>{0, 0, 0})) << "one unchecked state per item";
        }
        if (c.attribute == a::kRows && c.result == 0) {
            EXPECT_EQ(Int(a::kVisibleRows), 6) << "Rows stands for VisibleRows";
        }
        TearDown();
    }
    ASSERT_EQ(Create("(l.Names \"a\")"), 0);
    // _Link is set by the List itself when a link is pressed, and a call through ui_modify is
    // refused. Tests that need a value there write it by handle with _ui_attr_modify.
    const std::string said = Captured([] { EXPECT_EQ(ui_modify(device.c_str(), "l", a::k_Link, "a link", 0), -1); });
    EXPECT_NE(said.find("Cannot modify _Link on List"), std::string::npos) << said;
}

TEST_F(Edits, EveryBadTabStopIsReported) {
    ASSERT_EQ(Create("(l.ListType 1) (l.Names \"a\")"), 0);
    // The first stop is valid, the second lies above 512 and the third below 0. Both bad ones must
    // be named with their index, so the check goes on after the first fault and does not stop
    // there.
    const int32_t stops[] = {10, 600, -5};
    int result = 0;
    const std::string said = Captured([&] { result = ui_modify(device.c_str(), "l", a::kTabStops, 3, stops, 0); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(said.find("TabStops [1] must be <= 512"), std::string::npos) << said;
    EXPECT_NE(said.find("TabStops [2] must be >= 0"), std::string::npos) << said;
}

TEST_F(Edits, NewNamesStartTheItemAndGroupDataAfresh) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"A\tB\") (l.Names \"a\" \"b\") (l.Labels \"x\ty\" \"z\tw\") "
                     "(l.ItemForegroundColors 1 2) (l.ItemHelpText \"h\" \"i\") (l.GroupNames \"g\") (l.GroupItems \"b\")"),
              0);
    // A selection and a component in a cell are added to the labels, colours and help texts from
    // the resource, so that every kind of data that belongs to an item is present before the names
    // are replaced.
    const char* selected[] = {"a"};
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, 1, selected, 0), 0);
    ASSERT_EQ(Op(UI_add_component_Op, "push", int(UI_CLASS_PUSH_BUTTON)), 0);
    ASSERT_EQ(Op(UI_cell_index_modify_Op, 0, 1, a::kComponent, "push", 0), 0);
    const char* names[] = {"p", "q", "r"};
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kNames, 3, names, 0), 0);
    // Replacing the names empties every array that is kept per item, since the old entries would
    // otherwise describe the wrong items. The group names are the exception and keep their one
    // entry, but the group's first item becomes an empty string.
    for (const int attribute : {int(a::k_SelectedNames), int(a::kLabels), int(a::kItemForegroundColors),
                                int(a::kItemHelpText), int(list::k_ListChildren), int(a::kGroupNames)}) {
        EXPECT_EQ(list::Count(L(), attribute), attribute == a::kGroupNames ? 1 : 0)
            << _ui_attr_name_text(L(), attribute);
    }
    EXPECT_EQ(Texts(a::kGroupItems), (Names{""})) << "the groups lose their first items";

    // The last entered group is set by name and stored as a heading code in _LastEnteredItemId,
    // the same attribute that holds an item's position. Codes from kHeading on cannot be mistaken
    // for items.
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_LastEnteredGroup, "g", 0), 0);
    EXPECT_EQ(Int(a::k_LastEnteredItemId), list::kHeading + 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, 1, names, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_MixedValue, 1, 0), 0);
    EXPECT_EQ(list::Count(L(), a::k_SelectedItems), 0) << "a mixed value empties the selection";
}

// What a change of the selection rule does to the selection the user sees, and where the focus goes.
TEST_F(Edits, ANewSelectionPolicyStartsTheSelectionAgain) {
    struct Case {
        const char* what;
        int policy;
        Names selected;
    };
    // The List starts with c and d selected. Under browse the new selection is b, the first
    // selectable item, and not c, so the old selection is dropped before the new rule applies. The
    // other two policies begin with nothing selected.
    const Case cases[] = {
        {"browse: the first selectable item", list::kBrowse, {"b"}},
        {"extended: nothing", list::kExtended, {}},
        {"single: nothing", list::kSingle, {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\") (l.SelectableNames \"b\" \"c\" \"d\") "
                         "(l.SelectionPolicy 3)"),
                  0);
        const char* chosen[] = {"c", "d"};
        ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, 2, chosen, 0), 0);
        ASSERT_EQ(ui_modify(device.c_str(), "l", a::kSelectionPolicy, c.policy, 0), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Texts(a::k_SelectedNames), c.selected) << c.what;
        // Item a is not selectable, so the focus goes to position 1 under all three policies,
        // whether or not anything is selected.
        EXPECT_EQ(Int(a::k_FocusItem), 1) << c.what << ": the focus is on the first selectable item";
        TearDown();
    }
}

// Names, focus and visibility set by a call show where the user goes on from: the List scrolls, the
// focus moves, and the focus attributes read empty again afterwards.
TEST_F(Edits, FocusAndVisibilitySetByACallScrollTheList) {
    const std::string names = Numbered(20);
    struct Case {
        const char* what;
        int attribute;
        int scrolled; // the vertical position afterwards
        int focus;    // _FocusItem afterwards
    };
    // With four rows shown, n12 comes in as the bottom row and the List shows 9 to 12, hence 12 -
    // 4 + 1 = 9. ItemVisible scrolls by the same amount but leaves the focus at 0.
    const Case cases[] = {
        {"Focus", a::kFocus, 12 - 4 + 1, 12},
        {"EntryFocus", a::kEntryFocus, 12 - 4 + 1, 12},
        {"ItemVisible", a::kItemVisible, 12 - 4 + 1, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names" + names + ") (l.VisibleRows 4) (l.SelectionPolicy 2)"), 0);
        ASSERT_EQ(ui_modify(device.c_str(), "l", c.attribute, "n12", 0), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(list::k_ListVScrollPos), c.scrolled) << c.what;
        EXPECT_EQ(Int(a::k_FocusItem), c.focus) << c.what;
        // Focus and EntryFocus act once and then read empty again, so a null pointer and an empty
        // string both count. ItemVisible is left out of this check.
        if (c.attribute != a::kItemVisible) {
            const auto* left = static_cast<const char*>(_ui_attr_retrieve_ptr(L(), c.attribute));
            EXPECT_STREQ(left != nullptr ? left : "", "") << c.what << " is set back to the empty name";
        }
        TearDown();
    }

    // With headings, the heading of the group an item starts comes into view with the item.
    ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.Names" + names + ") (l.GroupNames \"g1\" \"g2\") "
                     "(l.GroupItems \"n0\" \"n12\") (l.GroupLabels \"One\" \"Two\") (l.VisibleRows 4)"),
              0);
    ASSERT_GT(Int(list::k_ListGroupHeight), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kItemVisible, "n12", 0), 0);
    ui_testing::run_until_idle();
    ui_krn_rect heading{};
    // The rectangle is asked for the heading of the second group, which n12 starts. A negative y
    // would mean that the List scrolled just far enough for the item and left its heading above
    // the view.
    ASSERT_EQ(list::_ui_list_position_rect(L(), list::kHeading + 1, false, true, &heading), 0);
    EXPECT_GE(heading.y, 0) << "the heading above n12 is shown";

    // New names put the focus on the first selectable item without scrolling.
    ASSERT_EQ(Create("(l.Names" + names + ") (l.VisibleRows 4)"), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kFocus, "n12", 0), 0);
    const char* fresh[] = {"p", "q", "r", "s", "t", "u"};
    const char* subset[] = {"r", "s"};
    // Items r and s, at positions 2 and 3, are made the selectable ones. When the same names are
    // set again this restriction is gone, so the focus returns to 0 and not to 2.
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kNames, 6, fresh, 0), 0);
    EXPECT_EQ(Int(a::k_FocusItem), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kSelectableNames, 2, subset, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kNames, 6, fresh, 0), 0);
    EXPECT_EQ(Int(a::k_FocusItem), 0) << "new names make every item selectable again";
}

// Changes of the look and of the List's size after managing: the List measures, lays out and shows
// itself again.
TEST_F(Edits, ChangesAfterManagingShowAtOnce) {
    // Scroll bars always there on a List whose items fit: only a bar with a range is sensitive, also
    // after the List turns sensitive again.
    ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.VisibleRows 4) (l.ScrollBarsWhenNeeded False)"), 0);
    // Sub-component 1 is the vertical bar and 0 the horizontal one, here and in the other tests.
    // The bar exists although two items fit into four rows, because the resource asks for bars at
    // all times, and its range is therefore 0.
    const DBHandle vbar = _ui_krn_get_sub_component(L(), 1);
    ASSERT_NE(vbar, DB_NULL_HANDLE);
    ASSERT_EQ(Int(list::k_ListVScrollMax), 0);
    const DBHandle dialog = ui_testing::component(device, device);
    // The whole dialog is photographed, so bars and frame are included in the comparison as well
    // as the items. The width is asserted afterwards, since two empty pictures would be equal.
    const plat::win::test::Image sensitive = ui_testing::snapshot(dialog);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    ASSERT_GT(sensitive.width, 0);
    EXPECT_FALSE(ui_testing::snapshot(dialog) == sensitive) << "an insensitive List looks so";
    // Making the List sensitive again passes on to its parts. The bar must stay at 0, since it has
    // nothing to scroll.
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kSensitive, 1, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(vbar, a::kSensitive), 0) << "a bar without a range stays insensitive";

    // Columns of a resizeable List set its width.
    ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.Resizeable True) (l.Columns 5)"), 0);
    const int narrow = Int(a::k_Width);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kColumns, 20, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_GT(Int(a::k_Width), narrow) << "20 columns are wider than 5";

    // A new bar position makes the bar it allows.
    ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.ScrollBarPosition 6)"), 0);
    // Position 6 leaves room for a vertical bar only, so no horizontal one has been made. Changing
    // to 9 has to create it, since there is none that could simply be shown.
    ASSERT_EQ(_ui_krn_get_sub_component(L(), 0), DB_NULL_HANDLE) << "middle right: no horizontal bar";
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kScrollBarPosition, 9, 0), 0);
    EXPECT_NE(_ui_krn_get_sub_component(L(), 0), DB_NULL_HANDLE) << "bottom right: a horizontal bar";

    // Taller images make taller rows.
    ASSERT_EQ(Create("(l.Names \"a\" \"b\")"), 0);
    const int rows = Int(list::k_ListCellHeight);
    // The image height is set 20 above the present row height, so the row must grow whatever the
    // font gives.
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kImageHeight, rows + 20, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_GT(Int(list::k_ListCellHeight), rows);
}

// A new HelpText is the List's default from then on; over an item with its own, that one shows.
TEST_F(Edits, ANewHelpTextIsTheDefaultAndAnItemsOwnStillShows) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.ItemHelpText \"about a\" \"\") (l.HelpText \"old\")"), 0);
    auto help = [](int attribute) {
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(L(), attribute));
        return std::u16string(text != nullptr ? text : u"");
    };
    ASSERT_EQ(help(a::kDefaultHelpText), u"old");
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kHelpText, u"new", 0), 0);
    EXPECT_EQ(help(a::kDefaultHelpText), u"new");
    // Writing 0 here stands for the pointer being over item a. HelpText then reads as that item's
    // text, while DefaultHelpText takes the new value, which the List shows again where an item
    // has no text of its own.
    list::SetInt(L(), a::k_LastEnteredItemId, 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kHelpText, u"newer", 0), 0);
    EXPECT_EQ(help(a::kDefaultHelpText), u"newer");
    EXPECT_EQ(help(a::kHelpText), u"about a") << "the pointer is over a";
}

} // namespace

namespace {

// Written by Log and KeyHeard in the order in which callbacks run. It outlives a test, so each
// test clears it before the step it wants to observe.
std::vector<std::string> fired;
// The List whose _Link LinkHeard reads. A test sets it before the first click and puts it back to
// DB_NULL_HANDLE at its end, because the handle means nothing once the dialog is destroyed.
DBHandle L_for_links = DB_NULL_HANDLE;

// The action number travels as the callback's data pointer, so one function serves every action.
// Each registration must pass the same number twice, once as the action and once as the data, or
// the wrong name would be recorded.
int Log(void*, void* action) {
    fired.push_back(_ui_action_short_name(int(intptr_t(action))));
    return 0;
}

uint32_t Letter(char16_t c) {
    // A key has a value and a character. Letters share the value of their capital, so b gives the
    // value B with the character b. Units from 128 up, which include both halves of a surrogate
    // pair, have the value 0 and are known by their character alone.
    const uint32_t value = c >= u'a' && c <= u'z' ? uint32_t(c - u'a' + 'A') : uint32_t(c);
    return ui_key_code(0, c < 128 ? value : 0, c);
}

// Builds a key that has no character, such as an arrow or Ctrl with a letter. The kinds used below
// are 4 Left, 5 Right, 6 Up, 7 Down, 10 Page Up, 11 Page Down, 12 Home, 13 Return and 14 End.
uint32_t Special(uint32_t value, uint32_t modifiers = 0) {
    return ui_key_code(modifiers, value);
}

TEST_F(Edits, TypeAheadFindsLabelsByTheirFoldedStart) {
    // The time that separates two searches is the caret's blink time, and the gaps in the table
    // are chosen around 530 ms. Another value would make the cases mean something else, so it is
    // checked first.
    ASSERT_EQ(_ui_get_caret_blink_time(), 530);
    ASSERT_EQ(Create("(l.KeyboardAutoScroll True) (l.Names \"a\" \"b\" \"c\" \"d\" \"e\" \"f\") "
                     "(l.Labels \"apple\" \"Bean\" \"  bread\" \"Stra\u00dfe\" \"\U00010400x\" \"berry\")"),
              0);
    struct Case {
        std::u16string typed;
        uint32_t gap; // ms between the keys
        int32_t focus;
    };
    // The labels that start with b are Bean at 1, bread at 2 and berry at 5; the blanks before
    // bread do not count. A repeated letter walks through them, so bb reaches 2 and bbb reaches 5,
    // while b and then r within the time look for "br" and find bread.
    const Case cases[] = {
        {u"br", 100, 2},           // "b" finds Bean, "b" + "r" within 530 ms the bread
        {u"br", 600, 2},           // slower: "r" alone finds nothing, the focus stays on Bean
        {u"bb", 100, 2},           // the same letter twice: the second label starting with b
        {u"bbb", 100, 5},
        {u"STRASSE", 50, 3},       // a fold that changes the length
        {u"\U00010428", 50, 4},     // a surrogate pair folds as one code point
    };
    for (const Case& c : cases) {
        _ui_attr_modify(L(), a::k_FocusItem, 0, 0);
        // Each case begins 10000 ms after the one before: 10000, 20000 and so on. That is far
        // longer than the search time, so letters typed in one case cannot join the search of the
        // next.
        uint32_t time = 10000 + uint32_t(&c - cases) * 10000;
        for (const char16_t unit : c.typed) {
            list::HandleKey(L(), Letter(unit), time, false, true, false);
            time += c.gap;
        }
        // With a gap of 600 ms each key starts a search of its own, and the expected focus is then
        // 1 regardless of the table's value. The focus starts at 0, b goes to Bean, and r finds no
        // label that begins with it.
        EXPECT_EQ(Int(a::k_FocusItem), c.gap > 530 ? 1 : c.focus) << std::string(c.typed.begin(), c.typed.end());
    }
}

// Type-ahead compares a rich-text label as shown: "\\b kiwi" is found by "k", not by its backslash.
TEST_F(Edits, TypeAheadComparesRichLabelsWithoutTheirMarkup) {
    ASSERT_EQ(Create("(l.KeyboardAutoScroll True) (l.RichText 1) (l.Names \"a\" \"b\") "
                     "(l.Labels \"apple\" \"\\b kiwi\\b0 \")"),
              0);
    // Checks the premise: the stored label still begins with a backslash, so finding it by k means
    // that the comparison uses the shown text. Typing the backslash itself matches nothing and the
    // focus stays at 0.
    ASSERT_EQ(list::Wides(L(), a::kLabels)[1][0], u'\\') << "the label holds its markup";
    for (const auto& [typed, focus] : {std::pair{u'k', 1}, std::pair{u'\\', 0}}) {
        _ui_attr_modify(L(), a::k_FocusItem, 0, 0);
        list::HandleKey(L(), Letter(typed), 50000 + uint32_t(typed) * 1000, false, true, false);
        EXPECT_EQ(Int(a::k_FocusItem), focus) << char(typed);
    }
}

TEST_F(Edits, KeysMoveActivateAndSelect) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.SelectionPolicy 1)"), 0);
    for (const int action : {UI_SELECT_ACTION, UI_ACTIVATE_ACTION}) {
        // Both callbacks write to the same list, which makes their order visible: Return selects
        // the item first and activates it afterwards.
        ASSERT_EQ(ui_add_action(device.c_str(), "l", action, Log, nullptr, reinterpret_cast<void*>(intptr_t(action))), 0);
    }
    fired.clear();
    _ui_attr_modify(L(), a::k_FocusItem, 1, 0);
    EXPECT_EQ(list::HandleKey(L(), Special(13), 0, false, true, false), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, (std::vector<std::string>{"SELECT", "ACTIVATE"}));
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"b"}));

    fired.clear();
    // Ctrl+A is reported as used although a List with one selection cannot select everything.
    // Nothing fires and b stays selected. After the change to policy 3 the same key selects all
    // three items.
    EXPECT_EQ(list::HandleKey(L(), Special('A', UI_KEY_CTRL), 0, false, true, false), 1)
        << "used under SINGLE";
    ui_testing::run_until_idle();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"b"}));

    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kSelectionPolicy, 3, 0), 0);
    EXPECT_EQ(list::HandleKey(L(), Special('A', UI_KEY_CTRL), 0, false, true, false), 1);
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"a", "b", "c"}));

    struct Move {
        uint32_t key;
        int32_t focus;
    };
    // Reads the bit with value 8 from the dialog's display flags. The cues are switched off before
    // the loop, so a set bit comes from a key that moved the focus.
    const auto cue = [] { return _ui_attr_int_or(_ui_krn_get_device_value(L()), a::k_DisplayFlags, 0) & 8; };
    _ui_comp_show_focus_cues(L(), 0);
    ASSERT_EQ(cue(), 0);
    // From item 1 the keys are End to 2, Up to 1, Home to 0 and Down to 1. Each result is the
    // start of the next move, so the order of the entries matters.
    for (const Move& m : {Move{Special(14), 2}, Move{Special(6), 1}, Move{Special(12), 0}, Move{Special(7), 1}}) {
        list::HandleKey(L(), m.key, 0, false, true, false);
        EXPECT_EQ(Int(a::k_FocusItem), m.focus) << ui_key_value(m.key);
        EXPECT_EQ(cue(), 8) << ui_key_value(m.key) << ": a move by key sets the dialog's keyboard-cue flag";
    }
    // Focus arriving by an arrow key: Left to the last item, Right to the first.
    EXPECT_EQ(list::list_move_focus(L(), DB_NULL_HANDLE, int(Special(4))), 0);
    EXPECT_EQ(Int(a::k_FocusItem), 2);
    EXPECT_EQ(list::list_move_focus(L(), DB_NULL_HANDLE, int(Special(5))), 0);
    EXPECT_EQ(Int(a::k_FocusItem), 0);
}

// A KEY callback that leaves the key as it was lets the List handle it afterwards when the List
// takes keys after the application; one that replaces the key keeps it from the List.
DBHandle key_list = DB_NULL_HANDLE;
// Records the call and, when key_list names a List, writes another key into its _KeyPressed. That
// is how an application takes a key for itself. With key_list null the key is left as it was.
int KeyHeard(void*, void*) {
    fired.push_back("KEY");
    if (key_list != DB_NULL_HANDLE) {
        _ui_attr_modify(key_list, a::k_KeyPressed, int32_t(Special(12)), 0);
    }
    return 0;
}

TEST_F(Edits, AKeyTheCallbacksLeaveIsHandledAfterThem) {
    struct Case {
        const char* what;
        int order;    // _KeyProcessOrder
        bool replace; // the callback replaces the key
        std::vector<std::string> fired;
        int32_t focus; // after Down from item 0
    };
    // With order 0 the List handles Down itself and no callback runs. With order 1 the callback
    // runs first, and the List moves the focus only if the key is unchanged. In the replaced case
    // the focus stays at 0 and the first key is kept in _LastKeyPressed.
    const Case cases[] = {
        {"the List first", 0, false, {}, 1},
        {"after the application", 1, false, {"KEY"}, 1},
        {"replaced by the application", 1, true, {"KEY"}, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.SelectionPolicy 1)"), 0);
        ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_KEY_ACTION, KeyHeard, nullptr, nullptr), 0);
        list::SetInt(L(), a::k_KeyProcessOrder, c.order);
        _ui_attr_modify(L(), a::k_FocusItem, 0, 0);
        // Set after Create, since the handle is that of this case's List, and cleared before
        // TearDown so the callback does not write to a destroyed one.
        key_list = c.replace ? L() : DB_NULL_HANDLE;
        fired.clear();
        list::_ui_list_event(L(), 34, 1, Special(7), 0, 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(fired, c.fired) << c.what;
        EXPECT_EQ(Int(a::k_FocusItem), c.focus) << c.what;
        EXPECT_EQ(Int(a::k_LastKeyPressed), c.replace ? int32_t(Special(7)) : 0) << c.what;
        key_list = DB_NULL_HANDLE;
        TearDown();
    }
}

// The menu key, or a menu's own AcceleratorCode, opens the focus position's menu below its
// rectangle: an item's popup menu, a heading's application menu, else the List's group menu. Other
// keys open nothing.
TEST_F(Edits, TheMenuKeyOpensTheFocusPositionsMenuBelowIt) {
    const uint32_t own_key = Special('M', UI_KEY_CTRL);
    int32_t pane_key = 0;
    // The default accelerator of the MenuPane class is read from the kernel and not written into
    // the test. The next check makes sure that it names a key at all, since the table uses it as
    // input.
    ASSERT_EQ(_ui_krn_inquire_class_default(UI_CLASS_MENU_PANE, a::kAcceleratorCode, &pane_key), 1);
    ASSERT_NE(pane_key & 0xFFFF0000, 0);
    struct Case {
        const char* what;
        int32_t focus;
        uint32_t key;
        const char* menu; // the pane expected to open, "" for the List's group menu, nullptr for none
    };
    // Group g2, with code kHeading + 1, gets the pane "heads", and g1 has none. The panes'
    // accelerator is changed to Ctrl+M, so that key works where one of them is the position's menu
    // and does nothing on the heading of g1, where the List's own menu still answers to the class
    // default.
    const Case cases[] = {
        {"menu key on an item", 1, Special(UI_KEY_MENU), "items"},
        {"the popup menu's own key", 1, own_key, "items"},
        {"another key", 1, Special('N', UI_KEY_CTRL), nullptr},
        {"menu key on a heading with its own menu", list::kHeading + 1, Special(UI_KEY_MENU), "heads"},
        {"that menu's own key", list::kHeading + 1, own_key, "heads"},
        {"menu key on a heading without one", list::kHeading + 0, Special(UI_KEY_MENU), ""},
        {"a MenuPane's default key on a heading without one", list::kHeading + 0, uint32_t(pane_key), ""},
        {"another menu's key on a heading without one", list::kHeading + 0, own_key, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.PopupMenu \"items\") (l.Names \"a\" \"b\" \"c\") "
                         "(l.GroupNames \"g1\" \"g2\") (l.GroupItems \"a\" \"b\")",
                         " (MenuPane items (Components (PushButton one)) (Resources (one.Label \"One\")))"
                         " (MenuPane heads (Components (PushButton two)) (Resources (two.Label \"Two\")))"),
                  0);
        ASSERT_EQ(Op(UI_group_modify_Op, "g2", a::kPopupMenu, "heads", 0), 0);
        const DBHandle items = _ui_krn_find_menu(L(), "items");
        const DBHandle heads = _ui_krn_find_menu(L(), "heads");
        ASSERT_NE(items, DB_NULL_HANDLE);
        ASSERT_NE(heads, DB_NULL_HANDLE);
        for (const DBHandle pane : {items, heads}) {
            ASSERT_EQ(_ui_krn_modify(pane, a::kAcceleratorCode, intptr_t(own_key), 0), 0);
        }
        ASSERT_GE(_ui_update_focus(L()), 0);
        _ui_attr_modify(L(), a::k_FocusItem, c.focus, 0);
        const int used = list::HandleKey(L(), c.key, 0, false, true, true);
        ui_testing::run_until_idle();
        EXPECT_EQ(used, c.menu != nullptr ? 1 : 0) << c.what;
        // Read after the key was handled, because the List's own group menu is made on demand and
        // may not exist before. It is sub-component 2, and it stays null in the cases that never
        // needed it.
        const DBHandle own = _ui_krn_get_sub_component(L(), 2);
        const DBHandle expected = c.menu == nullptr                 ? DB_NULL_HANDLE
                                  : c.menu[0] == 0                  ? own
                                  : std::string(c.menu) == "items" ? items
                                                                    : heads;
        // All three candidates are checked and not just the expected one, so a second menu opening
        // beside the right one would fail the case.
        for (const DBHandle menu : {items, heads, own}) {
            if (menu != DB_NULL_HANDLE) {
                EXPECT_EQ(_ui_attr_retrieve_int(menu, menu_pane::k_MenuManaged) == 1, menu == expected)
                    << c.what << ": " << db_key_name(menu);
            }
        }
        if (expected != DB_NULL_HANDLE) {
            ui_krn_rect rect{};
            // The rectangle is relative to the List. Operation 2005 supplies the offset that has
            // to be added to compare it with the menu's position. The menu's left edge is that of
            // the position, and its top is y plus the height, so it does not cover the item or
            // heading.
            ASSERT_EQ(list::_ui_list_position_rect(L(), c.focus, true, true, &rect), 0);
            int x = 0;
            int y = 0;
            ASSERT_EQ(_ui_krn_do_operation_v(L(), 2005, &x, &y), 0);
            EXPECT_EQ(_ui_attr_retrieve_int(expected, a::k_X), rect.x + x) << c.what << ": at the focus's left";
            EXPECT_EQ(_ui_attr_retrieve_int(expected, a::k_Y), rect.y + y + rect.height) << c.what << ": below it";
            EXPECT_EQ(_ui_attr_retrieve_int(expected, menu_pane::k_MenuManaged), 1) << c.what << ": posted";
        }
        TearDown();
    }
}

std::vector<int> closes_asked; // what a menu holding the List hears before each queued SELECT

// Called by the action queue. When the waiting action is a SELECT, it puts to the List the
// question that a menu would ask and notes the answer. The -1 stays if the List does not write
// one. Returning 1 in every case lets the queue go on.
int AskWhetherSelectCloses(void*) {
    DBHandle component = DB_NULL_HANDLE;
    int action = 0;
    if (_ui_krn_queued_dialog_action(&component, &action) == 1 && action == UI_SELECT_ACTION) {
        int closes = -1;
        _ui_krn_do_operation_v(component, 2312, action, &closes);
        closes_asked.push_back(closes);
    }
    return 1;
}

// A menu asks a queued SELECT whether it closes the menu: not for a selection by key, yes for a
// click. Once the SELECT has run the List answers yes again, so a later SELECT from elsewhere closes.
TEST_F(Edits, ASelectByKeyKeepsAMenuOpenAndAClickClosesIt) {
    struct Case {
        const char* what;
        int policy;
        std::function<void()> input;
        int closes;
    };
    // The three key cases cover a move under browse, a selection of the item that already has the
    // focus, and selecting everything. All must answer 0, and the click, made on item 1 with the
    // mouse, must answer 1.
    const Case cases[] = {
        {"Down", 2, [] { list::HandleKey(L(), Special(7), 0, false, true, true); }, 0},
        {"Return", 2, [] { list::HandleKey(L(), Special(13), 0, false, true, true); }, 0},
        {"Ctrl+A", 4, [] { list::HandleKey(L(), Special('A', UI_KEY_CTRL), 0, false, true, true); }, 0},
        {"a click", 2,
         [] {
             ui_krn_rect row{};
             ASSERT_EQ(list::_ui_list_position_rect(L(), 1, true, true, &row), 0);
             ASSERT_TRUE(ui_testing::click_at(L(), row.x + 4, row.y + row.height / 2));
         },
         1},
    };
    ASSERT_EQ(aq_add_notification(AskWhetherSelectCloses, nullptr), 1);
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.SelectDelay 0) (l.SelectionPolicy " +
                         std::to_string(c.policy) + ")"),
                  0);
        ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_SELECT_ACTION, Log, nullptr,
                                reinterpret_cast<void*>(intptr_t(UI_SELECT_ACTION))),
                  0);
        _ui_attr_modify(L(), a::k_FocusItem, 0, 0);
        // Both lists are cleared after the List was made and its focus set, so that their first
        // entries come from the input and not from setting up.
        closes_asked.clear();
        fired.clear();
        c.input();
        ui_testing::run_until_idle();
        ASSERT_FALSE(closes_asked.empty()) << c.what;
        EXPECT_EQ(closes_asked.front(), c.closes) << c.what;
        EXPECT_EQ(fired.front(), "SELECT") << c.what;
        int closes = -1;
        // Asked directly, with no SELECT waiting. The answer must be 1 again after a selection by
        // key; a 0 left over would keep a menu open for a SELECT that came from somewhere else.
        ASSERT_EQ(_ui_krn_do_operation_v(L(), 2312, UI_SELECT_ACTION, &closes), 0);
        EXPECT_EQ(closes, 1) << c.what << ": after the SELECT ran";
        TearDown();
    }
    // The notification is registered with the queue and not with a dialog, so it would go on being
    // called in later tests if it were not removed.
    aq_remove_notification(AskWhetherSelectCloses);
}

// Return with a modifier and Space are left to the kernel when the dialog knows them as
// accelerators; otherwise the List uses them.
TEST_F(Edits, AcceleratorKeysAreLeftToTheKernel) {
    // Each key is tried with and without the dialog knowing it as an accelerator. If it is known,
    // the List answers 0, meaning not used, and no SELECT may fire. Otherwise it answers 1 and the
    // focus item is selected.
    for (const uint32_t key : {Special(13, UI_KEY_CTRL), Special(32)}) {
        for (const bool known : {false, true}) {
            ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.SelectionPolicy 3)"), 0);
            ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_SELECT_ACTION, Log, nullptr,
                                    reinterpret_cast<void*>(intptr_t(UI_SELECT_ACTION))),
                      0);
            if (known) {
                ASSERT_EQ(_ui_krn_set_accelerator(ui_testing::component(device, device), key), 0);
            }
            _ui_attr_modify(L(), a::k_FocusItem, 1, 0);
            fired.clear();
            EXPECT_EQ(list::HandleKey(L(), key, 0, false, true, false), known ? 0 : 1) << ui_key_value(key);
            ui_testing::run_until_idle();
            EXPECT_EQ(fired.empty(), known) << ui_key_value(key);
            TearDown();
        }
    }
}

// Page Down goes to the last visible row first, then a page of rows on; Page Up likewise upwards;
// at either end the key acts as a single step.
TEST_F(Edits, PageKeysGoToTheEdgeOfTheViewThenAPageOn) {
    const std::string names = Numbered(20);
    ASSERT_EQ(Create("(l.Names" + names + ") (l.VisibleRows 5)"), 0);
    ASSERT_EQ(Int(a::kVisibleRows), 5);
    _ui_attr_modify(L(), a::k_FocusItem, 2, 0);
    struct Step {
        uint32_t kind;
        int32_t focus;
    };
    // The view has five rows. From 2 Page Down goes to the edge at 4 and then four on to 8, with 4
    // to 8 in view. Page Up goes to 4 and then to 0, and stays there. End goes to 19, where Page
    // Down has no effect, and Page Up reaches the top row of 15 to 19.
    const Step steps[] = {{11, 4}, {11, 8}, {10, 4}, {10, 0}, {10, 0}, {14, 19}, {11, 19}, {10, 15}};
    for (const Step& step : steps) {
        list::HandleKey(L(), Special(step.kind), 0, false, true, false);
        EXPECT_EQ(Int(a::k_FocusItem), step.focus) << "kind " << step.kind;
    }
}

// With group headings a page is measured in pixels: paging down walks through every heading and
// item block to the end, never moving back, and paging up walks back to the first position.
TEST_F(Edits, PageKeysWithHeadingsCrossGroupsByPixels) {
    std::string names;
    for (int i = 0; i < 24; ++i) {
        names += " \"n" + std::to_string(i) + "\"";
    }
    ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.Names" + names + ") (l.GroupNames \"g1\" \"g2\" \"g3\") "
                     "(l.GroupItems \"n0\" \"n8\" \"n16\") (l.GroupLabels \"One\" \"Two\" \"Three\") (l.VisibleRows 6)"),
              0);
    // Turns a focus position into its place from the top. A group takes nine places, its heading
    // and eight items: heading 1 is at 9, item 8 at 10 and item 23 at 2 * 9 + 7 + 1 = 26. Item
    // positions and heading codes cannot be compared directly.
    const auto order = [&](int32_t p) { return list::IsHeading(p) ? (list::GroupOf(p) * 9) : (p / 8) * 9 + p % 8 + 1; };
    _ui_attr_modify(L(), a::k_FocusItem, list::kHeading, 0);
    int32_t before = Int(a::k_FocusItem);
    int steps = 0;
    // The step limits end the loops if a key stops moving the focus, so the test fails instead of
    // hanging. Each step must advance, and by no more than 7 places, which is six rows and one
    // heading.
    while (before != 23 && steps < 30) {
        list::HandleKey(L(), Special(11), 0, false, true, false);
        const int32_t now = Int(a::k_FocusItem);
        EXPECT_GT(order(now), order(before)) << "step " << steps;
        EXPECT_LE(order(now) - order(before), 7) << "at most a page of rows and a heading";
        before = now;
        ++steps;
    }
    EXPECT_EQ(before, 23);
    EXPECT_GE(steps, 3) << "more than one page per group";
    // The counter goes on from the way down, so the limit of 60 covers both directions together.
    // On the way up just the direction is checked, not the size of the step.
    while (before != list::kHeading && steps < 60) {
        list::HandleKey(L(), Special(10), 0, false, true, false);
        const int32_t now = Int(a::k_FocusItem);
        EXPECT_LT(order(now), order(before)) << "step " << steps;
        before = now;
        ++steps;
    }
    EXPECT_EQ(before, list::kHeading);
}

TEST_F(Edits, KeysWalkThroughGroupHeadings) {
    ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.Names \"a\" \"b\" \"c\" \"d\") (l.GroupNames \"g1\" \"g2\") "
                     "(l.GroupItems \"b\" \"d\") (l.GroupLabels \"One\" \"Two\") (l.GroupStates 1 0) (l.VisibleRows 8)"),
              0);
    ASSERT_GT(Int(list::k_ListGroupHeight), 0);
    const int32_t h1 = list::kHeading;
    const int32_t h2 = list::kHeading + 1;
    struct Move {
        uint32_t kind;
        int32_t from;
        int32_t to;
    };
    // The rows from top to bottom are a, heading g1, b, c and heading g2. Item a stands before the
    // first group, and d is hidden because g2 is collapsed. That is why End stops on the heading
    // of g2 and why Down from there has nowhere to go.
    const Move moves[] = {
        {7, 0, h1},  // past the ungrouped item: the first heading
        {7, h1, 1},  // an expanded heading: its first item
        {7, 2, h2},  // the last item of a group: the next heading
        {7, h2, h2}, // a collapsed last heading: nowhere
        {6, h2, 2},  // up from a heading: the previous group's last item
        {6, 1, h1},
        {6, h1, 0},
        {14, 0, h2}, // End: the collapsed last group's heading
        {12, h2, 0},
    };
    for (const Move& m : moves) {
        _ui_attr_modify(L(), a::k_FocusItem, m.from, 0);
        list::HandleKey(L(), Special(m.kind), 0, false, true, false);
        EXPECT_EQ(Int(a::k_FocusItem), m.to) << m.kind << " from " << m.from;
    }
    // The focus is put back on the collapsed heading, because the loop ended at item 0. Right must
    // open the group and Left must close it again, both without a change of focus position in
    // between.
    _ui_attr_modify(L(), a::k_FocusItem, h2, 0);
    list::HandleKey(L(), Special(5), 0, false, true, false);
    EXPECT_TRUE(list::GroupExpanded(L(), 1)) << "Right expands a collapsed heading";
    list::HandleKey(L(), Special(4), 0, false, true, false);
    EXPECT_FALSE(list::GroupExpanded(L(), 1));
}

} // namespace

namespace {

TEST_F(Edits, TheWheelAndScrollingIntoView) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\" \"i\" \"j\") (l.VisibleRows 2)"), 0);
    ASSERT_EQ(Int(list::k_ListVScrollSize), 2);
    // The wheel asks for three lines, but the view has two rows, and a step of three would jump
    // past a row that was never shown. The List therefore moves by one.
    EXPECT_EQ(list::list_mousewheel(L(), 0, 0, intptr_t(7 << 16), 3), 1);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 1) << "three lines would pass the page of two: one line";
    // With redraw off the answer tells whether the position changed: 1 for the move to the end, 0
    // for the same request again.
    EXPECT_EQ(_ui_list_vscroll(L(), 14u << 16, 0, 0, false), 1);
    EXPECT_EQ(Int(list::k_ListVScrollPos), Int(list::k_ListVScrollMax));
    EXPECT_EQ(_ui_list_vscroll(L(), 14u << 16, 0, 0, false), 0) << "already at the end";
    const DBHandle bar = _ui_krn_get_sub_component(L(), 1);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    // The bar's value stands for the end of the visible page and not for its start, so the page
    // size is taken off before the comparison with the List's position.
    EXPECT_EQ(_ui_attr_retrieve_int(bar, a::kInteger) - _ui_attr_retrieve_int(bar, a::kPageIntervals),
              Int(list::k_ListVScrollPos))
        << "the bar follows the List";
    TearDown();

    ASSERT_EQ(Create("(l.Names" + Items({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}) + ") (l.VisibleRows 8)"),
              0);
    ASSERT_EQ(Int(list::k_ListVScrollPos), 0);
    // Item 10 becomes the last of eight rows, so the first one is 3.
    _ui_list_scroll_into_view(L(), 10, true, true);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 3) << "10 - 8 + 1";
    EXPECT_EQ(_ui_list_vscroll(L(), 12u << 16, 0, 0, true), 0) << "with redraw the answer is 0";
    EXPECT_EQ(Int(list::k_ListVScrollPos), 0) << "Home";
    TearDown();

    // With headings the body scrolls by pixels: a heading partly in view is enough unless fully.
    ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.VisibleRows 4) (l.Names" + Numbered(40) +
                     ") (l.GroupNames \"g1\" \"g2\") (l.GroupItems \"n0\" \"n20\")"),
              0);
    ui_krn_rect heading{};
    ASSERT_EQ(list::_ui_list_position_rect(L(), list::kHeading + 0, false, false, &heading), 0);
    // With headings the scroll position is in pixels. Half a heading's height leaves the heading
    // partly in view, which separates the two requests below: partly visible is enough for the
    // first, and the second must scroll back to 0.
    const int half = heading.height / 2;
    ASSERT_GE(Int(list::k_ListVScrollMax), half);
    _ui_list_vscroll(L(), 0, 0, half, true);
    ASSERT_EQ(Int(list::k_ListVScrollPos), half);
    EXPECT_EQ(_ui_list_scroll_into_view(L(), list::kHeading + 0, false, false), 0) << "partly in view";
    EXPECT_EQ(Int(list::k_ListVScrollPos), half);
    _ui_list_scroll_into_view(L(), list::kHeading + 0, true, true);
    const int at = 0;
    EXPECT_EQ(Int(list::k_ListVScrollPos), at) << "scrolled to its top";
}

TEST_F(Edits, ABarIsNeededByTheSizeOrAlwaysWhenAsked) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\")"), 0);
    // The sizes are built from the List's own cell, so the results do not depend on the font. Four
    // rows fit exactly into 4 * h, and one pixel less in width already calls for the horizontal
    // bar. The last argument is 1 for the vertical bar and 0 for the horizontal one.
    const int w = Int(list::k_ListCellWidth);
    const int h = Int(list::k_ListCellHeight);
    EXPECT_TRUE(list::_ui_list_bar_needed(L(), w, 3 * h, 1)) << "four rows in three";
    EXPECT_FALSE(list::_ui_list_bar_needed(L(), w, 4 * h, 1));
    EXPECT_TRUE(list::_ui_list_bar_needed(L(), w - 1, 4 * h, 0)) << "narrower than the items";
    EXPECT_FALSE(list::_ui_list_bar_needed(L(), w, 4 * h, 0));
    // The names are removed and the bars made permanent in one call. An empty List would need no
    // bar of any size, so a yes for 500 by 500 comes from the setting.
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kNames, 0, nullptr, a::kScrollBarsWhenNeeded, 0, 0), 0);
    EXPECT_TRUE(list::_ui_list_bar_needed(L(), 500, 500, 0)) << "an allowed bar, for an empty List";
    EXPECT_TRUE(list::_ui_list_bar_needed(L(), 500, 500, 1));
}

// A selection set by a call or a trail line is where the user goes on from: the List scrolls to it and
// the focus and anchor stand on its last item, so the next key moves on from there.
TEST_F(Edits, ASelectionSetByNameIsShownAndTheKeysGoOnFromIt) {
    const std::string names = Numbered(20);
    struct Case {
        const char* what;
        int policy;
        Names chosen;
        plat::win::Uint modifier; // held with Down
        Names after_down;
    };
    // Both cases end on n12, so both scroll to 12 - 4 + 1 = 9. Down then moves a browse selection
    // to n13, while Shift and Down add n13 to what was selected. The latter needs the anchor on
    // n12 as well as the focus.
    const Case cases[] = {
        {"browse", list::kBrowse, {"n12"}, 0, {"n13"}},
        {"extended", list::kExtended, {"n3", "n12"}, plat::win::VK_SHIFT, {"n3", "n12", "n13"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names" + names + ") (l.VisibleRows 4) (l.SelectionPolicy " +
                         std::to_string(c.policy) + ")"),
                  0);
        ASSERT_EQ(Int(list::k_ListVScrollPos), 0);
        const std::vector<const char*> words = Words(c.chosen);
        ASSERT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, int(words.size()), words.data(), 0), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(list::k_ListVScrollPos), 12 - 4 + 1)
            << c.what << ": the last chosen item is the bottom row";
        // The focus is given to the List through the dialog's Focus attribute, because the key
        // below is sent as real input and goes to whatever component has the focus.
        ASSERT_EQ(ui_modify(device.c_str(), device.c_str(), a::kFocus, "l", 0), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_get_focus_component(), L());
        if (c.modifier != 0) {
            // The modifier is held down across the arrow key and released after it. Left down, it
            // would change the input of the tests that follow.
            ui_testing::key(c.modifier, plat::win::test::KeyAction::down);
        }
        ui_testing::key(plat::win::VK_DOWN);
        if (c.modifier != 0) {
            ui_testing::key(c.modifier, plat::win::test::KeyAction::up);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(Texts(a::k_SelectedNames), c.after_down) << c.what;
        TearDown();
    }

    // A played Select line takes the same way: one name is also the entered item.
    ASSERT_EQ(Create("(l.Names" + names + ") (l.VisibleRows 4) (l.SelectionPolicy 2)"), 0);
    const std::string file = "list_select_" + device + ".txt";
    // Written in binary so that the line ends stay single newlines. The file name holds the
    // dialog's name, which differs from one dialog to the next, and the file is removed as soon as
    // it was played.
    std::ofstream(file, std::ios::binary)
        << "!UI trail file version 1\n~Select `" << device << "` l 1 `n12`\n";
    const ui_testing::TrailResult played = ui_testing::play_trail(file);
    std::remove(file.c_str());
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"n12"}));
    EXPECT_EQ(Int(list::k_ListVScrollPos), 9);
    char* entered = nullptr;
    // _LastEnteredItem gives the name for the stored position and allocates a string, which is
    // released below.
    _ui_krn_class_inquire(L(), a::k_LastEnteredItem, &entered, 0);
    EXPECT_STREQ(entered, "n12");
    _ui_attr_free(a::k_LastEnteredItem, &entered, 0);
}

// Laid out smaller than its least size with the bars it needs, a List whose bars come and go grows
// to that size and keeps it as its least size; with bars always there or no side for them it keeps
// the size it was given.
TEST_F(Edits, AListTooSmallForItsBarsGrowsToItsLeastSize) {
    struct Case {
        const char* what;
        const char* resources;
        bool grows;
    };
    const Case cases[] = {
        {"bars when needed", "", true},
        {"bars always", " (l.ScrollBarsWhenNeeded False)", false},
        {"no side for bars", " (l.ScrollBarPosition 5)", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names" + Items({"a", "b", "c", "d", "e", "f", "g", "h"}) + ") (l.VisibleRows 3)" +
                         c.resources),
                  0);
        // Four by four pixels is less than the bars alone need, so the layout has to decide
        // whether to keep the given size. UI_UNPLACED leaves the position out of the request.
        ASSERT_EQ(_ui_krn_resize(L(), UI_UNPLACED, UI_UNPLACED, 4, 4), 0);
        ui_testing::run_until_idle();
        ui_krn_size size{};
        ui_krn_size least{};
        // The least size is asked of the List and not written as a number. The two checks that it
        // exceeds 4 make sure that the resize was really too small, since otherwise both outcomes
        // would look alike.
        list::_ui_list_preferred_size(L(), &size, &least);
        ASSERT_GT(least.width, 4) << c.what;
        ASSERT_GT(least.height, 4) << c.what;
        if (c.grows) {
            EXPECT_GE(Int(a::k_Width), least.width) << c.what;
            EXPECT_GE(Int(a::k_Height), least.height) << c.what;
            EXPECT_EQ(Int(a::k_MinWidth), least.width) << c.what;
            EXPECT_EQ(Int(a::k_MinHeight), least.height) << c.what;
        } else {
            EXPECT_EQ(Int(a::k_Width), 4) << c.what;
            EXPECT_EQ(Int(a::k_Height), 4) << c.what;
        }
        TearDown();
    }
}

// A replayed selection shows its clicks: an item out of view comes in through the vertical bar, which
// moves with it, the pointer goes onto the item's middle and a pause follows each click.
TEST_F(Edits, AReplayedSelectionBringsEachItemInByItsBarAndThePointerOntoIt) {
    struct Case {
        int policy;
        Names names;
        int32_t top; // the first row shown afterwards
        int clicks;
    };
    // Three rows are shown. Item j is number 9 and comes in at the bottom with 7 on top. In the
    // second case b is visible already, and k, number 10, needs 10 - 3 + 1 = 8.
    const Case cases[] = {
        {2, {"j"}, 7, 1},     // 9 - 3 + 1
        {3, {"b", "k"}, 8, 2}, // b in view; k brought in
    };
    const int pause = _ui_delay_wait(-1);
    ASSERT_GT(pause, 0) << "the desktop's Delay paces playback";
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.Names" + Items({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}) +
                         ") (l.VisibleRows 3) (l.SelectionPolicy " + std::to_string(c.policy) + ")"),
                  0);
        const DBHandle bar = _ui_krn_get_sub_component(L(), 1);
        ASSERT_NE(bar, DB_NULL_HANDLE);
        const std::vector<const char*> names = Words(c.names);
        // The elapsed time is the only trace the pauses leave. It is compared as a lower limit,
        // clicks times pause, since the work between the clicks takes time too.
        const uint64_t start = plat::win::GetTickCount64();
        ASSERT_EQ(Op(2182, UI_SELECT_ACTION, int(names.size()), names.data()), 0);
        const uint64_t took = plat::win::GetTickCount64() - start;
        ui_testing::run_until_idle();
        EXPECT_EQ(Texts(a::k_SelectedNames), c.names);
        EXPECT_EQ(Int(list::k_ListVScrollPos), c.top);
        EXPECT_EQ(_ui_attr_retrieve_int(bar, a::kInteger) - _ui_attr_retrieve_int(bar, a::kPageIntervals), c.top)
            << "the bar moved with the List";
        ui_krn_rect rect{};
        // The rectangle is that of the last name, as the pointer ends there. It is read after the
        // scrolling, so it gives the item's final place, and the List's screen position is added
        // to reach the pointer's coordinates.
        ASSERT_EQ(list::_ui_list_position_rect(L(), list_name_to_index(L(), a::kNames, names.back()), true, true, &rect), 0);
        int x = 0;
        int y = 0;
        ASSERT_EQ(_ui_get_comp_screen_pos(L(), &x, &y), 1);
        plat::win::Point at{};
        _ui_get_mouse_position(&at);
        EXPECT_EQ(at.x, x + rect.x + rect.width / 2);
        EXPECT_EQ(at.y, y + rect.y + rect.height / 2);
        EXPECT_GE(took, uint64_t(c.clicks * pause)) << "a pause after each click";
        TearDown();
    }
}

std::vector<std::string> links_heard; // _Link at each LINK

// The link is read while the callback runs and copied, because _Link can change afterwards. A null
// pointer is noted as an empty string, so the number of entries still equals the number of LINK
// actions.
int LinkHeard(void*, void*) {
    const auto* link = static_cast<const char*>(_ui_attr_retrieve_ptr(L_for_links, a::k_Link));
    links_heard.emplace_back(link != nullptr ? link : "");
    return 0;
}

// A press on a link of an HTML label fires LINK with its target and selects nothing; beside the link
// the press selects as usual. Over the link its title is the help text, and off it the item's again.
// A link with an HTML_ACTIVATE callback of its own takes the press before the List.
TEST_F(Edits, ALinkInAnHtmlLabelFiresLinkAndShowsItsTitle) {
    ASSERT_EQ(Create("(l.RichText 2) (l.SelectionPolicy 1) (l.Names \"a\" \"b\") "
                     "(l.Labels \"<HTML><A HREF='doc1' TITLE='Open doc'>Doc</A> and more words</HTML>\" "
                     "\"<HTML><A ID='go' ONCLICK='run'>Go</A> on</HTML>\") (l.ItemHelpText \"item help\" \"\")"),
              0);
    L_for_links = L();
    links_heard.clear();
    const auto Help = [] {
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(L(), a::kHelpText));
        return std::u16string(text != nullptr ? text : u"");
    };
    ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_LINK_ACTION, LinkHeard, nullptr, nullptr), 0);
    const std::vector<int32_t> rects = Ints(list::k_ListLabelRects);
    // Ten numbers are two labels of five each: code, x, y, width and height. The test takes its
    // points from what was painted, so it does not depend on the font.
    ASSERT_EQ(rects.size(), 10u) << "both labels painted";
    ASSERT_EQ(rects[0], 0);
    // Three pixels from the left edge lies on the link, which begins the label, and three pixels
    // from the right edge lies in the plain words. A width above 40 keeps the two points well
    // apart.
    const int x = rects[1], y = rects[2] + rects[4] / 2, w = rects[3];
    ASSERT_GT(w, 40) << "the document is measured whole";

    ASSERT_TRUE(ui_testing::move_at(L(), x + 3, y));
    ui_testing::run_until_idle();
    EXPECT_EQ(Help(), u"Open doc") << "over the link";
    ASSERT_TRUE(ui_testing::move_at(L(), x + w - 3, y));
    ui_testing::run_until_idle();
    EXPECT_EQ(Help(), u"item help") << "off the link";

    ASSERT_TRUE(ui_testing::click_at(L(), x + 3, y));
    ui_testing::run_until_idle();
    EXPECT_EQ(links_heard, (std::vector<std::string>{"doc1"}));
    EXPECT_TRUE(Texts(a::k_SelectedNames).empty()) << "the link took the press";
    // The clock is moved on by a second, so the next press is not joined to the one before as a
    // double click.
    ui_testing::advance(1000);
    ASSERT_TRUE(ui_testing::click_at(L(), x + w - 3, y));
    ui_testing::run_until_idle();
    EXPECT_EQ(links_heard.size(), 1u);
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"a"})) << "beside the link";

    fired.clear();
    ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_HTML_ACTIVATE_ACTION, Log, nullptr,
                            reinterpret_cast<void*>(intptr_t(UI_HTML_ACTIVATE_ACTION))),
              0);
    // The second label's numbers start at index 5, so 6 and 7 are its x and y and 9 its height.
    // The pointer moves onto the link first, as it would before a real press.
    ASSERT_TRUE(ui_testing::move_at(L(), rects[6] + 3, rects[7] + rects[9] / 2));
    ui_testing::run_until_idle();
    ui_testing::advance(1000);
    ASSERT_TRUE(ui_testing::click_at(L(), rects[6] + 3, rects[7] + rects[9] / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, (std::vector<std::string>{"HTML_ACTIVATE"}));
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"a"})) << "the link's own callback took the press";
    // Cleared while the dialog still exists. A LINK that fired after this would read from the null
    // handle, so this stays behind the last click.
    L_for_links = DB_NULL_HANDLE;
}

// A heading's HTML label links as an item's does: a press on the link fires LINK with its target and
// leaves the group's items unselected.
TEST_F(Edits, ALinkInAnHtmlHeadingFiresLink) {
    ASSERT_EQ(Create("(l.RichText 2) (l.SelectionPolicy 3) (l.ShowGroupHeading True) (l.Names \"a\" \"b\") "
                     "(l.GroupNames \"g\") (l.GroupItems \"a\") "
                     "(l.GroupLabels \"<HTML><A HREF='group-doc'>About</A> the group</HTML>\")"),
              0);
    L_for_links = L();
    links_heard.clear();
    ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_LINK_ACTION, LinkHeard, nullptr, nullptr), 0);
    const std::vector<int32_t> rects = Ints(list::k_ListLabelRects);
    ASSERT_GE(rects.size(), 5u);
    // The heading is painted before its items, so its numbers come first. The check guards the
    // click below, which would otherwise land on an item.
    ASSERT_EQ(rects[0], list::kHeading + 0) << "the heading's label painted first";
    ASSERT_TRUE(ui_testing::click_at(L(), rects[1] + 3, rects[2] + rects[4] / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(links_heard, (std::vector<std::string>{"group-doc"}));
    EXPECT_TRUE(Texts(a::k_SelectedNames).empty()) << "the link took the press";
    EXPECT_EQ(Int(a::k_LastEnteredItemId), list::kHeading + 0);
    L_for_links = DB_NULL_HANDLE;
}

// A column label's link with an HTML_ACTIVATE callback of its own takes the press: the column is not
// selected. A press on the plain column label selects it.
TEST_F(Edits, ALinkInAnHtmlColumnLabelTakesThePress) {
    ASSERT_EQ(Create("(l.RichText 2) (l.ListType 1) (l.ColumnLabel \"<HTML><A ID='h' ONCLICK='run'>Name</A></HTML>\tSize\") "
                     "(l.TabStops 10 16) (l.Names \"a\") (l.Labels \"a\t1\")"),
              0);
    fired.clear();
    for (const int action : {UI_HTML_ACTIVATE_ACTION, UI_COLUMN_SELECT_ACTION}) {
        ASSERT_EQ(ui_add_action(device.c_str(), "l", action, Log, nullptr, reinterpret_cast<void*>(intptr_t(action))), 0);
    }
    const int y = Int(a::k_TopDecorDim) + Int(list::k_ListHeaderHeight) / 2;
    const int name_x = Int(a::k_LeftDecorDim) + Int(list::k_ListInnerShadow) + 4;
    // The start of the second column is searched to the right, pixel by pixel. The loop skips the
    // border between the columns, where a press is not one on the column itself, and ends at the
    // List's width if no such place is found. Four more pixels lead into the label.
    int size_x = name_x;
    while (size_x < Int(a::k_Width) && (list::_ui_list_header_column_at(L(), size_x).column != 1 || list::_ui_list_header_column_at(L(), size_x).border)) {
        ++size_x;
    }
    size_x += 4;
    ASSERT_TRUE(ui_testing::move_at(L(), name_x, y));
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::click_at(L(), name_x, y));
    ui_testing::run_until_idle();
    // Both actions are registered, so the single entry shows that the press on the link did not
    // select the column as well. The second click shows that the column can be selected at all.
    EXPECT_EQ(fired, (std::vector<std::string>{"HTML_ACTIVATE"}));
    fired.clear();
    ui_testing::advance(1000);
    ASSERT_TRUE(ui_testing::click_at(L(), size_x, y));
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, (std::vector<std::string>{"COLUMN_SELECT"}));
    EXPECT_EQ(Ints(a::k_SelectedColumns), (std::vector<int32_t>{1}));
}

// The pointer on a scroll bar is over the List, and the bar's ARM and DISARM are the List's own.
TEST_F(Edits, AScrollBarsPointerAndPressesAreTheLists) {
    ASSERT_EQ(Create("(l.Names" + Items({"a", "b", "c", "d", "e", "f", "g", "h"}) + ") (l.VisibleRows 3)"), 0);
    const DBHandle bar = _ui_krn_get_sub_component(L(), 1);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    ASSERT_GT(_ui_attr_retrieve_int(bar, a::k_Width), 0);
    for (const int action : {UI_ARM_ACTION, UI_DISARM_ACTION}) {
        ASSERT_EQ(ui_add_action(device.c_str(), "l", action, Log, nullptr, reinterpret_cast<void*>(intptr_t(action))), 0);
    }
    fired.clear();
    // The click goes to the bar's own handle with coordinates within the bar, yet the callbacks
    // are registered on the List. They fire once each and in this order.
    ASSERT_TRUE(ui_testing::click_at(bar, _ui_attr_retrieve_int(bar, a::k_Width) / 2,
                                     _ui_attr_retrieve_int(bar, a::k_Height) / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(fired, (std::vector<std::string>{"ARM", "DISARM"})) << "a press on the bar";
    ASSERT_TRUE(ui_testing::move_at(bar, _ui_attr_retrieve_int(bar, a::k_Width) / 2, 4));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(a::k_Highlight), 1) << "on the bar";
    // An entered item is written by hand, so that the -1 read after the pointer has left shows a
    // change. Without this the value might have been -1 all the time.
    list::SetInt(L(), a::k_LastEnteredItemId, 2);
    ASSERT_TRUE(ui_testing::move_at(bar, _ui_attr_retrieve_int(bar, a::k_Width) + 300, 4));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(a::k_Highlight), 0) << "off the bar";
    EXPECT_EQ(Int(a::k_LastEnteredItemId), -1);
}

// Shown for a replay on its check box, an item out of view comes in and the pointer goes onto the
// middle of the check box rather than of the row.
TEST_F(Edits, AnItemShownForAReplayOnItsCheckBoxTakesThePointerThere) {
    ASSERT_EQ(Create("(l.ListType 2) (l.Names" + Items({"a", "b", "c", "d", "e", "f", "g", "h"}) + ") (l.VisibleRows 3)"), 0);
    const int check = Int(list::k_ListCheckWidth);
    ASSERT_GT(check, 0);
    // Item 6 lies below the three visible rows and becomes the last of them, with 4 on top. The
    // pointer then stands half a check box width from the row's left edge and not at the row's
    // middle.
    list::_ui_list_show_item_for_replay(L(), 6, true, 0);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 4) << "6 - 3 + 1";
    ui_krn_rect rect{};
    ASSERT_EQ(list::_ui_list_position_rect(L(), 6, true, true, &rect), 0);
    int x = 0;
    int y = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(L(), &x, &y), 1);
    plat::win::Point at{};
    _ui_get_mouse_position(&at);
    EXPECT_EQ(at.x, x + rect.x + check / 2);
    EXPECT_EQ(at.y, y + rect.y + rect.height / 2);
}

TEST_F(Edits, TheBodyGivesTheVisibleCells) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\" \"i\" \"j\")"), 0);
    const int cell = Int(list::k_ListCellHeight);
    const int shadow = Int(list::k_ListInnerShadow);
    ASSERT_GT(cell, 1);
    list::Areas areas{};
    // The height holds five and a half cells plus the shadow at the top and the bottom. Taking off
    // the shadows leaves five whole rows for VisibleRows and six cells to paint. The check that a
    // cell is more than one pixel high keeps the half from being zero.
    areas.items = ui_krn_rect{0, 0, 200, 5 * cell + cell / 2 + 2 * shadow};
    list::_ui_list_compute_visible_cells(L(), areas.items);
    EXPECT_EQ(Int(a::kVisibleRows), 5);
    EXPECT_EQ(Int(list::k_ListCellRows), 6) << "the part of a sixth row counts for the cells";
    TearDown();

    ASSERT_EQ(Create("(l.Orientation 0) (l.Names \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\")"), 0);
    // With orientation 0 the cells run across. A cell is set to 100 wide, and 350 pixels between
    // the shadows hold three whole ones, so the half cell is not counted as a column.
    _ui_attr_modify(L(), list::k_ListCellWidth, 100, 0);
    areas.items = ui_krn_rect{0, 0, 350 + 2 * Int(list::k_ListInnerShadow), 100};
    list::_ui_list_compute_visible_cells(L(), areas.items);
    EXPECT_EQ(Int(list::k_ListCellColumns), 3);
}

TEST_F(Edits, FittingAColumnMovesTheLaterOnes) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"A\tB\tC\") (l.TabStops 4 8 12) (l.Names \"a\" \"b\") "
                     "(l.Labels \"a rather long first field\tx\ty\" \"b\tz\tw\")"),
              0);
    const int before0 = list::_ui_list_column_x(L(), 0);
    const int before1 = list::_ui_list_column_x(L(), 1);
    // The width -32768 asks for a fit. The first field is far longer than the four characters the
    // stop allowed, so the column grows, and the second column's edge must move by the same number
    // of pixels.
    ASSERT_EQ(Op(UI_column_index_modify_Op, 0, a::k_Width, -32768, 0), 0);
    const int grown = list::_ui_list_column_x(L(), 0) - before0;
    EXPECT_GT(grown, 0);
    EXPECT_EQ(list::_ui_list_column_x(L(), 1) - before1, grown) << "the next column keeps its width";
}

// The heading's expand button lies within the heading; a click on it toggles the group, a click on
// the rest of the heading only selects.
TEST_F(Edits, AClickOnAHeadingsButtonTogglesItsGroup) {
    const std::string resources = "(l.ShowGroupHeading True) (l.SelectionPolicy 3) (l.Names \"a\" \"b\" \"c\") "
                                  "(l.GroupNames \"g1\" \"g2\") (l.GroupItems \"a\" \"b\") "
                                  "(l.GroupLabels \"One\" \"Two\")";
    ASSERT_EQ(Create(resources), 0);
    EXPECT_TRUE(Ints(list::k_ListGroupButtonRect).empty()) << "the default look draws no expand button";
    TearDown();
    const std::string path = ::testing::TempDir() + "list_button";
    // The default style has no expand button, so a small style file defines both states of one, 12
    // by 10 pixels. The resource then names the style by its path without the ending.
    std::ofstream(path + ".sdf", std::ios::binary)
        << "Name = List Button\n[GroupHeaderCollapsedButton]\nSize = 12, 10\n[GroupHeaderExpandedButton]\nSize = 12, 10\n";
    ASSERT_EQ(Create(resources + " (l.Style \"" + path + "\")"), 0);
    const std::vector<int32_t> button = Ints(list::k_ListGroupButtonRect);
    ASSERT_EQ(button.size(), 4u) << "the style has an expand button";
    ui_krn_rect heading{};
    // The button's rectangle is relative to the heading and is the same for each of them, so the
    // heading's own position has to be added before a click. The checks below keep it inside the
    // heading.
    ASSERT_EQ(list::_ui_list_position_rect(L(), list::kHeading + 1, true, true, &heading), 0);
    EXPECT_GE(button[0], 0);
    EXPECT_LE(button[0] + button[2], heading.width);
    EXPECT_GE(button[1], 0);
    EXPECT_LE(button[1] + button[3], heading.height);
    const int by = heading.y + button[1] + button[3] / 2;
    // Picks a point in the half of the heading that does not hold the button, four pixels from the
    // edge, since a style may put the button on either side.
    const int elsewhere = button[0] > heading.width / 2 ? heading.x + 4 : heading.x + heading.width - 4;
    ASSERT_TRUE(ui_testing::click_at(L(), elsewhere, by));
    ui_testing::run_until_idle();
    EXPECT_TRUE(list::GroupExpanded(L(), 1)) << "beside the button";
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"b", "c"})) << "the group selected";
    // The selection may have scrolled the heading: find it again.
    ASSERT_EQ(list::_ui_list_position_rect(L(), list::kHeading + 1, true, true, &heading), 0);
    ui_testing::advance(1000);
    ASSERT_TRUE(ui_testing::click_at(L(), heading.x + button[0] + button[2] / 2, heading.y + button[1] + button[3] / 2));
    ui_testing::run_until_idle();
    EXPECT_FALSE(list::GroupExpanded(L(), 1)) << "on the button";
    TearDown();
    // The style is unloaded after TearDown, when the List that used it is gone. The lookup turns
    // the path back into the number that unloading needs.
    _ui_style_unload(_ui_style_lookup(path.c_str()));
}

// A new column width is kept for the List's resource, and TabStops follow it in average characters
// (the stop less the item margins, rounded to whole characters).
TEST_F(Edits, ANewColumnWidthIsStoredForTheResourceAndInTabStops) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"A\tB\tC\") (l.TabStops 4 8) (l.Names \"a\") "
                     "(l.Labels \"a\tx\ty\")"),
              0);
    const DBHandle resource = _ui_krn_get_resource(L());
    // The test needs a resource that is an object of its own, because the widths are expected to
    // be there after the List was destroyed.
    ASSERT_NE(resource, DB_NULL_HANDLE);
    ASSERT_NE(resource, L());
    const std::vector<int32_t> before = Ints(list::k_ListColumnStops);
    ASSERT_EQ(before.size(), 3u);
    const int w = before[1] - before[0];
    // The stops at 4 and 8 characters are four characters apart, so the distance in pixels divided
    // by 4 is the width of one character. The remainder is checked, as a rounded width would spoil
    // the sums below.
    ASSERT_EQ(w % 4, 0) << "4 characters between the stops";
    const int character = w / 4;
    // The first stop moves by two characters. The second moves along by the same amount, so the
    // second column keeps its width, and TabStops change from 4 and 8 to 6 and 10.
    list::_ui_list_set_column_width(L(), 0, before[0] + 2 * character, false, true);
    const std::vector<int32_t> after = Ints(list::k_ListColumnStops);
    EXPECT_EQ(after[0], before[0] + 2 * character);
    EXPECT_EQ(after[1], before[1] + 2 * character) << "the later stop moves with it";
    // The stretching last stop is measured again with the List's new layout.
    const std::vector<int32_t> kept = list::IntVector(resource, list::k_ListColumnStops);
    ASSERT_EQ(kept.size(), after.size());
    EXPECT_EQ(std::vector<int32_t>(kept.begin(), kept.end() - 1), std::vector<int32_t>(after.begin(), after.end() - 1))
        << "kept for the resource";
    EXPECT_EQ(Ints(a::kTabStops), (std::vector<int32_t>{6, 10}));
    // The dialog is destroyed and created again under the same name. No resource text is read this
    // time, so the widths can come just from what was stored with the resource.
    ui_testing::destroy_device(device);
    ASSERT_EQ(ui_create_device(device.c_str(), device.c_str()), 0);
    ASSERT_EQ(_ui_krn_manage_sub_tree(ui_testing::component(device, device)), 0);
    ui_testing::run_until_idle();
    // The fixed stops; the last one stretches with the List's width.
    const std::vector<int32_t> again = Ints(list::k_ListColumnStops);
    ASSERT_EQ(again.size(), after.size());
    EXPECT_EQ(std::vector<int32_t>(again.begin(), again.end() - 1), std::vector<int32_t>(after.begin(), after.end() - 1))
        << "a List made again from its resource keeps the widths";
}

} // namespace

namespace {

TEST_F(Edits, TheHeadingMenu) {
    ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.Names \"a\" \"b\" \"c\") (l.GroupNames \"g1\" \"g2\") "
                     "(l.GroupItems \"a\" \"b\") (l.GroupLabels \"One\" \"Two\")",
                     " (MenuPane own (Components (PushButton one)) (Resources (one.Label \"One\")))"),
              0);
    const DBHandle built_in = list::_ui_list_group_menu(L(), 0);
    ASSERT_NE(built_in, DB_NULL_HANDLE);
    // The entries in the order in which they stand in the menu. All five are present for every
    // group; those that do not apply are hidden and not left out, as the check on Expand shows.
    const Names entries{".ListGroupExpand", ".ListGroupCollapse", ".ListGroupSep", ".ListGroupExpandAll",
                        ".ListGroupCollapseAll"};
    EXPECT_EQ(ui_testing::child_names(built_in), entries);
    EXPECT_EQ(list::_ui_list_group_menu(L(), 1), built_in) << "made once";
    EXPECT_EQ(ui_testing::child_names(built_in), entries);
    EXPECT_EQ(_ui_attr_retrieve_int(db_subkey_by_name(built_in, ".ListGroupExpand"), a::kVisible), 0)
        << "an expanded group offers Collapse only";
    // Action -2 takes the List's entries out of the menu again. The pane itself remains and is
    // reused, which is why the handle is the same at the next call.
    list::_ui_list_group_menu_action(L(), -2);
    EXPECT_TRUE(ui_testing::child_names(built_in).empty()) << "the five entries are torn down after the menu closes";
    EXPECT_EQ(list::_ui_list_group_menu(L(), 0), built_in);
    EXPECT_EQ(ui_testing::child_names(built_in), entries) << "and come back in the same pane";
    list::_ui_list_group_menu_action(L(), -2);

    ASSERT_EQ(Op(UI_group_modify_Op, "g2", a::kPopupMenu, "own", 0), 0);
    const DBHandle own = list::_ui_list_group_menu(L(), 1);
    ASSERT_NE(own, built_in);
    // In an application's menu the List's entries come first, then a separator, then the
    // application's own. When the menu closes the List removes what it added, the separator
    // included, and leaves "one" in place.
    Names expected = entries;
    expected.push_back(".ListGroupSep0");
    expected.push_back("one");
    EXPECT_EQ(ui_testing::child_names(own), expected);
    EXPECT_EQ(ui_testing::child_names(list::_ui_list_group_menu(L(), 1)), expected) << "the entries are added once";
    list::_ui_list_group_menu_action(L(), -2);
    EXPECT_EQ(ui_testing::child_names(own), (Names{"one"})) << "the application's own entries stay";

    // Actions 4 and 3 collapse and expand all groups, so both groups are looked at and not just
    // the one whose menu was shown last.
    list::_ui_list_group_menu_action(L(), 4);
    EXPECT_FALSE(list::GroupExpanded(L(), 0));
    EXPECT_FALSE(list::GroupExpanded(L(), 1));
    list::_ui_list_group_menu_action(L(), 3);
    EXPECT_TRUE(list::GroupExpanded(L(), 0) && list::GroupExpanded(L(), 1));

    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kSensitive, 0, 0), 0);
    EXPECT_EQ(list::_ui_list_group_menu(L(), 0), DB_NULL_HANDLE) << "an insensitive List shows no menu";
}

} // namespace

namespace {

// The data of the List's trail lines as the trails' readers take them.
// A new style with a thicker frame makes the List larger by the change, measured again; its group
// styles are named again. Flag 4 (no repaint) only names the group styles.
TEST_F(Edits, ANewStyleResizesTheListByItsFrame) {
    ASSERT_EQ(
        Create("(l.ShowGroupHeading True) (l.Names \"a\" \"b\") (l.GroupNames \"g1\") (l.GroupItems \"a\") "
               "(l.VisibleRows 8)"),
        0);
    int32_t before[4] = {0, 0, 0, 0};
    _ui_style_get_margins(Int(a::k_StyleID), 63, before);
    ASSERT_EQ(Int(a::k_LeftDecorDim), before[0]);
    // One more than the largest margin in use, so that every side grows by at least one pixel and
    // the checks below cannot pass with an unchanged frame.
    const int thick = std::max({before[0], before[1], before[2], before[3]}) + 1;
    const std::string path = ::testing::TempDir() + "thick_list";
    std::ofstream(path + ".sdf", std::ios::binary)
        << "Name = Thick List\n[List]\nContentMargins = " << thick << ", " << thick << ", " << thick << ", " << thick
        << "\n";
    const int style = _ui_style_load(path.c_str(), 0, 0, nullptr);
    ASSERT_GE(style, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(L(), 2269, "g1", a::kStyle, path.c_str(), 0), 0);
    const std::vector<int32_t> named = Ints(list::k_GroupStyleIDs);
    ASSERT_EQ(named, std::vector<int32_t>{style});
    // The stored group style is overwritten with -1, so finding the right number after the refresh
    // proves that it was looked up again and had not just stayed.
    list::SetInts(L(), list::k_GroupStyleIDs, {-1});
    const int width = Int(a::k_Width);
    const int height = Int(a::k_Height);

    // The new look names the style; the refresh resolves it into the List's style.
    ASSERT_EQ(_ui_attr_modify(L(), a::kStyle, intptr_t(path.c_str()), 0), 0);
    // With flag 4 the style numbers are renewed, but the frame keeps its old margins. The refresh
    // without that flag then takes the new margins and the new size.
    _ui_krn_refresh_colors(L(), 2 | 4);
    EXPECT_EQ(Int(a::k_StyleID), style) << "the style resolved again";
    EXPECT_EQ(Ints(list::k_GroupStyleIDs), named) << "named again";
    EXPECT_EQ(Int(a::k_LeftDecorDim), before[0]) << "no repaint: nothing measured";

    _ui_krn_refresh_colors(L(), 2);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(a::k_LeftDecorDim), thick);
    EXPECT_EQ(Int(a::k_BottomDecorDim), thick);
    // The width grows by the difference of the left and right margins and the height by that of
    // the top and bottom ones. With margins of 1 all around, thick is 2 and each dimension grows
    // by 2 * 2 - 1 - 1 = 2.
    EXPECT_EQ(Int(a::k_Width) - width, 2 * thick - before[0] - before[2]);
    EXPECT_EQ(Int(a::k_Height) - height, 2 * thick - before[1] - before[3]);
    // The List gives up the style before it is destroyed, and the style is unloaded last, so
    // nothing refers to it by name or number at that point.
    _ui_attr_modify(L(), a::kStyle, intptr_t(""), 0);
    list::SetInt(L(), a::k_StyleID, 0);
    TearDown();
    _ui_style_unload(style);
}

// Unrealizing takes the views and both bars down; a List without them is left alone.
TEST_F(Edits, UnrealizingTakesTheViewsAndBarsDown) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\")"), 0);
    ui_inst_methods* methods = _ui_krn_get_inst_methods(L());
    ASSERT_NE(methods->unrealize, nullptr);
    ASSERT_NE(list::PartsOf(L()), nullptr);
    // The method is called directly, so the dialog and the List's handle stay valid and can be
    // inspected after the views are gone. A second call finds no parts and still returns 0.
    EXPECT_EQ(methods->unrealize(L()), 0);
    EXPECT_EQ(list::PartsOf(L()), nullptr);
    for (const int bar : {0, 1}) {
        const DBHandle sub = _ui_krn_get_sub_component(L(), bar);
        if (sub != DB_NULL_HANDLE) {
            EXPECT_NE(_ui_krn_is_realized(sub), 1) << bar;
        }
    }
    EXPECT_EQ(methods->unrealize(L()), 0) << "again: nothing to take down";
}

// Drag and drop lines name the position (an item, or a heading by its group) and find it again by
// name; a drop of a kind the List does not take, or an unknown name, fails the line.
TEST_F(Edits, DragAndDropLinesFindTheirPositionByName) {
    struct Case {
        const char* what;
        int action;
        int32_t position;   // recorded
        int32_t drop_types; // when played
        bool plays;
    };
    const int32_t heading = list::kHeading + 1;
    const Case cases[] = {
        {"a dragged item", UI_DRAG_ACTION, 2, 0, true},
        {"a dragged heading", UI_DRAG_ACTION, heading, 0, true},
        {"a drop on an item", UI_DROP_ACTION, 2, 1, true},
        {"a drop on a heading", UI_DRAG_ENTER_ACTION, heading, 1, true},
        {"over an item", UI_DRAG_OVER_ACTION, 1, 4, true},
        {"a drop of text on a files-only List", UI_DROP_ACTION, 2, 4, false},
    };
    // The recording's file opens with its first line.
    ASSERT_EQ(Create("(l.Names \"a\")"), 0);
    // Writes one line on purpose before the cases. Each case takes its line as whatever was added
    // to the file after a known length, and the opening line of a new recording would otherwise be
    // part of the first one.
    _ui_trail_write_action(uint32_t(L()), UI_DRAG_ACTION);
    TearDown();
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.Names \"a\" \"b\" \"c\") (l.GroupNames \"g1\" \"g2\") "
                         "(l.GroupItems \"a\" \"b\") (l.ValidDragSite True)"),
                  0);
        const bool drag = c.action == UI_DRAG_ACTION;
        const int index = drag ? a::k_DragItemIndex : a::k_DropItemIndex;
        _ui_dnd_set_type(UI_DND_TEXT);
        _ui_dnd_set_kind_data(UI_DND_DATA_TEXT, intptr_t(u"words"), 1);
        list::SetInt(L(), index, c.position);
        // The output is flushed before the length is taken and again after the line was written.
        // Without the first flush, text still waiting to be written would count as part of this
        // case's line.
        tc_flush_output();
        const std::string output = _ui_trail_output_file_name();
        const size_t before = kept_trails::ReadFile(output).size();
        ASSERT_EQ(_ui_trail_write_action(uint32_t(L()), c.action), 0) << c.what;
        tc_flush_output();
        const std::string line = kept_trails::ReadFile(output).substr(before);
        EXPECT_NE(line.find(c.position == heading ? "`g2`" : c.position == 2 ? "`c`" : "`b`"), std::string::npos)
            << c.what << ": " << line;

        // The position is set to -1 after recording, so the value found after playback has come
        // from the line. In the case that must fail it has to stay -1.
        list::SetInt(L(), index, -1);
        list::SetInt(L(), a::kValidDropTypes, c.drop_types);
        // A played drag has to start on its own, so the data left from the recording is removed
        // first. A drop needs that data, since its type is what the List accepts or refuses.
        if (drag) {
            _ui_dnd_set_type(UI_DND_NONE);
        }
        const std::string file = "list_drag_" + device + ".txt";
        std::ofstream(file, std::ios::binary) << "!UI trail file version 1\n" << line;
        ui_testing::TrailResult played;
        Captured([&] { played = ui_testing::play_trail(file); });
        EXPECT_EQ(played.ok(), c.plays) << c.what << ": " << line;
        EXPECT_EQ(Int(index), c.plays ? c.position : -1) << c.what << ": " << line;
        if (drag) {
            EXPECT_EQ(_ui_dnd_get_source(), L()) << "the played drag starts from the List";
            // Ends the drag that the playback started, so that the next case does not begin with
            // this List as its source.
            _ui_dnd_start(DB_NULL_HANDLE);
        }
        _ui_dnd_set_type(UI_DND_NONE);
        std::remove(file.c_str());
        TearDown();
    }
    ASSERT_EQ(Create("(l.Names \"a\")"), 0);
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_DRAG_ACTION, u" `zz`"), -1) << "an unknown item";
    EXPECT_EQ(Int(a::k_DragItemIndex), -1);
}

// A LINK line names the entered item and the link; played back, the List takes the link only when a
// label it shows holds it, so a crafted line names nothing else and fires nothing.
TEST_F(Edits, ALinkLinePlaysOnlyALinkAShownLabelHolds) {
    ASSERT_EQ(Create("(l.Names \"a\")"), 0);
    _ui_trail_write_action(uint32_t(L()), UI_DRAG_ACTION); // the recording's file opens with its first line
    TearDown();
    ASSERT_EQ(Create("(l.RichText 2) (l.Names \"a\" \"b\") "
                     "(l.Labels \"<HTML><A HREF='doc1'>Doc</A></HTML>\" \"plain\")"),
              0);
    L_for_links = L();
    links_heard.clear();
    ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_LINK_ACTION, LinkHeard, nullptr, nullptr), 0);
    list::SetInt(L(), a::k_LastEnteredItemId, 0);
    // The entered item and the link are written by handle to stand for a press on the link. The
    // trail line is built from these two attributes.
    _ui_attr_modify(L(), a::k_Link, intptr_t("doc1"), 0);
    tc_flush_output();
    const std::string output = _ui_trail_output_file_name();
    const size_t before = kept_trails::ReadFile(output).size();
    ASSERT_EQ(_ui_trail_write_action(uint32_t(L()), UI_LINK_ACTION), 0);
    tc_flush_output();
    const std::string line = kept_trails::ReadFile(output).substr(before);
    ASSERT_NE(line.find("`a`"), std::string::npos) << "the entered item: " << line;
    ASSERT_EQ(line.find(" 0 "), std::string::npos) << "no position code: " << line;
    ASSERT_NE(line.find("`doc1`"), std::string::npos) << line;
    std::string crafted = line;
    // The number 6 is the length of `doc1` with its two back quotes, so the whole quoted name is
    // exchanged and the rest of the line stays as it was recorded.
    crafted.replace(crafted.find("`doc1`"), 6, "`elsewhere`");
    struct Case {
        const std::string* line;
        bool plays;
    };
    for (const Case& c : {Case{&line, true}, Case{&crafted, false}}) {
        // The start value is the opposite of what is expected. For the line that plays it is
        // empty, so doc1 must come from the line. For the refused one it is doc1, so a link left
        // from before would be noticed in the callback.
        _ui_attr_modify(L(), a::k_Link, intptr_t(c.plays ? "" : "doc1"), 0); // an earlier link
        list::SetInt(L(), a::k_LastEnteredItemId, -1);
        links_heard.clear();
        const std::string file = "list_link_" + device + ".txt";
        std::ofstream(file, std::ios::binary) << "!UI trail file version 1\n" << *c.line;
        ui_testing::TrailResult played;
        Captured([&] { played = ui_testing::play_trail(file); });
        EXPECT_EQ(played.ok(), c.plays) << *c.line;
        if (c.plays) {
            EXPECT_EQ(links_heard, std::vector<std::string>{"doc1"});
            EXPECT_EQ(Int(a::k_LastEnteredItemId), 0) << "the entered item found by name";
        }
        // For a refused line the test allows the callback to run but not with a link in hand. For
        // a played line the loop goes over an empty list, since its entries were compared above.
        for (const std::string& heard : c.plays ? std::vector<std::string>{} : links_heard) {
            EXPECT_EQ(heard, "") << "a refused line leaves no link: " << *c.line;
        }
        std::remove(file.c_str());
    }
    L_for_links = DB_NULL_HANDLE;
}

TEST_F(Edits, TrailLinesSetTheListsState) {
    ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.SelectionPolicy 3) (l.Names \"a\" \"b\" \"c\") "
                     "(l.SelectableNames \"a\" \"c\") (l.GroupNames \"g1\" \"g2\") (l.GroupItems \"a\" \"b\") "
                     "(l.GroupLabels \"One\" \"Two\")"),
              0);
    // The data of a line is read directly, without a file. Just the attributes are set here and
    // the callbacks belong to the playback. The value -1 in place of a count means every
    // selectable item, a and c, while b is left out.
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_SELECT_ACTION, u" -1"), 0) << "the playback fires SELECT";
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"a", "c"})) << "-1: every selectable item";
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_SELECT_ACTION, u" 1 `b`"), -1) << "b is not selectable";
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"a", "c"}));
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_COLLAPSE_ACTION, u" `g2`"), 0);
    EXPECT_TRUE(list::GroupExpanded(L(), 0));
    EXPECT_FALSE(list::GroupExpanded(L(), 1));
    // An empty group name means every group. Group g2 is collapsed already at this point, so the
    // check looks at g1, which was still open.
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_COLLAPSE_ACTION, u" ``"), 0) << "no group: every group";
    EXPECT_FALSE(list::GroupExpanded(L(), 0));
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_EXPAND_ACTION, u" `zz`"), -1);
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_LINK_ACTION, u" `http://example.invalid/`"), -1)
        << "a trail activates no link";
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_RBUTTON_ARM_ACTION, u" `c`"), 0);
    EXPECT_EQ(Int(a::k_LastEnteredItemId), 2);
    // The line holds two names, item and group. An empty item name with a group name stands for
    // the heading, which is stored as kHeading + 1 for g2.
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_TRIGGER_HIGHLIGHT_ACTION, u" `` `g2`"), 0);
    EXPECT_EQ(Int(a::k_LastEnteredItemId), list::kHeading + 1) << "the heading found by its group's name";
    EXPECT_EQ(_ui_trail_read_class_data(L(), UI_RBUTTON_ARM_ACTION, u" `zz`"), -1);
}

} // namespace

namespace {

// Further operation numbers, used by the tests from here on. The replay operation, 2182, is also
// called by its plain number in an earlier test.
enum : int {
    UI_change_item_label_Op = 2001,
    UI_get_item_state_Op = 2146,
    UI_menu_item_select_Op = 2014,
    UI_menu_item_activate_Op = 2015,
    UI_popup_menu_allowed_Op = 2172,
    UI_popup_menu_prepare_Op = 2198,
    UI_get_display_text_Op = 2309,
    UI_replay_action_Op = 2182,
    UI_cell_index_add_component_Op = 2317,
    UI_cell_index_delete_component_Op = 2319,
};

std::vector<std::string> heard;

// Works like Log but fills heard, so the tests below do not share their record with the earlier
// ones. The action number is again expected as the callback's data.
int Heard(void*, void* action) {
    heard.push_back(_ui_action_short_name(int(intptr_t(action))));
    return 0;
}

TEST_F(Edits, ObsoleteOperationsRunTheirSuccessors) {
    ASSERT_EQ(Create("(l.ListType 2) (l.Names \"a\" \"b\")"), 0);
    // One capture spans several calls, because both messages are looked for in the same text. The
    // modify call in between checks item b, so the state read by the old operation has to be 1.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Op(UI_change_item_label_Op, "b", u"Bee"), 0);
    int32_t state = -1;
    ASSERT_EQ(Op(UI_item_modify_Op, "b", a::kSet, 1, 0), 0);
    EXPECT_EQ(Op(UI_get_item_state_Op, "b", &state), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("List UI_change_item_label_Op is obsolete - use UI_item_modify_Op"), std::string::npos) << said;
    EXPECT_NE(said.find("List UI_get_item_state_Op is obsolete - use UI_item_inquire_Op"), std::string::npos) << said;
    // LabelOf may build its answer in the string it is given, so that string has to live as long
    // as the result is used.
    std::u16string storage;
    EXPECT_EQ(std::u16string(list::LabelOf(L(), 1, &storage)), u"Bee");
    EXPECT_EQ(state, 1);
}

TEST_F(Edits, ACellTakesANewComponentAndLosesItOnDeletion) {
    ASSERT_EQ(Create("(l.ListType 1) (l.Names \"a\" \"b\") (l.Labels \"x\ty\" \"z\tw\")"), 0);
    // The row is checked before the component is made: the call fails and no component named push
    // is left behind in the dialog.
    EXPECT_EQ(Op(UI_cell_index_add_component_Op, 5, 0, "push", int(UI_CLASS_PUSH_BUTTON), 0), -1) << "no row 5";
    EXPECT_EQ(ui_testing::component(device, "push"), DB_NULL_HANDLE);
    ASSERT_EQ(Op(UI_cell_index_add_component_Op, 1, 1, "push", int(UI_CLASS_PUSH_BUTTON), 0), 0);
    ASSERT_EQ(Op(UI_cell_index_add_component_Op, 0, 1, "first", int(UI_CLASS_PUSH_BUTTON), 0), 0);
    const DBHandle push = ui_testing::component(device, "push");
    ASSERT_NE(push, DB_NULL_HANDLE);
    EXPECT_EQ(list::_ui_list_cell_child(L(), 1, 1), push);
    ui_testing::run_until_idle();
    // Both components stand in the second column, one in row 0 and one in row 1, so their vertical
    // distance is one cell height whatever the offset of the body is.
    EXPECT_EQ(_ui_attr_retrieve_int(push, a::k_Y) - _ui_attr_retrieve_int(ui_testing::component(device, "first"), a::k_Y),
              Int(list::k_ListCellHeight))
        << "shown a row below the first row's";
    EXPECT_EQ(Op(UI_cell_index_delete_component_Op, 1, 0), -1) << "an empty cell";
    // Deleting by cell destroys the component and does not merely take it out of the cell. The
    // count of children drops to 1, which is the component in row 0.
    ASSERT_EQ(Op(UI_cell_index_delete_component_Op, 1, 1), 0);
    EXPECT_EQ(ui_testing::component(device, "push"), DB_NULL_HANDLE);
    EXPECT_EQ(list::_ui_list_cell_child(L(), 1, 1), DB_NULL_HANDLE);
    EXPECT_EQ(list::Count(L(), list::k_ListChildren), 1) << "no cell keeps the deleted component";
}

TEST_F(Edits, TheDisplayTextIsWhatLiesUnderThePoint) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\") (l.Labels \"Apple\" \"Bean\") (l.HelpText \"Pick one\") "
                     "(l.VisibleRows 4)"),
              0);
    ui_krn_rect item{};
    ASSERT_EQ(list::_ui_list_position_rect(L(), 1, true, true, &item), 0);
    struct Case {
        ui_krn_point point;
        ui_krn_rect rect;
        const char16_t* label;
        const char16_t* help;
    };
    // The first point lies in item 1, three pixels in from its left and two from its top. The
    // second is three rows further down, behind the last of the two items, where the answer is an
    // empty rectangle and no strings.
    const Case cases[] = {
        {{item.x + 3, item.y + 2}, item, u"Bean", u"Pick one"},
        {{item.x + 3, item.y + 3 * item.height}, {0, 0, 0, 0}, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The rectangle starts at -1 everywhere, so the zeros expected over empty space must have
        // been written by the operation. The strings are returned to the caller, who releases them
        // at the end of each round.
        ui_krn_rect rect{-1, -1, -1, -1};
        char16_t* label = nullptr;
        char16_t* help = nullptr;
        ASSERT_EQ(Op(UI_get_display_text_Op, &c.point, &rect, &label, &help), 0);
        EXPECT_EQ(rect.x, c.rect.x);
        EXPECT_EQ(rect.y, c.rect.y);
        EXPECT_EQ(rect.width, c.rect.width);
        EXPECT_EQ(rect.height, c.rect.height);
        EXPECT_EQ(label != nullptr ? std::u16string(label) : u"(null)", c.label != nullptr ? c.label : u"(null)");
        EXPECT_EQ(help != nullptr ? std::u16string(help) : u"(null)", c.help != nullptr ? c.help : u"(null)");
        freemem(label);
        freemem(help);
    }
}

// Over a heading the context-menu request pops up the heading's menu; RBUTTON_ARM fires once either way.
TEST_F(Edits, TheContextMenuRequestShowsTheHeadingsMenu) {
    ASSERT_EQ(Create("(l.ShowGroupHeading True) (l.Names \"a\" \"b\" \"c\") (l.GroupNames \"g1\" \"g2\") "
                     "(l.GroupItems \"a\" \"b\")"),
              0);
    ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_RBUTTON_ARM_ACTION, Heard, nullptr,
                            reinterpret_cast<void*>(intptr_t(UI_RBUTTON_ARM_ACTION))),
              0);
    int32_t allowed = -1;
    _ui_attr_modify(L(), a::k_LastEnteredItemId, 0, 0);
    ASSERT_EQ(Op(UI_popup_menu_allowed_Op, &allowed), 0);
    EXPECT_EQ(allowed, 1) << "over an item";
    // The same question gets 0 over a heading. The heading's menu is shown by the List itself when
    // the request is prepared, so the ordinary popup menu is not allowed there.
    _ui_attr_modify(L(), a::k_LastEnteredItemId, list::kHeading + 1, 0);
    ASSERT_EQ(Op(UI_popup_menu_allowed_Op, &allowed), 0);
    EXPECT_EQ(allowed, 0) << "over a heading without a menu of the application's";

    heard.clear();
    ASSERT_EQ(Op(UI_popup_menu_prepare_Op), 0);
    ui_testing::run_until_idle();
    const DBHandle menu = _ui_krn_get_sub_component(L(), 2);
    ASSERT_NE(menu, DB_NULL_HANDLE) << "the heading's menu was made";
    EXPECT_EQ(_ui_active_menu_top(), menu) << "and pops up";
    EXPECT_EQ(Int(list::k_ListGroupMenuShown), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"RBUTTON_ARM"}));
    ASSERT_EQ(Op(UI_popup_menu_allowed_Op, &allowed), 0);
    EXPECT_EQ(allowed, 0) << "while the heading's menu is open";
    _ui_krn_do_operation_v(menu, 2025);
    ui_testing::run_until_idle();

    // The second half repeats the request over item 2. RBUTTON_ARM must fire once again, and no
    // menu may be on top, which also shows that the first menu was closed.
    heard.clear();
    _ui_attr_modify(L(), a::k_LastEnteredItemId, 2, 0);
    ASSERT_EQ(Op(UI_popup_menu_prepare_Op), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(heard, (std::vector<std::string>{"RBUTTON_ARM"}));
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE) << "over an item no heading menu shows";
}

// A List serving as a drop-down tracks the pointer like a menu and chooses the tracked item as a click.
TEST_F(Edits, MenuTrackingChoosesTheTrackedItem) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\" \"c\") (l.SelectionPolicy 1) (l.SelectableNames \"a\" \"c\")"), 0);
    ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_SELECT_ACTION, Heard, nullptr,
                            reinterpret_cast<void*>(intptr_t(UI_SELECT_ACTION))),
              0);
    ui_krn_rect rect{};
    // Item b cannot be selected, yet it is tracked like any other, and just the sensitive answer
    // is 0. The loop ends on c, so c is the tracked item when the choice is made below.
    for (const auto& [item, selectable] : {std::pair{1, 0}, std::pair{2, 1}}) {
        ASSERT_EQ(list::_ui_list_position_rect(L(), item, true, true, &rect), 0);
        int32_t sensitive = -1;
        ASSERT_EQ(Op(UI_menu_item_select_Op, 1, &sensitive, rect.x + 4, rect.y + rect.height / 2, 0), 0);
        EXPECT_EQ(Int(a::k_MenuSelection), item);
        EXPECT_EQ(Int(a::k_LastEnteredItemId), item);
        EXPECT_EQ(sensitive, selectable) << item;
    }
    heard.clear();
    // Activation takes the tracked item, selects it and fires SELECT once, then sets the tracked
    // position back to -1 so that a second activation has nothing to choose.
    ASSERT_EQ(Op(UI_menu_item_activate_Op), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(a::k_MenuSelection), -1);
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"c"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"SELECT"}));
    int32_t sensitive = -1;
    ASSERT_EQ(Op(UI_menu_item_select_Op, 0, &sensitive, 0, 0, 0), 0);
    EXPECT_EQ(Int(a::k_MenuSelection), -1) << "tracking off";
    EXPECT_EQ(Int(a::k_LastEnteredItemId), -1);
}

// Playback shows each recorded action where the user would see it: the item scrolled into view.
TEST_F(Edits, ReplayedActionsBringTheirItemIntoView) {
    ASSERT_EQ(Create("(l.ListType 2) (l.VisibleRows 4) (l.Names" + Numbered(12) + ") (l.ItemHelpText" +
                     Numbered(12) + ")"),
              0);
    ASSERT_EQ(Int(list::k_ListVScrollPos), 0);
    // Four of twelve rows are shown, so item 9 arrives as the last with 9 - 4 + 1 = 6 on top. The
    // help texts are the same words as the names, which makes the text shown for item 9 "n9".
    ASSERT_EQ(Op(UI_replay_action_Op, UI_RBUTTON_ARM_ACTION, 9), 0);
    EXPECT_EQ(Int(a::k_LastEnteredItemId), 9);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 6) << "item 9 is the last row shown";
    char16_t* help = nullptr;
    ASSERT_EQ(ui_inquire(device.c_str(), "l", a::kHelpText, &help, 0), 0);
    EXPECT_EQ(std::u16string(help != nullptr ? help : u""), u"n9") << "its help text shown";
    _ui_attr_free(a::kHelpText, &help, 0);

    // From position 6 item 1 lies above the view and becomes the first row, so the List moves up
    // just as far as needed. The update also sets the focus and the item's check state.
    ASSERT_EQ(Op(UI_replay_action_Op, UI_UPDATE_ACTION, "n1", 1), 0);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 1);
    EXPECT_EQ(Int(a::k_FocusItem), 1);
    int32_t set = 0;
    ASSERT_EQ(Op(UI_item_inquire_Op, "n1", a::kSet, &set, 0), 0);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(Op(UI_replay_action_Op, UI_UPDATE_ACTION, "zz", 1), -1);

    // Item 11 is below the view again: 11 - 4 + 1 = 8. The drop position and the drag position are
    // separate attributes, so the next call, for item 0, does not change the first.
    ASSERT_EQ(Op(UI_replay_action_Op, UI_DRAG_OVER_ACTION, 11), 0);
    EXPECT_EQ(Int(a::k_DropItemIndex), 11);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 8);
    ASSERT_EQ(Op(UI_replay_action_Op, UI_DRAG_ACTION, 0), 0);
    EXPECT_EQ(Int(a::k_DragItemIndex), 0);
    EXPECT_EQ(Int(list::k_ListVScrollPos), 0);
    const int32_t columns[] = {1};
    ASSERT_EQ(Op(UI_replay_action_Op, UI_COLUMN_SELECT_ACTION, 1, columns), 0);
    EXPECT_EQ(Ints(a::k_SelectedColumns), (std::vector<int32_t>{1}));
}

TEST_F(Edits, AnUpdateReplaysOnlyOnACheckList) {
    ASSERT_EQ(Create("(l.Names \"a\" \"b\")"), 0);
    // The List has no check boxes, so there is no state to set, and the line is refused although
    // item a exists.
    EXPECT_EQ(Op(UI_replay_action_Op, UI_UPDATE_ACTION, "a", 1), -1);
}

} // namespace

namespace {

// A right press on an item with a popup menu selects it under SelectOnRMB; on a heading the heading's
// menu pops up and, under SelectOnRMB, the group's items are selected.
TEST_F(Edits, ARightPressSelectsWhatItsMenuIsFor) {
    ASSERT_EQ(Create("(l.SelectionPolicy 3) (l.ShowGroupHeading True) (l.SelectOnRMB True) (l.PopupMenu \"own\") "
                     "(l.Names \"a\" \"b\" \"c\" \"d\") (l.GroupNames \"g1\" \"g2\") (l.GroupItems \"a\" \"c\") "
                     "(l.GroupLabels \"One\" \"Two\")",
                     " (MenuPane own (Components (PushButton one)) (Resources (one.Label \"One\")))"),
              0);
    ASSERT_EQ(ui_add_action(device.c_str(), "l", UI_SELECT_ACTION, Heard, nullptr,
                            reinterpret_cast<void*>(intptr_t(UI_SELECT_ACTION))),
              0);
    // Takes an item position or a heading code, as both are positions to _ui_list_position_rect.
    // The rectangle is read at each click, because the click before may have scrolled the List.
    auto right_click = [](int32_t code) {
        ui_krn_rect rect{};
        ASSERT_EQ(list::_ui_list_position_rect(L(), code, true, true, &rect), 0) << code;
        ASSERT_TRUE(ui_testing::click_at(L(), rect.x + 10, rect.y + rect.height / 2, ui_testing::MouseButton::right));
        ui_testing::run_until_idle();
    };
    heard.clear();
    right_click(1);
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"b"}));
    EXPECT_EQ(Int(a::k_FocusItem), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"SELECT"}));
    _ui_krn_dismiss_menus(L());
    ui_testing::run_until_idle();

    heard.clear();
    right_click(list::kHeading + 1);
    // The heading of g2 adds c and d to the b selected before, while the right press on an item
    // replaced the selection. SELECT fires once for the whole group and not once for each item.
    EXPECT_EQ(Texts(a::k_SelectedNames), (Names{"b", "c", "d"})) << "the heading's group joins the selection";
    EXPECT_EQ(heard, (std::vector<std::string>{"SELECT"}));
    EXPECT_EQ(_ui_active_menu_top(), _ui_krn_get_sub_component(L(), 2)) << "the heading's menu is up";
    _ui_krn_dismiss_menus(L());
    ui_testing::run_until_idle();
}

// A component in a cell asks the List for what lies behind it and gets its row: the alternate colour
// of an odd row, the List's own colour on an even one.
TEST_F(Edits, ACellComponentStandsOnItsRowsBackground) {
    // The bit 0x1000000 marks a direct colour, as opposed to a number in the colour table. The low
    // byte is red, then green, then blue, so this is 0xA0 of green, and the next one is 0xC0 of
    // blue.
    constexpr int32_t kGreen = 0x0100A000;
    constexpr int32_t kBlue = 0x01C00000;
    ASSERT_EQ(Create("(l.ListType 1) (l.Names \"a\" \"b\") (l.Labels \"x\ty\" \"z\tw\") (l.SelectionPolicy 0)"), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kBackgroundColor, kGreen, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kAlternateColor, kBlue, 0), 0);
    ASSERT_EQ(Op(UI_cell_index_add_component_Op, 0, 1, "even", int(UI_CLASS_PUSH_BUTTON), 0), 0);
    ASSERT_EQ(Op(UI_cell_index_add_component_Op, 1, 1, "odd", int(UI_CLASS_PUSH_BUTTON), 0), 0);
    ui_testing::run_until_idle();
    for (const auto& [name, colour] : {std::pair{"even", kGreen}, std::pair{"odd", kBlue}}) {
        SCOPED_TRACE(name);
        const DBHandle cell = ui_testing::component(device, name);
        ASSERT_NE(cell, DB_NULL_HANDLE);
        // The marker bit is masked off, since the pixel read from the screen holds just the three
        // colour bytes.
        EXPECT_EQ(lists_testing::ParentBackgroundPixel(cell), uint32_t(colour) & 0xFFFFFF);
    }
}

} // namespace

// A selected item shows its image through a copy tinted halfway to the highlight colour: direct and
// indexed pixels alike, transparent ones left as they are; an image of fewer than 24 bits is tinted as
// a 24-bit copy.
TEST_F(Edits, ASelectedItemShowsItsImageTintedTowardsTheHighlight) {
    using Rgb = std::array<int, 3>;
    // Gives the three components of either kind of colour. A value without the bit 0x1000000 is a
    // table number and is resolved first; the components then come out of the low three bytes, red
    // first.
    const auto rgb_of = [](int32_t colour) {
        int32_t rgb = colour;
        if ((colour & 0x1000000) == 0) {
            _ui_get_color_by_index(colour, &rgb);
        }
        return Rgb{rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF};
    };
    constexpr int kIndex = 12;
    constexpr int kWidth = 6;
    constexpr int kHeight = 4;
    // Columns 0-1 a direct magenta, 2-3 colour index 12, 4-5 transparent; the 8-bit image holds index
    // 12 in columns 0-3 and the transparent index in 4-5.
    std::vector<uint8_t> wide(size_t(kWidth) * kHeight * 4);
    std::vector<uint8_t> narrow(size_t(kWidth) * kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        uint8_t* pixel = &wide[size_t(i) * 4];
        const int column = i % kWidth;
        if (column < 2) {
            // In the 24-bit image the fourth byte tells how to read a pixel: 1 for the three bytes
            // as a direct colour, 0 for a colour number in the first byte, and 3 for transparent.
            // The vector starts with zeros, so the indexed pixels need just their number.
            pixel[0] = 255, pixel[1] = 0, pixel[2] = 255, pixel[3] = 1;
        } else if (column < 4) {
            pixel[0] = kIndex;
        } else {
            pixel[3] = 3;
        }
        // The 8-bit image has one byte for each pixel, a colour number, with 255 for transparent.
        // It has no direct colours, so columns 0 to 3 all hold the same number.
        narrow[size_t(i)] = column < 4 ? kIndex : 255;
    }
    // The flags name the fields of the frame that are filled in. The frame refers to the caller's
    // pixels, and the three vectors live until the end of the test.
    const auto define = [](const char* name, int depth, std::vector<uint8_t>& pixels) {
        uiImageFrame frame{};
        frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.depth = depth;
        frame.pixels = pixels.data();
        return _ui_image_define(name, &frame, nullptr);
    };
    // A fully transparent image of the same size makes the row look as it does with an image, so
    // its picture shows what lies behind one at every point.
    std::vector<uint8_t> clear(narrow.size(), 255);
    ASSERT_EQ(define("list tint wide image", 24, wide), 0);
    ASSERT_EQ(define("list tint narrow image", 8, narrow), 0);
    ASSERT_EQ(define("list tint clear image", 8, clear), 0);
    const auto at = [](const plat::win::test::Image& shot, int x, int y) {
        const uint8_t* p = &shot.rgba[(size_t(y) * size_t(shot.width) + size_t(x)) * 4];
        return Rgb{p[0], p[1], p[2]};
    };
    // Makes a new List with the image on item a and returns its picture. The dialog is left
    // standing so that the caller can still read attributes, and the caller has to tear it down
    // before the next call.
    const auto show = [&](const char* image, bool selected) {
        EXPECT_EQ(Create(std::string("(l.Names \"a\" \"b\") (l.HighlightStyle 1) (l.ItemImage \"") + image +
                         "\" \"\")"),
                  0);
        if (selected) {
            const char* names[] = {"a"};
            EXPECT_EQ(ui_modify(device.c_str(), "l", a::k_SelectedNames, 1, names, 0), 0);
        }
        list::_ui_list_redraw(L(), 1);
        ui_testing::run_until_idle();
        return ui_testing::on_screen(L());
    };

    const plat::win::test::Image plain = show("list tint wide image", false);
    int left = -1;
    int top = -1;
    // Goes through the unselected picture row by row until it meets the first magenta pixel. That
    // is the image's upper left corner, and all other points are counted from there. If none is
    // found, left stays -1 and the check after the loop stops the test.
    for (int i = 0; left < 0 && i < plain.width * plain.height; ++i) {
        if (at(plain, i % plain.width, i / plain.width) == Rgb{255, 0, 255}) {
            left = i % plain.width;
            top = i / plain.width;
        }
    }
    ASSERT_GE(left, 0) << "the image shows";
    // The highlight is the List's foreground colour in one look and colour number 26 in the
    // others. Reading it through rgb_of gives components in both cases.
    const int32_t highlight = _ui_get_look_and_feel() == 1 ? Int(a::kForegroundColor) : 26;
    const auto tinted = [&](const Rgb& colour) {
        const Rgb h = rgb_of(highlight);
        // Each half is rounded down on its own before adding, so 255 with 255 gives 127 + 127 =
        // 254 and not 255. The expected colours have to be formed in this way to match exactly.
        return Rgb{h[0] / 2 + colour[0] / 2, h[1] / 2 + colour[1] / 2, h[2] / 2 + colour[2] / 2};
    };
    const Rgb indexed = rgb_of(kIndex);
    ASSERT_EQ(at(plain, left + 2, top), indexed);
    TearDown();
    // What a selected row shows behind its image.
    const plat::win::test::Image behind = show("list tint clear image", true);
    ASSERT_EQ(behind.width, plain.width);
    TearDown();

    struct Case {
        const char* image;
        Rgb first;  // columns 0-1
        Rgb second; // columns 2-3
    };
    for (const Case& c : {Case{"list tint wide image", tinted({255, 0, 255}), tinted(indexed)},
                          Case{"list tint narrow image", tinted(indexed), tinted(indexed)}}) {
        SCOPED_TRACE(c.image);
        const plat::win::test::Image shot = show(c.image, true);
        ASSERT_EQ(shot.width, plain.width);
        for (int y = top; y < top + kHeight; ++y) {
            // One pixel is checked from each pair of columns, in all four rows: column 0 for the
            // first colour, 3 for the second and 5 for the transparent part. In the 8-bit image
            // the first two must be the same tint.
            EXPECT_EQ(at(shot, left, y), c.first);
            EXPECT_EQ(at(shot, left + 3, y), c.second);
            EXPECT_EQ(at(shot, left + 5, y), at(behind, left + 5, y)) << "a transparent pixel shows what lies behind";
        }
        uiImageFrame copy{};
        copy.flags = UI_FRAME_DEPTH;
        // The tinted copy is an image with a name of its own. Asking for its depth shows that the
        // 8-bit source was copied as 24 bits, which the mixed colours need, as they are not in the
        // colour table.
        ASSERT_EQ(GetImageInfo("UI List Selected Image", &copy, nullptr), 0);
        EXPECT_EQ(copy.depth, 24);
        TearDown();
    }
}

namespace {

// A component in a column takes the column's span, one pixel over it on each side, centred in the
// row; one over a whole item keeps its own width.
TEST_F(Edits, ACellComponentCoversItsColumnAndAWholeItemOneKeepsItsWidth) {
    ASSERT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"A\tB\tC\") (l.TabStops 6 12 18) (l.Names \"a\" \"b\") "
                     "(l.Labels \"x\ty\tz\" \"u\tv\tw\")"),
              0);
    ASSERT_EQ(Op(UI_cell_index_add_component_Op, 0, 1, "middle", int(UI_CLASS_PUSH_BUTTON), 0), 0);
    ASSERT_EQ(Op(UI_add_component_Op, "whole", int(UI_CLASS_PUSH_BUTTON)), 0);
    const DBHandle middle = ui_testing::component(device, "middle");
    const DBHandle whole = ui_testing::component(device, "whole");
    ASSERT_NE(whole, DB_NULL_HANDLE);
    ui_testing::run_until_idle();
    // The width is noted before the component is placed, as it is the width that must still be
    // there afterwards. Column -1 stands for the whole item and not for one of its fields.
    const int own_width = _ui_attr_retrieve_int(whole, a::k_Width);
    list::_ui_list_place_child(L(), whole, 1, -1);
    list::_ui_list_redraw(L(), 1);
    ui_testing::run_until_idle();

    ui_krn_rect cell{};
    // The cell's rectangle is given in the List's coordinates, while a component's position counts
    // from the body. The body's corner is therefore added to the component's side in the
    // comparisons below.
    ASSERT_EQ(Op(UI_cell_index_inquire_Op, 0, 1, a::k_Rectangle, &cell, 0), 0);
    ASSERT_GT(cell.width, 0);
    EXPECT_EQ(_ui_attr_retrieve_int(middle, a::k_Width), cell.width + 2);
    EXPECT_EQ(_ui_attr_retrieve_int(whole, a::k_Width), own_width) << "over a whole item";
    // The components live in the body: its corner in the List.
    list::Areas areas{};
    list::_ui_list_areas(L(), Int(a::k_Width), Int(a::k_Height), &areas);
    EXPECT_EQ(_ui_attr_retrieve_int(middle, a::k_X) + areas.items.x, cell.x - 1);
    const int height = _ui_attr_retrieve_int(middle, a::k_Height);
    // The span is the cell with one pixel more at the top and the bottom, and the component is
    // centred in it. For a cell 20 high and a component 17 high the offset is (20 + 2 - 17 - 1) /
    // 2 = 2, which puts it one pixel below the cell's top.
    EXPECT_EQ(_ui_attr_retrieve_int(middle, a::k_Y) + areas.items.y, cell.y - 1 + (cell.height + 2 - height - 1) / 2);
}

} // namespace

namespace {

// A List whose BackgroundColor is 255 shows its parent's background under the items.
TEST_F(Edits, ATransparentListShowsItsParentsBackgroundUnderTheItems) {
    constexpr int32_t kGreen = 0x0100A000;
    ASSERT_EQ(Create("(l.Names \"a\") (l.VisibleRows 6)"), 0);
    const DBHandle dialog = _ui_krn_get_device_value(L());
    // The dialog gets a plain colour that is easy to tell apart, and the List gets 255. The List
    // is then asked to redraw, so its picture is taken with both colours in place.
    ASSERT_EQ(ui_modify(device.c_str(), device.c_str(), a::kBackgroundColor, kGreen, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "l", a::kBackgroundColor, 255, 0), 0);
    ASSERT_NE(dialog, DB_NULL_HANDLE);
    list::_ui_list_redraw(L(), 1);
    ui_testing::run_until_idle();
    const plat::win::test::Image shot = ui_testing::on_screen(L());
    ASSERT_FALSE(shot.rgba.empty());
    // Below the one item, in the middle of the empty rows and at their left edge.
    list::Areas areas{};
    list::_ui_list_areas(L(), Int(a::k_Width), Int(a::k_Height), &areas);
    // Three quarters down the List lies well below its single item, as there is room for six rows.
    // The left edge is tested beside the middle, because it could be painted separately from the
    // rest.
    for (const int x : {shot.width / 2, areas.items.x}) {
        SCOPED_TRACE(x);
        // The picture holds four bytes for each pixel, row after row, so the offset is (y * width
        // + x) * 4. The first three bytes are compared and the fourth is left out.
        const size_t at = (size_t(shot.height * 3 / 4) * size_t(shot.width) + size_t(x)) * 4;
        EXPECT_EQ((std::array<int, 3>{shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2]}),
                  (std::array<int, 3>{0x00, 0xA0, 0x00}));
    }
}

} // namespace

namespace {

// Fitting a column of a tab List makes room for its header cell as well as for its items' fields.
TEST_F(Edits, FittingAColumnMakesRoomForItsHeaderLabel) {
    // Fits the first column under a given header and returns its right edge. The item's field is
    // the single letter x in both calls, so a difference in the result can come just from the
    // header text.
    const auto fitted = [&](const std::string& header) {
        EXPECT_EQ(Create("(l.ListType 1) (l.ColumnLabel \"" + header + "\tB\") (l.TabStops 4 8) (l.Names \"a\") "
                         "(l.Labels \"x\ty\")"),
                  0);
        list::_ui_list_set_column_width(L(), 0, 0, true, true);
        ui_testing::run_until_idle();
        // The edge is copied before the dialog is destroyed. Using at makes a missing stop throw,
        // which fails the test, where a plain index would read past the end.
        const int32_t edge = Ints(list::k_ListColumnStops).at(0);
        TearDown();
        return edge;
    };
    const int32_t short_header = fitted("A");
    const int32_t long_header = fitted("A much longer header label");
    // Fitting to the item alone would give the same edge both times. The margin of 50 pixels keeps
    // small differences in rounding or padding from passing as a measured label.
    EXPECT_GT(long_header, short_header + 50) << "the header label is measured too";
}

} // namespace
