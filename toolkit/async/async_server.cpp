#include "toolkit/async/async_server.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/host_cache.h"
#include "toolkit/async/message_module.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/rpc_table.h"
#include "toolkit/async/xdr_handles.h"
#include "toolkit/async/xdrsock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" const rpc_async_server rpc_async_server_table[kAsyncServerCount] = {
    {"ozm_user_program", 0, 0},
    {"ozm_ole_server", 399922, 399923},
    {"ozm_async_server_2", 399924, 399925},
    {"ozm_async_server_3", 399926, 399938},
    {"ozm_async_server_4", 0, 0},
    {"kadrel", 399930, 399931},
};

namespace {

int own_async_server_index = 0;
int parent_index = 0;
bool parent_index_set = false;
rpc_async_handler async_handler = nullptr;
void* async_context = nullptr;

XDR* new_stream() {
    auto* xdrs = static_cast<XDR*>(getmem_null(sizeof(XDR)));
    if (xdrs != nullptr) {
        std::memset(xdrs, 0, sizeof(XDR));
    }
    return xdrs;
}

void free_stream(XDR*& xdrs) {
    if (xdrs != nullptr) {
        xdr_destroy(xdrs);
        freemem(xdrs);
        xdrs = nullptr;
    }
}

// Both record streams of a record over its handles: a pipe pair, or one connected socket in both.
int attach_streams(rpc_conn_record* record, bool pipes) {
    record->send = new_stream();
    record->receive = new_stream();
    const auto create = pipes ? xdrpipe_create : xdrsock_create;
    if (record->send == nullptr || record->receive == nullptr ||
        !create(record->send, record->handle_a, XDR_ENCODE) ||
        !create(record->receive, record->handle_b, XDR_DECODE)) {
        freemem(record->send);
        freemem(record->receive);
        record->send = record->receive = nullptr;
        return 0;
    }
    record->connected = 1;
    return 1;
}

int attach_socket(rpc_conn_record* record, int socket) {
    record->handle_a = socket;
    record->handle_b = socket;
    return attach_streams(record, false);
}

// A connect's outcome: the socket attached to the record, or 0 with the failure logged.
int connect_and_attach(rpc_conn_record* record, int socket, const char* where) {
    if (socket < 0) {
        ozm_net_log_at(kNetLogLevel, where, "connect failed, error = %d", errno);
        return 0;
    }
    if (!attach_socket(record, socket)) {
        btk_closesocket(socket);
        return 0;
    }
    return 1;
}

int attach_handles(rpc_conn_record* record) {
    return attach_streams(record, true);
}

// The loopback address of the family this computer's channels use, with a port.
int32_t loopback_address(sockaddr_storage* out, int32_t port) {
    unsigned char bytes[32] = {};
    const int32_t length = comm_own_address_bytes(bytes);
    const int32_t size = sockaddr_fill(bytes, length, out);
    if (out->ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(out)->sin6_port = htons(static_cast<uint16_t>(port));
    } else {
        reinterpret_cast<sockaddr_in*>(out)->sin_port = htons(static_cast<uint16_t>(port));
    }
    return size;
}

bool bind_port(int socket, int32_t port) {
    sockaddr_storage address = {};
    const int32_t size = loopback_address(&address, port);
    return size > 0 &&
           btk_bind(socket, reinterpret_cast<sockaddr*>(&address), static_cast<unsigned>(size)) == 0;
}

int open_listener(rpc_conn_record* record) {
    sockaddr_storage probe = {};
    if (loopback_address(&probe, 0) == 0) {
        return 0;
    }
    wsa_startup();
    const int socket = btk_socket(probe.ss_family, SOCK_STREAM, 0);
    if (socket < 0) {
        return 0;
    }
    bool bound = false;
    if (record->port == kAsyncAnyPort) {
        for (int32_t port = kAsyncPortFirst; port <= kAsyncPortLast && !bound; ++port) {
            if (bind_port(socket, port)) {
                record->port = port;
                bound = true;
            }
        }
    } else {
        bound = bind_port(socket, record->port);
    }
    if (!bound || btk_listen(socket, 5) != 0) {
        btk_closesocket(socket);
        return 0;
    }
    record->listen_socket = socket;
    record->connected = 0;
    return 1;
}

// Connects a new socket to the host's address at the port; the socket, or -1 with errno kept.
int connect_to(const char* host, int32_t port) {
    const addrinfo* info = host != nullptr ? ozm_gethostbyname(host) : nullptr;
    if (info == nullptr || info->ai_addr == nullptr) {
        return -1;
    }
    sockaddr_storage address = {};
    std::memcpy(&address, info->ai_addr, info->ai_addrlen);
    if (address.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(static_cast<uint16_t>(port));
    } else {
        reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(static_cast<uint16_t>(port));
    }
    const int socket = btk_socket(address.ss_family, SOCK_STREAM, 0);
    if (socket < 0) {
        return -1;
    }
    if (btk_connect(socket, reinterpret_cast<sockaddr*>(&address), static_cast<unsigned>(info->ai_addrlen)) !=
        0) {
        const int error = errno;
        btk_closesocket(socket);
        errno = error;
        return -1;
    }
    return socket;
}

} // namespace

