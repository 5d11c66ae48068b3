// The Tree's operations at level 0: building and editing nodes, inquiries and attribute changes,
// columns, and selections, each through the operation and modify calls an application makes.
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "msgcat/msg.h"
#include "pfa/pfa_search.h"
#include "ui/testing/fixture.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_ops.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

enum : int {
    kTreeNodeMove = 2032,
    kTreeNodeRename = 2035,
    kSetSelected = 2038,
    kNodesOfType = 2045,
    kItemFromPosition = 2101,
    kInsertColumns = 2132,
    kRowModify = 2186,
    kColumnModify = 2189,
    kColumnInquire = 2190,
    kItemModify = 2201,
    kItemInquire = 2202,
    kDeleteItems = 2205,
    kGetDragCell = 2221,
    kGetDropCell = 2222,
    kSetDragCell = 2223,
    kSetDropCell = 2224,
    kResetSash = 2266,
    kInsertItem = 2331,
    kInsertItemByIndex = 2332,
};

std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

class TreeOpsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void TearDown() override {
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
    }
    // Deletes the item `name` with DeleteItems; the names of the nodes whose Tree records were freed,
    // in that order.
    std::vector<std::string> DeleteLoggingReleases(TreeData* data, const char* name) {
        static std::vector<std::string>* log = nullptr;
        std::vector<std::string> released;
        log = &released;
        uiGraphTop* g = data->graph;
        const uiGraphTreeDataFreeFn before = g->tree_data_free;
        g->tree_data_free = [](uiGraphTop* graph, uiGraphNode* n) {
            log->push_back(n->detail()->name);
            _ui_tree_node_tree_free(graph, n);
        };
        const char* names[] = {name};
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kDeleteItems, 1, names), 0);
        g->tree_data_free = before;
        log = nullptr;
        return released;
    }
    TreeData* Make(const std::string& resources = "", const std::string& after = "") {
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
        static int made = 0;
        device_ = "ops" + std::to_string(++made);
        const std::string text = "(Dialog " + device_ + " (Components (Tree t)) (Resources (.Label \"T\")" +
                                 resources + "))" + after;
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        tree_ = ui_testing::component(device_, "t");
        return tree_data_of(tree_);
    }
    int Insert(const char* name, const char* parent = nullptr, const char* relative = "") {
        return parent == nullptr ? _ui_krn_do_operation_v(tree_, kInsertItem, relative, name, 0)
                                 : _ui_krn_do_operation_v(tree_, kInsertItem, relative, name, k_ParentName, parent, 0);
    }
    int InsertAt(const char* name, const char* parent, int index, int after) {
        return _ui_krn_do_operation_v(tree_, kInsertItemByIndex, index, name, k_ParentName, parent,
                                      k_RelativePlacement, after, 0);
    }
    // Appended under the parent (a position past the end).
    int Append(const char* name, const char* parent) { return InsertAt(name, parent, 1 << 20, 1); }
    // The children of a node in order, joined by spaces.
    std::string Children(const char* name) {
        uiGraphNode* n = _ui_graph_find_node(tree_data_of(tree_)->graph, name);
        std::string out;
        for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr; c = _ui_graph_next_sibling(c)) {
            out += (out.empty() ? "" : " ") + std::string(c->detail()->name);
        }
        return out;
    }
    std::string Text(int attribute) {
        const auto* s = static_cast<const char*>(_ui_attr_retrieve_ptr(tree_, attribute));
        return s != nullptr ? s : "";
    }
    uiGraphNode* Node(const char* name) { return _ui_graph_find_node(tree_data_of(tree_)->graph, name); }
    // A root "r" with the children "a", "b" and "c", expanded.
    TreeData* Family(const std::string& resources = "") {
        TreeData* data = Make(resources);
        Insert("r");
        Append("a", "r");
        Append("b", "r");
        Append("c", "r");
        _ui_tree_expand_node(data, data->root, 0);
        return data;
    }
    std::string device_;
    DBHandle tree_ = DB_NULL_HANDLE;
};

TEST_F(TreeOpsTest, BuildingTheTreeKeepsOneRootAndTheOrderAsked) {
    Make();
    EXPECT_EQ(Insert("r"), 0);
    EXPECT_EQ(Text(k_TreeRootNode), "r");
    std::string text = Messages([&] { EXPECT_EQ(Insert("second"), -1); });
    EXPECT_NE(text.find("Tree: Parent name is NULL for"), std::string::npos) << text;
    text = Messages([&] { EXPECT_EQ(Insert("r", "r"), -1); });
    EXPECT_NE(text.find("already contains an item named r"), std::string::npos) << text;
    for (const char* name : {"A", "B", "C"}) {
        ASSERT_EQ(Append(name, "r"), 0);
    }
    struct Case {
        const char* name;
        int index;
        int after;
        const char* order;
    } cases[] = {
        {"x", 0, 1, "A x B C"},           // after position 0: between A and B
        {"y", 0, 0, "y A x B C"},         // before position 0: first
        {"z", 99, 1, "y A x B C z"},      // past the end: appended
        {"w", 99, 0, "y A x B C z w"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(InsertAt(c.name, "r", c.index, c.after), 0) << c.name;
        EXPECT_EQ(Children("r"), c.order) << c.name;
    }
    // After an anchor item, and before it.
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kInsertItem, "A", "after_a", k_ParentName, "r", 0), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kInsertItem, "A", "before_a", k_ParentName, "r", k_RelativePlacement, 0, 0),
              0);
    EXPECT_EQ(Children("r"), "y before_a A after_a x B C z w");
    // Without anchor or position an item goes after nothing: first.
    EXPECT_EQ(Insert("first", "r"), 0);
    EXPECT_EQ(Children("r").substr(0, 6), "first ");
}

// The Tree's record is a kept read: after each change to the store it must answer what a read from
// the store answers.
TEST_F(TreeOpsTest, TheKeptTreeRecordIsTheOneTheStoreHoldsNow) {
    TreeData* first = Make();
    ASSERT_NE(first, nullptr);
    const DBHandle dialog = db_parent_key(tree_);
    int other = 0;
    struct Step {
        const char* what;
        std::function<void()> run;
        DBHandle* key;
    };
    DBHandle key = tree_;
    DBHandle dialog_key = dialog;
    const std::vector<Step> steps = {
        {"as made", [] {}, &key},
        {"another record written", [&] { _ui_attr_modify(tree_, k_Tree, intptr_t(&other), 0); }, &key},
        {"the record written back", [&] { _ui_attr_modify(tree_, k_Tree, intptr_t(first), 0); }, &key},
        {"a key without a record", [] {}, &dialog_key},
        {"the Tree destroyed with its dialog", [&] {
             ui_testing::destroy_device(device_);
             device_.clear();
         }, &key},
        {"a new Tree, perhaps under the same handle", [&] { key = DB_NULL_HANDLE; Make(); key = tree_; }, &key},
    };
    for (const Step& step : steps) {
        // Read once before the change, so that there is a kept answer to go stale.
        (void)tree_data_of(*step.key);
        step.run();
        EXPECT_EQ(tree_data_of(*step.key), tree_data_of_stored(*step.key)) << step.what;
        EXPECT_EQ(tree_data_of(*step.key), tree_data_of_stored(*step.key)) << step.what << ", read again";
    }
    EXPECT_NE(tree_data_of(tree_), nullptr);
}

// A test's refusal of the graph's allocations, counted from the moment it is armed.
struct Refusal {
    static inline int seen = 0;
    static inline int refuse_at = 0;
    static bool refuse(size_t) { return ++seen == refuse_at; }
};

// An insert that fails at any of its allocations but the link's leaves the graph as it was: counts,
// blocks, free lists, the current node, the names it finds and the children's order; a refused link
// leaves the new node in the graph without a parent. The next insert, with nothing refused, takes the
// records the failed one gave back.
TEST_F(TreeOpsTest, AnInsertThatFailsAtAnyAllocationLeavesTheGraphAsItWas) {
    struct State {
        int nodes, links, node_slots, link_slots, node_blocks, link_blocks;
        std::vector<const void*> free_nodes, free_links;
        uiGraphNode* current;
        std::vector<uiGraphNode*> found;
        std::string children;
        bool operator==(const State&) const = default;
    };
    // 3 items: room in both free lists; 50: the node block full; 101: the link block full.
    for (const int items : {3, 50, 101}) {
        TreeData* data = Make();
        uiGraphTop* g = data->graph;
        _ui_krn_modify(tree_, k_TreeRedraw, 0, 0);
        std::vector<std::string> names = {"r"};
        ASSERT_EQ(Insert("r"), 0);
        for (int i = 1; i < items; ++i) {
            names.push_back("item " + std::to_string(i));
            ASSERT_EQ(Append(names.back().c_str(), "r"), 0);
        }
        const auto state = [&] {
            State s{g->active_node_count, g->active_link_count, g->node_slot_count, g->link_slot_count,
                    g->node_block_count, g->link_block_count, {}, {}, g->current, {}, Children("r")};
            for (uiGraphNode* n = g->free_nodes; n != nullptr; n = n->queue_next) {
                s.free_nodes.push_back(n);
            }
            for (uiGraphLink* l = g->free_links; l != nullptr; l = l->parent_next) {
                s.free_links.push_back(l);
            }
            for (const std::string& name : names) {
                s.found.push_back(Node(name.c_str()));
            }
            s.found.push_back(Node("new"));
            return s;
        };
        State before = state();
        const auto insert = [&] {
            return _ui_krn_do_operation_v(tree_, kInsertItemByIndex, 1 << 20, "new", k_ParentName, "r", kLabel,
                                          u"a label", kHelpText, u"a help text", 0);
        };
        graph_set_alloc_refusal(Refusal::refuse);
        int refused = 0, orphans = 0;
        int result = -1;
        for (Refusal::refuse_at = 1; result != 0; ++Refusal::refuse_at) {
            Refusal::seen = 0;
            const std::string text = Messages([&] { result = insert(); });
            if (Refusal::seen < Refusal::refuse_at) {
                // The insert made fewer allocations than the one to refuse: nothing was refused.
                EXPECT_EQ(result, 0) << items << " items";
                break;
            }
            ++refused;
            EXPECT_EQ(result, -1) << items << " items, allocation " << Refusal::refuse_at;
            EXPECT_NE(text.find("llocat"), std::string::npos) << text;
            if (uiGraphNode* orphan = Node("new"); orphan != nullptr) {
                // The link could not be made: the node stays, without a parent, and the parent's
                // children are as they were.
                ++orphans;
                EXPECT_EQ(_ui_tree_first_parent(orphan), nullptr);
                EXPECT_EQ(Children("r"), before.children);
                EXPECT_EQ(g->active_link_count, before.links);
                EXPECT_EQ(g->active_node_count, before.nodes + 1);
                _ui_tree_delete_node(data, orphan);
                before = state();
                continue;
            }
            EXPECT_TRUE(state() == before) << items << " items, allocation " << Refusal::refuse_at;
        }
        graph_set_alloc_refusal(nullptr);
        // The label, help text and name, and a block where a free list is empty.
        EXPECT_EQ(refused, items == 50 ? 6 : items == 101 ? 5 : 3) << items;
        EXPECT_EQ(orphans > 0, items == 101) << items << " items: only a refused link leaves the node";
        const std::vector<const void*> free_nodes = before.free_nodes;
        uiGraphNode* made = Node("new");
        ASSERT_NE(made, nullptr);
        if (!free_nodes.empty()) {
            EXPECT_EQ(static_cast<const void*>(made), free_nodes.front()) << "the free list's first record";
        }
        EXPECT_EQ(Children("r"), before.children + " new");
        EXPECT_EQ(g->active_node_count, before.nodes + 1);
        EXPECT_EQ(g->active_link_count, before.links + 1);
        _ui_krn_modify(tree_, k_TreeRedraw, 1, 0);
    }
}

// A position at or past the children's count appends without walking them; below it the item goes
// before the child at that position (or after it, with the relative placement 1).
TEST_F(TreeOpsTest, PositionsAroundTheChildCountPlaceTheItemAsTheWalkDoes) {
    struct Case {
        int index;
        int after;
        const char* order;
    } cases[] = {
        {1, 1, "A B x C"}, {2, 1, "A B C x"}, {3, 1, "A B C x"}, {4, 1, "A B C x"},
        {1, 0, "A x B C"}, {2, 0, "A B x C"}, {3, 0, "A B C x"}, {4, 0, "A B C x"},
    };
    for (const Case& c : cases) {
        Make();
        ASSERT_EQ(Insert("r"), 0);
        for (const char* name : {"A", "B", "C"}) {
            ASSERT_EQ(Append(name, "r"), 0);
        }
        ASSERT_EQ(InsertAt("x", "r", c.index, c.after), 0) << c.index << " " << c.after;
        EXPECT_EQ(Children("r"), c.order) << c.index << " " << c.after;
    }
}

// InsertItem's Component goes into the row of the item made, which a _Name pair names in place of
// the operation's name.
// A popup menu that the dialog does not hold is named with the dialog.
TEST_F(TreeOpsTest, AnUnknownItemMenuNamesTheDialog) {
    Make();
    ASSERT_EQ(Insert("r"), 0);
    const std::string text =
        Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "r", kPopupMenu, "nomenu", 0), -1); });
    EXPECT_NE(text.find("Tree: Dialog " + device_ + " has no MenuPane named nomenu"), std::string::npos) << text;
}

