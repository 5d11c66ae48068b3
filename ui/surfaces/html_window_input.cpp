// The HTMLWindow's input: its two views and their events, hover over links with the link and I-beam
// cursors, selecting with the pointer (words after a double click, scrolling while the pointer is
// outside), the keys (copy, scrolling, Tab between links, Return and space on a link) and move_focus.
#include "ui/surfaces/detail/html_window_internal.h"

#include "ui/events/desktop_services.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/timers.h"
#include "ui/native/html/paint.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using namespace uiattr;
using namespace htmlwin;

// Pointer, key and focus events reach small handlers on the content view, which translate the
// point and call htmlwin_event with a numeric code or pass a key to htmlwin_key. From there they
// branch into hovering, selecting, scrolling, link activation and focus changes. These steps share
// their state through the window's attributes: the hovered box, the focused item, the selection's
// anchor and caret, and the scroll timer. A drag begins with a press off a link, is extended by
// motion or by timer ticks while the pointer is outside, and ends on release, a lost grab or lost
// focus. The views must exist before htmlwin_view_modify is called.
constexpr int kFramePart = 63;

// The last press that started a selection, shared by every HTMLWindow: there is one pointer.
struct ClickMemory {
    // Zero means that no earlier press can pair with the next one; StartSelection tests for it
    // before asking about a double click.
    uint32_t time = 0;
    int32_t x = 0, y = 0;
    // Compared with the pressed window, so that a press in one window and a quick second one in
    // another do not make a double click.
    DBHandle window = DB_NULL_HANDLE;
};
ClickMemory click;

bool Sensitive(DBHandle w) {
    return Int(w, kSensitive) != 0;
}

int Style(DBHandle w) {
    // A negative style ID counts as style 0.
    return std::max(0, Int(w, k_StyleID));
}

bool FrameHasHover(DBHandle w) {
    return _ui_style_has_part(Style(w), kFramePart, 1) == 1;
}

void SetHighlight(DBHandle w, bool on) {
    // The highlight changes and the frame repaints only when the style has the frame part in state
    // 1 and the stored value differs, so a repeated enter or leave costs nothing.
    if (FrameHasHover(w) && (Int(w, k_Highlight) != 0) != on) {
        _ui_genclass_modify(w, k_Highlight, on ? 1 : 0, 0, nullptr, nullptr, nullptr, nullptr);
        InvalidateFrame(w);
    }
}

// A point of the content view in document coordinates.
void ToDocument(DBHandle w, int32_t* x, int32_t* y) {
    *x += Int(w, k_HTMLHScrollPos) - Int(w, k_ListInnerShadow);
    *y += Int(w, k_HTMLVScrollPos) - Int(w, k_ListInnerShadow);
}

bool Holds(const uiHtmlBox* box, int32_t x, int32_t y) {
    // The right and bottom edges are exclusive: a box at x 10 with width 5 holds 10 to 14. The
    // sums are made in 64 bits so that a large position plus size cannot overflow.
    return box != nullptr && x >= box->x && y >= box->y && int64_t(x) < int64_t(box->x) + box->width &&
           int64_t(y) < int64_t(box->y) + box->height;
}

bool ItemInView(DBHandle w, int32_t index) {
    const uiHtmlBox* item = Item(w, index);
    // An index without an item counts as out of view, so callers pass the focused item without
    // testing it first.
    if (item == nullptr) {
        return false;
    }
    const int32_t top = Int(w, k_HTMLVScrollPos), left = Int(w, k_HTMLHScrollPos);
    // A partial overlap is enough, but touching is not. With the scroll position at 100, an item
    // at y 90 of height 10 ends at 100 and is out of view; with height 11 it is in view.
    return item->y + item->height > top && item->y < top + Int(w, k_HTMLHeight) && item->x + item->width > left &&
           item->x < left + Int(w, k_HTMLWidth);
}

