// The Tree with the native layer: a dialog from resource text, laid out by its grid and resized by a
// trail, with the golden picture of a three-level Tree beside its attribute window.
#include "ui/graphics/text/font_internal.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/kernel/attr_access.h"
#include "ui/native/views.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tests/tree_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace uiattr;

class TreeView : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    static uiGraphNode* Add(TreeData* data, const char* name, const char* parent, const char16_t* label,
                            uint32_t extra_mask = 0, int check = 0, int strip = -1) {
        uiGraphNodeRequest r;
        r.name = name;
        r.label = label;
        r.visible = 1;
        r.check_visible = 1;
        r.check_sensitive = 1;
        r.check_state = check;
        r.colour_strip = strip;
        r.mask = kReqVisible | kReqLabel | kReqCheckVisible | kReqCheckSensitive | kReqCheckState | kReqColourStrip | extra_mask;
        return AddTreeRow(data, r, parent);
    }
    // A Tree of one wide row, with the default font and one three times its height.
    struct FontRow {
        DBHandle tree = DB_NULL_HANDLE;
        TreeData* data = nullptr;
        uiGraphNode* row = nullptr;
        DBHandle first = DB_NULL_HANDLE;
        DBHandle large = DB_NULL_HANDLE;
    };
    static FontRow MakeFontRow(const std::string& name) {
        FontRow f;
        const std::string resource = "(Dialog " + name + " (Components (Tree t)) (Resources (.Label \"" + name + "\")))";
        if (ui_testing::create_device(name.c_str(), resource.c_str()) != 0) {
            return f;
        }
        f.tree = ui_testing::component(name.c_str(), "t");
        f.data = tree_data_of(f.tree);
        if (f.data != nullptr) {
            f.row = Add(f.data, "r", nullptr, u"A row wide enough to show the font");
            f.first = _ui_krn_font_by_index(UI_FONT_DEFAULT);
            f.large = _ui_font_derive(f.first, nullptr, 0, 3 * _ui_font_char_height(f.first));
        }
        return f;
    }
};

// The dialog's Tree fills its one grid cell; the dialog's frame adds the rest.
const char kDialog[] =
    "(Dialog shown (Components (Tree t))"
    " (Resources (.Label \"Parts\") (.Layout (Grid (Rows 1) (Cols 1) t))"
    " (t.Label \"Item\") (t.TreeLinkStyle 95) (t.ListType 2) (t.TreeColorStrip 1) (t.AlternateColor 7)"
    " (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"size\" \"kind\") (t.TreeColumnsTitles \"Size\" \"Kind\")"
    " (t.TreeColumnsWidths 10 12) (t.Gravity 5) (t.TreeInitialSashPercent 50) (t.Rows 8)))";

TEST_F(TreeView, DialogResizedByATrailMovesTheSashWithTheTree) {
    ASSERT_EQ(ui_testing::create_device("shown", kDialog), 0);
    const DBHandle tree = ui_testing::component("shown", "t");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "root", nullptr, u"Assembly");
    Add(data, "bolt", "root", u"Bolts", 0, 1, 4);
    Add(data, "m6", "bolt", u"M6 x 20", 0, 1);
    Add(data, "m8", "bolt", u"M8 x 30", 0, 2);
    Add(data, "plate", "root", u"Plates", 0, 0, 5);
    Add(data, "base", "plate", u"Base plate");
    _ui_tree_expand_node(data, data->root, 1);
    TreeColumn* size = _ui_tree_col_find(data, "size");
    TreeColumn* kind = _ui_tree_col_find(data, "kind");
    _ui_tree_set_cell_attr(data, _ui_graph_find_node(data->graph, "m6"), size, kLabel, intptr_t(u"20 mm"));
    _ui_tree_set_cell_attr(data, _ui_graph_find_node(data->graph, "m6"), kind, kLabel, intptr_t(u"Hex"));
    _ui_tree_set_cell_attr(data, _ui_graph_find_node(data->graph, "m8"), size, kLabel, intptr_t(u"30 mm"));
    _ui_tree_set_cell_attr(data, _ui_graph_find_node(data->graph, "base"), kind, kLabel, intptr_t(u"Steel"));
    // The trail sizes the dialog so that its Tree is 400 pixels wide, then 600.
    const DBHandle dialog = ui_testing::component("shown", "shown");
    const int frame = _ui_attr_retrieve_int(dialog, k_Width) - _ui_attr_retrieve_int(tree, k_Width);
    const std::string narrow = "tree_narrow.txt", wide = "tree_wide.txt";
    ui_testing::write_resize_trail(narrow, "shown", 400 + frame, 260);
    ASSERT_TRUE(ui_testing::play_trail(narrow).ok());
    ASSERT_EQ(_ui_attr_retrieve_int(tree, k_Width), 400);
    EXPECT_EQ(data->sash_position, 200);
    ui_testing::write_resize_trail(wide, "shown", 600 + frame, 260);
    const ui_testing::TrailResult played = ui_testing::play_trail(wide);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 1);
    ASSERT_EQ(_ui_attr_retrieve_int(tree, k_Width), 600);
    EXPECT_EQ(data->sash_position, 300);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("shown", "shown")),
                                          "tree_foundation",
                                          "dotted links and expanders, a mixed check box, the strip bands, both "
                                          "column headers 10 and 12 characters of the default font wide, and "
                                          "the sash at 300 px of the Tree's 600"));
    ui_testing::destroy_device("shown");
}

