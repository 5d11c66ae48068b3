// The end of a session as an application served over RPC sees it: the session announces that it
// goes away, the registered exit callback runs and ends the session, and outside prod mode the
// application's main routine is entered again.
#include "toolkit/async/app/app_main.h"
#include "toolkit/async/app/app_services.h"
#include "toolkit/async/app/app_start.h"
#include "toolkit/async/callback_trace.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/tests/session_pair.h"
#include "toolkit/utils/client/client_calls.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Registered {
    int32_t notify_status = 1;
    int32_t registered = 0;
};

struct Asked {
    int32_t delivered = -1;
};

template <typename Args> rpc_reply_record* zero_status(void*) {
    static Args result;
    static rpc_reply_record reply;
    result = {0};
    reply = {0, 0, &result};
    return &reply;
}

bool_t code_int_record(XDR* xdrs, void* data, int) {
    return xdr_int(xdrs, static_cast<int32_t*>(data));
}

int set_up_session() {
    static rpc_service_entry table[kRpcFunctionCount] = {};
    table[kRpcFn_ozm_notify_on_svr_exit].routine = zero_status<rpc_result_ozm_notify_on_svr_exit>;
    table[kRpcFn_ozm_term].routine = zero_status<rpc_result_ozm_term>;
    return setup_clientside_rpc(0, table, kRpcFunctionCount, rpc_request_coder, rpc_reply_coder,
                                code_int_record, code_int_record, rpc_max_request_size, rpc_max_reply_size,
                                sizeof(int32_t), sizeof(int32_t), nullptr, 0);
}

std::string output_path() {
    return std::string(::testing::TempDir()) + "session_end_" + std::to_string(getpid()) + ".txt";
}

// The application's output goes to a file the test reads once the application has ended.
int set_up_application(const std::string& output) {
    if (std::freopen(output.c_str(), "w", stdout) == nullptr) {
        return 0;
    }
    return setup_serverside_rpc(0, service_table_of_callbacks(), kCallbackServiceCount, rpc_request_coder,
                                rpc_reply_coder, ozm_cb_xdr_in, ozm_cb_xdr_out, rpc_max_request_size,
                                rpc_max_reply_size, kCallbackArgumentBytes, kCallbackResultBytes,
                                kProgramPlaceholder, 0, 0, 0);
}

// Ends the session from inside the session's exit notice, outside prod mode.
void on_server_exit() {
    std::printf("server exit noticed\n");
    std::fflush(stdout);
    ozm_term();
    std::printf("ozm_term returned\n");
    std::exit(0);
}

Registered register_exit_notice(peer_handle session) {
    rpc_set_default_peer(0, session);
    rpc_set_prod_mode(0, 1);
    Registered r;
    r.notify_status = ozm_notify_on_svr_exit(on_server_exit);
    r.registered = ozm_svr_exit_callback() == on_server_exit;
    rpc_set_prod_mode(0, 0);
    return r;
}

// The session answers the application's calls until the test lets it go on.
void serve_until_go(int control) {
    pollfd go = {control, POLLIN, 0};
    while (poll(&go, 1, 0) == 0) {
        comm_engine_serve(1, 0);
    }
    session_pair::wait_for_go(control);
}

Asked announce_exit(peer_handle application, int32_t program, int control) {
    serve_until_go(control);
    const int slot = rpc_find_free_server_slot(0);
    rpc_register_server_peer(0, slot, "localhost", program, application, 0);
    rpc_call_header_cs request = {};
    int32_t argument = 0;
    request.function_code = kCallbackServerExit;
    request.data = &argument;
    rpc_reply_record reply = {};
    Asked a;
    a.delivered = call_server(0, program, kCallbackServerExit, &request, &reply, 1);
    return a;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SessionEnd, ExitNoticeRunsTheCallbackAndOzmTermEntersTheMainRoutine) {
    ASSERT_FALSE(session_pair::prepare_runtime(ULMAR_MSG_MODULE).empty());
    const std::string output = output_path();
    session_pair::Node<Registered> application([&output] { return set_up_application(output); },
                                               register_exit_notice);
    const int32_t program = application.program();
    ASSERT_NE(program, 0);
    session_pair::Node<Asked> session(set_up_session, [program](peer_handle peer, int control) {
        return announce_exit(peer, program, control);
    });
    session_pair::pair(application, session);
    const Registered r = application.report();
    EXPECT_EQ(r.notify_status, 0);
    EXPECT_EQ(r.registered, 1);
    session.go();
    int status = 0;
    ASSERT_EQ(waitpid(application.pid(), &status, 0), application.pid());
    ASSERT_TRUE(WIFEXITED(status));
    // The main routine, entered with no arguments, ends the program with 1.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_text(output), "server exit noticed\n"
                                 "ozmdevelop: insufficient arguments; need 2 arguments:\n"
                                 "(1) own RPC program #\n"
                                 "(2) root directory path for application text files.\n");
    std::remove(output.c_str());
}

struct Waited {
    int32_t result = -1;
    int32_t compat_calls = -1;
    int32_t result_without_module = -1;
    int32_t compat_calls_after = -1;
};

int compat_calls = 0;
int count_compat(int32_t) {
    ++compat_calls;
    return 1;
}

// An application that others start asks its message module for a session while it waits; nobody
// connects, so the wait ends after WAIT_FROZME seconds. Without a message module it cannot ask.
TEST(SessionEnd, AWaitNotStartedByUsAsksForASessionUntilItsTimeOut) {
    // One runtime folder for the program: the other test may have made it.
    if (std::getenv("OZM_COMM_MSG_EXE") == nullptr) {
        ASSERT_FALSE(session_pair::prepare_runtime(ULMAR_MSG_MODULE).empty());
    }
    setenv("WAIT_FROZME", "1", 1);
    session_pair::Node<Waited> application([] { return comm_layer_initialize(0); },
                                           [](peer_handle) {
                                               Waited waited;
                                               comm_set_compat_request_function(count_compat);
                                               waited.result = wait_for_ozme(nullptr, 0);
                                               waited.compat_calls = compat_calls;
                                               set_mm_mode(3);
                                               waited.result_without_module = wait_for_ozme(nullptr, 0);
                                               waited.compat_calls_after = compat_calls;
                                               return waited;
                                           });
    session_pair::Node<Waited> unused([] { return comm_layer_initialize(0); },
                                      session_pair::serve_forever<Waited>);
    session_pair::pair(application, unused);
    const Waited waited = application.report();
    unsetenv("WAIT_FROZME");
    EXPECT_EQ(waited.result, 0);
    EXPECT_GE(waited.compat_calls, 1) << "the faked session reached the compat function";
    EXPECT_EQ(waited.result_without_module, 0);
    EXPECT_EQ(waited.compat_calls_after, waited.compat_calls);
}

} // namespace
