// The tag handlers and the walk of the element tree that calls them.
#include "ui/native/html/tags.h"

#include "ui/native/html/css.h"
#include "ui/native/html/document.h"
#include "ui/native/html/html_internal.h"
#include "ui/native/html/html_text.h"
#include "ui/native/html/markup.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/images.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace ui_html;

namespace {

// The build in progress: the arena that holds style sheets and their texts, and the nesting depth.
btk_arena* g_arena = nullptr;
// The arena and the depth are plain globals. _ui_html_build_boxes sets and restores them, so a
// build started inside another leaves the outer one intact, but two threads must not build at the
// same time.
int32_t g_depth = 0;

// These are colour indexes, not RGB values: saturation() looks up a colour without the 0x01000000
// bit through _ui_get_color_by_index.
constexpr int32_t kLinkColour = 42;
constexpr int32_t kDarkBorder = 18;
constexpr int32_t kLightBorder = 17;
constexpr int32_t kLighterBorder = 16;
constexpr int32_t kRuleColour = 18;
constexpr const char* kMonospace = "courier new, courier";

using Handler = int (*)(uiMarkupNode*, uiHtmlStyle*, uiHtmlBox**);

// The boxes that hold text and blocks: those a paragraph may go into.
bool block_container(const uiHtmlBox* box) {
    return box != nullptr && _ui_html_may_hold(box, UI_HTML_BOX_PARAGRAPH);
}

// Line ends and breaks may also stand directly in a list, between its items, so lists are admitted
// here beside the boxes that take a paragraph.
bool block_or_list(const uiHtmlBox* box) {
    return block_container(box) || (box != nullptr && box->type == UI_HTML_BOX_LIST);
}

// Null means that the element lacks the attribute. The text belongs to the markup node, so callers
// must not free it.
char* attr(const uiMarkupNode* node, const char* name) {
    uiMarkupAttribute* pair = markup_find_attribute(node, name);
    return pair != nullptr ? pair->value : nullptr;
}


// Handlers write only what differs from zero: a list's counter starts at 0 this way, while fields
// whose neutral value is -1, such as a cell's min_width, have to be set by hand.
uiHtmlBox templ(int32_t type) {
    uiHtmlBox box{};
    box.type = type;
    return box;
}

// A length in document pixels for the zoom and the display; values below 1 stay as they are.
int32_t scaled(const uiHtmlStyle* style, int32_t value) {
    if (value < 1) {
        return value;
    }
    // The product is taken in 64 bits and capped well below INT32_MAX, which leaves headroom for
    // the display factor. A value of 10 at zoom 150 becomes 15 before that factor. A value of 1 at
    // zoom 50 becomes 0 and is raised to at least 1, so a thin border does not vanish.
    const int64_t zoomed = std::min<int64_t>(int64_t(value) * style->zoom / 100, INT32_MAX / 4);
    return std::max(1, _ui_scaled_pixels(int32_t(zoomed)));
}


// Handlers give their children a copy of the style, so fonts and colours end with the element.
// These two fields describe the boxes made so far rather than the look, so they must flow on to
// the next sibling: whether a lone space may follow, and whether a following block has to put a
// gap before itself.
void pass_back(uiHtmlStyle* parent, const uiHtmlStyle& copy) {
    parent->space_allowed = copy.space_allowed;
    parent->line_open = copy.line_open;
}

// Searched from the end, because callers look for a box they have just added. Gives -1 when the
// box is not a child of the holder.
int32_t index_of(const uiHtmlBox* holder, const uiHtmlBox* box) {
    const int32_t n = _ui_html_child_count(holder);
    for (int32_t i = n; i-- > 0;) {
        if (holder->children[i] == box) {
            return i;
        }
    }
    return -1;
}

uiHtmlBox* last_child(const uiHtmlBox* box) {
    const int32_t n = _ui_html_child_count(box);
    return n > 0 ? box->children[n - 1] : nullptr;
}

// Ends the line without leaving a gap. line_open therefore becomes 1: a block that follows still
// adds its own line end and break.
void _ui_html_end_line(uiHtmlStyle* style, uiHtmlBox** current) {
    if (!block_or_list(*current)) {
        return;
    }
    const uiHtmlBox t = templ(UI_HTML_BOX_LINE_END);
    _ui_html_new_box(current, &t);
    style->space_allowed = 0;
    style->line_open = 1;
}

uiHtmlBox break_template(uiHtmlStyle* style) {
    uiHtmlBox t = templ(UI_HTML_BOX_BREAK);
    t.u.line_break.style = style->style;
    t.u.line_break.style_part = style->style_part;
    t.u.line_break.style_state = style->style_state;
    t.u.line_break.font = _ui_html_font(style);
    return t;
}

// Adds the gap between blocks and records it with line_open 0, so the next block does not add a
// second one. After a heading, which ends in such a break, a paragraph starts with neither a line
// end nor another break.
void _ui_html_break_box(uiHtmlStyle* style, uiHtmlBox** current) {
    if (!block_or_list(*current)) {
        return;
    }
    const uiHtmlBox t = break_template(style);
    _ui_html_new_box(current, &t);
    style->space_allowed = 0;
    style->line_open = 0;
}

// A paragraph box with the element's children; -1 (and no box) when it stayed empty.
int _ui_html_paragraph(uiMarkupNode* element, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlBox* holder = *current;
    // Paragraphs do not nest: one that starts inside another climbs out and becomes its sibling.
    // *current moves along, so text after it goes into the holder and not back into the outer
    // paragraph.
    while (holder != nullptr && holder->type == UI_HTML_BOX_PARAGRAPH && holder->parent != nullptr) {
        holder = holder->parent;
    }
    if (!_ui_html_may_hold(holder, UI_HTML_BOX_PARAGRAPH)) {
        return -1;
    }
    *current = holder;
    uiHtmlBox t = templ(UI_HTML_BOX_PARAGRAPH);
    t.u.paragraph.align = style->align;
    uiHtmlBox* box = _ui_html_new_box(&holder, &t);
    uiHtmlBox* inner = box;
    style->space_allowed = 0;
    _ui_html_do_children(element, style, &inner);
    style->space_allowed = 0;
    style->line_open = 1;
    // Happens also when the only content was a nested paragraph, which climbed out into the
    // holder. The box is looked up again by address, because the children may have added boxes
    // after it.
    if (_ui_html_child_count(box) == 0) {
        _ui_html_remove_boxes(holder, index_of(holder, box), 1);
        return -1;
    }
    // A child moved the place for new boxes, for example a nested paragraph that climbed out. The
    // caller has to continue there to keep the document's order.
    if (inner != box) {
        *current = inner;
    }
    return 0;
}

// A run's text cut wherever the fallback font that can show a character changes; each piece owns its
// text. Without fallback fonts the text is one piece.
struct FontPiece {
    char16_t* text;
    DBHandle fallback;
};

std::vector<FontPiece> FontPieces(char16_t* text, const uiHtmlStyle* style) {
    // Here the caller's buffer itself becomes the one piece; otherwise it is freed at the end,
    // after the pieces were copied out of it. Either way the caller gives the text away and must
    // use only the pieces.
    if (style->fallback <= 0 || style->fallback_data == nullptr || text[0] == 0) {
        return {{text, DB_NULL_HANDLE}};
    }
    std::vector<FontPiece> pieces;
    const char16_t* start = text;
    DBHandle current = _ui_font_for_char(text[0], style->fallback, style->fallback_data);
    // The terminator is visited too, since it closes the last piece. With "abcd" where c and d
    // need another fallback font than a and b, the cut comes at c, and the pieces are "ab" and
    // "cd".
    for (const char16_t* at = text + 1;; ++at) {
        const DBHandle next =
            *at != 0 ? _ui_font_for_char(*at, style->fallback, style->fallback_data) : DB_NULL_HANDLE;
        if (*at == 0 || next != current) {
            const size_t n = size_t(at - start);
            auto* piece = static_cast<char16_t*>(getmem(int32_t((n + 1) * sizeof(char16_t))));
            std::copy(start, at, piece);
            piece[n] = 0;
            pieces.push_back({piece, current});
            start = at;
            current = next;
        }
        if (*at == 0) {
            break;
        }
    }
    freemem_and_clear(&text);
    return pieces;
}

// The run's own font unless its piece needs a fallback: then the fallback's face in the run's style
// and size.
int32_t PieceFont(int32_t font, DBHandle fallback) {
    if (fallback == DB_NULL_HANDLE || font == UI_HTML_NO_HANDLE) {
        return font;
    }
    // When no merged font can be had, the piece keeps the run's own font, so it is still drawn.
    const DBHandle merged = _ui_font_for_segment(DBHandle(font), fallback);
    return merged != DB_NULL_HANDLE ? int32_t(merged) : font;
}

void do_segment(const char* begin, const char* end, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlBox* box = *current;
    // White space between tags arrives as a lone space. It is dropped at the start of a container
    // and after another space, so "<b>a</b> <i> </i>b" shows one space between the letters.
    const bool single_space = end - begin == 1 && is_space(uint8_t(*begin));
    if (single_space && (_ui_html_child_count(box) == 0 || !style->space_allowed)) {
        return;
    }
    // At the start of a line leading spaces would show as an indent, so they are stripped when
    // nothing, a line-breaking box or a floating box comes before. Text that must not wrap, such
    // as preformatted text, keeps them.
    if (style->wrap && begin < end && is_space(uint8_t(*begin))) {
        const uiHtmlBox* last = last_child(box);
        if (last == nullptr || last->breaks_line != 0 || last->float_side != -1) {
            while (begin < end && is_space(uint8_t(*begin))) {
                ++begin;
            }
        }
    }
    if (begin == end) {
        return;
    }
    // The segment may end in the middle of the node's text, so it is copied to get a terminator
    // for the conversion.
    const std::string bytes(begin, end);
    int32_t reorder = 0;
    char16_t* text = _ui_html_convert_text(style, bytes.c_str(), &reorder);
    if (text == nullptr) {
        return;
    }
    const int32_t font = _ui_html_font(style);
    // The conversion reports whether the text needs visual reordering. This bit on a run is what
    // makes _ui_html_reorder_line look at its line at all.
    const uint32_t format = style->format | (reorder ? UI_HTML_REORDER : 0);
    // One run is made per font piece, and each run takes over its piece's text. All of them share
    // the style fields and the attributes, so a cut for fonts does not split a link.
    for (const FontPiece& piece : FontPieces(text, style)) {
        uiHtmlBox t = templ(UI_HTML_BOX_TEXT);
        uiHtmlTextFields& f = t.u.text;
        f.style = style->style;
        f.style_part = style->style_part;
        f.style_state = style->style_state;
        f.colour = style->text_colour;
        f.background_colour = style->background_colour;
        f.decoration_colour = style->decoration_colour;
        f.font = PieceFont(font, piece.fallback);
        f.format = format;
        f.thickness = std::max(1, _ui_scaled_pixels(std::max(1, style->zoom / 100)));
        f.decoration_style = style->decoration_style;
        f.selection_start = -1;
        f.selection_end = -1;
        f.text = piece.text;
        f.wrap = style->wrap;
        uiHtmlBox* run = _ui_html_new_box(current, &t);
        run->breaks_line = 0;
        _ui_html_copy_attrs(run, style);
    }
    // A lone space that was kept forbids the next one; any other text allows it.
    style->space_allowed = single_space ? 0 : 1;
    style->line_open = 1;
}

// Text runs go only into block containers; preformatted text breaks at each line feed.
void _ui_html_do_text(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    if (!block_container(*current)) {
        return;
    }
    const char* p = node->name;
    const char* end = p + std::strlen(p);
    // Outside preformatted text the node is one segment, and line feeds get no treatment here.
    if (!style->pre) {
        do_segment(p, end, style, current);
        return;
    }
    for (;;) {
        const char* line_end = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        do_segment(p, line_end != nullptr ? line_end : end, style, current);
        if (line_end == nullptr) {
            return;
        }
        p = line_end + 1;
        // A feed at the very end adds no break: "a\nb\n" gives a, a break and b, and the last
        // round gets an empty segment, which do_segment ignores. "a\n\nb" gives two breaks with
        // nothing between them.
        if (p < end) {
            _ui_html_break_box(style, current);
        }
    }
}

// Common attributes, the children, and the result fields handed back.
int inline_children(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlStyle& copy, uiHtmlBox** current) {
    // The attributes are read into the copy after the calling handler made its own changes, so
    // style sheet rules and a STYLE attribute can override what the tag implies, such as a link's
    // colour. BODY, TABLE and the cells work the other way round: they read their own attributes
    // after this step.
    _ui_html_common_attrs(node, &copy);
    _ui_html_do_children(node, &copy, current);
    pass_back(style, copy);
    return 0;
}

int tag_ignore(uiMarkupNode*, uiHtmlStyle*, uiHtmlBox**) {
    return 0;
}

// Bold or italic by markup: the font bit (a new font unless it was set already) and the markup bit.
int font_bit(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current, uint32_t font_bit, uint32_t markup_bit) {
    uiHtmlStyle copy = *style;
    // Clearing the handle makes the next run get a font for the changed style. When the bit was
    // already set, as for bold inside bold, the present font still fits and is kept.
    if (!(copy.font_bits & font_bit)) {
        copy.font_bits |= font_bit;
        copy.font = UI_HTML_NO_HANDLE;
    }
    copy.format |= markup_bit;
    return inline_children(node, style, copy, current);
}

int _ui_html_tag_bold(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return font_bit(node, style, current, UI_HTML_FONT_BOLD, UI_HTML_BOLD_BY_MARKUP);
}

int _ui_html_tag_italic(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return font_bit(node, style, current, UI_HTML_FONT_ITALIC, UI_HTML_ITALIC_BY_MARKUP);
}

int _ui_html_tag_u(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlStyle copy = *style;
    copy.format |= UI_HTML_UNDERLINE;
    if (uiMarkupAttribute* spell = markup_find_attribute(node, "SPELLCHECK")) {
        // SPELLCHECK without a value counts as true. Any other value than TRUE leaves a plain
        // underline.
        if (spell->value[0] == 0 || is(spell->value, "TRUE")) {
            copy.decoration_colour = 0x010033FF;
            copy.decoration_style = 4;
        }
    }
    return inline_children(node, style, copy, current);
}

int _ui_html_tag_strike(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlStyle copy = *style;
    copy.format |= UI_HTML_LINE_THROUGH;
    return inline_children(node, style, copy, current);
}

int script_position(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current, uint32_t set, uint32_t clear) {
    uiHtmlStyle copy = *style;
    // The font is dropped only on the way from normal text into a script position. SUB inside SUP
    // or inside SUB keeps the font it has and changes just the position bit, so the text does not
    // get a new font at each level.
    const bool had = copy.format & (set | clear);
    copy.format = (copy.format | set) & ~clear;
    if (!had) {
        copy.font = UI_HTML_NO_HANDLE;
    }
    return inline_children(node, style, copy, current);
}

int _ui_html_tag_sub(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return script_position(node, style, current, UI_HTML_SUBSCRIPT, UI_HTML_SUPERSCRIPT);
}

int _ui_html_tag_sup(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return script_position(node, style, current, UI_HTML_SUPERSCRIPT, UI_HTML_SUBSCRIPT);
}

int _ui_html_tag_span(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlStyle copy = *style;
    return inline_children(node, style, copy, current);
}

int _ui_html_tag_font(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlStyle copy = *style;
    const char* face = attr(node, "FACE");
    // Names are compared without regard to case, so naming the present face again keeps its font.
    // An empty FACE changes nothing.
    if (face != nullptr && *face && (copy.face == nullptr || btk_stricmp(face, copy.face) != 0)) {
        copy.face = face;
        copy.font = UI_HTML_NO_HANDLE;
    }
    const int32_t size = copy.font_size;
    _ui_html_parse_font_size(attr(node, "SIZE"), &copy.font_size);
    if (copy.font_size != size) {
        copy.font = UI_HTML_NO_HANDLE;
    }
    if (char* colour = attr(node, "COLOR")) {
        set_colour(colour, &copy.text_colour);
    }
    return inline_children(node, style, copy, current);
}

// The callers differ in two switches: TT and KBD change just the face, CODE and SAMP also stop
// wrapping, and PRE also sets pre, which makes _ui_html_do_text break at line feeds.
int monospace(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current, bool no_wrap, bool pre) {
    uiHtmlStyle copy = *style;
    copy.face = kMonospace;
    copy.font = UI_HTML_NO_HANDLE;
    if (no_wrap) {
        copy.wrap = 0;
    }
    if (pre) {
        copy.pre = 1;
    }
    return inline_children(node, style, copy, current);
}

int _ui_html_tag_mono(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return monospace(node, style, current, false, false);
}

int _ui_html_tag_code(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return monospace(node, style, current, true, false);
}

int _ui_html_tag_pre(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return monospace(node, style, current, true, true);
}

int size_step(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current, int32_t step) {
    uiHtmlStyle copy = *style;
    // Sizes are steps from 0 to 14. At either end the step has no effect and the font is kept: BIG
    // at size 14 stays at 14.
    const int32_t size = std::clamp(copy.font_size + step, 0, 14);
    if (size != copy.font_size) {
        copy.font_size = size;
        copy.font = UI_HTML_NO_HANDLE;
    }
    _ui_html_do_children(node, &copy, current);
    pass_back(style, copy);
    return 0;
}

int _ui_html_tag_big(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return size_step(node, style, current, 1);
}

int _ui_html_tag_small(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    return size_step(node, style, current, -1);
}

int _ui_html_tag_nobr(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlStyle copy = *style;
    // Besides wrapping, this turns off the stripping of leading spaces in do_segment.
    copy.wrap = 0;
    _ui_html_do_children(node, &copy, current);
    pass_back(style, copy);
    return 0;
}

int _ui_html_tag_a(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlStyle copy = *style;
    // An A without HREF is a mere anchor and keeps the look of the text around it. The link colour
    // given by BODY or the caller wins over the default index; -1 means that none was given.
    if (const char* href = attr(node, "HREF")) {
        copy.format |= UI_HTML_UNDERLINE;
        copy.text_colour = copy.link_colour != -1 ? copy.link_colour : kLinkColour;
        copy.href = href;
    }
    if (const char* name = attr(node, "NAME")) {
        copy.name = name;
    }
    return inline_children(node, style, copy, current);
}

int _ui_html_tag_body(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlBox* root = *current;
    // BODY fills in the root box, so it works only while the root is the current box. Elsewhere it
    // is skipped together with its content.
    if (root == nullptr || root->type != UI_HTML_BOX_ROOT) {
        return 0;
    }
    uiHtmlRootFields& r = root->u.root;
    r.background_image = r.scaled_background_image = 0;
    r.fixed_background = 0;
    int32_t margins[4] = {10, 10, 10, 10};
    uiHtmlStyle copy = *style;
    // Rules from the style sheet go in first, so the BODY attributes read below override them.
    _ui_html_common_attrs(node, &copy);
    if (char* v = attr(node, "BGCOLOR")) {
        set_colour(v, &copy.background_colour);
    }
    if (char* v = attr(node, "TEXT")) {
        set_colour(v, &copy.text_colour);
    }
    if (char* v = attr(node, "LINK")) {
        set_colour(v, &copy.link_colour);
    }
    if (const char* v = attr(node, "BACKGROUND")) {
        r.background_image = _ui_html_load_image(copy.base_dir, v, copy.image_context);
    }
    if (is(attr(node, "BGPROPERTIES"), "FIXED")) {
        r.fixed_background = 1;
    }
    static const char* const kMargins[4] = {"LEFTMARGIN", "TOPMARGIN", "RIGHTMARGIN", "BOTTOMMARGIN"};
    for (int i = 0; i < 4; ++i) {
        _ui_html_parse_number(attr(node, kMargins[i]), &margins[i]);
    }
    r.text_colour = copy.text_colour;
    // -1 means no colour. The root then keeps the background that _ui_html_build_boxes took from
    // the caller's style.
    if (copy.background_colour != -1) {
        r.background_colour = copy.background_colour;
    }
    r.link_colour = copy.link_colour;
    _ui_html_do_children(node, &copy, current);
    style->space_allowed = 0;
    style->line_open = 1;
    // Image and margins are scaled with BODY's own copy, so a zoom set on it counts here as well.
    // The margins replace those the root box got at the start, with 10 for a side that has no
    // attribute.
    r.scaled_background_image = _ui_html_scaled_image(r.background_image, &copy);
    r.margin_left = scaled(&copy, margins[0]);
    r.margin_top = scaled(&copy, margins[1]);
    r.margin_right = scaled(&copy, margins[2]);
    r.margin_bottom = scaled(&copy, margins[3]);
    return 0;
}

int _ui_html_tag_br(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    if (!block_or_list(*current)) {
        return 0;
    }
    uiHtmlStyle copy = *style;
    _ui_html_common_attrs(node, &copy);
    uiHtmlBox t = break_template(&copy);
    t.u.line_break.clear = markup_find_attribute(node, "CLEAR") != nullptr;
    uiHtmlBox* box = _ui_html_new_box(current, &t);
    // CLEAR matters by its presence; its value is not looked at. line_open stays as it was, unlike
    // in _ui_html_break_box, so a block after a BR still puts its own gap.
    box->float_side = t.u.line_break.clear ? 4 : -1;
    style->space_allowed = 0;
    return 0;
}

int _ui_html_tag_hr(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    if (!block_container(*current)) {
        return 0;
    }
    // A rule needs a line of its own but no gap, so a line end without a break is enough.
    if (style->line_open) {
        _ui_html_end_line(style, current);
    }
    uiHtmlBox t = templ(UI_HTML_BOX_RULE);
    uiHtmlRuleFields& f = t.u.rule;
    f.style = style->style;
    f.style_part = style->style_part;
    f.style_state = style->style_state;
    f.font = _ui_html_font(style);
    f.colour = kRuleColour;
    f.thickness = 2;
    f.shaded = 1;
    _ui_html_parse_number(attr(node, "SIZE"), &f.thickness);
    if (markup_find_attribute(node, "NOSHADE") != nullptr) {
        f.shaded = 0;
    }
    // A colour that can be parsed also turns the shading off, since a shaded rule has its own
    // look. One that cannot be parsed leaves both colour and shading as they were.
    if (char* v = attr(node, "COLOR")) {
        int32_t colour = -1;
        if (_ui_html_parse_colour(v, &colour) == 0) {
            f.colour = colour;
            f.shaded = 0;
        }
    }
    f.thickness = scaled(style, f.thickness);
    _ui_html_new_box(current, &t);
    style->space_allowed = 0;
    style->line_open = 1;
    return 0;
}

int heading(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current, int32_t size) {
    uiHtmlStyle copy = *style;
    // The present font is kept only when it already has the heading's size and is bold.
    if (copy.font_size != size || !(copy.font_bits & UI_HTML_FONT_BOLD)) {
        copy.font = UI_HTML_NO_HANDLE;
    }
    copy.font_size = size;
    copy.font_bits |= UI_HTML_FONT_BOLD;
    copy.format |= UI_HTML_BOLD_BY_MARKUP;
    if (!block_container(*current)) {
        return 0;
    }
    uiHtmlBox* holder = *current;
    // The position and number of the boxes put before the heading are remembered, so that an empty
    // heading can take them back below. The calls work on the copy for the same reason: the
    // caller's line_open then still matches the boxes that remain.
    const int32_t before = _ui_html_child_count(holder);
    if (style->line_open) {
        _ui_html_end_line(&copy, current);
        _ui_html_break_box(&copy, current);
    }
    const int32_t added = _ui_html_child_count(holder) - before;
    _ui_html_parse_align(attr(node, "ALIGN"), &copy.align);
    // The gap is now there or was not needed. Without this reset a block that opens the heading's
    // content would add a gap of its own.
    copy.line_open = 0;
    if (_ui_html_paragraph(node, &copy, current) != 0) {
        _ui_html_remove_boxes(holder, before, added);
        return 0;
    }
    _ui_html_break_box(&copy, current);
    style->space_allowed = 0;
    style->line_open = 0;
    return 0;
}

int _ui_html_tag_h1(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return heading(n, s, c, 12);
}
int _ui_html_tag_h2(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return heading(n, s, c, 10);
}
int _ui_html_tag_h3(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return heading(n, s, c, 8);
}
int _ui_html_tag_h4(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return heading(n, s, c, 7);
}
int _ui_html_tag_h5(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return heading(n, s, c, 6);
}
int _ui_html_tag_h6(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return heading(n, s, c, 4);
}

int _ui_html_tag_center(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlStyle copy = *style;
    // The copy's state is handed back below, so text after the centred part knows that a line was
    // ended.
    if (copy.line_open) {
        _ui_html_end_line(&copy, current);
    }
    copy.align = 2;
    _ui_html_paragraph(node, &copy, current);
    pass_back(style, copy);
    return 0;
}

int _ui_html_tag_paragraph(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    if (!block_container(*current)) {
        return 0;
    }
    uiHtmlStyle copy = *style;
    _ui_html_common_attrs(node, &copy);
    _ui_html_parse_align(attr(node, "ALIGN"), &copy.align);
    // The first paragraph in an empty container needs no gap and gets no box of its own; its
    // children go straight into the container. So a cell with one P holds its text directly.
    if (_ui_html_child_count(*current) == 0) {
        _ui_html_do_children(node, &copy, current);
        pass_back(style, copy);
        return 0;
    }
    if (copy.line_open) {
        _ui_html_end_line(&copy, current);
        _ui_html_break_box(&copy, current);
    }
    copy.line_open = 0;
    if (_ui_html_paragraph(node, &copy, current) == 0) {
        // The gap after a paragraph is added only when the paragraph is the last box in its
        // container. If its content ended in a nested P, that one climbed out and left its own
        // break, so the last box is a break and a second gap is avoided.
        const uiHtmlBox* last = last_child(*current);
        if (last != nullptr && last->type == UI_HTML_BOX_PARAGRAPH && copy.line_open) {
            _ui_html_break_box(&copy, current);
        }
    }
    style->space_allowed = copy.space_allowed;
    style->line_open = 0;
    return 0;
}

// BLOCKQUOTE, DL, OL and UL: a box of their own that is removed again when it stays empty.
int block(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current, int32_t type) {
    const bool list = type == UI_HTML_BOX_LIST;
    // A list may stand directly in another list, without an item around it. The other kinds need a
    // block container.
    if (!(block_container(*current) || (list && (*current)->type == UI_HTML_BOX_LIST))) {
        return 0;
    }
    uiHtmlBox* holder = *current;
    const int32_t before = _ui_html_child_count(holder);
    if (style->line_open) {
        _ui_html_end_line(style, current);
        _ui_html_break_box(style, current);
    }
    uiHtmlBox t = templ(type);
    if (list) {
        t.u.list.colour = style->text_colour;
        t.u.list.list_style = UI_HTML_LIST_DISC;
        _ui_html_parse_list_style(attr(node, "TYPE"), &t.u.list.list_style);
    }
    uiHtmlBox* box = _ui_html_new_box(current, &t);
    uiHtmlBox* inner = box;
    uiHtmlStyle copy = *style;
    // A list lets its children work on the caller's style itself, so changes they make there
    // outlast the list. The other blocks use a copy, and their fonts, colours and line state end
    // with the block.
    uiHtmlStyle& record = list ? *style : copy;
    record.space_allowed = 0;
    _ui_html_do_children(node, &record, &inner);
    if (_ui_html_child_count(box) == 0) {
        // Counts from before the line end and the break, so these go together with the empty
        // block.
        _ui_html_remove_boxes(holder, before, _ui_html_child_count(holder) - before);
        return 0;
    }
    // The gap after the block is added only if the content left the line open. Content that ended
    // in a break has its gap already.
    if (record.line_open) {
        _ui_html_end_line(style, current);
        _ui_html_break_box(style, current);
    }
    return 0;
}

int _ui_html_tag_blockquote(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return block(n, s, c, UI_HTML_BOX_INDENT);
}
int _ui_html_tag_dl(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return block(n, s, c, UI_HTML_BOX_DEF_LIST);
}
int _ui_html_tag_list(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return block(n, s, c, UI_HTML_BOX_LIST);
}

int _ui_html_tag_li(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlBox* list = *current;
    // The search may end at an outer box, for example when an item was not closed before the next
    // LI. *current then moves to the list found, so what follows continues there. Without a list
    // the item is dropped with its content.
    if (!_ui_html_find_container(&list, UI_HTML_BOX_ITEM)) {
        return 0;
    }
    *current = list;
    uiHtmlStyle copy = *style;
    uiHtmlBox t = templ(UI_HTML_BOX_ITEM);
    uiHtmlItemFields& f = t.u.item;
    f.style = copy.style;
    f.style_part = copy.style_part;
    f.style_state = copy.style_state;
    f.marker_colour = copy.text_colour;
    f.font = _ui_html_font(&copy);
    f.list_style = list->u.list.list_style;
    _ui_html_parse_list_style(attr(node, "TYPE"), &f.list_style);
    // Counted before use, so the first item gets 1 and the third 3. The counter belongs to the
    // list box, so a nested list starts again at 1. At INT32_MAX it stays put, since signed
    // overflow would be undefined.
    if (list->u.list.counter < INT32_MAX) {
        ++list->u.list.counter;
    }
    f.number = list->u.list.counter;
    uiHtmlBox* item = _ui_html_new_box(&list, &t);
    // Added right behind the item, before its children are built. Those go into the item through
    // inner, so the order in the list is still item, line end, next item.
    const uiHtmlBox line_end = templ(UI_HTML_BOX_LINE_END);
    _ui_html_new_box(&list, &line_end);
    copy.space_allowed = 0;
    copy.line_open = 0;
    uiHtmlBox* inner = item;
    _ui_html_do_children(node, &copy, &inner);
    return 0;
}

int definition(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current, int32_t type) {
    uiHtmlBox* list = *current;
    // As with LI, a DT or DD looks for the box that may hold it and moves *current there. Without
    // one it is dropped with its content.
    if (!_ui_html_find_container(&list, type)) {
        return 0;
    }
    *current = list;
    const uiHtmlBox t = templ(type);
    uiHtmlBox* box = _ui_html_new_box(&list, &t);
    uiHtmlStyle copy = *style;
    copy.space_allowed = 0;
    _ui_html_do_children(node, &copy, &box);
    return 0;
}

int _ui_html_tag_dt(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return definition(n, s, c, UI_HTML_BOX_DEF_TERM);
}
int _ui_html_tag_dd(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return definition(n, s, c, UI_HTML_BOX_DEF_DESC);
}

void border_colours(uiMarkupNode* node, int32_t* dark, int32_t* light) {
    // BORDERCOLOR sets both sides and is read first, so the dark and light variants can each
    // replace one of them. The colour is parsed into a local, so a bad value leaves both borders
    // unchanged.
    if (char* v = attr(node, "BORDERCOLOR")) {
        int32_t colour = -1;
        if (_ui_html_parse_colour(v, &colour) == 0) {
            *dark = *light = colour;
        }
    }
    if (char* v = attr(node, "BORDERCOLORDARK")) {
        set_colour(v, dark);
    }
    if (char* v = attr(node, "BORDERCOLORLIGHT")) {
        set_colour(v, light);
    }
}

// Saturation of a toolkit colour, for choosing a light border that stands out from a background.
double saturation(int32_t colour) {
    int32_t rgb = 0;
    // With this bit the low three bytes are red, green and blue from the lowest up, so red and
    // blue change places to give 0xRRGGBB: 0x010033FF becomes 0xFF3300. Without it the value is an
    // index to be looked up.
    if (colour & 0x01000000) {
        rgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    } else {
        _ui_get_color_by_index(colour, &rgb);
    }
    double hls[3] = {0, 0, 0};
    _ui_color_rgb_to_model(rgb, hls);
    return hls[2];
}

int _ui_html_tag_table(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    if (!block_container(*current)) {
        return 0;
    }
    if (style->line_open) {
        _ui_html_end_line(style, current);
    }
    int32_t align = -1;
    _ui_html_parse_align(attr(node, "ALIGN"), &align);
    uiHtmlStyle copy = *style;
    _ui_html_common_attrs(node, &copy);
    uiHtmlBox t = templ(UI_HTML_BOX_TABLE);
    uiHtmlTableFields& f = t.u.table;
    f.dark_border = kDarkBorder;
    f.light_border = kLightBorder;
    // A border colour from the style sheet implies a border of width 1. BORDER is read later and
    // can still change the width, also to 0.
    if (copy.border_colour != -1) {
        f.dark_border = f.light_border = copy.border_colour;
        f.border_width = 1;
    }
    if (char* v = attr(node, "BGCOLOR")) {
        set_colour(v, &copy.background_colour);
        // Applies only while the light side still has its default colour. BORDERCOLOR is read
        // after this and overrides the choice.
        if (f.light_border == kLightBorder && copy.background_colour != -1 &&
            saturation(kLightBorder) >= saturation(copy.background_colour)) {
            f.light_border = kLighterBorder;
        }
    }
    f.background_colour = copy.background_colour;
    border_colours(node, &f.dark_border, &f.light_border);
    // BORDER without a value means width 1.
    if (const char* v = attr(node, "BORDER")) {
        if (*v == 0) {
            f.border_width = 1;
        } else {
            _ui_html_parse_number(v, &f.border_width);
        }
    }
    f.spacing = 2;
    f.padding = 1;
    _ui_html_parse_number(attr(node, "CELLSPACING"), &f.spacing);
    _ui_html_parse_number(attr(node, "CELLPADDING"), &f.padding);
    _ui_html_parse_length(attr(node, "WIDTH"), &f.width);
    _ui_html_parse_length(attr(node, "HEIGHT"), &f.height);
    f.border = f.border_width > 0;

    uiHtmlBox* holder = *current;
    // A table is centred by a paragraph box put around it with alignment 2, the same value that
    // CENTER uses. The table box itself stays an ordinary block.
    if (align == 2) {
        uiHtmlBox centred = templ(UI_HTML_BOX_PARAGRAPH);
        centred.u.paragraph.align = 2;
        holder = _ui_html_new_box(&holder, &centred);
    }
    uiHtmlBox* table = _ui_html_new_box(&holder, &t);
    // With alignment 0 or 1 the table floats: text runs beside it, so it must not break the line.
    // For other values it takes a line of its own, and float_side -1 means no float.
    table->breaks_line = (align == 0 || align == 1) ? 0 : 1;
    table->float_side = align;
    uiHtmlStyle inner_style = copy;
    // The table box paints its background itself, so the rows and cells start without one.
    // Alignment is cleared too, so that a centred surrounding does not reach into the cells; with
    // -1 each cell falls back to its own default.
    inner_style.background_colour = -1;
    inner_style.align = -1;
    inner_style.valign = -1;
    inner_style.space_allowed = 0;
    uiHtmlBox* inner = table;
    _ui_html_do_children(node, &inner_style, &inner);
    // Rows and cells took the sizes as written; each box scales its own once its children are in.
    uiHtmlTableFields& made = table->u.table;
    made.border_width = scaled(&copy, made.border_width);
    made.spacing = scaled(&copy, made.spacing);
    made.padding = scaled(&copy, made.padding);
    made.width = scaled(&copy, made.width);
    made.height = scaled(&copy, made.height);
    // A cell spans at most the rows that follow it.
    const int32_t rows = _ui_html_child_count(table);
    // Needs the finished row count, so it comes after the children. In a table of three rows, a
    // cell in the second row with ROWSPAN 5 is cut to min(5, 3 - 1) = 2.
    table->u.table.rows = rows;
    for (int32_t r = 0; r < rows; ++r) {
        const uiHtmlBox* row = table->children[r];
        for (int32_t c = 0; c < _ui_html_child_count(row); ++c) {
            uiHtmlCellFields& cell = row->children[c]->u.cell;
            cell.row_span = std::min(cell.row_span, rows - r);
        }
    }
    style->space_allowed = inner_style.space_allowed;
    style->line_open = 1;
    return 0;
}

void sheet_borders(const uiHtmlStyle& copy, const uiHtmlStyle& before, int32_t* dark, int32_t* light,
                   int32_t* border) {
    // Style copies inherit the border colour, so a difference from the parent's style shows that
    // this element's own rules set it. Without that test an inherited colour would override
    // BORDERCOLOR values taken over from the table or row, and turn on borders that are off.
    if (copy.border_colour != -1 && copy.border_colour != before.border_colour) {
        *dark = *light = copy.border_colour;
        *border = 1;
    }
}

int _ui_html_tag_tr(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    uiHtmlBox* table = *current;
    if (!_ui_html_find_container(&table, UI_HTML_BOX_ROW)) {
        return 0;
    }
    *current = table;
    uiHtmlBox t = templ(UI_HTML_BOX_ROW);
    uiHtmlRowFields& f = t.u.row;
    f.dark_border = table->u.table.dark_border;
    f.light_border = table->u.table.light_border;
    f.border = table->u.table.border;
    // Taken over unscaled, because the table scales its fields only after its rows are built. With
    // CELLPADDING 4 at zoom 200 the table, the row and the cell each reach 8 by themselves, before
    // the display factor; copying scaled values would double them at each level.
    f.spacing = table->u.table.spacing;
    f.padding = table->u.table.padding;
    uiHtmlStyle copy = *style;
    _ui_html_common_attrs(node, &copy);
    sheet_borders(copy, *style, &f.dark_border, &f.light_border, &f.border);
    if (char* v = attr(node, "BGCOLOR")) {
        set_colour(v, &copy.background_colour);
    }
    border_colours(node, &f.dark_border, &f.light_border);
    _ui_html_parse_align(attr(node, "ALIGN"), &copy.align);
    _ui_html_parse_valign(attr(node, "VALIGN"), &copy.valign);
    uiHtmlBox* row = _ui_html_new_box(&table, &t);
    row->breaks_line = 0;
    uiHtmlBox* inner = row;
    _ui_html_do_children(node, &copy, &inner);
    uiHtmlRowFields& made = row->u.row;
    made.border = scaled(style, made.border);
    made.spacing = scaled(style, made.spacing);
    made.padding = scaled(style, made.padding);
    style->space_allowed = 0;
    style->line_open = 0;
    return 0;
}

int cell(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current, bool header) {
    uiHtmlBox* row = *current;
    if (!_ui_html_find_container(&row, UI_HTML_BOX_CELL)) {
        return 0;
    }
    *current = row;
    uiHtmlBox t = templ(UI_HTML_BOX_CELL);
    uiHtmlCellFields& f = t.u.cell;
    f.dark_border = row->u.row.dark_border;
    f.light_border = row->u.row.light_border;
    f.border = row->u.row.border;
    f.padding = row->u.row.padding;
    // Header cells are centred whatever the row says; other cells take the row's alignment, or 0
    // when it has none. An ALIGN on the cell itself is read later and beats both.
    f.align = header ? 2 : (style->align != -1 ? style->align : 0);
    f.valign = style->valign != -1 ? style->valign : UI_HTML_VALIGN_MIDDLE;
    f.wrap = 1;
    f.row_span = f.column_span = 1;
    f.min_width = f.max_width = -1;
    uiHtmlStyle copy = *style;
    _ui_html_common_attrs(node, &copy);
    sheet_borders(copy, *style, &f.dark_border, &f.light_border, &f.border);
    f.background_colour = copy.background_colour;
    if (char* v = attr(node, "BGCOLOR")) {
        set_colour(v, &f.background_colour);
    }
    if (const char* v = attr(node, "BACKGROUND")) {
        f.background_image = _ui_html_load_image(copy.base_dir, v, copy.image_context);
    }
    border_colours(node, &f.dark_border, &f.light_border);
    _ui_html_parse_align(attr(node, "ALIGN"), &f.align);
    _ui_html_parse_valign(attr(node, "VALIGN"), &f.valign);
    // Needed twice: the box field is for the layout of the cell, the style field for the text runs
    // made inside it.
    if (markup_find_attribute(node, "NOWRAP") != nullptr) {
        f.wrap = 0;
        copy.wrap = 0;
    }
    // The single | is on purpose: both lengths must be parsed. With || a given WIDTH would keep
    // HEIGHT from being read.
    const bool sized = _ui_html_parse_length(attr(node, "WIDTH"), &f.width) |
                       _ui_html_parse_length(attr(node, "HEIGHT"), &f.height);
    _ui_html_parse_number(attr(node, "ROWSPAN"), &f.row_span);
    _ui_html_parse_number(attr(node, "COLSPAN"), &f.column_span);
    // Keeps the spans at 1 or more and below a fixed limit, whatever the markup says. The table
    // later cuts row_span again to the rows that exist.
    f.row_span = std::clamp(f.row_span, 1, UI_HTML_MAX_SPAN);
    f.column_span = std::clamp(f.column_span, 1, UI_HTML_MAX_SPAN);
    uiHtmlBox* box = _ui_html_new_box(&row, &t);
    box->breaks_line = 0;
    // The cell box has the colour now, so the runs inside must not carry it as a background of
    // their own.
    copy.background_colour = -1;
    copy.space_allowed = 0;
    copy.line_open = 1;
    uiHtmlBox* inner = box;
    _ui_html_do_children(node, &copy, &inner);
    // A cell without content is kept only when WIDTH or HEIGHT was read, since it then holds a
    // column or row open.
    if (_ui_html_child_count(box) == 0 && !sized) {
        _ui_html_remove_boxes(row, index_of(row, box), 1);
    } else {
        uiHtmlCellFields& c = box->u.cell;
        c.scaled_background_image = _ui_html_scaled_image(c.background_image, style);
        // A given size holds the frame as written, and the whole is scaled once.
        const int32_t frame = 2 * c.border + 2 * c.padding;
        c.border = scaled(style, c.border);
        c.padding = scaled(style, c.padding);
        // WIDTH 100 with border 1 and padding 1 becomes 100 + 2 + 2 = 104 before scaling. The sum
        // is taken in 64 bits and cut to INT32_MAX, so a huge value cannot overflow. Values of 0
        // or less are no pixel sizes to add a frame to and stay as they are.
        if (c.width > 0) {
            c.width = scaled(style, int32_t(std::min<int64_t>(int64_t(c.width) + frame, INT32_MAX)));
        }
        if (c.height > 0) {
            c.height = scaled(style, int32_t(std::min<int64_t>(int64_t(c.height) + frame, INT32_MAX)));
        }
    }
    style->space_allowed = 0;
    style->line_open = 0;
    return 0;
}

int _ui_html_tag_td(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return cell(n, s, c, false);
}
int _ui_html_tag_th(uiMarkupNode* n, uiHtmlStyle* s, uiHtmlBox** c) {
    return cell(n, s, c, true);
}

int _ui_html_tag_img(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    if (!block_container(*current)) {
        return 0;
    }
    uiHtmlStyle copy = *style;
    _ui_html_common_attrs(node, &copy);
    uiHtmlBox t = templ(UI_HTML_BOX_IMAGE);
    uiHtmlImageFields& f = t.u.image;
    f.style = copy.style;
    f.style_part = copy.style_part;
    f.style_state = copy.style_state;
    f.colour = copy.text_colour;
    f.background_colour = copy.background_colour;
    f.format = copy.format;
    f.align = -1;
    f.valign = copy.image_valign;
    int32_t own_width = 0;
    int32_t own_height = 0;
    if (const char* src = attr(node, "SRC")) {
        f.image = _ui_html_load_image(copy.base_dir, src, copy.image_context, &own_width, &own_height);
    }
    const char* align = attr(node, "ALIGN");
    // One ALIGN serves two purposes: it can name a side to float to or a vertical position in the
    // line, so both parsers see it. The defaults are in place before.
    _ui_html_parse_align(align, &f.align);
    _ui_html_parse_valign(align, &f.valign);
    const bool has_width = _ui_html_parse_length(attr(node, "WIDTH"), &f.width);
    const bool has_height = _ui_html_parse_length(attr(node, "HEIGHT"), &f.height);
    _ui_html_parse_number(attr(node, "HSPACE"), &f.hspace);
    _ui_html_parse_number(attr(node, "VSPACE"), &f.vspace);
    if (!_ui_html_image_usable(f.image)) {
        // A missing image is shown as the placeholder, at its size.
        const char* placeholder = _ui_krn_image_name(DBHandle(uint32_t(_ui_html_placeholder_image())));
        own_width = placeholder != nullptr ? _ui_image_width(placeholder) : 0;
        own_height = placeholder != nullptr ? _ui_image_height(placeholder) : 0;
    }
    // Each side falls back on the image's own size by itself and the proportions are not kept: a
    // 100 by 80 image with WIDTH 50 is shown at 50 by 80.
    if (!has_width) {
        f.width = std::max(0, own_width);
    }
    if (!has_height) {
        f.height = std::max(0, own_height);
    }
    f.width = scaled(&copy, f.width);
    f.height = scaled(&copy, f.height);
    f.hspace = scaled(&copy, f.hspace);
    f.vspace = scaled(&copy, f.vspace);
    f.selection_start = f.selection_end = 0;
    uiHtmlBox* box = _ui_html_new_box(current, &t);
    box->breaks_line = 0;
    box->float_side = f.align;
    box->valign = f.valign;
    _ui_html_copy_attrs(box, &copy);
    // An image counts like a word: a lone space after it is kept, and the next block has to put a
    // gap.
    style->space_allowed = 1;
    style->line_open = 1;
    return 0;
}

int _ui_html_tag_head(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox** current) {
    // The children work on a copy, and of that only the sheet and the charset are handed up. BODY
    // is built with the same style as HEAD, so without this step the rules collected here would be
    // lost before any text is made.
    uiHtmlStyle copy = *style;
    _ui_html_do_children(node, &copy, current);
    // The sheet is kept sorted as rules are added, so it needs no sorting here.
    style->sheet = copy.sheet;
    style->charset = copy.charset;
    return 0;
}

int _ui_html_tag_meta(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox**) {
    // The first charset found stands, whether it came from the caller or from an earlier META.
    if (style->charset != 0) {
        return 0;
    }
    bool named = false;
    bool content_type = false;
    // Attributes are taken in the order written, so CONTENT counts only when NAME or HTTP-EQUIV
    // came before it in the same element.
    for (int32_t i = 0; i < node->attribute_count; ++i) {
        const uiMarkupAttribute& a = node->attributes[i];
        if (is(a.name, "NAME") && is(a.value, "CHARSET")) {
            named = true;
        } else if (is(a.name, "HTTP-EQUIV") && is(a.value, "Content-Type")) {
            content_type = true;
        } else if (is(a.name, "CONTENT") && (named || content_type)) {
            std::string charset;
            if (named) {
                charset = a.value;
            } else {
                const char* p = a.value;
                while (*p) {
                    // CONTENT is cut at semicolons: "text/html; charset=utf-8" is read as two
                    // parts. In each part the first token is the name, and only CHARSET followed
                    // by an equals sign makes the next token the value. A later part with a value
                    // replaces an earlier one.
                    const char* semi = std::strchr(p, ';');
                    const char* end = semi != nullptr ? semi : p + std::strlen(p);
                    char* token = nullptr;
                    int32_t equals = 0;
                    int32_t quoted = 0;
                    const char* q = markup_read_token(g_arena, p, end, 0, &token, &equals, &quoted);
                    if (token != nullptr && is(token, "CHARSET") && equals == 1) {
                        char* value = nullptr;
                        markup_read_token(g_arena, q, end, 0, &value, &equals, &quoted);
                        if (value != nullptr) {
                            charset = value;
                        }
                    }
                    if (semi == nullptr) {
                        break;
                    }
                    p = semi + 1;
                }
            }
            if (!charset.empty()) {
                // A charset name that is not known counts as the default one and still ends the
                // search in this element.
                int32_t id = UI_HTML_DEFAULT_CHARSET;
                if (_ui_html_charset_id(charset.c_str(), &id) != 0) {
                    id = UI_HTML_DEFAULT_CHARSET;
                }
                style->charset = id;
                return 0;
            }
        }
    }
    return 0;
}

int _ui_html_tag_link(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox**) {
    const char* href = attr(node, "HREF");
    // All three are required: a LINK without TYPE, or with another REL, loads nothing.
    if (is(attr(node, "REL"), "stylesheet") && is(attr(node, "TYPE"), "text/css") && href != nullptr) {
        _ui_css_load_sheet(g_arena, style->base_dir, href, style);
    }
    return 0;
}

int _ui_html_tag_style(uiMarkupNode* node, uiHtmlStyle* style, uiHtmlBox**) {
    if (!is(attr(node, "TYPE"), "text/css")) {
        return 0;
    }
    for (int32_t i = 0; i < node->child_count; ++i) {
        const uiMarkupNode* child = node->children[i];
        if (child->kind == UI_MARKUP_TEXT) {
            // The rules are read from a copy made in the build's arena, not from the markup node's
            // own text.
            _ui_css_add_rules(g_arena, copy_bytes(g_arena, child->name, int32_t(std::strlen(child->name))),
                              style);
        }
    }
    return 0;
}

struct uiHtmlTag {
    const char* name;
    Handler handler;
};

// Sorted by name for binary search.
constexpr uiHtmlTag kTags[] = {
    {"A", _ui_html_tag_a},           {"B", _ui_html_tag_bold},
    {"BIG", _ui_html_tag_big},       {"BLOCKQUOTE", _ui_html_tag_blockquote},
    {"BODY", _ui_html_tag_body},     {"BR", _ui_html_tag_br},
    {"CENTER", _ui_html_tag_center}, {"CITE", _ui_html_tag_italic},
    {"CODE", _ui_html_tag_code},     {"DD", _ui_html_tag_dd},
    {"DIV", _ui_html_tag_paragraph}, {"DL", _ui_html_tag_dl},
    {"DT", _ui_html_tag_dt},         {"EM", _ui_html_tag_italic},
    {"FONT", _ui_html_tag_font},     {"H1", _ui_html_tag_h1},
    {"H2", _ui_html_tag_h2},         {"H3", _ui_html_tag_h3},
    {"H4", _ui_html_tag_h4},         {"H5", _ui_html_tag_h5},
    {"H6", _ui_html_tag_h6},         {"HEAD", _ui_html_tag_head},
    {"HR", _ui_html_tag_hr},         {"I", _ui_html_tag_italic},
    {"IMG", _ui_html_tag_img},       {"KBD", _ui_html_tag_mono},
    {"LI", _ui_html_tag_li},         {"LINK", _ui_html_tag_link},
    {"META", _ui_html_tag_meta},     {"NOBR", _ui_html_tag_nobr},
    {"OL", _ui_html_tag_list},       {"OPTION", tag_ignore},
    {"P", _ui_html_tag_paragraph},   {"PRE", _ui_html_tag_pre},
    {"S", _ui_html_tag_strike},      {"SAMP", _ui_html_tag_code},
    {"SCRIPT", tag_ignore},          {"SELECT", tag_ignore},
    {"SMALL", _ui_html_tag_small},   {"SPAN", _ui_html_tag_span},
    {"STRIKE", _ui_html_tag_strike}, {"STRONG", _ui_html_tag_bold},
    {"STYLE", _ui_html_tag_style},   {"SUB", _ui_html_tag_sub},
    {"SUP", _ui_html_tag_sup},       {"TABLE", _ui_html_tag_table},
    {"TD", _ui_html_tag_td},         {"TH", _ui_html_tag_th},
    {"TITLE", tag_ignore},           {"TR", _ui_html_tag_tr},
    {"TT", _ui_html_tag_mono},       {"U", _ui_html_tag_u},
    {"UL", _ui_html_tag_list},       {"VAR", _ui_html_tag_italic},
};
// Catches an entry added or lost by accident, but not a wrong order. A new tag needs this number
// raised and its place by strcmp order, in which digits come before letters: H6 stands before
// HEAD.
static_assert(std::size(kTags) == 54);

Handler find_handler(const uiMarkupNode* node) {
    if (node->kind == UI_MARKUP_PI) {
        return nullptr;
    }
    const auto* end = std::end(kTags);
    const auto* found =
        std::lower_bound(std::begin(kTags), end, node->name,
                         [](const uiHtmlTag& t, const char* name) { return std::strcmp(t.name, name) < 0; });
    // lower_bound gives the first name not below the one sought, so equality is still to be
    // tested. The comparison is exact: element names must arrive in upper case to be found.
    return (found != end && std::strcmp(found->name, node->name) == 0) ? found->handler : nullptr;
}

} // namespace

