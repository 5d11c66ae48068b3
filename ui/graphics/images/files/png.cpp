// PNG and animated PNG through libpng: the library decodes each frame's data, and the animation
// chunks, which the library does not know, are walked here and the frames composed on a canvas.
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

#include "ui/graphics/images/files/files.h"
#include "ui/graphics/images/files/internal.h"
#include "ui/graphics/images/files/libraries.h"

namespace ui::image_files {

namespace {

using detail::png_calls;
using detail::PngCalls;

// The carriage return in the signature is what a text-mode transfer removes. The second, shorter
// form is the signature after such a loss, which lets the reader tell a spoiled PNG from a file of
// another kind.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kLostReturn[7] = {0x89, 'P', 'N', 'G', '\n', 0x1A, '\n'};

// Packs four letters in the byte order that big32 reads from a file, so a chunk type compares as
// one number: IHDR is 0x49484452. The array of 5 counts the closing null, so a name of another
// length does not compile.
constexpr uint32_t type_of(const char (&name)[5]) {
    return static_cast<uint32_t>(name[0]) << 24 | static_cast<uint32_t>(name[1]) << 16 |
           static_cast<uint32_t>(name[2]) << 8 | static_cast<uint32_t>(name[3]);
}

uint32_t big32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t big16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void put_big32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Returns the running value without the final inversion, which put_chunk applies. The table is
// built on the first call and holds, for each byte value, the result of eight single-bit steps.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

// The length field counts the data alone, while the checksum covers the type and the data but not
// the length, hence the start taken after the length is written. An empty chunk takes 12 bytes.
void put_chunk(std::vector<uint8_t>& out, uint32_t type, const uint8_t* data, size_t size) {
    put_big32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    put_big32(out, type);
    out.insert(out.end(), data, data + size);
    put_big32(out, crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

// The data pointer refers into the caller's file bytes, which have to outlive the chunk.
struct Chunk {
    uint32_t type;
    const uint8_t* data;
    uint32_t length;
};

// Walks the chunks from the cursor: 1 with the first chunk of the wanted type (any type for 0), the
// cursor moved past it; 0 with the cursor unchanged. A chunk longer than the bytes left ends the walk,
// and so does the first empty chunk (the end chunk is one).
int _ui_png_find_chunk(const uint8_t** cursor, size_t* remaining, uint32_t wanted, Chunk& chunk) {
    const uint8_t* at = *cursor;
    size_t left = *remaining;
    // Twelve bytes are the least a chunk takes: four each for length, type and checksum. With that
    // much left, the subtraction below cannot wrap, so any length read from the file can be
    // compared. The checksum is not verified here.
    while (left >= 12) {
        const uint32_t length = big32(at);
        if (length > left - 12) {
            return 0;
        }
        const uint32_t type = big32(at + 4);
        if (length == 0) {
            return 0;
        }
        const size_t whole = 12 + static_cast<size_t>(length);
        if (wanted == 0 || type == wanted) {
            chunk = {type, at + 8, length};
            *cursor = at + whole;
            *remaining = left - whole;
            return 1;
        }
        at += whole;
        left -= whole;
    }
    return 0;
}

// The chunks after the signature.
std::vector<Chunk> walk_chunks(const uint8_t* data, size_t size) {
    std::vector<Chunk> chunks;
    const uint8_t* cursor = data + 8;
    size_t remaining = size - 8;
    Chunk chunk{};
    while (_ui_png_find_chunk(&cursor, &remaining, 0, chunk) == 1) {
        chunks.push_back(chunk);
    }
    return chunks;
}

// One image as the library delivers it: rows of `channels` bytes a pixel.
struct Decoded {
    uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
};

// Holds what the callbacks need: the calls, the unread bytes (at never passes size) and the place
// to which an error jumps.
struct PngSource {
    const PngCalls* png;
    const uint8_t* data;
    size_t size;
    size_t at;
    std::jmp_buf jump;
};

// libpng requires that an error handler does not return, so this one jumps to the setjmp in
// decode_stream, which frees the structures and reports -1. The message is dropped.
void quiet_error(png_structp png, png_const_charp) {
    auto* source = static_cast<PngSource*>(png_calls()->png_get_error_ptr(png));
    std::longjmp(source->jump, 1);
}
void quiet_warning(png_structp, png_const_charp) {}

// A short read fails the image instead of handing the library bytes that are not there.
void read_bytes(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<PngSource*>(png_calls()->png_get_io_ptr(png));
    // The subtraction cannot wrap because at stays within size, whereas adding length to at could
    // overflow. png_error does not come back, so the copy below is not reached.
    if (length > source->size - source->at) {
        source->png->png_error(png, "file cut short");
    }
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// Decodes a whole PNG stream: 16 bits stripped to 8, palettes, low gray depths and transparency
// chunks expanded. No object with a destructor lives here, since errors jump back into it.
int decode_stream(const uint8_t* data, size_t size, Decoded& out) {
    const PngCalls* png = png_calls();
    if (png == nullptr) {
        return -1;
    }
    PngSource source{png, data, size, 0, {}};
    png_structp read =
        png->png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, quiet_error, quiet_warning);
    if (read == nullptr) {
        return -1;
    }
    png_infop info = png->png_create_info_struct(read);
    if (info == nullptr) {
        png->png_destroy_read_struct(&read, nullptr, nullptr);
        return -1;
    }
    // read and info are set before this point and do not change after it, so their values are
    // still defined when an error jumps back. Errors raised inside libpng and by the row check
    // below both end here.
    if (setjmp(source.jump)) {
        png->png_destroy_read_struct(&read, &info, nullptr);
        return -1;
    }
    png->png_set_read_fn(read, &source, read_bytes);
    // The limits have to be set before the header is read, because libpng checks the size at that
    // moment, ahead of the pixel allocation below.
    png->png_set_user_limits(read, kMaxSide, kMaxSide);
    png->png_read_info(read, info);
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    png->png_get_IHDR(read, info, &width, &height, &bit_depth, &colour_type, nullptr, nullptr, nullptr);
    if (bit_depth == 16) {
        png->png_set_strip_16(read);
    }
    if (colour_type == PNG_COLOR_TYPE_PALETTE || bit_depth < 8 ||
        png->png_get_valid(read, info, PNG_INFO_tRNS)) {
        png->png_set_expand(read);
    }
    // png_read_image makes the passes of an interlaced image itself, but needs this call first;
    // the pass count it returns is not needed.
    png->png_set_interlace_handling(read);
    // The transformations must be requested before this call, and the channel count and row size
    // read after it, as it makes the info describe the converted rows: a palette image then
    // reports 3 or 4 channels instead of 1.
    png->png_read_update_info(read, info);
    out.width = width, out.height = height;
    out.channels = png->png_get_channels(read, info);
    const size_t row = png->png_get_rowbytes(read, info);
    if (out.channels < 1 || out.channels > 4 || row < static_cast<size_t>(width) * out.channels) {
        png->png_error(read, "unexpected row layout");
    }
    // These buffers belong to the caller, so a jump out of the library skips no destructor. After
    // a failure they may hold part of an image, and read_frame then drops the result.
    out.pixels.resize(row * height);
    out.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        out.rows[y] = out.pixels.data() + row * y;
    }
    png->png_read_image(read, out.rows.data());
    png->png_destroy_read_struct(&read, &info, nullptr);
    return 0;
}

// The stream libpng reads for a frame held in animation chunks: the file's header with the frame's
// size, the chunks before the image data (palette, transparency), the frame's data and an end.
std::vector<uint8_t> frame_stream(const std::vector<Chunk>& chunks, uint32_t width, uint32_t height,
                                  const std::vector<const Chunk*>& data) {
    std::vector<uint8_t> out(kPngSignature, kPngSignature + 8);
    for (const Chunk& chunk : chunks) {
        if (chunk.type == type_of("IDAT")) {
            break;
        }
        // The first eight header bytes are the width and height, high byte first, and are replaced
        // by the frame's: 300 becomes 0, 0, 1, 44. The other five, which give the pixel format,
        // stay as in the file. put_chunk computes a new checksum, as the old one no longer fits.
        if (chunk.type == type_of("IHDR") && chunk.length == 13) {
            uint8_t header[13];
            std::memcpy(header, chunk.data, 13);
            for (int i = 0; i < 4; ++i) {
                header[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
                header[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
            }
            put_chunk(out, chunk.type, header, 13);
        } else if (chunk.type != type_of("acTL") && chunk.type != type_of("fcTL") &&
                   chunk.type != type_of("fdAT")) {
            put_chunk(out, chunk.type, chunk.data, chunk.length);
        }
    }
    for (const Chunk* chunk : data) {
        // The first four bytes of an fdAT chunk are its sequence number, which an IDAT chunk does
        // not have. The pieces were chosen with a length of at least 4, so the subtraction cannot
        // wrap.
        put_chunk(out, type_of("IDAT"), chunk->data + 4, chunk->length - 4);
    }
    put_chunk(out, type_of("IEND"), nullptr, 0);
    return out;
}

struct FrameRegion {
    int64_t x = 0, y = 0, width = 0, height = 0;
};

// Draws a decoded frame onto the canvas at the region, blending when asked and the rows have alpha.
void compose(const Decoded& decoded, const FrameRegion& region, int blend, int32_t canvas_width,
             int32_t canvas_height, uint8_t* canvas) {
    // The smallest of the decoded, declared and remaining canvas sizes keeps both reads and writes
    // in bounds. An offset past the edge gives a negative count and draws nothing; offsets are
    // never negative, since read_control clamps them.
    const int64_t rows = std::min<int64_t>({decoded.height, region.height, canvas_height - region.y});
    const int64_t columns = std::min<int64_t>({decoded.width, region.width, canvas_width - region.x});
    for (int64_t r = 0; r < rows; ++r) {
        const uint8_t* in = decoded.rows[static_cast<size_t>(r)];
        uint8_t* out = canvas + (static_cast<size_t>(region.y + r) * static_cast<size_t>(canvas_width) +
                                 static_cast<size_t>(region.x)) *
                                    4;
        for (int64_t x = 0; x < columns; ++x, out += 4, in += decoded.channels) {
            switch (decoded.channels) {
            case 4:
                if (blend == 1) {
                    const unsigned a = in[3];
                    // A fully transparent pixel leaves the canvas as it is. Otherwise the colours
                    // are mixed by the frame's alpha: 200 at alpha 128 over 100 gives (100 * 127 +
                    // 200 * 128) / 255 = 150, and over an opaque pixel the alpha stays 128 + 127 =
                    // 255.
                    if (a > 0) {
                        for (int c = 0; c < 3; ++c) {
                            out[c] = static_cast<uint8_t>((out[c] * (255 - a) + in[c] * a) / 255);
                        }
                        out[3] = static_cast<uint8_t>(a + out[3] * (255 - a) / 255);
                    }
                } else {
                    std::memcpy(out, in, 4);
                }
                break;
            case 3:
                // Frames without four channels are delivered at depth 24, where the fourth byte is
                // the flag for a pixel with its own colour and not an alpha.
                out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 1;
                break;
            default:
                // One or two channels: the gray value fills all three colours, and a second
                // channel is stepped over.
                out[0] = out[1] = out[2] = in[0], out[3] = 1;
            }
        }
    }
}

struct FrameControl {
    uint32_t sequence;
    FrameRegion region;
    int dispose, blend;
    int32_t delay;
};

// Returns false, with the control untouched, for a chunk of another length than 26 bytes.
bool read_control(const Chunk& chunk, FrameControl& control) {
    if (chunk.length != 26) {
        return false;
    }
    const uint8_t* d = chunk.data;
    control.sequence = big32(d);
    // Sizes of 2^31 or more turn negative through the signed cast, and read_frame replaces them,
    // like 0, by the image's size. Offsets that turn negative become 0.
    control.region.width = static_cast<int32_t>(big32(d + 4));
    control.region.height = static_cast<int32_t>(big32(d + 8));
    control.region.x = std::max<int64_t>(0, static_cast<int32_t>(big32(d + 12)));
    control.region.y = std::max<int64_t>(0, static_cast<int32_t>(big32(d + 16)));
    // The delay is a fraction of a second turned into milliseconds, rounded down: 1/30 gives 33. A
    // denominator of 0 counts as 100, so 5/0 gives 50. The largest product, 65535 * 1000, fits in
    // 32 bits.
    const uint32_t denominator = big16(d + 22) ? big16(d + 22) : 100;
    control.delay = static_cast<int32_t>(big16(d + 20) * 1000u / denominator);
    control.dispose = d[24];
    control.blend = d[25];
    return true;
}

class PngReader;
int _ui_png_read_frame(PngReader& state, Frame& frame);

// The decoding state between the frames of one file: the chunks, where the animation stands and the
// canvas the next frame starts from.
class PngReader final : public FrameReader {
public:
    // The reader keeps the data pointer, and its chunks point into the same bytes, so the file's
    // memory must stay valid as long as the reader lives.
    PngReader(const uint8_t* data, size_t size, std::vector<Chunk> chunks, int64_t width, int64_t height,
              size_t frame_count)
        : data_(data), size_(size), chunks_(std::move(chunks)), width_(width), height_(height),
          canvas_bytes_(frame_bytes(width, height, 32)), frame_count_(frame_count) {}

    int next(Frame& frame) override { return _ui_png_read_frame(*this, frame); }
    bool more() const override { return k_ < frame_count_; }
    // The next frame onto a new canvas; 0, 1 after the last, -1.
    int read_frame(Frame& frame);
    size_t consumed() const override { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
    std::vector<Chunk> chunks_;
    int64_t width_, height_;
    size_t canvas_bytes_, frame_count_;
    // k_ is the number of frames asked for so far and expected_ the lowest sequence number the
    // next control chunk may have. start_ is the canvas the next frame is drawn on, valid when
    // has_start_ is set, and last_ a copy of the frame delivered last.
    size_t k_ = 0;
    uint32_t expected_ = 0;
    int last_dispose_ = 0;
    bool has_start_ = false;
    std::vector<uint8_t> start_, last_;
    Decoded decoded_;
};

int _ui_png_read_frame(PngReader& state, Frame& frame) {
    return state.read_frame(frame);
}

int PngReader::read_frame(Frame& frame) {
    frame = Frame{};
    if (k_ >= frame_count_) {
        return 1;
    }
    // The position moves on before any work, so a frame that fails is not tried again.
    const size_t k = k_++;
    if (k > 0) {
        // The dispose operation of the frame delivered last decides what the next one starts from.
        if (last_dispose_ == 0) {
            start_ = std::move(last_);
            has_start_ = true;
        } else if (last_dispose_ == 1) {
            has_start_ = false;
        }
    }
    // Without a control chunk a frame covers the whole image, replaces what was there and has no
    // delay.
    FrameControl control{0, {0, 0, width_, height_}, 0, 0, 0};
    std::vector<const Chunk*> pieces;
    bool found = false;
    if (frame_count_ > 1) {
        for (const Chunk& chunk : chunks_) {
            FrameControl candidate;
            // The scan starts at the front each time; the sequence test is what skips the control
            // chunks of earlier frames.
            if (chunk.type == type_of("fcTL") && read_control(chunk, candidate) &&
                candidate.sequence >= expected_) {
                control = candidate;
                found = true;
                break;
            }
        }
    }
    if (found) {
        expected_ = control.sequence + 1;
        // The frame's data run up to the next frame's control chunk, or to the last data chunk.
        uint64_t limit = UINT64_MAX, last = expected_;
        size_t data_chunks = 0;
        for (const Chunk& chunk : chunks_) {
            if (chunk.type == type_of("fcTL") && chunk.length == 26 && big32(chunk.data) > control.sequence) {
                limit = std::min<uint64_t>(limit, big32(chunk.data));
            }
            if (chunk.type == type_of("fdAT") && chunk.length >= 4) {
                last = std::max<uint64_t>(last, uint64_t{big32(chunk.data)} + 1);
                ++data_chunks;
            }
        }
        if (limit == UINT64_MAX) {
            limit = last;
        }
        // Each number in the range needs a data chunk of its own, so a range wider than the count
        // of such chunks must have a gap. Testing this first keeps a forged sequence number from
        // driving the loop below through billions of steps. The inner minimum stops the
        // subtraction from wrapping.
        if (limit - std::min<uint64_t>(limit, expected_) > data_chunks) {
            return -1;
        }
        for (uint64_t sequence = expected_; sequence < limit; ++sequence) {
            const Chunk* piece = nullptr;
            for (const Chunk& chunk : chunks_) {
                if (chunk.type == type_of("fdAT") && chunk.length >= 4 && big32(chunk.data) == sequence) {
                    piece = &chunk;
                    break;
                }
            }
            // A gap in the numbering fails the frame, since its compressed data would be
            // incomplete.
            if (piece == nullptr) {
                return -1;
            }
            pieces.push_back(piece);
        }
        if (control.region.width <= 0) {
            control.region.width = width_;
        }
        if (control.region.height <= 0) {
            control.region.height = height_;
        }
        // The first frame always covers the whole image.
        if (k == 0) {
            control.region = {0, 0, width_, height_};
        }
    } else if (k > 0) {
        return -1;
    }
    int result = 0;
    // A first frame with pieces comes from a file whose IDAT image is not part of the animation.
    // Without pieces the first frame is the IDAT image, and the whole file is decoded as it
    // stands.
    if (!pieces.empty()) {
        const auto stream =
            frame_stream(chunks_, static_cast<uint32_t>(std::min<int64_t>(control.region.width, kMaxSide)),
                         static_cast<uint32_t>(std::min<int64_t>(control.region.height, kMaxSide)), pieces);
        result = decode_stream(stream.data(), stream.size(), decoded_);
    } else if (k == 0) {
        result = decode_stream(data_, size_, decoded_);
    } else {
        result = -1;
    }
    if (result != 0) {
        return -1;
    }
    frame.flags = kRead;
    frame.width = static_cast<int32_t>(width_), frame.height = static_cast<int32_t>(height_);
    frame.depth = decoded_.channels == 4 ? 32 : 24;
    frame.delay = control.delay;
    last_dispose_ = control.dispose;
    // The size of the buffer is compared too, so the move below can hand over nothing but a
    // complete canvas.
    const bool whole = decoded_.width == width_ && decoded_.height == height_ && decoded_.channels == 4 &&
                       decoded_.pixels.size() == canvas_bytes_;
    if (k == 0 && whole && control.blend == 0) {
        // A first frame drawn as it stands is already the frame's pixels.
        frame.pixels = std::move(decoded_.pixels);
    } else {
        if (has_start_) {
            frame.pixels = start_;
        } else {
            frame.pixels.assign(canvas_bytes_, 0);
        }
        compose(decoded_, control.region, control.blend, frame.width, frame.height, frame.pixels.data());
    }
    // Only an animation's next frame can start from this one.
    if (k_ < frame_count_) {
        last_ = frame.pixels;
    }
    return 0;
}

} // namespace

namespace {

// The signature, the header and the number of frames: -1 for a signature spoiled by a text transfer or
// a header that does not read, -2 for no PNG file. Only one frame is read without `animation`.
int _ui_png_read_start(const uint8_t* data, size_t size, bool animation, std::unique_ptr<PngReader>& state) {
    // Tested before the full signature, which such a file also fails: the other way round it would
    // be reported as no PNG at all.
    if (size >= 7 && std::memcmp(data, kLostReturn, 7) == 0) {
        return -1;
    }
    if (size < 8 || std::memcmp(data, kPngSignature, 8) != 0) {
        return -2;
    }
    // The signature test above guarantees the 8 bytes that the walk skips.
    std::vector<Chunk> chunks = walk_chunks(data, size);
    if (chunks.empty() || chunks.front().type != type_of("IHDR") || chunks.front().length != 13) {
        return -1;
    }
    const int64_t width = big32(chunks.front().data), height = big32(chunks.front().data + 4);
    // A size for which no canvas can be computed is refused here, before the reader is built and
    // allocates one.
    if (frame_bytes(width, height, 32) == 0) {
        return -1;
    }
    size_t frame_count = 1;
    const uint8_t* cursor = data + 8;
    size_t remaining = size - 8;
    Chunk control{};
    if (animation && _ui_png_find_chunk(&cursor, &remaining, type_of("acTL"), control) == 1 &&
        control.length == 8) {
        // The count is the file's own claim and at least 1. Nothing is allocated from it; if it is
        // too high, read_frame fails at the first frame without a control chunk.
        frame_count = std::max<uint32_t>(1, big32(control.data));
    }
    state = std::make_unique<PngReader>(data, size, std::move(chunks), width, height, frame_count);
    return 0;
}

} // namespace

// A null rest asks for a still image, so the animation chunks are not looked at. Otherwise rest
// receives the reader when more frames follow the first, and is empty after a failure or for a
// single frame. The reader refers to data, which must outlive it. Returns 0, or the -1 and -2 of
// _ui_png_read_start.
int start_png(const uint8_t* data, size_t size, Frame& first, std::unique_ptr<FrameReader>* rest) {
    if (rest != nullptr) {
        rest->reset();
    }
    first = Frame{};
    std::unique_ptr<PngReader> reader;
    if (const int started = _ui_png_read_start(data, size, rest != nullptr, reader); started != 0) {
        return started;
    }
    if (_ui_png_read_frame(*reader, first) != 0) {
        first = Frame{};
        return -1;
    }
    if (rest != nullptr && reader->more()) {
        *rest = std::move(reader);
    }
    return 0;
}

int read_png(const uint8_t* data, size_t size, std::vector<Frame>& frames, size_t max_frames) {
    return read_all(start_png, data, size, frames, max_frames);
}

namespace {

// The output belongs to the caller of encode_rows; the sink only points to it.
struct PngSink {
    std::vector<uint8_t>* out;
    std::jmp_buf jump;
};

void write_error(png_structp png, png_const_charp) {
    auto* sink = static_cast<PngSink*>(png_calls()->png_get_error_ptr(png));
    std::longjmp(sink->jump, 1);
}

void write_bytes(png_structp png, png_bytep data, size_t length) {
    auto* sink = static_cast<PngSink*>(png_calls()->png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + length);
}

// The bytes go straight into a vector, so there is nothing to flush.
void flush_nothing(png_structp) {}

// Writes rows prepared by the caller; errors jump back here.
int encode_rows(int32_t width, int32_t height, int channels, std::vector<png_bytep>& rows,
                std::vector<uint8_t>& out) {
    const PngCalls* png = png_calls();
    if (png == nullptr) {
        return -1;
    }
    PngSink sink{&out, {}};
    png_structp write =
        png->png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, write_error, quiet_warning);
    if (write == nullptr) {
        return -1;
    }
    png_infop info = png->png_create_info_struct(write);
    if (info == nullptr) {
        png->png_destroy_write_struct(&write, nullptr);
        return -1;
    }
    // As in decoding, the library's pointers are set before this and the vectors are the caller's,
    // so a jump back skips no destructor. The output may hold part of a file by then, which
    // _ui_png_write clears.
    if (setjmp(sink.jump)) {
        png->png_destroy_write_struct(&write, &info);
        return -1;
    }
    png->png_set_write_fn(write, &sink, write_bytes, flush_nothing);
    // The rows must already be 8 bits a channel in the order red, green, blue and, for four
    // channels, alpha, with one row for each line of the height.
    png->png_set_IHDR(write, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                      channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                      PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png->png_write_info(write, info);
    for (png_bytep row : rows) {
        png->png_write_row(write, row);
    }
    // Writes the closing chunk; without it the file would be cut short.
    png->png_write_end(write, info);
    png->png_destroy_write_struct(&write, &info);
    return 0;
}

} // namespace

// Here depth is the depth of the file, 24 or 32, and independent of the frame's own. On failure
// the result is -1 and the output empty.
int _ui_png_write(const Frame& frame, const Colours& colours, int depth, std::vector<uint8_t>& out) {
    out.clear();
    const size_t total = frame_bytes(frame.width, frame.height, frame.depth);
    if (total == 0 || frame.pixels.size() < total || (depth != 24 && depth != 32)) {
        return -1;
    }
    const size_t width = static_cast<size_t>(frame.width);
    const int channels = depth / 8;
    std::vector<uint8_t> packed;
    std::vector<png_bytep> rows(static_cast<size_t>(frame.height));
    // Rows that already have the file's layout are handed over in place, without a copy. The
    // const_cast serves the row type only: encode_rows passes the rows to png_write_row, which
    // reads them.
    if (frame.depth == 32 && depth == 32) {
        for (size_t y = 0; y < rows.size(); ++y) {
            rows[y] = const_cast<png_bytep>(frame.pixels.data() + y * width * 4);
        }
    } else {
        // Sized once before any row pointer is taken, since growing it later would leave the
        // earlier pointers dangling.
        packed.resize(width * channels * rows.size());
        std::vector<uint8_t> rgba(width * 4);
        for (size_t y = 0; y < rows.size(); ++y) {
            row_to_rgba(frame, static_cast<int32_t>(y), colours, rgba.data());
            uint8_t* dst = packed.data() + y * width * channels;
            for (size_t x = 0; x < width; ++x) {
                // With three channels the copy stops before the fourth byte, so a file of depth 24
                // loses the alpha.
                std::memcpy(dst + x * channels, rgba.data() + 4 * x, static_cast<size_t>(channels));
            }
            rows[y] = dst;
        }
    }
    out.reserve(1024);
    const int result = encode_rows(frame.width, frame.height, channels, rows, out);
    if (result != 0) {
        out.clear();
    }
    return result;
}

} // namespace ui::image_files
