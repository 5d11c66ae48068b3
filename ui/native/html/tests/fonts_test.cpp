// The font of a style record: the size that the size index stands for, scaled for sub- and
// superscript and the zoom, in the record's face or its base font's.
#include "ui/native/html/html_doc.h"
#include "ui/native/html/tags.h"

#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/text/fonts.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Both handles start as "none", so a handle found in s.font afterwards was stored there by
// _ui_html_font.
uiHtmlStyle record(int32_t index, double point_size) {
    uiHtmlStyle s{};
    s.zoom = 100;
    s.face = "DejaVu Sans";
    s.base_font = UI_HTML_NO_HANDLE;
    s.font = UI_HTML_NO_HANDLE;
    s.point_size = point_size;
    s.font_size = index;
    return s;
}

TEST(HtmlFonts, SizeIndexesStandForPointSizes) {
    ASSERT_TRUE(ui_testing::start());
    // Index 7 stands for the point size itself. Below it, 9 points at index 3 lose four steps and
    // give 5, and 8 points at index 0 would give 1 and are raised to 2. Subscript and superscript
    // take 0.7 of the size, so 9 becomes 6.3, and a zoom of 200 doubles 9 to 18.
    struct Case {
        const char* what;
        int32_t index;
        double point_size;
        uint32_t format;
        int32_t zoom;
        double size;
    } cases[] = {
        {"index 7 is the point size", 7, 9, 0, 100, 9},
        {"H1 is index 12", 12, 12, 0, 100, 22},
        {"H1 of 9 points", 12, 9, 0, 100, 16}, // 16.5, and fonts from 10 points up have whole sizes
        {"below 7 and under 12 points one point a step", 3, 9, 0, 100, 5},
        {"from 12 points the table", 3, 12, 0, 100, 5},
        {"at least two points", 0, 8, 0, 100, 2},
        {"the top index", 14, 12, 0, 100, 26},
        {"subscript is seven tenths", 7, 10, UI_HTML_SUBSCRIPT, 100, 7},
        {"superscript too", 7, 9, UI_HTML_SUPERSCRIPT, 100, 6.3},
        {"the zoom scales", 7, 9, 0, 200, 18},
    };
    for (const Case& c : cases) {
        uiHtmlStyle s = record(c.index, c.point_size);
        s.format = c.format;
        s.zoom = c.zoom;
        const int32_t font = _ui_html_font(&s);
        ASSERT_NE(font, UI_HTML_NO_HANDLE) << c.what;
        EXPECT_EQ(s.font, font) << c.what << ": kept in the record";
        const char* face = nullptr;
        int32_t style = 0;
        double size = 0;
        ASSERT_EQ(_ui_font_get_info(font, &face, &style, &size), 0) << c.what;
        // A tolerance is needed because sizes such as 6.3 have no exact binary form.
        EXPECT_NEAR(size, c.size, 0.01) << c.what;
        EXPECT_STREQ(face, "DejaVu Sans") << c.what;
    }
    // The record's bold and italic bits must reach the style word of the font that is found.
    uiHtmlStyle bold = record(7, 9);
    bold.font_bits = UI_HTML_FONT_BOLD | UI_HTML_FONT_ITALIC;
    EXPECT_EQ(_ui_font_style_word(DBHandle(_ui_html_font(&bold))) & (UI_FONT_BOLD | UI_FONT_ITALIC),
              UI_FONT_BOLD | UI_FONT_ITALIC);

    uiHtmlStyle base = record(7, 9);
    base.face = nullptr;
    // A face has to come from the record or from its base font; with neither, the call reports no
    // handle instead of choosing a default.
    EXPECT_EQ(_ui_html_font(&base), UI_HTML_NO_HANDLE) << "no face and no base font";
    uiHtmlStyle from_base = record(7, 9);
    from_base.face = nullptr;
    // The bold font serves as the base, so the face can only have come from it.
    from_base.base_font = _ui_html_font(&bold);
    const char* face = nullptr;
    ASSERT_EQ(_ui_font_get_info(_ui_html_font(&from_base), &face, nullptr, nullptr), 0);
    EXPECT_STREQ(face, "DejaVu Sans") << "the base font's face";
}

} // namespace
