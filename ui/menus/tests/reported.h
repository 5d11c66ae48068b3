// What a refused call wrote to stderr, beside its result: the menu tests check refusals by their report.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace menus_testing {

inline std::string Reported(const std::function<int()>& call, int* result) {
    ::testing::internal::CaptureStderr();
    *result = call();
    return ::testing::internal::GetCapturedStderr();
}

} // namespace menus_testing
