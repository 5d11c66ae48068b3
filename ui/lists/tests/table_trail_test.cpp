// Trail lines played on a Table: cells restored by their names, recorded selections checked against
// the policy, and the KEY callback that keeps a key from the dialog.
#include "ui/kernel/dispatch.h"
#include "ui/lists/tests/table_edit_fixture.h"

#include "platform/win/user.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/desktop_services.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/focus.h"
#include "ui/native/base/window_services.h"
#include "ui/native/base/dnd.h"
#include "ui/native/drag_drop.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/lists/tests/kept_trails.h"

#include <fstream>

namespace {

using namespace table_edits;
namespace a = uiattr;

int Heard(void*, void*) {
    return 0;
}

class TableTrails : public TableEdits {
protected:
    // Plays the lines as a trail file of their own.
    static ui_testing::TrailResult Play(const std::string& lines) {
        const std::string file = "table_trail_" + device + ".txt";
        std::ofstream(file, std::ios::binary) << "!UI trail file version 1\n" << lines;
        return ui_testing::play_trail(file);
    }
    static std::string Line(const char* action, const std::string& data) {
        return std::string("~ ") + action + " `" + device + "` `t` " + data + "\n";
    }
};

TEST_F(TableTrails, CellLinesRestoreTheirCellsByName) {
    struct Case {
        const char* policy;
        const char* action;
        int ui_action;
        const char* data;
        int attribute; // where the cell lands
        int32_t cell;
        const char* selected; // the cell selection after it
    };
    const Case cases[] = {
        {"2", "Disarm", UI_DISARM_ACTION, "2 `r2` `c1`", a::k_FocusItem, 5, "r2 c1"},
        {"3", "Disarm", UI_DISARM_ACTION, "2 `r2` `c1`", a::k_FocusItem, 5, ""},
        {"3", "Arm", UI_ARM_ACTION, "2 `r1` `c0`", a::k_SelAnchorPos, 2, ""},
        {"3", "RButtonArm", UI_RBUTTON_ARM_ACTION, "2 `r0` `c1`", a::k_LastEnteredItemId, 1, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(3, 2, std::string("(t.SelectionPolicy ") + c.policy + ")"), 0);
        ASSERT_EQ(ui_add_action(device.c_str(), "t", c.ui_action, Heard, nullptr, nullptr), 0);
        if (c.ui_action != UI_DISARM_ACTION) {
            table::SetInts(T(), a::k_SelectedItems, {});
            table::CellNamesFromItems(T());
        }
        const ui_testing::TrailResult played = Play(Line(c.action, c.data));
        EXPECT_TRUE(played.ok()) << c.action;
        EXPECT_EQ(Int(c.attribute), c.cell) << c.action << " under policy " << c.policy;
        EXPECT_EQ(Names(a::k_SelectedNames), c.selected) << c.action << " under policy " << c.policy;
        TearDown();
    }
}

TEST_F(TableTrails, ASelectLineIsCheckedAgainstThePolicy) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.SelectionPolicy 3)"), 0);
    ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_SELECT_ACTION, Heard, nullptr, nullptr), 0);
    EXPECT_TRUE(Play(Line("Select", "4 `r2` `c1` `r0` `c0`")).ok());
    EXPECT_EQ(Names(a::k_SelectedNames), "r0 c0 r2 c1");
    // The column of the pair is gone: the line fails with the column named.
    ASSERT_EQ(Op(UI_delete_columns_by_index_Op, 1, std::vector<int32_t>{1}.data()), 0);
    std::string err = Captured([&] { Play(Line("Select", "2 `r1` `c1`")); });
    EXPECT_NE(err.find("Did not find column <c1> in Table"), std::string::npos) << err;
    EXPECT_NE(err.find("Invalid trail file data"), std::string::npos) << "the line failed: " << err;
    EXPECT_EQ(Names(a::k_SelectedNames), "r0 c0");
    // One pair is also the last entered cell.
    EXPECT_TRUE(Play(Line("Select", "2 `r1` `c0`")).ok());
    EXPECT_EQ(Int(a::k_LastEnteredItemId), 1);
}

