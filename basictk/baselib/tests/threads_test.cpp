/*
 * Tests the thread layer: its on and off switch, the pool of parked threads, thread names, hooks,
 * locks, semaphores, per-thread values, traps and the set of static names. The switch, the pool
 * and the hooks belong to the process, so the tests affect one another; the first needs threading
 * still off and leaves it on. Work handed to threads as plain functions passes its results through
 * statics or a data pointer. Where a test depends on what another thread has reached, it waits for
 * that condition with a helper or joins the thread. Misuse that ends the process runs in a child
 * process.
 */
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits for `condition` to hold.
template <typename Condition> bool eventually(Condition condition) {
    return ulmar::test::wait_until(condition);
}

// Runs first: nothing has switched threading on yet.
TEST(Threading, WhileOffEveryThreadIsTheMainOne) {
    ASSERT_EQ(thr_threading_enabled(), 0);
    EXPECT_EQ(thr_main_thread_id(), 1u);
    // Set to -1 so that the answer must have come from the thread.
    int other = -1;
    std::thread([&] { other = thr_is_main_thread(); }).join();
    EXPECT_EQ(other, 1);
    // Once threading is on, the second lock of a non-recursive mutex ends the process, as the
    // death tests show.
    thrMutex inert(false);
    inert.Lock();
    inert.Lock(); // nothing happens while threading is off
    thrSemaphore semaphore;
    // The count is 0 and the wait has no limit, so with threading on this would block for ever.
    // While it is off the call returns false at once.
    EXPECT_FALSE(semaphore.Decrement({btkTimeVal::kNoLimit, 0}));
    // Must be made before the switch below, since the loop at the end tests just such a mutex.
    thrMutex made_before(false);
    thr_threading_enable();
    EXPECT_EQ(thr_is_main_thread(), 1);
    std::thread([&] { other = thr_is_main_thread(); }).join();
    EXPECT_EQ(other, 0);

    // A mutex made while threading was off locks once it is on, whichever thread notices first.
    int counted = 0;
    std::vector<std::thread> counters;
    for (int t = 0; t < 4; ++t) {
        counters.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                made_before.Lock();
                ++counted;
                made_before.Unlock();
            }
        });
    }
    for (std::thread& counter : counters) {
        counter.join();
    }
    EXPECT_EQ(counted, 4000);
}

// Shared by the test and its workers: a worker adds itself to running, then waits on open. Both
// objects live on the test's stack, so the test has to wait for the workers before it returns.
struct Gate {
    thrSemaphore* open;
    std::atomic<int>* running;
};

// Holds 20 threads at work together, then lets them go and watches the pool keep 15 of them, and
// just 3 once the idle time-out is short.
TEST(ThreadPool, ParksAtMostFifteenAndRetiresDownToThree) {
    thrSemaphore open;
    std::atomic<int> running{0};
    Gate gate{&open, &running};
    std::vector<thrCThread*> threads;
    for (int i = 0; i < 20; ++i) {
        thrCThread* thread = thr_cthread_new();
        thr_cthread_set_func(
            thread,
            [](void* data) {
                auto* g = static_cast<Gate*>(data);
                ++*g->running;
                g->open->Decrement({btkTimeVal::kNoLimit, 0});
            },
            &gate);
        ASSERT_EQ(thr_thread_start(thread), 1);
        threads.push_back(thread);
    }
    // All 20 must be at work at the same moment. If one had finished early, its system thread
    // could have served a later start and the pool would never have had 20 to deal with.
    ASSERT_TRUE(eventually([&] { return running.load() == 20; }));
    // Skips the "0_" in front of the number. The first number depends on the threads made before,
    // so the others are checked relative to it.
    int first = std::atoi(threads[0]->Name() + 2);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(std::string(threads[i]->Name()), "0_" + std::to_string(first + i));
    }
    // One post for each waiting worker.
    for (int i = 0; i < 20; ++i) {
        open.Increment();
    }
    for (thrCThread* thread : threads) {
        // The work must be over before the object is deleted; its state is then 2.
        thr_thread_wait(thread);
        EXPECT_EQ(thread->State(), 2);
        delete thread;
    }
    // Polled, because the end of the work doesn't tell whether its system thread has parked or
    // retired yet.
    EXPECT_TRUE(eventually([] { return thr_active_count() == 0 && thr_pool_idle_count() == 15; }));
    EXPECT_EQ(thr_pool_idle_count(), 15);

    thr_pool_idle_timeout_set(10);
    EXPECT_TRUE(eventually([] { return thr_pool_idle_count() == 3; }));
    // Five idle time-outs long: the last three wait without one.
    EXPECT_TRUE(
        ulmar::test::holds_for([] { return thr_pool_idle_count() == 3; }, std::chrono::milliseconds(50)));
    EXPECT_EQ(thr_pool_idle_count(), 3);
    // Ends the short time-out, which would otherwise go on retiring parked threads during the
    // later tests.
    thr_pool_idle_timeout_set(60000);
}

