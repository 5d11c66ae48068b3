// What the graph asks of its component.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/images.h"
#include "ui/kernel/operations.h"
#include "ui/native/html/document.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Codes for _ui_krn_do_operation_v, whose further arguments depend on the code: the first takes
// one ui_tree_ntype_op_t, the second a text and the address that receives the converted one.
constexpr int kTreeNodeTypeAddOperation = 2139;
constexpr int kGetFormattedTextOperation = 2447;

} // namespace

int graph_stricmp(const char* a, const char* b) {
    return btk_stricmp(a, b);
}

const char* graph_device_name(uiGraphTop* g) {
    const DBHandle tree = graph_component(g);
    // A missing component and a null name both end as "", so callers get a string they can read
    // without a null test.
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
        // Without a Tree the type goes straight into the graph, and the returned pointer is turned
        // into the operation's 0 or -1.
        return _ui_graph_add_node_type(g, type) != nullptr ? 0 : -1;
    }
    // Through the Tree's own operation, which keeps its lists of the types' names, texts and images
    // beside the graph's types.
    ui_tree_ntype_op_t op;
    op.name = type->name;
    op.help_text = type->help_text;
    op.prefix = type->prefix;
    op.append = type->append;
    // The type's first image serves the expanded state, its second the collapsed one.
    op.expanded_image = type->image_name;
    op.collapsed_image = type->second_image_name;
    return _ui_krn_do_operation_v(tree, kTreeNodeTypeAddOperation, &op);
}

int graph_style_index(uiGraphTop* g, const char* name) {
    const DBHandle tree = graph_component(g);
    return tree != DB_NULL_HANDLE && name != nullptr ? _ui_style_index_by_name(tree, name) : -1;
}

bool graph_text_is_html(const char16_t* text) {
    // A text-origin mark in front is not the marker.
    const char16_t* at = text;
    // The test may move `at` past a leading mark, so only an unmoved pointer means that the marker
    // stands at the very start.
    return text != nullptr && _ui_html_is_html(&at) == 1 && at == text;
}

void graph_append_converted(uiGraphTop* g, const char16_t* text, std::u16string* out) {
    const DBHandle tree = graph_component(g);
    char16_t* converted = nullptr;
    // Both a 0 return and a non-null result are needed; otherwise the text is appended as it came,
    // so it must not be null.
    if (tree != DB_NULL_HANDLE && _ui_krn_do_operation_v(tree, kGetFormattedTextOperation, text, &converted) == 0 &&
        converted != nullptr) {
        *out += converted;
    } else {
        *out += text;
    }
    // Runs on both paths, so a buffer set by a failed operation is released too.
    freemem_and_clear(&converted);
}

void graph_forget_cell_selection(uiGraphTop* g, uiGraphNode* n) {
    auto* data = static_cast<TreeData*>(g->tree_data);
    if (data == nullptr || g->deleting_all) {
        return;
    }
    const char* selected = nullptr;
    if (_ui_attr_retrieve(data->component, uiattr::k_TreeCellSelNode, &selected) < 0 || selected == nullptr ||
        selected[0] == '\0') {
        return;
    }
    const uiGraphNode* named = _ui_graph_find_node(g, selected);
    // The selection is kept only when its name finds another node; a node already out of the name
    // table is thus covered as well.
    if (named == n || named == nullptr) {
        _ui_tree_set_cell_selected(data, "", "");
    }
}

bool graph_image_size(uiImage image, int* width, int* height) {
    int32_t w = 0, h = 0;
    // The outputs are written only on success: _ui_graph_measure_node ignores the result and
    // relies on its zeros staying.
    if (image == kNoImage || _ui_krn_image_get_info(DBHandle(uint32_t(image)), &w, &h, nullptr, nullptr, nullptr) != 0) {
        return false;
    }
    *width = w;
    *height = h;
    return true;
}

int graph_node_height_margins(uiGraphTop* g, uiGraphNode* n) {
    constexpr int kNodePart = 174, kRowPart = 173;
    const int own = n->detail()->extra().style_id;
    // The node's own style counts only if it defines the node part itself; one that merely
    // inherits it gives way to the graph's default style.
    const int style = own > 0 && _ui_style_find_part_style(own, kNodePart, 0) == own ? own : g->default_style;
    int32_t margins[4] = {};
    _ui_style_get_margins(style, kNodePart, margins);
    // Entries 1 and 3 are the margins above and below. Margins of 0 and 3 give 1 + 3 = 4; row
    // margins of 2 and 2, which have no minimum, would make it 8.
    int sum = std::max(margins[1], 1) + std::max(margins[3], 1);
    if (graph_style_has_row_background(own)) {
        _ui_style_get_margins(own, kRowPart, margins);
        sum += margins[1] + margins[3];
    }
    return sum;
}

bool graph_style_has_row_background(int index) {
    constexpr int kRowBackgroundPart = 173;
    return index > 0 && _ui_style_find_part_style(index, kRowBackgroundPart, 0) == index;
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
        // The removal must name the same image, callback, graph and node as this call.
        _ui_image_add_watcher(DBHandle(image), image_frame, g, n);
        ++g->watched_images;
    }
}

void graph_unwatch_node_image(uiGraphTop* g, uiGraphNode* n) {
    // Reads the image the node holds now, so call this before that image is replaced; otherwise
    // the old watcher stays registered.
    const uiImage image = n->detail()->extra().image;
    if (image != kNoImage) {
        _ui_image_remove_watcher(DBHandle(image), image_frame, g, n);
        --g->watched_images;
    }
}

int _ui_graph_image_changed(uiGraphTop* g, uiGraphNode* n) {
    // The node is not marked changed, so this asks for no new measuring; while the graph is held,
    // the draw is only queued.
    _ui_graph_draw_node(g, n);
    return 1;
}
