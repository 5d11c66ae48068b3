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

class btkIStream;
class btkServerSocket;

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
    void Queue(int32_t tunnel, std::string payload);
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
        bool queued = false;
    };
    void acceptLoop();

    std::mutex lock_;
    btkServerSocket* server_ = nullptr;
    int32_t nextTunnel_ = 0;
    std::map<int32_t, Tunnel> waiting_;
    std::map<std::string, std::vector<btkSidebandId>> idle_;
    std::thread acceptor_;
    std::atomic<bool> stop_{false};
};
