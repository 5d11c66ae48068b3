// Scaling of pixel buffers: cubic interpolation and box averaging for smooth true-colour variants, and a
// shrink that removes repeated dither periods and runs of equal columns and rows before dropping any
// evenly, so that small icons keep their lines and patterns.
#include "ui/graphics/images/internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace ui_images;

namespace {

constexpr int kStaticLines = 256;
// One column takes 16 bytes, four 32-bit sums, so 4096 bytes serve 256 target columns.
constexpr int kStaticAccumulators = 4096 / 16;

// Passes one cubic through four samples spaced one apart, at -1, 0, 1 and 2, and reads it at f. It
// meets p0 at f = 0 and next at f = 1, so neighbouring spans join without a step. Between them it
// can overshoot: 0, 255, 255, 0 at f = 0.5 gives 286.875, so a final value has to be clamped.
float cubic(float before, float p0, float next, float after, float f) {
    const float b = before - p0, c = next - p0, d = after - p0;
    return p0 + f * (c - b / 3 - d / 6) + f * f * (b / 2 + c / 2) + f * f * f * (d / 6 - b / 6 - c / 2);
}

// The equality count of lines a and b (rows of a column plan, columns of a row plan); -1 outside.
template <typename Pixel> int32_t same_count(const Pixel& pixel, int lines, int across, int a, int b) {
    if (b < 0 || b >= lines) {
        return -1;
    }
    // A count equal to across means that the two lines are identical, which is how plan reads it.
    int32_t n = 0;
    for (int k = 0; k < across; ++k) {
        n += pixel(a, k) == pixel(b, k) ? 1 : 0;
    }
    return n;
}

// Visits positions alternately from the left and the right edge inward; visit returns the lines it
// removed.
template <typename Visit> void alternate(int lines, int visits, int* remaining, int floor, Visit visit) {
    // With 8 lines and 6 visits the positions are 0, 7, 1, 6, 2, 5. Callers pass as floor the
    // target plus what one visit can remove, so no removal takes remaining below the target.
    for (int v = 0; v < visits && *remaining >= floor; ++v) {
        const int position = v % 2 == 0 ? v / 2 : lines - 1 - v / 2;
        *remaining -= visit(position, v % 2 == 0);
    }
}

// Decides which lines are dropped and where the kept ones land. A mark above 0 means removed, -1
// means kept as the twin of a removed line, and 0 means untouched. A removal needs unmarked lines,
// so no line justifies two removals. The result is the number of lines left, which may still
// exceed the target.
template <typename Pixel>
int plan(const Pixel& pixel, int lines, int across, int target, uiImagePlanEntry* entries) {
    for (int c = 0; c < lines; ++c) {
        uiImagePlanEntry& e = entries[c];
        e.same_before = same_count(pixel, lines, across, c, c - 1);
        e.same_after = same_count(pixel, lines, across, c, c + 1);
        e.same_before2 = same_count(pixel, lines, across, c, c - 2);
        e.same_after2 = same_count(pixel, lines, across, c, c + 2);
        e.mark = 0;
        e.target = -1;
    }
    auto free_run = [&](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            if (entries[i].mark != 0) {
                return false;
            }
        }
        return true;
    };
    auto mark = [&](int i, int value) { entries[i].mark = value; };
    int remaining = lines;
    // Alternating pairs: a dither period repeated, removed whole.
    alternate(lines, lines - 2, &remaining, target + 2, [&](int p, bool left) {
        if (left) {
            // Lines p and p + 1 must equal p + 2 and p + 3, while p differs from p + 1, since a
            // plain run belongs to the later passes. Of lines A B A B the outer A B goes and the
            // inner one stays. The bound keeps p + 3 inside the plan.
            if (p >= lines - 3 || !free_run(p, 4) || entries[p].same_after2 != across ||
                entries[p + 1].same_after2 != across || entries[p].same_after == across) {
                return 0;
            }
            mark(p, 2), mark(p + 1, 2), mark(p + 2, -1), mark(p + 3, -1);
        } else {
            if (p < 3 || !free_run(p - 3, 4) || entries[p].same_before2 != across ||
                entries[p - 1].same_before2 != across || entries[p].same_before == across) {
                return 0;
            }
            mark(p, 2), mark(p - 1, 2), mark(p - 2, -1), mark(p - 3, -1);
        }
        return 2;
    });
    // Runs of three equal lines lose their outer line.
    alternate(lines, lines - 2, &remaining, target + 1, [&](int p, bool left) {
        const int first = left ? p : p - 2;
        if (first < 0 || first + 2 >= lines || !free_run(first, 3) || entries[first].same_after != across ||
            entries[first + 1].same_after != across) {
            return 0;
        }
        // Two of the three lines stay, so a stroke three lines wide becomes two wide.
        mark(p, 3), mark(left ? p + 1 : p - 1, -1), mark(left ? p + 2 : p - 2, -1);
        return 1;
    });
    // Pairs of equal lines.
    alternate(lines, lines - 1, &remaining, target + 1, [&](int p, bool left) {
        const int first = left ? p : p - 1;
        if (first < 0 || first + 1 >= lines || !free_run(first, 2) || entries[first].same_after != across) {
            return 0;
        }
        mark(p, 1), mark(left ? p + 1 : p - 1, -1);
        return 1;
    });
    int k = 0;
    for (int c = 0; c < lines; ++c) {
        if (entries[c].mark <= 0) {
            // Lines still in excess are squeezed evenly by sharing targets: 10 kept lines for 4
            // targets land on 0, 0, 0, 1, 1, 2, 2, 2, 3, 3. The 64-bit product keeps k * target
            // from overflowing.
            entries[c].target = remaining == target ? k : int(int64_t(k) * target / remaining);
            ++k;
        }
    }
    return remaining;
}

