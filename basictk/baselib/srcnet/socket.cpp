#include "basictk/baselib/srcnet/socket.h"

#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/streamsrc/streams.h"
#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kSockListenBacklog = 128;
constexpr int kSockAcceptBacklog = 5;

// -1 not yet known, else 0 or 1; concurrent first calls compute the same answer.
std::atomic<int> sock_local_ipv4{-1};

void sock_clear_record(btkAddressRecord* record) {
    std::memset(record, 0, sizeof *record);
    record->header.ai_addr = &record->storage.any;
}

void sock_fill_direct(btkAddressRecord* record, int family, bool loopback, int32_t port) {
    if (family == AF_INET) {
        record->storage.v4.sin_family = AF_INET;
        record->storage.v4.sin_port = htons(static_cast<uint16_t>(port));
        record->storage.v4.sin_addr.s_addr = htonl(loopback ? INADDR_LOOPBACK : INADDR_ANY);
        record->header.ai_addrlen = sizeof(sockaddr_in);
    } else {
        record->storage.v6.sin6_family = AF_INET6;
        record->storage.v6.sin6_port = htons(static_cast<uint16_t>(port));
        record->storage.v6.sin6_addr = loopback ? in6addr_loopback : in6addr_any;
        record->header.ai_addrlen = sizeof(sockaddr_in6);
    }
    record->header.ai_family = family;
    record->header.ai_socktype = SOCK_STREAM;
}

// The first IPv4 entry when this host has IPv4, else (or without one) the first.
const addrinfo* sock_choose_entry(const addrinfo* list) {
    if (list == nullptr || !btk_local_host_has_ipv4()) {
        return list;
    }
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            return entry;
        }
    }
    return list;
}

int32_t sock_fill_from_lookup(btkAddressRecord* record, const char* node, int32_t port,
                              const addrinfo& hints) {
    char service[16];
    std::snprintf(service, sizeof service, "%d", port);
    addrinfo* list = nullptr;
    if (btk_getaddrinfo(node, service, &hints, &list) != 0 || list == nullptr) {
        return BTK_E_ERROR;
    }
    const addrinfo* chosen = sock_choose_entry(list);
    int32_t status = BTK_E_ERROR;
    if (chosen->ai_addrlen <= sizeof record->storage) {
        record->header.ai_family = chosen->ai_family;
        record->header.ai_socktype = SOCK_STREAM;
        record->header.ai_protocol = chosen->ai_protocol;
        record->header.ai_addrlen = chosen->ai_addrlen;
        std::memcpy(&record->storage, chosen->ai_addr, chosen->ai_addrlen);
        status = BTK_E_OK;
    }
    btk_freeaddrinfo(list);
    return status;
}

bool sock_is_loopback_name(const char* host) {
    return *host == '\0' || btk_stricmp(host, "localhost") == 0;
}

timeval sock_to_timeval(const btkTimeVal& timeout) {
    timeval wait{};
    wait.tv_sec = timeout.seconds;
    wait.tv_usec = timeout.microseconds;
    return wait;
}

} // namespace

btkSocket::~btkSocket() {
    Close();
}

bool btkSocket::Create(int family, int type) {
    socket_ = btk_socket(family, type, 0);
    return socket_ >= 0;
}

int btkSocket::CloseSocket() {
    return btk_closesocket(socket_);
}

bool btkSocket::Bind(btkAddressRecord* record) {
    return btk_bind(socket_, record->header.ai_addr, static_cast<unsigned>(record->header.ai_addrlen)) == 0;
}

void btkSocket::RecordFailure() {
    status_ = errno == ENOBUFS ? BTK_E_OVERFLOW : btk_stream_status_from_last_error();
}

bool btkSocket::Open(int family, int type, const btkAddressRecord* record) {
    if (socket_ >= 0) {
        Close();
    }
    status_ = 1;
    if (!Create(family, type)) {
        RecordFailure();
        Close();
        return false;
    }
    family_ = family;
    // Descriptors are never handed to child processes.
    btk_socket_set_inherit(socket_, 0);
    OnOpened(record);
    return true;
}

bool btkSocket::BindTo(btkAddressRecord* record) {
    if (!Bind(record)) {
        RecordFailure();
        return false;
    }
    if ((family_ == AF_INET || family_ == AF_INET6) && btk_address_port(record) == 0) {
        unsigned length = sizeof record->storage;
        if (btk_getsockname(socket_, record->header.ai_addr, &length) == 0) {
            record->header.ai_addrlen = length;
        }
    }
    port_ = btk_address_port(record);
    return true;
}

