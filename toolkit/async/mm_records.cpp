/*
 * Carries requests to a message module over ONC RPC and turns its records into log text. Each
 * procedure wrapper passes its own static reply area to a shared call routine, which releases the
 * previous reply, sends the request and decodes the answer. The record coders serve both
 * directions: the type field is coded first and then selects which body member follows, so it has
 * to be set before encoding. A reply stays valid until the next call of the same procedure, and
 * the text functions that format into static buffers likewise overwrite their earlier result.
 */
#include "toolkit/async/mm_records.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/host_cache.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/xdr_ext.h"

#include <cstring>

namespace {

// Gives a call up to 300 seconds, unless a timeout set on the client with clnt_control takes
// precedence; the calling thread is blocked meanwhile.
constexpr timeval kCallTimeout = {300, 0};

bool_t code_enum(XDR* xdrs, int32_t* value) {
    return xdr_enum(xdrs, reinterpret_cast<enum_t*>(value));
}

// Adapts the typed coder to the void pointer element callback that the array coder takes.
bool_t code_queued(XDR* xdrs, void* object) {
    return xdr_mm_queued_message(xdrs, static_cast<mm_queued_message*>(object));
}

// One procedure call into the reply area the caller keeps for that procedure.
mm_reply* call(const char* name, uint32_t procedure, mm_request* request, CLIENT* client, mm_reply* area) {
    // The old reply is released before the area is cleared, because its type and array pointer are
    // what tell the coder what to free. This happens even when the client is null, so a failed
    // call also ends the life of the previous reply.
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_mm_reply), reinterpret_cast<char*>(area));
    std::memset(area, 0, sizeof *area);
    if (client == nullptr) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, name, "%s", "no client");
        return nullptr;
    }
    const clnt_stat status = clnt_call(
        client, procedure, ozm_xdr_proc<xdr_mm_request>, reinterpret_cast<char*>(request),
        ozm_xdr_proc<xdr_mm_reply>, reinterpret_cast<char*>(area), kCallTimeout);
    if (status != RPC_SUCCESS) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, name, "%s", clnt_sperror(client, name));
        std::memset(area, 0, sizeof *area);
        return nullptr;
    }
    // Success here means only that an answer arrived and was decoded. An SM_TYPE_ERROR answer also
    // comes back non-null, so callers have to look at the type before using the body.
    return area;
}

// Values 0 to count - 1 return the table's own string; others are formatted into the caller's
// buffer. With 8 reason names, 7 gives SM_REJECT_PROTO and 8 gives "Invalid reason 8". The count
// has to match the table, and the fallback format takes exactly one int.
const char* pick(char* buffer, size_t size, const char* const* names, int count, int32_t value,
                 const char* other) {
    if (value >= 0 && value < count) {
        return names[value];
    }
    btk_snprintf(buffer, size, other, value);
    return buffer;
}

} // namespace

