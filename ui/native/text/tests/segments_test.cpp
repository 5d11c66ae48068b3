// Segments, symbols and keywords, the component operations between symbol tokens and picture markup,
// the caret step, and right-to-left runs with their reordering, without a display.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/native/text/bidi.h"
#include "ui/native/text/segments.h"
#include "ui/native/text/tests/support.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using richtext_test::Attached;
using richtext_test::Symbols;
using richtext_test::Take;

// A segment as the tests compare it: the kind and its text, index or picture name.
struct Seg {
    int32_t kind;
    std::u16string text;
    // Position in the symbol or keyword list, or -1 for kinds that are compared by text or picture
    // name.
    intptr_t index;
    bool operator==(const Seg&) const = default;
};

// Cuts the text and copies each segment into a comparable value, keeping the one field that
// identifies its kind.
std::vector<Seg> Segments(const char16_t* text, const uiTextFormat& format) {
    uiTextSegment* segments = nullptr;
    int count = 0;
    EXPECT_EQ(_ui_richtext_segment(text, &format, &segments, &count), 0);
    std::vector<Seg> out;
    for (int i = 0; i < count; ++i) {
        const uiTextSegment& s = segments[i];
        // Symbols and pictures share the image kind; the picture bit in the span's style tells
        // them apart. The name is a char string and is widened one byte at a time, which suits the
        // ASCII names used here.
        if (s.kind == UI_SEGMENT_IMAGE && (s.span->style & UI_SPAN_PICTURE) != 0) {
            out.push_back({s.kind, std::u16string(s.name, s.name + std::char_traits<char>::length(s.name)), -1});
        } else if (s.kind == UI_SEGMENT_IMAGE || s.kind == UI_SEGMENT_KEYWORD) {
            out.push_back({s.kind, u"", s.index});
        } else {
            out.push_back({s.kind, s.text, -1});
        }
    }
    // The copies in out own their strings, so the segments can go now.
    _ui_richtext_free_segments(&segments, count);
    return out;
}

// Starts the toolkit without a device. GoogleTest runs this setup once per suite, so it runs again
// for the two fixtures derived from this one.
class RichTextSegments : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        ASSERT_TRUE(ui_testing::start(options));
    }
};

// A token needs a known name between the delimiters. "[x]" is unknown and stays text, and in
// "[[ok]" the first bracket is text while the second opens the token. Neighbouring text is joined,
// hence the single segment "b[x]c[".
TEST_F(RichTextSegments, TokensBecomeSymbolsAndTheRestStaysText) {
    Symbols s(u'[', u']', {"ok", "warn"});
    EXPECT_EQ(Segments(u"a[ok]b[x]c[[ok]", s.format),
              (std::vector<Seg>{{UI_SEGMENT_TEXT, u"a", -1},
                                {UI_SEGMENT_IMAGE, u"", 0},
                                {UI_SEGMENT_TEXT, u"b[x]c[", -1},
                                {UI_SEGMENT_IMAGE, u"", 0}}));
    EXPECT_EQ(Segments(u"[warn] [ok", s.format),
              (std::vector<Seg>{{UI_SEGMENT_IMAGE, u"", 1}, {UI_SEGMENT_TEXT, u" [ok", -1}}))
        << "a start without an end is text";
}

// With both delimiters 0, symbols are found by character, which works only if all names are one
// character long.
TEST_F(RichTextSegments, SingleCharacterSymbolsNeedNoDelimiters) {
    Symbols s(0, 0, {"+", "-"});
    EXPECT_EQ(Segments(u"a+b-", s.format),
              (std::vector<Seg>{{UI_SEGMENT_TEXT, u"a", -1},
                                {UI_SEGMENT_IMAGE, u"", 0},
                                {UI_SEGMENT_TEXT, u"b", -1},
                                {UI_SEGMENT_IMAGE, u"", 1}}));
    // One longer name, "ab", turns this off for the whole list, so even "+" and "-" stay text and
    // there is no lookup table.
    Symbols longer(0, 0, {"+", "-", "ab"});
    EXPECT_EQ(Segments(u"a+b-", longer.format), (std::vector<Seg>{{UI_SEGMENT_TEXT, u"a+b-", -1}}));
    EXPECT_EQ(_ui_richtext_char_symbols(&longer.format), nullptr);
    Symbols same(0, 0, {"+", "+"});
    // The table belongs to the caller and ends with an entry whose character is 0. Two symbols
    // named "+" share one entry.
    uiCharSymbol* table = _ui_richtext_char_symbols(&same.format);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0].index, 1) << "the higher index wins";
    EXPECT_EQ(table[1].character, 0);
    freemem_and_clear(&table);
}

