// Text at the window-system level: measuring from the width cache, mnemonics and scratch buffers,
// drawing onto 32-bit surfaces and in xor mode, tab columns, and display text with right-to-left
// order; two reviewed pictures.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "platform/win/testing/golden.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/text/font_cache.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/graphics/text/text_internal.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::win::test::Image;

// Packs red into the lowest byte, then green, then blue, with 1 in the top byte: Rgb(200, 30, 90)
// is 0x015A1EC8.
constexpr int32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return 0x01000000 | r | g << 8 | b << 16;
}

// Holds one 10-point font, the screen's device context wrapped as a gc, and the surface that a
// test may create from it. Tests that just measure leave gc_ empty.
class Text : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        // The golden pictures are drawn with this font, so a change of face or size here changes
        // them too.
        font_ = _ui_font_find("dejavu sans", UI_FONT_STYLED, 10);
        ASSERT_NE(_ui_font_native_handle(font_), nullptr);
        // A null window gives the context of the whole screen; TearDown must hand it back with
        // ReleaseDC and the same null window.
        screen_dc_ = plat::win::GetDC(nullptr);
        _ui_gfx_wrap_dc(nullptr, screen_dc_, &screen_);
    }
    void TearDown() override {
        // gc_ starts zeroed, so a null dc means that the test made no surface and there is nothing
        // to destroy.
        if (gc_.dc != nullptr) {
            _ui_gfx_destroy_offscreen_gc(&gc_);
        }
        plat::win::ReleaseDC(nullptr, screen_dc_);
    }

    // A 32-bit surface, transparent or filled opaque white.
    void Surface(int width, int height, bool white) {
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen_, width, height, &gc_), 0);
        ASSERT_EQ(_ui_gfx_set_depth(&gc_, 32), 0);
        if (white) {
            _ui_gfx_set_foreground(&gc_, Rgb(255, 255, 255));
            // Opaque white takes two fills: this one is given the alpha value 255, the next one no
            // such value and so paints the white foreground.
            _ui_gfx_fill_rect(&gc_, ui_gfx_alpha_value(255), 0, 0, width, height);
            _ui_gfx_fill_rect(&gc_, nullptr, 0, 0, width, height);
        }
        // Both kinds of surface end with a black foreground, which is why the tests can take a low
        // red value for ink.
        _ui_gfx_set_foreground(&gc_, Rgb(0, 0, 0));
    }
    // Measures first with the same flags and passes the result as the box, so that a mnemonic's
    // "&", for instance, is left out of both the width and the drawing.
    int Draw(const char16_t* text, uint32_t flags, int x = 0, int y = 0) {
        ui_text_size size{};
        _ui_text_extent(text, UI_TEXT_TO_END, flags, font_, &size);
        return _ui_gfx_draw_text(text, flags, font_, {x, y}, size, 0, &gc_);
    }
    // Takes a copy of the bitmap as it is now, so images taken before and after a drawing can be
    // compared.
    Image Pixels() const { return plat::win::test::snapshot_bitmap(gc_.bitmap); }
    // Four bytes a pixel, rows from the top: on an image 100 wide, (5, 3) starts at byte (3 × 100
    // + 5) × 4 = 1220. Index 0 is red and 3 is alpha. Nothing checks the range, so callers keep x
    // and y within the image.
    static const uint8_t* At(const Image& image, int x, int y) {
        return &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    }
    int Width(const char16_t* text, uint32_t flags = 0) {
        return _ui_text_width(text, UI_TEXT_TO_END, flags, font_);
    }
    // The window system's own width of the text in the font.
    int SystemWidth(const std::u16string& text) {
        // The font has to be selected for the measurement, and the previous one goes back
        // afterwards because the context is shared by the whole test.
        const plat::win::Hgdiobj previous = plat::win::SelectObject(
            screen_dc_, static_cast<plat::win::Hgdiobj>(_ui_font_native_handle(font_)));
        plat::win::Size size{};
        plat::win::GetTextExtentPoint32W(screen_dc_, text.c_str(), int(text.size()), &size);
        plat::win::SelectObject(screen_dc_, previous);
        return size.cx;
    }

    DBHandle font_ = DB_NULL_HANDLE;
    plat::win::Hdc screen_dc_ = nullptr;
    uiGC screen_{};
    uiGC gc_{};
};

