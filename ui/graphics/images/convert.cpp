// Pixel conversions: the classification of an image's pixels, depth changes, the reduction of deep
// pixels to a palette by error diffusion, rows to plain RGB or RGBA and the map of look colours onto
// the basic colours.
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ui_images;

namespace {

// Classifies pixel buffers and changes them from one depth to another. Depths up to 8 take one
// byte a pixel, with 255 for transparent; depths 24 and 32 take four. At depth 32 byte 3 is alpha;
// at depth 24 its bit 0 marks direct RGB and its bit 1 a transparent one, and with bit 0 clear
// byte 0 is a colour index. The depth change works in place or moves to a new buffer, depending on
// the pair of depths, and calls the error diffusion to bring deep pixels down to few colours.
constexpr int kTransparent = 255;
// Indices 0 to 15 are the basic colours and 16 to 44 those of the look. Values from 45 to 254
// become index 0 when they are reduced.
constexpr int kFirstLookColour = 16;
constexpr int kLastLookColour = 44;
constexpr int kBlendBackground = 20;
// As a target, 16 asks for the colour cube; the pixels that come back are of depth 24.
constexpr int kCubeDepth = 16;

bool look_colour(int index) {
    return index >= kFirstLookColour && index <= kLastLookColour;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb rgb_of_index(int index) {
    const uint32_t c = index_rgb(index);
    return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)};
}

// The colour index of a palette-depth value (depths up to 4 through the standard palette).
int colour_index_of(int value, int depth) {
    // 255 is tested before the mask, which would turn it into an ordinary entry: at depth 2, 255 &
    // 3 is 3.
    if (value == kTransparent || depth > 4) {
        return value;
    }
    return _ui_image_standard_palette(depth)[value & ((1 << depth) - 1)];
}

// Alpha 0 gives exactly the background and 255 exactly the source. A channel of 100 over a
// background of 200 at alpha 51 gives (200 * 204 + 100 * 51) / 255 = 180.
Rgb blend_over_background(int r, int g, int b, int alpha) {
    const Rgb bg = rgb_of_index(kBlendBackground);
    return {(bg.r * (255 - alpha) + r * alpha) / 255, (bg.g * (255 - alpha) + g * alpha) / 255,
            (bg.b * (255 - alpha) + b * alpha) / 255};
}

int cube_level(int channel) {
    // Rounds down, so the level is the lower corner of the cell: 200 gives 3, and only 255 gives
    // 5.
    return channel * 5 / 255;
}

// What one source pixel brings to the reduction.
struct Source {
    Rgb colour;
    bool transparent = false;
    bool kept = false; // an index that keeps its value and takes no part in the diffusion
    // Set only for a kept pixel; the others bring a colour instead.
    int index = 0;
};

Source read_source(const uint8_t* p, int depth, int target, const int32_t* basic_map) {
    Source s;
    if (depth == 32) {
        s.transparent = p[3] == 0;
        // A transparent pixel gets the background colour, which still counts when _ui_image_dither
        // weighs it as a neighbour.
        s.colour = blend_over_background(p[0], p[1], p[2], p[3]);
        return s;
    }
    if (p[3] & 1) {
        s.transparent = (p[3] & 2) != 0;
        s.colour = {p[0], p[1], p[2]};
        return s;
    }
    int index = p[0];
    // Look colours stay indices for targets above 4; for smaller ones the map below turns them
    // into basic colours.
    if (index == kTransparent || (look_colour(index) && target > 4)) {
        s.kept = true;
        s.transparent = index == kTransparent;
        s.index = index;
        return s;
    }
    // Has to come before the lookup, as the map ends at index 44.
    if (index > kLastLookColour) {
        index = 0;
    } else if (target < 8) {
        index = basic_map[index];
    }
    s.colour = rgb_of_index(index);
    return s;
}

