// Sideband tunnels from the bytes a peer sent. Byte 0 even: the rest is a tunnel's stream (the
// reader's greeting, then frames) read the way the tunnel's reader reads it, every frame counted as
// arriving before its reader; odd: the rest is a sideband identifier text, which must survive a round
// trip when it parses.
#include "basictk/asyncore/srcsocktp/tunnel_wire.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void read_tunnel(const uint8_t* data, size_t size) {
    btkMemStream stream;
    stream.OpenDefault(btkXDRSerializer::Instance());
    stream.WriteBytes(data, static_cast<int64_t>(size));
    stream.SeekRead(0);
    int32_t tunnel = 0;
    unsigned char token[btkTunnel::kTokenSize];
    if (!btk_tunnel_read_hello(stream, &tunnel, token)) {
        return;
    }
    btkEarlyFrames early;
    for (;;) {
        int32_t sequence = 0;
        int32_t length = 0;
        if (!btk_tunnel_read_header(stream, &sequence, &length) || !early.Admit(sequence)) {
            return;
        }
        const bool whole = btk_tunnel_read_payload(
            stream, length, [&](const char*, int32_t piece) { return early.Grow(sequence, piece); });
        if (early.Bytes() > btkTunnel::kMaxEarlyBytes || early.Count() > btkTunnel::kMaxEarlyFrames) {
            std::abort();
        }
        if (!whole) {
            return;
        }
    }
}

void parse_id(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    btkSidebandId id;
    if (!btk_sideband_id_parse(text.c_str(), &id)) {
        return;
    }
    btkSidebandId again;
    if (!btk_sideband_id_parse(btk_sideband_id_text(id).c_str(), &again) || again.port != id.port ||
        again.tunnel != id.tunnel || again.sequence != id.sequence ||
        std::memcmp(again.token, id.token, sizeof id.token) != 0) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    if (data[0] % 2 == 0) {
        read_tunnel(data + 1, size - 1);
    } else {
        parse_id(data + 1, size - 1);
    }
    return 0;
}
