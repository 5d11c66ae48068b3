// Composite labels on the window system: position codes, preferred sizes and placement with fake text
// metrics (every character 10 pixels wide, lines 15 high) and a 16 x 16 image; drawing through the
// recorded text calls and the pixels of an offscreen context; one reviewed picture.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/test.h"
#include "platform/win/testing/golden.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/native/base/label_position.h"
#include "ui/native/text/composite_label.h"
#include "ui/native/text/layout.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Measures, places and draws labels with the rich-text primitives swapped for fakes, which size
// text by a fixed rule and append their draw calls to one shared list, so the expected coordinates
// can be worked out by hand. The fixture starts the toolkit, defines the image, installs the fakes
// and empties the list before a test, and removes the fakes afterwards. Tests that need real
// glyphs remove the fakes themselves. Frames, images and colours are checked in the pixels of an
// offscreen context instead. Because the list is shared, a test that reads it after several draws
// clears it in between.
struct Drawn {
    std::u16string text;
    int x;
    int y;
    DBHandle font;
    uint32_t flags;
    uint32_t foreground;
};
// Filled by FakeDraw and FakeStyleDraw in call order. Tests index it by that order, so a change in
// the drawing order shows up here too.
std::vector<Drawn> drawn;

// The width is that of the longest line and the height 15 per line, so "Label" is 50 x 15 and
// "a\nbcd" is 30 x 30. An empty string still has one line: 0 x 15. An ampersand counts like other
// characters. The text must not be null.
ui_text_size FakeSize(const char16_t* text) {
    ui_text_size size{0, 15};
    int line = 0;
    for (const char16_t* c = text; *c != u'\0'; ++c) {
        if (*c == u'\n') {
            size.height += 15;
            line = 0;
        } else {
            // The count goes up before it is multiplied, so the character just read is included in
            // the width.
            size.width = std::max(size.width, 10 * ++line);
        }
    }
    return size;
}

// Ignores the unnamed arguments and measures up to the terminator, so font and flags cannot change
// the expected numbers.
int FakeExtent(const char16_t* text, int32_t, uint32_t, DBHandle, ui_text_size* out) {
    *out = FakeSize(text);
    return 0;
}

// Paints nothing and records 0 as the colour when there is no context, which lets tests draw
// labels with a null context and still see where the text went.
int FakeDraw(const char16_t* text, uint32_t flags, DBHandle font, ui_text_point at, ui_text_size, int,
             uiGC* gc) {
    drawn.push_back({text, at.x, at.y, font, flags, gc != nullptr ? _ui_gfx_get_foreground(gc) : 0});
    return 0;
}

// Same rule as FakeExtent, returned as two integers, width first, so a label with a style part
// measures the same as one without.
int FakeStyleExtent(int, int, DBHandle, const char16_t* text, int32_t, uint32_t, int32_t* out) {
    const ui_text_size size = FakeSize(text);
    out[0] = size.width;
    out[1] = size.height;
    return 0;
}

// Records the rectangle's corner as the text position, in the same form as FakeDraw, so a test
// need not know which of the two routes the label took.
int FakeStyleDraw(uiGC* gc, int, int, int, DBHandle font, const char16_t* text, uint32_t flags,
                  const uiRect* r) {
    drawn.push_back({text, r->x, r->y, font, flags, gc != nullptr ? _ui_gfx_get_foreground(gc) : 0});
    return 0;
}

// Must agree with the 10 pixels per character in FakeSize, or the two measurements would
// contradict each other.
int FakeCharWidth(DBHandle) {
    return 10;
}

// The functions are matched to the struct by position, so their order has to follow its fields.
// The table has static lifetime and therefore outlives the tests that install its address.
const ui_richtext_primitives kFake = {FakeExtent, FakeDraw, FakeStyleExtent, FakeStyleDraw, FakeCharWidth};

constexpr const char* kImage = "label_test_image";
constexpr int32_t kFrameFields = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;

class CompositeLabel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start());
        font_ = _ui_font_find("dejavu sans", UI_FONT_STYLED, 10);
        ASSERT_NE(font_, DB_NULL_HANDLE);
        // Four bytes a pixel in the order red, green, blue, alpha. Tests that read pixels back
        // look for this blue as 0x0000C0.
        std::vector<uint8_t> pixels(16 * 16 * 4, 0);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i + 2] = 0xC0; // opaque blue
            pixels[i + 3] = 0xFF;
        }
        uiImageFrame frame{kFrameFields, 16, 16, 32, -1, -1, pixels.data()};
        ASSERT_EQ(_ui_image_define(kImage, &frame, nullptr), 0);
        _ui_richtext_set_primitives(&kFake);
        drawn.clear();
    }
    // GoogleTest runs this even when an assertion in SetUp failed, so the fakes do not stay behind
    // for the next test.
    void TearDown() override { _ui_richtext_set_primitives(nullptr); }

    // Builds a record with both gaps 4 and everything not set here zero. The text and image
    // pointers are stored as given, so the strings must outlive the record.
    uiCompositeLabel Label(const char16_t* text, const char* image, int32_t position) const {
        uiCompositeLabel label{};
        label.gap_x = 4;
        label.gap_y = 4;
        label.text_colour = -1;
        // Zero would select a real style part, as the style tests further down do; -1 means the
        // label has none.
        label.format.style_part = -1;
        label.font = font_;
        label.position = position;
        label.text = text;
        label.image = image;
        label.image_fg = -1;
        label.image_bg = -1;
        return label;
    }

    DBHandle font_ = DB_NULL_HANDLE;
};

