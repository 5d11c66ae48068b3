// Windows bitmaps, icons and cursors on one bitmap decoder; icons and cursors are written as a palette
// bitmap with a transparency mask or with a PNG image inside.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/files/internal.h"

namespace ui::image_files {

namespace {

// Bytes that read_info takes field by field and info_header writes: 4 + 4 + 4 + 2 + 2 + 4 + 12 + 4
// + 4 = 40. A longer header is accepted, a shorter one is not.
constexpr size_t kInfoSize = 40;
// An icon directory keeps each side in one byte, where 0 stands for 256, so no larger side can be
// written.
constexpr int32_t kLargestIcon = 256;

bool has_png_signature(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(data, signature, 8) == 0;
}

// Bytes of one row, padded to a multiple of four. Three pixels of 24 bits are 72 bits, (72 + 31) /
// 32 = 3 words, so 12 bytes; 33 mask pixels of one bit take 8 bytes. The arguments are 64-bit so
// that the product does not overflow for large widths.
uint64_t row_bytes(uint64_t bits, uint64_t width) {
    return (bits * width + 31) / 32 * 4;
}

struct Info {
    uint32_t size = 0;
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bits = 0;
    uint32_t compression = 0, colours_used = 0;
};

// Reads the header at the current position and leaves `in` on the first byte after it, where the
// palette starts. Width and height are stored as given, negative or zero included; each caller
// applies its own rules to them.
bool read_info(Bytes& in, Info& info) {
    const size_t start = in.at;
    info.size = in.u32();
    info.width = static_cast<int32_t>(in.u32());
    info.height = static_cast<int32_t>(in.u32());
    info.planes = in.u16();
    info.bits = in.u16();
    info.compression = in.u32();
    in.u32(), in.u32(), in.u32();
    info.colours_used = in.u32();
    in.u32();
    // The size is compared with 40 first because the subtraction is unsigned and would wrap for a
    // smaller value. The second test makes sure the bytes beyond the fields read here are present
    // before they are skipped.
    if (!in.ok || info.size < kInfoSize || info.size - kInfoSize > in.size - in.at) {
        return false;
    }
    // Longer headers are skipped by their stated size: with 124, the 84 bytes after the known
    // fields are passed over.
    in.at = start + info.size;
    return true;
}

// Decodes the rows after the palette into a depth-24 (depth-32 for 32 bits) frame whose size is set;
// `pixel_offset` > 0 places the rows that far after the palette's start.
int _ui_dib_decode(Bytes& in, const Info& info, bool top_down, bool ignore_alpha, uint64_t pixel_offset,
                   Frame& frame) {
    const int bits = info.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        return -2;
    }
    // Counts four bytes a pixel whatever the source depth, since depths 24 and 32 share that
    // layout in a frame. A side outside 1..kMaxSide gives 0, which stops a bad icon size here,
    // before anything is allocated.
    const size_t total = frame_bytes(frame.width, frame.height, 32);
    if (total == 0) {
        return -1;
    }
    // Entries are laid out as finished depth-24 pixels, with flag byte 1 for a direct colour, so a
    // pixel is one four-byte copy. Entries the file does not supply stay black, and an index
    // beyond the stored colours still finds a valid one.
    uint8_t palette[256][4] = {};
    for (auto& entry : palette) {
        entry[3] = 1;
    }
    const size_t palette_start = in.at;
    // Each plane brings a palette of its own; the pixels index the first 256 entries.
    if (uint32_t(bits) * info.planes <= 23) {
        // One plane of 8 bits gives 1 << 8 = 256 entries; a colour count of 16 in the header cuts
        // that to 16. A count of 0, or one above the maximum, leaves the full number.
        size_t entries = size_t{info.planes} << bits;
        if (info.colours_used > 0 && info.colours_used <= entries) {
            entries = info.colours_used;
        }
        if (!in.has(entries * 4)) {
            return -1;
        }
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t blue = in.u8(), green = in.u8(), red = in.u8();
            in.u8();
            if (i < 256) {
                palette[i][0] = red, palette[i][1] = green, palette[i][2] = blue;
            }
        }
    }
    if (pixel_offset > 0) {
        // The offset counts from the palette's start, not from where the loop above stopped, so it
        // replaces the position reached by reading the palette. The bound is checked before the
        // move so that the subtraction in the row check below cannot wrap.
        if (pixel_offset > in.size - palette_start) {
            return -1;
        }
        in.at = palette_start + static_cast<size_t>(pixel_offset);
    }
    const uint64_t row = row_bytes(static_cast<uint64_t>(bits), static_cast<uint64_t>(frame.width));
    // All rows must be present before the frame is allocated, since the loop below reads through a
    // raw pointer without further checks. The product is 64-bit; at the largest size it is 65536 ×
    // 16384 bytes.
    if (row * static_cast<uint64_t>(frame.height) > in.size - in.at) {
        return -1;
    }
    frame.depth = bits == 32 ? 32 : 24;
    frame.pixels.assign(total, 0);
    const size_t width = static_cast<size_t>(frame.width);
    for (int32_t r = 0; r < frame.height; ++r) {
        const uint8_t* src = in.data + in.at + static_cast<size_t>(row) * static_cast<size_t>(r);
        // Rows are normally stored bottom first, so stored row 0 of a 32-row image lands in frame
        // row 31; a top-down bitmap keeps its order.
        const int32_t y = top_down ? r : frame.height - 1 - r;
        uint8_t* out = frame.pixels.data() + static_cast<size_t>(y) * width * 4;
        for (size_t x = 0; x < width; ++x, out += 4) {
            if (bits >= 24) {
                const uint8_t* p = src + x * (static_cast<size_t>(bits) / 8);
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
                // For 24 bits this byte is the direct-colour flag, for 32 bits it is alpha. Bitmap
                // files ask for full alpha whatever the fourth byte holds, while icons keep the
                // stored value.
                out[3] = bits == 24 ? 1 : ignore_alpha ? 255 : p[3];
                continue;
            }
            const size_t bit = x * static_cast<size_t>(bits);
            // The leftmost pixel sits in the highest bits. At 4 bits, pixel 2 starts at bit 8 and
            // takes byte 1 shifted right by 4; pixel 3 starts at bit 12 and takes the same byte
            // shifted by 0.
            const int value = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
            std::memcpy(out, palette[value], 4);
        }
    }
    // Leaves the position just after the pixels, where read_icon_image expects the transparency
    // mask.
    in.at += static_cast<size_t>(row) * static_cast<size_t>(frame.height);
    frame.flags = kRead;
    return 0;
}

