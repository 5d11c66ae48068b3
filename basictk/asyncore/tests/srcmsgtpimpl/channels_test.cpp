#include "basictk/asyncore/tests/srcmsgtpimpl/mtp_nodes.h"

#include "platform/process/process.h"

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

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    const char* portFile = std::getenv("ASYNCORE_ECHO_PORT_FILE");
    if (portFile == nullptr) {
        GTEST_SKIP() << "only run by the two-process tests of MtpChannels";
    }
    EchoNode node(btkMtp::kRecoverable);
    ASSERT_TRUE(node.ok);
    const std::string temporary = std::string(portFile) + ".tmp";
    std::ofstream(temporary) << node.port;
    std::rename(temporary.c_str(), portFile);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    node.Serve([&] { return std::chrono::steady_clock::now() > end; });
    std::_Exit(1); // not killed: the parent failed
}

// The echo node in a child process, killed when this goes.
struct ChildNode {
    ChildNode() {
        std::vector<std::string> environment;
        for (const char* name : {"ULMAR_REGISTRY_DIR", "XDG_RUNTIME_DIR", "HOME", "PATH"}) {
            if (const char* value = std::getenv(name)) {
                environment.push_back(std::string(name) + "=" + value);
            }
        }
        std::remove("echo_port.txt");
        environment.push_back("ASYNCORE_ECHO_PORT_FILE=echo_port.txt");
        plat::proc::SpawnRequest request;
        request.argv = {"/proc/self/exe", "--gtest_filter=MtpEchoNode.ServesAnEchoAcceptorForAParent"};
        request.environment = &environment;
        if (plat::proc::spawn(request, process) != plat::proc::Result::kOk) {
            return;
        }
        mtp_wait_until([&] { return !(port = read_file("echo_port.txt")).empty(); });
    }
    ~ChildNode() {
        if (process.running()) {
            process.terminate();
            process.wait(-1);
        }
        std::remove("echo_port.txt");
    }
    plat::proc::Process process;
    std::string port;
};

TEST(MtpChannels, AnotherProcessesEchoAcceptorIsLearntAndItsEnvelopesComeBackEqual) {
    btkSockTransport net;
    ChildNode child;
    ASSERT_FALSE(child.port.empty());
    ChannelCatcher routes;
    btkMsgTChannel* route = mtp_connect(net, child.port, routes);
    ASSERT_NE(route, nullptr);
    ASSERT_EQ(route->BecomeDefaultRoute(), 0);
    // The child announces "echo" over the new channel.
    ASSERT_TRUE(mtp_wait_until([] { return btk_msg_transport()->FindAcceptor(nullptr, "echo"); }));

    ChannelCatcher opened;
    int32_t status = -1;
    btkMsgChannelImpl* channel = mtp_open("echo", opened, 0, &status);
    ASSERT_EQ(status, 0) << "a connector to an announced acceptor counts as started";
    ASSERT_NE(channel, nullptr);
    EXPECT_STREQ(channel->GetRemotePeer()->GetName(nullptr).c_str(), "echo");

    for (const int size : {kInlineSize, kSidebandSize}) {
        std::mutex guard;
        std::map<uint64_t, int> sent;
        int wrong = 0;
        ChannelWatcher replies;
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
    btk_msg_transport()->SetDefaultRoute(nullptr);
}

TEST(MtpChannels, AnAcceptorOfThisProcessGivesTwoChannelsThatSendToEachOther) {
    btkMsgPeer* servicePeer = mtp_peer("local-service");
    btkChannelAcceptorImpl* acceptor = nullptr;
    ASSERT_EQ(btk_msg_transport()->CreateChannelAcceptor(&acceptor, nullptr, servicePeer, btkEv::kThreaded,
                                                         nullptr, 0),
              0);
    ChannelCatcher accepted;
    ASSERT_TRUE(acceptor->SetSink(&accepted, btkEv::kThreaded, nullptr));
    ASSERT_EQ(acceptor->Start(0, 0), 0);

    ChannelCatcher opened;
    int32_t status = -1;
    btkMsgChannelImpl* near = mtp_open("local-service", opened, 0, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(near, nullptr);
    btkMsgChannelImpl* far = accepted.Next();
    ASSERT_NE(far, nullptr);
    ChannelWatcher echoing;
    echoing.onEnvelope = &mtp_echo;
    ASSERT_TRUE(far->SetSink(&echoing, btkEv::kThreaded, nullptr));
    std::atomic<int> equal{0};
    ChannelWatcher replies;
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
    EXPECT_EQ(echoing.Received(), 1);

    // Two channels accepted one after the other get proxies of their own.
    ChannelCatcher second;
    btkMsgChannelImpl* again = mtp_open("local-service", second, 0, &status);
    ASSERT_NE(again, nullptr);
    btkMsgChannelImpl* farAgain = accepted.Next();
    ASSERT_NE(farAgain, nullptr);
    EXPECT_NE(farAgain->GetContextWord(), far->GetContextWord());
    servicePeer->Release();
}

TEST(MtpChannels, AConnectWithNeitherAnAcceptorHereNorARouteFailsWithNoRoute) {
    ChannelCatcher opened;
    int32_t status = -1;
    EXPECT_EQ(mtp_open("nobody-serves-this", opened, 0, &status), nullptr);
    EXPECT_EQ(status, btkMsg::kNoRoute);
}

} // namespace
