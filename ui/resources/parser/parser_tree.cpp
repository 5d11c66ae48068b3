// Component trees of layout definitions: references are replaced by the
// definitions they name (built recursively), menu panes are counted and
// collected, and references without a definition become placeholders.
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/name_hash.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/parser/parse_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Nodes merged up from nested objects may carry the number of a cluster that is gone; the block's
// owner is looked up instead.
int32_t Owner(const void* node, ui_parse_context_t* context) {
    return ClusterByAddress(context->clusters, node);
}

void FreeNode(ui_parse_node_t* node, ui_parse_context_t* context) {
    const int32_t cluster = Owner(node, context);
    // A node whose address belongs to no cluster is left alone.
    if (cluster >= 0) {
        _ui_parse_free_node(node, context, cluster);
    }
}

ui_layout_record_t* FindRecord(const char* name, ui_parse_context_t* context) {
    // Searches from the first layout, unlike _ui_parse_build_named_layout, which starts at the
    // layouts not built yet. The const is dropped because callers raise the reference count in the
    // record found.
    return const_cast<ui_layout_record_t*>(_ui_parse_find_record(name, context, 0));
}

// The working state of one Build call. The expected names belong to a single list of children,
// while the stack of roots is shared with the calls nested inside it.
struct Builder {
    ui_parse_context_t* context;
    std::vector<std::string> expected;
    // Roots being built, so that a definition that reaches itself is refused.
    std::vector<const ui_parse_node_t*>* building;

    // Returns false in every case, so a caller can report and fail in one expression. Resolve
    // needs the opposite sense for its flag and writes failed = !builder.Fail(...), which sets it
    // to true.
    bool Fail(const char* format, const char* a = nullptr, const char* b = nullptr, const char* c = nullptr) {
        _ui_msg_error(1, format, a, b, c);
        return false;
    }

    bool InProgress(const ui_parse_node_t* root) const {
        return std::find(building->begin(), building->end(), root) != building->end();
    }

    // Builds the definition of a record that a reference resolved to.
    bool BuildDefinition(ui_layout_record_t& record) {
        ++record.references;
        return _ui_make_parser_tree(record.root, context) == 0;
    }

    ui_parse_node_t* Dummy(const char* name, int32_t cluster, bool prefixed, const char* message) {
        ui_parse_node_t* dummy = create_dummy_pholder_layout(name, cluster, prefixed ? 1 : 0, context);
        if (dummy) {
            _ui_msg_info(4, message, name);
            // The name is remembered without the placeholder prefix, because Build compares it
            // with the text of the PHolder children it meets.
            expected.emplace_back(name);
        }
        return dummy;
    }
};

// How one kind of reference resolves: the one or two types its definition may have, and the
// messages for a wrong type, a second use and a missing definition. Where one type is allowed,
// both fields hold the same value.
struct Reference {
    int32_t reference;
    int32_t definition;
    int32_t second_definition;
    const char* wrong;
    const char* twice;
    const char* expecting;
};

constexpr Reference kReferences[] = {
    {UI_PT_SUBLAYOUT, UI_PT_LAYOUT, UI_PT_SCRLAYOUT,
     "SubLayout '%s' does not reference a Layout or ScrolledLayout component",
     "More than one reference to layout '%s'", "Expecting PHolder fixup for Sublayout '%s'."},
    {UI_PT_SCROLLEDLAYOUT, UI_PT_LAYOUT, UI_PT_SCRLAYOUT,
     "SubLayout '%s' does not reference a Layout or ScrolledLayout component",
     "More than one reference to layout '%s'", "Expecting PHolder fixup for Sublayout '%s'."},
    {UI_PT_SASHLAYOUT, UI_PT_SASH, UI_PT_SASH, "Sash name '%s' does not refer to a Sash component",
     "More than one reference to Sash '%s'", "Expecting PHolder fixup for Sash '%s'"},
    {UI_PT_SUBTOOLBAR, UI_PT_TOOLBAR, UI_PT_TOOLBAR,
     "ToolBar name '%s' does not refer to a ToolBar component", "More than one reference to ToolBar '%s'",
     "Expecting PHolder fixup for SubToolBar '%s'."},
};

