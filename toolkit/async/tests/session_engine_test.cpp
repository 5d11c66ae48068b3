// Two processes X and Y, each with its own stand-in message module, negotiate sessions through the
// modules and call each other through the session engine over loopback.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_manager.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/tests/session_pair.h"
#include "toolkit/async/transport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include "runtime_folder.h"

namespace {

constexpr int32_t kTestInterface = 5;
enum : int32_t {
    kFnSessionId = 1,
    kFnCallBack = 2,
    kFnIncrement = 3,
    kFnLeaveOnReply = 4,
    kFnLoseAckChannel = 5
};

bool_t code_int(XDR* x, void* value) {
    return xdr_int(x, static_cast<int*>(value));
}

bool_t code_int_cell(XDR* x, void* cell) {
    return xdr_ozm_reference(x, static_cast<void**>(cell), sizeof(int), code_int);
}

bool_t code_sid(XDR* x, void* value) {
    return xdr_Session_Id(x, static_cast<Session_Id*>(value));
}

bool_t code_sid_cell(XDR* x, void* cell) {
    return xdr_ozm_reference(x, static_cast<void**>(cell), sizeof(Session_Id), code_sid);
}

// The caller of this function ends while it takes the answer in, before it can confirm it.
bool_t code_int_cell_then_leave(XDR* x, void* cell) {
    if (x->x_op == XDR_DECODE) {
        _exit(0);
    }
    return code_int_cell(x, cell);
}

ozm_xdr_coder request_coder(int32_t function) {
    return function >= kFnSessionId && function <= kFnLoseAckChannel ? code_int_cell : nullptr;
}

ozm_xdr_coder reply_coder(int32_t function) {
    return function == kFnSessionId
               ? code_sid_cell
               : (function == kFnCallBack || function == kFnIncrement || function == kFnLoseAckChannel
                      ? code_int_cell
                      : (function == kFnLeaveOnReply ? code_int_cell_then_leave : nullptr));
}

using Release = void (*)(void*, void*);

int in_value(void** in, Release release, void* argument) {
    const int value = *in != nullptr ? *static_cast<int*>(*in) : -1;
    release(argument, *in);
    return value;
}

int serve_session_id(void** in, Release release, void* argument, void** out, void**) {
    in_value(in, release, argument);
    static Session_Id current;
    ozm_session_id_get_current(&current);
    *out = &current;
    return 1;
}

int serve_increment(void** in, Release release, void* argument, void** out, void**) {
    static int answer;
    answer = in_value(in, release, argument) + 1;
    *out = &answer;
    return 1;
}

// Calls back into the caller (increment) while the caller's request is open, then answers ten times that.
int serve_call_back(void** in, Release release, void* argument, void** out, void**) {
    int value = in_value(in, release, argument);
    peer_handle caller = {};
    static int answer;
    answer = -1;
    if (get_handle_to_last_caller(&caller)) {
        int* request = &value;
        int* reply = nullptr;
        int32_t p_error = -1;
        comm_request(caller, kTestInterface, kFnIncrement, 0, reinterpret_cast<void**>(&request),
                     reinterpret_cast<void**>(&reply), 30, 0, &p_error);
        answer = p_error == 0 && reply != nullptr ? *reply * 10 : -1000 - p_error;
        freemem(reply);
    }
    *out = &answer;
    return 1;
}

Session_Id served_session = {};
int served_calls = 0;

int serve_and_note_session(void** in, Release release, void* argument, void** out, void**) {
    ++served_calls;
    ozm_session_id_get_current(&served_session);
    return serve_increment(in, release, argument, out, nullptr);
}

// Forgets the caller's ack channel, then answers as increment does.
int serve_losing_the_ack_channel(void** in, Release release, void* argument, void** out, void**) {
    peer_handle caller = {};
    if (get_handle_to_last_caller(&caller)) {
        const unsigned char none[kPeerChannelSize] = {};
        set_peer_out_ack_channel(caller, none);
    }
    return serve_increment(in, release, argument, out, nullptr);
}

comm_service_fn service(int32_t function) {
    switch (function) {
    case kFnLoseAckChannel:
        return reinterpret_cast<comm_service_fn>(serve_losing_the_ack_channel);
    case kFnLeaveOnReply:
        return reinterpret_cast<comm_service_fn>(serve_and_note_session);
    case kFnSessionId:
        return reinterpret_cast<comm_service_fn>(serve_session_id);
    case kFnCallBack:
        return reinterpret_cast<comm_service_fn>(serve_call_back);
    case kFnIncrement:
        return reinterpret_cast<comm_service_fn>(serve_increment);
    default:
        return nullptr;
    }
}

void register_test_interface() {
    comm_register_request_coder_generator(kTestInterface, 0, request_coder);
    comm_register_reply_coder_generator(kTestInterface, 0, reply_coder);
    comm_register_service_generator(kTestInterface, 0, service);
}

// What a process reports at the end of its part.
struct Report {
    int32_t status = -1;
    int32_t result = -1;
    int32_t same_session = 0;
    int32_t p_error_session = -1;
    int32_t p_error_callback = -1;
    int32_t value = 0;
    int32_t stack_empty = 0;
};

int set_up_node() {
    register_test_interface();
    return comm_layer_initialize(0);
}

// A process of the test with its own communication layer; `part` runs with the handle of the other
// process and the control pipe, and gives its report.
class Node : public session_pair::Node<Report> {
public:
    explicit Node(ControlPart part) : session_pair::Node<Report>(set_up_node, std::move(part)) {}
};

Report serve_forever(peer_handle, int) {
    for (;;) {
        comm_engine_serve(30, 0);
    }
}

using session_pair::wait_for_go;

// The peer's increment of value (0 without an answer).
int call_increment(peer_handle peer, int value, int32_t* p_error) {
    int* request = &value;
    int* answer = nullptr;
    comm_request(peer, kTestInterface, kFnIncrement, 0, reinterpret_cast<void**>(&request),
                 reinterpret_cast<void**>(&answer), 30, 0, p_error);
    const int result = answer != nullptr ? *answer : 0;
    freemem(answer);
    return result;
}

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

class SessionEngine : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string folder = make_runtime_folder("session-rt");
        ASSERT_FALSE(folder.empty());
        runtime_ = folder;
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("OZM_COMM_MSG_EXE", ULMAR_MSG_MODULE, 1);
        unsetenv("OZMTK_CHECK_MSG_MODULE_ALIVE");
    }
    void SetUp() override {
        logs_ = runtime_ + "/log-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(logs_);
        setenv("OZM_NET_LOG", logs_.c_str(), 1);
    }
    template <typename AnyNode> std::string log_of(const AnyNode& node) const {
        return read_text(logs_ + "/ozmnet_" + std::to_string(node.pid()) + ".log");
    }

    static void pair(Node& a, Node& b) {
        ASSERT_EQ(a.addresses().ok, 1);
        ASSERT_EQ(b.addresses().ok, 1);
        a.introduce(b.addresses());
        b.introduce(a.addresses());
    }

    static inline std::string runtime_;
    std::string logs_;
};

