#include "coretools/lang/lang.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct EnvCase {
    const char* label;
    std::vector<std::string> env;
    const char* cwd; // folder the probe runs in (for ozm_i18n.res), null: a folder without one
    const char* expected;
};

// Runs the probe with exactly the given environment and returns its line.
std::string RunProbe(const std::vector<std::string>& env, const std::string& cwd) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> envp;
    for (const std::string& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(LANG_PROBE), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, LANG_PROBE, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) {
        out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

} // namespace

TEST(LanguageSetUp, EnvironmentDecidesLanguageAndKeepsNumericC) {
    const std::string fixtures = std::string(FIXTURE_DIR);
    const std::vector<EnvCase> cases = {
        {"unicode, nothing set", {}, nullptr, "code=0 LANG=(unset) numeric=C\n"},
        {"unicode, LANG ja_JP.UTF-8", {"LANG=ja_JP.UTF-8"}, nullptr, "code=1 LANG=ja_JP.UTF-8 numeric=C\n"},
        {"unicode, LANG de_DE.UTF-8", {"LANG=de_DE.UTF-8"}, nullptr, "code=3 LANG=de_DE.UTF-8 numeric=C\n"},
        {"unicode, OZM_LANG over LANG",
         {"OZM_LANG=de_DE.UTF-8", "LANG=ja_JP.UTF-8"},
         nullptr,
         "code=3 LANG=de_DE.UTF-8 numeric=C\n"},
        {"legacy, nothing set", {"BTK_UNICODE_DISABLED=1"}, nullptr, "code=0 LANG=(unset) numeric=C\n"},
        {"legacy, LANG de_DE.UTF-8",
         {"BTK_UNICODE_DISABLED=1", "LANG=de_DE.UTF-8"},
         nullptr,
         "code=3 LANG=de_DE.UTF-8 numeric=C\n"},
        {"legacy, LANG de_DE@euro",
         {"BTK_UNICODE_DISABLED=1", "LANG=de_DE@euro"},
         nullptr,
         "code=3 LANG=de_DE@euro numeric=C\n"},
        {"legacy, LANG ja_JP.UTF-8",
         {"BTK_UNICODE_DISABLED=1", "LANG=ja_JP.UTF-8"},
         nullptr,
         "code=1 LANG=ja_JP.UTF-8 numeric=C\n"},
        {"legacy, OZM_LANG german over LANG french",
         {"BTK_UNICODE_DISABLED=1", "OZM_LANG=german", "LANG=french"},
         nullptr,
         "code=3 LANG=german numeric=C\n"},
        {"legacy, unknown name refused",
         {"BTK_UNICODE_DISABLED=1", "LANG=xx_YY"},
         nullptr,
         "code=0 LANG=xx_YY numeric=C\n"},
        {"legacy, unknown name allowed",
         {"BTK_UNICODE_DISABLED=1", "LANG=xx_YY", "ALLOW_UNSUPPORTED_LOCALE=1"},
         nullptr,
         "code=11 LANG=xx_YY numeric=C\n"},
        {"legacy, ozm_i18n.res adds a locale",
         {"BTK_UNICODE_DISABLED=1", "LANG=castellano"},
         "fixtures",
         "Unrecognized language \"KLINGON\" in ozm_i18n.res.\ncode=7 LANG=castellano numeric=C\n"},
    };
    char scratch[] = "/tmp/lang_probe_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    for (const EnvCase& c : cases) {
        const std::string cwd = c.cwd ? fixtures : std::string(scratch);
        EXPECT_EQ(RunProbe(c.env, cwd), c.expected) << c.label;
    }
    rmdir(scratch);
}

TEST(LanguageSetUp, BlankOzmLangIsReportedAndLangDecides) {
    setenv("OZM_LANG", "   ", 1);
    setenv("LANG", "french", 1);
    testing::internal::CaptureStdout();
    const char* lang = lang_get_env_lang();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: OZM_LANG=    is an invalid setting.\n");
    EXPECT_STREQ(lang, "french");
    setenv("OZM_LANG", "german", 1);
    EXPECT_STREQ(lang_get_env_lang(), "german");
    EXPECT_STREQ(getenv("LANG"), "german");
    unsetenv("OZM_LANG");
    unsetenv("LANG");
}

TEST(LanguageSetUp, NamesMatchIgnoringCaseAndLeadingBlanks) {
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        {"  French", 2}, {"GERMAN", 3}, {"   ", -2},        {"nosuchlanguage", -1},
        {"0x0407", 3},   {"cht", 9},    {"de_DE.UTF-8", 3}, {"ja_JP", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lang_code_from_name(c.name), c.code) << c.name;
    }
    EXPECT_EQ(lang_code_from_name(nullptr), -1);
}

TEST(LanguageSetUp, TableAnswersRowsCodePagesAndClasses) {
    EXPECT_STREQ(lang_get_locale_entry(0)->name, "usascii");
    EXPECT_STREQ(lang_get_crt_locale_entry(0)->name, "C");
    EXPECT_STREQ(lang_get_locale_entry(99)->name, "");
    EXPECT_EQ(lang_code_known(21), 1);
    EXPECT_EQ(lang_code_known(22), 0);
    EXPECT_EQ(lang_keyword_code("GENERIC_LANG_SB"), 11);
    EXPECT_EQ(lang_keyword_code("german"), -1);
    const int previous = lang_set_language(12);
    EXPECT_EQ(lang_code_page(-1), 28598);
    EXPECT_EQ(lang_is_hebrew(lang_get_language()), 1);
    lang_set_language(0);
    EXPECT_EQ(lang_code_page(-1), 0);
    EXPECT_EQ(lang_code_page(1), 932);
    lang_set_language(previous);
    EXPECT_EQ(lang_is_multibyte(6) + lang_is_multibyte(8) + lang_is_multibyte(11), 2);
    EXPECT_EQ(lang_is_generic(6) + lang_is_generic(11) + lang_is_generic(0), 2);
}
