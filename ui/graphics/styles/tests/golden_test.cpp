// The classic look's push buttons as drawn pictures, compared with reviewed goldens.
#include "platform/win/testing/golden.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/styles.h"

#include <gtest/gtest.h>

#include <cstring>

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
        // The built-in images are static entries; the fixture destroys them with the others.
        DBHandle* keys = nullptr;
        const int count = _ui_krn_image_get_all(&keys);
        for (int i = 0; i < count; ++i) {
            _ui_krn_image_set_flag(keys[i], _ui_krn_image_get_flag(keys[i]) & ~UI_IMAGE_STATIC);
        }
        freemem(keys);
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

} // namespace
