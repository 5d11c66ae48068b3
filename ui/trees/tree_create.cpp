// Creating a Tree's tree data and graph, realizing and destroying it, the callback of its scroll
// bars, and the slots of the class's life cycle that these need.
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_slots.h"

#include <algorithm>

namespace {

using namespace uiattr;

// Turns a Tree component's attributes into two linked structures, a TreeData record and a uiGraph,
// and takes them apart again. Creation stores the record under k_Tree, builds the graph, adds
// resource columns and installs the row layout hooks; realizing then picks the link drawing, opens
// the attribute window and lays out. Later entry points find the record again through tree_data_of
// and give up when it or its graph is absent. Destruction runs the other way: graph first, then
// record, then the k_Tree attribute.
int CrtInt(DBHandle tree, int attribute) {
    return _ui_attr_retrieve_int(tree, attribute);
}

// A negative count comes back as 0, so callers can loop on it or test it against 0 directly.
int Count(DBHandle tree, int attribute) {
    const int n = _ui_attr_count(tree, attribute);
    return n > 0 ? n : 0;
}

// Draws nothing and reports 1. It serves link style 1 from creation until _uiTreeRealize chooses
// the link drawing.
int NoLinks(uiGraphTop*, uiGraphLink*, int) {
    return 1;
}

// The names of an array attribute (empty when absent).
std::vector<std::string> Names(DBHandle tree, int attribute) {
    std::vector<std::string> names;
    const int n = Count(tree, attribute);
    auto* array = static_cast<char**>(_ui_attr_retrieve_ptr(tree, attribute));
    for (int i = 0; array != nullptr && i < n; ++i) {
        // A null entry becomes an empty string instead of being skipped, so that index i still
        // matches entry i of the parallel arrays.
        names.emplace_back(array[i] != nullptr ? array[i] : "");
    }
    return names;
}

// The resource columns: names with their titles, widths and justifications.
void tree_create_resource_columns(DBHandle tree, TreeData* data) {
    const std::vector<std::string> names = Names(tree, kTreeColumnsNames);
    // _uiTreeCreate has to set kTreeAttrWindow before it calls this, or all resource columns are
    // dropped with the message below.
    if ((data->layout_flags & kTreeAttrWindow) == 0) {
        if (!names.empty()) {
            _ui_msg_info(UI_MSG_INTERNAL, "No attribute window: TreeColumn creation ignored");
        }
        return;
    }
    auto* titles = static_cast<char16_t**>(_ui_attr_retrieve_ptr(tree, kTreeColumnsTitles));
    auto* widths = static_cast<int32_t*>(_ui_attr_retrieve_ptr(tree, kTreeColumnsWidths));
    auto* justs = static_cast<int32_t*>(_ui_attr_retrieve_ptr(tree, kTreeColumnsJusts));
    const int n_titles = Count(tree, kTreeColumnsTitles);
    const int n_widths = Count(tree, kTreeColumnsWidths);
    const int n_justs = Count(tree, kTreeColumnsJusts);
    // The name decides that a column exists; the other arrays may be shorter. With three names and
    // two widths, the third column is created without kColWidthChars in its mask.
    for (size_t i = 0; i < names.size(); ++i) {
        TreeColumnSpec spec;
        spec.name = names[i].c_str();
        spec.visible = 1;
        spec.mask = kColVisible;
        if (titles != nullptr && int(i) < n_titles) {
            spec.title = titles[i];
            spec.mask |= kColTitle;
        }
        // A given width or justification goes to the column as it is: a bad one is reported there.
        if (widths != nullptr && int(i) < n_widths) {
            spec.width_chars = widths[i];
            spec.mask |= kColWidthChars;
        }
        if (justs != nullptr && int(i) < n_justs) {
            spec.justification = justs[i];
            spec.mask |= kColJustification;
        }
        _ui_tree_col_create(data, &spec);
    }
}

// The node types written in the resource: six parallel arrays of one length (or none).
int tree_node_types_from_resources(DBHandle tree, uiGraphTop* g) {
    const std::vector<std::string> names = Names(tree, kTreeNodeTypeNames);
    const int n = int(names.size());
    static const int kParallel[] = {kTreeNodeTypeHelpTexts, kTreeNodeTypePrefixs, kTreeNodeTypeAppends,
                                    kTreeNodeTypeExpandedImages, kTreeNodeTypeCollapsedImages};
    // All counts are checked before anything is changed, so a mismatch adds no type at all. Three
    // names with two prefixes fail with -1, while an absent array passes and is filled in below.
    // _uiGraphCreate ignores the result, and the Tree is still created.
    for (int attribute : kParallel) {
        const int count = Count(tree, attribute);
        if (count >= 1 && count != n) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "Attribute %s on component '%s' has wrong number of items (%d), should match %s with (%d)",
                          _ui_attr_name_text(tree, attribute), _ui_msg_component_path(tree), count,
                          _ui_attr_name_text(tree, kTreeNodeTypeNames), n);
            return -1;
        }
    }
    for (int attribute : kParallel) {
        if (Count(tree, attribute) == 0 && n > 0) {
            const bool wide = attribute != kTreeNodeTypeExpandedImages && attribute != kTreeNodeTypeCollapsedImages;
            // The filler has to match how the entries are read later: wide_at reads the three text
            // arrays as char16_t, narrow_at the two image arrays as char.
            std::vector<intptr_t> empties(size_t(n), wide ? ui_default_empty_wide : ui_default_empty_text);
            _ui_attr_modify(tree, attribute, intptr_t(empties.data()), n);
        }
    }
    // The index is not checked here: this relies on the loops above having brought each parallel
    // array to n entries. An absent array or null entry reads as empty text.
    auto wide_at = [&](int attribute, int i) -> const char16_t* {
        auto* array = static_cast<char16_t**>(_ui_attr_retrieve_ptr(tree, attribute));
        return array != nullptr && array[i] != nullptr ? array[i] : u"";
    };
    auto narrow_at = [&](int attribute, int i) -> const char* {
        auto* array = static_cast<char**>(_ui_attr_retrieve_ptr(tree, attribute));
        return array != nullptr && array[i] != nullptr ? array[i] : "";
    };
    for (int i = 0; i < n; ++i) {
        ui_tree_ntype_t type;
        type.name = names[size_t(i)].c_str();
        type.help_text = wide_at(kTreeNodeTypeHelpTexts, i);
        type.prefix = wide_at(kTreeNodeTypePrefixs, i);
        type.append = wide_at(kTreeNodeTypeAppends, i);
        type.image_name = narrow_at(kTreeNodeTypeExpandedImages, i);
        type.second_image_name = narrow_at(kTreeNodeTypeCollapsedImages, i);
        _ui_graph_add_node_type(g, &type);
        // The Tree counts itself in as a user of the types' images until it goes.
        for (const char* image : {type.image_name, type.second_image_name}) {
            if (image[0] != '\0') {
                (void)_ui_image_add_user(image);
            }
        }
    }
    return 0;
}

