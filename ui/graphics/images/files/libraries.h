// libpng and libjpeg, opened by their run-time names when the first PNG or JPEG image is read or
// written: a program that reads no such image does not map them, nor zlib behind them.
#pragma once

#include <cstdio>

#include <jpeglib.h>
#include <png.h>

namespace ui::image_files::detail {

// Each member has the name and type of the library's own function.
struct PngCalls {
    decltype(&::png_create_read_struct) png_create_read_struct;
    decltype(&::png_create_write_struct) png_create_write_struct;
    decltype(&::png_create_info_struct) png_create_info_struct;
    decltype(&::png_destroy_read_struct) png_destroy_read_struct;
    decltype(&::png_destroy_write_struct) png_destroy_write_struct;
    decltype(&::png_get_error_ptr) png_get_error_ptr;
    decltype(&::png_set_read_fn) png_set_read_fn;
    decltype(&::png_set_write_fn) png_set_write_fn;
    decltype(&::png_get_io_ptr) png_get_io_ptr;
    decltype(&::png_error) png_error;
    decltype(&::png_set_user_limits) png_set_user_limits;
    decltype(&::png_read_info) png_read_info;
    decltype(&::png_get_IHDR) png_get_IHDR;
    decltype(&::png_get_valid) png_get_valid;
    decltype(&::png_get_channels) png_get_channels;
    decltype(&::png_get_rowbytes) png_get_rowbytes;
    decltype(&::png_set_strip_16) png_set_strip_16;
    decltype(&::png_set_expand) png_set_expand;
    decltype(&::png_set_gray_to_rgb) png_set_gray_to_rgb;
    decltype(&::png_set_filler) png_set_filler;
    decltype(&::png_set_interlace_handling) png_set_interlace_handling;
    decltype(&::png_read_update_info) png_read_update_info;
    decltype(&::png_read_image) png_read_image;
    decltype(&::png_set_IHDR) png_set_IHDR;
    decltype(&::png_write_info) png_write_info;
    decltype(&::png_write_row) png_write_row;
    decltype(&::png_write_end) png_write_end;
};

struct JpegCalls {
    decltype(&::jpeg_std_error) jpeg_std_error;
    decltype(&::jpeg_CreateDecompress) jpeg_CreateDecompress;
    decltype(&::jpeg_CreateCompress) jpeg_CreateCompress;
    decltype(&::jpeg_read_header) jpeg_read_header;
    decltype(&::jpeg_start_decompress) jpeg_start_decompress;
    decltype(&::jpeg_read_scanlines) jpeg_read_scanlines;
    decltype(&::jpeg_finish_decompress) jpeg_finish_decompress;
    decltype(&::jpeg_set_defaults) jpeg_set_defaults;
    decltype(&::jpeg_set_quality) jpeg_set_quality;
    decltype(&::jpeg_start_compress) jpeg_start_compress;
    decltype(&::jpeg_write_scanlines) jpeg_write_scanlines;
    decltype(&::jpeg_finish_compress) jpeg_finish_compress;
    decltype(&::jpeg_destroy) jpeg_destroy;
    decltype(&::jpeg_resync_to_restart) jpeg_resync_to_restart;
};

// The calls, all found on the first request and kept until the process ends; null when the library
// or one of its calls cannot be found.
const PngCalls* png_calls();
const JpegCalls* jpeg_calls();

} // namespace ui::image_files::detail
