// The Tree's operations: one row per operation id with the words of its messages and the routine that
// reads its arguments, checks them and carries it out; ids without a row go to the inherited routine.
// Beside it, the node-request dispatch and the replay of recorded actions.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/help_bubble.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"
#include "ui/native/base/window_services.h"
#include "ui/trees/graph_detail.h"
#include "ui/kernel/timers.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_ops_detail.h"
#include "ui/trees/tree_slots.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

constexpr int kOpsFillRects = 2064;
constexpr int kOpsMoveCursor = 2185;
constexpr int kOpsReplayAction = 2182;
// The standard wait of a playback step.
constexpr int kPlaybackDelay = -1;
// These ids have rows in kRows below, so the kernel calls made with them come back to this file's
// own handlers. The numbers must agree with the table.
constexpr int kOpsItemInquire = 2202;
constexpr int kOpsItemModify = 2201;
constexpr int kOpsSetLastEnteredCell = 2215;

struct Row;
using Handler = int (*)(DBHandle tree, const Row& row, ui_krn_args* args);

// The handler receives its own row, so one routine can serve several ids and tell them apart by
// kind or id.
struct Row {
    int32_t id;
    const char* words; // "Tree InsertItem" and the like
    Handler handler;
    int32_t kind; // a routine's variant: by name 0, by index 1; inquire 1 and retrieve 2
};

// Takes one argument and moves the cursor on, so the order of the calls must be the order in which
// the caller passed the values.
const char* Word(ui_krn_args* args) {
    return static_cast<const char*>(args->next_pointer());
}

// Stricter than tree_data_of: data without a graph also counts as none. Routines that need only
// the columns call tree_data_of instead.
TreeData* DataOf(DBHandle tree) {
    TreeData* data = tree_data_of(tree);
    return data != nullptr && data->graph != nullptr ? data : nullptr;
}

// Receives the cursor as it stands, so a handler that may end here must not have consumed
// arguments from it first.
int Super(DBHandle tree, int operation, ui_krn_args* args) {
    const ui_inst_methods& up = tree_inherited_methods();
    return up.do_operation != nullptr ? up.do_operation(tree, operation, args) : -1;
}

// 1 to go on with the names or indexes, 0 for a count of 0, -1 after the message.
int Counted(const char* words, int count, const void* values, const char* what) {
    // Tested before the pointer, so a count of 0 with a null list is no error. Callers return the
    // 0 unchanged, which is their success value.
    if (count == 0) {
        return 0;
    }
    if (count < 0 || values == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: No %s specified", words, what);
        return -1;
    }
    return 1;
}

// An empty name and an unknown one get different messages; a Tree without a graph is reported like
// an unknown name. A null result has already been reported, so callers just return -1.
uiGraphNode* NamedItem(DBHandle tree, const Row& row, const char* name) {
    if (tree_text_empty(name)) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Item name is NULL for %s", row.words, tree_path(tree));
        return nullptr;
    }
    TreeData* data = DataOf(tree);
    uiGraphNode* n = data != nullptr ? _ui_graph_find_node(data->graph, name) : nullptr;
    if (n == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s does not contain an item named %s", tree_path(tree), name);
    }
    return n;
}

// ---- Items and rows.

int InsertItemOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    // Exactly one of these two lines consumes an argument: the neighbour's name for kind 0, the
    // position for kind 1. The new item's name follows in both forms, and the rest of the list is
    // left for tree_insert_item.
    const char* relative = row.kind == 0 ? Word(args) : nullptr;
    const int index = row.kind == 1 ? args->next_int() : -1;
    const char* name = Word(args);
    TreeData* data = DataOf(tree);
    if (data == nullptr) {
        return -1;
    }
    uiGraphNode* anchor = tree_text_empty(relative) ? nullptr : _ui_graph_find_node(data->graph, relative);
    // An empty neighbour name means no anchor, which is allowed; a name that is given but not
    // found is an error.
    if (!tree_text_empty(relative) && anchor == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s does not contain an item named %s", tree_path(tree), relative);
        return -1;
    }
    if (tree_text_empty(name)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree InsertItem: No item specified");
        return -1;
    }
    // The name's hash serves this lookup and the add.
    const uint32_t hash = graph_name_hash_near(data->graph, name);
    if (graph_find_node_hashed(data->graph, name, hash) != nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s already contains an item named %s", tree_path(tree), name);
        return -1;
    }
    return tree_insert_item(tree, data, anchor, index, name, hash, args);
}

// Reading the name leaves the cursor at the attribute list, which the called routine consumes.
// Kinds 1 and 2 take the same path; what sets a retrieve apart is done in tree_do_operation after
// the handler returns.
int ItemOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    uiGraphNode* n = NamedItem(tree, row, Word(args));
    if (n == nullptr) {
        return -1;
    }
    if (row.kind == 0) {
        return tree_item_modify(tree, n, args);
    }
    return tree_item_inquire(tree, n, args);
}

int RowOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    uiGraphNode* n = NamedItem(tree, row, Word(args));
    if (n == nullptr) {
        return -1;
    }
    // Inquire and retrieve share the second call, as in ItemOp.
    return row.kind == 0 ? tree_row_modify(tree, n, args) : tree_row_inquire(tree, n, args);
}

int DeleteItemsOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    int count = 1;
    const char* one = nullptr;
    // Points at the variable, not at its value, so filling it later turns the single form into a
    // list of one name and both forms share the rest.
    const char* const* names = &one;
    if (row.kind == 0) {
        count = args->next_int();
        names = static_cast<const char* const*>(args->next_pointer());
    } else {
        one = Word(args);
    }
    if (const int go = Counted("Tree DeleteItems", count, names, "items"); go != 1) {
        return go;
    }
    TreeData* data = DataOf(tree);
    if (data == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s does not contain any items", tree_path(tree));
        return -1;
    }
    // The hold spans the whole batch. Begin and end must pair, so there is no return between them
    // and the result waits in a variable.
    _ui_tree_begin_hold(data);
    const int result = tree_delete_items(tree, count, names);
    _ui_tree_end_hold(data);
    return result;
}

// The answer goes into the flag and the result only tells whether the question could be asked: an
// unknown name gives flag 0 and result 0, a missing pointer gives -1.
int NodeExistOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const char* name = Word(args);
    auto* flag = static_cast<int32_t*>(args->next_pointer());
    if (name == nullptr || flag == nullptr) {
        return -1;
    }
    TreeData* data = DataOf(tree);
    *flag = data != nullptr && _ui_graph_find_node(data->graph, name) != nullptr ? 1 : 0;
    return 0;
}

int ItemAtPointOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const auto* point = static_cast<const int32_t*>(args->next_pointer());
    auto** name = static_cast<char**>(args->next_pointer());
    return tree_item_at_point(tree, point, name);
}

// The arguments are the point, then the places for the rectangle, the label and the help text.
// They are read into locals one statement at a time, because the order in which a call's own
// arguments are evaluated is not fixed.
int DisplayTextOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const auto* point = static_cast<const int32_t*>(args->next_pointer());
    auto* rect = static_cast<int32_t*>(args->next_pointer());
    auto** label = static_cast<char16_t**>(args->next_pointer());
    auto** help = static_cast<char16_t**>(args->next_pointer());
    return tree_display_text_at_point(tree, point, rect, label, help);
}

// The count is required, while the place for the names may be null when only the number is wanted.
int ViewableNodesOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const char* first = Word(args);
    const char* last = Word(args);
    auto* count = static_cast<int32_t*>(args->next_pointer());
    auto*** names = static_cast<char***>(args->next_pointer());
    if (tree_text_empty(first) || tree_text_empty(last)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree GetViewableNodes: Node name is NULL for %s", tree_path(tree));
        return -1;
    }
    if (count == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree GetViewableNodes: Count is NULL for %s", tree_path(tree));
        return -1;
    }
    std::vector<std::string> found;
    tree_get_viewable_nodes(tree, first, last, &found);
    *count = int32_t(found.size());
    if (names != nullptr) {
        // One slot more than the names found, for the closing null. The array comes from new[] and
        // each text from graph_strdup. With nothing found the caller still receives an array,
        // holding just the null, and the result is -1.
        auto** out = new char*[found.size() + 1];
        for (size_t i = 0; i < found.size(); ++i) {
            out[i] = graph_strdup(found[i].c_str());
        }
        out[found.size()] = nullptr;
        *names = out;
    }
    return *count < 1 ? -1 : 0;
}

int RowCellLabelsOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const char* node = Word(args);
    const auto* text = static_cast<const char16_t*>(args->next_pointer());
    if (node == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree SetRowCellLabels: Node name is NULL");
        return -1;
    }
    return tree_set_row_cell_labels(tree, node, text);
}

// ---- Obsolete node operations with their current equivalents.

int NodeDeleteOp(DBHandle tree, const Row&, ui_krn_args* args) {
    // The name is the only argument. Operation 2 leads tree_modify_node to tree_node_delete.
    uiGraphNodeRequest r;
    r.name = Word(args);
    r.operation = 2;
    return tree_modify_node(tree, &r);
}

// A zero-ended list of {field code, value} pairs into the request; an unknown code is skipped.
// Returns the names of the fields read, for the obsolete notices.
std::vector<const char*> ReadNodeFields(ui_krn_args* args, uiGraphNodeRequest* r) {
    std::vector<const char*> fields;
    // Each pass reads a code and then its value, so the cursor is always at a code when the loop
    // comes round. An empty list is a single 0.
    for (int code = args->next_int(); code != 0; code = args->next_int()) {
        switch (code) {
        // Each case must read its value in the width the caller passed, pointer or int, or the
        // following codes would be read from the wrong place.
        case kReqLabel:
            r->label = static_cast<const char16_t*>(args->next_pointer());
            fields.push_back("UI_TREE_NODE_LABEL");
            break;
        case kReqHelpText:
            r->help_text = static_cast<const char16_t*>(args->next_pointer());
            fields.push_back("UI_TREE_NODE_HELPTEXT");
            break;
        case kReqNodeType:
            r->node_type = static_cast<const char*>(args->next_pointer());
            fields.push_back("UI_TREE_NODE_TYPE");
            break;
        case kReqIndicateChildren:
            r->indicate_children = args->next_int();
            fields.push_back("UI_TREE_NODE_HAS_CHILDREN");
            break;
        case kReqVisible:
            r->visible = args->next_int();
            fields.push_back("UI_TREE_NODE_VISIBLE");
            break;
        case kReqExpanded:
            r->expanded = args->next_int();
            fields.push_back("UI_TREE_NODE_EXPANDED");
            break;
        case kReqSelected:
            r->selected = args->next_int();
            fields.push_back("UI_TREE_NODE_SELECTED");
            break;
        case kReqUserData:
            r->user_data = args->next_pointer();
            fields.push_back("UI_TREE_NODE_USER_DATA");
            break;
        case kReqSensitive:
            r->sensitive = args->next_int();
            fields.push_back("UI_TREE_NODE_SENSITIVE");
            break;
        // The field is taken and its mask bit set, but no name is added to the result, so it
        // causes no obsolete notice.
        case kReqImageSpace:
            r->image_space = args->next_int();
            break;
        default:
            // An unknown code's value is passed over with it.
            args->next_pointer();
            // This continues the for loop, not the switch, so the mask below gains no bit for a
            // code nobody reads.
            continue;
        }
        // The field codes double as mask bits, so the code itself is merged in.
        r->mask |= uint32_t(code);
    }
    return fields;
}

