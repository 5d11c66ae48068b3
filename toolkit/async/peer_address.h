// The address of a peer's channel (PeerChannelAddress) and the session
// identifier's ordering, with their XDR forms, shared by the session packet,
// the peer database and the message-module client.
#pragma once

#include "toolkit/async/session_id.h"

#include <rpc/xdr.h>

#include <cstdint>

extern "C" {

enum : int32_t {
    kAddressUninitialized = 0,
    kAddressRpc = 1,
    kAddressPipes = 2,
};

struct PeerChannelAddress {
    int32_t address_version;
    int32_t address_type;
    int32_t program;
    int32_t version;
    // The raw host address: 4 bytes (IPv4) or 16 (IPv6).
    unsigned char address[32];
    int32_t length;
};

// Address version and type; for RPC addresses the program, version, length (4 or 16) and 16 address
// bytes; pipe and uninitialised addresses carry nothing more.
bool_t xdr_PeerChannelAddress(XDR* xdrs, PeerChannelAddress* address);
// Three ints and an unsigned long.
bool_t xdr_Session_Id(XDR* xdrs, Session_Id* id);

// 0 when equal, else the order of two identifiers (negative or positive).
int sid_compare(const Session_Id* a, const Session_Id* b);
uint32_t sid_order_key(const Session_Id* id);
}
