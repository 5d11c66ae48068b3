// The Tab's view: painting the page frame, the page body and the button strip through the style's
// tab parts (or the classic look's raised frames when the style has none), the pointer, the keys,
// the focus and the mnemonics.
#include "ui/containers/detail/tab.h"

#include "ui/events/focus/focus_events.h"
#include "ui/native/base/dnd.h"
#include "ui/native/drag_drop.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/native/routing.h"
#include "ui/native/text/composite_label.h"

#include <algorithm>
#include <cwctype>

namespace tab {
namespace {

// A flag bit just above the 24 colour bits. Joined with a colour such as 0x808080 it gives
// 0x1808080, so a literal colour cannot be mistaken for a small number such as kFace or kUseStyle.
constexpr int32_t kLiteral = 1 << 24;
// The window background colour of the colour table: the face dialogs show.
constexpr int32_t kFace = 20;
// The tones of the classic frame: light for the top and left edges, dark for the outer line at the
// bottom and right, shade for the line just inside the dark one.
constexpr int32_t kLight = kLiteral | 0xFFFFFF;
constexpr int32_t kShade = kLiteral | 0x808080;
constexpr int32_t kDark = kLiteral | 0x404040;
constexpr int32_t kText = kLiteral | 0x000000;
constexpr int32_t kGreyText = kLiteral | 0x808080;
// A colour attribute with this value makes no choice of its own; TextColour then goes on to the
// next source.
constexpr int32_t kUseStyle = 36;
// A background colour of this value makes tab_draw_foreground leave the target unfilled.
constexpr int32_t kNoFill = 255;
constexpr int kFillRectsOp = 2064;
// The clip mode that takes a region out of the clip.
constexpr int kClipOut = 1;

// Help-bubble events.
enum { kHelpEnter = 1, kHelpLeave = 2, kHelpMotion = 3, kHelpPress = 4, kHelpFocusOut = 5, kHelpChanged = 7 };

void Help(DBHandle tab, int event) {
    _ui_help_bubble_event(uint32_t(tab), event);
}

// Tells whether a change of the hovered item can be seen at all. The callers record the new item
// in either case and use this answer to decide on a repaint.
bool HotState(DBHandle tab) {
    return _ui_style_has_part(StyleOf(tab), Base(tab) + kButton, kHot) != 0;
}

// Asked again after calls that can run foreign code, such as the focus and drag calls, because the
// Tab may be gone when they return.
bool Live(DBHandle tab) {
    return db_key_is_valid(tab) != 0;
}

// Sizes of zero or less draw nothing, so Raised can pass r.width - 2 for a frame one pixel wide
// without a check of its own.
void Line(uiGC* gc, int32_t colour, int x, int y, int width, int height) {
    if (width > 0 && height > 0) {
        _ui_gfx_set_foreground(gc, colour);
        _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
    }
}

// The classic raised frame; `open` is the side left open (0 left, 1 top, 2 right, 3 bottom, -1 none).
void Raised(uiGC* gc, const uiRect& r, int open, bool fill) {
    // The light edges are drawn first and stop one pixel short, the dark ones run the full length.
    // For a 10 by 6 frame at the origin the top light line covers x 0 to 8 and the dark right line
    // x 9, so the top right corner is dark. The shade lines lie at y 4 and x 8, inside the dark
    // ones at y 5 and x 9.
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    if (fill) {
        Line(gc, kFace, r.x, r.y, r.width, r.height);
    }
    const int right = r.x + r.width;
    const int bottom = r.y + r.height;
    if (open != 1) {
        Line(gc, kLight, r.x, r.y, r.width - 1, 1);
    }
    if (open != 0) {
        Line(gc, kLight, r.x, r.y, 1, r.height - 1);
    }
    if (open != 3) {
        Line(gc, kDark, r.x, bottom - 1, r.width, 1);
        Line(gc, kShade, r.x + 1, bottom - 2, r.width - 2, 1);
    }
    if (open != 2) {
        Line(gc, kDark, right - 1, r.y, 1, r.height);
        Line(gc, kShade, right - 2, r.y + 1, 1, r.height - 2);
    }
}

// The side of a button that faces the page.
int PageSide(DBHandle tab) {
    // The results are the side numbers that Raised takes as `open`: a strip at the top has the
    // page below its buttons, which gives 3, and the button's lower edge is left out.
    switch (Side(tab)) {
    case kTop:
        return 3;
    case kBottom:
        return 1;
    case kLeft:
        return 2;
    default:
        return 0;
    }
}

// The style draws the part when it has it, asked with state 0 whatever state is to be drawn. In
// the classic look the state has no effect here: the body is a flat fill, the page frame is closed
// on four sides, and a button is open towards the page.
void DrawPart(DBHandle tab, uiGC* gc, int part, int state, const uiRect& rect, bool button) {
    const int style = StyleOf(tab);
    if (_ui_style_has_part(style, part, 0) != 0) {
        _ui_style_draw_part(gc, style, part, state, &rect, nullptr, nullptr);
        return;
    }
    if (part == BodyPart(tab)) {
        Line(gc, kFace, rect.x, rect.y, rect.width, rect.height);
    } else {
        Raised(gc, rect, button ? PageSide(tab) : -1, true);
    }
}

uiRect AsRect(const ui_krn_rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The first source with an answer wins: the item's own entry, the Tab's foreground colour, the
// style's colour for the part and state, then a fixed black or grey. An explicit colour therefore
// also holds for a disabled item. The size test covers a Tab without per-item colours, whose array
// is empty.
int32_t TextColour(DBHandle tab, int item, int part, int state) {
    const std::vector<int32_t> colours = Ints(tab, uiattr::kItemForegroundColors);
    if (item < int(colours.size()) && colours[item] != -1 && colours[item] != kUseStyle) {
        return colours[item];
    }
    const int32_t own = Int(tab, uiattr::kForegroundColor);
    if (own != kUseStyle) {
        return own;
    }
    const int style = StyleOf(tab);
    if (_ui_style_has_part(style, part, state) != 0) {
        const int32_t colour = _ui_style_get_fg_color(style, part, state);
        if (colour != -1) {
            return colour;
        }
    }
    return state == kDisabled ? kGreyText : kText;
}

// The state affects nothing here but the text colour, which is looked up under the plain button
// part even if the button was painted with another part from Buttons::parts. Flags from
// ButtonLabel are added to those of the caller.
void DrawLabel(DBHandle tab, uiGC* gc, int item, const uiRect& rect, int state, uint32_t flags) {
    ButtonText text;
    uiCompositeLabel label;
    flags |= ButtonLabel(tab, item, &text, &label);
    label.text_align = Int(tab, uiattr::kAlignment);
    label.rect = rect;
    _ui_gfx_set_foreground(gc, TextColour(tab, item, Base(tab) + kButton, state));
    _ui_label_draw(gc, &label, flags);
}

// An area of the Tab drawn into an off-screen context of its size and copied to the target at the
// origin; straight into the target when no context can be made. Tab coordinates plus (dx, dy) are
// the drawing context's.
class Surface {
public:
    // (ox, oy) is where the Tab's origin lies in the target. With an area starting at y 30, a
    // button at y 34 is drawn at y 4 off-screen; drawn directly with oy 100 it goes to y 134.
    // Moved hides that difference from the drawing code.
    Surface(uiGC* target, const ui_krn_rect& area, int ox, int oy) : target_(target), area_(area), ox_(ox), oy_(oy) {
        buffered_ = _ui_gfx_create_offscreen_gc(target, area.width, area.height, &off_) == 0;
        dx = buffered_ ? -area.x : ox;
        dy = buffered_ ? -area.y : oy;
    }
    // Off-screen drawing reaches the target here, so the end of the Surface's scope decides when
    // it shows. The copy has to come before the context is destroyed.
    ~Surface() {
        if (buffered_) {
            _ui_gfx_copy_area(target_, ox_ + area_.x, oy_ + area_.y, area_.width, area_.height, &off_, 0, 0, 0);
            _ui_gfx_destroy_offscreen_gc(&off_);
        }
    }
    // A copy would have its own destructor run on the same off-screen context, copying and
    // destroying it twice.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    uiGC* gc() { return buffered_ ? &off_ : target_; }
    bool buffered() const { return buffered_; }
    uiRect Moved(const ui_krn_rect& r) const { return {r.x + dx, r.y + dy, r.width, r.height}; }
    uiRect Moved(const uiRect& r) const { return {r.x + dx, r.y + dy, r.width, r.height}; }
    int dx = 0;
    int dy = 0;

private:
    uiGC* target_;
    uiGC off_{};
    ui_krn_rect area_;
    int ox_;
    int oy_;
    bool buffered_ = false;
};

// What the Tab stands on: the superclass's background (its own colour or its parent's) over the area.
void SuperBackground(DBHandle tab, Surface* s, const ui_krn_rect& area) {
    // The superclass works in the coordinates of the drawing context, so the clip is moved by (dx,
    // dy) and the same offset is passed as the Tab's origin. Without a superclass method nothing
    // is painted.
    const ui_inst_methods& super = Super();
    if (super.draw_background == nullptr) {
        return;
    }
    const uiRect moved = s->Moved(area);
    const ui_krn_rect clip{moved.x, moved.y, moved.width, moved.height};
    const ui_krn_point origin{s->dx, s->dy};
    super.draw_background(tab, tab, &clip, nullptr, &origin, s->gc());
}

// The page area with the selected page's current size while the size animation runs.
ui_krn_rect ShownPage(DBHandle tab, ui_krn_rect page) {
    // The position stays that of the layout; the size alone follows the animated page, with
    // negative sizes taken as zero. Without a running animation or a selected page the area comes
    // back unchanged.
    if (Animating(tab)) {
        if (const DBHandle selected = tab_selected_page(tab); selected != DB_NULL_HANDLE) {
            page.width = std::max(0, Int(selected, uiattr::k_Width));
            page.height = std::max(0, Int(selected, uiattr::k_Height));
        }
    }
    return page;
}

// Where the flag is set, the callers skip painting the superclass's background beneath the part.
bool PartFlag(DBHandle tab, int part) {
    return _ui_style_part_flag(StyleOf(tab), part, kNormal) != 0;
}

// The frame area and the strip area of the Tab for the page area.
void SplitAreas(DBHandle tab, const ui_krn_rect& page, ui_krn_rect* frame, ui_krn_rect* strip) {
    // The two areas together cover the Tab without overlap. For a 200 by 100 Tab with its page at
    // (4, 24), sized 192 by 72, and the strip on top, the strip is (0, 0, 200, 24) and the frame
    // (0, 24, 200, 76). The page's border on the strip side falls into the strip area, which is
    // why the frame part is drawn in both.
    const int width = Int(tab, uiattr::k_Width);
    const int height = Int(tab, uiattr::k_Height);
    const int below = page.y + page.height;
    const int beside = page.x + page.width;
    switch (Side(tab)) {
    case kBottom:
        *frame = {0, 0, width, below};
        *strip = {0, below, width, height - below};
        break;
    case kLeft:
        *strip = {0, 0, page.x, height};
        *frame = {page.x, 0, width - page.x, height};
        break;
    case kRight:
        *frame = {0, 0, beside, height};
        *strip = {beside, 0, width - beside, height};
        break;
    default:
        *strip = {0, 0, width, page.y};
        *frame = {0, page.y, width, height - page.y};
        break;
    }
}

// Sizes below zero count as empty too; SplitAreas gives them when the page reaches past the Tab's
// edge.
bool Empty(const ui_krn_rect& r) {
    return r.width <= 0 || r.height <= 0;
}

} // namespace

// Drag calls this once before and once after its repaint; keep the two calls paired. Nothing is
// sent when the desktop is not alive or has no instance methods.
void DesktopFeedback() {
    const DBHandle desktop = _ui_krn_get_desktop();
    if (Live(desktop) && _ui_krn_get_inst_methods(desktop) != nullptr) {
        _ui_krn_do_operation_v(desktop, kFillRectsOp, static_cast<void*>(nullptr), -1);
    }
}

// Paints the frame around the page first and then the strip with its buttons, each through a
// Surface of its own. (ox, oy) is the Tab's origin in gc. A Tab without decoration or buttons
// leaves gc untouched and also returns 0, so the result does not tell whether anything was drawn.
int tab_draw_strip(DBHandle tab, uiGC* gc, int ox, int oy) {
    if (!Decorated(tab)) {
        return 0;
    }
    Buttons b;
    if (!tab_calc_btn_rects(tab, &b) || b.rects.empty()) {
        return 0;
    }
    const StripMetrics m = Metrics(tab);
    const ui_krn_rect& page = b.page;
    const int frame_part = PagePart(tab);
    // The page grown by the frame's thickness on each side: a page at (4, 24) of 192 by 72 with
    // four thicknesses of 2 gives (2, 22, 196, 76).
    const ui_krn_rect frame_rect{page.x - m.dl, page.y - m.dt, page.width + m.dl + m.dr, page.height + m.dt + m.db};
    ui_krn_rect frame_area{};
    ui_krn_rect strip_area{};
    SplitAreas(tab, page, &frame_area, &strip_area);
    if (!Empty(frame_area)) {
        Surface s(gc, frame_area, ox, oy);
        // The page's own pixels stay out: the page draws them.
        const ui_krn_rect shown = ShownPage(tab, page);
        const uiRect inner = s.Moved(shown);
        plat::win::Hrgn interior = _ui_gfx_create_rect_region(&inner);
        // The clip is set on the off-screen context alone. When drawing goes straight to gc,
        // whatever clip the caller has there stays in force.
        if (s.buffered() && interior != nullptr) {
            _ui_gfx_set_clip_region(s.gc(), interior, kClipOut);
        }
        if (!PartFlag(tab, frame_part)) {
            SuperBackground(tab, &s, frame_area);
        }
        DrawPart(tab, s.gc(), frame_part, kNormal, s.Moved(frame_rect), false);
        // The clip comes off before its region is destroyed and before the Surface is copied at
        // the end of the block.
        if (s.buffered()) {
            _ui_gfx_set_clip_region(s.gc(), nullptr, 0);
        }
        _ui_gfx_destroy_region(&interior);
    }
    if (Empty(strip_area)) {
        return 0;
    }
    // The frame's Surface has ended by now and is already on the target; this one covers the strip
    // alone.
    Surface s(gc, strip_area, ox, oy);
    SuperBackground(tab, &s, strip_area);
    // The edge of the frame that lies under the strip.
    DrawPart(tab, s.gc(), frame_part, kNormal, s.Moved(frame_rect), false);
    // VisibleRange gets the buttons to narrow them to those in view. It has to run before the
    // drawing below, which takes its bounds from b.first and b.count.
    if (ScrollBar(tab) != DB_NULL_HANDLE) {
        VisibleRange(tab, &b, Int(tab, k_TabResized) == 0);
    }
    const bool sensitive = Int(tab, uiattr::kSensitive) != 0;
    // An insensitive Tab shows no hover, and a drag from elsewhere marks no button: -1 equals no
    // item index in draw_one.
    const int hovered = sensitive ? Int(tab, uiattr::k_LastEnteredItemId) : -1;
    const int dragged = _ui_dnd_get_source() == tab ? Int(tab, uiattr::k_DragItemIndex) : -1;
    const DBHandle dialog = _ui_krn_get_device(tab);
    const int32_t display = dialog != DB_NULL_HANDLE ? Int(dialog, uiattr::k_DisplayFlags) : 0;
    // Mnemonics stay hidden unless one of the two lowest display bits of the dialog is set.
    // Without a dialog the flags count as 0, so neither mnemonics nor the focus mark are shown.
    uint32_t base_flags = (display & 3) == 0 ? UI_LABEL_HIDE_MNEMONIC : 0;
    const bool focused = _ui_get_focus_component() == tab && _ui_krn_in_popup(tab) != 1;
    const int side = Side(tab);
    // Works out two rectangles for an item, one for the button's part and one for its label, and
    // draws both. The selected button is larger than its layout rectangle, and the others are
    // stretched to meet the page.
    auto draw_one = [&](int i) {
        const ui_krn_rect& r = b.rects[i];
        uiRect button = AsRect(r);
        uiRect text = AsRect(r);
        const bool is_selected = i == b.selected;
        if (is_selected) {
            // The selected button grows on four sides. With r at (10, 4, 60, 20), side margins of
            // 2, a top margin of 2 and a bottom margin of 1, the button becomes (8, 2, 64, 23).
            // For a strip on top the text becomes (10, 2, 60, 22): it grows away from the page, so
            // the label moves outwards with the button.
            button = {r.x - m.ml, r.y - m.mt, r.width + m.ml + m.mr, r.height + m.mt + m.mb};
            text = AsRect(r);
            switch (side) {
            case kLeft:
                text.x -= m.ml;
                text.width += m.ml;
                break;
            case kRight:
                text.width += m.mr;
                break;
            case kBottom:
                text.height += m.mb;
                break;
            default:
                text.y -= m.mt;
                text.height += m.mt;
                break;
            }
        } else {
            // Unselected buttons grow on the page side alone, so that no gap shows between them
            // and the frame. In the example above, (10, 4, 60, 20) becomes (10, 4, 60, 21) for a
            // strip on top, and the text takes the same rectangle.
            switch (side) {
            case kLeft:
                button.width += m.mr;
                break;
            case kRight:
                button.x -= m.ml;
                button.width += m.ml;
                break;
            case kBottom:
                button.y -= m.mt;
                button.height += m.mt;
                break;
            default:
                button.height += m.mb;
                break;
            }
            text = button;
        }
        button = s.Moved(button);
        text = s.Moved(text);
        // The button reaches back over the one before it by cx, or by cy in a vertical strip. The
        // text rectangle is fixed by now, so the label stays where it was: with cx 5 a button at x
        // 8 and 64 wide starts at x 3 and is 69 wide.
        if (Horizontal(tab)) {
            button.x -= m.cx;
            button.width += m.cx;
        } else {
            button.y -= m.cy;
            button.height += m.cy;
        }
        const bool selectable = tab_item_is_selectable(tab, i, true);
        // Selected comes before disabled, and disabled before hot, so an item that cannot be
        // selected does not light up under the pointer. If the selected item itself is not
        // selectable, its button looks selected while its label gets the disabled colour.
        const int state = is_selected ? kSelected : !selectable ? kDisabled : i == hovered ? kHot : kNormal;
        DrawPart(tab, s.gc(), b.parts[i], state, button, true);
        uint32_t flags = base_flags;
        // The focus mark needs the focus and one of two further display bits of the dialog, other
        // bits than those that uncover the mnemonics.
        if (is_selected && focused && (display & (4 | 8)) != 0) {
            flags |= UI_LABEL_FOCUS;
        }
        if (i == dragged) {
            flags |= UI_LABEL_FRAME;
        }
        DrawLabel(tab, s.gc(), i, text, selectable ? state : kDisabled, flags);
    };
    // From last to first: button i + 1 reaches back over button i, and button i, drawn later,
    // covers that part. The selected button follows last, to lie above both its neighbours.
    for (int i = b.count - 1; i >= b.first; --i) {
        if (i != b.selected) {
            draw_one(i);
        }
    }
    // Skipped when nothing is selected or the selected button is scrolled out of view.
    if (b.selected >= b.first && b.selected < b.count) {
        draw_one(b.selected);
    }
    return 0;
}

// Gives the Tab or one of its children the page body as background. The superclass answers instead
// without a context, without decoration or buttons, for the Tab's scroll bar, and when the clip
// does not touch the page.
int tab_draw_background(DBHandle tab, DBHandle child, const ui_krn_rect* clip, void* region,
                        const ui_krn_point* origin, void* paint) {
    const ui_inst_methods& super = Super();
    auto inherited = [&] {
        return super.draw_background != nullptr ? super.draw_background(tab, child, clip, region, origin, paint) : 0;
    };
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr || !Decorated(tab) || (child != DB_NULL_HANDLE && child == ScrollBar(tab))) {
        return inherited();
    }
    const int ox = origin != nullptr ? origin->x : 0;
    const int oy = origin != nullptr ? origin->y : 0;
    Buttons b;
    if (!tab_calc_btn_rects(tab, &b) || b.rects.empty()) {
        return inherited();
    }
    // The page is moved by the origin because clip and drawing are in the context's coordinates,
    // while the layout is in the Tab's.
    ui_krn_rect page = ShownPage(tab, b.page);
    page.x += ox;
    page.y += oy;
    const ui_krn_rect bounds =
        clip != nullptr ? *clip : ui_krn_rect{ox, oy, Int(tab, uiattr::k_Width), Int(tab, uiattr::k_Height)};
    // The far edges are summed in 64 bits, so a large clip width cannot overflow. A page from x 4
    // to 196 and a clip from 100 to 300 leave 100 to 196.
    const int64_t left = std::max(page.x, bounds.x);
    const int64_t top = std::max(page.y, bounds.y);
    const int64_t right = std::min(int64_t(page.x) + page.width, int64_t(bounds.x) + bounds.width);
    const int64_t bottom = std::min(int64_t(page.y) + page.height, int64_t(bounds.y) + bounds.height);
    if (left >= right || top >= bottom) {
        return inherited();
    }
    const int body = BodyPart(tab);
    int result = 0;
    if (!PartFlag(tab, body)) {
        result = inherited();
    }
    const uiRect whole = AsRect(page);
    const uiRect bound = AsRect(bounds);
    const int style = StyleOf(tab);
    // The style gets the full page beside the clip, so the part is laid out for the page's size
    // whatever piece is repainted. The plain fill has no such layout and covers just the overlap.
    if (_ui_style_has_part(style, body, 0) != 0) {
        _ui_style_draw_part(gc, style, body, kNormal, &whole, &bound, static_cast<plat::win::Hrgn>(region));
    } else {
        Line(gc, kFace, int(left), int(top), int(right - left), int(bottom - top));
    }
    return result;
}

// Draws the Tab into a context given by the caller, from back to front: background, strip, page
// body, then the selected page. A target rectangle places the picture and sizes the background
// fill; strip, body and page keep the sizes of the Tab's attributes. No context gives -1.
int tab_draw_foreground(DBHandle tab, void* target, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr) {
        return -1;
    }
    const auto* where = static_cast<const ui_krn_rect*>(target);
    const ui_krn_rect r = where != nullptr
                              ? *where
                              : ui_krn_rect{0, 0, Int(tab, uiattr::k_Width), Int(tab, uiattr::k_Height)};
    const int32_t background = Int(tab, uiattr::kBackgroundColor);
    if (background != kNoFill) {
        Line(gc, background, r.x, r.y, r.width, r.height);
    }
    if (const int drawn = tab_draw_strip(tab, gc, r.x, r.y); drawn != 0) {
        return drawn;
    }
    if (Decorated(tab)) {
        const ui_krn_point origin{r.x, r.y};
        tab_draw_background(tab, tab, nullptr, nullptr, &origin, gc);
    }
    const DBHandle page = tab_selected_page(tab);
    if (page == DB_NULL_HANDLE) {
        return 0;
    }
    // A page's position is relative to the Tab: with the target at (50, 60), a page at (4, 24) is
    // drawn at (54, 84).
    ui_krn_rect inner{r.x + Int(page, uiattr::k_X), r.y + Int(page, uiattr::k_Y), Int(page, uiattr::k_Width),
                      Int(page, uiattr::k_Height)};
    return _ui_krn_draw_foreground(page, &inner, gc);
}