// Works on the digits of the code alone and so needs neither toolkit nor fixture. Digits count
// cells from 1 and the results from 0: 914 puts the image in cell 8 and the text in cell 0 with
// relation 4. A fourth digit is dropped from the normal form and decides which parts are shown, so
// 5122 becomes 512 with the text hidden.
TEST(LabelPosition, CodesNormaliseToImageCellTextCellAndRelation) {
    struct Case {
        int32_t code;
        int32_t normal;
        uiLabelCells cells;
        uiLabelParts parts;
    };
    const Case cases[] = {
        {5, 551, {4, 4, 1}, {true, true, true}},      // one digit: both in that cell
        {55, 551, {4, 4, 1}, {true, true, true}},     // two digits: image cell, text cell
        {12345, 551, {4, 4, 1}, {true, true, true}},  // too long
        {0, 551, {4, 4, 1}, {true, true, true}},      // none
        {-7, 551, {4, 4, 1}, {true, true, true}},     // negative
        {9, 991, {8, 8, 1}, {true, true, true}},      // bottom right
        {50, 501, {4, 4, 1}, {true, true, true}},     // text cell 0: the image's
        {918, 918, {8, 0, 1}, {true, true, true}},    // relation 8 counts as 1
        {5123, 512, {4, 0, 2}, {false, true, true}},  // 3 hides the image
        {5121, 512, {4, 0, 2}, {true, true, true}},   // 1 shows all
        {5122, 512, {4, 0, 2}, {true, false, true}},  // 2 hides the text
        {5120, 512, {4, 0, 2}, {false, true, true}},  // 0 hides the image
        {5124, 512, {4, 0, 2}, {true, true, false}},  // 4 and up hide the shortcut
        {9146, 914, {8, 0, 4}, {false, true, false}}, // 6: no image, no shortcut
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_label_normalize_position(c.code), c.normal) << c.code;
        const uiLabelCells cells = _ui_label_position_cells(c.code);
        EXPECT_EQ(cells.image, c.cells.image) << c.code;
        EXPECT_EQ(cells.text, c.cells.text) << c.code;
        EXPECT_EQ(cells.relation, c.cells.relation) << c.code;
        // The second argument says whether the label stands in a menu. False lets the fourth digit
        // hide the text, which the check after the loop contrasts with true.
        const uiLabelParts parts = _ui_label_position_parts(c.code, false);
        EXPECT_EQ(parts.image, c.parts.image) << c.code;
        EXPECT_EQ(parts.text, c.parts.text) << c.code;
        EXPECT_EQ(parts.shortcut, c.parts.shortcut) << c.code;
    }
    EXPECT_TRUE(_ui_label_position_parts(5122, true).text) << "menus always show the text";
    // A code that hides the text decodes to 0. The menu flag lifts that and comes back in the
    // result beside the decoded value.
    EXPECT_EQ(_ui_label_decode_position(5122, 0), 0) << "the text is hidden";
    EXPECT_EQ(_ui_label_decode_position(5122, UI_LABEL_IN_MENU), 1 | UI_LABEL_IN_MENU);
    EXPECT_EQ(_ui_label_decode_position(551, 0), 1);
}

// Widths add up side by side, heights add up when stacked, and both do so for diagonal cells: 16 +
// 4 + 50 = 70 and 16 + 4 + 15 = 35. The direction that does not add up takes the larger part, as
// in 70 x 16. A hidden part takes its gap with it, which leaves 50 x 15 for the text alone.
TEST_F(CompositeLabel, PreferredSizeAddsMarginsGapsAndTheArrangement) {
    struct Case {
        const char* what;
        const char16_t* text;
        const char* image;
        int32_t position;
        // Left, top, right, bottom. With all four zero the padding applies on each side. Margins
        // 1, 2, 3, 4 give 1 + 50 + 3 = 54 by 2 + 15 + 4 = 21, with the padding of 3 left out.
        int32_t margins[4];
        int32_t padding;
        int width;
        int height;
    };
    // "Label" is 50 x 15, the image 16 x 16, both gaps 4.
    const Case cases[] = {
        {"padding 3 adds 6", u"Label", nullptr, 551, {0, 0, 0, 0}, 3, 56, 21},
        {"margins replace the padding", u"Label", nullptr, 551, {1, 2, 3, 4}, 3, 54, 21},
        {"side by side in one cell", u"Label", kImage, 551, {}, 0, 70, 16},
        {"stacked in one cell", u"Label", kImage, 553, {}, 0, 50, 35},
        {"stacked in one column", u"Label", kImage, 25, {}, 0, 50, 35},
        {"side by side in one row", u"Label", kImage, 45, {}, 0, 70, 16},
        {"diagonal", u"Label", kImage, 15, {}, 0, 70, 35},
        {"the hidden image counts 0", u"Label", kImage, 5513, {}, 0, 50, 15},
        {"the hidden text counts 0", u"Label", kImage, 5512, {}, 0, 16, 16},
        {"nothing", nullptr, nullptr, 551, {}, 2, 4, 4},
    };
    for (const Case& c : cases) {
        uiCompositeLabel label = Label(c.text, c.image, c.position);
        label.margin_left = c.margins[0];
        label.margin_top = c.margins[1];
        label.margin_right = c.margins[2];
        label.margin_bottom = c.margins[3];
        label.padding = c.padding;
        // A leftover value, set so the check below can tell that measuring outside a menu resets
        // the text's position.
        label.text_x = 9;
        ASSERT_EQ(_ui_label_set(&label, 0), 0) << c.what;
        EXPECT_EQ(label.width, c.width) << c.what;
        EXPECT_EQ(label.height, c.height) << c.what;
        EXPECT_EQ(label.text_x, 0) << c.what;
        EXPECT_EQ(label.shown_text, nullptr) << c.what;
        // A part hidden by its position code must keep its pointer in the record, or a later
        // change of position could not show it again.
        EXPECT_EQ(label.image, c.image) << c.what << ": put back";
        EXPECT_EQ(label.text, c.text) << c.what << ": put back";
    }
}

