// A row added straight to a Tree's graph by a node request: linked under its parent, or the root when
// it has none and the Tree has no root yet.
#pragma once

#include "ui/trees/graph.h"
#include "ui/trees/tree.h"

inline uiGraphNode* AddTreeRow(TreeData* data, uiGraphNodeRequest r, const char* parent) {
    int added = 0;
    uiGraphNode* n = _ui_graph_add_node(data->graph, &r, &added);
    if (n != nullptr && parent != nullptr) {
        _ui_graph_add_link(data->graph, nullptr, nullptr, _ui_graph_find_node(data->graph, parent), n, nullptr, 0);
    } else if (n != nullptr && data->root == nullptr) {
        data->root = n;
    }
    return n;
}
