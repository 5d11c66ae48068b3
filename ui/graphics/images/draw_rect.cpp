// Drawing an image so that it fills a rectangle: at its own size, through its display-scaled variant,
// as a fill for a uniform image, or stretched or cut in nine sections by the native layer, and where
// that declines, composed in software piece by piece into a scratch image.
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"
#include "ui/events/settings/colors.h"

#include <cstring>
#include <vector>

using namespace ui_images;

namespace {

constexpr const char* kStretch = "UI Image Stretch";
// Enough for 32768 pixels of four bytes, such as a piece of 256x128; larger pieces are allocated.
constexpr size_t kStaticBuffer = 131072;
constexpr int kStaticRects = 16;

// The working storage of the software path; a nested draw finds it lent out and allocates its own.
uint8_t static_buffer[kStaticBuffer];
bool buffer_lent = false;
uiRect static_rects[kStaticRects];
bool rects_lent = false;

// The rectangle narrowed by the clip region and the context's clip, as a new region.
plat::win::Hrgn clipped_region(const uiRect* rect, plat::win::Hrgn clip, const uiGC* gc) {
    // The result is a new region even without any clip, so the caller must destroy it.
    plat::win::Hrgn region = _ui_gfx_create_rect_region(rect);
    if (clip != nullptr) {
        _ui_gfx_combine_region(&region, region, clip, 2);
    }
    if (gc->region != nullptr) {
        _ui_gfx_combine_region(&region, region, gc->region, 2);
    }
    return region;
}

// Finds or makes the one entry through which composed pieces are drawn. It is added with a single
// dummy pixel and emptied at once; the depth given here does not bind later uses, since each piece
// sets its own size and depth.
DBHandle stretch_image(int depth) {
    const DBHandle found = _ui_krn_image_handle(kStretch);
    if (found != DB_NULL_HANDLE) {
        return found;
    }
    uint8_t pixel[4] = {255, 0, 0, 0};
    const uiImageFrame frame{
        UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 1, 1, depth, -1, -1, pixel};
    const DBHandle made = _ui_image_add(kStretch, &frame);
    if (made != DB_NULL_HANDLE) {
        _ui_krn_image_set_flag(made, UI_IMAGE_SCRATCH);
        pixels_free(entry_read(made).pixels);
        _ui_krn_image_set_info(made, 0, 0, 1, -1, nullptr);
    }
    return made;
}

// Splits the rectangle into the pieces left by the clip, composes each piece in a buffer and draws
// it through the scratch entry. A piece whose buffer cannot be allocated is skipped and the others
// are still drawn.
int draw_in_software(uiImageDesc* desc, const Entry& e, int flags, const uiRect* rect, plat::win::Hrgn clip,
                     const uiImageInsets* insets, int tile_across, int tile_down) {
    std::vector<uiRect> own_rects;
    const uiRect* pieces = rect;
    int count = 1;
    const bool lent_rects = !rects_lent;
    if (clip != nullptr || desc->gc->region != nullptr) {
        plat::win::Hrgn region = clipped_region(rect, clip, desc->gc);
        // The first call only counts, so that the storage can be chosen before the second call
        // fills it.
        const int n = _ui_gfx_get_region_rects(region, nullptr);
        if (n > 0) {
            uiRect* out = static_rects;
            // Up to 16 rectangles fit the static array if no outer call is using it; 17, or a
            // nested call, take the vector.
            if (n > kStaticRects || !lent_rects) {
                own_rects.resize(size_t(n));
                out = own_rects.data();
            }
            rects_lent = rects_lent || out == static_rects;
            _ui_gfx_get_region_rects(region, out);
            pieces = out;
            count = n;
        }
        _ui_gfx_destroy_region(&region);
    }
    const DBHandle scratch = stretch_image(e.depth);
    if (scratch == DB_NULL_HANDLE) {
        return -1;
    }
    const int bytes = ui_image_pixel_bytes(e.depth);
    const uiRect source{0, 0, e.width, e.height};
    for (int i = 0; i < count; ++i) {
        const uiRect piece = pieces[i];
        if (piece.width <= 0 || piece.height <= 0) {
            continue;
        }
        const int64_t size = pixels_size(piece.width, piece.height, e.depth);
        // The static buffer serves one piece at a time. A draw nested inside that use sees
        // buffer_lent set and allocates.
        const bool use_static = !buffer_lent && size <= int64_t(kStaticBuffer);
        uint8_t* buffer = use_static ? static_buffer : pixels_alloc(piece.width, piece.height, e.depth);
        if (buffer == nullptr) {
            continue;
        }
        buffer_lent = buffer_lent || use_static;
        // The whole rectangle is expressed in the piece's coordinates: with rect->x 10 and piece.x
        // 30 it starts at -20. Each piece thus shows its part of one common picture, and the parts
        // meet without a seam.
        const uiRect placed{rect->x - piece.x, rect->y - piece.y, rect->width, rect->height};
        const uiRect area{0, 0, piece.width, piece.height};
        _ui_image_compose_nine(buffer, piece.width * bytes, &placed, e.pixels, e.width * bytes, &source,
                               &area, insets, tile_across, tile_down, bytes == 4 ? 2 : 0);
        // The entry only borrows the buffer; it is reset below before the buffer is freed or used
        // for the next piece.
        _ui_krn_image_set_info(scratch, piece.width, piece.height, e.depth, -1, buffer);
        uiImageDesc composed;
        composed.handle = scratch;
        composed.name = kStretch;
        composed.x = piece.x;
        composed.y = piece.y;
        composed.gc = desc->gc;
        // The composed pixels already have their final size, so the scaled flag must be set or a
        // scaled display would enlarge them again.
        _ui_image_draw(&composed, flags | UI_DRAW_SCALED);
        // The natives go first, so that the variants' go with them.
        _ui_image_destroy(scratch);
        _ui_image_drop_variants(scratch, 0);
        _ui_krn_image_set_info(scratch, 0, 0, 1, -1, nullptr);
        if (use_static) {
            buffer_lent = false;
        } else {
            pixels_free(buffer);
        }
    }
    // Only the call that took the static array gives it back; a nested call with its own vector
    // leaves the mark alone.
    if (pieces == static_rects) {
        rects_lent = false;
    }
    return 0;
}

} // namespace

