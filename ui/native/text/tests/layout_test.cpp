// Measuring, drawing, wrapping, truncating and tab columns of formatted text on the window system:
// the calls the layer makes are counted or faked where the numbers matter, the real fonts elsewhere,
// and one reviewed picture.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/test.h"
#include "platform/win/testing/golden.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/fonts.h"
#include "ui/native/text/hittest.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/tests/support.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using richtext_test::Symbols;
using richtext_test::Take;

// Fake metrics: every character `per_char` pixels wide, a line one and a half times the point size
// high; draw calls are recorded.
struct Drawn {
    std::u16string text;
    int x;
    int y;
    // The size is read back from the font handle the layer passed, so it shows shrunken script
    // fonts and substituted fallback fonts, not just the size a test asked for.
    double points;
    std::string face;
};
// Tests change this to place text ends at chosen pixels. SetUp puts it back to 10, so most
// expected positions are character counts times ten.
int per_char = 10;
// Counts calls to FakeExtent. It keeps growing within a test, so a test zeroes it right before the
// call whose measuring cost it checks.
int extents = 0;
// Text draw calls in the order they were made, so an index into it is a segment's place in drawing
// order. Images do not come through FakeDraw and leave no entry.
std::vector<Drawn> drawn;

// Gives 0 when the handle has no font information, which makes the faked line height 0 as well.
double Points(DBHandle font) {
    const char* face = nullptr;
    int32_t style = 0;
    double size = 0;
    return _ui_font_get_info(int32_t(font), &face, &style, &size) == 0 ? size : 0;
}

// Yields the face name with " bold" added when the bold bit is set; other style bits are dropped.
// A failed lookup or a null face gives an empty string, which matches no expected face.
std::string Face(DBHandle font) {
    const char* face = nullptr;
    int32_t style = 0;
    double size = 0;
    if (_ui_font_get_info(int32_t(font), &face, &style, &size) != 0 || face == nullptr) {
        return "";
    }
    return std::string(face) + ((style & UI_FONT_BOLD) != 0 ? " bold" : "");
}

// Ignores the length and flags it is given and measures up to the terminator, so a piece of text
// counts in full. The height is cut to an integer: 10 points give 15, while 7 points give 10.5 and
// so 10. The superscript and subscript positions below rest on that.
int FakeExtent(const char16_t* text, int32_t, uint32_t, DBHandle font, ui_text_size* out) {
    ++extents;
    *out = {int(std::char_traits<char16_t>::length(text)) * per_char, int(Points(font) * 1.5)};
    return 0;
}

// Does not touch the context, which is why the faked tests can pass a null one. The position is
// recorded as handed in, already moved by the rectangle's origin, the alignment and the columns.
int FakeDraw(const char16_t* text, uint32_t, DBHandle font, ui_text_point at, ui_text_size, int, uiGC*) {
    drawn.push_back({text, at.x, at.y, Points(font), Face(font)});
    return 0;
}

// Reports failure, so no size comes from a style while the fakes are installed. The tests that
// look at style parts therefore run on the real primitives.
int FakeStyleExtent(int, int, DBHandle, const char16_t*, int32_t, uint32_t, int32_t*) {
    return -1;
}

int FakeStyleDraw(uiGC*, int, int, int, DBHandle, const char16_t*, uint32_t, const uiRect*) {
    return -1;
}

// Differs from the 10 pixels of a faked character, so a tab width counted in average characters
// can be told from one counted in the text's own widths.
int FakeCharWidth(DBHandle) {
    return 7;
}

// Filled by position: the order must follow the members of ui_richtext_primitives. It has static
// storage, so the pointer given to the layer stays valid for the whole run.
const ui_richtext_primitives kFake = {FakeExtent, FakeDraw, FakeStyleExtent, FakeStyleDraw, FakeCharWidth};

// A blank image 20 by 10 pixels under the name.
bool DefineSymbolImage(const char* name) {
    std::vector<uint8_t> pixels(20 * 10 * 4, 0);
    // The flag bits name the members that are filled in: width, height, depth and pixels. The
    // buffer above must match them, four bytes for each of the 20 by 10 pixels.
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 20, 10, 32, -1, -1,
                       pixels.data()};
    return _ui_image_define(name, &frame, nullptr) == 0;
}

// An opaque white 32-bit surface of the screen's kind.
::testing::AssertionResult WhiteSurface(uiGC* screen, int width, int height, uiGC* out) {
    // The depth is set only once the surface exists, because the second call is skipped when the
    // first fails.
    if (_ui_gfx_create_offscreen_gc(screen, width, height, out) != 0 || _ui_gfx_set_depth(out, 32) != 0) {
        return ::testing::AssertionFailure() << "no surface";
    }
    // The foreground must be set before the second fill, which passes no value of its own. It is
    // still white on return, so a caller that draws text picks a dark colour first or nothing
    // would show.
    _ui_gfx_set_foreground(out, 0x01FFFFFF);
    _ui_gfx_fill_rect(out, ui_gfx_alpha_value(255), 0, 0, width, height);
    _ui_gfx_fill_rect(out, nullptr, 0, 0, width, height);
    return ::testing::AssertionSuccess();
}