// Plan storage: static for up to 256 lines, allocated above.
struct PlanStore {
    // Owns the entries of a large plan, so the pointer from at ends with the store.
    std::vector<uiImagePlanEntry> heap;
    uiImagePlanEntry* at(uiImagePlanEntry* fixed, int lines) {
        if (lines <= kStaticLines) {
            return fixed;
        }
        heap.resize(size_t(lines));
        return heap.data();
    }
};

// Columns and rows need an array each because both plans are read while the pixels are copied.
uiImagePlanEntry g_columns[kStaticLines];
uiImagePlanEntry g_rows[kStaticLines];
uint32_t g_accumulators[kStaticAccumulators * 4];

} // namespace

// Interpolates across first and then down, on four bytes a pixel. The fourth channel is treated
// like the others and does not weight them. The target must not overlap the source, whose later
// rows are read after the first target rows are written.
void _ui_image_bicubic(uint8_t* target, int target_width, int target_height, const uint8_t* source,
                       int source_width, int source_height) {
    const float step_x = float(source_width) / float(target_width), offset_x = (1 - step_x) / 2;
    const float step_y = float(source_height) / float(target_height), offset_y = (1 - step_y) / 2;
    // The four source columns and the fraction of each target column.
    struct Tap {
        int before, at, next, after;
        float f;
    };
    std::vector<Tap> taps(static_cast<size_t>(target_width));
    for (int col = 0; col < target_width; ++col) {
        // Lines up pixel centres: from 4 columns to 8 the step is 0.5 and the offset 0.25, so
        // columns 0, 1 and 2 read positions -0.25, 0.25 and 0.75. The position stays above -0.5,
        // so truncation gives 0 at the left edge, with a slightly negative fraction.
        const float sx = float(col) * step_x - offset_x;
        const int ix = int(sx);
        const int at = std::clamp(ix, 0, source_width - 1);
        taps[size_t(col)] = {ix <= 0 ? at : at - 1, at, std::min(ix + 1, source_width - 1),
                             std::min(ix + 2, source_width - 1), sx - float(ix)};
    }
    // A source row interpolated across once serves every target row that reads it; the rows one target
    // row reads are at most four consecutive ones, so four slots by row number never collide.
    const size_t line = size_t(target_width) * 4;
    std::vector<float> across(4 * line);
    int held[4] = {-1, -1, -1, -1};
    const auto across_row = [&](int sy) -> const float* {
        float* h = across.data() + size_t(sy & 3) * line;
        // A slot is refilled when it holds another row: after rows 4 to 7, row 8 takes the slot of
        // row 4.
        if (held[sy & 3] != sy) {
            const uint8_t* row = source + int64_t(sy) * source_width * 4;
            for (int col = 0; col < target_width; ++col) {
                const Tap& t = taps[size_t(col)];
                for (int channel = 0; channel < 4; ++channel) {
                    h[size_t(col) * 4 + size_t(channel)] =
                        cubic(row[t.before * 4 + channel], row[t.at * 4 + channel], row[t.next * 4 + channel],
                              row[t.after * 4 + channel], t.f);
                }
            }
            held[sy & 3] = sy;
        }
        return h;
    };
    for (int row = 0; row < target_height; ++row) {
        const float sy = float(row) * step_y - offset_y;
        const int iy = int(sy);
        const float fy = sy - float(iy);
        const float* rows[4];
        for (int k = 0; k < 4; ++k) {
            // Rows beyond the edge repeat the edge row: for iy = 0 the four are 0, 0, 1 and 2.
            rows[k] = across_row(std::clamp(iy - 1 + k, 0, source_height - 1));
        }
        uint8_t* out = target + int64_t(row) * target_width * 4;
        for (size_t i = 0; i < line; ++i) {
            // The clamp must precede the cast, because converting an out-of-range float to uint8_t
            // is undefined.
            out[i] = uint8_t(std::clamp(cubic(rows[0][i], rows[1][i], rows[2][i], rows[3][i], fy), 0.0f, 255.0f));
        }
    }
}

