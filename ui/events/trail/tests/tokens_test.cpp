#include "ui/events/trail/tokens.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TrailTokens, EscapesAndBreaks) {
    EXPECT_EQ(_ui_parser_write_wstr(u"a`b\"c\\"), u" `a\\`b\\\"c\\\\`");
    const std::u16string letters(100, u'x');
    const std::u16string written = _ui_parser_write_wstr(letters);
    EXPECT_EQ(written, u" `" + std::u16string(76, u'x') + u"\\\n" + std::u16string(24, u'x') + u"`");
    std::u16string bang(76, u'y');
    bang += u"!z";
    EXPECT_EQ(_ui_parser_write_wstr(bang), u" `" + std::u16string(76, u'y') + u"\\\n\\!z`");
}

TEST(TrailTokens, Reading) {
    struct Case {
        std::u16string text;
        int result;
        std::u16string value;
        std::u16string rest;
    };
    const Case cases[] = {
        {u" `x y` rest", 1, u"x y", u"rest"}, {u"abc", -1, u"", u""},
        {u"\\q next", 1, u"q", u"next"},      {u"\"mixed` tail", 1, u"mixed", u"tail"},
        {u"`a\\nb\\z`", 1, u"a\nb\x1A", u""},
    };
    for (const Case& c : cases) {
        const char16_t* at = c.text.c_str();
        std::u16string value;
        EXPECT_EQ(_ui_parser_read_wstr(&at, &value), c.result) << std::string(c.text.begin(), c.text.end());
        if (c.result == 1) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(std::u16string(at), c.rest);
        }
    }
}

TEST(TrailTokens, NarrowTextsRoundTrip) {
    const std::string texts[] = {"plain", std::string("ab\xC3", 3) + "\xFF", "x\xEE\x80\x80y"};
    for (const std::string& text : texts) {
        const std::u16string token = _ui_parser_write_str(text.c_str());
        const char16_t* at = token.c_str();
        std::string back;
        ASSERT_EQ(_ui_parser_read_str(&at, &back), 1);
        EXPECT_EQ(back, text);
    }
}

// A narrow token read straight into bytes (every character ASCII) ends where the wide read ends
// and holds what narrowing the wide token gives; tokens with other characters, the byte marker, an
// unclosed quote or no token at all take the general path and answer as it does.
TEST(TrailTokens, NarrowReadsAnswerAsTheWideReadNarrowed) {
    const std::u16string cases[] = {
        u"`bench` `name` `value 1`",
        u"  plain next",
        u"`x y`rest",
        u"\\q next",
        u"\"mixed` tail",
        u"`a\\nb\\z\\``",
        u"`tab\there` x",
        u"``",
        u"`\x7F\x01`",
        u"`caf\u00E9` after",
        u"`\u00E9`",
        u"`abc\u4E2D`",
        u"`x\uE000\u00FF`",
        u"`unclosed",
        u"abc",
        u"   ",
        u"",
    };
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        const char16_t* wide_at = text.c_str();
        std::u16string wide;
        const int wide_result = _ui_parser_read_wstr(&wide_at, &wide);
        const char16_t* narrow_at = text.c_str();
        std::string narrow = "untouched";
        const int narrow_result = _ui_parser_read_str(&narrow_at, &narrow);
        ASSERT_EQ(narrow_result, wide_result);
        EXPECT_EQ(narrow_at, wide_at) << "where the next token starts";
        EXPECT_EQ(narrow, wide_result == 1 ? _ui_parser_narrow_of(wide) : "untouched");
    }
}

// A line converts as the general conversions convert it, whether it is ASCII throughout (every
// character from 1 to 127), holds other characters, bytes that do not convert, or a NUL.
TEST(TrailTokens, LinesConvertAsTheGeneralConversionsConvertThem) {
    std::string ascii;
    for (int c = 1; c < 128; ++c) {
        ascii += char(c);
    }
    const std::string lines[] = {"",
                                 ascii,
                                 "~ Input `bench` `name` `value number 1`\n",
                                 "~ Input `d` `f` `caf\xC3\xA9`",
                                 "bad \xFF\xFE byte",
                                 std::string("nul\0inside", 10),
                                 "\xE4\xB8\xAD"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const std::u16string wide = _ui_trail_widen_line(line);
        EXPECT_EQ(wide, btk::u16::widen_or_bytes(line));
        EXPECT_EQ(_ui_trail_narrow_line(wide), btk::u16::narrow(wide));
    }
    const std::u16string texts[] = {u"", u"plain", u"\u00E9t\u00E9", u"x\uE000y", std::u16string(u"a\0b", 3)};
    for (const std::u16string& text : texts) {
        EXPECT_EQ(_ui_trail_narrow_line(text), btk::u16::narrow(text));
    }
}

