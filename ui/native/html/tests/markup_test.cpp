// The markup reader, shown by tree dumps: NAME[ATTR="value"](children), "text", NAME/ for an
// empty-element tag, ?name? for a processing instruction.
#include "ui/native/html/markup.h"

#include "ui/graphics/images/image.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/html/hooks.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Parses short HTML and XML texts, renders each tree with dump and compares the result with an
// expected string, so one comparison covers names, attributes, nesting and order. The table cases
// run twice, without an arena and in one, since both kinds of tree must read and free alike. The
// tests after them cover length limits, array growth, deep nesting, element search and the token
// reader. The last one goes through the image parser and gathers its error messages in g_said,
// which has to be emptied before each case.
std::string dump(const uiMarkupNode* node) {
    if (node == nullptr) {
        // A null node prints as "none", so a search that finds nothing can be compared like one
        // that does.
        return "none";
    }
    // Text nodes keep their characters in the name field, and this early return means that
    // attributes or children on one would not show.
    if (node->kind == UI_MARKUP_TEXT) {
        return std::string("\"") + node->name + "\"";
    }
    std::string out = node->kind == UI_MARKUP_PI ? std::string("?") + node->name + "?" : node->name;
    if (node->kind == UI_MARKUP_EMPTY) {
        out += "/";
    }
    // Attributes print in stored order and an empty value prints as "", so a changed order or a
    // lost attribute fails the comparison.
    for (int32_t i = 0; i < node->attribute_count; ++i) {
        out += std::string("[") + node->attributes[i].name + "=\"" + node->attributes[i].value + "\"]";
    }
    if (node->child_count > 0) {
        out += "(";
        // Recursion takes one stack frame per tree level, so dump suits shallow trees only; the
        // test with 200,000 levels does not call it.
        for (int32_t i = 0; i < node->child_count; ++i) {
            out += (i ? " " : "") + dump(node->children[i]);
        }
        out += ")";
    }
    return out;
}

struct Case {
    const char* what;
    const char* input;
    // The exact output of dump, including the HTML root that the reader supplies when the input
    // has none.
    const char* tree;
};

