// Both markup languages: what the readers make of markup (text and spans), what the writers make of
// spans, and what survives writing and reading back.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/native/text/richtext.h"
#include "ui/native/text/tests/support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using richtext_test::Symbols;
using richtext_test::Take;

// One span as the tests compare it; a user value of -1 here means the tag is off.
struct Span {
    // Bits from the UI_SPAN_ flags, which can be combined.
    uint32_t style;
    // For both colours -1 means none; a set colour has 01 in the top byte, then blue, green, red,
    // so #0a0b0c reads as 0x010C0B0A.
    int32_t fg;
    int32_t bg;
    // Counted in char16_t units. A last span of length 0 runs to the end of the text, however long
    // that is.
    int32_t length;
    bool operator==(const Span&) const = default;
};

// The result of one reading, copied out of the span chain. users runs parallel to spans:
// users[i][k] is the value of user tag k + 1 in span i, so USER3 is found at index 2.
struct Read {
    std::u16string text;
    std::vector<Span> spans;
    std::vector<std::vector<int32_t>> users;
};

// Runs the reader for the given mode, copies text and spans into values that can be compared, and
// frees the chain before returning. A format is needed only where symbol tokens should be
// recognised.
Read ReadMarkup(const char16_t* markup, int mode, const uiTextFormat* format = nullptr) {
    uiTextSpan first = _ui_richtext_default_span();
    uiTextSpan* last = nullptr;
    char16_t* text = nullptr;
    // Mode 1 selects RTF; any other value falls through to HTML.
    const int status = mode == 1 ? _ui_richtext_read_rtf(markup, format, &first, &last, &text)
                                 : _ui_richtext_read_html(markup, format, &first, &last, &text);
    EXPECT_EQ(status, 0);
    Read read{Take(text), {}, {}};
    const uiTextSpan* end = nullptr;
    // The chain begins with the local variable itself, so there is at least one entry even for
    // plain text.
    for (const uiTextSpan* s = &first; s != nullptr; s = s->next) {
        read.spans.push_back({s->style, s->fg, s->bg, s->length});
        std::vector<int32_t> users;
        // The eight user flags are consecutive bits from UI_SPAN_USER1 up. The flag decides
        // whether user[k] counts, so a value under a cleared flag is reported as -1.
        for (int k = 0; k < 8; ++k) {
            users.push_back((s->style & (UI_SPAN_USER1 << k)) != 0 ? s->user[k] : -1);
        }
        read.users.push_back(users);
        end = s;
    }
    // Runs after the loop, when end points to the final node of the chain.
    EXPECT_EQ(end, last) << "the last span is handed back";
    // The first span lives on the stack, so the freeing starts at its successor. The vectors hold
    // copies by now and stay valid.
    _ui_richtext_free_spans(&first.next);
    return read;
}

// Writes the text under the given spans. The state argument is null, so nothing counts as open
// from an earlier piece and the markup begins from plain.
std::u16string Write(const char16_t* text, const uiTextSpan* first, int mode,
                     const uiTextFormat* format = nullptr) {
    char16_t* markup = nullptr;
    const int status = mode == 1 ? _ui_richtext_write_rtf(text, format, first, nullptr, &markup)
                                 : _ui_richtext_write_html(text, format, first, nullptr, &markup);
    EXPECT_EQ(status, 0);
    return Take(markup);
}

// These match the test for mode 1 in ReadMarkup and Write, and the modes the entry points below
// accept.
constexpr int kHtml = 2;
constexpr int kRtf = 1;

// One row of the reading table; what is printed when the row fails.
struct ReadCase {
    const char* what;
    int mode;
    const char16_t* markup;
    const char16_t* text;
    std::vector<Span> spans;
};

