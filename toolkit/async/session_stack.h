// The session stack: the nested calls of the session engine (at most 100),
// which also tells the call path and the session manager who called last.
#pragma once

#include "toolkit/async/peer_db.h"
#include "toolkit/async/session_id.h"

#include <cstdint>

extern "C" {

enum : int32_t {
    CALLBACK_NOOP = 0,
    CALLBACK_WAITING_FOR_REQUEST = 1,
    CALLBACK_WAITING_FOR_CALLBACK = 2,
    CALLBACK_SEND_CALLBACK = 3,
    CALLBACK_SEND_REPLY = 4,
};

constexpr int kCommStackDepth = 100;

struct comm_stack_entry {
    int32_t state;
    int32_t prod;
    peer_handle peer;
    int32_t callback_state;
    Session_Id session_id;
    int32_t request_id;
    int32_t request_func;
    int32_t abort_reason;
};

// 0 when the stack is full.
int comm_stack_push(const comm_stack_entry* entry);
// 0 when empty; the entry is copied out when `out` is given.
int comm_stack_pop(comm_stack_entry* out);
int comm_stack_is_empty();
int comm_stack_depth();
void comm_stack_set_abort_reason(int32_t reason);
int comm_stack_has_peer(peer_handle peer);
int comm_stack_top_is_peer(peer_handle peer);
int get_handle_to_last_caller(peer_handle* out);
// State names padded to 18 characters, callback-state names to 29.
const char* engine_state_name(int32_t state);
const char* callback_state_name(int32_t state);
const char* comm_spell_stack_entry(int index);
// The whole stack from the top down, in a static buffer.
const char* comm_spell_stack();
}

extern "C" {

// The session-aborted flag (cleared whenever a session is made current).
void comm_set_session_aborted(int aborted);
int comm_session_aborted();
// Makes the identifier current and clears the aborted flag.
void comm_make_session_current(const Session_Id* id);
void comm_clear_current_session();

// The session override: a served call's session put aside while a call to another peer opens its own.
void comm_arm_session_override(const Session_Id* id);
void comm_begin_session_override();
void comm_end_session_override();
void comm_disarm_session_override();
int comm_session_override_armed();
}
