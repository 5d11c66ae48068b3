#include "plugin_runtime/codepage_chars.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(EucCodes, EveryCodeSetRoundTripsThroughItsBytes) {
    struct Case {
        uint16_t code;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {0x41, {0x41}},
        {0xB0A1, {0xB0, 0xA1}},
        {0x00B5, {0x8E, 0xB5}},
        {0xB021, {0x8F, 0xB0, 0xA1}},
    };
    for (const Case& c : cases) {
        unsigned char out[4] = {};
        ASSERT_EQ(euc_code_to_bytes(out, c.code), static_cast<int>(c.bytes.size())) << std::hex << c.code;
        EXPECT_EQ(std::vector<unsigned char>(out, out + c.bytes.size()), c.bytes) << std::hex << c.code;
        unsigned char in[4] = {};
        std::copy(c.bytes.begin(), c.bytes.end(), in);
        uint16_t back = 0;
        EXPECT_EQ(euc_bytes_to_code(&back, in, 4), static_cast<int>(c.bytes.size())) << std::hex << c.code;
        EXPECT_EQ(back, c.code) << std::hex << c.code;
    }
}

TEST(EucCodes, ShortAndCutSequences) {
    struct Case {
        std::vector<unsigned char> bytes;
        int available;
        int used;
        uint16_t code;
    };
    const Case cases[] = {
        {{0xB0, 0xA1}, 1, 0, 0},    {{0x8F, 0xB0, 0xA1}, 2, 0, 0},    {{0xB0, 0x00}, 2, 1, 0xB0},
        {{0x8E, 0x00}, 2, 1, 0x8E}, {{0x8F, 0xB0, 0x00}, 3, 2, 0xB0},
    };
    for (const Case& c : cases) {
        uint16_t code = 0;
        EXPECT_EQ(euc_bytes_to_code(&code, c.bytes.data(), c.available), c.used);
        EXPECT_EQ(code, c.code);
    }
    EXPECT_EQ(euc_code_set1(0x3021), 0xB0A1);
    EXPECT_EQ(euc_code_set3(0x3021), 0xB021);
    EXPECT_EQ(euc_code_set1(0x41), 0x41);
    EXPECT_EQ(native_char_length(0x41), 1);
    EXPECT_EQ(native_char_length(0x8F), 3);
    EXPECT_EQ(native_char_length(0xB0), 2);
}

TEST(HebrewTests, LettersBytesAndTheLanguageCode) {
    EXPECT_EQ(is_hebrew_letter(0x05D0), 1);
    EXPECT_EQ(is_hebrew_letter(0x05EA), 1);
    EXPECT_EQ(is_hebrew_letter(0x05EB), 0);
    EXPECT_EQ(is_hebrew_letter(u'a'), 0);
    EXPECT_EQ(is_hebrew_letter_byte(0xE0, 0), 1);
    EXPECT_EQ(is_hebrew_letter_byte(0xFB, 0), 0);
    EXPECT_EQ(is_hebrew_letter_byte(0xE5, 1), 0); // not a Hebrew session
    EXPECT_EQ(lang_code_is_hebrew(12), 1);
    EXPECT_EQ(lang_code_is_hebrew(0), 0);
}

} // namespace