// Each row gives markup and the exact text and spans expected from it. Text that produces no
// change of style still yields one span, {0, -1, -1, 0}. A span that is followed by another has
// its real length; the last one has 0 unless the row ends on something that closes it.
TEST(MarkupRead, TextAndSpansOfBothLanguages) {
    const ReadCase cases[] = {
        {"entities: only lt, gt and amp", kHtml, u"a&lt;b&amp;c&quot;", u"a<b&c&quot;", {{0, -1, -1, 0}}},
        {"an unclosed < is text", kHtml, u"x<y", u"x<y", {{0, -1, -1, 0}}},
        {"an unknown tag is text", kHtml, u"<BR>", u"<BR>", {{0, -1, -1, 0}}},
        {"bold for four, then plain for the rest", kHtml, u"<b>bold</B> plain", u"bold plain",
         {{UI_SPAN_BOLD, -1, -1, 4}, {0, -1, -1, 0}}},
        {"three colour digits doubled", kHtml, u"<FONT color=#f00>r", u"r", {{0, 0x010000FF, -1, 0}}},
        {"a quoted colour is dropped", kHtml, u"<FONT color=\"#f00\">r", u"r", {{0, -1, -1, 0}}},
        {"six digits, red in the low byte", kHtml, u"<FONT color=#0a0b0c>r</FONT>s", u"rs",
         {{0, 0x010C0B0A, -1, 1}, {0, -1, -1, 0}}},
        {"background span", kHtml, u"<SPAN style=\"background:#00ff00\">g</SPAN>", u"g",
         {{0, -1, 0x0100FF00, 1}, {0, -1, -1, 0}}},
        {"/SPAN ends upper case before the background", kHtml,
         u"<SPAN style=\"background:#ff\"><SPAN style=\"text-transform:uppercase\">a</SPAN>b</SPAN>c", u"abc",
         {{UI_SPAN_CAPS, -1, 0x010000FF, 1}, {0, -1, 0x010000FF, 1}, {0, -1, -1, 0}}},
        {"sub clears sup", kHtml, u"<SUP>a<SUB>b</SUB>", u"ab",
         {{UI_SPAN_SUPER, -1, -1, 1}, {UI_SPAN_SUB, -1, -1, 1}, {0, -1, -1, 0}}},
        {"/U clears the spelling mark too", kHtml, u"<U spellcheck=true>a</u>b", u"ab",
         {{UI_SPAN_SPELLING, -1, -1, 1}, {0, -1, -1, 0}}},
        {"a picture has a span of its own", kHtml, u"a<IMG src=\"pic\">b", u"apicb",
         {{0, -1, -1, 1}, {UI_SPAN_PICTURE, -1, -1, 3}, {0, -1, -1, 0}}},
        {"a picture without a name leaves no trace", kHtml, u"a<IMG src=\"\">b", u"ab", {{0, -1, -1, 0}}},
        {"setting what is set changes nothing", kHtml, u"<b>a<b>b", u"ab", {{UI_SPAN_BOLD, -1, -1, 0}}},
        {"USER9 stays text", kHtml, u"<USER9>", u"<USER9>", {{0, -1, -1, 0}}},
        {"a USER tag of another length is dropped", kHtml, u"<USER1ff>x", u"x", {{0, -1, -1, 0}}},
        {"control words and their delimiting space", kRtf, u"\\b bold\\b0  plain", u"bold plain",
         {{UI_SPAN_BOLD, -1, -1, 4}, {0, -1, -1, 0}}},
        {"cf with six digits", kRtf, u"\\cf0a0b0c x", u"x", {{0, 0x010C0B0A, -1, 0}}},
        {"cf with five digits changes nothing", kRtf, u"\\cf12345 x", u"x", {{0, -1, -1, 0}}},
        {"cf0 followed by two non-digits resets and leaves them", kRtf, u"\\cfff a\\cf0xy", u"axy",
         {{0, 0x010000FF, -1, 1}, {0, -1, -1, 0}}},
        {"an unknown word vanishes", kRtf, u"a\\par b", u"ab", {{0, -1, -1, 0}}},
        {"a final single backslash is dropped", kRtf, u"ab\\", u"ab", {{0, -1, -1, 0}}},
        {"two backslashes are one", kRtf, u"a\\\\b", u"a\\b", {{0, -1, -1, 0}}},
        {"b0abc clears bold and leaves abc", kRtf, u"\\b x\\b0abc", u"xabc",
         {{UI_SPAN_BOLD, -1, -1, 1}, {0, -1, -1, 0}}},
        {"a word bold sets bold whole", kRtf, u"\\bold x", u"x", {{UI_SPAN_BOLD, -1, -1, 0}}},
        {"ulnone clears underline and spelling", kRtf, u"\\ul a\\ulspell b\\ulnone c", u"abc",
         {{UI_SPAN_UNDERLINE, -1, -1, 1}, {UI_SPAN_UNDERLINE | UI_SPAN_SPELLING, -1, -1, 1}, {0, -1, -1, 0}}},
        {"a picture word keeps a backslash-tilde", kRtf, u"\\pictmy\\~pic x", u"my\\~picx",
         {{UI_SPAN_PICTURE, -1, -1, 7}, {0, -1, -1, 0}}},
    };
    for (const ReadCase& c : cases) {
        const Read read = ReadMarkup(c.markup, c.mode);
        // EXPECT lets the remaining rows run after a mismatch, so one failure does not hide
        // others.
        EXPECT_EQ(read.text, c.text) << c.what;
        EXPECT_EQ(read.spans, c.spans) << c.what;
    }
}

