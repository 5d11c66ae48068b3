/*
 * Runs calls between peers as a state machine: a run starts in IN_APPN, and engine alternates
 * wait_for_input, which turns events into a token, with change_state, which acts on the token,
 * until the state is IN_APPN again. comm_engine_request starts a run that sends a request;
 * comm_engine_serve starts one that answers a call. While a request waits for its reply, the same
 * loop can serve incoming calls, so runs nest through service functions. Nested runs share the
 * session stack, the current session and the two file-level variables, but each has its own
 * EngineContext.
 */
#include "toolkit/async/session_engine.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/session_manager.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/transport.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The values index the name table in engine_token_name, so both must keep the same order.
// INVALID_TOKEN lies just past the table and gets its name from the fallback there.
enum : int32_t {
    EPSILON_TRANSITION = 0,
    CALL_SOMEBODY = 1,
    SERVICE_A_CALL = 2,
    TIMED_OUT = 3,
    RPC_SAME_SID = 4,
    CALLBACK_ARRIVED = 5,
    RPC_REPLY_ARRIVED = 6,
    WAIT_FOR_CALLBACK = 7,
    RPC_FAILURE = 8,
    SESSION_ACCEPTED = 9,
    SESSION_REJECTED = 10,
    SESSION_CANCELLED = 11,
    ABANDON_SESSION = 12,
    NO_INPUT = 13,
    CALLBACK_TIMEOUT = 14,
    COMPAT_SESSION = 15,
    INVALID_TOKEN = 16,
};

// The watched peer is probed once in this many idle cycles: at 20 ms a poll, about every two
// seconds.
constexpr int kLivenessCycles = 100;
constexpr int kPollMilliseconds = 20;
// How long a serving run that granted a session waits for the session's first call: as long as the
// caller may take to send it (its call aborts the session when it fails, which ends the wait sooner).
constexpr int64_t kGrantedSessionWaitSeconds = 30;

// Everything one run knows. The entry points zero it, then set token, state and watched before
// calling engine.
struct EngineContext {
    int32_t token;
    int32_t prod;
    peer_handle peer;
    // Bounds negotiation and sending separately, and is also the main part of call_timeout_us.
    int32_t send_seconds;
    int32_t function_number;
    int32_t interface_version;
    void** request_data;
    void** reply_data;
    int64_t call_timeout_us;
    int32_t no_reply;
    // The outcome as callers see it: 0 success, 1 refused, 2 peer gone, 4 failed send, session or
    // wait, 5 cancelled, 6 aborted, 7 negotiation timed out, 8 internal error. comm_engine_request
    // adds 9 for a communication layer found off after a run without another error.
    int32_t p_error;
    int64_t serve_timeout_us;
    // Set by the first transition and compared only when a poll finds nothing ready, so input that
    // is already waiting is still handled after it has passed.
    std::chrono::steady_clock::time_point deadline;
    // The packet last sent or received. serve_call still needs its header and channel after the
    // service function returns; a nested run does not disturb them because it has its own context.
    Session_transp_data transport;
    int32_t served_prod;
    peer_handle caller;
    int32_t served_function;
    int32_t served_version;
    void* in_data;
    void* out_data;
    void* out_data_free;
    // The peer whose liveness is probed during idle cycles; an index of -1 means there is none.
    peer_handle watched;
    // While this is 0 no peer has been met, and the first idle cycle in WAITING_CALLBACK ends the
    // run.
    int32_t watched_flag;
    // CALL_SOMEBODY or SERVICE_A_CALL for the whole run. It lets the handlers tell a serving run,
    // which ends after one call, from a request that must go on waiting for its reply.
    int32_t initial_token;
    int32_t state;
};

// Shared by all runs, so idle cycles of nested runs add up; a reply or a dead peer sets it back to
// 0.
int no_input_cycles = 0;
// Set when a serving run starts in mode 2 or 3: the first usable packet then supplies the current
// session, since no grant came before it.
bool session_from_input = false;

// A session granted near the end of a serving run would otherwise be dropped with the run before its
// first call arrives, and that call would never be served.
void wait_for_granted_session(EngineContext& context) {
    if (context.initial_token != SERVICE_A_CALL) {
        return;
    }
    const auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(kGrantedSessionWaitSeconds);
    // The deadline is only ever moved later: one second left becomes thirty, while sixty seconds
    // left stay as they are.
    if (context.deadline < wait) {
        context.deadline = wait;
    }
}
comm_compat_request_function compat_request_function = nullptr;

bool peer_takes_part_in_sessions(peer_handle peer) {
    return peer_uses_message_module(peer) != 0;
}

// Marks the current session aborted on this side first and tells the peer afterwards, so the abort
// holds here even when the message cannot be sent. Without a current session nothing is marked or
// sent.
void abort_this_session(peer_handle peer, int32_t reason) {
    Session_Id current = {};
    if (!ozm_session_id_get_current(&current)) {
        ozm_net_log_at(kNetLogLevel, "abort_this_session", "called when not in session");
        return;
    }
    abort_cache_add(&current, reason);
    comm_set_session_aborted(1);
    if (peer_takes_part_in_sessions(peer)) {
        const int32_t status = abort_comm_session(peer, &current, reason);
        if (status != COM_SES_SUCCESS) {
            ozm_net_log_at(kNetLogLevel, "abort_this_session", "Failed sending abort, status = %s",
                           com_ses_status_name(status));
        }
    }
}

// Bails out: the run ends successfully in IN_APPN.
int bail_out(EngineContext& context) {
    // p_error is left alone, so a value set by wait_for_input, such as 4 beside INVALID_TOKEN,
    // still reaches the caller.
    context.state = IN_APPN;
    ozm_net_log_at(0, "change_state", "bailing out with TRUE");
    return 1;
}

// The 0 returned here makes engine stop, and the entry point then turns the communication layer
// off for later calls too.
int fail(EngineContext& context, const char* text) {
    ozm_net_log_at(kNetLogLevel, "change_state", "%s", text);
    context.p_error = 8;
    return 0;
}

void current_session_or_crash(Session_Id* out) {
    if (!ozm_session_id_get_current(out)) {
        ozm_net_log_at(kNetLogLevel, "change_state", "get_current_session_id failed \n");
        raise_noncontinuable();
    }
}

// The receiver finds the caller by these addresses in check_input_from_peers, and sends its REPLY
// to the request address.
void own_addresses_into(Session_transmit_header* header) {
    get_in_channel_address(&header->request_address);
    get_mm_address(&header->mm_address);
}

