// The library behind the kernel's image calls and the toolkit's start-up and shut-down.
#include "ui/graphics/images/install.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"

using namespace ui_images;

namespace {

// The registry search reports a missing image as DB_NULL_HANDLE; this hook turns that into 0.
uint32_t find_handle(const char* name) {
    const DBHandle image = _ui_image_find(name);
    return image == DB_NULL_HANDLE ? 0 : image;
}

// Entries are matched to the hook fields by position, so their order must follow the struct. The
// table has static lifetime because its address is handed to the kernel.
constexpr ui_image_hooks kHooks = {
    load,
    cursor_load,
    find_handle,
    destroy_by_name,
    get_info,
    define,
    ui_images::remove,
    get_names,
    get_rgba,
    sysdep,
    refresh_all,
    capture,
    _ui_image_define_text,
    _ui_image_frame_text,
    _ui_image_text_frame,
    _ui_image_define_data,
};

} // namespace

namespace ui_images {

// On success the frame gets a new 32-bit buffer that the caller must free; on failure the frame is
// left as it was. The conversion is given a copy, not the entry's own pixels.
int get_rgba(const char* name, uiImageFrame* frame) {
    if (name == nullptr || frame == nullptr) {
        return -1;
    }
    const DBHandle image = _ui_image_find(name);
    if (!entry_usable(image)) {
        return -1;
    }
    const Entry e = entry_read(image);
    uint8_t* copy = pixels_copy(e.pixels, e.width, e.height, e.depth);
    if (copy == nullptr) {
        return -1;
    }
    void* deep = nullptr;
    if (_ui_image_convert_depth(e.depth, 32, copy, &deep, e.width, e.height, 0) != 32) {
        pixels_free(deep);
        return -1;
    }
    // A hotspot is stored as y * width + x: with width 16, the value 35 gives x 3 and y 2. A
    // negative value means none and yields -1, -1.
    const bool hotspot = e.hotspot >= 0 && e.width > 0;
    *frame =
        uiImageFrame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_HOTSPOT | UI_FRAME_PIXELS,
                     e.width,
                     e.height,
                     32,
                     hotspot ? e.hotspot % e.width : -1,
                     hotspot ? e.hotspot / e.width : -1,
                     deep};
    return 0;
}

// Only the colour bitmap is required, so mask and luminance may come back null. The outputs are
// written on success alone.
int sysdep(const char* name, void** colour, void** mask, void** luminance) {
    uiImageDesc desc;
    desc.name = name;
    if (name == nullptr || *name == '\0' || _ui_image_prepare(&desc) == -1 || desc.colour == nullptr) {
        return -1;
    }
    // The natives are the caller's now: the descriptor was never stored in the entry.
    *colour = desc.colour;
    *mask = desc.mask;
    *luminance = desc.luminance;
    return 0;
}

int startup() {
    return _ui_image_initialize();
}

int shutdown() {
    return _ui_image_destroy_all();
}

} // namespace ui_images

void ui_images_install() {
    _ui_image_set_hooks(&kHooks);
    _ui_set_image_startup_hooks(startup, shutdown);
}
