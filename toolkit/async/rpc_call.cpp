/*
 * Carries calls between the two sides of an RPC session and codes their records for the wire.
 * call_client and call_server fill in a request header, find a peer and hand both record pointers
 * to engine_call; prod_client wraps call_client with a default peer, retries and a reversed route
 * for version-1 peers. The record coders take the table row and function from the record's own
 * words and pass the data block to that row's coder. Last status, default peers, the waiting
 * reversed call and the allocation switch are process-wide, so a caller must read a status before
 * the next call overwrites it.
 */
#include "toolkit/async/rpc_call.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/build_code.h"
#include "coretools/dbg_err.h"
#include "toolkit/api/ozm_types.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/rpc_trace.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/wait_hook.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kDefaultPeerSlots = 6;
constexpr int32_t kDefaultTimeoutSeconds = 2000;
// About 116 days (10000000 / 86400), in effect no time-out for peers that are not kCommTypeRpc.
constexpr int32_t kEngineTimeoutSeconds = 10000000;
constexpr int kCallerHostMax = 256;

// Engine result of the latest client-side call: 0 is success, 1 makes prod_client try again, 2 is
// also set here when no usable peer is found, and 4 when the layer goes off during a reversed
// call.
int32_t last_call_status = 0;
int calls_suppressed = 0;
// Indexed by type index and filled by rpc_set_default_peer. The initialiser spells out six entries
// because one left out would start as {0, 0} instead of {-1, 0}; keep it in step with
// kDefaultPeerSlots.
peer_handle default_peers[kDefaultPeerSlots] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
// While nonzero, call_client may fall back on a default peer when there is no last caller;
// otherwise it fails with status 2.
int prod_call_active = 0;
// Depth of prod_client calls in their retry loop. The outermost one alone changes and restores the
// busy and active flags.
int prod_nesting = 0;
int32_t timeout_seconds = kDefaultTimeoutSeconds;
int32_t timeout_microseconds = 0;
bool timeout_fixed = false;
bool timeout_read = false;
int32_t server_call_error = kServerCallOk;

// The call that a version-1 default peer is to run back through its reverse_mode_prod callback.
struct ReversedCall {
    int32_t type_index;
    int32_t function_number;
    // Borrowed from the caller of prod_client, which stays in its wait loop while they are in use.
    rpc_call_header* request;
    rpc_reply_record* reply;
    int allocate_reply;
    // pending lets make_reversed_call run the call; done ends the wait in prod_client.
    bool pending;
    bool done;
    int result;
};
// There is one slot, so it describes one reversed call at a time.
ReversedCall reversed = {};
// Program of the last server that could not be reached. A later successful call_server does not
// clear it.
int32_t failed_server_prog = 0;
std::vector<int32_t> called_progs;

// Shared placeholder for caller_host. It is not heap memory, and free_request recognises it by its
// address, so use this very array and not another empty string.
char empty_text[1] = "";

// Passes two integers whatever the format uses; surplus arguments are ignored, but a format must
// not ask for strings or wider types.
void trace(const char* area, const char* format, int32_t a, int32_t b = 0) {
    ozm_net_log_at(kNetLogLevel, area, format, a, b);
}

// RPC_TIMEOUT fixes the time-out for the whole process.
void read_fixed_timeout() {
    // The environment is read once, on first use; later changes to RPC_TIMEOUT have no effect.
    if (timeout_read) {
        return;
    }
    timeout_read = true;
    // An empty value counts as unset. With RPC_TIMEOUT=30 the time-out is 30 seconds and a later
    // rpc_set_timeout(60) returns 30 and changes nothing.
    if (const char* value = std::getenv("RPC_TIMEOUT"); value != nullptr && *value != '\0') {
        timeout_seconds = static_cast<int32_t>(std::strtol(value, nullptr, 10));
        timeout_fixed = true;
    }
}

bool valid_type_index(int32_t type_index, const char* area) {
    if (type_index >= 0 && type_index <= 2) {
        return true;
    }
    trace(area, "unknown product number %d", type_index);
    dbg_err_crash(area, "unknown product number");
    return false;
}

void* zero_block(int32_t size) {
    // A size of 0 stands for a call without a data block, so null here is not a failure by itself;
    // code_data tells the two apart by checking the size.
    if (size <= 0) {
        return nullptr;
    }
    void* block = getmem_null(size);
    if (block != nullptr) {
        std::memset(block, 0, static_cast<size_t>(size));
    }
    return block;
}

// The engine's time-out: very long, unless the peer speaks Sun RPC.
void call_timeout(peer_handle peer, const char* area, int32_t* seconds, int32_t* microseconds) {
    *seconds = kEngineTimeoutSeconds;
    *microseconds = 0;
    int32_t comm_type = 0;
    // Both outputs already hold the long time-out, so they are defined even on this path.
    if (!get_peer_comm_type(peer, &comm_type)) {
        char text[64];
        std::snprintf(text, sizeof text, "%s: get_peer_comm_type failed", area);
        dbg_err_crash(area, "%s", text);
        return;
    }
    if (comm_type == kCommTypeRpc) {
        rpc_get_timeout(seconds, microseconds);
    }
}

