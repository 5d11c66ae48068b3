// A DrawingArea in a dialog from resource text, holding a PushButton and a Layout placed by their
// attachments and offsets, with its golden picture.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace uiattr;

// The area attaches its children by their offsets: the button 10 from the left and 20 from the
// top, the group 10 from the right and the bottom.
const char kDialog[] =
    "(Dialog g (Components (DrawingArea area)) (Resources (.Label \"Surface\")"
    " (.Layout (Grid (Rows 1) (Cols 1) area))))"
    " (DrawingAreaLayout area (Components (PushButton press) (SubLayout group))"
    " (Resources (.DrawingWidth 260) (.DrawingHeight 150) (.HorzOffset 12) (.VertOffset 12) (.UseAttachments True) (.UseOffsets True)"
    " (press.Label \"Press\") (press.AttachLeft True) (press.AttachTop True) (press.LeftOffset 10)"
    " (press.TopOffset 20)))"
    " (Layout group (Components (Label inside)) (Resources (inside.Label \"Inside\")"
    " (.Label \"Group\") (.Decorated True) (.AttachRight True) (.AttachBottom True)"
    " (.RightOffset 10) (.BottomOffset 10)"
    " (.Layout (Grid (Rows 1) (Cols 1) inside))))";

TEST(DrawingAreaView, ChildrenStandAtTheirOffsetsInsideTheFrame) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("g", kDialog), 0);
    ui_testing::run_until_idle();
    const DBHandle area = ui_testing::component("g", "area");
    const DBHandle press = ui_testing::component("g", "press");
    const DBHandle group = ui_testing::component("g", "group");
    ASSERT_NE(press, DB_NULL_HANDLE);
    ASSERT_NE(group, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(press, k_X), 10);
    EXPECT_EQ(_ui_attr_retrieve_int(press, k_Y), 20);
    EXPECT_EQ(_ui_attr_retrieve_int(group, k_X) + _ui_attr_retrieve_int(group, k_Width), 250);
    EXPECT_EQ(_ui_attr_retrieve_int(group, k_Y) + _ui_attr_retrieve_int(group, k_Height), 140);
    EXPECT_EQ(_ui_attr_retrieve_int(area, kDrawingWidth), 260);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("g", "g")),
                                          "drawingarea_children",
                                          "the area's one-pixel sunken frame (dark top and left, light bottom and right) 12 px inside "
                                          "the dialog; the Press button 10 px from the area's left "
                                          "and 20 px from its top; the Group frame with its Inside label 10 px "
                                          "from the area's right and bottom"));
}

} // namespace
