// The HTMLWindow's scrolling (codes, wheel, showing an item), its two scroll bars, the areas of the
// content and the bars for each ScrollBarPosition, the scroll limits with Gravity, the document's
// layout, the preferred size, refresh, drawing and the remaining instance methods.
#include "ui/surfaces/detail/html_window_internal.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/shared_keyclass.h"
#include "ui/lists/list_class.h"
#include "ui/lists/table_class.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/paint.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <utility>

namespace {

using namespace uiattr;
using namespace htmlwin;

// Style part for the frame when no bar is shown. The margins are read from this part whatever bars
// there are, while htmlwin_draw_frame changes to 64, 65 or 66 once a bar is shown.
constexpr int kFramePart = 63;
constexpr int kContentPart = 95;
// Both operations are sent only while k_HTMLReplay is set: this one by htmlwin_show_item to the
// window, the next by UpdateBar to a bar.
constexpr int kMoveCursorOp = 2185;
constexpr int kReplayActionOp = 2182;

// Rectangles relative to the component's top left corner. A bar that is not shown has an empty
// rectangle, and PlaceViews passes a null pointer for it.
struct Areas {
    ui_krn_rect content{}; // with the inner border
    ui_krn_rect hbar{};
    ui_krn_rect vbar{};
    bool hbar_shown = false;
    bool vbar_shown = false;
};

bool Realized(DBHandle w) {
    return PartsOf(w) != nullptr;
}

// Index 0 is the horizontal bar and 1 the vertical one throughout. The result is DB_NULL_HANDLE as
// long as htmlwin_create_scrollbars has not made that bar.
DBHandle Bar(DBHandle w, int index) {
    return _ui_krn_get_sub_component(w, index);
}

int Style(DBHandle w) {
    return std::max(0, Int(w, k_StyleID));
}

void Fill(uiGC* gc, int32_t colour, int x, int y, int width, int height) {
    if (width > 0 && height > 0) {
        _ui_gfx_set_foreground_pixel(gc, uint32_t(_ui_color_to_pixel(colour)));
        _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
    }
}

// The bar moved: the data word carries the HTMLWindow and the bar's index.
int BarMoved(void* data, void*) {
    // MakeBar packed the word as handle * 2 + index, so handle 0x10 with the vertical bar arrives
    // as 0x21 and splits back into 0x10 and 1.
    const auto word = uintptr_t(data);
    const auto w = DBHandle(uint32_t(word >> 1));
    const int index = int(word & 1);
    const DBHandle bar = Bar(w, index);
    // Code 0 sets an absolute position. Scroll then calls UpdateBar, which finds the bar already
    // at that value and writes nothing, so the exchange ends there unless the position was
    // clamped.
    if (index == 0) {
        htmlwin_scroll_h(w, 0, 1, bar != DB_NULL_HANDLE ? Int(bar, kInteger) : Int(w, k_HTMLHScrollPos), true);
    } else {
        // The vertical bar's value is the lower edge of the visible part, so the page is taken off
        // to get the scroll position. With 200 of 1000 pixels visible, a value of 500 means
        // position 300.
        htmlwin_scroll_v(w, 0, 1,
                bar != DB_NULL_HANDLE ? Int(bar, kInteger) - Int(bar, kPageIntervals) : Int(w, k_HTMLVScrollPos),
                true);
    }
    return 0;
}

// The bar covers part of the window, so the pointer entering it is reported to the window as an
// event of its own. The shift drops the index, since both bars are treated alike.
int BarEnter(void* data, void*) {
    htmlwin_event(DBHandle(uint32_t(uintptr_t(data) >> 1)), 39, 0, 0, 0, 1);
    return 0;
}

int BarExit(void* data, void*) {
    htmlwin_event(DBHandle(uint32_t(uintptr_t(data) >> 1)), 40, 0, 0, 0, 1);
    return 0;
}

int LineHeight(DBHandle w) {
    const auto font = DBHandle(uint32_t(Int(w, k_Font)));
    // Font 0 stands in when the window has none, and the result is at least 1, so sizes counted in
    // rows cannot collapse to nothing.
    return std::max(1, _ui_font_char_height(font != 0 ? font : _ui_krn_font_by_index(0)));
}

// Both bars of every HTMLWindow read their look and input state from the window above them.
uint16_t bar_keyclass = UI_NO_KEYCLASS;
const int32_t kBarShared[] = {kStyle, kStyleAware, k_StyleID, k_UserInput};

int32_t BarKeyclass(DBHandle w) {
    const uint16_t keyclass = _ui_krn_shared_keyclass(w, UI_CLASS_SCROLL_BAR, "__htmlbar", kBarShared,
                                                      int(std::size(kBarShared)), &bar_keyclass);
    // A missing keyclass is handed on as -1, and MakeBar still goes on to create the bar.
    return keyclass == UI_NO_KEYCLASS ? -1 : keyclass;
}

// Creates one bar with a provisional range of 100; UpdateBar later puts in the document's real
// size. Returns DB_NULL_HANDLE on failure, which callers must check.
DBHandle MakeBar(DBHandle w, int index) {
    const bool horizontal = index == 0;
    // Attribute and value pairs, ended by a single 0. The vertical range runs backwards, with its
    // maximum at 0, and UpdateBar relies on this: it moves only kMinInteger there, and only
    // kMaxInteger on the horizontal bar. kLineIntervals is also the line step that Scroll reads
    // back.
    const intptr_t pairs[] = {
        kButtonAspect,    0,
        kOrientation,     horizontal ? 0 : 1,
        kLength,          1,
        kMinInteger,      horizontal ? 0 : 100,
        kMaxInteger,      horizontal ? 100 : 0,
        kIntervals,       100,
        kLineIntervals,   std::max(1, _ui_font_char_height(_ui_krn_font_by_index(0))),
        kPageIntervals,   0,
        kTracking,        1,
        kAllowMouseWheel, 0,
        kKeyboardInput,   0,
        kAlwaysAvailable, 1,
        0,
    };
    const DBHandle bar = _ui_krn_create_sub_component(w, horizontal ? ".HTMLWindowHorzScroll" : ".HTMLWindowVertScroll",
                                                      UI_CLASS_SCROLL_BAR, BarKeyclass(w), index, pairs);
    if (bar != DB_NULL_HANDLE) {
        // The bar shows the dialog's pointer, not the window's own.
        const DBHandle dialog = _ui_krn_get_dialog_parent(w);
        const char* cursor = dialog != DB_NULL_HANDLE ? static_cast<const char*>(_ui_attr_retrieve_ptr(dialog, kCursor)) : nullptr;
        if (cursor != nullptr && cursor[0] != '\0') {
            _ui_krn_modify(bar, kCursor, intptr_t(cursor), 0);
        }
        // The callbacks get no other context than this word, so the index goes into the low bit
        // freed by the shift. BarMoved, BarEnter and BarExit must unpack it in the same way.
        void* data = reinterpret_cast<void*>((uintptr_t(w) << 1) | uintptr_t(index));
        _ui_krn_set_action(bar, UI_UPDATE_ACTION, reinterpret_cast<void*>(BarMoved), data, nullptr);
        _ui_krn_set_action(bar, UI_ENTER_ACTION, reinterpret_cast<void*>(BarEnter), data, nullptr);
        _ui_krn_set_action(bar, UI_EXIT_ACTION, reinterpret_cast<void*>(BarExit), data, nullptr);
    }
    return bar;
}

// The bar's range follows the document and the scroll position, written only where it differs.
void UpdateBar(DBHandle w, int index) {
    const DBHandle bar = Bar(w, index);
    // A hidden bar is left with stale values. The resize and layout paths therefore call
    // PlaceViews first and update the bars afterwards.
    if (bar == DB_NULL_HANDLE || Int(bar, kVisible) == 0) {
        return;
    }
    const bool horizontal = index == 0;
    const int max = Int(w, horizontal ? k_HTMLHScrollMax : k_HTMLVScrollMax);
    const int total = std::max(1, Int(w, horizontal ? k_HTMLMaxWidth : k_HTMLMaxHeight));
    // Document size less scroll range gives the visible part: 1000 less 800 is a page of 200. When
    // nothing scrolls the page equals the whole document, and the lower limit of 1 covers an empty
    // one.
    const int page = std::max(1, Int(w, horizontal ? k_HTMLMaxWidth : k_HTMLMaxHeight) - max);
    // The vertical value is the position plus the page, the reverse of what BarMoved subtracts:
    // position 300 with a page of 200 gives 500.
    const int value = horizontal ? Int(w, k_HTMLHScrollPos)
                                 : Int(w, k_HTMLVScrollPos) + (Int(w, k_HTMLMaxHeight) - max);
    // A bar with nothing to scroll stays in place but is made insensitive, as is the bar of an
    // insensitive window.
    const bool sensitive = Int(w, kSensitive) != 0 && max != 0;
    if ((Int(bar, kSensitive) != 0) != sensitive) {
        _ui_krn_modify(bar, kSensitive, intptr_t(sensitive ? 1 : 0), 0);
    }
    const int total_attribute = horizontal ? kMaxInteger : kMinInteger;
    // The range is written before the value further down, so that the new value is set against the
    // new range and not the old one.
    const std::pair<int, int> writes[] = {{total_attribute, total}, {kIntervals, total}, {kPageIntervals, page}};
    const bool moved = Int(bar, kInteger) != value;
    bool held = false;
    for (const auto& [attribute, wanted] : writes) {
        if (Int(bar, attribute) != wanted) {
            // Redraw is switched off at the first write that is really needed and back on after
            // the last, so several changes give one repaint and an unchanged bar gets none.
            if (!held) {
                _ui_krn_modify(bar, k_Redraw, 0, 0);
                held = true;
            }
            _ui_krn_modify(bar, attribute, intptr_t(wanted), 0);
        }
    }
    if (moved && !held) {
        _ui_krn_modify(bar, k_Redraw, 0, 0);
        held = true;
    }
    if (moved) {
        // A step replayed in tutorial mode moves the bar as its own UPDATE would.
        if (Int(w, k_HTMLReplay) != 0) {
            _ui_krn_do_operation_v(bar, kReplayActionOp, UI_UPDATE_ACTION, value);
        } else {
            _ui_krn_modify(bar, kInteger, intptr_t(value), 0);
        }
    }
    if (held) {
        _ui_krn_modify(bar, k_Redraw, 1, 0);
    }
}

// Works out the scroll ranges from the laid out document and fits the positions into them. The old
// sizes are those before the layout; Gravity needs them to know which edge was visible.
void ScrollLimits(DBHandle w, int old_width, int old_height) {
    const int width = Int(w, k_HTMLWidth), height = Int(w, k_HTMLHeight);
    // Without a visible area there is nothing to scroll, and zeroed limits keep later scroll codes
    // from moving anything.
    if (width <= 0 || height <= 0) {
        for (const int attribute : {k_HTMLHScrollMax, k_HTMLVScrollMax, k_HTMLHScrollPos, k_HTMLVScrollPos}) {
            Set(w, attribute, 0);
        }
        return;
    }
    const int gravity = Int(w, kGravity);
    const int hmax = std::max(0, Int(w, k_HTMLMaxWidth) - width);
    const int vmax = std::max(0, Int(w, k_HTMLMaxHeight) - height);
    // Held in 64 bits so that adding the old size to a large position cannot overflow before the
    // clamp.
    int64_t hpos = Int(w, k_HTMLHScrollPos);
    int64_t vpos = Int(w, k_HTMLVScrollPos);
    // Gravity 3 and 9 keep the right edge of the view still. Going from width 300 at position 100
    // to width 250 gives 300 + 100 - 250 = 150, so the edge stays at 400. A negative position
    // selects the far end.
    if (gravity == 3 || gravity == 9) {
        hpos = hpos < 0 ? hmax : int64_t(old_width) + hpos - width;
    }
    // The same for the bottom edge with Gravity 7 and 9. With other values the position itself is
    // kept, and a negative one becomes 0 in the clamp.
    if (gravity == 7 || gravity == 9) {
        vpos = vpos < 0 ? vmax : int64_t(old_height) + vpos - height;
    }
    Set(w, k_HTMLHScrollMax, hmax);
    Set(w, k_HTMLVScrollMax, vmax);
    Set(w, k_HTMLHScrollPos, intptr_t(std::clamp<int64_t>(hpos, 0, hmax)));
    Set(w, k_HTMLVScrollPos, intptr_t(std::clamp<int64_t>(vpos, 0, vmax)));
}

void LayOutFor(DBHandle w, int width) {
    // The width has to be stored first, because htmlwin_layout reads it from the attribute. The
    // results come back through k_HTMLMaxWidth and k_HTMLMaxHeight.
    Set(w, k_HTMLWidth, width);
    htmlwin_layout(w);
}

} // namespace

