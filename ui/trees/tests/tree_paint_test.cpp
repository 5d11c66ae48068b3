// The Tree's own painting: its capture (frame, background, headers and the children in its rows), the
// scroll-bar corner with and without a frame and a colour, and the focus feedback of its rows.
#include "ui/events/settings/colors.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_draw.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tests/tree_rows.h"

#include "platform/win/test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace uiattr;
namespace win = plat::win;

class TreePaint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    static void Add(TreeData* data, const char* name, const char* parent, const char16_t* label) {
        uiGraphNodeRequest r;
        r.name = name;
        r.label = label;
        r.visible = 1;
        r.mask = kReqVisible | kReqLabel;
        AddTreeRow(data, r, parent);
    }
    // A dialog of the components and resources given, whose Tree "t" shows the root "root" over its
    // child "a"; null when it could not be made.
    static TreeData* RootOverA(const std::string& device, const std::string& components, const std::string& resources) {
        if (ui_testing::create_device(device, "(Dialog " + device + " (Components " + components + ") (Resources " +
                                                  resources + "))") != 0) {
            return nullptr;
        }
        TreeData* data = tree_data_of(ui_testing::component(device, "t"));
        if (data != nullptr) {
            Add(data, "root", nullptr, u"Root");
            Add(data, "a", "root", u"A");
            _ui_tree_expand_node(data, data->root, 0);
            ui_testing::run_until_idle();
        }
        return data;
    }
};

// The pixel at (x, y) as 0xRRGGBB.
uint32_t PixelAt(const win::test::Image& image, int x, int y) {
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2];
}

// The pixels of the rectangle that differ between two pictures of one size.
int Differing(const win::test::Image& a, const win::test::Image& b, int x, int y, int width, int height) {
    int differing = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            differing += PixelAt(a, column, row) != PixelAt(b, column, row) ? 1 : 0;
        }
    }
    return differing;
}

uint32_t Rgb(int colour) {
    int32_t rgb = 0;
    _ui_get_color_by_index(colour, &rgb);
    // The table keeps red in the low byte.
    return uint32_t(rgb & 0xFF) << 16 | uint32_t(rgb & 0xFF00) | uint32_t(rgb >> 16 & 0xFF);
}

// A capture draws the frame and background, both parts' headers and a row's child at its column's
// place in the attribute window, though the child's _X counts from that window.
TEST_F(TreePaint, ACaptureShowsTheHeadersAndAChildAtItsColumnsPlace) {
    const std::string device = "painted";
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog painted (Components (Tree t))"
                          " (Resources (.Label \"Painted\") (.Layout (Grid (Rows 1) (Cols 1) t))"
                          " (t.Label \"Item\") (t.TreeLinkStyle 95) (t.TreeAttributeWindow 1)"
                          " (t.TreeColumnsNames \"size\" \"kind\") (t.TreeColumnsTitles \"Size\" \"Kind\")"
                          " (t.TreeColumnsWidths 8 10) (t.TreeInitialSashPercent 40) (t.Rows 5)))"),
              0);
    const DBHandle tree = ui_testing::component(device, "t");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "root", nullptr, u"Assembly");
    Add(data, "a", "root", u"Bolts");
    Add(data, "b", "root", u"Plates");
    _ui_tree_expand_node(data, data->root, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2053, "go", "PushButton", kLabel, u"Go", 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2195, "b", "go", "kind"), 0);
    ui_testing::run_until_idle();
    const DBHandle child = ui_testing::component(device, "go");
    const win::test::Image shown = ui_testing::on_screen(tree);
    const win::test::Image captured = ui_testing::capture(device, "t");
    ASSERT_GT(shown.width, 0);
    ASSERT_EQ(captured.width, shown.width);
    ASSERT_EQ(captured.height, shown.height);
    // The headers run along the top, from the Tree's top decoration down the header row.
    const int top = _ui_attr_retrieve_int(tree, k_TopDecorDim), left = _ui_attr_retrieve_int(tree, k_LeftDecorDim);
    const int header = data->graph->header_height;
    ASSERT_GT(header, 0);
    EXPECT_EQ(Differing(captured, shown, left, top, shown.width - 2 * left, header), 0)
        << "both parts' headers as the screen shows them";
    // The child stands in the attribute window, its _X counted from there; the screen shows the part
    // of it inside its row and the window.
    uiGraphNode* b = _ui_graph_find_node(data->graph, "b");
    const int x = data->sash_position + _ui_attr_retrieve_int(child, k_X);
    const int row_top = top + header + b->y - data->graph->y_offset;
    const int right = data->sash_position + data->pane_width - data->graph->attr_vbar_width;
    const int width = std::min(_ui_attr_retrieve_int(child, k_Width), right - x);
    ASSERT_GT(width, 10);
    EXPECT_LT(Differing(captured, shown, x, row_top, width, b->height), width * b->height / 20)
        << "the child at its column's place";
    EXPECT_TRUE(ui_testing::expect_golden(captured, "tree_capture",
                                          "the frame, the headers Item, Size and Kind, the window colour "
                                          "inside, and the Go button in the Kind cell of the third row; no rows"));
    ui_testing::destroy_device(device);
}