// A played Select line is where the user goes on from: the chosen cell is scrolled into view with the
// focus on it, and the next arrow key moves on from there.
TEST_F(TableTrails, APlayedSelectionIsShownAndTheKeysGoOnFromIt) {
    ASSERT_EQ(CreateGrid(12, 3, "(t.SelectionPolicy 2)"), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(Int(a::k_VertScroll), 0);
    ASSERT_EQ(_ui_get_focus_component(), T());
    ASSERT_LT(Int(a::k_VisibleLines), 10) << "row 9 starts out of view";
    EXPECT_TRUE(Play(Line("Select", "2 `r9` `c1`")).ok());
    ui_testing::run_until_idle();
    EXPECT_EQ(Names(a::k_SelectedNames), "r9 c1");
    const int top = Int(a::k_VertScroll);
    EXPECT_TRUE(9 >= top && 9 < top + Int(a::k_VisibleLines)) << "row 9 in view, from " << top;
    EXPECT_EQ(Int(a::k_FocusItem), 9 * 3 + 1);
    EXPECT_EQ(Int(a::k_LastEnteredItemId), 9 * 3 + 1);
    ui_testing::key(plat::win::VK_DOWN);
    ui_testing::run_until_idle();
    EXPECT_EQ(Names(a::k_SelectedNames), "r10 c1") << "Down went on from the played cell";
}

int selects = 0;
int CountSelect(void*, void*) {
    ++selects;
    return 0;
}

// Playback on screen: the recorded selection is made again by the clicks that make it.
TEST_F(TableTrails, AReplayedSelectionIsMadeByClicks) {
    struct Case {
        const char* policy;
        std::vector<int32_t> before;
        std::vector<const char*> pairs;
        const char* after;
        int32_t anchor;
    };
    const Case cases[] = {
        {"3", {0, 3}, {"r0", "c0", "r2", "c1"}, "r0 c0 r2 c1", 5},
        {"4", {1}, {"r1", "c0", "r2", "c0"}, "r1 c0 r2 c0", 4},
        {"1", {1}, {"r2", "c0"}, "r2 c0", 4},
        {"1", {1}, {}, "", 1}, // the click that deselects it anchors there
        {"2", {0}, {"r1", "c1"}, "r1 c1", 3},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(3, 2, std::string("(t.SelectionPolicy ") + c.policy + ")"), 0);
        ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_SELECT_ACTION, CountSelect, nullptr, nullptr), 0);
        table::SetInts(T(), a::k_SelectedItems, c.before);
        table::CellNamesFromItems(T());
        table::SetInt(T(), a::k_SelAnchorPos, 0);
        selects = 0;
        EXPECT_EQ(Op(UI_replay_action_Op, UI_SELECT_ACTION, int(c.pairs.size()), c.pairs.data()), 0) << c.policy;
        ui_testing::run_until_idle();
        EXPECT_EQ(Names(a::k_SelectedNames), c.after) << "policy " << c.policy;
        EXPECT_EQ(Int(a::k_SelAnchorPos), c.anchor) << "policy " << c.policy;
        EXPECT_EQ(selects, 1) << "the replay ends with SELECT";
        TearDown();
    }
    // A pair the policy refuses replays nothing.
    ASSERT_EQ(CreateGrid(3, 2, "(t.SelectionPolicy 2)"), 0);
    const char* two[] = {"r0", "c0", "r1", "c1"};
    const std::string err = Captured([&] { EXPECT_EQ(Op(UI_replay_action_Op, UI_SELECT_ACTION, 4, two), -1); });
    EXPECT_NE(err.find("Table is UI_BROWSE_SELECT but trying to set 2 selections"), std::string::npos) << err;
}

int replace_key = 0;
int ReplaceKey(void*, void*) {
    if (replace_key != 0) {
        _ui_attr_modify(TableEdits::T(), a::k_KeyPressed, replace_key, 0);
    }
    return 0;
}

