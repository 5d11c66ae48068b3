#include "basictk/asyncore/srcthreads/thr_jobs.h"

#include "basictk/asyncore/srcthreads/thr_scheduler.h"

#include <new>
#include <thread>
#include <vector>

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
    return ::HelpUntilDone(this);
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
        ScheduleJob(dependent);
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

namespace {
// The set step of a spawn: a child the set cannot take is cancelled.
void join_set(btkThrJobSet* set, btkThrJob* child, int32_t* status) {
    if (set == nullptr) {
        return;
    }
    *status = btkThrJobSet::AddToSet(set, child);
    if (*status != 0) {
        child->CancelJob(false);
    }
}
} // namespace

btkThrJob* btkThrJob::Spawn(btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree,
                            btkThrJobSet* set, int32_t* status) {
    int32_t ignored = 0;
    status = status != nullptr ? status : &ignored;
    *status = 0;
    btkThrJob* child = MakeChild(function, argument, argumentFree, status, true);
    if (child == nullptr || *status != 0) {
        return child;
    }
    *status = ScheduleJob(child);
    if (*status == 0) {
        join_set(set, child, status);
    }
    return child;
}

btkThrJob* btkThrJob::SpawnAfter(btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree,
                                 btkThrJobBase** dependencies, int32_t count, btkThrJobSet* set,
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
        *status = ScheduleJob(child);
    }
    if (*status == 0) {
        join_set(set, child, status);
    }
    return child;
}

void btkThrJob::Run() {
    CurrentJobScope scope(this);
    if (function_ != nullptr) {
        function_(argument_);
    }
}

bool btkThrJobSet::SubSet::DepSetDoneCB::OnDone(btkThrJobBase*, int32_t) {
    CompleteSegment(static_cast<SubSet*>(subscriber_), 1);
    return true;
}

btkThrJobSet::SubSet::~SubSet() {
    for (Member* member = members_; member != nullptr;) {
        Member* next = member->next;
        member->job->Release();
        delete member;
        member = next;
    }
}

bool btkThrJobSet::SubSet::OnWatchedJobDone(btkThrJobBase* watched, int32_t state) {
    set_->OnWatchedJobDone(watched, state);
    CompleteSegment(this, 1);
    return true;
}

int32_t btkThrJobSet::SubSet::Cancel() {
    // Held for the length of the call, so the segment cannot complete (and be reused) under it.
    int32_t seen = pending.load();
    do {
        if (seen == 0) {
            return 164;
        }
    } while (!pending.compare_exchange_weak(seen, seen + 1));
    std::vector<btkThrJob*> jobs;
    {
        std::lock_guard<std::mutex> held(membersLock_);
        for (Member* member = members_; member != nullptr; member = member->next) {
            member->job->AddRef();
            jobs.push_back(member->job);
        }
    }
    for (btkThrJob* job : jobs) {
        job->CancelJob(false);
        job->Release();
    }
    CompleteSegment(this, 1);
    return 0;
}

int32_t btkThrJobSet::SubSet::AddSegmentMember(SubSet* segment, btkThrJob* job) {
    // The record first: a job watched without one would hold a segment that its set does not count.
    auto* member = new (std::nothrow) Member{nullptr, job};
    if (member == nullptr) {
        return 112;
    }
    const bool fromZero = segment->pending.fetch_add(2) == 0;
    if (fromZero) {
        segment->AddRef();
    }
    if (job->AddJobDoneCallback(segment, true) != 0) {
        delete member;
        if (fromZero) {
            // Never activated: nothing to complete.
            segment->pending.fetch_sub(2);
            segment->Release();
        } else {
            CompleteSegment(segment, 2);
        }
        return 161;
    }
    if (fromZero) {
        // A completion of the segment's last round may still be running: it ends at done.
        while (!segment->Transition(btkJob::kDone, btkJob::kRunning)) {
            std::this_thread::yield();
        }
    }
    job->AddRef();
    {
        std::lock_guard<std::mutex> held(segment->membersLock_);
        member->next = segment->members_;
        segment->members_ = member;
    }
    segment->set_->memberCount_.fetch_add(1);
    CompleteSegment(segment, 1);
    return 0;
}

