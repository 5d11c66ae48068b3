/*
 * Runs the stream classes over in-memory string buffers and checks the bytes, return codes and
 * state bits they leave. SmallBuffer brings on write and flush failures by running out of room,
 * and CountingStream counts how often a close reaches DoClose. Each test declares its buffers
 * before the streams that point to them, so the buffers are destroyed last. The later tests copy
 * from stream to stream, read and write btkString, and map errno values to status codes.
 */
#include "basictk/baselib/streamsrc/streams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// A buffer that takes at most `room` bytes, to make writes fail.
class SmallBuffer : public std::stringbuf {
public:
    explicit SmallBuffer(size_t room) : room_(room) {}

protected:
    // Returns a short count once the room runs out, which is how a stream buffer reports a failed
    // write. With room for 3, a write of 2 bytes leaves 1, and a write of 3 bytes after it stores
    // one and returns 1.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::streamsize take = std::min<std::streamsize>(n, static_cast<std::streamsize>(room_));
        room_ -= static_cast<size_t>(take);
        return std::stringbuf::xsputn(s, take);
    }
    // Fails as soon as the room is used up, even if every byte so far was accepted, so a flush can
    // fail without a failed write before it.
    int sync() override { return room_ == 0 ? -1 : 0; }

private:
    size_t room_;
};

class CountingStream : public btkBufferStream {
public:
    using btkBufferStream::btkBufferStream;
    bool DoClose() override {
        ++closes;
        return true;
    }
    int closes = 0;
};

TEST(Stream, AFailedWriteStopsTheChainAndKeepsTheState) {
    SmallBuffer buffer(3);
    btkBufferStream stream(&buffer, btkAsciiSerializer::Instance());
    stream.Write(int32_t{12});
    EXPECT_TRUE(stream.IsGood());
    // "12" has used two of the three bytes, so only the "3" of "345" fits.
    stream.Write(int32_t{345});
    EXPECT_EQ(stream.State(), BTK_STREAM_FAILED);
    stream.Write("more").Write(int32_t{6});
    EXPECT_EQ(stream.State(), BTK_STREAM_FAILED);
    EXPECT_EQ(buffer.str(), "123");
}

TEST(Stream, MapsReadResultsToStateBits) {
    struct Case {
        const char* data;
        uint32_t state;
    };
    // "7" ends the data while more digits could still follow, so the end bit is set although a
    // number was read. The blank in "7 " stops the number before the end, and "q" is a format
    // error without the end bit.
    const Case cases[] = {{"7 ", 0}, {"7", BTK_STREAM_EOF}, {"", BTK_STREAM_EOF}, {"q", BTK_STREAM_FORMAT}};
    for (const Case& c : cases) {
        std::stringbuf buffer(c.data);
        btkBufferStream stream(&buffer, nullptr);
        int32_t value = 0;
        stream.Read(value);
        EXPECT_EQ(stream.State(), c.state) << c.data;
    }
}

TEST(Stream, ReadBytesOfZeroLeavesTheStateAndShortReadsSetEnd) {
    std::stringbuf buffer("ab");
    btkBufferStream stream(&buffer, btkBinarySerializer::Instance());
    char bytes[8];
    EXPECT_EQ(stream.ReadBytes(bytes, 0), 0);
    EXPECT_TRUE(stream.IsGood());
    EXPECT_EQ(stream.ReadBytes(bytes, 8), 2);
    EXPECT_EQ(stream.ReadBytes(bytes, 8), 0);
    EXPECT_EQ(stream.State(), BTK_STREAM_EOF);
}

TEST(Stream, EndlWritesALineFeedAndFlushes) {
    SmallBuffer buffer(3);
    btkBufferStream stream(&buffer, nullptr);
    stream.Write("ab").Apply(btk_endl);
    EXPECT_EQ(buffer.str(), "ab\n");
    // The buffer is full now, so its sync fails.
    EXPECT_EQ(stream.State(), BTK_STREAM_FAILED);
}

