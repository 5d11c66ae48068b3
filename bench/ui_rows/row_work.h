// What the row benchmarks (the growth rounds and the Qt peer) share: the rows' names, the toolkit
// started with its headless display, a Tree shown in its dialog and filled through its operations,
// and a List's or Table's dialog, page step and paint.
#pragma once

#include "bench/ui_trees/bench_tree.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/table.h"
#include "ui/lists/list_class.h"
#include "ui/native/paint.h"
#include "ui/testing/fixture.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_draw.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace row_work {

constexpr int kMostRows = 100000;
constexpr int kVisibleRows = 20;
constexpr int kInsertItemByIndex = 2332;

// The parent of row i in a tree of fan-out 10 under row 0.
inline int parent_of(int i) {
    return (i - 1) / 10;
}

inline const std::vector<std::string>& names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> n;
        n.reserve(kMostRows);
        for (int i = 0; i < kMostRows; ++i) {
            n.push_back("row " + std::to_string(i));
        }
        return n;
    }();
    return all;
}

inline bool toolkit_started(benchmark::State& state) {
    static const bool started = [] {
        setenv("ULMAR_CLOCK", "virtual", 0);
        setenv("UITESTING_DIRECTORY", ".", 0);
        // With the headless display, so that every component paints what it shows.
        return ui_testing::start();
    }();
    if (!started) {
        state.SkipWithError("the toolkit did not start");
    }
    return started;
}

// Our Tree as the rounds hold it: its dialog, the Tree and, once built, its data.
struct OurTree {
    std::string device;
    DBHandle tree = DB_NULL_HANDLE;
    TreeData* data = nullptr;
};

// The whole tree expanded and scrolled to its middle, where scrolling and drawing are measured.
inline void expand_to_middle(TreeData* data) {
    _ui_tree_expand_node(data, data->root, 1);
    uiGraphTop* g = data->graph;
    _ui_graph_process_v_scroll(g, 5, g->max_y_offset / 2 - g->y_offset);
}

// A Tree laid out in a dialog of its own and realized, so that it paints the rows in view as the List
// and Table do; null when it cannot be made.
inline DBHandle shown_tree(const std::string& prefix, std::string* device) {
    return bench_tree::make_tree(prefix, device,
                                 " (.Layout (Grid (Rows 1) (Cols 1) t)) (t.Rows " + std::to_string(kVisibleRows) + ")");
}

// The first `count` rows appended under their parents through the Tree's operations, in one batch update.
inline bool insert_rows(DBHandle tree, int count) {
    namespace a = uiattr;
    const std::vector<std::string>& n = names();
    _ui_krn_modify(tree, a::k_TreeRedraw, 0, 0);
    bool ok = _ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, n[0].c_str(), 0) == 0;
    for (int i = 1; ok && i < count; ++i) {
        ok = _ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, n[size_t(i)].c_str(), a::k_ParentName,
                                    n[size_t(parent_of(i))].c_str(), 0) == 0;
    }
    _ui_krn_modify(tree, a::k_TreeRedraw, 1, 0);
    return ok;
}

inline bool has_pane(DBHandle tree) {
    return tree_window_of(tree) != nullptr && tree_window_of(tree)->nodes != nullptr;
}

// The node pane painted, as the display would have it paint the rows in view.
inline void paint_tree(DBHandle tree) {
    _ui_view_paint_now(tree_window_of(tree)->nodes, nullptr, 1);
}

inline std::string dialog_text(const std::string& device, bool table) {
    return table ? "(Dialog " + device +
                       " (Components (Table t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t)) (t.VisibleRows " +
                       std::to_string(kVisibleRows) +
                       ") (t.Columns 60) (t.ColumnNames \"a\" \"b\" \"c\" \"d\" \"e\") (t.ColumnWidths 8 8 8 8 8)))"
                 : "(Dialog " + device +
                       " (Components (List t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t)) (t.VisibleRows " +
                       std::to_string(kVisibleRows) + ")))";
}

// The rows in view painted: the Table's cells or the List's body.
inline void paint_rows(DBHandle component, bool table) {
    if (table) {
        _ui_view_paint_now(table::PartsOf(component)->main, nullptr, 1);
    } else if (list::Parts* parts = list::PartsOf(component)) {
        _ui_view_paint_now(parts->body, nullptr, 1);
    }
}

inline void page_rows(DBHandle component, bool table, bool down) {
    // Page down and page up in the high word, as the scroll bar's callback passes them.
    const uint32_t code = (down ? 11u : 10u) << 16;
    if (table) {
        table::table_scroll_vertical(component, code, 1, 0, true);
    } else {
        _ui_list_vscroll(component, code, 1, 0, true);
    }
}

} // namespace row_work
