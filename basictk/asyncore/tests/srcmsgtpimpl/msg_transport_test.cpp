#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"

#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tchannel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_vchannel.h"

#include "basictk/asyncore/srcaevents/ev_bus.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/tests/srcaevents/test_clock.h"
#include "basictk/asyncore/tests/srcaevents/told_handler.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string instance_of(btkMsgTransportImpl& transport) {
    btkMsgPeer* peer = nullptr;
    if (transport.MakeAddress(&peer, "probe", nullptr, nullptr) != 0) {
        return "";
    }
    const std::string address = peer->Address().c_str();
    peer->Release();
    const size_t device = address.find('/', 6);
    return address.substr(device + 1, address.rfind('/') - device - 1);
}

TEST(MsgTransport, StartTakesTheInstanceOfAPeerOnlyWhenItIsThirtyTwoHexDigits) {
    asyncore_test_clock();
    btkMsgTransportImpl transport;
    EXPECT_STREQ(transport.GetScheme(), "mtp");
    unsigned char idBefore[16];
    ASSERT_EQ(transport.GetInstanceId(idBefore), 0);
    const std::string own = instance_of(transport);
    ASSERT_EQ(own.size(), 32u);
    const std::string earlier = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* what;
        std::string address;
        std::string expected;
    };
    const Case cases[] = {
        {"a longer field is not cut to size", "mtp://dev/" + earlier + "00/x", own},
        {"a field that is not hex", "mtp://dev/0123456789abcdefg123456789abcdef/x", own},
        {"no instance field", "mtp://dev", own},
        {"an earlier process's instance", "mtp://dev/" + earlier + "/x", earlier},
    };
    for (const Case& c : cases) {
        btkMsgPeer peer;
        ASSERT_EQ(peer.SetAddress(c.address.c_str()), 0);
        EXPECT_EQ(transport.Start(&peer), 0) << c.what;
        EXPECT_EQ(instance_of(transport), c.expected) << c.what;
    }
    unsigned char idAfter[16];
    ASSERT_EQ(transport.GetInstanceId(idAfter), 0);
    EXPECT_EQ(std::memcmp(idBefore, idAfter, sizeof idBefore), 0) << "the instance id stays";
}

TEST(MsgTransport, TheRecoveryWindowClosesWhenItsTimeHasPassed) {
    asyncore_test_clock();
    setenv("ASYNCORE_MTP_RECOVERY_MS", "50", 1);
    btkMsgTransportImpl transport;
    EXPECT_FALSE(transport.RecoveryWindowOpen()) << "closed until started";
    ASSERT_EQ(transport.Start(nullptr), 0);
    EXPECT_TRUE(transport.RecoveryWindowOpen());
    asyncore_advance_ms(30);
    // A further start moves the window's end on.
    ASSERT_EQ(transport.Start(nullptr), 0);
    asyncore_advance_ms(30);
    EXPECT_TRUE(transport.RecoveryWindowOpen()) << "past the first start's end";
    asyncore_advance_ms(30);
    EXPECT_FALSE(transport.RecoveryWindowOpen());
    unsetenv("ASYNCORE_MTP_RECOVERY_MS");
}

std::atomic<int> topics_heard{0};
void hear_topic(uintptr_t, intptr_t, void*, uint32_t) {
    ++topics_heard;
}