// Hands one call to the engine; the session ending call goes without reply and invalidates a peer that
// does not take it.
int32_t engine_call(peer_handle peer, int32_t interface, int32_t function_number, void* request, void* reply,
                    int32_t seconds, int32_t microseconds, bool ends_session) {
    // Starts as a failure, so a call that leaves the cell untouched is not taken for success;
    // server_error_of turns 8 into kServerCallOther.
    int32_t p_error = 8;
    // The engine gets the address of a record pointer, the same kind of cell that the record
    // coders take.
    void* request_cell = request;
    void* reply_cell = reply;
    if (ends_session) {
        comm_request_noreply(peer, interface, function_number, 0, &request_cell, &reply_cell, seconds,
                             microseconds, &p_error);
        if (p_error != 0) {
            invalidate_peer(peer);
        }
    } else {
        comm_request(peer, interface, function_number, 0, &request_cell, &reply_cell, seconds, microseconds,
                     &p_error);
    }
    return p_error;
}

// Translates an engine result for rpc_get_server_call_error. A timed-out call (7) maps to
// kServerCallOk although call_server returns 0 for it, so the error code alone does not prove that
// a call succeeded.
int32_t server_error_of(int32_t result) {
    switch (result) {
    case 2:
    case 4:
        return kServerCallNoServer;
    case 3:
    case 9:
        return kServerCallTransport;
    case 5:
    case 6:
        return kServerCallCancelled;
    case 7:
        return kServerCallOk;
    case 10:
        return kServerCallEngine10;
    default:
        return kServerCallOther;
    }
}

} // namespace

extern "C" int call_client(int32_t type_index, int32_t function_number, rpc_call_header* request,
                           rpc_reply_record* reply, int allocate_reply) {
    // Leaves before the status is reset, so last_call_status still describes an earlier call.
    if (calls_suppressed) {
        return 0;
    }
    last_call_status = 0;
    trace("call_client", "Entered, func = %d", request != nullptr ? request->function_code : function_number);
    if (!valid_type_index(type_index, "call_client")) {
        return 0;
    }
    const rpc_table_entry* row = get_rpc_table_entry16(type_index);
    // With allocate_reply the record is cleared and gets a fresh zeroed block of the row's size,
    // which the caller then owns. Without it the caller's own data pointer is kept and just the
    // empty mark is reset.
    if (reply != nullptr) {
        if (allocate_reply) {
            *reply = {};
            reply->data = zero_block(row->sc_reply_size);
        } else {
            reply->empty = 0;
        }
    }
    request->caller_host = empty_text;
    request->caller_program = static_cast<uint32_t>(row->own_program);
    request->caller_version = 0;
    request->caller_code = 0;
    request->flags = 0;
    // Changes the caller's header in place: code 5 for type index 2 becomes 5 + 2 * kRpcCodeUnit.
    // Whoever sends the same header again must first put the plain code back, as prod_client does.
    request->function_code += type_index * kRpcCodeUnit;
    peer_handle peer = {};
    // The peer that called last is the one to answer. A default peer is used just inside
    // prod_client, where no call from the other side need have come first.
    if (!get_handle_to_last_caller(&peer)) {
        if (!prod_call_active) {
            trace("call_client", "get_handle_to_last_caller failed\n", 0);
            last_call_status = 2;
            return 0;
        }
        rpc_get_default_peer(type_index, &peer);
    }
    int32_t comm_version = 0;
    if (!get_peer_comm_version(peer, &comm_version)) {
        trace("call_client", "get_peer_comm_version failed", 0);
        last_call_status = 2;
        return 0;
    }
    // Version 0 here is the version-1 protocol, whose callers name themselves in the header. The 1
    // stored as caller_version becomes 0 again when adopt_caller subtracts 1.
    if (comm_version == 0) {
        request->caller_host = const_cast<char*>(rpc_own_host_name());
        request->caller_version = 1;
        request->caller_code = static_cast<uint32_t>(type_index * kRpcCodeUnit + 1);
    }
    int32_t seconds = 0;
    int32_t microseconds = 0;
    call_timeout(peer, "call_client", &seconds, &microseconds);
    // The terminating call of type index 0 goes out without waiting for a reply.
    last_call_status = engine_call(peer, type_index, function_number, request, reply, seconds, microseconds,
                                   type_index == 0 && function_number == kRpcFunctionTerm);
    return last_call_status == 0;
}

