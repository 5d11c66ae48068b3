// The kernel's image calls, global operations and attributes answer through the installed library.
#include "ui/graphics/images/install.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/kernel/operations.h"

#include <cstdarg>

namespace {

using images_test::Errors;
using images_test::ImageTest;
using images_test::Solid;

// The library is installed once the kernel and its store are up, and its hooks are taken away
// before they go. The tests then call the kernel's entry points, so an answer shows that the call
// was passed on.
class KernelCallsTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        ui_images_install();
    }
    void TearDown() override {
        _ui_image_set_hooks(nullptr);
        ImageTest::TearDown();
    }
};

// Packs the arguments the way the kernel takes them, as a pointer to a va_list. The attribute
// alone decides which types are read from it, so callers must pass exactly those; the compiler
// cannot check them.
int Inquire(int attribute, ...) {
    va_list list;
    va_start(list, attribute);
    const int result = _ui_krn_global_vinquire(attribute, &list);
    va_end(list);
    return result;
}

// The counterpart of Inquire for changing an attribute, with the same demand on the argument
// types.
int Modify(int attribute, ...) {
    va_list list;
    va_start(list, attribute);
    const int result = _ui_krn_global_vmodify(attribute, &list);
    va_end(list);
    return result;
}

// 6033 defines an image from its image text; a text that does not parse defines nothing.
TEST_F(KernelCallsTest, GlobalOperationDefinesAnImageFromItsText) {
    std::vector<uint8_t> px{255, 36, 255, 36, 36, 36};
    const uiImageFrame frame = images_test::Frame(3, 2, 8, px.data());
    char* text = nullptr;
    ASSERT_EQ(_ui_image_write_text("spin", &frame, &text), 0);
    ASSERT_EQ(_ui_krn_global_do_operation(6033, "spin", text, nullptr), 0);
    // The text is freed before the image is asked for, so the answers below must come from the
    // table's entry.
    freemem(text);
    // The flags say which fields the inquiry is to fill. The sizes start at 0, so the values 3 and
    // 2 must have been written by it.
    uiImageFrame asked{UI_FRAME_WIDTH | UI_FRAME_HEIGHT, 0, 0, 0, 0, 0, nullptr};
    ASSERT_EQ(_ui_krn_global_do_operation(6030, "spin", &asked, nullptr), 0);
    EXPECT_EQ(asked.width, 3);
    EXPECT_EQ(asked.height, 2);
    EXPECT_EQ(_ui_krn_global_do_operation(6033, "none", "(Image x\n)\n", nullptr), -1);
    EXPECT_EQ(_ui_image_handle_by_name("none"), 0u);
    // A missing text is refused with the same result as one that does not parse.
    EXPECT_EQ(_ui_krn_global_do_operation(6033, "none", nullptr, nullptr), -1);
    EXPECT_EQ(_ui_krn_global_do_operation(6032, "spin"), 0);
}

// 6046 defines an image from the bytes of an image file; bytes no reader takes define nothing and
// say so under the image's name.
TEST_F(KernelCallsTest, GlobalOperationDefinesAnImageFromFileBytes) {
    std::vector<uint8_t> px{1, 2, 3, 4, 5, 6};
    uiImageFrame frame = images_test::Frame(3, 2, 8, px.data());
    // Code 7 in the top byte selects the PNG writer.
    frame.flags |= 7 << 24;
    void* png = nullptr;
    int32_t size = 0;
    ASSERT_EQ(_ui_image_write_data("pic", &frame, &png, &size), 0);
    EXPECT_EQ(_ui_krn_global_do_operation(6046, "pic", png, size, nullptr), 0);
    freemem(png);
    uiImageFrame asked{UI_FRAME_WIDTH | UI_FRAME_HEIGHT, 0, 0, 0, 0, 0, nullptr};
    ASSERT_EQ(_ui_krn_global_do_operation(6030, "pic", &asked, nullptr), 0);
    EXPECT_EQ(asked.width, 3);
    EXPECT_EQ(asked.height, 2);

    const char junk[] = "no image at all";
    const std::string said = Errors([&] {
        // The size counts the terminating zero, 16 bytes in all, and is cast to the 32-bit type
        // that the operation takes for a size.
        EXPECT_EQ(_ui_krn_global_do_operation(6046, "junk", junk, int32_t(sizeof junk), nullptr), -1);
    });
    EXPECT_NE(said.find("Could not parse image data for \"junk\""), std::string::npos) << said;
    EXPECT_EQ(_ui_image_handle_by_name("junk"), 0u);
    // Null bytes with a size, and bytes with a size of zero, are both refused.
    EXPECT_EQ(_ui_krn_global_do_operation(6046, "junk", nullptr, 10, nullptr), -1);
    EXPECT_EQ(_ui_krn_global_do_operation(6046, "junk", junk, 0, nullptr), -1);
}

