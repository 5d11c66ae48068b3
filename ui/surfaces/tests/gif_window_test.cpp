// The GifWindow in a dialog with the native layer: its preferred size from the image and the frame,
// the frame widths, the animation watch as the image changes and the GifWindow is resized, hidden or
// destroyed, the frames on the virtual clock, and INPUT from every mouse button.
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using namespace uiattr;

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

// The two-frame GIFs of tests/fixtures (40 x 30; "spin.gif" red, then blue with a green band;
// "other.gif" green, then dark), entered in the image table under their file names.
void LoadFixture(const char* name) {
    const char* golden = std::getenv("ULMAR_GOLDEN_DIR");
    ASSERT_NE(golden, nullptr);
    std::ifstream in(std::string(golden) + "/../fixtures/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    ASSERT_EQ(_ui_image_load_data(name, data.data(), int32_t(data.size())), 0) << name;
}

// The image's frame timer runs while anyone watches it.
bool Watched(const char* name) {
    return _ui_krn_image_get_companion_pointer(_ui_krn_image_handle(name)) != nullptr;
}

int Frame(const char* name) {
    return _ui_krn_image_get_companion(_ui_krn_image_handle(name));
}

int FrameWidth() {
    int32_t m[4] = {};
    _ui_style_get_margins(0, 192, m);
    return m[0];
}

int inputs = 0;
int CountInput(void*, void*) {
    ++inputs;
    return 0;
}

class GifWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        LoadFixture("spin.gif");
        LoadFixture("other.gif");
    }
    void TearDown() override {
        if (!device_.empty()) {
            ui_testing::destroy_device(device_);
        }
        EXPECT_FALSE(Watched("spin.gif")) << "a destroyed GifWindow watches nothing";
        EXPECT_FALSE(Watched("other.gif"));
    }

    DBHandle Make(const std::string& resources = "") {
        static int made = 0;
        device_ = "g" + std::to_string(++made);
        const std::string text = "(Dialog " + device_ +
                                 " (Components (GifWindow gif)) (Resources (.Layout (Grid (Rows 1) (Cols 1) gif))"
                                 " (gif.GifImage \"spin.gif\")" +
                                 resources + "))";
        EXPECT_EQ(ui_testing::create_device(device_, text), 0);
        ui_testing::run_until_idle();
        return ui_testing::component(device_, "gif");
    }
    std::string device_;
};

// Without GifWidth and GifHeight the image's size and the frame make the preferred size, and the
// image's size is kept in GifWidth and GifHeight; without the frame the widths are all 0.
TEST_F(GifWindowTest, PrefersTheImageSizeWithItsFrame) {
    ASSERT_GT(FrameWidth(), 0);
    struct Case {
        const char* resources;
        int frame;
    } const cases[] = {{"", FrameWidth()}, {" (gif.Decorated False)", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        const DBHandle gif = Make(c.resources);
        ASSERT_NE(gif, DB_NULL_HANDLE);
        for (const int attribute : {k_LeftDecorDim, k_TopDecorDim, k_RightDecorDim, k_BottomDecorDim}) {
            EXPECT_EQ(Int(gif, attribute), c.frame);
        }
        EXPECT_EQ(Int(gif, kGifWidth), 40);
        EXPECT_EQ(Int(gif, kGifHeight), 30);
        EXPECT_EQ(Int(gif, k_Width), 40 + 2 * c.frame);
        EXPECT_EQ(Int(gif, k_Height), 30 + 2 * c.frame);
        ui_testing::destroy_device(device_);
        device_.clear();
    }
}

// Frames of 2 pixels on every side around a 40 x 30 image: 44 x 34.
TEST_F(GifWindowTest, TwoPixelFramesAroundTheImage) {
    const DBHandle gif = Make();
    for (const int attribute : {k_Width, k_Height, kGifWidth, kGifHeight}) {
        _ui_attr_modify(gif, attribute, -1, 0);
    }
    for (const int attribute : {k_LeftDecorDim, k_TopDecorDim, k_RightDecorDim, k_BottomDecorDim}) {
        _ui_attr_modify(gif, attribute, 2, 0);
    }
    ui_krn_size preferred{};
    ui_krn_size minimum{};
    ASSERT_EQ(_ui_krn_get_size(gif, &preferred, &minimum), 0);
    EXPECT_EQ(preferred.width, 44);
    EXPECT_EQ(preferred.height, 34);
    EXPECT_EQ(Int(gif, kGifWidth), 40);
    EXPECT_EQ(Int(gif, kGifHeight), 30);
}

// Turning the frame off and on again sets the widths again.
TEST_F(GifWindowTest, DecoratedSetsTheFrameWidthsAgain) {
    const DBHandle gif = Make();
    ASSERT_EQ(_ui_krn_modify(gif, kDecorated, 0, 0), 0);
    EXPECT_EQ(Int(gif, k_LeftDecorDim) + Int(gif, k_BottomDecorDim), 0);
    ASSERT_EQ(_ui_krn_modify(gif, kDecorated, 1, 0), 0);
    EXPECT_EQ(Int(gif, k_LeftDecorDim), FrameWidth());
    EXPECT_EQ(Int(gif, k_BottomDecorDim), FrameWidth());
}

// The shown GifWindow follows its image's frames on the clock; a new image moves the watch to it.
TEST_F(GifWindowTest, FollowsTheFramesOfTheImageItShows) {
    const DBHandle gif = Make();
    ASSERT_TRUE(Watched("spin.gif"));
    EXPECT_EQ(Frame("spin.gif"), 0);
    ui_testing::advance(100);
    EXPECT_EQ(Frame("spin.gif"), 1) << "100 ms per frame";
    ui_testing::advance(100);
    EXPECT_EQ(Frame("spin.gif"), 0) << "after the last frame the first";

    ASSERT_EQ(_ui_krn_modify(gif, kGifImage, intptr_t("other.gif"), 0), 0);
    EXPECT_FALSE(Watched("spin.gif"));
    EXPECT_TRUE(Watched("other.gif"));
    ui_testing::advance(200);
    EXPECT_EQ(Frame("other.gif"), 1);
}

// Every resize watches again; the watch is still one, so hiding the GifWindow stops the frames.
TEST_F(GifWindowTest, ResizingWatchesOnceHidingStops) {
    const DBHandle gif = Make();
    for (int width : {60, 70, 80}) {
        ASSERT_EQ(_ui_krn_resize(gif, 0, 0, width, 40), 0);
    }
    ASSERT_TRUE(Watched("spin.gif"));
    ASSERT_EQ(_ui_krn_modify(gif, kVisible, 0, 0), 0);
    EXPECT_FALSE(Watched("spin.gif"));
    const int frame = Frame("spin.gif");
    ui_testing::advance(300);
    EXPECT_EQ(Frame("spin.gif"), frame);
    ASSERT_EQ(_ui_krn_modify(gif, kVisible, 1, 0), 0);
    EXPECT_TRUE(Watched("spin.gif"));
}

// A press of any mouse button queues INPUT.
TEST_F(GifWindowTest, EveryButtonPressGivesInput) {
    const DBHandle gif = Make();
    ASSERT_EQ(_ui_krn_class_add_action(gif, UI_INPUT_ACTION, reinterpret_cast<void*>(CountInput), nullptr, nullptr),
              0);
    using ui_testing::MouseButton;
    for (const MouseButton button : {MouseButton::left, MouseButton::middle, MouseButton::right}) {
        inputs = 0;
        ASSERT_TRUE(ui_testing::click(gif, button));
        ui_testing::run_until_idle();
        EXPECT_EQ(inputs, 1) << int(button);
    }
}

} // namespace
