// The List's two scroll bars: sub-components of the ScrollBar class made on the sides its
// ScrollBarPosition allows.
#include "ui/events/help_bubble.h"
#include "ui/inputs/scroll_bar_sides.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"

#include <algorithm>
#include <utility>

namespace list {

namespace a = uiattr;

namespace {

constexpr int kReplayActionOp = 2182;
constexpr int kMoveCursorOp = 2185;

// A bar moved: the List follows it. The data word carries the List and the bar's index.
int BarMoved(void* data, void*);

// The bar's other actions: the pointer crossing it, and its ARM and DISARM as the List's own.
int _ui_list_scrollbar_action(void* data, void* action) {
    const auto list = DBHandle(uint32_t(uintptr_t(data) >> 1));
    switch (int(intptr_t(action))) {
    case UI_ENTER_ACTION:
        BarCrossed(list, true);
        break;
    case UI_EXIT_ACTION:
        BarCrossed(list, false);
        break;
    default:
        if (_ui_krn_action_is_set(list, int(intptr_t(action))) == 1) {
            _ui_list_callback(list, int(intptr_t(action)));
        }
        break;
    }
    return 0;
}

int BarMoved(void* data, void*) {
    const auto word = uintptr_t(data);
    const auto list = DBHandle(uint32_t(word >> 1));
    const DBHandle bar = _ui_krn_get_sub_component(list, int(word & 1));
    if ((word & 1) == 0) {
        _ui_list_hscroll(list, 0, 0, bar != DB_NULL_HANDLE ? Int(bar, a::kInteger) : Int(list, k_ListHScrollPos), true);
    } else {
        const int value = bar != DB_NULL_HANDLE ? Int(bar, a::kInteger) - Int(bar, a::kPageIntervals)
                                                : Int(list, k_ListVScrollPos);
        _ui_list_vscroll(list, 0, 0, value, true);
    }
    return 0;
}

DBHandle MakeBar(DBHandle list, int index) {
    const bool horizontal = index == 0;
    const intptr_t pairs[] = {
        a::kButtonAspect,   0,
        a::kOrientation,    horizontal ? 0 : 1,
        a::kLength,         1,
        a::kMinInteger,     horizontal ? 0 : 100,
        a::kMaxInteger,     horizontal ? 100 : 0,
        a::kIntervals,      100,
        a::kLineIntervals,  horizontal && !WrappedVertical(list) ? std::max(1, AverageWidth(FontOf(list))) : 1,
        a::kPageIntervals,  0,
        a::kTracking,       1,
        a::kAllowMouseWheel, 0,
        a::kKeyboardInput,  0,
        a::kAlwaysAvailable, 1,
        0,
    };
    const DBHandle bar = _ui_krn_create_sub_component(list, horizontal ? ".ListHorzScroll" : ".ListVertScroll",
                                                      UI_CLASS_SCROLL_BAR, -1, index, pairs);
    if (bar != DB_NULL_HANDLE) {
        const auto word = reinterpret_cast<void*>((uintptr_t(list) << 1) | uintptr_t(index));
        _ui_krn_set_action(bar, UI_UPDATE_ACTION, reinterpret_cast<void*>(BarMoved), word, nullptr);
        for (const int action : {UI_ENTER_ACTION, UI_EXIT_ACTION, UI_ARM_ACTION, UI_DISARM_ACTION}) {
            _ui_krn_class_add_action(bar, action, reinterpret_cast<void*>(_ui_list_scrollbar_action), word,
                                     reinterpret_cast<void*>(intptr_t(action)));
        }
    }
    return bar;
}

int CeilDiv(int a, int b) {
    return b <= 0 ? a : (a + b - 1) / b;
}

} // namespace

void _ui_list_scroll_bars(DBHandle list, bool refresh) {
    if (PartsOf(list) == nullptr) {
        return;
    }
    const int sides = _ui_list_scrollbar_sides(list);
    for (const int index : {0, 1}) {
        if ((sides & (1 << index)) == 0) {
            continue;
        }
        const bool horizontal = index == 0;
        const int initial = horizontal ? a::k_InitHeight : a::k_InitWidth;
        DBHandle bar = _ui_krn_get_sub_component(list, index);
        if (bar == DB_NULL_HANDLE) {
            bar = MakeBar(list, index);
        } else if (!refresh || Int(bar, initial) >= 1) {
            // A sized bar keeps the thickness taken: one parked out of sight is 0 wide.
            continue;
        }
        if (bar == DB_NULL_HANDLE) {
            continue;
        }
        // Not sized yet: managing the bar asks it for its size.
        if (Int(bar, initial) < 1) {
            _ui_krn_manage(bar);
        }
        SetInt(list, horizontal ? a::k_HorzScrollHeight : a::k_VertScrollWidth,
               std::max(0, Int(bar, horizontal ? a::k_Height : a::k_Width)));
    }
}

namespace {

void SyncScrollBar(DBHandle list, int index) {
    const DBHandle bar = _ui_krn_get_sub_component(list, index);
    if (bar == DB_NULL_HANDLE || Int(bar, a::kVisible) == 0) {
        return;
    }
    const bool horizontal = index == 0;
    const int max = Int(list, horizontal ? k_ListHScrollMax : k_ListVScrollMax);
    const bool sensitive = Sensitive(list) && max >= 1;
    if ((Int(bar, a::kSensitive) != 0) != sensitive) {
        _ui_krn_modify(bar, a::kSensitive, sensitive ? 1 : 0, 0);
    }
    if (!sensitive) {
        return;
    }
    const int n = ItemCount(list);
    int total = 0;
    int page = 0;
    int line = 1;
    int value = 0;
    if (horizontal) {
        total = WrappedVertical(list) ? std::max(1, CeilDiv(n, std::max(1, Int(list, a::kVisibleRows))))
                                      : std::max({1, Int(list, k_ListGroupWidth), Int(list, k_ListCellWidth)});
        page = std::max(1, total - max);
        value = Int(list, k_ListHScrollPos);
    } else if (!HeadingsShown(list)) {
        total = std::max(1, HorizontalMode(list) ? CeilDiv(n, PerRow(list)) : n);
        page = std::max(1, total - max);
        value = Int(list, k_ListVScrollPos) + total - max;
    } else {
        line = std::max(1, Int(list, k_ListCellHeight));
        page = std::max(1, Int(list, k_ListVScrollSize));
        total = max + page;
        value = Int(list, k_ListVScrollPos) + page;
    }
    const int total_attribute = horizontal ? a::kMaxInteger : a::kMinInteger;
    if (Int(bar, total_attribute) != total) {
        _ui_krn_modify(bar, a::k_Redraw, 0, 0);
        _ui_krn_modify(bar, total_attribute, total, a::kIntervals, total, 0);
        if (!horizontal) {
            _ui_krn_modify(bar, a::kLineIntervals, line, 0);
        }
        _ui_krn_modify(bar, a::kPageIntervals, page, a::kInteger, value, 0);
        _ui_krn_modify(bar, a::k_Redraw, 1, 0);
    } else if (Int(bar, a::kPageIntervals) != page) {
        _ui_krn_modify(bar, a::k_Redraw, 0, 0);
        if (!horizontal) {
            _ui_krn_modify(bar, a::kLineIntervals, line, 0);
        }
        _ui_krn_modify(bar, a::kPageIntervals, page, a::kInteger, value, 0);
        _ui_krn_modify(bar, a::k_Redraw, 1, 0);
    } else if (Int(bar, a::kInteger) != value) {
        _ui_krn_modify(bar, a::kInteger, value, 0);
    }
}

} // namespace


// Bars that appear take room from the items: a List smaller than its least size with the bars it
// needs grows to it, and the parent hears of a new size or a new least size.
void _ui_list_grow_for_scroll_bars(DBHandle list) {
    if (PartsOf(list) == nullptr || Int(list, a::kScrollBarsWhenNeeded) == 0 || _ui_list_scrollbar_sides(list) == 0) {
        return;
    }
    ui_krn_size size{};
    ui_krn_size minimum{};
    _ui_list_preferred_size(list, &size, &minimum);
    bool raised = false;
    for (const auto& [attribute, least] :
         {std::pair{a::k_Width, minimum.width}, std::pair{a::k_Height, minimum.height}}) {
        if (Int(list, attribute) < least) {
            SetInt(list, attribute, least);
            raised = true;
        }
    }
    const bool new_least = Int(list, a::k_MinWidth) != minimum.width || Int(list, a::k_MinHeight) != minimum.height;
    SetInt(list, a::k_MinWidth, minimum.width);
    SetInt(list, a::k_MinHeight, minimum.height);
    if (raised) {
        _ui_krn_child_changed(list);
    } else if (new_least) {
        _ui_krn_child_min_resized(list);
    }
}

namespace {

// A replay moves the List as its bar would: the bar replays an UPDATE to the position (the vertical
// bar counts from its other end) and the List follows it. -1 when no bar can show the move.
int ReplayScroll(DBHandle list, bool horizontal, int position) {
    const DBHandle bar = _ui_krn_get_sub_component(list, horizontal ? 0 : 1);
    if (bar == DB_NULL_HANDLE || Int(bar, a::kVisible) == 0 || !Sensitive(list) ||
        Int(list, horizontal ? k_ListHScrollMax : k_ListVScrollMax) < 1) {
        return -1;
    }
    const int value = horizontal ? position : position + Int(bar, a::kPageIntervals);
    if (_ui_krn_do_operation_v(bar, kReplayActionOp, UI_UPDATE_ACTION, value) != 0) {
        return -1;
    }
    BarMoved(reinterpret_cast<void*>((uintptr_t(list) << 1) | uintptr_t(horizontal ? 0 : 1)), nullptr);
    return 0;
}

} // namespace

void _ui_list_sync_hscrollbar(DBHandle list) {
    SyncScrollBar(list, 0);
}

void _ui_list_sync_vscrollbar(DBHandle list) {
    SyncScrollBar(list, 1);
}

int _ui_list_replay_hscroll(DBHandle list, int position) {
    return ReplayScroll(list, true, position);
}

int _ui_list_replay_vscroll(DBHandle list, int position) {
    return ReplayScroll(list, false, position);
}

// Before a replayed click: an item out of view comes in as its bar would bring it (by rows, or by
// columns in a wrapped List), then the pointer goes to the item's middle, or to the middle of its
// check box.
void _ui_list_show_item_for_replay(DBHandle list, int32_t index, bool on_check, int flags) {
    if (index < 0 || index >= ItemCount(list)) {
        return;
    }
    const bool wrapped = WrappedVertical(list);
    const int line = wrapped ? index / std::max(1, Int(list, k_ListCellRows))
                             : (HorizontalMode(list) ? index / PerRow(list) : index);
    const int lines = HorizontalMode(list) ? Int(list, a::kVisibleRows) : Int(list, a::k_VisibleLines) & 0xFFFF;
    const int first = Int(list, wrapped ? k_ListHScrollPos : k_ListVScrollPos);
    if (line < first || line >= first + lines) {
        const int target = line < first ? line : line - lines + 1;
        // Without a bar to show the move the List scrolls by itself, or the click would miss the item.
        if ((wrapped ? _ui_list_replay_hscroll(list, target) : _ui_list_replay_vscroll(list, target)) != 0) {
            _ui_list_scroll_into_view(list, index, true, true);
        }
    }
    ui_krn_rect rect{};
    if (_ui_list_position_rect(list, index, true, true, &rect) != 0) {
        return;
    }
    // Cells of a wrapped vertical List are placed by their scrolled column already; others scroll by pixels.
    const int scrolled = wrapped ? 0 : Int(list, k_ListHScrollPos);
    const int x = on_check ? rect.x - scrolled + Int(list, k_ListCheckWidth) / 2 : rect.x + rect.width / 2;
    _ui_krn_do_operation_v(list, kMoveCursorOp, x, rect.y + rect.height / 2, flags);
}

int list_mousewheel(DBHandle list, intptr_t x, intptr_t y, intptr_t code, intptr_t amount) {
    _ui_help_bubble_event(uint32_t(list), 4);
    const int kind = int((uint32_t(code) >> 16) & 0xFF);
    bool scrolled = false;
    if (kind != 4 && kind != 5 && Int(list, k_ListVScrollMax) != 0) {
        _ui_list_vscroll(list, uint32_t(code), int(amount), 0, true);
        scrolled = true;
    } else if (Int(list, k_ListHScrollMax) != 0) {
        _ui_list_hscroll(list, uint32_t(code), int(amount), 0, true);
        scrolled = true;
    }
    if (!scrolled) {
        return 0;
    }
    Areas areas{};
    _ui_list_areas(list, std::max(0, Int(list, a::k_Width)), std::max(0, Int(list, a::k_Height)), &areas);
    const ui_krn_rect& body = areas.items;
    if (x >= body.x && x < body.x + body.width && y >= body.y && y < body.y + body.height) {
        _ui_list_event(list, 12, 0, 0, int(x), int(y));
    }
    return 1;
}

} // namespace list

int _ui_list_scrollbar_sides(DBHandle component) {
    int horizontal = 0;
    int vertical = 0;
    _ui_scrollbar_position_sides(component, &horizontal, &vertical);
    return horizontal | (vertical << 1);
}
