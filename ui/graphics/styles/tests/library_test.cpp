// A style and its images served by the resource library of a search path's folder, in an installation
// made at build time. The search paths are set up once per process, so this is a program of its own.
#include "ui/graphics/images/image.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/style_file.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/styles/tests/style_reader.h"
#include "ui/kernel/images.h"
#include "ui/resources/parser/search_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class LibraryStyle : public images_test::ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        ASSERT_EQ(_ui_search_path_init(), 0);
        const char* folder = std::getenv("STYLES_LIBRARY_FOLDER");
        ASSERT_NE(folder, nullptr);
        const char* names[] = {folder};
        search_id_ = _ui_create_search_path(1, names);
        ASSERT_GT(search_id_, 0);
        styles_test::StartStyleReader();
    }
    void TearDown() override {
        styles_test::StopStyleReader();
        _ui_free_resource_libraries();
        ImageTest::TearDown();
    }
    int search_id_ = -1;
};

// The library holds "libstyle.sdf" and "libdot.png" (3 x 2, blue) but no "libgone.png": the style's text and
// its glyph come from the library, and the missing background image is reported by name.
TEST_F(LibraryStyle, AStyleAndItsImagesComeFromTheLibraryOfItsSearchPath) {
    std::string text;
    uiStyleSource source;
    int search_id = search_id_;
    ASSERT_EQ(_ui_style_find_file("libstyle", &search_id, &text, &source), 1);
    EXPECT_TRUE(source.library);
    EXPECT_EQ(search_id, -1) << "a library's text leaves the search path behind";
    EXPECT_EQ(text.compare(0, 20, "Name = Library Style"), 0);

    int index = -1;
    const std::string errors =
        images_test::Errors([&] { index = _ui_style_load("libstyle", 0, search_id_, nullptr); });
    ASSERT_GE(index, 2) << errors;
    EXPECT_STREQ(_ui_style_name(index), "Library Style");
    EXPECT_NE(errors.find("Failed to load image \"libgone.png\""), std::string::npos) << errors;

    const DBHandle dot = _ui_image_find("libdot.png");
    ASSERT_NE(dot, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_style_part_image(index, 0, 0), dot);
    int32_t width = 0;
    int32_t height = 0;
    void* pixels = nullptr;
    ASSERT_EQ(_ui_krn_image_get_info(dot, &width, &height, nullptr, nullptr, &pixels), 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    ASSERT_NE(pixels, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    EXPECT_EQ(bytes[2], 255); // blue
    EXPECT_EQ(bytes[0], 0);
}

// A style file that is itself a resource library: its text is the library's "libstyle.sdf" and its
// glyph the library's "libdot.png", read from that file as data.
TEST_F(LibraryStyle, AStyleFileThatIsALibraryGivesItsTextAndImages) {
    const std::string library = std::string(std::getenv("STYLES_LIBRARY_FOLDER")) +
                                "/text/compiled_resource/styleslib_resources.so";
    const std::string copy = ::testing::TempDir() + "libstyle.sdf";
    std::filesystem::copy_file(library, copy, std::filesystem::copy_options::overwrite_existing);
    const std::string path = ::testing::TempDir() + "libstyle";
    std::string text;
    uiStyleSource source;
    int search_id = 0;
    ASSERT_EQ(_ui_style_find_file(path.c_str(), &search_id, &text, &source), 1);
    EXPECT_NE(source.dll, nullptr);
    EXPECT_EQ(text.compare(0, 20, "Name = Library Style"), 0);
    EXPECT_EQ(_ui_image_find("libdot.png"), DB_NULL_HANDLE);
    const DBHandle dot = _ui_style_load_image("libdot.png", 0, &source);
    ASSERT_NE(dot, DB_NULL_HANDLE);
    int32_t width = 0;
    ASSERT_EQ(_ui_krn_image_get_info(dot, &width, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(width, 3);
    _ui_style_source_close(&source);
    EXPECT_EQ(source.dll, nullptr);
    std::filesystem::remove(copy);
}

// With the style-library switch off, the search path's libraries are not asked for styles.
TEST_F(LibraryStyle, TheLibrarySwitchOffLeavesTheLibrariesOut) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("UI_STYLE_LIBRARIES", "false", 1);
            std::string text;
            uiStyleSource source;
            int search_id = search_id_;
            std::exit(_ui_style_find_file("libstyle", &search_id, &text, &source) == 0 && !source.library ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
