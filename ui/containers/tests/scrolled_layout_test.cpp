// The ScrolledLayout: rows made from a template, stacked and scrolled by the wheel, by name and by a
// held drag; where its bars go and when they show; its instances named, counted, added and removed.
#include "ui/containers/tests/cursor_drops.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"

#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using ui_testing::component;

// The operation codes handed to ui_do_operation and _ui_krn_do_operation_v. The arguments after
// the code depend on the operation: adding several instances takes a count and two arrays,
// counting takes a pointer to an int, showing takes a name and a flag, so a code can't be swapped
// without its arguments.
constexpr int kScrollToComponentOp = 2007;
constexpr int kAddComponentOp = 2053;
constexpr int kDeleteComponentOp = 2085;
constexpr int kAddInstanceOp = 2106;
constexpr int kAddInstancesOp = 2107;
constexpr int kDelInstanceOp = 2108;
constexpr int kDelInstanceRangeOp = 2109;
constexpr int kNumInstancesOp = 2110;
constexpr int kShowInstanceOp = 2111;
constexpr int kGetInstCompNameOp = 2150;
constexpr int kDragStartOp = 2388;
constexpr int kDragEndOp = 2390;
// The wheel's backward notch (towards the end of the content).
constexpr intptr_t kWheelDown = 0x70000;
// The height in pixels of one instance of the "row" template that Resource writes. Content
// positions in the tests are multiples of it: row i starts at i * 15. Tests with another template
// measure the height instead.
constexpr int kRowHeight = 15;
// The pixels scrolled by one wheel notch or one tick of a held drag. It differs from the row
// height, so a notch does not end on a row's edge: three notches give 48, which is three rows and
// 3 pixels.
constexpr int kLine = 16;

// The tests share one started UI, so each makes its own device under a name no other test uses and
// destroys it at the end. A name left alive or used twice could clash with a later test.
class ScrolledLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The second resource file a placeholder pane is filled from: a block of one colour.
        for (const char* folder : {".", "text/resource"}) {
            // The folder has to exist first: an ofstream does not create folders, and a failed
            // open raises no exception. For "." the call finds the folder there and does nothing.
            std::filesystem::create_directories(folder);
            // The stream is a temporary, closed at the end of the statement, so both files are
            // complete on disk before start() runs.
            std::ofstream(std::string(folder) + "/sidepanes.res")
                << "(Layout side (Components) (Resources (.Decorated False) (.Columns 8) (.Rows 4)"
                   " (.BackgroundColor 25198720)))\n";
        }
        ASSERT_TRUE(ui_testing::start());
    }
};

int Int(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

// A dialog with a ScrolledLayout "rows" showing five rows; its template "row" is a Layout holding one
// Label. `extra` adds resources of the scrolled layout, `templates` replaces its children.
std::string Resource(const std::string& name, const std::string& extra = "",
                     const std::string& templates = "(SubLayout row)") {
    // Three resources in one string: the dialog, the scrolled layout and the row. `extra` is
    // spliced in right after (.VisibleRows 5), so it must be complete parenthesised resources, as
    // in " (.ScrollBarPosition 1)". The "row" layout is written even when `templates` does not use
    // it.
    return "(Dialog " + name +
           " (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) (Cols 1) rows))))"
           "(Layout rows (Components " + templates + ") (Resources (.VisibleRows 5)" + extra + "))"
           "(Layout row (Components (Label text)) (Resources (.Decorated False) (text.Label \"Row number 000\")"
           " (.Layout (Grid (Rows 1) (Cols 1) text))))";
}

// Gives r0, r1 and so on, so that the number in a name is also the instance's first position: in a
// fresh list row.r150 is instance 150 and starts at 150 * 15 = 2250.
std::vector<std::string> RowNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("r" + std::to_string(i));
    }
    return names;
}

// Adds one instance per name, taking the template from the same index of `templates`, which must
// be at least as long as `names`. It returns the operation's own result, so a test can expect a
// refusal as well as a success.
int AddRows(const std::string& device, const std::vector<std::string>& names,
            const std::vector<std::string>& templates) {
    std::vector<const char*> texts;
    std::vector<const char*> models;
    for (size_t i = 0; i < names.size(); ++i) {
        // An empty string is sent as a null pointer, which is how a test passes an instance
        // without a valid name. The other pointers borrow from the caller's strings, which outlive
        // the call.
        texts.push_back(names[i].empty() ? nullptr : names[i].c_str());
        models.push_back(templates[i].empty() ? nullptr : templates[i].c_str());
    }
    // The size is converted to int because the count travels through a variable argument list,
    // where nothing converts a size_t to the type the operation reads.
    const int result =
        ui_do_operation(device.c_str(), "rows", kAddInstancesOp, int(names.size()), texts.data(), models.data());
    // Pending layout work is run before returning, so callers can read positions and bar values
    // straight away.
    ui_testing::run_until_idle();
    return result;
}

// Makes a dialog named like its device, fills it with `count` rows r0 onwards and returns the
// handle of "rows". A failure in either step gives DB_NULL_HANDLE, which callers assert against
// before using the handle.
DBHandle Rows(const std::string& device, int count, const std::string& extra = "") {
    if (ui_testing::create_device(device, Resource(device, extra)) != 0) {
        return DB_NULL_HANDLE;
    }
    if (AddRows(device, RowNames(count), std::vector<std::string>(size_t(count), "row")) != 0) {
        return DB_NULL_HANDLE;
    }
    return component(device, "rows");
}

// Index 0 is the vertical bar and 1 the horizontal one. A missing list or an index past its end
// gives DB_NULL_HANDLE instead of reading outside the array.
DBHandle Bar(DBHandle layout, int index) {
    int32_t* subs = nullptr;
    const int count = _ui_attr_retrieve(layout, uiattr::k_SubComponents, &subs);
    // The list holds signed 32-bit values. Going through uint32_t keeps a handle with its top bit
    // set from being sign-extended if DBHandle is wider.
    return subs != nullptr && index < count ? DBHandle(uint32_t(subs[index])) : DB_NULL_HANDLE;
}

int Count(const std::string& device) {
    // Starting at -1 keeps an operation that writes nothing from passing for an empty layout.
    int count = -1;
    ui_do_operation(device.c_str(), "rows", kNumInstancesOp, &count);
    return count;
}

// Copies the Names attribute into strings of its own, so a result stays valid after the layout's
// list changes. A null list gives an empty vector.
std::vector<std::string> Names(DBHandle layout) {
    char** names = nullptr;
    const int count = _ui_attr_retrieve(layout, uiattr::kNames, &names);
    std::vector<std::string> out;
    for (int i = 0; names != nullptr && i < count; ++i) {
        out.emplace_back(names[i]);
    }
    return out;
}

