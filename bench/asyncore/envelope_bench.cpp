// Envelope round trips over loopback between two transport channels of one process (one sends data
// envelopes, the other echoes each), against a plain TCP echo of the same bytes: the time of a batch
// of round trips kept in flight together.
#include "basictk/asyncore/srccommapi/msg_channel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tchannel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"
#include "basictk/asyncore/srcsocktp/sock_transport.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/streamsrc/memstream.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

// Small enough that a batch fits the loopback socket buffers both ways.
constexpr int kBatch = 100;
constexpr int kBodySize = 256;

// A single string shared by both benchmarks, so the envelopes sent and the envelope measured by
// wire_size carry the same 256 bytes.
const std::string& body_bytes() {
    static const std::string bytes(kBodySize, 'b');
    return bytes;
}

// Takes the one channel its acceptor or connector announces.
struct Catcher : btkChannelAcceptorImpl::EventSink, btkChannelConnectorImpl::EventSink {
    // The object lives as a member of ChannelPair, not as an allocation of its own. This reference
    // has no matching Release here, so balanced AddRef and Release calls by others cannot bring
    // the count back to where it started.
    Catcher() { AddRef(); }
    void OnConnectionPending(btkChannelAcceptorImpl* acceptor) override {
        // TakeChannel runs first, as the argument of keep, so taken is written before keep locks
        // guard and sets ready. Wait reads taken after it has seen ready under the same lock;
        // setting ready earlier would let it read the pointer too soon.
        keep(acceptor->TakeChannel(&taken, nullptr));
    }
    void OnChannelAvailable(btkChannelConnectorImpl* connector) override {
        keep(connector->TakeChannel(&taken, nullptr));
    }
    btkMsgChannelImpl* Wait() {
        std::unique_lock<std::mutex> held(guard);
        // The predicate covers an announcement that came before the wait began, as well as
        // spurious wake-ups. If nothing comes within 30 seconds, taken is returned as it stands,
        // and it starts out null.
        changed.wait_for(held, std::chrono::seconds(30), [&] { return ready; });
        return taken;
    }
    void keep(int32_t) {
        std::lock_guard<std::mutex> held(guard);
        ready = true;
        changed.notify_all();
    }
    std::mutex guard;
    std::condition_variable changed;
    btkMsgChannelImpl* taken = nullptr;
    bool ready = false;
};

// Echoes what one channel receives, or counts the echoes the other receives.
struct Ends : btkMsgChannelImpl::EventSink {
    explicit Ends(bool echo) : echo(echo) { AddRef(); }
    // One call drains the queue: the loop goes on until Receive returns nonzero or hands back no
    // envelope, so several envelopes waiting behind one notification are all handled.
    void OnChannelInputPending(btkMsgChannelImpl* channel, intptr_t) override {
        btkMsgEnvelopeImpl* envelope = nullptr;
        while (channel->Receive(&envelope) == 0 && envelope != nullptr) {
            if (echo) {
                btkMsgEnvelopeImpl* reply = nullptr;
                if (envelope->CreateReply(&reply)) {
                    btkMessage* body = nullptr;
                    // The message is taken out of the request and set on the reply, which is how
                    // the echo carries the same body back. The pointer from TakeMessage is
                    // released here once the reply has been given it.
                    envelope->TakeMessage(&body);
                    if (body != nullptr) {
                        reply->SetMessage(body);
                        body->Release();
                    }
                    channel->Send(reply, 0);
                    reply->Release();
                }
            } else {
                // The release order pairs with the acquire load in ours_round_trips, which polls
                // this counter from the benchmark thread.
                received.fetch_add(1, std::memory_order_release);
            }
            envelope->Release();
            // Cleared so that the loop test cannot see the envelope just released if a later
            // Receive returns 0 without setting the pointer.
            envelope = nullptr;
        }
    }
    bool echo;
    std::atomic<int64_t> received{0};
};

// Two transport channels over one loopback connection; sends of the first reach the second's own
// queue, as their destination has no virtual channel there.
struct ChannelPair {
    // The accepting side is started first, because the connecting side needs the port it got. Both
    // sinks are set before the constructor returns, and so before the benchmark sends its first
    // envelope.
    ChannelPair() {
        btkMsgTransportImpl* mtp = btk_msg_transport();
        btkMsgPeer* serverPeer = nullptr;
        btkMsgPeer* clientPeer = nullptr;
        mtp->MakeAddress(&serverPeer, "bench-server", nullptr, nullptr);
        mtp->MakeAddress(&clientPeer, "bench-client", nullptr, nullptr);
        btkAcceptorImpl* socketAcceptor = nullptr;
        btkChannelAcceptorImpl* acceptor = nullptr;
        // Port 0 lets the system pick a free port, so the benchmark does not clash with a port in
        // use. The real number is read back from the endpoint below.
        net.CreateAcceptor(&socketAcceptor, "127.0.0.1:0", btkEv::kThreaded, nullptr);
        mtp->CreateChannelAcceptor(&acceptor, socketAcceptor, serverPeer, btkEv::kThreaded, &accepted,
                                   nullptr, 0);
        acceptor->Start(0, 0);
        btkCommEndpoint* endpoint = nullptr;
        socketAcceptor->GetEndpoint(&endpoint);
        const std::string hostPort = endpoint->GetHostPort().c_str();
        endpoint->Release();
        btkConnectorImpl* socketConnector = nullptr;
        btkChannelConnectorImpl* connector = nullptr;
        net.CreateConnector(&socketConnector, hostPort.substr(hostPort.rfind(':')).c_str(), btkEv::kThreaded,
                            nullptr);
        mtp->CreateChannelConnector(&connector, socketConnector, nullptr, clientPeer, btkEv::kThreaded,
                                    &connected, nullptr, 0);
        // The channel connector holds its own reference.
        socketConnector->Release();
        connector->Start(0, 0);
        client = connected.Wait();
        server = accepted.Wait();
        client->SetSink(&counter, btkEv::kThreaded, nullptr);
        server->SetSink(&echoer, btkEv::kThreaded, nullptr);
        serverPeer->Release();
        clientPeer->Release();
    }
    btkSockTransport net;
    Catcher accepted;
    Catcher connected;
    Ends counter{false};
    Ends echoer{true};
    btkMsgChannelImpl* client = nullptr;
    btkMsgChannelImpl* server = nullptr;
};