// NEGOTIATE_SESSION x SESSION_ACCEPTED: the request goes out.
int send_request(EngineContext& context) {
    // Set ahead of the work as the successful outcome; the failure paths below put the state back
    // to IN_APPN.
    context.state = GOT_RPC_REPLY;
    Session_transp_data record = {};
    Session_transmit_header& header = record.header;
    header.interface_number = context.prod;
    header.function_number = context.function_number;
    header.interface_version = context.interface_version;
    header.data_kind = kDataQuestion;
    header.request_id = get_last_request_id();
    // Tells the server how to answer, as the switch in serve_call reads it: 2 asks for an
    // acknowledgement only, 0 for an acknowledgement now and a separate REPLY later, 1 for the
    // result inside the acknowledgement.
    header.may_return_callback =
        context.no_reply ? 2 : (rpc_function_unflagged(context.prod, context.function_number) ? 0 : 1);
    own_addresses_into(&header);
    record.request_data = context.request_data;
    record.reply_data = context.reply_data;
    if (!get_peer_comm_version(context.peer, &record.comm_version)) {
        ozm_net_log_at(kNetLogLevel, "change_state", "get_peer_comm_version failed \n");
    }
    if (!get_peer_comm_type(context.peer, &record.comm_type)) {
        ozm_net_log_at(kNetLogLevel, "change_state", "get_peer_comm_type failed \n");
    }
    if (!get_peer_out_channel(context.peer, record.channel)) {
        ozm_net_log_at(kNetLogLevel, "change_state", "get_peer_out_channel failed \n");
    }
    if (!get_peer_out_request_address(context.peer, &record.peer_request_address)) {
        ozm_net_log_at(kNetLogLevel, "change_state", "get_peer_out_request_address failed");
    }
    current_session_or_crash(&header.session_id);
    transp_status status = {};
    send_data(&record, &status, context.send_seconds);
    // Copied after sending because send_data may change the header: data_kind went out as
    // kDataQuestion, and kDataAckReply there afterwards means the result has already come back.
    context.transport = record;
    if (status.status == TRANSP_STATUS_OK) {
        context.p_error = 0;
        // The entry keeps the request open. It is popped in GOT_RPC_REPLY when no callback is due,
        // otherwise by the reply, a timeout or a dead peer in WAITING_CALLBACK.
        comm_stack_entry entry = {};
        entry.prod = context.prod;
        entry.peer = context.peer;
        const bool noop = record.header.data_kind == kDataAckReply || context.no_reply;
        entry.callback_state = noop ? CALLBACK_NOOP : CALLBACK_WAITING_FOR_CALLBACK;
        ozm_net_log_at(1, "GOT_RPC_REPLY", "callback state set to %s",
                       noop ? "CALLBACK_NOOP" : "CALLBACK_WAITING_FOR_CALLBACK");
        current_session_or_crash(&entry.session_id);
        entry.request_id = header.request_id;
        // A full stack would leave the request without its entry: it fails instead.
        if (!comm_stack_push(&entry)) {
            ozm_net_log_at(kNetLogLevel, "GOT_RPC_REPLY", "session stack full");
            context.p_error = 4;
            context.state = IN_APPN;
        }
        return 1;
    }
    // A direct peer that was to answer within the acknowledgement yields 1; every other failed
    // send yields 4.
    context.p_error = peer_is_direct(context.peer) && header.may_return_callback == 1 ? 1 : 4;
    ozm_net_log_at(kNetLogLevel, "change_state", "send_data returned %s", transp_status_name(status.status));
    // A peer of communication version 0 that fails at the RPC level is dropped altogether; for the
    // rest only the session is aborted.
    if (record.comm_version == 0 && status.status == TRANSP_STATUS_RPCERR) {
        ozm_net_log_at(kNetLogLevel, "change_state", "Invalidating version 1 peer");
        invalidate_peer(context.peer);
    } else {
        abort_this_session(context.peer, SM_ABORT_ERROR);
    }
    comm_stack_set_abort_reason(SM_ABORT_ERROR);
    context.state = IN_APPN;
    return 1;
}

// A reply record of the served call towards its caller.
Session_transp_data reply_record(const EngineContext& context, const comm_stack_entry& entry) {
    Session_transp_data record = {};
    record.header.interface_number = entry.prod;
    record.header.function_number = entry.request_func;
    record.header.request_id = entry.request_id;
    record.header.interface_version = context.served_version;
    own_addresses_into(&record.header);
    current_session_or_crash(&record.header.session_id);
    record.reply_data = const_cast<void**>(&context.out_data);
    record.comm_version = context.transport.comm_version;
    record.comm_type = context.transport.comm_type;
    std::memcpy(record.channel, context.transport.channel, sizeof record.channel);
    record.peer_request_address = context.transport.header.request_address;
    return record;
}

// WAITING_CALLBACK x RPC_SAME_SID.

// Acknowledges the packet in hand; false (logged) when the ack could not be sent.
bool send_ack_of(const EngineContext& context) {
    // Works on a copy because the original data_kind is still needed: serve_call stores it for
    // releasing the arguments.
    Session_transp_data ack = context.transport;
    ack.header.data_kind = kDataAck;
    // A plain acknowledgement carries no result.
    ack.reply_data = nullptr;
    transp_status status = {};
    send_ack(&ack, &status);
    if (status.status != TRANSP_STATUS_OK) {
        ozm_net_log_at(kNetLogLevel, "change_state", "send ack returned %s",
                       transp_status_name(status.status));
        return false;
    }
    return true;
}

