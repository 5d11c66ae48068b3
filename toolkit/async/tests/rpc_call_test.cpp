// The call path between two processes: an application set up as the server side calls a CAD session
// set up as the client side by function number, through the generated client stubs; each process
// with its own stand-in message module.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/rpc_records.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_manager.h"
#include "toolkit/async/tests/session_pair.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What the application reports of its calls.
struct Report {
    // The statuses start at values that the tests do not expect, so a call that never ran cannot
    // pass for a success. The members are plain values without pointers, because the report is
    // filled in one process and examined in another.
    int32_t load_status = 1;
    uint64_t model = 0;
    int32_t window_status = 1;
    int32_t window = 0;
    int32_t name_status = 1;
    char16_t name[32] = {};
    int32_t last_status = -1;
    int32_t server_result = -1;
    int32_t server_value = 0;
    int32_t server_error = 0;
};

// The CAD session's answers: OzmMdlLoad gives model 77 for "/models/part.prt" (else -4), OzmMdlWindowGet
// gives window 5 for model 77, OzmMdlNameGet the name "PART".
rpc_reply_record* serve_load(void* request) {
    // Both records are static because the returned reply points to the result and is read after
    // this function has returned. The next call overwrites them.
    static rpc_result_OzmMdlLoad result;
    static rpc_reply_record reply;
    const auto* args = static_cast<rpc_args_OzmMdlLoad*>(static_cast<rpc_call_header*>(request)->data);
    result = {};
    // The null check comes first, since building a u16string from a null pointer is undefined.
    result.status = args->path != nullptr && std::u16string(args->path) == u"/models/part.prt" &&
                            args->type == OZM_MDL_PART
                        ? 0
                        : OZM_TK_E_NOT_FOUND;
    // A failed load leaves the model at 0, so a later OzmMdlWindowGet for it fails as well.
    result.model = result.status == 0 ? 77 : 0;
    reply = {0, 0, &result};
    return &reply;
}

rpc_reply_record* serve_window(void* request) {
    static rpc_result_OzmMdlWindowGet result;
    static rpc_reply_record reply;
    const auto* args = static_cast<rpc_args_OzmMdlWindowGet*>(static_cast<rpc_call_header*>(request)->data);
    // Model 77 gives status 0 and window 5; any other model gives OZM_TK_E_NOT_FOUND and window 0.
    result = {args->model == 77 ? 0 : OZM_TK_E_NOT_FOUND, args->model == 77 ? 5 : 0};
    reply = {0, 0, &result};
    return &reply;
}

rpc_reply_record* serve_name(void*) {
    static rpc_result_OzmMdlNameGet result;
    static rpc_reply_record reply;
    result = {};
    // copy writes the four characters without a terminator; the zeroed record supplies it.
    std::u16string(u"PART").copy(result.name, 4);
    reply = {0, 0, &result};
    return &reply;
}

const rpc_service_entry* session_services() {
    // Indexed by function number over the full range. Rows not filled in here keep a null routine.
    static rpc_service_entry table[kRpcFunctionCount] = {};
    table[kRpcFn_OzmMdlLoad].routine = serve_load;
    table[kRpcFn_OzmMdlWindowGet].routine = serve_window;
    table[kRpcFn_OzmMdlNameGet].routine = serve_name;
    return table;
}

bool_t code_int_record(XDR* xdrs, void* data, int) {
    return xdr_int(xdrs, static_cast<int32_t*>(data));
}

// The session codes its callbacks' records as single integers.
int set_up_session() {
    // Two sets of coders are passed: the per-function ones for calls that the session serves, and
    // the integer coder with its size for calls that go out to the application's callbacks.
    return setup_clientside_rpc(0, session_services(), kRpcFunctionCount, rpc_request_coder, rpc_reply_coder,
                                code_int_record, code_int_record, rpc_max_request_size, rpc_max_reply_size,
                                sizeof(int32_t), sizeof(int32_t), nullptr, 0);
}

int set_up_application() {
    // This application offers no callbacks, hence the null table with count 0 and the null
    // callback coders.
    return setup_serverside_rpc(0, nullptr, 0, rpc_request_coder, rpc_reply_coder, nullptr, nullptr,
                                rpc_max_request_size, rpc_max_reply_size, 0, 0, kProgramPlaceholder, 0, 0, 0);
}

// The application's callback 5 answers its argument plus one.
constexpr int32_t kCallbackIncrement = 5;

rpc_reply_record* serve_increment(void* request) {
    static int32_t answer;
    static rpc_reply_record reply;
    // Reads the argument through the header's data pointer, so 41 gives 42. The answer is static
    // for the same reason as the results above.
    answer = *static_cast<int32_t*>(static_cast<rpc_call_header_cs*>(request)->data) + 1;
    reply = {0, 0, &answer};
    return &reply;
}

