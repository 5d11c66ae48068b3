// Layout, drawing, selection and the text export of documents on the window system: line heights of
// breaks, words that overflow, floats, spans capped at 1,000 columns, percentage columns, the markers
// of lists, the ellipsis of a cut line, drawing only what meets the clip, and a reviewed snippet.
#include "ui/native/html/document.h"
#include "ui/native/html/html_doc.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/paint.h"
#include "ui/native/html/reorder.h"
#include "ui/native/html/tags.h"
#include "ui/native/html/tests/support.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "platform/win/testing/golden.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using plat::win::test::Image;

// The ground that Surface paints. Its channels are all 255, above the limits of Inked and InkRows,
// so an untouched surface counts as having no ink.
constexpr int32_t kWhite = 0x01FFFFFF;

// Fixes the face to the one the fixture loads as font_. Tests compare box sizes with widths and
// heights measured in font_, which only works while both use the same font.
uiHtmlStyle document_style() {
    uiHtmlStyle s = creation_style();
    s.face = "DejaVu Sans";
    return s;
}

// A document read, built, laid out at a width and placed at the origin.
class Doc {
public:
    // Runs the stages in the order they depend on: text to nodes, nodes to boxes, boxes to sizes
    // and lines for the width, then positions. The style is taken by value, so a test can pass a
    // changed record without keeping it alive. Positions start at 0, 0, which makes box
    // coordinates equal to surface pixels in the painting tests.
    explicit Doc(const char* html, int32_t width = 400, uiHtmlStyle style = document_style()) {
        arena_ = arena_create(nullptr, 4096, 4);
        uiMarkupNode* root = markup_parse_text(arena_, html);
        _ui_html_build_boxes(root, &style, &doc_);
        _ui_html_layout(doc_, width);
        const uiHtmlRect at{0, 0, width, 0};
        _ui_html_place(doc_, &at);
    }
    // Takes things down in the reverse of the order in which they were made. Boxes returned by
    // root() or find() are invalid from here on.
    ~Doc() {
        _ui_html_free_boxes(&doc_);
        arena_destroy(arena_);
    }
    // The object owns both pointers, and a copy would release them a second time.
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;

    uiHtmlBox* root() const { return doc_; }
    // The first box of a type in pre-order.
    uiHtmlBox* find(int32_t type, int32_t skip = 0) const {
        uiHtmlBox** boxes = nullptr;
        const int32_t n = _ui_html_number_boxes(doc_, &boxes);
        uiHtmlBox* found = nullptr;
        for (int32_t i = 0; i < n && found == nullptr; ++i) {
            // The count drops only when the type matches, because && skips the right side
            // otherwise. With skip 1 the first match compares 1 with 0 and is passed over, and the
            // second compares 0 with 0 and is taken.
            if (boxes[i]->type == type && skip-- == 0) {
                found = boxes[i];
            }
        }
        // Only the array of pointers belongs to the caller; the boxes stay with the document.
        freemem(boxes);
        return found;
    }
    // Returns the exported text, or "(none)" when the export reports failure, so that a test can
    // tell a failed export from any text it expects. The array is copied before it is released.
    std::u16string text() const {
        char16_t* out = nullptr;
        if (_ui_html_to_richtext(doc_, &out, nullptr, nullptr, nullptr) != 0) {
            return u"(none)";
        }
        std::u16string result(out);
        xar_free(&out);
        return result;
    }

private:
    btk_arena* arena_ = nullptr;
    uiHtmlBox* doc_ = nullptr;
};

// Gives each test a font for measuring, a screen context and up to two offscreen surfaces. The
// surfaces are made on demand by Surface, and a non-null dc marks one that exists.
class HtmlLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        // The 9-point size matters: tests take this font's character height as the line height of
        // a document.
        font_ = _ui_font_find("DejaVu Sans", 0, 9);
        ASSERT_NE(_ui_font_native_handle(font_), nullptr);
        screen_dc_ = plat::win::GetDC(nullptr);
        _ui_gfx_wrap_dc(nullptr, screen_dc_, &screen_);
    }
    // Offscreen contexts were created from the screen context, so they go first and the screen
    // context is released last. Tests that never drew leave dc null and have nothing to destroy.
    void TearDown() override {
        for (uiGC* gc : {&gc_, &other_}) {
            if (gc->dc != nullptr) {
                _ui_gfx_destroy_offscreen_gc(gc);
            }
        }
        plat::win::ReleaseDC(nullptr, screen_dc_);
    }
    // Creates a white surface of 32 bits per pixel. It overwrites the context it is given, so a
    // context already in use has to be destroyed before a second call. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void Surface(uiGC* gc, int width, int height) {
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen_, width, height, gc), 0);
        ASSERT_EQ(_ui_gfx_set_depth(gc, 32), 0);
        // The foreground is what the fills below paint with, so it has to be set before them.
        _ui_gfx_set_foreground(gc, kWhite);
        _ui_gfx_fill_rect(gc, ui_gfx_alpha_value(255), 0, 0, width, height);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, width, height);
    }
    // The document painted on white at the width, at most 600 pixels high, as an opaque picture.
    Image Painted(const Doc& doc, int32_t width) {
        // The cap keeps a very long document from asking for a huge bitmap; what lies below 600
        // pixels is not in the picture.
        const int32_t height = std::min(doc.root()->height, 600);
        Surface(&gc_, width, height);
        const uiRect clip{0, 0, width, height};
        EXPECT_EQ(_ui_html_paint(&gc_, doc.root(), &clip, nullptr, -1, -1), 0);
        return ui_testing::opaque(plat::win::test::snapshot_bitmap(gc_.bitmap));
    }
    // Counts the pixels in which one of the three colour channels is below 200, so faint edges of
    // letters do not count. x1 and y1 are exclusive and may lie beyond the picture, but x0 and y0
    // must not be negative.
    static int Inked(const Image& image, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1 && y < image.height; ++y) {
            for (int x = x0; x < x1 && x < image.width; ++x) {
                // Pixels take four bytes and rows follow each other without gaps: in a picture 100
                // wide, x 3 and y 2 start at byte (200 + 3) * 4 = 812.
                const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
                count += (p[0] < 200 || p[1] < 200 || p[2] < 200) ? 1 : 0;
            }
        }
        return count;
    }

    DBHandle font_ = DB_NULL_HANDLE;
    plat::win::Hdc screen_dc_ = nullptr;
    uiGC screen_{};
    uiGC gc_{};
    uiGC other_{};
};

