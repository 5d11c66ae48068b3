// What the graph asks of its component.
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/trees/graph_detail.h"

int graph_stricmp(const char* a, const char* b) {
    return btk_stricmp(a, b);
}

const char* graph_device_name(uiGraphTop*) {
    return "";
}
const char* graph_component_name(uiGraphTop*) {
    return "";
}

int graph_add_type_operation(uiGraphTop* g, const ui_tree_ntype_t* type) {
    return _ui_graph_add_node_type(g, type) != nullptr ? 0 : -1;
}

int graph_style_index(uiGraphTop*, const char*) {
    return -1;
}

void graph_destroy_image(uiGraphTop*, uiImage) {}

void _ui_graph_watch_node_image(uiGraphTop*, uiGraphNode*) {}

int _ui_graph_image_changed(uiGraphTop* g, uiGraphNode* n) {
    _ui_graph_draw_node(g, n);
    return 1;
}
