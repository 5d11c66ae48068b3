/*
 * Checks the block transfer calls by writing known pixels into a source DIB, drawing into the base
 * fixture's surface and reading single pixels back. The source is written directly through
 * src_bits and the result read through at() or bits, both as 0xAARRGGBB words. Tests for plain
 * colour mask the alpha byte off; those that care about alpha compare whole words. Two tests also
 * make a call fail on purpose through fail_next.
 */
#include "platform/win/tests/surface_fixture.h"

namespace plat::win::testing {
namespace {

// Adds a second memory DC with its own DIB to the base fixture, so that source and destination are
// separate surfaces of the same size. src_bits points into src_bitmap's pixels and dies with it.
class BlitTest : public SurfaceTest {
protected:
    BlitTest() {
        src_dc = CreateCompatibleDC(nullptr);
        src_bitmap = make_dib(kW, kH, &src_bits);
        src_old = SelectObject(src_dc, src_bitmap);
    }
    ~BlitTest() override {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(src_dc, src_old);
        DeleteObject(src_bitmap);
        DeleteDC(src_dc);
    }
    Hdc src_dc = nullptr;
    Hbitmap src_bitmap = nullptr;
    Hgdiobj src_old = nullptr;
    uint32_t* src_bits = nullptr;
};

TEST_F(BlitTest, Rop3Codes) {
    // One byte per operand, the same in every colour channel.
    constexpr uint8_t P = 0xF0, S = 0xCC, D = 0xAA;
    struct Case {
        const char* name;
        Dword rop;
        uint8_t expected;
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCAND", SRCAND, S & D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCERASE", SRCERASE, static_cast<uint8_t>(S & ~D)},
        {"NOTSRCCOPY", NOTSRCCOPY, static_cast<uint8_t>(~S)},
        {"NOTSRCERASE", NOTSRCERASE, static_cast<uint8_t>(~(S | D))},
        {"MERGECOPY", MERGECOPY, P & S},
        {"MERGEPAINT", MERGEPAINT, static_cast<uint8_t>(~S | D)},
        {"PATCOPY", PATCOPY, P},
        {"PATPAINT", PATPAINT, static_cast<uint8_t>(P | ~S | D)},
        {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, static_cast<uint8_t>(~D)},
        {"BLACKNESS", BLACKNESS, 0x00},
        {"WHITENESS", WHITENESS, 0xFF},
        {"DSna as a raw code", 0x00220326, static_cast<uint8_t>(D & ~S)},
    };
    const Hbrush pattern = CreateSolidBrush(rgb(P, P, P));
    SelectObject(dc, pattern);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for every case, since the previous one has changed the corner and many codes
        // read the destination.
        fill_all(0x00AAAAAA);
        for (int i = 0; i < kW * kH; ++i)
            src_bits[i] = 0x00CCCCCC;
        ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 4, src_dc, 0, 0, c.rop));
        // The multiplication repeats the byte in three channels: 0x88 becomes 0x888888.
        EXPECT_EQ(at(1, 1) & 0xFFFFFF, c.expected * 0x010101u);
        EXPECT_EQ(at(5, 5), 0x00AAAAAAu) << "outside the rectangle";
    }
    // The brush has to leave the DC before it can be deleted.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pattern);
}

// A straight copy between two colour surfaces: only where the clip lets it, only from pixels the
// source has, with the source's alpha into a DIB and none into a compatible bitmap.
TEST_F(BlitTest, ACopyKeepsToTheClipAndTheSourcesEdge) {
    // Each pixel encodes its own position, y in the second byte and x in the lowest, so a copied
    // value tells where it came from.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            src_bits[y * kW + x] = 0x80000000u | static_cast<uint32_t>(y << 8 | x);
    fill_all(0x00AAAAAA);
    const Hrgn clip = CreateRectRgn(0, 0, 10, 10);
    ASSERT_NE(SelectClipRgn(dc, clip), ERROR);
    // From (60, 2): the source ends after four columns.
    ASSERT_TRUE(BitBlt(dc, 2, 3, 20, 20, src_dc, 60, 2, SRCCOPY));
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    EXPECT_EQ(at(2, 3), 0x80000000u | (2 << 8 | 60)) << "the source's alpha comes along into a DIB";
    // Destination (5, 9) is 3 right of and 6 below the start at (2, 3), so it comes from source
    // (63, 8), the last column there is.
    EXPECT_EQ(at(5, 9), 0x80000000u | (8 << 8 | 63));
    EXPECT_EQ(at(6, 9), 0x00AAAAAAu) << "beyond the source's edge";
    EXPECT_EQ(at(5, 10), 0x00AAAAAAu) << "below the clip";
    EXPECT_EQ(at(1, 3), 0x00AAAAAAu) << "left of the rectangle";
    // Columns 2 to 5 survive the source's edge and rows 3 to 9 the clip, which makes 28 changed
    // pixels.
    EXPECT_EQ(count_not(0x00AAAAAA), 4 * 7);

    const Hdc screen = GetDC(nullptr);
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would be monochrome too.
    const Hbitmap plain = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    const Hdc plain_dc = CreateCompatibleDC(nullptr);
    const Hgdiobj before = SelectObject(plain_dc, plain);
    ASSERT_TRUE(BitBlt(plain_dc, 0, 0, 8, 8, src_dc, 1, 1, SRCCOPY));
    ASSERT_TRUE(BitBlt(dc, 0, 0, 8, 8, plain_dc, 0, 0, SRCCOPY));
    // The first copy starts at source (1, 1), so (3, 4) holds source pixel (4, 5). The 0x80 alpha
    // was lost on the way through the compatible bitmap.
    EXPECT_EQ(at(3, 4), static_cast<uint32_t>(5 << 8 | 4)) << "a compatible bitmap holds no alpha";
    SelectObject(plain_dc, before);
    DeleteDC(plain_dc);
    DeleteObject(plain);
}