// A kept index as the reduction hands it out: for the colour cube through the current index map.
int kept_index(int index, int target) {
    if (target != kCubeDepth || index == kTransparent) {
        return index;
    }
    const int32_t* map = _ui_krn_color_get_index_map();
    // A mapped value outside 0 to 254 is refused, since 255 would make the pixel transparent; the
    // index then stands as it is.
    return map != nullptr && map[index] >= 0 && map[index] < kTransparent ? int(map[index]) : index;
}

// sum is the total of the three channels, worked out once for the search. entry is the value
// index_out receives: a position in the standard palette for targets 1 to 3, a colour index for 4
// and 8.
struct Candidate {
    Rgb colour;
    int sum;
    int entry;
};

// Error accumulators of one row, three channels a column.
using Errors = std::vector<std::array<int, 3>>;

void spread(Errors& row, int x, int width, const int (&share)[3]) {
    // Shares that fall off either side are dropped, so the caller needs no edge test.
    if (x < 0 || x >= width) {
        return;
    }
    for (int c = 0; c < 3; ++c) {
        row[size_t(x)][size_t(c)] += share[c];
    }
}

} // namespace

// The bits start set, and a pixel that contradicts one strikes it off: a transparent pixel clears
// 0x04 and 0x10, an opaque one 0x02, one unlike the first 0x10, a look colour 0x20. At depth 8 a
// buffer filled with index 5 ends with 0x34, a wholly transparent one with 0x22.
int32_t _ui_image_classify(const uiImageFrame* frame) {
    const int64_t count = int64_t(frame->width) * frame->height;
    if (count <= 0 || frame->pixels == nullptr) {
        return 0x36;
    }
    const auto* px = static_cast<const uint8_t*>(frame->pixels);
    const int depth = frame->depth;
    int32_t flags = depth == 32 ? 0x436 : 0x36;
    bool partial = false;
    // Stops once these four bits are gone. At depth 32 nothing clears 0x20, so the loop runs to
    // the end and 0x400 is tested on the whole buffer.
    for (int64_t i = 0; i < count && (flags & 0x36) != 0; ++i) {
        if (depth == 24) {
            const uint8_t* p = px + i * 4;
            if ((p[3] & 1) == 0) {
                const int index = p[0];
                if (index == kTransparent) {
                    flags &= ~0x14;
                } else {
                    flags &= ~0x02;
                    if (index != px[0]) {
                        flags &= ~0x10;
                    }
                    if ((flags & 0x20) && look_colour(index)) {
                        flags &= ~0x22;
                    }
                }
            } else if (p[3] & 2) {
                flags &= ~0x14;
            } else {
                flags &= ~0x02;
                if (std::memcmp(p, px, 4) != 0) {
                    flags &= ~0x10;
                }
            }
        } else if (depth == 32) {
            const uint8_t* p = px + i * 4;
            if (p[3] == 0) {
                flags &= ~0x14;
            } else if (p[3] == 255) {
                flags &= ~0x02;
                if (std::memcmp(p, px, 3) != 0 || px[3] != 255) {
                    flags &= ~0x10;
                }
            } else {
                flags &= ~0x16;
                partial = true;
            }
            // 0x400 survives only if the pixels that show are black, as 0,0,0 or as the 0,0,1 that
            // _ui_image_row_to_rgb makes at depth 1. The test after the loop also asks for at
            // least one partly transparent pixel.
            if (p[3] > 0 && !(p[0] == 0 && p[1] == 0 && (p[2] == 0 || p[2] == 1))) {
                flags &= ~0x400;
            }
        } else {
            const int value = px[i];
            if (value == kTransparent) {
                flags &= ~0x14;
            } else {
                flags &= ~0x02;
                if (value != px[0]) {
                    flags &= ~0x12;
                }
                if ((flags & 0x20) && look_colour(value)) {
                    flags &= ~0x22;
                }
            }
        }
    }
    if (!partial) {
        flags &= ~0x400;
    }
    return flags;
}