TEST_F(SessionEngine, SessionRequestAndCallWithCallback) {
    Node y(serve_forever);
    Node x([](peer_handle y_peer, int) {
        Report report;
        report.status = initiate_session(y_peer, 30, &report.result);
        Session_Id mine = {};
        ozm_session_id_get_current(&mine);
        int nothing = 0;
        int* request = &nothing;
        Session_Id* theirs = nullptr;
        comm_request(y_peer, kTestInterface, kFnSessionId, 0, reinterpret_cast<void**>(&request),
                     reinterpret_cast<void**>(&theirs), 30, 0, &report.p_error_session);
        report.same_session = theirs != nullptr && sid_compare(theirs, &mine) == 0 && mine.sequence > 0;
        freemem(theirs);
        int value = 4;
        request = &value;
        int* answer = nullptr;
        comm_request(y_peer, kTestInterface, kFnCallBack, 0, reinterpret_cast<void**>(&request),
                     reinterpret_cast<void**>(&answer), 30, 0, &report.p_error_callback);
        report.value = answer != nullptr ? *answer : 0;
        freemem(answer);
        report.stack_empty = comm_stack_is_empty();
        return report;
    });
    pair(x, y);
    const Report report = x.report();
    EXPECT_EQ(report.status, COM_SES_SUCCESS);
    EXPECT_EQ(report.result, SR_ACCEPTED);
    EXPECT_EQ(report.p_error_session, 0);
    EXPECT_EQ(report.same_session, 1) << "the session id differs between X and Y";
    EXPECT_EQ(report.p_error_callback, 0);
    EXPECT_EQ(report.value, 50) << "Y's call back into X (4 + 1) times ten";
    EXPECT_EQ(report.stack_empty, 1);
    // X served Y's call back and then acknowledged Y's REPLY to its own request.
    const std::string x_log = log_of(x);
    const size_t arrived = x_log.find("callback arrived");
    ASSERT_NE(arrived, std::string::npos) << x_log;
    EXPECT_NE(x_log.find("Sending ack: data_kind 2, func 2", arrived), std::string::npos);
    EXPECT_EQ(count_of(log_of(y), "send data returned"), 0u);
}

