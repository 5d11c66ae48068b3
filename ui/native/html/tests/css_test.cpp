// Style sheets: which rules are read, which are chosen for an element, what declarations do, and
// colour values. A record is shown by the fields that differ from a fresh one (or from the record
// before the declarations).
#include "ui/native/html/css.h"
#include "ui/native/html/html_doc.h"
#include "ui/native/html/resolve.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A stand-alone handle that no test resolves to a font. It only has to differ from what the code
// under test writes, so that a replaced font shows up in changes(): every declaration row whose
// bits change also expects font=80000001.
constexpr int32_t kFont = 77;

// Value initialisation zeroes the record first. The fields set afterwards are those whose neutral
// value is not zero: -1 means no colour and no vertical alignment, and a zoom of 100 is the
// natural size.
uiHtmlStyle fresh() {
    uiHtmlStyle s{};
    s.zoom = 100;
    s.text_colour = s.background_colour = s.link_colour = s.border_colour = s.decoration_colour = -1;
    s.valign = -1;
    s.font = kFont;
    return s;
}

// Gives eight upper-case digits. The cast to unsigned lets a negative value print as its bit
// pattern, so -1 becomes FFFFFFFF.
std::string hex(int32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", uint32_t(v));
    return buffer;
}

// The default argument is a temporary that lives until the end of the calling expression, long
// enough for the comparisons here. An empty result means that none of the compared fields moved;
// the sheet is not among them.
std::string changes(const uiHtmlStyle& s, const uiHtmlStyle& f = fresh()) {
    std::string out;
    // Values pass through 64 bits so that signed colours and unsigned bit words share one helper
    // without changing value.
    auto field = [&](const char* name, int64_t value, int64_t was, bool as_hex = false) {
        if (value != was) {
            out += (out.empty() ? "" : " ") + std::string(name) + "=" +
                   (as_hex ? hex(int32_t(value)) : std::to_string(value));
        }
    };
    // The order of these calls is the order of the names in the result, so expected strings must
    // follow it: a border change comes before collapse, and collapse before style.
    field("color", s.text_colour, f.text_colour, true);
    field("background", s.background_colour, f.background_colour, true);
    field("border", s.border_colour, f.border_colour, true);
    field("decoration", s.decoration_colour, f.decoration_colour, true);
    field("collapse", s.border_collapse, f.border_collapse);
    field("bits", s.font_bits, f.font_bits);
    field("format", s.format, f.format, true);
    field("font", s.font, f.font, true);
    field("align", s.align, f.align);
    field("valign", s.valign, f.valign);
    field("style", s.decoration_style, f.decoration_style);
    field("transform", s.transform, f.transform);
    return out;
}

// Writes the rules in array order, joined by "|". Expected strings therefore check the sorting as
// well as the contents, for example "B{b:1}|M{m:1}".
std::string sheet(btk_arena* arena, const uiHtmlStyle& s) {
    std::string out;
    for (int32_t i = 0; i < _ui_css_rule_count(arena, &s); ++i) {
        out += (i ? "|" : "") + std::string(s.sheet[i].selector) + "{" + s.sheet[i].declarations + "}";
    }
    return out;
}

// One row for SheetCases: the sheet's text and the dump that sheet() must give for it, where an
// empty string means that no rule was read.
struct SheetCase {
    const char* what;
    const char* text;
    const char* rules;
};

// GoogleTest finds this overload by the argument's type and prints the row's description in place
// of its raw bytes.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.what;
}

const SheetCase kSheets[] = {
    {"no blank before { reads no rule", "P{color:red}", ""},
    {"the same with a blank", "P {color:red}", "P{color:red}"},
    {"a selector list styles only its last tag", "A, B {color:red}", "B{color:red}"},
    {"a descendant selector styles its last part", "DIV P {x:1}", "P{x:1}"},
    {"a pseudo-class rule is ignored", "a:hover {x:1} a: {y:2}", "A{y:2}"},
    {"tag parts are upper-cased, ids and classes not", "p.Note {a:1} td#Id {b:2} #x.y {c:3} .k {d:4}",
     "#x.y{c:3}|.k{d:4}|P.Note{a:1}|TD#Id{b:2}"},
    {"comments between rules and in blocks", "/* P {x:1} */ B /* } */ {c:1 /* } */ }", "B{c:1 /* } */ }"},
    {"an unclosed block reads no rule", "P {color:red", ""},
    {"an unclosed comment ends the sheet", "P {a:1} /* B {b:2}", "P{a:1}"},
    {"rules stay sorted by selector", "Z {z:1} B {b:1} M {m:1}", "B{b:1}|M{m:1}|Z{z:1}"},
};

