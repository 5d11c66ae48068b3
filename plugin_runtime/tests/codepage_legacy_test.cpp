#include "plugin_runtime/codepage_chars.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/lang/lang.h"
#include "plugin_runtime/tests/byte_source.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using plugin_runtime_test::ByteSource;

struct ByteSink {
    std::string bytes;
    static void put(int byte, void* user) { static_cast<ByteSink*>(user)->bytes += static_cast<char>(byte); }
};

// Runs only in the legacy mode (its test sets BTK_UNICODE_DISABLED).
class LegacyText : public testing::Test {
protected:
    void SetUp() override {
        if (btk_unicode_enabled()) {
            GTEST_SKIP() << "needs BTK_UNICODE_DISABLED";
        }
    }
    void TearDown() override { lang_set_language(0); }
};

TEST_F(LegacyText, JapaneseSessionsUseEucJp) {
    lang_set_language(1);
    EXPECT_EQ(euc_mode_get(), 1);
    struct Case {
        char16_t c;
        std::string euc;
        uint16_t legacy;
    };
    const Case cases[] = {
        {u'A', "A", 0x41},
        {u'\u3042', "\xA4\xA2", 0xA4A2}, // hiragana a: Shift-JIS 82 A0, JIS 24 22
        {u'\u6F22', "\xB4\xC1", 0xB4C1}, // kanji kan
        {u'\uFF71', "\x8E\xB1", 0xB1},   // half-width katakana a
    };
    for (const Case& c : cases) {
        ByteSink sink;
        EXPECT_EQ(put_unicode_wc(c.c, ByteSink::put, &sink), c.c);
        EXPECT_EQ(sink.bytes, c.euc) << static_cast<int>(c.c);
        ByteSource source{c.euc};
        EXPECT_EQ(fget_unicode_wc(ByteSource::next, &source), c.c) << static_cast<int>(c.c);
        EXPECT_EQ(unicode_to_wchar(c.c), c.legacy) << static_cast<int>(c.c);
        uint16_t process = 0;
        EXPECT_EQ(unicode_to_process_code(&process, c.c), 1);
        char16_t wide = c.legacy;
        EXPECT_EQ(wc16towc32(&wide), 1);
        EXPECT_EQ(wide, c.c) << static_cast<int>(c.c);
    }
    char bytes[4] = {};
    EXPECT_EQ(ozm_wctomb(bytes, 0xB0A1), 2); // EUC mode writes the process code's bytes
    EXPECT_EQ(std::string(bytes, 2), "\xB0\xA1");
    char16_t code = 0;
    EXPECT_EQ(ozm_mbtowc(&code, "\x8F\xB0\xA1", 3), 3);
    EXPECT_EQ(code, 0xB021);
    EXPECT_EQ(ozm_mbtowc(&code, "\xB0\xA1", -1), -1);
    EXPECT_EQ(ozm_mbtowc(nullptr, "\x8F\xB0\xA1", 3), 3);
}

TEST_F(LegacyText, CodePageSessions) {
    lang_set_language(8); // Korean, code page 949
    ByteSink sink;
    put_unicode_wc(u'\uAC00', ByteSink::put, &sink);
    EXPECT_EQ(sink.bytes, "\xB0\xA1");
    ByteSource source{"\xB0\xA1"
                      "A"};
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &source), u'\uAC00');
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &source), u'A');
    EXPECT_EQ(fget_unicode_wc(ByteSource::next, &source), 0xFFFF);
    char16_t c = 0;
    EXPECT_EQ(ozm_mbtowc(&c, "\xB0\xA1", 2), 2);
    EXPECT_EQ(c, u'\uAC00');
    char bytes[4] = {};
    EXPECT_EQ(ozm_wctomb(bytes, u'\uAC00'), 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ozm_wctomb(bytes, u'\u05D0'), -1); // no alef in Korean
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ozm_wctomb:Error - ", 0), 0u);

    lang_set_language(12); // Hebrew
    EXPECT_EQ(unicode_to_wchar(u'\u05D0'), 0xE0);
    lang_set_language(0);
    EXPECT_EQ(unicode_to_wchar(u'\u05D0'), 0x05D0);
}

} // namespace
