#include "toolkit/async/session_packet.h"

#include "coretools/dbg_err.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/session_manager.h"

namespace {

constexpr int kInterfaceSlots = 12;
constexpr Session_Id kFixedSession = {1, 1, 1, 1};

struct InterfaceSlot {
    bool in_use;
    int32_t number;
    int32_t version;
    comm_coder_generator request;
    comm_coder_generator reply;
    comm_service_generator service;
};

InterfaceSlot interfaces[kInterfaceSlots];

void log2(const char* text) {
    ozm_log_printf(kNetLogModule, kNetLogLevel, "xdr_comm17_packet", "%s", text);
}

void log0(const char* area, const char* text) {
    ozm_log_printf(kNetLogModule, 0, area, "%s", text);
}

InterfaceSlot* slot_for_registration(int32_t number, int32_t version) {
    int index = comm_interface_find(number, version);
    if (index < 0) {
        index = comm_interface_add(number, version);
    }
    return index < 0 ? nullptr : &interfaces[index];
}

// Whether this process has reached its message module: its address is known.
bool has_message_module() {
    PeerChannelAddress address = {};
    get_mm_address(&address);
    return address.address_type != kAddressUninitialized;
}

bool fixed_session(const Session_Id& id) {
    return sid_compare(&id, &kFixedSession) == 0;
}

// Decoding only: the session and request checks, and the peer the packet came from. False when the
// packet is to be skipped (its data_kind is then kDataSkip).
bool accept_incoming(Session_transmit_header* header) {
    Session_Id current = {};
    if (ozm_session_id_get_current(&current)) {
        log0("xdr_comm17_packet", "non null SID");
    } else if (get_mm_mode() != 2) {
        // Outside input: a packet outside any session is skipped instead of stopping the process.
        log2("not in any session?!");
        header->data_kind = kDataSkip;
        return false;
    } else if (!has_message_module()) {
        // Outside input again: without a message module to have named the session, the packet is skipped.
        log2("no msg module");
        header->data_kind = kDataSkip;
        return false;
    } else {
        log2("set current SID from p_packet");
        ozm_session_id_set_current(header->session_id.sequence, header->session_id.process_id,
                                   header->session_id.address, header->session_id.microseconds);
        ozm_session_id_get_current(&current);
    }
    if (!mm_mode_uses_message_module() && fixed_session(current)) {
        log0("xdr_comm17_packet", "Skipping SID check ");
    } else if (sid_compare(&header->session_id, &current) != 0) {
        header->data_kind = kDataSkip;
        log2("SID mismatch skipping record .. ");
        return false;
    }
    if (header->data_kind == kDataReply && !verify_request_id(header->request_id)) {
        header->data_kind = kDataSkip;
        log2("ID mismatch skipping record .. ");
        return false;
    }
    peer_handle origin = {};
    const bool found = header->mm_address.address_type != kAddressUninitialized
                           ? get_peer_by_mm_address(&header->mm_address, &origin)
                           : get_peer_by_req_address(&header->request_address, &origin);
    if (found) {
        set_last_input_peer(origin);
        set_peer_comm_version(origin, header->comm_version);
    }
    return true;
}

// The data coder of the packet's interface and function; null (with the compatibility message) when
// either is unknown.
ozm_xdr_coder data_coder(const Session_transmit_header& header, bool request) {
    const comm_coder_generator generator =
        request ? comm_request_coder_generator(header.interface_number, header.interface_version)
                : comm_reply_coder_generator(header.interface_number, header.interface_version);
    const char* kind = request ? "Request" : "Reply";
    if (generator == nullptr) {
        ozm_log_printf(
            kNetLogModule, 0, "xdr_comm17_packet",
            "%s data - unknown product interface number/version (compatibility mismatch?) %d / %d - "
            "recovering...",
            kind, header.interface_number, header.interface_version);
        return nullptr;
    }
    const ozm_xdr_coder coder = generator(header.function_number);
    if (coder == nullptr) {
        ozm_log_printf(kNetLogModule, 0, "xdr_comm17_packet",
                       "%s data - unknown function (compatibility mismatch?) %d - recovering...", kind,
                       header.function_number);
    }
    return coder;
}

} // namespace