// Relies on (D ^ S) ^ S = D, so the source must not change between the two blits.
TEST_F(BlitTest, XorTextTwiceRestores) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            at(x, y) = 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 4);
    const std::vector<uint32_t> before(bits, bits + kW * kH);
    SetTextColor(src_dc, rgb(255, 255, 255));
    SetBkMode(src_dc, TRANSPARENT);
    TextOutW(src_dc, 2, 2, u"Xor", 3);
    BitBlt(dc, 0, 0, kW, kH, src_dc, 0, 0, SRCINVERT);
    // Guards against an empty pass: if no text had been drawn, both blits would do nothing and the
    // final comparison would still hold.
    EXPECT_NE(std::vector<uint32_t>(bits, bits + kW * kH), before);
    BitBlt(dc, 0, 0, kW, kH, src_dc, 0, 0, SRCINVERT);
    EXPECT_EQ(std::vector<uint32_t>(bits, bits + kW * kH), before);
}

TEST_F(BlitTest, MonochromeSourceTakesDestinationColours) {
    // The leftmost pixel is the highest bit, and rows are padded to 16 bits, so two rows of two
    // pixels take four bytes.
    const uint8_t rows[4] = {0x80, 0, 0, 0}; // pixel (0, 0) set, (1, 0) clear
    const Hbitmap mono = CreateBitmap(2, 2, 1, 1, rows);
    const Hdc mono_dc = CreateCompatibleDC(nullptr);
    const Hgdiobj prev = SelectObject(mono_dc, mono);
    SetBkColor(dc, rgb(0, 0, 255));
    SetTextColor(dc, rgb(0, 255, 0));
    BitBlt(dc, 0, 0, 2, 1, mono_dc, 0, 0, SRCCOPY);
    // Blue is 0x0000FF in the DIB's word, although the Colorref passed to SetBkColor keeps blue in
    // its third byte.
    EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0x0000FFu) << "1 takes the background colour";
    EXPECT_EQ(at(1, 0) & 0xFFFFFF, 0x00FF00u) << "0 takes the text colour";
    // And back: the source's background colour becomes 1.
    SetBkColor(dc, rgb(0, 255, 0));
    BitBlt(mono_dc, 0, 0, 2, 1, dc, 0, 0, SRCCOPY);
    // The destination now holds blue then green. Green matches the new background colour and
    // becomes 1, read as white; blue does not match and becomes 0, read as black.
    EXPECT_EQ(GetPixel(mono_dc, 0, 0), rgb(0, 0, 0));
    EXPECT_EQ(GetPixel(mono_dc, 1, 0), rgb(255, 255, 255));
    SelectObject(mono_dc, prev);
    DeleteDC(mono_dc);
    DeleteObject(mono);
}

