// A cross-fade as the toolkit runs it after its start-up: the animation service drives the fade of a
// button's change of look on the toolkit's timers until the new look stands alone.
#include "platform/win/test.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/testing/fades.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace win = plat::win;

TEST(CrossFade, TheStartedToolkitFadesAChangeOfLookToItsEnd) {
    ASSERT_TRUE(ui_testing::start());
    // The focus stays on the first button: the fading one changes only its look, no focus leaves it.
    ASSERT_EQ(ui_testing::create_device("fading", "(Dialog fading (Components (PushButton stay) (PushButton go))"
                                                  " (Resources (.Label \"Fade\") (.Layout (Grid (Rows 1) (Cols 1 1) stay go))"
                                                  " (stay.Label \"Stay\") (go.Label \"Go\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle dialog = ui_testing::component("fading", "fading");
    const DBHandle button = ui_testing::component("fading", "go");
    uiStyle* style = _ui_style_record(_ui_attr_retrieve_int(button, uiattr::k_StyleID));
    ASSERT_NE(style, nullptr);
    const auto saved = style->transition_time;
    style->transition_time = [](void*, const int32_t*, int, int, int, int, int* out) {
        *out = 200;
        return 0;
    };
    const win::test::Image before = ui_testing::snapshot(dialog);
    ASSERT_EQ(ui_modify("fading", "go", uiattr::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 1) << "the change of look starts a fade";
    EXPECT_EQ(ui_testing::snapshot(dialog), before) << "a fade shows the old look first";
    ui_testing::advance(100);
    const win::test::Image middle = ui_testing::snapshot(dialog);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 1) << "halfway the fade still runs";
    ui_testing::advance(200);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0) << "the fade ends once its time is up";
    const win::test::Image after = ui_testing::snapshot(dialog);
    EXPECT_NE(after, before);
    EXPECT_NE(middle, before);
    EXPECT_NE(middle, after);
    EXPECT_TRUE(ui_testing::between(middle, before, after));
    style->transition_time = saved;
    ui_testing::destroy_device("fading");
}

} // namespace
