// The session engine: one outgoing request to a peer with every callback the
// peer makes while it is open, or the serving of incoming calls for a time
// span, as a state machine driven by tokens from the message module and the
// peers' channels.
#pragma once

#include "toolkit/async/peer_db.h"

#include <cstdint>

extern "C" {

enum : int32_t {
    IN_APPN = 0,
    WAIT_INCOMING_REQ = 1,
    WAITING_CALLBACK = 2,
    GOT_RPC_REPLY = 3,
    NEGOTIATE_SESSION = 4,
};

// A service function: in-data cell, in-data release routine, its argument, out-data cell, out-data
// release cell; non-zero on success.
typedef int (*comm_service_function)(void** in_cell, void (*release)(void* closure, void* data),
                                     void* release_argument, void** out_cell, void** out_free_cell);

// Answered by the call path: non-zero when the function of the interface may call back.
int rpc_function_unflagged(int32_t interface, int32_t function_number);

void comm_engine_request(peer_handle peer, int32_t prod, int32_t function_number, int32_t interface_version,
                         void** request_data, void** reply_data, void* caller_context, int32_t send_seconds,
                         int32_t call_microseconds, void* reserved, int32_t no_reply, int32_t* p_error);
void comm_request(peer_handle peer, int32_t prod, int32_t function_number, int32_t interface_version,
                  void** request_data, void** reply_data, int32_t seconds, int32_t microseconds,
                  int32_t* p_error);
void comm_request_noreply(peer_handle peer, int32_t prod, int32_t function_number, int32_t interface_version,
                          void** request_data, void** reply_data, int32_t seconds, int32_t microseconds,
                          int32_t* p_error);
void comm_engine_serve(int32_t seconds, int32_t microseconds);
// Waits for pending requests with a growing poll interval, then serves them; 1.
int comm_poll_and_serve(int32_t wait_seconds, int32_t wait_microseconds, int32_t serve_seconds,
                        int32_t serve_microseconds);
// Tells the peer that this process goes away, then forgets it.
void comm_tell_peer_exit(peer_handle peer);

// Run while serving when the own message module hands over a compatibility session request (the
// version-1 protocol negotiates no sessions); called with 0, non-zero on success. None by default.
typedef int (*comm_compat_request_function)(int32_t argument);
void comm_set_compat_request_function(comm_compat_request_function function);
// Asks the own message module for a compatibility session (before prodding a version-1 peer); 1 or 0.
int fake_session_request();
// A version-1 last caller becomes a peer of type 5 with the compatibility info (1, info); 1 or 0.
int app_set_compat_info(int32_t info);

const char* engine_token_name(int32_t token);
const char* com_ses_result_name(int32_t result);
void comm_release_in_data(void* closure, void* data);
}
