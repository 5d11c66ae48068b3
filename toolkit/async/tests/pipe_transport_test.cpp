/*
 * Drives the packet transport over two one-way pipes inside a single process, once in the version
 * 2 form and once in the version 1 form. A test fills a Session_transp_data for one end, sends it
 * through the channel `ours` and receives it through `theirs`. Where the sender waits for an
 * answer, send_data runs on a thread of its own while the test body receives, answers with
 * send_ack and then joins the thread. The coders registered once for the suite decide by interface
 * and function number how a body travels, and for a null coder no body is expected.
 */
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/async/handle_io.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/session_id.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/xdr_ext.h"
#include "toolkit/async/xdr_handles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

constexpr int32_t kInterface = 2;
constexpr int32_t kFunction = 3;
constexpr int32_t kV1Interface = 0;
constexpr int32_t kV1Function = 5;
// A function that has a request coder but no reply coder, which is how the transport learns that
// no answer follows.
constexpr int32_t kV1OneWay = 3;
// With kV1Interface being 0 this equals the call-back base itself; a received version 1 reply
// shows up under this number.
constexpr int32_t kV1ReplyInterface = kRpcCallbackInterfaceBase + kV1Interface;

bool_t code_int(XDR* x, void* value) {
    return xdr_int(x, static_cast<int*>(value));
}

bool_t code_int_pointer(XDR* x, void* object) {
    // The object is a pointer to the integer. When decoding starts from a null pointer, storage is
    // allocated for it, so the tests release what they receive with freemem.
    return xdr_ozm_reference(x, static_cast<void**>(object), sizeof(int), code_int);
}

ozm_xdr_coder int_coder_for(int32_t function) {
    return function == kFunction ? code_int_pointer : nullptr;
}

// The version-1 records, cut down to the words the transport itself reads.
bool_t code_call_fields(XDR* x, void* object) {
    auto* header = static_cast<rpc_call_header*>(object);
    // The order of the two words is the wire order. Encoding and decoding share this function, so
    // both directions change together.
    return xdr_u_int(x, &header->flags) && xdr_int(x, &header->function_code);
}

bool_t code_call(XDR* x, void* object) {
    return xdr_ozm_reference(x, static_cast<void**>(object), sizeof(rpc_call_header), code_call_fields);
}

bool_t code_answer_fields(XDR* x, void* object) {
    auto* answer = static_cast<rpc_reply_record*>(object);
    return xdr_int(x, &answer->empty) && xdr_int(x, &answer->function_code);
}

bool_t code_answer(XDR* x, void* object) {
    return xdr_ozm_reference(x, static_cast<void**>(object), sizeof(rpc_reply_record), code_answer_fields);
}

ozm_xdr_coder v1_request_coder(int32_t function) {
    // The condition groups as (5 or 3) ? code_call : nullptr, because || binds tighter than the
    // conditional operator.
    return function == kV1Function || function == kV1OneWay ? code_call : nullptr;
}

ozm_xdr_coder v1_reply_coder(int32_t function) {
    // Function 1 is accepted next to 5 because a version 1 reply is sent under function number 1,
    // whatever function it answers. Function 3 gets nullptr and so has no answer to read.
    return function == kV1Function || function == 1 ? code_answer : nullptr;
}

