#include "basictk/baselib/streamsrc/memstream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string read_all(btkMemStream& stream, int64_t count) {
    std::string text(static_cast<size_t>(count), '?');
    text.resize(static_cast<size_t>(stream.ReadBytes(text.data(), count)));
    return text;
}

TEST(MemStream, GrowsInPagesWithoutMovingWrittenData) {
    btkMemStream stream;
    ASSERT_TRUE(stream.Open(1024));
    EXPECT_EQ(stream.Size(), 0);
    const std::string block(3000, 'a');
    stream.WriteBytes(block.data(), 3000).Flush();
    EXPECT_EQ(stream.Size(), 3000);
    btkMemoryArray& pages = stream.MemoryBuffer()->Pages();
    EXPECT_EQ(pages.PageCount(), 3);

    char* first = pages.GetPage(0);
    const std::string more(100000, 'b');
    stream.WriteBytes(more.data(), static_cast<int64_t>(more.size())).Flush();
    EXPECT_EQ(stream.Size(), 103000);
    EXPECT_EQ(pages.GetPage(0), first);
    EXPECT_EQ(std::string(first, 1024), std::string(1024, 'a'));
    EXPECT_EQ(pages.PageCount(), 101);
}

TEST(MemStream, ReadAndWritePositionsAreIndependentUnlessTied) {
    btkMemStream stream;
    ASSERT_TRUE(stream.OpenDefault(btkAsciiSerializer::Instance()));
    stream.Write("abc");
    EXPECT_EQ(read_all(stream, 3), "abc");
    stream.Write("def");
    EXPECT_EQ(read_all(stream, 10), "def");
    ASSERT_TRUE(stream.SeekRead(1));
    EXPECT_EQ(stream.Tell(), 1);
    EXPECT_EQ(read_all(stream, 5), "bcdef");

    // Tied, one seek moves both sides: the write overwrites from there.
    btkMemoryBuf* buffer = stream.MemoryBuffer();
    buffer->SetTie(true);
    buffer->pubseekpos(2, std::ios_base::in);
    stream.Write("XY").Flush();
    ASSERT_TRUE(stream.SeekRead(0));
    EXPECT_EQ(read_all(stream, 6), "abXYef");
}

TEST(MemStream, WritingPastTheEndLeavesZeroBytesInTheGap) {
    btkMemStream stream;
    ASSERT_TRUE(stream.OpenDefault());
    btkMemoryBuf* buffer = stream.MemoryBuffer();
    buffer->pubseekpos(5000, std::ios_base::out);
    stream.Write('z').Flush();
    EXPECT_EQ(stream.Size(), 5001);
    EXPECT_EQ(read_all(stream, 5000), std::string(5000, '\0'));
    EXPECT_EQ(read_all(stream, 1), "z");
}

TEST(MemStream, SizeLeavesTheReadPositionAndBadSeeksFail) {
    btkMemStream stream;
    ASSERT_TRUE(stream.OpenDefault());
    stream.Write(int32_t{7}).Write(int32_t{-9}).Flush();
    int32_t value = 0;
    stream.Read(value);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(stream.Size(), 8);
    EXPECT_EQ(stream.Tell(), 4);
    stream.Read(value);
    EXPECT_EQ(value, -9);
    EXPECT_FALSE(stream.SeekRead(-1));
    EXPECT_TRUE(stream.State() & BTK_STREAM_FAILED);
}

TEST(MemStream, DetachHandsTheBufferOverWithItsData) {
    btkMemStream writer;
    ASSERT_TRUE(writer.OpenDefault());
    writer.Write("text").Flush();
    btkMemoryBuf* buffer = writer.Detach();
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(writer.IsOpen());
    btkMemStream reader;
    ASSERT_TRUE(reader.Attach(buffer));
    std::string text;
    reader.Read(text);
    EXPECT_EQ(text, "text");
}

// Counts the page notifications.
class CountingArray : public btkMemoryArray {
public:
    void OnNewPage(int32_t, char*, int32_t* header) override {
        ++made;
        *header = 42;
    }
    void OnFreePage(int32_t, char*, int32_t* header) override {
        EXPECT_EQ(*header, 42);
        ++freed;
    }
    int made = 0;
    int freed = 0;
};

TEST(MemoryArray, PagesAreMadeOnTouchFreedByRangeAndRecycledToTheEnd) {
    CountingArray pages;
    ASSERT_TRUE(pages.SetUp(16, 4));
    EXPECT_EQ(pages.PageCount(), 0);
    char* data = nullptr;
    int32_t available = 0;
    ASSERT_TRUE(pages.Locate(21, &data, &available));
    EXPECT_EQ(available, 11);
    EXPECT_EQ(data, pages.GetPage(1) + 5);
    EXPECT_EQ(*data, '\0');
    // An index beyond the table grows it to 2 x index + 2.
    ASSERT_NE(pages.GetPage(9), nullptr);
    EXPECT_EQ(pages.Entries(), 20);
    pages.GetPage(0);
    pages.GetPage(2);
    EXPECT_EQ(pages.made, 4);

    char* page0 = pages.GetPage(0);
    int64_t offset = 2 * 16 + 3;
    pages.DropLeading(&offset);
    EXPECT_EQ(offset, 3);
    EXPECT_EQ(pages.GetPage(18), page0);
    EXPECT_EQ(pages.made, 4);

    pages.FreePages(0, 100);
    EXPECT_EQ(pages.freed, 4);
    EXPECT_EQ(pages.PageCount(), 0);
    ASSERT_TRUE(pages.Resize(2));
    EXPECT_EQ(pages.Entries(), 2);
}

} // namespace
