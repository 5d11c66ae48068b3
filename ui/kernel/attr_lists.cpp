// Creation, copy and reparent lists, the scratch node of a creation list, and class defaults.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/attr_items.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kNotGiven = -32768;

int TypeOf(int id) {
    int type = 0;
    return _ui_krn_attr_data_type(id, &type) == 0 ? type : 0;
}

const char* AttrName(DBHandle component, int id) {
    const char* name = _ui_krn_attr_name(component, id);
    return name != nullptr ? name : "";
}

bool Internal(DBHandle component, int id) {
    return AttrName(component, id)[0] == '_';
}

bool ClassStoresDefault(DBHandle component, int id) {
    return _ui_krn_has_attr(_ui_krn_get_class_by_comp(component), id) != 0;
}

// Where a creation list places its component in the parent's grid.
struct Placement {
    const char* grid = nullptr;
    int32_t row = kNotGiven;
    int32_t column = kNotGiven;
    int32_t horizontal_cells = 1;
    int32_t vertical_cells = 1;
    int32_t horizontal_resize = 1;
    int32_t vertical_resize = 1;

    // True when the id is a placement item (its value taken from the list).
    bool Take(int id, ui_krn_args& args) {
        switch (id) {
        case uiattr::k_ParentGridName:
            grid = static_cast<const char*>(args.next_pointer());
            return true;
        case uiattr::k_GridRow:
            row = args.next_int();
            return true;
        case uiattr::k_GridCol:
            column = args.next_int();
            return true;
        case uiattr::k_GridHorzCells:
            horizontal_cells = args.next_int();
            return true;
        case uiattr::k_GridVertCells:
            vertical_cells = args.next_int();
            return true;
        case uiattr::k_GridHorzResize:
            horizontal_resize = args.next_int();
            return true;
        case uiattr::k_GridVertResize:
            vertical_resize = args.next_int();
            return true;
        default:
            return false;
        }
    }
};

int Place(DBHandle component, const Placement& placement) {
    static const char* const kName = "_ui_krn_appl_vmodify";
    if (placement.row == kNotGiven && placement.column == kNotGiven) {
        return 0;
    }
    if (placement.row == kNotGiven || placement.column == kNotGiven) {
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - Only single UI_grid_row_Attr or UI_grid_col_Attr given in arg list\n", kName);
        return -1;
    }
    const DBHandle above = db_parent_key(component);
    const DBHandle parent = _ui_krn_get_class_id(above) < 0 ? component : above;
    if (!_ui_krn_has_attr(parent, uiattr::kLayout)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - component '%s' is not in a Layout or Dialog", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    Grid* grid = _ui_krn_layout_grid(parent);
    Grid* target = grid;
    if (placement.grid != nullptr && *placement.grid != 0) {
        target = _ui_grid_find_grid(grid, placement.grid, nullptr);
        if (target == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - parent grid name not found", kName);
            return -1;
        }
    }
    const int result = _ui_grid_insert_component(&target, component, placement.row, placement.column,
                                                 placement.horizontal_cells, placement.vertical_cells,
                                                 placement.horizontal_resize, placement.vertical_resize);
    if (grid == nullptr && target != nullptr) {
        db_modify_value_by_name(parent, uiattr::kLayout, &target, 0);
    }
    return result;
}

// 455 to 458 in a creation list: the texts of the ids go to the text attribute.
int ModifyMessageIds(DBHandle component, int id, ui_krn_args& args, ui_modify_fn modify) {
    const int target = ui_krn_text_target(id);
    if (id == uiattr::k_LabelMsgID || id == uiattr::k_HelpTextMsgID) {
        const intptr_t message = args.next_word();
        if (!_ui_krn_appl_attr_allowed(component, id)) {
            return 0;
        }
        const char16_t* text = ui_krn_translate_text(int32_t(message));
        if (text == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot find message id %08x found modifying component: %s",
                          unsigned(message), _ui_msg_component_path(component));
            return 0;
        }
        return _ui_krn_attr_modify(component, target, intptr_t(text), 0, modify, 0);
    }
    const int count = args.next_int();
    const intptr_t* ids = static_cast<const intptr_t*>(args.next_pointer());
    std::vector<char16_t*> texts;
    bool all = true;
    for (int i = 0; ids != nullptr && i < count; ++i) {
        const char16_t* text = ui_krn_translate_text(int32_t(ids[i]));
        if (text == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot find message id %08x found modifying component: %s",
                          unsigned(ids[i]), _ui_msg_component_path(component));
            all = false;
        }
        texts.push_back(text != nullptr ? ct_wcsdup(text) : nullptr);
    }
    int status = 0;
    if (all && _ui_krn_attr_modify(component, target, intptr_t(texts.data()), count, modify, 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify: %s, for component: %s", "_ui_krn_appl_vmodify",
                      AttrName(component, target), _ui_msg_component_path(component));
        status = -1;
    }
    for (char16_t* text : texts) {
        freemem(text);
    }
    return status;
}

} // namespace

