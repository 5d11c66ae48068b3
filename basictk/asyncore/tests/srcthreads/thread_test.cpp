#include "basictk/asyncore/srcthreads/thr_thread.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/thread_frames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Holds a run until the test lets it go, so states can be looked at while it runs.
struct Gate {
    std::mutex guard;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    void Wait() {
        std::unique_lock<std::mutex> held(guard);
        entered = true;
        changed.notify_all();
        changed.wait(held, [this] { return open; });
    }
    void AwaitEntered() {
        std::unique_lock<std::mutex> held(guard);
        changed.wait(held, [this] { return entered; });
    }
    void Open() {
        std::lock_guard<std::mutex> held(guard);
        open = true;
        changed.notify_all();
    }
};

void pass_gate(void* gate, intptr_t) {
    static_cast<Gate*>(gate)->Wait();
}

TEST(FrameworkThread, StatesAlongStartRunAndJoin) {
    Gate gate;
    btkThread* thread = btkThread::NewThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetState(), btkThread::kIdle);
    ASSERT_TRUE(thread->SetRunner(&pass_gate, &gate, 0));
    const btkThreadOptions invalid{};
    EXPECT_EQ(thread->Start(&invalid), 35);
    ASSERT_EQ(thread->StartDefault(), 0);
    gate.AwaitEntered();
    EXPECT_EQ(thread->GetState(), btkThread::kRunning);
    EXPECT_EQ(thread->StartDefault(), 45);
    EXPECT_FALSE(thread->SetRunner(&pass_gate, nullptr, 0));
    // The join must begin while the run is still held, or it would find the run finished.
    int32_t joined = -1;
    std::thread joiner([thread, &joined] { joined = thread->Join(); });
    while (thread->GetState() != btkThread::kJoining) {
        std::this_thread::yield();
    }
    gate.Open();
    joiner.join();
    EXPECT_EQ(joined, 0);
    EXPECT_EQ(thread->GetState(), btkThread::kIdle);
    thread->Release();
}

std::atomic<bool> ran{false};
void note_run(void*, intptr_t value) {
    ran = value == 42;
}

TEST(FrameworkThread, JoinAfterTheRunHasFinishedAnswersWrongState) {
    btkThread* thread = btkThread::NewThread();
    ASSERT_TRUE(thread->SetRunner(&note_run, nullptr, 42));
    ASSERT_EQ(thread->StartDefault(), 0);
    while (thread->GetState() != btkThread::kFinished) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(thread->Join(), 45);
    thread->Release();
}

// Starts a run and lets it end the process, as a fire-and-forget user would.
[[noreturn]] void run_and_wait_for_the_end(btkThread::RunFn run) {
    btkThread* thread = btkThread::NewThread();
    thread->SetRunner(run, nullptr, 0);
    thread->StartDefault();
    thread->Release();
    for (;;) {
        std::this_thread::yield();
    }
}

void throw_from_run(void*, intptr_t) {
    throw std::runtime_error("lost");
}

TEST(FrameworkThreadDeathTest, ProgramExceptionInARunEndsTheProcessWithCode3) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_and_wait_for_the_end(&throw_from_run), ::testing::ExitedWithCode(3),
                "program exception was not handled in a secondary thread");
}

btkThread* joining_itself = nullptr;
void join_own_thread(void*, intptr_t) {
    joining_itself->Join();
}
int crash_marker(const char* message) {
    std::fprintf(stderr, "fatal hook: %s\n", message);
    std::fflush(stderr);
    std::_Exit(7);
}

// A run that joins its own thread would wait for ever: the process stops through the fatal-error hook.
TEST(FrameworkThreadDeathTest, JoinFromItsOwnRunStopsThroughTheFatalHook) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            btk_set_crash_hook(&crash_marker);
            joining_itself = btkThread::NewThread();
            joining_itself->SetRunner(&join_own_thread, nullptr, 0);
            joining_itself->StartDefault();
            for (;;) {
                std::this_thread::yield();
            }
        },
        ::testing::ExitedWithCode(7), "fatal hook: btkThread::Join called from its own run");
}

// Deeper than any stack: no depth reaches it. Each frame keeps its buffer alive across the call.
volatile int never_reached = -1;
__attribute__((noinline)) int recurse(int depth) {
    if (depth == never_reached) {
        return 0;
    }
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    return recurse(depth + 1) + frame[0];
}

void overflow_run(void*, intptr_t) {
    std::fprintf(stderr, "%d\n", recurse(0));
}

int report_to_stderr(void* record) {
    const auto* fault = static_cast<const btk_fault_record*>(record);
    std::fprintf(stderr, "traceback hook: signal %d on thread %d\n", fault->signal, fault->frames.thread_id);
    return 1;
}

void report_fault(const btk_fault_record* fault) {
    btk_call_traceback_hook(const_cast<btk_fault_record*>(fault));
}

TEST(FrameworkThreadDeathTest, StackOverflowInARunReachesTheTracebackHook) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            btk_rtl_ensure_init();
            btk_set_traceback_hook(&report_to_stderr, 1);
            btk_fault_handler_install(&report_fault);
            run_and_wait_for_the_end(&overflow_run);
        },
        ::testing::KilledBySignal(SIGSEGV), "traceback hook: signal 11 on thread [1-9]");
}

} // namespace

namespace {

stack_t current_altstack() {
    stack_t current = {};
    sigaltstack(nullptr, &current);
    return current;
}

} // namespace

// A thread's own alternate stack stays in place; one is given only where there is none, and the one
// given is freed at the thread's end without switching off a stack put in its place since.
TEST(FrameworkThread, AlternateStackIsGivenOnlyWhereThereIsNone) {
    std::thread([] {
        static char own[64 * 1024];
        const stack_t before = current_altstack();
        stack_t mine = {};
        mine.ss_sp = own;
        mine.ss_size = sizeof own;
        ASSERT_EQ(sigaltstack(&mine, nullptr), 0);
        btk_thread_altstack_install();
        EXPECT_EQ(current_altstack().ss_sp, static_cast<void*>(own));
        sigaltstack(&before, nullptr);
    }).join();
    std::thread([] {
        const stack_t before = current_altstack();
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        ASSERT_EQ(sigaltstack(&off, nullptr), 0);
        btk_thread_altstack_install();
        const stack_t given = current_altstack();
        EXPECT_EQ(given.ss_flags & SS_DISABLE, 0);
        EXPECT_NE(given.ss_sp, nullptr);
        // The thread's first stack goes back; the given one is then only freed.
        sigaltstack(&before, nullptr);
    }).join();
}
