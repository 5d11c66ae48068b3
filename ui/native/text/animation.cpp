// The pool of animations, the easing table and the step routine that the timers (or, during trail
// playback, one queued main-thread callback) run.
#include "ui/native/text/animation.h"

#include "pfa/pfa_time.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/events/hidden_env.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Runs up to 256 value animations at once from a fixed pool of slots. _ui_animation_start claims a
// slot, fills it and schedules a timer or one queued callback. Each call then reaches
// _ui_animation_step, which turns elapsed time into a fraction, shapes it with the slot's curve
// and hands the result to the owner's step function. Timers and callers hold a number made of slot
// index and generation, not a pointer, so a late call finds nothing once the animation has ended.
// The pool has no lock.
typedef double (*ui_ease_fn)(double x);

// One slot of the pool.
struct uiAnimation {
    // 0 marks the slot as free. The generation must survive while the slot is free, because the
    // next start counts on from it.
    int32_t active;
    ui_ease_fn ease;
    int32_t from;
    int64_t delta; // end minus start: the full 32-bit range of values fits
    int64_t offset;
    int64_t start_ms; // on the elapsed-time clock
    int32_t duration_ms;
    ui_animation_step_fn step;
    void* user_data;
    void* timer; // the marker 1 during playback (no timer), null once ended
    uint32_t generation;
};

constexpr ui_hidden_name kResizeSwitch = ui_hide("UI_ANIMATED_RESIZING");
// A handle keeps the slot index in its low 8 bits and the generation in the upper 24. The 8 bits
// cover indexes 0 to 255, exactly the 256 slots, so raising UI_ANIMATION_SLOTS needs more bits
// here.
constexpr uint32_t kSlotBits = 8;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationLimit = 1u << (32 - kSlotBits);
void* const kNoTimer = reinterpret_cast<void*>(1);

uiAnimation pool[UI_ANIMATION_SLOTS];
// Stays 0 until the first accepted start computes it. The curves read it only from steps, which
// come later.
double pi = 0;
double half_pi = 0;

double Linear(double x) {
    return x;
}
double QuadraticIn(double x) {
    return x * x;
}
double QuadraticOut(double x) {
    return -(x - 2) * x;
}
double QuadraticInOut(double x) {
    return x < 0.5 ? 2 * x * x : -2 * x * x + 4 * x - 1;
}
double CubicIn(double x) {
    return x * x * x;
}
// The power curves mirror their in form: f runs from -1 to 0, so at x = 0.5 this gives -0.125 + 1
// = 0.875.
double CubicOut(double x) {
    const double f = x - 1;
    return f * f * f + 1;
}
double CubicInOut(double x) {
    if (x < 0.5) {
        return 4 * x * x * x;
    }
    const double f = 2 * x - 2;
    return 0.5 * f * f * f + 1;
}
double QuarticIn(double x) {
    return x * x * x * x;
}
double QuarticOut(double x) {
    const double f = x - 1;
    return 1 - f * f * f * f;
}
double QuarticInOut(double x) {
    if (x < 0.5) {
        return 8 * x * x * x * x;
    }
    const double f = x - 1;
    return -8 * f * f * f * f + 1;
}
double QuinticIn(double x) {
    return x * x * x * x * x;
}
double QuinticOut(double x) {
    const double f = x - 1;
    return f * f * f * f * f + 1;
}
double QuinticInOut(double x) {
    if (x < 0.5) {
        return 16 * x * x * x * x * x;
    }
    const double f = 2 * x - 2;
    return 0.5 * f * f * f * f * f + 1;
}
double SineIn(double x) {
    return std::sin((x - 1) * half_pi) + 1;
}
double SineOut(double x) {
    return std::sin(x * half_pi);
}
double SineInOut(double x) {
    return 0.5 * (1 - std::cos(x * pi));
}
// Needs x within 0 to 1, since the root of a negative number is not a number. The step routine
// keeps to that range.
double CircularIn(double x) {
    return 1 - std::sqrt(1 - x * x);
}
double CircularOut(double x) {
    return std::sqrt((2 - x) * x);
}
double CircularInOut(double x) {
    if (x < 0.5) {
        return 0.5 * (1 - std::sqrt(1 - 4 * x * x));
    }
    return 0.5 * (std::sqrt(-(2 * x - 3) * (2 * x - 1)) + 1);
}
// The power alone would give 2^-10, about 0.001, at x = 0, so the start is pinned to exactly 0.
// The other exponential forms pin their ends likewise.
double ExponentialIn(double x) {
    return x == 0 ? 0 : std::pow(2, 10 * (x - 1));
}
double ExponentialOut(double x) {
    return x == 1 ? 1 : 1 - std::pow(2, -10 * x);
}
double ExponentialInOut(double x) {
    if (x == 0 || x == 1) {
        return x;
    }
    if (x < 0.5) {
        return 0.5 * std::pow(2, 20 * x - 10);
    }
    return -0.5 * std::pow(2, -20 * x + 10) + 1;
}
double ElasticIn(double x) {
    return std::sin(13 * half_pi * x) * std::pow(2, 10 * (x - 1));
}
// First passes 1 at x = 1/13. As a step ends the animation at the first overshoot, a 1300 ms run
// finishes at the first tick past about 100 ms.
double ElasticOut(double x) {
    return std::sin(-13 * half_pi * (x + 1)) * std::pow(2, -10 * x) + 1;
}
double ElasticInOut(double x) {
    if (x < 0.5) {
        return 0.5 * std::sin(13 * half_pi * (2 * x)) * std::pow(2, 10 * (2 * x - 1));
    }
    return 0.5 * (std::sin(-13 * half_pi * ((2 * x - 1) + 1)) * std::pow(2, -10 * (2 * x - 1)) + 2);
}
// Dips below 0 before rising: at f = 0.5 it is 0.125 - 0.5 = -0.375. An animation from 0 to 100 on
// the back-in curve therefore passes through -37.
double BackShape(double f) {
    return f * f * f - f * std::sin(f * pi);
}
double BackIn(double x) {
    return BackShape(x);
}
double BackOut(double x) {
    return 1 - BackShape(1 - x);
}
double BackInOut(double x) {
    if (x < 0.5) {
        return 0.5 * BackShape(2 * x);
    }
    return 0.5 * (1 - BackShape(1 - (2 * x - 1))) + 0.5;
}
// Four parabolas that meet at the value 1, at x = 4/11, 8/11 and 9/10. Between the first two the
// curve sinks to 0.7 at x = 6/11.
double BounceOut(double x) {
    if (x < 4 / 11.0) {
        return 121 * x * x / 16.0;
    }
    if (x < 8 / 11.0) {
        return 363 / 40.0 * x * x - 99 / 10.0 * x + 17 / 5.0;
    }
    if (x < 9 / 10.0) {
        return 4356 / 361.0 * x * x - 35442 / 1805.0 * x + 16061 / 1805.0;
    }
    return 54 / 5.0 * x * x - 513 / 25.0 * x + 268 / 25.0;
}
double BounceIn(double x) {
    return 1 - BounceOut(1 - x);
}
double BounceInOut(double x) {
    if (x < 0.5) {
        return 0.5 * (1 - BounceOut(1 - 2 * x));
    }
    return 0.5 * BounceOut(2 * x - 1) + 0.5;
}

