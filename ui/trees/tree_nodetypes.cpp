// The node-type operations of a Tree: a type lives as a graph node type and as one element of each
// of the six parallel array attributes, and the operations keep the two in step.
#include "ui/graphics/base/images.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/images.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

using namespace uiattr;

// Delete walks this list. A type holds the same index in each of these arrays, so an array left
// out here would keep a stale element and shift against the others.
constexpr int kArrays[] = {kTreeNodeTypeNames,   kTreeNodeTypeHelpTexts,      kTreeNodeTypePrefixs,
                           kTreeNodeTypeAppends, kTreeNodeTypeExpandedImages, kTreeNodeTypeCollapsedImages};

// Null when the Tree has no data yet. Known takes that null and reports the type as not found.
uiGraphTop* GraphOf(DBHandle tree) {
    TreeData* data = tree_data_of(tree);
    return data != nullptr ? data->graph : nullptr;
}

// The position found in the names array serves the other five as well. Null entries are passed
// over, and -1 means the name is absent or the array is empty.
int IndexOf(DBHandle tree, const char* name) {
    const int n = _ui_attr_count(tree, kTreeNodeTypeNames);
    auto* names = static_cast<char**>(_ui_attr_retrieve_ptr(tree, kTreeNodeTypeNames));
    for (int i = 0; names != nullptr && i < n; ++i) {
        if (names[i] != nullptr && std::strcmp(names[i], name) == 0) {
            return i;
        }
    }
    return -1;
}

// The attribute layer takes an array of pointers, so the address of the parameter serves as an
// array of one.
void Append(DBHandle tree, int attribute, const void* element) {
    _ui_attr_insert_array(tree, attribute, &element, 1, -1);
}

// The removal goes first, so the new element lands on the vacated index and the elements behind it
// return to their places. An index looked up before stays valid afterwards.
void Replace(DBHandle tree, int attribute, int index, const void* element) {
    _ui_attr_remove_array(tree, attribute, 1, index);
    _ui_attr_insert_array(tree, attribute, &element, 1, index);
}

// The largest image size covers every image a type names: the image is loaded through the Tree's
// image search and measured.
void MeasureImage(DBHandle tree, uiGraphTop* g, const char* name) {
    if (name == nullptr || name[0] == '\0' || _ui_image_load(name, _ui_krn_get_search_id(tree)) != 0) {
        return;
    }
    const DBHandle image = _ui_krn_image_handle(name);
    int32_t width = 0, height = 0;
    if (image == DB_NULL_HANDLE || _ui_krn_image_get_info(image, &width, &height, nullptr, nullptr, nullptr) != 0) {
        return;
    }
    // These maxima only grow here: replacing a type's image with a smaller one leaves them as they
    // were. With 16 by 16 stored, an image of 24 by 12 gives 24 by 16.
    g->max_image_width = std::max(g->max_image_width, width);
    g->max_image_height = std::max(g->max_image_height, height);
}

bool Checked(const ui_tree_ntype_op_t* t) {
    if (t == nullptr || t->name == nullptr || t->name[0] == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "Bad ui_tree_ntype_t");
        return false;
    }
    return true;
}

// A null graph and an unknown name end in the same message, so callers need only test the result
// for null.
uiGraphNodeType* Known(uiGraphTop* g, const char* name) {
    uiGraphNodeType* type = g != nullptr ? _ui_graph_find_node_type(g, name) : nullptr;
    if (type == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "NodeType \"%s\" not found", name);
    }
    return type;
}

// The old text is freed before the new one is copied, so the value must not point into the field's
// current text.
void SetWide(char16_t** field, const char16_t* value) {
    std::free(*field);
    *field = graph_wcsdup(value);
}

void SetNarrow(char** field, const char* value) {
    std::free(*field);
    *field = graph_strdup(value);
}

