// The DrawingArea without a display: every drawing operation answers as with one but draws
// nothing, and what needs a display (the capture, measuring a text) fails.
#include "ui/kernel/action_list.h"
#include "ui/kernel/operations.h"
#include "ui/surfaces/surface_children.h"
#include "ui/testing/fixture.h"

#include "platform/win/types.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Starts the kernel at level 0, builds a one-component dialog and sends operations by number to
// its area. With no content view to draw into, the returned status is the main thing checked. The
// calls share one device, created before them and destroyed last.
TEST(DrawingAreaLevel0, DrawingAnswersWithoutDrawing) {
    ui_testing::StartOptions options;
    options.level = 0;
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("bare", "(Dialog bare (Components (DrawingArea area)) (Resources"
                                                " (.Layout (Grid (Rows 1) (Cols 1) area))))"),
              0);
    const DBHandle area = ui_testing::component("bare", "area");
    // The area counts as managed even though the next check finds no content view for it.
    ASSERT_EQ(_ui_krn_is_managed(area), 1);
    EXPECT_EQ(surface_content_view(area), nullptr);
    const plat::win::Point points[2] = {{1, 1}, {2, 2}};
    // The operations run while this array is initialised, in the order listed, so the loop only
    // compares stored results. Two points give 0, but a count of 0 gives -1.
    struct Case {
        const char* name;
        int result;
        int expected;
    } const cases[] = {
        {"fill_rect", _ui_krn_do_operation_v(area, 2063, 0, 0, 10, 10), 0},
        {"draw_points", _ui_krn_do_operation_v(area, 2058, points, 2), 0},
        {"draw_points 0", _ui_krn_do_operation_v(area, 2058, points, 0), -1},
        {"clear_area", _ui_krn_do_operation_v(area, 2055), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
    const int32_t rect[4] = {0, 0, 5, 5};
    plat::win::Hbitmap bitmap = nullptr;
    EXPECT_EQ(_ui_krn_do_operation_v(area, 2027, rect, &bitmap), -1);
    // Starts at -1 so that the width of 0 expected below shows the operation wrote it.
    int32_t size[2] = {-1, -1};
    EXPECT_EQ(_ui_krn_do_operation_v(area, 2074, u"", size), 0);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(_ui_krn_do_operation_v(area, 2074, u"Text", size), -1);
    ui_testing::destroy_device("bare");
}

} // namespace