// At destruction: the Tree lets go of the images of the resource node types; an image another
// component still shows stays.
void tree_release_node_type_images(DBHandle tree) {
    // Mirrors the counting in tree_node_types_from_resources: an image named by two types was
    // counted twice and is dropped twice. The names are read from the attributes again, so the
    // balance holds only while these still name the same images.
    for (const int attribute : {kTreeNodeTypeExpandedImages, kTreeNodeTypeCollapsedImages}) {
        for (const std::string& image : Names(tree, attribute)) {
            if (!image.empty()) {
                // A name the Tree never counted itself in for answers -1: nothing to let go.
                (void)_ui_image_drop_user(image.c_str());
            }
        }
    }
}

} // namespace

// Finds the three check box images and the box size. All three handles are set either way, but
// without `largest` only the unchecked image is measured. If that one is 13 by 13 and the checked
// one 16 by 14, the box becomes 13 by 13, or 16 by 14 with `largest`.
void tree_find_check_images(DBHandle tree, uiGraphTop* g, bool largest) {
    const struct {
        int attribute;
        const char* fallback;
        uiImage* image;
    } images[] = {{kUnselected_image, "UI CheckButton unsel image", &g->check_unchecked},
                  {kSelected_image, "UI CheckButton sel image", &g->check_checked},
                  {kDont_care_image, "UI CheckButton mv image", &g->check_third}};
    int width = 0, height = 0;
    for (const auto& c : images) {
        const auto* given = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, c.attribute));
        const char* name = given != nullptr && given[0] != '\0' ? given : c.fallback;
        // The handle is asked for only after a successful load. On failure kNoImage is stored, and
        // _ui_tree_draw_node then draws the default image by name.
        const DBHandle image = _ui_image_load(name, _ui_krn_get_search_id(tree)) == 0 ? _ui_krn_image_handle(name)
                                                                                     : DB_NULL_HANDLE;
        *c.image = image != DB_NULL_HANDLE ? uiImage(uint32_t(image)) : kNoImage;
        int32_t w = 0, h = 0;
        if ((largest || c.image == &g->check_unchecked) && image != DB_NULL_HANDLE &&
            _ui_krn_image_get_info(image, &w, &h, nullptr, nullptr, nullptr) == 0) {
            width = std::max(width, int(w));
            height = std::max(height, int(h));
        }
    }
    // Without an image to measure the box keeps the check button's size.
    g->check_width = width > 0 ? width : 13;
    g->check_height = height > 0 ? height : 13;
}