TEST_F(TreeOpsTest, AnInsertedItemsComponentIsPlacedInItsOwnRow) {
    struct Case {
        const char* given_name; // the _Name pair, null for none
        const char* item;       // the item the insert makes
    } cases[] = {{nullptr, "x"}, {"y", "y"}};
    for (const Case& c : cases) {
        Make();
        ASSERT_EQ(Insert("r"), 0);
        const DBHandle kid = _ui_krn_create_component(tree_, "kid", uintptr_t("PushButton"), 0);
        ASSERT_NE(kid, DB_NULL_HANDLE);
        const int result =
            c.given_name == nullptr
                ? _ui_krn_do_operation_v(tree_, kInsertItem, "", "x", k_ParentName, "r", kComponent, "kid", 0)
                : _ui_krn_do_operation_v(tree_, kInsertItem, "", "x", k_ParentName, "r", k_Name, c.given_name,
                                         kComponent, "kid", 0);
        ASSERT_EQ(result, 0) << c.item;
        ASSERT_NE(Node(c.item), nullptr) << c.item;
        EXPECT_EQ(_ui_tree_cell_component(tree_, c.item, ""), kid) << c.item;
        char* placed = nullptr;
        ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, c.item, kComponent, &placed, 0), 0) << c.item;
        ASSERT_NE(placed, nullptr) << c.item;
        EXPECT_STREQ(placed, "kid") << c.item;
        std::free(placed);
        EXPECT_EQ(_ui_tree_cell_component(tree_, "r", ""), DB_NULL_HANDLE) << c.item;
    }
}

// A rename whose copy of the new name cannot be made fails and leaves the node under its old name,
// in the name table and as the Tree's root name; with memory again the same rename goes through.
TEST_F(TreeOpsTest, ARenameThatCannotCopyTheNameKeepsTheOldOne) {
    struct Case {
        const char* what;
        std::function<int()> rename;
    } cases[] = {
        {"TreeNodeRename", [&] { return _ui_krn_do_operation_v(tree_, kTreeNodeRename, "r", "root"); }},
        {"ItemModify", [&] { return _ui_krn_do_operation_v(tree_, kItemModify, "r", k_Name, "root", kLabel, u"new", 0); }},
    };
    for (const Case& c : cases) {
        TreeData* data = Family();
        ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "r", kLabel, u"old", 0), 0);
        uiGraphNode* root = Node("r");
        graph_set_alloc_refusal([](size_t) { return true; });
        const int refused = c.rename();
        graph_set_alloc_refusal(nullptr);
        EXPECT_EQ(refused, -1) << c.what;
        EXPECT_EQ(Node("r"), root) << c.what;
        EXPECT_EQ(Node("root"), nullptr) << c.what;
        EXPECT_STREQ(root->detail()->name, "r") << c.what;
        EXPECT_EQ(Text(k_TreeRootNode), "r") << c.what;
        EXPECT_EQ(data->root, root) << c.what;
        EXPECT_EQ(Children("r"), "a b c") << c.what;
        char16_t* label = nullptr;
        ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, "r", kLabel, &label, 0), 0) << c.what;
        EXPECT_EQ(std::u16string(label), u"old") << c.what << ": a failed rename stops the modify";
        std::free(label);

        EXPECT_EQ(c.rename(), 0) << c.what;
        EXPECT_EQ(Node("root"), root) << c.what;
        EXPECT_EQ(Node("r"), nullptr) << c.what;
        EXPECT_EQ(Text(k_TreeRootNode), "root") << c.what;
        EXPECT_EQ(Children("root"), "a b c") << c.what;
    }
}

TEST_F(TreeOpsTest, MovesRenamesAndTheirRefusals) {
    TreeData* data = Family();
    Insert("a1", "a");
    struct Case {
        const char* node;
        const char* parent;
        const char* before;
        const char* message; // null: the move succeeds
    } cases[] = {
        {"a", "a", "", "tree_node_move: New parent <a> is descendant of Node <a>"},
        {"a", "a1", "", "tree_node_move: New parent <a1> is descendant of Node <a>"},
        {"b", "r", "b", "tree_node_move: Cannot move a node before itself"},
        {"b", "r", "a1", "tree_node_move: \"Before\" Node <a1> not found"}, // a child of another parent
        {"r", "a", "", "tree_node_move: Node <r> is the root Node"},
        {"c", "r", "a", nullptr},
    };
    for (const Case& c : cases) {
        const std::string text =
            Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kTreeNodeMove, c.node, c.parent, c.before),
                                     c.message == nullptr ? 0 : -1) << c.node; });
        if (c.message != nullptr) {
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
    EXPECT_EQ(Children("r"), "c a b");
    // Moving under a collapsed parent hides the subtree; under an expanded one shows it again.
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kTreeNodeMove, "b", "a1", ""), 0);
    EXPECT_EQ(Node("b")->flags & kNodeVisible, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kTreeNodeMove, "b", "r", ""), 0);
    EXPECT_NE(Node("b")->flags & kNodeVisible, 0);
    // A moved subtree keeps its children.
    Append("b1", "b");
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kTreeNodeMove, "b", "c", ""), 0);
    EXPECT_EQ(Children("b"), "b1");
    EXPECT_EQ(Children("c"), "b");
    EXPECT_EQ(_ui_tree_first_parent(Node("b")), Node("c"));

    std::string text = Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kTreeNodeRename, "a", "a"), -1); });
    EXPECT_NE(text.find("tree_node_rename: Node <a> already exists"), std::string::npos) << text;
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "r", k_Name, "root", 0), 0);
    EXPECT_EQ(Text(k_TreeRootNode), "root");
    EXPECT_EQ(data->root, Node("root"));
    EXPECT_EQ(Node("r"), nullptr);
}

TEST_F(TreeOpsTest, DeletingAParentDeletesItsSubtreeChildrenFirst) {
    TreeData* data = Family();
    Append("a1", "a");
    Append("a2", "a");
    EXPECT_EQ(DeleteLoggingReleases(data, "a"), (std::vector<std::string>{"a1", "a2", "a"}));
    EXPECT_EQ(Children("r"), "b c");
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kDeleteItems, 0, nullptr), 0);
    // Deleting the root empties the Tree; a new root may follow.
    const char* root[] = {"r"};
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kDeleteItems, 1, root), 0);
    EXPECT_EQ(data->root, nullptr);
    EXPECT_EQ(Text(k_TreeRootNode), "");
    EXPECT_EQ(Insert("again"), 0);
}

// The deletion walk hands out the subtree's nodes while it deletes the ones it handed out before,
// several places behind. Over shapes wider and deeper than that distance, with child orders that
// differ from the order the records were taken and nodes whose links to their parents were made
// again by moves, hanging under the first or the last child of the root, the nodes must go children
// first, siblings in child order, exactly as a walk of the whole subtree made before the first
// deletion lists them, and nothing outside the subtree goes.
TEST_F(TreeOpsTest, SubtreesGoChildrenFirstInChildOrderWhateverTheirShape) {
    struct Shape {
        const char* what;
        int count;
        int (*parent_of)(int i); // of node i > 0, below i
        int position;            // 0 first, 1 last among its siblings
        bool (*moved)(int i);    // moved afterwards, in order, before the first child of its grandparent
    };
    const auto binary = [](int i) { return (i - 1) / 2; };
    const Shape shapes[] = {
        {"a leaf", 1, nullptr, 1, nullptr},
        {"fewer nodes than the walk runs ahead", 5, binary, 1, nullptr},
        {"a chain", 40, [](int i) { return i - 1; }, 1, nullptr},
        {"wide and shallow", 61, [](int i) { return i <= 20 ? 0 : (i - 21) / 2 + 1; }, 1, nullptr},
        {"binary, children put first", 63, binary, 0, nullptr},
        {"a spine with two teeth a joint", 90, [](int i) { return i % 3 == 0 ? i - 3 : i / 3 * 3; }, 0, nullptr},
        {"binary, every third node moved up", 47, binary, 1, [](int i) { return i >= 3 && i % 3 == 0; }},
    };
    // Under "a" the subtree has siblings after it; under "c", the last child, its parent follows it.
    for (const char* holder : {"a", "c"}) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(shape.what) + " under " + holder);
            TreeData* data = Family();
            const auto name = [](int i) { return "s" + std::to_string(i); };
            ASSERT_EQ(Append(name(0).c_str(), holder), 0);
            for (int i = 1; i < shape.count; ++i) {
                const std::string parent = name(shape.parent_of(i));
                ASSERT_EQ(
                    InsertAt(name(i).c_str(), parent.c_str(), shape.position == 0 ? 0 : 1 << 20, shape.position), 0);
            }
            for (int i = 1; shape.moved != nullptr && i < shape.count; ++i) {
                if (shape.moved(i)) {
                    const std::string grandparent = name(shape.parent_of(shape.parent_of(i)));
                    const std::string first = _ui_graph_first_child(Node(grandparent.c_str()))->detail()->name;
                    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kTreeNodeMove, name(i).c_str(), grandparent.c_str(),
                                                     first.c_str()),
                              0);
                    ASSERT_EQ(Children(grandparent.c_str()).rfind(name(i) + " ", 0), 0u);
                }
            }
            // The expected order: every node after its children, the children in their order.
            std::vector<std::string> expected;
            const std::function<void(uiGraphNode*)> visit = [&](uiGraphNode* n) {
                for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr; c = _ui_graph_next_sibling(c)) {
                    visit(c);
                }
                expected.emplace_back(n->detail()->name);
            };
            visit(Node(holder));
            ASSERT_EQ(expected.size(), size_t(shape.count) + 1);
            EXPECT_EQ(DeleteLoggingReleases(data, holder), expected);
            EXPECT_EQ(Children("r"), std::string(holder) == "a" ? "b c" : "a b");
            EXPECT_EQ(data->graph->active_node_count, 3);
            EXPECT_EQ(data->nodes_in_use, 3);
            for (const std::string& gone : expected) {
                EXPECT_EQ(Node(gone.c_str()), nullptr) << gone;
            }
            // The records freed go back into use.
            ASSERT_EQ(Append("again", "b"), 0);
            EXPECT_EQ(Children("b"), "again");
        }
    }
}

TEST_F(TreeOpsTest, ADeepChainDeletesFromItsRoot) {
    TreeData* data = Make();
    ASSERT_EQ(_ui_krn_modify(tree_, k_TreeRedraw, 0, 0), 0);
    Insert("n0");
    constexpr int kDepth = 100000;
    for (int i = 1; i < kDepth; ++i) {
        const std::string name = "n" + std::to_string(i), parent = "n" + std::to_string(i - 1);
        ASSERT_EQ(Insert(name.c_str(), parent.c_str()), 0);
    }
    const char* root[] = {"n0"};
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kDeleteItems, 1, root), 0);
    EXPECT_EQ(data->graph->active_node_count, 0);
    ASSERT_EQ(_ui_krn_modify(tree_, k_TreeRedraw, 1, 0), 0);
}

TEST_F(TreeOpsTest, AutoCheckParentsFollowTheirChildren) {
    TreeData* data = Family(" (t.ListType 2) (t.AutoCheck 1)");
    (void)data;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "a", kSet, 1, 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "b", kSet, 1, 0), 0);
    int32_t set = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, "r", kSet, &set, 0), -1) << "a mixed node has no set state";
    int32_t mixed = -1;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, "r", k_MixedValue, &mixed, 0), 0);
    EXPECT_EQ(mixed, 1);
    // Deleting the last unset child leaves only set children: the parent follows them.
    const char* c[] = {"c"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kDeleteItems, 1, c), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, "r", kSet, &set, 0), 0);
    EXPECT_EQ(set, 1);
    // Setting the parent sets the whole subtree; a mixed box toggles to set.
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "r", kSet, 0, 0), 0);
    EXPECT_EQ(tree_check_state(Node("a")), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "b", k_MixedValue, 1, 0), 0);
    EXPECT_EQ(tree_check_state(Node("b")), 2);
    tree_toggle_check_step(tree_data_of(tree_)->graph, Node("b"));
    EXPECT_EQ(tree_check_state(Node("b")), 1);
}

TEST_F(TreeOpsTest, InquiriesAnswerFromTheGraph) {
    TreeData* data = Family();
    int32_t count = -1;
    char** names = reinterpret_cast<char**>(1);
    ui_tree_ntype_op_t type;
    type.name = "Unused";
    ASSERT_EQ(_ui_tree_add_nodetype_op(tree_, &type), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kNodesOfType, "Unused", &count, &names), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, nullptr);
    // A type with nodes: the Tree keeps the array until the next call, which frees it.
    char* type_name = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, "a", k_ClassName, &type_name, 0), 0);
    const std::string used = type_name != nullptr ? type_name : "";
    std::free(type_name);
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(_ui_krn_do_operation_v(tree_, kNodesOfType, used.c_str(), &count, &names), 0) << used;
        ASSERT_GT(count, 0);
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names[count], nullptr);
    }
    // The item at the header row, and over a row.
    data->graph->header_height = 20;
    const int32_t header[2] = {10, 5};
    char* name = reinterpret_cast<char*>(1);
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kItemFromPosition, header, &name), 0);
    EXPECT_EQ(name, nullptr);
    // Display text at the Tree's header and over a row.
    _ui_attr_modify(tree_, kHelpText, intptr_t(u"Parts"), 0);
    _ui_attr_modify(tree_, kLabel, intptr_t(u"Part"), 0);
    int32_t rect[4] = {-1, -1, -1, -1};
    char16_t* label = nullptr;
    char16_t* help = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, 2309, header, rect, &label, &help), 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"Part");
    EXPECT_EQ(std::u16string(help), u"Parts");
    EXPECT_EQ(rect[3], 20);
    std::free(label);
    std::free(help);
    const int32_t far_left[2] = {-5, 40};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, 2309, far_left, rect, &label, &help), 0);
    EXPECT_EQ(label, nullptr);
    EXPECT_EQ(rect[2], 0);
    // Index, parent and children of an item.
    int32_t index = -1, children = -1;
    char* parent = nullptr;
    char** child_names = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, "c", k_Index, &index, k_ParentName, &parent, 0), 0);
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(parent, "r");
    std::free(parent);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, "r", k_ChildNames, &children, &child_names, 0), 0);
    ASSERT_EQ(children, 3);
    EXPECT_STREQ(child_names[2], "c");
    tree_free_names(child_names, children);
    std::string text = Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kRowModify, "a", kLabel, u"x", 0), -1); });
    EXPECT_NE(text.find("Tree RowModify: Cannot modify"), std::string::npos) << text;
}