int NodeModifyObsoleteOp(DBHandle tree, const Row&, ui_krn_args* args) {
    uiGraphNodeRequest r;
    r.name = Word(args);
    r.operation = 4;
    // The list is read before the loop body runs, so the request is complete when it is passed on.
    // There is one notice per named field and none for an empty list.
    for (const char* field : ReadNodeFields(args, &r)) {
        _ui_msg_error(UI_MSG_APPLICATION, "UI_tree_node_modify_Op of %s is obsolete - use UI_item_modify_Op", field);
    }
    return tree_modify_node(tree, &r);
}

// Kinds: add 0, add before a sibling 1.
int NodeAddObsoleteOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_APPLICATION, row.kind == 1
                                          ? "Tree UI_tree_node_add_before_Op is obsolete - use UI_insert_item_Op"
                                          : "Tree UI_tree_node_add_Op is obsolete - use UI_insert_item_Op");
    // The fixed arguments are name, label, parent and type, then for kind 1 the sibling to stand
    // before, and last the field list.
    uiGraphNodeRequest r;
    r.name = Word(args);
    const auto* label = static_cast<const char16_t*>(args->next_pointer());
    const char* parent = Word(args);
    const char* type = Word(args);
    if (row.kind == 1) {
        r.before = Word(args);
    }
    // Both numbers reach tree_node_add, which gets the request with its operation and so can tell
    // them apart.
    r.operation = row.kind == 1 ? 7 : 1;
    ReadNodeFields(args, &r);
    // Assigned after the list is read, so the positional label, parent and type win over a label
    // or type repeated in the list. The three mask bits are set here because the list need not
    // have named them.
    r.label = label;
    r.parent = parent;
    r.node_type = type;
    r.mask |= kReqLabel | kReqParent | kReqNodeType;
    return tree_modify_node(tree, &r);
}

// From malloc, so the caller frees it with free. An empty text gives a copy of one zero unit, not
// null; null means the allocation failed. Two units of text take 6 bytes.
char16_t* WideCopy(const std::u16string& text) {
    auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (copy != nullptr) {
        std::copy(text.begin(), text.end(), copy);
        copy[text.size()] = 0;
    }
    return copy;
}

// The byte counterpart of WideCopy, with the same ownership. The size includes the closing zero
// that c_str supplies.
char* TextCopy(const std::string& text) {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

// Each field's value is where its answer goes; texts are copies the caller frees.
int NodeInquireObsoleteOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const char* name = Word(args);
    struct Field {
        int code;
        void* out;
    };
    std::vector<Field> fields;
    // The whole list is collected first, because the inquiry wants the mask of all fields before
    // the first answer can be written.
    for (int code = args->next_int(); code != 0; code = args->next_int()) {
        fields.push_back({code, args->next_pointer()});
    }
    uiGraphNodeRequest r;
    r.name = name;
    r.operation = 5;
    for (const Field& f : fields) {
        r.mask |= uint32_t(f.code);
    }
    // On failure nothing has been written to the caller's places yet.
    if (tree_inquire_node(tree, &r) != 0) {
        return -1;
    }
    // The lookup relies on the inquiry above having succeeded for this name; the node itself is
    // needed for the counts and flags that are read directly below.
    uiGraphNode* n = _ui_graph_find_node(DataOf(tree)->graph, name);
    // Fields answered by the switch but not listed here, the image space and the child indication,
    // produce no notice.
    static const struct {
        int code;
        const char* name;
    } kNames[] = {{kReqLabel, "UI_TREE_NODE_LABEL"},           {kReqHelpText, "UI_TREE_NODE_HELPTEXT"},
                  {kReqParent, "UI_TREE_NODE_PARENT"},         {kReqNodeType, "UI_TREE_NODE_TYPE"},
                  {kReqChildCount, "UI_TREE_NODE_NUM_CHILDREN"}, {kReqChildren, "UI_TREE_NODE_CHILDREN"},
                  {kReqVisible, "UI_TREE_NODE_VISIBLE"},       {kReqExpanded, "UI_TREE_NODE_EXPANDED"},
                  {kReqSelected, "UI_TREE_NODE_SELECTED"},     {kReqUserData, "UI_TREE_NODE_USER_DATA"},
                  {kReqSensitive, "UI_TREE_NODE_SENSITIVE"}};
    for (const Field& f : fields) {
        // A field without a place for its answer is passed over entirely, with no notice either.
        if (f.out == nullptr) {
            continue;
        }
        // Texts, parent and children come from the filled request; the counts, flags and user data
        // are read from the node.
        switch (f.code) {
        case kReqLabel:
            *static_cast<char16_t**>(f.out) = WideCopy(r.label_out);
            break;
        case kReqHelpText:
            *static_cast<char16_t**>(f.out) = WideCopy(r.help_text_out);
            break;
        case kReqParent:
            *static_cast<char**>(f.out) = r.parent != nullptr ? TextCopy(r.parent) : nullptr;
            break;
        case kReqNodeType:
            *static_cast<char**>(f.out) = TextCopy(r.node_type_out);
            break;
        case kReqChildCount:
            *static_cast<int32_t*>(f.out) = n->ring.child_count;
            break;
        case kReqChildren: {
            // A copy of each child's name in an array the caller frees with them.
            auto** names = static_cast<char**>(std::calloc(r.children.size() + 1, sizeof(char*)));
            for (size_t i = 0; names != nullptr && i < r.children.size(); ++i) {
                names[i] = TextCopy(r.children[i]);
            }
            *static_cast<char***>(f.out) = names;
            break;
        }
        // Answered from the children the node has now, 1 for at least one, rather than from a
        // stored indication.
        case kReqIndicateChildren:
            *static_cast<int32_t*>(f.out) = n->ring.child_count > 0 ? 1 : 0;
            break;
        case kReqVisible:
            *static_cast<int32_t*>(f.out) = (n->flags & kNodeVisible) != 0 ? 1 : 0;
            break;
        case kReqExpanded:
            *static_cast<int32_t*>(f.out) = (n->flags & kNodeExpanded) != 0 ? 1 : 0;
            break;
        case kReqSelected:
            *static_cast<int32_t*>(f.out) = (n->flags & kNodeSelected) != 0 ? 1 : 0;
            break;
        case kReqUserData:
            *static_cast<void**>(f.out) = n->detail()->extra().user_data;
            break;
        case kReqSensitive:
            *static_cast<int32_t*>(f.out) = (n->flags & kNodeSensitive) != 0 ? 1 : 0;
            break;
        case kReqImageSpace:
            *static_cast<int32_t*>(f.out) = n->detail()->extra().image_space;
            break;
        default:
            // Skips the notice loop for a code that was not answered.
            continue;
        }
        for (const auto& known : kNames) {
            if (known.code == f.code) {
                _ui_msg_error(UI_MSG_APPLICATION, "UI_tree_node_inquire_Op of %s is obsolete - use UI_item_inquire_Op",
                              known.name);
            }
        }
    }
    return 0;
}

// The column field list: title, width in characters, visible, justification; other codes are skipped.
// Kinds: create 0, modify 1, inquire 2.
int ColumnObsoleteOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    // These tables are indexed by the row's kind, so a kind added to the table needs an entry in
    // each. Creating a column has null entries and gives no notice.
    static const char* const kWords[] = {nullptr, "UI_tree_modify_attr_col_Op of %s is obsolete - use UI_column_modify_Op",
                                         "UI_tree_inquire_attr_col_Op of %s is obsolete - use UI_column_inquire_Op"};
    static const char* const kFieldNames[] = {"UI_TREE_COLUMN_TITLE", "UI_TREE_COLUMN_WIDTH", "UI_TREE_COLUMN_VISIBLE",
                                              "UI_TREE_COLUMN_JUSTIFY"};
    static const char* const kNotices[] = {nullptr,
                                           "Tree UI_tree_modify_attr_col_Op is obsolete - use UI_column_modify_Op",
                                           "Tree UI_tree_inquire_attr_col_Op is obsolete - use UI_column_inquire_Op"};
    if (kNotices[row.kind] != nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s", kNotices[row.kind]);
    }
    TreeColumnSpec spec;
    spec.name = Word(args);
    // Kinds 0, 1 and 2 become operations 1, 2 and 3 of the column request.
    spec.operation = row.kind + 1;
    struct Field {
        int code;
        void* out;
    };
    std::vector<Field> fields;
    for (int code = args->next_int(); code != 0; code = args->next_int()) {
        // In an inquiry each value is an address to write to, whatever the field, so it is kept as
        // it is, unknown codes included. They are sorted out when the answers are written.
        if (row.kind == 2) {
            fields.push_back({code, args->next_pointer()});
            continue;
        }
        switch (code) {
        case kColTitle:
            spec.title = static_cast<const char16_t*>(args->next_pointer());
            break;
        case kColWidthChars:
            spec.width_chars = args->next_int();
            break;
        case kColVisible:
            spec.visible = args->next_int();
            break;
        case kColJustification:
            spec.justification = args->next_int();
            break;
        default:
            args->next_pointer();
            // Passed over together with its value: neither the mask nor the notice list gets the
            // code.
            continue;
        }
        spec.mask |= uint32_t(code);
        fields.push_back({code, nullptr});
    }
    if (row.kind == 0) {
        // A new column takes its resizability from the Tree's own attribute, since the old field
        // list is not read for one.
        spec.resizable = _ui_attr_retrieve_int(tree, kResizableCols);
        spec.mask |= kColResizable;
    }
    if (row.kind != 2) {
        if (row.kind == 1) {
            for (const Field& f : fields) {
                // Turns a code into its place in the names: 1, 2 and 4 halve to 0, 1 and 2. Code 8
                // would halve to 4, past the end, so it is set to 3 by hand. Only the four known
                // codes reach this line.
                _ui_msg_error(UI_MSG_APPLICATION, kWords[1], kFieldNames[f.code == 8 ? 3 : f.code / 2]);
            }
        }
        return tree_modify_column(tree, &spec);
    }
    TreeData* data = DataOf(tree);
    // Only known fields enter the mask; other codes stay in the list and are skipped again at the
    // end.
    for (const Field& f : fields) {
        if (f.code == kColTitle || f.code == kColWidthChars || f.code == kColVisible || f.code == kColJustification) {
            spec.mask |= uint32_t(f.code);
        }
    }
    // The calls run left to right and stop at the first failure, so the column is not looked up
    // without data. The inquiry answers 0 for failure, the opposite of the operations' own
    // results.
    if (data == nullptr || _ui_tree_col_find(data, spec.name) == nullptr || _ui_tree_col_inquire(data, &spec) == 0) {
        return -1;
    }
    for (const Field& f : fields) {
        switch (f.code) {
        case kColTitle:
            // A null address drops the value only; the obsolete notice below still appears for the
            // field.
            if (f.out != nullptr) {
                *static_cast<char16_t**>(f.out) = WideCopy(spec.title_out);
            }
            break;
        // The three numeric fields share one assignment that picks the value by code.
        case kColWidthChars:
        case kColVisible:
        case kColJustification:
            if (f.out != nullptr) {
                *static_cast<int32_t*>(f.out) = f.code == kColWidthChars ? spec.width_chars
                                                : f.code == kColVisible  ? spec.visible
                                                                         : spec.justification;
            }
            break;
        default:
            continue;
        }
        _ui_msg_error(UI_MSG_APPLICATION, kWords[2], kFieldNames[f.code == 8 ? 3 : f.code / 2]);
    }
    return 0;
}

// Arguments are the item, its new parent and the sibling to stand before. They travel in the
// request unchecked, and operation 3 takes them to tree_node_move.
int NodeMoveOp(DBHandle tree, const Row&, ui_krn_args* args) {
    uiGraphNodeRequest r;
    r.name = Word(args);
    r.parent = Word(args);
    r.before = Word(args);
    r.operation = 3;
    return tree_modify_node(tree, &r);
}