namespace htmlwin {

// The areas of a component: the content, then the bars the position allows and the document needs.
// In layout mode the document is laid out again for each change of the content width and the content
// area and scroll limits are stored. Otherwise the areas are only computed from them, and a size that
// differs from the one laid out keeps room for the bar it may come to need.
int htmlwin_compute_rects(DBHandle w, const ui_krn_rect& component, ui_krn_rect* content, ui_krn_rect* hbar,
                          ui_krn_rect* vbar, bool layout) {
    // The content rectangle includes this border while the document is laid out inside it, hence
    // the 2 * b taken off wherever the two are compared.
    const int b = std::max(0, Int(w, k_ListInnerShadow));
    int cx = Int(w, k_LeftDecorDim), cy = Int(w, k_TopDecorDim);
    int cw = std::max(0, component.width - cx - Int(w, k_RightDecorDim));
    int ch = std::max(0, component.height - cy - Int(w, k_BottomDecorDim));
    // Read before any layout, since LayOutFor overwrites k_HTMLWidth and ScrollLimits at the end
    // still needs the earlier sizes.
    const int old_width = Int(w, k_HTMLWidth), old_height = Int(w, k_HTMLHeight);
    bool reserve_v = false, reserve_h = false;
    if (layout) {
        // The first attempt assumes no bars. In a component 300 wide without decoration and with a
        // border of 1, the document is laid out for 298; a vertical bar 16 wide then forces a
        // second layout for 282.
        if (std::max(0, cw - 2 * b) != old_width) {
            LayOutFor(w, std::max(0, cw - 2 * b));
        }
    } else {
        // The stored sizes exclude the bars, so a bar already in place shows up here as a
        // difference: 298 available against 282 laid out. This keeps its room without another
        // layout.
        reserve_v = std::max(0, cw - 2 * b) != old_width;
        reserve_h = std::max(0, ch - 2 * b) != old_height;
    }
    // Bit 1 allows the horizontal bar and bit 2 the vertical one; the return value uses the same
    // bits.
    const int sides = _ui_list_scrollbar_sides(w);
    const int position = Int(w, kScrollBarPosition);
    const bool when_needed = Int(w, kScrollBarsWhenNeeded) != 0;
    // A bar that does not exist counts as thickness 0, which rules its side out in the tests
    // below.
    const int vw = Bar(w, 1) != DB_NULL_HANDLE ? Int(w, k_HTMLVScrollWidth) : 0;
    const int hh = Bar(w, 0) != DB_NULL_HANDLE ? Int(w, k_HTMLHScrollHeight) : 0;
    bool hbar_shown = false, vbar_shown = false;
    // Narrowing the content can make the text wrap and the document grow taller, so it is laid out
    // again at once and the tests that follow see the new sizes.
    auto take_vertical = [&]() {
        vbar_shown = true;
        cw = std::max(0, cw - vw);
        if (layout) {
            LayOutFor(w, std::max(0, cw - 2 * b));
        }
    };
    // The vertical bar is decided first because it changes the width, and the horizontal test
    // depends on that width.
    if ((sides & 2) != 0 && vw > 0 && (reserve_v || !when_needed || ch - 2 * b < Int(w, k_HTMLMaxHeight))) {
        take_vertical();
    }
    if ((sides & 1) != 0 && hh > 0 && (reserve_h || !when_needed || cw - 2 * b < Int(w, k_HTMLMaxWidth))) {
        hbar_shown = true;
        ch = std::max(0, ch - hh);
        // The horizontal bar may itself create the need for a vertical one: a document 190 high
        // fits into 200, but not into the 184 left by a bar 16 high. The horizontal bar is already
        // shown by then, so no further pass is needed.
        if (!vbar_shown && (sides & 2) != 0 && vw > 0 && when_needed && ch - 2 * b < Int(w, k_HTMLMaxHeight)) {
            take_vertical();
        }
    }
    // Positions 1 to 9 read as a grid of three by three: 1, 4 and 7 put the vertical bar at the
    // left, 1 to 3 put the horizontal bar at the top. Other values give right and bottom.
    const bool bar_left = position == 1 || position == 4 || position == 7;
    const bool bar_top = position >= 1 && position <= 3;
    const int content_x = cx + (vbar_shown && bar_left ? vw : 0);
    const int content_y = cy + (hbar_shown && bar_top ? hh : 0);
    if (content != nullptr) {
        *content = {content_x, content_y, cw, ch};
    }
    // Each bar is only as long as the content beside it, so with both shown the corner between
    // them belongs to neither.
    if (hbar != nullptr) {
        *hbar = hbar_shown ? ui_krn_rect{content_x, bar_top ? cy : content_y + ch, cw, hh} : ui_krn_rect{};
    }
    if (vbar != nullptr) {
        *vbar = vbar_shown ? ui_krn_rect{bar_left ? cx : content_x + cw, content_y, vw, ch} : ui_krn_rect{};
    }
    if (layout) {
        // The height is final only after the horizontal bar has been taken off. ScrollLimits comes
        // last because it reads the stored width, height and document size.
        Set(w, k_HTMLHeight, std::max(0, ch - 2 * b));
        Set(w, k_HTMLX, content_x + b);
        Set(w, k_HTMLY, content_y + b);
        ScrollLimits(w, old_width, old_height);
    }
    return (hbar_shown ? 1 : 0) | (vbar_shown ? 2 : 0);
}

} // namespace htmlwin

