// Style sheets: reading rules, choosing them for an element, applying declarations, and colours.
#include "ui/native/html/css.h"

#include "ui/native/html/html_doc.h"
#include "ui/native/html/html_internal.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/resolve.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "pfa/pfa_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

using namespace ui_html;

namespace {

constexpr int32_t kRuleGrowth = 64;

struct NamedColour {
    const char* name;
    uint32_t value;
};

// The colour keywords of CSS 3 in upper case, sorted; the spellings DARKGREY, DARKSLATEGREY,
// DIMGREY, GREY, LIGHTGRAY, LIGHTSLATEGREY and SLATEGREY are not among them.
constexpr NamedColour kColours[] = {
    {"ALICEBLUE", 0x01FFF8F0}, {"ANTIQUEWHITE", 0x01D7EBFA}, {"AQUA", 0x01FFFF00},
    {"AQUAMARINE", 0x01D4FF7F}, {"AZURE", 0x01FFFFF0}, {"BEIGE", 0x01DCF5F5}, {"BISQUE", 0x01C4E4FF},
    {"BLACK", 0x01000000}, {"BLANCHEDALMOND", 0x01CDEBFF}, {"BLUE", 0x01FF0000}, {"BLUEVIOLET", 0x01E22B8A},
    {"BROWN", 0x012A2AA5}, {"BURLYWOOD", 0x0187B8DE}, {"CADETBLUE", 0x01A09E5F}, {"CHARTREUSE", 0x0100FF7F},
    {"CHOCOLATE", 0x011E69D2}, {"CORAL", 0x01507FFF}, {"CORNFLOWERBLUE", 0x01ED9564},
    {"CORNSILK", 0x01DCF8FF}, {"CRIMSON", 0x013C14DC}, {"CYAN", 0x01FFFF00}, {"DARKBLUE", 0x018B0000},
    {"DARKCYAN", 0x018B8B00}, {"DARKGOLDENROD", 0x010B86B8}, {"DARKGRAY", 0x01A9A9A9},
    {"DARKGREEN", 0x01006400}, {"DARKKHAKI", 0x016BB7BD}, {"DARKMAGENTA", 0x018B008B},
    {"DARKOLIVEGREEN", 0x012F6B55}, {"DARKORANGE", 0x01008CFF}, {"DARKORCHID", 0x01CC3299},
    {"DARKRED", 0x0100008B}, {"DARKSALMON", 0x017A96E9}, {"DARKSEAGREEN", 0x018FBC8F},
    {"DARKSLATEBLUE", 0x018B3D48}, {"DARKSLATEGRAY", 0x014F4F2F}, {"DARKTURQUOISE", 0x01D1CE00},
    {"DARKVIOLET", 0x01D30094}, {"DEEPPINK", 0x019314FF}, {"DEEPSKYBLUE", 0x01FFBF00},
    {"DIMGRAY", 0x01696969}, {"DODGERBLUE", 0x01FF901E}, {"FIREBRICK", 0x012222B2},
    {"FLORALWHITE", 0x01F0FAFF}, {"FORESTGREEN", 0x01228B22}, {"FUCHSIA", 0x01FF00FF},
    {"GAINSBORO", 0x01DCDCDC}, {"GHOSTWHITE", 0x01FFF8F8}, {"GOLD", 0x0100D7FF}, {"GOLDENROD", 0x0120A5DA},
    {"GRAY", 0x01808080}, {"GREEN", 0x01008000}, {"GREENYELLOW", 0x012FFFAD}, {"HONEYDEW", 0x01F0FFF0},
    {"HOTPINK", 0x01B469FF}, {"INDIANRED", 0x015C5CCD}, {"INDIGO", 0x0182004B}, {"IVORY", 0x01F0FFFF},
    {"KHAKI", 0x018CE6F0}, {"LAVENDER", 0x01FAE6E6}, {"LAVENDERBLUSH", 0x01F5F0FF},
    {"LAWNGREEN", 0x0100FC7C}, {"LEMONCHIFFON", 0x01CDFAFF}, {"LIGHTBLUE", 0x01E6D8AD},
    {"LIGHTCORAL", 0x018080F0}, {"LIGHTCYAN", 0x01FFFFE0}, {"LIGHTGOLDENRODYELLOW", 0x01D2FAFA},
    {"LIGHTGREEN", 0x0190EE90}, {"LIGHTGREY", 0x01D3D3D3}, {"LIGHTPINK", 0x01C1B6FF},
    {"LIGHTSALMON", 0x017AA0FF}, {"LIGHTSEAGREEN", 0x01AAB220}, {"LIGHTSKYBLUE", 0x01FACE87},
    {"LIGHTSLATEGRAY", 0x01998877}, {"LIGHTSTEELBLUE", 0x01DEC4B0}, {"LIGHTYELLOW", 0x01E0FFFF},
    {"LIME", 0x0100FF00}, {"LIMEGREEN", 0x0132CD32}, {"LINEN", 0x01E6F0FA}, {"MAGENTA", 0x01FF00FF},
    {"MAROON", 0x01000080}, {"MEDIUMAQUAMARINE", 0x01AACD66}, {"MEDIUMBLUE", 0x01CD0000},
    {"MEDIUMORCHID", 0x01D355BA}, {"MEDIUMPURPLE", 0x01DB7093}, {"MEDIUMSEAGREEN", 0x0171B33C},
    {"MEDIUMSLATEBLUE", 0x01EE687B}, {"MEDIUMSPRINGGREEN", 0x019AFA00}, {"MEDIUMTURQUOISE", 0x01CCD148},
    {"MEDIUMVIOLETRED", 0x018515C7}, {"MIDNIGHTBLUE", 0x01701919}, {"MINTCREAM", 0x01FAFFF5},
    {"MISTYROSE", 0x01E1E4FF}, {"MOCCASIN", 0x01B5E4FF}, {"NAVAJOWHITE", 0x01ADDEFF}, {"NAVY", 0x01800000},
    {"OLDLACE", 0x01E6F5FD}, {"OLIVE", 0x01008080}, {"OLIVEDRAB", 0x01238E6B}, {"ORANGE", 0x0100A5FF},
    {"ORANGERED", 0x010045FF}, {"ORCHID", 0x01D670DA}, {"PALEGOLDENROD", 0x01AAE8EE},
    {"PALEGREEN", 0x0198FB98}, {"PALETURQUOISE", 0x01EEEEAF}, {"PALEVIOLETRED", 0x019370DB},
    {"PAPAYAWHIP", 0x01D5EFFF}, {"PEACHPUFF", 0x01B9DAFF}, {"PERU", 0x013F85CD}, {"PINK", 0x01CBC0FF},
    {"PLUM", 0x01DDA0DD}, {"POWDERBLUE", 0x01E6E0B0}, {"PURPLE", 0x01800080}, {"RED", 0x010000FF},
    {"ROSYBROWN", 0x018F8FBC}, {"ROYALBLUE", 0x01E16941}, {"SADDLEBROWN", 0x0113458B},
    {"SALMON", 0x017280FA}, {"SANDYBROWN", 0x0160A4F4}, {"SEAGREEN", 0x01578B2E}, {"SEASHELL", 0x01EEF5FF},
    {"SIENNA", 0x012D52A0}, {"SILVER", 0x01C0C0C0}, {"SKYBLUE", 0x01EBCE87}, {"SLATEBLUE", 0x01CD5A6A},
    {"SLATEGRAY", 0x01908070}, {"SNOW", 0x01FAFAFF}, {"SPRINGGREEN", 0x017FFF00}, {"STEELBLUE", 0x01B48246},
    {"TAN", 0x018CB4D2}, {"TEAL", 0x01808000}, {"THISTLE", 0x01D8BFD8}, {"TOMATO", 0x014763FF},
    {"TURQUOISE", 0x01D0E040}, {"VIOLET", 0x01EE82EE}, {"WHEAT", 0x01B3DEF5}, {"WHITE", 0x01FFFFFF},
    {"WHITESMOKE", 0x01F5F5F5}, {"YELLOW", 0x0100FFFF}, {"YELLOWGREEN", 0x0132CD9A},
};

bool letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// White space and comments; an unclosed comment runs to the end.
char* skip(char* p) {
    for (;;) {
        while (*p && is_space(static_cast<unsigned char>(*p))) {
            ++p;
        }
        if (p[0] != '/' || p[1] != '*') {
            return p;
        }
        char* close = std::strstr(p + 2, "*/");
        if (close == nullptr) {
            return p + std::strlen(p);
        }
        p = close + 2;
    }
}

// The "}" that ends a declaration block, passing over comments; null when there is none.
char* block_end(char* p) {
    while (*p) {
        if (p[0] == '/' && p[1] == '*') {
            char* close = std::strstr(p + 2, "*/");
            if (close == nullptr) {
                return nullptr;
            }
            p = close + 2;
        } else if (*p == '}') {
            return p;
        } else {
            ++p;
        }
    }
    return nullptr;
}

// Upper-cases the tag part of a selector: before the first "#", else before the first ".".
void upper_tag_part(char* selector) {
    char* end = std::strchr(selector, '#');
    if (end == nullptr) {
        end = std::strchr(selector, '.');
    }
    if (end == nullptr) {
        upper_in_place(selector);
        return;
    }
    const char kept = *end;
    *end = 0;
    upper_in_place(selector);
    const size_t length = std::strlen(selector);
    *end = kept;
    if (selector + length != end) {
        std::memmove(selector + length, end, std::strlen(end) + 1);
    }
}

uiCssRule* find_rule(btk_arena* arena, const uiHtmlStyle* style, const char* selector) {
    const int32_t count = array_count(arena, &style->sheet);
    uiCssRule* begin = style->sheet;
    uiCssRule* end = begin + count;
    // Of rules with one selector the last one read is used.
    uiCssRule* after = std::upper_bound(begin, end, selector, [](const char* key, const uiCssRule& rule) {
        return std::strcmp(key, rule.selector) < 0;
    });
    if (after == begin || std::strcmp((after - 1)->selector, selector) != 0) {
        return nullptr;
    }
    return after - 1;
}

void add_rule(btk_arena* arena, uiHtmlStyle* style, char* selector, char* declarations) {
    const int32_t count = array_count(arena, &style->sheet);
    uiCssRule* begin = style->sheet;
    const int32_t index = int32_t(std::upper_bound(begin, begin + count, selector,
                                                   [](const char* key, const uiCssRule& rule) {
                                                       return std::strcmp(key, rule.selector) < 0;
                                                   }) -
                                  begin);
    const uiCssRule rule{selector, declarations};
    array_insert(arena, &style->sheet, sizeof(uiCssRule), kRuleGrowth, index, &rule);
}


// A keyword of `names` gives the value of the same position; -1 when none matches.
template <size_t N>
int32_t keyword(const char* value, const char* const (&names)[N], const int32_t (&values)[N]) {
    for (size_t i = 0; i < N; ++i) {
        if (is(value, names[i])) {
            return values[i];
        }
    }
    return -1;
}


void font_weight(char* value, uiHtmlStyle* style) {
    const uint32_t before = style->font_bits;
    if (style->format & UI_HTML_BOLD_BY_MARKUP) {
        if (is(value, "NORMAL")) {
            style->format &= ~UI_HTML_BOLD_BY_MARKUP;
            style->font_bits &= ~UI_HTML_FONT_BOLD;
        }
    } else if (is(value, "BOLD")) {
        style->format |= UI_HTML_BOLD_BY_MARKUP;
        style->font_bits |= UI_HTML_FONT_BOLD;
    }
    if (value[0] >= '0' && value[0] <= '9') {
        int32_t weight = 0;
        for (const char* p = value; *p >= '0' && *p <= '9' && weight <= 900; ++p) {
            weight = weight * 10 + (*p - '0');
        }
        if (weight > 100 && weight <= 900) {
            if ((weight + 50) / 100 > 6) {
                style->format |= UI_HTML_BOLD_BY_MARKUP;
                style->font_bits |= UI_HTML_FONT_BOLD;
            } else {
                style->format &= ~UI_HTML_BOLD_BY_MARKUP;
                style->font_bits &= ~UI_HTML_FONT_BOLD;
            }
        }
    }
    if (style->font_bits != before) {
        style->font = UI_HTML_NO_HANDLE;
    }
}

void font_style(const char* value, uiHtmlStyle* style) {
    const uint32_t before = style->font_bits;
    if (style->format & UI_HTML_ITALIC_BY_MARKUP) {
        if (is(value, "NORMAL")) {
            style->format &= ~UI_HTML_ITALIC_BY_MARKUP;
            style->font_bits &= ~UI_HTML_FONT_ITALIC;
        }
    } else if (is(value, "ITALIC")) {
        style->format |= UI_HTML_ITALIC_BY_MARKUP;
        style->font_bits |= UI_HTML_FONT_ITALIC;
    }
    if (style->font_bits != before) {
        style->font = UI_HTML_NO_HANDLE;
    }
}

void text_decoration(const char* value, uiHtmlStyle* style) {
    if (is(value, "NONE")) {
        style->format &= ~(UI_HTML_UNDERLINE | UI_HTML_LINE_THROUGH);
    } else if (is(value, "UNDERLINE")) {
        style->format |= UI_HTML_UNDERLINE;
    } else if (is(value, "LINE-THROUGH")) {
        style->format |= UI_HTML_LINE_THROUGH;
    }
}

void apply_property(const char* name, char* value, uiHtmlStyle* style) {
    if (is(name, "background") || is(name, "background-color")) {
        set_colour(value, &style->background_colour);
    } else if (is(name, "border-color")) {
        set_colour(value, &style->border_colour);
    } else if (is(name, "color")) {
        set_colour(value, &style->text_colour);
    } else if (is(name, "text-decoration-color")) {
        set_colour(value, &style->decoration_colour);
    } else if (is(name, "border-collapse")) {
        const int32_t v = keyword(value, {"SEPARATE", "INITIAL", "INHERIT", "COLLAPSE"}, {0, 0, 0, 1});
        if (v >= 0) {
            style->border_collapse = v;
        }
    } else if (is(name, "font-style")) {
        font_style(value, style);
    } else if (is(name, "font-weight")) {
        font_weight(value, style);
    } else if (is(name, "text-align")) {
        const int32_t v = keyword(value, {"LEFT", "JUSTIFY", "RIGHT", "CENTER", "ABSCENTER", "MIDDLE"},
                                  {0, 0, 1, 2, 2, 2});
        if (v >= 0) {
            style->align = v;
        }
    } else if (is(name, "text-decoration")) {
        text_decoration(value, style);
    } else if (is(name, "text-decoration-style")) {
        const int32_t v = keyword(value, {"SOLID", "DOUBLE", "DOTTED", "DASHED", "WAVY"}, {0, 1, 2, 3, 4});
        if (v >= 0) {
            style->decoration_style = v;
        }
    } else if (is(name, "text-transform")) {
        const int32_t v = keyword(value, {"NONE", "INITIAL", "INHERIT", "CAPITALIZE", "UPPERCASE", "LOWERCASE"},
                                  {0, 0, 0, 1, 2, 3});
        if (v >= 0) {
            style->transform = v;
        }
    } else if (is(name, "vertical-align")) {
        const int32_t v = keyword(value, {"TOP", "TEXT-TOP", "BOTTOM", "TEXT-BOTTOM", "BASELINE", "CENTER", "ABSCENTER", "MIDDLE"},
                                  {3, 3, 4, 0, 0, 1, 1, 1});
        if (v >= 0) {
            style->valign = v;
        }
    }
}


// Three numbers separated by commas, each as the C library's "%d" reads it but saturating.
bool read_components(const char* p, int32_t out[3]) {
    for (int i = 0; i < 3; ++i) {
        while (is_space(static_cast<unsigned char>(*p))) {
            ++p;
        }
        bool negative = false;
        if (*p == '+' || *p == '-') {
            negative = *p == '-';
            ++p;
        }
        if (*p < '0' || *p > '9') {
            return false;
        }
        int32_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            value = value > 255 ? 256 : value * 10 + (*p - '0');
        }
        out[i] = negative ? 0 : std::min(value, 255);
        if (i < 2) {
            if (*p != ',') {
                return false;
            }
            ++p;
        }
    }
    return true;
}

} // namespace

