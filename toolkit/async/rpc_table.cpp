#include "toolkit/async/rpc_table.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/background_run.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/host_cache.h"
#include "toolkit/async/comm_layer.h"
#include "toolkit/async/foreign_program.h"
#include "toolkit/async/handle_io.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/session_engine.h"
#include "toolkit/async/session_stack.h"
#include "toolkit/async/tcp_client.h"
#include "toolkit/async/transport.h"
#include "toolkit/async/xdr_ext.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int32_t kServerStartWaitSeconds = 200;
constexpr int kDataTextMax = 260;

rpc_table_entry* rows() {
    static rpc_table_entry* table = [] {
        auto* t = new rpc_table_entry[kRpcTableRows]();
        for (int i = 0; i < kRpcTableRows; ++i) {
            t[i].current_server = -1;
            t[i].prod_pipe_socket = -1;
            t[i].prod_pipe_fd = -1;
            t[i].reverse_pipe_socket = -1;
        }
        return t;
    }();
    return table;
}

peer_handle server_peers[kRpcPeerTableTypes][kRpcMaxServerSpecs];
// The function each served interface selected last, by interface number.
int32_t selected_function[kRpcTableRows];
int32_t starting_slot = -1;

void log_at(int level, const char* area, const char* text) {
    ozm_net_log_at(level, area, "%s", text);
}

void name_to_wide(const char* name, char16_t* out, size_t capacity) {
    size_t i = 0;
    for (; name != nullptr && name[i] != '\0' && i + 1 < capacity; ++i) {
        out[i] = static_cast<unsigned char>(name[i]);
    }
    out[i] = 0;
}

std::string wide_to_name(const char16_t* name) {
    std::string out;
    for (; *name != 0; ++name) {
        out.push_back(static_cast<char>(*name));
    }
    return out;
}

void copy_text(char* out, size_t capacity, const char* text) {
    std::snprintf(out, capacity, "%s", text != nullptr ? text : "");
}

// The canonical name of a host, empty when it does not resolve.
std::string canonical_host(const char* host) {
    if (host == nullptr) {
        return "";
    }
    const addrinfo* info = ozm_gethostbyname(host);
    if (info == nullptr) {
        return "";
    }
    return info->ai_canonname != nullptr ? info->ai_canonname : host;
}

bool same_host(const char* a, const char* b) {
    const std::string ca = canonical_host(a);
    const std::string cb = canonical_host(b);
    return ca == cb;
}

// The selector and dispatcher of a served interface. The engine asks the selector with the function
// number; the dispatcher then runs the row's service routine of that function.
int dispatch(int32_t interface, void** in_cell, void (*release)(void*, void*), void* release_argument,
             void** out_cell, void** out_free_cell) {
    const int32_t type_index = interface % kRpcCallbackInterfaceBase;
    const rpc_table_entry* row = get_rpc_table_entry16(type_index);
    const int32_t function = selected_function[interface];
    rpc_service_routine routine =
        row != nullptr && row->services != nullptr && function >= 0 && function < row->service_count
            ? row->services[function].routine
            : nullptr;
    if (routine == nullptr) {
        release(release_argument, *in_cell);
        *in_cell = nullptr;
        return 0;
    }
    void* request = *in_cell;
    rpc_reply_record* reply = routine(request);
    if (reply != nullptr && request != nullptr) {
        // The reply goes out under the request's function code.
        reply->function_code = interface >= kRpcCallbackInterfaceBase
                                   ? static_cast<rpc_call_header_cs*>(request)->function_code
                                   : static_cast<rpc_call_header*>(request)->function_code;
    }
    *out_cell = reply;
    *out_free_cell = nullptr;
    // Routines answer static or own replies; the request is theirs no longer.
    release(release_argument, request);
    *in_cell = nullptr;
    return 1;
}

template <int32_t Interface>
int dispatcher(void** in_cell, void (*release)(void*, void*), void* release_argument, void** out_cell,
               void** out_free_cell) {
    return dispatch(Interface, in_cell, release, release_argument, out_cell, out_free_cell);
}

template <int32_t Interface> comm_service_fn selector(int32_t function_number) {
    const rpc_table_entry* row = get_rpc_table_entry16(Interface % kRpcCallbackInterfaceBase);
    if (row == nullptr || function_number < 0 || function_number >= row->service_count) {
        return nullptr;
    }
    selected_function[Interface] = function_number;
    return reinterpret_cast<comm_service_fn>(dispatcher<Interface>);
}

comm_service_generator selector_of(int32_t interface) {
    switch (interface) {
    case 0:
        return selector<0>;
    case 1:
        return selector<1>;
    case 2:
        return selector<2>;
    case 10:
        return selector<10>;
    case 11:
        return selector<11>;
    case 12:
        return selector<12>;
    default:
        return nullptr;
    }
}

