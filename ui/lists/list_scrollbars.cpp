// The List's two scroll bars: sub-components of the ScrollBar class made on the sides its
// ScrollBarPosition allows, and the rule that gives those sides.
//
// The ScrollBar class and its side rule are not in the tree yet: the bars are made through the kernel
// by class id (tests put the test class's scroll-bar variant under that id), and the side rule has a
// local body below. Both sit behind this file only, so the real class and rule replace them here.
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

// The scroll bar's side rule (bit 0 horizontal, bit 1 vertical): a horizontal bar at positions 1 to 3
// and 7 to 9, a vertical one at every position but 2, 5 and 8. Stands in for the ScrollBar's own.
int PositionSides(int position) {
    if (position < 1 || position > 9) {
        position = 9;
    }
    const int horizontal = position <= 3 || position >= 7 ? 1 : 0;
    const int vertical = position != 2 && position != 5 && position != 8 ? 2 : 0;
    return horizontal | vertical;
}

// The bar's fixed thickness until the ScrollBar class sizes itself.
constexpr int kBarThickness = 16;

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
        a::k_InitWidth,     kBarThickness,
        a::k_InitHeight,    kBarThickness,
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
        DBHandle bar = _ui_krn_get_sub_component(list, index);
        if (bar == DB_NULL_HANDLE) {
            bar = MakeBar(list, index);
        } else if (!refresh) {
            continue;
        }
        if (bar == DB_NULL_HANDLE) {
            continue;
        }
        SetInt(list, index == 0 ? a::k_HorzScrollHeight : a::k_VertScrollWidth, kBarThickness);
    }
}

} // namespace list

int _ui_list_scrollbar_sides(DBHandle component) {
    return list::PositionSides(list::Int(component, uiattr::kScrollBarPosition));
}