TEST_F(TableTrails, AKeyCallbackThatReplacesTheKeyKeepsItFromTheDialog) {
    for (const int replaced : {0, int('x')}) {
        // Tab is the Table's own key unless it allows tabs; then it goes to the KEY action first.
        layout = "(Grid (Rows 1) (Cols 1 0) t b)";
        ASSERT_EQ(CreateGrid(3, 2), 0);
        layout = "(Grid (Rows 1) (Cols 1) t)";
        table::SetInt(T(), a::k_AllowTab, 1);
        ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_KEY_ACTION, ReplaceKey, nullptr, nullptr), 0);
        ui_krn_rect cell{};
        table::table_item_rect(T(), 0, true, &cell);
        ASSERT_TRUE(ui_testing::click_at(T(), cell.x + 2, cell.y + 2));
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_get_focus_component(), T());
        replace_key = replaced;
        table::Event(T(), 0, 34, 0, ui_key_code(0, UI_KEY_TAB), 0, 0);
        ui_testing::run_until_idle();
        if (replaced == 0) {
            EXPECT_NE(_ui_get_focus_component(), T()) << "Tab went on to the dialog, which moved the focus";
        } else {
            EXPECT_EQ(_ui_get_focus_component(), T()) << "the callback took the key";
        }
        TearDown();
    }
}


// Playback on screen: the pointer goes onto the middle of the recorded cell, a row out of view comes
// in through the vertical bar first, and DISARM waits one trail delay step. Replayed a second time
// the pointer is already there, so the time taken is the pause alone.
TEST_F(TableTrails, AReplayedCellBringsThePointerOntoItsMiddle) {
    struct Case {
        int action;
        const char* row;
        const char* column;
        int attribute; // where the cell lands
        int32_t cell;
        bool pauses;
    };
    const Case cases[] = {
        {UI_ARM_ACTION, "r9", "c1", a::k_SelAnchorPos, 28, false},
        {UI_DISARM_ACTION, "r10", "c2", a::k_FocusItem, 32, true},
        {UI_RBUTTON_ARM_ACTION, "r0", "c0", a::k_LastEnteredItemId, 0, false},
        {UI_DRAG_ACTION, "r11", "c0", a::k_DragItemIndex, 33, false},
        {UI_DRAG_OVER_ACTION, "r7", "c1", a::k_DropItemIndex, 22, false},
    };
    const int pause = _ui_delay_wait(-1);
    ASSERT_GT(pause, 0) << "the desktop's Delay paces playback";
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(12, 3, "(t.SelectionPolicy 3)"), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(Int(a::k_VertScroll), 0);
        const int row = c.cell / 3;
        for (int pass = 0; pass < 2; ++pass) {
            const uint64_t start = plat::win::GetTickCount64();
            ASSERT_EQ(Op(UI_replay_action_Op, c.action, c.row, c.column), 0) << c.row;
            const uint64_t took = plat::win::GetTickCount64() - start;
            ui_testing::run_until_idle();
            EXPECT_EQ(Int(c.attribute), c.cell) << c.row;
            const int top = Int(a::k_VertScroll);
            EXPECT_TRUE(row >= top && row < top + Int(a::k_VisibleLines)) << c.row << " in view, from " << top;
            ui_krn_rect rect{};
            ASSERT_EQ(table::table_item_rect(T(), c.cell, false, &rect), 0);
            int x = 0;
            int y = 0;
            ASSERT_EQ(_ui_get_comp_screen_pos(T(), &x, &y), 1);
            plat::win::Point at{};
            _ui_get_mouse_position(&at);
            EXPECT_EQ(at.x, x + rect.x + rect.width / 2) << c.row << " " << c.column;
            EXPECT_EQ(at.y, y + rect.y + rect.height / 2) << c.row << " " << c.column;
            if (pass == 1 && c.pauses) {
                EXPECT_GE(took, uint64_t(pause)) << c.row << ": the pause of an unmoved pointer";
                EXPECT_LT(took, uint64_t(2 * pause)) << c.row << ": one pause";
            } else if (pass == 1) {
                EXPECT_LT(took, uint64_t(pause)) << c.row << ": no pause";
            }
        }
        TearDown();
    }
}