comm_coder_generator generator(rpc_cell_coder (*finder)(int32_t)) {
    return reinterpret_cast<comm_coder_generator>(finder);
}

void fill_row(rpc_table_entry* row, const rpc_service_entry* services, int32_t count,
              rpc_record_coder sc_request, rpc_record_coder sc_reply, rpc_record_coder cs_request,
              rpc_record_coder cs_reply, int32_t sc_request_size, int32_t sc_reply_size,
              int32_t cs_request_size, int32_t cs_reply_size) {
    row->services = services;
    row->service_count = count;
    row->sc_request = sc_request;
    row->sc_reply = sc_reply;
    row->cs_request = cs_request;
    row->cs_reply = cs_reply;
    row->sc_request_size = sc_request_size;
    row->sc_reply_size = sc_reply_size;
    row->cs_request_size = cs_request_size;
    row->cs_reply_size = cs_reply_size;
    row->set_up_mark = kRpcRowSetUp;
}

bool unknown_product(int32_t type_index, const char* area) {
    if (type_index >= 0 && type_index <= 2) {
        return false;
    }
    log_at(kNetLogLevel, area, "unknown product number. invoking crash\n");
    dbg_err_crash(area, "unknown product number %d", type_index);
    return true;
}

bool valid_slot(int32_t type_index, int32_t slot) {
    return type_index >= 0 && type_index < kRpcPeerTableTypes && slot >= 0 && slot < kRpcMaxServerSpecs;
}

bool program_changed_within(const rpc_server_spec* spec, int32_t program, int32_t seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (spec->program == program && std::chrono::steady_clock::now() < deadline) {
        comm_poll_and_serve(1, 0, 1, 0);
    }
    return spec->program != program;
}

} // namespace

extern "C" rpc_table_entry* get_rpc_table_entry16(int32_t index) {
    if (index < 0 || index >= kRpcTableRows) {
        redir_fprintf(stderr, "get_rpc_table_entry16: type index too large %d\n", index);
        return nullptr;
    }
    return &rows()[index];
}

extern "C" int rpc_row_is_set_up(int32_t index) {
    return index >= 0 && index < kRpcTableRows && rows()[index].set_up_mark == kRpcRowSetUp;
}

extern "C" int32_t rpc_comm_type_of(int32_t kind) {
    return kind == 0 ? kCommTypeRpc : kind == 1 ? kCommTypePipes : 0;
}

extern "C" int32_t rpc_peer_type_of(int32_t type_index) {
    return type_index == 1 || type_index == 2 || type_index == 11 || type_index == 12 ? 2 : 1;
}

extern "C" int rpc_set_prod_mode(int32_t type_index, int prod) {
    rpc_table_entry* row = get_rpc_table_entry16(type_index);
    if (row == nullptr) {
        return 0;
    }
    const int previous = row->prod;
    row->prod = prod;
    return previous;
}

extern "C" int rpc_client_mode_is_prod(int32_t type_index) {
    return type_index >= 0 && type_index < kRpcTableRows && rows()[type_index].prod != 0;
}

extern "C" void initialize_comm_app_interface(int32_t interface, comm_coder_generator request,
                                              comm_coder_generator reply, comm_service_generator selector) {
    if (!comm_register_request_coder_generator(interface, 0, request)) {
        log_at(kNetLogLevel, "initialize_comm_app_interface", "register_xdr_gen_fcn_req failed");
    }
    if (!comm_register_reply_coder_generator(interface, 0, reply)) {
        log_at(kNetLogLevel, "initialize_comm_app_interface", "register_xdr_gen_fcn_reply failed");
    }
    if (selector != nullptr && !comm_register_service_generator(interface, 0, selector)) {
        log_at(kNetLogLevel, "initialize_comm_app_interface", "register_svc_gen_fcn failed");
    }
}

