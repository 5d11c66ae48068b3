// Selections of a Tree by program (an array of names, a node type, the whole tree), the check box
// toggle, the replay of a recorded selection, and the column selection by header clicks.
#include "coretools/bind.h"
#include "ui/events/desktop/ghost.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

bool SelShown(const uiGraphNode* n) {
    return (n->flags & kNodeVisible) != 0;
}

void Flush(uiGraphTop* g) {
    if (!graph_held(g)) {
        graph_flush_node_queue(g);
    }
}

// Selects or unselects the shown nodes; the result follows the last one.
int SelectEach(uiGraphTop* g, const std::vector<uiGraphNode*>& nodes, int flag) {
    int result = 0;
    for (uiGraphNode* n : nodes) {
        result = SelShown(n) && _ui_graph_select_node(g, n, flag, 0) != 0 ? 0 : -1;
    }
    Flush(g);
    return result;
}

std::vector<std::string> SelectedNames(uiGraphTop* g) {
    std::vector<std::string> names;
    int count = 0;
    _ui_graph_get_selected_nodes(g, &names, &count);
    return names;
}

} // namespace

int tree_set_array_selected(TreeData* data, const char* const* names, int count, int flag) {
    uiGraphTop* g = data->graph;
    const int p = g->selection_policy;
    if (flag != 0 && (p == 3 || p == 4 || p == 5 || count == 0)) {
        _ui_graph_clear_node_selection(g);
    }
    int last = -1;
    for (int i = 0; names != nullptr && i < count; ++i) {
        if (names[i] != nullptr) {
            last = i;
        }
    }
    // In array order; an unknown name ends the walk, the names before it keep what they got.
    int result = 0;
    for (int i = 0; i <= last; ++i) {
        if (names[i] == nullptr) {
            continue;
        }
        uiGraphNode* n = _ui_graph_find_node(g, names[i]);
        if (n == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "tree_set_array_selected: Node <%s> not found", names[i]);
            if (_ui_trail_playback_active() != 0) {
                _ui_msg_error(UI_MSG_USER | UI_MSG_API, "Node <%s> not in Tree <%s>", names[i],
                              _ui_msg_component_path(data->component));
                if (ozm_is_bound("_dui_filter_last_error") != 0) {
                    ozm_call_as<int (*)()>("_dui_filter_last_error")();
                }
            }
            Flush(g);
            return -1;
        }
        // The last named node becomes the current node and the anchor.
        if (flag != 0 && i == last) {
            g->flags &= ~kGraphKeepCurrent;
        }
        // A node that is not shown is left alone.
        result = SelShown(n) && _ui_graph_select_node(g, n, flag, 0) != 0 ? 0 : -1;
    }
    Flush(g);
    return result;
}

int tree_set_node_type_selected(TreeData* data, const char* type_name, int flag) {
    uiGraphTop* g = data->graph;
    uiGraphNodeType* t = type_name != nullptr ? _ui_graph_find_node_type(g, type_name) : nullptr;
    if (t == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_set_node_type_selected: No node types with name %s",
                      type_name != nullptr ? type_name : "NULL");
        return -1;
    }
    std::vector<uiGraphNode*> nodes;
    for (uiGraphNode* n = t->queue.detail()->type_next; n != &t->queue && n != nullptr; n = n->detail()->type_next) {
        nodes.push_back(n);
    }
    return SelectEach(g, nodes, flag);
}

int tree_set_tree_selected(TreeData* data, int flag) {
    uiGraphTop* g = data->graph;
    if (data->root == nullptr) {
        _ui_msg_info(UI_MSG_INTERNAL, "tree_set_tree_selected: tree has null root");
        return -1;
    }
    std::vector<uiGraphNode*> nodes;
    for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
        nodes.push_back(n);
    }
    return SelectEach(g, nodes, flag);
}

int tree_modify_tree_selections(DBHandle tree, const TreeSelectionRequest* request) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    uiGraphTop* g = data->graph;
    if (g->mixed_value != 0) {
        g->mixed_value = 0;
        _ui_attr_modify(tree, k_MixedValue, 0, 0);
    }
    g->flags |= kGraphKeepCurrent;
    int result = -1;
    switch (request->kind) {
    case 1:
        result = tree_set_array_selected(data, request->names, request->count, request->flag);
        break;
    case 2:
        result = tree_set_node_type_selected(data, request->names != nullptr ? request->names[0] : nullptr,
                                             request->flag);
        break;
    case 3:
        result = tree_set_tree_selected(data, request->flag);
        break;
    default:
        _ui_msg_error(UI_MSG_APPLICATION, "tree_modify_tree_selections: Illegal flag identifying nodes for selection");
        break;
    }
    g->flags &= ~kGraphKeepCurrent;
    return result;
}

