/*
 * Brings up the RPC in channel of this process and, in the modes that use one, its message module,
 * and finds out which RPC descriptors and pipes have input waiting. Setup opens the channel first,
 * launches the module second and sets the flags last; if the module fails, the channel is shut
 * down again. For input, get_all_peer_inputs fills one shared array, comm_detect_input marks the
 * ready entries in it, and comm_choose_input picks among several. comm_test_for_input joins the
 * last two steps into one call.
 */
#include "toolkit/async/comm_layer.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/host_cache.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/wait_hook.h"
#include "toolkit/async/xdr_handles.h"

#include <rpc/rpc.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Limits the distinct RPC descriptors and, separately, the distinct pipe handles that one
// comm_detect_input call polls; a 65th distinct handle is not polled.
constexpr int kMaxDescriptors = 64;

bool initialized = false;
bool layer_on = false;
// Scan direction of comm_choose_input, 1 or -1. It is flipped before use, so the first call scans
// downwards.
int direction = 1;
// Backs the array that get_all_peer_inputs hands out, so a pointer from one call is good only
// until the next call refills the vector.
std::vector<comm_input> inputs;

int default_initializer() {
    return comm_layer_initialize(0);
}

// Not null at any time: comm_set_layer_initializer puts the default back when it is given null, so
// the hook is called unchecked.
comm_layer_initializer initializer = default_initializer;

void log_at(int level, const char* area, const char* text) {
    ozm_log_printf(kNetLogModule, level, area, "%s", text);
}

// Gives a still uninitialized address the RPC type, version 2, the own address bytes and the
// placeholder program, which open_in_channel or launch_msg_module later replaces by a registered
// number. An address that is already set passes unchanged.
void set_rpc_address_if_unset(PeerChannelAddress* address) {
    if (address->address_type != kAddressUninitialized) {
        return;
    }
    *address = {};
    address->address_type = kAddressRpc;
    address->program = kProgramPlaceholder;
    address->version = 2;
    address->length = comm_own_address_bytes(address->address);
}

// For IPv4 the first byte decides, so the whole 127 block matches; for IPv6 only ::1 does.
bool is_loopback(const unsigned char* bytes, int32_t length) {
    static const unsigned char v6_loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return (length == 4 && bytes[0] == 127) || (length == 16 && std::memcmp(bytes, v6_loopback, 16) == 0);
}

// Marks each matching entry, since one handle may be listed more than once, and lowers *first to
// the smallest index marked. *first must start at -1 for none yet: at 3, with matches at 1 and 4,
// it becomes 1.
void mark_ready(int32_t count, comm_input* array, int32_t kind, int32_t handle, int32_t* first) {
    for (int32_t i = 0; i < count; ++i) {
        if (array[i].kind == kind && array[i].handle == handle) {
            array[i].ready = 1;
            if (*first < 0 || i < *first) {
                *first = i;
            }
        }
    }
}

} // namespace

