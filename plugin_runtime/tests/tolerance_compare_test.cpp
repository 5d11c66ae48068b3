#include "plugin_runtime/tolerance_compare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder of its own, where the report "dbgfile.dat" lands.
class ToleranceCompare : public testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        dir_ = home_ / "tolerance_compare";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
    }
    void TearDown() override { fs::current_path(home_); }

    static void write(const char* name, const std::string& text) { std::ofstream(name) << text; }
    static std::string report() {
        std::ifstream in("dbgfile.dat");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int files(const std::string& one, const std::string& two, int check_blanks = 0, int mixed = 0) {
        write("one.txt", one);
        write("two.txt", two);
        return tol_compare_files("one.txt", "two.txt", check_blanks, mixed, 1e-5, 1e-6);
    }

    fs::path home_;
    fs::path dir_;
};

TEST_F(ToleranceCompare, ComparesLinesFieldByField) {
    struct Case {
        const char* one;
        const char* two;
        int check_blanks;
        int mixed;
        int expected;
    };
    const Case cases[] = {
        {"1.0000001\n", "1.0000002\n", 0, 0, 0},
        {"100.0\n", "100.001\n", 0, 0, 1},
        {"a * 3\n", "a xyz 3\n", 0, 0, 0},
        {"a b 3\n", "a * 3\n", 0, 0, 0},
        {"1.5D3\n", "1.5e+03\n", 0, 0, 0},
        {"1.5d3 x\n", "1500.0 x\n", 0, 0, 0},
        {"2E5\n", "2.0e+5\n", 0, 0, 0},
        {"1.5-2.5\n", "1.5 -2.5\n", 0, 0, 0},
        {"(1,2)\tx\n", "1 2 x\n", 0, 0, 0},
        {"&\n", "1 2 3\n", 0, 0, 0},
        {"1 2 3\n", " , & \n", 0, 0, 0},
        {"! a comment\n\n1 2\n", "1 2\n   ! another\n\n", 0, 0, 0},
        {"<skipped\nx<skipped\n7\n", "7\n", 0, 0, 0},
        {"3\n", "3.0\n", 0, 1, 0},
        {"3\n", "3.0\n", 0, 0, 1},
        {"3.0\n", "3\n", 0, 1, 0},
        {"0\n", "abc\n", 0, 1, 1},
        {"0.0\n", "abc\n", 0, 1, 1},
        {"5\n", "6\n", 0, 0, 1},
        {"a  b\n", "a b\n", 1, 0, 1},
        {"a  b\n", "a b\n", 0, 0, 0},
        {"run_1.log\n", "run_?.log\n", 0, 0, 0},
        {"run_12.log\n", "run_?.log\n", 0, 0, 1},
        {"Text\n", "text\n", 0, 0, 1},
        {"1 2 3\n", "1 2\n", 0, 0, 1},
        {"99999999999999999999\n", "99999999999999999999\n", 0, 0, 0},
        {"99999999999999999999\n", "99999999999999999998\n", 0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files(c.one, c.two, c.check_blanks, c.mixed), c.expected) << c.one << " | " << c.two;
    }
}

TEST_F(ToleranceCompare, ControlLinesChangeTheTolerances) {
    struct Case {
        const char* one;
        const char* two;
        int expected;
    };
    const Case cases[] = {
        {"<< ABS_EPS = 1.0e-3\n0.0\n", "0.0005\n", 0},
        {"<< ABS_EPS = 1\n0.0\n", "0.0005\n", 1}, // an integer is not taken
        {"<< abs_eps 1.0e-3 !! note\n0.0\n", "0.0005\n", 0},
        {"0.0\n", "<< ABS_EPS = 1.0e-3\n0.0005\n", 0},
        {"<< ABS_EPS = 1.0e-3 REL_EPS = 1.0e-3\n5.0\n", "5.0005\n", 0},
        {"<< REL_EPS = 1.0e-4 ABS_EPS = 1.0e-3\n5.0\n", "5.0002\n", 0},
        {"<< ABS_EPS = 1.0e-4 REL_EPS = 1.0e-3\n5.0\n", "5.0002\n", 1},
        {"<< mp_eps = 1.0e-3\n<< ABS_EPS = 1.0e-3\n5.0\n", "5.0005\n", 0},
        {"<< ABS_EPS = 1.0e-3 2.0e-3\n0.0\n", "0.0005\n", 1}, // two reals for one keyword
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files(c.one, c.two), c.expected) << c.one << " | " << c.two;
    }
}

