// Bitmaps, icons and cursors: every fixture against the raw dump of the pixels it must give, and every
// writer read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ui/graphics/images/files/internal.h"
#include "ui/graphics/images/files/tests/image_files.h"

namespace ui::image_files {
namespace {

using testing::colours;
using testing::fixture;
using testing::make_frame;

// Frames hold four bytes a pixel whatever the file's bit count, so a 5 × 3 image is compared as 60
// bytes. Palette images come back as colours with depth 24.
TEST(BitmapFiles, ReadEveryBitCountLikeTheDump) {
    for (const char* name : {"bmp1", "bmp4", "bmp8", "bmp24", "bmp32"}) {
        const auto bytes = fixture(std::string(name) + ".bmp");
        Frame frame;
        ASSERT_EQ(read_bmp(bytes.data(), bytes.size(), frame), 0) << name;
        EXPECT_EQ(frame.width, 5) << name;
        EXPECT_EQ(frame.height, 3) << name;
        EXPECT_EQ(frame.depth, std::string(name) == "bmp32" ? 32 : 24) << name;
        EXPECT_EQ(frame.pixels, fixture(std::string(name) + ".raw")) << name;
    }
}

TEST(BitmapFiles, LeaveOtherLayoutsToOtherReaders) {
    for (const char* name : {"bmp16.bmp", "rle8.bmp", "rgba.png"}) {
        const auto bytes = fixture(name);
        Frame frame;
        // -2 says the layout is not one for this reader; -1, below, is the answer to a bitmap of
        // the right kind that is cut short.
        EXPECT_EQ(read_bmp(bytes.data(), bytes.size(), frame), -2) << name;
    }
    // Cut anywhere, a bitmap fails without reading past its bytes.
    const auto bytes = fixture("bmp24.bmp");
    for (size_t size = 14; size < bytes.size(); size += 7) {
        Frame frame;
        EXPECT_EQ(read_bmp(bytes.data(), size, frame), -1) << size;
    }
}

TEST(BitmapFiles, ReadEveryPlanesPaletteAndIndexTheFirst) {
    // Two planes of 4 bits: 32 palette entries, of which the pixels use the first 16.
    auto bytes = fixture("bmp4.bmp");
    // 14 bytes of file header, 40 of info header and 16 entries of 4 bytes make 118. The 64 bytes
    // inserted there become entries 16 to 31; a pixel looked up among them would give 0x5A and
    // miss the dump.
    const size_t palette_end = 14 + 40 + 16 * 4;
    bytes.insert(bytes.begin() + palette_end, 16 * 4, 0x5A);
    // The pixel offset has to move with the insertion: 118 + 64 = 182, which still fits the
    // field's low byte.
    bytes[10] = static_cast<uint8_t>(palette_end + 64);
    bytes[26] = 2;
    // With the count of used colours at 0, the palette length has to come from planes and bits: 2
    // × 16 entries.
    bytes[46] = 0;
    Frame frame;
    ASSERT_EQ(read_bmp(bytes.data(), bytes.size(), frame), 0);
    EXPECT_EQ(frame.pixels, fixture("bmp4.raw"));
    // Without a pixel offset the rows follow the whole palette.
    bytes[10] = 0;
    // The reader must now reach 14 + 40 + 32 × 4 = 182 by itself. Counting 16 entries would start
    // the rows at 118, inside the 0x5A filler.
    ASSERT_EQ(read_bmp(bytes.data(), bytes.size(), frame), 0);
    EXPECT_EQ(frame.pixels, fixture("bmp4.raw"));
}

TEST(BitmapFiles, ReadTopDownRowsTopDown) {
    auto bytes = fixture("bmp24.bmp");
    Frame bottom_up;
    ASSERT_EQ(read_bmp(bytes.data(), bytes.size(), bottom_up), 0);
    // Bytes 22 to 25 are the height, signed and little-endian, so -3 is FD FF FF FF. The minus
    // sign means that the first stored row is the top one.
    bytes[22] = static_cast<uint8_t>(-3), bytes[23] = bytes[24] = bytes[25] = 0xFF;
    Frame top_down;
    ASSERT_EQ(read_bmp(bytes.data(), bytes.size(), top_down), 0);
    // Both frames come from the same stored rows, so row y of one is row 2 - y of the other. A row
    // is 5 pixels of 4 bytes, hence 20.
    for (int y = 0; y < 3; ++y) {
        EXPECT_TRUE(std::equal(top_down.pixels.begin() + y * 20, top_down.pixels.begin() + y * 20 + 20,
                               bottom_up.pixels.begin() + (2 - y) * 20));
    }
}

TEST(BitmapFiles, WriteWhatTheyRead) {
    std::vector<uint8_t> pixels(3 * 2 * 4);
    // The 24-bit cases are compared whole, so the fourth byte must already be the 1 that the
    // reader gives an opaque pixel.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(i * 9), pixels[i + 1] = 7, pixels[i + 2] = 200, pixels[i + 3] = 1;
    }
    // Rows of 1 and 3 pixels at 24 bits need 1 and 3 bytes of padding, and 9 one-bit pixels spill
    // into a second byte. `depth` is the depth expected on reading back, 24 even for the 1-bit
    // frame.
    struct Case {
        Frame frame;
        int32_t depth;
    } cases[] = {{make_frame(1, 2, 24, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8)), 24},
                 {make_frame(3, 2, 24, pixels), 24},
                 {make_frame(9, 2, 1, {0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0}), 24}};
    for (Case& c : cases) {
        std::vector<uint8_t> bytes;
        ASSERT_EQ(_ui_bmp_write(c.frame, colours(), bytes), 0);
        Frame back;
        ASSERT_EQ(read_bmp(bytes.data(), bytes.size(), back), 0);
        EXPECT_EQ(back.depth, c.depth);
        // A 1-bit frame holds one index byte a pixel, the frame read back four bytes, so index i
        // is checked against byte 4 * i: 0 gives 0 and 1 gives 255.
        if (c.frame.depth == 1) {
            for (size_t i = 0; i < c.frame.pixels.size(); ++i) {
                EXPECT_EQ(back.pixels[4 * i], c.frame.pixels[i] ? 255 : 0) << i;
            }
        } else {
            EXPECT_EQ(back.pixels, c.frame.pixels);
        }
    }
    // A one-pixel-wide 24-bit row is three bytes and one of padding.
    std::vector<uint8_t> bytes;
    ASSERT_EQ(_ui_bmp_write(cases[0].frame, colours(), bytes), 0);
    // 54 is the two headers without a palette. Unpadded rows would give 60 bytes instead of 62.
    EXPECT_EQ(bytes.size(), 54u + 2 * 4);
}