// Each word is 30 pixels wide and two with their space are 70, more than the 50 allowed, so every
// word gets its own line: 30 wide and 3 * 15 = 45 high. Measuring keeps the size but not the
// wrapped copy.
TEST_F(CompositeLabel, WrappingMeasuresTheWrappedTextAndFreesIt) {
    uiCompositeLabel label = Label(u"aaa bbb ccc", nullptr, 551);
    label.wrap_width = 50;
    ASSERT_EQ(_ui_label_set(&label, 0), 0);
    EXPECT_EQ(label.text_width, 30);
    EXPECT_EQ(label.text_height, 45) << "three lines";
    EXPECT_EQ(label.shown_text, nullptr);
}

// A group in one cell is placed as a whole: 16 + 4 + 50 = 70 wide, it starts at (200 - 70) / 2 =
// 65 and its text at 65 + 16 + 4 = 85. Stacked, it is 35 high and starts at (50 - 35) / 2 = 7.
// Flush right it starts at 200 - 70 = 130.
TEST_F(CompositeLabel, LayoutPlacesImageAndTextByTheirCells) {
    struct Case {
        const char* what;
        int32_t position;
        uint32_t flags;
        // At 80 pixels the centred text would start at 15 and run into an image at 0 to 16, so it
        // moves to 16 + 4 = 20. With the image on the right at 64 it moves to 64 - 4 - 50 = 10. A
        // centred image beside a text at 0 moves from 32 to 50 + 4 = 54.
        int rect_width;
        // Offsets from the corner of the label's rectangle: that starts at 10, 10, yet the
        // top-left code expects 0, 0.
        int image_x, image_y, text_x, text_y;
    };
    // A 200 x 50 rectangle (80 x 50 where overlaps are resolved); "Label" 50 x 15, the image 16 x 16.
    const Case cases[] = {
        {"one centred group, image left", 5, 0, 200, 65, 17, 85, 17},
        {"image right of the text", 552, 0, 200, 119, 17, 65, 17},
        {"image above the text", 553, 0, 200, 92, 7, 75, 27},
        {"image below the text", 554, 0, 200, 92, 26, 75, 7},
        {"top left", 1, 0, 200, 0, 0, 20, 0},
        {"a right-hand group is flush right", 9, 0, 200, 130, 34, 150, 35},
        {"separate cells", 46, 0, 200, 0, 17, 150, 17},
        {"the right-cell flag moves only the image", 551, UI_LABEL_IMAGE_RIGHT_CELL, 200, 184, 17, 75, 17},
        {"a centred text moves off the image on its left", 45, 0, 80, 0, 17, 20, 17},
        {"a text left of a right-hand image moves left", 65, 0, 80, 64, 17, 10, 17},
        {"a centred image moves off the text on its left", 54, 0, 80, 54, 17, 0, 17},
        {"a centred text moves below the image above it", 25, 0, 200, 92, 0, 75, 20},
    };
    for (const Case& c : cases) {
        uiCompositeLabel label = Label(u"Label", kImage, c.position);
        label.rect = {10, 10, c.rect_width, 50};
        ASSERT_EQ(_ui_label_layout(&label, c.flags), 0) << c.what;
        EXPECT_EQ(label.image_x, c.image_x) << c.what;
        EXPECT_EQ(label.image_y, c.image_y) << c.what;
        EXPECT_EQ(label.text_x, c.text_x) << c.what;
        EXPECT_EQ(label.text_y, c.text_y) << c.what;
        EXPECT_EQ(label.shown_text, label.text) << c.what << ": nothing cut";
    }
}

// After a layout shown_text is either the caller's own pointer or a copy the record owns, and only
// the copy may be freed. The test hides the text once from each of these states.
TEST_F(CompositeLabel, HidingTheTextLaterNeverFreesTheText) {
    const std::u16string text = u"Hello world";
    uiCompositeLabel label = Label(text.c_str(), kImage, 551);
    label.rect = {0, 0, 200, 20};
    ASSERT_EQ(_ui_label_layout(&label, 0), 0);
    ASSERT_EQ(label.shown_text, label.text) << "shown as it is";
    label.position = 5512;
    ASSERT_EQ(_ui_label_layout(&label, 0), 0);
    EXPECT_EQ(label.shown_text, nullptr);
    EXPECT_EQ(label.text, text.c_str());
    EXPECT_EQ(label.image_x, (200 - 16) / 2) << "the image alone";
    label.position = 551;
    // The text needs 110 pixels, but the image and the gap leave 60 - 16 - 4 = 40, so the layout
    // has to make a shortened copy.
    label.rect.width = 60;
    ASSERT_EQ(_ui_label_layout(&label, 0), 0);
    ASSERT_NE(label.shown_text, label.text) << "a cut copy";
    label.position = 5512;
    ASSERT_EQ(_ui_label_layout(&label, 0), 0);
    EXPECT_EQ(label.shown_text, nullptr) << "the copy freed";
}

