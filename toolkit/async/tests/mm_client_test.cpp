// The message-module client, the session manager and the input detection, each within one process.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/clock/clock.h"
#include "testing/wait.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/named_lock.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_manager.h"
#include "toolkit/async/session_stack.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include "runtime_folder.h"

namespace {

class MmClient : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string folder = make_runtime_folder("mm-client-rt");
        ASSERT_FALSE(folder.empty());
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        set_mm_mode(1);
        set_mm_lock(-1);
    }
};

PeerChannelAddress rpc_address(int32_t program, std::vector<unsigned char> bytes) {
    PeerChannelAddress address = {};
    address.address_type = kAddressRpc;
    address.program = program;
    address.version = 2;
    address.length = static_cast<int32_t>(bytes.size());
    std::memcpy(address.address, bytes.data(), bytes.size());
    return address;
}

template <class T> bool round_trip(bool_t (*coder)(XDR*, T*), T* sent, T* got) {
    std::vector<char> bytes(8192);
    XDR encoder;
    xdrmem_create(&encoder, bytes.data(), static_cast<u_int>(bytes.size()), XDR_ENCODE);
    if (!coder(&encoder, sent)) {
        return false;
    }
    XDR decoder;
    xdrmem_create(&decoder, bytes.data(), xdr_getpos(&encoder), XDR_DECODE);
    return coder(&decoder, got) != 0;
}

session_message sample_message() {
    session_message message = {};
    message.msg_type = SM_MSG_ACCEPT;
    message.session_id = {3, 4, 5, 6};
    message.request_id = -7;
    message.app_address = rpc_address(0x40000010, {127, 0, 0, 1});
    message.mm_address = rpc_address(0x40000011, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    message.local = 99;
    message.reason = SM_REJECT_DEADLOCK;
    message.incarnation = 1234567;
    return message;
}

bool same_message(const session_message& a, const session_message& b) {
    return a.msg_type == b.msg_type && sid_compare(&a.session_id, &b.session_id) == 0 &&
           a.request_id == b.request_id && peer_channel_address_match(&a.app_address, &b.app_address) &&
           peer_channel_address_match(&a.mm_address, &b.mm_address) && a.reason == b.reason &&
           a.incarnation == b.incarnation;
}

TEST_F(MmClient, RequestsAndRepliesSurviveTheWire) {
    mm_request request = {};
    request.type = SM_TYPE_MESSAGE;
    request.body.message = sample_message();
    mm_request got = {};
    ASSERT_TRUE(round_trip(xdr_mm_request, &request, &got));
    EXPECT_TRUE(same_message(got.body.message, request.body.message));
    EXPECT_EQ(got.body.message.local, 0) << "the local word is not sent";

    request = {};
    request.type = SM_TYPE_INITIALIZE;
    request.body.initialize = {1, 42, 2};
    got = {};
    ASSERT_TRUE(round_trip(xdr_mm_request, &request, &got));
    EXPECT_EQ(got.body.initialize.flag, 1);
    EXPECT_EQ(got.body.initialize.incarnation, 42);
    EXPECT_EQ(got.body.initialize.comm_version, 2);

    mm_queued_message entries[2] = {{5, sample_message()}, {9, sample_message()}};
    entries[1].message.msg_type = SM_MSG_REQUEST;
    mm_reply reply = {};
    reply.type = SM_TYPE_PEEK_REQUESTS;
    reply.body.all = {2, entries};
    mm_reply all = {};
    ASSERT_TRUE(round_trip(xdr_mm_reply, &reply, &all));
    ASSERT_EQ(all.body.all.count, 2u);
    EXPECT_EQ(all.body.all.entries[1].entry_id, 9);
    EXPECT_EQ(all.body.all.entries[1].message.msg_type, SM_MSG_REQUEST);
    pcm_free_request_array(&all.body.all);
    EXPECT_EQ(all.body.all.entries, nullptr);

    // An empty queue answers entry 0 and nothing after it.
    reply = {};
    reply.type = SM_TYPE_GET_NEXT;
    mm_reply none = {};
    ASSERT_TRUE(round_trip(xdr_mm_reply, &reply, &none));
    EXPECT_EQ(none.body.queued.entry_id, 0);
}

TEST_F(MmClient, NamesOfTheRecordsEnumerations) {
    struct Case {
        const char* got;
        const char* expected;
    } cases[] = {
        {sm_msg_type_name(SM_MSG_CANCEL), "SM_MSG_CANCEL"},
        {sm_msg_type_name(6), "Invalid msg_type 6"},
        {sm_reason_name(SM_REJECT_PROTO), "SM_REJECT_PROTO"},
        {sm_reason_name(8), "Invalid reason 8"},
        {sm_type_name(SM_TYPE_ERROR), "SM_TYPE_ERROR"},
        {sm_type_name(SM_TYPE_SHUTDOWN), "Invalid type 9"},
        {com_ses_status_name(COM_SES_TIMEOUT_ERR), "COM_SES_TIMEOUT_ERR"},
        {com_ses_status_name(-1), "Invalid status -1"},
        {sr_result_name(SR_NOT_ALIVE), "SR_NOT_ALIVE"},
        {callback_state_name(CALLBACK_SEND_REPLY), "CALLBACK_SEND_REPLY          "},
        {engine_state_name(9), "INVALID_STATE     "},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.got, c.expected);
    }
    const Session_Id id = {1, -2, 3, 4};
    EXPECT_STREQ(session_id_text(&id), "1.-2.3.4");
    struct AddressCase {
        PeerChannelAddress address;
        const char* expected;
    } addresses[] = {
        {{}, "UNINITIALIZED"},
        {{0, kAddressPipes, 0, 0, {}, 0}, "ANONPIPES"},
        {{0, 7, 0, 0, {}, 0}, "UNKNOWN TYPE"},
        {rpc_address(0x40000001, {127, 0, 0, 1}), "127.0.0.1:1073741825.2"},
    };
    for (const AddressCase& c : addresses) {
        EXPECT_STREQ(mm_channel_text(&c.address), c.expected);
    }
}

