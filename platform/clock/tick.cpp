#include "platform/clock/tick.h"

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace plat::clock {

namespace {

std::atomic<uint64_t> virtual_now{kVirtualTickStart};
thread_local bool read_since_progress = false;

TickMode read_mode() {
    const char* value = std::getenv("ULMAR_CLOCK");
    return value && std::strcmp(value, "virtual") == 0 ? TickMode::virtual_ : TickMode::real;
}

} // namespace

TickMode tick_mode() {
    static const TickMode mode = read_mode();
    return mode;
}

uint64_t tick_peek_ms() {
    if (tick_mode() == TickMode::real) {
        timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
    }
    return virtual_now.load(std::memory_order_acquire);
}

uint64_t tick_ms() {
    if (tick_mode() == TickMode::real)
        return tick_peek_ms();
    if (read_since_progress)
        return virtual_now.fetch_add(1, std::memory_order_acq_rel) + 1;
    read_since_progress = true;
    return virtual_now.load(std::memory_order_acquire);
}

void tick_note_progress() {
    read_since_progress = false;
}

void tick_advance(uint64_t ms) {
    if (tick_mode() == TickMode::virtual_)
        virtual_now.fetch_add(ms, std::memory_order_acq_rel);
}

void tick_advance_to(uint64_t to) {
    if (tick_mode() != TickMode::virtual_)
        return;
    uint64_t now = virtual_now.load(std::memory_order_acquire);
    // Another thread may move the clock meanwhile; it never goes back.
    while (now < to && !virtual_now.compare_exchange_weak(now, to, std::memory_order_acq_rel)) {
    }
}

void tick_reset() {
    virtual_now.store(kVirtualTickStart, std::memory_order_release);
    read_since_progress = false;
}

} // namespace plat::clock
