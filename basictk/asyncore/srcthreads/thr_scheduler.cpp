#include "basictk/asyncore/srcthreads/thr_scheduler.h"

#include "basictk/asyncore/srchelpers/small_arrays.h"
#include "basictk/asyncore/srcthreads/thr_job_deque.h"
#include "basictk/asyncore/srcthreads/thr_jobs.h"
#include "basictk/baselib/sync.h"
#include "basictk/baselib/threadlibsrc/thr_cores.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kMaxWorkers = 128;
constexpr int32_t kIdlePassesBeforeSleep = 100;
constexpr int32_t kIdleSleepMs = 5;
constexpr int32_t kUnhandledException = 1;

struct SchedContext;

// A worker's inbox message: a thread's context to add to, or remove from, the steal list. The
// message holds one reference on the context.
struct InboxMessage {
    std::atomic<void*> link{nullptr};
    SchedContext* context = nullptr;
    bool add = false;
};

// A worker's inbox; the first post into any inbox starts the workers.
class btkThrOnceInitQueue : public btkMPSCQueueBase {
public:
    void Post(InboxMessage* message);
    InboxMessage* Take() {
        void* item = nullptr;
        return Pop(&item) ? static_cast<InboxMessage*>(item) : nullptr;
    }

private:
    std::atomic<bool> started_{false};
};

struct SchedContext {
    int32_t workerIndex = -1;
    size_t lastVictim = 0;
    // A permutation of the victims' indices.
    btkIntArray victimOrder;
    std::vector<SchedContext*> steals;
    std::atomic<btkThrJobDeque*> deque{nullptr};
    bool announced = false;
    int32_t busy = 0;
    int32_t helping = 0;
    std::atomic<int32_t> refs{1};
    std::vector<InboxMessage> removals;
    std::atomic<int64_t> counts[btkThrJobStats::kCounts] = {};

    void Count(int32_t which) { counts[which].fetch_add(1, std::memory_order_relaxed); }
    void AddRef() { refs.fetch_add(1); }
    void Release();
};

// Process-wide; never destroyed, because the workers may serve until the process ends.
struct Scheduler {
    int32_t workers = 1;
    SchedContext* registered[kMaxWorkers] = {};
    std::atomic<int32_t> registrations{0};
    btkThrOnceInitQueue inboxes[kMaxWorkers];
    std::atomic<int32_t> active{0};
    btkWinEvent wake;
    btkWinEvent ready;
    btkWinEvent done;
    std::atomic<int32_t> barrier{0};
    std::atomic<bool> shutdown{false};
    std::once_flag workersStarted;
    // For the statistics only: every context alive, and the counts of those gone.
    std::mutex guard;
    std::vector<SchedContext*> alive;
    btkThrJobStats gone;
};

Scheduler& scheduler() {
    static Scheduler* state = [] {
        auto* made = new Scheduler;
        made->wake.Create(true, false);
        made->ready.Create(true, false);
        made->done.Create(true, false);
        made->workers = btk_job_worker_count() - 1;
        return made;
    }();
    return *state;
}

void SchedContext::Release() {
    if (refs.fetch_sub(1) != 1) {
        return;
    }
    Scheduler& state = scheduler();
    {
        std::lock_guard<std::mutex> held(state.guard);
        state.alive.erase(std::remove(state.alive.begin(), state.alive.end(), this), state.alive.end());
        for (int32_t i = 0; i < btkThrJobStats::kCounts; ++i) {
            state.gone.counts[i] += counts[i].load();
        }
    }
    btkThrJobDeque::Delete(deque.exchange(nullptr));
    delete this;
}

void StartWorkers();

void btkThrOnceInitQueue::Post(InboxMessage* message) {
    Push(message);
    if (!started_.exchange(true)) {
        StartWorkers();
    }
}

void RunJob(btkThrJob* job, SchedContext& self, bool local);
void post_removals(SchedContext& self);