// The Tree of a copy of the dialog above under another name; null when it could not be made.
DBHandle Dialog(const std::string& name) {
    std::string text = kDialog;
    text.replace(text.find("shown"), 5, name);
    return ui_testing::create_device(name, text) == 0 ? ui_testing::component(name, "t") : DB_NULL_HANDLE;
}

int row_redraws = 0;
int (*native_redraw_row)(TreeData*, uiTreeNode*, int) = nullptr;
int CountRow(TreeData* data, uiTreeNode* row, int direct) {
    ++row_redraws;
    return native_redraw_row(data, row, direct);
}

// While unrealized the Tree only queues its changes; the resize that realizes it again draws
// each changed row once and keeps what was changed.
TEST_F(TreeView, UnrealizedTreeKeepsChangesAndDrawsThemOnceWhenRealizedAgain) {
    const DBHandle tree = Dialog("again");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "r", nullptr, u"Root");
    Add(data, "x", "r", u"Child");
    _ui_tree_expand_node(data, data->root, 0);
    ASSERT_EQ(_ui_krn_is_realized(tree), 1);
    UiTreeSysdepOps counting = *tree_sysdep_level(4);
    native_redraw_row = counting.redraw_attr_row;
    counting.redraw_attr_row = CountRow;
    tree_set_sysdep(&counting);
    const int width = _ui_attr_retrieve_int(tree, k_Width), height = _ui_attr_retrieve_int(tree, k_Height);
    _ui_krn_unrealize(tree);
    EXPECT_EQ(_ui_krn_is_realized(tree), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_DependentData), 0) << "no native parent is left for children";
    row_redraws = 0;
    TreeColumn* size = _ui_tree_col_find(data, "size");
    for (int i = 0; i < 6; ++i) {
        _ui_tree_set_cell_attr(data, _ui_graph_find_node(data->graph, i % 2 == 0 ? "r" : "x"), size, kLabel,
                               intptr_t(i % 2 == 0 ? u"1 mm" : u"2 mm"));
    }
    EXPECT_EQ(row_redraws, 0) << "nothing is drawn without windows";
    _ui_krn_resize(tree, 0, 0, width, height);
    EXPECT_EQ(_ui_krn_is_realized(tree), 1);
    EXPECT_EQ(row_redraws, 2) << "each changed row once";
    EXPECT_FALSE(graph_held(data->graph));
    EXPECT_NE(_ui_attr_retrieve_int(tree, k_DependentData), 0);
    intptr_t label = 0;
    _ui_tree_get_cell_attr(data, _ui_graph_find_node(data->graph, "x"), size, kLabel, &label);
    ASSERT_NE(label, 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(label)), u"2 mm");
    row_redraws = 0;
    _ui_krn_resize(tree, 0, 0, width, height);
    EXPECT_EQ(row_redraws, 0) << "a second resize has nothing queued";
    tree_set_sysdep(nullptr);
    ui_testing::destroy_device("again");
}

// A cell lies across as its column and down as its item, wherever the Tree has scrolled to.
TEST_F(TreeView, ACellsRectangleIsItsColumnsAcrossAndItsItemsDown) {
    const DBHandle tree = Dialog("cellrect");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "r", nullptr, u"Root");
    Add(data, "x", "r", u"Child");
    _ui_tree_expand_node(data, data->root, 0);
    ui_testing::run_until_idle();
    int32_t cell[4] = {0, 0, 0, 0};
    int32_t column[4] = {0, 0, 0, 0};
    int32_t item[4] = {0, 0, 0, 0};
    const TreeCellPair pairs[] = {{k_Rectangle, intptr_t(cell)}};
    ASSERT_EQ(tree_cell_inquire(tree, "x", "kind", pairs, 1), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2190, "kind", k_Rectangle, column, 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2202, "x", k_Rectangle, item, 0), 0);
    EXPECT_GT(column[0], 0) << "right of the sash";
    EXPECT_GT(item[1], 0) << "below the column headers and the root";
    EXPECT_EQ(cell[0], column[0]);
    EXPECT_EQ(cell[2], column[2]);
    EXPECT_EQ(cell[1], item[1]);
    EXPECT_EQ(cell[3], item[3]);
    ui_testing::destroy_device("cellrect");
}

int header_updates = 0;
int CountHeaders(TreeData*) {
    ++header_updates;
    return 1;
}

