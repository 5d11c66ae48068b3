// The event bus: the process-wide place where notifications are published by key (code and value),
// where listeners and converters are registered, and where requests are handed to the process
// dispatcher.
#pragma once

#include "basictk/asyncore/srcaevents/ev_node.h"
#include "basictk/rtlcore/srcmtbase/locks.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class btkEvHandler;

// Called for a published notification: (code, value, data, the delivery bits 0x38000000).
using btkEvListener = void (*)(uintptr_t code, intptr_t value, void* data, uint32_t flags);
// Turns published data into user data; false when it cannot.
using btkEvConverter = bool (*)(uintptr_t code, intptr_t value, void* data, void** userData);
// Released as release(data, null), the form of a node's release callback.
using btkEvDataRelease = btkNtfReleaseFn;

namespace btkBus {
constexpr uint32_t kMatchCodeOnly = 0x100000;
constexpr uint32_t kKeepCallerChoice = 0x8000000;
constexpr uint32_t kDeliveryBits = 0x38000000;
constexpr uint32_t kBit29 = 0x20000000;
constexpr uint32_t kImmediateOnly = 0x40000000;
constexpr uint32_t kRequest = 0x80000000;
constexpr int32_t kAlreadyRegistered = 261;
} // namespace btkBus

class btkEvBusImpl {
public:
    btkEvBusImpl();
    ~btkEvBusImpl();
    btkEvBusImpl(const btkEvBusImpl&) = delete;
    btkEvBusImpl& operator=(const btkEvBusImpl&) = delete;

    bool Publish(uintptr_t code, intptr_t value, void* data, btkEvDataRelease releaseCb, void* target,
                 uint32_t flags);
    bool PostRequest(uintptr_t code, intptr_t value, void* userData, void* target);
    // The node goes to the handler through the dispatcher; the handler is referenced until then.
    bool PostHandlerRequest(btkEvHandler* handler, uintptr_t code, intptr_t value, void* target,
                            intptr_t handlerData, btkNtfReleaseFn releaseCb);
    // A request to the dispatcher that carries the tag held by tagSource in its identifier word: the
    // listener of its key gets the tag as its data.
    bool PostTaggedRequest(void* const* tagSource, uintptr_t code, intptr_t value, void* target);
    // 0; 261 when the key is registered; 112 without memory.
    int32_t Register(uintptr_t code, intptr_t value, btkEvListener listener, btkEvConverter converter,
                     btkEvDataRelease release);
    bool Unregister(uintptr_t code, intptr_t value);
    // 0; 43 for a key without registration or converter; 1 when the converter fails; 112 when no node.
    int32_t PublishConverted(uintptr_t code, intptr_t value, void* data, uint32_t flags);
    bool PostCode(uintptr_t code, intptr_t value);

    // The listener registered for a key, or null.
    btkEvListener ListenerOf(uintptr_t code, intptr_t value);

private:
    struct Registration {
        uint64_t key;
        btkEvListener listener;
        btkEvConverter converter;
        btkEvDataRelease release;
    };
    // Binary search; the index of the key or of the place it would go.
    size_t Find(uint64_t key, bool* found) const;

    btkReRWLock lock_;
    std::vector<Registration> registrations_;
};

// The process's one bus.
btkEvBusImpl* GetEventBus();
// Delivers a published notification to its listener: what the dispatcher calls, also at once.
using btkEvDelivery = void (*)(uintptr_t code, intptr_t value, void* data, uint32_t flags,
                               btkEvListener listener);
void btk_ev_set_delivery(btkEvDelivery delivery);
btkEvDelivery btk_ev_delivery();

class btkThrPool;
// The record that the modules of one process share, kept in the process root's runtime context:
// through it every module finds the one process dispatcher, its delivery function and the one bus.
// Made by the first module that needs it and never freed: the dispatcher serves to the process's
// end, on a thread that runs the code of the module that made it.
struct btkAsyncModuleRecord {
    std::mutex guard;
    btkThrPool* dispatcher = nullptr;
    btkEvBusImpl* bus = nullptr;
    std::atomic<btkEvDelivery> delivery{nullptr};
};
btkAsyncModuleRecord* btk_asyncore_module_record();