// The instance handles in the order of Names: entry i here belongs to name i there, which the
// tests on refused and replaced names rely on. The result is a copy, empty when the attribute
// holds nothing.
std::vector<int32_t> Handles(DBHandle layout) {
    int32_t* items = nullptr;
    const int count = _ui_attr_retrieve(layout, uiattr::k_SelectedItems, &items);
    return items != nullptr && count > 0 ? std::vector<int32_t>(items, items + count) : std::vector<int32_t>{};
}

// The visible top of the content: the vertical bar holds the row at the bottom edge.
int Top(DBHandle rows) {
    const DBHandle v = Bar(rows, 0);
    // With five rows showing, the bar rests at 75 with a page of 75, so the top is 0; one notch
    // later it holds 91 and the top is 91 - 75 = 16.
    return Int(v, uiattr::kInteger) - Int(v, uiattr::kPageIntervals);
}

// Runs the call and returns what it wrote to stderr, where the kernel's messages are looked for.
// Captures can't be nested, since googletest allows one stderr capture at a time. An ASSERT inside
// the lambda leaves only the lambda, so the test itself carries on.
std::string Captured(const std::function<void()>& run) {
    ::testing::internal::CaptureStderr();
    run();
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(ScrolledLayout, TwoHundredRowsStackAndThreeWheelNotchesMoveTheBarALineEach) {
    const DBHandle rows = Rows("wheel", 200);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    const DBHandle v = Bar(rows, 0);
    ASSERT_NE(v, DB_NULL_HANDLE);
    // Five rows show: the page is five rows, the bar runs backwards over the 200 rows.
    const int page = 5 * kRowHeight;
    EXPECT_EQ(Int(v, uiattr::kPageIntervals), page);
    // The minimum holds the far end, 200 * 15 = 3000, and the maximum holds 0. Code that takes the
    // smaller number for the minimum would read this bar the wrong way round.
    EXPECT_EQ(Int(v, uiattr::kMinInteger), 200 * kRowHeight);
    EXPECT_EQ(Int(v, uiattr::kMaxInteger), 0);
    EXPECT_EQ(Int(v, uiattr::kVisible), 1);
    // A row's position is counted from the start of the content, not of the visible part: r150
    // lies at 2250 although just 75 pixels show.
    EXPECT_EQ(Int(component("wheel", "row.r150"), uiattr::k_Y), 150 * kRowHeight);
    struct Notch {
        int integer;
        int top;
    };
    // Bar value and visible top after each notch: 91 and 16, 107 and 32, 123 and 48. The value
    // stays one page ahead of the top.
    const Notch expected[] = {{page + kLine, kLine}, {page + 2 * kLine, 2 * kLine}, {page + 3 * kLine, 3 * kLine}};
    for (const Notch& notch : expected) {
        // The notch is given to a label inside a row, not to the layout, so this also checks that
        // the wheel finds its way up from a child to the layout that scrolls.
        EXPECT_EQ(_ui_krn_mousewheel(component("wheel", "text.r1"), 0, 0, kWheelDown, 1, nullptr), 1);
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(v, uiattr::kInteger), notch.integer);
        EXPECT_EQ(Top(rows), notch.top);
        // The rows stay where they are in the content; only the content moves.
        EXPECT_EQ(Int(component("wheel", "row.r1"), uiattr::k_Y), kRowHeight);
    }
    // Six notches at once would pass a page: they are cut to one line.
    EXPECT_EQ(_ui_krn_mousewheel(component("wheel", "text.r1"), 0, 0, kWheelDown, 6, nullptr), 1);
    ui_testing::run_until_idle();
    // Six notches would be 96 pixels against a page of 75. One line is scrolled instead, from 48
    // to 64.
    EXPECT_EQ(Top(rows), 4 * kLine);
    EXPECT_EQ(ui_testing::destroy_device("wheel"), 0);
}

TEST_F(ScrolledLayout, ScrollToComponentCentresAlignsAndNeverPassesEitherEnd) {
    const DBHandle rows = Rows("scrollto", 200);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    const int page = 5 * kRowHeight;
    // The furthest the content may scroll: 3000 pixels less a page of 75 leaves 2925, with the
    // last row at the bottom edge.
    const int last_top = 200 * kRowHeight - page;
    struct Case {
        const char* name;
        int code;
        int start_top;
        int top;
    };
    // Traced with 15-pixel rows and a 75-pixel page: r150 centred gives 2220, as both middles lie
    // at 2257.5. From 300, r10 goes to the top at 150; from 0, r50 goes to the bottom at 765 - 75
    // = 690; r2 at 30 to 45 already lies within 15 to 90. With r199 at the top the view would
    // begin at 2985, so it is cut to 2925.
    const Case cases[] = {
        // Centred: the row's middle at the page's middle.
        {"row.r150", 5, 0, (2 * 150 * kRowHeight + kRowHeight - page) / 2},
        // Code 0: above the view aligns to the top, below to the bottom, inside stays.
        {"row.r10", 0, 300, 10 * kRowHeight},
        {"row.r50", 0, 0, 51 * kRowHeight - page},
        {"row.r2", 0, 15, 15},
        // Never past either end.
        {"row.r199", 1, 0, last_top},
        {"row.r0", 9, 300, 0},
    };
    const DBHandle v = Bar(rows, 0);
    for (const Case& c : cases) {
        // Each case sets its own starting point, so the cases do not depend on one another. The
        // bar holds the bottom edge, hence the added page: a top of 300 is written as 375.
        _ui_attr_modify(v, uiattr::kInteger, c.start_top + page, 0);
        EXPECT_EQ(ui_do_operation("scrollto", "rows", kScrollToComponentOp, c.name, c.code), 0) << c.name;
        EXPECT_EQ(Top(rows), c.top) << c.name << " code " << c.code;
    }
    // A name without '.' names no instance: 0 and nothing moves.
    const int before = Top(rows);
    // The dot separates the template from the instance. A name without one is passed over with 0,
    // while a dotted name that matches nothing, as in the next call, returns -1 and writes a
    // message.
    EXPECT_EQ(ui_do_operation("scrollto", "rows", kScrollToComponentOp, "rows", 5), 0);
    EXPECT_EQ(Top(rows), before);
    const std::string messages =
        Captured([] { EXPECT_EQ(ui_do_operation("scrollto", "rows", kScrollToComponentOp, "row.none", 5), -1); });
    EXPECT_NE(messages.find("Nonexistant component given 'row.none'"), std::string::npos) << messages;
    EXPECT_EQ(ui_testing::destroy_device("scrollto"), 0);
}

