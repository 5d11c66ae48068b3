// Navigation over the link rings, node inquiry and modification through the node request.
#include "ui/trees/tests/graph_fixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace graph_test {
namespace {

// R with children A (expanded: A1, A2), B and the hidden C.
class Navigation : public GraphTest {
protected:
    // The expanded flags are set on the records directly, before the links are made, so no request
    // runs here. The order of the link calls fixes what the walks expect: C is linked last and
    // added as hidden, so B has a next sibling that the visible walk has to pass over.
    void SetUp() override {
        GraphTest::SetUp();
        r = add("R");
        r->flags |= kNodeExpanded;
        a = add("A");
        a->flags |= kNodeExpanded;
        b = add("B");
        c = add("C", false);
        link(r, a);
        link(r, b);
        link(r, c);
        a1 = add("A1");
        a2 = add("A2");
        link(a, a1);
        link(a, a2);
    }
    uiGraphNode *r = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *a1 = nullptr, *a2 = nullptr;
};

// Nodes are given by name and looked up with node() when the case runs. A step that gives null
// compares as "(none)". From A2, for example, there is no child and no later sibling, so the step
// climbs to A and takes its sibling B; from B the same climb ends at R without a result.
TEST_F(Navigation, Walks) {
    struct Case {
        const char* what;
        uiGraphNode* (*step)(uiGraphNode*);
        const char* from;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"the last child though hidden", _ui_graph_last_child, "R", "C"},
        {"next node skips the hidden child", _ui_graph_next_node, "B", "(none)"},
        {"next node goes into children", _ui_graph_next_node, "A", "A1"},
        {"next node climbs to the parent's sibling", _ui_graph_next_node, "A2", "B"},
        {"previous of a first visible child is its parent", _ui_graph_prev_node, "A", "R"},
        {"previous after an expanded sibling is its deepest last", _ui_graph_prev_node, "B", "A2"},
        {"previous sibling", _ui_graph_prev_sibling, "B", "A"},
        {"a root has no previous node", _ui_graph_prev_node, "R", "(none)"},
    };
    for (const Case& k : cases) {
        EXPECT_STREQ(name_of(k.step(node(k.from))), k.expected) << k.what;
    }
}

