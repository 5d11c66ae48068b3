// The tree data of a Tree: the pool of node records behind the graph nodes, in blocks with a free
// list, and the row redraw queue.
#include "ui/kernel/attr_store.h"
#include "ui/kernel/msg/msg.h"
#include "ui/trees/tree.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace {

bool AddBlock(TreeData* data) {
    const uiGraphTop* g = data->graph;
    int count = 50;
    if (g != nullptr) {
        count = data->block_list == nullptr ? g->node_block_initial : g->node_block_increment;
    }
    if (count <= 0) {
        count = 50;
    }
    auto* block = new (std::nothrow) uiTreeNodeBlock;
    if (block == nullptr) {
        return false;
    }
    // From the graph's kind of storage: a big Tree's blocks then lie in regions a Tree destroyed
    // before left behind, whose pages the system need not hand out and zero again.
    void* memory = graph_pages_take(&data->node_pages, size_t(count) * sizeof(uiTreeNode));
    if (memory == nullptr) {
        delete block;
        return false;
    }
    block->nodes = static_cast<uiTreeNode*>(memory);
    std::uninitialized_default_construct_n(block->nodes, count);
    block->node_count = count;
    block->sequence = data->block_count + 1;
    // Appended at the end, kept at hand so that growing stays constant time.
    if (data->block_last != nullptr) {
        data->block_last->next = block;
    } else {
        data->block_list = block;
    }
    data->block_last = block;
    // In order onto the front: the block's first record is handed out first.
    for (int i = count - 1; i >= 0; --i) {
        block->nodes[i].next = data->free_nodes;
        data->free_nodes = &block->nodes[i];
    }
    ++data->block_count;
    data->node_capacity += count;
    return true;
}

void FreeCell(TreeCell& cell) {
    std::free(cell.label);
    std::free(cell.link);
    std::free(cell.help_text);
    cell.label = nullptr;
    cell.link = nullptr;
    cell.help_text = nullptr;
}

} // namespace

TreeData* _ui_tree_alloc_tree_data() {
    auto* data = new (std::nothrow) TreeData;
    if (data == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_tree_alloc_tree_data: allocation failed");
        return nullptr;
    }
    data->columns.flags = kColumnHeader;
    data->columns.next = data->columns.prev = &data->columns;
    TreeColumnSpec spec;
    spec.name = "Default";
    spec.width_chars = 10;
    spec.justification = 2;
    spec.visible = 0;
    spec.mask = kColWidthChars | kColJustification | kColVisible;
    _ui_tree_col_create(data, &spec);
    return data;
}

void _ui_tree_free_tree_data(TreeData** pointer) {
    if (pointer == nullptr || *pointer == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_tree_free_tree_data: NULL pointer passed in");
        return;
    }
    TreeData* data = *pointer;
    delete data->cell_components;
    data->cell_components = nullptr;
    _ui_tree_col_delete_all(data);
    if (data->nodes_in_use != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_tree_free_tree_data: uiTreeNode still in use");
    }
    uiTreeNodeBlock** link = &data->block_list;
    data->block_last = nullptr;
    while (*link != nullptr) {
        uiTreeNodeBlock* block = *link;
        if (block->type != kTreeNodeBlockType) {
            _ui_msg_error(UI_MSG_INTERNAL, "free_tree_node_block: Bad uiTreeNodeBlock type (%d)", block->type);
            data->block_last = block;
            link = &block->next;
            continue;
        }
        *link = block->next;
        --data->block_count;
        data->node_capacity -= block->node_count;
        for (int i = 0; i < block->node_count; ++i) {
            for (TreeCell& cell : block->nodes[i].cells) {
                FreeCell(cell);
            }
        }
        std::destroy_n(block->nodes, block->node_count);
        delete block;
    }
    graph_pages_release(&data->node_pages);
    data->free_nodes = nullptr;
    data->redraw_queue = nullptr;
    delete data;
    *pointer = nullptr;
}

uiTreeNode* _ui_tree_node_tree_alloc(TreeData* data, uiGraphNode* node) {
    if (data->free_nodes == nullptr && !AddBlock(data)) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_tree_node_tree_alloc: Allocation failed");
        return nullptr;
    }
    uiTreeNode* t = data->free_nodes;
    data->free_nodes = t->next;
    t->node = node;
    t->next = nullptr;
    t->cells.clear();
    t->flags = 0;
    ++data->nodes_in_use;
    return t;
}