// Does nothing while redrawing is off, while the Tab has no size or visible lines, or before it is
// realized. The scroll bar's sensitivity is brought up to date even for a Tab without decoration.
int tab_redraw(DBHandle tab) {
    if (Int(tab, uiattr::k_Redraw) == 0 || Int(tab, uiattr::k_VisibleLines) <= 0 || Int(tab, uiattr::k_Width) <= 0 ||
        Int(tab, uiattr::k_Height) <= 0 || !Realized(tab)) {
        return 0;
    }
    if (Decorated(tab)) {
        tab_sysdep_redraw(tab);
    }
    tab_sync_scroll_sensitivity(tab);
    return 0;
}

namespace {

// The strip and frame are painted before the page area, so the body covers whatever they left
// there. With the focus in this view, the caret rectangle then follows the selected button.
void tab_view_draw(uiView* view, uiGC* gc) {
    const DBHandle tab = view->component;
    _ui_krn_child_overlap_notify(tab, 0);
    tab_draw_strip(tab, gc, 0, 0);
    // The page area: the body behind the pages (or, without a strip, what the Tab stands on). Only
    // the page area: an empty one leaves the strip as drawn.
    const ui_krn_point origin{0, 0};
    Buttons b;
    const ui_krn_rect page = Decorated(tab) && tab_calc_btn_rects(tab, &b) && !b.rects.empty()
                                 ? ShownPage(tab, b.page)
                                 : ui_krn_rect{0, 0, Int(tab, uiattr::k_Width), Int(tab, uiattr::k_Height)};
    if (!Empty(page)) {
        tab_draw_background(tab, tab, &page, nullptr, &origin, gc);
    }
    if (_ui_view_get_focus() == view) {
        const int selected = Selected(tab);
        if (selected >= 0) {
            const ui_krn_rect r = tab_item_rect(tab, selected);
            const uiRect caret{r.x, r.y, r.width, r.height};
            _ui_view_set_caret_rect(view, &caret, nullptr);
        }
    }
}

// Enter and leave events with this bit are dropped, which leaves the hovered item and the help
// bubble as they are.
bool Crossing(const uiEvent* event) {
    return (event->detail & 2) != 0;
}

// The item under the pointer changed: its help text, and whether its look changes with it.
bool Entered(DBHandle tab, int item, bool tell_change) {
    // The help text is updated before the new item is recorded. Motion asks for the change event;
    // on entering, the caller sends its own event afterwards.
    if (tab_update_help_text(tab, item) && tell_change) {
        Help(tab, kHelpChanged);
    }
    Set(tab, uiattr::k_LastEnteredItemId, item);
    return HotState(tab);
}

// The enter event is sent even if the item is unchanged. It comes after the help text is updated,
// and the repaint comes last.
int tab_view_enter(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    if (Crossing(event)) {
        return 0;
    }
    const int item = tab_item_at_point(tab, event->x, event->y);
    const bool hot = item != Int(tab, uiattr::k_LastEnteredItemId) && Entered(tab, item, false);
    Help(tab, kHelpEnter);
    if (hot) {
        tab_sysdep_redraw(tab);
    }
    return 0;
}

// Clears the hovered item and repaints if a button may have been shown hot. The bubble hears of
// the leave even if no item was recorded.
int tab_view_leave(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    if (Crossing(event)) {
        return 0;
    }
    bool hot = false;
    if (Int(tab, uiattr::k_LastEnteredItemId) != -1) {
        Set(tab, uiattr::k_LastEnteredItemId, -1);
        hot = HotState(tab);
    }
    Help(tab, kHelpLeave);
    if (hot) {
        tab_sysdep_redraw(tab);
    }
    return 0;
}

int tab_view_motion(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    if (tab_handle_event(tab, UI_MOVE_ACTION, event->x, event->y, 0) == 1) {
        tab_sysdep_redraw(tab);
    }
    return 0;
}

// The grab marks the press as the Tab's own: the drag and release handlers act just while it is
// held.
int tab_view_press(uiView* view, uiEvent* event) {
    _ui_view_set_grab(view, 1);
    tab_handle_event(view->component, UI_ARM_ACTION, event->x, event->y, 0);
    return 0;
}

int tab_view_drag(uiView* view, uiEvent* event) {
    if (_ui_view_get_grab() == view) {
        tab_handle_event(view->component, UI_DRAG_ACTION, event->x, event->y, 0);
    }
    return 0;
}

// The grab is given up before the disarm, and a release without a grab is ignored.
int tab_view_release(uiView* view, uiEvent*) {
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
        tab_handle_event(view->component, UI_DISARM_ACTION, 0, 0, 0);
    }
    return 0;
}

