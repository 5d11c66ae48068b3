#include "basictk/baselib/sys_utils.h"
#include "launcher/command_line.h"
#include "launcher/log.h"
#include "launcher/start_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string expansion_log;
void capture_expansion(const char* text) {
    expansion_log += text;
}

} // namespace

class Environment : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("RVT_A", "one", 1);
        setenv("RVT_B", "two", 1);
        setenv("RVT_SELF", "x%RVT_SELF%", 1);
        setenv("RVT_SAME", "%RVT_SAME%", 1);
        unsetenv("RVT_UNSET");
        expansion_log.clear();
        rvnLogSetHook(capture_expansion);
    }
    void TearDown() override { rvnLogSetHook(nullptr); }
};

TEST_F(Environment, ExpandsAssignmentsAndReferences) {
    struct Case {
        const char* line;
        int whole_line;
        bool ok;
        const char* out;
        int operation;
    };
    const Case cases[] = {
        {"N=v", 0, false, "", 0},
        {"NN=v", 0, true, "NN=v", RVN_OP_SET},
        {"NN+=v", 0, true, "NN=v", RVN_OP_APPEND},
        {"NN-=v", 0, true, "NN=v", RVN_OP_PREPEND},
        {"NN=%RVT_A%/%RVT_B%", 0, true, "NN=one/two", RVN_OP_SET},
        {"NN={$RVT_A}/x", 0, true, "NN=one/x", RVN_OP_SET},
        {"NN=50%", 0, true, "NN=50%", RVN_OP_SET},
        {"NN:RVT_A:=yes", 0, true, "NN=yes", RVN_OP_SET},
        {"NN:RVT_UNSET:=yes", 0, false, "", 0},
        {"NN:!RVT_UNSET:=yes", 0, true, "NN=yes", RVN_OP_SET},
        {"NN:!RVT_A:=yes", 0, false, "", 0},
        {"NN:RVT_A:=not!negated", 0, true, "NN=not!negated", RVN_OP_SET},
        {"NN:=v", 0, false, "", 0},
        {"NN=%RVT_UNSET%", 0, false, "NN=%RVT_UNSET%", RVN_OP_SET},
        {"NN=%RVT_SELF%", 0, false, nullptr, RVN_OP_SET},
        {"NN=%RVT_SAME%", 0, false, nullptr, RVN_OP_SET},
        {"NN=a$b{$RVT_A}", 0, false, nullptr, RVN_OP_SET},
        {"run %RVT_A% now", 1, true, "run one now", 0},
    };
    for (const Case& c : cases) {
        std::string out;
        int operation = 0;
        EXPECT_EQ(rvnExpandValue(c.line, out, operation, c.whole_line), c.ok) << c.line;
        if (c.out != nullptr && c.ok) {
            EXPECT_EQ(out, c.out) << c.line;
        }
        if (c.ok && c.whole_line == 0) {
            EXPECT_EQ(operation, c.operation) << c.line;
        }
    }
}