// Adding, deleting and reordering columns of a shown Tree bring the window's own columns up to date.
TEST_F(TreeView, ColumnChangesUpdateTheWindowsColumns) {
    const DBHandle tree = Dialog("columns");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(_ui_krn_is_realized(tree), 1);
    UiTreeSysdepOps counting = *tree_sysdep_level(4);
    counting.redraw_headers = CountHeaders;
    tree_set_sysdep(&counting);
    const int before = data->columns_width;
    TreeColumnSpec spec;
    spec.name = "extra";
    header_updates = 0;
    ASSERT_NE(_ui_tree_col_create(data, &spec), 0);
    EXPECT_GE(header_updates, 1) << "a new visible column";
    const char* order[] = {"extra"};
    header_updates = 0;
    EXPECT_EQ(_ui_tree_col_order(data, "", order, 1), 1);
    EXPECT_GE(header_updates, 1) << "a new order";
    EXPECT_EQ(tree_column_names(data), (std::vector<std::string>{"Default", "extra", "size", "kind"}));
    header_updates = 0;
    EXPECT_EQ(_ui_tree_col_delete(data, "extra"), 1);
    EXPECT_GE(header_updates, 1) << "a visible column gone";
    EXPECT_EQ(data->columns_width, before);
    tree_set_sysdep(nullptr);
    ui_testing::destroy_device("columns");
}

std::string Captured(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// A child in a cell sits on its row, centred by height (a taller one spills over evenly, rounded
// up); a child in a column needs an attribute window; collapsing its parent moves it out of sight.
TEST_F(TreeView, CellChildrenFollowTheirRowsAndAreRefusedWithoutAttributeWindow) {
    const DBHandle tree = Dialog("cells");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "r", nullptr, u"Root");
    Add(data, "a", "r", u"A");
    Add(data, "b", "r", u"B");
    _ui_tree_expand_node(data, data->root, 0);
    uiGraphTop* g = data->graph;
    struct Case {
        const char* child;
        const char* node;
        int height;
        int below_top;
        bool too_large;
    };
    for (const Case c : {Case{"tall", "a", 30, -5, true}, Case{"short", "b", 15, 3, false},
                         Case{"odd", "a", 23, -2, true}}) {
        const DBHandle child = _ui_krn_create_component(tree, c.child, uintptr_t("PushButton"), 0);
        ASSERT_NE(child, DB_NULL_HANDLE) << c.child;
        // Registered as the Tree's add operation does, then sized through the Tree's child_resize slot.
        tree_register_cell_component(tree, child);
        ui_krn_size asked{40, c.height};
        tree_child_resize(tree, child, &asked);
        uiGraphNode* n = _ui_graph_find_node(g, c.node);
        n->height = 20;
        const std::string messages = Captured([&] {
            EXPECT_EQ(_ui_krn_do_operation_v(tree, 2195, c.node, c.child, "size"), 0) << c.child;
        });
        EXPECT_EQ(_ui_attr_retrieve_int(child, k_Y), n->y - g->y_offset + c.below_top) << c.child;
        EXPECT_EQ(_ui_attr_retrieve_int(child, k_Height), c.height) << c.child;
        const std::string report = std::string("Child ") + c.child + " is too large (";
        EXPECT_EQ(messages.find(report) != std::string::npos, c.too_large) << messages;
        if (c.too_large) {
            EXPECT_NE(messages.find("x" + std::to_string(c.height) + ") for cell ("), std::string::npos) << messages;
            EXPECT_NE(messages.find("x20) of Tree t"), std::string::npos) << messages;
        }
    }
    TreeColumn* size = _ui_tree_col_find(data, "size");
    EXPECT_EQ(_ui_tree_cell_component(tree, "b", "size"), ui_testing::component("cells", "short"));
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("cells", "short"), k_Width),
              size->width_pixels) << "the child takes the column's width";
    _ui_tree_collapse_node(data, data->root);
    const DBHandle tall = ui_testing::component("cells", "tall");
    EXPECT_EQ(_ui_attr_retrieve_int(tall, k_Y), -30) << "moved above the view";
    EXPECT_EQ(_ui_attr_retrieve_int(tall, k_Resized), 0);
    // CellModify's Component places a child by name, and an empty name takes out the cell's child.
    const DBHandle odd = ui_testing::component("cells", "odd");
    const TreeCellPair place[] = {{kComponent, intptr_t("odd")}};
    EXPECT_EQ(tree_cell_modify(tree, "r", "size", place, 1), 0);
    EXPECT_EQ(_ui_tree_cell_component(tree, "r", "size"), odd);
    const TreeCellPair clear[] = {{kComponent, intptr_t("")}};
    EXPECT_EQ(tree_cell_modify(tree, "r", "size", clear, 1), 0);
    EXPECT_EQ(_ui_tree_cell_component(tree, "r", "size"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(odd, k_Y), -23) << "out of sight";
    const TreeCellPair unknown[] = {{kComponent, intptr_t("nobody")}};
    EXPECT_EQ(tree_cell_modify(tree, "r", "size", unknown, 1), -1);
    // ItemModify's Component does the same for the tree column of the item's row.
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2201, "r", kComponent, "odd", 0), 0);
    EXPECT_EQ(_ui_tree_cell_component(tree, "r", ""), odd);
    char* placed = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2202, "r", kComponent, &placed, 0), 0);
    ASSERT_NE(placed, nullptr);
    EXPECT_STREQ(placed, "odd") << "ItemInquire names the row's child";
    std::free(placed);
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2201, "r", kComponent, "", 0), 0);
    EXPECT_EQ(_ui_tree_cell_component(tree, "r", ""), DB_NULL_HANDLE);
    // A deleted column or node leaves the child registered, with that place cleared.
    const DBHandle shorter = ui_testing::component("cells", "short");
    ASSERT_EQ(_ui_tree_col_delete(data, "size"), 1);
    EXPECT_EQ(_ui_tree_cell_component(tree, "b", ""), shorter) << "back in the tree column";
    _ui_tree_delete_node(data, _ui_graph_find_node(g, "b"));
    EXPECT_EQ(tree_set_cell_component(tree, shorter, _ui_graph_find_node(g, "r"), nullptr), 0);
    EXPECT_EQ(_ui_tree_cell_component(tree, "r", ""), shorter);
    EXPECT_EQ(tree_unregister_cell_component(tree, shorter), 0);
    EXPECT_EQ(tree_unregister_cell_component(tree, shorter), -1) << "an entry goes once";
    ui_testing::destroy_device("cells");

    ASSERT_EQ(ui_testing::create_device("plain", "(Dialog plain (Components (Tree t))"
                                                 " (Resources (.Layout (Grid (Rows 1) (Cols 1) t))))"),
              0);
    const DBHandle plain = ui_testing::component("plain", "t");
    TreeData* plain_data = tree_data_of(plain);
    Add(plain_data, "r", nullptr, u"Root");
    ASSERT_NE(_ui_krn_create_component(plain, "c", uintptr_t("PushButton"), 0), DB_NULL_HANDLE);
    const std::string refused =
        Captured([&] { EXPECT_EQ(_ui_krn_do_operation_v(plain, 2195, "r", "c", "size"), -1); });
    EXPECT_NE(refused.find("TreeSetNodeDisplayComponent: Tree <t@plain> has no attribute window"), std::string::npos)
        << refused;
    EXPECT_EQ(_ui_krn_do_operation_v(plain, 2195, "r", "c", ""), 0) << "the tree column needs no attribute window";
    ui_testing::destroy_device("plain");
}

