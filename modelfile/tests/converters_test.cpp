// When a model file's texts are converted: between two code pages only when
// one of them is UTF-8, within one only when UGC_ALWAYS_TRANSCODE asks, and
// the decision is made once per file.
#include "modelfile/codec/ugc_converters.h"

#include <gtest/gtest.h>

namespace {

TEST(Converters, TranscodingOnlyWhereOneSideIsUtfEight) {
    struct Case {
        const char* what;
        int32_t file_kind;
        int32_t native_kind;
        int always;
        int wanted;
    };
    const Case cases[] = {
        {"Latin-1 file, Latin-1 program", 11, 11, 0, 0},
        {"Latin-1 file, Latin-1 program, always", 11, 11, 1, 1},
        {"Latin-1 file, Shift-JIS program", 11, 47, 0, 0},
        {"Latin-1 file, Shift-JIS program, always", 11, 47, 1, 0},
        {"Latin-1 file, UTF-8 program", 11, 1, 0, 1},
        {"UTF-8 file, Shift-JIS program", 1, 47, 0, 1},
        {"UTF-8 file, UTF-8 program", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ugc_transcoding_wanted(c.file_kind, c.native_kind, c.always), c.wanted);
    }
}

TEST(Converters, DecidedOncePerFile) {
    ugc_file* file = ugc_file_new(nullptr, u"texts");
    EXPECT_EQ(ugc_setup_converters(file, 4, 0, 1), 0);
    EXPECT_EQ(file->conv.file_kind, 36) << "Russian";
    EXPECT_NE(file->conv.native, nullptr);
    btkUConverter* first = file->conv.file;
    EXPECT_EQ(ugc_setup_converters(file, 3, 1, 0), 0);
    EXPECT_EQ(file->conv.file, first) << "a second set-up keeps the first";
    EXPECT_EQ(file->conv.file_kind, 36);

    ugc_release_converters(file);
    EXPECT_EQ(ugc_setup_converters(file, 99, 0, 0), 0);
    EXPECT_EQ(file->conv.file_kind, file->conv.native_kind) << "a language without a code page";
    EXPECT_EQ(file->conv.transcoding, 0);
    EXPECT_EQ(file->conv.file, nullptr);
    EXPECT_EQ(ugc_dispose(&file), 0);
    EXPECT_EQ(ugc_setup_converters(nullptr, 3, 0, 0), UGC_BAD_ARGS);
}

} // namespace
