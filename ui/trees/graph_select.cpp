// Modifying and inquiring a node, the visible and selected node lists, selection policies, pointer
// selection and the delayed select.
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"
#include "ui/native/event_component.h"
#include "ui/native/text/richtext.h"
#include "ui/trees/graph.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_rings.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_ops.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Zeroes the cached width before calling the graph's node_changed hook, so the hook sees a node
// whose measure is already dropped. The hook is called without a null test and must be set by
// then.
void remeasure(uiGraphTop* g, uiGraphNode* n) {
    n->measured_width = 0;
    g->node_changed(n);
}

// Answers whether the flags really changed, not whether the bit is now on. Callers use that to
// skip measuring and redrawing when a request repeats the present state.
bool set_flag(uiGraphNode* n, int32_t bit, bool on) {
    const int32_t before = n->flags;
    n->flags = on ? (n->flags | bit) : (n->flags & ~bit);
    return before != n->flags;
}

// An expanded parent with three children, none of them shown, has no expander unless
// kNodeIndicateChildren is set. The same parent collapsed has one, because its child_count alone
// is enough then.
bool shows_expander(uiGraphNode* p) {
    return (p->flags & kNodeIndicateChildren) != 0 || p->ring.visible_child_count > 0 ||
           ((p->flags & kNodeExpanded) == 0 && p->ring.child_count > 0);
}

} // namespace

int _ui_graph_set_node_type(uiGraphNode* n, uiGraphNodeType* t) {
    if (n->detail()->type == t) {
        return 1;
    }
    // A node is in the queue of one type at a time, so it leaves the old queue before it enters
    // the new one. The early return above keeps a node that already has this type at its place in
    // the queue.
    graph_leave_type_queue(n);
    graph_enter_type_queue(t, n);
    remeasure(n->graph, n);
    graph_push_node_redraw(n->graph, n);
    return 1;
}

int _ui_graph_set_node_shown(uiGraphNode* n, int shown) {
    // Every ancestor up the first parent links must be shown and expanded: a collapse that only
    // cleared a node's expanded flag leaves its shown descendants shown.
    if (shown != 0) {
        // The node count bounds the climb: a path without repeats can't have more links than there
        // are nodes, so a ring of parents ends the loop instead of running for ever.
        int steps = n->graph->active_node_count;
        for (uiGraphLink* up = _ui_graph_parent_link(n); up != nullptr && steps-- > 0;
             up = _ui_graph_parent_link(up->parent)) {
            if ((up->parent->flags & (kNodeExpanded | kNodeVisible)) != (kNodeExpanded | kNodeVisible)) {
                return 0;
            }
        }
    }
    return graph_set_node_shown_via(n, shown, nullptr);
}

// Both counters, the graph's shown_node_count and the parent's visible_child_count, move only when
// kNodeVisible really flips. The early returns for a node already in the wanted state are what
// keep repeated calls from counting it twice. Only the parent found through graph_parent_link_via
// is counted, not other parents in the ring.
int graph_set_node_shown_via(uiGraphNode* n, int shown, uiGraphLink* via) {
    uiGraphTop* g = n->graph;
    uiGraphLink* parent_link = graph_parent_link_via(n, via);
    uiGraphNode* parent = parent_link != nullptr ? parent_link->parent : nullptr;
    // A node is shown only under a shown, expanded parent, so the parent alone answers for every
    // ancestor: walking them all would make expanding a deep chain quadratic.
    if (shown != 0 && parent != nullptr &&
        (parent->flags & (kNodeExpanded | kNodeVisible)) != (kNodeExpanded | kNodeVisible)) {
        return 0;
    }
    // Taken before the child count changes, since shows_expander reads that count. Hiding the last
    // shown child of an expanded parent without kNodeIndicateChildren turns the answer from true
    // to false, and the parent is then redrawn below under link style 95.
    const bool expander_before = parent != nullptr && shows_expander(parent);
    if (shown != 0) {
        if ((n->flags & kNodeVisible) != 0) {
            return 1;
        }
        n->flags |= kNodeVisible;
        ++g->shown_node_count;
        if (parent != nullptr) {
            ++parent->ring.visible_child_count;
        }
    } else {
        if ((n->flags & kNodeVisible) == 0) {
            return 1;
        }
        // The erase runs while the node still has its shown flag and its coordinates; both are
        // reset only afterwards, so this order must stay.
        graph_erase_node_and_links_via(g, n, via);
        n->flags &= ~kNodeVisible;
        --g->shown_node_count;
        n->x = n->y = n->new_x = n->new_y = -1;
        if (parent != nullptr) {
            --parent->ring.visible_child_count;
        }
    }
    if (parent != nullptr && g->link_style == 95 && expander_before != shows_expander(parent)) {
        graph_push_node_redraw(g, parent);
    }
    _ui_graph_relayout(g);
    return 1;
}

