// System folders from the environment. The lookup happens once per process, so every case runs in a
// child forked before any lookup and sends its answers back through a pipe.
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/system_folders.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Answers = std::vector<std::string>;

// Runs body in a forked child and hands its answers back to the parent. Each answer travels with a
// NUL after it, so empty answers survive the trip: {"a", ""} goes through the pipe as "a\0\0" and
// comes back as two strings. Environment changes, chdir and the one-time folder lookup die with
// the child, which lets each test start from an untouched process. An answer must not contain a
// NUL itself, or it would come back as two.
Answers in_child(const std::function<Answers()>& body) {
    int fds[2];
    // ADD_FAILURE rather than ASSERT, because the fatal macros return without a value and this
    // function returns one. The empty list then fails the caller's comparison too.
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string out;
        // The body runs here, in the child. An EXPECT that failed inside it would be counted in
        // the child's copy of the test state and be lost, so bodies report by returning text.
        for (const std::string& answer : body()) {
            out += answer;
            out += '\0';
        }
        size_t done = 0;
        while (done < out.size()) {
            // write may take fewer bytes than offered, so the loop goes on from the first unsent
            // byte.
            const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) {
                _exit(2);
            }
            done += static_cast<size_t>(n);
        }
        // _exit skips static destructors, atexit handlers and stdio flushing, which belong to the
        // parent, and keeps the child from returning into the test.
        _exit(0);
    }
    // The parent drops its copy of the write end before reading. While one writer is open, read
    // would not report end of file and the loop below would hang.
    close(fds[1]);
    std::string in;
    char buffer[4096];
    ssize_t n = 0;
    // Drain the pipe before waitpid: a child with more output than the pipe holds blocks in write
    // until someone reads.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        in.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal, or one that gave up writing with status 2, fails here even if
    // part of its answers arrived.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Answers answers;
    for (size_t start = 0; start < in.size();) {
        // For "a\0\0" the first pass finds end 1 and takes "a", the second starts at 2, finds end
        // 2 and takes "", and start 3 ends the loop.
        const size_t end = in.find('\0', start);
        answers.push_back(in.substr(start, end - start));
        start = end + 1;
    }
    return answers;
}

// The narrow form, and whether the wide form says the same.
std::string with_wide(const char* narrow, const char16_t* wide) {
    char* back = nullptr;
    // The && keeps std::string from being built on a null pointer when the conversion fails.
    const bool same = btk_wcs_to_native_alloc(&back, nullptr, wide, -1) == 0 && std::string(back) == narrow;
    freemem(back);
    // The suffix makes a mismatch fail the caller's comparison while the narrow value stays
    // readable in the message.
    return same ? narrow : std::string(narrow) + " (wide differs)";
}

// Cleared in the child before a case sets its own, so values from the machine running the tests
// can't decide a result.
constexpr const char* kVariables[] = {"HOME",          "HOMEDRIVE",       "HOMEPATH", "XDG_CONFIG_HOME",
                                      "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "TMPDIR",   "TMP",
                                      "TEMP"};

struct FolderCase {
    const char* name;
    // Applied in order after the clearing; a variable not listed here is unset for the case.
    std::vector<std::pair<const char*, const char*>> env;
    Answers expected; // home, roaming, local, common, temp
};

class SystemFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // Bound before the fork: the children share the starting directory noted at binding.
        btk_rtl_ensure_init();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        start_ = cwd;
    }
    // Working directory at SetUp, expected later as the start folder and as the fallback for an
    // unusable temporary folder.
    std::string start_;
};

