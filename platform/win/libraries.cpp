// FreeType, fontconfig and libpng opened by their run-time names on first use, through the module
// services; the handles stay open, since faces and the engine live until the process ends.
#include "platform/win/internal/libraries.h"

#include "platform/module/module.h"

namespace plat::win::detail {

using plat::module::open_calls;

// Each getter below hands out one table of function pointers, filled the first time it is called
// and shared by later callers. The macro turns the call's name into the symbol to look up and also
// picks the table member that receives the address, so both must be spelled alike. It expands
// correctly only where variables named library and calls are in scope, which is why the lambdas
// name their parameters so.
#define ULMAR_WIN_BIND(call) plat::module::bind(library, #call, calls.call)

// The local static is initialised once, even when several threads arrive together. Whatever
// open_calls returned then is returned from then on, so the opening is not tried again.
const FreeTypeCalls* freetype_calls() {
    static const FreeTypeCalls* const calls =
        open_calls<FreeTypeCalls>("libfreetype.so.6", [](void* library, FreeTypeCalls& calls) {
            // The chain stops at the first bind that yields false, and the lambda then reports
            // false for the whole table.
            return ULMAR_WIN_BIND(FT_Init_FreeType) && ULMAR_WIN_BIND(FT_New_Face) &&
                   ULMAR_WIN_BIND(FT_Get_Sfnt_Table) && ULMAR_WIN_BIND(FT_Set_Char_Size) &&
                   ULMAR_WIN_BIND(FT_Set_Transform) && ULMAR_WIN_BIND(FT_Get_Char_Index) &&
                   ULMAR_WIN_BIND(FT_Load_Glyph) && ULMAR_WIN_BIND(FT_Load_Sfnt_Table) &&
                   ULMAR_WIN_BIND(FT_Library_Version) && ULMAR_WIN_BIND(FT_New_Memory_Face) &&
                   ULMAR_WIN_BIND(FT_Get_First_Char) && ULMAR_WIN_BIND(FT_Get_Next_Char);
        });
    return calls;
}

const FontconfigCalls* fontconfig_calls() {
    static const FontconfigCalls* const calls =
        open_calls<FontconfigCalls>("libfontconfig.so.1", [](void* library, FontconfigCalls& calls) {
            // Inside the lambda, calls is the table being filled; it hides the static pointer of
            // the same name, which is still being initialised.
            return ULMAR_WIN_BIND(FcConfigCreate) && ULMAR_WIN_BIND(FcConfigAppFontAddFile) &&
                   ULMAR_WIN_BIND(FcPatternCreate) && ULMAR_WIN_BIND(FcObjectSetBuild) &&
                   ULMAR_WIN_BIND(FcFontList) && ULMAR_WIN_BIND(FcPatternGetString) &&
                   ULMAR_WIN_BIND(FcPatternGetInteger) && ULMAR_WIN_BIND(FcFontSetDestroy) &&
                   ULMAR_WIN_BIND(FcObjectSetDestroy) && ULMAR_WIN_BIND(FcPatternDestroy) &&
                   ULMAR_WIN_BIND(FcConfigDestroy);
        });
    return calls;
}

const PngCalls* png_calls() {
    // The number in the string below cannot follow the header by itself, so a header with another
    // number stops the build here.
    static_assert(PNG_LIBPNG_VER_SONUM == 16, "the run-time name follows the header's library number");
    static const PngCalls* const calls =
        open_calls<PngCalls>("libpng16.so.16", [](void* library, PngCalls& calls) {
            // png_jmpbuf in png.h is a macro over png_set_longjmp_fn, so error handling with
            // setjmp needs that symbol bound too.
            return ULMAR_WIN_BIND(png_create_write_struct) && ULMAR_WIN_BIND(png_create_read_struct) &&
                   ULMAR_WIN_BIND(png_create_info_struct) && ULMAR_WIN_BIND(png_destroy_write_struct) &&
                   ULMAR_WIN_BIND(png_destroy_read_struct) && ULMAR_WIN_BIND(png_set_longjmp_fn) &&
                   ULMAR_WIN_BIND(png_init_io) && ULMAR_WIN_BIND(png_set_IHDR) &&
                   ULMAR_WIN_BIND(png_write_info) && ULMAR_WIN_BIND(png_write_row) &&
                   ULMAR_WIN_BIND(png_write_end) && ULMAR_WIN_BIND(png_read_info) &&
                   ULMAR_WIN_BIND(png_set_expand) && ULMAR_WIN_BIND(png_set_strip_16) &&
                   ULMAR_WIN_BIND(png_set_gray_to_rgb) && ULMAR_WIN_BIND(png_set_add_alpha) &&
                   ULMAR_WIN_BIND(png_read_update_info) && ULMAR_WIN_BIND(png_get_image_width) &&
                   ULMAR_WIN_BIND(png_get_image_height) && ULMAR_WIN_BIND(png_read_image);
        });
    return calls;
}

#undef ULMAR_WIN_BIND

} // namespace plat::win::detail
