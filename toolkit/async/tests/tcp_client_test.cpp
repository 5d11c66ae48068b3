#include "basictk/rtlcore/srcwrappers/local_socket.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/session_packet.h"
#include "toolkit/async/tcp_client.h"
#include "toolkit/async/tests/rpc_server.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/wait_hook.h"
#include "toolkit/async/xdr_ext.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "runtime_folder.h"

namespace {

const Session_Id kSession = {8, 4242, 0x0100007f, 99};

class TcpClient : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string folder = make_runtime_folder("tcp-client-rt");
        ASSERT_FALSE(folder.empty());
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        register_packet_coders();
        ozm_session_id_set_current(kSession.sequence, kSession.process_id, kSession.address,
                                   kSession.microseconds);
    }

    sockaddr_in server_address(uint16_t port) const {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = inet_addr("127.0.0.2");
        address.sin_port = htons(port);
        return address;
    }

    CLIENT* connect(uint16_t port) {
        sockaddr_in address = server_address(port);
        int socket = ulmar_rpc::kAnySocket;
        return ulmar_rpc::clnttcp_create(reinterpret_cast<sockaddr*>(&address), kTestProgram, kTestVersion,
                                         &socket, 0, 0);
    }

    static clnt_stat increment(CLIENT* client, uint32_t procedure, int value, int* result, long seconds) {
        const timeval wait = {seconds, 0};
        return clnt_call(client, procedure, ozm_xdr_proc<xdr_int>, reinterpret_cast<char*>(&value),
                         ozm_xdr_proc<xdr_int>, reinterpret_cast<char*>(result), wait);
    }

    TestServer server;
};

TEST_F(TcpClient, CallsReachTheServerAtItsOwnAddress) {
    CLIENT* client = connect(server.port);
    ASSERT_NE(client, nullptr) << clnt_spcreateerror("connect");
    const timeval wait = {10, 0};
    const xdrproc_t nothing = ozm_xdr_proc<xdr_void>;
    EXPECT_EQ(clnt_call(client, kProcNull, nothing, nullptr, nothing, nullptr, wait), RPC_SUCCESS);
    for (int value : {0, 41, -7}) {
        int result = 0;
        ASSERT_EQ(increment(client, kProcIncrement, value, &result, 10), RPC_SUCCESS);
        EXPECT_EQ(result, value + 1);
    }
    clnt_destroy(client);
}

TEST_F(TcpClient, PortZeroIsLookedUpInThePortMap) {
    if (pm_use_real_portmapper()) {
        GTEST_SKIP() << "a real portmapper answers here; the test server registers in the registry map";
    }
    CLIENT* client = connect(0);
    ASSERT_NE(client, nullptr) << clnt_spcreateerror("connect");
    int result = 0;
    EXPECT_EQ(increment(client, kProcIncrement, 1, &result, 10), RPC_SUCCESS);
    EXPECT_EQ(result, 2);
    clnt_destroy(client);
}

// With every reserved port taken (as a busy machine's closing connections leave them) the client
// connects from a port the system chooses. Binding reserved ports needs root; the ports are held only
// while the one client connects.
TEST_F(TcpClient, EveryReservedPortTakenConnectsFromAnyPort) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "reserved ports are refused to this user, which takes the same path";
    }
    std::vector<int> held;
    for (int port = 600; port <= 1024; ++port) {
        const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in any = {};
        any.sin_family = AF_INET;
        any.sin_port = htons(static_cast<uint16_t>(port));
        if (::bind(socket, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0) {
            held.push_back(socket);
        } else {
            ::close(socket);
        }
    }
    CLIENT* client = connect(server.port);
    for (const int socket : held) {
        ::close(socket);
    }
    ASSERT_NE(client, nullptr) << clnt_spcreateerror("connect");
    int result = 0;
    EXPECT_EQ(increment(client, kProcIncrement, 5, &result, 10), RPC_SUCCESS);
    EXPECT_EQ(result, 6);
    clnt_destroy(client);
}

TEST_F(TcpClient, NothingListeningFailsTheCreation) {
    uint16_t port = 0;
    {
        TestServer gone;
        port = gone.port;
    }
    EXPECT_EQ(connect(port), nullptr);
    EXPECT_EQ(rpc_createerr.cf_stat, RPC_SYSTEMERROR);
}