// The item under the point becomes _HTMLObject; _Link, HelpText and _HTMLCursor follow it. True over a
// link.
bool htmlwin_hover(DBHandle w, int32_t x, int32_t y, bool take_focus) {
    Document* d = htmlwin_document(w);
    if (d == nullptr) {
        return false;
    }
    ToDocument(w, &x, &y);
    // Holds reads through this pointer, so the attribute must not outlive the boxes of the
    // document it was set from.
    auto* previous = static_cast<uiHtmlBox*>(_ui_attr_retrieve_ptr(w, k_HTMLObject));
    // Pointer moves are mostly small, so the search begins in the previous box while it still
    // holds the point. The whole document is searched when the point has left that box or nothing
    // is found inside it.
    uiHtmlBox* start = Holds(previous, x, y) ? previous : d->doc;
    uiHtmlBox* found = _ui_html_box_at(start, x, y);
    if (found == nullptr && start != d->doc) {
        found = _ui_html_box_at(d->doc, x, y);
    }
    Set(w, k_HTMLObject, intptr_t(found));
    const char* link = LiveLink(w, found);
    // The link, the help text and the help bubble are touched only when the box changes, so moving
    // within one box raises no further text-changed events.
    if (found != previous) {
        Set(w, k_Link, intptr_t(link != nullptr ? link : ""));
        // A box without a title falls back to the window's default help text, and then to an empty
        // string.
        const char16_t* help = found != nullptr && found->title != nullptr
                                   ? found->title
                                   : static_cast<const char16_t*>(_ui_attr_retrieve_ptr(w, kDefaultHelpText));
        Set(w, kHelpText, intptr_t(help != nullptr ? help : u""));
        _ui_help_bubble_event(uint32_t(w), UI_HELP_TEXT_CHANGED);
    }
    const char* cursor = link != nullptr                                          ? "UI link cursor image"
                         : found != nullptr && found->type == UI_HTML_BOX_TEXT ? "UI ibeam cursor image"
                                                                                : "";
    // An empty name means no special cursor; OnMotion then uses the window's own cursor attribute.
    Set(w, k_HTMLCursor, intptr_t(cursor));
    // A press passes true here and moves the link focus, clearing it to -1 when it lands off a
    // link. Plain motion leaves the focus alone.
    if (take_focus) {
        Set(w, k_FocusItem, link != nullptr ? found->number : -1);
    }
    return link != nullptr;
}

// Moves the selection's end (and with mode bit 1 its anchor) to the point; 1 when it changed.
int htmlwin_select_at(DBHandle w, int32_t x, int32_t y, uint32_t mode, bool redraw) {
    Document* d = htmlwin_document(w);
    if (d == nullptr) {
        return 0;
    }
    ToDocument(w, &x, &y);
    // A point outside the document is pulled to its nearest edge, so a drag beyond the text still
    // selects. The inner max keeps the upper bound from falling below zero, which std::clamp
    // requires.
    x = std::clamp(x, 0, std::max(0, Int(w, k_HTMLMaxWidth)));
    y = std::clamp(y, 0, std::max(0, Int(w, k_HTMLMaxHeight)));
    uiHtmlBox* box = _ui_html_box_near(d->doc, x, y);
    if (box == nullptr) {
        return 0;
    }
    const int32_t anchor = Int(w, k_HTMLSelAnchorPos);
    const int32_t caret = Int(w, k_HTMLCaretPos);
    // Extending by words needs to know on which side of the anchor's item the point lies. With the
    // anchor at item 5, mode 2 becomes 6 for item 8, 10 for item 5 itself and 18 for item 3.
    if ((mode & 3) == 2) {
        mode |= box->number > anchor ? 4 : (box->number == anchor ? 8 : 16);
    }
    int32_t before_start = 0, before_end = 0;
    // Read before the marks are cleared below, because the comparison at the end needs the box's
    // old offsets.
    _ui_html_get_selection(box, &before_start, &before_end);
    if ((mode & 1) != 0) {
        // A new selection starts: the old one's marks go.
        for (uiHtmlBox* item : d->items) {
            _ui_html_set_selection(item, 0, 0);
        }
    }
    // The box goes in by address, so the number and offsets below are taken from whichever box it
    // holds after the call.
    _ui_html_select_at(&box, x, y, mode);
    int32_t start = 0, end = 0;
    _ui_html_get_selection(box, &start, &end);
    Set(w, k_HTMLCaretPos, box->number);
    if ((mode & 1) != 0) {
        Set(w, k_HTMLSelAnchorPos, box->number);
    }
    // Nothing counts as changed when the caret's item, the anchor's item (if it was being set) and
    // the box's offsets are all as before. Motion that stays on the same position then causes no
    // redraw.
    const bool same = box->number == caret && ((mode & 1) == 0 || box->number == anchor) && start == before_start &&
                      end == before_end;
    if (same) {
        return 0;
    }
    // AutoScrollStep passes false and refreshes once for both the scroll and the selection.
    if (redraw) {
        htmlwin_refresh(w, kRefreshContent);
    }
    return 1;
}

