// The client of this process's message module (the host program that queues
// session messages for it and answers liveness queries): starting it, the
// version check and initialize, queue access for the session manager, the
// liveness query to any message module, shutdown, the own incoming channel
// and the addresses the client keeps, with their name-service and XDR forms.
#pragma once

#include "toolkit/async/mm_records.h"
#include "toolkit/async/named_lock.h"

#include <rpc/rpc.h>

#include <cstdint>

extern "C" {

// Modes 1 and 2 use a message module; 3 is the pipe mode of a toolkit application without one.
int get_mm_mode();
// Answers the previous mode.
int set_mm_mode(int mode);
int mm_mode_uses_message_module();

constexpr int32_t kMmLocalProtocolVersion = 3;
// The placeholder program number that asks for a new transient number.
constexpr int32_t kProgramPlaceholder = 322;

void set_mm_address(const PeerChannelAddress* address);
void get_mm_address(PeerChannelAddress* out);
void set_in_channel_address(const PeerChannelAddress* address);
void get_in_channel_address(PeerChannelAddress* out);
void set_mm_address_override(const PeerChannelAddress* address);
// The override when set, else type 1, program 399929, version 2 and this computer's address.
void get_default_mm_address(PeerChannelAddress* out);
void set_own_incarnation(int32_t incarnation);
int32_t get_own_incarnation();
void set_mm_lock(ulmar_lock lock);
ulmar_lock get_mm_lock();

// The address this process's channels listen on: loopback, unless OZM_COMM_IN_CHANNEL_ADDRESS names a
// numeric address. 4 or 16 bytes into `out` (32 bytes); 0 on failure.
int32_t comm_own_address_bytes(unsigned char* out);

struct comm_own_address_record {
    PeerChannelAddress in_channel;
    PeerChannelAddress mm;
};
// The own incoming-channel and message-module addresses, read on first use and kept.
const comm_own_address_record* comm_own_addresses();

int launch_msg_module(const char* exec_path, int initialize_flag);
int init_message_module_2(PeerChannelAddress address, int initialize_flag);
// A transient number in 0x40000000..0x5FFFFFFF registered for (version, TCP, port); 1 on success.
// The registered port stays bound (not listening) until release_program_reservation or the next call.
int find_free_program_number(int32_t* out, int32_t version, int protocol);
void release_program_reservation();
// Keeps the value the module answered at initialize in the first server spec of row 0: a socket
// connection record with the value as its port and this computer's host name.
void store_initialize_answer(int32_t value);
// The value kept by store_initialize_answer.
int32_t get_initialize_answer();

int open_in_channel();
void shutdown_in_channel(int mark_uninitialized);
void close_in_channel();
// The descriptor of the incoming channel's listener; -1 when closed.
int in_channel_listener();
// The pipe of the in channel of `program` on this computer: a socket file in the user's runtime
// folder. 1 with the path, or 0 when there is no folder for it.
int comm_pipe_path(int32_t program, char* out, int size);

// 0 with the cached client, -1 when none could be made.
int get_msg_module_channel(CLIENT** out);
// 1 alive, 0 not alive or error answer, -1 RPC failure, -2 the port lookup failed.
int are_you_alive(const PeerChannelAddress* address);
int commsg_is_alive();
int send_shutdown();
void comm_shutdown(int kind);
void mm_reset_state();

int pcm_get_all_request_message(mm_queued_array* out);
int pcm_getnext_sess_msg(const Session_Id* id, session_message* out);
int pcm_getnext_current_sess_msg(session_message* out);
int pcm_getnext_any_session_msg(session_message* out);
int pcm_getnext_request_msg(int32_t request_id, session_message* out);
int delete_queued_request(int32_t entry_id);
int pcm_any_request_pending();
// Frees an array that pcm_get_all_request_message filled.
void pcm_free_request_array(mm_queued_array* array);

typedef int (*nms_put_fn)(void* record, const char* key, const char* value);
typedef const char* (*nms_get_fn)(void* record, const char* key);
typedef int (*hex_encode_fn)(const unsigned char* bytes, int count, char* out);
typedef int (*hex_decode_fn)(const char* text, unsigned char* out, int count);
int nms_put_peer_address(const PeerChannelAddress* address, void* record, nms_put_fn put,
                         hex_encode_fn encode);
int nms_get_peer_address(PeerChannelAddress** out, void* record, nms_get_fn get, hex_decode_fn decode);
int xdr_encode_peer_address(char** buffer, const PeerChannelAddress* address, u_int* length);
int xdr_decode_peer_address(PeerChannelAddress** address, char* buffer);

int get_msg_module_exe_path(char* buffer);

// A second cached client, to the message module on this computer at the program and version that
// mm_connect_local_set named; null (with a line on standard error) when none can be made.
void mm_connect_local_set(int32_t program, int32_t version);
CLIENT* mm_connect_local();
// Starts the program as an RPC server: "<path> <program> 1 <own process id>", the program number a
// new transient one for 322. 0 without a path or when nothing started; after a start this process
// ends (it does not return).
int start_server_process(const char* exec_path, int32_t program, int32_t version);
}
