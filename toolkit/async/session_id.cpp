#include "toolkit/async/session_id.h"

#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/host_cache.h"
#include "platform/clock/clock.h"

#include <climits>
#include <cstring>

namespace {

int32_t sequence_counter = 2;
Session_Id current_id = {};
// The further word kept beside the current identifier; cleared whenever it is set.
int32_t current_extra = 0;

// The first address this computer's host name resolves to, as its 4 bytes stand in the socket
// address; 0 when the name does not resolve to an IPv4 address.
int32_t own_ipv4_address() {
    static const int32_t address = [] {
        char host[65] = {};
        if (btk_gethostname(host, 64) != 0) {
            return 0;
        }
        unsigned char bytes[32] = {};
        if (host_address_bytes(host, bytes) != 4) {
            return 0;
        }
        int32_t word = 0;
        std::memcpy(&word, bytes, 4);
        return word;
    }();
    return address;
}

} // namespace

extern "C" int ozm_session_id_new(Session_Id* out) {
    if (out == nullptr) {
        return 0;
    }
    if (sequence_counter > INT_MAX - 2) {
        sequence_counter = 0;
    }
    sequence_counter += 2;
    out->sequence = sequence_counter;
    out->process_id = sys_get_pid();
    out->address = own_ipv4_address();
    out->microseconds = static_cast<uint32_t>(plat::clock::wall_now().nanoseconds / 1000);
    return 1;
}

extern "C" uint32_t ozm_session_id_set_current(int32_t sequence, int32_t process_id, int32_t address,
                                               uint32_t microseconds) {
    current_id = {sequence, process_id, address, microseconds};
    current_extra = 0;
    return microseconds;
}

extern "C" int ozm_session_id_get_current(Session_Id* out) {
    if (current_id.sequence <= 0 || out == nullptr) {
        return 0;
    }
    *out = current_id;
    return 1;
}

extern "C" int ozm_session_id_current_valid() {
    return current_id.sequence > 0;
}
