// The image table of the dialog toolkit: every image it draws is an entry found by name, with its
// pixels, its scaled variants and the native bitmaps and cursor made from it on demand. This header is
// the library's face: the descriptor images are drawn with, the table, conversions, variants, the
// native layer, cursors and drawing.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// Entry flags.
inline constexpr int32_t UI_IMAGE_STATIC = 0x0001;
inline constexpr int32_t UI_IMAGE_ALL_TRANSPARENT = 0x0002;
inline constexpr int32_t UI_IMAGE_OPAQUE = 0x0004;
inline constexpr int32_t UI_IMAGE_ANIMATED = 0x0008;
inline constexpr int32_t UI_IMAGE_UNIFORM = 0x0010;
inline constexpr int32_t UI_IMAGE_FIXED_COLOURS = 0x0020;
inline constexpr int32_t UI_IMAGE_PLACEHOLDER = 0x0040;
inline constexpr int32_t UI_IMAGE_SCRATCH = 0x0080;
inline constexpr int32_t UI_IMAGE_HAS_MEMBERS = 0x0100;
inline constexpr int32_t UI_IMAGE_UNSCALED = 0x0200;
inline constexpr int32_t UI_IMAGE_SHADOW = 0x0400;
inline constexpr int32_t UI_IMAGE_CLEAN_MARK = 0x0800;
inline constexpr int32_t UI_IMAGE_SCALED_COPY = 0x1000;
// The bits the classification owns.
inline constexpr int32_t UI_IMAGE_CLASS_BITS = 0x0436;

// Drawing flags.
inline constexpr int UI_DRAW_INSENSITIVE = 0x01;
inline constexpr int UI_DRAW_FADED = 0x02;
inline constexpr int UI_DRAW_INVERTED = 0x04;
inline constexpr int UI_DRAW_DARK_ONLY = 0x08;
inline constexpr int UI_DRAW_OPAQUE = 0x10;
inline constexpr int UI_DRAW_PLAIN = 0x20;
inline constexpr int UI_DRAW_SCALED = 0x40;
inline constexpr int UI_DRAW_ANIMATED = 0x80;

// The working record an image is drawn or prepared with. It owns nothing: handles and pixels belong to
// the entry unless an operation says otherwise.
struct uiImageDesc {
    DBHandle handle = DB_NULL_HANDLE;
    const char* name = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t hot_x = -1;
    int32_t hot_y = -1;
    void* pixels = nullptr;
    plat::win::Hbitmap colour = nullptr;
    plat::win::Hbitmap mask = nullptr;
    plat::win::Hbitmap luminance = nullptr;
    plat::win::Hcursor cursor = nullptr;
    uiGC* gc = nullptr;
};

