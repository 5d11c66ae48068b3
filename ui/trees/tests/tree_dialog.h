// The Tree dialog of the trail tests: a Tree (drag site, attribute window, a button in a cell) beside
// a drawing area, its KEY actions noted, and the helpers that point at its rows and read trail files.
#pragma once

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_cell_components.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tree_dialog {

namespace wt = plat::win::test;
using namespace uiattr;

// Operation numbers for _ui_krn_do_operation_v. What follows the number depends on the operation:
// a move takes two node names and a string, while insert and modify take attribute and value pairs
// closed by a 0.
enum : int { kTreeNodeMove = 2032, kCellAddComponent = 2167, kItemModify = 2201, kInsertItemByIndex = 2332 };

// The names tdlg, t and pick are used again by Build and Record and turn up in the recorded trail
// lines, so a rename here has to be carried there and into the kept trail.
inline const char kDialog[] =
    "(Dialog tdlg (Components (Tree t) (DrawingArea area))"
    " (Resources (.Label \"Stock\") (.Layout (Grid (Rows 1) (Cols 1 0) t area))"
    " (t.TreeLinkStyle 95) (t.ListType 2) (t.SelectionPolicy 1) (t.SelectDelay 0) (t.KeyboardAutoScroll 1) (t.AutoOpen 1)"
    " (t.ValidDragSite 1) (t.ValidDropTypes 8) (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"pick\")"
    " (t.TreeColumnsTitles \"Pick\") (t.TreeColumnsWidths 8) (t.Gravity 5) (t.Rows 7) (t.Columns 16)))"
    " (DrawingAreaLayout area (Components (PushButton press) (SubLayout group))"
    " (Resources (.DrawingWidth 200) (.DrawingHeight 150) (.UseAttachments True) (.UseOffsets True)"
    " (press.Label \"Order\") (press.AttachLeft True) (press.AttachTop True) (press.LeftOffset 10)"
    " (press.TopOffset 20)))"
    " (Layout group (Components (Label inside)) (Resources (inside.Label \"Store\")"
    " (.Label \"Group\") (.Decorated True) (.AttachRight True) (.AttachBottom True)"
    " (.RightOffset 10) (.BottomOffset 10) (.Layout (Grid (Rows 1) (Cols 1) inside))))";

// Set by Build and shared by the helpers and both actions, so Build has to run before any of them.
inline DBHandle tree = DB_NULL_HANDLE;
// Looked up again on each Build, because a destroyed and rebuilt dialog has a new Tree.
inline TreeData* data = nullptr;
// The keys the Tree handed to the application as KEY actions.
inline std::vector<int32_t> keys;

// The key is read from the Tree while the action runs. Its low 16 bits hold the character for a
// typed "+", and Shift adds an entry of its own.
inline int NoteKey(void*, void*) {
    keys.push_back(_ui_attr_retrieve_int(tree, k_KeyPressed));
    return 0;
}

// The application's drop: the dragged node goes under the node it was dropped on, which opens.
inline int MoveDropped(void*, void*) {
    const auto* dragged = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeDragNode));
    const auto* onto = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeDropNode));
    // A missing or empty name on either side moves nothing, and the target is opened only once the
    // move has returned 0.
    if (dragged != nullptr && onto != nullptr && dragged[0] != 0 && onto[0] != 0 &&
        _ui_krn_do_operation_v(tree, kTreeNodeMove, dragged, onto, "") == 0) {
        _ui_krn_do_operation_v(tree, kItemModify, onto, k_Expanded, 1, 0);
    }
    return 0;
}

// Can be called again after destroy_device and gives the same starting state. It returns void
// because gtest's ASSERT macros leave the function without a value.
inline void Build() {
    ASSERT_EQ(ui_testing::create_device("tdlg", kDialog), 0);
    tree = ui_testing::component("tdlg", "t");
    data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    struct Item {
        const char* name;
        const char* parent;
        const char16_t* label;
    } items[] = {
        {"stock", nullptr, u"Stock"},   {"bolts", "stock", u"Bolts"},   {"bearings", "stock", u"Bearings"},
        {"plates", "stock", u"Plates"}, {"base", "plates", u"Base"},    {"brackets", "stock", u"Brackets"},
        {"springs", "stock", u"Springs"},
    };
    // Parents stand before their children in the table, since each insert names its parent. The
    // root goes in without one, and the index 1 << 20 lies far beyond the number of children here.
    for (const Item& item : items) {
        const int added =
            item.parent == nullptr
                ? _ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, item.name, kLabel, item.label, 0)
                : _ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, item.name, k_ParentName, item.parent,
                                         kLabel, item.label, 0);
        ASSERT_EQ(added, 0) << item.name;
    }
    // Only the root is opened. Plates stays closed, so that the first "+" typed on it has
    // something to open.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "stock", k_Expanded, 1, 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "springs", kValidDragSite, 1, 0), 0);
    // A button in the Pick cell of the bolts' row.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kCellAddComponent, "bolts", "pick", "take", "PushButton", kLabel,
                                     u"Take", 0),
              0);
    ASSERT_EQ(ui_set_action("tdlg", "t", UI_KEY_ACTION, NoteKey, nullptr, nullptr), 0);
    ASSERT_EQ(ui_set_action("tdlg", "t", UI_DROP_ACTION, MoveDropped, nullptr, nullptr), 0);
    // Keys left from an earlier dialog would break the comparison of replayed keys with recorded
    // ones.
    keys.clear();
    ui_testing::run_until_idle();
}

// Moves the pointer to the middle of the node, shifted down by dy pixels; a small dy gives a
// pressed pointer some movement within the same row.
inline void PointAt(const char* name, int dy = 0) {
    const uiGraphNode* n = _ui_graph_find_node(data->graph, name);
    ASSERT_NE(n, nullptr) << name;
    const uiGraphTop* g = data->graph;
    uiRect panes[4];
    _ui_tree_pane_rects(tree, nullptr, &panes[0], &panes[1], &panes[2], &panes[3], data);
    const int x = panes[0].x + n->x - g->x_offset + n->width / 2;
    // Node positions count from the graph's origin, so the scroll offset comes off and the pane's
    // origin goes on. With the pane at 20, the node at 40, an offset of 10, a height of 16 and dy
    // 3, y is 20 + 40 - 10 + 8 + 3 = 61.
    const int y = panes[0].y + n->y - g->y_offset + n->height / 2 + dy;
    ASSERT_TRUE(ui_testing::move_at(tree, x, y)) << name;
    ui_testing::run_until_idle();
}

inline void Click(const char* name) {
    PointAt(name);
    wt::mouse_press(wt::MouseButton::left);
    // The press is handled in full before the release is sent.
    ui_testing::run_until_idle();
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
}

inline std::string Contents(const std::string& file) {
    // Binary mode keeps line ends as they are, which the byte for byte comparison needs. A file
    // that can't be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline int ActionLines(const std::string& text) {
    int count = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the start of the line, so a "~ "
        // further in doesn't count.
        count += line.rfind("~ ", 0) == 0 ? 1 : 0;
    }
    return count;
}

inline void Record(const std::string& file) {
    // An earlier run's recording must not remain under this name; that there may be none to remove
    // doesn't matter.
    std::remove(file.c_str());
    _ui_trail_set_output_file_name(file.c_str());
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("tdlg");
}

// The kept trails.
inline std::string Trails() {
    const char* folder = std::getenv("UI_TREES_TRAILS");
    return folder != nullptr ? folder : "trails";
}

} // namespace tree_dialog
