// What the message-transport tests share: sinks that collect what channels and instantiators
// announce, a node that accepts transport channels at a loopback port and serves an echo acceptor,
// and a node that connects to one.
#pragma once

#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srccommapi/msg_channel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tchannel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"
#include "basictk/asyncore/srcsocktp/sock_transport.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "platform/process/process.h"
#include "testing/wait.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What a test leaves running to the end of the process (sinks that notices may still reach after the
// test ended, channels that last), kept reachable there.
inline void mtp_keep(const void* lasting) {
    static std::mutex guard;
    static auto* kept = new std::vector<const void*>;
    std::lock_guard<std::mutex> held(guard);
    kept->push_back(lasting);
}

template <typename Sink, typename... Made> Sink& mtp_lasting(Made&&... made) {
    auto* sink = new Sink(std::forward<Made>(made)...);
    mtp_keep(sink);
    return *sink;
}

// A generous guard against a hang; not a timing check.
inline bool mtp_wait_until(const std::function<bool()>& done, int seconds = 60) {
    return ulmar::test::wait_until(done, std::chrono::seconds(seconds));
}

// Collects channels that an acceptor or a connector announces.
struct ChannelCatcher : btkChannelAcceptorImpl::EventSink, btkChannelConnectorImpl::EventSink {
    ChannelCatcher() { btkChannelAcceptorImpl::EventSink::AddRef(); }
    void OnConnectionPending(btkChannelAcceptorImpl* acceptor) override {
        take(acceptor->TakeChannel(&slot(), nullptr));
    }
    void OnChannelAvailable(btkChannelConnectorImpl* connector) override {
        take(connector->TakeChannel(&slot(), nullptr));
    }
    void OnChannelRecovered(btkChannelAcceptorImpl* acceptor, intptr_t) override {
        take(acceptor->TakeChannel(&slot(), nullptr));
    }
    void OnConnectorError(btkChannelConnectorImpl*) override { fail(); }
    void OnConnectorExpired(btkChannelConnectorImpl*) override { fail(); }
    btkMsgChannelImpl* Next() {
        std::unique_lock<std::mutex> held(guard);
        if (!changed.wait_for(held, std::chrono::seconds(60), [&] { return !channels.empty() || failed; }) ||
            channels.empty()) {
            return nullptr;
        }
        btkMsgChannelImpl* channel = channels.front();
        channels.pop_front();
        mtp_keep(channel);
        return channel;
    }

private:
    btkMsgChannelImpl*& slot() {
        taken = nullptr;
        return taken;
    }
    void take(int32_t status) {
        std::lock_guard<std::mutex> held(guard);
        if (status == 0 && taken != nullptr) {
            channels.push_back(taken);
        }
        changed.notify_all();
    }
    void fail() {
        std::lock_guard<std::mutex> held(guard);
        failed = true;
        changed.notify_all();
    }

    std::mutex guard;
    std::condition_variable changed;
    std::deque<btkMsgChannelImpl*> channels;
    btkMsgChannelImpl* taken = nullptr;
    bool failed = false;
};

// What a channel announces: received envelopes (taken with Receive), recovery and its end.
struct ChannelWatcher : btkMsgChannelImpl::EventSink {
    ChannelWatcher() { AddRef(); }
    // Called for each received envelope, on the channel's thread; the envelope is the caller's.
    std::function<void(btkMsgChannelImpl*, btkMsgEnvelopeImpl*)> onEnvelope;

    void OnChannelInputPending(btkMsgChannelImpl* channel, intptr_t) override {
        for (;;) {
            btkMsgEnvelopeImpl* envelope = nullptr;
            if (channel->Receive(&envelope) != 0 || envelope == nullptr) {
                return;
            }
            if (onEnvelope) {
                onEnvelope(channel, envelope);
            }
            envelope->Release();
            note([this] { ++received; });
        }
    }
    void OnChannelRecoveryStarted(btkMsgChannelImpl*) override {
        note([this] { events += "started "; });
    }
    void OnChannelRecoveryCompleted(btkMsgChannelImpl*) override {
        note([this] { events += "completed "; });
    }
    void OnChannelRecoveryFailed(btkMsgChannelImpl*) override {
        note([this] { events += "failed "; });
    }
    void OnChannelError(btkMsgChannelImpl*) override {
        note([this] { events += "error "; });
    }
    void OnChannelEnd(btkMsgChannelImpl*) override {
        note([this] { events += "end "; });
    }

