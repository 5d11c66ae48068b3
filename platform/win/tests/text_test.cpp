/*
 * Checks GDI text from font matching and measuring through to the pixels drawn, using the DejaVu
 * fonts, whose metrics are pinned as numbers. Most tests select a font into the fixture's context,
 * draw or measure, and read the bitmap's bytes directly. SansTest keeps a 12-pixel sans font
 * selected, so its tests can work out widths by adding whole-pixel advances. Several tests draw
 * the same text twice under different conditions and compare the pictures, and they first require
 * some ink so that two blank pictures cannot pass. The stock font test stands apart and makes a
 * new context for each call it tries.
 */
#include "platform/win/testing/golden.h"
#include "platform/win/tests/surface_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace plat::win::testing {
namespace {

using TextTest = SurfaceTest;

// A negative height asks for an em of that many pixels, a positive one for a cell height. The copy
// leaves out the terminator, so it relies on a new LogFontW holding zeros, and the name must stay
// below the 32 units of lfFaceName. The caller deletes the font.
Hfont make_font(const char16_t* face, int height, int weight = FW_NORMAL) {
    LogFontW lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::memcpy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face) * 2);
    return CreateFontIndirectW(&lf);
}

// DejaVu Sans 2.37: 2048 units per em, usWinAscent 1901, usWinDescent 483, xAvgCharWidth 1038;
// advances H 1540, a 1255, i 569, space 651. At 12 pixels: s = 12 / 2048.
TEST_F(TextTest, DejaVuSans12MetricsArePinned) {
    // The name is given in lower case on purpose: the match ignores case, and GetTextFaceW below
    // must answer with the font's own spelling.
    const Hfont font = make_font(u"dejavu sans", -12);
    const Hgdiobj prev = SelectObject(dc, font);
    TextMetricW tm;
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_EQ(tm.tmAscent, 12); // ceil(11.14)
    EXPECT_EQ(tm.tmDescent, 3); // ceil(2.83)
    EXPECT_EQ(tm.tmHeight, 15);
    EXPECT_EQ(tm.tmAveCharWidth, 6); // round(6.08)
    struct Case {
        const char16_t* text;
        int width;
    };
    // Each advance is rounded before it is added: H is 1540 x 12 / 2048 = 9.02, so 9, and a space
    // is 3.81, so 4. The last case tells this from rounding the sum: the four advances come to
    // 23.53 unrounded, which would give 24 and not 23.
    const Case cases[] = {{u"H", 9}, {u"a", 7}, {u"i", 3}, {u" ", 4}, {u"Hai ", 9 + 7 + 3 + 4}};
    for (const Case& c : cases) {
        Size size;
        GetTextExtentPoint32W(dc, c.text, static_cast<int>(std::char_traits<char16_t>::length(c.text)),
                              &size);
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, 15);
    }
    char16_t face[32];
    GetTextFaceW(dc, 32, face);
    EXPECT_EQ(std::u16string(face), u"DejaVu Sans");
    SelectObject(dc, prev);
    DeleteObject(font);
}

TEST_F(TextTest, FacesMatchByNameElseByPitchAndFamily) {
    struct Case {
        const char16_t* name;
        uint8_t pitch_and_family;
        int weight;
        const char16_t* face;
    };
    // The first row matches by name whatever its case. The others name fonts that are not matched,
    // so pitch and family decide: fixed pitch or the modern family gives the mono face, roman
    // gives the serif, and no hint gives the sans.
    const Case cases[] = {
        {u"DEJAVU SERIF", 0, FW_NORMAL, u"DejaVu Serif"},
        {u"Courier New", FIXED_PITCH, FW_NORMAL, u"DejaVu Sans Mono"},
        {u"", FF_MODERN, FW_BOLD, u"DejaVu Sans Mono"},
        {u"Times", FF_ROMAN, FW_NORMAL, u"DejaVu Serif"},
        {u"Tahoma", 0, 600, u"DejaVu Sans"},
    };
    for (const Case& c : cases) {
        LogFontW lf;
        lf.lfHeight = -12;
        lf.lfWeight = c.weight;
        lf.lfPitchAndFamily = c.pitch_and_family;
        std::memcpy(lf.lfFaceName, c.name, std::char_traits<char16_t>::length(c.name) * 2);
        const Hfont font = CreateFontIndirectW(&lf);
        const Hgdiobj prev = SelectObject(dc, font);
        char16_t face[32];
        GetTextFaceW(dc, 32, face);
        EXPECT_EQ(std::u16string(face), c.face);
        TextMetricW tm;
        GetTextMetricsW(dc, &tm);
        // Only two weights are reported. The Tahoma row asks for 600, the lowest weight that
        // counts as bold, and reads back FW_BOLD, which is 700.
        EXPECT_EQ(tm.tmWeight, c.weight >= 600 ? FW_BOLD : FW_NORMAL);
        SelectObject(dc, prev);
        DeleteObject(font);
    }
}

