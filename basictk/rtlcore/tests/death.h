// Death-test helper: the runtime reports misuse on standard output before it stops the process, while
// GoogleTest matches standard error, so the statement runs with standard output sent to standard error.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#define EXPECT_STOPS(statement, regex)                                                                       \
    EXPECT_DEATH(                                                                                            \
        {                                                                                                    \
            dup2(STDERR_FILENO, STDOUT_FILENO);                                                              \
            statement;                                                                                       \
        },                                                                                                   \
        regex)
