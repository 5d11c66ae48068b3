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

TEST(WChunkBuffer, RefusesASeventeenthChunk) {
    btkWChunkBuffer b;
    for (int k = 1; k < btkWChunkBuffer::kSlots; ++k)
        ASSERT_NE(nullptr, b.NextChunk()) << k;
    EXPECT_TRUE(b.AtLastChunk());
    EXPECT_EQ(nullptr, b.NextChunk());
}

} // namespace