int AutoScrollTick(void* data, void* value);

int AutoScrollStep(DBHandle w, int32_t x, int32_t y) {
    const int32_t width = Int(w, k_HTMLWidth), height = Int(w, k_HTMLHeight);
    int scrolled = 0;
    // One line, plus one more for every full 32 units of distance: 10 outside gives 1 line, 70
    // gives 70 / 32 + 1 = 3.
    auto lines = [](int64_t distance) { return int(distance / 32 + 1); };
    // The sides are tested in order and one is taken per step, so a pointer off a corner scrolls
    // sideways and not up or down.
    if (x < 0) {
        scrolled = htmlwin_scroll_h(w, 4, lines(-int64_t(x)), 0, false);
    } else if (y < 0) {
        scrolled = htmlwin_scroll_v(w, 6, lines(-int64_t(y)), 0, false);
    } else if (int64_t(x) - width - 1 >= 1) {
        scrolled = htmlwin_scroll_h(w, 5, lines(int64_t(x) - width - 1), 0, false);
    } else if (int64_t(y) - height - 1 >= 1) {
        scrolled = htmlwin_scroll_v(w, 7, lines(int64_t(y) - height - 1), 0, false);
    } else {
        // The attribute is cleared without killing the timer. From a tick, the zero result goes
        // back through AutoScrollTick, as it does for a window that is gone; from Motion, the
        // timer was killed beforehand.
        Set(w, k_HTMLScrollTimer, 0);
        return 0;
    }
    // Runs after the scroll, so the same point in the view now maps to text further along and the
    // selection grows with each step.
    const int extended = htmlwin_select_at(w, x, y, Int(w, k_HTMLSelectingWords) != 0 ? 2 : 0, false);
    if (scrolled != 0 || extended != 0) {
        htmlwin_refresh(w, kRefreshContent);
    }
    // The document could not scroll further in this direction, so the repeating ends.
    if (scrolled == 0) {
        Set(w, k_HTMLScrollTimer, 0);
    }
    return scrolled;
}

// The timer's value packs the point as y * 65536 + (x & 0xffff); each tick is one step at that point.
int AutoScrollTick(void* data, void* value) {
    const auto w = DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data)));
    // The window may have been destroyed between two ticks, so its handle is checked before any
    // attribute is read.
    if (db_key_is_valid(w) != 1) {
        return 0;
    }
    const auto packed = uint32_t(reinterpret_cast<uintptr_t>(value));
    // The 16-bit casts bring back the sign. The point (-5, 20) is packed as 20 * 65536 + 0xFFFB,
    // and 0xFFFB read as int16_t is -5 again.
    const int32_t x = int16_t(packed & 0xffff);
    const int32_t y = int16_t(packed >> 16);
    return htmlwin_event(w, 9, 0, 0, x, y);
}

void StartSelection(DBHandle w, uint32_t time, uint32_t keys, int32_t x, int32_t y) {
    Set(w, k_HTMLSelecting, 1);
    const bool twice = click.window == w && click.time != 0 && _ui_is_double_click(click.time, click.x, click.y, time, x, y) == 1;
    // A double click uses up the memory, so a quick third press starts a new single click instead
    // of pairing with the second.
    click.time = twice ? 0 : time;
    Set(w, k_HTMLSelectingWords, twice ? 1 : 0);
    // Bit 1 sets a new anchor and bit 2 selects words: a plain press gives 1, a double click 3,
    // Shift 0 and Shift with a double click 2. With Shift the old anchor stays and the selection
    // extends to the point.
    uint32_t mode = (keys & (UI_KEY_SHIFT << UI_KEY_MODIFIER_SHIFT)) == 0 ? 1 : 0;
    if (twice) {
        mode |= 2;
    }
    htmlwin_select_at(w, x, y, mode, true);
    click.x = x;
    click.y = y;
    click.window = w;
}

