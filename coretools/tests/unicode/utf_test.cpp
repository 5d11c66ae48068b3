// UTF-8/UTF-16 routines: strict validation, escapes, buffer rules and byte-order marks.
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/detail/utf8_loop.h"
#include "coretools/unicode/utf8_utf16.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace btk_udetail {
// Names the loop in the messages of a failed case.
void PrintTo(Utf8Loop loop, std::ostream* os) {
    *os << (loop == Utf8Loop::WithoutBlocks ? "without blocks" : "blocks");
}
} // namespace btk_udetail

namespace {

using btk_udetail::Utf8Loop;

// Each conversion test runs over the block loop (where the CPU has it) and over the older loop that
// CPUs without AVX2 take.
class Utf8ToWide : public ::testing::TestWithParam<Utf8Loop> {
protected:
    void SetUp() override {
        if (GetParam() == Utf8Loop::BlocksWhereAvailable && !btk_udetail::Utf8BlocksAvailable())
            GTEST_SKIP() << "this CPU has no block loop";
        btk_udetail::SetUtf8Loop(GetParam());
    }
    void TearDown() override { btk_udetail::SetUtf8Loop(Utf8Loop::BlocksWhereAvailable); }
};

INSTANTIATE_TEST_SUITE_P(Loops, Utf8ToWide,
                         ::testing::Values(Utf8Loop::BlocksWhereAvailable, Utf8Loop::WithoutBlocks),
                         [](const ::testing::TestParamInfo<Utf8Loop>& info) {
                             return info.param == Utf8Loop::WithoutBlocks ? "WithoutBlocks" : "Blocks";
                         });

TEST_P(Utf8ToWide, BufferRules) {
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

TEST_P(Utf8ToWide, RejectsInvalidSequences) {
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

// The units of a text read one character at a time, up to its first invalid sequence.
std::u16string DecodeByCharacters(const std::string& text, int32_t* status) {
    std::u16string units;
    *status = BTK_E_OK;
    for (size_t at = 0; at < text.size();) {
        uint32_t cp = 0;
        const int32_t used = btk_utf8_to_cp(&cp, text.c_str() + at, int32_t(text.size() - at));
        if (used <= 0) {
            *status = BTK_E_INVALID_CHAR_SEQUENCE;
            break;
        }
        if (cp >= 0x10000) {
            units += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            units += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            units += char16_t(cp);
        }
        at += size_t(used);
    }
    return units;
}

// Long texts go through the vector loop and the in-place two- and three-byte decoders: each sequence,
// placed at every offset around a 16-byte block, alone or within a run of other sequences, converts as
// the character-by-character decoder reads it.
TEST_P(Utf8ToWide, LongTextsAgreeWithTheCharacterDecoder) {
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
                int32_t expected_status = BTK_E_OK;
                const std::u16string expected = DecodeByCharacters(text, &expected_status);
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

// Texts of valid one- to three-byte characters mixed at random (or of ASCII), 30 to 160 bytes long so that
// blocks of 32 bytes and their last places meet every kind of character, with one fault put in at a random
// character boundary (a four-byte character, a surrogate, overlong forms, a stray continuation byte,
// a cut sequence), or cut short at a random byte: the units and the status are those of the
// character decoder. Each text is also converted into exactly enough room and into less, with
// guard units after the room, and with an escape and more text after it, which must convert as
// its two parts do apart.
TEST_P(Utf8ToWide, MixedTextsAgreeWithTheCharacterDecoderAtEveryBlockEdge) {
    const char* valid[] = {"a",
                           " ",
                           "7",
                           "\xD0\x96",
                           "\xC2\x80",
                           "\xDF\xBF",
                           "\xE3\x81\x82",
                           "\xE0\xA0\x80",
                           "\xED\x9F\xBF",
                           "\xEF\xBF\xBF",
                           "\xE0\xBF\xBF",
                           "\xEE\x80\x80",
                           "\xE4\xB8\xAD"};
    const char* faults[] = {"",
                            "\xF0\x9F\x98\x80",
                            "\xED\xA0\x80",
                            "\xED\xBF\xBF",
                            "\xE0\x9F\xBF",
                            "\xC1\xBF",
                            "\xC0\x80",
                            "\x80",
                            "\xE3\x81",
                            "\xE3\x41\x82",
                            "\xF8\x88\x80\x80\x80",
                            "\xD0"};
    std::mt19937 rng(105);
    for (int round = 0; round < 6000; ++round) {
        std::string text;
        const size_t length = 30 + rng() % 131;
        std::vector<size_t> boundaries = {0};
        // Every third text is ASCII but for its fault, so that whole blocks of ASCII meet the room.
        const size_t kinds = round % 3 == 0 ? 3 : sizeof valid / sizeof *valid;
        while (text.size() < length) {
            text += valid[rng() % kinds];
            boundaries.push_back(text.size());
        }
        const std::string clean = text;
        const char* fault = faults[rng() % (sizeof faults / sizeof *faults)];
        text.insert(boundaries[rng() % boundaries.size()], fault);
        if (round % 7 == 0)
            text.resize(rng() % (text.size() + 1));
        int32_t expected_status = BTK_E_OK;
        const std::u16string expected = DecodeByCharacters(text, &expected_status);
        std::u16string out(text.size() + 1, u'\0');
        int32_t len = -1;
        ASSERT_EQ(expected_status, btkStrMultibyteToWideEx(out.data(), int32_t(out.size()), &len, text.data(),
                                                           int32_t(text.size()), 0))
            << round;
        ASSERT_EQ(expected, out.substr(0, size_t(len))) << round;

        int32_t clean_status = BTK_E_OK;
        const std::u16string units = DecodeByCharacters(clean, &clean_status);
        ASSERT_EQ(BTK_E_OK, clean_status);
        for (const size_t room : {units.size() + 1, size_t(rng() % (units.size() + 1)) + 1}) {
            std::u16string area(room + 40, u'#');
            len = -1;
            const int32_t status = btkStrMultibyteToWideEx(area.data(), int32_t(room), &len, clean.data(),
                                                           int32_t(clean.size()), 0);
            ASSERT_EQ(room > units.size() ? BTK_E_OK : BTK_E_BUFFER_OVERFLOW, status)
                << round << " in " << room;
            ASSERT_LE(size_t(len), room - 1) << round;
            ASSERT_EQ(units.substr(0, size_t(len)), area.substr(0, size_t(len))) << round << " in " << room;
            ASSERT_EQ(std::u16string(40, u'#'), area.substr(room))
                << round << " wrote past its room of " << room;
        }

        const std::string escaped = std::string("\x01") + clean.substr(0, clean.size() / 2);
        std::u16string whole(clean.size() + escaped.size() + 1, u'\0');
        std::u16string tail(escaped.size() + 1, u'\0');
        int32_t whole_len = -1;
        int32_t tail_len = -1;
        const std::string joined = clean + escaped;
        const int32_t whole_status = btkStrMultibyteToWideEx(whole.data(), int32_t(whole.size()), &whole_len,
                                                             joined.data(), int32_t(joined.size()), 0);
        const int32_t tail_status = btkStrMultibyteToWideEx(tail.data(), int32_t(tail.size()), &tail_len,
                                                            escaped.data(), int32_t(escaped.size()), 0);
        ASSERT_EQ(tail_status, whole_status) << round;
        ASSERT_EQ(units + tail.substr(0, size_t(tail_len)), whole.substr(0, size_t(whole_len))) << round;
    }
}

// UTF-16 to UTF-8 character by character, up to the first unpaired surrogate.
std::string EncodeByCharacters(const std::u16string& text, int32_t* status) {
    std::string out;
    *status = BTK_E_OK;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xE000) {
            if (cp >= 0xDC00 || i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] >= 0xE000) {
                *status = BTK_E_INVALID_CHAR_SEQUENCE;
                return out;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// UTF-16 texts of one- to three-byte characters and surrogate pairs mixed at random (or of ASCII), 10
// to 80 units long so that blocks of 8 and 16 units and their last places meet every kind of
// character, with one fault put in at a random character boundary (an unpaired or reversed surrogate)
// or cut short at a random unit: the bytes, length and status are those of the character encoder.
// Each clean text is also converted into exactly enough room and into less, with guard bytes after
// the room, and with an escape and more text after it, which must convert as its two parts do apart.
TEST_P(Utf8ToWide, WideTextsAgreeWithTheCharacterEncoderAtEveryBlockEdge) {
    const std::u16string valid[] = {u"a",      u" ",      u"7",      u"\u0416", u"\u0080", u"\u07FF",
                                    u"\u3042", u"\u0800", u"\uD7FF", u"\uFFFF", u"\uE000", u"\u4E2D",
                                    u"\U0001F600"};
    const std::u16string faults[] = {u"", u"\xD800", u"\xDBFF", u"\xDC00", u"\xDFFF", u"\xDC00\xD800"};
    std::mt19937 rng(138);
    for (int round = 0; round < 6000; ++round) {
        std::u16string text;
        const size_t length = 10 + rng() % 71;
        std::vector<size_t> boundaries = {0};
        const size_t kinds = round % 3 == 0 ? 3 : sizeof valid / sizeof *valid;
        while (text.size() < length) {
            text += valid[rng() % kinds];
            boundaries.push_back(text.size());
        }
        const std::u16string clean = text;
        text.insert(boundaries[rng() % boundaries.size()], faults[rng() % (sizeof faults / sizeof *faults)]);
        if (round % 7 == 0)
            text.resize(rng() % (text.size() + 1));
        int32_t expected_status = BTK_E_OK;
        const std::string expected = EncodeByCharacters(text, &expected_status);
        std::string out(text.size() * 3 + 1, '\0');
        int32_t len = -1;
        ASSERT_EQ(expected_status, btkStrWideToMultibyteEx(out.data(), int32_t(out.size()), &len, text.data(),
                                                           int32_t(text.size()), 0))
            << round;
        ASSERT_EQ(expected, out.substr(0, size_t(len))) << round;

        int32_t clean_status = BTK_E_OK;
        const std::string bytes = EncodeByCharacters(clean, &clean_status);
        ASSERT_EQ(BTK_E_OK, clean_status);
        for (const size_t room : {bytes.size() + 1, size_t(rng() % (bytes.size() + 1)) + 1}) {
            std::string area(room + 40, '#');
            len = -1;
            const int32_t status = btkStrWideToMultibyteEx(area.data(), int32_t(room), &len, clean.data(),
                                                           int32_t(clean.size()), 0);
            ASSERT_EQ(room > bytes.size() ? BTK_E_OK : BTK_E_BUFFER_OVERFLOW, status) << round << " in " << room;
            ASSERT_LE(size_t(len), room - 1) << round;
            ASSERT_EQ(bytes.substr(0, size_t(len)), area.substr(0, size_t(len))) << round << " in " << room;
            ASSERT_EQ('\0', area[size_t(len)]) << round << " in " << room;
            ASSERT_EQ(std::string(40, '#'), area.substr(room)) << round << " wrote past its room of " << room;
            // Only whole characters: what is left would not have fitted.
            if (status == BTK_E_BUFFER_OVERFLOW) {
                ASSERT_TRUE(size_t(len) == bytes.size() || (uint8_t(bytes[size_t(len)]) & 0xC0) != 0x80)
                    << round << " in " << room;
            }
        }

        const std::u16string escaped = u"\x01" + clean.substr(0, clean.size() / 2);
        const std::u16string joined = clean + escaped;
        std::string whole(joined.size() * 3 + 1, '\0');
        std::string tail(escaped.size() * 3 + 1, '\0');
        int32_t whole_len = -1;
        int32_t tail_len = -1;
        const int32_t whole_status = btkStrWideToMultibyteEx(whole.data(), int32_t(whole.size()), &whole_len,
                                                             joined.data(), int32_t(joined.size()), 0);
        const int32_t tail_status = btkStrWideToMultibyteEx(tail.data(), int32_t(tail.size()), &tail_len,
                                                            escaped.data(), int32_t(escaped.size()), 0);
        ASSERT_EQ(tail_status, whole_status) << round;
        ASSERT_EQ(bytes + tail.substr(0, size_t(tail_len)), whole.substr(0, size_t(whole_len))) << round;
    }
}

} // namespace
