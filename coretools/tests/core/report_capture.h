// Serious-error reports of the code under test, collected instead of
// stopping the process.
#pragma once

#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"

#include <string>
#include <vector>

namespace core_test {

inline std::vector<std::string>& reports() {
    static std::vector<std::string> seen;
    return seen;
}

inline int collect_report(const char* name, const char* message) {
    reports().push_back(std::string(name != nullptr ? name : "") + ": " +
                        (message != nullptr ? message : ""));
    return 0;
}

// A test run mode, so that reports are made and handed to the collector.
inline void collect_reports() {
    run_mode_set(7);
    dbg_err_reporting_set(1);
    dbg_err_confirm_callback_set(collect_report);
    reports().clear();
}

} // namespace core_test
