#include "basictk/asyncore/tests/srcmsgtpimpl/mtp_nodes.h"

#include "basictk/asyncore/srcmsgtpimpl/msg_vchannel.h"
#include "basictk/asyncore/tests/srcaevents/told_handler.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Two transport channels of this process over one loopback connection: what the client sends, the
// server receives.
// Whether the object has finished; its event thread writes the flags under the object's lock.
template <typename Object>
bool Finished(Object* object) {
    std::lock_guard<std::mutex> held(object->Lock());
    return (object->Flags() & btkEvObj::kFinished) != 0;
}

struct LoopbackPair {
    LoopbackPair() {
        btkMsgPeer* serverPeer = mtp_peer("pair-server");
        if (net.CreateAcceptor(&socketAcceptor, "127.0.0.1:0", btkEv::kThreaded, nullptr) != 0 ||
            btk_msg_transport()->CreateChannelAcceptor(&acceptor, socketAcceptor, serverPeer,
                                                       btkEv::kThreaded, &accepted, nullptr, 0) != 0 ||
            acceptor->Start(0, 0) != 0) {
            return;
        }
        serverPeer->Release();
        btkCommEndpoint* endpoint = nullptr;
        socketAcceptor->GetEndpoint(&endpoint);
        const std::string hostPort = endpoint->GetHostPort().c_str();
        endpoint->Release();
        client = mtp_connect(net, hostPort.substr(hostPort.rfind(':')), connected);
        server = dynamic_cast<btkMsgTChannel*>(accepted.Next());
        if (server != nullptr) {
            server->SetSink(&serverInput, btkEv::kThreaded, nullptr);
        }
    }
    // Sends a control envelope of kind from source to destination (names) over the client.
    void SendControl(uint8_t kind, const char* source, const char* destination) {
        btkMsgPeer* from = mtp_peer(source);
        btkMsgPeer* to = destination != nullptr ? mtp_peer(destination) : nullptr;
        btkMsgEnvelopeImpl* envelope = btkMsgEnvelopeImpl::MakeControl(kind, 0, from, to);
        client->SendAnnouncement(envelope);
        envelope->Release();
        from->Release();
        if (to != nullptr) {
            to->Release();
        }
    }

    btkSockTransport net;
    btkAcceptorImpl* socketAcceptor = nullptr;
    btkChannelAcceptorImpl* acceptor = nullptr;
    ChannelCatcher& accepted = mtp_lasting<ChannelCatcher>();
    ChannelCatcher& connected = mtp_lasting<ChannelCatcher>();
    ChannelWatcher& serverInput = mtp_lasting<ChannelWatcher>();
    btkMsgTChannel* client = nullptr;
    btkMsgTChannel* server = nullptr;
};

TEST(MtpProtocol, AnnouncementsAddProxiesThatOnlyTheirOwnChannelMayWithdraw) {
    LoopbackPair& pair = mtp_lasting<LoopbackPair>();
    ASSERT_NE(pair.client, nullptr);
    ASSERT_NE(pair.server, nullptr);
    btkMsgPeer* localPeer = mtp_peer("protocol-local");
    btkChannelAcceptorImpl* local = nullptr;
    HandlerSlot localHandler;
    ASSERT_EQ(btk_msg_transport()->CreateChannelAcceptor(&local, nullptr, localPeer, btkEv::kThreaded,
                                                         nullptr, localHandler.Slot(), 0),
              0);

    pair.SendControl(btkMtp::kVAccept, "protocol-remote", nullptr);
    btkVCAcceptor* proxy = nullptr;
    ASSERT_TRUE(mtp_wait_until([&] { return btk_msg_transport()->FindAcceptor(&proxy, "protocol-remote"); }));
    EXPECT_TRUE(proxy->IsProxy());
    proxy->Release();

    // A withdrawal of a name the other side never announced changes nothing: the local acceptor stays.
    pair.SendControl(btkMtp::kStopVAccept, "protocol-local", nullptr);
    pair.SendControl(btkMtp::kStopVAccept, "protocol-remote", nullptr);
    ASSERT_TRUE(
        mtp_wait_until([] { return !btk_msg_transport()->FindAcceptor(nullptr, "protocol-remote"); }));
    btkVCAcceptor* stays = nullptr;
    ASSERT_TRUE(btk_msg_transport()->FindAcceptor(&stays, "protocol-local"));
    EXPECT_EQ(stays, local);
    stays->Release();
    EXPECT_TRUE(btk_msg_transport()->RemoveAcceptor(nullptr, "protocol-local"));
    // Never started: given up.
    local->Abandon();
    local->Release();
    localPeer->Release();
    mtp_end_route(pair.client);
    mtp_end_route(pair.server);
}

