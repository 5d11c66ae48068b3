// Start-up without a class name: only that is reported, the arguments stay as they were, and the
// toolkit counts as started from then on.
#include "ui/kernel/api/tests/api_world.h"
#include "ui/kernel/api/ui_api.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ApiStart, MissingClassNameIsReportedBeforeTheArguments) {
    char program[] = "start";
    char option[] = "-nographics";
    char* argv[] = {program, option, nullptr};
    int argc = 2;
    int result = 0;
    const std::string errors =
        apitest::Errors([&] { result = ui_initialize(&argc, argv, nullptr, nullptr); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(errors.find("No class name specified for ui_initialize"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("No application name specified"), std::string::npos) << errors;
    EXPECT_EQ(argc, 2);
    EXPECT_EQ(std::string(argv[1]), "-nographics");
    EXPECT_EQ(ui_initialize(&argc, argv, "Start", "start"), 0);
    EXPECT_EQ(argc, 2);
}

} // namespace