// Real fonts and drawing are in force until a test calls Fake(). The font, the character width and
// the records are set up anew for each test, so tests do not depend on their order.
class RichTextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        font_ = _ui_font_find("dejavu sans", UI_FONT_STYLED, 10);
        ASSERT_NE(font_, DB_NULL_HANDLE);
        per_char = 10;
        extents = 0;
        drawn.clear();
    }
    // Runs after a failed assertion too, so the fakes do not reach the next test. The
    // right-to-left letters are not reset here: a test that installs them takes them out itself.
    void TearDown() override { _ui_richtext_set_primitives(nullptr); }
    void Fake() { _ui_richtext_set_primitives(&kFake); }

    // Draws plain tabbed text at x 0 and returns where each draw call began, which is one entry
    // per column as long as a column is a single segment. It needs Fake() first, since otherwise
    // nothing is recorded. A positive tab is a width in pixels, 0 packs the columns, and a
    // negative one counts average character widths.
    std::vector<int> ColumnStarts(const char16_t* text, int count, const int32_t* stops, int tab) {
        drawn.clear();
        uiRect rect{0, 0, 1000, 20};
        _ui_richtext_draw_tabbed(text, nullptr, 0, count, stops, tab, font_, &rect, 0, 3, nullptr, nullptr);
        std::vector<int> xs;
        for (const Drawn& d : drawn) {
            xs.push_back(d.x);
        }
        return xs;
    }

    DBHandle font_ = DB_NULL_HANDLE;
};

TEST_F(RichTextLayout, TabColumnsStartAtStopsThenEveryTabWidth) {
    Fake();
    const int32_t stops[] = {100, 200};
    // The two stops place b and c. Past the last stop the columns go on from it in steps of the
    // tab width: 200 + 50 = 250.
    EXPECT_EQ(ColumnStarts(u"a\tb\tc\td", 2, stops, 50), (std::vector<int>{0, 100, 200, 250}));
    // With no stops the columns stand at multiples of 30; each letter ends 10 pixels into its
    // column, so none is skipped.
    EXPECT_EQ(ColumnStarts(u"a\tb\tc", 0, nullptr, 30), (std::vector<int>{0, 30, 60}));
    EXPECT_EQ(ColumnStarts(u"ab\tc", 0, nullptr, 0), (std::vector<int>{0, 20})) << "packed";
    // Four average widths of 7 are 28: a column after one ending at 30 starts at 56, after 56 at 84.
    per_char = 2;
    EXPECT_EQ(ColumnStarts(u"123456789012345\tb", 0, nullptr, -4), (std::vector<int>{0, 56}));
    EXPECT_EQ(ColumnStarts(u"1234567890123456789012345678\tb", 0, nullptr, -4), (std::vector<int>{0, 84}));
    ui_text_size size{};
    per_char = 10;
    // a starts at 0, b at 100, c at 200 and dd at 250, and dd adds 20, which gives 270. The tags
    // take no width.
    ASSERT_EQ(_ui_richtext_tabbed_extent(u"<b>a</b>\tb\tc\tdd", nullptr, UI_RICH_HTML, 2, stops, 50, font_, &size), 0);
    EXPECT_EQ(size.width, 270) << "the last stop, one tab width, the last column";
    // The b's start at 100 and would run past 200. The extent stops at the stop that bounds their
    // column.
    ASSERT_EQ(_ui_richtext_tabbed_extent(u"<b>a</b>\tbbbbbbbbbbbbbbb", nullptr, UI_RICH_HTML, 2, stops, 50, font_,
                                         &size),
              0);
    EXPECT_EQ(size.width, 200) << "not beyond the next stop";
}

TEST_F(RichTextLayout, APlainLabelCostsOneExtentAndOneDrawCall) {
    Fake();
    uiRect rect{5, 5, 200, 20};
    ASSERT_EQ(_ui_richtext_draw(u"Plain label", nullptr, UI_TEXT_MNEMONIC, font_, &rect, 0, 3, nullptr), 0);
    EXPECT_EQ(extents, 1);
    EXPECT_EQ(drawn.size(), 1u);
    // Eleven characters of 10 pixels. The draw call writes the measured width over the 200 that
    // was passed in, so the rectangle has to be filled again before the next call.
    EXPECT_EQ(rect.width, 110) << "the width becomes the text's";
    extents = 0;
    drawn.clear();
    rect = {5, 5, 200, 20};
    _ui_richtext_draw(u"<b>rich</b> label", nullptr, UI_RICH_HTML, font_, &rect, 0, 3, nullptr);
    EXPECT_EQ(drawn.size(), 2u) << "one call per segment";
    // The second segment starts after the four letters of "rich", 40 pixels, from the rectangle's
    // left edge at 5.
    EXPECT_EQ(drawn[1].x, 5 + 40);
}

// With a font in the application's list, characters are drawn in the first listed font that has them,
// at the caller's size and in the span's style; ASCII and blanks stay in the caller's font, and
// without the list a plain text is one call again.
TEST_F(RichTextLayout, CharactersAreCutByTheListedFontThatHasThem) {
    Fake();
    // In logical order: no letter is right-to-left here.
    _ui_text_install_rtl_letters(0);
    const DBHandle serif = _ui_font_find("dejavu serif", UI_FONT_STYLED, 14);
    ASSERT_NE(serif, DB_NULL_HANDLE);
    // Two spans: the regular one mixes Latin and Hebrew letters, the bold one holds a single
    // Hebrew letter. Without a list that makes two calls; cutting by font turns the first span
    // into three pieces and so gives four.
    const char16_t* text = u"ab \u05D0\u05D1 c<b>\u05D2</b>";
    auto draw = [&] {
        drawn.clear();
        uiRect rect{0, 0, 400, 30};
        _ui_richtext_draw(text, nullptr, UI_RICH_HTML, serif, &rect, 0, 3, nullptr);
    };
    draw();
    EXPECT_EQ(drawn.size(), 2u) << "one call per span without fallback fonts";

    // The list belongs to the application, not to the fixture, so the entry is removed before the
    // results are compared. A comparison that fails then leaves no fallback font behind for later
    // tests.
    ASSERT_EQ(_ui_font_list_add("DejaVu Sans"), 0);
    draw();
    // A copy is needed because the record is cleared for the plain text drawn while the list is
    // still in force.
    const std::vector<Drawn> with_list = drawn;
    drawn.clear();
    uiRect rect{0, 0, 400, 30};
    _ui_richtext_draw(u"plain", nullptr, 0, serif, &rect, 0, 3, nullptr);
    const size_t plain_calls = drawn.size();
    ASSERT_EQ(_ui_font_list_remove("DejaVu Sans"), 0);

    // Positions add up at 10 pixels a character: "ab " ends at 30, the two Hebrew letters at 50
    // and " c" at 70. The blank before c goes with the caller's font, not with the fallback piece
    // before it.
    struct Want {
        std::u16string text;
        int x;
        std::string face;
    };
    const std::vector<Want> want = {{u"ab ", 0, "DejaVu Serif"},
                                    {u"\u05D0\u05D1", 30, "DejaVu Sans"},
                                    {u" c", 50, "DejaVu Serif"},
                                    {u"\u05D2", 70, "DejaVu Sans bold"}};
    ASSERT_EQ(with_list.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(with_list[i].text, want[i].text) << i;
        EXPECT_EQ(with_list[i].x, want[i].x) << i;
        EXPECT_EQ(with_list[i].face, want[i].face) << i;
        EXPECT_EQ(with_list[i].points, 14) << i << ": the caller's size";
    }
    // Pure ASCII needs no fallback, so even with a font in the list it stays a single call.
    EXPECT_EQ(plain_calls, 1u);

    drawn.clear();
    extents = 0;
    rect = {0, 0, 400, 30};
    // The Hebrew letter is deliberate: with the list empty again, a character that was cut out
    // before no longer splits the text.
    _ui_richtext_draw(u"ab \u05D0", nullptr, 0, serif, &rect, 0, 3, nullptr);
    EXPECT_EQ(extents, 1) << "without the list the plain path is back";
    EXPECT_EQ(drawn.size(), 1u);
}