// Callers pass the position in this table as the ease argument, so reordering entries changes the
// curve that existing callers get.
constexpr ui_ease_fn kEasing[UI_EASE_COUNT] = {
    Linear,           QuadraticIn, QuadraticOut, QuadraticInOut, CubicIn,       CubicOut,      CubicInOut,
    QuarticIn,        QuarticOut,  QuarticInOut, QuinticIn,      QuinticOut,    QuinticInOut,  SineIn,
    SineOut,          SineInOut,   CircularIn,   CircularOut,    CircularInOut, ExponentialIn, ExponentialOut,
    ExponentialInOut, ElasticIn,   ElasticOut,   ElasticInOut,   BackIn,        BackOut,       BackInOut,
    BounceIn,         BounceOut,   BounceInOut,
};

// Slot 5 in generation 3 gives 3 * 256 + 5 = 773. Generations start at 1, so even slot 0 never
// yields the handle 0.
uiAnimationHandle HandleOf(const uiAnimation* slot) {
    return slot->generation << kSlotBits | uint32_t(slot - pool);
}

uiAnimation* SlotOf(uiAnimationHandle handle) {
    uiAnimation* slot = &pool[handle & kSlotMask];
    return handle != 0 && slot->active != 0 && slot->generation == handle >> kSlotBits ? slot : nullptr;
}

// Leaves the timer itself alone: a step ends it by returning 0, and a stop must fetch the pointer
// before calling this.
void Free(uiAnimation* slot) {
    slot->active = 0;
    slot->timer = nullptr;
}

// Back and elastic curves can leave the span between start and end, so a start near the 32-bit
// limits would otherwise wrap around.
int32_t Saturated(int64_t value) {
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// One step of the animation the handle names; nonzero while it goes on.
int _ui_animation_step(uiAnimationHandle handle) {
    uiAnimation* slot = SlotOf(handle);
    if (slot == nullptr) {
        return 0;
    }
    const int64_t now = ct_elapsed_msec();
    int64_t elapsed = now - slot->start_ms;
    // The clock has gone back behind the start, so the animation begins again from now instead of
    // feeding the curve a negative fraction.
    if (elapsed < 0) {
        slot->start_ms = now;
        elapsed = 0;
    }
    // From 100 to 300 in 400 ms with quadratic in: after 100 ms x is 0.25, the curve gives 0.0625,
    // and 12.5 is cut to 12, so the step function gets 112.
    const double x = std::min(1.0, double(elapsed) / slot->duration_ms);
    int64_t offset = int64_t(slot->ease(x) * double(slot->delta));
    // Overshooting curves end at their first overshoot; every curve ends once its time is up, also
    // one whose value at 1 falls short of 1 in floating point (back in).
    const bool last = std::llabs(offset) >= std::llabs(slot->delta) || x >= 1;
    if (last) {
        offset = slot->delta;
    }
    slot->offset = offset;
    const int keep = slot->step(Saturated(slot->from + offset), slot->user_data);
    // The step function may have stopped its animation, and the slot may serve a new one already.
    if (SlotOf(handle) != slot) {
        return 0;
    }
    // The final step ends the animation whatever the step function returns.
    if (keep == 0 || last) {
        Free(slot);
        return 0;
    }
    return 1;
}

int TimerStep(void*, void* handle) {
    return _ui_animation_step(uiAnimationHandle(reinterpret_cast<uintptr_t>(handle)));
}

// Returns 0 regardless of the step's result, as the backdated start makes this one call the last.
int QueuedStep(void*, void* handle) {
    _ui_animation_step(uiAnimationHandle(reinterpret_cast<uintptr_t>(handle)));
    return 0;
}

} // namespace