extern "C" int get_rpcnum_for_async_svr_index(int index, const char** name, int32_t* program,
                                              int32_t* second_program) {
    if (index < 0 || index >= kAsyncServerCount) {
        redir_fprintf(stderr, "get_rpcnum_for_async_svr_index :");
        redir_fprintf(stderr, index < 0 ? "The index of the async server is negative\n"
                                        : "The index of the async server is too large\n");
        return 0;
    }
    if (program == nullptr) {
        return 0;
    }
    if (name != nullptr) {
        *name = rpc_async_server_table[index].name;
    }
    *program = rpc_async_server_table[index].program;
    if (second_program != nullptr) {
        *second_program = rpc_async_server_table[index].second_program;
    }
    return 1;
}

extern "C" int rpc_async_server_index_by_name(const char* name, int* index, int32_t* program,
                                              int32_t* second_program) {
    for (int i = 0; name != nullptr && i < kAsyncServerCount; ++i) {
        if (std::strcmp(name, rpc_async_server_table[i].name) == 0) {
            *index = i;
            return get_rpcnum_for_async_svr_index(i, nullptr, program, second_program);
        }
    }
    return 0;
}

extern "C" int rpc_async_server_running(int /*index*/) {
    return 0;
}

extern "C" int rpc_message_module_alive() {
    PeerChannelAddress address = {};
    get_default_mm_address(&address);
    const int answer = are_you_alive(&address);
    if (answer == 0) {
        ulmar_rpc::pmap_unset(static_cast<uint32_t>(kMessageModuleProgram), 1);
    }
    return answer == 1;
}

extern "C" void rpc_set_own_async_server_index(int index) {
    own_async_server_index = index;
}

extern "C" int rpc_get_own_async_server_index() {
    return own_async_server_index;
}

extern "C" int ozm_set_parent_ozmdev_index(int index) {
    const int previous = parent_index;
    if (parent_index_set) {
        redir_fprintf(stderr, "ozm_set_parent_ozmdev_index: CALLED SECOND TIME\n");
        return previous;
    }
    parent_index = index;
    parent_index_set = true;
    return previous;
}

extern "C" int rpc_get_parent_ozmdev_index() {
    return parent_index;
}

