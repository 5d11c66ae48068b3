/*
 * Keeps the RPC addresses of this process, its in channel and its connection to the message
 * module, a separate program that queues session messages. launch_msg_module settles a program
 * number, probes for an older module and starts the new one; init_message_module_2 then checks
 * versions and sends the initialize request. The queue functions share one cached client and
 * answer early while the mode uses no module or the module lock is held. open_in_channel serves
 * one program number over TCP and, where possible, over a local pipe. It must run before the
 * launch, and comm_shutdown takes everything down in the reverse dependency order.
 */
#include "toolkit/async/message_module.h"

#include "basictk/baselib/streamsrc/sandbox.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/local_socket.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/background_run.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/host_cache.h"
#include "coretools/run_mode.h"
#include "platform/clock/clock.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/peer_db.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/xdr_ext.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int32_t kDefaultMmProgram = 399929;
// RPC sets this range of program numbers aside for transient use, so a number picked from it does
// not clash with a permanently assigned one.
constexpr int32_t kTransientFirst = 0x40000000;
constexpr int32_t kTransientLast = 0x5FFFFFFF;
// A scan of transient numbers stops after this many refused candidates.
constexpr int kTransientScanLimit = 4096;
// Bounds two waits in launch_msg_module, each with its own deadline: the one for an answer from an
// older module and the one for its number to leave the port map.
constexpr int64_t kLivenessWaitSeconds = 150;
// The XDR streams for peer addresses are opened with this length in both directions, so a buffer
// supplied by the caller must be at least this large too.
constexpr size_t kAddressBufferBytes = 520;

int mm_mode = 1;
PeerChannelAddress mm_address = {};
PeerChannelAddress in_channel_address = {};
PeerChannelAddress override_address = {};
bool override_set = false;
int32_t own_incarnation = 1;
// Lock named after the module's program, its version and this process, or -1 for none. While it is
// held, the queue functions answer 0 without calling the module.
ulmar_lock mm_lock = -1;
// Client to the message module, made on first use by get_msg_module_channel and kept until
// mm_reset_state destroys it.
CLIENT* mm_channel = nullptr;
bool module_started = false;
// 0 until the first search. Later searches go on after this number, so numbers handed out before
// are not tried again until the range wraps.
int32_t last_transient = 0;
// The socket whose port the last transient number was registered with. It stays bound until the module
// registers its own port: a port given back at once may be taken by another server on this computer,
// which a client looking the number up would then reach in the module's place.
int reservation_socket = -1;
bool exit_handler_added = false;

SVCXPRT* in_transport = nullptr;
// The descriptor belongs to in_transport, whose svc_destroy closes it; it is kept here only for
// in_channel_listener.
int in_listener = -1;
// The in channel's pipe beside its TCP port, for peers of the user on this computer.
SVCXPRT* pipe_transport = nullptr;
std::string pipe_file;
// The pipe file as the process's end removes it: kept apart from `pipe_file`, whose string may be gone
// by then, and with the id of the process that made it, so that a forked child's end leaves it be.
char pipe_file_at_exit[256] = {};
int32_t pipe_file_owner = 0;
bool pipe_exit_hook_added = false;
// Number and version as they were registered. They are kept apart from in_channel_address, which a
// setter can change in the meantime, because closing has to withdraw exactly what was registered.
int32_t in_program = 0;
int32_t in_version = 0;

void log2(const char* area, const char* text) {
    ozm_log_printf(kNetLogModule, kNetLogLevel, area, "%s", text);
}

void sleep_us(int64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

// Steady-clock seconds, good only for deadlines and differences; a change of the wall clock does
// not disturb them.
int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A socket of the own address's family bound to it with a free port; -1 and port 0 on failure.
int bound_socket(uint16_t* port) {
    unsigned char bytes[32] = {};
    const int32_t count = comm_own_address_bytes(bytes);
    alignas(8) unsigned char storage[128] = {};
    const int32_t length = sockaddr_fill(bytes, count, storage);
    *port = 0;
    if (length == 0) {
        return -1;
    }
    const int family = reinterpret_cast<sockaddr*>(storage)->sa_family;
    const int fd = btk_socket(family, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    unsigned size = sizeof storage;
    // The name is read back after the bind, because only then is the port known that the system
    // chose.
    if (btk_bind(fd, reinterpret_cast<sockaddr*>(storage), static_cast<unsigned>(length)) != 0 ||
        btk_getsockname(fd, reinterpret_cast<sockaddr*>(storage), &size) != 0) {
        btk_closesocket(fd);
        return -1;
    }
    *port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(storage)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(storage)->sin_port);
    return fd;
}

// Registers the first free transient number after the last one handed out for (version, TCP, port).
int register_transient(int32_t version, uint16_t port, int32_t* out) {
    *out = 0;
    // The first search starts at a place derived from the process id, so that processes starting
    // together do not compete for the same numbers. Process 1000 gets 1073741824 + 20000 =
    // 1073761824, and its first candidate is one more. The 64-bit product cannot overflow, and the
    // remainder below 2^29 keeps the sum within the transient range.
    if (last_transient == 0) {
        last_transient =
            static_cast<int32_t>((static_cast<int64_t>(sys_get_pid()) * 20) % (1 << 29)) + (1 << 30);
    }
    int32_t candidate = last_transient;
    for (int tried = 0; tried < kTransientScanLimit; ++tried) {
        // The last number of the range is followed by the first, and a start value outside the
        // range goes there as well.
        candidate =
            candidate < kTransientFirst || candidate >= kTransientLast ? kTransientFirst : candidate + 1;
        // A refusal is taken to mean that the number is in use, and the next one is tried. Success
        // leaves it registered, so finding and claiming are one step.
        if (ulmar_rpc::pmap_set(static_cast<uint32_t>(candidate), static_cast<uint32_t>(version), IPPROTO_TCP,
                                port)) {
            last_transient = candidate;
            *out = candidate;
            return 1;
        }
    }
    return 0;
}

// Rpc address of type 1 with the own address bytes.
void own_rpc_address(PeerChannelAddress* out, int32_t program, int32_t version) {
    *out = {};
    out->address_type = kAddressRpc;
    out->program = program;
    out->version = version;
    out->length = comm_own_address_bytes(out->address);
    // Without own address bytes the record is marked uninitialized, so that nobody takes it for an
    // address to connect to.
    if (out->length == 0) {
        out->address_type = kAddressUninitialized;
    }
}

// A module just started needs time before it accepts connections. Ten attempts are followed by
// half a second of sleep each and ten more by five seconds each, so null comes back after 5 + 50 =
// 55 seconds of sleep plus the time of the attempts.
CLIENT* client_with_retries(const PeerChannelAddress& address) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (CLIENT* client = peer_client_create(&address)) {
            return client;
        }
        sleep_us(attempt < 10 ? 500000 : 5000000);
    }
    return nullptr;
}