// The padding of 2 leaves 196 x 26 inside. The image is centred across its column at 2 + (30 - 16)
// / 2 = 9 and down the row at 2 + (26 - 16) / 2 = 7. The text gets 2 + (26 - 15) / 2 = 7, rounded
// down. Its x is the caller's and is not computed.
TEST_F(CompositeLabel, MenuLayoutKeepsTheTextColumnAndCentresTheImageInItsColumn) {
    uiCompositeLabel label = Label(u"Open", kImage, 5);
    label.rect = {0, 0, 200, 30};
    label.padding = 2;
    label.text_x = 40;
    label.image_column = 30;
    ASSERT_EQ(_ui_label_layout(&label, UI_LABEL_MENU), 0);
    EXPECT_EQ(label.text_x, 40) << "where the menu put it";
    EXPECT_EQ(label.image_x, 2 + 7) << "centred in the 30-pixel column";
    EXPECT_EQ(label.image_y, 2 + 5);
    EXPECT_EQ(label.text_y, 2 + 5);
    ASSERT_EQ(_ui_label_layout(&label, UI_LABEL_MENU | UI_LABEL_IMAGE_RIGHT_CELL), 0);
    EXPECT_EQ(label.image_x, 2 + 196 - 16) << "the middle-right cell";
}

TEST_F(CompositeLabel, ATextThatDoesNotFitEndsInDotsUnlessTruncationIsOff) {
    _ui_richtext_set_primitives(nullptr); // cutting measures with the real fonts
    // Taken with the same font the label uses, so the uncut width and the centring below can be
    // checked without fixed glyph widths.
    const int whole = _ui_text_width(u"Hello world", UI_TEXT_TO_END, 0, font_);
    uiCompositeLabel label = Label(u"Hello world", nullptr, 551);
    label.rect = {0, 0, 60, 20};
    ASSERT_EQ(_ui_label_layout(&label, 0), 0);
    ASSERT_NE(label.shown_text, label.text);
    const std::u16string cut = label.shown_text;
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    EXPECT_LE(label.text_width, 60);
    // The shortened copy belongs to the record, and assigning a new label over it would lose the
    // pointer, so it is freed first.
    freemem_and_clear(&label.shown_text);

    label = Label(u"Hello world", nullptr, 551);
    label.rect = {0, 0, 60, 20};
    ASSERT_EQ(_ui_label_layout(&label, UI_LABEL_NO_TRUNCATE), 0);
    EXPECT_EQ(label.shown_text, label.text);
    EXPECT_EQ(label.text_width, whole);
    // The text is wider than the rectangle, so this offset is negative: an uncut text stays
    // centred and sticks out on both sides.
    EXPECT_EQ(label.text_x, (60 - whole) / 2);

    label = Label(u"Hello world", kImage, 551);
    label.rect = {0, 0, 80, 20};
    ASSERT_EQ(_ui_label_layout(&label, 0), 0);
    EXPECT_NE(label.shown_text, label.text);
    EXPECT_LE(label.text_width, 80 - 16 - 4) << "the image and the gap take their room";
    EXPECT_EQ(label.image_x, 0) << "a cut group moves to the left column";
    EXPECT_EQ(label.text_x, 20);
    freemem_and_clear(&label.shown_text);
}

// Stands in for an HTML layout in which a document covers a fixed area of 3000: given a width of
// 90 it is 3000 / 90 = 33 high. The size is both input and output, and a width of 0 asks for the
// natural 500 with height 0.
int DocumentExtent(const char16_t*, const uiTextFormat*, uint32_t, DBHandle, ui_text_size* size) {
    // Has to come before the width is replaced, otherwise a width of 0 would already read 500 here
    // and give a height of 6.
    size->height = size->width > 0 ? 3000 / size->width : 0;
    size->width = size->width > 0 ? size->width : 500;
    return 0;
}
// Compares the first six characters exactly, so the tag has to be in capitals; what follows it
// does not matter.
int IsDocument(const char16_t* text) {
    return std::char_traits<char16_t>::compare(text, u"<HTML>", 6) == 0 ? 1 : 0;
}

// The inner width is 100 - 2 * 5 = 90 and the document gets all of it: unlike plain text, it gives
// up no room for the image and the gap.
TEST_F(CompositeLabel, AnHtmlDocumentTakesTheWholeWidthInsteadOfBeingCut) {
    const ui_richtext_html_hooks hooks{IsDocument, DocumentExtent, nullptr, nullptr};
    _ui_richtext_set_html_hooks(&hooks);
    uiCompositeLabel label = Label(u"<HTML>long document", kImage, 551);
    label.rect = {0, 0, 100, 60};
    label.padding = 5;
    ASSERT_EQ(_ui_label_layout(&label, UI_LABEL_HTML), 0);
    // Unregistered as soon as the layout is done, so that neither later labels nor later tests
    // meet these two functions.
    _ui_richtext_set_html_hooks(nullptr);
    EXPECT_EQ(label.shown_text, label.text) << "not cut";
    EXPECT_EQ(label.text_width, 90);
    EXPECT_EQ(label.text_height, 3000 / 90) << "laid out for that width";
}

