#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/session_manager.h"
#include "toolkit/async/session_packet.h"
#include "toolkit/async/session_stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The request id that the top entry of the session stack waits for; -1 leaves the stack empty.
void session_expect_request_id(int32_t request_id) {
    while (comm_stack_pop(nullptr)) {
    }
    if (request_id >= 0) {
        comm_stack_entry entry = {};
        entry.request_id = request_id;
        comm_stack_push(&entry);
    }
}

bool_t code_int(XDR* x, void* value) {
    return xdr_int(x, static_cast<int*>(value));
}

bool_t code_int_pointer(XDR* x, void* object) {
    return xdr_ozm_reference(x, static_cast<void**>(object), sizeof(int), code_int);
}

ozm_xdr_coder coder_for(int32_t function) {
    return function == 3 ? code_int_pointer : nullptr;
}

ozm_xdr_coder other_coder_for(int32_t) {
    return nullptr;
}

const Session_Id kCurrent = {10, 77, 1, 5};

class SessionPacket : public testing::Test {
protected:
    static void SetUpTestSuite() {
        comm_register_request_coder_generator(2, 0, coder_for);
        comm_register_reply_coder_generator(2, 0, coder_for);
    }
    void SetUp() override {
        ozm_session_id_set_current(kCurrent.sequence, kCurrent.process_id, kCurrent.address,
                                   kCurrent.microseconds);
        set_mm_mode(1);
        session_expect_request_id(-1);
    }

    // Encodes a packet and decodes it again; the decoder's answer and the decoded packet.
    bool_t round_trip(const Session_transmit_header& header, int value, comm17_packet* out, int** request,
                      int** reply) {
        int* data = &value;
        comm17_packet sent = {header, &reinterpret_cast<void*&>(data), &reinterpret_cast<void*&>(data)};
        std::vector<char> bytes(4096);
        XDR encoder;
        xdrmem_create(&encoder, bytes.data(), static_cast<u_int>(bytes.size()), XDR_ENCODE);
        EXPECT_TRUE(xdr_comm17_packet(&encoder, &sent));
        wire_length = xdr_getpos(&encoder);
        XDR decoder;
        xdrmem_create(&decoder, bytes.data(), wire_length, XDR_DECODE);
        *out = {};
        out->request_data = reinterpret_cast<void**>(request);
        out->reply_data = reinterpret_cast<void**>(reply);
        return xdr_comm17_packet(&decoder, out);
    }

    static Session_transmit_header header(int32_t comm_version, int32_t data_kind, int32_t request_id,
                                          Session_Id session = kCurrent) {
        return {comm_version, 0, 2, 3, 0, data_kind, request_id, 1, {}, {}, session};
    }

    u_int wire_length = 0;
};

TEST_F(SessionPacket, ChecksOfIncomingPackets) {
    struct Case {
        const char* what;
        Session_transmit_header sent;
        int awaited_id;
        int mm_mode;
        int32_t data_kind;
        int32_t request_id;
        bool data;
    } cases[] = {
        {"request of this session", header(2, kDataQuestion, 9), -1, 1, kDataQuestion, 9, true},
        {"comm version 1 carries no request id", header(1, kDataQuestion, 9), -1, 1, kDataQuestion, 0, true},
        {"another session is skipped", header(2, kDataQuestion, 9, {12, 77, 1, 5}), -1, 1, kDataSkip, 9,
         false},
        {"reply to the awaited request", header(2, kDataReply, 4), 4, 1, kDataReply, 4, true},
        {"reply to another request is skipped", header(2, kDataReply, 5), 4, 1, kDataSkip, 5, false},
        {"acknowledgement carries no data", header(2, kDataAck, 4), -1, 1, kDataAck, 4, false},
    };
    for (const Case& c : cases) {
        session_expect_request_id(c.awaited_id);
        set_mm_mode(c.mm_mode);
        comm17_packet got;
        int* request = nullptr;
        int* reply = nullptr;
        ASSERT_TRUE(round_trip(c.sent, 314, &got, &request, &reply)) << c.what;
        EXPECT_EQ(got.header.data_kind, c.data_kind) << c.what;
        EXPECT_EQ(got.header.request_id, c.request_id) << c.what;
        int* const data = c.sent.data_kind == kDataQuestion ? request : reply;
        EXPECT_EQ(data != nullptr, c.data) << c.what;
        if (data != nullptr) {
            EXPECT_EQ(*data, 314) << c.what;
            freemem(data);
        }
    }
}

