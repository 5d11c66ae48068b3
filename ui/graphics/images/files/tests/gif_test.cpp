// GIF frames against giflib: the library decodes each image's indices and the test composes them on
// the screen the way an animation shows them.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "ui/graphics/images/files/tests/image_files.h"

namespace ui::image_files {
namespace {

using testing::fixture;

// The read position in a buffer that it does not own; the vector must outlive the giflib handle
// that reads through it.
struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// Input callback for giflib, which hands back the pointer given to `DGifOpen` as `UserData`. At
// the end of the bytes it returns a short count or 0, which giflib takes as a failed read. `at`
// never passes the size, so the subtraction cannot wrap.
int read_memory(GifFileType* gif, GifByteType* out, int length) {
    auto* memory = static_cast<Memory*>(gif->UserData);
    const size_t count = std::min(static_cast<size_t>(length), memory->bytes->size() - memory->at);
    std::memcpy(out, memory->bytes->data() + memory->at, count);
    memory->at += count;
    return static_cast<int>(count);
}

// giflib's images composed frame by frame on a screen that starts as a background fill: disposal 2
// starts the next frame from a new fill of the whole screen, 3 and above from what this frame
// started from, anything else from this frame.
std::vector<std::vector<uint8_t>> reference_frames(const std::vector<uint8_t>& bytes) {
    Memory memory{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, read_memory, &error);
    EXPECT_NE(gif, nullptr);
    // Decodes the whole file at once and puts interlaced rows back in top-to-bottom order, so the
    // loops below can index `RasterBits` by plain row and column.
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    const size_t w = static_cast<size_t>(gif->SWidth), h = static_cast<size_t>(gif->SHeight);
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> start;
    // `fill` and `start` carry the disposal result from one frame to the next; `start` is read
    // only while `fill` is false.
    bool fill = true;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control{};
        // Index 0 is a valid colour, so a merely zeroed block would make it transparent in images
        // without a control block.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        // An image's own colour table takes precedence over the global one.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        std::vector<uint8_t> canvas(w * h * 4);
        if (fill) {
            // The fill uses this frame's own transparent index when it has one, otherwise the
            // screen's background index. The fourth byte records which: 3 for transparent, 1 for
            // opaque.
            const int index = control.TransparentColor != NO_TRANSPARENT_COLOR ? control.TransparentColor
                                                                               : gif->SBackGroundColor;
            const GifColorType colour = map->Colors[index];
            for (size_t p = 0; p < w * h; ++p) {
                canvas[4 * p] = colour.Red, canvas[4 * p + 1] = colour.Green, canvas[4 * p + 2] = colour.Blue;
                canvas[4 * p + 3] = control.TransparentColor != NO_TRANSPARENT_COLOR ? 3 : 1;
            }
        } else {
            canvas = start;
        }
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                const size_t cx = static_cast<size_t>(d.Left + x), cy = static_cast<size_t>(d.Top + y);
                // A transparent index leaves what the canvas already shows, and parts of an image
                // beyond the screen are dropped.
                if (index == control.TransparentColor || cx >= w || cy >= h) {
                    continue;
                }
                uint8_t* p = canvas.data() + 4 * (cy * w + cx);
                p[0] = map->Colors[index].Red, p[1] = map->Colors[index].Green,
                p[2] = map->Colors[index].Blue;
                p[3] = 1;
            }
        }
        frames.push_back(canvas);
        // Disposal 3 and above changes neither variable, so the next frame starts just as this one
        // did. After disposals 2 and 3, for example, `fill` is still true and the third frame
        // starts from a fill.
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            fill = true;
        } else if (control.DisposalMode < DISPOSE_PREVIOUS) {
            fill = false;
            start = canvas;
        }
    }
    // Closing frees the saved images and colour maps; the canvases are copies and stay valid.
    DGifCloseFile(gif, &error);
    return frames;
}