int Motion(DBHandle w, int32_t x, int32_t y) {
    // Without a drag the motion is only a hover. During one the hover is skipped, so the link and
    // cursor stay as the press left them.
    if (Int(w, k_HTMLSelecting) == 0) {
        htmlwin_hover(w, x, y, false);
        _ui_help_bubble_event(uint32_t(w), UI_HELP_MOVE);
        return 0;
    }
    // Any running timer carries an older point. It is dropped here, and a new one is started below
    // only if the pointer is outside and scrolling still moves something.
    KillScrollTimer(w);
    if (x >= 0 && x < Int(w, k_HTMLWidth) && y >= 0 && y < Int(w, k_HTMLHeight)) {
        htmlwin_select_at(w, x, y, Int(w, k_HTMLSelectingWords) != 0 ? 2 : 0, true);
        return 0;
    }
    // The first step happens at once instead of waiting for the timer, and its result decides
    // whether a timer is worth starting.
    if (AutoScrollStep(w, x, y) != 0) {
        const uint32_t packed = (uint32_t(y) << 16) + (uint32_t(x) & 0xffff);
        Set(w, k_HTMLScrollTimer, intptr_t(_ui_timer_add(50, AutoScrollTick, reinterpret_cast<void*>(uintptr_t(w)),
                                                         reinterpret_cast<void*>(uintptr_t(packed)))));
    }
    return 0;
}

// Ends the drag but keeps the selection's marks, anchor and caret, so the text can still be copied
// and later extended with Shift.
void EndSelecting(DBHandle w) {
    Set(w, k_HTMLSelecting, 0);
    KillScrollTimer(w);
}

void FocusChange(DBHandle w, bool in) {
    const int32_t focus = Int(w, k_FocusItem);
    if (in) {
        _ui_focus_in(w);
    } else {
        _ui_focus_out(w);
    }
    // The focus calls above can end with the window destroyed, so nothing more is read from it
    // until the handle proves valid.
    if (db_key_is_valid(w) != 1) {
        return;
    }
    if (_ui_style_has_part(Style(w), kFramePart, htmlwin_frame_state(w, kFramePart)) == 1) {
        InvalidateFrame(w);
    }
    _ui_help_bubble_event(uint32_t(w), UI_HELP_FOCUS);
    // The content repaints only when the focused item can be seen, since gaining or losing focus
    // affects how that item is shown.
    if (ItemInView(w, focus)) {
        htmlwin_invalidate(w);
    }
}

// ---------------------------------------------------------------- views

struct HtmlView : uiView {
    int kind = 0; // 0 frame, 1 content
};

uiView* ContentOf(DBHandle w) {
    Parts* parts = PartsOf(w);
    return parts != nullptr ? parts->content : nullptr;
}

void ToContent(uiView* view, int* x, int* y) {
    // Without a native window above the view, the point is left as it came.
    if (const uiNativeWindow* window = _ui_view_nearest_window(view); window != nullptr) {
        _ui_view_translate_coords(view, window->view, x, y);
    }
}

uint32_t Modifiers(const uiEvent* event) {
    // The modifier bits stay at their place in the key, which is why StartSelection tests them
    // against a shifted mask.
    return event->key & 0xF000000u;
}

void htmlwin_paint_frame(uiView* view, uiGC* gc) {
    htmlwin_draw_frame(view->component, gc, 0, 0);
    _ui_krn_child_overlap_notify(view->component, 0);
}

void htmlwin_paint_content(uiView* view, uiGC* gc) {
    const DBHandle w = view->component;
    const int b = Int(w, k_ListInnerShadow);
    if (b > 0) {
        _ui_gfx_set_foreground_pixel(gc, uint32_t(_ui_color_to_pixel(18)));
        // Four strips along the edges, overlapping at the corners. For a view of 200 by 100 and a
        // width of 2, the bottom strip starts at y 98 and the right one at x 198.
        const uiRect edges[] = {{0, 0, view->width, b}, {0, view->height - b, view->width, b},
                                {0, 0, b, view->height}, {view->width - b, 0, b, view->height}};
        _ui_gfx_fill_rects(gc, nullptr, edges, 4);
    }
    _ui_krn_child_overlap_notify(w, 0);
    htmlwin_draw_content(w, gc, 0, 0, view->width, view->height);
}

int ViewEvent(uiView* view, uiEvent* event, int code) {
    int x = event->x;
    int y = event->y;
    ToContent(view, &x, &y);
    return htmlwin_event(view->component, code, event->time, Modifiers(event), x, y);
}

// Enter and leave as the scroll bars' are handled, with the help events of the content view.
int OnEnter(uiView* view, uiEvent*) {
    // The zero passed as y makes htmlwin_event send the help event along with the highlight
    // change.
    return Sensitive(view->component) ? htmlwin_event(view->component, 39, 0, 0, 0, 0) : 0;
}