// Pairs a window component with the layout type that may define its contents. Unlike the entries
// of kReferences, such a component is complete without a definition and can carry attributes of
// its own.
struct Window {
    int32_t component;
    int32_t layout;
    const char* word;
};

constexpr Window kWindows[] = {
    {UI_PT_ZGLWINDOW, UI_PT_ZGLWINDOWLAYOUT, "ZGLWindow"},
    {UI_PT_NAKEDWINDOW, UI_PT_NAKEDWINDOWLAYOUT, "NakedWindow"},
    {UI_PT_TREE, UI_PT_TREEATTRIBUTEWINDOW, "Tree"},
    {UI_PT_TABLE, UI_PT_TABLELAYOUT, "Table"},
    {UI_PT_DRAWINGAREA, UI_PT_DRAWINGAREALAYOUT, "DrawingArea"},
};

bool HasAttribute(const ui_parse_node_t* node, int32_t id) {
    const auto* records = static_cast<const ui_attr_record_t*>(node->payload);
    for (int32_t i = 0; i < node->count; ++i) {
        if (records[i].id == id) {
            return true;
        }
    }
    return false;
}

// The definition's values win; the component's other values join them.
void MergeAttributes(ui_parse_node_t* root, const ui_parse_node_t* child) {
    auto* records = static_cast<ui_attr_record_t*>(root->payload);
    const auto* from = static_cast<const ui_attr_record_t*>(child->payload);
    // The array in the definition's node holds at most as many records as its class has templates,
    // so values beyond that are dropped. With ids 2 and 7 in the definition, 7 and 9 in the
    // component and room for five, the result is 2, 7, 9, and 7 keeps the definition's value.
    const int32_t capacity = _ui_parse_template_count(root->class_name);
    for (int32_t i = 0; i < child->count && records; ++i) {
        if (!HasAttribute(root, from[i].id) && root->count < capacity) {
            records[root->count++] = from[i];
        }
    }
}

// Declared ahead because Resolve and ReplaceNames build the definitions they find, and Build calls
// both of them for its children.
int Build(ui_parse_node_t* root, ui_parse_context_t* context, std::vector<const ui_parse_node_t*>& building);

// The resolution of one child; the node that takes its place (itself when it stays), or null on failure.
ui_parse_node_t* Resolve(Builder& builder, ui_parse_node_t* child, bool& failed) {
    ui_parse_context_t* context = builder.context;
    failed = false;
    for (const Window& window : kWindows) {
        if (child->type != window.component) {
            continue;
        }
        ui_layout_record_t* record = FindRecord(child->text, context);
        if (!record) {
            // No definition under this name means that the window has no layout. It stays in the
            // tree as it was written and no placeholder is made.
            return child;
        }
        if (record->type != window.layout) {
            failed = !builder.Fail("%s name '%s' does not refer to a %s component", window.word, child->text,
                                   window.word);
            return nullptr;
        }
        // A definition's nodes are linked into the tree and not copied, so they can have only one
        // parent. A second use, or a use from inside the definition itself, is refused.
        if (record->references >= 1 || builder.InProgress(record->root)) {
            failed = !builder.Fail("More than one reference to %s '%s'", window.word, child->text);
            return nullptr;
        }
        // Counted before the nested build, so that a reference to the same definition from deeper
        // down already finds a count of 1 and is refused.
        ++record->references;
        if (Build(record->root, context, *builder.building) != 0) {
            failed = true;
            return nullptr;
        }
        // The merge reads the component's attributes, so it has to come before the component is
        // freed.
        MergeAttributes(record->root, child);
        FreeNode(child, context);
        return record->root;
    }
    for (const Reference& reference : kReferences) {
        if (child->type != reference.reference) {
            continue;
        }
        ui_layout_record_t* record = FindRecord(child->text, context);
        if (!record) {
            // The placeholder is allocated in the cluster that holds the reference it replaces.
            // The reference node itself is not freed on this path.
            ui_parse_node_t* dummy =
                builder.Dummy(child->text, Owner(child, context), true, reference.expecting);
            failed = !dummy;
            return dummy;
        }
        if (record->type != reference.definition && record->type != reference.second_definition) {
            failed = !builder.Fail(reference.wrong, child->text);
            return nullptr;
        }
        if (record->references >= 1 || builder.InProgress(record->root)) {
            failed = !builder.Fail(reference.twice, child->text);
            return nullptr;
        }
        ++record->references;
        if (Build(record->root, context, *builder.building) != 0) {
            failed = true;
            return nullptr;
        }
        if (child->type == UI_PT_SCROLLEDLAYOUT) {
            // Both SubLayout and ScrolledLayout may name the same types of definition. The class
            // name is set on the definition's root because the reference node, which knew the
            // difference, is about to be freed.
            record->root->class_name = "ScrolledLayout";
        }
        FreeNode(child, context);
        return record->root;
    }
    // Every other type is an ordinary component and keeps its place.
    return child;
}