extern "C" {

bool_t xdr_session_message(XDR* xdrs, session_message* message) {
    // xdr_long works on a long, which can be wider than the 32-bit field, so the value passes
    // through a local. Handing over the field's address could overwrite its neighbours.
    long incarnation = message->incarnation;
    // The order of these coders is the wire layout, so both ends have to agree on it. The chain
    // stops at the first failure, which can leave a decoded message partly filled.
    if (!code_enum(xdrs, &message->msg_type) || !xdr_Session_Id(xdrs, &message->session_id) ||
        !xdr_int(xdrs, &message->request_id) || !xdr_PeerChannelAddress(xdrs, &message->app_address) ||
        !xdr_PeerChannelAddress(xdrs, &message->mm_address) || !code_enum(xdrs, &message->reason) ||
        !xdr_long(xdrs, &incarnation)) {
        return 0;
    }
    message->incarnation = static_cast<int32_t>(incarnation);
    return 1;
}

bool_t xdr_mm_queued_message(XDR* xdrs, mm_queued_message* queued) {
    if (!xdr_int(xdrs, &queued->entry_id)) {
        return 0;
    }
    // Entry id 0 stands for no queued message: nothing follows it on the wire, and decoding leaves
    // the message member untouched. Readers therefore test the id first.
    return queued->entry_id == 0 || xdr_session_message(xdrs, &queued->message);
}

// The body is selected by the request's type, not by the procedure number being called, so the
// caller has to keep the two in step.
bool_t xdr_mm_request(XDR* xdrs, mm_request* request) {
    // Freeing a request is a no-op; whatever it refers to remains the caller's.
    if (xdrs->x_op == XDR_FREE) {
        return 1;
    }
    if (!code_enum(xdrs, &request->type)) {
        return 0;
    }
    switch (request->type) {
    case SM_TYPE_MESSAGE:
        return xdr_session_message(xdrs, &request->body.message);
    case SM_TYPE_GET_NEXT_SESSION:
        return xdr_Session_Id(xdrs, &request->body.session_id);
    case SM_TYPE_DELETE:
        return xdr_int(xdrs, &request->body.entry_id);
    case SM_TYPE_INITIALIZE: {
        long incarnation = request->body.initialize.incarnation;
        if (!xdr_int(xdrs, &request->body.initialize.flag) || !xdr_long(xdrs, &incarnation) ||
            !code_enum(xdrs, &request->body.initialize.comm_version)) {
            return 0;
        }
        request->body.initialize.incarnation = static_cast<int32_t>(incarnation);
        return 1;
    }
    case SM_TYPE_SHUTDOWN:
        return xdr_bool(xdrs, &request->body.flag);
    case SM_TYPE_VERSION_2:
        return code_enum(xdrs, &request->body.comm_version);
    case SM_TYPE_GET_NEXT_REQUEST_ID:
        return xdr_int(xdrs, &request->body.request_id);
    // Types without a case, such as SM_TYPE_GET_NEXT, send just the four-byte type.
    default:
        return 1;
    }
}

// Also runs in free mode from the call routine, where the stored type again picks the branch.
// Changing the type of a received reply would make that pass release the wrong member.
bool_t xdr_mm_reply(XDR* xdrs, mm_reply* reply) {
    if (!xdr_int(xdrs, &reply->type)) {
        return 0;
    }
    switch (reply->type) {
    case SM_TYPE_MESSAGE:
    case SM_TYPE_ARE_YOU_ALIVE: {
        long incarnation = reply->body.incarnation;
        if (!xdr_long(xdrs, &incarnation)) {
            return 0;
        }
        reply->body.incarnation = static_cast<int32_t>(incarnation);
        return 1;
    }
    case SM_TYPE_GET_NEXT:
    case SM_TYPE_GET_NEXT_SESSION:
    case SM_TYPE_GET_NEXT_REQUEST_ID:
        return xdr_mm_queued_message(xdrs, &reply->body.queued);
    case SM_TYPE_PEEK_REQUESTS:
        // The entries pointer and count are passed by address so that decoding can fill them in;
        // the cleared reply area makes them start as null and 0.
        return xdr_array_ulmar(xdrs, reinterpret_cast<void**>(&reply->body.all.entries),
                               &reply->body.all.count, sizeof(mm_queued_message), code_queued);
    case SM_TYPE_INITIALIZE:
        return xdr_int(xdrs, &reply->body.value);
    case SM_TYPE_ERROR:
        return code_enum(xdrs, &reply->body.error);
    case SM_TYPE_VERSION_1:
    case SM_TYPE_VERSION_2:
        return code_enum(xdrs, &reply->body.comm_version);
    default:
        return 1;
    }
}

// Every expansion has a separate static area, so replies of two different procedures can be held
// together, while a repeated call replaces its own. The areas have no lock, so concurrent calls of
// one procedure need outside serialization.
#define MM_PROCEDURE(name, number)                                                                           \
    mm_reply* name(mm_request* request, CLIENT* client) {                                                    \
        static mm_reply area;                                                                                \
        return call(#name, number, request, client, &area);                                                  \
    }

MM_PROCEDURE(mm_message_1, MM_PROC_MESSAGE)
MM_PROCEDURE(mm_are_you_alive_1, MM_PROC_ARE_YOU_ALIVE)
MM_PROCEDURE(mm_get_next_1, MM_PROC_GET_NEXT)
MM_PROCEDURE(mm_get_next_session_1, MM_PROC_GET_NEXT_SESSION)
MM_PROCEDURE(mm_peek_requests_1, MM_PROC_PEEK_REQUESTS)
MM_PROCEDURE(mm_delete_1, MM_PROC_DELETE)
MM_PROCEDURE(mm_initialize_1, MM_PROC_INITIALIZE)
MM_PROCEDURE(mm_shutdown_1, MM_PROC_SHUTDOWN)
MM_PROCEDURE(mm_get_version_1, MM_PROC_GET_VERSION_1)
MM_PROCEDURE(mm_get_version_2, MM_PROC_GET_VERSION_2)
MM_PROCEDURE(mm_get_next_request_id_1, MM_PROC_GET_NEXT_REQUEST_ID)

#undef MM_PROCEDURE

const char* sm_msg_type_name(int32_t type) {
    static char buffer[64];
    static const char* const names[] = {"SM_MSG_NULL",   "SM_MSG_REQUEST", "SM_MSG_ACCEPT",
                                        "SM_MSG_REJECT", "SM_MSG_CANCEL",  "SM_MSG_ABORT"};
    return pick(buffer, sizeof buffer, names, 6, type, "Invalid msg_type %d");
}

const char* sm_reason_name(int32_t reason) {
    static char buffer[64];
    static const char* const names[] = {"SM_REASON_NULL",   "SM_REJECT_DEADLOCK", "SM_ABORT_ERROR",
                                        "SM_ABORT_NO_PROC", "SM_ABORT_PROC_DIED", "SM_ABORT_USER_REQ",
                                        "SM_CANCEL_PROTO",  "SM_REJECT_PROTO"};
    return pick(buffer, sizeof buffer, names, 8, reason, "Invalid reason %d");
}

// The shutdown, version and request-id types have no entry in this table.
const char* sm_type_name(int32_t type) {
    static char buffer[64];
    static const char* const names[] = {
        "SM_TYPE_NULL",     "SM_TYPE_MESSAGE",          "SM_TYPE_ARE_YOU_ALIVE",
        "SM_TYPE_GET_NEXT", "SM_TYPE_GET_NEXT_SESSION", "SM_TYPE_PEEK_REQUESTS",
        "SM_TYPE_DELETE",   "SM_TYPE_INITIALIZE",       "SM_TYPE_ERROR"};
    return pick(buffer, sizeof buffer, names, 9, type, "Invalid type %d");
}

const char* com_ses_status_name(int32_t status) {
    static char buffer[64];
    static const char* const names[] = {
        "SUCCESS",          "COM_SES_APPL_ERR", "COM_SES_PROTO_ERR",   "COM_SES_TRANSP_ERR",
        "COM_SES_ADDR_ERR", "COM_SES_PROC_ERR", "COM_SES_TIMEOUT_ERR", "COM_SES_UNKNOWN_ERR"};
    return pick(buffer, sizeof buffer, names, 8, status, "Invalid status %d");
}

const char* sr_result_name(int32_t result) {
    static char buffer[64];
    static const char* const names[] = {"SR_ACCEPTED", "SR_REJECTED", "SR_ABORTED", "SR_TIMEOUT",
                                        "SR_NOT_ALIVE"};
    return pick(buffer, sizeof buffer, names, 5, result, "Invalid type %d");
}

const char* session_id_text(const Session_Id* id) {
    static char buffer[64];
    // Four ints of at most 11 characters, three dots and the terminator need 48 bytes, so the text
    // fits. Two calls within one log statement would show the same id twice, as they share the
    // buffer.
    btk_snprintf(buffer, sizeof buffer, "%d.%d.%d.%d", id->sequence, id->process_id, id->address,
                 static_cast<int>(id->microseconds));
    return buffer;
}

const char* mm_channel_text(const PeerChannelAddress* address) {
    static char buffer[1200];
    switch (address->address_type) {
    case kAddressUninitialized:
        return "UNINITIALIZED";
    case kAddressPipes:
        return "ANONPIPES";
    case kAddressRpc:
        break;
    default:
        return "UNKNOWN TYPE";
    }
    char host[1025] = "?";
    // Aligned because the raw bytes are read as a sockaddr below.
    alignas(8) unsigned char socket_address[128] = {};
    const int32_t length = sockaddr_fill(address->address, address->length, socket_address);
    // A length of 0 means no socket address could be built, and the host stays "?". NI_NUMERICHOST
    // keeps the text numeric, so logging doesn't wait for a name lookup.
    if (length != 0) {
        btk_getnameinfo(reinterpret_cast<const sockaddr*>(socket_address), static_cast<unsigned>(length),
                        host, sizeof host, nullptr, 0, NI_NUMERICHOST);
    }
    btk_snprintf(buffer, sizeof buffer, "%s:%d.%d", host, address->program, address->version);
    return buffer;
}

} // extern "C"
