#include "ui/events/desktop/delay.h"

#include "platform/win/gdi.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/redraw_list.h"

#include <cstdint>

namespace {

constexpr int kNegativeDivisor = 15;

int32_t DefaultDelay() {
    static const int32_t reference = [] {
        const DBHandle desktop_class = _ui_krn_get_class_by_id(UI_CLASS_DESKTOP);
        return desktop_class != DB_NULL_HANDLE ? _ui_attr_retrieve_int(desktop_class, uiattr::kDelay) : 0;
    }();
    return reference;
}

} // namespace

int _ui_delay_wait(int milliseconds) {
    const int32_t reference = DefaultDelay();
    const DBHandle desktop = _ui_krn_get_desktop();
    const int32_t current = desktop != DB_NULL_HANDLE ? _ui_attr_retrieve_int(desktop, uiattr::kDelay) : 0;
    if (current <= 0) {
        return 0;
    }
    if (milliseconds < 0) {
        return current / kNegativeDivisor;
    }
    if (reference > 0 && reference != current) {
        return int(int64_t(milliseconds) * current / reference);
    }
    return milliseconds;
}

void _ui_delay(int milliseconds) {
    const int wait = _ui_delay_wait(milliseconds);
    if (wait <= 0) {
        return;
    }
    // The wait blocks rather than spins: the test clock moves on only while the thread waits.
    const uint64_t deadline = plat::win::GetTickCount64() + uint64_t(wait);
    for (uint64_t now = plat::win::GetTickCount64(); now < deadline; now = plat::win::GetTickCount64()) {
        // A viewer of a tutorial trail sees each step.
        if (_ui_trail_tutorial_mode() != 0) {
            _ui_redraw_list_flush_all();
            plat::win::GdiFlush();
        }
        plat::win::MsgWaitForMultipleObjectsEx(0, nullptr, plat::win::Dword(deadline - now), 0, 0);
    }
}
