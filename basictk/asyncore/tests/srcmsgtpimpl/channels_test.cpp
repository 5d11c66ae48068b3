#include "basictk/asyncore/tests/srcmsgtpimpl/mtp_nodes.h"

#include "basictk/baselib/srcnet/socket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr int kEnvelopes = 10000;
constexpr int kInlineSize = 4096;
constexpr int kSidebandSize = 4097;
constexpr int kInFlight = 200;

// Bytes that differ from one envelope to the next.
std::string body_for(int index, int size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    for (int i = 0; i < size; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<char>((index * 131 + i * 7) & 0xFF);
    }
    return bytes;
}

// Run as a child by the tests below: serves "echo" at a loopback port it writes to a file.
TEST(MtpEchoNode, ServesAnEchoAcceptorForAParent) {
    if (std::getenv("ASYNCORE_ECHO_PORT_FILE") == nullptr) {
        GTEST_SKIP() << "only run by the two-process tests of MtpChannels";
    }
    mtp_serve_echo_child();
}

TEST(MtpChannels, AnotherProcessesEchoAcceptorIsLearntAndItsEnvelopesComeBackEqual) {
    btkSockTransport net;
    ChildNode child("MtpEchoNode.ServesAnEchoAcceptorForAParent", {});
    ASSERT_FALSE(child.port.empty());
    ChannelCatcher& routes = mtp_lasting<ChannelCatcher>();
    btkMsgTChannel* route = mtp_connect(net, child.port, routes);
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->BecomeDefaultRoute(), 0);
    // The child announces "echo" over the new channel.
    ASSERT_TRUE(mtp_wait_until([] { return btk_msg_transport()->FindAcceptor(nullptr, "echo"); }));

    ChannelCatcher& opened = mtp_lasting<ChannelCatcher>();
    int32_t status = -1;
    btkMsgChannelImpl* channel = mtp_open("echo", opened, 0, &status);
    ASSERT_EQ(status, 0) << "a connector to an announced acceptor counts as started";
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel->GetRemotePeer()->GetName(nullptr).c_str(), "echo");

    for (const int size : {kInlineSize, kSidebandSize}) {
        std::mutex guard;
        std::map<uint64_t, int> sent;
        int wrong = 0;
        ChannelWatcher& replies = mtp_lasting<ChannelWatcher>();
        replies.onEnvelope = [&](btkMsgChannelImpl*, btkMsgEnvelopeImpl* reply) {
            const std::string body = mtp_body_of(reply);
            std::lock_guard<std::mutex> held(guard);
            auto asked = sent.find(reply->GetReplyToId());
            wrong += asked == sent.end() || body != body_for(asked->second, size) ? 1 : 0;
        };
        ASSERT_TRUE(channel->SetSink(&replies, btkEv::kThreaded, nullptr));
        for (int i = 0; i < kEnvelopes; ++i) {
            // A window of envelopes in flight keeps both sides' queues short.
            ASSERT_TRUE(mtp_wait_until([&] { return i - replies.Received() < kInFlight; }));
            const std::string bytes = body_for(i, size);
            std::stringbuf buffer(bytes);
            btkBufferStream body(&buffer, nullptr);
            btkMsgEnvelopeImpl* envelope = nullptr;
            ASSERT_EQ(channel->NewMessage(&envelope, &body, size), 0);
            {
                std::lock_guard<std::mutex> held(guard);
                sent[envelope->GetId()] = i;
            }
            ASSERT_EQ(channel->Send(envelope, 0), 0);
            envelope->Release();
        }
        ASSERT_TRUE(mtp_wait_until([&] { return replies.Received() == kEnvelopes; })) << replies.Received();
        EXPECT_EQ(wrong, 0) << size;
        channel->SetSink(nullptr, -1, nullptr);
    }
    EXPECT_EQ(route->DroppedCount(), 0);
    mtp_end_route(route);
    EXPECT_FALSE(btk_msg_transport()->FindAcceptor(nullptr, "echo"))
        << "announced over the channel that ended";
}

