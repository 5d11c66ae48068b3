// Notification queues over the runtime's MPSC queue: the plain queue with a put-back list, and the
// signal queue of a queue event record, whose first push wakes the record.
#pragma once

#include "basictk/asyncore/srcaevents/ev_node.h"
#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"

class EvQueueEventT;

class btkNotifyQueue : public btkMPSCQueueImpl {
public:
    btkNotifyQueue() = default;
    // Releases every node still queued or put back.
    ~btkNotifyQueue() override;

    void PushNode(btkNtfNode* node) { Push(node); }
    // The put-back list first, then the queue. One consumer at a time.
    bool Take(btkNtfNode** out);
    // The consumer gives a node back; it is taken again before anything queued.
    void PutBack(btkNtfNode* node);
    // Called when a push made the queue non-empty while its consumer was idle.
    virtual void Wake() {}

protected:
    int Activate(void* item) override;
    void Notify(int result) override;
    void DrainAll();

private:
    btkNtfNode* put_back_ = nullptr;
};

class btkNtfSubQueue : public btkNotifyQueue {
public:
    EvQueueEventT* AttachedRecord() const { return attached_; }
    void Attach(EvQueueEventT* record) { attached_ = record; }

protected:
    EvQueueEventT* attached_ = nullptr;
};

class btkNtfSignalQueue : public btkNtfSubQueue {
public:
    explicit btkNtfSignalQueue(EvQueueEventT* record) { attached_ = record; }
    ~btkNtfSignalQueue() override { DrainAll(); }
    void Wake() override;
    // In waiting mode an empty queue blocks its consumer until work arrives or the wait runs out.
    bool OnEmpty() override;
};
