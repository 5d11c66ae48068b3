// The item operations of a Tree: InsertItem, ItemModify, ItemInquire and DeleteItems. Inserting and
// modifying turn an attribute list into one node request; inquiring reads the node itself.
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/images.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

using namespace uiattr;

const char* AttrName(DBHandle tree, int attribute) {
    return _ui_attr_name_text(tree, attribute);
}

// The image of a name (none for an empty one); false when it cannot be had.
bool LoadImage(DBHandle tree, const char* name, uiImage* image) {
    // An empty name succeeds with kNoImage rather than failing. GatherPairs still sets the mask
    // bit of the image field afterwards, so an empty name in ItemModify is a request for no image,
    // which differs from leaving the pair out.
    if (tree_text_empty(name)) {
        *image = kNoImage;
        return true;
    }
    const DBHandle handle = _ui_krn_image_add(name, 0);
    // On failure *image keeps its old value, and the false return makes GatherPairs give up before
    // any request is sent.
    if (handle == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot load image %s whilst modifying component: %s", name, tree_path(tree));
        return false;
    }
    *image = static_cast<uiImage>(handle);
    return true;
}

// The reverse of LoadImage: the uiImage is the image handle under another type, so it is cast back
// to ask for the name. Both kNoImage and a handle without a name give an empty string, so the
// result is never null.
const char* ImageName(uiImage image) {
    if (image == kNoImage) {
        return "";
    }
    const char* name = _ui_krn_image_name(static_cast<DBHandle>(image));
    return name != nullptr ? name : "";
}

// Null becomes an allocated empty string, so ItemInquire hands out a string of its own for a
// missing text too. The copy belongs to whoever receives it.
char* ItemCopy(const char* s) {
    return graph_strdup(s != nullptr ? s : "");
}

char16_t* ItemWideCopy(const char16_t* s) {
    return graph_wcsdup(s != nullptr ? s : u"");
}

// What the pairs of InsertItem and ItemModify gather beside the node request.
struct Gathered {
    // The request holds bare pointers: into the caller's argument texts, and into label_text and
    // help_text below. It must therefore be used while this Gathered is alive, and a copied or
    // moved Gathered would leave the request pointing at the strings of the old one.
    uiGraphNodeRequest request;
    const char* name = nullptr; // a new name (ItemModify renames at once)
    // The mixed value is kept apart from the request because its effect depends on whether kSet
    // was given too, and the two pairs may come in either order. The callers combine them once all
    // pairs have been read.
    bool mixed_given = false;
    int mixed = 0;
    bool set_given = false;
    // Nonzero places the new item after the anchor or position, zero before it. Without a
    // k_RelativePlacement pair the item goes after.
    int after = 1;
    const char* parent = nullptr;
    bool parent_given = false;
    bool any = false;
    // Tells an empty component name from no kComponent pair at all, since child is DB_NULL_HANDLE
    // in both cases. ItemModify takes the row's child out in the first case and leaves it alone in
    // the second.
    bool component_given = false;
    DBHandle child = DB_NULL_HANDLE; // the child named by Component (none for an empty name)
    std::u16string label_text, help_text; // the texts of message ids, which the request points into
};

// The ids the pair switch names, sparse over 1-544: a table over their range gives each a small case
// number, so that the switch jumps instead of searching.
constexpr int kPairIds[] = {k_Name, k_ClassName, k_ParentName, k_RelativePlacement, kLabel, kHelpText,
                            k_LabelMsgID, k_HelpTextMsgID, kBitmap, kSelected_image, kUnselected_image,
                            kDont_care_image, kVisible, k_Expanded, kSensitive, kSet, k_MixedValue,
                            kHighlightStyle, kStyle, kTreeIndicateChildren, kCheckVisible, kCheckSensitive,
                            kPopupMenu, kForegroundColor, kBackgroundColor, k_UserData, kFontStyle, kFixedHeight,
                            kTreeColorStrip, kValidDragSite, k_Selected, kComponent};
// One past the highest id the table can hold. The table takes one byte for each id below it, and a
// larger id in kPairIds stops the compilation until this is raised.
constexpr int kPairIdLimit = 1024;