// Returns 0 on failure too; the caller has to test data->graph to learn whether there is a graph.
int _uiGraphCreate(DBHandle component, TreeData* data) {
    uiGraphSettings s;
    // The block sizes have floors: an initial count of 10 becomes 50 while 200 stays, and an
    // increment of 0 becomes 1.
    s.initial_node_num = std::max(50, CrtInt(component, kTreeInitialNodeNum));
    s.inc_node_num = std::max(1, CrtInt(component, kTreeIncNodeNum));
    s.style_id = CrtInt(component, k_StyleID);
    s.link_style = CrtInt(component, kTreeLinkStyle);
    s.selection_policy = CrtInt(component, kSelectionPolicy);
    s.child_order = CrtInt(component, kTreeChildOrder);
    s.indicate_children = CrtInt(component, kTreeIndicateChildren);
    s.list_type = CrtInt(component, kListType);
    s.fixed_height = CrtInt(component, kFixedHeight);
    s.rich_text = CrtInt(component, kRichText);
    s.select_delay = CrtInt(component, kSelectDelay);
    s.auto_horz_scroll = CrtInt(component, kAutoHorzScroll);
    s.show_grid = CrtInt(component, kShowGrid);
    if ((s.list_type & 2) != 0) {
        s.check_image_width = s.check_image_height = 13;
    }
    uiGraphTop* g = _ui_graph_create(reinterpret_cast<void*>(uintptr_t(component)), s);
    if (g == nullptr) {
        return 0;
    }
    if (s.link_style == 1) {
        g->link_redraw_fn = NoLinks;
    }
    if (g->check_boxes != 0) {
        tree_find_check_images(component, g, false);
    }
    // Has to follow tree_find_check_images, which sets check_height. The attribute can only raise
    // this height, never push it below the check box or the symbol image, whereas kImageWidth
    // replaces the width outright.
    g->max_image_height = std::max(g->check_height, _ui_graph_symbol_image_size(g)[1]);
    if (CrtInt(component, kImageWidth) > 0) {
        g->max_image_width = graph_scaled(CrtInt(component, kImageWidth));
    }
    if (CrtInt(component, kImageHeight) > 0) {
        g->max_image_height = std::max(g->max_image_height, graph_scaled(CrtInt(component, kImageHeight)));
    }
    // The two point at each other: tree_data_of_graph goes from graph to record, and the other
    // methods here go from record to graph.
    data->graph = g;
    g->tree_data = data;
    if (Count(component, kTreeNodeTypeNames) > 0) {
        tree_node_types_from_resources(component, g);
    }
    return 0;
}

int _uiGraphDestroy(DBHandle component, TreeData* data) {
    if (data->graph != nullptr) {
        if (Count(component, kTreeNodeTypeNames) > 0) {
            tree_release_node_type_images(component);
        }
        // The graph must go while the record is still alive: its tree_data_free hook puts node
        // records back on the record's free list, and _ui_tree_free_tree_data reports an error for
        // records still in use.
        _ui_graph_delete_graph(data->graph);
        data->graph = nullptr;
    }
    return 0;
}

