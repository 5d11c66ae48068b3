// The Tree at level 0: its tree data and node pool, creation from resource text, the column list,
// cells, node types, the sash and scroll bars, expanding and collapsing, and the link styles.
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/testing/fixture.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_slots.h"
#include "ui/trees/tests/redraw_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// Runs the body with stderr captured and returns what it wrote, so a test can look for a notice or
// just keep an expected one out of the output. Googletest allows one stderr capture at a time, so
// a body must not call Messages itself. An ASSERT inside the body leaves only the lambda, not the
// test.
std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// Each test builds its own dialog through Make, and TearDown destroys whichever one device_ still
// names. A test that destroys a dialog itself must either clear device_ or call Make again, or
// TearDown would destroy the same name a second time.
class TreeTest : public ::testing::Test {
protected:
    // The interface is started once for the whole suite, at level 0, so state outside the fixture
    // is shared from test to test. Replaced hook tables, display operations and global switches
    // therefore have to be put back by the test that changed them.
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void TearDown() override {
        // An empty name means that the test made no dialog or has already destroyed it, as in the
        // loops that build one Tree per case.
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
    }
    // A dialog holding one Tree "t" with the given resource lines.
    TreeData* Make(const std::string& resources = "") {
        // The counter is static, so names run on through the whole process (tree1, tree2 and so
        // on) and no two dialogs share one, even when a single test makes several.
        static int made = 0;
        device_ = "tree" + std::to_string(++made);
        // The resource lines are pasted in after the label line. Make(" (t.Rows 5)") as the first
        // call gives (Dialog tree1 (Components (Tree t)) (Resources (.Label "T") (t.Rows 5))).
        // Callers address the Tree as "t" and must balance their own parentheses.
        const std::string text = "(Dialog " + device_ + " (Components (Tree t)) (Resources (.Label \"T\")" +
                                 resources + "))";
        // A creation that fails is recorded but does not stop the test, because EXPECT goes on.
        // Tests that would then use a null tree data check the returned pointer with ASSERT_NE
        // first.
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        tree_ = ui_testing::component(device_, "t");
        return tree_data_of(tree_);
    }
    // Adds a visible row by name. The parent is looked up by name, so it has to be added earlier.
    // The first row without a parent becomes the root; a later one without a parent joins the
    // graph but stays outside the root's tree, which some tests use on purpose.
    uiGraphNode* Add(TreeData* data, const char* name, const char* parent = nullptr) {
        uiGraphNodeRequest r;
        r.name = name;
        r.visible = 1;
        // The mask names the request fields that count: only the visible flag is passed on here.
        // Tests that need a node type, an expanded state or a check state fill in a request of
        // their own.
        r.mask = kReqVisible;
        int added = 0;
        uiGraphNode* n = _ui_graph_add_node(data->graph, &r, &added);
        if (n != nullptr && parent != nullptr) {
            _ui_graph_add_link(data->graph, nullptr, nullptr, _ui_graph_find_node(data->graph, parent), n, nullptr, 0);
        }
        if (n != nullptr && parent == nullptr && data->root == nullptr) {
            data->root = n;
        }
        // The tree record is asked for here because several tests read detail()->tree_node
        // straight after Add, without going through tree_node_of themselves.
        if (n != nullptr) {
            tree_node_of(data, n);
        }
        return n;
    }
    // A style-95 Tree of a root "r" with the children "a" and "b", expanded.
    TreeData* Style95Family() {
        // The expansion's last argument is 0, which opens one level, and that is enough for this
        // family since "a" and "b" are leaves. The tests built on it read the rows' x and y, where
        // -1 marks a row that has not been placed.
        TreeData* data = Make(" (t.TreeLinkStyle 95)");
        Add(data, "r");
        Add(data, "a", "r");
        Add(data, "b", "r");
        _ui_tree_expand_node(data, data->root, 0);
        return data;
    }
    std::string device_;
    DBHandle tree_ = DB_NULL_HANDLE;
};

// Joins names with commas so that a whole order can be compared as one string. The comma depends
// on the text gathered so far, not on the position: an empty name at the front leaves no trace,
// while {"A", ""} gives "A,".
std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        out += (out.empty() ? "" : ",") + n;
    }
    return out;
}

// Fixes the starting state other tests build on: a column named "Default" exists without being
// asked for and is not visible, the vertical bar's side is 1 (side 0 is the left), and the sash
// has no position until a layout gives it one.
TEST_F(TreeTest, NewTreeHasOneInvisibleDefaultColumn) {
    TreeData* data = Make();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->column_count, 1);
    EXPECT_EQ(Join(tree_column_names(data)), "Default");
    const TreeColumn* d = _ui_tree_col_default(data);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->flags & kColumnVisible, 0);
    EXPECT_EQ(data->v_scroll_side, 1);
    EXPECT_EQ(data->sash_position, kSashUnplaced);
}

// Each index operation takes its own attribute list: the item attributes for item_index_modify, the
// cell attributes for cell_index_modify, and so on.
TEST_F(TreeTest, EachOperationTakesItsOwnArgumentAttributes) {
    Make();
    const char* device = device_.c_str();
    // One question and its expected answer: whether the operation takes the attribute, 1 for yes
    // and 0 for no.
    struct Case {
        int operation;
        int attribute;
        int32_t taken;
    };
    // The attributes appear with operations that take them and with ones that refuse them, so an
    // answer that ignored the operation would fail. k_Link is taken by 2237, 2238 and 2239 but not
    // by 2240, and k_Expanded is taken by 2279 but not by 2237.
    const Case cases[] = {
        {2279, k_Expanded, 1},   {2280, k_ParentName, 1}, {2281, k_Rectangle, 1}, {2231, kTreeColorStrip, 1},
        {2232, k_Rectangle, 1},  {2233, kTreeColorStrip, 1}, {2237, k_Link, 1},  {2238, k_Link, 1},
        {2239, k_Link, 1},       {2087, k_CopyActions, 1}, {2237, k_Expanded, 0}, {2229, kTreeColorStrip, 0},
        {2070, k_CopyActions, 0}, {2240, k_Link, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1, which is neither answer, catches an operation that reports success
        // without writing its result. The call itself must return 0 even where the answer is "not
        // taken".
        int32_t taken = -1;
        EXPECT_EQ(ui_do_operation(device, "t", 2394, c.operation, c.attribute, &taken), 0) << c.operation;
        EXPECT_EQ(taken, c.taken) << c.operation << " " << c.attribute;
    }
}

// The first block holds 50 nodes and each further one the increment. With an increment of 7, the
// first 50 of the 52 allocations fill block one and the 51st brings in block two, so the capacity
// is 50 + 7 = 57 with 5 nodes still unused.
TEST_F(TreeTest, NodePoolGrowsByTheIncrementAndReusesFreedNodesFirst) {
    TreeData* data = Make(" (t.TreeIncNodeNum 7)");
    std::vector<uiTreeNode*> taken;
    for (int i = 0; i < 52; ++i) {
        taken.push_back(_ui_tree_node_tree_alloc(data, nullptr));
    }
    EXPECT_EQ(data->block_count, 2);
    EXPECT_EQ(data->node_capacity, 57);
    ASSERT_NE(data->block_list, nullptr);
    EXPECT_EQ(data->block_list->sequence, 1) << "the oldest block first";
    EXPECT_EQ(data->block_list->node_count, 50);
    ASSERT_NE(data->block_list->next, nullptr);
    EXPECT_EQ(data->block_list->next->sequence, 2);
    EXPECT_EQ(data->block_list->next->node_count, 7);
    // Freeing goes through a graph node, so a lone one on the stack is tied to the pool node in
    // both directions first: its detail points to the tree node, and the tree node points back.
    uiTreeNode* freed = taken[10];
    uiGraphLoneNode fake;
    fake.detail()->tree_node = freed;
    freed->node = &fake;
    _ui_tree_node_tree_free(data->graph, &fake);
    // Five nodes of the second block have never been handed out at this point, yet the freed one
    // comes back. Freed nodes are therefore used again before unused ones.
    EXPECT_EQ(_ui_tree_node_tree_alloc(data, nullptr), freed);
    // These nodes were taken straight from the pool and belong to no row. Their back pointers and
    // the count are cleared by hand so that destroying the dialog after the test finds no node in
    // use; the next test shows the report that would otherwise come.
    for (uiTreeNode* t : taken) {
        t->node = nullptr;
    }
    data->nodes_in_use = 0;
}

TEST_F(TreeTest, FreeingTreeDataWithNodesInUseReportsAndFreesEveryBlock) {
    // The tree data is made without a dialog, so device_ stays empty and TearDown has nothing to
    // destroy. The test must free it itself, through the call it is checking.
    TreeData* data = _ui_tree_alloc_tree_data();
    for (int i = 0; i < 120; ++i) {
        _ui_tree_node_tree_alloc(data, nullptr);
    }
    EXPECT_EQ(data->block_count, 3);
    // The free function takes the address of the pointer and sets it to null. Nodes still in use
    // lead to a report but do not stop the release.
    const std::string text = Messages([&] { _ui_tree_free_tree_data(&data); });
    EXPECT_NE(text.find("_ui_tree_free_tree_data: uiTreeNode still in use"), std::string::npos) << text;
    EXPECT_EQ(data, nullptr);
}

// Without an attribute window a Tree has no rows of its own to queue.
TEST_F(TreeTest, OnlyAnAttributeWindowQueuesRows) {
    // Make gets no TreeAttributeWindow line here, so queueing must change nothing: neither the
    // count nor the row's redraw mark. A mark without a queue entry would be the mismatch that the
    // release test below provokes.
    TreeData* data = Make();
    uiGraphNode* a = Add(data, "a");
    auto* t = static_cast<uiTreeNode*>(a->detail()->tree_node);
    tree_queue_row(data, t);
    EXPECT_EQ(data->redraw_count, 0);
    EXPECT_EQ(t->flags & kTreeNodeRedraw, 0);
    data->root = nullptr;
}

// A row's redraw mark and its place in the queue must agree, and releasing a node checks this in
// both directions. Each half of the test breaks one side by hand and expects the matching report.
TEST_F(TreeTest, ReleaseChecksTheRedrawMarkAgainstTheQueue) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1)");
    uiGraphNode* a = Add(data, "a");
    uiGraphNode* b = Add(data, "b");
    auto* ta = static_cast<uiTreeNode*>(a->detail()->tree_node);
    auto* tb = static_cast<uiTreeNode*>(b->detail()->tree_node);
    tree_queue_row(data, ta);
    tree_queue_row(data, tb);
    // Row "a" is now queued but unmarked. Its release reports that and still unlinks it, so the
    // count falls from 2 to 1 and "b" becomes the head of the queue. Left in place, the queue
    // would point to a released row.
    ta->flags &= ~kTreeNodeRedraw;
    const std::string text = Messages([&] { _ui_graph_release_node(data->graph, a); });
    EXPECT_NE(text.find("TreeNode <a> on redraw queue but not marked for redraw"), std::string::npos) << text;
    EXPECT_EQ(data->redraw_count, 1);
    EXPECT_EQ(data->redraw_queue, tb);
    tb->flags |= kTreeNodeRedraw;
    // The opposite mismatch: "b" leaves the queue in the regular way, then its mark is set again
    // by hand, so the release finds a mark with no entry behind it.
    tree_unqueue_row(data, tb);
    tb->flags |= kTreeNodeRedraw;
    const std::string second = Messages([&] { _ui_graph_release_node(data->graph, b); });
    EXPECT_NE(second.find("TreeNode <b> marked for redraw but not on redraw queue"), std::string::npos) << second;
    data->root = nullptr;
}

// A null message means that the case expects no particular notice and skips the text check; the
// sash percentage is checked in each case.
struct CreationCase {
    const char* resources;
    int sash_percent;
    const char* message;
};