int set_up_application_with_callbacks() {
    // Six rows, so that index 5 lies inside the table.
    static rpc_service_entry callbacks[kCallbackIncrement + 1] = {};
    callbacks[kCallbackIncrement].routine = serve_increment;
    return setup_serverside_rpc(0, callbacks, kCallbackIncrement + 1, rpc_request_coder, rpc_reply_coder,
                                code_int_record, code_int_record, rpc_max_request_size, rpc_max_reply_size,
                                sizeof(int32_t), sizeof(int32_t), kProgramPlaceholder, 0, 0, 0);
}

using Node = session_pair::Node<Report>;
constexpr auto serve_forever = session_pair::serve_forever<Report>;

// The application's calls, the session being its default peer in prod mode.
Report application_calls(peer_handle session) {
    // Peer and mode have to be set before the first stub call. Without them a stub returns
    // OZM_TK_COMM_ERROR, as the local test further down shows.
    rpc_set_default_peer(0, session);
    rpc_set_prod_mode(0, 1);
    Report report;
    OzmMdl model = nullptr;
    report.load_status = OzmMdlLoad(u"/models/part.prt", OZM_MDL_PART, 0, &model);
    // The handle is a number in pointer form: the session's 77 comes back as the pointer value 77
    // and is never dereferenced here.
    report.model = reinterpret_cast<uintptr_t>(model);
    // Takes the handle from the load, so the expected window 5 also proves that 77 made the way
    // back to the session.
    report.window_status = OzmMdlWindowGet(model, &report.window);
    report.name_status = OzmMdlNameGet(model, report.name);
    // Read last, so it tells the outcome of OzmMdlNameGet.
    report.last_status = rpc_get_last_call_status();
    return report;
}

std::string read_text(const std::string& path) {
    // A file that cannot be opened gives an empty string, which the searches of the trace test
    // then report as not found.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RpcCall : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once before the first test. The folder it returns also takes the trace file, and an
        // empty name means that preparing failed.
        runtime_ = session_pair::prepare_runtime(ULMAR_MSG_MODULE);
        ASSERT_FALSE(runtime_.empty());
    }
    static void pair(Node& a, Node& b) { session_pair::pair(a, b); }
    static inline std::string runtime_;
};

TEST_F(RpcCall, ApplicationCallsTheSessionByFunctionNumber) {
    // A node gets a set-up function and the work to do once it is paired. The session is declared
    // first and so destroyed last, after the application that calls it.
    Node session(set_up_session, serve_forever);
    Node application(set_up_application, application_calls);
    pair(application, session);
    const Report report = application.report();
    EXPECT_EQ(report.load_status, 0);
    EXPECT_EQ(report.model, 77u);
    EXPECT_EQ(report.window_status, 0);
    EXPECT_EQ(report.window, 5);
    EXPECT_EQ(report.name_status, 0);
    EXPECT_EQ(std::u16string(report.name), u"PART");
    EXPECT_EQ(report.last_status, 0);
}

TEST_F(RpcCall, TraceShowsSendingReceivedAndTheData) {
    const std::string trace = runtime_ + "/trace.txt";
    Node session(set_up_session, serve_forever);
    Node application(
        [trace] {
            // The variable must be set before the flags are refreshed, and both before set-up. All
            // this happens inside the application's process, so the test's own environment and
            // standard output stay as they are.
            setenv("OZMDEV_ULMAR_DEBUG", "3", 1);
            rpc_trace_flags_refresh();
            if (std::freopen(trace.c_str(), "w", stdout) == nullptr) {
                // Ends the set-up early with 0 rather than letting the trace go to the old output.
                return 0;
            }
            return set_up_application();
        },
        application_calls);
    pair(application, session);
    EXPECT_EQ(application.report().load_status, 0);
    const std::string text = read_text(trace);
    const size_t sending = text.find("Foreign program : [OzmMdlLoad] (Sending)");
    ASSERT_NE(sending, std::string::npos) << text;
    // Searching onward from the previous hit checks the order as well: the data must follow the
    // sending line. The type shows as 2, the number behind OZM_MDL_PART.
    const size_t data =
        text.find("Data...\n\tpath (wchar_t*) : [/models/part.prt]\n\ttype (int) : [2]\n", sending);
    EXPECT_NE(data, std::string::npos) << text;
    const size_t received = text.find("Foreign program : [OzmMdlLoad] (Received)", sending);
    ASSERT_NE(received, std::string::npos) << text;
    // Searched from the received line, so the 77 has to belong to the result and not to the
    // request.
    EXPECT_NE(text.find("\tmodel (u_int) : [77]\n", received), std::string::npos) << text;
    EXPECT_NE(text.find("Done displaying data in Foreign program\n"
                        "----------------------------------------------\n",
                        received),
              std::string::npos)
        << text;
}