extern "C" int setup_serverside_rpc(int32_t t, const rpc_service_entry* services, int32_t count,
                                    rpc_record_coder sc_request, rpc_record_coder sc_reply,
                                    rpc_record_coder cs_request, rpc_record_coder cs_reply,
                                    int32_t sc_request_size, int32_t sc_reply_size, int32_t cs_request_size,
                                    int32_t cs_reply_size, int32_t program, int32_t /*word1*/,
                                    int32_t /*word2*/, int32_t comm_kind) {
    ozm_log_status_update(2, 0, 2, ozm_net_log_stream(), "rpc_tools", nullptr);
    if (unknown_product(t, "setup_serverside_rpc")) {
        return kServerCallSetup;
    }
    if (comm_kind != 1 && program != kProgramPlaceholder) {
        PeerChannelAddress own = {};
        own.address_type = kAddressRpc;
        own.program = program;
        own.version = 2;
        own.length = comm_own_address_bytes(own.address);
        if (mm_mode_uses_message_module()) {
            if (!comm_layer_is_initialized()) {
                set_mm_address(&own);
            }
        } else {
            if (rpc_registration_is_stale(t, program, 2, 0)) {
                ulmar_rpc::pmap_unset(static_cast<uint32_t>(program), 2);
            }
            set_in_channel_address(&own);
        }
    }
    if (!comm_layer_initialize_via_hook()) {
        return kServerCallSetup;
    }
    int32_t own_program = program;
    if (comm_kind != 1) {
        PeerChannelAddress address = {};
        if (mm_mode_uses_message_module()) {
            get_mm_address(&address);
        } else {
            get_in_channel_address(&address);
        }
        own_program = address.program;
    }
    const int32_t port2 = rpc_own_program_port(own_program, 2);
    rpc_table_entry* row = get_rpc_table_entry16(t);
    rpc_table_entry* callback_row = get_rpc_table_entry16(t + kRpcCallbackInterfaceBase);
    for (rpc_table_entry* r : {row, callback_row}) {
        fill_row(r, services, count, sc_request, sc_reply, cs_request, cs_reply, sc_request_size,
                 sc_reply_size, cs_request_size, cs_reply_size);
        r->comm_type = rpc_comm_type_of(comm_kind);
    }
    if (get_mm_mode() == 2 && row->comm_type == kCommTypeRpc) {
        ulmar_rpc::pmap_unset(static_cast<uint32_t>(own_program), 1);
        const int registered = rpc_register_service_tcp(t, own_program, port2, peer_dispatch_v1_server);
        if (registered == -1) {
            return kServerCallSetup;
        }
        own_program = registered;
    }
    row->own_program = own_program;
    callback_row->own_program = own_program;
    const int32_t callback_interface = t + kRpcCallbackInterfaceBase;
    initialize_comm_app_interface(callback_interface, generator(xdr_client_to_server_in16top),
                                  generator(xdr_client_to_server_out16top), selector_of(callback_interface));
    initialize_comm_app_interface(t, generator(xdr_server_to_client_in16top),
                                  generator(xdr_server_to_client_out16top), nullptr);
    return 1;
}

extern "C" int setup_clientside_rpc(int32_t i, const rpc_service_entry* services, int32_t count,
                                    rpc_record_coder sc_request, rpc_record_coder sc_reply,
                                    rpc_record_coder cs_request, rpc_record_coder cs_reply,
                                    int32_t sc_request_size, int32_t sc_reply_size, int32_t cs_request_size,
                                    int32_t cs_reply_size, const rpc_function_flag* flags,
                                    int32_t flag_count) {
    ozm_log_status_update(2, 1, 2, ozm_net_log_stream(), "rpc_tools", nullptr);
    if (unknown_product(i, "setup_clientside_rpc")) {
        return 0;
    }
    if (!comm_layer_initialize_via_hook()) {
        redir_fprintf(stderr, "ERROR: could not initialize commn layer \n");
        return 0;
    }
    rpc_table_entry* row = get_rpc_table_entry16(i);
    PeerChannelAddress address = {};
    if (mm_mode_uses_message_module()) {
        get_mm_address(&address);
    }
    row->own_program = address.program;
    fill_row(row, services, count, sc_request, sc_reply, cs_request, cs_reply, sc_request_size, sc_reply_size,
             cs_request_size, cs_reply_size);
    row->spec_count = i == 0 ? kRpcFirstOrdinarySlot : 0;
    row->flags = flags;
    row->flag_count = flag_count;
    // The CAD session serves the calls of interface i (selector) and sends callbacks on 10 + i.
    initialize_comm_app_interface(i, generator(xdr_server_to_client_in16top),
                                  generator(xdr_server_to_client_out16top),
                                  i == 2 ? nullptr : selector_of(i));
    initialize_comm_app_interface(i + kRpcCallbackInterfaceBase, generator(xdr_client_to_server_in16top),
                                  generator(xdr_client_to_server_out16top), nullptr);
    return 1;
}

extern "C" rpc_service_routine rpc_service_routine_of(int32_t function_number) {
    const rpc_table_entry* row = get_rpc_table_entry16(0);
    if (row->services == nullptr || function_number < 0 || function_number >= row->service_count) {
        return nullptr;
    }
    return row->services[function_number].routine;
}

extern "C" rpc_service_routine rpc_last_selected_routine() {
    return rpc_service_routine_of(selected_function[0]);
}