// Serves the call in context.transport: acknowledges it if the caller expects that first, runs the
// service function with the caller on the stack, sends the result, and then either ends the run or
// resumes the wait for this run's own reply.
int serve_call(EngineContext& context) {
    comm_stack_entry entry = {};
    entry.prod = context.served_prod;
    entry.peer = context.caller;
    current_session_or_crash(&entry.session_id);
    entry.request_id = context.transport.header.request_id;
    entry.request_func = context.served_function;
    bool acknowledge = false;
    // The caller's wish fixes both steps: 0 acknowledges now and sends a REPLY later, 2 only
    // acknowledges, 1 holds the acknowledgement back to carry the result, and 3 sends neither.
    switch (context.transport.header.may_return_callback) {
    case 0:
        entry.callback_state = CALLBACK_SEND_CALLBACK;
        acknowledge = true;
        break;
    case 2:
        entry.callback_state = CALLBACK_NOOP;
        acknowledge = true;
        break;
    case 1:
        entry.callback_state = CALLBACK_SEND_REPLY;
        break;
    case 3:
        entry.callback_state = CALLBACK_NOOP;
        break;
    default:
        ozm_net_log_at(kNetLogLevel, "change_state", "Invalid value %d for may_return_callback",
                       context.transport.header.may_return_callback);
        context.p_error = 8;
        return 0;
    }
    bool last_send_failed = false;
    if (acknowledge) {
        // Nothing has been pushed yet, so returning leaves the stack balanced. A serving run ends
        // with 4; a run with its own request open stays in WAITING_CALLBACK and keeps waiting.
        if (!send_ack_of(context)) {
            if (context.initial_token == SERVICE_A_CALL) {
                context.p_error = 4;
                context.state = IN_APPN;
            }
            return 1;
        }
    }
    // The 101st nested call fails instead of running without its entry.
    if (!comm_stack_push(&entry)) {
        ozm_net_log_at(kNetLogLevel, "change_state", "session stack full");
        abort_this_session(context.caller, SM_ABORT_ERROR);
        context.p_error = 4;
        context.state = IN_APPN;
        return 1;
    }
    // Describes the call so that comm_release_in_data can later rebuild a packet of the same kind
    // and free the decoded arguments.
    auto* block = static_cast<int32_t*>(getmem(5 * sizeof(int32_t)));
    if (block != nullptr) {
        block[0] = context.served_prod;
        block[1] = context.served_version;
        block[2] = context.served_function;
        block[3] = context.transport.header.data_kind;
        block[4] = 0;
    }
    context.out_data = nullptr;
    context.out_data_free = nullptr;
    const comm_service_generator generator =
        service_fcn_generator(context.served_prod, context.served_version);
    // With no generator for the interface, or no function for the number, the session is aborted
    // with SM_ABORT_NO_PROC instead of a result being sent.
    const comm_service_fn found = generator != nullptr ? generator(context.served_function) : nullptr;
    if (found == nullptr) {
        abort_this_session(context.caller, SM_ABORT_NO_PROC);
    } else {
        const auto service = reinterpret_cast<comm_service_function>(found);
        // The closure is a local array, so the service function must release its input before it
        // returns; the pointer would dangle afterwards.
        void* closure[2] = {nullptr, block};
        if (!service(&context.in_data, comm_release_in_data, closure, &context.out_data,
                     &context.out_data_free)) {
            abort_this_session(context.caller, 8);
        }
        // Once the service has been called the block belongs to the closure, so the freemem below
        // acts only on the path where no service was found.
        block = nullptr;
    }
    freemem(block);
    // Popping refills entry from the stack, which brings back any abort reason recorded there
    // while the service ran.
    comm_stack_pop(&entry);
    bool aborted = comm_session_aborted() != 0;
    if (aborted) {
        ozm_net_log_at(1, "change_state", "session aborted during service function call");
        // The abort may have come from elsewhere in the session, so it is passed on to the caller
        // with the recorded reason.
        if (peer_takes_part_in_sessions(context.caller)) {
            abort_comm_session(context.caller, &entry.session_id, entry.abort_reason);
        }
    }
    if (!peer_handle_valid(context.caller)) {
        context.p_error = 2;
    }
    int32_t abort_reason = entry.abort_reason;
    // An aborted call is still answered when its acknowledgement was held back, because the caller
    // has had no answer at all yet. A caller that was acknowledged early gets no REPLY after an
    // abort.
    if (entry.callback_state != CALLBACK_NOOP && (!aborted || entry.callback_state == CALLBACK_SEND_REPLY)) {
        Session_transp_data record = reply_record(context, entry);
        transp_status status = {};
        if (entry.callback_state == CALLBACK_SEND_CALLBACK) {
            if (peer_handle_valid(context.caller)) {
                record.header.data_kind = kDataReply;
                // The REPLY opens its own exchange, so it goes over the caller's request channel
                // and not the channel the call came in on.
                if (!get_peer_out_channel(context.caller, record.channel)) {
                    ozm_net_log_at(kNetLogLevel, "change_state", "get_peer_out_channel failed \n");
                }
                send_data(&record, &status, 30);
                if (status.status != TRANSP_STATUS_OK) {
                    ozm_net_log_at(kNetLogLevel, "change_state", "send data returned %s",
                                   transp_status_name(status.status));
                }
                // The caller took the REPLY in and went before answering: it was delivered.
                const bool taken_in =
                    status.status == TRANSP_STATUS_RPCERR && status.error.re_status == RPC_CANTRECV;
                if (status.status != TRANSP_STATUS_OK && !taken_in) {
                    // A REPLY the caller may never have had counts as failed.
                    last_send_failed = true;
                    // As in send_request, a version 0 peer is invalidated on an RPC error and
                    // other peers have the session aborted. Only the abort sets the local flag
                    // that ends an outer request further down.
                    if (record.comm_version == 0 && status.status == TRANSP_STATUS_RPCERR) {
                        ozm_net_log_at(kNetLogLevel, "change_state", "Invalidating version 1 peer");
                        invalidate_peer(context.caller);
                    } else {
                        abort_this_session(context.caller, SM_ABORT_ERROR);
                        aborted = true;
                        abort_reason = SM_ABORT_ERROR;
                    }
                }
            }
        } else {
            // This is the held acknowledgement: it brings the result, or tells the waiting caller
            // that the call was aborted.
            record.header.data_kind = aborted ? kDataAbortAck : kDataAckReply;
            if (!get_peer_out_ack_channel(context.caller, record.channel)) {
                ozm_net_log_at(kNetLogLevel, "change_state", "get_peer_out_ack_channel failed\n");
            }
            send_ack(&record, &status);
            if (status.status != TRANSP_STATUS_OK) {
                ozm_net_log_at(kNetLogLevel, "change_state", "send ack 2 returned %s",
                               transp_status_name(status.status));
                last_send_failed = true;
                // If the session is already aborted, the first reason is kept and no second abort
                // is sent.
                if (!aborted) {
                    abort_this_session(context.caller, SM_ABORT_ERROR);
                    aborted = true;
                    abort_reason = SM_ABORT_ERROR;
                }
            }
        }
        if (context.out_data_free != nullptr) {
            // The object's first word is its release function, which takes the object and the
            // data. It is called only after the sends above, because the record points at this
            // data.
            const auto release = *static_cast<void (**)(void*, void*)>(context.out_data_free);
            release(context.out_data_free, context.out_data);
        } else {
            ozm_net_log_at(0, "change_state", "skipped call to out_data_free");
        }
    }
    // A serving run ends after one call, whether or not the answer got through; a failed send
    // shows only in p_error.
    if (context.initial_token == SERVICE_A_CALL) {
        if (last_send_failed) {
            context.p_error = 4;
        }
        context.state = IN_APPN;
        return 1;
    }
    // The entry now on top is the request this run is waiting for. It is popped just to look at
    // it, and goes back if the wait continues.
    comm_stack_entry open = {};
    if (!comm_stack_pop(&open)) {
        context.state = IN_APPN;
        return 1;
    }
    if (!aborted) {
        // Receiving the call had pointed watched at the caller; liveness must again follow the
        // peer that owes the reply.
        context.watched = open.peer;
        comm_stack_push(&open);
        context.state = WAITING_CALLBACK;
        return 1;
    }
    // The caller was told of the abort above, so the peer of the open request is told separately
    // only when it is a different one.
    if (!same_peer(open.peer, context.caller) && peer_takes_part_in_sessions(open.peer)) {
        abort_comm_session(open.peer, &open.session_id, abort_reason);
    }
    comm_stack_set_abort_reason(abort_reason);
    context.p_error = 4;
    context.state = IN_APPN;
    return 1;
}

