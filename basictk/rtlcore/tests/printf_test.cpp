// The printf engine's own rules: its grammar, the documented differences from glibc, the limits that
// make a conversion invalid, and the buffer and stream instances.
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/printf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Formats into a fixed buffer and returns the text. The engine returns the full length even when
// it cuts the text, so the check against strlen fails for a result over 2047 characters.
std::string fmt(const char* format, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, format);
    const int n = btk_vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buf))) << format;
    return buf;
}

int fmt_count(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const int n = btk_vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    return n;
}

TEST(PrintfGrammar, PositionalAndSequentialArgumentsMix) {
    EXPECT_EQ(fmt("%d %s", 5, "ab"), "5 ab");
    EXPECT_EQ(fmt("%2$s %1$d", 5, "ab"), "ab 5");
    // The plain %d takes argument 2 here, not argument 1 again.
    EXPECT_EQ(fmt("%1$d %d", 5, 6), "5 6");
    EXPECT_EQ(fmt("%d %1$d", 5), "5 5");
    EXPECT_EQ(fmt("%3$s-%1$d-%2$.1f", 7, 2.25, "x"), "x-7-2.2");
    EXPECT_EQ(fmt("%1$*2$d|", 7, 4), "   7|");
    // The width comes from argument 1; being negative, -4 means left adjustment in a field of 4.
    EXPECT_EQ(fmt("%2$*1$d|", -4, 7), "7   |");
    EXPECT_EQ(fmt("%1$.*2$f", 3.14159, 2), "3.14");
}

