// The pointer and drag data of components with named items: the pointer position with the key held,
// a text's selection, the item (and group) a drag starts from, and the drop item (and group) behind
// the drop-position or drag-over values.
#include "ui/events/trail/format.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/row_values.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"

#include <string>
#include <vector>

namespace tr = trail_rows;

namespace {

// Type tag for the integer lists built by the two writers below; it is both stored in the value
// and passed to the write call, so the two must stay the same.
constexpr int kDragItemsIntArray = 0x101;
constexpr int kDragItemsGetCaretOp = 2091;
constexpr int kDragItemsGetSelectionOp = 2095;
constexpr int kDragItemsGroupInquireOp = 2270;

// The rectangle of the drop item, or else of the drop group; false when neither names one.
bool DragItemsDropRect(DBHandle component, bool with_group, ui_krn_rect* rect) {
    // An item name takes precedence. Once one is present, its inquiry alone decides the result,
    // and a failed inquiry does not fall back to the group's rectangle.
    const std::string item = tr::class_text(component, uiattr::k_DropItem);
    if (!item.empty()) {
        return _ui_krn_do_operation_v(component, tr::kItemInquireOp, item.c_str(), uiattr::k_Rectangle, rect, 0) == 0;
    }
    // Without group support the name stays empty, so the inquiry is skipped and the result is
    // false.
    const std::string group = with_group ? tr::class_text(component, uiattr::k_DropGroup) : std::string();
    return !group.empty() &&
           _ui_krn_do_operation_v(component, kDragItemsGroupInquireOp, group.c_str(), uiattr::k_Rectangle, rect, 0) == 0;
}

// Shared by the four drop writers: `over` picks the relative position call, `with_group` adds the
// group both to the rectangle lookup and to the output. The position goes out before the item
// because DragItemsReadDrop consumes them in that order.
int DragItemsWriteDrop(DBHandle component, bool over, bool with_group) {
    ui_krn_rect rect{0, 0, 0, 0};
    // A null place tells the position writer that no item or group rectangle could be found; the
    // line is still written.
    const ui_krn_rect* place = DragItemsDropRect(component, with_group, &rect) ? &rect : nullptr;
    const int placed = over ? _ui_trail_write_drop_position_rel(component, place, 0)
                            : _ui_trail_write_drop_position(component, place, 0);
    // If the position fails, no item is written after it.
    if (placed != 0) {
        return -1;
    }
    return tr::write_item_and_group(component, uiattr::k_DropItem, with_group ? int(uiattr::k_DropGroup) : 0, 1);
}

// The values in front of the drop item; when they do not read, the item stands there itself.
int DragItemsReadDrop(DBHandle component, int action, const char16_t* data, bool over, bool with_group) {
    if (_ui_trail_line_source_read(&data) == nullptr) {
        return -1;
    }
    int32_t item[2];
    // This moves `data` past the position values, so the item reader below continues from where
    // they end. A false result is not an error here, since the item may stand first.
    const bool placed = tr::read_drop_values(component, &data, over, item);
    // Refusal is tested only for a real drop whose values were read; a drag-over line goes on to
    // set its item even on a component that refuses drops.
    if (placed && !over && tr::refuses_drop(component)) {
        return -1;
    }
    const int read = with_group ? _ui_trail_get_group_item(component, action, uiattr::k_DropItem,
                                                           uiattr::k_DropItemIndex, uiattr::k_DropGroup, &data, item)
                                : _ui_trail_get_item(component, action, uiattr::k_DropItem, uiattr::k_DropItemIndex,
                                                     &data, item);
    if (read != 0) {
        return -1;
    }
    // Menus are closed only after the drop item was read successfully, and a drag-over leaves them
    // open.
    if (!over) {
        tr::close_open_menus(component);
    }
    return 0;
}

} // namespace

int _ui_trl_get_cursor_pos(DBHandle component, int action, const char16_t* data) {
    ui_trail_value value;
    if (read_attr(uiattr::k_CursorPos, &value, &data) != 0) {
        return -1;
    }
    const std::vector<int32_t>& v = value.ints;
    // Any other number of values, such as none, counts as a cleared position: both attributes are
    // reset and the line succeeds.
    if (v.size() != 2 && v.size() != 3) {
        _ui_attr_modify(component, uiattr::k_CursorPos, 0, 0);
        _ui_attr_modify(component, uiattr::k_KeyPressed, 0, 0);
        return 0;
    }
    // The key is stored before the position, and before the tutorial branch, which passes only the
    // two coordinates on. For example, "10 20 65" stores key 65 and position 10, 20, while "10 20"
    // stores key 0, so no earlier key lingers.
    _ui_attr_modify(component, uiattr::k_KeyPressed, v.size() == 3 ? v[2] : 0, 0);
    if (tr::tutorial()) {
        return tr::replay(component, action, int(v[0]), int(v[1]));
    }
    const int32_t position[2] = {v[0], v[1]};
    return _ui_attr_modify(component, uiattr::k_CursorPos, intptr_t(position), 2) == 0 ? 0 : -1;
}

