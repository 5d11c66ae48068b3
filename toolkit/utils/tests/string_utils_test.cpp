// Text utilities of the test collection: comparisons without regard to case, fixed-count copies,
// mixed wide and multibyte work, padded printing and the string-array file round trip.
#include "toolkit/utils/testlib/string_utils.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/arrays/arrays.h"
#include "toolkit/utils/tests/test_log_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each row runs one compare and expects the exact number returned, not just its sign, so a change
// in how the difference is formed shows up here.
TEST(StringUtils, CompareWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int count; // -1: the whole-text compare
        int expected;
    };
    // The results are differences of the characters as written, not as folded: "a" against "B"
    // gives 97 - 66 = 31, positive although a comes before b. A shorter text takes part with its
    // terminator, so "abc" against "abcd" gives 0 - 100. The count acts as a last index: with 3,
    // position 3 is still compared and X - Y gives -1, while with 2 it is not reached.
    const Case cases[] = {
        {"a", "B", -1, 'a' - 'B'},      {"Hello", "hELLO", -1, 0}, {"abc", "abcd", -1, -'d'},
        {"abcX", "ABCY", 3, 'X' - 'Y'}, {"abcX", "ABCY", 2, 0},    {"ab", "AB", 5, 0},
    };
    for (const Case& c : cases) {
        const int result =
            c.count < 0 ? OzmUtilStrcmpNocase(c.a, c.b) : OzmUtilStrncmpNocase(c.a, c.b, c.count);
        EXPECT_EQ(result, c.expected) << c.a << " " << c.b << " " << c.count;
    }
    // The ß is the same on both sides, so only the plain letters need folding here.
    EXPECT_EQ(OzmUtilWideStrcmpNocase(u"Straße", u"STRAßE"), 0);
    EXPECT_NE(OzmUtilWideStrncmpNocase(u"abcX", u"ABCY", 3), 0);
    // Only two characters are widened, but positions 0 to 2 are compared.
    EXPECT_EQ(OzmUtilStrWstrncmpNocase("abcdef", u"ABC", 2), -'C');
    // With three characters widened, the text ends after "abc" and its terminator meets the wide
    // one at position 3.
    EXPECT_EQ(OzmUtilStrWstrncmpNocase("abcdef", u"ABc", 3), 0);
    EXPECT_EQ(OzmUtilStrWstrCmp("abc", u"abc"), 0);
    EXPECT_LT(OzmUtilStrWstrCmp("abc", u"abd"), 0);
}

TEST(StringUtils, CopiesAndAppends) {
    char out[8];
    // The filler shows which bytes a copy wrote and where it stopped.
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(OzmUtilStrncpy(out, "abc", 5), 0);
    // Three characters copied with a count of 5 leave two zero bytes, and the sixth byte is still
    // filler. The length is given on both sides because a string built from the bare pointer would
    // end at the first zero.
    EXPECT_EQ(std::string(out, 6), std::string("abc\0\0x", 6));
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(OzmUtilStrncpy(out, "abcdef", 3), 0);
    EXPECT_EQ(std::string(out, 4), "abcx") << "no terminator when the source is as long as the count";
    EXPECT_EQ(OzmUtilStrncpy(out, "abc", 0), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmUtilStrncpy(nullptr, "abc", 2), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmUtilStrcpy(nullptr, "abc"), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmUtilStrcat(nullptr, "abc"), OZM_TK_BAD_INPUTS);

    char text[32] = "Mixed Case";
    // Source and destination are the same buffer, so the conversion has to work in place.
    EXPECT_STREQ(OzmUtilStrToUpper(text, text), "MIXED CASE");
    EXPECT_STREQ(OzmUtilStrToLower(text, text), "mixed case");
    ASSERT_EQ(OzmUtilStrcat(text, "!"), 0);
    EXPECT_STREQ(OzmUtilStrcatWstr(text, u" ä"), "mixed case! ä");

    char16_t wide[32] = u"";
    OzmUtilWideStrcpy(wide, u"one");
    OzmUtilWideStrcat(wide, u"+");
    OzmUtilWideStrcatStr(wide, "zwei ö");
    EXPECT_EQ(std::u16string(wide), u"one+zwei ö");
    // The length counts 16-bit units: "one+" is 4 and "zwei ö" is 6, with ö as a single unit.
    EXPECT_EQ(OzmUtilWideStrlen(wide), 10);
}