TEST_F(SystemFolders, FollowTheEnvironment) {
    // Built inside the test because the last case needs start_. The rows also fix the trimming
    // rule: "/t3/" loses its trailing slash, while a home of "/" keeps it and gives "/.config",
    // not "//.config". In a list such as ":rel:/x/g" the first absolute entry wins.
    const std::vector<FolderCase> cases = {
        {"home and temporary folder",
         {{"HOME", "/h/u"}, {"TMPDIR", "/t1"}},
         {"/h/u", "/h/u/.config", "/h/u/.local/share", "/etc/xdg", "/t1"}},
        {"base directories set",
         {{"HOME", "/h/u"},
          {"XDG_CONFIG_HOME", "/x/c"},
          {"XDG_DATA_HOME", "/x/d"},
          {"XDG_CONFIG_DIRS", "/x/e:/x/f"},
          {"TMP", "/t2"}},
         {"/h/u", "/x/c", "/x/d", "/x/e", "/t2"}},
        {"relative base directories ignored, empty TMPDIR and TMP skipped",
         {{"HOME", "/h/u"},
          {"XDG_CONFIG_HOME", "rel"},
          {"XDG_DATA_HOME", ""},
          {"XDG_CONFIG_DIRS", ":rel:/x/g"},
          {"TMPDIR", ""},
          {"TMP", ""},
          {"TEMP", "/t3/"}},
         {"/h/u", "/h/u/.config", "/h/u/.local/share", "/x/g", "/t3"}},
        {"HOMEDRIVE without HOMEPATH: home from HOME",
         {{"HOMEDRIVE", "C:"}, {"HOME", "/h/v/"}},
         {"/h/v", "/h/v/.config", "/h/v/.local/share", "/etc/xdg", "/tmp"}},
        {"home at the root", {{"HOME", "/"}}, {"/", "/.config", "/.local/share", "/etc/xdg", "/tmp"}},
        {"text beyond ASCII",
         {{"HOME", "/home/j\xc3\xbcrgen"}, {"TMPDIR", "/t/\xe6\x97\xa5\xf0\x9f\x98\x80"}},
         {"/home/j\xc3\xbcrgen", "/home/j\xc3\xbcrgen/.config", "/home/j\xc3\xbcrgen/.local/share",
          "/etc/xdg", "/t/\xe6\x97\xa5\xf0\x9f\x98\x80"}},
        {"home not UTF-8: home reads as roaming data, temporary folder not UTF-8: the starting directory",
         {{"HOME", "/h/\xff"}, {"XDG_CONFIG_HOME", "/x/c"}, {"TMPDIR", "/t/\xc3"}},
         {"/x/c", "/x/c", "", "/etc/xdg", start_}},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Answers got = in_child([&c] {
            // Unset first, then set: the other way round would wipe the case's own values.
            for (const char* name : kVariables) {
                unsetenv(name);
            }
            for (const auto& [name, value] : c.env) {
                setenv(name, value, 1);
            }
            return Answers{with_wide(btk_home_folder(), btk_home_folder_w()),
                           with_wide(btk_roaming_app_data_folder(), btk_roaming_app_data_folder_w()),
                           with_wide(btk_local_app_data_folder(), btk_local_app_data_folder_w()),
                           with_wide(btk_common_app_data_folder(), btk_common_app_data_folder_w()),
                           with_wide(btk_temp_folder(), btk_temp_folder_w())};
        });
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(SystemFolders, WideFormsCarryCharactersBeyondTheBasicPlane) {
    const Answers got = in_child([] {
        setenv("TMPDIR", "/t/\xf0\x9f\x98\x80", 1);
        // Compares the wide text directly with a literal instead of converting it back as
        // with_wide does, so two conversion errors that cancel out can't pass.
        return Answers{btk_temp_folder_w() == std::u16string(u"/t/\U0001F600") ? "same" : "differs"};
    });
    EXPECT_EQ(got, Answers{"same"});
}

TEST_F(SystemFolders, AreLookedUpOnceAndKeepTheStartingDirectory) {
    const Answers got = in_child([] {
        setenv("HOME", "/first", 1);
        // Braced initialisers run left to right, so the lookup is done and "/first" is read before
        // HOME changes below.
        Answers answers{std::to_string(btk_init_system_folders()), btk_home_folder()};
        setenv("HOME", "/second", 1);
        if (chdir("/") != 0) {
            // An empty list can't equal the four expected answers, so a failed chdir fails the
            // test.
            return Answers{};
        }
        answers.push_back(btk_home_folder());
        answers.push_back(with_wide(btk_start_folder(), btk_start_folder_w()));
        return answers;
    });
    EXPECT_EQ(got, (Answers{"0", "/first", "/first", start_}));
}

TEST_F(SystemFolders, WithoutMeaningHereReadEmpty) {
    const Answers got = in_child([] {
        Answers answers;
        for (const auto& [narrow, wide] :
             {std::pair{btk_windows_folder(), btk_windows_folder_w()},
              std::pair{btk_system_folder(), btk_system_folder_w()},
              std::pair{btk_native_system_folder(), btk_native_system_folder_w()},
              std::pair{btk_program_files_folder(), btk_program_files_folder_w()},
              std::pair{btk_native_program_files_folder(), btk_native_program_files_folder_w()},
              std::pair{btk_common_files_folder(), btk_common_files_folder_w()},
              std::pair{btk_native_common_files_folder(), btk_native_common_files_folder_w()}}) {
            answers.push_back(std::string(narrow) + (*wide == u'\0' ? "" : "(wide not empty)"));
        }
        return answers;
    });
    // Parentheses pick the constructor taking a count and a value: seven empty strings, one for
    // each pair above.
    EXPECT_EQ(got, Answers(7, ""));
}

TEST_F(SystemFolders, ModuleCleanUpFreesThem) {
    const Answers got = in_child([] {
        setenv("HOME", "/h/u", 1);
        Answers answers{btk_home_folder()};
        // The clean-up is selected by the address of the lookup function. HOME is still set
        // afterwards, so the empty answers that follow show that the folders are not looked up a
        // second time.
        btk_run_module_cleanups(reinterpret_cast<const void*>(&btk_init_system_folders));
        answers.push_back(btk_home_folder());
        answers.push_back(btk_temp_folder());
        // Asked last, after the accessors have run again, so that anything they did to the pools
        // would be included.
        answers.push_back(std::to_string(memmgr_check_pools()));
        return answers;
    });
    EXPECT_EQ(got, (Answers{"/h/u", "", "", "0"}));
}

} // namespace
