/*
 * Draws through GDI calls into small bitmaps and reads the pixels back from memory to check shape,
 * colour and the alpha byte. Most tests paint a known background, select a pen or brush, draw, and
 * then compare single pixels or count those that differ from the background. The fixture's device
 * context keeps its selected objects, clip, origin and transform from one case to the next, so
 * cases set or undo what they depend on. Tests that need a second bitmap give it its own context,
 * and take the bitmap out of that context before deleting either.
 */
#include "platform/win/tests/surface_fixture.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace plat::win::testing {
namespace {

using RasterTest = SurfaceTest;

TEST_F(RasterTest, NullPenRectangleIsOneSmaller) {
    struct Case {
        const char* name;
        int pen;
        int expected_pixels;
        Rect expected_box;
    };
    // Right and bottom edges are exclusive, so the box is 10 by 5, or 50 pixels. The null pen
    // draws no outline and the fill stops one short on both axes, which leaves 9 * 4 = 36.
    const Case cases[] = {
        {"black pen covers the whole box", BLACK_PEN, 10 * 5, {10, 10, 20, 15}},
        {"null pen leaves the right column and bottom row", NULL_PEN, 9 * 4, {10, 10, 19, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_all(0x00FFFFFF);
        SelectObject(dc, GetStockObject(c.pen));
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 10, 10, 20, 15);
        EXPECT_EQ(count_not(0xFFFFFF), c.expected_pixels);
        // The count alone would accept the right number of pixels in the wrong place, so the
        // position is checked too. Pen and brush paint the same black, hence one test covers
        // outline and fill.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= c.expected_box.left && x < c.expected_box.right &&
                                    y >= c.expected_box.top && y < c.expected_box.bottom;
                ASSERT_EQ((at(x, y) & 0xFFFFFF) == 0, inside) << x << "," << y;
            }
    }
}

// GDI colours have no alpha, and drawing writes 0 into the top byte. The background starts with
// alpha 255 so that this change can be seen.
TEST_F(RasterTest, GdiFillZeroesAlpha) {
    const Hbrush red = CreateSolidBrush(rgb(255, 0, 0));
    struct Case {
        const char* name;
        // Runs against the device context as the earlier cases left it, so a case selects what its
        // own figure needs.
        std::function<void()> draw;
        int x, y; // a pixel the primitive covers
    };
    const Case cases[] = {
        {"FillRect",
         [&] {
             const Rect r{2, 2, 12, 12};
             FillRect(dc, &r, red);
         },
         5, 5},
        {"Rectangle",
         [&] {
             SelectObject(dc, red);
             Rectangle(dc, 2, 2, 12, 12);
         },
         2, 2},
        {"Ellipse",
         [&] {
             SelectObject(dc, red);
             Ellipse(dc, 0, 0, 30, 30);
         },
         15, 15},
        {"LineTo",
         [&] {
             MoveToEx(dc, 0, 40, nullptr);
             LineTo(dc, 30, 40);
         },
         10, 40},
        {"PatBlt",
         [&] {
             SelectObject(dc, red);
             PatBlt(dc, 0, 0, 8, 8, PATCOPY);
         },
         3, 3},
        {"TextOut",
         [&] {
             // With an opaque background the whole text cell is painted, so the corner pixel is
             // covered even where the glyph has no ink.
             SetBkMode(dc, OPAQUE);
             TextOutW(dc, 0, 0, u"M", 1);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill_all(0xFF808080);
        c.draw();
        // Takes the red brush out of the context. GDI does not delete an object properly while it
        // is selected, and red is deleted after the loop.
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        EXPECT_EQ(at(c.x, c.y) >> 24, 0u);
        EXPECT_EQ(at(kW - 1, kH - 1), 0xFF808080u) << "pixels not drawn keep their alpha";
    }
    DeleteObject(red);
}

TEST_F(RasterTest, EllipticRegionFillEqualsNullPenEllipse) {
    fill_all(0x00FFFFFF);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Ellipse(dc, 3, 5, 40, 30);
    // Copies the pixels, because the bitmap is about to be repainted with the region.
    std::vector<uint32_t> figure(bits, bits + kW * kH);
    fill_all(0x00FFFFFF);
    const Hrgn r = CreateEllipticRgn(3, 5, 40, 30);
    FillRgn(dc, r, static_cast<Hbrush>(GetStockObject(BLACK_BRUSH)));
    DeleteObject(r);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + kW * kH), figure);
    // Two blank pictures would compare equal, so something must have been painted.
    EXPECT_GT(count_not(0xFFFFFF), 0);
}

TEST_F(RasterTest, LinesOmitTheirEndPoint) {
    struct Case {
        Point from, to;
        int pixels;
    };
    // The count is the longer of the two distances, since the end point is left out: 10 for the
    // flat line, 4 for the one going up, 7 for the diagonal and 0 when both ends coincide.
    const Case cases[] = {
        {{0, 0}, {10, 0}, 10}, {{5, 5}, {5, 1}, 4}, {{0, 0}, {7, 7}, 7}, {{3, 3}, {3, 3}, 0}};
    for (const Case& c : cases) {
        fill_all(0x00FFFFFF);
        MoveToEx(dc, c.from.x, c.from.y, nullptr);
        LineTo(dc, c.to.x, c.to.y);
        EXPECT_EQ(count_not(0xFFFFFF), c.pixels);
        EXPECT_EQ(at(c.to.x, c.to.y) & 0xFFFFFF, 0xFFFFFFu);
    }
}

// Lines that run far outside the bitmap and its clip, thin, wide and dashed, paint inside it what
// the same lines paint in a bitmap large enough to hold them whole.
TEST_F(RasterTest, LinesFarPastTheBitmapPaintWhatTheWholeLinesPaint) {
    constexpr int kBig = 2400, kAt = 1200; // the big bitmap's device (kAt, kAt) is logical (0, 0)
    uint32_t* big_bits = nullptr;
    // The big bitmap is the reference. It reaches from -1200 to 1199 in logical units on both
    // axes, so the points of a new case must stay inside that range, or the reference would be cut
    // off as well.
    const Hbitmap big = make_dib(kBig, kBig, &big_bits);
    const Hdc big_dc = CreateCompatibleDC(nullptr);
    const Hgdiobj big_old = SelectObject(big_dc, big);
    SetWindowOrgEx(big_dc, -kAt, -kAt, nullptr);
    struct Case {
        const char* name;
        int style, width;
        // Most of these run far outside the small bitmap. For dashes and dots this also checks the
        // phase: the pattern has to be counted from the true start of the line and not from where
        // it enters the bitmap.
        std::vector<Point> points;
        bool clipped;
    };
    const Case cases[] = {
        {"down across the bitmap", PS_SOLID, 1, {{20, -1100}, {20, 1100}}, false},
        {"a slant from far above to far below", PS_SOLID, 1, {{-1000, -1100}, {1030, 1180}}, false},
        {"an elbow in and out", PS_SOLID, 1, {{10, -900}, {10, 30}, {1100, 30}}, false},
        {"wide, across the bitmap's corner", PS_SOLID, 3, {{-800, 860}, {860, -800}}, false},
        {"dashed, its phase kept past the edge", PS_DASH, 1, {{-997, 5}, {1003, 41}}, false},
        {"dotted, through a clip", PS_DOT, 1, {{3, -1001}, {50, 1099}}, true},
        {"dotted, up from below, out left", PS_DOT, 1, {{30, 1100}, {30, 20}, {-1000, 20}}, false},
        {"dashed, slant out, in from below", PS_DASH, 1, {{5, 5}, {1000, 1100}, {12, 1100}, {12, 0}}, false},
        {"wide, down past and back far below", PS_SOLID, 4, {{30, -1100}, {30, 1100}, {-1100, 1100}}, false},
        {"dashed, right of it, then across", PS_DASH, 1, {{900, -1000}, {900, 30}, {-900, 30}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws the same figure with an equal pen into both bitmaps, so a difference can only come
        // from the size of the target or its clip.
        for (const Hdc target : {dc, big_dc}) {
            if (target == dc) {
                fill_all(0x00FFFFFF);
            } else {
                std::fill(big_bits, big_bits + size_t(kBig) * kBig, 0x00FFFFFFu);
            }
            const Hpen pen = CreatePen(c.style, c.width, rgb(0, 0, 0));
            const Hgdiobj before = SelectObject(target, pen);
            // The clip is set on the small bitmap alone; for the big one the comparison below
            // applies the same rectangle by hand.
            if (c.clipped && target == dc) {
                const Hrgn clip = CreateRectRgn(8, 8, 40, 56);
                SelectClipRgn(dc, clip);
                // SelectClipRgn keeps its own copy, so the region can be deleted while the clip is
                // in force.
                DeleteObject(clip);
            }
            Polyline(target, c.points.data(), int(c.points.size()));
            // Removes the clip, or it would still limit the following cases and the fill_all
            // background would show through.
            SelectClipRgn(target, nullptr);
            // The old pen goes back in before the delete, because the new one must no longer be
            // selected by then.
            SelectObject(target, before);
            DeleteObject(pen);
        }
        int painted = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool in_clip = !c.clipped || (x >= 8 && x < 40 && y >= 8 && y < 56);
                // Logical (x, y) sits at row 1200 + y and column 1200 + x of the big bitmap, so
                // (0, 0) is element 1200 * 2400 + 1200 = 2881200.
                const uint32_t whole = in_clip ? big_bits[size_t(kAt + y) * kBig + size_t(kAt + x)] & 0xFFFFFF
                                               : 0xFFFFFFu;
                painted += whole != 0xFFFFFFu ? 1 : 0;
                ASSERT_EQ(at(x, y) & 0xFFFFFF, whole) << x << "," << y;
            }
        // Guards against a case whose line misses the small bitmap, where comparing background
        // with background would prove nothing.
        EXPECT_GT(painted, 0);
    }
    SelectObject(big_dc, big_old);
    DeleteDC(big_dc);
    DeleteObject(big);
}

TEST_F(RasterTest, ClipAndWindowOriginApply) {
    fill_all(0x00FFFFFF);
    // The clip is in device units and does not move with the window origin. The rectangle covers
    // device columns 2 to 11, the clip 0 to 4, and the overlap is three pixels in one row.
    const Hrgn clip = CreateRectRgn(0, 0, 5, 64);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    SetWindowOrgEx(dc, -2, 0, nullptr); // logical 0 is device 2
    const Rect r{0, 0, 10, 1};
    FillRect(dc, &r, static_cast<Hbrush>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(count_not(0xFFFFFF), 3); // device columns 2, 3 and 4
    EXPECT_EQ(at(2, 0) & 0xFFFFFF, 0u);
}

TEST_F(RasterTest, PalettesHoldEntriesOnATrueColourDevice) {
    // LogPalette declares room for a single entry, and the further ones are expected straight
    // behind it in memory. The second member provides that space, so the two must stay adjacent.
    struct {
        LogPalette header;
        PaletteEntry more[1];
    } two;
    two.header.palNumEntries = 2;
    two.header.palPalEntry[0] = {10, 20, 30, 0};
    two.more[0] = {40, 50, 60, 0};
    const Hpalette pal = CreatePalette(&two.header);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(GetObjectType(pal), OBJ_PAL);
    PaletteEntry out[3];
    // Asks for three entries of a palette that has two; the return value tells how many were
    // filled, and out[2] must not be read.
    EXPECT_EQ(GetPaletteEntries(pal, 0, 3, out), 2u);
    EXPECT_EQ(out[1].peGreen, 50);
    const Hpalette old = SelectPalette(dc, pal, 1);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(dc), 0u) << "nothing to map on a true-colour device";
    EXPECT_EQ(GetNearestColor(dc, rgb(1, 2, 3)), rgb(1, 2, 3));
    EXPECT_FALSE(DeleteObject(pal)) << "selected";
    // Puts the default palette back. The delete that was refused a line earlier then succeeds.
    SelectPalette(dc, old, 1);
    EXPECT_TRUE(DeleteObject(pal));
}

TEST_F(RasterTest, PaletteIndicesDrawInTheirColours) {
    // The top byte selects the meaning: 1 takes the low bits as a palette index, 2 marks an RGB
    // value, 0 is plain RGB. Colour values hold red lowest and pixels hold blue lowest, so rgb(1,
    // 2, 3) is 0x030201 as a colour and 0x010203 as a pixel.
    const struct {
        Colorref given;
        uint32_t pixel;
    } cases[] = {{0x0100000D, 0xFF0000}, // index 13 of the default palette: red
                 {0x01000007, 0xC0C0C0}, // 7: light grey
                 {0x0200FF00, 0x00FF00}, // an RGB marked for palettes keeps its colour
                 {rgb(1, 2, 3), 0x010203}};
    for (const auto& c : cases) {
        const Hbrush brush = CreateSolidBrush(c.given);
        const Rect r{0, 0, 4, 4};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EXPECT_EQ(at(1, 1) & 0xFFFFFF, c.pixel) << std::hex << c.given;
    }
    // Index 16 of the default palette is blue, and the answer comes back as a plain RGB value.
    EXPECT_EQ(GetNearestColor(dc, 0x01000010), rgb(0, 0, 255));
    PaletteEntry entries[20];
    ASSERT_EQ(GetPaletteEntries(static_cast<Hpalette>(GetStockObject(DEFAULT_PALETTE)), 0, 20, entries), 20u);
    EXPECT_EQ(entries[19].peRed + entries[19].peGreen + entries[19].peBlue, 3 * 255);
}

TEST_F(RasterTest, TwentyFourBitDibSectionsTakeDrawingAndTransfers) {
    BitmapInfo info;
    info.bmiHeader.biWidth = 5; // rows of 15 bytes padded to 16
    // A negative height puts the top row first in memory, so row y starts at byte 16 * y.
    info.bmiHeader.biHeight = -3;
    info.bmiHeader.biBitCount = 24;
    void* p = nullptr;
    const Hbitmap dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    const auto* bytes = static_cast<const uint8_t*>(p);
    const Hdc mem = CreateCompatibleDC(nullptr);
    const Hgdiobj prev = SelectObject(mem, dib);
    const Hbrush brush = CreateSolidBrush(rgb(10, 20, 30));
    const Rect r{1, 1, 3, 3};
    FillRect(mem, &r, brush);
    DeleteObject(brush);
    // Row 1 starts at byte 16 and a pixel takes 3 bytes, so columns 1 and 2 are bytes 19 to 24.
    // The order in memory is blue, green, red.
    EXPECT_EQ(std::vector<int>(bytes + 16 + 3, bytes + 16 + 9), (std::vector<int>{30, 20, 10, 30, 20, 10}));
    EXPECT_EQ(bytes[16], 0) << "outside the rectangle";
    fill_all(0);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 5, 3, mem, 0, 0, SRCCOPY));
    // The copy widens 24-bit pixels to 32 bits: 10, 20, 30 become 0x0A, 0x14, 0x1E.
    EXPECT_EQ(at(1, 2) & 0xFFFFFF, 0x0A141Eu);
    BitmapDesc desc;
    ASSERT_EQ(GetObjectW(dib, sizeof desc, &desc), static_cast<int>(sizeof desc));
    EXPECT_EQ(desc.bmBitsPixel, 24);
    EXPECT_EQ(test::snapshot_bitmap(dib).rgba[3], 255) << "no alpha to read";
    SelectObject(mem, prev);
    DeleteDC(mem);
    DeleteObject(dib);
}

