#include "toolkit/async/session_stack.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "toolkit/async/mm_records.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/session_manager.h"

#include <cstring>
#include <string>

namespace {

comm_stack_entry stack[kCommStackDepth];
int depth = 0;

} // namespace

extern "C" {

int comm_stack_push(const comm_stack_entry* entry) {
    if (depth >= kCommStackDepth) {
        return 0;
    }
    stack[depth++] = *entry;
    return 1;
}

int comm_stack_pop(comm_stack_entry* out) {
    if (depth == 0) {
        return 0;
    }
    --depth;
    if (out != nullptr) {
        *out = stack[depth];
    }
    return 1;
}

int comm_stack_is_empty() {
    return depth == 0;
}

int comm_stack_depth() {
    return depth;
}

void comm_stack_set_abort_reason(int32_t reason) {
    if (depth > 0) {
        stack[depth - 1].abort_reason = reason;
    }
}

int comm_stack_has_peer(peer_handle peer) {
    for (int i = 0; i < depth; ++i) {
        if (same_peer(stack[i].peer, peer)) {
            return 1;
        }
    }
    return 0;
}

int comm_stack_top_is_peer(peer_handle peer) {
    return depth > 0 && same_peer(stack[depth - 1].peer, peer);
}

int session_stack_holds_peer(int32_t index) {
    for (int i = 0; i < depth; ++i) {
        if (stack[i].peer.index == index) {
            return 1;
        }
    }
    return 0;
}

int get_handle_to_last_caller(peer_handle* out) {
    if (depth == 0) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "get_handle_to_last_caller", "%s", "stack error \n");
        return 0;
    }
    *out = stack[depth - 1].peer;
    return 1;
}

const char* engine_state_name(int32_t state) {
    static const char* const names[] = {"IN_APPN           ", "WAIT_INCOMING_REQ ", "WAITING_CALLBACK  ",
                                        "GOT_RPC_REPLY     ", "NEGOTIATE_SESSION "};
    return state >= 0 && state <= 4 ? names[state] : "INVALID_STATE     ";
}

const char* callback_state_name(int32_t state) {
    static const char* const names[] = {"CALLBACK_NOOP                ", "CALLBACK_WAITING_FOR_REQUEST ",
                                        "CALLBACK_WAITING_FOR_CALLBACK", "CALLBACK_SEND_CALLBACK       ",
                                        "CALLBACK_SEND_REPLY          "};
    return state >= 0 && state <= 4 ? names[state] : "INVALID_STATE                ";
}

const char* comm_spell_stack_entry(int index) {
    static char buffer[500];
    if (index < 0 || index >= depth) {
        return "";
    }
    const comm_stack_entry& entry = stack[index];
    const int length = btk_snprintf(
        buffer, sizeof buffer,
        "%d: %s prod: %d peer: %s cb state: %s request_id: %d request_func: %d abort_reason: %s\n", index,
        engine_state_name(entry.state), entry.prod, "??", callback_state_name(entry.callback_state),
        entry.request_id, entry.request_func, sm_reason_name(entry.abort_reason));
    if (length < 0 || length >= static_cast<int>(sizeof buffer)) {
        return "**** comm_spell_stack_entry: overflow (data corrupted by diagnostic routine)\n";
    }
    return buffer;
}

const char* comm_spell_stack() {
    static std::string text;
    if (depth == 0) {
        return "session: empty stack\n";
    }
    text = "--------------------\n";
    for (int i = depth - 1; i >= 0; --i) {
        text += comm_spell_stack_entry(i);
    }
    return text.c_str();
}

} // extern "C"

namespace {

bool session_aborted = false;
bool override_armed = false;
bool override_active = false;
Session_Id override_saved = {};

} // namespace

extern "C" {

void comm_set_session_aborted(int aborted) {
    session_aborted = aborted != 0;
}

int comm_session_aborted() {
    return session_aborted ? 1 : 0;
}

void comm_make_session_current(const Session_Id* id) {
    ozm_session_id_set_current(id->sequence, id->process_id, id->address, id->microseconds);
    session_aborted = false;
}

void comm_clear_current_session() {
    ozm_log_printf(kNetLogModule, 0, "comm_clear_current_session", "%s", "invalidating SID");
    const Session_Id none = {};
    comm_make_session_current(&none);
}

void comm_arm_session_override(const Session_Id* id) {
    override_saved = *id;
    override_armed = true;
}

void comm_begin_session_override() {
    if (!override_armed || override_active) {
        return;
    }
    Session_Id fresh = {};
    if (ozm_session_id_new(&fresh)) {
        comm_make_session_current(&fresh);
    }
    override_armed = false;
    override_active = true;
}

void comm_end_session_override() {
    if (override_active) {
        comm_make_session_current(&override_saved);
        override_active = false;
    }
}

void comm_disarm_session_override() {
    override_armed = false;
    override_active = false;
}

int comm_session_override_armed() {
    return override_armed ? 1 : 0;
}

} // extern "C"
