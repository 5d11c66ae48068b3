// The BrowserWindow's window level: one view in the parent's nursery view, with a native window for
// the browser when the interface is present, that paints the frame and background and passes the
// pointer, focus and keys on; and the background drawing itself.
#include "ui/surfaces/detail/browser_window_native.h"
#include "ui/surfaces/surface_children.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/native/events.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>

namespace {

using namespace uiattr;

// Supplies the BrowserWindow's create, modify, destroy and geometry operations as function tables
// picked by class level, and draws its frame and background. At level 4, create hangs one view in
// the parent's nursery and stores it in k_ClassParts, where ViewOf finds it for the later
// operations; the view leads back to its browser through its component field. Painting, pointer,
// focus and key events come in through the handlers installed at creation. The state lives in the
// attribute store, not in globals.
constexpr int kFramePart = 192;

int Int(DBHandle browser, int attribute) {
    return _ui_attr_retrieve_int(browser, attribute);
}

void Store(DBHandle browser, int attribute, intptr_t value) {
    _ui_attr_modify(browser, attribute, value, 0);
}

// Null while k_ClassParts holds no parts, that is before create has succeeded; set_geometry turns
// that into -1.
uiView* ViewOf(DBHandle browser) {
    void** parts = surface_parts(browser);
    return parts != nullptr ? static_cast<uiView*>(parts[0]) : nullptr;
}

bool Sensitive(DBHandle browser) {
    return Int(browser, kSensitive) != 0;
}

void Help(DBHandle browser, int event) {
    _ui_help_bubble_event(uint32_t(browser), event);
}

void Paint(uiView* view, uiGC* gc) {
    browserwin_draw_background(view->component, uiRect{0, 0, view->width, view->height}, gc, true);
}

// Serves all three buttons. An insensitive browser gets neither the help event nor the focus, and
// the answer is 0 either way.
int Press(uiView* view, uiEvent*) {
    const DBHandle browser = view->component;
    if (Sensitive(browser)) {
        Help(browser, UI_HELP_INPUT);
        // The focus follows the press even when the component cannot take it.
        (void)_ui_krn_set_focus(browser);
    }
    return 0;
}

int FocusIn(uiView* view, uiEvent*) {
    Help(view->component, UI_HELP_FOCUS);
    _ui_focus_in(view->component);
    return 0;
}

int FocusOut(uiView* view, uiEvent*) {
    _ui_focus_out(view->component);
    return 0;
}

int Key(uiView* view, uiEvent* event) {
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    // The key is cleared before it is passed on, so a second pass of the same event through this
    // handler stops at the test above and the key is not dispatched twice.
    event->key = 0;
    // ui_key_value serves the comparison only; both calls receive the whole key word.
    if (ui_key_value(key) == UI_KEY_TAB) {
        _ui_focus_key(view->component, key);
    } else {
        _ui_dispatch_key(view->component, key);
    }
    return 0;
}

void ApplyCursor(DBHandle browser) {
    surface_apply_cursor(browser, ViewOf(browser));
}

// Answers -1 with nothing stored when there is no nursery or the view cannot be made, so ViewOf
// keeps answering null after a failed create.
int _uint_browserwin_create(DBHandle browser, bool available) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(browser), browser, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass view_class;
    view_class.draw = Paint;
    const struct {
        uint32_t type;
        uiViewHandler handler;
    } handlers[] = {
        {UI_EVENT_ENTER, surface_view_enter},
        {UI_EVENT_MOTION, surface_view_motion},
        {UI_EVENT_LEAVE, surface_view_leave},
        {UI_EVENT_BUTTON1_PRESS, Press},
        {UI_EVENT_BUTTON2_PRESS, Press},
        {UI_EVENT_BUTTON3_PRESS, Press},
        {UI_EVENT_FOCUS_IN, FocusIn},
        {UI_EVENT_FOCUS_OUT, FocusOut},
        {UI_EVENT_KEY_PRESS, Key},
    };
    for (const auto& h : handlers) {
        // Slots are numbered from UI_EVENT_ENTER, so the enter handler lands in slot 0; a type
        // below it would index in front of the array.
        view_class.handlers[h.type - UI_EVENT_ENTER] = h.handler;
    }
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        return -1;
    }
    view->component = browser;
    _ui_view_reparent(static_cast<uiView*>(nursery), view, 1, nullptr);
    if (available) {
        // The browser's window is a child of the view's own window; the display value has no meaning
        // here.
        _ui_view_add_window(view);
        _ui_view_set_foreign(view, 1);
        Store(browser, k_NakedDisplay, 0);
        // Read after _ui_view_add_window, because the handle comes from the window made there;
        // without a window the attribute becomes null.
        Store(browser, k_NakedWindow, intptr_t(view->window != nullptr ? view->window->hwnd : nullptr));
    }
    // One view fills all three slots, so code that reads any of them from the class parts reaches
    // the same view.
    void** parts = new void* [3] { view, view, view };
    Store(browser, k_ClassParts, intptr_t(parts));
    _ui_view_set_mouse_transparent(view, Int(browser, kMouseInput) == 0 ? 1 : 0);
    ApplyCursor(browser);
    return 0;
}

