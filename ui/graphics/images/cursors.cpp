// Mouse cursors from images of the table: made once per image and kept in its entry, and the checks a
// loaded cursor image must pass.
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"
#include "ui/kernel/msg/msg.h"

using namespace ui_images;

namespace {

constexpr int kCursorSide = 32;
constexpr const char* kArrow = "UI arrow cursor image";

} // namespace

// Returns the cursor kept in the entry if there is one; otherwise it makes the native bitmaps,
// then the cursor from them, and stores it. A null or zero handle gives nullptr.
plat::win::Hcursor _ui_cursor_from_image(DBHandle image) {
    if (image == DB_NULL_HANDLE || image == 0) {
        return nullptr;
    }
    if (_ui_krn_image_get_flag(image) & UI_IMAGE_PLACEHOLDER) {
        image = _ui_krn_image_handle(kArrow);
        if (!entry_usable(image)) {
            return nullptr;
        }
    }
    // This comes after the placeholder swap, so the arrow image can be replaced by the style's
    // picture too, and the cursor is then kept in the replacement's entry.
    const DBHandle replacement = style_image_of(image);
    if (entry_usable(replacement)) {
        image = replacement;
    }
    uiImageDesc d;
    entry_natives_get(image, &d);
    if (d.cursor != nullptr) {
        return d.cursor;
    }
    d.handle = image;
    d.name = _ui_krn_image_name(image);
    if (_ui_image_create(&d) == -1) {
        return nullptr;
    }
    if (_ui_image_log_enabled()) {
        _ui_msg_info(UI_MSG_INTERNAL, "Creating cursor \"%s\"", d.name);
    }
    desc_from_entry(image, &d);
    // One negative coordinate is enough to move the hot spot to the centre: a 32x32 image with hot
    // spot (5, -1) gets (16, 16).
    if (d.hot_x < 0 || d.hot_y < 0) {
        d.hot_x = d.width / 2;
        d.hot_y = d.height / 2;
    }
    _ui_image_driver().create_cursor(&d);
    // The entry's natives are read afresh and only the cursor and a non-null luminance mask are
    // changed, so a missing mask in d does not wipe a stored one.
    uiImageDesc stored;
    entry_natives_get(image, &stored);
    if (d.luminance != nullptr) {
        stored.luminance = d.luminance;
    }
    stored.cursor = d.cursor;
    entry_natives_store(image, &stored);
    return d.cursor;
}

plat::win::Hcursor _ui_cursor_by_name(const char* name) {
    DBHandle image = DB_NULL_HANDLE;
    if (name != nullptr && *name != '\0') {
        image = _ui_image_find(name);
        if (image == DB_NULL_HANDLE) {
            report_missing(name);
        }
    }
    return _ui_cursor_from_image(image);
}

namespace ui_images {

// The size and hot spot checks only report; the result stays that of load, where 0 means loaded.
int cursor_load(const char* name, int search_id) {
    const int loaded = load(name, search_id);
    if (loaded != 0) {
        return loaded;
    }
    const DBHandle image = _ui_krn_image_handle(name);
    const Entry e = entry_read(image);
    if (e.flags & UI_IMAGE_STATIC) {
        return loaded;
    }
    // One side over the limit decides: 48x16 is reported as too large, not as too small.
    if (e.width > kCursorSide || e.height > kCursorSide) {
        _ui_msg_error(UI_MSG_USER, "Cursor image \"%s\" is too large (%dx%d)", name, e.width, e.height);
    } else if (e.width < kCursorSide || e.height < kCursorSide) {
        _ui_msg_info(UI_MSG_USER, "Cursor image \"%s\" is too small (%dx%d)", name, e.width, e.height);
    }
    if (e.hotspot < 0) {
        _ui_msg_error(UI_MSG_USER, "Cursor image \"%s\" has no hotspot", name);
    }
    return loaded;
}

} // namespace ui_images
