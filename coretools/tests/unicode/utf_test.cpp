// UTF-8/UTF-16 routines: strict validation, escapes, buffer rules and byte-order marks.
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/utf8_utf16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Utf8ToWide, BufferRules) {
    char16_t out[8] = {u'x', u'x', u'x', u'x'};
    int32_t len = -1;
    EXPECT_EQ(BTK_E_BUFFER_OVERFLOW, btkStrMultibyteToWideLow(out, 3, &len, "abc", -1));
    EXPECT_EQ(2, len);
    EXPECT_EQ(std::u16string(u"ab"), std::u16string(out));
    EXPECT_EQ(BTK_E_OK, btkStrMultibyteToWideEx(out, 3, &len, "abc", -1, BTK_CONV_NO_TERMINATOR));
    EXPECT_EQ(3, len);
    EXPECT_EQ(BTK_E_BUFFER_OVERFLOW,
              btkStrMultibyteToWideEx(out, 3, &len, "abc", -1, BTK_CONV_COUNT_ON_OVERFLOW));
    EXPECT_EQ(3, len);
    EXPECT_EQ(BTK_E_INVALID_ARG, btkStrMultibyteToWideLow(out, 0, &len, "abc", -1));
}

TEST(Utf8ToWide, RejectsInvalidSequences) {
    const char* cases[] = {"a\xED\xA0\x80", "a\xF4\x90\x80\x80", "a\xC0\x80", "a\xE2\x82",
                           "a\x80",         "a\xF5\x80\x80\x80"};
    for (const char* c : cases) {
        char16_t out[8];
        int32_t len = -1;
        EXPECT_EQ(BTK_E_INVALID_CHAR_SEQUENCE, btkStrMultibyteToWideLow(out, 8, &len, c, -1)) << c;
        EXPECT_EQ(1, len);
        EXPECT_EQ(std::u16string(u"a"), std::u16string(out));
    }
}

} // namespace