TEST(PrintfGrammar, WidthPrecisionAndFlags) {
    // Values wider than the length modifier allows are cut to its low bits: 200 as %hhd is 200 -
    // 256 = -56, 70000 as %hd is 70000 - 65536 = 4464, 300 as %hhu is 300 - 256 = 44. A negative
    // precision from an argument counts as none given.
    struct Case {
        std::string got, want;
    } cases[] = {
        {fmt("%*d|", -4, 7), "7   |"},
        {fmt("%.*d", -1, 7), "7"},
        {fmt("%+ d", 5), "+5"},
        {fmt("% +d", 5), "+5"},
        {fmt("%.-5d|", 42), "00042|"},
        {fmt("%.+5d|", 42), "42|"},
        {fmt("%#x %#X %#o", 255, 255, 8), "0xff 0XFF 010"},
        {fmt("%#x|%#o|%.0d|", 0, 0, 0), "0|0||"},
        {fmt("%D %O", -7L, 8L), "-7 10"},
        {fmt("%I64d %I32d %I64x", int64_t{-5000000000}, 7, uint64_t{0x123456789}), "-5000000000 7 123456789"},
        {fmt("%ld %zu %td %jd", LONG_MIN, SIZE_MAX, PTRDIFF_MAX, INTMAX_MIN),
         "-9223372036854775808 18446744073709551615 9223372036854775807 -9223372036854775808"},
        {fmt("%lld", LLONG_MIN), "-9223372036854775808"},
        {fmt("%hhd %hd %hhu", 200, 70000, 300), "-56 4464 44"},
        {fmt("%p", static_cast<void*>(nullptr)), "0x0"},
        {fmt("%p", reinterpret_cast<void*>(0x7f00dead)), "0x7f00dead"},
        {fmt("%.2s|", static_cast<const char*>(nullptr)), "(null)|"},
        {fmt("%05s", "ab"), "000ab"},
        {fmt("%-5c|%%|", 'z'), "z    |%|"},
        {fmt("%U16s %Ns", "narrow", "also"), "narrow also"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(PrintfGrammar, WideArgumentsAreUtf16) {
    const char16_t* wide = u"gr\u00fc\u00df \U0001F600";
    EXPECT_EQ(fmt("%ls|%ws|%S|%Nls", wide, wide, wide, u"x"),
              "gr\u00fc\u00df \U0001F600|gr\u00fc\u00df \U0001F600|gr\u00fc\u00df "
              "\U0001F600|x");
    // 0xD800 is half of a surrogate pair and no character by itself, so %wc writes nothing for it.
    EXPECT_EQ(fmt("%lc%C%wc", u'\u00e9', u'a', 0xD800), "\u00e9a");
    // The precision counts output bytes: each of the two letters takes 2 bytes in UTF-8, so within
    // 3 only the first fits.
    EXPECT_EQ(fmt("[%.3ls]", u"\u00e9\u00e9"), "[\u00e9]") << "a precision never splits a character";
}

TEST(PrintfGrammar, PathConversionsWriteThisPlatformsSeparator) {
    // The | of the argument becomes /, while a | of the format itself stays, as the next line
    // shows. A null path gives empty text, not (null).
    EXPECT_EQ(fmt("%pf", "a/b|c"), "a/b/c");
    EXPECT_EQ(fmt("%pd|", "x|y"), "x/y|");
    EXPECT_EQ(fmt("%pf|", static_cast<const char*>(nullptr)), "|");
}

// Intended behaviour of this engine where glibc prints something else.
TEST(PrintfDeviations, DocumentedDifferencesFromGlibc) {
    // glibc reads %.f as precision 0, prints -0 with its sign and a null %p as (nil). Ties follow
    // the even rule for 1.5, 2.5 and 3.5, but 0.5 gives 1 where that rule would give 0.
    struct Case {
        const char* what;
        std::string got, want;
    } cases[] = {
        {"%.f keeps the default precision", fmt("%.f", 2.5), "2.500000"},
        {"%.0f of 0.5 rounds up", fmt("%.0f", 0.5), "1"},
        {"%.0f ties go to even", fmt("%.0f %.0f %.0f", 2.5, 3.5, 1.5), "2 4 2"},
        {"-0 prints without sign", fmt("%f %e", -0.0, -0.0), "0.000000 0.000000e+00"},
        {"zero padding of strings", fmt("%05s", "ab"), "000ab"},
        {"zero padding of infinity", fmt("%05f", INFINITY), "00inf"},
        {"%p of NULL", fmt("%p", static_cast<void*>(nullptr)), "0x0"},
        {"path conversion", fmt("%pf", "a|b"), "a/b"},
        {"%S is a wide string in a narrow format", fmt("%S", u"w"), "w"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(PrintfNumbers, FloatingPointIsExact) {
    // Digits come from the exact binary value: the double nearest to 0.1 is slightly larger than
    // 0.1, so %.20f ends in 555 and %.17g in 1. 4503599627370495.5 lies just below 2 to the power
    // 52, from where on doubles have no fraction.
    struct Case {
        std::string got, want;
    } cases[] = {
        {fmt("%e", 0.0), "0.000000e+00"},
        {fmt("%e", 1e100), "1.000000e+100"},
        {fmt("%E", 12345.0), "1.234500E+04"},
        {fmt("%.2f", 1e-31), "0.00"},
        {fmt("%e", 1e-31), "1.000000e-31"},
        {fmt("%.3e", 4.9406564584124654e-324), "4.941e-324"},
        {fmt("%g %g %g %g", 0.0001, 0.00001, 123456.0, 1234567.0), "0.0001 1e-05 123456 1.23457e+06"},
        {fmt("%#g", 1.0), "1.00000"},
        {fmt("%#.0f %#.0f", 3.0, 0.3), "3. 0."},
        {fmt("%.1f", 1000000000000001.5), "1000000000000001.5"},
        {fmt("%.3f", 4503599627370495.5), "4503599627370495.500"},
        {fmt("%+f %F %f", INFINITY, -INFINITY, NAN), "+inf -INF nan"},
        {fmt("%.17g", 0.1), "0.10000000000000001"},
        {fmt("%.0f", 1e22), "10000000000000000000000"},
        {fmt("%.20f", 0.1), "0.10000000000000000555"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    const std::string big = fmt("%f", 1e300);
    EXPECT_EQ(big.size(), 301u + 7u);
    EXPECT_EQ(big.substr(0, 17), "10000000000000000");
    EXPECT_EQ(big.substr(big.size() - 7), ".000000");
    // The double nearest to 1e300 is not a round number, so its later digits are not all zeros;
    // the C library's text serves to compare all 308 characters.
    char ref[400];
    std::snprintf(ref, sizeof ref, "%f", 1e300);
    EXPECT_EQ(big, ref);
}

TEST(PrintfInvalid, SpecificationsThatStopFormatting) {
    // Text directly before a bad conversion is dropped with it. abc%y therefore leaves nothing,
    // while x=%d%y keeps x=3, whose %d was complete, and returns 3.
    struct Case {
        const char* format;
        std::string want;
        int count;
    } cases[] = {
        {"abc%", "", 0},     {"abc%y", "", 0},   {"x=%d%y", "x=3", 3}, {"a%\x80", "", 0}, {"%40000d", "", 0},
        {"%.40000d", "", 0}, {"%1025$d", "", 0}, {"%d%n", "3", 1},     {"%.600f", "", 0},
    };
    for (const Case& c : cases) {
        char buf[64] = "unchanged";
        EXPECT_EQ(btk_snprintf(buf, sizeof buf, c.format, 3, 1.5), c.count) << c.format;
        EXPECT_EQ(std::string(buf), c.want) << c.format;
    }
    int width = 40000;
    char buf[16];
    EXPECT_EQ(btk_snprintf(buf, sizeof buf, "<%*d>", width, 1), 0);
}

TEST(PrintfInvalid, CountIsStoredOnlyWhenAskedFor) {
    int count = -1;
    char buf[32];
    EXPECT_EQ(btk_snprintf(buf, sizeof buf, "ab%ncd", &count), 0) << "a refused %n is an invalid conversion";
    EXPECT_EQ(std::string(buf), "");
    EXPECT_EQ(count, -1);
    auto counted = [&](const char* format, ...) {
        va_list ap;
        va_start(ap, format);
        const int n = btk_vsnprintf_store_count(buf, sizeof buf, format, ap);
        va_end(ap);
        return n;
    };
    signed char c8 = 0;
    long long c64 = 0;
    // Each %n stores the count reached so far: 2 after ab, 4 after abcd, and 4 again since %hhn
    // writes no text.
    EXPECT_EQ(counted("ab%ncd%hhn%lln!", &count, &c8, &c64), 5);
    EXPECT_EQ(std::string(buf), "abcd!");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(c8, 4);
    EXPECT_EQ(c64, 4);
}

TEST(PrintfInvalid, ManyPositionsWithinTheLimit) {
    std::string format, want;
    // The positions run downwards, so the first conversion needs argument 40, which can be fetched
    // only when the rest of the format has told the types of the 39 before it. Argument i is 3 *
    // i, so %40$d gives 120.
    for (int i = 40; i >= 1; --i) {
        format += "%" + std::to_string(i) + "$d,";
        want += std::to_string(i * 3) + ",";
    }
    EXPECT_EQ(fmt(format.c_str(), 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57, 60,
                  63, 66, 69, 72, 75, 78, 81, 84, 87, 90, 93, 96, 99, 102, 105, 108, 111, 114, 117, 120),
              want);
}

// Formats with 1,025 'x' arguments (more than the tables hold).
template <size_t... I>
int format_many(char* buf, size_t size, const char* format, std::index_sequence<I...>) {
    return btk_snprintf(buf, size, format, ((void)I, 'x')...);
}

TEST(PrintfInvalid, TooManyConversionsStopFormatting) {
    auto repeat = [](const char* piece, int times) {
        std::string s;
        for (int i = 0; i < times; ++i)
            s += piece;
        return s;
    };
    // Plain conversions are written as they come, so 1025 of them still give 1024 x. With %1024$c
    // in front nothing can be written until the format has been read: 1 + 1023 records fit, 1 +
    // 1024 do not, and the result is empty.
    struct Case {
        std::string format;
        std::string want;
    } cases[] = {
        {repeat("%c", 1024), std::string(1024, 'x')},
        {repeat("%c", 1025), std::string(1024, 'x')},
        {repeat("%c", 1030) + "tail", std::string(1024, 'x')},
        {"%1024$c" + repeat("%%", 1023), "x" + std::string(1023, '%')},
        {"%1024$c" + repeat("%%", 1024), ""}, // 1,025 records wait for the last argument
        {"%1024$c" + repeat("%%", 1100), ""},
    };
    for (const Case& c : cases) {
        std::vector<char> buf(4096, '?');
        const int n = format_many(buf.data(), buf.size(), c.format.c_str(), std::make_index_sequence<1025>{});
        EXPECT_EQ(n, static_cast<int>(c.want.size()))
            << c.format.substr(0, 16) << "... of " << c.format.size();
        EXPECT_EQ(std::string(buf.data()), c.want) << c.format.substr(0, 16) << "... of " << c.format.size();
    }
}

TEST(PrintfBuffer, TruncatesAndCountsOn) {
    char buf[8] = "zzzzzzz";
    // Size 4 leaves room for 3 characters and the terminator; the return value is still the full
    // 6.
    EXPECT_EQ(btk_snprintf(buf, 4, "%s", "abcdef"), 6);
    EXPECT_EQ(std::string(buf), "abc");
    // Size 0 stores not even a terminator, so buf keeps abc.
    EXPECT_EQ(btk_snprintf(buf, 0, "%s", "abcdef"), 6);
    EXPECT_EQ(std::string(buf), "abc");
    EXPECT_EQ(fmt_count("%d-%s", 12345, "xy"), 8);
    errno = 0;
    // A null buffer with a nonzero size is refused; with size 0 it only measures, as in fmt_count.
    EXPECT_EQ(btk_snprintf(nullptr, 5, "x"), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(btk_sprintf(buf, "%03d", 7), 3);
    EXPECT_EQ(std::string(buf), "007");
}

TEST(PrintfBuffer, WideInstanceWritesUtf16) {
    char16_t buf[64];
    // In a wide format %s takes UTF-16 and %S narrow text, the reverse of a narrow format. The
    // count is in UTF-16 units: 2 + 1 + 2 + 1 + 1 + 1 + 5 + 1 + 1 = 15.
    EXPECT_EQ(btk_swprintf(buf, u"%s|%hs|%S|%5.1f|%c", u"w\u00e9", "n\u00e9", "x", 2.25, u'\u4e2d'), 15);
    EXPECT_EQ(std::u16string(buf), u"w\u00e9|n\u00e9|x|  2.2|\u4e2d");
    auto bounded = [&](size_t size, const char16_t* format, ...) {
        va_list ap;
        va_start(ap, format);
        const int n = btk_vswprintf(buf, size, format, ap);
        va_end(ap);
        return n;
    };
    EXPECT_EQ(bounded(3, u"%d", 12345), 5);
    EXPECT_EQ(std::u16string(buf), u"12");
    // Unlike btk_snprintf, the wide call answers size 0 with -1 instead of the length.
    EXPECT_EQ(bounded(0, u"%d", 1), -1);
}

TEST(PrintfStream, OutputIsFlushedWhenTheCallReturns) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // A fully buffered stream of 64 KiB would hold back 15 bytes, so pread sees them only if
    // btk_fprintf itself flushes.
    ASSERT_EQ(std::setvbuf(f, nullptr, _IOFBF, 1 << 16), 0);
    EXPECT_EQ(btk_fprintf(f, "%s=%-4d|%08.3f", "k", 42, -3.14159), 15);
    char back[64] = {};
    const int fd = fileno(f);
    ASSERT_EQ(pread(fd, back, sizeof back - 1, 0), 15)
        << "the text reached the file before any fflush of ours";
    EXPECT_EQ(std::string(back), "k=42  |-003.142");
    std::fclose(f);
}

TEST(PrintfStream, WideFormatGoesThroughTheNarrowEngine) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    auto wide = [&](const char16_t* format, ...) {
        va_list ap;
        va_start(ap, format);
        const int n = btk_vfwprintf(f, format, ap);
        va_end(ap);
        return n;
    };
    // The result counts bytes, not units: the accented letter takes 2 in UTF-8, the 7 and the x
    // one each.
    EXPECT_EQ(wide(u"\u00e9%d%s", 7, "x"), 4);
    char back[16] = {};
    ASSERT_EQ(pread(fileno(f), back, sizeof back - 1, 0), 4);
    EXPECT_EQ(std::string(back), "\u00e97x");
    std::fclose(f);
}

} // namespace