int Modify(DBHandle browser, int attribute) {
    surface_view_modified(browser, ViewOf(browser), attribute);
    return 0;
}

int _uint_browserwin_destroy(DBHandle browser) {
    return surface_destroy_view_parts(browser);
}

int _uint_browserwin_set_geometry(DBHandle browser, const uiRect& rect) {
    uiView* view = ViewOf(browser);
    if (view == nullptr) {
        return -1;
    }
    surface_place_view(browser, view, rect);
    return 0;
}

int Refused(DBHandle, bool) {
    return -1;
}
int RefusedModify(DBHandle, int) {
    return -1;
}
int RefusedDestroy(DBHandle) {
    return -1;
}
int RefusedGeometry(DBHandle, const uiRect&) {
    return -1;
}

// These entries are null pointers, so a caller has to test them before calling at level 0; the
// rows below can be called directly.
const BrowserSysdepOps kLevel0 = {};
const BrowserSysdepOps kIdle = {Refused, RefusedModify, RefusedDestroy, RefusedGeometry};
const BrowserSysdepOps kWindowLevel = {_uint_browserwin_create, Modify, _uint_browserwin_destroy,
                                       _uint_browserwin_set_geometry};

} // namespace

// The rectangle is the whole component. With 2 on each side, a 100 x 50 rectangle at (0, 0) gets
// its frame over the full area and its fill at (2, 2) with 96 x 46; with no decoration the fill
// covers it all and no style is asked.
void browserwin_draw_background(DBHandle browser, const uiRect& rect, uiGC* gc, bool parent_background) {
    const int left = Int(browser, k_LeftDecorDim);
    const int top = Int(browser, k_TopDecorDim);
    const int right = Int(browser, k_RightDecorDim);
    const int bottom = Int(browser, k_BottomDecorDim);
    uiRect fill = rect;
    if (left != 0 || top != 0 || right != 0 || bottom != 0) {
        const uiRect inner{rect.x + left, rect.y + top, rect.width - left - right,
                           rect.height - top - bottom};
        const int style = std::max(0, Int(browser, k_StyleID));
        // The parent paints first because the frame goes on top of it; the other order would wipe
        // out the frame.
        if (parent_background && _ui_style_part_flag(style, kFramePart, 0) == 0) {
            const ui_krn_rect whole{rect.x, rect.y, rect.width, rect.height};
            _ui_krn_parent_draw_background(browser, &whole, nullptr, nullptr, gc);
        }
        _ui_style_draw_part(gc, style, kFramePart, 0, &rect, nullptr, nullptr);
        fill = inner;
    }
    // Decorations wider than the rectangle leave a negative size, for example 3 - 2 - 2 = -1, and
    // then nothing is filled.
    if (fill.width > 0 && fill.height > 0) {
        _ui_gfx_set_foreground(gc, Int(browser, kBackgroundColor));
        _ui_gfx_fill_rect(gc, nullptr, fill.x, fill.y, fill.width, fill.height);
    }
}

// Zero and negative levels get the null row; levels 1 to 3, and anything above 4, get the row that
// refuses with -1.
const BrowserSysdepOps& browser_sysdep_level(int level) {
    if (level <= 0) {
        return kLevel0;
    }
    return level == 4 ? kWindowLevel : kIdle;
}

const BrowserSysdepOps& browser_sysdep() {
    return browser_sysdep_level(_ui_sysdep_class_level());
}
