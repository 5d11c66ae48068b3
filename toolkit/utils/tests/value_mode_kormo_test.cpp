// kormo as the CAD session of a toolkit application that asks for the value-display mode: an
// answer held back past the client's short wait gives -1 and the call time-out comes back.
#include "platform/process/process.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* delay_ms;
    const char* expected;
};

class ValueModeKormo : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        root_ = fs::absolute(std::string("value-mode-") + GetParam().delay_ms);
        fs::remove_all(root_);
        fs::create_directories(root_ / "app");
        // The message modules' sockets live in the runtime folder: a short path, as socket names are.
        char runtime[] = "/tmp/value-mode-XXXXXX";
        ASSERT_NE(mkdtemp(runtime), nullptr);
        runtime_ = runtime;
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(runtime_, ignored);
    }

    // The application's output; kormo answers 249 after `delay_ms`.
    std::string run_app(const std::string& delay_ms) const {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("OZM", 0) != 0 && entry.rfind("KORMO_", 0) != 0 &&
                entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("XDG_RUNTIME_DIR=" + runtime_.string());
        env.push_back("ULMAR_REGISTRY_DIR=" + root_.string());
        env.push_back("OZM_COMM_MSG_EXE=" + std::string(ULMAR_MSG_MODULE));
        env.push_back("KORMO_VERSION=34");
        env.push_back("KORMO_BUILD=2019292");
        env.push_back("KORMO_VALUE_DISP_MODE_DELAY_MS=" + delay_ms);
        const fs::path out_file = root_ / "app.out";
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        plat::proc::SpawnRequest request;
        request.argv = {ULMAR_VALUE_MODE_APP,
                        std::string(ULMAR_KORMO) + " --dump " + (root_ / "kormo.dump").string(),
                        (root_ / "app").string()};
        request.environment = &env;
        request.working_dir = root_.string();
        request.std_out = out;
        request.std_err = out;
        request.new_group = true;
        plat::proc::Process process;
        int code = -1;
        if (plat::proc::spawn(request, process) == plat::proc::Result::kOk) {
            process.wait(-1, &code);
        }
        close(out);
        return ulmar::test::read_file(out_file);
    }

    fs::path root_;
    fs::path runtime_;
};

// Waits (polling, up to a minute) until the file holds the text.
bool wait_for_text(const fs::path& file, const std::string& what) {
    for (int i = 0; i < 3000; ++i) {
        if (ulmar::test::read_file(file).find(what) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST_P(ValueModeKormo, AnswerOrTimeOutAndTheTimeOutComesBack) {
    const std::string out = run_app(GetParam().delay_ms);
    EXPECT_NE(out.find(GetParam().expected), std::string::npos) << out;
    // kormo writes its dump as it ends, once the held-back answer is gone.
    EXPECT_TRUE(wait_for_text(root_ / "kormo.dump",
                              std::string("remote ozm_get_value_disp_mode delay=") + GetParam().delay_ms))
        << ulmar::test::read_file(root_ / "kormo.dump");
}

// A prompt answer is the session's mode 0; one held back 4 s outlasts the 1 s wait.
INSTANTIATE_TEST_SUITE_P(Delays, ValueModeKormo,
                         testing::Values(Case{"0", "mode=0 timeout_kept=1"},
                                         Case{"4000", "mode=-1 timeout_kept=1"}));

} // namespace
