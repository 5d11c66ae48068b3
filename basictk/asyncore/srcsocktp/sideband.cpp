#include "basictk/asyncore/srcsocktp/sideband.h"

#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/framework.h"
#include "basictk/asyncore/srccommapi/comm_link.h"
#include "basictk/asyncore/srcsocktp/mem_pipe.h"
#include "basictk/asyncore/srcsocktp/sock_transport.h"
#include "basictk/asyncore/srcthreads/thr_thread.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/streamsrc/serializers.h"
#include "basictk/baselib/uuid.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <optional>
#include <set>
#include <streambuf>
#include <vector>

namespace {

constexpr int32_t kDefaultWaitMs = 30000;
constexpr int32_t kAcceptLookMs = 200;
constexpr int32_t kCopyPiece = 65536;

btkTimeVal wait_time() {
    const int32_t ms = btk_asyncore_setting_ms("ASYNCORE_PIPE_WAIT_MS", kDefaultWaitMs);
    return btkTimeVal{ms / 1000, (ms % 1000) * 1000};
}

void close_socket(btkSocketStream*& socket) {
    if (socket != nullptr) {
        socket->Close();
        socket->Release();
        socket = nullptr;
    }
}

// A tunnel's handler: its user data is the tunnel, which lives as long as the handler does.
template <typename TunnelT> void free_tunnel(void* userData) {
    delete static_cast<std::shared_ptr<TunnelT>*>(userData);
}

template <typename TunnelT>
bool make_tunnel_handler(const std::shared_ptr<TunnelT>& tunnel, btkEvEventFn pump, btkEvBaseEvent** out) {
    auto* held = new std::shared_ptr<TunnelT>(tunnel);
    if (!CreateEvent(out, 0, pump, held, &free_tunnel<TunnelT>, 0, btkEv::kThreaded)) {
        delete held;
        return false;
    }
    return true;
}

// Withdraws what the handler still had to do and gives up the caller's reference; a run in progress
// ends on its own, with the tunnel it holds.
void drop_handler(btkEvBaseEvent*& handler) {
    if (handler != nullptr) {
        handler->Stop(false);
        handler->Release();
        handler = nullptr;
    }
}

// A kick while the pump runs makes it run once more, so what was queued before the kick is seen. A
// kick of a handler that is already due answers false; the run to come serves it too.
void kick(btkEvBaseEvent* handler) {
    handler->ArmHandler(nullptr, false);
}

} // namespace

// Each pipe goes back, reset, when its last holder (the stream's reader or the tunnel) lets it go.
struct btkSidebandReaders::Spares : std::enable_shared_from_this<Spares> {
    std::shared_ptr<btkMemPipeBuf> Take() {
        btkMemPipeBuf* pipe = nullptr;
        {
            std::lock_guard<std::mutex> held(lock);
            if (!pipes.empty()) {
                pipe = pipes.back().release();
                pipes.pop_back();
            }
        }
        if (pipe == nullptr) {
            pipe = new btkMemPipeBuf;
        }
        return std::shared_ptr<btkMemPipeBuf>(pipe, [home = weak_from_this()](btkMemPipeBuf* done) {
            if (const std::shared_ptr<Spares> spares = home.lock()) {
                spares->give(done);
            } else {
                delete done;
            }
        });
    }
    void give(btkMemPipeBuf* pipe) {
        pipe->Reset();
        std::lock_guard<std::mutex> held(lock);
        pipes.emplace_back(pipe);
    }

    std::mutex lock;
    std::vector<std::unique_ptr<btkMemPipeBuf>> pipes;
};

