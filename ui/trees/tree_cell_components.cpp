// Child components shown in the Tree's rows: the registry of which child sits in which cell, their
// native parents, and the rule that moves and sizes them with rows, columns and scrolling.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/base/window_services.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_slots.h"

#include <cstdlib>

namespace {

using namespace uiattr;

// Finds a child's registry entry by walking from the newest to the oldest, so if a child were
// registered twice the later entry would answer. The result points into the vector itself: it may
// be written through, but it goes stale as soon as an entry is added or erased. Null data, a
// registry not yet created and an unknown child all give null.
TreeCellComponent* EntryOf(TreeData* data, DBHandle child) {
    if (data == nullptr || data->cell_components == nullptr) {
        return nullptr;
    }
    auto& entries = *data->cell_components;
    for (size_t i = entries.size(); i-- > 0;) {
        if (entries[i].component == child) {
            return &entries[i];
        }
    }
    return nullptr;
}

// A failed read and a stored null both come back as null. Placing relies on this to tell whether
// the Tree has a native parent for its children yet.
void* DependentData(DBHandle tree) {
    void* parent = nullptr;
    return _ui_attr_retrieve(tree, k_DependentData, &parent) < 0 ? nullptr : parent;
}

// Geometry is applied only once the Tree has its dependent data. Before that, callers record the
// node and column in the entry and leave the moving to a later placement pass.
bool Placing(DBHandle tree) {
    return DependentData(tree) != nullptr;
}

// The native part of the Tree at the index (1 the tree window, 2 the attribute window).
void* NativePart(DBHandle tree, int index) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(tree, k_ClassParts, &parts) < 0 || parts == nullptr) {
        return nullptr;
    }
    return parts[index];
}

void* ViewOf(DBHandle child) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(child, k_ClassParts, &parts) < 0 || parts == nullptr) {
        return nullptr;
    }
    return parts[0];
}

// A null node counts as hidden, so a child without a row takes the same route through placement as
// a child whose row is not visible.
bool Shown(const uiGraphNode* n) {
    return n != nullptr && (n->flags & kNodeVisible) != 0;
}

// Half the height difference, rounded away from zero: a taller child starts above the row.
int ChildTop(int row_top, int child_height, int node_height) {
    const int d = child_height - node_height;
    // Adding d % 2 makes an odd difference even, away from zero, before halving. With d = 5 this
    // is (5 + 1) / 2 = 3 and the child starts 3 above the row top; with d = -5 it is (-5 - 1) / 2
    // = -3 and the child starts 3 below it.
    return row_top - (d + d % 2) / 2;
}

} // namespace

// Appends an entry without looking for an existing one, so callers check with EntryOf first. The
// new entry has neither node nor column, which keeps the child out of view until
// tree_set_cell_component gives it a row.
int tree_register_cell_component(DBHandle tree, DBHandle child) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return -1;
    }
    // The registry is created with the first child. The other functions here therefore treat a
    // null registry as an empty one.
    if (data->cell_components == nullptr) {
        data->cell_components = new std::vector<TreeCellComponent>;
        data->cell_components->reserve(3);
    }
    // Growing the vector may move its entries, so an entry pointer obtained before this call must
    // be looked up again afterwards.
    data->cell_components->push_back({child, nullptr, nullptr});
    // Drops the position and size the child came with, so that its old geometry is not taken for a
    // place in the Tree.
    _ui_attr_modify(child, k_X, UI_UNPLACED, 0);
    _ui_attr_modify(child, k_Y, UI_UNPLACED, 0);
    _ui_attr_modify(child, k_Width, -1, 0);
    _ui_attr_modify(child, k_Height, -1, 0);
    return int(data->cell_components->size()) - 1;
}

const TreeCellComponent* tree_cell_entry(TreeData* data, DBHandle child) {
    return EntryOf(data, child);
}

// Removes the registry entry but leaves the child's geometry and native parent as they are. Later
// entries move down by one, so an index returned earlier by registration may no longer match.
// Missing tree data and an unregistered child both give -1.
int tree_unregister_cell_component(DBHandle tree, DBHandle child) {
    TreeData* data = tree_data_of(tree);
    TreeCellComponent* entry = EntryOf(data, child);
    if (entry == nullptr) {
        return -1;
    }
    // The entry's distance from the start of the vector's storage is its index, which turns the
    // pointer into the iterator erase needs.
    data->cell_components->erase(data->cell_components->begin() + (entry - data->cell_components->data()));
    return 0;
}

