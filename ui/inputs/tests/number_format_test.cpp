// The number texts of the numeric fields: which formats a resource may give for a double, what they
// print, and the plain integer reading that saturates.
#include "ui/inputs/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(NumberFormat, AcceptsOnlyOneConversionOfADouble) {
    struct Case {
        const char* format;
        bool valid;
    };
    // Plain text and %% may surround the conversion, but exactly one must be there: "%%" alone
    // takes no double and "%f%f" would take two. A star is accepted as the precision and refused
    // as the width. Width and precision pass at 999 and are refused at 1000.
    const Case cases[] = {
        {"%.*lf", true},       {"%8.3e", true},    {"x=%.*lf%%", true}, {"%-+ #0g", true},
        {"%G mm", true},       {"%lf", true},      {"%s", false},       {"%n", false},
        {"%d", false},         {"%f%f", false},    {"", false},         {"%%", false},
        {"%Lf", false},        {"%llf", false},    {"%*f", false},      {"%1000f", false},
        {"%.1000f", false},    {"%999.999f", true}, {"%", false},       {"abc %f %", false},
        {"%hf", false},        {"%1$f", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(number_format_is_valid(c.format), c.valid) << '"' << c.format << '"';
    }
    EXPECT_FALSE(number_format_is_valid(nullptr));
}

TEST(NumberFormat, DoublesFollowTheDigitsRule) {
    struct Case {
        const char* format;
        int digits;
        double value;
        const char* text;
    };
    // Digits of 0 or -1 give six decimals, as printf does by default. Digits reach only a starred
    // precision, so "%8.3e" keeps its own 3. The empty format prints like "%.*lf" although the
    // validity check refuses it, while "%d" yields an empty text. 2.25 is exact in binary, so one
    // decimal is a tie and goes to the even 2.2.
    const Case cases[] = {
        {"%.*lf", 2, 1.23456, "1.23"},
        {"%.*lf", -1, 1.5, "1.500000"},
        {"%.*lf", 0, 1.5, "1.500000"},
        {"", 3, 2.0, "2.000"},
        {"", 0, 2.0, "2.000000"},
        {"%8.3e", 2, 1.5, "1.500e+00"},
        {"x=%.*lf%%", 1, 2.25, "x=2.2%"},
        {"%.*lf", 127, 1.0, nullptr},
        {"%d", 2, 1.0, ""},
    };
    for (const Case& c : cases) {
        const std::string text = number_format_double(c.format, c.digits, c.value);
        if (c.text == nullptr) {
            EXPECT_EQ(text.size(), size_t(2 + 127)) << "127 decimals are not cut";
        } else {
            EXPECT_EQ(text, c.text) << '"' << c.format << "\" digits " << c.digits;
        }
    }
    // The largest double has 309 digits before the point; the point and six decimals make 316.
    EXPECT_EQ(number_format_double("%f", 0, std::numeric_limits<double>::max()).size(), size_t(316));
}

TEST(NumberFormat, IntegersPadToTheDigits) {
    EXPECT_EQ(number_format_integer(0, 7), "7");
    EXPECT_EQ(number_format_integer(3, 7), "007");
    // The sign comes on top of the digits, so three digits give four characters here.
    EXPECT_EQ(number_format_integer(3, -7), "-007");
    EXPECT_EQ(number_format_integer(127, 1).size(), size_t(127));
}

TEST(NumberFormat, PlainIntegerTextsSaturate) {
    struct Case {
        const char16_t* text;
        bool read;
        int32_t value;
    };
    // Saturation is symmetric: the low end stops at -2147483647, one above the smallest int32_t.
    // Spaces may surround the number but not split it.
    const Case cases[] = {
        {u"42", true, 42},
        {u" -17 ", true, -17},
        {u"+3", true, 3},
        {u"2147483647", true, 2147483647},
        {u"2147483648", true, 2147483647},
        {u"99999999999999999999999999", true, 2147483647},
        {u"-99999999999999999999999999", true, -2147483647},
        {u"", false, 0},
        {u"-", false, 0},
        {u"12a", false, 0},
        {u"1 2", false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(number_read_integer(c.text, &value), c.read);
        EXPECT_EQ(value, c.value);
    }
}

} // namespace
