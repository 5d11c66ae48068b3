// The read buffer: a long chapter reads the same with and without the reader
// thread, record chapters end in the end line, raw ones in a count of 0, and
// lines too long for the line buffer are reported.
#include "basictk/baselib/sync.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "model_writer.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

using modelfile_test::write;

struct Buffered {
    ugc_file* file = nullptr;
    explicit Buffered(const std::string& path, int32_t capacity = 4096) {
        file = ugc_file_new(pfa_fopen_name(path.c_str(), "rb", 0), u"test");
        ugc_buffer_setup(file, capacity);
    }
    ~Buffered() { ugc_dispose(&file); }
};

// Bytes that differ from piece to piece, so a piece out of order shows.
std::string patterned(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

struct Workers {
    explicit Workers(int32_t count) { btk_worker_count_override(count); }
    ~Workers() { btk_worker_count_override(0); }
};

std::string read_chapter(ugc_file* file, int64_t at, int64_t size, int32_t request, bool* threaded) {
    EXPECT_EQ(ugc_chapter_read_begin(file, at, size, 1), 0);
    std::string out;
    std::string piece(size_t(request), '\0');
    *threaded = false;
    for (;;) {
        const int32_t got = ugc_read_bytes(file, piece.data(), request, 0);
        *threaded = *threaded || file->thread_state == 2;
        if (got <= 0) {
            break;
        }
        out.append(piece, 0, size_t(got));
    }
    ugc_chapter_read_end(file);
    return out;
}

TEST(ReadBuffer, LongChapterReadsTheSameWithAndWithoutTheReaderThread) {
    thr_threading_enable();
    const std::string before = "leading text\n";
    const std::string chapter = patterned(2 * 1024 * 1024);
    write("long.prt", before + chapter + "trailing");
    for (const int32_t workers : {1, 4}) {
        SCOPED_TRACE(workers);
        Workers set(workers);
        Buffered opened("long.prt", 65536);
        bool threaded = false;
        // Requests that do not divide the buffer size cross every piece boundary.
        const std::string read =
            read_chapter(opened.file, int64_t(before.size()), int64_t(chapter.size()), 10007, &threaded);
        EXPECT_EQ(threaded, workers > 1);
        EXPECT_EQ(read.size(), chapter.size());
        EXPECT_TRUE(read == chapter);
        // A second chapter after the first reuses the parked thread.
        const std::string again =
            read_chapter(opened.file, 0, int64_t(before.size() + chapter.size()), 65536, &threaded);
        EXPECT_TRUE(again == before + chapter);
    }
}

TEST(ReadBuffer, ChapterEndsInTheEndLineOrInNothing) {
    write("ends.prt", "0123456789rest of the file\n");
    Buffered opened("ends.prt");
    char piece[32] = {};
    ASSERT_EQ(ugc_chapter_read_begin(opened.file, 0, 10, 0), 0);
    EXPECT_EQ(ugc_read_bytes(opened.file, piece, 10, 0), 10);
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(ugc_read_next_buffer(opened.file, nullptr, 0), 11);
        EXPECT_EQ(std::string(opened.file->buffer.data(), 11), "#END_OF_UGC");
    }
    ugc_chapter_read_end(opened.file);
    // The stand-in end line is gone with the chapter: what follows is read from the file.
    ASSERT_EQ(ugc_seek(opened.file, 10), 1);
    EXPECT_EQ(ugc_read_bytes(opened.file, piece, 4, 0), 4);
    EXPECT_EQ(std::string(piece, 4), "rest");

    ASSERT_EQ(ugc_chapter_read_begin(opened.file, 0, 10, 1), 0);
    EXPECT_EQ(ugc_read_bytes(opened.file, piece, 20, 0), 10);
    EXPECT_EQ(ugc_read_bytes(opened.file, piece, 20, 0), 0);
    ugc_chapter_read_end(opened.file);
}

TEST(ReadBuffer, LinesAndPositions) {
    const std::string long_line(1023, 'L');
    write("lines.prt", "first\nsecond\r\n" + long_line + "\nlast");
    Buffered opened("lines.prt", 100);
    struct Step {
        int result;
        std::string line;
    };
    const Step steps[] = {
        {1, "first\n"}, {1, "second\r\n"}, {0, long_line}, {1, "\n"}, {0, "last"}, {0, ""},
    };
    for (const Step& step : steps) {
        int at_end = 0;
        int32_t length = -1;
        EXPECT_EQ(ugc_bgets(&at_end, opened.file, &length), step.result) << step.line;
        EXPECT_EQ(std::string(opened.file->line), step.line);
        EXPECT_EQ(length, int32_t(step.line.size()));
    }
    EXPECT_EQ(opened.file->line_too_long, 1);

    // Back into the buffered bytes and out of them.
    for (const int64_t at : {int64_t(2), int64_t(1030), int64_t(0)}) {
        ASSERT_EQ(ugc_seek(opened.file, at), 1);
        int64_t told = -1;
        ugc_tell(opened.file, &told);
        EXPECT_EQ(told, at);
        char c = 0;
        ASSERT_EQ(ugc_read_bytes(opened.file, &c, 1, 1), 1);
        EXPECT_EQ(c, at == 2 ? 'r' : at == 0 ? 'f' : 'L');
        ugc_tell(opened.file, &told);
        EXPECT_EQ(told, at) << "a peek leaves the position";
    }
}