TEST_F(ScrolledLayout, ADragHeldNearTheBottomEdgeScrollsALineEveryFiftyMilliseconds) {
    const DBHandle rows = Rows("drag", 200);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    const int height = Int(rows, uiattr::k_Height);
    // The drag starts at x 10 and 10 pixels above the bottom edge, and no further move is sent.
    // The scrolling that follows therefore comes from the timer alone.
    ASSERT_EQ(_ui_krn_do_operation_v(rows, kDragStartOp, 10, height - 10), 0);
    // 500 ms of virtual time, a timer tick every 50.
    for (int i = 0; i < 10; ++i) {
        // Time is advanced in steps of one tick, so that each due tick is handled before the next
        // one.
        ui_testing::advance(50);
    }
    // Ten ticks of 16 pixels each: the top is at 160.
    EXPECT_EQ(Top(rows), 10 * kLine);
    ASSERT_EQ(_ui_krn_do_operation_v(rows, kDragEndOp), 0);
    EXPECT_EQ(Int(rows, 618), -1);
    // Another half second passes after the drag has ended. The top must still be 160, which shows
    // that the timer no longer scrolls.
    for (int i = 0; i < 10; ++i) {
        ui_testing::advance(50);
    }
    EXPECT_EQ(Top(rows), 10 * kLine);
    EXPECT_EQ(ui_testing::destroy_device("drag"), 0);
}

TEST_F(ScrolledLayout, TheBarPositionSaysWhereTheBarsGoAndWhetherTheyShow) {
    // `vertical_right` is looked at only when the bar shows; for a hidden bar it has no meaning.
    struct Case {
        const char* extra;
        bool vertical_shown;
        bool vertical_right; // else left
    };
    const Case cases[] = {
        {"", true, true},
        {" (.ScrollBarPosition 1)", true, false},
        {" (.ScrollBarPosition 5)", false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A device of its own for each case, since the bar position is given in the resource from
        // which the layout is made.
        const std::string device = "position" + std::to_string(n++);
        const DBHandle rows = Rows(device, 50, c.extra);
        ASSERT_NE(rows, DB_NULL_HANDLE) << c.extra;
        const DBHandle v = Bar(rows, 0);
        EXPECT_EQ(Int(v, uiattr::kVisible) != 0, c.vertical_shown) << c.extra;
        if (c.vertical_shown) {
            // Comparing the bar's left edge with half the layout's width tells the side without
            // knowing the frame or the bar's size.
            EXPECT_EQ(Int(v, uiattr::k_X) > Int(rows, uiattr::k_Width) / 2, c.vertical_right) << c.extra;
        }
        // Without a bar the layout still scrolls by name.
        EXPECT_EQ(ui_do_operation(device.c_str(), "rows", kScrollToComponentOp, "row.r40", 1), 0);
        // Code 1 puts r40 at the top, at 600. The limit for 50 rows is 750 - 75 = 675, so the
        // value is not cut and the check also holds when no bar shows.
        EXPECT_EQ(Top(rows), 40 * kRowHeight) << c.extra;
        EXPECT_EQ(ui_testing::destroy_device(device), 0);
    }
}

// With both bars always shown the position code puts each along its edge, the corner square between
// them, and the viewport beside them; 2 and 8 have only the horizontal bar, 4 and 6 only the vertical.
TEST_F(ScrolledLayout, ThePositionCodePutsEachBarAlongItsEdgeAndTheViewportBesideThem) {
    struct Case {
        int position;
        bool vertical, horizontal;
        bool right;  // the vertical bar on the right, else the left
        bool bottom; // the horizontal bar at the bottom, else the top
    } const kCases[] = {
        {9, true, true, true, true},   {1, true, true, false, false}, {3, true, true, true, false},
        {7, true, true, false, true},  {8, false, true, false, true}, {2, false, true, false, false},
        {4, true, false, false, false}, {6, true, false, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.position);
        const std::string device = "edges" + std::to_string(c.position);
        // Twenty rows make 300 pixels of content. With ScrollBarsWhenNeeded off, a bar shows
        // because the position code allows it, not because the content is too large, so the
        // horizontal one can be tested too.
        const DBHandle rows = Rows(device, 20,
                                   " (.ScrollBarsWhenNeeded False) (.ScrollBarPosition " + std::to_string(c.position) + ")");
        ASSERT_NE(rows, DB_NULL_HANDLE);
        const DBHandle v = Bar(rows, 0);
        const DBHandle hb = Bar(rows, 1);
        EXPECT_EQ(Int(v, uiattr::kVisible) != 0, c.vertical);
        EXPECT_EQ(Int(hb, uiattr::kVisible) != 0, c.horizontal);
        const int width = Int(rows, uiattr::k_Width);
        const int height = Int(rows, uiattr::k_Height);
        const int left = Int(rows, uiattr::k_LeftDecorDim);
        const int top = Int(rows, uiattr::k_TopDecorDim);
        // A bar that is not shown counts as 0 wide or high here and below, so its own size does
        // not enter the expected positions.
        const int v_width = c.vertical ? Int(v, uiattr::k_Width) : 0;
        const int h_height = c.horizontal ? Int(hb, uiattr::k_Height) : 0;
        if (c.vertical) {
            // On the right, the bar ends where the right decoration begins; on the left, it starts
            // just after the left decoration. The decoration sizes are read from the layout, so
            // the check holds for other frame widths.
            EXPECT_EQ(Int(v, uiattr::k_X), c.right ? width - v_width - Int(rows, uiattr::k_RightDecorDim) : left);
            // Beside a bar at the top the vertical bar starts below it.
            EXPECT_EQ(Int(v, uiattr::k_Y), c.horizontal && !c.bottom ? top + h_height : top);
        }
        if (c.horizontal) {
            EXPECT_EQ(Int(hb, uiattr::k_Y), c.bottom ? height - h_height - Int(rows, uiattr::k_BottomDecorDim) : top);
            // Only a vertical bar on the left moves the start of the horizontal one. With the
            // vertical bar on the right, both the horizontal bar and the viewport begin at the
            // left decoration.
            EXPECT_EQ(Int(hb, uiattr::k_X), c.vertical && !c.right ? left + v_width : left);
        }
        // The viewport: the content view's parent, beside the bars.
        void* parts = nullptr;
        ASSERT_GE(_ui_attr_retrieve(rows, uiattr::k_ClassParts, &parts), 0);
        ASSERT_NE(parts, nullptr);
        // The class parts are read as an array of view pointers, with the frame at index 0 and the
        // content at index 2. The viewport is reached as the content's parent, so a change to the
        // order of the parts or to the nesting of the views breaks this test.
        const uiView* viewport = static_cast<uiView**>(parts)[2]->parent;
        ASSERT_NE(viewport, nullptr);
        // A bar pushes the viewport only from the left or the top. In position 1 both offsets
        // apply; in position 9 neither does, and the viewport starts at the inner corner of the
        // decoration.
        EXPECT_EQ(viewport->x, c.vertical && !c.right ? left + v_width : left);
        EXPECT_EQ(viewport->y, c.horizontal && !c.bottom ? top + h_height : top);
        EXPECT_EQ(ui_testing::destroy_device(device), 0);
    }
}

// Taking the layout down destroys its three views, the viewport between the frame and the content
// among them.
TEST_F(ScrolledLayout, DestroyingTheLayoutDestroysItsFrameViewportAndContent) {
    const DBHandle rows = Rows("views", 20);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    void* parts = nullptr;
    ASSERT_GE(_ui_attr_retrieve(rows, uiattr::k_ClassParts, &parts), 0);
    ASSERT_NE(parts, nullptr);
    // The view pointers are collected while the device exists, because afterwards there is no
    // layout left to ask for them.
    uiView* const frame = static_cast<uiView**>(parts)[0];
    uiView* const content = static_cast<uiView**>(parts)[2];
    uiView* const viewport = content->parent;
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->parent, frame);
    EXPECT_EQ(ui_testing::destroy_device("views"), 0);
    const std::pair<const uiView*, const char*> views[] = {
        {frame, "frame"}, {viewport, "viewport"}, {content, "content"}};
    for (const auto& [view, name] : views) {
        // By now the pointers refer to destroyed views. They are passed on as addresses to look up
        // and must not be followed here.
        EXPECT_EQ(_ui_view_is_live(view), 0) << name;
    }
}