TEST_F(CompositeLabel, DrawingLeavesTheCallersRecordAlone) {
    uiCompositeLabel label = Label(u"Hello world", kImage, 551);
    // Leaves 60 - 16 - 4 = 40 pixels for a text of 110, so the draw has to cut it and would betray
    // itself if it worked on the caller's record.
    label.rect = {5, 5, 60, 20};
    uiCompositeLabel before;
    // Copies the raw bytes, padding included, so that the memcmp below compares like with like and
    // notices a write to whichever field.
    std::memcpy(&before, &label, sizeof label);
    EXPECT_EQ(_ui_label_draw(nullptr, &label, UI_LABEL_FOCUS | UI_LABEL_FILL), 0);
    EXPECT_EQ(std::memcmp(&before, &label, sizeof label), 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text.substr(drawn[0].text.size() - 3), u"...") << "the private copy was cut";
    drawn.clear();
    label.rect.width = 0;
    EXPECT_EQ(_ui_label_draw(nullptr, &label, 0), 0);
    EXPECT_TRUE(drawn.empty()) << "no area, nothing drawn";
}

// The expected order is shortcut first, then text. Both share the y offset (30 - 15) / 2 = 7
// within the rectangle.
TEST_F(CompositeLabel, TheShortcutStandsOnTheTextsLineAndEmphasisMakesTheFontBold) {
    uiCompositeLabel label = Label(u"Open", nullptr, 5);
    label.rect = {10, 20, 200, 30};
    // In a menu the caller chooses the text's column, and measuring leaves it in place, unlike
    // outside a menu.
    label.text_x = 30;
    label.shortcut = ui_key_code(UI_KEY_CTRL, 'O');
    label.shortcut_x = 120;
    // A misleading value: if the draw used it, the shortcut would land at 20 + 99 instead of 20 +
    // 7.
    label.shortcut_y = 99;
    ASSERT_EQ(_ui_label_set(&label, UI_LABEL_MENU), 0);
    EXPECT_GT(label.shortcut_width, 0);
    EXPECT_EQ(_ui_label_draw(nullptr, &label, UI_LABEL_MENU | UI_LABEL_EMPHASIS), 0);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, _ui_key_to_text(label.shortcut, 0, 1));
    EXPECT_EQ(drawn[0].x, 10 + 120);
    EXPECT_EQ(drawn[0].y, 20 + 7) << "on the text's line, not at shortcut_y";
    EXPECT_EQ(drawn[1].text, u"Open");
    EXPECT_EQ(drawn[1].x, 10 + 30);
    const char* face = nullptr;
    int32_t style = 0;
    double size = 0;
    ASSERT_EQ(_ui_font_get_info(int32_t(drawn[1].font), &face, &style, &size), 0);
    EXPECT_NE(style & UI_FONT_BOLD, 0) << "a bold form of the font";

    drawn.clear();
    // A font that is bold already has no bolder form to switch to, so emphasis shows by drawing
    // shortcut and text a second time, one pixel further right.
    label.font = _ui_font_find("dejavu sans", UI_FONT_STYLED | UI_FONT_BOLD, 10);
    EXPECT_EQ(_ui_label_draw(nullptr, &label, UI_LABEL_MENU | UI_LABEL_EMPHASIS), 0);
    ASSERT_EQ(drawn.size(), 4u) << "bold already: everything twice";
    EXPECT_EQ(drawn[2].x, drawn[0].x + 1);
    EXPECT_EQ(drawn[3].x, drawn[1].x + 1);

    label.position = 5124;
    ASSERT_EQ(_ui_label_set(&label, UI_LABEL_MENU), 0);
    EXPECT_EQ(label.shortcut_width, 0) << "the fourth digit 4 hides the shortcut";
    // Hiding clears the measured width but must leave the key itself, so that another position
    // code can bring the shortcut back.
    EXPECT_EQ(label.shortcut, ui_key_code(UI_KEY_CTRL, 'O')) << "put back";
}

// An offscreen 32-bit context filled white, and what was drawn into it.
class Canvas {
public:
    Canvas(int width, int height) {
        screen_dc_ = plat::win::GetDC(nullptr);
        _ui_gfx_wrap_dc(nullptr, screen_dc_, &screen_);
        // A constructor cannot use the fatal ASSERT macros, so the outcome is kept for the test to
        // ask through ok(). The depth is set only if the context was created.
        ok_ = _ui_gfx_create_offscreen_gc(&screen_, width, height, &gc_) == 0 &&
              _ui_gfx_set_depth(&gc_, 32) == 0;
        _ui_gfx_set_foreground(&gc_, 0x01FFFFFF);
        _ui_gfx_fill_rect(&gc_, ui_gfx_alpha_value(255), 0, 0, width, height);
        _ui_gfx_fill_rect(&gc_, nullptr, 0, 0, width, height);
        // Set after the fills, which paint in the foreground colour: white has to be in place for
        // them and black for what the test draws.
        _ui_gfx_set_foreground(&gc_, 0x01000000);
        _ui_gfx_set_background(&gc_, 0x01FFFFFF);
    }
    // Undoes the constructor in reverse: the offscreen context goes before the screen context it
    // was created from.
    ~Canvas() {
        _ui_gfx_destroy_offscreen_gc(&gc_);
        plat::win::ReleaseDC(nullptr, screen_dc_);
    }
    // A copy would destroy the same context and release the same screen context a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    bool ok() const { return ok_; }
    uiGC* gc() { return &gc_; }
    plat::win::test::Image image() { return plat::win::test::snapshot_bitmap(gc_.bitmap); }

private:
    plat::win::Hdc screen_dc_ = nullptr;
    uiGC screen_{};
    uiGC gc_{};
    bool ok_ = false;
};

