// The pipe workers: a peer started with two inherited handles talks over a record stream on each, the
// version-2.0 packets as they stand and the version-1 records behind their bare framing word.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/session_id.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/xdr_handles.h"

#include <cstring>

namespace {

// A record coded with a coder that may be missing: a function nobody registered cannot travel.
bool code_with(ozm_xdr_coder coder, XDR* xdrs, void** cell) {
    return coder != nullptr && cell != nullptr && coder(xdrs, cell) != 0;
}

// The version-2.0 workers' serious errors.
void fail_2_0(const char* area, const char* text, transp_status* status) {
    ozm_net_log_at(kNetLogLevel, area, "%s \n", text);
    status->status = TRANSP_STATUS_INTERNAL;
    dbg_err_crash(area, "%s", text);
}

// The version-1 workers' fatal situations: the communication layer goes off first.
void fail_v1(const char* area, const char* label, const char* text, transp_status* status) {
    ozm_net_log_at(kNetLogLevel, area, "%s", text);
    status->status = TRANSP_STATUS_INTERNAL;
    comm_shutdown(0);
    dbg_err_crash(area, "%s", label);
}

struct V1Step {
    const char* label;
    const char* text;
};

// The framing word, the record, and the buffer forced out, each step failing with its own label.
bool write_v1(const char* area, XDR* xdrs, int word, ozm_xdr_coder coder, void** cell,
              const V1Step (&steps)[3], transp_status* status) {
    const V1Step* failed = !rpc_xdr_int_keep_error(xdrs, &word) ? &steps[0]
                           : !code_with(coder, xdrs, cell)      ? &steps[1]
                           : !xdrpipe_flush(xdrs)               ? &steps[2]
                                                                : nullptr;
    if (failed != nullptr) {
        fail_v1(area, failed->label, failed->text, status);
    }
    return failed == nullptr;
}

XDR* new_stream(int32_t handle, xdr_op op) {
    auto* xdrs = static_cast<XDR*>(getmem_null(sizeof(XDR)));
    if (xdrs == nullptr) {
        return nullptr;
    }
    std::memset(xdrs, 0, sizeof(XDR));
    if (!xdrpipe_create(xdrs, handle, op)) {
        freemem(xdrs);
        return nullptr;
    }
    return xdrs;
}

void free_stream(XDR* xdrs) {
    if (xdrs != nullptr) {
        xdr_destroy(xdrs);
        freemem(xdrs);
    }
}

// The packet written and the stream's buffer forced out to the handle; the buffer's failure is
// reported under the sending worker's name for both workers.
bool write_packet(const char* area, const comm_pipe_record& pipes, comm17_packet* packet,
                  transp_status* status) {
    if (pipes.write_stream == nullptr || !xdr_comm17_packet(pipes.write_stream, packet)) {
        fail_2_0(area, "xdr_comm17_packet failed", status);
        return false;
    }
    if (!xdrpipe_flush(pipes.write_stream)) {
        fail_2_0("send_data_pipes_VER_2_0", "force_write_buffer failed", status);
        return false;
    }
    flush_pipe(pipes.write_handle);
    return true;
}

} // namespace

