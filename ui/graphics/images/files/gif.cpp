// GIF87a and GIF89a, still or animated: each frame is the whole logical screen as it looks after that
// frame's image has been drawn over what the previous frame left. Our own LZW decoder.
#include <algorithm>
#include <cstring>
#include <memory>

#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/files/internal.h"

namespace ui::image_files {

namespace {

constexpr int kMostCodes = 4096;

struct Screen {
    int32_t width = 0, height = 0;
    uint8_t global[256][4] = {};
    size_t global_size = 0;
    int background = -1;
};

// Codes least significant bit first, across the data sub-blocks of one image.
class Lzw {
public:
    explicit Lzw(int minimum) : minimum_(minimum), clear_(1 << minimum) {
        for (int code = 0; code < clear_; ++code) {
            suffix_[code] = static_cast<uint8_t>(code);
        }
        reset();
    }

    // Feeds one sub-block; `emit` takes each decoded byte and returns false when the image is full.
    template <typename Emit> int feed(const uint8_t* data, size_t size, Emit&& emit) {
        for (size_t i = 0; i < size; ++i) {
            bits_ |= static_cast<uint32_t>(data[i]) << count_;
            count_ += 8;
            while (count_ >= size_) {
                const int code = static_cast<int>(bits_ & ((1u << size_) - 1));
                bits_ >>= size_;
                count_ -= size_;
                if (code == clear_) {
                    reset();
                    continue;
                }
                if (code == clear_ + 1) {
                    // The rest of this sub-block is not image data.
                    bits_ = 0, count_ = 0;
                    return 0;
                }
                const int result = decode(code, emit);
                if (result != 0) {
                    return result;
                }
            }
        }
        return 0;
    }

private:
    void reset() {
        size_ = minimum_ + 1;
        next_ = clear_ + 2;
        previous_ = -1;
    }

    template <typename Emit> int decode(int code, Emit& emit) {
        if (code > next_) {
            return -1;
        }
        if (previous_ < 0) {
            // With a 12-bit minimum the next free code starts past the table: no string is there.
            if (code >= kMostCodes) {
                return -1;
            }
            first_ = suffix_[code];
            previous_ = code;
            return emit(first_) ? 0 : 1;
        }
        int top = 0, walk = code;
        if (code == next_) {
            if (next_ >= kMostCodes) {
                return -1;
            }
            stack_[top++] = first_;
            walk = previous_;
        }
        while (walk > clear_) {
            if (top >= kMostCodes || prefix_[walk] == walk) {
                return -1;
            }
            stack_[top++] = suffix_[walk];
            walk = prefix_[walk];
        }
        first_ = suffix_[walk];
        stack_[top++] = first_;
        // A full table decodes on without new entries until the encoder sends its clear.
        if (next_ < kMostCodes) {
            prefix_[next_] = static_cast<uint16_t>(previous_);
            suffix_[next_] = first_;
            ++next_;
            if (next_ == (1 << size_) && size_ < 12) {
                ++size_;
            }
        }
        previous_ = code;
        while (top > 0) {
            if (!emit(stack_[--top])) {
                return 1;
            }
        }
        return 0;
    }

    int minimum_, clear_;
    int size_ = 0, next_ = 0, previous_ = -1;
    uint8_t first_ = 0;
    uint32_t bits_ = 0;
    int count_ = 0;
    uint16_t prefix_[kMostCodes] = {};
    uint8_t suffix_[kMostCodes + 1] = {};
    uint8_t stack_[kMostCodes + 4] = {};
};

// One image's rows, drawn onto the canvas as the decoder produces them.
struct Rows {
    const Screen& screen;
    uint8_t* canvas;
    const uint8_t (*table)[4];
    size_t table_size;
    int transparent;
    int32_t left, top, width, height;
    bool interlaced;
    std::vector<uint8_t> row;
    size_t filled = 0;
    int32_t row_number = 0, drawn = 0, pass = 0;

    bool complete() const { return drawn >= height; }

    bool put(uint8_t index) {
        row[filled++] = index;
        if (filled < row.size()) {
            return true;
        }
        draw();
        filled = 0;
        return !complete();
    }