// Gives the case number of an id as its place in kPairIds plus one: k_Name is 1 and kLabel, the
// fifth entry, is 5. Case labels are evaluated at compile time, so an id used in the switch but
// absent from kPairIds does not compile.
constexpr int PairCase(int id) {
    for (size_t i = 0; i < std::size(kPairIds); ++i) {
        if (kPairIds[i] == id) {
            return int(i) + 1;
        }
    }
    throw "not an id of the pair switch"; // stops the compilation
}

// The run-time counterpart of PairCase, indexed by id. Both number the entries by their place in
// kPairIds, so reordering that list keeps the labels and the table in step.
constexpr auto kPairCases = [] {
    std::array<uint8_t, kPairIdLimit> cases{}; // 0 for an id the switch does not name
    for (size_t i = 0; i < std::size(kPairIds); ++i) {
        // A repeated id would overwrite its earlier number while PairCase still returned the first
        // one, and its case would no longer be reached. The throw turns that, and an id outside
        // the table, into a compile error.
        if (kPairIds[i] <= 0 || kPairIds[i] >= kPairIdLimit || cases[size_t(kPairIds[i])] != 0) {
            throw "pair ids must be distinct and below the limit";
        }
        // The numbers are stored in a byte, so kPairIds can hold at most 255 entries before they
        // wrap.
        cases[size_t(kPairIds[i])] = uint8_t(i + 1);
    }
    return cases;
}();

// The range test comes before the lookup because ids come from the caller's list and may be
// negative or past the table. Such ids give 0, which matches no case label and so reaches the
// default branch.
int PairCaseOf(int id) {
    return id > 0 && id < kPairIdLimit ? kPairCases[size_t(id)] : 0;
}