namespace {

// Lays the component out at 0, 0, so the results are relative to the window and not to its parent.
// With layout set this also changes the stored sizes and scroll positions.
Areas ComputeAreas(DBHandle w, int width, int height, bool layout) {
    Areas a;
    const int shown = htmlwin_compute_rects(w, ui_krn_rect{0, 0, width, height}, &a.content, &a.hbar, &a.vbar, layout);
    a.hbar_shown = (shown & 1) != 0;
    a.vbar_shown = (shown & 2) != 0;
    return a;
}

Areas CurrentAreas(DBHandle w, bool layout) {
    return ComputeAreas(w, std::max(0, Int(w, k_Width)), std::max(0, Int(w, k_Height)), layout);
}

// Applies computed areas to the bars and the native views. The bars are placed even when there are
// no views yet; x and y position only the frame.
void PlaceViews(DBHandle w, const Areas& a, int x, int y, int width, int height) {
    table_place_scrollbars(w, a.hbar_shown ? &a.hbar : nullptr, a.vbar_shown ? &a.vbar : nullptr);
    Parts* parts = PartsOf(w);
    if (parts == nullptr) {
        return;
    }
    const uiRect frame{x, y, width, height};
    _ui_view_set_geometry(parts->frame, &frame, 1, 1);
    const uiRect content{a.content.x, a.content.y, a.content.width, a.content.height};
    _ui_view_set_geometry(parts->content, &content, 1, 1);
    // The content is shown before the frame that goes with it, and the frame only if the window is
    // meant to be visible.
    if (parts->content->hidden != 0) {
        _ui_view_show(parts->content, 0);
    }
    if (Int(w, kVisible) != 0 && parts->frame->hidden != 0) {
        _ui_view_show(parts->frame, 0);
        _ui_krn_child_overlap_notify(w, 0);
    }
}

int htmlwin_resize(DBHandle w, int x, int y, int width, int height) {
    if (!Realized(w)) {
        // The views are made on the first resize. If that fails nothing is laid out; below class
        // level 4 the layout and the bars are still computed, without views.
        if (_ui_sysdep_class_level() >= 4 && htmlwin_create_views(w) != 0) {
            return 0;
        }
        htmlwin_view_modify(w, kSensitive);
    }
    if (width < 0 || height < 0) {
        return 0;
    }
    // Order matters: the layout yields the areas and scroll limits, PlaceViews applies the areas,
    // and UpdateBar then reads the new limits.
    const Areas a = ComputeAreas(w, width, height, true);
    PlaceViews(w, a, x, y, width, height);
    UpdateBar(w, 0);
    UpdateBar(w, 1);
    if (Realized(w)) {
        htmlwin_invalidate(w);
        InvalidateFrame(w);
    }
    return 0;
}

int htmlwin_get_size(DBHandle w, ui_krn_size* preferred, ui_krn_size* minimum) {
    // Bars and decorations come first because their thickness and margins are added to the size
    // below.
    htmlwin_create_scrollbars(w, true);
    SetDecorations(w);
    const int decor_w = Int(w, k_LeftDecorDim) + Int(w, k_RightDecorDim);
    const int decor_h = Int(w, k_TopDecorDim) + Int(w, k_BottomDecorDim);
    ui_krn_size pref{Int(w, k_Width), Int(w, k_Height)};
    ui_krn_size min{pref};
    // An explicit size is returned unchanged as both preferred and minimum size. If either
    // dimension is below 1, both are computed.
    if (pref.width < 1 || pref.height < 1) {
        const auto font = DBHandle(uint32_t(Int(w, k_Font)));
        const DBHandle used = font != 0 ? font : _ui_krn_font_by_index(0);
        const int cw = std::max(1, _ui_font_char_width(used));
        const int lh = LineHeight(w);
        pref = {cw * std::max(Int(w, kColumns), Int(w, kMinColumns)), lh * std::max(Int(w, kRows), Int(w, kMinRows))};
        min = {cw * Int(w, kMinColumns), lh * Int(w, kMinRows)};
        if (Int(w, kSizeByContents) != 0) {
            const int columns = Int(w, kMaxColumns);
            // Without MaxColumns the document gets a very wide line, so it reports its natural
            // width; the height then belongs to that same layout.
            LayOutFor(w, columns > 0 ? cw * columns : 65535);
            pref.width = std::min(columns > 0 ? cw * columns : 65535, Int(w, k_HTMLMaxWidth));
            pref.height = Int(w, k_HTMLMaxHeight);
            if (Int(w, kMaxRows) > 0) {
                pref.height = std::min(pref.height, lh * Int(w, kMaxRows));
            }
            // This layout was only a measurement. Resetting the width makes the next
            // htmlwin_compute_rects in layout mode see a difference and lay out for the real
            // width.
            Set(w, k_HTMLWidth, 0);
        }
        const int b = 2 * std::max(0, Int(w, k_ListInnerShadow));
        int extra_w = b + decor_w, extra_h = b + decor_h;
        // Room is set aside only for bars that are permanently there. With ScrollBarsWhenNeeded
        // the size takes no account of them.
        if (Int(w, kScrollBarsWhenNeeded) == 0) {
            const int sides = _ui_list_scrollbar_sides(w);
            extra_h += (sides & 1) != 0 ? Int(w, k_HTMLHScrollHeight) : 0;
            extra_w += (sides & 2) != 0 ? Int(w, k_HTMLVScrollWidth) : 0;
        }
        pref.width += extra_w;
        pref.height += extra_h;
        min.width += extra_w;
        min.height += extra_h;
    }
    if (preferred != nullptr) {
        *preferred = pref;
    }
    if (minimum != nullptr) {
        *minimum = min;
    }
    return 0;
}

int htmlwin_mousewheel(DBHandle w, intptr_t, intptr_t, intptr_t code, intptr_t amount) {
    _ui_help_bubble_event(uint32_t(w), UI_HELP_INPUT);
    // The scroll code sits in bits 16 to 23, so 0x00060000 gives 6, which Scroll takes as a step
    // back by lines.
    const int kind = int((uint32_t(code) >> 16) & 0xFF);
    const int count = std::max(1, int(amount));
    // Codes 4 and 5 go only to the horizontal side. Other codes scroll vertically, or horizontally
    // if the document has no vertical range.
    if (kind != 4 && kind != 5 && Int(w, k_HTMLVScrollMax) != 0) {
        return htmlwin_scroll_v(w, kind, count, 0, true);
    }
    if (Int(w, k_HTMLHScrollMax) != 0) {
        return htmlwin_scroll_h(w, kind, count, 0, true);
    }
    return 0;
}

int htmlwin_refresh_colors(DBHandle w, int flags) {
    if ((flags & 4) != 0 || !Realized(w)) {
        return 0;
    }
    htmlwin_invalidate(w);
    InvalidateFrame(w);
    return 0;
}

int htmlwin_set_focus(DBHandle w) {
    if (Parts* parts = PartsOf(w)) {
        _ui_view_set_focus(parts->content);
    }
    return 0;
}

int htmlwin_unrealize(DBHandle w) {
    if (!Realized(w)) {
        return 0;
    }
    for (const int index : {0, 1}) {
        if (const DBHandle bar = Bar(w, index); bar != DB_NULL_HANDLE) {
            _ui_krn_unrealize(bar);
        }
    }
    // The timer is stopped while the views still exist, so it cannot fire for a window whose views
    // are gone.
    KillScrollTimer(w);
    htmlwin_destroy_views(w);
    return 0;
}

int htmlwin_draw_background(DBHandle w, DBHandle, const ui_krn_rect*, void* target, const ui_krn_point* offset,
                            void* paint) {
    auto* gc = static_cast<uiGC*>(target);
    if (gc == nullptr) {
        return -1;
    }
    // htmlwin_draw_frame subtracts its origin, so the offset is negated here: an offset of 10, 20
    // draws the frame at 10, 20.
    htmlwin_draw_frame(w, gc, offset != nullptr ? -offset->x : 0, offset != nullptr ? -offset->y : 0, paint);
    return 0;
}

int htmlwin_draw_foreground(DBHandle w, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    // Lays out in earnest, so the document and scroll limits fit the current size even if no
    // resize came before this drawing.
    const Areas a = CurrentAreas(w, true);
    for (const int index : {0, 1}) {
        if (const DBHandle bar = Bar(w, index); bar != DB_NULL_HANDLE && Int(bar, kVisible) != 0) {
            ui_krn_rect at{area.x + Int(bar, k_X), area.y + Int(bar, k_Y), Int(bar, k_Width), Int(bar, k_Height)};
            _ui_krn_draw_foreground(bar, &at, gc);
        }
    }
    htmlwin_draw_content(w, gc, area.x + a.content.x, area.y + a.content.y, a.content.width, a.content.height);
    return 0;
}

// One scroll of the horizontal (index 0) or the vertical bar's position by a scroll code; 1 when the
// position changed. Nothing moves on a side without its bar.
int Scroll(DBHandle w, int index, int code, int count, int position, bool redraw) {
    const DBHandle bar = Bar(w, index);
    if (bar == DB_NULL_HANDLE) {
        return 0;
    }
    const bool horizontal = index == 0;
    const int64_t line = std::max(1, Int(bar, kLineIntervals));
    // The steps come from the bar's own attributes. With lines of 16 and a page of 100, five lines
    // scroll by 80, but seven would be 112 and so scroll by just 16. The horizontal side has no
    // such limit.
    const int64_t page = std::max(1, Int(bar, kPageIntervals));
    // Vertically, a long run of lines scrolls one line at a time when it would pass a page.
    const int64_t step = horizontal ? count * line : line * (count * line > page && count > 1 ? 1 : count);
    const int position_attribute = horizontal ? k_HTMLHScrollPos : k_HTMLVScrollPos;
    const int64_t pos = Int(w, position_attribute);
    const int max = Int(w, horizontal ? k_HTMLHScrollMax : k_HTMLVScrollMax);
    int64_t next = pos;
    // Codes 4 and 6 step back and 5 and 7 forward, 10 and 11 move by pages, 12 and 14 go to the
    // two ends, and 0 takes the given position. An unknown code changes nothing.
    switch (code) {
    case 4: case 6: next = pos - step; break;
    case 5: case 7: next = pos + step; break;
    case 10: next = pos - count * page; break;
    case 11: next = pos + count * page; break;
    case 12: next = 0; break;
    case 14: next = max; break;
    case 0: next = position; break;
    default: return 0;
    }
    // Targets may lie outside the range, and the 64-bit sum is cut back here: 790 + 32 with a
    // maximum of 800 becomes 800. A second step from there returns 0 without a repaint.
    next = std::clamp<int64_t>(next, 0, max);
    if (next == pos) {
        return 0;
    }
    Set(w, position_attribute, intptr_t(next));
    // The position is stored before this call because UpdateBar reads it. The bar follows even
    // without redraw; only the repaint of the content is left to the caller.
    htmlwin_refresh(w, (horizontal ? kRefreshHBar : kRefreshVBar) | (redraw ? kRefreshContent : 0));
    return 1;
}

} // namespace