extern "C" int prod_client(int32_t type_index, int32_t function_number, rpc_call_header* request,
                           rpc_reply_record* reply, int allocate_reply) {
    trace("prod_client", "Entered: type_index %d, func %d", type_index, function_number);
    last_call_status = 0;
    peer_handle caller = {};
    // With a last caller the call can go straight to the loop below; the default peer and its
    // protocol version matter only without one.
    if (!get_handle_to_last_caller(&caller)) {
        peer_handle peer = {};
        int32_t comm_version = 0;
        if (!rpc_get_default_peer(type_index, &peer) || !get_peer_comm_version(peer, &comm_version)) {
            ozm_net_log_at(0, "prod_client", "get_peer_comm_version failed");
            last_call_status = 2;
            return 0;
        }
        // A version-1 peer cannot be called directly from here. It is prodded first and then asks
        // for the call itself, which arrives through make_reversed_call.
        if (comm_version == 0) {
            reversed.done = false;
            if (prod_peer(peer) != 0 || !fake_session_request()) {
                // Keeps a more exact status if the prodding stored one, and otherwise reports a
                // missing peer.
                if (last_call_status == 0) {
                    last_call_status = 2;
                }
                return 0;
            }
            // Set after the prodding succeeded and before the first poll, since the callback is
            // served from within comm_poll_and_serve and needs the slot filled.
            reversed = {type_index, function_number, request, reply, allocate_reply, true, false, 0};
            // The peer calls back reverse_mode_prod, which runs the call; a layer that goes off meanwhile
            // ends the wait, as nothing could arrive any more.
            while (!reversed.done && comm_layer_is_on()) {
                comm_poll_and_serve(5, 0, 200000, 0);
            }
            reversed.pending = false;
            // The layer went off before the callback came. pending is already cleared, so a late
            // callback will not touch the request and reply, which may be gone by then.
            if (!reversed.done) {
                last_call_status = 4;
                return 0;
            }
            return reversed.result;
        }
    }
    bool busy_changed = false;
    // A nested prod_client, for example one started while the loop below serves events, must leave
    // these flags to the outermost call.
    if (prod_nesting == 0) {
        if (rpc_call_precall_hook() != 0) {
            rpc_set_busy(0);
            busy_changed = true;
        }
        rpc_set_prod_call_active(1);
    }
    ++prod_nesting;
    // A retry rebuilds the request from the plain function number.
    const int32_t plain_code = request->function_code;
    int result = 0;
    for (;;) {
        request->function_code = plain_code;
        result = call_client(type_index, function_number, request, reply, allocate_reply);
        // Status 1 asks for another attempt; other results, success included, end the loop.
        // Serving events between attempts lets the peer finish what kept it from taking the call.
        if (last_call_status != 1) {
            break;
        }
        comm_poll_and_serve(5, 0, 5, 0);
    }
    // Undoes the set-up in the outermost call, and sets busy again only if this call had cleared
    // it.
    if (--prod_nesting == 0) {
        if (busy_changed) {
            rpc_set_busy(1);
        }
        rpc_set_prod_call_active(0);
    }
    return result;
}

// Runs the call that prod_client left in the slot and stores the result there for the waiting
// loop. Without a pending call it does nothing and returns 0.
extern "C" int make_reversed_call() {
    ozm_net_log_at(kNetLogLevel, "make_reversed_call", "Revtmp_func = %d", reversed.function_number);
    if (!reversed.pending) {
        return 0;
    }
    reversed.done = true;
    reversed.result = call_client(reversed.type_index, reversed.function_number, reversed.request,
                                  reversed.reply, reversed.allocate_reply);
    return reversed.result;
}

namespace {

// Builds both records on the stack for type index 0. Because allocate_reply is 0, the answer is
// decoded into the caller's `result`, which must be large enough for that function's reply.
int number_call(int32_t function_number, void* arguments, void* result, bool prod) {
    rpc_call_header request = {};
    request.function_code = function_number;
    request.data = arguments;
    rpc_reply_record reply = {};
    reply.data = result;
    return prod ? prod_client(0, function_number, &request, &reply, 0)
                : call_client(0, function_number, &request, &reply, 0);
}

} // namespace

// Goes through prod_client when type index 0 is in prod mode, and otherwise straight to
// call_client, without its retry loop.
extern "C" int rpc_stub_call(int32_t function_number, void* arguments, void* result) {
    return number_call(function_number, arguments, result, rpc_client_mode_is_prod(0) != 0);
}

extern "C" int rpc_stub_call_ordinary(int32_t function_number, void* arguments, void* result) {
    return number_call(function_number, arguments, result, false);
}

// Frees what decoding allocated inside `result`, not the block itself, which belongs to the
// caller. function_number indexes the table directly and must be one of its entries.
extern "C" void rpc_stub_release(int32_t function_number, void* result) {
    const ozm_xdr_coder routine = rpc_reply_dispatch_table[function_number].routine;
    if (routine != nullptr) {
        xdr_free(reinterpret_cast<xdrproc_t>(routine), static_cast<char*>(result));
    }
}

