/*
 * Checks the job scheduler through its public calls: jobs are spawned under a root job or from a
 * running job, waited for with HelpUntilDone, and then released. The job functions are plain
 * functions, so they report through atomics at namespace scope, and a test that checks a counter
 * shared with another test sets it back first. Several tests hold a known state by letting jobs
 * spin on a flag, and that flag must be set before the test waits for those jobs. The last tests
 * do the same for job sets, their segments and cancelling.
 */
#include "basictk/asyncore/srcthreads/thr_jobs.h"
#include "basictk/asyncore/srcthreads/thr_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The counters are atomic because jobs of one tree may run on several threads at once.
struct Fib {
    std::atomic<int64_t> sum{0};
    std::atomic<int64_t> jobs{0};
};
Fib fib_state;

// fib(n) as a tree of jobs: every leaf adds its own fib value, so the sum is fib(n).
void fib_job(void* argument) {
    const auto n = reinterpret_cast<intptr_t>(argument);
    // The leaves are fib(0) = 0 and fib(1) = 1, so n is its own value. For n = 3 the leaves add 1,
    // 0 and 1, which gives 2.
    if (n < 2) {
        fib_state.sum += n;
        return;
    }
    btkThrJob* self = btk_current_job();
    // Runs twice, for n - 1 and n - 2. As n is at least 2 here, no child gets a negative argument.
    for (intptr_t child = n - 1; child >= n - 2; --child) {
        int32_t status = -1;
        btkThrJob* spawned = self->Spawn(&fib_job, reinterpret_cast<void*>(child), nullptr, nullptr, &status);
        ASSERT_EQ(status, 0);
        // Counted before this function returns, so once the top job is done the count is complete.
        ++fib_state.jobs;
        // Gives up the handle at once: the parent stays unfinished until its children are done, so
        // nobody has to wait on the child itself.
        spawned->Release();
    }
}