    std::string Events() {
        std::lock_guard<std::mutex> held(guard);
        return events;
    }
    int Received() {
        std::lock_guard<std::mutex> held(guard);
        return received;
    }

private:
    void note(const std::function<void()>& change) {
        std::lock_guard<std::mutex> held(guard);
        change();
    }

    std::mutex guard;
    std::string events;
    int received = 0;
};

// Sends back every envelope it gets, with the same body.
inline void mtp_echo(btkMsgChannelImpl* channel, btkMsgEnvelopeImpl* envelope) {
    btkMsgEnvelopeImpl* reply = nullptr;
    if (!envelope->CreateReply(&reply)) {
        return;
    }
    btkMessage* body = nullptr;
    envelope->TakeMessage(&body);
    if (body != nullptr) {
        reply->SetMessage(body);
        body->Release();
    }
    // A reply that cannot go is the asker's to miss.
    channel->Send(reply, 0);
    reply->Release();
}

inline btkMsgPeer* mtp_peer(const char* name) {
    btkMsgPeer* peer = nullptr;
    btk_msg_transport()->MakeAddress(&peer, name, nullptr, nullptr);
    return peer;
}

// The body of an envelope as bytes, read to its end.
inline std::string mtp_body_of(btkMsgEnvelopeImpl* envelope) {
    btkMessage* body = nullptr;
    envelope->TakeMessage(&body);
    if (body == nullptr) {
        return "";
    }
    btkMemStream bytes;
    bytes.OpenDefault();
    body->Write(&bytes);
    body->Release();
    bytes.SeekRead(0);
    std::string text(static_cast<size_t>(bytes.Size()), '\0');
    bytes.ReadBytes(text.data(), static_cast<int64_t>(text.size()));
    return text;
}

// A connection that keeps every output message it opens and reads nothing; a sideband stream given to
// Send is kept as its length and named "route-<its number>".
class KeepingConnection : public btkConnectionImpl {
public:
    KeepingConnection() : btkEvObject(btkEv::kThreaded) {}
    ~KeepingConnection() override {
        for (btkMemStream* output : outputs) {
            output->Release();
        }
    }
    bool MakeEventHandler(btkEvBaseHandler**) override { return false; }
    intptr_t GetContextWord() override { return 0; }
    void OnPendingBegin() override {}
    void OnPendingEnd() override {}
    int32_t Execute() override { return 0; }
    int32_t DoOpenOutput(btkOStream** out, bool, const char*, btkString*, bool, void*) override {
        auto* output = new btkMemStream;
        output->AddRef();
        output->AddRef();
        output->OpenDefault();
        outputs.push_back(output);
        *out = output;
        return 0;
    }
    int32_t DoSend(btkIStream*, int64_t length, bool sideband, const char*, btkString* outId, intptr_t,
                   intptr_t) override {
        if (!sideband || outId == nullptr) {
            return btkMtp::kNotImplemented;
        }
        sidebands.push_back(length);
        *outId = ("route-" + std::to_string(sidebands.size())).c_str();
        return 0;
    }
    int32_t DoOpenInput(btkIStream**, const char*, const char*) override { return btkMtp::kNotImplemented; }
    int64_t Written() {
        int64_t total = 0;
        for (btkMemStream* output : outputs) {
            total += output->Size();
        }
        return total;
    }
    // The bytes of the last output message.
    std::string LastOutput() {
        btkMemStream* output = outputs.back();
        output->SeekRead(0);
        std::string bytes(static_cast<size_t>(output->Size()), '\0');
        output->ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
        return bytes;
    }

    // Written under the channel's lock.
    std::vector<btkMemStream*> outputs;
    std::vector<int64_t> sidebands;
};

// A threaded handler that keeps the codes posted to it.
struct Answers {
    Answers() { CreateHandler(&handler, &note, this, nullptr, 0, btkEv::kThreaded); }
    ~Answers() { handler->Release(); }
    bool WaitFor(uintptr_t code) {
        return mtp_wait_until([&] {
            std::lock_guard<std::mutex> held(guard);
            return std::find(codes.begin(), codes.end(), code) != codes.end();
        });
    }
    btkEvHandler* handler = nullptr;

private:
    static void note(btkEvHandler*, int32_t, uintptr_t code, intptr_t, void*, void*, void* self) {
        auto* answers = static_cast<Answers*>(self);
        std::lock_guard<std::mutex> held(answers->guard);
        answers->codes.push_back(code);
    }
    std::mutex guard;
    std::vector<uintptr_t> codes;
};

