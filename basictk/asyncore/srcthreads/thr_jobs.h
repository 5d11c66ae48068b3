// Thread jobs: small units of work that the job scheduler runs on its workers. A job may spawn
// children (it is done only when they are), wait for other jobs before it is scheduled, be cancelled,
// and carry callbacks that run once when it has finished.
#pragma once

#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class btkThrJobBase;
class btkThrJob;
class btkThrJobSet;

using btkThrJobFn = void (*)(void* argument);
using btkThrJobArgFree = void (*)(void* argument);

namespace btkJob {
enum State : int32_t {
    kNew = 0,
    kQueued = 1,
    kRunning = 2,
    kDone = 3,
    kCancelled = 4,
    kFailed = 5,
    kCompleting = 6,
    kCancelling = 7,
};
constexpr uint32_t kStateMask = 0x7;
constexpr uint32_t kCountStep = 8;
} // namespace btkJob

class btkThrJobBase : public btkMPSCQueueBase {
public:
    // A completion callback; OnDone answers whether it may be freed.
    class NtfOnDoneCB {
    public:
        NtfOnDoneCB(btkThrJobBase* subscriber, btkThrJobBase* watched)
            : subscriber_(subscriber), watched_(watched) {}
        virtual ~NtfOnDoneCB() = default;
        virtual bool OnDone(btkThrJobBase* watched, int32_t state) = 0;

        struct Link {
            btkMPSCQueueBase::Link next;
            NtfOnDoneCB* callback;
        };
        Link link{{nullptr}, this};

    protected:
        btkThrJobBase* subscriber_;
        btkThrJobBase* watched_;
    };

    btkThrJobBase() = default;
    ~btkThrJobBase() override = default;

    virtual int32_t HelpUntilDone();
    virtual bool IsFinished() const;
    virtual int32_t Cancel() = 0;
    virtual void Release();
    // 112 for a null callback, else 0; a finished job handles the callback at once.
    virtual int32_t AddDoneCallback(NtfOnDoneCB* callback, bool callNow);
    virtual void NotifyDone(int32_t state);
    virtual bool OnWatchedJobDone(btkThrJobBase* watched, int32_t state) = 0;
    virtual bool IsDone() const { return IsFinished(); }

    int32_t State() const { return static_cast<int32_t>(stateWord.load() & btkJob::kStateMask); }
    void AddRef() { refCount.fetch_add(1); }
    // Compare-and-swap of the state, retried while only the counting bits change.
    bool Transition(int32_t from, int32_t to);

    std::atomic<uint32_t> stateWord{btkJob::kNew};
    std::atomic<int32_t> refCount{1};
    std::atomic<int32_t> pending{0};

protected:
    virtual bool IsInlineSlot(const NtfOnDoneCB*) const { return false; }
};

class btkThrJob : public btkThrJobBase {
public:
    btkThrJob(btkThrJob* parent, btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree);
    ~btkThrJob() override;

    int32_t Cancel() override { return CancelJob(true); }
    bool OnWatchedJobDone(btkThrJobBase* watched, int32_t state) override;

    // A child scheduled at once; its parent is done only after it. Returned with a reference for the caller.
    virtual btkThrJob* Spawn(btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree,
                             btkThrJobSet* set, int32_t* status);
    // A child scheduled when every dependency has finished.
    virtual btkThrJob* SpawnAfter(btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree,
                                  btkThrJobBase** dependencies, int32_t count, btkThrJobSet* set,
                                  int32_t* status);

    // 0; 164 when the job is neither queued nor running. A running job is awaited when wait is set.
    int32_t CancelJob(bool wait);
    // Lowers pending; at zero moves the state from `from` to `to`, notifies and drops a reference.
    void Finish(int32_t from, int32_t to);
    void Run();

