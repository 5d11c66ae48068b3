// Read-buffer sizing and the test for data compressed the old way.
#include "model_writer.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BufferSize, ReadSizeAndRefillMark) {
    ugc_file file;
    EXPECT_EQ(ugc_set_read_size(&file, 4096), 0) << "no buffer yet";
    ugc_buffer_setup(&file, 1024);
    struct Case {
        int32_t size;
        int32_t result;
        int32_t mark;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{1000, 1, 0}, Case{1600, 1, 0}, Case{0x20000, 1, 0x20000 - 1600}}) {
        EXPECT_EQ(ugc_set_read_size(&file, c.size), c.result) << c.size;
        if (c.result == 1) {
            EXPECT_EQ(file.read_size, c.size);
            EXPECT_EQ(file.refill_mark, c.mark);
            EXPECT_GE(file.buffer.size(), size_t(c.size) + 1);
        }
    }
}

TEST(BufferSize, LoweredAndRestored) {
    ugc_file file;
    ugc_buffer_setup(&file, 0x20000);
    int32_t lowered = 0;
    int32_t old = 0;
    ugc_limit_read_size(&file, 512, &lowered, &old);
    EXPECT_EQ(lowered, 1);
    EXPECT_EQ(old, 0x20000);
    EXPECT_EQ(file.read_size, 512);
    ugc_limit_read_size(&file, 4096, &lowered, &old);
    EXPECT_EQ(lowered, 0) << "a larger size is no limit";
    ugc_temp_restore_buffer_size(1, &file, 0x20000);
    EXPECT_EQ(file.read_size, 0x20000);
    ugc_temp_restore_buffer_size(1, &file, 0x100000);
    EXPECT_EQ(file.read_size, 0x20000) << "no more than the buffer holds";
    file.count = 10;
    ugc_temp_restore_buffer_size(1, &file, 100);
    EXPECT_EQ(file.read_size, 100);
    EXPECT_EQ(file.count, 0) << "a strangely small size empties the buffer";
}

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
        int64_t at = -2;
        EXPECT_EQ(ugc_is_old_compressed(file, &at, 2), c.compressed) << c.name;
        EXPECT_EQ(at, int64_t(model.header().size() + model.banner.size() + 1)) << c.name;
        EXPECT_EQ(ugc_is_old_compressed(file, &at, 1), c.compressed) << c.name;
        EXPECT_EQ(at, c.compressed ? int64_t(model.header().size() + model.banner.size() + 1) : -1) << c.name;
        EXPECT_EQ(ugc_is_old_compressed(file, &at, 3), 0);
        EXPECT_EQ(ugc_is_old_compressed(file, &at, 6), 0);
        ugc_dispose(&file);
    }
}

} // namespace