class SheetCases : public testing::TestWithParam<SheetCase> {};

// Reads each text twice, with an arena and with none, and expects the same rules from both ways of
// allocating.
TEST_P(SheetCases, ReadsTheRules) {
    const SheetCase& c = GetParam();
    btk_arena* arena = arena_create(nullptr, 1024, 4);
    uiHtmlStyle style = fresh();
    // The parser is given a writable copy, so the literal in the table stays out of its reach.
    std::string text = c.text;
    _ui_css_add_rules(arena, text.data(), &style);
    // The dump is compared before arena_destroy, because the rules were read with that arena.
    EXPECT_EQ(sheet(arena, style), c.rules) << c.what;
    arena_destroy(arena);

    uiHtmlStyle plain = fresh();
    // Starts again from the literal, so whatever the first reading did to its own buffer cannot
    // influence this one.
    std::string copy = c.text;
    _ui_css_add_rules(nullptr, copy.data(), &plain);
    EXPECT_EQ(sheet(nullptr, plain), c.rules) << c.what << " (without an arena)";
    // Without an arena there is nothing that releases the rules together, so the sheet is freed by
    // its own call.
    _ui_css_free_sheet(nullptr, &plain);
}

// Each row of the table becomes a test of its own; a row added to kSheets needs no further code.
INSTANTIATE_TEST_SUITE_P(Css, SheetCases, testing::ValuesIn(kSheets));

// A null tag, id or cls stands for an element that lacks it. The result is in the form that
// changes() writes.
struct ElementCase {
    const char* what;
    const char* sheet;
    const char* tag;
    const char* id;
    const char* cls;
    const char* result;
};

void PrintTo(const ElementCase& c, std::ostream* os) {
    *os << c.what;
}

// Colours read 01BBGGRR, so red is 010000FF and #000007 is 01070000. In the third row P#y.x stands
// first in the sheet and still wins the colour with 7 over P's 1 and #y's 2, while .x gives the
// background 4 over P's 1: the kind of selector decides, not the place in the sheet.
const ElementCase kElements[] = {
    {"a lower-case tag rule applies", "p {color:red}", "P", nullptr, nullptr, "color=010000FF"},
    {"class red beats id blue", ".x {color:red} #y {color:blue}", "P", "y", "x", "color=010000FF"},
    {"the order T, #I, T#I, .C, T.C, #I.C, T#I.C",
     "P#y.x {color:#000007} P {color:#000001;background:#000001} #y {color:#000002} .x {background:#000004}",
     "P", "y", "x", "color=01070000 background=01040000"},
    {"ids and classes compare exactly", "#Y {color:red} .X {color:red}", "P", "y", "x", ""},
    {"the last rule of one selector is used", "P {color:red} P {color:blue}", "P", nullptr, nullptr,
     "color=01FF0000"},
    {"an element without a tag takes id rules", "#y {color:red}", nullptr, "y", nullptr, "color=010000FF"},
};

class ElementCases : public testing::TestWithParam<ElementCase> {};

// The sheet has to be read into the record before selectors are applied to that same record.
// Reading it adds nothing to the result, since changes() does not look at the sheet.
TEST_P(ElementCases, AppliesTheChosenRules) {
    const ElementCase& c = GetParam();
    btk_arena* arena = arena_create(nullptr, 1024, 4);
    uiHtmlStyle style = fresh();
    std::string text = c.sheet;
    _ui_css_add_rules(arena, text.data(), &style);
    _ui_css_apply_selectors(arena, c.tag, c.id, c.cls, &style);
    EXPECT_EQ(changes(style), c.result) << c.what;
    arena_destroy(arena);
}

INSTANTIATE_TEST_SUITE_P(Css, ElementCases, testing::ValuesIn(kElements));

