#include "basictk/baselib/srcnet/socket.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/streamsrc/events.h"
#include "basictk/baselib/sysquery.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

const btkTimeVal kNoLimit{btkTimeVal::kNoLimit, 0};
const btkTimeVal kShortWait = btkTimeVal::FromSeconds(0.2);
const btkTimeVal kLongWait = btkTimeVal::FromSeconds(10.0);

// A loopback server and one client stream connected to it.
class ConnectedPair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Listen(0, "localhost"));
        std::thread accept([this] { accepted_ = server_.AcceptInto(&served_, kLongWait); });
        btkNetAddress address(server_.GetPort(), "localhost");
        connected_ = client_.Connect(address, kNoLimit);
        accept.join();
        ASSERT_TRUE(connected_);
        ASSERT_TRUE(accepted_);
    }

    btkServerSocket server_;
    btkSocketStream client_;
    btkSocketStream served_;
    bool connected_ = false;
    bool accepted_ = false;
};

std::string read_all(btkSocketStream& stream) {
    std::string bytes;
    char chunk[1000];
    int64_t got;
    while ((got = stream.ReadBytes(chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
}

TEST(ServerSocket, PortZeroBindsAPortTheSystemChoseAndReportsIt) {
    btkServerSocket server;
    ASSERT_TRUE(server.Listen(0, nullptr));
    EXPECT_GT(server.GetPort(), 0);

    btkAddressRecord record;
    ASSERT_EQ(btk_make_address(&record, AF_INET, "localhost", server.GetPort()), 0);
    btkStreamSocket client;
    EXPECT_TRUE(client.ConnectTo(&record));
    EXPECT_TRUE(server.WaitForClient(kLongWait));
}

TEST(ServerSocket, AcceptWithoutClientFailsAfterTheWait) {
    btkServerSocket server;
    ASSERT_TRUE(server.Listen(0, "localhost"));
    btkSocketStream stream;
    EXPECT_FALSE(server.AcceptInto(&stream, btkTimeVal{}));
    EXPECT_EQ(server.Status(), 3u);
    EXPECT_FALSE(stream.IsOpen());
}

TEST(NetAddress, SplitsHostAndPortText) {
    struct Case {
        const char* text;
        const char* host;
        bool has_host;
        int32_t port;
    };
    const Case cases[] = {
        {"server:7001", "server", true, 7001},
        {"server", "server", true, 0},
        {":7001", "", false, 7001},
        {"server:", "server:", true, 0},
    };
    for (const Case& c : cases) {
        btkNetAddress address(c.text);
        EXPECT_EQ(address.HasHost(), c.has_host) << c.text;
        EXPECT_EQ(address.GetPort(), c.port) << c.text;
        if (c.has_host) {
            EXPECT_STREQ(address.GetHost().c_str(), c.host) << c.text;
        }
    }
}

TEST(NetAddress, WithoutHostNamesTheLocalMachine) {
    btkNetAddress address(":80");
    btkString name;
    if (btk_short_host_name(&name) != 1) {
        GTEST_SKIP() << "this machine's name does not resolve";
    }
    EXPECT_STREQ(address.GetHost().c_str(), name.c_str());
    EXPECT_EQ(name.FindChar('.'), -1);
}

TEST(MakeAddress, LoopbackAndWildcardNeedNoLookup) {
    struct Case {
        int family;
        const char* host;
        const char* text;
    };
    const Case cases[] = {
        {AF_INET, "LOCALHOST", "127.0.0.1"}, {AF_INET, "", "127.0.0.1"}, {AF_INET6, "localhost", "::1"},
        {AF_INET, nullptr, "0.0.0.0"},       {AF_INET6, nullptr, "::"},
    };
    for (const Case& c : cases) {
        btkAddressRecord record;
        ASSERT_EQ(btk_make_address(&record, c.family, c.host, 7001), 0) << c.text;
        EXPECT_EQ(record.header.ai_family, c.family);
        EXPECT_EQ(record.header.ai_addr, &record.storage.any);
        EXPECT_EQ(btk_address_port(&record), 7001);
        char text[64] = {};
        const void* raw = c.family == AF_INET ? static_cast<const void*>(&record.storage.v4.sin_addr)
                                              : static_cast<const void*>(&record.storage.v6.sin6_addr);
        inet_ntop(c.family, raw, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(MakeAddress, RefusesBadArgumentsAndUnresolvableHosts) {
    btkAddressRecord record;
    EXPECT_EQ(btk_make_address(nullptr, AF_INET, "localhost", 80), 35);
    EXPECT_EQ(btk_make_address(&record, AF_INET, "localhost", 65536), 35);
    EXPECT_EQ(btk_make_address(&record, 99, nullptr, 80), 35);
    // A numeric IPv4 text asked for as IPv6 does not resolve (and needs no name server).
    EXPECT_EQ(btk_make_address(&record, AF_INET6, "127.0.0.1", 80), 1);
}

TEST(MakeAddress, NameLookupPrefersIPv4) {
    btkAddressRecord record;
    ASSERT_EQ(btk_make_address(&record, AF_UNSPEC, "127.0.0.1", 1239), 0);
    EXPECT_EQ(record.header.ai_family, AF_INET);
    EXPECT_EQ(btk_set_address_port(&record, 1240), 1239);
    EXPECT_EQ(btk_address_port(&record), 1240);
    EXPECT_EQ(btk_set_address_port(&record, 70000), -1);

    unsigned char address[32];
    EXPECT_EQ(btk_resolve_host_address("127.0.0.1", address), 4);
    EXPECT_EQ(address[0], 127);
    EXPECT_EQ(btk_resolve_host_address("::1", address), 16);
    EXPECT_EQ(address[15], 1);
}

TEST_F(ConnectedPair, CarriesSerializedValuesByteExactly) {
    const std::string long_text(10000, 'q');
    std::thread writer([&] {
        client_.Write('A').Write(int16_t{-2}).Write(int32_t{0x01020304}).Write(int64_t{-1});
        client_.Write(1.5).Write("hi").Write(long_text.c_str());
        client_.Close();
    });
    std::string got = read_all(served_);
    writer.join();

    const unsigned char head[] = {'A',  0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0x3F, 0xF8, 0,    0,    0,    0,    0,
                                  0,    0,    0,    0,    2,    'h',  'i',  0,    0,    0x27, 0x10};
    EXPECT_EQ(got, std::string(reinterpret_cast<const char*>(head), sizeof head) + long_text);
    EXPECT_TRUE(served_.State() & BTK_STREAM_EOF);
    EXPECT_FALSE(served_.State() & BTK_STREAM_FAILED);
}

TEST_F(ConnectedPair, ReadsBackWhatThePeerWrote) {
    std::thread writer([&] {
        served_.Write(int32_t{-7353}).Write("record").Write('z');
        served_.Flush();
    });
    int32_t number = 0;
    std::string text;
    char letter = 0;
    client_.Read(number).Read(text).Read(letter);
    writer.join();
    EXPECT_TRUE(client_.IsGood());
    EXPECT_EQ(number, -7353);
    EXPECT_EQ(text, "record");
    EXPECT_EQ(letter, 'z');
}

TEST_F(ConnectedPair, PeerCloseIsEndOfData) {
    served_.Close();
    int32_t number = 0;
    client_.Read(number);
    EXPECT_EQ(client_.State(), uint32_t{BTK_STREAM_EOF});
}

TEST_F(ConnectedPair, SilentPeerFailsTheReadAfterTheTimeout) {
    client_.SetReadTimeout(kShortWait);
    int32_t number = 0;
    client_.Read(number);
    EXPECT_TRUE(client_.State() & BTK_STREAM_FAILED);
    EXPECT_TRUE(client_.IsTimedOut());
}

TEST_F(ConnectedPair, WritingToAClosedPeerFailsWithoutEndingTheProcess) {
    served_.Close();
    const std::string chunk(65536, 'x');
    for (int i = 0; i < 64 && client_.IsGood(); ++i) {
        client_.WriteBytes(chunk.data(), static_cast<int64_t>(chunk.size()));
        client_.Flush();
    }
    EXPECT_TRUE(client_.State() & BTK_STREAM_FAILED);
    EXPECT_NE(client_.Socket()->StatusWord(), 1);
}

TEST_F(ConnectedPair, TriedReadsPeekWithoutTakingTheBytes) {
    char letter = 0;
    EXPECT_EQ(client_.TryReadChar(letter), BTK_TRY_READ_LATER);
    served_.Write('k');
    served_.Flush();
    ASSERT_EQ(client_.Socket()->WaitReady(kLongWait, BTK_SOCK_READ), BTK_SOCK_READY);
    EXPECT_EQ(client_.TryReadChar(letter), BTK_TRY_READ_OK);
    EXPECT_EQ(letter, 'k');
    char again = 0;
    client_.Read(again);
    EXPECT_EQ(again, 'k');

    served_.Close();
    ASSERT_EQ(client_.Socket()->WaitReady(kLongWait, BTK_SOCK_READ), BTK_SOCK_READY);
    EXPECT_EQ(client_.TryReadChar(letter), BTK_TRY_READ_CLOSED);
}

TEST_F(ConnectedPair, ReadinessEventsFireForTheSocket) {
    btkEvent* readable = client_.EventBuffer()->CreateReadEvent();
    btkEvent* writable = client_.EventBuffer()->CreateWriteEvent();
    EXPECT_TRUE(WaitForEvent(writable, kLongWait));
    EXPECT_FALSE(WaitForEvent(readable, btkTimeVal{}));
    served_.Write('r');
    served_.Flush();
    EXPECT_TRUE(WaitForEvent(readable, kLongWait));
    delete readable;
    delete writable;
}

TEST_F(ConnectedPair, PeerAddressIsTheServersPort) {
    btkNetAddress peer;
    ASSERT_TRUE(client_.GetPeerAddress(peer));
    EXPECT_EQ(peer.GetPort(), server_.GetPort());
    EXPECT_TRUE(peer.HasHost());
}

TEST(SocketStream, CarriesDataOverIPv6Loopback) {
    btkServerSocket server;
    if (!server.Listen(0, "::1")) {
        GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
    EXPECT_EQ(server.Socket()->Family(), AF_INET6);
    btkSocketStream served;
    std::thread accept([&] { EXPECT_TRUE(server.AcceptInto(&served, kLongWait)); });
    btkSocketStream client;
    btkNetAddress address(server.GetPort(), "::1");
    bool connected = client.Connect(address, kNoLimit);
    accept.join();
    ASSERT_TRUE(connected);
    EXPECT_EQ(client.Socket()->Family(), AF_INET6);
    client.Write(int32_t{6}).Flush();
    int32_t number = 0;
    served.Read(number);
    EXPECT_EQ(number, 6);
    btkNetAddress peer;
    ASSERT_TRUE(served.GetPeerAddress(peer));
    // Numeric or a name from the hosts file, as the system answers.
    EXPECT_FALSE(peer.GetHost().IsEmpty());
    EXPECT_GT(peer.GetPort(), 0);
}

// A port that nothing listens on: one the system handed out and took back.
int32_t closed_port() {
    btkAcceptSocket socket;
    EXPECT_TRUE(socket.ListenOn(0, AF_INET, "localhost"));
    return socket.Port();
}

TEST(NonBlockingConnect, RefusedConnectIsAFailureNotAConnection) {
    btkAddressRecord record;
    ASSERT_EQ(btk_make_address(&record, AF_INET, "localhost", closed_port()), 0);
    btkNBStreamSocket socket;
    ASSERT_TRUE(socket.Open(AF_INET, SOCK_STREAM, &record));
    if (socket.Connect(&record)) {
        EXPECT_EQ(socket.WaitConnected(kLongWait), BTK_SOCK_WAIT_FAILED);
    }
    EXPECT_NE(socket.StatusWord(), 1);
}

TEST(NonBlockingConnect, ListeningPeerCompletesTheConnect) {
    btkServerSocket server;
    ASSERT_TRUE(server.Listen(0, "localhost"));
    btkAddressRecord record;
    ASSERT_EQ(btk_make_address(&record, AF_INET, "localhost", server.GetPort()), 0);
    btkNBStreamSocket socket;
    ASSERT_TRUE(socket.Open(AF_INET, SOCK_STREAM, &record));
    ASSERT_TRUE(socket.Connect(&record));
    EXPECT_EQ(socket.WaitConnected(kLongWait), BTK_SOCK_READY);
    EXPECT_TRUE(socket.IsNonBlocking());
}

} // namespace