// A keyword counts only where separators or the ends of the text enclose it. In "the end." a space
// and a full stop do so; in "endless" the letter l follows, so nothing is cut.
TEST_F(RichTextSegments, KeywordsAreWholeWords) {
    uiTextHighlight highlight{};
    char16_t end[] = u"end";
    char16_t* keywords[] = {end};
    // -1 stands for no colour; one array serves as both foreground and background.
    int32_t colours[] = {-1};
    highlight.keyword_count = 1;
    highlight.keywords = keywords;
    highlight.keyword_fg = colours;
    highlight.keyword_bg = colours;
    for (char c : std::string(" .,;")) {
        // The separator table is indexed by character code, with 1 marking a separator.
        highlight.separators[int(c)] = 1;
    }
    uiTextFormat format{};
    format.highlight = &highlight;
    EXPECT_EQ(Segments(u"the end.", format),
              (std::vector<Seg>{{UI_SEGMENT_TEXT, u"the ", -1},
                                {UI_SEGMENT_KEYWORD, u"", 0},
                                {UI_SEGMENT_TEXT, u".", -1}}));
    EXPECT_EQ(Segments(u"endless", format), (std::vector<Seg>{{UI_SEGMENT_TEXT, u"endless", -1}}));
}

TEST_F(RichTextSegments, PicturesAndSpansCutTheText) {
    // Each pair is a style and a length: capitals for "ab", a picture for the seven units of
    // "my\~pic", and the rest plain.
    Attached attached({{UI_SPAN_CAPS, 2}, {UI_SPAN_PICTURE, 7}, {0, 0}});
    const uiTextFormat& format = attached.format;
    // Capitals are applied while cutting, so the segment already holds "AB". In the picture's name
    // the backslash-tilde becomes a space.
    EXPECT_EQ(Segments(u"abmy\\~picz", format),
              (std::vector<Seg>{{UI_SEGMENT_TEXT, u"AB", -1},
                                {UI_SEGMENT_IMAGE, u"my pic", -1},
                                {UI_SEGMENT_TEXT, u"z", -1}}));
}

