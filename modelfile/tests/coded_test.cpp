// Coded chapter records through test hooks that XOR every byte: the prefix is
// laid out byte for byte, records read back whole in small requests, and bad
// prefixes or a missing encoder are refused.
#include "model_writer.h"
#include "rights_hooks.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using modelfile_test::kRightsMask;

struct Hooks {
    explicit Hooks(bool with_encode) {
        ugcd_hooks hooks{};
        hooks.encode = with_encode ? modelfile_test::rights_encode : nullptr;
        hooks.decode = modelfile_test::rights_decode;
        hooks.free_buffer = modelfile_test::rights_free;
        ugcd_set_hooks(&hooks);
    }
    ~Hooks() { ugcd_set_hooks(nullptr); }
};

ugc_file* open_file(const char* path, const char* mode) {
    return ugc_file_new(pfa_fopen_name(path, mode, 0), u"coded");
}

const std::vector<std::string> records = {"first record of the chapter", std::string(300, 'p'), "x"};

// Writes the records as one rights-managed chapter; the stored size.
int64_t write_records(const char* path) {
    ugc_file* file = open_file(path, "wb");
    EXPECT_EQ(ugcd_chapter_start(file, 0), 0);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(ugcd_to_file(file, records[i].data(), int32_t(records[i].size()), i + 1 == records.size()),
                  0);
    }
    const int64_t stored = file->write_pos;
    ugcd_chapter_end(file);
    ugc_dispose(&file);
    return stored;
}

TEST(CodedRecords, PrefixHoldsMarkerAndBothLengths) {
    Hooks hooks(true);
    const int64_t stored = write_records("prefix.bin");
    const std::string bytes = ulmar::test::read_file("prefix.bin");
    ASSERT_EQ(int64_t(bytes.size()), stored);
    // Record 2 (plain 300, stored 301) starts after record 1's prefix and bytes.
    const size_t second = 9 + records[0].size() + 1;
    const unsigned char expected[] = {0x91, 0x2C, 0x01, 0x00, 0x00, 0x2D, 0x01, 0x00, 0x00};
    EXPECT_EQ(bytes.substr(second, 9), std::string(reinterpret_cast<const char*>(expected), 9));
    const size_t third = second + 9 + 301;
    EXPECT_EQ(static_cast<unsigned char>(bytes[third]), 0x99) << "the last record is marked";
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x91);
    EXPECT_EQ(bytes[9], static_cast<char>('f' ^ kRightsMask));
}

TEST(CodedRecords, ReadBackIdenticalInSmallRequests) {
    Hooks hooks(true);
    const int64_t stored = write_records("small.bin");
    std::string plain;
    for (const std::string& record : records) {
        plain += record;
    }
    for (const int32_t request : {7, 1, 4096}) {
        SCOPED_TRACE(request);
        ugc_file* file = open_file("small.bin", "rb");
        ASSERT_EQ(ugcd_chapter_start(file, stored), 0);
        std::string read;
        int last = 0;
        std::string piece(size_t(request), '\0');
        int32_t final_got = -1;
        while (!last) {
            int32_t got = 0;
            ASSERT_EQ(ugcd_read_bytes(file, request, piece.data(), &got, &last), 0);
            read.append(piece, 0, size_t(got));
            final_got = got;
            if (got == 0) {
                break;
            }
        }
        EXPECT_EQ(read, plain);
        EXPECT_EQ(file->last_read_count, final_got) << "the read that ended the chapter is counted";
        EXPECT_EQ(int64_t(plain.size()) % request == 0 ? request : int64_t(plain.size()) % request, final_got);
        ugcd_chapter_end(file);
        ugc_dispose(&file);
    }
}