// Two peers joined by a pipe each way, each end with its own pipe record.
class PipeTransport : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // One generator serves requests and replies alike, as both bodies are a single integer
        // behind a pointer.
        comm_register_request_coder_generator(kInterface, 0, int_coder_for);
        comm_register_reply_coder_generator(kInterface, 0, int_coder_for);
        comm_register_request_coder_generator(kV1Interface, 0, v1_request_coder);
        comm_register_reply_coder_generator(kV1Interface, 0, v1_reply_coder);
        // The client's side reads the replies to its calls as the call-back interface of the index.
        comm_register_reply_coder_generator(kV1ReplyInterface, 0, v1_reply_coder);
    }

    void SetUp() override {
        // The same four numbers stand at the end of the version 2 call header below.
        ozm_session_id_set_current(10, 77, 1, 5);
        set_mm_mode(1);
        // Entries left by an earlier test are popped until the stack reports that it is empty, so
        // that each test starts from the same state.
        while (comm_stack_pop(nullptr)) {
        }
        int to_peer[2] = {-1, -1};
        int to_us[2] = {-1, -1};
        ASSERT_EQ(nt_pipe_create(&to_peer[0], &to_peer[1]), 0);
        ASSERT_EQ(nt_pipe_create(&to_us[0], &to_us[1]), 0);
        // The ends are crossed: `ours` reads from to_us and writes into to_peer, while `theirs`
        // reads from to_peer and writes into to_us. What one record writes, the other therefore
        // reads.
        ASSERT_TRUE(comm_pipe_record_open(to_us[0], to_peer[1], 1, ours));
        ASSERT_TRUE(comm_pipe_record_open(to_peer[0], to_us[1], 1, theirs));
        ASSERT_TRUE(add_peer("pipe peer", kCommTypePipes, -1, to_peer[0], to_us[1], nullptr, 1, &peer));
        // Starts at 0 so that the version 2 test can see the first request turn it to 1.
        ASSERT_TRUE(set_peer_mm_addr_initialized(peer, 0));
    }

    // Also runs after a fatal failure in SetUp, when the peer and the channels may still hold
    // their zero initial values.
    void TearDown() override {
        invalidate_peer(peer);
        comm_pipe_record_close(ours);
        comm_pipe_record_close(theirs);
    }

    Session_transp_data record_on(const unsigned char* channel, int32_t comm_version) {
        Session_transp_data record = {};
        record.comm_type = kCommTypePipes;
        record.comm_version = comm_version;
        // The channel bytes are copied, so a later change to `ours` or `theirs` does not reach a
        // record made before it.
        std::memcpy(record.channel, channel, kPeerChannelSize);
        record.origin = peer;
        return record;
    }

    // The bytes hold a comm_pipe_record and are copied in and out as one, hence the alignment of a
    // pointer.
    alignas(void*) unsigned char ours[kPeerChannelSize] = {};
    alignas(void*) unsigned char theirs[kPeerChannelSize] = {};
    peer_handle peer = {};
};

TEST_F(PipeTransport, AVersion2RequestIsAnsweredOverTheOtherPipe) {
    int request_value = 314;
    int* request = &request_value;
    // Starts as null and is filled from the answer by the sending thread.
    int* reply = nullptr;
    Session_transp_data call = record_on(ours, 2);
    call.header = {2, 0, kInterface, kFunction, 0, kDataQuestion, 9, 1, {}, {}, {10, 77, 1, 5}};
    call.header.mm_address.address_type = kAddressRpc;
    call.header.mm_address.program = 4711;
    call.header.mm_address.length = 4;
    call.header.mm_address.address[0] = 127;
    call.header.mm_address.address[3] = 1;
    call.request_data = reinterpret_cast<void**>(&request);
    call.reply_data = reinterpret_cast<void**>(&reply);
    transp_status call_status = {};
    // The sender waits for the answer that this test body gives further down, so it needs a
    // thread. `call`, `reply` and `call_status` belong to that thread until the join.
    std::thread caller([&] { send_data(&call, &call_status, 30); });

    int* received = nullptr;
    int answer_value = 2718;
    int* answer = &answer_value;
    Session_transp_data served = record_on(theirs, 2);
    served.request_data = reinterpret_cast<void**>(&received);
    transp_status status = {};
    receive_data(&served, &status);
    ASSERT_EQ(status.status, TRANSP_STATUS_OK);
    EXPECT_EQ(served.data_valid, 1);
    EXPECT_EQ(served.header.data_kind, kDataQuestion);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(*received, 314);
    freemem(received);
    // The first request tells a pipe peer's message-module address and comm version.
    int32_t initialized = 0;
    ASSERT_TRUE(get_peer_mm_addr_initialized(peer, &initialized));
    EXPECT_EQ(initialized, 1);
    PeerChannelAddress module = {};
    ASSERT_TRUE(get_peer_mm_address(peer, &module));
    EXPECT_EQ(module.program, 4711);

    // The received header is used again for the answer, so the interface and function number go
    // back unchanged; only the kind is set to the one that carries a reply body.
    served.header.data_kind = kDataAckReply;
    served.reply_data = reinterpret_cast<void**>(&answer);
    send_ack(&served, &status);
    EXPECT_EQ(status.status, TRANSP_STATUS_OK);
    // Joining comes before any look at the caller's results, which the thread writes without a
    // lock.
    caller.join();
    ASSERT_EQ(call_status.status, TRANSP_STATUS_OK);
    EXPECT_EQ(call.header.data_kind, kDataAckReply);
    EXPECT_EQ(call.answer_header.function_number, kFunction);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(*reply, 2718);
    freemem(reply);
}