extern "C" int call_server(int32_t type_index, int32_t program_id, int32_t function_number,
                           rpc_call_header_cs* request, rpc_reply_record* reply, int allocate_reply) {
    server_call_error = kServerCallOk;
    trace("call_server", "Entered: request %d, function %d",
          request != nullptr ? request->function_code : function_number, function_number);
    // Function -1 is a no-op that counts as success; neither the request nor the peer is touched.
    if (function_number == -1) {
        return 1;
    }
    if (!valid_type_index(type_index, "call_server")) {
        return 0;
    }
    const int32_t interface = kRpcCallbackInterfaceBase + type_index;
    rpc_table_entry* row = get_rpc_table_entry16(type_index);
    int32_t slot = -1;
    // The marker selects the row's current server; another id is looked up among the row's specs,
    // and the first match wins.
    if (program_id == rpc_current_server_marker) {
        slot = row->current_server;
    } else {
        for (int32_t i = 0; i < row->spec_count; ++i) {
            if (row->specs[i].program == program_id) {
                slot = i;
                break;
            }
        }
    }
    // Catches a program that was not found (-1), a current_server outside the table, and an unused
    // slot, whose program is 0. The range tests must come first because the last one indexes
    // specs.
    if (slot < 0 || slot >= kRpcMaxServerSpecs || row->specs[slot].program == 0) {
        server_call_error = kServerCallNoServer;
        return 0;
    }
    // A call without arguments may pass a null request. This header then stands in for it and
    // lives until the call returns.
    rpc_call_header_cs own_request = {};
    if (request == nullptr) {
        own_request.function_code = function_number;
        request = &own_request;
    }
    request->function_number = static_cast<uint32_t>(function_number);
    request->function_code += type_index * kRpcCodeUnit;
    request->caller_host = empty_text;
    request->caller_program = 0;
    request->caller_version = 0;
    request->caller_code = 0;
    request->flags = 0;
    if (reply != nullptr && allocate_reply) {
        *reply = {};
        reply->data = zero_block(row->cs_reply_size);
    }
    peer_handle peer = {};
    rpc_server_peer_get(type_index, slot, &peer);
    int32_t comm_version = 0;
    bool readded = false;
    // No version means that the engine no longer knows the peer. Types 1 and 2 can be connected
    // again from their stored spec; for type 0 the server is reported as gone.
    if (!get_peer_comm_version(peer, &comm_version)) {
        trace("call_server", "get_peer_comm_version failed", 0);
        if ((type_index == 1 || type_index == 2) && readd_rpc_server(type_index, slot, &peer)) {
            trace("call_server", "Retrying after re-adding peer", 0);
            readded = true;
            if (!get_peer_comm_version(peer, &comm_version)) {
                return 0;
            }
        } else {
            server_call_error = kServerCallNoServer;
            failed_server_prog = row->specs[slot].program;
            return 0;
        }
    }
    int32_t seconds = 0;
    int32_t microseconds = 0;
    call_timeout(peer, "call_server", &seconds, &microseconds);
    if (comm_version == 0) {
        int32_t comm_type = 0;
        get_peer_comm_type(peer, &comm_type);
        // Registered at the first call that needs it and kept in the row, where 0 means not yet
        // registered, so later calls to version-1 peers reuse the same program.
        if (row->ver1_callback_program == 0 && comm_type == kCommTypeRpc) {
            const int32_t program =
                rpc_register_service_tcp(type_index, kProgramPlaceholder, 0, peer_dispatch_v1_client);
            if (program == -1) {
                ozm_net_log_at(kNetLogLevel, "call_server", "register_ver_1_rpc failed.");
                return 0;
            }
            row->ver1_callback_program = program;
        }
        request->caller_host = const_cast<char*>(rpc_own_host_name());
        request->caller_program = static_cast<uint32_t>(row->ver1_callback_program);
        request->caller_version = 1;
        request->caller_code = static_cast<uint32_t>(type_index * kRpcCodeUnit + 1);
        request->flags = rpc_function_flagged(row, function_number) ? 1u : 0u;
    }
    // Lets rpc_top_called_prog name the server while the call runs. The loop below leaves by break
    // and not by return, so the matching pop is reached.
    rpc_push_called_prog(row->specs[slot].program);
    const bool ends_session = interface == kRpcCallbackInterfaceBase && function_number == kRpcFunctionTerm;
    // Unlike in prod_client, this value already contains the type offset, because engine_call does
    // not add it.
    const int32_t plain_code = request->function_code;
    int retries = 0;
    int32_t result = 0;
    for (;;) {
        request->function_code = plain_code;
        result = engine_call(peer, interface, function_number, request, reply, seconds, microseconds,
                             ends_session);
        if (result == 0) {
            server_call_error = kServerCallOk;
            break;
        }
        // One reconnection per call: readded is set before the attempt, and also by the earlier
        // re-adding above. If it fails, result is still 2 and falls through to be reported as
        // kServerCallNoServer.
        if (result == 2 && (type_index == 1 || type_index == 2) && !readded) {
            trace("call_server", "Re-adding peer for dead server", 0);
            readded = true;
            if (readd_rpc_server(type_index, slot, &peer)) {
                continue;
            }
        }
        if (result == 1) {
            // Type 0 is tried again without limit or pause.
            if (type_index == 0) {
                continue;
            }
            // Type 2 waits 2, 4, 8, 16 and 32 seconds, 62 in all, before it gives up. Type 1 gives
            // up at the first result of 1.
            if (type_index == 2 && retries < 5) {
                btk_sleep_seconds(2u << retries);
                ++retries;
                continue;
            }
            server_call_error = kServerCallRetriesUsed;
            break;
        }
        server_call_error = server_error_of(result);
        if (server_call_error == kServerCallNoServer) {
            failed_server_prog = row->specs[slot].program;
        }
        break;
    }
    comm_end_session_override();
    rpc_pop_called_prog();
    return result == 0;
}

// Connects again to a server of type 1 or 2 from the host name and program in its spec. On success
// the new peer replaces the old one in the table and is copied to `out`, if given; on failure
// `out` and the table are unchanged.
extern "C" int readd_rpc_server(int32_t type_index, int32_t slot, peer_handle* out) {
    if (type_index != 1 && type_index != 2) {
        dbg_err_crash("readd_rpc_server", "readd_rpc_server: unsupported type index");
        return 0;
    }
    rpc_table_entry* row = get_rpc_table_entry16(type_index);
    if (slot < 0 || slot >= kRpcMaxServerSpecs) {
        return 0;
    }
    const rpc_server_spec& spec = row->specs[slot];
    // Only a kCommTypeRpc spec can be rebuilt, as the address is made from a host name and a
    // program number.
    if (spec.comm_type != kCommTypeRpc) {
        return 0;
    }
    // Narrows the name unit by unit and cuts it at 63 characters; the zeroed array supplies the
    // terminator.
    char host[64] = {};
    for (size_t i = 0; i + 1 < sizeof host && spec.name[i] != 0; ++i) {
        host[i] = static_cast<char>(spec.name[i]);
    }
    PeerChannelAddress address = {};
    if (!make_sunrpc_add_byname(&address, spec.program, host)) {
        return 0;
    }
    peer_handle peer = {};
    if (!add_peer("Ozm/Develop", spec.comm_type, -1, type_index, spec.program, &address,
                  rpc_peer_type_of(type_index), &peer)) {
        return 0;
    }
    ozm_net_log_at(kNetLogLevel, "readd_rpc_server", "added peer with mm rpc number %ld.%d\n",
                   static_cast<long>(spec.program), address.version);
    // Later calls fetch the peer from this table, so they use the new connection without re-adding
    // it.
    RpcServerPeerTableSet(type_index, slot, peer);
    if (out != nullptr) {
        *out = peer;
    }
    return 1;
}