int32_t _ui_image_update_flags(uiImageDesc* desc) {
    const uiImageFrame frame{0, desc->width, desc->height, desc->depth, -1, -1, desc->pixels};
    // Only the class bits are replaced; the entry's other flags pass through.
    const int32_t flags =
        (_ui_krn_image_get_flag(desc->handle) & ~UI_IMAGE_CLASS_BITS) | _ui_image_classify(&frame);
    _ui_krn_image_set_flag(desc->handle, flags);
    return flags;
}

// The array is static and shared: the first call after a change of look rewrites it in place, so a
// pointer held from before shows the new values.
const int32_t* _ui_image_basic_colour_map() {
    static int32_t map[kLastLookColour + 1];
    static int computed_for = -1;
    const int look = _ui_get_look_and_feel();
    if (look == computed_for) {
        return map;
    }
    computed_for = look;
    Rgb basic[16];
    for (int i = 0; i < 16; ++i) {
        basic[i] = rgb_of_index(i);
        map[i] = i;
    }
    for (int index = kFirstLookColour; index <= kLastLookColour; ++index) {
        const Rgb c = rgb_of_index(index);
        int best = 0, best_distance = INT32_MAX;
        for (int i = 0; i < 16; ++i) {
            const int d =
                std::abs(c.r - basic[i].r) + std::abs(c.g - basic[i].g) + std::abs(c.b - basic[i].b);
            // Strictly less, so on a tie the lower basic index wins.
            if (d < best_distance) {
                best = i;
                best_distance = d;
            }
        }
        map[index] = best;
    }
    return map;
}