int _ui_html_do_children(uiMarkupNode* element, uiHtmlStyle* style, uiHtmlBox** current) {
    // Content nested deeper than the limit is left out without an error. The recursion runs
    // through this function for every handler, so the limit also bounds the use of the stack.
    if (g_depth >= UI_HTML_MAX_DEPTH) {
        return 0;
    }
    ++g_depth;
    for (int32_t i = 0; i < element->child_count; ++i) {
        uiMarkupNode* child = element->children[i];
        if (child->kind == UI_MARKUP_TEXT) {
            // Trailing white space in an element shows nothing, so a lone space as the last child
            // is dropped. Text with other characters is not affected.
            if (i == element->child_count - 1) {
                style->space_allowed = 0;
            }
            _ui_html_do_text(child, style, current);
        } else {
            _ui_html_do_element(child, style, current, 0, 0);
        }
    }
    --g_depth;
    return 0;
}

int _ui_html_do_element(uiMarkupNode* element, uiHtmlStyle* style, uiHtmlBox** current, int32_t, int clear) {
    if (element->kind == UI_MARKUP_TEXT) {
        if (clear) {
            style->space_allowed = 0;
        }
        _ui_html_do_text(element, style, current);
        return 0;
    }
    if (Handler handler = find_handler(element)) {
        return handler(element, style, current);
    }
    // Elements without a handler act like SPAN: their attributes apply and their children are
    // shown. The HTML element itself takes this path, so HEAD and BODY share one style copy.
    uiHtmlStyle copy = *style;
    return inline_children(element, style, copy, current);
}