TEST_F(Text, ExtentsOfLinesMnemonicsAndMarks) {
    const int line = _ui_font_char_height(font_);
    struct Case {
        const char16_t* text;
        uint32_t flags;
        int width;
        int height;
    };
    // The width is that of the widest line and the height grows with each line, an empty text
    // still counting as one. A mnemonic's "&" takes no room, "&&" takes that of one "&", and
    // direction marks have no width.
    const Case cases[] = {
        {u"", 0, 0, line},
        {u"ab\ncde", 0, Width(u"cde"), 2 * line},
        {u"&File", UI_TEXT_MNEMONIC, Width(u"File"), line},
        {u"a&&b", UI_TEXT_MNEMONIC, Width(u"a&b"), line},
        {u"\x202A\x200E", 0, 0, line},
    };
    for (const Case& c : cases) {
        ui_text_size size{};
        ASSERT_EQ(_ui_text_extent(c.text, UI_TEXT_TO_END, c.flags, font_, &size), 0);
        EXPECT_EQ(size.width, c.width)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(size.height, c.height);
    }
    EXPECT_EQ(Width(u"File Open"), SystemWidth(u"File Open")) << "advances add up as the window system's";
    // A length of 4 stops after "File", so the blank and "Open" are not counted.
    EXPECT_EQ(_ui_text_width(u"File Open", 4, 0, font_), Width(u"File"));
}

// Labels of several scripts and lengths, each in fonts whose width cache this test is the first to
// fill: a string cut by a length, a length at or past its end and no length measure as a copy of
// the characters they cover measured to its end.
TEST_F(Text, StringsOfSeveralScriptsAndLengthsMeasureAsACopyOfWhatTheyCover) {
    // Not the fixture's font: checking a kerning pair here would change what the goldens draw with it.
    const DBHandle fonts[] = {
        _ui_font_find("dejavu sans", UI_FONT_STYLED, 11),
        _ui_font_find("dejavu sans", UI_FONT_STYLED | UI_FONT_BOLD, 10),
        _ui_font_find("dejavu sans", UI_FONT_STYLED | UI_FONT_ITALIC, 10),
        _ui_font_find("dejavu serif", UI_FONT_STYLED, 14),
        _ui_font_find("dejavu sans mono", UI_FONT_STYLED, 8),
    };
    const std::u16string texts[] = {
        u"l42",
        u"Component Database",
        u"AVATAR Toy Wave",
        u"\u00C5ngstr\u00F6m fa\u00E7ade \u00FF",
        u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",
        u"\u0416\u0438\u0437\u043D\u044C 2",
        u"\u05E9\u05DC\u05D5\u05DD",
        u"x",
        std::u16string(300, u'W'),
    };
    for (const DBHandle font : fonts) {
        ASSERT_NE(_ui_font_native_handle(font), nullptr);
        for (const std::u16string& text : texts) {
            const std::string shown(text.begin(), text.begin() + std::min<size_t>(text.size(), 20));
            // The reference value: the first n units are copied into a string of their own and
            // measured to its end, so no length limit is involved.
            const auto copied = [&](size_t n) {
                const std::u16string part = text.substr(0, n);
                return _ui_text_width(part.c_str(), UI_TEXT_TO_END, 0, font);
            };
            const int whole = copied(text.size());
            EXPECT_GT(whole, 0) << shown;
            EXPECT_EQ(_ui_text_width(text.c_str(), UI_TEXT_TO_END, 0, font), whole) << shown;
            EXPECT_EQ(_ui_text_width(text.c_str(), int32_t(text.size()), 0, font), whole) << shown;
            // A length beyond the end must stop at the terminating zero instead of reading the
            // five units after it.
            EXPECT_EQ(_ui_text_width(text.c_str(), int32_t(text.size()) + 5, 0, font), whole) << shown;
            // For the 18 units of "Component Database" the cuts are 1, 9 and 17; for "x" the last
            // two are 0, which compares with an empty copy.
            for (const size_t n : {size_t(1), text.size() / 2, text.size() - 1}) {
                EXPECT_EQ(_ui_text_width(text.c_str(), int32_t(n), 0, font), copied(n)) << shown << " cut at " << n;
            }
            // 0 means no characters at all and must not be mistaken for UI_TEXT_TO_END.
            EXPECT_EQ(_ui_text_width(text.c_str(), 0, 0, font), 0) << shown;
            ui_text_size size{};
            ASSERT_EQ(_ui_text_extent(text.c_str(), int32_t(text.size()), 0, font, &size), 0);
            EXPECT_EQ(size.height, _ui_font_char_height(font)) << shown;
        }
    }
}

