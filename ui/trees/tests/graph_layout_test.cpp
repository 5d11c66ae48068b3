// The default layout, link drawing, batch holds, measuring and expansion.
#include "ui/testing/fixture.h"
#include "ui/trees/tests/graph_fixture.h"
#include "ui/trees/tests/redraw_log.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace graph_test {
namespace {

using Layout = GraphTest;

// The nodes have no links here, so their places follow from the order of adding alone: twenty fill
// a column, and the next one starts a new column at the top.
TEST_F(Layout, TwentyFiveNodesFallIntoColumnsOfTwentyAndFive) {
    std::vector<uiGraphNode*> nodes;
    // Every third name is longer. The widest node of a column is then not its last one, and a
    // column step taken from the last node would show up as a wrong x.
    for (int i = 0; i < 25; ++i) {
        nodes.push_back(add(("node " + std::string(i % 3 == 0 ? "wide " : "") + std::to_string(i)).c_str()));
    }
    // The gaps are whole-number quarters of the node width and the row height. With a row height
    // of 16, qh is 4 and rows start 20 apart, so node 3 lies at 4 + 3 * 20 = 64.
    const int qw = g->min_node_width / 4, qh = g->row_height / 4;
    int widest = 0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(nodes[i]->x, qw) << i;
        EXPECT_EQ(nodes[i]->y, qh + i * (g->row_height + qh)) << i;
        widest = std::max(widest, nodes[i]->width);
    }
    // The second column starts one gap past the widest node of the first, and its rows count from
    // 0 again, hence i - 20.
    for (int i = 20; i < 25; ++i) {
        EXPECT_EQ(nodes[i]->x, qw + qw + widest) << i;
        EXPECT_EQ(nodes[i]->y, qh + (i - 20) * (g->row_height + qh)) << i;
    }
    // The extent ends 3 pixels right of the widest node in the last column. The height gets no
    // such addition, as the walk in the next test shows.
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
        // Runs on a graph built afresh for its case, after the building hold has ended, so no case
        // sees the changes of another.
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
             // The count is raised by hand and needs its own _ui_graph_end_hold. These five
             // deletes share one hold, while the last case deletes without one.
             ++graph->hold_count;
             // With twenty nodes to a column, 40 to 44 are the whole third column. They are also
             // leaves, since the children of node 40 would be 81 and 82.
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
             // Adding 40 shifts the quarter-width gap by exactly 10 whatever the remainder, so
             // even the first column moves. The field is written directly, so the relayout has to
             // be asked for.
             graph->min_node_width += 40;
             _ui_graph_relayout(graph);
         }},
        {"the bottom rows go, one at a time",
         [](uiGraphTop* graph, std::vector<uiGraphNode*>& nodes) {
             // At the start 19 and 39 stand in row 19 of the first two columns, 18 and 38 in row
             // 18. Nodes 19 and 18 have children of their own, so inner nodes go as well as
             // leaves.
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
            // Zero to six extra letters vary the widths within a column: i = 9 gives "nww9".
            nodes.push_back(add(("n" + std::string(size_t(i % 7), 'w') + std::to_string(i)).c_str()));
            if (i > 0) {
                // Builds a binary tree: node 9 hangs under 4, and 41 and 42 both hang under 20.
                link(nodes[size_t(i - 1) / 2], nodes.back());
            }
        }
        // Node 42 is in the last column, so its label sets the right edge. Hiding or shortening it
        // must therefore make the extent smaller, which a running maximum would miss.
        label(g, nodes[42], u"the widest label of them all");
        _ui_graph_end_hold(g);
        c.change(g, nodes);
        int width = 0, height = 0;
        // The queue is a ring closed by the graph's header, which is no node itself; reaching it
        // again ends the walk.
        for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
            // A node also needs a place: one with an x of -1 has none and adds nothing to the
            // extents.
            if ((n->flags & kNodeVisible) != 0 && n->x != -1) {
                width = std::max(width, n->x + n->width + 3);
                height = std::max(height, n->y + n->height);
            }
        }
        EXPECT_EQ(g->extent_width, width) << c.what;
        EXPECT_EQ(g->extent_height, height) << c.what;
        // With the flag cleared first, finding it set afterwards can only mean that the graph's
        // own walk disagreed with the stored extents. This checks them a second way, apart from
        // the sums above.
        g->flags &= ~kGraphExtentChanged;
        _ui_graph_compute_extents(g, nullptr);
        EXPECT_EQ(g->flags & kGraphExtentChanged, 0) << c.what << ": a walk over the nodes finds other extents";
    }
}