TEST_F(ScrolledLayout, BarsThatAreAlwaysShownTurnInsensitiveWhenNotNeeded) {
    // Three rows take 45 pixels and five would fit, so there is nothing to scroll. The bar still
    // shows because it was told to, and being insensitive is what says that it has no use.
    const DBHandle rows = Rows("always", 3, " (.ScrollBarsWhenNeeded False)");
    ASSERT_NE(rows, DB_NULL_HANDLE);
    const DBHandle v = Bar(rows, 0);
    EXPECT_EQ(Int(v, uiattr::kVisible), 1);
    EXPECT_EQ(Int(v, uiattr::kSensitive), 0);
    EXPECT_EQ(ui_testing::destroy_device("always"), 0);
}

// The bars hold no cursor, modal rule or help of their own: each reads its layout's, and a layout in
// another dialog keeps what it has.
TEST_F(ScrolledLayout, BothBarsReadTheirLayoutsCursorModalRuleAndHelp) {
    const DBHandle rows = Rows("sharing", 20);
    const DBHandle other = Rows("unshared", 20);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    ASSERT_NE(other, DB_NULL_HANDLE);
    // The values are set after the bars have been made, so a bar that had merely copied them at
    // creation would fail. The help text is a 16-bit string and the cursor an 8-bit one; the list
    // of attributes and values ends with 0.
    ASSERT_EQ(ui_modify("sharing", "rows", uiattr::kCursor, "UI help cursor image", uiattr::kModalOverride, 1,
                        uiattr::kHelpText, u"Rows of the list", 0),
              0);
    // A null value is turned into an empty string, so that an unset cursor can be compared like a
    // set one. `help` does the same for 16-bit text.
    auto text = [](DBHandle key, int attribute) {
        const auto* value = static_cast<const char*>(_ui_attr_retrieve_ptr(key, attribute));
        return std::string(value != nullptr ? value : "");
    };
    auto help = [](DBHandle key) {
        const auto* value = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(key, uiattr::kHelpText));
        return std::u16string(value != nullptr ? value : u"");
    };
    for (const int index : {0, 1}) {
        SCOPED_TRACE(index == 0 ? "vertical" : "horizontal");
        const DBHandle bar = Bar(rows, index);
        ASSERT_NE(bar, DB_NULL_HANDLE);
        EXPECT_EQ(text(bar, uiattr::kCursor), "UI help cursor image");
        EXPECT_EQ(Int(bar, uiattr::kModalOverride), 1);
        EXPECT_EQ(help(bar), u"Rows of the list");
        const DBHandle elsewhere = Bar(other, index);
        EXPECT_EQ(text(elsewhere, uiattr::kCursor), "");
        // The second layout was never given a modal rule, so its bar is compared with whatever
        // that layout reports instead of a fixed number.
        EXPECT_EQ(Int(elsewhere, uiattr::kModalOverride), Int(other, uiattr::kModalOverride));
        EXPECT_EQ(help(elsewhere), u"");
    }
    EXPECT_EQ(ui_testing::destroy_device("sharing"), 0);
    EXPECT_EQ(ui_testing::destroy_device("unshared"), 0);
}

// Two layouts show one cursor: the first to go leaves it to the other; one that changes its cursor
// lets go of the old one; the last user takes the native cursor along.
TEST_F(ScrolledLayout, ItsCursorIsFreedWithTheLastLayoutThatShowsIt) {
    ASSERT_NE(Rows("cursorA", 3, " (.Cursor \"UI help cursor image\")"), DB_NULL_HANDLE);
    ASSERT_NE(Rows("cursorB", 3, " (.Cursor \"UI help cursor image\")"), DB_NULL_HANDLE);
    ASSERT_NE(Rows("cursorC", 3, " (.Cursor \"UI all size cursor image\")"), DB_NULL_HANDLE);
    // Watching starts once the three layouts exist: A and B on the help cursor, C on the other
    // one. The destructions and changes below are thus what the drops are counted against.
    CursorDrops drops({"UI help cursor image", "UI all size cursor image"});
    ASSERT_TRUE(drops.installed());
    // The steps must stay in this order, as each relies on the users left by the ones before. The
    // help cursor is shown by A and B, then B, then B and C, then C, then by none, and only that
    // last change drops it.
    struct Step {
        const char* what;
        std::function<int()> run;
        std::set<std::string> dropped;
    } const kSteps[] = {
        {"A goes: B still shows the help cursor", [] { return ui_testing::destroy_device("cursorA"); }, {}},
        {"C changes its cursor: its old one had no other user",
         [] { return ui_modify("cursorC", "rows", uiattr::kCursor, "UI help cursor image", 0); },
         {"UI all size cursor image"}},
        {"B goes: C still shows the help cursor", [] { return ui_testing::destroy_device("cursorB"); }, {}},
        {"C goes, the last user", [] { return ui_testing::destroy_device("cursorC"); }, {"UI help cursor image"}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.run(), 0);
        // The set is compared after each step with just that step's drops: the third step expects
        // none although the second had one.
        EXPECT_EQ(drops.take(), step.dropped);
    }
}

