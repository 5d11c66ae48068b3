// The C-runtime character and string routines over UTF-8 and UTF-16.
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/overrides.h"
#include "coretools/unicode/utf8_crt.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct DecodeCase {
    const char* name;
    // A std::string, so that the NUL case keeps its length of 1.
    std::string bytes;
    // When false, a null destination is passed and the call only measures.
    bool with_output;
    int result;
    int err; // errno after a -1
    // Compared only when the result is above 0.
    char16_t unit;
};

TEST(Utf8Crt, MbtowcDecodesStrictlyAndRefusesWhatOneUnitCannotHold) {
    // The two errors stand for different things: EILSEQ for bytes that form no valid character,
    // E2BIG for a valid one that needs two units where one is offered. Without a destination the
    // same four bytes are simply measured as 4.
    const DecodeCase cases[] = {
        {"ascii", "A", true, 1, 0, u'A'},
        {"nul", std::string(1, '\0'), true, 0, 0, 0},
        {"two bytes", "\xC3\xA9", true, 2, 0, u'\u00E9'},
        {"three bytes", "\xE2\x82\xAC", true, 3, 0, u'\u20AC'},
        {"beyond BMP with output", "\xF0\x9F\x98\x80", true, -1, E2BIG, 0},
        {"beyond BMP without output", "\xF0\x9F\x98\x80", false, 4, 0, 0},
        {"overlong NUL", "\xC0\x80", true, -1, EILSEQ, 0},
        {"encoded surrogate", "\xED\xA0\x80", true, -1, EILSEQ, 0},
        {"stray continuation", "\x80", true, -1, EILSEQ, 0},
        {"cut sequence", "\xE2\x82", true, -1, EILSEQ, 0},
    };
    for (const DecodeCase& c : cases) {
        char16_t out = 0xAAAA;
        // A successful call need not clear errno, so it is cleared before each case.
        errno = 0;
        int r = btk_utf8_mbtowc(c.with_output ? &out : nullptr, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(r, c.result) << c.name;
        if (r < 0) {
            EXPECT_EQ(errno, c.err) << c.name;
        } else if (c.with_output && r > 0) {
            EXPECT_EQ(out, c.unit) << c.name;
        }
        // Measuring has no unit to overflow, so the E2BIG case yields 4 here while the invalid
        // ones stay -1.
        EXPECT_EQ(btk_utf8_mblen(c.bytes.data(), c.bytes.size()),
                  c.result == -1 && c.err == E2BIG ? 4 : c.result)
            << c.name;
    }
}

TEST(Utf8Crt, DecoderWithCapacityWritesSurrogatePairs) {
    char16_t out[3] = {0xAAAA, 0xAAAA, 0xAAAA};
    // The result counts the bytes read, 4, not the two units written.
    EXPECT_EQ(btk_utf8_mbtowc_n(out, 3, "\xF0\x9F\x98\x80", 4), 4);
    EXPECT_EQ(out[0], 0xD83D);
    EXPECT_EQ(out[1], 0xDE00);
    char16_t one = 0;
    errno = 0;
    EXPECT_EQ(btk_utf8_mbtowc_n(&one, 1, "\xF0\x9F\x98\x80", 4), -1);
    EXPECT_EQ(errno, E2BIG);
    char16_t two[2] = {0xAAAA, 0xAAAA};
    EXPECT_EQ(btk_utf8_mbtowc_n(two, 2, "A", 1), 1);
    EXPECT_EQ(two[0], u'A');
    // With room to spare a zero unit follows the character.
    EXPECT_EQ(two[1], 0);
}

TEST(Utf8Crt, MbrtowcContinuesAcrossCallsWithItsState) {
    mbstate_t state{};
    char16_t out = 0;
    const char* euro = "\xE2\x82\xAC";
    // -2 says the byte was taken into the state but the character is not complete. The completing
    // call returns 1, the bytes it used itself, not the 3 of the whole character.
    EXPECT_EQ(btk_utf8_mbrtowc(&out, euro, 1, &state), -2);
    EXPECT_EQ(btk_utf8_mbrtowc(&out, euro + 1, 1, &state), -2);
    EXPECT_EQ(btk_utf8_mbrtowc(&out, euro + 2, 1, &state), 1);
    EXPECT_EQ(out, u'\u20AC');
    // The state is back at its start: a plain byte decodes by itself.
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "z", 1, &state), 1);

    errno = 0;
    // The same state serves all the calls below without being cleared, so each failure must leave
    // it at its start or the next sequence would be read as a continuation.
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "\xC0\x80", 2, &state), -1);
    EXPECT_EQ(errno, EILSEQ);
    // Overlong three-byte form, fed in two pieces: refused when it completes.
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "\xE0\x80", 2, &state), -2);
    errno = 0;
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "\x80", 1, &state), -1);
    EXPECT_EQ(errno, EILSEQ);
    // A four-byte character in pieces: valid, but one unit cannot hold it.
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "\xF0\x9F", 2, &state), -2);
    errno = 0;
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "\x98\x80", 2, &state), -1);
    EXPECT_EQ(errno, E2BIG);
    // Above U+10FFFF in pieces.
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "\xF4\x90\x80", 3, &state), -2);
    // F4 90 80 80 would be 0x110000, one past the last code point.
    errno = 0;
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "\x80", 1, &state), -1);
    EXPECT_EQ(errno, EILSEQ);

    // No bytes offered counts as incomplete.
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "x", 0, &state), -2);
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "\xE2", 1, &state), -2);
    // A null source puts the state back to its start: the 0xE2 held by the line before is dropped
    // and "q" decodes by itself.
    EXPECT_EQ(btk_utf8_mbrtowc(nullptr, nullptr, 0, &state), 0);
    EXPECT_EQ(btk_utf8_mbrtowc(&out, "q", 1, &state), 1);
}