// A "{$" counts as a reference only when a "}" follows it somewhere; long lines of unclosed
// openings are read in one pass and left as they are.
TEST_F(Environment, FindsBraceReferencesOnlyWhenClosed) {
    std::string openings;
    for (int i = 0; i < 8000; ++i) {
        openings += "{$";
    }
    struct Case {
        std::string line;
        bool ok;
        std::string out;
    };
    const Case cases[] = {
        {"NN={$RVT_A}", true, "NN=one"},
        {"NN=x}{$RVT_A", true, "NN=x}{$RVT_A"},
        {"NN={$RVT_A", true, "NN={$RVT_A"},
        {"NN=${RVT_A}", true, "NN=${RVT_A}"},
        {"NN={RVT_A}$", true, "NN={RVT_A}$"},
        {"NN={${$RVT_A}", true, "NN={$one"},
        {"NN={$RVT_A}{$RVT_B}", true, "NN=onetwo"},
        {"NN={$}", false, ""},
        {"ENV=X=" + openings, true, "ENV=X=" + openings},
        {"ENV=X=" + openings + "}", false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        int operation = 0;
        EXPECT_EQ(rvnExpandValue(c.line, out, operation, 0), c.ok) << c.line.substr(0, 40);
        if (c.ok) {
            EXPECT_EQ(out, c.out) << c.line.substr(0, 40);
        }
    }
}

TEST_F(Environment, LogsConditionsAndUndefinedReferences) {
    std::string out;
    int operation = 0;
    rvnExpandValue("NN:RVT_A:=yes", out, operation, 0);
    rvnExpandValue("NN:!RVT_UNSET:=yes", out, operation, 0);
    rvnExpandValue("NN=%RVT_UNSET%", out, operation, 0);
    EXPECT_EQ(expansion_log, "RVT_A was defined continuing \nRVT_UNSET was NOT defined continuing \n"
                             "Failed to GetEnv RVT_UNSET\n");
}

TEST_F(Environment, SetEnvAppendsWithTheListSeparatorOfTheVariable) {
    ACF_File record("none.psf", nullptr);
    setenv("RVT_LIST", "old", 1);
    setenv("PATH", "/usr/bin", 1);
    setenv("LD_LIBRARY_PATH", "/lib", 1);
    struct Case {
        int operation;
        const char* assignment;
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {RVN_OP_APPEND, "RVT_LIST=new", "RVT_LIST", "old;new"},
        {RVN_OP_PREPEND, "RVT_LIST=first", "RVT_LIST", "first;old;new"},
        {RVN_OP_APPEND, "RVT_UNSET=plain", "RVT_UNSET", "plain"},
        {RVN_OP_APPEND, "PATH=/opt/bin", "PATH", "/usr/bin:/opt/bin"},
        {RVN_OP_PREPEND, "LD_LIBRARY_PATH=/opt/lib", "LD_LIBRARY_PATH", "/opt/lib:/lib"},
        {RVN_OP_SET, "RVT_LIST=reset", "RVT_LIST", "reset"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(record.SetEnv(c.operation, c.assignment)) << c.assignment;
        const char* value = std::getenv(c.name);
        ASSERT_NE(value, nullptr) << c.assignment;
        EXPECT_STREQ(value, c.value) << c.assignment;
    }
    EXPECT_FALSE(record.SetEnv(RVN_OP_SET, "RVT__DOUBLE=x"));
    EXPECT_EQ(std::getenv("RVT__DOUBLE"), nullptr);
    EXPECT_FALSE(record.SetEnv(RVN_OP_SET, "no-equals"));
    unsetenv("RVT_UNSET");
}

TEST(CommandLine, ArgumentsAreQuotedForTheShellAndTheRestartLineIsBounded) {
    std::string args;
    rvnAppendArg(args, "plain");
    rvnAppendArg(args, "");
    rvnAppendArg(args, "it's");
    EXPECT_EQ(args, "'plain' 'it'\\''s'");

    rvnRestartLine line;
    EXPECT_TRUE(line.Append(std::string(2000, 'a')));
    EXPECT_TRUE(line.Append(std::string(47, 'b')));
    EXPECT_FALSE(line.Append("c"));
    EXPECT_TRUE(line.overflow);
    EXPECT_EQ(line.text.size(), 2047u);
    EXPECT_EQ(rvnSplitterQuote("a b"), "\"a b\"");
    EXPECT_EQ(rvnSplitterQuote("say \"hi\""), "'say \"hi\"'");
    EXPECT_EQ(rvnSplitterQuote("both ' and \""), "both ' and \"");
}

// A restart line is the quoted words, each followed by a blank; split again it gives every word back as
// it was.
TEST(CommandLine, QuotedWordsSurviveTheSplitterByteForByte) {
    const std::vector<std::string> words = {
        "plain",
        "two words",
        "tab\there",
        "new\nline",
        "carriage\r\vform\f",
        "  lead and trail  ",
        "say \"hi\"",
        "it's",
        "back\\slash\\",
        "\\\"",
        "",
        std::string(32 * 1024, 'w') + "\t" + std::string(7, ' '),
    };
    for (const std::string& word : words) {
        const std::string quoted = rvnSplitterQuote(word);
        ASSERT_FALSE(quoted.empty()) << word.substr(0, 40);
        EXPECT_EQ(sys_split_words(quoted + " "), std::vector<std::string>{word}) << word.substr(0, 40);
    }
    std::string line;
    for (const std::string& word : words) {
        line += rvnSplitterQuote(word) + " ";
    }
    EXPECT_EQ(sys_split_words(line), words);
}

TEST(CommandLine, MakeAbsoluteResolvesHomeAndDots) {
    setenv("HOME", "/home/tester", 1);
    char* raw = getcwd(nullptr, 0);
    std::string here = raw;
    free(raw);
    std::string up = here.substr(0, here.find_last_of('/'));
    std::string home_result = "/home/tester/x";
    std::string p;
    p = "~/x";
    rvnMakeAbsolute(p, 0);
    EXPECT_EQ(p, home_result);
    p = "./a";
    rvnMakeAbsolute(p, 1);
    EXPECT_EQ(p, here + "/a");
    p = "../a";
    rvnMakeAbsolute(p, 1);
    EXPECT_EQ(p, up + "/a");
    p = "plain.psf";
    rvnMakeAbsolute(p, 1);
    EXPECT_EQ(p, "plain.psf");
    rvnMakeAbsolute(p, 0);
    EXPECT_EQ(p, here + "/plain.psf");
    p = "/abs/x";
    rvnMakeAbsolute(p, 0);
    EXPECT_EQ(p, "/abs/x");
}
