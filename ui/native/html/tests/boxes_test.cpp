// The box builder, shown by box tree dumps: ROOT, P (c: centred), "text", END (line end), BR, HR,
// BQ, TABLE, TR, TD{rows x columns}, UL{list style}, LI{style number}, DL, DT, DD, IMG.
#include "ui/native/html/html_doc.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/tags.h"
#include "ui/native/html/tests/support.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/graphics/base/images.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Parses short HTML texts, builds their box trees and checks what comes out, mostly by comparing
// one-line strings. build() carries a text through parser, builder and dump, then frees the tree
// and the arena; colours() follows the same path but reports text runs with their colours. The
// last two kinds of test keep the tree in hand or generate their input, to look at single fields
// or at the depth limit. The image test puts its own hooks under the image library and reads the
// requested names back from g_loaded, a global that it has to reset when it is done.
std::string dump(const uiHtmlBox* box) {
    std::string out;
    switch (box->type) {
    case UI_HTML_BOX_TEXT:
        out = "\"" + btk::u16::narrow(box->u.text.text) + "\"";
        break;
    case UI_HTML_BOX_IMAGE:
        out = "IMG{" + std::to_string(box->u.image.width) + "x" + std::to_string(box->u.image.height) + "}";
        break;
    case UI_HTML_BOX_LINE_END:
        out = "END";
        break;
    case UI_HTML_BOX_BREAK:
        // CLEAR=ALL leaves a float_side of 4 on the break, and the exclamation mark is the sole
        // trace of it in a dump; breaks with other values all print alike.
        out = box->float_side == 4 ? "BR!" : "BR";
        break;
    case UI_HTML_BOX_RULE:
        out = "HR";
        break;
    case UI_HTML_BOX_INDENT:
        out = "BQ";
        break;
    case UI_HTML_BOX_PARAGRAPH:
        out = box->u.paragraph.align == 2 ? "P{c}" : "P";
        break;
    case UI_HTML_BOX_TABLE:
        out = "TABLE";
        break;
    case UI_HTML_BOX_ROW:
        out = "TR";
        break;
    case UI_HTML_BOX_CELL:
        out = "TD";
        // Spans print when either differs from 1, rows first: a cell over two rows and 1000
        // columns reads TD{2x1000}, a plain one TD.
        if (box->u.cell.row_span != 1 || box->u.cell.column_span != 1) {
            out += "{" + std::to_string(box->u.cell.row_span) + "x" + std::to_string(box->u.cell.column_span) + "}";
        }
        break;
    case UI_HTML_BOX_LIST:
        out = "UL{" + std::to_string(box->u.list.list_style) + "}";
        break;
    case UI_HTML_BOX_ITEM:
        out = "LI{" + std::to_string(box->u.item.list_style) + " " + std::to_string(box->u.item.number) + "}";
        break;
    case UI_HTML_BOX_DEF_LIST:
        out = "DL";
        break;
    case UI_HTML_BOX_DEF_TERM:
        out = "DT";
        break;
    case UI_HTML_BOX_DEF_DESC:
        out = "DD";
        break;
    case UI_HTML_BOX_ROOT:
        out = "ROOT";
        break;
    }
    // A box without children prints no parentheses, so an empty cell that is kept for its WIDTH
    // shows as a bare TD.
    const int32_t n = _ui_html_child_count(box);
    if (n > 0) {
        out += "(";
        for (int32_t i = 0; i < n; ++i) {
            out += (i ? " " : "") + dump(box->children[i]);
        }
        out += ")";
    }
    return out;
}

// The style comes by value, because the builder writes result fields back into the record it is
// given; a caller's record stays as it was for the next build.
std::string build(const char* html, uiHtmlStyle style = creation_style()) {
    btk_arena* arena = arena_create(nullptr, 4096, 4);
    uiMarkupNode* root = markup_parse_text(arena, html);
    // Has to start as null: the builder does nothing when the pointer already holds a box.
    uiHtmlBox* doc = nullptr;
    _ui_html_build_boxes(root, &style, &doc);
    // The dump is a string of its own, so the tree and the arena can both be released before it is
    // returned.
    std::string out = doc != nullptr ? dump(doc) : "none";
    _ui_html_free_boxes(&doc);
    arena_destroy(arena);
    return out;
}