TEST_F(SessionEngine, AReplyTheCallerTookInBeforeItEndedAbortsNoSession) {
    Node y([](peer_handle, int) {
        while (served_calls == 0) {
            comm_engine_serve(30, 0);
        }
        Report report;
        report.value = served_calls;
        int32_t reason = -1;
        report.result = abort_cache_find(&served_session, &reason);
        report.p_error_session = reason;
        return report;
    });
    Node x([](peer_handle y_peer, int) {
        Report report;
        int value = 4;
        int* request = &value;
        int* answer = nullptr;
        comm_request(y_peer, kTestInterface, kFnLeaveOnReply, 0, reinterpret_cast<void**>(&request),
                     reinterpret_cast<void**>(&answer), 30, 0, &report.p_error_callback);
        return report;
    });
    pair(x, y);
    const Report report = y.report();
    EXPECT_EQ(report.value, 1);
    EXPECT_EQ(report.result, 0) << "the session was aborted with reason " << report.p_error_session;
    const std::string y_log = log_of(y);
    EXPECT_NE(y_log.find("send data returned TRANSP_STATUS_RPCERR"), std::string::npos) << y_log;
    EXPECT_EQ(y_log.find("Failed sending abort"), std::string::npos);
}

TEST_F(SessionEngine, CrossingRequestsGiveOneDeadlockReject) {
    const auto crossing = [](peer_handle other, int control) {
        wait_for_go(control);
        Report report;
        report.status = initiate_session(other, 60, &report.result);
        if (report.result == SR_REJECTED) {
            // The other side's request waits in our queue; serving accepts it, and the run ends once it
            // has served the session's first call.
            comm_engine_serve(5, 0);
        } else if (report.status == COM_SES_SUCCESS && report.result == SR_ACCEPTED) {
            // The granted session carries a call: the side that gave way serves it.
            report.value = call_increment(other, 4, &report.p_error_callback);
        }
        return report;
    };
    Node x(crossing);
    Node y(crossing);
    pair(x, y);
    x.go();
    y.go();
    const Report first = x.report();
    const Report second = y.report();
    EXPECT_EQ(first.status, COM_SES_SUCCESS);
    EXPECT_EQ(second.status, COM_SES_SUCCESS);
    EXPECT_EQ((first.result == SR_REJECTED) + (second.result == SR_REJECTED), 1);
    EXPECT_EQ((first.result == SR_ACCEPTED) + (second.result == SR_ACCEPTED), 1);
    const Report& granted = first.result == SR_ACCEPTED ? first : second;
    EXPECT_EQ(granted.p_error_callback, 0);
    EXPECT_EQ(granted.value, 5) << "the call in the granted session (4 + 1)";
    const std::string logs = log_of(x) + log_of(y);
    EXPECT_EQ(count_of(logs, "Sending reply of type SM_MSG_REJECT"), 1u);
}

// A log stream that holds its writer a while after the line telling that a session was granted, so that
// the session's first call leaves well after the grant.
ssize_t write_slowly_after_grant(void* target, const char* text, size_t size) {
    const std::string line(text, size);
    std::fwrite(text, 1, size, static_cast<FILE*>(target));
    std::fflush(static_cast<FILE*>(target));
    if (line.find("Session accepted") != std::string::npos) {
        usleep(400 * 1000);
    }
    return static_cast<ssize_t>(size);
}