// "a<br>b" has two lines and "a<br><br>b" has three, because the second BR finds its line empty
// and gives it a height. In "a<br>" the BR only ends a line that already has one.
TEST_F(HtmlLayout, BreaksGiveALineOnlyAtTheStartOfOne) {
    const int32_t line = _ui_font_char_height(font_);
    const Doc one("a<br>b");
    const Doc two("a<br><br>b");
    const Doc trailing("a<br>");
    const Doc plain("a");
    EXPECT_EQ(two.root()->height - one.root()->height, line) << "the second BR starts its line";
    EXPECT_EQ(trailing.root()->height, plain.root()->height) << "a BR ending a line adds nothing";
    const uiHtmlBox* b = two.find(UI_HTML_BOX_TEXT, 1);
    ASSERT_NE(b, nullptr);
    // The line of "a" and the empty line both stand above "b".
    EXPECT_EQ(b->y, two.root()->u.root.margin_top + 2 * line);
}

TEST_F(HtmlLayout, WordsWrapAndAWordWiderThanTheLineOverflowsWhole) {
    // A width of 80 less the margin of 10 on either side leaves 60 pixels for text.
    const Doc doc("aaaaaaaaaaaaaaaaaaaaaaaa bb cc", 80);
    const uiHtmlBox* run = doc.find(UI_HTML_BOX_TEXT);
    ASSERT_NE(run, nullptr);
    ASSERT_GE(run->fragment_count, 2);
    // The 24 letters and the blank after them make 25 characters in the first fragment.
    EXPECT_EQ(run->u.text.fragment_chars[0], 25) << "the long word and its space stay together";
    EXPECT_GT(run->fragments[0].width, 80 - 20) << "it overflows the 60 pixels between the margins";
    EXPECT_GT(run->fragments[1].y, run->fragments[0].y) << "the rest goes to the next line";
    EXPECT_EQ(run->fragments[1].x, doc.root()->u.root.margin_left);
}

// Follows a line that starts beside a left float and one that is moved below it. The image is 50
// wide, so the text beside it begins 50 pixels after the margin.
TEST_F(HtmlLayout, ALeftFloatPushesTheLinesBesideIt) {
    const Doc doc("<img align=left width=50 height=40>text beside<br clear>below");
    const uiHtmlBox* image = doc.find(UI_HTML_BOX_IMAGE);
    const uiHtmlBox* beside = doc.find(UI_HTML_BOX_TEXT);
    const uiHtmlBox* below = doc.find(UI_HTML_BOX_TEXT, 1);
    ASSERT_TRUE(image && beside && below);
    const int32_t margin = doc.root()->u.root.margin_left;
    EXPECT_EQ(image->x, margin);
    EXPECT_EQ(beside->x, margin + 50);
    EXPECT_EQ(beside->y, image->y) << "the float does not count towards its line's height";
    EXPECT_EQ(below->x, margin) << "CLEAR moves below the float";
    // Only a lower bound is certain: the line may not begin above the float's bottom edge, 40
    // pixels below its top.
    EXPECT_GE(below->y, image->y + 40);
}

// A run that wraps on past the float's bottom fills the whole width again on the lines below it.
TEST_F(HtmlLayout, LinesBelowAFloatTakeTheFullWidthAgain) {
    // The float is one pixel high, so the first line alone stands beside it and the second must
    // already be free of it.
    std::string html = "<img align=left width=150 height=1>";
    for (int i = 0; i < 60; ++i) {
        html += "word ";
    }
    const Doc doc(html.c_str());
    const uiHtmlBox* run = doc.find(UI_HTML_BOX_TEXT);
    ASSERT_NE(run, nullptr);
    // Three fragments guarantee that the second one is not the short end of the paragraph, so its
    // width tells how much room the line had.
    ASSERT_GE(run->fragment_count, 3);
    const uiHtmlBox* root = doc.root();
    // With margins of 10 this is 380. The first line may use 230 of it, and the second has to
    // exceed 230 to show that it got the room back.
    const int32_t area = 400 - root->u.root.margin_left - root->u.root.margin_right;
    EXPECT_EQ(run->fragments[0].x, root->u.root.margin_left + 150) << "the first line stands beside the float";
    EXPECT_LE(run->fragments[0].width, area - 150);
    EXPECT_EQ(run->fragments[1].x, root->u.root.margin_left);
    EXPECT_GT(run->fragments[1].width, area - 150) << "the second line is below the float and as wide as the area";
    EXPECT_LE(run->fragments[1].width, area);
}

TEST_F(HtmlLayout, TablesCapSpansAtAThousandColumns) {
    const Doc doc("<table><tr><td colspan=100000>a</td></tr><tr><td>b</td><td colspan=2000>c</td></tr></table>");
    const uiHtmlBox* table = doc.find(UI_HTML_BOX_TABLE);
    ASSERT_NE(table, nullptr);
    // In the second row "b" takes column 0 and "c" begins at column 1 with its span cut from 2000
    // to 1000, which makes 1 + 1000 columns. The first row counts 1000 of its 100000.
    EXPECT_EQ(table->u.table.columns, 1001) << "each span counts 1,000 columns at most";
    // Cells are found in document order across the rows: a is 0, b is 1 and c is 2.
    const uiHtmlBox* c = doc.find(UI_HTML_BOX_CELL, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->u.cell.first_column, 1);
}

TEST_F(HtmlLayout, PercentColumnsOfAHundredBesideAFreeColumnScaleTo99) {
    // At 100 % the free column would keep its natural width and then take all the room left over;
    // scaled to 99 % the percentage columns take that room and the free one keeps its minimum.
    const Doc doc("<table width=300 cellspacing=0 cellpadding=0>"
                  "<tr><td width=50%>a</td><td width=50%>b</td><td>x</td></tr></table>");
    const uiHtmlBox* table = doc.find(UI_HTML_BOX_TABLE);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->u.table.columns, 3);
    const int32_t* w = table->u.table.column_widths;
    const int32_t x_width = _ui_text_width(u"x", 1, 0, font_);
    // The free column may exceed its letter by two pixels at most, for rounding.
    EXPECT_GE(w[2], x_width);
    EXPECT_LE(w[2], x_width + 2) << "the free column keeps its minimum and the rounding rest, not 200 pixels";
    EXPECT_NEAR(w[0], w[1], 1);
    // The sum is exact, so no pixel of the given width is lost to rounding.
    EXPECT_EQ(w[0] + w[1] + w[2], 300);
}

