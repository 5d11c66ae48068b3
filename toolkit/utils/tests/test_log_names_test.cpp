// The run mode's choice, the marked open, the trail argument and the error names.
#include "toolkit/utils/testlib/test_log.h"
#include "toolkit/utils/tests/test_log_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The mode a fresh process chooses for these settings (null: unset).
int mode_for(const char* regress, const char* debug) {
    // The settings are changed in a child process, so they do not reach this one or the next row,
    // and a mode chosen earlier for another row cannot affect the result.
    const pid_t pid = fork();
    if (pid == 0) {
        regress != nullptr ? setenv("R_OZMDEV_REGRESS", regress, 1) : unsetenv("R_OZMDEV_REGRESS");
        debug != nullptr ? setenv("OZMTOOL_DEBUG", debug, 1) : unsetenv("OZMTOOL_DEBUG");
        // The mode travels back as the exit status, which keeps only the low 8 bits. _exit skips
        // the exit handlers and does not write out buffered output copied from the parent.
        _exit(tk_test_run_mode());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
}

TEST(TestLogNames, RunModeFromTheEnvironment) {
    // Case is ignored, but the word must match as a whole: "STAT" selects statistics, while
    // "stats" is an unknown word and gives the report mode. A regress value alone selects the
    // crash mode, and "no_crash" turns "crash" into a report.
    struct Case {
        const char* regress;
        const char* debug;
        int mode;
    } cases[] = {
        {nullptr, nullptr, TK_RUN_SILENT},    {nullptr, "Silent", TK_RUN_SILENT},
        {nullptr, "Crash", TK_RUN_CRASH},     {nullptr, "STAT", TK_RUN_STATISTIC},
        {nullptr, "stats", TK_RUN_REPORT},    {nullptr, "crash_rep", TK_RUN_CRASH_REPORT},
        {nullptr, "anything", TK_RUN_REPORT}, {"no_crash", "crash", TK_RUN_REPORT},
        {"yes", nullptr, TK_RUN_CRASH},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mode_for(c.regress, c.debug), c.mode)
            << (c.regress ? c.regress : "-") << " / " << (c.debug ? c.debug : "-");
    }
}

TEST(TestLogNames, MarkedOpenByMode) {
    const std::string folder = fresh_log_folder("marked-open");
    struct Case {
        const char* mode;
        bool opens;
        bool marked;
    } cases[] = {
        {"w", true, true}, {"w+", true, true}, {"wt", true, true},  {"w+t", true, true},
        {"a", true, true}, {"a+", true, true}, {"x", false, false}, {"rb+", false, false},
    };
    for (const Case& c : cases) {
        // Every mode gets a file name of its own, so no row finds a file left by another.
        const std::string path = folder + "/new_" + c.mode;
        FILE* stream = tk_test_marked_open(path.c_str(), c.mode);
        EXPECT_EQ(stream != nullptr, c.opens) << c.mode;
        if (stream != nullptr) {
            std::fclose(stream);
        }
        // The mark must be the whole content of the file, and it is read after closing so that it
        // has been written out.
        EXPECT_EQ(file_bytes(path) == "\xEF\xBB\xBF", c.marked) << c.mode;
    }
    // An existing file opened for appending gets no mark.
    const std::string existing = folder + "/existing";
    FILE* plain = std::fopen(existing.c_str(), "w");
    std::fputs("x", plain);
    std::fclose(plain);
    FILE* stream = tk_test_marked_open(existing.c_str(), "a");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    EXPECT_EQ(file_bytes(existing), "x");
    EXPECT_EQ(tk_test_marked_open((folder + "/missing").c_str(), "r"), nullptr);
}

TEST(TestLogNames, ShortErrorNames) {
    struct Case {
        int status;
        const char* name;
    } cases[] = {
        {0, "NO_ERROR"},   {-4, "NOT_FOUND"},    {-7, "-7"},   {-11, "COMM_ERROR"},
        {-20, "UNAV_SEC"}, {-33, "CANT_ACCESS"}, {-34, "-34"}, {12, "12"},
    };
    // A status without a name is written as its number, and the call still returns 0. This covers
    // the gap at -7, the value -34 and the positive 12.
    for (const Case& c : cases) {
        char out[32] = {};
        EXPECT_EQ(tk_test_error_name(c.status, out), 0);
        EXPECT_STREQ(out, c.name);
    }
}

} // namespace
