// Drawing of placed boxes, numbering, hit testing, selection and the text export.
#include "ui/native/html/paint.h"

#include "ui/native/html/document.h"
#include "ui/native/html/html_internal.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/reorder.h"
#include "ui/native/html/tags.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/images.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using ui_html::child_count;
using ui_html::text_length;

namespace {

// These four values have no 0x01000000 marking, so foreground() looks them up as palette indices
// in the colour table instead of taking them as colour values.
constexpr int32_t kSelectionBack = 26;
constexpr int32_t kSelectionText = 27;
constexpr int32_t kShadeDark = 18;
constexpr int32_t kShadeLight = 17;

// A colour that draws: not "none" (-1), not palette 255 and not the transparent marking.
bool drawn_colour(int32_t colour) {
    // The masked test needs both marking bits set to reject a colour. An explicit value such as
    // 0x0100FF00 has one of them and passes, while 0x03000000 has both and is left undrawn.
    return colour != -1 && colour != 255 && (colour & 0x03000000) != 0x03000000;
}

// True when `r`, moved by the origin, overlaps the clip. Edges are half open, so rectangles that
// merely touch do not meet. The sums are done in 64 bits because a long document scrolled far
// could overflow 32.
bool meets(const uiHtmlRect& r, int32_t ox, int32_t oy, const uiRect& clip) {
    const int64_t left = int64_t(r.x) + ox, top = int64_t(r.y) + oy;
    return left < int64_t(clip.x) + clip.width && left + r.width > clip.x && top < int64_t(clip.y) + clip.height &&
           top + r.height > clip.y;
}

// Palette colours through the settings' colour table, so they draw without one in the driver. The
// table gives colour values, red in the low byte.
void foreground(uiGC* gc, int32_t colour) {
    // Colours without the 0x01000000 marking are palette indices. The looked-up value is masked to
    // 24 bits and marked as explicit before it reaches the drawing layer. `rgb` starts at 0, so a
    // lookup that writes nothing gives black.
    if (!(colour & 0x01000000)) {
        int32_t rgb = 0;
        _ui_get_color_by_index(colour, &rgb);
        colour = 0x01000000 | (rgb & 0xFFFFFF);
    }
    _ui_gfx_set_foreground(gc, colour);
}

// Changes the foreground of `gc` as a side effect, so text drawn after a fill must set its own
// colour again. Empty or negative sizes return early and leave the foreground as it was, which
// lets callers pass computed extents unchecked.
void fill(uiGC* gc, int32_t colour, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    foreground(gc, colour);
    _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
}

// A 3D frame `width` pixels wide: top and left in one colour, bottom and right in the other.
void frame(uiGC* gc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t width, int32_t top_left,
           int32_t bottom_right) {
    // Limiting the width to half of each side keeps opposite edges from crossing: a box 5 high
    // gets at most 2 rings. A box 1 pixel high or wide gets none, since 1 / 2 is 0.
    width = std::min({width, w / 2, h / 2});
    // Each pass draws one ring, inset by `i`. The bottom and right strips come after the top and
    // left ones and so own the shared top right and bottom left corner pixels.
    for (int32_t i = 0; i < width; ++i) {
        fill(gc, top_left, x + i, y + i, w - 2 * i, 1);
        fill(gc, top_left, x + i, y + i, 1, h - 2 * i);
        fill(gc, bottom_right, x + i, y + h - 1 - i, w - 2 * i, 1);
        fill(gc, bottom_right, x + w - 1 - i, y + i, 1, h - 2 * i);
    }
}

// Both members are box numbers as _ui_html_number_boxes assigns them, not text offsets. The focus
// may be lower than the anchor when the selection runs backwards, which is why low() and high()
// exist. A negative value in either one means nothing is selected.
struct Selection {
    int32_t anchor, focus;
    int32_t low() const { return std::min(anchor, focus); }
    int32_t high() const { return std::max(anchor, focus); }
    bool any() const { return anchor >= 0 && focus >= 0; }
};

// The selected part [from, to) of a box with `length` units (text characters, or 1 for images and
// rules, whose offsets are flags).
void selected_part(const uiHtmlBox* box, const Selection& s, int32_t length, int32_t start, int32_t end,
                   int32_t* from, int32_t* to) {
    *from = *to = 0;
    // Relies on box->number being current, so the document must be numbered before painting. Boxes
    // outside the anchor to focus range keep the empty part [0, 0).
    const int32_t n = box->number;
    if (!s.any() || n < s.low() || n > s.high()) {
        return;
    }
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    // With anchor 3 and focus 7, box 3 gives [start, length), box 5 gives [0, length) and box 7
    // gives [0, end). Turned round, with anchor 7 and focus 3, box 7 gives [0, start) and box 3
    // gives [end, length). When one box is both ends, its two offsets may be in either order and
    // are sorted.
    if (n > s.low() && n < s.high()) {
        *to = length;
    } else if (s.anchor == s.focus) {
        *from = std::min(start, end);
        *to = std::max(start, end);
    } else if (n == s.anchor) {
        // The anchor keeps its start; its part runs towards the focus.
        if (s.anchor < s.focus) {
            *from = start, *to = length;
        } else {
            *from = 0, *to = start;
        }
    } else if (s.focus > s.anchor) {
        *from = 0, *to = end;
    } else {
        *from = end, *to = length;
    }
}

// An image of the table drawn into `rect`, clipped to `clip`: stretched to the rectangle, or tiled
// over it from its top left corner at the image's own size.
void picture(uiGC* gc, uintptr_t image, const uiRect& rect, const uiRect& clip, bool tiled) {
    // Returning here for an empty clip also avoids creating a region for a draw that would show
    // nothing.
    if (image == 0 || rect.width <= 0 || rect.height <= 0 || clip.width <= 0 || clip.height <= 0) {
        return;
    }
    uiImageDesc desc;
    desc.handle = DBHandle(uint32_t(image));
    desc.gc = gc;
    // The region belongs to this call: it has to live until the image is drawn and is destroyed
    // right after.
    plat::win::Hrgn region = _ui_gfx_create_rect_region(&clip);
    _ui_image_draw_in_rect(&desc, 0, &rect, region, nullptr, tiled ? 1 : 0, tiled ? 1 : 0);
    _ui_gfx_destroy_region(&region);
}

// Rectangles that do not overlap give a zero size rather than a negative one. Spans 0 to 10 and 20
// to 30 give left 20, right 10 and width 0, which fill() and picture() then ignore.
uiRect intersection(const uiRect& a, const uiRect& b) {
    const int32_t left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int32_t right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Walks the box tree and draws each parent before its children, so backgrounds and frames lie
// beneath the content. The clip is in drawing coordinates, while boxes are in document coordinates
// until X() and Y() add the origin. The members stay fixed during the walk; what changes is the
// colour state of the gc, so each drawing step sets the colours it needs.
class Painter {
public:
    Painter(uiGC* gc, const uiRect& clip, int32_t ox, int32_t oy, Selection s)
        : gc_(gc), clip_(clip), ox_(ox), oy_(oy), sel_(s) {}

    // -1 when drawing stops (an ellipsis cut at the right edge).
    int Box(const uiHtmlBox* box) {
        const uiHtmlRect rect{box->x, box->y, box->width, box->height};
        // A box outside the clip is skipped together with its whole subtree. Text boxes are exempt
        // because Text() tests each fragment by itself, with the descent added to its height.
        if (!meets(rect, ox_, oy_, clip_) && box->type != UI_HTML_BOX_TEXT) {
            return 0;
        }
        int result = 0;
        switch (box->type) {
        case UI_HTML_BOX_ROOT:
            Root(box);
            break;
        case UI_HTML_BOX_TABLE:
            Table(box);
            break;
        case UI_HTML_BOX_CELL:
            Cell(box);
            break;
        case UI_HTML_BOX_RULE:
            Rule(box);
            break;
        case UI_HTML_BOX_ITEM:
            Item(box);
            break;
        case UI_HTML_BOX_IMAGE:
            result = Image(box);
            break;
        case UI_HTML_BOX_TEXT:
            result = Text(box);
            break;
        default:
            break;
        }
        // A non-zero result passes up through every level of the recursion, so neither the
        // children of this box nor any later sibling of it or its ancestors is drawn.
        if (result != 0) {
            return result;
        }
        for (int32_t i = 0; i < child_count(box); ++i) {
            if (Box(box->children[i]) != 0) {
                return -1;
            }
        }
        return 0;
    }

private:
    int32_t X(int32_t x) const { return x + ox_; }
    int32_t Y(int32_t y) const { return y + oy_; }

    void Root(const uiHtmlBox* box) {
        const uiHtmlRootFields& r = box->u.root;
        const uiRect whole{X(box->x), Y(box->y), box->width, box->height};
        // The colour is filled just where the document and the clip overlap, so a tall document
        // costs no more than the visible part.
        const uiRect inside = intersection(whole, clip_);
        if (drawn_colour(r.background_colour)) {
            fill(gc_, r.background_colour, inside.x, inside.y, inside.width, inside.height);
        }
        // A fixed background stays with the clip as the document scrolls under it.
        const uiRect tiles = r.fixed_background ? uiRect{clip_.x, clip_.y, std::max(whole.width, clip_.width),
                                                         std::max(whole.height, clip_.height)}
                                                : whole;
        // The tiling starts at the corner of `tiles` while drawing is limited to `inside`, so the
        // pattern keeps its phase whichever part is being repainted.
        picture(gc_, r.scaled_background_image, tiles, inside, true);
    }

    void Table(const uiHtmlBox* box) {
        const uiHtmlTableFields& t = box->u.table;
        if (drawn_colour(t.background_colour)) {
            fill(gc_, t.background_colour, X(box->x), Y(box->y), box->width, box->height);
        }
        // Light on the top and left makes the table look raised. Cell() passes its two colours the
        // other way round, so cells look sunken. In both the frame comes after the background,
        // which would otherwise cover it.
        frame(gc_, X(box->x), Y(box->y), box->width, box->height, t.border_width, t.light_border, t.dark_border);
    }

    void Cell(const uiHtmlBox* box) {
        const uiHtmlCellFields& c = box->u.cell;
        if (drawn_colour(c.background_colour)) {
            fill(gc_, c.background_colour, X(box->x), Y(box->y), box->width, box->height);
        }
        const uiRect whole{X(box->x), Y(box->y), box->width, box->height};
        picture(gc_, c.scaled_background_image, whole, intersection(whole, clip_), true);
        frame(gc_, X(box->x), Y(box->y), box->width, box->height, c.border, c.dark_border, c.light_border);
    }

    void Rule(const uiHtmlBox* box) {
        const uiHtmlRuleFields& r = box->u.rule;
        int32_t from = 0, to = 0;
        // A rule counts as one unit, so its stored offsets act as flags and the part is either
        // empty or [0, 1). A selected rule is shown as a filled box in place of its line.
        selected_part(box, sel_, 1, r.selection_start, r.selection_end, &from, &to);
        if (to > from) {
            fill(gc_, kSelectionBack, X(box->x), Y(box->y), box->width, box->height);
            return;
        }
        // The line is at least 1 pixel thick, at most as high as the box, and centred in it: a
        // thickness of 4 in a box 10 high starts 3 pixels down.
        const int32_t thickness = std::max(1, std::min(r.thickness, box->height));
        const int32_t y = Y(box->y) + (box->height - thickness) / 2;
        if (r.shaded) {
            frame(gc_, X(box->x), y, box->width, thickness, std::max(1, thickness / 2), kShadeDark, kShadeLight);
            // frame() draws nothing at a height of 1, so the one-pixel shaded rule is drawn here
            // as a plain dark line.
            if (thickness == 1) {
                fill(gc_, kShadeDark, X(box->x), y, box->width, 1);
            }
        } else {
            // A rule without a colour that draws falls back to 0x01000000, which is explicit black
            // and needs no palette lookup.
            fill(gc_, drawn_colour(r.colour) ? r.colour : 0x01000000, X(box->x), y, box->width, thickness);
        }
    }

    void Item(const uiHtmlBox* box) {
        const uiHtmlItemFields& f = box->u.item;
        const int32_t colour = drawn_colour(f.marker_colour) ? f.marker_colour : 0x01000000;
        // Markers hang to the left of the item's box. For a box at x 40 the disc and square start
        // at 24 and cover 5 pixels, leaving a gap before the content.
        const int32_t x = X(box->x) - 16;
        const int32_t y = Y(box->y) + 6;
        // Set once for all the branches below: the ellipses, the square and the marker text are
        // drawn in this colour.
        foreground(gc_, colour);
        if (f.list_style == UI_HTML_LIST_DISC) {
            const uiRect r{x, y, 5, 5};
            _ui_gfx_fill_ellipse(gc_, nullptr, &r, 1);
        } else if (f.list_style == UI_HTML_LIST_SQUARE) {
            _ui_gfx_fill_rect(gc_, nullptr, x, y, 5, 5);
        } else if (f.list_style == UI_HTML_LIST_CIRCLE) {
            const uiRect r{x, y, 7, 7};
            _ui_gfx_draw_ellipse(gc_, nullptr, &r, 1);
        } else {
            char marker[32];
            _ui_html_marker_text(f.list_style, f.number, marker, sizeof marker);
            // Widening char by char is enough because _ui_html_marker_text writes nothing but
            // ASCII letters, digits and a minus sign.
            std::u16string wide(marker, marker + std::strlen(marker));
            const DBHandle font = _ui_html_box_font(f.font);
            ui_text_size size{};
            _ui_text_extent(wide.c_str(), int32_t(wide.size()), 0, font, &size);
            // The marker ends where the bullets start, its top at the item's top.
            _ui_gfx_draw_text(wide.c_str(), 0, font, {x + 5 - size.width, Y(box->y)}, size, 0, gc_);
        }
    }

    int Image(const uiHtmlBox* box) {
        const uiHtmlImageFields& f = box->u.image;
        int32_t from = 0, to = 0;
        selected_part(box, sel_, 1, f.selection_start, f.selection_end, &from, &to);
        // Tested before anything is drawn, so an image that would cross the right edge of the clip
        // is left out whole and the walk ends there. Without the ellipsis format the image is
        // simply clipped.
        if ((f.format & UI_HTML_ELLIPSIS) && X(box->x) + box->width > clip_.x + clip_.width) {
            return -1;
        }
        // The selection colour takes the place of the background, and it covers the whole box
        // including the spacing around the image.
        if (to > from) {
            fill(gc_, kSelectionBack, X(box->x), Y(box->y), box->width, box->height);
        } else if (drawn_colour(f.background_colour)) {
            fill(gc_, f.background_colour, X(box->x), Y(box->y), box->width, box->height);
        }
        const uiRect whole{X(box->x), Y(box->y), box->width, box->height};
        // The image sits inside the box by its horizontal and vertical spacing, with negative
        // spacing counted as 0. `visible` then cuts it to the box as well as the clip, so an image
        // larger than its box does not spill over its neighbours.
        const uiRect content{whole.x + std::max(0, f.hspace), whole.y + std::max(0, f.vspace), f.width, f.height};
        const uiRect visible = intersection(intersection(whole, content), clip_);
        if (_ui_html_image_usable(f.image)) {
            picture(gc_, f.image, content, visible, false);
        } else if (const uintptr_t placeholder = _ui_html_placeholder_image(); placeholder != 0) {
            // At its own size, cut to the box.
            uiRect own{content.x, content.y, 0, 0};
            own.width = _ui_image_width(_ui_krn_image_name(DBHandle(uint32_t(placeholder))));
            own.height = _ui_image_height(_ui_krn_image_name(DBHandle(uint32_t(placeholder))));
            picture(gc_, placeholder, own, visible, false);
        }
        return 0;
    }

    int Text(const uiHtmlBox* box) {
        const uiHtmlTextFields& t = box->u.text;
        const DBHandle font = _ui_html_box_font(t.font);
        const int32_t length = text_length(t.text);
        const int32_t colour = drawn_colour(t.colour) ? t.colour : 0x01000000;
        const int32_t line_height = std::max(0, _ui_font_char_height(font));
        int32_t from = 0, to = 0;
        selected_part(box, sel_, length, t.selection_start, t.selection_end, &from, &to);
        int32_t offset = 0;
        for (int32_t i = 0; i < box->fragment_count; ++i) {
            const uiHtmlRect& f = box->fragments[i];
            // Without a count table the first fragment takes the whole text. Any later fragment
            // then has offset == begin and is skipped.
            const int32_t count = t.fragment_chars != nullptr ? t.fragment_chars[i] : length;
            const int32_t begin = offset;
            // This must happen before the clip test below, since skipped fragments still use up
            // their characters. With 12 characters and counts of 5 and 9 the fragments get [0, 5)
            // and [5, 12): the clamp stops the second one at the end of the text.
            offset = std::min(length, offset + std::max(0, count));
            // A fragment of width 0 is tested as 1 pixel wide, so one lying exactly on the left
            // edge of the clip still counts as meeting it.
            const uiHtmlRect line{f.x, f.y, std::max(f.width, 1), f.height + box->descent};
            if (!meets(line, ox_, oy_, clip_) || offset == begin) {
                continue;
            }
            const int32_t x = X(f.x);
            const int32_t top = Y(f.y);
            const int32_t height = f.height + box->descent;
            if (drawn_colour(t.background_colour)) {
                fill(gc_, t.background_colour, x, top, f.width, height);
            }
            // Superscript text stands at the top of the fragment's line, subscript text's descent ends
            // at its bottom; the line's decorations and selection go with the text.
            int32_t y = top;
            int32_t text_top = top;
            int32_t text_height = height;
            // draw_rects is optional; without it the fragment's own rectangle, descent included,
            // serves as the line.
            const uiHtmlRect& in_line = box->draw_rects != nullptr ? box->draw_rects[i] : line;
            if (t.format & UI_HTML_SUPERSCRIPT) {
                y = text_top = Y(in_line.y);
                text_height = line_height;
            } else if (t.format & UI_HTML_SUBSCRIPT) {
                // For a line at y 100 with height 20 and a font height of 12, the subscript starts
                // at 108 and so ends at 120. text_top and text_height follow, which keeps the
                // selection and the decorations on the small text.
                y = text_top = Y(in_line.y) + in_line.height - line_height;
                text_height = line_height;
            }
            const std::u16string piece(t.text + begin, t.text + offset);
            // `room` is what remains up to the right edge of the clip: text at x 80 with the edge
            // at 100 gets 20 pixels, however wide the fragment is.
            const bool cut = (t.format & UI_HTML_ELLIPSIS) && x + f.width > clip_.x + clip_.width;
            const int32_t room = cut ? std::max(0, clip_.x + clip_.width - x) : f.width;
            ui_text_size size{room, line_height};
            // Has to be set again for each fragment, because the background, selection and
            // decorations of an earlier step leave their own colours in the gc.
            foreground(gc_, colour);
            _ui_gfx_set_background(gc_, 255);
            const uiHtmlReorderPiece* visual = nullptr;
            if (const int32_t n = _ui_html_reordered_pieces(box, i, &visual); n > 0) {
                // The line's visual order replaces the logical text; the selection shows logically.
                for (int32_t k = 0; k < n; ++k) {
                    // `dx` is measured from the left edge of the fragment, so each piece is placed
                    // on its own and does not depend on the width of the one before.
                    _ui_gfx_draw_text(visual[k].text, UI_TEXT_VISUAL, font, {x + visual[k].dx, y}, {visual[k].width, line_height},
                                      0, gc_);
                }
                Decorations(t, x, text_top, f.width, text_height, colour);
                continue;
            }
            _ui_gfx_draw_text(piece.c_str(), cut ? UI_TEXT_ELLIPSIS : 0, font, {x, y}, size, 0, gc_);
            // Turns offsets within the box into offsets within this fragment. A selection of [3,
            // 8) on a fragment holding [5, 12) becomes [0, 3); a fragment outside the selection
            // ends up with both values equal.
            const int32_t sel_from = std::clamp(from - begin, 0, offset - begin);
            const int32_t sel_to = std::clamp(to - begin, 0, offset - begin);
            if (sel_to > sel_from && !cut) {
                // The edges come from the widths of the text before them, so the highlighted part
                // falls on the glyphs already drawn. The selected characters are then drawn a
                // second time over the fill.
                const int32_t left = x + _ui_text_width(piece.c_str(), sel_from, 0, font);
                const int32_t right = x + _ui_text_width(piece.c_str(), sel_to, 0, font);
                fill(gc_, kSelectionBack, left, text_top, right - left, text_height);
                const std::u16string part(piece, size_t(sel_from), size_t(sel_to - sel_from));
                // fill() has just left the selection's back colour as the foreground; without this
                // line the text would vanish into it.
                foreground(gc_, kSelectionText);
                _ui_gfx_draw_text(part.c_str(), 0, font, {left, y}, {right - left, line_height}, 0, gc_);
            }
            // Comes after the selection, so that lines under or through the text stay visible on
            // the highlighted part.
            Decorations(t, x, text_top, cut ? room : f.width, text_height, colour);
            // The ellipsis ends the visible line, so the remaining fragments and boxes are not
            // drawn.
            if (cut) {
                return -1;
            }
        }
        return 0;
    }

    void Decorations(const uiHtmlTextFields& t, int32_t x, int32_t top, int32_t width, int32_t height,
                     int32_t colour) {
        // A thickness of 0 or less still gives a one-pixel line, which also keeps the step of the
        // dotted and dashed loop above 0; otherwise that loop would not end.
        const int32_t thick = std::max(1, t.thickness);
        const int32_t line = drawn_colour(t.decoration_colour) ? t.decoration_colour : colour;
        if (t.format & UI_HTML_UNDERLINE) {
            switch (t.decoration_style) {
            case 1:
                // Double underline: at thickness 1 and height 16 the lines fall on rows 13 and 15,
                // with one empty row between them.
                fill(gc_, line, x, top + height - 2 * thick - 1, width, thick);
                fill(gc_, line, x, top + height - 1, width, thick);
                break;
            case 2:
            case 3: {
                // Dotted and dashed: pieces of one and three line thicknesses.
                const int32_t piece = t.decoration_style == 2 ? thick : 3 * thick;
                // The gap is as long as the piece. Dashes at thickness 1 are 3 pixels long and
                // start at 0, 6 and 12; at width 8 the second one is cut to 2 pixels so that it
                // does not pass the end of the text.
                for (int32_t dx = 0; dx < width; dx += 2 * piece) {
                    fill(gc_, line, x + dx, top + height - thick - 1, std::min(piece, width - dx), thick);
                }
                break;
            }
            case 4:
                for (int32_t dx = 0; dx < width; ++dx) {
                    // A wave of one-pixel columns that changes row every two pixels: columns 0 and
                    // 1 are on the upper row, 2 and 3 one pixel lower, 4 and 5 up again.
                    const int32_t phase = (dx / 2) % 2;
                    fill(gc_, line, x + dx, top + height - thick - 1 + phase, 1, thick);
                }
                break;
            default:
                fill(gc_, line, x, top + height - thick - 1, width, thick);
            }
        }
        if (t.format & UI_HTML_LINE_THROUGH) {
            fill(gc_, line, x, top + (height - thick + 1) / 2, width, thick);
        }
    }

    uiGC* gc_;
    uiRect clip_;
    int32_t ox_, oy_;
    Selection sel_;
};

// The left and top edges belong to the rectangle, the right and bottom ones do not, so of two
// adjoining boxes one holds the shared edge. `below` extends the bottom by that many pixels.
bool holds(const uiHtmlRect& r, int32_t x, int32_t y, int32_t below = 0) {
    return x >= r.x && y >= r.y && int64_t(x) < int64_t(r.x) + r.width && int64_t(y) < int64_t(r.y) + r.height + below;
}

bool fragment_holds(const uiHtmlBox* box, int32_t x, int32_t y) {
    for (int32_t i = 0; i < box->fragment_count; ++i) {
        // Fragment heights of text leave out the descent. Adding it makes the area that can be hit
        // the same height as the one Text() paints.
        if (holds(box->fragments[i], x, y, box->type == UI_HTML_BOX_TEXT ? box->descent : 0)) {
            return true;
        }
    }
    return false;
}

// Finds the leaf at a point. A child is reached just through parents that hold the point
// themselves, and the first matching child in document order wins. A box with children is never
// the result: a point in the space between its children gives null.
const uiHtmlBox* box_at(const uiHtmlBox* box, int32_t x, int32_t y) {
    if (!holds({box->x, box->y, box->width, box->height}, x, y)) {
        return nullptr;
    }
    const int32_t n = child_count(box);
    if (n == 0) {
        // Text wrapped over several lines has an outer rectangle that covers places without text,
        // such as the end of a short last line. With more than one fragment the point must
        // therefore lie in one of them.
        return box->fragment_count > 1 && !fragment_holds(box, x, y) ? nullptr : box;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (const uiHtmlBox* found = box_at(box->children[i], x, y)) {
            return found;
        }
    }
    return nullptr;
}

// More lenient than box_at. A point left of or above the box gives the box itself; one below it,
// or to its right and not above its top, gives null. Inside the box the children are searched,
// with the box itself as the last resort.
const uiHtmlBox* box_near(const uiHtmlBox* box, int32_t x, int32_t y) {
    if (int64_t(x) >= int64_t(box->x) + box->width && y >= box->y) {
        return nullptr;
    }
    if (int64_t(y) >= int64_t(box->y) + box->height) {
        return nullptr;
    }
    if (x < box->x || y < box->y) {
        return box;
    }
    const uiHtmlBox* before = nullptr;
    // Runs from the last child to the first. A leaf that holds the point is returned at once, even
    // when a container has already given a result. Once a container has given one, no further
    // container is searched.
    for (int32_t i = child_count(box); i-- > 0;) {
        const uiHtmlBox* child = box->children[i];
        const bool has_fragments = child->type == UI_HTML_BOX_TEXT;
        if ((has_fragments && fragment_holds(child, x, y)) ||
            (!has_fragments && child_count(child) == 0 && x >= child->x && y >= child->y &&
             holds({child->x, child->y, child->width, child->height}, x, y))) {
            return child;
        }
        if (before == nullptr && child_count(child) > 0) {
            before = box_near(child, x, y);
        }
    }
    return before != nullptr ? before : box;
}

// Roman numerals from hundreds, tens and units, for 1 to 999.
void roman(int32_t n, char* out, int32_t size) {
    static const char* const kHundreds[] = {"", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm"};
    static const char* const kTens[] = {"", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc"};
    static const char* const kUnits[] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix"};
    // One table entry for each decimal digit: 444 gives "cd", "xl" and "iv", so "cdxliv". A digit
    // of 0 picks the empty string.
    std::snprintf(out, size_t(size), "%s%s%s", kHundreds[(n / 100) % 10], kTens[(n / 10) % 10], kUnits[n % 10]);
}

// Turns the box tree into plain text with one style span for each run. Box() calls itself through
// Children() for nested boxes, Run() opens spans, and Add() puts in the separators and markers,
// which count towards the span opened last.
class Exporter {
public:
    // Gives the number of characters the box added.
    int64_t Box(const uiHtmlBox* box) {
        const int64_t before = text_.size();
        switch (box->type) {
        case UI_HTML_BOX_TEXT:
            Run(box);
            break;
        case UI_HTML_BOX_LINE_END:
        case UI_HTML_BOX_BREAK:
            Add(box, u"\n");
            break;
        case UI_HTML_BOX_RULE:
            Add(box, std::u16string(80, u'-') + u"\n");
            break;
        case UI_HTML_BOX_INDENT:
        case UI_HTML_BOX_PARAGRAPH:
        case UI_HTML_BOX_DEF_LIST:
        case UI_HTML_BOX_DEF_TERM:
        case UI_HTML_BOX_ROOT:
            // The line break follows just when the children added text, so empty paragraphs, and
            // nested ones that turn out empty, leave no blank lines.
            if (Children(box) > 0) {
                Add(box, u"\n");
            }
            break;
        case UI_HTML_BOX_TABLE:
        case UI_HTML_BOX_DEF_DESC:
            for (int32_t i = 0; i < child_count(box); ++i) {
                // Each row or description that added something ends its own line. The spaces
                // between the cells of a row count as added text too.
                if (Box(box->children[i]) > 0) {
                    Add(box, u"\n");
                }
            }
            break;
        case UI_HTML_BOX_ROW:
            for (int32_t i = 0; i < child_count(box); ++i) {
                if (i > 0) {
                    Add(box, u" ");
                }
                Box(box->children[i]);
            }
            break;
        case UI_HTML_BOX_ITEM: {
            char marker[32];
            // The same marker text as on screen, except that bullets, which Painter::Item draws as
            // shapes, become the letters given by _ui_html_marker_text.
            _ui_html_marker_text(box->u.item.list_style, box->u.item.number, marker, sizeof marker);
            Add(box, std::u16string(marker, marker + std::strlen(marker)) + u" ");
            Children(box);
            break;
        }
        default:
            Children(box);
        }
        return int64_t(text_.size()) - before;
    }

    std::u16string text_;
    // spans_, lengths_ and numbers_ run in parallel: the same index in each belongs to one run, so
    // an entry has to be added to all three together.
    std::vector<uiTextSpan> spans_;
    std::vector<int32_t> lengths_;
    std::vector<int32_t> numbers_;

private:
    int64_t Children(const uiHtmlBox* box) {
        int64_t added = 0;
        for (int32_t i = 0; i < child_count(box); ++i) {
            added += Box(box->children[i]);
        }
        return added;
    }

    void Add(const uiHtmlBox*, const std::u16string& text) {
        text_ += text;
        // Text can come before the first run, such as the marker of a leading list item. There is
        // no span to extend then, and back() on an empty vector would be undefined.
        if (!lengths_.empty()) {
            lengths_.back() += int32_t(text.size());
        }
    }

    void Run(const uiHtmlBox* box) {
        const uiHtmlTextFields& t = box->u.text;
        const int32_t n = text_length(t.text);
        // Compares box numbers, so the document has to be numbered before the export; unnumbered
        // boxes with equal values would be merged into one span and lose their own style.
        if (numbers_.empty() || numbers_.back() != box->number) {
            uiTextSpan span = _ui_richtext_default_span();
            // Colours that do not draw leave the values of the default span in place.
            if (drawn_colour(t.colour)) {
                span.fg = t.colour;
            }
            if (drawn_colour(t.background_colour)) {
                span.bg = t.background_colour;
            }
            if (t.format & UI_HTML_BOLD_BY_MARKUP) {
                span.style |= UI_SPAN_BOLD;
            }
            if (t.format & UI_HTML_ITALIC_BY_MARKUP) {
                span.style |= UI_SPAN_ITALIC;
            }
            if (t.format & UI_HTML_UNDERLINE) {
                // Decoration style 4 is the one Decorations() draws as a wave, so it is exported
                // as a spelling mark instead of an underline.
                span.style |= t.decoration_style == 4 ? UI_SPAN_SPELLING : UI_SPAN_UNDERLINE;
            }
            if (t.format & UI_HTML_LINE_THROUGH) {
                span.style |= UI_SPAN_STRIKE;
            }
            if (t.format & UI_HTML_SUPERSCRIPT) {
                span.style |= UI_SPAN_SUPER;
            }
            if (t.format & UI_HTML_SUBSCRIPT) {
                span.style |= UI_SPAN_SUB;
            }
            // Stays 0 here because separators added later still lengthen the run. lengths_ keeps
            // the running count and _ui_html_to_richtext copies it into the span at the end.
            span.length = 0;
            spans_.push_back(span);
            lengths_.push_back(0);
            numbers_.push_back(box->number);
        }
        text_.append(t.text, t.text + n);
        lengths_.back() += n;
    }
};

// Copies a vector into a growable array that passes to the caller. An empty vector still allocates
// the array; just the append is left out.
template <typename T>
void to_growable(const std::vector<T>& values, int32_t growth, T** out) {
    *out = static_cast<T*>(xar_alloc(0, int32_t(sizeof(T)), growth));
    if (!values.empty()) {
        xar_append(out, int32_t(values.size()), values.data());
    }
}

} // namespace

int _ui_html_paint(uiGC* gc, uiHtmlDoc doc, const uiRect* clip, const uiHtmlRect* origin, int32_t anchor,
                   int32_t focus) {
    // A gc without a device context is an error, while a missing document or clip counts as
    // nothing to draw and succeeds.
    if (gc == nullptr || gc->dc == nullptr) {
        return -1;
    }
    if (doc == nullptr || clip == nullptr) {
        return 0;
    }
    // Has to come before painting: the selection is given in box numbers, and selected_part
    // compares them with box->number.
    _ui_html_number_boxes(doc, nullptr);
    _ui_html_list_drawn(doc, clip, origin);
    Painter painter(gc, *clip, origin != nullptr ? origin->x : 0, origin != nullptr ? origin->y : 0,
                    Selection{anchor, focus});
    // The result is ignored on purpose of the interface: a walk ended early by an ellipsis is
    // still a complete paint, so the call returns 0.
    painter.Box(doc);
    return 0;
}

int _ui_html_paint_unlisted(uiGC* gc, uiHtmlDoc doc, const uiRect* clip, const uiHtmlRect* origin) {
    if (gc == nullptr || gc->dc == nullptr) {
        return -1;
    }
    if (doc == nullptr || clip == nullptr) {
        return 0;
    }
    _ui_html_number_boxes(doc, nullptr);
    // Differs from _ui_html_paint in not calling _ui_html_list_drawn. The -1 pair makes
    // Selection::any() false, so nothing is highlighted whatever offsets the boxes hold.
    Painter painter(gc, *clip, origin != nullptr ? origin->x : 0, origin != nullptr ? origin->y : 0,
                    Selection{-1, -1});
    painter.Box(doc);
    return 0;
}

// Numbers the boxes in document order, parents before children, and returns their count. A root
// with children A and B, where A has one child, gives root 0, A 1, the child 2 and B 3. If asked
// for, `out` receives a newly allocated array in which each box stands at the index of its number.
int32_t _ui_html_number_boxes(uiHtmlDoc doc, uiHtmlBox*** out) {
    if (out != nullptr) {
        *out = nullptr;
    }
    if (doc == nullptr) {
        return 0;
    }
    std::vector<uiHtmlBox*> order;
    // An explicit stack replaces recursion, so deep nesting does not use up the call stack.
    std::vector<uiHtmlBox*> pending{doc};
    while (!pending.empty()) {
        uiHtmlBox* box = pending.back();
        pending.pop_back();
        box->number = int32_t(order.size());
        order.push_back(box);
        // Pushed last to first, so that the first child is popped next and its whole subtree is
        // numbered before its sibling.
        for (int32_t i = child_count(box); i-- > 0;) {
            pending.push_back(box->children[i]);
        }
    }
    if (out != nullptr) {
        *out = static_cast<uiHtmlBox**>(getmem(int32_t(sizeof(uiHtmlBox*) * order.size())));
        std::copy(order.begin(), order.end(), *out);
    }
    return int32_t(order.size());
}

// The point is in document coordinates, as are the boxes; a caller that paints with an origin has
// to subtract it first.
uiHtmlBox* _ui_html_box_at(uiHtmlDoc doc, int32_t x, int32_t y) {
    return doc != nullptr ? const_cast<uiHtmlBox*>(box_at(doc, x, y)) : nullptr;
}

uiHtmlBox* _ui_html_box_near(uiHtmlDoc doc, int32_t x, int32_t y) {
    return doc != nullptr ? const_cast<uiHtmlBox*>(box_near(doc, x, y)) : nullptr;
}

// A negative offset leaves that end as it is, so either end can be moved alone. The two ends are
// not sorted, and a start behind the end is valid. Boxes other than text, images and rules hold no
// selection and give -1.
int _ui_html_set_selection(uiHtmlBox* box, int32_t start, int32_t end) {
    if (box == nullptr) {
        return -1;
    }
    if (box->type == UI_HTML_BOX_TEXT) {
        const int32_t n = text_length(box->u.text.text);
        if (start >= 0) {
            // Offsets past the end are cut to the text length, so INT32_MAX can stand for "to the
            // end" without the caller knowing the length.
            box->u.text.selection_start = std::min(start, n);
        }
        if (end >= 0) {
            box->u.text.selection_end = std::min(end, n);
        }
        return 0;
    }
    int32_t* fields = nullptr;
    if (box->type == UI_HTML_BOX_IMAGE) {
        // `fields` is used as a pair, so selection_end has to stay directly behind selection_start
        // in both the image and the rule fields.
        fields = &box->u.image.selection_start;
    } else if (box->type == UI_HTML_BOX_RULE) {
        fields = &box->u.rule.selection_start;
    } else {
        return -1;
    }
    if (start >= 0) {
        fields[0] = start > 0;
    }
    if (end >= 0) {
        fields[1] = end > 0;
    }
    return 0;
}

int _ui_html_get_selection(const uiHtmlBox* box, int32_t* start, int32_t* end) {
    int32_t s = -1, e = -1;
    if (box == nullptr) {
        return -1;
    }
    if (box->type == UI_HTML_BOX_TEXT) {
        const int32_t n = text_length(box->u.text.text);
        // An offset at the end of the text is reported as INT32_MAX, which _ui_html_set_selection
        // accepts back with the same meaning. In an empty text offset 0 is already the end and is
        // reported that way too.
        s = box->u.text.selection_start >= n ? INT32_MAX : box->u.text.selection_start;
        e = box->u.text.selection_end >= n ? INT32_MAX : box->u.text.selection_end;
    } else if (box->type == UI_HTML_BOX_IMAGE || box->type == UI_HTML_BOX_RULE) {
        const int32_t* f = box->type == UI_HTML_BOX_IMAGE ? &box->u.image.selection_start : &box->u.rule.selection_start;
        // The flags are given on the same scale as text offsets: 0 is before the image or rule,
        // INT32_MAX behind it.
        s = f[0] > 0 ? INT32_MAX : 0;
        e = f[1] > 0 ? INT32_MAX : 0;
    } else {
        if (start != nullptr) {
            *start = -1;
        }
        if (end != nullptr) {
            *end = -1;
        }
        return -1;
    }
    if (start != nullptr) {
        *start = s;
    }
    if (end != nullptr) {
        *end = e;
    }
    return 0;
}

// Moves the selection to a point. Bit 1 of `mode` sets the start along with the end; bit 2 extends
// to whole words. Bit 4 makes that extension run forward, and bit 8 does so when the start lies
// before the point. `where` may be changed to another box, so callers must read it again
// afterwards.
int _ui_html_select_at(uiHtmlBox** where, int32_t x, int32_t y, uint32_t mode) {
    if (where == nullptr || *where == nullptr) {
        return -1;
    }
    uiHtmlBox* box = *where;
    if (box->type == UI_HTML_BOX_TEXT) {
        uiHtmlTextFields& t = box->u.text;
        const DBHandle font = _ui_html_box_font(t.font);
        const int32_t length = text_length(t.text);
        // The fragment on the point's line, or the last one before it.
        int32_t fragment = 0, begin = 0, offset = 0;
        for (int32_t i = 0; i < box->fragment_count; ++i) {
            const uiHtmlRect& f = box->fragments[i];
            const int32_t count = t.fragment_chars != nullptr ? t.fragment_chars[i] : length;
            if (y >= f.y) {
                fragment = i;
                begin = offset;
            }
            offset = std::min(length, offset + count);
        }
        const int32_t count = t.fragment_chars != nullptr ? t.fragment_chars[fragment] : length;
        const int32_t dx = x - box->fragments[fragment].x;
        int32_t index = begin;
        // Looks for the gap between characters nearest to the point by comparing it with the
        // middle of each character. With characters 10 wide and dx 14, the first middle at 5 is
        // passed and the second at 15 is not, so the index is 1, counted from the fragment's first
        // character.
        for (int32_t k = 1; k <= count && begin + k <= length; ++k) {
            const int32_t w = _ui_text_width(t.text + begin, k, 0, font);
            const int32_t prev = _ui_text_width(t.text + begin, k - 1, 0, font);
            if (dx < (prev + w) / 2) {
                break;
            }
            index = begin + k;
        }
        int32_t start = (mode & 1) ? index : t.selection_start;
        int32_t end = index;
        if (mode & 2) {
            auto word = [&](int32_t i) { return i >= 0 && i < length && (btk_iswalnum(t.text[i]) != 0); };
            const bool forward = (mode & 4) || ((mode & 8) && start >= 0 && start < index);
            if (forward) {
                while (word(end)) {
                    ++end;
                }
            } else {
                while (word(end - 1)) {
                    --end;
                }
            }
            // With both bits 1 and 2 set the whole word around the point is selected, whatever the
            // direction bits say. In "one two" with index 5 the start moves back to 4 and the end
            // forward to 7.
            if (mode & 1) {
                while (word(start - 1)) {
                    --start;
                }
                end = index;
                while (word(end)) {
                    ++end;
                }
            }
        }
        _ui_html_set_selection(box, start, end);
        return 0;
    }
    if (box->type == UI_HTML_BOX_IMAGE || box->type == UI_HTML_BOX_RULE) {
        const bool right = int64_t(x) >= int64_t(box->x) + box->width / 2;
        // When the whole object is to be selected, the end takes the opposite side from the start.
        // If both had the same flag, the part would be empty.
        const bool end = (mode & 3) == 3 ? !right : right;
        _ui_html_set_selection(box, (mode & 1) ? (right ? 1 : 0) : -1, end ? 1 : 0);
        return 0;
    }
    if (int64_t(x) >= int64_t(box->x) + box->width / 2) {
        uiHtmlBox* last = box;
        // A point in the right half of a container goes to the end of its last leaf, and `*where`
        // then names that leaf. In the left half nothing changes, and the call still returns 0.
        while (child_count(last) > 0) {
            last = last->children[child_count(last) - 1];
        }
        if (last != box) {
            *where = last;
            _ui_html_set_selection(last, (mode & 1) ? INT32_MAX : -1, INT32_MAX);
        }
    }
    return 0;
}

// Writes at most `size` bytes including the terminator; a longer marker is cut off.
void _ui_html_marker_text(int32_t list_style, int32_t number, char* out, int32_t size) {
    if (out == nullptr || size <= 0) {
        return;
    }
    switch (list_style) {
    case UI_HTML_LIST_DISC:
    case UI_HTML_LIST_CIRCLE:
        std::snprintf(out, size_t(size), "o");
        break;
    case UI_HTML_LIST_SQUARE:
        std::snprintf(out, size_t(size), "x");
        break;
    case UI_HTML_LIST_UPPER_ALPHA:
    case UI_HTML_LIST_LOWER_ALPHA:
        // Past z the letters start again.
        std::snprintf(out, size_t(size), "%c",
                      char((list_style == UI_HTML_LIST_UPPER_ALPHA ? 'A' : 'a') + (std::max(number, 1) - 1) % 26));
        break;
    case UI_HTML_LIST_UPPER_ROMAN:
    case UI_HTML_LIST_LOWER_ROMAN:
        if (number < 1 || number > 999) {
            // Numerals stop at 999; larger numbers are written in digits.
            std::snprintf(out, size_t(size), "%d", number);
            break;
        }
        roman(number, out, size);
        if (list_style == UI_HTML_LIST_UPPER_ROMAN) {
            // Subtracting 'a' is valid because roman() produces lower case letters alone; the
            // digits for numbers out of range have already left the switch.
            for (char* p = out; *p; ++p) {
                *p = char(*p - 'a' + 'A');
            }
        }
        break;
    default:
        std::snprintf(out, size_t(size), "%d", number);
    }
}

// `text` is required and the other outputs are optional. Documents that give no text return -1
// with `*text` set to null, and the other outputs are not written on failure.
int _ui_html_to_richtext(uiHtmlDoc doc, char16_t** text, uiTextSpan** spans, int32_t** lengths, int32_t** numbers) {
    if (text != nullptr) {
        *text = nullptr;
    }
    if (doc == nullptr || text == nullptr) {
        return -1;
    }
    // Gives each box its own number, which Exporter::Run needs to tell runs apart and which is
    // handed out through `numbers`.
    _ui_html_number_boxes(doc, nullptr);
    Exporter exporter;
    exporter.Box(doc);
    if (exporter.text_.empty()) {
        return -1;
    }
    std::u16string whole = exporter.text_;
    // The terminator is added as an element of its own, so the count of the growable array is one
    // more than the number of characters.
    whole.push_back(0);
    to_growable(std::vector<char16_t>(whole.begin(), whole.end()), 1024, text);
    if (spans != nullptr) {
        std::vector<uiTextSpan> chained = exporter.spans_;
        // The lengths are final only now that the walk is over. Index `i` names the same run in
        // both vectors.
        for (size_t i = 0; i < chained.size(); ++i) {
            chained[i].length = exporter.lengths_[i];
            chained[i].next = nullptr;
        }
        to_growable(chained, 16, spans);
    }
    if (lengths != nullptr) {
        to_growable(exporter.lengths_, 16, lengths);
    }
    if (numbers != nullptr) {
        to_growable(exporter.numbers_, 16, numbers);
    }
    return 0;
}
