// Snapshots of bitmaps, and PNG files through libpng: 8-bit RGBA, no time or gamma
// chunks, so the same pixels always give the same bytes.
#include "platform/win/internal/fonts.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/libraries.h"
#include "platform/win/test.h"

#include <cstdio>
#include <memory>

namespace plat::win::test {

using namespace detail;

namespace {

// Copies a bitmap's surface into an Image of tightly packed RGBA rows, width * 4 bytes each, and
// writes or reads such images as PNG. libpng is reached through the table from png_calls(); if
// that is null, saving gives false and loading an empty image. libpng reports errors by a long
// jump back to the setjmp in save_png or load_png, which frees its structures and fails in the
// same way. The last functions pass font queries on to detail.
Image from_surface(const Surface& s) {
    Image img;
    img.width = s.width;
    img.height = s.height;
    img.rgba.reserve(static_cast<size_t>(s.width) * s.height * 4);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.get(x, y);
            // The pixel holds alpha, red, green and blue from the top byte down, so 0x80FF4020 is
            // stored as FF 40 20 80. Surfaces of other depths have no alpha to take and become
            // opaque.
            img.rgba.push_back(static_cast<uint8_t>(v >> 16));
            img.rgba.push_back(static_cast<uint8_t>(v >> 8));
            img.rgba.push_back(static_cast<uint8_t>(v));
            img.rgba.push_back(s.bits_per_pixel == 32 ? static_cast<uint8_t>(v >> 24) : 255);
        }
    return img;
}

// Closes the file on every return path, and does nothing if the opening failed.
struct File {
    FILE* f;
    ~File() {
        if (f)
            std::fclose(f);
    }
};

} // namespace

Image snapshot_bitmap(Hbitmap bitmap) {
    GdiState& g = gdi();
    // Held until the copy is done, so the surface cannot change or go away under from_surface. An
    // unknown handle gives an empty image.
    std::lock_guard lock(g.mutex);
    const Surface* s = g.bitmaps.get(handle_value(bitmap));
    return s ? from_surface(*s) : Image{};
}

bool save_png(const Image& image, const std::string& path) {
    File out{std::fopen(path.c_str(), "wb")};
    const PngCalls* lib = png_calls();
    if (!lib || !out.f || image.width <= 0 || image.height <= 0)
        return false;
    png_structp png = lib->png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib->png_create_info_struct(png) : nullptr;
    // `info` is null if either structure could not be made; the destroy call accepts a null png.
    if (!info) {
        lib->png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Must be set before the first call that can fail. An error in any later call comes back here
    // with a nonzero value.
    if (setjmp(*lib->png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        lib->png_destroy_write_struct(&png, &info);
        return false;
    }
    lib->png_init_io(png, out.f);
    lib->png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                      static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    lib->png_write_info(png, info);
    // The row offset is worked out as size_t, so a large image does not overflow int.
    for (int y = 0; y < image.height; ++y)
        lib->png_write_row(png, image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
    lib->png_write_end(png, nullptr);
    lib->png_destroy_write_struct(&png, &info);
    return true;
}

Image load_png(const std::string& path) {
    File in{std::fopen(path.c_str(), "rb")};
    const PngCalls* lib = png_calls();
    if (!lib || !in.f)
        return {};
    png_structp png = lib->png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib->png_create_info_struct(png) : nullptr;
    if (!info) {
        lib->png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    Image img;
    if (setjmp(*lib->png_set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {
        lib->png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    lib->png_init_io(png, in.f);
    lib->png_read_info(png, info);
    // Whatever the file holds becomes 8-bit RGBA.
    lib->png_set_expand(png);
    // These steps bring 16-bit samples down to 8 and grey to three channels. Opaque alpha is added
    // only where the file has none.
    lib->png_set_strip_16(png);
    lib->png_set_gray_to_rgb(png);
    lib->png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Has to follow the conversions and precede the reading, so that libpng delivers rows of four
    // bytes per pixel, the size the buffer is given.
    lib->png_read_update_info(png, info);
    img.width = static_cast<int>(lib->png_get_image_width(png, info));
    img.height = static_cast<int>(lib->png_get_image_height(png, info));
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    std::vector<png_bytep> rows;
    // The pointers lead into img.rgba, which must not be resized from here on.
    for (int y = 0; y < img.height; ++y)
        rows.push_back(img.rgba.data() + static_cast<size_t>(y) * img.width * 4);
    lib->png_read_image(png, rows.data());
    lib->png_destroy_read_struct(&png, &info, nullptr);
    return img;
}

void forget_glyphs() {
    // The qualifier is needed, since the bare name would find this function and call itself
    // without end.
    detail::forget_glyphs();
}

uint64_t glyph_loads() {
    return detail::glyph_loads();
}

std::string freetype_version() {
    return detail::freetype_version();
}

std::vector<std::string> font_files() {
    return detail::font_files();
}

} // namespace plat::win::test
