// Test support of the headless window system: a fresh start, the virtual clock, queued input and
// the trace of message deliveries.
#pragma once

#include "platform/win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat::win::test {

// Destroys every window, class, timer, atom and device context, restarts handle values and the
// virtual clock, and starts the trace afresh. Returns a line for each object the test left behind.
std::vector<std::string> reset();

// Moves the virtual clock on.
void advance(uint64_t ms);

// Queues an input message for the window's thread, as the input side does for a mouse or key event.
void queue_input(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);

// The deliveries since the last call, one line each: indentation by nesting depth, "S" (sent) or
// "D" (dispatched), the window as "#n", the message's name, wParam and lParam.
std::vector<std::string> trace_take();

// The number a window carries in traces.
int window_number(Hwnd hwnd);

} // namespace plat::win::test