int32_t _ui_html_parse_colour(char* text, int32_t* colour) {
    *colour = -1;
    if (text == nullptr || *text == 0) {
        return -1;
    }
    if (letter(*text)) {
        const auto* end = std::end(kColours);
        const auto* found = std::lower_bound(std::begin(kColours), end, text, [](const NamedColour& c, const char* key) {
            return btk_stricmp(c.name, key) < 0;
        });
        if (found != end && btk_stricmp(found->name, text) == 0) {
            *colour = int32_t(found->value);
            return 0;
        }
    }
    char* digits = text[0] == '#' ? text + 1 : text;
    bool all_hex = true;
    for (char* p = digits; *p; ++p) {
        if (*p >= 'a' && *p <= 'f') {
            *p = char(*p - 32);
        }
        if (hex_value(*p) < 0) {
            all_hex = false;
            break;
        }
    }
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    if (all_hex) {
        const size_t n = std::strlen(digits);
        auto pair = [&](size_t at) { return hex_value(digits[at]) * 16 + hex_value(digits[at + 1]); };
        if (n == 6) {
            r = pair(0), g = pair(2), b = pair(4);
        } else if (n == 4) {
            r = pair(0), g = pair(2);
        } else if (n == 2) {
            r = pair(0);
        } else if (n == 3) {
            r = hex_value(digits[0]) * 17, g = hex_value(digits[1]) * 17, b = hex_value(digits[2]) * 17;
        } else {
            return -1;
        }
    } else {
        int32_t c[3];
        if (btk_strnicmp(text, "RGB(", 4) == 0) {
            if (!read_components(text + 4, c)) {
                return -1;
            }
        } else if (btk_strnicmp(text, "RGBA(", 5) == 0) {
            if (!read_components(text + 5, c)) {
                return -1;
            }
        } else {
            return -1;
        }
        r = c[0], g = c[1], b = c[2];
    }
    *colour = 0x01000000 + b * 65536 + g * 256 + r;
    return 0;
}