TEST_F(KernelCallsTest, GlobalOperationsInquireDefineAndRemoveImages) {
    std::vector<uint8_t> px{1, 2, 3, 4};
    uiImageFrame frame = images_test::Frame(2, 2, 8, px.data());
    ASSERT_EQ(_ui_krn_global_do_operation(6031, "pair", &frame, nullptr), 0);
    // Width and depth are asked for this time; the fields not named by the flags are not checked.
    uiImageFrame asked{UI_FRAME_WIDTH | UI_FRAME_DEPTH, 0, 0, 0, 0, 0, nullptr};
    ASSERT_EQ(_ui_krn_global_do_operation(6030, "pair", &asked, nullptr), 0);
    EXPECT_EQ(asked.width, 2);
    EXPECT_EQ(asked.depth, 8);
    uiImageFrame rgba{};
    EXPECT_EQ(_ui_krn_global_do_operation(6069, "pair", nullptr), -1);
    ASSERT_EQ(_ui_krn_global_do_operation(6069, "pair", &rgba), 0);
    EXPECT_EQ(rgba.depth, 32);
    // The fixture's table has 0x000080 for index 1 with red in the low byte, so the first of the
    // four RGBA bytes is 0x80 = 128.
    EXPECT_EQ(static_cast<uint8_t*>(rgba.pixels)[0], 128) << "colour 1, dark red";
    EXPECT_EQ(static_cast<uint8_t*>(rgba.pixels)[3], 255);
    // The operation allocates the RGBA copy and the caller frees it.
    freemem(rgba.pixels);
    // The public handle is the kernel's own handle as an integer, and 0 stands for a name without
    // an image.
    EXPECT_EQ(_ui_image_handle_by_name("pair"), uintptr_t(_ui_krn_image_handle("pair")));
    EXPECT_EQ(_ui_krn_global_do_operation(6032, "pair"), 0);
    EXPECT_EQ(_ui_image_handle_by_name("pair"), 0u);
}

TEST_F(KernelCallsTest, TheImageNamesAreAReadOnlyGlobalAttribute) {
    Add("one", 1, 1, 32, Solid(1, 1, 1, 1, 1));
    int count = -1;
    char** names = nullptr;
    ASSERT_EQ(Inquire(4026, &count, &names), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "one");
    // Each name is an allocation of its own and so is the array, so the names have to be freed
    // first.
    freemem(names[0]);
    freemem(names);
    EXPECT_NE(Errors([] {
                  EXPECT_EQ(Modify(4026, nullptr, nullptr), -1);
              }).find("Cannot modify the list of images"),
              std::string::npos);
}

TEST_F(KernelCallsTest, StartUpAndShutDownReachTheLibrary) {
    const DBHandle image = Add("shown", 2, 2, 8, {1, 2, 3, 255});
    uiImageDesc d;
    d.handle = image;
    // Creates the native objects, so that the shut-down has something to release.
    ASSERT_EQ(_ui_image_create(&d), 0);
    EXPECT_EQ(_ui_image_startup(), 0);
    EXPECT_EQ(_ui_image_shutdown(), 0);
    // Filled by the inquiry below; a null pointer afterwards means that the image has no native
    // colour bitmap.
    void* colour = nullptr;
    _ui_krn_image_get_native(image, &colour, nullptr, nullptr, nullptr);
    EXPECT_EQ(colour, nullptr) << "shut-down releases the native objects";
    // The shut-down released only the native objects: the entry is still in the table and can be
    // destroyed by name.
    EXPECT_EQ(_ui_image_destroy_by_name("shown"), 0);
    EXPECT_EQ(_ui_image_destroy_by_name("unknown"), -1);
}

TEST_F(KernelCallsTest, ColourOperationsAnswerThroughTheColourTable) {
    int32_t colour = 0;
    // A 1 in the top byte marks an RGB code, as opposed to an index into the colour table.
    ASSERT_EQ(_ui_krn_global_do_operation(6018, 0x01123456, &colour), 0);
    EXPECT_EQ(colour, 0x01123456) << "an RGB code passes unchanged";
    ASSERT_EQ(_ui_krn_global_do_operation(6018, 9, &colour), 0);
    // The mask drops that marker byte. Red is in the low byte, so 0x0000FF is red and not blue.
    EXPECT_EQ(colour & 0xFFFFFF, 0x0000FF) << "basic colour 9 is red";
    EXPECT_EQ(_ui_krn_global_do_operation(6018, 9, nullptr), -1);
    EXPECT_EQ(_ui_krn_global_do_operation(6019, 20, 300), -1) << "a target outside 0-255";
    EXPECT_EQ(_ui_krn_global_do_operation(6035, 20, nullptr), -1);
    // Starts at -1, so the 0 expected below must have been written by the operation: colour 20 has
    // not been changed.
    int changed = -1;
    ASSERT_EQ(_ui_krn_global_do_operation(6035, 20, &changed), 0);
    EXPECT_EQ(changed, 0);
}

} // namespace
