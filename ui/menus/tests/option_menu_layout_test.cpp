// The drop-down's place on the screen and the keyboard's moves through the items.
#include "ui/menus/option_menu_layout.h"

#include <gtest/gtest.h>

namespace {

using option_menu::NavigationKey;
using option_menu::Rect;

// A list of 100 rows of 16 pixels (2 pixels of frame) in a drop-down part with 1-pixel margins.
option_menu::DropDownMeasures HundredRows() {
    // One row takes 18 = 2 + 16 and two rows take 34 = 2 + 2 * 16, so the height of a row is the
    // difference of the two and the frame is what remains. Change them together, or the row
    // arithmetic below stops agreeing.
    option_menu::DropDownMeasures m;
    m.one_row_height = 18;
    m.two_rows_height = 34;
    m.natural_height = 2 + 100 * 16;
    m.natural_width = 80;
    m.scrolled_width = 97;
    m.left = m.top = m.right = m.bottom = 1;
    return m;
}

const Rect kScreen{0, 0, 1024, 768};

// The component ends at y = 100 + 24 = 124 and the limit is (768 - 24) / 2 = 372. The natural
// height of 1602 exceeds it, so the list is cut to whole rows: 4 + 23 * 16 = 372 just fits.
TEST(OptionMenuDropDown, HundredRowsTakeAtMostHalfTheScreenLessTheComponent) {
    const Rect component{100, 100, 60, 24};
    const Rect r = option_menu::drop_down_rect(component, kScreen, HundredRows());
    EXPECT_EQ(r.y, 124) << "below the component";
    EXPECT_LE(r.height, (768 - 24) / 2);
    // Overhead 2 + 2 of frame and margins, then whole rows: (372 - 4) / 16 = 23 rows.
    EXPECT_EQ(r.height, 4 + 23 * 16);
    EXPECT_EQ(r.width, 97 + 2) << "clipped: room for the scroll bar, plus the margins";
    EXPECT_EQ(r.x, 100 + 1 - 1);
}

// Three rows need 2 + 48 = 50 pixels, 52 with the margins. At y = 730 the component ends at 754
// and 754 + 52 passes 768, so the part opens at 678. At x = 960 a width of 82 would reach 1042, so
// the right edges are aligned at 1020 instead.
TEST(OptionMenuDropDown, PlacementKeepsInsideTheScreen) {
    option_menu::DropDownMeasures few = HundredRows();
    few.natural_height = 2 + 3 * 16;
    struct Case {
        const char* what;
        Rect component;
        Rect expected;
    };
    const Case cases[] = {
        {"room below", {100, 100, 120, 24}, {100, 124, 118 + 2, 52}},
        {"near the bottom: opened above", {100, 730, 120, 24}, {100, 730 - 52, 120, 52}},
        {"at the right edge: right-aligned", {960, 100, 60, 24}, {960 + 60 - 82, 124, 82, 52}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(option_menu::drop_down_rect(c.component, kScreen, few), c.expected) << c.what;
    }
    // Too high for either side: the larger side is filled.
    option_menu::DropDownMeasures tall = HundredRows();
    // The difference of the two heights makes a row 1000 pixels high, more than the 600 above the
    // component or the 144 below it, so no whole row fits on either side.
    tall.two_rows_height = tall.one_row_height + 1000;
    const Rect r = option_menu::drop_down_rect({100, 600, 120, 24}, kScreen, tall);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.height, 600);
    // Wider than the screen: cut at its right edge while that leaves as much room as its own left edge
    // to the component's width gives (here 524 each).
    option_menu::DropDownMeasures wide = few;
    // With a left margin of 2 the part starts at 501 + 1 - 2 = 500, which leaves 1024 - 500 = 524
    // pixels up to the screen's edge.
    wide.natural_width = 2000;
    wide.left = 2;
    const Rect w = option_menu::drop_down_rect({501, 100, 24, 24}, kScreen, wide);
    EXPECT_EQ(w.x, 500);
    EXPECT_EQ(w.width, 524);
}

// An empty selectable list admits all five items. Steps are cut at the ends: down by 5 from 3
// gives 4, up by 5 gives 0. A move that leads nowhere gives -1 without a list, but with {1, 3}
// down from 3 answers 3 again.
TEST(OptionMenuKeys, NavigationFollowsTheSelectables) {
    struct Case {
        NavigationKey key;
        int current;
        int step;
        std::vector<int32_t> selectable;
        int expected;
    };
    const Case cases[] = {
        {NavigationKey::down, 0, 1, {}, 1},        {NavigationKey::down, 4, 1, {}, -1},
        {NavigationKey::down, 3, 5, {}, 4},        {NavigationKey::up, 0, 1, {}, -1},
        {NavigationKey::up, 3, 5, {}, 0},          {NavigationKey::down, -1, 3, {}, 0},
        {NavigationKey::down, 1, 1, {1, 3}, 3},    {NavigationKey::down, 3, 1, {1, 3}, 3},
        {NavigationKey::down, 0, 1, {1, 3}, 1},    {NavigationKey::up, 3, 1, {1, 3}, 1},
        {NavigationKey::up, 1, 1, {1, 3}, 1},      {NavigationKey::up, 2, 1, {1, 3}, 2},
        {NavigationKey::first, 3, 1, {}, 0},       {NavigationKey::last, 0, 1, {}, 4},
        {NavigationKey::first, 4, 1, {1, 3}, 1},   {NavigationKey::down, -1, 1, {1, 3}, 1},   {NavigationKey::last, 0, 1, {1, 3}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(option_menu::navigate(c.key, c.current, 5, c.step, c.selectable), c.expected)
            << int(c.key) << " from " << c.current;
    }
    EXPECT_EQ(option_menu::navigate(NavigationKey::first, -1, 0, 1, {}), -1) << "no items";
}

// The search begins after the current item, wraps round and stops before reaching that item again:
// 'b' from 1 finds 2, and from 2 finds 1. A start of -1 lets item 0 be found. An empty flag list
// excludes nothing.
TEST(OptionMenuKeys, TypedCharacterCyclesThroughTheLabelsItStarts) {
    const std::vector<std::u16string> labels = {u"apple", u"banana", u"blue"};
    EXPECT_EQ(option_menu::find_by_first_char(labels, 0, u'b', {}), 1);
    EXPECT_EQ(option_menu::find_by_first_char(labels, 1, u'b', {}), 2);
    EXPECT_EQ(option_menu::find_by_first_char(labels, 2, u'b', {}), 1) << "again from the start";
    EXPECT_EQ(option_menu::find_by_first_char(labels, 0, u'B', {}), -1) << "exact comparison";
    EXPECT_EQ(option_menu::find_by_first_char(labels, 0, u'a', {}), -1) << "only the current item starts so";
    EXPECT_EQ(option_menu::find_by_first_char(labels, 0, u'b', {true, false, true}), 2) << "not selectable";
    EXPECT_EQ(option_menu::find_by_first_char(labels, -1, u'a', {}), 0);
}

} // namespace