int btkSocket::Close() {
    int result = 0;
    if (socket_ >= 0) {
        Shutdown();
        result = CloseSocket();
    }
    family_ = 0;
    socket_ = -1;
    return result;
}

int32_t btkSocket::WaitReady(const btkTimeVal& timeout, int32_t directions) {
    btk_fd_set sets[3];
    btk_fd_set* chosen[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < 3; ++k) {
        if ((directions & (1 << k)) != 0) {
            btk_FD_ZERO(&sets[k]);
            btk_FD_SET(socket_, &sets[k]);
            chosen[k] = &sets[k];
        }
    }
    timeval wait = sock_to_timeval(timeout);
    int n = btk_select(64, chosen[0], chosen[1], chosen[2], timeout.IsNoLimit() ? nullptr : &wait);
    if (n < 0) {
        return BTK_SOCK_WAIT_FAILED;
    }
    return n > 0 ? BTK_SOCK_READY : BTK_SOCK_TIMEOUT;
}

bool btkSocket::SetNonBlocking(bool on) {
    return btk_socket_set_nonblocking(socket_, on ? 1 : 0) == 0;
}

void btkSocket::Adopt(int socket, int family) {
    Close();
    socket_ = socket;
    family_ = family;
    status_ = 1;
}

bool btkStreamSocket::Connect(btkAddressRecord* record) {
    if (btk_connect(socket_, record->header.ai_addr, static_cast<unsigned>(record->header.ai_addrlen)) != 0) {
        RecordFailure();
        return false;
    }
    return true;
}

bool btkStreamSocket::Recv(void* buffer, int64_t count, int64_t* received, int flags) {
    long got;
    do {
        got = btk_recv(socket_, buffer, static_cast<size_t>(count), flags);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        *received = 0;
        return false;
    }
    *received = got;
    return true;
}

bool btkStreamSocket::Send(const void* buffer, int64_t count, int64_t* sent, int flags) {
    long put;
    do {
        // A peer that went away must show as a failed send, not kill the process.
        put = btk_send(socket_, buffer, static_cast<size_t>(count), flags | MSG_NOSIGNAL);
    } while (put < 0 && errno == EINTR);
    if (put < 0) {
        *sent = 0;
        return false;
    }
    *sent = put;
    return true;
}

bool btkStreamSocket::ConnectTo(btkAddressRecord* record) {
    if (!Open(record->header.ai_family, SOCK_STREAM, record) || !Connect(record)) {
        Close();
        return false;
    }
    return true;
}

bool btkAcceptSocket::Listen() {
    if (btk_listen(socket_, kSockAcceptBacklog) != 0) {
        RecordFailure();
        return false;
    }
    return true;
}

int btkAcceptSocket::Accept() {
    sockaddr_in6 peer{};
    unsigned length = sizeof peer;
    int accepted;
    do {
        accepted = btk_accept(socket_, reinterpret_cast<sockaddr*>(&peer), &length);
    } while (accepted < 0 && errno == EINTR);
    return accepted;
}

bool btkAcceptSocket::ListenOn(int32_t port, int family, const char* host) {
    btkAddressRecord record;
    if (btk_make_address(&record, family, host, port) != BTK_E_OK) {
        return false;
    }
    int one = 1;
    bool ok = Open(record.header.ai_family, SOCK_STREAM, &record);
    // A restarted server can take its port back while old connections linger.
    if (ok) {
        btk_setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    }
    ok = ok && BindTo(&record);
    if (ok && btk_listen(socket_, kSockListenBacklog) != 0) {
        RecordFailure();
        ok = false;
    }
    if (!ok) {
        Close();
    }
    return ok;
}

btkNBStreamSocket::~btkNBStreamSocket() {
    Close();
}

bool btkNBStreamSocket::Connect(btkAddressRecord* record) {
    non_blocking_ = SetNonBlocking(true);
    if (!non_blocking_) {
        RecordFailure();
        return false;
    }
    if (btk_connect(socket_, record->header.ai_addr, static_cast<unsigned>(record->header.ai_addrlen)) == 0) {
        return true;
    }
    if (errno == EINPROGRESS || errno == EAGAIN) {
        return true;
    }
    RecordFailure();
    non_blocking_ = !SetNonBlocking(false);
    return false;
}