// Node and column are matched independently, and a null argument matches nothing, so a caller can
// forget one without touching the other. The walk covers the whole registry because several
// children may name the same node or column. Nothing is moved here: the next placement sees the
// null node and puts the child out of view.
void tree_forget_cell_places(TreeData* data, const uiGraphNode* node, const TreeColumn* column) {
    if (data == nullptr || data->cell_components == nullptr) {
        return;
    }
    for (TreeCellComponent& entry : *data->cell_components) {
        if (node != nullptr && entry.node == node) {
            entry.node = nullptr;
        }
        if (column != nullptr && entry.column == column) {
            entry.column = nullptr;
        }
    }
}

int tree_register_children(DBHandle tree) {
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(tree, &children);
    for (int i = 0; i < count; ++i) {
        // Skipping children that already have an entry makes repeated calls harmless. The lookup
        // is done afresh for each child because registration may have just created or grown the
        // registry.
        if (EntryOf(tree_data_of(tree), children[i]) == nullptr) {
            tree_register_cell_component(tree, children[i]);
        }
    }
    std::free(children);
    return 0;
}

// Registers the child if needed, moves its native window to the right parent, records the new
// place and then applies it if the Tree is ready. A null node is accepted and takes the child out
// of view while its entry stays registered.
int tree_set_cell_component(DBHandle tree, DBHandle child, uiGraphNode* node, TreeColumn* column) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return -1;
    }
    TreeCellComponent* entry = EntryOf(data, child);
    if (entry == nullptr) {
        tree_register_cell_component(tree, child);
        // Looked up again because registration appended to the vector; tree data is known to exist
        // here, so the entry is found.
        entry = EntryOf(data, child);
    }
    // Nothing is done when the place is unchanged and k_Resized is set. Placement clears k_Resized
    // whenever it hides a child, so asking for the same place again still runs a full placement
    // for a hidden child.
    if (_ui_attr_retrieve_int(child, k_Resized) != 0 && entry->node == node && entry->column == column) {
        return 0;
    }
    // A realized child's window follows it between the tree window and the attribute window.
    if (_ui_krn_is_realized(child) == 1 && (entry->column == nullptr) != (column == nullptr)) {
        // The node pane is where children of the tree column are born (get_nursery), so they return there.
        void* parent = column == nullptr ? DependentData(tree) : NativePart(tree, 2);
        if (void* view = ViewOf(child); view != nullptr && parent != nullptr) {
            _ui_reparent_view(view, parent);
        }
    }
    // Both fields must be set before placement, which reads the row and column from the entry.
    entry->node = node;
    entry->column = column;
    if (Placing(tree)) {
        tree_place_cell_component(data, *entry);
    }
    return 0;
}

// Resolves the names to a node, a child and a column, and hands them to tree_set_cell_component.
// Every check comes before the first change, so a bad name leaves the child where it was. A
// missing graph or tree data gives -1 without a message; the other failures are reported.
int TreeSetNodeDisplayComponent(DBHandle tree, const char* node_name, const char* child_name,
                                const char* column_name) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    const char* path = _ui_msg_component_path(tree);
    if (node_name == nullptr || node_name[0] == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "TreeSetNodeDisplayComponent: No node name given for Tree <%s>", path);
        return -1;
    }
    uiGraphNode* node = _ui_graph_find_node(data->graph, node_name);
    if (node == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "TreeSetNodeDisplayComponent: Node <%s> does not exist in Tree <%s>",
                      node_name, path);
        return -1;
    }
    if (child_name == nullptr || child_name[0] == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "TreeSetNodeDisplayComponent: No component name given for Tree <%s>",
                      path);
        return -1;
    }
    const DBHandle child = db_subkey_by_name(tree, child_name);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "TreeSetNodeDisplayComponent: Component <%s> does not exist in Tree <%s>", child_name, path);
        return -1;
    }
    // A null or empty column name selects the tree column, which needs no attribute window.
    if (column_name == nullptr || column_name[0] == '\0') {
        return tree_set_cell_component(tree, child, node, nullptr);
    }
    if ((data->layout_flags & kTreeAttrWindow) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "TreeSetNodeDisplayComponent: Tree <%s> has no attribute window", path);
        return -1;
    }
    TreeColumn* column = _ui_tree_col_find(data, column_name);
    if (column == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "TreeSetNodeDisplayComponent: Column <%s> does not exist in Tree <%s>",
                      column_name, path);
        return -1;
    }
    return tree_set_cell_component(tree, child, node, column);
}

