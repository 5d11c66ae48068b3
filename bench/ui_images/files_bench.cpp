// Decoding image files through our layer against the library alone on the same bytes: a 1024 × 1024
// RGBA PNG (libpng's simplified API), a 1024 × 1024 RGB JPEG (libjpeg), and three 512 × 512 GIF frames
// (our decoder against giflib's DGifSlurp, which leaves the frames uncomposed). Like ours, each
// reference run makes a new image, so it allocates its output every time.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/graphics/images/files/files.h"

namespace {

namespace files = ui::image_files;

// A picture with smooth areas and edges, so that the coders have both to do.
uint8_t channel(int x, int y, int c) {
    // The 64-pixel squares choose which channel runs backwards, and that makes the edges: at (64,
    // 0) band is 1, so channel 1 is 255 - 8 = 247 while channel 0 is 8 and channel 2 is 24.
    const int band = ((x / 64) + (y / 64)) % 3;
    // The falling ramp ends at 255 - 255 = 0 in the far corner (1023, 1023). The rising one
    // reaches 511 there and the cast keeps the low byte, 255, so it jumps from 255 back to 0 once
    // on the way.
    return static_cast<uint8_t>(c == band ? 255 - (x + y) / 8 : (x * (c + 1) + y * (3 - c)) / 8);
}

files::Colours no_colours() {
    return files::Colours{};
}

// Encoded on the first call and kept, so both PNG benchmarks decode the same bytes and the
// encoding stays out of their timed loops.
const std::vector<uint8_t>& png_bytes() {
    static const std::vector<uint8_t> bytes = [] {
        files::Frame frame;
        frame.flags = files::kRead, frame.width = 1024, frame.height = 1024, frame.depth = 32;
        frame.pixels.resize(1024 * 1024 * 4);
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 1024; ++x) {
                for (int c = 0; c < 4; ++c) {
                    // Alpha falls from 255 at the left to 255 - 127 = 128 at the right, so the
                    // fourth channel has varying data to decode too.
                    frame.pixels[(y * 1024 + x) * 4 + c] =
                        c == 3 ? static_cast<uint8_t>(255 - x / 8) : channel(x, y, c);
                }
            }
        }
        std::vector<uint8_t> out;
        files::_ui_png_write(frame, no_colours(), 32, out);
        return out;
    }();
    return bytes;
}

const std::vector<uint8_t>& jpeg_bytes() {
    static const std::vector<uint8_t> bytes = [] {
        files::Frame frame;
        frame.flags = files::kRead, frame.width = 1024, frame.height = 1024, frame.depth = 24;
        // Four bytes a pixel although the depth is 24: the index below steps by 4 and the colours
        // fill bytes 0 to 2.
        frame.pixels.resize(1024 * 1024 * 4);
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 1024; ++x) {
                for (int c = 0; c < 3; ++c) {
                    frame.pixels[(y * 1024 + x) * 4 + c] = channel(x, y, c);
                }
                frame.pixels[(y * 1024 + x) * 4 + 3] = 1;
            }
        }
        std::vector<uint8_t> out;
        files::_ui_jpeg_write(frame, no_colours(), out);
        return out;
    }();
    return bytes;
}

int gif_write(GifFileType* gif, const GifByteType* data, int length) {
    // UserData is the vector handed to EGifOpen. giflib takes a return other than the length asked
    // for as a failed write.
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Three full frames of 512 × 512 from a 64-colour table, each with its own pattern.
const std::vector<uint8_t>& gif_bytes() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out;
        int error = 0;
        GifFileType* gif = EGifOpen(&out, gif_write, &error);
        GifColorType colours[64];
        for (int i = 0; i < 64; ++i) {
            // The third value wraps every 16 entries (i = 17 gives 272, stored as 16), but the
            // first two differ for each i, so the 64 colours are distinct.
            colours[i] = {static_cast<GifByteType>(i * 4), static_cast<GifByteType>(255 - i * 4),
                          static_cast<GifByteType>(i * 16)};
        }
        ColorMapObject* map = GifMakeMapObject(64, colours);
        // The version goes into the header that EGifPutScreenDesc writes, so it must be set before
        // that call; graphics control extensions belong to GIF89.
        EGifSetGifVersion(gif, true);
        EGifPutScreenDesc(gif, 512, 512, 6, 0, map);
        std::vector<GifPixelType> line(512);
        for (int frame = 0; frame < 3; ++frame) {
            GraphicsControlBlock control{};
            control.DelayTime = 10, control.TransparentColor = NO_TRANSPARENT_COLOR;
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            // A graphics control block applies to the image that follows it, so each frame writes
            // its own before its descriptor.
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
            // Without a local table the frame uses the 64 colours of the screen descriptor.
            EGifPutImageDesc(gif, 0, 0, 512, 512, false, nullptr);
            for (int y = 0; y < 512; ++y) {
                for (int x = 0; x < 512; ++x) {
                    // Stripes 8, 9 or 10 pixels wide by frame, shifted by 3 colours every 16 rows:
                    // (100, 40) gives 12 + 6 = 18 in frame 0 and 10 + 6 = 16 in frame 2. The
                    // remainder keeps each index inside the table.
                    line[static_cast<size_t>(x)] =
                        static_cast<GifPixelType>(((x / (8 + frame)) + (y / 16) * 3) % 64);
                }
                EGifPutLine(gif, line.data(), 512);
            }
        }
        // Closing writes the trailer, so the bytes are complete only after it. giflib copied the
        // map for itself, which leaves this one to be freed here.
        EGifCloseFile(gif, &error);
        GifFreeMapObject(map);
        return out;
    }();
    return bytes;
}

