// A capture of a value component (its picture drawn into a bitmap of its own, as an application asks
// for one) draws what the screen shows of it, at the capture's rectangle.
#include "ui/testing/fixture.h"

#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

namespace win = plat::win;

// Operation that takes the address of a bitmap handle and fills it in. The tests delete the bitmap
// once they have read its pixels.
enum : int { kGetComponentSysdepImage = 2267 };

// Fixture for tests that set a component's captured bitmap against the same component on the
// screen. Every test uses the one device name, so TearDown has to destroy the dialog before the
// next test can create its own.
class ValueCaptures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override { ui_testing::destroy_device(device); }
    static inline std::string device = "captured";
};

// Each component stands at a value that shows in its picture: the slider at 153 / 255 = 60 %, the
// wheel at 15 degrees, between two ridge positions, and the bar at 5 of 10, half filled.
TEST_F(ValueCaptures, ACaptureOfSliderWheelAndBarShowsWhatTheScreenShows) {
    ASSERT_EQ(ui_testing::create_device(
                  device, "(Dialog captured (Components (Slider level) (ThumbWheel wheel) (ProgressBar done))"
                          " (Resources (.Layout (Grid (Rows 1 1 1) (Cols 1) level wheel done))"
                          " (level.Length 22) (level.MinInteger 0) (level.MaxInteger 255) (level.Integer 153)"
                          " (wheel.Length 22) (wheel.Integer 15) (done.Length 22) (done.MinInteger 0)"
                          " (done.MaxInteger 10) (done.Integer 5)))"),
              0);
    ui_testing::run_until_idle();
    for (const char* name : {"level", "wheel", "done"}) {
        const DBHandle component = ui_testing::component(device, name);
        win::Hbitmap bitmap = nullptr;
        ASSERT_EQ(ui_do_operation(device.c_str(), name, kGetComponentSysdepImage, &bitmap), 0) << name;
        ASSERT_NE(bitmap, nullptr) << name;
        const win::test::Image captured = ui_testing::opaque(win::test::snapshot_bitmap(bitmap));
        // snapshot_bitmap has read the pixels by now, so the handle can go before the assertions
        // below get a chance to leave the test.
        win::DeleteObject(bitmap);
        const win::test::Image shown = ui_testing::on_screen(component);
        ASSERT_GT(shown.width, 0) << name;
        // The loop walks both images by the size of the screen picture, so a smaller capture would
        // be read past its end.
        ASSERT_EQ(captured.rgba.size(), shown.rgba.size()) << name;
        // The capture leaves black what the dialog's face would give on the screen.
        int drawn = 0;
        int differing = 0;
        // Four bytes make a pixel. Black ones are passed over, including any the component draws
        // black itself; for the rest the three colour bytes are compared and the fourth is left
        // out.
        for (size_t i = 0; i < shown.rgba.size(); i += 4) {
            const auto pixel = captured.rgba.begin() + int64_t(i);
            if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) {
                continue;
            }
            ++drawn;
            differing += std::equal(pixel, pixel + 3, shown.rgba.begin() + int64_t(i)) ? 0 : 1;
        }
        // Keeps an empty capture from passing with no differing pixels. At 200 by 22 px there are
        // 17600 bytes, so 17600 / 4 / 10 = 440 pixels have to be exceeded.
        EXPECT_GT(drawn, int(shown.rgba.size() / 4 / 10)) << name << ": the capture draws the component";
        EXPECT_EQ(differing, 0) << name << ": drawn pixels of the capture that differ from the screen";
    }
}

// Under the component the capture paints what its dialog paints there, so no pixel is left black.
TEST_F(ValueCaptures, ACaptureShowsTheDialogFaceUnderTheComponent) {
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog captured (Components (Slider level))"
                                                " (Resources (level.Length 22) (level.MinInteger 0)"
                                                " (level.MaxInteger 255) (level.Integer 153)))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle component = ui_testing::component(device, "level");
    win::Hbitmap bitmap = nullptr;
    ASSERT_EQ(ui_do_operation(device.c_str(), "level", kGetComponentSysdepImage, &bitmap), 0);
    ASSERT_NE(bitmap, nullptr);
    const win::test::Image captured = ui_testing::opaque(win::test::snapshot_bitmap(bitmap));
    win::DeleteObject(bitmap);
    const win::test::Image shown = ui_testing::on_screen(component);
    ASSERT_EQ(captured.rgba.size(), shown.rgba.size());
    int black = 0;
    int differing = 0;
    // No pixel is passed over here, so the background round the slider has to match the screen as
    // well. Black is counted apart to tell an unpainted background from a wrong colour.
    for (size_t i = 0; i < shown.rgba.size(); i += 4) {
        const auto pixel = captured.rgba.begin() + int64_t(i);
        black += pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 ? 1 : 0;
        differing += std::equal(pixel, pixel + 3, shown.rgba.begin() + int64_t(i)) ? 0 : 1;
    }
    EXPECT_EQ(black, 0) << "pixels the capture left black";
    EXPECT_EQ(differing, 0) << "pixels of the capture that differ from the screen";
}

} // namespace
