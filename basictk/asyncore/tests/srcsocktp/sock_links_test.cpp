#include "basictk/asyncore/srcsocktp/sock_links.h"

#include "basictk/baselib/srcnet/socket_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kMessages = 1000;
constexpr int kMessageSize = 16;

// Bytes a read gets without waiting.
int64_t buffered(btkIStream* input) {
    auto* stream = dynamic_cast<btkSocketStream*>(input);
    btkSocketStreamBuf* buffer = stream->EventBuffer()->Buffer();
    return buffer->InputEnd() - buffer->InputBegin();
}

// The receiving side: takes each connection the acceptor announces and reads whole messages.
struct Server : btkAcceptorImpl::EventSink, btkConnectionImpl::EventSink {
    void OnConnectionPending(btkAcceptorImpl* acceptor) override {
        btkCommLinkImpl* link = nullptr;
        if (acceptor->TakePending(&link, nullptr) != 0) {
            return;
        }
        auto* connection = static_cast<btkConnectionImpl*>(link);
        connection->SetSink(this, btkEv::kThreaded, nullptr);
        std::lock_guard<std::mutex> held(guard);
        accepted = connection;
        changed.notify_all();
    }
    void OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) override {
        btkIStream* input = nullptr;
        const int32_t status = connection->OpenInput(&input, nullptr, nullptr);
        if (status != 0) {
            return;
        }
        // Whole messages only: a message started is read to its end.
        while (buffered(input) > 0) {
            char message[kMessageSize + 1] = {};
            if (input->ReadBytes(message, kMessageSize) != kMessageSize) {
                break;
            }
            char expected[kMessageSize + 1];
            std::snprintf(expected, sizeof expected, "message %08d", received);
            std::lock_guard<std::mutex> held(guard);
            wrong += std::strcmp(message, expected) != 0 ? 1 : 0;
            ++received;
            changed.notify_all();
        }
        input->Release();
        connection->ResetInputCountdown();
    }
    void OnConnectionEnd(btkConnectionImpl* connection) override {
        btkIStream* input = nullptr;
        std::lock_guard<std::mutex> held(guard);
        endStatus = connection->OpenInput(&input, nullptr, nullptr);
        ended = true;
        changed.notify_all();
    }
    void OnConnectionFinished(btkConnectionImpl*) override { count_finish(); }
    void OnAcceptorFinished(btkAcceptorImpl*) override { count_finish(); }
    void count_finish() {
        std::lock_guard<std::mutex> held(guard);
        ++finished;
        changed.notify_all();
    }
    // A generous guard against a hang; not a timing check.
    template <typename Done> bool wait(Done done) {
        std::unique_lock<std::mutex> held(guard);
        return changed.wait_for(held, std::chrono::seconds(60), done);
    }

    std::mutex guard;
    std::condition_variable changed;
    btkConnectionImpl* accepted = nullptr;
    int received = 0;
    int wrong = 0;
    bool ended = false;
    int32_t endStatus = -1;
    int finished = 0;
};

struct Client : btkConnectorImpl::EventSink {
    void OnConnected(btkConnectorImpl* connector) override {
        btkCommLinkImpl* link = nullptr;
        const int32_t status = connector->TakePending(&link, nullptr);
        std::lock_guard<std::mutex> held(guard);
        connection = status == 0 ? static_cast<btkConnectionImpl*>(link) : nullptr;
        done = true;
        changed.notify_all();
    }
    void OnConnectorFinished(btkConnectorImpl*) override {
        std::lock_guard<std::mutex> held(guard);
        finished = true;
        changed.notify_all();
    }
    std::mutex guard;
    std::condition_variable changed;
    btkConnectionImpl* connection = nullptr;
    bool done = false;
    bool finished = false;
};

TEST(SockLinks, AConnectorsMessagesReachTheAcceptorsConnectionInOrderAndItsCloseEndsIt) {
    btkSockTransport transport;
    Server server;
    server.AddRef();
    btkAcceptorImpl* acceptor = nullptr;
    ASSERT_EQ(transport.CreateAcceptor(&acceptor, "127.0.0.1:0", btkEv::kThreaded, nullptr), 0);
    ASSERT_TRUE(acceptor->SetSink(&server, btkEv::kThreaded, nullptr));
    ASSERT_EQ(acceptor->Start(0, 0), 0);
    btkCommEndpoint* endpoint = nullptr;
    ASSERT_EQ(acceptor->GetEndpoint(&endpoint), 0);
    const std::string hostPort = endpoint->GetHostPort().c_str();
    endpoint->Release();
    const std::string port = hostPort.substr(hostPort.rfind(':'));

    Client client;
    client.AddRef();
    btkConnectorImpl* connector = nullptr;
    ASSERT_EQ(transport.CreateConnector(&connector, ("otherhost" + port).c_str(), btkEv::kThreaded, nullptr),
              0);
    ASSERT_TRUE(connector->SetSink(&client, btkEv::kThreaded, nullptr));
    ASSERT_EQ(connector->Start(0, 0), 0);
    {
        std::unique_lock<std::mutex> held(client.guard);
        ASSERT_TRUE(client.changed.wait_for(held, std::chrono::seconds(60), [&] { return client.done; }));
    }
    ASSERT_NE(client.connection, nullptr);
    ASSERT_TRUE(server.wait([&] { return server.accepted != nullptr; }));

    for (int i = 0; i < kMessages; ++i) {
        btkOStream* output = nullptr;
        ASSERT_EQ(client.connection->OpenOutput(&output, false, nullptr, nullptr, false, nullptr), 0);
        char message[kMessageSize + 1];
        std::snprintf(message, sizeof message, "message %08d", i);
        output->WriteBytes(message, kMessageSize);
        output->Release(); // the message goes out now, in one piece
    }
    ASSERT_TRUE(server.wait([&] { return server.received == kMessages; }));
    EXPECT_EQ(server.wrong, 0);

    EXPECT_EQ(client.connection->Close(), 0);
    ASSERT_TRUE(server.wait([&] { return server.ended; }));
    EXPECT_EQ(server.endStatus, btkSock::kPeerClosed);

    client.connection->Release();
    server.accepted->Release();
    {
        std::lock_guard<std::mutex> held(acceptor->Lock());
        acceptor->RequestEnd();
    }
    // The sinks live on this stack: every notice to them has come before the test returns.
    EXPECT_TRUE(server.wait([&] { return server.finished == 2; }));
    {
        std::unique_lock<std::mutex> held(client.guard);
        EXPECT_TRUE(client.changed.wait_for(held, std::chrono::seconds(60), [&] { return client.finished; }));
    }
    acceptor->Release();
    connector->Release();
}

} // namespace