const Case kCases[] = {
    {"text without < is one text node", "just text", "HTML(\"just text\")"},
    {"< and a letter without > keeps only the text before", "before <b more text", "HTML(\"before \")"},
    {"a < inside a tag abandons it", "a<b c<i>x", "HTML(\"a\" I(\"x\"))"},
    {"a bare attribute gets the empty value", "<td nowrap>x", "HTML(TD[NOWRAP=\"\"](\"x\"))"},
    {"an unquoted value keeps its =", "<a href=x=y z=1>", "HTML(A[HREF=\"x=y\"][Z=\"1\"])"},
    {"quoted values keep their case and lose their quotes", "<a title='A b' x=\"C>d\">",
     "HTML(A[TITLE=\"A b\"][X=\"C>d\"])"},
    {"= after the name gives no element", "<=b>x<b =c>y", "HTML(\"x\" \"y\")"},
    {"a quoted name gives no element", "<\"b\">x", "HTML(\"x\")"},
    {"two = after an attribute name end the attributes", "<p a==1 b=2>", "HTML(P)"},
    {"a comment holding > is dropped whole", "a<!-- x > y -->b", "HTML(\"a\" \"b\")"},
    {"a comment opener near the end is a tag starting with !", "a<!-->b", "HTML(\"a\" \"b\")"},
    {"DOCTYPE gives no element", "<!DOCTYPE html>x", "HTML(\"x\")"},
    {"an empty-element tag never opens", "<br/>x<img src=a>y", "HTML(BR/ \"x\" IMG[SRC=\"a\"] \"y\")"},
    {"P inside B closes at </B>", "<b>x<p>y</b>z", "HTML(B(\"x\" P(\"y\")) \"z\")"},
    {"I inside B stops </B>", "<b>x<i>y</b>z", "HTML(B(\"x\" I(\"y\" \"z\")))"},
    {"an unknown end tag is ignored", "<p>a</q>b", "HTML(P(\"a\" \"b\"))"},
    {"a heading needs its end tag: a missing </H1> stops its parent's", "<DIV><H1>T</DIV>x",
     "HTML(DIV(H1(\"T\" \"x\")))"},
    {"HI is among the elements whose end tag may be left out", "<b><hi>T</b>x", "HTML(B(HI(\"T\")) \"x\")"},
    {"text before an explicit HTML tag is lost", "lost<html><b>x</b></html>after", "HTML(B(\"x\"))"},
    {"a lower-case html root is upper-cased", "<html>x", "HTML(\"x\")"},
    {"after <?xml names keep case and br opens", "<?xml version=\"1.0\"?><doc><br>t</doc>",
     "?xml?[version=\"1.0\"](doc(br(\"t\")))"},
    {"a later html switches back to HTML mode", "<?xml?><doc><html><br>a</html></doc>",
     "?xml?(doc(HTML(BR \"a\")))"},
    {"other processing instructions keep their names", "<?Php x?>y", "HTML(?Php?[X=\"\"](\"y\"))"},
    {"closing the root drops what follows", "<html>a</html><b>c</b>", "HTML(\"a\")"},
    {"blanks and line ends separate attributes", "<td\n\talign=left\r\nwidth=5>",
     "HTML(TD[ALIGN=\"left\"][WIDTH=\"5\"])"},
    {"an unclosed quote is skipped alone", "<a title=\"x>y", "HTML(A[TITLE=\"x\"](\"y\"))"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing row would print as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class MarkupCases : public testing::TestWithParam<Case> {};

TEST_P(MarkupCases, ReadsTheTree) {
    const Case& c = GetParam();
    // Without an arena the tree has to be released by markup_free_tree, so the checks before it
    // use EXPECT, which lets the test run on to the release after a mismatch.
    uiMarkupNode* root = markup_parse_text(nullptr, c.input);
    EXPECT_EQ(dump(root), c.tree) << c.what;
    markup_free_tree(&root);
    EXPECT_EQ(root, nullptr);

    // The same input again with the nodes in an arena. The dump has to come before arena_destroy,
    // and freeing the tree must still clear the caller's pointer.
    btk_arena* arena = arena_create(nullptr, 4096, 4);
    uiMarkupNode* in_arena = markup_parse_text(arena, c.input);
    EXPECT_EQ(dump(in_arena), c.tree) << c.what << " (in an arena)";
    markup_free_tree(&in_arena);
    EXPECT_EQ(in_arena, nullptr);
    arena_destroy(arena);
}

// Each row becomes a test numbered by its place in the table, so inserting a row in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Tokenizer, MarkupCases, testing::ValuesIn(kCases));

TEST(Markup, ALengthStopsReadingAndAZeroByteEndsTheText) {
    // Four bytes give "ab<b", a tag without its ">", so only the text before it is kept.
    uiMarkupNode* root = markup_parse(nullptr, "ab<b>cd", 4);
    EXPECT_EQ(dump(root), "HTML(\"ab\")");
    markup_free_tree(&root);
    // An array, not a pointer, so that sizeof counts the embedded zero: the length passed is 6,
    // yet reading ends after "x".
    const char bytes[] = "x\0<b>y";
    root = markup_parse(nullptr, bytes, int32_t(sizeof bytes - 1));
    EXPECT_EQ(dump(root), "HTML(\"x\")");
    markup_free_tree(&root);
}

TEST(Markup, ArraysGrowPastTheirBlocksInAnArena) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        // Every P carries three attributes, two of them bare, so the attribute arrays grow as well
        // as the nesting.
        text += "<p a" + std::to_string(i) + "=" + std::to_string(i) + " b c>";
    }
    btk_arena* arena = arena_create(nullptr, 256, 4);
    uiMarkupNode* root = markup_parse_text(arena, text.c_str());
    ASSERT_NE(root, nullptr);
    // Each P closes the one before it implicitly only at an end tag, so they nest.
    const uiMarkupNode* deepest = root;
    // Each P has the next one as its first child, so following children[0] reaches the innermost;
    // the root is not counted, which leaves 40.
    int depth = 0;
    while (deepest->child_count > 0) {
        deepest = deepest->children[0];
        ++depth;
    }
    EXPECT_EQ(depth, 40);
    EXPECT_EQ(deepest->attribute_count, 3);
    EXPECT_STREQ(deepest->attributes[0].value, "39");
    std::string breaks;
    for (int i = 0; i < 40; ++i) {
        breaks += "<br>";
    }
    // BR never opens in HTML mode, so these 40 are siblings in one array. This tree is not freed
    // by itself; arena_destroy releases it with the others.
    EXPECT_EQ(markup_parse_text(arena, breaks.c_str())->child_count, 40);
    uiMarkupNode* wide = markup_parse_wide(arena, u"<td>\u00e9</td>");
    EXPECT_EQ(dump(wide), "HTML(TD(\"\u00e9\"))");
    arena_destroy(arena);
}

// A full array in an arena leaves its old piece behind: ten times the children may take about ten
// times the arena, not a hundred (a fixed growth step left the square of the count behind).
TEST(Markup, AWideElementsChildrenTakeArenaRoomInProportion) {
    // Gives the arena bytes in use after reading a body with that many BR children.
    auto arena_bytes = [](int children) {
        std::string text = "<body>";
        for (int i = 0; i < children; ++i) {
            text += "<br>";
        }
        btk_arena* arena = arena_create(nullptr, 4096, 4);
        const uiMarkupNode* root = markup_parse_text(arena, text.c_str());
        const uiMarkupNode* body = root;
        // Walks down through elements with a single child until it meets the wide one. With a
        // count of 1 it would go on into the BR, so callers pass larger counts.
        while (body != nullptr && body->child_count == 1) {
            body = body->children[0];
        }
        EXPECT_NE(body, nullptr);
        if (body != nullptr) {
            EXPECT_EQ(body->child_count, children);
            EXPECT_EQ(body->children[children - 1]->child_count, 0);
        }
        // Read before the arena is destroyed, as there is nothing left to ask afterwards.
        const int64_t bytes = arena_bytes_in_use(arena);
        arena_destroy(arena);
        return bytes;
    };
    const int64_t small = arena_bytes(1000);
    const int64_t large = arena_bytes(10000);
    // Growth in proportion gives a ratio near 10 and quadratic growth one near 100; 15 leaves
    // slack for abandoned pieces and unfilled ends.
    EXPECT_LT(large, small * 15) << small << " bytes for 1,000 children, " << large << " for 10,000";
}