// The common start of every queue function: 1 to go on; otherwise *result holds the answer.
bool queue_usable(int* result, int no_module_result) {
    if (!mm_mode_uses_message_module()) {
        *result = no_module_result;
        return false;
    }
    // The lock is only looked at, not taken, so a caller does not wait here; a held lock is
    // answered like an empty queue.
    if (mm_lock >= 0 && ulmar_is_locked_now(mm_lock)) {
        *result = 0;
        return false;
    }
    return true;
}

// Procedures 3, 4 and 12: 1 with the message, 0 when nothing is queued, -1 on failure.
int next_message(mm_reply* (*procedure)(mm_request*, CLIENT*), mm_request* request, int32_t expected,
                 session_message* out) {
    int result = 0;
    if (!queue_usable(&result, 0)) {
        return result;
    }
    CLIENT* channel = nullptr;
    if (get_msg_module_channel(&channel) != 0) {
        return -1;
    }
    mm_reply* reply = procedure(request, channel);
    if (reply == nullptr || reply->type != expected) {
        return -1;
    }
    // Entry id 0 is how the module says that nothing is queued.
    result = reply->body.queued.entry_id == 0 ? 0 : 1;
    if (result == 1 && out != nullptr) {
        *out = reply->body.queued.message;
    }
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_mm_reply), reinterpret_cast<char*>(reply));
    return result;
}

// The second client, to a message module on this computer.
CLIENT* local_mm_client = nullptr;
int32_t local_mm_program = 0;
int32_t local_mm_version = 0;

// Service body for start_server_process, which needs a registered number but handles no call made
// to it.
void serve_nothing(svc_req*, SVCXPRT*) {}

void stderr_text(const char* text) {
    redir_fprintf(stderr, "%s", text);
}

} // namespace

