// The byte chunk buffer and the escape copy helpers.
#include "basictk/baselib/streamsrc/convbuffer.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ConvBuffer, ChunkCopyJoinsToOneString) {
    btkConvBuffer b;
    char* d = b.Start();
    char* e = b.End();
    std::string text(2000, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    ASSERT_TRUE(btk_escape_chunk_copy(b, d, e, text.data(), int32_t(text.size())));
    int32_t len = 0;
    bool failed = false;
    char* s = b.TakeString(&len, d, e, &failed, 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(2000, len);
    EXPECT_EQ(text, std::string(s));
    freemem(s);
}

TEST(ConvBuffer, EscapeCopyClosesACutEscape) {
    struct Case {
        int32_t room;
        bool whole;
        std::string out;
    };
    const std::string esc = "\x01SYMB\x02";
    const Case cases[] = {
        {6, true, esc}, {5, false, "\x01SYM\x02"}, {4, false, "\x01SY\x02"}, {3, false, ""}};
    for (const Case& c : cases) {
        char out[8] = {};
        int32_t written = -1;
        EXPECT_EQ(c.whole, btk_escape_chunk_copy(out, c.room, &written, esc.data(), int32_t(esc.size())));
        EXPECT_EQ(c.out, std::string(out, size_t(written))) << c.room;
    }
    char* empty = btk_empty_string_alloc();
    EXPECT_STREQ("", empty);
    freemem(empty);
}

} // namespace