// A recorded drag starts from the Table, which becomes its source, with the drag cell restored.
TEST_F(TableTrails, ADragLineStartsTheDragFromItsCell) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.ValidDragSite True)"), 0);
    ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_DRAG_ACTION, Heard, nullptr, nullptr), 0);
    ASSERT_TRUE(Play(Line("Drag", "2 `r2` `c1`")).ok());
    EXPECT_EQ(Int(a::k_DragItemIndex), 5);
    EXPECT_EQ(_ui_dnd_get_source(), T());
    EXPECT_EQ(_ui_dnd_get_type(), int(UI_DND_COMPONENT));
    _ui_dnd_start(DB_NULL_HANDLE);
}

// A drag entering a cell at an edge of the view scrolls one step towards it 50 ms later, once; the
// drop cell follows the pointer's stored point. A last row shown in part is first shown whole.
TEST_F(TableTrails, ADragAtTheEdgeOfTheViewScrollsOneStep) {
    struct Case {
        int scroll;   // before
        int row;      // entered, in view
        std::vector<int32_t> hidden;
        int scrolled; // after, in shown rows
        int last;     // the last row in view after
        bool half;    // the view is half a row taller: its last row is shown in part
    };
    const Case cases[] = {
        {0, 4, {}, 1, 5, false},     // the last row in view
        {0, 2, {}, 0, 4, false},     // inside the view
        {3, 3, {}, 2, 6, false},     // the first row in view
        {0, 4, {5, 6}, 1, 7, false}, // the next shown row is 7
        {0, 5, {}, 1, 6, true},      // row 5 in part: shown whole, row 6 now in part
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(12, 3), 0);
        if (c.half) {
            ASSERT_EQ(_ui_krn_resize(T(), Int(a::k_X), Int(a::k_Y), Int(a::k_Width),
                                     Int(a::k_Height) + table::RowHeight(T()) / 2),
                      0);
            int first = 0;
            int last = 0;
            table::table_visible_rows(T(), &first, &last);
            ASSERT_EQ(last, 5);
        }
        if (!c.hidden.empty()) {
            std::vector<int32_t> shown(12, 1);
            for (const int32_t r : c.hidden) {
                shown[size_t(r)] = 0;
            }
            table::SetInts(T(), a::k_RowVisibilities, shown);
            table::ForgetShownRows(T());
        }
        table::table_scroll_vertical(T(), 0, 0, c.scroll, true);
        ui_testing::run_until_idle();
        ASSERT_EQ(Int(a::k_VertScroll), c.scroll);
        ui_krn_rect rect{};
        ASSERT_EQ(table::table_item_rect(T(), c.row * 3 + 1, true, &rect), 0);
        const int x = rect.x + 2 + Int(a::k_LeftDecorDim) + table::Int(T(), table::k_TableRowHeaderWidth);
        const int y = rect.y + 2 + Int(a::k_TopDecorDim) + table::Int(T(), table::k_TableColumnHeaderHeight);
        int32_t accepted = 0;
        ASSERT_EQ(Op(2123, x, y, &accepted), 0);
        EXPECT_EQ(accepted, 1);
        EXPECT_EQ(Int(a::k_DropItemIndex), c.row * 3 + 1) << "entered row " << c.row;
        ui_testing::advance(200);
        EXPECT_EQ(Int(a::k_VertScroll), c.scrolled) << "entered row " << c.row;
        int first = 0;
        int last = 0;
        table::table_visible_rows(T(), &first, &last);
        EXPECT_EQ(last, c.last) << "entered row " << c.row;
        const int32_t under = table::table_cell_at_point(T(), rect.x + 2, rect.y + 2, true, nullptr, nullptr);
        EXPECT_EQ(Int(a::k_DropItemIndex), under) << "the cell now under the point";
        ASSERT_EQ(Op(2124), 0);
        TearDown();
    }
}

