// Drop and drag-over positions written to a trail line and read back: a drop the drag layer delivers
// (pointer measured from the target's corner) is written in thousandths of the component, and the
// line read back leaves the pointer on the same pixel, measured the same way.
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/native/base/dnd.h"
#include "ui/native/base/window_services.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string LastLine(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

std::vector<long> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<long> numbers;
    long n = 0;
    while (in >> n) {
        numbers.push_back(n);
    }
    return numbers;
}

class DropValues : public ::testing::Test {
protected:
    void SetUp() override {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
        ASSERT_EQ(ui_testing::create_device("dv", "(Dialog dv (Components (PushButton b)) (Resources))"), 0);
        ui_testing::run_until_idle();
        b = ui_testing::component("dv", "b");
        dialog = ui_testing::component("dv", "dv");
        ASSERT_EQ(_ui_get_comp_screen_pos(b, &sx, &sy), 1);
        w = _ui_attr_retrieve_int(b, uiattr::k_Width);
        h = _ui_attr_retrieve_int(b, uiattr::k_Height);
        // Sizes that are no divisors of 1000 and below 500, where every pixel has a thousandth of its own.
        ASSERT_GT(w, 10);
        ASSERT_GT(h, 10);
        ASSERT_LT(w, 500);
        ASSERT_LT(h, 500);
        // The trail output stays open from one test to the next: its file is not taken away under it.
        if (!tc_output_open()) {
            std::remove(kFile);
        }
        _ui_trail_set_output_file_name(kFile);
        _ui_trail_output_enable(1);
        _ui_trail_open_output_stream("dv");
    }
    void TearDown() override {
        _ui_trail_output_enable(0);
        _ui_dnd_set_type(UI_DND_NONE);
        ui_testing::destroy_device("dv");
    }

    // Writes the values as the drop's line would carry them and gives back the line.
    std::string Written(bool over, const ui_krn_rect* item) {
        EXPECT_EQ(over ? _ui_trail_write_drop_position_rel(b, item, 1) : _ui_trail_write_drop_position(b, item, 1),
                  0);
        tc_flush_output();
        return LastLine(kFile);
    }

    static constexpr const char* kFile = "drop_values_trail.txt";
    DBHandle b = DB_NULL_HANDLE;
    DBHandle dialog = DB_NULL_HANDLE;
    int sx = 0, sy = 0, w = 0, h = 0;
};

