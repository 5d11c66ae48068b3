// The remote-call path of a toolkit application: the request and reply
// records of every call, the generic record coders that frame them, and the
// calls that hand one to the session engine (an application calling its CAD
// session, the CAD session calling an application server), with the
// per-process state a call leaves behind.
#pragma once

#include "coretools/signal_sets.h"
#include "toolkit/async/peer_db.h"

#include <rpc/xdr.h>

#include <cstdint>

extern "C" {

// Function code: function number + type index * 65536; interfaces 0..2 carry calls to a CAD session,
// 10..12 the callbacks back.
constexpr int32_t kRpcCodeUnit = 65536;
constexpr int32_t kRpcCallbackInterfaceBase = 10;
// The function that ends a session (type index 0).
constexpr int32_t kRpcFunctionTerm = 3;
// The program id that means the row's current server.
constexpr int32_t rpc_current_server_marker = 401;

inline int32_t rpc_code_type_index(int32_t code) {
    return (code >> 16) & 0xFF;
}
inline int32_t rpc_code_function(int32_t code) {
    return code - rpc_code_type_index(code) * kRpcCodeUnit;
}

// A request from an application to its CAD session (server-to-client form).
struct rpc_call_header {
    char* caller_host;
    uint32_t caller_program;
    uint32_t caller_version;
    uint32_t caller_code;
    uint32_t flags;
    int32_t function_code;
    void* data;
};

// A request from a CAD session to an application server (client-to-server form).
struct rpc_call_header_cs {
    char* caller_host;
    uint32_t caller_program;
    uint32_t caller_version;
    uint32_t caller_code;
    uint32_t flags;
    int32_t function_code;
    uint32_t function_number;
    void* data;
};

struct rpc_reply_record {
    int32_t empty;
    int32_t function_code;
    void* data;
};

// A coder of one record kind, called with the plain function number.
typedef bool_t (*rpc_record_coder)(XDR* xdrs, void* data, int function_number);

// The generic record coders (stream, address of the record pointer), and their finders by function
// number as the session engine asks for them.
bool_t xdr_server_to_client_in16(XDR* xdrs, void* cell);
bool_t xdr_server_to_client_out16(XDR* xdrs, void* cell);
bool_t xdr_client_to_server_in16(XDR* xdrs, void* cell);
bool_t xdr_client_to_server_out16(XDR* xdrs, void* cell);
// The same four for records and data blocks that exist: they allocate nothing and fail instead. A
// request's caller host decodes into the record's buffer of `host_size` bytes; a host that does not fit
// with its terminator fails the decode.
bool_t xdr_server_to_client_in16_existing(XDR* xdrs, void* cell, u_int host_size);
bool_t xdr_server_to_client_out16_existing(XDR* xdrs, void* cell);
bool_t xdr_client_to_server_in16_existing(XDR* xdrs, void* cell, u_int host_size);
bool_t xdr_client_to_server_out16_existing(XDR* xdrs, void* cell);
// One integer, coded with the unwanted signals blocked as a record is; when the coding fails, the
// system's error of that failure is what errno holds afterwards, whatever restoring the mask did.
bool_t rpc_xdr_int_keep_error(XDR* xdrs, int* value);
typedef bool_t (*rpc_cell_coder)(XDR* xdrs, void* cell);
rpc_cell_coder xdr_server_to_client_in16top(int32_t function_number);
rpc_cell_coder xdr_server_to_client_out16top(int32_t function_number);
rpc_cell_coder xdr_client_to_server_in16top(int32_t function_number);
rpc_cell_coder xdr_client_to_server_out16top(int32_t function_number);

// The stub has put the plain function number into request->function_code and its argument record
// into request->data. 1 when the call succeeded, 0 when it failed (the reason in the last status).
int call_client(int32_t type_index, int32_t function_number, rpc_call_header* request,
                rpc_reply_record* reply, int allocate_reply);
// As call_client; first makes a comm-version-0 default peer call back, and serves while the session
// keeps rejecting.
int prod_client(int32_t type_index, int32_t function_number, rpc_call_header* request,
                rpc_reply_record* reply, int allocate_reply);
// Runs the call that prod_client left for a version-1 peer (the service of its reverse_mode_prod
// callback); the call's result, 0 when none is pending.
int make_reversed_call();
// The row's prod flag: the stubs call prod_client when it is set.
int rpc_client_mode_is_prod(int32_t type_index);
// The body of the generated client stubs: sends the argument record of a type-index-0 function and
// decodes the reply into the caller's result record; 1 when the call succeeded.
int rpc_stub_call(int32_t function_number, void* arguments, void* result);
// The same always through call_client, whatever the prod flag.
int rpc_stub_call_ordinary(int32_t function_number, void* arguments, void* result);
// Frees what decoding put into a result record.
void rpc_stub_release(int32_t function_number, void* result);
// A CAD session's call of an application server; `request` may be null. 1 or 0 (the reason in the
// server-call error).
int call_server(int32_t type_index, int32_t program_id, int32_t function_number, rpc_call_header_cs* request,
                rpc_reply_record* reply, int allocate_reply);
int readd_rpc_server(int32_t type_index, int32_t slot, peer_handle* out);

// The time-out of calls over Sun RPC; RPC_TIMEOUT in the environment fixes it.
int32_t rpc_set_timeout(int32_t seconds);
void rpc_get_timeout(int32_t* seconds, int32_t* microseconds);

// 0 when a call starts, 2 on a local failure, else the session engine's result of the last call.
void rpc_set_last_call_status(int32_t status);
int32_t rpc_get_last_call_status();
// Sets the suppression flag; answers the previous value.
int rpc_suppress_calls(int suppress);
int rpc_calls_suppressed();
// Six slots by type index.
int rpc_set_default_peer(int32_t type_index, peer_handle peer);
int rpc_get_default_peer(int32_t type_index, peer_handle* out);
void rpc_set_prod_call_active(int active);
int rpc_prod_call_active();

enum : int32_t {
    kServerCallOk = 1,
    kServerCallTransport = 101,
    kServerCallNoServer = 102,
    kServerCallEngine10 = 103,
    kServerCallCancelled = 104,
    kServerCallSetup = 105,
    kServerCallRetriesUsed = 106,
    kServerCallOther = 107,
};
void rpc_set_server_call_error(int32_t code);
int32_t rpc_get_server_call_error();
void rpc_set_failed_server_prog(int32_t program);
int32_t rpc_get_failed_server_prog();
int rpc_push_called_prog(int32_t program);
int rpc_pop_called_prog();
// -1 when empty.
int32_t rpc_top_called_prog();
// This computer's host name, read once.
const char* rpc_own_host_name();

// Session results: 1 the request was rejected and may be retried (both forms), 2 the server is dead,
// 3 a protocol failure, 4 a transport failure, 5 cancelled, 6 abandoned, 7 timed out.
int rpc_status_is_retry(int32_t status);
int rpc_status_is_rejected(int32_t status);
int rpc_status_is_dead_server(int32_t status);
int rpc_status_is_protocol_error(int32_t status);
int rpc_status_is_transport_failure(int32_t status);
int rpc_status_is_cancelled(int32_t status);
int rpc_status_is_abandoned(int32_t status);
int rpc_status_is_timed_out(int32_t status);
}

// Blocks the signals that must not interrupt a record's coding or a connect (interrupt, broken pipe,
// alarm) for the life of the object, then restores the thread's mask.
class rpc_unwanted_signals_blocked {
public:
    rpc_unwanted_signals_blocked();
    ~rpc_unwanted_signals_blocked();
    rpc_unwanted_signals_blocked(const rpc_unwanted_signals_blocked&) = delete;
    rpc_unwanted_signals_blocked& operator=(const rpc_unwanted_signals_blocked&) = delete;
    bool blocked() const { return blocked_; }

private:
    sigset_t previous_;
    bool blocked_ = false;
};