// A drop point on a header line (the coordinate across the header UI_UNPLACED) names that header.
TEST_F(TableTrails, ADragOverAHeaderLineNamesTheHeader) {
    ASSERT_EQ(CreateGrid(4, 3), 0);
    ui_krn_rect rect{};
    ASSERT_EQ(table::table_item_rect(T(), 1 * 3 + 2, true, &rect), 0);
    const int left = Int(a::k_LeftDecorDim) + table::Int(T(), table::k_TableRowHeaderWidth);
    const int top = Int(a::k_TopDecorDim) + table::Int(T(), table::k_TableColumnHeaderHeight);
    struct Case {
        int x;
        int y;
        int32_t drop;
    };
    const Case cases[] = {
        {rect.x + 2, UI_UNPLACED, table::kColumnHeader | 2},
        {UI_UNPLACED, rect.y + 2, table::kRowHeader | 1},
        {rect.x + 2, rect.y + 2, 5},
        {-3, rect.y + 2, -1},
    };
    for (const Case& c : cases) {
        int32_t accepted = 0;
        // The operation takes frame coordinates: the header line's mark reaches the Table as it is.
        const int x = c.x == UI_UNPLACED ? UI_UNPLACED + left : c.x + left;
        const int y = c.y == UI_UNPLACED ? UI_UNPLACED + top : c.y + top;
        ASSERT_EQ(Op(2123, x, y, &accepted), 0);
        EXPECT_EQ(Int(a::k_DropItemIndex), c.drop) << c.x << "," << c.y;
        ASSERT_EQ(Op(2124), 0);
    }
}

