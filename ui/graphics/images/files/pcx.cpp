// PCX files: run-length coded planes, read as depth 1, depth 4 (when the palette is the toolkit's
// sixteen base colours) or depth 24, and written as bit planes or three 8-bit planes.
#include <algorithm>
#include <cstring>

#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/files/internal.h"

namespace ui::image_files {

namespace {

constexpr size_t kHeader = 128;
constexpr size_t kLongPalette = 768;

} // namespace

// Returns 0 with the frame filled, -2 when the first bytes are not those of a PCX file, and -1
// when they are but the header cannot be used. The frame is emptied first, so a failure leaves no
// old pixels in it.
int _ui_pcx_read(const uint8_t* data, size_t size, const Colours& colours, Frame& frame) {
    frame = Frame{};
    if (size < kHeader || data[0] != 10 || data[1] > 5) {
        return -2;
    }
    Bytes header{data, size, 4};
    const int xmin = header.u16(), ymin = header.u16(), xmax = header.u16(), ymax = header.u16();
    const int bits = data[3], planes = data[65];
    const size_t line = data[66] | data[67] << 8;
    const bool encoded = data[2] != 0;
    // The corners are inclusive: 0 to 639 is a width of 640. The 64-bit difference lets a corner
    // pair in the wrong order show up as a size below 1.
    const int64_t width = static_cast<int64_t>(xmax) - xmin + 1,
                  height = static_cast<int64_t>(ymax) - ymin + 1;
    if (width < 1 || height < 1) {
        return -1;
    }
    // Only the layouts the format has: 1, 2, 4 or 8 bits per plane, at most 24 bits in all.
    if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || planes < 1 || bits * planes > 24 ||
        (bits * planes > 8 && bits != 8) || width > kMaxSide || height > kMaxSide ||
        line * 8 < static_cast<size_t>(width) * static_cast<size_t>(bits)) {
        return -1;
    }
    // A run of two bytes gives at most 63 bytes of a plane line, and missing bytes read as 0: a header
    // asking for more lines than the rest of the file could ever give is a forged one.
    const uint64_t data_bytes = size - kHeader;
    // The byte count is halved rounding up, since a last odd byte can still start a run: 1001
    // bytes allow 501 * 63 = 31563 bytes of plane lines. The test comes before the pixels are
    // allocated, so a tiny file cannot ask for a huge image.
    if (uint64_t(height) * uint64_t(planes) * line > (data_bytes + 1) / 2 * 63) {
        return -1;
    }
    const uint32_t count = 1u << (bits * planes);
    uint8_t palette[256][4] = {};
    for (auto& entry : palette) {
        // The fourth byte of a depth 24 pixel is a flag, not an alpha: when its low bit is set,
        // the writer below takes the colour from the pixel's own three bytes.
        entry[3] = 1;
    }
    int depth = 24;
    if (count == 2) {
        // Monochrome is black and white whatever the header's palette holds: the entries 0 and 1 of
        // the depth's own palette.
        depth = 1;
        // Below depth 24 a pixel is one byte, taken from the first byte of its palette entry, so
        // that byte holds an index here and not a red value.
        palette[0][0] = 0;
        palette[1][0] = 1;
    } else if (count > 16) {
        // Only 256-colour files carry the palette after the data; fewer colours use the header's.
        if (count <= 256 && size >= kHeader + kLongPalette) {
            const uint8_t* table = data + size - kLongPalette;
            for (size_t i = 0; i < 256; ++i) {
                palette[i][0] = table[3 * i], palette[i][1] = table[3 * i + 1],
                palette[i][2] = table[3 * i + 2];
                palette[i][3] = 1;
            }
        }
    } else {
        for (size_t i = 0; i < 16; ++i) {
            std::memcpy(palette[i], data + 16 + 3 * i, 3);
            palette[i][3] = 1;
        }
        if (count == 16) {
            uint8_t matched[16];
            bool all = true;
            for (size_t i = 0; i < 16 && all; ++i) {
                // The flag is cleared for each entry and set again by a match, so the first entry
                // without a match ends the outer loop with it false, and the image is then read as
                // depth 24.
                all = false;
                for (int c = 0; c < 16 && !all; ++c) {
                    if (std::memcmp(colours.rgb[c], palette[i], 3) == 0) {
                        matched[i] = static_cast<uint8_t>(c), all = true;
                    }
                }
            }
            if (all) {
                depth = 4;
                // The file may list the base colours in another order, so its entry i is replaced
                // by the index of the equal base colour.
                for (size_t i = 0; i < 16; ++i) {
                    palette[i][0] = matched[i];
                }
            }
        }
    }
    frame.width = static_cast<int32_t>(width);
    frame.height = static_cast<int32_t>(height);
    frame.depth = depth;
    frame.pixels.assign(frame_bytes(width, height, depth), 0);
    std::vector<uint32_t> values(static_cast<size_t>(width));
    std::vector<uint8_t> plane_line(line);
    size_t at = kHeader;
    const uint32_t mask = (1u << bits) - 1;
    // With 2 bits per pixel a byte holds 4 pixels, the leftmost in the high bits: pixel 5 is in
    // byte 1 with a shift of 8 - 2 * 2 = 4.
    const size_t per_byte = 8 / static_cast<size_t>(bits);
    for (int64_t y = 0; y < height; ++y) {
        std::fill(values.begin(), values.end(), 0);
        for (int p = 0; p < planes; ++p) {
            // Runs are cut at the plane line's end; missing bytes read as 0.
            size_t filled = 0;
            while (filled < line && at < size) {
                uint8_t byte = data[at++];
                size_t run = 1;
                if (encoded && byte >= 192) {
                    // The low six bits are the run length. A length of 0 takes its value byte and
                    // adds nothing, but the read position still moves on, so the loop ends.
                    run = byte & 63;
                    byte = at < size ? data[at++] : 0;
                }
                for (; run > 0 && filled < line; --run) {
                    plane_line[filled++] = byte;
                }
            }
            // The buffer is shared by all plane lines, so without this a line cut short would show
            // bytes of the one before.
            std::fill(plane_line.begin() + static_cast<std::ptrdiff_t>(filled), plane_line.end(), 0);
            for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
                const uint8_t byte = plane_line[x / per_byte];
                const size_t shift = 8 - static_cast<size_t>(bits) * (x % per_byte + 1);
                // Plane 0 supplies the lowest bits. Three 8-bit planes therefore leave red in the
                // low byte, then green, then blue, and four 1-bit planes build an index from 0 to
                // 15.
                values[x] |= ((byte >> shift) & mask) << (p * bits);
            }
        }
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + x;
            if (count > 256) {
                uint8_t* out = frame.pixels.data() + 4 * i;
                out[0] = static_cast<uint8_t>(values[x]), out[1] = static_cast<uint8_t>(values[x] >> 8);
                out[2] = static_cast<uint8_t>(values[x] >> 16), out[3] = 1;
            } else if (depth == 24) {
                std::memcpy(frame.pixels.data() + 4 * i, palette[values[x]], 4);
            } else {
                frame.pixels[i] = palette[values[x]][0];
            }
        }
    }
    frame.flags = kRead;
    return 0;
}

