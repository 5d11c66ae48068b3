// Lower- and upper-casing of narrow and wide text with symbol escapes.
#include "basictk/baselib/streamsrc/textcase.h"

#include "basictk/baselib/streamsrc/convbuffer.h"

#include "basictk/baselib/sync.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include <gtest/gtest.h>

#include <string>

namespace {

// Widens byte by byte without decoding, which fits the ASCII texts used here. Going through
// unsigned char keeps a byte above 0x7F from being sign-extended.
std::u16string widen(const std::string& s) {
    std::u16string w;
    for (unsigned char c : s)
        w.push_back(char16_t(c));
    return w;
}

// One input with its expected result for both the narrow and the wide form. An escape runs from
// 0x01 to 0x02, and the characters between keep their case. A length of -1 means up to the
// terminator, and the size includes the terminator's place. Flag 1 keeps counting after the buffer
// is full, and flag 2 leaves the terminator out. Result 68 stands for cut output.
struct Case {
    const char* name;
    bool upper;
    std::string text;
    int32_t length;
    int32_t size;
    uint32_t flags;
    int32_t result;
    std::string out; // up to the terminator (or the count, without one)
    int32_t count;
};

// Literals are split after a hex escape because a following letter such as c would be read as one
// more hex digit. A cut escape still gets its closing 0x02: with size 7, "a", 0x01, "ABC", 0x02
// and the terminator fill the buffer. After "abcd" two places remain beside the terminator, enough
// for the two marks but for no character between them, so the escape is dropped whole. With flag
// 1, "HELLO" and a four-character escape count 9 though just "he" is stored.
const Case kCases[] = {
    {"upper keeps a lower-case escape", true,
     "ab\x01xy z\x02"
     "c",
     -1, 32, 0, 0,
     "AB\x01xy z\x02"
     "C",
     9},
    {"lower keeps an upper-case escape", false,
     "AB\x01XY\x02"
     "C",
     -1, 32, 0, 0,
     "ab\x01XY\x02"
     "c",
     7},
    {"a 0x01 without its close is text", false,
     "A\x01"
     "BC",
     -1, 32, 0, 0,
     "a\x01"
     "bc",
     4},
    {"an escape character out of range ends it", false, "A\x01X\x10Y\x02", -1, 32, 0, 0, "a\x01x\x10y\x02",
     6},
    {"the input length stops the walk", false, "ABCD", 2, 32, 0, 0, "ab", 2},
    {"an empty input is an empty output", true, "", -1, 4, 0, 0, "", 0},
    {"a cut escape ends closed", false,
     "A\x01"
     "ABCDEFGH\x02",
     -1, 7, 0, 68,
     "a\x01"
     "ABC\x02",
     6},
    {"an escape filling the buffer exactly is cut", false,
     "\x01"
     "AB\x02",
     -1, 4, 0, 68,
     "\x01"
     "A\x02",
     3},
    {"three escape characters are not enough to cut", false,
     "ABCD\x01"
     "XYZ\x02",
     -1, 7, 0, 68, "abcd", 4},
    {"a full buffer cuts text", false, "HELLO", -1, 3, 0, 68, "he", 2},
    {"counting goes on past a full buffer", false,
     "HELLO\x01"
     "AB\x02",
     -1, 3, 1, 68, "he", 9},
    {"no terminator uses the whole buffer", false, "AB", -1, 2, 2, 0, "ab", 2},
    {"no terminator cuts an escape the same way", false,
     "\x01"
     "ABCD\x02",
     -1, 5, 2, 68,
     "\x01"
     "AB\x02",
     4},
    {"a buffer of size 0", false, "AB", -1, 0, 0, 35, "", 0},
};

TEST(TextCase, BufferFormsKeepEscapesAndReportTheResult) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        char out[32];
        // The filler makes it visible which places the call did not write.
        std::fill(std::begin(out), std::end(out), '#');
        int32_t count = -1, status = -1;
        auto fn = c.upper ? btk_mbs_upper : btk_mbs_lower;
        EXPECT_EQ(c.result, fn(out, c.size, &count, c.text.c_str(), c.length, &status, c.flags));
        EXPECT_EQ(c.result, status);
        EXPECT_EQ(c.count, count);
        // A buffer of size 0 has no place to compare, so just the result and the count are
        // checked.
        if (c.size > 0) {
            const size_t n = c.out.size();
            EXPECT_EQ(c.out, std::string(out, n));
            // With flag 2 the place after the text must still hold the filler; otherwise it holds
            // the terminator.
            EXPECT_EQ((c.flags & 2) ? '#' : '\0', n < 32 ? out[n] : '#');
        }