// Changes only the flag and asks for a new layout. The shown flags of the descendants stay as they
// are, which is why _ui_graph_set_node_shown has to test the expanded flag of every ancestor.
int _ui_graph_set_node_expanded(uiGraphNode* n, int expanded) {
    if (set_flag(n, kNodeExpanded, expanded != 0)) {
        _ui_graph_relayout(n->graph);
    }
    return 1;
}

// Applies the fields named in the masks in a fixed order and gathers in visible_change whether the
// node must be redrawn. Fields equal to the present value mostly cost nothing, so a caller may
// send a full request again. A failed allocation of the extras returns 0 before any field is
// touched.
int _ui_graph_modify_node(uiGraphTop* g, uiGraphNode* n, const uiGraphNodeRequest* r) {
    const uint32_t m = r->mask;
    int result = 1;
    bool visible_change = false;
    // Without extras a request that sets their fields only to their defaults writes a scratch record.
    uiGraphNodeExtras scratch;
    uiGraphNodeExtras* e = n->detail()->extras;
    if (e == nullptr) {
        e = &scratch;
        if (graph_request_may_set_extras(r) && graph_request_sets_extras(g, r, false)) {
            e = graph_node_extras(g, n);
            if (e == nullptr) {
                _ui_msg_error(4, "_ui_graph_modify_node: Failed to allocate for Node <%s>", n->detail()->name);
                return 0;
            }
        }
    }
    if ((m & kReqLabel) != 0) {
        graph_text_free(g, n->detail()->label);
        n->detail()->label = graph_text_copy(g, r->label);
        remeasure(g, n);
        visible_change = true;
    }
    // An unchanged image is skipped as a whole: going on would destroy the image that is then
    // stored again. The old image is unwatched before it is destroyed, and the new one is watched
    // only once it is in the field.
    if ((m & kReqImage) != 0 && r->image != e->image) {
        if (e->image != kNoImage) {
            graph_unwatch_node_image(g, n);
            graph_destroy_image(g, e->image);
        }
        e->image = r->image;
        _ui_graph_watch_node_image(g, n);
        // The image matters to the node's measure only where the height isn't fixed: by the node's
        // own flag, by this same request, whose fixed_height is applied further down, or by the
        // graph's setting. Otherwise a redraw is enough.
        if ((n->flags & kNodeOwnHeight) != 0 || ((m & kReqFixedHeight) != 0 && r->fixed_height == 0) ||
            g->settings.fixed_height == 0) {
            remeasure(g, n);
        }
        visible_change = true;
    }
    // Stores one of the three check images and destroys the one it replaces, unless both are the
    // same. A redraw is asked for only if check boxes are drawn for this node and in_state says
    // the image belongs to its present state: a new selected_image on an unchecked node is stored
    // without redrawing.
    auto check_image = [&](uint32_t bit, uiImage value, uiImage* field, bool in_state) {
        if ((m & bit) == 0) {
            return;
        }
        if (*field != kNoImage && *field != value) {
            graph_destroy_image(g, *field);
        }
        *field = value;
        if (g->check_boxes != 0 && g->check_width > 0 && (n->flags & kNodeCheckVisible) != 0 && in_state) {
            visible_change = true;
        }
    };
    // This is the state before the request's own check_state is applied below. That is enough for
    // the images, because a change of state asks for its own redraw.
    const bool checked = (n->flags & kNodeChecked) != 0, mixed = (n->flags & kNodeDontCare) != 0;
    check_image(kReqUnselectedImage, r->unselected_image, &e->unselected_image, !checked && !mixed);
    check_image(kReqSelectedImage, r->selected_image, &e->selected_image, checked && !mixed);
    check_image(kReqDontCareImage, r->dont_care_image, &e->dont_care_image, mixed);
    if ((m & kReqNodeType) != 0) {
        uiGraphNodeType* t = _ui_graph_find_node_type(g, r->node_type);
        // The resolver is asked only for a named type the graph doesn't know, and only with both
        // its mask bit and its pointer set. Both it and the adding of the type must answer 0
        // before the name is looked up again; otherwise the node keeps its old type and the result
        // is 0.
        if (t == nullptr && r->node_type != nullptr && (m & kReqTypeResolver) != 0 &&
            r->type_resolver != nullptr) {
            ui_tree_ntype_t wanted;
            wanted.name = r->node_type;
            if (r->type_resolver(graph_device_name(g), graph_component_name(g), &wanted) == 0 &&
                graph_add_type_operation(g, &wanted) == 0) {
                t = _ui_graph_find_node_type(g, r->node_type);
            }
        }
        if (t != nullptr) {
            result = _ui_graph_set_node_type(n, t);
        } else {
            _ui_msg_info(4, "_ui_graph_modify_node: NodeType <%s> unknown", r->node_type);
            result = 0;
        }
    }
    if ((m & kReqVisible) != 0) {
        result = _ui_graph_set_node_shown(n, r->visible);
    }
    if ((m & kReqExpanded) != 0) {
        result = _ui_graph_set_node_expanded(n, r->expanded);
    }
    if ((m & kReqSelected) != 0) {
        result = _ui_graph_select_node(g, n, r->selected, 0);
    }
    if ((m & kReqHelpText) != 0) {
        graph_text_free(g, e->help_text);
        e->help_text = graph_text_copy(g, r->help_text);
    }
    if ((m & kReqUserData) != 0) {
        e->user_data = r->user_data;
    }
    if ((m & kReqSensitive) != 0 && set_flag(n, kNodeSensitive, r->sensitive != 0)) {
        visible_change = true;
    }
    if ((m & kReqCheckSensitive) != 0 && set_flag(n, kNodeCheckSensitive, r->check_sensitive != 0)) {
        visible_change = true;
    }
    if ((m & kReqCheckVisible) != 0 && set_flag(n, kNodeCheckVisible, r->check_visible != 0)) {
        remeasure(g, n);
        visible_change = true;
    }
    // Writes any differing value but answers true only if the old or the new one is a real colour.
    // Going from one unreal value to another changes the field and nothing on the screen. The row
    // background uses the answer to have kNodeOwnBackground worked out again.
    auto colour = [&](uint32_t bit, int32_t value, int32_t* field) {
        if ((m & bit) == 0 || *field == value) {
            return false;
        }
        const bool real = graph_real_colour(*field) || graph_real_colour(value);
        *field = value;
        visible_change = visible_change || real;
        return real;
    };
    colour(kReqForeground, r->foreground, &e->foreground);
    colour(kReqBackground, r->background, &e->background);
    colour(kReqColourStrip, r->colour_strip, &e->colour_strip);
    if (colour(kReqRowBackground, r->row_background, &e->row_background)) {
        n->flags |= kNodeRowColoursChanged;
    }
    if ((m & kReqFontStyle) != 0 && r->font_style != e->font_style) {
        // Must compare before font_style is overwritten. Only a change in the bits of 0x3E drops
        // the measure: going from 0 to 1 just redraws, going from 0 to 2 measures again as well.
        if (((r->font_style ^ e->font_style) & 0x3E) != 0) {
            remeasure(g, n);
        }
        e->font_style = r->font_style;
        visible_change = true;
    }
    if ((m & kReqImageSpace) != 0) {
        e->image_space = r->image_space != 0 ? 1 : 0;
    }
    if ((m & kReqDragSite) != 0) {
        set_flag(n, kNodeDragSite, r->drag_site != 0);
    }
    if ((m & kReqIndicateChildren) != 0 && set_flag(n, kNodeIndicateChildren, r->indicate_children != 0)) {
        remeasure(g, n);
        visible_change = true;
    }
    if ((m & kReqPopupMenu) != 0) {
        e->popup_menu = r->popup_menu;
    }
    if ((m & kReqCheckState) != 0) {
        // The mixed flag wins over the checked flag, so a node with both counts as 2. A requested
        // state other than 1 or 2 is taken as 0.
        const int state = (n->flags & kNodeDontCare) != 0 ? 2 : (n->flags & kNodeChecked) != 0 ? 1 : 0;
        const int wanted = r->check_state == 1 ? 1 : r->check_state == 2 ? 2 : 0;
        TreeData* tree = tree_data_of_graph(g);
        if (state != wanted && tree != nullptr && tree_auto_check(tree)) {
            // The Tree's rule carries the state to the subtree and the ancestors and redraws them.
            _ui_tree_begin_hold(tree);
            tree_check_set_subtree(g, n, wanted);
            tree_check_update_ancestors(g, n);
            _ui_tree_end_hold(tree);
        } else if (state != wanted) {
            if (wanted == 1) {
                n->flags = (n->flags | kNodeChecked) & ~kNodeDontCare;
            } else if (wanted == 2) {
                // kNodeChecked is left as it was: a checked node set to 2 carries both flags and
                // still reads as mixed. Setting 1 or 0 clears the mixed flag again.
                n->flags |= kNodeDontCare;
            } else {
                n->flags &= ~(kNodeChecked | kNodeDontCare);
            }
            visible_change = true;
        }
    }
    // The sense is turned round: a fixed_height of 0 sets kNodeOwnHeight, any other value clears
    // it.
    if ((m & kReqFixedHeight) != 0 && set_flag(n, kNodeOwnHeight, r->fixed_height == 0)) {
        remeasure(g, n);
        visible_change = true;
    }
    if ((r->second_mask & kReq2HighlightStyle) != 0 &&
        set_flag(n, kNodeHighlightWholeRow, r->highlight_style == 0)) {
        n->flags |= kNodeRowColoursChanged;
        visible_change = true;
    }
    if ((r->second_mask & kReq2Style) != 0 && r->style != nullptr) {
        const int index = graph_style_index(g, r->style);
        // An unknown style (-1) or the one already set leaves the node alone. Otherwise name and
        // index are replaced together, so that they keep describing the same style.
        if (index != -1 && index != e->style_id) {
            graph_text_free(g, e->style_name);
            e->style_name = graph_text_copy(g, r->style);
            e->style_id = index;
            remeasure(g, n);
            n->flags |= kNodeRowColoursChanged;
            visible_change = true;
        }
    }
    if (!visible_change) {
        return result;
    }
    // Each step above that raises kNodeRowColoursChanged also sets visible_change, so the flag is
    // used up here and doesn't outlive the call. The own background is worked out from all three
    // sources at once, because taking away a row colour must not clear it while the highlight or
    // the style still needs it.
    if ((n->flags & kNodeRowColoursChanged) != 0) {
        n->flags &= ~kNodeRowColoursChanged;
        set_flag(n, kNodeOwnBackground,
                 graph_real_colour(e->row_background) || (n->flags & kNodeHighlightWholeRow) != 0 ||
                     graph_style_has_row_background(e->style_id));
    }
    graph_push_node_redraw(g, n);
    // While the graph is held, the redraw just pushed stays in the queue, so a run of changes
    // under one hold isn't flushed node by node.
    if (!graph_held(g)) {
        graph_flush_node_queue(g);
    }
    return result;
}