namespace htmlwin {

// The count matters only for the line and page codes, and the position only for code 0.
int htmlwin_scroll_h(DBHandle w, int code, int count, int position, bool redraw) {
    return Scroll(w, 0, code, count, position, redraw);
}

int htmlwin_scroll_v(DBHandle w, int code, int count, int position, bool redraw) {
    return Scroll(w, 1, code, count, position, redraw);
}

// Scrolls just far enough to bring the item's top left corner into view, keeping a vertical margin
// given as a percentage of the visible height. An index without an item does nothing.
void htmlwin_show_item(DBHandle w, int32_t index, int percent, bool redraw) {
    const uiHtmlBox* item = Item(w, index);
    if (item == nullptr) {
        return;
    }
    const int64_t height = Int(w, k_HTMLHeight);
    const int64_t margin = percent * height / 100;
    const int64_t top = Int(w, k_HTMLVScrollPos), left = Int(w, k_HTMLHScrollPos);
    bool changed = false;
    // With height 200, 10 percent and position 300 the margin is 20. An item at 310 is above 320,
    // so the view moves to 290; one at 490 is below 480, so it moves to 310 and the item lies 180
    // down.
    if (item->y < top + margin) {
        changed |= htmlwin_scroll_v(w, 0, 1, int(item->y - margin), false) != 0;
    } else if (item->y > top + height - margin) {
        changed |= htmlwin_scroll_v(w, 0, 1, int(item->y + margin - height), false) != 0;
    }
    if (item->x < left) {
        changed |= htmlwin_scroll_h(w, 0, 1, item->x, false) != 0;
    } else if (item->x > left + Int(w, k_HTMLWidth)) {
        changed |= htmlwin_scroll_h(w, 0, 1, item->x - Int(w, k_HTMLWidth), false) != 0;
    }
    // Both scrolls ran without repainting the content, so a move in two directions costs a single
    // repaint here.
    if (changed && redraw) {
        htmlwin_refresh(w, kRefreshContent);
    }
    if (Int(w, k_HTMLReplay) != 0) {
        // Document coordinates become window coordinates using the positions after scrolling. The
        // point lies 16 pixels into the item, or at its middle if it is small: x 400, width 20,
        // scrolled by 300 with the content at 3 gives 113.
        const int x = item->x + std::min(16, item->width / 2) - Int(w, k_HTMLHScrollPos) + Int(w, k_HTMLX);
        const int y = item->y + std::min(16, item->height / 2) - Int(w, k_HTMLVScrollPos) + Int(w, k_HTMLY);
        _ui_krn_do_operation_v(w, kMoveCursorOp, x, y);
    }
}

void htmlwin_refresh(DBHandle w, int flags) {
    // With redraw off or without views the request is dropped and not remembered here, a layout
    // request included.
    if (Int(w, k_Redraw) == 0 || !Realized(w) || Int(w, k_Width) < 0 || Int(w, k_Height) < 0) {
        return;
    }
    if ((flags & kRefreshLayout) != 0) {
        const Areas a = CurrentAreas(w, true);
        PlaceViews(w, a, Int(w, k_X), Int(w, k_Y), Int(w, k_Width), Int(w, k_Height));
        // A new layout may change the ranges, positions and content together, so the narrower
        // flags given by the caller no longer suffice.
        flags = kRefreshAll;
    }
    if ((flags & kRefreshContent) != 0) {
        htmlwin_invalidate(w);
    }
    if ((flags & kRefreshHBar) != 0) {
        UpdateBar(w, 0);
    }
    if ((flags & kRefreshVBar) != 0) {
        UpdateBar(w, 1);
    }
}

// Makes the missing bars and records their thickness, which htmlwin_compute_rects needs to give
// them room. Calling it again keeps existing bars.
void htmlwin_create_scrollbars(DBHandle w, bool create) {
    const int sides = _ui_list_scrollbar_sides(w);
    for (const int index : {0, 1}) {
        const bool horizontal = index == 0;
        // Without ScrollBarsWhenNeeded a position without this side has no bar; with it the bar is
        // made and the areas never show it.
        if ((sides & (horizontal ? 1 : 2)) == 0 && Int(w, kScrollBarsWhenNeeded) == 0) {
            continue;
        }
        DBHandle bar = Bar(w, index);
        if (bar == DB_NULL_HANDLE) {
            bar = MakeBar(w, index);
            if (bar == DB_NULL_HANDLE) {
                continue;
            }
            _ui_krn_manage(bar);
        } else if (create && Int(bar, horizontal ? k_InitHeight : k_InitWidth) < 1) {
            _ui_krn_manage(bar);
        }
        // Stored for existing bars as well, so a changed thickness is picked up on the next call.
        // A negative size counts as 0, which keeps that side from being shown.
        Set(w, horizontal ? k_HTMLHScrollHeight : k_HTMLVScrollWidth,
            std::max(0, Int(bar, horizontal ? k_Height : k_Width)));
    }
}

// Lays the document out for the stored width and records its full size, from which the scroll
// ranges and the need for bars are derived.
void htmlwin_layout(DBHandle w) {
    Document* d = htmlwin_document(w);
    const int width = Int(w, k_HTMLWidth);
    // Without a document or a width the size becomes 0, so no old scroll range survives.
    if (d == nullptr || width <= 0) {
        Set(w, k_HTMLMaxWidth, 0);
        Set(w, k_HTMLMaxHeight, 0);
        return;
    }
    _ui_html_layout(d->doc, width);
    // The width is at least that of the document, so contents that cannot wrap are placed in full
    // and scrolled horizontally. The height is practically unbounded and leaves room for additions
    // below the integer limit.
    const uiHtmlRect rect{0, 0, std::max(width, d->doc->width), INT32_MAX / 2};
    _ui_html_place(d->doc, &rect);
    Set(w, k_HTMLMaxWidth, d->doc->width);
    Set(w, k_HTMLMaxHeight, d->doc->height);
}

// Stores the frame's margins, or zeros for an undecorated window. htmlwin_draw_frame later takes
// nonzero margins as the sign that there is a frame to draw.
void SetDecorations(DBHandle w) {
    int32_t margins[4] = {0, 0, 0, 0};
    if (Int(w, kDecorated) != 0) {
        _ui_style_get_margins(Style(w), kFramePart, margins);
    }
    Set(w, k_LeftDecorDim, margins[0]);
    Set(w, k_TopDecorDim, margins[1]);
    Set(w, k_RightDecorDim, margins[2]);
    Set(w, k_BottomDecorDim, margins[3]);
}

int htmlwin_frame_state(DBHandle w, int part) {
    // Insensitive wins over highlight and focus, so this test has to come first.
    if (Int(w, kSensitive) == 0) {
        return 4;
    }
    const DBHandle focus = _ui_get_focus_component();
    const Parts* parts = PartsOf(w);
    // Focus counts whether the toolkit names this window or the native focus is on its content
    // view.
    const bool focused = focus == w || (parts != nullptr && _ui_view_get_focus() == parts->content);
    // A window that takes the focus from the pointer shows no hover while another one holds it.
    const bool elsewhere = !focused && focus != DB_NULL_HANDLE && _ui_krn_focus_follows_pointer(w) != 0;
    if (Int(w, k_Highlight) != 0 && !elsewhere) {
        return 1;
    }
    return focused ? _ui_focus_visual_state(w, Style(w), part) : 0;
}

void htmlwin_draw_frame(DBHandle w, uiGC* gc, int origin_x, int origin_y, void* paint) {
    const int width = std::max(0, Int(w, k_Width)), height = std::max(0, Int(w, k_Height));
    // Only computes the areas, so painting the frame does not lay out the document or move the
    // scroll position.
    const Areas a = CurrentAreas(w, false);
    const bool decorated = Int(w, k_LeftDecorDim) != 0 || Int(w, k_TopDecorDim) != 0 ||
                           Int(w, k_RightDecorDim) != 0 || Int(w, k_BottomDecorDim) != 0;
    int part = -1;
    if (decorated) {
        const int sides = _ui_list_scrollbar_sides(w);
        const bool h = a.hbar_shown && (sides & 1) != 0, v = a.vbar_shown && (sides & 2) != 0;
        // The part tells the style which bars are inside the frame: 66 for both, 64 for the
        // horizontal, 65 for the vertical and 63 for none.
        part = h && v ? 66 : (h ? 64 : (v ? 65 : kFramePart));
    }
    const int state = htmlwin_frame_state(w, part >= 0 ? part : kFramePart);
    const uiRect rect{-origin_x, -origin_y, width, height};
    if (part >= 0 && _ui_style_has_part(Style(w), part, state) == 1) {
        _ui_style_draw_part(gc, Style(w), part, state, &rect, nullptr, nullptr);
    } else {
        const ui_krn_rect whole{rect.x, rect.y, width, height};
        // Without a style part the parent's background shows through. If there is no paint context
        // or the parent draws nothing, the plain fill keeps old pixels from remaining.
        if (paint == nullptr || _ui_krn_parent_draw_background(w, &whole, gc, nullptr, paint) != 0) {
            Fill(gc, 20, rect.x, rect.y, width, height);
        }
    }
    // With colour 255 the content area is not filled and keeps what was drawn beneath it.
    if (Int(w, kBackgroundColor) != 255) {
        int32_t colour = _ui_style_get_bg_color(Style(w), kContentPart, state);
        if (colour < 0 || _ui_style_has_part(Style(w), kContentPart, state) != 1) {
            colour = 20;
        }
        Fill(gc, colour, a.content.x - origin_x, a.content.y - origin_y, a.content.width, a.content.height);
    }
}

namespace {

// The document over its background in the area of the context.
void PaintDocument(DBHandle w, uiGC* gc, const uiRect& inner, int32_t background) {
    Fill(gc, background, inner.x, inner.y, inner.width, inner.height);
    Document* d = htmlwin_document(w);
    if (d == nullptr) {
        return;
    }
    // The document's top left corner moves up and left by the scroll position, so at position 300
    // it starts 300 pixels above the area.
    const uiHtmlRect origin{inner.x - Int(w, k_HTMLHScrollPos), inner.y - Int(w, k_HTMLVScrollPos), 0, 0};
    const int32_t anchor = Int(w, k_HTMLSelAnchorPos), caret = Int(w, k_HTMLCaretPos);
    // Anchor and caret both at 0 mean no selection, and -1 is passed for each. If either differs
    // from 0, both are passed as they are.
    const bool selection = anchor != 0 || caret != 0;
    _ui_html_paint(gc, d->doc, &inner, &origin, selection ? anchor : -1, selection ? caret : -1);
    const uiHtmlBox* focused = Item(w, Int(w, k_FocusItem));
    Parts* parts = PartsOf(w);
    if (focused != nullptr && parts != nullptr && _ui_view_get_focus() == parts->content) {
        const uiRect box{origin.x + focused->x, origin.y + focused->y, focused->width, focused->height};
        // The focus rectangle is drawn only if the item overlaps the visible area, as a
        // scrolled-out item may lie wholly outside it.
        if (box.x < inner.x + inner.width && box.x + box.width > inner.x && box.y < inner.y + inner.height &&
            box.y + box.height > inner.y) {
            _ui_gfx_draw_focus_rect(gc, &box);
        }
    }
}

} // namespace

void htmlwin_draw_content(DBHandle w, uiGC* gc, int x, int y, int width, int height) {
    const int b = std::max(0, Int(w, k_ListInnerShadow));
    const uiRect inner{x + b, y + b, width - 2 * b, height - 2 * b};
    if (inner.width <= 0 || inner.height <= 0) {
        return;
    }
    // The content shows the window's background behind the document; without a colour of its own
    // (255, or the parent's marking) the look's content colour.
    int32_t background = Int(w, kBackgroundColor);
    if (background == 255 || (background & 0x03000000) == 0x03000000) {
        background = _ui_style_get_bg_color(Style(w), kContentPart, 0);
        background = background < 0 ? 20 : background;
    }
    // A document of width 0 in a window that has a width has not been laid out yet, so it is done
    // here before painting.
    if (htmlwin_document(w) != nullptr && Int(w, k_HTMLMaxWidth) == 0 && Int(w, k_HTMLWidth) > 0) {
        htmlwin_layout(w);
    }
    // Drawn aside and copied in at once, so that a repaint never shows the background alone.
    uiGC offscreen{};
    // If no offscreen context can be made, the document is painted straight onto the target in its
    // own coordinates.
    if (_ui_gfx_create_offscreen_gc(gc, inner.width, inner.height, &offscreen) != 0) {
        PaintDocument(w, gc, inner, background);
        return;
    }
    // The offscreen context has its origin at 0, 0, so the area is given without the position; the
    // copy puts it at inner.x and inner.y. The context must be destroyed after the copy.
    PaintDocument(w, &offscreen, uiRect{0, 0, inner.width, inner.height}, background);
    _ui_gfx_copy_area(gc, inner.x, inner.y, inner.width, inner.height, &offscreen, 0, 0, 0);
    _ui_gfx_destroy_offscreen_gc(&offscreen);
}

// Enters the window's methods into the table through which the kernel calls them. Slots not named
// here keep what they held.
void FillSlots(ui_inst_methods* methods) {
    methods->refresh_colors = htmlwin_refresh_colors;
    methods->resize = htmlwin_resize;
    methods->set_focus = htmlwin_set_focus;
    methods->move_focus = htmlwin_move_focus;
    methods->get_size = htmlwin_get_size;
    methods->mousewheel = htmlwin_mousewheel;
    methods->unrealize = htmlwin_unrealize;
    methods->draw_background = htmlwin_draw_background;
    methods->draw_foreground = htmlwin_draw_foreground;
}

} // namespace htmlwin