// One row of the table: `what` names the case in test output, and `boxes` is compared character by
// character, blanks and quotes included.
struct Case {
    const char* what;
    const char* html;
    const char* boxes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

// Some rows show rules that are easy to miss. List items count up even when the style is 0, which
// shows no number: LI{0 2} is the second item. COLSPAN=100000 comes down to UI_HTML_MAX_SPAN,
// while the huge ROWSPAN ends as 2 in a table of two rows. In "<p>a<p>b" the first paragraph's
// text ends up directly in the root, followed by END and BR, and the second keeps its P box.
const Case kCases[] = {
    {"plain text", "a b", "ROOT(\"a b\")"},
    {"OL without TYPE shows discs", "<ol><li>a<li>b</ol>",
     "ROOT(UL{0}(LI{0 1}(\"a\") END LI{0 2}(\"b\") END))"},
    {"OL TYPE=1 numbers", "<ol type=1><li>a<li>b<li>c</ol>",
     "ROOT(UL{7}(LI{7 1}(\"a\") END LI{7 2}(\"b\") END LI{7 3}(\"c\") END))"},
    {"LI, TR and TD out of place give nothing", "x<li>a</li><tr>b</tr><td>c</td>y", "ROOT(\"x\" \"y\")"},
    {"an empty TD is removed", "<table><tr><td></td><td>b</td><td width=5></td></tr></table>",
     "ROOT(TABLE(TR(TD(\"b\") TD)))"},
    {"COLSPAN and ROWSPAN are capped",
     "<table><tr><td colspan=100000 rowspan=99999999999>a</td></tr><tr><td>b</td></tr></table>",
     "ROOT(TABLE(TR(TD{2x1000}(\"a\")) TR(TD(\"b\"))))"},
    {"an unclosed heading keeps what follows its parent's end tag", "<div><h1>T</div>x",
     "ROOT(P(\"T\" \"x\") BR)"},
    {"an empty heading leaves no trace", "a<h2></h2>b", "ROOT(\"a\" \"b\")"},
    {"text directly in a table is dropped", "<table>t<tr>r<td>c</td></tr></table>",
     "ROOT(TABLE(TR(TD(\"c\"))))"},
    {"one space between elements", "<b>a</b> <i>b</i><p> <b>c</b>",
     "ROOT(\"a\" \" \" \"b\" END BR P(\"c\") BR)"},
    {"PRE breaks at line feeds", "<pre>a\nb\n</pre>", "ROOT(\"a\" BR \"b\")"},
    {"BR with CLEAR", "a<br clear=all>b<br>", "ROOT(\"a\" BR! \"b\" BR)"},
    {"nested paragraphs do not nest", "<p>a<p>b", "ROOT(\"a\" END BR P(\"b\") BR)"},
    {"a definition list", "<dl><dt>t<dd>d</dl><dd>x</dd>", "ROOT(DL(DT(\"t\") DD(\"d\")))"},
    {"a centred table sits in a centred paragraph", "<table align=center><tr><td>a</td></tr></table>",
     "ROOT(P{c}(TABLE(TR(TD(\"a\")))))"},
    {"SCRIPT, TITLE and their text are skipped", "<title>t</title><script>s</script>a", "ROOT(\"a\")"},
    {"a STYLE without TYPE does nothing", "<style>P {color:red}</style>a", "ROOT(\"a\")"},
    {"BODY below the root is ignored", "<table><tr><td>a<body>b</body></td></tr></table>",
     "ROOT(TABLE(TR(TD(\"a\"))))"},
    {"entities and blanks in text", "a&amp;b &#x1F600;\t c", "ROOT(\"a&b \U0001F600 c\")"},
    {"a blockquote", "a<blockquote>q</blockquote>b", "ROOT(\"a\" END BR BQ(\"q\") END BR \"b\")"},
    {"an empty list is removed", "a<ul></ul>b", "ROOT(\"a\" \"b\")"},
    {"an image", "a<img width=20 height=10>b", "ROOT(\"a\" IMG{20x10} \"b\")"},
};

class BoxCases : public testing::TestWithParam<Case> {};

TEST_P(BoxCases, BuildsTheBoxes) {
    const Case& c = GetParam();
    EXPECT_EQ(build(c.html), c.boxes) << c.what;
}

// Gives one test per row, numbered by position, such as Tags/BoxCases.BuildsTheBoxes/0; a row
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Tags, BoxCases, testing::ValuesIn(kCases));

// A signed text counts from the current size: "+10" from 7 would be 17 and is held at 14. An
// unsigned one ignores the current size, so "3" gives 3 + 4 = 7 and "11" gives 15, held at 14. "x"
// and a lone "+" are not understood and leave 9 as it was.
TEST(Tags, FontSizesAndNumbersStayInRange) {
    struct Case {
        const char* text;
        int32_t current;
        int32_t size;
    } cases[] = {
        {"+10", 7, 14}, {"-10", 7, 0}, {"3", 7, 7}, {"+2147483647", 7, 14}, {"+99999999999999999999", 14, 14},
        {"-2147483648", 3, 0}, {"0", 7, 4}, {"11", 7, 14}, {"x", 9, 9}, {"+", 9, 9}, {"+1", 20, 14},
    };
    for (const Case& c : cases) {
        // The variable is both input and output: it supplies the base for signed sizes and keeps
        // its value when the text is refused.
        int32_t size = c.current;
        _ui_html_parse_font_size(c.text, &size);
        EXPECT_EQ(size, c.size) << c.text << " from " << c.current;
    }
    int32_t n = 5;
    EXPECT_EQ(_ui_html_parse_number("99999999999999", &n), 1);
    EXPECT_EQ(n, INT32_MAX);
    EXPECT_EQ(_ui_html_parse_number(" 5", &n), 0);
    EXPECT_EQ(_ui_html_parse_length("50%", &n), 1);
    EXPECT_EQ(n, -50);
}

