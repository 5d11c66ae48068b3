/*
 * Runs the recovery of message channels across real processes: a test starts this same program
 * again as an echo node, opens channels to it over a default route, then breaks the link or ends
 * the node. The recovery policy set on the route has the given factory make either a connector
 * back to the node or an acceptor on a listening socket, and the one cookie ties the request to
 * its acceptance. Watchers gather the events as text, which the tests compare whole, and an echo
 * before and after the break shows that data flows. The node tests skip themselves unless the
 * environment variables of their parent are set. A last test checks that factories without a
 * channel to recover refuse.
 */
#include "basictk/asyncore/tests/srcmsgtpimpl/mtp_nodes.h"

#include "basictk/asyncore/srcmsgtpimpl/msg_tcinstantiators.h"
#include "basictk/asyncore/srcsocktp/sock_links.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Both policies write this value out in StartRecovery, hand it to the factory, and accept a
// recovery only when the same value comes back.
constexpr int32_t kCookie = 7;

// Recovers a channel by connecting again to the port the other side listens at.
// Starts what a recovery factory made; a started one keeps itself until its recovery ends, so the
// maker's reference goes.
template <typename Made> bool started(Made* made) {
    const bool running = made->Start(0, 0) == 0;
    if (!running) {
        // An object that did not start has no recovery that would end it, so it is given up before
        // its last use here.
        made->Abandon();
    }
    made->Release();
    return running;
}

struct ReconnectPolicy : btkMsgRecoveryPolicy {
    ReconnectPolicy(btkSockTransport& transport, const std::string& port) : net(transport), port(port) {
        // This reference is never given back by the struct, so a holder that adds and releases its
        // own does not bring the count to zero.
        AddRef();
    }
    // The cookie is written before anything can fail. The result is true only when a connector was
    // both made and started; any failure on the way tells the caller that no recovery is under
    // way.
    bool StartRecovery(int32_t* cookie, btkMsgTChannel*, btkMsgRecoveryFactory* factory) override {
        *cookie = kCookie;
        btkCommEndpoint* endpoint = nullptr;
        if (net.MakeEndpoint(&endpoint, ("127.0.0.1" + port).c_str()) != 0) {
            return false;
        }
        btkMsgPeer place;
        place.AddEndpoint(endpoint);
        endpoint->Release();
        btkChannelConnectorImpl* connector = nullptr;
        // No socket connector is given, so the endpoint in place is what says where to connect.
        // started() runs only if the factory succeeded, so it never sees the null connector.
        return factory->CreateRecoveryConnector(&connector, nullptr, &place, kCookie) == 0 &&
               started(connector);
    }
    bool AcceptRecovery(int32_t cookie, btkMsgTChannel*) override { return cookie == kCookie; }

    // Held by reference: the transport has to outlive every StartRecovery call.
    btkSockTransport& net;
    std::string port;
};

// Recovers a channel by waiting for the other side to connect at a listening socket of its own.
struct RelistenPolicy : btkMsgRecoveryPolicy {
    explicit RelistenPolicy(btkAcceptorImpl* acceptor) : listening(acceptor) { AddRef(); }
    // Waits at the socket acceptor made before the link broke, so the port the other side was told
    // stays valid. A restarted peer needs only that port; this side need not know where the peer
    // comes up.
    bool StartRecovery(int32_t* cookie, btkMsgTChannel*, btkMsgRecoveryFactory* factory) override {
        *cookie = kCookie;
        btkChannelAcceptorImpl* acceptor = nullptr;
        return factory->CreateRecoveryAcceptor(&acceptor, listening, 0, kCookie) == 0 && started(acceptor);
    }
    bool AcceptRecovery(int32_t cookie, btkMsgTChannel*) override { return cookie == kCookie; }

    btkAcceptorImpl* listening;
};

// Sends one small envelope on channel and waits for its echo.
bool round_trip(btkMsgChannelImpl* channel, ChannelWatcher& replies) {
    // Read before the send, because the echo may arrive before Send returns. With 2 envelopes
    // received so far the wait ends at exactly 3, so no other reply may be in flight on this
    // watcher.
    const int before = replies.Received();
    std::stringbuf buffer("again");
    btkBufferStream body(&buffer, nullptr);
    btkMsgEnvelopeImpl* envelope = nullptr;
    if (channel->NewMessage(&envelope, &body, 5) != 0) {
        return false;
    }
    const int32_t status = channel->Send(envelope, 0);
    // The reference from NewMessage goes whether or not the send succeeded.
    envelope->Release();
    return status == 0 && mtp_wait_until([&] { return replies.Received() == before + 1; });
}