TEST_F(SessionEngine, ASessionGrantedLateInAServingRunStillGetsItsCallServed) {
    // Y serves in runs of 100 ms; X's call reaches Y after the run that granted its session has passed
    // its end.
    Node y([](peer_handle, int) -> Report {
        for (;;) {
            comm_engine_serve(0, 100000);
        }
    });
    Node x([](peer_handle y_peer, int) {
        cookie_io_functions_t slow = {};
        slow.write = write_slowly_after_grant;
        FILE* log = fopencookie(ozm_net_log_stream(), "w", slow);
        setvbuf(log, nullptr, _IONBF, 0);
        ozm_log_status_update(3, kNetLogModule, 0, log, "test", "");
        Report report;
        report.value = call_increment(y_peer, 4, &report.p_error_callback);
        return report;
    });
    pair(x, y);
    const Report report = x.report();
    EXPECT_EQ(report.p_error_callback, 0);
    EXPECT_EQ(report.value, 5);
    EXPECT_NE(log_of(x).find("Session accepted"), std::string::npos) << "the grant went unseen";
}

int compat_calls = 0;
int compat_argument = -1;
int count_compat_call(int32_t argument) {
    ++compat_calls;
    compat_argument = argument;
    return 1;
}

TEST_F(SessionEngine, AFakedCompatibilitySessionRunsTheCompatFunctionOnce) {
    Node node([](peer_handle, int) {
        Report report;
        // Without a function the serving run waits on and ends at its deadline.
        report.status = fake_session_request();
        comm_poll_and_serve(5, 0, 1, 0);
        report.p_error_session = compat_calls;
        comm_set_compat_request_function(count_compat_call);
        report.result = fake_session_request();
        comm_poll_and_serve(10, 0, 10, 0);
        report.value = compat_calls;
        report.p_error_callback = compat_argument;
        report.stack_empty = comm_stack_is_empty();
        return report;
    });
    Node other(serve_forever);
    pair(node, other);
    const Report report = node.report();
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.p_error_session, 0) << "no function is installed yet";
    EXPECT_EQ(report.result, 1);
    EXPECT_EQ(report.value, 1);
    EXPECT_EQ(report.p_error_callback, 0);
    EXPECT_EQ(report.stack_empty, 1) << "the compatibility entry leaves the stack";
    EXPECT_NE(log_of(node).find("calling compat request function"), std::string::npos);
}

// Calls to the in-channel from outside any negotiated session.
clnt_stat call_in_channel(const PeerChannelAddress& address, uint32_t procedure, xdrproc_t encode,
                          char* argument) {
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(static_cast<uint16_t>(nt_reg_pmap_get(
        static_cast<uint32_t>(address.program), static_cast<uint32_t>(address.version), IPPROTO_TCP)));
    int socket = RPC_ANYSOCK;
    CLIENT* client = clnttcp_create(&target, static_cast<u_long>(address.program),
                                    static_cast<u_long>(address.version), &socket, 0, 0);
    if (client == nullptr) {
        return RPC_SYSTEMERROR;
    }
    const timeval timeout = {20, 0};
    const clnt_stat status =
        clnt_call(client, procedure, encode, argument,
                  reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr, timeout);
    clnt_destroy(client);
    return status;
}

bool_t code_garbage(XDR* x, void*) {
    int word = -1;
    for (int i = 0; i < 40; ++i) {
        if (!xdr_int(x, &word)) {
            return 0;
        }
    }
    return 1;
}

