#include "plugin_runtime/command_exec.h"

#include "coretools/background_run.h"
#include "coretools/dbg_err.h"
#include "plugin_runtime/tests/scratch_folder.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CommandExec : public plugin_runtime_test::ScratchFolder {
protected:
    void SetUp() override {
        ScratchFolder::SetUp();
        fatal_error_crash_set(0);
        fatal_error_log_set(0, nullptr);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
};

TEST_F(CommandExec, SystemCallRunsThroughTheShellWithTheInheritedEnvironment) {
    int status = 99;
    EXPECT_EQ(ozm_system_call(&status, 0, "echo $HOME > %s", path("f").c_str()), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_all(dir_ / "f"), std::string(std::getenv("HOME")) + "\n");

    setenv("RT_SECRET_VALUE", "a b;$(no)", 1);
    EXPECT_EQ(ozm_system_call(&status, 0, "printf '%%s' \"$RT_SECRET_VALUE\" > %s", path("g").c_str()), 0);
    EXPECT_EQ(read_all(dir_ / "g"), "a b;$(no)");
    unsetenv("RT_SECRET_VALUE");
}

TEST_F(CommandExec, StatusesOfTheCommandAndRefusals) {
    struct Case {
        std::string command;
        int result;
        int status;
    };
    const Case cases[] = {
        {"exit 3", 0, 3},
        {"true", 0, 0},
        {"printf 'a\\nb\\n' | grep -q b", 0, 0},
        {"echo one\nexit 5", 0, 5},
        {std::string(2046, ' ') + "", 0, 0},
        {std::string(2047, ' '), 100, -1},
    };
    for (const Case& c : cases) {
        int status = 99;
        EXPECT_EQ(ozm_system_call(&status, 0, "%s", c.command.c_str()), c.result) << c.command.size();
        EXPECT_EQ(status, c.status) << c.command.substr(0, 30);
    }
    EXPECT_EQ(ozm_exec_command(0, "%s", std::string(3000, 'x').c_str()), -1);
    EXPECT_EQ(ozm_exec_command(0, "exit 4"), 4);
    EXPECT_EQ(ozm_exec_command_new(1, "%s", std::string(600, 'x').c_str()), -1);
}

TEST_F(CommandExec, BackgroundRunDoesNotWait) {
    EXPECT_EQ(ozm_exec_command(EXEC_MODE_BACKGROUND, "sleep 0.2; echo done > %s", path("bg").c_str()), 1);
    int status = 99;
    EXPECT_EQ(ozm_system_call(&status, EXEC_MODE_BACKGROUND, "exit 3"), 0);
    EXPECT_EQ(status, 99); // not written for a command left running
    EXPECT_FALSE(std::filesystem::exists(dir_ / "bg"));
    ulmar::test::wait_until([this] { return read_all(dir_ / "bg") == "done\n"; });
    EXPECT_EQ(read_all(dir_ / "bg"), "done\n");
}

// Our children that have ended and wait to be collected.
std::set<std::string> zombie_children() {
    std::set<std::string> zombies;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream children(task.path() / "children");
        for (std::string pid; children >> pid;) {
            const std::string stat = read_all("/proc/" + pid + "/stat");
            const size_t close = stat.rfind(')');
            if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z')
                zombies.insert(pid);
        }
    }
    return zombies;
}

TEST_F(CommandExec, AnEndedBackgroundCommandDoesNotStayAZombie) {
    const std::set<std::string> before = zombie_children();
    ASSERT_EQ(ozm_exec_command(EXEC_MODE_BACKGROUND, "exit 0"), 1);
    ASSERT_EQ(ozm_exec_command(0, "true"), 0);
    ulmar::test::wait_until([&] {
        for (const std::string& pid : zombie_children())
            if (before.count(pid) == 0)
                return false;
        return true;
    });
    for (const std::string& pid : zombie_children())
        EXPECT_EQ(before.count(pid), 1u) << pid << " was not collected";
}