// Works out the child's rectangle in window coordinates from its row, its column and the scroll
// offsets, then asks the kernel to apply it. A child that cannot be seen is moved just above the
// top edge instead, keeping its size.
int tree_place_cell_component(TreeData* data, const TreeCellComponent& entry) {
    const DBHandle tree = data->component;
    const DBHandle child = entry.component;
    uiGraphTop* g = data->graph;
    if (g == nullptr || _ui_krn_is_private_class(child) == 1) {
        return 0;
    }
    const int child_width = _ui_attr_retrieve_int(child, k_Width);
    const int child_height = _ui_attr_retrieve_int(child, k_Height);
    uiGraphNode* n = entry.node;
    bool visible = false;
    int rect[4] = {0, -child_height, child_width, child_height};
    int clip[4] = {0, 0, 0, 0};
    const int* clip_rect = nullptr;
    if (Shown(n)) {
        const int row_top = n->y - g->y_offset;
        const int y = ChildTop(row_top, child_height, n->height);
        // The child's span is tested, not the row's. With a window height of 200 and a bar height
        // of 16, y must be below 184; a child 20 high is still visible at y = -19 but not at y =
        // -20.
        visible = y < g->window_height - g->hbar_height && y + child_height > 0;
        if (visible && entry.column == nullptr) {
            int x = n->x - g->x_offset;
            const bool own_image = n->detail()->extra().image != kNoImage;
            const bool type_images =
                n->detail()->type != nullptr && n->detail()->type->image_name != nullptr && n->detail()->type->second_image_name != nullptr;
            // Room is left for the image when the node has its own or its type names both images.
            // The child then starts after the widest image plus a scaled gap.
            if (g->max_image_width > 0 && (own_image || type_images)) {
                x += g->max_image_width + graph_scaled(1);
            }
            int width = child_width;
            // A child attached left and right is stretched to the node's right edge, never shrunk.
            // With no scrolling, a node at x = 40 and 200 wide ends at 240; a child at x = 60 and
            // 50 wide ends at 110, so its width becomes 180.
            if (x + width < n->x - g->x_offset + n->width && _ui_attr_retrieve_int(child, kAttachLeft) != 0 &&
                _ui_attr_retrieve_int(child, kAttachRight) != 0) {
                width = n->x - g->x_offset + n->width - x;
            }
            rect[0] = x;
            rect[1] = y;
            rect[2] = width;
        } else if (visible) {
            // The row is in view, but the cell may not be. The flag is cleared until the walk
            // below finds the column within the pane.
            visible = false;
            const bool grid = _ui_attr_retrieve_int(tree, kShowGrid) != 0;
            const int end = data->pane_width - g->attr_vbar_width;
            int x = -data->h_offset;
            // The column list is circular with data->columns as its head, so reaching the head
            // again ends the walk. It also stops at the pane's right edge less the scroll bar,
            // which leaves a column further right hidden.
            for (TreeColumn* c = data->columns.next; c != &data->columns && x < end; c = c->next) {
                if ((c->flags & (kColumnVisible | kColumnDefault)) != kColumnVisible) {
                    continue;
                }
                const int width = c->width_pixels - (grid ? 1 : 0);
                if (c == entry.column) {
                    // A column scrolled wholly off to the left stays hidden. With h_offset = 30, a
                    // first column 50 wide spans -30 to 20 and is shown; one 30 wide ends at 0 and
                    // is not.
                    if (x + width > 0) {
                        visible = true;
                        rect[0] = x;
                        rect[1] = y;
                        rect[2] = width;
                        clip[0] = x;
                        clip[1] = row_top;
                        clip[2] = width;
                        clip[3] = n->height;
                        // A child taller than its row is only reported, not refused. The clip
                        // grows to the child's own box, so it may extend over neighbouring rows.
                        if (child_height > n->height) {
                            _ui_msg_info(UI_MSG_APPLICATION, "Child %s is too large (%dx%d) for cell (%dx%d) of Tree %s",
                                         db_key_name(child), width, child_height, width, n->height,
                                         db_key_name(tree));
                            clip[1] = y;
                            clip[3] = child_height;
                        }
                        clip_rect = clip;
                    }
                    break;
                }
                x += width;
            }
        }
    }
    if (!visible) {
        rect[0] = 0;
        rect[1] = -child_height;
        rect[2] = child_width;
        rect[3] = child_height;
    }
    // The clip is passed only for a child shown in an attribute column; for the tree column and
    // for hidden children it is null. The child keeps its present geometry if the answer is not 1.
    if (_ui_child_can_be_resized(tree, clip_rect, child, rect) == 1) {
        _ui_krn_resize(child, rect[0], rect[1], rect[2], rect[3]);
    }
    // Clearing the mark keeps tree_set_cell_component from taking its shortcut for a child that is
    // out of view.
    if (!visible) {
        _ui_attr_modify(child, k_Resized, 0, 0);
    }
    return 0;
}

