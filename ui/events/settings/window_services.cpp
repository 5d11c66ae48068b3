/*
 * Puts the toolkit's own rules around native window calls: showing and hiding with animation,
 * window regions, the mouse capture, input-method placement and the redrawing of a component's
 * area. The state kept here is a registry of window procedures and class atoms and two lookup
 * functions installed from outside, which answer "nothing" until they are set. Settings hooks are
 * fetched anew at each use and may be null. Regions created here for queries and input contexts
 * obtained here are given back before the function returns.
 */
#include "ui/events/settings/window_services.h"

#include "platform/win/ime.h"
#include "platform/win/input.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/theme.h"
#include "ui/native/base/window_services.h"

#include <algorithm>
#include <vector>

namespace {

namespace win = plat::win;

// Raised when the capture is requested while no window holds it.
constexpr int kGrabSetAction = 51;
// Raised at each call to release, whether or not a window held the capture.
constexpr int kGrabRemovedAction = 52;

// Sorted without duplicates, searched by halves.
template <typename T> struct SortedSet {
    // Must stay in ascending order, because Has relies on it; add through Insert only.
    std::vector<T> items;
    void Insert(T item) {
        const auto at = std::lower_bound(items.begin(), items.end(), item);
        // The end is tested first, as it cannot be read. With {3, 7}, inserting 7 finds it and
        // stops, while inserting 5 also lands on 7 and goes in before it.
        if (at == items.end() || *at != item) {
            items.insert(at, item);
        }
    }
    bool Has(T item) const { return std::binary_search(items.begin(), items.end(), item); }
};

// Built on first use, so a registration made during static initialisation finds it ready.
// Procedures are stored as integers to give them a well-defined order.
SortedSet<uintptr_t>& Procedures() {
    static SortedSet<uintptr_t> set;
    return set;
}

SortedSet<win::Atom>& Atoms() {
    static SortedSet<win::Atom> set;
    return set;
}

// A failed query counts as off, which covers a missing library too.
bool CompositionOn() {
    win::Bool on = 0;
    return _uint_dwm_is_composition_enabled(&on) == 0 && on != 0;
}

void GlobalAction(int action) {
    if (_ui_settings_hooks().global_action != nullptr) {
        _ui_settings_hooks().global_action(action);
    }
}

} // namespace

// Animates through the system only when nothing stands against it; otherwise the window is shown
// or hidden in one step. Child and layered windows take the direct way, and so does a window with
// its own region while composition is on.
win::Bool _uint_animate_window(win::Hwnd window, win::Dword time_ms, win::Dword flags) {
    const auto style = win::Dword(win::GetWindowLongPtrW(window, win::GWL_STYLE));
    const auto ex_style = win::Dword(win::GetWindowLongPtrW(window, win::GWL_EXSTYLE));
    bool at_once = (style & win::WS_CHILD) != 0 || (ex_style & win::WS_EX_LAYERED) != 0;
    if (!at_once && CompositionOn()) {
        const win::Hrgn probe = win::CreateRectRgn(0, 0, 0, 0);
        // Any answer but ERROR_REGION means that the window has a region. The probe only receives
        // a copy.
        at_once = win::GetWindowRgn(window, probe) != win::ERROR_REGION;
        win::DeleteObject(probe);
    }
    if (!at_once) {
        return win::AnimateWindow(window, time_ms, flags);
    }
    // Read before ShowWindow changes it, since the answer depends on the earlier state.
    const bool was_visible = win::IsWindowVisible(window) != 0;
    if ((flags & win::AW_HIDE) != 0) {
        win::ShowWindow(window, win::SW_HIDE);
    } else {
        win::ShowWindow(window,
                        (flags & win::AW_ACTIVATE) != 0 ? win::SW_SHOWNORMAL : win::SW_SHOWNOACTIVATE);
    }
    return was_visible ? 0 : 1;
}

