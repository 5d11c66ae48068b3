// The value classes side by side in one dialog (SpinBox, Slider, ThumbWheel, ProgressBar), as a
// person sees them in each state.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace win = plat::win;

// Fixture that builds the same four components for every test and photographs the whole dialog. A
// test calls Create with the settings of its state, brings in the mouse where the state needs it,
// and compares Picture with a golden image. The title is the fixed text "Values", so the numbered
// device name does not show in the picture.
class Values : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override { ui_testing::destroy_device(device); }
    // The extra resources follow the common ones in the text. A failed creation ends Create only,
    // not the test that called it.
    static void Create(const std::string& extra) {
        device = "values" + std::to_string(++made);
        ASSERT_EQ(ui_testing::create_device(
                      device,
                      "(Dialog " + device +
                          " (Components (SpinBox spin) (Slider level) (ThumbWheel wheel) (ProgressBar done))"
                          " (Resources (.Label \"Values\")"
                          " (.Layout (Grid (Rows 1 1 1 1) (Cols 1) spin level wheel done))"
                          " (spin.MinInteger 0) (spin.MaxInteger 9) (spin.Wrap 1) (spin.Integer 5)"
                          " (level.Length 22) (level.MinInteger 0) (level.MaxInteger 255) (level.Intervals 5)"
                          " (level.Integer 153) (wheel.Length 22) (wheel.Integer 15) (done.Length 22)"
                          " (done.MinInteger 0) (done.MaxInteger 10) (done.Integer 5) " +
                          extra + "))"),
                  0);
        ui_testing::run_until_idle();
    }
    static DBHandle Component(const char* name) { return ui_testing::component(device, name); }
    static plat::win::test::Image Picture() { return ui_testing::snapshot(Component(device.c_str())); }
    // The spin box's up button: the top right of the box, inside its frame.
    static void UpButton(int* x, int* y) {
        const DBHandle spin = Component("spin");
        ASSERT_TRUE(ui_testing::point_of(spin, x, y));
        *x += _ui_attr_retrieve_int(spin, uiattr::k_Width) / 2 - 8;
        *y -= _ui_attr_retrieve_int(spin, uiattr::k_Height) / 2 - 5;
    }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(Values, Normal) {
    Create("");
    EXPECT_TRUE(ui_testing::expect_golden(
        Picture(), "values_normal",
        "a dialog titled \"Values\": a narrow spin box showing 5 in a thin sunken frame, the 5 selected "
        "(white on blue) since the spin box, the first that takes the focus, has it from the start, with "
        "a raised up and a raised down button (black arrows) stacked at its right; a slider whose raised "
        "thumb stands at 60 % of a sunken "
        "groove; a ridged wheel; a white bar filled blue over its left half with \"50%\" centred, the text "
        "legible over the blue and over the white (white over the blue, blue over the white)"));
}

TEST_F(Values, Pressed) {
    Create("");
    int x = 0;
    int y = 0;
    UpButton(&x, &y);
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    // The value goes from 5 to 6 at the press already, while the button is still held down.
    EXPECT_EQ(_ui_attr_retrieve_int(Component("spin"), uiattr::kInteger), 6);
    EXPECT_TRUE(
        ui_testing::expect_golden(Picture(), "values_pressed",
                                  "as the normal picture, but the spin box shows 6 with its caret hidden, "
                                  "and its up arrow button is sunk, the arrow moved a pixel down and right"));
    // Released only after the picture, which needs the button sunk, and before the end, so that
    // the next test does not start with the mouse button down.
    win::test::mouse_release(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
}

TEST_F(Values, Insensitive) {
    // The progress bar is left as it is, so its picture has to stay that of the normal state.
    Create("(spin.Sensitive 0) (level.Sensitive 0) (wheel.Sensitive 0)");
    EXPECT_TRUE(
        ui_testing::expect_golden(Picture(), "values_insensitive",
                                  "as the normal picture, but the spin box's 5 and its two arrows grey"
                                  " and the wheel embossed grey without highlights or light ridges; "
                                  "the slider looks as before (the classic look gives its groove and "
                                  "thumb no disabled colours) and the bar is unchanged"));
}

TEST_F(Values, Focused) {
    Create("");
    const DBHandle spin = Component("spin");
    // 4 px from the left edge at half height lies in the text, well away from the arrow buttons at
    // the right.
    ASSERT_TRUE(ui_testing::click_at(spin, 4, _ui_attr_retrieve_int(spin, uiattr::k_Height) / 2));
    // The focus belongs to the spin box's first sub-component, its text, and not to the box
    // itself. Checked before the picture, since the caret shows there only with the focus.
    ASSERT_EQ(_ui_get_focus_component(), _ui_krn_get_sub_component(spin, 0)) << "the text has the focus";
    EXPECT_TRUE(
        ui_testing::expect_golden(Picture(), "values_focused",
                                  "as the normal picture, but the click into the focused spin box has "
                                  "dropped the selection: the 5 on the light face with the caret after it"));
}

} // namespace