// One image of an icon file: PNG or a bitmap followed by its mask.
int read_icon_image(const uint8_t* data, size_t size, Frame& frame) {
    if (has_png_signature(data, size)) {
        std::vector<Frame> frames;
        const int result = read_png(data, size, frames, 1);
        if (result == 0) {
            frame = std::move(frames.front());
            return 0;
        }
        return -1;
    }
    Bytes in{data, size};
    Info info;
    if (!read_info(in, info)) {
        return -1;
    }
    if (info.width != 0) {
        frame.width = info.width;
    }
    if (info.height != 0) {
        // The header's height covers the colour rows and the mask rows together, so 64 means an
        // image 32 high. A result of 0 or less is refused by the decoder's size check.
        frame.height = info.height / 2;
    }
    const int result = _ui_dib_decode(in, info, false, false, 0, frame);
    if (result != 0) {
        return -1;
    }
    const uint64_t mask_row = row_bytes(1, static_cast<uint64_t>(frame.width));
    // A missing or cut-off mask is not an error: the image is kept as decoded, without the mask
    // applied.
    if (mask_row * static_cast<uint64_t>(frame.height) > in.size - in.at) {
        return 0;
    }
    for (int32_t r = 0; r < frame.height; ++r) {
        const uint8_t* src = in.data + in.at + static_cast<size_t>(mask_row) * static_cast<size_t>(r);
        // Mask rows are stored bottom first like the colour rows, so both must be flipped the same
        // way to stay aligned.
        uint8_t* out = frame.pixels.data() + static_cast<size_t>(frame.height - 1 - r) * frame.width * 4;
        for (int32_t x = 0; x < frame.width; ++x, out += 4) {
            // A set mask bit hides the pixel, the leftmost pixel being bit 0x80. At depth 32 its
            // alpha becomes 0; at depth 24 the flag byte goes from 1 to 3, which keeps the
            // direct-colour bit and adds the transparent one.
            if (src[x / 8] & (0x80 >> (x % 8))) {
                if (frame.depth == 32) {
                    out[3] = 0;
                } else {
                    out[3] |= 2;
                }
            }
        }
    }
    return 0;
}

