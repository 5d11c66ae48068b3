// Smooth resampling of a 512 × 512 true-colour image to 300 × 300 through the image layer against the
// same two steps written plainly: cubic interpolation to 600 × 600, then 2 × 2 box averages weighted by
// alpha. Both make their buffers on every run, as a variant does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/graphics/images/image.h"
#include "ui/graphics/images/internal.h"

namespace {

// kBetween must be a multiple of kTarget, because plain_box works with the whole-number factor 600
// / 300 = 2.
constexpr int kSource = 512, kBetween = 600, kTarget = 300;

const std::vector<uint8_t>& source() {
    static const std::vector<uint8_t> px = [] {
        std::vector<uint8_t> out(size_t(kSource) * kSource * 4);
        for (int y = 0; y < kSource; ++y) {
            for (int x = 0; x < kSource; ++x) {
                uint8_t* p = &out[(size_t(y) * kSource + size_t(x)) * 4];
                p[0] = uint8_t(x / 2), p[1] = uint8_t(y / 2), p[2] = uint8_t((x + y) % 256);
                // Squares of 32 pixels alternate between opaque and an alpha of 96 to 223, so
                // weighting by alpha changes the averages: (100, 0) is 255 and (70, 0) is 96 + 70
                // = 166.
                p[3] = uint8_t(((x / 32 + y / 32) % 2) ? 255 : 96 + x % 128);
            }
        }
        return out;
    }();
    return px;
}

void OursResample(benchmark::State& state) {
    const auto& px = source();
    for (auto _ : state) {
        uint8_t* in = ui_images::pixels_alloc(kSource, kSource, 32);
        // Each run works on a fresh copy, so the shared source stays the same for both benchmarks.
        std::memcpy(in, px.data(), px.size());
        uiImageFrame request{UI_FRAME_SCALE_HOTSPOT | UI_FRAME_SMOOTH, kTarget, kTarget, 32, -1, -1, nullptr};
        void* out = nullptr;
        _ui_image_resize_pixels(&request, kSource, kSource, kTarget, kTarget, in, &out);
        benchmark::DoNotOptimize(out);
        ui_images::pixels_free(out);
    }
}

// The cubic through four equally spaced samples: t = 0 gives at, t = 1 gives next. It can
// overshoot them: 0, 100, 100, 0 at t = 0.5 gives 112.5.
float cubic(float before, float at, float next, float after, float t) {
    const float b = before - at, c = next - at, d = after - at;
    return at + t * (c - b / 3 - d / 6) + t * t * (b / 2 + c / 2) + t * t * t * (d / 6 - b / 6 - c / 2);
}

uint8_t pixel(const std::vector<uint8_t>& px, int width, int height, int x, int y, int channel) {
    // Coordinates outside the image read the nearest border pixel, so the four-sample windows need
    // no special case at the edges: x = -1 reads column 0 and x = 512 reads column 511.
    x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
    return px[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(channel)];
}

std::vector<uint8_t> plain_cubic(const std::vector<uint8_t>& px, int from, int to) {
    std::vector<uint8_t> out(size_t(to) * size_t(to) * 4);
    // The offset lines up pixel centres. Here step is about 0.853 and offset 0.073, so column 100
    // samples at 85.26: ix is 85, t is 0.26 and columns 84 to 87 are read.
    const float step = float(from) / float(to), offset = (1 - step) / 2;
    for (int row = 0; row < to; ++row) {
        const float sy = float(row) * step - offset;
        const int iy = int(sy);
        for (int col = 0; col < to; ++col) {
            const float sx = float(col) * step - offset;
            // The cast cuts towards zero, so column 0, at -0.073, gives ix = 0 and a slightly
            // negative t.
            const int ix = int(sx);
            for (int c = 0; c < 4; ++c) {
                float rows[4];
                // Four interpolations along x, for rows iy - 1 to iy + 2, give the samples for the
                // single one along y.
                for (int k = 0; k < 4; ++k) {
                    const int y = iy - 1 + k;
                    rows[k] = cubic(pixel(px, from, from, ix <= 0 ? ix : ix - 1, y, c),
                                    pixel(px, from, from, ix, y, c), pixel(px, from, from, ix + 1, y, c),
                                    pixel(px, from, from, ix + 2, y, c), sx - float(ix));
                }
                const float v = cubic(rows[0], rows[1], rows[2], rows[3], sy - float(iy));
                // Overshoot must be clamped before the cast, as converting a float outside the
                // range of uint8_t is undefined.
                out[(size_t(row) * size_t(to) + size_t(col)) * 4 + size_t(c)] =
                    uint8_t(std::clamp(v, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

std::vector<uint8_t> plain_box(const std::vector<uint8_t>& px, int from, int to) {
    const int f = from / to;
    std::vector<uint8_t> out(size_t(to) * size_t(to) * 4);
    for (int row = 0; row < to; ++row) {
        for (int col = 0; col < to; ++col) {
            uint32_t alpha = 0, sum[3] = {0, 0, 0};
            for (int y = row * f; y < (row + 1) * f; ++y) {
                for (int x = col * f; x < (col + 1) * f; ++x) {
                    const uint8_t* p = &px[(size_t(y) * size_t(from) + size_t(x)) * 4];
                    alpha += p[3];
                    for (int c = 0; c < 3; ++c) {
                        // Weighting keeps clear pixels from tinting the result: one opaque 200
                        // beside three with alpha 0 gives 51000 / 255 = 200, with alpha 255 / 4 =
                        // 63. The largest sum, 4 × 255 × 255, fits easily.
                        sum[c] += uint32_t(p[c]) * p[3];
                    }
                }
            }
            uint8_t* o = &out[(size_t(row) * size_t(to) + size_t(col)) * 4];
            for (int c = 0; c < 3; ++c) {
                // A block with no alpha at all has no colour to average; it becomes 0 and the
                // division by zero is avoided.
                o[c] = alpha > 0 ? uint8_t(sum[c] / alpha) : 0;
            }
            o[3] = alpha > 0 ? uint8_t(alpha / uint32_t(f * f)) : 0;
        }
    }
    return out;
}

void RefResample(benchmark::State& state) {
    const auto& px = source();
    for (auto _ : state) {
        const std::vector<uint8_t> out = plain_box(plain_cubic(px, kSource, kBetween), kBetween, kTarget);
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK(OursResample)->Name("ours/resample_512_to_300")->Unit(benchmark::kMillisecond);
BENCHMARK(RefResample)->Name("ref/resample_512_to_300")->Unit(benchmark::kMillisecond);

} // namespace
