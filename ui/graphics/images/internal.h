// What the image library's units share: the entry's values in the kernel's image registry, the pixel
// buffers, the display's colours and scaling, and the bodies behind the kernel's image calls.
#pragma once

#include "ui/graphics/images/image.h"

#include <cstdint>
#include <vector>

namespace ui_images {

// 100 % display scaling in 256ths, and the mark of a toolkit RGB colour.
inline constexpr int kUnscaled = 256;
inline constexpr int32_t kRgbMark = 0x01000000;

// The values of an image entry.
struct Entry {
    int32_t flags = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t hotspot = -1;
    uint8_t* pixels = nullptr;
};
Entry entry_read(DBHandle image);
// Whether the handle names an image that holds one (not missing, not a placeholder).
bool entry_usable(DBHandle image);
// The entry's native objects into the descriptor, and back (null clears).
void entry_natives_get(DBHandle image, uiImageDesc* desc);
void entry_natives_store(DBHandle image, const uiImageDesc* desc);
// The members (element 0 the image itself); empty when the entry has none.
std::vector<DBHandle> entry_members(DBHandle image);
void entry_set_members(DBHandle image, const std::vector<DBHandle>& members);
// The descriptor filled from the entry: handle, name, size, depth, hotspot and pixels.
void desc_from_entry(DBHandle image, uiImageDesc* desc);

// Pixel buffers of the system allocator; null when the size does not fit.
uint8_t* pixels_alloc(int64_t width, int64_t height, int depth);
uint8_t* pixels_copy(const void* pixels, int64_t width, int64_t height, int depth);
int64_t pixels_size(int64_t width, int64_t height, int depth);
void pixels_free(void* pixels);
// A buffer freed through pixels_free is no longer one that the shut-down left with a built-in.
void forget_left_pixels(void* pixels);

// The display's side: the RGB of a colour index (red in the low byte), the display's colour depth,
// the display scaling factor in 256ths and values scaled by it.
uint32_t index_rgb(int index);
int display_depth();
int scale_factor();
int scale(int value);
int unscale(int value);
// Gives colour indices the colours of a 256-entry table in place of the colour table's; null undoes it.
void set_index_colours(const uint32_t* colours);
// Sets the display scaling factor the library draws with (256 is 100 %); 0 follows the display.
void set_scale_factor(int factor);

// The built-in images that a visual style may draw in their place: the part, or -1.
int style_part_of(DBHandle image);
DBHandle style_image_of(DBHandle image);
int style_image_size(DBHandle image, int32_t* width, int32_t* height);
int style_draw_image(DBHandle image, uiGC* gc, int x, int y, int width, int height);

// The bodies behind the kernel's calls.
int load(const char* name, int search_id);
int cursor_load(const char* name, int search_id);
int get_info(const char* name, uiImageFrame* frame, const uiRect* rect);
int remove(const char* name);
int get_names(char*** out);
int destroy_by_name(const char* name);
int define(const char* name, uiImageFrame* frame, void* out);
int refresh_all();
int get_rgba(const char* name, uiImageFrame* frame);
int sysdep(const char* name, void** colour, void** mask, void** luminance);
int capture(uint32_t component, int width, int height, void** bitmap, uiImageFrame* frame);
int startup();
int shutdown();

// The image text a built-in is entered from with that look-and-feel code and display depth.
const char* builtin_text(const char* name, int look, int display_bits);
// Stops every animation and forgets its watchers.
void forget_watchers();

// The toolkit colour a uniform image is filled with: that of its first pixel.
int32_t first_pixel_colour(const Entry& e);

// The failure line of a missing image at level 4.
void report_missing(const char* name);

} // namespace ui_images
