// Inquiring a Tree: the inquire slot, which brings the attributes it derives from the graph up to date
// before the kernel reads them, the nodes of a node type, enumeration, RowInquire, the node under a
// point and the column hit tests.
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// Answers queries about a Tree: attribute values, lists and records of nodes, and hit tests from
// pixels to nodes and columns. For an attribute, tree_inquire has Refresh write the current value
// from the graph, the columns or a related attribute into the store, and the generic class inquiry
// then reads it; kSashPosition bypasses the store. The point tests subtract decoration and header
// and add the scroll offset before they ask the graph for a node. The column functions walk a
// circular list whose head is a sentinel, and they differ in whether the kColumnDefault column
// takes up an index.
void StoreNames(DBHandle tree, int attribute, const std::vector<std::string>& names) {
    std::vector<const char*> words;
    for (const std::string& n : names) {
        words.push_back(n.c_str());
    }
    _ui_attr_modify(tree, attribute, intptr_t(words.data()), int(words.size()));
}

// Skips the default column just as the labels, widths and visibilities do, so the same index means
// the same column in all these lists. A column without a name still takes its place, as an empty
// string.
std::vector<std::string> AttributeColumnNames(TreeData* data) {
    std::vector<std::string> names;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if ((c->flags & kColumnDefault) == 0) {
            names.emplace_back(c->name != nullptr ? c->name : "");
        }
    }
    return names;
}

int Failed(DBHandle tree, int attribute) {
    _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", "tree_inquire",
                  _ui_attr_name_text(tree, attribute), tree_path(tree));
    return -1;
}

// The derived value goes to the store first, so that the kernel's read hands out copies as usual.
int Refresh(DBHandle tree, TreeData* data, int attribute) {
    // Without a graph some cases leave the stored value as it is, while the current node,
    // last-entered item and viewable names are stored as empty.
    uiGraphTop* g = data != nullptr ? data->graph : nullptr;
    switch (attribute) {
    case kSelectionPolicy:
        if (g != nullptr) {
            _ui_attr_modify(tree, kSelectionPolicy, g->selection_policy, 0);
        }
        break;
    case kTreeInitialNodeNum:
        if (g != nullptr) {
            _ui_attr_modify(tree, kTreeInitialNodeNum, g->node_block_initial, 0);
        }
        break;
    case kTreeIncNodeNum:
        if (g != nullptr) {
            _ui_attr_modify(tree, kTreeIncNodeNum, g->node_block_increment, 0);
        }
        break;
    case kFocus:
    case k_TreeCurrentNode: {
        // The focus of a Tree is its current node, so asking for kFocus updates both attributes,
        // while asking for k_TreeCurrentNode leaves kFocus alone.
        const char* name = g != nullptr && g->current != nullptr ? g->current->detail()->name : "";
        _ui_attr_modify(tree, k_TreeCurrentNode, intptr_t(name), 0);
        if (attribute == kFocus) {
            _ui_attr_modify(tree, kFocus, intptr_t(name), 0);
        }
        break;
    }
    case k_TreeRedraw:
        if (g != nullptr) {
            _ui_attr_modify(tree, k_TreeRedraw, graph_held(g) ? 0 : 1, 0);
        }
        break;
    case k_SelectedNames: {
        // In the mixed-value state no single selection can be reported; the -1 makes tree_inquire
        // stop before it reads the store.
        if (_ui_attr_retrieve_int(tree, k_MixedValue) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - Cannot inquire attribute %s, of component: %s when it is in mixed-value state",
                          "tree_inquire", _ui_attr_name_text(tree, attribute), tree_path(tree));
            return -1;
        }
        if (g != nullptr) {
            std::vector<std::string> names;
            int count = 0;
            _ui_graph_get_selected_nodes(g, &names, &count);
            StoreNames(tree, k_SelectedNames, names);
        }
        break;
    }
    case kTreeColumnsNames:
    case kColumnNames:
        if (data != nullptr) {
            StoreNames(tree, attribute, AttributeColumnNames(data));
        }
        break;
    case kTreeDragEnabled:
        _ui_attr_modify(tree, kTreeDragEnabled, _ui_attr_retrieve_int(tree, kValidDragSite), 0);
        break;
    case k_DragItem:
    case k_DropItem: {
        const auto* name =
            static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute == k_DragItem ? k_TreeDragNode : k_TreeDropNode));
        _ui_attr_modify(tree, attribute, intptr_t(name != nullptr ? name : ""), 0);
        break;
    }
    case k_LastEnteredItem: {
        const char* name = data != nullptr && data->last_entered_node != nullptr ? data->last_entered_node->detail()->name : "";
        _ui_attr_modify(tree, k_LastEnteredItem, intptr_t(name), 0);
        break;
    }
    case kColumnLabels:
    case kColumnWidths:
    case k_ColumnVisibilities: {
        // One walk fills both arrays and only the one that fits the attribute is stored: titles
        // for the labels, numbers for widths or visibilities.
        std::vector<const char16_t*> titles;
        std::vector<int32_t> numbers;
        if (data != nullptr) {
            for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
                if ((c->flags & kColumnDefault) != 0) {
                    continue;
                }
                titles.push_back(c->title != nullptr ? c->title : u"");
                numbers.push_back(attribute == kColumnWidths ? c->width_chars : (c->flags & kColumnVisible) != 0 ? 1 : 0);
            }
        }
        const intptr_t words = attribute == kColumnLabels ? intptr_t(titles.data()) : intptr_t(numbers.data());
        _ui_attr_modify(tree, attribute, words, int(attribute == kColumnLabels ? titles.size() : numbers.size()));
        break;
    }
    case k_SelectedColumnNames: {
        std::vector<std::string> names;
        if (data != nullptr) {
            const std::vector<std::string> all = tree_column_names(data);
            for (int32_t position : tree_selected_columns(tree)) {
                // Positions outside the name list are passed over without an error: with three
                // names, 0 to 2 are kept, while -1 and 3 are dropped.
                if (position >= 0 && size_t(position) < all.size()) {
                    names.push_back(all[size_t(position)]);
                }
            }
        }
        StoreNames(tree, attribute, names);
        break;
    }
    case k_ViewableNames: {
        std::vector<std::string> names;
        if (g != nullptr) {
            // The list is taken as the graph holds it, with no visibility test here.
            // _ui_tree_refresh_alternate_colours empties it, so names appear again only once the
            // graph has refilled it.
            for (uiGraphNode* n : g->visible_nodes) {
                names.emplace_back(n->detail()->name);
            }
        }
        StoreNames(tree, attribute, names);
        break;
    }
    default:
        // An attribute that is not derived needs no update; the stored value is read as it stands.
        break;
    }
    return 0;
}

} // namespace