// The corner where the two scroll bars meet shows the frame style's corner colour; a Tree without a
// colour and a frame leaves its parent's background there.
TEST_F(TreePaint, TheScrollBarCornerTakesTheFramesColourOrTheParentsBackground) {
    struct Case {
        const char* name;
        const char* look;
        bool parent_shows;
    };
    for (const Case c : {Case{"framed", "", false},
                         Case{"bare", " (t.BackgroundColor 255) (t.Decorated False)", true}}) {
        const std::string device = c.name;
        const std::string text = "(Dialog " + device + " (Components (Tree t))" +
                                 " (Resources (.BackgroundColor 2) (.Layout (Grid (Rows 1) (Cols 1) t))" +
                                 " (t.Rows 3) (t.Columns 6)" + c.look + "))";
        ASSERT_EQ(ui_testing::create_device(device, text), 0) << c.name;
        const DBHandle tree = ui_testing::component(device, "t");
        TreeData* data = tree_data_of(tree);
        ASSERT_NE(data, nullptr);
        Add(data, "root", nullptr, u"A root with a label far wider than the Tree");
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
            Add(data, name, "root", u"A child with a label far wider than the Tree");
        }
        _ui_tree_expand_node(data, data->root, 0);
        ui_testing::run_until_idle();
        const uiGraphTop* g = data->graph;
        ASSERT_GT(g->vbar_width, 0) << c.name;
        ASSERT_GT(g->hbar_height, 0) << c.name;
        const win::test::Image shown = ui_testing::on_screen(tree);
        ASSERT_GT(shown.width, 0);
        const int right = _ui_attr_retrieve_int(tree, k_RightDecorDim);
        const int bottom = _ui_attr_retrieve_int(tree, k_BottomDecorDim);
        const uint32_t corner = PixelAt(shown, shown.width - right - g->vbar_width / 2, shown.height - bottom - g->hbar_height / 2);
        EXPECT_EQ(corner, c.parent_shows ? Rgb(2) : Rgb(20)) << c.name;
        ui_testing::destroy_device(device);
    }
}

// With SelectionVisible False a selected row shows the selection only while the Tree has the focus:
// leaving the Tree repaints it at once.
TEST_F(TreePaint, LosingTheFocusRepaintsTheSelectedRows) {
    const std::string device = "focused";
    TreeData* data = RootOverA(device, "(Tree t) (PushButton p)",
                               "(.Layout (Grid (Rows 1 1) (Cols 1) t p)) (t.Rows 4) (t.SelectionVisible False)"
                               " (t.HighlightStyle 0)");
    ASSERT_NE(data, nullptr);
    const DBHandle tree = data->component;
    uiGraphNode* a = _ui_graph_find_node(data->graph, "a");
    const int x = _ui_attr_retrieve_int(tree, k_Width) - 20;
    const int y = _ui_attr_retrieve_int(tree, k_TopDecorDim) + a->y - data->graph->y_offset + a->height / 2;
    // A click on the row selects it and gives the Tree the focus.
    const int on_label = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + a->x - data->graph->x_offset + 4;
    ASSERT_TRUE(ui_testing::click_at(tree, on_label, y));
    ui_testing::run_until_idle();
    ASSERT_NE(a->flags & kNodeSelected, 0u);
    const uint32_t focused = PixelAt(ui_testing::on_screen(tree), x, y);
    EXPECT_EQ(focused, Rgb(4)) << "the selection colour while focused";
    _ui_krn_set_focus(ui_testing::component(device, "p"));
    ui_testing::run_until_idle();
    EXPECT_EQ(PixelAt(ui_testing::on_screen(tree), x, y), Rgb(7)) << "the inactive selection colour";
    // The focus back with a right click, which keeps the row selected (a left one toggles it off
    // under the single policy).
    ui_testing::advance(1000);
    ASSERT_TRUE(ui_testing::click_at(tree, on_label, y, ui_testing::MouseButton::right));
    ui_testing::run_until_idle();
    ASSERT_NE(a->flags & kNodeSelected, 0u);
    EXPECT_EQ(PixelAt(ui_testing::on_screen(tree), x, y), focused) << "back with the focus";
    ui_testing::destroy_device(device);
}