// Children made and deleted by the Tree's own operations enter and leave its record of row children,
// and the cell operations reach the child in a cell by node and column.
TEST_F(TreeView, ChildrenMadeByOperationsAreRegisteredAndReachedThroughTheirCells) {
    const DBHandle tree = Dialog("made");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "r", nullptr, u"Root");
    Add(data, "a", "r", u"A");
    _ui_tree_expand_node(data, data->root, 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2053, "later", "PushButton", kSensitive, 0, 0), 0);
    const DBHandle later = ui_testing::component("made", "later");
    ASSERT_NE(later, DB_NULL_HANDLE);
    ASSERT_NE(tree_cell_entry(data, later), nullptr) << "registered by the add operation itself";
    EXPECT_EQ(_ui_attr_retrieve_int(later, k_X), UI_UNPLACED);
    EXPECT_EQ(_ui_attr_retrieve_int(later, kSensitive), 0) << "the attribute list is applied";
    EXPECT_EQ(_ui_krn_is_managed(later), 1) << "a child of a managed Tree is managed";
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2195, "a", "later", "kind"), 0);
    EXPECT_EQ(_ui_tree_cell_component(tree, "a", "kind"), later);

    // A cell's own child: added into the cell, changed and read through it, deleted through it.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2167, "a", "size", "inner", "PushButton", 0), 0);
    const DBHandle inner = ui_testing::component("made", "inner");
    EXPECT_EQ(_ui_tree_cell_component(tree, "a", "size"), inner);
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2163, "a", "size", kSensitive, 0, 0), 0);
    int32_t sensitive = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2164, "a", "size", kSensitive, &sensitive, 0), 0);
    EXPECT_EQ(sensitive, 0);
    EXPECT_EQ(_ui_attr_retrieve_int(inner, kSensitive), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2169, "a", "size"), 0);
    EXPECT_EQ(_ui_tree_cell_component(tree, "a", "size"), DB_NULL_HANDLE);
    EXPECT_EQ(db_key_is_valid(inner), 0);
    EXPECT_EQ(tree_cell_entry(data, inner), nullptr) << "the entry goes with the child";

    struct Refusal {
        std::function<int()> call;
        const char* message;
    };
    const Refusal refusals[] = {
        {[&] { return _ui_krn_do_operation_v(tree, 2053, static_cast<const char*>(nullptr), "PushButton", 0); },
         "Tree AddComponent: New component name is NULL"},
        {[&] { return _ui_krn_do_operation_v(tree, 2053, "x", static_cast<const char*>(nullptr), 0); },
         "Tree AddComponent: New component class is NULL"},
        {[&] { return _ui_krn_do_operation_v(tree, 2053, "x", "NoSuchClass", 0); },
         "failed to create new"},
        {[&] { return _ui_krn_do_operation_v(tree, 2085, static_cast<const char*>(nullptr)); },
         "Tree DeleteComponent: Component name is NULL"},
        {[&] { return _ui_krn_do_operation_v(tree, 2085, "nobody"); },
         "Tree DeleteComponent: Could not find component named <nobody>"},
        {[&] { return _ui_krn_do_operation_v(tree, 2167, "a", "kind", "again", "PushButton", 0); },
         "Tree CellAddComponent: Cell already contains a component"},
        {[&] { return _ui_krn_do_operation_v(tree, 2169, "a", "size"); },
         "Tree CellDeleteComponent: Cell does not contain a component"},
        {[&] { return _ui_krn_do_operation_v(tree, 2163, "a", "size", kSensitive, 1, 0); },
         "Tree CellComponentModify: Cell does not contain a component"},
        {[&] { return _ui_krn_do_operation_v(tree, 2165, "r", "kind", kSensitive, &sensitive, 0); },
         "Tree CellComponentRetrieve: Cell does not contain a component"},
        {[&] { return _ui_krn_do_operation_v(tree, 2166, "a", "size", 2312, 3, &sensitive); },
         "Tree CellComponentDoOperation: Cell does not contain a component"},
        {[&] { return _ui_krn_do_operation_v(tree, 2164, static_cast<const char*>(nullptr), "size"); },
         "Tree CellComponentInquire: Node name is NULL"},
        {[&] { return _ui_krn_do_operation_v(tree, 2167, "a", static_cast<const char*>(nullptr)); },
         "Tree CellAddComponent: Column name is NULL"},
    };
    for (const Refusal& r : refusals) {
        int result = 0;
        const std::string messages = Captured([&] { result = r.call(); });
        EXPECT_EQ(result, -1) << r.message;
        EXPECT_NE(messages.find(r.message), std::string::npos) << messages;
    }
    EXPECT_EQ(ui_testing::component("made", "again"), DB_NULL_HANDLE) << "a full cell makes no child";
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2085, "later"), 0);
    EXPECT_EQ(_ui_tree_cell_component(tree, "a", "kind"), DB_NULL_HANDLE);
    EXPECT_EQ(tree_cell_entry(data, later), nullptr);
    ui_testing::destroy_device("made");
}