void* tree_queue_row(TreeData* data, uiTreeNode* t) {
    if ((t->flags & kTreeNodeRedraw) != 0) {
        return nullptr;
    }
    // Only the attribute window has rows of its own to draw; a hidden row draws none.
    if ((data->layout_flags & kTreeAttrWindow) == 0 || (t->node != nullptr && (t->node->flags & kNodeHiddenRow) != 0)) {
        return data->graph;
    }
    uiTreeNode* head = data->redraw_queue;
    t->flags |= kTreeNodeRedraw;
    t->next = head;
    data->redraw_queue = t;
    ++data->redraw_count;
    return head;
}

// Off the queue, walked from its head; the record's mark must agree with where it was found.
void tree_unqueue_row(TreeData* data, uiTreeNode* t) {
    const bool marked = (t->flags & kTreeNodeRedraw) != 0;
    const char* name = t->node != nullptr && t->node->detail()->name != nullptr ? t->node->detail()->name : "";
    uiTreeNode** link = &data->redraw_queue;
    while (*link != nullptr && *link != t) {
        link = &(*link)->next;
    }
    if (*link == t) {
        *link = t->next;
        --data->redraw_count;
        if (!marked) {
            _ui_msg_error(UI_MSG_INTERNAL, "TreeNode <%s> on redraw queue but not marked for redraw", name);
        }
    } else if (marked) {
        _ui_msg_error(UI_MSG_INTERNAL, "TreeNode <%s> marked for redraw but not on redraw queue", name);
    }
    t->next = nullptr;
    t->flags &= ~kTreeNodeRedraw;
}

void _ui_tree_node_tree_free(uiGraphTop* graph, uiGraphNode* node) {
    TreeData* data = tree_data_of_graph(graph);
    auto* t = static_cast<uiTreeNode*>(node->detail()->tree_node);
    if (data == nullptr || t == nullptr) {
        return;
    }
    for (TreeCell& cell : t->cells) {
        FreeCell(cell);
    }
    t->cells.clear();
    t->cells.shrink_to_fit();
    tree_unqueue_row(data, t);
    t->node = nullptr;
    t->next = data->free_nodes;
    data->free_nodes = t;
    --data->nodes_in_use;
    node->detail()->tree_node = nullptr;
}

namespace {

// A component's record as last read, kept while the store's epoch for the attribute stays (a write of
// it on any key, or a key removed, moves the epoch). Every operation on a Tree starts with this read,
// several times over for an insert.
struct KeptTreeData {
    DBHandle component = DB_NULL_HANDLE;
    uint64_t epoch = 0;
    TreeData* data = nullptr; // null: nothing kept
};
constexpr uint32_t kKeptTrees = 8;
// The toolkit's store is used from one thread, and so is this.
KeptTreeData kept_trees[kKeptTrees];

} // namespace

TreeData* tree_data_of_stored(DBHandle component) {
    void* data = nullptr;
    if (_ui_attr_retrieve(component, k_Tree, &data) < 0) {
        return nullptr;
    }
    return static_cast<TreeData*>(data);
}

TreeData* tree_data_of(DBHandle component) {
    const uint64_t epoch = db_value_epoch(k_Tree);
    KeptTreeData& kept = kept_trees[component % kKeptTrees];
    if (kept.data != nullptr && kept.component == component && kept.epoch == epoch) {
        return kept.data;
    }
    TreeData* data = tree_data_of_stored(component);
    // A failed read (no such key, or no record) is not kept.
    if (data != nullptr) {
        kept = {component, epoch, data};
    }
    return data;
}

TreeData* tree_data_of_graph(const uiGraphTop* graph) {
    return graph != nullptr ? static_cast<TreeData*>(graph->tree_data) : nullptr;
}

uiTreeNode* tree_node_of(TreeData* data, uiGraphNode* node) {
    if (node->detail()->tree_node == nullptr) {
        node->detail()->tree_node = _ui_tree_node_tree_alloc(data, node);
    }
    return static_cast<uiTreeNode*>(node->detail()->tree_node);
}
