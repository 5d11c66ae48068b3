/*
 * Sends, acknowledges and receives session packets, choosing a worker by the record's comm_version
 * and comm_type, and holds the workers for Sun RPC. A sender copies the record into a packet,
 * makes a client call and takes the answer's header back into the record. A receiver lets the RPC
 * library read its descriptors; the library calls the dispatcher, which fills the record and
 * leaves the transport in its channel. The answer goes out later, when send_ack picks up that
 * transport, so a receive has to come first. Two globals link receiver and dispatcher, which share
 * no parameters.
 */
#include "toolkit/async/transport.h"

#include "basictk/rtlcore/srcwrappers/local_socket.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/host_cache.h"
#include "toolkit/async/handle_io.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/session_manager.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/tcp_client.h"
#include "toolkit/async/xdr_ext.h"

#include <cstring>
#include <string>

// The record that a dispatched call is to fill. receive_data_sunrpc sets it for the length of its
// loop and clears it afterwards; null makes the dispatcher turn calls away.
Session_transp_data* comm_current_transp_data = nullptr;

namespace {

// The dispatcher is called by the RPC library and returns nothing, so it leaves a failure here,
// and receive_data_sunrpc copies it to its caller.
transp_status dispatch_status = {};

// Passes the text as an argument and not as the format, so a percent sign in it, for instance in a
// system error message, is printed as it is.
void log_at(int level, const char* area, const char* text) {
    ozm_log_printf(kNetLogModule, level, area, "%s", text);
}

// The comm versions and types that have no worker here report an internal failure.
void unsupported(const char* area, const char* format, int32_t value, transp_status* status) {
    // The format must take exactly one int, the value that was not recognised.
    ozm_log_printf(kNetLogModule, kNetLogLevel, area, format, value);
    status->status = TRANSP_STATUS_INTERNAL;
}

// The exit call carries no data, so this succeeds without touching the stream, in either direction
// and for freeing too.
bool_t empty_coder(XDR*, void*) {
    return 1;
}

// Null tells the caller that this interface has no such function. Request and reply share the
// coder, as neither has a body.
ozm_xdr_coder peer_exit_coder(int32_t function) {
    if (function != kPeerExitFunction) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "peer_exit", "unknown value of funcnum %d \n", function);
        return nullptr;
    }
    return empty_coder;
}

comm_service_fn peer_exit_service(int32_t function) {
    return function == kPeerExitFunction ? reinterpret_cast<comm_service_fn>(pdm_tell_pdmserver_exit)
                                         : nullptr;
}

} // namespace