// Ignored while the first button holds the grab, so a menu press cannot change the item in the
// middle of a drag.
int tab_view_menu_press(uiView* view, uiEvent* event) {
    if (_ui_view_get_grab() != view) {
        tab_handle_event(view->component, UI_RBUTTON_ARM_ACTION, event->x, event->y, 0);
    }
    return 0;
}

int tab_view_focus_in(uiView* view, uiEvent*) {
    tab_handle_event(view->component, UI_FOCUSIN_ACTION, 0, 0, 0);
    return 0;
}

int tab_view_focus_out(uiView* view, uiEvent*) {
    tab_handle_event(view->component, UI_FOCUSOUT_ACTION, 0, 0, 0);
    return 0;
}

// The key is taken out of the event before it is handled, so it is not used a second time. If
// HandleKey does not want it, it goes on to the general key dispatch; that includes keys pressed
// on an insensitive Tab.
int tab_view_key(uiView* view, uiEvent* event) {
    const DBHandle tab = view->component;
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    event->key = 0;
    if (tab_handle_event(tab, UI_KEY_ACTION, 0, 0, key) == 0) {
        _ui_dispatch_key(tab, key);
    }
    return 0;
}

// The press arms a drag of the item's button (of the whole Tab without one).
void Arm(DBHandle tab, int x, int y) {
    // The drag is armed on an insensitive Tab too, but selecting needs sensitivity. The button's
    // rectangle is read before the selection, which may change the layout.
    const int item = tab_item_at_point(tab, x, y);
    Set(tab, uiattr::k_LastEnteredItemId, item);
    Set(tab, uiattr::k_DragItemIndex, item);
    Set(tab, k_TabDragComponent, intptr_t(tab));
    if (item >= 0) {
        const ui_krn_rect r = tab_item_rect(tab, item);
        const uiRect button{r.x, r.y, r.width, r.height};
        _ui_dnd_arm(tab, x, y, &button);
    } else {
        _ui_dnd_arm(tab, x, y, nullptr);
    }
    if (Int(tab, uiattr::kSensitive) != 0) {
        Help(tab, kHelpPress);
        if (item >= 0 && tab_item_is_selectable(tab, item, true)) {
            tab_select_page(tab, item, true, false, true);
        }
    }
}