TEST_F(ToleranceCompare, ReportsDifferencesAndCounts) {
    EXPECT_EQ(files("1 2\n100.0\n7\n", "1 2\n100.001\n"), 1);
    const std::string text = report();
    EXPECT_NE(text.find("***** Tolerance Compare File *****"), std::string::npos);
    EXPECT_NE(text.find("File_1: one.txt     File_2: two.txt"), std::string::npos);
    EXPECT_NE(text.find("\nLine: 2    Differ: 100.0   100.001"), std::string::npos);
    EXPECT_NE(text.find("     !!! Line Counts Are Different !!!\n     File_1 : 3    File_2 = 2\n"),
              std::string::npos);
    EXPECT_NE(text.find("     Total num of diff lines: 1\n"), std::string::npos);
}

TEST_F(ToleranceCompare, ReportsBlankCountsAndTheRestOfALongerLine) {
    EXPECT_EQ(files("a  b\nx y z\n", "a b\nx\n", 1), 1);
    const std::string text = report();
    EXPECT_NE(text.find("\nLine: 1    Differ:  2 blanks     1 blanks "), std::string::npos);
    EXPECT_NE(text.find("\nLine: 2    Differ: y z\n    "), std::string::npos);
}

TEST_F(ToleranceCompare, MatchingFilesWriteNoReport) {
    EXPECT_EQ(files("1 2\n", "1 2\n"), 0);
    EXPECT_FALSE(fs::exists("dbgfile.dat"));
}

TEST_F(ToleranceCompare, AMissingFileGivesNine) {
    write("one.txt", "1\n");
    EXPECT_EQ(tol_compare_files("one.txt", "none.txt", 0, 0, 1e-5, 1e-6), 9);
    EXPECT_EQ(tol_compare_line_sets("none.txt", "one.txt", 0, 0, 1e-5, 1e-6), 9);
    EXPECT_EQ(tol_compare_fixed_layout("none.txt", "one.txt"), 9);
}

TEST_F(ToleranceCompare, LineSetsIgnoreTheOrder) {
    write("one.txt", "a 1.0\nb 2.0\n! note\nc 3.0\n");
    write("two.txt", "c 3.0000001\na 1.0\nb 2.0\n");
    EXPECT_EQ(tol_compare_line_sets("one.txt", "two.txt", 0, 0, 1e-5, 1e-6), 0);
    write("two.txt", "c 3.0\na 1.0\nd 2.0\n");
    EXPECT_EQ(tol_compare_line_sets("one.txt", "two.txt", 0, 0, 1e-5, 1e-6), 1);
    const std::string text = report();
    EXPECT_NE(text.find("\nLine: 2    Differ: <   b 2.0\n"), std::string::npos);
    EXPECT_NE(text.find("\nLine: 3    Differ: >   d 2.0\n"), std::string::npos);
    EXPECT_NE(text.find("     Total num of diff lines: 1\n"), std::string::npos);
}

// Twenty-six lines of three reals (two at line 2); `line` (1-based) of the second file is replaced.
std::string fixed_file(int line = 0, const std::string& text = "") {
    std::string out;
    for (int i = 1; i <= 26; ++i) {
        out += i == line ? text : (i == 2 ? "1000.0 1.0\n" : "1.0 2.0 3.0\n");
    }
    return out;
}

TEST_F(ToleranceCompare, FixedLayoutScalesTolerancesByLine) {
    struct Case {
        int line;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {0, "", 0},
        {6, "1.00005 2.0 3.0\n", 1}, // relative to 1e-5
        {7, "1.00005 2.0 3.0\n", 0}, // scaled by the cube root of 1000
        {22, "1.000015 2.0 3.0\n", 0},
        {21, "1.000015 2.0 3.0\n", 1},
        {26, "1.0002 2.0 3.0\n", 0},
        {26, "1.003 2.0 3.0\n", 1},
        {5, "1.0 2.0\n", 1}, // another count of reals
        {11, "1.0 2.0 3.1\n", 1},
        {17, "1.0 2.00001 3.0\n", 0},
        {17, "1.0 2.0001 3.0\n", 1},
    };
    for (const Case& c : cases) {
        write("one.txt", fixed_file());
        write("two.txt", fixed_file(c.line, c.text));
        EXPECT_EQ(tol_compare_fixed_layout("one.txt", "two.txt"), c.expected) << c.line << " " << c.text;
    }
}

TEST_F(ToleranceCompare, FixedLayoutReportsMatrixRows) {
    write("one.txt", fixed_file());
    write("two.txt", fixed_file(12, "1.0 2.5 3.0\n"));
    EXPECT_EQ(tol_compare_fixed_layout("one.txt", "two.txt"), 1);
    const std::string text = report();
    EXPECT_NE(text.find("\nLine: 12 Differ: \n  \t\t  1.000000e+00  2.000000e+00  3.000000e+00\n"
                        "             VS \n  \t\t  1.000000e+00  2.500000e+00  3.000000e+00\n"),
              std::string::npos);
    EXPECT_NE(text.find("     Total num of diff lines: 1\n"), std::string::npos);
}

} // namespace