// Packs a pixel as 0xRRGGBBAA, so shifting right by 8 drops the alpha. Rows follow each other
// without a gap, and x and y must lie inside the picture.
uint32_t Pixel(const plat::win::test::Image& image, int x, int y) {
    const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    // The cast comes before the shift because a byte would otherwise be promoted to a signed int,
    // which a red of 0x80 or more overflows at 24 bits.
    return uint32_t(image.rgba[at]) << 24 | uint32_t(image.rgba[at + 1]) << 16 |
           uint32_t(image.rgba[at + 2]) << 8 | image.rgba[at + 3];
}

// The smallest rectangle holding every pixel in which two pictures differ.
uiRect Difference(const plat::win::test::Image& a, const plat::win::test::Image& b) {
    // The bounds start inside out, so the first differing pixel sets all four. If right is still
    // -1 at the end, nothing differed and the result is the empty rectangle. Both pictures must
    // have the same size.
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (Pixel(a, x, y) != Pixel(b, x, y)) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x), bottom = std::max(bottom, y);
            }
        }
    }
    // The bounds include their last pixel, hence the + 1: columns 50 to 69 are 20 wide.
    return right < 0 ? uiRect{0, 0, 0, 0} : uiRect{left, top, right - left + 1, bottom - top + 1};
}

::testing::AssertionResult SameRect(const uiRect& a, const uiRect& b) {
    // Returns an AssertionResult instead of a bool so that a failed check prints both rectangles.
    if (a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << "} is not {" << b.x << ", "
           << b.y << ", " << b.width << ", " << b.height << "}";
}

// The text starts at 10 + (100 - 50) / 2 = 35 and 10 + (40 - 15) / 2 = 22; two pixels more on each
// side give {33, 20, 54, 19}. The image starts at 52, 22, which gives {50, 20, 20, 20}.
TEST_F(CompositeLabel, FocusRectangleFrameAndBackgroundFallWhereTheyBelong) {
    struct Case {
        const char* what;
        const char16_t* text;
        const char* image;
        uint32_t flags;
        uiRect changed;
    };
    // The label's rectangle is {10, 10, 100, 40}; "Label" lies at {35, 22, 50, 15}.
    const Case cases[] = {
        {"around the text, grown by 2", u"Label", nullptr, UI_LABEL_FOCUS, {33, 20, 54, 19}},
        {"around the image without text", nullptr, kImage, UI_LABEL_FOCUS, {50, 20, 20, 20}},
        {"a 2-pixel frame along the edge", nullptr, nullptr, UI_LABEL_FRAME, {10, 10, 100, 40}},
    };
    for (const Case& c : cases) {
        // The two canvases get the same label and differ only in the flags, so their difference is
        // exactly what the flag adds. The text itself leaves no pixels, as the fakes only record
        // it.
        Canvas plain(120, 60), marked(120, 60);
        ASSERT_TRUE(plain.ok() && marked.ok());
        uiCompositeLabel label = Label(c.text, c.image, 551);
        label.rect = {10, 10, 100, 40};
        _ui_label_draw(plain.gc(), &label, 0);
        _ui_label_draw(marked.gc(), &label, c.flags);
        EXPECT_TRUE(SameRect(Difference(plain.image(), marked.image()), c.changed)) << c.what;
    }
    Canvas canvas(120, 60);
    uiCompositeLabel label = Label(nullptr, nullptr, 551);
    label.rect = {10, 10, 100, 40};
    // A colour other than the canvas's white, so that a filled background can be told from an
    // untouched one.
    _ui_gfx_set_background(canvas.gc(), 0x010000FF);
    _ui_label_draw(canvas.gc(), &label, UI_LABEL_FRAME | UI_LABEL_FILL);
    const plat::win::test::Image image = canvas.image();
    EXPECT_EQ(Pixel(image, 60, 30), Pixel(image, 12, 12))
        << "the background in the context's background colour";
    EXPECT_NE(Pixel(image, 11, 11), Pixel(image, 12, 12)) << "the frame is 2 pixels wide";
    // A fresh canvas supplies the untouched white for comparison.
    EXPECT_EQ(Pixel(image, 5, 5), Pixel(Canvas(1, 1).image(), 0, 0)) << "nothing outside the rectangle";
}

TEST_F(CompositeLabel, DrawingOffscreenGivesTheSamePicture) {
    // The fakes paint nothing, so with them the text would be missing from both pictures and go
    // uncompared.
    _ui_richtext_set_primitives(nullptr);
    Canvas direct(120, 50), buffered(120, 50);
    ASSERT_TRUE(direct.ok() && buffered.ok());
    uiCompositeLabel label = Label(u"&Offscreen", kImage, 4);
    // The corner is off 0, 0 so that a buffer copied back to the wrong place would make the
    // pictures differ.
    label.rect = {7, 5, 100, 40};
    const uint32_t flags = UI_LABEL_FOCUS | UI_LABEL_FRAME;
    _ui_label_draw(direct.gc(), &label, flags);
    _ui_label_draw(buffered.gc(), &label, flags | UI_LABEL_OFFSCREEN);
    EXPECT_TRUE(direct.image() == buffered.image());
    // Two blank canvases would be equal as well, so this rules out that the check above passed on
    // nothing.
    EXPECT_FALSE(direct.image() == Canvas(120, 50).image()) << "something was drawn";
}

// The pixel a colour paints in a canvas.
uint32_t Painted(int32_t colour) {
    Canvas canvas(1, 1);
    // The colour takes the same way through a context as the label's colours, so a row can name
    // index 15 without knowing its RGB value.
    _ui_gfx_set_foreground(canvas.gc(), colour);
    _ui_gfx_fill_rect(canvas.gc(), nullptr, 0, 0, 1, 1);
    return Pixel(canvas.image(), 0, 0);
}

TEST_F(CompositeLabel, OneBitImagesTakeTheLabelsColours) {
    // One byte per pixel although the depth is 1. Byte 5 is row 1, column 1 of the 4 x 4 image,
    // which lands at 5, 5 on the canvas because the label starts at 4, 4. Value 0 takes the image
    // foreground and 1 the image background.
    std::vector<uint8_t> bits(4 * 4, 0);
    bits[5] = 1; // one pixel of the second colour
    uiImageFrame frame{kFrameFields, 4, 4, 1, -1, -1, bits.data()};
    ASSERT_EQ(_ui_image_define("label_test_bits", &frame, nullptr), 0);
    struct Case {
        const char* what;
        int32_t image_fg;
        int32_t image_bg;
        int32_t foreground;
        int32_t background;
    };
    const Case cases[] = {
        {"the label's colours", 0x0100C000, 0x01C00000, 0x0100C000, 0x01C00000},
        {"255: the context's colour, index 15", 255, 255, 0x010000C0, 15},
        {"-1 likewise", -1, -1, 0x010000C0, 15},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 20);
        ASSERT_TRUE(canvas.ok());
        uiCompositeLabel label = Label(nullptr, "label_test_bits", 1);
        label.rect = {4, 4, 10, 10};
        label.image_fg = c.image_fg;
        label.image_bg = c.image_bg;
        // Differs from the canvas's black, so the rows without a colour of their own show that the
        // first colour is read from the context at drawing time.
        _ui_gfx_set_foreground(canvas.gc(), 0x010000C0);
        _ui_label_draw(canvas.gc(), &label, 0);
        const plat::win::test::Image image = canvas.image();
        // Compared without alpha: drawing a 1-bit image does not keep the surface's alpha.
        EXPECT_EQ(Pixel(image, 4, 4) >> 8, Painted(c.foreground) >> 8) << c.what;
        EXPECT_EQ(Pixel(image, 5, 5) >> 8, Painted(c.background) >> 8) << c.what;
    }
}