// The sash share is held between 5 and 95 at creation: 2 becomes 5 and 120 becomes 95, each with a
// notice that quotes the value as it was given, while 40 passes through unchanged.
TEST_F(TreeTest, CreationClampsTheSashAndChecksTheIndent) {
    const CreationCase cases[] = {
        {" (t.TreeAttributeWindow 1) (t.TreeInitialSashPercent 2)", 5,
         "Bad SashPercent val 2 (not between 5 and 95 inclusive)"},
        {" (t.TreeAttributeWindow 1) (t.TreeInitialSashPercent 120)", 95,
         "Bad SashPercent val 120 (not between 5 and 95 inclusive)"},
        {" (t.TreeAttributeWindow 1) (t.TreeInitialSashPercent 40)", 40, nullptr},
    };
    for (const CreationCase& c : cases) {
        TreeData* data = nullptr;
        const std::string text = Messages([&] { data = Make(c.resources); });
        ASSERT_NE(data, nullptr) << c.resources;
        EXPECT_EQ(data->sash_percent, c.sash_percent) << c.resources;
        if (c.message != nullptr) {
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
        // Destroying the dialog here and clearing the name leaves nothing behind for the next pass
        // or for TearDown. Without the clear, TearDown would destroy the last case's dialog again.
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// The indent overrules the requested link style. With indent 0, style 95 falls back to style 1 and
// the graph gets no expander hit test. The illegal -5 is reported and replaced by 3, so style 95
// stands and brings its hit test and a 20-pixel expander width.
TEST_F(TreeTest, ChildIndentChoosesTheLinkStyle) {
    TreeData* data = Make(" (t.TreeChildIndent 0) (t.TreeLinkStyle 95)");
    EXPECT_EQ(data->graph->link_style, 1);
    EXPECT_EQ(data->graph->expander_at, nullptr);
    // The name is not cleared here because the Make that follows overwrites device_ at once, and
    // TearDown then destroys only the second dialog.
    ui_testing::destroy_device(device_);
    const std::string text = Messages([&] { data = Make(" (t.TreeChildIndent -5) (t.TreeLinkStyle 95)"); });
    EXPECT_NE(text.find("Illegal ChildIndent value -5"), std::string::npos) << text;
    EXPECT_EQ(data->child_indent, 3);
    EXPECT_EQ(data->graph->expander_at, _ui_tree_expander_at);
    EXPECT_EQ(data->expander_width, 20);
}

// The Tree draws two link styles; creation keeps the stored one to those, by the indent it ends with.
// Making a Tree reads nothing through a handle it does not have yet.
TEST_F(TreeTest, CreationReportsNoBadHandle) {
    // The ASSERT inside the lambda ends only the lambda. The search that follows fails on any
    // mention of a bad key handle during creation, whichever step wrote it.
    const std::string text = Messages([&] { ASSERT_NE(Make(" (t.TreeAttributeWindow 1)"), nullptr); });
    EXPECT_EQ(text.find("is not a key handle"), std::string::npos) << text;
}

TEST_F(TreeTest, CreationKeepsTheLinkStyleToTheTwoTheTreeDraws) {
    // What a creation should leave behind: the link style it stored, and whether it turned
    // AutoOpen on.
    struct Case {
        const char* resources;
        int stored;
        int auto_open;
    };
    // AutoOpen comes on only where creation itself moves another style to 95: styles 2 and 4 with
    // indent 3 end as 95 with AutoOpen 1. A style given as 95 keeps AutoOpen 0, as the last case
    // shows, and so does each case that ends with style 1.
    const Case cases[] = {
        {"", 95, 1}, // the default style 2 with the default indent 3
        {" (t.TreeLinkStyle 2) (t.TreeChildIndent 0)", 1, 0},
        {" (t.TreeLinkStyle 4) (t.TreeChildIndent 3)", 95, 1},
        {" (t.TreeLinkStyle 1) (t.TreeChildIndent 3)", 1, 0},
        {" (t.TreeLinkStyle 95) (t.TreeChildIndent -1)", 1, 0},
        {" (t.TreeLinkStyle 95) (t.TreeChildIndent -5)", 95, 0}, // taken as indent 3
    };
    for (const Case& c : cases) {
        TreeData* data = nullptr;
        // The messages are dropped because the case with indent -5 writes its notice about the
        // illegal value, which another test covers.
        Messages([&] { data = Make(c.resources); });
        ASSERT_NE(data, nullptr) << c.resources;
        // The style lives in two places, the attribute store and the graph, and creation has to
        // correct both. Changing only one would let drawing and later inquiries disagree.
        EXPECT_EQ(_ui_attr_retrieve_int(tree_, kTreeLinkStyle), c.stored) << c.resources;
        EXPECT_EQ(data->graph->link_style, c.stored) << c.resources;
        EXPECT_EQ(_ui_attr_retrieve_int(tree_, kAutoOpen), c.auto_open) << c.resources;
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// Calls into the image table, by kind and name.
std::vector<std::string> image_calls;

// Notes the name and the search id and answers -1, so no image comes from the load. The test still
// expects a release for each name, which shows that releasing goes by the stored name and does not
// depend on a successful load.
int RecordLoad(const char* name, int search_id) {
    image_calls.push_back("image " + std::string(name) + " " + std::to_string(search_id));
    return -1;
}
int RecordCursorLoad(const char* name, int search_id) {
    image_calls.push_back("cursor " + std::string(name) + " " + std::to_string(search_id));
    return -1;
}
int RecordDestroy(const char* name) {
    image_calls.push_back("release " + std::string(name));
    return -1;
}
// Answers 0 for every name, so lookups do not depend on images that earlier tests have put into
// the table.
uint32_t FindNothing(const char*) {
    return 0;
}

TEST_F(TreeTest, CreationLoadsItsImagesAndCursorsAndDestroyReleasesThemByName) {
    const ui_image_hooks* installed = _ui_image_get_hooks();
    ASSERT_NE(installed, nullptr);
    // The installed table is copied and only four entries are replaced, so the remaining image
    // calls work as before. The copy is a local, and the installed table is set again before the
    // test returns.
    ui_image_hooks hooks = *installed;
    hooks.load = RecordLoad;
    hooks.cursor_load = RecordCursorLoad;
    hooks.find = FindNothing;
    hooks.destroy_by_name = RecordDestroy;
    image_calls.clear();
    _ui_image_set_hooks(&hooks);
    Make(" (t.Unselected_image \"un\") (t.Selected_image \"\") (t.Dont_care_image \"mixed\") (t.Cursor \"hand\")"
         " (t.DragCursor \"move\") (t.IllegalDragCursor \"no\") (.Cursor \"arrow\")");
    // Both search ids, the Tree's here and the dialog's just below, have to be read while the
    // dialog exists, since the records are compared only after it has been destroyed.
    const int search_id = _ui_krn_get_search_id(tree_);
    // The dialog loads its own cursor as it is made; the records kept are the tree's.
    const std::string dialog_cursor =
        "cursor arrow " + std::to_string(_ui_krn_get_search_id(_ui_krn_get_device(tree_)));
    std::vector<std::string> loaded;
    std::copy_if(image_calls.begin(), image_calls.end(), std::back_inserter(loaded),
                 [&](const std::string& call) { return call != dialog_cursor; });
    // From here on the list holds only what destruction does, so loads and releases can be
    // compared separately.
    image_calls.clear();
    ui_testing::destroy_device(device_);
    device_.clear();
    // The dialog, destroyed after the tree, releases its own cursor as well.
    ASSERT_FALSE(image_calls.empty());
    EXPECT_EQ(image_calls.back(), "release arrow");
    // The last record is the dialog's own cursor, checked just above, and is cut off. What remains
    // is the Tree's, in the same order as it was loaded: images first, then the three cursors. The
    // empty Selected_image appears in neither list.
    const std::vector<std::string> released(image_calls.begin(), image_calls.end() - 1);
    _ui_image_set_hooks(installed);
    const std::string id = " " + std::to_string(search_id);
    // Empty names are neither loaded nor released.
    EXPECT_EQ(Join(loaded), "image un" + id + ",image mixed" + id + ",cursor hand" + id + ",cursor move" + id +
                                ",cursor no" + id);
    EXPECT_EQ(Join(released), "release un,release mixed,release hand,release move,release no");
}

// The operations get null graphs, links and nodes, so at level 0 they must answer without looking
// at them. Only create answers 0, and it hands back a non-null window, which lets a caller treat
// the window as present although nothing is displayed.
TEST_F(TreeTest, WithoutADisplayEveryGraphOperationButCreateAndDestroyAnswersOne) {
    const UiGraphSysdepOps* ops = ui_graph_sysdep_level(0);
    uiGraphPoint pts[2] = {{0, 0}, {1, 1}};
    EXPECT_EQ(ops->draw_link_as_line(nullptr, nullptr, pts, 2), 1);
    EXPECT_EQ(ops->draw_node(nullptr, nullptr), 1);
    EXPECT_EQ(ops->erase_link_as_line(nullptr, nullptr, pts, 2), 1);
    EXPECT_EQ(ops->erase_node(nullptr, nullptr), 1);
    EXPECT_EQ(ops->scroll(nullptr, 9, 3), 1);
    void* window = nullptr;
    EXPECT_EQ(ops->create(nullptr, nullptr, &window), 0);
    EXPECT_NE(window, nullptr);
}

// Without a display the Tree holds an empty parts record from its realization on: it counts as
// realized, and resizing it does not realize it again (the indent notice comes once); unrealized, it
// is realized again at the next resize.
TEST_F(TreeTest, WithoutADisplayTheTreeIsRealizedOnce) {
    TreeData* data = nullptr;
    const std::string made = Messages([&] { data = Make(" (t.TreeChildIndent -5)"); });
    ASSERT_NE(data, nullptr);
    EXPECT_NE(made.find("Illegal ChildIndent value -5"), std::string::npos) << made;
    EXPECT_EQ(_ui_krn_is_realized(tree_), 1);
    // Two resizes with different sizes run inside one capture. The illegal indent's notice is
    // written when the Tree is realized, so counting notices in the captured text counts the
    // realizations.
    const auto resize = [&] {
        return Messages([&] {
            EXPECT_EQ(_ui_krn_resize(tree_, 0, 0, 120, 80), 0);
            EXPECT_EQ(_ui_krn_resize(tree_, 0, 0, 140, 90), 0);
        });
    };
    const std::string resized = resize();
    EXPECT_EQ(resized.find("Illegal ChildIndent"), std::string::npos) << resized;
    EXPECT_EQ(_ui_krn_is_realized(tree_), 1);
    // After unrealizing, the first of the two resizes must realize the Tree and the second must
    // leave it alone. Hence exactly one notice: a first match is required, and a search from just
    // behind it must find no other.
    ASSERT_EQ(_ui_krn_unrealize(tree_), 0);
    EXPECT_EQ(_ui_krn_is_realized(tree_), 0);
    const std::string again = resize();
    EXPECT_EQ(_ui_krn_is_realized(tree_), 1);
    const size_t first = again.find("Illegal ChildIndent");
    EXPECT_NE(first, std::string::npos) << "realized again once";
    EXPECT_EQ(again.find("Illegal ChildIndent", first + 1), std::string::npos) << again;
}

// Follows one column list through creating, reordering, deleting and creating a name that already
// exists. Each step starts from the order the previous one left, so the steps cannot be swapped.
TEST_F(TreeTest, ColumnsKeepTheirOrderAndWidths) {
    TreeData* data = Make();
    for (const char* name : {"A", "B", "C"}) {
        TreeColumnSpec spec;
        spec.name = name;
        EXPECT_NE(_ui_tree_col_create(data, &spec), 0);
    }
    EXPECT_EQ(Join(tree_column_names(data)), "Default,A,B,C");
    TreeColumnSpec d;
    d.name = "D";
    // Asked to go before without naming a column, "D" lands ahead of "A" but still behind
    // "Default", which keeps the first place.
    d.mask = kColBefore;
    _ui_tree_col_create(data, &d);
    EXPECT_EQ(Join(tree_column_names(data)), "Default,D,A,B,C");
    // The listed columns are moved to follow the named one in the order given, so "C","B" after
    // "A" turns A,B,C into A,C,B. The next list contains "A" itself, the column to place after; it
    // is refused with 0 and nothing moves.
    const char* order[] = {"C", "B"};
    EXPECT_EQ(_ui_tree_col_order(data, "A", order, 2), 1);
    EXPECT_EQ(Join(tree_column_names(data)), "Default,D,A,C,B");
    const char* bad[] = {"C", "A"};
    Messages([&] { EXPECT_EQ(_ui_tree_col_order(data, "A", bad, 2), 0); });
    EXPECT_EQ(Join(tree_column_names(data)), "Default,D,A,C,B");
    TreeColumn* b = _ui_tree_col_find(data, "B");
    // The widths are set by hand because no layout has run. Deleting a column must take its own
    // width off the total: 320 less 80 leaves 240. A total left too large would give the attribute
    // window room to scroll past its columns.
    b->width_pixels = 80;
    data->columns_width = 4 * 80;
    EXPECT_EQ(_ui_tree_col_delete(data, "B"), 1);
    EXPECT_EQ(data->columns_width, 3 * 80);
    // Creating "Default" again succeeds but adds nothing: the existing column takes the new title.
    // After the deletion of "B" the count is therefore 4, for Default, D, A and C.
    TreeColumnSpec again;
    again.name = "Default";
    again.title = u"Items";
    again.mask = kColTitle;
    Messages([&] { EXPECT_NE(_ui_tree_col_create(data, &again), 0); });
    EXPECT_EQ(std::u16string(_ui_tree_col_default(data)->title), u"Items");
    EXPECT_EQ(data->column_count, 4);
}

// Walks a cell from its defaults through changes and a refused request. The redraw count is read
// while a hold is open, because rows queued in a hold stay queued until it ends.
TEST_F(TreeTest, CellsDefaultAndStoreWithoutNeedlessRedraws) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"Size\")");
    uiGraphNode* n = Add(data, "n");
    TreeColumn* size = _ui_tree_col_find(data, "Size");
    ASSERT_NE(size, nullptr);
    char16_t* label = nullptr;
    char16_t* help = nullptr;
    // The starting values differ from the expected defaults (font 7 against 0, colours 0 against
    // -1, sensitive 0 against 1), so an inquiry that skipped an attribute would show up.
    int32_t sensitive = 0, fg = 0, bg = 0, font = 7;
    const TreeCellPair inquire[] = {{kLabel, intptr_t(&label)},       {kHelpText, intptr_t(&help)},
                                    {kSensitive, intptr_t(&sensitive)}, {kForegroundColor, intptr_t(&fg)},
                                    {kBackgroundColor, intptr_t(&bg)}, {kFontStyle, intptr_t(&font)}};
    ASSERT_EQ(tree_cell_inquire(tree_, "n", "Size", inquire, 6), 0);
    EXPECT_EQ(std::u16string(label), u"");
    EXPECT_EQ(std::u16string(help), u"");
    EXPECT_EQ(sensitive, 1);
    EXPECT_EQ(fg, -1);
    EXPECT_EQ(bg, -1);
    EXPECT_EQ(font, 0);
    // The inquired strings belong to the caller, even when they are empty, and are released with
    // free.
    std::free(label);
    std::free(help);
    _ui_tree_begin_hold(data);
    // A colour that was never set reads as -1. Setting 255 counts as a successful change but looks
    // the same, so no row is queued; setting 3 afterwards is visible and queues the row once.
    EXPECT_EQ(_ui_tree_set_cell_attr(data, n, size, kForegroundColor, 255), 1);
    EXPECT_EQ(data->redraw_count, 0) << "none to real-none is no visible change";
    EXPECT_EQ(_ui_tree_set_cell_attr(data, n, size, kForegroundColor, 3), 1);
    EXPECT_EQ(data->redraw_count, 1);
    _ui_tree_end_hold(data);
    // The pairs are applied one by one, without undoing. The first sets the foreground to 4, the
    // second is not a cell attribute and ends the walk with -1, and the third is never reached, so
    // the background stays at -1.
    const TreeCellPair bad[] = {{kForegroundColor, 4}, {kRows, 2}, {kBackgroundColor, 5}};
    const std::string said = Messages([&] { EXPECT_EQ(tree_cell_modify(tree_, "n", "Size", bad, 3), -1); });
    EXPECT_NE(said.find("Tree CellModify: Cannot modify"), std::string::npos) << said;
    int32_t now = 0;
    _ui_tree_get_cell_attr(data, n, size, kForegroundColor, &now);
    EXPECT_EQ(now, 4) << "the pair before the refused one stays";
    _ui_tree_get_cell_attr(data, n, size, kBackgroundColor, &now);
    EXPECT_EQ(now, -1) << "the walk ends at the refused pair";
    // Selecting a cell records it, but it is highlighted only with SelectByCell on, which this
    // Tree does not set.
    _ui_tree_set_cell_selected(data, "n", "Size");
    EXPECT_EQ(_ui_tree_cell_is_highlighted(data, n, size), 0) << "SelectByCell is off";
    data->root = nullptr;
}

// A node type is one index across six parallel arrays in the attribute store, with an entry in the
// graph as well. Adding and deleting must change all six together, or later types would take texts
// or images from a neighbour.
TEST_F(TreeTest, NodeTypesKeepTheSixArraysInStep) {
    TreeData* data = Make();
    // Only the name is given. The other five arrays must still grow by an entry, or the next
    // type's texts and images would sit one index too low.
    ui_tree_ntype_op_t plain;
    plain.name = "plain";
    ASSERT_EQ(_ui_tree_add_nodetype_op(tree_, &plain), 0);
    ui_tree_ntype_op_t full{"full", u"help", u"<", u">", "open", "shut", 0};
    ASSERT_EQ(_ui_tree_add_nodetype_op(tree_, &full), 0);
    Messages([&] { EXPECT_EQ(_ui_tree_add_nodetype_op(tree_, &plain), -1); });
    const int arrays[] = {kTreeNodeTypeNames,   kTreeNodeTypeHelpTexts,      kTreeNodeTypePrefixs,
                          kTreeNodeTypeAppends, kTreeNodeTypeExpandedImages, kTreeNodeTypeCollapsedImages};
    for (int a : arrays) {
        EXPECT_EQ(_ui_attr_count(tree_, a), 2) << a;
    }
    // The node gives the type "full" a user, and a type in use cannot be deleted. The row is added
    // directly because Add passes no node type.
    uiGraphNodeRequest r;
    r.name = "user";
    r.node_type = "full";
    r.visible = 1;
    r.mask = kReqVisible | kReqNodeType;
    int added = 0;
    data->root = _ui_graph_add_node(data->graph, &r, &added);
    const char* full_name = "full";
    Messages([&] { EXPECT_EQ(_ui_tree_delete_nodetype_op(tree_, &full_name), -1); });
    const char* plain_name = "plain";
    EXPECT_EQ(_ui_tree_delete_nodetype_op(tree_, &plain_name), 0);
    for (int a : arrays) {
        EXPECT_EQ(_ui_attr_count(tree_, a), 1) << a;
    }
    // With "plain" removed from index 0, the entry of "full" must have moved down in the prefixes
    // too, so "<" is now at index 0.
    auto* prefixes = static_cast<char16_t**>(_ui_attr_retrieve_ptr(tree_, kTreeNodeTypePrefixs));
    EXPECT_EQ(std::u16string(prefixes[0]), u"<");
    // A type the arrays lost is reported, and the graph forgets it all the same.
    ui_tree_ntype_op_t lost;
    lost.name = "lost";
    ASSERT_EQ(_ui_tree_add_nodetype_op(tree_, &lost), 0);
    // Takes one entry, at index 1, out of the names array alone. The names were "full" and "lost",
    // so "lost" can no longer be found there while the other five arrays still hold its entry.
    _ui_attr_remove_array(tree_, kTreeNodeTypeNames, 1, 1);
    const char* lost_name = "lost";
    const std::string said = Messages([&] { EXPECT_EQ(_ui_tree_delete_nodetype_op(tree_, &lost_name), -1); });
    EXPECT_NE(said.find("Did not find NodeType \"lost\" in UI database!"), std::string::npos) << said;
    EXPECT_EQ(_ui_graph_find_node_type(data->graph, "lost"), nullptr);
    data->root = nullptr;
}

// A type's images are loaded and measured as the type is added or its images change, so that the
// room the rows keep for an image covers them; a smaller or unknown image leaves that room as it is.
TEST_F(TreeTest, NodeTypeImagesWidenTheRoomForImages) {
    TreeData* data = Make();
    // Adds a 32-bit image to the table. The pixel buffer is static, so it outlives the call, and
    // its 64 by 64 pixels are more than the largest image here needs. The size is what matters;
    // the content stays zero.
    const auto image = [](const char* name, int width, int height) {
        static std::vector<uint8_t> pixels(64 * 64 * 4, 0);
        const uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS,
                                 width, height, 32, -1, -1, pixels.data()};
        ASSERT_NE(_ui_image_add(name, &frame), DB_NULL_HANDLE) << name;
    };
    image("type open 24x20", 24, 20);
    image("type shut 30x10", 30, 10);
    image("type small 4x4", 4, 4);
    uiGraphTop* g = data->graph;
    // The largest sizes are cleared first, so that the numbers below come from this type's images
    // alone and not from ones measured at creation.
    g->max_image_width = 0;
    g->max_image_height = 0;
    ui_tree_ntype_op_t folder;
    folder.name = "folder";
    folder.expanded_image = "type open 24x20";
    // The two images are 24x20 and 4x4. Width and height are kept as separate maxima, and the
    // small image raises neither, which leaves 24 and 20.
    folder.collapsed_image = "type small 4x4";
    ASSERT_EQ(_ui_tree_add_nodetype_op(tree_, &folder), 0);
    EXPECT_EQ(g->max_image_width, 24);
    EXPECT_EQ(g->max_image_height, 20);
    // The request changes only the collapsed image, now 30x10. The width rises from 24 to 30,
    // while the height stays at 20 because the expanded image, not mentioned in the request, still
    // counts.
    ui_tree_ntype_op_t change;
    change.name = "folder";
    change.collapsed_image = "type shut 30x10";
    change.mask = 16;
    ASSERT_EQ(_ui_tree_modify_nodetype_op(tree_, &change), 0);
    EXPECT_EQ(g->max_image_width, 30);
    EXPECT_EQ(g->max_image_height, 20) << "the taller image still counts";
    change.collapsed_image = "no such image here";
    Messages([&] { _ui_tree_modify_nodetype_op(tree_, &change); });
    EXPECT_EQ(g->max_image_width, 30);
    EXPECT_EQ(g->max_image_height, 20);
    data->root = nullptr;
}

// Two layouts in a row at different widths and the sash position expected after each. The first
// settles the sash and the second shows how the gravity treats a change of width.
struct SashCase {
    int gravity;
    int first_width, second_width;
    int first_sash, second_sash;
};

TEST_F(TreeTest, SashFollowsGravity) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\" \"B\")");
    Messages([&] { _ui_tree_layout_sash(data, 0, 400); });
    // Without the attribute window flag the tree pane takes the whole width, and the layout writes
    // 100 into sash_percent. The flag is put back afterwards, and the loop sets the share to 50
    // again for each case.
    data->layout_flags &= ~kTreeAttrWindow;
    _ui_tree_layout_sash(data, 0, 400);
    EXPECT_EQ(data->sash_percent, 100) << "no visible attribute column";
    data->layout_flags |= kTreeAttrWindow;
    // From 200 at width 400, gravity 5 keeps the half share (600 gives 300), gravity 9 moves the
    // sash with the change (+100 gives 300) and gravity 1 leaves it at 200. At width 150 a sash at
    // 200 would not fit, so it returns to half, 75; under gravity 9 a change of -200 would put it
    // at 0, so it goes to 100.
    const SashCase cases[] = {
        {5, 400, 600, 200, 300},
        {9, 400, 500, 200, 300},
        {1, 400, 500, 200, 200}, // the tree pane keeps its width
        {1, 400, 150, 200, 75},  // unless the sash would leave the band: back to its share
        {9, 400, 200, 200, 100}, // moved by the change it would leave the band
    };
    for (const SashCase& c : cases) {
        // A layout leaves its share, position and pane width behind, so all three are reset for
        // each case. With the position unplaced, the first layout uses the share alone: 50 percent
        // of 400 is 200.
        data->sash_percent = 50;
        data->sash_position = kSashUnplaced;
        data->pane_width = 0;
        _ui_attr_modify(tree_, kGravity, c.gravity, 0);
        EXPECT_EQ(_ui_tree_layout_sash(data, 0, c.first_width), c.first_sash) << c.gravity;
        const int pane = data->pane_width;
        EXPECT_EQ(_ui_tree_layout_sash(data, 0, c.second_width), c.second_sash) << c.gravity;
        // The pane width is compared only where the sash moved by the full change, as in 400 to
        // 500 with the sash going from 200 to 300. In the case that shrinks to 200 the sash fell
        // back to its share, so the pane cannot have kept its width.
        if (c.gravity == 9 && c.second_sash - c.first_sash == c.second_width - c.first_width) {
            EXPECT_EQ(data->pane_width, pane) << "right gravity keeps the attribute window's width";
        }
    }
}

