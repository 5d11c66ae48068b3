#include "basictk/asyncore/srcsocktp/sideband.h"

#include "basictk/asyncore/srcaevents/framework.h"
#include "basictk/asyncore/srccommapi/comm_link.h"
#include "basictk/asyncore/srcsocktp/sock_transport.h"
#include "basictk/baselib/srcnet/socket_stream.h"
#include "basictk/baselib/streamsrc/serializers.h"
#include "basictk/baselib/uuid.h"

#include <algorithm>
#include <streambuf>
#include <thread>

namespace {

constexpr int32_t kDefaultWaitMs = 30000;
constexpr int32_t kAcceptLookMs = 200;

btkTimeVal wait_time() {
    const int32_t ms = btk_asyncore_setting_ms("ASYNCORE_PIPE_WAIT_MS", kDefaultWaitMs);
    return btkTimeVal{ms / 1000, (ms % 1000) * 1000};
}

// The payload of one frame, read from the tunnel's socket as it is asked for: exactly its length, or
// for a chunked frame piece after piece until a piece of 0 bytes.
class FrameBuf : public std::streambuf {
public:
    FrameBuf(btkSocketStream* socket, int64_t length)
        : socket_(socket), remaining_(length == btkTunnel::kChunked ? 0 : length),
          chunked_(length == btkTunnel::kChunked) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        if (remaining_ <= 0 && !nextPiece()) {
            return traits_type::eof();
        }
        const int64_t got = socket_->ReadBytes(piece_, std::min<int64_t>(remaining_, sizeof piece_));
        if (got <= 0) {
            remaining_ = 0;
            chunked_ = false;
            return traits_type::eof();
        }
        remaining_ -= got;
        setg(piece_, piece_, piece_ + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    // The next piece of a chunked frame; false at its end, or for a piece size out of bounds.
    bool nextPiece() {
        if (!chunked_) {
            return false;
        }
        int32_t size = 0;
        if (!btk_tunnel_read_piece_size(*socket_, &size) || size == 0) {
            chunked_ = false;
            return false;
        }
        remaining_ = size;
        return true;
    }

    btkSocketStream* socket_;
    int64_t remaining_;
    bool chunked_;
    char piece_[65536];
};

class SidebandInput : public btkIOStream {
public:
    SidebandInput(btkSocketStream* socket, int64_t length) : socket_(socket), buffer_(socket, length) {
        Attach(&buffer_, btkBinarySerializer::Instance());
    }
    ~SidebandInput() override {
        Close();
        socket_->Close();
        socket_->Release();
    }
    bool DoClose() override { return true; }

private:
    btkSocketStream* socket_;
    FrameBuf buffer_;
};

} // namespace

btkSidebandTunnels::~btkSidebandTunnels() {
    SetCompletionTarget(nullptr);
    stop_ = true;
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    for (auto& [tunnel, entry] : waiting_) {
        if (entry.source != nullptr) {
            entry.source->Release();
        }
    }
    delete server_;
}

bool btkSidebandTunnels::Open(const std::string& name, std::string* idText, int32_t* tunnel) {
    std::lock_guard<std::mutex> held(lock_);
    if (server_ == nullptr) {
        auto* server = new btkServerSocket;
        if (btkSockTransport::Listen(*server, nullptr, nullptr) != 0) {
            delete server;
            return false;
        }
        server_ = server;
    }
    Tunnel entry;
    entry.name = name;
    const auto idle = idle_.find(name);
    if (idle != idle_.end() && !idle->second.empty()) {
        entry.id = idle->second.back();
        idle->second.pop_back();
        ++entry.id.sequence;
    } else {
        entry.id.port = server_->GetPort();
        entry.id.tunnel = nextTunnel_++;
        if (btkUuidCreate(entry.id.token, 4, 0) != 0) {
            return false;
        }
    }
    *idText = btk_sideband_id_text(entry.id);
    *tunnel = entry.id.tunnel;
    waiting_[entry.id.tunnel] = entry;
    return true;
}

void btkSidebandTunnels::Queue(int32_t tunnel, std::string payload, const btkSidebandDone& done) {
    Tunnel filled;
    filled.payload = std::move(payload);
    filled.done = done;
    queue(tunnel, std::move(filled));
}

void btkSidebandTunnels::QueueStream(int32_t tunnel, btkIStream* source, int32_t length,
                                     const btkSidebandDone& done) {
    Tunnel filled;
    source->AddRef();
    filled.source = source;
    filled.length = length;
    filled.done = done;
    queue(tunnel, std::move(filled));
}

void btkSidebandTunnels::queue(int32_t tunnel, Tunnel&& filled) {
    std::lock_guard<std::mutex> held(lock_);
    const auto it = waiting_.find(tunnel);
    if (it == waiting_.end()) {
        if (filled.source != nullptr) {
            filled.source->Release();
        }
        return;
    }
    it->second.payload = std::move(filled.payload);
    it->second.source = filled.source;
    it->second.length = filled.length;
    it->second.done = filled.done;
    it->second.queued = true;
    if (!accepting_) {
        // The thread of the last waiting tunnels has ended, or is ending: it no longer takes the lock.
        if (acceptor_.joinable()) {
            acceptor_.join();
        }
        accepting_ = true;
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
}

void btkSidebandTunnels::SetCompletionTarget(btkCommLinkImpl* target) {
    std::lock_guard<std::mutex> held(completionLock_);
    completionTarget_ = target;
}

void btkSidebandTunnels::completed(void* value) {
    // The target finishes under its own lock and then clears itself here: the lock is only tried, so
    // a finish waiting for this one is let through and the target is not told after it.
    for (;;) {
        std::unique_lock<std::mutex> held(completionLock_);
        if (completionTarget_ == nullptr) {
            return;
        }
        std::unique_lock<std::mutex> target(completionTarget_->Lock(), std::try_to_lock);
        if (target.owns_lock()) {
            completionTarget_->NotifyOutputDone(value);
            return;
        }
        held.unlock();
        std::this_thread::yield();
    }
}

bool btkSidebandTunnels::transfer(btkSocketStream& stream, const Tunnel& tunnel) {
    if (tunnel.source != nullptr) {
        return btk_tunnel_write_frame_from(stream, tunnel.id.sequence, *tunnel.source, tunnel.length);
    }
    return btk_tunnel_write_frame(stream, tunnel.id.sequence, tunnel.payload.data(),
                                  static_cast<int32_t>(tunnel.payload.size()), false, 0);
}

int32_t btkSidebandTunnels::Waiting() {
    std::lock_guard<std::mutex> held(lock_);
    return static_cast<int32_t>(waiting_.size());
}

int32_t btkSidebandTunnels::Idle(const std::string& name) {
    std::lock_guard<std::mutex> held(lock_);
    const auto it = idle_.find(name);
    return it == idle_.end() ? 0 : static_cast<int32_t>(it->second.size());
}

void btkSidebandTunnels::acceptLoop() {
    while (!stop_) {
        {
            // The thread lives while tunnels wait for their readers.
            std::lock_guard<std::mutex> held(lock_);
            if (waiting_.empty()) {
                accepting_ = false;
                return;
            }
        }
        if (!server_->WaitForClient(btkTimeVal{0, kAcceptLookMs * 1000})) {
            continue;
        }
        auto* stream = new btkSocketStream;
        stream->AddRef();
        if (server_->AcceptInto(stream, btkTimeVal{0, 0})) {
            stream->SetReadTimeout(wait_time());
            int32_t tunnel = -1;
            unsigned char token[btkTunnel::kTokenSize];
            Tunnel found;
            bool known = false;
            if (btk_tunnel_read_hello(*stream, &tunnel, token)) {
                std::lock_guard<std::mutex> held(lock_);
                const auto it = waiting_.find(tunnel);
                // The sequential id alone admits nobody: the token announced with it must come too.
                if (it != waiting_.end() && it->second.queued &&
                    btk_tunnel_token_equal(token, it->second.id.token)) {
                    found = std::move(it->second);
                    waiting_.erase(it);
                    known = true;
                }
            }
            if (known) {
                stream->Write(tunnel).Flush();
                const bool sent = transfer(*stream, found);
                if (found.source != nullptr) {
                    found.source->Release();
                }
                // Only a tunnel whose stream went over whole is offered to the next stream of its name.
                if (sent) {
                    {
                        std::lock_guard<std::mutex> held(lock_);
                        idle_[found.name].push_back(found.id);
                    }
                    if (found.done.notify) {
                        completed(found.done.value);
                    }
                }
            }
            stream->Close();
        }
        stream->Release();
    }
}

btkIStream* btkSidebandTunnels::Connect(const char* idText) {
    btkSidebandId id;
    if (!btk_sideband_id_parse(idText, &id)) {
        return nullptr;
    }
    auto* stream = new btkSocketStream;
    stream->AddRef();
    btkNetAddress writer(id.port, "127.0.0.1");
    int32_t answer = -1;
    int32_t sequence = -1;
    int32_t length = -1;
    const bool joined =
        stream->Connect(writer, btkTimeVal{10, 0}) &&
        (stream->SetReadTimeout(wait_time()), btk_tunnel_write_hello(*stream, id.tunnel, id.token)) &&
        stream->Read(answer).IsGood() && answer == id.tunnel &&
        btk_tunnel_read_header(*stream, &sequence, &length) && sequence == id.sequence;
    if (!joined) {
        stream->Close();
        stream->Release();
        return nullptr;
    }
    auto* input = new SidebandInput(stream, length);
    input->AddRef();
    return input;
}
