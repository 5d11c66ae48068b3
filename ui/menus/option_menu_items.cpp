// The OptionMenu's item and group operations, performed by its drop-down list on the item data the
// two share, with the menu's own follow-up: the shown item, the selectables and the completion labels.
#include "ui/menus/detail/option_menu.h"

#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/menus/selectable_names.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace option_menu {

using namespace uiattr;

namespace {

enum : int32_t {
    kGetPopupScreenRectOp = 2088,
    kSetFontOp = 2121,
    kItemModifyOp = 2201,
    kItemIndexModifyOp = 2279,
};
// Answered by the drop-down list alone.
const int32_t kPassedOperations[] = {2202, 2203, 2280, 2281, 2269, 2270, 2271, 2282,
                                     2283, 2284, 2272, 2273, 2337, 2347, 2286, 2301};
const int32_t kInsertOperations[] = {2331, 2332, 2204, 2300};
const int32_t kDeleteOperations[] = {2341, 2342, 2205, 2304};

template <size_t N> bool In(const int32_t (&list)[N], int operation) {
    return std::find(std::begin(list), std::end(list), operation) != std::end(list);
}

int ByPopup(DBHandle menu, int operation, ui_krn_args* args) {
    const DBHandle popup = Sub(menu, kPopupList);
    const ui_inst_methods* methods = popup != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(popup) : nullptr;
    if (methods == nullptr || methods->do_operation == nullptr) {
        return -1;
    }
    return methods->do_operation(popup, operation, args);
}

// The item attributes an item modify names, each as the menu attribute whose follow-up it needs.
std::vector<int32_t> ChangedArrays(int operation, const ui_krn_args& args) {
    ui_krn_args_peek peek(args);
    if (operation == kItemIndexModifyOp) {
        peek.cursor.next_int();
    } else {
        peek.cursor.next_word();
    }
    std::vector<int32_t> arrays;
    for (int attribute = peek.cursor.next_int(); attribute != 0; attribute = peek.cursor.next_int()) {
        peek.cursor.next_word();
        switch (attribute) {
        case kBitmap:
            arrays.push_back(kItemImage);
            break;
        case kLabel:
        case k_LabelMsgID:
            arrays.push_back(kLabels);
            break;
        case kSensitive:
            arrays.push_back(kSelectableNames);
            break;
        case kHelpText:
        case k_HelpTextMsgID:
            arrays.push_back(kItemHelpText);
            break;
        case kForegroundColor:
            arrays.push_back(kItemForegroundColors);
            break;
        case kBackgroundColor:
            arrays.push_back(kItemBackgroundColors);
            break;
        default:
            break;
        }
    }
    return arrays;
}

void AfterDelete(DBHandle menu) {
    const std::vector<std::string> selected = Strings(menu, k_SelectedNames);
    if (!selected.empty() && _ui_name_to_index(menu, kNames, selected.front().c_str()) < 0) {
        StoreStrings(menu, k_SelectedNames, {});
    }
    PostModify(menu, k_SelectedNames);
    _ui_selectable_names_to_items(menu, kNames, kSelectableNames, k_SelectableItems);
    RefreshCompletion(menu);
}

int PopupScreenRect(DBHandle menu, ui_krn_args* args) {
    auto* out = static_cast<ui_krn_rect*>(args->next_pointer());
    if (out == nullptr) {
        return 0;
    }
    const DBHandle popup = Sub(menu, kPopupList);
    if (popup == DB_NULL_HANDLE || db_key_is_valid(popup) == 0) {
        return -1;
    }
    const Parts* parts = PartsOf(menu);
    const uiNativeWindow* window = parts != nullptr && parts->popup != nullptr ? parts->popup->window : nullptr;
    if (window == nullptr) {
        *out = {0, 0, 0, 0};
        return 0;
    }
    *out = {window->x + Int(popup, k_X), window->y + Int(popup, k_Y), Int(popup, k_Width), Int(popup, k_Height)};
    return 0;
}

} // namespace