namespace {

// The bytes of one pipe as a stream.
class PipeBuf : public std::streambuf {
public:
    explicit PipeBuf(std::shared_ptr<btkMemPipeBuf> pipe) : pipe_(std::move(pipe)) {}
    int64_t Ready() const { return (egptr() - gptr()) + pipe_->Buffered(); }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        const int64_t got = pipe_->Read(piece_, sizeof piece_);
        if (got <= 0) {
            return traits_type::eof();
        }
        setg(piece_, piece_, piece_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::shared_ptr<btkMemPipeBuf> pipe_;
    char piece_[kCopyPiece];
};

class SidebandInput : public btkIOStream {
public:
    explicit SidebandInput(std::shared_ptr<btkMemPipeBuf> pipe) : buffer_(std::move(pipe)) {
        Attach(&buffer_, btkBinarySerializer::Instance());
    }
    ~SidebandInput() override { Close(); }
    bool DoClose() override { return true; }
    int64_t Ready() const { return buffer_.Ready(); }

private:
    PipeBuf buffer_;
};

} // namespace

btkIStream* btk_pipe_input(std::shared_ptr<btkMemPipeBuf> pipe) {
    auto* input = new SidebandInput(std::move(pipe));
    input->AddRef();
    return input;
}

int64_t btk_pipe_input_ready(btkIStream* input) {
    const auto* pipeInput = dynamic_cast<const SidebandInput*>(input);
    return pipeInput != nullptr ? pipeInput->Ready() : 0;
}

struct btkSidebandTunnels::Frame {
    int32_t sequence = 0;
    std::string payload;
    // A queued stream goes in place of the payload.
    btkIStream* source = nullptr;
    int32_t length = 0;
    btkSidebandDone done;
};

struct btkSidebandTunnels::Tunnel {
    ~Tunnel() {
        if (frame && frame->source != nullptr) {
            frame->source->Release();
        }
        close_socket(socket);
    }
    std::shared_ptr<Shared> shared;
    btkSidebandId id;
    std::string name;
    btkEvBaseEvent* handler = nullptr;
    // Once its reader joined; written by the pump alone after that.
    btkSocketStream* socket = nullptr;
    std::optional<Frame> frame;
};

struct btkSidebandTunnels::Shared {
    void acceptLoop();
    // The reader of a waiting tunnel, when stream's greeting names one with its token.
    void admit(btkSocketStream* stream);
    void pump(Tunnel& tunnel);
    // Forgets the tunnel; with the lock held.
    void drop(int32_t id);
    void completed(void* value);

