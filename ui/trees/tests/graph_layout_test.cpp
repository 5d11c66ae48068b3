// The default layout, link drawing, batch holds, measuring and expansion.
#include "ui/testing/fixture.h"
#include "ui/trees/tests/graph_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace graph_test {
namespace {

using Layout = GraphTest;

TEST_F(Layout, TwentyFiveNodesFallIntoColumnsOfTwentyAndFive) {
    std::vector<uiGraphNode*> nodes;
    for (int i = 0; i < 25; ++i) {
        nodes.push_back(add(("node " + std::string(i % 3 == 0 ? "wide " : "") + std::to_string(i)).c_str()));
    }
    const int qw = g->min_node_width / 4, qh = g->row_height / 4;
    int widest = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(nodes[i]->x, qw) << i;
        EXPECT_EQ(nodes[i]->y, qh + i * (g->row_height + qh)) << i;
        widest = std::max(widest, nodes[i]->width);
    }
    for (int i = 20; i < 25; ++i) {
        EXPECT_EQ(nodes[i]->x, qw + qw + widest) << i;
        EXPECT_EQ(nodes[i]->y, qh + (i - 20) * (g->row_height + qh)) << i;
    }
    EXPECT_EQ(g->extent_width, nodes[20]->x +
                                   std::max({nodes[20]->width, nodes[21]->width, nodes[22]->width,
                                             nodes[23]->width, nodes[24]->width}) +
                                   3);
}

// After every kind of change the extents are those of a walk over the shown nodes, whether the
// relayout took them from the layout or walked the nodes: widths and heights that grow and shrink,
// nodes that go, hide and move.
TEST_F(Layout, ExtentsAfterARelayoutAreThoseOfTheShownNodes) {
    struct Case {
        const char* what;
        std::function<void(uiGraphTop*, std::vector<uiGraphNode*>&)> change;
    };
    auto label = [](uiGraphTop* graph, uiGraphNode* n, const char16_t* text) {
        uiGraphNodeRequest r;
        r.mask = kReqLabel;
        r.label = text;
        _ui_graph_modify_node(graph, n, &r);
    };
    const std::vector<Case> cases = {
        {"the last column goes",
         [](uiGraphTop* graph, std::vector<uiGraphNode*>& nodes) {
             ++graph->hold_count;
             for (int i = 40; i < 45; ++i) {
                 _ui_graph_delete_node(graph, nodes[size_t(i)]);
             }
             _ui_graph_end_hold(graph);
         }},
        {"the widest node hides",
         [](uiGraphTop*, std::vector<uiGraphNode*>& nodes) { _ui_graph_set_node_shown(nodes[42], 0); }},
        {"the widest label shrinks",
         [label](uiGraphTop* graph, std::vector<uiGraphNode*>& nodes) { label(graph, nodes[42], u"x"); }},
        {"a label grows",
         [label](uiGraphTop* graph, std::vector<uiGraphNode*>& nodes) {
             label(graph, nodes[41], u"a label longer than any other in the graph");
         }},
        {"every node moves",
         [](uiGraphTop* graph, std::vector<uiGraphNode*>&) {
             graph->min_node_width += 40;
             _ui_graph_relayout(graph);
         }},
        {"the bottom rows go, one at a time",
         [](uiGraphTop* graph, std::vector<uiGraphNode*>& nodes) {
             for (int i : {19, 39, 18, 38}) {
                 _ui_graph_delete_node(graph, nodes[size_t(i)]);
             }
         }},
    };
    for (const Case& c : cases) {
        make(settings_);
        std::vector<uiGraphNode*> nodes;
        ++g->hold_count;
        for (int i = 0; i < 45; ++i) {
            nodes.push_back(add(("n" + std::string(size_t(i % 7), 'w') + std::to_string(i)).c_str()));
            if (i > 0) {
                link(nodes[size_t(i - 1) / 2], nodes.back());
            }
        }
        label(g, nodes[42], u"the widest label of them all");
        _ui_graph_end_hold(g);
        c.change(g, nodes);
        int width = 0, height = 0;
        for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
            if ((n->flags & kNodeVisible) != 0 && n->x != -1) {
                width = std::max(width, n->x + n->width + 3);
                height = std::max(height, n->y + n->height);
            }
        }
        EXPECT_EQ(g->extent_width, width) << c.what;
        EXPECT_EQ(g->extent_height, height) << c.what;
        g->flags &= ~kGraphExtentChanged;
        _ui_graph_compute_extents(g, nullptr);
        EXPECT_EQ(g->flags & kGraphExtentChanged, 0) << c.what << ": a walk over the nodes finds other extents";
    }
}

// A relayout that moves every node erases each link once at its old place and draws it once at the
// new one, whatever the order of a node's ring: B's link from its parent follows the link to its child,
// and D has two parents. Outside a repaint a link is drawn through the erase call, so each shows twice.
TEST_F(Layout, MovingEveryNodeRedrawsEveryLinkOnce) {
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B");
    uiGraphNode* c = add("C");
    uiGraphNode* d = add("D");
    link(b, c);
    link(a, b);
    link(a, d);
    link(c, d);
    ASSERT_NE(b->ring.parent_next->child, b) << "B's first link is the one to its child";
    ops.recording().clear();
    g->min_node_width += 40;
    _ui_graph_relayout(g);
    for (const char* l : {"A-B", "B-C", "A-D", "C-D"}) {
        EXPECT_EQ(ops.recording().count(std::string("erase_link ") + l), 2) << l;
    }
}