TEST_F(RichTextLayout, LinesAlignWithinTheWidestOne) {
    Fake();
    uiRect rect{10, 0, 300, 40};
    _ui_richtext_draw(u"ab\nabcd", nullptr, UI_RICH_HTML, font_, &rect, 1, 3, nullptr);
    ASSERT_EQ(drawn.size(), 2u);
    // The lines are 20 and 40 wide, so the shorter one moves right by 20. Aligning in the 300
    // pixel rectangle instead would put it at 290.
    EXPECT_EQ(drawn[0].x, 10 + 20) << "the shorter line flush right with the longer";
    EXPECT_EQ(drawn[1].x, 10);
    EXPECT_EQ(drawn[1].y, 15) << "below the first line";
    EXPECT_EQ(rect.width, 40);
}

TEST_F(RichTextLayout, SuperscriptIsSmallerAtTheTopSubscriptAtTheBottom) {
    Fake();
    uiRect rect{0, 0, 300, 40};
    _ui_richtext_draw(u"x<SUP>2</SUP>y<SUB>3</SUB>", nullptr, UI_RICH_HTML, font_, &rect, 0, 0, nullptr);
    // The segments come in text order: x, 2, y, 3. The scripts are therefore entries 1 and 3.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[1].text, u"2");
    EXPECT_DOUBLE_EQ(drawn[1].points, 7.0) << "0.7 of the size";
    EXPECT_EQ(drawn[1].y, 0) << "at the top of the line";
    EXPECT_EQ(drawn[3].text, u"3");
    // The small font has 7 points and a faked height of 10, in a line of 15, so the subscript
    // starts at 5 and ends level with the line's bottom.
    EXPECT_EQ(drawn[3].y, 15 - 10) << "the line's height less the small font's";
    ui_text_size size{};
    ASSERT_EQ(_ui_richtext_extent(u"x<SUP>2</SUP>", nullptr, UI_RICH_HTML, font_, &size), 0);
    EXPECT_EQ(size.height, 15) << "a superscript is as high as M in the full size";
}

TEST_F(RichTextLayout, WrapsAtBreaksAndStartsAfreshAfterAnOverLongPiece) {
    Fake();
    struct Case {
        const char* what;
        const char16_t* text;
        uint32_t flags;
        const char16_t* wrapped;
    };
    // The width of 50 holds five characters, and an exact fit counts: "aa bb" and "bb cc" stay
    // whole. A break at a space replaces the space with the line feed, while a break after a
    // hyphen keeps the hyphen and makes the text one character longer. Markup comes back with its
    // tags in upper case.
    const Case cases[] = {
        {"pieces that fit stay together", u"aa bb", 0, u"aa bb"},
        {"the space before a piece that does not fit breaks", u"aaa bbb ccc", 0, u"aaa\nbbb\nccc"},
        {"an over-long piece has its own line, then wrapping goes on", u"aaaaaaaaaa bb cc", 0, u"aaaaaaaaaa\nbb cc"},
        {"a line feed starts a full line", u"a\nbbbbbbbbbbbb c", 0, u"a\nbbbbbbbbbbbb\nc"},
        {"a single over-long word stays", u"abcdefghijkl", 0, u"abcdefghijkl"},
        {"without a space a line feed goes in", u"aaa-bbb", 0, u"aaa-\nbbb"},
        {"markup is written back", u"<b>aaa bbb</b> c", UI_RICH_HTML, u"<B>aaa\nbbb</B> c"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Take(_ui_richtext_wrap(c.text, nullptr, c.flags, font_, 50)), c.wrapped)
            << c.what;
    }
    Symbols symbols(u'[', u']', {"b c"});
    // The blank between b and c belongs to the token and is no place to break, so the text comes
    // back unchanged.
    EXPECT_EQ(Take(_ui_richtext_wrap(u"aaa [b c]", &symbols.format, 0, font_, 40)), u"aaa [b c]")
        << "never inside a symbol token";
}

