#include "plugin_runtime/name_syntax.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

class NameSyntax : public ::testing::Test {
protected:
    void TearDown() override { name_extras_clear(); }
};

TEST_F(NameSyntax, ValidLengthWithExtrasAndTheBracketedSuffix) {
    struct Case {
        const char16_t* name;
        bool extras;
        int32_t length;
    };
    const Case cases[] = {
        {u"", false, 0},         {u"-abc", false, 0},   {u"ab_c-9", false, 6},   {u"ab c", false, 2},
        {u"ab*c", false, 2},     {u"ab*c", true, 4},    {u"a?b$", true, 4},      {u"part<12>", true, 8},
        {u"part<12>x", true, 7}, {u"part<12", true, 6}, {u"part<12>", false, 4}, {u"<x>", true, 0},
    };
    for (const Case& c : cases) {
        name_extras_clear();
        if (c.extras)
            name_extras_set_wildcards();
        EXPECT_EQ(name_valid_length(c.name, 0), c.length) << narrow(c.name) << " extras " << c.extras;
    }
    name_extras_set_wildcards();
    EXPECT_EQ(name_has_invalid_char(u"a*b", 0), 0);
    name_extras_clear();
    EXPECT_EQ(name_has_invalid_char(u"a*b", 0), 1);
}

TEST_F(NameSyntax, NonAsciiCountsOnlyWhenBothFlagsAreSet) {
    EXPECT_EQ(name_valid_length(u"a\u00e9b", 0), 1);
    EXPECT_EQ(name_valid_length(u"a\u00e9b", 1), 3);
    EXPECT_EQ(name_non_ascii_set(1), 0);
    EXPECT_EQ(name_non_ascii_active(), 0);
    EXPECT_EQ(name_non_ascii_enable(1), 0);
    EXPECT_EQ(name_non_ascii_active(), 1);
    EXPECT_EQ(name_valid_length_active(u"a\u00e9b"), 3);
    name_non_ascii_set(0);
    EXPECT_EQ(name_non_ascii_active(), 0);
    name_non_ascii_enable(0);
}