// The destructor runs before the base's, so the context still exists when the font is taken out of
// it and deleted.
class SansTest : public TextTest {
protected:
    SansTest() : font(make_font(u"DejaVu Sans", -12)) { previous = SelectObject(dc, font); }
    ~SansTest() override {
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    // With DT_CALCRECT the rectangle is resized to the text and nothing is drawn. As its left edge
    // is 0, the right edge is the width.
    int width(const char16_t* text, Uint format = DT_SINGLELINE) {
        Rect r{0, 0, 1000, 1000};
        DrawTextW(dc, text, -1, &r, format | DT_CALCRECT);
        return r.right;
    }
    Hfont font;
    Hgdiobj previous = nullptr;
};

// Widths from the pinned advances: H 9, a 7, i 3, space 4; tabs every 8 x 6 pixels.
TEST_F(SansTest, DrawTextCalculatesLinesBreaksTabsAndPrefixes) {
    // The advance of b is not among the pinned ones, so it is measured here for the tab case.
    // There, a ends at 7, the tab moves on to the stop at 48, and b follows.
    Size b;
    GetTextExtentPoint32W(dc, u"b", 1, &b);
    struct Case {
        const char* name;
        const char16_t* text;
        Uint format;
        int rect_width;
        int width;
        int height;
    };
    // Heights are lines of 15, and a CR LF pair counts as one break. In 45 pixels two words take
    // 19 + 4 + 19 = 42 and a third would need 65, so it wraps, and the space at the break adds no
    // width. The long word is 3 x 19 = 57 wide and is not split, so the result is wider than the
    // 30 given.
    const Case cases[] = {
        {"one line", u"Hai", DT_SINGLELINE, 1000, 19, 15},
        {"CR LF, LF and the last line", u"Hai\r\nHai\nH", 0, 1000, 19, 45},
        {"single line keeps breaks as text", u"Hai\nHai", DT_SINGLELINE, 1000, -1, 15},
        {"a prefix takes no room", u"&Hai", DT_SINGLELINE, 1000, 19, 15},
        {"word break at spaces", u"Hai Hai Hai", DT_WORDBREAK, 45, 42, 30},
        {"a long word stands alone", u"HaiHaiHai Hai", DT_WORDBREAK, 30, 57, 30},
        {"tab stops", u"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 1000, 48 + b.cx, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect r{0, 0, c.rect_width, 1000};
        EXPECT_EQ(DrawTextW(dc, c.text, -1, &r, c.format | DT_CALCRECT), c.height);
        // A width of -1 marks the case whose line break is measured as a character, for which no
        // advance is pinned; only its height is checked.
        if (c.width >= 0) {
            EXPECT_EQ(r.right, c.width);
        }
        EXPECT_EQ(r.bottom, c.height);
    }
    // A doubled ampersand stands for one literal ampersand, so it must measure the same as a
    // single one with prefixes turned off.
    EXPECT_EQ(width(u"a&&b"), width(u"a&b", DT_SINGLELINE | DT_NOPREFIX));
}

TEST_F(SansTest, DrawTextUnderlinesThePrefixedCharacterBelowTheBaseline) {
    fill_all(0x00FFFFFF);
    SetBkMode(dc, TRANSPARENT);
    Rect r{0, 0, 60, 20};
    EXPECT_EQ(DrawTextW(dc, u"a&Hi", -1, &r, DT_SINGLELINE), 15);
    const int row = 12 + 1; // ascent 12, one pixel below the baseline
    // The line spans exactly the advance of H: a ends at 7 and H adds 9, giving 7 to 15. None of
    // these letters reaches below the baseline, so black in this row can come only from the
    // underline. Looking on to 29 shows that it does not run under the i.
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ((at(x, row) & 0xFFFFFF) == 0, x >= 7 && x < 16) << x;
    fill_all(0x00FFFFFF);
    // DT_HIDEPREFIX still drops the ampersand but draws no underline. Pixel 10 lies inside the
    // span that was black before.
    DrawTextW(dc, u"a&Hi", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(at(10, row) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(SansTest, MeasurementsAgreeWithAdvances) {
    int32_t fit = 0;
    int32_t running[3];
    Size size;
    // The limit of 16 is exactly the width of "Ha", so a text that just reaches the limit still
    // fits. The running widths go on past the fitting part: the third is 19 although only two
    // characters fit.
    ASSERT_TRUE(GetTextExtentExPointW(dc, u"Hai", 3, 16, &fit, running, &size));
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(running[0], 9);
    EXPECT_EQ(running[1], 16);
    EXPECT_EQ(running[2], 19);
    Abc abc[3];
    ASSERT_TRUE(GetCharABCWidthsW(dc, u'a', u'c', abc));
    int32_t advances[3];
    GetCharWidth32W(dc, u'a', u'c', advances);
    // The space before, the ink and the space after must add up to the advance. The outer two can
    // be negative, so the unsigned middle part is cast to keep the sum signed.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(abc[i].abcA + static_cast<int32_t>(abc[i].abcB) + abc[i].abcC, advances[i]);
    char16_t glyphs[3] = {};
    Uint order[3] = {};
    GcpResultsW gcp;
    gcp.lpGlyphs = glyphs;
    gcp.lpOrder = order;
    // Tells the call how many entries the two arrays can hold.
    gcp.nGlyphs = 3;
    // The low word of the result is the width, 9 + 7 + 3; the mask drops the height in the high
    // word.
    EXPECT_EQ(GetCharacterPlacementW(dc, u"Hai", 3, 0, &gcp, 0) & 0xFFFF, 19u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(glyphs[i], 0);
        EXPECT_EQ(order[i], static_cast<Uint>(i));
    }
    EXPECT_EQ(GetKerningPairsW(dc, 0, nullptr), 0u);
    EXPECT_EQ(GetFontLanguageInfo(dc), 0u);
}

// Text drawn into a clip shows exactly the pixels of the same text drawn unclipped that lie in the clip.
TEST_F(SansTest, ClippedTextKeepsThePixelsInsideTheClipAlone) {
    struct Case {
        const char* name;
        std::vector<Rect> clip; // device pixels; empty for none
        bool eto_clipped;       // also clipped to {3, 4, 40, 12} (logical)
        Point viewport;
    };
    const Case cases[] = {
        {"one rectangle", {{5, 3, 20, 12}}, false, {0, 0}},
        {"two rectangles, a gap across glyphs",
         {{0, 0, 9, 64}, {12, 5, 64, 9}, {20, 9, 30, 14}},
         false,
         {0, 0}},
        {"the output rectangle", {}, true, {0, 0}},
        {"a rectangle and the output rectangle", {{0, 6, 25, 64}}, true, {0, 0}},
        {"a moved viewport", {{10, 8, 30, 20}}, true, {6, 5}},
        {"text partly off the bitmap", {}, false, {50, -6}},
    };
    // These are logical coordinates, so the viewport origin moves them. With the origin at (6, 5)
    // the rectangle covers device pixels {9, 9, 46, 17}, while the clip region stays where it is.
    const Rect output{3, 4, 40, 12};
    // Draws one case on a white surface and returns a copy of the pixels, since the next call
    // paints over them. The clip and the origin are put back before returning, so no call affects
    // the next.
    auto draw = [&](const Case& c, bool clipped) {
        fill_all(0x00FFFFFF);
        SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
        Hrgn clip = nullptr;
        if (clipped && !c.clip.empty()) {
            // Starts as an empty region and grows by a union with each rectangle. CombineRgn may
            // write to one of its own sources.
            clip = CreateRectRgn(0, 0, 0, 0);
            for (const Rect& r : c.clip) {
                const Hrgn part = CreateRectRgnIndirect(&r);
                CombineRgn(clip, clip, part, RGN_OR);
                DeleteObject(part);
            }
            SelectClipRgn(dc, clip);
        }
        SetBkMode(dc, TRANSPARENT);
        // Without ETO_CLIPPED the output rectangle has no effect, so passing it for the unclipped
        // picture is harmless.
        ExtTextOutW(dc, 1, 1, clipped && c.eto_clipped ? ETO_CLIPPED : 0, &output, u"Wg$ fox", 7, nullptr);
        // The context works on its own copy of the region, so the handle is still this function's
        // to delete.
        SelectClipRgn(dc, nullptr);
        if (clip)
            DeleteObject(clip);
        SetViewportOrgEx(dc, 0, 0, nullptr);
        return std::vector<uint32_t>(bits, bits + kW * kH);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> whole = draw(c, false);
        const std::vector<uint32_t> clipped = draw(c, true);
        int inside = 0, outside = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Without a region every pixel starts as inside. Otherwise a pixel must lie in at
                // least one rectangle, with right and bottom edges excluded, and the output
                // rectangle then narrows the result further.
                bool in = c.clip.empty();
                for (const Rect& r : c.clip)
                    in |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                if (c.eto_clipped)
                    in &= x >= output.left + c.viewport.x && x < output.right + c.viewport.x &&
                          y >= output.top + c.viewport.y && y < output.bottom + c.viewport.y;
                const size_t i = static_cast<size_t>(y) * kW + x;
                const bool inked = (whole[i] & 0xFFFFFF) != 0xFFFFFF;
                (in ? inside : outside) += inked;
                // Inside the clip even the partly covered edge pixels must match exactly; outside
                // it the background must be untouched.
                EXPECT_EQ(clipped[i] & 0xFFFFFF, in ? whole[i] & 0xFFFFFF : 0xFFFFFFu) << x << "," << y;
            }
        // Without enough ink on both sides of the edge the comparison would prove little. The last
        // case has no clip at all, so the outside check is skipped for it.
        EXPECT_GT(inside, 10);
        if (!c.clip.empty() || c.eto_clipped) {
            EXPECT_GT(outside, 10) << "the clip cuts the text";
        }
    }
}

TEST_F(SansTest, FontDataGivesRawTables) {
    // A table tag is packed with its first letter in the lowest byte, so the four letters lie in
    // reading order in memory.
    const Dword head = 'h' | 'e' << 8 | 'a' << 16 | static_cast<Dword>('d') << 24;
    // With no buffer the call answers with the table's size, and a head table is 54 bytes long.
    EXPECT_EQ(GetFontData(dc, head, 0, nullptr, 0), 54u);
    // The bytes come as the file stores them, high byte first: version 1.0 is 0, 1, 0, 0.
    uint8_t version[4] = {};
    EXPECT_EQ(GetFontData(dc, head, 0, version, 4), 4u);
    EXPECT_EQ(version[1], 1) << "version 1.0, big-endian";
    // Opened at its end, so tellg gives the file's size. Tag 0 asks for the whole font file, so
    // the first font listed has to be the one this fixture selects.
    std::ifstream file(test::font_files()[0], std::ios::binary | std::ios::ate);
    EXPECT_EQ(GetFontData(dc, 0, 0, nullptr, 0), static_cast<Dword>(file.tellg()));
    EXPECT_EQ(GetFontData(dc, 'x' | 'x' << 8 | 'x' << 16 | static_cast<Dword>('x') << 24, 0, nullptr, 0),
              GDI_ERROR);
}

TEST_F(TextTest, TextSampleMatchesGolden) {
    // A non-empty answer skips the test and becomes the message, so the pixels are compared only
    // when there is no mismatch.
    if (const std::string why = text_stamp_mismatch(); !why.empty())
        GTEST_SKIP() << why;
    fill_all(0xFFFFFFFF);
    const Hfont sans = make_font(u"DejaVu Sans", -12);
    const Hfont bold = make_font(u"DejaVu Serif", -16, FW_BOLD);
    SetBkMode(dc, TRANSPARENT);
    const Hgdiobj prev = SelectObject(dc, sans);
    TextOutW(dc, 2, 2, u"Quick fox", 9);
    SetTextColor(dc, rgb(0, 0, 160));
    SelectObject(dc, bold);
    TextOutW(dc, 2, 20, u"Jumps", 5);
    // The bold font is still selected here and has to leave the context before it is deleted.
    SelectObject(dc, prev);
    DeleteObject(sans);
    DeleteObject(bold);
    for (int i = 0; i < kW * kH; ++i)
        bits[i] |= 0xFF000000; // opaque, as a window shows it; text itself leaves alpha 0
    const std::string miss = compare_golden(test::snapshot_bitmap(bitmap), "text_sample");
    EXPECT_TRUE(miss.empty()) << miss;
}

// Text drawn again in a font draws and measures as it did the first time, and what one font drew
// is not what another draws: not at another size, slant or quality, nor for glyph indices that
// equal the characters' codes.
TEST_F(TextTest, TextDrawnAgainIsTheSameAndEachFontDrawsItsOwnGlyphs) {
    struct Case {
        const char* what;
        int height;
        uint8_t italic;
        uint8_t quality;
        bool indices; // the text's codes drawn as glyph indices, in the first case's font
    };
    const Case cases[] = {
        {"12 pixels", -12, 0, 0, false},
        {"16 pixels", -16, 0, 0, false},
        {"italic", -12, 1, 0, false},
        {"not antialiased", -12, 0, NONANTIALIASED_QUALITY, false},
        {"glyph indices", -12, 0, 0, true},
    };
    std::vector<Hfont> fonts;
    for (const Case& c : cases) {
        LogFontW lf;
        lf.lfHeight = c.height;
        lf.lfItalic = c.italic;
        lf.lfQuality = c.quality;
        std::memcpy(lf.lfFaceName, u"DejaVu Sans", 11 * 2);
        // The glyph index case shares the first font's handle, so character codes and glyph
        // indices meet within one font. That case can therefore not come first, and the cleanup
        // must skip it or the font would be deleted twice.
        fonts.push_back(c.indices ? fonts.front() : CreateFontIndirectW(&lf));
    }
    // As glyph indices these units are 36, 37, 38, 87 and 103, which name other glyphs than the
    // characters do.
    const char16_t text[] = u"$%&Wg";
    struct Drawn {
        std::vector<uint32_t> picture;
        int width = 0;
    };
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, rgb(255, 255, 255));
    const Hgdiobj prev = SelectObject(dc, fonts.front());
    const auto draw = [&](size_t i) {
        SelectObject(dc, fonts[i]);
        // White text on zeroed pixels means that any value other than 0 is ink.
        fill_all(0);
        EXPECT_TRUE(ExtTextOutW(dc, 2, 2, cases[i].indices ? ETO_GLYPH_INDEX : 0, nullptr, text, 5, nullptr));
        Drawn d;
        d.picture.assign(bits, bits + kW * kH);
        Size size;
        // The extent call reads characters, not glyph indices, so the index case keeps width 0 in
        // both passes.
        if (!cases[i].indices && GetTextExtentPoint32W(dc, text, 5, &size))
            d.width = size.cx;
        return d;
    };
    std::vector<Drawn> first;
    // All cases are drawn once before any is repeated, so each second drawing comes after the
    // other fonts have drawn too.
    for (size_t i = 0; i < std::size(cases); ++i)
        first.push_back(draw(i));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Drawn again = draw(i);
        const auto lit = [](uint32_t p) { return p != 0; };
        EXPECT_GT(std::count_if(again.picture.begin(), again.picture.end(), lit), 20);
        EXPECT_EQ(again.picture, first[i].picture);
        EXPECT_EQ(again.width, first[i].width);
        if (i > 0) {
            EXPECT_NE(again.picture, first[0].picture);
        }
    }
    EXPECT_GT(first[1].width, first[0].width);
    SelectObject(dc, prev);
    for (size_t i = 0; i < std::size(cases); ++i)
        if (!cases[i].indices)
            DeleteObject(fonts[i]);
}

TEST_F(TextTest, TextTurnsWithATransposingWorldTransform) {
    const Hfont font = make_font(u"DejaVu Sans", -12);
    const Hgdiobj prev = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, rgb(255, 255, 255));
    fill_all(0);
    TextOutW(dc, 3, 2, u"Fox_", 4);
    // A copy, because the surface is cleared for the turned text.
    std::vector<uint32_t> straight(bits, bits + kW * kH);
    ASSERT_GT(count_not(0), 20);
    fill_all(0);
    // A world transform is accepted only in the advanced graphics mode, so this has to come first.
    SetGraphicsMode(dc, GM_ADVANCED);
    // Gives x' = y and y' = x, so text placed at (3, 2) starts at device (2, 3) and runs
    // downwards.
    const XForm transpose{0, 1, 1, 0, 0, 0};
    ASSERT_TRUE(SetWorldTransform(dc, &transpose));
    TextOutW(dc, 3, 2, u"Fox_", 4);
    int same = 0;
    // Pixel (x, y) is held against (y, x) of the straight picture. This covers every pixel only
    // because the surface is square.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            same += (at(x, y) & 0xFFFFFF) == (straight[static_cast<size_t>(x) * kW + y] & 0xFFFFFF);
    EXPECT_EQ(same, kW * kH) << "the picture with x and y exchanged";
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SelectObject(dc, prev);
    DeleteObject(font);
}

// Glyphs are loaded once and kept: what a kept glyph draws and measures must be what its first load
// gave, and a glyph kept for one font must never stand in for another that differs in one thing only.
TEST_F(TextTest, KeptGlyphsDrawAndMeasureAsTheirFirstLoad) {
    struct Case {
        const char* name;
        const char16_t* face;
        int height;
        int weight;
        uint8_t italic;
        uint8_t quality;
        Uint options; // ETO_GLYPH_INDEX draws the text's units as glyph indices
    };
    // The other rows for the regular sans each change one thing from the first: slant, quality,
    // size, weight or how the units are read. The positive height counts the whole cell, so 16
    // means an em of 16 x 2048 / (1901 + 483), about 13.7 pixels.
    const Case cases[] = {
        {"sans 12", u"DejaVu Sans", -12, FW_NORMAL, 0, 0, 0},
        {"sans 12 italic", u"DejaVu Sans", -12, FW_NORMAL, 1, 0, 0},
        {"sans 12 not antialiased", u"DejaVu Sans", -12, FW_NORMAL, 0, NONANTIALIASED_QUALITY, 0},
        {"sans 13", u"DejaVu Sans", -13, FW_NORMAL, 0, 0, 0},
        {"sans cell height 16", u"DejaVu Sans", 16, FW_NORMAL, 0, 0, 0},
        {"sans bold 12", u"DejaVu Sans", -12, FW_BOLD, 0, 0, 0},
        {"serif bold italic 20", u"DejaVu Serif", -20, FW_BOLD, 1, 0, 0},
        {"mono 11 not antialiased", u"DejaVu Sans Mono", -11, FW_NORMAL, 0, NONANTIALIASED_QUALITY, 0},
        {"sans 12 glyph indices", u"DejaVu Sans", -12, FW_NORMAL, 0, 0, ETO_GLYPH_INDEX},
    };
    const char16_t text[] = u"Wg$\u00e9";
    constexpr int kLength = 4;
    struct Seen {
        std::vector<uint32_t> pixels;
        Size extent;
        Abc abc[2];
    };
    // The font is made and deleted within each call, so a glyph can be found again later only if
    // it is kept by what the font is and not by its handle.
    auto draw = [&](const Case& c) {
        LogFontW lf;
        lf.lfHeight = c.height;
        lf.lfWeight = c.weight;
        lf.lfItalic = c.italic;
        lf.lfQuality = c.quality;
        std::memcpy(lf.lfFaceName, c.face, std::char_traits<char16_t>::length(c.face) * 2);
        const Hfont font = CreateFontIndirectW(&lf);
        const Hgdiobj prev = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        fill_all(0x00FFFFFF);
        ExtTextOutW(dc, 1, 1, c.options, nullptr, text, kLength, nullptr);
        Seen seen;
        seen.pixels.assign(bits, bits + kW * kH);
        GetTextExtentPoint32W(dc, text, kLength, &seen.extent);
        GetCharABCWidthsW(dc, u'W', u'X', seen.abc);
        SelectObject(dc, prev);
        DeleteObject(font);
        return seen;
    };
    auto same = [](const Seen& a, const Seen& b) {
        return a.pixels == b.pixels && a.extent.cx == b.extent.cx && a.extent.cy == b.extent.cy &&
               std::memcmp(a.abc, b.abc, sizeof a.abc) == 0;
    };
    std::vector<Seen> first;
    for (const Case& c : cases) {
        // Emptied before each case, so that every reference picture comes from a fresh load and
        // not from a glyph another case left behind.
        test::forget_glyphs();
        first.push_back(draw(c));
        // The surface still holds the case just drawn, so this counts its ink.
        ASSERT_GT(count_not(0x00FFFFFF), 20) << c.name;
    }
    // Cases one attribute apart must differ, or the table could not show a glyph kept for the wrong font.
    for (size_t i = 1; i < std::size(cases); ++i)
        EXPECT_NE(first[i].pixels, first[0].pixels) << cases[i].name;
    // Drawn again in turn, each case meets the others' kept glyphs; the third round loads nothing.
    for (int round = 0; round < 2; ++round) {
        // The first round may still load, because glyphs were forgotten before each case above. By
        // the second round every case has been drawn since the last clearing, so the count must
        // not move.
        const uint64_t loads = test::glyph_loads();
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_TRUE(same(draw(cases[i]), first[i])) << cases[i].name << ", round " << round;
        if (round == 1) {
            EXPECT_EQ(test::glyph_loads(), loads) << "every glyph was kept";
        }
    }
    // Another thread keeps its own glyphs and draws the same pixels.
    std::vector<Seen> other;
    // The thread is joined at once, so the context, the surface and the vector are never used by
    // two threads together.
    std::thread([&] {
        for (const Case& c : cases)
            other.push_back(draw(c));
    }).join();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_TRUE(same(other[i], first[i])) << cases[i].name << ", other thread";
}

// A stock font matches its face on first use; every call that reads the font may be that first use.
TEST(FreshStockFont, AnswersEveryFontCall) {
    struct Case {
        const char* name;
        bool (*call)(Hdc dc);
    };
    const Case cases[] = {
        {"char widths",
         [](Hdc dc) {
             int32_t w = 0;
             return GetCharWidth32W(dc, u'a', u'a', &w) && w > 0;
         }},
        {"ABC widths",
         [](Hdc dc) {
             Abc abc;
             return GetCharABCWidthsW(dc, u'a', u'a', &abc) && abc.abcB > 0;
         }},
        {"font data",
         [](Hdc dc) {
             return GetFontData(dc, 'h' | 'e' << 8 | 'a' << 16 | Dword('d') << 24, 0, nullptr, 0) == 54;
         }},
        {"extent",
         [](Hdc dc) {
             Size size;
             return GetTextExtentPoint32W(dc, u"a", 1, &size) && size.cx > 0;
         }},
    };
    for (const Case& c : cases) {
        test::reset(); // stock fonts made anew, not yet matched
        // A new context already has a stock font selected, so the call made below is the first to
        // read it.
        const Hdc dc = CreateCompatibleDC(nullptr);
        EXPECT_TRUE(c.call(dc)) << c.name;
        DeleteDC(dc);
    }
    EXPECT_TRUE(test::reset().empty());
}

} // namespace
} // namespace plat::win::testing
