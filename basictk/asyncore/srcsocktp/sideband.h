// Sideband streams of a socket connection: each large payload travels over a TCP connection of its
// own (a tunnel) so that it does not hold up the in-band stream. The writer listens on loopback and
// hands a payload only to a reader that presents the tunnel's id and its random token.
#pragma once

#include "basictk/asyncore/srcsocktp/tunnel_wire.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class btkCommLinkImpl;
class btkIStream;
class btkServerSocket;
class btkSocketStream;

// Whether the end of a stream's transfer is told (4162 with value) to the tunnels' completion target.
struct btkSidebandDone {
    bool notify = false;
    void* value = nullptr;
};

class btkSidebandTunnels {
public:
    btkSidebandTunnels() = default;
    // Stops waiting for readers; payloads nobody fetched are dropped.
    ~btkSidebandTunnels();
    btkSidebandTunnels(const btkSidebandTunnels&) = delete;
    btkSidebandTunnels& operator=(const btkSidebandTunnels&) = delete;

    // A tunnel for one stream, its identifier text in idText; false when no listener can be had. The
    // tunnel that last finished a stream of the same name is taken again with its next sequence.
    bool Open(const std::string& name, std::string* idText, int32_t* tunnel);
    // The stream's bytes: sent when the tunnel's reader has joined.
    void Queue(int32_t tunnel, std::string payload, const btkSidebandDone& done = {});
    // length bytes of source (a reference taken), read as they are sent to the tunnel's reader.
    void QueueStream(int32_t tunnel, btkIStream* source, int32_t length, const btkSidebandDone& done);
    // The link told of finished transfers, or null once it may no longer be (it finished).
    void SetCompletionTarget(btkCommLinkImpl* target);
    int32_t Waiting();
    // Tunnels of name whose last stream was handed over whole.
    int32_t Idle(const std::string& name);

    // The reader's side: joins the tunnel that idText names on the loopback host and returns the
    // stream of its payload (with a reference), or null.
    static btkIStream* Connect(const char* idText);

private:
    struct Tunnel {
        btkSidebandId id;
        std::string name;
        std::string payload;
        // A queued stream goes in place of the payload.
        btkIStream* source = nullptr;
        int32_t length = 0;
        bool queued = false;
        btkSidebandDone done;
    };
    void queue(int32_t tunnel, Tunnel&& filled);
    void acceptLoop();
    bool transfer(btkSocketStream& stream, const Tunnel& tunnel);
    void completed(void* value);

    std::mutex lock_;
    btkServerSocket* server_ = nullptr;
    int32_t nextTunnel_ = 0;
    std::map<int32_t, Tunnel> waiting_;
    std::map<std::string, std::vector<btkSidebandId>> idle_;
    std::thread acceptor_;
    bool accepting_ = false;
    std::atomic<bool> stop_{false};
    std::mutex completionLock_;
    btkCommLinkImpl* completionTarget_ = nullptr;
};
