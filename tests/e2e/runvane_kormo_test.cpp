// runvane from the example installation starts the real kormo with the
// plug-in: kormo hears the launcher's process id, and a waited-for kormo's
// exit code becomes runvane's.
#include "platform/process/process.h"
#include "testing/files.h"
#include "tests/e2e/private_installation.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct RunvaneRun {
    int exit_code = -1;
    int pid = 0;
    std::string out;
};

std::string installation() {
    return e2e::private_installation().string();
}

RunvaneRun run_runvane(const std::vector<std::string>& args, const std::string& working_dir = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("RVN_", 0) != 0 && entry.rfind("ULMAR_SUPPRESS_RESTART_AWARE=", 0) != 0 &&
            entry.rfind("OZM_", 0) != 0 && entry.rfind("KORMO_", 0) != 0) {
            env.push_back(entry);
        }
    }
    env.push_back("RVN_RESTART_RECORD=restart.record");
    int out = open("runvane.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    plat::proc::SpawnRequest request;
    request.argv = {installation() + "/bin/runvane"};
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.environment = &env;
    request.std_out = out;
    request.working_dir = working_dir;
    plat::proc::Process process;
    RunvaneRun run;
    if (plat::proc::spawn(request, process) == plat::proc::Result::kOk) {
        run.pid = process.pid();
        process.wait(-1, &run.exit_code);
    }
    close(out);
    run.out = ulmar::test::read_file("runvane.out");
    return run;
}

} // namespace

TEST(RunvaneStartsKormo, KormoHearsTheLauncherAndLoadsThePlugin) {
    RunvaneRun run = run_runvane({});
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_NE(run.out.find("session launcher -ppid " + std::to_string(run.pid) + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("plugin tvq100 app=1 start=0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("model SAMPLE_BLOCK_DRW kind drawing"), std::string::npos);
}

TEST(RunvaneStartsKormo, WaitingRunvaneEndsWithKormosExitCode) {
    RunvaneRun ok = run_runvane({"-v"});
    EXPECT_EQ(ok.exit_code, 0) << ok.out;
    EXPECT_EQ(ok.out.find("session launcher -ppid"), std::string::npos);
    // kormo refuses an unknown word with exit status 2.
    RunvaneRun refused = run_runvane({"-v", "--no-such-kormo-option"});
    EXPECT_EQ(refused.exit_code, 2) << refused.out;
}

// The sample session run from a folder of the user's: the log and the exports land in the
// installation, the notes that the update made again keep their height, and the drawing's export has
// no placeholder left in its name.
TEST(RunvaneStartsKormo, SampleSessionWorksInTheInstallation) {
    namespace fs = std::filesystem;
    const fs::path user = fs::absolute("sample_session_user");
    fs::remove_all(user);
    fs::create_directories(user);
    const fs::path inst = fs::absolute(installation());
    fs::remove(inst / "SAMPLE_BLOCK_DRW_DRW.txt");
    fs::remove(inst / "holechart.log");
    RunvaneRun run = run_runvane({"-v", (inst / "bin/runvane.psf").string()}, user.string());
    EXPECT_EQ(run.exit_code, 0) << run.out;
    // Only the host's own trail file stays in the user's folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(user)) {
        EXPECT_EQ(entry.path().filename(), "trail.txt");
    }
    EXPECT_TRUE(fs::exists(inst / "holechart.log"));
    EXPECT_TRUE(fs::exists(inst / "SAMPLE_BLOCK_DRW_DRW.txt"));
    EXPECT_NE(run.out.find("command tvq100_MNU_update status=0"), std::string::npos);
    std::size_t notes = 0;
    for (std::size_t at = run.out.find("model SAMPLE_BLOCK_DRW note "); at != std::string::npos;
         at = run.out.find("model SAMPLE_BLOCK_DRW note ", at + 1)) {
        std::string line = run.out.substr(at, run.out.find('\n', at) - at);
        if (line.find(" height=") != std::string::npos) {
            EXPECT_NE(line.find(" height=3.5"), std::string::npos) << line;
            ++notes;
        }
    }
    EXPECT_EQ(notes, 8u);
    // The notes the update deleted left the notes' layer.
    EXPECT_NE(run.out.find("model SAMPLE_BLOCK_DRW layer KRZ_HC_NOTE display=blank items=8\n"),
              std::string::npos);
}
