// The session manager: sessions negotiated through the message modules of
// both sides (request, accept, reject, cancel, abort), the fixed order of
// session identifiers that settles crossing requests, the caches of cancelled
// requests and aborted sessions, and the liveness and version questions to a
// peer's message module.
#pragma once

#include "toolkit/async/mm_records.h"
#include "toolkit/async/peer_db.h"

#include <cstdint>

extern "C" {

enum : int32_t {
    COM_SES_SUCCESS = 0,
    COM_SES_APPL_ERR = 1,
    COM_SES_PROTO_ERR = 2,
    COM_SES_TRANSP_ERR = 3,
    COM_SES_ADDR_ERR = 4,
    COM_SES_PROC_ERR = 5,
    COM_SES_TIMEOUT_ERR = 6,
    COM_SES_UNKNOWN_ERR = 7,
};

enum : int32_t {
    SR_ACCEPTED = 0,
    SR_REJECTED = 1,
    SR_ABORTED = 2,
    SR_TIMEOUT = 3,
    SR_NOT_ALIVE = 4,
};

struct accepted_session {
    PeerChannelAddress app_address;
    PeerChannelAddress mm_address;
    Session_Id session_id;
    peer_handle peer;
    int32_t prod;
};

struct session_message_query {
    Session_Id* session;
    const PeerChannelAddress* peer_mm_address;
    int32_t request_id;
    int32_t mode;
    int32_t* retry;
    PeerChannelAddress* accepting_address;
    accepted_session* accepted;
    int32_t* message_type;
};

int32_t initiate_session(peer_handle peer, int32_t seconds, int32_t* result);
int32_t get_input_message(int32_t seconds, int32_t mode, accepted_session* accepted, int32_t* message_type);
int32_t get_session_message(session_message_query* query);
int32_t process_session_message(const Session_Id* session, int32_t mode, int32_t* waiting,
                                accepted_session* accepted, int32_t* kind);
int32_t process_any_message(int32_t* waiting, accepted_session* accepted, int32_t* kind);
int32_t process_sess_request(session_message* request, int in_session, accepted_session* accepted,
                             int32_t* was_accepted);
int32_t reply_session_message(const session_message* request, int32_t type, int32_t reason);
int32_t send_session_request(peer_handle peer, session_message* message);
int32_t abort_comm_session(peer_handle peer, const Session_Id* session, int32_t reason);
int32_t cancel_comm_session(peer_handle peer, const Session_Id* session, int32_t request_id);
peer_handle sn_add_or_update_peer(const PeerChannelAddress* app_address, const PeerChannelAddress* mm_address,
                                  int32_t kind, int32_t type, int32_t comm_version);
// The incarnation number answered by the peer's message module; 0 when it cannot be had.
int32_t check_alive(peer_handle peer);
// 1 with the comm version that the message module at the address answers.
int request_peer_comm_version(const PeerChannelAddress* mm_address, int32_t* version);
int wait_for_retry(int64_t limit_us, int64_t* delay_us, int64_t* spent_us);
int check_portmapper();
// 1 when a reply with this request id may be accepted.
int verify_request_id(int32_t request_id);
int build_session_message(const Session_Id* session, int32_t type, session_message* out);

int32_t next_request_id();
int32_t get_last_request_id();
void set_accepted_request_id(int32_t id);
int32_t get_accepted_request_id();
void note_prod_sent();
int consume_pending_prod();

void cancel_cache_add(int32_t request_id, const PeerChannelAddress* app_address);
int cancel_cache_find(int32_t request_id, const PeerChannelAddress* app_address);
void abort_cache_add(const Session_Id* session, int32_t reason);
// 1 with the cached reason when the session was aborted within the hour.
int abort_cache_find(const Session_Id* session, int32_t* reason);

// Whether the peer's entry is held by the session stack (such entries are never reused).
int session_stack_holds_peer(int32_t index);
}
