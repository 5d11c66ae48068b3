// Asynchronous servers: the six fixed server indexes with their RPC program
// numbers, the start argument a CAD session hands a server it starts, the
// connection records through which a server talks over sockets or handles,
// the handler of asynchronous connection requests, and this computer's
// address with the address tests of the portmapper choice.
#pragma once

#include <rpc/xdr.h>

#include <cstdint>

struct sockaddr;
struct sockaddr_in;

extern "C" {

constexpr int kAsyncServerCount = 6;
constexpr int32_t kMessageModuleProgram = 399929;
// Listeners asked for this port take the first free one of 6030..6999.
constexpr int32_t kAsyncAnyPort = 322;
constexpr int32_t kAsyncPortFirst = 6030;
constexpr int32_t kAsyncPortLast = 6999;

enum : int32_t {
    kConnNone = 1,
    kConnSocket = 2,
    kConnStreams = 3,
    kConnHandles = 4,
    kConnDirect = 99,
};

struct rpc_conn_record {
    int32_t kind;
    int32_t connected;
    char host[256];
    int32_t port;
    int listen_socket;
    int handle_a;
    int handle_b;
    // Record streams: sending over handle A, receiving over handle B.
    XDR* send;
    XDR* receive;
};

struct rpc_async_server {
    const char* name;
    int32_t program;
    int32_t second_program;
};
extern const rpc_async_server rpc_async_server_table[kAsyncServerCount];

// 1, or 0 for an index outside 0..5 (with a text on standard error) or a missing program output.
int get_rpcnum_for_async_svr_index(int index, const char** name, int32_t* program, int32_t* second_program);
int rpc_async_server_index_by_name(const char* name, int* index, int32_t* program, int32_t* second_program);
// Always 0: no asynchronous server is reported as running.
int rpc_async_server_running(int index);
int rpc_message_module_alive();

void rpc_set_own_async_server_index(int index);
int rpc_get_own_async_server_index();
// Stores the index the first time only; answers the previous value.
int ozm_set_parent_ozmdev_index(int index);
int rpc_get_parent_ozmdev_index();

// "host:program:directory:port[:index]"; 1, or 0 for a text that does not hold the four fields.
int rpc_parse_start_argument(int32_t type_index, const char* start_text);
// 0 when no start argument was parsed.
int rpc_get_start_info(int32_t type_index, char16_t* name, int32_t name_size, int32_t* program,
                       char* directory, int32_t directory_size);
int rpc_start_info_set();
int rpc_get_start_name(int32_t type_index, const char** name, int32_t* number);

// Kinds 1 to 4 (see rpc_conn_record); 1 or 0. Kind 2 listens on the loopback address; port 322 takes
// the first free one of 6030..6999.
int rpc_conn_open(int32_t kind, int handle_b, int handle_a, rpc_conn_record* record);
// Accepts a connection on a kind-2 listener from this computer only; 1 or 0.
int rpc_conn_accept(rpc_conn_record* record);
int rpc_conn_close(rpc_conn_record* record);
int rpc_conn_flush(rpc_conn_record* record);
int make_async_connection(rpc_conn_record* record);

typedef int (*rpc_async_handler)(void* request, void* context);
rpc_async_handler rpc_set_async_callback(rpc_async_handler handler);
rpc_async_handler rpc_get_async_callback();
void rpc_set_async_context(void* context);
void* rpc_get_async_context();
int rpc_call_async_callback(void* request, void* context);

// This computer's address bytes (4 or 16) into `out` (16 bytes); 0 when the host name does not resolve.
int rpc_get_host_address(unsigned char* out);
int rpc_is_loopback_address(const sockaddr* address);
int rpc_host_has_portmapper(const char* host);
}