int NodeRenameOp(DBHandle tree, const Row&, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_APPLICATION, "Tree UI_tree_node_rename_Op is obsolete - use UI_item_modify_Op");
    uiGraphNodeRequest r;
    r.name = Word(args);
    // The new name travels in the request's general value field, which is not const, hence the
    // cast.
    r.value = const_cast<char*>(Word(args));
    r.operation = 6;
    return tree_modify_node(tree, &r);
}

int NodeExpandOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    uiGraphNodeRequest r;
    r.name = Word(args);
    // The expand form reads one more argument: nonzero gives -1 for all levels, 0 gives 1 for this
    // level. The collapse form reads nothing further and gives 0.
    r.expanded = row.kind == 0 ? (args->next_int() != 0 ? -1 : 1) : 0;
    // Opening every level has no single-item replacement, so only the other two are reported.
    if (r.expanded == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "UI_tree_node_collapse_Op is obsolete - use UI_item_modify_Op");
    } else if (r.expanded == 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "UI_tree_node_expand_Op is obsolete - use UI_item_modify_Op");
    }
    // Only the expansion bit is set, so operation 4 goes to tree_node_modify with no other field
    // marked.
    r.mask = kReqExpanded;
    r.operation = 4;
    return tree_modify_node(tree, &r);
}

// The cell label copied into the caller's buffer of `size` units: at most size - 1 and a zero, never
// half of a surrogate pair; the length is what was copied, or the whole label's with no room given.
int GetDisplayAttrOp(DBHandle tree, const Row&, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_APPLICATION, "Tree UI_tree_get_node_display_attr_Op is obsolete - use UI_cell_inquire_Op");
    const char* node = Word(args);
    const char* column = Word(args);
    auto* buffer = static_cast<char16_t*>(args->next_pointer());
    const int size = args->next_int();
    auto* length = static_cast<int32_t*>(args->next_pointer());
    TreeData* data = DataOf(tree);
    const char16_t* label = nullptr;
    const int result =
        data != nullptr ? tree_node_get_cell_attr(data, data->graph, node, column, kLabel, &label) : -1;
    // A failed lookup and a null label both become an empty text, so the code below has one case
    // to handle. The failure itself is kept in the result.
    const std::u16string text = result == 0 && label != nullptr ? label : u"";
    // Asks for the length only: the buffer is not touched and the whole label's length is given.
    if (size <= 0 || buffer == nullptr) {
        if (length != nullptr) {
            *length = int32_t(text.size());
        }
        return result;
    }
    // Room is left for the zero: a size of 4 with a label of 6 units copies 3. A size of 1 copies
    // none and writes just the zero.
    size_t n = std::min(text.size(), size_t(size - 1));
    // Only a shortened text can end on half a pair. A label of one letter and one pair has 3
    // units; size 3 allows 2, the second is the pair's first half, so only the letter is copied.
    if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) {
        --n;
    }
    std::copy(text.begin(), text.begin() + long(n), buffer);
    buffer[n] = 0;
    if (length != nullptr) {
        *length = int32_t(n);
    }
    return result;
}

int DisplayCompOp(DBHandle tree, const Row&, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_APPLICATION,
                  "Tree UI_tree_set_node_display_comp_Op is obsolete - use UI_item_modify_Op or UI_cell_modify_Op");
    // The three names are node, child and column, and the reads must keep that order.
    const char* node = Word(args);
    const char* child = Word(args);
    const char* column = Word(args);
    return TreeSetNodeDisplayComponent(tree, node, child, column);
}

int DisplayAttrOp(DBHandle tree, const Row&, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_APPLICATION, "Tree UI_tree_set_node_display_attr_Op is obsolete - use UI_cell_modify_Op");
    uiGraphNodeRequest r;
    r.name = Word(args);
    r.value = args->next_pointer();
    r.column = Word(args);
    r.cell_attribute = kLabel;
    r.operation = 4;
    // A mask of exactly this value is what makes tree_modify_node treat operation 4 as setting one
    // cell attribute instead of a general change of the item. Another bit set here would lose that
    // path.
    r.mask = 2048;
    return tree_modify_node(tree, &r);
}

// Kind 0 reads a position and stores it; kind 1 takes the address to write to. The count is
// demanded by tree_inquire and has no use here.
int SashObsoleteOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    if (row.kind == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree UI_tree_set_sash_pos_Op is obsolete - use UI_sash_position_Attr");
        return tree_modify(tree, kSashPosition, args->next_int(), 0);
    }
    _ui_msg_error(UI_MSG_APPLICATION, "Tree UI_tree_get_sash_pos_Op is obsolete - use UI_sash_position_Attr");
    int count = 0;
    return tree_inquire(tree, kSashPosition, args->next_pointer(), &count);
}

int ColumnIndexObsoleteOp(DBHandle tree, const Row&, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_APPLICATION, "Tree UI_get_column_index_Op is obsolete - use UI_column_inquire_Op");
    const char* name = Word(args);
    auto* index = static_cast<int32_t*>(args->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree GetColumnIndex: Column name is NULL");
        return -1;
    }
    // Nothing to write to is accepted as success, and the name is then not looked up.
    if (index == nullptr) {
        return 0;
    }
    // Columns are looked up without requiring a graph. An unknown name puts -1 into the index and
    // fails, while for a column that exists a negative position is raised to 0.
    TreeData* data = tree_data_of(tree);
    TreeColumn* c = data != nullptr ? _ui_tree_col_find(data, name) : nullptr;
    if (c == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree GetColumnIndex: Column does not exist");
        *index = -1;
        return -1;
    }
    *index = std::max(0, tree_column_index(data, c));
    return 0;
}

// ---- Columns.

// The column named, or at the index (the columns other than "Default" from 0); null after the message.
const char* ColumnOf(DBHandle tree, const Row& row, ui_krn_args* args, const char* operation) {
    // What is returned is the name the lookup answers, not the caller's own string. The cursor is
    // left at whatever follows the name or index.
    const char* name = nullptr;
    if (row.kind == 0) {
        name = Word(args);
        if (name == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Column name is NULL", operation);
            return nullptr;
        }
        name = tree_column_name_lookup(tree, name, 0);
    } else {
        const int index = args->next_int();
        name = tree_column_name_lookup(tree, nullptr, index);
    }
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Column does not exist", operation);
    }
    return name;
}

int ColumnModifyOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    // The word is used only in messages, so that an error names the operation that was called. The
    // attribute list is left in the cursor for tree_column_modify.
    const char* column = ColumnOf(tree, row, args, row.kind == 0 ? "ColumnModify" : "ColumnIndexModify");
    return column != nullptr ? tree_column_modify(tree, column, args) : -1;
}

int ColumnInquireOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    // The kind already tells name from index here, so inquire and retrieve are told apart by id.
    // The difference shows only in the message word; both call the same inquiry.
    const bool retrieve = row.id == 2191 || row.id == 2236;
    const char* word = row.kind == 0 ? (retrieve ? "ColumnRetrieve" : "ColumnInquire")
                                     : (retrieve ? "ColumnIndexRetrieve" : "ColumnIndexInquire");
    const char* column = ColumnOf(tree, row, args, word);
    return column != nullptr ? tree_column_inquire(tree, column, args) : -1;
}

int InsertColumnOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    const bool by_index = row.kind == 1;
    const char* relative = nullptr;
    if (by_index) {
        const int index = args->next_int();
        // A negative index means no relative column, which leaves the pointer null.
        if (index >= 0) {
            relative = tree_column_name_lookup(tree, nullptr, index);
            if (relative == nullptr) {
                // The index has already failed; the name is read only to decide which message
                // fits, a missing name being reported before a missing column.
                const char* name = Word(args);
                _ui_msg_error(UI_MSG_APPLICATION, name == nullptr ? "Tree InsertColumnByIndex: No column specified"
                                                                  : "Tree InsertColumnByIndex: Column does not exist");
                return -1;
            }
        }
    } else {
        relative = Word(args);
    }
    const char* name = Word(args);
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, by_index ? "Tree InsertColumnByIndex: No column specified"
                                                   : "Tree InsertColumn: No column specified");
        return -1;
    }
    // Checked only now, after both names are read, so that a missing new name is reported first.
    // The index form has done its lookup above.
    if (!by_index && !tree_text_empty(relative) && tree_column_name_lookup(tree, relative, 0) == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree InsertColumn: Column does not exist");
        return -1;
    }
    // The address of the local pointer makes a list of one, so a single insert runs through the
    // same routine as several. The attributes remain in the cursor.
    return tree_insert_columns(tree, relative, 1, &name, args);
}

// The relative column of a columns operation: by index (below 0: none) or by name (empty: none);
// false after the message when it names no column.
bool RelativeColumn(DBHandle tree, const char* word, bool by_index, int index, const char** relative) {
    // Index 0 or above is looked up and may leave null. A negative index, an empty name or a known
    // name passes with the pointer unchanged. An unknown name is set to null, so both failures
    // meet in the one message below.
    if (by_index && index >= 0) {
        *relative = tree_column_name_lookup(tree, nullptr, index);
    } else if (by_index || tree_text_empty(*relative) || tree_column_name_lookup(tree, *relative, 0) != nullptr) {
        return true;
    } else {
        *relative = nullptr;
    }
    if (*relative == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Column does not exist", word);
        return false;
    }
    return true;
}

// The leading arguments of InsertColumns and MoveColumns: the relative column (by name or index), the
// count and the names or indexes. 1 to go on, 0 for a count of 0, -1 after the message.
struct ColumnsArgs {
    const char* relative = nullptr;
    int count = 0;
    // Names or 32-bit indexes, depending on the operation; the reader must cast to the right one.
    const void* values = nullptr;
};
int ReadColumnsArgs(DBHandle tree, const Row& row, ui_krn_args* args, const char* word, ColumnsArgs* out) {
    const bool by_index = row.kind == 1;
    // The relative column is the first argument in both forms, but only one of the two reads
    // happens. For a negative index the name in the result stays null.
    const int index = by_index ? args->next_int() : -1;
    if (!by_index) {
        out->relative = Word(args);
    }
    out->count = args->next_int();
    out->values = args->next_pointer();
    // The list is checked before the relative column, so a count of 0 succeeds even when the
    // relative column does not exist.
    if (const int go = Counted(word, out->count, out->values, "columns"); go != 1) {
        return go;
    }
    return RelativeColumn(tree, word, by_index, index, &out->relative) ? 1 : -1;
}

int InsertColumnsOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    ColumnsArgs in;
    if (const int go = ReadColumnsArgs(tree, row, args, row.kind == 1 ? "Tree InsertColumnsByIndex" : "Tree InsertColumns", &in);
        go != 1) {
        return go;
    }
    // Only the relative column is given by index in the index form; the new columns are names in
    // both.
    return tree_insert_columns(tree, in.relative, in.count, static_cast<const char* const*>(in.values), args);
}

int DeleteColumnsOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    // Both choices come from the id: four rows share this routine, and the kind tells only two of
    // them apart.
    const bool by_index = row.id == 2306 || row.id == 2346;
    const bool single = row.id == 2345 || row.id == 2346;
    int count = 1;
    const void* values = nullptr;
    const char* one_name = nullptr;
    int32_t one_index = 0;
    // The single forms point the list at a local variable, so the code below sees a list of one
    // name or one index.
    if (single) {
        if (by_index) {
            one_index = args->next_int();
            values = &one_index;
        } else {
            one_name = Word(args);
            values = &one_name;
        }
    } else {
        count = args->next_int();
        values = args->next_pointer();
    }
    if (const int go = Counted(by_index ? "Tree DeleteColumnsByIndex" : "Tree DeleteColumns", count, values,
                               "columns");
        go != 1) {
        return go;
    }
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s does not contain any columns", tree_path(tree));
        return -1;
    }
    // Indexes are turned into names first, so that deleting one does not move the others.
    std::vector<std::string> names;
    // A null name and an index without a column get marker texts instead of failing here, so that
    // errors come up in the loop below when their turn comes.
    for (int i = 0; i < count; ++i) {
        if (by_index) {
            const int index = static_cast<const int32_t*>(values)[i];
            const char* name = index >= 0 ? tree_column_name_lookup(tree, nullptr, index) : nullptr;
            names.emplace_back(name != nullptr ? name : "\x01");
        } else {
            const char* name = static_cast<const char* const*>(values)[i];
            names.emplace_back(name != nullptr ? name : "\x02");
        }
    }
    // Noted before the deletions, to compare with afterwards.
    const bool shown = tree_attr_window_shown(data);
    // The hold belongs to the graph's drawing, so it is taken only when there is a graph; the end
    // below has the same condition to keep the pair matched.
    if (data->graph != nullptr) {
        _ui_tree_begin_hold(data);
    }
    int result = 0;
    // Runs from the last entry to the first and stops at the first failure. For A, null, C, column
    // C is deleted, the null name is reported and A stays.
    for (int i = count - 1; i >= 0; --i) {
        if (names[size_t(i)] == "\x02") {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree DeleteColumns: Column name if NULL");
            result = -1;
            break;
        }
        if (names[size_t(i)] == "\x01") {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree DeleteColumnsByIndex: Column does not exist");
            result = -1;
            break;
        }
        if (_ui_tree_col_delete(data, names[size_t(i)].c_str()) == 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s does not contain a column named %s", tree_path(tree),
                          names[size_t(i)].c_str());
            result = -1;
            break;
        }
    }
    if (data->graph != nullptr) {
        _ui_tree_end_hold(data);
    }
    // Deleting columns can make the attribute window go away, and only that change needs a new
    // layout. It comes after the hold has ended.
    if (shown != tree_attr_window_shown(data)) {
        tree_relayout(tree, 1);
    }
    return result;
}

int MoveColumnsOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    const bool by_index = row.kind == 1;
    const char* word = by_index ? "Tree MoveColumnsByIndex" : "Tree MoveColumns";
    ColumnsArgs in;
    if (const int go = ReadColumnsArgs(tree, row, args, word, &in); go != 1) {
        return go;
    }
    const int count = in.count;
    const void* values = in.values;
    const char* relative = in.relative;
    std::vector<const char*> names;
    // All indexes are turned into names before the first column moves, since moving one would
    // change the meaning of the others. A bad index therefore fails with nothing moved.
    for (int i = 0; i < count; ++i) {
        if (by_index) {
            const int index = static_cast<const int32_t*>(values)[i];
            const char* name = index >= 0 ? tree_column_name_lookup(tree, nullptr, index) : nullptr;
            if (name == nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "%s: Column does not exist", word);
                return -1;
            }
            names.push_back(name);
        } else {
            names.push_back(static_cast<const char* const*>(values)[i]);
        }
    }
    TreeData* data = DataOf(tree);
    // Without an attribute window there is no order to change, and the call succeeds without doing
    // anything.
    if (data == nullptr || (data->layout_flags & kTreeAttrWindow) == 0) {
        return 0;
    }
    _ui_tree_begin_hold(data);
    const int ordered = _ui_tree_col_order(data, relative, names.data(), count);
    _ui_tree_end_hold(data);
    // The ordering routine answers nonzero for success; the operation answers 0.
    return ordered != 0 ? 0 : -1;
}

// ---- Cells.

int CellOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    // Indexed by the row's kind, so the CellOp rows may carry kinds 0 to 2 only.
    static const char* const kWords[] = {"CellModify", "CellInquire", "CellRetrieve"};
    const char* node = Word(args);
    const char* column = Word(args);
    if (node == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Node name is NULL", kWords[row.kind]);
        return -1;
    }
    if (column == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Column name is NULL", kWords[row.kind]);
        return -1;
    }
    std::vector<TreeCellPair> pairs;
    int status = 0;
    // The reader answers 0 both at the end of the list and on an error, and the status afterwards
    // tells which. The pairs are collected first, so a bad list changes no cell.
    for (int id = _ui_krn_next_attr(kWords[row.kind], tree, args, &status); id != 0;
         id = _ui_krn_next_attr(kWords[row.kind], tree, args, &status)) {
        // An inquiry passes an address for each attribute. A modification passes a pointer only
        // for the four named attributes and an int for the rest, and reading the wrong width would
        // put the rest of the list out of step.
        const bool pointer = row.kind != 0 || id == kLabel || id == kHelpText || id == k_Link || id == kComponent;
        pairs.push_back({id, pointer ? args->next_word() : intptr_t(args->next_int())});
    }
    if (status != 0) {
        return -1;
    }
    // Inquire and retrieve share the second call; moving retrieved texts is left to
    // tree_do_operation.
    return row.kind == 0 ? tree_cell_modify(tree, node, column, pairs.data(), int(pairs.size()))
                         : tree_cell_inquire(tree, node, column, pairs.data(), int(pairs.size()));
}

// ---- The Tree as a container of the children shown in its rows.

int AddComponentOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const char* name = Word(args);
    // Read as a full word, not an int, so the whole class argument is kept where pointers are
    // wider than int.
    const uintptr_t class_arg = uintptr_t(args->next_word());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree AddComponent: New component name is NULL");
        return -1;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree AddComponent: New component class is NULL");
        return -1;
    }
    const DBHandle child = _ui_krn_create_component(tree, name, class_arg, 0);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", "tree_do_operation",
                      _ui_krn_class_name(class_arg), tree_path(tree), name);
        return -1;
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(child);
    // The attributes are applied one at a time from the shared cursor. The first that fails ends
    // the list, since the cursor can no longer be trusted to stand at an id; the child is kept and
    // registered all the same.
    for (int id = args->next_int(); id != 0; id = args->next_int()) {
        if (_ui_krn_attr_vmodify(child, id, args, methods != nullptr ? methods->modify : nullptr) != 0) {
            break;
        }
    }
    // Registered before it is managed, so the Tree already knows the child as one of its cell
    // components when it is brought up.
    tree_register_cell_component(tree, child);
    // A child added to a Tree that is not managed is left unmanaged too.
    if (_ui_krn_is_managed(tree) == 1 && _ui_krn_manage_sub_tree(child) != 0) {
        return -1;
    }
    return 0;
}

int DeleteComponent(DBHandle tree, const char* name) {
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree DeleteComponent: Component name is NULL");
        return -1;
    }
    // The handle is fetched before the deletion because the name leads nowhere afterwards, and the
    // unregistering below needs it.
    const DBHandle child = _ui_krn_find_instance(_ui_krn_get_device_value(tree), name);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree DeleteComponent: Could not find component named <%s>", name);
        return -1;
    }
    if (_ui_krn_delete_component(tree, name) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to destroy component instance of %s under %s",
                      "tree_do_operation", name, tree_path(tree));
        return -1;
    }
    // Done only after the deletion succeeded, so a child that could not be deleted stays
    // registered. The handle serves just as a key here.
    tree_unregister_cell_component(tree, child);
    return 0;
}

int DeleteComponentOp(DBHandle tree, const Row&, ui_krn_args* args) {
    return DeleteComponent(tree, Word(args));
}

// The cell's node and column names with the messages of the operation's word; false after one.
bool CellNames(ui_krn_args* args, const char* word, const char** node, const char** column) {
    *node = Word(args);
    *column = Word(args);
    // Both names are read before either is tested, so the cursor stands behind the pair whichever
    // check fails.
    if (*node == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Node name is NULL", word);
        return false;
    }
    if (*column == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Column name is NULL", word);
        return false;
    }
    return true;
}

// Kinds of the cell-component rows: modify 0, inquire 1, retrieve 2, an operation 3.
int CellComponentOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    // Indexed by the row's kind, 0 to 3, in the order of the four rows.
    static const char* const kWords[] = {"CellComponentModify", "CellComponentInquire", "CellComponentRetrieve",
                                         "CellComponentDoOperation"};
    const char* word = kWords[row.kind];
    const char* node = nullptr;
    const char* column = nullptr;
    if (!CellNames(args, word, &node, &column)) {
        return -1;
    }
    const DBHandle child = _ui_tree_cell_component(tree, node, column);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Cell does not contain a component", word);
        return -1;
    }
    // The next argument is the child's operation id, and everything behind it is passed on unread
    // for the child's class to interpret.
    if (row.kind == 3) {
        const int operation = args->next_int();
        return _ui_krn_class_do_voperation(child, operation, args);
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(child);
    // Attributes are handled one by one until the 0. A failure ends the loop with -1, and the
    // attributes before it stay applied or answered.
    for (int id = args->next_int(); id != 0; id = args->next_int()) {
        const int status = row.kind == 0
                               ? _ui_krn_attr_vmodify(child, id, args, methods != nullptr ? methods->modify : nullptr)
                               : _ui_krn_attr_inquire(child, id, args, methods != nullptr ? methods->inquire : nullptr,
                                                      row.kind == 2 ? 1 : 0, 0);
        if (status != 0) {
            return -1;
        }
    }
    return 0;
}

int CellAddComponentOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    const char* node = nullptr;
    const char* column = nullptr;
    if (!CellNames(args, "CellAddComponent", &node, &column)) {
        return -1;
    }
    // One component per cell: checked before creation, so a refused call creates nothing.
    if (_ui_tree_cell_component(tree, node, column) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree CellAddComponent: Cell already contains a component");
        return -1;
    }
    // The name is read through a separate copy of the cursor, so that AddComponentOp below still
    // finds it as its first argument. A null becomes an empty text here and is reported there.
    const std::string name = [&] {
        ui_krn_args_peek peek(*args);
        const char* first = Word(&peek.cursor);
        return std::string(first != nullptr ? first : "");
    }();
    // Creates and registers the child, consuming the name, the class and the attributes. On
    // failure the cell is left unchanged.
    const int result = AddComponentOp(tree, row, args);
    if (result != 0) {
        return result;
    }
    // The cell refers to its component by name. The local string outlives the call that reads it.
    const TreeCellPair place[] = {{kComponent, intptr_t(name.c_str())}};
    tree_cell_modify(tree, node, column, place, 1);
    return result;
}

int CellDeleteComponentOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const char* node = nullptr;
    const char* column = nullptr;
    if (!CellNames(args, "CellDeleteComponent", &node, &column)) {
        return -1;
    }
    // The lookup goes from cell to child handle, because the caller names the cell and
    // DeleteComponent needs the child's name.
    const DBHandle child = _ui_tree_cell_component(tree, node, column);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree CellDeleteComponent: Cell does not contain a component");
        return -1;
    }
    // The name lives in the child's key, which the deletion frees.
    const std::string name = _ui_krn_component_name(child);
    return DeleteComponent(tree, name.c_str());
}