// The reply has already been decoded into the caller's reply_data, so the request succeeds even if
// this acknowledgement cannot be sent; a failure is only logged.
int acknowledge_reply(EngineContext& context) {
    no_input_cycles = 0;
    send_ack_of(context);
    comm_stack_pop(nullptr);
    context.p_error = 0;
    context.state = IN_APPN;
    return 1;
}

int liveness_check(EngineContext& context) {
    if (!context.watched_flag) {
        context.p_error = 0;
        context.state = IN_APPN;
        return 1;
    }
    // The order of the tests keeps the probe rare: cycles 1 to 99 return at the first test and
    // only the 100th, 200th and so on reach peer_is_alive.
    if (++no_input_cycles % kLivenessCycles != 0 || context.watched.index == -1 ||
        peer_is_alive(context.watched, 0)) {
        return 1;
    }
    invalidate_peer(context.watched);
    no_input_cycles = 0;
    ozm_net_log_at(0, "change_state", "peer appn and/or msg module is not alive\n");
    redir_fprintf(stderr, " giving up- peer appn and/or msg module is not alive\n");
    // Drops the entry of the request that can no longer be answered.
    comm_stack_pop(nullptr);
    context.p_error = 2;
    context.state = IN_APPN;
    return 1;
}

int waiting_callback(EngineContext& context) {
    switch (context.token) {
    case RPC_SAME_SID:
        return serve_call(context);
    case CALLBACK_ARRIVED:
        return acknowledge_reply(context);
    case SESSION_ACCEPTED:
        // Serves runs that are already waiting for a call: the new session gets its own time to
        // send the first one.
        wait_for_granted_session(context);
        return 1;
    case SESSION_CANCELLED:
        // A run with its own request open ignores the cancellation and goes on waiting for its
        // reply; a serving run or one with an empty stack ends with 5.
        if (comm_stack_is_empty() || context.initial_token == SERVICE_A_CALL) {
            context.p_error = 5;
            context.state = IN_APPN;
        }
        return 1;
    case TIMED_OUT:
        // A serving run that reaches its deadline ends; an open request that does counts as timed out.
        if (comm_stack_is_empty()) {
            context.p_error = 0;
            context.state = IN_APPN;
            return 1;
        }
        [[fallthrough]];
    case ABANDON_SESSION:
    case CALLBACK_TIMEOUT: {
        comm_stack_entry top = {};
        // Removes the open request, then aborts towards the peer it was sent to; with an empty
        // stack only the error is set.
        if (comm_stack_pop(&top)) {
            abort_this_session(top.peer, SM_ABORT_ERROR);
            comm_stack_set_abort_reason(SM_ABORT_ERROR);
        }
        context.p_error = 4;
        context.state = IN_APPN;
        return 1;
    }
    case NO_INPUT:
        return liveness_check(context);
    case INVALID_TOKEN:
        return bail_out(context);
    default:
        return fail(context, "unknown input\n");
    }
}

// WAIT_INCOMING_REQ x COMPAT_SESSION: the installed function serves the compatibility session with the
// caller on the stack; without one the wait goes on.
int compat_session(EngineContext& context) {
    if (compat_request_function == nullptr) {
        return 1;
    }
    comm_stack_entry entry = {};
    entry.prod = context.served_prod;
    entry.peer = context.caller;
    // The push may fail on a full stack. The result is kept so that the pop below removes this
    // entry and not that of an outer call.
    const bool pushed = comm_stack_push(&entry) != 0;
    ozm_net_log_at(0, "change_state", "calling compat request function");
    if (!compat_request_function(0)) {
        ozm_net_log_at(0, "change_state", "compat service function failed");
    }
    if (pushed) {
        comm_stack_pop(nullptr);
    }
    context.state = IN_APPN;
    return 1;
}