TEST_F(NameSyntax, NarrowAndCharacterTests) {
    struct Case {
        const char* name;
        int non_ascii;
        int invalid;
    };
    const Case cases[] = {
        {"ab_c-9", 0, 0},
        {"ab c", 0, 1},
        {"-ab", 0, 1},
        {"a\xc3\xa9"
         "b",
         0, 1},
        {"a\xc3\xa9"
         "b",
         1, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_has_invalid_char_narrow(c.name, c.non_ascii), c.invalid)
            << c.name << " " << c.non_ascii;
    EXPECT_EQ(char_is_name_char_narrow('_'), 1);
    EXPECT_EQ(char_is_name_char_narrow('.'), 0);
    EXPECT_EQ(char_is_name_char_narrow('\xe9'), 0);
    EXPECT_EQ(name_char_or_digit(u'\u00e9', 0), 0);
    EXPECT_EQ(name_char_or_digit(u'\u00e9', 1), 1);
    EXPECT_EQ(name_char_or_digit(u'.', 1), 0);
    name_non_ascii_set(1);
    name_non_ascii_enable(1);
    EXPECT_EQ(name_char_ok_active('\xe9'), 1);
    EXPECT_EQ(name_has_invalid_char_narrow_active("a\xc3\xa9"
                                                  "b"),
              0);
    EXPECT_EQ(name_has_invalid_char_active(u"a\u00e9b"), 0);
    name_non_ascii_set(0);
    name_non_ascii_enable(0);
    EXPECT_EQ(name_char_ok_active('\xe9'), 0);
    EXPECT_EQ(name_has_invalid_char_active(u"a\u00e9b"), 1);
}

TEST(NameQuotes, WhichNamesNeedQuotes) {
    struct Case {
        const char16_t* name;
        int plain, dash, dotted, spaced;
    };
    const Case cases[] = {
        {u"", 0, 0, 0, 0},    {u"abc_1-2", 0, 0, 0, 0}, {u"-abc", 0, 1, 1, 0}, {u"a.b", 1, 1, 0, 1},
        {u"a b", 1, 1, 1, 0}, {u"a\"b", 1, 1, 0, 1},    {u".ab", 1, 1, 0, 1},  {u"\u00e9t\u00e9", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_needs_quotes_w(c.name, 0), c.plain) << narrow(c.name);
        EXPECT_EQ(name_needs_quotes_dash_w(c.name), c.dash) << narrow(c.name);
        EXPECT_EQ(name_needs_quotes_dotted_w(c.name), c.dotted) << narrow(c.name);
        EXPECT_EQ(name_needs_quotes_spaced_w(c.name), c.spaced) << narrow(c.name);
    }
}

TEST(NameQuotes, TokensDropQuotesAndKeepQuotedSeparators) {
    const char16_t* text = u"  one \"two three\" 'it\"s' \"open";
    char16_t token[64];
    const char* expected[] = {"one", "two three", "it\"s"};
    for (const char* e : expected) {
        ASSERT_EQ(str_next_token_w(&text, nullptr, 64, token), NAME_TEXT_DONE);
        EXPECT_EQ(narrow(token), e);
    }
    EXPECT_EQ(str_next_token_w(&text, nullptr, 64, token), NAME_TEXT_OPEN_QUOTE);

    const char16_t* last = u"end";
    EXPECT_EQ(str_next_token_w(&last, nullptr, 64, token), NAME_TEXT_DONE);
    EXPECT_EQ(last, nullptr);
    const char16_t* longer = u"abcdef";
    EXPECT_EQ(str_next_token_w(&longer, nullptr, 4, token), NAME_TEXT_TRUNCATED);
    EXPECT_EQ(narrow(token), "abc");
    EXPECT_EQ(str_next_token_w(&longer, u" '", 64, token), NAME_TEXT_BAD_ARGUMENTS);
}

TEST(NameQuotes, QuotedTextsComeBackThroughTheTokenizer) {
    struct Case {
        const char16_t* text;
        const char* quoted;
    };
    const Case cases[] = {
        {u"plain", "plain"},
        {u"two words", "\"two words\""},
        {u"say \"hi\"", "'say \"hi\"'"},
        {u"it's", "\"it's\""},
        {u"a\"b'c", nullptr},
        {u"'x\" y'", nullptr},
    };
    for (const Case& c : cases) {
        char16_t out[64];
        ASSERT_EQ(str_quote_if_needed_w(c.text, nullptr, 64, out), NAME_TEXT_DONE) << narrow(c.text);
        if (c.quoted) {
            EXPECT_EQ(narrow(out), c.quoted);
        }
        const char16_t* cursor = out;
        char16_t token[64];
        ASSERT_EQ(str_next_token_w(&cursor, nullptr, 64, token), NAME_TEXT_DONE) << narrow(out);
        EXPECT_EQ(narrow(token), narrow(c.text)) << narrow(out);
    }
    char16_t small[8];
    EXPECT_EQ(str_quote_if_needed_w(u"a b c d", nullptr, 8, small), NAME_TEXT_TRUNCATED);
    EXPECT_EQ(str_quote_if_needed_w(u"abcdefgh", nullptr, 8, small), NAME_TEXT_BAD_ARGUMENTS);
}

TEST(NameQuotes, UnquoteAndBackslashDoubling) {
    struct Case {
        const char16_t* text;
        const char* out;
    };
    const Case unquote[] = {
        {u"\"abc\"", "abc"},
        {u"'abc'  \t", "abc"},
        {u"\"abc  ", "abc  "},
        {u"abc", "abc"},
    };
    for (const Case& c : unquote) {
        char16_t out[32];
        str_unquote_w(c.text, out);
        EXPECT_EQ(narrow(out), c.out) << narrow(c.text);
    }
    char16_t out[16];
    EXPECT_EQ(str_copy_doubling_backslash_w(u"a\\b", out, 3), NAME_TEXT_TRUNCATED);
    EXPECT_EQ(narrow(out), "a\\");
    EXPECT_EQ(str_copy_doubling_backslash_w(u"a\\b", out, 16), NAME_TEXT_DONE);
    EXPECT_EQ(narrow(out), "a\\\\b");
    EXPECT_EQ(str_copy_doubling_backslash_w(out, out, 16), NAME_TEXT_BAD_ARGUMENTS);
}

TEST(Escapes, UnescapeWithTheCharactersExchangedUndoesTheEscape) {
    const char* texts[] = {"a;b", "x|y;z", "%;|%", "", "||"};
    for (const char* t : texts) {
        char* e = str_escape(t, ';', '|', '%');
        EXPECT_EQ(std::strchr(e, ';'), nullptr) << t;
        char* back = str_unescape(e, '|', ';', '%');
        EXPECT_STREQ(back, t) << e;
        freemem(e);
        freemem(back);
    }
    char16_t* e = str_escape_w(u"a;b|", u';', u'|', u'%');
    EXPECT_EQ(narrow(e), "a|b%|");
    char16_t* back = str_unescape_w(e, u'|', u';', u'%');
    EXPECT_EQ(narrow(back), "a;b|");
    freemem(e);
    freemem(back);
}

TEST(WildcardRename, CapturesOfThePatternFillTheTemplate) {
    struct Case {
        const char16_t* pattern;
        const char16_t* templ;
        const char16_t* input;
        int ok;
        const char* out;
    };
    const Case cases[] = {
        {u"a*.prt", u"b*.prt", u"a12.prt", 1, "b12.prt"},
        {u"a*.prt", u"b*.prt", u"xa12.prt", 0, ""},
        {u"a*.prt", u"b*.prt", u"a12.prtx", 0, ""},
        {u"*_*", u"*-*", u"left_right", 1, "left-right"},
        {u"*_*", u"*", u"left_right", 0, ""},
        {u"x*", u"y*", u"x", 1, "y"},
        {u"*.asm", u"old_*.asm", u"box.asm", 1, "old_box.asm"},
    };
    for (const Case& c : cases) {
        char16_t out[160] = u"";
        EXPECT_EQ(wildcard_rename_w(c.pattern, c.templ, c.input, out), c.ok) << narrow(c.input);
        if (c.ok) {
            EXPECT_EQ(narrow(out), c.out);
        }
    }
}

TEST(TextSearch, IndexesAndCaseInsensitiveComparisons) {
    EXPECT_EQ(wcs_index(u"abcabc", u"ca"), 2);
    EXPECT_EQ(wcs_index(u"abc", u""), -1);
    EXPECT_EQ(wcs_index(u"abc", u"x"), -2);
    EXPECT_EQ(str_index("abcabc", "ca"), 2);
    EXPECT_EQ(str_index("abc", "x"), -1);
    EXPECT_EQ(str_index_nocase("xxAbC", "abc"), 2);
    EXPECT_EQ(str_index_nocase("ab", "abc"), -1);
    EXPECT_EQ(str_compare_nocase("Hello", "hELLO"), 0);
    EXPECT_LT(str_compare_nocase("abc", "ABD"), 0);
    EXPECT_GT(str_compare_nocase("abcd", "ABC"), 0);
    EXPECT_EQ(str_compare_nocase_n("abcX", "ABCy", 3), 0);
}

TEST(TextSearch, ArraySearches) {
    const char16_t* const wide[] = {u"Alpha", nullptr, u"beta", u"GammaRay", u"beta"};
    struct Case {
        int32_t first, last;
        const char16_t* text;
        int exact;
        int32_t found;
    };
    const Case cases[] = {
        {0, 4, u"beta", 1, 2},  {0, 4, u"BETA", 1, -1}, {0, 4, u"BETA", 0, 2}, {3, 4, u"beta", 1, 4},
        {0, 1, u"beta", 1, -1}, {0, 4, u"alpha", 0, 0}, {0, 4, u"", 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wstr_array_find_range(wide, c.first, c.last, c.text, c.exact), c.found) << narrow(c.text);
    EXPECT_EQ(wstr_array_find(wide, 5, u"gammaray", 0), 3);
    EXPECT_EQ(wstr_array_find_containing(wide, 5, 0, u"ray", 1), -1);
    EXPECT_EQ(wstr_array_find_containing(wide, 5, 0, u"ray", 0), 3);
    EXPECT_EQ(wstr_array_find_containing(wide, 5, 3, u"et", 1), 4);

    const char* const names[] = {"unit", "Unit", "scale"};
    const char* const values[] = {"mm", "inch", "2"};
    EXPECT_EQ(str_array_find(names, 3, "Unit", 1), 1);
    EXPECT_EQ(str_array_find(names, 3, "UNIT", 0), 0);
    EXPECT_EQ(str_array_find(names, 3, "depth", 0), -1);
    EXPECT_EQ(str_arrays_find_pair(names, "unit", values, "INCH", 3, 0), 1);
    EXPECT_EQ(str_arrays_find_pair(names, "unit", values, "INCH", 3, 1), -1);

    const char16_t* const same[] = {u"Alpha", nullptr, u"beta", u"GammaRay", u"beta"};
    const char16_t* const other[] = {u"Alpha", nullptr, u"betb", u"GammaRay", u"beta"};
    EXPECT_EQ(wstr_arrays_compare(wide, same, 5), 0);
    EXPECT_LT(wstr_arrays_compare(wide, other, 5), 0);
    EXPECT_EQ(wstr_arrays_compare(wide, other, 2), 0);

    EXPECT_EQ(str_flag_set(1), 0);
    EXPECT_EQ(str_flag_get(), 1);
    EXPECT_EQ(str_flag_set(0), 1);
}

TEST(TextTrim, TrimsMapsSpansAndDropsUnprintables) {
    char16_t a[] = u" \t text \t\n";
    wstr_trim_w(a);
    EXPECT_EQ(narrow(a), "text");
    char16_t b[] = u"line\r\r";
    wstr_cut_trailing_cr_w(b);
    EXPECT_EQ(narrow(b), "line");
    char16_t c[] = u"tub \001tub b\002tub";
    span_symbol_map_w(c);
    EXPECT_EQ(narrow(c), "tub \001\"!l~l\002tub");
    const char16_t* d = u"  \tx";
    wstr_skip_space_w(&d);
    EXPECT_EQ(narrow(d), "x");
    char out[16];
    char* end = str_copy_printable("a\001b\tc\x7f", out);
    EXPECT_STREQ(out, "ab\tc");
    EXPECT_EQ(end, out + 4);
}

} // namespace
