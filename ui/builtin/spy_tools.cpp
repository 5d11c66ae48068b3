// The inspection window's flashing outline: drawn on the desktop as a rubber band of width 2 and
// cleared again, eight ticks of 125 ms, ending cleared.
#include "ui/builtin/spy_tools.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"

#include <cstdint>

namespace spy_tools {
namespace {

enum : int { kClearAreaOp = 2055, kRubberBandOp = 2194, kGetCompScreenRectOp = 2348 };
constexpr int kTicks = 8;
constexpr int kTickMs = 125;
constexpr int kLineWidth = 2;
// An outline narrower or lower than this is widened to be seen.
constexpr int kVisible = 4;

Flash flash;

// The desktop device is not among the devices the public calls find by name.
void ClearOutline() {
    _ui_krn_do_operation_v(_ui_krn_get_desktop(), kClearAreaOp);
}

void Widen(int* at, int* extent) {
    if (*extent < kVisible) {
        const int grow = (kVisible - 1 - *extent) / 2 + 1;
        *at -= grow;
        *extent += 2 * grow;
    }
}

} // namespace

const Flash& flash_state() {
    return flash;
}

int flash_tick(void*, void*) {
    const int n = flash.countdown;
    flash.countdown = n - 1;
    if (n % 2 != 0) {
        ClearOutline();
    } else {
        const int32_t rect[4] = {flash.x, flash.y, flash.width, flash.height};
        _ui_krn_do_operation_v(_ui_krn_get_desktop(), kRubberBandOp, rect, kLineWidth);
    }
    if (flash.countdown > 0) {
        ui_set_timer(kTickMs, flash_tick, nullptr, nullptr);
    }
    return 0;
}

int flash_component(DBHandle component) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return -1;
    }
    int32_t rect[4] = {};
    if (_ui_krn_do_operation_v(component, kGetCompScreenRectOp, rect) != 0 || rect[2] <= 0 || rect[3] <= 0) {
        return -1;
    }
    Flash next{rect[0], rect[1], rect[2], rect[3], kTicks};
    Widen(&next.x, &next.width);
    Widen(&next.y, &next.height);
    // A running flash keeps its timer and goes on with the new rectangle.
    const bool running = flash.countdown >= 1;
    flash = next;
    if (running) {
        ClearOutline();
        return 0;
    }
    return ui_set_timer(kTickMs, flash_tick, nullptr, nullptr) != nullptr ? 0 : -1;
}

} // namespace spy_tools
