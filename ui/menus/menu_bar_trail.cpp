// The menu bar's trail lines shown as they happened (tutorial playback): the pointer goes to the
// title first, its help is told, and a selection ends with the pause between replayed steps.
#include "ui/menus/detail/menu_bar.h"

#include "ui/events/desktop/delay.h"
#include "ui/events/help_bubble.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/tokens.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/native/drag_drop.h"

#include <string>
#include <vector>

namespace menu_bar {
namespace {

enum : int {
    kMenuPopupOp = 2024,
    kMenuCloseOp = 2025,
    kReplayActionOp = 2182,
    kMoveCursorOp = 2185,
};
constexpr int kTrailPause = -32768;

bool IsItem(DBHandle bar, int index) {
    return index >= 0 && index < int(ItemList(bar).size());
}

// The pointer to the middle of the title; false when the title has no place.
bool PointAt(DBHandle bar, int index, int flag) {
    ui_krn_rect rect{};
    if (!ItemRect(bar, index, &rect)) {
        return false;
    }
    _ui_krn_do_operation_v(bar, kMoveCursorOp, rect.x + rect.width / 2, rect.y + rect.height / 2, flag);
    return true;
}

void PointAtDrop(DBHandle bar, int index, int flag) {
    if (!IsItem(bar, index) || !PointAt(bar, index, flag)) {
        int32_t x = 0;
        int32_t y = 0;
        _ui_dnd_get_position(&x, &y);
        _ui_krn_do_operation_v(bar, kMoveCursorOp, int(x), int(y), flag);
    }
}

// The title's help, told to the bubble as the pointer arrives.
void TellEntered(DBHandle bar, int index) {
    ItemHelp(bar, index);
    _ui_help_bubble_event(uint32_t(bar), 1);
}

int IndexOfName(DBHandle bar, const char* name) {
    const std::vector<std::string> items = ItemList(bar);
    for (size_t i = 0; name != nullptr && i < items.size(); ++i) {
        if (items[i] == name) {
            return int(i);
        }
    }
    return -1;
}

int ReplaySelect(DBHandle bar, int count, const char* const* names) {
    if (count > 1) {
        // The class's own refusal, with its message.
        return _ui_krn_class_modify(bar, uiattr::k_SelectedNames, count, names, 0) == 0 ? 0 : -1;
    }
    if (count == 1) {
        if (ValidateSelectionOf(bar, names != nullptr && names[0] != nullptr ? names[0] : "") != 0) {
            return -1;
        }
        const int index = IndexOfName(bar, names[0]);
        if (PointAt(bar, index, 0)) {
            TellEntered(bar, index);
        }
    }
    const int result = _ui_krn_class_modify(bar, uiattr::k_SelectedNames, count, names, 0) == 0 ? 0 : -1;
    _ui_delay(kTrailPause);
    return result;
}

} // namespace

int ReplayAction(DBHandle bar, ui_krn_args* args) {
    const int action = args->next_int();
    switch (action) {
    case UI_SELECT_ACTION: {
        const int count = args->next_int();
        const auto* names = static_cast<const char* const*>(args->next_pointer());
        return ReplaySelect(bar, count, names);
    }
    case UI_CLOSE_ACTION:
        return 0;
    case UI_EXIT_ACTION:
        return _ui_krn_do_operation_v(bar, kMenuCloseOp);
    case UI_RBUTTON_ARM_ACTION: {
        const int index = args->next_int();
        _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        _ui_krn_class_modify(bar, uiattr::k_LastEnteredItemId, intptr_t(index), 0);
        if (IsItem(bar, index) && PointAt(bar, index, 0)) {
            TellEntered(bar, index);
        }
        return 0;
    }
    case UI_DRAG_ACTION: {
        const int index = args->next_int();
        _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        _ui_krn_class_modify(bar, uiattr::k_DragItemIndex, intptr_t(index), 0);
        PointAtDrop(bar, index, 0);
        if (IsItem(bar, index)) {
            ItemHelp(bar, index);
        }
        _ui_help_bubble_event(uint32_t(bar), 1);
        return 0;
    }
    case UI_DROP_ACTION:
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_ENTER_ACTION: {
        const int index = args->next_int();
        _ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        _ui_krn_class_modify(bar, uiattr::k_DropItemIndex, intptr_t(index), 0);
        PointAtDrop(bar, index, action == UI_DROP_ACTION ? 1 : 0);
        return 0;
    }
    default:
        return kNotReplayed;
    }
}

bool ReadSelectedNames(const char16_t* data, std::vector<std::string>* names) {
    ui_trail_value value;
    const char16_t* cursor = data;
    if (data == nullptr ||
        _ui_trail_read_value_by_type(&value, &cursor, _ui_attr_data_type(uiattr::k_SelectedNames)) < 0) {
        return false;
    }
    *names = value.texts;
    return true;
}

int ReadTutorialSelect(DBHandle bar, const char16_t* data) {
    std::vector<std::string> read;
    if (!ReadSelectedNames(data, &read)) {
        return -1;
    }
    std::vector<const char*> names;
    for (const std::string& name : read) {
        names.push_back(name.c_str());
    }
    return _ui_krn_do_operation_v(bar, kReplayActionOp, UI_SELECT_ACTION, int(names.size()),
                                  names.empty() ? nullptr : names.data()) == -1
               ? -1
               : 0;
}

int PopupItem(DBHandle bar, const char* name) {
    const bool tutorial = _ui_trail_tutorial_mode() != 0;
    if (tutorial) {
        PointAt(bar, IndexOfName(bar, name), 0);
    }
    const char* list[] = {name};
    const int result = _ui_krn_class_modify(bar, uiattr::k_SelectedNames, 1, list, 0) == 0 ? 0 : -1;
    if (tutorial) {
        _ui_delay(kTrailPause);
    }
    return result;
}

} // namespace menu_bar