uiAnimationHandle _ui_animation_start(int ease, int32_t from, int32_t to, int32_t duration_ms,
                                      int32_t frames_per_second, ui_animation_step_fn step, void* user_data) {
    if (duration_ms <= 0 || frames_per_second <= 0 || frames_per_second > 1000 || step == nullptr ||
        ease < 0 || ease >= UI_EASE_COUNT) {
        return 0;
    }
    // 200 ms at 60 per second gives 200 / 16 = 12 frames, while 50 ms at 30 gives 50 / 33 = 1 and
    // is refused. The limit of 1000 above keeps the inner quotient from being 0.
    const int32_t frames = duration_ms / (1000 / frames_per_second);
    if (frames < 2) {
        return 0;
    }
    uiAnimation* slot = nullptr;
    for (int i = UI_ANIMATION_SLOTS - 1; i >= 0 && slot == nullptr; --i) {
        if (pool[i].active == 0) {
            slot = &pool[i];
        }
    }
    if (slot == nullptr) {
        return 0;
    }
    if (pi == 0) {
        pi = std::acos(-1.0);
        half_pi = pi / 2;
    }
    // Generations run from 1 to 16777215 and then return to 1. The values below are positional and
    // must follow the field order of uiAnimation.
    const uint32_t generation = slot->generation + 1 < kGenerationLimit ? slot->generation + 1 : 1;
    *slot = uiAnimation{1,    kEasing[ease], from,    int64_t(to) - from, 0, ct_elapsed_msec(), duration_ms,
                        step, user_data,     nullptr, generation};
    const uiAnimationHandle handle = HandleOf(slot);
    void* const data = reinterpret_cast<void*>(uintptr_t(handle));
    if (_ui_trail_playback_active() != 0 || _ui_trail_noninteractive() != 0) {
        // Played-back and unattended sessions reach the end value in one step, as they were recorded.
        slot->timer = kNoTimer;
        // Moving the start back by the whole duration makes the queued step see x = 1 and deliver
        // the end value.
        slot->start_ms -= duration_ms;
        _main_thread_add_callback(QueuedStep, nullptr, data);
        return handle;
    }
    // The interval only sets how often steps come. Values follow the clock, so late ticks skip
    // values without lengthening the animation.
    slot->timer = _ui_timer_add(duration_ms / frames, TimerStep, nullptr, data);
    if (slot->timer == nullptr) {
        Free(slot);
        return 0;
    }
    return handle;
}

int _ui_animation_stop(uiAnimationHandle handle) {
    uiAnimation* slot = SlotOf(handle);
    if (slot == nullptr) {
        return -1;
    }
    // Free clears this field, so it is read first; it decides whether a queued callback or a timer
    // has to be cancelled.
    void* const timer = slot->timer;
    Free(slot);
    if (timer == kNoTimer) {
        _main_thread_remove_callback(QueuedStep, nullptr, reinterpret_cast<void*>(uintptr_t(handle)));
    } else if (timer != nullptr) {
        _ui_timer_kill(timer);
    }
    return 0;
}

int _ui_animation_resize_enabled(void) {
    // Looks at the first letter only: "true" and "T" switch it on, "1" and "yes" do not. The
    // message appears at most once, since the result is kept.
    static const int enabled = [] {
        const char* value = _ui_getenv_hidden(kResizeSwitch);
        if (value == nullptr || (value[0] != 't' && value[0] != 'T')) {
            return 0;
        }
        _ui_msg_info(UI_MSG_INTERNAL, "Using animation for component resizing");
        return 1;
    }();
    return enabled;
}

namespace {

// The curve comes last among the numbers here but first in _ui_animation_start. A refused start
// comes back as a null pointer.
void* StartFade(int from, int to, int duration_ms, int frames_per_second, int curve, int (*step)(int, void*),
                void* data) {
    return reinterpret_cast<void*>(
        uintptr_t(_ui_animation_start(curve, from, to, duration_ms, frames_per_second, step, data)));
}

void StopFade(void* animation) {
    (void)_ui_animation_stop(uiAnimationHandle(reinterpret_cast<uintptr_t>(animation)));
}

} // namespace

void ui_animation_install() {
    // Static because the drawing layer is given its address, which has to stay valid after this
    // function returns.
    static const ui_gfx_animation_service kService{StartFade, StopFade};
    _ui_gfx_set_animation_service(&kService);
}
