#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/ozmprintf.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

char* Engine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = ozmprintf_engine(nullptr, format, ozmprintf_default_ops(), args);
    va_end(args);
    return text;
}

// An abort hook that declines: the abort returns to its caller.
int DeclineAbort(const char*, const char*, int, const char*) {
    return 0;
}

} // namespace

// The same golden texts from the Unicode formatter and from the legacy engine.
TEST(Formatting, GoldenTexts) {
    const std::string ring[] = {
        ct_sprintf(nullptr, "%ws|%S", u"Größe", u"日本"),
        ct_sprintf(nullptr, "%lld|%I64d", -9000000000LL, 9000000000LL),
        ct_sprintf(nullptr, "%ld|%hd|%5.2f|%-4s|%x|%c", 70000L, 7, 3.14159, "ab", 255, 'Z'),
        ct_sprintf(nullptr, "%*d|%%|%e", 4, 7, 12345.0),
    };
    const std::string legacy[] = {
        Engine("%ws|%S", u"Größe", u"日本"),
        Engine("%lld|%I64d", -9000000000LL, 9000000000LL),
        Engine("%ld|%hd|%5.2f|%-4s|%x|%c", 70000L, 7, 3.14159, "ab", 255, 'Z'),
        Engine("%*d|%%|%e", 4, 7, 12345.0),
    };
    const std::string golden[] = {
        "Größe|日本",
        "-9000000000|9000000000",
        "70000|7| 3.14|ab  |ff|Z",
        "   7|%|1.234500e+04",
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ring[i], golden[i]) << i;
        EXPECT_EQ(legacy[i], golden[i]) << i;
    }
}

TEST(Formatting, LegacyEngineConversions) {
    EXPECT_STREQ(Engine("%pf", "a\\b|c"), "a/b/c");
    EXPECT_STREQ(Engine("%g", 1e-31), "0");
    EXPECT_STREQ(Engine("[%9.1e]", 12345.0), "[  1.2e+04]");
    EXPECT_STREQ(Engine("[%-9.1e]", 12345.0), "[1.2e+04  ]");
    btk_set_abort_hook(DeclineAbort);
    EXPECT_EQ(Engine("%X", 1), nullptr);
    btk_set_abort_hook(nullptr);
}

TEST(Formatting, RingHasNineSlots) {
    std::set<const char*> seen;
    const char* first = ct_sprintf(nullptr, "%d", 0);
    seen.insert(first);
    for (int i = 1; i < 9; ++i) {
        seen.insert(ct_sprintf(nullptr, "%d", i));
    }
    EXPECT_EQ(seen.size(), 9u);
    EXPECT_EQ(ct_sprintf(nullptr, "%d", 9), first);
    EXPECT_STREQ(first, "9");
}

TEST(Formatting, PrintWideFormatAndScan) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ct_printf("%ws=%lld\n", u"Größe", 5LL), 10);
    EXPECT_EQ(ct_printf("%s", ""), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Größe=5\n");

    char16_t wide[64];
    EXPECT_EQ(ct_swprintf(wide, "%s-%d", u"日本", 3), 4);
    EXPECT_EQ(std::u16string(wide), u"日本-3");
    std::string long_format(600, 'x');
    long_format += "%d";
    std::u16string big(700, 0);
    EXPECT_EQ(ct_swprintf(big.data(), long_format.c_str(), 1), 601);

    int a = 0;
    char word[16];
    EXPECT_EQ(ct_sscanf("12 abc", "%d %s", &a, word), 2);
    EXPECT_EQ(a, 12);
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(ct_swscanf(u"34 Größe", "%d %s", &a, word), 2);
    EXPECT_EQ(a, 34);
    EXPECT_STREQ(word, "Größe");
}