extern "C" {

int get_mm_mode() {
    return mm_mode;
}

int set_mm_mode(int mode) {
    const int previous = mm_mode;
    mm_mode = mode;
    return previous;
}

// In any other mode comm_layer_initialize opens just the in channel, the queue functions do not
// contact a module, and send_shutdown succeeds at once.
int mm_mode_uses_message_module() {
    return mm_mode == 1 || mm_mode == 2;
}

void set_mm_address(const PeerChannelAddress* address) {
    mm_address = *address;
}

void get_mm_address(PeerChannelAddress* out) {
    *out = mm_address;
}

void set_in_channel_address(const PeerChannelAddress* address) {
    in_channel_address = *address;
}

void get_in_channel_address(PeerChannelAddress* out) {
    *out = in_channel_address;
}

// Takes precedence in get_default_mm_address until mm_reset_state clears it.
void set_mm_address_override(const PeerChannelAddress* address) {
    override_address = *address;
    override_set = true;
}

void get_default_mm_address(PeerChannelAddress* out) {
    if (override_set) {
        *out = override_address;
        return;
    }
    own_rpc_address(out, kDefaultMmProgram, 2);
}

void set_own_incarnation(int32_t incarnation) {
    own_incarnation = incarnation;
}

int32_t get_own_incarnation() {
    return own_incarnation;
}

void set_mm_lock(ulmar_lock lock) {
    mm_lock = lock;
}

ulmar_lock get_mm_lock() {
    return mm_lock;
}

// Writes the own address as raw bytes and returns their number. A non-empty
// OZM_COMM_IN_CHANNEL_ADDRESS decides; otherwise it is IPv4 loopback, so that by default the in
// channel is reachable from this computer only. A length of 0 means there is no usable address,
// and callers have to check for it.
int32_t comm_own_address_bytes(unsigned char* out) {
    const char* setting = btk_getenv("OZM_COMM_IN_CHANNEL_ADDRESS");
    if (setting != nullptr && *setting != '\0') {
        return host_address_bytes(setting, out);
    }
    const unsigned char loopback[4] = {127, 0, 0, 1};
    std::memcpy(out, loopback, sizeof loopback);
    return 4;
}

// Reads both addresses afresh on each call until the in channel address is set, and from then on
// answers that first complete snapshot. Later changes to either address do not show up here.
const comm_own_address_record* comm_own_addresses() {
    static comm_own_address_record record;
    static bool read = false;
    if (!read) {
        get_in_channel_address(&record.in_channel);
        get_mm_address(&record.mm);
        read = record.in_channel.address_type != kAddressUninitialized;
    }
    return &record;
}

// Registers a number under a port bound for just this purpose and keeps the socket in
// reservation_socket, in place of any earlier one. The caller ends the reservation with
// release_program_reservation. Returns 1 with the number, or 0 with *out set to 0.
int find_free_program_number(int32_t* out, int32_t version, int /*protocol*/) {
    uint16_t port = 0;
    const int fd = bound_socket(&port);
    *out = 0;
    // Without a port of our own there is nothing true to register.
    if (fd < 0) {
        return 0;
    }
    const int found = register_transient(version, port, out);
    // Has to come before reservation_socket is overwritten, or the earlier socket would stay open
    // with nothing referring to it.
    release_program_reservation();
    if (found) {
        reservation_socket = fd;
    } else {
        btk_closesocket(fd);
    }
    return found;
}

void release_program_reservation() {
    if (reservation_socket >= 0) {
        btk_closesocket(reservation_socket);
        reservation_socket = -1;
    }
}

// Starts exec_path as the message module and completes the handshake with it; 1 on success,
// otherwise 0. With OZMTK_CHECK_MSG_MODULE_ALIVE set, launches are serialized by the mmstart lock,
// and a program number that is already known is kept and probed. Without the variable a new number
// is sought each time, and a probe happens only if this process has started a module before.
int launch_msg_module(const char* exec_path, int initialize_flag) {
    const bool lock_mode = btk_getenv("OZMTK_CHECK_MSG_MODULE_ALIVE") != nullptr;
    ozm_log_status_update(2, 1, kNetLogLevel, ozm_net_log_stream(), "start_msg_module", nullptr);
    ulmar_lock start_lock = -1;
    if (lock_mode) {
        if (!lock_create_prefixed("mmstart", &start_lock)) {
            return 0;
        }
        if (!ulmar_write_lock(start_lock)) {
            lock_close(start_lock);
            return 0;
        }
    }
    // Once the start lock is held, each return goes through here; a plain return would keep the
    // lock and the reserved port.
    const auto finish = [&](int result) {
        release_program_reservation();
        if (start_lock >= 0) {
            release_lock_fully(start_lock);
            lock_close(start_lock);
        }
        return result;
    };
    PeerChannelAddress in = {};
    get_in_channel_address(&in);
    // Outside the checked mode an earlier number is not used again: the placeholder forces a new
    // search below.
    if (!lock_mode) {
        mm_address.program = kProgramPlaceholder;
    }
    if (exec_path == nullptr) {
        return finish(0);
    }
    if (mm_address.program == kProgramPlaceholder) {
        int32_t number = 0;
        if (!find_free_program_number(&number, mm_address.version, IPPROTO_TCP)) {
            return finish(0);
        }
        mm_address.program = number;
    }
    // -1 stands for no module answering, the one case that goes straight on to the start.
    int status = -1;
    if (module_started || lock_mode) {
        const int64_t end = now_seconds() + kLivenessWaitSeconds;
        // -2 means that the port map gave no port, which may pass, so the question is repeated
        // until the deadline. The one-second pause inside are_you_alive keeps this loop from
        // spinning.
        do {
            status = are_you_alive(&mm_address);
        } while (status == -2 && now_seconds() < end);
        ozm_log_printf(kNetLogModule, kNetLogLevel, "start_msg_module",
                       "prev_incarnation_status of %d = %d\n", mm_address.program, status);
    }
    // Something answered under this number, but with an error or with incarnation 0. The start
    // waits until the number has left the port map, and gives up at the deadline with the layer
    // switched off.
    if (status == 0) {
        int64_t delay = 10000;
        const int64_t end = now_seconds() + kLivenessWaitSeconds;
        sockaddr_in local = {};
        ulmar_rpc::get_myaddress(&local);
        // A port of 0 alone does not show that the number is free, because pmap_getport also gives
        // 0 when the port map cannot be reached; cf_stat tells the two apart. It is reset in each
        // round so that an old failure is not read again as a new one.
        while (ulmar_rpc::pmap_getport(&local, static_cast<uint32_t>(mm_address.program),
                                       static_cast<uint32_t>(mm_address.version), IPPROTO_TCP) != 0 ||
               rpc_createerr.cf_stat == RPC_PMAPFAILURE) {
            rpc_createerr.cf_stat = RPC_SUCCESS;
            if (now_seconds() >= end) {
                log2("start_msg_module", "Unable to get rpc port, message module not started.");
                stderr_text("Warning: unable to get rpc port, message module not started.\n");
                comm_layer_set_on(0);
                return finish(0);
            }
            sleep_us(delay);
            // The pause doubles from 10 ms up to a cap of 10 s: 10, 20, 40 ms and so on up to 5.12
            // s, then 10 s each time.
            delay = delay * 2 > 10000000 ? 10000000 : delay * 2;
        }
    } else if (status == 1) {
        log2("start_msg_module", "Detect an existing live ozm_comm_msg. Message module not started ");
        if (!run_mode_is_active(0)) {
            stderr_text("Warning: detect an existing live ozm_comm_msg. Message module not started.\n");
        }
        comm_layer_set_on(0);
        return finish(0);
    } else if (status == -2) {
        log2("start_msg_module", "Timeout in check for prev ozm_comm_msg.Message module not started ");
        stderr_text("Warning: timeout in check for prev ozm_comm_msg.Message module not started ");
        comm_layer_set_on(0);
        return finish(0);
    }
    char lock_name[96];
    // Program 1073761825, version 2 and process 1000 give "-1073761825.2.1000". The same three
    // numbers go onto the module's command line, from which the name can be formed again.
    btk_snprintf(lock_name, sizeof lock_name, "-%d.%d.%d", mm_address.program, mm_address.version,
                 static_cast<int>(sys_get_pid()));
    ulmar_lock lock = -1;
    if (!lock_create_prefixed(lock_name, &lock)) {
        stderr_text("Warning: could not create locking mechanism \n");
        return finish(0);
    }
    set_mm_lock(lock);
    nt_reg_pmap_release_owner(static_cast<uint32_t>(mm_address.program));
    // The module gets its own program and version, this process's id, and then the program and
    // version of the in channel, which is why that channel must already be registered.
    if (!ozm_start_background_process("%s %d %d %d %d %d", exec_path, mm_address.program, mm_address.version,
                                      static_cast<int>(sys_get_pid()), in.program, in.version)) {
        redir_fprintf(stderr, "Warning: %d could not start message module %d \n",
                      static_cast<int>(sys_get_pid()), mm_address.program);
        redir_fprintf(stderr, "ozm_start_background_process exec_path = : %s", exec_path);
        lock_close(lock);
        set_mm_lock(-1);
        return finish(0);
    }
    // Stays true even if the handshake below fails, so that the next launch probes for an older
    // module first.
    module_started = true;
    const int result = init_message_module_2(mm_address, initialize_flag);
    // The closed lock must not stay in mm_lock, where queue_usable would go on testing it.
    if (!result) {
        lock_close(lock);
        set_mm_lock(-1);
    }
    return finish(result);
}

// Handshake with a module that has just been started: connect with retries, compare protocol
// versions, then send the initialize request with a new incarnation. The client made here serves
// only this exchange and is destroyed on each path; later calls use the cached mm_channel. Returns
// 1 only when the module accepted the request.
int init_message_module_2(PeerChannelAddress address, int initialize_flag) {
    if (address.address_type != kAddressRpc) {
        return 0;
    }
    wsa_startup();
    CLIENT* client = client_with_retries(address);
    if (client == nullptr) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "init_message_module_2", "%s",
                       clnt_spcreateerror("message module"));
        return 0;
    }
    int version = kMmLocalProtocolVersion;
    int answered = 0;
    const timeval timeout = {300, 0};
    const clnt_stat status =
        clnt_call(client, MM_PROC_VERSION_CHECK, ozm_xdr_proc<xdr_int>, reinterpret_cast<char*>(&version),
                  ozm_xdr_proc<xdr_int>,
                  reinterpret_cast<char*>(&answered), timeout);
    ozm_log_printf(kNetLogModule, kNetLogLevel, "init_message_module_2",
                   "ozm_comm_msg version check rpcnum = %d, rpcver = %d", address.program, address.version);
    // The versions must be equal; a newer module is refused just like an older one.
    if (status != RPC_SUCCESS || answered != kMmLocalProtocolVersion) {
        clnt_destroy(client);
        redir_fprintf(stderr, "ERROR: version check failed: clnt_call status %d\n", static_cast<int>(status));
        redir_fprintf(stderr, "\tlocal ver %d \n", kMmLocalProtocolVersion);
        redir_fprintf(stderr, "\tozm_comm_msg ver %d -> %d\n", answered, kMmLocalProtocolVersion);
        redir_fprintf(stderr, "ERROR  : ozm_comm_msg at %ld %d not started. \n",
                      static_cast<long>(address.program), address.version);
        // Asks the refused module to end instead of leaving it running. This goes through
        // get_msg_module_channel, since the client above is already destroyed.
        send_shutdown();
        return 0;
    }
    // The time in seconds serves as incarnation, so two starts at least a second apart get
    // different values.
    set_own_incarnation(static_cast<int32_t>(plat::clock::wall_now().seconds));
    mm_request request = {};
    request.type = SM_TYPE_INITIALIZE;
    request.body.initialize = {initialize_flag, own_incarnation, 2};
    mm_reply* reply = mm_initialize_1(&request, client);
    if (reply == nullptr) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "init_message_module_2", "%s",
                       clnt_sperror(client, "session_initialize failed"));
        clnt_destroy(client);
        return 0;
    }
    clnt_destroy(client);
    if (reply->type == SM_TYPE_ERROR) {
        redir_fprintf(stderr, "ERROR  : error response to session_initialize. (error = %d)\n",
                      reply->body.error);
        return 0;
    }
    // Added once per process however many modules are started; if adding it failed, the next
    // initialization tries again.
    if (!exit_handler_added) {
        exit_handler_added = exit_handler_add(comm_shutdown) != 0;
    }
    if (initialize_flag) {
        store_initialize_answer(reply->body.value);
    }
    return 1;
}

