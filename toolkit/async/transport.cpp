#include "toolkit/async/transport.h"

#include "coretools/host_cache.h"
#include "toolkit/async/tcp_client.h"

extern "C" CLIENT* peer_client_create(const PeerChannelAddress* address) {
    if (address == nullptr || address->address_type != kAddressRpc) {
        return nullptr;
    }
    alignas(8) unsigned char socket_address[128] = {};
    if (sockaddr_fill(address->address, address->length, socket_address) == 0) {
        return nullptr;
    }
    int socket = ulmar_rpc::kAnySocket;
    return ulmar_rpc::clnttcp_create(reinterpret_cast<sockaddr*>(socket_address),
                                     static_cast<uint32_t>(address->program),
                                     static_cast<uint32_t>(address->version), &socket, 0, 0);
}