// Averages whole blocks of fx by fy source pixels, with colours weighted by alpha so that
// transparent pixels do not tint the edges. A colour sum grows by up to 65025 a pixel, so a block
// may hold at most 66051 pixels before 32 bits overflow.
void _ui_image_box_shrink(uint8_t* target, int target_width, int target_height, const uint8_t* source,
                          int source_width, int source_height) {
    // Whole division: from 10 columns to 4 the factor is 2, and the last two source columns are
    // not read.
    const int fx = source_width / target_width, fy = source_height / target_height;
    std::vector<uint32_t> heap;
    uint32_t* acc = g_accumulators;
    if (target_width > kStaticAccumulators) {
        heap.resize(size_t(target_width) * 4);
        acc = heap.data();
    }
    const uint32_t block = uint32_t(fx) * uint32_t(fy);
    for (int row = 0; row < target_height; ++row) {
        std::memset(acc, 0, size_t(target_width) * 16);
        for (int sy = row * fy; sy < (row + 1) * fy; ++sy) {
            const uint8_t* in = source + int64_t(sy) * source_width * 4;
            for (int sx = 0; sx < target_width * fx; ++sx) {
                const uint8_t* p = in + sx * 4;
                uint32_t* a = acc + (sx / fx) * 4;
                a[0] += p[3];
                a[1] += uint32_t(p[0]) * p[3];
                a[2] += uint32_t(p[1]) * p[3];
                a[3] += uint32_t(p[2]) * p[3];
            }
        }
        // Written after its block is read: the target row never reaches a source row still unread.
        uint8_t* out = target + int64_t(row) * target_width * 4;
        for (int col = 0; col < target_width; ++col) {
            const uint32_t* a = acc + col * 4;
            uint8_t* p = out + col * 4;
            // Colour is divided by the alpha sum and alpha by the block size: a pixel of value 200
            // and alpha 255 beside a fully transparent one gives 200 with alpha 127. A block
            // without alpha would divide by zero, so it becomes all zero.
            if (a[0] > 0) {
                p[0] = uint8_t(a[1] / a[0]);
                p[1] = uint8_t(a[2] / a[0]);
                p[2] = uint8_t(a[3] / a[0]);
                p[3] = uint8_t(a[0] / block);
            } else {
                std::memset(p, 0, 4);
            }
        }
    }
}

// Here a line is a column and the rows lie across it; _ui_image_plan_rows swaps the two, so one
// algorithm serves both directions.
int _ui_image_plan_columns(const uint32_t* pixels, int width, int height, int target_width,
                           uiImagePlanEntry* plan_out) {
    auto pixel = [&](int column, int row) { return pixels[int64_t(row) * width + column]; };
    return plan(pixel, width, height, target_width, plan_out);
}

int _ui_image_plan_rows(const uint32_t* pixels, int width, int height, int target_height,
                        uiImagePlanEntry* plan_out) {
    auto pixel = [&](int row, int column) { return pixels[int64_t(row) * width + column]; };
    return plan(pixel, height, width, target_height, plan_out);
}

// Replaces frame->pixels and frees the old buffer, which must therefore come from the allocator
// behind pixels_alloc. The frame's width and height are not updated here. With equal sizes or a
// refused allocation the frame stays untouched, and the result is 0 as well.
int _ui_image_shrink_pixels(uiImageFrame* frame, int source_width, int source_height, int target_width,
                            int target_height) {
    if (target_width == source_width && target_height == source_height) {
        return 0;
    }
    const int bytes = ui_image_pixel_bytes(frame->depth);
    uint8_t* result = pixels_alloc(target_width, target_height, frame->depth);
    if (result == nullptr) {
        return 0;
    }
    const auto* in = static_cast<const uint8_t*>(frame->pixels);
    std::vector<uint32_t> values(size_t(source_width) * size_t(source_height));
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t v = 0;
        // Pixels are widened to 32 bits so that the plans compare them whole at each depth; a
        // pixel may take at most 4 bytes.
        std::memcpy(&v, in + i * size_t(bytes), size_t(bytes));
        values[i] = v;
    }
    PlanStore column_store, row_store;
    uiImagePlanEntry* columns = column_store.at(g_columns, source_width);
    uiImagePlanEntry* rows = row_store.at(g_rows, source_height);
    _ui_image_plan_columns(values.data(), source_width, source_height, target_width, columns);
    _ui_image_plan_rows(values.data(), source_width, source_height, target_height, rows);
    std::memset(result, 0, size_t(pixels_size(target_width, target_height, frame->depth)));
    for (int y = 0; y < source_height; ++y) {
        if (rows[y].target < 0) {
            continue;
        }
        for (int x = 0; x < source_width; ++x) {
            if (columns[x].target < 0) {
                continue;
            }
            const uint32_t v = values[size_t(y) * size_t(source_width) + size_t(x)];
            // When several kept lines share a target line, the last one written stays.
            std::memcpy(result + (int64_t(rows[y].target) * target_width + columns[x].target) * bytes, &v,
                        size_t(bytes));
        }
    }
    pixels_free(frame->pixels);
    frame->pixels = result;
    return 0;
}