// Comparing whole pixels covers the fourth byte too, so transparency has to agree with the
// composed reference as well as colour.
TEST(GifFiles, ComposeFramesLikeGiflib) {
    for (const char* name : {"three_frames.gif", "transparent.gif", "interlaced.gif"}) {
        const auto bytes = fixture(name);
        std::vector<Frame> frames;
        ASSERT_EQ(read_gif(bytes.data(), bytes.size(), frames), 0) << name;
        const auto expected = reference_frames(bytes);
        ASSERT_EQ(frames.size(), expected.size()) << name;
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].depth, 24);
            EXPECT_EQ(frames[i].pixels, expected[i]) << name << " frame " << i;
        }
    }
}

// Points at the four bytes of one pixel, which must lie inside the frame. In a frame 20 wide, (5,
// 5) is at 4 * 105 = 420.
const uint8_t* at(const Frame& frame, int x, int y) {
    return frame.pixels.data() + 4 * (y * frame.width + x);
}

// Output callback for giflib: appends to the vector passed to `EGifOpen`. Returning less than
// `length` would count as a failed write.
int write_memory(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Two frames of 100 × 80 from 64 colours, written by giflib, so that the codes grow to 12 bits and the
// table is cleared as a full table asks.
std::vector<uint8_t> giflib_file() {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_memory, &error);
    GifColorType colours[64];
    for (int i = 0; i < 64; ++i) {
        colours[i] = {static_cast<GifByteType>(i * 4), static_cast<GifByteType>(i * 3),
                      static_cast<GifByteType>(i)};
    }
    ColorMapObject* map = GifMakeMapObject(64, colours);
    EGifPutScreenDesc(gif, 100, 80, 6, 0, map);
    std::vector<GifPixelType> line(100);
    for (int frame = 0; frame < 2; ++frame) {
        // The second image is 80 × 70 at (10, 5), so it ends at (90, 75), inside the screen, and
        // leaves a border of the first frame's result.
        EGifPutImageDesc(gif, frame * 10, frame * 5, 100 - frame * 20, 80 - frame * 10, false, nullptr);
        for (int y = 0; y < 80 - frame * 10; ++y) {
            for (int x = 0; x < 100 - frame * 20; ++x) {
                // Mixing squares and exclusive-or avoids long repeats, so new table entries keep
                // coming; `% 64` keeps each index inside the colour map.
                line[static_cast<size_t>(x)] = static_cast<GifPixelType>((x * x + y * 7 + (x ^ y)) % 64);
            }
            EGifPutLine(gif, line.data(), 100 - frame * 20);
        }
    }
    // The trailer is written on closing, so `out` is complete only after this call.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// An LZW stream that fills the code table and then goes on without a clear, as encoders may.
std::vector<uint8_t> deferred_clear_file(const std::vector<uint8_t>& indices, int width, int height) {
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    int count = 0, size = 9;
    // Packs codes from the lowest bit up. The 9-bit clear code 256 gives a byte 0x00 and leaves a
    // single 1 bit, so the next code starts at bit 1. At most 7 bits wait here, and 7 + 12 fit
    // easily in 32.
    const auto put = [&](int code) {
        bits |= static_cast<uint32_t>(code) << count;
        count += size;
        while (count >= 8) {
            data.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    std::map<std::pair<int, int>, int> table;
    // 256 is the clear code and 257 the end code, so new entries start at 258. `indices` must not
    // be empty.
    int next = 258, prefix = indices[0];
    put(256);
    for (size_t i = 1; i < indices.size(); ++i) {
        const auto found = table.find({prefix, indices[i]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        put(prefix);
        // Once 4095 is assigned nothing more is added and no clear is sent; the remaining codes go
        // out at 12 bits from the table as it stands.
        if (next < 4096) {
            table[{prefix, indices[i]}] = next++;
            // The decoder's table is one entry behind, so the width grows when code 512 itself is
            // added, not 511: the next code then takes 10 bits. The same happens at 1024 and 2048.
            if (next - 1 == (1 << size) && size < 12) {
                ++size;
            }
        }
        prefix = indices[i];
    }
    // The last match is still pending when the loop ends. The end code follows it, and the final
    // partial byte is flushed.
    put(prefix);
    put(257);
    if (count > 0) {
        data.push_back(static_cast<uint8_t>(bits));
    }
    // Width and height get one byte each, so neither may exceed 255. 0xF7 announces a global table
    // of 256 colours.
    std::vector<uint8_t> out = {
        'G', 'I',  'F', '8', '9', 'a', static_cast<uint8_t>(width), 0, static_cast<uint8_t>(height),
        0,   0xF7, 0,   0};
    for (int i = 0; i < 256; ++i) {
        // Red is the index itself and green its complement, which lets a test read the decoded
        // index straight from a pixel.
        out.insert(out.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7});
    }
    out.insert(out.end(),
               {',', 0, 0, 0, 0, static_cast<uint8_t>(width), 0, static_cast<uint8_t>(height), 0, 0, 8});
    // Image data travel in blocks of at most 255 bytes, each led by its length; the 0 written
    // after the loop ends the chain.
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.insert(out.end(), {0, ';'});
    return out;
}

TEST(GifFiles, DecodeGrowingCodesLikeGiflib) {
    const auto bytes = giflib_file();
    std::vector<Frame> frames;
    ASSERT_EQ(read_gif(bytes.data(), bytes.size(), frames), 0);
    const auto expected = reference_frames(bytes);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].pixels, expected[0]);
    EXPECT_EQ(frames[1].pixels, expected[1]);
}

TEST(GifFiles, DecodeOnThroughAFullCodeTable) {
    std::vector<uint8_t> indices(200 * 200);
    uint32_t seed = 12345;
    for (uint8_t& index : indices) {
        // A fixed seed and wrapping 32-bit arithmetic give the same indices on each run: seven
        // values from 0 to 180 in steps of 30.
        seed = seed * 1103515245u + 12345u;
        index = static_cast<uint8_t>((seed >> 16) % 7 * 30);
    }
    const auto bytes = deferred_clear_file(indices, 200, 200);
    std::vector<Frame> frames;
    ASSERT_EQ(read_gif(bytes.data(), bytes.size(), frames), 0);
    for (size_t i = 0; i < indices.size(); ++i) {
        // One wrong code shifts what follows, so the test stops at the first mismatch instead of
        // reporting up to 40000 of them.
        ASSERT_EQ(frames[0].pixels[4 * i], indices[i]) << i;
        ASSERT_EQ(frames[0].pixels[4 * i + 1], 255 - indices[i]) << i;
    }
}

TEST(GifFiles, FillTheScreenAroundASmallImage) {
    auto bytes = fixture("three_frames.gif");
    std::vector<Frame> frames;
    ASSERT_EQ(read_gif(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].width, 20);
    EXPECT_EQ(frames[0].height, 20);
    EXPECT_EQ(at(frames[0], 0, 0)[0], 10) << "background";
    EXPECT_EQ(at(frames[0], 5, 5)[0], 255) << "the image";
    // Disposal 2: the second frame starts from a background fill of the whole screen, not only of
    // the first image's area.
    for (const auto& [x, y] : {std::pair{5, 5}, {14, 14}, {19, 19}, {4, 4}}) {
        EXPECT_EQ(at(frames[1], x, y)[0], 10) << x << "," << y;
        EXPECT_EQ(at(frames[1], x, y)[3], 1) << x << "," << y;
    }
    EXPECT_EQ(at(frames[1], 0, 0)[1], 255);
    // Disposal 3: the third starts from what the second started from, the fill.
    EXPECT_EQ(at(frames[2], 0, 0)[0], 10);
    // Neither earlier image may remain: (0, 0) has lost the second frame's green, and (5, 5) does
    // not get the first frame's image back.
    EXPECT_EQ(at(frames[2], 5, 5)[0], 10);
    EXPECT_EQ(at(frames[2], 17, 17)[2], 255);
    EXPECT_EQ(frames[0].delay, 50);
    EXPECT_EQ(frames[2].delay, 0) << "no control block of its own";
    bytes = fixture("transparent.gif");
    ASSERT_EQ(read_gif(bytes.data(), bytes.size(), frames), 0);
    EXPECT_EQ(at(frames[0], 0, 0)[3], 3) << "transparent around the image";
    EXPECT_EQ(at(frames[0], 6, 5)[3], 3) << "and at its transparent index";
    EXPECT_EQ(at(frames[0], 5, 5)[3], 1);
}

TEST(GifFiles, DrawInterlacedRowsInPassOrder) {
    const auto bytes = fixture("interlaced.gif");
    std::vector<Frame> frames;
    ASSERT_EQ(read_gif(bytes.data(), bytes.size(), frames), 0);
    EXPECT_EQ(at(frames[0], 0, 0)[0], 255) << "first row of the stream";
    // Interlace passes start at rows 0, 4, 2 and 1. With fewer than five rows the second pass is
    // empty, so the stream order begins 0, 2, 1.
    EXPECT_EQ(at(frames[0], 0, 2)[1], 255) << "second row of the stream";
    EXPECT_EQ(at(frames[0], 0, 1)[2], 255) << "third row of the stream";
}

TEST(GifFiles, RefuseMalformedData) {
    auto bytes = fixture("code_size_13.gif");
    std::vector<Frame> frames;
    EXPECT_EQ(read_gif(bytes.data(), bytes.size(), frames), -1);
    bytes = fixture("transparent.gif");
    // Five bytes cannot hold the 6-byte signature, so the data are not taken for a GIF at all. Ten
    // bytes hold it but not the whole 13-byte header, hence -1 next.
    EXPECT_EQ(read_gif(bytes.data(), 5, frames), -2);
    EXPECT_EQ(read_gif(bytes.data(), 10, frames), -1) << "cut in the screen descriptor";
    // 13 bytes of header, 4 colours of 3 bytes and an 8-byte control extension come first, so byte
    // 33 is where the image's ',' stands.
    bytes[13 + 12 + 8] = 'x';
    EXPECT_EQ(read_gif(bytes.data(), bytes.size(), frames), -1) << "an unknown introducer";
    bytes = fixture("three_frames.gif");
    // The last argument limits how many frames are read; this file holds three.
    ASSERT_EQ(read_gif(bytes.data(), bytes.size(), frames, 1), 0);
    EXPECT_EQ(frames.size(), 1u);
    // A screen of 16384 x 16384 (a canvas of 1 GiB) from a file of a few bytes.
    bytes = fixture("transparent.gif");
    // Both words are little-endian, so 00 40 is 0x4000 = 16384.
    bytes[6] = 0x00, bytes[7] = 0x40, bytes[8] = 0x00, bytes[9] = 0x40;
    EXPECT_EQ(read_gif(bytes.data(), bytes.size(), frames), -1) << "a screen larger than the file can draw";
    // The vector held a frame from the read before, so a refused file must also clear old results.
    EXPECT_TRUE(frames.empty());
    // A 12-bit minimum code size whose first code (4098, the next free one) lies past the code table.
    const std::vector<uint8_t> past_the_table = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0,
                                                 ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 12, 2, 0x02, 0x10, 0, ';'};
    // The first code is 13 bits wide, one more than the minimum size. Bytes 02 10 give 0x1002 =
    // 4098, while a table of 4096 codes ends at 4095.
    EXPECT_EQ(read_gif(past_the_table.data(), past_the_table.size(), frames), -1) << "a first code past the table";
}

} // namespace
} // namespace ui::image_files
