// What every reader and writer shares: sizes under the cap, the standard palettes and the conversion
// of a frame's rows to red, green, blue and alpha.
#include "ui/graphics/images/files/files.h"

namespace ui::image_files {

// Works out buffer sizes, turns pixels of different depths into red, green, blue and alpha bytes,
// and gathers a file's frames. The JPEG writer sizes a frame first, where zero means a refused
// size, then converts it row by row; shallow depths pass through the standard palette before the
// caller's colours. For reading, a start function gives the first frame and a reader that yields
// the rest.
size_t frame_bytes(int64_t width, int64_t height, int32_t depth) {
    // Tested before the casts, which would turn a negative side into a huge size.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        return 0;
    }
    return static_cast<size_t>(width) * static_cast<size_t>(height) * pixel_bytes(depth);
}

int standard_palette(int32_t depth, int entry) {
    static const uint8_t two[4] = {0, 8, 7, 15};
    static const uint8_t three[8] = {0, 9, 10, 11, 12, 13, 14, 15};
    switch (depth) {
    case 1:
        return entry ? 15 : 0;
    case 2:
        // The mask keeps a stray entry inside the table: 6 at depth 2 reads entry 2, colour 7.
        return two[entry & 3];
    case 3:
        return three[entry & 7];
    default:
        return entry & 15;
    }
}

void row_to_rgba(const Frame& frame, int32_t row, const Colours& colours, uint8_t* out) {
    const size_t width = static_cast<size_t>(frame.width);
    const uint8_t* in = frame.pixels.data() + static_cast<size_t>(row) * width * pixel_bytes(frame.depth);
    for (size_t x = 0; x < width; ++x, out += 4) {
        uint8_t r = 0, g = 0, b = 0, a = 255;
        if (frame.depth == 32) {
            r = in[4 * x], g = in[4 * x + 1], b = in[4 * x + 2], a = in[4 * x + 3];
        } else if (frame.depth == 24) {
            const uint8_t* p = in + 4 * x;
            // Bit 0 of the fourth byte marks a direct colour and bit 1 makes it transparent, so 3
            // gives alpha 0; with bit 0 clear the first byte is a palette index, 255 meaning
            // transparent.
            if (p[3] & 1) {
                r = p[0], g = p[1], b = p[2];
                a = (p[3] & 2) ? 0 : 255;
            } else if (p[0] == 255) {
                a = 0;
            } else {
                r = colours.rgb[p[0]][0], g = colours.rgb[p[0]][1], b = colours.rgb[p[0]][2];
            }
        } else if (in[x] == 255) {
            a = 0;
        } else {
            const int index = frame.depth == 8 ? in[x] : standard_palette(frame.depth, in[x]);
            r = colours.rgb[index][0], g = colours.rgb[index][1], b = colours.rgb[index][2];
        }
        out[0] = r, out[1] = g, out[2] = b, out[3] = a;
    }
}

bool opaque(const Frame& frame) {
    const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    for (size_t i = 0; i < count; ++i) {
        if (frame.depth == 32   ? frame.pixels[4 * i + 3] != 255
            : frame.depth == 24 ? ((frame.pixels[4 * i + 3] & 1) ? (frame.pixels[4 * i + 3] & 2) != 0
                                                                 : frame.pixels[4 * i] == 255)
                                : frame.pixels[i] == 255) {
            return false;
        }
    }
    return true;
}

int read_all(StartFrames start, const uint8_t* data, size_t size, std::vector<Frame>& frames,
             size_t max_frames) {
    frames.clear();
    Frame first;
    std::unique_ptr<FrameReader> rest;
    const int result = start(data, size, first, max_frames == 1 ? nullptr : &rest);
    if (result != 0) {
        return result;
    }
    frames.push_back(std::move(first));
    while (rest != nullptr && (max_frames == 0 || frames.size() < max_frames)) {
        Frame frame;
        // A later frame that fails or is absent only ends the list: those already read are kept
        // and the result stays 0.
        if (rest->next(frame) != 0) {
            break;
        }
        frames.push_back(std::move(frame));
        if (!rest->more()) {
            break;
        }
    }
    return 0;
}

} // namespace ui::image_files