TEST_F(RichTextLayout, TruncationEndsInDotsAndFits) {
    // The room is taken from the real font, so the text has to give up letters of "Hello" for the
    // dots. How many depends on the glyph widths, hence the checks on the ending and the width
    // instead of a fixed string.
    const int width = _ui_text_width(u"Hello", UI_TEXT_TO_END, 0, font_);
    const std::u16string plain = Take(_ui_richtext_truncate(u"Hello world", nullptr, 0, font_, width));
    // Guards the next line: with fewer than three characters the unsigned subtraction would wrap
    // and substr would throw.
    ASSERT_GE(plain.size(), 3u);
    EXPECT_EQ(plain.substr(plain.size() - 3), u"...");
    EXPECT_LE(_ui_text_width(plain.c_str(), UI_TEXT_TO_END, 0, font_), width);

    const std::u16string rich = Take(_ui_richtext_truncate(u"<b>Hello</b> world", nullptr, UI_RICH_HTML, font_, width));
    EXPECT_EQ(rich.substr(rich.size() - 3), u"...");
    ui_text_size size{};
    ASSERT_EQ(_ui_richtext_extent(rich.c_str(), nullptr, UI_RICH_HTML, font_, &size), 0);
    EXPECT_LE(size.width, width);
    EXPECT_EQ(rich.substr(0, 3), u"<B>") << "written back in its markup";
    // With no room at all the result is empty; the dots are not forced in.
    EXPECT_EQ(Take(_ui_richtext_truncate(u"Hello", nullptr, 0, font_, 0)), u"");
    EXPECT_EQ(Take(_ui_richtext_truncate(u"Hi", nullptr, UI_RICH_HTML, font_, 500)), u"Hi") << "fits already";
}

TEST_F(RichTextLayout, AColumnTooWideForItsGapEndsInDots) {
    Fake();
    ASSERT_TRUE(DefineSymbolImage("column_symbol"));
    Symbols symbols(u'[', u']', {"ok"}, {"column_symbol"});
    // The letters take 20 pixels and the image 20 more, 40 in all, which is over 35. The whole
    // token goes, since an image cannot be cut in part.
    EXPECT_EQ(Take(_ui_richtext_truncate(u"ab[ok]cd", &symbols.format, 0, font_, 35)), u"ab")
        << "an image at the edge goes without dots";
    // The column runs from 0 to 40. Letters and image fill it up to the stop, and "cd" does not
    // fit any more.
    const int32_t stops[] = {40};
    uiRect rect{0, 0, 200, 20};
    _ui_richtext_draw_tabbed(u"ab[ok]cd\tx", &symbols.format, UI_TEXT_GAP, 1, stops, 5, font_, &rect, 0, 3, nullptr,
                             nullptr);
    // Two entries mean one for each column. The second still begins at its stop: cutting the first
    // column does not move it.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, u"ab...") << "in a column it gives way to dots";
    EXPECT_EQ(drawn[1].x, 40);
}

TEST_F(RichTextLayout, PlainTextDropsMarkupAndSymbols) {
    Symbols symbols(u'[', u']', {"ok"});
    const uiTextFormat& format = symbols.format;
    char16_t* out = nullptr;
    ASSERT_EQ(_ui_richtext_plain_text(u"<b>a</b>[ok]b", &format, UI_RICH_HTML, &out), 0);
    EXPECT_EQ(Take(out), u"ab");
    // In RTF the blank after a control word ends the word and is not text, so the result is "ab"
    // and not "a b".
    ASSERT_EQ(_ui_richtext_plain_text(u"\\b a\\b0 b", nullptr, UI_RICH_RTF, &out), 0);
    EXPECT_EQ(Take(out), u"ab");
    // A null text is an error with its own return value, not an empty result.
    EXPECT_EQ(_ui_richtext_plain_text(nullptr, nullptr, 0, &out), -1);
}

TEST_F(RichTextLayout, IndexUnderXCountsCharactersWhoseLeftHalfLiesLeftOfIt) {
    Fake();
    struct Case {
        int x;
        int index;
    };
    // With characters 10 wide the index goes up at 5, 15 and so on, the middle of each character.
    // Positions left of the text give 0, and those past its end give the length.
    for (const Case& c : {Case{-5, 0}, Case{4, 0}, Case{5, 1}, Case{14, 1}, Case{15, 2}, Case{200, 5}}) {
        EXPECT_EQ(_ui_richtext_index_at(u"abcde", nullptr, 0, font_, c.x), c.index) << "x = " << c.x;
    }
    // The text is four UTF-16 units of 10 pixels, so x from 0 to 39 covers all of it. Index 2
    // would lie between the two halves of the surrogate pair. The literal is split before the b
    // because a hexadecimal escape would take that letter as a further digit.
    for (int x = 0; x < 40; ++x) {
        EXPECT_NE(_ui_richtext_index_at(u"a\xD83D\xDE00" u"b", nullptr, 0, font_, x), 2) << "never inside the pair";
    }
    const int32_t stops[] = {100};
    // The letters end at 20 and the stop is at 100, so 60 is the middle of the gap. A plain
    // character would already count as passed there; a tab is passed only where its column begins.
    EXPECT_EQ(_ui_richtext_index_at_tabbed(u"ab\tcd", nullptr, 0, 1, stops, 50, font_, 60), 2)
        << "left of a column: just before its tab";
    EXPECT_EQ(_ui_richtext_index_at_tabbed(u"ab\tcd", nullptr, 0, 1, stops, 50, font_, 100), 3)
        << "at its start: just after the tab";
}

