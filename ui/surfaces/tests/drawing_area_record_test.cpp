// The surfaces' dialog driven with recording on by clicks, a double click and keys on the DrawingArea,
// a left-button drag that moves the Shadow from its PushButton onto the GifWindow and a right-button
// drag that stretches its rubber band onto the NakedWindow: the lines recorded are the kept trail, and
// the picture shows every primitive and what the input added.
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
    ui_testing::advance(1000);

    const DBHandle press = ui_testing::component("drawing", "press");
    const DBHandle gif = ui_testing::component("drawing", "gif");
    const DBHandle naked = ui_testing::component("drawing", "naked");
    ASSERT_TRUE(ui_testing::drag(press, gif));
    EXPECT_EQ(drawing_dialog::Moved().dialog, "drawing");
    EXPECT_EQ(drawing_dialog::Moved().component, "gif") << "the move ends over the GifWindow";
    ui_testing::advance(1000);

    // The band starts where the right button went down on the Shadow and ends where it came up.
    int from_x = 0;
    int from_y = 0;
    int to_x = 0;
    int to_y = 0;
    ASSERT_TRUE(ui_testing::point_of(press, &from_x, &from_y));
    ASSERT_TRUE(ui_testing::point_of(naked, &to_x, &to_y));
    int corner_x = 0;
    int corner_y = 0;
    shadow::ScreenCorner(drawing_dialog::Shadow(), &corner_x, &corner_y);
    ASSERT_TRUE(ui_testing::drag(press, naked, ui_testing::MouseButton::right));
    EXPECT_EQ(drawing_dialog::Band(),
              (std::vector<int32_t>{from_x - corner_x, from_y - corner_y, to_x - from_x, to_y - from_y}));
    EXPECT_EQ(drawing_dialog::Banding(), 0);
    drawing_dialog::ShowSecondFrame();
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
