// kormo as the CAD session of a toolkit application that asks for the value-display mode: an
// answer held back past the client's short wait gives -1 and the call time-out comes back.
#include "toolkit/utils/tests/kormo_app.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* delay_ms;
    const char* expected;
};

class ValueModeKormo : public testing::TestWithParam<Case> {};

TEST_P(ValueModeKormo, AnswerOrTimeOutAndTheTimeOutComesBack) {
    const std::string delay = GetParam().delay_ms;
    const kormo_app::Run run("value-mode-" + delay);
    // kormo answers 249 after `delay` milliseconds.
    const std::string out = run.output_of(
        {ULMAR_KORMO_APP, std::string(ULMAR_KORMO) + " --dump " + (run.root() / "kormo.dump").string(),
         (run.root() / "app").string()},
        {"KORMO_VERSION=34", "KORMO_BUILD=2019292", "KORMO_VALUE_DISP_MODE_DELAY_MS=" + delay});
    EXPECT_NE(out.find(GetParam().expected), std::string::npos) << out;
    // kormo writes its dump as it ends, once the held-back answer is gone.
    EXPECT_TRUE(
        kormo_app::wait_for_text(run.root() / "kormo.dump", "remote ozm_get_value_disp_mode delay=" + delay))
        << ulmar::test::read_file(run.root() / "kormo.dump");
}

// A prompt answer is the session's mode 0; one held back 4 s outlasts the 1 s wait.
INSTANTIATE_TEST_SUITE_P(Delays, ValueModeKormo,
                         testing::Values(Case{"0", "mode=0 timeout_kept=1"},
                                         Case{"4000", "mode=-1 timeout_kept=1"}));

} // namespace
