/*
 * Drives the process's event bus with small numbers cast to data pointers, so that what a listener
 * hears can be compared directly. Listeners may run on the dispatcher's threads and write to a
 * shared record; a test therefore settles the dispatcher before it reads that record or the
 * release count. The fixture empties the record before a test and takes its key off the bus
 * afterwards, since the bus itself outlives the test.
 */
#include "basictk/asyncore/srcaevents/ev_bus.h"
#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Heard {
    std::mutex guard;
    std::vector<intptr_t> data;
};
// Filled by the listener on whichever thread delivers, hence the guard; the order of the entries
// is the order of arrival.
Heard heard;
std::atomic<int> releases{0};

void listen(uintptr_t, intptr_t, void* data, uint32_t) {
    std::lock_guard<std::mutex> held(heard.guard);
    heard.data.push_back(reinterpret_cast<intptr_t>(data));
}
// Only counts: the data are numbers, not allocations, so there is nothing to free. It serves both
// as the release function of a registration and as that of a single publish.
void release_data(void*, void*) {
    ++releases;
}
// Converts a number into its double, as a tagged word.
bool double_it(uintptr_t, intptr_t, void* data, void** out) {
    const auto n = reinterpret_cast<intptr_t>(data);
    // A refusal leaves the output word unset, so the caller must look at the result first.
    if (n < 0) {
        return false;
    }
    *out = reinterpret_cast<void*>(2 * n);
    return true;
}

class Bus : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared without the guard, so no listener may be running here; the settling in the
        // teardown, or in the reading of the record, sees to that.
        heard.data.clear();
        releases = 0;
    }
    void TearDown() override {
        // Deliveries still queued must reach the listener before its key goes.
        btk_thr_pool()->Settle();
        // The result is ignored because a test may have unregistered the key or never registered
        // it. Only value 0 is removed here; a test that registers another value must remove that
        // itself.
        bus_->Unregister(kCode, 0);
    }
    std::vector<intptr_t> Heard() {
        // Settling comes before the lock: a listener needs the guard to finish, so waiting for it
        // with the guard held would never end.
        btk_thr_pool()->Settle();
        std::lock_guard<std::mutex> held(heard.guard);
        return heard.data;
    }
    static constexpr uintptr_t kCode = 4300;
    btkEvBusImpl* bus_ = GetEventBus();
};

TEST_F(Bus, RegistrationsAreUniquePerKey) {
    EXPECT_EQ(bus_->Register(kCode, 0, &listen, nullptr, nullptr), 0);
    EXPECT_EQ(bus_->Register(kCode, 0, &listen, nullptr, nullptr), btkBus::kAlreadyRegistered);
    // Code and value together make the key, so the same code with value 1 is a new registration.
    EXPECT_EQ(bus_->Register(kCode, 1, &listen, nullptr, nullptr), 0);
    EXPECT_TRUE(bus_->Unregister(kCode, 1));
    EXPECT_FALSE(bus_->Unregister(kCode, 1));
    EXPECT_FALSE(bus_->Unregister(kCode + 1, 0));
}

TEST_F(Bus, PublishedDataReachesTheListenerOnceAndIsReleasedOnce) {
    // The converter is registered but a plain publish does not use it: the first row publishes 5
    // and hears 5, not 10.
    ASSERT_EQ(bus_->Register(kCode, 0, &listen, &double_it, &release_data), 0);
    struct Case {
        const char* what;
        uint32_t flags;
        intptr_t data;
        std::vector<intptr_t> heard;
        int releases;
    };
    const Case cases[] = {
        {"request to a registered key: at once, not again from the queue", btkBus::kRequest, 5, {5}, 1},
        {"plain publish: through the dispatcher", 0, 6, {6}, 1},
        {"immediate only without a request: released, not delivered", btkBus::kImmediateOnly, 7, {}, 1},
        {"immediate request: delivered, never queued", btkBus::kRequest | btkBus::kImmediateOnly, 8, {8}, 1},
    };
    for (const Case& c : cases) {
        // Resets the record and the count between rows; the registration stays in place.
        SetUp();
        ASSERT_TRUE(bus_->Publish(kCode, 0, reinterpret_cast<void*>(c.data), &release_data, nullptr, c.flags))
            << c.what;
        // Must come before the release count is read, because this call settles the dispatcher.
        EXPECT_EQ(Heard(), c.heard) << c.what;
        EXPECT_EQ(releases.load(), c.releases) << c.what;
    }
}

