// Socket start-up and a small cache of host-name lookups, with the local
// host's addresses and socket addresses built from address bytes.
#pragma once

#include <cstdint>

struct addrinfo;

extern "C" {

// Sockets need no start on this platform; counts the starts for the socket
// library's exit clean-up. Gives 1.
int wsa_startup();
int32_t wsa_started();

// The cached address chain of a host (names compare whole and without case);
// owned by the cache, valid until 30 other hosts were looked up. Null when
// the lookup fails.
const addrinfo* ozm_gethostbyname(const char* name);
const addrinfo* local_host_addrinfo();
// 4 (IPv4) or 16 (IPv6) address bytes into `out` (32 bytes); 0 on failure.
int32_t host_address_bytes(const char* name, unsigned char* out);
// The numeric address text of this computer into `out` (1025 bytes); 1 on success.
int local_host_numeric_name(char* out);
// A socket address of this platform's family for 4 or 16 address bytes into
// `out` (128 bytes); its length, 0 for another count.
int32_t sockaddr_fill(const unsigned char* bytes, int32_t count, void* out);
}
