// The classic look's push buttons as drawn pictures, compared with reviewed goldens.
#include "platform/win/testing/golden.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/style_file.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Index colours of the four 3D shades (16 lightest to 19 darkest) and the button face (20).
const uint32_t* ShadeColours() {
    static uint32_t table[256];
    const uint32_t* basic = images_test::BasicColours();
    std::memcpy(table, basic, sizeof table);
    table[16] = 0xFFFFFF;
    table[17] = 0xE3E3E3;
    table[18] = 0xA0A0A0;
    table[19] = 0x696969;
    table[20] = 0xF0F0F0;
    return table;
}

plat::win::test::Image Crop(const plat::win::test::Image& img, const uiRect& r) {
    plat::win::test::Image out{r.width, r.height,
                               std::vector<uint8_t>(size_t(r.width) * size_t(r.height) * 4)};
    for (int y = 0; y < r.height; ++y) {
        std::memcpy(&out.rgba[size_t(y) * size_t(r.width) * 4],
                    &img.rgba[(size_t(r.y + y) * size_t(img.width) + size_t(r.x)) * 4], size_t(r.width) * 4);
    }
    return out;
}

class ClassicButtons : public images_test::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ui_images::set_index_colours(ShadeColours());
        _ui_style_install_looks();
        ASSERT_EQ(_ui_style_init(5), 0);
    }
    void TearDown() override {
        _ui_style_shutdown();
        // The fixture's image shut-down releases the static built-ins' bitmaps with the others'.
        DrawTest::TearDown();
    }
};

TEST_F(ClassicButtons, PushButtonStatesAndTheDefaultFrame) {
    struct Row {
        int part;
        int state;
        const char* golden;
    } const rows[] = {
        // Raised: white and light grey top-left rings, dark bottom-right rings, a light grey face.
        {0, 0, "push_normal"},
        // Hot and Disabled have no frames of their own: they show the raised frame.
        {0, 1, "push_hot"},
        // Pressed: the rings swap, dark at the top left.
        {0, 2, "push_pressed"},
        {0, 4, "push_disabled"},
        // The default button: a black outer ring around the raised rings.
        {1, 0, "push_default"},
    };
    const uiRect rect{0, 0, 120, 40};
    for (const Row& row : rows) {
        Clear(0xFFFFFF);
        ASSERT_EQ(_ui_style_draw_part(&gc_, 0, row.part, row.state, &rect, nullptr, nullptr), 0)
            << row.golden;
        const auto img = Pixels();
        // The nine sections keep the source's 2 x 2 corners at every corner.
        const uint32_t outer = row.part == 1 ? 0x000000u : row.state == 2 ? 0x696969u : 0xFFFFFFu;
        EXPECT_EQ(At(img, 0, 0), outer) << row.golden;
        const uint32_t inner = row.part == 1 ? 0xFFFFFFu : row.state == 2 ? 0xA0A0A0u : 0xE3E3E3u;
        EXPECT_EQ(At(img, 1, 1), inner) << row.golden;
        EXPECT_EQ(At(img, 60, 20), 0xF0F0F0u) << row.golden;
        EXPECT_EQ(plat::win::testing::compare_golden(Crop(img, rect), row.golden), "") << row.golden;
    }
}

// A part drawn with a clip region shows only where the region and the clip rectangle meet: a button
// clipped to its left half leaves the right half as it was, with or without a clip rectangle.
TEST_F(ClassicButtons, APartIsDrawnOnlyInsideItsClipRegion) {
    const uiRect rect{0, 0, 120, 40};
    const uiRect left{0, 0, 60, 40};
    const uiRect most{0, 0, 100, 40};
    const uiRect* clip_rects[] = {nullptr, &most};
    for (const uiRect* clip_rect : clip_rects) {
        Clear(0xFFFFFF);
        plat::win::Hrgn region = _ui_gfx_create_rect_region(&left);
        ASSERT_EQ(_ui_style_draw_part(&gc_, 0, 0, 0, &rect, clip_rect, region), 0);
        _ui_gfx_destroy_region(&region);
        const auto img = Pixels();
        EXPECT_EQ(At(img, 30, 20), 0xF0F0F0u) << (clip_rect != nullptr);
        EXPECT_EQ(At(img, 90, 20), 0xFFFFFFu) << (clip_rect != nullptr);
        EXPECT_EQ(At(img, 119, 39), 0xFFFFFFu) << (clip_rect != nullptr);
    }
}

