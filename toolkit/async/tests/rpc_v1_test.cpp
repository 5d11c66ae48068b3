// An application calling a CAD session that speaks the version-1 protocol: the session is a small
// libtirpc server in a child process that answers by the argument's value (final, retry first, or an
// acknowledgement with the answer sent back later as a call of its own), and counts the prods at its
// compatibility port.
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/tests/session_pair.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/xdr_ext.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kSessionProgram = 0x4ABC0001;
constexpr int32_t kFunction = 9;
// What the argument asks of the session.
enum : int32_t {
    kAnswerFinal = 10,
    kAnswerRetryFirst = 20,
    kAnswerLater = 30,
    kTellHeader = 50,
    kTellProds = 60
};

struct Request {
    char* host = nullptr;
    uint32_t program = 0;
    uint32_t version = 0;
    uint32_t code = 0;
    uint32_t flags = 0;
    int32_t function_code = 0;
    int32_t value = 0;
};

bool_t decode_request(XDR* x, Request* r) {
    return xdr_ozm_string(x, &r->host, 256) && xdr_u_int(x, &r->program) && xdr_u_int(x, &r->version) &&
           xdr_u_int(x, &r->code) && xdr_u_int(x, &r->flags) && xdr_int(x, &r->function_code) &&
           xdr_int(x, &r->value);
}

struct Answer {
    int32_t first_word;
    int32_t function_code;
    int32_t value;
};

bool_t encode_answer(XDR* x, Answer* a) {
    return xdr_int(x, &a->first_word) &&
           (a->first_word != 0 || (xdr_int(x, &a->function_code) && xdr_int(x, &a->value)));
}

int prods = 0;
int retries_asked = 0;
Request last = {};

xdrproc_t proc(bool_t (*coder)(XDR*, Request*)) {
    return reinterpret_cast<xdrproc_t>(coder);
}

// The later answer goes to the caller's program at the version the caller named.
void answer_later(const Request& request, Answer answer) {
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port =
        htons(static_cast<uint16_t>(nt_reg_pmap_get(request.program, request.version, IPPROTO_TCP)));
    int socket = RPC_ANYSOCK;
    CLIENT* client = clnttcp_create(&target, request.program, request.version, &socket, 0, 0);
    if (client == nullptr) {
        return;
    }
    const timeval timeout = {20, 0};
    clnt_call(client, 1, reinterpret_cast<xdrproc_t>(encode_answer), reinterpret_cast<char*>(&answer),
              reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr, timeout);
    clnt_destroy(client);
}

void dispatch(svc_req* call, SVCXPRT* transport) {
    if (call->rq_proc == 0) {
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)),
                      nullptr);
        return;
    }
    Request request;
    if (call->rq_proc != kFunction ||
        !svc_getargs(transport, proc(decode_request), reinterpret_cast<char*>(&request))) {
        svcerr_decode(transport);
        return;
    }
    Answer answer = {0, request.function_code, request.value + 1};
    switch (request.value) {
    case kAnswerRetryFirst:
        if (retries_asked++ == 0) {
            answer = {3, 0, 0};
        }
        break;
    case kTellHeader:
        answer.value = static_cast<int32_t>(last.version * 1000 + last.code * 10 +
                                            (last.host != nullptr && *last.host != 0));
        break;
    case kTellProds:
        answer.value = prods;
        break;
    default:
        break;
    }
    if (request.value != kTellHeader) {
        last = request;
    }
    if (request.value == kAnswerLater) {
        Answer ack = {1, 0, 0};
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(encode_answer), reinterpret_cast<char*>(&ack));
        answer_later(request, answer);
        return;
    }
    svc_sendreply(transport, reinterpret_cast<xdrproc_t>(encode_answer), reinterpret_cast<char*>(&answer));
}