// A Tree's graph asks the Tree for what names a node's style and an unknown node type: a style the
// Tree can load is kept with the node, and a type the resolver asks for comes from the Tree's own
// node-type operation, which keeps the Tree's lists of the types beside the graph's.
TEST_F(TreeOpsTest, StylesAndResolvedTypesAreTheTreesOwn) {
    TreeData* data = Make();
    ASSERT_EQ(Insert("r"), 0);
    const std::string style = ::testing::TempDir() + "tree_item_style";
    std::ofstream(style + ".sdf", std::ios::binary) << "Name = Tree item\n[Tree]\nContentMargins = 3, 3, 3, 3\n";
    const int index = _ui_style_load(style.c_str(), 0, 0, nullptr);
    ASSERT_GT(index, 0);
    const auto style_of = [&](const char* item) {
        char* name = nullptr;
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, item, kStyle, &name, 0), 0);
        const std::string out = name != nullptr ? name : "";
        std::free(name);
        return out;
    };
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kInsertItem, "", "styled", k_ParentName, "r", kStyle, style.c_str(), 0), 0);
    EXPECT_EQ(style_of("styled"), style);
    EXPECT_EQ(Node("styled")->detail()->extra().style_id, index);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "r", kStyle, style.c_str(), 0), 0);
    EXPECT_EQ(style_of("r"), style) << "set by a modify";
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "r", kStyle, "no such style", 0), 0);
    EXPECT_EQ(style_of("r"), style) << "a style the Tree cannot load leaves the node's";

    static std::vector<std::string> asked;
    asked.clear();
    uiGraphNodeRequest q;
    q.name = "leaf";
    q.node_type = "Leaf";
    q.type_resolver = [](const char* device, const char* component, ui_tree_ntype_t* type) {
        asked = {device, component, type->name};
        return 0;
    };
    q.mask = kReqTypeResolver;
    int added = 0;
    uiGraphNode* leaf = _ui_graph_add_node(data->graph, &q, &added);
    ASSERT_NE(leaf, nullptr);
    EXPECT_STREQ(leaf->detail()->type->name, "Leaf");
    EXPECT_EQ(asked, (std::vector<std::string>{device_, "t", "Leaf"}));
    const auto* names = static_cast<const char* const*>(_ui_attr_retrieve_ptr(tree_, kTreeNodeTypeNames));
    const int count = _ui_attr_count(tree_, kTreeNodeTypeNames);
    ASSERT_GT(count, 0);
    EXPECT_STREQ(names[count - 1], "Leaf");
    for (int a : {kTreeNodeTypeHelpTexts, kTreeNodeTypePrefixs, kTreeNodeTypeAppends, kTreeNodeTypeExpandedImages,
                  kTreeNodeTypeCollapsedImages}) {
        EXPECT_EQ(_ui_attr_count(tree_, a), count) << a;
    }
}

// A style whose own TreeRow part gives the row background marks a node as having its own background,
// whether the style comes with the node or later by a modify.
TEST_F(TreeOpsTest, AStyleWithItsOwnRowPartGivesTheNodeItsOwnBackground) {
    Make();
    ASSERT_EQ(Insert("r"), 0);
    const std::string row_style = ::testing::TempDir() + "tree_row_style";
    std::ofstream(row_style + ".sdf", std::ios::binary) << "Name = Tree row\n[TreeRow]\nBackgroundColor = 1\n";
    const std::string plain_style = ::testing::TempDir() + "tree_plain_style";
    std::ofstream(plain_style + ".sdf", std::ios::binary) << "Name = Tree plain\n[Tree]\nContentMargins = 1, 1, 1, 1\n";
    ASSERT_GT(_ui_style_load(row_style.c_str(), 0, 0, nullptr), 0);
    ASSERT_GT(_ui_style_load(plain_style.c_str(), 0, 0, nullptr), 0);
    const auto own_background = [&](const char* item) { return (Node(item)->flags & kNodeOwnBackground) != 0; };
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kInsertItem, "", "rowed", k_ParentName, "r", kStyle, row_style.c_str(), 0),
              0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kInsertItem, "", "plain", k_ParentName, "r", kStyle, plain_style.c_str(), 0),
              0);
    EXPECT_TRUE(own_background("rowed"));
    EXPECT_FALSE(own_background("plain"));
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "plain", kStyle, row_style.c_str(), 0), 0);
    EXPECT_TRUE(own_background("plain")) << "set by a modify";
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "plain", kStyle, plain_style.c_str(), 0), 0);
    EXPECT_FALSE(own_background("plain")) << "and cleared by the next";
}

// TreeDragEnabled, in a loaded resource or by a modify, makes the Tree's nodes draggable and the
// Tree a site for component drops: ValidDropSite follows, and the component bit of ValidDropTypes
// comes and goes with it while the other bits stay.
TEST_F(TreeOpsTest, TreeDragEnabledMakesTheTreeTakeComponentDrops) {
    const auto state = [&] {
        return std::to_string(_ui_attr_retrieve_int(tree_, kValidDragSite)) + " " +
               std::to_string(_ui_attr_retrieve_int(tree_, kValidDropSite)) + " " +
               std::to_string(_ui_attr_retrieve_int(tree_, kValidDropTypes) & 0xF) + " " +
               std::to_string(_ui_attr_retrieve_int(tree_, kTreeDragEnabled));
    };
    // As the resource text gives it: the value moves to ValidDragSite.
    Make(" (t.ValidDropTypes 0) (t.TreeDragEnabled True)");
    EXPECT_EQ(state(), "1 1 8 0");
    ASSERT_EQ(_ui_krn_modify(tree_, kValidDropTypes, 5, 0), 0);
    ASSERT_EQ(_ui_krn_modify(tree_, kTreeDragEnabled, 0, 0), 0);
    EXPECT_EQ(state(), "0 0 5 0");
    ASSERT_EQ(_ui_krn_modify(tree_, kTreeDragEnabled, 1, 0), 0);
    EXPECT_EQ(state(), "1 1 13 0");
}

// Beside its label a row is hit only when the node's own style gives the row its background: a row
// coloured by RowModify alone, or one whose style has no row part, is not hit there.
TEST_F(TreeOpsTest, BesideItsLabelARowIsHitOnlyThroughItsOwnRowStyle) {
    TreeData* data = Make();
    ASSERT_EQ(Insert("r"), 0);
    const std::string row_style = ::testing::TempDir() + "tree_row_hit_style";
    std::ofstream(row_style + ".sdf", std::ios::binary) << "Name = Tree row hit\n[TreeRow]\nBackgroundColor = 1\n";
    ASSERT_GT(_ui_style_load(row_style.c_str(), 0, 0, nullptr), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kInsertItem, "", "rowed", k_ParentName, "r", kStyle, row_style.c_str(), 0),
              0);
    ASSERT_EQ(Insert("coloured", "r"), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kRowModify, "coloured", kBackgroundColor, 4, 0), 0);
    ASSERT_EQ(Insert("plain", "r"), 0);
    _ui_tree_expand_node(data, data->root, 0);
    struct Case {
        const char* name;
        bool own_background, hit;
    } const cases[] = {{"rowed", true, true}, {"coloured", true, false}, {"plain", false, false}};
    for (const Case& c : cases) {
        const uiGraphNode* n = Node(c.name);
        ASSERT_NE(n->y, -1) << c.name;
        EXPECT_EQ((n->flags & kNodeOwnBackground) != 0, c.own_background) << c.name;
        const int y = n->y + n->height / 2;
        EXPECT_EQ(_ui_tree_node_at(data->graph, n->x + n->width + 20, y) == n, c.hit) << c.name;
        EXPECT_EQ(_ui_tree_node_at(data->graph, n->x + 1, y), n) << c.name << " on its label";
    }
}

// A node type's prefix and append text join an HTML label as rich text: the component's symbol tokens
// in them become pictures, behind the label's marker whatever its case.
TEST_F(TreeOpsTest, TypeTextsOfAnHtmlLabelShowTheTreesSymbols) {
    TreeData* data = Make(" (t.RichText 2)");
    static const char* names[] = {"ok"};
    static const char* images[] = {"ok.png"};
    ASSERT_EQ(_ui_attr_modify(tree_, k_TokenStart, u'[', 0), 0);
    ASSERT_EQ(_ui_attr_modify(tree_, k_TokenEnd, u']', 0), 0);
    ASSERT_EQ(_ui_attr_modify(tree_, kSymbolNames, reinterpret_cast<intptr_t>(names), 1), 0);
    ASSERT_EQ(_ui_attr_modify(tree_, kSymbolImages, reinterpret_cast<intptr_t>(images), 1), 0);
    ui_tree_ntype_t type;
    type.name = "Default";
    type.prefix = u"[ok] ";
    type.append = u" [ok]";
    Messages([&] { ASSERT_NE(_ui_graph_add_node_type(data->graph, &type), nullptr); });
    ASSERT_EQ(Insert("r"), 0);
    const struct {
        const char16_t* label;
        std::u16string shown;
    } cases[] = {
        {u"<HTML>x", u"<HTML><IMG src=\"ok.png\"> x <IMG src=\"ok.png\">"},
        {u"<html><b>y</b>", u"<html><IMG src=\"ok.png\"> <b>y</b> <IMG src=\"ok.png\">"},
        {u"plain", u"[ok] plain [ok]"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "r", kLabel, c.label, 0), 0);
        EXPECT_EQ(_ui_graph_get_node_label(data->graph, Node("r")), c.shown);
    }
}

// An animation of two frames in the image registry, entered as a file's frames are.
DBHandle AnimatedImage(const char* name) {
    static uint8_t pixels[2 * 2 * 4] = {};
    const uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 2, 32, -1, -1, pixels};
    const DBHandle first = _ui_image_add(name, &frame);
    const DBHandle second = _ui_image_add((std::string(name) + ":1").c_str(), &frame);
    _ui_krn_image_set_related(second, first);
    const int32_t members[] = {int32_t(first), int32_t(second)};
    const int32_t delays[] = {100, 100};
    _ui_krn_image_set_arrays(first, 2, members, delays);
    _ui_krn_image_set_flag(first, UI_IMAGE_HAS_MEMBERS | UI_IMAGE_ANIMATED);
    return first;
}

// A node's image tells its node of each change (an animation's next frame), which draws the node
// again, until the node takes another image, goes, or its Tree does: none may be told after that.
TEST_F(TreeOpsTest, AnAnimatedImageRedrawsItsNodeUntilTheNodeLetsItGo) {
    const DBHandle spinner = AnimatedImage("tree spinner");
    ASSERT_NE(spinner, DB_NULL_HANDLE);
    const auto watched = [&] { return _ui_krn_image_get_companion_pointer(spinner) != nullptr; };
    TreeData* data = Family();
    const auto queued_by_a_frame = [&](const char* item) {
        _ui_tree_begin_hold(data);
        _ui_image_animation_tick(spinner);
        const bool queued = (Node(item)->flags & kNodeQueued) != 0;
        _ui_tree_end_hold(data);
        return queued;
    };
    const auto show = [&](const char* item, const char* image) {
        return _ui_krn_do_operation_v(tree_, kItemModify, item, kBitmap, image, 0);
    };
    ASSERT_EQ(show("a", "tree spinner"), 0);
    EXPECT_TRUE(watched());
    EXPECT_TRUE(queued_by_a_frame("a"));
    ASSERT_EQ(show("a", ""), 0);
    EXPECT_FALSE(watched()) << "a took another image";
    EXPECT_FALSE(queued_by_a_frame("a"));

    ASSERT_EQ(show("b", "tree spinner"), 0);
    ASSERT_EQ(show("c", "tree spinner"), 0);
    const char* b[] = {"b"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kDeleteItems, 1, b), 0);
    EXPECT_TRUE(watched()) << "c still shows it";
    EXPECT_TRUE(queued_by_a_frame("c"));
    ui_testing::destroy_device(device_);
    device_.clear();
    EXPECT_FALSE(watched()) << "the Tree went";
}