// The distinct colours of the visible pixels, as 24-bit values with red in the low byte, ascending.
std::map<uint32_t, int> distinct_colours(const std::vector<uint8_t>& rgba) {
    std::map<uint32_t, int> colours;
    for (size_t i = 0; i + 3 < rgba.size() && colours.size() < 256; i += 4) {
        if (rgba[i + 3] != 0) {
            colours.emplace(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16, 0);
        }
    }
    // Positions can be given only after the collection is complete, because a colour found later
    // may sort before earlier ones. They then run from 0 without gaps and serve as palette slots.
    int index = 0;
    for (auto& colour : colours) {
        colour.second = index++;
    }
    return colours;
}

// Writes the 6-byte file header and one 16-byte entry. `data_size` counts the image data alone,
// without these 22 bytes.
void icon_directory(const Frame& frame, bool cursor, uint32_t data_size, std::vector<uint8_t>& out) {
    put16(out, 0);
    put16(out, cursor ? 2 : 1);
    put16(out, 1);
    // A side of 256 becomes 0 in this byte, which _ui_ico_read_image turns back into 256.
    // icon_size must have passed first, or larger sides would be cut silently.
    out.push_back(static_cast<uint8_t>(frame.width));
    out.push_back(static_cast<uint8_t>(frame.height));
    out.push_back(cursor ? 0 : 16);
    out.push_back(0);
    const bool hotspot = cursor && (frame.flags & kHotspot) && frame.hot_x >= 0 && frame.hot_y >= 0;
    // These two words hold the hotspot of a cursor. An icon, or a cursor without a usable hotspot,
    // gets 0 in both.
    put16(out, hotspot ? static_cast<uint32_t>(frame.hot_x) : 0);
    put16(out, hotspot ? static_cast<uint32_t>(frame.hot_y) : 0);
    put32(out, data_size);
    // The image follows directly after the directory: 6 + 16 = 22.
    put32(out, 22);
}

// Guards both icon writers: the sides must fit the directory, and the pixel buffer must cover
// width × height, as the writers index it without further checks.
bool icon_size(const Frame& frame) {
    return frame.width >= 1 && frame.height >= 1 && frame.width <= kLargestIcon &&
           frame.height <= kLargestIcon &&
           frame.pixels.size() >= frame_bytes(frame.width, frame.height, frame.depth);
}

void info_header(std::vector<uint8_t>& out, int32_t width, int32_t height, int bits, uint32_t image_size) {
    put32(out, kInfoSize);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);
    put32(out, image_size);
    // Resolution and colour counts are left at 0. A colour count of 0 means the full palette for
    // the bit depth, so callers must write all 2, 16 or 256 entries.
    out.insert(out.end(), 16, 0);
}

std::vector<uint8_t> frame_rgba(const Frame& frame, const Colours& colours) {
    std::vector<uint8_t> rgba(static_cast<size_t>(frame.width) * frame.height * 4);
    for (int32_t y = 0; y < frame.height; ++y) {
        row_to_rgba(frame, y, colours, rgba.data() + static_cast<size_t>(y) * frame.width * 4);
    }
    return rgba;
}

} // namespace

int read_bmp(const uint8_t* data, size_t size, Frame& frame) {
    frame = Frame{};
    if (size < 14 || data[0] != 'B' || data[1] != 'M') {
        return -2;
    }
    // Starts at byte 10, the pixel offset in the 14-byte file header; after that word the position
    // is 14, where the info header begins.
    Bytes in{data, size, 10};
    const uint32_t pixel_at = in.u32();
    Info info;
    if (!read_info(in, info)) {
        return -1;
    }
    if (info.compression != 0) {
        return -2;
    }
    // Both signs of the height are bounded before it is negated below, so the negation cannot
    // overflow.
    if (info.width < 1 || info.width > kMaxSide || info.height == 0 || info.height < -kMaxSide ||
        info.height > kMaxSide) {
        return -1;
    }
    if (pixel_at != 0 && pixel_at < 14 + info.size) {
        return -1;
    }
    frame.width = info.width;
    frame.height = info.height < 0 ? -info.height : info.height;
    // Turns the file offset into one from the palette's start: 1078 with a 40-byte header gives
    // 1024, just past 256 entries of four bytes. A result of 0 tells the decoder to take the rows
    // right after the palette.
    const uint64_t offset = pixel_at == 0 ? 0 : pixel_at - 14 - info.size;
    const int result = _ui_dib_decode(in, info, info.height < 0, true, offset, frame);
    if (result != 0) {
        frame = Frame{};
    }
    return result;
}