TEST_F(PipeTransport, AVersion2PacketThatDoesNotDecodeIsAFailureNotAnEnd) {
    comm_pipe_record pipes = comm_pipe_record_of(ours);
    // Four bytes form the big-endian word 2 and seven bytes of text follow. The escape \x02 ends
    // before the g because g is no hexadecimal digit.
    const char junk[] = "\x00\x00\x00\x02garbage";
    // The terminator of the literal stays out: 12 bytes in the array, 11 written.
    ASSERT_EQ(write(pipes.write_handle, junk, sizeof junk - 1), static_cast<ssize_t>(sizeof junk - 1));
    // The sender goes away in the middle of its packet.
    close(pipes.write_handle);
    // The handle is closed already, so ownership is given up and the record copied back into
    // `ours`; otherwise TearDown would close the same number a second time.
    pipes.owns_write = 0;
    std::memcpy(ours, &pipes, sizeof pipes);
    int* received = nullptr;
    Session_transp_data served = record_on(theirs, 2);
    served.request_data = reinterpret_cast<void**>(&received);
    transp_status status = {};
    receive_data(&served, &status);
    // A plain end of the stream must be told apart from one inside a packet, so the exact status
    // matters here.
    EXPECT_EQ(status.status, TRANSP_STATUS_INTERNAL);
    EXPECT_EQ(served.data_valid, 0);
}

