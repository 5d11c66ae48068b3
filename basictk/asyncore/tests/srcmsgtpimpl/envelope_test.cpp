#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"

#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"
#include "basictk/asyncore/tests/srcmsgtpimpl/wire_bytes.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "platform/process/process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// A decoder written from the wire layout alone, to hold the writer to it rather than to itself.
constexpr const char* kDecoder = R"(import struct, sys
data = open(sys.argv[1], 'rb').read()
at = 0
def take(fmt):
    global at
    values = struct.unpack_from('>' + fmt, data, at)
    at += struct.calcsize('>' + fmt)
    return values
def string():
    (n,) = take('I')
    (s,) = take('%ds' % n)
    return s.decode()
def peer(name):
    (n,) = take('I')
    if n == 0xFFFFFFFF:
        print(name + '=none')
        return
    end = at + n
    (zero, w1, w2) = take('IHH')
    text = string()
    address = string()
    (count,) = take('I')
    points = [string() for _ in range(count)]
    (size,) = take('I')
    (blob,) = take('%ds' % size)
    assert at == end and zero == 0
    print(name + '=' + address + '|' + ','.join(points) + '|' + blob.hex())
(total, header) = take('II')
print('whole=%d' % len(data))
print('total=%d' % total)
print('header=%d' % header)
(lead, extra) = take('IH')
print('extra=%d' % extra)
for i in range(8):
    (high, low) = take('II')
    print('id%d=%d' % (i, (high << 32) | low))
zeros = take('12I')
assert lead == 0 and not any(zeros)
(control, kind, jumbo, recoverable) = take('BBBB')
print('control=%d kind=%d jumbo=%d recoverable=%d' % (control, kind, jumbo, recoverable))
peer('source')
peer('destination')
(p,) = take('I')
if p == 0xFFFFFFFF:
    print('payload=none')
else:
    (blob,) = take('%ds' % p)
    print('payload=' + blob.hex())
if jumbo:
    (size,) = take('I')
    print('jumbo=%d|%s' % (size, string()))
else:
    (b,) = take('I')
    (body,) = take('%ds' % b)
    print('body=' + body.decode())
(end,) = take('I')
print('end=%d rest=%d' % (end, len(data) - at))
)";

btkMsgPeer* peer_at(const char* address) {
    auto* peer = new btkMsgPeer;
    peer->SetAddress(address);
    return peer;
}