TEST(Css, RulesAddedLaterAreFoundToo) {
    // A STYLE in BODY adds to a sheet that HEAD has already given; lookups must still find its rules.
    btk_arena* arena = arena_create(nullptr, 1024, 4);
    uiHtmlStyle style = fresh();
    std::string head = "P {color:red} Z {x:1}";
    std::string body = "B {color:blue} A {color:green}";
    _ui_css_add_rules(arena, head.data(), &style);
    _ui_css_add_rules(arena, body.data(), &style);
    for (const char* tag : {"A", "B", "P"}) {
        // Each tag starts from a copy whose colour is still -1; using one record for all three
        // would let the first match hide a failed lookup of the others.
        uiHtmlStyle element = style;
        _ui_css_apply_selectors(arena, tag, nullptr, nullptr, &element);
        EXPECT_NE(element.text_colour, -1) << tag;
    }
    // More than one block of 64 rules.
    std::string many;
    for (int i = 0; i < 150; ++i) {
        many += ".c" + std::to_string(i) + " {color:#0000" + (i < 16 ? "0" : "") + hex(i).substr(6) + "} ";
    }
    _ui_css_add_rules(arena, many.data(), &style);
    // Two rules from the head, two from the body and 150 classes make 154.
    EXPECT_EQ(_ui_css_rule_count(arena, &style), 154);
    uiHtmlStyle element = style;
    // No rule names Q, so only the class rule can give the colour.
    _ui_css_apply_selectors(arena, "Q", nullptr, "c149", &element);
    // 149 is 0x95, so .c149 asks for #000095, and blue sits in the third byte: 0x01950000.
    EXPECT_EQ(element.text_colour, 0x01950000);
    arena_destroy(arena);
}

// The two "before" words are separate because bold set by markup is in both of them, while bold
// that comes from the base font is in the font bits alone.
struct DeclarationCase {
    const char* what;
    const char* declarations;
    uint32_t bits_before;
    uint32_t format_before;
    const char* result;
};

void PrintTo(const DeclarationCase& c, std::ostream* os) {
    *os << c.what;
}

// The weight rows turn on that difference: "normal" with 8 in both words clears both, but with 8
// in the font bits only it changes nothing. A blank ends an unquoted value, so "rgb(1, 2, 3)" is
// read as "rgb(1," and gives no colour.
const DeclarationCase kDeclarations[] = {
    {"rgb( without blanks", "color:rgb(1,2,3)", 0, 0, "color=01030201"},
    {"rgb( with blanks is cut at the blank", "color:rgb(1, 2, 3)", 0, 0, ""},
    {"a colon or = separates, names ignore case", "COLOR = navy; Background-Color:#ABC", 0, 0,
     "color=01800000 background=01CCBBAA"},
    {"DIMGREY is no colour, DIMGRAY is", "color:DIMGREY; background:dimgray", 0, 0, "background=01696969"},
    {"font-weight 600 is not bold", "font-weight:600", 8, 8, "bits=0 format=00000000 font=80000001"},
    {"font-weight 700 is bold", "font-weight:700", 0, 0, "bits=8 format=00000008 font=80000001"},
    {"weights of 100 and below or above 900 are ignored", "font-weight:100; font-weight:901", 0, 0, ""},
    {"normal undoes bold set by markup", "font-weight:normal", 8, 8, "bits=0 format=00000000 font=80000001"},
    {"normal keeps the base font's bold", "font-weight:normal", 8, 0, ""},
    {"bold on bold markup changes nothing", "font-weight:bold", 8, 8, ""},
    {"italic sets both bits", "font-style:italic", 0, 0, "bits=4 format=00000004 font=80000001"},
    {"normal undoes italic markup", "font-style:NORMAL", 4, 4, "bits=0 format=00000000 font=80000001"},
    {"decorations", "text-decoration:underline;text-decoration:line-through", 0, 0, "format=0000C000"},
    {"none clears both decorations", "text-decoration:none", 0, 0xC000, "format=00000000"},
    {"keywords ignore case", "text-align:Center; vertical-align:text-top; text-transform:uppercase", 0, 0,
     "align=2 valign=3 transform=2"},
    {"vertical middle is centred in the line", "vertical-align:middle", 0, 0, "valign=1"},
    {"decoration colour and style, border colour and collapse",
     "text-decoration-color:red; text-decoration-style:wavy; border-color:lime; border-collapse:collapse",
     0, 0, "border=0100FF00 decoration=010000FF collapse=1 style=4"},
    {"unknown properties, missing and bad values are skipped", "colour:red; color:; color; color:#12345; ;",
     0, 0, ""},
    {"a quoted value may hold blanks", "text-align:'right'", 0, 0, "align=1"},
};

class DeclarationCases : public testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationCases, ChangeTheRecord) {
    const DeclarationCase& c = GetParam();
    uiHtmlStyle style = fresh();
    style.font_bits = c.bits_before;
    style.format = c.format_before;
    // Taken after the starting bits are set, so the comparison shows what the declarations did and
    // not how the row was prepared.
    const uiHtmlStyle before = style;
    _ui_css_apply_declarations(nullptr, c.declarations, &style);
    EXPECT_EQ(changes(style, before), c.result) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Css, DeclarationCases, testing::ValuesIn(kDeclarations));

