#include "toolkit/utils/local_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LocalStrings, CopyAndConcatenateByLength) {
    struct Case {
        const char* what;
        int length;
        int status;
        std::u16string after;
    } copies[] = {
        {"whole string", -1, 0, u"abc"}, {"exactly the length, no terminator", 3, 0, u"abcZZ"},
        {"part", 2, 0, u"abZZZ"},        {"one past the length", 4, -2, u"ZZZZZ"},
        {"below -1", -2, -2, u"ZZZZZ"},
    };
    for (const Case& c : copies) {
        char16_t destination[8] = u"ZZZZZ";
        EXPECT_EQ(OzmWstringCpy(u"abc", destination, c.length), c.status) << c.what;
        EXPECT_EQ(std::u16string(destination), c.after) << c.what;
    }
    Case cats[] = {
        {"whole string", -1, 0, u"xyabc"},
        {"part, terminated", 2, 0, u"xyab"},
        {"zero units", 0, 0, u"xy"},
        {"one past the length", 4, -2, u"xy"},
    };
    for (const Case& c : cats) {
        char16_t destination[16] = u"xy";
        EXPECT_EQ(OzmWstringCat(u"abc", destination, c.length), c.status) << c.what;
        EXPECT_EQ(std::u16string(destination), c.after) << c.what;
    }
    EXPECT_EQ(OzmWstringCpy(nullptr, nullptr, -1), -2);
}

