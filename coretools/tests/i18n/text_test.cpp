#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_convert.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/lang/lang.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/euc_text.h"
#include "coretools/unicode/uconverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Restores the session language a test switches.
struct LanguageScope {
    explicit LanguageScope(int code) : previous(lang_set_language(code)) {}
    ~LanguageScope() { lang_set_language(previous); }
    int previous;
};

std::string Bytes(const char* s) {
    return std::string(s);
}

} // namespace

TEST(WideStrings, SplitCountsFieldsAndCutsTheCopy) {
    struct Case {
        const char16_t* text;
        int32_t fields;
    } cases[] = {{u"a,b", 2}, {u"a,b,", 2}, {u"a,,b", 3}, {u",", 1}, {u"", 1}, {nullptr, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ct_wcs_count_fields(c.text, u','), c.fields);
    }
    char16_t** fields = nullptr;
    ASSERT_EQ(ct_wcs_split(u"a,,b,", u',', &fields), 3);
    EXPECT_EQ(std::u16string(fields[0]), u"a");
    EXPECT_EQ(std::u16string(fields[1]), u"");
    EXPECT_EQ(std::u16string(fields[2]), u"b");
    ct_free_wcs_split(&fields);
    EXPECT_EQ(fields, nullptr);
    EXPECT_EQ(ct_wcs_split(nullptr, u',', &fields), 0);
    EXPECT_EQ(fields, nullptr);
    char** narrow = nullptr;
    ASSERT_EQ(ct_str_split("x;y", ';', &narrow), 2);
    EXPECT_STREQ(narrow[1], "y");
    ct_free_wcs_split(&narrow);
}

TEST(WideStrings, DuplicatesTokensAndSearches) {
    char* s = ct_strndup("abcdef", 4);
    EXPECT_STREQ(s, "abc");
    freemem(s);
    s = ct_strndup("ab", 4);
    EXPECT_STREQ(s, "ab");
    freemem(s);
    EXPECT_EQ(ct_strndup("ab", 0), nullptr);

    char16_t text[] = u",a,b";
    EXPECT_EQ(std::u16string(ct_wcstok(text, u",")), u"");
    EXPECT_EQ(std::u16string(ct_wcstok(nullptr, u",")), u"a");
    EXPECT_EQ(std::u16string(ct_wcstok(nullptr, u",")), u"b");
    EXPECT_EQ(ct_wcstok(nullptr, u","), nullptr);

    EXPECT_EQ(ct_wcs_find(u"abcabc", u"ca"), 2);
    EXPECT_EQ(ct_wcs_find(u"abc", u""), 3);
    EXPECT_EQ(ct_wcs_find(u"", u"a"), -1);
    EXPECT_EQ(ct_wcsnicmp(u"Straße", u"STRASSE", 4), 0);
    EXPECT_LT(ct_wcscmp(u"a", u"\xFF00"), 0);
    char16_t buf[8] = {u'x', u'x', u'x', u'x'};
    ct_wcsncpy(buf, u"ab", 4);
    EXPECT_EQ(buf[2], 0);
    EXPECT_EQ(buf[3], 0);
}

TEST(WideStrings, BufferConversionReportsTheRoomItNeeds) {
    char out[8] = "zz";
    EXPECT_EQ(ct_wcs_to_mbs_buf(u"Größe", out, 7), 1); // 7 bytes: needs the capacity itself
    EXPECT_STREQ(out, "");
    EXPECT_EQ(ct_wcs_to_mbs_buf(u"Größe", out, 8), 0);
    EXPECT_STREQ(out, "Größe");
    EXPECT_EQ(ct_wcs_to_mbs_buf(nullptr, out, 8), 92);
    const char16_t lone[] = {0xD800, 0};
    EXPECT_EQ(ct_wcs_to_mbs_buf(lone, out, 8), 11);
}

// Lowering stays inside the text's own bytes; text that is not in the running encoding, or whose
// lower case needs more bytes, has A to Z lowered and keeps every other byte.
TEST(NarrowStrings, LowerCasingStaysInPlace) {
    const struct {
        const char* text;
        const char* lowered;
    } cases[] = {
        {"Helvetica Bold", "helvetica bold"},
        {"", ""},
        {"\xC3\x84RGER", "\xC3\xA4rger"},   // Ä and ä take two bytes each
        {"\xC3\x28" "AB", "\xC3\x28" "ab"},    // not UTF-8
        {"\xC8\xBA" "B", "\xC8\xBA" "b"},    // Ⱥ lowers to three bytes
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ct_strlwr(text.data()), text.data());
        EXPECT_EQ(text, c.lowered) << c.text;
    }
    EXPECT_EQ(ct_strlwr(nullptr), nullptr);
}

TEST(WideStrings, RingReturnsFourSlotsInTurn) {
    char16_t* first = ct_mbs_to_wcs_ring("a");
    char16_t* slots[4] = {first, ct_mbs_to_wcs_ring("b"), ct_mbs_to_wcs_ring("c"), ct_mbs_to_wcs_ring("d")};
    EXPECT_EQ(ct_mbs_to_wcs_ring("e"), first);
    EXPECT_NE(slots[1], slots[2]);
    EXPECT_EQ(std::u16string(first), u"e");
    EXPECT_EQ(std::u16string(slots[3]), u"d");
}