// The digit after USER picks the tag and the eight hex digits after it are the value:
// USER3000000ff sets tag 3 to 0xff, which is 255. The tag without a value switches it off again.
TEST(MarkupRead, UserTagsCarryTheirValues) {
    const Read html = ReadMarkup(u"<USER3000000ff>x<USER3>y", kHtml);
    ASSERT_EQ(html.text, u"xy");
    // Stops here on a wrong span count, because the lines below index into both spans.
    ASSERT_EQ(html.users.size(), 2u);
    EXPECT_EQ(html.users[0][2], 255);
    EXPECT_EQ(html.spans[0].length, 1);
    EXPECT_EQ(html.users[1][2], -1) << "off on y";
    // The same pair as control words. The space after each word delimits it and is not text, hence
    // "xy" without blanks.
    const Read rtf = ReadMarkup(u"\\user3000000ff x\\user3 y", kRtf);
    ASSERT_EQ(rtf.text, u"xy");
    EXPECT_EQ(rtf.users[0][2], 255);
    EXPECT_EQ(rtf.users[1][2], -1);
}

// With null for both span pointers there is nowhere to record style, so the readers give back bare
// text. A picture's name goes as well, since without a picture span "pic" would look like ordinary
// words.
TEST(MarkupRead, WithoutAFirstSpanMarkupAndPicturesGo) {
    char16_t* text = nullptr;
    ASSERT_EQ(_ui_richtext_read_html(u"<b>a</b><IMG src=\"pic\">b", nullptr, nullptr, nullptr, &text), 0);
    EXPECT_EQ(Take(text), u"ab");
    ASSERT_EQ(_ui_richtext_read_rtf(u"\\b a\\pictpic b", nullptr, nullptr, nullptr, &text), 0);
    EXPECT_EQ(Take(text), u"ab");
}

// Symbol tokens take precedence over tags when the format's delimiters are the angle brackets and
// a symbol bears the tag's name.
TEST(MarkupRead, SupStaysTextWhenItIsASymbolToken) {
    Symbols symbols(u'<', u'>', {"sup"});
    const uiTextFormat& format = symbols.format;
    EXPECT_EQ(ReadMarkup(u"a<sup>b", kHtml, &format).text, u"a<sup>b");
    // "SUP" differs in case from the symbol "sup", so it is still read as a tag and splits the
    // text into a plain and a superscript span.
    EXPECT_EQ(ReadMarkup(u"a<SUP>b", kHtml, &format).spans.size(), 2u) << "the name is matched as written";
}

TEST(MarkupWrite, EscapesAndTagsInNestingOrder) {
    uiTextSpan plain = _ui_richtext_default_span();
    EXPECT_EQ(Write(u"a<b", &plain, kHtml), u"a&lt;b");
    EXPECT_EQ(Write(u"a\\b", &plain, kRtf), u"a\\\\b");

    uiTextSpan second = _ui_richtext_default_span();
    // A span holds its complete style, not the difference from the one before. Without the bold
    // bit here the writer would have to end bold before "cd".
    second.style = UI_SPAN_BOLD | UI_SPAN_ITALIC;
    uiTextSpan first = _ui_richtext_default_span();
    first.style = UI_SPAN_BOLD;
    first.length = 2;
    first.next = &second;
    // Bold continues across the boundary, so just the newly added italic is written at offset 2.
    // Nothing is closed at the end of the text.
    EXPECT_EQ(Write(u"abcd", &first, kRtf), u"\\b ab\\i cd");
    EXPECT_EQ(Write(u"abcd", &first, kHtml), u"<B>ab<I>cd");

    // A colour change inside bold closes the colour only; a style change closes what is inside it.
    uiTextSpan red = _ui_richtext_default_span();
    red.style = UI_SPAN_BOLD;
    red.fg = 0x010000FF;
    red.length = 1;
    // The copy takes over bold and the length of 1, so the two spans differ in colour alone.
    uiTextSpan green = red;
    green.fg = 0x0100FF00;
    green.next = nullptr;
    red.next = &green;
    EXPECT_EQ(Write(u"rg", &red, kHtml), u"<B><FONT color=#ff0000>r</FONT><FONT color=#00ff00>g");
    uiTextSpan plain_after = _ui_richtext_default_span();
    green.length = 1;
    green.next = &plain_after;
    // The plain span now forces both to close, innermost first: the colour, then bold.
    EXPECT_EQ(Write(u"rgp", &red, kHtml),
              u"<B><FONT color=#ff0000>r</FONT><FONT color=#00ff00>g</FONT></B>p");
    // Control words do not nest, so the second \cf simply replaces the first, and the return to
    // plain needs one word for bold and one for the colour.
    EXPECT_EQ(Write(u"rgp", &red, kRtf), u"\\b\\cfff0000 r\\cf00ff00 g\\b0\\cf0 p");
}

