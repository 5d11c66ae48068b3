// Scaled variants of images, kept as members of their base image and reused, and the general change of
// an image: size, depth, hotspot, pixels, or pixels pasted into a rectangle.
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace ui_images;

namespace {

constexpr int kNoRectLimit = -32768;

bool visible_pixel(const uint8_t* p, int depth) {
    if (depth == 32) {
        return p[3] != 0;
    }
    if (depth == 24) {
        return (p[3] & 1) ? (p[3] & 2) == 0 : p[0] != 255;
    }
    return p[0] != 255;
}

void blend_pixel(uint8_t* old, const uint8_t* in) {
    const int a = in[3], A = old[3];
    if (a == 255) {
        std::memcpy(old, in, 4);
        return;
    }
    const int sum = (255 - a) * A + a * 255;
    if (sum == 0) {
        std::memset(old, 0, 4);
        return;
    }
    for (int c = 0; c < 3; ++c) {
        old[c] = uint8_t((int64_t(in[c]) * a * 255 + int64_t(old[c]) * A * (255 - a)) / sum);
    }
    old[3] = uint8_t(sum / 255);
}

// Writes the frame's pixels into the image's at the rectangle; the image keeps its size and depth.
void paste(const Entry& e, const uiImageFrame* frame, const uiRect* rect) {
    if (rect->x >= e.width || rect->y >= e.height || e.pixels == nullptr) {
        return;
    }
    const int fx = rect->x < 0 ? -rect->x : 0, fy = rect->y < 0 ? -rect->y : 0;
    const int dx = rect->x + fx, dy = rect->y + fy;
    int w = std::min(e.width - dx, frame->width - fx);
    int h = std::min(e.height - dy, frame->height - fy);
    if (rect->width != kNoRectLimit) {
        w = std::min(w, rect->width - fx);
    }
    if (rect->height != kNoRectLimit) {
        h = std::min(h, rect->height - fy);
    }
    if (w <= 0 || h <= 0) {
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(frame->pixels);
    void* converted = nullptr;
    if (frame->depth != e.depth) {
        uint8_t* copy = pixels_copy(frame->pixels, frame->width, frame->height, frame->depth);
        if (copy == nullptr) {
            return;
        }
        _ui_image_convert_depth(frame->depth, e.depth, copy, &converted, frame->width, frame->height,
                                (frame->flags & UI_FRAME_DITHER) != 0);
        in = static_cast<const uint8_t*>(converted);
    }
    const int bytes = ui_image_pixel_bytes(e.depth);
    for (int row = 0; row < h; ++row) {
        uint8_t* out = e.pixels + (int64_t(dy + row) * e.width + dx) * bytes;
        const uint8_t* src = in + (int64_t(fy + row) * frame->width + fx) * bytes;
        if (frame->flags & UI_FRAME_WHOLE_ROWS) {
            std::memcpy(out, src, size_t(w) * bytes);
            continue;
        }
        for (int x = 0; x < w; ++x, out += bytes, src += bytes) {
            if (!visible_pixel(src, e.depth)) {
                continue;
            }
            if (e.depth == 32 && (frame->flags & UI_FRAME_BLEND)) {
                blend_pixel(out, src);
            } else {
                std::memcpy(out, src, size_t(bytes));
            }
        }
    }
    pixels_free(converted);
}

} // namespace

DBHandle _ui_image_variant(uiImageDesc* desc, int width, int height, int create, int nearest) {
    DBHandle image = desc->handle;
    if (image == DB_NULL_HANDLE || image == 0 || (_ui_krn_image_get_flag(image) & UI_IMAGE_PLACEHOLDER)) {
        return image;
    }
    std::vector<DBHandle> members = entry_members(image);
    const DBHandle base = _ui_krn_image_get_related(image);
    bool switched = false;
    if (members.empty() && base != DB_NULL_HANDLE) {
        image = base;
        members = entry_members(image);
        switched = true;
    }
    if (members.empty()) {
        members.push_back(image);
    }
    DBHandle smaller = image, source = image;
    int smaller_w = 0, smaller_h = 0;
    int64_t source_cost = INT64_MAX;
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        const Entry m = entry_read(*it);
        if (m.width == width && m.height == height) {
            return *it;
        }
        if (m.width <= width && m.height <= height) {
            if (m.width >= smaller_w || m.height >= smaller_h) {
                smaller = *it;
                smaller_w = m.width;
                smaller_h = m.height;
            }
        } else if ((m.flags & UI_IMAGE_SCALED_COPY) == 0 && m.width >= width && m.height >= height) {
            const int64_t cost = int64_t(m.width - width) * (m.height - height);
            if (cost < source_cost) {
                source_cost = cost;
                source = *it;
            }
        }
    }
    const int32_t flags = _ui_krn_image_get_flag(image);
    if (!create || (flags & UI_IMAGE_ANIMATED)) {
        return nearest ? smaller : DB_NULL_HANDLE;
    }
    Entry s = entry_read(source);
    if (source == desc->handle && desc->pixels != nullptr) {
        s.pixels = static_cast<uint8_t*>(desc->pixels);
    }
    const char* base_name = !switched && desc->name != nullptr ? desc->name : _ui_krn_image_name(image);
    char size[32];
    std::snprintf(size, sizeof size, ":%dx%d", width, height);
    const std::string name = std::string(base_name != nullptr ? base_name : "") + size;
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS,
                       s.width,
                       s.height,
                       s.depth,
                       -1,
                       -1,
                       s.pixels};
    if (s.hotspot >= 0 && s.width > 0) {
        frame.flags |= UI_FRAME_HOTSPOT;
        frame.hot_x = s.hotspot % s.width;
        frame.hot_y = s.hotspot / s.width;
    }
    // A copy of that size left emptied by a shut-down holds nothing to scale: it is made again.
    if (const DBHandle stale = _ui_krn_image_handle(name.c_str());
        stale != DB_NULL_HANDLE && entry_usable(stale) && entry_read(stale).pixels == nullptr) {
        _ui_image_remove_entry(stale);
    }
    const DBHandle variant = _ui_image_add(name.c_str(), &frame);
    if (variant == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    _ui_krn_image_set_flag(variant, UI_IMAGE_SCALED_COPY);
    if (s.depth < 32) {
        uiImageFrame deeper{UI_FRAME_DEPTH, 0, 0, 32, -1, -1, nullptr};
        _ui_image_modify(variant, &deeper, nullptr);
    }
    uiImageFrame resize{UI_FRAME_SMOOTH | UI_FRAME_SCALE_HOTSPOT | UI_FRAME_WIDTH | UI_FRAME_HEIGHT,
                        width,
                        height,
                        0,
                        -1,
                        -1,
                        nullptr};
    _ui_image_modify(variant, &resize, nullptr);
    _ui_krn_image_set_related(variant, image);
    std::vector<DBHandle> list = entry_members(image);
    if (list.empty()) {
        list.push_back(image);
    }
    list.push_back(variant);
    entry_set_members(image, list);
    return variant;
}

