#include "basictk/asyncore/srcsocktp/sock_transport.h"

#include "basictk/asyncore/srcaevents/ev_bus.h"
#include "basictk/asyncore/srcaevents/framework.h"
#include "basictk/asyncore/srcsocktp/sock_links.h"

#include "basictk/baselib/srcnet/url.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kScheme = "net://";

// "host:port" split at the first colon; port 0 when it is not a number.
void split_address(const char* address, std::string* host, int32_t* port) {
    host->clear();
    *port = 0;
    if (address == nullptr) {
        return;
    }
    const char* colon = std::strchr(address, ':');
    if (colon == nullptr) {
        *host = address;
        return;
    }
    host->assign(address, static_cast<size_t>(colon - address));
    char* end = nullptr;
    const long value = std::strtol(colon + 1, &end, 10);
    if (end != colon + 1 && *end == '\0' && value > 0 && value < 65536) {
        *port = static_cast<int32_t>(value);
    }
}

constexpr int32_t kDefaultSendTimeoutMs = 30000;

} // namespace

btkTimeVal btk_sock_send_timeout() {
    const int32_t ms = btk_asyncore_setting_ms("ASYNCORE_SEND_TIMEOUT_MS", kDefaultSendTimeoutMs);
    return btkTimeVal{ms / 1000, (ms % 1000) * 1000};
}

btkSockConnectionPoint::btkSockConnectionPoint(const btkNetAddress& address) : address_(address) {
    url_ = btkString::Format("net://%s:%d", address_.GetHost().c_str(), address_.GetPort());
    resolved_ = true;
}

btkSockConnectionPoint::btkSockConnectionPoint(const btkSockConnectionPoint& other)
    : btkRefCountable(), btkCommEndpoint(), url_(other.url_) {
    if (other.resolved_) {
        address_ = btkNetAddress(other.address_.GetPort(), "localhost");
        resolved_ = true;
    }
}

btkString btkSockConnectionPoint::GetHostPort() {
    if (!resolved_) {
        btkString scheme;
        btkString host;
        btkString path;
        int32_t port = -1;
        btk_url_split(url_, &scheme, &host, &port, nullptr, nullptr, &path);
        address_ = btkNetAddress(port, "localhost");
        resolved_ = true;
    }
    return btkString::Format("%s:%d", address_.GetHost().c_str(), address_.GetPort());
}

btkCommEndpoint* btkSockConnectionPoint::Clone() {
    return new btkSockConnectionPoint(*this);
}

btkSockTransport::btkSockTransport() {
    RegisterTransport(&id_, this, "net", 2, 1, 5);
}

btkSockTransport::~btkSockTransport() {
    if (id_ >= 0) {
        UnregisterTransport(id_);
    }
}

int32_t btkSockTransport::Shutdown(btkEvHandler* target, intptr_t a, intptr_t b) {
    const int32_t status = shutdown_.Begin(btkSock::kShutdownEvent, this, target, a, b);
    if (status != 0) {
        return status;
    }
    // Nothing else holds it up: every object closes by itself once told.
    bool told = false;
    shutdown_.Release(&told);
    return 0;
}

btkString btkSockTransport::NormalizeAddress(const char* url) {
    btkString scheme;
    btkString host;
    btkString path;
    int32_t port = -1;
    btk_url_split(btkString(url != nullptr ? url : ""), &scheme, &host, &port, nullptr, nullptr, &path);
    return btkString::Format("%s:%d", host.c_str(), port);
}

btkString btkSockTransport::MakeURL(const char* address) {
    return btkString::Format("net://%s", address != nullptr ? address : "");
}

int32_t btkSockTransport::MakeEndpoint(btkCommEndpoint** out, const char* text) {
    if (out == nullptr || text == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (*out != nullptr) {
        (*out)->Release();
        *out = nullptr;
    }
    if (std::strncmp(text, kScheme, std::strlen(kScheme)) == 0) {
        text += std::strlen(kScheme);
    }
    auto* endpoint = new btkSockConnectionPoint(btkNetAddress(text));
    if (endpoint == nullptr) {
        return btkComm::kNoMemory;
    }
    *out = endpoint;
    return 0;
}

void btkSockTransport::ListenAddress(const char* address, btkString* host, int32_t* port) {
    std::string named;
    split_address(address, &named, port);
    if (named.empty()) {
        // Not every local address, as the original did for ":port": only what a setting opens up.
        const char* setting = std::getenv("ASYNCORE_LISTEN_HOST");
        named = setting != nullptr && *setting != '\0' ? setting : kLoopback;
    }
    *host = named.c_str();
}

void btkSockTransport::ConnectAddress(const char* address, btkString* host, int32_t* port) {
    std::string named;
    split_address(address, &named, port);
    *host = kLoopback;
}

int32_t btkSockTransport::Listen(btkServerSocket& server, const char* address,
                                 btkSockConnectionPoint** endpoint) {
    btkString host;
    int32_t port = 0;
    ListenAddress(address, &host, &port);
    if (!server.Listen(port, host.c_str())) {
        return btkSock::kPortInUse;
    }
    if (endpoint != nullptr) {
        // The endpoint names no host, only the port bound: connections go to this machine anyway.
        *endpoint = new btkSockConnectionPoint(btkNetAddress(server.GetPort()));
    }
    return 0;
}

int32_t btkSockTransport::DoCreateAcceptor(btkAcceptorImpl** out, const char* address, intptr_t context) {
    auto* acceptor = new btkSockAcceptor(context, this);
    if (const int32_t status = acceptor->Listen(address); status != 0) {
        acceptor->Abandon();
        acceptor->Release();
        return status;
    }
    *out = acceptor;
    return 0;
}

int32_t btkSockTransport::DoCreateConnector(btkConnectorImpl** out, const char* address, intptr_t context) {
    btkString host;
    int32_t port = 0;
    ConnectAddress(address, &host, &port);
    *out = new btkSockConnector(context, this, port);
    return 0;
}