// Menu bars, cascade buttons and menu references count the panes they name.
bool CountMenus(Builder& builder, ui_parse_node_t* child) {
    auto count = [&](const char* name) {
        ui_layout_record_t* record = FindRecord(name, builder.context);
        if (!record) {
            // A missing pane gets no placeholder node. Its name only joins the expected ones, so
            // Build still fails unless a PHolder child with that text follows in the same list.
            _ui_msg_info(4, "Expecting PHolder fixup for Menu/MenuPane '%s'.", name);
            builder.expected.emplace_back(name);
            return true;
        }
        if (record->type != UI_PT_MENUPANE) {
            return builder.Fail("Menu name '%s' does not refer to a MenuPane component", name);
        }
        // Panes are only counted here, neither built nor linked, so several menus may name the
        // same one. fixup_more_dialog_menu_refs attaches them to the tree later.
        ++record->references;
        return true;
    };
    if (child->type == UI_PT_MENU) {
        return count(child->text);
    }
    // Menu bars and cascade buttons keep the panes they name in a list under second. Entries
    // without text are passed over.
    for (ui_parse_node_t* name = child->second; name; name = name->next) {
        if (name->text && !count(name->text)) {
            return false;
        }
    }
    return true;
}

// Tab pages and the tool bar of a fly-out button replace their names.
bool ReplaceNames(Builder& builder, ui_parse_node_t* child) {
    const bool tab = child->type == UI_PT_TAB;
    const int32_t wanted = tab ? UI_PT_LAYOUT : UI_PT_TOOLBAR;
    ui_parse_node_t* pages = nullptr;
    ui_parse_node_t* last = nullptr;
    for (ui_parse_node_t* name = child->second; name;) {
        // Read first, because the name node is freed at the end of the round.
        ui_parse_node_t* next = name->next;
        ui_parse_node_t* page = nullptr;
        ui_layout_record_t* record = FindRecord(name->text, builder.context);
        if (!record) {
            // A page placeholder carries the plain name, where the ones made in Resolve get a
            // prefix. It is allocated in the cluster of the tab or button, not looked up from the
            // name node.
            page = builder.Dummy(name->text, Owner(child, builder.context), false,
                                 tab ? "Expecting PHolder fixup for Tab Layout '%s'."
                                     : "Expecting PHolder fixup for FlyOut ToolBar '%s'.");
            if (!page) {
                return false;
            }
        } else if (record->type != wanted) {
            return builder.Fail(tab ? "Dialog or MenuPane cannot be used like sublayout"
                                    : "Child must be of type ToolBar");
        } else if (record->references >= 1 || builder.InProgress(record->root)) {
            return builder.Fail(tab ? "More than one reference to layout '%s'"
                                    : "More than one reference to Toolbar '%s'",
                                name->text);
        } else {
            ++record->references;
            if (Build(record->root, builder.context, *builder.building) != 0) {
                return false;
            }
            page = record->root;
        }
        // The page comes from elsewhere in the parse, so its old link is cut before it becomes the
        // end of the new list.
        page->next = nullptr;
        if (last) {
            last->next = page;
        } else {
            pages = page;
        }
        last = page;
        FreeNode(name, builder.context);
        name = next;
    }
    // The finished list takes the place of the names in the same field and keeps their order.
    child->second = pages;
    return true;
}

