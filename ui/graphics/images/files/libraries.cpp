// libpng and libjpeg opened through the module services on first use; the handles stay open.
#include "ui/graphics/images/files/libraries.h"

#include "platform/module/module.h"

namespace ui::image_files::detail {

using plat::module::open_calls;

// Looks up the libpng and libjpeg functions by name at run time and hands them out as one table of
// pointers per library. Each getter fills its table on the first call and returns the same pointer
// from then on, so a null result is not retried either; the JPEG code tests for null before any
// other call. The macro uses one name both as the symbol and as the table's field, and expects
// `library` and `calls` in scope.
#define ULMAR_IMAGE_BIND(call) plat::module::bind(library, #call, calls.call)

const PngCalls* png_calls() {
    static_assert(PNG_LIBPNG_VER_SONUM == 16, "the run-time name follows the header's library number");
    // Initialising a local static runs once even when threads race here. Inside the lambda,
    // `calls` is the table being filled, not this pointer.
    static const PngCalls* const calls =
        open_calls<PngCalls>("libpng16.so.16", [](void* library, PngCalls& calls) {
            // The chain stops at the first name that fails to bind, leaving later fields
            // untouched, and reports false.
            return ULMAR_IMAGE_BIND(png_create_read_struct) && ULMAR_IMAGE_BIND(png_create_write_struct) &&
                   ULMAR_IMAGE_BIND(png_create_info_struct) && ULMAR_IMAGE_BIND(png_destroy_read_struct) &&
                   ULMAR_IMAGE_BIND(png_destroy_write_struct) && ULMAR_IMAGE_BIND(png_get_error_ptr) &&
                   ULMAR_IMAGE_BIND(png_set_read_fn) && ULMAR_IMAGE_BIND(png_set_write_fn) &&
                   ULMAR_IMAGE_BIND(png_get_io_ptr) && ULMAR_IMAGE_BIND(png_error) &&
                   ULMAR_IMAGE_BIND(png_set_user_limits) && ULMAR_IMAGE_BIND(png_read_info) &&
                   ULMAR_IMAGE_BIND(png_get_IHDR) && ULMAR_IMAGE_BIND(png_get_valid) &&
                   ULMAR_IMAGE_BIND(png_get_channels) && ULMAR_IMAGE_BIND(png_get_rowbytes) &&
                   ULMAR_IMAGE_BIND(png_set_strip_16) && ULMAR_IMAGE_BIND(png_set_expand) &&
                   ULMAR_IMAGE_BIND(png_set_gray_to_rgb) && ULMAR_IMAGE_BIND(png_set_filler) &&
                   ULMAR_IMAGE_BIND(png_set_interlace_handling) && ULMAR_IMAGE_BIND(png_read_update_info) &&
                   ULMAR_IMAGE_BIND(png_read_image) && ULMAR_IMAGE_BIND(png_set_IHDR) &&
                   ULMAR_IMAGE_BIND(png_write_info) && ULMAR_IMAGE_BIND(png_write_row) &&
                   ULMAR_IMAGE_BIND(png_write_end);
        });
    return calls;
}

const JpegCalls* jpeg_calls() {
    // The JPEG code passes this version and its struct sizes to the create calls, so header and
    // loaded library must agree.
    static_assert(JPEG_LIB_VERSION == 62, "the run-time name follows the header's library version");
    static const JpegCalls* const calls =
        open_calls<JpegCalls>("libjpeg.so.62", [](void* library, JpegCalls& calls) {
            // A function newly used by the JPEG code needs its bind here as well as its field;
            // jpeg_resync_to_restart is bound because the decoder puts it into its own source
            // manager.
            return ULMAR_IMAGE_BIND(jpeg_std_error) && ULMAR_IMAGE_BIND(jpeg_CreateDecompress) &&
                   ULMAR_IMAGE_BIND(jpeg_CreateCompress) && ULMAR_IMAGE_BIND(jpeg_read_header) &&
                   ULMAR_IMAGE_BIND(jpeg_start_decompress) && ULMAR_IMAGE_BIND(jpeg_read_scanlines) &&
                   ULMAR_IMAGE_BIND(jpeg_finish_decompress) && ULMAR_IMAGE_BIND(jpeg_set_defaults) &&
                   ULMAR_IMAGE_BIND(jpeg_set_quality) && ULMAR_IMAGE_BIND(jpeg_start_compress) &&
                   ULMAR_IMAGE_BIND(jpeg_write_scanlines) && ULMAR_IMAGE_BIND(jpeg_finish_compress) &&
                   ULMAR_IMAGE_BIND(jpeg_destroy) && ULMAR_IMAGE_BIND(jpeg_resync_to_restart);
        });
    return calls;
}

} // namespace ui::image_files::detail