// The kernel asks each ancestor in turn to bring a component into view: a child in a row brings its
// node, or the part of the child that the rectangle names.
int ShowChildOp(DBHandle tree, const Row&, ui_krn_args* args) {
    // The arguments are the child to show, the component the rectangle is measured in, and the
    // rectangle, which may be null for the whole row.
    const auto child = DBHandle(uintptr_t(args->next_word()));
    const auto reference = DBHandle(uintptr_t(args->next_word()));
    const auto* rect = static_cast<const ui_krn_rect*>(args->next_pointer());
    TreeData* data = DataOf(tree);
    // Before the Tree is realized there is no pane to scroll. Each early return here is 0, so such
    // a request is not an error.
    if (data == nullptr || _ui_krn_is_realized(tree) != 1) {
        return 0;
    }
    const TreeCellComponent* entry = tree_cell_entry(data, child);
    // The child is not one of the Tree's cell components, or it is not placed in a row, so there
    // is nothing to scroll to.
    if (entry == nullptr || entry->node == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    // The row comes in first: a child out of view is parked above the pane, so its place says
    // nothing until its row is shown.
    _ui_graph_make_node_visible(g, entry->node, 1, 1);
    if (rect == nullptr || !db_key_is_valid(child) || !db_key_is_valid(reference)) {
        return 0;
    }
    int dx = 0;
    int dy = 0;
    _ui_get_comp_offset(reference, child, nullptr, &dx, &dy);
    // A copy of the node stands in for the wanted part, so the scrolling code can be given another
    // rectangle without moving the real node.
    uiGraphNode part = *entry->node;
    // From pane coordinates to graph coordinates by adding the scroll offset. A child at 20 with a
    // scroll offset of 100, a reference offset of 5 and a rectangle at 3 gives 128.
    part.x = _ui_attr_retrieve_int(child, k_X) + g->x_offset + dx + rect->x;
    part.y = _ui_attr_retrieve_int(child, k_Y) + g->y_offset + dy + rect->y;
    part.width = rect->width;
    part.height = rect->height;
    _ui_graph_make_node_visible(g, &part, 1, 1);
    return 0;
}

// ---- Node types.

int NodeTypeOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    // The node-type rows share kind 0, so the id chooses. The default is the existence question,
    // id 2243, and a new row for this routine needs its own case above it.
    switch (row.id) {
    case 2139:
        return _ui_tree_add_nodetype_op(tree, static_cast<const ui_tree_ntype_op_t*>(args->next_pointer()));
    case 2140:
        return _ui_tree_modify_nodetype_op(tree, static_cast<const ui_tree_ntype_op_t*>(args->next_pointer()));
    case 2242:
        return _ui_tree_inquire_nodetype_op(tree, static_cast<ui_tree_ntype_op_t*>(args->next_pointer()));
    case 2141: {
        const char* name = Word(args);
        // The deletion expects the address of a name, not the name itself.
        return _ui_tree_delete_nodetype_op(tree, &name);
    }
    default: {
        const char* name = Word(args);
        auto* flag = static_cast<int32_t*>(args->next_pointer());
        // As in NodeExistOp, only a missing pointer fails; an unknown type is a plain 0 in the
        // flag.
        if (name == nullptr || flag == nullptr) {
            return -1;
        }
        TreeData* data = DataOf(tree);
        *flag = data != nullptr && _ui_graph_find_node_type(data->graph, name) != nullptr ? 1 : 0;
        return 0;
    }
    }
}

int NodesOfTypeOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const char* type = Word(args);
    auto* count = static_cast<int32_t*>(args->next_pointer());
    auto*** names = static_cast<char***>(args->next_pointer());
    // Locals take the answer, so the caller may leave out the count, the array or both. They start
    // as 0 and null, which is what a failed inquiry reports if it sets neither.
    int found = 0;
    char** array = nullptr;
    const int result = tree_inquire_nodes_of_type(tree, type, &found, &array);
    if (count != nullptr) {
        *count = found;
    }
    // The array stays the Tree's until the next call.
    if (names != nullptr) {
        *names = array;
    }
    return result;
}

// ---- Selection, enumeration, scrolling and the sash.

int SetSelectedOp(DBHandle tree, const Row&, ui_krn_args* args) {
    TreeSelectionRequest request;
    // The fields are filled in the order the caller passes them: names, kind, count, flag. The
    // count follows the list it belongs to, so these lines cannot be regrouped.
    request.names = static_cast<const char* const*>(args->next_pointer());
    request.kind = args->next_int();
    request.count = args->next_int();
    request.flag = args->next_int();
    return tree_modify_tree_selections(tree, &request);
}

int EnumNodesOp(DBHandle tree, const Row&, ui_krn_args* args) {
    TreeEnumRecord record;
    // The start node, the callback and two caller values, in argument order. The callback arrives
    // as a plain pointer and must have the TreeEnumFn signature.
    record.start = Word(args);
    record.callback = reinterpret_cast<TreeEnumFn>(args->next_pointer());
    record.user = args->next_pointer();
    record.c = args->next_pointer();
    // The callback is told the dialog and the Tree by name; the copies last for the enumeration.
    const char* device = _ui_krn_get_device_name(tree, nullptr);
    const char* component = db_key_name(tree);
    std::string dialog_name = device != nullptr ? device : "";
    std::string component_name = component != nullptr ? component : "";
    // The record wants writable character pointers, which the local strings provide. They must not
    // be changed in length afterwards, or the pointers would no longer hold.
    record.a = dialog_name.data();
    record.b = component_name.data();
    return tree_enum_nodes(tree, &record);
}

// A bar counts when it exists and is both sensitive and visible. The existence test comes first,
// so no attribute is read from a null handle.
bool BarUsable(DBHandle tree, int bar) {
    const DBHandle sub = tree_scroll_bar(tree, bar);
    return sub != DB_NULL_HANDLE && _ui_attr_retrieve_int(sub, kSensitive) != 0 &&
           _ui_attr_retrieve_int(sub, kVisible) != 0;
}

int ScrollPosOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const char* name = Word(args);
    const int position = args->next_int();
    if (tree_text_empty(name)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree ScrollPos: Node name is NULL for %s", tree_path(tree));
        return -1;
    }
    const bool vertical = BarUsable(tree, kTreeVsb), horizontal = BarUsable(tree, kTreeHsb);
    // With neither bar usable there is nothing to scroll, and the call succeeds before the node is
    // looked up, so an unknown name is not reported in that case.
    if (!vertical && !horizontal) {
        return 0;
    }
    TreeData* data = DataOf(tree);
    uiGraphNode* n = data != nullptr ? _ui_graph_find_node(data->graph, name) : nullptr;
    if (n == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "graph_find_node: Node <%s> not found", name);
        return -1;
    }
    // Each direction is passed on only if its own bar is usable; a Tree with just a vertical bar
    // scrolls with 0 and 1.
    _ui_graph_scroll_node_to(data->graph, n, horizontal ? 1 : 0, vertical ? 1 : 0, position);
    return 0;
}

int ResetSashOp(DBHandle tree, const Row&, ui_krn_args* args) {
    return tree_reset_sash(tree, args->next_int());
}

// ---- Last-entered, drag and drop cells.

char* CopyOrEmpty(const char* s) {
    // A null becomes a copy of the empty text, so the receiver has a string to free whether or not
    // there was a name.
    return graph_strdup(s != nullptr ? s : "");
}

int LastEnteredOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    TreeData* data = DataOf(tree);
    // Kind 1 asks for the cell and kind 0 sets it. The two forms read different arguments,
    // addresses to write to or names.
    if (row.kind == 1) {
        auto** node = static_cast<char**>(args->next_pointer());
        auto** column = static_cast<char**>(args->next_pointer());
        if (node == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree GetLastEnteredCell: Node name is NULL");
            return -1;
        }
        if (column == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree GetLastEnteredCell: Column name is NULL");
            return -1;
        }
        // Without data the answers are null. With data they are copies, empty when no node or
        // column is recorded, so a caller can meet both forms of nothing.
        if (data == nullptr) {
            *node = *column = nullptr;
            return 0;
        }
        *node = CopyOrEmpty(data->last_entered_node != nullptr ? data->last_entered_node->detail()->name : nullptr);
        *column = CopyOrEmpty(data->last_entered_column != nullptr ? data->last_entered_column->name : nullptr);
        return 0;
    }
    const char* node = Word(args);
    const char* column = Word(args);
    if (data == nullptr) {
        return 0;
    }
    // A null on either side, or two empty names, clears the cell. One empty name alone is allowed
    // and records just the node or just the column.
    if (node == nullptr || column == nullptr || (node[0] == '\0' && column[0] == '\0')) {
        data->last_entered_node = nullptr;
        data->last_entered_column = nullptr;
        return 0;
    }
    uiGraphNode* n = node[0] != '\0' ? _ui_graph_find_node(data->graph, node) : nullptr;
    TreeColumn* c = column[0] != '\0' ? _ui_tree_col_find(data, column) : nullptr;
    // A name that was given must be found. On failure the previous cell stays, because both fields
    // are assigned only after both lookups.
    if ((node[0] != '\0' && n == nullptr) || (column[0] != '\0' && c == nullptr)) {
        return -1;
    }
    data->last_entered_node = n;
    data->last_entered_column = c;
    return 0;
}

// The drag and drop cells are kept on the graph, so that DRAG and DROP can be replayed.
int DragDropCellOp(DBHandle, const Row& row, ui_krn_args* args) {
    // The drag and the drop name their cells in their own actions: these ask and tell nothing.
    if (row.id == 2221 || row.id == 2222) {
        // The word only tells the two asking forms apart in messages; the places for node and
        // column are both required.
        const char* word = row.id == 2221 ? "GetDragCell" : "GetDropCell";
        auto** node = static_cast<char**>(args->next_pointer());
        auto** column = static_cast<char**>(args->next_pointer());
        if (node == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Node name is NULL", word);
            return -1;
        }
        if (column == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Column name is NULL", word);
            return -1;
        }
        *node = *column = nullptr;
        return 0;
    }
    (void)Word(args);
    (void)Word(args);
    return 0;
}

// ---- Pointer and kernel requests.

int CursorPosOp(DBHandle tree, const Row&, ui_krn_args* args) {
    auto* point = static_cast<int32_t*>(args->next_pointer());
    if (point == nullptr) {
        return -1;
    }
    // Zeroed before the tests below, so the caller has a defined point when there is no drop node
    // or no stored position.
    point[0] = point[1] = 0;
    TreeData* data = DataOf(tree);
    int32_t* values = nullptr;
    // The node is tested first because its size is needed, and exactly two values must come back
    // before both are read.
    if (data != nullptr && data->graph->drop_node != nullptr &&
        _ui_attr_retrieve(tree, k_CursorPos, &values) == 2 && values != nullptr) {
        // The stored position is in thousandths of the drop node: a width of 200 and a value of
        // 250 give 50. The result is relative to that node, not to the Tree.
        point[0] = data->graph->drop_node->width * values[0] / 1000;
        point[1] = data->graph->drop_node->height * values[1] / 1000;
    }
    return 0;
}

int KeyPressedOp(DBHandle tree, const Row&, ui_krn_args* args) {
    auto* key = static_cast<int32_t*>(args->next_pointer());
    if (key == nullptr) {
        return -1;
    }
    *key = _ui_attr_retrieve_int(tree, k_KeyPressed);
    return 0;
}

int HighlightQueryOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    va_list storage;
    // Read from a fork, so the original cursor is still at its start if the question has to go to
    // the inherited routine. The fork's storage is ended before either path leaves.
    ui_krn_args peek = args->fork(&storage);
    const int action = peek.next_int();
    auto* value = static_cast<int32_t*>(peek.next_pointer());
    va_end(storage);
    // The Tree answers only for this action, with 0; other actions are the inherited routine's to
    // answer.
    if (action != UI_TRIGGER_HIGHLIGHT_ACTION) {
        return Super(tree, row.id, args);
    }
    if (value != nullptr) {
        *value = 0;
    }
    return 0;
}