// Returns the earlier value so that a caller can put it back. The environment must be read first,
// or `previous` could be the built-in default instead of the fixed value.
extern "C" int32_t rpc_set_timeout(int32_t seconds) {
    read_fixed_timeout();
    const int32_t previous = timeout_seconds;
    if (!timeout_fixed) {
        timeout_seconds = seconds;
    }
    return previous;
}

extern "C" void rpc_get_timeout(int32_t* seconds, int32_t* microseconds) {
    read_fixed_timeout();
    *seconds = timeout_seconds;
    *microseconds = timeout_microseconds;
}

extern "C" void rpc_set_last_call_status(int32_t status) {
    last_call_status = status;
}

extern "C" int32_t rpc_get_last_call_status() {
    return last_call_status;
}

// Affects call_client, and prod_client through it; call_server does not look at it. The previous
// value is returned so that nested users can restore it.
extern "C" int rpc_suppress_calls(int suppress) {
    const int previous = calls_suppressed;
    calls_suppressed = suppress;
    return previous;
}

extern "C" int rpc_calls_suppressed() {
    return calls_suppressed;
}

extern "C" int rpc_set_default_peer(int32_t type_index, peer_handle peer) {
    if (type_index < 0 || type_index >= kDefaultPeerSlots) {
        return 0;
    }
    default_peers[type_index] = peer;
    return 1;
}

// Success means just that the index is in range: a slot that was not set yields {-1, 0}, and the
// caller finds out when it asks for the peer's version.
extern "C" int rpc_get_default_peer(int32_t type_index, peer_handle* out) {
    if (type_index < 0 || type_index >= kDefaultPeerSlots) {
        return 0;
    }
    *out = default_peers[type_index];
    return 1;
}

extern "C" void rpc_set_prod_call_active(int active) {
    prod_call_active = active;
}

extern "C" int rpc_prod_call_active() {
    return prod_call_active;
}

extern "C" void rpc_set_server_call_error(int32_t code) {
    server_call_error = code;
}

extern "C" int32_t rpc_get_server_call_error() {
    return server_call_error;
}

extern "C" void rpc_set_failed_server_prog(int32_t program) {
    failed_server_prog = program;
}

extern "C" int32_t rpc_get_failed_server_prog() {
    return failed_server_prog;
}

// A stack and not a single value, because a server call can start another one before it returns.
// Pushes and pops must pair up.
extern "C" int rpc_push_called_prog(int32_t program) {
    called_progs.push_back(program);
    return 1;
}

extern "C" int rpc_pop_called_prog() {
    if (called_progs.empty()) {
        return 0;
    }
    called_progs.pop_back();
    return 1;
}

// -1 when no server call is running.
extern "C" int32_t rpc_top_called_prog() {
    return called_progs.empty() ? -1 : called_progs.back();
}

// Returns static storage that request headers point to directly, so it must be neither freed nor
// changed.
extern "C" const char* rpc_own_host_name() {
    static char name[256] = {};
    static bool read = false;
    if (!read) {
        // The flag is set on success alone, so a failed lookup is tried again at the next call.
        // The length passed keeps the last byte zero as terminator.
        read = btk_gethostname(name, sizeof name - 1) == 0;
    }
    return name;
}

extern "C" int rpc_status_is_retry(int32_t status) {
    return status == 1;
}

extern "C" int rpc_status_is_dead_server(int32_t status) {
    return status == 2;
}

extern "C" int rpc_status_is_rejected(int32_t status) {
    // The same value as rpc_status_is_retry: a rejected call is the one that the loops send again.
    return status == 1;
}

extern "C" int rpc_status_is_protocol_error(int32_t status) {
    return status == 3;
}

extern "C" int rpc_status_is_transport_failure(int32_t status) {
    return status == 4;
}

extern "C" int rpc_status_is_cancelled(int32_t status) {
    return status == 5;
}

extern "C" int rpc_status_is_abandoned(int32_t status) {
    return status == 6;
}

extern "C" int rpc_status_is_timed_out(int32_t status) {
    return status == 7;
}

// A missing row, a row without flags and a number outside the flag list count as not flagged.
extern "C" int rpc_function_flagged(const rpc_table_entry* row, int32_t function_number) {
    if (row == nullptr || row->flags == nullptr || function_number < 0 ||
        function_number >= row->flag_count) {
        return 0;
    }
    return row->flags[function_number].flag != 0;
}