// Bringing a row's child into view scrolls its row in; a rectangle inside the child scrolls that part in.
TEST_F(TreeView, ShowingAChildScrollsItsRowOrItsPartIntoView) {
    const DBHandle tree = Dialog("seen");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "r", nullptr, u"Root");
    for (int i = 0; i < 40; ++i) {
        Add(data, ("n" + std::to_string(i)).c_str(), "r", u"Row");
    }
    _ui_tree_expand_node(data, data->root, 0);
    uiGraphTop* g = data->graph;
    uiGraphNode* row = _ui_graph_find_node(g, "n20");
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2053, "deep", "PushButton", 0), 0);
    const DBHandle deep = ui_testing::component("seen", "deep");
    ui_krn_size size{40, row->height};
    tree_child_resize(tree, deep, &size);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, 2195, "n20", "deep", ""), 0);
    ASSERT_EQ(g->y_offset, 0);
    const int visible = g->window_height - g->hbar_height;
    ASSERT_GT(row->y + row->height, visible) << "the row starts out of view";
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2183, deep, deep, static_cast<const ui_krn_rect*>(nullptr)), 0);
    const int whole_row = g->y_offset;
    EXPECT_GE(whole_row + visible, row->y + row->height);
    EXPECT_LE(whole_row, row->y);
    _ui_graph_scroll_node_to(g, data->root, 0, 1, 1);
    ASSERT_EQ(g->y_offset, 0);
    const ui_krn_rect part{0, 40, 10, 10};
    EXPECT_EQ(_ui_krn_do_operation_v(tree, 2183, deep, deep, &part), 0);
    EXPECT_EQ(g->y_offset - whole_row, 50 - row->height) << "the part's bottom comes in, not the row's";
    ui_testing::destroy_device("seen");
}

// The focus goes to the node pane, or with _TreeAttributeFocus to the attribute window; a change of
// _TreeAttributeFocus moves the focus of a focused Tree.
TEST_F(TreeView, FocusGoesToTheNodePaneOrTheAttributeWindow) {
    const DBHandle tree = Dialog("focus");
    ASSERT_NE(tree, DB_NULL_HANDLE);
    void** parts = nullptr;
    ASSERT_GE(_ui_attr_retrieve(tree, k_ClassParts, &parts), 0);
    void* nodes = nullptr;
    _ui_attr_retrieve(tree, k_DependentData, &nodes);
    ASSERT_NE(parts[2], nullptr);
    for (const int to_attr : {1, 0}) {
        _ui_attr_modify(tree, k_TreeAttributeFocus, to_attr, 0);
        _ui_krn_set_focus(tree);
        EXPECT_EQ(static_cast<void*>(_ui_view_get_focus()), to_attr != 0 ? parts[2] : nodes) << to_attr;
    }
    // Once a press in the node area has given the Tree the focus, setting _TreeAttributeFocus moves
    // the keyboard focus between the panes at once.
    const auto* pane = static_cast<const uiView*>(nodes);
    ASSERT_TRUE(ui_testing::click_at(tree, pane->x + 4, pane->y + 4));
    ui_testing::advance(1000);
    ui_testing::run_until_idle();
    ASSERT_EQ(static_cast<void*>(_ui_view_get_focus()), nodes);
    for (const int to_attr : {1, 0, 1}) {
        ASSERT_EQ(_ui_krn_modify(tree, k_TreeAttributeFocus, to_attr, 0), 0);
        EXPECT_EQ(static_cast<void*>(_ui_view_get_focus()), to_attr != 0 ? parts[2] : nodes) << "modify " << to_attr;
    }
    ui_testing::destroy_device("focus");
}