TEST(Utf8Crt, SingleUnitAndByteMappings) {
    char buf[4] = {};
    // A null destination gives 0 whatever the unit is.
    EXPECT_EQ(btk_utf8_wctomb(nullptr, u'A'), 0);
    EXPECT_EQ(btk_utf8_wctomb(buf, u'A'), 1);
    EXPECT_EQ(btk_utf8_wctomb(buf, u'\u00E9'), 2);
    EXPECT_EQ(btk_utf8_wctomb(buf, u'\u20AC'), 3);
    EXPECT_EQ(std::string(buf, 3), "\xE2\x82\xAC");
    errno = 0;
    // Half a surrogate pair has no UTF-8 form.
    EXPECT_EQ(btk_utf8_wctomb(buf, char16_t(0xD800)), -1);
    EXPECT_EQ(errno, EILSEQ);

    EXPECT_EQ(btk_utf8_btowc('a'), 'a');
    // 0xE9 only begins a longer sequence, so as a single byte it is no character.
    EXPECT_EQ(btk_utf8_btowc(0xE9), BTK_WEOF);
    EXPECT_EQ(btk_utf8_btowc(EOF), BTK_WEOF);

    // Full-width forms never become ASCII bytes: "/" and "." must not appear from a checked name.
    const int32_t units[] = {0xFF0F, 0xFF0E, 0xFF21, 0x00E9, 0x80};
    for (int32_t u : units)
        EXPECT_EQ(btk_utf8_wctob(u), EOF) << std::hex << u;
    EXPECT_EQ(btk_utf8_wctob('/'), '/');
    // 0x7F is the last value that maps to a byte; 0x80 in the list above is the first that does
    // not.
    EXPECT_EQ(btk_utf8_wctob(0x7F), 0x7F);
}

TEST(Utf8Crt, UnsupportedRestartableEntriesLeaveErrnoAlone) {
    mbstate_t state{};
    errno = 0;
    EXPECT_EQ(btk_utf8_mbrlen("a", 1, &state), -1);
    EXPECT_EQ(btk_utf8_wcrtomb(nullptr, u'a', &state), -1);
    EXPECT_EQ(btk_utf8_wcsrtombs(nullptr, nullptr, 0, &state), -1);
    EXPECT_EQ(btk_utf8_mbsrtowcs(nullptr, nullptr, 0, &state), -1);
    // These calls return -1 without setting errno, so a caller can't read a reason from it.
    EXPECT_EQ(errno, 0);
}