// Reads the pairs into the request; false after the message of the first refusal.
bool GatherPairs(DBHandle tree, TreeData* data, ui_krn_args* pairs, bool insert, Gathered* out) {
    const char* caller = insert ? "InsertItem" : "ItemModify";
    uiGraphNodeRequest& r = out->request;
    int status = 0;
    for (int id = _ui_krn_next_attr(caller, tree, pairs, &status); id != 0;
         id = _ui_krn_next_attr(caller, tree, pairs, &status)) {
        out->any = true;
        switch (PairCaseOf(id)) {
        case PairCase(k_Name): {
            const char* name = static_cast<const char*>(pairs->next_pointer());
            if (tree_text_empty(name)) {
                _ui_msg_error(UI_MSG_APPLICATION, "Tree: Item name is NULL for %s", tree_path(tree));
                return false;
            }
            // The name is looked up in the whole graph, not just among the siblings, because
            // requests name their nodes and a name must lead to one item.
            if (_ui_graph_find_node(data->graph, name) != nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s already contains an item named %s", tree_path(tree), name);
                return false;
            }
            out->name = name;
            break;
        }
        case PairCase(k_ClassName): {
            const char* type = static_cast<const char*>(pairs->next_pointer());
            // An insert may leave the class empty, which is passed on as a null node type. A
            // modify has to name a class.
            if (!insert && tree_text_empty(type)) {
                _ui_msg_error(UI_MSG_APPLICATION, "Tree: Class name is NULL for %s", tree_path(tree));
                return false;
            }
            r.node_type = tree_text_empty(type) ? nullptr : type;
            r.mask |= kReqNodeType;
            break;
        }
        case PairCase(k_ParentName):
        case PairCase(k_RelativePlacement):
            // Placement is settled when the item is inserted, so ItemModify refuses both
            // attributes.
            if (!insert) {
                pairs->next_word();
                _ui_msg_error(UI_MSG_APPLICATION, "Tree ItemModify: Cannot modify %s", AttrName(tree, id));
                return false;
            }
            if (id == k_ParentName) {
                out->parent = static_cast<const char*>(pairs->next_pointer());
                out->parent_given = true;
            } else {
                out->after = pairs->next_int();
            }
            break;
        case PairCase(kLabel):
            r.label = static_cast<const char16_t*>(pairs->next_pointer());
            r.mask |= kReqLabel;
            break;
        case PairCase(kHelpText):
            r.help_text = static_cast<const char16_t*>(pairs->next_pointer());
            r.mask |= kReqHelpText;
            break;
        // The text is stored in Gathered, not in a local, because r.label must stay valid after
        // this function returns. It sets the same field and mask bit as kLabel, so whichever of
        // the two pairs comes last wins.
        case PairCase(k_LabelMsgID):
            if (!tree_message_text(tree, pairs->next_int(), &out->label_text)) {
                return false;
            }
            r.label = out->label_text.c_str();
            r.mask |= kReqLabel;
            break;
        case PairCase(k_HelpTextMsgID):
            if (!tree_message_text(tree, pairs->next_int(), &out->help_text)) {
                return false;
            }
            r.help_text = out->help_text.c_str();
            r.mask |= kReqHelpText;
            break;
        case PairCase(kBitmap):
        case PairCase(kSelected_image):
        case PairCase(kUnselected_image):
        case PairCase(kDont_care_image): {
            const char* name = static_cast<const char*>(pairs->next_pointer());
            // The four image attributes share one path: the id picks the request field here and
            // the matching mask bit below. A further image attribute needs an entry in both
            // chains, since the last arm of each catches whatever is left.
            uiImage* field = id == kBitmap ? &r.image
                             : id == kSelected_image ? &r.selected_image
                             : id == kUnselected_image ? &r.unselected_image
                                                       : &r.dont_care_image;
            if (!LoadImage(tree, name, field)) {
                return false;
            }
            r.mask |= id == kBitmap ? kReqImage
                      : id == kSelected_image ? kReqSelectedImage
                      : id == kUnselected_image ? kReqUnselectedImage
                                                : kReqDontCareImage;
            break;
        }
        case PairCase(kVisible):
            r.visible = pairs->next_int();
            r.mask |= kReqVisible;
            break;
        case PairCase(k_Expanded):
            r.expanded = pairs->next_int();
            r.mask |= kReqExpanded;
            break;
        case PairCase(kSensitive):
            r.sensitive = pairs->next_int();
            r.mask |= kReqSensitive;
            break;
        case PairCase(kSet):
            // Any nonzero value becomes 1, so a kSet of 5 is stored as 1. The value 2 means mixed
            // and can come only from k_MixedValue.
            r.check_state = pairs->next_int() != 0 ? 1 : 0;
            r.mask |= kReqCheckState;
            out->set_given = true;
            break;
        case PairCase(k_MixedValue):
            out->mixed_given = true;
            out->mixed = pairs->next_int();
            break;
        case PairCase(kHighlightStyle):
            r.highlight_style = pairs->next_int();
            r.second_mask |= kReq2HighlightStyle;
            break;
        case PairCase(kStyle):
            r.style = static_cast<const char*>(pairs->next_pointer());
            // An empty style sets no mask bit, so the pair changes nothing. An ItemModify with
            // just that pair returns 0 without sending a request.
            if (!tree_text_empty(r.style)) {
                r.second_mask |= kReq2Style;
            }
            break;
        case PairCase(kTreeIndicateChildren):
            r.indicate_children = pairs->next_int();
            r.mask |= kReqIndicateChildren;
            break;
        case PairCase(kCheckVisible):
            r.check_visible = pairs->next_int();
            r.mask |= kReqCheckVisible;
            break;
        case PairCase(kCheckSensitive):
            r.check_sensitive = pairs->next_int();
            r.mask |= kReqCheckSensitive;
            break;
        case PairCase(kPopupMenu): {
            const char* name = static_cast<const char*>(pairs->next_pointer());
            DBHandle menu = DB_NULL_HANDLE;
            if (!tree_text_empty(name)) {
                menu = _ui_krn_find_menu(tree, name);
                if (menu == DB_NULL_HANDLE) {
                    const char* dialog = db_key_name(_ui_krn_get_device_value(tree));
                    _ui_msg_error(UI_MSG_APPLICATION, "Tree: Dialog %s has no MenuPane named %s",
                                  dialog != nullptr ? dialog : "", name);
                    return false;
                }
            }
            // 0x80000001 stands for no popup menu, and ItemInquire tests for the same value. The
            // mask bit is set for it too, so an empty name takes away a menu the item had.
            r.popup_menu = menu != DB_NULL_HANDLE ? int32_t(menu) : int32_t(0x80000001u);
            r.mask |= kReqPopupMenu;
            break;
        }
        case PairCase(kForegroundColor):
            r.foreground = pairs->next_int();
            r.mask |= kReqForeground;
            break;
        case PairCase(kBackgroundColor):
            r.background = pairs->next_int();
            r.mask |= kReqBackground;
            break;
        case PairCase(k_UserData):
            r.user_data = pairs->next_pointer();
            r.mask |= kReqUserData;
            break;
        case PairCase(kFontStyle):
            r.font_style = pairs->next_int();
            r.mask |= kReqFontStyle;
            break;
        case PairCase(kFixedHeight):
            r.fixed_height = pairs->next_int();
            r.mask |= kReqFixedHeight;
            break;
        case PairCase(kTreeColorStrip):
            r.colour_strip = pairs->next_int();
            r.mask |= kReqColourStrip;
            break;
        case PairCase(kValidDragSite):
            r.drag_site = pairs->next_int();
            r.mask |= kReqDragSite;
            break;
        case PairCase(k_Selected):
            r.selected = pairs->next_int();
            r.mask |= kReqSelected;
            break;
        case PairCase(kComponent): {
            const char* name = static_cast<const char*>(pairs->next_pointer());
            out->component_given = true;
            // The component must be a direct child of the tree. An empty name skips the search and
            // is accepted as no child, while a name that is not found is an error.
            out->child = tree_text_empty(name) ? DB_NULL_HANDLE : db_subkey_by_name(tree, name);
            if (!tree_text_empty(name) && out->child == DB_NULL_HANDLE) {
                _ui_msg_error(UI_MSG_APPLICATION, "Cannot find child <%s> whilst modifying component: %s", name,
                              tree_path(tree));
                return false;
            }
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: Cannot modify %s", caller, AttrName(tree, id));
            return false;
        }
    }
    // An id of 0 ends the loop both at the end of the list and when reading it failed; the status
    // tells the two apart.
    return status == 0;
}

// Counts the siblings in front of the node, so the first child has index 0 and the third has 2.
// This is the same numbering NthChild uses. The cost grows with the index.
int ChildIndex(uiGraphNode* n) {
    int index = 0;
    for (uiGraphNode* s = _ui_graph_prev_sibling(n); s != nullptr; s = _ui_graph_prev_sibling(s)) {
        ++index;
    }
    return index;
}

// The p-th child of a parent (0-based), null when the list runs out.
uiGraphNode* NthChild(uiGraphNode* parent, int p) {
    // Every child is counted (a self-link too), so a position at or past the count is past the end:
    // an append by a large position walks no siblings.
    if (p >= parent->ring.child_count) {
        return nullptr;
    }
    uiGraphNode* c = _ui_graph_first_child(parent);
    for (int i = 0; c != nullptr && i < p; ++i) {
        c = _ui_graph_next_sibling(c);
    }
    return c;
}

} // namespace

