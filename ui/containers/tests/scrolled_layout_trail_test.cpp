// The ScrolledLayout in a recorded session: what the user's scrolling writes to the trail, and the
// rows scrolled again when the trail plays.
#include "testing/files.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ui_testing::component;

const char* const kRecorded = "scrolled_layout_trail_out.txt";
constexpr int kAddInstancesOp = 2107;
constexpr int kScrollToComponentOp = 2007;
constexpr int kDelInstanceRangeOp = 2109;
constexpr int kSetTrailActionOp = 2260;
constexpr intptr_t kWheelDown = 0x70000;

class ScrolledTrail : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::remove(kRecorded);
        ui_trail_install();
        ASSERT_EQ(_ui_trail_set_output_file(kRecorded), 0);
        ASSERT_TRUE(ui_testing::start());
    }
};

int Int(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

// Fifty rows of a Layout holding one Label, five of them in view.
DBHandle Rows(const std::string& device) {
    const std::string text =
        "(Dialog " + device + " (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) (Cols 1) rows))))"
        "(Layout rows (Components (SubLayout row)) (Resources (.VisibleRows 5)))"
        "(Layout row (Components (Label text)) (Resources (.Decorated False) (text.Label \"Row number 000\")"
        " (.Layout (Grid (Rows 1) (Cols 1) text))))";
    if (ui_testing::create_device(device, text) != 0) {
        return DB_NULL_HANDLE;
    }
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i) {
        names.push_back("r" + std::to_string(i));
    }
    std::vector<const char*> texts;
    std::vector<const char*> models;
    for (const std::string& name : names) {
        texts.push_back(name.c_str());
        models.push_back("row");
    }
    if (ui_do_operation(device.c_str(), "rows", kAddInstancesOp, 50, texts.data(), models.data()) != 0) {
        return DB_NULL_HANDLE;
    }
    ui_testing::run_until_idle();
    return component(device, "rows");
}

DBHandle Bar(DBHandle layout, int index) {
    int32_t* subs = nullptr;
    const int count = _ui_attr_retrieve(layout, uiattr::k_SubComponents, &subs);
    return subs != nullptr && index < count ? DBHandle(uint32_t(subs[index])) : DB_NULL_HANDLE;
}

int Top(DBHandle rows) {
    const DBHandle v = Bar(rows, 0);
    return Int(v, uiattr::kInteger) - Int(v, uiattr::kPageIntervals);
}

// The content view's place inside the viewport: the third view of the layout's parts.
int ContentY(DBHandle rows) {
    void* parts = nullptr;
    if (_ui_attr_retrieve(rows, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return 1;
    }
    return static_cast<uiView**>(parts)[2]->y;
}

// The layout's scroll lines of the recording, in order, each as its two offsets.
std::vector<std::string> ScrollLines(const std::string& device) {
    tc_flush_output();
    const std::string text = ulmar::test::read_file(kRecorded);
    const std::string head = "~ Trail `" + device + "` `rows` `ScrollPosition` \\\n `";
    std::vector<std::string> lines;
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const size_t from = at + head.size();
        lines.push_back(text.substr(from, text.find('`', from) - from));
    }
    return lines;
}

void Copy(const std::string& to) {
    tc_flush_output();
    std::ofstream(to, std::ios::binary) << ulmar::test::read_file(kRecorded);
}

