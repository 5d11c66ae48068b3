// Read-buffer sizing, and data compressed the old way: the test for it and its conversion.
#include "model_writer.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_compress.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The cases run in turn on one record whose buffer starts at 1024 bytes, so the larger sizes must
// also grow the buffer. A size of 0 is refused with 0, just as a record without a buffer is.
TEST(BufferSize, ReadSizeAndRefillMark) {
    ugc_file file;
    EXPECT_EQ(ugc_set_read_size(&file, 4096), 0) << "no buffer yet";
    ugc_buffer_setup(&file, 1024);
    struct Case {
        int32_t size;
        int32_t result;
        int32_t mark;
    };
    // The refill mark lies 1600 bytes below the read size but never under 0: 1000 and 1600 both
    // give 0, while 0x20000 (131072) gives 129472.
    for (const Case c :
         {Case{0, 0, 0}, Case{1000, 1, 0}, Case{1600, 1, 0}, Case{0x20000, 1, 0x20000 - 1600}}) {
        EXPECT_EQ(ugc_set_read_size(&file, c.size), c.result) << c.size;
        if (c.result == 1) {
            EXPECT_EQ(file.read_size, c.size);
            EXPECT_EQ(file.refill_mark, c.mark);
            // The buffer needs one byte more than the read size, so a size of 1600 takes at least
            // 1601 bytes.
            EXPECT_GE(file.buffer.size(), size_t(c.size) + 1);
        }
    }
}

