#include "basictk/asyncore/srcthreads/thr_scheduler.h"

#include "basictk/asyncore/srcthreads/thr_jobs.h"
#include "basictk/baselib/sync.h"
#include "basictk/baselib/threadlibsrc/thr_cores.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kMaxWorkers = 128;
constexpr int32_t kIdlePassesBeforeSleep = 100;
constexpr int32_t kIdleSleepMs = 5;

// A work-stealing deque of job pointers: the owner pushes and pops at the bottom, thieves take from
// the top. The ring grows by doubling; rings that thieves may still read stay until the deque goes.
class JobDeque {
public:
    JobDeque() { ring_.store(newRing(256)); }
    ~JobDeque() {
        for (Ring* ring : retired_) {
            freeRing(ring);
        }
        freeRing(ring_.load());
    }
    JobDeque(const JobDeque&) = delete;
    JobDeque& operator=(const JobDeque&) = delete;

    bool DequePush(btkThrJob* job) {
        const int64_t bottom = bottom_.load();
        const int64_t top = top_.load();
        Ring* ring = ring_.load();
        if (bottom - top >= ring->capacity) {
            Ring* bigger = newRing(ring->capacity * 2);
            if (bigger == nullptr) {
                return false;
            }
            for (int64_t i = top; i < bottom; ++i) {
                bigger->at(i).store(ring->at(i).load());
            }
            retired_.push_back(ring);
            ring_.store(bigger);
            ring = bigger;
        }
        ring->at(bottom).store(job);
        bottom_.store(bottom + 1);
        return true;
    }

    btkThrJob* Pop() {
        const int64_t bottom = bottom_.load() - 1;
        Ring* ring = ring_.load();
        bottom_.store(bottom);
        int64_t top = top_.load();
        if (top > bottom) {
            bottom_.store(bottom + 1);
            return nullptr;
        }
        btkThrJob* job = ring->at(bottom).load();
        if (top == bottom) {
            // The last job: thieves may race for it.
            if (!top_.compare_exchange_strong(top, top + 1)) {
                job = nullptr;
            }
            bottom_.store(bottom + 1);
        }
        return job;
    }

    btkThrJob* Steal() {
        int64_t top = top_.load();
        const int64_t bottom = bottom_.load();
        if (top >= bottom) {
            return nullptr;
        }
        btkThrJob* job = ring_.load()->at(top).load();
        if (!top_.compare_exchange_strong(top, top + 1)) {
            return nullptr;
        }
        return job;
    }

private:
    struct Ring {
        int64_t capacity;
        std::atomic<btkThrJob*>* slots;
        std::atomic<btkThrJob*>& at(int64_t i) { return slots[i & (capacity - 1)]; }
    };
    static Ring* newRing(int64_t capacity) {
        auto* ring = new (std::nothrow) Ring{capacity, new (std::nothrow) std::atomic<btkThrJob*>[capacity]};
        if (ring != nullptr && ring->slots == nullptr) {
            delete ring;
            return nullptr;
        }
        return ring;
    }
    static void freeRing(Ring* ring) {
        delete[] ring->slots;
        delete ring;
    }

    alignas(64) std::atomic<int64_t> top_{0};
    alignas(64) std::atomic<int64_t> bottom_{0};
    std::atomic<Ring*> ring_{nullptr};
    std::vector<Ring*> retired_;
};

struct SchedContext {
    int32_t workerIndex = -1;
    JobDeque deque;
    std::vector<std::shared_ptr<SchedContext>> steals;
    uint64_t stealsVersion = 0;
    size_t lastVictim = 0;
    std::mt19937 random;
    std::atomic<int64_t> jobsDone{0};
    std::atomic<int64_t> localJobsDone{0};
    std::atomic<int64_t> queuedJobs{0};
    std::atomic<int64_t> cancelledJobs{0};
};

// Process-wide; never destroyed, because the workers serve to the end of the process.
struct Scheduler {
    std::mutex guard;
    std::vector<std::shared_ptr<SchedContext>> contexts;
    std::atomic<uint64_t> version{1};
    btkThrJobStats retired;
    std::atomic<int32_t> active{0};
    btkWinEvent wake;
    std::once_flag workersStarted;
    int32_t workers = 1;
};