TEST(Utf8Crt, WholeTextConversionsCountFillAndTerminate) {
    const char* text = "a\xC3\xA9\x01XY\x02\xF0\x9F\x98\x80";
    // A null destination only counts: "a", U+00E9, the marker, X, Y and the second marker are 6
    // units, and the surrogate pair makes 8.
    EXPECT_EQ(btk_utf8_mbstowcs(nullptr, text, 0), 8);
    char16_t out[16];
    EXPECT_EQ(btk_utf8_mbstowcs(out, text, 16), 8);
    EXPECT_EQ(std::u16string(out), u"a\u00E9\x01XY\x02\U0001F600");
    // The pair does not fit whole in 7 units: it is left out and a terminator follows.
    std::fill(std::begin(out), std::end(out), char16_t(0xAAAA));
    EXPECT_EQ(btk_utf8_mbstowcs(out, text, 7), 6);
    EXPECT_EQ(out[6], 0);
    std::fill(std::begin(out), std::end(out), char16_t(0xAAAA));
    // When the characters fill the room exactly no terminator is written, so the third unit keeps
    // its fill value. The caller must compare the result with the room before using the text as a
    // string.
    EXPECT_EQ(btk_utf8_mbstowcs(out, text, 2), 2);
    EXPECT_EQ(out[2], 0xAAAA);
    errno = 0;
    EXPECT_EQ(btk_utf8_mbstowcs(out, "a\xC0\x80", 16), -1);
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_EQ(btk_utf8_mbstowcs(out, "", 16), 0);
    EXPECT_EQ(out[0], 0);

    char bytes[16];
    EXPECT_EQ(btk_utf8_wcstombs(nullptr, u"a\u20AC", 0), 4);
    EXPECT_EQ(btk_utf8_wcstombs(bytes, u"a\u20AC", 16), 4);
    EXPECT_STREQ(bytes, "a\xE2\x82\xAC");
    // After "a" two bytes are left, too few for the three of the euro sign, so it is left out
    // whole and the result is 1.
    EXPECT_EQ(btk_utf8_wcstombs(bytes, u"a\u20AC", 3), 1);
    errno = 0;
    // A low surrogate with no high one before it fails the whole conversion, even though "a" could
    // be written.
    const char16_t lone[] = {u'a', 0xDC00, 0};
    EXPECT_EQ(btk_utf8_wcstombs(bytes, lone, 16), -1);
    EXPECT_EQ(errno, EILSEQ);
}

TEST(Utf8Crt, ClassAndTransformKeysSelectTheUnicodeFunctions) {
    // The keys come from the C library by name, and the UTF-8 functions must recognise them. A key
    // of 0, which wctype gives for an unknown name, matches nothing.
    EXPECT_TRUE(btk_utf8_iswctype(u'F', wctype("xdigit")));
    EXPECT_FALSE(btk_utf8_iswctype(u'G', wctype("xdigit")));
    EXPECT_TRUE(btk_utf8_iswctype(0x00E9, wctype("alpha")));
    EXPECT_TRUE(btk_utf8_iswctype(0x0416, wctype("upper")));
    EXPECT_EQ(btk_utf8_iswctype(u'a', wctype_t(0)), 0);
    EXPECT_EQ(btk_utf8_towctrans(0x00E9, wctrans("toupper")), 0x00C9u);
    EXPECT_EQ(btk_utf8_towctrans(0x0416, wctrans("tolower")), 0x0436u);
    // With a key of 0 no mapping applies, but the value is still cut to 16 bits: 0x10041 becomes
    // 0x0041.
    EXPECT_EQ(btk_utf8_towctrans(0x10041, wctrans_t(0)), 0x0041u);

    EXPECT_EQ(btk_utf8_is_rtl(0x05D0), 1);
    EXPECT_EQ(btk_utf8_is_rtl(0x06FF), 1);
    // 0x05EB lies just past the Hebrew letters, which end at 0x05EA.
    EXPECT_EQ(btk_utf8_is_rtl(0x05EB), 0);
    EXPECT_EQ(btk_utf8_is_rtl(u'A'), 0);
    EXPECT_EQ(btk_utf8_is_rtl_session(0x05D0), btk_session_language.row.row == 11 ? 1 : 0);
}