TEST_F(DropValues, ADeliveredDropComesBackOnTheSamePixel) {
    struct Case {
        const char* what;
        int x, y;         // the pointer within the component
        bool over;        // the drag-over form
        bool item;        // with an item rectangle
        bool from_dialog; // the drag layer measured from the dialog's corner, not the component's
    };
    const Case cases[] = {
        {"the corner", 0, 0, false, false, false},
        {"one pixel in", 1, 1, false, false, false},
        {"a third across", 0, 0, false, true, false}, // x, y filled in below
        {"the far edge", -1, -1, false, true, false},
        {"dragged over", 1, 2, true, false, false},
        {"dragged over an item", 7, 3, true, true, false},
        {"measured from the dialog", 3, 5, false, false, true},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        if (c.x == -1) {
            c.x = w - 1, c.y = h - 1;
        } else if (c.item && !c.over) {
            c.x = w / 3, c.y = h / 3;
        }
        const ui_krn_rect item{2, 1, w / 2 + 1, h / 2 + 1};
        int ox = sx, oy = sy;
        if (c.from_dialog) {
            ASSERT_EQ(_ui_get_comp_screen_pos(dialog, &ox, &oy), 1);
        }
        _ui_dnd_set_type(UI_DND_NONE);
        _ui_dnd_set_origin(ox, oy);
        _ui_dnd_set_position(sx + c.x - ox, sy + c.y - oy);
        _ui_dnd_set_corner(3);
        _ui_dnd_set_key_state(2);
        const std::string line = Written(c.over, c.item ? &item : nullptr);
        const std::vector<long> n = Numbers(line);
        ASSERT_GE(n.size(), 3u) << line;
        // Thousandths of the component: never below 0 or past the far edge; the pointer lies past the
        // item's corner too.
        for (size_t i = 1; i <= (c.item ? 4u : 2u); ++i) {
            EXPECT_GE(n[i], 0) << line;
            EXPECT_LT(n[i], i <= 2 ? 1000 : 2000) << line;
        }

        // The replay starts from another drag state altogether.
        _ui_dnd_set_origin(-9, -9);
        _ui_dnd_set_position(-7, -7);
        const std::u16string text(line.begin(), line.end());
        const char16_t* cursor = text.c_str();
        int32_t at[2] = {0, 0};
        ASSERT_EQ(c.over ? _ui_trail_read_drop_position_rel(b, &cursor, at) : _ui_trail_read_drop_position(b, &cursor, at),
                  0)
            << line;
        int32_t px = 0, py = 0, rx = 0, ry = 0;
        _ui_dnd_get_position(&px, &py);
        _ui_dnd_get_origin(&rx, &ry);
        EXPECT_EQ(rx, sx) << "the drop point is the component's corner: " << line;
        EXPECT_EQ(ry, sy) << line;
        EXPECT_EQ(px, c.x) << line;
        EXPECT_EQ(py, c.y) << line;
        EXPECT_EQ(_ui_dnd_get_corner(), 3);
        EXPECT_EQ(_ui_dnd_get_key_state(), 2);
        if (c.item) {
            EXPECT_EQ(at[0], n[3]) << line;
            EXPECT_EQ(at[1], n[4]) << line;
        } else {
            EXPECT_EQ(at[0], -32768);
            EXPECT_EQ(at[1], -32768);
        }
        // Written again, the replayed drop gives the line it came from.
        EXPECT_EQ(Written(c.over, c.item ? &item : nullptr), line);
    }
}