    std::mutex lock;
    btkServerSocket* server = nullptr;
    int32_t nextTunnel = 0;
    // Every live tunnel; those whose reader has not joined; those free for the next stream of a name.
    std::map<int32_t, std::shared_ptr<Tunnel>> tunnels;
    std::set<int32_t> waiting;
    std::map<std::string, std::vector<int32_t>> idle;
    // The acceptor runs detached, holding the shared state, while tunnels wait for their readers: one
    // that has ended needs no join, however long the connection lives. Cleared by the acceptor as it
    // leaves, under the lock.
    bool accepting = false;
    std::condition_variable acceptorEnded;
    std::atomic<bool> stop{false};
    std::mutex completionLock;
    btkCommLinkImpl* completionTarget = nullptr;
};

namespace {

// The acceptor on a framework thread of its own, which holds the shared state while it runs.
bool start_acceptor(const std::shared_ptr<btkSidebandTunnels::Shared>& shared) {
    using Held = std::shared_ptr<btkSidebandTunnels::Shared>;
    btkThread* thread = btkThread::NewThread();
    auto* held = new Held(shared);
    const auto run = [](void* object, intptr_t) {
        const std::unique_ptr<Held> mine(static_cast<Held*>(object));
        (*mine)->acceptLoop();
    };
    shared->accepting = true;
    if (thread == nullptr || !thread->SetRunner(run, held, 0) || thread->StartDefault() != 0) {
        shared->accepting = false;
        delete held;
        if (thread != nullptr) {
            thread->Release();
        }
        return false;
    }
    thread->Release();
    return true;
}

void writer_pump(btkEvBaseEvent*, int32_t, int32_t, void*, void* userData) {
    auto& tunnel = *static_cast<std::shared_ptr<btkSidebandTunnels::Tunnel>*>(userData);
    tunnel->shared->pump(*tunnel);
}

} // namespace

btkSidebandTunnels::btkSidebandTunnels() : shared_(std::make_shared<Shared>()) {}

btkSidebandTunnels::~btkSidebandTunnels() {
    SetCompletionTarget(nullptr);
    shared_->stop = true;
    std::unique_lock<std::mutex> held(shared_->lock);
    // The acceptor sees the stop within one look for a client; then it uses neither the tunnels nor
    // the server any more.
    shared_->acceptorEnded.wait(held, [this] { return !shared_->accepting; });
    while (!shared_->tunnels.empty()) {
        shared_->drop(shared_->tunnels.begin()->first);
    }
    delete shared_->server;
    shared_->server = nullptr;
}

bool btkSidebandTunnels::Open(const std::string& name, std::string* idText, int32_t* tunnel) {
    Shared& shared = *shared_;
    std::lock_guard<std::mutex> held(shared.lock);
    if (shared.server == nullptr) {
        auto* server = new btkServerSocket;
        if (btkSockTransport::Listen(*server, nullptr, nullptr) != 0) {
            delete server;
            return false;
        }
        shared.server = server;
    }
    std::shared_ptr<Tunnel> entry;
    for (auto idle = shared.idle.find(name); idle != shared.idle.end() && !idle->second.empty() && !entry;) {
        const auto it = shared.tunnels.find(idle->second.back());
        idle->second.pop_back();
        if (it != shared.tunnels.end()) {
            entry = it->second;
            ++entry->id.sequence;
        }
    }
    if (!entry) {
        entry = std::make_shared<Tunnel>();
        entry->shared = shared_;
        entry->name = name;
        entry->id.port = shared.server->GetPort();
        entry->id.tunnel = shared.nextTunnel;
        if (btkUuidCreate(entry->id.token, 4, 0) != 0 ||
            !make_tunnel_handler(entry, &writer_pump, &entry->handler)) {
            return false;
        }
        ++shared.nextTunnel;
        shared.tunnels[entry->id.tunnel] = entry;
        shared.waiting.insert(entry->id.tunnel);
        // The thread of the last waiting tunnels has ended, or is ending: it no longer takes the lock.
        if (!shared.accepting && !start_acceptor(shared_)) {
            shared.drop(entry->id.tunnel);
            return false;
        }
    }
    *idText = btk_sideband_id_text(entry->id);
    *tunnel = entry->id.tunnel;
    return true;
}

void btkSidebandTunnels::Queue(int32_t tunnel, std::string payload, const btkSidebandDone& done) {
    Frame frame;
    frame.payload = std::move(payload);
    frame.length = static_cast<int32_t>(frame.payload.size());
    frame.done = done;
    queue(tunnel, std::move(frame));
}

void btkSidebandTunnels::QueueStream(int32_t tunnel, btkIStream* source, int32_t length,
                                     const btkSidebandDone& done) {
    Frame frame;
    source->AddRef();
    frame.source = source;
    frame.length = length;
    frame.done = done;
    queue(tunnel, std::move(frame));
}

void btkSidebandTunnels::queue(int32_t tunnel, Frame&& frame) {
    btkEvBaseEvent* joined = nullptr;
    {
        std::lock_guard<std::mutex> held(shared_->lock);
        const auto it = shared_->tunnels.find(tunnel);
        if (it == shared_->tunnels.end() || it->second->frame) {
            if (frame.source != nullptr) {
                frame.source->Release();
            }
            return;
        }
        Tunnel& entry = *it->second;
        frame.sequence = entry.id.sequence;
        entry.frame = std::move(frame);
        if (entry.socket != nullptr) {
            joined = entry.handler;
            joined->AddRef();
        }
    }
    if (joined != nullptr) {
        kick(joined);
        joined->Release();
    }
}

void btkSidebandTunnels::SetCompletionTarget(btkCommLinkImpl* target) {
    std::lock_guard<std::mutex> held(shared_->completionLock);
    shared_->completionTarget = target;
}

int32_t btkSidebandTunnels::Waiting() {
    std::lock_guard<std::mutex> held(shared_->lock);
    return static_cast<int32_t>(shared_->waiting.size());
}

int32_t btkSidebandTunnels::Idle(const std::string& name) {
    std::lock_guard<std::mutex> held(shared_->lock);
    const auto it = shared_->idle.find(name);
    return it == shared_->idle.end() ? 0 : static_cast<int32_t>(it->second.size());
}

int32_t btkSidebandTunnels::Count() {
    std::lock_guard<std::mutex> held(shared_->lock);
    return static_cast<int32_t>(shared_->tunnels.size());
}

void btkSidebandTunnels::Shared::completed(void* value) {
    // The target finishes under its own lock and then clears itself here: the lock is only tried, so
    // a finish waiting for this one is let through and the target is not told after it.
    for (;;) {
        std::unique_lock<std::mutex> held(completionLock);
        if (completionTarget == nullptr) {
            return;
        }
        std::unique_lock<std::mutex> target(completionTarget->Lock(), std::try_to_lock);
        if (target.owns_lock()) {
            completionTarget->NotifyOutputDone(value);
            return;
        }
        held.unlock();
        std::this_thread::yield();
    }
}

void btkSidebandTunnels::Shared::drop(int32_t id) {
    const auto it = tunnels.find(id);
    if (it == tunnels.end()) {
        return;
    }
    drop_handler(it->second->handler);
    waiting.erase(id);
    tunnels.erase(it);
}

void btkSidebandTunnels::Shared::pump(Tunnel& tunnel) {
    Frame frame;
    btkSocketStream* socket = nullptr;
    {
        std::lock_guard<std::mutex> held(lock);
        if (!tunnel.frame || tunnel.socket == nullptr || stop) {
            return;
        }
        frame = std::move(*tunnel.frame);
        tunnel.frame.reset();
        socket = tunnel.socket;
    }
    const bool sent =
        socket->IsGood() &&
        (frame.source != nullptr
             ? btk_tunnel_write_frame_from(*socket, frame.sequence, *frame.source, frame.length)
             : btk_tunnel_write_frame(*socket, frame.sequence, frame.payload.data(), frame.length, false, 0));
    if (frame.source != nullptr) {
        frame.source->Release();
    }
    {
        std::lock_guard<std::mutex> held(lock);
        if (!sent) {
            // The reader cannot tell where the next frame would begin: the tunnel goes.
            drop(tunnel.id.tunnel);
            return;
        }
        // Only a tunnel whose stream went over whole is offered to the next stream of its name.
        idle[tunnel.name].push_back(tunnel.id.tunnel);
    }
    if (frame.done.notify) {
        completed(frame.done.value);
    }
}

void btkSidebandTunnels::Shared::admit(btkSocketStream* stream) {
    stream->SetReadTimeout(wait_time());
    // A reader that stops reading fails its tunnel's write, which drops the tunnel.
    stream->SetWriteTimeout(btk_sock_send_timeout());
    int32_t id = -1;
    unsigned char token[btkTunnel::kTokenSize];
    if (!btk_tunnel_read_hello(*stream, &id, token)) {
        return;
    }
    std::lock_guard<std::mutex> held(lock);
    const auto it = tunnels.find(id);
    // The sequential id alone admits nobody: the token announced with it must come too.
    if (waiting.count(id) == 0 || it == tunnels.end() ||
        !btk_tunnel_token_equal(token, it->second->id.token) || !stream->Write(id).Flush().IsGood()) {
        return;
    }
    Tunnel& tunnel = *it->second;
    stream->AddRef();
    tunnel.socket = stream;
    waiting.erase(id);
    if (tunnel.frame) {
        kick(tunnel.handler);
    }
}

void btkSidebandTunnels::Shared::acceptLoop() {
    for (;;) {
        {
            // The thread lives while tunnels wait for their readers.
            std::lock_guard<std::mutex> held(lock);
            if (stop || waiting.empty()) {
                accepting = false;
                acceptorEnded.notify_all();
                return;
            }
        }
        if (!server->WaitForClient(btkTimeVal{0, kAcceptLookMs * 1000})) {
            continue;
        }
        auto* stream = new btkSocketStream;
        stream->AddRef();
        if (server->AcceptInto(stream, btkTimeVal{0, 0})) {
            admit(stream);
        }
        // A tunnel that took the stream holds its own reference.
        stream->Release();
    }
}

struct btkSidebandReaders::Tunnel {
    ~Tunnel() { close_socket(socket); }
    // Every pipe still waiting ends with failure, and the tunnel takes no more streams.
    void fail();
    // Serves the sequences asked for; false when the tunnel failed.
    bool pump();
    // Reads frames until the one of sequence is in its pipe; false when the tunnel failed.
    bool serve(int32_t sequence);
    bool connect();
    bool readFrame(int32_t* sequence);