void _ui_css_add_rules(btk_arena* arena, char* text, uiHtmlStyle* style) {
    if (text == nullptr) {
        return;
    }
    char* p = text;
    for (;;) {
        p = skip(p);
        if (!*p) {
            return;
        }
        char* selector = p;
        while (*p && !is_space(static_cast<unsigned char>(*p))) {
            ++p;
        }
        if (!*p) {
            return;
        }
        *p++ = 0;
        p = skip(p);
        if (*p != '{') {
            // Only the last simple selector before "{" forms a rule.
            continue;
        }
        char* declarations = p + 1;
        char* close = block_end(declarations);
        if (close == nullptr) {
            return;
        }
        *close = 0;
        p = close + 1;
        if (char* colon = std::strchr(selector, ':')) {
            *colon = 0;
            if (colon[1]) {
                continue;
            }
        }
        upper_tag_part(selector);
        add_rule(arena, style, selector, declarations);
    }
}

int32_t _ui_css_load_sheet(btk_arena* arena, const char* base_dir, const char* file_name, uiHtmlStyle* style) {
    if (arena == nullptr) {
        return -1;
    }
    char* path = _ui_html_resolve_name(base_dir, file_name);
    if (path == nullptr) {
        return -1;
    }
    char* contents = nullptr;
    int32_t size = 0;
    const int32_t rc = pfa_read_whole_file_by_name(path, "r", 0, &contents, &size, nullptr);
    freemem_and_clear(&path);
    if (rc != 0 || contents == nullptr) {
        freemem_and_clear(&contents);
        return -1;
    }
    char* text = copy_bytes(arena, contents, int32_t(std::strlen(contents)));
    freemem_and_clear(&contents);
    _ui_css_add_rules(arena, text, style);
    return 0;
}

