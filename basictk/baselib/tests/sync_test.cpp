/*
 * Checks the locking, waiting and start-up primitives together with the clock, the worker count
 * and the time value arithmetic. Status codes are compared as plain numbers: 0 is success, 131 a
 * wait that ran out, 35 a null argument, and 33 the state of a module that is not started. Several
 * tests change state shared by the whole process, such as the base library's start, the published
 * component, the clock or an environment variable. They undo those changes before they end,
 * because other tests in the same process read the same state.
 */
#include "basictk/baselib/sync.h"
#include "basictk/baselib/streamsrc/textcase.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/baselib/timeval.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CallOnce, RunsOnceAndReleasesEveryCallerAfterIt) {
    for (int round = 0; round < 50; ++round) {
        // A flag fires once, so each round needs a new one; repeating the race gives the threads
        // many chances to interleave differently.
        btk_once_flag flag;
        // The body captures nothing and reaches these two through static storage, so they must be
        // reset in each round before the threads start.
        static std::atomic<int> runs;
        static std::atomic<bool> finished;
        runs = 0;
        finished = false;
        auto body = [](void* argument) -> void* {
            ++runs;
            // Giving up the processor between the two writes widens the gap in which a caller
            // released too early would see finished still false.
            std::this_thread::yield();
            finished = true;
            return argument;
        };
        int marker = 0;
        std::atomic<int> saw_unfinished{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 6; ++i) {
            threads.emplace_back([&] {
                void* result = nullptr;
                // All six callers must get &marker, both as the return value and in result, not
                // just the one that ran the body.
                EXPECT_EQ(btk_call_once(&flag, &marker, body, &result), &marker);
                EXPECT_EQ(result, &marker);
                if (!finished) {
                    ++saw_unfinished;
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(saw_unfinished, 0);
        // Later callers return at once and leave the queue alone.
        btk_call_once(&flag, nullptr, body, nullptr);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(flag.tail.load(), nullptr);
    }
}

TEST(Event, WaitsTimesOutAndRefusesNull) {
    EXPECT_EQ(btk_event_wait(btk_event_handle{}, 0), 35);
    EXPECT_EQ(btk_event_create(nullptr, true, false), 35);
    btk_event_handle event = nullptr;
    // This event is automatic and starts unset, so the short wait below runs out with 131.
    ASSERT_EQ(btk_event_create(&event, false, false), 0);
    EXPECT_EQ(btk_event_wait(event, 5), 131);
    std::thread setter([event] { btk_event_set(event); });
    // Waits without limit. It does not matter whether the setter runs before or after the wait
    // begins, because the event stays set until a waiter takes it.
    EXPECT_EQ(btk_event_wait(event, -1), 0);
    setter.join();
    // An automatic event resets when a waiter takes it.
    EXPECT_EQ(btk_event_wait(event, 0), 131);
    btk_event_destroy(&event);
    EXPECT_EQ(event, nullptr);

    btkWinEvent manual;
    // A manual event that starts set: both waits below succeed because taking it does not reset
    // it, and only Reset makes the third run out. The time value {0, 1000} is one millisecond.
    ASSERT_TRUE(manual.Create(true, true));
    EXPECT_EQ(manual.Wait(0), 0);
    EXPECT_EQ(manual.WaitTimeVal({0, 1000}), 0);
    manual.Reset();
    EXPECT_EQ(manual.WaitTimeVal({0, 1000}), 131);
}

TEST(CriticalSection, IsRecursiveAndMarkedWhenDestroyed) {
    btkCriticalSection section;
    ASSERT_TRUE(section.Init(4000));
    section.Enter();
    // The same thread enters again without blocking, and each Enter needs its own Leave.
    section.Enter();
    EXPECT_EQ(section.Leave(), 0);
    EXPECT_EQ(section.Leave(), 0);
    section.Destroy();
    EXPECT_FALSE(section.Valid());
    // Destroy leaves its mark in both words, so a destroyed section can be told from a live one.
    EXPECT_EQ(section.Word(0), btkCriticalSection::kDestroyed);
    EXPECT_EQ(section.Word(1), btkCriticalSection::kDestroyed);
}

TEST(Module, CountsUsersAndKeepsTheStartResult) {
    static int startups, shutdowns;
    startups = shutdowns = 0;
    btk_module_state module;
    auto start = [] {
        ++startups;
        // The explicit type makes the lambda return int32_t.
        return int32_t{7};
    };
    auto stop = [] { ++shutdowns; };
    EXPECT_EQ(module.state.load(), 33);
    EXPECT_EQ(btk_module_start(&module, start), 7);
    // The second start only adds a user: it returns the kept 7 without running the routine again.
    // The first stop therefore leaves the state at 7, and the second, from the last user, runs the
    // stop routine and brings back 33.
    EXPECT_EQ(btk_module_start(&module, start), 7);
    btk_module_stop(&module, stop);
    EXPECT_EQ(module.state.load(), 7);
    btk_module_stop(&module, stop);
    EXPECT_EQ(module.state.load(), 33);
    EXPECT_EQ(startups, 1);
    EXPECT_EQ(shutdowns, 1);
}

TEST(Module, TheBaseLibraryStartsTheRuntimeFirst) {
    EXPECT_EQ(btk_baselib_state(), 33);
    EXPECT_EQ(btk_baselib_start(), 0);
    btk_baselib_stop();
    EXPECT_EQ(btk_baselib_state(), 33);
}

// The base library started by the first case conversion is stopped at process exit: its exit
// handler runs before one registered earlier, which then finds it stopped.
TEST(ModuleDeathTest, TheStartOnFirstUseIsStoppedAtExit) {
    // This style runs the test program anew for the child instead of continuing straight after a
    // fork, so the child does not inherit a library state or threads from other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (btk_baselib_state() != 33) {
                // _Exit skips the exit handlers, so a library that was already running shows up as
                // code 2 with no message.
                std::_Exit(2);
            }
            std::atexit([] {
                // The message goes to stderr because EXPECT_EXIT matches its pattern against the
                // child's stderr.
                std::fputs(btk_baselib_state() == 33 ? "stopped at exit\n" : "still running at exit\n", stderr);
            });
            char lower[8];
            int32_t count = 0;
            int32_t status = 0;
            btk_mbs_lower(lower, sizeof lower, &count, "ABC", 3, &status, 0);
            std::exit(btk_baselib_state() == 0 && std::string(lower) == "abc" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "stopped at exit");
}

TEST(Module, TheConversionHookFollowsTheI18nComponent) {
    // Header word and twelve empty routines: the runtime keeps its own converters.
    struct Record {
        int32_t version;
        void* routines[12];
    };
    // Two separate records let the pointer comparisons show which component the hook follows. They
    // are static, so the published addresses stay valid.
    static Record early{1, {}};
    static Record late{1, {}};
    ASSERT_EQ(btk_rtl_ensure_init(), 0);
    int32_t error = 0;
    // A negative id means that publishing failed, and error then tells why.
    int64_t early_id = btk_ntf_publish("i18n", &early, &early, nullptr, &error);
    ASSERT_GE(early_id, 0) << error;

    // A component loaded before the start is found by it.
    ASSERT_EQ(btk_baselib_start(), 0);
    EXPECT_EQ(btk_baselib_conversion_hook(), &early);
    EXPECT_EQ(btk_ntf_unpublish(early_id), 0);
    EXPECT_EQ(btk_baselib_conversion_hook(), nullptr);

    int64_t late_id = btk_ntf_publish("i18n", &late, &late, nullptr, &error);
    ASSERT_GE(late_id, 0) << error;
    EXPECT_EQ(btk_baselib_conversion_hook(), &late);

    // After the stop, loads are no longer followed.
    btk_baselib_stop();
    // The late component is still published here, so it is the stop itself that clears the hook.
    EXPECT_EQ(btk_baselib_conversion_hook(), nullptr);
    EXPECT_EQ(btk_ntf_unpublish(late_id), 0);
    // Publishing again shows that the stop ended the following of loads and did not merely clear
    // the pointer once.
    late_id = btk_ntf_publish("i18n", &late, &late, nullptr, &error);
    EXPECT_EQ(btk_baselib_conversion_hook(), nullptr);
    EXPECT_EQ(btk_ntf_unpublish(late_id), 0);
    btk_rtl_unbind();
}

TEST(PreciseClock, CountsHundredNanosecondsSince1601) {
    // The 11644473600 seconds from 1601 to 1970, in steps of 100 nanoseconds.
    constexpr uint64_t kUnixEpoch = 116444736000000000ULL;
    // The bounds come from the same precise wall clock: time() reads a coarse one that may still show
    // the second before while the precise clock has passed into the next.
    const auto filetime_now = [] {
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
        return kUnixEpoch + static_cast<uint64_t>(ns) / 100;
    };
    const uint64_t before = filetime_now();
    const uint64_t stamp = btk_precise_filetime();
    const uint64_t after = filetime_now();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // A test's virtual clock is the clock of the process: the stamp follows it to the hundred nanoseconds.
    {
        plat::clock::VirtualClock clock({1000000000, 123456789});
        // The 123456789 nanoseconds come to 1234567 whole steps; the last 89 are cut off, not
        // rounded.
        EXPECT_EQ(btk_precise_filetime(), kUnixEpoch + 1000000000ULL * 10000000ULL + 1234567ULL);
    }
    // The virtual clock ended with its scope. Its time lies in 2001, so a stamp still taken from
    // it would fall below the earlier bound.
    EXPECT_GE(btk_precise_filetime(), after);
}

TEST(MutexHolder, ReleasesOnlyAMutexTheCallerHolds) {
    EXPECT_EQ(btkWinMutex().Release(), 1);
    thr_threading_enable();
    thrMutex mutex;
    btkWinMutex holder(&mutex);
    EXPECT_EQ(holder.Release(), 1);
    mutex.Lock();
    // The mutex is held, but by the main thread, so a release from this one must be refused and
    // leave it locked.
    std::thread other([&] { EXPECT_EQ(holder.Release(), 1); });
    other.join();
    EXPECT_TRUE(mutex.OwnedByCaller());
    EXPECT_EQ(holder.Release(), 0);
    EXPECT_FALSE(mutex.OwnedByCaller());
}

TEST(WorkerCount, FollowsCoresUpToEightUnlessOverridden) {
    struct Case {
        const char* cores;
        int32_t expected;
    };
    for (const Case& c : {Case{"16", 8}, Case{"3", 3}, Case{"1", 1}}) {
        // The three expected counts differ within one process, so the variable has to be read
        // again after each change. 16 cores are capped at 8, while 3 and 1 pass through.
        setenv("R_NUM_PROCESSOR_CORES", c.cores, 1);
        EXPECT_EQ(btk_worker_count(), c.expected) << c.cores;
    }
    btk_worker_count_override(12);
    // The cap of 8 applies to the core count only; an override of 12 is taken as it is.
    EXPECT_EQ(btk_worker_count(), 12);
    btk_worker_count_override(0);
    unsetenv("R_NUM_PROCESSOR_CORES");
}

TEST(TimeVal, NormalizesAndKeepsNoLimit) {
    struct Case {
        btkTimeVal in;
        btkTimeVal out;
    };
    // Normalizing keeps the total and gives both parts the same sign: 1 second less 500000
    // microseconds becomes 0 and 500000, and 1500000 microseconds carry one whole second.
    const Case cases[] = {
        {{1, -500000}, {0, 500000}},
        {{-1, 500000}, {0, -500000}},
        {{0, 1500000}, {1, 500000}},
        {{2, -2500000}, {0, -500000}}, // only one step of whole seconds
    };
    for (const Case& c : cases) {
        btkTimeVal value = c.in;
        value.Normalize();
        EXPECT_EQ(value.seconds, c.out.seconds) << c.in.seconds << "," << c.in.microseconds;
        EXPECT_EQ(value.microseconds, c.out.microseconds) << c.in.seconds << "," << c.in.microseconds;
    }
    btkTimeVal forever{btkTimeVal::kNoLimit, 0};
    // No limit is a marker and not a quantity, so adding to it or dividing it must leave it in
    // place. Dividing by it gives zero.
    EXPECT_TRUE((forever + btkTimeVal{1, 0}).IsNoLimit());
    EXPECT_TRUE((forever / 2).IsNoLimit());
    EXPECT_EQ((btkTimeVal{3, 0} / btkTimeVal::kNoLimit).seconds, 0);
    // The second left over from 3 / 2 moves into the microseconds as 500000 and is not lost.
    btkTimeVal half = btkTimeVal{3, 0} / 2;
    EXPECT_EQ(half.seconds, 1);
    EXPECT_EQ(half.microseconds, 500000);
    EXPECT_EQ((btkTimeVal{2, 250000}).Milliseconds(), 2250);
}

} // namespace