int Build(ui_parse_node_t* root, ui_parse_context_t* context, std::vector<const ui_parse_node_t*>& building) {
    // A root that already has children under second was built before, and one on the stack is
    // being built further up. Both count as success, so callers that must refuse a second use test
    // for it themselves.
    if (root->second || std::find(building.begin(), building.end(), root) != building.end()) {
        return 0;
    }
    building.push_back(root);
    Builder builder{context, {}, &building};
    // Turns the flat chain from the parser into a tree. The chain root, a, b becomes a root whose
    // second is a, with b after a, and root->next is free to link the root to siblings of its own.
    root->second = root->next;
    root->next = nullptr;
    ui_parse_node_t* previous = nullptr;
    bool ok = true;
    for (ui_parse_node_t* child = root->second; child && ok;) {
        // Taken before the child is resolved, since resolving may free the child and put another
        // node in its place.
        ui_parse_node_t* next = child->next;
        ui_parse_node_t* replacement = child;
        switch (child->type) {
        case UI_PT_MENUBAR:
        case UI_PT_CASCADEBUTTON:
        case UI_PT_MENU:
            ok = CountMenus(builder, child);
            break;
        case UI_PT_TAB:
        case UI_PT_FLYOUTBUTTON:
            ok = ReplaceNames(builder, child);
            break;
        default: {
            bool failed = false;
            replacement = Resolve(builder, child, failed);
            ok = !failed && replacement;
            break;
        }
        }
        if (!ok) {
            break;
        }
        // Only a PHolder that was written in the definition counts, which is why the child must
        // have kept its place: placeholders made by Resolve also have this class name. It clears a
        // name expected by an earlier child, including repeated entries.
        if (replacement == child && child->class_name && std::strcmp(child->class_name, "PHolder") == 0 &&
            child->text) {
            const std::string name = child->text;
            const auto kept = std::remove(builder.expected.begin(), builder.expected.end(), name);
            if (kept != builder.expected.end()) {
                _ui_msg_info(4, "%s - Found pholder ref for '%s'", "_ui_make_parser_tree", child->text);
                builder.expected.erase(kept, builder.expected.end());
            }
        }
        // Linked in every round, even when the child stayed, because a definition's root arrives
        // with a next of its own.
        replacement->next = next;
        if (previous) {
            previous->next = replacement;
        } else {
            root->second = replacement;
        }
        previous = replacement;
        child = next;
    }
    // Popped on success and failure alike, so that the stack again describes only the callers.
    building.pop_back();
    if (!ok) {
        return -1;
    }
    for (const std::string& name : builder.expected) {
        _ui_msg_error(2, "Missing definition for container '%s'", name.c_str());
    }
    // Placeholders keep the tree walkable, but any name still expected makes the whole build fail,
    // after each one has been reported.
    return builder.expected.empty() ? 0 : -1;
}

bool NamesUnique(ui_parse_context_t* context, bool menu_panes_fail_quietly) {
    // The pair told is the first (i, then j) of equal names: the earliest name seen again, with its
    // next use.
    std::unordered_map<std::string_view, std::pair<int32_t, int32_t>> uses;
    int32_t i = -1;
    int32_t j = -1;
    for (int32_t k = 0; k < context->layout_count; ++k) {
        const char* name = context->layouts[k].name;
        if (!name) {
            continue;
        }
        auto [it, fresh] = uses.try_emplace(name, k, -1);
        // Only the second use of a name is stored. For the names A, B, B, A, B the pairs are B (1,
        // 2) and A (0, 3). B is taken first and then replaced by A, whose first use is earlier, so
        // 0 and 3 are reported.
        if (!fresh && it->second.second < 0) {
            it->second.second = k;
            if (i < 0 || it->second.first < i) {
                i = it->second.first;
                j = k;
            }
        }
    }
    if (i < 0) {
        return true;
    }
    const ui_layout_record_t& a = context->layouts[i];
    const ui_layout_record_t& b = context->layouts[j];
    // The flag silences the message when either of the two is a menu pane. The result is still
    // false.
    if (!(menu_panes_fail_quietly && (a.type == UI_PT_MENUPANE || b.type == UI_PT_MENUPANE))) {
        _ui_msg_error(1, "Non unique complex component's (dialog/layout %d & %d) name '%s'.", i, j, a.name);
    }
    return false;
}