// Fills only the fields whose bits are in the mask and leaves the others as the caller passed
// them. Missing label, type or help text is answered as an empty string, not as null.
int _ui_graph_get_node_info(uiGraphNode* n, uiGraphNodeRequest* r) {
    const uint32_t m = r->mask;
    if ((m & kReqLabel) != 0) {
        r->label_out = n->detail()->label != nullptr ? n->detail()->label : u"";
    }
    if ((m & kReqNodeType) != 0) {
        r->node_type_out = n->detail()->type != nullptr ? n->detail()->type->name : "";
    }
    if ((m & kReqSelected) != 0) {
        r->selected = (n->flags & kNodeSelected) != 0 ? 1 : 0;
    }
    if ((m & kReqChildCount) != 0) {
        r->child_count = n->ring.child_count;
    }
    // Copies the names out of a null-terminated array, freeing each string after its copy and the
    // array at the end. A null array gives an empty list. Kind 2 is used for the children, kind 1
    // for the parents.
    auto walk = [n](int kind) {
        std::vector<std::string> names;
        char** array = make_offspring_array(n, nullptr, kind);
        for (char** at = array; at != nullptr && *at != nullptr; ++at) {
            names.emplace_back(*at);
            std::free(*at);
        }
        std::free(array);
        return names;
    };
    if ((m & kReqChildren) != 0) {
        r->children = walk(2);
    }
    if ((m & kReqParent) != 0) {
        r->parents = walk(1);
    }
    if ((m & kReqVisible) != 0) {
        r->visible = (n->flags & kNodeVisible) != 0 ? 1 : 0;
    }
    if ((m & kReqExpanded) != 0) {
        r->expanded = (n->flags & kNodeExpanded) != 0 ? 1 : 0;
    }
    if ((m & kReqHelpText) != 0) {
        const char16_t* h = _ui_graph_get_node_helptext(n);
        r->help_text_out = h != nullptr ? h : u"";
    }
    if ((m & kReqUserData) != 0) {
        r->user_data = n->detail()->extra().user_data;
    }
    if ((m & kReqSensitive) != 0) {
        r->sensitive = (n->flags & kNodeSensitive) != 0 ? 1 : 0;
    }
    if ((m & kReqImageSpace) != 0) {
        r->image_space = n->detail()->extra().image_space;
    }
    if ((m & kReqIndicateChildren) != 0) {
        r->indicate_children = (n->flags & kNodeIndicateChildren) != 0 ? 1 : 0;
    }
    return 1;
}

