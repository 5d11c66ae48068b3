// Drawing an image at a point: display scaling through scaled variants, the visual style's own
// pictures of built-in images, the shortcuts for empty, uniform and shadow images, recolouring, and the
// hand-over to the native layer; also a descriptor's private native bitmaps and the pixel hit test.
#include "ui/events/settings/colors.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"

#include <cstring>

using namespace ui_images;

namespace {

constexpr const char* kColoured = "UI Image Colored";
constexpr int kStateFlags = UI_DRAW_INSENSITIVE | UI_DRAW_INVERTED | UI_DRAW_DARK_ONLY;

// A marked colour carries its RGB value in the low 24 bits; otherwise the low byte is a colour
// index. The value -1 has all bits set, so it counts as marked and gives white.
uint32_t rgb_of(int32_t colour) {
    return (colour & kRgbMark) ? uint32_t(colour) & 0xFFFFFF : index_rgb(colour & 0xFF);
}

} // namespace

namespace ui_images {

// The toolkit colour of an image's first pixel, as a uniform image is filled.
int32_t first_pixel_colour(const Entry& e) {
    const uint8_t* p = e.pixels;
    if (e.depth == 32) {
        // The alpha byte is left out and the mark is set, so the result reads as an RGB colour and
        // not as an index.
        return int32_t(p[0] | p[1] << 8 | p[2] << 16) | kRgbMark;
    }
    if (e.depth == 24) {
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    // Up to depth 4 only the low bits of the byte select the palette entry: at depth 4 the byte
    // 0x13 selects entry 3. At depth 8 the byte is already the colour index.
    return e.depth <= 4 ? _ui_image_standard_palette(e.depth)[p[0] & ((1 << e.depth) - 1)] : p[0];
}

} // namespace ui_images

// A handle that is already set wins and the name is not looked at. Without one, the name is looked
// up and the handle is written into the caller's descriptor; -1 means that neither led to an
// image.
int _ui_image_resolve(uiImageDesc* desc) {
    if (desc->handle != DB_NULL_HANDLE && desc->handle != 0) {
        return 0;
    }
    if (desc->name == nullptr || *desc->name == '\0') {
        return -1;
    }
    desc->handle = _ui_image_find(desc->name);
    if (desc->handle == DB_NULL_HANDLE) {
        report_missing(desc->name);
        return -1;
    }
    return 0;
}

// Changes the caller's descriptor to the frame that the companion number selects. A number outside
// the frame list leaves the descriptor as it was, and the result is 1 either way.
int _ui_image_current_frame(uiImageDesc* desc) {
    const DBHandle image = desc->handle;
    if (_ui_krn_image_get_flag(image) & UI_IMAGE_ANIMATED) {
        const std::vector<DBHandle> frames = entry_members(image);
        const int current = _ui_krn_image_get_companion(image);
        if (current >= 0 && size_t(current) < frames.size()) {
            desc->handle = frames[size_t(current)];
            desc->name = _ui_krn_image_name(desc->handle);
        }
    }
    return 1;
}

// Builds a 32-bit copy of the image in the given colours, puts it into one shared scratch entry,
// draws that and empties the entry again. The plain flag is needed on the inner draw: without it a
// shadow image would be sent back here by _ui_image_draw without end.
int _ui_image_draw_tinted(uiImageDesc* desc, int flags, int32_t colour, int32_t second_colour) {
    const int plain_flags = (flags & ~(UI_DRAW_INSENSITIVE | UI_DRAW_DARK_ONLY)) | UI_DRAW_PLAIN;
    const Entry e = entry_read(desc->handle);
    const uint32_t rgb = rgb_of(colour);
    // Black, depths other than 1 and 32, and images without pixels are not recoloured; the image
    // itself is drawn plain.
    if (rgb == 0 || (e.depth != 1 && e.depth != 32) || e.pixels == nullptr) {
        return _ui_image_draw(desc, plain_flags);
    }
    const uint32_t second = rgb_of(second_colour);
    uint8_t* pixels = pixels_alloc(e.width, e.height, 32);
    if (pixels == nullptr) {
        return -1;
    }
    for (int64_t i = 0; i < int64_t(e.width) * e.height; ++i) {
        // At depth 1 each pixel takes one byte: 1 gets the second colour, 255 becomes transparent,
        // other values get the first colour. At depth 32 the alpha is kept and the colour bytes
        // are all replaced by the first colour.
        const uint32_t c = e.depth == 1 && e.pixels[i] == 1 ? second : rgb;
        const uint8_t alpha = e.depth == 32 ? e.pixels[i * 4 + 3] : e.pixels[i] == 255 ? 0 : 255;
        uint8_t* o = pixels + i * 4;
        o[0] = uint8_t(c), o[1] = uint8_t(c >> 8), o[2] = uint8_t(c >> 16), o[3] = alpha;
    }
    DBHandle scratch = _ui_krn_image_handle(kColoured);
    if (scratch == DB_NULL_HANDLE) {
        const uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS,
                                 e.width,
                                 e.height,
                                 32,
                                 -1,
                                 -1,
                                 pixels};
        scratch = _ui_image_add(kColoured, &frame);
        // The new entry is not left with this buffer, which is freed here. When the entry already
        // exists, the buffer itself is handed to it below and is freed through the entry after
        // drawing.
        pixels_free(pixels);
        if (scratch == DB_NULL_HANDLE) {
            return -1;
        }
        _ui_krn_image_set_flag(scratch, UI_IMAGE_SCRATCH);
    } else {
        _ui_krn_image_set_info(scratch, e.width, e.height, 32, -1, pixels);
    }
    uiImageDesc tinted;
    tinted.handle = scratch;
    tinted.name = kColoured;
    tinted.x = desc->x;
    tinted.y = desc->y;
    tinted.gc = desc->gc;
    const int result = _ui_image_draw(&tinted, plain_flags);
    // The natives go first, so that the variants' go with them.
    _ui_image_destroy(scratch);
    _ui_image_drop_variants(scratch, 0);
    pixels_free(entry_read(scratch).pixels);
    // The entry must not keep the address of the freed pixels, so it is set to an empty image
    // until the next tint.
    _ui_krn_image_set_info(scratch, 0, 0, 1, -1, nullptr);
    return result;
}