TEST_F(Text, CharactersAreMeasuredOnceAndPairsNever) {
    ui_font_cache* cache = _ui_font_cache(font_);
    // Measuring one character is enough to create the table of wide advances, which is indexed by
    // the character's own code.
    Width(u"\x0416");
    ASSERT_NE(ui_font_cache_get<uint16_t>(cache, UI_CACHE_WIDE_ADVANCES), nullptr) << "made for U+0416";
    EXPECT_NE(ui_font_cache_get<uint16_t>(cache, UI_CACHE_WIDE_ADVANCES)[0x416], 0xFFFF);
    // 0xFFFF marks an entry not yet measured. Slot 0 is looked at before and after the pair, so a
    // pair's width stored there by mistake would show.
    EXPECT_EQ(cache->advances[0], 0xFFFF);
    Width(u"\xD83D\xDE00");
    EXPECT_EQ(cache->advances[0], 0xFFFF) << "a surrogate pair is not kept";
}

// A character beyond the 16-bit range that the font has is one glyph, measured and drawn by its code
// point, not two missing-glyph boxes of its surrogates.
TEST_F(Text, ACharacterOfTwoUnitsIsOneGlyph) {
    // The pair comes from 0x1F600 - 0x10000 = 0xF600: its upper ten bits, 0x3D, give 0xD83D and
    // its lower ten, 0x200, give 0xDE00.
    const std::u16string smiley = u"\xD83D\xDE00"; // U+1F600, in DejaVu Sans
    int32_t advance = 0;
    const plat::win::Hgdiobj previous =
        plat::win::SelectObject(screen_dc_, static_cast<plat::win::Hgdiobj>(_ui_font_native_handle(font_)));
    ASSERT_NE(plat::win::GetCharWidth32W(screen_dc_, 0x1F600, 0x1F600, &advance), 0);
    plat::win::SelectObject(screen_dc_, previous);
    EXPECT_EQ(SystemWidth(smiley), advance);
    EXPECT_EQ(Width(smiley.c_str()), advance);
    // The literal is split before "b" because b is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    EXPECT_EQ(Width(u"a\xD83D\xDE00"
                    u"b"),
              Width(u"a") + advance + Width(u"b"));

    Surface(40, 30, true);
    ASSERT_EQ(Draw(smiley.c_str(), 0, 2, 2), 0);
    const Image drawn = Pixels();
    // What drawing each unit alone gives: two boxes.
    Surface(40, 30, true);
    ASSERT_EQ(Draw(u"\xD83D", 0, 2, 2), 0);
    // The second half is moved right by the width of the first, so the picture is what two
    // separately drawn units would give.
    ASSERT_EQ(Draw(u"\xDE00", 0, 2 + Width(u"\xD83D"), 2), 0);
    const Image boxes = Pixels();
    EXPECT_NE(drawn.rgba, boxes.rgba);
    // Counts dark pixels as well, since a blank surface would also differ from the boxes.
    int inked = 0;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            inked += At(drawn, x, y)[0] < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20);
}