// Once the pointer leaves the armed button the drag starts from the Tab; the Tab shows its dragged
// button framed, between the Desktop's outline redraws.
void Drag(DBHandle tab, int x, int y) {
    // Live(tab) stands last on purpose: the drag check before it may run handlers that delete the
    // Tab. A nonzero answer from that check means there is no drag to show.
    const auto from = DBHandle(uint32_t(Int(tab, k_TabDragComponent)));
    if (from == DB_NULL_HANDLE || !Live(from) || _ui_dnd_check_start(from, x, y) != 0 || !Live(tab)) {
        return;
    }
    DesktopFeedback();
    tab_redraw(tab);
    DesktopFeedback();
}

// The pressed item is selected first if the Tab has a popup menu, so that the menu refers to the
// page in front. Without a menu the selection stays as it is.
void MenuPress(DBHandle tab, int x, int y) {
    const int item = tab_item_at_point(tab, x, y);
    Set(tab, uiattr::k_LastEnteredItemId, item);
    if (Int(tab, uiattr::kSensitive) != 0) {
        Help(tab, kHelpPress);
        if (item >= 0 && _ui_krn_get_popup_menu(tab) != DB_NULL_HANDLE &&
            tab_item_is_selectable(tab, item, true)) {
            tab_select_page(tab, item, true, false, true);
        }
    }
}

} // namespace