// Keeps the module's answer as the port in the connection record of RPC table entry 0, together
// with the own host name. get_initialize_answer reads it back from there.
void store_initialize_answer(int32_t value) {
    rpc_conn_record& conn = get_rpc_table_entry16(0)->specs[0].conn;
    conn.kind = kConnSocket;
    conn.port = value;
    std::memset(conn.host, 0, sizeof conn.host);
    // One byte less is offered than the field has, so the zero from the memset still ends a name
    // that fills it.
    if (btk_gethostname(conn.host, sizeof conn.host - 1) != 0) {
        conn.host[0] = '\0';
    }
}

int32_t get_initialize_answer() {
    return get_rpc_table_entry16(0)->specs[0].conn.port;
}

// Hands out the cached client, which callers must not destroy. A failed connection is not
// remembered, so the next call tries again. After a success a changed mm_address has no effect
// until mm_reset_state drops the client.
int get_msg_module_channel(CLIENT** out) {
    if (mm_channel == nullptr) {
        mm_channel = peer_client_create(&mm_address);
        if (mm_channel == nullptr) {
            log2("get_msg_module_channel", "unable to connect to the message module\n");
            return -1;
        }
    }
    *out = mm_channel;
    return 0;
}

// Answers 1 for a live module, 0 for one that replies with an error or incarnation 0, -1 for no
// connection or no reply, and -2 when the port map fails or does not know the program.
// launch_msg_module treats each differently: 1 refuses the start, 0 waits for the number, -1
// starts, and -2 asks again.
int are_you_alive(const PeerChannelAddress* address) {
    CLIENT* client = peer_client_create(address);
    // One more attempt after a second, so that a brief failure does not decide the answer.
    if (client == nullptr) {
        sleep_us(1000000);
        client = peer_client_create(address);
    }
    if (client == nullptr) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "are_you_alive", "%s",
                       clnt_spcreateerror("client_create warning"));
        return rpc_createerr.cf_stat == RPC_PMAPFAILURE || rpc_createerr.cf_stat == RPC_PROGNOTREGISTERED
                   ? -2
                   : -1;
    }
    mm_request request = {};
    request.type = SM_TYPE_ARE_YOU_ALIVE;
    mm_reply* reply = mm_are_you_alive_1(&request, client);
    clnt_destroy(client);
    if (reply == nullptr) {
        log2("are_you_alive", "clnt_call warning");
        return -1;
    }
    if (reply->type == SM_TYPE_ERROR) {
        redir_fprintf(stderr, "Error response to are_you_alive (error = %d)\n", reply->body.error);
        return 0;
    }
    return reply->body.incarnation != 0 ? 1 : 0;
}

