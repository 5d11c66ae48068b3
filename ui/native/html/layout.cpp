// Layout: line flow with floats, text line breaking, lists, cells and tables with percentage columns.
// Measuring sets each box's position relative to the box that holds it (text fragments relative to
// the run's holder, like the run itself); placing adds the holders' origins.
#include "ui/native/html/layout.h"

#include "ui/native/html/html_internal.h"
#include "ui/native/html/reorder.h"
#include "ui/native/html/tags.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/unicode/breakiter.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

using ui_html::child_count;
using ui_html::text_length;

namespace {

// Marks an area without a width limit. It is compared for equality only, through bounded(), so
// test for it before doing arithmetic on a width.
constexpr int32_t kUnbounded = UI_HTML_UNBOUNDED;
constexpr int64_t kMaxColumns = 10 * int64_t(UI_HTML_MAX_SPAN);

bool bounded(int32_t width) {
    return width != kUnbounded;
}

// An empty run is 0 wide without asking the font, and a negative answer counts as 0, so sums of
// piece widths in break_text can only grow.
int32_t width_of(const char16_t* text, int32_t length, DBHandle font) {
    return length > 0 ? std::max(0, _ui_text_width(text, length, 0, font)) : 0;
}

int32_t height_of(DBHandle font) {
    return std::max(0, _ui_font_char_height(font));
}

// Held between 0 and the font height, so the ascent worked out as height minus descent cannot turn
// negative.
int32_t descent_of(DBHandle font) {
    return std::clamp(_ui_font_descent(font), 0, height_of(font));
}

// The sum is made in 64 bits and held to half the int32_t range, so two such results can still be
// added as plain int32_t without overflow.
int32_t sat_add(int64_t a, int64_t b) {
    return int32_t(std::clamp<int64_t>(a + b, INT32_MIN / 2, INT32_MAX / 2));
}

// Drops the drawing rectangles together with the fragments, because both arrays have one entry per
// fragment. A count of 0 still gives one zeroed fragment, so fragments[0] can be used afterwards.
void set_fragments(uiHtmlBox* box, int32_t count) {
    freemem_and_clear(&box->fragments);
    freemem_and_clear(&box->draw_rects);
    box->fragment_count = std::max(count, 1);
    box->fragments = static_cast<uiHtmlRect*>(getmem(int32_t(sizeof(uiHtmlRect)) * box->fragment_count));
    std::memset(box->fragments, 0, sizeof(uiHtmlRect) * size_t(box->fragment_count));
}

// Moves a box (and its fragments and a text run's lines, which share its holder's coordinates) by dx, dy.
void shift_box(uiHtmlBox* box, int32_t dx, int32_t dy) {
    // Children are not touched: their positions are relative to this box and follow it when
    // place() adds up the origins.
    box->x += dx;
    box->y += dy;
    for (int32_t i = 0; i < box->fragment_count; ++i) {
        box->fragments[i].x += dx;
        box->fragments[i].y += dy;
        // Only a text run's lines are kept in the same coordinates as its fragments. The drawing
        // rectangles of other boxes are rebuilt from the fragments by place().
        if (box->type == UI_HTML_BOX_TEXT && box->draw_rects != nullptr) {
            box->draw_rects[i].x += dx;
            box->draw_rects[i].y += dy;
        }
    }
}

// A text run's drawing rectangle of a fragment: the whole line the fragment stands in, where
// superscript and subscript text is drawn at the top and bottom.
void set_fragment_line(uiHtmlBox* box, int32_t fragment, const uiHtmlRect& line) {
    // The lines of a run are finished one after another, so on the first call the array starts as
    // a copy of the fragments; entries whose line is still open hold defined values until their
    // own call.
    if (box->draw_rects == nullptr) {
        const int32_t n = std::max(box->fragment_count, 1);
        box->draw_rects = static_cast<uiHtmlRect*>(getmem(int32_t(sizeof(uiHtmlRect)) * n));
        std::memcpy(box->draw_rects, box->fragments, sizeof(uiHtmlRect) * size_t(n));
    }
    box->draw_rects[fragment] = line;
}

// The rectangle of a box made to enclose all its fragments.
void enclose_fragments(uiHtmlBox* box) {
    if (box->type != UI_HTML_BOX_TEXT || box->fragment_count < 1) {
        return;
    }
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (int32_t i = 0; i < box->fragment_count; ++i) {
        const uiHtmlRect& f = box->fragments[i];
        left = std::min(left, f.x);
        top = std::min(top, f.y);
        right = std::max(right, f.x + f.width);
        // A fragment's height covers the ascent only, so the descent is added here. Fragments {10,
        // 0, 50, 12} and {0, 16, 30, 12} with descent 4 give a box at (0, 0), 60 wide and 32 high.
        bottom = std::max(bottom, f.y + f.height + box->descent);
    }
    box->x = left;
    box->y = top;
    box->width = right - left;
    box->height = bottom - top;
}

// ---- text line breaking ----

struct TextRooms {
    int32_t first;     // room on the first line
    int32_t later;     // room on the following lines beside a float, else on all of them
    int32_t full;      // room on the lines below the float
    int32_t first_end; // where the first line ends
    int32_t float_bottom; // where the float ends, or INT32_MIN when there is none
    // Height of the run's own font, the step by which later_room estimates where the following
    // lines start.
    int32_t line_height;
    bool unbounded;
    bool at_start;     // the pen is at the start of its line
};

// The room on a later line (1 on): beside an active float until the lines have passed below it.
int32_t later_room(const TextRooms& rooms, int32_t line) {
    if (rooms.float_bottom == INT32_MIN) {
        return rooms.later;
    }
    const int64_t top = int64_t(rooms.first_end) + int64_t(line - 1) * rooms.line_height;
    return top < rooms.float_bottom ? rooms.later : rooms.full;
}

// Breaks a run into fragments of widths and character counts; fragment rectangles get their sizes,
// the flow gives them positions.
void break_text(uiHtmlBox* box, const TextRooms& rooms) {
    // Works greedily: each line takes as many break pieces as fit its room. The result is one
    // fragment per line, which Flow::Text relies on when it ends a line between two fragments.
    uiHtmlTextFields& t = box->u.text;
    const DBHandle font = _ui_html_box_font(t.font);
    const int32_t length = text_length(t.text);
    const int32_t line_height = height_of(font);
    box->descent = descent_of(font);
    // Fragments hold the part above the baseline; the part below it is kept once for the run in
    // box->descent.
    const int32_t fragment_height = line_height - box->descent;

    std::vector<int32_t> widths;
    std::vector<int32_t> counts;
    const int32_t whole = width_of(t.text, length, font);
    // The run is measured whole first. If it fits, must not wrap or has no limit, it stays one
    // fragment, even one wider than the room; Flow::Text then decides whether it moves to the next
    // line.
    if (whole <= rooms.first || !t.wrap || rooms.unbounded) {
        widths.push_back(whole);
        counts.push_back(length);
    } else {
        // Break opportunities, without those before a white-space character.
        std::vector<int32_t> breaks;
        btkUBreakIter* it = nullptr;
        if (btk_break_iter_open(&it, BTK_BREAK_LINE, 0) == 0 && it != nullptr) {
            btk_break_iter_set_text(it, t.text);
            // Offsets count characters from the start of the run. Starting after 0 keeps an empty
            // first piece out, and a result of 0 or less, or one past the end, stops the loop.
            for (int32_t p = btk_break_iter_following(it, 0); p > 0 && p <= length; p = btk_break_iter_next(it)) {
                // Skipping the break before a blank keeps that blank with the piece in front of
                // it, so a new line does not start with it.
                if (p < length && (t.text[p] == ' ' || t.text[p] == '\t' || t.text[p] == 0xA0)) {
                    continue;
                }
                breaks.push_back(p);
            }
            btk_break_iter_close(&it);
        }
        // The end of the run has to be the last break, also when the iterator could not be opened.
        // The loop below depends on it: while pos < length there is then a breaks[next] to go to.
        if (breaks.empty() || breaks.back() != length) {
            breaks.push_back(length);
        }
        // A run that is just one space stays on the current line even without room, instead of
        // being pushed to the next line behind an empty fragment.
        const bool single_space = length == 1 && t.text[0] == ' ';
        int32_t pos = 0;
        size_t next = 0;
        while (pos < length) {
            const int32_t room = widths.empty() ? rooms.first : later_room(rooms, int32_t(widths.size()));
            while (next < breaks.size() && breaks[next] <= pos) {
                ++next;
            }
            int32_t fit_end = -1;
            int32_t fit_width = 0;
            int32_t sum = 0;
            int32_t from = pos;
            for (size_t k = next; k < breaks.size(); ++k) {
                // Widths are added up piece by piece from the last break, so extending the line by
                // a piece does not measure the line's beginning again.
                sum += width_of(t.text + from, breaks[k] - from, font);
                from = breaks[k];
                if (sum > room) {
                    break;
                }
                fit_end = breaks[k];
                fit_width = sum;
            }
            // Not even the first piece fits. On a later line, or with the pen at the line's start,
            // another line would not help, so the piece is taken as it is.
            if (fit_end < 0) {
                const int32_t piece_end = breaks[next];
                if (!widths.empty() || rooms.at_start || single_space) {
                    // A piece wider than the line stays whole and overflows.
                    widths.push_back(width_of(t.text + pos, piece_end - pos, font));
                    counts.push_back(piece_end - pos);
                    pos = piece_end;
                } else {
                    // An empty first fragment leaves the current line as it is and sends the text
                    // to the next one. With 20 pixels left and a first word 40 wide, the fragments
                    // are 0 characters, then the word. Since widths is no longer empty, the next
                    // round is sure to advance pos.
                    widths.push_back(0);
                    counts.push_back(0);
                }
                continue;
            }
            widths.push_back(fit_width);
            counts.push_back(fit_end - pos);
            pos = fit_end;
        }
        if (widths.empty()) {
            widths.push_back(0);
            counts.push_back(0);
        }
    }
    const int32_t n = int32_t(widths.size());
    set_fragments(box, n);
    freemem_and_clear(&t.fragment_chars);
    // Runs parallel to box->fragments: entry i tells how many characters fragment i draws, so the
    // start of a fragment is the sum of the counts before it.
    t.fragment_chars = static_cast<int32_t*>(getmem(int32_t(sizeof(int32_t)) * n));
    int32_t widest = 0;
    for (int32_t i = 0; i < n; ++i) {
        box->fragments[i] = {0, 0, widths[size_t(i)], fragment_height};
        t.fragment_chars[i] = counts[size_t(i)];
        widest = std::max(widest, widths[size_t(i)]);
    }
    box->width = widest;
    // A provisional size. In a flow, enclose_fragments replaces it once the run's last fragment
    // has its position.
    box->height = n * line_height;
}

// ---- the line flow ----

struct LineItem {
    uiHtmlBox* box;
    int32_t fragment; // -1: the whole box
    // Pen position when the item was added, before the shift for right or centred alignment.
    int32_t x;
    int32_t ascent, descent;
    int32_t valign;
};

// Flows a block's children in one pass. The horizontal position of an item is known when it is
// added, but its vertical one depends on the tallest item of the line, so items wait in items_
// until FinishLine places them all. Vertical metrics build up in Measure, and one float at a time
// narrows the lines beside it. An object serves one block and one Run().
class Flow {
public:
    Flow(uiHtmlBox* block, int32_t x, int32_t y, int32_t width, int real, int32_t align)
        : block_(block), left_(x), top_(y), width_(width), real_(real), align_(align), y_(y) {
        StartLine();
    }