TEST_F(BlitTest, MaskBltUsesForegroundWhereMaskIsSet) {
    const uint8_t rows[2] = {0x80, 0}; // 1 at x = 0
    const Hbitmap mask = CreateBitmap(2, 1, 1, 1, rows);
    fill_all(0x00111111);
    for (int i = 0; i < kW * kH; ++i)
        src_bits[i] = 0x00999999;
    // MAKEROP4 takes the code for set mask bits first, then the one for clear bits. The second has
    // 0xAA as its third byte, the destination's own pattern in Rop3Codes, so x = 1 keeps its
    // 0x111111.
    EXPECT_TRUE(MaskBlt(dc, 0, 0, 2, 1, src_dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
    EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0x999999u);
    EXPECT_EQ(at(1, 0) & 0xFFFFFF, 0x111111u);
    // Fails just the next call, as n defaults to 1.
    test::fail_next(test::FailOp::mask_blt);
    EXPECT_FALSE(MaskBlt(dc, 0, 0, 2, 1, src_dc, 0, 0, mask, 0, 0, SRCCOPY));
    DeleteObject(mask);
}

TEST_F(BlitTest, AlphaBlendIsPremultipliedSourceOver) {
    struct Case {
        uint32_t src, dst;
        BlendFunction blend;
        uint32_t expected;
    };
    // The blend's third value is the constant alpha, and AC_SRC_ALPHA turns on the source's own.
    // In the first case each colour is 128 + 0 * 127 / 255 = 128, and alpha is 128 + 255 * 127 /
    // 255 = 255.
    const Case cases[] = {
        // Half-covered premultiplied white over black.
        {0x80808080, 0xFF000000, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}, 0xFF808080},
        // Constant alpha 128 of opaque red over blue: (255*128+127)/255 = 128, blue 255*(127)/255.
        {0xFFFF0000, 0xFF0000FF, {AC_SRC_OVER, 0, 128, 0}, 0xFF80007F},
        // Transparent source leaves the destination.
        {0x00000000, 0xFF123456, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}, 0xFF123456},
    };
    for (const Case& c : cases) {
        src_bits[0] = c.src;
        at(0, 0) = c.dst;
        ASSERT_TRUE(AlphaBlend(dc, 0, 0, 1, 1, src_dc, 0, 0, 1, 1, c.blend));
        EXPECT_EQ(at(0, 0), c.expected);
    }
    test::fail_next(test::FailOp::alpha_blend);
    EXPECT_FALSE(AlphaBlend(dc, 0, 0, 1, 1, src_dc, 0, 0, 1, 1, {AC_SRC_OVER, 0, 255, 0}));
}

// Each destination column x takes source column x * 2 / 4, giving 0, 0, 1, 1. Any blending would
// show as purple in columns 1 and 2.
TEST_F(BlitTest, StretchIsNearestNeighbour) {
    src_bits[0] = 0x00FF0000;
    src_bits[1] = 0x000000FF;
    StretchBlt(dc, 0, 0, 4, 1, src_dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(at(0, 0), 0x00FF0000u);
    EXPECT_EQ(at(1, 0), 0x00FF0000u);
    EXPECT_EQ(at(2, 0), 0x000000FFu);
    EXPECT_EQ(at(3, 0), 0x000000FFu);
}

TEST_F(BlitTest, HorizontalGradientRunsFromFirstToSecondColour) {
    // Vertex colours have 16 bits per channel. Halfway across the four columns red is 0xFF00 * 2 /
    // 4 = 0x7F80, whose high byte gives 0x7F.
    TriVertex v[2];
    v[0] = {0, 0, 0, 0, 0, 0};
    v[1] = {4, 1, 0xFF00, 0, 0, 0};
    const GradientRect r{0, 1};
    ASSERT_TRUE(GradientFill(dc, v, 2, &r, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(at(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(at(2, 0) & 0xFFFFFF, 0x7F0000u);
    // Nothing is filled beforehand, so this expects the fixture's surface to start out as zeros.
    EXPECT_EQ(at(4, 0), 0u) << "the right edge is excluded";
}

} // namespace
} // namespace plat::win::testing

namespace plat::win::testing {
namespace {

TEST_F(BlitTest, DibRowsComeInBottomUpOrTopDown) {
    // Two rows of one pixel: red then blue in memory order.
    const uint8_t rows[2][4] = {{0, 0, 255, 0}, {255, 0, 0, 0}};
    struct Case {
        const char* name;
        int32_t height;
        uint32_t top, bottom;
    };
    // The sign of the height alone picks the row order. With 2 the red first row lands at the
    // bottom and blue on top; with -2 red is on top.
    const Case cases[] = {{"bottom-up: the first row is the lowest", 2, 0x0000FF, 0xFF0000},
                          {"top-down: the first row is the highest", -2, 0xFF0000, 0x0000FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapInfo info;
        info.bmiHeader.biWidth = 1;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biBitCount = 32;
        // The one source column is stretched to two, and the checks read column 1 to cover that as
        // well. The return value is the number of rows, 2 in both orders.
        EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 2, 0, 0, 1, 2, rows, &info, DIB_RGB_COLORS, SRCCOPY), 2);
        EXPECT_EQ(at(1, 0) & 0xFFFFFF, c.top);
        EXPECT_EQ(at(1, 1) & 0xFFFFFF, c.bottom);
        const Hbitmap made = CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, rows, &info, DIB_RGB_COLORS);
        const test::Image img = test::snapshot_bitmap(made);
        // A snapshot starts with the top row in R, G, B, A order, so its first byte is the red of
        // the top-left pixel: 0 for bottom-up, 255 for top-down.
        EXPECT_EQ(img.rgba[0], c.top == 0xFF0000 ? 255 : 0) << "red on top";
        DeleteObject(made);
    }
}

} // namespace
} // namespace plat::win::testing
