// The OptionMenu's item and group operations, performed by its drop-down list on the item data the
// two share, with the menu's own follow-up: the shown item, the selectables and the completion labels.
#include "ui/menus/detail/option_menu.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/help_bubble.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/menus/selectable_names.h"
#include "ui/native/base/dnd.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace option_menu {

using namespace uiattr;

namespace {

enum : int32_t {
    kReplayActionOp = 2182,
    kMoveCursorOp = 2185,
    kGetPopupScreenRectOp = 2088,
    kSetFontOp = 2121,
    kItemModifyOp = 2201,
    kItemIndexModifyOp = 2279,
    kGetCompScreenPosOp = 2005,
    kTakeFocusOnActionOp = 2137,
    kPopupMenuAllowedOp = 2172,
    kMenuPopupNoticeOp = 2198,
    kGetDisplayTextOp = 2309,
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

// The question goes to the part that shows the items: the drop-down while open, else the field or the
// one-row list; the point and a found rectangle move between the two coordinate systems.
int DisplayText(DBHandle menu, ui_krn_args* args) {
    const auto* point = static_cast<const ui_krn_point*>(args->next_pointer());
    auto* rect = static_cast<ui_krn_rect*>(args->next_pointer());
    void* label = args->next_pointer();
    void* help = args->next_pointer();
    const DBHandle target = Sub(menu, Int(menu, k_Shown) != 0 ? kPopupList
                                      : Int(menu, kEditable) != 0 ? kInput
                                                                  : kDisplayList);
    if (target == DB_NULL_HANDLE || point == nullptr) {
        return -1;
    }
    int32_t menu_x = 0;
    int32_t menu_y = 0;
    int32_t target_x = 0;
    int32_t target_y = 0;
    if (_ui_krn_do_operation_v(menu, kGetCompScreenPosOp, &menu_x, &menu_y) != 0 ||
        _ui_krn_do_operation_v(target, kGetCompScreenPosOp, &target_x, &target_y) != 0) {
        return -1;
    }
    const int dx = target_x - menu_x;
    const int dy = target_y - menu_y;
    const ui_krn_point moved{point->x - dx, point->y - dy};
    // The text field's form of the question takes no point: it answers for all of itself.
    int result = 0;
    if (target == Sub(menu, kInput)) {
        result = _ui_krn_do_operation_v(target, kGetDisplayTextOp, rect, label, help);
    } else {
        // The lists answer with copies of their texts, which become the menu's answer.
        result = _ui_krn_do_operation_v(target, kGetDisplayTextOp, &moved, rect, label, help);
    }
    if (result == 0 && rect != nullptr && rect->width > 0 && rect->height > 0) {
        rect->x += dx;
        rect->y += dy;
    }
    return result;
}

// The notices the editable field answers for the menu; answered is false for the superclass's.
int FieldNotice(DBHandle menu, int operation, ui_krn_args* args, bool* answered) {
    *answered = true;
    switch (operation) {
    case kTakeFocusOnActionOp: {
        ui_krn_args_peek peek(*args);
        const int action = peek.cursor.next_int();
        auto* answer = static_cast<int*>(peek.cursor.next_pointer());
        if (action != UI_UPDATE_ACTION && action != UI_TRIGGER_HIGHLIGHT_ACTION) {
            break;
        }
        if (answer != nullptr) {
            *answer = 0;
        }
        return 0;
    }
    case kPopupMenuAllowedOp:
        if (Int(menu, k_Shown) != 0) {
            if (auto* answer = static_cast<int*>(args->next_pointer()); answer != nullptr) {
                *answer = 0;
            }
            return 0;
        }
        [[fallthrough]];
    case kMenuPopupNoticeOp:
        if (Int(menu, kEditable) != 0) {
            const DBHandle input = Sub(menu, kInput);
            const ui_inst_methods* methods = input != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(input) : nullptr;
            if (methods != nullptr && methods->do_operation != nullptr) {
                return methods->do_operation(input, operation, args);
            }
        }
        break;
    default:
        break;
    }
    *answered = false;
    return 0;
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

// OPEN shown as a person does it: the pointer to the button's middle, the drop-down toggled, a pause.
int ReplayOpen(DBHandle menu) {
    _ui_krn_dismiss_active_menus(menu);
    if (Int(menu, k_Shown) != 0) {
        return 0;
    }
    if (const Parts* parts = PartsOf(menu); parts != nullptr && parts->button != nullptr) {
        _ui_krn_do_operation_v(menu, kMoveCursorOp, parts->button->x + parts->button->width / 2,
                               parts->button->y + parts->button->height / 2, 1);
    }
    SetShown(menu, -1, true);
    _ui_help_bubble_event(menu, UI_HELP_ENTER);
    _ui_delay(-32768);
    return 0;
}

int ReplayValue(DBHandle menu, int action, const char16_t* value) {
    static const char* const kName = "option_do_operation";
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(menu);
    if (methods == nullptr || methods->validate == nullptr || methods->validate(menu, kValue, intptr_t(value), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed validating UI_value_Attr for OptionMenu: %s", kName, Path(menu));
        return -1;
    }
    const DBHandle input = Sub(menu, kInput);
    if (input == DB_NULL_HANDLE || _ui_krn_do_operation_v(input, kReplayActionOp, action, value) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed modifying UI_value_Attr of OptionMenu: %s", kName, Path(menu));
        return -1;
    }
    if (PostModify(menu, kValue) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed in post modifying of UI_value_Attr for OptionMenu: %s", kName,
                      Path(menu));
        return -1;
    }
    return 0;
}

// A recorded action shown on the menu during tutorial playback.
int Replay(DBHandle menu, ui_krn_args* args, bool* handled) {
    ui_krn_args_peek peek(*args);
    const int action = peek.cursor.next_int();
    switch (action) {
    case UI_SELECT_ACTION: {
        const int count = peek.cursor.next_int();
        const auto* names = static_cast<const char* const*>(peek.cursor.next_pointer());
        const DBHandle popup = Sub(menu, kPopupList);
        // The menu's check of a selection: the drop-down list's, or the names against the items.
        const ui_inst_methods* methods = _ui_krn_get_inst_methods(menu);
        if (popup == DB_NULL_HANDLE || methods == nullptr || methods->validate == nullptr ||
            methods->validate(menu, k_SelectedNames, intptr_t(names), count) != 0) {
            return -1;
        }
        ReplayOpen(menu);
        if (Int(menu, k_Shown) != 0) {
            return _ui_krn_do_operation_v(popup, kReplayActionOp, UI_SELECT_ACTION, count, names);
        }
        return _ui_krn_modify(menu, k_SelectedNames, count, names, 0);
    }
    case UI_ACTIVATE_ACTION:
    case UI_MOVE_ACTION: {
        const DBHandle input = Sub(menu, kInput);
        const ui_inst_methods* methods = input != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(input) : nullptr;
        return methods != nullptr && methods->do_operation != nullptr
                   ? methods->do_operation(input, kReplayActionOp, args)
                   : -1;
    }
    case UI_CLOSE_ACTION:
        return 0;
    case UI_UPDATE_ACTION:
    case UI_INPUT_ACTION:
        return ReplayValue(menu, action, static_cast<const char16_t*>(peek.cursor.next_pointer()));
    case UI_OPEN_ACTION:
        return ReplayOpen(menu);
    case UI_DROP_ACTION:
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_ENTER_ACTION: {
        const int item = peek.cursor.next_int();
        _ui_krn_dismiss_active_menus(menu);
        Set(menu, k_DropItemIndex, item);
        if (item < 0 || item >= ItemCount(menu)) {
            // Not over an item: the pointer goes where the recorded drag stood.
            int32_t x = 0;
            int32_t y = 0;
            _ui_dnd_get_position(&x, &y);
            return _ui_krn_do_operation_v(menu, kMoveCursorOp, x, y, action == UI_DROP_ACTION ? 1 : 0);
        }
        ReplayOpen(menu);
        if (Int(menu, k_Shown) != 0) {
            // The drop-down shows the drag over the item if it can; the drop is the menu's either way.
            _ui_krn_do_operation_v(Sub(menu, kPopupList), kReplayActionOp, UI_DRAG_OVER_ACTION, item);
        }
        return 0;
    }
    case UI_TRIGGER_HIGHLIGHT_ACTION: {
        const int item = peek.cursor.next_int();
        _ui_krn_dismiss_active_menus(menu);
        Set(menu, k_LastEnteredItemId, item);
        if (item >= 0 && item < ItemCount(menu)) {
            ReplayOpen(menu);
            if (Int(menu, k_Shown) != 0) {
                return _ui_krn_do_operation_v(Sub(menu, kPopupList), kReplayActionOp, action, item);
            }
        }
        return 0;
    }
    default:
        *handled = false;
        return 0;
    }
}

} // namespace

int ItemOperation(DBHandle menu, int operation, ui_krn_args* args, bool* handled) {
    *handled = true;
    if (operation == kReplayActionOp) {
        return Replay(menu, args, handled);
    }
    if (operation == kGetPopupScreenRectOp) {
        return PopupScreenRect(menu, args);
    }
    if (operation == kGetDisplayTextOp) {
        return DisplayText(menu, args);
    }
    if (bool answered = false; operation == kTakeFocusOnActionOp || operation == kPopupMenuAllowedOp ||
                               operation == kMenuPopupNoticeOp) {
        const int result = FieldNotice(menu, operation, args, &answered);
        if (answered) {
            return result;
        }
        *handled = false;
        return 0;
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
    static const int32_t kOperations[] = {2182, 2088, 2121, 2309, 2202, 2203, 2280, 2281, 2269, 2270, 2271, 2282, 2283, 2284,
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
