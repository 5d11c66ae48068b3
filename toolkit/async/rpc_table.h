// The RPC table: one row per interface number with the coders, service table
// and own program of a product type index, the two set-ups that fill it (an
// application serving its CAD session, a CAD session calling applications),
// the dispatch of incoming calls to service routines, the registration of RPC
// services, and the server specifications with their peer table.
#pragma once

#include "toolkit/api/ozm_types.h"
#include "toolkit/async/async_server.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/session_packet.h"

#include <rpc/rpc.h>

#include <cstdint>

extern "C" {

constexpr int kRpcTableRows = 21;
constexpr int32_t kRpcRowSetUp = 321;
constexpr int kRpcMaxServerSpecs = 64;
// Slots 0..5 of row 0 belong to the asynchronous servers.
constexpr int kRpcFirstOrdinarySlot = 6;
constexpr int kRpcPeerTableTypes = 20;
// A server spec's communication kind: bit 0x4000 marks a direct server.
constexpr int32_t kRpcDirectServerBit = 0x4000;

// A service routine takes the decoded request record (rpc_call_header or rpc_call_header_cs) and
// answers its reply record.
typedef rpc_reply_record* (*rpc_service_routine)(void* request);

struct rpc_service_entry {
    rpc_service_routine routine;
    rpc_record_coder request_coder;
    int32_t request_size;
    rpc_record_coder reply_coder;
    int32_t reply_size;
};

struct rpc_function_flag {
    int32_t function_number;
    int32_t flag;
};

struct rpc_server_spec {
    char16_t name[32];
    char exec[260];
    char data[260];
    int32_t program;
    int32_t process_index;
    int32_t comm_type;
    int32_t conn_state;
    int32_t pipes;
    rpc_conn_record conn;
};

struct rpc_start_info {
    char host[256];
    int32_t program;
    char text_dir[260];
    char second_name[256];
    int32_t second_number;
    int32_t set;
};

struct rpc_table_entry {
    int32_t set_up_mark;
    const rpc_service_entry* services;
    int32_t service_count;
    rpc_record_coder sc_request;
    rpc_record_coder sc_reply;
    rpc_record_coder cs_request;
    rpc_record_coder cs_reply;
    int32_t sc_request_size;
    int32_t sc_reply_size;
    int32_t cs_request_size;
    int32_t cs_reply_size;
    int32_t own_program;
    int32_t comm_type;
    int32_t spec_count;
    rpc_server_spec specs[kRpcMaxServerSpecs];
    int32_t current_server;
    int32_t ver1_callback_program;
    rpc_start_info start;
    int prod_pipe_socket;
    int prod_pipe_fd;
    int reverse_pipe_socket;
    int32_t channel_comm_type;
    int32_t prod;
    rpc_conn_record async_conn[kAsyncServerCount];
    const rpc_function_flag* flags;
    int32_t flag_count;
};

// Rows 0..20; null (with a text on standard error) above 20 or below 0.
rpc_table_entry* get_rpc_table_entry16(int32_t index);
int rpc_row_is_set_up(int32_t index);
// The external communication kind 0, 1, other as comm type 1, 2, 0.
int32_t rpc_comm_type_of(int32_t kind);
// 2 for type indexes 1, 2, 11 and 12, else 1.
int32_t rpc_peer_type_of(int32_t type_index);
// Sets the row's prod flag; answers the previous value.
int rpc_set_prod_mode(int32_t type_index, int prod);
int rpc_function_flagged(const rpc_table_entry* row, int32_t function_number);

// 1, or 105 when the communication layer cannot start or the service cannot be registered.
int setup_serverside_rpc(int32_t type_index, const rpc_service_entry* services, int32_t count,
                         rpc_record_coder sc_request, rpc_record_coder sc_reply, rpc_record_coder cs_request,
                         rpc_record_coder cs_reply, int32_t sc_request_size, int32_t sc_reply_size,
                         int32_t cs_request_size, int32_t cs_reply_size, int32_t program, int32_t word1,
                         int32_t word2, int32_t comm_kind);
// 1, or 0 when the communication layer cannot start.
int setup_clientside_rpc(int32_t type_index, const rpc_service_entry* services, int32_t count,
                         rpc_record_coder sc_request, rpc_record_coder sc_reply, rpc_record_coder cs_request,
                         rpc_record_coder cs_reply, int32_t sc_request_size, int32_t sc_reply_size,
                         int32_t cs_request_size, int32_t cs_reply_size, const rpc_function_flag* flags,
                         int32_t flag_count);
void initialize_comm_app_interface(int32_t interface, comm_coder_generator request,
                                   comm_coder_generator reply, comm_service_generator selector);
// The service routine of row 0 for a function number; null without one.
rpc_service_routine rpc_service_routine_of(int32_t function_number);
// The routine of the function last selected for row 0.
rpc_service_routine rpc_last_selected_routine();
int rpc_comm_reset(int32_t type_index);

// Server specs.
int setup_rpc_server(int32_t type_index, int32_t slot, rpc_server_spec* spec, const char* name,
                     int32_t program, int32_t comm_kind, double release, const char* exec, const char* data);
int rpc_add_server_by_name(int32_t type_index, const char* name, int32_t program, int32_t comm_kind,
                           double release, const char* exec, const char* data);
int setup_async_rpc_server(int32_t type_index, int index, const char* name, int32_t program,
                           int32_t comm_kind, double release, const char* exec, const char* data);
int subtract_rpc_server(int32_t type_index, const char* host, int32_t program, int32_t comm_kind,
                        const char* exec, const char* data);
int subtract_one_rpc_server(int32_t type_index, int32_t slot, int32_t comm_kind, const char* exec,
                            const char* data);
int rpc_server_data_equal(const char* a, const char* b);
int rpc_find_free_server_slot(int32_t type_index);
int rpc_register_server_peer(int32_t type_index, int32_t slot, const char* name, int32_t program,
                             peer_handle peer, int reporting);
int rpc_remove_server_spec(int32_t program);
void rpc_clear_async_server_specs();
int32_t rpc_server_spec_prog(int32_t type_index, int32_t slot);
int rpc_set_current_server(int32_t type_index, int32_t slot);
int rpc_select_current_server_by_prog(int32_t type_index, int32_t program);
int rpc_select_current_server(int32_t type_index, const char* data_host, int32_t program);
int rpc_conn_connect_spec(rpc_server_spec* spec);

// The server peer table: 20 type indexes x 64 slots.
int RpcServerPeerTableSet(int32_t type_index, int32_t slot, peer_handle peer);
int rpc_server_peer_get(int32_t type_index, int32_t slot, peer_handle* out);
int rpc_find_server_slot_of_peer(peer_handle peer, int32_t* type_index, int32_t* slot);
int rpc_current_caller_server_slot(int32_t* type_index, int32_t* slot);

// A TCP client to the program on the host (the port from the port map), or null.
CLIENT* rpc_client_create(const char* host, uint32_t program, uint32_t version);
void rpc_client_destroy(CLIENT* client);

// Registration of RPC services; programs or -1.
typedef void (*rpc_dispatch_fn)(svc_req* request, SVCXPRT* transport);
int register_ver_1_rpc(int32_t type_index, int32_t program, int32_t port, rpc_dispatch_fn dispatcher,
                       SVCXPRT* transport);
int rpc_register_service_tcp(int32_t type_index, int32_t program, int32_t port, rpc_dispatch_fn dispatcher);
int32_t rpc_find_transient_program(SVCXPRT* transport, int32_t versions, rpc_dispatch_fn dispatcher);
int rpc_registration_is_stale(int32_t type_index, int32_t program, int32_t version, int32_t port);
int rpc_svc_register(SVCXPRT* transport, int32_t program, int32_t version, rpc_dispatch_fn dispatcher);
void rpc_svc_unregister(int32_t program, int32_t version);
// The service transports of the process by socket: a version-1 service on a port that one of them
// already listens at goes onto that transport.
void rpc_transport_map_insert(SVCXPRT* transport);
void rpc_transport_map_remove(int socket);
SVCXPRT* rpc_transport_map_find(int socket);
// The transport of the map that listens at the port, or null.
SVCXPRT* rpc_transport_map_at_port(int32_t port);
// The port registered for (program, version) on this computer, 0 when none.
int32_t rpc_own_program_port(int32_t program, int32_t version);

// A CAD session's service table of the functions it offers by number (generated by
// toolkit/api/gen_remote.py --serve), and what the serving program supplies to it: the application id
// its calls run under, its own check of a model handle that came over the wire (null when it names no
// model of the session), the handle it sends for a model, and the release of a text its functions
// handed out.
const rpc_service_entry* rpc_serve_table();
int rpc_serve_application_id();
OzmMdl rpc_serve_model(uint64_t handle);
uint64_t rpc_serve_model_handle(OzmMdl model);
void rpc_serve_text_release(char* text);
// The serving session's directory of a kind ("text", "menus", "resource") for the functions that take
// one: a connected program names it through its start-up calls.
const char* rpc_serve_directory(const char* kind);

// A status word, then for -2 and -3 a text of at most 260 bytes.
struct rpc_status_text {
    int32_t code;
    char* text;
};
bool_t rpc_status_text_coder(XDR* xdrs, void* cell);
}