// Zero on the last span means the rest of the text, whereas a real length is a limit: with 3,
// writing stops after "all" and " of it" is left out.
TEST(MarkupWrite, ALastSpanOfLengthZeroCoversTheRest) {
    uiTextSpan bold = _ui_richtext_default_span();
    bold.style = UI_SPAN_BOLD;
    EXPECT_EQ(Write(u"all of it", &bold, kHtml), u"<B>all of it");
    EXPECT_EQ(Write(u"all of it", &bold, kRtf), u"\\b all of it");
    bold.length = 3;
    EXPECT_EQ(Write(u"all of it", &bold, kHtml), u"<B>all") << "a short last span ends the writing";
}

// Text can be written in pieces. The state starts as null and afterwards points to the span in
// force, which lets the next call leave out tags that are already open.
TEST(MarkupWrite, StateCarriesWhatIsOpenAcrossPieces) {
    uiTextSpan bold = _ui_richtext_default_span();
    bold.style = UI_SPAN_BOLD;
    const uiTextSpan* state = nullptr;
    char16_t* out = nullptr;
    ASSERT_EQ(_ui_richtext_write_html(u"one", nullptr, &bold, &state, &out), 0);
    EXPECT_EQ(Take(out), u"<B>one");
    // The state is the address of the caller's own span, so that span has to outlive the next call
    // that receives it.
    EXPECT_EQ(state, &bold);
    ASSERT_EQ(_ui_richtext_write_html(u"two", nullptr, &bold, &state, &out), 0);
    EXPECT_EQ(Take(out), u"two") << "bold is open already";
}

// The names contain characters that mean something inside a tag: a quote, brackets, and text that
// looks like an entity. "x&amp;y" has to return as those seven characters and not as "x&y".
TEST(MarkupRoundTrip, PictureNamesWithQuotesAndBracketsComeBackWhole) {
    for (const char16_t* name : {u"a\"b>c", u"x&amp;y", u"<p>"}) {
        uiTextSpan picture = _ui_richtext_default_span();
        picture.style = UI_SPAN_PICTURE;
        // A picture's name stands in the text itself, so the span covers exactly the name and the
        // "!" falls to the span after it.
        picture.length = int32_t(std::char_traits<char16_t>::length(name));
        uiTextSpan after = _ui_richtext_default_span();
        picture.next = &after;
        const std::u16string text = std::u16string(name) + u"!";
        const std::u16string markup = Write(text.c_str(), &picture, kHtml);
        const Read read = ReadMarkup(markup.c_str(), kHtml);
        EXPECT_EQ(read.text, text) << std::string(markup.begin(), markup.end());
        ASSERT_EQ(read.spans.size(), 2u);
        // The extra parentheses keep the macro from splitting the braces at their commas.
        EXPECT_EQ(read.spans[0], (Span{UI_SPAN_PICTURE, -1, -1, picture.length}));
    }
}

TEST(MarkupRoundTrip, SymbolPicturesComeBackAsTokens) {
    Symbols symbols(u'[', u']', {"ok"});
    const uiTextFormat& format = symbols.format;
    // Despite its name this span is plain; the bold style belongs to the symbol span after it.
    uiTextSpan bold = _ui_richtext_default_span();
    bold.length = 1;
    uiTextSpan symbol = _ui_richtext_default_span();
    symbol.style = UI_SPAN_PICTURE | UI_SPAN_SYMBOL | UI_SPAN_BOLD;
    symbol.length = 1;
    bold.next = &symbol;
    // Under a symbol span the character is a code and not visible text: the 1 here is written as
    // the token [ok].
    const char16_t text[] = {u'a', 1, 0};
    EXPECT_EQ(Write(text, &bold, kHtml, &format), u"a<B>[ok]");
    // A token right after a control word would become part of the word.
    const std::u16string rtf = Write(text, &bold, kRtf, &format);
    EXPECT_EQ(rtf, u"a\\b [ok]");
    // Read without a format the brackets have no meaning, so the token comes back as plain text.
    EXPECT_EQ(ReadMarkup(rtf.c_str(), kRtf).text, u"a[ok]");
}

