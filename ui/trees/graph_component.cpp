// What the graph asks of its component.
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/operations.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"

#include <cstdint>

namespace {

constexpr int kTreeNodeTypeAddOperation = 2139;

} // namespace

int graph_stricmp(const char* a, const char* b) {
    return btk_stricmp(a, b);
}

const char* graph_device_name(uiGraphTop* g) {
    const DBHandle tree = graph_component(g);
    const char* name = tree != DB_NULL_HANDLE ? _ui_krn_get_device_name(tree, nullptr) : nullptr;
    return name != nullptr ? name : "";
}
const char* graph_component_name(uiGraphTop* g) {
    const DBHandle tree = graph_component(g);
    const char* name = tree != DB_NULL_HANDLE ? _ui_krn_component_name(tree) : nullptr;
    return name != nullptr ? name : "";
}

int graph_add_type_operation(uiGraphTop* g, const ui_tree_ntype_t* type) {
    const DBHandle tree = graph_component(g);
    if (tree == DB_NULL_HANDLE) {
        return _ui_graph_add_node_type(g, type) != nullptr ? 0 : -1;
    }
    // Through the Tree's own operation, which keeps its lists of the types' names, texts and images
    // beside the graph's types.
    ui_tree_ntype_op_t op;
    op.name = type->name;
    op.help_text = type->help_text;
    op.prefix = type->prefix;
    op.append = type->append;
    op.expanded_image = type->image_name;
    op.collapsed_image = type->second_image_name;
    return _ui_krn_do_operation_v(tree, kTreeNodeTypeAddOperation, &op);
}

int graph_style_index(uiGraphTop* g, const char* name) {
    const DBHandle tree = graph_component(g);
    return tree != DB_NULL_HANDLE && name != nullptr ? _ui_style_index_by_name(tree, name) : -1;
}

void graph_destroy_image(uiGraphTop*, uiImage) {}

namespace {

int image_frame(void* graph, void* node) {
    _ui_graph_image_changed(static_cast<uiGraphTop*>(graph), static_cast<uiGraphNode*>(node));
    return 1;
}

} // namespace

void _ui_graph_watch_node_image(uiGraphTop* g, uiGraphNode* n) {
    const uiImage image = n->detail()->extra().image;
    if (image != kNoImage) {
        _ui_image_add_watcher(DBHandle(image), image_frame, g, n);
        ++g->watched_images;
    }
}

void graph_unwatch_node_image(uiGraphTop* g, uiGraphNode* n) {
    const uiImage image = n->detail()->extra().image;
    if (image != kNoImage) {
        _ui_image_remove_watcher(DBHandle(image), image_frame, g, n);
        --g->watched_images;
    }
}

int _ui_graph_image_changed(uiGraphTop* g, uiGraphNode* n) {
    _ui_graph_draw_node(g, n);
    return 1;
}
