// Waiting in tests for what another thread or process makes happen: the condition is polled, never
// slept on for a fixed time, so a fast machine goes on at once and a slow one only waits longer.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace ulmar::test {

// A guard against a hang, not a timing check.
inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(60);

// Polls `done` until it holds: true then, false when `limit` passed first.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = kWaitLimit);

// Polls `held` for `span`: false as soon as it stops holding. For what must not happen, such as a
// cancelled alarm firing; the span bounds how long the test looks.
bool holds_for(const std::function<bool()>& held, std::chrono::milliseconds span);

// The calling thread as the kernel names it among the process's tasks, for `wait_until_blocked`.
std::string this_task();

// Waits until the task of this process sleeps in the kernel (on a lock, an event or a queue): the
// moment another thread may rely on it having reached its wait. False when `limit` passed first.
bool wait_until_blocked(const std::string& task, std::chrono::milliseconds limit = kWaitLimit);

} // namespace ulmar::test
