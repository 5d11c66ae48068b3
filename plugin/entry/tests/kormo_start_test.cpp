// tvq100.so started by the host stand-in kormo, with the plug-in's own start-up switched off: the
// resource directory the host is given, the version-skew refusal of an older host, and a host whose
// table lacks a function the attachment calls.
#include "testing/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct KormoRun {
    int status = -1;
    std::string dump;
    std::string out;
    std::string err;
};

// Runs kormo with the plug-in registered and the given settings.
KormoRun start_in_kormo(std::vector<std::string> settings) {
    {
        std::ofstream reg("tvq100.reg");
        reg << "name tvq100\nexec_file " << TVQ_PLUGIN << "\ntext_dir " << TVQ_TEXT_DIR << "\nend\n";
    }
    std::vector<std::string> args = {TVQ_KORMO, "--register", "tvq100.reg", "--dump", "kormo.dump"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.push_back(*e);
    }
    env.push_back("TVQ_STARTUP=NO");
    env.insert(env.end(), settings.begin(), settings.end());
    auto pointers = [](std::vector<std::string>& words) {
        std::vector<char*> p;
        for (auto& w : words) {
            p.push_back(w.data());
        }
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "kormo.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "kormo.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    KormoRun r;
    pid_t pid = 0;
    if (posix_spawn(&pid, TVQ_KORMO, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.dump = ulmar::test::read_file("kormo.dump");
    r.out = ulmar::test::read_file("kormo.out");
    r.err = ulmar::test::read_file("kormo.err");
    return r;
}

// The dump's line of the plug-in.
std::string plugin_line(const std::string& dump) {
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("plugin tvq100 ", 0) == 0) {
            return line;
        }
    }
    return "(no plugin line)";
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(PluginInKormo, AMatchingHostGetsTheLanguagesResourceDirectory) {
    struct Case {
        const char* language_key;
        const char* language;
    };
    // 3 is german; 17 has no directory of its own in the text directory, so usascii stands in.
    for (const Case& c : {Case{"3", "german"}, Case{"6", "usascii"}, Case{"17", "usascii"}}) {
        KormoRun r = start_in_kormo(
            {"KORMO_VERSION=31", "KORMO_BUILD=2012130", std::string("KORMO_LANGUAGE_KEY=") + c.language_key});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(plugin_line(r.dump),
                  std::string("plugin tvq100 app=1 start=0 version=312012130 resource=\"") + TVQ_TEXT_DIR +
                      "/text/" + c.language + "/resource\"")
            << c.language_key;
    }
}

TEST(PluginInKormo, AnOlderHostIsRefusedWithTheSkewMessage) {
    KormoRun r = start_in_kormo({"KORMO_VERSION=30", "KORMO_BUILD=2012130"});
    EXPECT_EQ(r.status, 3);
    // The check ends the start before the directories are set up and the version is handed over.
    EXPECT_EQ(plugin_line(r.dump), "plugin tvq100 app=1 start=-98 skew=\"31|0\"");
    EXPECT_NE(r.err.find("the plug-in tvq100 did not start: status -98 (31|0)"), std::string::npos) << r.err;
}

// In a normal run (run mode 0) a serious-error report prints only its continuation line, on
// standard output; the name and text of each report are seen by the in-process host's tests.
TEST(PluginInKormo, AMissingHostFunctionIsReportedOnceAndEndsTheStart) {
    KormoRun r = start_in_kormo({"KORMO_OMIT_FUNCTIONS=ozmdev_pass_version_info_v"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(plugin_line(r.dump), "plugin tvq100 app=1 start=-1 resource=\"" + std::string(TVQ_TEXT_DIR) +
                                       "/text/usascii/resource\"");
    EXPECT_EQ(count_of(r.out, "dbg_err_crash() -- continuing from serious error (ORDER_DEBUG).\n"), 1)
        << r.out;
    EXPECT_NE(r.err.find("the plug-in tvq100 did not start: status -1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("KORMO_OMIT_FUNCTIONS"), std::string::npos) << r.err;
}

} // namespace