// Takes four-byte pixels of depth 24 or 32. With index_out the palette values go there and pixels
// stays unchanged; without it the result is written back as direct depth-24 pixels, except that
// kept indices remain indices.
int _ui_image_dither(int width, int height, int source_depth, void* pixels, int target_depth, int diffuse,
                     uint8_t* index_out) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return 0;
    }
    auto* px = static_cast<uint8_t*>(pixels);
    const int32_t* basic_map = _ui_image_basic_colour_map();
    std::vector<Candidate> candidates;
    if (target_depth == 4 || target_depth == 8) {
        for (int i = 0; i < 16; ++i) {
            const Rgb c = rgb_of_index(i);
            candidates.push_back({c, c.r + c.g + c.b, i});
        }
    } else if (target_depth >= 1 && target_depth <= 3) {
        const uint8_t* palette = _ui_image_standard_palette(target_depth);
        for (int i = 0; i < (1 << target_depth); ++i) {
            const Rgb c = rgb_of_index(palette[i]);
            candidates.push_back({c, c.r + c.g + c.b, i});
        }
    }
    std::vector<Source> sources(size_t(width) * size_t(height));
    // Decoded once up front, because the search for palette targets looks at a pixel again as the
    // neighbour of others.
    for (size_t i = 0; i < sources.size(); ++i) {
        sources[i] = read_source(px + i * 4, source_depth, target_depth, basic_map);
    }
    Errors current(static_cast<size_t>(width)), next(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        // Rows run in alternating directions and the shares are mirrored through dir, so the error
        // does not drift to one side.
        const int dir = y % 2 == 0 ? 1 : -1;
        for (int step = 0; step < width; ++step) {
            const int x = dir > 0 ? step : width - 1 - step;
            const size_t at = size_t(y) * size_t(width) + size_t(x);
            const Source& s = sources[at];
            uint8_t* p = px + at * 4;
            // These pixels take no error and pass none on; what has gathered in their column is
            // dropped.
            if (s.kept || s.transparent) {
                if (index_out != nullptr) {
                    index_out[at] = uint8_t(s.kept ? kept_index(s.index, target_depth) : kTransparent);
                } else if (s.transparent && !s.kept) {
                    // Relies on bit 0 being set already, which is why _ui_image_convert_depth
                    // turns alpha into direct pixels before it calls without index_out.
                    p[3] |= 2;
                } else if (s.kept) {
                    p[0] = uint8_t(kept_index(s.index, target_depth));
                }
                continue;
            }
            const auto& e = current[size_t(x)];
            const Rgb wanted{std::clamp(s.colour.r + e[0], 0, 255), std::clamp(s.colour.g + e[1], 0, 255),
                             std::clamp(s.colour.b + e[2], 0, 255)};
            const int wanted_sum = wanted.r + wanted.g + wanted.b;
            int wr = 3, wg = 3, wb = 3, wl = 1;
            // Declared outside the branch because best points into it until the pixel is finished.
            std::vector<Candidate> cube;
            const std::vector<Candidate>* pool = &candidates;
            if (target_depth == kCubeDepth) {
                // The cell's corners in the colour scheme's palette, each with its colour index.
                const int32_t* palette = nullptr;
                const int32_t* cube_slots = nullptr;
                _ui_color_image_palette(&palette, nullptr, nullptr, nullptr, &cube_slots);
                // Gives up to eight corners: a channel of 200 lies between levels 3 and 4, while
                // level 5 has no upper neighbour and adds a single value on its axis.
                const int lr = cube_level(wanted.r), lg = cube_level(wanted.g), lb = cube_level(wanted.b);
                for (int r = lr; r <= std::min(lr + 1, 5); ++r) {
                    for (int g = lg; g <= std::min(lg + 1, 5); ++g) {
                        for (int b = lb; b <= std::min(lb + 1, 5); ++b) {
                            const int slot = cube_slots[36 * r + 6 * g + b];
                            const int32_t rgb = palette[slot];
                            const Rgb c{int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF)};
                            cube.push_back({c, c.r + c.g + c.b, slot});
                        }
                    }
                }
                pool = &cube;
            } else {
                // The weights follow the strongest channel among this pixel, the next one and the
                // two below them. Four pure red pixels give wr 9 and wg and wb 5, so a miss in red
                // costs most; four grey ones give 9 for all three.
                wr = wg = wb = 1;
                const int xs[] = {x, x + dir};
                for (int yy = y; yy <= y + 1 && yy < height; ++yy) {
                    for (int xx : xs) {
                        if (xx < 0 || xx >= width) {
                            continue;
                        }
                        const Rgb& c = sources[size_t(yy) * size_t(width) + size_t(xx)].colour;
                        wr += (c.r >= c.g) + (c.r >= c.b);
                        wg += (c.g >= c.r) + (c.g >= c.b);
                        wb += (c.b >= c.r) + (c.b >= c.g);
                    }
                }
                wl = std::min({wr, wg, wb});
            }
            const Candidate* best = nullptr;
            int best_distance = INT32_MAX;
            for (const Candidate& c : *pool) {
                int d = std::abs(wanted_sum - c.sum) * wl;
                d += std::abs(wanted.r - c.colour.r) * wr;
                // The terms only add up, so a candidate that is already no better is given up
                // early. On a tie the earlier one stays.
                if (d >= best_distance) {
                    continue;
                }
                d += std::abs(wanted.g - c.colour.g) * wg;
                if (d >= best_distance) {
                    continue;
                }
                d += std::abs(wanted.b - c.colour.b) * wb;
                if (d < best_distance) {
                    best_distance = d;
                    best = &c;
                    if (d == 0) {
                        break;
                    }
                }
            }
            // A target other than 1 to 4, 8 or 16 has no candidates, and the pixel is passed over.
            if (best == nullptr) {
                continue;
            }
            if (index_out != nullptr) {
                index_out[at] = uint8_t(best->entry);
            } else {
                p[0] = uint8_t(best->colour.r);
                p[1] = uint8_t(best->colour.g);
                p[2] = uint8_t(best->colour.b);
                p[3] = 1;
            }
            if (!diffuse) {
                continue;
            }
            int ahead[3], below[3], behind[3], below_ahead[3];
            const int diff[3] = {wanted.r - best->colour.r, wanted.g - best->colour.g,
                                 wanted.b - best->colour.b};
            // The shares are about 7, 5, 3 and 1 sixteenths: a difference of 16 splits into
            // exactly these numbers. They are cut from the magnitude and the sign is put back, so
            // negative differences round like positive ones. Rounding can lose a little of the
            // error but never adds to it.
            for (int c = 0; c < 3; ++c) {
                const int m = std::abs(diff[c]);
                const int sign = diff[c] < 0 ? -1 : 1;
                ahead[c] = sign * ((m >> 4) + (m >> 2) + (m >> 3));
                below[c] = sign * ((m >> 4) + (m >> 2));
                behind[c] = sign * ((m >> 4) + (m >> 3));
                below_ahead[c] = sign * (m - (m >> 4) - (m >> 1) - (m >> 2) - (m >> 3));
            }
            spread(current, x + dir, width, ahead);
            spread(next, x, width, below);
            spread(next, x - dir, width, behind);
            spread(next, x + dir, width, below_ahead);
        }
        // After the swap next holds the spent row, which must be zeroed before it gathers shares
        // again.
        current.swap(next);
        for (auto& e : next) {
            e = {0, 0, 0};
        }
    }
    return 0;
}

