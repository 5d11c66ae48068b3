// The port map of the toolkit's RPC programs: a volatile map in the current
// user's registry, serialised by a named mutex with an owner marker per
// registrant, or a real portmapper when one answers on port 111. The RPC
// layers register and look programs up only through ulmar_rpc::pmap_*.
#pragma once

#include <cstdint>

struct sockaddr_in;

namespace plat::reg {
struct KeyObject;
}

extern "C" {

int rpc_port_registry_open(uint32_t access, plat::reg::KeyObject** root);
// 1 when the mapping was written as a new registration; a takeover of a dead registrant's entry
// rewrites the mapping and answers 1 too.
int nt_reg_pmap_set(uint32_t program, uint32_t version, int protocol, uint32_t port);
uint32_t nt_reg_pmap_get(uint32_t program, uint32_t version, int protocol);
int nt_reg_pmap_unset(uint32_t program, uint32_t version);
int nt_reg_pmap_release_owner(uint32_t program);
// A string value under "Software\Ulmar\<key>[\<subkey>]", at most 1024 bytes.
int nt_reg_get_value(const char* key, const char* subkey, const char* value_name, char* out);
int nt_reg_get_comm_msg_exe(int comm_version, char* out);

int real_pmap_set(uint32_t program, uint32_t version, int protocol, uint32_t port);
int real_pmap_unset(uint32_t program, uint32_t version);
uint32_t real_pmap_getport(sockaddr_in* address, uint32_t program, uint32_t version, int protocol);

int pm_use_real_portmapper();
int pm_is_portmapper_port_busy();
int pm_is_portmapper_a_portmapper();
int rpc_pmap_accepts_reregistration();
int rpc_is_local_address(const sockaddr_in* address);
}

namespace ulmar_rpc {

// The portmapper choice under libtirpc's names, kept apart from libtirpc's own.
int pmap_set(uint32_t program, uint32_t version, int protocol, uint32_t port);
int pmap_unset(uint32_t program, uint32_t version);
uint32_t pmap_getport(sockaddr_in* address, uint32_t program, uint32_t version, int protocol);
// This computer's address for the portmapper: loopback, port 0.
void get_myaddress(sockaddr_in* address);
// Binds the socket to a free reserved port (601 to 1024); the port, or -1.
int bind_reserved_port(int socket, int family);

} // namespace ulmar_rpc
