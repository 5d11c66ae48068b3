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
        {"a", 0, 0, 0},           {"\xC3\xA9", 0, 0, 0}, {"\xC3\xA9", 1, -1, 0},
        {"\xC3\xA9", 2, 2, 0xE9}, {"a", -1, 1, 'a'},     {"\xF0\x9F\x98\x80", -1, 4, 0x1F600},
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

// Long texts go through the vector loop and the in-place two- and three-byte decoders: each sequence,
// placed at every offset around a 16-byte block, alone or within a run of other sequences, converts as
// the character-by-character decoder reads it.
TEST(Utf8ToWide, LongTextsAgreeWithTheCharacterDecoder) {
    const char* sequences[] = {"\xE0\xA0\x80",     "\xE0\x9F\xBF", "\xED\x9F\xBF", "\xED\xA0\x80",
                               "\xEF\xBF\xBF",     "\xE1\x80",     "\xE1\x41\x80", "\xC3\xA9",
                               "\xF0\x9F\x98\x80", "\xC2\x80",     "\xDF\xBF",     "\xC1\xBF",
                               "\xC0\x80",         "\xC3",         "\xD0\xC0",     "\xBF"};
    for (const char* sequence : sequences) {
        for (int offset = 0; offset < 34; ++offset) {
            for (bool in_run : {false, true}) {
                const std::string run = in_run
                                            ? std::string("\xE3\x81\x82") + sequence + "\xD0\x96" + sequence
                                            : std::string(sequence);
                const std::string text = std::string(size_t(offset), 'a') + run + std::string(20, 'b');
                std::u16string expected;
                int32_t expected_status = BTK_E_OK;
                for (size_t at = 0; at < text.size();) {
                    uint32_t cp = 0;
                    const int32_t used = btk_utf8_to_cp(&cp, text.c_str() + at, int32_t(text.size() - at));
                    if (used <= 0) {
                        expected_status = BTK_E_INVALID_CHAR_SEQUENCE;
                        break;
                    }
                    if (cp >= 0x10000) {
                        expected += char16_t(0xD800 + ((cp - 0x10000) >> 10));
                        expected += char16_t(0xDC00 + (cp & 0x3FF));
                    } else {
                        expected += char16_t(cp);
                    }
                    at += size_t(used);
                }
                std::u16string out(text.size() + 1, u'\0');
                int32_t len = -1;
                EXPECT_EQ(expected_status,
                          btkStrMultibyteToWideLow(out.data(), int32_t(out.size()), &len, text.c_str(), -1))
                    << offset << (in_run ? " in a run" : "");
                EXPECT_EQ(expected, out.substr(0, size_t(len))) << offset << (in_run ? " in a run" : "");
                EXPECT_EQ(u'\0', out[size_t(len)]) << offset;
            }
        }
    }
}

} // namespace