// A chapter held in the storage is read from its attached content, coded or not,
// and never from the file's own stream.
TEST(CodedRecords, AttachedStoredChapterIsReadInPlaceOfTheStream) {
    Hooks hooks(true);
    const int64_t stored = write_records("held_records.bin");
    const std::string coded = ulmar::test::read_file("held_records.bin");
    std::ofstream("held.bin", std::ios::binary) << "skip" + coded;
    std::ofstream("own.bin", std::ios::binary) << std::string(size_t(stored), 'o');
    struct Case {
        const char* what;
        bool rights;
        std::string expected;
    };
    const Case cases[] = {
        {"coded records", true, records[0] + records[1] + records[2]},
        {"plain bytes", false, coded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ugc_file* file = open_file("own.bin", "rb");
        auto* content = new zst_content;
        content->file = pfa_new_file_from_name("held.bin");
        content->offset = 4;
        content->length = stored;
        ugc_attach_chapter_storage(file, content);
        if (c.rights) {
            ASSERT_EQ(ugcd_chapter_start(file, stored), 0);
        }
        std::string read(c.expected.size() + 16, '\0');
        int32_t got = 0;
        int last = 0;
        EXPECT_EQ(ugcd_read_bytes(file, int32_t(read.size()), read.data(), &got, &last), 0);
        read.resize(size_t(got));
        EXPECT_EQ(read, c.expected);
        ugcd_chapter_end(file);
        ugc_dispose(&file);
    }
}

TEST(CodedRecords, ChapterReadsThroughTheReadBuffer) {
    Hooks hooks(true);
    const int64_t stored = write_records("buffered.bin");
    ugc_file* file = open_file("buffered.bin", "rb");
    ugc_buffer_setup(file, 64);
    ASSERT_EQ(ugcd_chapter_start(file, stored), 0);
    ASSERT_EQ(ugc_chapter_read_begin(file, 0, stored, 1), 0);
    std::string read(400, '\0');
    const int32_t got = ugc_read_bytes(file, read.data(), 400, 0);
    read.resize(size_t(std::max(got, 0)));
    EXPECT_EQ(read, records[0] + records[1] + records[2]);
    ugc_chapter_read_end(file);
    ugcd_chapter_end(file);
    ugc_dispose(&file);
}

TEST(CodedRecords, RefusesBadPrefixes) {
    Hooks hooks(true);
    struct Case {
        const char* what;
        std::vector<unsigned char> prefix;
        int64_t remaining;
    };
    const Case cases[] = {
        {"marker 0x81", {0x81, 1, 0, 0, 0, 2, 0, 0, 0}, 100},
        {"plain length with top bit", {0x91, 0, 0, 0, 0x80, 2, 0, 0, 0}, 100},
        {"stored length with top bit", {0x91, 1, 0, 0, 0, 0, 0, 0, 0x80}, 100},
        {"stored length past the chapter", {0x91, 1, 0, 0, 0, 0x40, 0, 0, 0}, 20},
        {"short prefix", {0x91, 1, 0}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes(c.prefix.begin(), c.prefix.end());
        bytes += std::string(2, static_cast<char>('a' ^ kRightsMask));
        std::ofstream("bad.bin", std::ios::binary) << bytes;
        ugc_file* file = open_file("bad.bin", "rb");
        ASSERT_EQ(ugcd_chapter_start(file, c.remaining), 0);
        int last = 0;
        EXPECT_EQ(ugcd_from_file(file, &last), 1);
        EXPECT_EQ(file->rights->plain, nullptr);
        ugcd_chapter_end(file);
        ugc_dispose(&file);
    }
}

TEST(CodedRecords, WritesPlainWithoutRightsButNeverARightsChapterInTheClear) {
    {
        Hooks hooks(true);
        ugc_file* file = open_file("plain.bin", "wb");
        EXPECT_EQ(ugcd_to_file(file, "abc", 3, 1), 0);
        EXPECT_EQ(file->write_pos, 3);
        EXPECT_EQ(file->check1, 294);
        EXPECT_EQ(file->check2, 586);
        ugc_dispose(&file);
        EXPECT_EQ(ulmar::test::read_file("plain.bin"), "abc");
    }
    Hooks without_encoder(false);
    ugc_file* file = open_file("clear.bin", "wb");
    ASSERT_EQ(ugcd_chapter_start(file, 0), 0);
    EXPECT_EQ(ugcd_to_file(file, "secret", 6, 1), UGC_FAILURE);
    EXPECT_EQ(file->write_pos, 0);
    ugcd_chapter_end(file);
    ugc_dispose(&file);
    EXPECT_EQ(ulmar::test::read_file("clear.bin"), "");
}

TEST(CodedRecords, LowWriterTakesTheFirstTargetGiven) {
    struct Case {
        const char* what;
        bool storage;
        bool stream;
        int32_t length;
        int32_t result;
        const char* in_storage;
        const char* in_stream;
    };
    const Case cases[] = {
        {"storage stream before the stream", true, true, 3, 0, "abc", ""},
        {"the stream alone", false, true, 3, 0, "", "abc"},
        {"no target", false, false, 3, UGC_FAILURE, "", ""},
        {"no bytes", false, false, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pfa* storage = pfa_fopen_name("low_storage.bin", "wb", 0);
        pfa* stream = pfa_fopen_name("low_stream.bin", "wb", 0);
        uint16_t check1 = 0;
        uint16_t check2 = 0;
        int64_t position = 10;
        EXPECT_EQ(ugc_write_to_file_low(c.storage ? storage : nullptr, nullptr, c.stream ? stream : nullptr,
                                        &check1, &check2, "abc", c.length, &position),
                  c.result);
        const bool written = c.result == 0 && c.length > 0;
        EXPECT_EQ(position, written ? 13 : 10);
        EXPECT_EQ(check1, written ? 294 : 0);
        pfa_dispose(&storage);
        pfa_dispose(&stream);
        EXPECT_EQ(ulmar::test::read_file("low_storage.bin"), c.in_storage);
        EXPECT_EQ(ulmar::test::read_file("low_stream.bin"), c.in_stream);
    }
}

std::string cookie_seen;

int take_cookie(ugc_file*, void** context, const char* cookie, int32_t length) {
    cookie_seen.assign(cookie, size_t(length));
    *context = &cookie_seen;
    return cookie_seen == "good cookie";
}

TEST(CodedRecords, RightsRecordComesFromTheAppendTocChapter) {
    struct Case {
        const char* cookie;
        bool with_hook;
        int32_t result;
        bool record;
    };
    const Case cases[] = {
        {"good cookie", true, 1, true},
        {"bad cookie", true, 0, false},
        {"good cookie", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cookie);
        ugcd_hooks hooks{};
        hooks.cookie = c.with_hook ? take_cookie : nullptr;
        ugcd_set_hooks(&hooks);
        modelfile_test::ModelFile model;
        model.chapters = {{"FIRST", "abc"}, {"AppendTOC", c.cookie}};
        modelfile_test::write("rights.prt", model.text());
        ugc_file* file = open_file("rights.prt", "rb");
        ASSERT_TRUE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr));
        cookie_seen.clear();
        EXPECT_EQ(ugcd_read(file), c.result);
        EXPECT_EQ(file->rights != nullptr, c.record);
        if (c.with_hook) {
            EXPECT_EQ(cookie_seen, c.cookie);
        }
        EXPECT_EQ(ugcd_close_file(file), c.record ? 1 : 0);
        ugc_dispose(&file);
        ugcd_set_hooks(nullptr);
    }
}

} // namespace