// Under ShowGrid the rows of both parts end in a line, and the columns too, in the grid colour of the
// style (part 84), not in a colour of the Tree's own choosing.
TEST_F(TreePaint, TheGridIsDrawnInTheStylesGridColour) {
    const std::string device = "gridded";
    TreeData* data = RootOverA(device, "(Tree t)",
                               "(.Layout (Grid (Rows 1) (Cols 1) t)) (t.ShowGrid True) (t.TreeAttributeWindow 1)"
                               " (t.TreeColumnsNames \"size\") (t.TreeColumnsTitles \"Size\") (t.TreeColumnsWidths 4)"
                               " (t.TreeInitialSashPercent 50) (t.Rows 4)");
    ASSERT_NE(data, nullptr);
    const DBHandle tree = data->component;
    const int32_t grid = _ui_style_get_fg_color(_ui_attr_retrieve_int(tree, k_StyleID), 84, 5);
    ASSERT_NE(grid, -1);
    ASSERT_NE(grid, 255);
    int32_t rgb = 0;
    ASSERT_EQ(_ui_get_color_by_index(grid, &rgb), 0);
    const uint32_t expected = uint32_t(rgb & 0xFF) << 16 | uint32_t(rgb & 0xFF00) | uint32_t(rgb >> 16 & 0xFF);
    const win::test::Image shown = ui_testing::on_screen(tree);
    ASSERT_GT(shown.width, 0);
    uiGraphNode* a = _ui_graph_find_node(data->graph, "a");
    const int top = _ui_attr_retrieve_int(tree, k_TopDecorDim) + data->graph->header_height;
    const int bottom = top + a->y - data->graph->y_offset + a->height - 1;
    const int left = _ui_attr_retrieve_int(tree, k_LeftDecorDim);
    EXPECT_EQ(PixelAt(shown, left + data->tree_width / 2, bottom), expected) << "the row's line in the tree part";
    TreeColumn* size = _ui_tree_col_find(data, "size");
    ASSERT_NE(size, nullptr);
    const int column_edge = data->sash_position + size->width_pixels - 1;
    ASSERT_LT(column_edge, shown.width);
    EXPECT_EQ(PixelAt(shown, column_edge, bottom - 3), expected) << "the column's line";
    EXPECT_EQ(PixelAt(shown, data->sash_position + size->width_pixels / 2, bottom), expected) << "the cell's line";
    ui_testing::destroy_device(device);
}

