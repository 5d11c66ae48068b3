// The scanf engine: a table of cases against glibc sscanf on the common subset, the engine's own
// rules, the stream source and the wide fronts.
#include "basictk/rtlcore/srcwrappers/format_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Two int-class targets and one of each other kind; a case names which ones the format uses.
struct Targets {
    // The start values are marks: a target that a format does not reach keeps its own, so a stray
    // store shows up in describe.
    int i[3] = {-1, -1, -1};
    long l = -1;
    double d = -1;
    float f = -1;
    char s[32] = "untouched";
    char s2[32] = "untouched";
    unsigned u = 0;
};

// Puts every target into one line, so that a single comparison also covers those a format does not
// use. 17 and 9 significant digits tell any two different double and float values apart.
std::string describe(const Targets& t) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d %d %d %ld %.17g %.9g [%s] [%s] %u", t.i[0], t.i[1], t.i[2], t.l, t.d,
                  t.f, t.s, t.s2, t.u);
    return buf;
}

TEST(ScanfCommon, AgreesWithGlibc) {
    struct Case {
        const char* input;
        const char* format;
        int shape; // which targets: 0 ints, 1 long+double, 2 strings, 3 unsigned+float
    } cases[] = {
        {"12 34", "%d %d", 0},
        {"12 x", "%d %d", 0},
        {"x", "%d", 0},
        {"  -42abc", "%d%n", 0},
        {"0x1f 012 077", "%i %i %o", 0},
        {"0x1A", "%x", 0},
        {"007", "%d", 0},
        {"1 2 3", "%*d %d %d", 0},
        {"42", "%d%n", 0},
        {"12345", "%2d%3d", 0},
        {"-0x", "%i", 0},
        {"+", "%d", 0},
        {"1,2", "%d,%d", 0},
        {"1 , 2", "%d , %d", 0},
        {"5%6", "%d%%%d", 0},
        {"123456789012345", "%ld %lf", 1},
        {"3.25e2 1e-320", "%ld %lf", 1},
        {"-9 .5", "%ld %lf", 1},
        {"7 1e", "%ld %lf", 1},
        {"7 0.000000000000000000000000000000000000000012345", "%ld %lf", 1},
        {"abc def", "%s %s", 2},
        {"abcdef", "%3s%s", 2},
        {"abcs", "%[a-c]%s", 2},
        {"]x]y", "%[]x]%s", 2},
        {"ab,c", "%[^,],%s", 2},
        {"a-b", "%[-a]%s", 2},
        {"hello", "%3c%s", 2},
        {"4294967295 2.5", "%u %f", 3},
        {"17 0.0001", "%u %f", 3},
        {"", "%d", 0},
        {"   ", "%d", 0},
    };
    for (const Case& c : cases) {
        Targets ours, ref;
        int a = 0, b = 0;
        // The pointers must have the types the format expects, so the shape picks the argument
        // list. In the int cases surplus pointers are ignored and %n stores into an int as well:
        // for -42abc after two spaces i[1] becomes 5.
        switch (c.shape) {
        case 0:
            a = btk_sscanf(c.input, c.format, &ours.i[0], &ours.i[1], &ours.i[2]);
            b = std::sscanf(c.input, c.format, &ref.i[0], &ref.i[1], &ref.i[2]);
            break;
        case 1:
            a = btk_sscanf(c.input, c.format, &ours.l, &ours.d);
            b = std::sscanf(c.input, c.format, &ref.l, &ref.d);
            break;
        case 2:
            a = btk_sscanf(c.input, c.format, ours.s, ours.s2);
            b = std::sscanf(c.input, c.format, ref.s, ref.s2);
            break;
        default:
            a = btk_sscanf(c.input, c.format, &ours.u, &ours.f);
            b = std::sscanf(c.input, c.format, &ref.u, &ref.f);
            break;
        }
        EXPECT_EQ(a, b) << c.format << " on \"" << c.input << "\"";
        EXPECT_EQ(describe(ours), describe(ref)) << c.format << " on \"" << c.input << "\"";
    }
}

