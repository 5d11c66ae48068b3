// The message module's protocol: session messages, the request and reply
// records of its twelve procedures with their XDR forms, the client calls of
// the procedures (one static reply area each) and the names of the records'
// enumerations.
#pragma once

#include "toolkit/async/peer_address.h"

#include <rpc/rpc.h>

#include <cstdint>

extern "C" {

enum : int32_t {
    SM_MSG_NULL = 0,
    SM_MSG_REQUEST = 1,
    SM_MSG_ACCEPT = 2,
    SM_MSG_REJECT = 3,
    SM_MSG_CANCEL = 4,
    SM_MSG_ABORT = 5,
};

enum : int32_t {
    SM_REASON_NULL = 0,
    SM_REJECT_DEADLOCK = 1,
    SM_ABORT_ERROR = 2,
    SM_ABORT_NO_PROC = 3,
    SM_ABORT_PROC_DIED = 4,
    SM_ABORT_USER_REQ = 5,
    SM_CANCEL_PROTO = 6,
    SM_REJECT_PROTO = 7,
};

enum : int32_t {
    SM_TYPE_NULL = 0,
    SM_TYPE_MESSAGE = 1,
    SM_TYPE_ARE_YOU_ALIVE = 2,
    SM_TYPE_GET_NEXT = 3,
    SM_TYPE_GET_NEXT_SESSION = 4,
    SM_TYPE_PEEK_REQUESTS = 5,
    SM_TYPE_DELETE = 6,
    SM_TYPE_INITIALIZE = 7,
    SM_TYPE_ERROR = 8,
    SM_TYPE_SHUTDOWN = 9,
    SM_TYPE_VERSION_1 = 10,
    SM_TYPE_VERSION_2 = 11,
    SM_TYPE_GET_NEXT_REQUEST_ID = 12,
};

// Procedure numbers of the message module.
enum : uint32_t {
    MM_PROC_MESSAGE = 1,
    MM_PROC_ARE_YOU_ALIVE = 2,
    MM_PROC_GET_NEXT = 3,
    MM_PROC_GET_NEXT_SESSION = 4,
    MM_PROC_PEEK_REQUESTS = 5,
    MM_PROC_DELETE = 6,
    MM_PROC_INITIALIZE = 7,
    MM_PROC_SHUTDOWN = 8,
    MM_PROC_GET_VERSION_1 = 9,
    MM_PROC_VERSION_CHECK = 10,
    MM_PROC_GET_VERSION_2 = 11,
    MM_PROC_GET_NEXT_REQUEST_ID = 12,
};

struct session_message {
    int32_t msg_type;
    Session_Id session_id;
    // Negated for a request that opens a new session.
    int32_t request_id;
    PeerChannelAddress app_address;
    PeerChannelAddress mm_address;
    int32_t local;
    int32_t reason;
    int32_t incarnation;
};

struct mm_queued_message {
    // 0: no message follows.
    int32_t entry_id;
    session_message message;
};

struct mm_initialize_args {
    int32_t flag;
    int32_t incarnation;
    int32_t comm_version;
};

struct mm_request {
    int32_t type;
    union {
        session_message message;
        Session_Id session_id;
        int32_t entry_id;
        mm_initialize_args initialize;
        int32_t flag;
        int32_t comm_version;
        int32_t request_id;
    } body;
};

struct mm_queued_array {
    u_int count;
    mm_queued_message* entries;
};

struct mm_reply {
    int32_t type;
    union {
        int32_t incarnation;
        mm_queued_message queued;
        mm_queued_array all;
        int32_t value;
        int32_t error;
        int32_t comm_version;
    } body;
};

bool_t xdr_session_message(XDR* xdrs, session_message* message);
bool_t xdr_mm_queued_message(XDR* xdrs, mm_queued_message* queued);
bool_t xdr_mm_request(XDR* xdrs, mm_request* request);
bool_t xdr_mm_reply(XDR* xdrs, mm_reply* reply);

// The procedure calls: the reply area, valid until the next call of the same procedure, or null after
// a log line.
mm_reply* mm_message_1(mm_request* request, CLIENT* client);
mm_reply* mm_are_you_alive_1(mm_request* request, CLIENT* client);
mm_reply* mm_get_next_1(mm_request* request, CLIENT* client);
mm_reply* mm_get_next_session_1(mm_request* request, CLIENT* client);
mm_reply* mm_peek_requests_1(mm_request* request, CLIENT* client);
mm_reply* mm_delete_1(mm_request* request, CLIENT* client);
mm_reply* mm_initialize_1(mm_request* request, CLIENT* client);
mm_reply* mm_shutdown_1(mm_request* request, CLIENT* client);
mm_reply* mm_get_version_1(mm_request* request, CLIENT* client);
mm_reply* mm_get_version_2(mm_request* request, CLIENT* client);
mm_reply* mm_get_next_request_id_1(mm_request* request, CLIENT* client);

// Names (one static buffer each).
const char* sm_msg_type_name(int32_t type);
const char* sm_reason_name(int32_t reason);
const char* sm_type_name(int32_t type);
const char* com_ses_status_name(int32_t status);
const char* sr_result_name(int32_t result);
const char* session_id_text(const Session_Id* id);
const char* mm_channel_text(const PeerChannelAddress* address);
}
