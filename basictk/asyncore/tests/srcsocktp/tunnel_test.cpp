#include "basictk/asyncore/srcsocktp/mem_pipe.h"
#include "basictk/asyncore/srcsocktp/tunnel_wire.h"

#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include "testing/wait.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

std::string be32(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A big-endian memory stream to write into, or one holding bytes to read.
class Wire {
public:
    Wire() { stream_.OpenDefault(btkXDRSerializer::Instance()); }
    explicit Wire(const std::string& bytes) : Wire() {
        stream_.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
        stream_.SeekRead(0);
    }
    btkMemStream& stream() { return stream_; }
    std::string bytes() {
        stream_.SeekRead(0);
        std::string all(static_cast<size_t>(stream_.Size()), '\0');
        stream_.ReadBytes(all.data(), static_cast<int64_t>(all.size()));
        return all;
    }

private:
    btkMemStream stream_;
};

TEST(SidebandId, TextCarriesPortTunnelSequenceAndToken) {
    btkSidebandId id;
    id.port = 40123;
    id.tunnel = 2;
    id.sequence = 5;
    for (int i = 0; i < btkTunnel::kTokenSize; ++i) {
        id.token[i] = static_cast<unsigned char>(0xF0 + i);
    }
    const std::string text = btk_sideband_id_text(id);
    EXPECT_EQ(text, "40123|2|5|f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    btkSidebandId back;
    ASSERT_TRUE(btk_sideband_id_parse(text.c_str(), &back));
    EXPECT_EQ(back.port, 40123);
    EXPECT_EQ(back.sequence, 5);
    EXPECT_TRUE(btk_tunnel_token_equal(back.token, id.token));

    const char* refused[] = {
        "40123|2",
        "40123|2|5",
        "40123|2|5|f0f1f2f3f4f5f6f7f8f9fafbfcfdfe",
        "40123|2|5|f0f1f2f3f4f5f6f7f8f9fafbfcfdfeffaa",
        "40123|2|5|g0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
        "40123|x|5|f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
        "99999999999|2|5|f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff",
        "",
    };
    for (const char* text_case : refused) {
        EXPECT_FALSE(btk_sideband_id_parse(text_case, &back)) << text_case;
    }
}

TEST(TunnelFrames, TravelAsSequenceLengthAndPayloadOrChunks) {
    const std::string hundred(100, 'x');
    struct Case {
        const char* what;
        int32_t sequence;
        std::string payload;
        bool chunked;
        int32_t chunk;
        std::string expected;
    };
    const Case cases[] = {
        {"exact length", 3, "abc", false, 0, be32(3) + be32(3) + "abc"},
        {"chunked in one piece", 1, hundred, true, 4096, be32(1) + be32(-1) + be32(100) + hundred + be32(0)},
        {"chunked in pieces", 2, "abcde", true, 2,
         be32(2) + be32(-1) + be32(2) + "ab" + be32(2) + "cd" + be32(1) + "e" + be32(0)},
        {"empty", 4, "", false, 0, be32(4) + be32(0)},
    };
    for (const Case& c : cases) {
        Wire wire;
        ASSERT_TRUE(btk_tunnel_write_frame(wire.stream(), c.sequence, c.payload.data(),
                                           static_cast<int32_t>(c.payload.size()), c.chunked, c.chunk))
            << c.what;
        const std::string bytes = wire.bytes();
        EXPECT_EQ(bytes, c.expected) << c.what;
        // A source stream, of its length or read to its end when chunked, travels the same way.
        Wire source(c.payload);
        Wire fromSource;
        ASSERT_TRUE(btk_tunnel_write_frame_from(fromSource.stream(), c.sequence, source.stream(),
                                                c.chunked ? btkTunnel::kChunked
                                                          : static_cast<int32_t>(c.payload.size()),
                                                c.chunked ? c.chunk : btkTunnel::kMaxChunk))
            << c.what;
        EXPECT_EQ(fromSource.bytes(), c.expected) << c.what;

        Wire back(bytes);
        int32_t sequence = 0;
        int32_t length = 0;
        ASSERT_TRUE(btk_tunnel_read_header(back.stream(), &sequence, &length)) << c.what;
        EXPECT_EQ(sequence, c.sequence) << c.what;
        std::string got;
        EXPECT_TRUE(btk_tunnel_read_payload(back.stream(), length, [&](const char* data, int32_t size) {
            got.append(data, static_cast<size_t>(size));
            return true;
        })) << c.what;
        EXPECT_EQ(got, c.payload) << c.what;
    }
}

TEST(TunnelFrames, ReaderRefusesBadLengthsPiecesAndShortPayloads) {
    struct Case {
        const char* what;
        std::string bytes;
        bool header;
        bool payload;
    };
    const Case cases[] = {
        {"negative length other than chunked", be32(1) + be32(-2), false, false},
        {"payload shorter than its length", be32(1) + be32(10) + "abc", true, false},
        {"huge length on a short stream", be32(1) + be32(0x7FFFFFFF) + "abc", true, false},
        {"negative piece", be32(1) + be32(-1) + be32(-5), true, false},
        {"piece above the limit", be32(1) + be32(-1) + be32(btkTunnel::kMaxChunk + 1) + "a", true, false},
        {"chunks without their end", be32(1) + be32(-1) + be32(1) + "a", true, false},
        {"header cut short", be32(1) + "\x00\x00", false, false},
    };
    for (const Case& c : cases) {
        Wire wire(c.bytes);
        int32_t sequence = 0;
        int32_t length = 0;
        EXPECT_EQ(btk_tunnel_read_header(wire.stream(), &sequence, &length), c.header) << c.what;
        if (c.header) {
            int64_t delivered = 0;
            EXPECT_EQ(btk_tunnel_read_payload(wire.stream(), length,
                                              [&](const char*, int32_t size) {
                                                  delivered += size;
                                                  return true;
                                              }),
                      c.payload)
                << c.what;
            EXPECT_LE(delivered, static_cast<int64_t>(c.bytes.size())) << c.what;
        }
    }
}

TEST(TunnelHandshake, AReaderIsKnownByTunnelIdAndToken) {
    unsigned char token[btkTunnel::kTokenSize];
    for (int i = 0; i < btkTunnel::kTokenSize; ++i) {
        token[i] = static_cast<unsigned char>(i * 7);
    }
    Wire wire;
    ASSERT_TRUE(btk_tunnel_write_hello(wire.stream(), 9, token));
    const std::string bytes = wire.bytes();
    EXPECT_EQ(bytes, be32(9) + std::string(reinterpret_cast<const char*>(token), sizeof token));

    Wire back(bytes);
    int32_t tunnel = 0;
    unsigned char presented[btkTunnel::kTokenSize];
    ASSERT_TRUE(btk_tunnel_read_hello(back.stream(), &tunnel, presented));
    EXPECT_EQ(tunnel, 9);
    EXPECT_TRUE(btk_tunnel_token_equal(presented, token));
    presented[15] ^= 1;
    EXPECT_FALSE(btk_tunnel_token_equal(presented, token));

    Wire cut(bytes.substr(0, 10));
    EXPECT_FALSE(btk_tunnel_read_hello(cut.stream(), &tunnel, presented));
}

TEST(TunnelEarlyFrames, AreBoundedInCountAndBytes) {
    btkEarlyFrames early;
    for (int32_t sequence = 0; sequence < btkTunnel::kMaxEarlyFrames; ++sequence) {
        ASSERT_TRUE(early.Admit(sequence)) << sequence;
    }
    EXPECT_FALSE(early.Admit(btkTunnel::kMaxEarlyFrames));
    EXPECT_TRUE(early.Grow(0, btkTunnel::kMaxEarlyBytes - 10));
    EXPECT_FALSE(early.Grow(1, 11));
    EXPECT_TRUE(early.Grow(1, 10));
    EXPECT_FALSE(early.Grow(99, 1));
    EXPECT_TRUE(early.Take(0));
    EXPECT_FALSE(early.Take(0));
    EXPECT_EQ(early.Bytes(), 10);
    EXPECT_TRUE(early.Admit(100));
    EXPECT_FALSE(early.Admit(100));
}

TEST(MemPipe, CarriesAStreamLargerThanItsMarksInOrder) {
    btkMemPipeBuf pipe(60000);
    constexpr int64_t kTotal = 8 * btkMemPipeBuf::kHighMark;
    std::thread writer([&] {
        std::string piece(50000, '\0');
        int64_t sent = 0;
        while (sent < kTotal) {
            const int64_t size = std::min<int64_t>(static_cast<int64_t>(piece.size()), kTotal - sent);
            for (int64_t i = 0; i < size; ++i) {
                piece[static_cast<size_t>(i)] = static_cast<char>((sent + i) % 251);
            }
            ASSERT_TRUE(pipe.Write(piece.data(), size));
            sent += size;
        }
        pipe.MarkEnd();
    });
    int64_t received = 0;
    int64_t wrong = 0;
    int64_t most = 0;
    char buffer[30000];
    for (;;) {
        most = std::max(most, pipe.Buffered());
        const int64_t got = pipe.Read(buffer, sizeof buffer);
        ASSERT_GE(got, 0);
        if (got == 0) {
            break;
        }
        for (int64_t i = 0; i < got; ++i) {
            wrong += buffer[i] != static_cast<char>((received + i) % 251);
        }
        received += got;
    }
    writer.join();
    EXPECT_EQ(received, kTotal);
    EXPECT_EQ(wrong, 0);
    // Back pressure: never more than the high mark and one piece.
    EXPECT_LE(most, btkMemPipeBuf::kHighMark + 50000);
}

TEST(MemPipe, WaitsEndOnTimeOutCloseOrEnd) {
    struct Case {
        const char* what;
        void (*prepare)(btkMemPipeBuf&);
        int64_t firstRead;
        int64_t secondRead;
    };
    const Case cases[] = {
        {"nothing written: the wait runs out", [](btkMemPipeBuf&) {}, -1, -1},
        {"closed: fails at once", [](btkMemPipeBuf& p) { p.Close(); }, -1, -1},
        {"ended after some bytes: those, then the end",
         [](btkMemPipeBuf& p) {
             p.Write("abc", 3);
             p.MarkEnd();
         },
         3, 0},
    };
    for (const Case& c : cases) {
        btkMemPipeBuf pipe(20);
        c.prepare(pipe);
        char buffer[8];
        EXPECT_EQ(pipe.Read(buffer, sizeof buffer), c.firstRead) << c.what;
        EXPECT_EQ(pipe.Read(buffer, sizeof buffer), c.secondRead) << c.what;
    }
    btkMemPipeBuf full(20);
    const std::string big(btkMemPipeBuf::kHighMark + 1, 'x');
    ASSERT_TRUE(full.Write(big.data(), static_cast<int64_t>(big.size())));
    EXPECT_FALSE(full.Write("y", 1)); // no reader makes room: the wait runs out
    full.Close();
    EXPECT_FALSE(full.Write("y", 1));
    full.Reset();
    EXPECT_TRUE(full.Write("y", 1));
    EXPECT_EQ(full.Buffered(), 1);
}

// A reader waiting on an empty pipe with a threshold of 3 is woken only once a fourth byte is buffered,
// and then takes all four.
TEST(MemPipe, AWaitingReaderWakesAboveItsThreshold) {
    btkMemPipeBuf pipe(60000);
    int64_t got = -2;
    char buffer[8] = {};
    std::thread reader([&] { got = pipe.Read(buffer, sizeof buffer, 3); });
    ASSERT_TRUE(ulmar::test::wait_until([&] { return pipe.ReaderWaiting(); }));
    ASSERT_TRUE(pipe.Write("abc", 3));
    EXPECT_TRUE(pipe.ReaderWaiting());
    ASSERT_TRUE(pipe.Write("d", 1));
    reader.join();
    EXPECT_EQ(got, 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
}

} // namespace
