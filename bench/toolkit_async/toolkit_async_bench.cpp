// A null remote call over loopback TCP: through the toolkit client's own handle against libtirpc's
// own clnttcp_create handle, both to one libtirpc server in a child process.
#include "toolkit/async/tcp_client.h"
#include "toolkit/async/version_skew.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// The first benchmark to ask for the address forks the server; later ones reuse it. Each benchmark
// then connects its own client before the timed loop, and run_calls times only the round trips
// over that open connection.
TK_MODULE_VERSION(340000000, "2019292");

namespace {

constexpr uint32_t kProgram = 0x40000125;
constexpr uint32_t kVersion = 1;

// xdr_void transfers no data, so calls and replies have empty bodies. Its signature differs from
// xdrproc_t, hence the casts.
const xdrproc_t kNothing = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));

void dispatch(svc_req*, SVCXPRT* transport) {
    svc_sendreply(transport, kNothing, nullptr);
}

// The server lives for the whole run and is killed at exit.
sockaddr_in server_address() {
    static sockaddr_in address = [] {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in bound = {};
        bound.sin_family = AF_INET;
        bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still 0, so the system picks a free one; getsockname below reads it back.
        bind(listener, reinterpret_cast<sockaddr*>(&bound), sizeof bound);
        // Listening before the fork lets a client's connection wait in the backlog until the child
        // serves it.
        listen(listener, 16);
        socklen_t length = sizeof bound;
        getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length);
        // Static, so that the captureless exit handler can use it.
        static pid_t server = fork();
        if (server == 0) {
            SVCXPRT* transport = svctcp_create(listener, 0, 0);
            // Protocol 0 keeps the service out of the port mapper; clients already know the port.
            svc_register(transport, kProgram, kVersion, dispatch, 0);
            svc_run();
            // Skips the exit handlers and stdio buffers inherited from the parent.
            _exit(0);
        }
        close(listener);
        std::atexit([] {
            kill(server, SIGKILL);
            waitpid(server, nullptr, 0);
        });
        return bound;
    }();
    return address;
}

// Takes over the client and destroys it after the loop, also when a call fails, which is why the
// loop breaks instead of returning.
void run_calls(benchmark::State& state, CLIENT* client) {
    if (client == nullptr) {
        state.SkipWithError("no client handle");
        return;
    }
    const timeval wait = {10, 0};
    for (auto _ : state) {
        if (clnt_call(client, NULLPROC, kNothing, nullptr, kNothing, nullptr, wait) != RPC_SUCCESS) {
            state.SkipWithError("call failed");
            break;
        }
    }
    clnt_destroy(client);
}

void BM_OursNullCall(benchmark::State& state) {
    sockaddr_in address = server_address();
    int socket = ulmar_rpc::kAnySocket;
    run_calls(state, ulmar_rpc::clnttcp_create(reinterpret_cast<sockaddr*>(&address), kProgram, kVersion,
                                               &socket, 0, 0));
}

void BM_RefNullCall(benchmark::State& state) {
    sockaddr_in address = server_address();
    int socket = RPC_ANYSOCK;
    run_calls(state, clnttcp_create(&address, kProgram, kVersion, &socket, 0, 0));
}

BENCHMARK(BM_OursNullCall)->Name("ours/null_call");
BENCHMARK(BM_RefNullCall)->Name("ref/null_call");

} // namespace