TEST_F(RichTextLayout, ASymbolImageIsOneUnit) {
    Fake();
    ASSERT_TRUE(DefineSymbolImage("hit_symbol"));
    Symbols symbols(u'[', u']', {"ok"}, {"hit_symbol"});
    const uiTextFormat& format = symbols.format;
    EXPECT_EQ(_ui_richtext_index_at(u"[ok]ab", &format, 0, font_, 9), 0);
    // The image is 20 wide, so its middle is at 10. From there the index jumps from 0 to 4, with
    // no position between the delimiters.
    EXPECT_EQ(_ui_richtext_index_at(u"[ok]ab", &format, 0, font_, 10), 4) << "the token with its delimiters";
    // Index 5 is behind the a: 20 pixels for the image and 10 for the letter.
    EXPECT_EQ(_ui_richtext_index_to_x(u"[ok]ab", &format, 0, font_, 5), 30);
    ui_text_size size{};
    ASSERT_EQ(_ui_richtext_extent(u"[ok]", &format, 0, font_, &size), 0);
    // The image is just 10 high, so the line's height comes from the font and not from the image.
    EXPECT_EQ(size.height, 15) << "a line of images is as high as M";
}

// With a style part a symbol image is drawn by the style in the part's state: greyed when the state is
// disabled, unless the text has a colour of its own; without one the image layer draws it as it is.
TEST_F(RichTextLayout, SymbolImagesOfAStylePartAreDrawnInItsState) {
    std::vector<uint8_t> red(20 * 10 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        // Opaque pure red, a colour that greying changes in every pixel, so counting exact matches
        // tells the two ways of drawing apart.
        red[i] = 255, red[i + 1] = 0, red[i + 2] = 0, red[i + 3] = 255;
    }
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 20, 10, 32, -1, -1,
                       red.data()};
    ASSERT_EQ(_ui_image_define("red_symbol", &frame, nullptr), 0);
    constexpr int kPushButton = 0, kDisabled = 4;
    struct Case {
        const char* what;
        int part;
        uint32_t flags;
        bool pure_red;
    };
    // A part of -1 means no style. The state stays disabled in all four cases, so only the part
    // and the flags decide the outcome.
    const Case cases[] = {
        {"no style part: the image as it is", -1, 0, true},
        {"a disabled part: greyed", kPushButton, 0, false},
        {"a disabled part under a text colour: as it is", kPushButton, UI_RICH_COLOUR_SET, true},
        {"a disabled part with the caller's own font: still greyed", kPushButton, UI_RICH_OWN_FONT, false},
    };
    plat::win::Hdc screen_dc = plat::win::GetDC(nullptr);
    uiGC screen{};
    _ui_gfx_wrap_dc(nullptr, screen_dc, &screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Symbols symbols(u'[', u']', {"ok"}, {"red_symbol"});
        symbols.format.style_part = c.part;
        symbols.format.style_state = kDisabled;
        uiGC gc{};
        ASSERT_TRUE(WhiteSurface(&screen, 40, 20, &gc));
        uiRect rect{0, 0, 40, 20};
        ASSERT_EQ(_ui_richtext_draw(u"[ok]", &symbols.format, c.flags, font_, &rect, 0, 3, &gc), 0);
        // The picture is taken while the offscreen context still exists, because its bitmap is
        // read here and the next line destroys it.
        const plat::win::test::Image image = plat::win::test::snapshot_bitmap(gc.bitmap);
        _ui_gfx_destroy_offscreen_gc(&gc);
        int pure = 0, inked = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
                const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
                inked += white ? 0 : 1;
                pure += p[0] == 255 && p[1] == 0 && p[2] == 0 ? 1 : 0;
            }
        }
        // Needed beside the next check: an image that was not drawn at all would also have fewer
        // than 200 red pixels and pass as greyed.
        EXPECT_GT(inked, 0) << "the image is drawn";
        // 200 is the whole image, 20 by 10, drawn unscaled and unblended.
        EXPECT_EQ(pure == 200, c.pure_red) << pure << " pure red pixels of " << inked;
    }
    plat::win::ReleaseDC(nullptr, screen_dc);
}

// A text with a style part is drawn by the style in the part's state, also when the caller keeps its
// own font: that flag picks the font, not whether the style draws.
TEST_F(RichTextLayout, TextOfAStylePartTakesThePartsColourWithTheCallersFont) {
    constexpr int kPushButton = 0, kDisabled = 4;
    struct Case {
        const char* what;
        int part;
        uint32_t flags;
        bool black;
    };
    // The RTF flag sends the text through the cutting into segments even though it holds no
    // markup. The last case leaves the flag out and so covers the plain path with the same
    // expectation.
    const Case cases[] = {
        {"no style part: the context's black", -1, UI_RICH_RTF, true},
        {"a disabled part: its grey", kPushButton, UI_RICH_RTF, false},
        {"a disabled part with the caller's own font: its grey", kPushButton, UI_RICH_RTF | UI_RICH_OWN_FONT, false},
        {"a plain text of a disabled part with the caller's own font: its grey", kPushButton, UI_RICH_OWN_FONT,
         false},
    };
    ui_text_size own{};
    // Measured without any style part, as the yardstick for the width of the styled cases.
    ASSERT_EQ(_ui_text_extent(u"ab", UI_TEXT_TO_END, 0, font_, &own), 0);
    plat::win::Hdc screen_dc = plat::win::GetDC(nullptr);
    uiGC screen{};
    _ui_gfx_wrap_dc(nullptr, screen_dc, &screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uiTextFormat format{0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, -1, 0, nullptr, 0};
        // Part and state are set by name after the positional initializer, so all other members
        // stay neutral.
        format.style_part = c.part;
        format.style_state = kDisabled;
        uiGC gc{};
        ASSERT_TRUE(WhiteSurface(&screen, 40, 20, &gc));
        _ui_gfx_set_foreground(&gc, 0x01000000);
        uiRect rect{0, 0, 40, 20};
        ASSERT_EQ(_ui_richtext_draw(u"ab", &format, c.flags, font_, &rect, 0, 3, &gc), 0);
        EXPECT_EQ(rect.width, own.width) << "measured in the caller's font";
        const plat::win::test::Image image = plat::win::test::snapshot_bitmap(gc.bitmap);
        _ui_gfx_destroy_offscreen_gc(&gc);
        int black = 0, inked = 0;
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
            const uint8_t* p = &image.rgba[i];
            inked += p[0] == 255 && p[1] == 255 && p[2] == 255 ? 0 : 1;
            black += p[0] == 0 && p[1] == 0 && p[2] == 0 ? 1 : 0;
        }
        EXPECT_GT(inked, 0) << "the text is drawn";
        // One fully black pixel is enough, since smoothed edges are shades in between and their
        // number depends on the font. Text in the part's grey has none.
        EXPECT_EQ(black > 0, c.black) << black << " black pixels of " << inked;
    }
    plat::win::ReleaseDC(nullptr, screen_dc);
}