TEST(ScanfRules, EnginesOwnBehaviour) {
    int a = 0, b = 0;
    EXPECT_EQ(btk_sscanf("5 6", "%2$d %1$d", &a, &b), 2);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 5);
    a = b = 0;
    // Argument 2 gets 5 and then 6, so a keeps 0; the result counts assignments, not distinct
    // targets.
    EXPECT_EQ(btk_sscanf("5 6", "%2$d %d", &a, &b), 2) << "the sequential one takes argument 2 again";
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(btk_sscanf("77", "%y", &a), 1) << "an unknown letter reads a decimal integer";
    EXPECT_EQ(a, 77);
    double d = 0;
    EXPECT_EQ(btk_sscanf("nan", "%lf", &d), 1);
    EXPECT_TRUE(std::isinf(d) && d > 0) << "nan is read as positive infinity";
    float f = 0;
    EXPECT_EQ(btk_sscanf("NaN", "%f", &f), 1);
    EXPECT_TRUE(std::isinf(f) && f > 0);
    char s[8] = "zz";
    EXPECT_EQ(btk_sscanf("na", "%f%s", &f, s), 0) << "a partial nan is a matching failure";
    // %c stores no terminator, so the zeros put there before the call end the string.
    char c3[4] = {};
    EXPECT_EQ(btk_sscanf("ab", "%3c", c3), 1) << "end of input after some characters still assigns";
    EXPECT_EQ(std::string(c3), "ab");
    // The result is -1 although %d has matched before.
    EXPECT_EQ(btk_sscanf("12", "%d %", &a), -1) << "a format that ends inside a conversion";
    long long big = 0;
    EXPECT_EQ(btk_sscanf("-9000000000", "%lld", &big), 1);
    EXPECT_EQ(big, -9000000000LL);
    EXPECT_EQ(btk_sscanf("99999999999", "%d", &a), 1);
    EXPECT_EQ(a, 2147483647) << "a 32-bit target saturates";
    void* p = nullptr;
    EXPECT_EQ(btk_sscanf("0x7f00dead", "%p", &p), 1);
    EXPECT_EQ(p, reinterpret_cast<void*>(0x7f00dead));
    char16_t w[8] = {};
    EXPECT_EQ(btk_sscanf("\xc3\xa9t\xc3\xa9 x", "%ls", w), 1);
    EXPECT_EQ(std::u16string(w), u"\u00e9t\u00e9");
}

TEST(ScanfStream, UnconsumedByteStaysInTheStream) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("12x 0x", f);
    std::rewind(f);
    int v = 0;
    EXPECT_EQ(btk_fscanf(f, "%d", &v), 1);
    EXPECT_EQ(v, 12);
    // The byte that ended the number goes back to the stream, so later reads, also by the C
    // library, start with it.
    EXPECT_EQ(std::fgetc(f), 'x');
    int h = -1;
    // The blank is skipped, 0 counts as the number, and the x goes back since no hex digit
    // follows.
    EXPECT_EQ(btk_fscanf(f, "%x", &h), 1);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(std::fgetc(f), 'x') << "the x of a prefix without digits is read again";
    EXPECT_EQ(btk_fscanf(f, "%d", &v), -1);
    std::fclose(f);
}

TEST(ScanfWide, WideTextIsSeenThroughItsFirst511Bytes) {
    // 600 characters exceed the limit, and each 7 is a single byte, so %s gets 511 of them; out
    // holds these and the terminator.
    std::u16string text(600, u'7');
    char out[600] = {};
    auto scan = [](const char16_t* t, const char16_t* format, ...) {
        va_list ap;
        va_start(ap, format);
        const int n = btk_vswscanf(t, format, ap);
        va_end(ap);
        return n;
    };
    EXPECT_EQ(scan(text.c_str(), u"%s", out), 1);
    EXPECT_EQ(std::strlen(out), 511u);
    int a = 0;
    char word[16] = {};
    EXPECT_EQ(btk_swscanf(u"\u00e9l\u00e9 42", u"%s %d", word, &a), 2);
    EXPECT_EQ(std::string(word), "\u00e9l\u00e9");
    EXPECT_EQ(a, 42);
}

