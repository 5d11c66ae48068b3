// The Desktop: the one "UI Desktop" device that stands for the screen. It draws inverting feedback
// straight on the screen (and keeps the filled rectangles so that they can be taken away), moves
// the pointer, answers the screens' rectangles, records the component under the pointer as a MOVE
// target for trails, reports the system's power events as POWER and names the focus device.
#include "ui/containers/desktop_class.h"
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/class_setup.h"
#include "ui/containers/detail/component_values.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/app_options.h"
#include "coretools/bind.h"
#include "pfa/pfa_intname.h"
#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/power.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/desktop_services.h"
#include "ui/events/event_driver.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/tokens.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"
#include "ui/kernel/superclass.h"
#include "ui/kernel/timers.h"
#include "ui/native/base/window_services.h"
#include "ui/native/paint.h"
#include "ui/native/window.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace win = plat::win;

namespace {

// The class's own attribute ids. The recorded target is kept in four attributes together: the
// component's handle, the offset inside it, and the flag that says the record is fixed and must
// not be replaced by what lies under the pointer now.
enum : int32_t {
    k_TargetDefined = 600,
    k_Target = 616,
    k_TargetX = 617,
    k_TargetY = 618,
    k_RectangleCache = 680,
};

// Operation numbers that desktop_do_operation switches on. Singular and plural forms of a shape
// differ in their arguments: the plural form carries a count after the pointer or pointers, the
// singular one does not.
enum : int {
    kGetComponentSizeOp = 2003,
    kGetScreenPosOp = 2005,
    kActivateDialogOp = 2010,
    kAddComponentOp = 2053,
    kClearAreaOp = 2055,
    kDrawPointOp = 2057,
    kDrawPointsOp = 2058,
    kDrawLineOp = 2059,
    kDrawLinesOp = 2060,
    kDrawRectOp = 2061,
    kDrawRectsOp = 2062,
    kFillRectOp = 2063,
    kFillRectsOp = 2064,
    kDrawEllipseOp = 2065,
    kDrawEllipsesOp = 2066,
    kFillEllipseOp = 2067,
    kFillEllipsesOp = 2068,
    kGetCursorPosOp = 2075,
    kDeleteComponentOp = 2085,
    kActionAnswerOp = 2137,
    kRedrawComponentOp = 2142,
    kDrawPolylineOp = 2144,
    kGetTargetInfoOp = 2147,
    kGetComponentPosOp = 2155,
    kDragDropIndicatorOp = 2171,
    kReplayActionOp = 2182,
    kSetCursorPosOp = 2184,
    kMoveCursorOp = 2185,
    kRubberBandOp = 2194,
    kGetCursorPathOp = 2197,
    kDrawArcOp = 2207,
    kDrawArcsOp = 2208,
    kFillArcOp = 2209,
    kFillArcsOp = 2210,
    kDrawPolygonOp = 2211,
    kFillPolygonOp = 2212,
    kGetScreenRectOp = 2268,
    kGetComponentRectOp = 2296,
    kGetCompScreenRectOp = 2348,
    kGetScreenRectsOp = 2349,
    kDependentInfoOp = 2092,
};
// Stands for a coordinate that was not given; MoveCursor and SetCursorPos put the middle of the
// screen in its place. Each axis is tested alone, so one may be given and the other left open.
constexpr int kUnset = -32768;
constexpr int kPauseStandard = -32768;

// Position and size, not edges, so code that needs edges adds the size first. The generated
// equality compares all four numbers and is what pairs rectangles in the cache and recognizes an
// unchanged feedback shape.
struct Rect {
    int32_t x, y, width, height;
    bool operator==(const Rect&) const = default;
};

// The superclass's methods, copied in _ui_desktop_get_methods before the desktop's own are put in
// the slots. The methods below hand on through it what they do not handle, and test a slot for
// null before calling it.
ui_inst_methods super{};

int32_t Int(DBHandle desktop, int attribute) {
    return _ui_attr_retrieve_int(desktop, attribute);
}
void Set(DBHandle desktop, int attribute, intptr_t value) {
    _ui_attr_modify(desktop, attribute, value, 0);
}
// A stored handle can outlive its component, so the null test alone is not enough; the key is also
// checked for validity before anything is read from it.
bool Live(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

// The parts record {desktop window, 0, desktop window}, null without a display.
win::Hwnd* Parts(DBHandle desktop) {
    // Null is the sign by which the drawing and pointer code does nothing. _uint_desktop_create
    // sets the record and desktop_destroy takes it away, so work that needs the screen has to come
    // between the two.
    win::Hwnd* parts = nullptr;
    return _ui_attr_retrieve(desktop, uiattr::k_ClassParts, &parts) >= 0 ? parts : nullptr;
}

// The rectangles inverted on the screen now; the one desktop of the program keeps them here.
std::vector<Rect>& CacheStore() {
    static std::vector<Rect> cache;
    return cache;
}

// Hands out a copy, so a caller can go on using the list while the store behind it is replaced or
// emptied.
std::vector<Rect> Cache(DBHandle) {
    return CacheStore();
}

void StoreCache(DBHandle, const std::vector<Rect>& rects) {
    CacheStore() = rects;
}

// The cache keeps the rectangles that are inverted now: a rectangle filled twice is gone again.
void desktop_toggle_rect_cache(DBHandle desktop, const std::vector<Rect>& added) {
    // Each added rectangle cancels at most one equal cached one, because inverting twice restores
    // the pixels. With A and B cached, adding A twice pairs the first A with the cached one and
    // keeps the second, which leaves B and A: the screen has then inverted A three times, so it
    // still shows.
    std::vector<Rect> cached = Cache(desktop);
    std::vector<bool> paired(cached.size(), false);
    std::vector<Rect> unpaired_new;
    for (const Rect& r : added) {
        bool found = false;
        for (size_t i = 0; i < cached.size(); ++i) {
            // The paired mark keeps one cached rectangle from cancelling two added ones, which
            // would make the cache disagree with the number of inversions on the screen.
            if (!paired[i] && cached[i] == r) {
                paired[i] = true;
                found = true;
                break;
            }
        }
        if (!found) {
            unpaired_new.push_back(r);
        }
    }
    std::vector<Rect> result;
    for (size_t i = 0; i < cached.size(); ++i) {
        if (!paired[i]) {
            result.push_back(cached[i]);
        }
    }
    // Survivors keep their order and new rectangles follow in the order given. ShowFeedback
    // compares whole lists in order, so a shape stored into an empty cache must come back exactly
    // as it was handed in.
    result.insert(result.end(), unpaired_new.begin(), unpaired_new.end());
    StoreCache(desktop, result);
}

// The window whose rectangle holds the box (a visible toolkit window of this thread), else the
// desktop window; its whole-window context with the origin moved so that screen coordinates draw
// in place, inverting.
struct ScreenDc {
    win::Hwnd window = nullptr;
    win::Hdc dc = nullptr;
};
// The three-entry operation sets: entries 0 and 2 of the display level (the native window layer),
// entry 1 of the class level (the view layer); none without a display.
struct ui_desktop_sysdep {
    // May be called again and again: it does nothing once the parts record exists.
    int (*create)(DBHandle desktop);
    int (*attr_changed)(DBHandle desktop, int attribute);
    // Fills in the window and its context. A zero result does not promise a context, so callers
    // also test dc, and they release it with the window given here.
    int (*get_screen_gc)(DBHandle desktop, const win::Rect* box, ScreenDc* screen);
};

// Declared ahead of the functions that the sets are built from. Null means that the level is not
// present, and callers then skip the native step.
const ui_desktop_sysdep* DisplaySet();
const ui_desktop_sysdep* ClassSet();
// The screen context through the display level's entry 2; -1 without one.
int ScreenGc(DBHandle desktop, const win::Rect* box, ScreenDc* screen);

// Repaints what waits in this thread's queue, first the client areas, then frames and backgrounds
// too, so that the inverted shapes land on what the windows will show.
void PaintPending() {
    // WM_PAINT stays in the queue for as long as the window has an invalid area. A window that
    // does not validate itself would be found again on each pass, so the loop stops after 256
    // passes.
    win::Msg message{};
    constexpr win::Uint kPaintsOnly = win::PM_NOREMOVE | win::PM_QS_PAINT;
    for (int pass = 0; pass < 256 && win::PeekMessageW(&message, nullptr, 0, 0, kPaintsOnly) != 0; ++pass) {
        if (message.message != win::WM_PAINT || message.hwnd == nullptr) {
            break;
        }
        win::UpdateWindow(message.hwnd);
    }
    // Each kind is asked for by itself, with the kind as both ends of the message range, so other
    // waiting messages stay where they are. UpdateWindow makes the window paint at once instead of
    // when its message is taken from the queue.
    for (const win::Uint kind :
         {win::Uint(win::WM_PAINT), win::Uint(win::WM_NCPAINT), win::Uint(win::WM_ERASEBKGND)}) {
        for (int pass = 0; pass < 256 && win::PeekMessageW(&message, nullptr, kind, kind, win::PM_NOREMOVE) != 0;
             ++pass) {
            if (message.hwnd == nullptr) {
                break;
            }
            win::UpdateWindow(message.hwnd);
        }
    }
}

// The context that the screen feedback is drawn through (entry 2 of the display level): 0.
int _uint_desktop_get_screen_gc(DBHandle, const win::Rect* box, ScreenDc* screen) {
    ScreenDc& out = *screen;
    out = ScreenDc{};
    // Pending paints are skipped only while a trail plays back outside tutorial mode; in ordinary
    // use and in tutorial mode they come first. Painting after the inversion would wipe out part
    // of a shape, and inverting again would then leave marks instead of removing it.
    if (_ui_trail_playback_active() == 0 || _ui_trail_tutorial_mode() != 0) {
        PaintPending();
    }
    out.window = win::GetDesktopWindow();
    // A null or empty box fits no window in particular, so the desktop window stays the choice.
    // Otherwise the first window in the toolkit's order that holds the box completely is taken; a
    // box that reaches beyond each window also goes to the desktop window.
    if (box != nullptr && box->right > box->left && box->bottom > box->top) {
        for (uiNativeWindow* w = _uint_window_first(0, 1); w != nullptr; w = _uint_window_next(w, 0, 1)) {
            win::Rect r{};
            if (w->hwnd == nullptr || win::GetWindowRect(w->hwnd, &r) == 0) {
                continue;
            }
            const bool layered = (win::GetWindowLongPtrW(w->hwnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
            // All four edges must lie inside the window, because its context clips whatever falls
            // outside. Layered windows and windows created by another thread are passed over.
            if (!layered && r.left <= box->left && r.top <= box->top && r.right >= box->right &&
                r.bottom >= box->bottom &&
                win::GetWindowThreadProcessId(w->hwnd, nullptr) == win::GetCurrentThreadId()) {
                out.window = w->hwnd;
                break;
            }
        }
    }
    out.dc = win::GetWindowDC(out.window);
    if (out.dc != nullptr && out.window != win::GetDesktopWindow()) {
        win::Rect r{};
        win::GetWindowRect(out.window, &r);
        // A window's context counts from the window's own corner, frame included. With the window
        // at 100, 50 this origin makes screen point 120, 60 land on 20, 10 of the window, so the
        // drawing code can use screen coordinates for either kind of window.
        win::SetWindowOrgEx(out.dc, r.left, r.top, nullptr);
    }
    if (out.dc != nullptr) {
        // This mode makes pen and brush shapes invert whatever their color. It does not govern
        // PatBlt, which is why the calls below name DSTINVERT themselves.
        win::SetROP2(out.dc, win::R2_NOT);
    }
    return 0;
}

// The smallest rectangle around all of them, with right and bottom just past the last pixel. {10,
// 10, 20, 5} and {25, 0, 10, 10} give left 10, top 0, right 35, bottom 15. An empty list gives an
// empty box, which selects the desktop window.
win::Rect Box(const std::vector<Rect>& rects) {
    win::Rect box{0, 0, 0, 0};
    bool first = true;
    for (const Rect& r : rects) {
        if (first) {
            box = {r.x, r.y, r.x + r.width, r.y + r.height};
            first = false;
        } else {
            box.left = std::min(box.left, r.x);
            box.top = std::min(box.top, r.y);
            box.right = std::max(box.right, r.x + r.width);
            box.bottom = std::max(box.bottom, r.y + r.height);
        }
    }
    return box;
}

// Takes four words per rectangle: x, y, width, height. A null pointer, or a count of zero or less,
// gives an empty list. The caller vouches that the array really holds count records.
std::vector<Rect> RectsFrom(const int32_t* words, int count) {
    std::vector<Rect> rects;
    for (int i = 0; words != nullptr && i < count; ++i) {
        rects.push_back({words[4 * i], words[4 * i + 1], words[4 * i + 2], words[4 * i + 3]});
    }
    return rects;
}

// Takes two words per point, with the same handling of a null pointer and of counts below one as
// RectsFrom.
std::vector<win::Point> PointsFrom(const int32_t* words, int count) {
    std::vector<win::Point> points;
    for (int i = 0; words != nullptr && i < count; ++i) {
        points.push_back({words[2 * i], words[2 * i + 1]});
    }
    return points;
}

// Fills (inverts) the rectangles; the cache follows unless keep_cache.
int FillRects(DBHandle desktop, const std::vector<Rect>& rects) {
    // Only pixels change here. Callers that add or remove a shape toggle the cache themselves, and
    // the two steps must go together or the next clearing would invert the wrong places. Without a
    // display this succeeds and does nothing.
    if (Parts(desktop) == nullptr || rects.empty()) {
        return 0;
    }
    const win::Rect box = Box(rects);
    ScreenDc s;
    if (ScreenGc(desktop, &box, &s) != 0 || s.dc == nullptr) {
        return 0;
    }
    for (const Rect& r : rects) {
        win::PatBlt(s.dc, r.x, r.y, r.width, r.height, win::DSTINVERT);
    }
    // The context must go back with the same window it was taken from, which is why ScreenDc
    // carries both.
    win::ReleaseDC(s.window, s.dc);
    return 0;
}

// Inverting the cached rectangles once more restores the pixels; toggling the cache with its own
// content pairs each entry with itself and leaves it empty. Shapes made by desktop_draw or
// DrawArcs are not in the cache, so they stay; drawing the same shape again takes them away.
int ClearArea(DBHandle desktop) {
    const std::vector<Rect> cached = Cache(desktop);
    FillRects(desktop, cached);
    desktop_toggle_rect_cache(desktop, cached);
    return 0;
}

// Outlines, points and polygons, inverted with the pen.
int desktop_draw(DBHandle desktop, int operation, ui_krn_args* arguments) {
    // These operations pass one shape and no count, so reading a count for them would take a word
    // that is not there. Polyline and polygon operations carry a count of points even though they
    // draw a single figure.
    const bool single = operation == kDrawPointOp || operation == kDrawLineOp || operation == kDrawRectOp ||
                        operation == kDrawEllipseOp || operation == kFillEllipseOp;
    std::vector<Rect> rects;
    std::vector<win::Point> points;
    std::vector<win::Point> ends;
    if (operation == kDrawLineOp || operation == kDrawLinesOp) {
        // The argument order is fixed: the array of starts, the array of ends, then the count.
        // Line i runs from starts[i] to ends[i].
        const auto* starts = static_cast<const int32_t*>(arguments->next_pointer());
        const auto* stops = static_cast<const int32_t*>(arguments->next_pointer());
        const int count = single ? 1 : arguments->next_int();
        points = PointsFrom(starts, count);
        ends = PointsFrom(stops, count);
    } else if (operation == kDrawPointOp || operation == kDrawPointsOp || operation == kDrawPolylineOp ||
               operation == kDrawPolygonOp || operation == kFillPolygonOp) {
        const auto* words = static_cast<const int32_t*>(arguments->next_pointer());
        points = PointsFrom(words, single ? 1 : arguments->next_int());
    } else {
        const auto* words = static_cast<const int32_t*>(arguments->next_pointer());
        rects = RectsFrom(words, single ? 1 : arguments->next_int());
    }
    if (Parts(desktop) == nullptr || (rects.empty() && points.empty())) {
        return 0;
    }
    // Only rectangle and ellipse operations have a box. For points, lines and polygons a null box
    // is passed, so those are drawn through the desktop window.
    const win::Rect box = Box(rects);
    ScreenDc s;
    if (ScreenGc(desktop, rects.empty() ? nullptr : &box, &s) != 0 || s.dc == nullptr) {
        return 0;
    }
    switch (operation) {
    case kDrawPointOp:
    case kDrawPointsOp:
        for (const win::Point& p : points) {
            win::PatBlt(s.dc, p.x, p.y, 1, 1, win::DSTINVERT);
        }
        break;
    case kDrawLineOp:
    case kDrawLinesOp:
        for (size_t i = 0; i < points.size() && i < ends.size(); ++i) {
            win::MoveToEx(s.dc, points[i].x, points[i].y, nullptr);
            // LineTo leaves out the end point itself. Lines that join end to start therefore do
            // not invert the shared pixel twice.
            win::LineTo(s.dc, ends[i].x, ends[i].y);
        }
        break;
    case kDrawPolylineOp:
        win::Polyline(s.dc, points.data(), int(points.size()));
        break;
    case kDrawPolygonOp:
        if (!points.empty()) {
            std::vector<win::Point> closed = points;
            // Polyline does not close a figure, so the first point is added again at the end: a
            // triangle of three points is drawn from four. The filled variant needs no such step,
            // because Polygon closes the figure itself.
            closed.push_back(points.front());
            win::Polyline(s.dc, closed.data(), int(closed.size()));
        }
        break;
    case kFillPolygonOp:
        win::Polygon(s.dc, points.data(), int(points.size()));
        break;
    case kDrawRectOp:
    case kDrawRectsOp:
        for (const Rect& r : rects) {
            win::Rect frame{r.x, r.y, r.x + r.width, r.y + r.height};
            // The outline alone: the four edges, one pixel each, inverted once.
            win::PatBlt(s.dc, frame.left, frame.top, r.width, 1, win::DSTINVERT);
            win::PatBlt(s.dc, frame.left, frame.bottom - 1, r.width, 1, win::DSTINVERT);
            // The side edges leave out the first and last row, which the top and bottom edges
            // already cover; a corner inverted twice would show as a gap. A rectangle 10 wide and
            // 6 high gets two rows of 10 pixels and two columns of 4.
            win::PatBlt(s.dc, frame.left, frame.top + 1, 1, r.height - 2, win::DSTINVERT);
            win::PatBlt(s.dc, frame.right - 1, frame.top + 1, 1, r.height - 2, win::DSTINVERT);
        }
        break;
    default:
        for (const Rect& r : rects) {
            // GDI wants the right and bottom edges here, so the size is added to the position.
            win::Ellipse(s.dc, r.x, r.y, r.x + r.width, r.y + r.height);
        }
        break;
    }
    win::ReleaseDC(s.window, s.dc);
    return 0;
}

// Arcs, records of eight words: the bounding rectangle, then the points whose radials bound the arc;
// drawn or filled (as pies or chords) in the desktop's arc direction, inverted like the other shapes.
int DrawArcs(DBHandle desktop, int operation, ui_krn_args* arguments) {
    const auto* words = static_cast<const int32_t*>(arguments->next_pointer());
    // The count is read only for the plural operations, and before the tests below, so the
    // argument list is consumed the same way with or without a display.
    const int count = operation == kDrawArcOp || operation == kFillArcOp ? 1 : arguments->next_int();
    if (Parts(desktop) == nullptr || words == nullptr || count <= 0) {
        return 0;
    }
    std::vector<Rect> bounds;
    for (int i = 0; i < count; ++i) {
        // Only the bounding rectangles decide which window is drawn on. The radial points merely
        // give directions and may lie outside.
        bounds.push_back({words[8 * i], words[8 * i + 1], words[8 * i + 2], words[8 * i + 3]});
    }
    const win::Rect box = Box(bounds);
    ScreenDc s;
    if (ScreenGc(desktop, &box, &s) != 0 || s.dc == nullptr) {
        return 0;
    }
    // Direction decides which part of the ellipse is drawn. For {100, 50, 40, 20, 140, 60, 120,
    // 50} the center is 120, 60 and the radials point right and up: counter-clockwise draws the
    // upper right quarter, clockwise the other three quarters.
    const bool counter_clockwise = _ui_attr_retrieve_int(desktop, uiattr::kArcDirection) == 1;
    win::SetArcDirection(s.dc, counter_clockwise ? win::AD_COUNTERCLOCKWISE : win::AD_CLOCKWISE);
    const bool fill = operation == kFillArcOp || operation == kFillArcsOp;
    const bool chord = _ui_attr_retrieve_int(desktop, uiattr::kArcFillMode) == 1;
    for (int i = 0; i < count; ++i) {
        const int32_t* a = words + 8 * i;
        // Arc, Chord and Pie take the same parameters, so one call serves all three. An attribute
        // value of 1 selects chords; other values give pies, and the attribute has no effect on
        // unfilled arcs.
        const auto shape = !fill ? win::Arc : chord ? win::Chord : win::Pie;
        shape(s.dc, a[0], a[1], a[0] + a[2], a[1] + a[3], a[4], a[5], a[6], a[7]);
    }
    win::ReleaseDC(s.window, s.dc);
    return 0;
}

// A feedback shape replaces the one shown; the same shape again changes nothing.
int ShowFeedback(DBHandle desktop, const std::vector<Rect>& shape) {
    // The old shape has to be cleared before the new one enters the cache, since ClearArea takes
    // away whatever the cache holds. That includes rectangles the application filled by the fill
    // operations, because they share the cache. An empty shape just removes what is shown.
    const std::vector<Rect> cached = Cache(desktop);
    if (!shape.empty() && cached == shape) {
        return 0;
    }
    if (!cached.empty()) {
        ClearArea(desktop);
    }
    if (!shape.empty()) {
        FillRects(desktop, shape);
        desktop_toggle_rect_cache(desktop, shape);
    }
    return 0;
}

// The last insertion mark that DragDropIndicator built. It outlives the clearing of the feedback,
// so a later call can show the same mark again without its rectangle.
std::vector<Rect>& LastIndicator() {
    static std::vector<Rect> last;
    return last;
}

// Kind 0 builds a horizontal mark from x, y and w, kind 1 a vertical one from x, y and h; other
// kinds repeat the last mark. A length below 1 leaves the shape empty, which removes the mark on
// the screen but keeps the remembered one.
int DragDropIndicator(DBHandle desktop, int32_t x, int32_t y, int32_t w, int32_t h, int kind) {
    const int32_t s1 = _ui_scaled_pixels(1);
    const int32_t s2 = _ui_scaled_pixels(2);
    const int32_t s4 = _ui_scaled_pixels(4);
    const int32_t s6 = _ui_scaled_pixels(6);
    std::vector<Rect> shape;
    if (kind == 0 && w >= 1) {
        // A bar with ends that widen in two steps. Where the scaled sizes equal 1, 2, 4 and 6, x
        // 100, y 50, w 40 gives {100, 48, 1, 6}, {101, 49, 1, 4}, {102, 50, 36, 2}, {138, 49, 1,
        // 4}, {139, 48, 1, 6}. The pieces touch but do not overlap, as an overlap would be
        // inverted back.
        shape = {{x, y - s2, s1, s6},
                 {x + s1, y - s1, s1, s4},
                 {x + 2 * s1, y, w - 4 * s1, s2},
                 {x + w - 2 * s1, y - s1, s1, s4},
                 {x + w - s1, y - s2, s1, s6}};
        LastIndicator() = shape;
    } else if (kind == 1 && h >= 1) {
        // The same mark turned by a quarter: x and y change roles, and h takes the place of w.
        shape = {{x - s2, y, s6, s1},
                 {x - s1, y + s1, s4, s1},
                 {x, y + 2 * s1, s2, h - 4 * s1},
                 {x - s1, y + h - 2 * s1, s4, s1},
                 {x - s2, y + h - s1, s6, s1}};
        LastIndicator() = shape;
    } else if (kind != 0 && kind != 1) {
        shape = LastIndicator();
    }
    return ShowFeedback(desktop, shape);
}

int RubberBand(DBHandle desktop, int32_t x, int32_t y, int32_t w, int32_t h, int32_t thickness) {
    const int32_t t = _ui_scale_by_dpi(thickness);
    std::vector<Rect> shape;
    if (w >= 1 && h >= 1) {
        // Four strips that do not overlap, for the same reason as the rectangle outlines. With x
        // 10, y 20, w 100, h 50 and t 2 they are {10, 20, 100, 2}, {10, 68, 100, 2}, {10, 22, 2,
        // 46} and {108, 22, 2, 46}. A width or height below 1 takes the band away.
        shape = {{x, y, w, t}, {x, y + h - t, w, t}, {x, y + t, t, h - 2 * t}, {x + w - t, y + t, t, h - 2 * t}};
    }
    return ShowFeedback(desktop, shape);
}

bool Tutorial() {
    return _ui_trail_playback_active() != 0 && _ui_trail_tutorial_mode() != 0;
}

void PrimaryScreen(int32_t* width, int32_t* height) {
    ui_monitor_rect monitor{0, 0, 0, 0};
    _ui_get_monitor_rect(0, &monitor, nullptr, nullptr, nullptr);
    *width = monitor.width;
    *height = monitor.height;
}

win::Point Pointer() {
    win::Point p{0, 0};
    _ui_get_mouse_position(&p);
    return p;
}

// Waits on the message queue until the toolkit's clock reaches the deadline (virtual in tests).
void WaitUntil(uint64_t deadline) {
    // The clock is read again after each wait, so a wait that ends a little early is followed by
    // another for the rest. The wake mask is 0, so arriving input does not cut the wait short. A
    // deadline already past returns at once.
    for (uint64_t now = win::GetTickCount64(); now < deadline; now = win::GetTickCount64()) {
        win::MsgWaitForMultipleObjectsEx(0, nullptr, win::Dword(deadline - now), 0, 0);
    }
}

// The hook an embedding application may bind under this name; looked up once.
constexpr const char* kFlushHookName = "mousexy_flush_windows";
// Set before the lookup and kept even when nothing was found, so the name is searched for once. A
// hook bound after the first call in tutorial mode is therefore not noticed.
bool flush_hook_looked_up = false;
int (*flush_hook)() = nullptr;

// Paints what waits, so that the pointer moves over what the windows show.
void FlushRepaints() {
    _ui_flush_redraw_list();
    _ui_view_flush_paints();
}

} // namespace

// The toolkit paints its own windows first, then the hook runs, and only in tutorial mode.
// MoveCursor calls this once before the pointer starts; the single steps of the movement use
// FlushRepaints alone and do not run the hook.
int mousexy_flush_windows() {
    FlushRepaints();
    if (_ui_trail_tutorial_mode() != 0) {
        if (!flush_hook_looked_up) {
            flush_hook_looked_up = true;
            flush_hook = ozm_bound_or_null<int (*)()>(kFlushHookName);
        }
        if (flush_hook != nullptr) {
            flush_hook();
        }
    }
    return 0;
}

namespace {

// Moves the pointer visibly from where it is to x, y. Either the application's DELAY action does
// the moving, or the pointer goes along a straight line at the pace set by Delay. The result is 0
// in each case, also without a display, when nothing moves.
int MoveCursor(DBHandle desktop, int32_t x, int32_t y, int wait) {
    int32_t screen_w = 0;
    int32_t screen_h = 0;
    PrimaryScreen(&screen_w, &screen_h);
    x = x == kUnset ? screen_w / 2 : x;
    y = y == kUnset ? screen_h / 2 : y;
    if (Parts(desktop) == nullptr) {
        return 0;
    }
    if (_ui_trail_tutorial_mode() != 0) {
        _ui_end_callback_processing();
    }
    mousexy_flush_windows();
    const win::Point p0 = Pointer();
    // Widened to 64 bits because the products below, such as distance times 1000 times Delay, can
    // exceed 32 bits.
    const int64_t dx = int64_t(x) - p0.x;
    const int64_t dy = int64_t(y) - p0.y;
    const int64_t d = int64_t(std::sqrt(double(dx * dx + dy * dy)));
    int64_t moved = d;
    if (_ui_krn_action_is_set(desktop, UI_DELAY_ACTION) == 1) {
        // Start and end are stored before the action runs, so that its code can ask for them by
        // the cursor path operation, which expects exactly these four words. The pointer is not
        // moved here in that case.
        const int32_t path[4] = {p0.x, p0.y, x, y};
        _ui_attr_modify(desktop, uiattr::k_CursorPos, intptr_t(path), 4);
        _ui_krn_process_action(desktop, UI_DELAY_ACTION);
    } else {
        const int64_t side = std::max<int64_t>(1, std::max(screen_w, screen_h));
        const int64_t delay = std::max<int32_t>(0, Int(desktop, uiattr::kDelay));
        // Crossing the larger screen side takes Delay milliseconds; T in microseconds.
        const int64_t total = d * 1000 >= side ? (d * 1000 / side) * delay : delay * d * 1000 / side;
        // One step per pixel of the longer axis, so no step jumps more than a pixel on either
        // axis. When the pointer is already there n is 0, the loop does not run and nothing is
        // divided by it.
        const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
        moved = n;
        const uint64_t start = win::GetTickCount64();
        for (int64_t i = 1; i <= n; ++i) {
            _ui_set_mouse_position(int(p0.x + dx * i / n), int(p0.y + dy * i / n));
            FlushRepaints();
            // Each deadline is counted from the start and not from the previous step, so rounding
            // and slow repaints do not add up. With a total of 1000000 microseconds and n 400,
            // step 100 is due after 250 milliseconds.
            WaitUntil(start + uint64_t(total * i / (n * 1000)));
            const int64_t elapsed = int64_t(win::GetTickCount64() - start);
            if (total > 0) {
                // The step that should have been reached by now. With the same total and n, 500
                // milliseconds give k = 200; a loop still at step 120 goes on from 201, so slow
                // painting costs steps and not time. The test of total above prevents a division
                // by zero when Delay is 0.
                const int64_t k = elapsed * n * 1000 / total;
                if (k > i) {
                    i = std::min(k, n);
                }
            }
        }
        // Skipping ahead can end the loop before the last step was drawn, and the pointer may have
        // been moved meanwhile, so the end position is checked and set once more.
        if (Pointer().x != x || Pointer().y != y) {
            _ui_set_mouse_position(x, y);
            FlushRepaints();
        }
    }
    // No pause when the pointer was already in place. In the action's case the distance decides,
    // as no steps were counted there.
    if (wait != 0 && moved > 0) {
        _ui_delay(kPauseStandard);
    }
    return 0;
}

int SetCursorPos(DBHandle desktop, int32_t x, int32_t y) {
    x = x == kUnset ? Int(desktop, uiattr::k_Width) / 2 : x;
    y = y == kUnset ? Int(desktop, uiattr::k_Height) / 2 : y;
    // Outside tutorial playback the program does not take the user's pointer away unless the
    // application's option word allows it.
    if (Parts(desktop) != nullptr && (Tutorial() || ui_global_option_get() == 0)) {
        // The pointer jumps without steps or repaints, unlike MoveCursor. The operation answers 0
        // whether or not the pointer was set, so a caller that must know has to ask for the
        // position.
        _ui_set_mouse_position(x, y);
    }
    return 0;
}

int desktop_record_target(DBHandle desktop) {
    if (Parts(desktop) == nullptr) {
        // The earlier record stays as it is when there is no display.
        return -1;
    }
    const win::Point p = Pointer();
    DBHandle target = DB_NULL_HANDLE;
    const ui_view_services& services = _ui_view_services();
    // The view layer may not have supplied this service; the target then stays null and the
    // position is still recorded.
    if (services.pointer_component != nullptr) {
        services.pointer_component(&target);
    }
    target = Live(target) ? _ui_krn_get_real_component(target) : DB_NULL_HANDLE;
    // The offset is taken from the component's corner: pointer 500, 300 over a component at 420,
    // 250 gives 80, 50. Without a component the corner counts as 0, 0, so the attributes hold the
    // plain screen position.
    int ox = 0;
    int oy = 0;
    if (Live(target)) {
        _ui_get_comp_screen_pos(target, &ox, &oy);
    }
    // Going through the unsigned type keeps a handle with its top bit set from being sign-extended
    // when it is widened to the attribute's word.
    Set(desktop, k_Target, intptr_t(uint32_t(Live(target) ? target : DB_NULL_HANDLE)));
    Set(desktop, k_TargetX, p.x - ox);
    Set(desktop, k_TargetY, p.y - oy);
    return 0;
}

DBHandle Target(DBHandle desktop) {
    // The component may have been destroyed since it was recorded, so the handle is checked on
    // each reading and a dead one counts as no target.
    const DBHandle target = DBHandle(uint32_t(_ui_attr_int_or(desktop, k_Target, int32_t(DB_NULL_HANDLE))));
    return Live(target) ? target : DB_NULL_HANDLE;
}

std::string NameOf(DBHandle key) {
    const char* name = Live(key) ? db_key_name(key) : nullptr;
    return name != nullptr ? name : "";
}

int ReplayMove(DBHandle desktop, DBHandle target, int32_t x, int32_t y) {
    // The flag keeps the target information operation from replacing the recorded values with
    // whatever the pointer happens to be over. desktop_post_callback clears it after the MOVE.
    Set(desktop, k_TargetDefined, 1);
    Set(desktop, k_Target, intptr_t(uint32_t(target)));
    Set(desktop, k_TargetX, x);
    Set(desktop, k_TargetY, y);
    if (target != DB_NULL_HANDLE) {
        MoveCursor(desktop, x, y, 0);
        _ui_delay(kPauseStandard);
    }
    return 0;
}

int AddComponent(DBHandle desktop, ui_krn_args* arguments) {
    // Name and class are taken off the list first; what remains from there on is the attribute
    // list, so nothing more may be read before the child is created. The caller gets success or
    // failure, not the child's handle.
    const char* name = static_cast<const char*>(arguments->next_pointer());
    const auto class_arg = reinterpret_cast<uintptr_t>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Desktop AddComponent: New component name is NULL");
        return -1;
    }
    if (class_arg == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Desktop AddComponent: New component class is NULL");
        return -1;
    }
    // The attribute list that follows goes to the creation, as for any other parent.
    const DBHandle child = containers_detail::CreateChildWithAttributes(desktop, name, class_arg, arguments);
    return child != DB_NULL_HANDLE ? 0 : -1;
}

int DeleteComponent(DBHandle desktop, const char* name) {
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Desktop DeleteComponent: Component name is NULL");
        return -1;
    }
    // Dialogs are searched before the desktop's own children, so a dialog wins when both have the
    // name. The desktop may be found by its own name too; it is excluded here so that it cannot be
    // destroyed by this operation.
    const DBHandle dialog = _ui_krn_global_device_hash_find(name);
    if (Live(dialog) && dialog != desktop) {
        // The interface's own destroy: it tells the dialog's users first and refuses a dialog whose
        // event loop runs.
        if (const auto destroy = _ui_krn_device_calls().destroy_device) {
            return destroy(name);
        }
        // The way taken when the device calls offer no destroy: the dialog is unmanaged first,
        // then its whole tree goes.
        _ui_krn_unmanage(dialog);
        return _ui_krn_destroy_sub_tree(dialog) == 0 ? 0 : -1;
    }
    if (_ui_krn_find_instance(desktop, name) != DB_NULL_HANDLE) {
        return _ui_krn_delete_component(desktop, name);
    }
    _ui_msg_error(UI_MSG_APPLICATION, "Desktop DeleteComponent: Failed to find component named '%s'", name);
    return -1;
}

// Answers with the work area of monitor 0 and stores it in the desktop's position and size
// attributes as well. Asking for the rectangle is thus what refreshes them, and SetCursorPos takes
// its middle from the size stored last.
void ScreenRect(DBHandle desktop, Rect* out) {
    ui_monitor_rect monitor{}, work{};
    _ui_get_monitor_rect(0, &monitor, &work, nullptr, nullptr);
    *out = {work.x, work.y, work.width, work.height};
    Set(desktop, uiattr::k_X, out->x);
    Set(desktop, uiattr::k_Y, out->y);
    Set(desktop, uiattr::k_Width, out->width);
    Set(desktop, uiattr::k_Height, out->height);
}

int _uint_desktop_create(DBHandle desktop);

int desktop_do_operation(DBHandle desktop, int operation, ui_krn_args* arguments) {
    // The display may come up after the kernel made the desktop.
    if (const ui_desktop_sysdep* display = DisplaySet()) {
        // Runs before each operation and costs little, since it returns at once when the parts
        // record is there.
        display->create(desktop);
    }
    switch (operation) {
    case kAddComponentOp:
        return AddComponent(desktop, arguments);
    case kDeleteComponentOp:
        return DeleteComponent(desktop, static_cast<const char*>(arguments->next_pointer()));
    case kClearAreaOp:
        return ClearArea(desktop);
    case kFillRectOp:
    case kFillRectsOp: {
        const auto* words = static_cast<const int32_t*>(arguments->next_pointer());
        const int count = operation == kFillRectOp ? 1 : arguments->next_int();
        // A null array with a negative count inverts the cached rectangles without changing the
        // cache. Called once it hides the feedback, called again it shows it; an ordinary fill or
        // clear in between would work from a cache that does not match the screen.
        if (operation == kFillRectsOp && words == nullptr && count < 0) {
            return FillRects(desktop, Cache(desktop));
        }
        const std::vector<Rect> rects = RectsFrom(words, std::max(0, count));
        // The cache is toggled even when there is no display to draw on, so
        // _ui_desktop_feedback_rects still tells what was filled. Filling the same rectangle a
        // second time removes it from both the cache and the screen.
        desktop_toggle_rect_cache(desktop, rects);
        return FillRects(desktop, rects);
    }
    case kDrawPointOp:
    case kDrawPointsOp:
    case kDrawLineOp:
    case kDrawLinesOp:
    case kDrawPolylineOp:
    case kDrawRectOp:
    case kDrawRectsOp:
    case kDrawEllipseOp:
    case kDrawEllipsesOp:
    case kFillEllipseOp:
    case kFillEllipsesOp:
    case kDrawPolygonOp:
    case kFillPolygonOp:
        return desktop_draw(desktop, operation, arguments);
    case kDrawArcOp:
    case kDrawArcsOp:
    case kFillArcOp:
    case kFillArcsOp:
        return DrawArcs(desktop, operation, arguments);
    case kDragDropIndicatorOp: {
        const auto* r = static_cast<const int32_t*>(arguments->next_pointer());
        const int kind = arguments->next_int();
        // The rectangle is required even for the kinds that repeat the last mark and do not use
        // its numbers.
        return r != nullptr ? DragDropIndicator(desktop, r[0], r[1], r[2], r[3], kind) : -1;
    }
    case kRubberBandOp: {
        const auto* r = static_cast<const int32_t*>(arguments->next_pointer());
        const int thickness = arguments->next_int();
        return r != nullptr ? RubberBand(desktop, r[0], r[1], r[2], r[3], thickness) : -1;
    }
    case kGetCursorPosOp: {
        auto* out = static_cast<int32_t*>(arguments->next_pointer());
        if (out != nullptr) {
            const win::Point p = Pointer();
            out[0] = p.x;
            out[1] = p.y;
        }
        return 0;
    }
    case kSetCursorPosOp: {
        // x is taken into a variable first because C++ does not fix the order in which call
        // arguments are evaluated; two reads in one call could swap the coordinates. The other
        // operations with several values follow the same rule.
        const int x = arguments->next_int();
        return SetCursorPos(desktop, x, arguments->next_int());
    }
    case kMoveCursorOp: {
        const int x = arguments->next_int();
        const int y = arguments->next_int();
        return MoveCursor(desktop, x, y, arguments->next_int());
    }
    case kGetCursorPathOp: {
        auto* start = static_cast<int32_t*>(arguments->next_pointer());
        auto* end = static_cast<int32_t*>(arguments->next_pointer());
        int32_t* path = nullptr;
        // Fails until a MoveCursor has run with a DELAY action set, because only that way stores
        // the four words. Either output may be null.
        if (_ui_attr_retrieve(desktop, uiattr::k_CursorPos, &path) != 4 || path == nullptr) {
            return -1;
        }
        if (start != nullptr) {
            start[0] = path[0], start[1] = path[1];
        }
        if (end != nullptr) {
            end[0] = path[2], end[1] = path[3];
        }
        return 0;
    }
    // For the desktop the three questions have one answer, the work area in screen coordinates.
    case kGetScreenRectOp:
    case kGetComponentRectOp:
    case kGetCompScreenRectOp: {
        auto* out = static_cast<int32_t*>(arguments->next_pointer());
        if (out != nullptr) {
            Rect r{};
            ScreenRect(desktop, &r);
            out[0] = r.x, out[1] = r.y, out[2] = r.width, out[3] = r.height;
        }
        return 0;
    }
    case kGetComponentSizeOp:
    case kGetScreenPosOp:
    case kGetComponentPosOp: {
        auto* first = static_cast<int32_t*>(arguments->next_pointer());
        auto* second = static_cast<int32_t*>(arguments->next_pointer());
        Rect r{};
        ScreenRect(desktop, &r);
        const bool size = operation == kGetComponentSizeOp;
        if (first != nullptr) {
            *first = size ? r.width : r.x;
        }
        if (second != nullptr) {
            *second = size ? r.height : r.y;
        }
        return 0;
    }
    case kGetScreenRectsOp: {
        auto* count = static_cast<int32_t*>(arguments->next_pointer());
        auto** screens = static_cast<ui_monitor_rect**>(arguments->next_pointer());
        auto** works = static_cast<ui_monitor_rect**>(arguments->next_pointer());
        ui_monitor_rect all[UI_MAX_MONITORS] = {};
        ui_monitor_rect areas[UI_MAX_MONITORS] = {};
        // The return value counts the monitors found; array entries beyond it keep the zeros they
        // were initialized with.
        const int found = _ui_get_monitors(all, areas, nullptr);
        // Arrays of 32 rectangles for the caller, who frees them.
        for (auto [out, from] : {std::pair{screens, all}, std::pair{works, areas}}) {
            if (out != nullptr) {
                *out = static_cast<ui_monitor_rect*>(getmem(int32_t(sizeof all)));
                if (*out != nullptr) {
                    // The whole array is copied whatever the count, so the caller can read each of
                    // its entries, the unused ones being zero. A null output pointer skips that
                    // array without an allocation.
                    std::memcpy(*out, from, sizeof all);
                }
            }
        }
        if (count != nullptr) {
            *count = found;
        }
        return 0;
    }
    case kGetTargetInfoOp: {
        char** dialog_out = static_cast<char**>(arguments->next_pointer());
        char** name_out = static_cast<char**>(arguments->next_pointer());
        auto* point = static_cast<int32_t*>(arguments->next_pointer());
        // Outside a MOVE no target is fixed, so the question is answered for the pointer's present
        // place. During one, the recorded target is reported even if the pointer has moved on.
        if (Int(desktop, k_TargetDefined) == 0) {
            desktop_record_target(desktop);
        }
        const DBHandle target = Target(desktop);
        const DBHandle owner = Live(target) ? _ui_krn_get_device(target) : DB_NULL_HANDLE;
        // Both names are given or neither: a component without a name or without a living dialog
        // yields two empty texts. The point is filled in regardless.
        const bool named = Live(target) && Live(owner) && !NameOf(target).empty();
        if (dialog_out != nullptr) {
            *dialog_out = _ui_attr_copy_text(named ? NameOf(owner).c_str() : "");
        }
        if (name_out != nullptr) {
            *name_out = _ui_attr_copy_text(named ? NameOf(target).c_str() : "");
        }
        if (point != nullptr) {
            point[0] = Int(desktop, k_TargetX);
            point[1] = Int(desktop, k_TargetY);
        }
        return 0;
    }
    case kReplayActionOp:
    case kActionAnswerOp: {
        // Other actions go to the superclass with the arguments untouched.
        va_list storage;
        // Reading from a copy leaves the caller's list at its start, which the superclass needs if
        // the action turns out not to be the desktop's.
        ui_krn_args copy = arguments->fork(&storage);
        const int action = copy.next_int();
        // Here 1 means not handled; the handled cases below set another result.
        int result = 1;
        if (operation == kReplayActionOp && action == UI_MOVE_ACTION) {
            const auto target = DBHandle(uint32_t(copy.next_int()));
            const int x = copy.next_int();
            result = ReplayMove(desktop, target, x, copy.next_int());
        } else if (operation == kActionAnswerOp && (action == UI_MOVE_ACTION || action == UI_POWER_ACTION)) {
            if (auto* out = static_cast<int32_t*>(copy.next_pointer()); out != nullptr) {
                *out = 0;
            }
            result = 0;
        }
        // The copied list must be closed before either way out, and only when the arguments came
        // from a variable argument list, since otherwise storage was not started.
        if (arguments->over_list()) {
            va_end(storage);
        }
        if (result != 1) {
            return result;
        }
        break;
    }
    // Accepted without effect, so the superclass does not get to run them on the desktop.
    case kActivateDialogOp:
    case kRedrawComponentOp:
        return 0;
    default:
        break;
    }
    return super.do_operation != nullptr ? super.do_operation(desktop, operation, arguments) : -1;
}

// Turns the system's power message into the attribute values 1 to 5 and runs the POWER action: 1
// and 2 for a suspend request (2 when the user may be asked), 3 for the suspend itself, 4 for an
// automatic resume, 5 for the other resumes. Other events get the default handling.
win::Lresult _uint_desktop_power_proc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    const DBHandle desktop = _ui_krn_get_desktop();
    int state = 0;
    switch (wp) {
    case win::PBT_APMQUERYSUSPEND:
        state = (lp & 1) != 0 ? 2 : 1;
        break;
    case win::PBT_APMSUSPEND:
        state = 3;
        break;
    case win::PBT_APMRESUMECRITICAL:
    case win::PBT_APMRESUMESUSPEND:
        state = 5;
        break;
    case win::PBT_APMRESUMEAUTOMATIC:
        state = 4;
        break;
    default:
        return win::DefWindowProcW(window, message, wp, lp);
    }
    if (!Live(desktop)) {
        return win::DefWindowProcW(window, message, wp, lp);
    }
    if (state == 2) {
        // The user may be asked: a press ends a drag or menu in progress first, but only in a window of
        // this program; no input goes to another program's window.
        const win::Hwnd foreground = win::GetForegroundWindow();
        if (foreground != nullptr && win::GetWindowThreadProcessId(foreground, nullptr) == win::GetCurrentThreadId()) {
            win::SendNotifyMessageW(foreground, win::WM_LBUTTONDOWN, 0, 0);
        }
    }
    // Stored before the action runs, so that its code can read which event it was called for.
    Set(desktop, uiattr::k_PowerState, state);
    _ui_krn_callback(desktop, UI_POWER_ACTION);
    // Before a suspend the queued actions are worked off here, because the system may go to sleep
    // once this procedure returns. After a resume they can wait for the ordinary loop. A result of
    // 0 from the queue ends the loop even if actions are still counted as pending.
    if (state != 4 && state != 5) {
        while (_ui_krn_actions_pending() > 0 && _ui_krn_process_queued_action() != 0) {
        }
    }
    if (wp == win::PBT_APMQUERYSUSPEND) {
        // The action refuses the suspend by changing the power state attribute. If it was called
        // with 2 and the attribute still holds 2, the request is granted; another value there
        // denies it.
        return Int(desktop, uiattr::k_PowerState) == state ? 1 : win::BROADCAST_QUERY_DENY;
    }
    return win::DefWindowProcW(window, message, wp, lp);
}

// The native part with a display: the desktop window twice.
int _uint_desktop_create(DBHandle desktop) {
    // An existing record means the work is done. This keeps the repeated calls from
    // desktop_do_operation from adding the power handler again.
    if (_uint_window_driver() == nullptr || Parts(desktop) != nullptr) {
        return 0;
    }
    // Static, so the record outlives this call; Parts hands its address to the drawing code later.
    static win::Hwnd parts[3];
    parts[0] = win::GetDesktopWindow();
    parts[1] = nullptr;
    parts[2] = parts[0];
    _ui_attr_modify(desktop, uiattr::k_ClassParts, intptr_t(parts), 0);
    return _uint_app_window_add_handler(win::WM_POWERBROADCAST, _uint_desktop_power_proc) < 0 ? -1 : 0;
}

// The class level's reaction to a changed attribute: drawing switched back on shows and raises the
// mapped dialogs' windows together. 0.
int _uint_desktop_attr_changed(DBHandle desktop, int attribute) {
    // Reads the new value back from the attribute, so it has to run after the change was stored.
    // Switching drawing off needs no work here.
    if (attribute != uiattr::k_Redraw || Int(desktop, uiattr::k_Redraw) == 0) {
        return 0;
    }
    DBHandle* devices = nullptr;
    const int count = _ui_krn_get_device_list(&devices);
    std::vector<uiNativeWindow*> windows;
    for (int i = 0; i < count && devices != nullptr; ++i) {
        const DBHandle device = devices[i];
        int32_t mapped = 0;
        // Only dialogs that are alive, managed and mapped qualify; showing the others would bring
        // up windows that are meant to be hidden.
        if (!Live(device) || _ui_krn_is_managed(device) != 1 ||
            _ui_krn_class_inquire(device, uiattr::kMapped, &mapped, 0) != 0 || mapped == 0) {
            continue;
        }
        void* info = nullptr;
        win::Hwnd hwnd = nullptr;
        void* view = nullptr;
        uiNativeWindow* window = nullptr;
        // The dialog is asked for its native window, and the handle is then looked up among the
        // toolkit's windows. A dialog whose window does not exist or is not known there is left
        // out.
        if (_ui_krn_do_operation_v(device, kDependentInfoOp, &info, &hwnd, &view) == 0 && hwnd != nullptr &&
            win::IsWindow(hwnd) != 0 && _uint_window_from_handle(hwnd, &window) == 1 && window != nullptr) {
            windows.push_back(window);
        }
    }
    // The device list is a block for the caller to free, and it is no longer needed once the
    // windows are collected.
    freemem(devices);
    if (!windows.empty()) {
        _uint_window_show_many(windows.data(), int(windows.size()), 0, 1);
    }
    return 0;
}

// The display level's entry 1: Bitmap and Label are only stored.
int StoredOnly(DBHandle, int) {
    return 0;
}

const ui_desktop_sysdep* DisplaySet() {
    static constexpr ui_desktop_sysdep kWindows{_uint_desktop_create, StoredOnly,
                                                _uint_desktop_get_screen_gc};
    return _ui_sysdep_level() == 2 ? &kWindows : nullptr;
}

const ui_desktop_sysdep* ClassSet() {
    // Only entry 1 is filled, so the other two must not be called through this set.
    static constexpr ui_desktop_sysdep kViews{nullptr, _uint_desktop_attr_changed, nullptr};
    return _ui_sysdep_class_level() == UI_VIEW_LEVEL ? &kViews : nullptr;
}

// A result of -1 tells the drawing functions that there is no display level; they then leave the
// screen alone and still report success.
int ScreenGc(DBHandle desktop, const win::Rect* box, ScreenDc* screen) {
    const ui_desktop_sysdep* display = DisplaySet();
    return display != nullptr ? display->get_screen_gc(desktop, box, screen) : -1;
}

// The native step of a change: the display level's entry 1 for Bitmap and Label, the class level's
// for the rest.
ui_genclass_after_fn AttrChangedStep(int attribute) {
    const ui_desktop_sysdep* set =
        attribute == uiattr::kBitmap || attribute == uiattr::kLabel ? DisplaySet() : ClassSet();
    return set != nullptr ? set->attr_changed : nullptr;
}

int desktop_modify(DBHandle desktop, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case uiattr::k_Redraw: {
        // Only a change reaches the class level's step.
        const bool was_on = Int(desktop, uiattr::k_Redraw) != 0;
        // Compared as on or off and not by value: changing the attribute from 1 to 2 stores the 2
        // but does not show the windows again.
        const bool now_on = value != 0;
        return _ui_genclass_modify(desktop, attribute, value, count, nullptr, nullptr, nullptr,
                                   was_on != now_on ? AttrChangedStep(attribute) : nullptr);
    }
    // Focus is not stored. Setting it activates the named dialog, and asking for it looks up the
    // current focus in desktop_inquire.
    case uiattr::kFocus: {
        const char* name = reinterpret_cast<const char*>(value);
        if (name == nullptr || name[0] == '\0') {
            return -1;
        }
        const DBHandle dialog = _ui_krn_global_device_hash_find(name);
        void* parts = nullptr;
        // The dialog must exist, must not be the desktop and must already have its native parts,
        // because there is nothing to activate before that. An empty name fails without a message,
        // an unsuitable dialog with one.
        if (!Live(dialog) || dialog == desktop || _ui_attr_retrieve(dialog, uiattr::k_ClassParts, &parts) < 0 ||
            parts == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot set %s on to ", "Focus");
            return -1;
        }
        return _ui_krn_do_operation_v(dialog, kActivateDialogOp);
    }
    // Can only be asked for; the value comes from the current event.
    case uiattr::k_KeyPressed:
        return -1;
    // Zero and negative values are ignored and still reported as success, so the previous pace
    // stays in force.
    case uiattr::kDelay:
        if (value <= 0) {
            return 0;
        }
        break;
    case uiattr::kAcceleratorCode: {
        // The old key has to be removed before the new code is stored, as its value would be lost
        // afterwards. The key is then entered from the attribute and not from the argument, so if
        // storing fails the code still in force is registered again.
        if (const int32_t key = Int(desktop, uiattr::kAcceleratorCode); key != 0) {
            _ui_krn_remove_accelerator(desktop, uint32_t(key));
        }
        const int result = _ui_genclass_modify(desktop, attribute, value, count, nullptr, nullptr, nullptr, nullptr);
        _ui_krn_set_accelerator(desktop, uint32_t(Int(desktop, uiattr::kAcceleratorCode)));
        return result;
    }
    default:
        break;
    }
    return _ui_genclass_modify(desktop, attribute, value, count, nullptr, nullptr, nullptr,
                               AttrChangedStep(attribute));
}

