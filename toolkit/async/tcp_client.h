// The toolkit's own TCP client handles for ONC RPC: addresses of either
// family, two connection attempts (a reserved local port on the first), the
// port from the port map when the address has none, and replies read by
// polling so that the wait hook runs while a call is outstanding.
#pragma once

#include <rpc/rpc.h>

#include <cstdint>

namespace ulmar_rpc {

// Any-socket values: a new socket is made for either.
constexpr int kAnySocket = -1;
constexpr int kAnySocketAlt = 32006;

// A handle to the program at the address (its port, or the port map's when it is 0), or null with
// rpc_createerr set. `socket` is a connected socket to use, or an any-socket value; it receives the
// socket. Buffer sizes of 0 take the record stream's defaults.
CLIENT* clnttcp_create(sockaddr* address, uint32_t program, uint32_t version, int* socket, u_int send_size,
                       u_int receive_size);

// A handle to the program over a socket already connected to it (a pipe) on the server at `server`,
// which the handle reports as its server address; the handle closes the socket when it is destroyed.
// Null with rpc_createerr set.
CLIENT* clntpipe_create(int socket, const sockaddr* server, uint32_t program, uint32_t version);

// The read function of the client's record stream: bytes read, 0 for 0 asked, -1 on time-out or error.
int readtcp(void* private_record, void* buffer, int size);

} // namespace ulmar_rpc

extern "C" {
// Resolves the host name (once more in lower case when that fails) and makes a client handle to its
// first address with a new socket; null when the name does not resolve.
CLIENT* clnt_create_by_name(char* host, uint32_t program, uint32_t version);
}
