// The input source's mark, gesture information handles and flicks.
#include "platform/win/gesture.h"
#include "platform/win/internal/extras.h"
#include "platform/win/internal/handles.h"
#include "platform/win/internal/log.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

#include <atomic>
#include <mutex>
#include <string>

namespace plat::win {

namespace detail {

namespace {

inline constexpr uint32_t kKindGesture = 10;

// Atomic because it is read and written without the gestures mutex.
std::atomic<Dword> input_mark{0};
thread_local Dword retrieved_mark = 0;

// The mutex guards both the table and the sequence counter. It is not recursive, so it must be
// released before a message is sent, as a window procedure may call back into GetGestureInfo or
// CloseGestureInfoHandle.
struct Gestures {
    std::mutex mutex;
    HandleTable<GestureInfo> table{kKindGesture};
    Dword sequence = 0;
};

// Built on first use and never deleted, so it stays usable while other statics are being
// destroyed.
Gestures& gestures() {
    static Gestures* state = new Gestures;
    return *state;
}

} // namespace

Dword injected_extra_info() {
    // Relaxed order is enough, since the mark stands alone and no other data is published through
    // it.
    return input_mark.load(std::memory_order_relaxed);
}

// Stored per thread, so GetMessageExtraInfo on another thread does not see it.
void note_extra_info(Dword extra) {
    retrieved_mark = extra;
}

void reset_gestures() {
    input_mark = 0;
    std::lock_guard lock(gestures().mutex);
    gestures().table.clear();
    gestures().sequence = 0;
}

// Returns true when the message was consumed. A window procedure that handles WM_GESTURE without
// passing it on to default processing has to close the handle itself, or the entry stays in the
// table until reset_gestures.
bool gesture_default(Uint msg, Lparam lp) {
    if (msg != WM_GESTURE)
        return false;
    CloseGestureInfoHandle(reinterpret_cast<Hgestureinfo>(lp));
    return true;
}

} // namespace detail

using namespace detail;

Lparam GetMessageExtraInfo() {
    return static_cast<Lparam>(retrieved_mark);
}

Bool GetGestureInfo(Hgestureinfo handle, GestureInfo* info) {
    std::lock_guard lock(gestures().mutex);
    const GestureInfo* found = gestures().table.get(handle_value(handle));
    // The caller must set cbSize before the call. An unknown handle is reported ahead of a bad
    // info argument when both are wrong.
    if (!found || !info || info->cbSize != sizeof(GestureInfo)) {
        set_last_error(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return 0;
    }
    *info = *found;
    return 1;
}

Bool CloseGestureInfoHandle(Hgestureinfo handle) {
    std::lock_guard lock(gestures().mutex);
    if (!gestures().table.remove(handle_value(handle))) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    return 1;
}

Bool SetGestureConfig(Hwnd hwnd, Dword, Uint count, const GestureConfig* configs, Uint size) {
    // With a count of 0, neither configs nor size is checked, and the logged line is just "gesture
    // config".
    if (!IsWindow(hwnd) || (count && (!configs || size != sizeof(GestureConfig)))) {
        set_last_error(IsWindow(hwnd) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Kept for nothing, but logged, so that what a window asked for can be checked.
    std::string line = "gesture config";
    for (Uint i = 0; i < count; ++i) {
        line += " " + std::to_string(configs[i].dwID) + ":" + std::to_string(configs[i].dwWant) + "/" +
                std::to_string(configs[i].dwBlock);
    }
    detail::log_event(line);
    return 1;
}

namespace test {

void set_input_source(InputSource source) {
    input_mark = source == InputSource::mouse ? 0
                 : source == InputSource::pen ? kPenSignature
                                              : kPenSignature | kTouchBit;
}

Lresult gesture(Hwnd hwnd, Dword id, Point at, uint64_t arguments, Dword flags) {
    const Points location{static_cast<int16_t>(at.x), static_cast<int16_t>(at.y)};
    // The notification goes out before the handle exists and with no lock held, so the target can
    // prepare first.
    if (flags & GF_BEGIN) {
        GestureNotifyStruct notify;
        notify.hwndTarget = hwnd;
        notify.ptsLocation = location;
        SendMessageW(hwnd, WM_GESTURENOTIFY, 0, reinterpret_cast<Lparam>(&notify));
    }
    uint32_t value = 0;
    {
        std::lock_guard lock(gestures().mutex);
        auto info = std::make_unique<GestureInfo>();
        info->dwFlags = flags;
        info->dwID = id;
        info->hwndTarget = hwnd;
        info->ptsLocation = location;
        // Incremented before use, so the first gesture after a reset has sequence 1.
        info->dwSequenceID = ++gestures().sequence;
        info->ullArguments = arguments;
        value = gestures().table.add(std::move(info));
    }
    if (!value)
        return 0;
    // Sent after the lock's block has ended, because default processing closes the handle and
    // takes the same mutex.
    return SendMessageW(hwnd, WM_GESTURE, id, static_cast<Lparam>(value));
}

Lresult flick(Hwnd hwnd, Point at, Wparam data) {
    return SendMessageW(hwnd, WM_TABLET_FLICK, data, make_lparam(at.x, at.y));
}

} // namespace test

} // namespace plat::win
