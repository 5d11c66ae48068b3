/*
 * Checks region arithmetic, polygon fill rules and the numbering of object handles. The public
 * calls are tested with hand-worked areas, boxes and points. The internal combine is compared with
 * a slow reference that decides pixel by pixel and rebuilds the region from rows, first on chosen
 * shapes that exercise its shortcuts and band joins, then on pseudo-random ones. The handle table
 * is run against a simple model of which slots are in use. Random steps start from fixed seeds, so
 * a failure comes back in the same place.
 */
#include "platform/win/gdi.h"
#include "platform/win/internal/handles.h"
#include "platform/win/internal/region.h"
#include "platform/win/test.h"

#include <gtest/gtest.h>

#include <vector>

namespace plat::win {
namespace {

// Counts the pixels of a region from its exported data. The first call, without a buffer, returns
// the size needed and the second fills it: a header followed by its rectangles. These do not
// overlap, so their areas can be added; an empty region has none and gives 0.
int area(Hrgn r) {
    const Dword size = GetRegionData(r, 0, nullptr);
    std::vector<uint8_t> data(size);
    GetRegionData(r, size, data.data());
    const auto* h = reinterpret_cast<const RgnDataHeader*>(data.data());
    const auto* rects = reinterpret_cast<const Rect*>(data.data() + sizeof(RgnDataHeader));
    int n = 0;
    for (Dword i = 0; i < h->nCount; ++i)
        n += (rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
    return n;
}

TEST(RegionTest, CombineRgnModes) {
    // Clears what earlier tests left, so that the check at the end reports objects leaked by this
    // test.
    test::reset();
    struct Case {
        const char* name;
        int mode;
        int kind;
        int pixels;
        Rect box;
        Point in, out;
    };
    // A is (0,0)-(10,10), B is (5,5)-(15,15); they share a 5 x 5 square.
    const Case cases[] = {
        {"and", RGN_AND, SIMPLEREGION, 25, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {"or", RGN_OR, COMPLEXREGION, 175, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {"xor", RGN_XOR, COMPLEXREGION, 150, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {"diff", RGN_DIFF, COMPLEXREGION, 75, {0, 0, 10, 10}, {2, 2}, {7, 7}},
        {"copy", RGN_COPY, SIMPLEREGION, 100, {0, 0, 10, 10}, {7, 7}, {12, 12}},
    };
    const Hrgn a = CreateRectRgn(0, 0, 10, 10);
    const Hrgn b = CreateRectRgn(5, 5, 15, 15);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CombineRgn writes into an existing region, so the target is created empty first.
        const Hrgn t = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(t, a, b, c.mode), c.kind);
        EXPECT_EQ(area(t), c.pixels);
        Rect box;
        GetRgnBox(t, &box);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_TRUE(PtInRegion(t, c.in.x, c.in.y));
        EXPECT_FALSE(PtInRegion(t, c.out.x, c.out.y));
        DeleteObject(t);
    }
    const Hrgn empty = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(empty, a, a, RGN_DIFF), NULLREGION);
    const Hrgn same = CreateRectRgn(0, 0, 0, 0);
    // The shared square (5, 5)-(10, 10) moved by -5 on both axes is (0, 0)-(5, 5), which EqualRgn
    // then compares with a region built directly.
    CombineRgn(same, a, b, RGN_AND);
    OffsetRgn(same, -5, -5);
    const Hrgn expected = CreateRectRgn(0, 0, 5, 5);
    EXPECT_TRUE(EqualRgn(same, expected));
    for (Hrgn r : {a, b, empty, same, expected})
        DeleteObject(r);
    EXPECT_TRUE(test::reset().empty());
}

// The pixels of combining a and b, in the banded form that one-pixel rows merge into.
detail::Region pixelwise(const detail::Region& a, const detail::Region& b, int mode) {
    // Pixels outside this window are not looked at, so the operands must fit in -4 to 35 on both
    // axes. A shape reaching further would make a right result look wrong.
    constexpr int kFrom = -4, kTo = 36;
    std::vector<std::vector<detail::Span>> rows;
    for (int y = kFrom; y < kTo; ++y) {
        std::vector<detail::Span> row;
        for (int x = kFrom; x < kTo; ++x) {
            const bool ia = a.contains(x, y), ib = b.contains(x, y);
            // A mode other than and, or, xor is taken as a difference, so RGN_COPY must not be
            // passed in.
            const bool in = mode == RGN_AND   ? ia && ib
                            : mode == RGN_OR  ? ia || ib
                            : mode == RGN_XOR ? ia != ib
                                              : ia && !ib;
            if (in)
                row.push_back({x, x + 1});
        }
        // Empty rows are added too, because a row's place in the list gives its y: entry i stands
        // for kFrom + i.
        rows.push_back(row);
    }
    return detail::Region::from_rows(kFrom, rows);
}

// Intersections and differences that need no banding (one rectangle with another, an operand
// apart from or covering the other, an empty one) answer what the banding answers.
TEST(RegionTest, CombiningWithOneRectangleGivesTheBandedForm) {
    using detail::Region;
    const auto rect = [](int32_t l, int32_t t, int32_t r, int32_t b) { return Region(Rect{l, t, r, b}); };
    // A 10 by 10 square without its lower right quarter: one band 10 wide over rows 0 to 4 and one
    // 5 wide over rows 5 to 9.
    const Region l_shape = Region::combine(rect(0, 0, 10, 10), rect(5, 5, 10, 10), RGN_DIFF);
    // Two squares that meet nowhere, with a bounding box of (0, 0)-(12, 12). Covering that box is
    // what lets a single rectangle contain the whole shape.
    const Region corners = Region::combine(rect(0, 0, 4, 4), rect(8, 8, 12, 12), RGN_OR);
    struct Case {
        const char* name;
        Region a, b;
        int mode;
    };
    // The last two cases reach into the notch of the shape, so they overlap it without covering it
    // and need the full sweep.
    const Case cases[] = {
        {"two rectangles overlapping", rect(0, 0, 10, 10), rect(5, 2, 15, 8), RGN_AND},
        {"two rectangles apart", rect(0, 0, 10, 10), rect(10, 0, 15, 8), RGN_AND},
        {"a rectangle apart from a shape", l_shape, rect(20, 0, 30, 5), RGN_AND},
        {"a rectangle apart cut from a shape", l_shape, rect(20, 0, 30, 5), RGN_DIFF},
        {"beside the shape over its rows", l_shape, rect(12, -2, 15, 20), RGN_DIFF},
        {"a rectangle covering two corners", corners, rect(-1, -1, 13, 13), RGN_AND},
        {"a covering rectangle cut away", corners, rect(0, 0, 12, 12), RGN_DIFF},
        {"nothing to intersect with", corners, Region(), RGN_AND},
        {"nothing cut away", l_shape, Region(), RGN_DIFF},
        {"cut from nothing", Region(), rect(0, 0, 5, 5), RGN_DIFF},
        {"a rectangle inside the shape", l_shape, rect(2, 2, 8, 8), RGN_AND},
        {"a rectangle cut from inside the shape", l_shape, rect(2, 2, 8, 8), RGN_DIFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Region got = Region::combine(c.a, c.b, c.mode);
        EXPECT_TRUE(got == pixelwise(c.a, c.b, c.mode)) << got.rects().size() << " rectangles";
    }
}

// Shapes of several rectangles, touching, overlapping and apart, combined in every mode: the
// banded sweep gives the pixels' own banded form.
TEST(RegionTest, CombiningShapesGivesTheBandedFormOfThePixels) {
    using detail::Region;
    uint32_t seed = 12345;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper bits, because the low bits of such a generator repeat after a short
        // period.
        return int((seed >> 16) % uint32_t(below));
    };
    const auto shape = [&](int pieces) {
        Region r;
        for (int i = 0; i < pieces; ++i) {
            const int l = next(28), t = next(28);
            // The left edge is at most 27 and the width at most 8, so shapes end by 35 and stay
            // inside the window of pixelwise(). Braces evaluate their items from left to right,
            // which keeps the sequence the same with each compiler.
            r = Region::combine(r, Region(Rect{l, t, l + 1 + next(8), t + 1 + next(8)}), RGN_OR);
        }
        return r;
    };
    for (int round = 0; round < 40; ++round) {
        const Region a = shape(1 + next(6));
        const Region b = shape(1 + next(6));
        for (const int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", mode " << mode);
            const Region got = Region::combine(a, b, mode);
            EXPECT_TRUE(got == pixelwise(a, b, mode)) << got.rects().size() << " rectangles";
        }
    }
}

// Operands over different rows: the rows only one of them reaches are kept or dropped whole and must
// still join the bands next to them (a band above, the shared rows, a band below), in every mode.
TEST(RegionTest, CombiningShapesOverDifferentRowsGivesTheBandedForm) {
    using detail::Region;
    const auto rect = [](int32_t l, int32_t t, int32_t r, int32_t b) { return Region(Rect{l, t, r, b}); };
    const auto unite = [](const Region& a, const Region& b) { return Region::combine(a, b, RGN_OR); };
    const Region tall = rect(0, 0, 10, 30);
    // Three bands, over rows 0 to 7, 8 to 15 and 16 to 29, with different left or right edges, so
    // none can merge with its neighbour.
    const Region steps = unite(unite(rect(0, 0, 10, 8), rect(0, 8, 20, 16)), rect(5, 16, 25, 30));
    struct Case {
        const char* name;
        Region a, b;
    };
    // In the second case the union has to come out as the single rectangle it started as, while
    // the difference leaves rows 0 to 9 and 20 to 29 as two separate bands.
    const Case cases[] = {
        {"a shape over the rows of a wider one", tall, rect(5, 10, 20, 20)},
        {"a shape the same as the rows around it", tall, rect(0, 10, 10, 20)},
        {"a shape below, touching", rect(0, 0, 10, 10), rect(0, 10, 10, 20)},
        {"a shape below, apart", rect(0, 0, 10, 10), rect(0, 20, 10, 30)},
        {"a shape above, apart", rect(0, 20, 10, 30), rect(3, 0, 10, 4)},
        {"shapes sharing some rows", rect(0, 0, 10, 20), rect(0, 12, 10, 32)},
        {"steps with a band inside", steps, rect(2, 9, 22, 12)},
        {"steps with shapes above and below", steps, unite(rect(0, -3, 30, 2), rect(5, 28, 25, 34))},
        {"a band of steps alone", rect(0, 8, 20, 16), steps},
    };
    for (const Case& c : cases) {
        for (const int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", mode " << mode);
            const Region got = Region::combine(c.a, c.b, mode);
            EXPECT_TRUE(got == pixelwise(c.a, c.b, mode)) << got.rects().size() << " rectangles";
            // Swapping changes the answer for a difference, and in the other modes it checks that
            // the result does not depend on which operand starts higher.
            const Region swapped = Region::combine(c.b, c.a, mode);
            EXPECT_TRUE(swapped == pixelwise(c.b, c.a, mode)) << swapped.rects().size() << " rectangles";
        }
    }
}

// Handles take the lowest free slot, whatever the order objects came and went in, and the slots start
// afresh after a clear (handle values repeat from run to run).
TEST(HandleTableTest, ANewObjectTakesTheLowestFreeSlot) {
    detail::HandleTable<int> table(3);
    // The model of the table: the handle value held in each slot. Slot 0 is left out, as both the
    // search and the random pick start at 1.
    std::vector<uint32_t> live(600, 0); // by slot; 0 when free
    uint32_t seed = 7;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int round = 0; round < 3; ++round) {
        for (int step = 0; step < 4000; ++step) {
            const uint32_t pick = 1 + next(uint32_t(live.size()) - 1);
            // Adds are tried twice as often as removals, so the table grows while holes keep
            // opening at random places.
            if (next(3) != 0) {
                uint32_t lowest = 1;
                while (live[lowest] != 0) {
                    ++lowest;
                }
                // Slot 599 is left free on purpose: the search above relies on finding a 0 before
                // the end of the list.
                if (lowest + 1 >= live.size()) {
                    continue;
                }
                const uint32_t value = table.add(std::make_unique<int>(step));
                // The slot number sits above the two lowest bits of the handle and is 18 bits
                // wide; slot 5, for example, adds 5 * 4 = 20 to the value.
                ASSERT_EQ((value >> 2) & 0x3FFFF, lowest) << "round " << round << ", step " << step;
                live[lowest] = value;
            } else if (live[pick] != 0) {
                EXPECT_NE(table.remove(live[pick]), nullptr);
                // A removed handle must stop resolving at once, before its slot is used again.
                EXPECT_EQ(table.get(live[pick]), nullptr);
                live[pick] = 0;
            }
        }
        table.clear();
        std::fill(live.begin(), live.end(), 0);
        // Clearing with objects still in the table must bring the numbering back to slot 1. The
        // new handle is recorded in the model, because the object stays there for the next round.
        live[1] = table.add(std::make_unique<int>(0));
        EXPECT_EQ((live[1] >> 2) & 0x3FFFF, 1u);
    }
}

TEST(RegionTest, PolygonFillRules) {
    test::reset();
    // A pentagram: the centre is inside under WINDING only.
    const Point star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    const Hrgn winding = CreatePolygonRgn(star, 5, WINDING);
    const Hrgn alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    EXPECT_TRUE(PtInRegion(winding, 20, 20));
    EXPECT_FALSE(PtInRegion(alternate, 20, 20));
    EXPECT_TRUE(PtInRegion(alternate, 20, 5));
    DeleteObject(winding);
    DeleteObject(alternate);
    test::reset();
}

} // namespace
} // namespace plat::win
