// The Tab's trail data and its replay: a selection as the selected names, a right press as the item
// under the pointer, a drag from the strip as its item, a drop or a drag over the strip as the drag's
// position and the item under it. Tutorial playback shows each as a person does it.
#include "ui/containers/detail/tab.h"

#include "ui/events/desktop/delay.h"
#include "ui/events/help_bubble.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"

#include <string>
#include <vector>

namespace tab {
namespace {

constexpr int kReplayOp = 2182;
constexpr int kMoveCursorOp = 2185;
constexpr int kMissing = -32768;
// The standard pause between replayed steps.
constexpr int kTrailPause = -32768;

std::string NameOf(DBHandle tab, int item) {
    const std::vector<std::string> names = Strs(tab, uiattr::kNames);
    return item >= 0 && item < int(names.size()) ? names[size_t(item)] : std::string();
}

bool IsItem(DBHandle tab, int item) {
    return item >= 0 && item < int(Strs(tab, uiattr::kNames).size());
}

// The Tab keeps its entered, dragged and dropped items by index; the lines carry their names.
void NameFromIndex(DBHandle tab, int index_attribute, int name_attribute) {
    const std::string name = NameOf(tab, Int(tab, index_attribute));
    Set(tab, name_attribute, intptr_t(name.c_str()));
}

int ReadSelect(DBHandle tab, const char16_t* data) {
    // The selection goes through the Tab's own modify, so that the page follows as it followed the user.
    ui_trail_value value;
    if (data == nullptr ||
        _ui_trail_read_value_by_type(&value, &data, _ui_attr_data_type(uiattr::k_SelectedNames)) < 0) {
        return -1;
    }
    std::vector<const char*> names;
    for (const std::string& name : value.texts) {
        names.push_back(name.c_str());
    }
    if (_ui_trail_tutorial_mode() != 0) {
        return _ui_krn_do_operation_v(tab, kReplayOp, UI_SELECT_ACTION, int(names.size()), names.data()) == 0 ? 0
                                                                                                            : -1;
    }
    return Modify(tab, uiattr::k_SelectedNames, intptr_t(names.data()), int(names.size()));
}

// The pointer to the middle of the item's button, as a person's hand would go.
void PointAt(DBHandle tab, int item, int flag) {
    const ui_krn_rect r = tab_item_rect(tab, item);
    _ui_krn_do_operation_v(tab, kMoveCursorOp, r.x + r.width / 2, r.y + r.height / 2, flag);
}

} // namespace

int WriteTrailData(DBHandle tab, int action) {
    switch (action) {
    case UI_SELECT_ACTION:
        return _ui_trail_write_selected_names(tab, action);
    case UI_RBUTTON_ARM_ACTION:
        NameFromIndex(tab, uiattr::k_LastEnteredItemId, uiattr::k_LastEnteredItem);
        return _ui_trail_write_last_entered_item(tab, action);
    case UI_DRAG_ACTION:
        NameFromIndex(tab, uiattr::k_DragItemIndex, uiattr::k_DragItem);
        return _ui_trail_write_drag_item(tab, action);
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
        NameFromIndex(tab, uiattr::k_DropItemIndex, uiattr::k_DropItem);
        return _ui_trail_write_drop_item(tab, action);
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        NameFromIndex(tab, uiattr::k_DropItemIndex, uiattr::k_DropItem);
        return _ui_trail_write_drop_item_at(tab, action);
    default:
        return kNotOwnTrailData;
    }
}

int ReadTrailData(DBHandle tab, int action, const char16_t* data) {
    switch (action) {
    case UI_SELECT_ACTION:
        return ReadSelect(tab, data);
    case UI_RBUTTON_ARM_ACTION:
        return _ui_trl_get_last_entered_item(tab, action, data);
    case UI_DRAG_ACTION:
        // The recorded drag starts from the Tab, which becomes its source.
        Set(tab, k_TabDragComponent, intptr_t(tab));
        return _ui_trl_get_drag_item(tab, action, data);
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
        return _ui_trl_get_drop_item(tab, action, data);
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        return _ui_trl_get_drop_item_at(tab, action, data);
    default:
        return kNotOwnTrailData;
    }
}

int Replay(DBHandle tab, ui_krn_args* cursor) {
    const int action = cursor->next_int();
    switch (action) {
    case UI_SELECT_ACTION:
    case UI_RBUTTON_ARM_ACTION:
    case UI_DROP_ACTION:
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_ENTER_ACTION:
        break;
    default:
        return kNotReplayed;
    }
    _ui_krn_dismiss_active_menus(tab);
    switch (action) {
    case UI_SELECT_ACTION: {
        const int count = cursor->next_int();
        const auto* names = static_cast<const char* const*>(cursor->next_pointer());
        const int item = tab_check_selection(tab, names, count);
        if (item < 0) {
            return -1;
        }
        PointAt(tab, item, 1);
        tab_update_help_text(tab, item);
        _ui_help_bubble_event(uint32_t(tab), 1);
        const int result = Modify(tab, uiattr::k_SelectedNames, intptr_t(names), count);
        _ui_delay(kTrailPause);
        return result;
    }
    case UI_RBUTTON_ARM_ACTION: {
        const int item = cursor->next_int();
        Set(tab, uiattr::k_LastEnteredItemId, item);
        if (IsItem(tab, item)) {
            PointAt(tab, item, 1);
            tab_update_help_text(tab, item);
            _ui_help_bubble_event(uint32_t(tab), 1);
        }
        return 0;
    }
    default: {
        const int item = cursor->next_int();
        const int flag = action == UI_DROP_ACTION ? 1 : 0;
        Set(tab, uiattr::k_DropItemIndex, item);
        if (IsItem(tab, item)) {
            PointAt(tab, item, flag);
        } else {
            int32_t x = 0;
            int32_t y = 0;
            _ui_dnd_get_position(&x, &y);
            _ui_krn_do_operation_v(tab, kMoveCursorOp, int(x), int(y), flag);
        }
        return 0;
    }
    }
}

} // namespace tab