    void Run() {
        const int32_t n = child_count(block_);
        for (int32_t i = 0; i < n; ++i) {
            Child(block_->children[i], i);
        }
        // The last line has no child after it to close it. With no items its height is 0, so an
        // extra call here adds nothing.
        FinishLine();
        // A float that reaches below the last line still belongs to the block, so the content
        // height grows to its bottom edge.
        if (float_ != nullptr) {
            y_ = std::max(y_, float_bottom_);
        }
    }

    // content_right_ starts at 0, so an indented block without content gives a negative value
    // here; _ui_html_measure_flow raises it to 0.
    int32_t content_width() const { return content_right_ - left_; }
    int32_t content_height() const { return y_ - top_; }

private:
    bool Bounded() const { return bounded(width_); }
    // Without a limit the right edge is a large finite number, low enough that adding an ordinary
    // box width to the pen does not overflow.
    int32_t Right() const { return Bounded() ? line_right_ : INT32_MAX / 4; }

    // Sets the edges from the block and takes the active float off its side: in an area 300 wide,
    // a right float of 100 leaves 0 to 200. Call it again after float_ changes, or the current
    // line keeps its old edges. It does not clear the line's metrics; FinishLine does.
    void StartLine() {
        line_left_ = left_;
        line_right_ = Bounded() ? left_ + width_ : INT32_MAX / 4;
        if (float_ != nullptr) {
            if (float_side_ == 0) {
                line_left_ += float_->width;
            } else {
                line_right_ -= float_->width;
            }
        }
        x_ = line_left_;
        items_.clear();
    }

    void Child(uiHtmlBox* child, int32_t index) {
        const bool flowing_text = child->type == UI_HTML_BOX_TEXT;
        const bool no_width = child->type == UI_HTML_BOX_LINE_END || child->type == UI_HTML_BOX_BREAK;
        // The line is already full, so it is closed before this child. Line ends and breaks are
        // exempt: they take no width and have to end this line, not the next one.
        if (Bounded() && x_ >= Right() && !items_.empty() && !no_width) {
            FinishLine();
        }
        // A box floats only as the first thing on its line and only while no other float is
        // active; otherwise it is set in the line like any other box. Without a width limit it is
        // set in the line too, so its width counts towards the natural width.
        if (Bounded() && width_ > 0 && (child->float_side == 0 || child->float_side == 1) && float_ == nullptr &&
            items_.empty() && !flowing_text) {
            // The float is measured against the whole area, since it is what narrows the lines and
            // not something that has to fit into one.
            MeasureBlock(child, width_);
            Float(child);
            return;
        }
        if (flowing_text) {
            Text(child, index);
        } else {
            if (child->type == UI_HTML_BOX_BREAK) {
                MeasureBreak(child);
            } else {
                MeasureBlock(child, Bounded() ? std::max(0, Right() - x_) : kUnbounded);
                // Measuring gives a rule width 1. It is stretched only in a bounded area, so that
                // a rule does not widen the natural width of what holds it.
                if (child->type == UI_HTML_BOX_RULE && Bounded()) {
                    // A rule takes the rest of its line.
                    child->width = std::max(1, Right() - x_);
                }
            }
            // The check that something already stands on the line keeps a box wider than the area
            // from leaving an empty line above itself; it stays where it is and overflows.
            if (Bounded() && child->width > 0 && x_ > line_left_ && x_ + child->width > Right()) {
                FinishLine();
            }
            Add(child, -1, child->width, child->height - child->descent, child->descent);
            // A break with float_side 4 continues below the float: with the line ending at 40 and
            // the float at 100, the next line starts at 100. FinishLine has already opened a line
            // beside the float, so StartLine runs again after EndFloat to get the full width back.
            // Returning here keeps the break from ending a second line.
            if (child->type == UI_HTML_BOX_BREAK && child->float_side == 4 && float_ != nullptr) {
                FinishLine();
                y_ = std::max(y_, float_bottom_);
                EndFloat();
                StartLine();
                return;
            }
        }
        // Width 0 asks for the narrowest layout, so each child ends its line. The widest single
        // piece then decides the content width, which is how _ui_html_measure_cell finds a
        // minimum.
        if (child->breaks_line || (Bounded() && width_ == 0)) {
            FinishLine();
        }
    }

