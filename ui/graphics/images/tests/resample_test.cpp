// Crop and pad, the smooth true-colour scaling and the shrink that keeps patterns.
#include "ui/graphics/images/internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using ui_images::pixels_alloc;

// A pixel buffer of the allocator the resize frees, filled from bytes.
void* Buffer(const std::vector<uint8_t>& bytes, int width, int height, int depth) {
    // The buffer is sized from width, height and depth, but the copy length comes from the vector,
    // so bytes must not be longer than those three allow.
    uint8_t* p = pixels_alloc(width, height, depth);
    std::memcpy(p, bytes.data(), bytes.size());
    return p;
}

std::vector<uint8_t> Resize(int flags, int depth, int sw, int sh, int tw, int th,
                            const std::vector<uint8_t>& px) {
    uiImageFrame request{flags, tw, th, depth, -1, -1, nullptr};
    void* out = nullptr;
    // The source buffer is given away in this call and the resize frees it. What is left for this
    // helper to free is the output.
    EXPECT_EQ(_ui_image_resize_pixels(&request, sw, sh, tw, th, Buffer(px, sw, sh, depth), &out), 0);
    // The result is reachable through both pointers, so it must be freed through just one of them.
    EXPECT_EQ(request.pixels, out);
    const auto* b = static_cast<const uint8_t*>(out);
    std::vector<uint8_t> result(b, b + ui_images::pixels_size(tw, th, depth));
    ui_images::pixels_free(out);
    return result;
}

uint32_t Value(const std::vector<uint8_t>& px, int index, int bytes) {
    // Starting from zero matters at depth 8, where one byte is copied and the other three keep
    // this value. On a little-endian machine the bytes 255, 0, 0, 0 also read as 255.
    uint32_t v = 0;
    std::memcpy(&v, px.data() + size_t(index) * size_t(bytes), size_t(bytes));
    return v;
}

TEST(ResampleTest, CropAndPadFillWithTheTransparentValueOfEachDepth) {
    struct Case {
        int depth;
        // At depth 32 the two paddings differ but are both transparent: an added column is all
        // zero, and an added row reads 255, which is red 255 with alpha 0.
        uint32_t extra_column, extra_row;
    } cases[] = {{8, 255, 255}, {24, 255, 255}, {32, 0, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const int bytes = ui_image_pixel_bytes(c.depth);
        // 20 x 20 of value 7, cut to 30 x 10 and grown to 30 x 22.
        std::vector<uint8_t> px(size_t(20 * 20 * bytes), 7);
        // With no flags set nothing is scaled. The ten lower rows are cut and ten columns are
        // added on the right, so index 9 * 30 + 19 is the last kept pixel of the last row.
        const std::vector<uint8_t> wide = Resize(0, c.depth, 20, 20, 30, 10, px);
        EXPECT_EQ(Value(wide, 9 * 30 + 19, bytes), Value(px, 0, bytes)) << "kept pixels";
        for (int x = 20; x < 30; ++x) {
            EXPECT_EQ(Value(wide, 5 * 30 + x, bytes), c.extra_column) << "column " << x;
        }
        const std::vector<uint8_t> tall = Resize(0, c.depth, 20, 20, 30, 22, px);
        // The source has rows 0 to 19, so row 21 is the second added one. Column 3 lies below kept
        // pixels, which separates row padding from column padding.
        EXPECT_EQ(Value(tall, 21 * 30 + 3, bytes), c.extra_row) << "added row";
    }
}

TEST(ResampleTest, PlanRemovesWholeDitherPeriodsFromBothEdges) {
    // Columns alternate between two values: A B A B A B A B, shrunk to 4.
    std::vector<uint32_t> px(8 * 2);
    for (int i = 0; i < 16; ++i) {
        // The width is even, so the second row starts with the same value as the first and each
        // column is uniform from top to bottom.
        px[size_t(i)] = i % 2 == 0 ? 10u : 20u;
    }
    uiImagePlanEntry plan[8];
    EXPECT_EQ(_ui_image_plan_columns(px.data(), 8, 2, 4, plan), 4);
    // Four of eight columns must go, which is two periods of two. One pair is taken from each edge
    // and marked 2; columns 2 to 5 stay as A B A B, marked -1. Removing single columns would put
    // equal neighbours side by side.
    const int marks[8] = {2, 2, -1, -1, -1, -1, 2, 2};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(plan[c].mark, marks[c]) << "column " << c;
    }
    // The shrunk image keeps the alternation.
    std::vector<uint8_t> bytes(16);
    for (int i = 0; i < 16; ++i) {
        bytes[size_t(i)] = uint8_t(px[size_t(i)]);
    }
    uiImageFrame frame{0, 8, 2, 8, -1, -1, Buffer(bytes, 8, 2, 8)};
    // The height stays at 2, so just the columns are planned. The result is packed at the new
    // width: 4 x 2 pixels fill the 8 bytes compared below.
    ASSERT_EQ(_ui_image_shrink_pixels(&frame, 8, 2, 4, 2), 0);
    const auto* out = static_cast<const uint8_t*>(frame.pixels);
    const uint8_t want[8] = {10, 20, 10, 20, 10, 20, 10, 20};
    EXPECT_EQ(std::memcmp(out, want, 8), 0);
    ui_images::pixels_free(frame.pixels);
}