// The steps share one span and depend on their order: reading makes it bold, and the later writes
// and the last read start from that style. Null markup and a null output pointer both give -1.
TEST(MarkupEntryPoints, ChooseTheLanguageByMode) {
    uiTextSpan first = _ui_richtext_default_span();
    char16_t* out = nullptr;
    EXPECT_EQ(_ui_richtext_from_markup(nullptr, 1, &first, nullptr, &out), -1);
    EXPECT_EQ(_ui_richtext_to_markup(u"x", 2, &first, nullptr, nullptr), -1);
    // Mode 1 reads control words only, so "<b>" stays in the text.
    ASSERT_EQ(_ui_richtext_from_markup(u"\\b a<b>", 1, &first, nullptr, &out), 0);
    EXPECT_EQ(Take(out), u"a<b>");
    EXPECT_EQ(first.style, UI_SPAN_BOLD);
    ASSERT_EQ(_ui_richtext_to_markup(u"<", 1, &first, nullptr, &out), 0);
    EXPECT_EQ(Take(out), u"\\b <");
    // Mode 0 writes HTML here, just as a mode other than 1 does in the helpers above; the escaped
    // bracket shows it.
    ASSERT_EQ(_ui_richtext_to_markup(u"<", 0, &first, nullptr, &out), 0);
    EXPECT_EQ(Take(out), u"<B>&lt;");
    uiTextSpan* last = nullptr;
    // With 0x20 as flags, \i is taken as a control word and adds italic to the bold already in the
    // span.
    ASSERT_EQ(_ui_richtext_read_markup(u"\\i a", nullptr, 0x20, &first, &last, &out), 0);
    EXPECT_EQ(Take(out), u"a");
    EXPECT_EQ(first.style, UI_SPAN_BOLD | UI_SPAN_ITALIC) << "the first span is in force at the start";
}

// The number of digits decides how they are read. Two give red alone, four give red and green, so
// 1234 becomes 0x01003412; three are doubled, so abc becomes aa, bb, cc. One digit, five digits or
// a character that is no hex digit give -1.
TEST(MarkupColours, DigitFormsAndHexValues) {
    struct Case {
        const char16_t* digits;
        int32_t colour;
    };
    for (const Case& c : {Case{u"ff", 0x010000FF}, Case{u"abc", 0x01CCBBAA}, Case{u"1234", 0x01003412},
                          Case{u"A0B0C0", 0x01C0B0A0}, Case{u"12345", -1}, Case{u"g0", -1}, Case{u"f", -1}}) {
        const int count = int(std::char_traits<char16_t>::length(c.digits));
        EXPECT_EQ(_ui_richtext_parse_color(c.digits, count), c.colour)
            << std::string(c.digits, c.digits + count);
    }
    uint32_t value = 0;
    EXPECT_EQ(_ui_richtext_parse_hex(u"000000ff", 8, &value), 0);
    EXPECT_EQ(value, 255u);
    EXPECT_EQ(_ui_richtext_parse_hex(u"ab", 8, &value), 0) << "a NUL ends early";
    EXPECT_EQ(value, 0xABu);
    // Eight hex digits fill a uint32_t, so a count of nine is refused.
    EXPECT_EQ(_ui_richtext_parse_hex(u"0123456789", 9, &value), -1);
    EXPECT_EQ(_ui_richtext_parse_hex(u"x1", 2, &value), -1);
}

} // namespace

namespace {

TEST(MarkupRoundTrip, PlainUnderlineAfterASpellingMarkComesBackPlain) {
    uiTextSpan spelling = _ui_richtext_default_span();
    spelling.style = UI_SPAN_SPELLING;
    spelling.length = 1;
    uiTextSpan underline = _ui_richtext_default_span();
    underline.style = UI_SPAN_UNDERLINE;
    spelling.next = &underline;
    const std::u16string rtf = Write(u"ab", &spelling, kRtf);
    EXPECT_EQ(rtf, u"\\ulspell a\\ulnone\\ul b");
    const Read read = ReadMarkup(rtf.c_str(), kRtf);
    ASSERT_EQ(read.spans.size(), 2u);
    EXPECT_EQ(read.spans[1].style, UI_SPAN_UNDERLINE);
}

} // namespace