TEST_F(SessionPacket, FixedSessionWithoutMessageModuleTakesAnySession) {
    ozm_session_id_set_current(1, 1, 1, 1);
    set_mm_mode(3);
    comm17_packet got;
    int* request = nullptr;
    int* reply = nullptr;
    ASSERT_TRUE(round_trip(header(2, kDataQuestion, 1, {40, 2, 3, 4}), 5, &got, &request, &reply));
    EXPECT_EQ(got.header.data_kind, kDataQuestion);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(*request, 5);
    freemem(request);
}

TEST_F(SessionPacket, UnknownInterfaceOrFunctionIsRefused) {
    for (Session_transmit_header sent :
         {Session_transmit_header{2, 0, 9, 3, 0, kDataQuestion, 1, 1, {}, {}, kCurrent},
          Session_transmit_header{2, 0, 2, 8, 0, kDataReply, 1, 1, {}, {}, kCurrent}}) {
        int* data = nullptr;
        comm17_packet packet = {sent, reinterpret_cast<void**>(&data), reinterpret_cast<void**>(&data)};
        std::vector<char> bytes(1024);
        XDR encoder;
        xdrmem_create(&encoder, bytes.data(), 1024, XDR_ENCODE);
        EXPECT_FALSE(xdr_comm17_packet(&encoder, &packet));
    }
}

TEST_F(SessionPacket, MatchesThePeerByItsMessageModuleAddressElseItsRequestAddress) {
    unsigned char bytes_a[4] = {10, 0, 0, 1};
    unsigned char bytes_b[4] = {10, 0, 0, 2};
    PeerChannelAddress request_address = {}, mm_address = {};
    make_sunrpc_add(&request_address, 500, bytes_a, 4);
    make_sunrpc_add(&mm_address, 600, bytes_b, 4);
    peer_handle by_request = {}, by_mm = {};
    ASSERT_TRUE(add_peer("request", kCommTypePipes, 1, 0, 0, nullptr, 4, &by_request));
    ASSERT_TRUE(set_peer_out_request_channel(by_request, &request_address));
    ASSERT_TRUE(add_peer("mm", kCommTypePipes, 1, 0, 0, &mm_address, 4, &by_mm));
    struct Case {
        PeerChannelAddress mm;
        peer_handle expected;
    } cases[] = {{{}, by_request}, {mm_address, by_mm}};
    for (const Case& c : cases) {
        clear_last_input_peer();
        Session_transmit_header sent = header(2, kDataAck, 1);
        sent.request_address = request_address;
        sent.mm_address = c.mm;
        comm17_packet got;
        int* request = nullptr;
        int* reply = nullptr;
        ASSERT_TRUE(round_trip(sent, 0, &got, &request, &reply));
        peer_handle origin = {};
        ASSERT_TRUE(get_last_input_peer(&origin));
        EXPECT_EQ(origin.index, c.expected.index);
        int32_t version = 0;
        get_peer_comm_version(origin, &version);
        EXPECT_EQ(version, 2);
    }
    invalidate_peer(by_request);
    invalidate_peer(by_mm);
}

TEST(InterfaceTable, KeepsTheFirstGeneratorAndTwelveInterfaces) {
    EXPECT_EQ(comm_register_reply_coder_generator(50, 0, coder_for), 1);
    EXPECT_EQ(comm_register_reply_coder_generator(50, 0, other_coder_for), 0);
    EXPECT_EQ(comm_reply_coder_generator(50, 0), coder_for);
    int added = 0;
    for (int32_t number = 100; number < 120; ++number) {
        added += comm_interface_add(number, 0) >= 0;
    }
    // Twelve slots in all; the suite's fixtures and the first registration above hold some of them.
    EXPECT_EQ(comm_interface_add(200, 0), -1);
    EXPECT_LE(added, 11);
    EXPECT_EQ(comm_interface_find(999, 0), -1);
    EXPECT_EQ(service_fcn_generator(50, 0), nullptr);
}

TEST(PeerAddressXdr, KeepsIpv6AddressesWhole) {
    PeerChannelAddress address = {};
    unsigned char v6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
    make_sunrpc_add(&address, 0x20000001, v6, 16);
    std::vector<char> bytes(256);
    XDR out;
    xdrmem_create(&out, bytes.data(), 256, XDR_ENCODE);
    ASSERT_TRUE(xdr_PeerChannelAddress(&out, &address));
    XDR in;
    xdrmem_create(&in, bytes.data(), xdr_getpos(&out), XDR_DECODE);
    PeerChannelAddress back = {};
    ASSERT_TRUE(xdr_PeerChannelAddress(&in, &back));
    EXPECT_EQ(peer_channel_address_match(&address, &back), 1);
    EXPECT_EQ(back.length, 16);
}

} // namespace