struct Chain {
    int depth;
    std::string deepest;
};

// Goes one level deeper with each child until the depth reaches 0, where the thread stores its
// name. The parent waits before returning, because the child object is on its stack and the chain
// belongs to the test.
void start_child(thrThread* self) {
    auto* chain = static_cast<Chain*>(self->UserData());
    if (--chain->depth == 0) {
        chain->deepest = self->Name();
        return;
    }
    thrThread child(false, start_child);
    child.SetUserData(chain);
    child.Start();
    child.Wait();
}

TEST(ThreadNames, ChildrenExtendTheNameWithinItsField) {
    Chain shallow{2, ""};
    thrThread parent(false, start_child);
    parent.SetUserData(&shallow);
    ASSERT_TRUE(parent.Start());
    parent.Wait();
    // With depth 2 the parent starts one child, which is its first and so gets "_1" added.
    EXPECT_EQ(shallow.deepest, std::string(parent.Name()) + "_1");

    // Thirty-nine children below the root would add 78 characters if the names simply grew. The
    // name must stay below the field's size, leaving room for the terminator, and must still end
    // in the child's own "_1".
    Chain deep{40, ""};
    thrThread root(false, start_child);
    root.SetUserData(&deep);
    ASSERT_TRUE(root.Start());
    root.Wait();
    EXPECT_LT(deep.deepest.size(), thrThread::kNameSize);
    EXPECT_EQ(deep.deepest.substr(deep.deepest.size() - 2), "_1");
}

TEST(ThreadEnd, RunsOnExitRegistrationsInReverseOrder) {
    // Static, because the handlers are plain functions without captures.
    static std::string order;
    order.clear();
    thrThread thread(false, [](thrThread*) {
        thr_on_exit_add([](void*) { order += "a"; }, nullptr);
        thr_on_exit_add([](void*) { order += "b"; }, nullptr);
        thr_on_exit_add([](void*) { order += "c"; }, nullptr);
    });
    ASSERT_TRUE(thread.Start());
    thread.Wait();
    EXPECT_EQ(order, "cba");
    // The test's own thread is not running a thrThread's work, so the registration is refused with
    // 0.
    EXPECT_EQ(thr_on_exit_add([](void*) {}, nullptr), 0);
}

TEST(ThreadStart, CopiesTheProcessHooksIntoTheThreadRecord) {
    static int (*const crash)(const char*) = [](const char*) { return 7; };
    static int (*const traceback)(void*) = [](void*) { return 8; };
    btk_set_crash_hook(crash);
    btk_set_traceback_hook(traceback, 1);
    static btkThreadRecord seen;
    // The record belongs to the running thread, so the work copies it out before it ends. The
    // checks use that copy and are not touched by the hooks being cleared first.
    thrThread thread(false, [](thrThread*) { seen = *btk_thread_data(); });
    // A stack size of its own gives the work a new system thread, which starts by copying the hooks.
    ASSERT_TRUE(thread.Start(0, 256 * 1024));
    thread.Wait();
    btk_set_crash_hook(nullptr);
    btk_set_traceback_hook(nullptr, 1);
    EXPECT_EQ(seen.crash_hook, crash);
    EXPECT_EQ(seen.traceback_hook, traceback);
}