// Answers the largest width and the largest height, each taken on its own: images of 16 by 10 and
// 12 by 20 give 16 by 20. The result lives in one static buffer that the next call overwrites, for
// whichever graph, so a caller copies what it wants to keep. With no graph, no symbols or no
// usable image it holds 0 and 0.
const int32_t* _ui_graph_symbol_image_size(uiGraphTop* g) {
    static int32_t size[2];
    size[0] = size[1] = 0;
    uiTextFormat format{};
    if (g == nullptr || _ui_comp_get_symbols(DBHandle(uintptr_t(g->component)), &format) != 0) {
        return size;
    }
    for (int i = 0; i < format.symbol_count; ++i) {
        const DBHandle image = format.symbol_images[i] != nullptr ? _ui_krn_image_handle(format.symbol_images[i])
                                                                   : DB_NULL_HANDLE;
        int32_t width = 0, height = 0;
        if (image != DB_NULL_HANDLE &&
            _ui_krn_image_get_info(image, &width, &height, nullptr, nullptr, nullptr) == 0) {
            size[0] = std::max(size[0], width);
            size[1] = std::max(size[1], height);
        }
    }
    return size;
}

void _ui_graph_append_pointer(std::vector<uiGraphNode*>* array, uiGraphNode* pointer) {
    if (pointer != nullptr) {
        array->push_back(pointer);
    }
}