int tree_inquire(DBHandle tree, int attribute, void* value, int* count) {
    TreeData* data = tree_data_of(tree);
    // The live percentage counts only while the attribute window is shown; otherwise the initial
    // percentage is the answer. A null value pointer is accepted here and returns 0.
    if (attribute == kSashPosition) {
        if (value == nullptr) {
            return 0;
        }
        *static_cast<int32_t*>(value) = data != nullptr && tree_attr_window_shown(data)
                                            ? data->sash_percent
                                            : _ui_attr_retrieve_int(tree, kTreeInitialSashPercent);
        return 0;
    }
    if (attribute == k_LastEnteredItem && value == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - NULL argument found inquiring attribute: %s, for component: %s",
                      "tree_inquire", _ui_attr_name_text(tree, attribute), tree_path(tree));
        return -1;
    }
    // Refresh has already reported its own error, so Failed is not called here; it is kept for a
    // failing store read.
    if (Refresh(tree, data, attribute) != 0) {
        return -1;
    }
    const int stored = attribute == kColumnNames ? kColumnNames : attribute;
    if (_ui_genclass_inquire(tree, stored, value, count) != 0) {
        return Failed(tree, attribute);
    }
    return 0;
}

void tree_free_names(char** names, int count) {
    if (names == nullptr) {
        return;
    }
    // The strings come from graph_strdup and go back through free, while the array itself was made
    // with new[] and needs delete[]. The count bounds the loop, not the closing null.
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
    }
    delete[] names;
}

// The array handed out last, with its names: the Tree keeps it until the next call (main thread only).
struct NodesOfType {
    char** names = nullptr;
    // Number of names, without the closing null slot of the array.
    int count = 0;
};
NodesOfType& LastNodesOfType() {
    // Allocated once and not deleted, so the last array handed out stays usable even while static
    // objects are destroyed at exit.
    static NodesOfType* last = new NodesOfType;
    return *last;
}