TEST_F(Bus, ConvertedPublishing) {
    EXPECT_EQ(bus_->PublishConverted(kCode, 0, reinterpret_cast<void*>(3), 0), 43) << "unregistered key";
    // No converted word was made, so there is nothing to release.
    EXPECT_EQ(releases.load(), 0);
    ASSERT_EQ(bus_->Register(kCode, 0, &listen, &double_it, &release_data), 0);
    EXPECT_EQ(bus_->PublishConverted(kCode, 0, reinterpret_cast<void*>(21), 0), 0);
    EXPECT_EQ(Heard(), std::vector<intptr_t>{42});
    // The release belongs to the converted word 42 and is done by the function given at
    // registration.
    EXPECT_EQ(releases.load(), 1);
    EXPECT_EQ(bus_->PublishConverted(kCode, 0, reinterpret_cast<void*>(-1), 0), 1) << "converter refuses";
}

std::atomic<bool> converter_entered{false};
std::atomic<bool> converter_may_end{false};
// Announces that it has been entered, then spins until the test lets it go, which pins the
// publisher inside the converter for as long as needed.
bool held_converter(uintptr_t code, intptr_t value, void* data, void** out) {
    converter_entered = true;
    while (!converter_may_end.load()) {
        std::this_thread::yield();
    }
    return double_it(code, value, data, out);
}

// Unregistering a key waits for a converter of that key still running: once it has returned, the
// converter's owner may let it go.
TEST_F(Bus, UnregisterWaitsForARunningConverter) {
    converter_entered = false;
    converter_may_end = false;
    ASSERT_EQ(bus_->Register(kCode, 0, &listen, &held_converter, &release_data), 0);
    // On a thread of its own, since this call does not return before the converter does.
    std::thread publisher([this] { EXPECT_EQ(bus_->PublishConverted(kCode, 0, reinterpret_cast<void*>(4), 0), 0); });
    while (!converter_entered.load()) {
        std::this_thread::yield();
    }
    std::atomic<bool> unregistered{false};
    std::thread unregistering([this, &unregistered] {
        EXPECT_TRUE(bus_->Unregister(kCode, 0));
        unregistered = true;
    });
    // Gives the other thread ample chance to return too early. An Unregister that does wait cannot
    // fail the check below, however the threads are scheduled, because the converter is still
    // held.
    for (int i = 0; i < 1000; ++i) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(unregistered.load()) << "returned while the converter still ran";
    converter_may_end = true;
    publisher.join();
    unregistering.join();
    EXPECT_TRUE(unregistered.load());
}

std::atomic<intptr_t> handler_data_seen{0};
void note_request(btkEvHandler*, int32_t, uintptr_t code, intptr_t, void*, void*, void* userData) {
    // Calls with other codes are ignored, so they cannot overwrite the value the test looks for.
    if (code == 4301) {
        handler_data_seen = reinterpret_cast<intptr_t>(userData);
    }
}

TEST_F(Bus, HandlerRequestArrivesWithItsHandlerData) {
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &note_request, nullptr, nullptr, 0, btkEv::kThreaded));
    ASSERT_TRUE(bus_->PostHandlerRequest(handler, 4301, 0, nullptr, 77, nullptr));
    btk_thr_pool()->Settle();
    EXPECT_EQ(handler_data_seen.load(), 77);
    handler->Stop(true);
    handler->Release();
}

TEST_F(Bus, TaggedRequestHandsItsTagToTheListenerAndIsNoHandler) {
    ASSERT_EQ(bus_->Register(kCode, 0, &listen, nullptr, nullptr), 0);
    // A word that is no handler: the dispatcher must not call through it.
    int tagged_object = 0;
    void* const tag = &tagged_object;
    // Takes the address of the tag word, but the listener hears the word itself. The untagged
    // request after it hands over its data, 9, so the record shows both kinds in the order posted.
    ASSERT_TRUE(bus_->PostTaggedRequest(&tag, kCode, 0, nullptr));
    ASSERT_TRUE(bus_->PostRequest(kCode, 0, reinterpret_cast<void*>(9), nullptr));
    EXPECT_EQ(Heard(), (std::vector<intptr_t>{reinterpret_cast<intptr_t>(tag), 9}));
    EXPECT_TRUE(bus_->PostTaggedRequest(&tag, kCode + 1, 0, nullptr)) << "a key nobody listens to";
    EXPECT_EQ(Heard().size(), 2u);
}

} // namespace