TEST(Mutex, CountsRecursionAndReleasesWhatAThreadLeftLocked) {
    thrMutex recursive(true);
    for (int i = 0; i < 3; ++i) {
        recursive.Lock();
    }
    // Three locks need three unlocks: after two the caller still owns the mutex.
    recursive.Unlock();
    recursive.Unlock();
    EXPECT_TRUE(recursive.OwnedByCaller());
    recursive.Unlock();
    EXPECT_FALSE(recursive.OwnedByCaller());

    static thrMutex* left = nullptr;
    thrMutex forgotten(false);
    left = &forgotten;
    // The work ends without unlocking. If the end of the work did not release the mutex, the test
    // would hang at its own Lock below.
    thrThread thread(false, [](thrThread*) { left->Lock(); });
    ASSERT_TRUE(thread.Start());
    thread.Wait();
    forgotten.Lock(); // free again: the work's end released it
    forgotten.Unlock();
}

// The runtime reports on standard output; death tests read standard error.
void report_to_stderr() {
    dup2(2, 1);
    // Locks do nothing while threading is off, so without this the misuse would go unnoticed and
    // the child would not die.
    thr_threading_enable();
}

// GoogleTest moves suites named DeathTest to the front. Threading is switched on in the child
// processes alone, so the first threading test still finds it off in the parent.
TEST(MutexDeathTest, MisuseStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            report_to_stderr();
            thrMutex plain(false);
            plain.Lock();
            plain.Lock();
        },
        "can't lock non-recursive mutex twice");
    EXPECT_DEATH(
        {
            report_to_stderr();
            thrMutex plain(false);
            plain.Lock();
            std::thread([&] { plain.Unlock(); }).join();
        },
        "unlock non-locked mutex");
    EXPECT_DEATH(
        {
            report_to_stderr();
            thrThread::GetWinPriority(6);
        },
        "Unrecognized thrThreadPriority");
    // The inner cast gives a plain base reference, and the outer one uses that class's conversion
    // to thrMutex*, which checks the object's kind at run time.
    EXPECT_DEATH(
        {
            report_to_stderr();
            thrSemaphore semaphore;
            static_cast<thrMutex*>(static_cast<thrBaseObject&>(semaphore));
        },
        "Illegal casting from thrBaseObject to thrMutex");
}

// A semaphore counts from 0 to 65535 on a system semaphore, and its posts go under its own
// embedded non-recursive mutex.
TEST(Semaphore, CountsUpToItsLargestUnderItsEmbeddedMutex) {
    thrSemaphore semaphore;
    EXPECT_EQ(semaphore.Count(), 0);
    // A limit of zero makes this a mere attempt, which fails on an empty semaphore without
    // waiting.
    EXPECT_FALSE(semaphore.Decrement({0, 0}));
    // Ten posts more than fit; the surplus is dropped and the count stays at its largest.
    for (int i = 0; i < thrSemaphore::kMaxCount + 10; ++i)
        semaphore.Increment();
    EXPECT_EQ(semaphore.Count(), thrSemaphore::kMaxCount);
    EXPECT_TRUE(semaphore.Decrement({0, 0}));
    EXPECT_EQ(semaphore.Count(), thrSemaphore::kMaxCount - 1);

    thrSemaphore held;
    // Holding the guard here makes the post in the other thread block.
    held.Guard().Lock();
    EXPECT_TRUE(held.Guard().OwnedByCaller());
    std::promise<std::string> poster_task;
    std::thread poster([&] {
        // The identity is handed over before the post, because the thread cannot report anything
        // once it is blocked.
        poster_task.set_value(ulmar::test::this_task());
        held.Increment();
    });
    EXPECT_TRUE(ulmar::test::wait_until_blocked(poster_task.get_future().get()));
    EXPECT_EQ(held.Count(), 0); // the post waits for the mutex
    held.Guard().Unlock();
    // After the join the post is certain to be complete, so the count can be read.
    poster.join();
    EXPECT_EQ(held.Count(), 1);
    EXPECT_TRUE(held.Decrement({1, 0}));
    EXPECT_DEATH(
        {
            report_to_stderr();
            held.Guard().Lock();
            held.Guard().Lock();
        },
        "can't lock non-recursive mutex twice");
}