int commsg_is_alive() {
    redir_fprintf(stderr, "commsg_is_alive: obsolete function \n");
    return -2;
}

// Returns 1 when the module confirmed the request or the mode uses none, and 0 otherwise. The
// cached client stays open; comm_shutdown drops it afterwards through mm_reset_state.
int send_shutdown() {
    if (!mm_mode_uses_message_module()) {
        return 1;
    }
    CLIENT* channel = nullptr;
    if (get_msg_module_channel(&channel) != 0) {
        return 0;
    }
    if (channel == nullptr) {
        ozm_log_printf(kNetLogModule, 0, "send_shutdown", "%s", "channel is invalid");
        return 0;
    }
    mm_request request = {};
    request.type = SM_TYPE_SHUTDOWN;
    mm_reply* reply = mm_shutdown_1(&request, channel);
    if (reply == nullptr) {
        log2("send_shutdown", "RPC to message module failed");
        return 0;
    }
    if (reply->type != SM_TYPE_SHUTDOWN) {
        ozm_log_printf(kNetLogModule, kNetLogLevel, "send_shutdown", "Unexpected response type %s",
                       sm_type_name(reply->type));
        return 0;
    }
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_mm_reply), reinterpret_cast<char*>(reply));
    return 1;
}

// Puts the addresses, the override, the cached client and the mode back to their starting values.
// The transports, the module lock and the client of mm_connect_local are left alone, so the in
// channel has to be shut down beforehand, while its address type is still known.
void mm_reset_state() {
    mm_address = {};
    in_channel_address = {};
    override_address = {};
    override_set = false;
    if (mm_channel != nullptr) {
        clnt_destroy(mm_channel);
        mm_channel = nullptr;
    }
    mm_mode = 1;
}

// Also runs as the exit handler, so the check for an initialized layer turns a second call into
// nothing. The order matters: shutdown_in_channel needs the type in in_channel_address, and
// send_shutdown needs the mode and mm_address. mm_reset_state wipes all of these and therefore
// comes after both.
void comm_shutdown(int /*kind*/) {
    if (!comm_layer_is_initialized()) {
        return;
    }
    // The shutdown is one recorded call: what it does inside is neither recorded nor replayed.
    btk_sb_guard(1);
    shutdown_in_channel(0);
    send_shutdown();
    reset_all_peers();
    mm_reset_state();
    comm_layer_set_uninitialized();
    while (comm_stack_pop(nullptr)) {
    }
    btk_sb_guard(0);
}

// Returns 1 with entries, 0 when there are none or the queue is not usable, and -1 on failure.
// Unlike next_message, it also switches the layer off when the module cannot be reached or does
// not answer. After a 1 the caller has to release the array with pcm_free_request_array.
int pcm_get_all_request_message(mm_queued_array* out) {
    int result = 0;
    if (!queue_usable(&result, 0)) {
        return result;
    }
    CLIENT* channel = nullptr;
    if (get_msg_module_channel(&channel) != 0) {
        comm_layer_set_on(0);
        return -1;
    }
    mm_request request = {};
    request.type = SM_TYPE_PEEK_REQUESTS;
    mm_reply* reply = mm_peek_requests_1(&request, channel);
    if (reply == nullptr) {
        log2("pcm_get_all_request_message", "call to message module failed");
        comm_layer_set_on(0);
        return -1;
    }
    if (reply->type != SM_TYPE_PEEK_REQUESTS) {
        xdr_free(reinterpret_cast<xdrproc_t>(xdr_mm_reply), reinterpret_cast<char*>(reply));
        return -1;
    }
    // The caller owns the array from here on.
    *out = reply->body.all;
    // The reply gives up its pointers, so that freeing it later cannot release what the caller now
    // holds.
    reply->body.all = {};
    return out->count > 0 ? 1 : 0;
}

// Wraps the array in a reply so that the XDR routine for replies frees its parts. The type has to
// be set, because it tells that routine which body to free. Clearing the caller's array leaves
// nothing for a second call to free.
void pcm_free_request_array(mm_queued_array* array) {
    mm_reply holder = {};
    holder.type = SM_TYPE_PEEK_REQUESTS;
    holder.body.all = *array;
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_mm_reply), reinterpret_cast<char*>(&holder));
    *array = {};
}