int OnMotion(uiView* view, uiEvent* event) {
    const DBHandle w = view->component;
    if (!Sensitive(w)) {
        return 0;
    }
    // Must come before the cursor is read, because the hover inside it sets the attribute that
    // chooses the cursor.
    ViewEvent(view, event, 12);
    const char* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(w, k_HTMLCursor));
    if (cursor == nullptr || cursor[0] == '\0') {
        cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(w, kCursor));
    }
    _ui_view_set_cursor(view, cursor != nullptr && cursor[0] != '\0' ? cursor : nullptr);
    return 0;
}

int OnLeave(uiView* view, uiEvent*) {
    return Sensitive(view->component) ? htmlwin_event(view->component, 40, 0, 0, 0, 0) : 0;
}

int OnPress(uiView* view, uiEvent* event) {
    if (!Sensitive(view->component)) {
        return 0;
    }
    if (_ui_view_get_focus() != view) {
        _ui_view_set_focus(view);
    }
    // The grab keeps motion and release coming to this view when the pointer leaves it, which
    // scrolling during a drag depends on. It also marks the press as this view's own for
    // OnRelease.
    _ui_view_set_grab(view, 1);
    return ViewEvent(view, event, 1);
}

int OnButtonMotion(uiView* view, uiEvent* event) {
    return Sensitive(view->component) ? ViewEvent(view, event, 12) : 0;
}

int OnRelease(uiView* view, uiEvent* event) {
    // A release without the grab belongs to no press handled here, or to one whose drag was
    // already ended, so it must not follow a link.
    if (_ui_view_get_grab() != view) {
        return 0;
    }
    _ui_view_set_grab(view, 0);
    return ViewEvent(view, event, 2);
}

int OnOtherPress(uiView* view, uiEvent*) {
    if (Sensitive(view->component) && _ui_view_get_focus() != view) {
        _ui_view_set_focus(view);
    }
    return 0;
}

int OnGrabLost(uiView* view, uiEvent*) {
    // The drag stops without following a link, unlike a release.
    EndSelecting(view->component);
    return 0;
}

int OnFocusIn(uiView* view, uiEvent* event) {
    return ViewEvent(view, event, 31);
}

int OnFocusOut(uiView* view, uiEvent* event) {
    // Losing focus in the middle of a drag gives up the grab too, so a later release is ignored by
    // OnRelease.
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
        EndSelecting(view->component);
    }
    return ViewEvent(view, event, 32);
}

int OnKey(uiView* view, uiEvent* event) {
    const DBHandle w = view->component;
    const uint32_t key = event->key;
    if (!Sensitive(w) || key == 0) {
        return 0;
    }
    // Zeroed before the key is handled, so the same event arriving here again stops at the test
    // above.
    event->key = 0;
    // Keys that carry neither a value nor a character, and those the window has no use for, go on
    // to the general key dispatch.
    if ((ui_key_value(key) == 0 && (key & 0xFFFF) == 0) || htmlwin_key(w, key, true) == 0) {
        _ui_dispatch_key(w, key);
    }
    return 0;
}

uiView* MakeView(DBHandle w, int kind, uiView* parent) {
    uiViewClass view_class;
    if (kind == 0) {
        view_class.draw = htmlwin_paint_frame;
    } else {
        view_class.draw = htmlwin_paint_content;
        struct Row {
            uint32_t type;
            uiViewHandler handler;
        };
        const Row rows[] = {
            {UI_EVENT_ENTER, OnEnter},           {UI_EVENT_MOTION, OnMotion},
            {UI_EVENT_LEAVE, OnLeave},           {UI_EVENT_BUTTON1_PRESS, OnPress},
            {UI_EVENT_BUTTON1_MOTION, OnButtonMotion}, {UI_EVENT_BUTTON1_RELEASE, OnRelease},
            {UI_EVENT_BUTTON2_PRESS, OnOtherPress}, {UI_EVENT_BUTTON3_PRESS, OnOtherPress},
            {UI_EVENT_GRAB_LOST, OnGrabLost},    {UI_EVENT_FOCUS_IN, OnFocusIn},
            {UI_EVENT_FOCUS_OUT, OnFocusOut},    {UI_EVENT_KEY_PRESS, OnKey},
        };
        for (const Row& row : rows) {
            // The handler table is indexed by distance from UI_EVENT_ENTER, so no row may have a
            // type below it.
            view_class.handlers[row.type - UI_EVENT_ENTER] = row.handler;
        }
    }
    // The size passed is that of HtmlView, which makes the cast and the write to kind below valid.
    auto* view = static_cast<HtmlView*>(_ui_view_create(sizeof(HtmlView), &view_class));
    if (view == nullptr) {
        return nullptr;
    }
    view->kind = kind;
    view->component = w;
    _ui_view_reparent(parent, view, 0, nullptr);
    return view;
}