// A transport channel between two new peers over a KeepingConnection. The channel lasts, as the other
// channels of these tests; End gives back its hold on the transport.
struct KeptChannel {
    KeptChannel(const char* localName, const char* remoteName)
        : connection(new KeepingConnection), local(mtp_peer(localName)), remote(mtp_peer(remoteName)) {
        connection->AddRef();
        channel = new btkMsgTChannel(btkEv::kThreaded, connection, remote, local, nullptr, 0);
        made = channel->MakeEventHandler(nullptr);
        mtp_keep(channel);
        mtp_keep(connection);
    }
    ~KeptChannel() {
        local->Release();
        remote->Release();
    }
    KeptChannel(const KeptChannel&) = delete;
    KeptChannel& operator=(const KeptChannel&) = delete;
    void End() {
        std::lock_guard<std::mutex> held(channel->Lock());
        channel->RequestError();
    }

    KeepingConnection* connection;
    btkMsgPeer* local;
    btkMsgPeer* remote;
    btkMsgTChannel* channel = nullptr;
    bool made = false;
};

// Accepts transport channels at a loopback port and makes each the default route; serves "echo".
struct EchoNode {
    explicit EchoNode(int32_t echoFlags) {
        btkMsgTransportImpl* mtp = btk_msg_transport();
        btkMsgPeer* local = mtp_peer("echo-node");
        ok = net.CreateAcceptor(&socketAcceptor, "127.0.0.1:0", btkEv::kThreaded, nullptr) == 0 &&
             mtp->CreateChannelAcceptor(&transportAcceptor, socketAcceptor, local, btkEv::kThreaded, &routes,
                                        nullptr, 0) == 0 &&
             transportAcceptor->Start(0, 0) == 0;
        local->Release();
        echoPeer = mtp_peer("echo");
        ok = ok &&
             mtp->CreateChannelAcceptor(&echoAcceptor, nullptr, echoPeer, btkEv::kThreaded, &echoes, nullptr,
                                        echoFlags) == 0 &&
             echoAcceptor->Start(0, 0) == 0;
        echoing.onEnvelope = &mtp_echo;
        btkCommEndpoint* endpoint = nullptr;
        if (ok && socketAcceptor->GetEndpoint(&endpoint) == 0) {
            const std::string hostPort = endpoint->GetHostPort().c_str();
            port = hostPort.substr(hostPort.rfind(':'));
            endpoint->Release();
        }
    }
    // Takes the transport channels and echo channels that arrive, until stop says so.
    void Serve(const std::function<bool()>& stop) {
        std::thread routesThread([&] {
            while (!stop()) {
                if (btkMsgChannelImpl* channel = routes.Next()) {
                    channel->BecomeDefaultRoute();
                }
            }
        });
        while (!stop()) {
            if (btkMsgChannelImpl* channel = echoes.Next()) {
                channel->SetSink(&echoing, btkEv::kThreaded, nullptr);
            }
        }
        routesThread.join();
    }

    btkSockTransport net;
    btkAcceptorImpl* socketAcceptor = nullptr;
    btkChannelAcceptorImpl* transportAcceptor = nullptr;
    btkChannelAcceptorImpl* echoAcceptor = nullptr;
    btkMsgPeer* echoPeer = nullptr;
    ChannelCatcher routes;
    ChannelCatcher echoes;
    ChannelWatcher echoing;
    std::string port;
    bool ok = false;
};

// Ends an instantiator of a test once it gave what it was made for (one that never started is given
// up) and drops the maker's reference.
// The slot of an object made without a sink; the object keeps a handler of its own.
class HandlerSlot {
public:
    HandlerSlot() = default;
    HandlerSlot(const HandlerSlot&) = delete;
    HandlerSlot& operator=(const HandlerSlot&) = delete;
    ~HandlerSlot() {
        if (handler_ != nullptr) {
            handler_->Release();
        }
    }
    btkEvBaseHandler** Slot() { return &handler_; }

private:
    btkEvBaseHandler* handler_ = nullptr;
};

inline void mtp_let_go(btkEvObject* made, bool started) {
    if (made == nullptr) {
        return;
    }
    if (started) {
        made->Close();
    } else {
        made->Abandon();
    }
    made->Release();
}