int ZeroValueOp(DBHandle, const Row&, ui_krn_args* args) {
    // The place may be null, in which case the call still succeeds.
    if (auto* value = static_cast<int32_t*>(args->next_pointer()); value != nullptr) {
        *value = 0;
    }
    return 0;
}

int ClosingOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    va_list storage;
    // The same fork as in HighlightQueryOp: the kind must be known before deciding whether the
    // Tree answers or the untouched arguments go on to the inherited routine.
    ui_krn_args peek = args->fork(&storage);
    const int kind = peek.next_int();
    auto* flag = static_cast<int32_t*>(peek.next_pointer());
    va_end(storage);
    // Only kind 3 is answered here, from the Tree's k_Closing attribute.
    if (kind != 3) {
        return Super(tree, row.id, args);
    }
    if (flag != nullptr) {
        *flag = _ui_attr_retrieve_int(tree, k_Closing);
    }
    return 0;
}

int PopupScreenRectOp(DBHandle tree, const Row&, ui_krn_args* args) {
    return tree_popup_screen_rect(tree, args->next_pointer());
}

// The drag and drop layer's notices: the pointer over the Tree (in its coordinates), leaving it, and
// the end of a drag the Tree started.
int DragOverOp(DBHandle tree, const Row&, ui_krn_args* args) {
    // Serves both entering and moving over the Tree. The two coordinates come first, then the
    // place for the answer.
    const int x = args->next_int();
    const int y = args->next_int();
    auto* accepted = static_cast<int32_t*>(args->next_pointer());
    int inside = 0;
    _ui_tree_drag_over(tree, x, y, &inside);
    // The Tree reports 1 whatever the position; what the drag-over routine found for the point
    // goes into a local and is not passed on.
    if (accepted != nullptr) {
        *accepted = 1;
    }
    return 0;
}

int DragLeaveOp(DBHandle tree, const Row&, ui_krn_args*) {
    return _ui_tree_drag_leave(tree);
}

// The old column deletion by name; the Tree lays itself out again when its attribute window comes or goes.
int DeleteAttrColOp(DBHandle tree, const Row&, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_APPLICATION, "Tree UI_tree_delete_attr_col_Op is obsolete - use UI_delete_column_Op");
    const char* name = Word(args);
    if (tree_text_empty(name)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree DeleteAttrCol: Column name is NULL for %s", tree_path(tree));
        return -1;
    }
    TreeData* data = tree_data_of(tree);
    const bool shown = data != nullptr && tree_attr_window_shown(data);
    // A missing data block and an unknown column lead to the same message. The order matters: the
    // column is looked up only when there is data.
    if (data == nullptr || _ui_tree_col_delete(data, name) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s does not contain a column named %s", tree_path(tree), name);
        return -1;
    }
    if (shown != tree_attr_window_shown(data)) {
        tree_relayout(tree, 1);
    }
    return 0;
}

// The old item rectangle: ItemInquire's _Rectangle.
int ItemRectObsoleteOp(DBHandle tree, const Row&, ui_krn_args* args) {
    _ui_msg_error(UI_MSG_APPLICATION, "Tree UI_get_item_rect_Op is obsolete - use UI_item_inquire_Op");
    const char* name = Word(args);
    auto* rect = static_cast<int32_t*>(args->next_pointer());
    if (name == nullptr || rect == nullptr) {
        return -1;
    }
    // Passes the question to ItemInquire as an attribute list of one, with the 0 that ends it. An
    // unknown name is therefore reported by that operation.
    return _ui_krn_do_operation_v(tree, kOpsItemInquire, name, k_Rectangle, rect, 0);
}

// A key handed to the Tree goes where its focus is, timed now so that typing ahead sees the pauses.
int InsertKeyOp(DBHandle tree, const Row&, ui_krn_args* args) {
    const auto key = uint32_t(args->next_int());
    TreeData* data = DataOf(tree);
    if (data != nullptr && data->graph != nullptr) {
        // Milliseconds in 32 bits: 5 seconds and 250000 microseconds give 5250. The unsigned sum
        // wraps around after about 49.7 days, so only differences between such times are
        // meaningful.
        ui_time_value now{0, 0};
        _ui_time_now(&now);
        // The second argument is a plain 0 or 1, made from the focus attribute: 1 when the
        // attribute part has the focus.
        tree_key_input(data, _ui_attr_retrieve_int(tree, k_TreeAttributeFocus) != 0 ? 1 : 0, key,
                       uint32_t(now.seconds) * 1000u + uint32_t(now.microseconds / 1000));
    }
    return 0;
}

// Before a drag starts, the click that led to it is brought to its end.
int DragBeginsOp(DBHandle tree, const Row&, ui_krn_args*) {
    return _ui_tree_finish_click(tree);
}

int DragEndedOp(DBHandle tree, const Row&, ui_krn_args*) {
    return _ui_tree_drag_cancel(tree);
}

int DeliverSelectOp(DBHandle tree, const Row&, ui_krn_args*) {
    // The selection is sent first and the callback after it, so the callback runs with the
    // selection delivered. It also runs when the Tree has no graph.
    if (TreeData* data = DataOf(tree); data != nullptr) {
        _ui_tree_dispatch_select(data->graph, 0);
    }
    _ui_krn_callback(tree, UI_RBUTTON_ARM_ACTION);
    return 0;
}

// ---- Trail replay.

// Moves the pointer onto the node: x and y in thousandths of its rectangle (-32768 the middle); the
// point, in the Tree's coordinates, into `at` when given.
int PointAtNode(DBHandle tree, const char* name, int x, int y, int button, ui_krn_point* at = nullptr) {
    TreeData* data = DataOf(tree);
    uiGraphNode* n = data != nullptr && name != nullptr ? _ui_graph_find_node(data->graph, name) : nullptr;
    // A missing or hidden node is no error: nothing moves, the result is 0 and the point is left
    // as the caller set it.
    if (n == nullptr || (n->flags & kNodeVisible) == 0) {
        return 0;
    }
    // Must come before the rectangle is asked for, since scrolling the node into view changes
    // where it is.
    _ui_graph_make_node_visible(data->graph, n, 1, 1);
    int32_t rect[4] = {0, 0, 0, 0};
    // The answer is left, top, width and height, as the arithmetic below uses it.
    if (_ui_krn_do_operation_v(tree, kOpsItemInquire, name, k_Rectangle, rect, 0) != 0) {
        return -1;
    }
    // Rounded, so that a point written as thousandths comes back to the same pixel.
    const int tx = rect[0] + (x == -32768 ? rect[2] / 2 : (rect[2] * x + 500) / 1000);
    // For a height of 17, the middle is 17 / 2 = 8, while 500 thousandths give (8500 + 500) / 1000
    // = 9. The 500 added rounds to the nearest pixel. Values below 0 or above 1000 lie outside the
    // row.
    const int ty = rect[1] + (y == -32768 ? rect[3] / 2 : (rect[3] * y + 500) / 1000);
    if (at != nullptr) {
        *at = ui_krn_point{tx, ty};
    }
    // The result is that of moving the pointer, with the button passed on unchanged.
    return _ui_krn_do_operation_v(tree, kOpsMoveCursor, tx, ty, button);
}

} // namespace

int tree_replay_select_node(DBHandle tree, const char* name, int select) {
    TreeData* data = DataOf(tree);
    uiGraphNode* n = data != nullptr && name != nullptr ? _ui_graph_find_node(data->graph, name) : nullptr;
    // A node that cannot be seen could not have been clicked, so the step is passed over with 0
    // instead of failing the playback.
    if (n == nullptr || (n->flags & kNodeVisible) == 0) {
        return 0;
    }
    // As a user would: the pointer goes onto the node, the node changes, and the playback waits.
    PointAtNode(tree, name, -32768, -32768, 0);
    // Called after the pointer has moved, and its result is kept across the delay, which would
    // otherwise be the last call.
    const int result = _ui_graph_select_node(data->graph, n, select, 0);
    _ui_delay(kPlaybackDelay);
    return result;
}

