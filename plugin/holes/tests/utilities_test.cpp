/*
 * Checks the text helpers of the hole tables and the step columns that CTabelle::UserColumns
 * builds from parameters. The text tests run on a fake host that is reset and attached anew for
 * each of them, and most go through tables of input and expected text. The formatting functions
 * rewrite their buffer in place, so two small helpers copy the pattern into a buffer, call the
 * function and return the result. The column test needs no host and works on hole records built by
 * hand, with the global options saved before and put back at the end.
 */
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/tests/fake_host.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/parameter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The environment variable is set and the host reset before the attach. The reset matters to the
// path test, which counts the dialogs the host has recorded.
class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
    }
};

// The pattern is copied because FormatValue overwrites its buffer. std::u16string::copy writes no
// terminator, so the zero is set by hand; a pattern must stay below 256 characters.
std::u16string run_value(const char16_t* pattern, double value, int decimals) {
    char16_t text[256];
    std::u16string p(pattern);
    p.copy(text, p.size());
    text[p.size()] = 0;
    CUtilities::FormatValue(text, 256, u"D", value, decimals);
    return text;
}

// Works like run_value, but for FormatLimits, and hands its status out only to callers that ask
// for it.
std::u16string run_limits(const char16_t* pattern, double value, int decimals, int* status = nullptr) {
    char16_t text[256];
    std::u16string p(pattern);
    p.copy(text, p.size());
    text[p.size()] = 0;
    int s = CUtilities::FormatLimits(text, 256, u"D", value, decimals, 0, nullptr);
    if (status) {
        *status = s;
    }
    return text;
}