TEST(LocalStrings, LengthAndCompare) {
    int length = -1;
    EXPECT_EQ(OzmWstringLength(u"four", &length), 0);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(OzmWstringLength(nullptr, &length), -2);
    struct Case {
        const char16_t* first;
        const char16_t* second;
        int length;
        int sign;
    } cases[] = {
        {u"abc", u"abd", -1, -1}, {u"abd", u"abc", -1, 1}, {u"abc", u"abc", -1, 0},
        {u"abc", u"abd", 2, 0},   {u"abc", u"xyz", 0, 0},  {u"ab", u"abc", -1, -1},
    };
    for (const Case& c : cases) {
        int result = 99;
        EXPECT_EQ(OzmWstringCmp(c.first, c.second, c.length, &result), 0);
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

TEST(LocalStrings, CaseCopiesAndConversions) {
    char16_t out[32] = {};
    EXPECT_EQ(OzmWstringUpperCopy(out, u"Stra\u00dfe \u00e9"), 0);
    EXPECT_EQ(std::u16string(out), u"STRASSE \u00c9");
    EXPECT_EQ(OzmWstringLowerCopy(out, u"ABC \u00c9"), 0);
    EXPECT_EQ(std::u16string(out), u"abc \u00e9");
    EXPECT_EQ(OzmWstringUpperCopy(nullptr, u"a"), -2);

    char16_t wide[16] = u"unchanged";
    EXPECT_EQ(OzmStringToWstring(nullptr, "x"), nullptr);
    EXPECT_EQ(OzmStringToWstring(wide, nullptr), nullptr);
    EXPECT_EQ(std::u16string(wide), u"unchanged");
    char narrow[16] = {};
    EXPECT_EQ(OzmWstringToString(narrow, u"hi \u00e9"), narrow);
    EXPECT_STREQ(narrow, "hi \xc3\xa9");
    int size = 0;
    EXPECT_EQ(OzmWideCharSizeCheck(2, &size), 0);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(OzmWideCharSizeCheck(4, nullptr), -1);
}

TEST(LocalStrings, FormattedTextThroughTheEngine) {
    char buffer[32] = {};
    EXPECT_EQ(OzmSnprintf(buffer, 6, "%d-%s", 42, "abc"), 6);
    EXPECT_STREQ(buffer, "42-ab");
    EXPECT_EQ(OzmSprintf(buffer, "%5.2f", 3.14159), 5);
    EXPECT_STREQ(buffer, " 3.14");
    char16_t wide[32] = {};
    EXPECT_EQ(OzmSwprintf(wide, u"%d/%ls", 7, u"x"), 3);
    EXPECT_EQ(std::u16string(wide), u"7/x");
    int a = 0;
    int b = 0;
    EXPECT_EQ(OzmSscanf("12 34", "%d %d", &a, &b), 2);
    EXPECT_EQ(a + b, 46);
    EXPECT_EQ(OzmSwscanf(u"5", u"%d", &a), 1);
    EXPECT_EQ(a, 5);
}

TEST(CodeConversion, ChecksComeBeforeTheConverter) {
    char narrow[8] = "zz";
    char16_t wide[8] = u"zz";
    int flag = 7;
    struct Case {
        const char* what;
        int status;
    } cases[] = {
        {"null destination", tk_wcs_to_native_mbs(u"ab", 2, nullptr, 8, '?', &flag)},
        {"destination length below -1", tk_native_mbs_to_wcs("ab", 2, wide, -2)},
        {"source length 0", tk_wcs_to_bytes(u"ab", 0, narrow, 8, '?', &flag)},
        {"source length -1", tk_mbs_to_native_mbs("ab", -1, narrow, 8, '?', &flag)},
        {"legacy wide, null destination", tk_legacy_wcs_to_wcs(u"ab", 2, nullptr, 8)},
        {"legacy narrow, length below -1", tk_legacy_mbs_to_mbs("ab", 2, narrow, -5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, OZM_TK_BAD_INPUTS) << c.what;
    }
    EXPECT_EQ(std::string(narrow), "zz") << "nothing converted";
    EXPECT_EQ(std::u16string(wide), u"zz");
    EXPECT_EQ(flag, 7) << "the flag is set only by a conversion that ran";
}

TEST(CodeConversion, PairsRoundTripAndReportTheDestinationSize) {
    const std::u16string text = u"Gr\u00fc\u00dfe";
    char bytes[16] = {};
    int flag = 7;
    ASSERT_EQ(tk_wcs_to_bytes(text.c_str(), 5, bytes, 16, '?', &flag), 0);
    EXPECT_EQ(std::string(bytes), "Gr\xc3\xbc\xc3\x9f"
                                  "e");
    EXPECT_EQ(flag, 0);
    char16_t back[16] = {};
    ASSERT_EQ(tk_bytes_to_wcs(bytes, 7, back, 16), 0);
    EXPECT_EQ(std::u16string(back), text);

    char native[16] = {};
    ASSERT_EQ(tk_wcs_to_native_mbs(text.c_str(), 5, native, -1, '?', &flag), 0) << "-1 is unbounded";
    EXPECT_EQ(std::string(native), std::string(bytes)) << "native text is UTF-8 here";
    char16_t wide[16] = {};
    ASSERT_EQ(tk_native_mbs_to_wcs(native, 7, wide, -1), 0);
    EXPECT_EQ(std::u16string(wide), text);

    char small[4] = {};
    EXPECT_EQ(tk_wcs_to_native_mbs(u"abcdef", 6, small, 4, '?', &flag), OZM_TK_LINE_TOO_LONG);
    EXPECT_EQ(tk_native_mbs_to_mbs("abcdef", 6, small, 4), OZM_TK_LINE_TOO_LONG);
    char16_t small_wide[3] = {};
    EXPECT_EQ(tk_bytes_to_wcs("abcdef", 6, small_wide, 3), OZM_TK_LINE_TOO_LONG);
    EXPECT_EQ(tk_bytes_to_wcs("\xff", 1, wide, 16), OZM_TK_BAD_INPUTS) << "invalid UTF-8 is bad text";
}

// The test runs in an English session (LANG=C.UTF-8): its legacy charset holds é but no CJK.
TEST(CodeConversion, SessionCharsetSubstitutesWhatItCannotHold) {
    char legacy[16] = {};
    int flag = 7;
    ASSERT_EQ(tk_wcs_to_session_mbs(u"a\u00e9\u4e2d", 3, legacy, 16, '?', &flag), 0);
    EXPECT_EQ(flag, 1) << "the CJK character is not in the session charset";
    EXPECT_EQ(std::string(legacy), "a\xe9?");
    char16_t wide[16] = {};
    ASSERT_EQ(tk_session_mbs_to_wcs(legacy, 3, wide, 16), 0);
    EXPECT_EQ(std::u16string(wide), u"a\u00e9?");

    char running[16] = {};
    ASSERT_EQ(tk_mbs_to_legacy_mbs("a\xc3\xa9", 3, legacy, 16, '?', &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(std::string(legacy), "a\xe9");
    ASSERT_EQ(tk_legacy_mbs_to_mbs(legacy, 2, running, 16), 0);
    EXPECT_EQ(std::string(running), "a\xc3\xa9");
}

TEST(CodeConversion, LegacyWideFormSubstitutesWhatTheSessionCannotHold) {
    char16_t legacy[16] = {};
    int flag = 7;
    ASSERT_EQ(tk_wcs_to_legacy_wcs(u"ab\u4e2d", 3, legacy, 16, '?', &flag), 0);
    EXPECT_EQ(flag, 1);
    char16_t wide[16] = {};
    ASSERT_EQ(tk_legacy_wcs_to_wcs(legacy, 3, wide, 16), 0);
    EXPECT_EQ(std::u16string(wide), u"ab?");
    EXPECT_EQ(tk_wcs_to_legacy_wcs(u"abcdef", 6, legacy, 3, '?', &flag), OZM_TK_LINE_TOO_LONG);
}

} // namespace
