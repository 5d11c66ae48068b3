// The main-thread callback queue: which entries one pass calls when callbacks change the queue, the
// heap copy past sixteen entries, withdrawal of one registration of two, and the wake hook.
#include "ui/kernel/main_thread.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Each test registers callbacks that note their run in a string or a counter, runs passes on the
// test's own thread and compares order and counts. The callbacks and the wake hook are plain
// function pointers, so the notes they share live in these globals, which SetUp clears. The wake
// hook is set once for the suite, and TearDown runs whatever a test left queued.
std::string calls;
int wakes = 0;

void CountWake() {
    ++wakes;
}

// The queue is the process's: every test leaves it empty.
class MainThreadQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Threading stays off, as in a program that never switched it on: the queue locks anyway.
        ASSERT_EQ(thr_threading_enabled(), 0);
        // A hook set later does not replace the first one, as FirstWakeHookStays shows, so every
        // test counts its wakes through this one.
        _main_thread_set_wake_hook(CountWake);
    }
    void SetUp() override {
        calls.clear();
        wakes = 0;
    }
    // Entries still queued are called here, after the test body has ended. An entry that points to
    // a local variable of the test must therefore have run or been withdrawn before the body
    // returns; names such as kA are static and may stay.
    void TearDown() override {
        while (_main_thread_call_callbacks() != 0) {
        }
        EXPECT_EQ(_main_thread_callback_count(), 0);
    }
};

int Record(void* name, void*) {
    calls += static_cast<const char*>(name);
    return 0;
}

// Named arrays give each letter one address, so a withdrawal can pass the very pointer that the
// registration passed.
const char kA[] = "A";
const char kB[] = "B";
const char kC[] = "C";
const char kD[] = "D";

void* Name(const char* name) {
    return const_cast<char*>(name);
}

// What A's callback does to the queue before B and C get their turn.
enum class Step { nothing, withdraw_b, withdraw_b_and_c, register_d };

// The step is read through its pointer during the pass, so the caller's variable must live until
// the pass returns.
int RunA(void* step, void*) {
    calls += "A";
    switch (*static_cast<Step*>(step)) {
    case Step::nothing:
        break;
    case Step::withdraw_b:
        _main_thread_remove_callback(Record, Name(kB), nullptr);
        break;
    case Step::withdraw_b_and_c:
        _main_thread_remove_callback(Record, Name(kB), nullptr);
        _main_thread_remove_callback(Record, Name(kC), nullptr);
        break;
    // D is registered while the pass is running and waits for the next one: the first pass gives
    // "ABC" with one entry left, the second gives "D".
    case Step::register_d:
        _main_thread_add_callback(Record, Name(kD), nullptr);
        break;
    }
    return 0;
}

TEST_F(MainThreadQueueTest, PassCallsOnlyEntriesStillQueuedAtTheirTurn) {
    struct Case {
        Step step;
        const char* first_pass;
        int left_after_first;
        const char* second_pass;
    };
    const Case cases[] = {
        {Step::nothing, "ABC", 0, ""},
        {Step::withdraw_b, "AC", 0, ""},
        {Step::withdraw_b_and_c, "A", 0, ""},
        {Step::register_d, "ABC", 1, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_pass);
        Step step = c.step;
        calls.clear();
        // RunA has to be registered first: entries are called in the order they came, and only
        // then does it change the queue before B and C have their turn.
        ASSERT_EQ(_main_thread_add_callback(RunA, &step, nullptr), 1);
        ASSERT_EQ(_main_thread_add_callback(Record, Name(kB), nullptr), 1);
        ASSERT_EQ(_main_thread_add_callback(Record, Name(kC), nullptr), 1);
        EXPECT_EQ(_main_thread_call_callbacks(), 1);
        EXPECT_EQ(calls, c.first_pass);
        EXPECT_EQ(_main_thread_callback_count(), c.left_after_first);
        calls.clear();
        // A pass answers 1 when it had entries to call and 0 when the queue was empty.
        EXPECT_EQ(_main_thread_call_callbacks(), c.left_after_first > 0 ? 1 : 0);
        EXPECT_EQ(calls, c.second_pass);
    }
}

