#include "basictk/asyncore/srcthreads/thr_jobs.h"
#include "basictk/asyncore/srcthreads/thr_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Fib {
    std::atomic<int64_t> sum{0};
    std::atomic<int64_t> jobs{0};
};
Fib fib_state;

// fib(n) as a tree of jobs: every leaf adds its own fib value, so the sum is fib(n).
void fib_job(void* argument) {
    const auto n = reinterpret_cast<intptr_t>(argument);
    if (n < 2) {
        fib_state.sum += n;
        return;
    }
    btkThrJob* self = btk_current_job();
    for (intptr_t child = n - 1; child >= n - 2; --child) {
        int32_t status = -1;
        btkThrJob* spawned = self->Spawn(&fib_job, reinterpret_cast<void*>(child), nullptr, nullptr, &status);
        ASSERT_EQ(status, 0);
        ++fib_state.jobs;
        spawned->Release();
    }
}

TEST(JobScheduler, FibonacciThroughSpawnAndHelpUntilDone) {
    struct Case {
        intptr_t n;
        int64_t fib;
    };
    const Case cases[] = {{1, 1}, {10, 55}, {30, 832040}};
    for (const Case& c : cases) {
        fib_state.sum = 0;
        fib_state.jobs = 0;
        const btkThrJobStats before = btk_job_stats();
        btkThrRootJob root;
        int32_t status = -1;
        btkThrJob* top = root.Spawn(&fib_job, reinterpret_cast<void*>(c.n), nullptr, nullptr, &status);
        ASSERT_EQ(status, 0);
        ++fib_state.jobs;
        EXPECT_EQ(top->HelpUntilDone(), 0);
        EXPECT_EQ(top->State(), btkJob::kDone);
        EXPECT_EQ(fib_state.sum.load(), c.fib) << c.n;
        top->Release();
        // Every job made was run once, and none counted as cancelled.
        const btkThrJobStats after = btk_job_stats();
        EXPECT_EQ(after.jobsDone - before.jobsDone, fib_state.jobs.load()) << c.n;
        EXPECT_EQ(after.queuedJobs - before.queuedJobs, fib_state.jobs.load()) << c.n;
        EXPECT_EQ(after.cancelledJobs, before.cancelledJobs) << c.n;
    }
}

// A parent job that returns at once while its children wait on a flag.
std::atomic<bool> release_children{false};
std::atomic<int> children_done{0};
void waiting_child(void*) {
    while (!release_children.load()) {
        std::this_thread::yield();
    }
    ++children_done;
}
void parent_of_two(void*) {
    for (int i = 0; i < 2; ++i) {
        btk_current_job()->Spawn(&waiting_child, nullptr, nullptr, nullptr, nullptr)->Release();
    }
}

TEST(JobScheduler, ParentStaysRunningUntilItsChildrenAreDone) {
    btkThrRootJob root;
    btkThrJob* parent = root.Spawn(&parent_of_two, nullptr, nullptr, nullptr, nullptr);
    // The parent's own function returns at once; the children hold it.
    while (parent->State() != btkJob::kRunning) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 1000; ++i) {
        std::this_thread::yield();
    }
    EXPECT_EQ(parent->State(), btkJob::kRunning);
    EXPECT_FALSE(parent->IsFinished());
    release_children = true;
    parent->HelpUntilDone();
    EXPECT_EQ(children_done.load(), 2);
    EXPECT_EQ(parent->State(), btkJob::kDone);
    parent->Release();
}

// A callback that records the state it was told.
class NoteState : public btkThrJobBase::NtfOnDoneCB {
public:
    explicit NoteState(std::atomic<int32_t>* out) : NtfOnDoneCB(nullptr, nullptr), out_(out) {}
    bool OnDone(btkThrJobBase*, int32_t state) override {
        out_->store(state);
        return true;
    }

private:
    std::atomic<int32_t>* out_;
};

void nothing(void*) {}

TEST(ThreadJob, CancelAndDoneCallbacksAndRescheduling) {
    auto* job = new btkThrJob(nullptr, &nothing, nullptr, nullptr);
    std::atomic<int32_t> told{-1};
    EXPECT_EQ(job->AddDoneCallback(new NoteState(&told), true), 0);
    EXPECT_EQ(job->CancelJob(false), 164) << "a new job is neither queued nor running";
    // One reference goes with the refused second schedule, one stays with the test; the first goes
    // when the job finishes.
    job->AddRef();
    job->AddRef();
    ASSERT_EQ(btk_schedule_job(job), 0);
    const btkThrJobStats before = btk_job_stats();
    EXPECT_EQ(btk_schedule_job(job), 160) << "scheduling a job twice";
    EXPECT_EQ(btk_job_stats().cancelledJobs - before.cancelledJobs, 1);
    job->HelpUntilDone();
    EXPECT_TRUE(job->IsFinished());
    const int32_t final_state = job->State();
    // The state is set before the callbacks are told.
    while (told.load() == -1) {
        std::this_thread::yield();
    }
    EXPECT_EQ(told.load(), final_state);
    // Registered after the end, with callNow: told at once.
    std::atomic<int32_t> late{-1};
    EXPECT_EQ(job->AddDoneCallback(new NoteState(&late), true), 0);
    EXPECT_EQ(late.load(), final_state);
    EXPECT_EQ(job->AddDoneCallback(nullptr, true), 112);
    job->Release();
}

TEST(ThreadJob, SpawnAfterFinishedDependenciesSchedulesAtOnce) {
    btkThrRootJob root;
    btkThrJob* first = root.Spawn(&nothing, nullptr, nullptr, nullptr, nullptr);
    first->HelpUntilDone();
    ASSERT_TRUE(first->IsFinished());
    btkThrJobBase* deps[] = {first};
    int32_t status = -1;
    btkThrJob* after = root.SpawnAfter(&nothing, nullptr, nullptr, deps, 1, nullptr, &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(after->State(), btkJob::kNew);
    after->HelpUntilDone();
    EXPECT_EQ(after->State(), btkJob::kDone);
    after->Release();
    first->Release();
}

TEST(JobScheduler, WorkerCountIsAtLeastTwo) {
    EXPECT_GE(btk_job_worker_count(), 2);
}

} // namespace

namespace {

std::atomic<int> orphans_run{0};
std::atomic<int> blockers_running{0};
std::atomic<bool> release_blockers{false};
void count_orphan(void*) {
    ++orphans_run;
}
void block_a_worker(void*) {
    ++blockers_running;
    while (!release_blockers.load()) {
        std::this_thread::yield();
    }
}

TEST(JobScheduler, JobsLeftByAThreadThatEndsStillRun) {
    // Every worker is kept busy, so nobody steals the jobs that the ending thread leaves queued.
    constexpr int kOrphans = 100;
    const int workers = btk_job_worker_count() - 1;
    std::vector<btkThrJob*> jobs;
    std::thread([&jobs, workers] {
        btkThrRootJob root;
        for (int i = 0; i < workers; ++i) {
            jobs.push_back(root.Spawn(&block_a_worker, nullptr, nullptr, nullptr, nullptr));
        }
        while (blockers_running.load() < workers) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kOrphans; ++i) {
            jobs.push_back(root.Spawn(&count_orphan, nullptr, nullptr, nullptr, nullptr));
        }
    }).join();
    EXPECT_EQ(orphans_run.load(), kOrphans) << "the ending thread ran what it left queued";
    release_blockers = true;
    for (btkThrJob* job : jobs) {
        job->HelpUntilDone();
        EXPECT_EQ(job->State(), btkJob::kDone);
        job->Release();
    }
}

} // namespace