// A node's own image wider or taller than the Tree's image column widens or heightens the node; the
// margins of its own style's node part, and of its row part when the style defines one, heighten it.
TEST_F(TreeOpsTest, ANodesImageAndStyleMarginsTakePartInItsSize) {
    static uint8_t pixels[30 * 30 * 4] = {};
    const uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 30, 30, 32, -1, -1,
                             pixels};
    ASSERT_NE(_ui_image_add("tree wide node image", &frame), DB_NULL_HANDLE);
    const std::string node_style = ::testing::TempDir() + "tree_node_margins";
    std::ofstream(node_style + ".sdf", std::ios::binary)
        << "Name = Node margins\n[TreeNode]\nBackgroundColor = 2\nContentMargins = 0, 6, 0, 6\n";
    const std::string row_style = ::testing::TempDir() + "tree_node_row_margins";
    std::ofstream(row_style + ".sdf", std::ios::binary)
        << "Name = Row margins\n[TreeNode]\nBackgroundColor = 2\nContentMargins = 0, 6, 0, 6\n"
        << "[TreeRow]\nBackgroundColor = 2\nContentMargins = 0, 3, 0, 3\n";
    ASSERT_GT(_ui_style_load(node_style.c_str(), 0, 0, nullptr), 0);
    ASSERT_GT(_ui_style_load(row_style.c_str(), 0, 0, nullptr), 0);
    TreeData* data = Family(" (t.ImageWidth 8)");
    uiGraphTop* g = data->graph;
    ASSERT_EQ(g->max_image_width, 8);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "a", kBitmap, "tree wide node image", 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "b", kStyle, node_style.c_str(), 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "c", kStyle, row_style.c_str(), 0), 0);
    const auto size = [&](const char* item) {
        int w = 0, h = 0;
        _ui_graph_measure_node(g, Node(item), &w, &h);
        return std::pair{w, h};
    };
    const auto even_row = [&](int content) { return std::max(content + (content & 1), g->row_height); };
    const int text = std::max({Node("r")->detail()->text_height, g->max_image_height, g->line_height});
    ASSERT_EQ(size("r").second, even_row(text + 2));
    EXPECT_EQ(size("a").first, size("r").first + 4 + 30) << "the image's width, not the column's";
    EXPECT_EQ(size("a").second, even_row(30 + 2));
    EXPECT_EQ(size("b").second, even_row(text + 12));
    EXPECT_EQ(size("c").second, even_row(text + 12 + 6));
}

// The Tree's check images come from its attributes and size the check box; a symbol image raises the
// largest image height the rows are measured with.
TEST_F(TreeOpsTest, CheckAndSymbolImagesSizeTheRows) {
    static uint8_t pixels[30 * 30 * 4] = {};
    const auto define = [](const char* name, int width, int height) {
        const uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, width, height, 32,
                                 -1, -1, pixels};
        return _ui_image_add(name, &frame);
    };
    const DBHandle box = define("tree big check", 20, 22);
    ASSERT_NE(box, DB_NULL_HANDLE);
    ASSERT_NE(define("tree tall symbol", 6, 30), DB_NULL_HANDLE);
    TreeData* data = Make(" (t.ListType 2) (t.Unselected_image \"tree big check\")");
    uiGraphTop* g = data->graph;
    EXPECT_EQ(g->check_unchecked, uiImage(uint32_t(box)));
    EXPECT_EQ(g->check_width, 20);
    EXPECT_EQ(g->check_height, 22);
    EXPECT_NE(g->check_checked, kNoImage) << "the check button's own image";
    EXPECT_GE(g->max_image_height, 22);
    data = Make(" (t.SymbolNames \"tall\") (t.SymbolImages \"tree tall symbol\")");
    EXPECT_EQ(data->graph->max_image_height, 30);
    EXPECT_EQ(data->graph->check_width, 0) << "no check boxes";
}

// With a negative TreeChildIndent the children of every sibling start past the widest of the siblings.
TEST_F(TreeOpsTest, AnAutomaticIndentTakesTheWidestSibling) {
    TreeData* data = Family(" (t.TreeChildIndent -1)");
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "c", kLabel, u"a much longer label", 0), 0);
    ASSERT_EQ(Append("a1", "a"), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "a", k_Expanded, 1, 0), 0);
    const uiGraphNode* a = Node("a");
    const uiGraphNode* c = Node("c");
    ASSERT_GT(c->measured_width, a->measured_width);
    EXPECT_EQ(Node("a1")->x, a->x + c->measured_width + 4 + data->expander_width);
}

// Expanding a node shows its children only while every ancestor is shown and expanded: a graph-level
// collapse above leaves the node itself shown, but not its children.
TEST_F(TreeOpsTest, ExpandingUnderACollapsedAncestorShowsNoChildren) {
    TreeData* data = Family();
    ASSERT_EQ(Append("a1", "a"), 0);
    _ui_graph_collapse_node(data->root);
    ASSERT_NE(Node("a")->flags & kNodeVisible, 0);
    _ui_tree_expand_node(data, Node("a"), 0);
    EXPECT_NE(Node("a")->flags & kNodeExpanded, 0);
    EXPECT_EQ(Node("a1")->flags & kNodeVisible, 0);
    _ui_graph_expand_node(data->root);
    _ui_tree_collapse_node(data, Node("a"));
    _ui_tree_expand_node(data, Node("a"), 0);
    EXPECT_NE(Node("a1")->flags & kNodeVisible, 0) << "under a shown chain";
}

// A repaint of an area queues exactly the rows that cross it, also below a root that is not shown.
TEST_F(TreeOpsTest, AnAreaRedrawQueuesTheRowsItCrosses) {
    for (const int root_shown : {1, 0}) {
        SCOPED_TRACE(root_shown);
        TreeData* data = Make(std::string(" (t.TreeDisplayRoot ") + (root_shown != 0 ? "1" : "0") + ")");
        ASSERT_EQ(Insert("r"), 0);
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(Append(("n" + std::to_string(i)).c_str(), "r"), 0);
        }
        _ui_tree_expand_node(data, data->root, 0);
        uiGraphTop* g = data->graph;
        const uiGraphNode* first = Node("n20");
        const uiGraphNode* last = Node("n24");
        ASSERT_GT(last->y, first->y);
        _ui_tree_begin_hold(data);
        tree_area_redraw(g, 0, first->y, 500, last->y + last->height);
        std::vector<std::string> queued;
        for (int i = 0; i < 40; ++i) {
            const std::string name = "n" + std::to_string(i);
            if ((Node(name.c_str())->flags & kNodeQueued) != 0) {
                queued.push_back(name);
            }
        }
        _ui_tree_end_hold(data);
        EXPECT_EQ(queued, (std::vector<std::string>{"n20", "n21", "n22", "n23", "n24"}));
    }
}

TEST_F(TreeOpsTest, EnumerationOfAnEmptyTreeCallsNothing) {
    Make();
    static int calls = 0;
    TreeEnumRecord record;
    record.callback = [](void*, void*, const char*, void*, void*) {
        ++calls;
        return 1;
    };
    EXPECT_EQ(tree_enum_nodes(tree_, &record), 0);
    EXPECT_EQ(calls, 0);
}

// The enumeration operation tells its callback the dialog and the Tree by name, node by node.
TEST_F(TreeOpsTest, TheEnumerationOperationNamesTheDialogAndTheTree) {
    enum { kEnumNodes = 2039 };
    Make();
    ASSERT_EQ(Insert("r"), 0);
    ASSERT_EQ(Insert("a", "r"), 0);
    ASSERT_EQ(Insert("b", "r"), 0);
    static std::vector<std::string> seen;
    seen.clear();
    const auto callback = [](void* dialog, void* component, const char* name, void*, void* user) {
        seen.push_back(std::string(dialog != nullptr ? static_cast<const char*>(dialog) : "(none)") + "/" +
                       (component != nullptr ? static_cast<const char*>(component) : "(none)") + ":" + name +
                       ":" + static_cast<const char*>(user));
        return 1;
    };
    ASSERT_EQ(
        _ui_krn_do_operation_v(tree_, kEnumNodes, "r", static_cast<uiGraphEnumFn>(callback), "u", nullptr),
        0);
    const std::string prefix = device_ + "/t:";
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{prefix + "a:u", prefix + "b:u"}));
}

// The subtree walk visits a node before its children in child order and ends at the first visit
// that answers 0: later siblings are not reached.
TEST_F(TreeOpsTest, TheSubtreeWalkEndsAtTheFirstRefusal) {
    TreeData* data = Make();
    ASSERT_EQ(Insert("r"), 0);
    ASSERT_EQ(Insert("a", "r"), 0);
    ASSERT_EQ(Insert("b", "r", "a"), 0);
    ASSERT_EQ(Insert("a1", "a"), 0);
    static std::vector<std::string> seen;
    static std::string refuse;
    const TreeWalkFn visit = [](TreeData*, uiGraphTop*, uiGraphNode* n, intptr_t) {
        seen.emplace_back(n->detail()->name);
        return seen.back() == refuse ? 0 : 1;
    };
    uiGraphNode* root = _ui_graph_find_node(data->graph, "r");
    ASSERT_NE(root, nullptr);
    std::vector<std::string> order;
    struct Case {
        const char* refuse;
        int result;
    };
    for (const Case& c : {Case{"", 1}, Case{"a1", 0}}) {
        seen.clear();
        refuse = c.refuse;
        EXPECT_EQ(_ui_tree_walk_subtree(data, data->graph, root, visit, 0), c.result) << c.refuse;
        if (order.empty()) {
            order = seen;
            ASSERT_EQ(order.size(), 4u);
            EXPECT_EQ(order[0], "r");
            continue;
        }
        const auto at = std::find(order.begin(), order.end(), std::string(c.refuse));
        ASSERT_NE(at, order.end());
        EXPECT_EQ(seen, std::vector<std::string>(order.begin(), at + 1)) << "nothing after the refusal";
    }
}

TEST_F(TreeOpsTest, ColumnDragLimitsOfTheSash) {
    Make();
    _ui_attr_modify(tree_, k_Width, 400, 0);
    int low = 0, high = 0;
    tree_column_drag_limits(tree_, -1, &low, &high);
    EXPECT_EQ(low, 20);
    EXPECT_EQ(high, 380);
}

TEST_F(TreeOpsTest, AttributeRulesTable) {
    struct Case {
        const char* resources;
        int attribute;
        intptr_t value;
        int result;
        int read; // the attribute read afterwards
        int32_t expected;
    } cases[] = {
        {"", kSashPosition, 3, 0, kTreeInitialSashPercent, 5},
        {"", kSashPosition, 99, 0, kTreeInitialSashPercent, 95},
        {" (t.TreeChildIndent 3)", kTreeLinkStyle, 2, 0, kTreeLinkStyle, 95},
        {" (t.TreeChildIndent 3)", kTreeLinkStyle, 2, 0, kAutoOpen, 1},
        {" (t.TreeChildIndent 0)", kTreeLinkStyle, 2, 0, kTreeLinkStyle, 1},
        {" (t.TreeChildIndent 0)", kTreeLinkStyle, 95, 0, kTreeLinkStyle, 1},
        {"", kTreeChildIndent, 7, -1, kTreeChildIndent, 3},
    };
    for (const Case& c : cases) {
        TreeData* data = Make(c.resources);
        // The link style may change only before the Tree is realized.
        void* window = data->graph->native_window;
        data->graph->native_window = nullptr;
        Messages([&] { EXPECT_EQ(tree_modify(tree_, c.attribute, c.value, 0), c.result) << c.resources; });
        EXPECT_EQ(_ui_attr_retrieve_int(tree_, c.read), c.expected) << c.resources << " " << c.attribute;
        data->graph->native_window = window;
    }
    for (int percent : {0, 100}) {
        Make();
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kResetSash, percent), 0);
        EXPECT_EQ(_ui_attr_retrieve_int(tree_, kTreeInitialSashPercent), percent == 0 ? 5 : 95);
    }
}

TEST_F(TreeOpsTest, RowsCannotChangeOnceManaged) {
    Make();
    _ui_attr_modify(tree_, k_Managed, 1, 0); // the kernel's mark of a managed component
    ASSERT_NE(_ui_krn_is_managed(tree_), 0);
    const std::string text = Messages([&] { EXPECT_EQ(tree_modify(tree_, kRows, 12, 0), -1); });
    EXPECT_NE(text.find("Cannot modify attribute <Rows>"), std::string::npos) << text;
}

TEST_F(TreeOpsTest, UserBatchUpdateHoldsRedrawsUntilTrue) {
    Family();
    std::string text = Messages([&] {
        EXPECT_EQ(_ui_krn_modify(tree_, k_TreeRedraw, 0, 0), 0);
        EXPECT_EQ(_ui_krn_modify(tree_, k_TreeRedraw, 0, 0), 0);
    });
    size_t first = text.find("+++++ Enter user batch update");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find("+++++ Enter user batch update", first + 1), std::string::npos) << text;
    int32_t redraw = 1;
    ASSERT_EQ(_ui_krn_inquire(tree_, k_TreeRedraw, &redraw, 0), 0);
    EXPECT_EQ(redraw, 0);
    text = Messages([&] { EXPECT_EQ(_ui_krn_modify(tree_, k_TreeRedraw, 1, 0), 0); });
    EXPECT_NE(text.find("----- Leave user batch update"), std::string::npos) << text;
    ASSERT_EQ(_ui_krn_inquire(tree_, k_TreeRedraw, &redraw, 0), 0);
    EXPECT_EQ(redraw, 1);
    text = Messages([&] { EXPECT_EQ(_ui_krn_modify(tree_, k_TreeCurrentNode, "nowhere", 0), -1); });
    EXPECT_NE(text.find("Node <nowhere> does not exist - cannot be current Node"), std::string::npos) << text;
    EXPECT_EQ(_ui_krn_modify(tree_, k_TreeCurrentNode, "b", 0), 0);
    EXPECT_EQ(tree_data_of(tree_)->graph->current, Node("b"));
}