// A relayout that moves every node erases each link once at its old place and draws it once at the
// new one: B's link from its parent, made after the link to its child, stands in front of it in B's
// ring, and D has two parents. Outside a repaint a link is drawn through the erase call, so each shows
// twice.
TEST_F(Layout, MovingEveryNodeRedrawsEveryLinkOnce) {
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B");
    uiGraphNode* c = add("C");
    uiGraphNode* d = add("D");
    // The order of these calls matters: b-c has to exist before a-b for the later link to end up
    // in front in B's ring.
    link(b, c);
    link(a, b);
    link(a, d);
    link(c, d);
    ASSERT_EQ(b->ring.parent_next->child, b) << "B's first link is the one from its parent";
    ops.recording().clear();
    g->min_node_width += 40;
    _ui_graph_relayout(g);
    // A link stands in the rings of both its nodes, so a walk that handled it at each end would
    // record four calls instead of two.
    for (const char* l : {"A-B", "B-C", "A-D", "C-D"}) {
        EXPECT_EQ(ops.recording().count(std::string("erase_link ") + l), 2) << l;
    }
}

TEST_F(Layout, LinksBetweenOverlappingNodesDrawNothing) {
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B");
    // Both the current and the new coordinates are made equal, so the nodes overlap whichever pair
    // the redraw reads.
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
        // No hold is open, so adding the link draws it at once, and the message appears during
        // this call.
        const std::string out = Messages([&] { link(c.parent, c.child); });
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(ops.recording().link_draws, 0);
    }
}

TEST_F(Layout, LinkStylesOutsideTheDefaultsBecomeTwo) {
    // Styles 1, 2 and 4 are kept, while 3 and 7 turn into 2. Style 1 is also the one that does not
    // get the default redraw function.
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
    // Six node requests and three link requests leave two nodes and one link queued: asking again
    // for something already queued adds nothing.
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
    // The flush runs outside an area repaint, so the drawing is recorded under the erase calls.
    EXPECT_EQ(ops.recording().count("erase_node A"), 1);
    EXPECT_EQ(ops.recording().count("erase_node B"), 1);
    EXPECT_EQ(ops.recording().count("erase_link A-B"), 1);
    EXPECT_EQ(g->node_redraw_count, 0);
    EXPECT_EQ(g->link_redraw_count, 0);
}