// The node area and the attribute window show the Tree's Cursor from the start, none while the Tree
// is insensitive, and a new Cursor at once.
TEST_F(TreeView, BothPanesShowTheTreesCursorWhileSensitive) {
    std::string text = kDialog;
    text.replace(text.find("shown"), 5, "cursor");
    text.replace(text.find("(t.Rows 8)"), 10, "(t.Rows 8) (t.Cursor \"UI busy cursor image\")");
    ASSERT_EQ(ui_testing::create_device("cursor", text), 0);
    const DBHandle tree = ui_testing::component("cursor", "t");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    Add(data, "r", nullptr, u"Root");
    ui_testing::run_until_idle();
    void** parts = nullptr;
    ASSERT_GE(_ui_attr_retrieve(tree, k_ClassParts, &parts), 0);
    ASSERT_NE(parts[2], nullptr);
    void* nodes = nullptr;
    _ui_attr_retrieve(tree, k_DependentData, &nodes);
    ASSERT_NE(nodes, nullptr);
    const DBHandle busy = _ui_krn_image_handle("UI busy cursor image");
    const DBHandle arrow = _ui_krn_image_handle("UI arrow cursor image");
    ASSERT_NE(busy, DB_NULL_HANDLE);
    ASSERT_NE(arrow, DB_NULL_HANDLE);
    const auto shown = [&](DBHandle expected, const char* step) {
        for (void* pane : {nodes, parts[2]}) {
            EXPECT_EQ(_ui_view_get_cursor(static_cast<uiView*>(pane)), expected) << step;
        }
    };
    shown(busy, "made");
    const uiView* pane = static_cast<uiView*>(nodes);
    ASSERT_TRUE(ui_testing::move_at(tree, pane->x + 4, pane->y + pane->height / 2));
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_view_get_cursor(_ui_view_get_hover()), busy) << "under the pointer";
    ASSERT_EQ(_ui_krn_modify(tree, kSensitive, 0, 0), 0);
    shown(DB_NULL_HANDLE, "insensitive");
    ASSERT_EQ(_ui_krn_modify(tree, kSensitive, 1, 0), 0);
    shown(busy, "sensitive again");
    ASSERT_EQ(_ui_krn_modify(tree, kCursor, intptr_t("UI arrow cursor image"), 0), 0);
    shown(arrow, "new cursor");
    ui_testing::destroy_device("cursor");
}

} // namespace

namespace {

// The pixel at (x, y) of a picture as 0xRRGGBB.
uint32_t PixelAt(const plat::win::test::Image& image, int x, int y) {
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return uint32_t(image.rgba[i]) << 16 | uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2];
}

TEST_F(TreeView, WholeRowHighlightCoversTheRowAndKeepsItsLines) {
    ASSERT_EQ(ui_testing::create_device("whole", "(Dialog whole (Components (Tree t))"
                                                 " (Resources (.Layout (Grid (Rows 1) (Cols 1) t))"
                                                 " (t.TreeLinkStyle 95) (t.HighlightStyle 0)))"),
              0);
    const DBHandle tree = ui_testing::component("whole", "t");
    TreeData* data = tree_data_of(tree);
    Add(data, "root", nullptr, u"Root");
    uiGraphNode* a = Add(data, "a", "root", u"A");
    Add(data, "b", "root", u"B");
    _ui_tree_expand_node(data, data->root, 0);
    _ui_graph_select_node(data->graph, a, 1, 1);
    ui_testing::run_until_idle();
    const plat::win::test::Image image = ui_testing::snapshot(ui_testing::component("whole", "whole"));
    ASSERT_GT(image.width, 0);
    // The Tree fills the dialog: count the rows of the selection colour near its right edge.
    int selected_rows = 0, first_row = -1;
    for (int y = 0; y < image.height; ++y) {
        if (PixelAt(image, image.width - 20, y) == 0x000080) {
            first_row = first_row < 0 ? y : first_row;
            ++selected_rows;
        }
    }
    ASSERT_EQ(selected_rows, a->height) << "the highlight spans the whole row at the pane's right";
    // The dotted lines of the row are drawn again over the highlight: between the row's left end and
    // its item, some pixels of the row are not the highlight's.
    int start = 0;
    while (start < image.width && PixelAt(image, start, first_row) != 0x000080) {
        ++start;
    }
    int line_pixels = 0;
    for (int y = first_row; y < first_row + selected_rows; ++y) {
        for (int x = start; x < start + a->x - 2; ++x) {
            line_pixels += PixelAt(image, x, y) != 0x000080 ? 1 : 0;
        }
    }
    EXPECT_GT(line_pixels, 0);
    ui_testing::destroy_device("whole");
}