TEST(MtpProtocol, AnAnnouncementOfANameTheTransportKnowsChangesNothing) {
    LoopbackPair& pair = mtp_lasting<LoopbackPair>();
    ASSERT_NE(pair.client, nullptr);
    ASSERT_NE(pair.server, nullptr);
    btkMsgPeer* knownPeer = mtp_peer("protocol-known");
    btkChannelAcceptorImpl* known = nullptr;
    HandlerSlot knownHandler;
    ASSERT_EQ(btk_msg_transport()->CreateChannelAcceptor(&known, nullptr, knownPeer, btkEv::kThreaded,
                                                         nullptr, knownHandler.Slot(), 0),
              0);

    // Envelopes arrive in their order: once the proxy of the second name is there, the first
    // announcement was handled.
    pair.SendControl(btkMtp::kVAccept, "protocol-known", nullptr);
    pair.SendControl(btkMtp::kVAccept, "protocol-marker", nullptr);
    ASSERT_TRUE(mtp_wait_until([] { return btk_msg_transport()->FindAcceptor(nullptr, "protocol-marker"); }));
    btkVCAcceptor* found = nullptr;
    ASSERT_TRUE(btk_msg_transport()->FindAcceptor(&found, "protocol-known"));
    EXPECT_EQ(found, known);
    EXPECT_FALSE(found->IsProxy());
    found->Release();

    // Its withdrawal by the other side changes nothing either: the name was never its own.
    pair.SendControl(btkMtp::kStopVAccept, "protocol-known", nullptr);
    pair.SendControl(btkMtp::kStopVAccept, "protocol-marker", nullptr);
    ASSERT_TRUE(
        mtp_wait_until([] { return !btk_msg_transport()->FindAcceptor(nullptr, "protocol-marker"); }));
    EXPECT_TRUE(btk_msg_transport()->FindAcceptor(nullptr, "protocol-known"));
    EXPECT_TRUE(btk_msg_transport()->RemoveAcceptor(nullptr, "protocol-known"));
    known->Abandon();
    known->Release();
    knownPeer->Release();
    mtp_end_route(pair.client);
    mtp_end_route(pair.server);
}

TEST(MtpProtocol, AConnectToANameWithoutAcceptorIsRefusedAndLeavesNoEntry) {
    LoopbackPair& pair = mtp_lasting<LoopbackPair>();
    ASSERT_NE(pair.client, nullptr);
    Answers& answers = mtp_lasting<Answers>();
    btkMsgPeer* from = mtp_peer("asker");
    btkMsgPeer* to = mtp_peer("nobody-accepts");
    btkMsgEnvelopeImpl* request = btkMsgEnvelopeImpl::MakeControl(btkMtp::kVConnect, 0, from, to);
    ASSERT_EQ(pair.client->ConnectVC(request, answers.handler, false), 0);
    EXPECT_EQ(pair.client->ConnectVC(request, answers.handler, false), btkMtp::kAlreadyExists)
        << "the pair has its entry already";
    EXPECT_TRUE(answers.WaitFor(btkMtp::kPostVNack));
    // The refusal removed the entry (before its notice could be seen): the same pair may ask again.
    EXPECT_EQ(pair.client->ConnectVC(request, answers.handler, false), 0);
    request->Release();
    from->Release();
    to->Release();
    mtp_end_route(pair.client);
    mtp_end_route(pair.server);
}

// A recover request parked until its acceptor registers goes with the channel that received it: an
// acceptor registered after that channel has ended makes no channel for the request.
TEST(MtpProtocol, ARequestParkedByAChannelThatEndedIsNotAcceptedLater) {
    LoopbackPair& pair = mtp_lasting<LoopbackPair>();
    ASSERT_NE(pair.client, nullptr);
    ASSERT_NE(pair.server, nullptr);
    btkMsgTransportImpl* mtp = btk_msg_transport();
    ASSERT_EQ(mtp->Start(nullptr), 0);
    pair.SendControl(btkMtp::kVRecover, "parked-asker", "parked-service");
    ASSERT_TRUE(mtp_wait_until([&] { return mtp->ParkedRecoverRequests("parked-service") == 1; }));
    {
        std::lock_guard<std::mutex> held(pair.server->Lock());
        pair.server->RequestError();
    }
    ASSERT_TRUE(mtp_wait_until([&] { return Finished(pair.server); }));

    btkMsgPeer* servicePeer = mtp_peer("parked-service");
    btkChannelAcceptorImpl* service = nullptr;
    HandlerSlot serviceHandler;
    ASSERT_EQ(mtp->CreateChannelAcceptor(&service, nullptr, servicePeer, btkEv::kThreaded, nullptr,
                                         serviceHandler.Slot(), btkMtp::kRecoverable),
              0);
    EXPECT_EQ(service->PendingChannels(), 0) << "nobody is left to recover with";
    EXPECT_EQ(mtp->ParkedRecoverRequests("parked-service"), 0U);
    EXPECT_TRUE(mtp->RemoveAcceptor(nullptr, "parked-service"));
    service->Abandon();
    service->Release();
    servicePeer->Release();
    mtp_end_route(pair.client);
}

