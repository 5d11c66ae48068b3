#include "plugin_runtime/call_log.h"

#include "coretools/dbg_err.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class CallLog : public testing::Test {
protected:
    void SetUp() override {
        file_ = std::filesystem::current_path() / "call_log.txt";
        std::filesystem::remove(file_);
        setenv("OZM_LLOG", "1", 1);
    }
    void TearDown() override {
        llog_close();
        unsetenv("OZM_LLOG");
        std::filesystem::remove(file_);
    }
    // The log's lines, after the byte-order mark the file layer writes at the start of a text file.
    std::string text() const {
        std::stringstream s;
        s << std::ifstream(file_).rdbuf();
        const std::string all = s.str();
        return all.rfind("\xEF\xBB\xBF", 0) == 0 ? all.substr(3) : all;
    }
    std::filesystem::path file_;
};

TEST_F(CallLog, IndentsByDepthAndChecksTheReturns) {
    ASSERT_EQ(llog_open(file_.c_str()), 1);
    EXPECT_EQ(llog_open(file_.c_str()), 0);
    EXPECT_EQ(llog_is_open(), 1);
    llog_enter("load");
    llog_print("x=%d", 3);
    llog_enter("parse");
    llog_return("parse", "-> %d", 1);
    dbg_err_reporting_set(0);
    llog_enter("save");
    llog_return("other", "late"); // reported as a mismatch, logged all the same
    dbg_err_reporting_set(1);
    llog_return("load", "done");
    llog_close();
    EXPECT_EQ(llog_is_open(), 0);
    EXPECT_EQ(text(), "llog:|load\nllog:|...|x=3\nllog:|...|parse\nllog:|...|parse -> 1\n"
                      "llog:|...|save\nllog:|...|other late\nllog:|load done\n");
}

TEST_F(CallLog, DeepCallsAreCountedButNotLogged) {
    ASSERT_EQ(llog_open(file_.c_str()), 1);
    for (int i = 0; i < 105; ++i)
        llog_enter("f");
    llog_print("deep");
    for (int i = 0; i < 105; ++i)
        llog_return("f", "");
    llog_print("top");
    llog_close();
    const std::string log = text();
    int lines = 0;
    for (char c : log)
        lines += c == '\n';
    EXPECT_EQ(lines, 2 * 101 + 1); // depths 0 to 100 logged both ways, then "top"
    EXPECT_EQ(log.find("deep"), std::string::npos);
    EXPECT_NE(log.rfind("llog:|top\n"), std::string::npos);
}

TEST_F(CallLog, OffWithoutTheVariableAndTheNameStack) {
    unsetenv("OZM_LLOG");
    EXPECT_EQ(llog_open(file_.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_EQ(llog_stack_push(""), 0);
    EXPECT_EQ(llog_stack_push("alpha"), 1);
    char top[4];
    EXPECT_EQ(llog_stack_pop(top, sizeof top), 1);
    EXPECT_STREQ(top, "alp");
    EXPECT_EQ(llog_stack_pop(nullptr, 0), 0);
    int pushed = 0;
    for (int i = 0; i < 120; ++i)
        pushed += llog_stack_push("n");
    EXPECT_EQ(pushed, 100);
    while (llog_stack_pop(nullptr, 0) == 1) {
    }
}

} // namespace
