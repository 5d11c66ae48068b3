#include "plugin_runtime/codepage_chars.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/lang/lang.h"
#include "plugin_runtime/tests/byte_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using plugin_runtime_test::ByteSource;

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

TEST(NativeCharacters, UnicodeModeReadsAndWritesUtf8) {
    if (!btk_unicode_enabled())
        GTEST_SKIP() << "the legacy mode is tested on its own";
    char bytes[4] = {};
    EXPECT_EQ(ozm_wctomb(bytes, u'\u00E9'), 2);
    EXPECT_EQ(std::string(bytes, 2), "\xC3\xA9");
    char16_t c = 0;
    EXPECT_EQ(ozm_mbtowc_any(&c, "\xE2\x82\xAC", -1), 3);
    EXPECT_EQ(c, u'\u20AC');
    EXPECT_EQ(ozm_mbtowc_any(&c, nullptr, 1), -1);

    ByteSource source{"a\xC3\xA9\xE2\x82\xAC"};
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &source), u'a');
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &source), u'\u00E9');
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &source), u'\u20AC');
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &source), 0xFFFF);
    ByteSource empty{""};
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &empty), 0xFFFF);
    ByteSource cut{"\xC3"};
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &cut), 0xFFFF);
}

TEST(FileLanguages, WarningsAndTheLocaleSwitch) {
    struct Case {
        int session;
        int file;
        int result;
        int language_after;
        const char* said;
        bool saving;
    };
    const Case cases[] = {
        {8, 1, 0, 8, "Warning:: Loading a non-english file into another non-english session\n", false},
        {8, 0, 0, 8, "", false},
        {8, 8, 0, 8, "", false},
        {13, 1, 0, 13, "Warning:: A non-english file is saved under a non-english session\n", true},
        {0, 1, 1, 1, "", false}, // an English session takes on the multibyte file's locale
        {0, 13, 0, 0, "", false},
        {0, 6, 1, 6, "", true},
        {0, 777, 0, 0, "", false}, // an unknown code counts as the session's
    };
    for (const Case& c : cases) {
        lang_set_language(c.session);
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.saving ? lang_check_file_save(c.file) : lang_check_file_load(c.file), c.result)
            << c.session << " " << c.file;
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.substr(0, std::strlen(c.said)), c.said) << c.session << " " << c.file;
        EXPECT_EQ(said.empty(), *c.said == '\0');
        EXPECT_EQ(lang_get_language(), c.language_after) << c.session << " " << c.file;
    }
    EXPECT_EQ(euc_mode_get(), 0);
    EXPECT_EQ(lang_switch_locale(1), 1);
    EXPECT_EQ(euc_mode_get(), 1);
    euc_mode_set(0);
    EXPECT_EQ(euc_mode_get(), 0) << "set for this session language";
    EXPECT_EQ(lang_switch_locale(13), 0);
    lang_reset_locale();
    EXPECT_EQ(lang_get_language(), 0);
    EXPECT_EQ(euc_mode_get(), 0);
}

TEST(FileLanguages, SavingRecordsTheFilesLanguage) {
    struct Case {
        int session;
        int file;
        int save_flag;
        int recorded;
    };
    const Case cases[] = {
        {0, 0, 0, 0},   // English session: the file keeps its own
        {0, 13, 1, 13}, // the flag matters only in a non-English session
        {8, 0, 0, 8},   // a file without a language takes the session's
        {8, 13, 0, 13}, {8, 13, 1, 8},
    };
    for (const Case& c : cases) {
        lang_set_language(c.session);
        lang_set_save_language_flag(c.save_flag);
        lang_set_file_language(-1);
        testing::internal::CaptureStdout();
        lang_check_file_save(c.file);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(lang_get_file_language(), c.recorded) << c.session << " " << c.file << " " << c.save_flag;
    }
    lang_set_save_language_flag(0);
    lang_reset_locale();
}

TEST(MessageFormats, ArgumentSpecificationsAndCodes) {
    struct Case {
        const char* format;
        int result;
        int32_t count;
        std::vector<int32_t> kinds; // of arguments 0 to 4
    };
    const Case cases[] = {
        {"value %0s and %2d", 0, 3, {4, 99, 1, 0, 0}},
        {"%C%1w at %0.3f 100%% %Q", 0, 2, {2, 3, 0, 0, 0}},
        {"%0q only", 0, 0, {0, 0, 0, 0, 0}},
        {"%4g%3S", 0, 5, {99, 99, 99, 4, 2}},
        {"%x", -30, -1, {}},
        {"%0z", -30, -1, {}},
    };
    for (const Case& c : cases) {
        msg_fmt_args table{};
        table.count = -1;
        for (msg_fmt_arg& a : table.args)
            a = {99, 7};
        EXPECT_EQ(msg_fmt_scan_args(c.format, &table), c.result) << c.format;
        EXPECT_EQ(table.count, c.count) << c.format;
        for (size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(table.args[i].kind, c.kinds[i]) << c.format << " argument " << i;
        for (int i = c.count; c.result == 0 && i < 10; ++i)
            EXPECT_EQ(table.args[i].value, 0) << c.format;
    }
    const int codes[][2] = {{4, -4}, {9, -24}, {105, -5}, {0, -1}, {7, -1}};
    for (const auto& c : codes) {
        int status = 0;
        EXPECT_EQ(msg_code_to_status(c[0], &status), &status);
        EXPECT_EQ(status, c[1]) << c[0];
    }
}

} // namespace