// Draws with the image's top left corner at desc->x, desc->y. On a scaled display it picks a
// variant and calls itself once more with UI_DRAW_SCALED set; the rest of the method then draws at
// the size given. An empty image counts as drawn and gives 0.
int _ui_image_draw(uiImageDesc* desc, int flags) {
    if (desc->gc == nullptr || desc->gc->dc == nullptr || _ui_image_resolve(desc) == -1 ||
        !entry_usable(desc->handle)) {
        return -1;
    }
    if (flags & UI_DRAW_ANIMATED) {
        _ui_image_current_frame(desc);
    }
    flags &= ~UI_DRAW_ANIMATED;
    Entry e = entry_read(desc->handle);
    if (e.width <= 0 || e.height <= 0 || e.pixels == nullptr) {
        return 0;
    }
    if ((flags & UI_DRAW_SCALED) == 0 && (e.flags & UI_IMAGE_UNSCALED) == 0 && scale_factor() > kUnscaled) {
        // Set before any nested call, so that an image already at display size is not enlarged a
        // second time.
        flags |= UI_DRAW_SCALED;
        const DBHandle replacement = style_image_of(desc->handle);
        if (entry_usable(replacement)) {
            desc->handle = replacement;
            desc->name = _ui_krn_image_name(replacement);
            e = entry_read(replacement);
        }
        const int width = scale(e.width), height = scale(e.height);
        const int32_t fg = _ui_color_pixel_to_rgb(int32_t(_ui_gfx_get_foreground(desc->gc)));
        if (e.depth == 1 && (flags & UI_DRAW_PLAIN) == 0 && fg != -1) {
            const int32_t bg = _ui_color_pixel_to_rgb(int32_t(_ui_gfx_get_background(desc->gc)));
            // The scaled flag is taken off again because the tinted copy still has the unscaled
            // size. Its draw comes back through this branch, and the plain flag keeps it from
            // being tinted again.
            return _ui_image_draw_tinted(desc, flags & ~UI_DRAW_SCALED, fg, bg);
        }
        // A scratch entry changes its pixels from use to use, so a lasting variant would go stale.
        // Plain draws may create one, as _ui_image_draw_tinted does, because it drops the variants
        // afterwards.
        const bool may_create = (e.flags & UI_IMAGE_SCRATCH) == 0 || (flags & UI_DRAW_PLAIN) != 0;
        const DBHandle variant = _ui_image_variant(desc, width, height, may_create ? 1 : 0, 0);
        if (variant != DB_NULL_HANDLE && variant != desc->handle) {
            uiImageDesc scaled;
            scaled.handle = variant;
            scaled.name = _ui_krn_image_name(variant);
            scaled.x = desc->x;
            scaled.y = desc->y;
            scaled.gc = desc->gc;
            _ui_image_draw(&scaled, flags);
        } else {
            // Without a separate variant the image is stretched to the scaled size instead.
            const uiRect target{desc->x, desc->y, width, height};
            _ui_image_draw_in_rect(desc, flags, &target, nullptr, nullptr, 0, 0);
        }
        return 0;
    }
    if ((flags & 0x0F) == 0 && style_image_of(desc->handle) != DB_NULL_HANDLE) {
        int32_t width = e.width, height = e.height;
        style_image_size(desc->handle, &width, &height);
        const int drawn = style_draw_image(desc->handle, desc->gc, desc->x, desc->y, width, height);
        // The style answers -1 when it did not draw; the image's own pixels are then used.
        if (drawn != -1) {
            return drawn;
        }
    }
    // The natives are gathered in a copy, so those made below do not end up in the caller's
    // descriptor.
    uiImageDesc copy = *desc;
    desc_from_entry(desc->handle, &copy);
    copy.x = desc->x;
    copy.y = desc->y;
    copy.gc = desc->gc;
    bool temporary = false;
    int32_t entry_flags = 0;
    // A 32-bit image on a display of lower depth gets private bitmaps for this one draw.
    // Transparent, uniform and non-plain shadow images are left out, since the shortcuts below
    // need no such bitmaps.
    if ((flags & kStateFlags) == 0 && e.depth == 32 && display_depth() < 32) {
        entry_flags = _ui_image_flags(&copy);
        const bool worth = (entry_flags & (UI_IMAGE_ALL_TRANSPARENT | UI_IMAGE_UNIFORM)) == 0 &&
                           ((entry_flags & UI_IMAGE_SHADOW) == 0 || (flags & UI_DRAW_PLAIN) != 0);
        if (worth) {
            // The entry's natives are taken out of the copy first; otherwise the destroy at the
            // end would release bitmaps that the entry still holds.
            copy.colour = copy.mask = copy.luminance = nullptr;
            _ui_image_driver().create_mask(&copy);
            if (_ui_image_make_native(&copy, 0) == 0 && copy.colour != nullptr) {
                temporary = true;
                copy.depth = 24;
            }
        }
    }
    if (!temporary) {
        _ui_image_create(&copy);
        entry_flags = _ui_krn_image_get_flag(copy.handle);
    }
    int result = 0;
    if (entry_flags & UI_IMAGE_ALL_TRANSPARENT) {
        result = 0;
    } else if ((entry_flags & UI_IMAGE_UNIFORM) && (flags & kStateFlags) == 0) {
        const uint32_t old = _ui_gfx_get_foreground(copy.gc);
        // A uniform image of depth 1 is filled with the context's own foreground; other depths use
        // the colour of the first pixel. The old foreground is put back after the fill.
        if (e.depth != 1) {
            _ui_gfx_set_foreground(copy.gc, first_pixel_colour(e));
        }
        _ui_gfx_fill_rect(copy.gc, nullptr, copy.x, copy.y, e.width, e.height);
        // A shadow image takes the context's foreground colour. If tinting fails, the condition is
        // false and the image goes to the native draw below.
        _ui_gfx_set_foreground_pixel(copy.gc, old);
    } else if ((entry_flags & UI_IMAGE_SHADOW) && (flags & UI_DRAW_PLAIN) == 0 &&
               _ui_image_draw_tinted(
                   &copy, flags, int32_t(_ui_gfx_get_foreground(copy.gc) & 0xFFFFFF) | kRgbMark, -1) == 0) {
        result = 0;
    } else {
        if (((flags & kStateFlags) != 0 || e.depth == 1) && copy.luminance == nullptr) {
            _ui_image_driver().create_luminance_mask(&copy);
            // The mask is stored in the entry so that later draws find it. With temporary bitmaps
            // it stays in the copy and goes with it.
            if (!temporary) {
                uiImageDesc stored;
                entry_natives_get(copy.handle, &stored);
                stored.luminance = copy.luminance;
                entry_natives_store(copy.handle, &stored);
            }
        }
        result = _ui_image_driver().draw(&copy, flags);
    }
    if (temporary) {
        _ui_image_driver().destroy(&copy);
    }
    return result;
}

