#include "toolkit/async/tests/rpc_server.h"

#include "testing/wait.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/session_packet.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

bool_t code_int(XDR* x, void* value) {
    return xdr_int(x, static_cast<int*>(value));
}

bool_t code_int_pointer(XDR* x, void* object) {
    return xdr_ozm_reference(x, static_cast<void**>(object), sizeof(int), code_int);
}

ozm_xdr_coder int_coder_for(int32_t function) {
    return function == kPacketFunction || function == kProcNeverReply ? code_int_pointer : nullptr;
}

// The packet comes back as an acknowledgement that carries twice the request's value.
void echo_packet(SVCXPRT* transport) {
    int* request = nullptr;
    int* reply = nullptr;
    comm17_packet packet = {};
    packet.request_data = reinterpret_cast<void**>(&request);
    packet.reply_data = reinterpret_cast<void**>(&reply);
    if (!svc_getargs(transport, reinterpret_cast<xdrproc_t>(xdr_comm17_packet),
                     reinterpret_cast<char*>(&packet))) {
        svcerr_decode(transport);
        return;
    }
    int doubled = request != nullptr ? *request * 2 : -1;
    reply = &doubled;
    packet.header.data_kind = kDataAckReply;
    svc_sendreply(transport, reinterpret_cast<xdrproc_t>(xdr_comm17_packet),
                  reinterpret_cast<char*>(&packet));
}

void dispatch(svc_req* request, SVCXPRT* transport) {
    int value = 0;
    switch (request->rq_proc) {
    case kProcNull:
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)),
                      nullptr);
        break;
    case kProcSlowIncrement:
        ulmar::test::wait_until([] { return std::filesystem::exists(kClientWaitingFile); });
        [[fallthrough]];
    case kProcIncrement:
        svc_getargs(transport, reinterpret_cast<xdrproc_t>(xdr_int), reinterpret_cast<char*>(&value));
        ++value;
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(xdr_int), reinterpret_cast<char*>(&value));
        break;
    case kProcCloseConnection:
        _exit(0);
    case kProcEchoPacket:
        echo_packet(transport);
        break;
    default:
        break;
    }
}

} // namespace

void register_packet_coders() {
    comm_register_request_coder_generator(kPacketInterface, 0, int_coder_for);
    comm_register_reply_coder_generator(kPacketInterface, 0, int_coder_for);
}

TestServer::TestServer() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = inet_addr("127.0.0.2");
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 16), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid = fork();
    if (pid == 0) {
        SVCXPRT* transport = svctcp_create(listener, 0, 0);
        if (transport == nullptr || !svc_register(transport, kTestProgram, kTestVersion, dispatch, 0)) {
            _exit(1);
        }
        // A second server while the first lives is not registered; only the port-map test needs it.
        (void)nt_reg_pmap_set(kTestProgram, kTestVersion, IPPROTO_TCP, port);
        (void)!write(ready[1], "r", 1);
        svc_run();
        _exit(0);
    }
    close(listener);
    close(ready[1]);
    char answer = 0;
    EXPECT_EQ(read(ready[0], &answer, 1), 1) << "the test server did not start";
    close(ready[0]);
}

TestServer::~TestServer() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
