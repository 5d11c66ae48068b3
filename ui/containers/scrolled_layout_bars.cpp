// The ScrolledLayout's two ScrollBar sub-components: how they are made and stepped. The layout reaches
// the bar class only through these two calls.
#include "ui/containers/detail/scrolled_layout.h"

#include "platform/win/user.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/shared_keyclass.h"

#include <iterator>
#include <vector>

namespace scrlayout {

namespace {

constexpr int kIncrementIntegerOp = 2006;

int LineStep() {
    return _ui_scaled_pixels(16);
}

// Both bars of every ScrolledLayout take their look, cursor, help and modal rule from the layout.
uint16_t bar_keyclass = UI_NO_KEYCLASS;
const int32_t kBarShared[] = {uiattr::kCursor,        uiattr::kStyle,    uiattr::kStyleAware,
                              uiattr::k_StyleID,      uiattr::kModalOverride, uiattr::kHelpText};

int BarKeyclass(DBHandle layout) {
    const uint16_t keyclass = _ui_krn_shared_keyclass(layout, UI_CLASS_SCROLL_BAR, "__scrlayoutbar", kBarShared,
                                                      int(std::size(kBarShared)), &bar_keyclass);
    return keyclass == UI_NO_KEYCLASS ? -1 : keyclass;
}

} // namespace

DBHandle MakeBar(DBHandle layout, bool vertical, int visible) {
    const int line = LineStep();
    // The thickness a bar asks for is the system's; a stand-in class reads it from its initial size.
    const int thickness = plat::win::GetSystemMetrics(vertical ? plat::win::SM_CXVSCROLL : plat::win::SM_CYHSCROLL);
    const std::vector<intptr_t> pairs = {
        uiattr::kButtonAspect,   0,
        uiattr::kOrientation,    vertical ? 1 : 0,
        uiattr::kLength,         1,
        vertical ? uiattr::kMaxInteger : uiattr::kMinInteger, 0,
        uiattr::kInteger,        0,
        uiattr::kIntervals,      1,
        uiattr::kLineIntervals,  line,
        uiattr::kPageIntervals,  1,
        uiattr::kTracking,       1,
        uiattr::kKeyboardInput,  0,
        uiattr::kVisible,        visible,
        uiattr::kAlwaysAvailable, 1,
        vertical ? uiattr::k_InitWidth : uiattr::k_InitHeight, thickness,
    };
    // Only the values the bar's class has attributes for.
    const char* class_name = _ui_krn_class_name(uintptr_t(UI_CLASS_SCROLL_BAR));
    std::vector<intptr_t> kept;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (_ui_krn_class_has_attr(class_name, int(pairs[i])) == 1) {
            kept.push_back(pairs[i]);
            kept.push_back(pairs[i + 1]);
        }
    }
    kept.push_back(0);
    return _ui_krn_create_sub_component(layout, vertical ? ".LayoutVertScroll" : ".LayoutHorzScroll",
                                        UI_CLASS_SCROLL_BAR, BarKeyclass(layout), vertical ? 0 : 1, kept.data());
}

int BarLine(DBHandle bar) {
    return _ui_krn_has_attr(bar, uiattr::kLineIntervals) == 1 ? Int(bar, uiattr::kLineIntervals) : LineStep();
}

void KeepBarLine(DBHandle bar) {
    if (_ui_krn_has_attr(bar, uiattr::kLineIntervals) == 1 && Int(bar, uiattr::kLineIntervals) != LineStep()) {
        _ui_krn_class_modify(bar, uiattr::kLineIntervals, LineStep(), 0);
    }
}

// IncrementInteger: the bar moves its value by the amount and keeps it inside its range.
int StepBar(DBHandle bar, int amount) {
    return _ui_krn_do_operation_v(bar, kIncrementIntegerOp, amount);
}

} // namespace scrlayout