// Takes either interface numbering: kRpcCallbackInterfaceBase + 2 and plain 2 both mean type index
// 2. Unknown interfaces count as unflagged.
extern "C" int rpc_function_unflagged(int32_t interface, int32_t function_number) {
    const int32_t type_index =
        interface >= kRpcCallbackInterfaceBase ? interface - kRpcCallbackInterfaceBase : interface;
    if (type_index < 0 || type_index > 2) {
        return 1;
    }
    return !rpc_function_flagged(get_rpc_table_entry16(type_index), function_number);
}

// Holds back SIGINT, SIGPIPE and SIGALRM for the lifetime of the object, so that none of them
// interrupts a record half coded.
rpc_unwanted_signals_blocked::rpc_unwanted_signals_blocked() {
    sigset_t unwanted;
    ctsu_sigemptyset(&unwanted);
    for (int32_t number : {SIGINT, SIGPIPE, SIGALRM}) {
        ctsu_sigaddset(&unwanted, number);
    }
    blocked_ = ctsu_sigprocmask(&unwanted, &previous_) == 1;
}

rpc_unwanted_signals_blocked::~rpc_unwanted_signals_blocked() {
    // The old mask is put back only if the constructor really stored one in previous_.
    if (blocked_) {
        ctsu_sigprocmask(&previous_, nullptr);
    }
}

extern "C" bool_t rpc_xdr_int_keep_error(XDR* xdrs, int* value) {
    int error = 0;
    bool_t coded = FALSE;
    {
        // The inner scope ends before errno is restored, because the destructor's own signal call
        // may change errno. Hence the error is saved inside and written back after it.
        rpc_unwanted_signals_blocked blocked;
        coded = xdr_int(xdrs, value);
        if (!coded) {
            error = errno;
        }
    }
    if (!coded) {
        errno = error;
    }
    return coded;
}

// Record coders.