// The caller gives the region away: it is either deleted here or handed to SetWindowRgn, so it
// must not be used afterwards.
int _uint_set_window_region(win::Hwnd window, win::Hrgn region, win::Bool redraw) {
    const win::Hrgn current = win::CreateRectRgn(0, 0, 0, 0);
    const bool has_region = win::GetWindowRgn(window, current) != win::ERROR_REGION;
    int answer = 0;
    if (region == nullptr) {
        // With no region to remove, this answers success without a native call and so without a
        // redraw.
        answer = has_region ? win::SetWindowRgn(window, nullptr, redraw) : 1;
    } else if (has_region && win::EqualRgn(current, region)) {
        // The same region again: nothing changes, but the region is still consumed.
        win::DeleteObject(region);
        answer = 1;
    } else {
        win::Rect box;
        win::Rect client;
        const bool child = (win::Dword(win::GetWindowLongPtrW(window, win::GWL_STYLE)) & win::WS_CHILD) != 0;
        // True when the region is one plain rectangle equal to the client area. For a child window
        // with a 200 by 100 client area, a region (0, 0, 200, 100) cuts nothing off, so any old
        // region is removed instead; (0, 0, 50, 50) is set as given.
        const bool whole = win::GetRgnBox(region, &box) == win::SIMPLEREGION &&
                           win::GetClientRect(window, &client) && box.left == client.left &&
                           box.top == client.top && box.right == client.right && box.bottom == client.bottom;
        if (whole && child) {
            win::DeleteObject(region);
            answer = has_region ? win::SetWindowRgn(window, nullptr, redraw) : 1;
        } else {
            answer = win::SetWindowRgn(window, region, redraw);
        }
    }
    // This is a copy that GetWindowRgn filled, not the window's own region, so it is deleted on
    // every path.
    win::DeleteObject(current);
    return answer;
}

int _uint_get_window_region(win::Hwnd window, win::Hrgn region) {
    return win::GetWindowRgn(window, region);
}

// The procedure is entered even when atom is 0, which stands for no class. Repeated registration
// changes nothing.
void _ui_register_window_class_proc(win::WndProc procedure, win::Atom atom) {
    Procedures().Insert(reinterpret_cast<uintptr_t>(procedure));
    if (atom != 0) {
        Atoms().Insert(atom);
    }
}

int _ui_is_toolkit_window_proc(win::WndProc procedure) {
    return procedure != nullptr && Procedures().Has(reinterpret_cast<uintptr_t>(procedure)) ? 1 : 0;
}

int _ui_is_toolkit_window_class(win::Atom atom) {
    return atom != 0 && Atoms().Has(atom) ? 1 : 0;
}

namespace {
ui_view_window_lookup_fn view_window_lookup = nullptr;
}

// Replaces the earlier function; null turns the lookup off.
void _ui_set_view_window_lookup(ui_view_window_lookup_fn lookup) {
    view_window_lookup = lookup;
}

// Without an installed function the answer is 0 and component is not written.
int _ui_view_window_lookup(win::Hwnd window, DBHandle* component) {
    return view_window_lookup != nullptr ? view_window_lookup(window, component) : 0;
}

namespace {
ui_view_point_lookup_fn view_point_lookup = nullptr;
}

void _ui_set_view_point_lookup(ui_view_point_lookup_fn lookup) {
    view_point_lookup = lookup;
}

DBHandle _ui_view_point_component(win::Hwnd window, int x, int y) {
    return view_point_lookup != nullptr ? view_point_lookup(window, x, y) : DB_NULL_HANDLE;
}

// The null test matters: GetCapture gives null when no window of the thread has the capture, which
// would otherwise match a null window.
int _uint_has_capture(win::Hwnd window) {
    return window != nullptr && win::GetCapture() == window ? 1 : 0;
}

win::Hwnd _uint_set_capture(win::Hwnd window) {
    // With popup autoclose off the capture is not taken; the present holder is merely read, and
    // the grab action still follows if there is none.
    const win::Hwnd previous = _ui_get_popup_autoclose() != 0 ? win::SetCapture(window) : win::GetCapture();
    if (previous == nullptr) {
        GlobalAction(kGrabSetAction);
    }
    return previous;
}

int _uint_release_capture() {
    // With autoclose off nothing was captured through this code, so nothing is released and the
    // answer is 1.
    const int answer = _ui_get_popup_autoclose() != 0 ? int(win::ReleaseCapture()) : 1;
    GlobalAction(kGrabRemovedAction);
    return answer;
}