// The user scrolls with the wheel and on the bar: each scroll is written under the layout, not under
// its bars, which a played trail could not find; scrolling by name from the program writes nothing.
// Played back, the lines scroll the rows to where the user left them, or to the end of shorter content;
// the recording then holds each played line once more (as for any played action) and nothing else.
TEST_F(ScrolledTrail, TheUsersScrollingIsRecordedUnderTheLayoutAndPlaysBack) {
    const DBHandle rows = Rows("recorded");
    ASSERT_NE(rows, DB_NULL_HANDLE);
    const DBHandle v = Bar(rows, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(_ui_krn_mousewheel(component("recorded", "text.r1"), 0, 0, kWheelDown, 1, nullptr), 1);
        ui_testing::run_until_idle();
    }
    // A click on the bar below its thumb pages on by the five rows in view.
    ASSERT_TRUE(ui_testing::click_at(v, Int(v, uiattr::k_Width) / 2, Int(v, uiattr::k_Height) - 20));
    ui_testing::run_until_idle();
    ASSERT_EQ(Top(rows), 3 * 16 + 5 * 15);
    EXPECT_EQ(ScrollLines("recorded"), (std::vector<std::string>{"0 16", "0 32", "0 48", "0 123"}));
    tc_flush_output();
    const std::string recorded = ulmar::test::read_file(kRecorded);
    EXPECT_EQ(recorded.find(".LayoutVertScroll"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find(".LayoutHorzScroll"), std::string::npos) << recorded;

    ASSERT_EQ(ui_do_operation("recorded", "rows", kScrollToComponentOp, "row.r0", 1), 0);
    ASSERT_EQ(Top(rows), 0);
    EXPECT_EQ(ScrollLines("recorded").size(), 4u) << "the program's own scroll is not the user's";
    Copy("scrolled_layout_replay.txt");

    struct Case {
        const char* what;
        int rows_left;
        int top;
    } const kCases[] = {
        {"the same rows: where the user left them", 50, 123},
        {"ten rows left: the last page", 10, 10 * 15 - 5 * 15},
    };
    size_t plays = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.rows_left < 50) {
            ASSERT_EQ(ui_do_operation("recorded", "rows", kDelInstanceRangeOp, c.rows_left, -1), 0);
            ui_testing::run_until_idle();
        }
        ASSERT_EQ(ui_do_operation("recorded", "rows", kScrollToComponentOp, "row.r0", 1), 0);
        ASSERT_EQ(Top(rows), 0);
        const ui_testing::TrailResult played = ui_testing::play_trail("scrolled_layout_replay.txt");
        EXPECT_TRUE(played.ok()) << "failed at line " << played.failed_line;
        EXPECT_EQ(Top(rows), c.top);
        EXPECT_EQ(ContentY(rows), -c.top) << "the content moved with the bar";
        plays += 1;
        EXPECT_EQ(ScrollLines("recorded").size(), 4u * (plays + 1)) << "each played line once more, no other";
    }
    EXPECT_EQ(ui_testing::destroy_device("recorded"), 0);
}

// A program that scrolls by name while a trail plays (here from a trail action of its own): the rows
// move with the bar, also when the bar only shows the move (tutorial mode).
int JumpToRow30(void* data, void*) {
    return _ui_krn_do_operation_v(DBHandle(uint32_t(uintptr_t(data))), kScrollToComponentOp, "row.r30", 1);
}

TEST_F(ScrolledTrail, AScrollByNameWhileATrailPlaysMovesTheRows) {
    const DBHandle rows = Rows("byname");
    ASSERT_NE(rows, DB_NULL_HANDLE);
    const DBHandle dialog = component("byname", "byname");
    ASSERT_EQ(_ui_krn_do_operation_v(dialog, kSetTrailActionOp, "jump", reinterpret_cast<void*>(JumpToRow30),
                                     reinterpret_cast<void*>(uintptr_t(rows)), nullptr),
              0);
    std::ofstream("scrolled_layout_jump.txt") << "!UI trail file version 1\n~ Trail `byname` `byname` `jump` \\\n `go`\n";
    const ui_testing::TrailResult played = ui_testing::play_trail("scrolled_layout_jump.txt");
    EXPECT_TRUE(played.ok()) << "failed at line " << played.failed_line;
    EXPECT_EQ(Top(rows), 30 * 15);
    EXPECT_EQ(ContentY(rows), -30 * 15);
    EXPECT_EQ(ui_testing::destroy_device("byname"), 0);
}

} // namespace
