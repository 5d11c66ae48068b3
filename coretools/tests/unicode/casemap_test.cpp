// Case mapping and caseless comparison against ICU, with the special cases of German, Turkish and
// Greek, and symbol escapes left untouched; character classes.
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/casemap.h"
#include "coretools/unicode/charclass.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include <gtest/gtest.h>

#include <unicode/unorm.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <string>

namespace {

// Runs case mappings and caseless comparisons through both ICU and the btk functions, and pins
// literal results where a plain agreement with ICU would not say enough. Mapping cases go through
// IcuLower or IcuUpper on one side and Map on the other, and must give equal strings; comparison
// cases need only agree in sign. The later cases cover simple mappings, short buffers and the
// class table. Each case context is initialised for a locale before use, and what a _dup function
// allocates is given back with freemem.
std::u16string IcuLower(const std::u16string& s, const char* lang) {
    UErrorCode err = U_ZERO_ERROR;
    char16_t out[128];
    int32_t n = u_strToLower(out, 128, s.c_str(), int32_t(s.size()), lang, &err);
    return std::u16string(out, size_t(n));
}
std::u16string IcuUpper(const std::u16string& s, const char* lang) {
    UErrorCode err = U_ZERO_ERROR;
    char16_t out[128];
    // ICU returns the length the whole result needs, even past 128, so a text must map to at most
    // 128 units for the string below to stay inside out.
    int32_t n = u_strToUpper(out, 128, s.c_str(), int32_t(s.size()), lang, &err);
    return std::u16string(out, size_t(n));
}

std::u16string Map(bool upper, const std::u16string& s, const char* locale) {
    btkCaseContext ctx;
    btk_case_context_init(&ctx, locale);
    char16_t* out = nullptr;
    int32_t len = 0;
    int32_t st = upper ? btk_case_wcs_upper_dup(&out, &len, s.c_str(), -1, &ctx)
                       : btk_case_wcs_lower_dup(&out, &len, s.c_str(), -1, &ctx);
    EXPECT_EQ(BTK_E_OK, st);
    std::u16string r(out, size_t(len));
    // The caller owns the buffer, so it is released only after r has copied it.
    freemem(out);
    return r;
}

TEST(CaseMapping, FullMappingsMatchIcu) {
    struct Case {
        std::u16string text;
        const char* locale;
    };
    // A sigma ending a word lowers to U+03C2, but the one inside the second word of the longer
    // Greek text to U+03C3. U+FB03 grows to three letters in upper case, and Lithuanian upper case
    // drops the dot above after i.
    const Case cases[] = {
        {u"stra\u00DFe", "de_DE"},
        {u"I\u0130i\u0131", "tr_TR"},
        {u"I\u0130i\u0131", "en_US"},
        {u"\u039F\u0394\u039F\u03A3", "el_GR"},
        {u"\u039F\u0394\u039F\u03A3 \u039F\u03A3\u039F", "el_GR"},
        {u"\uFB03 \u0149", "en_US"},
        {u"Ab\U00010400\U00010428", "en_US"},
        {u"Ii\u0307", "lt_LT"},
    };
    for (const Case& c : cases) {
        // ICU gets the bare language, "tr" from "tr_TR", while Map gets the full locale name.
        std::string lang(c.locale, 2);
        EXPECT_EQ(IcuLower(c.text, lang.c_str()), Map(false, c.text, c.locale)) << c.locale;
        EXPECT_EQ(IcuUpper(c.text, lang.c_str()), Map(true, c.text, c.locale)) << c.locale;
    }
    // Literal results hold even if both sides above changed together. Here six units become seven.
    EXPECT_EQ(u"STRASSE", Map(true, u"stra\u00DFe", "de_DE"));
    EXPECT_EQ(u"\u0131i", Map(false, u"I\u0130", "tr_TR"));
    EXPECT_EQ(u"i\u0307", Map(false, u"\u0130", "en_US"));
}

TEST(CaseMapping, EscapesEndRunsAndStayUnchanged) {
    // Only X and Y, outside the 0x01 to 0x02 escape, are lowered. The literal is split because A
    // and B are hex digits and would be read as part of \x01.
    EXPECT_EQ(u"x\x01"
              u"AB\x02y",
              Map(false,
                  u"X\x01"
                  u"AB\x02Y",
                  "en_US"));
    // The escape ends the run, so the sigma before it is final.
    EXPECT_EQ(u"\u03BF\u03B4\u03BF\u03C2\x01S\x02",
              Map(false, u"\u039F\u0394\u039F\u03A3\x01S\x02", "el_GR"));
    btkCaseContext ctx;
    btk_case_context_init(&ctx, "en_US");
    char* out = nullptr;
    EXPECT_EQ(BTK_E_OK, btk_case_utf8_upper_dup(&out, nullptr,
                                                "stra\xC3\x9F"
                                                "e\x01"
                                                "ab\x02\xFF",
                                                -1, &ctx));
    // The stray 0xFF, which is not valid UTF-8, is copied through and the status stays OK.
    EXPECT_STREQ("STRASSE\x01"
                 "ab\x02\xFF",
                 out);
    freemem(out);
}

TEST(CaseMapping, SimpleMappingsAndOverflow) {
    btkCaseContext ctx;
    btk_case_context_init(&ctx, "en_US");
    char16_t out[16];
    int32_t len = 0;
    // A simple mapping gives one character for one, so the sharp s stays.
    EXPECT_EQ(BTK_E_OK, btk_case_wcs_upper_simple(out, 16, &len, u"stra\u00DFe", -1, &ctx, 0));
    EXPECT_EQ(u"STRA\u00DFE", std::u16string(out));
    // Even under en_US the simple form lowers U+0130 to U+0131, unlike the full mapping, which
    // gives i and U+0307.
    EXPECT_EQ(BTK_E_OK, btk_case_wcs_lower_simple(out, 16, &len, u"\u0130I", -1, &ctx, 0));
    EXPECT_EQ(u"\u0131i", std::u16string(out));
    // "SS" of the sharp s is one mapping: it is not cut.
    EXPECT_EQ(BTK_E_BUFFER_OVERFLOW, btk_case_wcs_upper(out, 6, &len, u"stra\u00DFe", -1, &ctx, 0));
    EXPECT_EQ(u"STRA", std::u16string(out));
    EXPECT_EQ(BTK_E_BUFFER_OVERFLOW,
              btk_case_wcs_upper(out, 6, &len, u"stra\u00DFe", -1, &ctx, BTK_CONV_COUNT_ON_OVERFLOW));
    // With the count flag, len is the full length of STRASSE, without the terminator.
    EXPECT_EQ(7, len);
}

TEST(CaselessCompare, AgreesWithIcu) {
    struct Case {
        std::u16string a, b;
    };
    const Case cases[] = {
        {u"Stra\u00DFe", u"STRASSE"},
        {u"\uE000", u"\U0001F600"},
        {u"abc", u"ABD"},
        {u"ab", u"ABC"},
        {u"\u03A3", u"\u03C2"},
        {u"\uFB03", u"FFI"},
        {u"x\U00010400", u"X\U00010428"},
        {u"\uFFFD", u"\U0001F600"},
        // Lone surrogates, the same in both texts up to where one ends or differs.
        {u"\xD800", u"\xD800"
                    u"a"},
        {u"\xD800"
         u"a",
         u"\xD800"},
        {u"a\xD800", u"A\xD800"},
        {u"\xD800\xD800", u"\xD800"},
        {u"\xDBFF"
         u"x",
         u"\xDBFF"
         u"X"},
        {u"\xD801", u"\xD801\xDC28"},
        {u"\xD801\xDC00", u"\xD801\xDC28"},
    };
    auto sign = [](int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const Case& c : cases) {
        UErrorCode err = U_ZERO_ERROR;
        // Without the code point option ICU compares UTF-16 units, and U+1F600, which starts with
        // 0xD83D, would sort before U+E000.
        int32_t icu = u_strCaseCompare(c.a.c_str(), -1, c.b.c_str(), -1, U_COMPARE_CODE_POINT_ORDER, &err);
        EXPECT_EQ(sign(icu), sign(btk_wcs_casecmp_fold(c.a.c_str(), nullptr, c.b.c_str(), nullptr, 0x18000)))
            << int(c.a[0]);
    }
    EXPECT_EQ(0, btk_wcs_casecmp_fold(u"Stra\u00DFe", nullptr, u"STRASSE", nullptr, 0x18000));
    // Simple folding cannot turn one sharp s into two letters, so the texts differ.
    EXPECT_NE(0, btk_wcs_casecmp_simple_fold(u"Stra\u00DFe", nullptr, u"STRASSE", nullptr, 0x18000));
    EXPECT_EQ(0, btk_wcs_casecmp_lower(u"ABC\u00C9", nullptr, u"abc\u00E9", nullptr, 0x18000));
    EXPECT_EQ(0, btk_utf8_casecmp("Stra\xC3\x9F"
                                  "e",
                                  -1, "STRASSE", -1, 0x18000));
    // Letters inside an escape are compared exactly, so a and A differ there.
    EXPECT_NE(0, btk_utf8_casecmp("\x01"
                                  "a\x02",
                                  -1,
                                  "\x01"
                                  "A\x02",
                                  -1, 0x18000));
    EXPECT_LT(btk_utf8_casecmp("ab", -1, "ABC", -1, 0x18000), 0);
}

TEST(CharacterClasses, UnicodeProperties) {
    // The values index btk_wide_class_table, so their order must be that of the table, and the
    // loop bound 12 below must follow their number.
    enum { Alnum, Alpha, Blank, Cntrl, Digit, Graph, Lower, Print, Punct, Space, Upper, Xdigit };
    struct Case {
        int cls;
        uint32_t c;
        int expected;
    };
    const Case cases[] = {
        {Alpha, 0xE9, 1},    {Alpha, 0x4E00, 1}, {Alpha, 0x660, 0},   {Digit, 0x660, 1}, {Alnum, 0x660, 1},
        {Blank, 0xA0, 1},    {Blank, 0x0A, 0},   {Space, 0x0A, 1},    {Space, 0x85, 1},  {Space, 0x2028, 1},
        {Xdigit, 0xFF21, 1}, {Punct, '!', 1},    {Upper, 0xC9, 1},    {Lower, 0xE9, 1},  {Print, 0xE000, 0},
        {Graph, 0x20, 0},    {Cntrl, 0x200B, 1}, {Alpha, 0x10041, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, btk_wide_class_table[c.cls](c.c)) << c.cls << " " << c.c;
    for (int cls = 0; cls < 12; ++cls)
        EXPECT_EQ(0, btk_wide_class_table[cls](0xD800)) << cls;
    EXPECT_EQ(0x131u, btk_towlower(0x130));
    EXPECT_EQ(uint32_t('i'), btk_towlower('I'));
    EXPECT_EQ(0x130u, btk_towupper(0x131));
    EXPECT_EQ(0xC9u, btk_towupper(0xE9));
}

} // namespace