    void MeasureBreak(uiHtmlBox* child) {
        child->width = 0;
        child->height = child->descent = 0;
        // Only a break on an empty line is as high as its font and so shows as a blank line. After
        // other content it adds no height of its own.
        if (x_ == line_left_ && items_.empty()) {
            const DBHandle font = _ui_html_box_font(child->u.line_break.font);
            child->height = height_of(font);
            child->descent = descent_of(font);
        }
    }

    // Area and pen start at 0 because measuring gives only the size here; FinishLine or Float sets
    // the position. Nested blocks come back to a new Flow through _ui_html_measure.
    void MeasureBlock(uiHtmlBox* child, int32_t available) {
        const uiHtmlRect area{0, 0, available, 0};
        const uiHtmlRect pen{0, 0, 0, 0};
        _ui_html_measure(child, &area, &pen, real_);
    }

    void Float(uiHtmlBox* child) {
        float_ = child;
        float_side_ = child->float_side;
        // A right float ends at the right edge of the area: with left_ 0, width_ 300 and a float
        // 100 wide it stands at 200. The content then counts as the full 300 wide, even if the
        // text beside it is short.
        child->x = float_side_ == 0 ? left_ : left_ + width_ - child->width;
        child->y = y_;
        float_bottom_ = sat_add(y_, child->height);
        content_right_ = std::max(content_right_, child->x + child->width);
        // The current line is still empty, which Child checked, so it can simply be opened again
        // with the narrower edges.
        StartLine();
    }

    // The edges of the current line stay narrowed until the next StartLine.
    void EndFloat() { float_ = nullptr; }

    void Text(uiHtmlBox* child, int32_t index) {
        uiHtmlTextFields& t = child->u.text;
        // When natural widths are measured, a space at the start of a line must not count. A run
        // starts a line when it comes first, after a box that breaks the line, or after a float.
        // The text itself is changed, so later passes do not see the space either.
        if (!Bounded() && t.text[0] == ' ') {
            const uiHtmlBox* before = index > 0 ? block_->children[index - 1] : nullptr;
            if (before == nullptr || before->breaks_line || before->float_side == 0 || before->float_side == 1) {
                // Moving n characters from the second one on takes the n - 1 that remain and the
                // terminating zero.
                const int32_t n = text_length(t.text);
                std::memmove(t.text, t.text + 1, sizeof(char16_t) * size_t(n));
            }
        }
        TextRooms rooms{};
        rooms.unbounded = !Bounded();
        rooms.first = std::max(0, Right() - x_);
        rooms.later = Bounded() ? std::max(0, line_right_ - line_left_) : INT32_MAX / 4;
        rooms.full = rooms.later;
        rooms.float_bottom = INT32_MIN;
        // The whole run is broken before its lines are placed, so break_text has to be told in
        // advance where the float stops mattering: the room beside it, the room below it, its
        // bottom, and where the current line will end.
        if (Bounded() && float_ != nullptr) {
            rooms.later = std::max(0, width_ - float_->width);
            rooms.full = std::max(0, width_);
            rooms.float_bottom = float_bottom_;
            const DBHandle font = _ui_html_box_font(t.font);
            rooms.line_height = height_of(font);
            const int32_t descent = descent_of(font);
            // The current line may already hold taller boxes, so its end is predicted from its
            // height with this run added, not from the run's font alone.
            rooms.first_end = sat_add(y_, LineHeightWith(rooms.line_height - descent, descent, child->valign));
        }
        rooms.at_start = x_ == left_;
        // Each pass breaks the run anew, so reordering data kept from an earlier pass is released
        // first.
        _ui_html_free_reordering(&t.reordering);
        break_text(child, rooms);
        // A run in one piece (one that must not wrap, too) that would end beyond the line starts the next.
        if (Bounded() && child->fragment_count == 1 && child->fragments[0].width > 0 && x_ > line_left_ &&
            x_ + child->fragments[0].width > Right()) {
            FinishLine();
        }
        for (int32_t i = 0; i < child->fragment_count; ++i) {
            // Each fragment after the first stands on a line of its own, including the one after
            // an empty first fragment.
            if (i > 0) {
                FinishLine();
            }
            const uiHtmlRect& f = child->fragments[i];
            Add(child, i, f.width, f.height, child->descent);
        }
    }

    void Add(uiHtmlBox* box, int32_t fragment, int32_t width, int32_t ascent, int32_t descent) {
        // Takes the pen position before the pen moves on, so the item starts where the previous
        // one ended.
        LineItem item{box, fragment, x_, ascent, descent, box->valign};
        Measure(ascent, descent, item.valign, box->type == UI_HTML_BOX_TEXT);
        items_.push_back(item);
        x_ = sat_add(x_, width);
    }

    // The current line's text ascent (moved down to centre it on a taller centred box), ascent,
    // descent and height.
    void LineMetrics(int32_t* text_ascent, int32_t* ascent, int32_t* descent, int32_t* height) const {
        *text_ascent = text_ascent_;
        // Text of ascent 12 and descent 4 beside a centred box 40 high moves down by (40 - 16) / 2
        // = 12. The text ascent becomes 24, and the line gets ascent 24, descent 16 and height 40.
        if (text_ascent_ + text_descent_ < centred_) {
            *text_ascent += (centred_ - (text_ascent_ + text_descent_)) / 2;
        }
        *ascent = std::max(ascent_, *text_ascent);
        *descent = std::max(centred_ - *text_ascent, descent_);
        *height = std::max(top_height_, *ascent + *descent);
    }

    // The current line's height once a text fragment of this ascent, descent and alignment joins it.
    int32_t LineHeightWith(int32_t ascent, int32_t descent, int32_t valign) {
        // Adds the fragment on trial and then puts the six metrics back, since the run may yet
        // break differently or start the next line. A new metric changed by Measure has to be
        // saved and restored here as well.
        const int32_t kept[] = {ascent_, descent_, text_ascent_, text_descent_, centred_, top_height_};
        Measure(ascent, descent, valign, true);
        int32_t text_ascent = 0, line_ascent = 0, line_descent = 0, height = 0;
        LineMetrics(&text_ascent, &line_ascent, &line_descent, &height);
        ascent_ = kept[0], descent_ = kept[1], text_ascent_ = kept[2], text_descent_ = kept[3];
        centred_ = kept[4], top_height_ = kept[5];
        return height;
    }