TEST(IconFiles, DeliverThe32ImageFirstThenEveryImage) {
    const auto bytes = fixture("three.ico");
    std::vector<Frame> frames;
    ASSERT_EQ(read_ico(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 4u);
    // The file's own order is 16, 32, 48. The 32 image is delivered once more in front, which
    // makes four frames from three images.
    const int sizes[] = {32, 16, 32, 48};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[i].width, sizes[i]);
        EXPECT_EQ(frames[i].height, sizes[i]);
        EXPECT_EQ(frames[i].pixels, fixture("icon" + std::to_string(sizes[i]) + ".raw")) << i;
    }
    EXPECT_EQ(frames[1].depth, 24) << "a 4-bit image with its mask";
    EXPECT_EQ(frames[0].pixels[3], 0) << "the mask wins over the pixel's own alpha";
}

TEST(IconFiles, ReadPngEntriesAndCursorHotspots) {
    auto bytes = fixture("png256.ico");
    std::vector<Frame> frames;
    ASSERT_EQ(read_ico(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, 256);
    // The first colour byte of the last pixel in the top row, which shows that the full width of
    // 256 was decoded.
    EXPECT_EQ(frames[0].pixels[4 * 255], 255);
    bytes = fixture("hotspot.cur");
    // The vector still holds the PNG frame; the count of 1 below holds only if the reader replaces
    // old frames instead of adding to them.
    ASSERT_EQ(read_ico(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].flags & kHotspot);
    EXPECT_EQ(frames[0].hot_x, 7);
    EXPECT_EQ(frames[0].hot_y, 9);
    // An image's data run to the end of the file whatever its size word says; an image that starts
    // beyond the file is refused.
    bytes[6 + 8] = 0xFF, bytes[6 + 9] = 0xFF;
    ASSERT_EQ(read_ico(bytes.data(), bytes.size(), frames), 0);
    EXPECT_EQ(frames[0].hot_x, 7);
    bytes[6 + 12] = 0xFF, bytes[6 + 13] = 0xFF;
    EXPECT_EQ(read_ico(bytes.data(), bytes.size(), frames), -1);
}

TEST(IconFiles, WriteCursorsAndIconsThatReadBack) {
    std::vector<uint8_t> pixels(20 * 10 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(i), pixels[i + 1] = static_cast<uint8_t>(i / 3);
        // `i` steps by 4, so `i % 12` is 0 for every third pixel, and those are transparent.
        pixels[i + 2] = static_cast<uint8_t>(i / 7), pixels[i + 3] = i % 12 ? 255 : 0;
    }
    Frame frame = make_frame(20, 10, 32, pixels);
    frame.flags |= kHotspot, frame.hot_x = 4, frame.hot_y = 6;
    for (bool png : {false, true}) {
        std::vector<uint8_t> bytes;
        // Both writers take the same arguments, so one call serves both; `true` asks for a cursor,
        // which is what stores the hotspot and makes the type word 2.
        ASSERT_EQ((png ? _ui_ico_write_png : _ui_ico_write_dib)(frame, colours(), true, bytes), 0);
        std::vector<Frame> frames;
        ASSERT_EQ(read_ico(bytes.data(), bytes.size(), frames), 0);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].hot_x, 4);
        EXPECT_EQ(frames[0].hot_y, 6);
        EXPECT_EQ(bytes[2], 2) << "a cursor";
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // PNG data keep the alpha value itself. The DIB form is checked through bit 2 of the
            // fourth byte, which marks a transparent pixel after reading.
            if (png) {
                EXPECT_EQ(frames[0].pixels[i + 3], pixels[i + 3]) << i;
            } else {
                EXPECT_EQ(pixels[i + 3] == 0, (frames[0].pixels[i + 3] & 2) != 0) << i;
            }
        }
    }
    std::vector<uint8_t> bytes;
    // A directory entry has one byte for the width, with 0 standing for 256, so neither writer can
    // describe an image 300 pixels wide.
    EXPECT_EQ(_ui_ico_write_dib(make_frame(300, 20, 32, std::vector<uint8_t>(300 * 20 * 4)), colours(), false,
                                bytes),
              -1);
    EXPECT_EQ(_ui_ico_write_png(make_frame(300, 20, 32, std::vector<uint8_t>(300 * 20 * 4)), colours(), true,
                                bytes),
              -1);
}