namespace {

// Where the reading of an icon file's images stands: the order they are delivered in and the next.
struct IconState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool cursor = false;
    size_t count = 0;
    std::vector<size_t> order;
    size_t at = 0;
};

// The directory: -2 when the bytes are no icon or cursor file, -1 when its entries do not fit.
int _ui_ico_read_header(const uint8_t* data, size_t size, IconState& state) {
    Bytes in{data, size};
    if (size < 6 || in.u16() != 0) {
        return -2;
    }
    const uint16_t type = in.u16();
    if (type != 1 && type != 2) {
        return -2;
    }
    const size_t count = in.u16();
    // The whole directory must be present, 16 bytes an entry after the 6-byte header; the direct
    // indexing below and the entry reads in _ui_ico_read_image rely on it.
    if (count == 0 || count * 16 > size - 6) {
        return -1;
    }
    // The 32 × 32 image (or the last one) comes first, then every image in directory order.
    size_t chosen = count - 1;
    for (size_t i = 0; i < count; ++i) {
        if (data[6 + 16 * i] == 32 && data[6 + 16 * i + 1] == 32) {
            chosen = i;
            break;
        }
    }
    // With three images of which the second is 32 × 32, the order becomes 1, 0, 1, 2. A single
    // image is listed once.
    state = IconState{data, size, type == 2, count, {chosen}, 0};
    for (size_t i = 0; count > 1 && i < count; ++i) {
        state.order.push_back(i);
    }
    return 0;
}

// The next image: 0, 1 when none is left, -1 when it cannot be read.
int _ui_ico_read_image(IconState& state, Frame& frame) {
    frame = Frame{};
    if (state.at >= state.order.size()) {
        return 1;
    }
    // The position moves on before the image is read, so a failed image is not tried again and a
    // later call goes on with the next one.
    const size_t index = state.order[state.at++];
    Bytes entry{state.data, state.size, 6 + 16 * index};
    frame.width = entry.u8();
    frame.height = entry.u8();
    frame.width = frame.width ? frame.width : 256;
    frame.height = frame.height ? frame.height : 256;
    entry.u16();
    // The hotspot sits where the format puts it, in the planes and bit-count words.
    const uint16_t hot_x = entry.u16(), hot_y = entry.u16();
    entry.u32();
    const uint32_t offset = entry.u32();
    // An image's data run to the next image's, or to the end of the file; its size word is not read.
    size_t end = state.size;
    if (index + 1 < state.count) {
        Bytes next{state.data, state.size, 6 + 16 * (index + 1) + 12};
        const uint32_t next_offset = next.u32();
        // The next entry's offset, 12 bytes into that entry, is used only when it lies after this
        // one and within the file. Entries stored out of order fall back to the end of the file,
        // so `end` stays above any `offset` that passes the check below.
        if (next_offset > offset && next_offset <= state.size) {
            end = next_offset;
        }
    }
    if (offset >= state.size || read_icon_image(state.data + offset, end - offset, frame) != 0) {
        frame = Frame{};
        return -1;
    }
    // Set after decoding because a PNG image replaces the whole frame; a hotspot stored earlier
    // would be lost.
    frame.flags = kRead;
    if (state.cursor) {
        frame.flags |= kHotspot;
        frame.hot_x = hot_x, frame.hot_y = hot_y;
    }
    frame.delay = kNoDelay;
    return 0;
}

class IconReader final : public FrameReader {
public:
    explicit IconReader(IconState state) : state_(std::move(state)) {}
    int next(Frame& frame) override { return _ui_ico_read_image(state_, frame); }
    bool more() const override { return state_.at < state_.order.size(); }
    // Images are reached by offsets rather than in sequence, so the whole file counts as read from
    // the start.
    size_t consumed() const override { return state_.size; }

private:
    IconState state_;
};

} // namespace