namespace {

// For coding, where a row must exist and be set up. The freeing paths ask get_rpc_table_entry16
// directly, since there a missing row must not stop the release.
rpc_table_entry* row_of_code(int32_t code, const char* area) {
    rpc_table_entry* row = get_rpc_table_entry16(rpc_code_type_index(code));
    if (row == nullptr || row->set_up_mark != kRpcRowSetUp) {
        ozm_net_log_at(kNetLogLevel, area, "no RPC table row for code %d", code);
        dbg_err_crash(area, "no RPC table row for code %d", code);
        return nullptr;
    }
    return row;
}

// Off while a NoAllocation object lives; record_for, code_data and code_caller_host obey it.
bool allocation_allowed = true;
// The size of the caller's host buffer while a non-allocating request coder runs.
u_int existing_host_size = 0;

// Without allocation the caller host decodes into the caller's buffer, when it fits with its terminator.
bool_t code_caller_host(XDR* xdrs, char** host) {
    if (allocation_allowed || xdrs->x_op != XDR_DECODE) {
        return xdr_ozm_string(xdrs, host, kCallerHostMax);
    }
    if (*host == nullptr || existing_host_size == 0) {
        return 0;
    }
    // The string is decoded into a temporary first, because its length is unknown until then and
    // the caller's buffer must not be overrun.
    char* decoded = nullptr;
    bool_t ok = xdr_ozm_string(xdrs, &decoded, kCallerHostMax);
    if (ok) {
        const size_t length = std::strlen(decoded);
        // Strictly less, to leave room for the terminator: a buffer of 16 takes up to 15
        // characters. A longer name fails the decoding instead of being cut.
        ok = length < existing_host_size;
        if (ok) {
            std::memcpy(*host, decoded, length + 1);
        }
    }
    std::free(decoded);
    return ok;
}

// Words 1 to 6, alike in both forms.
template <typename Header> bool_t code_header_words(XDR* xdrs, Header* h) {
    // The order is the wire layout and must be the same on both sides. The first word that fails
    // stops the chain.
    return code_caller_host(xdrs, &h->caller_host) && xdr_u_int(xdrs, &h->caller_program) &&
           xdr_u_int(xdrs, &h->caller_version) && xdr_u_int(xdrs, &h->caller_code) &&
           xdr_u_int(xdrs, &h->flags) && xdr_enum(xdrs, reinterpret_cast<enum_t*>(&h->function_code));
}

// allocation_allowed is off while one of the coders runs that work only on records and data blocks
// that exist.
class NoAllocation {
public:
    // Saves both values so that nested objects restore the outer setting. The reply coders have no
    // caller host and can leave the size at 0.
    explicit NoAllocation(u_int host_size = 0)
        : saved_(allocation_allowed), saved_host_size_(existing_host_size) {
        allocation_allowed = false;
        existing_host_size = host_size;
    }
    ~NoAllocation() {
        allocation_allowed = saved_;
        existing_host_size = saved_host_size_;
    }
    NoAllocation(const NoAllocation&) = delete;
    NoAllocation& operator=(const NoAllocation&) = delete;

private:
    bool saved_;
    u_int saved_host_size_;
};

// Resolves a cell to its record and allocates a zeroed one when decoding into an empty cell. If
// decoding fails later, that record stays in the cell, and its owner must release it with an
// XDR_FREE pass.
template <typename Record> Record* record_for(XDR* xdrs, void* cell, const char* area) {
    auto** slot = static_cast<Record**>(cell);
    if (*slot == nullptr) {
        if (!allocation_allowed) {
            ozm_net_log_at(kNetLogLevel, area, "no record to code into");
            return nullptr;
        }
        if (xdrs->x_op == XDR_ENCODE) {
            ozm_net_log_at(kNetLogLevel, area, "Cannot encode into null");
            return nullptr;
        }
        // Freeing an empty cell is harmless: the coders turn this null into success for XDR_FREE
        // and into failure otherwise.
        if (xdrs->x_op == XDR_FREE) {
            ozm_net_log_at(0, area, "nothing to free");
            return nullptr;
        }
        *slot = static_cast<Record*>(zero_block(sizeof(Record)));
        if (*slot == nullptr) {
            ozm_net_log_at(kNetLogLevel, area, "Memory allocation failed");
        }
    }
    return *slot;
}

// Codes the data block through the row's coder; decoding into an absent block allocates one of `size`.
bool_t code_data(XDR* xdrs, void** data, int32_t size, rpc_record_coder coder, int function_number,
                 const char* area) {
    if (*data == nullptr && xdrs->x_op == XDR_DECODE) {
        if (!allocation_allowed) {
            ozm_net_log_at(kNetLogLevel, area, "no data block to decode into");
            return 0;
        }
        *data = zero_block(size);
        // Null with a size of 0 is the regular case of a function without data, and the test below
        // then reports success.
        if (*data == nullptr && size > 0) {
            ozm_net_log_at(kNetLogLevel, area, "Memory allocation failed");
            return 0;
        }
    }
    // Nothing to code is success: the record has no data block, or the row has no coder for it.
    if (*data == nullptr || coder == nullptr) {
        return 1;
    }
    return coder(xdrs, *data, function_number);
}

// A caller of the version-1 protocol names itself in the request: it becomes the current peer.
void adopt_caller(const rpc_call_header& header) {
    peer_handle peer = {};
    // Needs a program and a host, which call_client fills in for version-1 peers; other requests
    // carry an empty host and stop here. A peer already known from the connection is kept.
    if (header.caller_program == 0 || header.caller_host == nullptr || *header.caller_host == '\0' ||
        get_last_input_peer(&peer)) {
        return;
    }
    PeerChannelAddress address = {};
    // The header counts versions from 1 and the engine from 0, so caller_version 1 registers a
    // peer of version 0, the value that call_client tests for.
    if (make_sunrpc_add_byname(&address, static_cast<int32_t>(header.caller_program), header.caller_host) &&
        add_peer("Ozm/Develop", kCommTypeRpc, static_cast<int32_t>(header.caller_version) - 1, 0,
                 static_cast<int32_t>(header.caller_program), &address, 1, &peer)) {
        set_last_input_peer(peer);
    }
}

template <typename Header>
bool_t free_request(XDR* xdrs, Header** slot, rpc_table_entry* row, rpc_record_coder coder, int fn,
                    const char* area) {
    Header* header = *slot;
    // The row's coder runs in XDR_FREE mode first to release what the block points to; the block
    // itself goes after that. Without a row or coder just the block is freed.
    if (header->data != nullptr) {
        if (row != nullptr && coder != nullptr) {
            coder(xdrs, header->data, fn);
        }
        freemem(header->data);
    }
    // empty_text is static and must not reach the freeing coder.
    if (header->caller_host != nullptr && header->caller_host != empty_text) {
        xdr_ozm_string(xdrs, &header->caller_host, kCallerHostMax);
    }
    // Comes last, since the data and host pointers are read from the header. Clearing the cell
    // afterwards makes a second XDR_FREE find nothing.
    freemem(header);
    *slot = nullptr;
    ozm_net_log_at(0, area, "XDR_FREE used");
    return 1;
}

// Shared by both reply directions; server_to_client picks the sc_ or cs_ coder and size of the
// row. Signals stay blocked until the whole record, data block included, is done.
bool_t code_reply(XDR* xdrs, void* cell, bool server_to_client, const char* area) {
    const rpc_unwanted_signals_blocked quiet;
    auto* reply = record_for<rpc_reply_record>(xdrs, cell, area);
    if (reply == nullptr) {
        return xdrs->x_op == XDR_FREE;
    }
    const int32_t code = reply->function_code;
    rpc_table_entry* row = nullptr;
    if (xdrs->x_op == XDR_FREE) {
        row = get_rpc_table_entry16(rpc_code_type_index(code));
        if (reply->data != nullptr) {
            rpc_record_coder coder = row == nullptr     ? nullptr
                                     : server_to_client ? row->sc_reply
                                                        : row->cs_reply;
            if (coder != nullptr) {
                coder(xdrs, reply->data, rpc_code_function(code));
            }
            freemem(reply->data);
        }
        freemem(reply);
        *static_cast<rpc_reply_record**>(cell) = nullptr;
        ozm_net_log_at(0, area, "XDR_FREE used");
        return 1;
    }
    // The word travels as a boolean, but a version-1 answer's 3 (call again) must survive decoding.
    int empty = reply->empty;
    if (!xdr_int(xdrs, &empty)) {
        return 0;
    }
    reply->empty = empty;
    // A nonzero word ends the record: neither a function code nor data follows it on the wire, so
    // both sides must stop here.
    if (empty) {
        return 1;
    }
    if (!xdr_enum(xdrs, reinterpret_cast<enum_t*>(&reply->function_code))) {
        return 0;
    }
    // While decoding, the code has just arrived, so the row can be chosen only now and not from
    // the record as it came in.
    row = row_of_code(reply->function_code, area);
    if (row == nullptr) {
        return 0;
    }
    const int fn = rpc_code_function(reply->function_code);
    const bool_t coded =
        code_data(xdrs, &reply->data, server_to_client ? row->sc_reply_size : row->cs_reply_size,
                  server_to_client ? row->sc_reply : row->cs_reply, fn, area);
    if (server_to_client) {
        reply->function_code = fn;
    }
    return coded;
}

} // namespace

