// A component's native images and colours through the superclass operations, in a started toolkit.
#include "platform/win/gdi.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/class.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Errors(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

class ComponentImages : public ::testing::Test {
protected:
    void SetUp() override {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
        ASSERT_EQ(ui_testing::create_device("pics", "(Dialog pics (Components (PushButton go))"
                                                    " (Resources (go.Label \"Go\")))"),
                  0);
        go_ = ui_testing::component("pics", "go");
        ASSERT_NE(go_, DB_NULL_HANDLE);
    }
    void TearDown() override { ui_testing::destroy_device("pics"); }

    DBHandle go_ = DB_NULL_HANDLE;
};

TEST_F(ComponentImages, AnImagesNativePartsAreHandedToTheApplication) {
    std::vector<uint8_t> px{0, 0, 255, 255, 0, 0, 255, 0};
    uiImageFrame frame{
        UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 1, 32, -1, -1, px.data()};
    ASSERT_EQ(_ui_krn_global_do_operation(6031, "blue dot", &frame, nullptr), 0);
    void *colour = nullptr, *mask = nullptr, *luminance = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(go_, 2115, "blue dot", &colour, &mask, &luminance), 0);
    EXPECT_NE(colour, nullptr);
    EXPECT_NE(mask, nullptr) << "one pixel is transparent";
    EXPECT_NE(luminance, nullptr);
    for (void* object : {colour, mask, luminance}) {
        EXPECT_TRUE(plat::win::DeleteObject(static_cast<plat::win::Hgdiobj>(object)))
            << "the caller's to delete";
    }
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(_ui_krn_do_operation_v(go_, 2115, "", &colour, &mask, &luminance), -1);
              }).find("GetSysdepImage: No image name given for component"),
              std::string::npos);
    EXPECT_EQ(_ui_krn_global_do_operation(6032, "blue dot"), 0);
}

TEST_F(ComponentImages, ColoursBecomeNativePixels) {
    int32_t pixel = -1;
    ASSERT_EQ(_ui_krn_do_operation_v(go_, 2084, 0x010000FF, &pixel), 0);
    EXPECT_EQ(pixel & 0xFFFFFF, 0x0000FF);
    ASSERT_EQ(_ui_krn_do_operation_v(go_, 2084, 15, &pixel), 0);
    EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFF) << "basic colour 15 is white";
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(_ui_krn_do_operation_v(go_, 2084, 300, &pixel), -1);
              }).find("GetSysdepColor: Invalid color given for component"),
              std::string::npos);
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(_ui_krn_do_operation_v(go_, 2084, 3, nullptr), -1);
              }).find("GetSysdepColor: NULL return pointer given"),
              std::string::npos);
}

} // namespace