int ItemOperation(DBHandle menu, int operation, ui_krn_args* args, bool* handled) {
    *handled = true;
    if (operation == kGetPopupScreenRectOp) {
        return PopupScreenRect(menu, args);
    }
    if (operation == kSetFontOp) {
        const DBHandle input = Sub(menu, kInput);
        const ui_inst_methods* methods = input != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(input) : nullptr;
        return methods != nullptr && methods->do_operation != nullptr ? methods->do_operation(input, operation, args)
                                                                      : -1;
    }
    if (In(kPassedOperations, operation)) {
        return ByPopup(menu, operation, args);
    }
    if (operation == kItemModifyOp || operation == kItemIndexModifyOp) {
        const std::vector<int32_t> arrays = ChangedArrays(operation, *args);
        const int result = ByPopup(menu, operation, args);
        if (result == 0) {
            for (const int32_t array : arrays) {
                PostModify(menu, array);
            }
        }
        return result;
    }
    if (In(kInsertOperations, operation)) {
        const bool had_items = ItemCount(menu) > 0;
        const int result = ByPopup(menu, operation, args);
        if (result == 0) {
            _ui_selectable_names_to_items(menu, kNames, kSelectableNames, k_SelectableItems);
            if (!had_items) {
                PostModify(menu, kLabels);
            }
        }
        return result;
    }
    if (In(kDeleteOperations, operation)) {
        const int result = ByPopup(menu, operation, args);
        if (result == 0) {
            AfterDelete(menu);
        }
        return result;
    }
    *handled = false;
    return 0;
}

void DeclareItemOperations(DBHandle class_key) {
    static const int32_t kOperations[] = {2088, 2121, 2202, 2203, 2280, 2281, 2269, 2270, 2271, 2282, 2283, 2284,
                                          2272, 2273, 2337, 2347, 2286, 2301, 2201, 2279, 2331, 2332, 2204, 2300,
                                          2341, 2342, 2205, 2304};
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    static const int32_t kInsertItemArgs[] = {
        k_RelativePlacement, k_Name,      kLabel,    k_LabelMsgID, kBitmap,   kHelpText,
        k_HelpTextMsgID,     kForegroundColor, kBackgroundColor, k_Selected, kSensitive, k_UserData,
    };
    static const int32_t* const kItemArgs = kInsertItemArgs + 1;
    static const int32_t kInsertItemsArgs[] = {k_RelativePlacement, kSelectableNames,      kLabels,
                                               kItemImage,          kItemHelpText,         kItemForegroundColors,
                                               kItemBackgroundColors, k_ItemUserData};
    static const int32_t kItemInquireArgs[] = {k_Index,          kBackgroundColor, k_Selected, kSensitive,
                                               k_UserData,       k_Rectangle,      k_Name,     kLabel,
                                               kBitmap,          kHelpText,        kForegroundColor};
    static const int32_t kInsertGroupsArgs[] = {kGroupItems, kGroupLabels, kGroupImages, kGroupHelpText,
                                                kGroupStates};
    static const int32_t kInsertGroupArgs[] = {
        k_RelativePlacement, k_Name, kLabel, k_LabelMsgID, kBitmap, kHelpText, k_HelpTextMsgID, k_Expanded,
        kSensitive,          k_UserData,
    };
    static const int32_t* const kGroupArgs = kInsertGroupArgs + 1;
    static const int32_t kGroupInquireArgs[] = {k_Index, k_Name,   kLabel,     kBitmap,   kHelpText,
                                                k_Expanded, kSensitive, k_UserData, k_Rectangle};
#define OPTION_ARGS(operation, table) {operation, table, int32_t(std::size(table))}
    static const ui_arg_attr_decl kArgAttrs[] = {
        OPTION_ARGS(2331, kInsertItemArgs),   OPTION_ARGS(2332, kInsertItemArgs),
        OPTION_ARGS(2204, kInsertItemsArgs),  OPTION_ARGS(2300, kInsertItemsArgs),
        {2201, kItemArgs, 11},                {2279, kItemArgs, 11},
        OPTION_ARGS(2202, kItemInquireArgs),  OPTION_ARGS(2280, kItemInquireArgs),
        OPTION_ARGS(2203, kItemInquireArgs),  OPTION_ARGS(2281, kItemInquireArgs),
        OPTION_ARGS(2272, kInsertGroupsArgs), OPTION_ARGS(2337, kInsertGroupArgs),
        {2269, kGroupArgs, 9},                {2282, kGroupArgs, 9},
        OPTION_ARGS(2270, kGroupInquireArgs), OPTION_ARGS(2283, kGroupInquireArgs),
        OPTION_ARGS(2271, kGroupInquireArgs), OPTION_ARGS(2284, kGroupInquireArgs),
    };
#undef OPTION_ARGS
    _ui_krn_add_arg_attrs(class_key, kArgAttrs, int(std::size(kArgAttrs)));
}

} // namespace option_menu