TEST_F(TcpClient, ReadFailures) {
    struct Case {
        const char* what;
        uint32_t procedure;
        long seconds;
        clnt_stat status;
        int system_error;
    } cases[] = {
        {"the peer closes the connection", kProcCloseConnection, 10, RPC_CANTRECV, 10054},
        {"no reply within the wait", kProcNeverReply, 1, RPC_TIMEDOUT, 0},
    };
    for (const Case& c : cases) {
        TestServer own;
        CLIENT* client = connect(own.port);
        ASSERT_NE(client, nullptr) << c.what;
        int result = 0;
        EXPECT_EQ(increment(client, c.procedure, 1, &result, c.seconds), c.status) << c.what;
        rpc_err error = {};
        clnt_geterr(client, &error);
        if (c.system_error != 0) {
            EXPECT_EQ(error.re_errno, c.system_error) << c.what;
        }
        clnt_destroy(client);
    }
}

int hook_calls = 0;
void count_hook_call(intptr_t) {
    if (++hook_calls == 1) {
        std::ofstream{kClientWaitingFile};
    }
}

TEST_F(TcpClient, WaitHookRunsWhileTheCallWaits) {
    CLIENT* client = connect(server.port);
    ASSERT_NE(client, nullptr);
    hook_calls = 0;
    std::filesystem::remove(kClientWaitingFile);
    rpc_set_wait_hook(count_hook_call);
    int result = 0;
    EXPECT_EQ(increment(client, kProcSlowIncrement, 5, &result, 30), RPC_SUCCESS);
    rpc_set_wait_hook(nullptr);
    EXPECT_EQ(result, 6);
    EXPECT_GE(hook_calls, 1);
    clnt_destroy(client);
}

// One session packet travels to the server, which decodes it with the same coder and answers with an
// acknowledgement that carries twice the request's value.
TEST_F(TcpClient, SessionPacketThroughClntCall) {
    CLIENT* client = connect(server.port);
    ASSERT_NE(client, nullptr);
    unsigned char own[4] = {127, 0, 0, 2};
    peer_handle peer = {};
    ASSERT_EQ(add_peer("Comm Peer", kCommTypeRpc, -1, -1, -1, nullptr, 4, &peer), 1);
    PeerChannelAddress request_address = {};
    make_sunrpc_add(&request_address, static_cast<int32_t>(kTestProgram), own, 4);
    ASSERT_EQ(set_peer_out_request_channel(peer, &request_address), 1);

    int value = 21;
    int* request = &value;
    comm17_packet sent = {};
    sent.header = {2,  0,       kPacketInterface, kPacketFunction, 0, kDataQuestion, 31, 1, request_address,
                   {}, kSession};
    sent.request_data = reinterpret_cast<void**>(&request);
    int* reply = nullptr;
    int* no_request = nullptr;
    comm17_packet answer = {};
    answer.reply_data = reinterpret_cast<void**>(&reply);
    answer.request_data = reinterpret_cast<void**>(&no_request);
    const timeval wait = {10, 0};
    ASSERT_EQ(clnt_call(client, kProcEchoPacket, ozm_xdr_proc<xdr_comm17_packet>,
                        reinterpret_cast<char*>(&sent), ozm_xdr_proc<xdr_comm17_packet>,
                        reinterpret_cast<char*>(&answer), wait),
              RPC_SUCCESS);
    EXPECT_EQ(answer.header.data_kind, kDataAckReply);
    EXPECT_EQ(answer.header.request_id, 31);
    EXPECT_EQ(answer.header.function_number, kPacketFunction);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(*reply, 42);
    // The answer came from the peer whose request address it carries.
    peer_handle origin = {};
    ASSERT_EQ(get_last_input_peer(&origin), 1);
    EXPECT_EQ(origin.index, peer.index);
    int32_t version = 0;
    ASSERT_EQ(get_peer_comm_version(peer, &version), 1);
    EXPECT_EQ(version, 2);
    clnt_freeres(client, ozm_xdr_proc<xdr_comm17_packet>, reinterpret_cast<char*>(&answer));
    EXPECT_EQ(reply, nullptr);
    clnt_destroy(client);
    invalidate_peer(peer);
}

// A REPLY whose call goes out but whose answer does not come within the wait counts as acknowledged;
// a QUESTION in the same case fails with the RPC error. (The client's own wait, set on the handle,
// stands for the transport's 30 s.)
TEST_F(TcpClient, AReplyWhoseAnswerDoesNotComeCountsAsAcknowledged) {
    struct Case {
        const char* what;
        int32_t data_kind;
        int32_t status;
        int32_t answered_kind;
    } cases[] = {
        {"REPLY", kDataReply, TRANSP_STATUS_OK, kDataAck},
        {"QUESTION", kDataQuestion, TRANSP_STATUS_RPCERR, kDataQuestion},
    };
    for (const Case& c : cases) {
        TestServer own;
        CLIENT* client = connect(own.port);
        ASSERT_NE(client, nullptr) << c.what;
        timeval one = {1, 0};
        clnt_control(client, CLSET_TIMEOUT, reinterpret_cast<char*>(&one));
        int value = 5;
        int* data = &value;
        Session_transp_data record = {};
        record.comm_version = 2;
        record.comm_type = kCommTypeRpc;
        record.header.interface_number = kPacketInterface;
        record.header.function_number = static_cast<int32_t>(kProcNeverReply);
        record.header.data_kind = c.data_kind;
        record.header.session_id = kSession;
        record.request_data = reinterpret_cast<void**>(&data);
        record.reply_data = reinterpret_cast<void**>(&data);
        std::memcpy(record.channel, &client, sizeof client);
        transp_status status = {};
        send_data_sunrpc_VER_2_0(&record, &status, 1);
        EXPECT_EQ(status.status, c.status) << c.what;
        EXPECT_EQ(record.header.data_kind, c.answered_kind) << c.what;
        clnt_destroy(client);
    }
}