// ---- Columns.

class TreeColumnsTest : public TreeOpsTest {
protected:
    TreeData* Columns(const char* names = "\"A\"") {
        return Make(std::string(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames ") + names + ")");
    }
    TreeColumn* Column(const char* name) { return _ui_tree_col_find(tree_data_of(tree_), name); }
    int InsertColumns(const char* anchor, std::vector<const char*> names, int after) {
        return _ui_krn_do_operation_v(tree_, kInsertColumns, anchor, int(names.size()), names.data(),
                                      k_RelativePlacement, after, 0);
    }
    std::string Order() {
        std::string out;
        for (const std::string& n : tree_column_names(tree_data_of(tree_))) {
            out += (out.empty() ? "" : " ") + n;
        }
        return out;
    }
};

TEST_F(TreeColumnsTest, WidthsAndJustification) {
    TreeData* data = Columns();
    const int chars = Column("A")->width_chars;
    std::string text = Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", k_Width, 0, 0), -1); });
    EXPECT_NE(text.find("modify_tree_col: Bad width (0)"), std::string::npos) << text;
    EXPECT_EQ(Column("A")->width_chars, chars);
    data->graph->char_width = 8;
    TreeColumnSpec factor;
    factor.name = "A";
    factor.operation = 2;
    factor.width_factor = 1.5;
    factor.mask = kColWidthFactor;
    EXPECT_EQ(tree_modify_column(tree_, &factor), 0);
    EXPECT_EQ(Column("A")->width_pixels, 12);
    EXPECT_EQ(Column("A")->width_chars, 2);
    TreeColumnSpec justify;
    justify.name = "A";
    justify.operation = 2;
    justify.justification = 4;
    justify.mask = kColJustification;
    text = Messages([&] { modify_tree_col(data, Column("A"), &justify); });
    EXPECT_NE(text.find("modify_tree_col: Unsupported justification option 4"), std::string::npos) << text;
    // A fitted title with a sort arrow: the title, the arrow and 16 pixels.
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", kLabel, u"Size", kSortArrow, 1, 0), 0);
    const int plain = [&] {
        Column("A")->sort_arrow = 0;
        _ui_krn_do_operation_v(tree_, kColumnModify, "A", k_Width, -32768, 0);
        return Column("A")->width_pixels;
    }();
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", kSortArrow, 1, k_Width, -32768, 0), 0);
    EXPECT_EQ(Column("A")->width_pixels, plain + 8 + 16);
    EXPECT_GE(plain, 4 * 8); // four characters and the header margins
}

TEST_F(TreeColumnsTest, ResourceColumnsNeedTheAttributeWindowAndReportBadValues) {
    std::string text = Messages([&] { Make(" (t.TreeColumnsNames \"A\" \"B\")"); });
    EXPECT_EQ(Column("A"), nullptr);
    EXPECT_EQ(Column("B"), nullptr);
    const std::string ignored = "No attribute window: TreeColumn creation ignored";
    const size_t first = text.find(ignored);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(ignored, first + 1), std::string::npos) << "written once: " << text;

    text = Messages([&] {
        Columns("\"Default\" \"A\" \"B\") (t.TreeColumnsTitles \"Item\" \"Size\" \"Kind\")"
                " (t.TreeColumnsWidths 12 0 6) (t.TreeColumnsJusts 1 4 3");
    });
    EXPECT_NE(text.find("_ui_tree_col_create: Modifying default TreeColumn"), std::string::npos) << text;
    EXPECT_NE(text.find("modify_tree_col: Bad width (0)"), std::string::npos) << text;
    EXPECT_NE(text.find("modify_tree_col: Unsupported justification option 4"), std::string::npos) << text;
    ASSERT_NE(Column("A"), nullptr);
    ASSERT_NE(Column("B"), nullptr);
    EXPECT_EQ(Column("Default")->width_chars, 12);
    // The refused width and justification leave those the column took from "Default".
    EXPECT_EQ(Column("A")->width_chars, 12);
    EXPECT_EQ(Column("A")->justification, 1);
    EXPECT_EQ(Column("B")->width_chars, 6);
    EXPECT_EQ(Column("B")->justification, 3);
}

TEST_F(TreeColumnsTest, BorderDragsSetPixelsAndDoubleClicksFitTheTitle) {
    TreeData* data = Columns("\"A\") (t.TreeColumnsTitles \"Size\"");
    data->graph->char_width = 8;
    // Positions count "Default" too: A is 1.
    EXPECT_EQ(tree_set_column_pixel_width(tree_, 1, 40, 0), 1);
    EXPECT_EQ(Column("A")->width_pixels, 40);
    EXPECT_EQ(Column("A")->width_chars, 5);
    EXPECT_EQ(tree_set_column_pixel_width(tree_, 1, 52, 1), 0);
    EXPECT_EQ(Column("A")->width_pixels, 52);
    EXPECT_EQ(tree_set_column_pixel_width(tree_, 2, 70, 0), 0);
    EXPECT_EQ(Column("A")->width_pixels, 52);
    std::string text = Messages([&] { tree_set_column_pixel_width(tree_, 1, 3, 0); });
    EXPECT_NE(text.find("modify_tree_col: Bad pixel width (3)"), std::string::npos) << text;
    EXPECT_EQ(Column("A")->width_pixels, 52);

    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", k_Width, -32768, 0), 0);
    const int fitted = Column("A")->width_pixels;
    ASSERT_EQ(tree_set_column_pixel_width(tree_, 1, fitted + 30, 0), 1);
    tree_reset_column_width(tree_, 1);
    EXPECT_EQ(Column("A")->width_pixels, fitted);
    EXPECT_EQ(Column("A")->width_chars, (fitted + 7) / 8);

    _ui_attr_modify(tree_, k_Width, 400, 0);
    EXPECT_EQ(tree_set_column_pixel_width(tree_, -1, 100, 0), 0);
    EXPECT_EQ(data->sash_percent, 25);
}

// The selected cell: each half given alone, unknown names, and what the next inquiry answers.
TEST_F(TreeColumnsTest, TheSelectedCellKeepsAHalfOnlyWhileTheOtherSideIsEmpty) {
    TreeData* data = Family(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\" \"B\")");
    auto cell = [&] { return Text(k_TreeCellSelNode) + "/" + Text(k_TreeCellSelCol); };
    EXPECT_EQ(_ui_tree_set_cell_selected(data, "a", "A"), 1);
    EXPECT_EQ(cell(), "a/A");
    EXPECT_EQ(_ui_tree_set_cell_selected(data, "a", "A"), 0) << "nothing changed";
    std::string said = Messages([&] { EXPECT_EQ(_ui_tree_set_cell_selected(data, "nobody", "A"), 0); });
    EXPECT_NE(said.find("_ui_tree_set_cell_selected: Unknown Node <nobody>"), std::string::npos) << said;
    EXPECT_EQ(cell(), "/A");
    // A column while no node is selected: the node stays empty, the column is stored.
    ASSERT_EQ(_ui_krn_modify(tree_, k_TreeCellSelCol, "B", 0), 0);
    EXPECT_EQ(cell(), "/B");
    // A node while no node is selected keeps the column.
    ASSERT_EQ(_ui_krn_modify(tree_, k_TreeCellSelNode, "b", 0), 0);
    EXPECT_EQ(cell(), "b/B");
    // An unknown column is the empty one, and a column given alone then takes the node with it.
    said = Messages([&] { _ui_krn_modify(tree_, k_TreeCellSelCol, "zzz", 0); });
    EXPECT_NE(said.find("_ui_tree_set_cell_selected: Unknown Column <zzz>"), std::string::npos) << said;
    EXPECT_EQ(cell(), "/");
}

// With _TreeMultiCellHlight the selected cell's column shows in every selected row: switching it on
// selects the selected cell's row as well; switched off, only the selected cell shows.
TEST_F(TreeColumnsTest, MultiCellHighlightShowsTheColumnInEverySelectedRow) {
    TreeData* data = Family(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\" \"B\") (t.SelectByCell True)"
                            " (t.SelectionPolicy 3)");
    ASSERT_EQ(_ui_tree_set_cell_selected(data, "a", "A"), 1);
    uiGraphNode* a = Node("a");
    uiGraphNode* b = Node("b");
    ASSERT_EQ(_ui_graph_select_node(data->graph, b, 1, 0), 1);
    ASSERT_EQ(a->flags & kNodeSelected, 0u);
    TreeColumn* column = Column("A");
    EXPECT_EQ(_ui_tree_cell_is_highlighted(data, b, column), 0);
    ASSERT_EQ(_ui_krn_modify(tree_, k_TreeMultiCellHlight, 1, 0), 0);
    EXPECT_NE(a->flags & kNodeSelected, 0u) << "the selected cell's row is selected";
    EXPECT_EQ(_ui_tree_cell_is_highlighted(data, a, column), 1);
    EXPECT_EQ(_ui_tree_cell_is_highlighted(data, b, column), 1);
    EXPECT_EQ(_ui_tree_cell_is_highlighted(data, Node("c"), column), 0) << "not selected";
    ASSERT_EQ(_ui_krn_modify(tree_, k_TreeMultiCellHlight, 0, 0), 0);
    EXPECT_EQ(_ui_tree_cell_is_highlighted(data, b, column), 0);
    EXPECT_EQ(_ui_tree_cell_is_highlighted(data, a, column), 1);
}

// Deleting the node of the selected cell leaves no cell selected; deleting another node keeps it.
TEST_F(TreeColumnsTest, DeletingTheSelectedCellsNodeClearsTheCell) {
    TreeData* data = Family(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\" \"B\")");
    auto cell = [&] { return Text(k_TreeCellSelNode) + "/" + Text(k_TreeCellSelCol); };
    ASSERT_EQ(_ui_tree_set_cell_selected(data, "b", "A"), 1);
    const char* a[] = {"a"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kDeleteItems, 1, a), 0);
    EXPECT_EQ(cell(), "b/A");
    const char* b[] = {"b"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kDeleteItems, 1, b), 0);
    EXPECT_EQ(cell(), "/");
}

TEST_F(TreeColumnsTest, HidingTheLastColumnKeepsTheSashForLater) {
    TreeData* data = Columns();
    data->sash_percent = 40;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", kVisible, 0, 0), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(tree_, kTreeInitialSashPercent), 40);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", kVisible, 1, 0), 0);
    EXPECT_EQ(data->sash_percent, 40);
}

TEST_F(TreeColumnsTest, InsertingKeepsTheGivenOrder) {
    Columns();
    ASSERT_EQ(InsertColumns("A", {"X", "Y", "Z"}, 1), 0);
    EXPECT_EQ(Order(), "Default A X Y Z");
    Columns();
    ASSERT_EQ(InsertColumns("A", {"X", "Y", "Z"}, 0), 0);
    EXPECT_EQ(Order(), "Default X Y Z A");
    // Two columns with three labels create nothing.
    const char16_t* labels[] = {u"1", u"2", u"3"};
    const char* two[] = {"P", "Q"};
    const std::string text = Messages([&] {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kInsertColumns, "", 2, two, kColumnLabels, 3, labels, 0), -1);
    });
    EXPECT_NE(text.find("Number of:"), std::string::npos) << text;
    EXPECT_EQ(Order(), "Default X Y Z A");
    const char* taken[] = {"N", "A"};
    Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kInsertColumns, "", 2, taken, 0), -1); });
    EXPECT_EQ(Column("N"), nullptr);
}

// A one-value attribute goes to a single inserted column only: two columns keep ResizableCols.
TEST_F(TreeColumnsTest, OneValueAttributesGoToASingleInsertedColumnOnly) {
    Columns();
    const char* two[] = {"P", "Q"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kInsertColumns, "A", 2, two, kResizeable, 0, kLabel, u"L", 0), 0);
    const char* one[] = {"R"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kInsertColumns, "A", 1, one, kResizeable, 0, kLabel, u"L", 0), 0);
    struct Case {
        const char* name;
        bool resizable;
        const char16_t* title;
    } const cases[] = {{"P", true, u""}, {"Q", true, u""}, {"R", false, u"L"}};
    for (const Case& c : cases) {
        const TreeColumn* column = Column(c.name);
        ASSERT_NE(column, nullptr) << c.name;
        EXPECT_EQ((column->flags & kColumnResizable) != 0, c.resizable) << c.name;
        EXPECT_EQ(std::u16string(column->title != nullptr ? column->title : u""), c.title) << c.name;
    }
}

// ColumnModify renames and selects as it reads the pairs: a later refusal leaves the new name and
// applies none of the collected changes; a refused selection stops the walk.
TEST_F(TreeColumnsTest, ModifyRenamesAtOnceAndAppliesTheRestOnlyWhenAllIsRead) {
    Columns("\"A\" \"B\"");
    Messages([&] {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", k_Name, "N", kLabel, u"New", kCursor, "x", 0),
                  -1);
    });
    ASSERT_NE(Column("N"), nullptr) << "renamed at once";
    EXPECT_EQ(Column("A"), nullptr);
    EXPECT_EQ(std::u16string(Column("N")->title != nullptr ? Column("N")->title : u""), u"") << "the title waits";
    _ui_attr_modify(tree_, kColumnSelectionPolicy, 2, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "B", k_Selected, 1, 0), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "B", k_Selected, 0, kLabel, u"Bee", 0), -1);
    EXPECT_EQ(std::u16string(Column("B")->title != nullptr ? Column("B")->title : u""), u"");
}