TEST(ScanfWide, WidthCountsTheUnitsOfTheCallersBuffer) {
    // A character outside the BMP takes two units; one that does not fit stays unread.
    const std::u16string grin = u"\U0001F600";
    // With %3lc on ab and an emoji, a and b use 2 of 3 units, the emoji needs 2 more and stays
    // unread, so 2 units are stored and %n gives 2 bytes. If not even the first character fits, as
    // with %1ls, nothing is assigned and the result is 0.
    struct Case {
        const char* input;
        const char* format;
        size_t units; // the caller's buffer, the terminating NUL of %ls included
        int result;
        std::u16string stored;
        int consumed; // -1: %n not reached
    } cases[] = {
        {"\xF0\x9F\x98\x80", "%C%n", 1, 0, u"", -1},
        {"\xF0\x9F\x98\x80", "%lc%n", 1, 0, u"", -1},
        {"\xF0\x9F\x98\x80", "%2lc%n", 2, 1, grin, 4},
        {"ab\xF0\x9F\x98\x80", "%3lc%n", 3, 1, u"ab", 2},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "%3lc%n", 3, 1, grin, 4},
        {"\xC3\xA9xyz", "%3lc%n", 3, 1, u"\u00e9xy", 4},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "%5ls%n", 6, 1,
         grin + grin + u'\0', 8},
        {"\xF0\x9F\x98\x80 x", "%1ls%n", 2, 0, u"", -1},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80 x", "%4ls%n", 5, 1, grin + grin + u'\0', 8},
        {"a\xF0\x9F\x98\x80 x", "%ls%n", 4, 1, u"a" + grin + u'\0', 5},
    };
    for (const Case& c : cases) {
        char16_t buf[16];
        // The marks cover the whole array, which is larger than any units value of the table, so a
        // store beyond the width shows in the loop below.
        std::fill(std::begin(buf), std::end(buf), u'?');
        int consumed = -1;
        EXPECT_EQ(btk_sscanf(c.input, c.format, buf, &consumed), c.result) << c.format;
        // Compared by length because %lc stores no terminator; for %ls the expected text contains
        // it.
        EXPECT_EQ(std::u16string(buf, c.stored.size()), c.stored) << c.format;
        EXPECT_EQ(consumed, c.consumed) << c.format;
        for (size_t i = c.units; i < std::size(buf); ++i)
            ASSERT_EQ(buf[i], u'?') << c.format << " wrote past the caller's " << c.units << " units";
    }
}

TEST(ScanfCalls, StrtolAndStringHelpers) {
    char* end = nullptr;
    const char* t = "0x1G";
    // Base 0 takes the 0x as a sign for base 16; the digit 1 is read and G stops the number at
    // offset 3.
    EXPECT_EQ(btk_strtol(t, &end, 0), 1);
    EXPECT_EQ(end, t + 3);
    errno = 0;
    // The result saturates at the 32-bit maximum, also where long is wider.
    EXPECT_EQ(btk_strtol("99999999999", &end, 10), 2147483647);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(*end, 0) << "the remaining digits are consumed";
    EXPECT_EQ(btk_strtol("-2147483648", nullptr, 10), INT32_MIN);
    // z is the digit 35 in base 36.
    EXPECT_EQ(btk_strtol("-z", nullptr, 36), -35);
    const char* empty = "";
    EXPECT_EQ(btk_strtol(empty, &end, 10), 0);
    // Without a digit, end points back to the start of the text.
    EXPECT_EQ(end, empty);
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // Five bytes are written: ab and three NULs. The result points to the first NUL, and the x
    // bytes from index 5 on stay.
    char* first_pad = btk_stpncpy(buf, "ab", 5);
    EXPECT_EQ(first_pad, buf + 2);
    EXPECT_EQ(std::memcmp(buf, "ab\0\0\0xxx", 8), 0);
    EXPECT_EQ(btk_stpcpy(buf, "abc"), buf + 3);
    char drive[4], dir[64], name[32], ext[16];
    btk_splitpath("C:/work/sub\\file.tar.gz", drive, dir, name, ext);
    EXPECT_EQ(std::string(drive) + "|" + dir + "|" + name + "|" + ext, "C:|/work/sub\\|file.tar|.gz");
}

} // namespace
