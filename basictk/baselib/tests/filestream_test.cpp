#include "basictk/baselib/streamsrc/filestream.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

void put(const char* path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(FileStream, OpenReadFailsOnAMissingFileInBothModes) {
    unlink("missing.txt");
    btkFileStream stream;
    EXPECT_FALSE(stream.OpenRead("missing.txt"));
    EXPECT_FALSE(stream.OpenRead("missing.txt", btkBinarySerializer::Instance()));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(stream.Open("missing.txt", BTK_OPEN_READ | BTK_OPEN_TRUNCATE));
}

TEST(FileStream, ReadsLinesInTextMode) {
    put("lines.txt", "alpha 1\r\nbeta 2\ngamma");
    btkFileStream stream;
    ASSERT_TRUE(stream.OpenRead("lines.txt"));
    std::string word, line;
    int32_t number = 0;
    stream.Read(word).Read(number);
    EXPECT_EQ(word, "alpha");
    EXPECT_EQ(number, 1);
    stream.ReadUntil(line, BTK_READ_LINE);
    EXPECT_EQ(line, "");
    stream.ReadUntil(line, BTK_READ_LINE);
    EXPECT_EQ(line, "beta 2");
    stream.ReadUntil(line, BTK_READ_LINE);
    EXPECT_EQ(line, "gamma");
    EXPECT_TRUE(stream.IsGood());
    stream.ReadUntil(line, BTK_READ_LINE);
    EXPECT_EQ(stream.State(), BTK_STREAM_EOF);
    EXPECT_TRUE(stream.Close());
}

// A file opened for reading only is read ahead; the file still stands where the reader stopped, for
// the position, a read of bytes after a line and a seek.
TEST(FileStream, ReadingAheadLeavesTheFileWhereTheReaderStopped) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    put("ahead.txt", text);
    btkFileStream stream;
    ASSERT_TRUE(stream.OpenRead("ahead.txt"));
    std::string line;
    stream.ReadUntil(line, BTK_READ_LINE);
    EXPECT_EQ(line, "line 0");
    EXPECT_EQ(stream.FileBuffer()->Tell(), 7);
    char bytes[6] = {};
    EXPECT_EQ(stream.ReadBytes(bytes, 6), 6);
    EXPECT_EQ(std::string(bytes, 6), "line 1");
    const auto at = static_cast<int64_t>(text.find("line 12345"));
    EXPECT_EQ(stream.FileBuffer()->Seek(at, SEEK_SET), at);
    stream.ReadUntil(line, BTK_READ_LINE);
    EXPECT_EQ(line, "line 12345");
    int lines = 1;
    while (stream.ReadUntil(line, BTK_READ_LINE).IsGood()) {
        ++lines;
    }
    EXPECT_EQ(lines, 20000 - 12345) << "every line after the seek, across read-ahead blocks";
    EXPECT_EQ(line, "line 19999");
}

TEST(FileStream, AppendCreatesAndEveryWriteLandsAtTheEnd) {
    unlink("log.txt");
    btkFileStream stream;
    ASSERT_TRUE(stream.OpenAppend("log.txt"));
    stream.Write("one\n");
    stream.FileBuffer()->Seek(0, SEEK_SET);
    char c = 0;
    stream.Read(c);
    EXPECT_EQ(c, 'o');
    stream.Write("two\n").Flush();
    EXPECT_TRUE(stream.IsGood());
    stream.Close();
    EXPECT_EQ(ulmar::test::read_file("log.txt"), "one\ntwo\n");
}

TEST(FileStream, WritesAfterReadingToTheEnd) {
    put("grow.txt", "12");
    btkFileStream stream;
    ASSERT_TRUE(stream.Open("grow.txt", BTK_OPEN_READ | BTK_OPEN_WRITE));
    int32_t value = 0;
    stream.Read(value);
    EXPECT_EQ(stream.State(), BTK_STREAM_EOF);
    stream.Write(int32_t{34});
    EXPECT_TRUE(stream.IsGood());
    stream.Close();
    EXPECT_EQ(ulmar::test::read_file("grow.txt"), "1234");
}

TEST(FileStream, BinaryCacheServesReadsAfterWritesAndLargeWritesGoStraightOut) {
    btkFileStream stream;
    ASSERT_TRUE(stream.OpenTruncate("data.bin", btkXDRSerializer::Instance()));
    EXPECT_NE(stream.FileBuffer()->Mode() & BTK_OPEN_BINARY, 0u);
    for (int32_t i = 0; i < 3000; ++i) {
        stream.Write(i);
    }
    std::string large(10000, 'L');
    stream.WriteBytes(large.data(), static_cast<int64_t>(large.size()));
    stream.FileBuffer()->Seek(4 * 2999, SEEK_SET);
    int32_t last = 0;
    stream.Read(last);
    EXPECT_EQ(last, 2999);
    stream.FileBuffer()->Seek(0, SEEK_SET);
    int32_t first = -1;
    stream.Read(first);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(stream.Close());

    std::string bytes = ulmar::test::read_file("data.bin");
    ASSERT_EQ(bytes.size(), 12000u + 10000u);
    EXPECT_EQ(bytes.substr(4 * 1000, 4), std::string("\0\0\x03\xe8", 4));
    EXPECT_EQ(bytes.substr(12000), large);
}

