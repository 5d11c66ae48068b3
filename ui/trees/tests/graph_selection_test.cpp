// Scrolling, release, selection policies, pointer selection and the delayed select.
#include "ui/testing/fixture.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tests/graph_fixture.h"

#include <cstdio>
#include <string>

namespace graph_test {
namespace {

using Scrolling = GraphTest;

// Drives the graph's internal functions directly on the fixture's graph g, then checks return
// codes, counters, queue links and the text that Messages captures. Scroll requests are checked by
// the amount that reaches the recording operations. Release tests raise hold_count by hand so that
// redraws and extents stay pending, and _ui_graph_end_hold then settles them. Selection tests
// rebuild the graph through make where settings matter, and the delayed select runs on a clock
// moved by ui_testing::advance.
TEST_F(Scrolling, AScrollPastTheRangeStopsAtTheMaximum) {
    g->window_height = 100;
    for (int i = 0; i < 10; ++i) {
        add(("n" + std::to_string(i)).c_str());
    }
    ASSERT_GT(g->max_y_offset, 0);
    // Leaves 10 units of travel, so the request for 1000 is cut to 10 and the driver is told 10,
    // not 1000.
    g->y_offset = g->max_y_offset - 10;
    ops.recording().clear();
    ASSERT_EQ(_ui_graph_process_v_scroll(g, 5, 1000), 1);
    EXPECT_EQ(g->y_offset, g->max_y_offset);
    EXPECT_EQ(ops.recording().count("scroll 9 10"), 1) << "the driver scrolls by the clamped difference";
    const std::string out = Messages([&] { EXPECT_EQ(_ui_graph_process_v_scroll(g, 12, 1), 0); });
    EXPECT_NE(out.find("_ui_graph_process_v_scroll: unknown type 12"), std::string::npos);
}

using Release = GraphTest;

TEST_F(Release, ANodeWithALinkStays) {
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B");
    link(a, b);
    // B has one parent link and no children, hence p=1 c=0 in the message. Release refuses with 0
    // and B can still be found, whereas the delete below takes the link away along with the node.
    const std::string out = Messages([&] { EXPECT_EQ(_ui_graph_release_node(g, b), 0); });
    EXPECT_NE(out.find("_ui_graph_release_node: Link db not empty (<B> - p=1 c=0)"), std::string::npos)
        << out;
    EXPECT_EQ(node("B"), b);
    EXPECT_EQ(_ui_graph_delete_node(g, b), 1);
    EXPECT_EQ(node("B"), nullptr);
    EXPECT_EQ(a->ring.child_count, 0);
    EXPECT_EQ(g->active_node_count, 1);
    EXPECT_EQ(g->active_link_count, 0);
}

TEST_F(Release, QueuedNodesLeaveTheirQueueWhenDeletedUnderAHold) {
    // Raised by hand, so _ui_graph_end_hold below must balance it. Until then the added nodes stay
    // on the redraw queue, which lets the deletes hit queued nodes.
    ++g->hold_count;
    for (int i = 0; i < 6; ++i) {
        add(("n" + std::to_string(i)).c_str());
    }
    for (int i = 0; i < 6; i += 2) {
        _ui_graph_delete_node(g, node(("n" + std::to_string(i)).c_str()));
    }
    // Deleting n0, n2 and n4 unhooks nodes from between others. Walking the chain and comparing
    // with node_redraw_count catches a removal that updated just one of the two.
    int queued = 0;
    for (uiGraphNode* n = g->node_redraw; n != nullptr; n = n->redraw_next) {
        ++queued;
    }
    EXPECT_EQ(queued, g->node_redraw_count);
    _ui_graph_end_hold(g);
    EXPECT_EQ(g->node_redraw_count, 0);
    // n5 is the lowest survivor, so its bottom edge is the whole extent.
    EXPECT_EQ(g->extent_height, node("n5")->y + node("n5")->height);
}

TEST_F(Release, AMarkOffTheQueueIsReportedAndTheQueueKept) {
    uiGraphNode* a = add("A");
    uiGraphNode* b = add("B");
    uiGraphNode* c = add("C");
    uiGraphLink* ab = link(a, b);
    uiGraphLink* ac = link(a, c);
    ++g->hold_count;
    // New entries go to the front: drawing a, b, c gives the queue c, b, a, which the head and
    // tail checks below depend on.
    for (uiGraphNode* n : {a, b, c}) {
        _ui_graph_draw_node(g, n);
    }
    _ui_graph_draw_link(g, ac);
    ASSERT_EQ(g->node_redraw_count, 3);
    ASSERT_EQ(g->link_redraw_count, 1);
    // Marked as queued, but never put on the queue: leaving it would unhook the queue's head.
    ab->flags |= kLinkQueued;
    std::string out = Messages([&] { _ui_graph_release_link(g, ab); });
    EXPECT_NE(out.find("Link marked for redraw but not on redraw queue"), std::string::npos) << out;
    EXPECT_EQ(g->link_redraw, ac);
    EXPECT_EQ(g->link_redraw_count, 1);
    _ui_graph_release_link(g, ac);
    EXPECT_EQ(g->link_redraw, nullptr);
    EXPECT_EQ(g->link_redraw_count, 0);

    // D gets the flag by hand too. The queue must still start at c and hold three nodes after D's
    // release.
    uiGraphNode* d = add("D", false);
    d->flags |= kNodeQueued;
    out = Messages([&] { _ui_graph_release_node(g, d); });
    EXPECT_NE(out.find("Node <D> marked for redraw but not on redraw queue"), std::string::npos) << out;
    EXPECT_EQ(g->node_redraw, c);
    EXPECT_EQ(g->node_redraw_count, 3);
    // Both links were released above, as a node with a link would be refused. Taking c and then a
    // from the queue c, b, a leaves b as head and tail at once, so its redraw_next must be null.
    _ui_graph_release_node(g, c); // the head
    _ui_graph_release_node(g, a); // the tail
    EXPECT_EQ(g->node_redraw, b);
    EXPECT_EQ(b->redraw_next, nullptr);
    EXPECT_EQ(g->node_redraw_count, 1);
    _ui_graph_end_hold(g);
    EXPECT_EQ(g->node_redraw, nullptr);
    EXPECT_EQ(g->node_redraw_count, 0);
    EXPECT_EQ(b->flags & kNodeQueued, 0);
}

TEST_F(Release, UnlinkingATypeThatIsNotListedGivesItsAddressAndChangesNothing) {
    ui_tree_ntype_t d;
    d.name = "Leaf";
    uiGraphNodeType* leaf = _ui_graph_add_node_type(g, &d);
    // The first unlink succeeds and takes the type off the list, so the second call finds nothing
    // to remove. The count is read between the two, to show that the failed call leaves it alone.
    ASSERT_EQ(unlink_node_type(leaf), 1);
    const int types = g->type_count;
    const std::string out = Messages([&] { EXPECT_EQ(unlink_node_type(leaf), 0); });
    char address[32];
    // Just the low 32 bits of the pointer are formatted. The message holds the characters %x
    // themselves before the digits, so an address of 1a2b0 reads "%x1a2b0 not on queue".
    std::snprintf(address, sizeof address, "%x", unsigned(uintptr_t(leaf)));
    EXPECT_NE(out.find(std::string("unlink_node_type: uiGraphNodeType %x") + address + " not on queue"),
              std::string::npos)
        << out;
    EXPECT_EQ(g->type_count, types);
    EXPECT_EQ(g->types->next, nullptr);
    // Puts the type back behind the first one and restores the count, so that the graph can reach
    // it again from its list.
    leaf->next = g->types->next;
    g->types->next = leaf;
    ++g->type_count;
}

TEST_F(Release, ReleasingUnderAHoldComputesTheExtentOnce) {
    for (int i = 0; i < 30; ++i) {
        add(("n" + std::to_string(i)).c_str());
    }
    const int full_height = g->extent_height;
    ++g->hold_count;
    // Removes the last 20 of 30 nodes, leaving n9 at the bottom. The extent keeps its old height
    // through all 20 deletes with only the pending flag set, and ending the hold computes it from
    // n9.
    for (int i = 29; i >= 10; --i) {
        _ui_graph_delete_node(g, node(("n" + std::to_string(i)).c_str()));
    }
    EXPECT_EQ(g->extent_height, full_height) << "nothing is recomputed while held";
    EXPECT_NE(g->flags & kGraphExtentPending, 0);
    _ui_graph_end_hold(g);
    EXPECT_EQ(g->flags & kGraphExtentPending, 0);
    EXPECT_EQ(g->extent_height, node("n9")->y + node("n9")->height);
}

using Selection = GraphTest;

TEST_F(Selection, Policies) {
    struct Case {
        int policy;
        const char* expected; // selected after selecting A, then B
    };
    // Policies 1 and 2 let B replace A, while 3 and 4 keep both. Each case calls make, so no
    // selection carries over from the one before.
    for (const Case& c : {Case{1, "B"}, Case{2, "B"}, Case{3, "A,B"}, Case{4, "A,B"}}) {
        uiGraphSettings s;
        s.selection_policy = c.policy;
        make(s);
        _ui_graph_select_node(g, add("A"), 1, 0);
        _ui_graph_select_node(g, add("B"), 1, 0);
        std::vector<std::string> names;
        int count = 0;
        ASSERT_EQ(_ui_graph_get_selected_nodes(g, &names, &count), 1);
        std::string joined;
        for (const std::string& n : names) {
            joined += (joined.empty() ? "" : ",") + n;
        }
        EXPECT_EQ(joined, c.expected) << "policy " << c.policy;
    }
}

TEST_F(Selection, BrowseModeKeepsTheCurrentNode) {
    _ui_graph_set_selpol(g, 2);
    uiGraphNode* a = add("A");
    _ui_graph_select_node(g, a, 1, 0);
    // The third argument 0 asks to unselect. Under policy 2 that fails for the current node, which
    // must keep its selected flag.
    const std::string out = Messages([&] { EXPECT_EQ(_ui_graph_select_node(g, a, 0, 0), 0); });
    EXPECT_NE(out.find("Cannot unselect current Node in browse selection mode"), std::string::npos);
    EXPECT_NE(a->flags & kNodeSelected, 0);
}

TEST_F(Selection, ChangingThePolicyClearsTheSelection) {
    for (const char* n : {"A", "B", "C"}) {
        _ui_graph_select_node(g, add(n), 1, 0);
    }
    ASSERT_EQ(g->selected_count, 3);
    // Policy 1 could have kept one of the three nodes, but the change drops them all: the count,
    // the list head and the flag on each node have to agree.
    _ui_graph_set_selpol(g, 1);
    EXPECT_EQ(g->selected_count, 0);
    EXPECT_EQ(g->selected_head, nullptr);
    EXPECT_EQ(node("B")->flags & kNodeSelected, 0);
}

TEST_F(Selection, WithoutSelectionAClickTogglesOnlyTheCheckBox) {
    uiGraphSettings s;
    s.selection_policy = 0;
    s.list_type = 2;
    s.check_image_width = 13;
    s.check_image_height = 13;
    make(s);
    uiGraphNode* a = add("A");
    a->flags |= kNodeCheckVisible | kNodeCheckSensitive;
    int result = 0;
    // With policy 0 the click changes the check mark alone. Both check flags are set first, and
    // result starts at 0 so that 2048 can only come from this call.
    _ui_graph_process_select_action(g, a, nullptr, a->x + 40, a->y + 2, 0, 128, &result);
    EXPECT_EQ(result, 2048);
    EXPECT_NE(a->flags & kNodeChecked, 0);
    EXPECT_EQ(g->selected_count, 0);
}

TEST_F(Selection, TheSelectActionWaitsForTheDelay) {
    uiGraphSettings s;
    s.select_delay = 300;
    make(s);
    uiGraphNode* a = add("A");
    const int before = tree_select_count();
    int result = 0;
    _ui_graph_process_select_action(g, nullptr, nullptr, a->x + 1, a->y + 1, 0, 1, &result);
    EXPECT_EQ(result, 2);
    ui_testing::advance(200);
    EXPECT_EQ(tree_select_count(), before);
    _ui_graph_process_select_action(g, nullptr, nullptr, a->x + 1, a->y + 1, 0, 1, &result);
    // The second click came at 200, so its delay ends at 500. At 400 the first click's 300 would
    // have run out, and an unchanged count proves that it was dropped. The select fires once at
    // 500 and doesn't repeat.
    ui_testing::advance(200);
    EXPECT_EQ(tree_select_count(), before) << "the second click restarted the delay";
    ui_testing::advance(100);
    EXPECT_EQ(tree_select_count(), before + 1);
    ui_testing::advance(1000);
    EXPECT_EQ(tree_select_count(), before + 1);
}

} // namespace
} // namespace graph_test
