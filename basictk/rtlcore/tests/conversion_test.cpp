// Narrow/wide conversion: counts and status codes, the reserved terminator place, symbol escapes
// carried and cut, invalid sequences; the converters taken over from the "i18n" component.
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Conversion, BufferConvertersReportCountAndStatus) {
    char16_t out[8];
    int32_t count = -1;
    EXPECT_EQ(btkStrMultibyteToWide(out, 3, &count, "ab", -1), BTK_E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::u16string(out), u"ab");
    EXPECT_EQ(btkStrMultibyteToWide(out, 2, &count, "ab", -1), BTK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(count, 1) << "one place stays reserved for the terminator";
    EXPECT_EQ(btkStrMultibyteToWide(out, 0, &count, "ab", -1), BTK_E_INVALID_ARG);
    EXPECT_EQ(btk_mbs_to_wcs_flags(out, 2, &count, "abcd", -1, kBtkConvCountAll), BTK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(count, 4) << "counting on gives the size the whole source needs";
    EXPECT_EQ(btk_mbs_to_wcs_flags(out, 2, &count, "ab", -1, kBtkConvNoTerminator), BTK_E_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(btk_mbs_to_wcs_flags(nullptr, 0, &count, "a\xc3\xa9\xf0\x9f\x98\x80", -1, 0), BTK_E_OK);
    EXPECT_EQ(count, 4) << "a character outside the BMP takes a surrogate pair";
    EXPECT_EQ(btkStrMultibyteToWide(out, 8, &count, "a\xff", -1), BTK_E_INVALID_CHAR_SEQUENCE);
    EXPECT_EQ(count, 1);
    char narrow[8];
    EXPECT_EQ(btk_wcs_to_native(narrow, 8, &count, u"\u00e9\U0001F600", -1), BTK_E_OK);
    EXPECT_EQ(std::string(narrow), "\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(btk_wcs_to_native(narrow, 8, &count, u"a\xD800", -1), BTK_E_INVALID_CHAR_SEQUENCE)
        << "a lone surrogate";
    EXPECT_EQ(btk_wcs_to_native(narrow, 4, &count, u"\u00e9\u00e9", -1), BTK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(std::string(narrow), "\xc3\xa9") << "a character is never split";
}

TEST(Conversion, SymbolEscapesPassUnchanged) {
    struct Case {
        std::string narrow;
        bool escape;
    } cases[] = {
        {"\x01"
         "abcd\x02",
         true},
        {"\x01"
         "\x85\x90 \x02",
         true},
        {"\x01\x02", true},
        {std::string("\x01") + std::string(17, 'x') + "\x02", true},
        {std::string("\x01") + std::string(18, 'x') + "\x02", false},
    };
    for (const Case& c : cases) {
        char16_t wide[64];
        int32_t n = 0;
        const int32_t st = btk_mbs_to_wcs_flags(wide, 64, &n, c.narrow.c_str(), -1, 0);
        if (!c.escape) {
            EXPECT_EQ(st, BTK_E_OK);
            continue;
        }
        ASSERT_EQ(st, BTK_E_OK) << c.narrow.size();
        ASSERT_EQ(n, static_cast<int32_t>(c.narrow.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(wide[i], static_cast<unsigned char>(c.narrow[i]));
        char back[64];
        ASSERT_EQ(btk_wcs_to_native_flags(back, 64, &n, wide, -1, 0), BTK_E_OK);
        EXPECT_EQ(std::string(back), c.narrow);
    }
    char16_t bad[4];
    int32_t n = 0;
    EXPECT_EQ(btkStrMultibyteToWide(bad, 4, &n, "\x01\x85\x02", 2), BTK_E_INVALID_CHAR_SEQUENCE)
        << "an incomplete escape is ordinary (here invalid) text";
}

TEST(Conversion, SymbolEscapeTestsLeaveThePointerWhereTheRuleEnded) {
    struct Case {
        std::string text;
        bool escape;
        size_t stop; // where the pointer is left
    };
    const Case cases[] = {
        {"\x01"
         "abcd"
         "\x02"
         "z",
         true, 5},
        {"\x01\x02", true, 1},
        {"\x01" + std::string(17, 'a') + "\x02", true, 18},
        {"\x01" + std::string(18, 'a') + "\x02", false, 18},
        {"\x01"
         "ab\x10"
         "\x02",
         false, 3},
        {"\x01"
         "ab\xa0"
         "\x02",
         false, 3},
        {"\x01"
         "ab",
         false, 3},
    };
    for (const Case& c : cases) {
        const char* at = c.text.data();
        EXPECT_EQ(btk_is_symbol_escape_mb(&at, c.text.data() + c.text.size()), c.escape) << c.stop;
        EXPECT_EQ(static_cast<size_t>(at - c.text.data()), c.stop);
        const std::u16string wide(c.text.begin(), c.text.end());
        const char16_t* wat = wide.data();
        EXPECT_EQ(btk_is_symbol_escape_w(&wat, wide.data() + wide.size()), c.escape) << c.stop;
        EXPECT_EQ(static_cast<size_t>(wat - wide.data()), c.stop);
    }
}

TEST(Conversion, AnEscapeThatDoesNotFitIsCut) {
    const char* text = "ab\x01"
                       "cdefg\x02";
    char16_t out[8];
    int32_t n = 0;
    EXPECT_EQ(btkStrMultibyteToWide(out, 8, &n, text, -1), BTK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(std::u16string(out, n), std::u16string(u"ab\x01"
                                                     u"cd\x02"))
        << "more than three escape characters written: the last but one becomes 0x02";
    EXPECT_EQ(btkStrMultibyteToWide(out, 5, &n, text, -1), BTK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(std::u16string(out, n), u"ab") << "otherwise the output ends before the escape";
    char copy[6];
    EXPECT_EQ(btk_native_copy(copy, 6, &n,
                              "x\x01"
                              "abcdef\x02",
                              -1),
              BTK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(std::string(copy), "x\x01"
                                 "a\x02");
}

TEST(Conversion, AllocatingAndLibraryForms) {
    char16_t* w = nullptr;
    int32_t n = 0;
    EXPECT_EQ(btk_mbs_to_wcs_alloc(&w, &n, "gr\xc3\xbc\xc3\x9f", -1), BTK_E_OK);
    EXPECT_EQ(std::u16string(w), u"gr\u00fc\u00df");
    char* back = nullptr;
    EXPECT_EQ(btk_wcs_to_native_alloc(&back, &n, w, -1), BTK_E_OK);
    EXPECT_EQ(std::string(back), "gr\xc3\xbc\xc3\x9f");
    EXPECT_EQ(n, 6);
    freemem(w);
    freemem(back);
    EXPECT_EQ(btk_mbs_to_wcs_alloc(&w, &n, nullptr, -1), BTK_E_OK);
    EXPECT_EQ(w, nullptr);
    char16_t buf[4];
    EXPECT_EQ(btk_mbs_to_wcs_esc(nullptr, "abcdef", 0), 6);
    EXPECT_EQ(btk_mbs_to_wcs_esc(buf, "abcdef", 4), 4) << "full: the capacity, unterminated";
    EXPECT_EQ(btk_mbs_to_wcs_esc(buf, "ab", 4), 2);
    EXPECT_EQ(std::u16string(buf), u"ab");
    errno = 0;
    EXPECT_EQ(btk_wcs_to_mbs_esc(nullptr, u"\xDC00", 0), -1);
    EXPECT_EQ(errno, EILSEQ);
    char* dup = nullptr;
    EXPECT_EQ(btk_native_dup(&dup, &n, "abc\0def", 10), BTK_E_OK);
    EXPECT_EQ(std::string(dup), "abc");
    EXPECT_EQ(n, 3);
    freemem(dup);
}

// The "i18n" component's record as the Unicode layer publishes it: a header word, twelve routines.
struct FakeI18nRecord {
    int32_t version;
    void* routines[12];
};
int32_t g_fake_calls = 0;
int32_t fake_wcs_to_mbs(char* out, int32_t capacity, int32_t* count, const char16_t*, int32_t) {
    ++g_fake_calls;
    if (out && capacity > 0)
        out[0] = 0;
    *count = 0;
    return BTK_E_OK;
}

TEST(Conversion, TheI18nComponentsConvertersAreTakenOverAndGiveBack) {
    ASSERT_EQ(btk_rtl_ensure_init(), 0);
    const btk_i18n_converters builtin = *btk_i18n_conversion();
    char out[8];
    int32_t count = 0;
    EXPECT_EQ(builtin.wcs_to_mbs(out, sizeof out, &count, u"ab", -1), BTK_E_OK);
    EXPECT_EQ(std::string(out), "ab");

    FakeI18nRecord record{1, {}};
    record.routines[8] = reinterpret_cast<void*>(fake_wcs_to_mbs);
    int32_t error = 0;
    const int64_t id = btk_ntf_publish("i18n", &record, &record, nullptr, &error);
    ASSERT_GE(id, 0) << error;
    const btk_i18n_converters* taken = btk_i18n_conversion();
    EXPECT_EQ(taken->wcs_to_mbs, &fake_wcs_to_mbs);
    EXPECT_EQ(taken->mbs_to_wcs, builtin.mbs_to_wcs) << "a NULL routine keeps the built-in converter";
    taken->wcs_to_mbs(out, sizeof out, &count, u"ab", -1);
    EXPECT_EQ(g_fake_calls, 1);

    ASSERT_EQ(btk_ntf_unpublish(id), 0);
    EXPECT_EQ(btk_i18n_conversion()->wcs_to_mbs, builtin.wcs_to_mbs) << "removal sets the built-in ones back";
}

} // namespace