// A plain text of a style part is in the part's font (the title bar's for the caption part), unless
// the caller asks for its own; a text cut into segments starts from the caller's font. Measuring,
// cutting and hit-testing agree with what is drawn.
TEST_F(RichTextLayout, APlainTextOfAStylePartIsInThePartsFontAndSegmentsInTheCallers) {
    constexpr int kCaptionPart = 200;
    const DBHandle caption = _ui_krn_font_by_index(4);
    ASSERT_NE(caption, DB_NULL_HANDLE);
    // A precondition of the whole test: the part must really yield the kernel's caption font, or
    // the widths below would be compared with the wrong one.
    ASSERT_EQ(_ui_style_get_font(0, kCaptionPart, font_), caption);
    const char16_t text[] = u"Wide title";
    const int length = int(std::u16string(text).size());
    ui_text_size in_caption{}, in_own{};
    ASSERT_EQ(_ui_text_extent(text, UI_TEXT_TO_END, 0, caption, &in_caption), 0);
    ASSERT_EQ(_ui_text_extent(text, UI_TEXT_TO_END, 0, font_, &in_own), 0);
    ASSERT_NE(in_caption.width, in_own.width) << "the fonts must tell apart";
    struct Case {
        const char* what;
        uint32_t flags;
        DBHandle seen;
    };
    const Case cases[] = {
        {"plain: the part's font", 0, caption},
        {"plain with the caller's own font", UI_RICH_OWN_FONT, font_},
        {"segments: the caller's font", UI_RICH_RTF, font_},
    };
    plat::win::Hdc screen_dc = plat::win::GetDC(nullptr);
    uiGC screen{};
    _ui_gfx_wrap_dc(nullptr, screen_dc, &screen);
    // Draws the same title in the caption part and hands back picture and width. If no surface can
    // be made, it returns an empty image and leaves the width alone; the later search for ink then
    // fails, even though two empty images compare equal.
    const auto picture = [&](uint32_t flags, DBHandle font, int* width) {
        uiTextFormat format{0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, -1, 0, nullptr, 0};
        format.style_part = kCaptionPart;
        uiGC gc{};
        plat::win::test::Image image;
        if (!WhiteSurface(&screen, 160, 30, &gc)) {
            return image;
        }
        _ui_gfx_set_foreground(&gc, 0x01000000);
        uiRect rect{0, 0, 160, 30};
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a lambda that returns an image.
        EXPECT_EQ(_ui_richtext_draw(text, &format, flags, font, &rect, 0, 3, &gc), 0);
        *width = rect.width;
        image = plat::win::test::snapshot_bitmap(gc.bitmap);
        _ui_gfx_destroy_offscreen_gc(&gc);
        return image;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int expected = c.seen == caption ? in_caption.width : in_own.width;
        int width = 0, reference_width = 0;
        // This local image hides the list of recorded calls of the same name. The test draws for
        // real, so that list plays no part here.
        const plat::win::test::Image drawn = picture(c.flags, font_, &width);
        // The reference passes the expected font as the caller's own, so the part cannot replace
        // it. Equal pixels then prove which font the first picture used.
        const plat::win::test::Image reference = picture(UI_RICH_OWN_FONT, c.seen, &reference_width);
        EXPECT_EQ(width, expected) << "the drawn width";
        EXPECT_TRUE(drawn.rgba == reference.rgba) << "drawn as in the font it is measured in";
        // White and opaque means all four bytes are 255, so any other value is ink. An empty image
        // has none and fails.
        EXPECT_TRUE(std::any_of(drawn.rgba.begin(), drawn.rgba.end(), [](uint8_t v) { return v != 255; }))
            << "the text is drawn";

        uiTextFormat format{0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, -1, 0, nullptr, 0};
        format.style_part = kCaptionPart;
        ui_text_size size{};
        ASSERT_EQ(_ui_richtext_extent(text, &format, c.flags, font_, &size), 0);
        EXPECT_EQ(size.width, expected) << "the extent";
        _ui_richtext_tabbed_extent(text, &format, c.flags, 0, nullptr, 0, font_, &size);
        EXPECT_EQ(size.width, expected) << "the tabbed extent";
        // Columns four average characters (of the font drawn in) apart: a click at the second column's
        // start hits it, one pixel before hits the end of the first.
        ASSERT_EQ(_ui_richtext_extent(u"Wide", &format, c.flags, font_, &size), 0);
        const int unit = 4 * _ui_font_char_width(c.seen);
        ASSERT_GT(unit, 0);
        // The first multiple of the unit strictly beyond the end of "Wide": a width of 30 with a
        // unit of 28 gives 56. The unit must come from the font drawn in, or the computed column
        // would miss the real one.
        const int second = (size.width / unit + 1) * unit;
        EXPECT_EQ(_ui_richtext_index_at_tabbed(u"Wide\ttitle", &format, c.flags, 0, nullptr, -4, font_, second), 5);
        EXPECT_EQ(_ui_richtext_index_at_tabbed(u"Wide\ttitle", &format, c.flags, 0, nullptr, -4, font_, second - 1), 4);
        EXPECT_EQ(_ui_richtext_index_to_x(text, &format, c.flags, font_, length), expected)
            << "the caret after the last letter";
        // One pixel inside the right edge lies in the right half of the last letter, so the index
        // is the full length.
        EXPECT_EQ(_ui_richtext_index_at(text, &format, c.flags, font_, expected - 1), length)
            << "a click at the right edge";
        // One room just holds the title and one is just too small, so the line feed must appear
        // only in the second. A layer that measured in the other font would break at a different
        // width.
        for (const int room : {expected + 1, expected - 3}) {
            char16_t* wrapped = _ui_richtext_wrap(text, &format, c.flags, font_, room);
            ASSERT_NE(wrapped, nullptr);
            EXPECT_EQ(std::u16string(wrapped).find(u'\n') != std::u16string::npos, room < expected)
                << "wrapped to " << room;
            // The wrapped text belongs to the caller and is released in each round, as are both
            // truncated texts below.
            freemem_and_clear(&wrapped);
        }
        // A room equal to the text's width counts as fitting; the dots appear one pixel below it.
        char16_t* fitted = _ui_richtext_truncate(text, &format, c.flags, font_, expected);
        ASSERT_NE(fitted, nullptr);
        EXPECT_EQ(std::u16string(fitted).find(u"..."), std::u16string::npos) << "fits its own width uncut";
        freemem_and_clear(&fitted);
        fitted = _ui_richtext_truncate(text, &format, c.flags, font_, expected - 1);
        ASSERT_NE(fitted, nullptr);
        EXPECT_NE(std::u16string(fitted).find(u"..."), std::u16string::npos) << "one pixel less cuts it";
        freemem_and_clear(&fitted);
    }
    plat::win::ReleaseDC(nullptr, screen_dc);
}

