#include "toolkit/async/port_registry.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/baselib/win_wrappers.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/host_cache.h"
#include "platform/namedmutex/namedmutex.h"
#include "platform/registry/registry.h"
#include "toolkit/async/net_log.h"
#include "toolkit/async/xdr_ext.h"

#include <rpc/rpc.h>
// After rpc.h, which declares the types it uses.
#include <rpc/pmap_prot.h>

#include <cerrno>
#include <cstring>

namespace {

using Key = plat::reg::Key;

constexpr const char* kUlmarKey = "Software\\Ulmar";
constexpr const char* kMapKey = "Software\\Ulmar\\volatile_portmap";
constexpr const char* kOwnerListKey = "Software\\Ulmar\\pmap_mutex_list";
constexpr const char* kMapMutex = "ULMAR_PORTMAP_MUTEX";
constexpr uint32_t kAllAccess = plat::reg::kAllAccess;
// The probe's program number: one of its own per process in the top of the transient range, so that
// processes probing at the same time do not refuse or remove each other's test registration and then
// take a working portmapper for none (the fixed 391788 let concurrent probes decide differently).
uint32_t probe_program() {
    return 0x5ff00000u | (static_cast<uint32_t>(sys_get_pid()) & 0xfffffu);
}

struct Probe {
    bool ok = false;
    uint32_t access = 0;
    Key root = nullptr;
} probe;

int use_real = -1;
bool reregistration_accepted = false;

// Closes a key on every path.
struct OpenKey {
    Key key = nullptr;
    ~OpenKey() {
        if (key != nullptr) {
            btk_RegCloseKey(key);
        }
    }
};

bool create_volatile(const char* path, uint32_t access, OpenKey* out) {
    return btk_RegCreateKeyExA(plat::reg::kCurrentUser, path, 0, nullptr, plat::reg::kOptionVolatile, access,
                               nullptr, &out->key, nullptr) == 0;
}

bool query_dword(Key key, const char* name, uint32_t* value) {
    uint32_t type = 0;
    uint32_t size = sizeof *value;
    return btk_RegQueryValueExA(key, name, nullptr, &type, value, &size) == 0 && type == plat::reg::kDword &&
           size == sizeof *value;
}

bool set_dword(Key key, const char* name, uint32_t value) {
    return btk_RegSetValueExA(key, name, 0, plat::reg::kDword, &value, sizeof value) == 0;
}

void user_name(char* out, int32_t size) {
    if (!btk::win::GetUserName(out, &size)) {
        std::strcpy(out, "anonymous");
    }
}

// Writes the owner value and then the mapping; the owner value goes again when the mapping fails.
bool write_owner_and_mapping(Key map, Key owners, const char* owner, const char* mapping, uint32_t port) {
    if (!set_dword(owners, owner, port)) {
        return false;
    }
    if (set_dword(map, mapping, port)) {
        return true;
    }
    btk_RegDeleteValueA(owners, owner);
    return false;
}

// The named mutex of the map, held for one scope; a mutex that cannot be made leaves the
// registration unserialised.
class MapLock {
public:
    MapLock() : handle_(plat::mutex::create(kMapMutex)) { held_ = plat::mutex::wait(handle_); }
    ~MapLock() {
        if (held_) {
            plat::mutex::release(handle_);
        }
        plat::mutex::close(handle_);
    }
    MapLock(const MapLock&) = delete;
    MapLock& operator=(const MapLock&) = delete;

private:
    int handle_;
    bool held_ = false;
};

CLIENT* portmapper_client(sockaddr_in* address, int* socket) {
    address->sin_port = htons(PMAPPORT);
    *socket = RPC_ANYSOCK;
    timeval retry = {5, 0};
    return clntudp_bufcreate(address, PMAPPROG, PMAPVERS, retry, socket, 400, 400);
}

bool_t call_portmapper(sockaddr_in* address, rpcproc_t procedure, pmap* mapping, xdrproc_t reply_coder,
                       void* reply, rpc_err* error) {
    int socket = RPC_ANYSOCK;
    CLIENT* client = portmapper_client(address, &socket);
    if (client == nullptr) {
        if (error != nullptr) {
            error->re_status = RPC_PMAPFAILURE;
        }
        return 0;
    }
    timeval total = {60, 0};
    const clnt_stat status =
        clnt_call(client, procedure, ozm_xdr_proc<xdr_pmap>, reinterpret_cast<char*>(mapping),
                  reply_coder, static_cast<char*>(reply), total);
    if (error != nullptr) {
        clnt_geterr(client, error);
    }
    clnt_destroy(client);
    return status == RPC_SUCCESS;
}

// Whether whatever holds port 111 answers the portmapper's null procedure within two seconds. A
// process probing the port holds it for a moment (the busy test binds it), and datagrams sent to
// such a socket are never answered: without this the registration calls that follow would each wait
// their full 60 seconds before the port is taken for no portmapper.
// The null procedure's arguments and answer: nothing.
bool_t code_nothing(XDR*, void*) {
    return 1;
}

bool portmapper_answers() {
    sockaddr_in address;
    ulmar_rpc::get_myaddress(&address);
    address.sin_port = htons(PMAPPORT);
    int socket = RPC_ANYSOCK;
    timeval retry = {0, 500000};
    CLIENT* client = clntudp_bufcreate(&address, PMAPPROG, PMAPVERS, retry, &socket, 400, 400);
    if (client == nullptr) {
        return false;
    }
    timeval total = {2, 0};
    const clnt_stat status = clnt_call(client, NULLPROC, ozm_xdr_proc<code_nothing>, nullptr,
                                       ozm_xdr_proc<code_nothing>, nullptr, total);
    clnt_destroy(client);
    return status == RPC_SUCCESS;
}

// The host and service "111" resolved for a passive socket of the given type; null when it does not
// resolve (the port then counts as free).
addrinfo* resolve_portmapper(int type, int protocol) {
    addrinfo hints = {};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = type;
    hints.ai_protocol = protocol;
    addrinfo* result = nullptr;
    if (btk_getaddrinfo(nullptr, "111", &hints, &result) != 0) {
        return nullptr;
    }
    return result;
}

// Binds the socket to a port the system chooses; the port, or -1.
int bound_port(int socket, const sockaddr* family_address, unsigned length) {
    sockaddr_storage address = {};
    std::memcpy(&address, family_address, length);
    if (address.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = 0;
    } else {
        reinterpret_cast<sockaddr_in*>(&address)->sin_port = 0;
    }
    if (btk_bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        btk_getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

} // namespace

extern "C" {

int rpc_port_registry_open(uint32_t access, plat::reg::KeyObject** root) {
    if (access != probe.access) {
        probe.ok = false;
    }
    if (!probe.ok) {
        char user[257];
        user_name(user, sizeof user);
        Key ulmar = nullptr;
        if (btk_RegCreateKeyExA(plat::reg::kCurrentUser, kUlmarKey, 0, nullptr, plat::reg::kOptionNonVolatile,
                                access, nullptr, &ulmar, nullptr) == 0) {
            btk_RegCloseKey(ulmar);
        }
        char probe_path[600];
        btk_snprintf(probe_path, sizeof probe_path, "%s\\%s_%d", kMapKey, user, sys_get_pid());
        OpenKey created;
        if (create_volatile(probe_path, access, &created)) {
            btk_RegCloseKey(created.key);
            created.key = nullptr;
            Key opened = nullptr;
            if (btk_RegOpenKeyExA(plat::reg::kCurrentUser, probe_path, 0, access, &opened) == 0) {
                probe = {true, access, plat::reg::kCurrentUser};
                btk_RegCloseKey(opened);
            }
            btk_RegDeleteKeyA(plat::reg::kCurrentUser, probe_path);
        }
    }
    if (!probe.ok) {
        redir_printf("Can not use registry for rpc mapping. portmapper must run\n");
        return 0;
    }
    if (root != nullptr) {
        *root = probe.root;
    }
    return 1;
}

int nt_reg_pmap_set(uint32_t program, uint32_t version, int /*protocol*/, uint32_t port) {
    OpenKey map;
    if (!rpc_port_registry_open(kAllAccess, nullptr) || !create_volatile(kMapKey, kAllAccess, &map)) {
        return 0;
    }
    char mapping[64];
    btk_snprintf(mapping, sizeof mapping, "rpc:%d:%d", static_cast<int>(program), static_cast<int>(version));
    char owner[32];
    btk_snprintf(owner, sizeof owner, "%d", static_cast<int>(program));
    MapLock lock;
    uint32_t existing = 0;
    OpenKey owners;
    if (!query_dword(map.key, mapping, &existing)) {
        if (!create_volatile(kOwnerListKey, kAllAccess, &owners)) {
            return 0;
        }
        plat::mutex::hold_marker(owner);
        return write_owner_and_mapping(map.key, owners.key, owner, mapping, port) ? 1 : 0;
    }
    // Registered already: refused. An entry whose registrant is gone (listed, but its marker is not
    // held) takes the new port all the same, so that lookups stop finding the dead one; the caller
    // unsets before it registers again.
    uint32_t owner_port = 0;
    if (create_volatile(kOwnerListKey, kAllAccess, &owners) && query_dword(owners.key, owner, &owner_port) &&
        !plat::mutex::marker_exists(owner)) {
        plat::mutex::hold_marker(owner);
        (void)write_owner_and_mapping(map.key, owners.key, owner, mapping, port);
    }
    return 0;
}

uint32_t nt_reg_pmap_get(uint32_t program, uint32_t version, int /*protocol*/) {
    OpenKey map;
    if (!rpc_port_registry_open(kAllAccess, nullptr) || !create_volatile(kMapKey, kAllAccess, &map)) {
        return 0;
    }
    char mapping[64];
    btk_snprintf(mapping, sizeof mapping, "rpc:%d:%d", static_cast<int>(program), static_cast<int>(version));
    uint32_t port = 0;
    return query_dword(map.key, mapping, &port) ? port : 0;
}

int nt_reg_pmap_unset(uint32_t program, uint32_t version) {
    // Whether an owner existed does not matter for the removal.
    (void)nt_reg_pmap_release_owner(program);
    OpenKey map;
    if (!rpc_port_registry_open(kAllAccess, nullptr) || !create_volatile(kMapKey, kAllAccess, &map)) {
        return 0;
    }
    char mapping[64];
    btk_snprintf(mapping, sizeof mapping, "rpc:%d:%d", static_cast<int>(program), static_cast<int>(version));
    return btk_RegDeleteValueA(map.key, mapping) == 0 ? 1 : 0;
}

int nt_reg_pmap_release_owner(uint32_t program) {
    OpenKey owners;
    if (!rpc_port_registry_open(kAllAccess, nullptr) ||
        !create_volatile(kOwnerListKey, kAllAccess, &owners)) {
        return 0;
    }
    char owner[32];
    btk_snprintf(owner, sizeof owner, "%d", static_cast<int>(program));
    btk_RegDeleteValueA(owners.key, owner);
    const bool existed = plat::mutex::marker_exists(owner);
    plat::mutex::drop_marker(owner);
    return existed ? 1 : 0;
}

int nt_reg_get_value(const char* key, const char* subkey, const char* value_name, char* out) {
    if (key == nullptr || *key == '\0' || value_name == nullptr || *value_name == '\0' || out == nullptr) {
        return 0;
    }
    char path[1200];
    if (subkey != nullptr && *subkey != '\0') {
        btk_snprintf(path, sizeof path, "%s\\%s\\%s", kUlmarKey, key, subkey);
    } else {
        btk_snprintf(path, sizeof path, "%s\\%s", kUlmarKey, key);
    }
    OpenKey opened;
    if (btk_RegOpenKeyExA(plat::reg::kCurrentUser, path, 0, plat::reg::kRead, &opened.key) != 0) {
        return 0;
    }
    uint32_t type = 0;
    uint32_t size = 1024;
    if (btk_RegQueryValueExA(opened.key, value_name, nullptr, &type, out, &size) != 0) {
        out[0] = '\0';
        return 0;
    }
    out[size < 1024 ? size : 1023] = '\0';
    return 1;
}

int nt_reg_get_comm_msg_exe(int comm_version, char* out) {
    if (out == nullptr) {
        return 0;
    }
    char subkey[32];
    btk_snprintf(subkey, sizeof subkey, "%s%d", "CommVersion", comm_version);
    return nt_reg_get_value("OZM_COMM_MSG_EXE", subkey, "FileName", out);
}

int real_pmap_set(uint32_t program, uint32_t version, int protocol, uint32_t port) {
    sockaddr_in address;
    ulmar_rpc::get_myaddress(&address);
    if (reregistration_accepted && real_pmap_getport(&address, program, version, protocol) != 0) {
        return 0;
    }
    ulmar_rpc::get_myaddress(&address);
    pmap mapping = {program, version, static_cast<rpcprot_t>(protocol), port};
    bool_t accepted = 0;
    if (!call_portmapper(&address, PMAPPROC_SET, &mapping, ozm_xdr_proc<xdr_bool>, &accepted,
                         nullptr)) {
        clnt_perror(nullptr, "Cannot register service with portmapper");
        return 0;
    }
    return accepted ? 1 : 0;
}

int real_pmap_unset(uint32_t program, uint32_t version) {
    sockaddr_in address;
    ulmar_rpc::get_myaddress(&address);
    pmap mapping = {program, version, 0, 0};
    bool_t accepted = 0;
    if (!call_portmapper(&address, PMAPPROC_UNSET, &mapping, ozm_xdr_proc<xdr_bool>, &accepted,
                         nullptr)) {
        return 0;
    }
    return accepted ? 1 : 0;
}

uint32_t real_pmap_getport(sockaddr_in* address, uint32_t program, uint32_t version, int protocol) {
    pmap mapping = {program, version, static_cast<rpcprot_t>(protocol), 0};
    u_long port = 0;
    rpc_err error = {};
    const bool_t ok = call_portmapper(address, PMAPPROC_GETPORT, &mapping,
                                      ozm_xdr_proc<xdr_u_long>, &port, &error);
    address->sin_port = 0;
    rpc_createerr.cf_stat = ok ? (port == 0 ? RPC_PROGNOTREGISTERED : RPC_SUCCESS) : RPC_PMAPFAILURE;
    if (!ok) {
        rpc_createerr.cf_error = error;
        return 0;
    }
    return static_cast<uint32_t>(port);
}

int pm_is_portmapper_port_busy() {
    wsa_startup();
    addrinfo* resolved = resolve_portmapper(SOCK_DGRAM, IPPROTO_UDP);
    if (resolved == nullptr) {
        return 0;
    }
    int busy = 0;
    const int socket = btk_socket(resolved->ai_family, SOCK_DGRAM, IPPROTO_UDP);
    if (socket < 0) {
        redir_fprintf(btk_stderr(), "pm_is_portmapper_port_busy: socket() failed, error = %d\n", errno);
    } else {
        if (btk_bind(socket, resolved->ai_addr, resolved->ai_addrlen) != 0) {
            busy = 1;
            // An ordinary user may not bind port 111 at all: the portmapper test that follows decides.
            if (errno != EADDRINUSE && errno != EACCES) {
                redir_fprintf(btk_stderr(), "pm_is_portmapper_port_busy: bind failed, error = %d\n", errno);
            }
        }
        btk_closesocket(socket);
    }
    btk_freeaddrinfo(resolved);
    return busy;
}

int pm_is_portmapper_a_portmapper() {
    wsa_startup();
    if (!pm_is_portmapper_port_busy() || !portmapper_answers()) {
        return 0;
    }
    addrinfo* resolved = resolve_portmapper(SOCK_STREAM, IPPROTO_TCP);
    if (resolved == nullptr) {
        return 0;
    }
    const int socket = btk_socket(resolved->ai_family, resolved->ai_socktype, resolved->ai_protocol);
    if (socket < 0) {
        redir_fprintf(btk_stderr(), "pm_is_portmapper_a_portmapper: could not create socket\n");
        btk_freeaddrinfo(resolved);
        return 0;
    }
    int our_port = ulmar_rpc::bind_reserved_port(socket, resolved->ai_family);
    if (our_port < 0 && (errno == EACCES || errno == EPERM)) {
        // Reserved ports are refused to an ordinary user: any port serves the test as well.
        our_port = bound_port(socket, resolved->ai_addr, resolved->ai_addrlen);
    }
    btk_freeaddrinfo(resolved);
    if (our_port < 0) {
        redir_fprintf(btk_stderr(), "pm_is_portmapper_a_portmapper: bind() failed\n");
        btk_closesocket(socket);
        return 0;
    }
    int result = 1;
    bool registered = false;
    if (!real_pmap_set(probe_program(), 1, IPPROTO_TCP, static_cast<uint32_t>(our_port))) {
        redir_fprintf(btk_stderr(), "pmap_set failed, error = %d\n", errno);
        result = 0;
    } else {
        registered = true;
        if (real_pmap_set(probe_program(), 1, IPPROTO_TCP, static_cast<uint32_t>(our_port) + 1)) {
            reregistration_accepted = true;
        }
        sockaddr_in address;
        ulmar_rpc::get_myaddress(&address);
        const uint32_t port = real_pmap_getport(&address, probe_program(), 1, IPPROTO_TCP);
        if (port == 0) {
            redir_fprintf(btk_stderr(), "pmap_getport returned 0, error = %d\n", errno);
            result = 0;
        } else if (port != static_cast<uint32_t>(our_port)) {
            redir_fprintf(btk_stderr(),
                          "pm_is_portmapper_a_portmapper: pmap_getport returned %d, our_port = %d\n",
                          static_cast<int>(port), our_port);
            result = 0;
        }
    }
    if (registered) {
        if (!real_pmap_unset(probe_program(), 1)) {
            redir_fprintf(btk_stderr(), "pm_is_portmapper_a_portmapper: pmap_unset failed, error = %d\n",
                          errno);
            result = 0;
        } else {
            sockaddr_in address;
            ulmar_rpc::get_myaddress(&address);
            const uint32_t left = real_pmap_getport(&address, probe_program(), 1, IPPROTO_TCP);
            if (left != 0) {
                redir_fprintf(btk_stderr(), "last pmap_getport returned %d\n", static_cast<int>(left));
                result = 0;
            }
        }
    }
    btk_closesocket(socket);
    return result;
}

int pm_use_real_portmapper() {
    if (use_real < 0) {
        use_real = pm_is_portmapper_port_busy() && pm_is_portmapper_a_portmapper() ? 1 : 0;
    }
    return use_real;
}

int rpc_pmap_accepts_reregistration() {
    return reregistration_accepted ? 1 : 0;
}

int rpc_is_local_address(const sockaddr_in* address) {
    if (address->sin_family == AF_INET) {
        // The whole of 127/8 is this computer's loopback here.
        if ((ntohl(address->sin_addr.s_addr) >> 24) == IN_LOOPBACKNET) {
            return 1;
        }
    } else if (address->sin_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (std::memcmp(&v6->sin6_addr, &in6addr_loopback, sizeof in6addr_loopback) == 0) {
            return 1;
        }
    }
    char host[1025] = {};
    char own[1025] = {};
    const unsigned length = address->sin_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (btk_getnameinfo(reinterpret_cast<const sockaddr*>(address), length, host, sizeof host, nullptr, 0,
                        NI_NUMERICHOST) != 0 ||
        !local_host_numeric_name(own)) {
        return 0;
    }
    return std::strcmp(host, own) == 0;
}

} // extern "C"

namespace ulmar_rpc {

int pmap_set(uint32_t program, uint32_t version, int protocol, uint32_t port) {
    return pm_use_real_portmapper() ? real_pmap_set(program, version, protocol, port)
                                    : nt_reg_pmap_set(program, version, protocol, port);
}

int pmap_unset(uint32_t program, uint32_t version) {
    return pm_use_real_portmapper() ? real_pmap_unset(program, version) : nt_reg_pmap_unset(program, version);
}

uint32_t pmap_getport(sockaddr_in* address, uint32_t program, uint32_t version, int protocol) {
    uint32_t port = 0;
    if (!rpc_is_local_address(address) || pm_use_real_portmapper()) {
        port = real_pmap_getport(address, program, version, protocol);
        ozm_log_printf(kNetLogModule, kNetLogLevel, "real_pmap_getport", "port = %d, prognum = %d, ver = %d",
                       static_cast<int>(port), static_cast<int>(program), static_cast<int>(version));
    } else {
        port = nt_reg_pmap_get(program, version, protocol);
        ozm_log_printf(kNetLogModule, kNetLogLevel, "nt_reg_pmap_get", "port = %d, prognum = %d, ver = %d",
                       static_cast<int>(port), static_cast<int>(program), static_cast<int>(version));
    }
    return port;
}

void get_myaddress(sockaddr_in* address) {
    std::memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address->sin_port = htons(PMAPPORT);
}

int bind_reserved_port(int socket, int family) {
    constexpr int kLow = 601;
    constexpr int kCount = 424;
    int port = sys_get_pid() % kCount + 600;
    for (int attempt = 0; attempt < kCount; ++attempt) {
        port = port >= 1024 ? kLow : port + 1;
        sockaddr_storage storage = {};
        unsigned length = 0;
        if (family == AF_INET6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(static_cast<uint16_t>(port));
            length = sizeof *v6;
        } else {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
            v4->sin_family = AF_INET;
            v4->sin_port = htons(static_cast<uint16_t>(port));
            length = sizeof *v4;
        }
        if (btk_bind(socket, reinterpret_cast<sockaddr*>(&storage), length) == 0) {
            return port;
        }
        if (errno != EADDRINUSE) {
            return -1;
        }
    }
    return -1;
}

} // namespace ulmar_rpc