    // Each alignment raises its own metrics: centred boxes centred_, top boxes top_height_, all
    // others the ascent and descent around the baseline. Text in that last group is also recorded
    // separately, because LineMetrics shifts the text against the centred boxes.
    void Measure(int32_t ascent, int32_t descent, int32_t valign, bool text) {
        const int32_t height = ascent + descent;
        switch (valign) {
        case UI_HTML_VALIGN_CENTRED:
            centred_ = std::max(centred_, height);
            break;
        case UI_HTML_VALIGN_TOP:
            top_height_ = std::max(top_height_, height);
            break;
        default:
            ascent_ = std::max(ascent_, ascent);
            descent_ = std::max(descent_, descent);
            if (text) {
                text_ascent_ = std::max(text_ascent_, ascent);
                text_descent_ = std::max(text_descent_, descent);
            }
        }
    }

    // Gives the waiting items their positions, then moves y_ down and opens the next line. The
    // order matters: metrics are read before they are cleared, y_ moves before the float's end is
    // tested, and the float ends before StartLine computes the new edges.
    void FinishLine() {
        int32_t text_ascent = 0, ascent = 0, descent = 0, height = 0;
        LineMetrics(&text_ascent, &ascent, &descent, &height);
        const int32_t baseline = y_ + ascent;
        int32_t shift = 0;
        // Alignment 1 moves the line to the right edge and 2 to the middle: with the edge at 200
        // and the pen at 150 the shift is 50 or 25. An overfull line is not shifted, and without a
        // width there is no edge to align to.
        if (Bounded() && (align_ == 1 || align_ == 2)) {
            const int32_t rest = std::max(0, line_right_ - x_);
            shift = align_ == 1 ? rest : rest / 2;
        }
        for (const LineItem& item : items_) {
            int32_t top = baseline - item.ascent;
            if (item.valign == UI_HTML_VALIGN_TOP) {
                top = y_;
            } else if (item.valign == UI_HTML_VALIGN_CENTRED) {
                top = baseline + std::max(0, text_descent_) - (item.ascent + item.descent);
            }
            if (item.fragment >= 0) {
                item.box->fragments[item.fragment].x = item.x + shift;
                item.box->fragments[item.fragment].y = top;
                set_fragment_line(item.box, item.fragment,
                                  {item.x + shift, y_, item.box->fragments[item.fragment].width, height});
                // Earlier fragments were placed with earlier lines, so only at the last one do all
                // of them have positions to enclose.
                if (item.fragment == item.box->fragment_count - 1) {
                    enclose_fragments(item.box);
                }
            } else {
                item.box->x = item.x + shift;
                item.box->y = top;
                // Nothing is allocated here, so a box that is not text must already have its one
                // fragment when it is laid out.
                item.box->fragments[0] = {item.box->x, item.box->y, item.box->width, item.box->height};
            }
        }
        if (!items_.empty()) {
            content_right_ = std::max(content_right_, x_ + shift);
        }
        // The pieces are handed over in document order with their positions already set; a line of
        // one item is not passed on.
        if (items_.size() > 1) {
            std::vector<uiHtmlLinePiece> line;
            line.reserve(items_.size());
            for (const LineItem& item : items_) {
                line.push_back({item.box, item.fragment});
            }
            _ui_html_reorder_line(line.data(), int32_t(line.size()));
        }
        y_ = sat_add(y_, height);
        ascent_ = descent_ = text_ascent_ = text_descent_ = centred_ = top_height_ = 0;
        // Once the lines have passed the float's bottom, the line opened below gets the full
        // width.
        if (float_ != nullptr && y_ >= float_bottom_) {
            EndFloat();
        }
        StartLine();
    }