void _ui_html_common_attrs(uiMarkupNode* element, uiHtmlStyle* style) {
    const char* id = nullptr;
    const char* classes = nullptr;
    const char* declarations = nullptr;
    for (int32_t i = 0; i < element->attribute_count; ++i) {
        const uiMarkupAttribute& a = element->attributes[i];
        // Empty values are skipped, so ID="" neither matches rules nor hides the id inherited from
        // an outer element. TITLE and the event attributes pass on to the children through the
        // style copies in the same way.
        if (a.value[0] == 0) {
            continue;
        }
        if (is(a.name, "ID")) {
            style->id = id = a.value;
        } else if (is(a.name, "CLASS")) {
            classes = a.value;
        } else if (is(a.name, "STYLE")) {
            declarations = a.value;
        } else if (is(a.name, "TITLE")) {
            style->title = a.value;
        } else if (is(a.name, "ONMOUSEMOVE")) {
            style->on_move = a.value;
        } else if (is(a.name, "ONCLICK")) {
            style->on_click = a.value;
        } else if (is(a.name, "ONCONTEXTMENU")) {
            style->on_context_menu = a.value;
        }
    }
    if (style->sheet != nullptr) {
        const char* tag = element->kind == UI_MARKUP_PI ? nullptr : element->name;
        bool applied = false;
        for (const char* p = classes; p != nullptr && *p;) {
            while (*p && is_space(uint8_t(*p))) {
                ++p;
            }
            const char* end = p;
            while (*end && !is_space(uint8_t(*end))) {
                ++end;
            }
            if (end > p) {
                const std::string name(p, end);
                // Each class name gets its own call, in the order written: CLASS="a b" applies the
                // rules for a and then those for b.
                _ui_css_apply_selectors(g_arena, tag, id, name.c_str(), style);
                applied = true;
            }
            p = end;
        }
        // Rules for the tag or the id must apply without a class too, also when CLASS holds
        // nothing but white space.
        if (!applied) {
            _ui_css_apply_selectors(g_arena, tag, id, nullptr, style);
        }
    }
    // Comes after the sheet, so that what the element's own STYLE attribute sets stands over the
    // rules.
    if (declarations != nullptr) {
        _ui_css_apply_declarations(g_arena, declarations, style);
    }
}

