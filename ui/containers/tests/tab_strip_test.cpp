// The Tab's button strip: the page area of a Tab without strip, the distribution of buttons over rows
// against the exhaustive walk over all distributions, the order of the rows around the selected one,
// the justified rows, and the scrolled single row with its scroll bar.
#include "ui/containers/tests/tab_test_support.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/attr_access.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using ui_testing::component;
using namespace tab_test;

class TabStrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Start(); }
};

// The walk over every distribution of n buttons in order over R rows (each composition, in descending
// order): the narrowest widest row wins, then the most even, then the first found.
std::vector<int32_t> ExhaustiveWalk(const std::vector<int32_t>& mw, int rows, int64_t available) {
    const int n = int(mw.size());
    int64_t total = 0;
    for (const int32_t w : mw) {
        total += w;
    }
    std::vector<int> cur(size_t(rows), 1);
    cur[0] = n - rows + 1;
    int64_t bound = available;
    int64_t spread = available;
    std::vector<int> best = cur;
    int p = 0;
    for (;;) {
        if (cur[0] < 1) {
            break;
        }
        int64_t mx = 0;
        int64_t mn = total;
        int s = 0;
        for (int j = 0; j < rows; ++j) {
            int64_t sum = 0;
            for (int b = 0; b < cur[j]; ++b) {
                sum += mw[s + b];
            }
            mx = std::max(mx, sum);
            mn = std::min(mn, sum);
            s += cur[j];
        }
        if (mx < bound || (mx == bound && mx - mn < spread)) {
            best = cur;
            bound = mx;
            spread = mx - mn;
        }
        if (p < rows - 1 && cur[p] >= 2) {
            --cur[p];
            ++cur[p + 1];
            ++p;
            continue;
        }
        int q = -1;
        for (int r = rows - 2; r >= 0; --r) {
            if (cur[r] != 1) {
                q = r;
                break;
            }
        }
        if (q < 0) {
            break;
        }
        --cur[q];
        p = q + 1;
        cur[p] = cur[rows - 1] + 1;
        if (p < rows - 1) {
            cur[rows - 1] = 1;
        }
    }
    return std::vector<int32_t>(best.begin(), best.end());
}