// A relayout commits the nodes that stay out of the window in its walk instead of through the redraw
// queues. Over layouts, holds, label changes, hides, deletes, expansions and scrolls of graphs the
// window shows only part of, that path and the queued one make the same drawing calls with the same
// points in the same order, write the same messages and leave every node, link and extent the same.
TEST_F(Layout, CommitsInTheWalkAnswerAsTheQueues) {
    struct Case {
        const char* what;
        int shape; // 0 balanced, 1 chain
        // Prepares the graph before the log starts; run() lays it out again afterwards, so plain
        // field writes are enough here.
        std::function<void(uiGraphTop*)> setup;
        std::function<void(uiGraphTop*)> change;
    };
    auto label = [](uiGraphTop* graph, const char* name, const char16_t* text) {
        uiGraphNodeRequest r;
        r.mask = kReqLabel;
        r.label = text;
        _ui_graph_modify_node(graph, _ui_graph_find_node(graph, name), &r);
    };
    auto move_all = [](uiGraphTop* graph) {
        graph->min_node_width += 40;
        _ui_graph_relayout(graph);
    };
    auto none = [](uiGraphTop*) {};
    const std::vector<Case> cases = {
        {"balanced, every node moves", 0, none, move_all},
        {"chain, every node moves", 1, none, move_all},
        {"rows spread apart below the window", 0, none,
         [](uiGraphTop* graph) {
             // With a row height of 16, row 4 starts at 4 + 4 * 20 = 84, inside the 90-pixel
             // window. At 22 it starts at 5 + 4 * 27 = 113, so nodes leave the window during the
             // move.
             graph->row_height += 6;
             _ui_graph_relayout(graph);
         }},
        {"chain, moved back", 1, [](uiGraphTop* graph) { graph->min_node_width += 40; _ui_graph_relayout(graph); },
         [](uiGraphTop* graph) { graph->min_node_width -= 40; _ui_graph_relayout(graph); }},
        {"scrolled into the middle", 0,
         [](uiGraphTop* graph) {
             // With 16-pixel rows, the 90 pixels from 130 on show rows 6 to 10, which leaves nodes
             // out of view above as well as below.
             graph->y_offset = 130;
             graph->x_offset = 30;
         },
         move_all},
        {"columns move into a narrow window", 1, [](uiGraphTop* graph) { graph->window_width = 150; },
         [](uiGraphTop* graph) {
             // A minimum of 4 makes the gap a single pixel, so the columns close up to the left.
             graph->min_node_width = 4;
             _ui_graph_relayout(graph);
         }},
        {"whole rows with an own background", 0,
         [](uiGraphTop* graph) {
             graph->flags |= kGraphRows; // the later columns lie right of the window, in its rows
             graph->window_width = 60;
             _ui_graph_find_node(graph, "n41")->flags |= kNodeOwnBackground;
         },
         [move_all](uiGraphTop* graph) {
             // With 16-pixel rows the bar leaves 60 of the 90 pixels, while row 3 starts at 64 and
             // row 4 at 84.
             graph->hbar_height = 30; // rows 3 and 4 lie under the bar, in the band
             move_all(graph);
         }},
        {"a hold with labels, a hide and a delete", 0, none,
         [label](uiGraphTop* graph) {
             ++graph->hold_count;
             label(graph, "n50", u"a long label out of the window");
             label(graph, "n1", u"in view");
             _ui_graph_set_node_shown(_ui_graph_find_node(graph, "n30"), 0);
             _ui_graph_delete_node(graph, _ui_graph_find_node(graph, "n57"));
             graph->min_node_width += 12;
             _ui_graph_relayout(graph);
             _ui_graph_end_hold(graph);
         }},
        {"the widest node, out of view, shrinks", 1,
         [label](uiGraphTop* graph) { label(graph, "n55", u"the widest label of all the nodes"); },
         [label, move_all](uiGraphTop* graph) {
             label(graph, "n55", u"x");
             move_all(graph);
         }},
        {"collapse and expand", 0, none,
         [](uiGraphTop* graph) {
             // In the balanced tree n2 has the children n5 and n6 and reaches down to n59, so the
             // subtree has nodes both in and out of view.
             _ui_graph_collapse_node(_ui_graph_find_node(graph, "n2"));
             _ui_graph_expand_node(_ui_graph_find_node(graph, "n2"));
         }},
        {"during an area repaint", 1, none,
         [move_all](uiGraphTop* graph) {
             // During an area repaint links go through the draw call instead of the erase call, so
             // this case covers the other branch.
             graph->area_repaint = 1;
             move_all(graph);
             graph->area_repaint = 0;
         }},
        {"links queued in a hold before the layout, one no longer shown", 0, none,
         [](uiGraphTop* graph) {
             // The links enter the queue before the layout runs. The walk then meets links that
             // are already queued and must neither draw them twice nor change their order.
             ++graph->hold_count;
             // Out of the window, in it, at its edge, and out of it without being shown.
             _ui_graph_find_node(graph, "n46")->ring.parent_next->flags &= ~kLinkShown;
             for (const char* name : {"n45", "n2", "n13", "n46"}) {
                 _ui_graph_draw_link(graph, _ui_graph_find_node(graph, name)->ring.parent_next);
             }
             graph->min_node_width += 40;
             _ui_graph_relayout(graph);
             _ui_graph_end_hold(graph);
         }},
        {"nodes queued in a hold before the layout, parents out of the window", 0, none,
         [](uiGraphTop* graph) {
             ++graph->hold_count;
             // Parents below the window (their children come later in the walk), one in it, a leaf.
             for (const char* name : {"n6", "n25", "n1", "n7", "n58"}) {
                 _ui_graph_draw_node(graph, _ui_graph_find_node(graph, name));
             }
             graph->min_node_width += 40;
             _ui_graph_relayout(graph);
             _ui_graph_end_hold(graph);
         }},
        {"a drawn link no longer shown", 1,
         [](uiGraphTop* graph) { _ui_graph_find_node(graph, "n48")->ring.parent_next->flags &= ~kLinkShown; },
         move_all},
        {"two parents and a self link", 1,
         [](uiGraphTop* graph) {
             // n45 gets a second parent beside n44 of the chain. The link from n50 back to n2
             // below closes a cycle and joins a node out of the window to one in it.
             _ui_graph_add_link(graph, nullptr, nullptr, _ui_graph_find_node(graph, "n40"),
                                _ui_graph_find_node(graph, "n45"), nullptr, 1);
             _ui_graph_add_link(graph, nullptr, nullptr, _ui_graph_find_node(graph, "n33"),
                                _ui_graph_find_node(graph, "n33"), nullptr, 1);
             _ui_graph_add_link(graph, nullptr, nullptr, _ui_graph_find_node(graph, "n50"),
                                _ui_graph_find_node(graph, "n2"), nullptr, 1);
         },
         move_all},
    };
    auto run = [&](const Case& c, bool queue_everything) {
        // The switch is global. It is set before the graph is built, so the whole run goes one
        // way, and cleared before returning so that it does not carry over into later tests.
        graph_walks_queue_everything = queue_everything;
        make(settings_);
        g->window_height = 90; // rows 0 to 4 of each column
        ++g->hold_count;
        std::vector<uiGraphNode*> nodes;
        for (int i = 0; i < 60; ++i) {
            nodes.push_back(add(("n" + std::to_string(i)).c_str()));
            if (i > 0) {
                link(nodes[size_t(c.shape == 0 ? (i - 1) / 2 : i - 1)], nodes.back());
            }
        }
        _ui_graph_end_hold(g);
        c.setup(g);
        _ui_graph_relayout(g);
        // Logging begins after the setup and its relayout, so the comparison covers just the calls
        // made by the change.
        redraw_log::Installed logged;
        const std::string messages = Messages([&] { c.change(g); });
        std::string out;
        for (const std::string& call : redraw_log::calls()) {
            out += call + "\n";
        }
        graph_walks_queue_everything = false;
        return std::make_pair(out + "--\n" + messages, redraw_log::state(g));
    };
    for (const Case& c : cases) {
        // The queued run gives the reference; the second run repeats the case on a new graph with
        // commits in the walk.
        const auto queued = run(c, true);
        const auto walked = run(c, false);
        // Two empty logs would be equal too, so each case must have drawn at least one node.
        EXPECT_NE(queued.first.find("_node n"), std::string::npos) << c.what << ": the window shows some nodes";
        EXPECT_EQ(walked.first, queued.first) << c.what;
        EXPECT_EQ(walked.second, queued.second) << c.what;
    }
}