// Builds the list only while visible_nodes is empty and otherwise hands out the stored one, so the
// list has to be emptied whenever the set of visible nodes changes. The array belongs to the graph
// and is good only until that vector changes. An empty answer isn't kept: the next call looks
// again.
int _ui_graph_get_visible_nodes(uiGraphTop* g, uiGraphNode*** out) {
    if (g->visible_nodes.empty()) {
        uiGraphNode* first = g->first_visible != nullptr ? g->first_visible(g) : nullptr;
        if (first == nullptr) {
            *out = nullptr;
            return 0;
        }
        uiGraphNode* last = g->last_visible != nullptr ? g->last_visible(g) : nullptr;
        // The range is widened by one node at each end if that neighbour still counts as visible,
        // so first and last needn't be the outermost visible nodes.
        if (uiGraphNode* before = _ui_graph_prev_node(first);
            before != nullptr && _ui_graph_node_is_visible(g, before) != 0) {
            first = before;
        }
        if (uiGraphNode* after = _ui_graph_next_node(last);
            after != nullptr && _ui_graph_node_is_visible(g, after)) {
            last = after;
        }
        for (uiGraphNode* n = first; n != nullptr && n != last; n = _ui_graph_next_node(n)) {
            _ui_graph_append_pointer(&g->visible_nodes, n);
        }
        _ui_graph_append_pointer(&g->visible_nodes, last);
    }
    *out = g->visible_nodes.data();
    return static_cast<int>(g->visible_nodes.size());
}

// Checks the queue against selected_count as it goes. On a mismatch it returns 0 and leaves both
// outputs untouched, which lets _ui_graph_publish_selection keep the names it published before.
int _ui_graph_get_selected_nodes(uiGraphTop* g, std::vector<std::string>* names, int* count) {
    std::vector<std::string> found;
    for (uiGraphNode* n = g->selected_head; n != nullptr; n = n->detail()->selection_next) {
        found.emplace_back(n->detail()->name);
    }
    if (static_cast<int>(found.size()) != g->selected_count) {
        _ui_msg_error(4, "%s: bad number of items on selection queue (Found %d, expected %d)",
                      "_ui_graph_get_selected_nodes", static_cast<int>(found.size()), g->selected_count);
        return 0;
    }
    *count = static_cast<int>(found.size());
    *names = std::move(found);
    return 1;
}