// The four sizes are the vertical and horizontal bars of the tree pane and of the attribute
// window. A 50 by 100 graph and 100 pixels of columns fit, so all are 0. Columns 1000 wide cannot
// fit in a 400-pixel Tree, which brings up both horizontal bars although the tree pane's own
// content still fits.
TEST_F(TreeTest, ScrollBarsShowOnlyWhenNeeded) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\" \"B\")");
    uiGraphTop* g = data->graph;
    _ui_tree_layout_sash(data, 0, 400);
    g->window_height = 300;
    g->extent_width = 50;
    g->extent_height = 100;
    data->columns_width = 100;
    int v = 0, h = 0, av = 0, ah = 0;
    _ui_tree_get_scrollbar_size(g, &v, &h, &av, &ah);
    EXPECT_EQ(v + h + av + ah, 0) << "content that fits shows no bar";
    data->columns_width = 1000;
    _ui_tree_get_scrollbar_size(g, &v, &h, &av, &ah);
    EXPECT_GT(ah, 0);
    EXPECT_GT(h, 0) << "the tree pane shows a horizontal bar beside the attribute window's";
}

TEST_F(TreeTest, ExpandingShowsOneOrAllLevelsAndCollapsingKeepsStateConsistent) {
    TreeData* data = Make();
    Add(data, "r");
    Add(data, "a", "r");
    Add(data, "a1", "a");
    Add(data, "a11", "a1");
    Add(data, "b", "r");
    uiGraphTop* g = data->graph;
    // Add makes rows visible, so everything below the root is hidden first. Otherwise the checks
    // after the expansions would hold without anything having been expanded.
    for (const char* name : {"a", "a1", "a11", "b"}) {
        _ui_graph_set_node_shown(_ui_graph_find_node(g, name), 0);
    }
    auto shown = [&](const char* name) { return (_ui_graph_find_node(g, name)->flags & kNodeVisible) != 0; };
    // The last argument chooses the depth: 0 shows the children "a" and "b" but not the grandchild
    // "a1", and 1 goes down to "a11".
    _ui_tree_expand_node(data, data->root, 0);
    EXPECT_TRUE(shown("a"));
    EXPECT_TRUE(shown("b"));
    EXPECT_FALSE(shown("a1"));
    _ui_tree_expand_node(data, data->root, 1);
    EXPECT_TRUE(shown("a11"));
    // The selected cell and the current node are both placed below "a" before it is collapsed.
    // Neither may stay on a hidden row: the selected cell's node name becomes empty, while the
    // current node moves up to the collapsed row itself.
    _ui_tree_set_cell_selected(data, "a11", "Default");
    g->current = _ui_graph_find_node(g, "a1");
    _ui_tree_collapse_node(data, _ui_graph_find_node(g, "a"));
    EXPECT_FALSE(shown("a1"));
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(tree_, k_TreeCellSelNode)), "");
    EXPECT_EQ(g->current, _ui_graph_find_node(g, "a"));
    std::vector<std::string> names;
    // The range counts both of its ends, so from "b" to "b" is one node.
    EXPECT_EQ(tree_get_viewable_nodes(tree_, "b", "b", &names), 1);
    data->root = nullptr;
}

