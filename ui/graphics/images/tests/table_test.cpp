// The image table: scaled names, adding, inquiring, removing and sizes.
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/kernel/images.h"

#include <cstring>

namespace {

using images_test::Errors;
using images_test::ImageTest;
using images_test::Solid;

using TableTest = ImageTest;

TEST_F(TableTest, ScaledNameMakesTheVariantOnceAndMalformedNamesFindNothing) {
    const DBHandle logo = Add("logo", 8, 8, 32, Solid(8, 8, 200, 0, 0));
    // Looking up a name with a size suffix is not a pure read: it creates the scaled variant from
    // "logo" and enters it in the table.
    const DBHandle variant = _ui_image_find("logo:16x16");
    ASSERT_NE(variant, DB_NULL_HANDLE);
    EXPECT_NE(variant, logo);
    EXPECT_STREQ(_ui_krn_image_name(variant), "logo:16x16");
    EXPECT_EQ(_ui_krn_image_handle("logo:16x16"), variant);
    EXPECT_EQ(_ui_image_find("logo:16x16"), variant);
    // The members of an entry include the image itself, so one variant makes two.
    EXPECT_EQ(ui_images::entry_members(logo).size(), 2u);
    for (const char* name :
         {"logo:0x16", "logo:16", ":16x16", "logo:16x16 ", "logo:16x-2", "other:16x16", "logo:5000x5000"}) {
        // The zero, missing, negative and oversized dimensions, the empty base name and the
        // trailing space are all refused. "other:16x16" is well formed but has no base image to
        // scale.
        EXPECT_EQ(_ui_image_find(name), DB_NULL_HANDLE) << name;
    }
    // The count is unchanged, so none of the refused names left an entry behind.
    EXPECT_EQ(ui_images::entry_members(logo).size(), 2u);
}

TEST_F(TableTest, AddingUnderAnExistingNameKeepsTheOldPixels) {
    const DBHandle first = Add("dot", 1, 1, 8, {3});
    // Adding again returns the old handle as if it had succeeded, but the new pixel value 9 is
    // dropped and 3 stays.
    EXPECT_EQ(Add("dot", 1, 1, 8, {9}), first);
    EXPECT_EQ(ui_images::entry_read(first).pixels[0], 3);
    std::vector<uint8_t> px{1};
    uiImageFrame no_pixels = images_test::Frame(1, 1, 8, px.data());
    // The pixel pointer is still set here. The cleared flag alone makes the add fail, so callers
    // must set the flag as well as the pointer.
    no_pixels.flags &= ~UI_FRAME_PIXELS;
    EXPECT_EQ(_ui_image_add("other", &no_pixels), DB_NULL_HANDLE);
}

TEST_F(TableTest, InquiresPropertiesAndClampedSubRectangles) {
    std::vector<uint8_t> px(4 * 3);
    for (size_t i = 0; i < px.size(); ++i) {
        // Each byte equals y * 4 + x, which lets the sub-rectangle below be checked by value.
        px[i] = uint8_t(i);
    }
    Add("grid", 4, 3, 8, px, 1, 2);
    uiImageFrame frame{
        UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_HOTSPOT, 0, 0, 0, 0, 0, nullptr};
    ASSERT_EQ(GetImageInfo("grid", &frame, nullptr), -1) << "hooks are not installed yet";
    ASSERT_EQ(ui_images::get_info("grid", &frame, nullptr), 0);
    EXPECT_EQ(frame.width, 4);
    EXPECT_EQ(frame.height, 3);
    EXPECT_EQ(frame.depth, 8);
    EXPECT_EQ(frame.hot_x, 1);
    EXPECT_EQ(frame.hot_y, 2);

    // From left of and above the image, up to the edge.
    uiImageFrame part{
        UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_PIXELS | UI_FRAME_RECT, 0, 0, 0, 0, 0, nullptr};
    // The left edge -2 is moved to 0 and the width -1 means up to the right edge, giving 4. From
    // row 1 a height of 5 is cut to the 2 rows left, so the values are 4 to 11.
    const uiRect rect{-2, 1, -1, 5};
    ASSERT_EQ(ui_images::get_info("grid", &part, &rect), 0);
    EXPECT_EQ(part.width, 4);
    EXPECT_EQ(part.height, 2);
    const auto* got = static_cast<const uint8_t*>(part.pixels);
    EXPECT_EQ(std::vector<uint8_t>(got, got + 8), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 10, 11}));
    // The pixels handed out are a separate block that the caller frees with freemem.
    freemem(part.pixels);
}

