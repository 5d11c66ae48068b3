// A DrawingArea's free-placed child on a display scaled to 150 %: the area does not scale on its own,
// so the child's rectangle is converted, its position as a point and its size as an extent, and read
// back in logical units.
#include "ui/events/settings/display.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int kAddComponent = 2053;
constexpr int kSetComponentRect = 2297;
constexpr int kGetComponentSize = 2003;
constexpr int kGetComponentPos = 2155;
constexpr int kGetComponentRect = 2296;

TEST(ScaledChildren, APositionScalesAsAPointAndASizeAsAnExtent) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_scale_by_dpi(100), 150);
    ASSERT_EQ(ui_testing::create_device("scaled", "(Dialog scaled (Components (DrawingArea area))"
                                                  " (Resources (.Layout (Grid (Rows 1) (Cols 1) area))"
                                                  " (area.DrawingWidth 400) (area.DrawingHeight 300)))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle area = ui_testing::component("scaled", "area");
    ASSERT_EQ(_ui_krn_do_operation_v(area, kAddComponent, "child", "DrawingArea", 0), 0);
    const DBHandle child = db_subkey_by_name(area, "child");
    ASSERT_NE(child, DB_NULL_HANDLE);
    ui_krn_rect asked{11, 21, 151, 161};
    ASSERT_EQ(_ui_krn_do_operation_v(child, kSetComponentRect, &asked), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(child, uiattr::k_X), _ui_scale_by_dpi(11));
    EXPECT_EQ(_ui_attr_retrieve_int(child, uiattr::k_Y), _ui_scale_by_dpi(21));
    // 151 as a point would be 226; as an extent it is 228 - 1.
    EXPECT_EQ(_ui_attr_retrieve_int(child, uiattr::k_Width), _ui_scale_extent(151));
    EXPECT_EQ(_ui_attr_retrieve_int(child, uiattr::k_Height), _ui_scale_extent(161));
    EXPECT_NE(_ui_scale_extent(151), _ui_scale_by_dpi(151));
    // Read back through the size, position and rectangle operations alike, in logical units.
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_EQ(_ui_krn_do_operation_v(child, kGetComponentSize, &width, &height), 0);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_EQ(_ui_krn_do_operation_v(child, kGetComponentPos, &x, &y), 0);
    ui_krn_rect rect{};
    ASSERT_EQ(_ui_krn_do_operation_v(child, kGetComponentRect, &rect), 0);
    EXPECT_EQ(width, 151);
    EXPECT_EQ(height, 161);
    // What was set reads back: 11 is stored as 16, which must not read as 10.
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 21);
    EXPECT_EQ(x, rect.x);
    EXPECT_EQ(y, rect.y);
    EXPECT_EQ(width, rect.width);
    EXPECT_EQ(height, rect.height);
    ui_testing::destroy_device("scaled");
}

} // namespace
