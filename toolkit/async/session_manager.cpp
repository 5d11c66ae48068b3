#include "toolkit/async/session_manager.h"

#include "toolkit/async/peer_db.h"

namespace {

int32_t awaited_request_id = -1;

} // namespace

extern "C" int verify_request_id(int32_t request_id) {
    return awaited_request_id < 0 || request_id == awaited_request_id;
}

extern "C" void session_expect_request_id(int32_t request_id) {
    awaited_request_id = request_id;
}

// The message-module procedures that answer these come with the message-module client; until then no
// message module answers.
extern "C" int32_t check_alive(peer_handle) {
    return 0;
}

extern "C" int request_peer_comm_version(const PeerChannelAddress*, int32_t*) {
    return 0;
}

extern "C" int session_stack_holds_peer(int32_t) {
    return 0;
}