// Components outside 0 to 255 are clamped, so 300, -5 and the huge number give 255, 0 and 255, or
// 0x01FF00FF. Three digits are doubled, and with two or four digits the missing components are
// zero: "1122" is red 11, green 22, blue 0.
TEST(Css, ColourValues) {
    struct Case {
        const char* text;
        int32_t rc;
        int32_t colour;
    } cases[] = {
        {"rgb(1,2,3)", 0, 0x01030201},
        {"RGBA(1,2,3,0.5)", 0, 0x01030201},
        {"rgb(300,-5,99999999999999999999)", 0, 0x01FF00FF},
        {"rgb(1,2)", -1, -1},
        {"0F0", 0, 0x0100FF00},
        {"#0f0", 0, 0x0100FF00},
        {"#112233", 0, 0x01332211},
        {"1122", 0, 0x01002211},
        {"#11", 0, 0x01000011},
        {"#12345", -1, -1},
        {"#", -1, -1},
        {"", -1, -1},
        {"AliceBlue", 0, 0x01FFF8F0},
        {"crimson", 0, 0x013C14DC},
        {"DarkOrange", 0, 0x01008CFF},
        {"LIGHTGREY", 0, 0x01D3D3D3},
        {"lightgray", -1, -1},
        {"grey", -1, -1},
        {"gray", 0, 0x01808080},
        {"white", 0, 0x01FFFFFF},
        {"bad", 0, 0x01DDAABB}, // not a name but three hexadecimal digits
        {"nonsense", -1, -1},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // Neither a valid result nor the -1 of a failure, so a call that leaves the output
        // untouched is noticed.
        int32_t colour = 5;
        EXPECT_EQ(_ui_html_parse_colour(text.data(), &colour), c.rc) << c.text;
        EXPECT_EQ(colour, c.colour) << c.text;
    }
    int32_t colour = 0;
    EXPECT_EQ(_ui_html_parse_colour(nullptr, &colour), -1);
    // The text is upper-cased in place, so a caller has to pass memory that may be written and
    // must expect it changed.
    std::string lower = "#abcdef";
    _ui_html_parse_colour(lower.data(), &colour);
    EXPECT_EQ(lower, "#ABCDEF");
}

TEST(Css, SheetFilesResolveOnlyBelowTheDocumentsFolder) {
    namespace fs = std::filesystem;
    const fs::path base = fs::absolute("doc");
    fs::create_directories(base / "sub");
    // Each stream is a temporary that is destroyed, and so flushed and closed, at the end of its
    // statement; the files are complete before the first load.
    std::ofstream(base / "s.css") << "P {color:red}";
    std::ofstream(base / "sub" / "t.css") << "B {color:red}";
    // This file really exists beside the folder, so the names that lead to it fail because they
    // leave the folder and not because nothing is there.
    std::ofstream(fs::absolute("outside.css")) << "I {color:red}";
    // Names are judged after decoding: "s%2ecss" becomes s.css and loads, while
    // "%2e%2e%2foutside.css" becomes ../outside.css and is refused like the plain spelling. A
    // backslash counts as a separator in both directions.
    struct Case {
        const char* name;
        int32_t rc;
    } cases[] = {
        {"s.css", 0},         {"sub/t.css", 0},        {"sub\\t.css", 0},      {"s%2ecss", 0},
        {"../outside.css", -1}, {"%2e%2e%2foutside.css", -1}, {"sub/../../outside.css", -1},
        {"..\\outside.css", -1}, {"a%00.css", -1}, {"/tmp/a.css", -1}, {"\\\\server\\share\\a.css", -1},
        {"c:s.css", -1}, {"file:s.css", -1}, {"missing.css", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        btk_arena* arena = arena_create(nullptr, 1024, 4);
        uiHtmlStyle style = fresh();
        EXPECT_EQ(_ui_css_load_sheet(arena, base.c_str(), c.name, &style), c.rc) << c.name;
        // Both files that load hold one rule, and a refused name must leave the sheet empty.
        EXPECT_EQ(_ui_css_rule_count(arena, &style), c.rc == 0 ? 1 : 0) << c.name;
        arena_destroy(arena);
    }
    // The returned name is allocated for the caller, who frees it.
    char* joined = _ui_html_resolve_name("", "a%20b.css");
    EXPECT_STREQ(joined, "a b.css");
    freemem_and_clear(&joined);
    uiHtmlStyle style = fresh();
    // The same file loads with an arena in the loop above, so the failure here comes from the null
    // arena alone.
    EXPECT_EQ(_ui_css_load_sheet(nullptr, base.c_str(), "s.css", &style), -1) << "a sheet file needs the arena";
}

} // namespace