// The installation binds the runtime's right-to-left letter test; the language's own only for a Hebrew
// session, which otherwise keeps the default that answers 0.
TEST(Utf8Crt, TheRuntimesRightToLeftTestsAreBound) {
    // The session language is global, so it is kept here and put back at the end for the tests
    // that follow.
    const auto row = btk_session_language.row.row;
    for (const int session : {1, 11}) {
        // The order matters: the reset drops the binding of the previous round, and the language
        // must be set before the installation, which chooses by it.
        btk_rtl_reset_base();
        btk_session_language.row.row = session;
        btk_unicode_install_overrides(btk_rtlcore_published_record());
        for (const int c : {0x05D0, 0x05EA, 0x0600, 0x06FF}) {
            EXPECT_EQ(btk_iswrtl(c), 1) << std::hex << c;
            EXPECT_EQ(btk_iswrtl_lang(c), session == 11 ? 1 : 0) << session << " " << std::hex << c;
        }
        // The neighbours just outside the two ranges, and an ASCII letter.
        for (const int c : {0x05CF, 0x05EB, 0x0700, int('A')}) {
            EXPECT_EQ(btk_iswrtl(c), 0) << std::hex << c;
            EXPECT_EQ(btk_iswrtl_lang(c), 0) << std::hex << c;
        }
    }
    btk_session_language.row.row = row;
    // Restoring the row is not enough; the functions are bound again so that they match it.
    btk_rtl_reset_base();
    btk_unicode_install_overrides(btk_rtlcore_published_record());
}

// Reduces a comparison result to -1, 0 or 1, as only its sign is compared with the tables: -5
// gives 0 - 1 = -1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(Utf8Crt, ComparisonsFoldCaseAndCollateInCodePointOrder) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int icmp;
        int coll;
    } cases[] = {
        {u"Stra\u00DFe", u"STRASSE", 0, 1},
        {u"abc", u"ABD", -1, 1},
        {u"\uFFFD", u"\U0001F600", -1, -1}, // a surrogate pair ranks above U+FFFD
        {u"ab", u"abc", -1, -1},
        {u"", u"", 0, 0},
    };
    // Folding turns the sharp s into "ss", so the first pair is equal without case. Collation does
    // not fold: "t" (0x74) is above "T" (0x54), hence 1. For "abc" and "ABD" the two orders are
    // opposite, since c sorts before d but "a" (0x61) after "A" (0x41).
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(btk_utf8_wcsicmp(c.a, c.b)), c.icmp);
        EXPECT_EQ(Sign(btk_utf8_wcscoll(c.a, c.b)), c.coll);
    }
    EXPECT_EQ(btk_utf8_wcsnicmp(u"HELLO world", u"hello there", 5), 0);
    // Seven units reach "w" against "t"; the first five differ only in case.
    EXPECT_NE(btk_utf8_wcsnicmp(u"HELLO world", u"hello there", 7), 0);

    EXPECT_EQ(btk_utf8_stricmp("\xC3\x84pfel", "\xC3\xA4PFEL"), 0);
    // By bytes "a" (0x61) comes after "B" (0x42), so a negative result shows that case was folded.
    EXPECT_LT(btk_utf8_stricmp("a", "B"), 0);
    EXPECT_EQ(btk_utf8_strnicmp("ABCx", "abcy", 3), 0);
    EXPECT_NE(btk_utf8_strnicmp("ABCx", "abcy", 4), 0);
    EXPECT_LT(btk_utf8_strcoll("z", "\xC3\xA4"), 0); // byte order is code-point order
    EXPECT_EQ(btk_utf8_strncoll("abX", "abY", 2), 0);
}