// The image library's side, recording the names asked for; each is a 30 x 20 picture.
std::vector<std::string> g_loaded;

// The hooks are static because the image library holds on to the pointer after this returns. A
// result of 0 from `load` and a nonzero handle from `find` make the builder take a name as loaded.
const ui_image_hooks* recording_images() {
    static ui_image_hooks hooks = [] {
        ui_image_hooks h{};
        h.load = [](const char* name, int) {
            g_loaded.push_back(name);
            return 0;
        };
        // One handle serves all names; the test tells the images apart by g_loaded.
        h.find = [](const char*) { return uint32_t(7); };
        h.get_info = [](const char*, uiImageFrame* frame, const uiRect*) {
            frame->width = 30;
            frame->height = 20;
            return 0;
        };
        return h;
    }();
    return &hooks;
}

TEST(Tags, ImagesLoadOnlyBelowTheDocumentsFolder) {
    _ui_image_set_hooks(recording_images());
    uiHtmlStyle style = creation_style();
    style.base_dir = "/docs/help";
    EXPECT_EQ(build("<img src=a.gif><img src=\"../a.gif\"><img src=%2e%2e%2fa.gif><img src=/tmp/a.gif>"
                    "<img src=a%00.gif><img src=\"\\\\host\\a.gif\"><img src=http:a.gif><img src=sub%2Fb.gif>"
                    "<img src=c.gif width=5>",
                    style),
              "ROOT(IMG{30x20} IMG{0x0} IMG{0x0} IMG{0x0} IMG{0x0} IMG{0x0} IMG{0x0} IMG{30x20} IMG{5x20})");
    // Shows that the refused names never reached the load hook, which the box sizes alone would
    // not prove.
    EXPECT_EQ(g_loaded, (std::vector<std::string>{"/docs/help/a.gif", "/docs/help/sub/b.gif", "/docs/help/c.gif"}));
    // Hooks and list outlive the test, so they are reset here. The checks above are EXPECT, not
    // ASSERT, so that a failure still gets this far.
    _ui_image_set_hooks(nullptr);
    g_loaded.clear();
}

// The colour of each text run, in document order.
std::string colours(const char* html, const char* base_dir = nullptr) {
    btk_arena* arena = arena_create(nullptr, 4096, 4);
    uiMarkupNode* root = markup_parse_text(arena, html);
    uiHtmlStyle style = creation_style();
    style.base_dir = base_dir;
    uiHtmlBox* doc = nullptr;
    _ui_html_build_boxes(root, &style, &doc);
    std::string out;
    // A stack of its own in place of recursion; the box on top is visited next.
    std::vector<const uiHtmlBox*> pending{doc};
    while (!pending.empty()) {
        const uiHtmlBox* box = pending.back();
        pending.pop_back();
        if (box->type == UI_HTML_BOX_TEXT) {
            // Equals sign, eight digits and blank take 10 characters and the terminator one more,
            // which leaves room for 21 bytes of text. A longer run would be cut and lose its
            // colour.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%s=%08X ", btk::u16::narrow(box->u.text.text).c_str(),
                          uint32_t(box->u.text.colour));
            out += buffer;
        }
        // Pushed last to first, so that the first child is popped first and the runs come out in
        // document order.
        for (int32_t i = _ui_html_child_count(box); i-- > 0;) {
            pending.push_back(box->children[i]);
        }
    }
    _ui_html_free_boxes(&doc);
    arena_destroy(arena);
    return out;
}