TEST(TrailTokens, Numbers) {
    const char16_t* at = u" 42  -7 x 9";
    int32_t value = 0;
    EXPECT_EQ(_ui_parser_read_int(&at, &value), 1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(_ui_parser_read_int(&at, &value), 1);
    EXPECT_EQ(value, -7);
    // A word that is no number reads as 0 and is passed over; only the end of the text fails.
    EXPECT_EQ(_ui_parser_read_int(&at, &value), 1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(_ui_parser_read_int(&at, &value), 1);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(_ui_parser_read_int(&at, &value), -1);
    double number = 5;
    at = u" none 2.5";
    EXPECT_EQ(_ui_parser_read_double(&at, &number), 1);
    EXPECT_EQ(number, 0.0);
    EXPECT_EQ(_ui_parser_read_double(&at, &number), 1);
    EXPECT_EQ(number, 2.5);
    EXPECT_EQ(_ui_parser_write_int(5), u" 5");
    const double d = 1.5;
    EXPECT_EQ(_ui_parser_write_double(&d), u" 1.500000");
}

// Numbers outside 32 bits are refused, with the cursor left in place, instead of wrapping into
// another value (99999999999 would read as 1215752191, 4294967296123 as 123).
TEST(TrailTokens, IntegersOutsideThirtyTwoBitsAreRefused) {
    struct Case {
        const char16_t* text;
        int result;
        int32_t value;
    } const cases[] = {
        {u" 2147483647", 1, 2147483647},
        {u" -2147483648", 1, -2147483647 - 1},
        {u" 2147483648", -1, 0},
        {u" -2147483649", -1, 0},
        {u" 99999999999", -1, 0},
        {u" 4294967296123", -1, 0},
        {u" 99999999999999999999999", -1, 0},
        {u" -99999999999999999999999", -1, 0},
    };
    for (const Case& c : cases) {
        const char16_t* at = c.text;
        int32_t value = 5;
        EXPECT_EQ(_ui_parser_read_int(&at, &value), c.result) << std::u16string(c.text).size();
        EXPECT_EQ(value, c.value) << std::u16string(c.text).size();
        if (c.result == -1) {
            EXPECT_EQ(at, c.text) << "the cursor stays";
        }
    }
    // A count that would wrap to 1 no longer reads one element.
    ui_trail_value array;
    const char16_t* at = u" 4294967297 7";
    EXPECT_EQ(_ui_parser_build_read_array(&at, &array, 1), -1);
    EXPECT_TRUE(array.ints.empty());
}

TEST(TrailTokens, Arrays) {
    ui_trail_value value;
    const char16_t* at = u" 0 rest";
    EXPECT_EQ(_ui_parser_build_read_array(&at, &value, 1), 0);
    EXPECT_EQ(std::u16string(at), u"rest");
    // A huge count before three elements fails before anything is allocated.
    at = u" 1000000000 1 2 3";
    EXPECT_EQ(_ui_parser_build_read_array(&at, &value, 1), -1);
    at = u" 4 1 2 3";
    EXPECT_EQ(_ui_parser_build_read_array(&at, &value, 1), -1);
    at = u" 3 `a` `b c` `d`";
    ASSERT_EQ(_ui_parser_build_read_array(&at, &value, 3), 3);
    EXPECT_EQ(value.texts[1], "b c");
    ui_trail_value many;
    many.ints.assign(40, 12345);
    const std::u16string written = _ui_parser_build_write_array(many, 1);
    size_t piece = 0;
    for (size_t at_break = written.find(u"\\\n"); at_break != std::u16string::npos;
         at_break = written.find(u"\\\n", piece)) {
        EXPECT_LE(at_break - piece, 78u);
        piece = at_break + 2;
    }
    const char16_t* back = written.c_str();
    std::u16string joined;
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] == u'\\' && i + 1 < written.size() && written[i + 1] == u'\n') {
            ++i;
            continue;
        }
        joined += written[i];
    }
    back = joined.c_str();
    ui_trail_value read;
    ASSERT_EQ(_ui_parser_build_read_array(&back, &read, 1), 40);
    EXPECT_EQ(read.ints, many.ints);
    EXPECT_EQ(_ui_parser_reader_of_type(5), nullptr);
    EXPECT_NE(_ui_parser_writer_of_type(0x104), nullptr);
}

} // namespace