// Returns the depth reached, which belongs with *result and need not be t: target 16 yields 24,
// and after a failed allocation it is the depth of the pixels still held. pixels has to come from
// the pixel allocator and may be freed here, so only *result may be used afterwards.
int _ui_image_convert_depth(int s, int t, void* pixels, void** result, int width, int height, int dither) {
    *result = pixels;
    if (s == t || pixels == nullptr) {
        return s;
    }
    const int64_t count = int64_t(width) * height;
    if (count <= 0) {
        return t == 16 ? 24 : t;
    }
    auto* in = static_cast<uint8_t*>(pixels);
    auto replace = [&](uint8_t* out) {
        if (out != nullptr) {
            pixels_free(pixels);
            *result = out;
        }
        return out != nullptr;
    };
    if (s < 24 && t == 32) {
        uint8_t* out = pixels_alloc(width, height, 32);
        const uint8_t* cursor = in;
        // The cursor runs on from row to row, so the source rows must be packed without padding.
        for (int64_t row = 0; out != nullptr && row < height; ++row) {
            _ui_image_row_to_rgb(out + row * width * 4, 32, &cursor, s, width);
        }
        return replace(out) ? 32 : s;
    }
    if (s < 24 && (t == 16 || t == 24)) {
        uint8_t* out = pixels_alloc(width, height, 24);
        for (int64_t i = 0; out != nullptr && i < count; ++i) {
            uint8_t* o = out + i * 4;
            std::memset(o, 0, 4);
            // Byte 3 stays 0, which makes the pixel an index: look colours survive unresolved and
            // 255 stays transparent.
            o[0] = uint8_t(colour_index_of(in[i], s));
        }
        return replace(out) ? 24 : s;
    }
    if (s == 24 && t == 32) {
        for (int64_t i = 0; i < count; ++i) {
            uint8_t* p = in + i * 4;
            if (p[3] & 1) {
                p[3] = (p[3] & 2) ? 0 : 255;
            } else if (p[0] == kTransparent) {
                std::memset(p, 0, 4);
            } else {
                // The index is settled to its present RGB here, so a later change of look no
                // longer reaches the pixel.
                const Rgb c = rgb_of_index(p[0]);
                p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
            }
        }
        return 32;
    }
    if (s == 32 && t == 24) {
        for (int64_t i = 0; i < count; ++i) {
            uint8_t* p = in + i * 4;
            if (p[3] == 0) {
                // 3 marks a direct, transparent pixel and leaves its colour bytes alone; 1 marks a
                // direct, opaque one.
                p[3] = 3;
            } else if (p[3] == 255) {
                p[3] = 1;
            } else {
                const Rgb c = blend_over_background(p[0], p[1], p[2], p[3]);
                p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 1;
            }
        }
        return 24;
    }
    if (s < t && t <= 8) {
        for (int64_t i = 0; i < count; ++i) {
            if (in[i] == kTransparent) {
                continue;
            }
            const int index = colour_index_of(in[i], s);
            // Depth 8 stores the colour index itself, while a smaller depth needs the position in
            // its own palette.
            in[i] = uint8_t(t == 8 ? index : _ui_image_inverse_palette(t)[index & 15]);
        }
        return t;
    }
    if (s >= 24 && (t <= 4 || t == 8)) {
        uint8_t* out = pixels_alloc(width, height, t);
        if (out == nullptr) {
            return s;
        }
        _ui_image_dither(width, height, s, pixels, t, dither, out);
        // The reduction reads the old pixels, so they are released only now.
        replace(out);
        return t;
    }
    if (s >= 24 && t == 16) {
        if (s == 32) {
            // The cube reduction writes direct depth-24 pixels in place; alpha is settled first.
            for (int64_t i = 0; i < count; ++i) {
                uint8_t* p = in + i * 4;
                const Rgb c = blend_over_background(p[0], p[1], p[2], p[3]);
                const bool clear = p[3] == 0;
                p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = clear ? 3 : 1;
            }
        }
        _ui_image_dither(width, height, 24, pixels, t, dither, nullptr);
        return 24;
    }
    if (s == 8 && t == 4) {
        // A plain table lookup without diffusion, so dither has no effect on this pair.
        const int32_t* map = _ui_image_basic_colour_map();
        for (int64_t i = 0; i < count; ++i) {
            if (in[i] != kTransparent) {
                in[i] = uint8_t(in[i] <= kLastLookColour ? map[in[i]] : 0);
            }
        }
        return 4;
    }
    if (s <= 8 && t < s) {
        // Depth 4 to 1, for example, goes by way of 24. The first step frees pixels when it
        // succeeds, and the second then owns expanded; if that one cannot allocate, *result holds
        // expanded and the return value is 24.
        void* expanded = nullptr;
        if (_ui_image_convert_depth(s, 24, pixels, &expanded, width, height, 0) != 24) {
            return s;
        }
        return _ui_image_convert_depth(24, t, expanded, result, width, height, dither);
    }
    return s;
}

