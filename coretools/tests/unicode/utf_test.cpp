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

// One code point from a text of a given length: nothing past the length is read, so a text that
// ends where the length says gives no character even when more bytes follow in memory.
TEST(Utf8ToCodePoint, ReadsWithinTheLength) {
    struct Case {
        const char* text;
        int32_t length;
        int32_t result;
        uint32_t cp;
    } cases[] = {
        {"a", 0, 0, 0},
        {"\xC3\xA9", 0, 0, 0},
        {"\xC3\xA9", 1, -1, 0},
        {"\xC3\xA9", 2, 2, 0xE9},
        {"a", -1, 1, 'a'},
        {"\xF0\x9F\x98\x80", -1, 4, 0x1F600},
        {"", -1, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t cp = 0;
        EXPECT_EQ(btk_utf8_to_cp(&cp, c.text, c.length), c.result) << c.text << " " << c.length;
        EXPECT_EQ(cp, c.cp) << c.text << " " << c.length;
    }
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