extern "C" {

// A shallow copy: the data pointers still belong to the record, so the packet must not outlive it.
// Acknowledgements pass 0 for `with_request` and so carry no request data.
comm17_packet comm_packet_of(const Session_transp_data* record, int with_request) {
    comm17_packet packet = {};
    packet.header = record->header;
    packet.header.reserved = 0;
    packet.reply_data = record->reply_data;
    packet.request_data = with_request != 0 ? record->request_data : nullptr;
    return packet;
}

const char* transp_status_name(int32_t status) {
    static const char* const names[] = {"TRANSP_STATUS_OK", "TRANSP_STATUS_SYSERR", "TRANSP_STATUS_RPCERR",
                                        "TRANSP_STATUS_SVCERR", "TRANSP_STATUS_INTERNAL"};
    // The table covers 0 to 4: status 2 gives "TRANSP_STATUS_RPCERR", while -1 or 5 gives
    // "UNDEFINED". The strings are static and must not be freed.
    return status >= 0 && status <= 4 ? names[status] : "UNDEFINED";
}

// Lets code outside this unit report a failure for the receive in progress; the next receive
// clears it before it starts.
void comm_dispatch_status_set(int32_t status) {
    dispatch_status.status = status;
}

void send_data(Session_transp_data* record, transp_status* status, int32_t seconds) {
    *status = {};
    // Version 0 has a worker of its own, which is chosen before the comm type is looked at.
    if (record->comm_version == 0) {
        send_data_VER_1(record, status, seconds);
        return;
    }
    if (record->comm_version != 1 && record->comm_version != 2) {
        unsupported("send_data", "unknown value of comm_version %d \n", record->comm_version, status);
        return;
    }
    // Only 1 and 2 get this far. The version goes into the header so that the receiving side,
    // which takes its own version from there, answers in the same form.
    record->header.comm_version = record->comm_version == 1 ? 1 : 2;
    if (record->comm_type == kCommTypePipes) {
        // The pipe worker takes no time limit, so `seconds` has no effect on this path.
        send_data_pipes_VER_2_0(record, status);
        return;
    }
    if (record->comm_type != kCommTypeRpc) {
        unsupported("send_data_VER_2_0", "unknown value of comm_type %d\n", record->comm_type, status);
        return;
    }
    send_data_sunrpc_VER_2_0(record, status, seconds);
}

// Follows the same choices as send_data but leaves the header's version alone; the Sun RPC worker
// sets it in its own copy of the packet.
void send_ack(Session_transp_data* record, transp_status* status) {
    *status = {};
    if (record->comm_version == 0) {
        send_ack_VER_1(record, status);
        return;
    }
    if (record->comm_version != 1 && record->comm_version != 2) {
        unsupported("send_ack", "unknown value of comm_version %d \n", record->comm_version, status);
        return;
    }
    if (record->comm_type == kCommTypePipes) {
        send_ack_pipes_VER_2_0(record, status);
        return;
    }
    if (record->comm_type != kCommTypeRpc) {
        unsupported("send_ack_VER_2_0", "unknown value of comm_type %d\n", record->comm_type, status);
        return;
    }
    send_ack_sunrpc_VER_2_0(record, status);
}

void receive_data(Session_transp_data* record, transp_status* status) {
    *status = {};
    // The type is looked at first here. Over RPC a single worker reads whatever version arrives,
    // while over a pipe the version decides which reader fits the bytes.
    if (record->comm_type == kCommTypePipes) {
        if (record->comm_version == 0) {
            receive_data_pipes_VER_1(record, status);
        } else if (record->comm_version == 1 || record->comm_version == 2) {
            receive_data_pipes_VER_2_0(record, status);
        } else {
            unsupported("receive_data", "unknown value of comm_version %d \n", record->comm_version, status);
            return;
        }
        // From here on the record speaks the version the packet named, so the acknowledgement goes
        // out in a form the sender can read.
        record->comm_version = record->header.comm_version;
        return;
    }
    if (record->comm_type != kCommTypeRpc) {
        unsupported("receive_data", "unknown value of comm_type %d \n", record->comm_type, status);
        return;
    }
    receive_data_sunrpc(record, status);
    record->comm_version = record->header.comm_version;
}

void send_data_sunrpc_VER_2_0(Session_transp_data* record, transp_status* status, int32_t seconds) {
    *status = {};
    // The channel is untyped storage whose first word is taken as a CLIENT pointer here and as an
    // SVCXPRT pointer in send_ack_sunrpc_VER_2_0. The record must therefore have been set up for
    // the direction in which it is used.
    CLIENT* client = first_word<CLIENT*>(record->channel);
    if (client == nullptr) {
        log_at(kNetLogLevel, "send_data_sunrpc_VER_2_0", "could not obtain a client handle!");
        // Set before the crash report, so that the caller finds the failure if that call returns.
        status->status = TRANSP_STATUS_NO_HANDLE;
        dbg_err_crash("send_data_sunrpc_VER_2_0", "could not obtain a client handle");
        return;
    }
    ozm_log_printf(kNetLogModule, kNetLogLevel, "send_data_sunrpc_VER_2_0", "Sending data_kind %d, func %d",
                   record->header.data_kind, record->header.function_number);
    comm17_packet packet = comm_packet_of(record, 1);
    packet.header.comm_version = record->comm_version;
    // A reply waits 30 seconds for its acknowledgement whatever the caller asked for; other kinds
    // wait `seconds`. The second number adds 10 microseconds.
    const timeval timeout = {record->header.data_kind == kDataReply ? 30 : seconds, 10};
    // The same packet is argument and result, so after a successful call its header is the
    // answer's and the one that was sent is gone from it.
    const clnt_stat result =
        clnt_call(client, static_cast<rpcproc_t>(record->header.function_number),
                  ozm_xdr_proc<xdr_comm17_packet>, reinterpret_cast<char*>(&packet),
                  ozm_xdr_proc<xdr_comm17_packet>, reinterpret_cast<char*>(&packet), timeout);
    if (result != RPC_SUCCESS) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "send_data_sunrpc_VER_2_0", "clnt_call failed: %s",
                       clnt_sperror(client, ""));
        // A REPLY went out whole before its wait for the answer ran out: it counts as acknowledged.
        if (result == RPC_TIMEDOUT && record->header.data_kind == kDataReply) {
            // No answer was decoded, so the packet still holds what was sent. It is turned into
            // the acknowledgement that did not arrive and then takes the normal path below.
            packet.header.reserved = 0;
            packet.request_data = nullptr;
            packet.header.data_kind = kDataAck;
        } else {
            status->status = TRANSP_STATUS_RPCERR;
            // Keeps the library's details of the failure; the record's headers stay as they were
            // before the call.
            clnt_geterr(client, &status->error);
            return;
        }
    }
    // Both headers now describe the answer, so a caller that still needs the request's kind or
    // function must save it before sending.
    record->answer_header = packet.header;
    record->header = packet.header;
}