    btkThrJob* Parent() const { return parent_; }
    bool HasParentChain() const { return parent_ != nullptr; }
    // 0 or 112: registers `subscriber` to be told when this job has finished.
    int32_t AddJobDoneCallback(btkThrJobBase* subscriber, bool callNow);

protected:
    bool IsInlineSlot(const NtfOnDoneCB* callback) const override;
    btkThrJob* MakeChild(btkThrJobFn function, void* argument, btkThrJobArgFree argumentFree, int32_t* status,
                         bool counted);
    bool withParent_ = true;

private:
    class JobDoneCB : public NtfOnDoneCB {
    public:
        using NtfOnDoneCB::NtfOnDoneCB;
        bool OnDone(btkThrJobBase* watched, int32_t state) override;
    };
    class DepDoneCB : public NtfOnDoneCB {
    public:
        using NtfOnDoneCB::NtfOnDoneCB;
        bool OnDone(btkThrJobBase* watched, int32_t state) override;
    };

    btkThrJob* parent_;
    btkThrJobFn function_;
    void* argument_;
    btkThrJobArgFree argumentFree_;
    JobDoneCB slot_{nullptr, nullptr};
    std::atomic<bool> slotUsed_{false};
};

// The start of a tree of jobs: its children have no parent to wait for.
class btkThrRootJob : public btkThrJob {
public:
    btkThrRootJob() : btkThrJob(nullptr, nullptr, nullptr, nullptr) { withParent_ = false; }
};

// A collection of jobs whose completion can be awaited. Members go into segments; a segment started
// after `CloseSegment` completes only after the segments before it. The set is done (`IsDone`,
// `HelpUntilDone`) when every member added so far has finished and nobody is adding one. Made with one
// reference; each busy period holds another, given back when the set closes.
class btkThrJobSet : public btkThrJobBase {
public:
    // A segment of a set: done when its members and the segments before it are. It may be awaited or
    // depended on like a job while its set is busy; the set destroys it when it closes.
    class SubSet : public btkThrJobBase {
    public:
        explicit SubSet(btkThrJobSet* set) : set_(set) { stateWord.store(btkJob::kDone); }
        ~SubSet() override;

        bool IsFinished() const override { return IsDone(); }
        bool IsDone() const override { return pending.load() == 0; }
        // Cancels every member: 0, or 164 when nothing is pending.
        int32_t Cancel() override;
        bool OnWatchedJobDone(btkThrJobBase* watched, int32_t state) override;

        // 0; 161 when the job could not be watched, 112 without memory for its record.
        static int32_t AddSegmentMember(SubSet* segment, btkThrJob* job);
        static void CompleteSegment(SubSet* segment, int32_t n);

    private:
        friend class btkThrJobSet;
        struct Member {
            Member* next;
            btkThrJob* job;
        };
        class DepSetDoneCB : public NtfOnDoneCB {
        public:
            using NtfOnDoneCB::NtfOnDoneCB;
            bool OnDone(btkThrJobBase* watched, int32_t state) override;
        };

        btkThrJobSet* set_;
        SubSet* next_ = nullptr;
        std::mutex membersLock_;
        Member* members_ = nullptr;
    };

    explicit btkThrJobSet(bool acceptFinished = false) : acceptFinished_(acceptFinished) {
        stateWord.store(btkJob::kDone);
    }
    ~btkThrJobSet() override;

    // Cancels every queued member: 0, or 164 when nothing is pending.
    int32_t Cancel() override;
    // Told of every member that finished, on the thread that finished it.
    bool OnWatchedJobDone(btkThrJobBase*, int32_t) override { return true; }
    bool IsDone() const override { return pending.load() == 0; }
    // Members added from now on go into a new segment.
    void CloseSegment();
    // The segment that takes the next member, or null when none is open.
    SubSet* Segment();
    int32_t MemberCount() const { return memberCount_.load(); }

    // Adds a job: 0 (a finished job is left out unless the set accepts finished jobs); 112 when memory
    // runs out or the job could not be watched.
    static int32_t AddToSet(btkThrJobSet* set, btkThrJob* job);

private:
    // Entering holds the set busy, so it cannot close under the caller; leaving by `drop` may close it.
    void Enter();
    void Leave(int32_t drop);
    void Take();
    void Give() { stateWord.store(btkJob::kDone, std::memory_order_release); }
    // The entry count reached zero: the segments go and the busy period's reference with them.
    void CloseSet();

    bool acceptFinished_;
    std::atomic<int32_t> memberCount_{0};
    SubSet* first_ = nullptr;
    SubSet* current_ = nullptr;
    bool open_ = false;
};

// The job whose function runs on the calling thread now, or null.
btkThrJob* btk_current_job();