Scheduler& scheduler() {
    static Scheduler* state = [] {
        auto* made = new Scheduler;
        made->wake.Create(true, false);
        made->workers = btk_job_worker_count() - 1;
        return made;
    }();
    return *state;
}

void register_context(const std::shared_ptr<SchedContext>& context) {
    Scheduler& state = scheduler();
    std::lock_guard<std::mutex> held(state.guard);
    state.contexts.push_back(context);
    state.version.fetch_add(1);
}

void unregister_context(const std::shared_ptr<SchedContext>& context) {
    Scheduler& state = scheduler();
    std::lock_guard<std::mutex> held(state.guard);
    state.contexts.erase(std::remove(state.contexts.begin(), state.contexts.end(), context),
                         state.contexts.end());
    state.retired.jobsDone += context->jobsDone.load();
    state.retired.localJobsDone += context->localJobsDone.load();
    state.retired.queuedJobs += context->queuedJobs.load();
    state.retired.cancelledJobs += context->cancelledJobs.load();
    state.version.fetch_add(1);
}

void RunJob(btkThrJob* job, SchedContext& self, bool local);

// The calling thread's context, announced to the workers on first use and withdrawn when the thread
// ends. Jobs still in its deque then run here first: once withdrawn, no worker would find them.
struct ContextHolder {
    std::shared_ptr<SchedContext> context;
    ~ContextHolder() {
        if (context == nullptr) {
            return;
        }
        while (btkThrJob* job = context->deque.Pop()) {
            RunJob(job, *context, true);
        }
        unregister_context(context);
    }
};
thread_local ContextHolder own_context;

void StartWorkers();

SchedContext& InitSchedulingContext(int32_t worker_index = -1) {
    if (own_context.context == nullptr) {
        auto made = std::make_shared<SchedContext>();
        made->workerIndex = worker_index;
        made->random.seed(static_cast<uint32_t>(btk_thread_id()) * 1974u);
        own_context.context = made;
        register_context(made);
        if (worker_index < 0) {
            StartWorkers();
        }
    }
    return *own_context.context;
}

void refresh_steals(SchedContext& self) {
    Scheduler& state = scheduler();
    const uint64_t now = state.version.load();
    if (now == self.stealsVersion) {
        return;
    }
    std::lock_guard<std::mutex> held(state.guard);
    self.steals.clear();
    for (const auto& other : state.contexts) {
        if (other.get() != &self) {
            self.steals.push_back(other);
        }
    }
    std::shuffle(self.steals.begin(), self.steals.end(), self.random);
    self.stealsVersion = state.version.load();
    self.lastVictim = 0;
}

bool ancestor_ended(const btkThrJob* job) {
    for (const btkThrJob* up = job->Parent(); up != nullptr; up = up->Parent()) {
        if (up->State() > btkJob::kDone) {
            return true;
        }
    }
    return false;
}

void RunJob(btkThrJob* job, SchedContext& self, bool local) {
    self.jobsDone.fetch_add(1, std::memory_order_relaxed);
    if (local) {
        self.localJobsDone.fetch_add(1, std::memory_order_relaxed);
    }
    if (!job->Transition(btkJob::kQueued, btkJob::kRunning)) {
        // Cancelled while queued: only its own run is still counted.
        if (job->pending.fetch_sub(1) == 1) {
            self.cancelledJobs.fetch_add(1, std::memory_order_relaxed);
            job->Release();
        }
        return;
    }
    if (ancestor_ended(job)) {
        self.cancelledJobs.fetch_add(1, std::memory_order_relaxed);
        job->Finish(btkJob::kRunning, btkJob::kCancelled);
        return;
    }
    job->Run();
    job->Finish(btkJob::kRunning, btkJob::kDone);
}