// Tries the cheapest way first: an unstretched draw, a scaled variant, nothing for a transparent
// image, a fill for a uniform one, then the native layer and last the software path. The caller's
// descriptor is refilled from the entry on the way. An empty rectangle, or one outside the clip,
// gives 0; an image without pixels gives -1.
int _ui_image_draw_in_rect(uiImageDesc* desc, int flags, const uiRect* rect, plat::win::Hrgn clip,
                           const uiImageInsets* insets, int tile_across, int tile_down) {
    if (desc->gc == nullptr || desc->gc->dc == nullptr || rect == nullptr || _ui_image_resolve(desc) == -1 ||
        !entry_usable(desc->handle)) {
        return -1;
    }
    if (flags & UI_DRAW_ANIMATED) {
        _ui_image_current_frame(desc);
        // The frame is an entry of its own, so the check made on the animated image does not cover
        // it.
        if (!entry_usable(desc->handle)) {
            return -1;
        }
    }
    const Entry e = entry_read(desc->handle);
    if (e.width <= 0 || e.height <= 0 || e.pixels == nullptr) {
        return -1;
    }
    desc_from_entry(desc->handle, desc);
    if (rect->width <= 0 || rect->height <= 0) {
        return 0;
    }
    if (clip != nullptr && !_ui_gfx_rect_in_region(clip, rect)) {
        return 0;
    }
    if ((flags & UI_DRAW_SCALED) == 0 && clip == nullptr && e.width == rect->width &&
        e.height == rect->height) {
        desc->x = rect->x;
        desc->y = rect->y;
        return _ui_image_draw(desc, flags & ~UI_DRAW_ANIMATED);
    }
    _ui_image_create(desc);
    flags &= ~UI_DRAW_ANIMATED;
    // If the rectangle is exactly the image's display-scaled size, a variant made for that size
    // replaces the stretch: at one and a half times kUnscaled, a 16x16 image in a 24x24 rectangle.
    if ((flags & UI_DRAW_SCALED) == 0 && (e.flags & UI_IMAGE_UNSCALED) == 0 && scale_factor() > kUnscaled &&
        scale(e.width) == rect->width && scale(e.height) == rect->height) {
        // A scratch entry's pixels are replaced between uses, so no new variant is made from them
        // here.
        const bool may_create = (e.flags & UI_IMAGE_SCRATCH) == 0;
        const DBHandle variant = _ui_image_variant(desc, rect->width, rect->height, may_create ? 1 : 0, 0);
        if (variant != DB_NULL_HANDLE && variant != desc->handle) {
            uiImageDesc scaled;
            scaled.handle = variant;
            scaled.name = _ui_krn_image_name(variant);
            scaled.gc = desc->gc;
            // _ui_image_draw takes no clip region, so a clipped variant comes back through this
            // method. The scaled flag keeps it from looking for a variant again.
            if (clip != nullptr) {
                return _ui_image_draw_in_rect(&scaled, flags | UI_DRAW_SCALED, rect, clip, insets,
                                              tile_across, tile_down);
            }
            scaled.x = rect->x;
            scaled.y = rect->y;
            return _ui_image_draw(&scaled, flags | UI_DRAW_SCALED);
        }
    }
    // The flags are read after _ui_image_create, not taken from the copy in e, which was read
    // before it.
    const int32_t entry_flags = _ui_krn_image_get_flag(desc->handle);
    if (entry_flags & UI_IMAGE_ALL_TRANSPARENT) {
        return 0;
    }
    if (entry_flags & UI_IMAGE_UNIFORM) {
        const uint32_t old = _ui_gfx_get_foreground(desc->gc);
        // At depth 1 the context's foreground already is the fill colour, so it is neither changed
        // nor restored.
        if (e.depth != 1) {
            _ui_gfx_set_foreground(desc->gc, first_pixel_colour(e));
        }
        plat::win::Hrgn region = clipped_region(rect, clip, desc->gc);
        _ui_gfx_fill_region(desc->gc, nullptr, region);
        _ui_gfx_destroy_region(&region);
        if (e.depth != 1) {
            _ui_gfx_set_foreground_pixel(desc->gc, old);
        }
        return 0;
    }
    const uiRect no_source{0, 0, 0, 0};
    // UI_DRAW_OPAQUE makes this one draw treat the image as opaque; the flags in the entry stay as
    // they are.
    const int nine_flags = entry_flags | ((flags & UI_DRAW_OPAQUE) ? UI_IMAGE_OPAQUE : 0);
    const int drawn = _ui_image_driver().draw_nine(desc->gc, rect, desc, nine_flags, &no_source, clip, insets,
                                                   tile_across, tile_down);
    // Here -1 means that the native layer declined, not that drawing failed, so the software path
    // takes over.
    if (drawn != -1) {
        return drawn;
    }
    draw_in_software(desc, e, flags, rect, clip, insets, tile_across, tile_down);
    return 0;
}