// Allocated with new[], so the receiver releases it with delete[], unlike the fields of the type
// itself, which are released with free. The length counts 16-bit units: two units of text copy
// three with the zero, 6 bytes.
char16_t* NewWide(const char16_t* s) {
    if (s == nullptr) {
        return nullptr;
    }
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    auto* copy = new char16_t[n + 1];
    std::memcpy(copy, s, (n + 1) * sizeof(char16_t));
    return copy;
}

char* NewNarrow(const char* s) {
    if (s == nullptr) {
        return nullptr;
    }
    auto* copy = new char[std::strlen(s) + 1];
    std::strcpy(copy, s);
    return copy;
}

} // namespace

// The graph's type is added first, because that step can fail: a bad record, a duplicate name or a
// failed allocation returns before an array is touched. The six appends follow together, which
// gives the new type the same index in each array.
int _ui_tree_add_nodetype_op(DBHandle tree, const ui_tree_ntype_op_t* t) {
    if (!Checked(t)) {
        return -1;
    }
    uiGraphTop* g = GraphOf(tree);
    if (g == nullptr) {
        return -1;
    }
    if (_ui_graph_find_node_type(g, t->name) != nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "NodeType \"%s\" already exists", t->name);
        return -1;
    }
    ui_tree_ntype_t d;
    d.name = t->name;
    d.help_text = t->help_text;
    d.prefix = t->prefix;
    d.append = t->append;
    d.image_name = t->expanded_image;
    d.second_image_name = t->collapsed_image;
    if (_ui_graph_add_node_type(g, &d) == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "Failed to allocate data structure for NodeType \"%s\"", t->name);
        return -1;
    }
    // A null text is stored as an empty string, so each array still gains one element and the
    // indexes stay parallel.
    auto wide = [](const char16_t* s) { return static_cast<const void*>(s != nullptr ? s : u""); };
    auto narrow = [](const char* s) { return static_cast<const void*>(s != nullptr ? s : ""); };
    Append(tree, kTreeNodeTypeNames, t->name);
    Append(tree, kTreeNodeTypeHelpTexts, wide(t->help_text));
    Append(tree, kTreeNodeTypePrefixs, wide(t->prefix));
    Append(tree, kTreeNodeTypeAppends, wide(t->append));
    Append(tree, kTreeNodeTypeExpandedImages, narrow(t->expanded_image));
    Append(tree, kTreeNodeTypeCollapsedImages, narrow(t->collapsed_image));
    MeasureImage(tree, g, t->expanded_image);
    MeasureImage(tree, g, t->collapsed_image);
    return 0;
}

// Only the fields whose bit is set in the mask change, each in the graph's type and in its array
// at the same index. The name is the key and cannot be changed here.
int _ui_tree_modify_nodetype_op(DBHandle tree, const ui_tree_ntype_op_t* t) {
    if (!Checked(t)) {
        return -1;
    }
    uiGraphNodeType* type = Known(GraphOf(tree), t->name);
    if (type == nullptr) {
        return -1;
    }
    // Looked up once for the whole call; Replace keeps positions, so the index holds for each
    // field that follows.
    const int index = IndexOf(tree, t->name);
    if (index < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Did not find NodeType \"%s\" on component <%s>",
                      "_ui_tree_modify_nodetype_op", t->name, _ui_msg_component_path(tree));
        return -1;
    }
    int result = 0;
    const char* who = "_ui_tree_modify_nodetype_op";
    struct WideField {
        uint32_t bit;
        const char16_t* value;
        char16_t** field;
        int attribute;
        const char* missing;
    };
    // One row per wide text: its mask bit, new value, place in the type and array. A mask of 5
    // changes the help text (1) and the append text (4) and leaves the prefix (2) alone.
    const WideField wide[] = {
        {1, t->help_text, &type->help_text, kTreeNodeTypeHelpTexts, "%s: Helptext is NULL"},
        {2, t->prefix, &type->prefix, kTreeNodeTypePrefixs, "%s: Prefix string is NULL"},
        {4, t->append, &type->append, kTreeNodeTypeAppends, "%s: Append string is NULL"},
    };
    for (const WideField& f : wide) {
        if ((t->mask & f.bit) == 0) {
            continue;
        }
        // A selected field with a null value is reported and makes the result -1, but the
        // remaining fields are still applied.
        if (f.value == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, f.missing, who);
            result = -1;
            continue;
        }
        SetWide(f.field, f.value);
        Replace(tree, f.attribute, index, f.value);
    }
    if ((t->mask & 8) != 0) {
        if (t->expanded_image == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Expanded image is NULL", who);
            result = -1;
        } else {
            SetNarrow(&type->image_name, t->expanded_image);
            Replace(tree, kTreeNodeTypeExpandedImages, index, t->expanded_image);
            MeasureImage(tree, GraphOf(tree), t->expanded_image);
        }
    }
    if ((t->mask & 16) != 0) {
        if (t->collapsed_image == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: collapsed image is NULL", who);
            return -1;
        }
        SetNarrow(&type->second_image_name, t->collapsed_image);
        Replace(tree, kTreeNodeTypeCollapsedImages, index, t->collapsed_image);
        MeasureImage(tree, GraphOf(tree), t->collapsed_image);
    }
    // Runs after the fields are stored, since measuring has to see the new prefix, append text and
    // images.
    graph_remeasure_type(type);
    return result;
}