        char16_t wout[32];
        std::fill(std::begin(wout), std::end(wout), u'#');
        count = -1;
        auto wfn = c.upper ? btk_wcs_upper : btk_wcs_lower;
        const std::u16string wtext = widen(c.text);
        EXPECT_EQ(c.result, wfn(wout, c.size, &count, wtext.c_str(), c.length, &status, c.flags));
        EXPECT_EQ(c.count, count);
        if (c.size > 0) {
            EXPECT_EQ(widen(c.out), std::u16string(wout, c.out.size()));
        }
    }
}

TEST(TextCase, InvalidMultibyteInput) {
    char out[16];
    int32_t count = 0, status = 0;
    // In UTF-8, 0xC3 announces a second byte that "(" cannot be, and 0xFF below never occurs at
    // all.
    EXPECT_EQ(368, btk_mbs_lower(out, 16, &count, "A\xC3(", -1, &status, 0));
    EXPECT_EQ(368, status);
    // Starts as a non-null value, so a null afterwards proves that the failing call reset it.
    char* made = reinterpret_cast<char*>(1);
    EXPECT_EQ(368, btk_mbs_upper_alloc(&made, "\xFF", -1, &status));
    EXPECT_EQ(nullptr, made);
}

TEST(TextCase, AllocatingFormsJoinLongResults) {
    std::string text(2000, 'x');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    // Five characters replace five, so the length stays 2000. The escape covers indexes 1020 to
    // 1024 and thus crosses the 1024 mark, where a result joined from pieces could lose track of
    // it.
    text.replace(1020, 5,
                 "\x01"
                 "abc\x02");
    // The expected text is worked out separately, skipping the escape's letters at 1021 to 1023.
    // The marks on either side are not letters and need no exception.
    std::string upper = text;
    for (size_t i = 0; i < upper.size(); ++i)
        if (upper[i] >= 'a' && upper[i] <= 'z' && !(i > 1020 && i < 1024))
            upper[i] = char(upper[i] - 32);

    char* made = nullptr;
    int32_t status = -1;
    ASSERT_EQ(0, btk_mbs_upper_alloc(&made, text.c_str(), -1, &status));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(upper, std::string(made));
    // The result belongs to the caller, who gives it back with freemem.
    freemem(made);

    char16_t* wmade = nullptr;
    const std::u16string wtext = widen(text);
    ASSERT_EQ(0, btk_wcs_upper_alloc(&wmade, wtext.c_str(), -1, &status));
    ASSERT_NE(nullptr, wmade);
    EXPECT_EQ(widen(upper), std::u16string(wmade));
    freemem(wmade);

    // A null input counts as empty text and still yields an allocated string, not a null pointer.
    ASSERT_EQ(0, btk_mbs_lower_alloc(&made, nullptr, -1, &status));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ('\0', made[0]);
    freemem(made);
    ASSERT_EQ(0, btk_wcs_lower_alloc(&wmade, u"", -1, &status));
    ASSERT_NE(nullptr, wmade);
    EXPECT_EQ(u'\0', wmade[0]);
    freemem(wmade);
}

// Has the signature of the table's entry and returns a value the other cases never expect, so a
// call that reaches it can be recognised.
int32_t refusing_lower(char*, int32_t, int32_t*, const char*, int32_t, int32_t*, uint32_t) {
    return 99;
}

TEST(TextCase, TableStartsTheBaseLibraryAndCanBeReplaced) {
    // Stopped to the end, the base library leaves the stubs in the table.
    while (btk_baselib_state() != 33) {
        btk_baselib_stop();
    }
    char out[8];
    int32_t count = 0;
    // The first call through a stub starts the base library and binds the built-in operations.
    EXPECT_EQ(0, btk_mbs_upper(out, 8, &count, "ab", -1, nullptr, 0));
    EXPECT_EQ(std::string("AB"), out);
    EXPECT_EQ(0, btk_baselib_state());

    // Just mbs_lower is filled in, and no other form is called until the null below brings the
    // built-in table back.
    btk_text_case_table other{};
    other.mbs_lower = refusing_lower;
    btk_text_case_table_set(&other);
    EXPECT_EQ(99, btk_mbs_lower(out, 8, &count, "AB", -1, nullptr, 0));
    btk_text_case_table_set(nullptr);
    EXPECT_EQ(0, btk_mbs_lower(out, 8, &count, "AB", -1, nullptr, 0));
    EXPECT_EQ(std::string("ab"), out);

    btk_baselib_stop();
    EXPECT_EQ(33, btk_baselib_state());
    // And the next call binds again.
    EXPECT_EQ(0, btk_mbs_lower(out, 8, &count, "CD", -1, nullptr, 0));
    EXPECT_EQ(std::string("cd"), out);
    EXPECT_EQ(0, btk_baselib_state());
    // Undoes the start made by the last call through the stub.
    btk_baselib_stop();
}

TEST(TextCase, EmptyStringAlloc) {
    char* s = btk_empty_string_alloc();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ('\0', s[0]);
    freemem(s);
}

} // namespace