// Insets of nine-section drawing.
struct uiImageInsets {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The visual style's side of the built-in images it may draw in their place; installed by the style
// manager. Each answers -1 (or null) when the style has nothing for the part.
struct ui_image_style_hooks {
    DBHandle (*part_image)(int part);
    int (*image_size)(int part, int32_t* width, int32_t* height);
    int (*draw_image)(uiGC* gc, int part, int x, int y, int width, int height);
};
void _ui_image_set_style_hooks(const ui_image_style_hooks* hooks);

// The table.
DBHandle _ui_image_find(const char* name);
DBHandle _ui_image_add(const char* name, const uiImageFrame* frame);
int _ui_image_remove_entry(DBHandle image);
int _ui_image_remove_family(DBHandle image);
int _ui_image_drop_variants(DBHandle image, int full_removal);
int _ui_image_size(uiImageDesc* desc);
int _ui_image_size_raw(uiImageDesc* desc);
int _ui_image_width(const char* name);
int _ui_image_height(const char* name);
int _ui_image_depth(const char* name);
int32_t _ui_image_flags(uiImageDesc* desc);
int _ui_image_style_index(DBHandle image);
DBHandle _ui_image_style_entry(DBHandle image);
int _ui_image_log_enabled();
// The standard palettes of depths 1 to 4 (palette entry to colour index) and their inverses (colour
// index 0-15 to palette entry).
const uint8_t* _ui_image_standard_palette(int depth);
const uint8_t* _ui_image_inverse_palette(int depth);

// Pixels.
int32_t _ui_image_classify(const uiImageFrame* frame);
int32_t _ui_image_update_flags(uiImageDesc* desc);
int _ui_image_convert_depth(int source_depth, int target_depth, void* pixels, void** result, int width,
                            int height, int dither);
int _ui_image_dither(int width, int height, int source_depth, void* pixels, int target_depth, int diffuse,
                     uint8_t* index_out);
void _ui_image_row_to_rgb(uint8_t* out, int target, const uint8_t** cursor, int source_depth, int count);
const int32_t* _ui_image_basic_colour_map();
// Bytes of one pixel at a depth: 1 below 24, else 4.
inline int ui_image_pixel_bytes(int depth) {
    return depth >= 24 ? 4 : 1;
}

// Variants and changes.
DBHandle _ui_image_variant(uiImageDesc* desc, int width, int height, int create, int nearest);
int _ui_image_modify(DBHandle image, uiImageFrame* frame, const uiRect* paste);
int _ui_image_resize_pixels(uiImageFrame* request, int source_width, int source_height, int target_width,
                            int target_height, void* source, void** out);

// Resampling. Cubic interpolation and box averaging of four-byte pixels (the box shrink by whole
// factors, and in place when the target is the source), and the shrink that keeps patterns, which
// replaces the frame's pixels; each dimension shrinks or stays.
void _ui_image_bicubic(uint8_t* target, int target_width, int target_height, const uint8_t* source,
                       int source_width, int source_height);
void _ui_image_box_shrink(uint8_t* target, int target_width, int target_height, const uint8_t* source,
                          int source_width, int source_height);
int _ui_image_shrink_pixels(uiImageFrame* frame, int source_width, int source_height, int target_width,
                            int target_height);
// One column (or row) of a shrink plan: the rows in which it equals its neighbours at distances 1 and 2
// (-1 outside), its mark (0 free, -1 kept, 1 to 3 removed by that pass) and its target (or -1).
struct uiImagePlanEntry {
    int32_t same_before, same_after, same_before2, same_after2;
    int32_t mark;
    int32_t target;
};
// The plans of pixel values (one 32-bit value per pixel); they return the lines that remain.
int _ui_image_plan_columns(const uint32_t* pixels, int width, int height, int target_width,
                           uiImagePlanEntry* plan);
int _ui_image_plan_rows(const uint32_t* pixels, int width, int height, int target_height,
                        uiImagePlanEntry* plan);

// The native layer: one row of eleven operations per display level.
struct uiImageDriver {
    int (*create_mask)(uiImageDesc*);
    int (*create_luminance_mask)(uiImageDesc*);
    int (*create)(uiImageDesc*, int refuse_deep, const int32_t* const* lists, const int32_t* counts,
                  int colours, const uint8_t* palette);
    int (*destroy)(uiImageDesc*);
    int (*create_cursor)(uiImageDesc*);
    int (*destroy_cursor)(uiImageDesc*);
    int (*draw)(uiImageDesc*, int flags);
    int (*draw_nine)(uiGC* gc, const uiRect* dest, uiImageDesc* desc, int flags, const uiRect* source,
                     plat::win::Hrgn clip, const uiImageInsets* insets, int tile_across, int tile_down);
    int (*from_bitmap)(plat::win::Hbitmap bitmap, uiImageFrame* frame);
    int (*check_size)(int* width, int* height);
    int (*system)(uiImageDesc*, plat::win::Hbitmap* over_black, plat::win::Hbitmap* over_white);
};
const uiImageDriver& _ui_image_driver();
int _uint_image_blend_section(uiGC* dst, int x, int y, int width, int height, uiGC* src, int sx, int sy,
                              int swidth, int sheight, int mode);
int _uint_image_copy_section(uiGC* dst, int x, int y, int width, int height, uiGC* src, int sx, int sy,
                             int swidth, int sheight, int mode);

// Cursors.
plat::win::Hcursor _ui_cursor_from_image(DBHandle image);
plat::win::Hcursor _ui_cursor_by_name(const char* name);

// Drawing.
int _ui_image_draw(uiImageDesc* desc, int flags);
int _ui_image_draw_tinted(uiImageDesc* desc, int flags, int32_t colour, int32_t second_colour);
int _ui_image_resolve(uiImageDesc* desc);
int _ui_image_current_frame(uiImageDesc* desc);
int _ui_image_prepare(uiImageDesc* desc);
int _ui_image_release(uiImageDesc* desc);
int _ui_image_compose_nine(uint8_t* dest, int dest_step, const uiRect* dest_rect, const uint8_t* source,
                           int source_step, const uiRect* source_rect, const uiRect* area,
                           const uiImageInsets* insets, int tile_across, int tile_down, int shift);
int _ui_image_compose_section(uint8_t* dest, int dest_step, const uiRect* dest_rect, const uint8_t* source,
                              int source_step, const uiRect* source_rect, const uiRect* area, int tile_across,
                              int tile_down, int shift);
int _ui_image_hit_test(uiImageDesc* desc, const uiRect* rect, const uiImageInsets* insets, int tile_across,
                       int tile_down, int* result);
int _ui_image_draw_in_rect(uiImageDesc* desc, int flags, const uiRect* rect, plat::win::Hrgn clip,
                           const uiImageInsets* insets, int tile_across, int tile_down);
// A wavy underline over rect in colour (-1 or 255: the context's foreground; an index is turned into
// RGB), drawn through a 6 x 5 scratch image whose pixels are rewritten for each call.
int _ui_gfx_draw_squiggle(uiGC* gc, const uiRect* rect, int32_t colour);

// The built-in menu images redrawn as masks at the system's menu check size when it is larger than
// theirs; each answers 0.
int _ui_menu_scroll_images();
int _ui_menu_check_images();
int _ui_menu_cascade_images();
int _ui_menu_radio_images();

// Image files: the name search with its memory of failed names, the reader table, entering a file's
// frames and the writer table (the format code in the top byte of the frame's flag word).
int _dui_find_palette(uiImageDesc* desc, const char* name, int search_id, int force, int* attempted);
int _ui_image_load_file_data(uiImageDesc* desc, const void* bytes, int32_t size);
int _ui_image_load_data(const char* name, const void* bytes, int32_t size);
int _ui_image_preload(const char* name, int search_id);
// The number of frames (with new pixels) and, for more than one, a new list of delays; -1 or below.
int _ui_image_parse(const char* name, const void* bytes, int32_t size, uiImageFrame** frames,
                    int32_t** delays);
int _ui_image_parse_data(const char* name, const void* bytes, int32_t size, uiImageFrame* frame);
// The image text at *text (moved past the image read), and a frame as a new text.
int _ui_image_parse_text(const char* name, const char** text, uiImageFrame* frame);
int _ui_image_write_text(const char* name, const uiImageFrame* frame, char** text);
// Defines an image from its text form.
int _ui_image_define_text(const char* name, const char* text, void* out);
// Defines an image from the bytes of an image file, its first frame when it holds several.
int _ui_image_define_data(const char* name, const void* bytes, int32_t size, void* out);
// The two hooks behind _ui_image_frame_to_text and _ui_image_text_to_frame.
int _ui_image_frame_text(const char* name, const uiImageFrame* frame, std::string* text);
int _ui_image_text_frame(const char* name, const char* text, uiImageFrame* frame, std::vector<uint8_t>* pixels);
int _ui_image_write_data(const char* name, const uiImageFrame* frame, void** bytes, int32_t* size);
// The markup reader that tells an SVG file, installed by the library that has one: 1 when the bytes,
// read as markup, hold an element of the given name. Null puts back the image layer's own scan.
using uiImageMarkupTest = int (*)(const char* bytes, int32_t size, const char* element);
void _ui_image_set_markup_test(uiImageMarkupTest test);
// The first search's PNG-first decision starts from this value; the previous one.
int _ui_image_set_png_first(int value);

// Start-up and shut-down of the table: the logo and built-in images, the system's pictures in their
// place, the two-minute pass that releases the bitmaps of images not drawn since the last one.
int _ui_image_initialize();
int _ui_image_load_system_images();
int _ui_image_clean_cache();
int _ui_image_destroy_all();

// Animations run while watched. A watcher's callback takes its two data words; 0 stops the telling of
// the watchers before it for that frame.
using ui_image_watch_fn = int (*)(void* first, void* second);
int _ui_image_watch_animation(const char* name, ui_image_watch_fn callback, void* first, void* second);
int _ui_image_unwatch_animation(const char* name, ui_image_watch_fn callback, void* first, void* second);
int _ui_image_add_watcher(DBHandle image, ui_image_watch_fn callback, void* first, void* second);
int _ui_image_remove_watcher(DBHandle image, ui_image_watch_fn callback, void* first, void* second);
int _ui_image_animation_tick(DBHandle image);

// Life cycle.
int _ui_image_create(uiImageDesc* desc);
int _ui_image_make_native(uiImageDesc* desc, int refuse_deep);
int _ui_image_destroy(DBHandle image);
int _ui_image_desc_fit(uiImageDesc* desc, int width, int height, int flag);
int _ui_image_get_pixels(plat::win::Hbitmap bitmap, int opaque, uiImageFrame* frame);
int _ui_image_pixels_from_pair(plat::win::Hbitmap over_black, plat::win::Hbitmap over_white,
                               uiImageFrame* frame);
plat::win::Hicon _ui_shell_icon(uiImageDesc* desc, int* large);
uintptr_t _ui_system_resource_id(uiImageDesc* desc, int* is_cursor, int* large);