int tree_inquire_nodes_of_type(DBHandle tree, const char* type_name, int* count, char*** names) {
    NodesOfType& last = LastNodesOfType();
    // One holder serves all Trees, so each call, even one that then fails, ends the life of the
    // array from the call before. type_name must therefore not point into that array.
    tree_free_names(last.names, last.count);
    // Resetting the holder before the early returns keeps the next call from freeing the same
    // names twice.
    last = NodesOfType{};
    *count = 0;
    *names = nullptr;
    TreeData* data = tree_data_of(tree);
    uiGraphNodeType* t = data != nullptr && data->graph != nullptr && type_name != nullptr
                             ? _ui_graph_find_node_type(data->graph, type_name)
                             : nullptr;
    if (t == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_inquire_nodes_of_type: No node types with name %s",
                      type_name != nullptr ? type_name : "NULL");
        return -1;
    }
    // A known type without nodes is a success: 0, with a null array and a count of 0.
    if (t->node_count <= 0) {
        return 0;
    }
    std::vector<char*> found;
    // The type's nodes form a ring closed by t->queue, which is no node itself and ends the walk;
    // a null link ends it too.
    for (uiGraphNode* n = t->queue.detail()->type_next; n != &t->queue && n != nullptr; n = n->detail()->type_next) {
        found.push_back(graph_strdup(n->detail()->name));
    }
    // One slot more than the names, for the closing null: two names take three slots and report a
    // count of 2.
    auto** array = new char*[found.size() + 1];
    for (size_t i = 0; i < found.size(); ++i) {
        array[i] = found[i];
    }
    array[found.size()] = nullptr;
    // The holder takes the array before the count is checked, so it is released by the next call
    // even when this one returns -1.
    last.names = array;
    last.count = int(found.size());
    *names = array;
    *count = int(found.size());
    // A mismatch, say three nodes found and four stored, returns -1, but the caller's array and
    // count are already filled with what was found.
    if (int(found.size()) != t->node_count) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Num of nodes %d does not match stored count %d",
                      "tree_inquire_nodes_of_type", int(found.size()), t->node_count);
        return -1;
    }
    return 0;
}

char** make_offspring_array(uiGraphNode* n, char** array, int kind) {
    // Kind 1 gives the parents' names, 2 the children's, 3 the links'. A bad kind returns before
    // the old array is touched, so that array still belongs to the caller.
    if (kind < 1 || kind > 3) {
        _ui_msg_error(UI_MSG_INTERNAL, "make_offspring_array: Bad flag");
        return nullptr;
    }
    // The array from an earlier call is consumed here: it must end with a null and come from the
    // malloc family, and the caller goes on with the returned one.
    if (array != nullptr) {
        for (char** at = array; *at != nullptr; ++at) {
            std::free(*at);
        }
        std::free(array);
    }
    // A self-link is in the ring once, as a child link, and counts once among the links.
    const int expected = kind == 1   ? n->ring.parent_count
                         : kind == 2 ? n->ring.child_count
                                     : n->ring.parent_count + n->ring.child_count - n->ring.self_link_count;
    std::vector<const char*> found;
    auto link_name = [](uiGraphLink* l) { return l->detail()->name != nullptr ? l->detail()->name : ""; };
    // Parent and child links share one ring, which ends back at the node's own ring head. A link
    // that names the node at neither end has no usable next pointer, so the walk stops there.
    for (uiGraphLink* l = n->ring.parent_next; l != nullptr && l != graph_ring(n);) {
        const bool as_parent = l->parent == n;
        const bool as_child = l->child == n;
        if (!as_parent && !as_child) {
            _ui_msg_error(UI_MSG_INTERNAL, "make_offspring_array: bad link");
            break;
        }
        // With two parents and three children, one of them the node itself, kind 3 expects 2 + 3 -
        // 1 = 4 names and finds the self-link once. Under kinds 1 and 2 that link adds the node's
        // own name.
        if (kind == 3) {
            found.push_back(link_name(l));
        }
        if (kind == 2 && as_parent) {
            found.push_back(l->child->detail()->name);
        }
        if (kind == 1 && as_child) {
            found.push_back(l->parent->detail()->name);
        }
        // Each link carries two next pointers, one for each end; the one to follow is that of the
        // end this node holds.
        l = as_parent ? l->parent_next : l->child_next;
    }
    // A wrong count is only reported; the names found are still returned.
    if (int(found.size()) != expected) {
        static const char* const kWords[] = {"parents", "children", "Links"};
        _ui_msg_error(UI_MSG_INTERNAL, "%s: expected %d %s, found %d", "make_offspring_array", expected,
                      kWords[kind - 1], int(found.size()));
    }
    // Room for the larger of the two counts plus a closing null: four expected and two found give
    // five slots, and calloc leaves the last three null. A negative expected count is taken as 0.
    const size_t slots = size_t(std::max(expected, 0)) + 1;
    auto** out = static_cast<char**>(std::calloc(std::max(slots, found.size() + 1), sizeof(char*)));
    for (size_t i = 0; out != nullptr && i < found.size(); ++i) {
        out[i] = graph_strdup(found[i] != nullptr ? found[i] : "");
    }
    return out;
}

