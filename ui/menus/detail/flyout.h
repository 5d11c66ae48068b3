// What the FlyOutButton class file shows its tests: where its popup opens.
#pragma once

#include "ui/kernel/methods.h"

namespace flyout {

// The popup of pw x ph beside the button (a horizontal tool bar: right of it, or left of it when
// menus open right-aligned or the right side has no room) or below it (a vertical one: above it when
// it does not fit below and there is room above), within the work area; the frame margins move it back.
ui_krn_point PopupPlacement(bool vertical, bool right_aligned, const ui_krn_rect& button,
                            const ui_krn_rect& area, int pw, int ph, int left_margin, int top_margin);

} // namespace flyout