void btkThrJobSet::SubSet::CompleteSegment(SubSet* segment, int32_t n) {
    if (segment->pending.fetch_sub(n) != n) {
        return;
    }
    btkThrJobSet* set = segment->set_;
    // The set stays open while this segment tells the segments after it.
    set->Enter();
    while (!segment->Transition(btkJob::kRunning, btkJob::kCompleting)) {
        std::this_thread::yield();
    }
    Member* members = nullptr;
    {
        std::lock_guard<std::mutex> held(segment->membersLock_);
        members = segment->members_;
        segment->members_ = nullptr;
    }
    int32_t count = 0;
    for (const Member* member = members; member != nullptr; member = member->next) {
        ++count;
    }
    segment->NotifyDone(btkJob::kDone);
    segment->Transition(btkJob::kCompleting, btkJob::kDone);
    // The reference taken when this round began; the set's own goes when it closes.
    segment->Release();
    set->Leave(2 + count);
    while (members != nullptr) {
        Member* next = members->next;
        members->job->Release();
        delete members;
        members = next;
    }
}

btkThrJobSet::~btkThrJobSet() {
    while (first_ != nullptr) {
        SubSet* next = first_->next_;
        first_->Release();
        first_ = next;
    }
}

void btkThrJobSet::Enter() {
    if (pending.fetch_add(2) == 0) {
        AddRef();
    }
}

void btkThrJobSet::Leave(int32_t drop) {
    if (pending.fetch_sub(drop) == drop) {
        CloseSet();
    }
}

void btkThrJobSet::Take() {
    while (!Transition(btkJob::kDone, btkJob::kRunning)) {
        std::this_thread::yield();
    }
}

void btkThrJobSet::CloseSet() {
    SubSet* chain = nullptr;
    Take();
    // Someone may have entered since the count reached zero: the segments then stay for them.
    if (pending.load() == 0) {
        chain = first_;
        first_ = nullptr;
        current_ = nullptr;
        open_ = false;
    }
    Give();
    while (chain != nullptr) {
        SubSet* next = chain->next_;
        chain->Release();
        chain = next;
    }
    Release();
}

void btkThrJobSet::CloseSegment() {
    Take();
    open_ = false;
    Give();
}

btkThrJobSet::SubSet* btkThrJobSet::Segment() {
    Take();
    SubSet* segment = open_ ? current_ : nullptr;
    Give();
    return segment;
}

int32_t btkThrJobSet::Cancel() {
    Enter();
    Take();
    int32_t result = 164;
    for (SubSet* segment = first_; segment != nullptr; segment = segment->next_) {
        if (segment->Cancel() == 0) {
            result = 0;
        }
    }
    Give();
    Leave(2);
    return result;
}

int32_t btkThrJobSet::AddToSet(btkThrJobSet* set, btkThrJob* job) {
    if (set == nullptr || job == nullptr) {
        return 35;
    }
    if (job->IsFinished() && !set->acceptFinished_) {
        return 0;
    }
    set->Enter();
    set->Take();
    int32_t status = 0;
    if (!set->open_) {
        auto* segment = new (std::nothrow) SubSet(set);
        if (segment == nullptr) {
            status = 112;
        } else if (set->current_ != nullptr) {
            // Completes only after the segment before it: that one holds a count of it.
            segment->pending.store(1);
            segment->Transition(btkJob::kDone, btkJob::kRunning);
            segment->AddRef();
            auto* callback = new (std::nothrow) SubSet::DepSetDoneCB(segment, set->current_);
            if (callback == nullptr) {
                delete segment;
                segment = nullptr;
                status = 112;
            } else {
                set->current_->next_ = segment;
                set->current_->AddDoneCallback(callback, true);
            }
        } else {
            set->first_ = segment;
        }
        if (segment != nullptr) {
            set->current_ = segment;
            set->open_ = true;
        }
    }
    bool added = false;
    if (status == 0) {
        status = SubSet::AddSegmentMember(set->current_, job);
        added = status == 0;
        if (status == 161) {
            status = 112;
        }
    }
    set->Give();
    set->Leave(added ? 1 : 2);
    return status;
}