int32_t btkNBStreamSocket::WaitConnected(const btkTimeVal& timeout) {
    int32_t ready = WaitReady(timeout, BTK_SOCK_WRITE);
    if (ready != BTK_SOCK_READY) {
        if (ready == BTK_SOCK_WAIT_FAILED) {
            RecordFailure();
        }
        return ready;
    }
    // A refused connect also reports the socket writable here; only the
    // pending error tells the two apart.
    int error = 0;
    unsigned length = sizeof error;
    if (btk_getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        RecordFailure();
        return BTK_SOCK_WAIT_FAILED;
    }
    if (error != 0) {
        errno = error;
        RecordFailure();
        return BTK_SOCK_WAIT_FAILED;
    }
    return BTK_SOCK_READY;
}

btkNetAddress::btkNetAddress(int32_t port, const char* host) : port_(port) {
    if (host != nullptr) {
        SetHost(host);
    }
}

btkNetAddress::btkNetAddress(const btkNetAddress& other)
    : btkObject(other), port_(other.port_), host_(other.host_), host_set_(other.host_set_) {}

btkNetAddress& btkNetAddress::operator=(const btkNetAddress& other) {
    port_ = other.port_;
    host_ = other.host_;
    host_set_ = other.host_set_;
    return *this;
}

btkNetAddress::btkNetAddress(const char* text) {
    const char* colon = std::strrchr(text, ':');
    if (colon == nullptr || colon[1] == '\0') {
        SetHost(text);
        return;
    }
    // A colon right after another belongs to an IPv6 text, not to a port.
    if (colon == text || colon[-1] != ':') {
        port_ = static_cast<int32_t>(std::strtol(colon + 1, nullptr, 10));
    }
    if (colon != text) {
        SetHost(std::string(text, static_cast<size_t>(colon - text)).c_str());
    }
}

void btkNetAddress::SetHost(const char* host) {
    host_ = host;
    host_set_ = true;
}

const btkString& btkNetAddress::GetHost() {
    if (!host_set_ && host_.IsNull()) {
        btkString name;
        host_ = btk_short_host_name(&name) == 1 ? name : btkString("localhost");
    }
    return host_;
}

btkServerSocket::~btkServerSocket() {
    delete socket_;
}

btkAcceptSocket* btkServerSocket::CreateSocket() {
    return new btkAcceptSocket;
}

bool btkServerSocket::Listen(int32_t port, const char* host) {
    delete socket_;
    socket_ = CreateSocket();
    if (!socket_->ListenOn(port, AF_UNSPEC, host)) {
        delete socket_;
        socket_ = nullptr;
        SetStatus(BTK_E_SYSTEM_ERROR);
        return false;
    }
    port_ = socket_->Port();
    return true;
}

bool btkServerSocket::WaitForClient(const btkTimeVal& timeout) {
    return socket_ != nullptr && socket_->WaitReady(timeout, BTK_SOCK_READ) == BTK_SOCK_READY;
}

btkStreamSocket* btkServerSocket::AcceptSocket() {
    if (socket_ == nullptr) {
        return nullptr;
    }
    int accepted = socket_->Accept();
    if (accepted < 0) {
        return nullptr;
    }
    auto* connection = new btkStreamSocket;
    connection->Adopt(accepted, socket_->Family());
    btk_socket_set_inherit(accepted, 0);
    connection->OnOpened(nullptr);
    return connection;
}

bool btkServerSocket::AcceptInto(btkSocketStream* stream, const btkTimeVal& timeout) {
    btkStreamSocket* connection = WaitForClient(timeout) ? AcceptSocket() : nullptr;
    if (connection == nullptr) {
        SetStatus(BTK_E_SYSTEM_ERROR);
        return false;
    }
    stream->AttachSocket(connection);
    return true;
}

int32_t btk_make_address(btkAddressRecord* record, int family, const char* host, int32_t port) {
    if (record == nullptr || port < 0 || port > 65535) {
        return BTK_E_INVALID_ARG;
    }
    sock_clear_record(record);
    if (host == nullptr) {
        if (family == AF_INET || family == AF_INET6) {
            sock_fill_direct(record, family, false, port);
            return BTK_E_OK;
        }
        if (family != AF_UNSPEC) {
            return BTK_E_INVALID_ARG;
        }
        addrinfo hints{};
        hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        hints.ai_socktype = SOCK_STREAM;
        return sock_fill_from_lookup(record, nullptr, port, hints);
    }
    if (sock_is_loopback_name(host)) {
        if (family == AF_INET || family == AF_INET6) {
            sock_fill_direct(record, family, true, port);
            return BTK_E_OK;
        }
        addrinfo hints{};
        hints.ai_flags = AI_NUMERICSERV;
        hints.ai_socktype = SOCK_STREAM;
        return sock_fill_from_lookup(record, nullptr, port, hints);
    }
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICSERV;
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    return sock_fill_from_lookup(record, host, port, hints);
}