// The calling thread's context. When the thread ends, jobs still in its deque run here first (no
// worker would find them once the context is withdrawn), then the workers are told to drop it.
struct ContextHolder {
    SchedContext* context = nullptr;
    ~ContextHolder() {
        if (context == nullptr || context->workerIndex >= 0) {
            return;
        }
        if (btkThrJobDeque* deque = context->deque.load()) {
            while (btkThrJob* job = deque->Pop()) {
                RunJob(job, *context, true);
            }
        }
        post_removals(*context);
        if (context->busy != 0) {
            // Scheduled but never helped: the active count it raised would keep the workers from
            // ever sleeping once the thread is gone.
            context->busy = 0;
            Scheduler& state = scheduler();
            if (state.active.fetch_sub(1) == 1) {
                state.wake.Reset();
            }
        }
        context->Release();
    }
};
thread_local ContextHolder own_context;

// Sets up the calling thread's context: deque, victim order and, for a worker, its index.
SchedContext* InitSchedulingContext(bool worker) {
    Scheduler& state = scheduler();
    auto* context = new SchedContext;
    context->deque.store(btkThrJobDeque::New());
    const int32_t victims = state.workers;
    for (int32_t i = 0; i < victims; ++i) {
        (void)context->victimOrder.Append(i); // without memory the order is shorter: fewer victims
    }
    std::mt19937 random(static_cast<uint32_t>(btk_thread_id()) * 1974u);
    int32_t* order = context->victimOrder.Items();
    std::shuffle(order, order + context->victimOrder.Count(), random);
    if (worker) {
        context->workerIndex = state.registrations.fetch_add(1);
        state.registered[context->workerIndex] = context;
    }
    {
        std::lock_guard<std::mutex> held(state.guard);
        state.alive.push_back(context);
    }
    own_context.context = context;
    return context;
}

// The steal list in the thread's victim order; the own context stands in for a victim not found.
void copy_registered(SchedContext& self) {
    Scheduler& state = scheduler();
    for (int32_t i = 0; i < self.victimOrder.Count(); ++i) {
        const int32_t index = self.victimOrder[i];
        SchedContext* victim = index < state.workers ? state.registered[index] : nullptr;
        self.steals.push_back(victim != nullptr ? victim : &self);
    }
}

// A thread outside the workers makes its deque known to every worker before its first job.
SchedContext& announced_context() {
    SchedContext* self = own_context.context;
    if (self == nullptr) {
        self = InitSchedulingContext(false);
    }
    if (self->announced || self->workerIndex >= 0) {
        return *self;
    }
    Scheduler& state = scheduler();
    const auto workers = static_cast<size_t>(state.workers);
    std::vector<InboxMessage*> adds(workers);
    self->removals = std::vector<InboxMessage>(workers);
    for (size_t i = 0; i < workers; ++i) {
        self->AddRef();
        adds[i] = new InboxMessage;
        adds[i]->context = self;
        adds[i]->add = true;
        self->removals[i].context = self;
    }
    // Each worker frees the add message it takes.
    for (size_t i = 0; i < workers; ++i) {
        state.inboxes[i].Post(adds[i]);
    }
    state.ready.WaitForever();
    copy_registered(*self);
    self->announced = true;
    return *self;
}

void post_removals(SchedContext& self) {
    if (!self.announced) {
        return;
    }
    Scheduler& state = scheduler();
    for (size_t i = 0; i < self.removals.size(); ++i) {
        state.inboxes[i].Post(&self.removals[i]);
    }
}

// Applies the worker's inbox to its steal list; `at`, the victim the pass is on, keeps pointing at
// the same victim (or, when that one went, at the one before its place).
void read_inbox(SchedContext& self, int64_t& at) {
    Scheduler& state = scheduler();
    while (InboxMessage* message = state.inboxes[self.workerIndex].Take()) {
        SchedContext* other = message->context;
        if (message->add) {
            self.steals.push_back(other);
            delete message;
            continue;
        }
        auto found = std::find(self.steals.begin(), self.steals.end(), other);
        if (found != self.steals.end()) {
            const int64_t gone = found - self.steals.begin();
            self.steals.erase(found);
            if (gone <= at) {
                --at;
            }
            if (static_cast<int64_t>(self.lastVictim) >= gone && self.lastVictim > 0) {
                --self.lastVictim;
            }
        }
        other->Release();
    }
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
    self.Count(btkThrJobStats::kJobsDone);
    if (local) {
        self.Count(btkThrJobStats::kLocalJobsDone);
    }
    if (!job->Transition(btkJob::kQueued, btkJob::kRunning)) {
        // Cancelled while queued: only its own run is still counted.
        if (job->pending.fetch_sub(1) == 1) {
            self.Count(btkThrJobStats::kCancelledJobs);
            job->Release();
        }
        return;
    }
    if (ancestor_ended(job)) {
        self.Count(btkThrJobStats::kCancelledJobs);
        job->Finish(btkJob::kRunning, btkJob::kCancelled);
        return;
    }
    job->Run();
    job->Finish(btkJob::kRunning, btkJob::kDone);
}

