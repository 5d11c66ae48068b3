// Timer records live in a list in address order; a record's address is its handle towards callers and
// its timer id towards the window system.
#include "ui/kernel/timers.h"

#include "pfa/pfa_time.h"
#include "platform/win/user.h"
#include "ui/events/hidden_env.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <vector>

namespace {

namespace win = plat::win;

// A record packs two things into id_flags: a 24-bit id above the shift and the flag bits in the
// low byte. Id 5 with UI_TIMER_TRACED is stored as 0x504, and as 0x507 once the timer is started
// and repeating.
constexpr uint32_t kIdMask = 0xFFFFFF;
constexpr int kIdShift = 8;
// Windows never hands out memory in the lowest 64 KB, so a smaller WM_TIMER id cannot be a
// record's address and is left to the default window procedure.
constexpr uintptr_t kFirstRecordAddress = 65536;
constexpr ui_hidden_name kTraceSwitch = ui_hide("UI_TRACE_TIMERS");
// Set while the timer's callback runs: a callback that runs a loop of its own must not be entered again
// by its own next tick.
constexpr uint32_t kInCallback = 8;

struct TimerRecord {
    // At the window level just 1 or 0; for thread timers the id that SetTimer returned, which
    // ThreadTimerProc matches and ThreadKill needs.
    uint32_t native;
    uint32_t id_flags;
    int32_t duration;
    ui_timer_fn callback;
    void* data;
    void* value;
};

// One level's way of running timers. A set that returns nonzero means the timer does not run; a
// now that returns -1 sends _ui_time_now to the system clock.
struct TimerOps {
    int (*init)(int trace);
    int (*shutdown)();
    int (*set)(TimerRecord* record);
    int (*kill)(TimerRecord* record);
    int (*now)(ui_time_value* out);
};

// Lives as long as the process: a timer lives until it ends, is killed or the toolkit shuts down, so
// a program that ends without a shut-down still holds its pending timers at its exit.
std::vector<TimerRecord*>& timers = *new std::vector<TimerRecord*>;
// Goes to the next record and wraps to 0 after 0xFFFFFF. The dispatcher relies on it to tell a new
// record from an old one that had the same address.
uint32_t id_counter = 0;
bool trace = false;
int idle_delay = 0;
// Handle of the armed idle timer, null when none is armed. It must be cleared whenever that record
// goes, or _ui_idle_timer_arm would never arm again.
void* idle_timer = nullptr;

int Zero() {
    return 0;
}
int ZeroInit(int) {
    return 0;
}
int MinusOneInit(int) {
    return -1;
}
int MinusOne() {
    return -1;
}
int RefuseRecord(TimerRecord*) {
    return -1;
}
int NoClock(ui_time_value*) {
    return -1;
}

win::Lresult _uint_timer_window_proc(win::Hwnd hwnd, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (message == win::WM_TIMER && wp >= kFirstRecordAddress) {
        // The address is only looked up in the list, so a tick for a record already removed does
        // nothing.
        _ui_timer_dispatch(reinterpret_cast<void*>(wp));
        return 0;
    }
    return win::DefWindowProcW(hwnd, message, wp, lp);
}

int _uint_timer_init(int) {
    return _uint_app_window_add_handler(win::WM_TIMER, _uint_timer_window_proc);
}

int _uint_timer_set(TimerRecord* record) {
    const uintptr_t id = win::SetTimer(_uint_app_window(), reinterpret_cast<uintptr_t>(record),
                                       win::Uint(record->duration), nullptr);
    if (id == 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "_uint_timer_set: Failed to set timer (Error = %d)",
                      int(win::GetLastError()));
        return -1;
    }
    // The window system knows the timer by the record's address; the field only says it runs.
    record->native = 1;
    // A window timer keeps ticking by itself; this flag stops the dispatcher from setting it again
    // after each tick.
    record->id_flags |= UI_TIMER_REPEATS;
    return 0;
}