// A program in a folder with a blank in its name is one word, found as the file it names.
TEST_F(CommandExec, AProgramPathWithBlanksIsQuoted) {
    std::filesystem::create_directory(dir_ / "my tools");
    const std::filesystem::path tool = dir_ / "my tools" / "tool";
    {
        std::ofstream out(tool);
        out << "#!/bin/sh\necho \"ran $1\" > \"$(dirname \"$0\")/out\"\n";
    }
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    int status = 99;
    EXPECT_EQ(ozm_system_call(&status, 0, "%s first", tool.c_str()), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_all(dir_ / "my tools" / "out"), "ran first\n");
    uint32_t exit_code = 7;
    std::filesystem::remove(dir_ / "my tools" / "out");
    EXPECT_EQ(exec_command_quoted(("  " + tool.string() + " second").c_str(), 1, 0, 0, 0, &exit_code), 1);
    EXPECT_EQ(exit_code, 0u);
    EXPECT_EQ(read_all(dir_ / "my tools" / "out"), "ran second\n");
    std::filesystem::remove(dir_ / "my tools" / "out");
    int code = 7;
    EXPECT_EQ(exec_program_with_args(nullptr, (tool.string() + " third").c_str(), 1, 0, 0, 0, 0, &code), 1);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(read_all(dir_ / "my tools" / "out"), "ran third\n");
}

// The script sets every variable, is made under the first free name and is gone afterwards.
TEST_F(CommandExec, TheBatchRunnerCarriesTheEnvironmentAndTakesTheFirstFreeName) {
    setenv("TMPDIR", dir_.c_str(), 1);
    setenv("RT_BATCH_VALUE", "it's $(here)", 1);
    make("~tempbat0.sh", "taken");
    testing::internal::CaptureStdout();
    const int code = exec_via_batch_file(("printf '%s' \"$RT_BATCH_VALUE\" > " + path("env") + "; exit 4").c_str());
    const std::string printed = testing::internal::GetCapturedStdout();
    unsetenv("RT_BATCH_VALUE");
    unsetenv("TMPDIR");
    EXPECT_EQ(code, 4);
    EXPECT_EQ(read_all(dir_ / "env"), "it's $(here)");
    EXPECT_EQ(read_all(dir_ / "~tempbat0.sh"), "taken");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "~tempbat1.sh"));
    EXPECT_NE(printed.find("is called via CreateProcess \"/bin/sh " + path("~tempbat1.sh")), std::string::npos)
        << printed;
}

TEST_F(CommandExec, ProgramsAreNamedExplicitly) {
    int code = 0;
    // Each word is one argument: the shell gets "exit" as its command and "7" as its name.
    EXPECT_EQ(exec_program_with_args("/bin/sh", "-c exit 7", 1, 0, 0, 0, 0, &code), 1);
    EXPECT_EQ(code, 0);
    make("a b", "x");
    EXPECT_EQ(exec_program_with_args("/bin/rm", path("a b").c_str(), 1, 0, 0, 0, 0, &code), 1);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "a b")); // two words, neither a file
    EXPECT_EQ(exec_program_with_args("/bin/sh", "-c 'exit 6'", 1, 2, 0, 0, 0, &code), 1);
    EXPECT_EQ(code, 6);
    // Launch mode 1 with a program is refused; without a program the text is the command line.
    EXPECT_EQ(exec_program_with_args("/bin/sh", "-c 'exit 6'", 1, 1, 0, 0, 0, &code), 0);
    EXPECT_EQ(code, -2);
    EXPECT_EQ(exec_program_with_args(nullptr, "/bin/sh -c 'exit 5'", 1, 0, 0, 0, 0, &code), 1);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(exec_program_with_args("/no/such/program", "", 1, 0, 0, 0, 0, &code), 0);
    EXPECT_NE(code, 0);

    uint32_t exit_code = 0;
    setenv("TMP", dir_.c_str(), 1);
    EXPECT_EQ(exec_command_new_run("pwd > here", 1, 1, 1, &exit_code), 1);
    EXPECT_EQ(exit_code, 0u);
    EXPECT_EQ(read_all(dir_ / "here"), std::filesystem::canonical(dir_).string() + "\n");
    unsetenv("TMP");
}

