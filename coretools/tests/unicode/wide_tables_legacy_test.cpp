// The safe form and the florin pair in the legacy running mode of an English session (code page
// 1252), which cannot represent U+0416.
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/unicode/wide_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tables are built once per process; building them again would drop the first ones.
void tables_built() {
    if (uni2wchr_tbl == nullptr) {
        SetUpTables();
    }
}

std::u16string Encode(std::u16string_view text, int escapes, int capacity, int32_t* result) {
    char16_t out[64] = {};
    *result =
        OzmsafeUnicodeToSizedWstr_low(text.data(), static_cast<int32_t>(text.size()), escapes, out, capacity);
    return out;
}

TEST(SafeForm, EscapesWhatTheSessionCannotRepresent) {
    ASSERT_FALSE(btk_unicode_enabled());
    struct Case {
        std::u16string text;
        int escapes;
        int capacity;
        std::u16string output;
        int32_t result;
    } cases[] = {
        {u"A\u0416", 1, 20, u"A=%%%0-L%=", 10},
        // The opening marker would bring the size to 5, not below 5.
        {u"A\u0416", 1, 5, u"A", 10},
        {u"\u0416\u0417x", 1, 30, u"=%%%0-L0-M%=x", 13},
        {u"\uFFFF", 1, 20, u"=%%%zUU%=", 9},
        {u"A\u0416B", 0, 20, u"A", 1},
        {u"A\u0416", 1, 1, u"", 10},
        {u"caf\u00E9", 1, 20, u"caf\u00E9", 4},
    };
    for (const Case& c : cases) {
        int32_t result = 0;
        EXPECT_EQ(Encode(c.text, c.escapes, c.capacity, &result), c.output);
        EXPECT_EQ(result, c.result);
    }
}

TEST(SafeForm, DecodesRunsAndStopsAtIllFormedOnes) {
    struct Case {
        const char16_t* text;
        int expected;
        int capacity;
        std::u16string output;
        int32_t result;
    } cases[] = {
        {u"=%%%74B%=", 1, 8, u"\u20AC", 1},
        {u"=%%%74B", 1, 8, u"\u20AC", 1},
        {u"=%%%7", 1, 8, u"", 1},
        {u"=%%%7z1%=", 1, 8, u"", 1},
        {u"=%%%%=", 1, 8, u"", 1},
        {u"A=%%%0-L%=B", 1, 8, u"A\u0416B", 3},
        {u"A=%%%0-L%=B", 0, 8, u"A\u0416B", 3},
        {u"A=%%%0-L%=B", 1, 1, u"", 3},
        {u"x=%%%zUU%=", 1, 8, u"x\uFFFF", 2},
    };
    for (const Case& c : cases) {
        char16_t out[16] = {};
        EXPECT_EQ(OzmsafeWstrToSizedUnicode_low(c.text, c.expected, out, c.capacity), c.result)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(std::u16string(out), c.output);
    }
    // Escape and decode give back every unit (but the florin byte's, which stands for the euro).
    std::u16string all;
    for (char16_t u = 1; u < 0x800; ++u) {
        if (u != 0xA4) {
            all += u;
        }
    }
    std::u16string wide(8000, 0);
    const int32_t n =
        OzmsafeUnicodeToSizedWstr(all.data(), static_cast<int32_t>(all.size()), wide.data(), 8000);
    ASSERT_LT(n, 8000);
    std::u16string back(all.size() + 1, 0);
    EXPECT_EQ(OzmsafeWstrToSizedUnicode(wide.c_str(), back.data(), static_cast<int32_t>(back.size())),
              static_cast<int32_t>(all.size()));
    EXPECT_TRUE(back.substr(0, all.size()) == all);
}

TEST(SafeForm, TheFlorinUnitFollowsTheDisplaySwitch) {
    tables_built();
    const char16_t florin[] = {0x00A4, 0};
    char16_t out[4] = {};
    OzmsafeWstrToSizedUnicode(florin, out, 4);
    EXPECT_EQ(out[0], u'\u20AC');
    OzmWstrToUnicode_force(florin, out);
    EXPECT_EQ(out[0], u'\u20AC');
    EXPECT_EQ(set__display_florin(1), 1);
    OzmsafeWstrToSizedUnicode(florin, out, 4);
    EXPECT_EQ(out[0], u'\u00A4');
    OzmWstrToUnicode(florin, out);
    EXPECT_EQ(out[0], u'\u00A4');
    set__display_florin(0);
}

TEST(SafeForm, SingleByteParserStoresTheSessionUnitOfEachByte) {
    tables_built();
    unicode_parse_sb_tbl(unicode_map_list[6]);
    // Byte 0xC6 is U+0416 in code page 1251 and U+00C6 in the session's 1252.
    EXPECT_EQ(uni2wchr_tbl[0x0416], 0x00C6);
    EXPECT_EQ(uni2wchr_tbl[u'A'], u'A');
}

} // namespace
