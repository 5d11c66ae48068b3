// Main-thread tasks: run at once on the main thread, refused or handed to a
// hook elsewhere, and queued from worker threads for the consumer.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "coretools/main_thread_task.h"
#include "coretools/tests/core/report_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Both vectors get one element per task under the lock, so the same index describes the same task.
// The tests read them without the lock only when no other thread is adding to them.
struct Ran {
    std::mutex lock;
    std::vector<std::pair<int, int>> order; // worker, sequence
    std::vector<bool> on_main;
};
Ran ran;

// The arguments sit at the end of the record, so a copy of less than the
// whole record loses them.
struct TaskArguments {
    int worker;
    int sequence;
    std::atomic<int>* done; // set by synchronous tasks
};

// Runs on whichever thread executes the task. The arguments are copied out with memcpy because
// their place at the end of the byte area need not be aligned. The done flag is set after the run
// has been recorded.
void record_task(MainThreadTask* record) {
    TaskArguments a;
    std::memcpy(&a, record->arguments + sizeof record->arguments - sizeof a, sizeof a);
    std::lock_guard<std::mutex> guard(ran.lock);
    ran.order.emplace_back(a.worker, a.sequence);
    ran.on_main.push_back(thr_is_main_thread() != 0);
    if (a.done != nullptr) {
        a.done->store(1);
    }
}

// Only the function is given, so the rest of the record starts as zero before the arguments are
// written to its last bytes, the place where record_task reads them.
MainThreadTask make_task(int worker, int sequence, std::atomic<int>* done) {
    MainThreadTask task{record_task};
    const TaskArguments a{worker, sequence, done};
    std::memcpy(task.arguments + sizeof task.arguments - sizeof a, &a, sizeof a);
    return task;
}

void reset_ran() {
    std::lock_guard<std::mutex> guard(ran.lock);
    ran.order.clear();
    ran.on_main.clear();
}

TEST(MainThreadTask, RunsAtOnceOnTheMainThread) {
    thr_threading_enable();
    reset_ran();
    for (int type : {WT_TASK_ASYNC, WT_TASK_SYNC}) {
        // The type doubles as the sequence number, so the expected pairs {0, 1} and {0, 2} show
        // that the asynchronous task ran first and the synchronous one second.
        MainThreadTask task = make_task(0, type, nullptr);
        EXPECT_EQ(MainThread_do_task("now", &task, type), 1);
    }
    EXPECT_EQ(ran.order, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}));
}

TEST(MainThreadTask, IllegalTypeIsReportedWithTheTaskName) {
    core_test::collect_reports();
    MainThreadTask task = make_task(0, 3, nullptr);
    // An unknown type still returns 1 on the main thread; only the report, which starts with the
    // task name, gives it away.
    EXPECT_EQ(MainThread_do_task("odd_task", &task, 3), 1);
    EXPECT_EQ(core_test::reports(), std::vector<std::string>{"odd_task: Illegal MTtask type"});
}

TEST(MainThreadTask, OtherThreadsWithoutQueueOrHook) {
    core_test::collect_reports();
    reset_ran();
    int loud = -1;
    int quiet = -1;
    int hooked = -1;
    std::thread worker([&] {
        MainThreadTask task = make_task(1, 1, nullptr);
        loud = MainThread_do_task("from_worker", &task, WT_TASK_ASYNC);
        // The extra bit 0x40 silences the report: both calls are refused with 0, but only one
        // message is expected.
        quiet = MainThread_do_task("from_worker", &task, WT_TASK_ASYNC | 0x40);
        // The hook gets type and flags separately: WT_TASK_SYNC | 0x80 arrives as the type
        // WT_TASK_SYNC and the flags 0x80. What the hook returns becomes the result of the call.
        MainThread_hook_set([](const char*, MainThreadTask* record, int type, int flags) {
            record->function(record);
            return type == WT_TASK_SYNC && flags == 0x80 ? 1 : 0;
        });
        hooked = MainThread_do_task("hooked", &task, WT_TASK_SYNC | 0x80);
        // The hook would outlive this thread, so it is removed before later tests use the queue.
        MainThread_hook_set(nullptr);
    });
    // The three results are plain variables written by the worker, so they may be read only after
    // the join.
    worker.join();
    EXPECT_EQ(loud, 0);
    EXPECT_EQ(quiet, 0);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(
        core_test::reports(),
        std::vector<std::string>{"MainThread_do_task: MT Utility not enabled and detected non main thread"});
    EXPECT_EQ(ran.order.size(), 1u) << "only the hook ran the task";
}

TEST(MainThreadTask, WorkersTasksRunInOrderOnTheConsumer) {
    core_test::collect_reports();
    reset_ran();
    ASSERT_NE(MainThread_mt_utility_enable(0), nullptr);
    constexpr int kWorkers = 4;
    constexpr int kTasks = 120; // more than one expansion of the node pool
    std::atomic<int> sync_mismatches{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([w, &sync_mismatches] {
            for (int s = 0; s < kTasks; ++s) {
                if (s % 3 == 0) {
                    // The flag lives on the worker's stack for one pass of the loop. That works
                    // only because a synchronous call returns after its task has run; an earlier
                    // return would let the task write to a variable that is gone.
                    std::atomic<int> done{0};
                    MainThreadTask task = make_task(w, s, &done);
                    MainThread_do_task("sync_task", &task, WT_TASK_SYNC);
                    if (done.load() != 1) {
                        ++sync_mismatches;
                    }
                } else {
                    MainThreadTask task = make_task(w, s, nullptr);
                    MainThread_do_task("async_task", &task, WT_TASK_ASYNC);
                    // The queued copy is not touched by changes to the caller's record.
                    std::memset(task.arguments, 0xEE, sizeof task.arguments);
                }
            }
        });
    }
    // The main thread is busy serving, so another thread must wait for the workers. Only after
    // they have all finished does it send the null task that ends the serving; sent earlier, it
    // would cut off tasks still to come.
    std::thread closer([&workers] {
        for (std::thread& t : workers) {
            t.join();
        }
        WorkerThread_do_task(WT_TASK_SYNC, nullptr, MainThread_task_queue(), nullptr);
    });
    const int32_t served = MainThread_serve_tasks();
    closer.join();

    // 4 workers with 120 tasks each make 480. The null task that ends the loop is not counted.
    EXPECT_EQ(served, kWorkers * kTasks);
    EXPECT_EQ(sync_mismatches.load(), 0) << "synchronous tasks return after they ran";
    // Tasks of different workers may mix freely, so the order is checked for each worker alone:
    // its sequence numbers must rise from 0 in steps of one, which also rules out lost and
    // repeated tasks.
    std::vector<int> next(kWorkers, 0);
    for (const auto& [worker, sequence] : ran.order) {
        ASSERT_GE(worker, 0);
        ASSERT_LT(worker, kWorkers);
        EXPECT_EQ(sequence, next[worker]) << "worker " << worker;
        next[worker] = sequence + 1;
    }
    for (bool main : ran.on_main) {
        EXPECT_TRUE(main);
    }
    EXPECT_TRUE(core_test::reports().empty());

    // After the final task nothing more is queued.
    reset_ran();
    std::thread late([] {
        MainThreadTask task = make_task(9, 0, nullptr);
        // The call still answers 1, so the result does not tell the caller that the task was not
        // run.
        EXPECT_EQ(MainThread_do_task("late", &task, WT_TASK_ASYNC), 1);
    });
    late.join();
    EXPECT_TRUE(ran.order.empty());
}

} // namespace
