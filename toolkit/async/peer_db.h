// The peer database: a fixed table of 100 peers (the processes the toolkit
// talks to) with how to reach each one, the protocol it speaks and whether it
// is still the same incarnation; handles that go stale when an entry is
// reused; and the one-line text form of a peer address.
#pragma once

#include "toolkit/async/peer_address.h"

#include <cstdint>

extern "C" {

struct peer_handle {
    int32_t index;
    int32_t serial;
};

// Whether two handles name the same entry under the same serial.
inline bool same_peer(const peer_handle& a, const peer_handle& b) {
    return a.index == b.index && a.serial == b.serial;
}

enum : int32_t {
    kPeerTableSize = 100,
    kPeerChannelSize = 260,
    kCommTypeRpc = 1,
    kCommTypePipes = 2,
    // A version-1 peer that is prodded before it is called.
    kPeerTypeCompat = 5,
};

int add_peer(const char* name, int32_t comm_type, int32_t comm_version, int32_t adder1, int32_t adder2,
             const PeerChannelAddress* mm_address, int32_t peer_type, peer_handle* out);
int add_session_peer(const char* name, const PeerChannelAddress* mm_address, peer_handle* out);
int invalidate_peer(peer_handle peer);
int reset_all_peers();
int peerdb_garbage_collect();

int get_peer_by_mm_address(const PeerChannelAddress* address, peer_handle* out);
int get_peer_by_req_address(const PeerChannelAddress* address, peer_handle* out);
int get_compat_peer(peer_handle* out);
int peer_next_in_use(int32_t index, peer_handle* out);

int get_peer_comm_type(peer_handle peer, int32_t* out);
int get_peer_type(peer_handle peer, int32_t* out);
int set_peer_type(peer_handle peer, int32_t type);
int get_peer_comm_version(peer_handle peer, int32_t* out);
int set_peer_comm_version(peer_handle peer, int32_t version);
int get_peer_compat_info(peer_handle peer, int32_t* prodded, int32_t* value);
int set_peer_compat_info(peer_handle peer, int32_t prodded, int32_t value);
int get_peer_out_request_address(peer_handle peer, PeerChannelAddress* out);
int set_peer_out_request_channel(peer_handle peer, const PeerChannelAddress* address);
int get_peer_out_ack_channel(peer_handle peer, void* out);
int set_peer_out_ack_channel(peer_handle peer, const void* channel);
int set_peer_out_channel(peer_handle peer, const void* channel);
int get_peer_out_channel(peer_handle peer, void* out);
int get_peer_mm_address(peer_handle peer, PeerChannelAddress* out);
int set_peer_mm_address(peer_handle peer, const PeerChannelAddress* address);
int get_peer_mm_addr_initialized(peer_handle peer, int32_t* out);
int set_peer_mm_addr_initialized(peer_handle peer, int32_t initialized);
int get_peer_mm_channel(peer_handle peer, void* out);
int set_peer_mm_channel(peer_handle peer, const void* channel);
int get_peer_incarnation_number(peer_handle peer, int32_t* out);
int set_peer_incarnation_number(peer_handle peer, int32_t incarnation);
int peer_uses_message_module(peer_handle peer);
int peer_is_direct(peer_handle peer);
int peer_slot_in_use(int32_t index);
int peer_handle_valid(peer_handle peer);

int peer_is_alive(peer_handle peer, int tolerant);
int peer_ensure_comm_version(peer_handle peer);
void set_last_input_peer(peer_handle peer);
int get_last_input_peer(peer_handle* out);
void clear_last_input_peer();

int peer_channel_address_match(const PeerChannelAddress* a, const PeerChannelAddress* b);
int make_sunrpc_add(PeerChannelAddress* out, int32_t program, const unsigned char* raw, int32_t length);
int make_sunrpc_add_byname(PeerChannelAddress* out, int32_t program, const char* host);

// "host:%s:address_version:%d:address_type:%d:rpcnum:%ld:rpcversion:%d:netaddr:%s:netaddr_length:%d",
// the address bytes as 32 upper-case hexadecimal digits (16 bytes).
int GetIDByOzmEngineerAddress(const PeerChannelAddress* address, char* out);
int OzmEngineerConnectIdExtract(peer_handle peer, char* out);
// Fields in any order; netaddr of 16 or 32 hexadecimal digits. 1 with a new address and host text
// (from getmem) that the caller frees.
int GetOzmEngineerAddressByID(const char* text, char* work, PeerChannelAddress** out, char** host);
}