// One pass: the own deque, then every victim; true when a job ran. `done` ends the pass early.
template <typename Done> bool run_pass(SchedContext& self, Done done) {
    bool worked = false;
    while (btkThrJob* job = self.deque.Pop()) {
        RunJob(job, self, true);
        worked = true;
        if (done()) {
            return true;
        }
    }
    refresh_steals(self);
    const size_t victims = self.steals.size();
    for (size_t step = 0; step < victims; ++step) {
        const size_t at = (self.lastVictim + step) % victims;
        while (btkThrJob* stolen = self.steals[at]->deque.Steal()) {
            self.lastVictim = at;
            worked = true;
            RunJob(stolen, self, false);
            if (done()) {
                return true;
            }
            while (btkThrJob* job = self.deque.Pop()) {
                RunJob(job, self, true);
                if (done()) {
                    return true;
                }
            }
        }
    }
    return worked;
}

void WorkerLoop(SchedContext& self) {
    Scheduler& state = scheduler();
    int32_t idle = 0;
    for (;;) {
        if (run_pass(self, [] { return false; })) {
            idle = 0;
            std::this_thread::yield();
            continue;
        }
        ++idle;
        if (idle < kIdlePassesBeforeSleep || state.active.load() > 0) {
            std::this_thread::yield();
        } else {
            // Status ignored: waking early or on time both lead to the next pass.
            state.wake.Wait(kIdleSleepMs);
        }
    }
}

void WorkerMain(int32_t index) {
    WorkerLoop(InitSchedulingContext(index));
}

class WorkerThread : public thrThread {
public:
    explicit WorkerThread(int32_t index) : thrThread(false), index_(index) {}
    void Run() override { WorkerMain(index_); }

private:
    int32_t index_;
};

void StartWorkers() {
    Scheduler& state = scheduler();
    std::call_once(state.workersStarted, [&state] {
        if (!thr_threading_enabled()) {
            thr_threading_enable();
        }
        for (int32_t i = 0; i < state.workers; ++i) {
            // Never freed: a worker serves until the process ends.
            (new WorkerThread(i))->Start(1);
        }
    });
}

} // namespace

int32_t btk_job_worker_count() {
    const int32_t cores = thr_num_processor_cores();
    return std::clamp(cores, 2, kMaxWorkers + 1);
}

int32_t ScheduleJob(btkThrJob* job) {
    SchedContext& self = InitSchedulingContext();
    if (!job->Transition(btkJob::kNew, btkJob::kQueued)) {
        self.cancelledJobs.fetch_add(1, std::memory_order_relaxed);
        job->Release();
        return 160;
    }
    job->pending.fetch_add(1);
    if (!self.deque.DequePush(job)) {
        job->Transition(btkJob::kQueued, btkJob::kFailed);
        return 112;
    }
    self.queuedJobs.fetch_add(1, std::memory_order_relaxed);
    scheduler().wake.Set();
    if (scheduler().active.load() == 0) {
        scheduler().wake.Reset();
    }
    return 0;
}

int32_t HelpUntilDone(btkThrJobBase* awaited) {
    SchedContext& self = InitSchedulingContext();
    Scheduler& state = scheduler();
    if (state.active.fetch_add(1) == 0) {
        state.wake.Set();
    }
    int32_t idle = 0;
    while (!awaited->IsDone()) {
        if (run_pass(self, [awaited] { return awaited->IsDone(); })) {
            idle = 0;
            continue;
        }
        // The awaited job runs elsewhere: yield a while, then back off instead of spinning.
        if (++idle < kIdlePassesBeforeSleep) {
            std::this_thread::yield();
        } else {
            const int32_t shift = std::min(idle - kIdlePassesBeforeSleep, 6);
            std::this_thread::sleep_for(std::chrono::microseconds(16 << shift));
        }
    }
    if (state.active.fetch_sub(1) == 1) {
        state.wake.Reset();
    }
    return 0;
}

btkThrJobStats btk_job_stats() {
    Scheduler& state = scheduler();
    std::lock_guard<std::mutex> held(state.guard);
    btkThrJobStats total = state.retired;
    for (const auto& context : state.contexts) {
        total.jobsDone += context->jobsDone.load();
        total.localJobsDone += context->localJobsDone.load();
        total.queuedJobs += context->queuedJobs.load();
        total.cancelledJobs += context->cancelledJobs.load();
    }
    return total;
}