// Performs one transition and returns 1 if the machine may go on, including when it has reached
// IN_APPN with an error in p_error. It returns 0 for a token that does not fit the state, which
// the entry points answer by turning the layer off.
int change_state(EngineContext& context) {
    ozm_net_log_at(0, "change_state", "Entered; state = %s token = %s", engine_state_name(context.state),
                   engine_token_name(context.token));
    switch (context.state) {
    // Only the first transition of a run starts here, since engine leaves its loop as soon as the
    // state is IN_APPN.
    case IN_APPN:
        switch (context.token) {
        case INVALID_TOKEN:
            comm_stack_pop(nullptr);
            return bail_out(context);
        case CALL_SOMEBODY:
            context.initial_token = context.token;
            // The deadline starts before negotiation, so time spent obtaining the session shortens
            // the wait for the reply.
            context.deadline =
                std::chrono::steady_clock::now() + std::chrono::microseconds(context.call_timeout_us);
            context.state = NEGOTIATE_SESSION;
            return 1;
        case SERVICE_A_CALL:
            context.initial_token = context.token;
            context.deadline =
                std::chrono::steady_clock::now() + std::chrono::microseconds(context.serve_timeout_us);
            // Mode 3 begins with a fixed session id, which the first packet's id then replaces
            // through session_from_input.
            if (get_mm_mode() == 3) {
                const Session_Id fixed = {1, 1, 1, 1};
                comm_make_session_current(&fixed);
            }
            session_from_input = get_mm_mode() == 2 || get_mm_mode() == 3;
            // Modes 2 and 3 receive calls without a grant, so they go straight to polling the
            // peers; other modes first wait for a session request.
            context.state = session_from_input ? WAITING_CALLBACK : WAIT_INCOMING_REQ;
            return 1;
        default:
            return fail(context, "invalid state\n");
        }
    case NEGOTIATE_SESSION:
        switch (context.token) {
        case INVALID_TOKEN:
        case ABANDON_SESSION:
            return bail_out(context);
        case SESSION_ACCEPTED:
            return send_request(context);
        // A refused session is an ordinary outcome: it returns 1 and leaves the reason
        // negotiate_session put in p_error.
        case SESSION_REJECTED:
            ozm_net_log_at(kNetLogLevel, "NEGOTIATE_SESSION", "intoken is not SESSION_ACCEPTED! \n");
            context.state = IN_APPN;
            return 1;
        default:
            ozm_net_log_at(kNetLogLevel, "NEGOTIATE_SESSION", "intoken is not SESSION_ACCEPTED! \n");
            context.p_error = 8;
            context.state = IN_APPN;
            return 0;
        }
    case WAIT_INCOMING_REQ:
        switch (context.token) {
        case SERVICE_A_CALL:
        case TIMED_OUT:
            context.state = IN_APPN;
            return 1;
        case SESSION_ACCEPTED:
            wait_for_granted_session(context);
            context.state = WAITING_CALLBACK;
            return 1;
        case SESSION_CANCELLED:
            context.state = context.initial_token == SERVICE_A_CALL ? IN_APPN : WAITING_CALLBACK;
            return 1;
        case ABANDON_SESSION:
            // With calls still open below this run, the abort flag is set so that they learn of it
            // when control returns to them.
            if (!comm_stack_is_empty()) {
                comm_set_session_aborted(1);
            }
            context.state = IN_APPN;
            return 1;
        case NO_INPUT:
            return 1;
        case COMPAT_SESSION:
            return compat_session(context);
        case INVALID_TOKEN:
            return bail_out(context);
        default:
            return fail(context, "unknown input token\n");
        }
    case GOT_RPC_REPLY:
        switch (context.token) {
        case RPC_REPLY_ARRIVED:
        case RPC_FAILURE:
            // The result is in, none is wanted, or the send failed: either way the entry pushed by
            // send_request goes.
            comm_stack_pop(nullptr);
            context.state = IN_APPN;
            return 1;
        case WAIT_FOR_CALLBACK:
            // The entry stays on the stack, since it is what marks the request as open during the
            // wait.
            context.state = WAITING_CALLBACK;
            return 1;
        case INVALID_TOKEN:
            return bail_out(context);
        default:
            return fail(context, "unknown token\n");
        }
    case WAITING_CALLBACK:
        return waiting_callback(context);
    default:
        ozm_net_log_at(kNetLogLevel, "change_state", "unknown state\n");
        context.p_error = 8;
        return 0;
    }
}

// Polls the peers' channels once and turns at most one packet into a token. A returned 0 ends the
// engine as a failure, so a packet that is merely bad or empty gives NO_INPUT with 1.
int check_input_from_peers(EngineContext& context) {
    int32_t count = 0;
    comm_input* array = nullptr;
    get_all_peer_inputs(&count, &array);
    int32_t index = -1;
    // With nothing to poll no answer or callback can come: the test fails and the wait ends.
    if (comm_test_for_input(count, kPollMilliseconds, array, &index) != 0) {
        ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "comm_test_for_input failed\n");
        context.p_error = 8;
        return 0;
    }
    if (index < 0) {
        if (std::chrono::steady_clock::now() >= context.deadline) {
            ozm_net_log_at(0, "check_input_from_peers", "Timing out \n");
            context.token = TIMED_OUT;
        } else {
            context.token = NO_INPUT;
        }
        return 1;
    }
    context.in_data = nullptr;
    Session_transp_data& record = context.transport;
    // The arguments of an incoming call land in context.in_data, which serve_call passes to the
    // service, while a reply goes straight into the buffers the requester supplied.
    record.request_data = &context.in_data;
    record.reply_data = context.reply_data;
    record.data_valid = 0;
    set_last_input_peer(array[index].peer);
    if (array[index].kind == kInputRpc) {
        record.comm_type = kCommTypeRpc;
        // For RPC input the channel field holds a descriptor list with the single ready
        // descriptor.
        comm_fd_list fds = {};
        fds.count = 1;
        fds.fds[0] = array[index].handle;
        std::memcpy(record.channel, &fds, sizeof fds);
        // Only a provisional origin: the real caller is looked up from the addresses in the header
        // once the packet is decoded.
        record.origin = context.watched;
    } else {
        record.comm_type = kCommTypePipes;
        if (!get_peer_out_channel(array[index].peer, record.channel)) {
            ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "get_peer_out_channel failed");
            context.p_error = 8;
            return 0;
        }
        peer_ensure_comm_version(array[index].peer);
        get_peer_comm_version(array[index].peer, &record.comm_version);
        record.origin = array[index].peer;
    }
    transp_status status = {};
    receive_data(&record, &status);
    clear_last_input_peer();
    if (status.status != TRANSP_STATUS_OK) {
        ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "transport error after receive_data\n");
        // A bad call from outside never ends the wait: the caller already had its error answer.
        context.token = NO_INPUT;
        // A failing pipe is dropped only when its peer is not on top of the stack; the peer of the
        // innermost open call stays valid and its wait goes on.
        if (record.origin.index >= 0 && !comm_stack_top_is_peer(record.origin) &&
            array[index].kind == kInputPipe) {
            ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "Ignoring error from stray peer");
            invalidate_peer(record.origin);
        }
        return 1;
    }
    if (!record.data_valid || record.header.data_kind == kDataSkip) {
        context.token = NO_INPUT;
        return 1;
    }
    // Must come before the packet is acted on, because serve_call needs a current session and
    // raises an exception without one.
    if (session_from_input) {
        comm_make_session_current(&record.header.session_id);
        session_from_input = false;
    }
    if (record.header.data_kind == kDataReply) {
        ozm_net_log_at(1, "check_input_from_peers", "callback arrived\n");
        context.token = CALLBACK_ARRIVED;
        return 1;
    }
    if (record.header.data_kind != kDataQuestion) {
        ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "unknown data_kind of transported data\n");
        return 0;
    }
    context.token = RPC_SAME_SID;
    context.served_prod = record.header.interface_number;
    peer_handle caller = record.origin;
    // The mm_address identifies the caller if the header has one; otherwise the request address is
    // used.
    if (record.header.mm_address.address_type != kAddressUninitialized) {
        if (!get_peer_by_mm_address(&record.header.mm_address, &caller)) {
            ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "get_peer_by_mm_address failed");
        }
    } else if (!get_peer_by_req_address(&record.header.request_address, &caller)) {
        ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "get_peer_by_req_address failed");
    }
    context.caller = caller;
    // During the call the caller is the peer to watch; serve_call switches back if this run has
    // its own request open.
    context.watched = caller;
    context.watched_flag = 1;
    context.served_function = record.header.function_number;
    context.served_version = record.header.interface_version;
    context.out_data_free = record.out_data_release;
    // Prepares both ways of answering: the request channel for a separate REPLY, and below it the
    // arriving channel for an acknowledgement that carries the result.
    if (!set_peer_out_request_channel(caller, &record.header.request_address)) {
        ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "set_peer_out_request_channel failed");
    }
    if (!set_peer_out_ack_channel(caller, record.channel)) {
        ozm_net_log_at(kNetLogLevel, "check_input_from_peers", "set_peer_out_ack_channel failed \n");
    }
    ozm_net_log_at(1, "check_input_from_peers", "heard from %s on descriptor %d in comm_input_array[%d]",
                   mm_channel_text(&record.header.request_address), array[index].handle, index);
    return 1;
}