void ApplyCursor(DBHandle w) {
    if (uiView* content = ContentOf(w)) {
        const char* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(w, kCursor));
        // An insensitive window gets no cursor of its own, and OnMotion returns early for it, so
        // this setting stands until it is sensitive again.
        _ui_view_set_cursor(content, Sensitive(w) && cursor != nullptr && cursor[0] != '\0' ? cursor : nullptr);
    }
}

// Which way Tab goes, and whether the HTMLWindow uses it.
int TabKey(DBHandle w, uint32_t key, uint32_t modifiers) {
    const bool backward = (modifiers & UI_KEY_SHIFT) != 0;
    // Alt+Tab without Shift is declined, and OnKey then sends it to the general dispatch.
    if (!backward && (modifiers & UI_KEY_ALT) != 0) {
        return 0;
    }
    // Control skips the links and moves the focus out of the window at once. Otherwise Tab leaves
    // when no further link is found. Both ways count as used.
    if ((modifiers & UI_KEY_CTRL) != 0 || htmlwin_focus_next_link(w, !backward, true) == 0) {
        _ui_focus_key(w, key);
    }
    return 1;
}

// Return and space on the focused link follow it.
int ActivateFocusedLink(DBHandle w) {
    const char* link = LiveLink(w, Item(w, Int(w, k_FocusItem)));
    if (link == nullptr) {
        return 0;
    }
    // The copy keeps the text alive while the attribute is replaced and the link is followed,
    // whatever storage the pointer referred to.
    const std::string copy(link);
    Set(w, k_Link, intptr_t(copy.c_str()));
    return htmlwin_activate_link(w, true);
}

// Return or space that, with its modifiers, is an accelerator some component of the dialog answers.
bool DialogAccelerator(DBHandle w, uint32_t key, uint32_t modifiers) {
    return modifiers != 0 && _ui_key_is_accelerator(key) == 1 && _ui_krn_shortcut_collect(w, key, 1, 1, nullptr) > 0;
}

void CopySelection(DBHandle w) {
    const std::u16string text = SelectionText(w, false);
    // With nothing selected the clipboard keeps its present contents.
    if (text.empty()) {
        return;
    }
    // No rich text reaches the clipboard on this system: the plain text does.
    _ui_set_clipboard(UI_CLIPBOARD_TEXT, text.c_str());
}

} // namespace