// A selected row is highlighted in the attribute window too: with HighlightStyle 0 across the window,
// else behind its cells' texts.
TEST_F(TreeView, ASelectedRowIsHighlightedInTheAttributeWindow) {
    for (const int whole : {1, 0}) {
        SCOPED_TRACE(whole);
        ASSERT_EQ(ui_testing::create_device(
                      "attrsel", std::string("(Dialog attrsel (Components (Tree t)) (Resources (.Layout (Grid (Rows 1)"
                                             " (Cols 1) t)) (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"kind\")"
                                             " (t.TreeColumnsWidths 12) (t.TreeInitialSashPercent 50) (t.Rows 6)"
                                             " (t.HighlightStyle ") +
                                 (whole != 0 ? "0" : "1") + ")))"),
                  0);
        const DBHandle tree = ui_testing::component("attrsel", "t");
        TreeData* data = tree_data_of(tree);
        Add(data, "r", nullptr, u"Root");
        uiGraphNode* x = Add(data, "x", "r", u"Child");
        _ui_tree_expand_node(data, data->root, 0);
        const TreeCellPair label[] = {{kLabel, intptr_t(u"Leaf")}};
        ASSERT_EQ(tree_cell_modify(tree, "x", "kind", label, 1), 0);
        _ui_graph_select_node(data->graph, x, 1, 1);
        ui_testing::run_until_idle();
        int32_t cell[4] = {0, 0, 0, 0};
        const TreeCellPair pairs[] = {{k_Rectangle, intptr_t(cell)}};
        ASSERT_EQ(tree_cell_inquire(tree, "x", "kind", pairs, 1), 0);
        const plat::win::test::Image image = ui_testing::on_screen(tree);
        ASSERT_GT(image.width, 0);
        // Down the cell, a few pixels in from its left edge, where the text starts.
        const int column = cell[0] + (whole != 0 ? cell[2] - 3 : 2);
        int highlighted = 0;
        for (int y = cell[1]; y < cell[1] + cell[3] && y < image.height; ++y) {
            highlighted += PixelAt(image, column, y) == 0x000080 ? 1 : 0;
        }
        EXPECT_GT(highlighted, 0);
        ui_testing::destroy_device("attrsel");
    }
}

// A row is measured in the Tree's font as it is now: a font set after earlier measures applies to the
// next one, and setting the first back gives the first width again.
TEST_F(TreeView, RowsAreMeasuredInTheFontLastSet) {
    const FontRow f = MakeFontRow("refont");
    ASSERT_NE(f.row, nullptr);
    ASSERT_NE(f.large, DB_NULL_HANDLE);
    auto width_in = [&](DBHandle font) {
        EXPECT_EQ(_ui_attr_modify_int(f.tree, k_Font, intptr_t(font)), 0);
        _ui_tree_measure(f.data->graph);
        int width = 0;
        _ui_graph_measure_node(f.data->graph, f.row, &width, nullptr);
        return width;
    };
    const int small_width = width_in(f.first);
    EXPECT_GT(width_in(f.large), small_width + 10) << "the larger font is measured, not the one read before";
    EXPECT_EQ(width_in(f.first), small_width);
    f.data->root = nullptr;
    ui_testing::destroy_device("refont");
}

// A row layout reads the font once for its rows: each layout reads it again, so a font set between
// two layouts widens the rows of the next, and a measure outside a layout reads the font as it is then.
TEST_F(TreeView, EachRowLayoutMeasuresInTheFontSetBeforeIt) {
    const FontRow f = MakeFontRow("relay");
    ASSERT_NE(f.row, nullptr);
    ASSERT_NE(f.large, DB_NULL_HANDLE);
    struct Widths {
        int laid_out, alone;
    };
    auto widths_in = [&](DBHandle font) {
        EXPECT_EQ(_ui_attr_modify_int(f.tree, k_Font, intptr_t(font)), 0);
        _ui_tree_measure(f.data->graph);
        f.row->measured_width = 0;
        _ui_tree_layout_rows(f.data->graph);
        Widths w{f.row->measured_width, 0};
        _ui_graph_measure_node(f.data->graph, f.row, &w.alone, nullptr);
        return w;
    };
    const Widths small = widths_in(f.first);
    const Widths big = widths_in(f.large);
    const Widths again = widths_in(f.first);
    EXPECT_EQ(small.laid_out, small.alone);
    EXPECT_GT(big.laid_out, small.laid_out + 10) << "the layout measured in a font read before";
    EXPECT_EQ(big.alone, big.laid_out);
    EXPECT_EQ(again.laid_out, small.laid_out);
    EXPECT_EQ(again.alone, small.alone) << "a measure after the layout kept the layout's font";
    f.data->root = nullptr;
    ui_testing::destroy_device("relay");
}