TEST(JobScheduler, FibonacciThroughSpawnAndHelpUntilDone) {
    struct Case {
        intptr_t n;
        int64_t fib;
    };
    // The tree for n has 2 * fib(n + 1) - 1 jobs: one for n = 1, and 2 * 89 - 1 = 177 for n = 10.
    // The last case makes over two million, enough to keep queues filling and emptying.
    const Case cases[] = {{1, 1}, {10, 55}, {30, 832040}};
    for (const Case& c : cases) {
        fib_state.sum = 0;
        fib_state.jobs = 0;
        // The statistics run on across tests and cases, so the checks below compare differences
        // with this reading.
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
        EXPECT_EQ(after.Of("JOBS_DONE") - before.Of("JOBS_DONE"), fib_state.jobs.load()) << c.n;
        EXPECT_EQ(after.Of("QUEUED_JOBS") - before.Of("QUEUED_JOBS"), fib_state.jobs.load()) << c.n;
        EXPECT_EQ(after.Of("CANCELLED_JOBS"), before.Of("CANCELLED_JOBS")) << c.n;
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
// Drops both child handles at once, so the children are tied to the test through their parent
// alone.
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
    // kRunning is also the state while the parent's own function is still going. The yields give
    // that function time to return, so that the check below is about the children.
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
    // Not owned: the atomic must outlive the callback, which may be told on another thread.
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
    ASSERT_EQ(ScheduleJob(job), 0);
    // Read between the two schedule calls, so that the one extra cancelled job can be put down to
    // the refused second call.
    const btkThrJobStats before = btk_job_stats();
    EXPECT_EQ(ScheduleJob(job), 160) << "scheduling a job twice";
    EXPECT_EQ(btk_job_stats().Of("CANCELLED_JOBS") - before.Of("CANCELLED_JOBS"), 1);
    job->HelpUntilDone();
    EXPECT_TRUE(job->IsFinished());
    // The final state is read rather than assumed: the callbacks are to be told the same value,
    // whichever it is.
    const int32_t final_state = job->State();
    // The state is set before the callbacks are told.
    while (told.load() == -1) {
        std::this_thread::yield();
    }
    EXPECT_EQ(told.load(), final_state);
    // Registered after the end, with callNow: told at once.
    std::atomic<int32_t> late{-1};
    EXPECT_EQ(job->AddDoneCallback(new NoteState(&late), true), 0);
    // Read without waiting, so the callback must have run inside AddDoneCallback.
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
    // kNew is the state of a job still held back by its dependencies. The only one here has
    // finished, so SpawnAfter must have queued the job before returning.
    EXPECT_NE(after->State(), btkJob::kNew);
    after->HelpUntilDone();
    EXPECT_EQ(after->State(), btkJob::kDone);
    after->Release();
    first->Release();
}

TEST(JobScheduler, WorkerCountIsAtLeastTwo) {
    // Tests below block count - 1 workers, so two is the lowest count that gives them a worker to
    // block.
    EXPECT_GE(btk_job_worker_count(), 2);
}

TEST(JobScheduler, ItsModuleStartHasRunWhenTheProgramRuns) {
    EXPECT_EQ(btk_job_scheduler_status(), 0);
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
    // Counted before the spin, so the spawning thread can tell that the blocker occupies a thread
    // and is no longer queued.
    ++blockers_running;
    while (!release_blockers.load()) {
        std::this_thread::yield();
    }
}

// Threads that schedule jobs and end one after another: each is dropped from the workers' steal
// lists when it ends (a worker stealing from one that went would read freed memory), and the workers
// go on serving the threads that stay.
TEST(JobScheduler, ThreadsThatEndAreDroppedAndTheWorkersGoOn) {
    orphans_run = 0;
    for (int round = 0; round < 20; ++round) {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([] {
                btkThrRootJob root;
                std::vector<btkThrJob*> jobs;
                for (int i = 0; i < 50; ++i) {
                    jobs.push_back(root.Spawn(&count_orphan, nullptr, nullptr, nullptr, nullptr));
                }
                // Each thread waits for its own 50 jobs before it ends, so the joins below are
                // enough to make the total exact: 20 * 4 * 50 = 4000.
                for (btkThrJob* job : jobs) {
                    job->HelpUntilDone();
                    job->Release();
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }
    EXPECT_EQ(orphans_run.load(), 20 * 4 * 50);
    // A job tree after 80 threads have come and gone shows that spawning and stealing still work.
    // Only the sum is checked, so the job count is left as it is.
    fib_state.sum = 0;
    btkThrRootJob root;
    btkThrJob* top = root.Spawn(&fib_job, reinterpret_cast<void*>(intptr_t{20}), nullptr, nullptr, nullptr);
    EXPECT_EQ(top->HelpUntilDone(), 0);
    EXPECT_EQ(fib_state.sum.load(), 6765);
    top->Release();
}

TEST(JobScheduler, JobsLeftByAThreadThatEndsStillRun) {
    // Every worker is kept busy, so nobody steals the jobs that the ending thread leaves queued.
    constexpr int kOrphans = 100;
    orphans_run = 0;
    const int workers = btk_job_worker_count() - 1;
    std::vector<btkThrJob*> jobs;
    std::thread([&jobs, workers] {
        btkThrRootJob root;
        for (int i = 0; i < workers; ++i) {
            jobs.push_back(root.Spawn(&block_a_worker, nullptr, nullptr, nullptr, nullptr));
        }
        // The blockers must have been taken by workers before this thread ends. One still queued
        // here would be run by the ending thread, which would then spin for ever, as the flag is
        // set after the join.
        while (blockers_running.load() < workers) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kOrphans; ++i) {
            jobs.push_back(root.Spawn(&count_orphan, nullptr, nullptr, nullptr, nullptr));
        }
    }).join();
    // Checked before the flag is set and before any HelpUntilDone call, so neither freed workers
    // nor this thread can have run the orphans. The join also makes the other thread's writes to
    // `jobs` visible here.
    EXPECT_EQ(orphans_run.load(), kOrphans) << "the ending thread ran what it left queued";
    release_blockers = true;
    for (btkThrJob* job : jobs) {
        job->HelpUntilDone();
        EXPECT_EQ(job->State(), btkJob::kDone);
        job->Release();
    }
}

} // namespace

namespace {

// A set that counts the members it was told of.
class CountingSet : public btkThrJobSet {
public:
    using btkThrJobSet::btkThrJobSet;
    bool OnWatchedJobDone(btkThrJobBase*, int32_t state) override {
        ++told;
        if (state == btkJob::kCancelled) {
            ++cancelled;
        }
        return true;
    }
    // `told` counts finished and cancelled members alike, and `cancelled` is the part of them that
    // was cancelled. Both are atomic, since members may end on different threads.
    std::atomic<int> told{0};
    std::atomic<int> cancelled{0};
};

std::atomic<int> set_members_run{0};
void count_member(void*) {
    ++set_members_run;
}

TEST(JobSet, DoneWhenEveryMemberIsAndFinishedJobsOnlyWhenAccepted) {
    // A child may finish before the set is asked to take it: this set takes finished ones too.
    auto* set = new CountingSet(true);
    set_members_run = 0;
    btkThrRootJob root;
    std::vector<btkThrJob*> jobs;
    for (int i = 0; i < 200; ++i) {
        int32_t status = -1;
        jobs.push_back(root.Spawn(&count_member, nullptr, nullptr, set, &status));
        ASSERT_EQ(status, 0);
    }
    EXPECT_EQ(set->HelpUntilDone(), 0);
    EXPECT_TRUE(set->IsDone());
    EXPECT_EQ(set_members_run.load(), 200);
    EXPECT_EQ(set->MemberCount(), 200);
    EXPECT_EQ(set->told.load(), 200);
    EXPECT_EQ(set->Cancel(), 164) << "nothing pending";

    struct Case {
        bool acceptFinished;
        int members;
    };
    // Adding a finished job returns 0 either way. A set that refuses finished jobs stays empty,
    // and an empty set counts as done.
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        auto* other = new CountingSet(c.acceptFinished);
        EXPECT_EQ(btkThrJobSet::AddToSet(other, jobs.front()), 0);
        EXPECT_EQ(other->MemberCount(), c.members);
        EXPECT_EQ(other->told.load(), c.members) << "a finished member is told at once";
        EXPECT_TRUE(other->IsDone());
        other->Release();
    }
    for (btkThrJob* job : jobs) {
        job->Release();
    }
    set->Release();
}

std::atomic<bool> release_first_segment{false};
void wait_for_release(void*) {
    while (!release_first_segment.load()) {
        std::this_thread::yield();
    }
}

TEST(JobSet, ALaterSegmentCompletesOnlyAfterTheEarlierOne) {
    release_first_segment = false;
    auto* set = new CountingSet(true);
    btkThrRootJob root;
    btkThrJob* slow = root.Spawn(&wait_for_release, nullptr, nullptr, set, nullptr);
    // Taken before the segment is closed: from then on Segment() gives null until another member
    // opens the next one.
    btkThrJobSet::SubSet* first = set->Segment();
    set->CloseSegment();
    EXPECT_EQ(set->Segment(), nullptr);
    btkThrJob* quick = root.Spawn(&nothing, nullptr, nullptr, set, nullptr);
    btkThrJobSet::SubSet* second = set->Segment();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // A job after the second segment waits for the first one's slow member too.
    btkThrJobBase* deps[] = {second};
    btkThrJob* after = root.SpawnAfter(&nothing, nullptr, nullptr, deps, 1, nullptr, nullptr);
    quick->HelpUntilDone();
    EXPECT_EQ(quick->State(), btkJob::kDone);
    EXPECT_FALSE(second->IsDone()) << "its own member is done, the first segment is not";
    EXPECT_FALSE(first->IsDone());
    EXPECT_EQ(after->State(), btkJob::kNew);
    release_first_segment = true;
    after->HelpUntilDone();
    EXPECT_EQ(after->State(), btkJob::kDone);
    set->HelpUntilDone();
    // The two members are `slow` and `quick`; `after` depends on a segment but was spawned without
    // a set.
    EXPECT_EQ(set->told.load(), 2);
    for (btkThrJob* job : {slow, quick, after}) {
        job->Release();
    }
    set->Release();
}

std::atomic<int> set_blockers_running{0};
std::atomic<bool> release_set_blockers{false};
void block_for_set(void*) {
    ++set_blockers_running;
    while (!release_set_blockers.load()) {
        std::this_thread::yield();
    }
}

TEST(JobSet, CancelTellsQueuedMembersAndTheSetStillCompletes) {
    // Every worker is kept busy, so the members stay queued on this thread.
    const int workers = btk_job_worker_count() - 1;
    set_blockers_running = 0;
    release_set_blockers = false;
    btkThrRootJob root;
    std::vector<btkThrJob*> blockers;
    for (int i = 0; i < workers; ++i) {
        blockers.push_back(root.Spawn(&block_for_set, nullptr, nullptr, nullptr, nullptr));
    }
    // Without this wait a worker might still be free to take and run a member before Cancel is
    // called.
    while (set_blockers_running.load() < workers) {
        std::this_thread::yield();
    }
    auto* set = new CountingSet;
    set_members_run = 0;
    std::vector<btkThrJob*> members;
    for (int i = 0; i < 20; ++i) {
        members.push_back(root.Spawn(&count_member, nullptr, nullptr, set, nullptr));
    }
    // The 20 members are still pending, so this returns 0, where a set with nothing pending
    // answers 164.
    EXPECT_EQ(set->Cancel(), 0);
    EXPECT_EQ(set->cancelled.load(), 20);
    EXPECT_TRUE(set->IsDone());
    for (btkThrJob* job : members) {
        EXPECT_EQ(job->State(), btkJob::kCancelled);
        // The worker that reaches a cancelled job only drops it.
        job->HelpUntilDone();
        job->Release();
    }
    // The earlier test left 200 in this counter; it was set to 0 above, so any member that ran in
    // spite of the cancel would show.
    EXPECT_EQ(set_members_run.load(), 0);
    release_set_blockers = true;
    for (btkThrJob* job : blockers) {
        job->HelpUntilDone();
        job->Release();
    }
    set->Release();
}

} // namespace