int desktop_modify_notify(DBHandle desktop, int attribute) {
    return _ui_genclass_modify_notify(desktop, attribute, AttrChangedStep(attribute));
}

int desktop_inquire(DBHandle desktop, int attribute, void* value, int* count) {
    // These two answers are worked out at the moment of asking. The text for Focus is a new copy,
    // and an empty one when nothing has the focus.
    if (attribute == uiattr::k_KeyPressed) {
        *static_cast<int32_t*>(value) = int32_t(_uint_event_to_key_code(nullptr));
        return 0;
    }
    if (attribute == uiattr::kFocus) {
        DBHandle device = _ui_get_focus_device();
        // When no device has the focus, the device of the component that has it is used.
        if (!Live(device)) {
            const DBHandle focus = _ui_get_focus_component();
            device = Live(focus) ? _ui_krn_get_device(focus) : DB_NULL_HANDLE;
        }
        *static_cast<char**>(value) = _ui_attr_copy_text(NameOf(device).c_str());
        return 0;
    }
    if (_ui_genclass_inquire(desktop, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s", "desktop_inquire",
                      _ui_attr_name_text(desktop, attribute));
        return -1;
    }
    return 0;
}

int desktop_post_callback(DBHandle desktop, int action, int result) {
    if (action == UI_MOVE_ACTION) {
        // Ends the life of the fixed target: the next question about it looks under the pointer
        // again.
        Set(desktop, k_TargetDefined, 0);
    }
    return super.post_callback != nullptr ? super.post_callback(desktop, action, result) : 0;
}

