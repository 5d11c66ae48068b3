// Failure injection for the calls tests can make fail.
#include "platform/win/internal/failures.h"

#include <atomic>

namespace plat::win {

namespace {

std::atomic<int> counts[10];

} // namespace

namespace detail {

bool fail_now(test::FailOp op) {
    std::atomic<int>& n = counts[static_cast<int>(op)];
    int current = n.load();
    while (current > 0)
        if (n.compare_exchange_weak(current, current - 1))
            return true;
    return false;
}

void clear_failures() {
    for (auto& n : counts)
        n = 0;
}

} // namespace detail

void test::fail_next(FailOp op, int n) {
    counts[static_cast<int>(op)] = n;
}

} // namespace plat::win
