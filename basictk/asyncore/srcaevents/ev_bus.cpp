/*
 * Keeps the table of listeners and converters by key, turns publications and requests into nodes
 * for the process dispatcher, and looks after the record through which modules find the bus, the
 * dispatcher and the delivery function. A publication carrying the request bit can reach its
 * listener on the caller's own thread, while other nodes wait for the dispatcher thread. The table
 * is sorted by key and guarded by one re-entrant lock, which Publish keeps while it delivers. The
 * module record is read through an atomic pointer and, when that is null, found or made under a
 * guard.
 */
#include "basictk/asyncore/srcaevents/ev_bus.h"

#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/framework.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <atomic>
#include <new>

namespace {

uint64_t key_of(uintptr_t code, intptr_t value) {
    return btkEvHandler::KeyOf(code, value);
}

btk_rwlock_record* new_rwlock_record() {
    int32_t error = 0;
    return rtl_own_rwlock_new(&error);
}

// The delivery in force until another is set. It runs the listener on the calling thread. A null
// listener does arrive here: Publish delivers a request without data even when its key has no
// registration.
void deliver_to_listener(uintptr_t code, intptr_t value, void* data, uint32_t flags, btkEvListener listener) {
    if (listener != nullptr) {
        listener(code, value, data, flags);
    }
}

// The slot of the process root's runtime context that holds the module record.
constexpr int kModuleRecordSlot = 3;

// Read and write holds as scopes, so no path leaves the bus locked.
class ReadHold {
public:
    explicit ReadHold(btkReRWLock& lock) : lock_(&lock) { lock_->ReadLock(); }
    ~ReadHold() { Drop(); }
    // Ends the hold before its scope does. Clearing the pointer keeps the destructor from
    // unlocking a second time.
    void Drop() {
        if (lock_ != nullptr) {
            lock_->Unlock();
            lock_ = nullptr;
        }
    }
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

private:
    btkReRWLock* lock_;
};

class WriteHold {
public:
    explicit WriteHold(btkReRWLock& lock) : lock_(lock) { lock_.WriteLock(); }
    ~WriteHold() { lock_.Unlock(); }
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

private:
    btkReRWLock& lock_;
};

btkNtfNode* bus_node(uintptr_t code, intptr_t value, void* userData, btkNtfReleaseFn releaseCb, void* target,
                     uint32_t flags) {
    btkNtfNode* node = btkNtfTakeNode();
    if (node == nullptr) {
        return nullptr;
    }
    node->code = code;
    node->value = value;
    node->userData = userData;
    node->releaseCb = releaseCb;
    node->target = target;
    // Relaxed is enough because no other thread can see the node yet; the mutex taken in PostNode
    // makes these writes visible to the dispatcher.
    node->flags.store(flags, std::memory_order_relaxed);
    return node;
}

} // namespace

btkEvBusImpl::btkEvBusImpl() : lock_(0, new_rwlock_record()) {}

btkEvBusImpl::~btkEvBusImpl() = default;

namespace {

// This module's view of the process's record, and the guard of it.
std::atomic<btkAsyncModuleRecord*> module_record{nullptr};

// Never deleted, so it can still be locked while static objects are destroyed at process end.
std::mutex& record_guard() {
    static std::mutex* guard = new std::mutex;
    return *guard;
}

void** record_slot() {
    btkRtlContext* root = btk_asyncore_root_context();
    return root != nullptr ? &root->service_slots[kModuleRecordSlot] : nullptr;
}

// Under the record guard: the module's reference on the process's record, made when there is none.
// Modules start one after another as they are loaded; the first one's record is found here.
btkAsyncModuleRecord* take_record() {
    btkAsyncModuleRecord* record = module_record.load();
    void** slot = record_slot();
    if (record == nullptr && slot != nullptr) {
        record = static_cast<btkAsyncModuleRecord*>(*slot);
    }
    if (record != nullptr) {
        // The record's own guard covers the count, since record_guard belongs to this module and
        // does not keep other modules out.
        std::lock_guard<std::mutex> held(record->guard);
        ++record->refCount;
    } else {
        record = new btkAsyncModuleRecord;
        // Set before the record goes into the shared slot, so no module finds it there without a
        // delivery function.
        record->delivery.store(&deliver_to_listener);
        if (slot != nullptr) {
            *slot = record;
        }
    }
    module_record.store(record);
    return record;
}

} // namespace

// The first call in a module takes a reference through take_record; later calls return the known
// pointer and leave the count alone. The second look under the guard is for a thread that waited
// while another one filled the pointer.
btkAsyncModuleRecord* btk_asyncore_module_record() {
    if (btkAsyncModuleRecord* record = module_record.load(std::memory_order_acquire)) {
        return record;
    }
    std::lock_guard<std::mutex> held(record_guard());
    btkAsyncModuleRecord* record = module_record.load();
    return record != nullptr ? record : take_record();
}

void btk_asyncore_module_record_take() {
    std::lock_guard<std::mutex> held(record_guard());
    take_record();
}