    void draw() {
        const int64_t y = static_cast<int64_t>(top) + row_number;
        if (y < screen.height && left < screen.width) {
            uint8_t* out = canvas + (static_cast<size_t>(y) * static_cast<size_t>(screen.width) + left) * 4;
            const int32_t count = std::min(width, screen.width - left);
            for (int32_t x = 0; x < count; ++x, out += 4) {
                const uint8_t index = row[static_cast<size_t>(x)];
                if (index == transparent) {
                    continue;
                }
                static const uint8_t undefined[4] = {0, 0, 0, 1};
                std::memcpy(out, index < table_size ? table[index] : undefined, 4);
            }
        }
        ++drawn;
        next_row();
    }

    void next_row() {
        if (!interlaced) {
            ++row_number;
            return;
        }
        static const int32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        row_number += step[pass];
        while (row_number >= height && pass < 3) {
            ++pass;
            row_number = start[pass];
        }
    }
};

bool read_table(Bytes& in, size_t entries, uint8_t (*table)[4]) {
    if (!in.has(entries * 3)) {
        return false;
    }
    for (size_t i = 0; i < entries; ++i) {
        table[i][0] = in.u8(), table[i][1] = in.u8(), table[i][2] = in.u8(), table[i][3] = 1;
    }
    return true;
}

// Skips sub-blocks up to and including the zero-size terminator.
void skip_blocks(Bytes& in) {
    while (in.has(1)) {
        const size_t size = in.u8();
        if (size == 0 || !in.has(size)) {
            in.at = size == 0 ? in.at : in.size;
            return;
        }
        in.at += size;
    }
}

struct GraphicControl {
    int transparent = -1, disposal = 0, delay = 0;
};

// Reads blocks up to the end of the next image: 0 with the frame (no pixels at the trailer), -1 when
// the data are malformed.
int _ui_gif_read_frame(Bytes& in, const Screen& screen, const std::vector<uint8_t>* start, Frame& frame,
                       GraphicControl& control) {
    control = GraphicControl{};
    frame = Frame{};
    while (in.has(1)) {
        const uint8_t introducer = in.u8();
        if (introducer == ';') {
            break;
        }
        if (introducer == '!') {
            const uint8_t label = in.u8();
            const size_t size = in.u8();
            if (!in.ok || size == 0) {
                continue;
            }
            if (!in.has(size)) {
                break;
            }
            if (label == 0xF9 && size >= 4) {
                const uint8_t* data = in.data + in.at;
                control.transparent = (data[0] & 1) ? data[3] : -1;
                control.disposal = (data[0] >> 2) & 7;
                control.delay = (data[1] | data[2] << 8) * 10;
            }
            in.at += size;
            skip_blocks(in);
            continue;
        }
        if (introducer != ',') {
            return -1;
        }
        if (!in.has(9)) {
            break;
        }
        Rows rows{screen, nullptr, screen.global, screen.global_size, control.transparent, 0, 0, 0, 0,
                  false,  {}};
        rows.left = in.u16(), rows.top = in.u16(), rows.width = in.u16(), rows.height = in.u16();
        const uint8_t packed = in.u8();
        rows.width = rows.width ? rows.width : screen.width;
        rows.height = rows.height ? rows.height : screen.height;
        rows.interlaced = (packed & 0x40) != 0;
        uint8_t local[256][4] = {};
        if (packed & 0x80) {
            rows.table_size = size_t{2} << (packed & 7);
            if (!read_table(in, rows.table_size, local)) {
                return -1;
            }
            rows.table = local;
        }
        frame.width = screen.width, frame.height = screen.height, frame.depth = 24;
        frame.flags = kRead;
        const size_t canvas_bytes = frame_bytes(screen.width, screen.height, 24);
        rows.row.resize(static_cast<size_t>(rows.width));
        const int minimum = in.u8();
        if (!in.ok) {
            frame.pixels.assign(canvas_bytes, 0);
            break;
        }
        if (minimum > 12) {
            frame = Frame{};
            return -1;
        }
        Lzw lzw(minimum);
        bool started = false;
        while (in.has(1)) {
            const size_t size = in.u8();
            if (size == 0) {
                break;
            }
            const size_t available = std::min(size, in.size - in.at);
            if (!started) {
                started = true;
                if (start) {
                    frame.pixels = *start;
                } else {
                    frame.pixels.resize(canvas_bytes);
                    const int fill = control.transparent >= 0 ? control.transparent
                                     : screen.background >= 0 ? screen.background
                                                              : 0;
                    uint8_t colour[4] = {0, 0, 0, 1};
                    if (static_cast<size_t>(fill) < rows.table_size) {
                        std::memcpy(colour, rows.table[fill], 4);
                    }
                    if (control.transparent >= 0) {
                        colour[3] |= 2;
                    }
                    for (size_t i = 0; i < frame.pixels.size(); i += 4) {
                        std::memcpy(&frame.pixels[i], colour, 4);
                    }
                }
                rows.canvas = frame.pixels.data();
            }
            if (!rows.complete() &&
                lzw.feed(in.data + in.at, available, [&](uint8_t b) { return rows.put(b); }) < 0) {
                frame = Frame{};
                return -1;
            }
            in.at += available;
        }
        if (!started) {
            frame.pixels.assign(canvas_bytes, 0);
        }
        break;
    }
    frame.delay = control.delay;
    return 0;
}

// The signature's rest: the logical screen and the global colour table; 0 or -1.
int _ui_gif_read_header(Bytes& in, Screen& screen) {
    screen.width = in.u16(), screen.height = in.u16();
    const uint8_t packed = in.u8();
    const uint8_t background = in.u8();
    in.u8();
    if (!in.ok || frame_bytes(screen.width, screen.height, 24) == 0) {
        return -1;
    }
    if (packed & 0x80) {
        screen.global_size = size_t{2} << (packed & 7);
        if (!read_table(in, screen.global_size, screen.global)) {
            return -1;
        }
        screen.background = background;
    }
    // Each code of at least one bit gives at most a table entry's worth of pixels: a screen larger
    // than the rest of the file could ever draw is a forged header, not an image.
    const uint64_t drawable = uint64_t(in.size - std::min(in.at, in.size)) * 8 * kMostCodes;
    if (uint64_t(screen.width) * uint64_t(screen.height) > drawable) {
        return -1;
    }
    return 0;
}

// The decoding state between the frames of one file: where the blocks go on, and the canvas the next
// frame starts from.
class GifReader final : public FrameReader {
public:
    GifReader(const uint8_t* data, size_t size) : in_{data, size, 6} {}