TEST(ResampleTest, RunOfThreeLosesTheColumnTheAlternatingVisitReachesFirst) {
    struct Case {
        // The visit alternates between the edges and works inwards. Column 7 is two steps from the
        // right edge while column 5 is five from the left, so 7 is met first. For the run at 1 to
        // 3, column 1 is the nearest to an edge.
        int run_start, removed;
    } cases[] = {{5, 7}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run_start);
        // Ten distinct columns but for one run of three equal ones, two rows high.
        std::vector<uint32_t> px(20);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool in_run = x >= c.run_start && x < c.run_start + 3;
                // Columns outside the run hold values from 0 to 19 and the run holds 100 or 101,
                // so no other neighbours can be equal by accident.
                px[size_t(y * 10 + x)] = uint32_t(in_run ? 100 + y : x * 2 + y);
            }
        }
        uiImagePlanEntry plan[10];
        EXPECT_EQ(_ui_image_plan_columns(px.data(), 10, 2, 9, plan), 9);
        for (int x = 0; x < 10; ++x) {
            const bool in_run = x >= c.run_start && x < c.run_start + 3;
            // The removed column is marked 3, the two survivors of the run -1, and columns outside
            // any run 0.
            EXPECT_EQ(plan[x].mark, x == c.removed ? 3 : in_run ? -1 : 0) << "column " << x;
            // A negative target is how the plan says that a column has no place in the result.
            EXPECT_EQ(plan[x].target < 0, x == c.removed) << "column " << x;
        }
    }
}