int _ui_krn_appl_vmodify(DBHandle component, int copy, va_list list) {
    va_list copied;
    va_copy(copied, list);
    ui_krn_args args(&copied);
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    const ui_modify_fn modify = methods != nullptr ? methods->modify : nullptr;
    Placement placement;
    bool last_action_failed = false;
    int result = 0;
    while (true) {
        const int id = args.next_int();
        if (id == 0) {
            break;
        }
        if (!_ui_krn_attr_test("ui_modify", component, id)) {
            result = -1;
            break;
        }
        if (id == uiattr::k_Action) {
            last_action_failed = ui_krn_take_action_item(component, &args) == -1;
            continue;
        }
        if (id == uiattr::k_CopyActions) {
            args.next_int();
            continue;
        }
        if (placement.Take(id, args)) {
            continue;
        }
        if (id >= uiattr::k_LabelMsgID && id <= uiattr::k_ItemHelpTextMsgIDs) {
            ModifyMessageIds(component, id, args, modify);
            continue;
        }
        int count = 0;
        const intptr_t value = ui_krn_take_value(TypeOf(id), &args, &count);
        // At creation the class's defaults were placed in the creation node already.
        if (copy == 0 && !Internal(component, id) &&
            (_ui_krn_get_class_id(component) == UI_CLASS_PHOLDER || ClassStoresDefault(component, id))) {
            continue;
        }
        if (!_ui_krn_appl_attr_allowed(component, id)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attribute: %s is not valid for component: %s",
                          AttrName(component, id), _ui_msg_component_path(component));
            continue;
        }
        if (_ui_krn_attr_modify(component, id, value, count, modify, 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify: %s, for component: %s",
                          "_ui_krn_appl_vmodify", AttrName(component, id), _ui_msg_component_path(component));
        }
    }
    va_end(copied);
    if (result != 0) {
        return result;
    }
    if (last_action_failed) {
        return -1;
    }
    return Place(component, placement);
}

DBHandle _ui_krn_create_attr_node(DBHandle source, int class_id, int filter, va_list list) {
    static const char* const kName = "_ui_krn_create_attr_node";
    const DBHandle root = db_key_by_name("/");
    DBHandle node = DB_NULL_HANDLE;
    if (source == DB_NULL_HANDLE) {
        node = db_add_key_by_handle(root, "__dummy", DB_DIRECT_KEY);
        if (node == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to create dummy node", kName);
            return DB_NULL_HANDLE;
        }
    } else {
        node = db_copy_node(root, "__dummy", DB_DIRECT_KEY, source);
        if (node == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to copy source node", kName);
            return DB_NULL_HANDLE;
        }
    }
    const DBHandle class_key = _ui_krn_get_class_by_id(class_id);
    va_list copied;
    va_copy(copied, list);
    ui_krn_args args(&copied);
    while (true) {
        const int id = args.next_int();
        if (id == 0) {
            break;
        }
        if (!_ui_krn_attr_test("ui_do_operation", DB_NULL_HANDLE, id)) {
            db_del_key(node);
            node = DB_NULL_HANDLE;
            break;
        }
        if (id == uiattr::k_Action) {
            args.next_int();
            args.next_pointer();
            args.next_pointer();
            args.next_pointer();
            continue;
        }
        const int type = TypeOf(id);
        int count = 0;
        const intptr_t value = ui_krn_take_value(type, &args, &count);
        const char* name = _ui_krn_attr_name(DB_NULL_HANDLE, id);
        if (type == 0 || name == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to use unknown attribute: %d", id);
            continue;
        }
        if (filter &&
            (name[0] == '_' || (class_id != UI_CLASS_PHOLDER && !_ui_krn_has_attr(class_key, id)))) {
            continue;
        }
        // Integers of every width are kept as Int32 in the scratch node.
        const bool integer = type == 1 || type == 6 || type == 7 || type == 8;
        int kind = 0;
        _ui_krn_attr_kind(id, &kind);
        const void* stored =
            kind == DB_Void ? static_cast<const void*>(&value) : reinterpret_cast<const void*>(value);
        if (db_value_by_name(node, id) != DB_NULL_HANDLE) {
            db_del_value(node, id);
        }
        db_add_value(node, id, integer ? DB_Int32 : kind, stored, (type & DB_KIND_ARRAY) ? count : 0);
    }
    va_end(copied);
    return node;
}

