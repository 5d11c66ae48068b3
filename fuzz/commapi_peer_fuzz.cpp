// COMMAPI peers read from the bytes a remote side sent: byte 0 picks the little-endian or big-endian
// form, the rest is the stream; endpoints are the socket transport's. A peer that reads is written out
// and must read back the same.
#include "basictk/asyncore/srccommapi/msg_peer.h"
#include "basictk/asyncore/srcsocktp/sock_transport.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

btkIOSerializer* serializer_for(uint8_t choice) {
    return choice % 2 == 0 ? static_cast<btkIOSerializer*>(btkBinarySerializer::Instance())
                           : btkXDRSerializer::Instance();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Endpoints of "net" URLs are the socket transport's.
    static btkSockTransport transport;
    if (size < 1) {
        return 0;
    }
    btkIOSerializer* serializer = serializer_for(data[0]);
    btkMemStream in;
    in.OpenDefault(serializer);
    in.WriteBytes(data + 1, static_cast<int64_t>(size - 1));
    in.SeekRead(0);
    btkMsgPeer* peer = nullptr;
    if (ReadPeer(&peer, &in) != 0) {
        if (peer != nullptr) {
            std::abort();
        }
        return 0;
    }
    btkMemStream out;
    out.OpenDefault(serializer);
    if (peer->Write(&out) == 0) {
        out.SeekRead(0);
        btkMsgPeer* again = nullptr;
        if (ReadPeer(&again, &out) != 0 ||
            std::strcmp(again->Address().c_str(), peer->Address().c_str()) != 0 ||
            again->EndpointCount() != peer->EndpointCount() || again->Data() != peer->Data()) {
            std::abort();
        }
        again->Release();
    }
    btkMsgPeer* copy = peer->Clone();
    copy->Release();
    peer->Release();
    return 0;
}