// Tab from row to row: the focus moving to a button in a row out of view brings that row into view,
// aligned to the bottom going down and to the top going up.
TEST_F(ScrolledLayout, TheFocusMovingIntoARowOutOfViewScrollsItIn) {
    // The rows hold a PushButton where the other tests use a Label, because Tab needs something in
    // each row that can take the focus.
    const std::string text =
        "(Dialog tabbing (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) (Cols 1) rows))))"
        "(Layout rows (Components (SubLayout row)) (Resources (.VisibleRows 5)))"
        "(Layout row (Components (PushButton btn)) (Resources (.Decorated False) (btn.Label \"Row\")"
        " (.Layout (Grid (Rows 1) (Cols 1) btn))))";
    ASSERT_EQ(ui_testing::create_device("tabbing", text), 0);
    ASSERT_EQ(AddRows("tabbing", RowNames(30), std::vector<std::string>(30, "row")), 0);
    const DBHandle rows = component("tabbing", "rows");
    // A button makes the row a different height from kRowHeight, so it is measured and the
    // expected tops are written in terms of it.
    const int height = Int(component("tabbing", "row.r0"), uiattr::k_Height);
    ASSERT_GT(height, 0);
    const int page = Int(Bar(rows, 0), uiattr::kPageIntervals);
    ASSERT_EQ(page, 5 * height);
    const uint32_t tab = ui_key_code(0, UI_KEY_TAB);
    const uint32_t back_tab = ui_key_code(UI_KEY_SHIFT, UI_KEY_TAB);
    // The cases run in order, each from where the last one stopped scrolling. In heights h with a
    // page of 5h: r5 gives 6h - 5h = h, and r21 gives 22h - 5h = 17h. There r17 is the first row
    // in view, so going back to r16 scrolls up to 16h.
    struct Case {
        const char* from;
        uint32_t key;
        const char* to;
        int top;
    } const kCases[] = {
        {"btn.r3", tab, "btn.r4", 0},                     // still in view: no scroll
        {"btn.r4", tab, "btn.r5", 6 * height - page},     // just below: to the bottom
        {"btn.r20", tab, "btn.r21", 22 * height - page},  // far below
        {"btn.r17", back_tab, "btn.r16", 16 * height},    // above: to the top
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        ASSERT_EQ(_ui_krn_set_focus(component("tabbing", c.from)), 0);
        ui_testing::run_until_idle();
        // The first case is brought back to the top by name, so that its expected 0 does not
        // depend on what setting the focus did.
        if (std::string(c.from) == "btn.r3") {
            ASSERT_EQ(ui_do_operation("tabbing", "rows", kScrollToComponentOp, "row.r0", 1), 0);
        }
        ASSERT_EQ(_ui_focus_key(component("tabbing", c.from), c.key), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_krn_get_focus(rows), component("tabbing", c.to));
        EXPECT_EQ(Top(rows), c.top);
    }
    EXPECT_EQ(ui_testing::destroy_device("tabbing"), 0);
}

TEST_F(ScrolledLayout, ContentThatShrinksAtTheBottomKeepsTheLastPage) {
    const DBHandle rows = Rows("shrink", 40);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    ASSERT_EQ(ui_do_operation("shrink", "rows", kScrollToComponentOp, "row.r39", 9), 0);
    // The last row at the bottom: 40 * 15 - 75 = 525, which is the start of r35.
    EXPECT_EQ(Top(rows), 35 * kRowHeight);
    // An end of -1 stands for the last instance, so 20 to 39 go. The content shrinks to 300 pixels
    // and the old top of 525 would lie beyond it; the view moves back to 300 - 75 = 225, the start
    // of r15.
    ASSERT_EQ(ui_do_operation("shrink", "rows", kDelInstanceRangeOp, 20, -1), 0);
    EXPECT_EQ(Count("shrink"), 20);
    EXPECT_EQ(Top(rows), 15 * kRowHeight);
    EXPECT_EQ(ui_testing::destroy_device("shrink"), 0);
}

TEST_F(ScrolledLayout, WithoutTemplatesItIsAHundredSquareAndRefusesDecoratedOnceManaged) {
    std::string messages = Captured([] {
        ASSERT_EQ(ui_testing::create_device(
                      "none", "(Dialog none (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) "
                              "(Cols 1) rows)))) (Layout rows (Components) (Resources (.VisibleRows 5)))"),
                  0);
    });
    const DBHandle none = component("none", "rows");
    ASSERT_NE(none, DB_NULL_HANDLE);
    EXPECT_NE(messages.find("Failed to get handle of first child"), std::string::npos) << messages;
    EXPECT_EQ(Int(none, uiattr::k_Width), 100);
    EXPECT_EQ(Int(none, uiattr::k_Height), 100);
    // The fallback size sets a minimum width of 100 but no minimum height, so the layout may be
    // made lower than its hundred but not narrower.
    EXPECT_EQ(Int(none, uiattr::k_MinWidth), 100);
    EXPECT_EQ(Int(none, uiattr::k_MinHeight), 0);
    // Once the layout is managed the change is refused with -1, and the attribute keeps its old
    // value instead of taking the new one half way.
    messages = Captured([] { EXPECT_EQ(ui_modify("none", "rows", uiattr::kDecorated, 0, 0), -1); });
    EXPECT_EQ(Int(none, uiattr::kDecorated), 1);
    EXPECT_EQ(ui_testing::destroy_device("none"), 0);
}

TEST_F(ScrolledLayout, InstancesAreNamedAfterTheirTemplateAndRenumberedWhenOneGoes) {
    const DBHandle rows = Rows("names", 3);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    EXPECT_NE(component("names", "row.r1"), DB_NULL_HANDLE);
    EXPECT_NE(component("names", "text.r1"), DB_NULL_HANDLE);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r0", "r1", "r2"}));
    // An instance is deleted by its own name and the name of its template, given apart, not by the
    // dotted component name.
    ASSERT_EQ(ui_do_operation("names", "rows", kDelInstanceOp, "r1", "row"), 0);
    EXPECT_EQ(component("names", "row.r1"), DB_NULL_HANDLE);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r0", "r2"}));
    // With r1 gone, r2 moves from position 2 to 1 and from 30 to 15, but keeps its name: the
    // number in a name is not its position.
    EXPECT_EQ(Int(component("names", "row.r2"), uiattr::k_InstancePos), 1);
    EXPECT_EQ(Int(component("names", "row.r2"), uiattr::k_Y), kRowHeight);
    EXPECT_EQ(Handles(rows).size(), 2u);
    EXPECT_EQ(ui_testing::destroy_device("names"), 0);
}

