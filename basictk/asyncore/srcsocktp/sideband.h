// Sideband streams of a socket connection: large payloads travel over TCP connections of their own
// (tunnels) so that they do not hold up the in-band stream. A tunnel stays connected and carries the
// streams of one name one after another, each a frame with its sequence; every tunnel has a handler of
// the event layer of its own, so one tunnel's transfer never waits for another's. The writer listens on
// loopback and admits only a reader that presents the tunnel's id with its random token.
#pragma once

#include "basictk/asyncore/srcsocktp/tunnel_wire.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class btkCommLinkImpl;
class btkIStream;
class btkMemPipeBuf;

// A stream over the bytes of pipe, with a reference; what it read ahead of its reader stays with it.
btkIStream* btk_pipe_input(std::shared_ptr<btkMemPipeBuf> pipe);
// Bytes that a read of a stream of btk_pipe_input gets without waiting for its pipe's writer.
int64_t btk_pipe_input_ready(btkIStream* input);

// Whether the end of a stream's transfer is told (4162 with value) to the tunnels' completion target.
struct btkSidebandDone {
    bool notify = false;
    void* value = nullptr;
};

// The writer's side.
class btkSidebandTunnels {
public:
    btkSidebandTunnels();
    // Stops waiting for readers; streams not yet sent are dropped.
    ~btkSidebandTunnels();
    btkSidebandTunnels(const btkSidebandTunnels&) = delete;
    btkSidebandTunnels& operator=(const btkSidebandTunnels&) = delete;

    // A tunnel for one stream, its identifier text in idText; false when no listener or handler can be
    // had. The tunnel that last sent a stream of the same name whole is taken again with its next
    // sequence.
    bool Open(const std::string& name, std::string* idText, int32_t* tunnel);
    // The stream's bytes: sent once the tunnel's reader has joined.
    void Queue(int32_t tunnel, std::string payload, const btkSidebandDone& done = {});
    // length bytes of source (a reference taken), read as they are sent; with -1 the source is sent in
    // pieces up to its end.
    void QueueStream(int32_t tunnel, btkIStream* source, int32_t length, const btkSidebandDone& done);
    // The link told of finished transfers, or null once it may no longer be (it finished).
    void SetCompletionTarget(btkCommLinkImpl* target);
    // Tunnels whose reader has not joined yet.
    int32_t Waiting();
    // Tunnels of name whose last stream was sent whole.
    int32_t Idle(const std::string& name);
    // Tunnels held: waiting for their reader, sending or idle; a tunnel whose write failed is gone.
    int32_t Count();

    struct Shared;
    struct Tunnel;

private:
    struct Frame;
    void queue(int32_t tunnel, Frame&& frame);

    std::shared_ptr<Shared> shared_;
};

// The reader's side: the tunnels of one connection's peer by name and id, each connected on first
// use and kept for the later streams of its name. A frame that comes before its reader asked for it
// waits in a pipe of its own, within the early-frame bounds.
class btkSidebandReaders {
public:
    btkSidebandReaders();
    // Pipes still waiting end with failure; transfers in progress end with their tunnel.
    ~btkSidebandReaders();
    btkSidebandReaders(const btkSidebandReaders&) = delete;
    btkSidebandReaders& operator=(const btkSidebandReaders&) = delete;

    // The stream that idText names, with a reference; its bytes come as the tunnel brings them. Null
    // for a text that does not parse, a known tunnel id with another port or token, a tunnel that
    // failed, or when no handler can be had.
    btkIStream* Open(const std::string& name, const char* idText);

    // Pipes that a finished stream gave back, reset, for the next.
    int32_t SparePipes();

    struct Tunnel;
    struct Spares;

private:
    std::shared_ptr<Spares> spares_;
    std::mutex lock_;
    std::map<std::string, std::map<int32_t, std::shared_ptr<Tunnel>>> tunnels_;
};