// A column's child menu that has gone since it was named answers an empty name, and stays forgotten.
TEST_F(TreeColumnsTest, AGoneChildMenuAnswersEmpty) {
    Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")",
         " (MenuPane cm (Components (PushButton a)) (Resources))");
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", k_ChildMenu, "cm", 0), 0);
    char* menu = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnInquire, "A", k_ChildMenu, &menu, 0), 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu, "cm");
    std::free(menu);
    ASSERT_EQ(_ui_krn_delete_component(ui_testing::component(device_, device_), "cm"), 0);
    for (int i = 0; i < 2; ++i) {
        menu = nullptr;
        ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnInquire, "A", k_ChildMenu, &menu, 0), 0);
        ASSERT_NE(menu, nullptr);
        EXPECT_STREQ(menu, "") << i;
        std::free(menu);
    }
    EXPECT_EQ(Column("A")->child_menu, nullptr);
}

TEST_F(TreeColumnsTest, MovingAndDeletingByNameAndIndex) {
    Columns("\"A\" \"B\" \"C\"");
    enum { kMoveColumns = 2226, kMoveColumnsByIndex = 2303, kDeleteColumnsByIndex = 2306 };
    const char* c[] = {"C"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kMoveColumns, "", 1, c), 0);
    EXPECT_EQ(Order(), "Default C A B");
    const int32_t last[] = {2};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kMoveColumnsByIndex, 0, 1, last), 0); // B after C
    EXPECT_EQ(Order(), "Default C B A");
    const int32_t unknown[] = {0, 7};
    Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kMoveColumnsByIndex, -1, 2, unknown), -1); });
    EXPECT_EQ(Order(), "Default C B A") << "an unknown index moves nothing";
    // Indexes name their columns before any is deleted.
    const int32_t first_two[] = {0, 1};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kDeleteColumnsByIndex, 2, first_two), 0);
    EXPECT_EQ(Order(), "Default A");
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kDeleteColumnsByIndex, 0, nullptr), 0);
}

TEST_F(TreeColumnsTest, ArrayInquiriesAnswerFromTheColumns) {
    Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\" \"B\") (t.TreeColumnsTitles \"Alpha\" \"Beta\")"
         " (t.TreeColumnsWidths 4 6) (t.ColumnSelectionPolicy 3)");
    char16_t** labels = nullptr;
    int32_t* widths = nullptr;
    char** names = nullptr;
    int labels_count = 0, widths_count = 0, names_count = 0;
    ASSERT_EQ(tree_inquire(tree_, kColumnLabels, &labels, &labels_count), 0);
    ASSERT_EQ(labels_count, 2);
    EXPECT_EQ(std::u16string(labels[1]), u"Beta");
    ASSERT_EQ(tree_inquire(tree_, kColumnWidths, &widths, &widths_count), 0);
    ASSERT_EQ(widths_count, 2);
    EXPECT_EQ(widths[0], 4);
    tree_store_selected_columns(tree_, {0, 2});
    ASSERT_EQ(tree_inquire(tree_, k_SelectedColumnNames, &names, &names_count), 0);
    ASSERT_EQ(names_count, 2);
    EXPECT_STREQ(names[0], "Default");
    EXPECT_STREQ(names[1], "B");
    _ui_attr_free(kColumnLabels, &labels, labels_count);
    _ui_attr_free(kColumnWidths, &widths, widths_count);
    _ui_attr_free(k_SelectedColumnNames, &names, names_count);
}

TEST_F(TreeColumnsTest, IndexCountsWithoutDefaultSelectionWithIt) {
    Columns("\"A\" \"B\"");
    int32_t index = -5, selected = -1;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnInquire, "A", k_Index, &index, 0), 0);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnInquire, "Default", k_Index, &index, 0), 0);
    EXPECT_EQ(index, -1);
    _ui_attr_modify(tree_, kColumnSelectionPolicy, 3, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", k_Selected, 1, 0), 0);
    EXPECT_EQ(tree_selected_columns(tree_), (std::vector<int32_t>{1}));
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnInquire, "A", k_Selected, &selected, 0), 0);
    EXPECT_EQ(selected, 1);
    // Browse: selecting replaces, unselecting is refused.
    _ui_attr_modify(tree_, kColumnSelectionPolicy, 2, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "B", k_Selected, 1, 0), 0);
    EXPECT_EQ(tree_selected_columns(tree_), (std::vector<int32_t>{2}));
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "B", k_Selected, 0, 0), -1);
}

TEST_F(TreeColumnsTest, BordersNearThePointer) {
    TreeData* data = Columns("\"A\" \"B\"");
    Column("A")->width_pixels = 80;
    Column("B")->width_pixels = 60;
    Column("B")->flags &= ~kColumnResizable;
    struct Case {
        int x;
        int position;
        int resizable;
    } cases[] = {{78, 1, 1}, {84, 1, 1}, {86, 1, 0}, {139, 2, 0}, {20, 1, 0}};
    for (const Case& c : cases) {
        int resizable = -1;
        EXPECT_EQ(tree_column_border_at_x(tree_, c.x, 1, &resizable), c.position) << c.x;
        EXPECT_EQ(resizable, c.resizable) << c.x;
    }
    data->sash_position = 200;
    int resizable = -1;
    EXPECT_EQ(tree_column_border_at_x(tree_, 198, 0, &resizable), -1);
    EXPECT_EQ(resizable, 1);
    tree_column_border_at_x(tree_, 150, 0, &resizable);
    EXPECT_EQ(resizable, 0);
}

TEST_F(TreeColumnsTest, HeaderClicksUnderEachPolicy) {
    TreeData* data = Columns("\"A\" \"B\" \"C\"");
    ASSERT_NE(_ui_tree_has_header(data), 0);
    constexpr int kRange = 1 << 24;
    struct Click {
        int position;
        int modifiers;
    };
    struct Case {
        int policy;
        std::vector<Click> clicks;
        std::vector<int32_t> selected;
    } cases[] = {
        {1, {{1, 0}, {1, 0}}, {}},
        {4, {{1, 0}, {3, kRange}}, {1, 2, 3}},
        {4, {{1, 0}, {3, kRange}, {2, kRange}}, {1, 2}},
        {2, {{2, 0}, {2, 0}}, {2}},
        {3, {{1, 0}, {3, 0}, {1, 0}}, {3}},
        {3, {{1, 0}, {3, 0}, {2, 4 << 24}}, {2}}, // any modifier: as policy 4, a plain click there
    };
    for (const Case& c : cases) {
        _ui_attr_modify(tree_, kColumnSelectionPolicy, c.policy, 0);
        tree_store_selected_columns(tree_, {});
        for (const Click& k : c.clicks) {
            tree_column_select(tree_, k.position, k.modifiers);
        }
        EXPECT_EQ(tree_selected_columns(tree_), c.selected) << "policy " << c.policy;
    }
    // The selection a range starts from is kept where the Tree keeps it, until a click without range.
    _ui_attr_modify(tree_, kColumnSelectionPolicy, 4, 0);
    tree_store_selected_columns(tree_, {});
    tree_column_select(tree_, 1, 0);
    tree_column_select(tree_, 3, kRange);
    const int32_t* saved = nullptr;
    ASSERT_EQ(_ui_attr_retrieve(tree_, k_InitSelectedColumns, &saved), 1);
    EXPECT_EQ(saved[0], 1);
    tree_column_select(tree_, 2, 0);
    EXPECT_LE(_ui_attr_retrieve(tree_, k_InitSelectedColumns, &saved), 0);
    _ui_attr_modify(tree_, kColumnSelectionPolicy, 0, 0);
    tree_store_selected_columns(tree_, {});
    tree_column_select(tree_, 2, 0);
    EXPECT_TRUE(tree_selected_columns(tree_).empty());
    EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_FocusColumn), 2);
    EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_SelAnchorColumn), 2);
}

TEST_F(TreeColumnsTest, AModifyListAppliesTheCollectedChangesOnlyWhenAllIsRead) {
    Columns("\"A\" \"B\"");
    const std::string text = Messages([&] {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", kLabel, u"New", k_Name, "B", 0), -1);
    });
    EXPECT_NE(text.find("already contains a column named B"), std::string::npos) << text;
    EXPECT_EQ(Column("A")->title == nullptr || std::u16string(Column("A")->title) != u"New", true);
    // Selected column names: positions counting "Default", duplicates dropped, the policy obeyed.
    _ui_attr_modify(tree_, kColumnSelectionPolicy, 1, 0);
    const char* twice[] = {"B", "B"};
    EXPECT_EQ(tree_modify(tree_, k_SelectedColumnNames, intptr_t(twice), 2), 0);
    EXPECT_EQ(tree_selected_columns(tree_), (std::vector<int32_t>{2}));
    const char* both[] = {"A", "B"};
    EXPECT_EQ(tree_modify(tree_, k_SelectedColumnNames, intptr_t(both), 2), -1);
    const char* unknown[] = {"Z"};
    EXPECT_EQ(tree_modify(tree_, k_SelectedColumnNames, intptr_t(unknown), 1), -1);
    EXPECT_EQ(tree_selected_columns(tree_), (std::vector<int32_t>{2}));
}

// Labels and help texts given as message ids take the catalogue's text; an id without text is refused
// and changes nothing.
TEST_F(TreeColumnsTest, MessageIdsGiveTheCataloguesTexts) {
    const char* folder = std::getenv("UI_TREES_TEXT");
    ASSERT_NE(folder, nullptr);
    const std::string dir = folder;
    ASSERT_GE(ozm_search_component_set(u"OZM_TEXT_DIR", std::u16string(dir.begin(), dir.end()).c_str()), 0);
    msg_init(u"uimsg.ndx");
    constexpr int kScrollHere = 0x1044083, kLeftEdge = 0x1044084, kTop = 0x1044086;
    TreeData* data = Columns("\"A\"");
    ASSERT_EQ(Insert("r"), 0);
    uiGraphNode* r = Node("r");
    auto text = [](const char16_t* s) { return s != nullptr ? std::string(s, s + std::char_traits<char16_t>::length(s)) : ""; };
    auto cell = [&](const char* column) -> TreeCell* {
        return _ui_tree_find_cell(&tree_node_of(data, r)->cells, Column(column));
    };
    struct Case {
        const char* what;
        std::function<int(int id)> apply;
        std::function<std::string()> read;
        const char* expected;
    };
    const Case cases[] = {
        {"item label", [&](int id) { return _ui_krn_do_operation_v(tree_, kItemModify, "r", k_LabelMsgID, id, 0); },
         [&] { return text(r->detail()->label); }, "Scroll Here"},
        {"item help", [&](int id) { return _ui_krn_do_operation_v(tree_, kItemModify, "r", k_HelpTextMsgID, id, 0); },
         [&] { return text(r->detail()->extra().help_text); }, "Scroll Here"},
        {"cell label", [&](int id) { return _ui_krn_do_operation_v(tree_, 2160, "r", "A", k_LabelMsgID, id, 0); },
         [&] { return cell("A") != nullptr ? text(cell("A")->label) : "none"; }, "Scroll Here"},
        {"cell help", [&](int id) { return _ui_krn_do_operation_v(tree_, 2160, "r", "A", k_HelpTextMsgID, id, 0); },
         [&] { return cell("A") != nullptr ? text(cell("A")->help_text) : "none"; }, "Scroll Here"},
        {"column title", [&](int id) { return _ui_krn_do_operation_v(tree_, kColumnModify, "A", k_LabelMsgID, id, 0); },
         [&] { return text(Column("A")->title); }, "Scroll Here"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.apply(kScrollHere), 0) << c.what;
        EXPECT_EQ(c.read(), c.expected) << c.what;
        const std::string refused = Messages([&] { EXPECT_EQ(c.apply(0), -1) << c.what; });
        EXPECT_NE(refused.find("Cannot find message id 00000000 whilst modifying component"), std::string::npos)
            << c.what << refused;
        EXPECT_EQ(c.read(), c.expected) << c.what << ": the refused id changed the text";
    }
    // A new item and a single new column take their texts the same way.
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kInsertItem, "", "s", k_ParentName, "r", k_LabelMsgID, kLeftEdge, 0), 0);
    EXPECT_EQ(text(Node("s")->detail()->label), "Left Edge");
    const char* name[] = {"B"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kInsertColumns, "A", 1, name, k_LabelMsgID, kTop, 0), 0);
    EXPECT_EQ(text(Column("B")->title), "Top");
}

int32_t KernelBlocks() {
    int32_t blocks = 0;
    int64_t bytes = 0, overhead = 0, peak = 0;
    memmgr_statistics(&blocks, &bytes, &overhead, &peak);
    return blocks;
}

std::string Narrow(const char16_t* s) {
    std::string out;
    for (; s != nullptr && *s != 0; ++s) {
        out.push_back(char(*s));
    }
    return out;
}