namespace htmlwin {

int htmlwin_event(DBHandle w, int code, uint32_t time, uint32_t keys, int32_t x, int32_t y) {
    switch (code) {
    case 1:
        // A press on a link focuses it and starts no selection. Elsewhere a selection begins only
        // if the window is set to show one.
        if (htmlwin_hover(w, x, y, true)) {
            if (ItemInView(w, Int(w, k_FocusItem))) {
                htmlwin_invalidate(w);
            }
        } else if (Int(w, kSelectionVisible) != 0) {
            StartSelection(w, time, keys, x, y);
        }
        _ui_help_bubble_event(uint32_t(w), UI_HELP_INPUT);
        return 0;
    case 2:
        // The drag and its timer end first, so following the link does not run with a selection
        // still in progress.
        EndSelecting(w);
        htmlwin_activate_link(w, true);
        return 0;
    case 12:
        return Motion(w, x, y);
    case 9:
        return AutoScrollStep(w, x, y);
    case 31:
    case 32:
        FocusChange(w, code == 31);
        return 0;
    case 34:
        return ui_key_value(keys) != 0 || (keys & 0xFFFF) != 0 ? htmlwin_key(w, keys, true) : 0;
    case 39:
    case 40:
        SetHighlight(w, code == 39);
        // A caller passing a nonzero y changes the highlight without any help event.
        if (y == 0) {
            _ui_help_bubble_event(uint32_t(w), code == 39 ? UI_HELP_ENTER : UI_HELP_LEAVE);
        }
        return 0;
    case 52:
        EndSelecting(w);
        return 0;
    default:
        return 0;
    }
}

int htmlwin_key(DBHandle w, uint32_t key, bool redraw) {
    uint32_t value = ui_key_value(key);
    const uint32_t modifiers = (key >> UI_KEY_MODIFIER_SHIFT) & 0xF;
    const char16_t character = char16_t(key & 0xFFFF);
    // Control+C arrives as the key C (67), or as the letter or its control character.
    const bool control_only = modifiers == UI_KEY_CTRL;
    // Control must be the sole modifier, so Control+Shift+C is not a copy. The character is looked
    // at only when the key has no value of its own.
    if (value == 151 || (control_only && (value == 67 || (value == 0 && (character == u'c' || character == u'C' || character == 3))))) {
        value = 2;
    }
    int used = 0;
    switch (value) {
    case 2:
        CopySelection(w);
        // Copy counts as used even with an empty selection, so the key does not travel on to the
        // dialog.
        used = 1;
        break;
    case 4:
    case 5:
        // The key's value doubles as the scroll action, the same 4 to 7 that AutoScrollStep
        // passes.
        htmlwin_scroll_h(w, int(value), 1, 0, redraw);
        used = 1;
        break;
    case 6:
    case 7:
    case 10:
    case 11:
    case 12:
    case 14:
        htmlwin_scroll_v(w, int(value), 1, 0, redraw);
        used = 1;
        break;
    case 9:
        used = TabKey(w, key, modifiers);
        break;
    case 13:
        // An accelerator leaves used at 0, so OnKey dispatches it to the dialog instead of
        // following the link.
        if (!DialogAccelerator(w, key, modifiers)) {
            used = ActivateFocusedLink(w);
        }
        break;
    default:
        if ((value == 32 || (value == 0 && character == u' ')) && !DialogAccelerator(w, key, modifiers)) {
            used = ActivateFocusedLink(w);
        }
        break;
    }
    if (used != 0) {
        // A key the window used shows the keyboard cues of its dialog.
        _ui_comp_show_focus_cues(w, 1);
    }
    return used;
}

int htmlwin_focus_next_link(DBHandle w, bool forward, bool show) {
    const Document* d = htmlwin_document(w);
    if (d == nullptr) {
        return 0;
    }
    const int32_t count = int32_t(d->items.size());
    const int32_t focus = Int(w, k_FocusItem);
    auto is_link = [&](int32_t i) { return LiveLink(w, d->items[size_t(i)]) != nullptr; };
    int32_t found = -1;
    if (forward) {
        // A focus of -1 starts the search at item 0.
        for (int32_t i = std::max(focus + 1, 0); i < count && found < 0; ++i) {
            found = is_link(i) ? i : -1;
        }
        const DBHandle next = _ui_next_focus_component(w);
        // Wraps to the first link only when Tab has no other component to go to. With links at
        // items 2 and 4 and the focus on 4, a lone window goes to 2, while in a fuller dialog the
        // result is 0 and TabKey moves the focus on.
        if (found < 0 && (next == DB_NULL_HANDLE || next == w)) {
            for (int32_t i = 0; i < count && found < 0; ++i) {
                found = is_link(i) ? i : -1;
            }
        }
    } else {
        // The min keeps the index within the list if the focus number exceeds the item count.
        for (int32_t i = std::min(focus, count) - 1; i >= 0 && found < 0; --i) {
            found = is_link(i) ? i : -1;
        }
        const DBHandle previous = _ui_previous_focus_component(w);
        // With no focused item the loop above has nothing to visit, so the search starts from the
        // last item even when another component could take the focus.
        if (found < 0 && (focus == -1 || previous == DB_NULL_HANDLE || previous == w)) {
            for (int32_t i = count - 1; i >= 0 && found < 0; --i) {
                found = is_link(i) ? i : -1;
            }
        }
    }
    // Wrapping can lead back to the link already focused; that counts as no move, and the
    // selection is left alone.
    if (found < 0 || found == focus) {
        return 0;
    }
    // Moving to another link drops the selection: anchor, caret and the marks on all items go
    // together so that they agree.
    Set(w, k_HTMLSelAnchorPos, 0);
    Set(w, k_HTMLCaretPos, 0);
    for (uiHtmlBox* item : d->items) {
        _ui_html_set_selection(item, 0, 0);
    }
    Set(w, k_FocusItem, found);
    if (show) {
        htmlwin_show_item(w, found, 33, false);
        htmlwin_refresh(w, kRefreshContent);
    }
    return 1;
}

int htmlwin_move_focus(DBHandle w, DBHandle, int key) {
    if (_ui_krn_is_focusable(w) != 1) {
        return -1;
    }
    // A negative result stops the move and is handed to the caller unchanged.
    if (const int taken = _ui_update_focus(w); taken < 0) {
        return taken;
    }
    uint32_t value = ui_key_value(uint32_t(key));
    // Tab is turned into a direction: 6 with Shift, 7 without.
    if (value == 9) {
        value = ((uint32_t(key) >> UI_KEY_MODIFIER_SHIFT) & UI_KEY_SHIFT) != 0 ? 6 : 7;
    }
    if (value >= 4 && value <= 7) {
        // Clearing the focused item first makes the search enter from an end: the first link for 5
        // and 7, the last for 4 and 6. Other keys keep the item focused earlier.
        Set(w, k_FocusItem, -1);
        htmlwin_focus_next_link(w, value == 5 || value == 7, true);
    }
    return 0;
}

int htmlwin_create_views(DBHandle w) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(w), w, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    auto* parts = new Parts();
    parts->frame = MakeView(w, 0, static_cast<uiView*>(nursery));
    parts->content = parts->frame != nullptr ? MakeView(w, 1, parts->frame) : nullptr;
    parts->frame_again = parts->frame;
    // If a view or the attribute fails, the content goes before the frame that contains it, and
    // the parts are freed, so the caller has nothing to clean up.
    if (parts->content == nullptr || _ui_attr_modify(w, k_ClassParts, intptr_t(parts), 0) != 0) {
        for (uiView* view : {parts->content, parts->frame}) {
            if (view != nullptr) {
                _ui_view_destroy(&view);
            }
        }
        delete parts;
        return -1;
    }
    _ui_view_set_mouse_transparent(parts->frame, Int(w, kMouseInput) == 0);
    // Finds the content view through PartsOf, so it has to follow the storing of the parts.
    ApplyCursor(w);
    return 0;
}