extern "C" int rpc_parse_start_argument(int32_t type_index, const char* start_text) {
    rpc_table_entry* row = get_rpc_table_entry16(type_index);
    if (row == nullptr || start_text == nullptr) {
        return 0;
    }
    std::vector<std::string> fields;
    const std::string text = std::string(start_text) + ":";
    for (size_t start = 0, colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1) {
        fields.push_back(text.substr(start, colon - start));
    }
    if (fields.size() < 4) {
        return 0;
    }
    size_t next = 3;
    std::string directory = fields[2];
    int32_t port = static_cast<int32_t>(std::strtol(fields[3].c_str(), nullptr, 10));
    // A drive letter split the directory at its colon: the port is one field further on.
    if (port == 0 && fields.size() > 4) {
        directory += ":" + fields[3];
        port = static_cast<int32_t>(std::strtol(fields[4].c_str(), nullptr, 10));
        next = 4;
    }
    const int index =
        next + 1 < fields.size() ? static_cast<int>(std::strtol(fields[next + 1].c_str(), nullptr, 10)) : 0;
    if (index < 0 || index >= kAsyncServerCount) {
        return 0;
    }
    rpc_start_info& start = row->start;
    std::snprintf(start.host, sizeof start.host, "%s", fields[0].c_str());
    start.program = static_cast<int32_t>(std::strtol(fields[1].c_str(), nullptr, 10));
    std::snprintf(start.text_dir, sizeof start.text_dir, "%s", directory.c_str());
    rpc_conn_record& conn = row->async_conn[index];
    conn = {};
    conn.kind = port > 0 ? kConnSocket : kConnNone;
    conn.listen_socket = -1;
    conn.handle_a = conn.handle_b = -1;
    std::snprintf(conn.host, sizeof conn.host, "%s", start.host);
    conn.port = port;
    row->prod = 1;
    ozm_set_parent_ozmdev_index(index);
    start.set = 1;
    return 1;
}

extern "C" int rpc_get_start_info(int32_t type_index, char16_t* name, int32_t name_size, int32_t* program,
                                  char* directory, int32_t directory_size) {
    const rpc_table_entry* row = get_rpc_table_entry16(type_index);
    if (row == nullptr || !row->start.set) {
        return 0;
    }
    int32_t i = 0;
    for (; name != nullptr && i + 1 < name_size && row->start.host[i] != '\0'; ++i) {
        name[i] = static_cast<unsigned char>(row->start.host[i]);
    }
    if (name != nullptr && name_size > 0) {
        name[i] = 0;
    }
    if (program != nullptr) {
        *program = row->start.program;
    }
    if (directory != nullptr && directory_size > 0) {
        std::snprintf(directory, static_cast<size_t>(directory_size), "%s", row->start.text_dir);
    }
    return 1;
}

extern "C" int rpc_start_info_set() {
    return get_rpc_table_entry16(0)->start.set;
}

extern "C" int rpc_get_start_name(int32_t type_index, const char** name, int32_t* number) {
    const rpc_table_entry* row = get_rpc_table_entry16(type_index);
    if (row == nullptr) {
        return 0;
    }
    *name = row->start.second_name;
    *number = row->start.second_number;
    return 1;
}

extern "C" int rpc_conn_open(int32_t kind, int handle_b, int handle_a, rpc_conn_record* record) {
    unsigned char own[32] = {};
    if (rpc_get_host_address(own) == 0) {
        return 0;
    }
    switch (kind) {
    case kConnNone:
        break;
    case kConnSocket:
        if (!open_listener(record)) {
            return 0;
        }
        break;
    case kConnStreams:
    case kConnHandles:
        record->handle_a = handle_a;
        record->handle_b = handle_b;
        if (!attach_handles(record)) {
            return 0;
        }
        break;
    default:
        return 0;
    }
    record->kind = kind;
    return 1;
}

extern "C" int rpc_conn_accept(rpc_conn_record* record) {
    if (record->kind != kConnSocket) {
        return 1;
    }
    sockaddr_storage peer = {};
    unsigned length = sizeof peer;
    const int socket = btk_accept(record->listen_socket, reinterpret_cast<sockaddr*>(&peer), &length);
    if (socket < 0) {
        return 0;
    }
    // Only a process of this computer may talk to an asynchronous server.
    if (!rpc_is_local_address(reinterpret_cast<const sockaddr_in*>(&peer))) {
        ozm_net_log_at(kNetLogLevel, "rpc_conn_accept", "refused a connection from another computer");
        btk_closesocket(socket);
        return 0;
    }
    if (!attach_socket(record, socket)) {
        btk_closesocket(socket);
        return 0;
    }
    return 1;
}