TEST(WideStrings, StrRetTakesExactlyStrLen) {
    std::u16string text(STR_LEN, u'a');
    EXPECT_EQ(std::string(str_ret(text.c_str())).size(), static_cast<size_t>(STR_LEN));
    EXPECT_EQ(ct_wcs_to_long(u"  -42x"), -42);
    EXPECT_EQ(ct_wcs_cmp_mbs(u"Größe", "Größe"), 0);
}

TEST(Conversion, RunningModeFrontsRefuseInvalidText) {
    char16_t wide[8];
    EXPECT_EQ(ct_mbs_to_wcs(wide, "\xC3\x28"), nullptr);
    ASSERT_NE(ct_mbs_to_wcs(wide, "日本"), nullptr);
    EXPECT_EQ(std::u16string(wide), u"日本");
    char16_t* dup = ct_mbs_to_wcs_dup("Größe");
    EXPECT_EQ(std::u16string(dup), u"Größe");
    freemem(dup);
}

TEST(Conversion, LegacyLanguagesConvertInTheirCodePage) {
    struct Case {
        int language;
        std::u16string wide;
        std::string bytes;
    } cases[] = {
        {0, u"a\u20AC", "a\x80"},
        {4, u"\u0416", "\xC6"},                   // code page 1251
        {1, u"\u3042\uFF71", "\xA4\xA2\x8E\xB1"}, // EUC-JP
        {0,
         u"\x01"
         u"ABC\x02",
         "\x01"
         "ABC\x02"},
        {3,
         u"\x01"
         u"ABC\x02"
         u"d",
         "\x01"
         "ABC\x02"
         "d"},
    };
    for (const Case& c : cases) {
        LanguageScope scope(c.language);
        char narrow[32];
        wstostr(narrow, c.wide.c_str(), 0);
        EXPECT_EQ(Bytes(narrow), c.bytes) << c.language;
        char16_t back[32];
        strtows(back, c.bytes.c_str());
        EXPECT_EQ(std::u16string(back), c.wide) << c.language;
    }
}

TEST(Conversion, EucAndShiftJisArithmetic) {
    LanguageScope scope(1);
    uint8_t lead = 0x24, trail = 0x22;
    jis_to_shift_jis(&lead, &trail);
    EXPECT_EQ(lead, 0x82);
    EXPECT_EQ(trail, 0xA0);
    shift_jis_to_jis(&lead, &trail);
    EXPECT_EQ(lead, 0x24);
    EXPECT_EQ(trail, 0x22);
    struct Pair {
        uint8_t s1, s2, j1, j2;
    } pairs[] = {{0x81, 0x40, 0x21, 0x21}, {0x88, 0x9F, 0x30, 0x21}};
    for (const Pair& p : pairs) {
        uint8_t a = p.s1, b = p.s2;
        shift_jis_to_jis(&a, &b);
        EXPECT_EQ(a, p.j1);
        EXPECT_EQ(b, p.j2);
    }
    char16_t wide[8];
    euc_str_to_unicode_str(wide, "\xA4\xA2");
    EXPECT_EQ(wide[0], 0x3042);
    euc_str_to_unicode_str(wide, "\x8E\xB1");
    EXPECT_EQ(wide[0], 0xFF71);
    euc_str_to_unicode_str(wide, "a\xA4");
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(ct_wcslen(wide), 1u); // 0xA4 0xFF gives no single unit: a 0 is written, the walk still ends
    char bytes[16];
    unicode_str_to_multibyte_str(bytes, u"\uFF71");
    EXPECT_EQ(Bytes(bytes), "\xB1");
    unicode_str_to_euc_str(bytes, u"\x01"
                                  u"AB\x02"
                                  u"C");
    EXPECT_EQ(Bytes(bytes), "\x01"
                            "AB\x02"
                            "C");
}

TEST(Conversion, EntryPointsChooseTheEncoding) {
    char16_t wide[16];
    int32_t n = 0;
    EXPECT_EQ(btk_enc_to_wcs(ENC_T_RUNNING_MB, wide, 16, &n, "Gr\xC3\xB6", -1), 0);
    EXPECT_EQ(std::u16string(wide, static_cast<size_t>(n)), u"Grö");
    char out[16];
    EXPECT_EQ(btk_native_to_mbs(out, 16, &n,
                                "\x01"
                                "AB\x02",
                                -1),
              0);
    EXPECT_EQ(Bytes(out), "\x01"
                          "AB\x02");
    btkUConverter* handle = nullptr;
    EXPECT_EQ(btk_open_converter(nullptr, 11, 0), 35);
    EXPECT_EQ(btk_open_converter(&handle, kEncodingCount, 0), 371);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(btk_release_converter(&handle), 0);
    EXPECT_EQ(btk_language_row_code(-3), 6);
    EXPECT_EQ(btk_language_row_code(-2), 11);
    EXPECT_EQ(btk_language_code_row(3), 4);
    EXPECT_EQ(btk_language_code_row(6), -3);
    EXPECT_EQ(btk_language_code_row(11), -2);
    EXPECT_EQ(btk_language_code_row(99), -1);
    EXPECT_EQ(btk_wcs_casecmp(u"STRASSE", u"straße", 0, 0), 0);
    EXPECT_NE(btk_wcs_casecmp(u"STRASSE", u"straße", 1, 1), 0);
}