TEST(MtpChannels, AnAcceptorOfThisProcessGivesTwoChannelsThatSendToEachOther) {
    btkMsgPeer* servicePeer = mtp_peer("local-service");
    btkChannelAcceptorImpl* acceptor = nullptr;
    ChannelCatcher& accepted = mtp_lasting<ChannelCatcher>();
    ASSERT_EQ(btk_msg_transport()->CreateChannelAcceptor(&acceptor, nullptr, servicePeer, btkEv::kThreaded,
                                                         &accepted, nullptr, 0),
              0);
    ASSERT_EQ(acceptor->Start(0, 0), 0);

    ChannelCatcher& opened = mtp_lasting<ChannelCatcher>();
    int32_t status = -1;
    btkMsgChannelImpl* near = mtp_open("local-service", opened, 0, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(near, nullptr);
    btkMsgChannelImpl* far = accepted.Next();
    ASSERT_NE(far, nullptr);
    ChannelWatcher& echoing = mtp_lasting<ChannelWatcher>();
    echoing.onEnvelope = &mtp_echo;
    ASSERT_TRUE(far->SetSink(&echoing, btkEv::kThreaded, nullptr));
    std::atomic<int> equal{0};
    ChannelWatcher& replies = mtp_lasting<ChannelWatcher>();
    replies.onEnvelope = [&](btkMsgChannelImpl*, btkMsgEnvelopeImpl* reply) {
        equal += mtp_body_of(reply) == "ping" ? 1 : 0;
    };
    ASSERT_TRUE(near->SetSink(&replies, btkEv::kThreaded, nullptr));
    std::stringbuf buffer("ping");
    btkBufferStream body(&buffer, nullptr);
    btkMsgEnvelopeImpl* envelope = nullptr;
    ASSERT_EQ(near->NewMessage(&envelope, &body, 4), 0);
    ASSERT_EQ(near->Send(envelope, 0), 0);
    envelope->Release();
    ASSERT_TRUE(mtp_wait_until([&] { return replies.Received() == 1; }));
    EXPECT_EQ(equal.load(), 1);
    // The echo counts its envelope after it sent the reply, which may have come back first.
    EXPECT_TRUE(mtp_wait_until([&] { return echoing.Received() == 1; }));

    // Two channels accepted one after the other get proxies of their own.
    ChannelCatcher& second = mtp_lasting<ChannelCatcher>();
    btkMsgChannelImpl* again = mtp_open("local-service", second, 0, &status);
    ASSERT_NE(again, nullptr);
    btkMsgChannelImpl* farAgain = accepted.Next();
    ASSERT_NE(farAgain, nullptr);
    EXPECT_NE(farAgain->GetContextWord(), far->GetContextWord());
    servicePeer->Release();
}

// A transport-channel connector whose connection cannot be made fails at its start with the
// connection connector's failure, and makes no channel.
TEST(MtpChannels, AConnectorWhoseConnectionFailsAtOnceFailsItsStart) {
    std::string port;
    {
        // A port that was just given up: nothing listens there.
        btkServerSocket gone;
        ASSERT_TRUE(gone.Listen(0, "127.0.0.1"));
        port = ":" + std::to_string(gone.GetPort());
    }
    btkSockTransport net;
    btkConnectorImpl* socketConnector = nullptr;
    ASSERT_EQ(net.CreateConnector(&socketConnector, port.c_str(), btkEv::kThreaded, nullptr), 0);
    btkMsgPeer* local = mtp_peer("refused-node");
    btkChannelConnectorImpl* connector = nullptr;
    ChannelCatcher& catcher = mtp_lasting<ChannelCatcher>();
    ASSERT_EQ(btk_msg_transport()->CreateChannelConnector(&connector, socketConnector, nullptr, local,
                                                          btkEv::kThreaded, &catcher, nullptr, 0),
              0);
    local->Release();
    socketConnector->Release();
    EXPECT_EQ(connector->Start(0, 0), btkEvObj::kFailed);
    btkMsgChannelImpl* none = nullptr;
    EXPECT_EQ(connector->TakeChannel(&none, nullptr), btkComm::kNotConnected);
    EXPECT_EQ(none, nullptr);
    // Never started, it does not wait for a finish to go.
    connector->Abandon();
    connector->Release();
}

TEST(MtpChannels, AConnectWithNeitherAnAcceptorHereNorARouteFailsWithNoRoute) {
    ChannelCatcher& opened = mtp_lasting<ChannelCatcher>();
    int32_t status = -1;
    EXPECT_EQ(mtp_open("nobody-serves-this", opened, 0, &status), nullptr);
    EXPECT_EQ(status, btkMsg::kNoRoute);
}

// A channel acceptor or connector is made with a sink, or with an empty slot for its handler, and
// never in context 0; a refused call leaves out empty.
TEST(MtpChannels, CreationTakesASinkOrAnEmptyHandlerSlotButNeverContextZero) {
    enum Given { kSink, kEmptySlot, kFilledSlot, kNeither };
    struct Case {
        const char* what;
        intptr_t context;
        Given given;
        int32_t status;
    };
    const Case cases[] = {
        {"a sink", btkEv::kThreaded, kSink, 0},
        {"an empty slot", btkEv::kThreaded, kEmptySlot, 0},
        {"a filled slot", btkEv::kThreaded, kFilledSlot, btkComm::kInvalidArg},
        {"neither a sink nor a slot", btkEv::kThreaded, kNeither, btkComm::kInvalidArg},
        {"context 0 with a sink", 0, kSink, btkComm::kInvalidArg},
        {"context 0 with an empty slot", 0, kEmptySlot, btkComm::kInvalidArg},
    };
    btkMsgTransportImpl* mtp = btk_msg_transport();
    btkEvHandler* filledHandler = nullptr;
    ASSERT_TRUE(CreateHandler(&filledHandler, nullptr, nullptr, nullptr, 0, btkEv::kThreaded));
    btkEvBaseHandler* filled = filledHandler;
    for (const Case& c : cases) {
        ChannelCatcher& sink = mtp_lasting<ChannelCatcher>();
        ChannelCatcher* given = c.given == kSink ? &sink : nullptr;
        HandlerSlot acceptorSlot;
        HandlerSlot connectorSlot;
        btkEvBaseHandler* kept = filled;
        btkEvBaseHandler** acceptorHandler = c.given == kEmptySlot    ? acceptorSlot.Slot()
                                             : c.given == kFilledSlot ? &kept
                                                                      : nullptr;
        btkEvBaseHandler** connectorHandler = c.given == kEmptySlot    ? connectorSlot.Slot()
                                              : c.given == kFilledSlot ? &kept
                                                                       : nullptr;

        btkMsgPeer* local = mtp_peer("made-with-a-sink");
        btkMsgPeer* target = mtp_peer("made-with-a-sink");
        btkChannelAcceptorImpl* acceptor = nullptr;
        btkChannelConnectorImpl* connector = nullptr;
        EXPECT_EQ(mtp->CreateChannelAcceptor(&acceptor, nullptr, local, c.context, given, acceptorHandler, 0),
                  c.status)
            << c.what;
        EXPECT_EQ(mtp->CreateChannelConnector(&connector, nullptr, target, local, c.context, given,
                                              connectorHandler, 0),
                  c.status)
            << c.what;
        EXPECT_EQ(acceptor != nullptr, c.status == 0) << c.what;
        EXPECT_EQ(connector != nullptr, c.status == 0) << c.what;
        EXPECT_EQ(*acceptorSlot.Slot() != nullptr, c.status == 0 && c.given == kEmptySlot) << c.what;
        EXPECT_EQ(*connectorSlot.Slot() != nullptr, c.status == 0 && c.given == kEmptySlot) << c.what;
        EXPECT_EQ(kept, filled) << c.what;
        if (acceptor != nullptr && c.given == kSink) {
            // The sink is bound: the acceptor started here gives the connector's channel to it.
            ASSERT_EQ(acceptor->Start(0, 0), 0) << c.what;
            ChannelCatcher& opened = mtp_lasting<ChannelCatcher>();
            int32_t status = -1;
            btkMsgChannelImpl* channel = mtp_open("made-with-a-sink", opened, 0, &status);
            EXPECT_NE(channel, nullptr) << c.what;
            EXPECT_NE(sink.Next(), nullptr) << c.what;
        }
        if (acceptor != nullptr) {
            mtp->RemoveAcceptor(nullptr, "made-with-a-sink");
        }
        mtp_let_go(acceptor, acceptor != nullptr && c.given == kSink);
        mtp_let_go(connector, false);
        local->Release();
        target->Release();
    }
    filled->Release();
}

// Started with an argument, an acceptor's time-out is an absolute time: one long past expires it at once.
TEST(MtpChannels, AnAcceptorStartedWithAnAbsoluteTimeLongPastExpires) {
    struct Expiries : ChannelCatcher {
        void OnAcceptorExpired(btkChannelAcceptorImpl*) override { expired = true; }
        std::atomic<bool> expired{false};
    };
    Expiries& sink = mtp_lasting<Expiries>();
    btkMsgPeer* servicePeer = mtp_peer("expires-at-a-time");
    btkChannelAcceptorImpl* acceptor = nullptr;
    ASSERT_EQ(btk_msg_transport()->CreateChannelAcceptor(&acceptor, nullptr, servicePeer, btkEv::kThreaded,
                                                         &sink, nullptr, 0),
              0);
    servicePeer->Release();
    // A day after the epoch; read as an interval it would be a day from now.
    const btkTimeVal longPast{86400, 0};
    ASSERT_EQ(acceptor->Start(reinterpret_cast<intptr_t>(&longPast), 1), 0);
    EXPECT_TRUE(mtp_wait_until([&] { return sink.expired.load(); }));
    mtp_let_go(acceptor, true);
}

} // namespace