int desktop_accelerator(DBHandle desktop, int) {
    // The order matters. The target is recorded at the moment the key is pressed, the flag then
    // holds it in place, and only after that does the action run and ask for it.
    desktop_record_target(desktop);
    Set(desktop, k_TargetDefined, 1);
    _ui_krn_callback(desktop, UI_MOVE_ACTION);
    return 0;
}

// The recorded target of a MOVE: its dialog's and its own name, then its offset in thousandths of its size.
int desktop_write_move(DBHandle desktop) {
    const ui_desktop_move move = _ui_desktop_move_values(desktop);
    ui_trail_value names;
    names.type = 0x103;
    names.texts = {move.dialog, move.component};
    names.count = 2;
    ui_trail_value position;
    position.type = 0x101;
    position.ints = {move.x_per_mille, move.y_per_mille};
    position.count = 2;
    // Names go first and the position second; desktop_read_trail_data reads them in the same order
    // and with the same two type numbers, so the two functions must change together.
    if (_ui_trail_write_value_by_type(names, names.type, 1, 0) != 0) {
        return -1;
    }
    return _ui_trail_write_value_by_type(position, position.type, 0, 1);
}

int desktop_write_trail_data(DBHandle desktop, void* data) {
    // The data word is the action number itself and not a pointer to something.
    if (int(intptr_t(data)) != UI_MOVE_ACTION) {
        return super.write_trail_data != nullptr ? super.write_trail_data(desktop, data) : -1;
    }
    return desktop_write_move(desktop);
}

