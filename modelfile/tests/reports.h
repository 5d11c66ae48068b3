// Reports in tests: a debugging run mode prints each serious-error and
// information report, and the confirmation callback lets the program go on.
#pragma once

#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace modelfile_test {

inline int keep_going(const char*, const char*) {
    return 0;
}

inline void reports_on() {
    dbg_err_reporting_set(1);
    dbg_err_confirm_callback_set(keep_going);
}

// What `run` printed, with reports on and in a debugging run mode.
template <class Run> std::string reports_of(Run run) {
    run_mode_set(1);
    reports_on();
    // Repeats of the last message are not printed again; a fresh one ends the repeat.
    dbg_info_msg("reports_of", "start");
    testing::internal::CaptureStdout();
    run();
    std::string printed = testing::internal::GetCapturedStdout();
    run_mode_set(0);
    return printed;
}

} // namespace modelfile_test