int tree_place_all_cell_components(DBHandle tree) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->cell_components == nullptr || !Placing(tree)) {
        return 0;
    }
    // Placing may resize a child, which may come back here: walk a copy.
    const std::vector<TreeCellComponent> entries = *data->cell_components;
    for (const TreeCellComponent& entry : entries) {
        tree_place_cell_component(data, entry);
    }
    return 0;
}

// Stores the requested size in the child's attributes, where placement reads it, and discards any
// position because the row and column decide that. A null request keeps the current size. A child
// without an entry, or one in a Tree not ready for placing, gets only the attribute changes.
int tree_child_resize(DBHandle tree, DBHandle child, void* request) {
    const auto* size = static_cast<const ui_krn_size*>(request);
    _ui_attr_modify(child, k_X, -1, 0);
    _ui_attr_modify(child, k_Y, -1, 0);
    if (size != nullptr) {
        _ui_attr_modify(child, k_Width, size->width, 0);
        _ui_attr_modify(child, k_Height, size->height, 0);
    }
    TreeData* data = tree_data_of(tree);
    if (TreeCellComponent* entry = EntryOf(data, child); entry != nullptr && Placing(tree)) {
        tree_place_cell_component(data, *entry);
    }
    return 0;
}

// Chooses the native parent a child is created in, by the same rule tree_set_cell_component uses
// for reparenting: the attribute window for a child with a column, the dependent data for the
// others.
int tree_child_nursery(DBHandle tree, DBHandle child, void** nursery) {
    TreeData* data = tree_data_of(tree);
    *nursery = nullptr;
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    // The native parts and the dependent data are read below, so the Tree is realized first.
    if (_ui_krn_is_realized(tree) != 1) {
        tree_realize_again(tree, data);
    }
    // The scroll bars keep the nursery the Tree's superclass gives them.
    for (int bar = 0; bar < 3; ++bar) {
        if (tree_scroll_bar(tree, bar) == child) {
            const ui_inst_methods& up = tree_inherited_methods();
            return up.get_nursery != nullptr ? up.get_nursery(tree, child, nursery) : 0;
        }
    }
    const TreeCellComponent* entry = EntryOf(data, child);
    if (entry != nullptr && entry->column != nullptr && NativePart(tree, 2) != nullptr) {
        *nursery = NativePart(tree, 2);
        return 0;
    }
    *nursery = DependentData(tree);
    return 0;
}

// Entry point for code that holds only the graph. The graph must still be the one its Tree uses;
// otherwise nothing is placed.
void tree_place_all_cell_components(uiGraphTop* g) {
    if (g != nullptr && g->component != nullptr) {
        const DBHandle tree = graph_component(g);
        if (TreeData* data = tree_data_of(tree); data != nullptr && data->graph == g) {
            tree_place_all_cell_components(tree);
        }
    }
}