int loopback_listener(uint16_t* port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

[[noreturn]] void run_session(int prod_listener, int ready) {
    uint16_t port = 0;
    const int fd = loopback_listener(&port);
    SVCXPRT* transport = fd < 0 ? nullptr : svctcp_create(fd, 0, 0);
    if (transport == nullptr || !svc_register(transport, kSessionProgram, 1, dispatch, 0) ||
        !nt_reg_pmap_set(kSessionProgram, 1, IPPROTO_TCP, port)) {
        _exit(1);
    }
    (void)!write(ready, "r", 1);
    for (;;) {
        fd_set readable = svc_fdset;
        FD_SET(prod_listener, &readable);
        if (select(FD_SETSIZE, &readable, nullptr, nullptr, nullptr) <= 0) {
            continue;
        }
        if (FD_ISSET(prod_listener, &readable)) {
            FD_CLR(prod_listener, &readable);
            const int prod = accept(prod_listener, nullptr, nullptr);
            char word[4];
            if (prod >= 0 && read(prod, word, sizeof word) == 4) {
                ++prods;
            }
            close(prod);
        }
        svc_getreqset(&readable);
    }
}

bool_t code_int_record(XDR* xdrs, void* data, int) {
    return xdr_int(xdrs, static_cast<int32_t*>(data));
}

class VersionOneSession : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(session_pair::prepare_runtime(ULMAR_MSG_MODULE).empty());
        prod_listener_ = loopback_listener(&prod_port_);
        ASSERT_GE(prod_listener_, 0);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        session_ = fork();
        if (session_ == 0) {
            close(ready[0]);
            run_session(prod_listener_, ready[1]);
        }
        close(ready[1]);
        char go = 0;
        ASSERT_EQ(read(ready[0], &go, 1), 1) << "the version-1 session did not start";
        close(ready[0]);
        close(prod_listener_);
        // Mode 2 serves version-1 calls on the in channel's own port.
        set_mm_mode(2);
        ASSERT_EQ(setup_serverside_rpc(0, nullptr, 0, code_int_record, code_int_record, nullptr, nullptr,
                                       sizeof(int32_t), sizeof(int32_t), 0, 0, kProgramPlaceholder, 0, 0, 0),
                  1);
    }
    static void TearDownTestSuite() {
        kill(session_, SIGKILL);
        waitpid(session_, nullptr, 0);
    }

    // The session as a peer without a message module, of the given peer type.
    static peer_handle session_peer(int32_t peer_type) {
        PeerChannelAddress address = {};
        const unsigned char loopback[4] = {127, 0, 0, 1};
        EXPECT_EQ(make_sunrpc_add(&address, static_cast<int32_t>(kSessionProgram), loopback, 4), 1);
        address.version = 1;
        const PeerChannelAddress none = {};
        peer_handle peer = {};
        EXPECT_EQ(add_peer("Ozm/Develop", kCommTypeRpc, 0, 0, static_cast<int32_t>(kSessionProgram), &none,
                           peer_type, &peer),
                  1);
        EXPECT_EQ(set_peer_out_request_channel(peer, &address), 1);
        return peer;
    }

    // One call of the function with the value, the session being the default peer in a prod call.
    static int call(peer_handle peer, int32_t value, int32_t* answer) {
        rpc_set_default_peer(0, peer);
        rpc_set_prod_call_active(1);
        rpc_call_header request = {};
        request.function_code = kFunction;
        request.data = &value;
        *answer = -1;
        rpc_reply_record reply = {};
        reply.data = answer;
        const int result = call_client(0, kFunction, &request, &reply, 0);
        rpc_set_prod_call_active(0);
        return result;
    }

    static inline pid_t session_ = -1;
    static inline int prod_listener_ = -1;
    static inline uint16_t prod_port_ = 0;
};

TEST_F(VersionOneSession, CallsAreAnsweredAtOnceAfterARetryOrLater) {
    const peer_handle peer = session_peer(3);
    struct Case {
        int32_t value;
        int32_t answer;
    };
    for (const Case c : {Case{kAnswerFinal, kAnswerFinal + 1}, Case{kAnswerRetryFirst, kAnswerRetryFirst + 1},
                         Case{kAnswerLater, kAnswerLater + 1}}) {
        int32_t answer = 0;
        EXPECT_EQ(call(peer, c.value, &answer), 1) << c.value;
        EXPECT_EQ(rpc_get_last_call_status(), 0) << c.value;
        EXPECT_EQ(answer, c.answer) << c.value;
        EXPECT_EQ(comm_stack_is_empty(), 1) << c.value;
    }
    // The request named this computer, version 1 and the call-back code of type index 0.
    int32_t header = 0;
    EXPECT_EQ(call(peer, kTellHeader, &header), 1);
    EXPECT_EQ(header, 1 * 1000 + 1 * 10 + 1);
    invalidate_peer(peer);
}

TEST_F(VersionOneSession, ACompatibilityPeerIsProddedBeforeEveryCallButTheFirst) {
    const peer_handle peer = session_peer(kPeerTypeCompat);
    ASSERT_EQ(set_peer_compat_info(peer, 0, prod_port_), 1);
    int32_t prods_seen = -1;
    EXPECT_EQ(call(peer, kTellProds, &prods_seen), 1);
    EXPECT_EQ(prods_seen, 0) << "the first prod only marks the peer";
    EXPECT_EQ(call(peer, kTellProds, &prods_seen), 1);
    EXPECT_EQ(prods_seen, 1);
    int32_t prodded = 0;
    int32_t port = 0;
    EXPECT_EQ(get_peer_compat_info(peer, &prodded, &port), 1);
    EXPECT_EQ(prodded, 1);
    EXPECT_EQ(port, prod_port_);
    invalidate_peer(peer);
}

TEST_F(VersionOneSession, AProdThatCannotConnectFailsTheCallAndDropsThePeer) {
    const peer_handle peer = session_peer(kPeerTypeCompat);
    uint16_t closed_port = 0;
    close(loopback_listener(&closed_port));
    ASSERT_EQ(set_peer_compat_info(peer, 1, closed_port), 1);
    int32_t answer = 0;
    EXPECT_EQ(call(peer, kAnswerFinal, &answer), 0);
    EXPECT_NE(rpc_get_last_call_status(), 0);
    EXPECT_EQ(peer_handle_valid(peer), 0);
    // prod_client against a version-1 default peer that cannot be prodded fails the same way.
    const peer_handle other = session_peer(kPeerTypeCompat);
    ASSERT_EQ(set_peer_compat_info(other, 1, closed_port), 1);
    rpc_set_default_peer(0, other);
    int32_t value = kAnswerFinal;
    rpc_call_header request = {};
    request.function_code = kFunction;
    request.data = &value;
    rpc_reply_record reply = {};
    reply.data = &answer;
    EXPECT_EQ(prod_client(0, kFunction, &request, &reply, 0), 0);
    EXPECT_EQ(rpc_get_last_call_status(), 2);
}

} // namespace
