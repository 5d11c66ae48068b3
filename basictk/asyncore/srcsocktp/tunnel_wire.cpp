#include "basictk/asyncore/srcsocktp/tunnel_wire.h"

#include "basictk/asyncore/srccommapi/identity.h"

#include "basictk/baselib/streamsrc/streams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A decimal field up to the next "|" (or the end); false for anything else.
bool parse_number(const char*& text, int32_t* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || (*end != '|' && *end != '\0') || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    *out = static_cast<int32_t>(value);
    text = *end == '|' ? end + 1 : end;
    return true;
}

} // namespace

std::string btk_sideband_id_text(const btkSidebandId& id) {
    char token[kBtkIdTextSize] = {};
    btk_id_to_text(id.token, token);
    char text[96];
    std::snprintf(text, sizeof text, "%d|%d|%d|%s", id.port, id.tunnel, id.sequence, token);
    return text;
}

bool btk_sideband_id_parse(const char* text, btkSidebandId* out) {
    if (text == nullptr || out == nullptr) {
        return false;
    }
    btkSidebandId id;
    if (!parse_number(text, &id.port) || !parse_number(text, &id.tunnel) ||
        !parse_number(text, &id.sequence) || !btk_id_from_text(text, id.token)) {
        return false;
    }
    *out = id;
    return true;
}

bool btk_tunnel_write_hello(btkOStream& stream, int32_t tunnel,
                            const unsigned char token[btkTunnel::kTokenSize]) {
    stream.Write(tunnel).WriteBytes(token, btkTunnel::kTokenSize).Flush();
    return stream.IsGood();
}

bool btk_tunnel_read_hello(btkIStream& stream, int32_t* tunnel, unsigned char token[btkTunnel::kTokenSize]) {
    stream.Read(*tunnel);
    return stream.IsGood() && stream.ReadBytes(token, btkTunnel::kTokenSize) == btkTunnel::kTokenSize;
}

bool btk_tunnel_token_equal(const unsigned char a[btkTunnel::kTokenSize],
                            const unsigned char b[btkTunnel::kTokenSize]) {
    unsigned char difference = 0;
    for (int i = 0; i < btkTunnel::kTokenSize; ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

bool btk_tunnel_write_frame(btkOStream& stream, int32_t sequence, const void* data, int32_t length,
                            bool chunked, int32_t chunk) {
    if (length < 0 || (chunked && chunk <= 0)) {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    stream.Write(sequence).Write(chunked ? btkTunnel::kChunked : length);
    if (!chunked) {
        stream.WriteBytes(bytes, length);
    } else {
        for (int32_t done = 0; done < length && stream.IsGood();) {
            const int32_t piece = std::min(chunk, length - done);
            stream.Write(piece).WriteBytes(bytes + done, piece);
            done += piece;
        }
        stream.Write(int32_t{0});
    }
    stream.Flush();
    return stream.IsGood();
}

bool btk_tunnel_write_frame_from(btkOStream& stream, int32_t sequence, btkIStream& source, int32_t length,
                                 int32_t chunk) {
    if (length < btkTunnel::kChunked || chunk <= 0 || chunk > btkTunnel::kMaxChunk) {
        return false;
    }
    stream.Write(sequence).Write(length);
    if (length == btkTunnel::kChunked) {
        std::vector<char> piece(static_cast<size_t>(chunk));
        for (int64_t got = 0; stream.IsGood() && (got = source.ReadBytes(piece.data(), chunk)) > 0;) {
            stream.Write(static_cast<int32_t>(got)).WriteBytes(piece.data(), got);
        }
        stream.Write(int32_t{0}).Flush();
        return stream.IsGood();
    }
    int64_t copied = 0;
    const bool whole =
        stream.IsGood() && btk_stream_copy(&stream, &source, length, &copied) == 0 && copied == length;
    stream.Flush();
    return whole && stream.IsGood();
}

bool btk_tunnel_read_header(btkIStream& stream, int32_t* sequence, int32_t* length) {
    stream.Read(*sequence).Read(*length);
    return stream.IsGood() && (*length >= 0 || *length == btkTunnel::kChunked);
}

namespace {

// Copies exactly count bytes through a fixed buffer, so a large announced size costs no allocation.
bool copy_exact(btkIStream& stream, int64_t count, const std::function<bool(const char*, int32_t)>& sink) {
    char buffer[16384];
    while (count > 0) {
        const auto want = static_cast<int32_t>(std::min<int64_t>(count, sizeof buffer));
        const int64_t got = stream.ReadBytes(buffer, want);
        if (got <= 0) {
            return false;
        }
        if (!sink(buffer, static_cast<int32_t>(got))) {
            return false;
        }
        count -= got;
    }
    return true;
}

} // namespace

bool btk_tunnel_read_piece_size(btkIStream& stream, int32_t* size) {
    stream.Read(*size);
    return stream.IsGood() && *size >= 0 && *size <= btkTunnel::kMaxChunk;
}

bool btk_tunnel_read_payload(btkIStream& stream, int32_t length,
                             const std::function<bool(const char* data, int32_t size)>& sink) {
    if (length >= 0) {
        return copy_exact(stream, length, sink);
    }
    if (length != btkTunnel::kChunked) {
        return false;
    }
    for (;;) {
        int32_t piece = 0;
        if (!btk_tunnel_read_piece_size(stream, &piece)) {
            return false;
        }
        if (piece == 0) {
            return true;
        }
        if (!copy_exact(stream, piece, sink)) {
            return false;
        }
    }
}

bool btkEarlyFrames::Admit(int32_t sequence) {
    if (Count() >= btkTunnel::kMaxEarlyFrames || frames_.count(sequence) != 0) {
        return false;
    }
    frames_[sequence] = 0;
    return true;
}

bool btkEarlyFrames::Grow(int32_t sequence, int64_t bytes) {
    const auto it = frames_.find(sequence);
    if (it == frames_.end() || bytes < 0 || bytes_ + bytes > btkTunnel::kMaxEarlyBytes) {
        return false;
    }
    it->second += bytes;
    bytes_ += bytes;
    return true;
}

bool btkEarlyFrames::Take(int32_t sequence) {
    const auto it = frames_.find(sequence);
    if (it == frames_.end()) {
        return false;
    }
    bytes_ -= it->second;
    frames_.erase(it);
    return true;
}