void send_ack_sunrpc_VER_2_0(Session_transp_data* record, transp_status* status) {
    *status = {};
    SVCXPRT* transport = first_word<SVCXPRT*>(record->channel);
    if (transport == nullptr) {
        log_at(kNetLogLevel, "send_ack_sunrpc_VER_2_0", "could not obtain a SVCXPRT handle!");
        status->status = TRANSP_STATUS_NO_HANDLE;
        dbg_err_crash("send_ack_sunrpc_VER_2_0", "could not obtain a SVCXPRT handle");
        return;
    }
    ozm_log_printf(kNetLogModule, kNetLogLevel, "send_ack_sunrpc_VER_2_0",
                   "Sending ack: data_kind %d, func %d", record->header.data_kind,
                   record->header.function_number);
    // An abort is acknowledged with an RPC error and not with a packet. The peer's clnt_call then
    // fails, which send_data_sunrpc_VER_2_0 reports as TRANSP_STATUS_RPCERR, while the status on
    // this side stays clear.
    if (record->header.data_kind == kDataAbortAck) {
        svcerr_systemerr(transport);
        return;
    }
    comm17_packet packet = comm_packet_of(record, 0);
    packet.header.comm_version = record->comm_version < 2 ? record->comm_version : 2;
    log_at(kNetLogLevel, "send_ack_sunrpc_VER_2_0", "svc_sendreply to unknown");
    if (!svc_sendreply(transport, reinterpret_cast<xdrproc_t>(xdr_comm17_packet),
                       reinterpret_cast<char*>(&packet))) {
        log_at(kNetLogLevel, "send_ack_sunrpc_VER_2_0", "svc_sendreply failed");
        status->status = TRANSP_STATUS_SVCERR;
        // The peer is still waiting inside its call; an error answer ends that wait before its
        // time limit does.
        svcerr_systemerr(transport);
    }
}

