// An event object that only notes, with the thread, what a proxy forwards to it, for the tests of
// proxies and their time-outs.
#pragma once

#include "basictk/asyncore/srcaevents/ev_object.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"

#include <mutex>
#include <vector>

// Events are recorded under a mutex, since a proxy may call in from a pump's thread while the test
// reads from its own. The remaining overrides are stubs that do nothing or return false or 0.
class ProxyUser : public btkEvObject {
public:
    struct Event {
        intptr_t flags;
        intptr_t code;
        intptr_t value;
        int32_t thread;
        bool operator==(const Event&) const = default;
    };

    explicit ProxyUser(intptr_t mode) : btkEvObject(mode) {}
    bool MakeEventHandler(btkEvBaseHandler**) override { return false; }
    intptr_t GetContextWord() override { return 0; }
    void OnFinish(void*) override {}
    void OnExpire(void*) override {}
    void OnError(void*) override {}
    bool OnSignal(intptr_t, void*, void*) override { return false; }
    void OnPendingEnd() override {}
    void OnPendingBegin() override {}
    int32_t Execute() override { return 0; }
    // The thread id is taken here, in the call itself, so it names the thread that ran the proxy.
    // The last two arguments are dropped.
    void OnProxyEvent(intptr_t flags, intptr_t code, intptr_t value, intptr_t, intptr_t) override {
        std::lock_guard<std::mutex> held(guard_);
        events_.push_back({flags, code, value, btk_thread_id()});
    }
    // Returns a copy made under the lock, so the caller can compare it while more events arrive.
    std::vector<Event> Events() {
        std::lock_guard<std::mutex> held(guard_);
        return events_;
    }

private:
    std::mutex guard_;
    std::vector<Event> events_;
};