void ours_round_trips(benchmark::State& state) {
    // Google Benchmark may call this function several times while it settles on an iteration
    // count. The static pointer makes the connection once, outside the timed loop, and it is never
    // deleted, so the sinks inside the pair stay valid for callbacks until the process ends.
    static ChannelPair* pair = new ChannelPair;
    if (pair->client == nullptr || pair->server == nullptr) {
        state.SkipWithError("no channel pair");
        return;
    }
    for (auto _ : state) {
        // The counter is never reset, so the target is relative: with 300 echoes counted so far,
        // the batch is done at 400. It has to be read before the first send, or echoes arriving
        // early would be counted into the starting value.
        const int64_t target = pair->counter.received.load() + kBatch;
        for (int i = 0; i < kBatch; ++i) {
            std::stringbuf buffer(body_bytes());
            btkBufferStream body(&buffer, nullptr);
            btkMsgEnvelopeImpl* envelope = nullptr;
            pair->client->NewMessage(&envelope, &body, kBodySize);
            pair->client->Send(envelope, 0);
            envelope->Release();
        }
        // The next batch starts only after all 100 echoes are in, so at most one batch is in
        // flight. The sleep sets the grain of the measurement: a batch can end up to one sleep
        // before it is noticed.
        while (pair->counter.received.load(std::memory_order_acquire) < target) {
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
// Real time is used because much of the work runs on other threads, which the CPU time of the
// benchmark thread would not show.
BENCHMARK(ours_round_trips)->Name("ours/envelope_round_trips")->UseRealTime()->Unit(benchmark::kMillisecond);

// The bytes one of the envelopes above takes on the wire.
int64_t wire_size() {
    btkMsgPeer* from = nullptr;
    btkMsgPeer* to = nullptr;
    btk_msg_transport()->MakeAddress(&from, "bench-client", nullptr, nullptr);
    btk_msg_transport()->MakeAddress(&to, "bench-server", nullptr, nullptr);
    btkMsgEnvelopeImpl* envelope = nullptr;
    std::stringbuf buffer(body_bytes());
    btkBufferStream body(&buffer, nullptr);
    btk_msg_transport()->NewEnvelope(&envelope, &body, kBodySize);
    envelope->SetSource(from, false);
    envelope->SetDestination(to, false);
    btkMemStream bytes;
    bytes.OpenDefault();
    // The size is taken from a real serialization with the same peer names and body size as the
    // benchmark's envelopes, so the plain echo moves whatever the headers add to the 256 body
    // bytes as well.
    envelope->Serialize(&bytes);
    const int64_t size = bytes.Size();
    envelope->Release();
    from->Release();
    to->Release();
    return size;
}

// The reference: a thread that writes back every byte it reads from one loopback connection.
struct PlainEcho {
    explicit PlainEcho(int64_t frameSize) {
        btkSockConnectionPoint* endpoint = nullptr;
        btkSockTransport::Listen(server, "127.0.0.1:0", &endpoint);
        btkNetAddress address(endpoint->Port(), "127.0.0.1");
        endpoint->Release();
        // Started in the constructor body, when server and client are already constructed. The
        // thread uses this and is never joined, so the object must outlive it; destroying a
        // joinable std::thread would end the program.
        echo = std::thread([this, frameSize] {
            btkSocketStream peer;
            if (!server.AcceptInto(&peer, btkTimeVal{30, 0})) {
                return;
            }
            // Frame by frame, as the channels handle envelope by envelope.
            std::string piece(static_cast<size_t>(frameSize), '\0');
            // A read that returns less than a whole frame, as when the connection closes, ends the
            // loop and with it the thread.
            while (peer.ReadBytes(piece.data(), frameSize) == frameSize) {
                peer.WriteBytes(piece.data(), frameSize);
                peer.Flush();
            }
        });
        client.Connect(address, btkTimeVal{30, 0});
    }
    btkServerSocket server;
    btkSocketStream client;
    std::thread echo;
};

void ref_round_trips(benchmark::State& state) {
    const std::string frame(static_cast<size_t>(wire_size()), 'e');
    // The static object keeps the frame size of the first call, so wire_size must give the same
    // result on later calls for both ends to agree on frames.
    static PlainEcho* echo = new PlainEcho(static_cast<int64_t>(frame.size()));
    std::string back(frame.size() * kBatch, '\0');
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            echo->client.WriteBytes(frame.data(), static_cast<int64_t>(frame.size()));
            // Flushed per frame, so that each one is sent by itself as each envelope is, instead
            // of many being gathered into one write.
            echo->client.Flush();
        }
        // The whole batch is written before anything is read back, so echoed bytes wait in the
        // socket buffers meanwhile. The bodies alone make 100 * 256 = 25600 bytes each way; a much
        // larger batch could leave both sides blocked in their writes.
        echo->client.ReadBytes(back.data(), static_cast<int64_t>(back.size()));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(ref_round_trips)->Name("ref/envelope_round_trips")->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