TEST(Utf8Crt, MultibyteStringsStepByCharacters) {
    struct LenCase {
        const char* text;
        int len;
    } lens[] = {
        {"a", 1},
        {"\xC3\xA4", 2},
        {"\xC3x", 1},
        {"\xE2\x82\xAC", 3},
        {"\xE2\x82x", 2},
        {"\xF0\x9F\x98\x80", 4},
        {"\xF0\x9F\x98x", 3},
        {"\x80\x80", 2},
        {"\x80\x80\x80", 3},
        {"\x80x", 1},
    };
    // A sequence cut short counts the bytes that are there: E2 82 before "x" gives 2. Continuation
    // bytes without a lead are taken together, so two of them give 2 and three give 3.
    for (const LenCase& c : lens)
        EXPECT_EQ(btk_utf8_mbclen(c.text), c.len) << c.text;

    // An array, since the text is changed in place. The literal is split because a hex escape
    // takes in all hex digits that follow, and B and C are such digits.
    char text[] = "\xC3\x84"
                  "BC";
    // Only ASCII letters change; the two bytes of the capital A with dots stay as they are.
    EXPECT_STREQ(btk_utf8_mbslwr(text), "\xC3\x84"
                                        "bc");
    EXPECT_STREQ(btk_utf8_mbsupr(text), "\xC3\x84"
                                        "BC");

    // The characters begin at bytes 0, 1, 3 and 4, and the text is 7 bytes long. The results below
    // follow from this.
    const char* mixed = "a\xC3\x9F"
                        "c\xE2\x82\xAC";
    // From characters to bytes: the first two take 1 + 2 = 3, and a count beyond the end stops at
    // 7.
    EXPECT_EQ(btk_utf8_mbsnbcnt(mixed, 2), 3u);
    EXPECT_EQ(btk_utf8_mbsnbcnt(mixed, 10), 7u);
    // From bytes to whole characters: 2 bytes end inside the second character, so only 1 counts,
    // and 6 bytes cut the euro sign, which leaves 3.
    EXPECT_EQ(btk_utf8_mbsnccnt(mixed, 2), 1u);
    EXPECT_EQ(btk_utf8_mbsnccnt(mixed, 6), 3u);
    EXPECT_EQ(btk_utf8_mbsnccnt(mixed, 7), 4u);

    // Both span functions return byte positions but match whole characters of the set. An empty
    // set stops nothing here and accepts nothing in the other, so the results are 7 and 0.
    EXPECT_EQ(btk_utf8_mbscspn(mixed, "c"), 3u);
    EXPECT_EQ(btk_utf8_mbscspn(mixed, "\xE2\x82\xAC"), 4u);
    EXPECT_EQ(btk_utf8_mbscspn(mixed, "\xC3\x9Fz"), 1u);
    EXPECT_EQ(btk_utf8_mbscspn(mixed, "xyz"), 7u);
    EXPECT_EQ(btk_utf8_mbscspn(mixed, ""), 7u);
    EXPECT_EQ(btk_utf8_mbsspn("aaab", "a"), 3u);
    EXPECT_EQ(btk_utf8_mbsspn("\xC3\x9F\xC3\x9F"
                              "x",
                              "\xC3\x9F"),
              4u);
    EXPECT_EQ(btk_utf8_mbsspn(mixed, "a\xC3\x9F"), 3u);
    EXPECT_EQ(btk_utf8_mbsspn(mixed, ""), 0u);

    // These compare addresses, not text: the result must point into the searched string, and an
    // empty search string is found at its start.
    EXPECT_EQ(btk_utf8_mbsstr(mixed, ""), mixed);
    EXPECT_EQ(btk_utf8_mbsstr(mixed, "c"), mixed + 3);
    EXPECT_EQ(btk_utf8_mbsstr(mixed, "\xE2\x82\xAC"), mixed + 4);
    EXPECT_EQ(btk_utf8_mbsstr(mixed, "zz"), nullptr);
}

} // namespace