void btk_asyncore_module_record_release() {
    std::lock_guard<std::mutex> held(record_guard());
    btkAsyncModuleRecord* record = module_record.load();
    if (record == nullptr) {
        return;
    }
    {
        // The inner scope unlocks the record's guard before the record, and the mutex within it,
        // is deleted further down.
        std::lock_guard<std::mutex> counted(record->guard);
        // With a count of 2, the first release leaves 1 and only forgets this module's pointer;
        // the next one reaches 0 and goes on to take everything down.
        if (--record->refCount > 0) {
            module_record.store(nullptr);
            return;
        }
    }
    // The dispatcher ends first: until its last run has ended it still reaches the bus and itself
    // through the record.
    if (btkThrPool* dispatcher = record->dispatcher.load()) {
        btk_thr_pool_free(dispatcher);
        record->dispatcher.store(nullptr);
    }
    delete record->bus.exchange(nullptr);
    // The slot is emptied only if it still holds this very record.
    if (void** slot = record_slot(); slot != nullptr && *slot == record) {
        *slot = nullptr;
    }
    module_record.store(nullptr);
    delete record;
}

btkEvBusImpl* GetEventBus() {
    btkAsyncModuleRecord* record = btk_asyncore_module_record();
    if (btkEvBusImpl* bus = record->bus.load(std::memory_order_acquire)) {
        return bus;
    }
    // This mutex is not recursive, so code that already holds the record's guard must not come
    // here while the bus is still to be made.
    std::lock_guard<std::mutex> held(record->guard);
    if (record->bus.load() == nullptr) {
        record->bus.store(new btkEvBusImpl);
    }
    return record->bus.load();
}

void btk_ev_set_delivery(btkEvDelivery to) {
    btk_asyncore_module_record()->delivery.store(to != nullptr ? to : &deliver_to_listener);
}

btkEvDelivery btk_ev_delivery() {
    return btk_asyncore_module_record()->delivery.load();
}

