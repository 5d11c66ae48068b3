// Session packets of comm version 2.0: the transmit header and the request
// or reply data coded by the product interface's coders, with the checks
// applied to every incoming packet (session id, request id, origin peer),
// and the table of product interfaces that supplies the coders.
#pragma once

#include "toolkit/async/peer_address.h"
#include "toolkit/async/xdr_ext.h"

#include <cstdint>

extern "C" {

enum : int32_t {
    kDataQuestion = 0,
    kDataAckReply = 1,
    kDataAck = 2,
    kDataReply = 3,
    kDataAbortAck = 4,
    // Written by the decoder into a packet that is to be skipped; never sent.
    kDataSkip = 5,
};

struct Session_transmit_header {
    int32_t comm_version;
    int32_t reserved;
    int32_t interface_number;
    int32_t function_number;
    int32_t interface_version;
    int32_t data_kind;
    int32_t request_id;
    int32_t may_return_callback;
    PeerChannelAddress request_address;
    PeerChannelAddress mm_address;
    Session_Id session_id;
};

struct comm17_packet {
    Session_transmit_header header;
    void** reply_data;
    void** request_data;
};

// A coder for a function number, or null.
typedef ozm_xdr_coder (*comm_coder_generator)(int32_t function_number);
typedef void (*comm_service_fn)();
typedef comm_service_fn (*comm_service_generator)(int32_t function_number);

bool_t xdr_session_transmit_data(XDR* xdrs, Session_transmit_header* header);
bool_t xdr_comm17_packet(XDR* xdrs, comm17_packet* packet);

int comm_interface_find(int32_t number, int32_t version);
int comm_interface_add(int32_t number, int32_t version);
int comm_register_request_coder_generator(int32_t number, int32_t version, comm_coder_generator generator);
int comm_register_reply_coder_generator(int32_t number, int32_t version, comm_coder_generator generator);
int comm_register_service_generator(int32_t number, int32_t version, comm_service_generator generator);
comm_coder_generator comm_request_coder_generator(int32_t number, int32_t version);
comm_coder_generator comm_reply_coder_generator(int32_t number, int32_t version);
comm_service_generator service_fcn_generator(int32_t number, int32_t version);
}