// Codes the request that call_client sends: six header words, then the data block. The function
// passed to the row's coder comes from the function code.
extern "C" bool_t xdr_server_to_client_in16(XDR* xdrs, void* cell) {
    const rpc_unwanted_signals_blocked quiet;
    constexpr const char* area = "xdr_server_to_client_in16";
    auto* header = record_for<rpc_call_header>(xdrs, cell, area);
    if (header == nullptr) {
        return xdrs->x_op == XDR_FREE;
    }
    if (xdrs->x_op == XDR_FREE) {
        rpc_table_entry* row = get_rpc_table_entry16(rpc_code_type_index(header->function_code));
        return free_request(xdrs, static_cast<rpc_call_header**>(cell), row, row ? row->sc_request : nullptr,
                            rpc_code_function(header->function_code), area);
    }
    if (!code_header_words(xdrs, header)) {
        return 0;
    }
    // Follows the header words, which name the caller, and runs just on the receiving side.
    if (xdrs->x_op == XDR_DECODE) {
        adopt_caller(*header);
    }
    rpc_table_entry* row = row_of_code(header->function_code, area);
    return row != nullptr && code_data(xdrs, &header->data, row->sc_request_size, row->sc_request,
                                       rpc_code_function(header->function_code), area);
}

extern "C" bool_t xdr_server_to_client_out16(XDR* xdrs, void* cell) {
    return code_reply(xdrs, cell, true, "xdr_server_to_client_out16");
}

// Codes the request that call_server sends. It has a seventh word, function_number, and the row's
// coder gets that number instead of one taken from the function code.
extern "C" bool_t xdr_client_to_server_in16(XDR* xdrs, void* cell) {
    const rpc_unwanted_signals_blocked quiet;
    constexpr const char* area = "xdr_client_to_server_in16";
    auto* header = record_for<rpc_call_header_cs>(xdrs, cell, area);
    if (header == nullptr) {
        return xdrs->x_op == XDR_FREE;
    }
    if (xdrs->x_op == XDR_FREE) {
        rpc_table_entry* row = get_rpc_table_entry16(rpc_code_type_index(header->function_code));
        return free_request(xdrs, static_cast<rpc_call_header_cs**>(cell), row,
                            row ? row->cs_request : nullptr, static_cast<int>(header->function_number), area);
    }
    if (!code_header_words(xdrs, header) || !xdr_u_int(xdrs, &header->function_number)) {
        return 0;
    }
    rpc_table_entry* row = row_of_code(header->function_code, area);
    return row != nullptr && code_data(xdrs, &header->data, row->cs_request_size, row->cs_request,
                                       static_cast<int>(header->function_number), area);
}

extern "C" bool_t xdr_client_to_server_out16(XDR* xdrs, void* cell) {
    return code_reply(xdrs, cell, false, "xdr_client_to_server_out16");
}

// For callers that own the record, its data block and a host buffer of host_size bytes. Decoding
// fails if the record or the host buffer is absent, or if a data block is needed and missing,
// instead of allocating one.
extern "C" bool_t xdr_server_to_client_in16_existing(XDR* xdrs, void* cell, u_int host_size) {
    const NoAllocation fixed(host_size);
    return xdr_server_to_client_in16(xdrs, cell);
}

extern "C" bool_t xdr_server_to_client_out16_existing(XDR* xdrs, void* cell) {
    const NoAllocation fixed;
    return xdr_server_to_client_out16(xdrs, cell);
}

extern "C" bool_t xdr_client_to_server_in16_existing(XDR* xdrs, void* cell, u_int host_size) {
    const NoAllocation fixed(host_size);
    return xdr_client_to_server_in16(xdrs, cell);
}

extern "C" bool_t xdr_client_to_server_out16_existing(XDR* xdrs, void* cell) {
    const NoAllocation fixed;
    return xdr_client_to_server_out16(xdrs, cell);
}

// One coder serves all function numbers, because the record itself names its function; the
// argument is there for the signature alone. The three functions below work alike.
extern "C" rpc_cell_coder xdr_server_to_client_in16top(int32_t /*function_number*/) {
    ozm_net_log_at(0, "xdr_server_to_client_in16top", "Entered");
    return xdr_server_to_client_in16;
}

extern "C" rpc_cell_coder xdr_server_to_client_out16top(int32_t /*function_number*/) {
    ozm_net_log_at(0, "xdr_server_to_client_out16top", "Entered");
    return xdr_server_to_client_out16;
}

extern "C" rpc_cell_coder xdr_client_to_server_in16top(int32_t /*function_number*/) {
    ozm_net_log_at(0, "xdr_client_to_server_in16top", "Entered");
    return xdr_client_to_server_in16;
}

extern "C" rpc_cell_coder xdr_client_to_server_out16top(int32_t /*function_number*/) {
    ozm_net_log_at(0, "xdr_client_to_server_out16top", "Entered");
    return xdr_client_to_server_out16;
}
