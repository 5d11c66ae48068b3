// Image files as bytes: the readers turn a file's bytes into frames and the writers turn a frame into
// a file's bytes. No image table here: a frame carries its own pixels in the layouts of the image
// table (one byte per pixel up to depth 8, four bytes at depth 24 and 32), so the table takes a frame
// by copying its fields. Every reader checks lengths, offsets and counts against the bytes it has and
// against the size cap before it reads or allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui::image_files {

// Largest width and height a reader accepts.
inline constexpr int32_t kMaxSide = 16384;
// The delay of a frame that states none.
inline constexpr int32_t kNoDelay = 2147483647;

// Flag bits of a frame, as the image table's frame record has them.
inline constexpr int32_t kWidth = 0x01;
inline constexpr int32_t kHeight = 0x02;
inline constexpr int32_t kDepth = 0x04;
inline constexpr int32_t kHotspot = 0x08;
inline constexpr int32_t kPixels = 0x10;
inline constexpr int32_t kRead = kWidth | kHeight | kDepth | kPixels;

// One image of a file. Depth 24 pixels are red, green, blue and a flag byte (bit 0 set: a direct
// colour, bit 1 then transparent; clear: byte 0 a colour index); depth 32 pixels red, green, blue
// and alpha; below that a byte per pixel, 255 transparent.
struct Frame {
    int32_t flags = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t hot_x = -1;
    int32_t hot_y = -1;
    // Milliseconds before the next frame of an animation; kNoDelay for a still image.
    int32_t delay = kNoDelay;
    std::vector<uint8_t> pixels;
};

// The toolkit's 256 colours as red, green and blue, which pixels holding colour indices refer to.
struct Colours {
    uint8_t rgb[256][3];
};

// Bytes per pixel of a depth: 1 up to depth 8, else 4.
inline size_t pixel_bytes(int32_t depth) {
    return depth > 8 ? 4 : 1;
}
// Width × height × bytes per pixel, or 0 when a side is outside 1..kMaxSide.
size_t frame_bytes(int64_t width, int64_t height, int32_t depth);
// The colour index of an entry of the standard palette of a depth from 1 to 4.
int standard_palette(int32_t depth, int entry);

// Readers: 0 with at least one frame, -2 when the bytes are not of the format, -1 when they are but
// cannot be read. `max_frames` stops an animation early (0: all frames).

// The rest of a file of several frames, read one frame a call; the bytes must outlive it.
class FrameReader {
public:
    virtual ~FrameReader() = default;
    // 0 with the next frame, 1 when none is left, -1 when the next one cannot be read.
    virtual int next(Frame& frame) = 0;
    // Whether a further frame may follow.
    virtual bool more() const = 0;
    // The bytes read so far.
    virtual size_t consumed() const = 0;
};
// The first frame of an animation or an icon file, with the reader of the others in `rest` when some
// may follow; without `rest` only the first frame is read. Results as the readers'.
using StartFrames = int (*)(const uint8_t* data, size_t size, Frame& first,
                            std::unique_ptr<FrameReader>* rest);
int start_gif(const uint8_t* data, size_t size, Frame& first, std::unique_ptr<FrameReader>* rest);
int start_png(const uint8_t* data, size_t size, Frame& first, std::unique_ptr<FrameReader>* rest);
int start_ico(const uint8_t* data, size_t size, Frame& first, std::unique_ptr<FrameReader>* rest);
// Every frame through one of the above; a frame that cannot be read ends the list after the first.
int read_all(StartFrames start, const uint8_t* data, size_t size, std::vector<Frame>& frames,
             size_t max_frames);

// The toolkit's image text. `consumed` receives the characters read, so that a caller can read
// several images from one text.
int _ui_image_text_read(const char* text, size_t length, Frame& frame, size_t* consumed = nullptr);
int read_bmp(const uint8_t* data, size_t size, Frame& frame);
// Icons and cursors: the 32 × 32 image (or the last one) first, then every image in file order.
int read_ico(const uint8_t* data, size_t size, std::vector<Frame>& frames);
int _ui_pcx_read(const uint8_t* data, size_t size, const Colours& colours, Frame& frame);
int read_gif(const uint8_t* data, size_t size, std::vector<Frame>& frames, size_t max_frames = 0);
int read_png(const uint8_t* data, size_t size, std::vector<Frame>& frames, size_t max_frames = 0);
int _ui_jpeg_read(const uint8_t* data, size_t size, Frame& frame);

// Writers: 0 with the file's bytes in `out`, -1 when the frame cannot be written so.
int _ui_image_text_write(const char* name, const Frame& frame, std::string& out);
int _ui_bmp_write(const Frame& frame, const Colours& colours, std::vector<uint8_t>& out);
int _ui_ico_write_dib(const Frame& frame, const Colours& colours, bool cursor, std::vector<uint8_t>& out);
int _ui_ico_write_png(const Frame& frame, const Colours& colours, bool cursor, std::vector<uint8_t>& out);
// Run-length coding can be switched off, each byte then written as a run of one.
int _ui_pcx_write(const Frame& frame, const Colours& colours, std::vector<uint8_t>& out, bool runs = true);
// `depth` 24 writes red, green and blue; 32 adds alpha.
int _ui_png_write(const Frame& frame, const Colours& colours, int depth, std::vector<uint8_t>& out);
// At quality 100 with baseline tables.
int _ui_jpeg_write(const Frame& frame, const Colours& colours, std::vector<uint8_t>& out);

// Red, green, blue and alpha of each pixel of a row, colour indices looked up and transparency as
// alpha 0.
void row_to_rgba(const Frame& frame, int32_t row, const Colours& colours, uint8_t* out);
// True when no pixel of the frame is transparent or partly so.
bool opaque(const Frame& frame);

} // namespace ui::image_files