extern "C" int rpc_conn_connect_spec(rpc_server_spec* spec) {
    rpc_conn_record* record = &spec->conn;
    if (record->connected) {
        return 1;
    }
    if (record->kind != kConnSocket) {
        return 0;
    }
    std::string host;
    for (const char16_t* c = spec->name; *c != 0; ++c) {
        host.push_back(static_cast<char>(*c));
    }
    return connect_and_attach(record, connect_to(host.c_str(), spec->program), "rpc_conn_connect_spec");
}

extern "C" int make_async_connection(rpc_conn_record* record) {
    if (record->kind != kConnSocket) {
        return 1;
    }
    int socket = -1;
    {
        const rpc_unwanted_signals_blocked quiet;
        if (!quiet.blocked()) {
            ozm_net_log_at(kNetLogLevel, "make_async_connection", "mask_unwanted_signals failed");
        }
        socket = connect_to(record->host, record->port);
    }
    return connect_and_attach(record, socket, "make_async_connection");
}

extern "C" int rpc_conn_flush(rpc_conn_record* record) {
    switch (record->kind) {
    case kConnSocket: {
        const int sent = record->send == nullptr || xdrsock_flush(record->send);
        const int received = record->receive == nullptr || xdrsock_flush(record->receive);
        return sent && received;
    }
    case kConnHandles:
        return record->send == nullptr || xdrpipe_flush(record->send);
    default:
        return 1;
    }
}

extern "C" int rpc_conn_close(rpc_conn_record* record) {
    record->connected = 0;
    if (record->kind != kConnSocket) {
        return 1;
    }
    const int flushed = rpc_conn_flush(record);
    free_stream(record->send);
    free_stream(record->receive);
    int closed = 1;
    if (record->handle_a >= 0) {
        closed = btk_closesocket(record->handle_a) == 0;
    }
    record->handle_a = record->handle_b = -1;
    return flushed && closed;
}

extern "C" rpc_async_handler rpc_set_async_callback(rpc_async_handler handler) {
    const rpc_async_handler previous = async_handler;
    async_handler = handler;
    return previous;
}

extern "C" rpc_async_handler rpc_get_async_callback() {
    return async_handler;
}

extern "C" void rpc_set_async_context(void* context) {
    async_context = context;
}

extern "C" void* rpc_get_async_context() {
    return async_context;
}

extern "C" int rpc_call_async_callback(void* request, void* context) {
    async_context = nullptr;
    if (async_handler == nullptr) {
        redir_fprintf(stderr, "Ozm/E not setup for ASYNC CONNECTIONS \n");
        return 0;
    }
    return async_handler(request, context);
}

namespace {

// A computer without its own address cannot offer a channel: the process ends.
[[noreturn]] void own_address_failed(const char* text) {
    const int error = errno;
    redir_fprintf(stderr, "%s: %s\n", text, std::strerror(error));
    std::exit(1);
}

} // namespace

extern "C" int rpc_get_host_address(unsigned char* out) {
    char host[1025] = {};
    if (btk_gethostname(host, sizeof host - 1) != 0) {
        own_address_failed("get_myaddress: gethostname");
    }
    unsigned char bytes[32] = {};
    const int32_t length = host_address_bytes(host, bytes);
    if (length == 0) {
        own_address_failed("get_myaddress: gethostbyname");
    }
    std::memcpy(out, bytes, static_cast<size_t>(length));
    return length;
}

extern "C" int rpc_is_loopback_address(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        return reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    }
    return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, &in6addr_loopback,
                       sizeof in6addr_loopback) == 0;
}

extern "C" int rpc_host_has_portmapper(const char* host) {
    const addrinfo* info = host != nullptr ? ozm_gethostbyname(host) : nullptr;
    if (info == nullptr || info->ai_family != AF_INET) {
        return 0;
    }
    sockaddr_in address = {};
    std::memcpy(&address, info->ai_addr, sizeof address);
    address.sin_port = htons(PMAPPORT);
    const uint32_t port = real_pmap_getport(&address, PMAPPROG, PMAPVERS, IPPROTO_UDP);
    return port != 0 || rpc_createerr.cf_stat != RPC_PMAPFAILURE;
}