void OursPng(benchmark::State& state) {
    const auto& bytes = png_bytes();
    for (auto _ : state) {
        std::vector<files::Frame> frames;
        if (files::read_png(bytes.data(), bytes.size(), frames) != 0) {
            state.SkipWithError("the PNG did not decode");
            return;
        }
        benchmark::DoNotOptimize(frames.front().pixels.data());
    }
}

void RefPng(benchmark::State& state) {
    const auto& bytes = png_bytes();
    for (auto _ : state) {
        std::vector<uint8_t> pixels(1024 * 1024 * 4);
        png_image image{};
        // libpng checks the version on the first call, so it must be filled in beforehand.
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        // Reading the header sets the format to the file's own; setting it between the two calls
        // asks for four 8-bit channels, which is what the buffer is sized for.
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 means tightly packed rows, here 4096 bytes. This call also releases
        // the decoder's state.
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void OursJpeg(benchmark::State& state) {
    const auto& bytes = jpeg_bytes();
    for (auto _ : state) {
        files::Frame frame;
        if (files::_ui_jpeg_read(bytes.data(), bytes.size(), frame) != 0) {
            state.SkipWithError("the JPEG did not decode");
            return;
        }
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

void RefJpeg(benchmark::State& state) {
    const auto& bytes = jpeg_bytes();
    for (auto _ : state) {
        std::vector<uint8_t> pixels(1024 * 1024 * 3);
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        // The error manager must be in place before the decompressor is created, since creation
        // can already report through it.
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            // jpeg_read_scanlines advances output_scanline, which both moves the row pointer on by
            // 3072 bytes and ends the loop.
            JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * 1024 * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// A read position over borrowed bytes; the vector must outlive it, and at stays at or below its
// size.
struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

int gif_read(GifFileType* gif, GifByteType* out, int length) {
    auto* memory = static_cast<Memory*>(gif->UserData);
    // Capped at what is left, so with 5 bytes remaining a request for 255 copies and returns 5,
    // and at the end it returns 0. The subtraction cannot wrap because at advances by no more than
    // this count.
    const size_t count = std::min(static_cast<size_t>(length), memory->bytes->size() - memory->at);
    std::memcpy(out, memory->bytes->data() + memory->at, count);
    memory->at += count;
    return static_cast<int>(count);
}

void OursGif(benchmark::State& state) {
    const auto& bytes = gif_bytes();
    for (auto _ : state) {
        std::vector<files::Frame> frames;
        if (files::read_gif(bytes.data(), bytes.size(), frames) != 0 || frames.size() != 3) {
            state.SkipWithError("the GIF did not decode");
            return;
        }
        benchmark::DoNotOptimize(frames.back().pixels.data());
    }
}

void RefGif(benchmark::State& state) {
    const auto& bytes = gif_bytes();
    for (auto _ : state) {
        // A new position for each run, since the previous one has read on through the file.
        Memory memory{&bytes, 0};
        int error = 0;
        GifFileType* gif = DGifOpen(&memory, gif_read, &error);
        if (gif == nullptr || DGifSlurp(gif) != GIF_OK || gif->ImageCount != 3) {
            state.SkipWithError("giflib did not decode the GIF");
            return;
        }
        benchmark::DoNotOptimize(gif->SavedImages[2].RasterBits);
        // Closing frees the saved images as well, so it has to follow the use of RasterBits; its
        // cost is part of the timed run.
        DGifCloseFile(gif, &error);
    }
}

BENCHMARK(OursPng)->Name("ours/png_1024_rgba")->Unit(benchmark::kMillisecond);
BENCHMARK(RefPng)->Name("ref/png_1024_rgba")->Unit(benchmark::kMillisecond);
BENCHMARK(OursJpeg)->Name("ours/jpeg_1024_rgb")->Unit(benchmark::kMillisecond);
BENCHMARK(RefJpeg)->Name("ref/jpeg_1024_rgb")->Unit(benchmark::kMillisecond);
BENCHMARK(OursGif)->Name("ours/gif_3x512")->Unit(benchmark::kMillisecond);
BENCHMARK(RefGif)->Name("ref/gif_3x512")->Unit(benchmark::kMillisecond);

} // namespace