template <typename Done> bool drain_own(SchedContext& self, Done done) {
    btkThrJobDeque* mine = self.deque.load(std::memory_order_relaxed);
    while (btkThrJob* job = mine != nullptr ? mine->Pop() : nullptr) {
        RunJob(job, self, true);
        if (done()) {
            return true;
        }
    }
    return false;
}

// One pass over the steal list from the victim of the last successful steal: every stolen job is
// followed by the own deque's. True when a job was stolen or `done` ended the pass.
template <typename Done> bool run_pass(SchedContext& self, Done done, bool inbox) {
    Scheduler& state = scheduler();
    bool stole = false;
    const auto victims = static_cast<int64_t>(self.steals.size());
    int64_t at = victims > 0 ? static_cast<int64_t>(self.lastVictim) % victims : 0;
    for (int64_t step = 0; step < victims && !self.steals.empty(); ++step) {
        SchedContext* victim = self.steals[static_cast<size_t>(at)];
        // Once the workers stop they free their deques.
        const bool gone = state.shutdown.load() && victim->workerIndex >= 0 && victim != &self;
        btkThrJobDeque* theirs = gone ? nullptr : victim->deque.load();
        while (btkThrJob* stolen = theirs != nullptr ? theirs->Steal() : nullptr) {
            stole = true;
            self.lastVictim = static_cast<size_t>(at);
            RunJob(stolen, self, false);
            if (done() || drain_own(self, done)) {
                return true;
            }
        }
        if (inbox) {
            read_inbox(self, at);
        }
        if (self.steals.empty()) {
            break;
        }
        at = (at + 1) % static_cast<int64_t>(self.steals.size());
    }
    return stole;
}

void WorkerLoop(SchedContext& self) {
    Scheduler& state = scheduler();
    self.busy = 1;
    self.helping = 1;
    int32_t idle = 0;
    while (!state.shutdown.load()) {
        if (run_pass(self, [] { return false; }, true)) {
            idle = 0;
            std::this_thread::yield();
            continue;
        }
        memmgr_trim();
        ++idle;
        if (idle < kIdlePassesBeforeSleep || state.active.load() > 0) {
            std::this_thread::yield();
        } else {
            // Status ignored: waking early or on time both lead to the next pass.
            state.wake.Wait(kIdleSleepMs);
        }
    }
}

void WorkerMain() {
    Scheduler& state = scheduler();
    memmgr_current();
    SchedContext* self = InitSchedulingContext(true);
    // The last worker to register opens the start-up barrier.
    if (state.barrier.fetch_add(1) + 1 == state.workers) {
        state.ready.Set();
    } else {
        state.ready.WaitForever();
    }
    copy_registered(*self);
    WorkerLoop(*self);
}

// A worker's end: the last one through opens the exit barrier; a worker that ends normally waits
// for the others, so that none of them still steals from it, and then frees its deque.
void WorkerExitHook(int32_t reason, void* data) {
    Scheduler& state = scheduler();
    if (state.barrier.fetch_sub(1) == 1) {
        state.done.Set();
    }
    if (reason == kUnhandledException) {
        if (thr_unhandled_fn hook = thr_unhandled_hook_get()) {
            hook(static_cast<const char*>(data));
        }
        return;
    }
    state.done.WaitForever();
    if (SchedContext* self = own_context.context) {
        btkThrJobDeque::Delete(self->deque.exchange(nullptr));
        self->victimOrder.Clear();
    }
}

