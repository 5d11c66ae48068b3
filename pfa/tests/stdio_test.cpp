// The image-library adaptors (PNG written and read through libpng's callbacks over a file object,
// and onto a full device) and the small file routines.
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_stdio.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// libpng callbacks return nothing, so a short write can be reported only through png_error. That
// call does not return: it jumps back to the setjmp in WritePng. With an item size of 1 the
// returned count is a number of bytes.
void WriteData(png_structp png, png_bytep data, size_t length) {
    if (pfa_stdio_fwrite(data, 1, length, static_cast<pfa*>(png_get_io_ptr(png))) != length) {
        png_error(png, "write failed");
    }
}

void Flush(png_structp png) {
    if (pfa_fflush(static_cast<pfa*>(png_get_io_ptr(png))) != PFA_OK) {
        png_error(png, "flush failed");
    }
}

// libpng needs exactly the length it asks for, so a short read, even at the end of the file, is an
// error here.
void ReadData(png_structp png, png_bytep data, size_t length) {
    if (pfa_stdio_fread(data, 1, length, static_cast<pfa*>(png_get_io_ptr(png))) != length) {
        png_error(png, "read failed");
    }
}

constexpr int kSide = 64;

// The bytes depend on the index alone, so a second call gives the same image to compare with.
// Values stay from 0 to 250: index 1 gives 7919 % 251 = 138 and index 2 gives 25.
std::vector<png_byte> Pixels() {
    std::vector<png_byte> pixels(kSide * kSide * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<png_byte>(i * 7919 % 251);
    }
    return pixels;
}

// true when the whole image was written and the file closed without error.
bool WritePng(const char* name) {
    pfa* file = pfa_fopen_name(name, "wb", 0);
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so that a jump back from png_error does not skip the vector's
    // construction or destruction.
    std::vector<png_byte> pixels = Pixels();
    // A local changed between setjmp and the jump back has an indeterminate value afterwards
    // unless it is volatile.
    volatile bool written = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, file, WriteData, Flush);
        // Level 0 stores the pixels without shrinking them, so all 64 * 64 * 3 = 12288 bytes of
        // them go through the write callback.
        png_set_compression_level(png, 0);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kSide; ++y) {
            png_write_row(png, pixels.data() + y * kSide * 3);
        }
        png_write_end(png, info);
        written = true;
    }
    // Reached both after a full write and after a jump back, so the libpng structures are released
    // either way.
    png_destroy_write_struct(&png, &info);
    // The close stands first so that it also runs when the writing failed. It has to count as
    // well, since buffered bytes may meet their first error only when they are written out here.
    return pfa_stdio_fclose(file) == 0 && written;
}

TEST(ImageAdaptors, WritesAndReadsAPngThroughTheFileLayer) {
    const std::string name = (fs::current_path() / "adaptor.png").string();
    ASSERT_TRUE(WritePng(name.c_str()));
    pfa* file = pfa_fopen_name(name.c_str(), "rb", 0);
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> pixels(kSide * kSide * 3);
    // Volatile for the same reason as in WritePng: a failing ReadData jumps back to the setjmp
    // below.
    volatile bool read = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, file, ReadData);
        png_read_info(png, info);
        for (int y = 0; y < kSide; ++y) {
            png_read_row(png, pixels.data() + y * kSide * 3, nullptr);
        }
        read = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // The file is closed before the result is checked, so a failed decode does not leave it open.
    EXPECT_EQ(pfa_stdio_fclose(file), 0);
    EXPECT_TRUE(read);
    EXPECT_EQ(pixels, Pixels());
}

TEST(ImageAdaptors, ReportsAPngWrittenOntoAFullDevice) {
    // Writes to this Linux device fail as if the disk were full, though it can be opened. WritePng
    // also gives false when the open fails, so the device has to be there for the test to mean
    // anything.
    ASSERT_TRUE(fs::exists("/dev/full"));
    EXPECT_FALSE(WritePng("/dev/full"));
}

TEST(ImageAdaptors, SeeksFromEachOrigin) {
    const std::string name = (fs::current_path() / "seek.bin").string();
    std::ofstream(name, std::ios::binary) << "0123456789";
    pfa* file = pfa_fopen_name(name.c_str(), "rb", 0);
    ASSERT_NE(file, nullptr);
    struct Case {
        int64_t offset;
        int origin;
        int result;
        int64_t position;
    } cases[] = {
        {4, 0, 0, 4}, {2, 1, 0, 6}, {0, 2, 0, 10}, {-3, 2, 0, 7}, {1, 3, -1, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pfa_stdio_fseek(file, c.offset, c.origin), c.result) << c.origin;
        int64_t position = -1;
        ASSERT_EQ(pfa_get_file_position(file, &position), PFA_OK);
        EXPECT_EQ(position, c.position) << c.origin;
    }
    char bytes[8] = {};
    // Only 3 of the 10 bytes are left after position 7, so the count is short. The zeroed buffer
    // ends the text for the comparison.
    EXPECT_EQ(pfa_stdio_fread(bytes, 1, 8, file), 3u);
    EXPECT_STREQ(bytes, "789");
    EXPECT_EQ(pfa_stdio_fclose(file), 0);
}

