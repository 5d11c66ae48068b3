// The drawing dialog driven by clicks, a double click and keys with recording on: the lines recorded
// are the kept trail, and the picture shows every primitive and what the input added.
#include "ui/surfaces/tests/drawing_area_dialog.h"

#include "platform/win/test.h"

#include <gtest/gtest.h>

namespace {

namespace win = plat::win;

// The screen point of a point of the drawing, inside the area's one-pixel frame.
void Click(int x, int y) {
    int mx = 0;
    int my = 0;
    const DBHandle area = drawing_dialog::Area();
    ASSERT_TRUE(ui_testing::point_of(area, &mx, &my));
    const int width = _ui_attr_retrieve_int(area, uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(area, uiattr::k_Height);
    const int frame = (width - 320) / 2;
    const int sx = mx - width / 2 + frame + x;
    const int sy = my - height / 2 + frame + y;
    win::test::mouse_press(win::test::MouseButton::left, sx, sy);
    win::test::mouse_release(win::test::MouseButton::left, sx, sy);
    ui_testing::run_until_idle();
}

TEST(DrawingAreaRecord, InputRecordsTheKeptTrail) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_TRUE(drawing_dialog::Make());
    Click(250, 150);
    ui_testing::advance(1000);
    Click(270, 150);
    ui_testing::advance(1000);
    Click(290, 150);
    ui_testing::advance(100);
    Click(290, 150);
    ui_testing::advance(1000);
    ui_testing::type(u"ok");
    ui_testing::run_until_idle();
    _ui_trail_output_enable(0);
    tc_flush_output();
    // Named when the first line opened it.
    const std::string output = _ui_trail_output_file_name();
    EXPECT_EQ(drawing_dialog::ReadFile(output), drawing_dialog::ReadFile(drawing_dialog::Trails() + "/drawingarea_draw.txt"))
        << "recorded in " << output << ": " << drawing_dialog::ReadFile(output);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("drawing", "drawing")),
                                          "drawingarea_draw", drawing_dialog::kPicture));
}

} // namespace