    int header() { return _ui_gif_read_header(in_, screen_); }

    int next(Frame& frame) override {
        if (delivered_) {
            // The disposal of the frame delivered last decides what the next one starts from: that
            // frame (0, 1), a background fill (2), or what that frame started from (3 and above).
            if (control_.disposal <= 1) {
                start_ = std::move(last_);
                has_start_ = true;
            } else if (control_.disposal == 2) {
                start_.clear();
                has_start_ = false;
            }
        }
        if (_ui_gif_read_frame(in_, screen_, has_start_ ? &start_ : nullptr, frame, control_) != 0) {
            return -1;
        }
        if (frame.pixels.empty()) {
            return 1;
        }
        delivered_ = true;
        last_ = frame.pixels;
        return 0;
    }

    bool more() const override { return in_.has(1); }
    size_t consumed() const override { return in_.at; }

private:
    Bytes in_;
    Screen screen_;
    GraphicControl control_;
    std::vector<uint8_t> start_, last_;
    bool has_start_ = false, delivered_ = false;
};

} // namespace

int start_gif(const uint8_t* data, size_t size, Frame& first, std::unique_ptr<FrameReader>* rest) {
    if (rest != nullptr) {
        rest->reset();
    }
    first = Frame{};
    if (size < 6 || std::memcmp(data, "GIF", 3) != 0 ||
        (std::memcmp(data + 3, "87a", 3) != 0 && std::memcmp(data + 3, "89a", 3) != 0)) {
        return -2;
    }
    auto reader = std::make_unique<GifReader>(data, size);
    if (reader->header() != 0 || reader->next(first) != 0) {
        first = Frame{};
        return -1;
    }
    if (rest != nullptr && reader->more()) {
        *rest = std::move(reader);
    }
    return 0;
}

int read_gif(const uint8_t* data, size_t size, std::vector<Frame>& frames, size_t max_frames) {
    return read_all(start_gif, data, size, frames, max_frames);
}

} // namespace ui::image_files