TEST_F(ScrolledLayout, BadNamesAndMissingTemplatesAreRefusedWithoutTakingAName) {
    const DBHandle rows = Rows("refuse", 2);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    struct Case {
        const char* instance;
        const char* templ;
        const char* message;
    };
    // The empty template is passed here as an empty string, not as the null that AddRows would
    // make of it. Either refusal returns -1 with its own message.
    const Case cases[] = {
        {"x1", "", "Invalid name passed to component"},
        {"x2", "nothere", "template does not exist on component"},
    };
    for (const Case& c : cases) {
        const std::string messages = Captured(
            [&] { EXPECT_EQ(ui_do_operation("refuse", "rows", kAddInstanceOp, c.instance, c.templ), -1); });
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
    // A missing template in the middle stops the call: what it made before stays a child outside the
    // lists, nothing comes after it and no name is taken. Deleting the left-over touches no instance.
    const std::string messages = Captured([] {
        // "a" is made before the missing template is met, and "c" is never reached.
        EXPECT_EQ(AddRows("refuse", {"a", "b", "c"}, {"row", "nothere", "row"}), -1);
    });
    EXPECT_NE(messages.find("template does not exist"), std::string::npos) << messages;
    EXPECT_NE(component("refuse", "row.a"), DB_NULL_HANDLE);
    EXPECT_EQ(component("refuse", "row.c"), DB_NULL_HANDLE);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_EQ(Count("refuse"), 2);
    Captured([] { EXPECT_EQ(ui_do_operation("refuse", "rows", kDelInstanceOp, "a", "row"), 0); });
    EXPECT_EQ(component("refuse", "row.a"), DB_NULL_HANDLE);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r0", "r1"}));
    // The handles are checked beside the names because the two lists must stay in step: one that
    // still held the left-over would put each later index off by one.
    EXPECT_EQ(Handles(rows), (std::vector<int32_t>{int32_t(component("refuse", "row.r0")),
                                                   int32_t(component("refuse", "row.r1"))}));
    // An invalid instance name is skipped whole: entry i of Names still names instance i.
    Captured([] { EXPECT_EQ(AddRows("refuse", {"d", "", "e"}, {"row", "row", "row"}), 0); });
    // In contrast to a missing template, the nameless entry does not stop the call, which returns
    // 0. It leaves no gap either: after r0, r1 and d, the instance "e" takes position 3.
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r0", "r1", "d", "e"}));
    EXPECT_EQ(Handles(rows)[3], int32_t(component("refuse", "row.e")));
    EXPECT_EQ(Int(component("refuse", "row.e"), uiattr::k_InstancePos), 3);
    EXPECT_EQ(ui_testing::destroy_device("refuse"), 0);
}

TEST_F(ScrolledLayout, RangesAndTemplatesAreDeletedOnlyWhereTheyExist) {
    const DBHandle rows = Rows("range", 6);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    ASSERT_EQ(ui_do_operation("range", "rows", kDelInstanceRangeOp, 2, -1), 0);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r0", "r1"}));
    EXPECT_EQ(component("range", "row.r2"), DB_NULL_HANDLE);
    // Two instances are left, at 0 and 1, so a start of 2 lies past the end. The range is refused
    // as a whole, not cut to fit.
    std::string messages =
        Captured([] { EXPECT_EQ(ui_do_operation("range", "rows", kDelInstanceRangeOp, 2, 1), -1); });
    EXPECT_NE(messages.find("Invalid index value on component"), std::string::npos) << messages;
    // This operation removes templates. "row.r0" is an instance, so it is refused; instances go by
    // the instance operations.
    messages = Captured([] { EXPECT_EQ(ui_do_operation("range", "rows", kDeleteComponentOp, "row.r0"), -1); });
    EXPECT_NE(messages.find("ScrolledLayout AddComponent: Component name is not a template"),
              std::string::npos)
        << messages;
    EXPECT_EQ(ui_testing::destroy_device("range"), 0);
}

// A layout without a template, as a resource may give it: names stand for instances, so none stay.
constexpr char kBare[] =
    "(Dialog bare (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) (Cols 1) rows))))"
    "(Layout rows (Components) (Resources (.VisibleRows 5) (.Names \"a\" \"b\" \"c\")))";

TEST_F(ScrolledLayout, NamesGivenWithoutATemplateLeaveNoInstanceToDelete) {
    // Making the dialog succeeds even though the names have no template to be made from; what it
    // writes to stderr is not part of this check.
    Captured([] { ASSERT_EQ(ui_testing::create_device("bare", kBare), 0); });
    const DBHandle rows = component("bare", "rows");
    ASSERT_NE(rows, DB_NULL_HANDLE);
    EXPECT_EQ(Count("bare"), 0);
    EXPECT_TRUE(Names(rows).empty());
    const std::string messages =
        Captured([] { EXPECT_EQ(ui_do_operation("bare", "rows", kDelInstanceRangeOp, 1, -1), -1); });
    EXPECT_NE(messages.find("Invalid index value on component"), std::string::npos) << messages;
    EXPECT_EQ(ui_testing::destroy_device("bare"), 0);
}

// The layout is managed, so its scroll bars are among its children before the template comes.
TEST_F(ScrolledLayout, ATemplateAddedAfterTheBarsServesEveryInstanceOperation) {
    // A colour given only to the template, so that an instance showing it must have been copied
    // from that template.
    constexpr int32_t kBlue = 0x01F0C080;
    Captured([] {
        ASSERT_EQ(ui_testing::create_device(
                      "late",
                      "(Dialog late (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) "
                      "(Cols 1) rows)))) (Layout rows (Components) (Resources (.VisibleRows 5)))"),
                  0);
    });
    const DBHandle rows = component("late", "rows");
    ASSERT_NE(Bar(rows, 0), DB_NULL_HANDLE);
    Captured([&] {
        // The new component's name and class come first, then attributes with their values, ended
        // by 0.
        EXPECT_EQ(ui_do_operation("late", "rows", kAddComponentOp, "row", "Layout", uiattr::kDecorated, 0,
                                  uiattr::kColumns, 12, uiattr::kRows, 1, uiattr::kBackgroundColor, kBlue, 0),
                  0);
    });
    ASSERT_EQ(AddRows("late", RowNames(3), {"row", "row", "row"}), 0);
    const DBHandle r0 = component("late", "row.r0");
    ASSERT_NE(r0, DB_NULL_HANDLE);
    EXPECT_EQ(Int(r0, uiattr::kBackgroundColor), kBlue);
    // This template sets its own Columns and Rows, so the row height is measured, not taken from
    // kRowHeight.
    const int height = Int(r0, uiattr::k_Height);
    ASSERT_GT(height, 0);
    std::string messages =
        Captured([] { EXPECT_EQ(ui_do_operation("late", "rows", kShowInstanceOp, "r1", 0), 0); });
    EXPECT_EQ(messages.find("Failed to find instance"), std::string::npos) << messages;
    ui_testing::run_until_idle();
    // The hidden r1 takes no room, so r2 starts one height down instead of two.
    EXPECT_EQ(Int(component("late", "row.r2"), uiattr::k_Y), height);
    const char* name = nullptr;
    EXPECT_EQ(ui_do_operation("late", "rows", kGetInstCompNameOp, "r2", &name), 0);
    EXPECT_STREQ(name, "row.r2");
    // A new list copies the template, not a bar.
    const char* list[] = {"r0", "n1"};
    Captured([&] { EXPECT_EQ(ui_modify("late", "rows", uiattr::kNames, 2, list, 0), 0); });
    ui_testing::run_until_idle();
    ASSERT_NE(component("late", "row.n1"), DB_NULL_HANDLE);
    // The same class as r0 and the template's colour together show that the copy came from the
    // template, although the bars are earlier among the children.
    EXPECT_EQ(_ui_krn_get_class_id(component("late", "row.n1")), _ui_krn_get_class_id(r0));
    EXPECT_EQ(Int(component("late", "row.n1"), uiattr::kBackgroundColor), kBlue);
    messages = Captured([] { EXPECT_EQ(ui_do_operation("late", "rows", kDeleteComponentOp, "row"), 0); });
    EXPECT_EQ(component("late", "row"), DB_NULL_HANDLE) << messages;
    // Removing the template must not take a scroll bar along, which a lookup by position among the
    // children could do.
    EXPECT_NE(Bar(rows, 0), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::destroy_device("late"), 0);
}

TEST_F(ScrolledLayout, ATemplateAddedWithARefusedAttributeKeepsTheAttributesAfterIt) {
    constexpr int32_t kBlue = 0x01F0C080;
    const DBHandle rows = Rows("attrs", 1);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    // A Layout takes no MaxLen: that one is refused, the colour after it is still the template's.
    Captured([&] {
        // The refused attribute comes first on purpose: if the list were dropped at the refusal,
        // the colour behind it would be lost. The operation still returns 0.
        EXPECT_EQ(ui_do_operation("attrs", "rows", kAddComponentOp, "blue", "Layout", uiattr::kMaxLen, 5,
                                  uiattr::kBackgroundColor, kBlue, 0),
                  0);
    });
    ASSERT_EQ(ui_do_operation("attrs", "rows", kAddInstanceOp, "b1", "blue"), 0);
    ui_testing::run_until_idle();
    ASSERT_NE(component("attrs", "blue.b1"), DB_NULL_HANDLE);
    EXPECT_EQ(Int(component("attrs", "blue.b1"), uiattr::kBackgroundColor), kBlue);
    // Instances of different templates share one list in the order they were added: r0 comes from
    // "row" and b1 from "blue".
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r0", "b1"}));
    EXPECT_EQ(ui_testing::destroy_device("attrs"), 0);
}

TEST_F(ScrolledLayout, AHiddenInstanceTakesNoRoomAndNamesItsComponent) {
    const DBHandle rows = Rows("show", 4);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    // Hiding r1 moves r2 from 30 to 15 and r3 from 45 to 30; showing it again moves them back. The
    // positions are read right after the call, with no idle run between, so they must be settled
    // when it returns.
    ASSERT_EQ(ui_do_operation("show", "rows", kShowInstanceOp, "r1", 0), 0);
    EXPECT_EQ(Int(component("show", "row.r2"), uiattr::k_Y), kRowHeight);
    EXPECT_EQ(Int(component("show", "row.r3"), uiattr::k_Y), 2 * kRowHeight);
    ASSERT_EQ(ui_do_operation("show", "rows", kShowInstanceOp, "r1", 1), 0);
    EXPECT_EQ(Int(component("show", "row.r2"), uiattr::k_Y), 2 * kRowHeight);
    // The pointer starts with a recognisable text, so that an operation that returns 0 without
    // writing the name is noticed.
    const char* name = "untouched";
    EXPECT_EQ(ui_do_operation("show", "rows", kGetInstCompNameOp, "r3", &name), 0);
    EXPECT_STREQ(name, "row.r3");
    // No name: 0, and the out value stays.
    const char* kept = "untouched";
    EXPECT_EQ(ui_do_operation("show", "rows", kGetInstCompNameOp, nullptr, &kept), 0);
    EXPECT_STREQ(kept, "untouched");
    const std::string messages =
        Captured([] { EXPECT_EQ(ui_do_operation("show", "rows", kShowInstanceOp, "nobody", 1), -1); });
    EXPECT_NE(messages.find("Failed to find instance of 'nobody' on component"), std::string::npos) << messages;
    EXPECT_EQ(ui_testing::destroy_device("show"), 0);
}

TEST_F(ScrolledLayout, ANewNamesListKeepsTheHandlesOfTheNamesItKeeps) {
    const DBHandle rows = Rows("relist", 3);
    ASSERT_NE(rows, DB_NULL_HANDLE);
    // The handle is read before the list changes, so the later comparison shows that r2 is the
    // same component and not a new one of the same name.
    const int32_t kept = int32_t(component("relist", "row.r2"));
    // r2 goes from last to first, n1 is made new, and r0 and r1 are absent and therefore
    // destroyed. The handles must follow the new order.
    const char* list[] = {"r2", "n1"};
    Captured([&] { EXPECT_EQ(ui_modify("relist", "rows", uiattr::kNames, 2, list, 0), 0); });
    ui_testing::run_until_idle();
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"r2", "n1"}));
    const std::vector<int32_t> handles = Handles(rows);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[0], kept);
    EXPECT_EQ(handles[1], int32_t(component("relist", "row.n1")));
    EXPECT_EQ(component("relist", "row.r0"), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::destroy_device("relist"), 0);
}