namespace {

// Attributes that are computed when asked for: what an inquire answers when the class stores none.
enum class Neutral { Zero, EmptyText, EmptyWide, MinusOne, ClassName };

bool NeutralOf(int id, Neutral* neutral) {
    struct Row {
        int id;
        Neutral neutral;
    };
    static const Row kRows[] = {
        {uiattr::k_DragType, Neutral::Zero},
        {uiattr::k_ChildNames, Neutral::Zero},
        {uiattr::k_SelectedItems, Neutral::Zero},
        {uiattr::k_Managed, Neutral::Zero},
        {uiattr::k_DragFiles, Neutral::Zero},
        {uiattr::k_ClassName, Neutral::ClassName},
        {uiattr::k_ParentName, Neutral::EmptyText},
        {uiattr::k_ResourceName, Neutral::EmptyText},
        {uiattr::k_LastEnteredItem, Neutral::EmptyText},
        {uiattr::k_DragDevice, Neutral::EmptyText},
        {uiattr::k_DragItem, Neutral::EmptyText},
        {uiattr::k_DropItem, Neutral::EmptyText},
        {uiattr::k_SelectedName, Neutral::EmptyText},
        {uiattr::k_DragComponent, Neutral::EmptyText},
        {uiattr::k_DragMenu, Neutral::EmptyText},
        {uiattr::k_DropDevice, Neutral::EmptyText},
        {uiattr::k_DropComponent, Neutral::EmptyText},
        {uiattr::k_DragText, Neutral::EmptyWide},
        {uiattr::k_SelectedItem, Neutral::MinusOne},
    };
    for (const Row& row : kRows) {
        if (row.id == id) {
            *neutral = row.neutral;
            return true;
        }
    }
    return false;
}

} // namespace

int _ui_krn_inquire_class_default(int class_index, int id, void* out) {
    const DBHandle class_key = _ui_krn_get_class_by_id(class_index);
    if (class_key == DB_NULL_HANDLE) {
        return -1;
    }
    const int type = TypeOf(id);
    if (id == uiattr::kAccelerator && _ui_krn_has_attr(class_key, id)) {
        // The stored text may be stale: the key code is what the class holds.
        char16_t* text = nullptr;
        if (ui_krn_accelerator_text(class_key, id, &text) != 0) {
            return -1;
        }
        if (out != nullptr) {
            *static_cast<char16_t**>(out) = text;
        } else {
            freemem(text);
        }
        return 1;
    }
    if (_ui_krn_has_attr(class_key, id)) {
        // Eight bytes hold any plain value, a double included.
        intptr_t scratch = 0;
        return out == nullptr ? _ui_attr_retrieve(class_key, id, &scratch)
                              : _ui_attr_inquire(class_key, id, out);
    }
    Neutral neutral = Neutral::Zero;
    const bool message_id = id >= uiattr::k_LabelMsgID && id <= uiattr::k_ItemHelpTextMsgIDs;
    if (message_id) {
        if (!_ui_krn_has_attr(class_key, ui_krn_text_target(id))) {
            return -1;
        }
    } else if (!NeutralOf(id, &neutral)) {
        return -1;
    }
    if (out == nullptr) {
        return 0;
    }
    switch (neutral) {
    case Neutral::Zero:
        std::memset(out, 0, type == 5 || (type & DB_KIND_ARRAY) ? sizeof(void*) : sizeof(int32_t));
        break;
    case Neutral::MinusOne:
        *static_cast<int32_t*>(out) = -1;
        break;
    case Neutral::EmptyText:
        *static_cast<char**>(out) = _ui_attr_copy_text("");
        break;
    case Neutral::EmptyWide:
        *static_cast<char16_t**>(out) = ct_wcsdup(u"");
        break;
    case Neutral::ClassName:
        *static_cast<char**>(out) = _ui_attr_copy_text(_ui_krn_class_name(uintptr_t(class_index)));
        break;
    }
    return 0;
}
