// On a touch display the parts that a finger works are enlarged, whoever answers for them; the rest
// keep their sizes.
#include "ui/events/settings/display.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/graphics/styles/props.h"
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

// On a touch display the window frames stretch from inside their content margins (less one pixel),
// other parts from their sizing margins: an image of rings (red, green, then blue) drawn into 40 x 40
// shows its third ring at (3, 3) for a frame, the stretched green ring for a button.
class TouchFrames : public images_test::DrawTest {};

TEST_F(TouchFrames, TheWindowFramesStretchFromInsideTheirContentMargins) {
    std::vector<uint8_t> rings;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int ring = std::min(std::min(x, y), std::min(7 - x, 7 - y));
            rings.insert(rings.end(), {uint8_t(ring == 0 ? 255 : 0), uint8_t(ring == 1 ? 255 : 0),
                                       uint8_t(ring >= 2 ? 255 : 0), 255});
        }
    }
    Add("rings", 8, 8, 32, rings);
    uiStylePartProps* props = _ui_style_props_alloc();
    uiStyle look{};
    _ui_style_classic_record(&look, props, _ui_style_identity_map());
    struct Case {
        int part;
        uint32_t at_3_3;
    };
    for (const Case c : {Case{214, 0x0000FFu}, Case{231, 0x0000FFu}, Case{0, 0x00FF00u}}) {
        props[c.part].bg_image[0] = _ui_image_find("rings");
        for (int side = 0; side < 4; ++side) {
            props[c.part].sizing_margins[side] = 1;
            props[c.part].content_margins[side] = 4;
        }
        Clear(0xFFFFFF);
        const uiRect rect{0, 0, 40, 40};
        ASSERT_EQ(look.draw_part(&gc_, look.data, look.part_map, c.part, 0, 0, &rect, nullptr), 0);
        const auto img = Pixels();
        EXPECT_EQ(At(img, 0, 0), 0xFF0000u) << c.part;
        EXPECT_EQ(At(img, 3, 3), c.at_3_3) << c.part;
    }
    _ui_style_props_free(props, UI_STYLE_PART_COUNT);
}

} // namespace