    uiHtmlBox* block_;
    int32_t left_, top_, width_;
    // Not used by the flow itself; it is passed on to nested boxes, where a table decides by it
    // whether to stretch to a percentage width.
    int real_;
    int32_t align_;
    // Top of the current line, in the block's coordinates like left_ and top_.
    int32_t y_;
    int32_t x_ = 0;
    int32_t line_left_ = 0, line_right_ = 0;
    // Rightmost edge reached so far by finished lines and floats, with the alignment shift
    // included.
    int32_t content_right_ = 0;
    // Metrics of the current line: raised by Measure, cleared by FinishLine.
    int32_t ascent_ = 0, descent_ = 0, text_ascent_ = 0, text_descent_ = 0, centred_ = 0, top_height_ = 0;
    // The float that narrows the current lines, or null. The flow does not own it; it is one of
    // the block's children.
    uiHtmlBox* float_ = nullptr;
    int32_t float_side_ = 0;
    int32_t float_bottom_ = 0;
    std::vector<LineItem> items_;
};

// Lays out the children of a block inside an area of `width` that starts at (x, y) of the block;
// gives the content's width and height.
void _ui_html_measure_flow(uiHtmlBox* block, int32_t x, int32_t y, int32_t width, int real, int32_t align,
                           int32_t* out_width, int32_t* out_height) {
    Flow f(block, x, y, width, real, align);
    f.Run();
    *out_width = std::max(0, f.content_width());
    *out_height = std::max(0, f.content_height());
}

// A block whose content is indented by `indent` on the left and narrowed by `narrow`; an indented
// block keeps at least 1 pixel of a bounded area, a plain one flows in the area as given (0: as
// narrow as possible).
void measure_indented(uiHtmlBox* box, int32_t available, int real, int32_t indent, int32_t narrow, int32_t align) {
    int32_t width = available;
    // With 300 available, indent 40 and narrow 80, the content flows in 220 from x 40, and the box
    // is the content plus 80 wide. The lower limit of 1 matters because a flow takes 0 as a
    // request for one child per line.
    if (bounded(width) && narrow > 0) {
        width = std::max(1, width - narrow);
    }
    int32_t w = 0, h = 0;
    _ui_html_measure_flow(box, indent, 0, width, real, align, &w, &h);
    box->width = w + narrow;
    box->height = h;
}

// ---- cells and tables ----

int32_t frame_of(const uiHtmlBox* cell) {
    // Padding and border on both sides together; half of it is the inset of the content.
    return 2 * (cell->u.cell.padding + cell->u.cell.border);
}

// Has two modes. Without a limit it finds the cell's minimum and maximum widths; with one it lays
// the content out for good. A table uses the first to choose its column widths and then the second
// at the chosen widths.
void _ui_html_measure_cell(uiHtmlBox* cell, int32_t available, int real) {
    uiHtmlCellFields& c = cell->u.cell;
    const int32_t b = frame_of(cell);
    const int32_t inset = b / 2;
    int32_t w = 0, h = 0;
    if (bounded(available)) {
        // A cell that must not wrap is given at least its maximum width, so in a narrow column its
        // content overflows instead of breaking.
        const int32_t width = std::max(0, (c.wrap ? available : std::max(c.max_width, available)) - b);
        _ui_html_measure_flow(cell, inset, inset, width, real, c.align, &w, &h);
        // The height without the frame or a specified height is kept, because the table needs it
        // to work out the free space for vertical alignment.
        c.content_height = h;
        cell->width = std::max(w + b, available);
        // A specified height is a lower limit; taller content still makes the cell grow.
        cell->height = std::max(h + b, c.height > 0 ? c.height : 0);
        return;
    }
    // The widths are measured once: a table inside a cell would otherwise be measured again for
    // every measuring of each table around it.
    if (c.min_width >= 0 && c.max_width >= 0) {
        // Only the width is set here; the height keeps its value from an earlier pass.
        cell->width = c.max_width;
        return;
    }
    // The maximum is the width with nothing broken, the minimum the width at 0, where each piece
    // stands alone. Both include the frame. Alignment is left out, as it has no part in the
    // widths.
    _ui_html_measure_flow(cell, inset, inset, kUnbounded, real, 0, &w, &h);
    c.max_width = w + b;
    if (c.wrap) {
        _ui_html_measure_flow(cell, inset, inset, 0, real, 0, &w, &h);
        c.min_width = w + b;
    } else {
        c.min_width = c.max_width;
    }
    // Keeps the minimum at or below the maximum, as the table shares out space by the difference
    // of the two.
    c.min_width = std::min(c.min_width, c.max_width);
    cell->width = c.max_width;
    cell->height = h + b;
}

// Spreads `excess` over the columns [first, first + span) without a specified width, in proportion
// to the weights (evenly when they sum to 0), the rounding rest to the last spanned column.
void spread(std::vector<int32_t>& target, const std::vector<int32_t>& weights, const std::vector<int32_t>& spec,
            int32_t first, int32_t span, int64_t excess) {
    // With excess 10 and free columns of weights 30 and 60, the shares are 10 * 30 / 90 = 3 and 10
    // * 60 / 90 = 6, and the remaining 1 goes to the last spanned column.
    std::vector<int32_t> free;
    int64_t total = 0;
    for (int32_t k = first; k < first + span; ++k) {
        if (spec[size_t(k)] == 0) {
            free.push_back(k);
            total += std::max(0, weights[size_t(k)]);
        }
    }
    int64_t given = 0;
    for (const int32_t k : free) {
        const int64_t share =
            total > 0 ? excess * std::max(0, weights[size_t(k)]) / total : excess / int64_t(free.size());
        given += share;
        // target and weights may be the same vector, as when the maximums are spread. That works
        // because the total is taken beforehand and a column's weight is read before that column
        // is raised.
        target[size_t(k)] = sat_add(target[size_t(k)], share);
    }
    // Without a free column nothing has been given yet, so the whole excess lands here, even on a
    // column with a specified width.
    const size_t last = size_t(first + span - 1);
    target[last] = sat_add(target[last], excess - given);
}

// Keeps a cell together with the row it starts in, so the later passes can go through one flat
// list instead of the tree.
struct CellRef {
    uiHtmlBox* cell;
    int32_t row;
};

// Goes in stages that build on each other: cells get their columns and natural widths, columns get
// minimum, maximum and specified widths, percentages adjust the maximums, the available room is
// shared out, the cells are laid out at the result, and row heights and positions follow.
void _ui_html_measure_table(uiHtmlBox* table, int32_t available, int real) {
    uiHtmlTableFields& t = table->u.table;
    const int32_t rows = child_count(table);
    const int32_t spacing = std::max(0, t.spacing);
    const int32_t border = std::max(0, t.border_width);
    std::vector<CellRef> cells;
    // Row spans are booked by column (the first row where the column is free again), so that a span
    // anywhere in a row keeps the next rows' cells off its columns, not only a span at the left.
    std::vector<int32_t> busy_until;
    int32_t columns = 0;
    for (int32_t r = 0; r < rows; ++r) {
        uiHtmlBox* row = table->children[r];
        int64_t column = 0;
        for (int32_t i = 0; i < child_count(row); ++i) {
            uiHtmlBox* cell = row->children[i];
            if (cell->type != UI_HTML_BOX_CELL) {
                continue;
            }
            uiHtmlCellFields& c = cell->u.cell;
            // The limited spans are written back, since later stages use them as indexes. A row
            // span ends at the last row: in the last of 3 rows, a span of 5 becomes 1.
            c.column_span = std::clamp(c.column_span, 1, UI_HTML_MAX_SPAN);
            c.row_span = std::clamp(c.row_span, 1, std::max(1, rows - r));
            _ui_html_measure_cell(cell, kUnbounded, real);
            // If a cell in column 1 of row 0 spans 2 rows, busy_until[1] is 2. In row 1 the first
            // cell takes column 0, and the second skips column 1 and lands in column 2.
            while (column < int64_t(busy_until.size()) && column < kMaxColumns - 1 &&
                   busy_until[size_t(column)] > r) {
                ++column;
            }
            // Columns past the cap fold into the last one, so a few bytes of markup cannot ask for
            // millions of columns.
            c.first_column = int32_t(std::min<int64_t>(column, kMaxColumns - 1));
            // The span is cut so that it ends at the cap at the latest; first_column plus
            // column_span stays within the column count.
            c.column_span = int32_t(std::min<int64_t>(c.column_span, kMaxColumns - c.first_column));
            column = std::min<int64_t>(column + c.column_span, kMaxColumns);
            if (c.row_span > 1) {
                busy_until.resize(std::max(busy_until.size(), size_t(c.first_column + c.column_span)), 0);
                for (int32_t k = c.first_column; k < c.first_column + c.column_span; ++k) {
                    // A column may be booked already by a longer span, so the later end is kept.
                    busy_until[size_t(k)] = std::max(busy_until[size_t(k)], r + c.row_span);
                }
            }
            cells.push_back({cell, r});
        }
        columns = int32_t(std::max<int64_t>(columns, std::min<int64_t>(column, INT32_MAX / 4)));
    }
    t.rows = rows;
    t.columns = columns;
    const size_t nc = size_t(columns);
    std::vector<int32_t> min(nc, 0), max(nc, 0), spec(nc, 0);
    for (const CellRef& ref : cells) {
        const uiHtmlCellFields& c = ref.cell->u.cell;
        // Cells of one column come first and settle the basic widths; spanning cells then add only
        // what is still lacking.
        if (c.column_span != 1) {
            continue;
        }
        const size_t k = size_t(c.first_column);
        min[k] = std::max(min[k], c.min_width);
        max[k] = std::max(max[k], c.max_width);
        // The first cell in document order with a width decides for its column. Positive values
        // are pixels, negative ones percentages, and 0 means none.
        if (spec[k] == 0 && c.width != 0) {
            spec[k] = c.width;
        }
    }
    std::vector<int32_t> gaps(nc, 0);
    for (const CellRef& ref : cells) {
        const uiHtmlCellFields& c = ref.cell->u.cell;
        if (c.column_span == 1) {
            continue;
        }
        const int32_t first = c.first_column;
        const int32_t span = std::min(c.column_span, columns - first);
        // A spanning cell also covers the spacing between its columns. With spacing 4 and minimums
        // 30 and 40 it already has 74, so a cell that needs 94 spreads only 20.
        int64_t spanned_min = int64_t(span - 1) * spacing;
        int64_t spanned_max = spanned_min;
        for (int32_t k = first; k < first + span; ++k) {
            spanned_min += min[size_t(k)];
            spanned_max += max[size_t(k)];
            // Weights the minimum's excess by how much each column can still grow. An earlier
            // spanning cell may have raised a minimum above its maximum; spread counts such a
            // negative weight as 0.
            gaps[size_t(k)] = max[size_t(k)] - min[size_t(k)];
        }
        if (c.min_width > spanned_min) {
            spread(min, gaps, spec, first, span, c.min_width - spanned_min);
        }
        if (c.max_width > spanned_max) {
            spread(max, max, spec, first, span, c.max_width - spanned_max);
        }
    }
    // Spreading a minimum can overtake the maximum, and the shares further down need max - min to
    // be at least 0.
    for (size_t k = 0; k < nc; ++k) {
        max[k] = std::max(max[k], min[k]);
    }

    // Percentages, summed from the left and capped at 100 in all.
    std::vector<double> percent(nc, 0);
    double total = 0;
    int64_t percent_max = 0, all_max = 0;
    for (size_t k = 0; k < nc; ++k) {
        all_max += max[k];
        if (spec[k] < 0) {
            double p = std::min(100.0, double(-int64_t(spec[k])));
            // Percentages of 60, 30 and 20 become 60, 30 and 10.
            p = std::min(p, 100.0 - total);
            percent[k] = p;
            total += p;
            percent_max += max[k];
        } else if (spec[k] > 0) {
            // A fixed column is at least as wide as its minimum, and its maximum becomes the same
            // width, so from here on a positive spec is the width the column asks for.
            spec[k] = std::max(spec[k], min[k]);
            max[k] = spec[k];
        }
    }
    // The percentages use up everything although other columns have content too. Scaling to 99
    // leaves those a share and keeps 100 - total, a divisor below, away from 0: 60 and 40 become
    // 59.4 and 39.6.
    if (total >= 100 && percent_max < all_max) {
        for (double& p : percent) {
            p = p * 99 / 100;
        }
        total = total * 99 / 100;
    }
    bool has_percent = false;
    for (size_t k = 0; k < nc; ++k) {
        has_percent = has_percent || (percent[k] > 0 && max[k] > 0);
    }
    if (has_percent && total > 0) {
        double n_max = 0, f_max = 0, x_fixed = 0;
        for (size_t k = 0; k < nc; ++k) {
            if (percent[k] > 0) {
                continue;
            }
            n_max += max[k];
            if (spec[k] > 0) {
                x_fixed += spec[k];
            } else {
                f_max += max[k];
            }
        }
        // Guards the division below when no free column has any width.
        f_max = std::max(f_max, 1.0);
        std::vector<double> target(nc, 0);
        for (size_t k = 0; k < nc; ++k) {
            if (percent[k] > 0) {
                // The width at which the column has its percentage while the others keep their
                // maximums: 25 percent beside columns of 300 gives 300 * 25 / 75 = 100. Without
                // such columns the percentages themselves serve as proportions.
                target[k] = (total < 100 && n_max > 0) ? n_max * percent[k] / (100 - total) : percent[k];
                if (target[k] <= 0) {
                    target[k] = 1;
                }
            }
        }
        int64_t ref = -1;
        double best = 0;
        // Looks for the percentage column whose content exceeds its target by the largest factor.
        // All columns are then scaled by it, so that column fits and the proportions hold.
        for (size_t k = 0; k < nc; ++k) {
            if (percent[k] > 0 && target[k] < max[k] && max[k] / target[k] > best) {
                best = max[k] / target[k];
                ref = int64_t(k);
            }
        }
        for (size_t k = 0; k < nc; ++k) {
            double value = max[k];
            if (percent[k] > 0) {
                value = ref >= 0 ? target[k] * best : target[k];
            } else if (spec[k] == 0 && ref >= 0) {
                // Free columns take up the growth, as fixed ones keep their width. In the example
                // above, a percentage column that needs 150 gives best 1.5; the other becomes 300
                // * (300 * 1.5 - 0) / 300 = 450, and 150 is again 25 percent of 600.
                value = max[k] * (n_max * best - x_fixed) / f_max;
            }
            max[k] = int32_t(std::clamp(value, double(min[k]), double(INT32_MAX / 4)));
        }
    }

    // The width the columns share.
    const int64_t chrome = 2 * int64_t(border) + int64_t(columns + 1) * spacing;
    int64_t sum_min = 0, sum_max = 0;
    for (size_t k = 0; k < nc; ++k) {
        sum_min += min[k];
        sum_max += max[k];
    }
    int64_t given = bounded(available) ? available : sum_max + chrome;
    bool stretch = false;
    // A width in pixels applies whatever is available. A percentage needs a bounded area, -50 of
    // 400 giving 200, and stretches the columns only in a layout with a real width.
    if (t.width > 0) {
        given = t.width;
        stretch = true;
    } else if (t.width < 0 && bounded(available)) {
        given = int64_t(available) * std::min<int64_t>(-int64_t(t.width), 100) / 100;
        stretch = real != 0;
    }
    // The minimums take precedence over the requested width, so a table can come out wider than it
    // was asked to be.
    const int64_t room = std::max(given - chrome, sum_min);
    std::vector<int32_t> widths(nc, 0);
    if (sum_max <= room) {
        widths = max;
    } else {
        int64_t fixed = 0;
        bool any_fixed = false;
        for (size_t k = 0; k < nc; ++k) {
            if (spec[k] > 0) {
                fixed += spec[k];
                any_fixed = true;
            }
        }
        int64_t free_min = 0, free_gap = 0;
        for (size_t k = 0; k < nc; ++k) {
            if (!any_fixed || spec[k] <= 0) {
                free_min += min[k];
                free_gap += max[k] - min[k];
            }
        }
        // Fixed columns are served first and the others share the rest. With room 200, one column
        // fixed at 80 and two with minimums 20 and 40 and maximums 120 and 90, 60 remains above
        // the minimums. It is split 40 to 20 by the gaps of 100 and 50, and both columns become
        // 60.
        const int64_t share_room = any_fixed ? room - fixed : room;
        if (share_room >= free_min) {
            const int64_t extra = share_room - free_min;
            int64_t handed = 0;
            int64_t last = -1;
            for (size_t k = 0; k < nc; ++k) {
                if (any_fixed && spec[k] > 0) {
                    widths[k] = spec[k];
                    continue;
                }
                const int64_t share = free_gap > 0 ? extra * (max[k] - min[k]) / free_gap : 0;
                widths[k] = int32_t(min[k] + share);
                handed += share;
                last = int64_t(k);
            }
            // The last column that is not fixed takes what the integer divisions left over, so the
            // widths add up to the room.
            if (last >= 0) {
                widths[size_t(last)] = sat_add(widths[size_t(last)], extra - handed);
            }
        } else {
            // Not even the minimums fit beside the fixed columns: the fixed ones shrink.
            const int64_t left = std::max<int64_t>(0, room - free_min);
            for (size_t k = 0; k < nc; ++k) {
                // With room 100, a free minimum of 60 and columns fixed at 50 and 30, 40 is left
                // for the fixed ones, which become 25 and 15. This branch needs a fixed column:
                // without one, free_min equals sum_min, and room is at least that.
                widths[k] = spec[k] > 0 ? int32_t(fixed > 0 ? int64_t(spec[k]) * left / fixed : 0) : min[k];
            }
        }
    }
    if (stretch) {
        int64_t used = 0, free_used = 0;
        std::vector<size_t> free;
        for (size_t k = 0; k < nc; ++k) {
            used += widths[k];
            if (spec[k] == 0) {
                free.push_back(k);
                free_used += widths[k];
            }
        }
        // The columns without a specified width share what is left; the rest, and all of it when
        // every column has a width, goes to the last column.
        const int64_t left = room - used;
        if (left > 0 && nc > 0) {
            int64_t handed = 0;
            // Shares follow the widths reached so far: 30 left over columns of 50 and 100 adds 10
            // and 20. Columns with a percentage have a specified width and are not among these.
            for (const size_t k : free) {
                const int64_t share = free_used > 0 ? left * widths[k] / free_used : left / int64_t(free.size());
                handed += share;
                widths[k] = sat_add(widths[k], share);
            }
            widths[nc - 1] = sat_add(widths[nc - 1], left - handed);
        }
    }

    // The cells again at their widths; then the row heights.
    std::vector<int64_t> starts(nc + 1, 0);
    for (size_t k = 0; k < nc; ++k) {
        // Each start includes the spacing after the column before it, which is why widths taken
        // from two starts subtract one spacing. Widths 50 and 70 with spacing 5 give starts 0, 55
        // and 130, and a cell over both is 130 - 0 - 5 = 125 wide.
        starts[k + 1] = starts[k] + widths[k] + spacing;
    }
    std::vector<int32_t> heights(size_t(rows), 0);
    for (const CellRef& ref : cells) {
        uiHtmlCellFields& c = ref.cell->u.cell;
        const int32_t first = c.first_column;
        const int32_t last = std::min(first + c.column_span, columns);
        const int32_t width = int32_t(std::min<int64_t>(starts[size_t(last)] - starts[size_t(first)] - spacing,
                                                        INT32_MAX / 4));
        _ui_html_measure_cell(ref.cell, std::max(0, width), real);
        // Only cells of a single row set heights here; the next loop needs these as its base for
        // cells that span several.
        if (c.row_span == 1) {
            heights[size_t(ref.row)] = std::max(heights[size_t(ref.row)], ref.cell->height);
        }
    }
    for (const CellRef& ref : cells) {
        const uiHtmlCellFields& c = ref.cell->u.cell;
        if (c.row_span == 1) {
            continue;
        }
        int64_t spanned = int64_t(c.row_span - 1) * spacing;
        int64_t weights = 0;
        for (int32_t r = ref.row; r < ref.row + c.row_span; ++r) {
            spanned += heights[size_t(r)];
            weights += heights[size_t(r)];
        }
        const int64_t excess = ref.cell->height - spanned;
        if (excess <= 0) {
            continue;
        }
        int64_t handed = 0;
        for (int32_t r = ref.row; r < ref.row + c.row_span; ++r) {
            // With rows of 20 and 40, spacing 5 and a cell 95 high, 30 is missing and the rows
            // grow by 10 and 20. The last row takes the rounding rest. Growth caused by one cell
            // counts for the spanning cells after it.
            int64_t share = weights > 0 ? excess * heights[size_t(r)] / weights : excess / c.row_span;
            if (r == ref.row + c.row_span - 1) {
                share = excess - handed;
            }
            handed += share;
            heights[size_t(r)] = sat_add(heights[size_t(r)], share);
        }
    }
    std::vector<int64_t> tops(size_t(rows) + 1, 0);
    for (int32_t r = 0; r < rows; ++r) {
        tops[size_t(r) + 1] = tops[size_t(r)] + heights[size_t(r)] + spacing;
    }

    // A table may be measured many times, so the arrays of the previous pass are released before
    // new ones are made.
    freemem_and_clear(&t.column_widths);
    freemem_and_clear(&t.row_heights);
    t.column_widths = static_cast<int32_t*>(getmem(int32_t(sizeof(int32_t)) * std::max(columns, 1)));
    t.row_heights = static_cast<int32_t*>(getmem(int32_t(sizeof(int32_t)) * std::max(rows, 1)));
    std::copy(widths.begin(), widths.end(), t.column_widths);
    std::copy(heights.begin(), heights.end(), t.row_heights);
    // starts[nc] already holds one spacing per column; adding the leading one and both borders
    // gives the same frame as chrome.
    table->width = int32_t(std::min<int64_t>(starts[nc] + spacing + 2 * int64_t(border), INT32_MAX / 4));
    table->height = int32_t(std::min<int64_t>(tops[size_t(rows)] + spacing + 2 * int64_t(border), INT32_MAX / 4));
    table->descent = 0;

    // Rows and cells get their sizes and their positions relative to their holders.
    for (int32_t r = 0; r < rows; ++r) {
        uiHtmlBox* row = table->children[r];
        // Border and leading spacing sit in the row's position, so the cells' own positions start
        // at 0 inside the row.
        row->x = border + spacing;
        row->y = int32_t(std::min<int64_t>(border + spacing + tops[size_t(r)], INT32_MAX / 4));
        row->width = std::max(0, table->width - 2 * (border + spacing));
        row->height = heights[size_t(r)];
        row->descent = 0;
        row->fragments[0] = {row->x, row->y, row->width, row->height};
    }
    for (const CellRef& ref : cells) {
        uiHtmlBox* cell = ref.cell;
        uiHtmlCellFields& c = cell->u.cell;
        const int32_t last = std::min(c.first_column + c.column_span, columns);
        cell->x = int32_t(std::min<int64_t>(starts[size_t(c.first_column)], INT32_MAX / 4));
        // A cell hangs in the row it starts in, and one that spans rows reaches below that row's
        // box.
        cell->y = 0;
        // Replaces the width from measuring, which may be larger when the content overflows: the
        // box follows its columns.
        cell->width = int32_t(std::min<int64_t>(starts[size_t(last)] - starts[size_t(c.first_column)] - spacing,
                                                INT32_MAX / 4));
        const int32_t last_row = ref.row + c.row_span;
        cell->height = int32_t(std::min<int64_t>(tops[size_t(last_row)] - tops[size_t(ref.row)] - spacing,
                                                 INT32_MAX / 4));
        cell->descent = 0;
        cell->fragments[0] = {cell->x, cell->y, cell->width, cell->height};
        // The content goes down by the vertical alignment.
        const int32_t b = frame_of(cell);
        const int32_t free_height = std::max(0, cell->height - b - c.content_height);
        int32_t dy = 0;
        // With a cell 100 high, a frame of 10 and content of 50, 40 is free: baseline and bottom
        // move the content down by 40, centred and middle by 20, and other alignments leave it at
        // the top.
        if (c.valign == UI_HTML_VALIGN_BASELINE || c.valign == UI_HTML_VALIGN_BOTTOM) {
            dy = free_height;
        } else if (c.valign == UI_HTML_VALIGN_CENTRED || c.valign == UI_HTML_VALIGN_MIDDLE) {
            dy = free_height / 2;
        }
        if (dy != 0) {
            for (int32_t i = 0; i < child_count(cell); ++i) {
                // Moving the direct children is enough, as what they hold is relative to them. The
                // shift does not add up over passes, because measuring the cell above has just
                // positioned the children afresh.
                shift_box(cell->children[i], 0, dy);
            }
        }
    }
}

// Sizes a row measured on its own from its cells' natural widths, with spacing between cells only.
// A table goes straight to the cells and sets its rows' sizes itself.
void measure_row(uiHtmlBox* row, int real) {
    int64_t width = 0;
    int32_t height = 0;
    const int32_t n = child_count(row);
    for (int32_t i = 0; i < n; ++i) {
        uiHtmlBox* cell = row->children[i];
        _ui_html_measure_cell(cell, kUnbounded, real);
        width += cell->width;
        height = std::max(height, cell->height);
    }
    row->width = int32_t(std::min<int64_t>(width + int64_t(std::max(0, n - 1)) * row->u.row.spacing, INT32_MAX / 4));
    row->height = height;
}

// Turns relative positions into final ones by adding the holder's origin to each box. It adds to
// what is there, so it may run only once after each layout; a second run would move the children
// twice.
void place(uiHtmlBox* box, int32_t dx, int32_t dy) {
    // Iterative, so deep trees cannot exhaust the stack here either.
    struct Item {
        uiHtmlBox* box;
        int32_t dx, dy;
    };
    std::vector<Item> pending{{box, dx, dy}};
    while (!pending.empty()) {
        const Item item = pending.back();
        pending.pop_back();
        shift_box(item.box, item.dx, item.dy);
        if (item.box->type != UI_HTML_BOX_TEXT) {
            // The size may have changed after the fragment was set, as with the document's width
            // in _ui_html_place, so the fragment is taken from the box again.
            item.box->fragments[0] = {item.box->x, item.box->y, item.box->width, item.box->height};
        }
        // A text run keeps the lines its flow gave it, moved with it.
        if (item.box->type != UI_HTML_BOX_TEXT || item.box->draw_rects == nullptr) {
            freemem_and_clear(&item.box->draw_rects);
            item.box->draw_rects = static_cast<uiHtmlRect*>(
                getmem(int32_t(sizeof(uiHtmlRect)) * std::max(item.box->fragment_count, 1)));
            std::memcpy(item.box->draw_rects, item.box->fragments,
                        sizeof(uiHtmlRect) * size_t(item.box->fragment_count));
        }
        // The box has already been moved, so its x and y are now the final origin for its
        // children. Pushing them in reverse makes them come off the stack in document order.
        for (int32_t i = child_count(item.box); i-- > 0;) {
            pending.push_back({item.box->children[i], item.box->x, item.box->y});
        }
    }
}

} // namespace