TEST_F(CommandExec, VersionCheckRunsTheProgramWithItsArgumentWords) {
    struct Case {
        std::vector<const char*> words; // program first
        int result;
        const char* said;
    };
    const std::string made = path("made");
    const Case cases[] = {
        {{"\"/bin/sh\"", "-c", "printf '%s|' \"$@\" > \"$0\"", made.c_str(), "a b", "c"}, 0, ""},
        {{"/bin/sh", "-c", "exit 3"},
         0,
         "ozm_spawn_for_version_check() : SPAWNED PROCESS DID NOT EXIT NORMALLY\n"},
        {{"/no/such/program"}, -1, "ozm_spawn_for_version_check() : SPAWN FAILED"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> arguments(c.words.begin() + 1, c.words.end());
        arguments.push_back(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ozm_spawn_for_version_check(c.words[0], arguments.data()), c.result) << c.words[0];
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(c.said, 0), 0u) << c.words[0];
    }
    // Quotes dropped from the program; "a b" stays one argument word.
    EXPECT_EQ(read_all(dir_ / "made"), "a b|c|");

    // The line form splits at every blank; the empty word of a double blank is dropped.
    std::string line = "touch " + path("x") + "  " + path("y") + "\t" + path("z");
    EXPECT_EQ(spawn_for_version_check_line(line.data()), 0);
    EXPECT_EQ(listing(), (std::set<std::string>{"made", "x", "y", "z"}));

    // The whole line stays within 2,079 characters: the long argument is cut, the one after it dropped.
    const std::string script = "printf '%s %s' \"${#1}\" \"$#\" > " + path("cut");
    const std::string long_word(3000, 'w');
    const char* list[] = {"-c", script.c_str(), "x", long_word.c_str(), "dropped", nullptr};
    EXPECT_EQ(ozm_spawn_for_version_check("/bin/sh", list), 0);
    const size_t before = std::strlen("/bin/sh -c ") + script.size() + std::strlen(" x ");
    EXPECT_EQ(read_all(dir_ / "cut"), std::to_string(2078 - before) + " 1");
}

std::string g_hook_trail;

TEST_F(CommandExec, EveryRunnerCallsTheHooksAroundItsCommand) {
    exec_hook_set_before_run([] { g_hook_trail += "<"; });
    exec_hook_set_after_run([] { g_hook_trail += ">"; });
    struct Case {
        const char* runner;
        std::function<void()> run;
    };
    uint32_t exit_code = 0;
    int code = 0;
    const char* const no_words[] = {nullptr};
    const Case cases[] = {
        {"system call", [&] { ozm_system_call(&code, 0, "true"); }},
        {"background", [&] { ozm_exec_command(EXEC_MODE_BACKGROUND, "true"); }},
        {"new run", [&] { exec_command_new_run("true", 1, 1, 0, &exit_code); }},
        {"new run without words", [&] { exec_command_new_run("", 1, 0, 0, &exit_code); }},
        {"program", [&] { exec_program_with_args("/bin/true", "", 1, 0, 0, 0, 0, &code); }},
        {"version check", [&] { ozm_spawn_for_version_check("/bin/true", no_words); }},
        {"failed version check", [&] { ozm_spawn_for_version_check("/no/such/program", no_words); }},
    };
    for (const Case& c : cases) {
        g_hook_trail.clear();
        testing::internal::CaptureStderr();
        c.run();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_hook_trail, "<>") << c.runner;
    }
    exec_hook_set_before_run(nullptr);
    exec_hook_set_after_run(nullptr);
    g_hook_trail.clear();
    ozm_system_call(&code, 0, "true");
    EXPECT_EQ(g_hook_trail, "");
}

TEST(CommandSplit, WordsFitOrTheSplitFails) {
    struct Case {
        const char* line;
        int32_t buffer;
        int32_t slots;
        int result;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"  prog  a b ", 64, 8, 0, {"prog", "a", "b"}},
        {"", 64, 8, 0, {}},
        {"a b c", 64, 3, -1, {}},
        {"a b", 64, 3, 0, {"a", "b"}},
        {"abcdef", 6, 8, -1, {}},
        {"abcde", 6, 8, 0, {"abcde"}},
    };
    for (const Case& c : cases) {
        char buffer[64];
        char* argv[8];
        ASSERT_EQ(command_split_argv(c.line, buffer, c.buffer, argv, c.slots), c.result) << c.line;
        if (c.result != 0)
            continue;
        std::vector<std::string> got;
        for (char** p = argv; *p != nullptr; ++p)
            got.emplace_back(*p);
        EXPECT_EQ(got, c.words) << c.line;
    }
}

TEST(PercentRefs, SetNamesExpandAndOthersStay) {
    setenv("RT_PCT", "value", 1);
    unsetenv("RT_PCT_UNSET");
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a%RT_PCT%b", "avalueb"},
        {"%RT_PCT_UNSET%", "%RT_PCT_UNSET%"},
        {"x %RT_PCT% %RT_PCT%", "x value value"},
        {"open %RT_PCT", "open %RT_PCT"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        char out[128];
        env_expand_percent_refs(c.in, out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
    unsetenv("RT_PCT");
}

} // namespace