// Returns 0 on every path. A failure shows only as a missing k_Tree record or as a record without
// a graph.
int _uiTreeCreate(DBHandle component) {
    TreeData* data = _ui_tree_alloc_tree_data();
    if (data == nullptr) {
        return 0;
    }
    data->component = component;
    const int columns = Count(component, kTreeColumnsNames);
    const int attribute_window = CrtInt(component, kTreeAttributeWindow);
    int percent = CrtInt(component, kTreeInitialSashPercent);
    if (percent < 5 || percent > 95) {
        _ui_msg_info(UI_MSG_APPLICATION, "Bad SashPercent val %d (not between %d and %d inclusive)\n", percent, 5,
                     95);
        percent = percent < 5 ? 5 : 95;
    }
    const int p = CrtInt(component, kScrollBarPosition);
    // Positions 1 to 9 form a three by three grid: the place within a group of three picks the
    // side, the group picks the mode. Position 5 gives side 2 and mode 2; 0 or any value out of
    // range gives side 1 and mode 4, the same as 9.
    data->v_scroll_side = (p == 1 || p == 4 || p == 7) ? 0 : ((p == 2 || p == 5 || p == 8) ? 2 : 1);
    data->h_scroll_mode = (p >= 1 && p <= 3) ? 3 : ((p >= 4 && p <= 6) ? 2 : 4);
    if (TreeColumn* d = _ui_tree_col_default(data); d != nullptr) {
        std::free(d->title);
        d->title = graph_wcsdup(static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, kLabel)));
        const int a = CrtInt(component, kLabelAlignment);
        // The alignment is renumbered for the drawing code: with 20 pixels free in the header,
        // justification 3 shifts the title by 20, 2 by 10 and 1 not at all.
        d->justification = a == 1 ? 3 : (a == 2 ? 2 : 1);
    }
    if (attribute_window != 0) {
        data->layout_flags |= kTreeAttrWindow;
        data->sash_percent = percent;
    }
    // Stored before the graph is made, so that _uiTreeDestroy still finds and frees the record
    // when graph creation fails.
    _ui_attr_modify(component, k_Tree, intptr_t(data), 0);
    _uiGraphCreate(component, data);
    uiGraphTop* g = data->graph;
    if (g == nullptr) {
        return 0;
    }
    g->flags |= kGraphRows;
    // This hold is also noted in creation_hold and is not dropped in this method.
    ++g->hold_count;
    data->creation_hold = 1;
    if (columns > 0) {
        tree_create_resource_columns(component, data);
    }
    // From here the graph is laid out, searched and redrawn as rows of a tree by the functions of
    // the Tree.
    g->layout = _ui_tree_layout_rows;
    g->node_at = _ui_tree_node_at;
    g->area_redraw = tree_area_redraw;
    g->first_visible = tree_first_visible_node;
    g->last_visible = _ui_tree_last_visible_node;
    g->tree_data_free = _ui_tree_node_tree_free;
    g->flags |= kGraphRootFixed;
    return 0;
}

void* _uiTreeRealize(void* parent, DBHandle component) {
    TreeData* data = tree_data_of(component);
    if (data == nullptr || data->graph == nullptr) {
        return nullptr;
    }
    uiGraphTop* g = data->graph;
    void* window = _uiGraphRealize(parent, reinterpret_cast<void*>(uintptr_t(component)), g);
    tree_measure_columns(data);
    int indent = CrtInt(component, kTreeChildIndent);
    int style = CrtInt(component, kTreeLinkStyle);
    // An indent of -5 is reported and becomes 3, while -1 is accepted as it is. An indent of 0
    // overrides the link style with 1.
    if (indent < -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "Illegal ChildIndent value %d\n", indent);
        indent = 3;
    } else if (indent == 0) {
        style = 1;
    }
    data->child_indent = indent;
    g->link_style = style;
    // Cleared first because the drawing code takes a set expander_at as the sign of the default
    // style: _ui_tree_draw_node then draws expanders and _ui_tree_draw_link_points dotted lines.
    g->expander_at = nullptr;
    // The four tree functions chosen here are also listed in LinksReachThePreviousSibling. A
    // function missing there makes RowsInBand collect the links of all later siblings, not just
    // the first one below the view.
    switch (style) {
    case 1:
        _ui_graph_set_default_link_redraw(g);
        break;
    case 2:
        g->link_redraw_fn = _ui_tree_link_redraw;
        break;
    case 3:
        g->link_redraw_fn = _ui_tree_boxlink_redraw;
        break;
    case 4:
        g->link_redraw_fn = _ui_tree_link_arrow_redraw;
        break;
    default:
        g->link_redraw_fn = _ui_tree_95link_redraw;
        g->expander_at = _ui_tree_expander_at;
        break;
    }
    data->expander_width = indent > 0 ? graph_scaled(12) + graph_scaled(8) : 0;
    // Without the window the flag is cleared, so that tree_queue_row and other code testing it
    // treat the Tree as having only its node pane.
    if ((data->layout_flags & kTreeAttrWindow) != 0 &&
        tree_sysdep()->create_attr_window(component, window, data) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "_uiTreeCreate: Failed to create attribute window");
        data->layout_flags &= ~kTreeAttrWindow;
    }
    // Comes last, once the indent, link style, expander width and attribute window flag are
    // settled.
    _ui_graph_relayout(g);
    return window;
}

