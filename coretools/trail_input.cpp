/*
 * Keeps one process-wide flag in an atomic, so threads can share it.
 */
#include "coretools/trail_input.h"

#include <atomic>

namespace {

std::atomic<int> input_driven{0};

} // namespace

extern "C" {

int input_driven_get() {
    return input_driven.load();
}

void input_driven_set(int on) {
    input_driven.store(on);
}
}