int Count(void* counter, void*) {
    ++*static_cast<int*>(counter);
    return 0;
}

TEST_F(MainThreadQueueTest, TwentyEntriesRunFromAHeapCopy) {
    int called = 0;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(_main_thread_add_callback(Count, &called, reinterpret_cast<void*>(intptr_t(i))), 1);
    }
    EXPECT_EQ(_main_thread_call_callbacks(), 1);
    EXPECT_EQ(called, 20);
    EXPECT_EQ(_main_thread_callback_count(), 0);
}

// Of two equal entries one is withdrawn and one runs, so called is 1. A withdrawal whose second
// argument differs, 1 instead of null, matches nothing and answers 0. Two more equal entries then
// both run and bring called to 3.
TEST_F(MainThreadQueueTest, EqualRegistrationsRunTwiceAndWithdrawOneAtATime) {
    int called = 0;
    ASSERT_EQ(_main_thread_add_callback(Count, &called, nullptr), 1);
    ASSERT_EQ(_main_thread_add_callback(Count, &called, nullptr), 1);
    EXPECT_EQ(_main_thread_remove_callback(Count, &called, nullptr), 1);
    EXPECT_EQ(_main_thread_callback_count(), 1);
    EXPECT_EQ(_main_thread_remove_callback(Count, &called, reinterpret_cast<void*>(1)), 0);
    EXPECT_EQ(_main_thread_call_callbacks(), 1);
    EXPECT_EQ(called, 1);
    ASSERT_EQ(_main_thread_add_callback(Count, &called, nullptr), 1);
    ASSERT_EQ(_main_thread_add_callback(Count, &called, nullptr), 1);
    EXPECT_EQ(_main_thread_call_callbacks(), 1);
    EXPECT_EQ(called, 3);
}

TEST_F(MainThreadQueueTest, NullFunctionIsRefusedWithoutWaking) {
    EXPECT_EQ(_main_thread_add_callback(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(wakes, 0);
    EXPECT_EQ(_main_thread_callback_count(), 0);
    EXPECT_EQ(_main_thread_add_callback(Record, Name(kA), nullptr), 1);
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(_main_thread_call_callbacks(), 1);
}

void OtherWake() {
    wakes += 100;
}

// OtherWake adds 100, so the total tells which hooks ran: 1 is the first alone, 100 the second
// alone, 101 both.
TEST_F(MainThreadQueueTest, FirstWakeHookStays) {
    _main_thread_set_wake_hook(OtherWake);
    ASSERT_EQ(_main_thread_add_callback(Record, Name(kA), nullptr), 1);
    EXPECT_EQ(wakes, 1);
}

int Reenter(void* result, void*) {
    *static_cast<int*>(result) = _main_thread_call_callbacks();
    return 0;
}

TEST_F(MainThreadQueueTest, PassStartedFromACallbackIsRefused) {
    int inner = -1;
    ASSERT_EQ(_main_thread_add_callback(Reenter, &inner, nullptr), 1);
    ASSERT_EQ(_main_thread_add_callback(Record, Name(kB), nullptr), 1);
    EXPECT_EQ(_main_thread_call_callbacks(), 1);
    // The -1 set before the pass tells a refused inner pass from a callback that never ran. The
    // outer pass goes on after the refusal and still calls B.
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(calls, "B");
}

TEST_F(MainThreadQueueTest, OtherThreadsRegisterForTheMainThread) {
    int called = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&called] {
            for (int j = 0; j < 250; ++j) {
                _main_thread_add_callback(Count, &called, nullptr);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Four threads with 250 registrations each make 1000 entries. The threads only register; the
    // pass below runs every Count on this thread, which is why called can be a plain int.
    EXPECT_EQ(_main_thread_callback_count(), 1000);
    EXPECT_EQ(_main_thread_call_callbacks(), 1);
    EXPECT_EQ(called, 1000);
}

} // namespace