// Growing may move the memory, so pointers into a block have to be rebased, while a record's
// offset and refill mark are plain indexes and must come through unchanged. The first half checks
// a bare block, the second a record's own buffer.
TEST(BufferSize, ABlockHeldApartGrowsWithItsPointers) {
    int32_t capacity = 0;
    char* block = nullptr;
    // A null block makes this a first allocation; with nothing to rebase, the cursor and end
    // arguments may be null.
    ASSERT_EQ(ugc_grow_block(&block, 10, nullptr, nullptr, &capacity), 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(capacity, 10);
    std::memcpy(block, "0123456789", 10);
    char* cursor = block + 4;
    char* end = block + 10;
    EXPECT_EQ(ugc_grow_block(&block, 8, &cursor, &end, &capacity), 1);
    EXPECT_EQ(capacity, 10) << "big enough already";
    ASSERT_EQ(ugc_grow_block(&block, 1 << 20, &cursor, &end, &capacity), 1);
    EXPECT_EQ(capacity, 1 << 20);
    EXPECT_EQ(cursor, block + 4) << "the cursor keeps its byte";
    EXPECT_EQ(*cursor, '4');
    EXPECT_EQ(end, block + 10);
    // A negative size is refused with 0 and the block stays with the caller, which still has to
    // free it.
    EXPECT_EQ(ugc_grow_block(&block, -1, &cursor, &end, &capacity), 0);
    std::free(block);

    ugc_file file;
    ugc_buffer_setup(&file, 64);
    file.offset = 20;
    file.refill_mark = 30;
    std::memcpy(file.buffer.data(), "kept", 4);
    EXPECT_EQ(ugc_grow_buffer(&file, 5000), 1);
    EXPECT_GE(file.buffer.size(), size_t(5001));
    EXPECT_EQ(std::string(file.buffer.data(), 4), "kept");
    EXPECT_EQ(file.offset, 20);
    EXPECT_EQ(file.refill_mark, 30);
}

// A limit reports through two outputs whether it took effect and which size to put back; the
// restore call takes that size again. All steps share one record, so each starts from the read
// size the step before left.
TEST(BufferSize, LoweredAndRestored) {
    ugc_file file;
    ugc_buffer_setup(&file, 0x20000);
    int32_t lowered = 0;
    int32_t old = 0;
    ugc_limit_read_size(&file, 512, &lowered, &old);
    EXPECT_EQ(lowered, 1);
    EXPECT_EQ(old, 0x20000);
    EXPECT_EQ(file.read_size, 512);
    // The read size is 512 by now, so 4096 would raise it: the flag goes back to 0, which tells
    // the caller there is nothing to restore.
    ugc_limit_read_size(&file, 4096, &lowered, &old);
    EXPECT_EQ(lowered, 0) << "a larger size is no limit";
    ugc_temp_restore_buffer_size(1, &file, 0x20000);
    EXPECT_EQ(file.read_size, 0x20000);
    ugc_temp_restore_buffer_size(1, &file, 0x100000);
    EXPECT_EQ(file.read_size, 0x20000) << "no more than the buffer holds";
    // A nonzero count makes the emptying visible: restoring to 100 must both take the new size and
    // drop these 10 bytes.
    file.count = 10;
    ugc_temp_restore_buffer_size(1, &file, 100);
    EXPECT_EQ(file.read_size, 100);
    EXPECT_EQ(file.count, 0) << "a strangely small size empties the buffer";
}

// The third argument of the check decides what the position means for a plain file: with 2 it is
// the offset just past the banner line whatever follows, with 1 it is -1 unless old compressed
// data was found.
TEST(BufferSize, OldCompressedModelAfterTheBanner) {
    modelfile_test::ModelFile model;
    const std::string plain = model.text();
    const std::string old = model.header() + model.banner + "\n" + "\x1F\x9D\x10\x61\xC4\x8C\x01";
    struct Case {
        const char* name;
        std::string text;
        int compressed;
    };
    for (const Case& c : {Case{"plain", plain, 0}, Case{"old compressed", old, 1}}) {
        modelfile_test::write("old.prt", c.text);
        ugc_file* file = ugc_file_new(pfa_fopen_name("old.prt", "rb", 0), u"old.prt");
        ugc_buffer_setup(file, 4096);
        // Starting at -2 tells a position that was never written from the -1 that reports nothing
        // found.
        int64_t at = -2;
        EXPECT_EQ(ugc_is_old_compressed(file, &at, 2), c.compressed) << c.name;
        EXPECT_EQ(at, int64_t(model.header().size() + model.banner.size() + 1)) << c.name;
        EXPECT_EQ(ugc_is_old_compressed(file, &at, 1), c.compressed) << c.name;
        EXPECT_EQ(at, c.compressed ? int64_t(model.header().size() + model.banner.size() + 1) : -1) << c.name;
        // With 3 or 6 the answer is 0 even for the file that holds old compressed data.
        EXPECT_EQ(ugc_is_old_compressed(file, &at, 3), 0);
        EXPECT_EQ(ugc_is_old_compressed(file, &at, 6), 0);
        ugc_dispose(&file);
    }
}

// Looking for the old compression after the banner also settles the file's line ends:
// asked again with a banner line ending the other way, the file keeps its own verdict.
TEST(BufferSize, OldCompressedCheckSettlesTheBannerLineEnds) {
    modelfile_test::ModelFile model;
    struct Case {
        const char* name;
        const char* file_end;
        const char* asked_end;
        int dos;
    };
    for (const Case& c : {Case{"unix", "\n", "\r\n", 0}, Case{"dos", "\r\n", "\n", 1}}) {
        SCOPED_TRACE(c.name);
        std::string text = model.text();
        const size_t at = text.find(model.banner + "\n");
        ASSERT_NE(at, std::string::npos);
        // The model is written with "\n", so the dos case makes the file one byte longer and the
        // position after the banner moves on by one as well.
        text.replace(at, model.banner.size() + 1, model.banner + c.file_end);
        modelfile_test::write("dossed.prt", text);
        ugc_file* file = ugc_file_new(pfa_fopen_name("dossed.prt", "rb", 0), u"dossed.prt");
        ugc_buffer_setup(file, 4096);
        const int32_t read_size = file->read_size;
        int64_t after = -2;
        EXPECT_EQ(ugc_is_old_compressed(file, &after, 2), 0);
        EXPECT_EQ(after, int64_t(at + model.banner.size() + std::strlen(c.file_end)));
        // The banner passed in ends the opposite way from the file's, so the expected answer can
        // only come from what the earlier check stored in the record.
        EXPECT_EQ(ugc_check_record_banner_dossed(file, (model.banner + c.asked_end).c_str()), c.dos);
        EXPECT_EQ(file->read_size, read_size) << "the read size comes back";
        ugc_dispose(&file);
    }
}

// Compresses the text in one call and then finishes the stream, which must come second. If either
// step fails the result is an empty string; the coder and output area are released on both paths,
// after the bytes have been copied out.
std::string old_stream(const std::string& plain) {
    ugc_out_area out{};
    ugc_coder coder{};
    const auto* data = reinterpret_cast<const uint8_t*>(plain.data());
    std::string stream;
    if (ugc_compress(0, 0, data, int32_t(plain.size()), &out, nullptr, &coder) >= 0 &&
        zcfcc_compress_finish(0, &out, &coder) >= 0) {
        stream.assign(reinterpret_cast<const char*>(out.bytes), size_t(out.length));
    }
    ugc_coder_release(&coder);
    ugc_out_area_free(&out);
    return stream;
}

// Counts the entries of the working directory, without descending, so that a test can compare
// before and after and notice a temporary file left behind.
size_t files_here() {
    const auto here = std::filesystem::directory_iterator(".");
    return size_t(std::distance(std::filesystem::begin(here), std::filesystem::end(here)));
}

// Binary mode keeps line ends and zero bytes as they are on disk. A file that can't be opened
// reads as an empty string.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BufferSize, OldCompressedFileConvertedToATemporaryPlainCopy) {
    modelfile_test::ModelFile model;
    const std::string header = model.header() + model.banner + "\n";
    std::string plain;
    for (int i = 0; plain.size() < 400000; ++i) {
        plain += "1 hole_" + std::to_string(i % 977) + " " + std::to_string(i * 7919) + "\n";
    }
    const std::string stream = old_stream(plain);
    // Also stops the test when compression failed, since old_stream then returns an empty string.
    ASSERT_EQ(stream.substr(0, 2), "\x1F\x9D");
    modelfile_test::write("converted.prt", header + stream);
    // Counted after the input file is written, so the temporary copy is the only entry that can
    // change the number.
    const size_t before = files_here();
    ugc_file* file = ugc_file_new(pfa_fopen_name("converted.prt", "rb", 0), u"converted.prt");
    ugc_buffer_setup(file, 4096);
    ASSERT_EQ(ugc_convert_old_compressed(file, 2, int64_t(header.size())), 1);
    // Taken by value because the record, and its own string with it, is gone by the time the
    // file's deletion is checked.
    const std::string copy = file->temp_name;
    ASSERT_FALSE(copy.empty());
    // The copy is the header unchanged, the decoded text and an end line that the compressed data
    // did not contain.
    EXPECT_TRUE(contents(copy) == header + plain + "#END_OF_UGC\n");
    EXPECT_NE(file->flags & UGC_FLAG_CONVERTED, 0u);
    EXPECT_NE(file->first_pfa, nullptr) << "the original stays as the first object";
    std::string line(header.size(), '\0');
    ASSERT_EQ(ugc_read_bytes(file, line.data(), int32_t(line.size()), 0), int32_t(line.size()));
    EXPECT_EQ(line, header) << "the copy is read from its start";
    ugc_dispose(&file);
    EXPECT_FALSE(std::filesystem::exists(copy)) << "deleted with the record";
    EXPECT_EQ(files_here(), before);

    // A stream that does not decode leaves the old file current and no copy behind.
    const std::string broken = stream.substr(0, 3) + "\xFF\xFF\xFF\xFF\xFF";
    modelfile_test::write("broken.prt", header + broken);
    const size_t broken_before = files_here();
    file = ugc_file_new(pfa_fopen_name("broken.prt", "rb", 0), u"broken.prt");
    ugc_buffer_setup(file, 4096);
    pfa* original = file->stream;
    EXPECT_EQ(ugc_convert_old_compressed(file, 2, int64_t(header.size())), 0);
    EXPECT_EQ(file->stream, original);
    EXPECT_TRUE(file->temp_name.empty());
    EXPECT_EQ(file->flags & UGC_FLAG_CONVERTED, 0u);
    EXPECT_EQ(files_here(), broken_before);
    // Wiped first, so the header left from the earlier read can't make the comparison pass.
    line.assign(header.size(), '\0');
    ASSERT_EQ(ugc_read_bytes(file, line.data(), int32_t(line.size()), 0), int32_t(line.size()));
    EXPECT_EQ(line, header);
    ugc_dispose(&file);
}

