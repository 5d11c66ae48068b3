/*
 * Producers swap themselves in at producer_ and then link the previous node to the new one, while
 * a single consumer follows those links from consumer_. A stub node keeps the chain from ever
 * being empty: Pop pushes it back behind the last item so that this item gets a successor and can
 * be handed out. Hooks fire around the stub, and btkMPSCQueueImpl uses them to keep a count that
 * decides when the consumer is activated.
 */
#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"

#include <sched.h>

btkMPSCQueueBase::btkMPSCQueueBase() : consumer_(&stub_), stub_(nullptr), producer_(&stub_) {}

btkMPSCQueueBase::~btkMPSCQueueBase() = default;

int btkMPSCQueueBase::Activate(void*) {
    return -1;
}

void btkMPSCQueueBase::Notify(int) {}

void btkMPSCQueueBase::OnStubPush() {}

bool btkMPSCQueueBase::OnEmpty() {
    return true;
}

int btkMPSCQueueBase::OnFirstPush(void* item, bool*) {
    return Activate(item);
}

void btkMPSCQueueBase::OnStubPassed() {}

int btkMPSCQueueBase::push_link(void* item, Link* link, bool is_stub) {
    if (is_stub) {
        OnStubPush();
    }
    link->store(nullptr, std::memory_order_relaxed);
    Link* prev = producer_.exchange(link, std::memory_order_seq_cst);
    int result = -1;
    bool notify = false;
    if (prev == &stub_ && !is_stub) {
        // The hook runs before the link is stored, so the consumer cannot pass the stub until it
        // is done; Notify waits until the item can be reached.
        result = OnFirstPush(item, &notify);
    }
    // Publishes the item to the consumer; until here the chain is broken after prev.
    prev->store(link, std::memory_order_release);
    if (notify) {
        Notify(result);
    }
    return result;
}

int btkMPSCQueueBase::Push(void* item) {
    return push_link(item, link_of(item), link_of(item) == &stub_);
}

int btkMPSCQueueBase::Push(void* item, Link* link) {
    return push_link(item, link, false);
}

bool btkMPSCQueueBase::Pop(void** out) {
    for (;;) {
        Link* head = consumer_;
        Link* next = static_cast<Link*>(head->load(std::memory_order_acquire));
        if (head == &stub_) {
            if (next == nullptr) {
                if (OnEmpty()) {
                    return false;
                }
                sched_yield();
                continue;
            }
            OnStubPassed();
            consumer_ = next;
            head = next;
            next = static_cast<Link*>(head->load(std::memory_order_acquire));
        }
        if (next != nullptr) {
            // The caller gets the link word's address, which equals the item for Push(void*) but
            // need not for a link given apart.
            consumer_ = next;
            *out = head;
            return true;
        }
        if (head != producer_.load(std::memory_order_acquire)) {
            // A producer sits between its exchange and its link store.
            continue;
        }
        push_link(&stub_, &stub_, true);
        next = static_cast<Link*>(head->load(std::memory_order_acquire));
        if (next != nullptr) {
            consumer_ = next;
            *out = head;
            return true;
        }
        sched_yield();
    }
}

void btkMPSCQueueImpl::OnStubPush() {
    counter_.fetch_add(1, std::memory_order_seq_cst);
}

int btkMPSCQueueImpl::OnFirstPush(void* item, bool* notify) {
    // With an idle consumer the count goes from 1 to 0 and this push activates it; with an active
    // one and the stub pushed back it goes from 2 to 1.
    if (counter_.fetch_sub(1, std::memory_order_seq_cst) - 1 == 0) {
        *notify = true;
        return Activate(item);
    }
    return -1;
}

void btkMPSCQueueImpl::OnStubPassed() {
    if (active_ != 0) {
        return;
    }
    active_ = 1;
    closed_ = 0;
    OnConsumerActive();
    if (counter_.fetch_add(1, std::memory_order_seq_cst) + 1 == 2) {
        Notify(-1);
    }
}

bool btkMPSCQueueImpl::OnEmpty() {
    if (closed_ != 0) {
        return false;
    }
    if (active_ == 0) {
        return true;
    }
    active_ = 0;
    OnConsumerInactive();
    // Reaching 0 means a producer has counted its push but its link was not yet seen, so Pop must
    // retry; closed_ stops those retries from lowering the count again.
    if (counter_.fetch_sub(1, std::memory_order_seq_cst) - 1 == 0) {
        closed_ = 1;
        Notify(-1);
        return false;
    }
    OnConsumerIdle();
    return true;
}

void btkMPSCQueueImpl::OnConsumerActive() {}

void btkMPSCQueueImpl::OnConsumerInactive() {}

void btkMPSCQueueImpl::OnConsumerIdle() {}
