// The version-1 protocol over Sun RPC: a bare framing word (interface index * 65536 + function, 1 for a
// reply) as the procedure and the request or reply record as its data; the acknowledgement answers the
// call itself. Also the prod that wakes a version-1 peer before a call.
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/host_cache.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/session_manager.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/xdrsock.h"
#include "toolkit/async/xdr_ext.h"

#include <cerrno>
#include <cstring>

namespace {

// The coders are chosen at run time, so each goes to the RPC library with its object.
ozm_xdr_coded coded(ozm_xdr_coder coder, void* object) {
    return {coder, object};
}

xdrproc_t void_proc() {
    return ozm_xdr_proc<xdr_void>;
}

// A situation the version-1 workers cannot go on from: the communication layer goes off first.
void v1_fatal(const char* area, const char* label, const char* text) {
    ozm_net_log_at(kNetLogLevel, area, "%s", text);
    comm_shutdown(0);
    dbg_err_crash(area, "%s", label);
}

rpc_reply_record* answer_record(void** reply_cell) {
    return reply_cell != nullptr ? *reinterpret_cast<rpc_reply_record**>(reply_cell) : nullptr;
}

} // namespace

extern "C" {

ozm_xdr_coder comm_v1_request_coder(int32_t interface, int32_t function) {
    const comm_coder_generator generator = comm_request_coder_generator(interface, 0);
    return generator != nullptr ? generator(function) : nullptr;
}

ozm_xdr_coder comm_v1_reply_coder(int32_t interface, int32_t function) {
    const comm_coder_generator generator = comm_reply_coder_generator(interface, 0);
    return generator != nullptr ? generator(function) : nullptr;
}

int32_t comm_interface_to_v1_index(int32_t interface) {
    return interface >= kRpcCallbackInterfaceBase ? interface - kRpcCallbackInterfaceBase : interface;
}

int32_t comm_v1_index_to_interface(int32_t index, int32_t server_role, int32_t reply) {
    // A server receives the client side's calls (10 + index) and the replies to its own (index).
    return (server_role != 0) != (reply != 0) ? kRpcCallbackInterfaceBase + index : index;
}

int32_t comm_v1_answer_kind(int32_t interface, const rpc_reply_record* answer) {
    if (answer == nullptr || answer->empty == 0) {
        return kDataAckReply;
    }
    const bool mapped = interface >= kRpcCallbackInterfaceBase;
    return !mapped && answer->empty == kV1AnswerRetry ? kV1AnswerRetry : kDataAck;
}

rpc_reply_record* comm_v1_ack_record(const Session_transp_data* record) {
    static rpc_reply_record fallback;
    rpc_reply_record* ack = answer_record(record->reply_data);
    if (ack == nullptr) {
        fallback = {};
        ack = &fallback;
    }
    const bool later = record->header.data_kind == kDataAck && record->header.may_return_callback == 0;
    ack->empty = later ? 1 : 0;
    if (later) {
        ack->function_code = comm_interface_to_v1_index(record->header.interface_number) * kRpcCodeUnit;
    }
    return ack;
}

void send_data_sunrpc_VER_1(Session_transp_data* record, transp_status* status) {
    constexpr const char* area = "send_data_sunrpc_VER_1";
    *status = {};
    const int32_t interface = record->header.interface_number;
    const int32_t function = record->header.function_number;
    const int32_t index = comm_interface_to_v1_index(interface);
    const auto request_word = static_cast<rpcproc_t>(index * kRpcCodeUnit + function);
    const auto reply_word = static_cast<rpcproc_t>(index * kRpcCodeUnit + kV1ReplyFunction);
    int32_t seconds = 0;
    int32_t microseconds = 0;
    rpc_get_timeout(&seconds, &microseconds);
    const timeval timeout = {seconds, microseconds};
    CLIENT* client = first_word<CLIENT*>(record->channel);
    if (record->header.data_kind == kDataReply) {
        ozm_net_log_at(0, area, "Sending reply to function %d", function);
        CLIENT* temporary = peer_client_create(&record->peer_request_address);
        if (temporary == nullptr) {
            ozm_net_log_at(kNetLogLevel, area, "Couldn't create temporary client");
            status->status = TRANSP_STATUS_RPCERR;
            return;
        }
        ozm_xdr_coded reply_data = coded(comm_v1_reply_coder(interface, function), record->reply_data);
        const clnt_stat result = clnt_call(temporary, reply_word, ozm_xdr_coded_proc,
                                           reinterpret_cast<char*>(&reply_data), void_proc(), nullptr, timeout);
        if (result != RPC_SUCCESS) {
            ozm_net_log_at(kNetLogLevel, area, "clnt_call failed sending reply: %s",
                           clnt_sperror(temporary, ""));
            status->status = TRANSP_STATUS_RPCERR;
            clnt_geterr(temporary, &status->error);
        }
        clnt_destroy(temporary);
        return;
    }
    if (record->header.data_kind != kDataQuestion) {
        v1_fatal(area, "NULL_17", "data_kind neither 0 nor 3");
        status->status = TRANSP_STATUS_INTERNAL;
        return;
    }
    if (client == nullptr) {
        ozm_net_log_at(kNetLogLevel, area, "Client handle not set");
        status->status = TRANSP_STATUS_RPCERR;
        return;
    }
    for (;;) {
        ozm_net_log_at(0, area, "Sending request, function %d", function);
        ozm_xdr_coded request_data = coded(comm_v1_request_coder(interface, function), record->request_data);
        ozm_xdr_coded reply_data = coded(comm_v1_reply_coder(interface, function), record->reply_data);
        const clnt_stat result =
            clnt_call(client, request_word, ozm_xdr_coded_proc, reinterpret_cast<char*>(&request_data),
                      ozm_xdr_coded_proc, reinterpret_cast<char*>(&reply_data), timeout);
        if (result != RPC_SUCCESS) {
            ozm_net_log_at(kNetLogLevel, area, "clnt_call failed sending data: %s", clnt_sperror(client, ""));
            status->status = TRANSP_STATUS_RPCERR;
            clnt_geterr(client, &status->error);
            return;
        }
        const int32_t kind = comm_v1_answer_kind(interface, answer_record(record->reply_data));
        if (kind != kV1AnswerRetry) {
            record->header.data_kind = kind;
            return;
        }
        ozm_net_log_at(0, area, "server requested retry");
        note_prod_sent();
    }
}

void send_ack_sunrpc_VER_1(Session_transp_data* record, transp_status* status) {
    constexpr const char* area = "send_ack_sunrpc_VER_1";
    *status = {};
    SVCXPRT* transport = first_word<SVCXPRT*>(record->channel);
    if (transport == nullptr) {
        v1_fatal(area, "NULL_18", "Provided transp is NULL");
        status->status = TRANSP_STATUS_NO_HANDLE;
        return;
    }
    const int32_t function = record->header.function_number;
    ozm_net_log_at(0, area, "Sending ack for function %d", function);
    bool_t sent = 0;
    if (function == kV1ReplyFunction) {
        sent = svc_sendreply(transport, void_proc(), nullptr);
    } else {
        rpc_reply_record* ack = comm_v1_ack_record(record);
        ozm_xdr_coded ack_data = coded(comm_v1_reply_coder(record->header.interface_number, function), &ack);
        sent = svc_sendreply(transport, ozm_xdr_coded_proc, reinterpret_cast<char*>(&ack_data));
    }
    if (!sent) {
        status->status = TRANSP_STATUS_SVCERR;
        svcerr_systemerr(transport);
        v1_fatal(area, "NULL_19", "svc_sendreply failed");
    }
}

void send_data_VER_1(Session_transp_data* record, transp_status* status, int32_t /*seconds*/) {
    if (record->comm_type == kCommTypeRpc) {
        send_data_sunrpc_VER_1(record, status);
        return;
    }
    if (record->comm_type == kCommTypePipes) {
        send_data_pipes_VER_1(record, status);
        return;
    }
    *status = {};
    status->status = TRANSP_STATUS_INTERNAL;
    v1_fatal("send_data_VER_1", "NULL_00", "unknown comm type");
}

void send_ack_VER_1(Session_transp_data* record, transp_status* status) {
    if (record->comm_type == kCommTypeRpc) {
        send_ack_sunrpc_VER_1(record, status);
        return;
    }
    if (record->comm_type == kCommTypePipes) {
        send_ack_pipes_VER_1(record, status);
        return;
    }
    *status = {};
    status->status = TRANSP_STATUS_INTERNAL;
    v1_fatal("send_ack_VER_1", "NULL_01", "unknown comm type");
}

void peer_dispatch_v1_common(svc_req* request, SVCXPRT* transport, int32_t server_role) {
    constexpr const char* area = "peer_dispatch_v1_common";
    const auto word = static_cast<int32_t>(request->rq_proc);
    const int32_t index = (word >> 16) & 0xFF;
    const int32_t function = word - index * kRpcCodeUnit;
    ozm_net_log_at(1, area, "called prog (RPC#) %d ver %d func %d in %s", static_cast<int>(request->rq_prog),
                   static_cast<int>(request->rq_vers), function, server_role ? "server" : "client");
    if (function == 0) {
        if (!svc_sendreply(transport, void_proc(), nullptr)) {
            ozm_net_log_at(kNetLogLevel, area, "svc_sendreply failed");
        }
        return;
    }
    Session_transp_data* record = comm_current_transp_data;
    // As on the version-2.0 channel: a call that comes while the engine does not receive gets an error.
    if (record == nullptr) {
        ozm_net_log_at(kNetLogLevel, area, "NULL Session_transp_data");
        svcerr_systemerr(transport);
        return;
    }
    PeerChannelAddress expected = {};
    bool have_expected = false;
    if (record->origin.index >= 0) {
        int32_t version = 0;
        if (!get_peer_comm_version(record->origin, &version)) {
            ozm_net_log_at(kNetLogLevel, area, "'expected' peer is invalid");
            record->origin = {-1, 0};
        } else if (version != 0) {
            ozm_net_log_at(0, area, "Rejecting version 1 input while expecting input from version 2 peer");
            svcerr_auth(transport, AUTH_OK);
            return;
        } else {
            have_expected = get_peer_out_request_address(record->origin, &expected) != 0;
        }
    }
    const bool reply = function == kV1ReplyFunction;
    const int32_t interface = comm_v1_index_to_interface(index, server_role, reply);
    void** cell = reply ? record->reply_data : record->request_data;
    const ozm_xdr_coder coder =
        reply ? comm_v1_reply_coder(interface, kV1ReplyFunction) : comm_v1_request_coder(interface, function);
    ozm_xdr_coded cell_data = coded(coder, cell);
    const auto release = [&] { svc_freeargs(transport, ozm_xdr_coded_proc, reinterpret_cast<char*>(&cell_data)); };
    if (coder == nullptr || cell == nullptr ||
        !svc_getargs(transport, ozm_xdr_coded_proc, reinterpret_cast<char*>(&cell_data))) {
        // Outside input: the caller gets a decode error and the process goes on.
        ozm_net_log_at(kNetLogLevel, area, "svc_getargs failed");
        comm_dispatch_status_set(TRANSP_STATUS_SVCERR);
        svcerr_decode(transport);
        if (coder != nullptr && cell != nullptr) {
            release();
        }
        return;
    }
    record->header = {};
    record->header.data_kind = reply ? kDataReply : kDataQuestion;
    record->header.may_return_callback = reply ? 3 : 0;
    record->header.interface_number = interface;
    record->header.function_number = function;
    ozm_net_log_at(0, area, "received data_kind %d, func %d", record->header.data_kind, function);
    if (!reply) {
        if (!ozm_session_id_get_current(&record->header.session_id)) {
            ozm_session_id_new(&record->header.session_id);
            ozm_net_log_at(1, area, "establishing new session %s",
                           session_id_text(&record->header.session_id));
        }
        const auto* header = *reinterpret_cast<rpc_call_header**>(cell);
        PeerChannelAddress address = {};
        if (header == nullptr ||
            !make_sunrpc_add_byname(&address, static_cast<int32_t>(header->caller_program),
                                    header->caller_host)) {
            const char* host = header != nullptr && header->caller_host != nullptr ? header->caller_host : "";
            ozm_net_log_at(kNetLogLevel, area, "make_suncrpc_add_byname failed (host %s)", host);
            redir_fprintf(stderr, "could not resolve  host %s\n", host);
            svcerr_systemerr(transport);
            release();
            return;
        }
        address.version = static_cast<int32_t>(header->caller_version);
        if (have_expected && !peer_channel_address_match(&expected, &address)) {
            svcerr_auth(transport, AUTH_OK);
            release();
            return;
        }
        record->header.request_address = address;
        record->header.mm_address.address_type = kAddressUninitialized;
        // A Sun RPC peer, so that a call back to it gets a client like any other.
        const PeerChannelAddress no_module = {};
        const peer_handle caller = sn_add_or_update_peer(&address, &no_module, kCommTypeRpc, 1, 0);
        set_peer_out_request_channel(caller, &address);
        if ((header->flags & 1u) != 0) {
            record->header.may_return_callback = 1;
        }
    } else {
        ozm_session_id_get_current(&record->header.session_id);
    }
    record->data_valid = 1;
    record->comm_version = 0;
    put_first_word(record->channel, transport);
}

void peer_dispatch_v1_client(svc_req* request, SVCXPRT* transport) {
    peer_dispatch_v1_common(request, transport, 0);
}

void peer_dispatch_v1_server(svc_req* request, SVCXPRT* transport) {
    peer_dispatch_v1_common(request, transport, 1);
}

int32_t prod_peer(peer_handle peer) {
    constexpr const char* area = "prod_peer";
    int32_t prodded = 0;
    int32_t value = 0;
    if (!get_peer_compat_info(peer, &prodded, &value)) {
        ozm_net_log_at(kNetLogLevel, area, "get_peer_compat_info failed");
        return 7;
    }
    if (prodded == 0) {
        set_peer_compat_info(peer, 1, value);
        return 0;
    }
    PeerChannelAddress address = {};
    get_peer_out_request_address(peer, &address);
    alignas(8) unsigned char target[128] = {};
    const int32_t length = sockaddr_fill(address.address, address.length, target);
    const int family = length == 0 ? 0 : reinterpret_cast<sockaddr*>(target)->sa_family;
    if (family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(target)->sin6_port = htons(static_cast<uint16_t>(value));
    } else if (family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(target)->sin_port = htons(static_cast<uint16_t>(value));
    }
    const int socket = family != 0 ? btk_socket(family, SOCK_STREAM, 0) : -1;
    if (socket < 0) {
        ozm_net_log_at(kNetLogLevel, area, "Failed to open socket, error = %d", errno);
        return 2;
    }
    if (btk_connect(socket, reinterpret_cast<sockaddr*>(target), static_cast<unsigned>(length)) != 0) {
        const int error = errno;
        btk_closesocket(socket);
        ozm_net_log_at(kNetLogLevel, area, "connect failed, error = %d", error);
        invalidate_peer(peer);
        return 2;
    }
    int32_t result = 0;
    XDR stream;
    if (!xdrsock_create(&stream, socket, XDR_ENCODE)) {
        ozm_net_log_at(kNetLogLevel, area, "Failed to send integer");
        invalidate_peer(peer);
        result = 2;
    } else {
        int zero = 0;
        if (!rpc_xdr_int_keep_error(&stream, &zero)) {
            ozm_net_log_at(kNetLogLevel, area, "Failed to send integer");
            invalidate_peer(peer);
            result = 2;
        }
        if (!xdrsock_flush(&stream)) {
            ozm_net_log_at(kNetLogLevel, area, "ntxdr_flush_cache_buffer() failed");
        }
        xdr_destroy(&stream);
    }
    if (btk_closesocket(socket) != 0) {
        ozm_net_log_at(kNetLogLevel, area, "closesocket() failed");
    }
    return result;
}

} // extern "C"