TEST_F(RichTextLayout, CaretsAndSelectionsFollowTheVisualOrder) {
    Fake();
    _ui_text_install_rtl_letters(1);
    const char16_t hebrew[] = u"\x05D0\x05D1\x05D2";
    EXPECT_EQ(_ui_richtext_index_to_x(hebrew, nullptr, 0, font_, 0), 30) << "index 0 of a right-to-left line";
    EXPECT_EQ(_ui_richtext_index_to_x(hebrew, nullptr, 0, font_, 1), 20);
    // The first letter covers 20 to 30 and its middle is 25. To the right of that the caret is
    // before the letter, which is index 0.
    EXPECT_EQ(_ui_richtext_index_at(hebrew, nullptr, 0, font_, 26), 0) << "the right edge is the start";
    const char16_t number[] = u"\x05D0 12.5";
    // On screen the number covers 0 to 40, the blank 40 to 50 and the letter 50 to 60. Index 3 is
    // before the 2, one digit in from the left.
    EXPECT_EQ(_ui_richtext_index_to_x(number, nullptr, 0, font_, 3), 10) << "inside the number, shown first: after the 1";
    // Taken out before the selection checks on a Latin line, so those do not depend on the
    // letters.
    _ui_text_install_rtl_letters(0);
    const uiSelectionRange* ranges = nullptr;
    // Carets 2 and 5 stand at 20 and 50, so the result is one range of 30. The return value is the
    // number of ranges, and the call itself supplies the array.
    ASSERT_EQ(_ui_richtext_selection_ranges(u"abcdefg", nullptr, 0, 0, nullptr, 0, font_, 2, 5, &ranges), 1);
    EXPECT_EQ(ranges[0].x, 20);
    EXPECT_EQ(ranges[0].width, 30);
    EXPECT_EQ(_ui_richtext_selection_ranges(u"abcdefg", nullptr, 0, 0, nullptr, 0, font_, 3, 3, &ranges), 0);
}