int _ui_image_modify(DBHandle image, uiImageFrame* frame, const uiRect* paste_rect) {
    if (image == DB_NULL_HANDLE || image == 0 || frame == nullptr) {
        return -1;
    }
    const Entry e = entry_read(image);
    const int32_t f = frame->flags;
    int width = (f & UI_FRAME_WIDTH) && frame->width > 0 ? frame->width : e.width;
    int height = (f & UI_FRAME_HEIGHT) && frame->height > 0 ? frame->height : e.height;
    int depth = (f & UI_FRAME_DEPTH) && frame->depth > 0 ? frame->depth : e.depth;
    const bool hotspot_given = (f & UI_FRAME_HOTSPOT) && frame->hot_x >= 0 && frame->hot_y >= 0;
    int32_t hotspot = hotspot_given ? frame->hot_y * width + frame->hot_x : e.hotspot;
    uint8_t* pixels = e.pixels;
    const bool pixels_given = (f & UI_FRAME_PIXELS) && frame->pixels != nullptr;
    constexpr int32_t kPaste = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_RECT;
    if (pixels_given && (f & kPaste) == kPaste && paste_rect != nullptr) {
        paste(e, frame, paste_rect);
        width = e.width;
        height = e.height;
        depth = e.depth;
        hotspot = e.hotspot;
    } else if (pixels_given) {
        uint8_t* copy = pixels_copy(frame->pixels, width, height, depth);
        if (copy == nullptr) {
            return -1;
        }
        pixels_free(e.pixels);
        pixels = copy;
    } else if (width == e.width && height == e.height) {
        if (depth != e.depth) {
            void* converted = nullptr;
            depth = _ui_image_convert_depth(e.depth, depth, e.pixels, &converted, width, height,
                                            (f & UI_FRAME_DITHER) != 0);
            pixels = static_cast<uint8_t*>(converted);
        }
    } else {
        depth = e.depth;
        if ((f & UI_FRAME_KEEP_ASPECT) && e.width > 0 && e.height > 0) {
            const int64_t m = std::min(int64_t(e.width) * height, int64_t(e.height) * width);
            width = int(std::max<int64_t>(1, m / e.height));
            height = int(std::max<int64_t>(1, m / e.width));
        }
        if (!hotspot_given && e.hotspot > 0 && e.width > 0 && e.height > 0) {
            int x = e.hotspot % e.width, y = e.hotspot / e.width;
            if (f & UI_FRAME_SCALE_HOTSPOT) {
                x = int(int64_t(x) * width / e.width);
                y = int(int64_t(y) * height / e.height);
            } else {
                x = std::min(x, width - 1);
                y = std::min(y, height - 1);
            }
            hotspot = y * width + x;
        }
        uiImageFrame request{f, width, height, depth, -1, -1, nullptr};
        void* resized = nullptr;
        _ui_image_resize_pixels(&request, e.width, e.height, width, height, e.pixels, &resized);
        pixels = static_cast<uint8_t*>(resized);
    }
    _ui_image_destroy(image);
    _ui_image_drop_variants(image, 0);
    _ui_krn_image_set_info(image, width, height, depth, hotspot, pixels);
    return 0;
}