// Moves *cursor past the pixels read, so calls can follow one another. Target 24 means three
// packed bytes here, without transparency, and not the four-byte depth-24 pixel; other targets get
// RGBA with alpha 0 for transparent.
void _ui_image_row_to_rgb(uint8_t* out, int target, const uint8_t** cursor, int depth, int count) {
    const uint8_t* in = *cursor;
    const int step = ui_image_pixel_bytes(depth);
    for (int i = 0; i < count; ++i, in += step) {
        uint8_t rgba[4] = {0, 0, 0, 0};
        if (depth == 32) {
            std::memcpy(rgba, in, 4);
        } else if (depth == 24 && (in[3] & 1)) {
            rgba[0] = in[0], rgba[1] = in[1], rgba[2] = in[2];
            rgba[3] = (in[3] & 2) ? 0 : 255;
        } else if (depth == 1 && in[0] != kTransparent) {
            // Black stays apart from the transparent all-zero pixel.
            const bool white = in[0] == 1;
            rgba[0] = rgba[1] = white ? 255 : 0;
            rgba[2] = white ? 255 : 1;
            rgba[3] = 255;
        } else if (in[0] != kTransparent) {
            const Rgb c = rgb_of_index(colour_index_of(in[0], depth == 24 ? 8 : depth));
            rgba[0] = uint8_t(c.r), rgba[1] = uint8_t(c.g), rgba[2] = uint8_t(c.b), rgba[3] = 255;
        }
        if (target == 24) {
            std::memcpy(out, rgba, 3);
            out += 3;
        } else {
            std::memcpy(out, rgba, 4);
            out += 4;
        }
    }
    *cursor = in;
}
