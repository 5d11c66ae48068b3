// On a touch display the parts that a finger works are enlarged, whoever answers for them; the rest
// keep their sizes.
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/styles.h"

#include <gtest/gtest.h>

namespace {

TEST(TouchDisplay, OnlyThePartsAFingerWorksAreEnlarged) {
    ASSERT_NE(_ui_get_display_flags() & UI_DISPLAY_TOUCH, 0);
    ASSERT_GT(_ui_touch_extra(1), 1);
    struct Case {
        int part;
        bool enlarged;
    };
    // A header button, the frame grip and a window's title buttons are; the status bar, the border,
    // the help bubble, the balloons and the title bar itself (190-201) are not.
    for (const Case c :
         {Case{37, true}, Case{215, true}, Case{190, false}, Case{192, false}, Case{200, false}}) {
        int32_t plain[4];
        int32_t out[4];
        _ui_style_get_margins(0, c.part, out);
        plain[0] = c.part == 215 ? _ui_scale_by_dpi(4) : _ui_scale_by_dpi(1);
        const int32_t expected = c.enlarged ? (plain[0] + _ui_touch_extra(plain[0])) / 2 : plain[0];
        EXPECT_EQ(out[0], expected) << c.part;
        EXPECT_EQ(out[3], expected) << c.part;
    }
    // Part sizes: a check box's glyph grows, an arrow's width of a spin box's buttons too.
    int32_t size[2];
    _ui_style_get_part_size(0, 4, size);
    EXPECT_EQ(size[0], _ui_touch_extra(_ui_scale_by_dpi(4)));
    EXPECT_EQ(size[1], _ui_touch_extra(_ui_scale_by_dpi(2)));
    _ui_style_get_part_size(0, 133, size);
    EXPECT_EQ(size[0], _ui_touch_extra(_ui_scale_by_dpi(13)));
    // The spin box's buttons keep their margins.
    int32_t margins[4];
    _ui_style_get_margins(0, 133, margins);
    EXPECT_EQ(margins[0], _ui_scale_by_dpi(2));
}

} // namespace