namespace {

// Replays one recorded action: the first argument names it and the rest depend on it. The
// arguments are read from a fork, so an action not handled here can go to the inherited routine
// from the beginning.
int ReplayOp(DBHandle tree, const Row& row, ui_krn_args* args) {
    va_list storage;
    ui_krn_args cursor = args->fork(&storage);
    const int action = cursor.next_int();
    int result = 0;
    bool handled = true;
    switch (action) {
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION: {
        // The Tree is brought into view in its ancestors before a replayed step, so the playback
        // can be seen and the pointer has somewhere to go.
        _ui_krn_show_in_ancestors(tree);
        const int count = cursor.next_int();
        const auto* names = static_cast<const char* const*>(cursor.next_pointer());
        // Select and activate differ only in the action id; both restore the recorded selection by
        // its names.
        tree_replay_selection(tree, count, names);
        _ui_help_bubble_event(uint32_t(tree), 1);
        result = 0;
        break;
    }
    case UI_EXPAND_ACTION:
    case UI_COLLAPSE_ACTION: {
        _ui_krn_show_in_ancestors(tree);
        const char* node = static_cast<const char*>(cursor.next_pointer());
        TreeData* data = DataOf(tree);
        uiGraphNode* n = data != nullptr && node != nullptr ? _ui_graph_find_node(data->graph, node) : nullptr;
        // Unlike a selection step on a hidden node, an unknown node here is a failure. The break
        // still leads through the cleanup at the end.
        if (n == nullptr) {
            result = -1;
            break;
        }
        // The node's name is stored before the step runs, so that it is in place when the
        // expansion is carried out.
        _ui_attr_modify(tree, k_TreeExpColNode, intptr_t(node), 0);
        // The negative x puts the pointer left of the row, where the expander is: for a width of
        // 200, (-20000 + 500) / 1000 = -19, so 19 pixels before the row's edge.
        PointAtNode(tree, node, -100, -32768, 1);
        // Moving the pointer presses nothing, so the expander's step runs here as the click on it would
        // run it (the player runs the action itself).
        tree_expander_step(data->graph, n, action == UI_EXPAND_ACTION ? 1 : 0, 0);
        result = 0;
        break;
    }
    case UI_UPDATE_ACTION: {
        _ui_krn_show_in_ancestors(tree);
        const char* node = static_cast<const char*>(cursor.next_pointer());
        const int value = cursor.next_int();
        TreeData* data = DataOf(tree);
        uiGraphNode* n = data != nullptr && node != nullptr ? _ui_graph_find_node(data->graph, node) : nullptr;
        // Assume failure: the result changes only if the node exists, the Tree shows check boxes
        // and the last entered item could be set.
        result = -1;
        if (n != nullptr && data->graph->check_boxes != 0 && tree_modify(tree, k_LastEnteredItem, intptr_t(node), 0) == 0) {
            // Onto the check box: half its width, in thousandths of the row.
            const int x = n->width > 0 ? data->graph->check_width * 500 / n->width : 0;
            // With a check box 16 wide in a row of 200, x is 16 * 500 / 200 = 40 thousandths,
            // which PointAtNode turns back into 8 pixels, the middle of the box. A row without
            // width uses 0, which avoids dividing by it.
            PointAtNode(tree, node, x, -32768, 0);
            const char16_t* help = _ui_graph_get_node_helptext(n);
            // The node's help text is put on the Tree before the bubble event, so the bubble shows
            // the text of this node. A missing text becomes an empty one.
            _ui_attr_modify(tree, kHelpText, intptr_t(help != nullptr ? help : u""), 0);
            _ui_help_bubble_event(uint32_t(tree), 1);
            // The change goes through the ItemModify operation with a list of one attribute, so it
            // takes the same path as a program's own request.
            result = _ui_krn_do_operation_v(tree, kOpsItemModify, node, kSet, value, 0);
            _ui_delay(kPlaybackDelay);
        }
        break;
    }
    case UI_RBUTTON_ARM_ACTION: {
        _ui_krn_show_in_ancestors(tree);
        const char* node = static_cast<const char*>(cursor.next_pointer());
        const char* column = static_cast<const char*>(cursor.next_pointer());
        // Nulls become empty names, and two empty names clear the last entered cell.
        result = _ui_krn_do_operation_v(tree, kOpsSetLastEnteredCell, node != nullptr ? node : "",
                                        column != nullptr ? column : "");
        // Without a column the action belongs to the node as a whole, so the node becomes the
        // current one and the pointer goes to its middle. With a column, recording the cell is
        // enough.
        if (tree_text_empty(column) && node != nullptr) {
            tree_modify(tree, k_TreeCurrentNode, intptr_t(node), 0);
            PointAtNode(tree, node, -32768, -32768, 0);
        }
        _ui_help_bubble_event(uint32_t(tree), 1);
        break;
    }
    case UI_DROP_ACTION:
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_ENTER_ACTION: {
        _ui_krn_show_in_ancestors(tree);
        const char* node = static_cast<const char*>(cursor.next_pointer());
        const int x = cursor.next_int();
        const int y = cursor.next_int();
        // Only the drop passes a button; entering and moving over replay with 0.
        const int button = action == UI_DROP_ACTION ? 1 : 0;
        if (!tree_text_empty(node)) {
            // The drop node is stored and announced before the pointer moves, so code that reacts
            // to the move already finds the right node.
            _ui_attr_modify(tree, k_TreeDropNode, intptr_t(node), 0);
            tree_modify_notify(tree, k_TreeDropNode);
            ui_krn_point at{0, 0};
            result = PointAtNode(tree, node, x, y, button, &at);
            // The drop stands where the pointer went, within the row as recorded, measured from the
            // Tree's corner as the drag layer measures a drop it delivers.
            int sx = 0, sy = 0;
            // The origin is the Tree's corner on the screen and the position is relative to it, so
            // the two calls belong together. They are skipped if the pointer could not be moved or
            // the corner is unknown.
            if (result == 0 && _ui_get_comp_screen_pos(tree, &sx, &sy) == 1) {
                _ui_dnd_set_origin(sx, sy);
                _ui_dnd_set_position(at.x, at.y);
            }
        } else {
            // Without a node the drop is on the empty area, so the pointer goes to the position
            // the drag layer holds and the recorded x and y are not used.
            int32_t px = 0, py = 0;
            _ui_dnd_get_position(&px, &py);
            result = _ui_krn_do_operation_v(tree, kOpsMoveCursor, px, py, button);
        }
        break;
    }
    case UI_TRIGGER_HIGHLIGHT_ACTION: {
        _ui_krn_show_in_ancestors(tree);
        const char* node = static_cast<const char*>(cursor.next_pointer());
        const char* column = static_cast<const char*>(cursor.next_pointer());
        // With tracking on, the highlight belongs to a cell and is recorded with its column;
        // otherwise only the item under the pointer is recorded.
        if (_ui_attr_retrieve_int(tree, kTracking) != 0) {
            if (column != nullptr) {
                _ui_krn_do_operation_v(tree, kOpsSetLastEnteredCell, node != nullptr ? node : "", column);
            }
        } else {
            tree_modify(tree, k_LastEnteredItem, intptr_t(node != nullptr ? node : ""), 0);
        }
        result = PointAtNode(tree, node, -32768, -32768, 0);
        break;
    }
    // For these actions the Tree only comes into view; the result stays 0 and they count as
    // handled.
    case UI_MOVE_ACTION:
    case UI_TREE_CELL_SELECT_ACTION:
    case UI_TREE_CELL_ACTIVATE_ACTION:
    case UI_TREE_CELL_INPUT_ACTION:
        _ui_krn_show_in_ancestors(tree);
        break;
    case UI_COLUMN_SELECT_ACTION: {
        _ui_krn_show_in_ancestors(tree);
        const int count = cursor.next_int();
        const auto* names = static_cast<const char* const*>(cursor.next_pointer());
        // The selected columns are set as one array attribute, which is why the count goes along
        // as the last argument.
        result = tree_modify(tree, k_SelectedColumnNames, intptr_t(names), count);
        break;
    }
    // Marks the action for the inherited routine. The call itself waits until the fork's storage
    // has been ended.
    default:
        handled = false;
        break;
    }
    // Each case leaves by break, not by return, so this line is reached once on each path and
    // closes the fork.
    va_end(storage);
    return handled ? result : Super(tree, row.id, args);
}

#define ROW(id, words, handler, kind) {id, words, handler, kind}
// Rows must stand in rising order of id, which the index below checks while compiling. Kinds index
// word tables in several handlers, so a new row may use only the kinds its handler knows. A new
// retrieve also needs its leading arguments in RetrieveLead.
constexpr Row kRows[] = {
    ROW(2008, "Tree DeleteAttrCol", DeleteAttrColOp, 0),
    ROW(2028, "Tree SetSashPos", SashObsoleteOp, 0),
    ROW(2029, "Tree NodeAdd", NodeAddObsoleteOp, 0),
    ROW(2030, "Tree NodeAddBefore", NodeAddObsoleteOp, 1),
    ROW(2031, "Tree NodeDelete", NodeDeleteOp, 0),
    ROW(2032, "Tree NodeMove", NodeMoveOp, 0),
    ROW(2033, "Tree NodeModify", NodeModifyObsoleteOp, 0),
    ROW(2034, "Tree NodeInquire", NodeInquireObsoleteOp, 0),
    ROW(2035, "Tree NodeRename", NodeRenameOp, 0),
    ROW(2036, "Tree NodeExpand", NodeExpandOp, 0),
    ROW(2037, "Tree NodeCollapse", NodeExpandOp, 1),
    ROW(2038, "Tree SetSelected", SetSelectedOp, 0),
    ROW(2039, "Tree EnumNodes", EnumNodesOp, 0),
    ROW(2040, "Tree CreateAttrCol", ColumnObsoleteOp, 0),
    ROW(2041, "Tree ModifyAttrCol", ColumnObsoleteOp, 1),
    ROW(2042, "Tree InquireAttrCol", ColumnObsoleteOp, 2),
    ROW(2043, "Tree SetNodeDisplayAttr", DisplayAttrOp, 0),
    ROW(2044, "Tree GetNodeDisplayAttr", GetDisplayAttrOp, 0),
    ROW(2045, "Tree GetNodesOfType", NodesOfTypeOp, 0),
    ROW(2053, "Tree AddComponent", AddComponentOp, 0),
    ROW(2075, "Tree GetCursorPos", CursorPosOp, 0),
    ROW(2076, "Tree GetKeyPressed", KeyPressedOp, 0),
    ROW(2085, "Tree DeleteComponent", DeleteComponentOp, 0),
    ROW(2088, "Tree GetPopupScreenRect", PopupScreenRectOp, 0),
    ROW(2101, "Tree GetItemFromPosition", ItemAtPointOp, 0),
    ROW(2104, "Tree GetSashPos", SashObsoleteOp, 1),
    ROW(2112, "Tree DragBegins", DragBeginsOp, 0),
    ROW(2122, "Tree DragEnter", DragOverOp, 0),
    ROW(2123, "Tree DragOver", DragOverOp, 0),
    ROW(2124, "Tree DragLeave", DragLeaveOp, 0),
    ROW(2125, "Tree DragEnded", DragEndedOp, 0),
    ROW(2132, "Tree InsertColumns", InsertColumnsOp, 0),
    ROW(2133, "Tree DeleteColumns", DeleteColumnsOp, 0),
    ROW(2137, "Tree HighlightQuery", HighlightQueryOp, 0),
    ROW(2139, "Tree NodeTypeAdd", NodeTypeOp, 0),
    ROW(2140, "Tree NodeTypeModify", NodeTypeOp, 0),
    ROW(2141, "Tree NodeTypeDelete", NodeTypeOp, 0),
    ROW(2148, "Tree GetItemRect", ItemRectObsoleteOp, 0),
    ROW(2159, "Tree SetRowCellLabels", RowCellLabelsOp, 0),
    ROW(2160, "Tree CellModify", CellOp, 0),
    ROW(2161, "Tree CellInquire", CellOp, 1),
    ROW(2162, "Tree CellRetrieve", CellOp, 2),
    ROW(2163, "Tree CellComponentModify", CellComponentOp, 0),
    ROW(2164, "Tree CellComponentInquire", CellComponentOp, 1),
    ROW(2165, "Tree CellComponentRetrieve", CellComponentOp, 2),
    ROW(2166, "Tree CellComponentDoOperation", CellComponentOp, 3),
    ROW(2167, "Tree CellAddComponent", CellAddComponentOp, 0),
    ROW(2169, "Tree CellDeleteComponent", CellDeleteComponentOp, 0),
    ROW(2172, "Tree ZeroValue", ZeroValueOp, 0),
    ROW(2173, "Tree InsertKey", InsertKeyOp, 0),
    ROW(2179, "Tree GetColumnIndex", ColumnIndexObsoleteOp, 0),
    ROW(2182, "Tree ReplayAction", ReplayOp, 0),
    ROW(2183, "Tree ShowChild", ShowChildOp, 0),
    ROW(2186, "Tree RowModify", RowOp, 0),
    ROW(2187, "Tree RowInquire", RowOp, 1),
    ROW(2188, "Tree RowRetrieve", RowOp, 2),
    ROW(2189, "Tree ColumnModify", ColumnModifyOp, 0),
    ROW(2190, "Tree ColumnInquire", ColumnInquireOp, 0),
    ROW(2191, "Tree ColumnRetrieve", ColumnInquireOp, 0),
    ROW(2195, "Tree SetNodeDisplayComp", DisplayCompOp, 0),
    ROW(2198, "Tree DeliverSelect", DeliverSelectOp, 0),
    ROW(2201, "Tree ItemModify", ItemOp, 0),
    ROW(2202, "Tree ItemInquire", ItemOp, 1),
    ROW(2203, "Tree ItemRetrieve", ItemOp, 2),
    ROW(2205, "Tree DeleteItems", DeleteItemsOp, 0),
    ROW(2214, "Tree GetLastEnteredCell", LastEnteredOp, 1),
    ROW(2215, "Tree SetLastEnteredCell", LastEnteredOp, 0),
    ROW(2219, "Tree NodeExist", NodeExistOp, 0),
    ROW(2221, "Tree GetDragCell", DragDropCellOp, 0),
    ROW(2222, "Tree GetDropCell", DragDropCellOp, 0),
    ROW(2223, "Tree SetDragCell", DragDropCellOp, 0),
    ROW(2224, "Tree SetDropCell", DragDropCellOp, 0),
    ROW(2226, "Tree MoveColumns", MoveColumnsOp, 0),
    ROW(2228, "Tree InsertColumnsByIndex", InsertColumnsOp, 1),
    ROW(2234, "Tree ColumnIndexModify", ColumnModifyOp, 1),
    ROW(2235, "Tree ColumnIndexInquire", ColumnInquireOp, 1),
    ROW(2236, "Tree ColumnIndexRetrieve", ColumnInquireOp, 1),
    ROW(2242, "Tree NodeTypeInquire", NodeTypeOp, 0),
    ROW(2243, "Tree NodeTypeExist", NodeTypeOp, 0),
    ROW(2265, "Tree ScrollPos", ScrollPosOp, 0),
    ROW(2266, "Tree ResetSashPos", ResetSashOp, 0),
    ROW(2303, "Tree MoveColumnsByIndex", MoveColumnsOp, 1),
    ROW(2306, "Tree DeleteColumnsByIndex", DeleteColumnsOp, 1),
    ROW(2308, "Tree GetViewableNodes", ViewableNodesOp, 0),
    ROW(2309, "Tree GetDisplayText", DisplayTextOp, 0),
    ROW(2312, "Tree Closing", ClosingOp, 0),
    ROW(2331, "Tree InsertItem", InsertItemOp, 0),
    ROW(2332, "Tree InsertItemByIndex", InsertItemOp, 1),
    ROW(2335, "Tree InsertColumn", InsertColumnOp, 0),
    ROW(2336, "Tree InsertColumnByIndex", InsertColumnOp, 1),
    ROW(2341, "Tree DeleteItem", DeleteItemsOp, 1),
    ROW(2345, "Tree DeleteColumn", DeleteColumnsOp, 0),
    ROW(2346, "Tree DeleteColumnByIndex", DeleteColumnsOp, 1),
};
#undef ROW

// Every operation sent to a Tree asks for its row: an index over the rows' id range answers at once.
constexpr int kFirstRowId = kRows[0].id;
// Taken from the last row, which is the highest id only because the rows are sorted. Ids 2008 to
// 2346 make an index of 339 bytes.
constexpr int kLastRowId = kRows[std::size(kRows) - 1].id;
// The index stores places plus 1 in a byte and keeps 0 for ids without a row, so the places have
// to stay below 255.
static_assert(std::size(kRows) < 255, "a row's place must fit the index");
constexpr auto kRowIndex = [] {
    std::array<uint8_t, size_t(kLastRowId - kFirstRowId + 1)> index{}; // a row's place + 1, 0 for none
    for (size_t i = 0; i < std::size(kRows); ++i) {
        // Strictly rising, so a duplicate id is refused as well as a misplaced one. Without this
        // check a duplicate would silently replace the earlier row in the index.
        if (i > 0 && kRows[i - 1].id >= kRows[i].id) {
            throw "the rows must be sorted by id"; // stops the compilation
        }
        index[size_t(kRows[i].id - kFirstRowId)] = uint8_t(i + 1);
    }
    return index;
}();

// Id 2028 is 20 above the first id, finds 2 there and gives the second row. Id 2009 finds 0 and
// gives null, as do ids outside the range, which are refused before the index is read.
const Row* RowOf(int operation) {
    if (operation < kFirstRowId || operation > kLastRowId) {
        return nullptr;
    }
    const int place = kRowIndex[size_t(operation - kFirstRowId)];
    return place != 0 ? &kRows[place - 1] : nullptr;
}

bool OutlineGuard(DBHandle tree) {
    return tree_outline_guard(tree);
}

void RedrawOutline() {
    tree_redraw_outline();
}

// The words before the attribute list of a retrieve form ('w' a name, 'i' an index); null for an
// operation that is no retrieve.
const char* RetrieveLead(int operation) {
    // The letters must match what the operation's handler reads before its attribute list, in
    // number and order. Otherwise RecordRetrieved would start in the middle of the arguments.
    switch (operation) {
    case 2162:
        return "ww"; // node, column
    case 2188:
    case 2191:
    case 2203:
        return "w";
    case 2236:
        return "i";
    default:
        return nullptr;
    }
}

// A copy in the kernel's memory of a text the Tree's inquiries made with malloc, which is freed.
template <typename Char>
Char* KernelText(Char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // Works for 8-bit and 16-bit texts alike: units are counted up to the zero, and the zero is
    // copied too. Three 16-bit units take 8 bytes.
    size_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    auto* copy = static_cast<Char*>(getmem(int32_t((n + 1) * sizeof(Char))));
    std::memcpy(copy, text, (n + 1) * sizeof(Char));
    // The original is freed only after the copy, so the caller must put the returned pointer in
    // its place at once and not use the old one again.
    std::free(text);
    return copy;
}

// The kernel frees what a retrieve hands out together with its frame, so the texts and text arrays
// the inquiry answered move into the kernel's memory and are recorded there. The Tree's inquiries make
// their texts with malloc and their text arrays with new.
void RecordRetrieved(ui_krn_args* list) {
    // Collects a second argument list with only the entries that were moved: id and value address
    // for a text, id, count address and value address for an array, and a 0 at the end.
    std::vector<intptr_t> words;
    for (int id = list->next_int(); id != 0; id = list->next_int()) {
        const int type = _ui_attr_data_type(id);
        const bool array = (type & DB_KIND_ARRAY) != 0;
        const int element = type & ~DB_KIND_ARRAY;
        // An array attribute has one more argument, its count. It must be read even if the
        // attribute is then skipped, so that the next read finds an id.
        auto* count = array ? static_cast<int*>(list->next_pointer()) : nullptr;
        auto* value = static_cast<void**>(list->next_pointer());
        // Only the two text types, 3 for 8-bit and 4 for 16-bit, hold memory to move. Other
        // attributes, and texts that came back null, are neither moved nor recorded.
        if ((element != 3 && element != 4) || value == nullptr || *value == nullptr) {
            continue;
        }
        if (!array) {
            *value = element == 3 ? static_cast<void*>(KernelText(static_cast<char*>(*value)))
                                  : static_cast<void*>(KernelText(static_cast<char16_t*>(*value)));
        } else {
            // Without a usable count the array's length is unknown, so it is left as the inquiry
            // gave it and is not recorded.
            if (count == nullptr || *count < 0) {
                continue;
            }
            auto** given = static_cast<void**>(*value);
            // The new array has one slot extra for a closing null. Each text moves on its own,
            // with KernelText freeing the old one, before the old array itself is released.
            auto** moved = static_cast<void**>(getmem(int32_t((size_t(*count) + 1) * sizeof(void*))));
            for (int i = 0; i < *count; ++i) {
                moved[i] = element == 3 ? static_cast<void*>(KernelText(static_cast<char*>(given[i])))
                                        : static_cast<void*>(KernelText(static_cast<char16_t*>(given[i])));
            }
            moved[*count] = nullptr;
            // The array must be deleted through the type it was created with, so the cast differs
            // for the two kinds of text.
            if (element == 3) {
                delete[] reinterpret_cast<char**>(given);
            } else {
                delete[] reinterpret_cast<char16_t**>(given);
            }
            *value = moved;
        }
        words.push_back(id);
        if (array) {
            words.push_back(intptr_t(count));
        }
        words.push_back(intptr_t(value));
    }
    words.push_back(0);
    // Given the addresses of the caller's variables, not the texts, so it must run after the moved
    // pointers have been stored in them.
    _ui_krn_scan_arg_list(words.data());
}

} // namespace

