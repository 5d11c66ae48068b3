// Stream sockets over IPv4 and IPv6: socket objects that own one system
// socket each, peer addresses as host text and port, a listening server
// socket, and the address functions that resolve hosts with a preference for
// IPv4.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/object.h"
#include "basictk/baselib/timeval.h"

#include <cstdint>
// The address record below holds the system's address records by value.
#include <netdb.h>
#include <netinet/in.h>

// What sockets bind to and connect to: an addrinfo header whose address points
// at the storage inside the same record.
struct btkAddressRecord {
    addrinfo header;
    union {
        sockaddr any;
        sockaddr_in v4;
        sockaddr_in6 v6;
    } storage;
};

// Readiness directions of WaitReady; its results.
enum : int32_t { BTK_SOCK_READ = 1, BTK_SOCK_WRITE = 2, BTK_SOCK_EXCEPT = 4 };
enum : int32_t { BTK_SOCK_WAIT_FAILED = 0, BTK_SOCK_READY = 1, BTK_SOCK_TIMEOUT = 2 };

class btkSocket {
public:
    btkSocket() = default;
    virtual ~btkSocket();
    btkSocket(const btkSocket&) = delete;
    btkSocket& operator=(const btkSocket&) = delete;

    virtual bool Create(int family, int type);
    virtual void OnOpened(const btkAddressRecord*) {}
    virtual int CloseSocket();
    virtual void Shutdown() {}
    virtual bool Bind(btkAddressRecord* record);

    // Closes a held socket, then makes a new one (not inheritable).
    bool Open(int family, int type, const btkAddressRecord* record);
    // Binds; with port 0 the port the system chose is read back into `record`.
    bool BindTo(btkAddressRecord* record);
    int Close();
    int32_t WaitReady(const btkTimeVal& timeout, int32_t directions);
    bool SetNonBlocking(bool on);

    int Handle() const { return socket_; }
    int Family() const { return family_; }
    int32_t Port() const { return port_; }
    // 1 while no socket call failed, else the stream status of the last failure.
    int32_t StatusWord() const { return status_; }
    // Records the calling thread's last error as the status word.
    void RecordFailure();
    // Takes over a connected system socket (an accepted one).
    void Adopt(int socket, int family);

protected:
    int socket_ = -1;
    int family_ = 0;
    int32_t port_ = 0;
    int32_t status_ = 1;
};

class btkStreamSocket : public btkSocket {
public:
    virtual bool Connect(btkAddressRecord* record);
    virtual bool Recv(void* buffer, int64_t count, int64_t* received, int flags);
    virtual bool Send(const void* buffer, int64_t count, int64_t* sent, int flags);

    // Open with the record's family, then Connect; closes again on failure.
    bool ConnectTo(btkAddressRecord* record);
};

class btkAcceptSocket : public btkSocket {
public:
    virtual bool Listen();
    virtual int Accept();

    // Resolves `host` (null: any address), binds `port` and listens (backlog 128).
    bool ListenOn(int32_t port, int family, const char* host);
};

// The socket of non-blocking connects: Connect only starts the connection and
// WaitConnected tells how it ended.
class btkNBStreamSocket : public btkStreamSocket {
public:
    ~btkNBStreamSocket() override;
    // True when connected at once or still connecting.
    bool Connect(btkAddressRecord* record) override;
    // BTK_SOCK_READY when connected, BTK_SOCK_TIMEOUT while pending,
    // BTK_SOCK_WAIT_FAILED when the connection failed (status word set).
    int32_t WaitConnected(const btkTimeVal& timeout);
    bool IsNonBlocking() const { return non_blocking_; }

private:
    bool non_blocking_ = false;
};

// A peer named by host text and port.
class btkNetAddress : public virtual btkObject {
public:
    btkNetAddress() = default;
    explicit btkNetAddress(int32_t port, const char* host = nullptr);
    btkNetAddress(const btkNetAddress& other);
    btkNetAddress& operator=(const btkNetAddress& other);
    // "host:port", "host" or ":port".
    explicit btkNetAddress(const char* text);

    int32_t GetPort() const { return port_; }
    void SetPort(int32_t port) { port_ = port; }
    void SetHost(const char* host);
    // The host; when none was set, the local host's short name.
    const btkString& GetHost();
    bool HasHost() const { return host_set_; }

private:
    int32_t port_ = 0;
    btkString host_;
    bool host_set_ = false;
};

class btkSocketStream;

class btkServerSocket : public virtual btkObject {
public:
    btkServerSocket() = default;
    ~btkServerSocket() override;
    btkServerSocket(const btkServerSocket&) = delete;
    btkServerSocket& operator=(const btkServerSocket&) = delete;

    virtual btkStreamSocket* AcceptSocket();
    virtual btkAcceptSocket* CreateSocket();
    virtual bool WaitForClient(const btkTimeVal& timeout);

    // Listens on any family; port 0 lets the system choose and GetPort tells it.
    bool Listen(int32_t port, const char* host);
    bool AcceptInto(btkSocketStream* stream, const btkTimeVal& timeout);
    int32_t GetPort() const { return port_; }
    btkAcceptSocket* Socket() const { return socket_; }

private:
    btkAcceptSocket* socket_ = nullptr;
    int32_t port_ = 0;
};

// Fills `record` for `host` (null: wildcard; "" or "localhost": loopback)
// and `port`. 0, 35 for bad arguments, 1 when the host does not resolve, 112.
int32_t btk_make_address(btkAddressRecord* record, int family, const char* host, int32_t port);
// getaddrinfo reduced to one chosen entry, deep-copied; 11003 for an empty
// list. The copy is freed with btk_net_freeaddrinfo.
int btk_net_getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** result);
void btk_net_freeaddrinfo(addrinfo* info);
// Writes the 4- or 16-byte address of `host` into the zeroed 32 bytes of
// `out`; its length, 0 when it does not resolve.
int32_t btk_resolve_host_address(const char* host, unsigned char out[32]);
// getnameinfo with the address length of the family.
int btk_getnameinfo(const sockaddr* address, char* host, unsigned host_size, char* service,
                    unsigned service_size, int flags);
int32_t btk_address_port(const btkAddressRecord* record);
// Returns the old port; -1 for a port above 65535 or another family.
int32_t btk_set_address_port(btkAddressRecord* record, int32_t port);
// Whether this host has an IPv4 address (found once per process).
bool btk_local_host_has_ipv4();
// The canonical name the resolver gives `host` (`host` itself when it gives none); false when the
// host does not resolve.
bool btk_canonical_host_name(const char* host, btkString* name);