// Gathers the pairs, resolves parent and neighbour to nodes, then adds the item in front of
// "before". With an anchor the position is ignored. Returns -1 when a check fails, otherwise the
// result of the add.
int tree_insert_item(DBHandle tree, TreeData* data, uiGraphNode* anchor, int position, const char* name,
                     uint32_t name_hash, ui_krn_args* pairs) {
    uiGraphTop* g = data->graph;
    Gathered gathered;
    uiGraphNodeRequest& r = gathered.request;
    r.name = name;
    r.operation = 7;
    // Label, parent and node type are marked as part of the request even when no pair gives them.
    // The parent name itself is filled in further down, once the node has been found.
    r.mask = kReqLabel | kReqParent | kReqNodeType;
    if (!GatherPairs(tree, data, pairs, true, &gathered)) {
        return -1;
    }
    if (gathered.name != nullptr) {
        r.name = gathered.name;
    }
    // Combines the two check attributes. A mixed value of 1 gives state 2 whatever kSet says. With
    // 0, a given kSet stands, so kSet 1 with mixed 0 stays 1; without kSet the state becomes 0.
    if (gathered.mixed_given) {
        if (gathered.mixed != 0) {
            r.check_state = 2;
            r.mask |= kReqCheckState;
        } else if (!gathered.set_given) {
            r.check_state = 0;
            r.mask |= kReqCheckState;
        }
    }
    uiGraphNode* parent = nullptr;
    if (!tree_text_empty(gathered.parent)) {
        // Found once: the add below is given the node, not its name to look up again.
        parent = _ui_graph_find_node(g, gathered.parent);
        if (parent == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree: %s does not contain an item named %s", tree_path(tree),
                          gathered.parent);
            return -1;
        }
    }
    // An item without a parent becomes the root, which is accepted only while the tree has none.
    if (parent == nullptr && data->root != nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: Parent name is NULL for %s", tree_path(tree));
        return -1;
    }
    // The anchor must be a child of the named parent, or "before" would be a sibling from another
    // branch.
    if (anchor != nullptr && _ui_tree_first_parent(anchor) != parent) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree: Parent %s has no child named %s for %s",
                      parent != nullptr ? parent->detail()->name : "", anchor->detail()->name, tree_path(tree));
        return -1;
    }
    // A null "before" appends. Take children A, B, C and no anchor. Placed after position 0, the
    // item goes before NthChild 1, between A and B; after position 2, NthChild 3 is null and it
    // goes last. A negative position with "after" puts it in front of A, and with "before" leaves
    // the null, so it goes last.
    uiGraphNode* before = nullptr;
    if (gathered.after != 0) {
        if (anchor != nullptr) {
            before = _ui_graph_next_sibling(anchor);
        } else if (parent != nullptr) {
            before = position >= 0 ? NthChild(parent, position + 1) : _ui_graph_first_child(parent);
        }
    } else if (anchor != nullptr) {
        before = anchor;
    } else if (parent != nullptr && position >= 0) {
        before = NthChild(parent, position);
    }
    r.parent = parent != nullptr ? parent->detail()->name : nullptr;
    r.before = before != nullptr ? before->detail()->name : nullptr;
    // A _Name pair names the item otherwise, and its hash is not the one given.
    const int result = tree_node_add_at(data, g, &r, parent, before, r.name == name ? &name_hash : nullptr);
    // The row is the new item's, under the _Name pair's name when one was given.
    if (result == 0 && gathered.child != DB_NULL_HANDLE) {
        // The add returns no node, so the new one is looked up by name. This has to follow a
        // successful add, as there is no row for the child until then.
        tree_set_cell_component(tree, gathered.child, _ui_graph_find_node(g, r.name), nullptr);
    }
    return result;
}