extern "C" int rpc_comm_reset(int32_t type_index) {
    rpc_table_entry* row = get_rpc_table_entry16(type_index);
    if (row == nullptr || row->set_up_mark != kRpcRowSetUp) {
        return 0;
    }
    if (row->channel_comm_type == kCommTypePipes) {
        const rpc_unwanted_signals_blocked quiet;
        for (rpc_conn_record& conn : row->async_conn) {
            if (conn.listen_socket > 0) {
                btk_closesocket(conn.listen_socket);
            }
            conn.listen_socket = -1;
        }
        for (int* fd : {&row->prod_pipe_socket, &row->reverse_pipe_socket}) {
            if (*fd >= 0) {
                btk_closesocket(*fd);
            }
            *fd = -1;
        }
        if (row->prod_pipe_fd >= 0) {
            btk_close(row->prod_pipe_fd);
        }
        row->prod_pipe_fd = -1;
    }
    return 1;
}

// Server specs.

extern "C" int setup_rpc_server(int32_t t, int32_t s, rpc_server_spec* spec, const char* name,
                                int32_t program, int32_t comm_kind, double release, const char* exec,
                                const char* data) {
    ozm_net_log_at(kNetLogLevel, "setup_rpc_server", "Entered. rpcnum=%d\n", program);
    *spec = {};
    const bool direct = (comm_kind & kRpcDirectServerBit) != 0;
    spec->comm_type = rpc_comm_type_of(comm_kind & ~kRpcDirectServerBit);
    spec->program = program;
    name_to_wide(name, spec->name, sizeof spec->name / sizeof spec->name[0]);
    copy_text(spec->exec, sizeof spec->exec, exec);
    copy_text(spec->data, sizeof spec->data, data);
    int32_t comm_version = 1;
    int32_t peer_type = 1;
    if (s >= kRpcFirstOrdinarySlot) {
        if (direct) {
            comm_version = 0;
            peer_type = 3;
        }
    } else if (t == 0 && s >= 0 && get_rpc_table_entry16(0)->async_conn[s].port != 0) {
        comm_version = 0;
        peer_type = 5;
    }
    PeerChannelAddress address = {};
    if (spec->comm_type == kCommTypeRpc) {
        if (!make_sunrpc_add_byname(&address, program, name)) {
            spec->program = 0;
            log_at(kNetLogLevel, "setup_rpc_server",
                   "add_peer failed - cannot resolve the peer name to IP address?");
            return 0;
        }
        if (comm_version == 1) {
            address.version = 2;
            peer_type = rpc_peer_type_of(t);
        } else {
            address.version = 1;
        }
    } else {
        peer_type = 3;
    }
    if (release >= 18.05) {
        comm_version = 2;
    } else if (comm_version == 1) {
        comm_version = -1;
    }
    peer_handle peer = {};
    if (!add_peer("Ozm/Develop", spec->comm_type, comm_version, t, program, &address, peer_type, &peer)) {
        spec->program = 0;
        log_at(kNetLogLevel, "setup_rpc_server", "add_peer failed");
        return 0;
    }
    ozm_net_log_at(kNetLogLevel, "setup_rpc_server", "added peer with mm rpc number %ld.%d\n",
                   static_cast<long>(program), address.version);
    if (spec->comm_type == kCommTypePipes) {
        spec->conn_state = kConnHandles;
        // Ours are the outer ends: we write requests into the first pipe and read answers from the second.
        int server_read = -1;
        int our_write = -1;
        int our_read = -1;
        int server_write = -1;
        if (nt_pipe_create(&server_read, &our_write) != 0 || nt_pipe_create(&our_read, &server_write) != 0) {
            for (const int handle : {server_read, our_write}) {
                if (handle >= 0) {
                    btk_close(handle);
                }
            }
            redir_fprintf(stderr, "client cannot create pipe\n");
            invalidate_peer(peer);
            spec->program = 0;
            return 0;
        }
        spec->pipes = 1;
        spec->process_index = rpc_start_foreign_program(spec->exec, spec->data, program, server_read, server_write);
        // The server holds its own ends now; ours would keep its input from ever ending.
        btk_close(server_read);
        btk_close(server_write);
        unsigned char channel[kPeerChannelSize] = {};
        const bool opened = comm_pipe_record_open(our_read, our_write, 1, channel) != 0;
        if (!opened || !set_peer_out_channel(peer, channel)) {
            if (opened) {
                comm_pipe_record_close(channel);
            } else {
                btk_close(our_read);
                btk_close(our_write);
            }
            invalidate_peer(peer);
            spec->program = 0;
            return 0;
        }
        RpcServerPeerTableSet(t, s, peer);
        return 1;
    }
    if (spec->comm_type != kCommTypeRpc) {
        invalidate_peer(peer);
        spec->program = 0;
        ozm_net_log_at(kNetLogLevel, "add_rpc_server", "selected communication type not supported\n");
        return 0;
    }
    int32_t type = 0;
    get_peer_type(peer, &type);
    if ((type == 1 || type == 2) && spec->exec[0] != '\0') {
        if (std::strchr(spec->data, '"') != nullptr) {
            invalidate_peer(peer);
            spec->program = 0;
            return 0;
        }
        PeerChannelAddress mm = {};
        get_mm_address(&mm);
        starting_slot = s;
        ozm_start_background_process("%s \"-rpc:%d:%s\"", spec->exec, mm.program, spec->data);
        const bool reported = program_changed_within(spec, program, kServerStartWaitSeconds);
        invalidate_peer(peer);
        if (!reported) {
            return 0;
        }
        rpc_server_peer_get(t, s, &peer);
    } else if (type != 1 && type != 2) {
        // A direct server has no message module: its requests go to the resolved host.
        spec->conn_state = kConnDirect;
        PeerChannelAddress requests = address;
        requests.address_version = 1;
        if (!set_peer_out_request_channel(peer, &requests)) {
            log_at(kNetLogLevel, "setup_rpc_server", "set_peer_out_request_address failed");
        }
        if (type == 5) {
            set_peer_compat_info(peer, 0, get_rpc_table_entry16(0)->async_conn[s].port);
        }
    }
    RpcServerPeerTableSet(t, s, peer);
    return 1;
}