// Shared by the tests that count painted attribute rows. Each sets it to zero just before the step
// it measures.
int row_redraws = 0;
int CountRow(TreeData*, uiTreeNode*, int) {
    ++row_redraws;
    return 1;
}

TEST_F(TreeTest, ChangesInOneHoldRepaintEachRowOnce) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    Add(data, "r");
    Add(data, "x", "r");
    _ui_tree_expand_node(data, data->root, 0);
    // The level-0 operations are copied with one entry replaced. The table is a local of the test,
    // so passing null to tree_set_sysdep has to undo it before the test returns.
    UiTreeSysdepOps counting = *tree_sysdep_level(0);
    counting.redraw_attr_row = CountRow;
    tree_set_sysdep(&counting);
    // Queued rows are painted only while the view shows them, so the window must be tall enough
    // for both rows.
    data->graph->window_height = 400;
    TreeColumn* a = _ui_tree_col_find(data, "A");
    _ui_tree_begin_hold(data);
    // Ten changes alternate between the two rows, and the font value differs each time (1 to 10),
    // so each one is a real change. Queued once per row, they come out as two paints when the hold
    // ends, not ten.
    for (int i = 0; i < 10; ++i) {
        _ui_tree_set_cell_attr(data, _ui_graph_find_node(data->graph, i % 2 == 0 ? "r" : "x"), a, kFontStyle, i + 1);
    }
    row_redraws = 0;
    _ui_tree_end_hold(data);
    EXPECT_EQ(row_redraws, 2);
    tree_set_sysdep(nullptr);
    data->root = nullptr;
}

int attr_scrolls = 0;
// Counts the calls with kind 9 alone, the kind the vertical scrolls below arrive with, so a
// horizontal move of the attribute window would not be mistaken for one.
int CountAttrScroll(TreeData*, int kind, int) {
    attr_scrolls += kind == 9 ? 1 : 0;
    return 1;
}

// Every vertical scroll of the nodes, by keys, wheel or to show a node, moves the attribute window's
// rows with them, not only the bar's.
TEST_F(TreeTest, VerticalScrollsMoveTheAttributeWindowToo) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    Add(data, "r");
    for (int i = 0; i < 20; ++i) {
        Add(data, ("n" + std::to_string(i)).c_str(), "r");
    }
    _ui_tree_expand_node(data, data->root, 0);
    uiGraphTop* g = data->graph;
    const int line = _ui_graph_find_node(g, "n0")->height;
    // The geometry is set by hand: a view of three rows and room to scroll 30, so that both
    // scrolls really move. A scroll stopped at the end of its range would have nothing to pass on
    // to the attribute window.
    g->window_height = 3 * line;
    g->hbar_height = 0;
    g->max_y_offset = 30 * line;
    UiTreeSysdepOps counting = *tree_sysdep_level(0);
    counting.scroll_attr_window = CountAttrScroll;
    tree_set_sysdep(&counting);
    attr_scrolls = 0;
    EXPECT_EQ(_ui_graph_process_v_scroll(g, 5, line), 1);
    EXPECT_EQ(attr_scrolls, 1);
    // "n15" lies far below a view of three rows near the top, so showing it needs a scroll. That
    // one has to reach the attribute window as well, which takes the count from 1 to 2.
    _ui_graph_make_node_visible(g, _ui_graph_find_node(g, "n15"), 0, 1);
    EXPECT_EQ(attr_scrolls, 2);
    tree_set_sysdep(nullptr);
    data->root = nullptr;
}

// A Shift-click selects the range inside one redraw hold: each row it touches repaints once, after the
// whole range is set.
TEST_F(TreeTest, ShiftClickDrawsEachRowOfTheRangeOnce) {
    TreeData* data = Make(" (t.SelectionPolicy 4)");
    Add(data, "r");
    for (int i = 0; i < 6; ++i) {
        Add(data, ("n" + std::to_string(i)).c_str(), "r");
    }
    uiGraphTop* g = data->graph;
    g->window_height = 1000;
    g->window_width = 1000;
    // The root is collapsed before the log is installed, so the expansion inside the logged scope
    // is the one that lays out and shows the rows.
    _ui_tree_collapse_node(data, data->root);
    std::vector<std::string> drawn;
    {
        redraw_log::Installed logged;
        _ui_tree_expand_node(data, data->root, 0);
        uiGraphNode* first = _ui_graph_find_node(g, "n0");
        int flags = 0;
        // The plain click makes "n0" the anchor that the Shift-click extends from. The log is
        // cleared afterwards, so only the range selection is judged.
        ASSERT_EQ(_ui_tree_select_by_click(data, first, &flags), 1);
        ASSERT_EQ(g->anchor, first);
        redraw_log::calls().clear();
        flags = 1; // Shift
        EXPECT_EQ(_ui_tree_select_by_click(data, _ui_graph_find_node(g, "n4"), &flags), 1);
        for (const std::string& call : redraw_log::calls()) {
            // A row repaints by erasing its old look first; without a display nothing is drawn then.
            for (const std::string kind : {"draw_node ", "erase_node "}) {
                if (call.rfind(kind, 0) == 0) {
                    // Keeps the kind and the node's name and drops whatever the record says after
                    // them. If no space follows the name, the length runs past the end of the
                    // string and substr takes the rest.
                    drawn.push_back(kind + call.substr(kind.size(), call.find(' ', kind.size()) - kind.size()));
                }
            }
        }
    }
    // The order of the repaints is not part of the rule, so the records are sorted before
    // comparing. A row painted twice would still show as a repeated entry.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(Join(drawn), "erase_node n0,erase_node n1,erase_node n2,erase_node n3,erase_node n4")
        << "each row of the range once, the anchor's too though it was cleared and selected again";
    EXPECT_EQ(g->selected_count, 5);
    data->root = nullptr;
}

// Exposed rows are queued only around the view: the row before the first visible one and the two after
// the last, however wide the exposed band; outside a caller's hold they are drawn at once.
TEST_F(TreeTest, ExposingQueuesOnlyTheRowsAroundTheView) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    Add(data, "r");
    const int rows = 20;
    for (int i = 0; i < rows; ++i) {
        Add(data, ("n" + std::to_string(i)).c_str(), "r");
    }
    _ui_tree_expand_node(data, data->root, 0);
    uiGraphTop* g = data->graph;
    uiGraphNode* n10 = _ui_graph_find_node(g, "n10");
    ASSERT_NE(n10->y, -1);
    const int line = n10->height;
    // The view is three rows tall and starts exactly at "n10", so it shows n10, n11 and n12. The
    // offset and height are set directly, without a scroll that could queue rows of its own.
    g->window_height = 3 * line;
    g->hbar_height = 0;
    g->y_offset = n10->y;
    // Lists the rows that carry the redraw mark, in tree order. Walking the nodes instead of the
    // queue shows which rows are waiting whatever order they were queued in.
    auto queued = [&] {
        std::vector<std::string> names;
        for (uiGraphNode* n = data->root; n != nullptr; n = _ui_graph_next_node(n)) {
            if ((tree_node_of(data, n)->flags & kTreeNodeRedraw) != 0) {
                names.emplace_back(n->detail()->name);
            }
        }
        return Join(names);
    };
    ASSERT_EQ(queued(), "");
    const int holds = g->hold_count;
    _ui_tree_begin_hold(data);
    // The band covers every row there is, yet only the five from n9 to n13 are marked: the cost
    // follows the view and not the size of the Tree. They stay queued because the caller's hold is
    // open.
    EXPECT_EQ(_ui_tree_queue_rows_in_range(data, 0, 1 << 30), 1);
    EXPECT_EQ(g->hold_count, holds + 1) << "the caller's hold is left as it was";
    EXPECT_EQ(queued(), "n9,n10,n11,n12,n13") << "the view shows n10 to n12";
    UiTreeSysdepOps counting = *tree_sysdep_level(0);
    counting.redraw_attr_row = CountRow;
    tree_set_sysdep(&counting);
    row_redraws = 0;
    // Ending the hold empties the queue but paints only three rows, since n9 and n13 lie just
    // outside the view.
    _ui_tree_end_hold(data);
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(row_redraws, 3) << "the rows the view shows";
    // This band is one row high and starts one row below the top of "n10", so it exposes n11. With
    // no hold open the row is painted inside the call, which takes the count from 3 to 4 and
    // leaves the hold count as it was.
    EXPECT_EQ(_ui_tree_queue_rows_in_range(data, n10->y + line, n10->y + 2 * line), 1);
    EXPECT_EQ(g->hold_count, holds);
    EXPECT_EQ(row_redraws, 4) << "only the exposed row";
    tree_set_sysdep(nullptr);
    data->root = nullptr;
}

std::vector<std::u16string> measured;
// Replaces text measuring with a fixed rule, 7 pixels a character, and keeps each text it was
// asked for. "a" comes to 7 and "ccc" to 21, so widths can be compared without depending on a
// font.
void CountMeasure(uiGraphTop* g, uiGraphNode*, const std::u16string& text, int* width, int* height) {
    measured.push_back(text);
    *width = int(text.size()) * 7;
    *height = g->line_height;
}