TEST_F(SessionEngine, OutsideCallersGetErrorsAndTheProcessGoesOn) {
    const auto target = [](peer_handle, int) {
        // Mode 2 reads its channel while no session is open.
        set_mm_mode(2);
        return serve_forever({}, 0);
    };
    Node node(target);
    Node unused(serve_forever);
    pair(node, unused);
    const PeerChannelAddress in = node.addresses().in;

    // Bytes that are no RPC record at all.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(
        nt_reg_pmap_get(static_cast<uint32_t>(in.program), static_cast<uint32_t>(in.version), IPPROTO_TCP)));
    const int raw = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const char junk[] = "\x80\x00\x00\x10garbage garbage!";
    EXPECT_EQ(write(raw, junk, sizeof junk), static_cast<ssize_t>(sizeof junk));
    close(raw);

    // A call whose packet does not decode.
    EXPECT_EQ(call_in_channel(in, kFnIncrement, reinterpret_cast<xdrproc_t>(code_garbage), nullptr),
              RPC_CANTDECODEARGS);

    // A well-formed packet from a peer that negotiated no session.
    register_test_interface();
    int value = 1;
    int* cell = &value;
    comm17_packet packet = {};
    packet.header = {2, 0, kTestInterface, kFnIncrement, 0, kDataQuestion, 1, 0, in, in, {5, 6, 7, 8}};
    packet.request_data = reinterpret_cast<void**>(&cell);
    const clnt_stat stranger = call_in_channel(
        in, kFnIncrement, reinterpret_cast<xdrproc_t>(xdr_comm17_packet), reinterpret_cast<char*>(&packet));
    EXPECT_NE(stranger, RPC_SUCCESS);
    EXPECT_NE(stranger, RPC_TIMEDOUT);

    // Still serving.
    EXPECT_EQ(call_in_channel(in, NULLPROC,
                              reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr),
              RPC_SUCCESS);
    EXPECT_EQ(kill(node.pid(), 0), 0);
    EXPECT_NE(log_of(node).find("svc_getargs failed"), std::string::npos);
}

