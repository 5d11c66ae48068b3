// The wide chunk buffer: chunks double, joining keeps order, leading room, reuse after Detach.
#include "basictk/asyncore/srchelpers/wchunk_buffer.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Writes n units 'a'.. into the buffer and returns the write position.
char16_t* Fill(btkWChunkBuffer& b, int n) {
    char16_t* d = b.Start();
    char16_t* e = b.End();
    for (int i = 0; i < n; ++i) {
        if (d == e) {
            d = b.NextChunk();
            e = b.End();
        }
        *d++ = char16_t(u'a' + i % 26);
    }
    return d;
}

std::u16string Expected(int n) {
    std::u16string s;
    for (int i = 0; i < n; ++i)
        s.push_back(char16_t(u'a' + i % 26));
    return s;
}

TEST(WChunkBuffer, JoinsChunksInOrder) {
    for (int n : {0, 5, 512, 600, 1536, 5000}) {
        btkWChunkBuffer b;
        char16_t* d = Fill(b, n);
        int32_t len = -1;
        bool failed = false;
        char16_t* s = b.Detach(&len, b.Start(), d, &failed, 0);
        EXPECT_FALSE(failed);
        EXPECT_EQ(n, len);
        EXPECT_EQ(Expected(n), std::u16string(s)) << n;
        freemem(s);
    }
}

TEST(WChunkBuffer, LeadingRoomAndReuse) {
    btkWChunkBuffer b;
    char16_t* d = Fill(b, 600);
    int32_t len = 0;
    bool failed = false;
    char16_t* s = b.Detach(&len, b.Start(), d, &failed, 3);
    EXPECT_EQ(600, len);
    EXPECT_EQ(Expected(600), std::u16string(s + 3));
    freemem(s);
    EXPECT_EQ(512, b.Capacity());
    EXPECT_NE(nullptr, b.NextChunk());
    EXPECT_EQ(1024, b.Capacity());
    b.Reset();
    EXPECT_EQ(512, b.Capacity());
}

int32_t LiveBlocks() {
    int32_t blocks = 0;
    int64_t bytes = 0, overhead = 0, peak = 0;
    memmgr_statistics(&blocks, &bytes, &overhead, &peak);
    return blocks;
}

// After a long first text the buffer still holds chunks beyond the current one. A second text that ends
// before the last held chunk with at least an inline chunk's worth in its current chunk is joined into
// the first allocated chunk: that chunk is gone afterwards, the later ones are still held.
TEST(WChunkBuffer, DetachJoinsIntoTheFirstChunkWhenLaterOnesAreHeld) {
    for (int second : {512 + 1024 + 600, 512 + 1024 + 1500, 512 + 700}) {
        btkWChunkBuffer b;
        char16_t* d = Fill(b, 512 + 1024 + 2048 + 4096 + 10);
        freemem(b.Detach(nullptr, b.Start(), d, nullptr, 0));
        d = Fill(b, second);
        int32_t len = 0;
        bool failed = false;
        char16_t* s = b.Detach(&len, b.Start(), d, &failed, 0);
        EXPECT_FALSE(failed);
        EXPECT_EQ(second, len);
        EXPECT_EQ(Expected(second), std::u16string(s)) << second;
        freemem(s);
        int32_t blocks = LiveBlocks();
        ASSERT_NE(nullptr, b.NextChunk());
        EXPECT_EQ(blocks + 1, LiveBlocks()) << "first chunk allocated again, " << second;
        ASSERT_NE(nullptr, b.NextChunk());
        EXPECT_EQ(blocks + 1, LiveBlocks()) << "second chunk still held, " << second;
        b.Reset();
        // The buffer keeps joining correctly with its fresh first chunk.
        d = Fill(b, second);
        s = b.Detach(&len, b.Start(), d, &failed, 0);
        EXPECT_EQ(Expected(second), std::u16string(s)) << second;
        freemem(s);
    }
}

TEST(WChunkBuffer, RefusesASeventeenthChunk) {
    btkWChunkBuffer b;
    for (int k = 1; k < btkWChunkBuffer::kSlots; ++k)
        ASSERT_NE(nullptr, b.NextChunk()) << k;
    EXPECT_TRUE(b.AtLastChunk());
    EXPECT_EQ(nullptr, b.NextChunk());
}

} // namespace