TEST_F(CompositeLabel, TheStylePartsStateShiftsTheContentAndKeepsItsOwnColour) {
    const std::string path = ::testing::TempDir() + "label_states";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the style is loaded. The load gets the path without the extension.
    std::ofstream(path + ".sdf") << "Name = Label States\n[PushButton]\nFGColor = 0 0 0\n"
                                    "[PushButton(Pressed)]\nFGColor = 0 0 255\nContentOffset = 2, 1\n";
    const int style = _ui_style_load(path.c_str(), 0, 0, nullptr);
    ASSERT_GE(style, 0);
    const int pressed = _ui_style_state_id(0, "Pressed");
    ASSERT_GT(pressed, 0);
    struct Case {
        const char* what;
        int state;
        int dx, dy;
        bool colour_wins;
    };
    // The normal state leaves the label's green in force, which shows as the colour flag on the
    // text call. The pressed state names its own colour, so the flag must be absent.
    const Case cases[] = {
        {"normal: the label's colour", 0, 0, 0, true},
        {"pressed: shifted, and the state's own colour stays", pressed, 2, 1, false},
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 40);
        ASSERT_TRUE(canvas.ok());
        uiCompositeLabel label = Label(u"Label", nullptr, 1);
        // With the rectangle at 0, 0 and the top-left position, the recorded coordinates are the
        // content offset itself.
        label.rect = {0, 0, 120, 40};
        label.text_colour = 0x0100FF00;
        label.format.style = style;
        // Part 0 is the push button, the same number the state was looked up under.
        label.format.style_part = 0;
        label.format.style_state = c.state;
        drawn.clear();
        _ui_label_draw(canvas.gc(), &label, 0);
        ASSERT_EQ(drawn.size(), 1u) << c.what;
        EXPECT_EQ(drawn[0].x, c.dx) << c.what;
        EXPECT_EQ(drawn[0].y, c.dy) << c.what;
        EXPECT_EQ((drawn[0].flags & UI_RICH_COLOUR_SET) != 0, c.colour_wins) << c.what;
    }
    EXPECT_EQ(_ui_style_unload(style), 0);
}