TEST_F(TabStrip, RowsOfTheBoundedSearchAreThoseOfTheExhaustiveWalk) {
    EXPECT_EQ(tab::DistributeRows({50, 50, 100}, 2, 160), (std::vector<int32_t>{2, 1}))
        << "rows of 100 and 100 beat 50 and 150";
    std::mt19937 random(20261219);
    int compared = 0;
    for (int n = 1; n <= 10; ++n) {
        for (int rows = 1; rows <= std::min(4, n); ++rows) {
            for (int round = 0; round < 40; ++round) {
                std::vector<int32_t> lengths;
                // Few distinct lengths give ties, which the order of the walk decides.
                std::uniform_int_distribution<int> length(1, round % 2 == 0 ? 4 : 60);
                int64_t total = 0;
                for (int i = 0; i < n; ++i) {
                    lengths.push_back(length(random) * 10);
                    total += lengths.back();
                }
                std::uniform_int_distribution<int64_t> room(total / rows, total + 10);
                const int64_t available = room(random);
                ASSERT_EQ(tab::DistributeRows(lengths, rows, available), ExhaustiveWalk(lengths, rows, available))
                    << n << " buttons in " << rows << " rows within " << available << ": " << ::testing::PrintToString(lengths);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST_F(TabStrip, WithoutTheStripThePageIsTheWholeTab) {
    const DBHandle tabs = Make("plain", "(.Decorated False)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    ui_krn_rect outer{0, 0, tab::Int(tabs, uiattr::k_Width), tab::Int(tabs, uiattr::k_Height)};
    ui_krn_rect page{};
    EXPECT_EQ(tab::tab_calc_areas(tabs, 1, -1, &outer, &page), 0);
    EXPECT_EQ(page.x, 0);
    EXPECT_EQ(page.y, 0);
    EXPECT_EQ(page.width, outer.width);
    EXPECT_EQ(page.height, outer.height);
    tab::Buttons buttons;
    EXPECT_FALSE(tab::tab_calc_btn_rects(tabs, &buttons));
    EXPECT_EQ(tab::ScrollBar(tabs), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::destroy_device("plain"), 0);
}

// Rows are counted from the strip's outer edge: the selected row lies next to the page.
TEST_F(TabStrip, TheSelectedRowLiesNextToThePage) {
    const DBHandle tabs = Make("rows", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    tab::PutInts(tabs, tab::k_TabButtonLayout, {1, 1, 1});
    tab::PutInts(tabs, tab::k_TabButtonWidths, {30, 30, 30});
    tab::PutInts(tabs, tab::k_TabButtonMinWidths, {30, 30, 30});
    tab::Set(tabs, tab::k_TabButtonHeight, 20);
    tab::PutStrs(tabs, uiattr::k_SelectedNames, {"two"});
    tab::Buttons b;
    ASSERT_TRUE(tab::tab_calc_btn_rects(tabs, &b));
    EXPECT_EQ(b.rects[0].y, 0) << "row 0 at the outer edge";
    EXPECT_EQ(b.rects[2].y, 20) << "row 2 beyond the selected row";
    EXPECT_EQ(b.rects[1].y, 40) << "row 1 next to the page";
    EXPECT_EQ(ui_testing::destroy_device("rows"), 0);
}

TEST_F(TabStrip, FittingRowsAreJustifiedButASingleTopRowIsNot) {
    const DBHandle tabs = Make("justify", "(.Decorated True)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    tab::PutInts(tabs, tab::k_TabButtonWidths, {30, 30, 30, 30});
    tab::PutInts(tabs, tab::k_TabButtonMinWidths, {30, 30, 30, 30});
    tab::Set(tabs, tab::k_TabButtonHeight, 20);
    // 101 wide: 101 - 2 - 2 - 60 = 37 to share in each row of two.
    tab::Set(tabs, uiattr::k_Width, 101);
    tab::PutInts(tabs, tab::k_TabButtonLayout, {2, 2});
    tab::Buttons b;
    ASSERT_TRUE(tab::tab_calc_btn_rects(tabs, &b));
    EXPECT_EQ(b.rects[0].width, 30 + 19) << "the first takes the odd pixel";
    EXPECT_EQ(b.rects[1].width, 30 + 18);
    EXPECT_EQ(b.rects[1].x, b.rects[0].x + b.rects[0].width);
    EXPECT_EQ(b.rects[0].y % 20, 0) << "rows of several start at the edge";
    tab::PutInts(tabs, tab::k_TabButtonLayout, {4});
    tab::Set(tabs, uiattr::k_Width, 200);
    ASSERT_TRUE(tab::tab_calc_btn_rects(tabs, &b));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b.rects[i].width, 30) << i;
    }
    const tab::StripMetrics m = tab::Metrics(tabs);
    EXPECT_EQ(b.rects[0].y, m.mt) << "a single row starts below the strip's margin";
    EXPECT_EQ(b.parts[0], 96 + tab::kFirstButton);
    EXPECT_EQ(b.parts[1], 96 + tab::kButton);
    EXPECT_EQ(ui_testing::destroy_device("justify"), 0);
}

// A dialog whose Tab holds twelve pages "<prefix>0" .. "<prefix>11" in one scrolled row.
std::string TwelvePages(const std::string& device, const std::string& prefix) {
    std::string components;
    std::string pages;
    for (int i = 0; i < 12; ++i) {
        const std::string name = prefix + std::to_string(i);
        components += " " + name;
        pages += "(Layout " + name + " (Components (Label " + name + "x)) (Resources (.Label \"Page " +
                 std::to_string(i) + "\") (.Layout (Grid (Rows 1) (Cols 1) " + name + "x))))";
    }
    return "(Dialog " + device + " (Components (Tab tabs" + components +
           ")) (Resources (.Layout (Grid (Rows 1) (Cols 1) tabs)) (tabs.Decorated True) (tabs.Wrap False)))" + pages;
}

// A strip that scrolls never wraps: asked for its size with its scroll bar hidden, the Tab still
// makes room for one row of buttons only, however narrow its page.
TEST_F(TabStrip, AScrollingStripAsksForOneRowWithItsBarHidden) {
    ASSERT_EQ(ui_testing::create_device("onerow", TwelvePages("onerow", "o")), 0);
    ui_testing::run_until_idle();
    const DBHandle tabs = component("onerow", "tabs");
    const DBHandle bar = tab::ScrollBar(tabs);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    _ui_attr_modify(bar, uiattr::kVisible, 0, 0);
    ui_krn_rect outer{};
    ui_krn_rect page{0, 0, 10, 10};
    EXPECT_EQ(tab::tab_calc_areas(tabs, 0, -1, &outer, &page), 1);
    const int32_t row = tab::Int(tabs, tab::k_TabButtonHeight);
    ASSERT_GT(row, 0);
    EXPECT_LT(outer.height - page.height, 2 * row) << "the room across the strip is one row's";
    EXPECT_EQ(ui_testing::destroy_device("onerow"), 0);
}

// Twelve pages of one row: the scroll bar's range shows as many buttons as fit and keeps the
// selected one when the Tab narrows.
TEST_F(TabStrip, AScrolledRowShowsWhatFitsAndKeepsTheSelectedButton) {
    ASSERT_EQ(ui_testing::create_device("scroll", TwelvePages("scroll", "p")), 0);
    ui_testing::run_until_idle();
    const DBHandle tabs = component("scroll", "tabs");
    const DBHandle bar = tab::ScrollBar(tabs);
    ASSERT_NE(bar, DB_NULL_HANDLE) << ".TabScroll exists";
    EXPECT_STREQ(db_key_name(bar), ".TabScroll");
    _ui_attr_modify(bar, uiattr::kVisible, 1, 0);
    tab::PutInts(tabs, tab::k_TabButtonWidths, std::vector<int32_t>(12, 40));
    tab::PutInts(tabs, tab::k_TabButtonMinWidths, std::vector<int32_t>(12, 40));
    tab::PutInts(tabs, tab::k_TabButtonLayout, {12});
    tab::Set(tabs, tab::k_TabButtonHeight, 20);
    const int bar_width = std::max(0, tab::Int(bar, uiattr::k_Width));
    // Room for the buttons: the width less both frame margins (2 + 2) and the bar with its gap.
    auto width_for = [&](int room) { return room + 8 + bar_width; };
    struct Step {
        const char* what;
        int width;
        int scroll; // -1: a resize
        const char* selected;
        int first, count;
    };
    const Step steps[] = {
        {"three of 40 fit in 152", width_for(152), -1, "p0", 0, 3},
        {"one step on", width_for(152), 1, "p0", 1, 4},
        {"another", width_for(152), 2, "p0", 2, 5},
        {"one back", width_for(152), 1, "p0", 1, 4},
        {"narrower with the selected last: the front goes", width_for(112), -1, "p3", 2, 4},
        {"narrower still: only the selected", width_for(52), -1, "p3", 3, 4},
    };
    for (const Step& step : steps) {
        tab::Set(tabs, uiattr::k_Width, step.width);
        tab::PutStrs(tabs, uiattr::k_SelectedNames, {step.selected});
        tab::Buttons b;
        ASSERT_TRUE(tab::tab_calc_btn_rects(tabs, &b)) << step.what;
        if (step.scroll >= 0) {
            // As the bar's own arrows set it: through the bar's class, which checks its range.
            ASSERT_EQ(_ui_krn_class_modify(bar, uiattr::kInteger, intptr_t(step.scroll), 0), 0) << step.what;
        }
        tab::VisibleRange(tabs, &b, step.scroll >= 0);
        EXPECT_EQ(b.first, step.first) << step.what;
        EXPECT_EQ(b.count, step.count) << step.what;
        EXPECT_EQ(tab::Int(bar, uiattr::kInteger), step.first) << step.what;
        EXPECT_EQ(tab::Int(bar, uiattr::kMaxInteger), 12 - (step.count - step.first)) << step.what;
        // The first visible button starts where button 0 would.
        EXPECT_EQ(b.rects[b.first].x, 2) << step.what;
    }
    EXPECT_EQ(ui_testing::destroy_device("scroll"), 0);
}

} // namespace

namespace {

// Wrap switched on drops the scroll bar; switched off again, the Tab makes a new one.
TEST_F(TabStrip, WrapDecidesWhetherTheScrollBarExists) {
    const DBHandle tabs = Make("wrap", "(.Decorated True) (.Wrap False)");
    ASSERT_NE(tabs, DB_NULL_HANDLE);
    EXPECT_NE(tab::ScrollBar(tabs), DB_NULL_HANDLE);
    ASSERT_EQ(ModifyTab("wrap", uiattr::kWrap, 1), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(tab::ScrollBar(tabs), DB_NULL_HANDLE);
    ASSERT_EQ(ModifyTab("wrap", uiattr::kWrap, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_NE(tab::ScrollBar(tabs), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::destroy_device("wrap"), 0);
}

} // namespace

namespace {

// Wrap switched on lays the twelve buttons out again in rows at the Tab's width at once; switched off,
// one row with the scroll bar again.
TEST_F(TabStrip, WrapSwitchedOnLaysTheStripOutInRows) {
    ASSERT_EQ(ui_testing::create_device("rewrap", TwelvePages("rewrap", "w")), 0);
    ui_testing::run_until_idle();
    const DBHandle tabs = component("rewrap", "tabs");
    ASSERT_EQ(tab::Int(tabs, uiattr::k_VisibleLines), 1);
    ASSERT_EQ(ModifyTab("rewrap", uiattr::kWrap, 1), 0);
    EXPECT_GT(tab::Int(tabs, uiattr::k_VisibleLines), 1) << "the rows at once, for the Tab's width";
    EXPECT_EQ(int(tab::Ints(tabs, tab::k_TabButtonLayout).size()), tab::Int(tabs, uiattr::k_VisibleLines));
    ASSERT_EQ(ModifyTab("rewrap", uiattr::kWrap, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(tab::Int(tabs, uiattr::k_VisibleLines), 1);
    EXPECT_EQ(ui_testing::destroy_device("rewrap"), 0);
}

// The strip's bar is the toolkit's ScrollBar: a click on its arrows moves the visible range one
// button at a time, and the first visible button starts where the first button would.
TEST_F(TabStrip, TheScrollBarsArrowsStepTheVisibleButtons) {
    ASSERT_EQ(ui_testing::create_device("arrows", TwelvePages("arrows", "q")), 0);
    ui_testing::run_until_idle();
    const DBHandle tabs = component("arrows", "tabs");
    const DBHandle bar = tab::ScrollBar(tabs);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    ASSERT_STREQ(_ui_krn_class_name(uintptr_t(_ui_krn_get_class_id(bar) & UI_CLASS_ID_MASK)), "ScrollBar");
    ASSERT_EQ(tab::Int(bar, uiattr::kVisible), 1) << "twelve buttons do not fit";
    const int width = tab::Int(bar, uiattr::k_Width);
    const int height = tab::Int(bar, uiattr::k_Height);
    const ui_krn_rect first = tab::tab_item_rect(tabs, 0);
    struct Step {
        const char* arrow;
        int dx;
        int first_visible;
    };
    const Step steps[] = {{"forward", width - 3, 1}, {"forward", width - 3, 2}, {"back", 2, 1}, {"back", 2, 0},
                          {"back at the start", 2, 0}};
    for (const Step& step : steps) {
        ASSERT_TRUE(ui_testing::click_at(bar, step.dx, height / 2)) << step.arrow;
        EXPECT_EQ(tab::Int(bar, uiattr::kInteger), step.first_visible) << step.arrow;
        EXPECT_EQ(tab::tab_item_at_point(tabs, first.x + 2, first.y + first.height / 2), step.first_visible)
            << step.arrow;
        if (&step == &steps[1]) {
            EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(component("arrows", "arrows")), "tab_scrolled",
                                                  "the narrow row showing the Page 2 tab (Page 0, "
                                                  "selected, scrolled out of sight), the scroll bar's two arrows "
                                                  "at the row's end, and right below the row the bottom edge "
                                                  "of the page frame: the pages are empty and take no room"));
        }
    }
    EXPECT_EQ(ui_testing::destroy_device("arrows"), 0);
}

} // namespace