void _ui_graph_remove_node_select(uiGraphTop* g, uiGraphNode* n) {
    if ((n->flags & kNodeSelected) == 0) {
        _ui_msg_info(4, "_ui_graph_remove_node_select: node %s not selected", n->detail()->name);
        return;
    }
    // A node without a predecessor is the head and one without a successor is the tail, so the
    // graph's own ends move in those cases. The node's links are cleared only after both
    // neighbours have been joined. Nothing is redrawn here; that is left to the callers.
    if (n->detail()->selection_prev != nullptr) {
        n->detail()->selection_prev->detail()->selection_next = n->detail()->selection_next;
    } else {
        g->selected_head = n->detail()->selection_next;
    }
    if (n->detail()->selection_next != nullptr) {
        n->detail()->selection_next->detail()->selection_prev = n->detail()->selection_prev;
    } else {
        g->selected_tail = n->detail()->selection_prev;
    }
    n->detail()->selection_next = n->detail()->selection_prev = nullptr;
    n->flags &= ~kNodeSelected;
    --g->selected_count;
}

void _ui_graph_remove_link_select(uiGraphTop* g, uiGraphLink* l) {
    if ((l->flags & kLinkSelected) == 0) {
        _ui_msg_info(4, "_ui_graph_remove_node_select: link not selected");
        return;
    }
    // Walks with a pointer to the pointer that leads to each link, as the list has no backward
    // links. Taking out the first link and one in the middle are then the same assignment.
    for (uiGraphLink** p = &g->selected_links; *p != nullptr; p = &(*p)->detail()->selection_next) {
        if (*p == l) {
            *p = l->detail()->selection_next;
            l->detail()->selection_next = nullptr;
            l->flags &= ~kLinkSelected;
            --g->selected_link_count;
            return;
        }
    }
    _ui_msg_error(4, "_ui_graph_remove_node_select: Link not on sel Q");
    l->flags &= ~kLinkSelected;
    --g->selected_link_count;
}

void _ui_graph_clear_node_selection(uiGraphTop* g) {
    while (uiGraphNode* n = g->selected_head) {
        // _ui_graph_remove_node_select returns early for a node without the flag and leaves it
        // queued, so such a node is taken off the head by hand; otherwise this loop would not end.
        if ((n->flags & kNodeSelected) == 0) {
            _ui_msg_info(4, "_ui_graph_remove_node_select: node %s not selected", n->detail()->name);
            g->selected_head = n->detail()->selection_next;
            if (g->selected_head == nullptr) {
                g->selected_tail = nullptr;
            } else {
                g->selected_head->detail()->selection_prev = nullptr;
            }
            n->detail()->selection_next = n->detail()->selection_prev = nullptr;
            continue;
        }
        _ui_graph_remove_node_select(g, n);
        if ((n->flags & kNodeVisible) != 0 && (n->flags & kNodeHiddenRow) == 0) {
            _ui_graph_draw_node(g, n);
        }
    }
}

void _ui_graph_clear_link_selection(uiGraphTop* g) {
    while (g->selected_links != nullptr) {
        _ui_graph_remove_link_select(g, g->selected_links);
    }
}

void _ui_graph_publish_selection(uiGraphTop* g) {
    std::vector<std::string> names;
    int count = 0;
    if (_ui_graph_get_selected_nodes(g, &names, &count) != 0) {
        g->selected_names = std::move(names);
    }
}

void _ui_graph_set_selpol(uiGraphTop* g, int policy) {
    if (policy < 0 || policy > 5) {
        _ui_msg_error(4, "_ui_graph_set_selpol: Unknown policy flag %d", policy);
        return;
    }
    const bool changed = g->selection_policy != policy;
    g->selection_policy = policy;
    if (changed) {
        _ui_graph_clear_node_selection(g);
        _ui_graph_clear_link_selection(g);
    }
    // Policy 2 keeps the current node selected. After a change of policy the clearing above has
    // just deselected it, so it is added again here; if policy 2 was already set and the node is
    // selected, nothing happens.
    if (policy == 2 && g->current != nullptr) {
        g->flags &= ~kGraphMixedValueClear;
        g->mixed_value = 0;
        if ((g->current->flags & kNodeSelected) == 0) {
            _ui_graph_clear_node_selection(g);
            _ui_graph_clear_link_selection(g);
            _ui_graph_add_node_select(g, g->current);
            g->anchor = g->current;
            graph_push_node_redraw(g, g->current);
        }
    }
}

