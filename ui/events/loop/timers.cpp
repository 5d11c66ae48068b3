/*
 * Runs one-shot and repeating callbacks on window system timers that belong to no window. Each
 * live timer is a record in one map keyed by the system's id, while callers hold the record's
 * address. Fire stops the system timer before the callback and starts a new one afterwards, so the
 * id changes at each renewal but the handle stays the same. The map has no lock.
 */
#include "ui/events/loop/timers.h"

#include "platform/win/user.h"
#include "ui/events/loop/loop.h"
#include "ui/kernel/msg/msg.h"

#include <map>
#include <memory>

namespace {

namespace win = plat::win;

constexpr uint32_t kSerialMask = 0xFFFFFF;

struct Timer {
    uint32_t serial;
    int milliseconds;
    ui_timer_fn callback;
    void* data;
    void* value;
    uintptr_t native_id;
};

uint32_t next_serial = 0;
// By the window system's id; the handle given out is the record's address.
std::map<uintptr_t, std::unique_ptr<Timer>> timers;

// Compares addresses without reading through the handle, so a handle whose record is already gone
// simply finds nothing.
Timer* Known(void* handle) {
    for (auto& [id, timer] : timers) {
        if (timer.get() == handle) {
            return timer.get();
        }
    }
    return nullptr;
}

// The id comes by value because erase destroys the record the caller read it from.
void Forget(uintptr_t native_id) {
    win::KillTimer(nullptr, native_id);
    timers.erase(native_id);
}

void Fire(win::Hwnd, win::Uint, uintptr_t native_id, win::Dword) {
    const auto at = timers.find(native_id);
    if (at == timers.end()) {
        return;
    }
    Timer* timer = at->second.get();
    // The callback may run a loop of its own; the timer must not fire inside it again.
    win::KillTimer(nullptr, native_id);
    const int keep = timer->callback(timer->data, timer->value);
    _ui_end_callback_processing();
    // Looked up again because the callback may have stopped its own timer, which destroys the
    // record and leaves the earlier iterator and pointer dangling.
    const auto still = timers.find(native_id);
    if (still == timers.end()) {
        return;
    }
    if (keep == 0) {
        timers.erase(still);
        return;
    }
    const uintptr_t renewed = win::SetTimer(nullptr, 0, static_cast<win::Uint>(timer->milliseconds), Fire);
    // The record is moved out and its old entry erased before the new one goes in, since the
    // system may hand out the same id again. If no new timer could be started, the record is
    // destroyed here and the handle ends with it.
    std::unique_ptr<Timer> record = std::move(still->second);
    timers.erase(still);
    if (renewed != 0) {
        record->native_id = renewed;
        timers.emplace(renewed, std::move(record));
    }
}

} // namespace

extern "C" void* _ui_timer_add_ui(int milliseconds, ui_timer_fn callback, void* data, void* value) {
    if (milliseconds <= 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "_ui_timer_set: duration must be > 0");
        return nullptr;
    }
    if (callback == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "_ui_timer_set: function must not be NULL");
        return nullptr;
    }
    const uintptr_t native_id = win::SetTimer(nullptr, 0, static_cast<win::Uint>(milliseconds), Fire);
    if (native_id == 0) {
        return nullptr;
    }
    next_serial = (next_serial + 1) & kSerialMask;
    auto record = std::make_unique<Timer>(Timer{next_serial, milliseconds, callback, data, value, native_id});
    Timer* handle = record.get();
    timers.emplace(native_id, std::move(record));
    return handle;
}

extern "C" int _ui_timer_kill(void* handle) {
    if (handle == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "_ui_timer_kill: timer_id must not be NULL");
        return -1;
    }
    if (Timer* timer = Known(handle); timer != nullptr) {
        Forget(timer->native_id);
    }
    return 0;
}