int pcm_getnext_sess_msg(const Session_Id* id, session_message* out) {
    mm_request request = {};
    request.type = SM_TYPE_GET_NEXT_SESSION;
    request.body.session_id = *id;
    return next_message(mm_get_next_session_1, &request, SM_TYPE_GET_NEXT_SESSION, out);
}

// Without a current session the answer is 0, the same as for an empty queue. A null `out` is
// refused here, whereas next_message accepts one and then reports only whether there was a
// message.
int pcm_getnext_current_sess_msg(session_message* out) {
    if (out == nullptr) {
        return -1;
    }
    Session_Id current = {};
    if (!ozm_session_id_get_current(&current)) {
        return 0;
    }
    return pcm_getnext_sess_msg(&current, out);
}

int pcm_getnext_any_session_msg(session_message* out) {
    mm_request request = {};
    request.type = SM_TYPE_GET_NEXT;
    return next_message(mm_get_next_1, &request, SM_TYPE_GET_NEXT, out);
}

int pcm_getnext_request_msg(int32_t request_id, session_message* out) {
    mm_request request = {};
    request.type = SM_TYPE_GET_NEXT_REQUEST_ID;
    request.body.request_id = request_id;
    return next_message(mm_get_next_request_id_1, &request, SM_TYPE_GET_NEXT_REQUEST_ID, out);
}

// Without a module in use the answer is 1, as there is nothing to delete; a held lock, a failed
// call or an unexpected reply gives 0.
int delete_queued_request(int32_t entry_id) {
    int result = 0;
    if (!queue_usable(&result, 1)) {
        return result;
    }
    CLIENT* channel = nullptr;
    if (get_msg_module_channel(&channel) != 0) {
        return 0;
    }
    mm_request request = {};
    request.type = SM_TYPE_DELETE;
    request.body.entry_id = entry_id;
    mm_reply* reply = mm_delete_1(&request, channel);
    return reply != nullptr && reply->type == SM_TYPE_DELETE ? 1 : 0;
}

// Fetches the whole list just to learn whether it has entries, and passes the result on, -1
// included. The array starts out empty, so freeing it is right after a failure too.
int pcm_any_request_pending() {
    mm_queued_array all = {};
    const int result = pcm_get_all_request_message(&all);
    pcm_free_request_array(&all);
    return result;
}

int in_channel_listener() {
    return in_listener;
}