TEST(StringUtils, TimeTexts) {
    int64_t now = 0;
    EXPECT_EQ(OzmUtilTime(&now), now);
    const int64_t epoch_day = 86400 * 3;
    // The text is in local time, so the zone is fixed first, and tzset makes the C library take it
    // over. Three days after Thursday, 1 January 1970 is Sunday the 4th. The setting stays in
    // place for the rest of the process.
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_NE(OzmUtilCtime(&epoch_day), nullptr);
    EXPECT_STREQ(OzmUtilCtime(&epoch_day), "Sun Jan  4 00:00:00 1970\n");
    const int64_t negative = -1;
    EXPECT_EQ(OzmUtilCtime(&negative), nullptr);
    EXPECT_EQ(OzmUtilCtime(nullptr), nullptr);
}

TEST(StringUtils, PrintsPadded) {
    testing::internal::CaptureStdout();
    // "ab" is filled up with three blanks to a width of 5. The second text has 9 characters, more
    // than its width of 3, and is printed whole.
    OzmUtilWideStrPrintPadded(u"ab", 5);
    OzmUtilWideStrPrintPadded(u"wide text", 3);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab   wide text");
}

TEST(StringUtils, StringArrayRoundTripsThroughAFile) {
    const std::string folder = fresh_log_folder("strings");
    ASSERT_FALSE(folder.empty());
    const std::u16string name = testlib::widen((folder + "/lines.txt").c_str());
    OzmArray written = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(char16_t*), 1, &written), 0);
    char16_t first[] = u"erste Zeile";
    char16_t second[] = u"second";
    char16_t* both[] = {first, second};
    ASSERT_EQ(OzmWstringArrayObjectAdd(&written, -1, 2, both), 0);
    ASSERT_EQ(OzmUtilWstringArrayToFile(written, name.c_str()), 0);
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the e of "erste" is one.
    EXPECT_EQ(file_bytes(folder + "/lines.txt"), "\xEF\xBB\xBF"
                                                 "erste Zeile\nsecond\n");

    OzmArray read = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(char16_t*), 1, &read), 0);
    ASSERT_EQ(OzmUtilFileToWstringArray(name.c_str(), &read), 0);
    int size = 0;
    OzmArraySizeGet(read, &size);
    ASSERT_EQ(size, 2);
    // Reading drops the mark but keeps the newline, so an entry comes back one character longer
    // than it was written.
    EXPECT_EQ(std::u16string(static_cast<char16_t**>(read)[0]), u"erste Zeile\n");
    EXPECT_EQ(std::u16string(static_cast<char16_t**>(read)[1]), u"second\n");
    OzmWstringArrayFree(&read);

    // Lines are read at most 80 bytes at a time, the first with the file's mark.
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(char16_t*), 1, &read), 0);
    std::u16string long_line(100, u'x');
    char16_t* one[] = {long_line.data()};
    OzmWstringArraySizeSet(&written, 0);
    ASSERT_EQ(OzmWstringArrayObjectAdd(&written, -1, 1, one), 0);
    ASSERT_EQ(OzmUtilWstringArrayToFile(written, name.c_str()), 0);
    ASSERT_EQ(OzmUtilFileToWstringArray(name.c_str(), &read), 0);
    OzmArraySizeGet(read, &size);
    ASSERT_EQ(size, 2);
    // The mark uses 3 of the first 80 bytes, which leaves 77 of the 100 letters. The second read
    // gets the other 23 and the newline, so one written line comes back as two entries.
    EXPECT_EQ(std::u16string(static_cast<char16_t**>(read)[0]), std::u16string(77, u'x'));
    EXPECT_EQ(std::u16string(static_cast<char16_t**>(read)[1]), std::u16string(23, u'x') + u"\n");

    EXPECT_EQ(OzmUtilFileToWstringArray(u"/nonexistent/lines.txt", &read), OZM_TK_CANT_OPEN);
    EXPECT_EQ(OzmUtilWstringArrayToFile(written, u"/nonexistent/lines.txt"), OZM_TK_CANT_WRITE);
    OzmWstringArrayFree(&read);
    OzmWstringArrayFree(&written);
}

} // namespace