int tree_toggle_check_step(uiGraphTop* g, uiGraphNode* n) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr) {
        // A graph of no Tree keeps the state in the node alone.
        const bool set = (n->flags & kNodeChecked) != 0 && (n->flags & kNodeDontCare) == 0;
        n->flags = set ? n->flags & ~(kNodeChecked | kNodeDontCare) : (n->flags | kNodeChecked) & ~kNodeDontCare;
        graph_push_node_redraw(g, n);
        return 1;
    }
    g->last_entered = n;
    // A set box becomes unset; an unset or mixed one becomes set.
    tree_apply_check_state(data, n, tree_check_state(n) == 1 ? 0 : 1);
    const std::vector<std::string> names = SelectedNames(g);
    if (!names.empty()) {
        std::vector<const char*> words;
        for (const std::string& s : names) {
            words.push_back(s.c_str());
        }
        _ui_attr_modify(data->component, k_SelectedNames, intptr_t(words.data()), int(words.size()));
    }
    tree_process_event(g, UI_UPDATE_ACTION);
    return 1;
}

int tree_expander_step(uiGraphTop* g, uiGraphNode* n, int expand, int run_action) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr) {
        return 0;
    }
    const DBHandle tree = data->component;
    _ui_attr_modify(tree, k_TreeExpColNode, intptr_t(n->detail()->name), 0);
    // Without AutoOpen the application's callback changes the node.
    if (_ui_attr_retrieve_int(tree, kAutoOpen) != 0 || _ui_ghost_playback_on() != 0) {
        if (expand != 0) {
            _ui_tree_expand_node(data, n, 0);
        } else {
            _ui_tree_collapse_node(data, n);
        }
    }
    // The action line names the node; the selection is brought up to date first, as a click leaves it.
    if (const std::vector<std::string> names = SelectedNames(g); !names.empty()) {
        std::vector<const char*> words;
        for (const std::string& s : names) {
            words.push_back(s.c_str());
        }
        _ui_attr_modify(tree, k_SelectedNames, intptr_t(words.data()), int(words.size()));
    }
    if (run_action != 0) {
        tree_process_event(g, expand != 0 ? UI_EXPAND_ACTION : UI_COLLAPSE_ACTION);
    }
    return 1;
}

int tree_expander_collapse_step(uiGraphTop* g, uiGraphNode* n) {
    return tree_expander_step(g, n, 0);
}

int tree_expander_expand_step(uiGraphTop* g, uiGraphNode* n) {
    return tree_expander_step(g, n, 1);
}

int tree_activate_node_step(uiGraphTop* g, uiGraphNode* n, int flags) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr) {
        return 0;
    }
    _ui_attr_modify(data->component, k_LastModifier, flags & 7, 0);
    const int p = g->selection_policy;
    if (p == 0) {
        _ui_msg_info(4, "Selection disabled");
        return 0;
    }
    if (p == 1 || p == 3) {
        _ui_graph_select_node(g, n, 1, (flags & 2) == 0 ? 1 : 0);
    }
    if (!SelectedNames(g).empty()) {
        tree_publish_selected_names(g);
    }
    tree_process_event(g, UI_ACTIVATE_ACTION);
    return 1;
}

int tree_empty_click_step(uiGraphTop* g, int flags, int action) {
    TreeData* data = tree_data_of_graph(g);
    const int p = g->selection_policy;
    if (data == nullptr || p == 2 || (p >= 3 && (flags & 1) != 0) || (p >= 4 && (flags & 2) != 0)) {
        return 0;
    }
    if (g->selected_head != nullptr) {
        _ui_graph_clear_node_selection(g);
    } else if (action == 0 || _ui_attr_retrieve_int(data->component, kSelectCBRegardless) == 0) {
        return 1;
    }
    if (action != 0) {
        tree_publish_selected_names(g);
        _ui_tree_dispatch_select(g, 131);
    }
    return 1;
}

int process_link_selection(uiGraphTop* g, uiGraphLink* link, int) {
    const bool selected = (link->flags & kLinkSelected) != 0;
    if (selected) {
        _ui_graph_remove_link_select(g, link);
    } else {
        _ui_graph_add_link_select(g, link);
    }
    graph_push_link_redraw(g, link);
    if (!selected) {
        // Links carry no action of their own.
        _ui_msg_info(4, "process_link_selection: NO CALLBACK");
    }
    return 1;
}