TEST(SmallFileRoutines, DrawsTemporaryNamesThatNoOneElseHas) {
    const fs::path dir = fs::current_path() / "temp_names";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The folder asked for wins over the temporary-folder variables, which stay as they were.
    const fs::path elsewhere = fs::current_path() / "temp_elsewhere";
    fs::create_directories(elsewhere);
    const char* tmpdir = std::getenv("TMPDIR");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv. The
    // pointer itself is later used only to tell an unset variable from an empty one.
    const std::string kept = tmpdir != nullptr ? tmpdir : "";
    const char* tmp = std::getenv("TMP");
    const std::string kept_tmp = tmp != nullptr ? tmp : "";
    setenv("TMPDIR", elsewhere.c_str(), 1);
    setenv("TMP", elsewhere.c_str(), 1);
    char first[260] = {};
    char second[260] = {};
    // Both names are drawn before anything is asserted: an ASSERT that failed here would leave the
    // test with the two variables still changed.
    const int drawn =
        ozm_tempnam(dir.c_str(), "log", ".txt", first) + ozm_tempnam(dir.c_str(), "log", ".txt", second);
    EXPECT_EQ(std::string(std::getenv("TMPDIR")), elsewhere.string());
    EXPECT_EQ(std::string(std::getenv("TMP")), elsewhere.string());
    if (tmp != nullptr) {
        setenv("TMP", kept_tmp.c_str(), 1);
    } else {
        unsetenv("TMP");
    }
    if (tmpdir != nullptr) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    ASSERT_EQ(drawn, 2);
    for (const std::string name : {first, second}) {
        EXPECT_EQ(name.rfind(dir.string(), 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".txt");
        const std::string last = fs::path(name).filename().string();
        EXPECT_EQ(last.rfind("log", 0), 0u);
        EXPECT_EQ(last.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-."), std::string::npos)
            << last;
        // The call also creates the file, which keeps the name taken for the next draw.
        EXPECT_TRUE(fs::exists(name));
    }
    EXPECT_STRNE(first, second);
    EXPECT_EQ(ozm_tempnam(dir.c_str(), "log", ".txt", nullptr), 0);
}

TEST(SmallFileRoutines, CutsTextsToTheFormatsPrecisionAtCharacterStarts) {
    struct Case {
        const char* format;
        const char* text;
        const char* result;
    } cases[] = {
        {"%.4s", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"},
        {"%.6s", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"%.2s", "\xE6\x97\xA5x", "\xE6\x97\xA5"},
        {"100%% %.3s", "abcdef", "abc"},
        {"%s", "abcdef", "abcdef"},
        {"%.3s", "a\xC3\xA9z", "a\xC3\xA9"},
    };
    for (const Case& c : cases) {
        // The text is cut in place, so it needs a writable copy.
        char text[32];
        std::strcpy(text, c.text);
        truncate_to_format_precision(c.format, text);
        EXPECT_STREQ(text, c.result) << c.format;
    }
}

TEST(SmallFileRoutines, FillsComparesAndMapsCase) {
    std::vector<unsigned char> block(200000, 1);
    EXPECT_EQ(ct_memset(block.data(), block.size(), 7), 7);
    EXPECT_EQ(std::count(block.begin(), block.end(), 7), static_cast<long>(block.size()));
    EXPECT_EQ(cmp_text_bytes("abc", "abd"), -1);
    EXPECT_EQ(cmp_text_bytes("b", "abc"), 1);
    EXPECT_EQ(cmp_text_bytes("same", "same"), 0);
    char16_t out[16] = {};
    // U+00DF has no single-character upper case and stays as it is, so the length does not change.
    EXPECT_EQ(ct_wcsupr(u"Stra\u00DFe \u00E9", out), 1);
    EXPECT_EQ(std::u16string(out), u"STRA\u00DFE \u00C9");
    // The buffer still holds the longer text from before, so an exact match also shows that the
    // end of the new text was written.
    EXPECT_EQ(ct_wcslwr(u"ABC \u00C9", out), 1);
    EXPECT_EQ(std::u16string(out), u"abc \u00E9");
    EXPECT_EQ(ct_towlower_call(u'\u0416'), u'\u0436');
    EXPECT_EQ(pfafs_get_attributes(u"/no/such/file"), -1);
    EXPECT_GE(pfafs_get_attributes(u"/"), 0);
}

} // namespace