int _uint_timer_kill(TimerRecord* record) {
    if (record->native == 0 || record->native == uint32_t(-1)) {
        record->native = 0;
        return -1;
    }
    record->native = 0;
    const win::Hwnd window = _uint_app_window();
    const auto id = reinterpret_cast<uintptr_t>(record);
    if (!win::KillTimer(window, id)) {
        _ui_msg_error(UI_MSG_INTERNAL, "_uint_timer_kill: Failed to kill timer (Error = %d)",
                      int(win::GetLastError()));
        return -1;
    }
    // No stale tick of this timer may reach the freed record.
    win::Msg msg;
    while (win::PeekMessageW(&msg, window, win::WM_TIMER, win::WM_TIMER,
                             win::PM_NOREMOVE | win::PM_QS_POSTMESSAGE) &&
           msg.wParam == id) {
        win::PeekMessageW(&msg, window, win::WM_TIMER, win::WM_TIMER,
                          win::PM_REMOVE | win::PM_QS_POSTMESSAGE);
    }
    return 0;
}

// Without a display the window system's thread timers serve: the public timers are used at that
// level too, and the level-0 step dispatches whatever its wait takes.
void ThreadTimerProc(win::Hwnd, win::Uint, uintptr_t id, win::Dword) {
    // The id is not an address here, so Find cannot serve and the list is searched in turn. The
    // loop must end right after the dispatch, because the callback may add or remove timers and
    // invalidate the iterator.
    for (TimerRecord* record : timers) {
        if (record->native == id) {
            _ui_timer_dispatch(record);
            return;
        }
    }
}

int ThreadSet(TimerRecord* record) {
    // With no window the requested id is ignored and the system picks one, so the returned value
    // is the only way to name this timer later.
    const uintptr_t id = win::SetTimer(nullptr, 0, win::Uint(record->duration), ThreadTimerProc);
    if (id == 0) {
        return -1;
    }
    record->native = uint32_t(id);
    record->id_flags |= UI_TIMER_REPEATS;
    return 0;
}

int ThreadKill(TimerRecord* record) {
    const uintptr_t id = record->native;
    record->native = 0;
    return id != 0 && win::KillTimer(nullptr, id) ? 0 : -1;
}

// Counts from system start, not from a calendar date, and wraps after about 49.7 days. 12345 ms
// gives 12 seconds and 345000 microseconds.
int _uint_time_now(ui_time_value* out) {
    const win::Dword ms = win::GetTickCount();
    out->seconds = int32_t(ms / 1000);
    out->microseconds = int32_t((ms % 1000) * 1000);
    return 0;
}

// Indexed by the level: 0 uses thread timers, 2 uses window timers and has its own clock, 1 and 3
// refuse everything. A level outside 0 to 3 falls back to row 0.
const TimerOps kTimerOps[] = {
    {ZeroInit, Zero, ThreadSet, ThreadKill, NoClock},
    {MinusOneInit, MinusOne, RefuseRecord, RefuseRecord, NoClock},
    {_uint_timer_init, Zero, _uint_timer_set, _uint_timer_kill, _uint_time_now},
    {MinusOneInit, MinusOne, RefuseRecord, RefuseRecord, NoClock},
};

const TimerOps& Ops() {
    const int level = _ui_sysdep_level();
    return kTimerOps[level >= 0 && level < 4 ? level : 0];
}

uint32_t IdOf(const TimerRecord* record) {
    return record->id_flags >> kIdShift;
}

// The position of the record in the address-ordered list, or end when absent.
std::vector<TimerRecord*>::iterator Find(const void* handle) {
    const auto at =
        std::lower_bound(timers.begin(), timers.end(), handle,
                         [](const TimerRecord* r, const void* h) { return static_cast<const void*>(r) < h; });
    return at != timers.end() && *at == handle ? at : timers.end();
}

// Takes the record off the list before the native kill, so no lookup finds it while it is being
// torn down. A held timer was never started, so nothing native is killed and the result is 0. The
// iterator and the record are both gone afterwards.
int Remove(std::vector<TimerRecord*>::iterator at) {
    TimerRecord* record = *at;
    timers.erase(at);
    record->callback = nullptr;
    const int result = (record->id_flags & UI_TIMER_STARTED) != 0 ? Ops().kill(record) : 0;
    delete record;
    return result;
}