// Conversion while reading the header needs both the caller's request and a version no later than
// 1065. The compressed data is the same in each case, so only those two inputs can change the
// result, and the header itself must read well in all three.
TEST(BufferSize, HeaderReaderConvertsOldCompressedFilesWhenAsked) {
    struct Case {
        const char* name;
        std::string version;
        int old_check;
        bool converted;
    };
    const Case cases[] = {
        {"an older part, checked", "1065", 1, true},
        {"an older part, not checked", "1065", 0, false},
        {"newer parts are never compressed whole", "1066", 1, false},
    };
    const std::string plain = "1 hole_1 12.5\n1 hole_2 13.5\n";
    for (const Case& c : cases) {
        modelfile_test::ModelFile model;
        model.first_line = "#UGC:2 PART " + c.version + " 1260 5 0 0 11 12 13 1ab";
        const std::string header = model.header() + model.banner + "\n";
        modelfile_test::write("opened_old.prt", header + old_stream(plain));
        ugc_file* file = ugc_file_new(pfa_fopen_name("opened_old.prt", "rb", 0), u"opened_old.prt");
        ASSERT_TRUE(
            ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, c.old_check, 0, nullptr))
            << c.name;
        EXPECT_EQ((file->flags & UGC_FLAG_CONVERTED) != 0, c.converted) << c.name;
        if (c.converted) {
            EXPECT_TRUE(contents(file->temp_name) == header + plain + "#END_OF_UGC\n") << c.name;
            char line[UGC_LINE_SIZE];
            // The header is copied byte for byte, so the model text starts in the plain copy at
            // the same offset where the compressed stream started in the old file.
            ASSERT_EQ(ugc_seek(file, int64_t(header.size())), 1);
            ASSERT_NE(ugc_read_line(file, line, sizeof line), nullptr);
            EXPECT_STREQ(line, "1 hole_1 12.5\n") << "the model is read from the plain copy";
        }
        ugc_dispose(&file);
    }
}

} // namespace