// Translates a session message into a token: 1 accepted, 2 cancelled, 3 abandoned. The caller must
// set watched beforehand, since an accepted session takes its caller from there.
int message_input(EngineContext& context, int32_t result, const char* state_name) {
    switch (result) {
    case 1:
        context.caller = context.watched;
        context.watched_flag = 1;
        context.p_error = 0;
        context.token = SESSION_ACCEPTED;
        return 1;
    case 2:
        context.token = SESSION_CANCELLED;
        context.p_error = 5;
        return 1;
    case 3:
        context.token = ABANDON_SESSION;
        context.p_error = 6;
        return 1;
    default:
        ozm_net_log_at(kNetLogLevel, "wait_for_input", "unknown value (%d) sess_input_result in state %s",
                       result, state_name);
        context.token = INVALID_TOKEN;
        context.p_error = 4;
        return 0;
    }
}

int negotiate_session(EngineContext& context) {
    // A peer on the stack already shares the session, so a call back to it needs no new
    // negotiation.
    if (comm_stack_has_peer(context.peer)) {
        ozm_net_log_at(kNetLogLevel, "negotiate_session", "Peer is on stack ");
        context.p_error = 0;
        return 1;
    }
    // Starts outside the handled results, so a failure that leaves it unset ends in the default
    // case with 8.
    int32_t result = -1;
    const int32_t status = initiate_session(context.peer, context.send_seconds, &result);
    if (status == COM_SES_SUCCESS && result == SR_ACCEPTED) {
        context.p_error = 0;
        return 1;
    }
    switch (result) {
    // Reached with SR_ACCEPTED only when the status itself was a failure; that counts as a peer
    // not reached, like SR_NOT_ALIVE.
    case SR_ACCEPTED:
    case SR_NOT_ALIVE:
        context.p_error = 2;
        break;
    case SR_REJECTED:
        context.p_error = 1;
        break;
    case SR_ABORTED:
        context.p_error = 6;
        break;
    case SR_TIMEOUT:
        context.p_error = 7;
        break;
    default:
        context.p_error = 8;
        break;
    }
    if (result != SR_ACCEPTED) {
        ozm_net_log_at(kNetLogLevel, "negotiate_session", "Session_request_result = %s\n",
                       sr_result_name(result));
    }
    return 0;
}

// Produces the next token for the current state. Only the two waiting states look for outside
// input; GOT_RPC_REPLY judges the send that has just finished, and NEGOTIATE_SESSION obtains the
// session itself.
int wait_for_input(EngineContext& context) {
    accepted_session accepted = {};
    int32_t result = 0;
    switch (context.state) {
    case WAIT_INCOMING_REQ: {
        // Whole seconds only: 2500000 microseconds become 2, and anything under a second becomes
        // 0.
        const int32_t status = get_input_message(static_cast<int32_t>(context.serve_timeout_us / 1000000), 2,
                                                 &accepted, &result);
        if (status != COM_SES_SUCCESS) {
            ozm_net_log_at(kNetLogLevel, "wait_for_input",
                           "get_input_message error %s in state WAIT_INCOMING_REQ\n",
                           com_ses_result_name(status));
            context.token = INVALID_TOKEN;
            context.p_error = 4;
            return 1;
        }
        if (result == 0) {
            context.token = TIMED_OUT;
            context.p_error = 0;
            return 1;
        }
        // A compatibility request carries the prod flag, or names no peer when it has none.
        const bool compat = accepted.prod == 1 || accepted.peer.index == -1;
        if (result == 1 && !compat) {
            // Has to precede message_input, which copies watched into caller.
            context.watched = accepted.peer;
        } else if (result == 1) {
            context.served_prod = 0;
            context.token = COMPAT_SESSION;
            context.caller = accepted.peer;
            context.watched = accepted.peer;
            context.watched_flag = 1;
            return 1;
        }
        return message_input(context, result, "WAIT_INCOMING_REQ");
    }
    case WAITING_CALLBACK: {
        const bool stack_empty = comm_stack_is_empty() != 0;
        // With a request open, its peers are polled before the session messages so that the reply
        // is taken first. With an empty stack the order is reversed and the peers are polled
        // below.
        if (!stack_empty) {
            context.token = NO_INPUT;
            if (!check_input_from_peers(context)) {
                return 0;
            }
            if (context.token != NO_INPUT) {
                return 1;
            }
        }
        const int32_t status = get_input_message(0, 1, &accepted, &result);
        if (status != COM_SES_SUCCESS) {
            ozm_net_log_at(kNetLogLevel, "wait_for_input",
                           "get_input_message failed in state WAITING_CALLBACK\n");
            context.token = INVALID_TOKEN;
            context.p_error = 4;
            return 1;
        }
        if (result == 0) {
            context.token = NO_INPUT;
            // The peers were already polled above when the stack was not empty, so a second poll
            // in the same cycle is skipped.
            return stack_empty ? check_input_from_peers(context) : 1;
        }
        context.watched = accepted.peer;
        return message_input(context, result, "WAITING_CALLBACK");
    }
    case GOT_RPC_REPLY:
        // Nothing is waited for here. A failure is tested first; then a result that came with the
        // acknowledgement, or a call without reply, closes the request, and anything else waits
        // for the callback.
        if (context.p_error == 4) {
            context.token = RPC_FAILURE;
        } else if (context.transport.header.data_kind == kDataAckReply || context.no_reply) {
            context.token = RPC_REPLY_ARRIVED;
        } else {
            context.token = WAIT_FOR_CALLBACK;
        }
        return 1;
    case NEGOTIATE_SESSION:
        // Once the session is aborted, further requests inside it end with 6 before anything is
        // sent.
        if (comm_session_aborted()) {
            context.token = ABANDON_SESSION;
            context.p_error = 6;
            return 1;
        }
        // A direct peer grants no session, so a new id is made here, and only if none is current;
        // a nested call keeps the session it runs in.
        if (peer_is_direct(context.peer)) {
            Session_Id current = {};
            if (!ozm_session_id_get_current(&current) && ozm_session_id_new(&current)) {
                comm_make_session_current(&current);
            }
        } else if (!negotiate_session(context)) {
            context.token = SESSION_REJECTED;
            return 1;
        }
        context.token = SESSION_ACCEPTED;
        context.watched = context.peer;
        context.watched_flag = 1;
        return 1;
    default:
        context.p_error = 8;
        return 0;
    }
}