// Under policy 2 the selected node can't be deselected, and policies 1 and 2 clear the old
// selection before a new node is added. Returns 0 for a refused request and 1 otherwise, also
// where nothing had to change; those early returns leave the current node and the anchor where
// they were.
int _ui_graph_select_node(uiGraphTop* g, uiGraphNode* n, int select, int clear_others) {
    const int p = g->selection_policy;
    const bool selected = (n->flags & kNodeSelected) != 0;
    if (select != 0) {
        g->flags &= ~kGraphMixedValueClear;
        g->mixed_value = 0;
    }
    if (select == 0 && selected) {
        if (p == 2) {
            _ui_msg_info(4, "Cannot unselect current Node in browse selection mode");
            return 0;
        }
        // Under policies 4 and 5 deselecting with clear_others drops the whole selection, not just
        // this node.
        if ((p == 4 || p == 5) && clear_others != 0) {
            _ui_graph_clear_node_selection(g);
        } else {
            _ui_graph_remove_node_select(g, n);
        }
    } else if (select != 0 && selected) {
        if (clear_others == 0 || p == 2) {
            return 1;
        }
        // Clearing takes this node off the queue too, so it is added again and ends up as the only
        // one selected.
        _ui_graph_clear_node_selection(g);
        _ui_graph_add_node_select(g, n);
    } else if (select == 0) {
        return 1;
    } else {
        if (p == 0) {
            _ui_msg_info(4, "Selection disabled");
            return 0;
        }
        if (p == 1 || p == 2 || clear_others != 0) {
            _ui_graph_clear_node_selection(g);
        }
        _ui_graph_add_node_select(g, n);
    }
    // Deselecting a node also makes it current and the anchor. kGraphKeepCurrent prevents the
    // move, except under policy 2, where the current node has to be the selected one.
    if (p == 2 || (g->flags & kGraphKeepCurrent) == 0) {
        g->current = n;
        g->anchor = n;
    }
    graph_push_node_redraw(g, n);
    return 1;
}

namespace {

// Kinds 129 to 131 become 132 to 134, which _ui_tree_dispatch_select folds into 128 after noting
// whether it was the first of the three. Kind 0 stays 0, and every other kind is a plain 128.
int request_code(int kind) {
    switch (kind) {
    case 0:
        return 0;
    case 129:
        return 132;
    case 130:
        return 133;
    case 131:
        return 134;
    default:
        return 128;
    }
}

uiGraphNode* press_target(uiGraphTop* g, uiGraphNode* node, int x, int y) {
    return node != nullptr ? node : g->node_at(g, x, y);
}

bool on_check_box(uiGraphTop* g, uiGraphNode* n, int x, int flags) {
    // With a node at x 40 and a check_width of 16, a press at 55 is on the box and one at 56 is
    // not. There is no left limit, and under policy 0 the whole row counts as the box.
    return g->check_boxes != 0 && g->check_width > 0 && (flags & 0x18) == 0 &&
           (n->flags & kNodeCheckVisible) != 0 && (x < n->x + g->check_width || g->selection_policy == 0);
}

// A press on a sensitive node's check box toggles it; -1 when the press is not on the check box.
int check_box_press(uiGraphTop* g, uiGraphNode* n, int x, int flags) {
    if (!on_check_box(g, n, x, flags)) {
        return -1;
    }
    // A box that isn't sensitive answers 0, not -1: the press is used up, and the callers don't go
    // on to select or activate the node.
    return (n->flags & kNodeCheckSensitive) != 0 ? tree_toggle_check_step(g, n) : 0;
}

} // namespace