int desktop_read_trail_data(DBHandle desktop, intptr_t word1, intptr_t word2) {
    if (int(word1) != UI_MOVE_ACTION) {
        return super.read_trail_data != nullptr ? super.read_trail_data(desktop, word1, word2) : 0;
    }
    const auto* cursor = reinterpret_cast<const char16_t*>(word2);
    ui_trail_value names;
    ui_trail_value position;
    // The cursor is passed by address, so that the second read goes on where the first one
    // stopped.
    if (_ui_trail_read_value_by_type(&names, &cursor, 0x103) < 0 ||
        _ui_trail_read_value_by_type(&position, &cursor, 0x101) < 0) {
        return -1;
    }
    // Values that were read but hold too few entries are passed over as success; only a failed
    // read is an error.
    if (names.texts.size() < 2 || position.ints.size() < 2) {
        return 0;
    }
    return _ui_desktop_apply_move(desktop, {names.texts[0], names.texts[1], position.ints[0], position.ints[1]});
}

int desktop_destroy(DBHandle desktop, intptr_t word) {
    // The feedback must be inverted away while the parts record still exists, since FillRects does
    // nothing without it. Only then are the cache and the record cleared and the superclass's
    // destroy run.
    FillRects(desktop, Cache(desktop));
    CacheStore().clear();
    _ui_attr_modify(desktop, uiattr::k_ClassParts, 0, 0);
    const int result = super.destroy != nullptr ? super.destroy(desktop, word) : 0;
    // Its own device: the shortcuts that hold in every dialog are entered in its table.
    _ui_krn_delete_shortcut_table(desktop);
    return result;
}