// Stripes: each row a Layout filled with its own colour, so that a picture shows how far the rows
// scrolled.
constexpr char kStripes[] =
    "(Dialog stripes (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) (Cols 1) rows))))"
    "(Layout rows (Components (SubLayout row)) (Resources (.VisibleRows 5)))"
    "(Layout row (Components) (Resources (.Decorated False) (.Columns 12) (.Rows 1)))";

// Row i gets colour i modulo 3, so the top stripe of a picture tells how far it is scrolled. The
// rows must exist already, as they are addressed by name.
void Colour(const std::string& device, int count) {
    static const int32_t kColours[] = {0x01FFFFFF, 0x01F0C080, 0x0180C0F0};
    for (int i = 0; i < count; ++i) {
        const std::string name = "row.r" + std::to_string(i);
        ui_modify(device.c_str(), name.c_str(), uiattr::kBackgroundColor, kColours[i % 3], 0);
    }
    ui_testing::run_until_idle();
}

// Wheel notches towards the end over row r1. The loop gives a window's wheel to the window's component,
// so they go to the kernel's wheel dispatch from the row under the pointer, as the view layer does.
void Notches(const std::string& device, int count) {
    for (int notch = 0; notch < count; ++notch) {
        // The wheel is sent to r1 by handle, so it works even after that row has scrolled above
        // the view. The idle run after each notch keeps them apart, one line each.
        EXPECT_EQ(_ui_krn_mousewheel(component(device, "row.r1"), 0, 0, kWheelDown, 1, nullptr), 1);
        ui_testing::run_until_idle();
    }
}

