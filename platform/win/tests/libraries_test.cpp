// FreeType, fontconfig and libpng are mapped only once text or a picture needs them. This program
// holds this one test, so nothing else of the window system has run before it.
#include "platform/module/module.h"
#include "platform/win/gdi.h"
#include "platform/win/test.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace plat::win::testing {
namespace {

bool mapped(const char* library) {
    return static_cast<bool>(plat::module::Library(library, plat::module::kLazy | plat::module::kNoLoad));
}

TEST(LibrariesOnFirstUse, FontsAndPicturesMapTheirLibrariesWhenFirstUsed) {
    EXPECT_FALSE(mapped("libfreetype.so.6"));
    EXPECT_FALSE(mapped("libfontconfig.so.1"));
    EXPECT_FALSE(mapped("libpng16.so.16"));

    const Hdc dc = CreateCompatibleDC(nullptr);
    LogFontW lf;
    lf.lfHeight = -12;
    std::memcpy(lf.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
    const Hfont font = CreateFontIndirectW(&lf);
    const Hgdiobj previous = SelectObject(dc, font);
    TextMetricW tm;
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    // DejaVu Sans at 12 pixels: ascent ceil(12 * 1901 / 2048).
    EXPECT_EQ(tm.tmAscent, 12);
    EXPECT_TRUE(mapped("libfreetype.so.6"));
    EXPECT_TRUE(mapped("libfontconfig.so.1"));
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);

    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("win-libraries-" + std::to_string(::getpid()) + ".png");
    test::Image image;
    image.width = 2;
    image.height = 1;
    image.rgba = {255, 0, 0, 255, 0, 0, 255, 128};
    ASSERT_TRUE(test::save_png(image, file.string()));
    const test::Image back = test::load_png(file.string());
    std::filesystem::remove(file);
    EXPECT_EQ(back, image);
}

} // namespace
} // namespace plat::win::testing