// A channel to "echo" over the default route, watched by watcher.
btkMsgChannelImpl* open_watched(int32_t flags, ChannelCatcher& catcher, ChannelWatcher& watcher) {
    int32_t status = -1;
    btkMsgChannelImpl* channel = mtp_open("echo", catcher, flags, &status);
    if (channel != nullptr) {
        channel->SetSink(&watcher, btkEv::kThreaded, nullptr);
    }
    return channel;
}

TEST(MtpRecoveryNode, ServesAnEchoAcceptorForAParent) {
    // In an ordinary run of the whole program the variable is unset and the test skips instead of
    // serving.
    if (std::getenv("ASYNCORE_ECHO_PORT_FILE") == nullptr) {
        GTEST_SKIP() << "only run by the tests of MtpRecovery";
    }
    mtp_serve_echo_child();
}

// Run as a child: a restarted echo node. It adopts the instance of the peer it was before, connects
// to its parent, and registers "echo" only a while after its channel is up.
TEST(MtpRecoveryNode, RestartsUnderItsEarlierInstance) {
    const char* earlier = std::getenv("ASYNCORE_EARLIER_PEER");
    const char* port = std::getenv("ASYNCORE_PARENT_PORT");
    if (earlier == nullptr || port == nullptr) {
        GTEST_SKIP() << "only run by MtpRecovery.ARestartedPeerAcceptsTheParkedRecoverRequest";
    }
    btkMsgPeer old;
    old.SetAddress(earlier);
    // Comes before the connect, so the process already bears the earlier instance when its parent
    // first hears from it.
    btk_msg_transport()->Start(&old);
    btkSockTransport net;
    ChannelCatcher& routes = mtp_lasting<ChannelCatcher>();
    btkMsgTChannel* route = mtp_connect(net, port, routes);
    if (route == nullptr || route->BecomeDefaultRoute() != 0) {
        // Each failing step has an exit code of its own: 2 for the route, 4 for the parked
        // request, 3 for the acceptor. _Exit runs no destructors or exit handlers while event
        // threads may still be at work.
        std::_Exit(2);
    }
    // The parent's recover request comes meanwhile and is parked.
    if (!mtp_wait_until([] { return btk_msg_transport()->ParkedRecoverRequests("echo") == 1; })) {
        std::_Exit(4);
    }
    btkMsgPeer* echo = mtp_peer("echo");
    btkChannelAcceptorImpl* acceptor = nullptr;
    ChannelCatcher& recovered = mtp_lasting<ChannelCatcher>();
    ChannelWatcher& echoing = mtp_lasting<ChannelWatcher>();
    // Set before the acceptor starts, so the first envelope of a recovered channel already finds
    // its echo.
    echoing.onEnvelope = &mtp_echo;
    if (btk_msg_transport()->CreateChannelAcceptor(&acceptor, nullptr, echo, btkEv::kThreaded, &recovered,
                                                   nullptr, btkMtp::kRecoverable) != 0 ||
        acceptor->Start(0, 0) != 0) {
        std::_Exit(3);
    }
    // The loop has no exit: the node serves until its process is ended from outside. A null from
    // Next only leads to another round.
    for (;;) {
        if (btkMsgChannelImpl* channel = recovered.Next()) {
            channel->SetSink(&echoing, btkEv::kThreaded, nullptr);
        }
    }
}