TEST_F(SessionEngine, RpcinfoAnswersTheMessageModule) {
    if (std::system("command -v rpcinfo >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rpcinfo is not installed";
    }
    Node node(serve_forever);
    Node other(serve_forever);
    pair(node, other);
    const PeerChannelAddress mm = node.addresses().mm;
    const uint32_t port =
        nt_reg_pmap_get(static_cast<uint32_t>(mm.program), static_cast<uint32_t>(mm.version), IPPROTO_TCP);
    ASSERT_NE(port, 0u);
    // The universal address names the port, so rpcinfo asks no portmapper.
    const std::string command = "rpcinfo -a 127.0.0.1." + std::to_string(port >> 8) + "." +
                                std::to_string(port & 255) + " -T tcp " + std::to_string(mm.program) + " " +
                                std::to_string(mm.version) + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// The pipe file of a process's in channel goes with the process, also when it ends by exit() without
// shutting its communication layer down.
TEST_F(SessionEngine, AProcessThatEndsTakesItsPipeFileWithIt) {
    Node node([](peer_handle, int) -> Report { std::exit(0); });
    ASSERT_EQ(node.addresses().ok, 1);
    char path[256];
    ASSERT_EQ(comm_pipe_path(node.addresses().in.program, path, sizeof path), 1);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    node.introduce(node.addresses());
    // Waits for the end without reaping, which the node leaves to its destructor.
    siginfo_t ended = {};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(node.pid()), &ended, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(ended.si_code, CLD_EXITED);
    EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

// A start with the initialize flag keeps the module's answer (here its port) in row 0's first server
// spec as a socket record on this computer's host name; a start without it leaves the spec alone.
struct InitializeAnswer {
    int32_t answer = -1;
    int32_t kind = -1;
    int32_t port = -1;
    int32_t on_own_host = 0;
};

InitializeAnswer first_server_entry(peer_handle) {
    const rpc_conn_record& conn = get_rpc_table_entry16(0)->specs[0].conn;
    char host[256] = {};
    btk_gethostname(host, sizeof host - 1);
    return {get_initialize_answer(), conn.kind, conn.port, std::string(conn.host) == host};
}

TEST_F(SessionEngine, AnInitializingStartKeepsTheModulesAnswerInTheFirstServerEntry) {
    using AnswerNode = session_pair::Node<InitializeAnswer>;
    AnswerNode initializing([] { return comm_layer_initialize(1); }, first_server_entry);
    AnswerNode plain([] { return comm_layer_initialize(0); }, first_server_entry);
    session_pair::pair(initializing, plain);
    const PeerChannelAddress mm = initializing.addresses().mm;
    const auto module_port = static_cast<int32_t>(
        nt_reg_pmap_get(static_cast<uint32_t>(mm.program), static_cast<uint32_t>(mm.version), IPPROTO_TCP));
    ASSERT_NE(module_port, 0);

    const InitializeAnswer kept = initializing.report();
    EXPECT_EQ(kept.answer, module_port);
    EXPECT_EQ(kept.kind, kConnSocket);
    EXPECT_EQ(kept.port, module_port);
    EXPECT_EQ(kept.on_own_host, 1);

    const InitializeAnswer untouched = plain.report();
    EXPECT_EQ(untouched.answer, 0);
    EXPECT_EQ(untouched.kind, 0);
    EXPECT_EQ(untouched.on_own_host, 0);
}

// Calls of interface 0 whose functions the caller's row flags: the callee answers each with an
// ACK_REPLY over the caller's ack channel, the one its question came on, so a call whose service made
// the callee forget that channel gets no answer.
TEST_F(SessionEngine, AFlaggedCallIsAnsweredOverTheCallersAckChannel) {
    const auto both_interfaces = [] {
        register_test_interface();
        comm_register_request_coder_generator(0, 0, request_coder);
        comm_register_reply_coder_generator(0, 0, reply_coder);
        comm_register_service_generator(0, 0, service);
        return comm_layer_initialize(0);
    };
    session_pair::Node<Report> y(both_interfaces, serve_forever);
    session_pair::Node<Report> x(both_interfaces, [](peer_handle y_peer, int) {
        static const rpc_function_flag flags[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 1}};
        get_rpc_table_entry16(0)->flags = flags;
        get_rpc_table_entry16(0)->flag_count = 6;
        Report report;
        for (auto [function, value, seconds, p_error, answer] :
             {std::tuple{kFnIncrement, 41, 30, &report.p_error_session, &report.value},
              std::tuple{kFnLoseAckChannel, 7, 3, &report.p_error_callback, &report.result}}) {
            int* request = &value;
            int* reply = nullptr;
            comm_request(y_peer, 0, function, 0, reinterpret_cast<void**>(&request),
                         reinterpret_cast<void**>(&reply), seconds, 0, p_error);
            *answer = reply != nullptr ? *reply : 0;
            freemem(reply);
        }
        return report;
    });
    session_pair::pair(x, y);
    const Report report = x.report();
    EXPECT_EQ(report.p_error_session, 0);
    EXPECT_EQ(report.value, 42);
    EXPECT_NE(report.p_error_callback, 0);
    EXPECT_EQ(report.result, 0) << "answered over the channel the question came on";
    const std::string y_log = log_of(y);
    EXPECT_NE(y_log.find("Sending ack: data_kind 1, func 3"), std::string::npos) << y_log;
    EXPECT_NE(y_log.find("send ack 2 returned"), std::string::npos) << y_log;
}

// A process that serves no channel and has no pipe peer has nothing a callback or REPLY could come
// on: its wait for callbacks fails at the first poll and its communication layer goes off.
TEST_F(SessionEngine, AWaitWithNothingToPollFailsAtOnce) {
    Node y(serve_forever);
    Node x([](peer_handle y_peer, int) {
        close_in_channel();
        Report report;
        report.value = call_increment(y_peer, 1, &report.p_error_session);
        report.status = comm_layer_is_on();
        return report;
    });
    pair(x, y);
    const Report report = x.report();
    EXPECT_EQ(report.p_error_session, 8);
    EXPECT_EQ(report.value, 0);
    EXPECT_EQ(report.status, 0);
    EXPECT_NE(log_of(x).find("comm_test_for_input failed"), std::string::npos) << log_of(x);
}

// A message module's error answer to a posted message carries an error code where a message answer
// carries the module's incarnation: the code is not kept as the peer's incarnation, so the live peer
// still passes a liveness test.
TEST_F(SessionEngine, AnErrorAnswerLeavesThePeersIncarnationUnknown) {
    Node y(serve_forever);
    Node x([](peer_handle y_peer, int) {
        Report report;
        const Session_Id session = {7, 7, 7, 7};
        session_message unknown = {};
        build_session_message(&session, 9, &unknown);
        report.status = send_session_request(y_peer, &unknown);
        get_peer_incarnation_number(y_peer, &report.result);
        report.value = peer_is_alive(y_peer, 0);
        return report;
    });
    pair(x, y);
    const Report report = x.report();
    EXPECT_EQ(report.status, COM_SES_APPL_ERR);
    EXPECT_EQ(report.result, 0);
    EXPECT_EQ(report.value, 1);
}

} // namespace