// The decoder's lines as name=value (a line of several pairs gives each).
std::map<std::string, std::string> decode_in_python(const std::string& bytes) {
    std::ofstream("envelope.bin", std::ios::binary).write(bytes.data(), static_cast<int64_t>(bytes.size()));
    std::ofstream("envelope_decoder.py") << kDecoder;
    plat::proc::SpawnRequest request;
    request.argv = {"/bin/sh", "-c", "python3 envelope_decoder.py envelope.bin > envelope.txt"};
    plat::proc::Process python;
    std::map<std::string, std::string> fields;
    if (plat::proc::spawn(request, python) != plat::proc::Result::kOk) {
        return fields;
    }
    int code = -1;
    python.wait(-1, &code);
    EXPECT_EQ(code, 0);
    std::ifstream in("envelope.txt");
    for (std::string word; in >> word;) {
        const size_t equals = word.find('=');
        fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    for (const char* file : {"envelope.bin", "envelope_decoder.py", "envelope.txt"}) {
        std::remove(file);
    }
    return fields;
}

btkMessage* message_of(const std::string& text) {
    std::stringbuf buffer(text);
    btkBufferStream input(&buffer, nullptr);
    auto* message = new btkMessage(&input, static_cast<int32_t>(text.size()));
    return message;
}

TEST(Envelope, AnIndependentDecoderReadsEveryFieldAsWritten) {
    btkMsgPeer* source =
        peer_at("mtp://0123456789abcdef0123456789abcdef/00112233445566778899aabbccddeeff/echo");
    source->SetData("\x01\x02", 2);
    btkMsgPeer* destination = peer_at("mtp://dev/inst/client");
    btkMsgEnvelopeImpl envelope;
    envelope.SetSource(source, false);
    envelope.SetDestination(destination, false);
    envelope.SetId(0x0102030405060708ull);
    envelope.SetPayload("\xAB\xCD", 2);
    btkMessage* body = message_of("hello-body");
    ASSERT_EQ(envelope.SetMessage(body), 0);
    body->Release();
    const std::string bytes = wire_of(envelope);

    std::map<std::string, std::string> fields = decode_in_python(bytes);
    EXPECT_EQ(fields["whole"], std::to_string(bytes.size()));
    EXPECT_EQ(fields["total"], std::to_string(bytes.size() - 4));
    EXPECT_EQ(fields["id0"], std::to_string(0x0102030405060708ull));
    for (const char* other : {"id1", "id2", "id3", "id4", "id5", "id6", "id7", "extra"}) {
        EXPECT_EQ(fields[other], "0") << other;
    }
    EXPECT_EQ(fields["control"], "0");
    EXPECT_EQ(fields["kind"], "0");
    EXPECT_EQ(fields["jumbo"], "0");
    EXPECT_EQ(fields["recoverable"], "0");
    EXPECT_EQ(fields["source"], std::string(source->Address().c_str()) + "||0102");
    EXPECT_EQ(fields["destination"], "mtp://dev/inst/client||");
    EXPECT_EQ(fields["payload"], "abcd");
    EXPECT_EQ(fields["body"], "hello-body");
    EXPECT_EQ(fields["end"], "0");
    EXPECT_EQ(fields["rest"], "0");

    // And it reads back whole.
    btkMsgEnvelopeImpl read;
    ASSERT_EQ(read.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 0);
    EXPECT_EQ(read.GetId(), envelope.GetId());
    EXPECT_STREQ(read.GetSourceName().c_str(), "echo");
    EXPECT_STREQ(read.GetDestinationName().c_str(), "client");
    ASSERT_NE(read.Source(), nullptr);
    EXPECT_EQ(read.Source()->Data(), source->Data());
    EXPECT_EQ(read.GetBodySize(), 10u);
    source->Release();
    destination->Release();
}

TEST(Envelope, AnEmptyEnvelopeIsOneHundredFiftyBytesAndAControlOneCarriesItsKind) {
    btkMsgEnvelopeImpl empty;
    const std::string bytes = wire_of(empty);
    EXPECT_EQ(bytes.size(), 150u);
    std::map<std::string, std::string> fields = decode_in_python(bytes);
    EXPECT_EQ(fields["total"], "146");
    EXPECT_EQ(fields["header"], "130");
    EXPECT_EQ(fields["source"], "none");
    EXPECT_EQ(fields["payload"], "none");
    EXPECT_EQ(fields["body"], "");

    btkMsgEnvelopeImpl announce(btkMtp::kVAccept, 1);
    fields = decode_in_python(wire_of(announce));
    EXPECT_EQ(fields["control"], "1");
    EXPECT_EQ(fields["kind"], "20");
    EXPECT_EQ(fields["recoverable"], "1");
}

TEST(Envelope, AJumboEnvelopeCarriesItsRouteAndSizeInsteadOfABody) {
    btkMsgEnvelopeImpl envelope;
    envelope.SetJumbo("4711|2|3|00ff", 5000);
    const std::string bytes = wire_of(envelope);
    EXPECT_EQ(bytes.size(), 4u + 130 + 13 + 20);
    std::map<std::string, std::string> fields = decode_in_python(bytes);
    EXPECT_EQ(fields["jumbo"], "5000|4711|2|3|00ff");
    btkMsgEnvelopeImpl read;
    ASSERT_EQ(read.Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 0);
    EXPECT_EQ(read.JumboRoute(), "4711|2|3|00ff");
    EXPECT_EQ(read.GetBodySize(), 5000u);
    EXPECT_EQ(read.Body(), nullptr);
}

TEST(Envelope, AReplyAnswersItsEnvelopeAndTheBodyCallsGuardTheirArguments) {
    btkMsgPeer* source = peer_at("mtp://d/i/asker");
    btkMsgEnvelopeImpl asked;
    asked.SetSource(source, false);
    asked.SetId(77);
    btkMsgEnvelopeImpl* reply = nullptr;
    ASSERT_TRUE(asked.CreateReply(&reply));
    EXPECT_EQ(reply->GetReplyToId(), 77u);
    EXPECT_EQ(reply->GetId(), 0u);
    EXPECT_EQ(reply->Destination(), source);
    reply->Release();

    EXPECT_EQ(asked.SetMessage(nullptr), btkComm::kInvalidArg);
    btkMessage* body = message_of("x");
    asked.SetMessage(body);
    btkMessage* taken = body;
    EXPECT_EQ(asked.TakeMessage(&taken), btkComm::kInvalidArg) << "the out value is not empty";
    taken = nullptr;
    EXPECT_EQ(asked.TakeMessage(&taken), 0);
    EXPECT_EQ(taken, body);
    EXPECT_EQ(asked.Body(), nullptr);
    taken->Release();
    body->Release();
    EXPECT_EQ(asked.Serialize(nullptr), btkComm::kInvalidArg);
    source->Release();
}

TEST(Envelope, AFrameWhoseWordsDisagreeWithItsLengthIsRefused) {
    btkMsgEnvelopeImpl envelope;
    btkMessage* body = message_of("body");
    envelope.SetMessage(body);
    body->Release();
    const std::string good = wire_of(envelope);
    const size_t payloadWord = 8 + 130;
    const size_t bodyWord = payloadWord + 4;
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    const Case cases[] = {
        {"total beyond the frame", 0, 0x7FFFFFF0},
        {"total short of the frame", 0, 100},
        {"header beyond the frame", 4, 0xFFFFFF00},
        {"header shorter than its fixed words", 4, 20},
        {"payload beyond the frame", payloadWord, 0x40000000},
        {"body beyond the frame", bodyWord, 0x7FFFFFFF},
        {"body shorter than written", bodyWord, 2},
        {"source peer beyond the header", 8 + btkMtp::kHeaderFixedSize, 5000},
        {"end word not 0", good.size() - 4, 1},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        poke(bad, c.offset, c.value);
        btkMsgEnvelopeImpl read;
        EXPECT_EQ(read.Decode(reinterpret_cast<const unsigned char*>(bad.data()), bad.size()),
                  btkMtp::kInvalidData)
            << c.what;
    }
    btkMsgEnvelopeImpl read;
    EXPECT_EQ(read.Decode(reinterpret_cast<const unsigned char*>(good.data()), good.size()), 0);

    // Read from a stream, a length above the limit is refused before its bytes are waited for.
    std::string huge = good;
    poke(huge, 0, 0x7FFFFFF0);
    std::stringbuf buffer(huge);
    btkBufferStream input(&buffer, nullptr);
    btkMsgEnvelopeImpl fromStream;
    EXPECT_EQ(fromStream.ReadFrom(&input, 1 << 20), btkMtp::kInvalidData);
}

} // namespace