// measure_fixed reads its height from here, so a case has to set it before adding its node.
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
        // In the third case 20 + 2 = 22 is already even and above the row height, so it stands.
        g->row_height = c.row_height;
        line_height_text = c.text_height;
        uiGraphNode* n = add(("n" + std::to_string(c.text_height)).c_str());
        int w = 0, h = 0;
        _ui_graph_measure_node(g, n, &w, &h);
        EXPECT_EQ(h, c.expected) << c.text_height;
        // The stored text height is the bare measurement, without margins, rounding or the row
        // minimum.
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
    // Installed after the node is added, so the layouts of adding it are not counted.
    g->layout = counting_layout;
    layouts = 0;
    // The message does not stop the expansion: the flag is still set and one layout runs.
    // Collapsing then runs one more.
    const std::string out = Messages([&] { _ui_graph_expand_node(a); });
    EXPECT_NE(out.find("_ui_graph_expand_node: expanding invisible Node A"), std::string::npos) << out;
    EXPECT_EQ(layouts, 1);
    EXPECT_NE(a->flags & kNodeExpanded, 0);
    _ui_graph_collapse_node(a);
    EXPECT_EQ(layouts, 2);
}

// Only a shown node becomes current; deleting the current node whose only sibling is not shown leaves
// none current rather than the hidden one.
TEST_F(Layout, ANodeNotShownNeverBecomesCurrent) {
    uiGraphNode* p = add("P");
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B", false);
    link(p, a);
    link(p, b);
    ASSERT_EQ(_ui_graph_set_current_node(g, a, 0, 0), 1);
    // The call returns 1 although the current node stays as it was, so callers can't tell from the
    // result that the node was passed over.
    EXPECT_EQ(_ui_graph_set_current_node(g, b, 0, 0), 1);
    EXPECT_EQ(g->current, a) << "B is not shown";
    _ui_graph_delete_node(g, a);
    EXPECT_EQ(g->current, nullptr);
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
    // The hold's flush went through the erase calls. This repaint uses the draw calls, so the
    // counts below are its own: 25 nodes, and 24 links because node 0 has no parent.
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