int start_ico(const uint8_t* data, size_t size, Frame& first, std::unique_ptr<FrameReader>* rest) {
    if (rest != nullptr) {
        // Cleared before anything can fail, so a caller does not keep a reader from an earlier
        // file.
        rest->reset();
    }
    first = Frame{};
    IconState state;
    if (const int header = _ui_ico_read_header(data, size, state); header != 0) {
        return header;
    }
    auto reader = std::make_unique<IconReader>(std::move(state));
    // If the chosen image cannot be read the file fails as a whole, even when other images in it
    // are sound.
    if (reader->next(first) != 0) {
        return -1;
    }
    if (rest != nullptr && reader->more()) {
        *rest = std::move(reader);
    }
    return 0;
}

int read_ico(const uint8_t* data, size_t size, std::vector<Frame>& frames) {
    return read_all(start_ico, data, size, frames, 0);
}

int _ui_bmp_write(const Frame& frame, const Colours& colours, std::vector<uint8_t>& out) {
    out.clear();
    const size_t total = frame_bytes(frame.width, frame.height, frame.depth);
    if (total == 0 || frame.pixels.size() < total) {
        return -1;
    }
    // Depth 1 stays a two-colour bitmap. Otherwise a frame of depth 32, or one with a transparent
    // pixel, takes 32 bits so that alpha is stored; the rest take 24.
    const int bits = frame.depth == 1 ? 1 : (frame.depth == 32 || !opaque(frame)) ? 32 : 24;
    // 14 bytes of file header and 40 of info header make 54; two palette entries of four bytes
    // bring it to 62.
    const uint32_t header = bits == 1 ? 62 : 54;
    const size_t row =
        static_cast<size_t>(row_bytes(static_cast<uint64_t>(bits), static_cast<uint64_t>(frame.width)));
    const size_t image = row * static_cast<size_t>(frame.height);
    if (image + header > UINT32_MAX) {
        return -1;
    }
    out.reserve(header + image);
    out.push_back('B'), out.push_back('M');
    put32(out, static_cast<uint32_t>(header + image));
    put32(out, 0);
    put32(out, header);
    info_header(out, frame.width, frame.height, bits, static_cast<uint32_t>(image));
    if (bits == 1) {
        for (int entry = 0; entry < 2; ++entry) {
            const uint8_t* rgb = colours.rgb[standard_palette(1, entry)];
            out.push_back(rgb[2]), out.push_back(rgb[1]), out.push_back(rgb[0]), out.push_back(0);
        }
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(frame.width) * 4);
    for (int32_t y = frame.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        // Growing with zeros supplies the row's padding and the clear bits, so the code below
        // writes just what is set. `dst` must be taken after the resize and anew for each row.
        out.resize(start + row, 0);
        uint8_t* dst = out.data() + start;
        if (bits == 1) {
            const uint8_t* src = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
            for (int32_t x = 0; x < frame.width; ++x) {
                if (src[x] & 1) {
                    dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
            continue;
        }
        row_to_rgba(frame, y, colours, rgba.data());
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint8_t* p = rgba.data() + 4 * x;
            *dst++ = p[2], *dst++ = p[1], *dst++ = p[0];
            if (bits == 32) {
                *dst++ = p[3];
            }
        }
    }
    return 0;
}

// Builds palette, indices and mask flags first, then writes directory, header, palette, colour
// rows and mask rows in that order. Depths below 8 become 4-bit images with the standard palette,
// others 8-bit images with a palette gathered from the pixels.
int _ui_ico_write_dib(const Frame& frame, const Colours& colours, bool cursor, std::vector<uint8_t>& out) {
    out.clear();
    if (!icon_size(frame)) {
        return -1;
    }
    const int bits = frame.depth < 8 ? 4 : 8;
    const size_t entries = frame.depth < 8 ? 16 : 256;
    const uint32_t header = static_cast<uint32_t>(6 + 16 + kInfoSize + entries * 4);
    const size_t colour_row =
        static_cast<size_t>(row_bytes(static_cast<uint64_t>(bits), static_cast<uint64_t>(frame.width)));
    const size_t mask_row = static_cast<size_t>(row_bytes(1, static_cast<uint64_t>(frame.width)));
    const size_t width = static_cast<size_t>(frame.width), height = static_cast<size_t>(frame.height);
    // A 32 × 32 image at 4 bits has 16-byte colour rows and 4-byte mask rows: 20 × 32 = 640 bytes,
    // after a header of 6 + 16 + 40 + 64 = 126.
    const uint32_t image = static_cast<uint32_t>((colour_row + mask_row) * height);

    // Palette and the index of each pixel; transparent pixels take index 0 and a set mask bit.
    std::vector<uint8_t> palette(entries * 4, 0), index(width * height, 0), hidden(width * height, 0);
    if (frame.depth < 8) {
        for (int entry = 0; entry < (1 << frame.depth); ++entry) {
            const uint8_t* rgb = colours.rgb[standard_palette(frame.depth, entry)];
            palette[4 * entry] = rgb[2], palette[4 * entry + 1] = rgb[1], palette[4 * entry + 2] = rgb[0];
        }
        for (size_t i = 0; i < width * height; ++i) {
            hidden[i] = frame.pixels[i] == 255;
            index[i] = hidden[i] ? 0 : frame.pixels[i] & 15;
        }
    } else {
        std::vector<uint8_t> rgba = frame_rgba(frame, colours);
        // A depth-8 frame holds one-byte indices and so cannot exceed 256 colours; deeper frames
        // go through the quantizer before their colours are gathered.
        if (frame.depth > 8) {
            _ui_octree_quantize(rgba.data(), width * height, 256, 8, false);
        }
        const auto distinct = distinct_colours(rgba);
        for (const auto& [colour, position] : distinct) {
            palette[4 * position] = static_cast<uint8_t>(colour >> 16);
            palette[4 * position + 1] = static_cast<uint8_t>(colour >> 8);
            palette[4 * position + 2] = static_cast<uint8_t>(colour);
        }
        for (size_t i = 0; i < width * height; ++i) {
            const uint8_t* p = rgba.data() + 4 * i;
            hidden[i] = p[3] == 0;
            const auto found = distinct.find(p[0] | p[1] << 8 | p[2] << 16);
            // A colour absent from the map takes entry 0, as hidden pixels do. Positions stay
            // below 256, so the cast loses nothing.
            index[i] = hidden[i] || found == distinct.end() ? 0 : static_cast<uint8_t>(found->second);
        }
    }

    icon_directory(frame, cursor, header + image - 22, out);
    // The height is doubled to count the mask rows too, the counterpart of the halving in
    // read_icon_image.
    info_header(out, frame.width, frame.height * 2, bits, image);
    out.insert(out.end(), palette.begin(), palette.end());
    // Bottom row first. The test comes before the decrement, so the unsigned counter still handles
    // row 0 and then ends the loop.
    for (size_t y = height; y-- > 0;) {
        const size_t start = out.size();
        out.resize(start + colour_row, 0);
        for (size_t x = 0; x < width; ++x) {
            const uint8_t value = index[y * width + x];
            if (bits == 8) {
                out[start + x] = value;
            } else {
                // Two pixels share a byte, the left one in the high half: indices 5 and 9 give
                // 0x59.
                out[start + x / 2] |= static_cast<uint8_t>(x % 2 ? value : value << 4);
            }
        }
    }
    for (size_t y = height; y-- > 0;) {
        const size_t start = out.size();
        out.resize(start + mask_row, 0);
        for (size_t x = 0; x < width; ++x) {
            if (hidden[y * width + x]) {
                out[start + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return 0;
}

int _ui_ico_write_png(const Frame& frame, const Colours& colours, bool cursor, std::vector<uint8_t>& out) {
    out.clear();
    if (!icon_size(frame)) {
        return -1;
    }
    // Only an opaque frame of a depth other than 1 and 32 is written without alpha.
    const int depth = opaque(frame) && frame.depth != 1 && frame.depth != 32 ? 24 : 32;
    std::vector<uint8_t> png;
    if (_ui_png_write(frame, colours, depth, png) != 0) {
        return -1;
    }
    // The PNG is encoded into its own buffer first because the directory, which precedes it, needs
    // its length.
    icon_directory(frame, cursor, static_cast<uint32_t>(png.size()), out);
    out.insert(out.end(), png.begin(), png.end());
    return 0;
}

} // namespace ui::image_files
