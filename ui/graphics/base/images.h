// The image table as the kernel and the layers below the image library reach it: loading and dropping
// images and cursor images by name, inquiring and defining images from caller pixels, and the list of
// names. Each call forwards to the image library, which installs itself at start-up; before that every
// call fails (or finds nothing) quietly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct uiRect;

// The record with which images are read, defined, inquired and written. Bits 24-31 of `flags` carry the
// writer format code of image files.
struct uiImageFrame {
    int32_t flags;
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t hot_x;
    int32_t hot_y;
    void* pixels;
};

// What the frame's flag word asks for or brings, and how a change applies.
inline constexpr int32_t UI_FRAME_WIDTH = 0x0001;
inline constexpr int32_t UI_FRAME_HEIGHT = 0x0002;
inline constexpr int32_t UI_FRAME_DEPTH = 0x0004;
inline constexpr int32_t UI_FRAME_HOTSPOT = 0x0008;
inline constexpr int32_t UI_FRAME_PIXELS = 0x0010;
inline constexpr int32_t UI_FRAME_SCALE_HOTSPOT = 0x0020;
inline constexpr int32_t UI_FRAME_DITHER = 0x0040;
inline constexpr int32_t UI_FRAME_RECT = 0x0080;
inline constexpr int32_t UI_FRAME_WHOLE_ROWS = 0x0100;
inline constexpr int32_t UI_FRAME_PORTABLE = 0x0800;
inline constexpr int32_t UI_FRAME_KEEP_ASPECT = 0x1000;
inline constexpr int32_t UI_FRAME_BLEND = 0x2000;
inline constexpr int32_t UI_FRAME_SMOOTH = 0x4000;

// The image library's side of the calls below.
struct ui_image_hooks {
    int (*load)(const char* name, int search_id);
    int (*cursor_load)(const char* name, int search_id);
    uint32_t (*find)(const char* name);
    int (*destroy_by_name)(const char* name);
    int (*get_info)(const char* name, uiImageFrame* frame, const uiRect* rect);
    int (*define)(const char* name, uiImageFrame* frame, void* out);
    int (*remove)(const char* name);
    int (*get_names)(char*** out);
    int (*get_rgba)(const char* name, uiImageFrame* frame);
    int (*sysdep)(const char* name, void** colour, void** mask, void** luminance);
    int (*refresh_all)();
    int (*capture)(uint32_t component, int width, int height, void** bitmap, uiImageFrame* frame);
    int (*define_text)(const char* name, const char* text, void* out);
    int (*frame_text)(const char* name, const uiImageFrame* frame, std::string* text);
    int (*text_frame)(const char* name, const char* text, uiImageFrame* frame, std::vector<uint8_t>* pixels);
    int (*define_data)(const char* name, const void* bytes, int32_t size, void* out);
};

// Installs the image library's side; null uninstalls it.
void _ui_image_set_hooks(const ui_image_hooks* hooks);
// The side installed now, null for none; a caller may put back what it found.
const ui_image_hooks* _ui_image_get_hooks();

// Loads the named image (or cursor image) through the image search of the search id; 0 when loaded.
int _ui_image_load(const char* name, int search_id);
int _ui_cursor_image_load(const char* name, int search_id);
// The handle of a loaded image, 0 when none of that name is loaded.
uintptr_t _ui_image_handle_by_name(const char* name);
// Drops the native objects of the named image; -1 when none of that name is loaded.
int _ui_image_destroy_by_name(const char* name);
// Properties and pixels of an image as the frame's flag word asks (a sub-rectangle with
// UI_FRAME_RECT); 0 or -1.
int GetImageInfo(const char* name, uiImageFrame* frame, const uiRect* rect);
// Defines a missing image from caller pixels, or changes an existing one; 0 or -1.
int _ui_image_define(const char* name, uiImageFrame* frame, void* out);
int RemoveImage(const char* name);
// Defines an image from its image text, as `_ui_image_define` does from pixels; 0 or -1.
int DefineImageText(const char* name, const char* text, void* out);
// The same from the bytes of an image file of any readable format.
int DefineImageData(const char* name, const void* bytes, int32_t size, void* out);
// A frame as the image text under the name, and an image text back as a frame whose pixels the
// vector holds; 0 or -1. Drags carry images through trail lines this way.
int _ui_image_frame_to_text(const char* name, const uiImageFrame* frame, std::string* text);
int _ui_image_text_to_frame(const char* name, const char* text, uiImageFrame* frame, std::vector<uint8_t>* pixels);
// The number of images; with `out`, a new array of new copies of their names (the caller frees both).
int _ui_image_get_names(char*** out);
// The image as new depth-32 pixels in the frame (the caller frees them); 0 or -1.
int _ui_image_get_rgba(const char* name, uiImageFrame* frame);
// The named image's colour bitmap, mask and luminance mask made for the display and handed over; 0 or -1.
int _ui_image_sysdep(const char* name, void** colour, void** mask, void** luminance);
// Releases the native bitmaps of the images that follow the colour scheme; 0.
int _ui_image_refresh_all();
// A shown component drawn into a new bitmap of width x height, its parent's background under its own
// drawing: the bitmap handed over, or with `frame` the bitmap's pixels as new pixels in the frame (the
// caller frees them); 0 or -1.
int _ui_image_capture(uint32_t component, int width, int height, void** bitmap, uiImageFrame* frame);

// Users of a named image whose native objects a window may hold (an icon, a cursor): each user counts
// itself in while it shows the image, and the native objects are dropped only with the last one.
// The users counted after the call; 0 for an empty name.
int _ui_image_add_user(const char* name);
// One user fewer; when none is left the image's native objects are dropped (`_ui_image_destroy_by_name`).
// The users left, -1 for a name nobody counted itself in for, -2 when the last user went but the
// image's native objects could not be dropped.
int _ui_image_drop_user(const char* name);
// A component that loads an image (a cursor with `cursor`) to show it loads it this way, counting
// itself in; it lets go with `_ui_image_drop_user`. What the load returned; 0 for an empty name.
int _ui_image_load_user(const char* name, int search_id, int cursor);
