// The UTF-16 text helpers: null and terminated texts, cuts and bounded copies that never split a
// surrogate pair (capacity 0 and 1, overlap), strict, empty-on-failure and byte-keeping conversion of
// the system's narrow text, replacing UTF-8 conversion, numbers, both case tables, malloc'ed copies.
#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace u16 = btk::u16;

// One character in two UTF-16 units, so its size() is 2. The limits and capacities below count
// units, which is why a limit can fall in the middle of it.
const std::u16string kPair = u"\U0001F600"; // D83D DE00

TEST(U16Text, NullAndTerminatedTextsReadAsViews) {
    EXPECT_EQ(u16::length(nullptr), 0u);
    EXPECT_TRUE(u16::view(nullptr).empty());
    EXPECT_EQ(u16::length(u""), 0u);
    // The 0 in the middle separates the two possible readings: the array has five units, but
    // length stops at 2 and the 'c' is not seen.
    const char16_t text[] = {u'a', u'b', 0, u'c', 0};
    EXPECT_EQ(u16::length(text), 2u) << "a terminated text ends at its first 0";
    EXPECT_EQ(u16::view(text), u"ab");
    // The cast gives the null a character type, so the call takes the path for terminated text.
    EXPECT_EQ(u16::to_utf8(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(u16::narrow(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(u16::widen(static_cast<const char*>(nullptr)), u"");
}

TEST(U16Text, CutsNeverSplitAPair) {
    struct Case {
        std::u16string text;
        // Counted in UTF-16 units, not characters: "a" plus the pair needs 3.
        std::size_t max;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"abc", 5, u"abc"},
        {u"abc", 3, u"abc"},
        {u"abc", 2, u"ab"},
        {u"abc", 0, u""},
        {u"a" + kPair, 2, u"a"},         // the pair would be split: it goes whole
        {u"a" + kPair, 3, u"a" + kPair}, // the pair fits exactly
        {kPair + u"b", 1, u""},          // the pair is the first character
        {kPair + kPair, 3, kPair},       // second pair cut
        {u"a\xDC00z", 2, u"a\xDC00"},    // a lone low surrogate is an ordinary unit
        {u"a\xD800z", 2, u"a"},          // a high surrogate is never left last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u16::cut(c.text, c.max), c.expected) << "max " << c.max;
    }
}

TEST(U16Text, BoundedCopyReportsWhetherTheTextFit) {
    struct Case {
        std::u16string text;
        // Includes the terminator, so "abc" needs 4. With 3, two units and the terminator are
        // stored and the result is false: a cut text is still a terminated one.
        std::size_t capacity;
        bool fits;
        std::u16string stored;
    };
    const Case cases[] = {
        {u"abc", 4, true, u"abc"},
        {u"abc", 3, false, u"ab"},
        {u"abc", 1, false, u""}, // room for the terminator only
        {u"", 1, true, u""},
        {u"a" + kPair, 3, false, u"a"}, // never half a pair
        {u"a" + kPair, 4, true, u"a" + kPair},
        {kPair, 2, false, u""},
    };
    for (const Case& c : cases) {
        // Eight units leave room for the largest capacity, 4, and for the unit behind it that is
        // checked below.
        char16_t out[8];
        // The filler makes a stray write visible: out[capacity] must still be '#' after the copy.
        // std::u16string(out) also relies on the copy having written a terminator.
        std::fill(std::begin(out), std::end(out), u'#');
        EXPECT_EQ(u16::copy(out, c.capacity, c.text), c.fits) << "capacity " << c.capacity;
        EXPECT_EQ(std::u16string(out), c.stored) << "capacity " << c.capacity;
        EXPECT_EQ(out[c.capacity], u'#') << "nothing is written past the capacity";
    }
    char16_t untouched[2] = {u'#', u'#'};
    EXPECT_FALSE(u16::copy(untouched, 0, u"")) << "capacity 0 holds not even the terminator";
    EXPECT_EQ(untouched[0], u'#');
    EXPECT_FALSE(u16::copy(nullptr, 4, u"a"));
}

TEST(U16Text, BoundedCopyTakesOverlappingText) {
    char16_t buffer[16] = u"abcdef";
    EXPECT_TRUE(u16::copy(buffer, 16, u16::view(buffer + 2))) << "moves down";
    EXPECT_EQ(std::u16string(buffer), u"cdef");
    char16_t shifted[16] = u"abcdef";
    // Capacity 4 takes three units and the terminator, so "abc" lands at positions 2 to 4 and
    // gives "ababc". A plain forward loop would read position 2 after overwriting it with 'a' and
    // end up with "ababa".
    EXPECT_FALSE(u16::copy(shifted + 2, 4, u16::view(shifted))) << "moves up, cut in place";
    EXPECT_EQ(std::u16string(shifted), u"ababc");
}

TEST(U16Text, ReplacingConversionMarksEachInvalidPart) {
    struct Case {
        const char* what;
        // A std::string and not a pointer, so the row with an embedded NUL can give its length, 3,
        // explicitly.
        std::string utf8;
        std::u16string expected;
    };
    // The number of U+FFFD marks is the point. A sequence that starts correctly and then breaks
    // off counts as one part: E2 82 gives one mark. A byte that can't follow its lead ends the
    // part at once: 80 is not allowed after E0, so E0 80 AF gives three. The byte that cuts a
    // sequence short is read afresh, so C3 C3 A9 gives one mark and then U+00E9.
    const Case cases[] = {
        {"ascii and two-byte", "a\xC3\xA9", u"a\u00E9"},
        {"four bytes to a pair", "\xF0\x9F\x98\x80", kPair},
        {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"bare continuation", "\x80z", u"\uFFFDz"},
        {"byte never in UTF-8", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"over-long NUL", "\xC0\x80", u"\uFFFD\uFFFD"},
        {"over-long three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"over-long four bytes", "\xF0\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated four bytes", "\xF0\x9F\x98", u"\uFFFD"},
        {"cut by an ASCII byte", "\xE2\x82z", u"\uFFFDz"},
        {"cut by a new lead", "\xC3\xC3\xA9", u"\uFFFD\u00E9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u16::from_utf8(c.utf8), c.expected) << c.what;
    }
}

TEST(U16Text, ReplacingConversionToUtf8ReplacesLoneSurrogates) {
    struct Case {
        std::u16string text;
        std::string expected;
    };
    // A proper pair is joined before encoding: D83D and DE00 carry 0x3D and 0x200, and 0x10000 +
    // (0x3D << 10) + 0x200 is 0x1F600, which takes the four bytes F0 9F 98 80. A surrogate without
    // its partner becomes U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC"},
        {kPair, "\xF0\x9F\x98\x80"},
        {u"a\xD800", "a\xEF\xBF\xBD"},                 // lone high at the end
        {u"\xD800z", "\xEF\xBF\xBDz"},                 // lone high before a non-surrogate
        {u"\xDC00", "\xEF\xBF\xBD"},                   // lone low
        {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // a pair in the wrong order
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u16::to_utf8(c.text), c.expected);
    }
}

TEST(U16Text, SystemConversionFailsEmptiesOrKeepsBytes) {
    struct Case {
        const char* what;
        std::string narrow;
        // nullopt means the bytes are not valid UTF-8. It differs from an empty text, which the
        // second row converts successfully.
        std::optional<std::u16string> strict;
        // For invalid input each byte becomes the unit of the same value: 61 E2 82 reads as U+0061
        // U+00E2 U+0082.
        std::u16string or_bytes;
    };
    const Case cases[] = {
        {"valid", "a\xC3\xA9\xF0\x9F\x98\x80", u"a\u00E9" + kPair, u"a\u00E9" + kPair},
        {"empty", "", u"", u""},
        {"Latin-1 byte", "caf\xE9", std::nullopt, u"caf\u00E9"},
        {"over-long", "\xC0\xAF", std::nullopt, u"\u00C0\u00AF"},
        {"truncated", "a\xE2\x82", std::nullopt, u"a\u00E2\u0082"},
        {"encoded surrogate", "\xED\xA0\x80", std::nullopt, u"\u00ED\u00A0\u0080"},
        {"symbol escape",
         "a\x01"
         "12\x02",
         u"a\x01"
         u"12\x02",
         u"a\x01"
         u"12\x02"},
        {"ends at NUL", std::string("ab\0c", 4), u"ab", u"ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u16::try_widen(c.narrow), c.strict) << c.what;
        // widen returns an empty text both for invalid and for empty input; a caller who must tell
        // them apart needs try_widen.
        EXPECT_EQ(u16::widen(c.narrow), c.strict.value_or(u"")) << c.what;
        EXPECT_EQ(u16::widen_or_bytes(c.narrow), c.or_bytes) << c.what;
    }
    EXPECT_EQ(u16::narrow(u"a\u00E9" + kPair), "a\xC3\xA9\xF0\x9F\x98\x80");
    // The literal is split because a hex escape swallows all hex digits after it: written in one
    // piece, \x01 followed by 12 would be a single escape.
    EXPECT_EQ(u16::narrow(u"a\x01"
                          u"12\x02"),
              "a\x01"
              "12\x02");
    EXPECT_EQ(u16::narrow(u"ok\xD800"), "") << "a lone surrogate empties the result";
    EXPECT_EQ(u16::narrow(u"\xDC00"), "");
}

TEST(U16Text, NumbersAsText) {
    EXPECT_EQ(u16::number(0), u"0");
    EXPECT_EQ(u16::number(-42), u"-42");
    EXPECT_EQ(u16::number(9223372036854775807LL), u"9223372036854775807");
    // 9223372036854775808 doesn't fit in long long, so the smallest value has to be written as a
    // subtraction. Its magnitude has no positive counterpart, which breaks a conversion that
    // simply negates first.
    EXPECT_EQ(u16::number(-9223372036854775807LL - 1), u"-9223372036854775808");
}

TEST(U16Text, TwoCaseTables) {
    struct Case {
        std::u16string text;
        std::u16string table_upper;
        std::u16string unicode_upper;
        std::u16string unicode_lower;
    };
    // The system's character table maps ASCII only; Unicode's simple mappings keep the length.
    const Case cases[] = {
        {u"aZ1", u"AZ1", u"AZ1", u"az1"},
        {u"\u00E4\u00C4", u"\u00E4\u00C4", u"\u00C4\u00C4", u"\u00E4\u00E4"},
        {u"stra\u00DFe", u"STRA\u00DFE", u"STRA\u00DFE", u"stra\u00DFe"},
        {u"\u03C9" + kPair, u"\u03C9" + kPair, u"\u03A9" + kPair, u"\u03C9" + kPair},
    };
    for (const Case& c : cases) {
        std::u16string upper = c.text;
        // The character table works on one unit at a time, so both halves of a pair pass through
        // it and must come back unchanged.
        for (char16_t& ch : upper) {
            ch = u16::upper(ch);
        }
        EXPECT_EQ(upper, c.table_upper);
        EXPECT_EQ(u16::unicode_upper(c.text), c.unicode_upper);
        EXPECT_EQ(u16::unicode_lower(c.text), c.unicode_lower);
    }
    EXPECT_EQ(u16::lower(u'Q'), u'q');
    EXPECT_EQ(u16::lower(u'\u00C4'), u'\u00C4');
}

TEST(U16Text, CaseInsensitiveComparisons) {
    struct Case {
        std::u16string a, b;
        // Sign of the comparison by the ASCII-only table. U+00C4 stays below U+00E4 there, hence
        // -1 for a pair of words that Unicode folding calls equal. A text that is a prefix of the
        // other sorts first.
        int table_sign;
        bool unicode_equal;
    };
    const Case cases[] = {
        {u"Hole", u"hOLE", 0, true},
        {u"abc", u"abd", -1, false},
        {u"abd", u"ABC", 1, false},
        {u"ab", u"abc", -1, false},
        {u"\u00C4rger", u"\u00E4RGER", -1, true}, // only Unicode folds the umlaut
        {u"STRASSE", u"stra\u00DFe", -1, false},  // simple folding keeps lengths
        {u"", u"", 0, true},
    };
    // Reduces the result to -1, 0 or 1, so the test relies on the sign and not on a particular
    // magnitude.
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(u16::compare_nocase(c.a, c.b)), c.table_sign);
        // Swapping the arguments must flip the sign; a comparison without this symmetry would be
        // unusable for sorting.
        EXPECT_EQ(sign(u16::compare_nocase(c.b, c.a)), -c.table_sign);
        EXPECT_EQ(u16::unicode_equal_nocase(c.a, c.b), c.unicode_equal);
    }
}

TEST(U16Text, MallocCopiesAreTerminated) {
    // The copies come from malloc, so the caller owns them and releases them with std::free, not
    // delete.
    char16_t* wide = u16::malloc_copy(std::u16string_view(u"a\u00E9"));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), u"a\u00E9");
    std::free(wide);
    // The view covers "a" while the next byte in memory is 'b', so the copy has to add its own
    // terminator instead of relying on one in the source.
    char* narrow = u16::malloc_copy(std::string_view("ab", 1));
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow, "a");
    std::free(narrow);
    // An empty view still yields a block holding just the terminator, so null is not the answer
    // for empty text.
    char16_t* empty = u16::malloc_copy(std::u16string_view());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    std::free(empty);
}

} // namespace
