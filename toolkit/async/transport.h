// Transport by comm version: the transport record of one send or receive,
// the entry points that pick the worker by the peer's comm version and comm
// type, the Sun RPC workers and dispatcher of protocol 2.0, the client handle
// to a peer's channel and the peer-exit interface.
#pragma once

#include "toolkit/async/peer_address.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/session_packet.h"

#include <rpc/rpc.h>

#include <cstdint>
#include <cstring>

extern "C" {

enum : int32_t {
    TRANSP_STATUS_OK = 0,
    TRANSP_STATUS_SYSERR = 1,
    TRANSP_STATUS_RPCERR = 2,
    TRANSP_STATUS_SVCERR = 3,
    TRANSP_STATUS_INTERNAL = 4,
    TRANSP_STATUS_NO_HANDLE = 5,
};

struct transp_status {
    int32_t status;
    int32_t spare;
    rpc_err error;
};

// Up to 64 descriptors, the layout of a receive channel.
struct comm_fd_list {
    int32_t count;
    int32_t fds[64];
};

struct Session_transp_data {
    Session_transmit_header header;
    Session_transmit_header answer_header;
    void** reply_data;
    void** request_data;
    void* out_data_release;
    int32_t comm_version;
    int32_t comm_type;
    // Sending: the client handle in the first word; receiving: a comm_fd_list; acknowledging: the call's
    // server transport in the first word.
    unsigned char channel[kPeerChannelSize];
    PeerChannelAddress peer_request_address;
    int32_t data_valid;
    peer_handle origin;
};

// The record the dispatchers fill during one receive.
extern Session_transp_data* comm_current_transp_data;

const char* transp_status_name(int32_t status);

void send_data(Session_transp_data* record, transp_status* status, int32_t seconds);
void send_ack(Session_transp_data* record, transp_status* status);
void receive_data(Session_transp_data* record, transp_status* status);
void send_data_sunrpc_VER_2_0(Session_transp_data* record, transp_status* status, int32_t seconds);
void send_ack_sunrpc_VER_2_0(Session_transp_data* record, transp_status* status);
void receive_data_sunrpc(Session_transp_data* record, transp_status* status);
// The dispatcher of the own incoming channel.
void peer_dispatch_sunrpc_VER_2_0(svc_req* request, SVCXPRT* transport);

void send_data_VER_1(Session_transp_data* record, transp_status* status, int32_t seconds);
void send_ack_VER_1(Session_transp_data* record, transp_status* status);
void send_data_sunrpc_VER_1(Session_transp_data* record, transp_status* status);
void send_ack_sunrpc_VER_1(Session_transp_data* record, transp_status* status);
// The dispatchers of version-1 calls: the client side's (its call-back program) and the server side's.
void peer_dispatch_v1_common(svc_req* request, SVCXPRT* transport, int32_t server_role);
void peer_dispatch_v1_client(svc_req* request, SVCXPRT* transport);
void peer_dispatch_v1_server(svc_req* request, SVCXPRT* transport);
void comm_dispatch_status_set(int32_t status);

// The version-1 framing: interfaces 10..12 travel as the indexes 0..2.
int32_t comm_interface_to_v1_index(int32_t interface);
int32_t comm_v1_index_to_interface(int32_t index, int32_t server_role, int32_t reply);
// The data_kind that the first word of a version-1 answer stands for: kDataAckReply (final), kDataAck
// (the answer comes later) or kV1AnswerRetry (call again; only on interfaces 0..2).
constexpr int32_t kV1AnswerRetry = 3;
struct rpc_reply_record;
int32_t comm_v1_answer_kind(int32_t interface, const rpc_reply_record* answer);
// The acknowledgement record of the packet: its reply record, else a static one.
rpc_reply_record* comm_v1_ack_record(const Session_transp_data* record);
// Wakes a version-1 peer: the first prod only marks it; later ones connect to the port of its compat
// info and send one integer. 0, 2 failed, 7 no compat info.
int32_t prod_peer(peer_handle peer);

// The packet of a record: its header with the reserved word cleared and its data cells.
comm17_packet comm_packet_of(const Session_transp_data* record, int with_request);
// The version-1 framing's reply function and the one-way function that has no answer.
constexpr int32_t kV1ReplyFunction = 1;
constexpr int32_t kV1OneWayFunction = 3;
// The coders of a version-1 function (interface version 0), null when none is registered.
ozm_xdr_coder comm_v1_request_coder(int32_t interface, int32_t function);
ozm_xdr_coder comm_v1_reply_coder(int32_t interface, int32_t function);

// The out channel of a pipe peer: its read and write handles (the read handle in the first word, where
// the input poll looks), whether the record closes them, and a record stream over each.
struct comm_pipe_record {
    int32_t read_handle;
    int32_t write_handle;
    int32_t owns_read;
    int32_t owns_write;
    XDR* read_stream;
    XDR* write_stream;
};
// Builds the record with its two streams into the channel; 1, or 0 without memory.
int comm_pipe_record_open(int32_t read_handle, int32_t write_handle, int32_t owns, void* channel);
// Frees the streams and closes the handles the record owns.
void comm_pipe_record_close(void* channel);
comm_pipe_record comm_pipe_record_of(const unsigned char* channel);

void send_data_pipes_VER_2_0(Session_transp_data* record, transp_status* status);
void send_ack_pipes_VER_2_0(Session_transp_data* record, transp_status* status);
void receive_data_pipes_VER_2_0(Session_transp_data* record, transp_status* status);
void send_data_pipes_VER_1(Session_transp_data* record, transp_status* status);
void send_ack_pipes_VER_1(Session_transp_data* record, transp_status* status);
void receive_data_pipes_VER_1(Session_transp_data* record, transp_status* status);

// A TCP client to the address's host with its program and version, the port from the port map;
// null when none can be made.
CLIENT* peer_client_create(const PeerChannelAddress* address);
int flush_pipe(int handle);

// Interface 1000 version 0, function 3: a data-management server peer announces that it goes away.
constexpr int32_t kPeerExitInterface = 1000;
constexpr int32_t kPeerExitFunction = 3;
int comm_register_peer_exit_interface();
int pdm_tell_pdmserver_exit(void* in_cell, void* release, void* release_argument, void* out_cell,
                            void* out_free_cell);
}

// The handle in the first word of a channel.
template <class T> T first_word(const unsigned char* channel) {
    T value = nullptr;
    std::memcpy(&value, channel, sizeof value);
    return value;
}

template <class T> void put_first_word(unsigned char* channel, T value) {
    std::memcpy(channel, &value, sizeof value);
}
