#include "toolkit/async/tcp_client.h"

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/host_cache.h"
#include "coretools/run_mode.h"
#include "platform/clock/clock.h"
#include "toolkit/async/port_registry.h"
#include "toolkit/async/wait_hook.h"

#include <cerrno>
#include <cstring>
#include <type_traits>

namespace {

constexpr u_int kHeaderSize = 24;
constexpr int kConnectionReset = 10054;

struct TcpPrivate {
    int socket;
    int close_socket;
    timeval wait;
    int wait_set;
    sockaddr_storage server;
    rpc_err error;
    char header[kHeaderSize];
    u_int header_length;
    uint32_t xid;
    XDR xdrs;
};

TcpPrivate* private_of(CLIENT* client) {
    return static_cast<TcpPrivate*>(client->cl_private);
}

unsigned address_length(const sockaddr* address) {
    return address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

uint16_t port_of(const sockaddr* address) {
    return ntohs(address->sa_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(address)->sin6_port
                                                : reinterpret_cast<const sockaddr_in*>(address)->sin_port);
}

void set_port(sockaddr* address, uint16_t port) {
    if (address->sa_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(address)->sin6_port = htons(port);
    } else {
        reinterpret_cast<sockaddr_in*>(address)->sin_port = htons(port);
    }
}

int writetcp(void* record, void* buffer, int size) {
    auto* p = static_cast<TcpPrivate*>(record);
    const char* data = static_cast<const char*>(buffer);
    for (int left = size; left > 0;) {
        const long sent = btk_send(p->socket, data, static_cast<size_t>(left), 0);
        if (sent <= 0) {
            p->error.re_status = RPC_CANTSEND;
            p->error.re_errno = errno;
            return -1;
        }
        data += sent;
        left -= static_cast<int>(sent);
    }
    return size;
}

clnt_stat tcp_call(CLIENT* client, rpcproc_t procedure, xdrproc_t encode_args, void* args,
                   xdrproc_t decode_result, void* result, timeval timeout) {
    TcpPrivate* p = private_of(client);
    if (!p->wait_set) {
        p->wait = timeout;
    }
    XDR* xdrs = &p->xdrs;
    const uint32_t xid = ++p->xid;
    const uint32_t wire_xid = htonl(xid);
    std::memcpy(p->header, &wire_xid, 4);
    p->error = {};
    p->error.re_status = RPC_SUCCESS;
    xdrs->x_op = XDR_ENCODE;
    u_int proc = static_cast<u_int>(procedure);
    if (!XDR_PUTBYTES(xdrs, p->header, p->header_length) || !xdr_u_int(xdrs, &proc) ||
        !AUTH_MARSHALL(client->cl_auth, xdrs) || !encode_args(xdrs, args, 0)) {
        if (p->error.re_status == RPC_SUCCESS) {
            p->error.re_status = RPC_CANTENCODEARGS;
        }
        (void)xdrrec_endofrecord(xdrs, TRUE); // the record is dropped; its status is the one above
        return p->error.re_status;
    }
    if (!xdrrec_endofrecord(xdrs, TRUE)) {
        return p->error.re_status = RPC_CANTSEND;
    }
    xdrs->x_op = XDR_DECODE;
    rpc_msg reply = {};
    for (;;) {
        reply = {};
        reply.acpted_rply.ar_verf = _null_auth;
        reply.acpted_rply.ar_results.where = static_cast<char*>(result);
        reply.acpted_rply.ar_results.proc = decode_result;
        if (!xdrrec_skiprecord(xdrs)) {
            return p->error.re_status != RPC_SUCCESS ? p->error.re_status
                                                     : (p->error.re_status = RPC_CANTRECV);
        }
        if (!xdr_replymsg(xdrs, &reply)) {
            if (p->error.re_status == RPC_SUCCESS) {
                p->error.re_status = RPC_CANTDECODERES;
            }
            return p->error.re_status;
        }
        if (reply.rm_xid == xid) {
            break;
        }
    }
    _seterr_reply(&reply, &p->error);
    if (p->error.re_status == RPC_SUCCESS && !AUTH_VALIDATE(client->cl_auth, &reply.acpted_rply.ar_verf)) {
        p->error.re_status = RPC_AUTHERROR;
        p->error.re_why = AUTH_INVALIDRESP;
    }
    if (reply.acpted_rply.ar_verf.oa_base != nullptr) {
        xdrs->x_op = XDR_FREE;
        xdr_opaque_auth(xdrs, &reply.acpted_rply.ar_verf);
    }
    return p->error.re_status;
}

void tcp_abort(CLIENT*) {}

void tcp_geterr(CLIENT* client, rpc_err* error) {
    *error = private_of(client)->error;
}

bool_t tcp_freeres(CLIENT* client, xdrproc_t coder, void* result) {
    XDR* xdrs = &private_of(client)->xdrs;
    xdrs->x_op = XDR_FREE;
    return coder(xdrs, result, 0);
}

void free_client(CLIENT* client) {
    TcpPrivate* p = private_of(client);
    if (p != nullptr) {
        if (p->xdrs.x_ops != nullptr) {
            XDR_DESTROY(&p->xdrs);
        }
        freemem(p);
    }
    if (client->cl_auth != nullptr) {
        AUTH_DESTROY(client->cl_auth);
    }
    freemem(client);
}

void tcp_destroy(CLIENT* client) {
    TcpPrivate* p = private_of(client);
    if (p->close_socket) {
        btk_closesocket(p->socket);
    }
    free_client(client);
}

bool_t tcp_control(CLIENT* client, u_int request, void* info) {
    TcpPrivate* p = private_of(client);
    switch (request) {
    case CLSET_FD_CLOSE:
        p->close_socket = 1;
        return 1;
    case CLSET_FD_NCLOSE:
        p->close_socket = 0;
        return 1;
    case CLSET_TIMEOUT:
        p->wait = *static_cast<timeval*>(info);
        p->wait_set = 1;
        return 1;
    case CLGET_TIMEOUT:
        *static_cast<timeval*>(info) = p->wait;
        return 1;
    case CLGET_SERVER_ADDR:
        std::memcpy(info, &p->server, address_length(reinterpret_cast<sockaddr*>(&p->server)));
        return 1;
    case CLGET_FD:
        *static_cast<int*>(info) = p->socket;
        return 1;
    case CLGET_XID:
        *static_cast<uint32_t*>(info) = p->xid;
        return 1;
    default:
        return 0;
    }
}

// The operation table is declared inside the client record, without const.
using ClientOps = std::remove_pointer_t<decltype(CLIENT::cl_ops)>;
ClientOps tcp_ops = {tcp_call, tcp_abort, tcp_geterr, tcp_freeres, tcp_destroy, tcp_control};

void creation_failed(int error) {
    rpc_createerr.cf_stat = RPC_SYSTEMERROR;
    rpc_createerr.cf_error.re_errno = error;
}

// Two attempts; the first from a reserved port. A reserved port refused to an ordinary user makes the
// first attempt end there, as a refused connection would; so does finding every reserved port taken,
// which a busy machine's closed connections do for a minute after they close. -1 with errno when
// neither connects.
int connect_socket(const sockaddr* address) {
    int last_error = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int socket = btk_socket(address->sa_family, SOCK_STREAM, IPPROTO_TCP);
        if (socket < 0) {
            redir_fprintf(btk_stderr(), "clnttcp_create: socket() failed, error = %d\n", errno);
            return -1;
        }
        if (attempt == 0 && ulmar_rpc::bind_reserved_port(socket, address->sa_family) < 0) {
            last_error = errno;
            btk_closesocket(socket);
            if (last_error == EACCES || last_error == EPERM) {
                continue;
            }
            redir_fprintf(btk_stderr(), "clnttcp_create: bindresvport failed, error = %d\n", last_error);
            if (last_error == EADDRINUSE) {
                continue;
            }
            errno = last_error;
            return -1;
        }
        errno = 0;
        if (btk_connect(socket, address, address_length(address)) == 0) {
            return socket;
        }
        last_error = errno;
        btk_closesocket(socket);
        if (attempt == 0 && run_mode_get() != 0) {
            redir_fprintf(btk_stderr(), "clnttcp_create: connect failed, error = %d, retrying\n", last_error);
        }
    }
    errno = last_error;
    return -1;
}

} // namespace