// A transport channel to an echo node's port.
inline btkMsgTChannel* mtp_connect(btkSockTransport& net, const std::string& port, ChannelCatcher& catcher) {
    btkConnectorImpl* socketConnector = nullptr;
    btkChannelConnectorImpl* connector = nullptr;
    btkMsgPeer* local = mtp_peer("client-node");
    const bool started =
        net.CreateConnector(&socketConnector, port.c_str(), btkEv::kThreaded, nullptr) == 0 &&
        btk_msg_transport()->CreateChannelConnector(&connector, socketConnector, nullptr, local,
                                                    btkEv::kThreaded, &catcher, nullptr, 0) == 0 &&
        connector->Start(0, 0) == 0;
    local->Release();
    if (socketConnector != nullptr) {
        socketConnector->Release();
    }
    auto* channel = started ? dynamic_cast<btkMsgTChannel*>(catcher.Next()) : nullptr;
    mtp_let_go(connector, started);
    return channel;
}

// Ends a transport channel of a test: it is no longer the default route, and the acceptors the
// other side announced over it go.
inline void mtp_end_route(btkMsgTChannel* route) {
    btk_msg_transport()->SetDefaultRoute(nullptr);
    route->SetRecoveryPolicy(nullptr);
    std::lock_guard<std::mutex> held(route->Lock());
    route->RequestEnd();
}

// A virtual channel from a new peer to the acceptor named target.
inline btkMsgChannelImpl* mtp_open(const char* target, ChannelCatcher& catcher, int32_t flags,
                                   int32_t* status) {
    btkMsgPeer* to = mtp_peer(target);
    btkMsgPeer* from = mtp_peer(nullptr);
    btkChannelConnectorImpl* connector = nullptr;
    *status = btk_msg_transport()->CreateChannelConnector(&connector, nullptr, to, from, btkEv::kThreaded,
                                                          &catcher, nullptr, flags);
    to->Release();
    from->Release();
    if (*status != 0) {
        return nullptr;
    }
    *status = connector->Start(0, 0);
    btkMsgChannelImpl* channel = *status == 0 ? catcher.Next() : nullptr;
    mtp_let_go(connector, *status == 0);
    return channel;
}

inline std::string mtp_read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The child's part: an echo node whose port goes to the file ASYNCORE_ECHO_PORT_FILE names; serves
// until the parent kills it.
inline void mtp_serve_echo_child() {
    const std::string portFile = std::getenv("ASYNCORE_ECHO_PORT_FILE");
    EchoNode node(btkMtp::kRecoverable);
    if (!node.ok) {
        std::_Exit(2);
    }
    const std::string temporary = portFile + ".tmp";
    std::ofstream(temporary) << node.port;
    // Renamed into place, so the parent never reads half a port.
    std::rename(temporary.c_str(), portFile.c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    node.Serve([&] { return std::chrono::steady_clock::now() > end; });
    std::_Exit(1); // not killed: the parent failed
}

// This test program as a child running one test (filter), with settings of its own; killed when
// this goes. port: what the child wrote to ASYNCORE_ECHO_PORT_FILE, when the child is an echo node.
struct ChildNode {
    ChildNode(const std::string& filter, const std::vector<std::string>& settings, bool echoNode = true) {
        std::vector<std::string> environment = settings;
        for (const char* name : {"ULMAR_REGISTRY_DIR", "XDG_RUNTIME_DIR", "HOME", "PATH"}) {
            if (const char* value = std::getenv(name)) {
                environment.push_back(std::string(name) + "=" + value);
            }
        }
        std::remove("echo_port.txt");
        if (echoNode) {
            environment.push_back("ASYNCORE_ECHO_PORT_FILE=echo_port.txt");
        }
        plat::proc::SpawnRequest request;
        request.argv = {"/proc/self/exe", "--gtest_filter=" + filter};
        request.environment = &environment;
        if (plat::proc::spawn(request, process) != plat::proc::Result::kOk) {
            return;
        }
        if (echoNode) {
            mtp_wait_until([&] { return !(port = mtp_read_file("echo_port.txt")).empty(); });
        }
    }
    ~ChildNode() {
        if (process.running()) {
            process.terminate();
            process.wait(-1);
        }
        std::remove("echo_port.txt");
    }
    ChildNode(const ChildNode&) = delete;
    ChildNode& operator=(const ChildNode&) = delete;

    plat::proc::Process process;
    std::string port;
};
