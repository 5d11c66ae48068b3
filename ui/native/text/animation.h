// Animates a value from a start to an end over a duration on toolkit timers (component resizing,
// cross-fades, fading overlays): each step hands the owner's step function the current value, shaped
// by one of 31 easing curves, until the end value. Main thread only.
#pragma once

#include <cstdint>

extern "C" {

// Easing curves are indexed 0 to 30: linear, then the in, out and in-out forms of each family.
enum { UI_EASE_COUNT = 31 };
enum { UI_ANIMATION_SLOTS = 256 };

// Nonzero to go on, 0 to end the animation early.
typedef int (*ui_animation_step_fn)(int32_t value, void* user_data);

// A running animation: its slot and the slot's generation at the start, so that a handle kept past
// the end of its animation names nothing, even once the slot serves another. 0 is none.
typedef uint32_t uiAnimationHandle;

// The handle, or 0 when the duration or frame rate is not positive, the frame rate is above 1000,
// fewer than 2 frames result, the step function is missing, the easing index is outside 0..30 or all
// slots are in use. During trail playback the animation makes one step, with the end value.
uiAnimationHandle _ui_animation_start(int ease, int32_t from, int32_t to, int32_t duration_ms,
                                      int32_t frames_per_second, ui_animation_step_fn step, void* user_data);
// 0, or -1 for 0 or a handle whose animation already ended; the step function is not called again.
int _ui_animation_stop(uiAnimationHandle handle);
// 1 when component resizing is animated (the hidden switch UI_ANIMATED_RESIZING), read once.
int _ui_animation_resize_enabled(void);
}

// Puts the animation service behind the drawing layer's cross-fades; the toolkit's start-up calls it.
void ui_animation_install();