extern "C" int rpc_find_free_server_slot(int32_t t) {
    rpc_table_entry* row = get_rpc_table_entry16(t);
    if (row == nullptr) {
        return -1;
    }
    const int32_t first = t == 0 ? kRpcFirstOrdinarySlot : 0;
    for (int32_t s = row->spec_count - 1; s >= first; --s) {
        if (row->specs[s].program == 0) {
            return s;
        }
    }
    if (row->spec_count < kRpcMaxServerSpecs) {
        return row->spec_count++;
    }
    return -1;
}

extern "C" int rpc_add_server_by_name(int32_t t, const char* name, int32_t program, int32_t comm_kind,
                                      double release, const char* exec, const char* data) {
    const int32_t slot = rpc_find_free_server_slot(t);
    if (slot < 0) {
        return -1;
    }
    rpc_table_entry* row = get_rpc_table_entry16(t);
    return setup_rpc_server(t, slot, &row->specs[slot], name, program, comm_kind, release, exec, data) ? slot
                                                                                                       : -1;
}

extern "C" int setup_async_rpc_server(int32_t t, int index, const char* name, int32_t program,
                                      int32_t comm_kind, double release, const char* exec, const char* data) {
    if (index < 0 || index >= kAsyncServerCount) {
        ozm_net_log_at(kNetLogLevel, "setup_async_rpc_server", "Invalid server index %d", index);
        return -1;
    }
    rpc_table_entry* row = get_rpc_table_entry16(t);
    return setup_rpc_server(t, index, &row->specs[index], name, program, comm_kind, release, exec, data)
               ? index
               : -1;
}

extern "C" int rpc_server_data_equal(const char* a, const char* b) {
    auto normal = [](const char* text) {
        std::string out = text != nullptr ? text : "";
        for (char& c : out) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        while (!out.empty() && out.back() == '\\') {
            out.pop_back();
        }
        return out == "." ? std::string() : out;
    };
    return normal(a) == normal(b);
}

extern "C" int subtract_one_rpc_server(int32_t t, int32_t s, int32_t comm_kind, const char* exec,
                                       const char* data) {
    rpc_table_entry* row = get_rpc_table_entry16(t);
    if (row == nullptr || s < 0 || s >= kRpcMaxServerSpecs) {
        return 0;
    }
    rpc_server_spec& spec = row->specs[s];
    if (std::strcmp(spec.exec, exec != nullptr ? exec : "") != 0) {
        ozm_net_log_at(kNetLogLevel, "subtract_one_rpc_server",
                       "progid %d mismatch: spec host '%s', arg host '%s'", spec.program, spec.exec,
                       exec != nullptr ? exec : "");
        return 0;
    }
    if (spec.data[0] != '\0' && !rpc_server_data_equal(spec.data, data)) {
        ozm_net_log_at(kNetLogLevel, "subtract_one_rpc_server",
                       "progid %d mismatch: spec data '%s', arg data '%s'", spec.program, spec.data,
                       data != nullptr ? data : "");
        return 0;
    }
    const int32_t comm_type = rpc_comm_type_of(comm_kind & ~kRpcDirectServerBit);
    if (comm_type != spec.comm_type) {
        ozm_net_log_at(kNetLogLevel, "subtract_one_rpc_server",
                       "progid %d mismatch: spec comm %d, arg comm %d", spec.program, spec.comm_type,
                       comm_type);
        return 0;
    }
    if (valid_slot(t, s)) {
        invalidate_peer(server_peers[t][s]);
        server_peers[t][s] = {};
    }
    spec = {};
    return 1;
}

