#include "basictk/asyncore/srcthreads/thr_jobs.h"

#include "basictk/asyncore/srcthreads/thr_scheduler.h"

#include <new>
#include <thread>

namespace {
thread_local btkThrJob* current_job = nullptr;

// The current job for the length of one call.
class CurrentJobScope {
public:
    explicit CurrentJobScope(btkThrJob* job) : previous_(current_job) { current_job = job; }
    ~CurrentJobScope() { current_job = previous_; }
    CurrentJobScope(const CurrentJobScope&) = delete;
    CurrentJobScope& operator=(const CurrentJobScope&) = delete;

private:
    btkThrJob* previous_;
};
} // namespace

btkThrJob* btk_current_job() {
    return current_job;
}

bool btkThrJobBase::Transition(int32_t from, int32_t to) {
    uint32_t seen = stateWord.load();
    for (;;) {
        if (static_cast<int32_t>(seen & btkJob::kStateMask) != from) {
            return false;
        }
        const uint32_t wanted = (seen & ~btkJob::kStateMask) | static_cast<uint32_t>(to);
        if (stateWord.compare_exchange_weak(seen, wanted)) {
            return true;
        }
    }
}

bool btkThrJobBase::IsFinished() const {
    const int32_t state = State();
    return state == btkJob::kDone || state == btkJob::kCancelled || state == btkJob::kFailed;
}

int32_t btkThrJobBase::HelpUntilDone() {
    return btk_help_until_done(this);
}

void btkThrJobBase::Release() {
    if (refCount.fetch_sub(1) == 1) {
        delete this;
    }
}

int32_t btkThrJobBase::AddDoneCallback(NtfOnDoneCB* callback, bool callNow) {
    if (callback == nullptr) {
        return 112;
    }
    const uint32_t seen = stateWord.fetch_add(btkJob::kCountStep);
    const int32_t state = static_cast<int32_t>(seen & btkJob::kStateMask);
    if (state <= btkJob::kRunning || state == btkJob::kCancelling) {
        Push(&callback->link, &callback->link.next);
    } else {
        bool may_free = true;
        if (callNow) {
            may_free = callback->OnDone(this, state == btkJob::kCompleting ? btkJob::kDone : state);
        }
        if (may_free && !IsInlineSlot(callback)) {
            delete callback;
        }
    }
    stateWord.fetch_sub(btkJob::kCountStep);
    return 0;
}

void btkThrJobBase::NotifyDone(int32_t state) {
    // A registration that saw the job unfinished may still be pushing: let it land first.
    while ((stateWord.load() & ~btkJob::kStateMask) != 0) {
        std::this_thread::yield();
    }
    void* item = nullptr;
    while (Pop(&item)) {
        NtfOnDoneCB* callback = static_cast<NtfOnDoneCB::Link*>(item)->callback;
        if (callback->OnDone(this, state) && !IsInlineSlot(callback)) {
            delete callback;
        }
    }
}

btkThrJob::btkThrJob(btkThrJob* parent, btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree)
    : parent_(parent), function_(function), argument_(argument), argumentFree_(argumentFree) {}

btkThrJob::~btkThrJob() {
    if (argumentFree_ != nullptr) {
        argumentFree_(argument_);
    }
}

bool btkThrJob::IsInlineSlot(const NtfOnDoneCB* callback) const {
    return callback == &slot_;
}

bool btkThrJob::JobDoneCB::OnDone(btkThrJobBase*, int32_t state) {
    subscriber_->OnWatchedJobDone(watched_, state);
    return true;
}

bool btkThrJob::DepDoneCB::OnDone(btkThrJobBase*, int32_t) {
    auto* dependent = static_cast<btkThrJob*>(subscriber_);
    if (dependent->pending.fetch_sub(1) == 1) {
        btk_schedule_job(dependent);
    }
    return true;
}

bool btkThrJob::OnWatchedJobDone(btkThrJobBase*, int32_t) {
    Finish(btkJob::kRunning, btkJob::kDone);
    return true;
}

int32_t btkThrJob::AddJobDoneCallback(btkThrJobBase* subscriber, bool callNow) {
    NtfOnDoneCB* callback = nullptr;
    bool expected = false;
    if (slotUsed_.compare_exchange_strong(expected, true)) {
        new (&slot_) JobDoneCB(subscriber, this);
        callback = &slot_;
    } else {
        callback = new (std::nothrow) JobDoneCB(subscriber, this);
    }
    return AddDoneCallback(callback, callNow);
}

void btkThrJob::Finish(int32_t from, int32_t to) {
    if (pending.fetch_sub(1) != 1) {
        return;
    }
    if (Transition(from, to)) {
        NotifyDone(to);
    }
    Release();
}

int32_t btkThrJob::CancelJob(bool wait) {
    if (Transition(btkJob::kQueued, btkJob::kCancelling)) {
        Transition(btkJob::kCancelling, btkJob::kCancelled);
        NotifyDone(btkJob::kCancelled);
        return 0;
    }
    if (State() == btkJob::kRunning) {
        return wait ? HelpUntilDone() : 0;
    }
    return 164;
}

btkThrJob* btkThrJob::MakeChild(btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree,
                                int32_t* status, bool counted) {
    auto* child =
        new (std::nothrow) btkThrJob(withParent_ ? this : nullptr, function, argument, argumentFree);
    if (child == nullptr) {
        *status = 112;
        return nullptr;
    }
    if (withParent_) {
        *status = child->AddJobDoneCallback(this, false);
        if (*status != 0) {
            return child;
        }
    }
    // The caller's reference; the other one goes when the child has finished.
    child->AddRef();
    if (withParent_ && counted) {
        pending.fetch_add(1);
    }
    return child;
}

btkThrJob* btkThrJob::Spawn(btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree,
                            btkThrJobSet*, int32_t* status) {
    int32_t ignored = 0;
    status = status != nullptr ? status : &ignored;
    *status = 0;
    btkThrJob* child = MakeChild(function, argument, argumentFree, status, true);
    if (child == nullptr || *status != 0) {
        return child;
    }
    *status = btk_schedule_job(child);
    return child;
}

btkThrJob* btkThrJob::SpawnAfter(btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree,
                                 btkThrJobBase** dependencies, int32_t count, btkThrJobSet*,
                                 int32_t* status) {
    int32_t ignored = 0;
    status = status != nullptr ? status : &ignored;
    *status = 0;
    btkThrJob* child = MakeChild(function, argument, argumentFree, status, true);
    if (child == nullptr || *status != 0) {
        return child;
    }
    child->pending.store(1);
    for (int32_t i = 0; i < count; ++i) {
        btkThrJobBase* dependency = dependencies[i];
        if (dependency->IsFinished()) {
            continue;
        }
        child->pending.fetch_add(1);
        auto* callback = new (std::nothrow) DepDoneCB(child, dependency);
        if (callback == nullptr || dependency->AddDoneCallback(callback, true) != 0) {
            child->pending.fetch_sub(1);
            *status = 112;
            break;
        }
    }
    if (*status != 0) {
        child->Transition(btkJob::kNew, btkJob::kFailed);
        if (child->pending.fetch_sub(1) == 1) {
            child->Release();
        }
        if (withParent_) {
            pending.fetch_sub(1);
        }
        return child;
    }
    if (child->pending.fetch_sub(1) == 1) {
        *status = btk_schedule_job(child);
    }
    return child;
}

void btkThrJob::Run() {
    CurrentJobScope scope(this);
    if (function_ != nullptr) {
        function_(argument_);
    }
}