// Room left in a table of a given width goes to the columns without a width, the rest to the last
// column; fixed columns that do not fit shrink in proportion, whatever their content.
TEST_F(HtmlLayout, FixedColumnsTakeTheTablesRoomOrShrinkTogether) {
    // Measured with the fixture's font, as the least widths that the contents of the third case
    // would ask for.
    const int32_t wide = _ui_text_width(u"WWWWWWWW", 8, 0, font_);
    const int32_t narrow = _ui_text_width(u"i", 1, 0, font_);
    // A first of -1 marks the row that is checked by relations between the widths, since exact
    // widths are given only where the arithmetic fixes them. The first row has 300 - 50 - 50 = 200
    // to spare and its last column gets 50 + 200; the second leaves 300 - 50 = 250 to the column
    // without a width.
    const struct {
        const char* what;
        const char* html;
        int32_t first, second;
    } cases[] = {
        {"every column fixed: the last takes the rest",
         "<table width=300 cellspacing=0 cellpadding=0><tr><td width=50>i</td><td width=50>i</td></tr></table>", 50,
         250},
        {"one free column takes it all",
         "<table width=300 cellspacing=0 cellpadding=0><tr><td>i</td><td width=50>i</td></tr></table>", 250, 50},
        {"too narrow: the fixed ones shrink alike",
         "<table width=10 cellspacing=0 cellpadding=0><tr><td width=100>i</td><td width=100>WWWWWWWW</td></tr>"
         "</table>",
         -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Doc doc(c.html);
        const uiHtmlBox* table = doc.find(UI_HTML_BOX_TABLE);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->u.table.columns, 2);
        const int32_t* w = table->u.table.column_widths;
        if (c.first >= 0) {
            EXPECT_EQ(w[0], c.first);
            EXPECT_EQ(w[1], c.second);
        } else {
            // Both columns ask for 100, so shrinking in proportion must keep them equal although
            // one holds a much wider word.
            EXPECT_NEAR(w[0], w[1], 1) << "in proportion to their equal widths";
            EXPECT_LE(w[0] + w[1], wide + narrow + 2) << "the table no wider than its minimums";
            EXPECT_LT(w[1], wide) << "the wide word overflows its column";
        }
        // There is no border and no spacing here, so nothing but the columns adds to the table's
        // width.
        EXPECT_EQ(table->width, w[0] + w[1]);
    }
}

// Zoomed, a table's border, padding and sizes are scaled once each: a cell's given width holds its
// frame as written before the whole is scaled, and its border grows with the table's.
TEST_F(HtmlLayout, AZoomedTableScalesEachSizeOnce) {
    uiHtmlStyle style = document_style();
    // Everything written in the markup doubles: a border or padding of 1 must come out as 2, and 4
    // would mean that it was scaled twice.
    style.zoom = 200;
    const Doc doc("<table border=1 cellpadding=1 cellspacing=0><tr><td width=100>x</td></tr></table>", 600,
                  style);
    const uiHtmlBox* table = doc.find(UI_HTML_BOX_TABLE);
    const uiHtmlBox* cell = doc.find(UI_HTML_BOX_CELL);
    ASSERT_TRUE(table && cell);
    EXPECT_EQ(table->u.table.border_width, 2);
    EXPECT_EQ(cell->u.cell.border, 2) << "as wide as the table's border";
    EXPECT_EQ(cell->u.cell.padding, 2);
    // The given 100 grows by the padding and the border on both sides to 104 and is then doubled
    // to 208.
    EXPECT_EQ(cell->width, (100 + 2 * 1 + 2 * 1) * 2);
    // The table adds its own border of 2 on each side, giving 212.
    EXPECT_EQ(table->width, cell->width + 2 * 2);
}

TEST_F(HtmlLayout, ASpanningCellSpreadsItsExcessOverTheColumnsItSpans) {
    // The first row makes the second column the wider one, and the spanning cell then needs more
    // than both columns together. Without spacing, the two columns must add up to exactly that
    // cell.
    const Doc doc("<table cellspacing=0 cellpadding=0><tr><td>a</td><td>bbbb</td></tr>"
                  "<tr><td colspan=2>wwwwwwwwwwwwwwwwwwwwwwwwwwwwwww</td></tr></table>");
    const uiHtmlBox* table = doc.find(UI_HTML_BOX_TABLE);
    ASSERT_NE(table, nullptr);
    const uiHtmlBox* wide = doc.find(UI_HTML_BOX_CELL, 2);
    ASSERT_NE(wide, nullptr);
    const int32_t* w = table->u.table.column_widths;
    EXPECT_EQ(w[0] + w[1], wide->width) << "the two columns hold the spanning cell";
    // An even split over new columns would lose this order; sharing by width keeps it.
    EXPECT_GT(w[1], w[0]) << "the wider column takes the larger share";
}

TEST_F(HtmlLayout, RulesTakeTheirLineAndNestedTablesLayOutOnce) {
    const Doc rule("a<hr>b");
    const uiHtmlBox* hr = rule.find(UI_HTML_BOX_RULE);
    ASSERT_NE(hr, nullptr);
    // With margins of 10 on each side the rule is 380 wide.
    EXPECT_EQ(hr->width, 400 - 20) << "the width between the margins";

    // Cell widths are measured once; measuring them again for every table around them took time
    // that grew threefold with each level.
    std::string nested;
    // Growth by three at each of 25 levels would mean 3^25, about 847 billion measurings, so a
    // return to repeated measuring shows as a test that does not finish. The tables are left open
    // on purpose of the input: "deep" is the last text and no end tag follows it.
    for (int i = 0; i < 25; ++i) {
        nested += "<table><tr><td>";
    }
    nested += "deep";
    const Doc doc(nested.c_str());
    const uiHtmlBox* deep = doc.find(UI_HTML_BOX_TEXT);
    ASSERT_NE(deep, nullptr);
    // Each of the 25 tables must push its content right by more than nothing; 50 is a low bound,
    // not the exact offset.
    EXPECT_GT(deep->x, 25 * 2) << "inside the spacing of every table";
    EXPECT_NE(doc.text().find(u"deep\n"), std::u16string::npos);
}

// A ROWSPAN cell in the middle column keeps the next row's second cell off its column.
TEST_F(HtmlLayout, ARowSpanOutsideTheFirstColumnKeepsTheNextRowsCellsOffIt) {
    const Doc doc("<table border=1><tr><td>a</td><td rowspan=2>span</td><td>c</td></tr>"
                  "<tr><td>d</td><td>f</td></tr></table>");
    const uiHtmlBox* table = doc.find(UI_HTML_BOX_TABLE);
    // In document order the cells are a, span, c, d, f, numbered from 0. In the second row d takes
    // column 0, column 1 is still held by the span, and f moves on to column 2.
    const uiHtmlBox* span = doc.find(UI_HTML_BOX_CELL, 1);
    const uiHtmlBox* c = doc.find(UI_HTML_BOX_CELL, 2);
    const uiHtmlBox* d = doc.find(UI_HTML_BOX_CELL, 3);
    const uiHtmlBox* f = doc.find(UI_HTML_BOX_CELL, 4);
    ASSERT_TRUE(table && span && c && d && f);
    EXPECT_EQ(table->u.table.columns, 3);
    EXPECT_EQ(d->x, doc.find(UI_HTML_BOX_CELL, 0)->x);
    EXPECT_EQ(f->u.cell.first_column, 2);
    EXPECT_EQ(f->x, c->x) << "f stands under c, not over the spanning cell";
    EXPECT_GT(f->y, c->y);
    // Compares bottom edges, measured from the top of the spanning cell, so it has to cover the
    // second row as well as the first.
    EXPECT_GE(span->height, f->y + f->height - span->y) << "the spanning cell reaches down beside f";
}

