#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace shell = plat::shell;

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fake opener that writes each argument word on a line of its own.
std::string write_opener(const std::string& folder, const std::string& name, int code) {
    std::filesystem::create_directories(folder);
    const std::string path = std::filesystem::absolute(folder + "/" + name).string();
    std::ofstream(path)
        << "#!/bin/sh\nfor word in \"$@\"; do printf '%s\\n' \"$word\"; done > opened.txt\nexit " << code
        << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

// Runs with ULMAR_OPENER and PATH as given and puts both back afterwards.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove("opened.txt");
        if (const char* path = std::getenv("PATH")) {
            saved_path_ = path;
        }
    }
    void TearDown() override {
        unsetenv("ULMAR_OPENER");
        setenv("PATH", saved_path_.c_str(), 1);
    }
    std::string saved_path_;
};

bool no_child_left() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

TEST_F(ShellTest, RunsTheNamedOpenerWithTheTargetAsOneWordAndWaitsForIt) {
    const char* targets[] = {
        "https://example.org/a page?q=1&r=2",
        "/tmp/doc $(id); echo no.pdf",
        "file:///tmp/it's \"quoted\".html",
    };
    setenv("ULMAR_OPENER", write_opener("bin", "opener", 3).c_str(), 1);
    for (const char* target : targets) {
        std::ostringstream log;
        int code = -1;
        EXPECT_EQ(shell::open_document(target, log, &code), shell::Opened::kRan) << target;
        EXPECT_EQ(code, 3);
        EXPECT_EQ(read_file("opened.txt"), std::string(target) + "\n");
        EXPECT_EQ(log.str(), "");
        EXPECT_TRUE(no_child_left());
    }
}

TEST_F(ShellTest, FindsXdgOpenInPathWhenNoOpenerIsNamed) {
    const std::string folder = std::filesystem::absolute("path_with_opener").string();
    write_opener(folder, "xdg-open", 0);
    setenv("PATH", folder.c_str(), 1);
    std::ostringstream log;
    int code = -1;
    EXPECT_EQ(shell::open_document("https://example.org/", log, &code), shell::Opened::kRan);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_file("opened.txt"), "https://example.org/\n");
}

TEST_F(ShellTest, LogsTheTargetWhenNoOpenerCanRun) {
    struct Case {
        const char* opener; // null: not set
        const char* expected_program;
    };
    const Case cases[] = {
        {nullptr, "xdg-open"}, // and PATH holds none
        {"", "xdg-open"},
        {"/no/such/opener", "/no/such/opener"},
    };
    const std::string empty = std::filesystem::absolute("path_without_opener").string();
    std::filesystem::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    for (const Case& c : cases) {
        if (c.opener != nullptr) {
            setenv("ULMAR_OPENER", c.opener, 1);
        } else {
            unsetenv("ULMAR_OPENER");
        }
        std::ostringstream log;
        int code = 77;
        EXPECT_EQ(shell::open_document("https://example.org/help", log, &code), shell::Opened::kLogged);
        EXPECT_EQ(code, 77) << "left as it was";
        const std::string line =
            "open: https://example.org/help (no opener: " + std::string(c.expected_program) +
            " cannot run)\n";
        EXPECT_EQ(log.str(), line);
        EXPECT_TRUE(no_child_left());
        // Without a log of the caller's the same line goes to stderr.
        testing::internal::CaptureStderr();
        EXPECT_EQ(shell::open_document("https://example.org/help"), shell::Opened::kLogged);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), line);
    }
}

} // namespace