int tree_inquire_node(DBHandle tree, uiGraphNodeRequest* r) {
    TreeData* data = tree_data_of(tree);
    uiGraphNode* n = data != nullptr && data->graph != nullptr && r->name != nullptr
                         ? _ui_graph_find_node(data->graph, r->name)
                         : nullptr;
    if (n == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "tree_inquire_node: Node <%s> not found", r->name != nullptr ? r->name : "NULL");
        return -1;
    }
    // A request for a cell attribute and nothing else goes to the cell code and returns its
    // status; with any other bit set, the node's own information is filled in instead.
    if (r->mask == 2048 && r->second_mask == 0) {
        return tree_node_get_cell_attr(data, data->graph, r->name, r->column, r->cell_attribute, r->value);
    }
    // Fills r->parents, into which r->parent then points: that pointer is good only while the list
    // is left unchanged, and it is null without kReqParent or without a parent.
    _ui_graph_get_node_info(n, r);
    // The parent asked for is given by name.
    r->parent = (r->mask & kReqParent) != 0 && !r->parents.empty() ? r->parents.front().c_str() : nullptr;
    return 0;
}

int tree_enum_nodes(DBHandle tree, const TreeEnumRecord* record) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr || record == nullptr || record->callback == nullptr) {
        return -1;
    }
    uiGraphTop* g = data->graph;
    // No start name means the whole tree from its root, and a Tree without a root has nothing to
    // visit, which counts as success.
    if (record->start == nullptr) {
        if (data->root == nullptr) {
            return 0;
        }
        return _ui_graph_enum_offspring(record->a, record->b, g, data->root, record->callback, record->c,
                                        record->user) != 0
                   ? 0
                   : -1;
    }
    uiGraphNode* n = _ui_graph_find_node(g, record->start);
    if (n == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_enum_nodes: Node <%s> not found", record->start);
        return -1;
    }
    // The graph's enumeration answers nonzero for success; this function turns that into 0 and -1.
    return _ui_graph_enum_offspring(record->a, record->b, g, n, record->callback, record->c, record->user) != 0 ? 0
                                                                                                                : -1;
}

int tree_row_inquire(DBHandle tree, uiGraphNode* n, ui_krn_args* pairs) {
    TreeData* data = tree_data_of(tree);
    uiGraphTop* g = data != nullptr ? data->graph : nullptr;
    if (g == nullptr) {
        return -1;
    }
    int status = 0;
    // Ids and output pointers alternate in the argument list, so the pointer is taken right after
    // its id, before the switch; otherwise the next id would be read from the wrong place.
    for (int id = _ui_krn_next_attr("RowInquire", tree, pairs, &status); id != 0;
         id = _ui_krn_next_attr("RowInquire", tree, pairs, &status)) {
        void* out = pairs->next_pointer();
        switch (id) {
        case k_Rectangle: {
            auto* rect = static_cast<int32_t*>(out);
            if (tree_rect_unmanaged(tree, rect)) {
                break;
            }
            const int left = _ui_attr_retrieve_int(tree, k_LeftDecorDim);
            // The left edge moves with the horizontal scroll but the width does not: a left
            // decoration of 2 and an offset of 30 give x -28, while the width stays the
            // component's width less both decorations.
            rect[0] = left - g->x_offset;
            rect[1] = _ui_attr_retrieve_int(tree, k_ListItemHeight) + n->y - g->y_offset;
            rect[2] = _ui_attr_retrieve_int(tree, k_Width) - left - _ui_attr_retrieve_int(tree, k_RightDecorDim);
            rect[3] = n->height;
            break;
        }
        case kBackgroundColor:
        case kTreeColorStrip:
            if (out != nullptr) {
                *static_cast<int32_t*>(out) = id == kBackgroundColor ? n->detail()->extra().row_background : n->detail()->extra().colour_strip;
            }
            break;
        default:
            // An unknown attribute ends the call at once; values already written for earlier pairs
            // stay written.
            _ui_msg_error(UI_MSG_APPLICATION, "Tree RowInquire: Cannot inquire %s", _ui_attr_name_text(tree, id));
            return -1;
        }
    }
    // An id of 0 ends the loop both at the end of the list and on an error; status tells the two
    // apart.
    return status == 0 ? 0 : -1;
}