// Each channel an acceptor accepts gets a proxy of its own; an acceptor announced by another process
// forwards the request to its transport channel and hands out that channel's handler.
TEST(MtpProtocol, AcceptedChannelsGetProxiesOfTheirOwnAndAnAnnouncedAcceptorForwards) {
    Answers& answers = mtp_lasting<Answers>();
    btkMsgPeer* servicePeer = mtp_peer("own-proxies");
    auto* local = new btkVCAcceptor(btkEv::kThreaded, servicePeer, false, nullptr);
    btkEvHandler* slots[2] = {};
    for (btkEvHandler*& slot : slots) {
        btkMsgPeer* from = mtp_peer(nullptr);
        btkMsgEnvelopeImpl* request =
            btkMsgEnvelopeImpl::MakeControl(btkMtp::kVConnect, 0, from, servicePeer);
        EXPECT_EQ(local->Accept(request, answers.handler, &slot, 1), 0);
        request->Release();
        from->Release();
    }
    ASSERT_NE(slots[0], nullptr);
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_EQ(local->PendingChannels(), 2);
    EXPECT_TRUE(answers.WaitFor(btkMtp::kPostVAck));

    KeptChannel kept("forwarding-local", "forwarding-remote");
    ASSERT_TRUE(kept.made);
    auto* announced = new btkVCAcceptor(btkEv::kThreaded, kept.remote, false, kept.channel);
    btkMsgEnvelopeImpl* request =
        btkMsgEnvelopeImpl::MakeControl(btkMtp::kVConnect, 0, kept.local, kept.remote);
    btkEvHandler* forwardedTo = nullptr;
    EXPECT_EQ(announced->Accept(request, answers.handler, &forwardedTo, 1), btkEvObj::kPending);
    EXPECT_EQ(forwardedTo, kept.channel->ProxyHandler());
    EXPECT_TRUE(mtp_wait_until([&] {
        std::lock_guard<std::mutex> held(kept.channel->Lock());
        return kept.connection->Written() > 0;
    })) << "the request went out over the transport channel";
    request->Release();
    if (forwardedTo != nullptr) {
        forwardedTo->Release();
    }
    kept.End();
    for (btkEvHandler* slot : slots) {
        if (slot != nullptr) {
            slot->Release();
        }
    }
    for (btkVCAcceptor* acceptor : {local, announced}) {
        // Never started: given up.
        acceptor->Abandon();
        acceptor->Release();
    }
    servicePeer->Release();
}

TEST(MtpProtocol, DataForAPeerWithoutChannelsHereLandsInTheTransportChannelsOwnQueue) {
    LoopbackPair& pair = mtp_lasting<LoopbackPair>();
    ASSERT_NE(pair.client, nullptr);
    ASSERT_NE(pair.server, nullptr);
    btkMsgEnvelopeImpl* envelope = nullptr;
    std::stringbuf buffer("own queue");
    btkBufferStream body(&buffer, nullptr);
    ASSERT_EQ(pair.client->NewMessage(&envelope, &body, 9), 0);
    ASSERT_EQ(pair.client->Send(envelope, 0), 0);
    envelope->Release();
    ASSERT_TRUE(mtp_wait_until([&] { return pair.serverInput.Received() == 1; }));
    EXPECT_EQ(pair.server->DroppedCount(), 0);
    mtp_end_route(pair.client);
    mtp_end_route(pair.server);
}

TEST(MtpProtocol, SendsQueuedInOneDispatchGoOutInOneWrite) {
    constexpr int kSends = 5;
    KeptChannel kept("batch-local", "batch-remote");
    ASSERT_TRUE(kept.made);
    btkMsgTChannel* channel = kept.channel;
    btkMsgEnvelopeImpl* envelope = btkMsgEnvelopeImpl::MakeControl(btkMtp::kVAck, 0, kept.local, kept.remote);
    btkMemStream alone;
    alone.OpenDefault(btkXDRSerializer::Instance());
    ASSERT_EQ(envelope->Serialize(&alone), 0);
    {
        // The channel's steps wait for the lock: every send is queued before the first one runs.
        std::lock_guard<std::mutex> held(channel->Lock());
        for (int send = 0; send < kSends; ++send) {
            ASSERT_TRUE(btk_mtp_post(channel->ProxyHandler(), btkMtp::kPostData, envelope));
        }
    }
    EXPECT_TRUE(mtp_wait_until([&] {
        std::lock_guard<std::mutex> held(channel->Lock());
        return kept.connection->Written() == kSends * alone.Size();
    }));
    {
        std::lock_guard<std::mutex> held(channel->Lock());
        EXPECT_EQ(kept.connection->outputs.size(), 1U);
    }
    kept.End();
    envelope->Release();
}