// All pairs are read first, so a refused pair leaves the item as it was. Then come the rename, the
// component and, last, one request for the remaining attributes. The order matters because the
// later steps find the item by its current name.
int tree_item_modify(DBHandle tree, uiGraphNode* n, ui_krn_args* pairs) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    Gathered gathered;
    uiGraphNodeRequest& r = gathered.request;
    if (!GatherPairs(tree, data, pairs, false, &gathered)) {
        return -1;
    }
    if (gathered.name != nullptr && !tree_rename_in_place(data, n, gathered.name)) {
        return -1;
    }
    // A named child goes into the item's row; an empty name takes out the child the row holds.
    if (gathered.component_given) {
        // With an empty component name, the child to take out is the one the row holds now. If the
        // row holds none, there is nothing to do.
        const DBHandle child = gathered.child != DB_NULL_HANDLE ? gathered.child : _ui_tree_cell_component(tree, n->detail()->name, "");
        if (child != DB_NULL_HANDLE) {
            tree_set_cell_component(tree, child, gathered.child != DB_NULL_HANDLE ? n : nullptr, nullptr);
        }
    }
    if (gathered.mixed_given) {
        if (gathered.mixed != 0) {
            r.check_state = 2;
            // Unlike the insert, a mixed value of 0 without kSet changes the state only when the
            // item is mixed now: 2 becomes 0, while an item that is set stays set.
            r.mask |= kReqCheckState;
        } else if (gathered.set_given ? r.check_state == 2 : tree_check_state(n) == 2) {
            r.check_state = 0;
            r.mask |= kReqCheckState;
        }
    }
    // A call that gave just a name or a component has done its work by now and needs no request.
    if (r.mask == 0 && r.second_mask == 0) {
        return 0;
    }
    // Read after the rename, so the request carries the new name.
    r.name = n->detail()->name;
    r.operation = 4;
    return tree_modify_node(tree, &r);
}

