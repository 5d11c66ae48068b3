// The socket transport's acceptor, connector and connection. An acceptor listens and takes in each
// incoming TCP connection as a pending connection; a connector makes its one connection; a
// connection carries whole in-band messages over its socket. Acceptors, connectors and a
// connection's input are looked at by 30 ms timers on framework threads; the timer of a pump-bound
// connection runs on its pump, which moves the received bytes into the connection's pipe.
#pragma once

#include "basictk/asyncore/srccommapi/comm_link.h"
#include "basictk/asyncore/srcsocktp/sideband.h"
#include "basictk/asyncore/srcsocktp/sock_transport.h"

#include <cstdint>
#include <memory>

class btkMemPipeBuf;
class btkSocketStream;
class btkMemStream;

namespace btkSock {
constexpr int32_t kPeerClosed = 226;
constexpr int32_t kNoInput = 166;
constexpr int32_t kPollMicroseconds = 30000;
} // namespace btkSock

class btkSockConnection : public btkConnectionImpl {
public:
    // context: the dispatch mode of the connection's handlers; its stream reads only in threaded mode.
    btkSockConnection(intptr_t context, const btkSockTransport* transport);
    ~btkSockConnection() override;

    // The stream that an acceptor accepts into, or a connector's socket is attached to.
    btkSocketStream* Stream() const { return stream_; }
    // Writes the bytes of one in-band message to the socket in one run, under the connection lock.
    void WriteOut(btkMemStream& message, bool notify, void* userValue);

    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override { return 0; }
    const char* GetTypeName() override { return "SockConnection"; }
    bool CanDispatchInline() override { return DispatchMode() == btkEv::kThreaded; }
    void NotifyInput(void* userData, intptr_t argument) override;
    void OnPendingBegin() override;
    void OnPendingEnd() override {}
    int32_t Execute() override;
    void OnFinished() override;

    int32_t DoOpenOutput(btkOStream** out, bool sideband, const char* name, btkString* outId, bool notify,
                         void* userValue) override;
    // With sideband: object's bytes go through a tunnel of name, its identifier in outId; with length
    // -1 they are copied at once, else length bytes are read from object as the tunnel's reader takes
    // them. A non-zero notify signals 4162 with userValue once they went over whole.
    int32_t DoSend(btkIStream* object, int64_t length, bool sideband, const char* name, btkString* outId,
                   intptr_t notify, intptr_t userValue) override;
    int32_t DoOpenInput(btkIStream** out, const char* name, const char* id) override;
    int64_t InputBuffered() override;

private:
    static void Poll(btkEvTimer* timer, int32_t flags, intptr_t zero, void* self);
    // A tunnel of name for one sideband stream, its identifier in outId.
    bool openTunnel(const char* name, btkString* outId, int32_t* tunnel);
    // Bytes that a read would get without waiting; false when the peer closed.
    bool inputReady(bool* closed);
    // Pump-bound: what the socket holds goes into the pipe, its reader is told, a drained pipe after
    // the peer's close ends the connection.
    void pumpInput();

    const btkSockTransport* transport_;
    btkSockShutdownSubscription shutdown_;
    btkSocketStream* stream_;
    btkEvTimer* timer_ = nullptr;
    bool closed_ = false;
    // In-band input of a pump-bound connection, and the one stream that reads it.
    std::shared_ptr<btkMemPipeBuf> pipe_;
    btkIStream* input_ = nullptr;
    btkSidebandTunnels sidebands_;
    btkSidebandReaders readers_;
};

class btkSockAcceptor : public btkAcceptorImpl {
public:
    btkSockAcceptor(intptr_t context, const btkSockTransport* transport);
    ~btkSockAcceptor() override;

    // Listens where the address says (loopback unless it names a host); 291 when that fails.
    int32_t Listen(const char* address);

    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override { return 0; }
    const char* GetTypeName() override { return "SockAcceptor"; }
    int32_t DoStart(intptr_t a, intptr_t b) override;
    // A connection that takes the client waiting at the listening socket.
    int32_t MakeConnection(btkConnectionImpl** out) override;
    // The poll runs from the first pending step to the last.
    void OnPendingBegin() override;
    void OnPendingEnd() override;
    int32_t Execute() override;
    void OnFinished() override;

private:
    static void Poll(btkEvTimer* timer, int32_t flags, intptr_t zero, void* self);

    const btkSockTransport* transport_;
    btkSockShutdownSubscription shutdown_;
    btkServerSocket server_;
    btkEvTimer* timer_ = nullptr;
};

class btkSockConnector : public btkConnectorImpl {
public:
    // Connections go to the loopback host at port.
    btkSockConnector(intptr_t context, const btkSockTransport* transport, int32_t port);
    ~btkSockConnector() override;

    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override { return 0; }
    const char* GetTypeName() override { return "SockConnector"; }
    // Connects; 0 when connected, 1 when the connection was refused.
    int32_t DoStart(intptr_t a, intptr_t b) override;
    int32_t PopPending(btkCommLinkImpl** out) override;
    int32_t MakeConnection(btkConnectionImpl** out) override;
    void OnPendingBegin() override;
    void OnPendingEnd() override;
    int32_t Execute() override;
    void OnFinished() override;

private:
    static void Poll(btkEvTimer* timer, int32_t flags, intptr_t zero, void* self);

    const btkSockTransport* transport_;
    btkSockShutdownSubscription shutdown_;
    int32_t port_;
    btkSockConnection* connection_ = nullptr;
    btkEvTimer* timer_ = nullptr;
};