// A relayout measures each new or changed row once and the rest not at all: measuring is most of a
// large expansion's cost. The widths the layout gives are the measured ones.
TEST_F(TreeTest, ARelayoutMeasuresEachNewOrChangedRowOnce) {
    TreeData* data = Make();
    uiGraphTop* g = data->graph;
    g->measure_text = CountMeasure;
    g->window_width = 400;
    g->window_height = 600;
    // The hold is raised by hand, so adding and expanding the rows lays nothing out. The first
    // step ends it, and the first layout happens where its measurements are counted.
    ++g->hold_count;
    Add(data, "r");
    for (const char* name : {"a", "bb", "ccc"}) {
        Add(data, name, "r");
    }
    _ui_tree_expand_node(data, data->root, 0);
    // Counts how often a row's text was measured. The name is widened character by character to
    // UTF-16, which is right for the plain ASCII names used here.
    auto count = [](const char* name) { return std::count(measured.begin(), measured.end(), std::u16string(name, name + std::strlen(name))); };
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<const char*, long>> counts;
    };
    // The steps build on each other and must run in this order: the second shows that the first
    // layout's sizes were kept, and the third that marking "bb" as changed gives up only that one.
    const std::vector<Step> steps = {
        {"the first layout measures each new row once", [&] { _ui_graph_end_hold(g); },
         {{"r", 1}, {"a", 1}, {"bb", 1}, {"ccc", 1}}},
        {"a relayout with nothing changed measures nothing", [&] { _ui_graph_relayout(g); },
         {{"r", 0}, {"a", 0}, {"bb", 0}, {"ccc", 0}}},
        {"a changed row is measured again, alone",
         [&] {
             _ui_graph_find_node(g, "bb")->flags |= kNodeChanged;
             _ui_graph_relayout(g);
         },
         {{"r", 0}, {"a", 0}, {"bb", 1}, {"ccc", 0}}},
    };
    for (const Step& s : steps) {
        measured.clear();
        s.act();
        for (const auto& [name, times] : s.counts) {
            EXPECT_EQ(count(name), times) << s.what << ": " << name;
        }
    }
    for (const char* name : {"a", "bb", "ccc"}) {
        const uiGraphNode* n = _ui_graph_find_node(g, name);
        EXPECT_EQ(n->width, n->measured_width) << name;
        // After the layouts neither mark may be left on a row. One that remained would have the
        // row measured again at each relayout.
        EXPECT_EQ(n->flags & (kNodeChanged | kNodeSizePending), 0) << name;
    }
    EXPECT_LT(_ui_graph_find_node(g, "a")->width, _ui_graph_find_node(g, "ccc")->width);
    data->root = nullptr;
}

