// A component's native images and colours through the superclass operations, in a started toolkit.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs body between the start and end of Google Test's stderr capture and returns the text written
// meanwhile. Expectations inside body still count for the running test, so a caller can check a
// return code and its message together. Google Test allows one stderr capture at a time, so body
// must not call Errors again.
std::string Errors(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// The button of the test class, drawing itself red into the context it is given.
ui_get_methods_fn button_setup = nullptr;

// The rectangle and the context arrive as untyped pointers: target has to be a ui_krn_rect and
// paint a uiGC with a device context.
int PaintRed(DBHandle, void* target, void* paint) {
    const auto* area = static_cast<const ui_krn_rect*>(target);
    const plat::win::Rect rect{area->x, area->y, area->x + area->width, area->y + area->height};
    // Win32 colour values keep red in the lowest byte, so 0x0000FF is red. FillRect takes the
    // brush without selecting it, so it can be deleted straight afterwards; keeping it would leak
    // a GDI object at each paint.
    const plat::win::Hbrush red = plat::win::CreateSolidBrush(0x0000FF);
    plat::win::FillRect(static_cast<uiGC*>(paint)->dc, &rect, red);
    plat::win::DeleteObject(red);
    return 0;
}

// Lets the saved setup run first, so that PaintRed is the last write to draw_foreground.
// button_setup must be set before the toolkit calls this.
int RedButtonSetup(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                   ui_inst_methods* methods) {
    const int result = button_setup(class_key, class_methods, creation, methods);
    methods->draw_foreground = PaintRed;
    return result;
}

// Starts the toolkit for a test with a dialog "pics" holding one push button "go"; go_ is the
// handle that the tests send their operations to.
class ComponentImages : public ::testing::Test {
protected:
    // The test class is installed before its setup is read, and the setup is read before the
    // start, because RedButtonSetup calls through button_setup. A failed ASSERT here skips the
    // test body, but TearDown still runs.
    void SetUp() override {
        // Internal and application messages reach the error stream.
        setenv("UI_MSG_AUDIENCE", "QUORVANT", 1);
        ui_testing::install_test_class(UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button);
        button_setup = _ui_krn_get_class_setup(UI_CLASS_PUSH_BUTTON);
        ui_testing::StartOptions options;
        options.override_class = UI_CLASS_PUSH_BUTTON;
        options.override_setup = RedButtonSetup;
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
    // Two RGBA pixels: an opaque blue one and a red one with alpha 0, which is why a mask is
    // expected.
    std::vector<uint8_t> px{0, 0, 255, 255, 0, 0, 255, 0};
    uiImageFrame frame{
        UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 1, 32, -1, -1, px.data()};
    ASSERT_EQ(_ui_krn_global_do_operation(6031, "blue dot", &frame, nullptr), 0);
    void *colour = nullptr, *mask = nullptr, *luminance = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(go_, 2115, "blue dot", &colour, &mask, &luminance), 0);
    EXPECT_NE(colour, nullptr);
    EXPECT_NE(mask, nullptr) << "one pixel is transparent";
    EXPECT_NE(luminance, nullptr);
    // DeleteObject fails on an invalid handle, so success also shows that these are three
    // separate, live GDI objects.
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

TEST_F(ComponentImages, AShownComponentIsCapturedAsABitmapAndAsAnImage) {
    void* bitmap = nullptr;
    ASSERT_EQ(_ui_krn_do_operation_v(go_, 2267, &bitmap), 0);
    ASSERT_NE(bitmap, nullptr);
    plat::win::BitmapDesc info{};
    ASSERT_NE(plat::win::GetObjectW(static_cast<plat::win::Hgdiobj>(bitmap), sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 40) << "the test class's width";
    EXPECT_EQ(info.bmHeight, 20);
    EXPECT_TRUE(plat::win::DeleteObject(static_cast<plat::win::Hgdiobj>(bitmap))) << "the caller's to delete";

    uiImageFrame frame{};
    ASSERT_EQ(_ui_krn_do_operation_v(go_, 2294, &frame), 0);
    EXPECT_EQ(frame.width, 40);
    EXPECT_EQ(frame.height, 20);
    ASSERT_EQ(frame.depth, 24);
    const auto* p = static_cast<const uint8_t*>(frame.pixels);
    // Depth 24 still takes four bytes a pixel: the last of 40 x 20 pixels starts at (800 - 1) * 4
    // = 3196. Red in the first and the last pixel shows that the fill reached both corners.
    const size_t last = (size_t(40) * 20 - 1) * 4;
    EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{255, 0, 0})) << "drawn by the component";
    EXPECT_EQ(std::vector<uint8_t>(p + last, p + last + 3), (std::vector<uint8_t>{255, 0, 0}));
    freemem(frame.pixels);

    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(_ui_krn_do_operation_v(go_, 2267, nullptr), -1);
              }).find("GetComponentSysdepImage: NULL pointer for image"),
              std::string::npos);
}

TEST_F(ComponentImages, ColoursBecomeNativePixels) {
    int32_t pixel = -1;
    // With 01 in the top byte the value is a direct colour, here red; the bare 15 below is a
    // colour index. Masking to 24 bits leaves the top byte of the native pixel out of the
    // comparison.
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

// The toolkit's start-up entered the built-in images and keeps the cleaning pass running every two
// minutes of the virtual clock: an image drawn once and then not for four minutes has no bitmaps.
TEST_F(ComponentImages, AnImageNotDrawnForFourMinutesHasNoBitmaps) {
    EXPECT_EQ(_ui_image_width("UI arrow cursor image"), 32);
    EXPECT_EQ(_ui_image_width("Ulmar logo image"), 32);
    std::vector<uint8_t> px(16, 9);
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 4, 4, 8, -1, -1,
                       px.data()};
    ASSERT_EQ(_ui_krn_global_do_operation(6031, "red square", &frame, nullptr), 0);
    // Looks the entry up afresh at each call, so it tells whether the stored image has a colour
    // bitmap at that moment.
    const auto bitmap = [] {
        uiImageDesc d;
        ui_images::entry_natives_get(_ui_image_find("red square"), &d);
        return d.colour;
    };
    uiImageDesc desc;
    desc.name = "red square";
    ASSERT_EQ(_ui_image_create(&desc), 0);
    ASSERT_NE(bitmap(), nullptr);
    // Two minutes in milliseconds, enough for one cleaning pass. Reading the natives through
    // bitmap() between the passes does not count as drawing: the second pass still releases them.
    ui_testing::advance(120000);
    EXPECT_NE(bitmap(), nullptr) << "marked by the first pass";
    ui_testing::advance(120000);
    EXPECT_EQ(bitmap(), nullptr) << "released by the second";
    uiImageDesc again;
    again.name = "red square";
    ASSERT_EQ(_ui_image_create(&again), 0);
    EXPECT_NE(bitmap(), nullptr) << "drawing makes it again";
    EXPECT_EQ(_ui_krn_global_do_operation(6032, "red square"), 0);
}

} // namespace