extern "C" {

// Returns 1 when the layer is up, also for a repeated call, which does nothing more. On failure it
// returns 0 and leaves `initialized` false, so a later call runs the whole setup again.
int comm_layer_initialize(int start_mode) {
    if (initialized) {
        return 1;
    }
    char host[256] = {};
    unsigned char own[32] = {};
    int32_t own_length = 0;
    if (btk_gethostname(host, sizeof host) != 0 || (own_length = host_address_bytes(host, own)) == 0) {
        return 0;
    }
    if (is_loopback(own, own_length)) {
        char numeric[1025] = {};
        local_host_numeric_name(numeric);
        redir_fprintf(stderr, "WARNING: %s appears to have the loopback address %s as IP address\n", host,
                      numeric);
        redir_fprintf(
            stderr, "This may imply that processes on %s may not be able to connect to non-local processes\n",
            host);
    }
    ozm_log_status_update(2, kNetLogModule, 0, ozm_net_log_stream(), "peer", nullptr);
    comm_layer_set_on(0);
    wsa_startup();
    clear_last_input_peer();
    PeerChannelAddress in = {};
    get_in_channel_address(&in);
    // Taken before the address is filled in. If the module fails later, shutdown_in_channel resets
    // the address only when it was unset at the start, so a preset one survives for the next try.
    const bool in_was_unset = in.address_type == kAddressUninitialized;
    set_rpc_address_if_unset(&in);
    set_in_channel_address(&in);
    if (!open_in_channel()) {
        log_at(kNetLogLevel, "comm_layer_initialize", "open_in_channel failed\n");
        return 0;
    }
    if (mm_mode_uses_message_module()) {
        PeerChannelAddress mm = {};
        get_mm_address(&mm);
        set_rpc_address_if_unset(&mm);
        set_mm_address(&mm);
        char path[1025] = {};
        if (!get_msg_module_exe_path(path) && !nt_reg_get_comm_msg_exe(2, path)) {
            log_at(kNetLogLevel, "comm_layer_initialize", "OZM_COMM_MSG_EXE environment not set");
            shutdown_in_channel(in_was_unset);
            return 0;
        }
        // The in channel has to be open by now, because its program number and version go onto the
        // module's command line.
        if (!launch_msg_module(path, start_mode)) {
            comm_layer_set_on(0);
            shutdown_in_channel(in_was_unset);
            return 0;
        }
    }
    comm_layer_set_on(1);
    initialized = true;
    return 1;
}

int comm_layer_initialize_via_hook() {
    return initializer();
}

void comm_set_layer_initializer(comm_layer_initializer replacement) {
    initializer = replacement != nullptr ? replacement : default_initializer;
}

int comm_layer_is_on() {
    return layer_on ? 1 : 0;
}

int comm_layer_set_on(int on) {
    const int previous = layer_on ? 1 : 0;
    layer_on = on != 0;
    return previous;
}

int comm_layer_is_initialized() {
    return initialized ? 1 : 0;
}

int comm_layer_set_uninitialized() {
    initialized = false;
    return 1;
}

void get_all_peer_inputs(int32_t* count, comm_input** array) {
    inputs.clear();
    // svc_maxfd is the highest served descriptor itself, hence the inclusive bound; FD_ISSET must
    // not be asked beyond FD_SETSIZE.
    for (int fd = 0; fd <= svc_maxfd && fd < FD_SETSIZE; ++fd) {
        if (FD_ISSET(fd, &svc_fdset)) {
            inputs.push_back({kInputRpc, fd, 0, {-1, 0}});
        }
    }
    peer_handle peer = {};
    // Index -1 starts before the first peer, and each step goes on after the peer just seen, so a
    // peer skipped by `continue` does not end the walk.
    for (int32_t index = -1; peer_next_in_use(index, &peer); index = peer.index) {
        int32_t comm_type = 0;
        if (!get_peer_comm_type(peer, &comm_type)) {
            ozm_log_printf(kNetLogModule, kNetLogLevel, "get_all_peer_inputs",
                           "get_peer_comm_type failed, comm_type=%d", comm_type);
            continue;
        }
        if (comm_type != kCommTypePipes) {
            continue;
        }
        unsigned char channel[kPeerChannelSize] = {};
        if (!get_peer_out_channel(peer, channel)) {
            log_at(kNetLogLevel, "get_all_peer_inputs", "get_peer_out_channel failed");
            continue;
        }
        int32_t read_handle = -1;
        // The read handle is the first int32 of a pipe peer's channel bytes; memcpy reads it
        // without alignment or aliasing trouble.
        std::memcpy(&read_handle, channel, sizeof read_handle);
        inputs.push_back({kInputPipe, read_handle, 0, peer});
    }
    *count = static_cast<int32_t>(inputs.size());
    *array = inputs.data();
}

// With RPC descriptors alone this blocks in poll for the time-out. Once a pipe is listed, both
// kinds are tested without blocking, with 1 ms of sleep between rounds, until something is ready
// or the deadline passes. The result counts handles, not entries: one ready handle listed twice
// gives 1 with both entries marked.
int comm_detect_input(int32_t count, int32_t milliseconds, comm_input* array, int32_t* first) {
    if (count <= 0 || array == nullptr) {
        log_at(kNetLogLevel, "comm_detect_input", "Invalid arguments");
        return -1;
    }
    std::vector<btk_pollfd> rpc;
    std::vector<int32_t> pipes;
    for (int32_t i = 0; i < count; ++i) {
        array[i].ready = 0;
        const int32_t handle = array[i].handle;
        if (array[i].kind == kInputRpc) {
            bool seen = false;
            for (const btk_pollfd& entry : rpc) {
                seen = seen || entry.fd == handle;
            }
            if (!seen && rpc.size() < kMaxDescriptors) {
                rpc.push_back({handle, BTK_POLLIN, 0});
            }
        } else if (array[i].kind == kInputPipe && pipes.size() < kMaxDescriptors &&
                   std::find(pipes.begin(), pipes.end(), handle) == pipes.end()) {
            pipes.push_back(handle);
        }
    }
    *first = -1;
    const auto poll_rpc = [&](int timeout) {
        if (rpc.empty()) {
            return 0;
        }
        int result = 0;
        for (;;) {
            result = btk_poll(rpc.data(), rpc.size(), timeout);
            if (result >= 0 || errno != EINTR) {
                break;
            }
            log_at(0, "comm_detect_input", "select() interrupted, retrying");
        }
        if (result <= 0) {
            // Runs after each poll that found nothing or failed, so in the mixed loop below it may
            // run once per round.
            rpc_call_wait_hook();
            return result;
        }
        for (const btk_pollfd& entry : rpc) {
            // A hang-up or error counts as input too, so that the reader gets to see the end of
            // the connection.
            if ((entry.revents & (BTK_POLLIN | BTK_POLLHUP | BTK_POLLERR)) != 0) {
                mark_ready(count, array, kInputRpc, entry.fd, first);
            }
        }
        return result;
    };
    if (pipes.empty()) {
        return poll_rpc(milliseconds);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    int selected = 0;
    int pipe_count = 0;
    for (;;) {
        selected = poll_rpc(0);
        pipe_count = 0;
        bool failed = false;
        // A stream whose buffer already holds read bytes is ready whatever its handle says.
        std::vector<int32_t> buffered;
        for (int32_t i = 0; i < count; ++i) {
            unsigned char channel[kPeerChannelSize] = {};
            if (array[i].kind != kInputPipe) {
                continue;
            }
            int32_t comm_type = 0;
            // A peer that fails here misses only the buffer test; its handle is still queried in
            // the loop below.
            if (!get_peer_comm_type(array[i].peer, &comm_type) || !get_peer_out_channel(array[i].peer, channel)) {
                ozm_log_printf(kNetLogModule, kNetLogLevel, "comm_detect_input",
                               "get_peer_out_channel failed for peer index %d", array[i].peer.index);
                continue;
            }
            const comm_pipe_record pipes = comm_pipe_record_of(channel);
            if (comm_type == kCommTypePipes && pipes.read_stream != nullptr &&
                xdrpipe_has_input(pipes.read_stream) &&
                std::find(buffered.begin(), buffered.end(), array[i].handle) == buffered.end()) {
                buffered.push_back(array[i].handle);
                ++pipe_count;
                mark_ready(count, array, kInputPipe, array[i].handle, first);
            }
        }
        // Handles found ready through their buffer are passed over, or they would count twice: if
        // 7 has buffered bytes and 9 has waiting ones, pipe_count is 2 even when 7 has waiting
        // bytes as well.
        for (const int32_t handle : pipes) {
            if (std::find(buffered.begin(), buffered.end(), handle) != buffered.end()) {
                continue;
            }
            int available = 0;
            if (btk_socket_bytes_available(handle, &available) != 0) {
                ozm_log_printf(kNetLogModule, kNetLogLevel, "comm_detect_input",
                               "PeekNamedPipe failed, code = %d", errno);
                failed = true;
            } else if (available > 0) {
                ++pipe_count;
                mark_ready(count, array, kInputPipe, handle, first);
            }
        }
        if (failed && pipe_count == 0) {
            pipe_count = -1;
        }
        // An error on one side alone does not end the wait, since the other side may still bring
        // input; errors on both sides do.
        if (selected > 0 || pipe_count > 0 || (selected < 0 && pipe_count < 0) ||
            std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Ready pipes outweigh a failed RPC poll: selected -1 with pipe_count 2 gives 2, selected 1
    // with pipe_count 2 gives 3.
    if (pipe_count > 0) {
        return selected > 0 ? selected + pipe_count : pipe_count;
    }
    if (pipe_count < 0 && selected <= 0) {
        log_at(kNetLogLevel, "comm_detect_input", "select() failed");
        return -1;
    }
    return selected;
}

// Starts at an index taken from the clock, scans to one end of the array and then covers the rest
// from the opposite end, so that no entry is favoured for good. With count 5, start 2 and
// direction -1 the order is 2, 1, 0, 4, 3. The result is -1 when no entry is ready.
int comm_choose_input(int32_t count, const comm_input* array) {
    if (count <= 0) {
        return -1;
    }
    const int32_t start = static_cast<int32_t>(std::time(nullptr) % count);
    direction = -direction;
    ozm_log_printf(kNetLogModule, 0, "comm_choose_input", "choosing from %d FDs", count);
    for (int32_t i = start; i >= 0 && i < count; i += direction) {
        if (array[i].ready) {
            return i;
        }
    }
    for (int32_t i = direction < 0 ? count - 1 : 0; i != start; i += direction) {
        if (array[i].ready) {
            return i;
        }
    }
    return -1;
}

// On failure *index keeps its old value. One ready handle is answered with its lowest entry
// directly; only several go through comm_choose_input.
int comm_test_for_input(int32_t count, int32_t milliseconds, comm_input* array, int32_t* index) {
    int32_t first = -1;
    const int ready = comm_detect_input(count, milliseconds, array, &first);
    if (ready < 0) {
        return 1;
    }
    if (ready == 0) {
        *index = -1;
    } else if (ready == 1) {
        *index = first;
    } else {
        *index = comm_choose_input(count, array);
        ozm_log_printf(kNetLogModule, 0, "comm_test_for_input", "chose index %d", *index);
    }
    return 0;
}

// Asks without waiting. A poll error, an interruption by a signal included, is logged and answered
// as 0.
int check_rpc_fds() {
    std::vector<btk_pollfd> rpc;
    for (int fd = 0; fd <= svc_maxfd && fd < FD_SETSIZE; ++fd) {
        if (FD_ISSET(fd, &svc_fdset)) {
            rpc.push_back({fd, BTK_POLLIN, 0});
        }
    }
    if (rpc.empty()) {
        return 0;
    }
    const int result = btk_poll(rpc.data(), rpc.size(), 0);
    if (result < 0) {
        log_at(0, "check_rpc_fds", "select() returned error");
        return 0;
    }
    return result;
}

} // extern "C"
