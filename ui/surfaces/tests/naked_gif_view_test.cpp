// A NakedWindow holding a child and an animated GifWindow in a dialog from resource text, with its
// golden picture taken once the animation has moved on to its second frame.
#include "ui/graphics/images/image.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/images.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// The NakedWindow (white, 140 x 70) holds a PushButton 10 px from its left and 15 px from its top; the
// GifWindow below it shows tests/fixtures/spin.gif in its frame.
const char kDialog[] =
    "(Dialog v (Components (NakedWindow naked) (GifWindow gif)) (Resources (.Label \"Surfaces\")"
    " (.Layout (Grid (Rows 1 1) (Cols 1) naked gif)) (gif.GifImage \"spin.gif\")))"
    " (NakedWindowLayout naked (Components (PushButton inside))"
    " (Resources (.NakedWidth 140) (.NakedHeight 70) (.BackgroundColor 15) (.UseAttachments True) (.UseOffsets True)"
    " (inside.Label \"Inside\") (inside.AttachLeft True) (inside.AttachTop True) (inside.LeftOffset 10)"
    " (inside.TopOffset 15)))";

void LoadSpin() {
    ASSERT_TRUE(ui_testing::start());
    const char* golden = std::getenv("ULMAR_GOLDEN_DIR");
    ASSERT_NE(golden, nullptr);
    std::ifstream in(std::string(golden) + "/../fixtures/spin.gif", std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    ASSERT_EQ(_ui_image_load_data("spin.gif", data.data(), int32_t(data.size())), 0);
}

TEST(NakedGifView, ChildInsideTheNakedWindowAndTheSecondFrame) {
    LoadSpin();

    ASSERT_EQ(ui_testing::create_device("v", kDialog), 0);
    ui_testing::run_until_idle();
    const DBHandle inside = ui_testing::component("v", "inside");
    ASSERT_NE(inside, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(inside, k_X), 10);
    EXPECT_EQ(_ui_attr_retrieve_int(inside, k_Y), 15);
    ui_testing::advance(100);
    ASSERT_EQ(_ui_krn_image_get_companion(_ui_krn_image_handle("spin.gif")), 1);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("v", "v")), "surfaces_naked_gif",
                                          "the NakedWindow as a 140 x 70 white rectangle under the title, with the Inside button "
                                          "10 px from its left and 15 px from its top; centred below it the GifWindow's "
                                          "one-pixel sunken frame (dark top and left, light bottom and right) around "
                                          "the 40 x 30 picture in its second frame: blue with a green band across its "
                                          "middle"));
}

// An image larger than the inside, centred over the whole area, reaches under the frame: the frame is
// drawn over it, so the corners show the frame, not the picture.
TEST(NakedGifView, TheFrameIsDrawnOverAnImageThatReachesIt) {
    LoadSpin();
    ASSERT_EQ(ui_testing::create_device("f", "(Dialog f (Components (GifWindow gif)) (Resources (.Label \"Frame\")"
                                             " (.Layout (Grid (Rows 1) (Cols 1) gif)) (gif.GifImage \"spin.gif\")"
                                             " (gif.GifWidth 20) (gif.GifHeight 14)))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle gif = ui_testing::component("f", "gif");
    ASSERT_GT(_ui_attr_retrieve_int(gif, k_LeftDecorDim), 0);
    const plat::win::test::Image picture = ui_testing::on_screen(gif);
    ASSERT_GT(picture.width, 4);
    const auto pixel = [&](int x, int y) {
        const size_t at = (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
        return std::vector<uint8_t>(picture.rgba.begin() + long(at), picture.rgba.begin() + long(at) + 3);
    };
    const auto middle = pixel(picture.width / 2, picture.height / 2);
    EXPECT_NE(pixel(0, 0), middle) << "the frame's corner";
    EXPECT_NE(pixel(picture.width - 1, picture.height - 1), middle);
    ui_testing::destroy_device("f");
}

} // namespace
