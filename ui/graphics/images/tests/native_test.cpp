// The native layer, cursors and the life cycle of native objects.
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/install.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/kernel/images.h"
#include "ui/kernel/settings_hooks.h"

namespace {

using images_test::DrawTest;
using images_test::Errors;
using images_test::ImageTest;
using images_test::Solid;

using NativeTest = DrawTest;

TEST_F(NativeTest, LargeCursorImageIsReportedAndStillMadeOnce) {
    Add("big", 48, 48, 32, Solid(48, 48, 0, 0, 0), 5, 5);
    // The size complaint is a report and no failure: cursor_load still returns 0 for the 48x48
    // image, and the lookup below gets a usable cursor.
    EXPECT_NE(Errors([] {
                  EXPECT_EQ(ui_images::cursor_load("big", 0), 0);
              }).find("Cursor image \"big\" is too large (48x48)"),
              std::string::npos);
    const plat::win::Hcursor cursor = _ui_cursor_by_name("big");
    ASSERT_NE(cursor, nullptr);
    // The second lookup has to give the same handle. A new cursor for each call would leave the
    // earlier ones without an owner.
    EXPECT_EQ(_ui_cursor_by_name("big"), cursor);
}

TEST_F(NativeTest, CursorWithoutHotspotTakesTheCentre) {
    Add("small", 16, 16, 32, Solid(16, 16, 0, 0, 0));
    const std::string log = Errors([] { EXPECT_EQ(ui_images::cursor_load("small", 0), 0); });
    // A size that is too small is handled like one that is too large: it is logged, and the cursor
    // is made all the same.
    EXPECT_NE(log.find("Cursor image \"small\" is too small (16x16)"), std::string::npos);
    EXPECT_NE(log.find("Cursor image \"small\" has no hotspot"), std::string::npos);
    const plat::win::Hcursor cursor = _ui_cursor_by_name("small");
    ASSERT_NE(cursor, nullptr);
    plat::win::IconInfo info;
    ASSERT_TRUE(plat::win::GetIconInfo(cursor, &info));
    // Add was given no hotspot, so the centre stands in for it: 16 / 2 = 8 on both axes.
    EXPECT_EQ(info.xHotspot, 8u);
    EXPECT_EQ(info.yHotspot, 8u);
    // GetIconInfo hands out fresh copies of the mask and colour bitmaps, which the caller must
    // delete. The cursor itself does not depend on them.
    plat::win::DeleteObject(info.hbmMask);
    plat::win::DeleteObject(info.hbmColor);
}

TEST_F(NativeTest, SystemImagesNameTheSystemsShapes) {
    // Pixels take one byte each even at depth 4, so 32 x 32 needs 1024 bytes and the 16 x 16 image
    // below needs 256.
    Add("UI busy cursor image", 32, 32, 4, std::vector<uint8_t>(1024, 255), 15, 15);
    Add("UI small info image", 16, 16, 4, std::vector<uint8_t>(256, 0));
    Add("UI arrow cursor image", 32, 32, 4, std::vector<uint8_t>(1024, 255), 0, 0);
    uiImageDesc busy;
    busy.name = "UI busy cursor image";
    // Both outputs start at -1, a value that neither check expects, so a call that left them
    // unwritten would show.
    int is_cursor = -1, large = -1;
    EXPECT_EQ(_ui_system_resource_id(&busy, &is_cursor, &large), 32514u);
    EXPECT_EQ(is_cursor, 1);
    EXPECT_EQ(large, 1);
    uiImageDesc info;
    info.name = "UI small info image";
    // The outputs still hold 1 from the busy cursor, so the zeros below prove that the call writes
    // them for a small icon too.
    EXPECT_EQ(_ui_system_resource_id(&info, &is_cursor, &large), 32516u);
    EXPECT_EQ(is_cursor, 0);
    EXPECT_EQ(large, 0);
    const plat::win::Hcursor wait =
        plat::win::LoadCursorW(nullptr, plat::win::make_int_resource(plat::win::IDC_WAIT));
    // LoadCursorW without an instance returns the system's shared cursor. Equal handles therefore
    // mean that the stored pixels were not used to build a separate one.
    EXPECT_EQ(_ui_cursor_by_name("UI busy cursor image"), wait);
    // A placeholder's cursor is the arrow.
    const DBHandle missing = _ui_krn_image_add("missing cursor", 0);
    _ui_krn_image_set_flag(missing, UI_IMAGE_PLACEHOLDER);
    EXPECT_EQ(_ui_cursor_from_image(missing),
              plat::win::LoadCursorW(nullptr, plat::win::make_int_resource(plat::win::IDC_ARROW)));
}

TEST_F(NativeTest, DeepImageGetsABitmapWhenTheSectionFails) {
    Add("deep", 4, 4, 32, Solid(4, 4, 10, 20, 30, 128));
    uiImageDesc d = Desc("deep", 0, 0);
    // The failure is armed after the image has been added and described, right before the create
    // call whose section it is meant to hit.
    plat::win::test::fail_next(plat::win::test::FailOp::dib_section);
    // Losing the section is logged but does not fail the call: create returns 0 and the colour
    // bitmap checked below comes from the fallback.
    const std::string log = Errors([&] { EXPECT_EQ(_ui_image_create(&d), 0); });
    EXPECT_NE(log.find("Failed to create 4x4 DIB"), std::string::npos) << log;
    EXPECT_NE(d.colour, nullptr);
}

TEST_F(NativeTest, DeviceBitmapWithoutAlphaReadsAsOpaqueDepth24) {
    const plat::win::Hbitmap bitmap = _ui_gfx_create_bitmap(&gc_, 3, 2);
    // The frame goes in with depth 32. The bitmap has no alpha to deliver, so the call overwrites
    // that with 24.
    uiImageFrame frame{0, 0, 0, 32, 0, 0, nullptr};
    ASSERT_EQ(_ui_image_get_pixels(bitmap, 0, &frame), 0);
    EXPECT_EQ(frame.flags, 0x17);
    EXPECT_EQ(frame.depth, 24);
    EXPECT_EQ(frame.width, 3);
    // A depth 24 pixel takes four bytes. A 1 in the fourth marks a direct colour, while 0 makes
    // the first byte a colour index.
    EXPECT_EQ(static_cast<uint8_t*>(frame.pixels)[3], 1);
    ui_images::pixels_free(frame.pixels);
    // The destroy call takes the address of a handle, and bitmap is const, so a copy is passed.
    plat::win::Hbitmap gone = bitmap;
    _ui_gfx_destroy_bitmap(&gone);
    uiImageFrame none{0, 0, 0, 0, 0, 0, nullptr};
    // A handle that names no bitmap gives -1. The frame is touched even so: hot_x went in as 0 and
    // comes back as -1.
    EXPECT_EQ(_ui_image_driver().from_bitmap(reinterpret_cast<plat::win::Hbitmap>(intptr_t(-1)), &none), -1);
    EXPECT_EQ(none.hot_x, -1);
}

TEST_F(NativeTest, LuminanceMeanComesFromTheDirectPixelsOnly) {
    // Direct grey 100 and 200 (mean 150), an indexed white: grey 100 is dark, 200 light, and the
    // indexed colour 0 dark by the list whatever the mean.
    Add("mixed", 3, 1, 24, {100, 100, 100, 1, 200, 200, 200, 1, 0, 0, 0, 0});
    uiImageDesc d = Desc("mixed", 0, 0);
    // The handle is stored in the descriptor within the argument list, and the same call then
    // fills the descriptor from that table entry.
    ui_images::desc_from_entry(d.handle = _ui_image_find("mixed"), &d);
    ASSERT_EQ(_ui_image_driver().create_luminance_mask(&d), 0);
    const auto img = plat::win::test::snapshot_bitmap(d.luminance);
    // Dark pixels come out black in the mask and light ones white. With the mean at (100 + 200) /
    // 2 = 150, the first pixel falls below it and the second above.
    EXPECT_EQ(At(img, 0, 0), 0x000000u);
    EXPECT_EQ(At(img, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(At(img, 2, 0), 0x000000u);
    _ui_image_driver().destroy(&d);
}

TEST_F(NativeTest, TwoDrawingsGiveRealTransparency) {
    // Makes a 2 x 1 bitmap from two colour values, which hold red in the lowest byte: 0x000080 is
    // red 128. The caller owns the result.
    auto bitmap = [this](uint32_t first, uint32_t second) {
        const plat::win::Hbitmap b = _ui_gfx_create_bitmap(&gc_, 2, 1);
        const plat::win::Hdc dc = plat::win::CreateCompatibleDC(gc_.dc);
        const plat::win::Hgdiobj old = plat::win::SelectObject(dc, b);
        plat::win::SetPixel(dc, 0, 0, first);
        plat::win::SetPixel(dc, 1, 0, second);
        // The bitmap must be selected out again before the context goes, since a bitmap still
        // selected into a context cannot be read or deleted reliably.
        plat::win::SelectObject(dc, old);
        plat::win::DeleteDC(dc);
        return b;
    };
    // Pixel 0 is transparent (black over black, white over white); pixel 1 half-transparent red.
    plat::win::Hbitmap black = bitmap(0x000000, 0x000080), white = bitmap(0xFFFFFF, 0x7F7FFF);
    uiImageFrame frame{};
    ASSERT_EQ(_ui_image_pixels_from_pair(black, white, &frame), 0);
    EXPECT_EQ(frame.depth, 32);
    const auto* p = static_cast<const uint8_t*>(frame.pixels);
    // Alpha is 255 less the difference between the two drawings. Pixel 1 has green 0 over black
    // and 127 over white, so alpha is 255 - 127 = 128, and its red 128 is scaled back up to 128 *
    // 255 / 128 = 255. Pixel 0 differs by the full 255 and gets alpha 0.
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{0, 0, 0, 0, 255, 0, 0, 128}));
    ui_images::pixels_free(frame.pixels);
    _ui_gfx_destroy_bitmap(&black);
    _ui_gfx_destroy_bitmap(&white);
}

TEST_F(NativeTest, ColourSchemeChangeReleasesOnlyLookDependentBitmaps) {
    // The fourth byte of the first pixel is 0, so 20 is a colour index and the bitmap depends on
    // the current scheme. Both pixels of "fixed" are direct colours.
    Add("look", 2, 1, 24, {20, 0, 0, 0, 1, 2, 3, 1});
    Add("fixed", 2, 1, 24, {1, 2, 3, 1, 4, 5, 6, 1});
    for (const char* name : {"look", "fixed"}) {
        uiImageDesc d = Desc(name, 0, 0);
        // Drawing is what creates the native bitmaps. Without it there would be nothing for the
        // refresh to release or keep.
        ASSERT_EQ(_ui_image_draw(&d, 0), 0);
    }
    ASSERT_EQ(ui_images::refresh_all(), 0);
    void *look = nullptr, *fixed = nullptr;
    _ui_krn_image_get_native(_ui_krn_image_handle("look"), &look, nullptr, nullptr, nullptr);
    _ui_krn_image_get_native(_ui_krn_image_handle("fixed"), &fixed, nullptr, nullptr, nullptr);
    EXPECT_EQ(look, nullptr);
    EXPECT_NE(fixed, nullptr);
}

TEST_F(NativeTest, AppliedColourChangesReleaseTheLookDependentBitmaps) {
    // Both installs are needed to carry a colour change from the settings code to the images. Here
    // nothing calls refresh_all directly, unlike in the test before.
    ui_images_install();
    _ui_krn_install_settings_hooks();
    Add("look", 2, 1, 24, {20, 0, 0, 0, 1, 2, 3, 1});
    uiImageDesc d = Desc("look", 0, 0);
    ASSERT_EQ(_ui_image_draw(&d, 0), 0);
    void* look = nullptr;
    _ui_krn_image_get_native(_ui_krn_image_handle("look"), &look, nullptr, nullptr, nullptr);
    // Shows that a bitmap existed before the change, so the null found afterwards means a release.
    ASSERT_NE(look, nullptr);
    // The change is first marked and then applied; the release is expected once the apply call has
    // returned.
    _ui_color_mark_changed();
    EXPECT_EQ(_ui_color_apply_changes(), 0);
    _ui_krn_image_get_native(_ui_krn_image_handle("look"), &look, nullptr, nullptr, nullptr);
    EXPECT_EQ(look, nullptr);
    // Takes both sets of hooks out again so that they do not stay in force for tests that run
    // later.
    _ui_settings_set_hooks(nullptr);
    _ui_image_set_hooks(nullptr);
}

using LifeCycleTest = ImageTest;

TEST_F(LifeCycleTest, WithoutADisplayMakingSucceedsAndDestroyingStaticImagesDoesNothing) {
    const DBHandle image = Add("UI builtin", 2, 2, 8, {1, 2, 3, 4});
    uiImageDesc d;
    d.name = "UI builtin";
    ASSERT_EQ(_ui_image_create(&d), 0);
    EXPECT_NE(d.colour, nullptr);
    EXPECT_EQ(d.mask, nullptr) << "every pixel is visible, so no mask is needed";
    _ui_krn_image_set_flag(image, _ui_krn_image_get_flag(image) | UI_IMAGE_STATIC);
    // Destroying a static image counts as success although nothing is released, while a null
    // handle below is an error.
    EXPECT_EQ(_ui_image_destroy(image), 0);
    void* colour = nullptr;
    // Create was given just a descriptor, yet the bitmap is found through the image handle: it is
    // stored with the table entry as well.
    _ui_krn_image_get_native(image, &colour, nullptr, nullptr, nullptr);
    EXPECT_NE(colour, nullptr);
    EXPECT_EQ(_ui_image_destroy(DB_NULL_HANDLE), -1);
    // Made static here only: the shut-down at the end frees its pixels again.
    _ui_krn_image_set_flag(image, _ui_krn_image_get_flag(image) & ~UI_IMAGE_STATIC);
}

TEST_F(LifeCycleTest, FittingToAVariantWithoutHotspotGivesItsCentre) {
    Add("arrow", 10, 10, 32, Solid(10, 10, 1, 1, 1));
    uiImageDesc d;
    d.name = "arrow";
    d.handle = _ui_image_find("arrow");
    d.hot_x = 3;
    d.hot_y = 4;
    // The return value 1 goes with a switch to the variant, whose name replaces the old one. The
    // descriptor's hotspot is not scaled, which would give 3 * 2 = 6 and 4 * 3 = 12. The variant
    // has none of its own, so its centre is used: 20 / 2 = 10 and 30 / 2 = 15.
    EXPECT_EQ(_ui_image_desc_fit(&d, 20, 30, 1), 1);
    EXPECT_STREQ(d.name, "arrow:20x30");
    EXPECT_EQ(d.hot_x, 10);
    EXPECT_EQ(d.hot_y, 15);
}

TEST_F(LifeCycleTest, DefineAddsAMissingImageAndChangesAnExistingOne) {
    std::vector<uint8_t> px{5, 6};
    uiImageFrame frame = images_test::Frame(2, 1, 8, px.data());
    EXPECT_EQ(ui_images::define("", &frame, nullptr), -1);
    ASSERT_EQ(ui_images::define("made", &frame, nullptr), 0);
    // The flags name the depth alone, so the zero sizes and the null pixels are not taken as new
    // values. The existing image goes from depth 8 to 32.
    uiImageFrame deeper{UI_FRAME_DEPTH, 0, 0, 32, -1, -1, nullptr};
    ASSERT_EQ(ui_images::define("made", &deeper, nullptr), 0);
    EXPECT_EQ(ui_images::entry_read(_ui_krn_image_handle("made")).depth, 32);
}

TEST_F(NativeTest, SystemIconsAreDrawnOverBlackAndWhite) {
    Add("UI info image", 32, 32, 4, std::vector<uint8_t>(1024, 255));
    Add("UI file image", 16, 16, 4, std::vector<uint8_t>(256, 255));
    uiImageDesc file = Desc("UI file image", 0, 0);
    int large = -1;
    EXPECT_EQ(_ui_shell_icon(&file, &large), nullptr) << "the window system has no shell icons";
    // The size answer is written even when no icon is returned: a 16 x 16 image counts as small.
    EXPECT_EQ(large, 0);
    uiImageDesc info = Desc("UI info image", 0, 0);
    info.gc = nullptr;
    plat::win::Hbitmap black = nullptr, white = nullptr;
    // The driver hands back two drawings of the same icon, one over black and one over white. Both
    // belong to the caller, and the pair is what lets the next step recover transparency.
    ASSERT_EQ(_ui_image_driver().system(&info, &black, &white), 0);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.hot_x, -1);
    uiImageFrame frame{};
    ASSERT_EQ(_ui_image_pixels_from_pair(black, white, &frame), 0);
    EXPECT_EQ(frame.width, 32);
    // The pixels are wrapped with no flags and no hotspot for the classification. This frame
    // borrows them, so they are freed once, through the original frame.
    const uiImageFrame shown{0, frame.width, frame.height, frame.depth, -1, -1, frame.pixels};
    EXPECT_EQ(_ui_image_classify(&shown) & (UI_IMAGE_ALL_TRANSPARENT | UI_IMAGE_OPAQUE), 0)
        << "the icon's shape is visible and its corners are transparent";
    ui_images::pixels_free(frame.pixels);
    _ui_gfx_destroy_bitmap(&black);
    _ui_gfx_destroy_bitmap(&white);
}

} // namespace
