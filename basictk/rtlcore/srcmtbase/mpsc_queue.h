// An intrusive, lock-free queue into which any number of threads push items and from which one thread
// at a time takes them. An item is any caller-owned object whose first word is free for the queue's
// link. btkMPSCQueueImpl adds the counter and state with which the queue activates its consumer.
#pragma once

#include <atomic>
#include <cstdint>

class btkMPSCQueueBase {
public:
    // A link word holds the address of the next item's link word, or NULL.
    using Link = std::atomic<void*>;

    btkMPSCQueueBase();
    virtual ~btkMPSCQueueBase();
    btkMPSCQueueBase(const btkMPSCQueueBase&) = delete;
    btkMPSCQueueBase& operator=(const btkMPSCQueueBase&) = delete;

    // The result of OnFirstPush when this push made the queue non-empty, else -1.
    int Push(void* item);
    // The item and its link word given apart; never treats the item as the stub.
    int Push(void* item, Link* link);
    // True with the oldest item, false when OnEmpty reports an empty queue. One consumer at a time.
    bool Pop(void** out);

    virtual int Activate(void* item);
    virtual void Notify(int result);
    virtual void OnStubPush();
    virtual bool OnEmpty();
    virtual int OnFirstPush(void* item, bool* notify);
    virtual void OnStubPassed();

private:
    int push_link(void* item, Link* link, bool is_stub);
    static Link* link_of(void* item) { return static_cast<Link*>(item); }

    Link* consumer_;
    Link stub_;
    std::atomic<Link*> producer_;
};

class btkMPSCQueueImpl : public btkMPSCQueueBase {
public:
    btkMPSCQueueImpl() = default;

    void OnStubPush() override;
    bool OnEmpty() override;
    int OnFirstPush(void* item, bool* notify) override;
    void OnStubPassed() override;

    virtual void OnConsumerActive();
    virtual void OnConsumerInactive();
    virtual void OnConsumerIdle();

protected:
    std::atomic<int32_t> counter_{1};
    uint8_t active_ = 0;
    uint8_t closed_ = 0;
};