// Fills the caller's descriptor with native bitmaps of its own, which are not stored in the entry;
// _ui_image_release gives them back. The pointers taken from the entry are cleared first so that
// the two sets stay apart, and the flags come before the mask because an opaque image needs none.
int _ui_image_prepare(uiImageDesc* desc) {
    if (_ui_image_resolve(desc) == -1 || !entry_usable(desc->handle)) {
        return -1;
    }
    desc_from_entry(desc->handle, desc);
    desc->colour = desc->mask = desc->luminance = nullptr;
    const int32_t flags = _ui_image_update_flags(desc);
    if ((flags & UI_IMAGE_OPAQUE) == 0) {
        _ui_image_driver().create_mask(desc);
    }
    _ui_image_driver().create_luminance_mask(desc);
    return _ui_image_make_native(desc, 0);
}

int _ui_image_release(uiImageDesc* desc) {
    if (_ui_image_resolve(desc) == -1 || !entry_usable(desc->handle)) {
        return -1;
    }
    return _ui_image_driver().destroy(desc);
}

int _ui_image_hit_test(uiImageDesc* desc, const uiRect* rect, const uiImageInsets* insets, int tile_across,
                       int tile_down, int* result) {
    *result = 0;
    if (_ui_image_resolve(desc) == -1 || !entry_usable(desc->handle)) {
        return -1;
    }
    const Entry e = entry_read(desc->handle);
    if (e.pixels == nullptr || e.width <= 0 || e.height <= 0) {
        return -1;
    }
    // A fresh descriptor is used, so the caller's one is not changed by finding the flags.
    uiImageDesc probe;
    probe.handle = desc->handle;
    const int32_t flags = _ui_image_flags(&probe);
    if (flags & UI_IMAGE_ALL_TRANSPARENT) {
        return 0;
    }
    if (flags & UI_IMAGE_OPAQUE) {
        *result = 1;
        return 0;
    }
    const int bytes = ui_image_pixel_bytes(e.depth);
    // The pixel starts as transparent: 255 in the first byte, or alpha 0 at depth 32. If the
    // composition leaves it untouched, the answer is no hit.
    uint8_t pixel[4] = {255, 0, 0, 0};
    if (e.depth == 32) {
        pixel[0] = 0;
    }
    // The point to test is desc->x, desc->y, and the image is shifted so that this point lands on
    // (0, 0) of a 1x1 area. With rect->x 10 and desc->x 14 the image starts at -4, so its fifth
    // column is tested. Without a rectangle the point is relative to the image itself.
    const uiRect placed = rect != nullptr
                              ? uiRect{rect->x - desc->x, rect->y - desc->y, rect->width, rect->height}
                              : uiRect{-desc->x, -desc->y, e.width, e.height};
    const uiRect source{0, 0, e.width, e.height};
    const uiRect area{0, 0, 1, 1};
    _ui_image_compose_nine(pixel, bytes, &placed, e.pixels, e.width * bytes, &source, &area, insets,
                           tile_across, tile_down, bytes == 4 ? 2 : 0);
    if (e.depth == 32) {
        *result = pixel[3] != 0;
    } else if (e.depth == 24) {
        *result = (pixel[3] & 1) ? (pixel[3] & 2) == 0 : pixel[0] != 255;
    } else {
        *result = pixel[0] != 255;
    }
    return 0;
}