// Lines written elsewhere, with other sizes: thousandths come back as the nearest pixel, and the
// absolute forms as the pixels they name.
TEST_F(DropValues, ThousandthsComeBackAsTheNearestPixel) {
    struct Case {
        std::u16string line;
        bool over;
        double x, y; // the pointer in pixels of the component, before rounding
    };
    const auto per_mille = [](int t, int size) { return double(t) * size / 1000.0; };
    const std::vector<Case> cases = {
        {u"5 999 999 1 0 0", false, per_mille(999, w), per_mille(999, h)},
        {u"5 1 1 1 0 0", false, per_mille(1, w), per_mille(1, h)},
        {u"5 333 667 1 0 0", false, per_mille(333, w), per_mille(667, h)},
        {u"4 -12 -500 1 0", true, per_mille(-12, w), per_mille(-500, h)},
        {u"3 17 4 0", false, 17, 4},
        {u"2 -3 8", true, -3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        const char16_t* cursor = c.line.c_str();
        int32_t at[2] = {0, 0};
        ASSERT_EQ(c.over ? _ui_trail_read_drop_position_rel(b, &cursor, at) : _ui_trail_read_drop_position(b, &cursor, at),
                  0);
        int32_t px = 0, py = 0;
        _ui_dnd_get_position(&px, &py);
        EXPECT_LE(std::abs(px - c.x), 0.5) << px;
        EXPECT_LE(std::abs(py - c.y), 0.5) << py;
    }
}

// A class that keeps the superclass's trail-data slots writes and reads the drop, drag-over,
// over-nothing and key lines; an overriding class falling back to the superclass's slot gets the same.
TEST_F(DropValues, EveryClassCarriesItsDropsDragsAndKeysThroughTheSuperclassSlots) {
    struct Case {
        int action;
        size_t count;     // values in the line's array
        int corner;       // the corner read back
        int slack;        // pixels the thousandths of the screen may lose
    };
    const Case cases[] = {
        {UI_DROP_ACTION, 5, 3, 0},           {UI_DRAG_ENTER_ACTION, 5, 3, 0},
        {UI_DRAG_OVER_ACTION, 4, 3, 0},      {UI_DRAG_LEAVE_ACTION, 4, 3, 0},
        {UI_DROP_OVER_NOTHING_ACTION, 3, 1, 2}, {UI_DRAG_OVER_NOTHING_ACTION, 3, 1, 2},
    };
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(b);
    ASSERT_NE(methods, nullptr);
    for (const Case& c : cases) {
        for (const bool through_slot : {false, true}) {
            SCOPED_TRACE(std::to_string(c.action) + (through_slot ? " through the slot" : " by the trail"));
            _ui_dnd_set_type(UI_DND_NONE);
            _ui_dnd_set_origin(sx, sy);
            _ui_dnd_set_position(5, 4);
            _ui_dnd_set_corner(3);
            _ui_dnd_set_key_state(2);
            ASSERT_EQ(through_slot ? methods->write_trail_data(b, reinterpret_cast<void*>(intptr_t(c.action)))
                                   : _ui_trail_write_class_data(b, c.action),
                      0);
            tc_flush_output();
            const std::string line = LastLine(kFile);
            const std::vector<long> n = Numbers(line);
            ASSERT_FALSE(n.empty()) << line;
            EXPECT_EQ(size_t(n[0]), c.count) << line;

            _ui_dnd_set_origin(-9, -9);
            _ui_dnd_set_position(-7, -7);
            _ui_dnd_set_corner(4);
            _ui_dnd_set_key_state(0);
            const std::u16string text(line.begin(), line.end());
            ASSERT_EQ(through_slot ? methods->read_trail_data(b, c.action, reinterpret_cast<intptr_t>(text.c_str()))
                                   : _ui_trail_read_class_data(b, c.action, text.c_str()),
                      0)
                << line;
            int32_t px = 0, py = 0, ox = 0, oy = 0;
            _ui_dnd_get_position(&px, &py);
            _ui_dnd_get_origin(&ox, &oy);
            EXPECT_LE(std::abs(px + ox - (sx + 5)), c.slack) << line;
            EXPECT_LE(std::abs(py + oy - (sy + 4)), c.slack) << line;
            EXPECT_EQ(_ui_dnd_get_corner(), c.corner);
            EXPECT_EQ(_ui_dnd_get_key_state(), 2);
        }
    }
}

TEST_F(DropValues, AnOverridingClassFallsBackToTheSharedDropReaders) {
    // The dialog has trail-data slots of its own and leaves these actions to the superclass's. A text
    // dropped on it while it takes no texts.
    _ui_dnd_set_type(UI_DND_TEXT);
    _ui_dnd_set_kind_data(UI_DND_DATA_TEXT, intptr_t(u"words"), 1);
    ASSERT_EQ(_ui_trail_write_class_data(dialog, UI_DROP_ACTION), 0);
    tc_flush_output();
    const std::string line = LastLine(kFile);
    const std::u16string text(line.begin(), line.end());
    _ui_attr_modify(dialog, uiattr::kValidDropTypes, 0, 0);
    EXPECT_EQ(_ui_trail_read_class_data(dialog, UI_DROP_ACTION, text.c_str()), -1) << line;
    _ui_attr_modify(dialog, uiattr::kValidDropTypes, UI_DND_TEXT, 0);
    _ui_dnd_set_kind_data(UI_DND_DATA_TEXT, intptr_t(u"other"), 1);
    EXPECT_EQ(_ui_trail_read_class_data(dialog, UI_DROP_ACTION, text.c_str()), 0) << line;
    intptr_t held = 0;
    int count = 0;
    _ui_dnd_get_kind_data(UI_DND_DATA_TEXT, &held, &count);
    ASSERT_NE(held, 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(held)), u"words") << line;
    EXPECT_EQ(_ui_trail_read_class_data(dialog, UI_DROP_ACTION, u"1 5"), -1) << "too few values";
    EXPECT_EQ(_ui_trail_read_class_data(dialog, UI_DRAG_OVER_NOTHING_ACTION, u"1 5"), -1) << "too few values";
    // An over-nothing line without data ends the drag.
    EXPECT_EQ(_ui_trail_read_class_data(dialog, UI_DRAG_OVER_NOTHING_ACTION, nullptr), 0);
    EXPECT_EQ(_ui_dnd_get_type(), UI_DND_NONE);
}

} // namespace