// Reports success without changing anything, because the desktop's size comes from the screen; the
// superclass's resize does not run either.
int desktop_resize(DBHandle, int, int, int, int) {
    return 0;
}

// The kernel sets its desktop up as its own device once it is made and its shortcut table exists.
int desktop_init_instance(DBHandle, DBHandle desktop, const char*) {
    // Only the kernel's desktop is set up. While the kernel has none registered yet, the instance
    // being made is taken for it; a further one is left as it is, with success.
    if (desktop != _ui_krn_get_desktop() && _ui_krn_get_desktop() != DB_NULL_HANDLE) {
        return 0;
    }
    // A label the application has set is kept. An empty one is replaced by the application's title
    // or, if that is empty too, by the product prefix.
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(desktop, uiattr::kLabel));
    if (label == nullptr || label[0] == 0) {
        const char* title = app_title_get();
        const char16_t* wide = _ui_scratch_to_wide(title[0] != 0 ? title : get_product_prefix());
        if (wide != nullptr) {
            _ui_attr_modify(desktop, uiattr::kLabel, reinterpret_cast<intptr_t>(wide), 0);
        }
    }
    const ui_desktop_sysdep* display = DisplaySet();
    const int result = display != nullptr ? display->create(desktop) : 0;
    // The class default did not pass through desktop_modify, so the key has to be registered here.
    // A code of 0 means that there is none.
    if (const int32_t key = Int(desktop, uiattr::kAcceleratorCode); key != 0) {
        _ui_krn_set_accelerator(desktop, uint32_t(key));
    }
    return result;
}

