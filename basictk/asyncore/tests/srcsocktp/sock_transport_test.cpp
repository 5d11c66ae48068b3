#include "basictk/asyncore/srcsocktp/sock_transport.h"

#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SockTransport, ListenersBindLoopbackUnlessTheAddressNamesAHost) {
    struct Case {
        const char* address;
        const char* host;
        int32_t port;
    };
    const Case cases[] = {
        {nullptr, "127.0.0.1", 0},           {":7000", "127.0.0.1", 7000}, {"h:notaport", "h", 0},
        {"10.1.2.3:7001", "10.1.2.3", 7001}, {"", "127.0.0.1", 0},
    };
    for (const Case& c : cases) {
        btkString host;
        int32_t port = -1;
        btkSockTransport::ListenAddress(c.address, &host, &port);
        EXPECT_STREQ(host.c_str(), c.host) << (c.address ? c.address : "(none)");
        EXPECT_EQ(port, c.port) << (c.address ? c.address : "(none)");
    }
    btkString host;
    int32_t port = 0;
    btkSockTransport::ConnectAddress("otherhost:7000", &host, &port);
    EXPECT_STREQ(host.c_str(), "127.0.0.1");
    EXPECT_EQ(port, 7000);
}

TEST(SockTransport, RegistersAsNetAndMakesEndpointsFromUrls) {
    btkSockTransport transport;
    EXPECT_EQ(FindTransport("net", 2, 1), &transport);
    EXPECT_EQ(FindTransport("net", 1, -1), nullptr);
    EXPECT_STREQ(transport.MakeURL("h:5").c_str(), "net://h:5");
    EXPECT_STREQ(transport.NormalizeAddress("net://somehost:5000").c_str(), "somehost:5000");

    btkCommEndpoint* endpoint = nullptr;
    ASSERT_EQ(transport.MakeEndpoint(&endpoint, "net://somehost:5000"), 0);
    EXPECT_STREQ(endpoint->GetURL().c_str(), "net://somehost:5000");
    EXPECT_STREQ(endpoint->GetHostPort().c_str(), "somehost:5000");
    btkCommEndpoint* copy = endpoint->Clone();
    EXPECT_STREQ(copy->GetURL().c_str(), "net://somehost:5000");
    EXPECT_STREQ(copy->GetHostPort().c_str(), "localhost:5000");
    copy->Release();
    endpoint->Release();
    EXPECT_EQ(transport.MakeEndpoint(nullptr, "x:1"), btkComm::kInvalidArg);
}

TEST(SockTransport, ListensOnASystemChosenLoopbackPortThatAClientReaches) {
    btkServerSocket server;
    btkSockConnectionPoint* endpoint = nullptr;
    ASSERT_EQ(btkSockTransport::Listen(server, nullptr, &endpoint), 0);
    ASSERT_NE(endpoint, nullptr);
    EXPECT_GT(endpoint->Port(), 0);
    EXPECT_EQ(endpoint->Port(), server.GetPort());
    // The endpoint names no host: its URL carries what an address without one answers, this machine.
    btkNetAddress unnamed(server.GetPort());
    EXPECT_STREQ(endpoint->GetURL().c_str(),
                 ("net://" + std::string(unnamed.GetHost().c_str()) + ":" + std::to_string(server.GetPort())).c_str());

    btkSocketStream client;
    btkNetAddress address(server.GetPort(), "127.0.0.1");
    ASSERT_TRUE(client.Connect(address, btkTimeVal{10, 0}));
    btkSocketStream accepted;
    ASSERT_TRUE(server.AcceptInto(&accepted, btkTimeVal{10, 0}));
    client.Write(int32_t{4711}).Flush();
    int32_t value = 0;
    accepted.Read(value);
    EXPECT_EQ(value, 4711);

    // The same port again is refused while the first listener holds it.
    btkServerSocket second;
    const std::string taken = ":" + std::to_string(server.GetPort());
    EXPECT_EQ(btkSockTransport::Listen(second, taken.c_str(), nullptr), btkSock::kPortInUse);
    endpoint->Release();
}

} // namespace
