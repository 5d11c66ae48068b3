// The ways into the asynchronous interface: the main routine of a toolkit
// application that runs as an RPC server of its own, the client-side set-up,
// the start of a client session with a running CAD session, and the start
// from a "-rpc:" argument.
#pragma once

#include "toolkit/async/peer_db.h"
#include "toolkit/async/session_packet.h"

#include <cstdint>

extern "C" {

// Interface 4 of the session layer: function 3 starts a client session, function 4 ends it.
constexpr int32_t kSessionInterface = 4;
constexpr int32_t kSessionStartFunction = 3;
constexpr int32_t kSessionEndFunction = 4;
// Interface 14 carries nothing this side advertises.
constexpr int32_t kUnadvertisedInterface = 14;

void set_app_text_root(const char* root);
const char* get_app_text_root();

[[noreturn]] void rpc_app_main(int argc, char** argv);
[[noreturn]] void rpc_app_main_forward(int argc, char** argv);
// The main routine entered again by `ozm_term` outside prod mode, with an empty argument list.
[[noreturn]] void rpc_app_main_from_client();
int toolkit_client_start(int server_index);
int ozm_session_start(const PeerChannelAddress* address, int connect, const char* path, int timeout_seconds,
                      peer_handle* peer);
int rpc_connect_from_args(int argc, char** argv);

ozm_xdr_coder interface4_arg_coder_lookup(int32_t function_number);
ozm_xdr_coder interface4_result_coder_lookup(int32_t function_number);
comm_service_fn svc_not_advertised(int32_t function_number);
int session_start_timeout_report();
}
