#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/fake_host.h"
#include "plugin/config/options.h"
#include "plugin/tables/tabelle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(Condition, LinesGiveNameOperatorLimitAndText) {
    struct Case {
        const char16_t* line;
        int result;
        const char* name;
        int op;
        double limit;
        const char* text;
    };
    const Case cases[] = {
        {u"D >= 5", 0, "D", 4, 5, ""},     {u"D = H7", 0, "D", 1, 9999999.0, "H7"},
        {u"D=10H7", 0, "D", 1, 10, "H7"},  {u"T <= 2.5", 0, "T", 5, 2.5, ""},
        {u"T =< 2.5", 0, "T", 5, 2.5, ""}, {u"D > 3 mm", 0, "D", 2, 3, "mm"},
        {u"D < -.5", 0, "D", 3, -0.5, ""}, {u"D", -4, "D", 0, 9999999.0, ""},
        {u"-", -4, "-", 0, 9999999.0, ""}, {u"- ", -4, "-", 0, 9999999.0, ""},
        {u"", -1, "", 0, 9999999.0, ""},   {u"D > x!", 0, "D", 2, 9999999.0, "x!"},
    };
    for (const Case& c : cases) {
        char16_t name[256];
        double limit = 0;
        int op = -1;
        std::u16string text;
        EXPECT_EQ(SElement::ReadCondition(c.line, name, &limit, &op, &text), c.result)
            << btk::u16::narrow(c.line);
        EXPECT_EQ(btk::u16::narrow(btk::u16::view(name)), c.name) << btk::u16::narrow(c.line);
        EXPECT_EQ(op, c.op) << btk::u16::narrow(c.line);
        EXPECT_DOUBLE_EQ(limit, c.limit) << btk::u16::narrow(c.line);
        EXPECT_EQ(btk::u16::narrow(text), c.text) << btk::u16::narrow(c.line);
    }
}

TEST(Condition, WithoutTextASecondWordOfLettersIsNoValue) {
    char16_t name[256];
    double limit = 0;
    int op = 0;
    EXPECT_EQ(SElement::ReadCondition(u"D = H7", name, &limit, &op), -4);
}

TEST(ThreadNames, FromTheFileOrMetricByDiameter) {
    setenv("TVQ_STARTUP", "NO", 1);
    fake_host::reset();
    fs::path dir = fs::current_path() / "threads";
    fs::create_directories(dir / "text" / "usascii");
    ASSERT_EQ(fake_host::attach("31", "2012130", dir.c_str(), 6), 0);
    std::ofstream(dir / "holechart_threadnames.cfg") << "!comment 21\nG1/2 21\nNG10 10.5\n";
    setenv("TVQ_USER_CONFIG_PATH", dir.c_str(), 1);
    struct Case {
        double diameter;
        const char* name;
    };
    for (const Case& c : {Case{21.00005, "G1/2"}, Case{21.0002, "M21.0002"}, Case{10, "M10"},
                          Case{10.5, "NG10"}, Case{9.99995, "M9.99995"}}) {
        char16_t name[64];
        EXPECT_EQ(CTabelle::ThreadNameLookup(c.diameter, name, 64), 0);
        EXPECT_EQ(btk::u16::narrow(btk::u16::view(name)), c.name) << c.diameter;
    }
    btk::u16::copy(g_Options.DIAMETER_FOR_THREADNAMES, 256, u"HOLE");
    double hole = 21;
    char16_t name[64];
    CTabelle::ThreadNameLookup(24, name, 64, &hole);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(name)), "G1/2");
    fs::remove(dir / "holechart_threadnames.cfg");
    CTabelle::ThreadNameLookup(24, name, 64, &hole);
    EXPECT_EQ(name[0], 0);
    unsetenv("TVQ_USER_CONFIG_PATH");
}

} // namespace