TEST_F(Layout, LinksBetweenOverlappingNodesDrawNothing) {
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B");
    b->x = a->x;
    b->y = a->y;
    b->new_x = a->x;
    b->new_y = a->y;
    struct Case {
        uiGraphNode* parent;
        uiGraphNode* child;
        const char* message;
    };
    for (const Case& c : {Case{a, b, "_ui_graph_default_link_redraw: Nodes overlap"},
                          Case{a, a, "_ui_graph_default_link_redraw: Parent & child are same Node (A)"}}) {
        ops.recording().clear();
        const std::string out = Messages([&] { link(c.parent, c.child); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(ops.recording().link_draws, 0);
    }
}

TEST_F(Layout, LinkStylesOutsideTheDefaultsBecomeTwo) {
    for (int style : {1, 2, 3, 4, 7}) {
        uiGraphSettings s;
        s.link_style = style;
        make(s);
        EXPECT_EQ(g->link_style, style == 1 || style == 4 ? style : 2) << style;
        EXPECT_EQ(g->link_redraw_fn == _ui_graph_default_link_redraw, style != 1) << style;
    }
}

TEST_F(Layout, OnlyTheOuterOfTwoHoldsFlushesAndOnce) {
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B");
    link(a, b);
    ops.recording().clear();
    ++g->hold_count;
    ++g->hold_count;
    for (int i = 0; i < 3; ++i) {
        _ui_graph_draw_node(g, a);
        _ui_graph_draw_node(g, b);
        _ui_graph_draw_link(g, a->ring.parent_next);
    }
    EXPECT_EQ(g->node_redraw_count, 2);
    EXPECT_EQ(g->link_redraw_count, 1);
    _ui_graph_end_hold(g);
    EXPECT_EQ(ops.recording().calls.size(), 0u) << "the inner end does nothing";
    _ui_graph_end_hold(g);
    EXPECT_EQ(ops.recording().count("erase_node A"), 1);
    EXPECT_EQ(ops.recording().count("erase_node B"), 1);
    EXPECT_EQ(ops.recording().count("erase_link A-B"), 1);
    EXPECT_EQ(g->node_redraw_count, 0);
    EXPECT_EQ(g->link_redraw_count, 0);
}

int line_height_text = 16;
void measure_fixed(uiGraphTop*, uiGraphNode*, const std::u16string& text, int* width, int* height) {
    *width = static_cast<int>(text.size()) * 7;
    *height = line_height_text;
}

TEST_F(Layout, MeasuredHeightsAreEvenAndAtLeastTheRowHeight) {
    g->measure_text = measure_fixed;
    g->line_height = 10;
    struct Case {
        int row_height;
        int text_height;
        int expected;
    };
    // 15 + two one-pixel margins = 17, made even; 12 + 2 = 14, raised to the row height.
    for (const Case& c : {Case{16, 15, 18}, Case{24, 12, 24}, Case{16, 20, 22}}) {
        g->row_height = c.row_height;
        line_height_text = c.text_height;
        uiGraphNode* n = add(("n" + std::to_string(c.text_height)).c_str());
        int w = 0, h = 0;
        _ui_graph_measure_node(g, n, &w, &h);
        EXPECT_EQ(h, c.expected) << c.text_height;
        EXPECT_EQ(n->detail()->text_height, c.text_height);
    }
}

int layouts = 0;
int counting_layout(uiGraphTop* g) {
    ++layouts;
    return _ui_graph_default_layout(g);
}

TEST_F(Layout, ExpandingAnInvisibleNodeSaysSoAndRelaysOut) {
    uiGraphNode* a = add("A", false);
    g->layout = counting_layout;
    layouts = 0;
    const std::string out = Messages([&] { _ui_graph_expand_node(a); });
    EXPECT_NE(out.find("_ui_graph_expand_node: expanding invisible Node A"), std::string::npos) << out;
    EXPECT_EQ(layouts, 1);
    EXPECT_NE(a->flags & kNodeExpanded, 0);
    _ui_graph_collapse_node(a);
    EXPECT_EQ(layouts, 2);
}

TEST_F(Layout, GoldenOfTwentyFiveLinkedNodes) {
    ++g->hold_count;
    std::vector<uiGraphNode*> nodes;
    for (int i = 0; i < 25; ++i) {
        nodes.push_back(add(("node " + std::to_string(i)).c_str()));
        if (i > 0) {
            link(nodes[(i - 1) / 2], nodes[i]);
        }
    }
    _ui_graph_end_hold(g);
    _ui_graph_area_redraw(g, 0, 0, g->window_width, g->window_height);
    EXPECT_EQ(ops.recording().count("draw_node"), 25);
    EXPECT_EQ(ops.recording().count("draw_link"), 24);
    EXPECT_TRUE(
        ui_testing::expect_golden(ops.image(), "graph_layout",
                                  "25 boxed nodes, node 0 to 19 in the left column and 20 to 24 in the "
                                  "right, each but node 0 joined by a line to its parent"));
}

} // namespace
} // namespace graph_test