// Looks only at the layouts from first on, so panes of earlier builds do not trigger another
// fixup.
bool AnyMenuPane(const ui_parse_context_t* context, int32_t first) {
    for (int32_t i = first; i < context->layout_count; ++i) {
        if (context->layouts[i].type == UI_PT_MENUPANE) {
            return true;
        }
    }
    return false;
}

} // namespace

int _ui_make_parser_tree(ui_parse_node_t* root, ui_parse_context_t* context) {
    // Each call from outside starts with an empty stack. Calls inside Build pass their own stack
    // on, since a new one would not notice a definition that reaches itself.
    std::vector<const ui_parse_node_t*> building;
    return Build(root, context, building);
}

ui_parse_node_t* create_dummy_pholder_layout(const char* name, int32_t cluster, int prefixed,
                                             ui_parse_context_t* context) {
    ui_parse_node_t* node = _ui_parse_new_node(UI_PN_DUMMY_PHOLDER, UI_PT_PHOLDER_DUMMY, cluster, context);
    // With the prefix, "main" becomes ".ph.main", so the name listed for the placeholder differs
    // from the name that was missing.
    const std::string text = prefixed ? std::string(".ph.") + name : std::string(name);
    if (node) {
        node->text = _ui_parse_strdup(text.c_str(), cluster, context);
    }
    if (!node || !node->text) {
        _ui_msg_error(4, "%s: No memory", "create_dummy_pholder_layout");
        return nullptr;
    }
    node->class_name = "PHolder";
    // Dummies beyond the table's size are placed in the tree but not listed.
    if (context->layout_count < UI_LAYOUT_MAX) {
        context->layouts[context->layout_count++] =
            ui_layout_record_t{UI_PT_PHOLDER_DUMMY, node->text, node, 0};
    }
    return node;
}

int fixup_more_dialog_menu_refs(int32_t first, ui_parse_node_t* root, const char* name,
                                ui_parse_context_t* context, int chain) {
    // Panes are appended at one of two levels: with chain set they follow the root as its
    // siblings, otherwise they follow its last child. Without any children last is null and the
    // first pane becomes the root's second.
    ui_parse_node_t* last = chain ? root : root->second;
    while (last && last->next) {
        last = last->next;
    }
    // A placeholder's preload builds its menu panes at once into the preloaded device, when the layout
    // it preloads is not itself a pane.
    int32_t named = -1;
    if (name != nullptr && name[0] != 0) {
        // Stops at the first layout of this name. An empty name leaves named at -1, which rules
        // out building the panes right away.
        for (int32_t i = first; i < context->layout_count && named < 0; ++i) {
            const char* text = context->layouts[i].name;
            if (text != nullptr && std::strcmp(text, name) == 0) {
                named = i;
            }
        }
    }
    const bool build_now = context->preload_device != nullptr && context->preload_layout != nullptr &&
                           named >= 0 && context->layouts[named].type != UI_PT_MENUPANE;
    for (int32_t i = first; i < context->layout_count; ++i) {
        ui_layout_record_t& record = context->layouts[i];
        // The root can itself be a pane when a pane was asked for by name. Linking it behind
        // itself would make the chain endless.
        if (record.type != UI_PT_MENUPANE || record.root == root) {
            continue;
        }
        ++record.references;
        if (_ui_make_parser_tree(record.root, context) != 0) {
            _ui_msg_error(4, "%s - unable to make parser tree for menu", "fixup_more_dialog_menu_refs");
            return -1;
        }
        if (build_now) {
            _ui_mgr_target_pholders();
            const DBHandle built =
                _ui_mgr_psr_build_dev_section(context->preload_device, nullptr, record.root, context);
            // The target is switched back before the result is tested, so a failed build does not
            // leave later sections going to the placeholders.
            _ui_mgr_target_resources();
            if (built == DB_NULL_HANDLE) {
                _ui_msg_error(4, "%s - unable to build menu (maybe no dialog to build under!)",
                              "fixup_more_dialog_menu_refs");
                return -1;
            }
        }
        // The pane becomes the new end of the chain, so any link it had is cut.
        record.root->next = nullptr;
        if (last) {
            last->next = record.root;
        } else {
            root->second = record.root;
        }
        last = record.root;
    }
    return 0;
}