// Writes a small wave in the wanted colour into a shared work entry and lets
// _ui_image_draw_in_rect repeat it across the rectangle. Missing contexts and empty rectangles
// give 0 with nothing drawn.
int _ui_gfx_draw_squiggle(uiGC* gc, const uiRect* rect, int32_t colour) {
    if (gc == nullptr || gc->dc == nullptr || rect == nullptr || rect->width <= 0 || rect->height <= 0) {
        return 0;
    }
    // Both -1 and 255 stand for the context's foreground, so 255 must be caught before the index
    // lookup below.
    if (colour == -1 || colour == 255) {
        colour = _ui_color_pixel_to_rgb(int32_t(_ui_gfx_get_foreground(gc)));
    } else if ((colour & UI_COLOR_RGB) == 0) {
        int32_t rgb = 0;
        _ui_get_color_by_index(colour, &rgb);
        colour = rgb;
    }
    static const char* const name = "UI Squiggle Image";
    DBHandle image = _ui_krn_image_handle(name);
    if (image == DB_NULL_HANDLE) {
        // A work image: its native bitmap goes after each call, so the next colour is drawn afresh.
        image = _ui_krn_image_add(name, 0);
        if (image == DB_NULL_HANDLE) {
            return -1;
        }
        _ui_krn_image_set_flag(image, UI_IMAGE_SCRATCH);
    }
    // Per cent alpha of the wave, rows top to bottom.
    static const uint8_t percent[5][6] = {{0, 0, 10, 10, 0, 0},
                                          {0, 50, 100, 100, 50, 0},
                                          {50, 100, 50, 50, 100, 50},
                                          {100, 50, 0, 0, 50, 100},
                                          {10, 0, 0, 0, 0, 10}};
    // The entry holds the address only while it draws; it is reset before the call returns.
    static uint8_t pixels[5 * 6 * 4];
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 6; ++column) {
            uint8_t* pixel = &pixels[(row * 6 + column) * 4];
            pixel[0] = uint8_t(colour);
            pixel[1] = uint8_t(colour >> 8);
            pixel[2] = uint8_t(colour >> 16);
            // Per cent becomes a byte, rounded down: 10 gives 25, 50 gives 127 and 100 gives 255.
            pixel[3] = uint8_t(percent[row][column] * 255 / 100);
        }
    }
    _ui_krn_image_set_info(image, 6, 5, 32, -1, pixels);
    uiImageDesc desc;
    desc.handle = image;
    desc.name = name;
    desc.gc = gc;
    const int answer = _ui_image_draw_in_rect(&desc, 0, rect, nullptr, nullptr, 1, 0);
    // The natives are destroyed while the entry still describes the image they were made from; the
    // reset then takes the static pixel address out.
    _ui_image_destroy(image);
    _ui_krn_image_set_info(image, 0, 0, 1, -1, nullptr);
    return answer;
}