TEST(MtpRecovery, ACutLinkRecoversARecoverableChannelAndFailsTheOther) {
    btkSockTransport net;
    ChildNode child("MtpRecoveryNode.ServesAnEchoAcceptorForAParent", {});
    ASSERT_FALSE(child.port.empty());
    ChannelCatcher& routes = mtp_lasting<ChannelCatcher>();
    btkMsgTChannel* route = mtp_connect(net, child.port, routes);
    ASSERT_NE(route, nullptr);
    ChannelWatcher& routeEvents = mtp_lasting<ChannelWatcher>();
    ASSERT_TRUE(route->SetSink(&routeEvents, btkEv::kThreaded, nullptr));
    ReconnectPolicy& policy = mtp_lasting<ReconnectPolicy>(net, child.port);
    // The policy has to be in place before the link is cut, as the route turns to it for its
    // recovery.
    ASSERT_EQ(route->SetRecoveryPolicy(&policy), 0);
    ASSERT_EQ(route->BecomeDefaultRoute(), 0);
    // The node's announcement arrives on an event thread; a channel opened before it would find no
    // "echo" to connect to.
    ASSERT_TRUE(mtp_wait_until([] { return btk_msg_transport()->FindAcceptor(nullptr, "echo"); }));

    ChannelCatcher& first = mtp_lasting<ChannelCatcher>();
    ChannelCatcher& second = mtp_lasting<ChannelCatcher>();
    ChannelWatcher& kept = mtp_lasting<ChannelWatcher>();
    ChannelWatcher& lost = mtp_lasting<ChannelWatcher>();
    // Both channels share the route and the acceptor and differ only in the flag, so their
    // different ends come from it alone.
    btkMsgChannelImpl* recoverable = open_watched(btkMtp::kRecoverable, first, kept);
    btkMsgChannelImpl* plain = open_watched(0, second, lost);
    ASSERT_NE(recoverable, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(round_trip(recoverable, kept));
    ASSERT_TRUE(round_trip(plain, lost));

    // Both directions of the socket end, as when a cable is pulled.
    int socket = -1;
    {
        // Recovery may exchange the connection on an event thread, so it is looked at under the
        // route's lock; only the handle number leaves the block.
        std::lock_guard<std::mutex> held(route->Lock());
        auto* connection = dynamic_cast<btkSockConnection*>(route->Connection());
        ASSERT_NE(connection, nullptr);
        socket = connection->Stream()->Socket()->Handle();
    }
    // Shutting down, unlike closing, leaves the descriptor with the stream that owns it.
    ASSERT_EQ(btk_shutdown(socket, 2), 0);

    // The whole text is compared: one start, one completion, and no error or second recovery in
    // between.
    EXPECT_TRUE(mtp_wait_until([&] { return kept.Events() == "started completed "; })) << kept.Events();
    EXPECT_TRUE(mtp_wait_until([&] { return lost.Events() == "error "; })) << lost.Events();
    EXPECT_TRUE(mtp_wait_until([&] { return routeEvents.Events() == "started completed "; }))
        << routeEvents.Events();
    EXPECT_TRUE(round_trip(recoverable, kept)) << "data goes on over the new connection";
    mtp_end_route(route);
    // Checked without waiting: the withdrawal must be done by the time mtp_end_route returns.
    EXPECT_FALSE(btk_msg_transport()->FindAcceptor(nullptr, "echo"))
        << "announced over the channel that ended";
}

TEST(MtpRecovery, ARestartedPeerAcceptsTheParkedRecoverRequest) {
    btkSockTransport net;
    btkAcceptorImpl* listening = nullptr;
    ASSERT_EQ(net.CreateAcceptor(&listening, "127.0.0.1:0", btkEv::kThreaded, nullptr), 0);
    btkCommEndpoint* endpoint = nullptr;
    ASSERT_EQ(listening->GetEndpoint(&endpoint), 0);
    // Port 0 lets the system pick a free port, so the real one is read back here. The text is
    // copied because the endpoint is released next.
    const std::string hostPort = endpoint->GetHostPort().c_str();
    endpoint->Release();

    auto child = std::make_unique<ChildNode>("MtpRecoveryNode.ServesAnEchoAcceptorForAParent",
                                             std::vector<std::string>{});
    ASSERT_FALSE(child->port.empty());
    ChannelCatcher& routes = mtp_lasting<ChannelCatcher>();
    btkMsgTChannel* route = mtp_connect(net, child->port, routes);
    ASSERT_NE(route, nullptr);
    ChannelWatcher& routeEvents = mtp_lasting<ChannelWatcher>();
    ASSERT_TRUE(route->SetSink(&routeEvents, btkEv::kThreaded, nullptr));
    RelistenPolicy& policy = mtp_lasting<RelistenPolicy>(listening);
    ASSERT_EQ(route->SetRecoveryPolicy(&policy), 0);
    ASSERT_EQ(route->BecomeDefaultRoute(), 0);
    ASSERT_TRUE(mtp_wait_until([] { return btk_msg_transport()->FindAcceptor(nullptr, "echo"); }));
    ChannelCatcher& opened = mtp_lasting<ChannelCatcher>();
    ChannelWatcher& replies = mtp_lasting<ChannelWatcher>();
    btkMsgChannelImpl* channel = open_watched(btkMtp::kRecoverable, opened, replies);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(round_trip(channel, replies));
    // Copied while the first node still lives; its successor takes this address as its own, so
    // that the recover request meant for the old node fits the new one.
    const std::string earlier = channel->GetRemotePeer()->Address().c_str();

    // The peer process dies; a new one comes up under its instance and connects back.
    ASSERT_EQ(child->process.terminate(), plat::proc::Result::kOk);
    child->process.wait(-1);
    // The loss must have been noticed before the successor starts, so that its connection meets a
    // recovery already begun.
    ASSERT_TRUE(mtp_wait_until([&] { return replies.Events() == "started "; })) << replies.Events();
    ChildNode restarted(
        "MtpRecoveryNode.RestartsUnderItsEarlierInstance",
        {"ASYNCORE_EARLIER_PEER=" + earlier, "ASYNCORE_PARENT_PORT=" + hostPort.substr(hostPort.rfind(':'))},
        false);
    // Completion has to wait for the node to register "echo", which it does only after it has seen
    // the request parked.
    EXPECT_TRUE(mtp_wait_until([&] { return replies.Events() == "started completed "; })) << replies.Events();
    EXPECT_TRUE(round_trip(channel, replies)) << "the restarted peer's new channel echoes";
    mtp_end_route(route);
    EXPECT_FALSE(btk_msg_transport()->FindAcceptor(nullptr, "echo"))
        << "announced over the channel that ended";
}

TEST(MtpRecovery, TransportChannelAcceptorsAndConnectorsHaveNothingToRecover) {
    btkSockTransport net;
    btkMsgPeer* local = mtp_peer("factory-node");
    btkAcceptorImpl* socketAcceptor = nullptr;
    btkConnectorImpl* socketConnector = nullptr;
    btkChannelAcceptorImpl* acceptor = nullptr;
    btkChannelConnectorImpl* connector = nullptr;
    ASSERT_EQ(net.CreateAcceptor(&socketAcceptor, "127.0.0.1:0", btkEv::kThreaded, nullptr), 0);
    // The connector is never started, so nothing needs to listen at this address.
    ASSERT_EQ(net.CreateConnector(&socketConnector, "127.0.0.1:1", btkEv::kThreaded, nullptr), 0);
    HandlerSlot acceptorHandler;
    HandlerSlot connectorHandler;
    ASSERT_EQ(btk_msg_transport()->CreateChannelAcceptor(&acceptor, socketAcceptor, local, btkEv::kThreaded,
                                                         nullptr, acceptorHandler.Slot(), 0),
              0);
    ASSERT_EQ(btk_msg_transport()->CreateChannelConnector(&connector, socketConnector, nullptr, local,
                                                          btkEv::kThreaded, nullptr, connectorHandler.Slot(),
                                                          0),
              0);
    auto* tcAcceptor = dynamic_cast<btkTCAcceptor*>(acceptor);
    auto* tcConnector = dynamic_cast<btkTCConnector*>(connector);
    ASSERT_NE(tcAcceptor, nullptr);
    ASSERT_NE(tcConnector, nullptr);
    // Three calls on each of two factories, with a socket connector and without one. The pointers
    // begin as null in each round, so the checks below show that a refusal hands out nothing.
    for (btkMsgRecoveryFactory* factory :
         {tcAcceptor->GetRecoveryFactory(), tcConnector->GetRecoveryFactory()}) {
        btkChannelAcceptorImpl* madeAcceptor = nullptr;
        btkChannelConnectorImpl* madeConnector = nullptr;
        EXPECT_EQ(factory->CreateRecoveryAcceptor(&madeAcceptor, socketAcceptor, 0, kCookie),
                  btkMtp::kNotImplemented);
        EXPECT_EQ(factory->CreateRecoveryConnector(&madeConnector, socketConnector, local, kCookie),
                  btkMtp::kNotImplemented);
        EXPECT_EQ(factory->CreateRecoveryConnector(&madeConnector, nullptr, local, kCookie),
                  btkMtp::kNotImplemented);
        EXPECT_EQ(madeAcceptor, nullptr);
        EXPECT_EQ(madeConnector, nullptr);
    }
    // Never started: given up.
    acceptor->Abandon();
    acceptor->Release();
    connector->Abandon();
    connector->Release();
    socketAcceptor->Release();
    socketConnector->Release();
    local->Release();
}

} // namespace
