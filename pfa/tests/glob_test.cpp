// The file-name matcher against a table of cases. Rows marked kFnmatch are
// also compared with glibc's fnmatch(3) at run time; kGlob rows hold what
// glob(3) with GLOB_BRACE gave for a folder holding only that name (which
// applies the leading-dot rule); kOwn rows are where this matcher's own rules
// differ from both, each with its reason. The rows without braces, escapes
// or the dot rule were also checked once with Python's fnmatch.fnmatchcase,
// which agrees with them except for "[a-" against "[a-" (Python takes an
// unclosed '[' literally; fnmatch(3) and this matcher fail the set).
#include "pfa/pfa_glob.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <gtest/gtest.h>

#include <fnmatch.h>
#include <string>

namespace {

enum Ref { kFnmatch, kGlob, kOwn };

struct GlobCase {
    const char* pattern;
    const char* string;
    int leading_dot;
    int expected;
    Ref ref;
};

const GlobCase kCases[] = {
    {"*.prt", "a.prt", 0, 1, kFnmatch},
    {"*.prt", "a.prt.3", 0, 0, kFnmatch},
    {"*.prt*", "a.prt", 0, 1, kFnmatch},
    {"*.prt*", "a.prt.3", 0, 1, kFnmatch},
    {"*", ".profile", 1, 0, kFnmatch},
    {"*", ".profile", 0, 1, kFnmatch},
    {".*", ".profile", 1, 1, kFnmatch},
    {"?profile", ".profile", 1, 0, kFnmatch},
    // Only '*' and '?' are held back by the dot rule; a set may name the dot.
    {"[.]profile", ".profile", 1, 1, kOwn},
    {"*", "abc", 0, 1, kFnmatch},
    {"", "", 0, 1, kFnmatch},
    {"", "a", 0, 0, kFnmatch},
    {"a", "", 0, 0, kFnmatch},
    {"*", "", 0, 1, kFnmatch},
    {"?", "", 0, 0, kFnmatch},
    {"a?c", "abc", 0, 1, kFnmatch},
    {"a?c", "ac", 0, 0, kFnmatch},
    {"[a-c]x", "bx", 0, 1, kFnmatch},
    {"[!a-c]x", "bx", 0, 0, kFnmatch},
    {"[!a-c]x", "dx", 0, 1, kFnmatch},
    {"[]]", "]", 0, 1, kFnmatch},
    {"[]a]", "a", 0, 1, kFnmatch},
    {"[!]]", "]", 0, 0, kFnmatch},
    {"[!]]", "x", 0, 1, kFnmatch},
    {"[a-", "a", 0, 0, kFnmatch},
    {"[a-", "[a-", 0, 0, kFnmatch},
    {"[abc", "a", 0, 0, kFnmatch},
    {"[a-]]", "-]", 0, 1, kFnmatch},
    {"[a\\]]", "]]", 0, 0, kFnmatch},
    {"[\\]]", "]", 0, 1, kFnmatch},
    {"[\\!a]", "!", 0, 1, kFnmatch},
    {"a\\*", "a*", 0, 1, kFnmatch},
    {"a\\*", "ab", 0, 0, kFnmatch},
    {"a\\\\*", "a\\xyz", 0, 1, kFnmatch},
    {"\\*.prt", "*.prt", 0, 1, kFnmatch},
    {"\\*.prt", "a.prt", 0, 0, kFnmatch},
    {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", 0, 1, kFnmatch},
    {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, 0, kFnmatch},
    {"*a*b*c", "xaybzc", 0, 1, kFnmatch},
    {"*a*b*c", "xaybzcd", 0, 0, kFnmatch},
    {"**a", "ba", 0, 1, kFnmatch},
    {"*?", "a", 0, 1, kFnmatch},
    {"*?", "", 0, 0, kFnmatch},
    {"*??*", "a", 0, 0, kFnmatch},
    {"*[0-9]", "file7", 0, 1, kFnmatch},
    {"*[0-9]", "file", 0, 0, kFnmatch},
    {"a*b?c", "axxbyc", 0, 1, kFnmatch},
    {"a*b?c", "axxbc", 0, 0, kFnmatch},
    {"Box.PRT", "box.prt", 0, 0, kFnmatch},
    {"*.[pP][rR][tT]", "PART.PRT", 0, 1, kFnmatch},
    {"[{]", "{", 0, 1, kFnmatch},
    {"{prt,asm}", "asm", 1, 1, kGlob},
    {"{prt,asm}", "drw", 1, 0, kGlob},
    {"*.{prt,asm}", "box.prt", 1, 1, kGlob},
    {"*.{prt,asm}", "box.drw", 1, 0, kGlob},
    {"a{b,bc}d", "abd", 1, 1, kGlob},
    // The first alternative that fits is kept: "b" is taken and "cd" does
    // not follow ("bc" is not tried), where glob expands both.
    {"a{b,bc}d", "abcd", 1, 0, kOwn},
    {"x{,y}", "x", 1, 1, kGlob},
    // The empty alternative fits first and is kept; "y" is left over.
    {"x{,y}", "xy", 1, 0, kOwn},
    {"x*{,y}", "x", 1, 1, kGlob},
    {"{a,b}{c,d}", "bd", 1, 1, kGlob},
    {"*{a,b}", "xxb", 1, 1, kGlob},
    {"*{ab,b}c", "xabc", 1, 1, kGlob},
    {"*{abcd,c}*dc", "abcdc", 1, 1, kGlob},
    {"{x", "x", 1, 0, kGlob},
};

TEST(PfaGlob, MatchesTableInBothForms) {
    for (const GlobCase& c : kCases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.string + (c.leading_dot ? " (dot rule)" : ""));
        EXPECT_EQ(ozm_glob_match(c.pattern, c.string, c.leading_dot), c.expected);
        const std::u16string wp = btk::u16::widen(c.pattern), ws = btk::u16::widen(c.string);
        EXPECT_EQ(ozm_glob_match_w(wp.c_str(), ws.c_str(), c.leading_dot), c.expected);
        if (c.ref == kFnmatch) {
            const int reference = fnmatch(c.pattern, c.string, c.leading_dot ? FNM_PERIOD : 0) == 0;
            EXPECT_EQ(reference, c.expected) << "fnmatch disagrees with the table";
        }
    }
}

TEST(PfaGlob, WorstCaseBacktrackingStaysQuick) {
    // Exponential backtracking would not finish this within the test's time.
    const std::string name(20000, 'a');
    EXPECT_EQ(ozm_glob_match("*a*a*a*a*a*a*a*a*a*b", name.c_str(), 0), 0);
    EXPECT_EQ(ozm_glob_match("*a*a*a*a*a*{b,c}", name.c_str(), 0), 0);
    EXPECT_EQ(ozm_glob_match("*a*a*a*a*a*{b,a}", name.c_str(), 0), 1);
}

TEST(PfaGlob, AfterStarStep) {
    EXPECT_EQ(ozm_glob_match_after_star(".prt", "box.prt", 0), 1);
    EXPECT_EQ(ozm_glob_match_after_star("?.prt", ".prt", 0), 0);
    EXPECT_EQ(ozm_glob_match_after_star_w(u"{a,b}", u"xxa", 0), 1);
}

TEST(PfaGlob, WildcardTest) {
    struct Case {
        const char16_t* text;
        int expected;
    };
    const Case cases[] = {{u"a\\*b", 0}, {u"a{b", 1},   {u"plain.prt", 0}, {u"a?", 1},
                          {u"[x]", 1},   {u"end\\", 0}, {u"\\\\*", 1},     {u"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(pfa_has_wildcards(c.text), c.expected) << btk::u16::narrow(c.text);
    }
    EXPECT_EQ(pfa_has_wildcards(nullptr), 0);
}

TEST(PfaGlob, CaseConversionInPlace) {
    char text[] = "Box.Prt";
    ct_strupr(text, text);
    EXPECT_STREQ(text, "BOX.PRT");
    char out[sizeof text];
    ct_strlwr(text, out);
    EXPECT_STREQ(out, "box.prt");
    char umlaut[] = "\xc3\x84rger";
    ConvertCase_BothEncodings(umlaut, umlaut, 0);
    EXPECT_STREQ(umlaut, "\xc3\xa4rger");
}

} // namespace