void _ui_css_apply_selectors(btk_arena* arena, const char* tag, const char* id, const char* cls,
                             uiHtmlStyle* style) {
    if (style->sheet == nullptr) {
        return;
    }
    std::string candidates[7];
    int n = 0;
    const bool has_tag = tag != nullptr && *tag;
    if (has_tag) {
        candidates[n++] = tag;
    }
    if (id != nullptr && *id) {
        candidates[n++] = std::string("#") + id;
        if (has_tag) {
            candidates[n++] = std::string(tag) + "#" + id;
        }
    }
    if (cls != nullptr && *cls) {
        const int earlier = n;
        candidates[n++] = std::string(".") + cls;
        for (int i = 0; i < earlier; ++i) {
            candidates[n++] = candidates[i] + "." + cls;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (const uiCssRule* rule = find_rule(arena, style, candidates[i].c_str())) {
            _ui_css_apply_declarations(arena, rule->declarations, style);
        }
    }
}

void _ui_css_apply_declarations(btk_arena* arena, const char* text, uiHtmlStyle* style) {
    if (text == nullptr) {
        return;
    }
    const char* p = text;
    for (;;) {
        const char* semi = std::strchr(p, ';');
        const char* end = semi != nullptr ? semi : p + std::strlen(p);
        const char* position = p;
        uiMarkupAttribute pair{};
        if (markup_read_attribute(arena, &position, end, 1, &pair)) {
            if (*pair.value) {
                apply_property(pair.name, pair.value, style);
            }
            markup_free_attribute(arena, &pair);
        }
        if (semi == nullptr) {
            return;
        }
        p = semi + 1;
    }
}

int32_t _ui_css_rule_count(btk_arena* arena, const uiHtmlStyle* style) {
    return array_count(arena, &style->sheet);
}

void _ui_css_free_sheet(btk_arena* arena, uiHtmlStyle* style) {
    array_free(arena, &style->sheet);
}