// Answers come from the graph's type, not from the arrays. Each requested field receives its own
// new[] copy, or null where the type has none; fields without their mask bit are left untouched.
int _ui_tree_inquire_nodetype_op(DBHandle tree, ui_tree_ntype_op_t* t) {
    if (!Checked(t)) {
        return -1;
    }
    const uiGraphNodeType* type = Known(GraphOf(tree), t->name);
    if (type == nullptr) {
        return -1;
    }
    if ((t->mask & 1) != 0) {
        t->help_text = NewWide(type->help_text);
    }
    if ((t->mask & 2) != 0) {
        t->prefix = NewWide(type->prefix);
    }
    if ((t->mask & 4) != 0) {
        t->append = NewWide(type->append);
    }
    if ((t->mask & 8) != 0) {
        t->expanded_image = NewNarrow(type->image_name);
    }
    if ((t->mask & 16) != 0) {
        t->collapsed_image = NewNarrow(type->second_image_name);
    }
    return 0;
}

int _ui_tree_delete_nodetype_op(DBHandle tree, const char* const* name) {
    if (name == nullptr || *name == nullptr || (*name)[0] == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "Bad ui_tree_ntype_t");
        return -1;
    }
    uiGraphNodeType* type = Known(GraphOf(tree), *name);
    if (type == nullptr) {
        return -1;
    }
    // A missing index is not reported yet: the graph's type is checked and deleted first, and only
    // then does the -1 matter.
    const int index = IndexOf(tree, *name);
    // Two signs of use are tested: the node counter, and the type's queue, which is empty when its
    // link leads back to itself.
    if (type->node_count > 0 || type->queue.detail()->type_next != &type->queue) {
        _ui_msg_error(UI_MSG_APPLICATION, "NodeType \"%s\" has nodes associated - Cannot delete", *name);
        return -1;
    }
    if (_ui_graph_delete_node_type(type, 0) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "NodeType \"%s\" has nodes associated - Cannot delete", *name);
        return -1;
    }
    // The graph's type is gone either way: arrays that lost it already are reported.
    if (index < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Did not find NodeType \"%s\" in UI database!",
                      "_ui_tree_delete_nodetype_op", *name);
        return -1;
    }
    for (int attribute : kArrays) {
        // An array too short to hold the index is skipped. With index 2, an array of 2 elements is
        // left alone and one of 3 loses its last.
        if (_ui_attr_count(tree, attribute) > index) {
            _ui_attr_remove_array(tree, attribute, 1, index);
        }
    }
    return 0;
}