// A retrieve answers as its inquiry and hands the texts it answered to the retrieve frame, which frees
// them when it ends; a failed one hands over nothing.
TEST_F(TreeColumnsTest, RetrieveFormsHandTheirTextsToTheFrame) {
    TreeData* data = Columns("\"A\"");
    ASSERT_EQ(Insert("r"), 0);
    ASSERT_EQ(Append("a", "r"), 0);
    ASSERT_EQ(Append("b", "r"), 0);
    _ui_tree_expand_node(data, data->root, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "r", kLabel, u"Root", 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, 2160, "r", "A", kLabel, u"Cell", 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", kLabel, u"Title", 0), 0);
    const int32_t before = KernelBlocks();
    _ui_krn_push_retrieve_frame();
    char16_t* label = nullptr;
    int children = 0;
    char** names = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, 2203, "r", kLabel, &label, k_ChildNames, &children, &names, 0), 0);
    char16_t* cell = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, 2162, "r", "A", kLabel, &cell, 0), 0);
    char16_t* title = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, 2191, "A", kLabel, &title, 0), 0);
    char16_t* by_index = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, 2236, 0, kLabel, &by_index, 0), 0);
    EXPECT_EQ(Narrow(label), "Root");
    ASSERT_EQ(children, 2);
    EXPECT_EQ(std::string(names[0]) + " " + names[1], "a b");
    EXPECT_EQ(Narrow(cell), "Cell");
    EXPECT_EQ(Narrow(title), "Title");
    EXPECT_EQ(Narrow(by_index), "Title");
    // Label, the names array and its two names, three more texts.
    EXPECT_EQ(KernelBlocks() - before, 7);
    char16_t* missing = nullptr;
    Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, 2203, "nobody", kLabel, &missing, 0), -1); });
    EXPECT_EQ(KernelBlocks() - before, 7);
    _ui_krn_pop_retrieve_frame();
    EXPECT_EQ(KernelBlocks(), before) << "the frame's end frees every text the retrieves handed out";
}

TEST_F(TreeOpsTest, LastEnteredCellAndHiddenExpansion) {
    Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    Insert("r");
    Append("a", "r");
    Append("a1", "a");
    TreeData* data = tree_data_of(tree_);
    enum { kGetLast = 2214, kSetLast = 2215 };
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kSetLast, "r", "A"), 0);
    Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kSetLast, "r", "nowhere"), -1); });
    EXPECT_EQ(data->last_entered_column, _ui_tree_col_find(data, "A")) << "a failed set keeps the old cell";
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kSetLast, "", ""), 0);
    char* node = nullptr;
    char* column = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kGetLast, &node, &column), 0);
    EXPECT_STREQ(node, "");
    EXPECT_STREQ(column, "");
    std::free(node);
    std::free(column);
    // "a" is hidden (its parent is collapsed) and has a child: its expansion cannot change.
    const std::string text =
        Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "a", k_Expanded, 1, 0), -1); });
    EXPECT_NE(text.find("for invisible item <a> whilst modifying component"), std::string::npos) << text;
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kItemModify, "a1", k_Expanded, 1, 0), 0) << "no children: accepted";
}

TEST_F(TreeOpsTest, HeaderMenusPostUnderTheirColumn) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")",
                          " (MenuPane m (Components (PushButton item)) (Resources))");
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", k_ChildMenu, "m", 0), 0);
    TreeColumn* a = _ui_tree_col_find(data, "A");
    ASSERT_STREQ(a->child_menu, "m");
    EXPECT_EQ(tree_post_column_menu(data, a), 1);
    const bool posted = (a->flags & kColumnMenuPosted) != 0;
    int32_t rect[4] = {0, 0, 0, 0};
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, 2088, rect) == 0, posted);
    tree_unpost_column_menu(data, a);
    EXPECT_EQ(a->flags & (kColumnMenuPosted | kColumnPressed), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, 2088, rect), -1) << "nothing posted";
    // A menu that is gone is cleared instead of posted.
    std::free(a->child_menu);
    a->child_menu = static_cast<char*>(std::malloc(5));
    std::memcpy(a->child_menu, "gone", 5);
    EXPECT_EQ(tree_post_column_menu(data, a), 0);
    EXPECT_EQ(a->child_menu, nullptr);
    const std::string text =
        Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kColumnModify, "A", k_ChildMenu, "nomenu", 0), -1); });
    EXPECT_NE(text.find("has no MenuPane named nomenu"), std::string::npos) << text;
}

// ---- Selections.

TEST_F(TreeOpsTest, ProgramSelections) {
    Family(" (t.SelectionPolicy 3)");
    Insert("hidden", "a"); // a is collapsed
    const char* names[] = {"a", "b"};
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kSetSelected, names, 1, 2, 1), 0);
    uiGraphTop* g = tree_data_of(tree_)->graph;
    EXPECT_EQ(g->selected_count, 2);
    // Under a multiple policy the array replaces the selection; an array ending in a hidden node fails
    // though the shown ones before it were selected, and the hidden one is left alone.
    const char* with_hidden[] = {"c", "hidden"};
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kSetSelected, with_hidden, 1, 2, 1), -1);
    EXPECT_EQ(g->selected_count, 1);
    EXPECT_NE(Node("c")->flags & kNodeSelected, 0u);
    EXPECT_EQ(Node("a")->flags & kNodeSelected, 0u);
    EXPECT_EQ(Node("hidden")->flags & kNodeSelected, 0u);
    // An unknown name ends the walk there: the names before it stay selected, those after it are not.
    const char* unknown[] = {"a", "nobody", "b"};
    std::string said = Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kSetSelected, unknown, 1, 3, 1), -1); });
    EXPECT_NE(said.find("tree_set_array_selected: Node <nobody> not found"), std::string::npos) << said;
    EXPECT_NE(Node("a")->flags & kNodeSelected, 0u);
    EXPECT_EQ(Node("b")->flags & kNodeSelected, 0u);
    EXPECT_EQ(Node("c")->flags & kNodeSelected, 0u);
    std::string text = Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kSetSelected, names, 4, 2, 1), -1); });
    EXPECT_NE(text.find("tree_modify_tree_selections: Illegal flag identifying nodes for selection"),
              std::string::npos) << text;
    Make();
    text = Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kSetSelected, names, 3, 0, 1), -1); });
    EXPECT_NE(text.find("tree_set_tree_selected: tree has null root"), std::string::npos) << text;
}

TEST_F(TreeOpsTest, ReplayedActionsSetWhatTheUserDid) {
    TreeData* data = Family(" (t.ListType 2) (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    enum { kReplay = 2182 };
    Messages([&] {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kReplay, int(UI_UPDATE_ACTION), "b", 1), 0);
        _ui_krn_do_operation_v(tree_, kReplay, int(UI_RBUTTON_ARM_ACTION), "c", "A");
        _ui_krn_do_operation_v(tree_, kReplay, int(UI_DROP_ACTION), "a", 500, 500);
    });
    EXPECT_EQ(tree_check_state(Node("b")), 1);
    EXPECT_EQ(data->last_entered_node, Node("c"));
    EXPECT_EQ(data->last_entered_column, _ui_tree_col_find(data, "A"));
    EXPECT_EQ(data->graph->drop_node, Node("a"));
    EXPECT_EQ(Text(k_TreeDropNode), "a");
    Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kReplay, int(UI_UPDATE_ACTION), "nobody", 1), -1); });
}

// The drag and drop cells are not kept here: setting one is accepted and changes nothing, asking
// answers two NULL names, also during a drag over a node.
TEST_F(TreeOpsTest, DragAndDropCellsAnswerNoCell) {
    Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    Insert("r");
    TreeData* data = tree_data_of(tree_);
    uiGraphNode* r = _ui_graph_find_node(data->graph, "r");
    ASSERT_NE(r, nullptr);
    data->graph->drag_node = data->graph->drop_node = r;
    for (const int set : {kSetDragCell, kSetDropCell}) {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, set, "r", "A"), 0);
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, set, "nobody", "none"), 0);
    }
    for (const int get : {kGetDragCell, kGetDropCell}) {
        char* node = graph_strdup("x");
        char* column = graph_strdup("y");
        char* was_node = node;
        char* was_column = column;
        ASSERT_EQ(_ui_krn_do_operation_v(tree_, get, &node, &column), 0);
        EXPECT_EQ(node, nullptr) << get;
        EXPECT_EQ(column, nullptr) << get;
        std::free(was_node);
        std::free(was_column);
    }
    EXPECT_EQ(data->graph->drop_node, r) << "the drop under way keeps its node";
    data->graph->drag_node = data->graph->drop_node = nullptr;
}

// The obsolete display-attribute inquiry copies the cell label into a buffer of `size` units: a
// label that does not fit is cut, never inside a surrogate pair, and always ends in a zero.
TEST_F(TreeOpsTest, DisplayAttrCopiesTheLabelIntoTheBuffer) {
    Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    Insert("r");
    TreeData* data = tree_data_of(tree_);
    enum { kGetDisplayAttr = 2044 };
    const struct Case {
        const char16_t* label;
        int size;
        std::u16string copied;
        int length;
    } cases[] = {
        {u"abcdefghij", 4, u"abc", 3},
        {u"ab\U0001F600defghi", 4, u"ab", 2}, // unit 3 begins a pair: the pair is left out
        {u"a\U0001F600defghi", 4, u"a\U0001F600", 3},
        {u"abc", 10, u"abc", 3},
        {u"abcdefghij", 1, u"", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(tree_node_set_cell_attr(data, data->graph, "r", "A", kLabel, intptr_t(c.label)), 0);
        char16_t buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        int32_t length = -1;
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kGetDisplayAttr, "r", "A", buffer, c.size, &length), 0);
        EXPECT_EQ(std::u16string(buffer), c.copied) << c.size;
        EXPECT_EQ(length, c.length) << c.size;
    }
    int32_t length = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kGetDisplayAttr, "r", "A", nullptr, 0, &length), 0);
    EXPECT_EQ(length, 10) << "no room: the whole label's length";
}

// The obsolete node modify takes a zero-ended field list: each known field is applied and reported
// as obsolete once, an unknown code is passed over with its value.
TEST_F(TreeOpsTest, ObsoleteNodeModifyReportsEachFieldAndAppliesIt) {
    Make();
    Insert("r");
    Append("a", "r");
    TreeData* data = tree_data_of(tree_);
    enum { kNodeModify = 2033, kLabelField = 1, kExpandedField = 256, kUnknownField = 0x2000000 };
    const std::string text = Messages([&] {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kNodeModify, "r", kLabelField, u"Renamed", kUnknownField, 7,
                                         kExpandedField, 1, 0),
                  0);
    });
    EXPECT_NE(text.find("UI_tree_node_modify_Op of UI_TREE_NODE_LABEL is obsolete - use UI_item_modify_Op"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("UI_tree_node_modify_Op of UI_TREE_NODE_EXPANDED is obsolete"), std::string::npos) << text;
    uiGraphNode* r = _ui_graph_find_node(data->graph, "r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::u16string(r->detail()->label != nullptr ? r->detail()->label : u""), u"Renamed");
    EXPECT_NE(r->flags & kNodeExpanded, 0);
}

// The obsolete expand opens one level with a notice, or the whole subtree quietly; collapse closes
// the subtree with a notice; delete, move and rename act on the node by name.
TEST_F(TreeOpsTest, ObsoleteExpandCollapseAndNodeRequests) {
    Make();
    Insert("r");
    Append("a", "r");
    Append("a1", "a");
    Append("b", "r");
    TreeData* data = tree_data_of(tree_);
    enum { kDelete = 2031, kMove = 2032, kRename = 2035, kExpand = 2036, kCollapse = 2037 };
    auto expanded = [&](const char* name) {
        uiGraphNode* n = _ui_graph_find_node(data->graph, name);
        return n != nullptr && (n->flags & kNodeExpanded) != 0;
    };
    struct Step {
        int operation;
        int all_levels;
        const char* notice; // null: none at all
        bool r_open, a_open;
    };
    const Step steps[] = {
        {kExpand, 1, nullptr, true, true},
        {kCollapse, 0, "UI_tree_node_collapse_Op is obsolete - use UI_item_modify_Op", false, false},
        {kExpand, 0, "UI_tree_node_expand_Op is obsolete - use UI_item_modify_Op", true, false},
    };
    for (const Step& step : steps) {
        const std::string text = Messages([&] {
            EXPECT_EQ(step.operation == kExpand ? _ui_krn_do_operation_v(tree_, kExpand, "r", step.all_levels)
                                                : _ui_krn_do_operation_v(tree_, kCollapse, "r"),
                      0);
        });
        if (step.notice == nullptr) {
            EXPECT_EQ(text.find("obsolete"), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find(step.notice), std::string::npos) << text;
        }
        EXPECT_EQ(expanded("r"), step.r_open) << step.operation << " " << step.all_levels;
        EXPECT_EQ(expanded("a"), step.a_open) << step.operation << " " << step.all_levels;
    }
    Messages([&] {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kMove, "a1", "b", static_cast<const char*>(nullptr)), 0);
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kRename, "a", "z"), 0);
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kDelete, "b"), 0);
    });
    EXPECT_EQ(_ui_graph_find_node(data->graph, "a"), nullptr);
    EXPECT_NE(_ui_graph_find_node(data->graph, "z"), nullptr);
    EXPECT_EQ(_ui_graph_find_node(data->graph, "b"), nullptr);
    EXPECT_EQ(_ui_graph_find_node(data->graph, "a1"), nullptr) << "deleted with b, where it was moved";
}