// A file whose second read from the system fails.
class FileBufFailingItsSecondRead : public btkFileBuf {
public:
    FileBufFailingItsSecondRead() : btkFileBuf(4096) {}
    int64_t RawRead(void* destination, int64_t count) override {
        return ++reads_ == 2 ? -1 : btkFileBuf::RawRead(destination, count);
    }

private:
    int reads_ = 0;
};

TEST(FileBuf, AFailedRefillFailsTheWholeRead) {
    put("refill.bin", std::string(10000, 'r'));
    FileBufFailingItsSecondRead buffer;
    ASSERT_TRUE(buffer.Open("refill.bin", BTK_OPEN_READ | BTK_OPEN_BINARY));
    char out[8192];
    // The first cache's worth arrived, the refill behind it failed: the read is no short success.
    EXPECT_EQ(buffer.sgetn(out, sizeof out), 0);
}

TEST(FileStream, RewritingInsideTheFileKeepsTheRest) {
    btkFileStream stream;
    ASSERT_TRUE(stream.OpenTruncate("patch.bin", btkBinarySerializer::Instance()));
    stream.WriteBytes("abcdefgh", 8);
    stream.FileBuffer()->Seek(2, SEEK_SET);
    stream.WriteBytes("XY", 2);
    stream.Close();
    EXPECT_EQ(ulmar::test::read_file("patch.bin"), "abXYefgh");
}

TEST(FileStream, SwitchingTheSerializerReopensWithoutTruncating) {
    btkFileStream stream;
    ASSERT_TRUE(stream.OpenTruncate("switch.dat"));
    stream.Write("head ");
    stream.SetSerializer(btkXDRSerializer::Instance());
    EXPECT_NE(stream.FileBuffer()->Mode() & BTK_OPEN_BINARY, 0u);
    stream.Write(int16_t{0x4142});
    stream.Close();
    EXPECT_EQ(ulmar::test::read_file("switch.dat"), "head AB");
}

TEST(FileStream, SwitchingTheSerializerKeepsWhatEveryWriteModeWrote) {
    // Write-only modes truncate on their own; the reopen must not do it again.
    for (uint32_t mode : {uint32_t{BTK_OPEN_WRITE}, uint32_t{BTK_OPEN_WRITE | BTK_OPEN_TRUNCATE},
                          uint32_t{BTK_OPEN_READ | BTK_OPEN_WRITE | BTK_OPEN_TRUNCATE}}) {
        put("switch-mode.dat", "old contents");
        btkFileStream stream;
        ASSERT_TRUE(stream.Open("switch-mode.dat", mode)) << mode;
        stream.Write("head ");
        stream.SetSerializer(btkXDRSerializer::Instance());
        stream.Write(int16_t{0x4142});
        stream.SetSerializer(btkAsciiSerializer::Instance());
        stream.Write(" tail");
        EXPECT_TRUE(stream.IsGood()) << mode;
        stream.Close();
        EXPECT_EQ(ulmar::test::read_file("switch-mode.dat"), "head AB tail") << mode;
    }
}

TEST(FileStream, EachChildStreamInterfaceAnswersForItsOwnSide) {
    struct Case {
        uint32_t mode;
        bool input;
        bool output;
    };
    put("sides.txt", "x");
    for (const Case& c :
         {Case{BTK_OPEN_READ, true, false}, Case{BTK_OPEN_WRITE | BTK_OPEN_APPEND, false, true},
          Case{BTK_OPEN_READ | BTK_OPEN_WRITE | BTK_OPEN_APPEND, true, true}}) {
        btkFileStream stream;
        ASSERT_TRUE(stream.Open("sides.txt", c.mode)) << c.mode;
        const btkProcess::IStream& in = stream;
        const btkProcess::OStream& out = stream;
        int file = stream.FileBuffer()->Handle();
        ASSERT_GE(file, 0);
        EXPECT_EQ(in.GetHandle(), c.input ? file : -1) << c.mode;
        EXPECT_EQ(out.GetHandle(), c.output ? file : -1) << c.mode;
    }

    // A side the file is not open for answers with the stream-owned descriptor.
    btkFileStream reader;
    ASSERT_TRUE(reader.OpenRead("sides.txt"));
    int owned = dup(1);
    ASSERT_GE(owned, 0);
    reader.SetOwnedHandle(owned);
    EXPECT_EQ(static_cast<const btkProcess::OStream&>(reader).GetHandle(), owned);
    EXPECT_EQ(static_cast<const btkProcess::IStream&>(reader).GetHandle(), reader.FileBuffer()->Handle());

    EXPECT_EQ(btkProcess::IStream().GetHandle(), -1);
    EXPECT_EQ(btkProcess::OStream().GetHandle(), -1);
}

TEST(FileBuf, TemporaryFilesAreMadeExclusivelyAndVanish) {
    setenv("TMPDIR", ".", 1);
    btkFileBuf kept(4096);
    btkFSEntry entry;
    ASSERT_TRUE(kept.OpenTemporary(false, &entry));
    std::string path = entry.Text();
    EXPECT_EQ(entry.GetName().rfind("fb", 0), 0u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    kept.Close();
    unlink(path.c_str());

    btkFileBuf gone(4096);
    ASSERT_TRUE(gone.OpenTemporary(true, nullptr));
    EXPECT_EQ(gone.sputn("abc", 3), 3);
    EXPECT_EQ(gone.pubseekoff(0, std::ios::beg), 0);
    char back[3];
    EXPECT_EQ(gone.sgetn(back, 3), 3);
    EXPECT_EQ(std::string(back, 3), "abc");
    gone.Close();
    unsetenv("TMPDIR");
}

} // namespace