namespace ulmar_rpc {

CLIENT* clnttcp_create(sockaddr* address, uint32_t program, uint32_t version, int* socket, u_int send_size,
                       u_int receive_size) {
    auto* client = static_cast<CLIENT*>(getmem(sizeof(CLIENT)));
    auto* p = static_cast<TcpPrivate*>(getmem(sizeof(TcpPrivate)));
    if (client == nullptr || p == nullptr) {
        redir_fprintf(btk_stderr(), "clnttcp_create: out of memory\n");
        creation_failed(ENOMEM);
        freemem(client);
        freemem(p);
        return nullptr;
    }
    client->cl_private = p;
    if (port_of(address) == 0) {
        const uint32_t port =
            pmap_getport(reinterpret_cast<sockaddr_in*>(address), program, version, IPPROTO_TCP);
        if (port == 0) {
            free_client(client);
            return nullptr;
        }
        set_port(address, static_cast<uint16_t>(port));
    }
    if (*socket == kAnySocket || *socket == kAnySocketAlt) {
        const int connected = connect_socket(address);
        if (connected < 0) {
            creation_failed(errno);
            free_client(client);
            return nullptr;
        }
        *socket = connected;
        p->close_socket = 1;
    }
    p->socket = *socket;
    std::memcpy(&p->server, address, address_length(address));

    const plat::clock::WallTime now = plat::clock::wall_now();
    p->xid = static_cast<uint32_t>(sys_get_pid()) ^ static_cast<uint32_t>(now.seconds) ^
             static_cast<uint32_t>(now.nanoseconds / 1000);
    rpc_msg call = {};
    call.rm_xid = p->xid;
    call.rm_direction = CALL;
    call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
    call.rm_call.cb_prog = program;
    call.rm_call.cb_vers = version;
    XDR header;
    xdrmem_create(&header, p->header, kHeaderSize, XDR_ENCODE);
    if (!xdr_callhdr(&header, &call)) {
        if (p->close_socket) {
            btk_closesocket(p->socket);
        }
        creation_failed(0);
        free_client(client);
        return nullptr;
    }
    p->header_length = xdr_getpos(&header);
    XDR_DESTROY(&header);

    xdrrec_create(&p->xdrs, send_size, receive_size, p, readtcp, writetcp);
    client->cl_ops = &tcp_ops;
    client->cl_auth = authnone_create();
    return client;
}

CLIENT* clntpipe_create(int socket, const sockaddr* server, uint32_t program, uint32_t version) {
    // The handle names the peer's own address as its server, as a TCP handle to it would. A pipe has
    // no port; one stands in while the handle is made, so that no port map is asked.
    sockaddr_storage named = {};
    std::memcpy(&named, server, address_length(server));
    sockaddr_storage placeholder = named;
    if (port_of(reinterpret_cast<sockaddr*>(&placeholder)) == 0) {
        set_port(reinterpret_cast<sockaddr*>(&placeholder), 1);
    }
    int connected = socket;
    CLIENT* client =
        clnttcp_create(reinterpret_cast<sockaddr*>(&placeholder), program, version, &connected, 0, 0);
    if (client == nullptr) {
        btk_closesocket(socket);
        return nullptr;
    }
    std::memcpy(&static_cast<TcpPrivate*>(client->cl_private)->server, &named, sizeof named);
    clnt_control(client, CLSET_FD_CLOSE, nullptr);
    return client;
}

int readtcp(void* private_record, void* buffer, int size) {
    auto* p = static_cast<TcpPrivate*>(private_record);
    if (size == 0) {
        return 0;
    }
    timeval left = p->wait;
    int steps = 0;
    for (;;) {
        btk_fd_set readers;
        btk_FD_ZERO(&readers);
        btk_FD_SET(p->socket, &readers);
        const bool hook = rpc_wait_hook_installed() && left.tv_sec > 1;
        timeval wait = hook ? timeval{0, 100000} : left;
        const int ready = btk_select(p->socket + 1, &readers, nullptr, nullptr, &wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            p->error.re_status = RPC_CANTRECV;
            p->error.re_errno = errno;
            return -1;
        }
        if (ready > 0) {
            rpc_call_wait_hook();
            const long got = btk_recv(p->socket, buffer, static_cast<size_t>(size), 0);
            if (got < 0) {
                p->error.re_status = RPC_CANTRECV;
                p->error.re_errno = errno;
                return -1;
            }
            if (got == 0) {
                p->error.re_status = RPC_CANTRECV;
                p->error.re_errno = kConnectionReset;
                return -1;
            }
            return static_cast<int>(got);
        }
        if (hook) {
            // Ten steps of 100 ms make a second; the last second is waited for whole.
            rpc_call_wait_hook();
            if (++steps % 10 == 0) {
                --left.tv_sec;
            }
            continue;
        }
        p->wait = {0, 0};
        p->error.re_status = RPC_TIMEDOUT;
        return -1;
    }
}

} // namespace ulmar_rpc

extern "C" CLIENT* clnt_create_by_name(char* host, uint32_t program, uint32_t version) {
    const addrinfo* found = ozm_gethostbyname(host);
    if (found == nullptr) {
        btk_strlwr(host);
        found = ozm_gethostbyname(host);
    }
    if (found == nullptr) {
        return nullptr;
    }
    auto* address = static_cast<sockaddr*>(getmem(128));
    if (address == nullptr) {
        return nullptr;
    }
    std::memcpy(address, found->ai_addr, found->ai_addrlen);
    int socket = ulmar_rpc::kAnySocket;
    CLIENT* client = ulmar_rpc::clnttcp_create(address, program, version, &socket, 0, 0);
    freemem(address);
    return client;
}