TEST_F(Texts, ValuesWithDecimalsAndSigns) {
    // The sign follows the value and not the rounded text: 0.00004 gives "+0.00" with two
    // decimals. A negative value that rounds to zero loses its minus and gets no plus either. With
    // -1 decimals 2.5 is written with just the digits it needs.
    struct Case {
        const char16_t* pattern;
        double value;
        int decimals;
        std::u16string expected;
    } cases[] = {
        {u"<D>|<+D>", 0.00004, 2, u"0.00|+0.00"},
        {u"<D>|<+D>", -0.00004, 2, u"0.00|0.00"},
        {u"<D> <d>", 2.5, -1, u"2.5 2.5"},
        {u"<+D>", -3, 1, u"-3.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_value(c.pattern, c.value, c.decimals), c.expected)
            << std::string(c.expected.begin(), c.expected.end());
    }
}

TEST_F(Texts, LimitsBySpec) {
    // The number after the semicolon beats the decimals passed in: "<D;2>" turns 10.5 into 10.50
    // even with 3. A negative count also drops the leading zero, so 0.25 becomes .25. MAX=3 writes
    // no trailing zeros. A count in parentheses is only a fallback: 2 becomes 2.000 when 3
    // decimals are passed and 2.0 when -1 is.
    struct Case {
        const char16_t* pattern;
        double value;
        int decimals;
        std::u16string expected;
    } cases[] = {
        {u"<D;2>", 10.5, 3, u"10.50"},    {u"<D;-2>", 0.25, 3, u".25"},
        {u"<D;MAX=3>", 10.5, 0, u"10.5"}, {u"<D;MAX=3>", 10.0, 0, u"10"},
        {u"<D;ALL>", 10.25, 0, u"10.25"}, {u"<+D;1>", 3, 0, u"+3.0"},
        {u"<+D;1>", -3, 0, u"-3.0"},      {u"<D;(1)>", 2, 3, u"2.000"},
        {u"<D;(1)>", 2, -1, u"2.0"},      {u"x <D;2> y <d;2>", 1, 0, u"x 1.00 y 1.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run_limits(c.pattern, c.value, c.decimals), c.expected)
            << std::string(c.expected.begin(), c.expected.end());
    }
    int status = 0;
    // A placeholder without its closing bracket and one for another letter both leave the text as
    // it was and return -4.
    EXPECT_EQ(run_limits(u"<D;2", 1, 0, &status), u"<D;2");
    EXPECT_EQ(status, -4);
    EXPECT_EQ(run_limits(u"<E;2>", 1, 0, &status), u"<E;2>");
    EXPECT_EQ(status, -4);
}

TEST_F(Texts, DateInThePattern) {
    std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    char expected[64];
    // strftime copies "Dd" through unchanged, which is the expectation: "dd" and "DD" both mean
    // the day, but mixed case is plain text.
    std::strftime(expected, sizeof expected, "%d.%m.%Y / %d/%m/%y / Dd", &local);
    char16_t out[256];
    ASSERT_EQ(CUtilities::FormatDate(u"dd.mm.yyyy / DD/MM/YY / Dd", out), 0);
    std::string got;
    for (const char16_t* p = out; *p; ++p) {
        got.push_back(static_cast<char>(*p));
    }
    EXPECT_EQ(got, expected);
}

TEST_F(Texts, ConfigPathsExpandOncePerVariable) {
    setenv("HOME_CFG", "/cfg", 1);
    // The value contains the variable's own name. Expanding it again and again would not come to
    // an end, so the expected result still has $SELF in it.
    setenv("SELF", "$SELF/x", 1);
    // Makes sure the variable is missing whatever environment the tests run in.
    unsetenv("NOT_SET_HERE");
    struct Case {
        const char16_t* path;
        int status;
        std::u16string expected;
    } cases[] = {
        {u"$HOME_CFG\\holes", 0, u"/cfg\\holes"},
        {u"$HOME_CFG/a/$HOME_CFG", 0, u"/cfg/a//cfg"},
        {u"$SELF", 0, u"$SELF/x"},
        {u"/plain/path", -12, u"/plain/path"},
        {u"$NOT_SET_HERE\\x", -12, u"$NOT_SET_HERE\\x"},
    };
    for (const Case& c : cases) {
        char16_t out[260];
        EXPECT_EQ(FileData::ExpandConfigPath(c.path, out, 260), c.status);
        EXPECT_EQ(std::u16string(out), c.expected);
    }
    // A path without a variable and a path with an unset one both return -12, but only the unset
    // variable brings up a dialog.
    ASSERT_EQ(fake_host::record().dialogs.size(), 1u);
    EXPECT_EQ(fake_host::record().dialogs[0], u"$NOT_SET_HERE - NOT FOUND");
}

TEST_F(Texts, ParameterPlaceholdersDirectionsAndLineEnds) {
    OzmModelitem item = {2, 1, nullptr};
    // The parameter's value is its own placeholder. The text must come back with it once, since a
    // replacement that searched its own output again would never finish.
    CKRZ_Parameter::Erzeuge(&item, 51, u"OZMI_REVISION", u"<PARAM=OZMI_REVISION>", 0, 0);
    char16_t text[256] = u"Rev <PARAM=OZMI_REVISION>, <PARAM=MISSING>";
    EXPECT_EQ(CUtilities::ReplaceParamPlaceholder(&item, text, 256), 0);
    EXPECT_EQ(std::u16string(text), u"Rev <PARAM=OZMI_REVISION>, MISSING=?");

    int flags[7];
    CUtilities::ParseDirections(u"+Z-Z?", flags);
    // Only the last three flags are set, by +Z, -Z and ?; the four before them belong to X and Y.
    EXPECT_EQ(std::vector<int>(flags, flags + 7), (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));

    char16_t line[16] = u"abc\r\n";
    CUtilities::StripLineEnd(line, 16);
    // Just the last character goes, so the carriage return before the line feed stays.
    EXPECT_EQ(std::u16string(line), u"abc\r");
    char16_t empty[4] = u"";
    // An empty text has no last character to take away and must stay empty.
    CUtilities::StripLineEnd(empty, 4);
    EXPECT_EQ(empty[0], 0);
}

// STAVOLEN: the steps a user-defined hole gives by parameters become cylinders in step order; the record
// keeps steps 1 and 2 and the thread; without the option nothing is added.
TEST(UserColumns, StepParametersBecomeCylindersAndTheFirstTwoStayOnTheRecord) {
    const SOptions saved = g_Options;
    auto add = [](SHoleData& hole, const char16_t* name, double value) {
        SParameter p;
        btk::u16::copy(p.szName, 32, std::u16string_view(name));
        p.iType = 50;
        p.dValue = value;
        hole.Parameters.Add(p);
    };
    SHoleData hole;
    // Only the first entry spells out std::pair; the element type of the list is deduced from it
    // and the other braces convert to it. Step 3 has a diameter but no U_T3, so its depth is
    // expected to be 0.
    for (auto [name, value] : {std::pair{u"U_DM1", 10.0}, {u"U_T1", 4.0}, {u"U_DM2", 8.0}, {u"U_T2", 5.0},
                               {u"U_DM3", 6.0}, {u"U_DG1", 12.0}, {u"U_TG1", 9.0}}) {
        add(hole, name, value);
    }
    // The run without the option works on a copy, so the original reaches the second run without
    // elements.
    SHoleData plain = hole;
    g_Options.STAVOLEN = 0;
    CTabelle::UserColumns(&plain);
    EXPECT_EQ(plain.Elements.GetSize(), 0);

    g_Options.STAVOLEN = 1;
    CTabelle::UserColumns(&hole);
    ASSERT_EQ(hole.Elements.GetSize(), 3);
    const double diameters[] = {10, 8, 6}, depths[] = {4, 5, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::u16string(hole.Elements[i].szKind), u"CYLINDER");
        EXPECT_EQ(std::u16string(hole.Elements[i].szNames[0]), std::u16string(g_Options.STAVOLEN_DM));
        EXPECT_EQ(hole.Elements[i].dValue, diameters[i]);
        EXPECT_EQ(hole.Elements[i].dDepth, depths[i]);
    }
    // The record has the first two steps only; the third is found just among the elements.
    EXPECT_EQ(hole.dStepDiameter[0], 10);
    EXPECT_EQ(hole.dStepDiameter[1], 8);
    EXPECT_EQ(hole.dStepDepth[0], 4);
    EXPECT_EQ(hole.dStepDepth[1], 5);
    EXPECT_EQ(hole.dThreadDiameter, 12);
    EXPECT_EQ(hole.dThreadDepth, 9);
    // A copy of the record carries the steps too (the tables take copies).
    SHoleData copy = hole;
    EXPECT_EQ(copy.dStepDepth[1], 5);
    g_Options = saved;
}

} // namespace