// A name-service record as a key/value map.
int put_value(void* record, const char* key, const char* value) {
    (*static_cast<std::map<std::string, std::string>*>(record))[key] = value;
    return 1;
}

const char* get_value(void* record, const char* key) {
    auto& values = *static_cast<std::map<std::string, std::string>*>(record);
    const auto found = values.find(key);
    return found == values.end() ? nullptr : found->second.c_str();
}

int to_hex(const unsigned char* bytes, int count, char* out) {
    for (int i = 0; i < count; ++i) {
        std::snprintf(out + 2 * i, 3, "%02X", bytes[i]);
    }
    return 1;
}

int from_hex(const char* text, unsigned char* out, int count) {
    if (std::strlen(text) != static_cast<size_t>(2 * count)) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        unsigned value = 0;
        if (std::sscanf(text + 2 * i, "%2X", &value) != 1) {
            return 0;
        }
        out[i] = static_cast<unsigned char>(value);
    }
    return 1;
}

TEST_F(MmClient, AddressFormsRoundTrip) {
    const PeerChannelAddress address = rpc_address(0x40000123, {10, 1, 2, 3});
    std::map<std::string, std::string> record;
    ASSERT_EQ(nms_put_peer_address(&address, &record, put_value, to_hex), 1);
    EXPECT_EQ(record["_RPC_number"], "1073742115");
    EXPECT_EQ(record["_RPC_inetaddr"], "0A01020300000000");
    PeerChannelAddress* read = nullptr;
    ASSERT_EQ(nms_get_peer_address(&read, &record, get_value, from_hex), 1);
    EXPECT_TRUE(peer_channel_address_match(read, &address));
    freemem(read);

    record.erase("_RPC_inetaddrlen");
    ASSERT_EQ(nms_get_peer_address(&read, &record, get_value, from_hex), 1);
    EXPECT_EQ(read->length, 0) << "a missing length stays unset";
    freemem(read);
    record["_RPC_inetaddr"] = "not hex";
    read = nullptr;
    EXPECT_EQ(nms_get_peer_address(&read, &record, get_value, from_hex), 0);
    EXPECT_EQ(read, nullptr);

    char* buffer = nullptr;
    u_int length = 0;
    ASSERT_EQ(xdr_encode_peer_address(&buffer, &address, &length), 1);
    EXPECT_GT(length, 0u);
    PeerChannelAddress* decoded = nullptr;
    ASSERT_EQ(xdr_decode_peer_address(&decoded, buffer), 1);
    EXPECT_TRUE(peer_channel_address_match(decoded, &address));
    EXPECT_EQ(std::memcmp(decoded->address + 4, std::vector<unsigned char>(28, 0).data(), 28), 0);
    freemem(decoded);
    freemem(buffer);
}