// A label's own image is drawn by its style part in the part's state: a disabled state greys it in
// the state's text colour, a normal one leaves it as it is; without a style part the image layer draws
// it, greyed by the insensitive flag.
TEST_F(CompositeLabel, AStylePartDrawsTheImageInItsState) {
    const std::string path = ::testing::TempDir() + "label_images";
    std::ofstream(path + ".sdf") << "Name = Label Images\n[PushButton]\nFGColor = 0 0 0\n"
                                    "[PushButton(Disabled)]\nFGColor = 255 0 0\n";
    const int style = _ui_style_load(path.c_str(), 0, 0, nullptr);
    ASSERT_GE(style, 0);
    const int disabled = _ui_style_state_id(0, "Disabled");
    ASSERT_GT(disabled, 0);
    // Kinds of result rather than exact colours, so the greying may choose its own shades as long
    // as the tint is right.
    enum Look { kBlue, kRedGrey, kGrey };
    struct Case {
        const char* what;
        int part;
        int state;
        uint32_t flags;
        Look look;
    };
    const Case cases[] = {
        {"no style part: as it is", -1, 0, 0, kBlue},
        {"no style part, insensitive: the image layer greys it", -1, 0, UI_LABEL_INSENSITIVE, kGrey},
        {"a normal state: as it is", 0, 0, 0, kBlue},
        {"a disabled state: greyed in the state's red text colour", 0, disabled, UI_LABEL_INSENSITIVE,
         kRedGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas(40, 40);
        ASSERT_TRUE(canvas.ok());
        uiCompositeLabel label = Label(nullptr, kImage, 1);
        label.rect = {0, 0, 40, 40};
        label.format.style = style;
        label.format.style_part = c.part;
        label.format.style_state = c.state;
        ASSERT_EQ(_ui_label_draw(canvas.gc(), &label, c.flags), 0);
        // Near the middle of the 16 x 16 image, which the top-left position puts at 0, 0.
        const uint32_t p = Pixel(canvas.image(), 8, 8);
        // The shift binds tighter than the mask, so these read as (p >> 16) & 0xFF and (p >> 8) &
        // 0xFF.
        const int r = int(p >> 24), g = int(p >> 16 & 0xFF), b = int(p >> 8 & 0xFF);
        switch (c.look) {
        case kBlue:
            EXPECT_EQ(p >> 8, 0x0000C0u);
            break;
        case kRedGrey:
            EXPECT_GT(r, g);
            EXPECT_GT(r, b);
            break;
        case kGrey:
            EXPECT_NE(p >> 8, 0x0000C0u);
            // The untouched image would give a difference of 192 between red and blue, far beyond
            // this tolerance.
            EXPECT_LE(std::abs(r - b), 64) << "no blue left standing out";
            break;
        }
    }
    EXPECT_EQ(_ui_style_unload(style), 0);
}

TEST_F(CompositeLabel, LabelsMatchTheirGolden) {
    // Glyph pixels depend on the text rendering at hand, so a mismatch skips the test with its
    // reason instead of failing it. An empty reason means the picture can be compared.
    if (const std::string why = plat::win::testing::text_stamp_mismatch(); !why.empty())
        GTEST_SKIP() << why;
    _ui_richtext_set_primitives(nullptr);
    Canvas canvas(240, 150);
    ASSERT_TRUE(canvas.ok());
    struct Row {
        const char16_t* text;
        int32_t position;
        uint32_t flags;
        uint32_t shortcut;
    };
    const Row rows[] = {
        {u"Image &left", 4, UI_LABEL_FOCUS, 0},
        {u"Image above", 252, 0, 0},
        {u"Image right", 552, UI_LABEL_FRAME, 0},
        {u"&Open", 5, UI_LABEL_MENU, ui_key_code(UI_KEY_CTRL, 'O')},
    };
    // Paired with the rows by index, so a new row needs a height here. With 4 pixels between them
    // the rows start at 6, 34, 86 and 120, and the last ends at 144 of the canvas's 150.
    const int heights[] = {24, 48, 30, 24};
    int y = 6;
    for (size_t i = 0; i < std::size(rows); ++i) {
        uiCompositeLabel label = Label(rows[i].text, kImage, rows[i].position);
        label.rect = {6, y, 228, heights[i]};
        label.padding = 3;
        label.shortcut = rows[i].shortcut;
        // A menu row takes its columns from the caller: the image is centred in the first 24
        // pixels, and text and shortcut start at fixed offsets from the row's left edge.
        if ((rows[i].flags & UI_LABEL_MENU) != 0) {
            label.image_column = 24;
            label.text_x = 30;
            label.shortcut_x = 150;
        }
        // No measuring call is needed before this: drawing lays out a private copy of the record.
        ASSERT_EQ(_ui_label_draw(canvas.gc(), &label, rows[i].flags), 0);
        y += heights[i] + 4;
    }
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::opaque(canvas.image()), "label_placements",
        "DejaVu Sans 10 pt on white, four labels with a blue square: the square left of \"Image left\" (l "
        "underlined) in a dotted focus rectangle; the square centred above \"Image above\"; \"Image right\" "
        "centred with the square right of it, in a 2-pixel grey frame along the whole row; a menu row with "
        "the square in its left column, \"Open\" (O underlined) and \"Ctrl+O\" further right on the same "
        "line"));
}

} // namespace