// The path depends only on the folder and the program number, so another process that finds the
// same folder can work it out from the number. Program 1073761825 gives a file named
// ulmar-rpc-1073761825. A path that does not fit with its closing zero is refused, since a
// shortened one would name a different file.
int comm_pipe_path(int32_t program, char* out, int size) {
    std::string error;
    const std::string folder = btk::local_socket::folder(&error);
    if (folder.empty() || size <= 0) {
        return 0;
    }
    const std::string path = folder + "/ulmar-rpc-" + std::to_string(program);
    if (path.size() >= static_cast<size_t>(size)) {
        return 0;
    }
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

namespace {

// Serves the in channel on its pipe too; without one (no folder, or a socket file in the way that
// is not the user's) the channel serves TCP only, and the reason goes to the log and standard error.
// An ending process takes its pipe file with it, whichever way it ends short of being killed: a
// file left behind would name a channel nobody serves.
void remove_pipe_file_at_exit() {
    if (pipe_file_at_exit[0] != '\0' && pipe_file_owner == sys_get_pid()) {
        btk::local_socket::remove_file(pipe_file_at_exit);
        pipe_file_at_exit[0] = '\0';
    }
}

// Null clears the note. An atexit function cannot be taken back, so the hook is added at most once
// and acts on whatever path is noted when the process ends; an empty one gives it nothing to do.
void note_pipe_file(const char* path) {
    btk_snprintf(pipe_file_at_exit, sizeof pipe_file_at_exit, "%s", path != nullptr ? path : "");
    pipe_file_owner = sys_get_pid();
    if (!pipe_exit_hook_added && path != nullptr) {
        pipe_exit_hook_added = std::atexit(remove_pipe_file_at_exit) == 0;
    }
}

// Has no result because the pipe is an extra: the in channel counts as open without it.
void open_pipe_channel(int32_t program, int32_t version) {
    char path[256];
    if (!comm_pipe_path(program, path, sizeof path)) {
        log2("open_in_channel", "no folder for the pipe; TCP only\n");
        return;
    }
    std::string error;
    const int fd = btk::local_socket::listen_at(path, 16, &error);
    SVCXPRT* transport = fd < 0 ? nullptr : svctcp_create(fd, 0, 0);
    if (transport == nullptr ||
        !svc_register(transport, static_cast<rpcprog_t>(program), static_cast<rpcvers_t>(version),
                      peer_dispatch_sunrpc_VER_2_0, 0)) {
        // Once a transport exists it owns the descriptor, and svc_destroy closes it. Only without
        // a transport is the descriptor closed directly; doing both would close it twice.
        if (transport != nullptr) {
            svc_destroy(transport);
        } else if (fd >= 0) {
            btk_closesocket(fd);
        }
        if (fd >= 0) {
            // The listener made the file; with no channel behind it, it goes now.
            btk::local_socket::remove_file(path);
        }
        if (error.empty()) {
            error = "the pipe could not be registered";
        }
        redir_fprintf(stderr, "open_in_channel: %s; TCP only\n", error.c_str());
        log2("open_in_channel", error.c_str());
        return;
    }
    pipe_transport = transport;
    rpc_transport_map_insert(transport);
    pipe_file = path;
    note_pipe_file(path);
}

void close_pipe_channel() {
    if (pipe_transport == nullptr) {
        return;
    }
    // The map entry goes first, because xp_fd can no longer be read once svc_destroy has freed the
    // transport.
    rpc_transport_map_remove(pipe_transport->xp_fd);
    svc_destroy(pipe_transport);
    pipe_transport = nullptr;
    btk::local_socket::remove_file(pipe_file);
    pipe_file.clear();
    note_pipe_file(nullptr);
}

} // namespace

// Binds and listens, wraps the socket in a transport, enters it in the port map and then registers
// the dispatcher, undoing the earlier steps when a later one fails. On success the number actually
// registered replaces the placeholder in in_channel_address, where comm_layer_initialize and
// launch_msg_module find it. The pipe is opened last, and its failure does not change the result.
int open_in_channel() {
    PeerChannelAddress address = {};
    get_in_channel_address(&address);
    uint16_t port = 0;
    const int fd = bound_socket(&port);
    if (fd < 0 || btk_listen(fd, 16) != 0) {
        if (fd >= 0) {
            btk_closesocket(fd);
        }
        log2("open_in_channel", "Unable to Register RPC service \n");
        return 0;
    }
    SVCXPRT* transport = svctcp_create(fd, 0, 0);
    if (transport == nullptr) {
        btk_closesocket(fd);
        log2("open_in_channel", "Unable to Register RPC service \n");
        return 0;
    }
    int32_t program = address.program;
    bool registered = false;
    // The placeholder accepts any free transient number; a fixed program number is tried once and
    // fails if the port map refuses it.
    if (program == kProgramPlaceholder) {
        registered = register_transient(address.version, port, &program) != 0;
        if (!registered) {
            log2("open_in_channel", "register_cback_service_address failed \n");
        }
    } else {
        registered = ulmar_rpc::pmap_set(static_cast<uint32_t>(program),
                                         static_cast<uint32_t>(address.version), IPPROTO_TCP, port) != 0;
    }
    // Protocol 0: the port map is written by us above, not by the RPC library.
    if (!registered ||
        !svc_register(transport, static_cast<rpcprog_t>(program), static_cast<rpcvers_t>(address.version),
                      peer_dispatch_sunrpc_VER_2_0, 0)) {
        // The mapping has to go again, or it would send clients to a port that nobody serves.
        if (registered) {
            ulmar_rpc::pmap_unset(static_cast<uint32_t>(program), static_cast<uint32_t>(address.version));
        } else {
            log2("open_in_channel", "Unable to Register RPC service \n");
        }
        // This closes the listening descriptor as well, so there is no separate close on this
        // path.
        svc_destroy(transport);
        return 0;
    }
    address.program = program;
    set_in_channel_address(&address);
    in_transport = transport;
    rpc_transport_map_insert(transport);
    in_listener = fd;
    in_program = program;
    in_version = address.version;
    open_pipe_channel(program, address.version);
    return 1;
}

// Does nothing when the channel is not open, so it can be called again. It leaves the TCP port's
// entry in the port map to shutdown_in_channel, which withdraws it first.
void close_in_channel() {
    if (in_transport == nullptr) {
        return;
    }
    // Goes from the registered version down to 0; a channel of version 2 unregisters 2, 1 and 0.
    for (int32_t version = in_version; version >= 0; --version) {
        svc_unregister(static_cast<rpcprog_t>(in_program), static_cast<rpcvers_t>(version));
    }
    close_pipe_channel();
    rpc_transport_map_remove(in_transport->xp_fd);
    svc_destroy(in_transport);
    in_transport = nullptr;
    in_listener = -1;
}

// The port map entries go before the channel closes: afterwards in_transport is null and the test
// here would skip them. The type is tested before it may be reset. A nonzero argument makes the
// next initialization fill the address in anew, while 0 keeps it, program number included.
void shutdown_in_channel(int mark_uninitialized) {
    if (in_channel_address.address_type == kAddressRpc && in_transport != nullptr) {
        for (int32_t version = in_version; version >= 0; --version) {
            ulmar_rpc::pmap_unset(static_cast<uint32_t>(in_program), static_cast<uint32_t>(version));
        }
    }
    if (mark_uninitialized) {
        in_channel_address.address_type = kAddressUninitialized;
    }
    close_in_channel();
}

// Stores the address as text values under fixed keys, the numbers in decimal and 8 address bytes
// in hex. The first put that fails ends the work with its result, and values stored before it stay
// in the record.
int nms_put_peer_address(const PeerChannelAddress* address, void* record, nms_put_fn put,
                         hex_encode_fn encode) {
    char value[64];
    int ok = 0;
    btk_snprintf(value, sizeof value, "%d", address->address_version);
    if (!(ok = put(record, "_RPC_Peer_address_version", value))) {
        return ok;
    }
    btk_snprintf(value, sizeof value, "%d", address->address_type);
    if (!(ok = put(record, "_RPC_Peer_channel_address_type", value))) {
        return ok;
    }
    btk_snprintf(value, sizeof value, "%ld", static_cast<long>(address->program));
    if (!(ok = put(record, "_RPC_number", value))) {
        return ok;
    }
    btk_snprintf(value, sizeof value, "%d", address->version);
    if (!(ok = put(record, "_RPC_version", value))) {
        return ok;
    }
    if (!encode(address->address, 8, value)) {
        return 0;
    }
    if (!(ok = put(record, "_RPC_inetaddr", value))) {
        return ok;
    }
    btk_snprintf(value, sizeof value, "%d", address->length);
    return put(record, "_RPC_inetaddrlen", value);
}

// Reads back what nms_put_peer_address stored. The result comes from getmem and passes to the
// caller; if a required value is missing or the hex text cannot be decoded, it is freed here and
// *out is left untouched.
int nms_get_peer_address(PeerChannelAddress** out, void* record, nms_get_fn get, hex_decode_fn decode) {
    auto* address = static_cast<PeerChannelAddress*>(getmem(sizeof(PeerChannelAddress)));
    if (address == nullptr) {
        return 0;
    }
    std::memset(address, 0, sizeof *address);
    const auto number = [&](const char* key, int32_t* field) {
        const char* text = get(record, key);
        if (text == nullptr) {
            return false;
        }
        *field = static_cast<int32_t>(std::strtol(text, nullptr, 10));
        return true;
    };
    const char* hex = nullptr;
    if (!number("_RPC_Peer_address_version", &address->address_version) ||
        !number("_RPC_Peer_channel_address_type", &address->address_type) ||
        !number("_RPC_number", &address->program) || !number("_RPC_version", &address->version) ||
        (hex = get(record, "_RPC_inetaddr")) == nullptr || !decode(hex, address->address, 8)) {
        freemem(address);
        return 0;
    }
    // The length is optional: a record without it still succeeds, with the 0 from the memset.
    number("_RPC_inetaddrlen", &address->length);
    *out = address;
    return 1;
}

// A null *buffer asks for a new one, which the caller then owns and releases with freemem. On
// failure a buffer allocated here is freed and *buffer becomes null again, while one supplied by
// the caller is not freed.
int xdr_encode_peer_address(char** buffer, const PeerChannelAddress* address, u_int* length) {
    bool allocated = false;
    if (*buffer == nullptr) {
        *buffer = static_cast<char*>(getmem(kAddressBufferBytes));
        if (*buffer == nullptr) {
            return 0;
        }
        allocated = true;
    }
    XDR* xdrs = nullptr;
    // The XDR routine takes a pointer it may write through, since the same routine also decodes;
    // the copy keeps the caller's const address out of its reach.
    PeerChannelAddress copy = *address;
    if (!xdrmem_open_encode(*buffer, kAddressBufferBytes, &xdrs)) {
        if (allocated) {
            freemem(*buffer);
            *buffer = nullptr;
        }
        return 0;
    }
    const bool ok = xdr_PeerChannelAddress(xdrs, &copy) != 0;
    xdrmem_close(xdrs, length);
    if (!ok && allocated) {
        freemem(*buffer);
        *buffer = nullptr;
    }
    return ok ? 1 : 0;
}

// Follows the ownership rule of the encoder: a null *address is allocated here and passes to the
// caller on success, and a given record is filled in place and not freed on failure.
int xdr_decode_peer_address(PeerChannelAddress** address, char* buffer) {
    bool allocated = false;
    if (*address == nullptr) {
        *address = static_cast<PeerChannelAddress*>(getmem(sizeof(PeerChannelAddress)));
        if (*address == nullptr) {
            return 0;
        }
        // Decoding starts from zeros, so no pointer or field in the new record holds leftover
        // memory.
        std::memset(*address, 0, sizeof **address);
        allocated = true;
    }
    XDR* xdrs = nullptr;
    if (!xdrmem_open_decode(buffer, kAddressBufferBytes, &xdrs)) {
        if (allocated) {
            freemem(*address);
            *address = nullptr;
        }
        return 0;
    }
    const bool ok = xdr_PeerChannelAddress(xdrs, *address) != 0;
    xdrmem_close(xdrs, nullptr);
    if (!ok && allocated) {
        freemem(*address);
        *address = nullptr;
    }
    return ok ? 1 : 0;
}

int get_msg_module_exe_path(char* buffer) {
    const char* path = btk_getenv("OZM_COMM_MSG_EXE");
    if (path == nullptr) {
        return 0;
    }
    std::strcpy(buffer, path);
    return 1;
}

// Only a change of program or version drops the existing client; setting the same pair again keeps
// the connection.
void mm_connect_local_set(int32_t program, int32_t version) {
    if (local_mm_client != nullptr && (program != local_mm_program || version != local_mm_version)) {
        clnt_destroy(local_mm_client);
        local_mm_client = nullptr;
    }
    local_mm_program = program;
    local_mm_version = version;
}

// Connects on first use to the pair given to mm_connect_local_set and keeps the client for later
// calls, so callers must not destroy it. This client is separate from mm_channel and does not
// follow mm_address. On failure the result is null, and the next call tries again.
CLIENT* mm_connect_local() {
    if (local_mm_client != nullptr) {
        return local_mm_client;
    }
    PeerChannelAddress address = {};
    address.address_type = kAddressRpc;
    address.program = local_mm_program;
    address.version = local_mm_version;
    address.length = comm_own_address_bytes(address.address);
    local_mm_client = address.length != 0 ? peer_client_create(&address) : nullptr;
    if (local_mm_client == nullptr) {
        redir_fprintf(stderr, "UNABLE TO CONNECT TO THE COMM MESSAGE MODULE\n");
    }
    return local_mm_client;
}

int start_server_process(const char* exec_path, int32_t program, int32_t version) {
    if (exec_path == nullptr) {
        return 0;
    }
    int32_t number = program;
    if (program == kProgramPlaceholder) {
        // The started server learns a number that this process holds registered.
        number = rpc_register_service_tcp(0, kProgramPlaceholder, 0, serve_nothing);
        if (number == -1) {
            log2("start_server_process", "Unable to register RPC Service");
            return 0;
        }
    }
    (void)version;
    if (!ozm_start_background_process("%s %d %d %d", exec_path, number, 1, btk_process_id())) {
        return 0;
    }
    raise_noncontinuable();
}

} // extern "C"