// How a virtual-channel connect ended: the channel it gave, or the expiry or error its connector told.
struct ConnectOutcome : btkChannelConnectorImpl::EventSink {
    ConnectOutcome() { AddRef(); }
    void OnChannelAvailable(btkChannelConnectorImpl* connector) override {
        note(connector->TakeChannel(&channel, nullptr) == 0 && channel != nullptr ? "channel " : "none ");
    }
    void OnConnectorExpired(btkChannelConnectorImpl*) override { note("expired "); }
    void OnConnectorError(btkChannelConnectorImpl*) override { note("error "); }
    void OnConnectorFinished(btkChannelConnectorImpl*) override { note("finished"); }
    std::string Events() {
        std::lock_guard<std::mutex> held(guard);
        return events;
    }

private:
    void note(const char* event) {
        std::lock_guard<std::mutex> held(guard);
        events += event;
    }
    std::mutex guard;
    std::string events;
    // The channel given lasts with the outcome.
    btkMsgChannelImpl* channel = nullptr;
};

// Starts a connector to target with a time-out; its outcome once it gave a channel or finished.
std::string connect_with_time_out(const char* target, const btkTimeVal& timeout) {
    btkMsgPeer* to = mtp_peer(target);
    btkMsgPeer* from = mtp_peer(nullptr);
    btkChannelConnectorImpl* connector = nullptr;
    ConnectOutcome& outcome = mtp_lasting<ConnectOutcome>();
    const int32_t made = btk_msg_transport()->CreateChannelConnector(&connector, nullptr, to, from,
                                                                     btkEv::kThreaded, &outcome, nullptr, 0);
    to->Release();
    from->Release();
    if (made != 0) {
        return "not made";
    }
    const bool started = connector->Start(reinterpret_cast<intptr_t>(&timeout), 0) == 0;
    if (started) {
        mtp_wait_until([&] {
            const std::string events = outcome.Events();
            return events == "channel " || events.find("finished") != std::string::npos;
        });
    }
    const std::string events = started ? outcome.Events() : "not started";
    mtp_let_go(connector, started);
    return events;
}

// A connect that nobody answers expires at its time-out; one answered at once gives its channel and
// no expiry.
TEST(MtpProtocol, AConnectNobodyAnswersExpiresAtItsTimeOut) {
    // The transport keeps the channel as its default route.
    KeptChannel route("silent-local", "silent-remote");
    ASSERT_TRUE(route.made);
    ASSERT_EQ(route.channel->BecomeDefaultRoute(), 0);
    const btkTimeVal timeout{0, 50000};

    EXPECT_EQ(connect_with_time_out("nobody-answers", timeout), "expired finished");
    {
        // The request went out over the route before the time-out came.
        std::lock_guard<std::mutex> held(route.channel->Lock());
        EXPECT_GT(route.connection->Written(), 0);
    }

    btkMsgPeer* servicePeer = mtp_peer("answers-at-once");
    btkChannelAcceptorImpl* acceptor = nullptr;
    ChannelCatcher& accepted = mtp_lasting<ChannelCatcher>();
    ASSERT_EQ(btk_msg_transport()->CreateChannelAcceptor(&acceptor, nullptr, servicePeer, btkEv::kThreaded,
                                                         &accepted, nullptr, 0),
              0);
    servicePeer->Release();
    ASSERT_EQ(acceptor->Start(0, 0), 0);
    EXPECT_EQ(connect_with_time_out("answers-at-once", timeout), "channel ");

    btk_msg_transport()->SetDefaultRoute(nullptr);
    route.End();
}

// Last in this program: the transport's shut-down closes its transport channels and acceptors, then
// tells its handler.
TEST(MtpProtocol, ShutdownClosesTheTransportChannelsThenTellsItsHandler) {
    LoopbackPair& pair = mtp_lasting<LoopbackPair>();
    ASSERT_NE(pair.client, nullptr);
    ASSERT_NE(pair.server, nullptr);
    ToldHandler told;
    ASSERT_EQ(btk_msg_transport()->Shutdown(told.handler, 5, 6), 0);
    ASSERT_TRUE(told.WaitFor(5));
    EXPECT_EQ(told.Value(), 6);
    EXPECT_TRUE(mtp_wait_until([&] { return Finished(pair.server) && Finished(pair.client); }));
}

} // namespace