TEST_F(TableTest, MissingImagesReportOnlyWhenSomethingIsAsked) {
    uiImageFrame nothing{0, 0, 0, 0, 0, 0, nullptr};
    // With no flags the call is a silent test for existence: the result is -1 and nothing is
    // logged. One requested field is enough to bring the message below.
    EXPECT_EQ(Errors([&] { EXPECT_EQ(ui_images::get_info("none", &nothing, nullptr), -1); }), "");
    uiImageFrame width{UI_FRAME_WIDTH, 0, 0, 0, 0, 0, nullptr};
    EXPECT_NE(Errors([&] {
                  EXPECT_EQ(ui_images::get_info("none", &width, nullptr), -1);
              }).find("GetImageInfo: Failed to find image \"none\""),
              std::string::npos);
    EXPECT_NE(Errors([] {
                  EXPECT_EQ(ui_images::remove("none"), -1);
              }).find("RemoveImage: Failed to find image \"none\""),
              std::string::npos);
    // A name that a failed file search left holds no image: it is missing to removal too, and stays.
    const DBHandle ghost = _ui_krn_image_add("ghost", 0);
    ASSERT_NE(ghost, DB_NULL_HANDLE);
    _ui_krn_image_set_flag(ghost, UI_IMAGE_PLACEHOLDER);
    EXPECT_NE(Errors([] {
                  EXPECT_EQ(ui_images::remove("ghost"), -1);
              }).find("RemoveImage: Failed to find image \"ghost\""),
              std::string::npos);
    EXPECT_EQ(_ui_krn_image_handle("ghost"), ghost);
}

TEST_F(TableTest, RemovalLeavesScaledCopiesAndStaticImages) {
    const DBHandle logo = Add("logo", 4, 4, 32, Solid(4, 4, 1, 2, 3));
    ASSERT_NE(_ui_image_find("logo:8x8"), DB_NULL_HANDLE);
    // A variant cannot be removed by its own name. It goes together with its base image, as the
    // checks after the next removal show.
    EXPECT_EQ(ui_images::remove("logo:8x8"), -1);
    EXPECT_NE(_ui_krn_image_handle("logo:8x8"), DB_NULL_HANDLE);
    EXPECT_EQ(ui_images::remove("logo"), 0);
    EXPECT_EQ(_ui_krn_image_handle("logo"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_image_handle("logo:8x8"), DB_NULL_HANDLE);
    (void)logo;

    const DBHandle builtin = Add("UI builtin", 2, 2, 8, {1, 1, 1, 1});
    _ui_krn_image_set_flag(builtin, UI_IMAGE_STATIC);
    // Removing a static image reports success, yet the entry keeps its name and handle.
    EXPECT_EQ(ui_images::remove("UI builtin"), 0);
    EXPECT_EQ(_ui_krn_image_handle("UI builtin"), builtin);
    // Made static here only: the shut-down at the end frees its pixels again.
    _ui_krn_image_set_flag(builtin, 0);
}

TEST_F(TableTest, SizesFollowDisplayScalingUnlessUnscaled) {
    const DBHandle icon = Add("icon", 16, 10, 8, std::vector<uint8_t>(160, 1));
    // The factor counts in 256ths: 384 / 256 = 1.5, so 16 x 10 becomes 24 x 15.
    ui_images::set_scale_factor(384);
    uiImageDesc desc;
    desc.name = "icon";
    ASSERT_EQ(_ui_image_size(&desc), 0);
    EXPECT_EQ(desc.width, 24);
    EXPECT_EQ(desc.height, 15);
    // The raw size ignores the factor and overwrites the scaled width in the same descriptor.
    ASSERT_EQ(_ui_image_size_raw(&desc), 0);
    EXPECT_EQ(desc.width, 16);
    _ui_krn_image_set_flag(icon, UI_IMAGE_UNSCALED);
    // The factor is still 384 here, so the stored width of 16 comes from the flag.
    EXPECT_EQ(_ui_image_width("icon"), 16);
    EXPECT_EQ(_ui_image_depth("icon"), 8);
    EXPECT_EQ(_ui_image_depth(""), -1);
    EXPECT_NE(Errors([] { EXPECT_EQ(_ui_image_width("gone"), -1); }).find("Failed to find image \"gone\""),
              std::string::npos);
}

TEST_F(TableTest, ListsEveryNameAsCopies) {
    Add("a", 1, 1, 8, {1});
    Add("b", 1, 1, 8, {2});
    char** names = nullptr;
    ASSERT_EQ(ui_images::get_names(&names), 2);
    EXPECT_STREQ(names[0], "a");
    EXPECT_STREQ(names[1], "b");
    // The caller owns the strings as well as the array, so the strings must be freed first, while
    // the array can still be read.
    freemem(names[0]);
    freemem(names[1]);
    freemem(names);
    // A null pointer asks for the count alone, and then there is nothing to free.
    EXPECT_EQ(ui_images::get_names(nullptr), 2);
}

} // namespace