// Before any look is set up the built-in drawing answers: the table's fill and outline keep inside the
// clip rectangle and the clip region as a look's drawing does.
class BuiltInDrawing : public images_test::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        int32_t* pixels = _ui_krn_color_get_colors();
        ASSERT_NE(pixels, nullptr);
        kept_[0] = pixels[21];
        kept_[1] = pixels[22];
        pixels[21] = 0x800000; // WindowText
        pixels[22] = 0x00FF00; // SunkenBackground
    }
    void TearDown() override {
        int32_t* pixels = _ui_krn_color_get_colors();
        pixels[21] = kept_[0];
        pixels[22] = kept_[1];
        DrawTest::TearDown();
    }
    int32_t kept_[2] = {};
};

TEST_F(BuiltInDrawing, TheFillAndOutlineStayInsideTheClip) {
    const uiRect rect{0, 0, 120, 40};
    const uiRect left{0, 0, 60, 40};
    plat::win::Hrgn region = _ui_gfx_create_rect_region(&left);
    struct Case {
        const uiRect* clip_rect;
        plat::win::Hrgn clip_region;
    } const cases[] = {{nullptr, nullptr}, {&left, nullptr}, {nullptr, region}};
    for (const Case& c : cases) {
        Clear(0xFFFFFF);
        // A table: sunken background, window-text outline.
        ASSERT_EQ(_ui_style_draw_part(&gc_, 0, 78, 0, &rect, c.clip_rect, c.clip_region), 0);
        const auto img = Pixels();
        const bool clipped = c.clip_rect != nullptr || c.clip_region != nullptr;
        EXPECT_NE(At(img, 30, 20), 0xFFFFFFu) << clipped;
        EXPECT_NE(At(img, 0, 20), At(img, 30, 20)) << "the outline" << clipped;
        EXPECT_EQ(At(img, 90, 20) == 0xFFFFFFu, clipped);
        EXPECT_EQ(At(img, 119, 20) == 0xFFFFFFu, clipped);
        EXPECT_EQ(At(img, 90, 0) == 0xFFFFFFu, clipped);
    }
    _ui_gfx_destroy_region(&region);
}

// The built-in scroll-bar and menu arrows, entered before the looks as at the toolkit's start-up, with the
// image table's style hooks installed.
class BuiltInImages : public ClassicButtons {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ui_images::set_index_colours(ShadeColours());
        Add("UI ScrollBar up image", 7, 4, 32, images_test::Solid(7, 4, 0, 0, 128));
        Add("UI Menu ScrollBar up image", 5, 3, 32, images_test::Solid(5, 3, 0, 128, 0));
        _ui_style_install_looks();
        ASSERT_EQ(_ui_style_init(5), 0);
        _ui_image_set_style_hooks(_ui_style_image_hooks());
    }
    void TearDown() override {
        _ui_image_set_style_hooks(nullptr);
        _ui_style_set_user_file("");
        _ui_style_set_user_reader(nullptr);
        ClassicButtons::TearDown();
        _ui_style_set_release(nullptr);
    }
    plat::win::test::Image DrawAt10(const char* name) {
        Clear(0xFFFFFF);
        uiImageDesc at;
        at.name = name;
        at.gc = &gc_;
        at.x = 10;
        at.y = 10;
        EXPECT_EQ(_ui_image_draw(&at, 0), 0) << name;
        return Pixels();
    }
    // The extent of the non-white pixels: {x, y, width, height}, and the colour at its top left.
    static std::pair<uiRect, uint32_t> Painted(const plat::win::test::Image& img) {
        int left = img.width, top = img.height, right = -1, bottom = -1;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                if (At(img, x, y) != 0xFFFFFFu) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            return {uiRect{0, 0, 0, 0}, 0xFFFFFFu};
        }
        return {uiRect{left, top, right - left + 1, bottom - top + 1}, At(img, left, top)};
    }
};