// The obsolete node add, add-before and inquiry: a node made from name, label, parent and type with
// its field list, and a field list answered into the caller's places with one notice per field.
TEST_F(TreeOpsTest, ObsoleteNodeAddAndInquireUseFieldLists) {
    Make();
    TreeData* data = tree_data_of(tree_);
    enum { kNodeAdd = 2029, kNodeAddBefore = 2030, kNodeInquire = 2034 };
    enum { kLabelField = 1, kParentField = 4, kNumChildrenField = 16, kVisibleField = 128, kUnknownField = 0x2000000 };
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kNodeAdd, "r", u"Root", static_cast<const char*>(nullptr),
                                     static_cast<const char*>(nullptr), kVisibleField, 1, 0),
              0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kNodeAdd, "b", u"B", "r", static_cast<const char*>(nullptr),
                                     kUnknownField, 9, kVisibleField, 1, 0),
              0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kNodeAddBefore, "a", u"A", "r", static_cast<const char*>(nullptr), "b",
                                     kVisibleField, 1, 0),
              0);
    uiGraphNode* r = _ui_graph_find_node(data->graph, "r");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->ring.child_count, 2);
    EXPECT_STREQ(_ui_graph_first_child(r)->detail()->name, "a") << "added before its sibling";
    Messages([&] { ASSERT_EQ(_ui_krn_do_operation_v(tree_, 2036, "r", 0), 0); }); // shown once r is open
    char16_t* label = nullptr;
    char* parent = nullptr;
    int32_t children = -1, visible = -1;
    const std::string text = Messages([&] {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kNodeInquire, "a", kLabelField, &label, kParentField, &parent,
                                         kVisibleField, &visible, kUnknownField, &children, 0),
                  0);
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kNodeInquire, "r", kNumChildrenField, &children, 0), 0);
    });
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"A");
    EXPECT_STREQ(parent, "r");
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(children, 2) << "an unknown code leaves its place alone";
    std::free(label);
    std::free(parent);
    for (const char* field : {"LABEL", "PARENT", "VISIBLE", "NUM_CHILDREN"}) {
        EXPECT_NE(text.find(std::string("UI_tree_node_inquire_Op of UI_TREE_NODE_") + field +
                            " is obsolete - use UI_item_inquire_Op"),
                  std::string::npos)
            << text;
    }
    EXPECT_EQ(_ui_krn_do_operation_v(tree_, kNodeInquire, "nobody", kVisibleField, &visible, 0), -1);
}

// The obsolete column operations create, change and read a column through field lists; changes and
// readings report each field as obsolete.
TEST_F(TreeOpsTest, ObsoleteColumnOperationsUseFieldLists) {
    Make(" (t.TreeAttributeWindow 1) (t.ResizableCols 0)");
    TreeData* data = tree_data_of(tree_);
    enum { kCreate = 2040, kModify = 2041, kInquire = 2042 };
    enum { kTitle = 1, kWidth = 2, kVisible = 4, kJustify = 8, kUnknownField = 0x40 };
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kCreate, "size", kTitle, u"Size", kWidth, 6, kUnknownField, 3,
                                     kVisible, 1, 0),
              0);
    TreeColumn* size = _ui_tree_col_find(data, "size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->width_chars, 6);
    EXPECT_EQ(size->flags & kColumnResizable, 0) << "ResizableCols decides";
    const std::string changed =
        Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kModify, "size", kWidth, 9, kJustify, 2, 0), 0); });
    EXPECT_NE(changed.find("UI_tree_modify_attr_col_Op of UI_TREE_COLUMN_WIDTH is obsolete - use UI_column_modify_Op"),
              std::string::npos)
        << changed;
    EXPECT_NE(changed.find("UI_tree_modify_attr_col_Op of UI_TREE_COLUMN_JUSTIFY is obsolete"), std::string::npos)
        << changed;
    char16_t* title = nullptr;
    int32_t width = -1, justify = -1;
    const std::string read = Messages([&] {
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kInquire, "size", kTitle, &title, kWidth, &width, kJustify, &justify,
                                         0),
                  0);
    });
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(std::u16string(title), u"Size");
    std::free(title);
    EXPECT_EQ(width, 9);
    EXPECT_EQ(justify, 2);
    EXPECT_NE(read.find("UI_tree_inquire_attr_col_Op of UI_TREE_COLUMN_TITLE is obsolete - use UI_column_inquire_Op"),
              std::string::npos)
        << read;
    Messages([&] { EXPECT_EQ(_ui_krn_do_operation_v(tree_, kInquire, "nobody", kWidth, &width, 0), -1); });
}

// Each old operation first names what replaces it, then does its work: the old column deletion
// takes the attribute window away with its last column, the old item rectangle is ItemInquire's.
TEST_F(TreeOpsTest, ObsoleteOperationsNameTheirReplacementsAndStillWork) {
    Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    Insert("r");
    TreeData* data = tree_data_of(tree_);
    enum { kDeleteAttrCol = 2008, kNodeAdd = 2029, kNodeAddBefore = 2030, kModifyCol = 2041, kInquireCol = 2042 };
    enum { kGetDisplayAttr = 2044, kGetItemRect = 2148, kWidthField = 2 };
    char16_t buffer[8];
    int32_t length = 0, width = 0;
    int32_t rect[4] = {-1, -1, -1, -1}, inquired[4] = {-2, -2, -2, -2};
    struct Case {
        std::function<int()> run;
        int result;
        const char* notice;
    };
    const Case cases[] = {
        {[&] { return _ui_krn_do_operation_v(tree_, kNodeAdd, "a", u"A", "r", static_cast<const char*>(nullptr), 0); },
         0, "Tree UI_tree_node_add_Op is obsolete - use UI_insert_item_Op"},
        {[&] {
             return _ui_krn_do_operation_v(tree_, kNodeAddBefore, "b", u"B", "r", static_cast<const char*>(nullptr),
                                           "a", 0);
         },
         0, "Tree UI_tree_node_add_before_Op is obsolete - use UI_insert_item_Op"},
        {[&] { return _ui_krn_do_operation_v(tree_, kModifyCol, "A", kWidthField, 7, 0); }, 0,
         "Tree UI_tree_modify_attr_col_Op is obsolete - use UI_column_modify_Op"},
        {[&] { return _ui_krn_do_operation_v(tree_, kInquireCol, "A", kWidthField, &width, 0); }, 0,
         "Tree UI_tree_inquire_attr_col_Op is obsolete - use UI_column_inquire_Op"},
        {[&] { return _ui_krn_do_operation_v(tree_, kGetDisplayAttr, "r", "A", buffer, 8, &length); }, 0,
         "Tree UI_tree_get_node_display_attr_Op is obsolete - use UI_cell_inquire_Op"},
        {[&] { return _ui_krn_do_operation_v(tree_, kGetItemRect, "r", rect); }, 0,
         "Tree UI_get_item_rect_Op is obsolete - use UI_item_inquire_Op"},
        {[&] { return _ui_krn_do_operation_v(tree_, kGetItemRect, "r", static_cast<int32_t*>(nullptr)); }, -1,
         "Tree UI_get_item_rect_Op is obsolete"},
        {[&] { return _ui_krn_do_operation_v(tree_, kDeleteAttrCol, ""); }, -1,
         "Tree DeleteAttrCol: Column name is NULL for "},
        {[&] { return _ui_krn_do_operation_v(tree_, kDeleteAttrCol, "nobody"); }, -1,
         "does not contain a column named nobody"},
        {[&] { return _ui_krn_do_operation_v(tree_, kDeleteAttrCol, "A"); }, 0,
         "Tree UI_tree_delete_attr_col_Op is obsolete - use UI_delete_column_Op"},
    };
    for (const Case& c : cases) {
        int result = 99;
        const std::string text = Messages([&] { result = c.run(); });
        EXPECT_EQ(result, c.result) << c.notice;
        EXPECT_NE(text.find(c.notice), std::string::npos) << text;
    }
    EXPECT_EQ(Children("r"), "b a");
    EXPECT_EQ(width, 7);
    ASSERT_EQ(_ui_krn_do_operation_v(tree_, kItemInquire, "r", k_Rectangle, inquired, 0), 0);
    EXPECT_TRUE(std::equal(std::begin(rect), std::end(rect), std::begin(inquired)));
    EXPECT_EQ(_ui_tree_col_find(data, "A"), nullptr);
    EXPECT_EQ(_ui_tree_has_visible_columns(data), 0) << "its last column gone, the attribute window shows none";
}

} // namespace

namespace {

// A second parent linked to a node that has children of its own: the node's children are still
// exactly its children, and it is a child of both parents.
TEST_F(TreeOpsTest, ASecondParentLeavesTheNodesChildrenAlone) {
    TreeData* data = Make();
    ASSERT_EQ(Insert("r"), 0);
    ASSERT_EQ(Insert("a", "r"), 0);
    ASSERT_EQ(Append("b", "r"), 0);
    ASSERT_EQ(Insert("a1", "a"), 0);
    ASSERT_NE(_ui_graph_add_link(data->graph, nullptr, nullptr, Node("b"), Node("a"), nullptr, 1), nullptr);
    EXPECT_EQ(Children("a"), "a1");
    EXPECT_EQ(_ui_graph_first_child(Node("b")), Node("a"));
    EXPECT_EQ(Node("b")->ring.child_count, 1);
    EXPECT_EQ(Children("r"), "a b");
    EXPECT_EQ(_ui_graph_last_child(Node("a")), Node("a1"));
}

// Expanding every level, and collapsing, end over a node linked under itself or under its own
// descendant: each node of the loop is walked once on the way down.
TEST_F(TreeOpsTest, ExpandingEveryLevelEndsOverALoopOfLinks) {
    enum { kNodeExpand = 2036, kNodeCollapse = 2037 };
    struct Case {
        const char* what;
        const char* parent; // of the looping link, to a
    };
    for (const Case& c : {Case{"a under itself", "a"}, Case{"a under its child b", "b"}}) {
        TreeData* data = Make();
        ASSERT_EQ(Insert("r"), 0);
        ASSERT_EQ(Insert("a", "r"), 0);
        ASSERT_EQ(Insert("b", "a"), 0);
        uiGraphNode* a = _ui_graph_find_node(data->graph, "a");
        uiGraphNode* b = _ui_graph_find_node(data->graph, "b");
        ASSERT_NE(_ui_graph_add_link(data->graph, nullptr, nullptr,
                                     _ui_graph_find_node(data->graph, c.parent), a, nullptr, 1),
                  nullptr)
            << c.what;
        testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kNodeExpand, "r", 1), 0) << c.what;
        ui_testing::run_until_idle();
        EXPECT_NE(b->flags & kNodeVisible, 0) << c.what << ": every level shown";
        EXPECT_GE(b->y, 0) << c.what << ": and placed";
        EXPECT_EQ(_ui_krn_do_operation_v(tree_, kNodeCollapse, "r"), 0) << c.what;
        ui_testing::run_until_idle();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(a->flags & kNodeVisible, 0) << c.what << ": hidden under the collapsed root";
        TearDown();
    }
}

} // namespace

namespace {

std::vector<std::string> Listed(char** array) {
    std::vector<std::string> out;
    for (char** at = array; at != nullptr && *at != nullptr; ++at) {
        out.emplace_back(*at);
        std::free(*at);
    }
    std::free(array);
    return out;
}

// A node's parents, children and links come in ring order; another kind is refused.
TEST_F(TreeOpsTest, OffspringArraysListParentsChildrenAndLinks) {
    TreeData* data = Family();
    uiGraphNode* r = Node("r");
    uiGraphNode* a = Node("a");
    EXPECT_EQ(Listed(make_offspring_array(r, nullptr, 2)), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Listed(make_offspring_array(a, nullptr, 1)), (std::vector<std::string>{"r"}));
    EXPECT_EQ(Listed(make_offspring_array(r, nullptr, 3)).size(), 3u) << "one (unnamed) link to each child";
    // An array passed in is freed first.
    char** again = make_offspring_array(r, make_offspring_array(r, nullptr, 2), 2);
    EXPECT_EQ(Listed(again).size(), 3u);
    const std::string text = Messages([&] { EXPECT_EQ(make_offspring_array(r, nullptr, 4), nullptr); });
    EXPECT_NE(text.find("make_offspring_array: Bad flag"), std::string::npos) << text;
    (void)data;
}

TEST_F(TreeOpsTest, ANodeInquiryNamesTheParentAndTheChildren) {
    Family();
    uiGraphNodeRequest r;
    r.name = "a";
    r.mask = kReqParent | kReqChildCount;
    ASSERT_EQ(tree_inquire_node(tree_, &r), 0);
    ASSERT_NE(r.parent, nullptr);
    EXPECT_STREQ(r.parent, "r");
    uiGraphNodeRequest top;
    top.name = "r";
    top.mask = kReqChildren;
    ASSERT_EQ(tree_inquire_node(tree_, &top), 0);
    EXPECT_EQ(top.children, (std::vector<std::string>{"a", "b", "c"}));
    uiGraphNodeRequest none;
    none.name = "zz";
    const std::string text = Messages([&] { EXPECT_EQ(tree_inquire_node(tree_, &none), -1); });
    EXPECT_NE(text.find("tree_inquire_node: Node <zz> not found"), std::string::npos) << text;
}

} // namespace