// A trail that plays or drives the session without a user holds every new timer until it ends.
bool Held() {
    return _ui_trail_playback_active() != 0 || _ui_trail_noninteractive() != 0;
}

int IdleTimerCallback(void*, void*) {
    // Cleared before the action runs, so the action may arm a new idle timer. The 0 returned below
    // makes the dispatcher delete this record.
    idle_timer = nullptr;
    _ui_krn_global_call_action(UI_IDLE_ACTION);
    return 0;
}

} // namespace

extern "C" void* _ui_timer_set(int flags, int milliseconds, ui_timer_fn callback, void* data, void* value) {
    if (milliseconds <= 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_timer_set: duration must be > 0");
        return nullptr;
    }
    if (callback == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_timer_set: function must not be NULL");
        return nullptr;
    }
    // The flags are not masked, so they must fit in the low 8 bits or they would change the id.
    auto* record =
        new TimerRecord{0, (id_counter << kIdShift) | uint32_t(flags), milliseconds, callback, data, value};
    id_counter = (id_counter + 1) & kIdMask;
    // A held timer joins the list without UI_TIMER_STARTED, which is the mark
    // _ui_timer_restart_timers looks for.
    if (Held()) {
        _ui_msg_info(UI_MSG_INTERNAL, "Timer (id = %08x) will not be processed until end of trail file",
                     IdOf(record));
    } else if (Ops().set(record) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to start timer\n", "_ui_timer_set");
        delete record;
        return nullptr;
    } else {
        record->id_flags |= UI_TIMER_STARTED;
    }
    // Keeps the list in address order, which the binary search in Find depends on.
    timers.insert(std::upper_bound(timers.begin(), timers.end(), record), record);
    return record;
}

extern "C" void* _ui_timer_add(int milliseconds, ui_timer_fn callback, void* data, void* value) {
    return _ui_timer_set(0, milliseconds, callback, data, value);
}

extern "C" void* _ui_timer_add_ui(int milliseconds, ui_timer_fn callback, void* data, void* value) {
    return _ui_timer_set(UI_TIMER_TRACED, milliseconds, callback, data, value);
}

// May be called from the timer's own callback: the record is deleted at once and the dispatcher
// notices when it looks the handle up again.
extern "C" int _ui_timer_kill(void* timer) {
    if (timer == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_timer_kill: timer_id must not be NULL");
        return -1;
    }
    const auto at = Find(timer);
    return at == timers.end() ? 0 : Remove(at);
}

// Runs one tick: finds the record, calls its callback unless it is already running or actions are
// queued, then removes the timer if the callback answered 0.
extern "C" int _ui_timer_dispatch(void* timer) {
    auto at = Find(timer);
    if (at == timers.end() || (*at)->callback == nullptr) {
        return 0;
    }
    TimerRecord* record = *at;
    if ((record->id_flags & kInCallback) != 0) {
        return 1;
    }
    // With actions waiting the callback is skipped, not queued; the timer stays alive and gets its
    // chance at a later tick.
    if (aq_queue_length() == 0) {
        // The id and the traced flag are copied now because the callback may kill the timer, after
        // which the record must not be read.
        const uint32_t id = IdOf(record);
        const bool traced = (record->id_flags & UI_TIMER_TRACED) != 0;
        const char* name =
            traced && trace ? _ui_function_name_of(reinterpret_cast<void*>(record->callback)) : nullptr;
        if (traced) {
            _ui_krn_push_retrieve_frame();
        }
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Entering timer callback %s() for %08x\n", name, id);
        }
        record->id_flags |= kInCallback;
        const int keep = record->callback(record->data, record->value);
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Leaving timer callback %s() for %08x\n", name, id);
        }
        if (traced) {
            _ui_krn_pop_retrieve_frame();
        }
        // The callback may have killed this timer, and a new one may since have been given the
        // same address. Finding the handle is therefore not enough: the id must match too. The
        // lookup comes first so that only a live record is read.
        at = Find(timer);
        if (at == timers.end() || IdOf(record) != id) {
            return 0;
        }
        record->id_flags &= ~kInCallback;
        if (keep == 0) {
            // A timer that fires once has already run out, so clearing the flag makes Remove skip
            // the native kill.
            if ((record->id_flags & UI_TIMER_REPEATS) == 0) {
                record->id_flags &= ~uint32_t(UI_TIMER_STARTED);
            }
            Remove(at);
            if (traced) {
                _ui_end_callback_processing();
            }
            return 0;
        }
    }
    // Started but not repeating means one tick per set, so it is set again for the next. Flag bits
    // 1 re-arm here; 3 do not.
    if ((record->id_flags & (UI_TIMER_STARTED | UI_TIMER_REPEATS)) == UI_TIMER_STARTED) {
        Ops().set(record);
    }
    return 1;
}