TEST_F(RasterTest, WorldTransformsTurnAndMirrorAxisAligned) {
    const XForm transpose{0, 1, 1, 0, 0, 0};
    EXPECT_FALSE(SetWorldTransform(dc, &transpose)) << "only under GM_ADVANCED";
    ASSERT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
    const XForm quarter_turn_45{0.7071f, 0.7071f, -0.7071f, 0.7071f, 0, 0};
    EXPECT_FALSE(SetWorldTransform(dc, &quarter_turn_45)) << "only the eight axis-aligned ones";
    // A point maps to x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. For the
    // quarter turn that is x' = 40 - y and y' = x, so rows 0 to 3 become columns 37 to 40 and
    // columns 0 to 10 become rows 0 to 10.
    const struct {
        const char* what;
        XForm xform;
        Rect expected; // of FillRect(0, 0, 10, 3)
    } cases[] = {{"transpose", {0, 1, 1, 0, 0, 0}, {0, 0, 3, 10}},
                 {"mirror left to right", {-1, 0, 0, 1, 20, 0}, {10, 0, 20, 3}},
                 {"mirror top to bottom", {1, 0, 0, -1, 0, 30}, {0, 27, 10, 30}},
                 {"quarter turn", {0, 1, -1, 0, 40, 0}, {37, 0, 40, 10}}};
    const Hbrush white = static_cast<Hbrush>(GetStockObject(WHITE_BRUSH));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill_all(0);
        ASSERT_TRUE(SetWorldTransform(dc, &c.xform));
        const Rect r{0, 0, 10, 3};
        FillRect(dc, &r, white);
        // Turning and mirroring keep the area at 10 * 3 pixels. With 30 pixels set and two
        // opposite corners among them, an unturned or shifted rectangle is caught.
        EXPECT_EQ(count_not(0), 30);
        EXPECT_EQ(at(c.expected.left, c.expected.top) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(at(c.expected.right - 1, c.expected.bottom - 1) & 0xFFFFFF, 0xFFFFFFu);
    }
    // Copying back through a transpose exchanges x and y of the picture.
    ASSERT_TRUE(SetWorldTransform(dc, &transpose));
    uint32_t* src_bits = nullptr;
    const Hbitmap src = make_dib(4, 2, &src_bits);
    // Numbers the pixels 1 to 8 row by row, so a value tells where it came from.
    for (int i = 0; i < 8; ++i)
        src_bits[i] = static_cast<uint32_t>(i + 1);
    const Hdc src_dc = CreateCompatibleDC(nullptr);
    const Hgdiobj prev = SelectObject(src_dc, src);
    fill_all(0);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 2, src_dc, 0, 0, SRCCOPY));
    // The picture lands turned, so at() gets its arguments swapped: source pixel (3, 1) holds 1 *
    // 4 + 3 + 1 = 8 and is found at (1, 3).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(y, x) & 0xFF, static_cast<uint32_t>(y * 4 + x + 1)) << x << "," << y;
    // A mirrored source reads its pixels back to front.
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetGraphicsMode(src_dc, GM_ADVANCED);
    // Maps x to 4 - x, which keeps the four columns in range: logical column 0 reads the last
    // pixel and column 3 the first.
    const XForm mirror_source{-1, 0, 0, 1, 4, 0};
    ASSERT_TRUE(SetWorldTransform(src_dc, &mirror_source));
    fill_all(0);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 1, src_dc, 0, 0, SRCCOPY));
    EXPECT_EQ(std::vector<uint32_t>({at(0, 0) & 0xFF, at(1, 0) & 0xFF, at(2, 0) & 0xFF, at(3, 0) & 0xFF}),
              (std::vector<uint32_t>{4, 3, 2, 1}));
    // Gives the destination a transform other than identity again, which is what makes the return
    // to GM_COMPATIBLE fail below.
    ASSERT_TRUE(SetWorldTransform(dc, &transpose));
    SelectObject(src_dc, prev);
    DeleteDC(src_dc);
    DeleteObject(src);
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0) << "not while a transform is set";
    const XForm shift{1, 0, 0, 1, 5, 0}, mirror{-1, 0, 0, 1, 0, 0};
    ASSERT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
    ASSERT_TRUE(ModifyWorldTransform(dc, &shift, MWT_RIGHTMULTIPLY));
    // Multiplying on the right applies the new step last: x becomes x + 5, then -(x + 5) = -x - 5,
    // so eM11 is -1 and eDx is -5.
    ASSERT_TRUE(ModifyWorldTransform(dc, &mirror, MWT_RIGHTMULTIPLY)); // shift, then mirror
    XForm now;
    ASSERT_TRUE(GetWorldTransform(dc, &now));
    EXPECT_EQ(now.eM11, -1);
    EXPECT_EQ(now.eDx, -5);
    // Multiplying on the left applies the shift before what is already there: -(x + 5) - 5 = -x -
    // 10.
    ASSERT_TRUE(ModifyWorldTransform(dc, &shift, MWT_LEFTMULTIPLY)); // shift first once more
    ASSERT_TRUE(GetWorldTransform(dc, &now));
    EXPECT_EQ(now.eDx, -10);
    // The mode can be changed back once the transform is the identity.
    ASSERT_TRUE(ModifyWorldTransform(dc, nullptr, MWT_IDENTITY));
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
}

} // namespace
} // namespace plat::win::testing