    btkSidebandId id;
    btkEvBaseEvent* handler = nullptr;
    std::mutex lock;
    bool failed = false;
    // Sequences whose readers asked, in the order they asked.
    std::deque<int32_t> asked;
    // Pipes by sequence: asked for by a reader and not yet filled, or filled before anyone asked.
    std::map<int32_t, std::shared_ptr<btkMemPipeBuf>> pipes;
    btkEarlyFrames early;
    std::shared_ptr<Spares> spares;
    // Touched by the pump alone.
    btkSocketStream* socket = nullptr;
};

namespace {

void reader_pump(btkEvBaseEvent*, int32_t, int32_t, void*, void* userData) {
    auto& tunnel = *static_cast<std::shared_ptr<btkSidebandReaders::Tunnel>*>(userData);
    if (!tunnel->pump()) {
        tunnel->fail();
    }
}

} // namespace

void btkSidebandReaders::Tunnel::fail() {
    std::lock_guard<std::mutex> held(lock);
    failed = true;
    for (auto& [sequence, pipe] : pipes) {
        pipe->Close();
    }
    pipes.clear();
    close_socket(socket);
}

bool btkSidebandReaders::Tunnel::connect() {
    socket = new btkSocketStream;
    socket->AddRef();
    btkNetAddress writer(id.port, "127.0.0.1");
    int32_t answer = -1;
    return socket->Connect(writer, btkTimeVal{10, 0}) &&
           (socket->SetReadTimeout(wait_time()), btk_tunnel_write_hello(*socket, id.tunnel, id.token)) &&
           socket->Read(answer).IsGood() && answer == id.tunnel;
}

bool btkSidebandReaders::Tunnel::pump() {
    for (;;) {
        int32_t sequence = 0;
        {
            std::lock_guard<std::mutex> held(lock);
            if (failed) {
                return false;
            }
            if (asked.empty()) {
                return true;
            }
            sequence = asked.front();
            asked.pop_front();
        }
        if ((socket == nullptr && !connect()) || !serve(sequence)) {
            return false;
        }
    }
}

bool btkSidebandReaders::Tunnel::serve(int32_t sequence) {
    for (;;) {
        {
            std::lock_guard<std::mutex> held(lock);
            // Its frame came before its reader asked: the reader holds the pipe now.
            if (early.Take(sequence)) {
                pipes.erase(sequence);
                return true;
            }
            if (pipes.count(sequence) == 0) {
                return true;
            }
        }
        int32_t arrived = -1;
        if (!readFrame(&arrived)) {
            return false;
        }
        if (arrived == sequence) {
            return true;
        }
    }
}

bool btkSidebandReaders::Tunnel::readFrame(int32_t* sequence) {
    int32_t length = -1;
    if (!btk_tunnel_read_header(*socket, sequence, &length)) {
        return false;
    }
    std::shared_ptr<btkMemPipeBuf> pipe;
    bool arrivedEarly = false;
    {
        std::lock_guard<std::mutex> held(lock);
        const auto it = pipes.find(*sequence);
        if (it != pipes.end() && !early.Has(*sequence)) {
            pipe = it->second;
            pipes.erase(it);
        } else if (it == pipes.end() && early.Admit(*sequence)) {
            pipe = spares->Take();
            pipes[*sequence] = pipe;
            arrivedEarly = true;
        } else {
            // A sequence sent twice, or more early frames than a reader may be made to keep.
            return false;
        }
    }
    const int32_t arrived = *sequence;
    const bool whole = btk_tunnel_read_payload(*socket, length, [&](const char* data, int32_t size) {
        if (arrivedEarly) {
            std::lock_guard<std::mutex> held(lock);
            if (!early.Grow(arrived, size)) {
                return false;
            }
        }
        return pipe->Write(data, size);
    });
    // A short payload still reaches its reader as far as it came; the tunnel goes after it.
    pipe->MarkEnd();
    return whole;
}

btkSidebandReaders::btkSidebandReaders() : spares_(std::make_shared<Spares>()) {}

int32_t btkSidebandReaders::SparePipes() {
    std::lock_guard<std::mutex> held(spares_->lock);
    return static_cast<int32_t>(spares_->pipes.size());
}

btkSidebandReaders::~btkSidebandReaders() {
    std::lock_guard<std::mutex> held(lock_);
    for (auto& [name, byId] : tunnels_) {
        for (auto& [id, tunnel] : byId) {
            {
                std::lock_guard<std::mutex> tunnelHeld(tunnel->lock);
                tunnel->failed = true;
                for (auto& [sequence, pipe] : tunnel->pipes) {
                    pipe->Close();
                }
            }
            drop_handler(tunnel->handler);
        }
    }
}

btkIStream* btkSidebandReaders::Open(const std::string& name, const char* idText) {
    btkSidebandId id;
    if (!btk_sideband_id_parse(idText, &id)) {
        return nullptr;
    }
    std::shared_ptr<btkMemPipeBuf> pipe;
    {
        std::lock_guard<std::mutex> held(lock_);
        std::shared_ptr<Tunnel>& tunnel = tunnels_[name][id.tunnel];
        if (!tunnel) {
            auto made = std::make_shared<Tunnel>();
            made->id = id;
            made->spares = spares_;
            if (!make_tunnel_handler(made, &reader_pump, &made->handler)) {
                tunnels_[name].erase(id.tunnel);
                return nullptr;
            }
            tunnel = made;
        } else if (tunnel->id.port != id.port || !btk_tunnel_token_equal(tunnel->id.token, id.token)) {
            return nullptr;
        }
        {
            std::lock_guard<std::mutex> tunnelHeld(tunnel->lock);
            if (tunnel->failed) {
                return nullptr;
            }
            std::shared_ptr<btkMemPipeBuf>& registered = tunnel->pipes[id.sequence];
            if (!registered) {
                registered = spares_->Take();
            }
            pipe = registered;
            tunnel->asked.push_back(id.sequence);
        }
        kick(tunnel->handler);
    }
    return btk_pipe_input(std::move(pipe));
}