void htmlwin_view_modify(DBHandle w, int attribute) {
    Parts* parts = PartsOf(w);
    switch (attribute) {
    case kVisible:
        // Hidden and visible being equal means that the view disagrees with the attribute;
        // otherwise nothing is done and no overlap notice is sent.
        if ((parts->frame->hidden != 0) == (Int(w, kVisible) != 0)) {
            _ui_view_show(parts->frame, Int(w, kVisible) == 0);
            _ui_krn_child_overlap_notify(w, 0);
        }
        break;
    case kSensitive:
    case kCursor:
        ApplyCursor(w);
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(parts->frame, Int(w, kMouseInput) == 0);
        break;
    default:
        break;
    }
}

void htmlwin_destroy_views(DBHandle w) {
    Parts* parts = PartsOf(w);
    // Nothing to do when the views were not created.
    if (parts == nullptr) {
        return;
    }
    for (uiView* view : {parts->content, parts->frame}) {
        if (view != nullptr) {
            // The grab is released while the view still exists, so it does not go on naming a
            // destroyed view.
            if (_ui_view_get_grab() == view) {
                _ui_view_set_grab(view, 0);
            }
            _ui_view_destroy(&view);
        }
    }
    delete parts;
    _ui_attr_modify(w, k_ClassParts, 0, 0);
}

void htmlwin_invalidate(DBHandle w) {
    if (uiView* content = ContentOf(w)) {
        _ui_view_invalidate(content, nullptr);
        _ui_krn_child_overlap_notify(w, 0);
    }
}

void InvalidateFrame(DBHandle w) {
    if (Parts* parts = PartsOf(w)) {
        _ui_view_invalidate(parts->frame, nullptr);
        _ui_krn_child_overlap_notify(w, 0);
    }
}

void KillScrollTimer(DBHandle w) {
    if (void* timer = _ui_attr_retrieve_ptr(w, k_HTMLScrollTimer)) {
        _ui_timer_kill(timer);
        // Cleared together with the kill, so a second call finds no timer and does not kill it
        // twice.
        Set(w, k_HTMLScrollTimer, 0);
    }
}

} // namespace htmlwin