// A built-in image that stands for a part is measured and drawn by style 0 as that part: the menu's arrow
// becomes the classic look's scroll-bar arrow. The look draws that part with the scroll-bar arrow itself,
// which the table then draws as it is, so drawing ends. A user style's own glyph for the part replaces both.
TEST_F(BuiltInImages, BuiltInImagesOfPartsAreMeasuredAndDrawnByStyleZero) {
    struct Row {
        const char* style; // the user style's text, null for the classic look
        const char* image;
        int width, height;
        uint32_t colour;
    } const rows[] = {
        {nullptr, "UI ScrollBar up image", 7, 4, 0x000080},
        {nullptr, "UI Menu ScrollBar up image", 7, 4, 0x000080},
        {"Name = Own Arrow\n[ScrollBarUpButton]\nGlyph = own arrow\n", "UI Menu ScrollBar up image", 3, 2, 0xFF0000},
        {"Name = Own Arrow\n[ScrollBarUpButton]\nGlyph = own arrow\n", "UI ScrollBar up image", 3, 2, 0xFF0000},
    };
    Add("own arrow", 3, 2, 32, images_test::Solid(3, 2, 255, 0, 0));
    const std::string path = ::testing::TempDir() + "own_arrow.sdf";
    // With the reader its release, as the toolkit installs them: a style read again frees the last.
    _ui_style_set_user_reader(_ui_style_user_reader);
    _ui_style_set_release(_ui_style_file_release);
    for (const Row& row : rows) {
        if (row.style != nullptr) {
            std::ofstream(path) << row.style;
            _ui_style_set_user_file(path.c_str());
        }
        images_test::Errors([] { ASSERT_EQ(_ui_style_init(5), 0); });
        uiImageDesc sized;
        sized.name = row.image;
        ASSERT_EQ(_ui_image_size(&sized), 0) << row.image;
        EXPECT_EQ(sized.width, row.width) << row.image;
        EXPECT_EQ(sized.height, row.height) << row.image;
        // Asked for another part (a push button), the style measures it as the part it stands for.
        int32_t measured[2] = {};
        ASSERT_EQ(_ui_style_image_size(0, 0, 0, row.image, measured), 0) << row.image;
        EXPECT_EQ(measured[0], row.width) << row.image;
        EXPECT_EQ(measured[1], row.height) << row.image;
        const auto [rect, colour] = Painted(DrawAt10(row.image));
        EXPECT_EQ(rect.x, 10) << row.image;
        EXPECT_EQ(rect.y, 10) << row.image;
        EXPECT_EQ(rect.width, row.width) << row.image;
        EXPECT_EQ(rect.height, row.height) << row.image;
        EXPECT_EQ(colour, row.colour) << row.image;
    }
    // The look's own drawing of the part draws its glyph once.
    Clear(0xFFFFFF);
    const uiRect box{0, 0, 17, 17};
    EXPECT_EQ(_ui_style_draw_part(&gc_, 0, 45, 0, &box, nullptr, nullptr), 0);
    std::remove(path.c_str());
}

// A stretched background image whose middle columns and rows are alike keeps only those that stretching
// needs, judged by the largest margins of the parts using it, and the part draws the same. One whose middle
// columns differ stays whole.
TEST_F(ClassicButtons, AlikeMiddleColumnsAndRowsOfAStretchedImageAreStoredOnce) {
    // 12 x 5: two distinct columns on the left, three on the right, one distinct row at the top and bottom.
    const auto strip = [](bool stripes) {
        std::vector<uint8_t> pixels(12 * 5 * 4);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 12; ++x) {
                const int column = x < 2 ? x : x >= 9 ? x - 6 : stripes ? 2 + (x & 1) * 4 : 2;
                const int row = y == 0 ? 0 : y == 4 ? 2 : 1;
                uint8_t* p = &pixels[size_t(y * 12 + x) * 4];
                p[0] = uint8_t(40 * column);
                p[1] = uint8_t(80 * row);
                p[2] = 200;
                p[3] = 255;
            }
        }
        return pixels;
    };
    Add("strip", 12, 5, 32, strip(false));
    Add("stripes", 12, 5, 32, strip(true));
    const std::string text = "[PushButton]\nBGImage = strip\nSizingMargins = 2, 1, 3, 1\n"
                             "[ToolButton]\nBGImage = strip\nSizingMargins = 4, 1, 3, 1\n"
                             "[ListItem]\nBGImage = stripes\nSizingMargins = 2, 1, 3, 1\n";
    const auto entries = _ui_style_parse(text.data(), int32_t(text.size()), nullptr);
    std::string name;
    int count = 0;
    uiStylePartProps* table = _ui_style_apply(entries, 0, nullptr, &name, nullptr, &count);
    ASSERT_NE(table, nullptr);
    const auto size = [](const char* image) {
        int32_t width = 0;
        int32_t height = 0;
        _ui_krn_image_get_info(_ui_image_find(image), &width, &height, nullptr, nullptr, nullptr);
        return std::pair<int, int>(width, height);
    };
    EXPECT_EQ(size("strip"), (std::pair<int, int>(4 + 1 + 3, 1 + 1 + 1)));
    EXPECT_EQ(size("stripes"), (std::pair<int, int>(12, 3)));

    uiStyle record{};
    _ui_style_classic_record(&record, table, _ui_style_identity_map());
    const uiRect rect{5, 5, 60, 30};
    const auto draw = [&] {
        Clear(0xFFFFFF);
        EXPECT_EQ(record.draw_part(&gc_, record.data, record.part_map, 0, 0, 0, &rect, nullptr), 0);
        return Pixels();
    };
    const auto trimmed = draw();
    std::vector<uint8_t> whole = strip(false);
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_PIXELS, 12, 5, 32, -1, -1, whole.data()};
    ASSERT_EQ(_ui_image_modify(_ui_image_find("strip"), &frame, nullptr), 0);
    EXPECT_EQ(draw().rgba, trimmed.rgba);
    _ui_style_props_free(table, UI_STYLE_PART_COUNT);
}

} // namespace