// The meaning of the result depends on the action: for move, enter and exit, 1 asks the caller to
// repaint; for a key, 1 says that it was used. The other actions give 0 and do any repaint
// themselves.
int tab_handle_event(DBHandle tab, int action, int x, int y, uint32_t key) {
    switch (action) {
    case UI_ARM_ACTION:
        Arm(tab, x, y);
        return 0;
    case UI_DISARM_ACTION:
        // Arming with a null handle disarms whatever a press had armed.
        _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
        return 0;
    case UI_MOVE_ACTION: {
        Help(tab, kHelpMotion);
        const int item = tab_item_at_point(tab, x, y);
        return item != Int(tab, uiattr::k_LastEnteredItemId) && Entered(tab, item, true) ? 1 : 0;
    }
    case UI_RBUTTON_ARM_ACTION:
        MenuPress(tab, x, y);
        return 0;
    case UI_DRAG_ACTION:
        Drag(tab, x, y);
        return 0;
    case UI_FOCUSIN_ACTION:
        if (Int(tab, uiattr::kSensitive) != 0) {
            _ui_focus_in(tab);
            tab_redraw(tab);
        }
        return 0;
    // Unlike gaining the focus, losing it is handled without a look at the sensitivity, as the Tab
    // may have become insensitive while it held the focus. The focus call may also delete the Tab,
    // hence the test before the repaint.
    case UI_FOCUSOUT_ACTION:
        Help(tab, kHelpFocusOut);
        _ui_focus_out(tab);
        if (Live(tab)) {
            tab_redraw(tab);
        }
        return 0;
    case UI_KEY_ACTION:
        return HandleKey(tab, key);
    // The same steps as in tab_view_enter, except that the repaint is left to the caller through
    // the result.
    case UI_ENTER_ACTION: {
        const int item = tab_item_at_point(tab, x, y);
        const bool hot = item != Int(tab, uiattr::k_LastEnteredItemId) && Entered(tab, item, false);
        Help(tab, kHelpEnter);
        return hot ? 1 : 0;
    }
    case UI_EXIT_ACTION: {
        const bool was = Int(tab, uiattr::k_LastEnteredItemId) != -1;
        if (was) {
            Set(tab, uiattr::k_LastEnteredItemId, -1);
        }
        Help(tab, kHelpLeave);
        return was && HotState(tab) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Moves along the selectable names, or along Names when that list is empty, and so steps over
// disabled items. With names A, B, C, D, selectables A, C, D and A selected, right goes from 0 to
// 1 in the list, which is C, and page 2 is selected. There is no wrap at the ends. A result of 1
// means the key was used, even if the selection stayed.
int HandleKey(DBHandle tab, uint32_t key) {
    if (Int(tab, uiattr::kSensitive) == 0) {
        return 0;
    }
    const std::vector<std::string> names = Strs(tab, uiattr::kNames);
    const std::vector<std::string> selectables = Strs(tab, uiattr::kSelectableNames);
    const std::vector<std::string>& list = selectables.empty() ? names : selectables;
    const std::vector<std::string> selected = Strs(tab, uiattr::k_SelectedNames);
    const int c = list.empty() || selected.empty() ? -1 : IndexOf(list, selected[0]);
    const int n = int(list.size());
    int next = c;
    switch (ui_key_value(key)) {
    case 4: // left
    case 6: // up
        if (c > 0) {
            next = c - 1;
        }
        break;
    case 5: // right
    case 7: // down
        if (c != -1 && c < n - 1) {
            next = c + 1;
        }
        break;
    case 12: // home
        if (c != -1) {
            next = 0;
        }
        break;
    case 14: // end
        if (c != -1) {
            next = n - 1;
        }
        break;
    // The selection stays put, since next still equals c; the focus call does the work and the key
    // counts as used.
    case 9: // tab
        _ui_focus_key(tab, key);
        break;
    default:
        return 0;
    }
    // The keyboard is in use: the dialog shows its focus cues from now on.
    _ui_comp_show_focus_cues(tab, 1);
    // Skipped at the ends of the list, so the current page is not selected again. The index is
    // looked up in Names because tab_select_page counts items, not selectables.
    if (next != c && next >= 0 && next < n) {
        tab_select_page(tab, IndexOf(names, list[next]), false, false, true);
    }
    return 1;
}

// A result of 1 means the Tab has no labels to search. With labels it is 0, whether or not one of
// them matched.
int tab_mnemonic(DBHandle tab, int key) {
    if (!Decorated(tab)) {
        return 1;
    }
    const std::vector<std::u16string> labels = WStrs(tab, uiattr::kLabels);
    const int n = int(labels.size());
    if (n == 0) {
        return 1;
    }
    auto upper = [](uint32_t c) { return uint32_t(std::towupper(wint_t(c))); };
    const uint32_t wanted = upper(uint32_t(key) & 0xFFFF);
    const int c = Selected(tab);
    // If the selected label has the wanted letter, the search starts behind it, so repeated
    // presses go round the labels that share it. With the letter on items 0, 2 and 3 of 4 and item
    // 2 selected, the first press starts at 3 and takes it, the next starts at (3 + 1) % 4 = 0 and
    // takes 0.
    const bool on_selected = c >= 0 && c < n && upper(MnemonicOf(labels[c])) == wanted;
    const int start = on_selected ? (c + 1) % n : 0;
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        const char16_t letter = MnemonicOf(labels[i]);
        // Labels without a mnemonic give 0 and are passed over, as are unselectable items and the
        // one already selected.
        if (letter != 0 && upper(letter) == wanted && tab_item_is_selectable(tab, i, true) && i != c) {
            tab_select_page(tab, i, true, true, true);
            return 0;
        }
    }
    return 0;
}

// The handler table begins at the enter event, so each slot is the event number minus
// UI_EVENT_ENTER. Slots not named here keep what they had.
void FillViewClass(uiViewClass* view_class) {
    view_class->draw = tab_view_draw;
    view_class->handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = tab_view_enter;
    view_class->handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = tab_view_leave;
    view_class->handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = tab_view_motion;
    view_class->handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = tab_view_press;
    view_class->handlers[UI_EVENT_BUTTON1_MOTION - UI_EVENT_ENTER] = tab_view_drag;
    view_class->handlers[UI_EVENT_BUTTON1_RELEASE - UI_EVENT_ENTER] = tab_view_release;
    view_class->handlers[UI_EVENT_BUTTON3_PRESS - UI_EVENT_ENTER] = tab_view_menu_press;
    view_class->handlers[UI_EVENT_FOCUS_IN - UI_EVENT_ENTER] = tab_view_focus_in;
    view_class->handlers[UI_EVENT_FOCUS_OUT - UI_EVENT_ENTER] = tab_view_focus_out;
    view_class->handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = tab_view_key;
}

} // namespace tab
