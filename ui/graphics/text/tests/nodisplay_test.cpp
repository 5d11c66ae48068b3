// Text without a display: every font is the 10-point "default" with fixed metrics, every character 10
// pixels wide, and drawing draws nothing.
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/fonts.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(NoDisplay, FixedFontsAndTenPixelsACharacter) {
    ui_testing::StartOptions options;
    options.level = 0;
    ASSERT_TRUE(ui_testing::start(options));
    const DBHandle font = _ui_krn_font_by_index(UI_FONT_MENU);
    const char* face = nullptr;
    double size = 0;
    ASSERT_EQ(_ui_font_get_info(int32_t(font), &face, nullptr, &size), 0);
    EXPECT_STREQ(face, "default");
    EXPECT_EQ(size, 10);
    EXPECT_EQ(_ui_font_char_height(font), 10);
    EXPECT_EQ(_ui_font_ascent(font), 8);
    struct Case {
        const char16_t* text;
        int width;
    };
    for (const Case& c :
         {Case{u"a", 10}, Case{u"Wide", 40}, Case{u"\x05D0\x05D1", 20}, Case{u"x\x200E", 10}}) {
        EXPECT_EQ(_ui_text_width(c.text, UI_TEXT_TO_END, 0, font), c.width);
    }
    EXPECT_EQ(_ui_gfx_draw_text(u"x", 0, font, {0, 0}, {10, 10}, 0, nullptr), -1) << "no context";
}

} // namespace