// Called by the RPC library for each request. It answers calls that it refuses at once, but an
// accepted call returns from here unanswered: the peer goes on waiting until
// send_ack_sunrpc_VER_2_0 replies through the stored transport.
void peer_dispatch_sunrpc_VER_2_0(svc_req* request, SVCXPRT* transport) {
    // Only the low 16 bits name the function, so 0x10005 is taken as 5.
    const int32_t procedure = static_cast<int32_t>(request->rq_proc & 0xFFFF);
    ozm_log_printf(kNetLogModule, 1, "peer_dispatch_sunrpc_VER_2_0", "called prog (RPC#) %d ver %d func %d\n",
                   static_cast<int>(request->rq_prog), static_cast<int>(request->rq_vers), procedure);
    // Procedure 0 is by RPC custom a test of whether the server is alive. It is answered before
    // the record is needed, so it works outside a receive too.
    if (procedure == 0) {
        if (!svc_sendreply(transport, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)),
                           nullptr)) {
            log_at(kNetLogLevel, "peer_dispatch_sunrpc_VER_2_0", "svc_sendreply failed");
        }
        return;
    }
    Session_transp_data* record = comm_current_transp_data;
    // Calls only count while the engine receives; any other time the caller gets an error.
    if (record == nullptr) {
        log_at(kNetLogLevel, "peer_dispatch_sunrpc_VER_2_0", "NULL Session_transp_data \n");
        svcerr_systemerr(transport);
        return;
    }
    comm17_packet packet = {};
    // The record's data pointers go in before the decoding, so the packet coder finds them in
    // place while it reads the arguments.
    packet.request_data = record->request_data;
    packet.reply_data = record->reply_data;
    if (!svc_getargs(transport, reinterpret_cast<xdrproc_t>(xdr_comm17_packet),
                     reinterpret_cast<char*>(&packet))) {
        // Outside input: the caller gets a decode error and the process goes on.
        log_at(kNetLogLevel, "peer_dispatch_sunrpc_VER_2_0", "svc_getargs failed\n");
        // Reaches the caller through receive_data_sunrpc; the record itself still says that no
        // valid data came.
        dispatch_status.status = TRANSP_STATUS_SVCERR;
        svcerr_decode(transport);
        svc_freeargs(transport, reinterpret_cast<xdrproc_t>(xdr_comm17_packet),
                     reinterpret_cast<char*>(&packet));
        return;
    }
    ozm_log_printf(kNetLogModule, kNetLogLevel, "peer_dispatch_sunrpc_VER_2_0",
                   "received data_kind %d, func %d", packet.header.data_kind, packet.header.function_number);
    log_at(kNetLogLevel, "peer_dispatch_sunrpc_VER_2_0", "going to update session_transp_data for call  from unknown \n");
    // Only a peer whose session came through the own message module may call in.
    peer_handle sender = {};
    // The check applies only in modes that use the message module. A packet of kind kDataSkip
    // passes it, as it is turned away below anyway, and an address that was never filled in is
    // refused without a lookup.
    if (mm_mode_uses_message_module() && packet.header.data_kind != kDataSkip &&
        (packet.header.mm_address.address_type == kAddressUninitialized ||
         !get_peer_by_mm_address(&packet.header.mm_address, &sender))) {
        log_at(kNetLogLevel, "peer_dispatch_sunrpc_VER_2_0", "call from a peer without a session refused\n");
        svc_freeargs(transport, reinterpret_cast<xdrproc_t>(xdr_comm17_packet),
                     reinterpret_cast<char*>(&packet));
        svcerr_auth(transport, AUTH_REJECTEDCRED);
        return;
    }
    // The first change to the record: a call refused above leaves its header as it was.
    record->header = packet.header;
    if (packet.header.data_kind == kDataSkip) {
        record->data_valid = 0;
        // This call is answered right here. Clearing the transport keeps a later acknowledgement
        // from answering it a second time.
        put_first_word<void*>(record->channel, nullptr);
        log_at(kNetLogLevel, "peer_dispatch_sunrpc_VER_2_0", "sending SVCERR to unknown\n");
        svcerr_systemerr(transport);
        return;
    }
    record->data_valid = 1;
    // Overwrites the start of the channel, which held the descriptor list until now. The later
    // acknowledgement takes its transport from this place.
    put_first_word(record->channel, transport);
    record->comm_version = packet.header.comm_version < 2 ? packet.header.comm_version : 2;
    if (get_mm_mode() == 3) {
        sn_add_or_update_peer(&packet.header.request_address, &packet.header.mm_address, 1, 1,
                              packet.header.comm_version);
    }
}

// Turns the readable descriptors listed in the record's channel into at most one filled record. If
// no call is accepted, data_valid stays 0, and the status is whatever the dispatcher left.
void receive_data_sunrpc(Session_transp_data* record, transp_status* status) {
    dispatch_status = {};
    comm_fd_list fds = {};
    // The loop works on a copy because the dispatcher writes the transport over the first word of
    // the channel while the loop is still running.
    std::memcpy(&fds, record->channel, sizeof fds);
    record->data_valid = 0;
    comm_current_transp_data = record;
    // The count comes from the record, so the second bound keeps the index inside the 64 entries
    // even if the count is larger.
    for (int32_t i = 0; i < fds.count && i < 64; ++i) {
        // Reads the request and runs the dispatcher before it returns, so the record pointer is
        // needed only until the loop ends.
        svc_getreq_common(fds.fds[i]);
    }
    comm_current_transp_data = nullptr;
    *status = dispatch_status;
}