int btk_net_getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result) {
    *result = nullptr;
    addrinfo* list = nullptr;
    int error = btk_getaddrinfo(node, service, hints, &list);
    if (error != 0) {
        return error;
    }
    if (list == nullptr) {
        return EAI_NODATA;
    }
    const addrinfo* chosen = sock_choose_entry(list);
    auto* copy = static_cast<addrinfo*>(getmem_null(sizeof(addrinfo)));
    auto* address = static_cast<sockaddr*>(getmem_null(static_cast<int32_t>(chosen->ai_addrlen)));
    char* name = nullptr;
    if (chosen->ai_canonname != nullptr) {
        name = static_cast<char*>(getmem_null(static_cast<int32_t>(std::strlen(chosen->ai_canonname) + 1)));
    }
    if (copy == nullptr || address == nullptr || (chosen->ai_canonname != nullptr && name == nullptr)) {
        freemem(copy);
        freemem(address);
        freemem(name);
        btk_freeaddrinfo(list);
        return EAI_MEMORY;
    }
    *copy = *chosen;
    std::memcpy(address, chosen->ai_addr, chosen->ai_addrlen);
    copy->ai_addr = address;
    if (name != nullptr) {
        std::strcpy(name, chosen->ai_canonname);
    }
    copy->ai_canonname = name;
    copy->ai_next = nullptr;
    btk_freeaddrinfo(list);
    *result = copy;
    return 0;
}

void btk_net_freeaddrinfo(addrinfo* info) {
    if (info != nullptr) {
        freemem(info->ai_addr);
        freemem(info->ai_canonname);
        freemem(info);
    }
}

int32_t btk_resolve_host_address(const char* host, unsigned char out[32]) {
    std::memset(out, 0, 32);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* info = nullptr;
    if (host == nullptr || btk_net_getaddrinfo(host, nullptr, &hints, &info) != 0) {
        return 0;
    }
    int32_t length = 0;
    if (info->ai_family == AF_INET) {
        std::memcpy(out, &reinterpret_cast<sockaddr_in*>(info->ai_addr)->sin_addr, 4);
        length = 4;
    } else if (info->ai_family == AF_INET6) {
        std::memcpy(out, &reinterpret_cast<sockaddr_in6*>(info->ai_addr)->sin6_addr, 16);
        length = 16;
    }
    btk_net_freeaddrinfo(info);
    return length;
}

int btk_getnameinfo(const sockaddr* address, char* host, unsigned host_size, char* service,
                    unsigned service_size, int flags) {
    unsigned length = address->sa_family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    return btk_getnameinfo(address, length, host, host_size, service, service_size, flags);
}

int32_t btk_address_port(const btkAddressRecord* record) {
    switch (record->storage.any.sa_family) {
    case AF_INET:
        return ntohs(record->storage.v4.sin_port);
    case AF_INET6:
        return ntohs(record->storage.v6.sin6_port);
    default:
        return -1;
    }
}

int32_t btk_set_address_port(btkAddressRecord* record, int32_t port) {
    int32_t old = btk_address_port(record);
    if (old < 0 || port < 0 || port > 65535) {
        return -1;
    }
    if (record->storage.any.sa_family == AF_INET) {
        record->storage.v4.sin_port = htons(static_cast<uint16_t>(port));
    } else {
        record->storage.v6.sin6_port = htons(static_cast<uint16_t>(port));
    }
    return old;
}

bool btk_local_host_has_ipv4() {
    int known = sock_local_ipv4.load();
    if (known >= 0) {
        return known != 0;
    }
    char name[256] = {};
    addrinfo* list = nullptr;
    // Where this host's name does not resolve, 127.0.0.1 still answers here.
    int answer = 1;
    if (btk_gethostname(name, sizeof name - 1) == 0 && btk_getaddrinfo(name, nullptr, nullptr, &list) == 0) {
        answer = 0;
        for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
            if (entry->ai_family == AF_INET) {
                answer = 1;
            }
        }
        btk_freeaddrinfo(list);
    }
    sock_local_ipv4.store(answer);
    return answer != 0;
}

bool btk_canonical_host_name(const char* host, btkString* name) {
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (host == nullptr || name == nullptr || btk_getaddrinfo(host, nullptr, &hints, &found) != 0 ||
        found == nullptr) {
        return false;
    }
    *name = found->ai_canonname != nullptr ? found->ai_canonname : host;
    btk_freeaddrinfo(found);
    return true;
}