TEST_F(ScrolledLayout, ThreeNotchesScrollTheStripesUnderTheFrame) {
    // The dialog is made directly, not through Rows, because its row template is an empty layout
    // to be filled with colour.
    ASSERT_EQ(ui_testing::create_device("stripes", kStripes), 0);
    ASSERT_EQ(AddRows("stripes", RowNames(60), std::vector<std::string>(60, "row")), 0);
    const DBHandle rows = component("stripes", "rows");
    Colour("stripes", 60);
    const int row_height = Int(component("stripes", "row.r0"), uiattr::k_Height);
    ASSERT_GT(row_height, 0);
    Notches("stripes", 3);
    EXPECT_EQ(Top(rows), 3 * kLine);
    // With the top at 48, r3 has lost 3 of its 15 pixels; 3 modulo 3 is 0, so it is white. The
    // 75-pixel view ends at 123, where r8, an orange one, shows its first 3 pixels.
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(component("stripes", "stripes")), "scrolled_stripes",
        "a sunken frame over 15-pixel stripes white, blue, orange repeating, from a white one cut to 12 pixels by "
        "the 48 pixels of scrolling, the last orange one cut to 3, and the vertical scroll bar on the right (raised arrows, its thumb a little way down the track)"));
    EXPECT_EQ(ui_testing::destroy_device("stripes"), 0);
}

TEST_F(ScrolledLayout, ASashMovedByATrailWidensTheScrolledRowsBesideAPlaceholderPane) {
    const std::string text =
        "(Dialog mix (Components (SashLayout sash) (SubLayout wide)) (Resources (.Layout (Grid (Rows 1 1) (Cols 1)"
        " sash wide))))"
        "(Layout wide (Components) (Resources (.Decorated False) (.Columns 40) (.Rows 1)))"
        "(Sash sash (Components (ScrolledLayout rows) (PHolder right)) (Resources (right.FileName \"sidepanes\")"
        " (right.ResName \"side\")))"
        "(Layout rows (Components (SubLayout row)) (Resources (.VisibleRows 5) (.AttachLeft True)"
        " (.AttachRight True) (.AttachTop True) (.AttachBottom True)))"
        "(Layout row (Components) (Resources (.Decorated False) (.Columns 12) (.Rows 1) (.AttachLeft True)"
        " (.AttachRight True)))";
    ASSERT_EQ(ui_testing::create_device("mix", text), 0);
    // Naming the resource again once the dialog is managed fills the placeholder.
    ASSERT_EQ(ui_modify("mix", "right", uiattr::kResName, "side", 0), 0);
    ui_testing::run_until_idle();
    // Masking the class id leaves the part that names the class. The placeholder must now be a
    // Layout, or the picture at the end would lack the block from the second file.
    ASSERT_EQ(_ui_krn_get_class_id(component("mix", "right")) & UI_CLASS_ID_MASK, UI_CLASS_LAYOUT);
    ASSERT_EQ(AddRows("mix", RowNames(50), std::vector<std::string>(50, "row")), 0);
    Colour("mix", 50);
    const DBHandle rows = component("mix", "rows");
    // Taken before the trail is played, as the width to compare with once the sash has moved.
    const int before = Int(rows, uiattr::k_Width);
    // The trail's folder comes from the environment variable UI_CONTAINERS_TRAILS, which has to be
    // set when the test runs.
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_CONTAINERS_TRAILS")) + "/sash_scrolled_move.txt");
    ASSERT_TRUE(played.ok()) << "failed at line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 2);
    // The sash worked out a first pane that took all the free space; the trail leaves it 70 per cent.
    int32_t position = 0;
    ASSERT_EQ(ui_inquire("mix", "sash", uiattr::kSashPosition, &position, 0), 0);
    EXPECT_EQ(position, 70);
    // The pane had all the free space before and now has 70 per cent of it, so the rows' layout
    // must end up narrower.
    EXPECT_LT(Int(rows, uiattr::k_Width), before);
    // Attached on both sides, the rows stretch to the wider visible width.
    EXPECT_EQ(Int(component("mix", "row.r0"), uiattr::k_Width), Int(rows, uiattr::k_Width) - 2 - 17);
    // The trail's second line scrolls the rows by two lines, as the user did.
    EXPECT_EQ(Top(rows), 2 * kLine);
    // Scrolled by 32, the view begins 2 pixels into r2, whose colour index is 2, hence the cut
    // orange stripe at the top.
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(component("mix", "mix")), "sash_scrolled_moved",
        "a sash moved to 70 per cent with, on the left, the framed stripes (white, blue, orange) scrolled by 32 "
        "pixels, an orange stripe cut at the top, the vertical scroll bar at their right; the sash bar; on the right the grey block "
        "from the second file on the light face, narrower than the stripes; an empty band below"));
    EXPECT_EQ(ui_testing::destroy_device("mix"), 0);
}

// A sash's resources naming a value of a scrolled pane, which is only a reference there, are told
// and dropped; the dialog is still made.
TEST_F(ScrolledLayout, AValueSetOnAReferenceToAScrolledPaneIsToldAndDropped) {
    // "rows" has its own Layout resource further down, so the sash only refers to it, and
    // rows.AttachLeft names a value there. The button "right" has no resource of its own and takes
    // its label from the sash.
    const std::string text =
        "(Dialog later (Components (SashLayout sash)) (Resources (.Layout (Grid (Rows 1) (Cols 1) sash))))"
        "(Sash sash (Components (ScrolledLayout rows) (PushButton right)) (Resources (rows.AttachLeft True)"
        " (right.Label \"Right\")))"
        "(Layout rows (Components (SubLayout row)) (Resources (.VisibleRows 5)))"
        "(Layout row (Components) (Resources (.Decorated False) (.Columns 12) (.Rows 1)))";
    ::testing::internal::CaptureStderr();
    // Creation must return 0 despite the message: the unusable value is dropped alone and does not
    // fail the dialog or the pane it names.
    ASSERT_EQ(ui_testing::create_device("later", text), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("No such attribute 'AttachLeft' for component (rows)"), std::string::npos) << messages;
    EXPECT_NE(component("later", "rows"), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::destroy_device("later"), 0);
}

} // namespace