namespace {

// A client over the peer's pipe when the peer is on this computer and serves one. A pipe that fails
// its checks is refused with the reason on standard error and `refused` set: the call does not go
// out over TCP instead, as whoever planted the pipe may also be behind the port.
CLIENT* pipe_client_create(const PeerChannelAddress* address, bool* refused) {
    unsigned char own[32] = {};
    const int32_t own_length = comm_own_address_bytes(own);
    char path[256];
    // A pipe is tried only if this computer's address is known, has the same length and bytes as
    // the peer's, and a path exists for the program. Otherwise null is returned with `refused`
    // still false, which sends the caller on to TCP.
    if (own_length == 0 || own_length != address->length ||
        std::memcmp(own, address->address, static_cast<size_t>(own_length)) != 0 ||
        !comm_pipe_path(address->program, path, sizeof path)) {
        return nullptr;
    }
    // Kept apart from the pipe's path: the client is made with the peer's network address although
    // the bytes go through the local socket.
    alignas(8) unsigned char server[128] = {};
    if (sockaddr_fill(address->address, address->length, server) == 0) {
        return nullptr;
    }
    std::string error;
    const int socket = btk::local_socket::connect_to(path, &error, refused);
    // Two outcomes share this branch. If nobody serves the pipe, `refused` stays false and TCP is
    // tried; if the checks failed, it is true and the whole attempt ends.
    if (socket < 0) {
        if (*refused) {
            redir_fprintf(stderr, "peer_client_create: %s\n", error.c_str());
        }
        log_at(kNetLogLevel, "peer_client_create", error.c_str());
        return nullptr;
    }
    return ulmar_rpc::clntpipe_create(socket, reinterpret_cast<const sockaddr*>(server),
                                      static_cast<uint32_t>(address->program),
                                      static_cast<uint32_t>(address->version));
}

} // namespace

// Returns null for a missing address, one of another type, a refused pipe or an address that
// cannot be converted, so callers have to check before they send.
CLIENT* peer_client_create(const PeerChannelAddress* address) {
    if (address == nullptr || address->address_type != kAddressRpc) {
        return nullptr;
    }
    bool refused = false;
    // A refused pipe returns the null client from here and so never reaches the TCP part below.
    if (CLIENT* piped = pipe_client_create(address, &refused); piped != nullptr || refused) {
        return piped;
    }
    // Raw bytes, aligned for the socket address structure that they are read as further down.
    alignas(8) unsigned char socket_address[128] = {};
    if (sockaddr_fill(address->address, address->length, socket_address) == 0) {
        return nullptr;
    }
    int socket = ulmar_rpc::kAnySocket;
    return ulmar_rpc::clnttcp_create(reinterpret_cast<sockaddr*>(socket_address),
                                     static_cast<uint32_t>(address->program),
                                     static_cast<uint32_t>(address->version), &socket, 0, 0);
}

int flush_pipe(int handle) {
    // The flush only hurries the bytes on; a pipe that cannot be flushed still carries them.
    (void)nt_file_flush(handle);
    return 1;
}

int comm_register_peer_exit_interface() {
    // Stops at the first registration that fails and returns 0; those made before it are not taken
    // back.
    return comm_register_request_coder_generator(kPeerExitInterface, 0, peer_exit_coder) &&
           comm_register_reply_coder_generator(kPeerExitInterface, 0, peer_exit_coder) &&
           comm_register_service_generator(kPeerExitInterface, 0, peer_exit_service);
}

// The service behind the exit function. Its five arguments go unused since the call has no data;
// the peer to invalidate is found as the last caller, so this must run before another call takes
// that place. Returns 0 when there is no such caller.
int pdm_tell_pdmserver_exit(void*, void*, void*, void*, void*) {
    log_at(0, "pdm_tell_pdmserver_exit", "Entered");
    peer_handle caller = {};
    if (!get_handle_to_last_caller(&caller)) {
        log_at(kNetLogLevel, "pdm_tell_pdmserver_exit", "get_handle_to_last_caller failed");
        return 0;
    }
    return invalidate_peer(caller);
}

} // extern "C"