ui_parse_node_t* _ui_parse_build_dialog_tree(ui_parse_node_t* root, ui_parse_context_t* context) {
    // Names are checked first because references are resolved by name alone, and two layouts of
    // one name would make the choice arbitrary.
    if (!NamesUnique(context, false) || _ui_make_parser_tree(root, context) != 0) {
        return nullptr;
    }
    // Marks the layouts present now as done. _ui_parse_build_named_layout starts its search at
    // this index and so sees only what is parsed later.
    context->built_count = context->layout_count;
    if (AnyMenuPane(context, 0) && fixup_more_dialog_menu_refs(0, root, "", context, 0) != 0) {
        return nullptr;
    }
    return root;
}

ui_parse_node_t* _ui_parse_build_named_layout(const char* name, ui_parse_context_t* context) {
    if (!NamesUnique(context, true)) {
        return nullptr;
    }
    const int32_t first = context->built_count;
    const ui_layout_record_t* record = _ui_parse_find_record(name, context, first);
    if (!record) {
        return nullptr;
    }
    ui_parse_node_t* root = record->root;
    if (_ui_make_parser_tree(root, context) != 0) {
        // With earlier layouts built, a failure takes the list back to where it stood and deletes
        // the root's cluster. For example, with first at 3 and 5 layouts listed, the count returns
        // to 3.
        if (first > 0) {
            context->layout_count = first;
            DeleteCluster(context->clusters, root->cluster);
        }
        return nullptr;
    }
    // The last argument chains the new panes behind the root as siblings, where the dialog build
    // hangs them under the root as children.
    if (AnyMenuPane(context, first) &&
        fixup_more_dialog_menu_refs(first, context->layouts[first].root, name, context, 1) != 0) {
        context->layout_count = first;
        return nullptr;
    }
    context->built_count = context->layout_count;
    return root;
}

int _ui_parse_check_duplicate_names(ui_parse_context_t* context) {
    ui_name_hash_t* names = _ui_name_hash_create(509);
    if (!names) {
        return -1;
    }
    int result = 0;
    for (int32_t i = 0; i < context->layout_count; ++i) {
        // Follows next from the root and does not descend into second. This covers a layout's
        // components only while they are still in the parser's flat chain, so the check belongs
        // before the tree is built.
        for (const ui_parse_node_t* node = context->layouts[i].root; node; node = node->next) {
            switch (node->type) {
            case UI_PT_ZGLWINDOWLAYOUT:
            case UI_PT_NAKEDWINDOWLAYOUT:
            case UI_PT_TREEATTRIBUTEWINDOW:
            case UI_PT_TABLELAYOUT:
            case UI_PT_DRAWINGAREALAYOUT:
            case UI_PT_SCROLLEDLAYOUT:
            case UI_PT_SASH:
            case UI_PT_SUBTOOLBAR:
            case UI_PT_MENU:
            case UI_PT_SUBLAYOUT:
                // These types are left out of the comparison; a SubLayout, for example, repeats
                // the name of the Layout it refers to. The continue belongs to the loop over nodes
                // and moves on to the next one.
                continue;
            default:
                break;
            }
            if (!node->text) {
                continue;
            }
            if (_ui_name_hash_find_entry(names, node->text, INT32_MAX)) {
                _ui_msg_error(1, "Duplicate component name '%s'", node->text);
                // The walk goes on after a duplicate, so that one run reports them all and the
                // name table is still deleted at the end.
                result = -1;
            } else {
                _ui_name_hash_insert(names, node->text, 0);
            }
        }
    }
    _ui_name_hash_delete(&names, 0);
    return result;
}