extern "C" {

int comm_pipe_record_open(int32_t read_handle, int32_t write_handle, int32_t owns, void* channel) {
    comm_pipe_record pipes = {read_handle, write_handle, owns, owns, nullptr, nullptr};
    pipes.read_stream = new_stream(read_handle, XDR_DECODE);
    pipes.write_stream = new_stream(write_handle, XDR_ENCODE);
    if (pipes.read_stream == nullptr || pipes.write_stream == nullptr) {
        free_stream(pipes.read_stream);
        free_stream(pipes.write_stream);
        return 0;
    }
    std::memset(channel, 0, kPeerChannelSize);
    std::memcpy(channel, &pipes, sizeof pipes);
    return 1;
}

comm_pipe_record comm_pipe_record_of(const unsigned char* channel) {
    comm_pipe_record pipes = {};
    std::memcpy(&pipes, channel, sizeof pipes);
    return pipes;
}

void comm_pipe_record_close(void* channel) {
    comm_pipe_record pipes = comm_pipe_record_of(static_cast<const unsigned char*>(channel));
    free_stream(pipes.read_stream);
    free_stream(pipes.write_stream);
    if (pipes.owns_read != 0 && pipes.read_handle >= 0) {
        btk_close(pipes.read_handle);
    }
    if (pipes.owns_write != 0 && pipes.write_handle >= 0 && pipes.write_handle != pipes.read_handle) {
        btk_close(pipes.write_handle);
    }
    std::memset(channel, 0, kPeerChannelSize);
}

void send_data_pipes_VER_2_0(Session_transp_data* record, transp_status* status) {
    constexpr const char* area = "send_data_pipes_VER_2_0";
    *status = {};
    const comm_pipe_record pipes = comm_pipe_record_of(record->channel);
    comm17_packet packet = comm_packet_of(record, 1);
    ozm_net_log_at(kNetLogLevel, area, "Sending data_kind %d, func %d", record->header.data_kind,
                   record->header.function_number);
    if (!write_packet(area, pipes, &packet, status)) {
        return;
    }
    // The answer comes back into the same packet, so its data lands in the record's cells.
    if (pipes.read_stream == nullptr || !xdr_comm17_packet(pipes.read_stream, &packet)) {
        fail_2_0(area, "xdr_comm17_packet 2  failed", status);
        return;
    }
    ozm_net_log_at(kNetLogLevel, area, "Received reply, data_kind %d, func %d", packet.header.data_kind,
                   packet.header.function_number);
    record->answer_header = packet.header;
    record->header = packet.header;
}

void send_ack_pipes_VER_2_0(Session_transp_data* record, transp_status* status) {
    constexpr const char* area = "send_ack_pipes_VER_2_0";
    *status = {};
    const comm_pipe_record pipes = comm_pipe_record_of(record->channel);
    comm17_packet packet = comm_packet_of(record, 0);
    ozm_net_log_at(kNetLogLevel, area, "Sending ack: data_kind %d, func %d", record->header.data_kind,
                   record->header.function_number);
    write_packet(area, pipes, &packet, status);
}

void receive_data_pipes_VER_2_0(Session_transp_data* record, transp_status* status) {
    constexpr const char* area = "receive_data_pipes_VER_2_0";
    *status = {};
    const comm_pipe_record pipes = comm_pipe_record_of(record->channel);
    comm17_packet packet = {};
    packet.request_data = record->request_data;
    packet.reply_data = record->reply_data;
    if (pipes.read_stream == nullptr || !xdr_comm17_packet(pipes.read_stream, &packet)) {
        // Outside input: the engine hears of it, the process goes on.
        ozm_net_log_at(kNetLogLevel, area, "xdr_comm17_packet failed");
        status->status = TRANSP_STATUS_INTERNAL;
        return;
    }
    ozm_net_log_at(kNetLogLevel, area, "received data_kind %d, func %d", packet.header.data_kind,
                   packet.header.function_number);
    record->header = packet.header;
    record->data_valid = 1;
    if (packet.header.data_kind != kDataQuestion) {
        return;
    }
    int32_t initialized = 0;
    if (!get_peer_mm_addr_initialized(record->origin, &initialized)) {
        ozm_net_log_at(kNetLogLevel, area, "get_peer_mm_address failed");
        return;
    }
    if (initialized != 0) {
        return;
    }
    if (!set_peer_mm_address(record->origin, &packet.header.mm_address)) {
        ozm_net_log_at(kNetLogLevel, area, "set_peer_mm_address failed");
    } else if (!set_peer_comm_version(record->origin, packet.header.comm_version)) {
        ozm_net_log_at(kNetLogLevel, area, "set_peer_comm_version failed");
    } else if (!set_peer_mm_addr_initialized(record->origin, 1)) {
        ozm_net_log_at(kNetLogLevel, area, "set_peer_mm_addr_initialized failed");
    }
}

void send_data_pipes_VER_1(Session_transp_data* record, transp_status* status) {
    constexpr const char* area = "send_data_pipes_VER_1";
    *status = {};
    const comm_pipe_record pipes = comm_pipe_record_of(record->channel);
    const int32_t interface = record->header.interface_number;
    const int32_t function = record->header.function_number;
    const int32_t index = comm_interface_to_v1_index(interface);
    int request_word = index * kRpcCodeUnit + function;
    int reply_word = index * kRpcCodeUnit + kV1ReplyFunction;
    if (pipes.write_stream == nullptr) {
        fail_v1(area, "NULL_04", "xdr_int_nointr failed", status);
        return;
    }
    if (record->header.data_kind == kDataQuestion) {
        static const V1Step kRequestSteps[3] = {
            {"NULL_04", "xdr_int_nointr failed"},
            {"NULL_05", "xdr data write failed"},
            {"NULL_06", "force_write_buffer failed \n"},
        };
        if (!write_v1(area, pipes.write_stream, request_word, comm_v1_request_coder(interface, function),
                      record->request_data, kRequestSteps, status)) {
            return;
        }
        bool answered = false;
        // A one-way function has no answer to wait for.
        if (request_word != kV1OneWayFunction && function != kV1OneWayFunction) {
            flush_pipe(pipes.write_handle);
            if (pipes.read_stream == nullptr ||
                !code_with(comm_v1_reply_coder(interface, function), pipes.read_stream, record->reply_data)) {
                fail_v1(area, "NULL_08", "Failed to read reply", status);
                return;
            }
            answered = true;
        }
        record->header.data_kind =
            answered
                ? comm_v1_answer_kind(interface, *reinterpret_cast<rpc_reply_record**>(record->reply_data))
                : kDataAckReply;
        return;
    }
    if (record->header.data_kind == kDataReply) {
        static const V1Step kReplySteps[3] = {
            {"NULL_09", "xdr_int_nointr failed"},
            {"NULL_10", "xdr reply write failed"},
            {"NULL_11", "force_write_buffer failed \n"},
        };
        if (!write_v1(area, pipes.write_stream, reply_word, comm_v1_reply_coder(interface, function),
                      record->reply_data, kReplySteps, status)) {
            return;
        }
        flush_pipe(pipes.write_handle);
        return;
    }
    fail_v1(area, "NULL_13", "data_kind neither 0 nor 3", status);
}

void send_ack_pipes_VER_1(Session_transp_data* record, transp_status* status) {
    constexpr const char* area = "send_ack_pipes_VER_1";
    *status = {};
    const int32_t function = record->header.function_number;
    // A reply is not acknowledged.
    if (function == kV1ReplyFunction) {
        return;
    }
    const comm_pipe_record pipes = comm_pipe_record_of(record->channel);
    rpc_reply_record* ack = comm_v1_ack_record(record);
    if (pipes.write_stream == nullptr ||
        !code_with(comm_v1_reply_coder(record->header.interface_number, function), pipes.write_stream,
                   reinterpret_cast<void**>(&ack)) ||
        !xdrpipe_flush(pipes.write_stream)) {
        fail_v1(area, "NULL_15", "xdr write failed", status);
        return;
    }
    flush_pipe(pipes.write_handle);
}

void receive_data_pipes_VER_1(Session_transp_data* record, transp_status* status) {
    constexpr const char* area = "receive_data_pipes_VER_1";
    *status = {};
    const comm_pipe_record pipes = comm_pipe_record_of(record->channel);
    int word = 0;
    if (pipes.read_stream == nullptr || !rpc_xdr_int_keep_error(pipes.read_stream, &word)) {
        fail_v1(area, "NULL_02", "xdr_int_nointr failed", status);
        return;
    }
    const int32_t index = (word >> 16) & 0xFF;
    const int32_t function = word - index * kRpcCodeUnit;
    const bool reply = function == kV1ReplyFunction;
    // This side is the client of the peer that started it.
    const int32_t interface = comm_v1_index_to_interface(index, 0, reply ? 1 : 0);
    void** cell = reply ? record->reply_data : record->request_data;
    const ozm_xdr_coder coder =
        reply ? comm_v1_reply_coder(interface, kV1ReplyFunction) : comm_v1_request_coder(interface, function);
    if (!code_with(coder, pipes.read_stream, cell)) {
        fail_v1(area, "NULL_03", "xdr read failed", status);
        return;
    }
    record->header.interface_number = interface;
    record->header.function_number = function;
    record->header.data_kind = reply ? kDataReply : kDataQuestion;
    record->header.may_return_callback = reply ? 3 : 0;
    record->data_valid = 1;
    record->header.interface_version = 0;
    record->header.request_address.address_type = kAddressUninitialized;
    record->header.mm_address.address_type = kAddressUninitialized;
    ozm_session_id_get_current(&record->header.session_id);
    if (!reply) {
        const auto* header = *reinterpret_cast<rpc_call_header**>(cell);
        if (header != nullptr && (header->flags & 1u) != 0) {
            record->header.may_return_callback = 1;
        }
    }
}

} // extern "C"
