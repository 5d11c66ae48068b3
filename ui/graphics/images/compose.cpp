// Software composition of image pixels into a pixel buffer: one section stretched or tiled, nine
// sections cut by insets, and the resize of pixel buffers: crop and pad, or scale.
#include "ui/graphics/images/internal.h"

#include <algorithm>
#include <cstring>

using namespace ui_images;

namespace {

// Fills a destination rectangle from a source rectangle by copying the nearest pixel, without
// blending, and resizes whole pixel buffers partly with that copy. The nine-section routine cuts
// both rectangles along each axis and hands the pairs to the single-section routine, which clips
// and maps positions back to the source. Those two write into a buffer the caller provides. The
// resize instead takes over the source buffer, may free it for a new one, and returns the result
// in both the request and out.
constexpr int kFixedShift = 17;

// Edges are added in 64 bits, so a rectangle reaching past the 32-bit range does not wrap.
// Rectangles that merely touch count as disjoint, and out is then left unwritten.
bool intersect(const uiRect& a, const uiRect& b, uiRect* out) {
    const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
    const int64_t x1 = std::min<int64_t>(int64_t(a.x) + a.width, int64_t(b.x) + b.width);
    const int64_t y1 = std::min<int64_t>(int64_t(a.y) + a.height, int64_t(b.y) + b.height);
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    *out = {int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
    return true;
}

// The source position of destination position i of a section: tiled, or stretched with a fixed-point
// step whose products stay in 64 bits.
int source_position(int i, int source_start, int source_length, int dest_length, bool tile) {
    if (tile) {
        return source_start + i % source_length;
    }
    const int64_t step = (int64_t(source_length) << kFixedShift) / dest_length;
    // Takes the end of the pixel's span less one unit, so the last position cannot land past the
    // section. Two source pixels over four give a step of 65536, and i from 0 to 3 yields 0, 0, 1,
    // 1.
    return int((((int64_t(source_start) << kFixedShift) - 1) + step * (i + 1)) >> kFixedShift);
}

// One axis cut in three by two insets: destination and source starts and lengths.
struct Cut {
    int dest_start[3], dest_length[3], source_start[3], source_length[3];
};

Cut cut_axis(int dest_start, int dest_length, int source_start, int source_length, int first, int last) {
    Cut c{};
    // The leading inset is served first and the trailing one gets what remains. With both insets
    // 6, a destination of 10 is cut 6, 0, 4, while a source of 20 is cut 6, 8, 6.
    const int d_first = std::clamp(first, 0, dest_length);
    const int d_last = std::clamp(last, 0, dest_length - d_first);
    const int s_first = std::clamp(first, 0, source_length);
    const int s_last = std::clamp(last, 0, source_length - s_first);
    c.dest_start[0] = dest_start;
    c.dest_length[0] = d_first;
    c.dest_start[1] = dest_start + d_first;
    c.dest_length[1] = dest_length - d_first - d_last;
    c.dest_start[2] = dest_start + dest_length - d_last;
    c.dest_length[2] = d_last;
    c.source_start[0] = source_start;
    c.source_length[0] = s_first;
    c.source_start[1] = source_start + s_first;
    c.source_length[1] = source_length - s_first - s_last;
    c.source_start[2] = source_start + source_length - s_last;
    c.source_length[2] = s_last;
    return c;
}

} // namespace

// dest stands for coordinate 0,0 of the buffer, not for the corner of dest_rect, and neither
// rectangle is checked against its buffer. The steps are bytes per row; shift is 0 for one-byte
// pixels and 2 for four-byte ones. Empty rectangles draw nothing and still return 0.
int _ui_image_compose_section(uint8_t* dest, int dest_step, const uiRect* dest_rect, const uint8_t* source,
                              int source_step, const uiRect* source_rect, const uiRect* area, int tile_across,
                              int tile_down, int shift) {
    uiRect visible;
    if (dest_rect->width <= 0 || dest_rect->height <= 0 || source_rect->width <= 0 ||
        source_rect->height <= 0 || !intersect(*dest_rect, area != nullptr ? *area : *dest_rect, &visible)) {
        return 0;
    }
    const int bytes = 1 << shift;
    for (int y = visible.y; y < visible.y + visible.height; ++y) {
        // Measured from dest_rect and not from the clipped part, so drawing through a smaller area
        // gives the same pixels as drawing the whole.
        const int sy = source_position(y - dest_rect->y, source_rect->y, source_rect->height,
                                       dest_rect->height, tile_down != 0);
        uint8_t* out = dest + int64_t(y) * dest_step;
        const uint8_t* row = source + int64_t(sy) * source_step;
        for (int x = visible.x; x < visible.x + visible.width; ++x) {
            const int sx = source_position(x - dest_rect->x, source_rect->x, source_rect->width,
                                           dest_rect->width, tile_across != 0);
            std::memcpy(out + int64_t(x) * bytes, row + int64_t(sx) * bytes, size_t(bytes));
        }
    }
    return 0;
}

int _ui_image_compose_nine(uint8_t* dest, int dest_step, const uiRect* dest_rect, const uint8_t* source,
                           int source_step, const uiRect* source_rect, const uiRect* area,
                           const uiImageInsets* insets, int tile_across, int tile_down, int shift) {
    const uiRect produced = area != nullptr ? *area : *dest_rect;
    uiRect unused;
    if (produced.width <= 0 || produced.height <= 0 || !intersect(produced, *dest_rect, &unused)) {
        return 0;
    }
    // Without insets the outer sections have no size and _ui_image_compose_section drops them, so
    // the middle fills the whole rectangle.
    const uiImageInsets in = insets != nullptr ? *insets : uiImageInsets{0, 0, 0, 0};
    const Cut across =
        cut_axis(dest_rect->x, dest_rect->width, source_rect->x, source_rect->width, in.left, in.right);
    const Cut down =
        cut_axis(dest_rect->y, dest_rect->height, source_rect->y, source_rect->height, in.top, in.bottom);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const uiRect d{across.dest_start[column], down.dest_start[row], across.dest_length[column],
                           down.dest_length[row]};
            const uiRect s{across.source_start[column], down.source_start[row], across.source_length[column],
                           down.source_length[row]};
            const bool corner = row != 1 && column != 1;
            // Corners copy one to one: the source section is cut to the destination's.
            const uiRect s_used =
                corner ? uiRect{s.x, s.y, std::min(s.width, d.width), std::min(s.height, d.height)} : s;
            // The destination corner shrinks to the source's as well, which makes the mapping one
            // to one. Where a left inset of 8 meets a source 5 wide, 5 columns are copied and the
            // other 3 keep what the buffer held.
            const uiRect d_used = corner ? uiRect{d.x, d.y, s_used.width, s_used.height} : d;
            // An edge repeats only along its length: the top one may tile across but is stretched
            // in height. The middle may tile both ways.
            const int across_tiled = column == 1 && tile_across ? 1 : 0;
            const int down_tiled = row == 1 && tile_down ? 1 : 0;
            _ui_image_compose_section(dest, dest_step, &d_used, source, source_step, &s_used, &produced,
                                      across_tiled, down_tiled, shift);
        }
    }
    return 0;
}