TEST(Stream, ClosesOnce) {
    std::stringbuf buffer;
    CountingStream stream(&buffer, nullptr);
    EXPECT_TRUE(stream.Close());
    // A second Close still reports success but must not reach DoClose again.
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.closes, 1);
    EXPECT_FALSE(stream.IsGood());
}

TEST(StreamCopy, CopiesWhatThereIsAndReportsTheTotal) {
    std::string data(20000, 'd');
    std::stringbuf in_buffer(data), out_buffer;
    btkBufferStream in(&in_buffer, btkBinarySerializer::Instance());
    btkBufferStream out(&out_buffer, btkBinarySerializer::Instance());
    // Starts at a value no copy reports, so the check below proves that the total was stored.
    int64_t copied = -1;
    // Asking for 1048576 bytes when only 20000 exist still returns 0: running out of input after
    // some data is no error.
    EXPECT_EQ(btk_stream_copy(&out, &in, 1 << 20, &copied), 0);
    EXPECT_EQ(copied, 20000);
    EXPECT_EQ(out_buffer.str(), data);
    // The input is used up by now, and a copy that finds nothing at all returns 234 instead of 0.
    EXPECT_EQ(btk_stream_copy(&out, &in, 10, &copied), 234);
    EXPECT_EQ(btk_stream_copy(nullptr, &in, 10, &copied), 35);

    std::stringbuf more("xyz");
    SmallBuffer tiny(1);
    btkBufferStream source(&more, nullptr), target(&tiny, nullptr);
    // The target accepts one byte of three, so this code stands for a failed write, not for the
    // end of the input.
    EXPECT_EQ(btk_stream_copy(&target, &source, 3, &copied), 225);
}

TEST(StreamCopy, WriteFromAnInputStreamCopiesItAll) {
    std::stringbuf in_buffer("line one\nline two\n"), out_buffer;
    btkBufferStream in(&in_buffer, nullptr), out(&out_buffer, nullptr);
    out.Write(static_cast<btkIStream&>(in));
    EXPECT_EQ(out_buffer.str(), "line one\nline two\n");
    EXPECT_TRUE(out.IsGood());
    EXPECT_EQ(in.State(), BTK_STREAM_EOF);
}

TEST(Stream, ReadsAndWritesTheSystemsStrings) {
    std::stringbuf buffer("first line\nsecond");
    btkBufferStream stream(&buffer, nullptr);
    btkString word, rest;
    stream.Read(word).ReadUntil(rest, BTK_READ_LINE);
    EXPECT_STREQ(word.c_str(), "first");
    EXPECT_STREQ(rest.c_str(), "line");
    btkString unchanged("kept");
    // The first call takes the rest of the data. The second finds nothing left and must leave its
    // target as it was.
    stream.ReadUntil(rest, BTK_READ_TO_END).ReadUntil(unchanged, BTK_READ_TO_END);
    EXPECT_STREQ(rest.c_str(), "second");
    EXPECT_STREQ(unchanged.c_str(), "kept");

    std::stringbuf out;
    btkBufferStream writer(&out, btkXDRSerializer::Instance());
    writer.Write(btkString("ab"));
    // A four-byte big-endian length comes before the text, and no padding follows it. The explicit
    // size 6 keeps std::string from stopping at the first NUL.
    EXPECT_EQ(out.str(), std::string("\0\0\0\2ab", 6));
}

TEST(StreamStatus, MapsSystemErrors) {
    struct Case {
        int error;
        int32_t status;
    };
    const Case cases[] = {{ENOENT, 5},     {EEXIST, 7},  {EACCES, 8}, {ENOSPC, 12},
                          {ENOTEMPTY, 33}, {ENOLCK, 23}, {EXDEV, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(btk_stream_status_from_errno(c.error), c.status) << c.error;
    }
}

} // namespace