extern "C" int subtract_rpc_server(int32_t t, const char* host, int32_t program, int32_t comm_kind,
                                   const char* exec, const char* data) {
    rpc_table_entry* row = get_rpc_table_entry16(t);
    if (row == nullptr) {
        return 0;
    }
    bool found = false;
    int result = 1;
    for (int32_t s = 0; s < row->spec_count; ++s) {
        if (row->specs[s].program != program || !same_host(wide_to_name(row->specs[s].name).c_str(), host)) {
            continue;
        }
        found = true;
        result = subtract_one_rpc_server(t, s, comm_kind, exec, data) && result;
    }
    if (!found) {
        ozm_net_log_at(0, "subtract_rpc_server", "server spec for progid %d does not exist", program);
        return 0;
    }
    return result;
}

extern "C" int rpc_register_server_peer(int32_t t, int32_t slot, const char* name, int32_t program,
                                        peer_handle peer, int reporting) {
    rpc_table_entry* row = get_rpc_table_entry16(t);
    if (row == nullptr) {
        return 0;
    }
    row->prod = 1;
    if (reporting) {
        slot = starting_slot;
        if (slot < 0 || slot >= kRpcMaxServerSpecs) {
            return 0;
        }
        name_to_wide(name, row->specs[slot].name, sizeof row->specs[slot].name / sizeof(char16_t));
        row->specs[slot].program = program;
    } else {
        if (slot < 0) {
            slot = rpc_find_free_server_slot(t);
        }
        if (slot < 0 || slot >= kRpcMaxServerSpecs) {
            return 0;
        }
        rpc_server_spec& spec = row->specs[slot];
        spec = {};
        spec.comm_type = kCommTypeRpc;
        name_to_wide(name, spec.name, sizeof spec.name / sizeof(char16_t));
        spec.program = program;
        if (slot >= row->spec_count) {
            row->spec_count = slot + 1;
        }
    }
    return RpcServerPeerTableSet(t, slot, peer);
}

extern "C" int rpc_remove_server_spec(int32_t program) {
    rpc_table_entry* row = get_rpc_table_entry16(0);
    for (int32_t s = kRpcFirstOrdinarySlot; s < row->spec_count; ++s) {
        if (row->specs[s].program != program) {
            continue;
        }
        for (int32_t k = s; k + 1 < row->spec_count; ++k) {
            row->specs[k] = row->specs[k + 1];
        }
        row->specs[row->spec_count - 1] = {};
        --row->spec_count;
        return 1;
    }
    return 0;
}

extern "C" void rpc_clear_async_server_specs() {
    rpc_table_entry* row = get_rpc_table_entry16(0);
    for (int s = 0; s < kAsyncServerCount; ++s) {
        row->specs[s] = {};
    }
}

extern "C" int32_t rpc_server_spec_prog(int32_t t, int32_t slot) {
    const rpc_table_entry* row = get_rpc_table_entry16(t);
    return row != nullptr && slot >= 0 && slot < kRpcMaxServerSpecs ? row->specs[slot].program : 0;
}

extern "C" int rpc_set_current_server(int32_t t, int32_t slot) {
    rpc_table_entry* row = get_rpc_table_entry16(t);
    if (row == nullptr) {
        return -1;
    }
    row->current_server = slot;
    return slot;
}

extern "C" int rpc_select_current_server_by_prog(int32_t t, int32_t program) {
    rpc_table_entry* row = get_rpc_table_entry16(t);
    if (row == nullptr) {
        return -1;
    }
    for (int32_t s = 0; s < row->spec_count; ++s) {
        if (row->specs[s].program == program) {
            return rpc_set_current_server(t, s);
        }
    }
    return rpc_set_current_server(t, -1);
}

extern "C" int rpc_select_current_server(int32_t t, const char* data_host, int32_t program) {
    rpc_table_entry* row = get_rpc_table_entry16(t);
    if (row == nullptr) {
        return -1;
    }
    for (int32_t s = 0; s < row->spec_count; ++s) {
        if (row->specs[s].program == program &&
            same_host(wide_to_name(row->specs[s].name).c_str(), data_host)) {
            return rpc_set_current_server(t, s);
        }
    }
    return rpc_select_current_server_by_prog(t, program);
}

extern "C" int RpcServerPeerTableSet(int32_t t, int32_t slot, peer_handle peer) {
    if (!valid_slot(t, slot)) {
        dbg_err_crash("RpcServerPeerTableSet", "invalid index");
        return 0;
    }
    server_peers[t][slot] = peer;
    return 1;
}

extern "C" int rpc_server_peer_get(int32_t t, int32_t slot, peer_handle* out) {
    if (!valid_slot(t, slot)) {
        return 0;
    }
    *out = server_peers[t][slot];
    return 1;
}

extern "C" int rpc_find_server_slot_of_peer(peer_handle peer, int32_t* type_index, int32_t* slot) {
    for (int32_t t = 0; t < kRpcPeerTableTypes; ++t) {
        for (int32_t s = 0; s < kRpcMaxServerSpecs; ++s) {
            if (server_peers[t][s].index == peer.index && server_peers[t][s].serial == peer.serial) {
                *type_index = t;
                *slot = s;
                return 1;
            }
        }
    }
    return 0;
}

