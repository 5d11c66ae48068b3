// The training display in place of the step window: with TEST_TRAINING_MODE_TIME set (this program's
// environment), serious-error reporting on and the mouse animation running, it shows the elapsed
// time as its title and the line about to play.
#include "ui/builtin/point_help.h"
#include "ui/builtin/trail_step.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/build_code.h"
#include "coretools/dbg_err.h"
#include "pfa/pfa_time.h"
#include "ui/events/trail/coordinator.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

namespace a = uiattr;
constexpr const char* kStep = "ui_single_step";

std::string Label(const char* component) {
    char16_t* text = nullptr;
    ui_inquire(kStep, component, a::kLabel, &text, 0);
    std::string out = text != nullptr ? btk::u16::to_utf8(text) : "(none)";
    if (text != nullptr) {
        ui_free(a::kLabel, &text, 0);
    }
    return out;
}

TEST(TrainingDisplay, ShowsElapsedTimeAndTheLineAboutToPlay) {
    ui_builtin_install();
    ASSERT_TRUE(ui_testing::start());
    dbg_err_reporting_set(1);
    const int32_t animation = mouse_animation_set(1);
    // The first reading starts the elapsed time.
    ct_elapsed_msec();
    ui_testing::advance(3723 * 1000);
    {
        std::ofstream trail("training.txt");
        trail << "!UI trail file version 1\n~ Activate `x` `y`\n";
    }
    ASSERT_TRUE(tc_open_input("training.txt"));
    tc_set_driven(true);

    EXPECT_EQ(trail_step::hook(0), 1);
    EXPECT_EQ(Label(kStep), "01:02:03");
    ASSERT_GT(tc_next_line(), 0);
    EXPECT_EQ(Label("line"), std::to_string(tc_next_line()));

    tc_close_input();
    EXPECT_EQ(trail_step::hook(2), 0);
    EXPECT_EQ(Label(kStep), "(none)");

    // Without the mouse animation the display goes and stepping stops.
    ASSERT_TRUE(tc_open_input("training.txt"));
    tc_set_driven(true);
    mouse_animation_set(0);
    EXPECT_EQ(trail_step::hook(0), 2);
    EXPECT_FALSE(tc_is_driven());
    tc_close_input();
    mouse_animation_set(animation);
    dbg_err_reporting_set(0);
}

} // namespace