TEST_F(PipeTransport, Version1CallsByTheirFramingWord) {
    struct Case {
        const char* what;
        int32_t function;
        uint32_t flags;
        // Nonzero marks a reply record without its result. The server then answers with kDataAck,
        // and the caller still gets a record, only not the final one.
        int answer_empty;
        // The kind in the caller's header once send_data has returned. The one-way call ends as
        // kDataAckReply too, though nothing was sent back and its reply stays null.
        int32_t caller_kind;
        int32_t may_return_callback;
    } cases[] = {
        {"a final answer", kV1Function, 0, 0, kDataAckReply, 0},
        {"an answer that comes later", kV1Function, 0, 1, kDataAck, 0},
        {"a call that may call back", kV1Function, 1, 0, kDataAckReply, 1},
        {"a one-way function reads no answer", kV1OneWay, 0, 0, kDataAckReply, 0},
    };
    for (const Case& c : cases) {
        rpc_call_header header_value = {};
        header_value.flags = c.flags;
        header_value.function_code = c.function;
        rpc_call_header* request = &header_value;
        rpc_reply_record* reply = nullptr;
        Session_transp_data call = record_on(ours, 0);
        call.header.interface_number = kV1Interface;
        call.header.function_number = c.function;
        call.header.data_kind = kDataQuestion;
        call.request_data = reinterpret_cast<void**>(&request);
        call.reply_data = reinterpret_cast<void**>(&reply);
        transp_status call_status = {};
        // The lambda refers to variables of this loop pass, so the join at the end of the pass
        // must come before they go out of scope.
        std::thread caller([&] { send_data(&call, &call_status, 30); });

        rpc_call_header* received = nullptr;
        Session_transp_data served = record_on(theirs, 0);
        served.request_data = reinterpret_cast<void**>(&received);
        transp_status status = {};
        receive_data(&served, &status);
        ASSERT_EQ(status.status, TRANSP_STATUS_OK) << c.what;
        EXPECT_EQ(served.header.interface_number, kV1Interface) << c.what;
        EXPECT_EQ(served.header.function_number, c.function) << c.what;
        EXPECT_EQ(served.header.data_kind, kDataQuestion) << c.what;
        EXPECT_EQ(served.header.may_return_callback, c.may_return_callback) << c.what;
        ASSERT_NE(received, nullptr) << c.what;
        EXPECT_EQ(received->function_code, c.function) << c.what;
        freemem(received);
        // For the one-way function the caller returns without reading, so an answer sent here
        // would stay in the pipe.
        if (c.function != kV1OneWay) {
            rpc_reply_record answer_value = {c.answer_empty, 0, nullptr};
            rpc_reply_record* answer = &answer_value;
            served.header.data_kind = c.answer_empty != 0 ? kDataAck : kDataAckReply;
            // In the third case this is still 1 from the received call and would otherwise go out
            // with the answer.
            served.header.may_return_callback = 0;
            served.reply_data = reinterpret_cast<void**>(&answer);
            send_ack(&served, &status);
            EXPECT_EQ(status.status, TRANSP_STATUS_OK) << c.what;
        }
        caller.join();
        ASSERT_EQ(call_status.status, TRANSP_STATUS_OK) << c.what;
        EXPECT_EQ(call.header.data_kind, c.caller_kind) << c.what;
        EXPECT_EQ(reply != nullptr, c.function != kV1OneWay) << c.what;
        freemem(reply);
    }
}

TEST_F(PipeTransport, AVersion1ReplyTravelsAsFunctionOne) {
    rpc_reply_record reply_value = {0, 42, nullptr};
    rpc_reply_record* reply = &reply_value;
    Session_transp_data answer = record_on(ours, 0);
    answer.header.interface_number = kV1Interface;
    answer.header.function_number = kV1Function;
    answer.header.data_kind = kDataReply;
    answer.reply_data = reinterpret_cast<void**>(&reply);
    transp_status status = {};
    // A reply waits for no answer, so it can be sent and then received on the same thread.
    send_data(&answer, &status, 30);
    ASSERT_EQ(status.status, TRANSP_STATUS_OK);

    rpc_reply_record* received = nullptr;
    Session_transp_data served = record_on(theirs, 0);
    served.reply_data = reinterpret_cast<void**>(&received);
    receive_data(&served, &status);
    ASSERT_EQ(status.status, TRANSP_STATUS_OK);
    // The number sent was kV1Interface with function 5; it arrives as the call-back interface with
    // function 1. The 42 inside the record is carried through untouched.
    EXPECT_EQ(served.header.interface_number, kV1ReplyInterface);
    EXPECT_EQ(served.header.function_number, 1);
    EXPECT_EQ(served.header.data_kind, kDataReply);
    EXPECT_EQ(served.header.may_return_callback, 3);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->function_code, 42);
    freemem(received);
    // A reply is never acknowledged: nothing goes back.
    send_ack(&served, &status);
    EXPECT_EQ(status.status, TRANSP_STATUS_OK);
    // Looks at the read end of `ours`, where an acknowledgement written through `theirs` would
    // have arrived.
    EXPECT_FALSE(xdrpipe_has_input(comm_pipe_record_of(ours).read_stream));
}

} // namespace