int tree_item_at_point(DBHandle tree, const int32_t* point, char** name) {
    if (name != nullptr) {
        *name = nullptr;
    }
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr || point == nullptr || name == nullptr) {
        return -1;
    }
    uiGraphTop* g = data->graph;
    const int left = _ui_attr_retrieve_int(tree, k_LeftDecorDim);
    const int top = _ui_attr_retrieve_int(tree, k_TopDecorDim);
    const int x = point[0], y = point[1];
    // A point over the decoration or the header is a valid question without a node: 0, with *name
    // left null.
    if (x < left || y < top || y < top + g->header_height) {
        return 0;
    }
    // From component to graph coordinates: y 70 with a top decoration of 2, a header of 20 and a
    // scroll offset of 100 gives 148.
    const int row_y = y - top - g->header_height + g->y_offset;
    uiGraphNode* n = nullptr;
    if (tree_attr_window_shown(data) && x >= data->sash_position) {
        // Right of the sash the point's x has no meaning in the graph, so -9999 stands in for it
        // and the row decides.
        n = _ui_tree_node_at(g, -9999, row_y);
    } else {
        n = _ui_tree_node_at(g, x - left + g->x_offset, row_y);
    }
    if (n != nullptr) {
        *name = graph_strdup(n->detail()->name);
    }
    return 0;
}

int tree_column_right_edge(DBHandle tree, int index) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || index < -1) {
        return 0;
    }
    const int base = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + data->tree_width;
    // Index -1 is the right edge of the tree part, which does not move with the attribute window's
    // horizontal scroll; the columns after it do.
    if (index == -1) {
        return base;
    }
    int x = base - data->h_offset;
    int i = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if ((c->flags & kColumnDefault) != 0) {
            continue;
        }
        // A hidden column adds no width but still uses up an index. With a base of 202, an offset
        // of 30 and widths of 80, 50 (hidden) and 60, index 1 gives 252 and index 2 gives 312. An
        // index past the end gives the last column's edge.
        if ((c->flags & kColumnVisible) != 0) {
            x += c->width_pixels;
        }
        if (i++ == index) {
            break;
        }
    }
    return x;
}

int tree_column_drag_limits(DBHandle tree, int index, int* minimum, int* maximum) {
    // A negative index stands for the sash, held between 5 and 95 percent of the width: 20 to 380
    // for a width of 400.
    if (index < 0) {
        const int width = _ui_attr_retrieve_int(tree, k_Width);
        *minimum = width * 5 / 100;
        *maximum = width * 95 / 100;
        return 0;
    }
    TreeData* data = tree_data_of(tree);
    // A column keeps at least one character's width right of its left neighbour's edge; for index
    // 0 that neighbour is the tree part. Without a graph, 8 pixels are used.
    const int char_width = data != nullptr && data->graph != nullptr ? data->graph->char_width : 8;
    *minimum = tree_column_right_edge(tree, index - 1) + char_width;
    *maximum = 65535;
    return 0;
}

int tree_column_at_x(DBHandle tree, int x, int tree_column_flag, int* offset) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return -1;
    }
    // x counts from the attribute window's left edge; adding the scroll offset turns it into a
    // place along the unscrolled columns.
    x += data->h_offset;
    int left = 0;
    int index = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        const bool is_default = (c->flags & kColumnDefault) != 0;
        // A nonzero flag leaves the default column out of the numbering. With it first in the
        // list, then columns of 80 and 60, x 90 gives index 1 with the flag and 2 without, and an
        // offset of 10 either way.
        if (is_default && tree_column_flag != 0) {
            continue;
        }
        if (!is_default && (c->flags & kColumnVisible) != 0) {
            if (x >= left && x < left + c->width_pixels) {
                if (offset != nullptr) {
                    *offset = x - left;
                }
                return index;
            }
            left += c->width_pixels;
        }
        ++index;
    }
    return -1;
}