// The caller holds lock_. With keys 10, 20, 30, a search for 25 moves low to 2 at the first step
// and high to 2 at the second, and returns 2 with found false: the place where 25 keeps the order.
// A search for 20 ends at 1 with found true.
size_t btkEvBusImpl::Find(uint64_t key, bool* found) const {
    size_t low = 0;
    size_t high = registrations_.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (registrations_[middle].key < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    *found = low < registrations_.size() && registrations_[low].key == key;
    return low;
}

// A key has at most one registration, and a second attempt leaves the first unchanged. Inserting
// at the index from Find keeps the vector sorted, which the binary search depends on.
int32_t btkEvBusImpl::Register(uintptr_t code, intptr_t value, btkEvListener listener,
                               btkEvConverter converter, btkEvDataRelease release) {
    WriteHold held(lock_);
    bool found = false;
    const size_t at = Find(key_of(code, value), &found);
    if (found) {
        return btkBus::kAlreadyRegistered;
    }
    registrations_.insert(registrations_.begin() + static_cast<std::ptrdiff_t>(at),
                          Registration{key_of(code, value), listener, converter, release});
    return 0;
}

// The write lock waits for readers on other threads, so a Publish there that is delivering at once
// has finished with the listener by the time the entry is erased.
bool btkEvBusImpl::Unregister(uintptr_t code, intptr_t value) {
    WriteHold held(lock_);
    bool found = false;
    const size_t at = Find(key_of(code, value), &found);
    if (!found) {
        return false;
    }
    registrations_.erase(registrations_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

// The lock covers the lookup only; the caller runs the returned listener without it.
btkEvListener btkEvBusImpl::ListenerOf(uintptr_t code, intptr_t value) {
    ReadHold held(lock_);
    bool found = false;
    const size_t at = Find(key_of(code, value), &found);
    return found ? registrations_[at].listener : nullptr;
}

// False comes only from a missing node, and then the data still belongs to the caller. True does
// not mean that a listener ran, only that the publication was taken.
bool btkEvBusImpl::Publish(uintptr_t code, intptr_t value, void* data, btkEvDataRelease releaseCb,
                           void* target, uint32_t flags) {
    // Delivery at once exists only for requests, so an immediate-only publication without the
    // request bit has nowhere to go: its data is released and the call succeeds.
    if ((flags & btkBus::kImmediateOnly) != 0 && (flags & btkBus::kRequest) == 0) {
        if (releaseCb != nullptr && data != nullptr) {
            releaseCb(data, nullptr);
        }
        return true;
    }
    btkNtfNode* node = bus_node(code, value, data, releaseCb, target, 0);
    if (node == nullptr) {
        return false;
    }
    // Drops bits 19 to 22, kMatchCodeOnly (bit 20) among them. That one is set again below only
    // for delivery at once without kKeepCallerChoice.
    uint32_t working = flags & ~0x780000u;
    if ((working & btkBus::kKeepCallerChoice) != 0) {
        working &= ~btkBus::kBit29;
    }
    bool at_once = false;
    btkEvListener listener = nullptr;
    // Held until the return, and so across the delivery below.
    ReadHold held(lock_);
    if ((working & btkBus::kRequest) != 0) {
        bool found = false;
        const size_t at = Find(key_of(code, value), &found);
        listener = found ? registrations_[at].listener : nullptr;
        at_once = data == nullptr || listener != nullptr;
        if (at_once && (working & btkBus::kKeepCallerChoice) == 0) {
            working |= btkBus::kMatchCodeOnly;
        }
        if (!at_once && (working & btkBus::kImmediateOnly) != 0) {
            // The hold goes first, so that the node is freed outside the lock.
            held.Drop();
            btkNtfFreeNode(node);
            return true;
        }
    }
    const bool queued = (working & btkBus::kImmediateOnly) == 0;
    // One count for the dispatcher and one for this call: 2 when delivered at once and queued, 1
    // when only one of the two happens. Neither happening has already returned above.
    const uint32_t count = (at_once ? 2u : 1u) - (queued ? 0u : 1u);
    // Must be stored before the node is posted, since the dispatcher may give up its count right
    // away. The mask keeps bits 19 to 30, so the request bit is gone and the dispatcher treats the
    // node as a notification.
    node->flags.store((working & 0x7FF80000u) | count, std::memory_order_relaxed);
    if (queued) {
        // Told that it was delivered already, so that the dispatcher only gives up its count.
        btk_thr_pool()->PostNode(node, at_once);
    }
    if (at_once) {
        // The dispatcher may be done with the node by now; the count held here keeps it until the
        // listener has returned.
        btk_ev_delivery()(code, value, data, working & btkBus::kDeliveryBits, listener);
        btkNtfFreeNode(node);
    }
    return true;
}

// No release callback goes along, so userData stays the caller's and must remain valid until the
// listener has run on the dispatcher thread.
bool btkEvBusImpl::PostRequest(uintptr_t code, intptr_t value, void* userData, void* target) {
    btkNtfNode* node = bus_node(code, value, userData, nullptr, target, btkBus::kRequest | 1);
    if (node == nullptr) {
        return false;
    }
    btk_thr_pool()->PostNode(node, false);
    return true;
}

bool btkEvBusImpl::PostHandlerRequest(btkEvHandler* handler, uintptr_t code, intptr_t value, void* target,
                                      intptr_t handlerData, btkNtfReleaseFn releaseCb) {
    btkNtfNode* node = bus_node(code, value, nullptr, releaseCb, target, 1);
    if (node == nullptr) {
        return false;
    }
    // Taken before posting, because the dispatcher gives this reference up as soon as it has
    // delivered the node. Without the request bit it reads the identifier word as a handler.
    handler->AddRef();
    node->sideQueue = handler;
    node->handlerData = handlerData;
    btk_thr_pool()->PostNode(node, false);
    return true;
}

bool btkEvBusImpl::PostTaggedRequest(void* const* tagSource, uintptr_t code, intptr_t value, void* target) {
    btkNtfNode* node = bus_node(code, value, nullptr, nullptr, target, btkBus::kRequest | 1);
    if (node == nullptr) {
        return false;
    }
    // The tag is read now, not when the listener runs. With a null tag the listener gets the
    // node's user data, which is null here.
    node->sideQueue = tagSource != nullptr ? *tagSource : nullptr;
    btk_thr_pool()->PostNode(node, false);
    return true;
}

int32_t btkEvBusImpl::PublishConverted(uintptr_t code, intptr_t value, void* data, uint32_t flags) {
    flags |= btkBus::kMatchCodeOnly;
    // Without data there is nothing to convert, so the registration is not looked up and 43 cannot
    // result.
    if (data == nullptr) {
        return Publish(code, value, nullptr, nullptr, nullptr, flags) ? 0 : 112;
    }
    // The converter runs under the read lock: once Unregister has returned, no converter of the key
    // is still running (the lock is re-entrant, so the converter and Publish may take it again).
    ReadHold held(lock_);
    bool found = false;
    const size_t at = Find(key_of(code, value), &found);
    if (!found || registrations_[at].converter == nullptr) {
        return 43;
    }
    const btkEvConverter converter = registrations_[at].converter;
    const btkEvDataRelease release = registrations_[at].release;
    void* userData = nullptr;
    if (!converter(code, value, data, &userData)) {
        // A converter may fail after it has already made something; that is released here.
        if (userData != nullptr && release != nullptr) {
            release(userData, nullptr);
        }
        return 1;
    }
    if (Publish(code, value, userData, release, nullptr, flags)) {
        return 0;
    }
    // Publish did not take the converted data over, so it is still this call's to release.
    if (release != nullptr && userData != nullptr) {
        release(userData, nullptr);
    }
    return 112;
}

bool btkEvBusImpl::PostCode(uintptr_t code, intptr_t value) {
    // The flags are kRequest and kMatchCodeOnly with a count of 1. No delivery bit is set, so the
    // listener gets null data and zero flags.
    btkNtfNode* node = bus_node(code, value, nullptr, nullptr, nullptr, 0x80100000u | 1);
    if (node == nullptr) {
        return false;
    }
    btk_thr_pool()->PostNode(node, false);
    return true;
}
