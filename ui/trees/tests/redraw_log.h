// Graph operations that log every drawing call with its points and the node's box, and a dump of
// every node's and link's state with the extents: what a redraw path must leave the same.
#pragma once

#include "ui/trees/graph.h"
#include "ui/trees/graph_sysdep.h"

#include <string>
#include <vector>

namespace redraw_log {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

inline std::string box(const uiGraphNode* n) {
    return std::string(n->detail()->name) + " " + std::to_string(n->x) + "," + std::to_string(n->y) + " " +
           std::to_string(n->width) + "x" + std::to_string(n->height);
}

inline std::string line(const char* what, uiGraphLink* l, const uiGraphPoint* p, int count) {
    std::string out = std::string(what) + " " + l->parent->detail()->name + "-" + l->child->detail()->name;
    for (int i = 0; i < count; ++i) {
        out += " " + std::to_string(p[i].x) + "," + std::to_string(p[i].y);
    }
    return out;
}

inline int draw_link(uiGraphTop*, uiGraphLink* l, const uiGraphPoint* p, int count) {
    calls().push_back(line("draw_link", l, p, count));
    return 1;
}
inline int erase_link(uiGraphTop*, uiGraphLink* l, const uiGraphPoint* p, int count) {
    calls().push_back(line("erase_link", l, p, count));
    return 1;
}
inline int draw_node(uiGraphTop*, uiGraphNode* n) {
    calls().push_back("draw_node " + box(n));
    return 1;
}
inline int erase_node(uiGraphTop*, uiGraphNode* n) {
    calls().push_back("erase_node " + box(n));
    return 1;
}
inline int scroll(uiGraphTop*, int kind, int amount) {
    calls().push_back("scroll " + std::to_string(kind) + " " + std::to_string(amount));
    return 1;
}
inline int destroy(void*) {
    return 1;
}
inline int create(void*, void*, void** window) {
    static int record;
    *window = &record;
    return 0;
}

constexpr UiGraphSysdepOps kOps = {destroy, draw_link, draw_node, erase_link, erase_node, scroll, create};

// Installs the logging operations for its lifetime, with an empty log.
struct Installed {
    Installed() {
        calls().clear();
        ui_graph_set_sysdep(&kOps);
    }
    ~Installed() { ui_graph_set_sysdep(nullptr); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

// Every node in queue order with its places, sizes and flags, its links to children with their flags,
// then the graph's extents, offsets, flags and queue lengths.
inline std::string state(const uiGraphTop* g) {
    std::string out;
    for (const uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
        out += std::string(n->detail()->name) + " " + std::to_string(n->x) + "," + std::to_string(n->y) + " new " +
               std::to_string(n->new_x) + "," + std::to_string(n->new_y) + " " + std::to_string(n->width) + "x" +
               std::to_string(n->height) + " m" + std::to_string(n->measured_width) + " f" +
               std::to_string(n->flags);
        for (const uiGraphLink* l = n->ring.parent_next; l != graph_ring(n) && l != nullptr;
             l = l->parent == n ? l->parent_next : l->child_next) {
            if (l->parent == n) {
                out += " >" + std::string(l->child->detail()->name) + ":" + std::to_string(l->flags);
            }
        }
        out += "\n";
    }
    out += "extent " + std::to_string(g->extent_width) + "x" + std::to_string(g->extent_height) + " offset " +
           std::to_string(g->x_offset) + "," + std::to_string(g->y_offset) + " flags " + std::to_string(g->flags) +
           " queues " + std::to_string(g->node_redraw_count) + "," + std::to_string(g->link_redraw_count) + "\n";
    return out;
}

} // namespace redraw_log