// A drop on a cell is recorded with where it happened and what was dropped, and the line played back
// restores both: the drop cell, the pointer (through thousandths of the Table and the cell), the
// corner, the key state and the dropped text. A drop of a kind the Table does not take fails; the
// drag-over form carries no data.
TEST_F(TableTrails, ADropLineCarriesWhereAndWhatWasDropped) {
    struct Case {
        int action;
        int32_t drop_types; // when played
        bool plays;
        bool carries_text;
    };
    const Case cases[] = {
        {UI_DROP_ACTION, 1, true, true},
        {UI_DRAG_ENTER_ACTION, 1, true, true},
        {UI_DROP_ACTION, 4, false, true}, // files only
        {UI_DRAG_OVER_ACTION, 4, true, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(3, 2), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(ui_add_action(device.c_str(), "t", c.action, Heard, nullptr, nullptr), 0);
        ui_krn_rect cell{};
        ASSERT_EQ(table::table_item_rect(T(), 3, false, &cell), 0);
        int sx = 0;
        int sy = 0;
        ASSERT_EQ(_ui_get_comp_screen_pos(T(), &sx, &sy), 1);
        const int32_t px = sx + cell.x + 3;
        const int32_t py = sy + cell.y + 4;
        ASSERT_EQ(_ui_dnd_set_type(UI_DND_TEXT), 0);
        ASSERT_EQ(_ui_dnd_set_kind_data(UI_DND_DATA_TEXT, intptr_t(u"dropped words"), 1), 0);
        // The pointer as the drag layer delivers a drop: measured from the target's corner.
        _ui_dnd_set_origin(sx, sy);
        _ui_dnd_set_position(px - sx, py - sy);
        _ui_dnd_set_corner(3);
        _ui_dnd_set_key_state(int(table::kShift));
        ASSERT_EQ(Op(2224, "r1", "c1"), 0);

        tc_flush_output();
        const std::string output = _ui_trail_output_file_name();
        const size_t before = kept_trails::ReadFile(output).size();
        ASSERT_EQ(_ui_trail_write_action(uint32_t(T()), c.action), 0);
        tc_flush_output();
        const std::string line = kept_trails::ReadFile(output).substr(before);
        EXPECT_EQ(line.find("dropped words") != std::string::npos, c.carries_text) << line;

        _ui_dnd_set_type(UI_DND_NONE);
        _ui_dnd_set_position(0, 0);
        _ui_dnd_set_origin(-5, -5);
        _ui_dnd_set_corner(1);
        _ui_dnd_set_key_state(0);
        ASSERT_EQ(Op(2224, "r0", "c0"), 0);
        table::SetInt(T(), a::kValidDropTypes, c.drop_types);
        const std::string err = Captured([&] { Play(line); });
        EXPECT_EQ(err.find("Invalid trail file data") == std::string::npos, c.plays) << line << err;
        if (!c.plays) {
            EXPECT_EQ(Int(a::k_DropItemIndex), 0) << "the refused drop restored no cell";
        } else {
            EXPECT_EQ(Int(a::k_DropItemIndex), 3) << line;
            // As in a delivered drop, the pointer is measured from the drop point.
            int32_t x = 0;
            int32_t y = 0;
            _ui_dnd_get_position(&x, &y);
            int32_t ox = 0;
            int32_t oy = 0;
            _ui_dnd_get_origin(&ox, &oy);
            EXPECT_NEAR(ox + x, px, 1) << line;
            EXPECT_NEAR(oy + y, py, 1) << line;
            EXPECT_EQ(_ui_dnd_get_corner(), 3);
            EXPECT_EQ(_ui_dnd_get_key_state(), int(table::kShift));
            EXPECT_EQ(ox, sx) << "the drop point is the Table's corner: " << line;
            EXPECT_EQ(oy, sy) << line;
            intptr_t text = 0;
            int count = 0;
            const bool has_text = _ui_dnd_get_kind_data(UI_DND_DATA_TEXT, &text, &count) == 0 &&
                                  std::u16string(reinterpret_cast<const char16_t*>(text)) == u"dropped words";
            EXPECT_EQ(has_text, c.carries_text) << line;
        }
        _ui_dnd_set_type(UI_DND_NONE);
        TearDown();
    }
}


// A dragged image travels in the drop line as its image text and comes back pixel for pixel.
TEST_F(TableTrails, ADroppedImageIsCarriedAsItsImageText) {
    ASSERT_EQ(CreateGrid(3, 2), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_DROP_ACTION, Heard, nullptr, nullptr), 0);
    // Two by two deep pixels, each byte different, so that a swapped or lost pixel shows.
    std::vector<uint8_t> pixels(16);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = uint8_t(17 * i + 3);
    }
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255; // opaque
    }
    const uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 2, 32, -1, -1,
                             pixels.data()};
    ASSERT_EQ(_ui_dnd_set_type(UI_DND_IMAGE), 0);
    ASSERT_EQ(_ui_dnd_store_image(&frame), 0);
    ASSERT_EQ(Op(2224, "r1", "c1"), 0);
    tc_flush_output();
    const std::string output = _ui_trail_output_file_name();
    const size_t before = kept_trails::ReadFile(output).size();
    ASSERT_EQ(_ui_trail_write_action(uint32_t(T()), UI_DROP_ACTION), 0);
    tc_flush_output();
    const std::string line = kept_trails::ReadFile(output).substr(before);
    EXPECT_NE(line.find("UI Drag & Drop image"), std::string::npos) << line;

    _ui_dnd_set_type(UI_DND_NONE);
    ASSERT_EQ(_ui_dnd_state().image.pixels, nullptr);
    table::SetInt(T(), a::kValidDropTypes, UI_DND_IMAGE);
    EXPECT_TRUE(Play(line).ok()) << line;
    EXPECT_EQ(_ui_dnd_get_type(), int(UI_DND_IMAGE));
    const uiImageFrame& back = _ui_dnd_state().image;
    ASSERT_NE(back.pixels, nullptr) << line;
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 2);
    ASSERT_EQ(_ui_dnd_image_bytes(back.width, back.height, back.depth), 16) << "depth " << back.depth;
    const auto* got = static_cast<const uint8_t*>(back.pixels);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 16), pixels) << line;
    _ui_dnd_set_type(UI_DND_NONE);
}