int _uint_ime_get_composition(win::Hwnd window, char16_t* buffer, int characters) {
    const win::Himc context = win::ImmGetContext(window);
    if (context == nullptr) {
        return -1;
    }
    // The size is given and returned in bytes, two per character. A negative size is turned into
    // 0, which only asks for the length.
    const int32_t bytes = win::ImmGetCompositionStringW(context, win::GCS_COMPSTR, buffer,
                                                        win::Dword(characters > 0 ? characters : 0) * 2);
    win::ImmReleaseContext(window, context);
    if (bytes < 0) {
        return -1;
    }
    if (buffer != nullptr && characters > 0) {
        // With room for 10 characters, 6 bytes of text put the zero at index 3; a full 20 bytes
        // put it at index 9, over the last character.
        buffer[std::min(int(bytes / 2), characters - 1)] = 0;
    }
    return 0;
}

int _uint_ime_set_font(win::Hwnd window, win::Hfont font) {
    const win::Himc context = win::ImmGetContext(window);
    if (context == nullptr) {
        return -1;
    }
    win::LogFontW description;
    // The input method wants a description, not a handle, so it is read from the font first; if
    // that fails, the second call is skipped.
    const bool ok = win::GetObjectW(font, sizeof description, &description) != 0 &&
                    win::ImmSetCompositionFont(context, &description) != 0;
    win::ImmReleaseContext(window, context);
    return ok ? 0 : -1;
}

int _uint_ime_set_window(win::Hwnd window, int x, int y, int left, int top, int right, int bottom) {
    const win::Himc context = win::ImmGetContext(window);
    if (context == nullptr) {
        return -1;
    }
    win::CompositionForm form;
    form.dwStyle = win::CFS_RECT;
    form.ptCurrentPos = {x, y};
    form.rcArea = {left, top, right, bottom};
    win::CompositionForm current;
    bool ok = true;
    // The position is set only if it differs from the present one or that cannot be read; an equal
    // one counts as success.
    if (!(win::ImmGetCompositionWindow(context, &current) && current.dwStyle == form.dwStyle &&
          current.ptCurrentPos.x == x && current.ptCurrentPos.y == y && current.rcArea.left == left &&
          current.rcArea.top == top && current.rcArea.right == right && current.rcArea.bottom == bottom)) {
        ok = win::ImmSetCompositionWindow(context, &form) != 0;
    }
    win::ImmReleaseContext(window, context);
    return ok ? 0 : -1;
}

// Redraws the given view, or the component's outer view if none is given, then reports the area to
// the child_overlap hook. An invalid component ends the work after the redraw.
void _ui_redraw_component_rect(DBHandle component, void* view, int x, int y, int width, int height,
                               int flags) {
    void* outer = component != DB_NULL_HANDLE ? _ui_comp_outer_view(component) : nullptr;
    void* target = view != nullptr ? view : outer;
    const int32_t rectangle[4] = {x, y, width, height};
    if (target != nullptr) {
        _ui_view_services().redraw_view(target, rectangle, flags);
    }
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return;
    }
    int dx = 0;
    int dy = 0;
    if (target != nullptr && outer != nullptr && target != outer) {
        // The hook gets outer-view coordinates: with an offset of (10, 20), a rectangle at (5, 5)
        // is reported at (15, 25), its size unchanged.
        _ui_view_services().view_offset(target, outer, &dx, &dy);
    }
    if (_ui_settings_hooks().child_overlap != nullptr) {
        _ui_settings_hooks().child_overlap(component, x + dx, y + dy, width, height);
    }
}

DBHandle _ui_get_pointer_component(int require_input) {
    DBHandle component = DB_NULL_HANDLE;
    if (_ui_view_services().pointer_component(&component) == -1 || component == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    // When input is required and no hook can confirm it, the component is treated as unable to
    // take it.
    if (require_input != 0 && (_ui_settings_hooks().can_get_input == nullptr ||
                               _ui_settings_hooks().can_get_input(component) == 0)) {
        return DB_NULL_HANDLE;
    }
    return component;
}