TEST(MsgTransport, ShutdownWaitsForTheLastHoldOrTellsItsHandler) {
    ASSERT_EQ(GetEventBus()->Register(btkMtp::kShutdownTopic, 0, &hear_topic, nullptr, nullptr), 0);
    const int heardBefore = topics_heard.load();
    {
        // No subscriber holds it up: the handler is told at once.
        btkMsgTransportImpl transport;
        ToldHandler told;
        EXPECT_EQ(transport.Shutdown(told.handler, 7, 8), 0);
        EXPECT_TRUE(told.WaitFor(7));
        EXPECT_EQ(told.Value(), 8);
        EXPECT_EQ(transport.Shutdown(nullptr, 0, 0), btkMtp::kFinished);
    }
    {
        // A subscriber still open: the handler hears only after its hold goes.
        btkMsgTransportImpl transport;
        transport.AcquireShutdownHold();
        ToldHandler told;
        EXPECT_EQ(transport.Shutdown(told.handler, 9, 10), 0);
        btk_thr_pool()->Settle();
        EXPECT_EQ(told.Code(), 0u);
        transport.ReleaseShutdownHold();
        EXPECT_TRUE(told.WaitFor(9));
        EXPECT_EQ(told.Value(), 10);
    }
    {
        // Without a handler the caller waits for the last hold.
        btkMsgTransportImpl transport;
        transport.AcquireShutdownHold();
        std::thread subscriber([&transport] {
            btk_thr_pool()->Settle();
            transport.ReleaseShutdownHold();
        });
        EXPECT_EQ(transport.Shutdown(nullptr, 0, 0), 0);
        subscriber.join();
    }
    {
        // A hold that is never given back ends the wait with its time-out; the hold stays taken.
        setenv("BTK_MTP_TIMEOUT_ON_SHUTDOWN", "1", 1);
        btkMsgTransportImpl transport;
        transport.AcquireShutdownHold();
        EXPECT_EQ(transport.Shutdown(nullptr, 0, 0), 131);
        unsetenv("BTK_MTP_TIMEOUT_ON_SHUTDOWN");
        transport.ReleaseShutdownHold();
    }
    btk_thr_pool()->Settle();
    EXPECT_EQ(topics_heard.load() - heardBefore, 4) << "each shut-down published its topic once";
    EXPECT_TRUE(GetEventBus()->Unregister(btkMtp::kShutdownTopic, 0));
    EXPECT_EQ(btk_msg_transport(), btk_msg_transport());
}

// A threaded handler that keeps the codes posted to it, and the envelopes they carry.
struct CodeLog {
    CodeLog() { CreateHandler(&handler, &note, this, nullptr, 0, btkEv::kThreaded); }
    ~CodeLog() { handler->Release(); }
    std::vector<uintptr_t> Codes() {
        std::lock_guard<std::mutex> held(guard);
        return codes;
    }
    bool WaitForCount(size_t count) {
        return ulmar::test::wait_until([this, count] { return Codes().size() >= count; });
    }
    std::vector<uint8_t> kinds;
    btkEvHandler* handler = nullptr;

private:
    static void note(btkEvHandler*, int32_t, uintptr_t code, intptr_t, void* data, void*, void* self) {
        auto* log = static_cast<CodeLog*>(self);
        std::lock_guard<std::mutex> held(log->guard);
        log->codes.push_back(code);
        // Envelopes travel with these codes; the proxy slot with 4223.
        log->kinds.push_back(code != btkMtp::kPostFileParked && data != nullptr
                                 ? static_cast<btkMsgEnvelopeImpl*>(data)->GetKind()
                                 : 0);
    }
    std::mutex guard;
    std::vector<uintptr_t> codes;
};

btkMsgEnvelopeImpl* recover_request(btkMsgTransportImpl& transport, const char* from, const char* to) {
    btkMsgPeer* source = nullptr;
    btkMsgPeer* destination = nullptr;
    transport.MakeAddress(&source, from, nullptr, nullptr);
    transport.MakeAddress(&destination, to, nullptr, nullptr);
    btkMsgEnvelopeImpl* request = btkMsgEnvelopeImpl::MakeControl(btkMtp::kVRecover, 0, source, destination);
    source->Release();
    destination->Release();
    return request;
}

TEST(MsgTransport, RecoverRequestsAreParkedInTheWindowAndRefusedWhenItCloses) {
    asyncore_test_clock();
    setenv("ASYNCORE_MTP_RECOVERY_MS", "50", 1);
    btkMsgTransportImpl transport;
    CodeLog asker;
    CodeLog intruder;
    btkMsgEnvelopeImpl* first = recover_request(transport, "peer-1", "service");
    btkMsgEnvelopeImpl* second = recover_request(transport, "peer-2", "service");
    btkEvHandler* slot = nullptr;
    EXPECT_EQ(transport.ParkRecoverRequest("service", first, asker.handler, &slot), btkMtp::kNotAvailable)
        << "no window before the start";
    ASSERT_EQ(transport.Start(nullptr), 0);
    EXPECT_EQ(transport.ParkRecoverRequest("service", first, asker.handler, &slot), btkComm::kNotFound);
    EXPECT_EQ(transport.ParkRecoverRequest("service", second, asker.handler, &slot), btkComm::kNotFound);
    EXPECT_EQ(transport.ParkRecoverRequest("service", first, intruder.handler, &slot), btkMtp::kAlreadyExists)
        << "another connection does not take over a parked request";
    EXPECT_EQ(transport.UnparkRecoverRequest("peer-2", "service"), 0);
    asyncore_advance_ms(60);
    ASSERT_TRUE(asker.WaitForCount(1));
    EXPECT_EQ(asker.Codes(), std::vector<uintptr_t>{btkMtp::kPostVRecoverNack})
        << "only the request still parked";
    EXPECT_EQ(asker.kinds, std::vector<uint8_t>{btkMtp::kVRecoverNack});
    EXPECT_EQ(transport.ParkRecoverRequest("service", first, asker.handler, &slot), btkMtp::kNotAvailable)
        << "the window has closed";
    EXPECT_EQ(transport.UnparkRecoverRequest("peer-1", "service"), btkMtp::kNotAvailable);
    EXPECT_TRUE(intruder.Codes().empty());
    first->Release();
    second->Release();
    unsetenv("ASYNCORE_MTP_RECOVERY_MS");
}