TEST(ResampleTest, BoxAverageWeightsColoursByAlpha) {
    struct Case {
        const char* what;
        std::vector<uint8_t> block; // 2 x 2, RGBA
        uint8_t want[4];
    } cases[] = {
        {"fully transparent block", {9, 9, 9, 0, 50, 60, 70, 0, 1, 2, 3, 0, 4, 5, 6, 0}, {0, 0, 0, 0}},
        {"half-transparent red stays pure",
         {255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128, 255, 0, 0, 128},
         {255, 0, 0, 128}},
        {"invisible green adds no colour",
         {255, 0, 0, 200, 255, 0, 0, 200, 0, 255, 0, 0, 0, 255, 0, 0},
         {255, 0, 0, 100}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Source and destination are the same buffer, so the shrink has to work in place. In the
        // last case alpha is (200 + 200 + 0 + 0) / 4 = 100 and red is 255 * 400 / 400 = 255. A
        // plain average would mix in the green of pixels nobody can see.
        _ui_image_box_shrink(c.block.data(), 1, 1, c.block.data(), 2, 2);
        EXPECT_EQ(std::memcmp(c.block.data(), c.want, 4), 0)
            << int(c.block[0]) << " " << int(c.block[1]) << " " << int(c.block[2]) << " " << int(c.block[3]);
    }
}

TEST(ResampleTest, BicubicKeepsUniformImagesAndGradientsOrdered) {
    std::vector<uint8_t> uniform(3 * 3 * 4);
    for (size_t i = 0; i < uniform.size(); ++i) {
        // The four channels get 40, 70, 100 and 130. Each differs, so swapped channels would show,
        // and alpha is neither 0 nor 255.
        uniform[i] = uint8_t(40 + i % 4 * 30);
    }
    std::vector<uint8_t> out(7 * 5 * 4);
    _ui_image_bicubic(out.data(), 7, 5, uniform.data(), 3, 3);
    for (size_t i = 0; i < out.size(); ++i) {
        // Equality is exact: the weights must add up to one at the borders too, and handling alpha
        // must not lose a step to rounding.
        ASSERT_EQ(out[i], uniform[i % 4]) << "byte " << i;
    }
    const std::vector<uint8_t> gradient = {0, 0, 0, 255, 85, 0, 0, 255, 170, 0, 0, 255, 255, 0, 0, 255};
    std::vector<uint8_t> twice(8 * 4);
    _ui_image_bicubic(twice.data(), 8, 1, gradient.data(), 4, 1);
    for (int x = 1; x < 8; ++x) {
        EXPECT_LE(twice[size_t(x - 1) * 4], twice[size_t(x) * 4]) << "column " << x;
    }
    // The loop above would accept a flat row, since it allows equal neighbours. This check demands
    // a real rise.
    EXPECT_LT(twice[0], twice[7 * 4]);
}

TEST(ResampleTest, OnlyDepthThirtyTwoWithTheSmoothBitInterpolates) {
    struct Case {
        int flags, depth;
        bool blended;
    } cases[] = {{UI_FRAME_SCALE_HOTSPOT | UI_FRAME_SMOOTH, 32, true},
                 {UI_FRAME_SCALE_HOTSPOT, 32, false},
                 {UI_FRAME_SCALE_HOTSPOT | UI_FRAME_SMOOTH, 24, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " at " << c.depth);
        // Black and white, doubled across.
        const std::vector<uint8_t> px = {0, 0, 0, 255, 255, 255, 255, 255};
        const std::vector<uint8_t> out = Resize(c.flags, c.depth, 2, 1, 4, 1, px);
        bool blended = false;
        for (int x = 0; x < 4; ++x) {
            // The source has just 0 and 255 in the first byte of its pixels, so any other value
            // must come from mixing two of them. Pixels are four bytes wide at both depths.
            blended = blended || (out[size_t(x) * 4] != 0 && out[size_t(x) * 4] != 255);
        }
        EXPECT_EQ(blended, c.blended);
    }
}

// The smooth path interpolates up to a whole multiple of the target only when the target does not
// divide the source: 24 of 32 goes through 48 and a 2 x 2 box, 16 of 32 is a box of the source.
TEST(ResampleTest, SmoothShrinkInterpolatesToAWholeMultipleOfTheTargetThenAverages) {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        // Alpha rises with the column from 128 to 128 + 31 * 4 = 252, so it varies across each box
        // and is never 0. The colours follow a pattern with no smooth runs.
        px[i] = uint8_t(i % 4 == 3 ? 128 + i / 4 % 32 * 4 : (i * 37) % 251);
    }
    struct Case {
        // The size in between is the smallest multiple of the target that is not below 32: 2 * 24
        // = 48, 2 * 16 = 32 and 4 * 10 = 40.
        int target, between;
    } cases[] = {{24, 48}, {16, 32}, {10, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<uint8_t> between(size_t(c.between) * size_t(c.between) * 4);
        // At 32 the source already has the size in between, and the expected result must be built
        // without any interpolation.
        if (c.between == 32) {
            between = px;
        } else {
            _ui_image_bicubic(between.data(), c.between, c.between, px.data(), 32, 32);
        }
        std::vector<uint8_t> expected(size_t(c.target) * size_t(c.target) * 4);
        // The box is 2 x 2 for targets 24 and 16, and 4 x 4 for target 10.
        _ui_image_box_shrink(expected.data(), c.target, c.target, between.data(), c.between, c.between);
        EXPECT_EQ(Resize(UI_FRAME_SCALE_HOTSPOT | UI_FRAME_SMOOTH, 32, 32, 32, c.target, c.target, px),
                  expected);
    }
}

} // namespace