TEST_F(MmClient, TransientProgramNumbersStayInTheirRange) {
    int32_t previous = 0;
    for (int i = 0; i < 3; ++i) {
        int32_t number = 0;
        ASSERT_EQ(find_free_program_number(&number, 2, 6), 1);
        EXPECT_GE(number, 0x40000000);
        EXPECT_LE(number, 0x5FFFFFFF);
        EXPECT_NE(number, previous);
        previous = number;
    }
}

// Until the module registers its own port, no other server can take the port the number was
// reserved with, so a client looking the number up meanwhile is refused instead of reaching a stranger.
TEST_F(MmClient, TheReservedPortStaysOursUntilReleased) {
    int32_t number = 0;
    ASSERT_EQ(find_free_program_number(&number, 2, 6), 1);
    const uint32_t port = nt_reg_pmap_get(static_cast<uint32_t>(number), 2, IPPROTO_TCP);
    ASSERT_NE(port, 0u);
    const auto bind_reserved_port = [port] {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        // The address the number was reserved on.
        unsigned char own[32] = {};
        if (comm_own_address_bytes(own) == 4) {
            std::memcpy(&address.sin_addr, own, 4);
        } else {
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        }
        address.sin_port = htons(static_cast<uint16_t>(port));
        const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(fd);
        return bound;
    };
    EXPECT_FALSE(bind_reserved_port()) << "another server could take port " << port;
    release_program_reservation();
    EXPECT_TRUE(bind_reserved_port()) << "port " << port << " is still held";
    ulmar_rpc::pmap_unset(static_cast<uint32_t>(number), 2);
}