TEST_F(RpcCall, SessionCallsBackAnApplicationServer) {
    Node application(set_up_application_with_callbacks, serve_forever);
    const int32_t program = application.program();
    ASSERT_NE(program, 0);
    // The roles are turned round here: the session calls and the application serves. The program
    // number is captured by value, as the lambda does its work in the session's process.
    Node session(set_up_session, [program](peer_handle peer) {
        Report report;
        const int slot = rpc_find_free_server_slot(0);
        // call_server finds its target by program number, so the application must be registered in
        // a free slot before the call.
        rpc_register_server_peer(0, slot, "localhost", program, peer, 0);
        rpc_call_header_cs request = {};
        int32_t argument = 41;
        request.function_code = kCallbackIncrement;
        request.data = &argument;
        rpc_reply_record reply = {};
        report.server_result = call_server(0, program, kCallbackIncrement, &request, &reply, 1);
        // Reads the answer only if there is one; 0 then differs clearly from the expected 42.
        report.server_value = reply.data != nullptr ? *static_cast<int32_t*>(reply.data) : 0;
        report.server_error = rpc_get_server_call_error();
        // No server of that program: nothing is sent.
        rpc_reply_record none = {};
        // No slot holds program + 1, so the look-up fails. This second error travels in
        // last_status, which leaves server_error for the first call.
        call_server(0, program + 1, kCallbackIncrement, nullptr, &none, 0);
        report.last_status = rpc_get_server_call_error();
        return report;
    });
    pair(application, session);
    const Report report = session.report();
    EXPECT_EQ(report.server_result, 1);
    EXPECT_EQ(report.server_value, 42);
    EXPECT_EQ(report.server_error, kServerCallOk);
    EXPECT_EQ(report.last_status, kServerCallNoServer);
}

TEST(RpcCallLocal, NoCallerAndNoProdCallFailsWithoutContact) {
    OzmMdl model = nullptr;
    // This process has set neither a default peer nor prod mode, so the stub gives up before
    // sending.
    EXPECT_EQ(OzmMdlLoad(u"/models/part.prt", OZM_MDL_PART, 0, &model), OZM_TK_COMM_ERROR);
    EXPECT_EQ(rpc_get_last_call_status(), 2);
    // The arguments are checked before the connection: a null path or a null output pointer gives
    // OZM_TK_BAD_INPUTS although there is no session either.
    EXPECT_EQ(OzmMdlLoad(nullptr, OZM_MDL_PART, 0, &model), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmMdlLoad(u"/models/part.prt", OZM_MDL_PART, 0, nullptr), OZM_TK_BAD_INPUTS);
}

TEST(RpcCallLocal, SuppressedCallsFailSilently) {
    // Returns the previous setting, 0 here and 1 at the end, where suppression is switched off
    // again for the tests that follow.
    EXPECT_EQ(rpc_suppress_calls(1), 0);
    // An arbitrary mark. A call that starts would replace it.
    rpc_set_last_call_status(7);
    int window = 0;
    EXPECT_EQ(OzmMdlWindowGet(nullptr, &window), OZM_TK_COMM_ERROR);
    EXPECT_EQ(rpc_get_last_call_status(), 7) << "a suppressed call does not start";
    EXPECT_EQ(rpc_suppress_calls(0), 1);
}

TEST(RpcCallLocal, RpcTimeoutInTheEnvironmentFixesTheTimeout) {
    // The statement runs in a child process, so neither the variable nor the timeout reaches other
    // tests. The exit code carries the verdict, 0 for success.
    EXPECT_EXIT(
        {
            setenv("RPC_TIMEOUT", "7", 1);
            const int32_t previous = rpc_set_timeout(30);
            int32_t seconds = 0;
            int32_t microseconds = -1;
            rpc_get_timeout(&seconds, &microseconds);
            std::exit(previous == 7 && seconds == 7 && microseconds == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            unsetenv("RPC_TIMEOUT");
            const int32_t first = rpc_set_timeout(30);
            int32_t seconds = 0;
            int32_t microseconds = 0;
            rpc_get_timeout(&seconds, &microseconds);
            std::exit(first == 2000 && seconds == 30 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RpcCallLocal, FunctionCodesSplitIntoTypeIndexAndNumber) {
    // A code is the type index times kRpcCodeUnit plus the function number, so 2 units plus 2285
    // split into 2 and 2285. A bare 2285 gives back itself as the function.
    EXPECT_EQ(rpc_code_type_index(2 * kRpcCodeUnit + 2285), 2);
    EXPECT_EQ(rpc_code_function(2 * kRpcCodeUnit + 2285), 2285);
    EXPECT_EQ(rpc_code_function(2285), 2285);
}

TEST(RpcCallLocal, CalledServerStack) {
    // -1 stands for an empty stack. The pushes and pops below must balance, so that it is empty
    // again at the end.
    EXPECT_EQ(rpc_top_called_prog(), -1);
    rpc_push_called_prog(11);
    rpc_push_called_prog(12);
    EXPECT_EQ(rpc_top_called_prog(), 12);
    rpc_pop_called_prog();
    EXPECT_EQ(rpc_top_called_prog(), 11);
    rpc_pop_called_prog();
    EXPECT_EQ(rpc_top_called_prog(), -1);
    // Popping an empty stack is allowed and returns 0.
    EXPECT_EQ(rpc_pop_called_prog(), 0);
}

} // namespace
