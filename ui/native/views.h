// The view tree: lightweight, reference-counted rectangles that components draw into and take input
// through; some own a native window, the rest draw into their nearest ancestor's. Main thread only.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/native/events.h"
#include "ui/native/window.h"
#include "ui/resources/db/db.h"

#include <cstddef>
#include <cstdint>

using uiViewDraw = void (*)(uiView* view, uiGC* gc);
using uiViewHandler = int (*)(uiView* view, uiEvent* event);

// One handler for each event type from enter (3) to rotate (28).
inline constexpr int UI_VIEW_HANDLERS = 26;

// The callbacks a view is created with; null entries keep the default.
struct uiViewClass {
    uiViewDraw draw = nullptr;
    uiViewHandler handlers[UI_VIEW_HANDLERS] = {};
};

struct uiView {
    const uiView* defaults = nullptr;
    uiViewDraw draw = nullptr;
    uiViewHandler handlers[UI_VIEW_HANDLERS] = {};
    uint32_t ref_count = 0;
    uiView* parent = nullptr;
    uiView* prev = nullptr;
    uiView* next = nullptr;
    uiView* first_child = nullptr;
    uiView* last_child = nullptr;
    uiNativeWindow* window = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uiRect caret{};
    uiRect input_area{};
    DBHandle cursor = DB_NULL_HANDLE;
    int32_t opacity = 255;
    uint32_t hidden = 1;
    uint32_t mouse_transparent = 0;
    uint32_t opaque = 1;
    uint32_t foreign = 0;
    uint32_t pass_through = 0;
    uint32_t chorded = 0;
    uint32_t text_input = 0;
    uint32_t button_state = 0;
    DBHandle component = DB_NULL_HANDLE;
};

// The handler of an event type (3 to 28).
inline uiViewHandler& ui_view_handler(uiView* view, uint32_t type) {
    return view->handlers[type - UI_EVENT_ENTER];
}

uiView* _ui_view_create(size_t record_size, const uiViewClass* view_class);
// 1 when the address is a view record that has not been freed (a class's parts record may hold
// other words where views would be).
int _ui_view_is_live(const void* view);
uiView* _ui_view_ref(uiView* view);
void _ui_view_unref(uiView* view);
uiView* _ui_view_assign(uiView** variable, uiView* view);
// Tears the view down; its children are detached first and stay alive for their own holders.
void _ui_view_destroy(uiView** variable);
// Links the view under the parent: placement 1 just below the sibling, or on top without one; any
// other placement just above the sibling, or at the bottom without one. -1 (nothing changed) when
// the parent is the view or lies inside it; else 0.
int _ui_view_reparent(uiView* parent, uiView* view, int placement, uiView* sibling);
void _ui_view_detach(uiView* view);
void _ui_view_set_geometry(uiView* view, const uiRect* rect, int repaint_new, int repaint_old);
void _ui_view_move(uiView* view, int x, int y, int repaint_new, int repaint_old);
void _ui_view_resize(uiView* view, int width, int height, int repaint_new, int repaint_old);
void _ui_view_show(uiView* view, int hidden);
void _ui_view_set_opacity(uiView* view, int opacity);
void _ui_view_set_opaque(uiView* view, int on);
void _ui_view_set_foreign(uiView* view, int on);
void _ui_view_set_mouse_transparent(uiView* view, int on);
void _ui_view_set_pass_through(uiView* view, int on);
void _ui_view_set_chorded_press(uiView* view, int on);
void _ui_view_set_text_input(uiView* view, int on);
void _ui_view_translate_coords(uiView* target, uiView* source, int* x, int* y);
uiView* _ui_view_at_point(uiView* root, int x, int y);
uiView* _ui_view_root(uiView* view);
uiNativeWindow* _ui_view_root_window(uiView* view);
// The view's rectangle on the screen, through its root window; false when the view has none.
bool _ui_view_screen_rect(uiView* view, int* x, int* y, int* width, int* height);
uiNativeWindow* _ui_view_nearest_window(uiView* view);
uiView* _ui_view_common_ancestor(uiView* a, uiView* b);
void _ui_view_add_window(uiView* view);
void _ui_view_set_native_window(uiView* view, uiNativeWindow* window);
void _ui_view_sync_window_rect(uiView* view);
// The part of the region (view space) that shows, in the space of the native window of the owner
// view: the view itself when it owns a window, else its nearest ancestor with one that is not
// foreign. Null when nothing shows. Optionally less the children and the opaque views stacked above.
plat::win::Hrgn _ui_view_visible_region(uiView* view, plat::win::Hrgn region, int clip_children,
                                        int clip_siblings, uiView** owner);
// Re-shapes the native child windows that a change of the view (from the old rectangle) may affect.
void _ui_view_update_windows(uiView* view, const uiRect* old);
// Asks for a deferred repaint of the rectangle (view coordinates) of the view; null for all of it.
void _ui_view_invalidate(uiView* view, const uiRect* rect);
// Repaints the view's whole area when it shows: visible up to its root, opacity above 0, not empty.
void _ui_view_redraw(uiView* view);

// Cursors: by image name (null or empty: inherit), the one in force (the view's, else the nearest
// ancestor's), and applying it to the window the view draws in.
void _ui_view_set_cursor(uiView* view, const char* name);
DBHandle _ui_view_get_cursor(const uiView* view);
void _ui_view_update_cursor(uiView* view);
// Text input: the caret and input area (view space; null for none), the text-input view's caret sent
// to its window, and the window's input method following the view's text-input flag.
void _ui_view_set_caret_rect(uiView* view, const uiRect* caret, const uiRect* input_area);
void _ui_view_update_caret(uiView* view);
void _ui_view_update_ime(uiView* view);
// The component under the screen point that can take input now, or the null handle.
DBHandle _ui_view_component_at_screen_point(int x, int y);
// The component under the screen point, whether or not it can take input now (its dialog may be busy
// with callbacks), or the null handle.
DBHandle _ui_view_component_under_screen_point(int x, int y);
// A wheel event on a view without a wheel handler of its own scrolls its component by whole lines
// and characters of the toolkit's first font; the rest carries over to the next event.
void _ui_view_wheel_event(uiView* view, const uiEvent* event);
void _ui_view_wheel_reset();
// Hover (bit 1) and pressed (bit 2) bits of button-like components: from an event type alone (an
// enter counts only when the component can take input now), or from a pointer event, whose motions
// set the hover bit by whether the point lies inside the view. Both return the bits.
inline constexpr uint32_t UI_VIEW_HOVER = 1;
inline constexpr uint32_t UI_VIEW_PRESSED = 2;
uint32_t _ui_view_update_button_state(uiView* view, uint32_t type);
uint32_t _ui_view_button_event(uiView* view, const uiEvent* event);

uiView* _ui_view_get_focus();
uiView* _ui_view_get_text_input();
uiView* _ui_view_get_touch();
void _ui_view_set_text_input_view(uiView* view);
void _ui_view_set_touch_view(uiView* view);
uiView* _ui_view_get_grab();
uiView* _ui_view_get_hover();
uiView* _ui_view_get_pressed();
// The layer-wide references; each holds a count on its view.
void _ui_view_set_hover(uiView* view);
void _ui_view_set_grab_view(uiView* view);
void _ui_view_set_pressed(uiView* view, uint32_t buttons);
void _ui_view_set_focus_view(uiView* view);
uint32_t _ui_view_pressed_buttons();
// The button whose press sequence is running (1, 2 or 4), 0 for none.
uint32_t _ui_view_current_button();
void _ui_view_set_current_button(uint32_t button);