// Produces the form that _ui_trl_get_cursor_pos reads back. A position of 10, 20 with no key held
// becomes 10, 20, 0; with no position stored the list is empty.
int _ui_trail_write_cursor_pos(DBHandle component, int) {
    int32_t* position = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::k_CursorPos, &position);
    ui_trail_value value;
    value.type = kDragItemsIntArray;
    for (int i = 0; position != nullptr && i < count; ++i) {
        value.ints.push_back(position[i]);
    }
    // The key is added only behind a full coordinate pair, since the reader takes the third value
    // as the key.
    if (count == 2) {
        value.ints.push_back(_ui_attr_retrieve_int(component, uiattr::k_KeyPressed));
    }
    value.count = int(value.ints.size());
    return _ui_trail_write_value_by_type(value, kDragItemsIntArray, 1, 1) == 0 ? 0 : -1;
}

// Writes the selection as anchor, then caret, so its direction survives. With a selection from 3
// to 8, a caret at 3 gives 8, 3 and a caret at 8 gives 3, 8; an empty one at 5 gives 5, 5. Nothing
// is written when either query fails.
int _ui_trail_write_selection_position(DBHandle component, int) {
    int start = 0;
    int end = 0;
    int caret = 0;
    if (_ui_krn_do_operation_v(component, kDragItemsGetSelectionOp, &start, &end) != 0 ||
        _ui_krn_do_operation_v(component, kDragItemsGetCaretOp, &caret) != 0) {
        return -1;
    }
    ui_trail_value selection;
    selection.type = kDragItemsIntArray;
    // The anchor is the end the caret is not at.
    selection.ints = caret == start && start != end ? std::vector<int32_t>{end, start} : std::vector<int32_t>{start, end};
    selection.count = 2;
    return _ui_trail_write_value_by_type(selection, kDragItemsIntArray, 1, 1) == 0 ? 0 : -1;
}

// The drag is started only after the item has been read, so a failing line returns -1 without
// starting one.
int _ui_trl_get_drag_item(DBHandle component, int action, const char16_t* data) {
    if (_ui_trail_get_item(component, action, uiattr::k_DragItem, uiattr::k_DragItemIndex, &data) != 0) {
        return -1;
    }
    // The recorded drag starts from the component, which becomes its source.
    _ui_dnd_start(component);
    return 0;
}

int _ui_trl_get_drag_group_item(DBHandle component, int action, const char16_t* data) {
    // The line source must be read first, because the group reader works on the `data` it
    // delivers; the short circuit skips that reader when there is no source.
    if (_ui_trail_line_source_read(&data) == nullptr ||
        _ui_trail_get_group_item(component, action, uiattr::k_DragItem, uiattr::k_DragItemIndex, uiattr::k_DragGroup,
                                 &data) != 0) {
        return -1;
    }
    _ui_dnd_start(component);
    return 0;
}

// The four drop readers differ only in two flags: the first selects drag-over instead of drop, the
// second also reads the group.
int _ui_trl_get_drop_item(DBHandle component, int action, const char16_t* data) {
    return DragItemsReadDrop(component, action, data, false, false);
}

int _ui_trl_get_drop_item_at(DBHandle component, int action, const char16_t* data) {
    return DragItemsReadDrop(component, action, data, true, false);
}

int _ui_trl_get_drop_group_item(DBHandle component, int action, const char16_t* data) {
    return DragItemsReadDrop(component, action, data, false, true);
}

int _ui_trl_get_drop_group_item_at(DBHandle component, int action, const char16_t* data) {
    return DragItemsReadDrop(component, action, data, true, true);
}

int _ui_trail_write_drag_item(DBHandle component, int) {
    return _ui_trail_write_item_attr(component, uiattr::k_DragItem, 1, 1);
}

int _ui_trail_write_drag_group_item(DBHandle component, int) {
    return tr::write_item_and_group(component, uiattr::k_DragItem, uiattr::k_DragGroup, 1);
}

// The flags here must match those of the corresponding reader, or the recorded line would not play
// back in the same form.
int _ui_trail_write_drop_item(DBHandle component, int) {
    return DragItemsWriteDrop(component, false, false);
}

int _ui_trail_write_drop_item_at(DBHandle component, int) {
    return DragItemsWriteDrop(component, true, false);
}

int _ui_trail_write_drop_group_item(DBHandle component, int) {
    return DragItemsWriteDrop(component, false, true);
}

int _ui_trail_write_drop_group_item_at(DBHandle component, int) {
    return DragItemsWriteDrop(component, true, true);
}