class WorkerThread : public thrThread {
public:
    WorkerThread() : thrThread(false) {
        SetEndFunction([](thrThread*) { WorkerExitHook(0, nullptr); });
        SetUnhandledFunction([](thrThread*, const char* message) {
            WorkerExitHook(kUnhandledException, const_cast<char*>(message));
        });
    }
    void Run() override { WorkerMain(); }
};

void StartWorkers() {
    Scheduler& state = scheduler();
    std::call_once(state.workersStarted, [&state] {
        if (!thr_threading_enabled()) {
            thr_threading_enable();
        }
        // Never freed: a worker serves until the process ends or the scheduler is shut down.
        static WorkerThread* threads = new WorkerThread[kMaxWorkers];
        for (int32_t i = 0; i < state.workers; ++i) {
            threads[i].Start(1);
        }
    });
}

void raise_active(Scheduler& state) {
    if (state.active.fetch_add(1) == 0) {
        state.wake.Set();
    }
}

} // namespace

namespace {

// 33 until the scheduler's module start has run, then 0.
std::atomic<int32_t> scheduler_status{33};

// The module start, run by the library's static initialisation.
const bool scheduler_started = [] {
    scheduler_status.store(0);
    return true;
}();

} // namespace

int32_t btk_job_scheduler_status() {
    return scheduler_status.load();
}

int32_t btk_job_worker_count() {
    const int32_t cores = thr_num_processor_cores();
    return std::clamp(cores, 2, kMaxWorkers + 1);
}

int32_t ScheduleJob(btkThrJob* job) {
    Scheduler& state = scheduler();
    SchedContext* self = own_context.context;
    if (!job->Transition(btkJob::kNew, btkJob::kQueued)) {
        if (self == nullptr) {
            self = InitSchedulingContext(false);
        }
        self->Count(btkThrJobStats::kCancelledJobs);
        job->Release();
        return 160;
    }
    job->pending.fetch_add(1);
    if (self == nullptr) {
        self = InitSchedulingContext(false);
    }
    if (self->busy == 0) {
        raise_active(state);
        self->busy = 1;
    }
    announced_context();
    btkThrJobDeque* mine = self->deque.load(std::memory_order_relaxed);
    const int32_t status = mine != nullptr ? mine->DequePush(job) : 112;
    if (status != 0) {
        job->Finish(btkJob::kQueued, btkJob::kFailed);
        return status;
    }
    self->Count(btkThrJobStats::kQueuedJobs);
    return 0;
}

int32_t HelpUntilDone(btkThrJobBase* awaited) {
    Scheduler& state = scheduler();
    SchedContext& self = announced_context();
    raise_active(state);
    ++self.helping;
    const auto done = [awaited] { return awaited->IsDone(); };
    while (!awaited->IsDone()) {
        if (drain_own(self, done)) {
            break;
        }
        if (!run_pass(self, done, false) && !awaited->IsDone()) {
            // The awaited job runs elsewhere.
            memmgr_trim();
            std::this_thread::yield();
        }
    }
    int32_t lower = 1;
    if (--self.helping == 0 && self.busy != 0) {
        // The last help also ends the busy mark that scheduling set.
        self.busy = 0;
        lower = 2;
    }
    if (state.active.fetch_sub(lower) == lower) {
        state.wake.Reset();
    }
    return 0;
}

int32_t btk_job_shutdown() {
    Scheduler& state = scheduler();
    state.shutdown.store(true);
    state.wake.Set();
    if (state.registrations.load() > 0) {
        state.done.WaitForever();
    }
    return 0;
}

int64_t btkThrJobStats::Of(const char* name) const {
    for (int32_t i = 0; i < kCounts; ++i) {
        if (std::strcmp(name, kNames[i]) == 0) {
            return counts[i];
        }
    }
    return 0;
}

btkThrJobStats btk_job_stats() {
    Scheduler& state = scheduler();
    std::lock_guard<std::mutex> held(state.guard);
    btkThrJobStats total = state.gone;
    for (const SchedContext* context : state.alive) {
        for (int32_t i = 0; i < btkThrJobStats::kCounts; ++i) {
            total.counts[i] += context->counts[i].load();
        }
    }
    return total;
}