// Returns 0 only when the machine itself broke down; failures of a call are reported through
// p_error with a result of 1.
int engine(EngineContext& context) {
    ozm_net_log_at(0, "engine", "Entered");
    const int first = change_state(context);
    ozm_net_log_at(0, "engine", "initial transition by change_state returned %d \n", first);
    if (!first) {
        return 0;
    }
    while (context.state != IN_APPN) {
        if (context.p_error != 0) {
            ozm_net_log_at(0, "engine", "p_error detected %d\n", context.p_error);
        }
        if (!wait_for_input(context)) {
            ozm_net_log_at(kNetLogLevel, "engine", "wait_for_input returned FALSE \n");
            ozm_net_log_at(kNetLogLevel, "engine", "current stack state:\n %s\n", comm_spell_stack());
            return 0;
        }
        if (context.p_error != 0) {
            ozm_net_log_at(0, "engine", "p_error detected %d\n", context.p_error);
            // A refused session ends the run at once, without the SESSION_REJECTED transition. The
            // result is still 1, so a refusal does not turn the layer off.
            if (context.p_error == 1) {
                return 1;
            }
        }
        if (!change_state(context)) {
            ozm_net_log_at(kNetLogLevel, "engine", "change_state returned FALSE \n");
            ozm_net_log_at(kNetLogLevel, "engine", "current stack state:\n %s\n", comm_spell_stack());
            return 0;
        }
    }
    // Only the outermost run finds the stack empty; a nested one must leave the session current
    // for the calls beneath it.
    if (comm_stack_is_empty()) {
        comm_clear_current_session();
    }
    ozm_net_log_at(0, "engine", "Normal Exit");
    return 1;
}

} // namespace

extern "C" {

const char* engine_token_name(int32_t token) {
    static const char* const names[] = {
        "EPSILON_TRANSITION", "CALL_SOMEBODY",    "SERVICE_A_CALL",    "TIMED_OUT",
        "RPC_SAME_SID",       "CALLBACK_ARRIVED", "RPC_REPLY_ARRIVED", "WAIT_FOR_CALLBACK",
        "RPC_FAILURE",        "SESSION_ACCEPTED", "SESSION_REJECTED",  "SESSION_CANCELLED",
        "ABANDON_SESSION",    "NO_INPUT",         "CALLBACK_TIMEOUT",  "COMPAT_SESSION"};
    // The bound must match the last index of the table; everything outside 0..15 is shown as the
    // invalid token.
    return token >= 0 && token <= 15 ? names[token] : "INVALID_TOKEN     ";
}

const char* com_ses_result_name(int32_t result) {
    static const char* const names[] = {"COM_SES_SUCCESS",     "COM_SES_APPL_ERR",   "COM_SES_PROTO_ERR",
                                        "COM_SES_TRANSP_ERR",  "COM_SES_ADDR_ERR",   "COM_SES_PROC_ERR",
                                        "COM_SES_TIMEOUT_ERR", "COM_SES_UNKNOWN_ERR"};
    return result >= 0 && result <= 7 ? names[result] : "UNDEFINED!";
}

// Frees the decoded arguments of a served call together with the block describing it. It rebuilds
// just enough of the packet for xdr_free to pick the right coder for the function and walk the
// data.
void comm_release_in_data(void* closure, void* data) {
    auto* block = static_cast<int32_t*>(static_cast<void**>(closure)[1]);
    if (block == nullptr) {
        return;
    }
    if (data != nullptr) {
        comm17_packet packet = {};
        packet.header.interface_number = block[0];
        packet.header.interface_version = block[1];
        packet.header.function_number = block[2];
        packet.header.data_kind = block[3] == kDataQuestion ? kDataQuestion : kDataReply;
        // The packet fields point at a cell that holds the data pointer, not at the data itself,
        // so a local cell is needed.
        void* cell = data;
        if (packet.header.data_kind == kDataQuestion) {
            packet.request_data = &cell;
        } else {
            packet.reply_data = &cell;
        }
        xdr_free(reinterpret_cast<xdrproc_t>(xdr_comm17_packet), reinterpret_cast<char*>(&packet));
    }
    freemem(block);
    // Clearing the slot makes a second call return at the null test above instead of freeing
    // twice.
    static_cast<void**>(closure)[1] = nullptr;
}

// Runs one request to its end and blocks meanwhile. With the layer already off it reports 8
// without running. If the engine breaks down the layer is switched off, and a p_error that was
// still 0 is reported as 9, so the loss is not taken for success.
void comm_engine_request(peer_handle peer, int32_t prod, int32_t function_number, int32_t interface_version,
                         void** request_data, void** reply_data, void* /*caller_context*/,
                         int32_t send_seconds, int32_t call_microseconds, void* /*reserved*/,
                         int32_t no_reply, int32_t* p_error) {
    auto context = std::make_unique<EngineContext>();
    *context = {};
    context->token = CALL_SOMEBODY;
    context->peer = peer;
    context->prod = prod;
    context->function_number = function_number;
    context->interface_version = interface_version;
    context->request_data = request_data;
    context->reply_data = reply_data;
    context->send_seconds = send_seconds;
    // Widened before multiplying to avoid 32-bit overflow: 2 seconds and 500000 microseconds give
    // 2500000.
    context->call_timeout_us = static_cast<int64_t>(send_seconds) * 1000000 + call_microseconds;
    context->no_reply = no_reply;
    context->watched = {-1, 0};
    context->state = IN_APPN;
    const int ensured = peer_ensure_comm_version(peer);
    if (!comm_layer_is_on()) {
        context->p_error = 8;
    } else {
        if (!engine(*context)) {
            comm_layer_set_on(0);
        }
        if (!ensured) {
            // If the peer's version could not be settled before the run, it is reset to -1 and
            // settled again now that the two sides may have been in contact.
            set_peer_comm_version(peer, -1);
            peer_ensure_comm_version(peer);
        }
    }
    *p_error = context->p_error == 0 && !comm_layer_is_on() ? 9 : context->p_error;
}

void comm_request(peer_handle peer, int32_t prod, int32_t function_number, int32_t interface_version,
                  void** request_data, void** reply_data, int32_t seconds, int32_t microseconds,
                  int32_t* p_error) {
    comm_engine_request(peer, prod, function_number, interface_version, request_data, reply_data, nullptr,
                        seconds, microseconds, nullptr, 0, p_error);
}

// Differs from comm_request only in the flag 1, which send_request turns into a request for a bare
// acknowledgement; the run ends once the request has been sent.
void comm_request_noreply(peer_handle peer, int32_t prod, int32_t function_number, int32_t interface_version,
                          void** request_data, void** reply_data, int32_t seconds, int32_t microseconds,
                          int32_t* p_error) {
    comm_engine_request(peer, prod, function_number, interface_version, request_data, reply_data, nullptr,
                        seconds, microseconds, nullptr, 1, p_error);
}

// Serves at most one call within the given time. The outcome is not returned: p_error is dropped
// with the context, and with the layer off the function returns immediately.
void comm_engine_serve(int32_t seconds, int32_t microseconds) {
    auto context = std::make_unique<EngineContext>();
    *context = {};
    context->token = SERVICE_A_CALL;
    context->serve_timeout_us = static_cast<int64_t>(seconds) * 1000000 + microseconds;
    context->watched = {-1, 0};
    context->state = IN_APPN;
    if (comm_layer_is_on() && !engine(*context)) {
        comm_layer_set_on(0);
    }
}

// Waits up to the first time span for a pending request, sleeping between checks, and then serves
// with the second span. It returns 1 on every path, so the result does not tell whether a call was
// served.
int comm_poll_and_serve(int32_t wait_seconds, int32_t wait_microseconds, int32_t serve_seconds,
                        int32_t serve_microseconds) {
    // Kept between calls, so a program that polls in vain sleeps longer and longer; a request
    // found sets it back to 0.
    static int64_t interval_us = 0;
    if (!mm_mode_uses_message_module()) {
        interval_us = 0;
        comm_engine_serve(serve_seconds, serve_microseconds);
        return 1;
    }
    const int64_t span = static_cast<int64_t>(wait_seconds) * 1000000 + wait_microseconds;
    const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(span);
    // Keeps an interval grown under longer waits below the current one: with 500000 stored and a
    // span of 200000 it becomes 190000.
    if (span < interval_us) {
        interval_us = span > 10000 ? span - 10000 : 0;
    }
    int64_t remaining = span;
    bool pending = false;
    for (;;) {
        pending = pcm_any_request_pending() > 0 || (get_mm_mode() == 2 && check_rpc_fds() > 0);
        if (pending || remaining <= 0) {
            break;
        }
        // Spans under 10 ms are slept through in one piece.
        if (span < 10000) {
            interval_us = span;
            std::this_thread::sleep_for(std::chrono::microseconds(interval_us));
        } else {
            // Each empty check adds 10 ms, up to just under a second. From 0 with a span of 100 ms
            // the sleeps are about 10, 20 and 30 ms, and then whatever remains.
            const int64_t next = interval_us + 10000;
            if (next < remaining) {
                if (next < 1000000) {
                    interval_us = next;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(interval_us));
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(remaining));
            }
        }
        // Measured against the fixed end and not by adding up sleeps, so oversleeping does not
        // lengthen the wait.
        remaining =
            std::chrono::duration_cast<std::chrono::microseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (remaining <= 0) {
            remaining = 0;
            break;
        }
    }
    if (!pending) {
        return 1;
    }
    interval_us = 0;
    comm_engine_serve(serve_seconds, serve_microseconds);
    return 1;
}