TEST_F(Text, FontForACharacterIsTheFirstThatHasIt) {
    // The order is the preference: é is in both fonts and gives the first, while a Hebrew letter
    // falls through to the second.
    const DBHandle fonts[] = {_ui_font_find("dejavu serif", UI_FONT_STYLED, 10), font_};
    // A null handle means that no font of the list is chosen, both for characters that need no
    // search and for those that none of the fonts has.
    EXPECT_EQ(_ui_font_for_char(u'a', 2, fonts), DB_NULL_HANDLE) << "below 128";
    EXPECT_EQ(_ui_font_for_char(0x3000, 2, fonts), DB_NULL_HANDLE) << "white space";
    EXPECT_EQ(_ui_font_for_char(0x00E9, 2, fonts), fonts[0]);
    EXPECT_EQ(_ui_font_for_char(0x05D0, 2, fonts), fonts[1]) << "Hebrew is in DejaVu Sans, not Serif";
    EXPECT_EQ(_ui_font_for_char(0x4E00, 2, fonts), DB_NULL_HANDLE);
}

TEST_F(Text, MnemonicsAndAmpersands) {
    char16_t mnemonic = 1;
    // The result is the index of the letter after the marking "&": in "Save && &Exit" the doubled
    // pair at 5 and 6 is skipped, the mark is at 8 and E at 9.
    EXPECT_EQ(_ui_label_find_mnemonic(u"Save && &Exit", &mnemonic), 9);
    EXPECT_EQ(mnemonic, u'E');
    // An "&" before a blank marks nothing. The letter is set to 0 as well, so the E of the call
    // before does not linger.
    EXPECT_EQ(_ui_label_find_mnemonic(u"a & b", &mnemonic), -1);
    EXPECT_EQ(mnemonic, 0);
    int32_t index = 0;
    EXPECT_EQ(std::u16string(_ui_text_strip_mnemonic(u"Save && &Exit", UI_TEXT_TO_END, &mnemonic, &index)),
              u"Save & Exit");
    // The index counts in the stripped text: "&&" has become one character and the mark is gone,
    // which moves E from 9 to 7.
    EXPECT_EQ(index, 7);
    int32_t length = 0;
    // Only the "&" before the blank is doubled; the one in "R&D" stays. That makes 9 units from 8,
    // in a new array that the caller deletes.
    std::unique_ptr<char16_t[]> escaped(_ui_text_escape_ampersands(u"R&D & Co", &length));
    ASSERT_NE(escaped, nullptr);
    EXPECT_EQ(std::u16string(escaped.get()), u"R&D && Co");
    EXPECT_EQ(length, 9);
    // Null means that nothing needed escaping and no copy was made, so callers go on with their
    // own text.
    EXPECT_EQ(_ui_text_escape_ampersands(u"&&x", &length), nullptr);
}

TEST_F(Text, ScratchBuffersStartAtOneKilobyteAndShrinkBack) {
    _ui_scratch_buf(10);
    EXPECT_EQ(_ui_scratch_buf_size(), 1024);
    _ui_scratch_buf(100000);
    EXPECT_EQ(_ui_scratch_buf_size(), 100000);
    // A small request after a large one brings the buffer back to 1024, so one long text does not
    // hold its memory for good.
    _ui_scratch_buf(10);
    EXPECT_EQ(_ui_scratch_buf_size(), 1024);
    EXPECT_STREQ(_ui_scratch_to_utf8(u"\x00E9t\x00E9"), "\xC3\xA9t\xC3\xA9");
    // A CR is dropped where an LF follows; the lone one between b and c stays.
    EXPECT_EQ(std::u16string(_ui_strip_cr(nullptr, u"a\r\nb\rc")), u"a\nb\rc");
}

TEST(TextLineEnds, EveryLineEndBecomesCrLfWithinTheLimitAndNeverHalfAPair) {
    const struct {
        const char16_t* text;
        int32_t limit;
        const char16_t* expected;
    } cases[] = {
        {u"a\nb\r\nc", -1, u"a\r\nb\r\nc"},
        {u"\n\n", -1, u"\r\n\r\n"},
        {u"a\rb", -1, u"a\rb"}, // a lone CR is no line end
        {u"ab\ncd", 3, u"ab"},  // the pair does not fit after "ab"
        {u"ab\ncd", 4, u"ab\r\n"},
        {u"abc", 0, u""},
        {nullptr, -1, u""},
    };
    for (const auto& c : cases) {
        // With no buffer given the function allocates one, to be freed with freemem. The limit
        // counts units without the terminating zero: at 4, "ab" and its CR LF just fit. A null
        // text gives an empty string, not null.
        char16_t* out = _ui_wcs_to_crlf(nullptr, c.text, c.limit, 0);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::u16string(out), c.expected) << c.limit;
        freemem(out);
    }
}

