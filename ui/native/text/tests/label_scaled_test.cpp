// Composite labels on a display scaled to 150 % (UI_USER_SCALING=150): gaps given as negative pixel
// counts grow with the display, positive gaps stay as they are.
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/text/fonts.h"
#include "ui/native/text/composite_label.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Measures one label, a 10 x 10 image above its text, with a negative, a positive and a zero
// vertical gap, and checks its height against image, text and expected gap.
TEST(ScaledLabel, NegativeGapsAreScaledPixels) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_scale_by_dpi(100), 150);
    const DBHandle font = _ui_font_find("dejavu sans", UI_FONT_STYLED, 10);
    ASSERT_NE(font, DB_NULL_HANDLE);
    std::vector<uint8_t> pixels(10 * 10 * 4, 0xFF);
    constexpr int32_t kFields = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    uiImageFrame frame{kFields, 10, 10, 32, -1, -1, pixels.data()};
    ASSERT_EQ(_ui_image_define("label_scaled_image", &frame, nullptr), 0);
    struct Case {
        int32_t gap;
        int extra;
    };
    // At 150 % the gap of -4 becomes 4 * 150 / 100 = 6 pixels, while 4 adds 4 and 0 adds nothing.
    const Case cases[] = {{-4, 6}, {4, 4}, {0, 0}};
    for (const Case& c : cases) {
        uiCompositeLabel label{};
        label.format.style_part = -1;
        label.text_colour = -1;
        label.font = font;
        label.position = 553; // image above text
        label.text = u"Label";
        label.image = "label_scaled_image";
        // Deliberately large: if the stacked arrangement counted the horizontal gap, the width
        // check below would be off by 100.
        label.gap_x = 100;
        label.gap_y = c.gap;
        ASSERT_EQ(_ui_label_set(&label, 0), 0);
        EXPECT_EQ(label.image_height, 15) << "the image grows with the display too";
        EXPECT_EQ(label.height, label.image_height + label.text_height + c.extra) << c.gap;
        EXPECT_EQ(label.width, label.text_width) << "a stacked label takes no horizontal gap";
    }
}

} // namespace