// A Tree scrolled to cut rows at the top and bottom of its panes shows in them what a Tree tall enough
// for every row shows at the same rows: the rows, links and grid lines that reach into the panes are
// painted, those wholly above or below them passed by.
TEST_F(TreePaint, AScrolledTreeShowsTheRowsATallOneShowsThere) {
    struct Shown {
        win::test::Image image;
        int y_offset = 0;
        int pane_x[2] = {0, 0}, pane_y[2] = {0, 0}, pane_width[2] = {0, 0}, pane_height[2] = {0, 0};
    };
    const auto show = [](const std::string& device, int rows, bool scrolled, Shown* out) {
        TreeData* data = RootOverA(device, "(Tree t)",
                                   "(.Layout (Grid (Rows 1) (Cols 1) t)) (t.ShowGrid True) (t.TreeAttributeWindow 1)"
                                   " (t.TreeColumnsNames \"size\") (t.TreeColumnsTitles \"Size\")"
                                   " (t.TreeColumnsWidths 4) (t.TreeInitialSashPercent 50) (t.Columns 20) (t.Rows " +
                                       std::to_string(rows) + ")");
        ASSERT_NE(data, nullptr);
        // Rows on four levels under "a".
        for (int i = 0; i < 40; ++i) {
            const std::string name = "n" + std::to_string(i);
            const std::string parent = i < 4 ? "a" : "n" + std::to_string(i / 4 - 1);
            Add(data, name.c_str(), parent.c_str(), u"Row");
        }
        uiGraphTop* g = data->graph;
        for (const char* name : {"a", "n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8"}) {
            _ui_tree_expand_node(data, _ui_graph_find_node(g, name), 0);
        }
        ui_testing::run_until_idle();
        if (scrolled) {
            ASSERT_GT(g->max_y_offset, 40);
            _ui_graph_process_v_scroll(g, 5, g->max_y_offset / 2 + 5 - g->y_offset);
            ui_testing::run_until_idle();
        } else {
            ASSERT_EQ(g->max_y_offset, 0);
        }
        out->y_offset = g->y_offset;
        TreeWindow* w = tree_window_of(data->component);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 2; ++i) {
            uiView* pane = i == 0 ? w->nodes : w->attr;
            ASSERT_NE(pane, nullptr);
            _ui_view_translate_coords(w->main, pane, &out->pane_x[i], &out->pane_y[i]);
            out->pane_width[i] = pane->width;
            out->pane_height[i] = pane->height;
        }
        out->image = ui_testing::on_screen(data->component);
        ASSERT_GT(out->image.width, 0);
    };
    Shown cut;
    Shown tall;
    show("cut", 6, true, &cut);
    show("tall", 50, false, &tall);
    ASSERT_GT(cut.y_offset, 20);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "the rows pane" : "the attribute window");
        // The tall Tree has no vertical bar, so its attribute window is wider: the narrower is compared.
        const int width = std::min(cut.pane_width[i], tall.pane_width[i]);
        ASSERT_GT(width, 20);
        ASSERT_LE(cut.pane_y[i] + cut.pane_height[i], cut.image.height);
        ASSERT_LE(tall.pane_y[i] + cut.y_offset + cut.pane_height[i], tall.image.height);
        int differing = 0;
        for (int y = 0; y < cut.pane_height[i]; ++y) {
            for (int x = 0; x < width; ++x) {
                differing += PixelAt(cut.image, cut.pane_x[i] + x, cut.pane_y[i] + y) !=
                                     PixelAt(tall.image, tall.pane_x[i] + x, tall.pane_y[i] + cut.y_offset + y)
                                 ? 1
                                 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
    ui_testing::destroy_device("cut");
    ui_testing::destroy_device("tall");
}

// The rows pane of a Tree scrolled deep into one branch shows what a Tree tall enough for every row
// shows there, the links included that cross the view from ancestors far above it to rows below it,
// with the dotted lines from the sibling above, and with no lines in a Tree without indents; at every
// offset it paints what a walk over every node paints.
TEST_F(TreePaint, LinksFromFarAboveCrossAScrolledTreeAsInATallOne) {
    struct Shown {
        win::test::Image image;
        int y_offset = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };
    // Under the root "a", "b0" holds "c0", which holds 30 rows; "c1" and "c2" follow it, "b1" and "b2"
    // follow "b0", each with a row.
    const auto show = [](const std::string& device, const std::string& style, int rows, bool scrolled,
                         Shown* out) {
        TreeData* data = RootOverA(device, "(Tree t)",
                                   "(.Layout (Grid (Rows 1) (Cols 1) t)) (t.Columns 20)" + style +
                                       " (t.Rows " + std::to_string(rows) + ")");
        ASSERT_NE(data, nullptr);
        Add(data, "b0", "a", u"B0");
        Add(data, "c0", "b0", u"C0");
        for (int i = 0; i < 30; ++i) {
            Add(data, ("d" + std::to_string(i)).c_str(), "c0", u"Row");
        }
        for (const char* next : {"c1", "c2", "b1", "b2"}) {
            Add(data, next, next[0] == 'c' ? "b0" : "a", u"Next");
            Add(data, (std::string(next) + "x").c_str(), next, u"Under");
        }
        uiGraphTop* g = data->graph;
        for (const char* name : {"a", "b0", "c0", "c1", "c2", "b1", "b2"}) {
            _ui_tree_expand_node(data, _ui_graph_find_node(g, name), 0);
        }
        ui_testing::run_until_idle();
        const uiGraphNode* d = _ui_graph_find_node(g, "d14");
        ASSERT_NE(d, nullptr);
        if (scrolled) {
            // The rows at the view's edges are cut.
            _ui_graph_process_v_scroll(g, 5, d->y + d->height / 2 - g->y_offset);
            ui_testing::run_until_idle();
            // The view lies between the rows "c0" and "c1", so the links to "c1" and "b1" cross it.
            ASSERT_GT(g->y_offset, _ui_graph_find_node(g, "c0")->y + 3 * d->height);
            ASSERT_LT(g->y_offset + g->window_height, _ui_graph_find_node(g, "c1")->y);
        } else {
            ASSERT_EQ(g->max_y_offset, 0);
        }
        out->y_offset = g->y_offset;
        TreeWindow* w = tree_window_of(data->component);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->nodes, nullptr);
        _ui_view_translate_coords(w->main, w->nodes, &out->x, &out->y);
        out->width = w->nodes->width;
        out->height = w->nodes->height;
        out->image = ui_testing::on_screen(data->component);
        ASSERT_GT(out->image.width, 0);
    };
    for (const std::string style : {"", " (t.TreeChildIndent 0)"}) {
        SCOPED_TRACE(style);
        // Dialogs of their own for each style: a name's resources are kept once read.
        const std::string crossed = "crossed" + std::to_string(style.size()),
                          whole = "whole" + std::to_string(style.size());
        Shown cut;
        Shown tall;
        show(crossed, style, 8, true, &cut);
        show(whole, style, 50, false, &tall);
        const int width = std::min(cut.width, tall.width);
        ASSERT_GT(width, 20);
        ASSERT_LE(cut.y + cut.height, cut.image.height);
        ASSERT_LE(tall.y + cut.y_offset + cut.height, tall.image.height);
        int differing = 0;
        for (int y = 0; y < cut.height; ++y) {
            for (int x = 0; x < width; ++x) {
                differing += PixelAt(cut.image, cut.x + x, cut.y + y) !=
                                     PixelAt(tall.image, tall.x + x, tall.y + cut.y_offset + y)
                                 ? 1
                                 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        // At every offset, as the walk over every node of the graph paints it (the tall Tree's dialog
        // went, so the screen shows the other).
        ui_testing::destroy_device(whole);
        TreeData* data = tree_data_of(ui_testing::component(crossed, "t"));
        ASSERT_NE(data, nullptr);
        uiGraphTop* g = data->graph;
        for (int offset = 0; offset <= g->max_y_offset; offset += 17) {
            _ui_graph_process_v_scroll(g, 5, offset - g->y_offset);
            ui_testing::run_until_idle();
            const auto painted = [&] {
                _ui_view_invalidate(tree_window_of(data->component)->nodes, nullptr);
                ui_testing::run_until_idle();
                return ui_testing::on_screen(data->component);
            };
            const win::test::Image in_view = painted();
            graph_walks_queue_everything = true;
            const win::test::Image every_node = painted();
            graph_walks_queue_everything = false;
            ASSERT_EQ(in_view.width, every_node.width);
            ASSERT_EQ(in_view.height, every_node.height);
            EXPECT_EQ(Differing(in_view, every_node, 0, 0, in_view.width, in_view.height), 0) << offset;
        }
        ui_testing::destroy_device(crossed);
    }
}

// A column's new alignment moves its cells' texts at once, not only its title.
TEST_F(TreePaint, ANewColumnAlignmentMovesTheCellTexts) {
    const std::string device = "realigned";
    TreeData* data = RootOverA(device, "(Tree t)",
                               "(.Layout (Grid (Rows 1) (Cols 1) t)) (t.TreeAttributeWindow 1)"
                               " (t.TreeColumnsNames \"size\") (t.TreeColumnsTitles \"Size\") (t.TreeColumnsWidths 6)"
                               " (t.TreeColumnsJusts 1) (t.TreeInitialSashPercent 40) (t.Rows 4)");
    ASSERT_NE(data, nullptr);
    const DBHandle tree = data->component;
    TreeColumn* size = _ui_tree_col_find(data, "size");
    ASSERT_NE(size, nullptr);
    uiGraphNode* a = _ui_graph_find_node(data->graph, "a");
    ASSERT_EQ(_ui_tree_set_cell_attr(data, a, size, kLabel, intptr_t(u"7")), 1);
    ui_testing::run_until_idle();
    const int top = _ui_attr_retrieve_int(tree, k_TopDecorDim) + data->graph->header_height;
    const int row_top = top + a->y - data->graph->y_offset;
    const int half = size->width_pixels / 2;
    const win::test::Image before = ui_testing::on_screen(tree);
    ASSERT_GT(before.width, data->sash_position + size->width_pixels);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2189 /* ColumnModify */, "size", kAlignment, 1, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(size->justification, 3);
    const win::test::Image after = ui_testing::on_screen(tree);
    EXPECT_GT(Differing(before, after, data->sash_position, row_top, half, a->height), 0)
        << "the text leaves the cell's left half";
    EXPECT_GT(Differing(before, after, data->sash_position + half, row_top, size->width_pixels - half, a->height), 0)
        << "and comes to its right half";
    ui_testing::destroy_device(device);
}

// A new BackgroundColor or SelectionVisible of a shown Tree shows at once: the colours are read again
// and the rows painted anew.
TEST_F(TreePaint, NewColoursAndSelectionLooksShowAtOnce) {
    const std::string device = "recoloured";
    TreeData* data = RootOverA(device, "(Tree t) (PushButton p)",
                               "(.Layout (Grid (Rows 1 1) (Cols 1) t p)) (t.Rows 4) (t.HighlightStyle 0)");
    ASSERT_NE(data, nullptr);
    const DBHandle tree = data->component;
    uiGraphNode* a = _ui_graph_find_node(data->graph, "a");
    _ui_graph_select_node(data->graph, a, 1, 1);
    _ui_krn_set_focus(ui_testing::component(device, "p"));
    ui_testing::run_until_idle();
    const int x = _ui_attr_retrieve_int(tree, k_Width) - 20;
    const int top = _ui_attr_retrieve_int(tree, k_TopDecorDim);
    const int empty_y = _ui_attr_retrieve_int(tree, k_Height) - _ui_attr_retrieve_int(tree, k_BottomDecorDim) - 4;
    const int label_y = top + a->y - data->graph->y_offset + a->height / 2;
    EXPECT_EQ(PixelAt(ui_testing::on_screen(tree), x, empty_y), Rgb(22));
    ASSERT_EQ(ui_modify(device.c_str(), "t", uiattr::kBackgroundColor, 2, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(PixelAt(ui_testing::on_screen(tree), x, empty_y), Rgb(2)) << "the new background under the rows";
    // Without the focus a selection shows only while SelectionVisible is on.
    EXPECT_EQ(PixelAt(ui_testing::on_screen(tree), x, label_y), Rgb(4));
    ASSERT_EQ(ui_modify(device.c_str(), "t", uiattr::kSelectionVisible, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(PixelAt(ui_testing::on_screen(tree), x, label_y), Rgb(7)) << "the inactive selection";
    ui_testing::destroy_device(device);
}

// A new Label is the tree column's title; a hidden Tree leaves the screen and comes back when shown.
TEST_F(TreePaint, LabelAndVisibilityOfAShownTree) {
    const std::string device = "relabelled";
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog relabelled (Components (Tree t))"
                                                " (Resources (.Layout (Grid (Rows 1) (Cols 1) t)) (t.Label \"Item\") (t.ListType 1)"
                                                " (t.Rows 4)))"),
              0);
    const DBHandle tree = ui_testing::component(device, "t");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "root", nullptr, u"Root");
    _ui_graph_relayout(data->graph); // placed as an inserted item is
    ui_testing::run_until_idle();
    const win::test::Image before = ui_testing::on_screen(tree);
    ASSERT_EQ(ui_modify(device.c_str(), "t", uiattr::kLabel, u"Part", 0), 0);
    ui_testing::run_until_idle();
    const TreeColumn* column = _ui_tree_col_default(data);
    ASSERT_NE(column, nullptr);
    ASSERT_NE(column->title, nullptr);
    EXPECT_EQ(std::u16string(column->title), u"Part");
    const win::test::Image after = ui_testing::on_screen(tree);
    const int header = data->graph->header_height;
    EXPECT_GT(Differing(before, after, 0, _ui_attr_retrieve_int(tree, k_TopDecorDim), before.width, header), 0)
        << "the header shows the new title";
    ASSERT_EQ(ui_modify(device.c_str(), "t", uiattr::kVisible, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_GT(Differing(after, ui_testing::on_screen(tree), 0, 0, after.width, after.height), after.width)
        << "hidden, the dialog shows through";
    ASSERT_EQ(ui_modify(device.c_str(), "t", uiattr::kVisible, 1, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Differing(after, ui_testing::on_screen(tree), 0, 0, after.width, after.height), 0) << "shown again";
    ui_testing::destroy_device(device);
}

} // namespace