extern "C" int rpc_current_caller_server_slot(int32_t* type_index, int32_t* slot) {
    peer_handle caller = {};
    return get_handle_to_last_caller(&caller) && rpc_find_server_slot_of_peer(caller, type_index, slot);
}

extern "C" CLIENT* rpc_client_create(const char* host, uint32_t program, uint32_t version) {
    if (host == nullptr) {
        return nullptr;
    }
    std::string name = host;
    const addrinfo* info = ozm_gethostbyname(name.c_str());
    if (info == nullptr) {
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        info = ozm_gethostbyname(name.c_str());
    }
    if (info == nullptr || info->ai_addr == nullptr) {
        ozm_net_log_at(0, "rpc_client_create", "can't get host by name %s\n", host);
        return nullptr;
    }
    sockaddr_storage address = {};
    std::memcpy(&address, info->ai_addr, info->ai_addrlen);
    // Port 0: the port comes from the port registry.
    if (address.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = 0;
    } else {
        reinterpret_cast<sockaddr_in*>(&address)->sin_port = 0;
    }
    int socket = ulmar_rpc::kAnySocket;
    return ulmar_rpc::clnttcp_create(reinterpret_cast<sockaddr*>(&address), program, version, &socket, 0, 0);
}

extern "C" void rpc_client_destroy(CLIENT* client) {
    if (client != nullptr) {
        clnt_destroy(client);
    }
}

// Registration.

extern "C" int rpc_svc_register(SVCXPRT* transport, int32_t program, int32_t version,
                                rpc_dispatch_fn dispatcher) {
    const uint16_t port = transport->xp_port;
    if (!ulmar_rpc::pmap_set(static_cast<uint32_t>(program), static_cast<uint32_t>(version), IPPROTO_TCP,
                             port)) {
        return 0;
    }
    // Protocol 0: the port map is written above, not by the RPC library.
    if (!svc_register(transport, static_cast<rpcprog_t>(program), static_cast<rpcvers_t>(version), dispatcher,
                      0)) {
        ulmar_rpc::pmap_unset(static_cast<uint32_t>(program), static_cast<uint32_t>(version));
        return 0;
    }
    return 1;
}

extern "C" void rpc_svc_unregister(int32_t program, int32_t version) {
    svc_unregister(static_cast<rpcprog_t>(program), static_cast<rpcvers_t>(version));
    ulmar_rpc::pmap_unset(static_cast<uint32_t>(program), static_cast<uint32_t>(version));
}

extern "C" int32_t rpc_find_transient_program(SVCXPRT* transport, int32_t versions,
                                              rpc_dispatch_fn dispatcher) {
    constexpr int64_t kFirst = 0x40000000;
    constexpr int64_t kLast = 0x5FFFFFFF;
    // Bounded, as every scan of program numbers here.
    constexpr int kScanLimit = 4096;
    int tried = 0;
    for (int64_t candidate = kFirst; candidate <= kLast && tried < kScanLimit; ++candidate, ++tried) {
        const auto program = static_cast<int32_t>(candidate);
        int32_t version = 1;
        while (version <= versions && rpc_svc_register(transport, program, version, dispatcher)) {
            ++version;
        }
        if (version > versions) {
            return program;
        }
        for (int32_t v = 1; v < version; ++v) {
            rpc_svc_unregister(program, v);
        }
    }
    return 0;
}

extern "C" int rpc_registration_is_stale(int32_t type_index, int32_t program, int32_t version, int32_t port) {
    sockaddr_in own = {};
    ulmar_rpc::get_myaddress(&own);
    const uint32_t registered = ulmar_rpc::pmap_getport(&own, static_cast<uint32_t>(program),
                                                        static_cast<uint32_t>(version), IPPROTO_TCP);
    if (registered == 0 || static_cast<int32_t>(registered) == port) {
        return 0;
    }
    own.sin_port = htons(static_cast<uint16_t>(registered));
    int socket = ulmar_rpc::kAnySocket;
    CLIENT* client =
        ulmar_rpc::clnttcp_create(reinterpret_cast<sockaddr*>(&own), static_cast<uint32_t>(program),
                                  static_cast<uint32_t>(version), &socket, 0, 0);
    if (client == nullptr) {
        return 1;
    }
    timeval wait = {5, 0};
    const xdrproc_t none = ozm_xdr_proc<xdr_void>;
    const clnt_stat status = clnt_call(client, static_cast<rpcproc_t>(type_index * kRpcCodeUnit), none,
                                       nullptr, none, nullptr, wait);
    clnt_destroy(client);
    return status != RPC_SUCCESS && status != RPC_TIMEDOUT;
}

