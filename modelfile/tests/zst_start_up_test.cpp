// The first session request waits for the start-up event or for 30 seconds, on the virtual clock. Each
// case runs in a child process of its own: the wait happens once per process.
#include "modelfile/storage/zst_session.h"
#include "platform/clock/tick.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// True when the request has not come back after a while of real time.
bool still_waiting(std::future<void>& request) {
    return request.wait_for(200ms) == std::future_status::timeout;
}

// Exit code 0 when the request waited until `ends` and not before.
[[noreturn]] void wait_case(bool ends_by_event) {
    std::future<void> request = std::async(std::launch::async, [] { (void)zStorage::get_session(); });
    int failures = 0;
    failures += still_waiting(request) ? 0 : 1;
    plat::clock::tick_advance(29000);
    failures += still_waiting(request) ? 0 : 2;
    if (ends_by_event) {
        zst_start_up_done();
    } else {
        plat::clock::tick_advance(1000);
    }
    failures += request.wait_for(10s) == std::future_status::ready ? 0 : 4;
    std::_Exit(failures);
}

TEST(StorageStartUp, FirstSessionRequestWaitsForTheEvent) {
    ASSERT_EQ(plat::clock::tick_mode(), plat::clock::TickMode::virtual_);
    EXPECT_EXIT(wait_case(true), ::testing::ExitedWithCode(0), "");
}

TEST(StorageStartUp, FirstSessionRequestGivesUpAfterThirtySeconds) {
    EXPECT_EXIT(wait_case(false), ::testing::ExitedWithCode(0), "");
}

} // namespace