// What a link shows and what it takes up in the source differ: "here" is shown, but the length
// counts everything from "<" to ">", which is 1 + 3 + 1 + 4 + 1 = 10.
TEST_F(RichTextSegments, LinksShowThePartAfterTheMark) {
    uiTextHighlight highlight{};
    highlight.link_mark = u'|';
    uiTextFormat format{};
    format.token_start = u'<';
    format.token_end = u'>';
    format.highlight = &highlight;
    uiTextSegment* segments = nullptr;
    int count = 0;
    ASSERT_EQ(_ui_richtext_segment(u"see <doc|here>", &format, &segments, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(segments[1].kind, UI_SEGMENT_LINK);
    EXPECT_EQ(std::u16string(_ui_richtext_segment_text(&segments[1], &format)), u"here");
    EXPECT_EQ(_ui_richtext_segment_length(&segments[1], &format), 10);
    char16_t* joined = nullptr;
    // Joining has to restore the hidden part and the mark too, or editing a text with links would
    // lose their targets.
    ASSERT_EQ(_ui_richtext_join_segments(segments, count, &format, &joined), 0);
    EXPECT_EQ(Take(joined), u"see <doc|here>");
    _ui_richtext_free_segments(&segments, count);
}

// Cutting and joining are inverse to each other, so text can pass through segments without loss.
TEST_F(RichTextSegments, JoiningGivesTheSourceBack) {
    Symbols s(u'[', u']', {"ok"});
    uiTextSegment* segments = nullptr;
    int count = 0;
    ASSERT_EQ(_ui_richtext_segment(u"a[ok]b", &s.format, &segments, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(_ui_richtext_segment_length(&segments[1], &s.format), 4) << "name and both delimiters";
    char16_t* joined = nullptr;
    ASSERT_EQ(_ui_richtext_join_segments(segments, count, &s.format, &joined), 0);
    EXPECT_EQ(Take(joined), u"a[ok]b");
    EXPECT_EQ(_ui_richtext_join_segments(segments, count, &s.format, nullptr), -1);
    // Freed before the variables are used for the next text.
    _ui_richtext_free_segments(&segments, count);

    uiTextFormat plain{};
    ASSERT_EQ(_ui_richtext_segment(u"plain text", &plain, &segments, &count), 0);
    ASSERT_EQ(count, 1) << "nothing to cut";
    ASSERT_EQ(_ui_richtext_join_segments(segments, count, &plain, &joined), 0);
    EXPECT_EQ(Take(joined), u"plain text");
    _ui_richtext_free_segments(&segments, count);
    // Null text fails and also resets the count, so a loop over the result would do nothing.
    EXPECT_EQ(_ui_richtext_segment(nullptr, &plain, &segments, &count), -1);
    EXPECT_EQ(count, 0);
}

// Adds a device with one button whose tokens are [ok] and [warn], each tied to an image file.
class RichTextComponent : public RichTextSegments {
protected:
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("sym", "(Dialog sym (Components (PushButton b)) (Resources))"), 0);
        button = ui_testing::component("sym", "b");
        ASSERT_NE(button, DB_NULL_HANDLE);
        // Static because their addresses are handed over as integers below and must stay valid
        // after SetUp returns. Names and images are paired by index, so both arrays need the same
        // length, the 2 passed with them.
        static const char* names[] = {"ok", "warn"};
        static const char* images[] = {"ok.png", "warn.png"};
        ASSERT_EQ(_ui_attr_modify(button, uiattr::k_TokenStart, u'[', 0), 0);
        ASSERT_EQ(_ui_attr_modify(button, uiattr::k_TokenEnd, u']', 0), 0);
        ASSERT_EQ(_ui_attr_modify(button, uiattr::kSymbolNames, reinterpret_cast<intptr_t>(names), 2), 0);
        ASSERT_EQ(_ui_attr_modify(button, uiattr::kSymbolImages, reinterpret_cast<intptr_t>(images), 2), 0);
    }
    // Each test creates "sym" anew, so the name has to be free again afterwards.
    void TearDown() override { ui_testing::destroy_device("sym"); }
    DBHandle button = DB_NULL_HANDLE;
};

// The button's rich text mode picks the markup: 2 gives an IMG tag, 1 gives \pict, whose closing
// space is a delimiter. Tokens become image names on the way out and image names become tokens on
// the way back.
TEST_F(RichTextComponent, SymbolTokensBecomePictureMarkupAndBack) {
    struct Case {
        int rich_text;
        const char16_t* text;
        const char16_t* markup;
    };
    for (const Case& c : {Case{2, u"x[ok]", u"x<IMG src=\"ok.png\">"}, Case{1, u"x[warn]y", u"x\\pictwarn.png y"},
                          Case{2, u"no tokens", u"no tokens"}}) {
        ASSERT_EQ(_ui_attr_modify(button, uiattr::kRichText, c.rich_text, 0), 0);
        char16_t* out = nullptr;
        EXPECT_EQ(_ui_comp_get_formatted_text(button, c.text, &out), 0);
        EXPECT_EQ(Take(out), c.markup);
        // Fed from the table and not from the previous result, so each direction is checked by
        // itself.
        EXPECT_EQ(_ui_comp_get_symbol_text(button, c.markup, &out), 0) << "0 on success";
        EXPECT_EQ(Take(out), c.text);
    }
    char16_t* out = nullptr;
    EXPECT_EQ(_ui_comp_get_formatted_text(button, nullptr, &out), -1);
    EXPECT_EQ(_ui_comp_get_symbol_text(button, u"x", nullptr), -1);
    ASSERT_EQ(_ui_attr_modify(button, uiattr::kRichText, 2, 0), 0);
    EXPECT_EQ(_ui_comp_get_symbol_text(button, u"<B>a<IMG src=\"warn.png\"></B>", &out), 0);
    EXPECT_EQ(Take(out), u"<B>a[warn]") << "formatting stays around the token; nothing is closed at the end";
}

// The same two conversions reached by device and component name: 2447 turns tokens into picture
// markup, 2448 turns it back.
TEST_F(RichTextComponent, TheOperationsReachTheRichText) {
    ASSERT_EQ(_ui_attr_modify(button, uiattr::kRichText, 2, 0), 0);
    char16_t* out = nullptr;
    ASSERT_EQ(ui_do_operation("sym", "b", 2447, u"x[ok]", &out), 0);
    EXPECT_EQ(Take(out), u"x<IMG src=\"ok.png\">");
    ASSERT_EQ(ui_do_operation("sym", "b", 2448, u"<IMG src=\"warn.png\">", &out), 0);
    EXPECT_EQ(Take(out), u"[warn]");
}

TEST_F(RichTextSegments, SymbolImagesLoadOnceAndReportMissingOnes) {
    EXPECT_NE(_ui_richtext_load_symbol_image("no_such_symbol", 0), 0);
    // Sixteen bytes are enough for two rows of two 24-bit pixels, even with each row of 6 bytes
    // padded to 8.
    uint8_t pixels[4 * 4] = {};
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 2, 2, 24, -1, -1, pixels};
    // Once an image of that name is defined, loading succeeds without looking for a file.
    ASSERT_EQ(_ui_image_define("symbol_black", &frame, nullptr), 0);
    EXPECT_EQ(_ui_richtext_load_symbol_image("symbol_black", 0), 0) << "defined already";
}

// A caret that lands inside something indivisible moves to its edge in the given direction. In
// "a[ok]b" the token covers offsets 1 to 5, so from 2 it goes to 5 or back to 1. An unknown token
// such as "[no]" is plain text and leaves the caret alone.
TEST_F(RichTextSegments, CaretStepsOverTokensSurrogatesPointsAndPictures) {
    Symbols s(u'[', u']', {"ok"});
    struct Case {
        const char* what;
        const char16_t* text;
        int32_t caret;
        int forward;
        int32_t moved;
    };
    const Case cases[] = {
        {"after a token's start, forward", u"a[ok]b", 2, 1, 5},
        {"after a token's start, back", u"a[ok]b", 2, 0, 1},
        {"not in an unknown token", u"a[no]b", 2, 1, 2},
        {"between surrogate halves, forward", u"a\xD83D\xDE00", 2, 1, 3},
        {"between surrogate halves, back", u"a\xD83D\xDE00", 2, 0, 1},
        {"onto a Hebrew point, forward", u"\x05D0\x05B8", 1, 1, 2},
        {"onto a Hebrew point, back", u"\x05D0\x05B8", 1, 0, 0},
    };
    for (const Case& c : cases) {
        // The caret in the format is both input and result, so each row sets it afresh.
        s.format.caret = c.caret;
        EXPECT_EQ(_ui_richtext_step_caret(c.text, &s.format, c.forward), 0);
        EXPECT_EQ(s.format.caret, c.moved) << c.what;
    }
    // The picture covers offsets 1 to 4 of "apicb", so from 2 the caret goes to 4 or to 1.
    Attached attached({{0, 1}, {UI_SPAN_PICTURE, 3}, {0, 0}});
    uiTextFormat& format = attached.format;
    format.caret = 2;
    _ui_richtext_step_caret(u"apicb", &format, 1);
    EXPECT_EQ(format.caret, 4) << "inside a picture, forward";
    format.caret = 2;
    _ui_richtext_step_caret(u"apicb", &format, 0);
    EXPECT_EQ(format.caret, 1) << "inside a picture, back";
}

// Right-to-left letters are switched on for each test and off again, so the setting does not leak
// into other suites.
class RichTextBidi : public RichTextSegments {
protected:
    void SetUp() override { _ui_text_install_rtl_letters(1); }
    void TearDown() override { _ui_text_install_rtl_letters(0); }

    // Reorders and also checks the return value. 1 means there is a new string to take; for any
    // other expected value the output is left alone and the source is returned.
    static std::u16string Reordered(const char16_t* text, const uiTextFormat* format, uint32_t flags,
                                    int expected = 1) {
        char16_t* out = nullptr;
        EXPECT_EQ(_ui_richtext_bidi_reorder(text, format, flags, &out, nullptr), expected);
        return expected == 1 ? Take(out) : std::u16string(text);
    }
};

// The list holds the offsets where the direction flips, beginning from left to right. A run that
// lasts to the end of the text has no closing entry, so {0} means right to left throughout and {3,
// 5} a run over offsets 3 and 4.
TEST_F(RichTextBidi, RunsStartAndEndWhereTheDirectionChanges) {
    struct Case {
        const char* what;
        const char16_t* text;
        uint32_t flags;
        std::vector<int32_t> changes;
    };
    // Some literals are split after an escape because \x takes in all hex digits that follow:
    // unsplit, the "cd" after \x202E would become part of the character.
    const Case cases[] = {
        {"left to right only", u"plain text", 0, {}},
        {"right-to-left base, Latin text", u"plain", 0x4, {0}},
        {"a Hebrew word between Latin ones; neutrals take the base", u"ab \x05D0\x05D1 cd", 0, {3, 5}},
        {"a number inside the run keeps it", u"\x05D0 12 \x05D1", 0, {0}},
        {"an override", u"ab\x202E" u"cd\x202C" u"ef", 0, {3, 6}},
        {"a right-to-left mark", u"a\x200F" u"bc", 0, {2, 3}},
        {"the search stops at a line feed", u"ab\n\x05D0", 0, {}},
        {"already reordered", u"\x05D0", 0x8, {}},
    };
    for (const Case& c : cases) {
        int32_t* runs = nullptr;
        // The return value is the number of flips, and the array has to be freed for each row.
        const int n = _ui_richtext_bidi_runs(c.text, nullptr, c.flags, 0, &runs, nullptr, nullptr);
        EXPECT_EQ(std::vector<int32_t>(runs, runs + n), c.changes) << c.what;
        freemem_and_clear(&runs);
    }
}

// Digits read from left to right even inside a right-to-left run. Each range is a start and a
// length: "12.5" begins at offset 3 and has 4 characters, the point included. Reordering turns the
// letters and spaces around it but leaves the number as it is.
TEST_F(RichTextBidi, NumbersKeepTheirOrderInsideARun) {
    int32_t* runs = nullptr;
    int32_t* ranges = nullptr;
    int range_count = 0;
    const char16_t text[] = u"\x05D0\x05D1 12.5 \x05D2";
    ASSERT_EQ(_ui_richtext_bidi_runs(text, nullptr, 0, 0, &runs, &range_count, &ranges), 1);
    ASSERT_EQ(range_count, 1);
    EXPECT_EQ(ranges[0], 3);
    EXPECT_EQ(ranges[1], 4);
    freemem_and_clear(&runs);
    freemem_and_clear(&ranges);
    EXPECT_EQ(Reordered(text, nullptr, 0), u"\x05D2 12.5 \x05D1\x05D0");
}

TEST_F(RichTextBidi, TokensSurrogatePairsAndLatinTextStayWhole) {
    Symbols s(u'[', u']', {"ok"});
    // The token moves as one block; reversed character by character it would read "]ko[" and no
    // longer be recognised.
    EXPECT_EQ(Reordered(u"\x05D0[ok]\x05D1", &s.format, 0), u"\x05D1[ok]\x05D0");
    // U+10900 is a right-to-left letter outside the basic plane.
    EXPECT_EQ(Reordered(u"\x05D0\xD802\xDD00\x05D1", nullptr, 0), u"\x05D1\xD802\xDD00\x05D0");
    EXPECT_EQ(Reordered(u"\x05D0\x05D1\t\x05D2\x05D3", nullptr, 0), u"\x05D1\x05D0\t\x05D3\x05D2")
        << "pieces between tabs keep their order";
    // Text without right-to-left letters gives 0. The check happens inside the helper, so its
    // result is not used.
    Reordered(u"plain text", nullptr, 0, 0);
}

// Styles are tied to characters, not positions. Bold on the first of three letters has to end up
// on the third place once the run is reversed.
TEST_F(RichTextBidi, AttachedSpansFollowTheirCharacters) {
    Attached attached({{UI_SPAN_BOLD, 1}, {0, 0}});
    const uiTextFormat& format = attached.format;
    char16_t* out = nullptr;
    uiTextSpan* spans = nullptr;
    ASSERT_EQ(_ui_richtext_bidi_reorder(u"\x05D0\x05D1\x05D2", &format, 0, &out, &spans), 1);
    EXPECT_EQ(Take(out), u"\x05D2\x05D1\x05D0");
    // A span a character, in the order the characters are shown.
    std::vector<std::pair<uint32_t, int32_t>> chain;
    for (const uiTextSpan* s = spans; s != nullptr; s = s->next) {
        chain.emplace_back(s->style, s->length);
    }
    const std::vector<std::pair<uint32_t, int32_t>> expected{{0u, 1}, {0u, 1}, {UI_SPAN_BOLD, 1}};
    EXPECT_EQ(chain, expected) << "the bold first letter is now the last";
    // Here the whole chain, its head included, came from the call, so freeing begins at the head
    // itself.
    _ui_richtext_free_spans(&spans);
}

} // namespace