TEST(MsgTransport, AnAcceptorRegisteredInTheWindowAcceptsTheRequestParkedForIt) {
    asyncore_test_clock();
    btkMsgTransportImpl transport;
    ASSERT_EQ(transport.Start(nullptr), 0);
    CodeLog asker;
    btkMsgEnvelopeImpl* request = recover_request(transport, "peer-1", "service");
    btkEvHandler* slot = nullptr;
    ASSERT_EQ(transport.ParkRecoverRequest("service", request, asker.handler, &slot), btkComm::kNotFound);
    btkMsgPeer* local = nullptr;
    transport.MakeAddress(&local, "service", nullptr, nullptr);
    auto* acceptor = new btkVCAcceptor(btkEv::kThreaded, local, true, nullptr);
    ASSERT_TRUE(transport.RegisterAcceptor(acceptor, "service"));
    ASSERT_TRUE(asker.WaitForCount(2));
    EXPECT_EQ(asker.Codes(), (std::vector<uintptr_t>{btkMtp::kPostVRecoverAck, btkMtp::kPostFileParked}));
    EXPECT_EQ(asker.kinds[0], btkMtp::kVRecoverAck);
    ASSERT_NE(slot, nullptr) << "the new channel's proxy, for the channel's entry";
    EXPECT_EQ(acceptor->PendingChannels(), 1);
    EXPECT_EQ(transport.UnparkRecoverRequest("peer-1", "service"), 0) << "nothing left parked";

    btkVCAcceptor* found = nullptr;
    EXPECT_TRUE(transport.FindAcceptor(&found, "service"));
    EXPECT_EQ(found, acceptor);
    found->Release();
    EXPECT_TRUE(transport.RemoveAcceptor(nullptr, "service"));
    EXPECT_FALSE(transport.FindAcceptor(nullptr, "service"));
    slot->Release();
    request->Release();
    local->Release();
    // Never started: given up, with the channel still pending in it.
    acceptor->Abandon();
    acceptor->Release();
}

TEST(MsgTransport, EveryPeerIsRoutedByTheDefaultRouteOnceOneIsSet) {
    btkMsgTransportImpl transport;
    btkMsgPeer* peer = nullptr;
    transport.MakeAddress(&peer, "anyone", nullptr, nullptr);
    btkMsgTChannel* found = nullptr;
    EXPECT_FALSE(transport.FindRoute(&found, peer));
    auto* first = new btkMsgTChannel(btkEv::kThreaded, nullptr, nullptr, peer, nullptr, 0);
    auto* second = new btkMsgTChannel(btkEv::kThreaded, nullptr, nullptr, peer, nullptr, 0);
    const int unrouted = first->RefCount();
    EXPECT_TRUE(transport.SetDefaultRoute(first));
    ASSERT_TRUE(transport.FindRoute(&found, peer));
    EXPECT_EQ(found, first);
    found->Release();
    EXPECT_TRUE(transport.SetDefaultRoute(second));
    EXPECT_EQ(first->RefCount(), unrouted) << "the route replaced is given back";
    EXPECT_FALSE(transport.RemoveRoute("anyone")) << "no route is kept by name";
    // Without a connection a send reports it instead of passing for sent.
    btkMsgEnvelopeImpl envelope;
    {
        std::lock_guard<std::mutex> held(second->Lock());
        EXPECT_EQ(second->DoSend(&envelope, 0, nullptr), btkComm::kNotConnected);
    }
    transport.SetDefaultRoute(nullptr);
    for (btkMsgTChannel* channel : {first, second}) {
        channel->Abandon();
        channel->Release();
    }
    peer->Release();
}

} // namespace