int tree_column_border_at_x(DBHandle tree, int x, int in_attr_window, int* resizable) {
    if (resizable != nullptr) {
        *resizable = 0;
    }
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return -1;
    }
    const int near = graph_scaled(5);
    if (in_attr_window == 0) {
        // Over the tree part: only the sash, just left of it, can be dragged.
        const TreeColumn* d = _ui_tree_col_default(data);
        // With the sash at 200 and a reach of 5, x from 196 to 200 counts. The answer is in
        // *resizable alone, since the return value is -1 anywhere over the tree part.
        const bool by_sash = x <= data->sash_position && x > data->sash_position - near;
        if (resizable != nullptr) {
            *resizable = by_sash && tree_attr_window_shown(data) &&
                                 (d == nullptr || (d->flags & kColumnResizable) != 0)
                             ? 1
                             : 0;
        }
        return -1;
    }
    x += data->h_offset;
    int right = 0, position = 0, best = -1, best_distance = 0;
    bool best_resizable = false;
    // The position counts every column in the list, the default and hidden ones too, unlike
    // tree_column_at_x called with its flag set.
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next, ++position) {
        if ((c->flags & (kColumnVisible | kColumnDefault)) != kColumnVisible) {
            continue;
        }
        right += c->width_pixels;
        const int distance = x > right ? x - right : right - x;
        // The strict comparison leaves a tie with the earlier column: edges at 80 and 140 are both
        // 30 away from x 110, and the first one wins.
        if (best == -1 || distance < best_distance) {
            best = position;
            best_distance = distance;
            best_resizable = (c->flags & kColumnResizable) != 0;
        }
    }
    // The nearest column is returned however far away it is; whether its border can be dragged
    // from here is told only by *resizable.
    if (resizable != nullptr) {
        *resizable = best != -1 && best_resizable && best_distance < near ? 1 : 0;
    }
    return best;
}

int tree_display_text_at_point(DBHandle tree, const int32_t* point, int32_t* rect, char16_t** label,
                               char16_t** help) {
    if (rect != nullptr) {
        rect[0] = rect[1] = rect[2] = rect[3] = 0;
    }
    // Outputs the caller left out are pointed at locals, so the code below can fill all of them
    // without testing each one.
    char16_t* no_label = nullptr;
    char16_t* no_help = nullptr;
    label = label != nullptr ? label : &no_label;
    help = help != nullptr ? help : &no_help;
    *label = *help = nullptr;
    int32_t scratch[4] = {0, 0, 0, 0};
    rect = rect != nullptr ? rect : scratch;
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr || point == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    const int left = _ui_attr_retrieve_int(tree, k_LeftDecorDim);
    const int top = _ui_attr_retrieve_int(tree, k_TopDecorDim);
    const int x = point[0], y = point[1];
    if (x < left || y < top) {
        return 0;
    }
    const bool in_header = y < top + g->header_height;
    const int row_y = y - top - g->header_height + g->y_offset;
    if (tree_attr_window_shown(data) && x >= data->sash_position) {
        int offset = 0;
        // The column lookup wants x from the attribute window's left edge, and the flag keeps the
        // default column out of the index, which is then used for both the name and the header
        // query.
        const int index = tree_column_at_x(tree, x - data->sash_position, 1, &offset);
        const char* column = tree_column_name_lookup(tree, nullptr, index);
        if (index < 0 || column == nullptr) {
            return 0;
        }
        if (in_header) {
            _ui_krn_do_operation_v(tree, 2235, index, k_Rectangle, rect, kLabel, label, kHelpText, help, 0);
        } else if (uiGraphNode* n = _ui_tree_node_at(g, -9999, row_y); n != nullptr) {
            _ui_krn_do_operation_v(tree, 2161, n->detail()->name, column, k_Rectangle, rect, kLabel, label, kHelpText, help, 0);
        }
    } else if (in_header) {
        // Over the tree part's header the answer is the whole header cell, with the component's
        // own label and help text, copied because the caller gets strings it must free.
        rect[0] = left;
        rect[1] = top;
        rect[2] = data->tree_width;
        rect[3] = g->header_height;
        const auto* own_label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(tree, kLabel));
        const auto* own_help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(tree, kHelpText));
        *label = graph_wcsdup(own_label != nullptr ? own_label : u"");
        *help = graph_wcsdup(own_help != nullptr ? own_help : u"");
    } else if (uiGraphNode* n = _ui_tree_node_at(g, x - left + g->x_offset, row_y); n != nullptr) {
        _ui_krn_do_operation_v(tree, 2202, n->detail()->name, k_Rectangle, rect, kLabel, label, kHelpText, help, 0);
    }
    // Only texts the caller did not ask for land in these two; the others now belong to the
    // caller. The early returns above come before any text is made.
    std::free(no_label);
    std::free(no_help);
    return 0;
}
