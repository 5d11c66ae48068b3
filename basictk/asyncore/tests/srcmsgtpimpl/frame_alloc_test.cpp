// Frames from the wire whose sizes claim more than the frame holds are refused without a block of the
// claimed size: every allocation of the reading thread is watched while a frame is read.
#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcsocktp/tunnel_wire.h"
#include "basictk/asyncore/tests/srcmsgtpimpl/wire_bytes.h"
#include "basictk/baselib/streamsrc/serializers.h"
#include "basictk/baselib/streamsrc/streams.h"
#include "basictk/rtlcore/srcwrappers/sanitizers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

namespace {

thread_local bool watching = false;
thread_local size_t largest = 0;

void* allocate(size_t size) noexcept {
    if (watching && size > largest) {
        largest = size;
    }
    return std::malloc(size != 0 ? size : 1);
}

} // namespace

void* operator new(size_t size) {
    if (void* block = allocate(size)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, size_t) noexcept {
    std::free(block);
}

namespace {

// Every claimed size below is at least 1 GiB; what reading may take is far below that.
constexpr size_t kSmall = 1 << 20;
constexpr uint32_t kHuge = 0x7FFFFFF0;
// The transport channel's own bound on a frame.
constexpr uint32_t kChannelMaxFrame = 0x7FFFFFFF;

// The largest block the calling thread asked for while read ran.
template <typename Read> size_t largest_during(Read read) {
    largest = 0;
    watching = true;
    read();
    watching = false;
    return largest;
}

constexpr bool kWatchable = !BTK_THREAD_SANITIZER;

int32_t read_frame(const std::string& bytes) {
    std::stringbuf buffer(bytes);
    btkBufferStream input(&buffer, nullptr);
    btkMsgEnvelopeImpl envelope;
    return envelope.ReadFrom(&input, kChannelMaxFrame);
}

TEST(FrameAllocation, SizesPastTheFrameAreRefusedWithoutTheirBlock) {
    if (!kWatchable) {
        GTEST_SKIP() << "the thread sanitizer takes over operator new, so allocations cannot be watched";
    }
    // The watch sees a block of the size it bounds. The operator is called by name: a new-expression
    // whose block is never used may be left out altogether (clang does).
    ASSERT_GE(largest_during([] { ::operator delete[](::operator new[](kSmall)); }), kSmall);

    auto* source = new btkMsgPeer;
    source->SetAddress("mtp://d/i/n");
    source->SetData("xy", 2);
    btkMsgEnvelopeImpl envelope;
    envelope.SetSource(source, false);
    source->Release();
    const std::string good = wire_of(envelope);

    // The source peer follows the header's fixed words: its length, a 0, two 16-bit words, the text
    // (empty), the address (11 bytes), the endpoint count (0) and the data (2 bytes).
    const size_t peer = 8 + btkMtp::kHeaderFixedSize;
    const size_t text = peer + 12;
    const size_t address = text + 4;
    const size_t count = address + 4 + 11;
    const size_t data = count + 4;
    const size_t payload = data + 4 + 2 + 4;
    const size_t body = payload + 4;
    ASSERT_EQ(peek(good, text), 0u);
    ASSERT_EQ(peek(good, address), 11u);
    ASSERT_EQ(peek(good, count), 0u);
    ASSERT_EQ(peek(good, data), 2u);
    ASSERT_EQ(peek(good, payload), btkMtp::kNoPeerOrPayload);
    ASSERT_EQ(peek(good, body), 0u);
    ASSERT_EQ(body + 8, good.size());

    struct Case {
        const char* what;
        size_t offset;
        int32_t status;
    };
    const Case cases[] = {
        {"a total past the bytes that came", 0, btkMtp::kIoFailure},
        {"a source peer longer than the header", peer, btkMtp::kInvalidData},
        {"a peer text longer than the peer", text, btkMtp::kInvalidData},
        {"a peer address longer than the peer", address, btkMtp::kInvalidData},
        {"a peer endpoint count past its bound", count, btkMtp::kInvalidData},
        {"a peer data size past its bound", data, btkMtp::kInvalidData},
        {"a payload longer than the frame", payload, btkMtp::kInvalidData},
        {"a body longer than the frame", body, btkMtp::kInvalidData},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        poke(bad, c.offset, kHuge);
        int32_t status = 0;
        EXPECT_LT(largest_during([&] { status = read_frame(bad); }), kSmall) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
    EXPECT_EQ(read_frame(good), 0);
}

TEST(FrameAllocation, TunnelFramesPastTheirBytesAreRefusedWithoutTheirBlock) {
    if (!kWatchable) {
        GTEST_SKIP() << "the thread sanitizer takes over operator new, so allocations cannot be watched";
    }
    struct Case {
        const char* what;
        int32_t length;
        uint32_t piece;
    };
    const Case cases[] = {
        {"a payload longer than the bytes that came", static_cast<int32_t>(kHuge), 0},
        {"a chunk past its bound", btkTunnel::kChunked, kHuge},
    };
    for (const Case& c : cases) {
        std::string bytes(4, '\0');
        poke(bytes, 0, c.piece);
        bytes += "only these bytes";
        std::stringbuf buffer(bytes);
        btkBufferStream input(&buffer, btkXDRSerializer::Instance());
        bool read = true;
        EXPECT_LT(largest_during([&] {
                      read =
                          btk_tunnel_read_payload(input, c.length, [](const char*, int32_t) { return true; });
                  }),
                  kSmall)
            << c.what;
        EXPECT_FALSE(read) << c.what;
    }
}

} // namespace
