// Transport by comm version: the client handle to a peer's channel.
#pragma once

#include "toolkit/async/peer_address.h"

#include <rpc/rpc.h>

extern "C" {

// A TCP client to the address's host with its program and version, the port from the port map;
// null when none can be made.
CLIENT* peer_client_create(const PeerChannelAddress* address);
}