int _ui_html_build_boxes(uiMarkupNode* root, uiHtmlStyle* style, uiHtmlBox** box) {
    // Boxes that exist already are left as they are; to build anew, *box has to be null first.
    if (*box != nullptr || root == nullptr) {
        return 0;
    }
    uiHtmlBox t = templ(UI_HTML_BOX_ROOT);
    uiHtmlRootFields& r = t.u.root;
    r.text_colour = style->text_colour;
    r.background_colour = style->background_colour;
    r.link_colour = style->link_colour;
    // A negative margin means that the caller gave none: it becomes 10, scaled for the display but
    // not zoomed. A margin of 0 stays 0. A BODY that reaches the root box replaces all four.
    const int32_t margins[4] = {style->margin_left, style->margin_top, style->margin_right, style->margin_bottom};
    int32_t* out[4] = {&r.margin_left, &r.margin_top, &r.margin_right, &r.margin_bottom};
    for (int i = 0; i < 4; ++i) {
        *out[i] = margins[i] < 0 ? _ui_scaled_pixels(10) : scaled(style, margins[i]);
    }
    uiHtmlBox* made = _ui_html_new_box(box, &t);

    btk_arena* const saved_arena = g_arena;
    const int32_t saved_depth = g_depth;
    // Style sheets need an arena during the build. A tree without one gets a temporary arena,
    // which is destroyed below; only the line state goes back to the caller's style, so no pointer
    // into that arena is left there.
    btk_arena* own = root->arena == nullptr ? arena_create(nullptr, 16384, 4) : nullptr;
    g_arena = root->arena != nullptr ? root->arena : own;
    g_depth = 0;
    uiHtmlStyle copy = *style;
    // The root box has the background already. With -1 the text runs get no background of their
    // own.
    copy.background_colour = -1;
    copy.space_allowed = 0;
    copy.line_open = 0;
    uiHtmlBox* current = made;
    _ui_html_do_children(root, &copy, &current);
    // Restored before the temporary arena is destroyed, so the global does not keep pointing at
    // it.
    g_arena = saved_arena;
    g_depth = saved_depth;
    if (own != nullptr) {
        arena_destroy(own);
    }
    style->space_allowed = 0;
    style->line_open = 1;
    return 0;
}
