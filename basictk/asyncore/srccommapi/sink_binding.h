// Binding a typed sink to an event object together with its handler, and calling a sink operation
// when one is set: what every link and instantiator with a sink shares.
#pragma once

#include "basictk/asyncore/srcaevents/ev_object.h"

#include <atomic>
#include <mutex>

template <typename Sink>
bool btk_bind_sink(btkEvObject& object, btkRefCountable** slot, Sink** typed, Sink* sink, int32_t mode,
                   btkEvHandler** handlerInOut) {
    std::lock_guard<std::mutex> held(object.Lock());
    if (!object.SetEventSink(slot, sink, sink, mode, handlerInOut)) {
        return false;
    }
    *typed = sink;
    return true;
}

// The same for a sink that the dispatching threads read without the object lock.
template <typename Sink>
bool btk_bind_sink(btkEvObject& object, btkRefCountable** slot, std::atomic<Sink*>* typed, Sink* sink,
                   int32_t mode, btkEvHandler** handlerInOut) {
    std::lock_guard<std::mutex> held(object.Lock());
    if (!object.SetEventSink(slot, sink, sink, mode, handlerInOut)) {
        return false;
    }
    typed->store(sink);
    return true;
}

template <typename Sink, typename Self, typename... Args>
void btk_tell(Sink* sink, void (Sink::*operation)(Self*, Args...), Self* self, Args... args) {
    if (sink != nullptr) {
        (sink->*operation)(self, args...);
    }
}