uint32_t _ui_html_box_font(int32_t font) {
    // Both the no-handle value and 0 mean that no font was set; a fixed default is looked up then,
    // so measuring has a font to ask.
    if (font != UI_HTML_NO_HANDLE && font != 0) {
        return DBHandle(font);
    }
    return _ui_font_find("DejaVu Sans", 0, 9);
}

// Chooses the measuring by box type and sets width, height and descent, not the position.
// Container types start a flow, which calls back here for nested boxes. A null box or area gives
// -1, a null pen is allowed, and an unknown type gets size 0.
int _ui_html_measure(uiHtmlBox* box, const uiHtmlRect* area, const uiHtmlRect* pen, int real_width) {
    if (box == nullptr || area == nullptr) {
        return -1;
    }
    const int32_t available = area->width;
    // Only some types set a descent below; clearing it first keeps a value from an earlier pass
    // out of the line metrics.
    box->descent = 0;
    switch (box->type) {
    case UI_HTML_BOX_TEXT: {
        TextRooms rooms{};
        rooms.unbounded = !bounded(available);
        const int32_t pen_x = pen != nullptr ? pen->x : area->x;
        rooms.first = std::max(0, area->x + available - pen_x);
        rooms.later = std::max(0, available);
        rooms.at_start = pen_x == area->x;
        break_text(box, rooms);
        break;
    }
    case UI_HTML_BOX_IMAGE: {
        const uiHtmlImageFields& f = box->u.image;
        box->width = sat_add(std::max(0, f.width), 2 * int64_t(std::max(0, f.hspace)));
        box->height = sat_add(std::max(0, f.height), 2 * int64_t(std::max(0, f.vspace)));
        // Puts half the image below the baseline: at height 41 the descent is 20 and the ascent
        // 21.
        if (box->valign == UI_HTML_VALIGN_MIDDLE) {
            box->descent = box->height / 2;
        }
        break;
    }
    case UI_HTML_BOX_LINE_END:
        box->width = box->height = 0;
        break;
    case UI_HTML_BOX_BREAK: {
        box->width = 0;
        box->height = 0;
        // The same rule as in Flow::MeasureBreak, for a break measured outside a flow: it has
        // height only at the start of the line. Without a pen it counts as being there.
        if (pen == nullptr || pen->x == area->x) {
            const DBHandle font = _ui_html_box_font(box->u.line_break.font);
            box->height = height_of(font);
            box->descent = descent_of(font);
        }
        break;
    }
    case UI_HTML_BOX_RULE: {
        // The least a rule needs; the flow stretches it over the rest of its line.
        box->width = 1;
        const int32_t char_height = height_of(_ui_html_box_font(box->u.rule.font));
        box->height = std::max(char_height, box->u.rule.thickness);
        break;
    }
    case UI_HTML_BOX_INDENT: {
        // The narrowing is taken from 80 and the left indent from 40, so the remainder stays free
        // on the right.
        const int32_t narrow = _ui_scaled_pixels(80);
        measure_indented(box, bounded(available) ? std::max(1, available) : available, real_width,
                         _ui_scaled_pixels(40), narrow, 0);
        break;
    }
    case UI_HTML_BOX_LIST:
    case UI_HTML_BOX_DEF_DESC: {
        const int32_t narrow = _ui_scaled_pixels(40);
        // Indent and narrowing are the same here, so a list is set in on the left only.
        measure_indented(box, bounded(available) ? std::max(1, available) : available, real_width, narrow,
                         narrow, 0);
        break;
    }
    case UI_HTML_BOX_PARAGRAPH:
        measure_indented(box, available, real_width, 0, 0, box->u.paragraph.align);
        break;
    case UI_HTML_BOX_ITEM:
    case UI_HTML_BOX_DEF_LIST:
    case UI_HTML_BOX_DEF_TERM:
        measure_indented(box, available, real_width, 0, 0, 0);
        break;
    case UI_HTML_BOX_TABLE:
        _ui_html_measure_table(box, available, real_width);
        break;
    case UI_HTML_BOX_ROW:
        measure_row(box, real_width);
        break;
    case UI_HTML_BOX_CELL:
        _ui_html_measure_cell(box, available, real_width);
        break;
    case UI_HTML_BOX_ROOT: {
        const uiHtmlRootFields& r = box->u.root;
        int32_t width = available;
        if (bounded(width)) {
            // Margins wider than the area leave a width of 1 rather than 0, which would put each
            // child on a line of its own.
            width = std::max(1, available - r.margin_left - r.margin_right);
        }
        int32_t w = 0, h = 0;
        _ui_html_measure_flow(box, r.margin_left, r.margin_top, width, real_width, 0, &w, &h);
        box->width = sat_add(int64_t(w) + r.margin_left, r.margin_right);
        box->height = sat_add(int64_t(h) + r.margin_top, r.margin_bottom);
        break;
    }
    default:
        box->width = box->height = 0;
    }
    return 0;
}

int _ui_html_layout(uiHtmlDoc doc, int32_t width) {
    if (doc == nullptr) {
        return -1;
    }
    if (width < 0) {
        width = UI_HTML_NO_WIDTH;
    }
    // Without a width, tables with a percentage width are not stretched, as there is no real width
    // to take the percentage of.
    const int real = width != UI_HTML_NO_WIDTH ? 1 : 0;
    const uiHtmlRect area{0, 0, width, 0};
    const uiHtmlRect pen{0, 0, 0, 0};
    doc->x = doc->y = 0;
    return _ui_html_measure(doc, &area, &pen, real);
}

int _ui_html_place(uiHtmlDoc doc, const uiHtmlRect* rect) {
    if (doc == nullptr || rect == nullptr) {
        return -1;
    }
    // The layout's coordinates start at 0, so after the shift the document stands exactly at the
    // rectangle's corner. Its width grows to the rectangle's but does not shrink when the content
    // is wider.
    doc->x = 0;
    doc->y = 0;
    doc->width = std::max(doc->width, rect->width);
    place(doc, rect->x, rect->y);
    return 0;
}