const ui_class_attr_name kNames[] = {
    {k_TargetDefined, "_TargetDefined"}, {k_Target, "_Target"},         {k_TargetX, "_TargetX"},
    {k_TargetY, "_TargetY"},             {k_RectangleCache, "_RectangleCache"}, {UI_ATTR_NONE, nullptr},
};

// The values a new desktop starts from, closed by the UI_ATTR_NONE row. The target starts as the
// null handle, the size as -1 until ScreenRect stores a real one, and Delay as 4000, which is four
// seconds for crossing the larger side of the screen.
const ui_attr_default kDefaults[] = {
    {k_TargetDefined, 0},
    {k_Target, ui_default_no_handle},
    {k_TargetX, 0},
    {k_TargetY, 0},
    {uiattr::kAttachLeft, 1},
    {uiattr::kAttachTop, 1},
    {uiattr::kAttachRight, 1},
    {uiattr::kAttachBottom, 1},
    {uiattr::kLeftOffset, 0},
    {uiattr::kTopOffset, 0},
    {uiattr::kRightOffset, 0},
    {uiattr::kBottomOffset, 0},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::kLineStyle, 0},
    {uiattr::kLineWidth, 1},
    {uiattr::kFillMode, 0},
    {uiattr::kArcDirection, 0},
    {uiattr::kArcFillMode, 0},
    {uiattr::kPolygonFillMode, 0},
    {uiattr::kAccelerator, ui_default_empty_wide},
    {uiattr::kAcceleratorCode, 0x30F0000},
    {uiattr::k_CursorPos, 0},
    {uiattr::k_PowerState, 0},
    {uiattr::kDelay, 4000},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_Redraw, 1},
    {uiattr::kLabel, ui_default_empty_wide},
    {uiattr::kBitmap, reinterpret_cast<intptr_t>("Ulmar logo image")},
    // The desktop is set up as its own device: its layout holds what the kernel keeps on a device.
    {uiattr::k_PopupAncestor, ui_default_no_handle},
    {uiattr::k_FocusFollowsPointer, 0},
    {uiattr::k_ResSearchId, 0},
    {uiattr::k_ShortcutTable, 0},
    {uiattr::k_HashTable, 0},
    {UI_ATTR_NONE, 0},
};

