// The first text areas of a program are the parts of an InputPanel and a SpinBox, made with the
// attributes they share with their owner: creating them reports nothing, and a plain TextArea made
// afterwards still gives its class the layout of its own.
#include "ui/testing/fixture.h"

#include "ui/kernel/class.h"
#include "ui/resources/db/db.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FirstInstances, TextPartsMadeFirstLogNothingAndPlainTextStillGetsItsLayout) {
    ASSERT_TRUE(ui_testing::start());
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(ui_testing::create_device("parts",
                                        "(Dialog parts (Components (InputPanel field) (SpinBox spin))"
                                        " (Resources (.Layout (Grid (Rows 1) (Cols 1 1) field spin))))"),
              0);
    ui_testing::run_until_idle();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("is a member of keyclass"), std::string::npos) << logged;

    ASSERT_EQ(ui_testing::create_device("plain", "(Dialog plain (Components (TextArea text)) (Resources))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle text = ui_testing::component("plain", "text");
    EXPECT_NE(_ui_krn_get_inst_keyclass(text), UI_NO_KEYCLASS);
    EXPECT_EQ(db_key_in_keyclass(text), 1);
    ui_testing::destroy_device("plain");
    ui_testing::destroy_device("parts");
}

} // namespace