// Explicit colours print as 01, then blue, green and red: red is 010000FF and blue 01FF0000.
// FFFFFFFF means that nothing set a colour. In the first case the class rule decides over the id
// rule for the element that has both, and an unreadable FONT COLOR keeps the enclosing colour.
TEST(Tags, StyleSheetsAndAttributesColourTheText) {
    struct Case {
        const char* what;
        const char* html;
        const char* colours;
    } cases[] = {
        {"class and id rules of HEAD", "<head><style type=text/css>.x {color:red} #y {color:blue}</style></head>"
                                       "<p class=x id=y>a</p><p id=y>b</p>",
         "a=010000FF b=01FF0000 "},
        {"a rule in BODY applies to what follows", "<head><style type=text/css>Z {color:red}</style></head>"
                                                   "<body><style type=\"text/css\">B {color:lime}</style>a<b>b</b></body>",
         "a=FFFFFFFF b=0100FF00 "},
        {"STYLE attributes win over the sheet", "<style type=text/css>P {color:red}</style><p style=\"color:#00F\">a",
         "a=01FF0000 "},
        {"links take the link colour", "<a href=x>a</a><body link=red><a href=y>b</a></body>",
         "a=0000002A b=010000FF "},
        {"FONT COLOR", "<font color=\"#0F0\">a<font color=nonsense>b</font></font>", "a=0100FF00 b=0100FF00 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colours(c.html), c.colours) << c.what;
    }
}

TEST(Tags, LinkedSheetsComeFromTheDocumentsFolder) {
    namespace fs = std::filesystem;
    fs::create_directories("site");
    // The temporary streams are closed at the end of their statements, so both sheets are on disk
    // before the builder reads them. The outer one is blue, so loading it would show as a colour
    // of its own.
    std::ofstream("site/s.css") << "P {color:red}";
    std::ofstream("outside.css") << "P {color:blue}";
    const std::string base = fs::absolute("site").string();
    EXPECT_EQ(colours("<link rel=stylesheet type=text/css href=s.css><p>a", base.c_str()), "a=010000FF ");
    EXPECT_EQ(colours("<link rel=stylesheet type=text/css href=../outside.css><p>a", base.c_str()), "a=FFFFFFFF ");
    EXPECT_EQ(colours("<link rel=alternate type=text/css href=s.css><p>a", base.c_str()), "a=FFFFFFFF ");
}

// Byte E1 is alpha in ISO-8859-7 but a Cyrillic letter in KOI8-R, so the first case shows which of
// the two declarations won. With an unknown charset, byte 80 reads as the euro sign, as in
// Windows-1252.
TEST(Tags, TheFirstMetaCharsetDecidesHowTextReads) {
    EXPECT_EQ(build("<head><meta http-equiv=Content-Type content=\"text/html; charset=ISO-8859-7\">"
                    "<meta name=charset content=KOI8-R></head>\xe1"),
              "ROOT(\"\u03b1\")");
    EXPECT_EQ(build("<head><meta name=CharSet content=koi8-r></head>\xc1"), "ROOT(\"\u0430\")");
    EXPECT_EQ(build("<head><meta name=charset content=no-such></head>\x80"), "ROOT(\"\u20ac\")");
}

TEST(Tags, BoxesKeepCopiesOfTheElementsAttributes) {
    btk_arena* arena = arena_create(nullptr, 4096, 4);
    uiMarkupNode* root = markup_parse_text(
        arena, "<a href=x name=n title=\"T&amp;t\" onclick=go onmousemove=mv oncontextmenu=menu id=i>link</a>");
    uiHtmlStyle style = creation_style();
    uiHtmlBox* doc = nullptr;
    _ui_html_build_boxes(root, &style, &doc);
    arena_destroy(arena); // the boxes own what they keep
    ASSERT_EQ(_ui_html_child_count(doc), 1);
    const uiHtmlBox* run = doc->children[0];
    EXPECT_STREQ(run->href, "x");
    EXPECT_STREQ(run->name, "n");
    EXPECT_STREQ(run->id, "i");
    // The title is kept as 16-bit text with its entities decoded, unlike the 8-bit strings around
    // it.
    EXPECT_EQ(btk::u16::narrow(run->title), "T&t");
    EXPECT_STREQ(run->on_click, "go");
    EXPECT_STREQ(run->on_move, "mv");
    EXPECT_STREQ(run->on_context_menu, "menu");
    EXPECT_EQ(run->u.text.format & UI_HTML_UNDERLINE, UI_HTML_UNDERLINE);
    EXPECT_EQ(run->u.text.colour, 42) << "the palette's link colour";
    EXPECT_LT(run->number, 0) << "numbers stay provisional until the numbering pass";
    _ui_html_free_boxes(&doc);
    EXPECT_EQ(doc, nullptr);
}

TEST(Tags, DeepNestingIsCutOff) {
    std::string text;
    // Far more levels than UI_HTML_MAX_DEPTH. SPAN makes no box of its own, so once the text at
    // the bottom is skipped just the root is left.
    for (int i = 0; i < 100000; ++i) {
        text += "<span>";
    }
    text += "deep";
    const std::string boxes = build(text.c_str());
    EXPECT_EQ(boxes, "ROOT");
    EXPECT_EQ(build("<span><span>shallow</span></span>"), "ROOT(\"shallow\")");
}

} // namespace
