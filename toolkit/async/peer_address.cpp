#include "toolkit/async/peer_address.h"

#include <cstring>

namespace {

constexpr u_int kWireAddressBytes = 16;

} // namespace

extern "C" bool_t xdr_PeerChannelAddress(XDR* xdrs, PeerChannelAddress* address) {
    if (!xdr_int(xdrs, &address->address_version) ||
        !xdr_enum(xdrs, reinterpret_cast<enum_t*>(&address->address_type))) {
        return 0;
    }
    if (address->address_type == kAddressUninitialized || address->address_type == kAddressPipes) {
        return 1;
    }
    if (address->address_type != kAddressRpc) {
        return 0;
    }
    long program = address->program;
    if (!xdr_long(xdrs, &program) || !xdr_int(xdrs, &address->version)) {
        return 0;
    }
    address->program = static_cast<int32_t>(program);
    if (xdrs->x_op == XDR_DECODE) {
        std::memset(address->address, 0, sizeof address->address);
    }
    // The length travels so that an IPv6 address (16 bytes) survives the trip.
    if (!xdr_int(xdrs, &address->length) || (address->length != 4 && address->length != 16)) {
        return 0;
    }
    return xdr_opaque(xdrs, reinterpret_cast<char*>(address->address), kWireAddressBytes);
}

extern "C" bool_t xdr_Session_Id(XDR* xdrs, Session_Id* id) {
    u_long microseconds = id->microseconds;
    if (!xdr_int(xdrs, &id->sequence) || !xdr_int(xdrs, &id->process_id) || !xdr_int(xdrs, &id->address) ||
        !xdr_u_long(xdrs, &microseconds)) {
        return 0;
    }
    id->microseconds = static_cast<uint32_t>(microseconds);
    return 1;
}

extern "C" uint32_t sid_order_key(const Session_Id* id) {
    const uint32_t w3 = id->microseconds;
    return static_cast<uint32_t>(id->sequence % 100 + (id->process_id % 1000) * 100 +
                                 (id->address % 100) * 100000) +
           ((w3 % 1000000u) / 1000u % 100u) * 10000000u;
}

extern "C" int sid_compare(const Session_Id* a, const Session_Id* b) {
    if (a->sequence == b->sequence && a->process_id == b->process_id && a->address == b->address &&
        a->microseconds == b->microseconds) {
        return 0;
    }
    if (a->sequence == -1) {
        return 1;
    }
    if (b->sequence == -1) {
        return -1;
    }
    const bool a_odd = (a->sequence & 1) != 0;
    const bool b_odd = (b->sequence & 1) != 0;
    if (a_odd != b_odd) {
        return a_odd ? 1 : -1;
    }
    return sid_order_key(a) >= sid_order_key(b) ? 1 : -1;
}