// While the Tree is the drop target and draws, the desktop's drag outline is drawn again around a
// change that may paint over it.
bool tree_outline_guard(DBHandle tree) {
    return _ui_dnd_get_target() == tree && _ui_attr_retrieve_int(tree, k_TreeRedraw) != 0;
}

void tree_redraw_outline() {
    const DBHandle desktop = _ui_krn_get_desktop();
    // Without a desktop there is no outline to redraw, and the call does nothing.
    if (desktop != DB_NULL_HANDLE) {
        _ui_krn_do_operation_v(desktop, kOpsFillRects, static_cast<const int32_t*>(nullptr), -1);
    }
}

// The entry point for each operation: find the row, or pass on to the inherited routine with the
// arguments untouched. Around the handler come the outline redraw for operations that repaint
// nodes and the memory transfer for retrieves.
int tree_do_operation(DBHandle tree, int operation, ui_krn_args* args) {
    const Row* row = RowOf(operation);
    if (row == nullptr) {
        return Super(tree, operation, args);
    }
    // Decided once, before the handler runs, so the redraws before and after it always come as a
    // pair even if the handler changes the drop target or the redraw attribute. The id test comes
    // first and spares other operations the lookup.
    const bool guarded = (operation == 2033 || operation == 2038 || operation == kOpsItemModify) && OutlineGuard(tree);
    if (guarded) {
        RedrawOutline();
    }
    const char* lead = RetrieveLead(operation);
    // A retrieve reads its list again once the inquiry has filled it; no other operation needs the copy.
    std::optional<ui_krn_args_peek> again;
    if (lead != nullptr) {
        // Must be taken before the handler, which consumes the original cursor.
        again.emplace(*args);
    }
    const int result = row->handler(tree, *row, args);
    // Only after success: a failed inquiry may have left the caller's variables unset, and they
    // must not be read as texts then.
    if (lead != nullptr && result == 0) {
        // Steps over the arguments before the attribute list, so the copy stands at the first
        // attribute id. For "ww" that is the node and the column.
        for (const char* w = lead; *w != 0; ++w) {
            *w == 'i' ? void(again->cursor.next_int()) : void(again->cursor.next_word());
        }
        RecordRetrieved(&again->cursor);
    }
    if (guarded) {
        RedrawOutline();
    }
    return result;
}

// The common way into the node routines for requests built by the operations above. Numbers 1 and
// 7 add, 2 deletes, 3 moves, 4 modifies and 6 renames. An inquiry, 5, goes through
// tree_inquire_node instead and is answered here with -1.
int tree_modify_node(DBHandle tree, uiGraphNodeRequest* request) {
    TreeData* data = DataOf(tree);
    if (data == nullptr) {
        return -1;
    }
    uiGraphTop* g = data->graph;
    switch (request->operation) {
    case 1:
    case 7:
        return tree_node_add(data, g, request);
    case 2:
        return tree_node_delete(data, g, request);
    case 3:
        return tree_node_move(data, g, request);
    case 4:
        // Only a request for a cell attribute and nothing else takes this short way. If other bits
        // are set too, the request goes to the general modification with its complete mask.
        if (request->mask == 2048 && request->second_mask == 0) {
            return tree_node_set_cell_attr(data, g, request->name, request->column, request->cell_attribute,
                                           reinterpret_cast<intptr_t>(request->value));
        }
        return tree_node_modify(data, g, request);
    case 6:
        return tree_node_rename(data, g, request);
    default:
        return -1;
    }
}

// The text holds the labels of one row separated by tabs, given to the columns in their order. An
// unknown node is found out by the node routine, not here.
int tree_set_row_cell_labels(DBHandle tree, const char* node, const char16_t* text) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return -1;
    }
    std::vector<std::u16string> pieces;
    std::u16string piece;
    // A null text is read as an empty one, which still makes one empty piece and so empties the
    // first column's label.
    for (const char16_t* p = text != nullptr ? text : u""; *p != 0; ++p) {
        if (*p == u'\t') {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece.push_back(*p);
        }
    }
    // The last piece has no tab behind it and is added here, empty or not. A text of "a", a tab
    // and "b" gives two pieces; one ending in a tab gives an empty last piece.
    pieces.push_back(piece);
    int result = 0;
    size_t next = 0;
    // The columns form a ring through the head in the data, so coming back to the head is the end.
    // Columns beyond the last piece keep their labels, and pieces beyond the last column are
    // dropped.
    for (TreeColumn* c = data->columns.next; c != &data->columns && next < pieces.size(); c = c->next) {
        uiGraphNodeRequest r;
        r.name = node;
        r.column = c->name;
        r.cell_attribute = kLabel;
        // Points into the vector's string, which stays in place because the vector is no longer
        // changed in this loop.
        r.value = const_cast<char16_t*>(pieces[next++].c_str());
        r.operation = 4;
        // With operation 4 this exact mask selects the cell-attribute path of tree_modify_node.
        r.mask = 2048;
        result = tree_modify_node(tree, &r);
    }
    return result;
}
