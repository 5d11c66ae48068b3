// FreeType, fontconfig and libpng, loaded when first asked for: a program that never draws text or
// writes a picture does not map them, nor zlib, expat and brotli behind them, when it starts.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <png.h>

namespace plat::win::detail {

// Each member has the name and type of the library's own function.
struct FreeTypeCalls {
    decltype(&::FT_Init_FreeType) FT_Init_FreeType;
    decltype(&::FT_New_Face) FT_New_Face;
    decltype(&::FT_Get_Sfnt_Table) FT_Get_Sfnt_Table;
    decltype(&::FT_Set_Char_Size) FT_Set_Char_Size;
    decltype(&::FT_Set_Transform) FT_Set_Transform;
    decltype(&::FT_Get_Char_Index) FT_Get_Char_Index;
    decltype(&::FT_Load_Glyph) FT_Load_Glyph;
    decltype(&::FT_Load_Sfnt_Table) FT_Load_Sfnt_Table;
    decltype(&::FT_Library_Version) FT_Library_Version;
    decltype(&::FT_New_Memory_Face) FT_New_Memory_Face;
    decltype(&::FT_Get_First_Char) FT_Get_First_Char;
    decltype(&::FT_Get_Next_Char) FT_Get_Next_Char;
};

struct FontconfigCalls {
    decltype(&::FcConfigCreate) FcConfigCreate;
    decltype(&::FcConfigAppFontAddFile) FcConfigAppFontAddFile;
    decltype(&::FcPatternCreate) FcPatternCreate;
    decltype(&::FcObjectSetBuild) FcObjectSetBuild;
    decltype(&::FcFontList) FcFontList;
    decltype(&::FcPatternGetString) FcPatternGetString;
    decltype(&::FcPatternGetInteger) FcPatternGetInteger;
    decltype(&::FcFontSetDestroy) FcFontSetDestroy;
    decltype(&::FcObjectSetDestroy) FcObjectSetDestroy;
    decltype(&::FcPatternDestroy) FcPatternDestroy;
    decltype(&::FcConfigDestroy) FcConfigDestroy;
};

struct PngCalls {
    decltype(&::png_create_write_struct) png_create_write_struct;
    decltype(&::png_create_read_struct) png_create_read_struct;
    decltype(&::png_create_info_struct) png_create_info_struct;
    decltype(&::png_destroy_write_struct) png_destroy_write_struct;
    decltype(&::png_destroy_read_struct) png_destroy_read_struct;
    decltype(&::png_set_longjmp_fn) png_set_longjmp_fn;
    decltype(&::png_init_io) png_init_io;
    decltype(&::png_set_IHDR) png_set_IHDR;
    decltype(&::png_write_info) png_write_info;
    decltype(&::png_write_row) png_write_row;
    decltype(&::png_write_end) png_write_end;
    decltype(&::png_read_info) png_read_info;
    decltype(&::png_set_expand) png_set_expand;
    decltype(&::png_set_strip_16) png_set_strip_16;
    decltype(&::png_set_gray_to_rgb) png_set_gray_to_rgb;
    decltype(&::png_set_add_alpha) png_set_add_alpha;
    decltype(&::png_read_update_info) png_read_update_info;
    decltype(&::png_get_image_width) png_get_image_width;
    decltype(&::png_get_image_height) png_get_image_height;
    decltype(&::png_read_image) png_read_image;
};

// The library's calls, all found on the first request and kept until the process ends; null when the
// library or one of its calls cannot be found.
const FreeTypeCalls* freetype_calls();
const FontconfigCalls* fontconfig_calls();
const PngCalls* png_calls();

} // namespace plat::win::detail