extern "C" {

bool_t xdr_session_transmit_data(XDR* xdrs, Session_transmit_header* header) {
    if (xdrs->x_op == XDR_FREE) {
        return 1;
    }
    const auto fail = [](const char* text) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "xdr_session_transmit_data", "%s", text);
        return 0;
    };
    if (!xdr_enum(xdrs, reinterpret_cast<enum_t*>(&header->comm_version))) {
        return fail("xdr_enum (comm_version) failed");
    }
    if (!xdr_int(xdrs, &header->reserved)) {
        return fail("xdr_int (reserved) failed");
    }
    if (!xdr_int(xdrs, &header->interface_number)) {
        return fail("xdr_int 1 failed \n");
    }
    if (!xdr_int(xdrs, &header->function_number)) {
        return fail("xdr_int 2 failed \n");
    }
    if (!xdr_int(xdrs, &header->interface_version)) {
        return fail("xdr_int 3 failed \n");
    }
    if (!xdr_int(xdrs, &header->data_kind)) {
        return fail("xdr_int 4  failed \n");
    }
    if (header->comm_version >= 2) {
        if (!xdr_int(xdrs, &header->request_id)) {
            return fail("xdr_int of id  failed \n");
        }
    } else {
        header->request_id = 0;
    }
    if (!xdr_int(xdrs, &header->may_return_callback)) {
        return fail("xdr_int 5 failed \n");
    }
    if (!xdr_PeerChannelAddress(xdrs, &header->request_address)) {
        return fail("xdr_PeerChannelAddress1 failed \n");
    }
    if (!xdr_PeerChannelAddress(xdrs, &header->mm_address)) {
        return fail("xdr_PeerChannelAddress2 failed \n");
    }
    if (!xdr_Session_Id(xdrs, &header->session_id)) {
        return fail("xdr_Session_Id failed \n");
    }
    return 1;
}

bool_t xdr_comm17_packet(XDR* xdrs, comm17_packet* packet) {
    if (packet == nullptr) {
        if (xdrs->x_op == XDR_FREE) {
            return 1;
        }
        log2("NULL packet");
        return 0;
    }
    Session_transmit_header& header = packet->header;
    if (xdrs->x_op != XDR_FREE) {
        if (!xdr_session_transmit_data(xdrs, &header)) {
            log2("xdr_session_transmit_data failed");
            return 0;
        }
        if (xdrs->x_op == XDR_DECODE && !accept_incoming(&header)) {
            return 1;
        }
    }
    if (header.data_kind < 0 || header.data_kind > kDataAbortAck) {
        // Freeing what a refused decode left: nothing of unknown kind was allocated.
        if (xdrs->x_op == XDR_FREE) {
            return 1;
        }
        ozm_log_printf(kNetLogModule, kNetLogLevel, "xdr_comm17_packet", "Unknown value of data_kind %d\n",
                       header.data_kind);
        if (xdrs->x_op == XDR_DECODE) {
            // Outside input: the packet is refused instead of ending the process.
            return 0;
        }
        raise_noncontinuable();
    }
    if (header.data_kind == kDataAck || header.data_kind == kDataAbortAck) {
        return 1;
    }
    const bool request = header.data_kind == kDataQuestion;
    const ozm_xdr_coder coder = data_coder(header, request);
    if (coder == nullptr) {
        return 0;
    }
    void** data = request ? packet->request_data : packet->reply_data;
    if (data == nullptr) {
        return 0;
    }
    if (!coder(xdrs, data)) {
        if (xdrs->x_op != XDR_FREE) {
            log2(request ? "case QUESTION - application xdr failed\n"
                         : "case ACK_REPLY or REPLY - application xdr failed\n");
        }
        return 0;
    }
    return 1;
}

int comm_interface_find(int32_t number, int32_t version) {
    for (int i = 0; i < kInterfaceSlots; ++i) {
        if (interfaces[i].in_use && interfaces[i].number == number && interfaces[i].version == version) {
            return i;
        }
    }
    return -1;
}

int comm_interface_add(int32_t number, int32_t version) {
    for (int i = 0; i < kInterfaceSlots; ++i) {
        if (!interfaces[i].in_use) {
            interfaces[i] = {true, number, version, nullptr, nullptr, nullptr};
            return i;
        }
    }
    return -1;
}

int comm_register_request_coder_generator(int32_t number, int32_t version, comm_coder_generator generator) {
    InterfaceSlot* slot = slot_for_registration(number, version);
    if (slot == nullptr || slot->request != nullptr) {
        return 0;
    }
    slot->request = generator;
    return 1;
}

int comm_register_reply_coder_generator(int32_t number, int32_t version, comm_coder_generator generator) {
    InterfaceSlot* slot = slot_for_registration(number, version);
    if (slot == nullptr || slot->reply != nullptr) {
        return 0;
    }
    slot->reply = generator;
    return 1;
}

int comm_register_service_generator(int32_t number, int32_t version, comm_service_generator generator) {
    InterfaceSlot* slot = slot_for_registration(number, version);
    if (slot == nullptr || slot->service != nullptr) {
        return 0;
    }
    slot->service = generator;
    return 1;
}

comm_coder_generator comm_request_coder_generator(int32_t number, int32_t version) {
    const int index = comm_interface_find(number, version);
    return index < 0 ? nullptr : interfaces[index].request;
}

comm_coder_generator comm_reply_coder_generator(int32_t number, int32_t version) {
    const int index = comm_interface_find(number, version);
    return index < 0 ? nullptr : interfaces[index].reply;
}

comm_service_generator service_fcn_generator(int32_t number, int32_t version) {
    const int index = comm_interface_find(number, version);
    if (index < 0 || interfaces[index].service == nullptr) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "service_fcn_generator", "%s", "Function not found \n");
        return nullptr;
    }
    return interfaces[index].service;
}

} // extern "C"
