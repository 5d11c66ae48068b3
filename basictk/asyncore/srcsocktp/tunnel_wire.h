// The wire of the socket transport's sideband tunnels: the stream identifiers announced in-band, the
// handshake with which a reader joins a tunnel, and the frames that carry one sideband stream each.
// Every number is a 4-byte big-endian integer (the XDR serializer).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class btkIStream;
class btkOStream;

namespace btkTunnel {
constexpr int32_t kTokenSize = 16;
// A frame's payload in pieces, ended by a piece of 0 bytes.
constexpr int32_t kChunked = -1;
// The largest piece a chunked payload may announce.
constexpr int32_t kMaxChunk = 1 << 20;
// Frames that arrive before a reader asked for them, and the bytes they may hold together.
constexpr int32_t kMaxEarlyFrames = 16;
constexpr int64_t kMaxEarlyBytes = 16 << 20;
} // namespace btkTunnel

// A sideband stream: the writer's sideband port, the tunnel, the stream's sequence in it, and the
// random token the writer announced on its own connection, without which nobody joins the tunnel.
struct btkSidebandId {
    int32_t port = 0;
    int32_t tunnel = 0;
    int32_t sequence = 0;
    unsigned char token[btkTunnel::kTokenSize] = {};
};

// "port|tunnel|sequence|token" with the token as 32 lowercase hex digits.
std::string btk_sideband_id_text(const btkSidebandId& id);
bool btk_sideband_id_parse(const char* text, btkSidebandId* out);

// The reader's greeting: the tunnel id and its token. The writer answers with the id alone.
bool btk_tunnel_write_hello(btkOStream& stream, int32_t tunnel,
                            const unsigned char token[btkTunnel::kTokenSize]);
bool btk_tunnel_read_hello(btkIStream& stream, int32_t* tunnel, unsigned char token[btkTunnel::kTokenSize]);
// Compares in time independent of where the tokens differ.
bool btk_tunnel_token_equal(const unsigned char a[btkTunnel::kTokenSize],
                            const unsigned char b[btkTunnel::kTokenSize]);

// One frame: sequence, length and the payload; chunked frames send the payload in pieces of at most
// chunk bytes. False when the stream failed.
bool btk_tunnel_write_frame(btkOStream& stream, int32_t sequence, const void* data, int32_t length,
                            bool chunked, int32_t chunk);
// One frame of length bytes read from source as they are written; with length -1 the source is sent in
// pieces of at most chunk bytes up to its end. False when either stream failed or the source ended
// before length bytes.
bool btk_tunnel_write_frame_from(btkOStream& stream, int32_t sequence, btkIStream& source, int32_t length,
                                 int32_t chunk = btkTunnel::kMaxChunk);

// Reads one frame header; false on a failed stream or a length that is neither chunked nor >= 0.
bool btk_tunnel_read_header(btkIStream& stream, int32_t* sequence, int32_t* length);
// The size of the next piece of a chunked payload, 0 at its end; false on a failed stream or a size
// out of bounds.
bool btk_tunnel_read_piece_size(btkIStream& stream, int32_t* size);
// Hands the payload to sink piece by piece (sink false stops); false on a failed stream, a short
// payload or a piece size out of bounds: the tunnel is then dropped.
bool btk_tunnel_read_payload(btkIStream& stream, int32_t length,
                             const std::function<bool(const char* data, int32_t size)>& sink);

// The frames that arrived before their reader: admitted while few, and their bytes while small enough
// together. A frame past either bound drops the tunnel.
class btkEarlyFrames {
public:
    bool Admit(int32_t sequence);
    // Counts more bytes of an admitted frame; false past the bound.
    bool Grow(int32_t sequence, int64_t bytes);
    // True when the sequence had arrived early; it is forgotten with its bytes.
    bool Take(int32_t sequence);
    bool Has(int32_t sequence) const { return frames_.count(sequence) != 0; }
    int32_t Count() const { return static_cast<int32_t>(frames_.size()); }
    int64_t Bytes() const { return bytes_; }

private:
    std::map<int32_t, int64_t> frames_;
    int64_t bytes_ = 0;
};