TEST_F(MmClient, QueueFunctionsWithoutAModuleOrWhileItsLockIsHeld) {
    set_mm_mode(3);
    session_message message = {};
    EXPECT_EQ(pcm_getnext_any_session_msg(&message), 0);
    EXPECT_EQ(delete_queued_request(4), 1);
    EXPECT_EQ(send_shutdown(), 1);

    // The module holds its lock while nothing is queued: no remote call is made (there is no module to
    // call here, which would answer -1).
    set_mm_mode(1);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        ulmar_lock lock = -1;
        const bool held = ulmar_lock_create("-1.2.3", &lock) && ulmar_write_lock(lock);
        (void)!write(ready[1], held ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    ulmar_lock lock = -1;
    ASSERT_TRUE(ulmar_lock_open("-1.2.3", &lock));
    set_mm_lock(lock);
    const Session_Id id = {1, 2, 3, 4};
    mm_queued_array all = {};
    EXPECT_EQ(pcm_getnext_any_session_msg(&message), 0);
    EXPECT_EQ(pcm_getnext_sess_msg(&id, &message), 0);
    EXPECT_EQ(pcm_getnext_request_msg(5, &message), 0);
    EXPECT_EQ(pcm_get_all_request_message(&all), 0);
    EXPECT_EQ(delete_queued_request(4), 0);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // Free lock and no module: now the call is tried and fails.
    EXPECT_EQ(pcm_getnext_any_session_msg(&message), -1);
    lock_close(lock);
}

// A peer without a message module is known by its application address: added, it learns that address
// as the one its calls go to, and found again by it, it is the same peer.
TEST_F(MmClient, APeerWithoutAModuleIsAddedWithTheAddressItsCallsGoTo) {
    const PeerChannelAddress app = rpc_address(0x40000777, {127, 0, 0, 9});
    const PeerChannelAddress none = {};
    const peer_handle added = sn_add_or_update_peer(&app, &none, 1, 1, 2);
    ASSERT_GE(added.index, 0);
    PeerChannelAddress calls_go_to = {};
    ASSERT_EQ(get_peer_out_request_address(added, &calls_go_to), 1);
    EXPECT_EQ(peer_channel_address_match(&calls_go_to, &app), 1) << mm_channel_text(&calls_go_to);
    const peer_handle found = sn_add_or_update_peer(&app, &none, 1, 1, 2);
    EXPECT_EQ(found.index, added.index);
    EXPECT_EQ(found.serial, added.serial);
    invalidate_peer(added);
}

TEST_F(MmClient, CachesKeepEntriesForAnHour) {
    plat::clock::VirtualClock clock({1'800'000'000, 0});
    const PeerChannelAddress app = rpc_address(0x40000200, {127, 0, 0, 1});
    const PeerChannelAddress other = rpc_address(0x40000201, {127, 0, 0, 1});
    cancel_cache_add(-12, &app);
    EXPECT_EQ(cancel_cache_find(12, &app), 1) << "request ids match by absolute value";
    EXPECT_EQ(cancel_cache_find(12, &other), 0);
    const Session_Id session = {7, 8, 9, 10};
    abort_cache_add(&session, SM_ABORT_USER_REQ);
    abort_cache_add(&session, SM_ABORT_ERROR);
    int32_t reason = 0;
    ASSERT_EQ(abort_cache_find(&session, &reason), 1);
    EXPECT_EQ(reason, SM_ABORT_USER_REQ) << "the first reason stays";
    clock.advance(3599LL * 1'000'000'000);
    EXPECT_EQ(cancel_cache_find(12, &app), 1);
    clock.advance(1LL * 1'000'000'000);
    EXPECT_EQ(cancel_cache_find(12, &app), 0);
    EXPECT_EQ(abort_cache_find(&session, &reason), 0);
}

TEST_F(MmClient, RetryWaitStopsAtTheLimit) {
    int64_t delay = 80000;
    int64_t spent = 0;
    EXPECT_EQ(wait_for_retry(0, &delay, &spent), 0);
    EXPECT_EQ(delay, 80000);
    spent = 0;
    EXPECT_EQ(wait_for_retry(1000000, &delay, &spent), 1);
    EXPECT_EQ(delay, 160000) << "the delay doubles after a wait";
}

TEST_F(MmClient, SessionStackRefusesThe101stEntry) {
    comm_stack_entry entry = {};
    for (int i = 0; i < kCommStackDepth; ++i) {
        entry.request_id = i;
        ASSERT_EQ(comm_stack_push(&entry), 1) << i;
    }
    EXPECT_EQ(comm_stack_push(&entry), 0);
    EXPECT_EQ(verify_request_id(99), 1);
    EXPECT_EQ(verify_request_id(98), 0);
    EXPECT_EQ(verify_request_id(0), 1) << "0 is always accepted";
    EXPECT_EQ(std::string(comm_spell_stack()).rfind("--------------------\n99: IN_APPN", 0), 0u);
    while (comm_stack_pop(nullptr)) {
    }
    EXPECT_EQ(verify_request_id(3), 0) << "empty stack";
    EXPECT_STREQ(comm_spell_stack(), "session: empty stack\n");
}

TEST_F(MmClient, CompatInfoMarksOnlyAVersion1LastCaller) {
    const PeerChannelAddress mm = rpc_address(0x40000123, {127, 0, 0, 1});
    struct Case {
        int32_t comm_version;
        bool on_stack;
        int answer;
        int32_t type;
        int32_t prodded;
        int32_t value;
    };
    const Case cases[] = {
        {0, true, 1, kPeerTypeCompat, 1, 6031},
        {2, true, 1, 1, 0, 0},
        {0, false, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        peer_handle peer = {};
        ASSERT_EQ(add_peer("Ozm/Develop", kCommTypeRpc, c.comm_version, 0, 0, &mm, 1, &peer), 1);
        comm_stack_entry entry = {};
        entry.peer = peer;
        if (c.on_stack) {
            ASSERT_EQ(comm_stack_push(&entry), 1);
        }
        EXPECT_EQ(app_set_compat_info(6031), c.answer) << c.comm_version << c.on_stack;
        int32_t type = 0;
        int32_t prodded = -1;
        int32_t value = -1;
        EXPECT_EQ(get_peer_type(peer, &type), 1);
        EXPECT_EQ(get_peer_compat_info(peer, &prodded, &value), 1);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(prodded, c.prodded);
        EXPECT_EQ(value, c.value);
        if (c.on_stack) {
            comm_stack_pop(nullptr);
        }
        invalidate_peer(peer);
    }
}

TEST_F(MmClient, SessionResultPredicatesEachNameOneResult) {
    int (*const predicates[])(int32_t) = {
        rpc_status_is_retry,          rpc_status_is_rejected,          rpc_status_is_dead_server,
        rpc_status_is_protocol_error, rpc_status_is_transport_failure, rpc_status_is_cancelled,
        rpc_status_is_abandoned,      rpc_status_is_timed_out};
    const int32_t tested[] = {1, 1, 2, 3, 4, 5, 6, 7};
    for (size_t p = 0; p < std::size(predicates); ++p) {
        for (int32_t status = 0; status <= 9; ++status) {
            EXPECT_EQ(predicates[p](status), status == tested[p] ? 1 : 0) << p << " " << status;
        }
    }
}

TEST_F(MmClient, TheLocalModuleClientIsKeptUntilItsProgramChanges) {
    // A listener that stands for a message module on this computer.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 4), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    constexpr int32_t kProgram = 0x4ABC0099;
    ASSERT_EQ(nt_reg_pmap_set(kProgram, 2, IPPROTO_TCP, ntohs(address.sin_port)), 1);
    mm_connect_local_set(kProgram, 2);
    CLIENT* first = mm_connect_local();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mm_connect_local(), first);
    testing::internal::CaptureStderr();
    mm_connect_local_set(kProgram + 1, 2);
    EXPECT_EQ(mm_connect_local(), nullptr) << "nothing is registered for the other program";
    EXPECT_NE(testing::internal::GetCapturedStderr().find("UNABLE TO CONNECT TO THE COMM MESSAGE MODULE"),
              std::string::npos);
    nt_reg_pmap_unset(kProgram, 2);
    close(fd);
}

TEST_F(MmClient, AStartedServerGetsItsNumberAndTheStarterEnds) {
    EXPECT_EQ(start_server_process(nullptr, kProgramPlaceholder, 1), 0);
    const std::string folder = std::filesystem::current_path().string();
    const std::string script = folder + "/started_server.sh";
    const std::string out = folder + "/started_server.out";
    std::remove(out.c_str());
    {
        std::ofstream text(script);
        text << "#!/bin/sh\necho \"$@\" > " << out << ".part && mv " << out << ".part " << out << "\n";
    }
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    struct Case {
        int32_t program;
        bool transient;
    };
    for (const Case c : {Case{kProgramPlaceholder, true}, Case{0x40004321, false}}) {
        std::remove(out.c_str());
        const pid_t starter = fork();
        if (starter == 0) {
            start_server_process(script.c_str(), c.program, 1);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(starter, &status, 0), starter);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the starter went on after the start";
        ASSERT_TRUE(ulmar::test::wait_until([&] { return std::filesystem::exists(out); }));
        std::ifstream text(out);
        long number = 0;
        int one = 0;
        long pid = 0;
        text >> number >> one >> pid;
        if (c.transient) {
            EXPECT_GE(number, 0x40000000L);
            EXPECT_LE(number, 0x5FFFFFFFL);
        } else {
            EXPECT_EQ(number, c.program);
        }
        EXPECT_EQ(one, 1);
        EXPECT_EQ(pid, starter);
    }
    std::remove(out.c_str());
    std::remove(script.c_str());
}

TEST_F(MmClient, PipeInputIsDetected) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    comm_input inputs[2] = {{kInputPipe, pipe_ends[0], 0, {-1, 0}}, {kInputPipe, pipe_ends[0], 0, {-1, 0}}};
    int32_t first = -1;
    EXPECT_EQ(comm_detect_input(2, 10, inputs, &first), 0);
    EXPECT_EQ(first, -1);
    ASSERT_EQ(write(pipe_ends[1], "x", 1), 1);
    EXPECT_EQ(comm_detect_input(2, 10, inputs, &first), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(inputs[0].ready + inputs[1].ready, 2) << "both entries of the handle are ready";
    int32_t index = -2;
    EXPECT_EQ(comm_test_for_input(2, 10, inputs, &index), 0);
    EXPECT_EQ(index, 0);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    // A handle that cannot be asked fails the detection.
    EXPECT_EQ(comm_detect_input(2, 10, inputs, &first), -1);
    EXPECT_EQ(comm_test_for_input(2, 10, inputs, &index), 1);
    EXPECT_EQ(comm_detect_input(0, 10, inputs, &first), -1);
}

} // namespace