TEST(LocalObject, KeepsOneValuePerThreadAndReusesIndexes) {
    thrLocalObject a, b, c;
    a.Set(&a);
    // Starts non-null, so the null must be what the other thread read.
    void* seen = &a;
    std::thread([&] { seen = a.Get(); }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(a.Get(), &a);

    int32_t b_index = b.Index();
    int32_t high = thrLocalObject::HighWaterIndex();
    {
        thrLocalObject* freed = new thrLocalObject;
        int32_t freed_index = freed->Index();
        delete freed; // the highest index: the high-water mark moves back
        EXPECT_EQ(thrLocalObject::HighWaterIndex(), high);
        thrLocalObject again;
        EXPECT_EQ(again.Index(), freed_index);
    }
    // Two new indexes, of which the lower is freed first. That leaves a gap below the one still in
    // use, and the next object must fill the gap.
    auto* middle = new thrLocalObject;
    auto* last = new thrLocalObject;
    int32_t middle_index = middle->Index();
    delete middle;
    thrLocalObject reused;
    EXPECT_EQ(reused.Index(), middle_index);
    delete last;
    EXPECT_NE(b_index, a.Index());
    (void)c;
}

// Its destructor sets the flag, which proves that a trap unwinds the C++ frames it crosses and
// does not jump over them.
struct Unwound {
    bool* flag;
    ~Unwound() { *flag = true; }
};

TEST(Traps, UnwindThroughCxxFramesToTheMatchingTrap) {
    static bool destroyed, cleaned;
    destroyed = cleaned = false;
    int inner = -1;
    // Traps match by common bits. The raised 0x6 shares none with the inner mask 0x1, so it passes
    // on to the outer mask 0x4, where the run returns 1. The inner run never returns, and its
    // assignment does not happen.
    int outer = thr_trap_run(
        0x4,
        [](void* data) {
            *static_cast<int*>(data) = thr_trap_run(
                0x1,
                [](void*) {
                    Unwound guard{&destroyed};
                    thr_trap_cleanup_add([](void*) { cleaned = true; }, nullptr);
                    thr_trap_raise(0x6);
                },
                nullptr);
        },
        &inner);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, -1); // the inner trap did not match and never returned
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(cleaned);

    // While traps are disabled a raise returns to its caller. Enabling them inside the run
    // delivers it to the surrounding trap, which then returns 1.
    thr_trap_disable();
    int pending = thr_trap_run(
        0x1,
        [](void*) {
            thr_trap_raise(0x1); // remembered while disabled
            thr_trap_enable();   // raised now
        },
        nullptr);
    EXPECT_EQ(pending, 1);
}

TEST(Unhandled, UsesOnlyTheHandlerRegisteredInProcess) {
    // Set to show that this variable does not choose the handler: the message must reach the
    // function registered below.
    setenv("THR_UNHANDLED", "0x401000", 1);
    static std::string got;
    thr_unhandled_hook_set([](const char* message) { got = message; });
    // Never started; the report is made directly on the object.
    thrThread thread;
    thread.Unhandled("lost the peer");
    EXPECT_EQ(got, "lost the peer");
    thr_unhandled_hook_set(nullptr);
    unsetenv("THR_UNHANDLED");
}

TEST(MTSafeStatics, WarnsAboutNamesLeftInTheSet) {
    static int released = 0;
    testing::internal::CaptureStdout();
    {
        // Added twice, g_table is left with a count of 2, while g_cache is added once and removed.
        // The set's destructor at the end of this block prints the warning and passes the leftover
        // count to the callback, so the output is captured around the whole block.
        thrMTSafeStaticsSet set([](const char*, int32_t count) { released += count; });
        set.Add("g_table");
        set.Add("g_table");
        set.Add("g_cache");
        set.Remove("g_cache");
        EXPECT_TRUE(set.Find("g_table"));
        EXPECT_FALSE(set.Find("g_cache"));
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        out, "thrMTSafeStaticsSet::~thrMTSafeStaticsSet: WARNING:\n\tstatic variable g_table is still in the "
             "lock set, count=2\n");
    EXPECT_EQ(released, 2);
    // The free functions keep a set of their own, in which one add and one remove cancel out.
    thr_mt_safe_static_add("g_probe");
    EXPECT_EQ(thr_mt_safe_static_find("g_probe"), 1);
    thr_mt_safe_static_remove("g_probe");
    EXPECT_EQ(thr_mt_safe_static_find("g_probe"), 0);
}

} // namespace