// The preferred height counts the larger of Rows and MinRows; the least height counts MinRows.
TEST_F(TreeTest, ManagedSizeCountsTheLargerOfRowsAndMinRows) {
    struct Case {
        int rows, min_rows, sized_rows;
    };
    int base = -1, row = 0;
    // The row count that sizes the Tree is the larger of the two values: 5 with a minimum of 8
    // gives 8, and 5 with a minimum of 2 gives 5. The minimum height follows MinRows alone, even
    // when that is 0.
    for (const Case c : {Case{8, 0, 8}, Case{5, 8, 8}, Case{5, 2, 5}, Case{12, 8, 12}}) {
        TreeData* data = Make(" (t.Rows " + std::to_string(c.rows) + ") (t.MinRows " + std::to_string(c.min_rows) + ")");
        ASSERT_NE(data, nullptr);
        _ui_krn_manage(tree_);
        const int height = _ui_attr_retrieve_int(tree_, k_InitHeight);
        const int least = _ui_attr_retrieve_int(tree_, k_MinHeight);
        // The first case yields the height of everything that is not a row, by taking its 8 rows
        // off the preferred height. The later cases are measured against that base, so no style or
        // bar size has to be written down.
        if (base == -1) {
            row = data->graph->row_height;
            base = height - c.sized_rows * row;
        }
        EXPECT_EQ(height - base, c.sized_rows * row) << c.rows << "/" << c.min_rows;
        EXPECT_EQ(least - base, c.min_rows * row) << c.rows << "/" << c.min_rows;
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// Bars shown only when needed get the system's bar width in the preferred width, none where the Tree
// never shows one; bars always shown count with their own thickness.
// Managing takes the decorations from the frame's margins, the row height from a line or the largest
// image between the node part's margins (a pixel at least each, even), and the header's height from
// an "M" between the header part's margins.
TEST_F(TreeTest, ManageMeasuresDecorationsRowsAndHeaderFromTheStyle) {
    // Returns a style part's margins as left, top, right and bottom, the order in which the
    // decoration attributes below are compared with them.
    auto margins = [&](int part) {
        std::vector<int32_t> m(4, 0);
        _ui_style_get_margins(_ui_attr_retrieve_int(tree_, k_StyleID), part, m.data());
        return m;
    };
    for (const bool decorated : {true, false}) {
        TreeData* data = Make(std::string(" (t.Decorated ") + (decorated ? "True" : "False") +
                              ") (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
        uiGraphTop* g = data->graph;
        // An undecorated Tree must report four zeros and not the frame's margins, so the expected
        // values switch along with the resource.
        const std::vector<int32_t> frame = decorated ? margins(168) : std::vector<int32_t>(4, 0);
        const std::vector<int32_t> node = margins(174), header = margins(37);
        for (const int image : {0, 21}) {
            // The same Tree is managed twice, first with no image height and then with 21 pixels,
            // so the second pass shows that managing measures again and does not keep the first
            // row height.
            g->max_image_height = image;
            _ui_krn_manage(tree_);
            EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_LeftDecorDim), frame[0]);
            EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_TopDecorDim), frame[1]);
            EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_RightDecorDim), frame[2]);
            EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_BottomDecorDim), frame[3]);
            // With margins of 1 each and a 21-pixel image taller than the line, the sum is 23, and
            // adding the odd bit makes it 24. A margin of 0 still counts as one pixel.
            int row = std::max(1, node[1]) + std::max(g->line_height, image) + std::max(1, node[3]);
            row += row & 1;
            EXPECT_EQ(g->row_height, row) << "image " << image;
            EXPECT_EQ(g->row_height % 2, 0);
            EXPECT_GE(data->header_row_height, std::max(1, header[1]) + g->line_height + std::max(1, header[3]));
            EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_ListItemHeight), frame[1] + g->header_height)
                << "the node area starts below the frame and the header";
        }
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// The panes fill the Tree inside its frame: without an attribute window the tree area is the width
// less both decorations; with one, the attribute window ends at the right decoration.
TEST_F(TreeTest, ThePanesFillTheTreeInsideItsFrame) {
    for (const bool columns : {false, true}) {
        TreeData* data = Make(std::string(" (t.Decorated True)") +
                              (columns ? " (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")" : ""));
        _ui_krn_manage(tree_);
        const int left = _ui_attr_retrieve_int(tree_, k_LeftDecorDim);
        const int right = _ui_attr_retrieve_int(tree_, k_RightDecorDim);
        // A frame without width would let the sums below hold even if the layout forgot it, so the
        // test insists on a real left decoration.
        ASSERT_GT(left, 0) << "a frame on the left";
        ASSERT_EQ(_ui_krn_resize(tree_, 0, 0, 300, 200), 0);
        if (columns) {
            ASSERT_NE(_ui_tree_has_visible_columns(data), 0);
            // Both panes are checked against the outer width of 300: the tree area reaches from
            // the left decoration to the sash, and the attribute window from the sash to the right
            // decoration. A decoration counted twice or left out would break one of the two.
            EXPECT_EQ(data->tree_width, data->sash_position - left);
            EXPECT_EQ(data->sash_position + data->pane_width, 300 - right);
        } else {
            EXPECT_EQ(data->tree_width, 300 - left - right);
        }
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// A resize tells in Rows how many whole rows the node area shows, and the nodes listed as shown
// follow the new height.
TEST_F(TreeTest, AResizeCountsTheWholeRowsItShows) {
    TreeData* data = Make(" (t.Rows 5)");
    ASSERT_NE(data, nullptr);
    Add(data, "r");
    for (int i = 0; i < 30; ++i) {
        Add(data, ("c" + std::to_string(i)).c_str(), "r");
    }
    _ui_tree_expand_node(data, data->root, 0);
    _ui_krn_manage(tree_);
    uiGraphTop* g = data->graph;
    ASSERT_EQ(_ui_krn_resize(tree_, 0, 0, 300, 100), 0);
    ASSERT_GT(g->row_height, 0);
    uiGraphNode** nodes = nullptr;
    // The number of nodes listed at a height of 100 is kept for comparison; at twelve rows the
    // list must be longer. This shows that it is built again for the new height.
    const int few = _ui_graph_get_visible_nodes(g, &nodes);
    // The frame, the header and the bar around rows and a half.
    const int around = 100 - g->visible_height;
    for (const int rows : {7, 12, 3}) {
        // The height leaves room for the wanted rows and half a row more. The half must not be
        // counted, so 7 and a half rows give 7. Going from 7 to 12 to 3 covers both growing and
        // shrinking.
        ASSERT_EQ(_ui_krn_resize(tree_, 0, 0, 300, around + rows * g->row_height + g->row_height / 2), 0);
        EXPECT_EQ(_ui_attr_retrieve_int(tree_, uiattr::kRows), rows);
        if (rows == 12) {
            EXPECT_GT(_ui_graph_get_visible_nodes(g, &nodes), few) << "the taller Tree lists more nodes";
        }
    }
    // Sized again without a bar under its rows, the Tree asks for the height it has (and room for a
    // bar that may be needed).
    const int height = 5 * g->row_height + g->row_height / 2 + (around - g->hbar_height);
    ASSERT_EQ(_ui_krn_resize(tree_, 0, 0, 300, height), 0);
    ASSERT_EQ(g->hbar_height, 0);
    ASSERT_EQ(_ui_attr_retrieve_int(tree_, uiattr::kRows), 5);
    tree_refresh_size(tree_);
    // The requested height is the current one plus one system bar width. The half row stays in it;
    // rounding to whole rows would make the Tree change its height at each refresh.
    EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_Height), height + _ui_get_scrollbar_width());
}

TEST_F(TreeTest, PreferredWidthReservesTheVerticalBar) {
    struct Case {
        int when_needed, position;
        bool system_width;
    };
    int base = -1;
    // Position 8 has no vertical bar and serves as the base width. With bars shown when needed,
    // positions 9 and 7 add the system's bar width. With bars always shown, the bar's own
    // thickness counts, and a negative one is taken as 0.
    for (const Case c : {Case{1, 8, false}, Case{1, 9, true}, Case{1, 7, true}, Case{0, 9, false}}) {
        TreeData* data = Make(" (t.Columns 30) (t.ScrollBarsWhenNeeded " + std::to_string(c.when_needed) +
                              ") (t.ScrollBarPosition " + std::to_string(c.position) + ")");
        ASSERT_NE(data, nullptr);
        _ui_krn_manage(tree_);
        const int width = _ui_attr_retrieve_int(tree_, k_InitWidth);
        if (base == -1) {
            base = width;
        } else if (c.system_width) {
            EXPECT_EQ(width - base, _ui_get_scrollbar_width()) << c.position;
        } else {
            EXPECT_EQ(width - base, std::max(0, tree_scroll_bar_thickness(tree_, kTreeVsb))) << "its own thickness";
        }
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// The preferred height reserves the horizontal bar's room, whatever the vertical bar's side.
TEST_F(TreeTest, PreferredHeightReservesTheHorizontalBar) {
    struct Case {
        int when_needed, position; // 5: neither bar; 8: no vertical bar; 4: no horizontal bar
        int bar;                   // the room under the rows, against position 5
    };
    // A bar width of 0 would make the three cases equal and the test empty, so it is ruled out
    // first.
    ASSERT_GT(_ui_get_scrollbar_width(), 0);
    int base = -1;
    // The first case has neither bar and gives the base. Position 8, without a vertical bar, still
    // adds the horizontal bar's room, while position 4, without a horizontal one, adds nothing.
    for (const Case c : {Case{1, 5, 0}, Case{1, 8, _ui_get_scrollbar_width()}, Case{1, 4, 0}}) {
        ASSERT_NE(Make(" (t.Rows 5) (t.ScrollBarsWhenNeeded " + std::to_string(c.when_needed) +
                       ") (t.ScrollBarPosition " + std::to_string(c.position) + ")"),
                  nullptr);
        _ui_krn_manage(tree_);
        const int height = _ui_attr_retrieve_int(tree_, k_InitHeight);
        if (base == -1) {
            base = height;
        }
        EXPECT_EQ(height - base, c.bar) << c.position;
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// The row is as tall as the text or the largest image, made even, and never under 16 pixels.
TEST_F(TreeTest, RowHeightIsEvenAndFitsTextAndImages) {
    TreeData* data = Make();
    uiGraphTop* g = data->graph;
    struct Case {
        int line, image, row;
    };
    // A line of 17 is rounded up to 18, an image of 21 beats a line of 16 and gives 22, an even 20
    // stays as it is, and 11 is raised to the minimum of 16.
    for (const Case c : {Case{17, 0, 18}, Case{16, 21, 22}, Case{20, 18, 20}, Case{11, 0, 16}}) {
        g->line_height = c.line;
        g->max_image_height = c.image;
        _ui_tree_measure(g);
        EXPECT_EQ(g->row_height, c.row) << c.line << "/" << c.image;
    }
}

TEST_F(TreeTest, DeepChainExpandsCollapsesAndCollectsOnTheDefaultStack) {
    TreeData* data = Make();
    // A chain of 100000 nodes is deep enough that a walk calling itself once per level would be
    // likely to run out of stack. Expanding, collapsing and collecting names must therefore go
    // down without recursion.
    constexpr int kDepth = 100000;
    Add(data, "n0");
    uiGraphTop* g = data->graph;
    // The hold keeps the 99999 additions from each laying the Tree out. It is raised and lowered
    // on the counter itself, and the expansion that follows brings the rows into view.
    ++g->hold_count;
    for (int i = 1; i < kDepth; ++i) {
        const std::string name = "n" + std::to_string(i), parent = "n" + std::to_string(i - 1);
        Add(data, name.c_str(), parent.c_str());
    }
    --g->hold_count;
    _ui_tree_expand_node(data, data->root, 1);
    _ui_tree_collapse_node(data, data->root);
    std::vector<std::string> names;
    _ui_graph_collect_names(data->root, &names);
    ASSERT_EQ(names.size(), size_t(kDepth));
    // Names are collected from the top down, so the deepest node, number kDepth - 1, comes last.
    EXPECT_EQ(names.back(), "n99999");
    data->root = nullptr;
}

// A style-95 row whose box lies right of the area still touches it while its expander box does.
TEST_F(TreeTest, AStyle95RowTouchesAnAreaThroughItsExpanderBox) {
    TreeData* data = Style95Family();
    uiGraphTop* g = data->graph;
    uiGraphNode* a = _ui_graph_find_node(g, "a");
    uiGraphNode* r = data->root;
    ASSERT_NE(a->x, -1);
    // The box is centred 8 scaled pixels right of the parent's left edge and reaches 4 to each
    // side, so this is its left edge. It must lie left of the child's own box, or the area below
    // would touch the row itself and prove nothing.
    const int box = r->x + graph_scaled(8) - graph_scaled(4);
    ASSERT_LT(box, a->x);
    const int y0 = a->y;
    const int y1 = a->y + a->height;
    // The area's right edge is exclusive: ending at box + 1 it takes in the box's first pixel
    // column, ending at box it takes in none.
    EXPECT_EQ(_ui_graph_node_in_rect(g, a, box - 50, y0, box + 1, y1), 1) << "the expander box reaches in";
    EXPECT_EQ(_ui_graph_node_in_rect(g, a, box - 50, y0, box, y1), 0) << "the area ends before the box";
    EXPECT_EQ(_ui_graph_node_in_rect(g, r, r->x - 50, r->y, r->x, r->y + r->height), 0) << "the root has no box";
    data->root = nullptr;
}

// The expander box takes the size of the style's expander part, one pixel taller; a style that gives
// none gets the classic 9-pixel box.
TEST_F(TreeTest, TheExpanderBoxTakesTheStylesExpanderSize) {
    TreeData* data = Style95Family();
    uiGraphTop* g = data->graph;
    _ui_graph_relayout(g);
    uiGraphNode* r = data->root;
    uiGraphNode* a = _ui_graph_find_node(g, "a");
    ASSERT_NE(a->x, -1);
    const int junction = r->x + graph_scaled(8) - g->x_offset;
    auto rect = [&] {
        std::vector<int> out(4, 0);
        _ui_tree_expander_rect(g, a, &out[0], &out[1], &out[2], &out[3]);
        return out;
    };
    const int classic = graph_scaled(9);
    // Unscaled, the box is 9 wide and 10 tall. It starts 4 pixels left of the junction and 5 above
    // the row's middle, so the extra pixel in height keeps it centred.
    EXPECT_EQ(rect(), (std::vector<int>{junction - classic / 2, a->y + a->height / 2 - g->y_offset - (classic + 1) / 2,
                                        classic, classic + 1}));
    uiStyle* record = _ui_style_record(_ui_attr_retrieve_int(tree_, k_StyleID));
    ASSERT_NE(record, nullptr);
    const uiStyle saved = *record;
    // The replacement below is a lambda used as a plain function pointer and so cannot capture
    // locals. A static copy is how it reaches the style's own part_size for the parts it does not
    // answer itself.
    static uiStyle original;
    original = saved;
    record->part_size = [](void* d, const int32_t* map, int part, int32_t* out) {
        if (part == 175) {
            out[0] = 13;
            out[1] = 11;
            return 0;
        }
        return original.part_size != nullptr ? original.part_size(d, map, part, out) : -1;
    };
    // The rectangle is taken while the replacement is in place, and the style record is restored
    // before the check, because the record is shared through the style id and not owned by this
    // Tree.
    const std::vector<int> sized = rect();
    *record = saved;
    // The style's 13 by 11 becomes 13 by 12 with the extra pixel. Halved, that puts the box 6
    // pixels left of the junction and 6 above the row's middle.
    EXPECT_EQ(sized, (std::vector<int>{junction - 6, a->y + a->height / 2 - g->y_offset - 6, 13, 12}));
    data->root = nullptr;
}

// Asked to resize while managed, the Tree first takes its size again from its rows.
TEST_F(TreeTest, AResizeRequestOfAManagedTreeMeasuresItsRowsAgain) {
    TreeData* data = Make(" (t.Rows 5)");
    ASSERT_NE(data, nullptr);
    _ui_krn_manage(tree_);
    const int before = _ui_attr_retrieve_int(tree_, k_InitHeight);
    // Changing Rows in the store does not resize anything by itself; the request has to read it
    // again. From five rows to nine the height grows by exactly four row heights.
    _ui_attr_modify(tree_, kRows, 9, 0);
    _ui_tree_request_resize(tree_);
    EXPECT_EQ(_ui_attr_retrieve_int(tree_, k_Height), before + 4 * data->graph->row_height)
        << "the height of nine rows where five were measured";
}

TEST_F(TreeTest, Style95ExpanderEdgeIsInsideAndUnplacedParentsAreReported) {
    TreeData* data = Style95Family();
    uiGraphTop* g = data->graph;
    _ui_graph_relayout(g);
    uiGraphNode* r = data->root;
    uiGraphNode* a = _ui_graph_find_node(g, "a");
    uiGraphNode* b = _ui_graph_find_node(g, "b");
    ASSERT_NE(a->x, -1);
    // The expander box's edge of b is inside.
    b->flags |= kNodeIndicateChildren;
    // The box reaches 4 pixels from its centre and that last pixel still hits. One pixel further,
    // at 5, the answer is null.
    EXPECT_EQ(_ui_tree_expander_at(g, r->x + 8 + 4, b->y + b->height / 2 + 4), b);
    EXPECT_EQ(_ui_tree_expander_at(g, r->x + 8 + 5, b->y + b->height / 2), nullptr);
    // The lone parent was never laid out and so has no position. Drawing a link from it must end
    // in a report that names both ends, and not in a line from a meaningless point.
    uiGraphLoneNode orphan_parent;
    orphan_parent.detail()->name = const_cast<char*>("p");
    uiGraphLoneLink l;
    l.parent = &orphan_parent;
    l.child = a;
    const std::string text = Messages([&] { _ui_tree_95link_redraw(g, &l, 1); });
    EXPECT_NE(text.find("_ui_tree_95link_redraw: Bad coord <p> -> <a>"), std::string::npos) << text;
    data->root = nullptr;
}

} // namespace

namespace {

// Follows one node through selection, node type and sensitivity by changing its flags directly, so
// the checks are about how row state, image and text colour are chosen and not about how the flags
// get set.
TEST_F(TreeTest, RowStateImageAndTextColourFollowTheNode) {
    TreeData* data = Make();
    uiGraphNode* n = Add(data, "n");
    n->flags |= kNodeSelected;
    EXPECT_EQ(tree_row_state(tree_, n, 0, 1), 6) << "SelectionVisible is on by default";
    // With SelectionVisible off, the selected row's state falls from 6 to 2 when the third
    // argument is 0. With 1 there it stays 6, so the attribute matters only in the first of these
    // two situations.
    _ui_attr_modify(tree_, kSelectionVisible, 0, 0);
    EXPECT_EQ(tree_row_state(tree_, n, 0, 1), 2);
    EXPECT_EQ(tree_row_state(tree_, n, 1, 1), 6);
    ui_tree_ntype_op_t folder{"folder", nullptr, nullptr, nullptr, "open image", "shut image", 0};
    ASSERT_EQ(_ui_tree_add_nodetype_op(tree_, &folder), 0);
    _ui_graph_set_node_type(n, _ui_graph_find_node_type(data->graph, "folder"));
    EXPECT_STREQ(tree_node_image_name(n), "shut image");
    n->flags |= kNodeExpanded;
    EXPECT_STREQ(tree_node_image_name(n), "open image");
    // The selection is cleared together with the sensitivity, so the colour is chosen for an
    // insensitive row alone: asked with 21, the answer is 23.
    n->flags &= ~(kNodeSensitive | kNodeSelected);
    EXPECT_EQ(tree_node_text_colour(tree_, n, 0, 21), 23);
    data->root = nullptr;
}

} // namespace

namespace {

std::vector<std::vector<uiGraphPoint>> strokes;
// The points are copied, because the pointer is passed only for the length of the call. The answer
// is 1, the same as the operation it replaces gives at level 0.
int RecordStroke(uiGraphTop*, uiGraphLink*, const uiGraphPoint* points, int count) {
    strokes.emplace_back(points, points + count);
    return 1;
}

// The level-0 row with the link strokes recorded, for the life of the object.
struct RecordedStrokes {
    RecordedStrokes() {
        recording = *ui_graph_sysdep_level(0);
        recording.erase_link_as_line = RecordStroke;
        ui_graph_set_sysdep(&recording);
        strokes.clear();
    }
    ~RecordedStrokes() { ui_graph_set_sysdep(nullptr); }
    UiGraphSysdepOps recording{};
};

TEST_F(TreeTest, Style95VerticalLinesStartAtTheParentOrBelowTheSibling) {
    TreeData* data = Style95Family();
    uiGraphTop* g = data->graph;
    g->window_height = 400;
    UiGraphSysdepOps recording = *ui_graph_sysdep_level(0);
    recording.erase_link_as_line = RecordStroke;
    ui_graph_set_sysdep(&recording);
    uiGraphNode* r = data->root;
    uiGraphNode* a = _ui_graph_find_node(g, "a");
    uiGraphNode* b = _ui_graph_find_node(g, "b");
    strokes.clear();
    _ui_tree_95link_redraw(g, _ui_graph_parent_link(a), 1);
    // Two strokes make up a link. The second is the vertical one, and its first point is where it
    // starts.
    ASSERT_EQ(strokes.size(), 2u);
    // Dotted lines stay in step: an odd length starts one pixel lower.
    auto in_step = [&](int from, const uiGraphNode* child) {
        // With a start of 20 and a middle of 33 the length is 13, which is odd, so the line starts
        // at 21. With a middle of 34 it stays at 20. Both ends are taken in window coordinates,
        // after the scroll offset.
        return from + ((child->y + child->height / 2 - g->y_offset - from) & 1);
    };
    EXPECT_EQ(strokes[1][0].y, in_step(r->y + r->height - g->y_offset, a))
        << "the first child's line starts at the parent's bottom";
    strokes.clear();
    _ui_tree_95link_redraw(g, _ui_graph_parent_link(b), 1);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[1][0].y, in_step(a->y + a->height / 2 + 4 - g->y_offset, b)) << "a later child's line starts 4 pixels below the sibling's middle";
    ui_graph_set_sysdep(nullptr);
    data->root = nullptr;
}

// A style-95 link above the window still goes to the window while a corner of its child's expander
// box comes within 3 pixels of it; when the box too lies further up, nothing is drawn.
TEST_F(TreeTest, Style95LinksCountTheChildsExpanderBoxAsShown) {
    TreeData* data = Style95Family();
    uiGraphTop* g = data->graph;
    g->window_height = 400;
    const RecordedStrokes recorded;
    uiGraphNode* b = _ui_graph_find_node(g, "b");
    const int mid = b->y + b->height / 2;
    struct Case {
        int middle_in_window; // the child's middle, in window coordinates
        size_t strokes;
    } const cases[] = {{-5, 2}, {-7, 2}, {-8, 0}, {-20, 0}};
    for (const Case& c : cases) {
        // Scrolls so that the middle of "b" falls on the wanted window row. The box reaches 4
        // pixels below the middle: at -7 its edge is at -3, within the 3 pixels, and both strokes
        // are made; at -8 it is at -4 and nothing is drawn.
        g->y_offset = mid - c.middle_in_window;
        strokes.clear();
        _ui_tree_95link_redraw(g, _ui_graph_parent_link(b), 1);
        EXPECT_EQ(strokes.size(), c.strokes) << c.middle_in_window;
    }
    g->y_offset = 0;
    data->root = nullptr;
}

// A scrolled attribute window keeps its offset through layouts of the same width; a pane that grows
// by less than the offset keeps the columns' right edge in place.
TEST_F(TreeTest, AttributeWindowLayoutsKeepTheScrollOffset) {
    TreeData* data = Make(" (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"A\")");
    ASSERT_NE(data, nullptr);
    data->columns_width = 1000;
    data->pane_width = 200;
    data->graph->attr_vbar_width = 0;
    // The first layout settles the pane at 200 before the offset is set by hand. Otherwise the
    // first step would be seen as a change of width.
    _ui_tree_layout_attr_window(data, 0);
    data->h_offset = 500;
    struct Step {
        int pane_width, offset;
    } const steps[] = {{200, 500}, {200, 500}, {250, 450}, {250, 450}, {150, 450}};
    for (const Step& s : steps) {
        data->pane_width = s.pane_width;
        _ui_tree_layout_attr_window(data, 0);
        EXPECT_EQ(data->h_offset, s.offset) << s.pane_width;
        EXPECT_EQ(data->h_max, 1000 - s.pane_width);
    }
}

TEST_F(TreeTest, VerticalBarValueZeroShowsTheBottom) {
    TreeData* data = Make();
    uiGraphTop* g = data->graph;
    const DBHandle bar = _ui_krn_get_sub_component(tree_, 2);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    g->window_height = 100;
    g->extent_height = 1000;
    g->max_y_offset = 900;
    // The bar's range and page are set by hand so that only the callback is tested. The offset is
    // the range less the page and the value: 1000 - 100 - 0 gives 900, and a value of 900 gives 0.
    _ui_attr_modify(bar, kMaxInteger, 1000, 0);
    _ui_attr_modify(bar, kPageIntervals, 100, 0);
    _ui_attr_modify(bar, kInteger, 0, 0);
    tree_scrollbar_cb(tree_, 2);
    EXPECT_EQ(g->y_offset, 900);
    _ui_attr_modify(bar, kInteger, 900, 0);
    tree_scrollbar_cb(tree_, 2);
    EXPECT_EQ(g->y_offset, 0) << "the largest value shows the top";
}

// The bar takes its range, steps, page and value from the graph through its class: a grid of 100 steps
// left from creation would hold a 1000-pixel graph's value to multiples of 10.
// A bar becomes usable while there is something to scroll in a sensitive Tree, and is hidden while its
// part has no room.
TEST_F(TreeTest, BarsAreUsableOnlyWithSomethingToScrollAndHiddenWithoutRoom) {
    TreeData* data = Make();
    uiGraphTop* g = data->graph;
    const DBHandle vsb = _ui_krn_get_sub_component(tree_, 2);
    // A new Tree has nothing to scroll, so its bar starts insensitive, and an update with a
    // largest offset of 0 must leave it so.
    EXPECT_EQ(_ui_attr_retrieve_int(vsb, kSensitive), 0);
    g->visible_height = 100;
    g->max_y_offset = 0;
    tree_update_scroll_bar(g, 2);
    EXPECT_EQ(_ui_attr_retrieve_int(vsb, kSensitive), 0) << "nothing to scroll";
    // The bar's maximum is the largest offset plus the visible height, 400 + 100 = 500.
    g->max_y_offset = 400;
    tree_update_scroll_bar(g, 2);
    EXPECT_EQ(_ui_attr_retrieve_int(vsb, kSensitive), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(vsb, kMaxInteger), 500);
    // In an insensitive Tree the bar is switched off before its values would be written, so its
    // maximum stays 500 although the graph would now give 1000.
    _ui_attr_modify(tree_, kSensitive, 0, 0);
    g->max_y_offset = 900;
    tree_update_scroll_bar(g, 2);
    EXPECT_EQ(_ui_attr_retrieve_int(vsb, kSensitive), 0) << "an insensitive Tree";
    EXPECT_EQ(_ui_attr_retrieve_int(vsb, kMaxInteger), 500) << "an insensitive bar keeps its values";
    // Placing: no room in the tree pane hides its bars; room shows them again.
    g->vbar_width = 16;
    g->hbar_height = 16;
    // With the room at 0 both the window height and the tree width are 0, and both bars are
    // hidden. At 1 they are 200 and 300, and the bars come back, so hiding is not final.
    for (const int room : {0, 1}) {
        g->window_height = room * 200;
        data->tree_width = room * 300;
        for (const int bar : {0, 2}) {
            tree_place_scroll_bar(g, bar);
            EXPECT_EQ(_ui_attr_retrieve_int(_ui_krn_get_sub_component(tree_, bar), kVisible), room) << bar;
        }
    }
    // With the vertical bar on the left the horizontal one starts after it, not under it.
    data->v_scroll_side = 0;
    const int left = _ui_attr_retrieve_int(tree_, k_LeftDecorDim);
    for (const int bar : {0, 2}) {
        tree_place_scroll_bar(g, bar);
    }
    EXPECT_EQ(_ui_attr_retrieve_int(_ui_krn_get_sub_component(tree_, 2), k_X), left);
    // Sub-component 0 is the horizontal bar. It starts 16 pixels in, the width given to the
    // vertical bar above.
    EXPECT_EQ(_ui_attr_retrieve_int(_ui_krn_get_sub_component(tree_, 0), k_X), left + 16);
}

TEST_F(TreeTest, TheVerticalBarTakesTheGraphsExtentAsItsSteps) {
    TreeData* data = Make();
    uiGraphTop* g = data->graph;
    const DBHandle bar = _ui_krn_get_sub_component(tree_, 2);
    ASSERT_NE(bar, DB_NULL_HANDLE);
    struct Case {
        int extent;
        int offset;
        int value;
    };
    // The value counts from the bottom: 1000 - 100 - 203 = 697 and 437 - 100 - 11 = 326. Neither
    // is a multiple of 10, so a bar still on a coarse grid of steps would round them and fail.
    for (const Case c : {Case{1000, 203, 697}, Case{1000, 0, 900}, Case{437, 11, 326}}) {
        g->visible_height = 100;
        g->max_y_offset = c.extent - 100;
        g->y_offset = c.offset;
        tree_update_scroll_bar(g, 2);
        EXPECT_EQ(_ui_attr_retrieve_int(bar, kMaxInteger), c.extent) << c.extent;
        EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kIntervals), c.extent) << c.extent;
        EXPECT_EQ(_ui_attr_retrieve_int(bar, kPageIntervals), 100) << c.extent;
        EXPECT_EQ(_ui_attr_retrieve_int(bar, kInteger), c.value) << "counted from the bottom, offset " << c.offset;
    }
}

} // namespace

namespace {

// An expansion's relayout settles the rows and links below the window in its walk instead of through
// the redraw queues. Over every link style, a hidden display root, scrolls and expansions and collapses
// of one or all levels in a Tree the window shows only the top of, that path and the queued one make
// the same drawing calls with the same points in the same order, write the same messages and leave
// every node, link and extent the same. A collapse of the root over the whole graph takes the extents
// from the layout, the queued path from a walk over every node; a tree left outside the root's must
// still count. The bars' nursery realizes the Tree again: its relayout keeps the rows where they
// stand only when nothing since their walk, and nothing the realize read, would move one. Expanding
// every level under the collapsed root expands as the layout places, the queued path walks twice. The
// walks take a leaf's ring as the link they reached it by, the queued path reads every ring: leaves
// that gained a child or lost their only one must be walked as what they are now, and so must drawn
// leaves given a second parent and then losing it; a drawn leaf's released link and a deleted drawn
// leaf must erase what is drawn.
TEST_F(TreeTest, SettlingOutOfTheWindowInTheWalkAnswersAsTheQueues) {
    // A named scenario: the Tree's resources and the changes made to it. Only the calls and
    // messages from the changes are recorded, not those from building the Tree.
    struct Case {
        const char* what;
        const char* resources;
        std::function<void(TreeData*)> change;
    };
    auto find = [](TreeData* data, const char* name) { return _ui_graph_find_node(data->graph, name); };
    auto expand_all = [](TreeData* data) { _ui_tree_expand_node(data, data->root, 1); };
    auto expand_collapse = [](TreeData* data) {
        _ui_tree_expand_node(data, data->root, 1);
        _ui_tree_collapse_node(data, data->root);
    };
    // Scrolls "a2" into place first, so that rows lie both above and below the window while "a1"
    // and "a3b1" are opened and closed.
    auto middle = [find](TreeData* data) {
        _ui_tree_expand_node(data, data->root, 1);
        _ui_graph_scroll_node_to(data->graph, find(data, "a2"), 0, 1, 0);
        _ui_tree_collapse_node(data, find(data, "a1"));
        _ui_tree_expand_node(data, find(data, "a1"), 1);
        _ui_tree_collapse_node(data, find(data, "a3b1"));
    };
    // Asks for the nursery of each of the three bars. The pointers are thrown away; the request is
    // made because it realizes the Tree again.
    auto bars_nursery = [this] {
        for (int bar = 0; bar < 3; ++bar) {
            void* nursery = nullptr;
            _ui_krn_get_nursery(tree_, _ui_krn_get_sub_component(tree_, bar), &nursery);
        }
    };
    auto one_then_all = [find](TreeData* data) {
        _ui_tree_expand_node(data, data->root, 0);
        _ui_tree_expand_node(data, find(data, "a0"), 0);
        _ui_tree_expand_node(data, data->root, 1);
        _ui_tree_collapse_node(data, find(data, "a0"));
    };
    const std::vector<Case> cases = {
        {"expand all, plain links", "", expand_all},
        {"expand and collapse, plain links", "", expand_collapse},
        {"box links", " (t.TreeLinkStyle 3)", expand_collapse},
        {"arrow links", " (t.TreeLinkStyle 4)", one_then_all},
        {"dotted links with expanders", " (t.TreeLinkStyle 95)", expand_collapse},
        {"dotted links, one level then all", " (t.TreeLinkStyle 95)", one_then_all},
        {"no links", " (t.TreeChildIndent 0)", expand_collapse},
        {"scrolled to the middle", " (t.TreeLinkStyle 95)", middle},
        {"scrolled, plain links", "", middle},
        {"the display root hidden", " (t.TreeDisplayRoot 0) (t.TreeLinkStyle 95)", one_then_all},
        {"one level out and in again", "",
         [](TreeData* data) {
             _ui_tree_expand_node(data, data->root, 0);
             _ui_tree_collapse_node(data, data->root);
             _ui_tree_expand_node(data, data->root, 0);
         }},
        {"a second top row takes the root's place, the first tree left placed outside it", "",
         [this, find](TreeData* data) {
             _ui_tree_expand_node(data, data->root, 1);
             Add(data, "s");
             Add(data, "s1, a row under the second top row with a name wider than every row of the first tree",
                 "s");
             // The root pointer is moved to "s" by hand while the first tree stays in the graph,
             // placed and with rows of its own. The collapse must then still count that tree in
             // the extents.
             data->root = find(data, "s");
             _ui_tree_expand_node(data, data->root, 1);
             _ui_tree_collapse_node(data, data->root);
         }},
        {"a row widened by its new type outside a hold, its children indented by its width", " (t.TreeChildIndent -1)",
         [this, find, bars_nursery](TreeData* data) {
             _ui_tree_expand_node(data, data->root, 1);
             bars_nursery();
             ui_tree_ntype_op_t wide{"wide", nullptr, u"a prefix that widens the row ", nullptr, nullptr, nullptr, 2};
             ASSERT_EQ(_ui_tree_add_nodetype_op(tree_, &wide), 0);
             _ui_graph_set_node_type(find(data, "a0"), _ui_graph_find_node_type(data->graph, "wide"));
             bars_nursery();
         }},
        {"the indent changed in the store before a realize", " (t.TreeLinkStyle 95)",
         [this, bars_nursery](TreeData* data) {
             _ui_tree_expand_node(data, data->root, 1);
             bars_nursery();
             // Only the attribute store is changed here. The second nursery request realizes the
             // Tree and reads the new indent, so the rows may not be kept where they stand.
             _ui_attr_modify(tree_, kTreeChildIndent, 12, 0);
             bars_nursery();
         }},
        {"rows expanded under the collapsed root, then every level", "",
         [find, expand_all](TreeData* data) {
             _ui_tree_expand_node(data, find(data, "a0"), 0);
             // Marks a deeper row expanded while the root is still closed, so the later expansion
             // of every level meets rows that are already open.
             _ui_graph_set_node_expanded(find(data, "a0b1"), 1);
             expand_all(data);
         }},
        {"a row under two parents, every level expanded and collapsed", "",
         [find, expand_collapse](TreeData* data) {
             _ui_graph_add_link(data->graph, nullptr, nullptr, find(data, "a1"), find(data, "a0b0c0"), nullptr, 0);
             expand_collapse(data);
         }},
        {"leaves given a child, every level expanded and collapsed", " (t.TreeLinkStyle 95)",
         [this, expand_collapse](TreeData* data) {
             Add(data, "a0b0c1x", "a0b0c1");
             Add(data, "a3b2c0x", "a3b2c0");
             expand_collapse(data);
         }},
        {"a leaf's only child deleted, every level expanded and collapsed", "",
         [this, find, expand_collapse](TreeData* data) {
             Add(data, "a0b1c0x", "a0b1c0");
             _ui_graph_delete_node(data->graph, find(data, "a0b1c0x"));
             _ui_graph_delete_node(data->graph, find(data, "a0b2c1"));
             expand_collapse(data);
         }},
        {"drawn leaves, in view and below, given a second parent, then that link released", "",
         [find](TreeData* data) {
             _ui_tree_expand_node(data, data->root, 1);
             uiGraphTop* g = data->graph;
             uiGraphLink* near = _ui_graph_add_link(g, nullptr, nullptr, find(data, "a1"), find(data, "a0b0c0"), nullptr, 0);
             uiGraphLink* far = _ui_graph_add_link(g, nullptr, nullptr, find(data, "a2"), find(data, "a3b2c1"), nullptr, 0);
             // Closing and opening the leaves' first parents makes the walks pass each leaf while
             // it has two parent links. Only then are the second links released, near the top and
             // far below the window.
             for (const char* parent : {"a0b0", "a3b2"}) {
                 _ui_tree_collapse_node(data, find(data, parent));
                 _ui_tree_expand_node(data, find(data, parent), 1);
             }
             _ui_graph_release_link(g, near);
             _ui_graph_release_link(g, far);
             _ui_tree_collapse_node(data, data->root);
         }},
        {"drawn leaves' links released, in view and below", " (t.TreeLinkStyle 95)",
         [find](TreeData* data) {
             _ui_tree_expand_node(data, data->root, 1);
             for (const char* leaf : {"a0b0c1", "a3b2c0"}) {
                 _ui_graph_release_link(data->graph, _ui_graph_parent_link(find(data, leaf)));
             }
             _ui_tree_collapse_node(data, data->root);
         }},
        {"drawn leaves deleted, in view and below", "",
         [find](TreeData* data) {
             _ui_tree_expand_node(data, data->root, 1);
             for (const char* leaf : {"a0b0c1", "a3b2c0"}) {
                 _ui_graph_delete_node(data->graph, find(data, leaf));
             }
             _ui_tree_collapse_node(data, data->root);
         }},
        {"rows added in one hold, in view and below", " (t.TreeLinkStyle 95)",
         [this](TreeData* data) {
             _ui_tree_expand_node(data, data->root, 1);
             _ui_tree_begin_hold(data);
             for (const char* parent : {"a0", "a0b1", "a3b2", "a3b4c1"}) {
                 for (int i = 0; i < 3; ++i) {
                     Add(data, (std::string(parent) + "x" + std::to_string(i)).c_str(), parent);
                 }
             }
             _ui_tree_end_hold(data);
         }},
    };
    // Builds the same Tree, applies the case and returns the calls with the messages, and the
    // final state, as two strings. The switch is set before the Tree is made, so the chosen path
    // holds for the Tree's whole life, and it is put back before returning.
    auto run = [&](const Case& c, bool queue_everything) {
        graph_walks_queue_everything = queue_everything;
        TreeData* data = Make(c.resources);
        Add(data, "r");
        // One root, 4 rows, 20 rows below them and 40 leaves, with one more wide row added after
        // the loops: 66 rows in all, far more than a window 120 pixels tall shows.
        for (int a = 0; a < 4; ++a) {
            const std::string an = "a" + std::to_string(a);
            Add(data, an.c_str(), "r");
            for (int b = 0; b < 5; ++b) {
                const std::string bn = an + "b" + std::to_string(b);
                Add(data, bn.c_str(), an.c_str());
                for (int leaf = 0; leaf < 2; ++leaf) {
                    Add(data, (bn + "c" + std::to_string(leaf)).c_str(), bn.c_str());
                }
            }
        }
        // The widest row lies out of view, so a walk that skipped rows below the window when
        // taking the extents would come out with too small a width.
        Add(data, "a3b4 with the widest name in the tree, far below the window", "a3b4");
        uiGraphTop* g = data->graph;
        g->window_width = 300;
        g->window_height = 120;
        _ui_tree_collapse_node(data, data->root);
        std::string out;
        {
            redraw_log::Installed logged;
            const std::string messages = Messages([&] { c.change(data); });
            for (const std::string& call : redraw_log::calls()) {
                out += call + "\n";
            }
            out += "--\n" + messages;
        }
        // The state is read before the root is dropped and the dialog destroyed, while the nodes
        // and links still exist.
        const std::string state = redraw_log::state(g);
        graph_walks_queue_everything = false;
        data->root = nullptr;
        ui_testing::destroy_device(device_);
        device_.clear();
        return std::make_pair(out, state);
    };
    for (const Case& c : cases) {
        const auto queued = run(c, true);
        const auto walked = run(c, false);
        // Two empty logs would also be equal. Asking for at least one node call makes sure that
        // the comparison has something to compare.
        EXPECT_NE(queued.first.find("_node "), std::string::npos) << c.what << ": the window shows some rows";
        EXPECT_EQ(walked.first, queued.first) << c.what;
        EXPECT_EQ(walked.second, queued.second) << c.what;
    }
}

// A Tree counts itself in as a user of the images its resource node types name and lets go of them
// when it goes, so an image another component still shows stays.
TEST_F(TreeTest, TheNodeTypesImagesAreHeldUntilTheTreeGoes) {
    // Defining an image does not count a user. The Tree is the first and this test's own add the
    // second, hence 2. The test never adds itself to "shut_folder", so once the Tree is gone,
    // dropping a user there finds none and answers -1.
    uint8_t pixel[4] = {0, 0, 0, 0xFF};
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 1, 1, 32, -1, -1, pixel};
    for (const char* name : {"open_folder", "shut_folder"}) {
        ASSERT_EQ(_ui_image_define(name, &frame, nullptr), 0) << name;
    }
    Make(" (t.TreeNodeTypeNames \"folder\") (t.TreeNodeTypeExpandedImages \"open_folder\")"
         " (t.TreeNodeTypeCollapsedImages \"shut_folder\")");
    ASSERT_EQ(_ui_image_add_user("open_folder"), 2) << "the Tree and this test";
    ui_testing::destroy_device(device_);
    device_.clear();
    EXPECT_EQ(_ui_image_drop_user("open_folder"), 0) << "only this test was left";
    EXPECT_EQ(_ui_image_drop_user("shut_folder"), -1) << "the Tree let go of it";
}

// The largest symbol image is measured side by side: the widest and the tallest may be two images.
TEST_F(TreeTest, SymbolImageSizeTakesTheLargestOfEachSide) {
    // One buffer of 9 by 6 pixels at 4 bytes each serves both images, which need 18 pixels each.
    // The expected size, 9 by 6, belongs to neither image: the width comes from one and the height
    // from the other.
    std::vector<uint8_t> pixels(4 * 6 * 9, 0xFF);
    const struct {
        const char* name;
        int32_t width, height;
    } images[] = {{"wide_symbol", 9, 2}, {"tall_symbol", 3, 6}};
    for (const auto& image : images) {
        uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS,
                           image.width, image.height, 32, -1, -1, pixels.data()};
        ASSERT_EQ(_ui_image_define(image.name, &frame, nullptr), 0) << image.name;
    }
    TreeData* data = Make(" (t.SymbolNames \"w\" \"t\") (t.SymbolImages \"wide_symbol\" \"tall_symbol\")");
    ASSERT_NE(data, nullptr);
    const int32_t* size = _ui_graph_symbol_image_size(data->graph);
    EXPECT_EQ(size[0], 9);
    EXPECT_EQ(size[1], 6);
}

} // namespace