// The peer's client handle is made on first use from its request address (port from the port map)
// and kept while the address stays; another address drops it.
TEST_F(TcpClient, PeerKeepsItsClientWhileTheAddressStays) {
    if (pm_use_real_portmapper()) {
        GTEST_SKIP() << "a real portmapper answers here; the test server registers in the registry map";
    }
    unsigned char server_host[4] = {127, 0, 0, 2};
    PeerChannelAddress address = {};
    make_sunrpc_add(&address, static_cast<int32_t>(kTestProgram), server_host, 4);
    address.version = static_cast<int32_t>(kTestVersion);
    peer_handle peer = {};
    ASSERT_EQ(add_peer("Ozm/Develop", kCommTypeRpc, 2, 0, 0, nullptr, 4, &peer), 1);
    unsigned char channel[kPeerChannelSize] = {};
    EXPECT_EQ(get_peer_out_channel(peer, channel), 0) << "no request address yet";
    ASSERT_EQ(set_peer_out_request_channel(peer, &address), 1);
    ASSERT_EQ(get_peer_out_channel(peer, channel), 1);
    CLIENT* first = nullptr;
    std::memcpy(&first, channel, sizeof first);
    ASSERT_NE(first, nullptr);
    int result = 0;
    EXPECT_EQ(increment(first, kProcIncrement, 9, &result, 10), RPC_SUCCESS);
    EXPECT_EQ(result, 10);

    ASSERT_EQ(set_peer_out_request_channel(peer, &address), 1);
    ASSERT_EQ(get_peer_out_channel(peer, channel), 1);
    CLIENT* same = nullptr;
    std::memcpy(&same, channel, sizeof same);
    EXPECT_EQ(same, first);

    PeerChannelAddress other = address;
    other.version = static_cast<int32_t>(kTestVersion) + 1;
    ASSERT_EQ(set_peer_out_request_channel(peer, &other), 1);
    EXPECT_EQ(get_peer_out_channel(peer, channel), 0) << "no server of that version is registered";
    invalidate_peer(peer);
}

// A client over the pipe of a peer on this computer names that peer's address as its server, not
// loopback: both addresses this computer may go by.
TEST_F(TcpClient, APipeClientNamesThePeersAddressAsItsServer) {
    struct Case {
        const char* own;
        int family;
        unsigned char bytes[16];
        int32_t length;
    };
    const Case cases[] = {
        {"127.0.0.7", AF_INET, {127, 0, 0, 7}, 4},
        {"::1", AF_INET6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        setenv("OZM_COMM_IN_CHANNEL_ADDRESS", c.own, 1);
        PeerChannelAddress address = {};
        make_sunrpc_add(&address, static_cast<int32_t>(kTestProgram), c.bytes, c.length);
        address.version = static_cast<int32_t>(kTestVersion);
        char path[256];
        ASSERT_EQ(comm_pipe_path(address.program, path, sizeof path), 1);
        std::string error;
        const int listener = btk::local_socket::listen_at(path, 4, &error);
        ASSERT_GE(listener, 0) << error;
        CLIENT* client = peer_client_create(&address);
        ASSERT_NE(client, nullptr);
        sockaddr_storage server = {};
        ASSERT_TRUE(clnt_control(client, CLGET_SERVER_ADDR, reinterpret_cast<char*>(&server)));
        EXPECT_EQ(server.ss_family, c.family);
        if (c.family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&server);
            EXPECT_EQ(std::memcmp(&v4->sin_addr, c.bytes, 4), 0);
        } else {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&server);
            EXPECT_EQ(std::memcmp(&v6->sin6_addr, c.bytes, 16), 0);
        }
        clnt_destroy(client);
        close(listener);
        btk::local_socket::remove_file(path);
        unsetenv("OZM_COMM_IN_CHANNEL_ADDRESS");
    }
}

} // namespace