void comm_set_compat_request_function(comm_compat_request_function function) {
    // Replaces any earlier function; with null, compat_session ignores such requests and the wait
    // continues.
    compat_request_function = function;
}

// Asks the message module for a session with the special id that marks a compatibility request.
// Returns 1 only when the module answers with a message; a missing channel, a failed call or any
// other reply type gives 0.
int fake_session_request() {
    constexpr const char* area = "fake_session_request";
    if (!mm_mode_uses_message_module()) {
        ozm_net_log_at(kNetLogLevel, area, "Called without message module");
        return 0;
    }
    CLIENT* client = nullptr;
    if (get_msg_module_channel(&client) != 0 || client == nullptr) {
        ozm_net_log_at(0, area, "Failed to get message module channel");
        return 0;
    }
    // Sequence -1 marks a compatibility request; a process id of 1 one without prod.
    const Session_Id compat = {-1, 1, 0, 0};
    mm_request request = {};
    request.type = SM_TYPE_MESSAGE;
    if (build_session_message(&compat, SM_MSG_REQUEST, &request.body.message) != 0) {
        ozm_net_log_at(kNetLogLevel, area, "create_session_message failed");
        return 0;
    }
    request.body.message.request_id = next_request_id();
    const mm_reply* reply = mm_message_1(&request, client);
    if (reply == nullptr) {
        ozm_net_log_at(kNetLogLevel, area, "RPC to message module failed");
        return 0;
    }
    if (reply->type == SM_TYPE_MESSAGE) {
        return 1;
    }
    if (reply->type == SM_TYPE_ERROR) {
        ozm_net_log_at(kNetLogLevel, area, "message module returned error result");
    } else {
        ozm_net_log_at(kNetLogLevel, area, "message module returned unexpected type %d", reply->type);
    }
    return 0;
}

int app_set_compat_info(int32_t info) {
    constexpr const char* area = "app_set_compat_info";
    peer_handle caller = {};
    if (!get_handle_to_last_caller(&caller)) {
        ozm_net_log_at(kNetLogLevel, area, "No last caller");
        return 0;
    }
    int32_t comm_version = 0;
    if (!get_peer_comm_version(caller, &comm_version)) {
        ozm_net_log_at(kNetLogLevel, area, "get_peer_comm_version failed");
        return 0;
    }
    // Only callers of communication version 0 need the information; for all others this is a
    // success that changes nothing.
    if (comm_version != 0) {
        return 1;
    }
    if (!set_peer_type(caller, kPeerTypeCompat)) {
        ozm_net_log_at(kNetLogLevel, area, "set_peer_type failed");
        return 0;
    }
    if (!set_peer_compat_info(caller, 1, info)) {
        ozm_net_log_at(kNetLogLevel, area, "set_peer_compat_info failed");
        return 0;
    }
    return 1;
}

// Sends the exit notice without expecting a reply and then invalidates the peer whatever the
// outcome, so p_error is not looked at. The handle must not be used for further calls.
void comm_tell_peer_exit(peer_handle peer) {
    void* nothing = nullptr;
    void* answer = nullptr;
    int32_t p_error = 0;
    comm_request_noreply(peer, kPeerExitInterface, kPeerExitFunction, 0, &nothing, &answer, 200, 0, &p_error);
    invalidate_peer(peer);
}

} // extern "C"