TEST_F(Text, EllipsisCutsToTheWidth) {
    const int full = Width(u"File Open");
    // Text exactly as wide as the room is returned whole; one pixel less, as in the next case, is
    // what brings in the dots.
    std::unique_ptr<char16_t[]> same(_ui_text_ellipsize(u"File Open", 0, font_, full));
    EXPECT_EQ(std::u16string(same.get()), u"File Open");
    std::unique_ptr<char16_t[]> cut(_ui_text_ellipsize(u"File Open", 0, font_, full - 1));
    EXPECT_EQ(std::u16string(cut.get()).substr(std::u16string(cut.get()).size() - 3), u"...");
    EXPECT_LE(Width(cut.get()), full - 1);
    // With no room for even one dot the result is an empty string and not null, so the caller can
    // use it without a test.
    std::unique_ptr<char16_t[]> none(_ui_text_ellipsize(u"File Open", 0, font_, 1));
    EXPECT_EQ(std::u16string(none.get()), u"") << "narrower than one dot";
}

TEST_F(Text, OnATransparentSurfaceOnlyTheTextGetsAlpha) {
    Surface(200, 40, false);
    ASSERT_EQ(Draw(u"&File Open", UI_TEXT_MNEMONIC, 0, 0), 0);
    ui_text_size box{};
    _ui_text_extent(u"&File Open", UI_TEXT_TO_END, UI_TEXT_MNEMONIC, font_, &box);
    EXPECT_EQ(box.width, SystemWidth(u"File Open"));
    const Image image = Pixels();
    int inked = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The column at box.width itself is let through for ink on the right edge, while the
            // row at box.height is not.
            const bool inside = x <= box.width && y < box.height;
            if (At(image, x, y)[3] != 0) {
                ++inked;
                EXPECT_TRUE(inside) << x << "," << y;
            }
        }
    }
    // Without a minimum of ink the loop above would pass on a surface with nothing drawn.
    EXPECT_GT(inked, 50);

    // The mnemonic underline lies under "F" alone: hiding it changes exactly that run of its row.
    Surface(200, 40, false);
    // The same text with the underline hidden, so any difference between the two images comes from
    // the underline.
    Draw(u"&File Open", UI_TEXT_MNEMONIC | UI_TEXT_HIDE_MNEMONIC, 0, 0);
    const Image hidden = Pixels();
    const int f_width = Width(u"F");
    int changed = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (At(image, x, y)[3] != At(hidden, x, y)[3]) {
                ++changed;
                EXPECT_LT(x, f_width) << "at " << x << "," << y;
                EXPECT_EQ(y, _ui_font_ascent(font_) + 1);
            }
        }
    }
    // One pixel less than the width of F is still accepted, so the line need not fill the letter's
    // whole advance.
    EXPECT_GE(changed, f_width - 1);
}

TEST_F(Text, UnderlineFlagDrawsOneLineBelowTheAscent) {
    Surface(100, 30, true);
    Draw(u"oo", UI_TEXT_UNDERLINE, 5, 3);
    const Image image = Pixels();
    // The text starts at y = 3, so the line lies one row below the ascent counted from there, and
    // the row after it must be white again.
    const int row = 3 + _ui_font_ascent(font_) + 1;
    for (int x = 5; x < 5 + Width(u"oo"); ++x) {
        EXPECT_EQ(At(image, x, row)[0], 0) << x;
    }
    EXPECT_EQ(At(image, 5, row + 1)[0], 255) << "one pixel high";
}