TEST(IconFiles, ReduceTrueColourToAPaletteWithATransparentEntry) {
    // 1024 distinct colours, one pixel transparent.
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for (size_t i = 0; i < 32 * 32; ++i) {
        // The first byte carries the low five bits of `i` and the second its high eight, so no two
        // of the 1024 pixels share a colour.
        pixels[4 * i] = static_cast<uint8_t>(i * 8), pixels[4 * i + 1] = static_cast<uint8_t>(i / 4);
        pixels[4 * i + 2] = static_cast<uint8_t>(i), pixels[4 * i + 3] = i == 5 ? 0 : 255;
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(_ui_ico_write_dib(make_frame(32, 32, 32, pixels), colours(), false, bytes), 0);
    std::vector<Frame> frames;
    ASSERT_EQ(read_ico(bytes.data(), bytes.size(), frames), 0);
    std::set<uint32_t> seen;
    for (size_t i = 0; i < 32 * 32; ++i) {
        const uint8_t* p = frames[0].pixels.data() + 4 * i;
        if (!(p[3] & 2)) {
            seen.insert(p[0] | p[1] << 8 | p[2] << 16);
        }
    }
    // One of 256 palette entries goes to the transparent pixel, leaving 255. The lower bound
    // catches a reduction that throws away far too many colours.
    EXPECT_LE(seen.size(), 255u);
    EXPECT_GT(seen.size(), 100u);
    EXPECT_TRUE(frames[0].pixels[4 * 5 + 3] & 2);
}

TEST(IconFiles, ReadEachImageUpToTheNextImagesData) {
    // Two images whose size words are both 0: each image's data end where the next begin.
    const std::vector<Frame> images = {make_frame(3, 2, 24, std::vector<uint8_t>(3 * 2 * 4, 1)),
                                       make_frame(5, 4, 24, std::vector<uint8_t>(5 * 4 * 4, 1))};
    std::vector<std::vector<uint8_t>> data;
    for (const Frame& image : images) {
        std::vector<uint8_t> one;
        ASSERT_EQ(_ui_ico_write_dib(image, colours(), false, one), 0);
        // Drops the 6-byte header and the single 16-byte entry, leaving the image data to be
        // placed behind a new directory.
        data.emplace_back(one.begin() + 22, one.end());
    }
    std::vector<uint8_t> bytes = {0, 0, 1, 0, 2, 0};
    // The first image's data follow the header and two entries, at 38; the second offset adds the
    // length of the first data.
    uint32_t offset = 6 + 2 * 16;
    for (size_t i = 0; i < 2; ++i) {
        const uint8_t entry[16] = {static_cast<uint8_t>(images[i].width), static_cast<uint8_t>(images[i].height),
                                   16, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8), 0, 0};
        bytes.insert(bytes.end(), entry, entry + 16);
        offset += static_cast<uint32_t>(data[i].size());
    }
    for (const auto& one : data) {
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    std::vector<Frame> frames;
    ASSERT_EQ(read_ico(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 3u) << "the last image first, then both";
    EXPECT_EQ(std::make_pair(frames[1].width, frames[1].height), std::make_pair(3, 2));
    EXPECT_EQ(std::make_pair(frames[2].width, frames[2].height), std::make_pair(5, 4));
    // Neither image is 32 wide, so the last one takes the front place and appears twice.
    EXPECT_EQ(frames[2].pixels, frames[0].pixels);
}

TEST(Octree, ReducesToTheAllowedLeavesAndKeepsAnEntryForTransparency) {
    // 512 distinct colours, every eighth pixel transparent.
    std::vector<uint8_t> rgba(512 * 4);
    for (size_t i = 0; i < 512; ++i) {
        rgba[4 * i] = static_cast<uint8_t>(i * 37), rgba[4 * i + 1] = static_cast<uint8_t>(i >> 1);
        rgba[4 * i + 2] = static_cast<uint8_t>(i * 5), rgba[4 * i + 3] = i % 8 ? 255 : 0;
    }
    // With `false`, one of the 16 entries is kept for transparency: at most 15 opaque colours, and
    // transparent pixels turned black. With `true`, opaque pixels may use all 16.
    for (const bool reserve : {false, true}) {
        SCOPED_TRACE(reserve ? "reserve" : "no reserve");
        std::vector<uint8_t> out = rgba;
        // The pixels are changed in place, so each pass works on a fresh copy and `rgba` stays
        // available for the alpha comparison.
        const int size = _ui_octree_quantize(out.data(), 512, 16, 8, reserve);
        std::set<uint32_t> opaque;
        for (size_t i = 0; i < 512; ++i) {
            const uint8_t* p = out.data() + 4 * i;
            EXPECT_EQ(p[3], rgba[4 * i + 3]) << "alpha stays";
            if (p[3] != 0) {
                opaque.insert(p[0] | p[1] << 8 | p[2] << 16);
            } else if (!reserve) {
                EXPECT_EQ(p[0] | p[1] | p[2], 0) << "the reserved entry is black";
            }
        }
        EXPECT_LE(opaque.size(), reserve ? 16u : 15u);
        EXPECT_GT(opaque.size(), 8u);
        if (!reserve) {
            EXPECT_EQ(size, 16) << "the palette is the colours asked for";
        } else {
            EXPECT_LE(size, 16);
        }
    }
    std::vector<uint8_t> one(4, 9);
    EXPECT_EQ(_ui_octree_quantize(one.data(), 1, 257, 8, false), 0) << "no tree for more than 256 colours";
    EXPECT_EQ(_ui_octree_quantize(one.data(), 1, 16, 9, false), 0) << "nor for a depth beyond 8";
}

} // namespace
} // namespace ui::image_files