// Every character is 10 wide; right-to-left letters are reversed in place and a number inside them
// keeps its own order, so a selection that holds an end inside a run or a number splits into the
// stretch outside, the run's piece and the number's piece.
TEST_F(RichTextLayout, ASelectionSplitsWhereItsEndsLieInsideRunsAndNumbers) {
    Fake();
    _ui_text_install_rtl_letters(1);
    const int32_t stops[] = {100};
    struct Case {
        const char16_t* text;
        int from;
        int to;
        // Listed from left to right on the screen, whatever the order of the text, and touching
        // stretches are joined into one.
        std::vector<std::pair<int, int>> ranges; // {x, width}
        const char* why;
    };
    // In the five-piece case the screen shows bet, 1, 2, alef, b, dalet, 3, 4, gimel, each 10
    // wide. Indices 2 to 7 select 2, bet, b, gimel and 3, which stand at 20, 0, 40, 80 and 60, and
    // no two of them touch.
    const Case cases[] = {
        {u"abcdefg", 2, 5, {{20, 30}}, "a left-to-right line: one range between the two carets"},
        {u"abcdefg", 5, 2, {{20, 30}}, "the ends may come in either order"},
        {u"abcdefg", 4, 4, {}, "an empty selection"},
        {u"ab\x05D0\x05D1\x05D2" u"cd", 1, 6, {{10, 50}}, "a whole run inside the selection is one stretch"},
        {u"ab\x05D0\x05D1\x05D2" u"cd", 0, 3, {{0, 20}, {40, 10}}, "the first letter of a run stands at its right"},
        {u"ab\x05D0\x05D1\x05D2" u"cd", 3, 7, {{20, 20}, {50, 20}}, "from inside the run to the line's end"},
        {u"ab\x05D0\x05D1\x05D2" u"cd", 3, 4, {{30, 10}}, "both ends in one run"},
        {u"ab\x05D0\x05D1\x05D2" u"cd", 2, 4, {{30, 20}}, "from the run's start to inside it"},
        {u"ab\x05D0\x05D1\x05D2" u"cd", 1, 4, {{10, 10}, {30, 20}}, "into the run from before it"},
        {u"\x05D0\x05D1\x05D2", 0, 1, {{20, 10}}, "a right-to-left line begins at its right"},
        {u"\x05D0\x05D1\x05D2", 1, 3, {{0, 20}}, "and ends at its left"},
        {u"\x05D0\x05D1\x05D2", 0, 3, {{0, 30}}, "the whole right-to-left line"},
        {u"\x05D0 12.5", 3, 6, {{10, 30}}, "the end of a number shown first"},
        {u"\x05D0 12.5", 3, 5, {{10, 20}}, "both ends inside the number"},
        {u"\x05D0 12.5", 0, 3, {{0, 10}, {40, 20}}, "the number's start and the run's start"},
        {u"a\x05D0" u"12\x05D1", 0, 3, {{0, 10}, {20, 10}, {40, 10}}, "outside, the number's piece, the run's piece"},
        {u"a\x05D0" u"12\x05D1" u"c", 3, 6, {{10, 10}, {30, 10}, {50, 10}}, "from inside the number past the run"},
        {u"\x05D0" u"12\x05D1" u"b\x05D2" u"34\x05D3", 2, 7, {{0, 10}, {20, 10}, {40, 10}, {60, 10}, {80, 10}},
         "ends in numbers of two runs: five pieces"},
    };
    for (const Case& c : cases) {
        const uiSelectionRange* ranges = nullptr;
        const int count =
            _ui_richtext_selection_ranges(c.text, nullptr, 0, 1, stops, 0, font_, c.from, c.to, &ranges);
        std::vector<std::pair<int, int>> got;
        for (int i = 0; i < count; ++i) {
            got.emplace_back(ranges[i].x, ranges[i].width);
        }
        // Compares number, order and widths at once, so a range split in two fails even if it
        // covers the same pixels.
        EXPECT_EQ(got, c.ranges) << c.why;
    }
    // A plain tabbed line is measured by the font itself: the column starts at its stop and the
    // run after the tab is mirrored inside that column.
    const char16_t* tabbed = u"ab\t\x05D0\x05D1";
    ui_text_size line{0, 0};
    // The whole line's width serves as the right edge of the last column, so the checks below hold
    // without knowing the letters' widths.
    _ui_richtext_tabbed_extent(tabbed, nullptr, 0, 1, stops, 0, font_, &line);
    const uiSelectionRange* ranges = nullptr;
    // The b and the tab are neighbours on screen, so they form one range, which reaches to the
    // stop.
    ASSERT_EQ(_ui_richtext_selection_ranges(tabbed, nullptr, 0, 1, stops, 0, font_, 1, 3, &ranges), 1);
    EXPECT_EQ(ranges[0].x + ranges[0].width, 100) << "the tab's box ends at its stop";
    ASSERT_EQ(_ui_richtext_selection_ranges(tabbed, nullptr, 0, 1, stops, 0, font_, 3, 4, &ranges), 1);
    EXPECT_GT(ranges[0].x, 100) << "the run's first letter stands right in its column";
    EXPECT_EQ(ranges[0].x + ranges[0].width, line.width);
    ASSERT_EQ(_ui_richtext_selection_ranges(tabbed, nullptr, 0, 1, stops, 0, font_, 4, 5, &ranges), 1);
    EXPECT_EQ(ranges[0].x, 100) << "its last letter at the column's start";
    // Index 5 is the end of the text, yet the caret is at the column's start and not at the line's
    // right edge, because the run is read from right to left.
    EXPECT_EQ(_ui_richtext_index_to_x_tabbed(tabbed, nullptr, 0, 1, stops, 0, font_, 5), 100)
        << "the caret at the end of a run after a tab stands at the run's left";
    _ui_text_install_rtl_letters(0);
}

TEST_F(RichTextLayout, MarkupOverARightToLeftLineMatchesItsGolden) {
    // The picture depends on how the machine renders text. An empty answer means the setup
    // matches; otherwise the test is skipped with the reason given.
    if (const std::string why = plat::win::testing::text_stamp_mismatch(); !why.empty())
        GTEST_SKIP() << why;
    plat::win::Hdc screen_dc = plat::win::GetDC(nullptr);
    uiGC screen{};
    _ui_gfx_wrap_dc(nullptr, screen_dc, &screen);
    uiGC gc{};
    ASSERT_TRUE(WhiteSurface(&screen, 180, 44, &gc));
    _ui_gfx_set_foreground(&gc, 0x01000000);
    _ui_text_install_rtl_letters(1);
    // The two lines share the left margin of 4 and adjoin: the first covers 4 to 22 and the second
    // starts at 22.
    uiRect top{4, 4, 172, 18};
    // The closing tag differs in case from the opening one and the colour value has no quotes;
    // both must still be understood.
    EXPECT_EQ(_ui_richtext_draw(u"<b>bold</B> <FONT color=#f00>red</FONT> x<SUP>2</SUP>", nullptr, UI_RICH_HTML,
                                font_, &top, 0, 0, &gc),
              0);
    uiRect bottom{4, 22, 172, 18};
    EXPECT_EQ(_ui_richtext_draw(u"\x05D0\x05D1\x05D2 12.5 \x05D3\x05D4", nullptr, UI_RICH_HTML, font_, &bottom, 0,
                                0, &gc),
              0);
    // Reset before the comparison, so a picture that differs does not leave the letters installed
    // for other tests.
    _ui_text_install_rtl_letters(0);
    const plat::win::test::Image image = plat::win::test::snapshot_bitmap(gc.bitmap);
    _ui_gfx_destroy_offscreen_gc(&gc);
    plat::win::ReleaseDC(nullptr, screen_dc);
    EXPECT_TRUE(ui_testing::expect_golden(
        image, "richtext_markup_over_rtl",
        "DejaVu Sans 10 pt on white: \"bold\" in bold, \"red\" in red, x with a small raised 2; below, the "
        "Hebrew letters he dalet, then 12.5 reading left to right, then gimel bet alef"));
}

} // namespace