// source has to come from the pixel allocator, since it may be freed here, and the caller goes on
// with *out alone. Only the depth, the flags and the pixels of the request are used here directly.
int _ui_image_resize_pixels(uiImageFrame* request, int source_width, int source_height, int target_width,
                            int target_height, void* source, void** out) {
    const int depth = request->depth;
    const int bytes = ui_image_pixel_bytes(depth);
    const auto* in = static_cast<const uint8_t*>(source);
    void* current = source;
    // in still points at the old buffer after this, so whatever reads it has to run first.
    auto replace = [&](void* pixels) {
        pixels_free(current);
        current = pixels;
    };
    if ((request->flags & UI_FRAME_SCALE_HOTSPOT) == 0) {
        // Crop and pad: the pixels keep their size and what is added is transparent.
        uint8_t* target = pixels_alloc(target_width, target_height, depth);
        if (target != nullptr) {
            const int w = std::min(source_width, target_width), h = std::min(source_height, target_height);
            for (int y = 0; y < target_height; ++y) {
                uint8_t* row = target + int64_t(y) * target_width * bytes;
                for (int x = 0; x < target_width; ++x) {
                    uint8_t* p = row + int64_t(x) * bytes;
                    if (y < h && x < w) {
                        std::memcpy(p, in + (int64_t(y) * source_width + x) * bytes, size_t(bytes));
                    } else if (bytes == 1) {
                        *p = 255;
                    } else if (depth == 32 && y < h) {
                        std::memset(p, 0, 4);
                    } else {
                        // With bit 0 of byte 3 clear, a depth-24 pixel is an index in byte 0, and
                        // 255 is transparent. At depth 32 the rows below the picture get these
                        // bytes too, with byte 3 as a zero alpha.
                        const uint8_t transparent[4] = {255, 0, 0, 0};
                        std::memcpy(p, transparent, 4);
                    }
                }
            }
            replace(target);
        }
    } else if (depth == 32 && (request->flags & UI_FRAME_SMOOTH) != 0) {
        // Cubic up to a whole multiple of the target, then box averaging down.
        auto between = [](int from, int to) { return to >= from ? to : (from + to - 1) / to * to; };
        // Shrinking 10 to 4 goes through 12, so the box step averages exactly 3 pixels into one;
        // growing 3 to 8 goes straight to 8.
        const int w = between(source_width, target_width), h = between(source_height, target_height);
        uint8_t* grown = w == source_width && h == source_height ? static_cast<uint8_t*>(source)
                                                                 : pixels_alloc(w, h, depth);
        if (grown != nullptr && grown != source) {
            _ui_image_bicubic(grown, w, h, in, source_width, source_height);
            replace(grown);
        }
        if (grown != nullptr && (w > target_width || h > target_height)) {
            _ui_image_box_shrink(grown, target_width, target_height, grown, w, h);
        }
    } else {
        // Stretch what grows, then shrink what shrinks keeping patterns.
        const int w = std::max(source_width, target_width), h = std::max(source_height, target_height);
        // An axis that grows is finished here and one that shrinks waits: 10 by 4 to 6 by 8 passes
        // through 10 by 8.
        uint8_t* stretched = w == source_width && h == source_height ? static_cast<uint8_t*>(source)
                                                                     : pixels_alloc(w, h, depth);
        if (stretched != nullptr && stretched != source) {
            const uiRect dest_rect{0, 0, w, h};
            const uiRect source_rect{0, 0, source_width, source_height};
            _ui_image_compose_section(stretched, w * bytes, &dest_rect, in, source_width * bytes,
                                      &source_rect, nullptr, 0, 0, bytes == 4 ? 2 : 0);
            replace(stretched);
        }
        if (stretched != nullptr) {
            // The shrink works on the request, so current is read back from it in case the buffer
            // was replaced.
            request->pixels = current;
            _ui_image_shrink_pixels(request, w, h, target_width, target_height);
            current = request->pixels;
        }
    }
    request->pixels = current;
    *out = current;
    return 0;
}
