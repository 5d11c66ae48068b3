// The time base of the window system and of every time-out that follows it: milliseconds since an
// arbitrary start, read from CLOCK_MONOTONIC, or from a virtual clock that only tests move.
#pragma once

#include <cstdint>

namespace plat::clock {

enum class TickMode { real, virtual_ };

// The mode chosen by ULMAR_CLOCK ("real", the default, or "virtual") on first use.
TickMode tick_mode();

// Milliseconds now. Under the virtual clock two reads by one thread with no wait or retrieved
// message between them move the clock on by 1 ms, so that a busy-wait on the clock ends.
uint64_t tick_ms();

// Milliseconds now, without counting as a read for the busy-wait rule: for the window system's own
// checks of due timers and time-outs.
uint64_t tick_peek_ms();

// Tells the clock that this thread waited or retrieved a message, which ends a busy-wait.
void tick_note_progress();

// Virtual clock only (no effect on the real one): moves it on, or to `to` when that lies ahead.
void tick_advance(uint64_t ms);
void tick_advance_to(uint64_t to);

// Virtual clock only: back to its start, 1,000,000 ms.
void tick_reset();

inline constexpr uint64_t kVirtualTickStart = 1000000;

} // namespace plat::clock