// With 200,000 nested elements, a search or release that took a stack frame per level could
// exhaust the stack.
TEST(Markup, DeepNestingIsFreedWithoutRecursion) {
    std::string text;
    for (int i = 0; i < 200000; ++i) {
        text += "<b>";
    }
    uiMarkupNode* root = markup_parse_text(nullptr, text.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_NE(markup_find_element(root, "html", nullptr, nullptr), nullptr);
    EXPECT_EQ(markup_find_element(root, "i", nullptr, nullptr), nullptr);
    markup_free_tree(&root);
}

TEST(Markup, FindsElementsInPreOrder) {
    uiMarkupNode* root =
        markup_parse_text(nullptr, "<div id=a><p class=x>1</p></div><p class=y>2</p><p class=x>3</p>");
    // A null or empty string sets no condition: {"", "ID", ""} finds the first element with an id,
    // and three nulls find the root. Tag and attribute names match in either case, but values do
    // not, so "X" misses class "x".
    struct Find {
        const char* tag;
        const char* attribute;
        const char* value;
        std::string found;
    } finds[] = {
        {"p", nullptr, nullptr, "P[CLASS=\"x\"](\"1\")"},
        {"P", "class", "y", "P[CLASS=\"y\"](\"2\")"},
        {"", "ID", "", "DIV[ID=\"a\"](P[CLASS=\"x\"](\"1\"))"},
        {nullptr, "class", "X", "none"},
        {nullptr, nullptr, nullptr, dump(root)},
    };
    for (const Find& f : finds) {
        // The dump includes the children, which tells two elements with equal attributes apart:
        // "1" shows that the first P in document order was found, not the one holding "3".
        EXPECT_EQ(dump(markup_find_element(root, f.tag, f.attribute, f.value)), f.found)
            << (f.tag ? f.tag : "-") << " " << (f.attribute ? f.attribute : "-");
    }
    markup_free_tree(&root);
}

TEST(Markup, TheTokenReaderTakesAColonForAnEqualsSign) {
    const char text[] = " color : 'dark red' ; x";
    uiMarkupAttribute pair{};
    const char* p = text;
    // The end pointer, text + 20, stops just before the semicolon. The 1 lets a colon separate
    // name and value.
    ASSERT_EQ(markup_read_attribute(nullptr, &p, text + 16 + 4, 1, &pair), 1);
    EXPECT_STREQ(pair.name, "color");
    EXPECT_STREQ(pair.value, "dark red");
    markup_free_attribute(nullptr, &pair);
    // The reader works through the address of p, so p is set back before the second reading.
    p = text;
    // With 0 the colon is no separator, so the name is read alone and its value is empty.
    ASSERT_EQ(markup_read_attribute(nullptr, &p, text + sizeof text - 1, 0, &pair), 1);
    EXPECT_STREQ(pair.name, "color");
    EXPECT_STREQ(pair.value, "");
    markup_free_attribute(nullptr, &pair);
}

} // namespace

// The images tell an SVG file by an element of that name anywhere in the tree the reader makes, so a
// tag inside a comment or with a longer name is no SVG.
std::string g_said;

TEST(Markup, TellsTheImagesAnSvgFileByItsTree) {
    // Has to run before the first parse; the calls with null at the end take the listener and the
    // markup test out again for whatever runs later in the process.
    ui_html_install();
    _ui_msg_set_error_listener([](int, const char* text) { g_said += std::string(text) + "\n"; });
    struct Case {
        const char* text;
        const char* said;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\"/></svg>",
         "Unsupported image format in file \"pic\""},
        {"<html><body><p>a<svg width=\"4\"></svg></p></body></html>",
         "Unsupported image format in file \"pic\""},
        {"<doc><!-- <svg> --></doc>", "Unknown image format in file \"pic\""},
        {"<svgx width=\"4\"/>", "Unknown image format in file \"pic\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_said.clear();
        uiImageFrame frame{};
        // Every row is refused with -1, so only the message shows whether the data was recognised
        // as SVG ("Unsupported") or not ("Unknown").
        EXPECT_EQ(_ui_image_parse_data("pic", c.text, int32_t(std::strlen(c.text)), &frame), -1);
        EXPECT_NE(g_said.find(c.said), std::string::npos) << g_said;
        EXPECT_NE(g_said.find("Could not parse image data for \"pic\""), std::string::npos) << g_said;
    }
    _ui_msg_set_error_listener(nullptr);
    _ui_image_set_markup_test(nullptr);
}