// Offers the press in turn to the cells, the link, the expander, the empty space, the check box
// and at last the selection; the first that takes it ends the call. The optional result is 0 if
// nothing came of it, 1 for a suppressed click or an expander, 2048 for a toggled check box and 2
// when the press went on to selecting.
int _ui_graph_process_select_action(uiGraphTop* g, uiGraphNode* node, uiGraphLink* link, int x, int y,
                                    int flags, int kind, int* result) {
    auto report = [result](int r) {
        if (result != nullptr) {
            *result = r;
        }
    };
    report(0);
    const int code = request_code(kind);
    // The suppression works once: the flag is cleared by the first kind 129 or 130 that it
    // swallows. Other kinds pass and leave it set.
    if ((kind == 129 || kind == 130) && (g->flags & kGraphClickSuppressed) != 0) {
        g->flags &= ~kGraphClickSuppressed;
        report(1);
        return 0;
    }
    if ((flags & 0x8) != 0) {
        if (tree_cell_press_step(g, x, y, flags, 0) != 0) {
            return 0;
        }
        x = -1;
    }
    uiGraphNode* n = node;
    // Under policy 0 a given link is taken even if a node came with it. Without a link,
    // press_target still prefers the given node to the one at the coordinates.
    if (n == nullptr || g->selection_policy == 0) {
        if (link != nullptr) {
            return process_link_selection(g, link, flags);
        }
        n = press_target(g, node, x, y);
        if (n == nullptr) {
            if (g->expander_at != nullptr) {
                if (uiGraphNode* e = g->expander_at(g, x, y); e != nullptr && (flags & 0x18) == 0) {
                    report(1);
                    return (e->flags & kNodeExpanded) != 0 ? tree_expander_collapse_step(g, e)
                                                           : tree_expander_expand_step(g, e);
                }
            }
            // Only a press the user made on empty space: a request from elsewhere clears nothing.
            return _ui_view_current_event() != nullptr ? tree_empty_click_step(g, flags, code != 0 ? 1 : 0) : 0;
        }
    }
    if ((n->flags & kNodeSensitive) == 0) {
        return 0;
    }
    if (const int checked = check_box_press(g, n, x, flags); checked != -1) {
        if (checked != 0) {
            report(2048);
        }
        return checked;
    }
    report(2);
    return tree_select_node_step(g, n, flags, code);
}

// Follows the same order as the select action, so a press on a check box toggles it and never
// activates the node.
int _ui_graph_process_activate_action(uiGraphTop* g, uiGraphNode* node, uiGraphLink* link, int x, int y,
                                      int flags) {
    if ((flags & 0x8) != 0) {
        if (tree_cell_press_step(g, x, y, flags, 1) != 0) {
            return 0;
        }
        x = -1;
    }
    uiGraphNode* n = node;
    if (n == nullptr || g->selection_policy == 0) {
        if (link != nullptr) {
            _ui_msg_info(4, "process_link_activate: DUMMY");
            return 0;
        }
        n = press_target(g, node, x, y);
        if (n == nullptr) {
            return 0;
        }
    }
    if ((n->flags & kNodeSensitive) == 0) {
        return 0;
    }
    if (const int checked = check_box_press(g, n, x, flags); checked != -1) {
        return checked;
    }
    return tree_activate_node_step(g, n, flags);
}

namespace {

int select_timer_fired(void* data1, void*) {
    auto* g = static_cast<uiGraphTop*>(data1);
    // The timer has fired, so its handle is dropped before the select runs. Otherwise a dispatch
    // during or after that run would take the select for still pending and run it again.
    g->select_timer = nullptr;
    tree_run_select(g);
    return 0;
}

void kill_select_timer(uiGraphTop* g) {
    if (g->select_timer != nullptr) {
        _ui_timer_kill(g->select_timer);
        g->select_timer = nullptr;
    }
}

} // namespace

// Delays selects so that a later event can replace or overtake them. At most one is pending, held
// in select_timer. Codes 129 and 132 set closing to 1, the other codes from 130 to 134 set it to
// 0, and codes outside that range leave it alone.
int _ui_tree_dispatch_select(uiGraphTop* g, int code) {
    if (code >= 129 && code <= 131) {
        g->closing = code == 129 ? 1 : 0;
        code = 3;
    }
    if (code >= 132 && code <= 134) {
        g->closing = code == 132 ? 1 : 0;
        code = 128;
    }
    if (code == 128) {
        // A new select replaces the pending one and starts the wait afresh. With a select_delay of
        // -1 and a double_click_time of 400 it runs after 400; a delay of 0 runs it at once, with
        // no timer.
        kill_select_timer(g);
        int delay = g->settings.select_delay;
        if (delay < 0) {
            delay = g->settings.double_click_time;
        }
        if (delay <= 0) {
            return tree_run_select(g);
        }
        g->select_timer = _ui_timer_add_ui(delay, select_timer_fired, g, nullptr);
        return 1;
    }
    // A pending select is run before the action, so the action finds the selection up to date.
    // Code 3 runs the select exactly once, pending or not; code 0 only brings forward a pending
    // one; any other code then runs its own action too.
    if (g->select_timer != nullptr) {
        kill_select_timer(g);
        tree_run_select(g);
    } else if (code == 3) {
        tree_run_select(g);
    }
    if (code != 0 && code != 3) {
        tree_run_action(g, code);
    }
    return 1;
}