// Four narrow and four wide letters are set on separate lines in each tag, and equal widths are
// possible only in a face with one advance for all letters.
TEST_F(HtmlLayout, TeletypeCodeAndPreformattedTextIsMonospaced) {
    for (const char* tag : {"TT", "KBD", "CODE", "SAMP", "PRE"}) {
        const std::string html =
            std::string("<") + tag + ">iiii</" + tag + "><br><" + tag + ">MMMM</" + tag + ">";
        const Doc doc(html.c_str());
        const uiHtmlBox* narrow = doc.find(UI_HTML_BOX_TEXT);
        const uiHtmlBox* wide = doc.find(UI_HTML_BOX_TEXT, 1);
        ASSERT_TRUE(narrow && wide) << tag;
        EXPECT_GT(narrow->width, 0) << tag;
        EXPECT_EQ(narrow->width, wide->width) << tag << ": every letter as wide as the next";
    }
    // The counter-check: in ordinary text the same letters differ in width, so the equality above
    // is due to the tags and not to the font of the document.
    const Doc plain("iiii<br>MMMM");
    EXPECT_LT(plain.find(UI_HTML_BOX_TEXT)->width, plain.find(UI_HTML_BOX_TEXT, 1)->width);
}

// The run holds no blank and, at 200 pixels, does not fit behind "words before". It has to move as
// a whole instead of overflowing where it stands.
TEST_F(HtmlLayout, ARunThatMustNotWrapStartsTheNextLineWhenTheRestOfItsLineIsTooShort) {
    for (const char* tag : {"CODE", "SAMP", "NOBR"}) {
        const std::string html = std::string("words before <") + tag + ">no_wrap_run_here</" + tag + ">";
        const Doc doc(html.c_str(), 200);
        const uiHtmlBox* before = doc.find(UI_HTML_BOX_TEXT);
        const uiHtmlBox* run = doc.find(UI_HTML_BOX_TEXT, 1);
        ASSERT_TRUE(before && run) << tag;
        const int32_t margin = doc.root()->u.root.margin_left;
        // A precondition of the checks below: a run wider than the whole line would overflow on
        // any line and prove nothing. The left margin is counted twice, since both sides have the
        // same.
        ASSERT_LE(run->width, 200 - 2 * margin) << tag << ": the run fits a line of its own";
        EXPECT_EQ(run->x, margin) << tag;
        EXPECT_GT(run->y, before->y) << tag;
        EXPECT_LE(run->x + run->width, 200 - margin) << tag << ": nothing beyond the right edge";
    }
}

