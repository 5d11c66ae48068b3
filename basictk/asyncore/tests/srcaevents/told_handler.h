// A threaded queue handler that notes the last code and value posted to it, for tests that wait to
// be told something.
#pragma once

#include "basictk/asyncore/srcaevents/ev_handler.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct ToldHandler {
    ToldHandler() { CreateHandler(&handler, &note, this, nullptr, 0, btkEv::kThreaded); }
    ~ToldHandler() { handler->Release(); }
    ToldHandler(const ToldHandler&) = delete;
    ToldHandler& operator=(const ToldHandler&) = delete;

    // A generous guard against a hang; not a timing check.
    bool WaitFor(uintptr_t expected) {
        std::unique_lock<std::mutex> held(guard);
        return changed.wait_for(held, std::chrono::seconds(60), [&] { return code == expected; });
    }
    uintptr_t Code() {
        std::lock_guard<std::mutex> held(guard);
        return code;
    }
    intptr_t Value() {
        std::lock_guard<std::mutex> held(guard);
        return value;
    }

    btkEvHandler* handler = nullptr;

private:
    static void note(btkEvHandler*, int32_t, uintptr_t code, intptr_t value, void*, void*, void* self) {
        auto* told = static_cast<ToldHandler*>(self);
        std::lock_guard<std::mutex> held(told->guard);
        told->code = code;
        told->value = value;
        told->changed.notify_all();
    }

    std::mutex guard;
    std::condition_variable changed;
    uintptr_t code = 0;
    intptr_t value = 0;
};
