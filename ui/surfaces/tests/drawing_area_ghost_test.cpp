// Ghost playback: while a trail plays, a DrawingArea keeps its picture in a buffer even when it is
// not DoubleBuffered, so the picture can be captured; outside trail playback it has none.
#include "ui/events/trail/playback.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include "platform/win/gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace uiattr;
namespace win = plat::win;

enum : int { kFillRect = 2063, kCaptureSysdep = 2027 };
constexpr int32_t kRed = 0x10000FF;

int playing = 0;
int Playing() {
    return playing;
}

TEST(DrawingAreaGhost, TrailPlaybackKeepsABufferWithoutDoubleBuffering) {
    ASSERT_TRUE(ui_testing::start());
    _ui_trail_set_playback_state_hook(Playing);
    struct Case {
        int playing;
        int capture;
    } const cases[] = {{0, -1}, {1, 0}};
    int made = 0;
    for (const Case& c : cases) {
        playing = c.playing;
        const std::string device = "ghost" + std::to_string(++made);
        const std::string text = "(Dialog " + device +
                                 " (Components (DrawingArea area)) (Resources (.Layout (Grid (Rows 1) (Cols 1) area))"
                                 " (area.DrawingWidth 30) (area.DrawingHeight 20) (area.DoubleBuffered False)))";
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
        ui_testing::run_until_idle();
        const DBHandle area = ui_testing::component(device, "area");
        ASSERT_EQ(ui_modify(device.c_str(), "area", k_FGColor, kRed, 0), 0);
        ASSERT_EQ(_ui_krn_do_operation_v(area, kFillRect, 2, 2, 6, 6), 0);
        const int32_t rect[4] = {0, 0, 10, 10};
        win::Hbitmap bitmap = nullptr;
        EXPECT_EQ(_ui_krn_do_operation_v(area, kCaptureSysdep, rect, &bitmap), c.capture) << "playing " << c.playing;
        if (bitmap != nullptr) {
            const win::test::Image image = win::test::snapshot_bitmap(bitmap);
            ASSERT_EQ(image.width, 10);
            const size_t i = (size_t(4) * size_t(image.width) + 4) * 4;
            EXPECT_EQ(image.rgba[i], 0xFF) << "the red square is in the buffer";
            EXPECT_EQ(image.rgba[i + 1], 0);
            win::DeleteObject(bitmap);
        }
        ui_testing::destroy_device(device);
    }
    playing = 0;
    _ui_trail_set_playback_state_hook(nullptr);
}

} // namespace