// Depths up to 7 become one plane for each bit of the pixel value, deeper frames three planes of 8
// bits. With runs false the data are still in run-length form, but each byte is a run of its own.
// Returns -1 with an empty output when the frame has no valid size or too few pixels.
int _ui_pcx_write(const Frame& frame, const Colours& colours, std::vector<uint8_t>& out, bool runs) {
    out.clear();
    const size_t total = frame_bytes(frame.width, frame.height, frame.depth);
    if (total == 0 || frame.pixels.size() < total) {
        return -1;
    }
    const size_t width = static_cast<size_t>(frame.width);
    const bool bit_planes = frame.depth <= 7;
    const int planes = bit_planes ? frame.depth : 3;
    size_t line = bit_planes ? (width + 7) / 8 : width;
    // Plane lines are padded to an even length: 17 pixels at one bit need 3 bytes and take 4.
    line += line % 2;
    // Two bytes for each byte of a plane line is the worst case of the coding, so the output does
    // not grow again while it is filled.
    out.reserve(static_cast<size_t>(frame.height) * static_cast<size_t>(planes) * line * 2 + kHeader);
    out.assign(kHeader, 0);
    out[0] = 10, out[1] = 5, out[2] = 1, out[3] = bit_planes ? 1 : 8;
    // The header stores the last column and row, not the size: 640 pixels are written as 639, the
    // bytes 0x7F and 0x02. The first column and row stay 0.
    out[8] = static_cast<uint8_t>(frame.width - 1), out[9] = static_cast<uint8_t>((frame.width - 1) >> 8);
    out[10] = static_cast<uint8_t>(frame.height - 1), out[11] = static_cast<uint8_t>((frame.height - 1) >> 8);
    out[12] = 150, out[14] = 150;
    // The header has room for 16 entries of 3 bytes, which is as far as depth 4 goes.
    if (frame.depth <= 4) {
        for (int entry = 0; entry < (1 << frame.depth); ++entry) {
            std::memcpy(&out[16 + 3 * entry], colours.rgb[standard_palette(frame.depth, entry)], 3);
        }
    }
    out[65] = static_cast<uint8_t>(planes);
    out[66] = static_cast<uint8_t>(line), out[67] = static_cast<uint8_t>(line >> 8);
    out[68] = 1;
    std::vector<uint8_t> plane_line(line), rgba(width * 4);
    for (int32_t y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.pixels.data() + static_cast<size_t>(y) * width * pixel_bytes(frame.depth);
        if (!bit_planes) {
            row_to_rgba(frame, y, colours, rgba.data());
        }
        for (int p = 0; p < planes; ++p) {
            std::fill(plane_line.begin(), plane_line.end(), 0);
            for (size_t x = 0; x < width; ++x) {
                if (bit_planes) {
                    if ((row[x] >> p) & 1) {
                        plane_line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                    }
                } else {
                    // A see-through pixel below depth 32 is written as white, since the planes
                    // have no alpha. A depth 24 pixel with its flag set keeps its own colour, and
                    // depth 32 keeps its colour bytes whatever their alpha.
                    const bool hidden = frame.depth < 32 && rgba[4 * x + 3] == 0 &&
                                        !(frame.depth == 24 && (row[4 * x + 3] & 1));
                    plane_line[x] = hidden                                      ? 255
                                    : frame.depth == 24 && (row[4 * x + 3] & 1) ? row[4 * x + p]
                                                                                : rgba[4 * x + p];
                }
            }
            for (size_t x = 0; x < line;) {
                const uint8_t byte = plane_line[x];
                if (!runs) {
                    // 193 is 192 + 1, a run of one.
                    out.push_back(193), out.push_back(byte);
                    ++x;
                    continue;
                }
                // A byte of 192 or more would be read as a run length, so even a single one takes
                // the two-byte form: 200 becomes 193, 200.
                if (byte < 192 && (x + 1 >= line || plane_line[x + 1] != byte)) {
                    out.push_back(byte);
                    ++x;
                    continue;
                }
                size_t run = 1;
                // Six bits limit a run to 63, so 70 equal bytes become 255, b, 199, b. Runs also
                // stop at the end of the plane line, where the reader cuts them.
                while (run < 63 && x + run < line && plane_line[x + run] == byte) {
                    ++run;
                }
                out.push_back(static_cast<uint8_t>(192 + run)), out.push_back(byte);
                x += run;
            }
        }
    }
    out.shrink_to_fit();
    return 0;
}

} // namespace ui::image_files