// The topmost and bottommost inked rows of a column range, -1 for none.
std::pair<int, int> InkRows(const Image& image, int x0, int x1) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        // The column range is cut to the picture at both ends, so a box that starts left of the
        // surface is accepted.
        for (int x = std::max(0, x0); x < x1 && x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            // Asks for darker pixels than Inked does, 160 in place of 200, so the pale rim of a
            // letter does not shift the rows that are compared.
            if (p[0] < 160 || p[1] < 160 || p[2] < 160) {
                // The first inked row fixes top, and every later one moves bottom down: ink in
                // rows 5 to 9 gives {5, 9}. One dark pixel settles a row, hence the break.
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

TEST_F(HtmlLayout, SuperscriptStandsAtTheTopOfItsLineAndSubscriptAtTheBottom) {
    const Doc doc("<p>HH<sup>HH</sup>HH<sub>HH</sub>HH</p>");
    // The text runs are HH, sup, HH, sub, HH, numbered from 0, so the raised one is 1 and the
    // lowered one is 3.
    const uiHtmlBox* plain = doc.find(UI_HTML_BOX_TEXT);
    const uiHtmlBox* sup = doc.find(UI_HTML_BOX_TEXT, 1);
    const uiHtmlBox* sub = doc.find(UI_HTML_BOX_TEXT, 3);
    ASSERT_TRUE(plain && sup && sub);
    // Bottom edge less descent is the baseline, and it is the same for both runs. The boxes carry
    // no shift, so the raising and lowering must be looked for in the drawn pixels.
    ASSERT_EQ(sup->y + sup->height, plain->y + plain->height - (plain->descent - sup->descent))
        << "laid out on the baseline, as any run";
    Surface(&gc_, 200, 60);
    const uiRect clip{0, 0, 200, 60};
    ASSERT_EQ(_ui_html_paint(&gc_, doc.root(), &clip, nullptr, -1, -1), 0);
    const Image drawn = plat::win::test::snapshot_bitmap(gc_.bitmap);
    // The runs stand side by side on one line, so a run's own column range isolates its ink from
    // that of its neighbours.
    const auto [plain_top, plain_bottom] = InkRows(drawn, plain->x, plain->x + plain->width);
    const auto [sup_top, sup_bottom] = InkRows(drawn, sup->x, sup->x + sup->width);
    const auto [sub_top, sub_bottom] = InkRows(drawn, sub->x, sub->x + sub->width);
    // Makes sure that the plain letters were drawn before the others are measured against them; -1
    // would mean no ink at all.
    ASSERT_GE(plain_top, 0);
    EXPECT_LT(sup_top, plain_top) << "the smaller letters reach above the plain ones";
    EXPECT_LT(sup_bottom, plain_bottom);
    EXPECT_GT(sub_bottom, plain_bottom) << "the smaller letters reach below the plain ones";
    EXPECT_GT(sub_top, plain_top);
}

// The sheet's simple selectors: of a list only the last tag before "{" gets the block, and of a
// descendant selector its last part alone, wherever the element stands.
TEST_F(HtmlLayout, OnlyTheLastSimpleSelectorBeforeTheBlockIsStyled) {
    const Doc doc("<html><head><style type=\"text/css\">\nb, i, u { color: red }\ndiv p { color: blue "
                  "}\n</style></head><body>"
                  "<b>one</b><i>two</i><u>three</u><div><p>inside</p></div><p>outside</p>"
                  "</body></html>");
    // Pairs the number of a text run with its colour, -1 for none. "three" is red because U ends
    // the list, while "one" and "two" get nothing. "outside" is blue like "inside", though no DIV
    // surrounds it.
    const struct {
        int skip;
        int32_t colour;
    } runs[] = {{0, -1}, {1, -1}, {2, 0x010000FF}, {3, 0x01FF0000}, {4, 0x01FF0000}};
    for (const auto& r : runs) {
        const uiHtmlBox* run = doc.find(UI_HTML_BOX_TEXT, r.skip);
        ASSERT_NE(run, nullptr) << r.skip;
        EXPECT_EQ(run->u.text.colour, r.colour) << r.skip;
    }
}

// With right-to-left letters known, a line whose Hebrew spans a plain and a bold run shows in visual
// order: the bold run's letters come first, left of the plain run's; without them nothing moves.
TEST_F(HtmlLayout, LinesWithRightToLeftRunsAreDrawnInVisualOrder) {
    uiHtmlStyle style = document_style();
    style.charset = 1;
    // The escapes are UTF-8 for U+05D0 and U+05D1 in the plain run and for U+05D2 and U+05D3 in
    // the bold one.
    const char* html = "a \xD7\x90\xD7\x91 <b>\xD7\x92\xD7\x93</b> z";
    const uiHtmlReorderPiece* pieces = nullptr;
    // The switch holds for the whole process and not for one document, so each state is set just
    // before the document that needs it.
    _ui_text_install_rtl_letters(0);
    {
        const Doc plain(html, 400, style);
        const uiHtmlBox* run = plain.find(UI_HTML_BOX_TEXT);
        ASSERT_NE(run, nullptr);
        // With the letters unknown the run is not flagged, and asking for its pieces yields none.
        EXPECT_EQ(run->u.text.format & UI_HTML_REORDER, 0u);
        EXPECT_EQ(_ui_html_reordered_pieces(run, 0, &pieces), 0);
    }
    _ui_text_install_rtl_letters(1);
    const Doc doc(html, 400, style);
    // Switched off as soon as the document is laid out, so a failing check below cannot leave it
    // on for other tests. The pieces are already with the boxes and can still be read.
    _ui_text_install_rtl_letters(0);
    const uiHtmlBox* first = doc.find(UI_HTML_BOX_TEXT);
    const uiHtmlBox* bold = doc.find(UI_HTML_BOX_TEXT, 1);
    const uiHtmlBox* last = doc.find(UI_HTML_BOX_TEXT, 2);
    ASSERT_TRUE(first && bold && last);
    EXPECT_NE(first->u.text.format & UI_HTML_REORDER, 0u);
    EXPECT_EQ(last->u.text.format & UI_HTML_REORDER, 0u) << "no right-to-left letter";
    std::u16string shown;
    const int32_t n = _ui_html_reordered_pieces(first, 0, &pieces);
    for (int32_t i = 0; i < n; ++i) {
        shown += u"[" + std::u16string(pieces[i].text) + u"]";
    }
    const uiHtmlReorderPiece* bold_pieces = nullptr;
    ASSERT_EQ(_ui_html_reordered_pieces(bold, 0, &bold_pieces), 1);
    EXPECT_EQ(std::u16string(bold_pieces[0].text), u"\u05D3\u05D2");
    // The plain run reads "a ", two Hebrew letters and a blank. The Hebrew stretch is turned
    // round, so its blank comes first and U+05D1 precedes U+05D0; "a " is a piece of its own and
    // stays where it was.
    EXPECT_EQ(shown, u"[a ][ \u05D1\u05D0]");
    ASSERT_EQ(n, 2);
    EXPECT_EQ(pieces[0].dx, 0);
    // dx counts from the fragment's left edge, so x + dx gives the place in the document and lets
    // pieces of different runs be compared.
    EXPECT_LT(bold->fragments[0].x + bold_pieces[0].dx, first->fragments[0].x + pieces[1].dx)
        << "the bold letters stand left of the plain ones";
    // The last piece of the plain run now ends where "z" begins, a place that the bold run had in
    // logical order.
    EXPECT_NEAR(first->fragments[0].x + pieces[1].dx + pieces[1].width, last->fragments[0].x, 2)
        << "the visual pieces fill the room of the logical text (pieces measured apart may round)";
    {
        // The Hebrew ends a run that wrapped: its last fragment shares the line with the bold run.
        _ui_text_install_rtl_letters(1);
        // At 120 pixels the plain run takes more than one line. Reordering works line by line, so
        // the first fragment has no pieces and only the last one, which shares its line with the
        // bold letter, is reordered.
        const Doc wrapped("first words here \xD7\x90\xD7\x91 <b>\xD7\x92</b>", 120, style);
        _ui_text_install_rtl_letters(0);
        const uiHtmlBox* run = wrapped.find(UI_HTML_BOX_TEXT);
        const uiHtmlBox* tail = wrapped.find(UI_HTML_BOX_TEXT, 1);
        ASSERT_TRUE(run && tail);
        ASSERT_GT(run->fragment_count, 1);
        const int32_t k = run->fragment_count - 1;
        EXPECT_EQ(_ui_html_reordered_pieces(run, 0, &pieces), 0) << "the first line has one box";
        const int32_t m = _ui_html_reordered_pieces(run, k, &pieces);
        ASSERT_GE(m, 1);
        const uiHtmlReorderPiece* tail_pieces = nullptr;
        ASSERT_EQ(_ui_html_reordered_pieces(tail, 0, &tail_pieces), 1);
        // pieces[m - 1] is the last piece of that fragment, which is why m has to be at least 1.
        EXPECT_LT(tail->fragments[0].x + tail_pieces[0].dx, run->fragments[k].x + pieces[m - 1].dx)
            << "the bold letter stands left of the wrapped run's letters";
    }
    Surface(&gc_, 400, 40);
    const uiRect clip{0, 0, 400, 40};
    EXPECT_EQ(_ui_html_paint(&gc_, doc.root(), &clip, nullptr, -1, -1), 0);
    // The ink is looked for at the visual place of the bold piece and across its width, so the
    // check covers the painting as well as the computed order.
    const int32_t bold_x = bold->fragments[0].x + bold_pieces[0].dx;
    EXPECT_GT(Inked(plat::win::test::snapshot_bitmap(gc_.bitmap), bold_x, 0, bold_x + bold_pieces[0].width, 40), 0)
        << "the bold letters are drawn where the visual order puts them";
}

TEST_F(HtmlLayout, ListMarkers) {
    // The expected text is the export: marker, blank, item and a line feed for each item, then an
    // empty line after the list. Discs are written as "o" and squares as "x".
    struct Case {
        const char* what;
        const char* html;
        const char16_t* text;
    } cases[] = {
        {"OL without TYPE shows discs", "<ol><li>a<li>b</ol>", u"o a\no b\n\n"},
        {"TYPE=1 numbers", "<ol type=1><li>a<li>b<li>c</ol>", u"1 a\n2 b\n3 c\n\n"},
        {"square", "<ul type=square><li>a</ul>", u"x a\n\n"},
        {"lower roman", "<ol type=i><li>a<li>b<li>c<li>d</ol>", u"i a\nii b\niii c\niv d\n\n"},
        {"upper roman", "<ol type=I><li>a<li>b<li>c<li>d</ol>", u"I a\nII b\nIII c\nIV d\n\n"},
        {"letters", "<ol type=a><li>a<li>b</ol>", u"a a\nb b\n\n"},
    };
    for (const Case& c : cases) {
        const Doc doc(c.html);
        EXPECT_EQ(doc.text(), c.text) << c.what;
    }
    char marker[16];
    _ui_html_marker_text(UI_HTML_LIST_LOWER_ROMAN, 999, marker, sizeof marker);
    // 999 is written cm, xc, ix, for 900, 90 and 9; it is the last number that is written in
    // letters.
    EXPECT_STREQ(marker, "cmxcix");
    _ui_html_marker_text(UI_HTML_LIST_UPPER_ROMAN, 1000, marker, sizeof marker);
    EXPECT_STREQ(marker, "1000") << "past 999 in digits";
}

TEST_F(HtmlLayout, TheExportWritesRowsTablesRulesAndSpans) {
    EXPECT_EQ(Doc("<table><tr><td>one</td><td>two</td></tr></table>").text(), u"one two\n\n")
        << "two cells, one space, the table's line feed, then the document's";
    // The rule is exported as a line of 80 dashes and ends the line of "a" before it.
    EXPECT_EQ(Doc("a<hr>b").text(), u"a\n" + std::u16string(80, u'-') + u"\nb\n");

    const Doc doc("<b>bold</b> <i><u>it</u></i>");
    char16_t* text = nullptr;
    uiTextSpan* spans = nullptr;
    int32_t* lengths = nullptr;
    int32_t* numbers = nullptr;
    ASSERT_EQ(_ui_html_to_richtext(doc.root(), &text, &spans, &lengths, &numbers), 0);
    EXPECT_EQ(std::u16string(text), u"bold it\n");
    // The blank between the two elements has a style of its own, so it forms the middle span.
    ASSERT_EQ(xar_count(&spans), 3);
    EXPECT_EQ(spans[0].style, UI_SPAN_BOLD);
    EXPECT_EQ(spans[1].style, 0u);
    EXPECT_EQ(spans[2].style, UI_SPAN_ITALIC | UI_SPAN_UNDERLINE);
    // The lengths are 4, 1 and 3 and cover all eight characters of the text: "it" has two, and the
    // closing line feed belongs to its span.
    EXPECT_EQ(lengths[0], 4);
    EXPECT_EQ(lengths[2], 3) << "the document's line feed lengthens the last span";
    // Each span carries the number of its box, which leads from a place in the text back to the
    // document.
    EXPECT_EQ(numbers[0], doc.find(UI_HTML_BOX_TEXT)->number);
    // xar_free takes the address of the array pointer, so the loop goes over addresses; all four
    // outputs belong to the caller.
    for (void* array : {static_cast<void*>(&text), static_cast<void*>(&spans), static_cast<void*>(&lengths),
                        static_cast<void*>(&numbers)}) {
        xar_free(array);
    }
    char16_t* none = nullptr;
    // A table without cells gives no text, and the export then reports failure instead of an empty
    // string.
    EXPECT_EQ(Doc("<table></table>").text(), u"(none)");
    EXPECT_EQ(_ui_html_to_richtext(nullptr, &none, nullptr, nullptr, nullptr), -1);
}

TEST_F(HtmlLayout, HitTestingAndSelection) {
    const Doc doc("<p>first</p><p>second <b>bold</b></p>");
    uiHtmlBox** boxes = nullptr;
    const int32_t n = _ui_html_number_boxes(doc.root(), &boxes);
    ASSERT_GT(n, 3);
    // A box's number is its index in the array, so the two can be used in place of each other
    // until the boxes are numbered again.
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(boxes[i]->number, i) << "pre-order numbering";
    }
    EXPECT_EQ(boxes[0], doc.root());
    freemem(boxes);

    uiHtmlBox* second = doc.find(UI_HTML_BOX_TEXT, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(_ui_html_box_at(doc.root(), second->x + 2, second->y + 2), second);
    // The text area ends at 390, so 395 lies in the right margin, where no box with content can
    // answer.
    EXPECT_EQ(_ui_html_box_at(doc.root(), 395, 2), nullptr) << "in the margin, on no leaf";

    int32_t start = 0, end = 0;
    // The run has fewer than 99 characters, so the end is cut to the end of the text.
    _ui_html_set_selection(second, 2, 99);
    ASSERT_EQ(_ui_html_get_selection(second, &start, &end), 0);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, INT32_MAX) << "clamped to the end, which reads as the largest integer";
    _ui_html_set_selection(second, -1, 3);
    _ui_html_get_selection(second, &start, &end);
    EXPECT_EQ(start, 2) << "a negative side stays";
    EXPECT_EQ(end, 3);
    // Only a run of text has a selection; the root reports failure.
    EXPECT_EQ(_ui_html_get_selection(doc.root(), &start, &end), -1);

    uiHtmlBox* at = second;
    // The point lies after the width of "sec", between the third and the fourth letter. With mode
    // 1 both ends of the selection go there, which leaves it empty at 3.
    _ui_html_select_at(&at, second->x + _ui_text_width(u"sec", 3, 0, font_), second->y + 2, 1);
    _ui_html_get_selection(second, &start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 3);
    // Adding 2 widens the selection to the word around the point: "second" covers 0 to 6, without
    // the blank after it.
    _ui_html_select_at(&at, second->x + 1, second->y + 2, 2 | 1);
    _ui_html_get_selection(second, &start, &end);
    EXPECT_EQ(start, 0) << "widened to the word";
    EXPECT_EQ(end, 6);
}

TEST_F(HtmlLayout, ACutLineEndsInAnEllipsisAndStopsTheDrawing) {
    uiHtmlStyle style = document_style();
    // The style asks for the ellipsis and turns wrapping off, so the text stays one long line and
    // is cut by the clip instead of being broken.
    style.format = UI_HTML_ELLIPSIS;
    style.wrap = 0;
    const Doc doc("a long line of text that does not fit<br>next line", 400, style);
    const uiHtmlBox* run = doc.find(UI_HTML_BOX_TEXT);
    ASSERT_NE(run, nullptr);
    Surface(&gc_, 200, 60);
    Surface(&other_, 200, 60);
    // The clip ends at 80 while the surface is 200 wide, so anything drawn past the cut would show
    // up in the comparison.
    const uiRect clip{0, 0, 80, 60};
    EXPECT_EQ(_ui_html_paint(&gc_, doc.root(), &clip, nullptr, -1, -1), 0);
    // The same text cut with an ellipsis by the text layer.
    ui_text_size size{80 - run->x, _ui_font_char_height(font_)};
    _ui_gfx_set_foreground(&other_, 0x01000000);
    _ui_gfx_set_background(&other_, 255);
    _ui_gfx_draw_text(run->u.text.text, UI_TEXT_ELLIPSIS, font_, {run->x, run->y}, size, 0, &other_);
    const Image drawn = plat::win::test::snapshot_bitmap(gc_.bitmap);
    const Image expected = plat::win::test::snapshot_bitmap(other_.bitmap);
    // The reference holds a single line, so the whole-picture comparison also proves that the text
    // after the BR is absent.
    EXPECT_EQ(drawn.rgba, expected.rgba) << "the fragment ends in \"...\" at the clip and the next line is not drawn";
    EXPECT_GT(Inked(drawn, 60, run->y, 80, run->y + size.height), 0) << "the dots";
}

TEST_F(HtmlLayout, OnlyBoxesMeetingTheClipAreDrawn) {
    const Doc doc("<table border=2 bgcolor=#FF0000><tr><td>top</td></tr></table><hr>"
                  "<table border=2 bgcolor=#00FF00><tr><td>bottom</td></tr></table>");
    const uiHtmlBox* lower = doc.find(UI_HTML_BOX_TABLE, 1);
    ASSERT_NE(lower, nullptr);
    // The surface reaches ten pixels below the second table, so that table would be visible if it
    // were drawn.
    Surface(&gc_, 400, lower->y + lower->height + 10);
    // The clip is exclusive at its lower edge and stops on the row where the second table begins.
    const uiRect clip{0, 0, 400, lower->y};
    EXPECT_EQ(_ui_html_paint(&gc_, doc.root(), &clip, nullptr, -1, -1), 0);
    const Image drawn = plat::win::test::snapshot_bitmap(gc_.bitmap);
    EXPECT_GT(Inked(drawn, 0, 0, 400, lower->y), 0);
    EXPECT_EQ(Inked(drawn, 0, lower->y, 400, drawn.height), 0) << "the lower table is outside the clip";
    EXPECT_EQ(_ui_html_paint(nullptr, doc.root(), &clip, nullptr, -1, -1), -1);
}

TEST_F(HtmlLayout, ComponentTextsBeginningWithTheMarkerAreDocuments) {
    const int32_t line = _ui_font_char_height(font_);
    ui_text_size size{0, 0};
    ASSERT_EQ(_ui_richtext_extent(u"<HTML>a<br><br>b", nullptr, UI_RICH_HTML, font_, &size), 0);
    // "a", the empty line of the second BR and "b" make three lines, and a top or bottom margin
    // would make the height larger.
    EXPECT_EQ(size.height, 3 * line) << "laid out as a document without margins: the second BR makes a line";
    ui_text_size rich{0, 0};
    ASSERT_EQ(_ui_richtext_extent(u"a<br><br>b", nullptr, UI_RICH_HTML, font_, &rich), 0);
    EXPECT_NE(rich.height, size.height) << "without the marker it stays rich text";

    char16_t* plain = nullptr;
    ASSERT_EQ(_ui_richtext_plain_text(u"<HTML><table><tr><td>a</td><td>b</td></tr></table>", nullptr, UI_RICH_HTML,
                                      &plain),
              0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(std::u16string(plain), u"a b\n\n");
    freemem(plain);

    Surface(&gc_, 100, 40);
    // A height of 0 sets no limit. The call writes the height of the document back into the
    // rectangle, which is one line here.
    uiRect rect{5, 5, 100, 0};
    EXPECT_EQ(_ui_richtext_draw(u"<HTML><b>bold</b>", nullptr, UI_RICH_HTML, font_, &rect, 0, 0, &gc_), 0);
    EXPECT_EQ(rect.height, line);
    EXPECT_GT(Inked(plat::win::test::snapshot_bitmap(gc_.bitmap), 5, 5, 60, 5 + line), 0);
}

// A document taller than its rectangle is cut at the rectangle: nothing below it is drawn, what it
// covers of the background stays, and the visible line looks as it does when drawn at full height;
// also on a context whose origin is moved, where the rectangle lies at its place in logical units.
TEST_F(HtmlLayout, ADocumentLargerThanItsRectangleIsCutAtIt) {
    const int32_t line = _ui_font_char_height(font_);
    const char16_t* text = u"<HTML>first line<br>second line<br>third line";
    // Differs from the white of a fresh surface and from black text, so both a stray letter and a
    // cleared background can be told from an untouched pixel.
    constexpr int32_t kGrey = 0x01C0C0C0;
    struct Origin {
        int x, y;
    };
    for (const Origin origin : {Origin{0, 0}, Origin{-20, -10}}) {
        SCOPED_TRACE(testing::Message() << "origin " << origin.x << ", " << origin.y);
        // Surface overwrites its context, so the surfaces of the first round are destroyed and
        // reset before the second round makes new ones.
        for (uiGC* gc : {&gc_, &other_}) {
            if (gc->dc != nullptr) {
                _ui_gfx_destroy_offscreen_gc(gc);
                *gc = uiGC{};
            }
            Surface(gc, 150, 80);
            _ui_gfx_set_foreground(gc, kGrey);
            _ui_gfx_fill_rect(gc, nullptr, 0, 0, 150, 80);
            // The origin is set after the grey fill, so that the fill covers the surface from its
            // own corner.
            ASSERT_EQ(_ui_gfx_set_origin(gc, origin.x, origin.y), 0);
        }
        // Where logical 0, 0 lands on the surface.
        const int dx = -origin.x, dy = -origin.y;
        uiRect whole{5, 5, 110, 0};
        ASSERT_EQ(_ui_richtext_draw(text, nullptr, UI_RICH_HTML, font_, &whole, 0, 0, &other_), 0);
        ASSERT_EQ(whole.height, 3 * line);
        // The same rectangle with room for one line, so two of the three lines must be cut off.
        uiRect cut{5, 5, 110, line};
        ASSERT_EQ(_ui_richtext_draw(text, nullptr, UI_RICH_HTML, font_, &cut, 0, 0, &gc_), 0);
        // The height that is written back is that of the whole document, so a caller can learn how
        // much was cut.
        EXPECT_EQ(cut.height, 3 * line) << "the rectangle reports the document's size";
        const Image drawn = plat::win::test::snapshot_bitmap(gc_.bitmap);
        const Image full = plat::win::test::snapshot_bitmap(other_.bitmap);
        EXPECT_GT(Inked(full, dx + 5, dy + 5, dx + 115, dy + 5 + line), 0) << "the first line is where it belongs";
        // Confirms that the full drawing has ink below the first line; otherwise finding none in
        // the cut one would mean nothing.
        EXPECT_GT(Inked(full, dx + 5, dy + 5 + line, dx + 115, dy + 5 + 3 * line), 0) << "the later lines exist";
        int differing = 0, outside = 0;
        for (int y = 0; y < drawn.height; ++y) {
            for (int x = 0; x < drawn.width; ++x) {
                const size_t at = (size_t(y) * size_t(drawn.width) + size_t(x)) * 4;
                // Half-open on both axes: the rectangle covers 110 columns and one line of rows.
                const bool inside = y >= dy + 5 && y < dy + 5 + line && x >= dx + 5 && x < dx + 115;
                const uint8_t* p = &drawn.rgba[at];
                if (inside) {
                    // Three bytes are compared, so the colour counts and the fourth byte of the
                    // pixel does not.
                    differing += std::memcmp(p, &full.rgba[at], 3) != 0 ? 1 : 0;
                } else {
                    // Every pixel outside must still hold exactly the grey it was filled with.
                    outside += (p[0] != 0xC0 || p[1] != 0xC0 || p[2] != 0xC0) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(differing, 0) << "the visible line is drawn as at full height, over the background";
        EXPECT_EQ(outside, 0) << "nothing is drawn outside the rectangle";
    }
}

// With fonts in the application's list, a run is cut wherever the first listed font that has a
// character changes; ASCII and blanks keep the run's own font, and a cut piece takes the listed
// font's face in the run's style and size.
TEST_F(HtmlLayout, RunsAreCutWhereTheFallbackFontOfACharacterChanges) {
    // Holds copies of the text and the face, because the runs are compared after their document
    // has been released.
    struct Run {
        std::u16string text;
        std::string face;
        int32_t bold;
    };
    // Builds the document without layout, so the cuts seen here come from reading the markup and
    // not from breaking lines. A document that cannot be made yields no runs, and the size check
    // then fails.
    auto runs_of = [](const char* html) {
        uiHtmlStyle creation = creation_style();
        creation.face = "DejaVu Serif";
        uiHtmlDoc doc = _ui_html_create_document(html, &creation);
        std::vector<Run> runs;
        uiHtmlBox** boxes = nullptr;
        const int32_t n = doc != nullptr ? _ui_html_number_boxes(doc, &boxes) : 0;
        for (int32_t i = 0; i < n; ++i) {
            if (boxes[i]->type == UI_HTML_BOX_TEXT) {
                const char* face = nullptr;
                int32_t bits = 0;
                double size = 0;
                _ui_font_get_info(boxes[i]->u.text.font, &face, &bits, &size);
                EXPECT_EQ(size, 9) << "every piece keeps the run's size";
                runs.push_back({boxes[i]->u.text.text, face != nullptr ? face : "", bits & UI_FONT_BOLD});
            }
        }
        freemem(boxes);
        _ui_html_release_document(&doc, 1);
        return runs;
    };
    const char* html = "<p>ab \xD7\x90\xD7\x91 c<b>\xD7\x92 d</b></p>";

    std::vector<Run> runs = runs_of(html);
    ASSERT_EQ(runs.size(), 2u) << "without fallback fonts each run stays whole";
    EXPECT_EQ(runs[0].text, u"ab \u05D0\u05D1 c");

    // The list belongs to the application, so the font is removed again before the runs are
    // checked; a mismatch below cannot leave it there for other tests.
    ASSERT_EQ(_ui_font_list_add("DejaVu Sans"), 0);
    runs = runs_of(html);
    ASSERT_EQ(_ui_font_list_remove("DejaVu Sans"), 0);
    // The plain text is cut at both ends of its Hebrew part, and the bold text after its one
    // letter. The blanks stay with the serif face, and 8 is the bold bit, which the Sans piece
    // inside the bold run keeps.
    const std::vector<Run> want = {
        {u"ab ", "DejaVu Serif", 0},     {u"\u05D0\u05D1", "DejaVu Sans", 0}, {u" c", "DejaVu Serif", 0},
        {u"\u05D2", "DejaVu Sans", 8}, {u" d", "DejaVu Serif", 8},
    };
    ASSERT_EQ(runs.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(runs[i].text, want[i].text) << i;
        EXPECT_EQ(runs[i].face, want[i].face) << i;
        EXPECT_EQ(runs[i].bold, want[i].bold) << i;
    }
}

// Raised and lowered letters, a code run that moves to the next line, monospaced text, a row span in
// the middle column and the rules of a selector list and a descendant selector, which style only
// their last simple selector.
TEST_F(HtmlLayout, FacesSpansAndSelectorsMatchTheirGolden) {
    // The picture contains rendered letters, so it is compared only where text_stamp_mismatch has
    // nothing to report; otherwise the test is skipped with the reason it gives.
    if (const std::string why = plat::win::testing::text_stamp_mismatch(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const Doc doc("<html><head><style type=\"text/css\">\nb, i { color: red }\ndiv p { color: blue }\n"
                  "</style></head><body>"
                  "<p>E = mc<sup>2</sup> and H<sub>2</sub>O</p>"
                  "<p>Call it as <code>ui_do_operation(device)</code> here.</p>"
                  "<p><tt>iiii</tt> and <kbd>MMMM</kbd></p>"
                  "<table border=1><tr><td>a</td><td rowspan=2>span</td><td>c</td></tr>"
                  "<tr><td>d</td><td>f</td></tr></table>"
                  "<p><b>bold</b> <i>italic</i> <u>plain</u></p><div><p>inside a div</p></div><p>outside</p>"
                  "</body></html>",
                  220);
    // The text describes what the picture has to show. When the golden is made anew, the new
    // picture has to be held against it point by point, and a change to the markup above calls for
    // a change here too.
    EXPECT_TRUE(ui_testing::expect_golden(
        Painted(doc, 220), "html_faces_spans_selectors",
        "at 220 pixels: a small 2 raised to the top of its line after mc and a small 2 lowered to its "
        "bottom after H; the code call alone on the line below 'Call it as', in a monospaced face; iiii "
        "as wide as MMMM; a bordered table whose middle cell spans both rows, with d under a and f under "
        "c, in black; every paragraph blue, since 'div p' styles each P; 'italic' red (only the list's "
        "last tag), 'bold' and the underlined 'plain' in their paragraph's blue"));
}

TEST_F(HtmlLayout, TheSnippetMatchesItsGolden) {
    if (const std::string why = plat::win::testing::text_stamp_mismatch(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // The markup comes from the shared test support, so a change to it there calls for a new
    // golden here. The width is the default of Doc and has to agree with the 400 given to Painted.
    const Doc doc(html_snippet());
    EXPECT_TRUE(ui_testing::expect_golden(
        Painted(doc, 400), "html_snippet",
        "at 400 pixels: a bold heading; a line with bold, italic and underlined words; a table of half "
        "the width with a raised 1-pixel border, one cell across both columns above two cells; a list "
        "numbered i to iv; an image box without a source showing the placeholder, a page in a frame dark "
        "at the top and left; a red note and a blue bold key"));
}

} // namespace