extern "C" int register_ver_1_rpc(int32_t type_index, int32_t program, int32_t port,
                                  rpc_dispatch_fn dispatcher, SVCXPRT* transport) {
    if (program == kProgramPlaceholder) {
        const int32_t found = rpc_find_transient_program(transport, 1, dispatcher);
        if (found == 0) {
            log_at(0, "register_ver_1_rpc", "Unable to register RPC Service");
            return -1;
        }
        return found;
    }
    if (rpc_registration_is_stale(type_index, program, 1, port)) {
        rpc_svc_unregister(program, 1);
    }
    if (!rpc_svc_register(transport, program, 1, dispatcher)) {
        ozm_net_log_at(0, "register_ver_1_rpc", "unable to register(%x, 1, tcp/tcp6).", program);
        return -1;
    }
    return program;
}

namespace {

std::map<unsigned, SVCXPRT*>& transport_map() {
    static auto* map = new std::map<unsigned, SVCXPRT*>;
    return *map;
}

int32_t listening_port(int socket) {
    sockaddr_storage address = {};
    unsigned length = sizeof address;
    if (btk_getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    // A pipe (a local socket) has no port.
    return address.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port) : -1;
}

} // namespace

extern "C" void rpc_transport_map_insert(SVCXPRT* transport) {
    if (transport != nullptr) {
        transport_map()[static_cast<unsigned>(transport->xp_fd)] = transport;
    }
}

extern "C" void rpc_transport_map_remove(int socket) {
    transport_map().erase(static_cast<unsigned>(socket));
}

extern "C" SVCXPRT* rpc_transport_map_find(int socket) {
    const auto found = transport_map().find(static_cast<unsigned>(socket));
    return found != transport_map().end() ? found->second : nullptr;
}

extern "C" SVCXPRT* rpc_transport_map_at_port(int32_t port) {
    if (port <= 0) {
        return nullptr;
    }
    for (const auto& [socket, transport] : transport_map()) {
        if (listening_port(static_cast<int>(socket)) == port) {
            return transport;
        }
    }
    return nullptr;
}

extern "C" int rpc_register_service_tcp(int32_t type_index, int32_t program, int32_t port,
                                        rpc_dispatch_fn dispatcher) {
    // A port that a transport of ours listens at already: the version goes onto that transport.
    if (SVCXPRT* existing = rpc_transport_map_at_port(port); existing != nullptr) {
        return register_ver_1_rpc(type_index, program, port, dispatcher, existing);
    }
    // A listener of our own on the loopback address: the transport takes it over.
    unsigned char bytes[32] = {};
    const int32_t length = comm_own_address_bytes(bytes);
    sockaddr_storage address = {};
    const int32_t address_length = sockaddr_fill(bytes, length, &address);
    const int fd = btk_socket(address.ss_family, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    // The version-2 port names the registration the stale check compares with; a port that no
    // transport of ours holds belongs to another process (the message module's), so the new
    // listener takes any free one.
    if (btk_bind(fd, reinterpret_cast<sockaddr*>(&address), static_cast<unsigned>(address_length)) != 0 ||
        btk_listen(fd, 16) != 0) {
        btk_closesocket(fd);
        return -1;
    }
    SVCXPRT* transport = svctcp_create(fd, 0, 0);
    if (transport == nullptr) {
        btk_closesocket(fd);
        return -1;
    }
    const int result = register_ver_1_rpc(type_index, program, port, dispatcher, transport);
    if (result == -1) {
        svc_destroy(transport);
    } else {
        rpc_transport_map_insert(transport);
    }
    return result;
}

extern "C" int32_t rpc_own_program_port(int32_t program, int32_t version) {
    sockaddr_in own = {};
    ulmar_rpc::get_myaddress(&own);
    return static_cast<int32_t>(ulmar_rpc::pmap_getport(&own, static_cast<uint32_t>(program),
                                                        static_cast<uint32_t>(version), IPPROTO_TCP));
}

extern "C" bool_t rpc_status_text_coder(XDR* xdrs, void* cell) {
    auto** slot = static_cast<rpc_status_text**>(cell);
    if (xdrs->x_op == XDR_FREE) {
        if (*slot != nullptr) {
            xdr_ozm_string(xdrs, &(*slot)->text, kDataTextMax);
            freemem(*slot);
            *slot = nullptr;
        }
        return 1;
    }
    if (*slot == nullptr) {
        if (xdrs->x_op == XDR_ENCODE) {
            return 0;
        }
        *slot = static_cast<rpc_status_text*>(getmem_null(sizeof(rpc_status_text)));
        if (*slot == nullptr) {
            return 0;
        }
        **slot = {};
    }
    rpc_status_text* record = *slot;
    if (!xdr_int(xdrs, &record->code)) {
        return 0;
    }
    return (record->code != -2 && record->code != -3) || xdr_ozm_string(xdrs, &record->text, kDataTextMax);
}
