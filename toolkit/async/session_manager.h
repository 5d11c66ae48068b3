// The session manager's checks that the packet layer asks for.
#pragma once

#include <cstdint>

extern "C" {

// 1 when a reply with this request id may be accepted (compared with the top entry of the session
// stack; with an empty stack every id is accepted).
int verify_request_id(int32_t request_id);
// Sets the request id that the top stack entry waits for; -1 when none waits.
void session_expect_request_id(int32_t request_id);

struct PeerChannelAddress;
struct peer_handle;
// The incarnation number that the peer's message module answers; 0 when it cannot be had.
int32_t check_alive(peer_handle peer);
// 1 with the comm version that the message module at the address answers.
int request_peer_comm_version(const PeerChannelAddress* mm_address, int32_t* version);
// Whether the peer's entry is held by the session stack (such entries are never reused).
int session_stack_holds_peer(int32_t index);
}