int tree_replay_selection(DBHandle tree, int count, const char* const* names) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    uiGraphTop* g = data->graph;
    std::vector<std::string> recorded;
    for (int i = 0; i < count && names != nullptr; ++i) {
        if (names[i] != nullptr) {
            recorded.emplace_back(names[i]);
        }
    }
    auto is_recorded = [&](const std::string& s) {
        return std::find(recorded.begin(), recorded.end(), s) != recorded.end();
    };
    auto select = [&](const std::string& name, int flag) {
        if (uiGraphNode* n = _ui_graph_find_node(g, name.c_str()); n != nullptr && SelShown(n)) {
            tree_replay_select_node(tree, name.c_str(), flag);
        }
    };
    const int p = g->selection_policy;
    std::vector<std::string> current = SelectedNames(g);
    if (p == 2 && recorded.size() != 1) {
        std::vector<const char*> words;
        for (const std::string& s : recorded) {
            words.push_back(s.c_str());
        }
        return tree_modify(tree, k_SelectedNames, intptr_t(words.data()), int(words.size()));
    }
    if (p == 1 && current.size() == 1 && (recorded.empty() || current[0] != recorded[0])) {
        select(current[0], 0);
    }
    if ((p == 4 || p == 5) && !recorded.empty() &&
        std::none_of(current.begin(), current.end(), is_recorded)) {
        _ui_graph_clear_node_selection(g);
        select(recorded[0], 1);
    }
    current = SelectedNames(g);
    for (const std::string& s : current) {
        if (!is_recorded(s)) {
            select(s, 0);
        }
    }
    current = SelectedNames(g);
    for (const std::string& s : recorded) {
        if (std::find(current.begin(), current.end(), s) == current.end()) {
            select(s, 1);
        }
    }
    Flush(g);
    if (!recorded.empty()) {
        if (uiGraphNode* last = _ui_graph_find_node(g, recorded.back().c_str()); last != nullptr) {
            const char16_t* help = _ui_graph_get_node_helptext(last);
            _ui_attr_modify(tree, kHelpText, intptr_t(help != nullptr ? help : u""), 0);
        }
    }
    std::vector<const char*> words;
    for (const std::string& s : recorded) {
        words.push_back(s.c_str());
    }
    return tree_modify(tree, k_SelectedNames, intptr_t(words.data()), int(words.size()));
}

int tree_column_select(DBHandle tree, int position, int modifiers) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return 0;
    }
    const int modifier = (modifiers >> 24) & 0xF;
    const bool range = modifier == 1, toggle = modifier == 2;
    bool changed = _ui_attr_retrieve_int(tree, k_FocusColumn) != position;
    _ui_attr_modify(tree, k_FocusColumn, position, 0);
    if (!range) {
        _ui_attr_modify(tree, k_SelAnchorColumn, position, 0);
        _ui_attr_modify(tree, k_InitSelectedColumns, 0, 0);
    }
    std::vector<int32_t> selected = tree_selected_columns(tree);
    const std::vector<int32_t> before = selected;
    if (_ui_tree_has_header(data) == 0) {
        tree_store_selected_columns(tree, {});
        return 0;
    }
    auto has = [&](int p) { return std::binary_search(selected.begin(), selected.end(), p); };
    auto toggle_at = [&](int p) {
        const auto at = std::lower_bound(selected.begin(), selected.end(), p);
        if (at != selected.end() && *at == p) {
            selected.erase(at);
        } else {
            selected.insert(at, p);
        }
    };
    int policy = _ui_attr_retrieve_int(tree, kColumnSelectionPolicy);
    if (policy == 3 && modifier != 0) {
        policy = 4;
    }
    switch (policy) {
    case 1:
        selected = selected.size() == 1 && selected[0] == position ? std::vector<int32_t>{}
                                                                  : std::vector<int32_t>{position};
        break;
    case 2:
        selected = {position};
        break;
    case 3:
        if (selected.empty()) {
            selected = {position};
        } else if (selected.size() == 1 && selected[0] == position) {
            selected.clear();
        } else {
            toggle_at(position);
        }
        break;
    case 4:
        if (range) {
            // The selection saved when the range began comes back before the new range is applied.
            const int32_t* saved = nullptr;
            const int count = _ui_attr_retrieve(tree, k_InitSelectedColumns, &saved);
            if (saved != nullptr && count > 0) {
                selected.assign(saved, saved + count);
            } else {
                _ui_attr_modify(tree, k_InitSelectedColumns, intptr_t(selected.data()), int(selected.size()));
            }
            const int anchor = _ui_attr_retrieve_int(tree, k_SelAnchorColumn);
            const bool add = has(anchor);
            for (int p = std::min(anchor, position); p <= std::max(anchor, position); ++p) {
                const auto at = std::lower_bound(selected.begin(), selected.end(), p);
                const bool present = at != selected.end() && *at == p;
                if (add && !present) {
                    selected.insert(at, p);
                } else if (!add && present) {
                    selected.erase(at);
                }
            }
        } else if (toggle) {
            toggle_at(position);
        } else {
            selected = {position};
        }
        break;
    default:
        break;
    }
    if (selected != before) {
        tree_store_selected_columns(tree, selected);
        changed = true;
    }
    if (changed && data->graph != nullptr && data->graph->native_window != nullptr) {
        tree_sysdep()->redraw_headers(data);
    }
    return changed ? 1 : 0;
}