TEST_F(Text, XorTextTwiceRestores) {
    Surface(100, 30, true);
    _ui_gfx_set_foreground(&gc_, Rgb(200, 30, 90));
    // The coloured block covers x from 10 to 49 and the text starts at 2, so the letters cross
    // from white into colour and both backgrounds have to be restored.
    _ui_gfx_fill_rect(&gc_, nullptr, 10, 0, 40, 30);
    const Image before = Pixels();
    _ui_gfx_set_mode(&gc_, 4);
    Draw(u"Xor", 0, 2, 5);
    const Image once = Pixels();
    Draw(u"Xor", 0, 2, 5);
    // Shows that the first drawing did change the surface; otherwise the restored image would
    // prove nothing.
    EXPECT_NE(once.rgba, before.rgba);
    EXPECT_EQ(Pixels().rgba, before.rgba);
}

TEST_F(Text, TabColumnsStartAtStopsOrMultiplesOfTheTabWidth) {
    const int32_t stops[] = {100, 200};
    const std::vector<int> widths{30, 150, 10, 10};
    // A stop holds even when the column before runs past it: the second starts at 100 and is 150
    // wide, yet the third starts at 200. After the last stop the tab width is added, 200 + 50 =
    // 250.
    const std::vector<int> at_stops = _ui_text_tab_offsets(widths, 2, stops, 50);
    EXPECT_EQ(at_stops[1], 100);
    EXPECT_EQ(at_stops[2], 200) << "the third column";
    EXPECT_EQ(at_stops[3], 250) << "beyond the stops by the tab width";
    // Tab width -4 with an average width of 7: multiples of 28, an end on one moving a whole step.
    const std::vector<int> multiples = _ui_text_tab_offsets({10, 46, 18}, 0, nullptr, -4 * 7);
    EXPECT_EQ(multiples[1], 28);
    EXPECT_EQ(multiples[2], 84);
    EXPECT_EQ(multiples[3], 112);
    ui_text_size size{};
    // The second column starts at the first stop, so the total is 100 and the width of "cd"; the
    // width of "ab" has no part in it.
    _ui_text_extent_tabbed(u"ab\tcd", 0, 2, stops, 0, font_, &size);
    EXPECT_EQ(size.width, 100 + Width(u"cd"));

    // Drawn: the third column's ink starts at the second stop.
    Surface(300, 30, true);
    _ui_gfx_draw_text_tabbed(u"a\tb\tl", 0, 2, stops, 0, font_, {0, 0}, 0, &gc_);
    const Image image = Pixels();
    int first = -1;
    // Goes column by column from 150, between the two stops, and ends at the first dark pixel,
    // which is the left edge of the "l".
    for (int x = 150; x < 300 && first < 0; ++x) {
        for (int y = 0; y < 30; ++y) {
            if (At(image, x, y)[0] < 128) {
                first = x;
                break;
            }
        }
    }
    EXPECT_GE(first, 200);
    // Three pixels are allowed for the blank space that the glyph has on its left.
    EXPECT_LE(first, 203);
}

TEST_F(Text, DisplayCopiesStraightenQuotesAndSeparateLines) {
    // 147 and 148 are the curly double quotes and 145 a single one in the Windows Western code
    // page; they become the plain " and '.
    const char16_t quoted[] = {147, u'a', 148, 145, 0};
    EXPECT_EQ(
        std::u16string(_ui_text_display_copy(quoted, UI_TEXT_TO_END, UI_TEXT_STRAIGHT_QUOTES, 0, nullptr)),
        u"\"a\"'");
    EXPECT_EQ(std::u16string(_ui_text_display_copy(u"a\r\nb\r\nc", UI_TEXT_TO_END, 0, 0, u"\r\n")),
              u"a\r\nb\r\nc");
    // The native copy leaves out the right-to-left mark and turns the lone LF into CR LF.
    EXPECT_EQ(std::u16string(_ui_text_native_copy(nullptr, u"x\x200Fy\n", UI_TEXT_TO_END, 0)), u"xy\r\n");
    // With mnemonics on, "a&b" stays since its "&" marks the b, while in "a & b" the sign marks
    // nothing and is doubled so that it shows as itself.
    EXPECT_EQ(std::u16string(_ui_text_display_copy(u"a&b", UI_TEXT_TO_END, UI_TEXT_MNEMONIC, 0, nullptr)),
              u"a&b");
    EXPECT_EQ(std::u16string(_ui_text_display_copy(u"a & b", UI_TEXT_TO_END, UI_TEXT_MNEMONIC, 0, nullptr)),
              u"a && b");
    // Each line is reversed on its own and the line break keeps its place, so "ab" stays the first
    // line.
    std::unique_ptr<char16_t[]> mirrored(_ui_text_mirror_lines(u"ab\ncd", UI_TEXT_TO_END));
    EXPECT_EQ(std::u16string(mirrored.get()), u"ba\ndc");
}

