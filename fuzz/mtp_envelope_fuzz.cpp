// Message-transport envelopes as a remote side sends them: the input is one frame, its length word
// included. An envelope that decodes is written out again and must decode to the same fields.
#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcsocktp/sock_transport.h"
#include "basictk/baselib/streamsrc/memstream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Endpoints of "net" URLs in peers are the socket transport's.
    static btkSockTransport transport;
    btkMsgEnvelopeImpl envelope;
    if (envelope.Decode(data, size) != 0) {
        return 0;
    }
    btkMemStream out;
    out.OpenDefault();
    if (envelope.Serialize(&out) != 0) {
        return 0;
    }
    out.SeekRead(0);
    std::string bytes(static_cast<size_t>(out.Size()), '\0');
    out.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    btkMsgEnvelopeImpl again;
    if (again.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) != 0 ||
        again.GetId() != envelope.GetId() || again.GetKind() != envelope.GetKind() ||
        again.GetBodySize() != envelope.GetBodySize() || again.JumboRoute() != envelope.JumboRoute() ||
        again.HasPayload() != envelope.HasPayload()) {
        std::abort();
    }
    return 0;
}