// Handed over with its length, so unlike the two tables above it has no closing entry. The target
// attributes are left out of it.
const int32_t kApplication[] = {
    uiattr::kLineStyle,     uiattr::kLineWidth,       uiattr::kFillMode,     uiattr::kArcDirection,
    uiattr::kArcFillMode,   uiattr::kPolygonFillMode, uiattr::kAccelerator,  uiattr::kAcceleratorCode,
    uiattr::k_PowerState,   uiattr::kDelay,           uiattr::kFocus,        uiattr::kValidDropSite,
    uiattr::kValidDropTypes, uiattr::kModalOverride,  uiattr::k_Redraw,      uiattr::kLabel,
    uiattr::kBitmap,        uiattr::k_KeyPressed,
};

} // namespace

// Gives a copy of the cache as plain words, four to a rectangle, in the order x, y, width, height.
std::vector<int32_t> _ui_desktop_feedback_rects() {
    std::vector<int32_t> words;
    for (const Rect& r : CacheStore()) {
        words.insert(words.end(), {r.x, r.y, r.width, r.height});
    }
    return words;
}

ui_desktop_move _ui_desktop_move_values(DBHandle desktop) {
    ui_desktop_move move;
    const DBHandle target = Target(desktop);
    if (target == DB_NULL_HANDLE) {
        return move;
    }
    move.dialog = NameOf(_ui_krn_get_device(target));
    move.component = NameOf(target);
    const int64_t w = Int(target, uiattr::k_Width);
    const int64_t h = Int(target, uiattr::k_Height);
    // The offset becomes a share of the component's size, so it fits a component of another size
    // on replay: 80 in a width of 320 is 250, which gives 160 at 640. The division cuts off, so at
    // a width of 321 the same 80 becomes 249 and comes back as 79. A size of 0 or less gives 0.
    move.x_per_mille = w > 0 ? int32_t(int64_t(Int(desktop, k_TargetX)) * 1000 / w) : 0;
    move.y_per_mille = h > 0 ? int32_t(int64_t(Int(desktop, k_TargetY)) * 1000 / h) : 0;
    return move;
}