// A held timer's full duration counts from this call, not from its creation. One that fails to
// start stays on the list unstarted, so a later call tries it again, and the result is still 0.
extern "C" int _ui_timer_restart_timers(void) {
    if (Held()) {
        return -1;
    }
    for (TimerRecord* record : timers) {
        if ((record->id_flags & UI_TIMER_STARTED) != 0) {
            continue;
        }
        if (Ops().set(record) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to restart timer (id = %08x)\n",
                          "_ui_timer_restart_timers", IdOf(record));
            continue;
        }
        _ui_msg_info(UI_MSG_INTERNAL, "Restarted timer (id = %08x)\n", IdOf(record));
        record->id_flags |= UI_TIMER_STARTED;
    }
    return 0;
}

extern "C" int _ui_timer_startup() {
    const char* value = _ui_getenv_hidden(kTraceSwitch);
    // Only the first letter counts: "True" and "t" turn tracing on, "1" does not.
    trace = value != nullptr && (value[0] == 'T' || value[0] == 't');
    return Ops().init(trace ? 1 : 0);
}

extern "C" int _ui_timer_shutdown() {
    while (!timers.empty()) {
        // Taking the last record each time leaves no others to shift, and the loop reads the list
        // afresh after every removal.
        Remove(timers.end() - 1);
    }
    timers.shrink_to_fit();
    // The loop has deleted the idle timer's record too, so its handle must not outlive it.
    idle_timer = nullptr;
    return Ops().shutdown();
}

extern "C" int _ui_time_now(ui_time_value* out) {
    if (out == nullptr) {
        return -1;
    }
    if (Ops().now(out) == -1) {
        time_value now{};
        ct_gettimeofday(&now);
        out->seconds = int32_t(now.seconds);
        out->microseconds = int32_t(now.microseconds);
    }
    return 0;
}

// Takes effect at the next arming: an idle timer already armed keeps its old delay, and 0 does not
// kill it.
extern "C" int _ui_krn_set_idle_delay(int milliseconds) {
    if (milliseconds < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - %d is not a valid delay", "_ui_krn_set_idle_delay",
                      milliseconds);
        return -1;
    }
    idle_delay = milliseconds;
    return 0;
}

extern "C" int _ui_krn_idle_delay(void) {
    return idle_delay;
}

// Calling this again while armed does not extend the delay. If the timer cannot be made the handle
// stays null and the next call tries again.
extern "C" void _ui_idle_timer_arm(void) {
    if (idle_delay > 0 && idle_timer == nullptr) {
        idle_timer = _ui_timer_add(idle_delay, IdleTimerCallback, nullptr, nullptr);
    }
}

extern "C" void _ui_idle_timer_kill(void) {
    if (idle_timer != nullptr) {
        _ui_timer_kill(idle_timer);
        idle_timer = nullptr;
    }
}

extern "C" void _ui_end_callback_processing(void) {
    // Redraws, cursors and the working dialog's reset come with their own layers.
    _ui_krn_apply_revert_focus();
    _ui_apply_deferred_focus();
    // Comes last, so an idle timer armed during the focus steps is ended as well; the next arming
    // starts a full delay.
    _ui_idle_timer_kill();
}
