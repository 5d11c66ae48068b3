// A window system without any font: the toolkit's open fails, saying why, instead of failing later
// at the first text.
#include "ui/graphics/text/fonts.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NoFonts, TheOpenFailsWhenTheFontSetCannotBeMade) {
    ::testing::internal::CaptureStderr();
    const bool started = ui_testing::start();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started) << messages;
    EXPECT_NE(messages.find("Failed to initialize system dependent fonts"), std::string::npos) << messages;
    EXPECT_NE(messages.find("Failed to initialize fonts"), std::string::npos) << messages;
    EXPECT_EQ(_ui_fonts_ready(), 0);
}

} // namespace
