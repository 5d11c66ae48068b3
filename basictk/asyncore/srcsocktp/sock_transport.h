// The socket transport ("net"): TCP between processes of one machine. Its endpoints name a host and
// port; what it listens on is the loopback host unless a setting names another address.
#pragma once

#include "basictk/asyncore/srccommapi/comm_link.h"
#include "basictk/asyncore/srccommapi/comm_transport.h"
#include "basictk/baselib/srcnet/socket.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace btkSock {
constexpr int32_t kEndpointKind = 3;
constexpr int32_t kPortInUse = 291;
// The bus event of a transport's shut-down; its data is the transport.
constexpr uintptr_t kShutdownEvent = 87919040;
} // namespace btkSock

class btkSockTransport;

// How long a write to a peer may find it taking nothing before the peer is dropped:
// ASYNCORE_SEND_TIMEOUT_MS, 30 s by default.
btkTimeVal btk_sock_send_timeout();

// A socket object's subscription to its transport's shut-down.
class btkSockShutdownSubscription : public btkShutdownSubscription {
public:
    bool Subscribe(const btkSockTransport* source, btkEvObject* object) {
        return btkShutdownSubscription::Subscribe(btkSock::kShutdownEvent, source, object);
    }
};

class btkSockConnectionPoint : public btkCommEndpoint {
public:
    // A resolved endpoint with the URL "net://host:port".
    explicit btkSockConnectionPoint(const btkNetAddress& address);
    // A copy of a resolved endpoint names localhost with the source's port.
    btkSockConnectionPoint(const btkSockConnectionPoint& other);

    btkString GetHostPort() override;
    btkCommEndpoint* Clone() override;
    btkString GetURL() const override { return url_; }
    int32_t Kind() const { return btkSock::kEndpointKind; }
    int32_t Port() const { return address_.GetPort(); }

private:
    btkString url_;
    bool resolved_ = false;
    btkNetAddress address_;
};

class btkSockTransport : public btkTransportImplBase {
public:
    // Registers the transport under "net" (class 2, level 1) until it goes.
    btkSockTransport();
    ~btkSockTransport() override;

    // Closes every acceptor, connector and connection of this transport through the event bus and then
    // posts (a, b) to target when one is given: 0; 164 the second time; 1 without a bus; 112 when the
    // event could not be published.
    int32_t Shutdown(btkEvHandler* target, intptr_t a, intptr_t b) override;
    btkString NormalizeAddress(const char* url) override;
    btkString MakeURL(const char* address) override;
    // text: "net://host:port" or "host:port".
    int32_t MakeEndpoint(btkCommEndpoint** out, const char* text) override;
    // An acceptor listening where ListenAddress says (291 when it cannot), or a connector to the
    // loopback host at the address's port.
    int32_t DoCreateAcceptor(btkAcceptorImpl** out, const char* address, intptr_t context) override;
    int32_t DoCreateConnector(btkConnectorImpl** out, const char* address, intptr_t context) override;

    // Where a listener for address ("host:port", ":port", or null) binds: an empty or missing host is
    // ASYNCORE_LISTEN_HOST when set, else 127.0.0.1; a port that is not a number is 0 (any).
    static void ListenAddress(const char* address, btkString* host, int32_t* port);
    // Connections go to the loopback host at the address's port, whatever host it names.
    static void ConnectAddress(const char* address, btkString* host, int32_t* port);
    // Binds and listens as ListenAddress says; 291 when that fails. The endpoint (when asked) names
    // the port actually bound, with a reference for the caller.
    static int32_t Listen(btkServerSocket& server, const char* address, btkSockConnectionPoint** endpoint);

private:
    int32_t id_ = -1;
    btkTransportShutdown shutdown_;
};