// Each id in the list is followed by a pointer to where its value goes, and k_ChildNames by two.
// Values are stored as the list is read, so on a -1 return the ones before the failing attribute
// have already been written, and the caller owns any strings among them.
int tree_item_inquire(DBHandle tree, uiGraphNode* n, ui_krn_args* pairs) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    uiGraphTop* g = data->graph;
    int status = 0;
    auto flag = [n](int bit) { return int32_t((n->flags & bit) != 0 ? 1 : 0); };
    for (int id = _ui_krn_next_attr("ItemInquire", tree, pairs, &status); id != 0;
         id = _ui_krn_next_attr("ItemInquire", tree, pairs, &status)) {
        void* out = pairs->next_pointer();
        auto put_int = [out](int32_t v) {
            if (out != nullptr) {
                *static_cast<int32_t*>(out) = v;
            }
        };
        // Passes ownership of the copy to the caller. When the destination is null nobody would
        // receive it, so it is freed here.
        auto put_text = [out](char* s) {
            if (out != nullptr) {
                *static_cast<char**>(out) = s;
            } else {
                std::free(s);
            }
        };
        auto put_wide = [out](char16_t* s) {
            if (out != nullptr) {
                *static_cast<char16_t**>(out) = s;
            } else {
                std::free(s);
            }
        };
        switch (id) {
        case kBitmap:
            put_text(ItemCopy(ImageName(n->detail()->extra().image)));
            break;
        case kSelected_image:
            put_text(ItemCopy(ImageName(n->detail()->extra().selected_image)));
            break;
        case kUnselected_image:
            put_text(ItemCopy(ImageName(n->detail()->extra().unselected_image)));
            break;
        case kDont_care_image:
            put_text(ItemCopy(ImageName(n->detail()->extra().dont_care_image)));
            break;
        case kLabel:
            put_wide(ItemWideCopy(n->detail()->label));
            break;
        case kHelpText:
            put_wide(ItemWideCopy(_ui_graph_get_node_helptext(n)));
            break;
        case kVisible:
            put_int(flag(kNodeVisible));
            break;
        case k_Expanded:
            put_int(flag(kNodeExpanded));
            break;
        case kSensitive:
            put_int(flag(kNodeSensitive));
            break;
        case kCheckVisible:
            put_int(flag(kNodeCheckVisible));
            break;
        case k_MixedValue:
            put_int(flag(kNodeDontCare));
            break;
        case k_Selected:
            put_int(flag(kNodeSelected));
            break;
        case kCheckSensitive:
            put_int(flag(kNodeCheckSensitive));
            break;
        case kSet:
            // A mixed node has no set state to give: its _MixedValue says so.
            if (tree_check_state(n) == 2) {
                return -1;
            }
            put_int(tree_check_state(n));
            break;
        case kHighlightStyle:
            // The value is the reverse of the flag: 0 when the whole row is highlighted, 1
            // otherwise. kFixedHeight below is reversed in the same way, giving 0 for a node with
            // a height of its own.
            put_int((n->flags & kNodeHighlightWholeRow) != 0 ? 0 : 1);
            break;
        case kTreeIndicateChildren:
            put_int(flag(kNodeIndicateChildren));
            break;
        case kValidDragSite:
            put_int(flag(kNodeDragSite));
            break;
        case kFixedHeight:
            put_int((n->flags & kNodeOwnHeight) != 0 ? 0 : 1);
            break;
        case kForegroundColor:
            put_int(n->detail()->extra().foreground);
            break;
        case kBackgroundColor:
            put_int(n->detail()->extra().background);
            break;
        case kFontStyle:
            put_int(n->detail()->extra().font_style);
            break;
        case kTreeColorStrip:
            put_int(n->detail()->extra().colour_strip);
            break;
        case k_UserData:
            if (out != nullptr) {
                *static_cast<void**>(out) = n->detail()->extra().user_data;
            }
            break;
        case kStyle:
            put_text(ItemCopy(n->detail()->extra().style_name));
            break;
        case kPopupMenu: {
            const char* name = "";
            if (n->detail()->extra().popup_menu != int32_t(0x80000001u)) {
                const DBHandle menu = DBHandle(uint32_t(n->detail()->extra().popup_menu));
                // The item stores a handle, and the menu behind it may have been deleted since. A
                // handle that is no longer valid is replaced by the no-menu value and reported as
                // an empty name, so this inquiry can change the node.
                if (db_key_is_valid(menu) != 0) {
                    name = db_key_name(menu);
                } else {
                    n->detail()->extras->popup_menu = int32_t(0x80000001u);
                }
            }
            put_text(ItemCopy(name));
            break;
        }
        case kComponent: {
            const DBHandle child = _ui_tree_cell_component(tree, n->detail()->name, "");
            put_text(ItemCopy(child != DB_NULL_HANDLE ? db_key_name(child) : ""));
            break;
        }
        case k_ClassName:
            put_text(ItemCopy(n->detail()->type != nullptr ? n->detail()->type->name : ""));
            break;
        case k_ParentName: {
            // Gives the first parent, the same one InsertItem compares with when it checks an
            // anchor.
            uiGraphNode* p = _ui_tree_first_parent(n);
            put_text(ItemCopy(p != nullptr ? p->detail()->name : ""));
            break;
        }
        case k_ChildNames: {
            // Two values: the count, and (when given) a new array of the names.
            auto** names_out = static_cast<char***>(pairs->next_pointer());
            put_int(n->ring.child_count);
            if (names_out != nullptr) {
                // One slot more than the child count leaves room for the closing null. The array
                // comes from new[] but the strings from graph_strdup, so the caller has to release
                // them differently.
                auto** names = new char*[size_t(n->ring.child_count) + 1];
                int i = 0;
                // Bounded by the count as well as by the list, so the array cannot overflow if the
                // two disagree. A shorter list just puts the closing null earlier.
                for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr && i < n->ring.child_count;
                     c = _ui_graph_next_sibling(c)) {
                    names[i++] = ItemCopy(c->detail()->name);
                }
                names[i] = nullptr;
                *names_out = names;
            }
            break;
        }
        case k_Name:
            put_text(ItemCopy(n->detail()->name));
            break;
        case k_Index:
            put_int(ChildIndex(n));
            break;
        case k_Rectangle: {
            auto* rect = static_cast<int32_t*>(out);
            // When this returns true, the node's own geometry is not used for the rectangle.
            if (tree_rect_unmanaged(tree, rect)) {
                break;
            }
            // Turns graph coordinates into tree coordinates by adding the decoration on the left
            // and taking off the scroll offset. With a decoration of 2, x 40 and an offset of 10,
            // the left edge is 32. The next line does the same vertically, with k_ListItemHeight
            // as the space above. The result can be negative for an item scrolled out of view.
            rect[0] = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + n->x - g->x_offset;
            rect[1] = _ui_attr_retrieve_int(tree, k_ListItemHeight) + n->y - g->y_offset;
            rect[2] = n->width;
            rect[3] = n->height;
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tree ItemInquire: Cannot inquire %s", AttrName(tree, id));
            return -1;
        }
    }
    return status == 0 ? 0 : -1;
}

// Deletes the named items one request at a time and stops at the first failure, without restoring
// those already deleted. A count of 0 succeeds and does nothing.
int tree_delete_items(DBHandle tree, int count, const char* const* names) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    // Runs from the last name to the first. With three names and a null in the middle, the third
    // item is deleted, the call returns -1, and the first item remains.
    for (int i = count - 1; i >= 0; --i) {
        if (names[i] == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree DeleteItems: Item name if NULL");
            return -1;
        }
        uiGraphNodeRequest r;
        r.name = names[i];
        r.operation = 2;
        // The request carries just the name, so the item is looked up afresh for each deletion and
        // no node pointer is kept from one to the next.
        if (tree_node_delete(data, data->graph, &r) != 0) {
            return -1;
        }
    }
    return 0;
}