int _uiTreeDestroy(DBHandle component) {
    TreeData* data = tree_data_of(component);
    if (data == nullptr) {
        return 0;
    }
    if (data->graph != nullptr) {
        data->graph->flags |= kGraphFrozen;
        _uiGraphUnrealize(data->graph);
    }
    _uiGraphDestroy(component, data);
    // The root was a node of the graph that has just been deleted.
    data->root = nullptr;
    _ui_tree_free_tree_data(&data);
    // Writing the attribute also moves the epoch that tree_data_of compares, which retires its
    // kept pointer to the freed record. Nothing between the free and this write may look the
    // record up.
    _ui_attr_modify(component, k_Tree, 0, 0);
    return 1;
}

// Applies a scroll bar's new value to the pane that bar belongs to. Returns 1 when handled, and 0
// without a record, graph or bar.
int tree_scrollbar_cb(DBHandle component, int bar) {
    TreeData* data = tree_data_of(component);
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    const DBHandle scroll_bar = tree_scroll_bar(component, bar);
    if (scroll_bar == DB_NULL_HANDLE) {
        return 0;
    }
    const int value = CrtInt(scroll_bar, kInteger);
    // Raised for the whole time of the scrolling and lowered at the end; a branch that returned
    // early would leave it raised.
    ++data->scrollbar_cb_running;
    if (bar == kTreeHsb) {
        // The scroll functions take a distance, not a position: value 120 at offset 100 scrolls by
        // 20.
        _ui_graph_scroll_h(g, value - g->x_offset);
    } else if (bar == kTreeAttribHsb) {
        _ui_tree_attr_window_scroll_h(data, value - data->h_offset);
        // Column headers are drawn shifted by h_offset, so they have to follow the cells.
        tree_sysdep()->redraw_headers(data);
    } else if (bar == kTreeVsb) {
        const int before = g->y_offset;
        // The vertical bar counts from the bottom: with a maximum offset of 500, value 500 shows
        // the top (offset 0) and value 380 gives offset 120. The inner max keeps the upper bound
        // from falling below 0, which std::clamp does not allow.
        g->y_offset = std::clamp(g->max_y_offset - value, 0, std::max(0, g->max_y_offset));
        g->visible_nodes.clear();
        // Going from offset 0 to 120 gives -120. Both panes are scrolled by this same amount,
        // which keeps cells level with their nodes.
        const int amount = before - g->y_offset;
        if (_ui_tree_has_visible_columns(data) != 0) {
            tree_sysdep()->scroll_attr_window(data, 9, amount);
        }
        ui_graph_sysdep()->scroll(g, 9, amount);
        tree_place_all_cell_components(g);
        _ui_graph_update_scrolling(g, 0);
    }
    --data->scrollbar_cb_running;
    return 1;
}

// Appends the names of the node and everything below it, parents before children; an unnamed node
// adds an empty string. The node must not be null.
int _ui_graph_collect_names(uiGraphNode* node, std::vector<std::string>* names) {
    // Depth first in child order with an explicit stack: a deep tree must not exhaust the call stack.
    std::vector<uiGraphNode*> stack{node};
    while (!stack.empty()) {
        uiGraphNode* n = stack.back();
        stack.pop_back();
        names->emplace_back(n->detail()->name != nullptr ? n->detail()->name : "");
        const size_t mark = stack.size();
        for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr; c = _ui_graph_next_sibling(c)) {
            stack.push_back(c);
        }
        // Only the children just pushed are reversed, so the first child is popped next. With D
        // waiting and children A, B, C, the stack D A B C becomes D C B A, and A's whole subtree
        // is done before B.
        std::reverse(stack.begin() + long(mark), stack.end());
    }
    return 1;
}