int _ui_desktop_apply_move(DBHandle desktop, const ui_desktop_move& move) {
    DBHandle target = DB_NULL_HANDLE;
    if (!move.dialog.empty() && !move.component.empty()) {
        const DBHandle device = _ui_krn_global_device_hash_find(move.dialog.c_str());
        // Equal names mean that the dialog itself was the target, so it is not searched for among
        // its own children. A dialog that no longer exists leaves the target null, and the offsets
        // then become 0.
        target = Live(device) ? (move.dialog == move.component ? device
                                                               : _ui_krn_find_instance(device, move.component.c_str()))
                              : DB_NULL_HANDLE;
    }
    const int64_t w = Live(target) ? Int(target, uiattr::k_Width) : 0;
    const int64_t h = Live(target) ? Int(target, uiattr::k_Height) : 0;
    const int32_t x = w > 0 ? int32_t(int64_t(move.x_per_mille) * w / 1000) : 0;
    const int32_t y = h > 0 ? int32_t(int64_t(move.y_per_mille) * h / 1000) : 0;
    // Tutorial playback goes through ReplayMove, which also drives the pointer when there is a
    // target. Otherwise only the record is filled in and the pointer stays where the user has it.
    if (Tutorial()) {
        return ReplayMove(desktop, Live(target) ? target : DB_NULL_HANDLE, x, y);
    }
    Set(desktop, k_TargetDefined, 1);
    Set(desktop, k_Target, intptr_t(uint32_t(Live(target) ? target : DB_NULL_HANDLE)));
    Set(desktop, k_TargetX, x);
    Set(desktop, k_TargetY, y);
    return 0;
}

int _ui_desktop_get_methods(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation,
                            ui_inst_methods* methods) {
    // Names, defaults and application attributes come first. If that fails no method slot has been
    // touched, and the class keeps what it inherited.
    if (_ui_container_class_setup(class_key, kNames, kDefaults, kApplication, int(std::size(kApplication)),
                                  "_ui_desktop_get_methods") != 0) {
        return -1;
    }
    // Must come before the assignments below. Copied later, super would hold the desktop's own
    // methods, and a call passed on through it would come back to itself without end. Slots not
    // assigned here keep the superclass's methods.
    super = *methods;
    creation->init_instance = desktop_init_instance;
    methods->modify_notify = desktop_modify_notify;
    methods->modify = desktop_modify;
    methods->inquire = desktop_inquire;
    methods->do_operation = desktop_do_operation;
    methods->post_callback = desktop_post_callback;
    methods->destroy = desktop_destroy;
    methods->resize = desktop_resize;
    methods->accelerator = desktop_accelerator;
    methods->write_trail_data = desktop_write_trail_data;
    methods->read_trail_data = desktop_read_trail_data;
    return 0;
}