// A FocusIn line gives the Table the focus through its dialog. The Table, first in its dialog, has the
// focus from manage; turned insensitive it gives the focus up but stays its dialog's recorded focus and
// its frame keeps the window's focus (the button beside it takes none here), so the line must hand it
// back without a new focus-in from the window.
TEST_F(TableTrails, AFocusInLineGivesTheFocus) {
    ASSERT_EQ(CreateGrid(3, 2), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_get_focus_component(), T());
    for (const int sensitive : {0, 1}) {
        ASSERT_EQ(ui_modify(device.c_str(), "t", a::kSensitive, sensitive, 0), 0);
        ui_testing::run_until_idle();
    }
    ASSERT_NE(_ui_get_focus_component(), T());
    EXPECT_TRUE(Play(Line("FocusIn", "")).ok());
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_get_focus_component(), T());
    // A Table that cannot take the focus fails the line instead of passing it as played.
    ASSERT_EQ(ui_modify(device.c_str(), device.c_str(), a::kFocus, "b", 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    const std::string err = Captured([&] { Play(Line("FocusIn", "")); });
    EXPECT_NE(err.find("Invalid trail file data"), std::string::npos) << err;
    EXPECT_NE(_ui_get_focus_component(), T());
}


int html_enters = 0;
int html_activates = 0;
int CountHtmlEnter(void*, void*) {
    ++html_enters;
    return 0;
}
int CountHtmlActivate(void*, void*) {
    ++html_activates;
    return 0;
}

// A link in an HTML cell follows the pointer: moving onto it fires HTML_ENTER with its id, and a
// press on it activates the link instead of selecting the cell.
TEST_F(TableTrails, ALinkInAnHtmlCellTakesThePointer) {
    ASSERT_EQ(Create("(t.RowNames \"r0\" \"r1\") (t.ColumnNames \"c0\" \"c1\") (t.ColumnWidths 14 14) "
                     "(t.RichText 2) (t.SelectionPolicy 1) "
                     "(t.Labels \"<HTML><A ID=go ONMOUSEMOVE=hover ONCLICK=open>go there</A>\tplain\" \"one\ttwo\")"),
              0);
    ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_HTML_ENTER_ACTION, CountHtmlEnter, nullptr, nullptr), 0);
    ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_HTML_ACTIVATE_ACTION, CountHtmlActivate, nullptr, nullptr), 0);
    ui_testing::run_until_idle();
    ui_krn_rect link{};
    ASSERT_EQ(table::table_item_rect(T(), 0, false, &link), 0);
    ui_krn_rect plain{};
    ASSERT_EQ(table::table_item_rect(T(), 3, false, &plain), 0);
    html_enters = html_activates = 0;
    ASSERT_TRUE(ui_testing::move_at(T(), plain.x + 4, plain.y + plain.height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(html_enters, 0) << "no link under the pointer";
    ASSERT_TRUE(ui_testing::move_at(T(), link.x + 6, link.y + link.height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(html_enters, 1) << "onto the link";
    const auto* id = static_cast<const char*>(_ui_attr_retrieve_ptr(T(), a::k_HTMLID));
    EXPECT_STREQ(id != nullptr ? id : "", "go");
    ASSERT_TRUE(ui_testing::click_at(T(), link.x + 6, link.y + link.height / 2));
    ui_testing::advance(1000);
    EXPECT_EQ(html_activates, 1);
    EXPECT_EQ(Names(a::k_SelectedNames), "") << "the press went to the link, not the cell";
    ASSERT_TRUE(ui_testing::click_at(T(), plain.x + 4, plain.y + plain.height / 2));
    ui_testing::advance(1000);
    EXPECT_EQ(Names(a::k_SelectedNames), "r1 c1") << "a press beside the link selects";
}

} // namespace