TEST_F(Navigation, Inquiry) {
    uiGraphNodeRequest q;
    q.mask = kReqChildren | kReqParent | kReqChildCount | kReqNodeType;
    ASSERT_EQ(_ui_graph_get_node_info(a, &q), 1);
    EXPECT_EQ(q.children, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(q.parents, (std::vector<std::string>{"R"}));
    EXPECT_EQ(q.child_count, 2);
    EXPECT_EQ(q.node_type_out, "Default");
    uiGraphNodeRequest leaf;
    leaf.mask = kReqChildren;
    ASSERT_EQ(_ui_graph_get_node_info(b, &leaf), 1);
    EXPECT_TRUE(leaf.children.empty());
}

TEST_F(Navigation, Requests) {
    uiGraphNodeRequest empty;
    const int flags = b->flags;
    EXPECT_EQ(_ui_graph_modify_node(g, b, &empty), 1);
    EXPECT_EQ(b->flags, flags);

    // C under the collapsed B stays hidden.
    uiGraphNode* d = add("D", false);
    link(b, d);
    uiGraphNodeRequest show;
    show.mask = kReqVisible;
    show.visible = 1;
    // B was never expanded, so the request has to fail with 0 and also leave kNodeVisible clear; a
    // flag set before the parent is looked at would show here.
    EXPECT_EQ(_ui_graph_modify_node(g, d, &show), 0);
    EXPECT_EQ(d->flags & kNodeVisible, 0);

    ops.recording().clear();
    uiGraphNodeRequest colour;
    colour.mask = kReqForeground;
    // Both values are stored as given but start no drawing, while the 4 further down draws the
    // node once. The recording is not cleared between the passes, so the zero on the second pass
    // covers both.
    for (int value : {255, -1}) {
        colour.foreground = value;
        EXPECT_EQ(_ui_graph_modify_node(g, b, &colour), 1);
        EXPECT_EQ(b->detail()->extra().foreground, value);
        EXPECT_EQ(ops.recording().node_draws, 0) << "neither -1 nor 255 is a colour: " << value;
    }
    colour.foreground = 4;
    _ui_graph_modify_node(g, b, &colour);
    EXPECT_EQ(ops.recording().node_draws, 1);
}

// A walk that reached a node by its link takes the node's ring as that one link when the node is
// marked so. The mark must follow every change of a ring: read against the ring itself, through
// links added, a second parent, a self link, links released and nodes deleted.
TEST_F(Navigation, TheOnlyParentLinkMarkFollowsEveryRingChange) {
    // Gives one entry for each node whose mark disagrees with its ring, so an empty string means
    // that the whole queue agrees and a failure names the nodes.
    auto marks = [this] {
        std::string out;
        for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
            int links = 0;
            bool from_parent = false;
            // A link lies in the rings of both its nodes, so the way on depends on which end n is:
            // parent_next where n is the parent, child_next where it is the child. A self link
            // takes the first branch. The wrong pointer would lead into the other node's ring.
            for (uiGraphLink* l = n->ring.parent_next; l != graph_ring(n); l = l->parent == n ? l->parent_next : l->child_next) {
                ++links;
                // Overwritten by each link, which is enough because the value counts only when the
                // ring held exactly one.
                from_parent = l->child == n && l->parent != n;
            }
            const bool marked = (n->flags & kNodeOnlyParentLink) != 0;
            if (marked != (links == 1 && from_parent)) {
                out += std::string(n->detail()->name) + (marked ? " marked" : " unmarked") + " with " +
                       std::to_string(links) + " links; ";
            }
        }
        return out;
    };
    // These outlive the single steps: a later step releases or deletes what an earlier one made,
    // so the steps depend on their order.
    uiGraphNode* d = nullptr;
    uiGraphLink* second = nullptr;
    uiGraphLink* self = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"as built", [] {}},
        {"a leaf given a child", [&] { d = add("D"); link(b, d); }},
        {"a leaf given a second parent", [&] { second = link(b, a1); }},
        {"the second parent's link released", [&] { _ui_graph_release_link(g, second); }},
        {"a self link on a leaf", [&] { self = _ui_graph_add_link(g, nullptr, nullptr, a2, a2, nullptr, 0); }},
        {"the self link released", [&] { _ui_graph_release_link(g, self); }},
        {"a leaf's only child deleted", [&] { _ui_graph_delete_node(g, d); }},
        {"a parent's children deleted", [&] { _ui_graph_delete_node(g, a1); _ui_graph_delete_node(g, a2); }},
        {"a link to a node from its parent released and made again",
         [&] {
             _ui_graph_release_link(g, _ui_graph_parent_link(b));
             link(r, b);
         }},
        {"a node with children linked under a second parent, then the first released",
         [&] {
             // C gets a child first, so its ring holds a child link and then two parent links.
             // Releasing the link from R leaves two, one of them down to E, and the mark must stay
             // off.
             uiGraphNode* e = add("E");
             link(c, e);
             link(a, c);
             _ui_graph_release_link(g, _ui_graph_parent_link(c));
         }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(marks(), "") << step.what;
    }
    EXPECT_NE(b->flags & kNodeOnlyParentLink, 0) << "a leaf again under its one parent";
}

int resolver_calls = 0;
// Returns 0 to accept the type name and 1 to refuse it. The type's other fields stay as they came.
int resolve_by_adding(const char*, const char*, ui_tree_ntype_t* type) {
    ++resolver_calls;
    return std::strcmp(type->name, "Leaf") == 0 ? 0 : 1;
}

TEST_F(Navigation, AResolverCreatesAnUnknownType) {
    uiGraphNodeRequest q;
    q.name = "E";
    q.node_type = "Leaf";
    q.type_resolver = resolve_by_adding;
    q.mask = kReqTypeResolver;
    int added = 0;
    uiGraphNode* e = _ui_graph_add_node(g, &q, &added);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(resolver_calls, 1);
    EXPECT_STREQ(e->detail()->type->name, "Leaf");

    // The modify path asks the same resolver, which refuses "Other", so the call returns 0 and
    // reports the type as unknown.
    uiGraphNodeRequest change;
    change.node_type = "Other";
    change.type_resolver = resolve_by_adding;
    change.mask = kReqNodeType | kReqTypeResolver;
    const std::string out = Messages([&] { EXPECT_EQ(_ui_graph_modify_node(g, b, &change), 0); });
    EXPECT_NE(out.find("_ui_graph_modify_node: NodeType <Other> unknown"), std::string::npos) << out;
}

} // namespace
} // namespace graph_test