// Rows of one layout that share a text share its measure, but only in the same font: each row laid out
// must have the width it has measured alone, whatever rows came before it.
TEST_F(TreeView, RowsOfOneLayoutHaveTheWidthsTheyMeasureAlone) {
    ASSERT_EQ(ui_testing::create_device("share", "(Dialog share (Components (Tree t)) (Resources (.Label \"Share\")))"),
              0);
    TreeData* data = tree_data_of(ui_testing::component("share", "t"));
    ASSERT_NE(data, nullptr);
    uiGraphTop* g = data->graph;
    _ui_tree_measure(g);
    const struct {
        const char* name;
        const char16_t* label;
        int32_t font_style;
    } rows[] = {
        {"root", u"root", 0},      {"a", u"iiii", 0},         {"b", u"MMMM", 0},
        {"c", u"iiii", 0},         {"d", u"MMMM", UI_FONT_BOLD}, {"e", u"MMMM", 0},
        {"f", u"iiii", UI_FONT_BOLD}, {"g", u"MMMMM", 0},     {"h", u"MMMM", UI_FONT_BOLD},
    };
    std::vector<uiGraphNode*> nodes;
    for (const auto& row : rows) {
        uiGraphNode* n = Add(data, row.name, nodes.empty() ? nullptr : "root", row.label);
        ASSERT_NE(n, nullptr) << row.name;
        graph_node_extras(g, n)->font_style = row.font_style;
        nodes.push_back(n);
    }
    ASSERT_EQ(_ui_graph_expand_node(nodes[0]), 1);
    for (uiGraphNode* n : nodes) {
        n->measured_width = 0;
    }
    _ui_tree_layout_rows(g);
    std::vector<int> alone;
    for (size_t i = 0; i < nodes.size(); ++i) {
        int width = 0;
        _ui_graph_measure_node(g, nodes[i], &width, nullptr);
        alone.push_back(width);
        EXPECT_EQ(nodes[i]->measured_width, width) << rows[i].name;
    }
    // The cases differ, so a measure handed to the wrong row shows.
    EXPECT_LT(alone[1], alone[2]);
    EXPECT_LT(alone[2], alone[3 + 4]);
    EXPECT_LT(alone[2], alone[4]) << "bold is wider here";
    data->root = nullptr;
    ui_testing::destroy_device("share");
}

// Enough distinct labels to make the layout's table of measures grow several times, of every mix of
// narrow and wide letters (texts of one length that measure differently), laid out twice with other
// labels between: every row has the width it measures alone.
TEST_F(TreeView, ManyLabelsOfManyLayoutsKeepTheirOwnWidths) {
    ASSERT_EQ(ui_testing::create_device("many", "(Dialog many (Components (Tree t)) (Resources (.Label \"Many\")))"), 0);
    TreeData* data = tree_data_of(ui_testing::component("many", "t"));
    ASSERT_NE(data, nullptr);
    uiGraphTop* g = data->graph;
    _ui_tree_measure(g);
    std::vector<std::u16string> labels;
    for (int wide = 0; wide < 12; ++wide) {
        for (int narrow = 0; narrow < 30; ++narrow) {
            if (wide + narrow > 0) {
                labels.push_back(std::u16string(size_t(narrow), u'i') + std::u16string(size_t(wide), u'M'));
            }
        }
    }
    std::vector<uiGraphNode*> nodes{Add(data, "root", nullptr, u"root")};
    for (size_t i = 0; i < labels.size() * 2; ++i) {
        const std::string name = "n" + std::to_string(i);
        // Each label twice, far apart, so that the second is answered from what the first measured.
        nodes.push_back(Add(data, name.c_str(), "root", labels[(i * 7) % labels.size()].c_str()));
        ASSERT_NE(nodes.back(), nullptr) << name;
    }
    ASSERT_EQ(_ui_graph_expand_node(nodes[0]), 1);
    for (int layout = 0; layout < 2; ++layout) {
        for (uiGraphNode* n : nodes) {
            n->measured_width = 0;
        }
        _ui_tree_layout_rows(g);
        for (size_t i = 0; i < nodes.size(); ++i) {
            int width = 0;
            _ui_graph_measure_node(g, nodes[i], &width, nullptr);
            ASSERT_EQ(nodes[i]->measured_width, width) << "layout " << layout << ", row " << i;
        }
        // The next layout meets other texts under the same names.
        for (size_t i = 1; i < nodes.size(); ++i) {
            std::u16string other = labels[(i * 11) % labels.size()] + u"i";
            graph_text_free(g, nodes[i]->detail()->label);
            nodes[i]->detail()->label = graph_text_copy(g, other.c_str());
        }
    }
    data->root = nullptr;
    ui_testing::destroy_device("many");
}

// A Tree that measures before anything else has measured text measures with the default font it draws
// in. Kept last: the font set is made anew.
TEST_F(TreeView, ATreeThatMeasuresFirstMeasuresWithTheDefaultFont) {
    ASSERT_EQ(ui_testing::create_device("first", "(Dialog first (Components (Tree t)) (Resources (.Label \"First\")))"),
              0);
    TreeData* data = tree_data_of(ui_testing::component("first", "t"));
    ASSERT_NE(data, nullptr);
    uiGraphTop* g = data->graph;
    _ui_fonts_destroy();
    ASSERT_EQ(_ui_fonts_start(), 0);
    g->char_width = 1;
    g->line_height = 1;
    _ui_tree_measure(g);
    const DBHandle font = _ui_krn_font_by_index(UI_FONT_DEFAULT);
    EXPECT_EQ(g->char_width, _ui_font_char_width(font));
    EXPECT_EQ(g->line_height, _ui_font_char_height(font));
    EXPECT_GT(g->line_height, 1);
}

} // namespace