TEST_F(Text, RightToLeftRunsMirrorBracketsAndKeepNumbers) {
    struct Case {
        const char16_t* text;
        uint32_t flags;
        const char16_t* visual; // null: nothing reordered
    };
    // After the override mark the run is reversed: "(ab" becomes "ba)", the bracket turned round
    // to go on enclosing the text, while 12 keeps its digits in order. Text flagged UI_TEXT_VISUAL
    // is in display order already and is left alone. The second literal is split because 1 and 2
    // would count as digits of the escape.
    const Case cases[] = {
        {u"\x202E(ab", 0, u"ba)\x202E"},
        {u"\x202E"
         u"12 ab",
         0, u"ba 12\x202E"},
        {u"\x202E(ab", UI_TEXT_VISUAL, nullptr},
        {u"plain", 0, nullptr},
    };
    for (const Case& c : cases) {
        char16_t* out = nullptr;
        const int reordered = _ui_text_visual_order(c.text, c.flags, &out);
        // Takes over the array at once, so it is freed on each way out; when nothing is reordered
        // there is nothing to free.
        std::unique_ptr<char16_t[]> owned(out);
        EXPECT_EQ(reordered, c.visual != nullptr ? 1 : 0);
        if (c.visual != nullptr && out != nullptr) {
            EXPECT_EQ(std::u16string(out), c.visual);
        }
    }
}

TEST_F(Text, HebrewWordsReverseWithTheUnicodeLetterTest) {
    char16_t* out = nullptr;
    // Without the letter test Hebrew counts like any other text, so nothing is reordered and the
    // result is 0.
    _ui_text_install_rtl_letters(0);
    EXPECT_EQ(_ui_text_visual_order(u"abc \x05E9\x05DC\x05D5\x05DD", 0, &out), 0)
        << "no letter is right-to-left";
    _ui_text_install_rtl_letters(1);
    ASSERT_EQ(_ui_text_visual_order(u"abc \x05E9\x05DC\x05D5\x05DD", 0, &out), 1);
    std::unique_ptr<char16_t[]> owned(out);
    // The letter test is a global setting, so it is switched off before the result is compared and
    // later tests start without it.
    _ui_text_install_rtl_letters(0);
    // The Hebrew word alone is reversed; "abc " keeps its place and order.
    EXPECT_EQ(std::u16string(out), u"abc \x05DD\x05D5\x05DC\x05E9");
}

TEST_F(Text, FileOpenSampleMatchesItsGolden) {
    // A golden picture depends on how this system draws text, so the test is skipped with the
    // reason when the stamp does not match.
    if (const std::string why = plat::win::testing::text_stamp_mismatch(); !why.empty())
        GTEST_SKIP() << why;
    Surface(120, 24, true);
    Draw(u"&File Open", UI_TEXT_MNEMONIC, 4, 4);
    EXPECT_TRUE(ui_testing::expect_golden(
        Pixels(), "text_file_open", "\"File Open\" in black DejaVu Sans 10 pt on white, the F underlined"));
}

TEST_F(Text, MixedDirectionLineMatchesItsGolden) {
    if (const std::string why = plat::win::testing::text_stamp_mismatch(); !why.empty())
        GTEST_SKIP() << why;
    // Switched on for measuring and drawing alike, since Draw does both, and switched off again
    // before the comparison.
    _ui_text_install_rtl_letters(1);
    Surface(200, 24, true);
    Draw(u"Save \x05E7\x05D5\x05D1\x05E5 2024 now", 0, 4, 4);
    _ui_text_install_rtl_letters(0);
    EXPECT_TRUE(ui_testing::expect_golden(
        Pixels(), "text_mixed_direction",
        "\"Save 2024\", the Hebrew word for file written right to left, then \"now\""));
}

} // namespace