namespace {

// A node is shown only when every ancestor is shown and expanded, not only its parent.
TEST_F(TreeTest, ShowingNeedsEveryAncestorShownAndExpanded) {
    TreeData* data = Make();
    uiGraphNode* r = Add(data, "r");
    uiGraphNode* a = Add(data, "a", "r");
    uiGraphNode* b = Add(data, "b", "a");
    _ui_graph_set_node_shown(r, 1);
    // Sets up the open chain: the root is shown and expanded, "a" is expanded, and "b" is hidden
    // so that showing it again is a real change, answered with 1.
    _ui_tree_expand_node(data, r, 0);
    _ui_graph_set_node_expanded(a, 1);
    _ui_graph_set_node_shown(b, 0);
    ASSERT_NE(a->flags & kNodeVisible, 0);
    EXPECT_EQ(_ui_graph_set_node_shown(b, 1), 1) << "under a shown, expanded chain";
    _ui_graph_set_node_shown(b, 0);
    // Collapses the root through a request whose mask names only the expanded state. "a" keeps its
    // own expanded mark, so a check of the direct parent alone would wrongly let "b" be shown.
    uiGraphNodeRequest collapse;
    collapse.expanded = 0;
    collapse.mask = kReqExpanded;
    _ui_graph_modify_node(data->graph, r, &collapse);
    ASSERT_EQ(r->flags & kNodeExpanded, 0);
    EXPECT_EQ(_ui_graph_set_node_shown(b, 1), 0) << "the grandparent is collapsed";
    EXPECT_EQ(b->flags & kNodeVisible, 0);
    data->root = nullptr;
}

// Under AutoCheck every node request that sets a check state carries it to the subtree and the
// ancestors, not only ItemModify.
TEST_F(TreeTest, ANodeRequestChecksTheSubtreeUnderAutoCheck) {
    TreeData* data = Make(" (t.AutoCheck 1)");
    uiGraphNode* r = Add(data, "r");
    uiGraphNode* a = Add(data, "a", "r");
    uiGraphNode* b = Add(data, "b", "r");
    // One request goes down and a second one up: checking the root sets both children to 1, then
    // unchecking "a" leaves "b" at 1, and the root changes to 2, the mixed state.
    uiGraphNodeRequest check;
    check.check_state = 1;
    check.mask = kReqCheckState;
    EXPECT_EQ(_ui_graph_modify_node(data->graph, r, &check), 1);
    EXPECT_EQ(tree_check_state(a), 1);
    EXPECT_EQ(tree_check_state(b), 1);
    check.check_state = 0;
    _ui_graph_modify_node(data->graph, a, &check);
    EXPECT_EQ(tree_check_state(r), 2) << "the parent of one checked and one unchecked child is mixed";
    data->root = nullptr;
}

} // namespace