// Each binary refill keeps the 1,600 bytes before the cursor, also when the reader thread read the piece
// ahead (a chapter long enough for it, on more than one worker); the chapter ends in four pops.
TEST(ReadBuffer, BinaryRefillKeepsAWindowAndEndsInPops) {
    thr_threading_enable();
    struct Case {
        size_t size;
        int32_t workers;
        bool threaded;
    };
    // The short one is long enough that the read size is not simply raised to hold it all.
    for (const Case c : {Case{20000, 1, false}, Case{700000, 4, true}, Case{700000, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.size) + " on " + std::to_string(c.workers));
        Workers set(c.workers);
        const std::string chapter = patterned(c.size);
        write("binary.prt", "head" + chapter + "tail");
        Buffered opened("binary.prt", 2048);
        opened.file->flags |= UGC_FLAG_BINARY;
        ASSERT_EQ(ugc_chapter_read_begin(opened.file, 4, int64_t(chapter.size()), 0), 0);
        std::string read;
        read.reserve(chapter.size());
        int refills = 0;
        bool threaded = false;
        // While the reader thread runs, the chapter's counts are its own.
        while (opened.file->thread_state == 2 || opened.file->chapter_remaining != 0 ||
               opened.file->offset < opened.file->count) {
            if (opened.file->offset >= opened.file->count) {
                threaded = threaded || opened.file->thread_state == 2;
                ASSERT_GT(ugc22_fill_buffer(opened.file), 0);
                ++refills;
                if (!read.empty()) {
                    // The window before the cursor still holds the bytes just read.
                    const size_t back = std::min<size_t>(read.size(), 1600);
                    ASSERT_GE(opened.file->offset, int32_t(back));
                    ASSERT_EQ(std::string(opened.file->buffer.data() + opened.file->offset - back, back),
                              read.substr(read.size() - back));
                    int64_t told = 0;
                    ugc_tell(opened.file, &told);
                    ASSERT_EQ(told, int64_t(4 + read.size()));
                }
                continue;
            }
            const int32_t pops = opened.file->thread_state != 2 && opened.file->chapter_remaining == 0 ? 12 : 0;
            if (opened.file->offset >= opened.file->count - pops) {
                break;
            }
            read += opened.file->buffer[size_t(opened.file->offset++)];
        }
        EXPECT_GE(refills, 3);
        EXPECT_EQ(threaded, c.threaded);
        EXPECT_TRUE(read == chapter);
        const std::string pops(opened.file->buffer.data() + opened.file->count - 12, 12);
        EXPECT_EQ(pops, std::string("\xF4\x80\x80\xF4\x80\x80\xF4\x80\x80\xF4\x80\x80", 12));
        EXPECT_EQ(opened.file->refill_mark, opened.file->count);
        ugc_chapter_read_end(opened.file);
    }
}

TEST(ReadBuffer, AttachedChapterContentIsReadInPlaceOfTheStream) {
    const std::string chapter = "line one\nline two\n";
    write("content.bin", "skip" + chapter + "after");
    write("own.prt", "the file's own text\n");
    Buffered opened("own.prt");
    auto* content = new zst_content;
    content->file = pfa_new_file_from_name("content.bin");
    content->offset = 4;
    content->length = int64_t(chapter.size());
    ugc_attach_chapter_storage(opened.file, content);
    // Whatever the entry says, the chapter is the content, from its start.
    ASSERT_EQ(ugc_chapter_read_begin(opened.file, 7, 3, 0), 0);
    struct Line {
        const char* text;
        int complete;
    };
    for (const Line& expected : {Line{"line one\n", 1}, Line{"line two\n", 1}, Line{"#END_OF_UGC", 0}}) {
        int at_end = 0;
        int32_t length = 0;
        EXPECT_EQ(ugc_bgets(&at_end, opened.file, &length), expected.complete) << expected.text;
        EXPECT_STREQ(opened.file->line, expected.text);
    }
    ugc_chapter_read_end(opened.file);
    ASSERT_EQ(ugc_seek(opened.file, 100), 1);
    int64_t own = -1;
    ASSERT_EQ(pfa_get_file_position(opened.file->stream, &own), 0);
    EXPECT_EQ(own, 0) << "the file's stream is not positioned";

    ugc_attach_chapter_storage(opened.file, nullptr);
    ASSERT_EQ(ugc_seek(opened.file, 4), 1);
    ASSERT_EQ(ugc_chapter_read_begin(opened.file, 4, 3, 1), 0);
    char bytes[16] = {};
    EXPECT_EQ(ugc_read_bytes(opened.file, bytes, 10, 0), 3);
    EXPECT_EQ(std::string(bytes, 3), "fil") << "detached, the stream is read again";
    ugc_chapter_read_end(opened.file);
}

} // namespace
