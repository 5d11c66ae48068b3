// The List's two scroll bars: sub-components of the ScrollBar class made on the sides its
// ScrollBarPosition allows.
#include "ui/inputs/scroll_bar_sides.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/list_class.h"

#include <algorithm>

namespace list {

namespace a = uiattr;

namespace {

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
    return _ui_krn_create_sub_component(list, horizontal ? ".ListHorzScroll" : ".ListVertScroll",
                                        UI_CLASS_SCROLL_BAR, -1, index, pairs);
}

} // namespace

void UpdateScrollBars(DBHandle list, bool refresh) {
    if (PartsOf(list) == nullptr) {
        return;
    }
    const int sides = _ui_list_scrollbar_sides(list);
    for (const int index : {0, 1}) {
        if ((sides & (1 << index)) == 0) {
            continue;
        }
        const bool horizontal = index == 0;
        DBHandle bar = _ui_krn_get_sub_component(list, index);
        if (bar == DB_NULL_HANDLE) {
            bar = MakeBar(list, index);
        } else if (!refresh) {
            continue;
        }
        if (bar == DB_NULL_HANDLE) {
            continue;
        }
        // Not sized yet: managing the bar asks it for its size.
        if (Int(bar, horizontal ? a::k_InitHeight : a::k_InitWidth) < 1) {
            _ui_krn_manage(bar);
        }
        SetInt(list, horizontal ? a::k_HorzScrollHeight : a::k_VertScrollWidth,
               std::max(0, Int(bar, horizontal ? a::k_Height : a::k_Width)));
    }
}

} // namespace list

int _ui_list_scrollbar_sides(DBHandle component) {
    int horizontal = 0;
    int vertical = 0;
    _ui_scrollbar_position_sides(component, &horizontal, &vertical);
    return horizontal | (vertical << 1);
}
