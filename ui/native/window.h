// Native windows of the toolkit: the object behind every system window, its callbacks and flags, the
// stacking list of top-level windows, the layer-wide window references and the table of window
// operations per display level. Main thread only.
#pragma once

#include "platform/win/types.h"
#include "ui/graphics/draw/gc.h"
#include "ui/resources/db/db.h"

#include <cstddef>
#include <cstdint>

namespace plat::win {
struct HimcTag;
}

struct uiView;
struct uiNativeWindow;
struct uiEvent;

using uiWindowNotify = void (*)(uiNativeWindow* window);
using uiWindowEventFn = int (*)(uiEvent* event);

// The 17 callbacks, in order; a null entry keeps the default.
struct uiWindowCallbacks {
    uiWindowNotify move_start = nullptr;
    uiWindowNotify move_end = nullptr;
    uiWindowNotify moved = nullptr;
    uiWindowNotify size_start = nullptr;
    uiWindowNotify size_end = nullptr;
    uiWindowNotify configured = nullptr;
    uiWindowNotify iconified = nullptr;
    uiWindowNotify deiconified = nullptr;
    uiWindowNotify maximized = nullptr;
    uiWindowNotify unmaximized = nullptr;
    uiWindowNotify context_help = nullptr;
    uiWindowNotify close = nullptr;
    uiWindowNotify ui_state_changed = nullptr;
    uiWindowNotify activated = nullptr;
    uiWindowNotify deactivated = nullptr;
    uiWindowEventFn query = nullptr;
    uiWindowEventFn event = nullptr;
};

// Window flags.
enum : uint32_t {
    UI_WIN_DECORATED = 0x1,
    UI_WIN_CUSTOM_FRAME = 0x2,
    UI_WIN_DROP_SHADOW = 0x4,
    UI_WIN_SAVE_BITS = 0x8,
    UI_WIN_SYSTEM_MENU = 0x10,
    UI_WIN_CAPTION = 0x20,
    UI_WIN_MENU_BUTTON = 0x40,
    UI_WIN_TASKBAR_BUTTON = 0x80,
    UI_WIN_TITLE_BAR = 0x100,
    UI_WIN_MOVABLE = 0x200,
    UI_WIN_WIDTH_RESIZABLE = 0x400,
    UI_WIN_HEIGHT_RESIZABLE = 0x800,
    UI_WIN_MINIMIZE = 0x1000,
    UI_WIN_MAXIMIZE = 0x2000,
    UI_WIN_CONTEXT_HELP = 0x4000,
    UI_WIN_CLOSE = 0x8000,
    UI_WIN_ACTIVATABLE = 0x10000,
    UI_WIN_TEXT_INPUT = 0x20000,
    UI_WIN_SHOW_ACCELERATORS = 0x40000,
    UI_WIN_SHOW_FOCUS = 0x80000,
    UI_WIN_NO_ACTIVATION_CALLBACKS = 0x1000000,
    UI_WIN_ENABLING = 0x2000000,
    UI_WIN_FOCUSING = 0x4000000,
    UI_WIN_PLACING = 0x8000000,
    UI_WIN_CAPTURE_HANDOVER = 0x10000000,
};
// The flags that may change after creation.
inline constexpr uint32_t UI_WIN_CHANGEABLE_FLAGS = 0xFE00u | UI_WIN_TEXT_INPUT;

struct uiNativeWindow {
    const uiNativeWindow* defaults = nullptr;
    uiWindowCallbacks callbacks;
    int32_t ref_count = 0;
    plat::win::Hwnd hwnd = nullptr;
    plat::win::Hinstance instance = nullptr;
    plat::win::Hwnd draw_hwnd = nullptr;
    plat::win::Hwnd foreign_parent = nullptr;
    plat::win::Hwnd owner_proxy = nullptr;
    int32_t modal_disabled = 0;
    uiView* view = nullptr;
    int32_t inset_left = 0, inset_top = 0, inset_right = 0, inset_bottom = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t normal_x = 0, normal_y = 0, normal_width = 0, normal_height = 0;
    int32_t min_width = 0, min_height = 0;
    uiRect caret{};
    uiRect input_area{};
    plat::win::Hrgn shape = nullptr;
    plat::win::Hcursor cursor = nullptr;
    DBHandle small_icon = DB_NULL_HANDLE;
    DBHandle icon = DB_NULL_HANDLE;
    DBHandle large_icon = DB_NULL_HANDLE;
    uint32_t hidden = 1;
    uint32_t insensitive = 0;
    uint32_t blocked = 0;
    uint32_t forward_child_input = 0;
    uint32_t moving = 0;
    int32_t size_edge = 0;
    int32_t iconified_state = 0;
    uint32_t maximized_state = 0;
    uint32_t fullscreen = 0;
    uint32_t active = 0;
    uint32_t flags = 0;
    DBHandle component = DB_NULL_HANDLE;
    // Native icons made from the images; the window's own, destroyed with it.
    plat::win::Hicon native_large_icon = nullptr;
    plat::win::Hicon native_small_icon = nullptr;
    // The input context the window was made with, given back while it takes text input.
    plat::win::HimcTag* ime_context = nullptr;
    // Made from an in-memory dialog template: no small icon.
    bool dialog_kind = false;
};

// The window operations of one display level, in slot order.
struct uiWindowDriver {
    void (*create)(uiNativeWindow* window, plat::win::Hwnd parent);
    void (*destroy)(uiNativeWindow* window);
    int (*lookup)(plat::win::Hwnd hwnd, int* is_toolkit, uiNativeWindow** window);
    void (*configure)(uiNativeWindow* window, int moved, int resized, int min_changed);
    void (*restack)(uiNativeWindow** windows, int count, int mode, uiNativeWindow* sibling);
    void (*reparent)(uiNativeWindow* window, plat::win::Hwnd parent);
    void (*set_shape)(uiNativeWindow* window);
    void (*apply_cursor)(uiNativeWindow* window);
    void (*hide_cursor)(uiNativeWindow* window, int hide);
    void (*show_batch)(uiNativeWindow** windows, int count, uiNativeWindow* activate);
    void (*show)(uiNativeWindow* window, int time, int kind);
    void (*set_sensitive)(uiNativeWindow* window);
    void (*set_blocked)(uiNativeWindow* window);
    void (*forward_child_input)(uiNativeWindow* window);
    void (*set_icons)(uiNativeWindow* window);
    void (*set_title)(uiNativeWindow* window, const char16_t* text);
    void (*iconify)(uiNativeWindow* window, int on);
    void (*maximize)(uiNativeWindow* window, int on);
    void (*fullscreen)(uiNativeWindow* window);
    void (*set_flags)(uiNativeWindow* window, uint32_t flags);
    void (*grab)(uiNativeWindow* window, int on);
    void (*focus)(uiNativeWindow* window, int focus, int activate);
    void (*invalidate)(uiNativeWindow* window, plat::win::Hrgn region, int invalidate, int paint_now);
    void (*scroll)(uiNativeWindow* window, plat::win::Hrgn region, int dx, int dy);
    void (*system_menu)(uiNativeWindow* window, const uiRect* anchor, int event_type);
    void (*begin_move_size)(uiNativeWindow* window, int edge);
    void (*map_coords)(uiNativeWindow* to, uiNativeWindow* from, int* x, int* y);
    int (*translate_event)(const plat::win::Msg* message, uiEvent* event);
    int (*window_at_point)(uiNativeWindow* window, int x, int y, uiNativeWindow** out);
    int (*active_window)(uiNativeWindow** out);
    int (*focus_handles)(uiNativeWindow* window, void* out);
};
static_assert(sizeof(uiWindowDriver) == 31 * sizeof(void*));

// The table of the display level (1 to 3), or null at level 0. A test may put another table in place.
const uiWindowDriver* _uint_window_driver();
void _uint_set_window_driver(int level, const uiWindowDriver* driver);
// The tables of levels 1 to 3 as built in.
const uiWindowDriver* _uint_builtin_window_driver(int level);

// Life and references.
uiNativeWindow* _uint_window_new(size_t record_size, const uiWindowCallbacks* callbacks, uint32_t flags,
                                 plat::win::Hwnd parent);
void _uint_window_release(uiNativeWindow** window);
void _uint_window_ref(uiNativeWindow* window);
void _uint_window_unref(uiNativeWindow* window);
void _uint_window_forget(uiNativeWindow* window);
int _uint_window_from_handle(plat::win::Hwnd hwnd, uiNativeWindow** window);

// The stacking list, topmost first.
uiNativeWindow* _uint_window_first(int include_hidden, int include_insensitive);
uiNativeWindow* _uint_window_next(uiNativeWindow* window, int include_hidden, int include_insensitive);
uiNativeWindow* _uint_window_above(uiNativeWindow* window, int include_hidden, int include_insensitive);
uiNativeWindow* _uint_window_at(int x, int y, int include_hidden, int include_insensitive);
int _uint_window_is_listed(const uiNativeWindow* window);
// Moves the window's entry directly below the entry of `above`, or to the head when it is null.
void _uint_window_list_place(uiNativeWindow* window, uiNativeWindow* above);
// The native top window: the top-level ancestor of the foreign parent, else the window's own.
plat::win::Hwnd _uint_window_native_top(const uiNativeWindow* window);

// Layer-wide references.
uiNativeWindow* _uint_get_focus_window();
uiNativeWindow* _uint_get_grab_window();
uiNativeWindow* _uint_get_keyboard_grab_window();
uiNativeWindow* _uint_get_pointer_window();
uiNativeWindow* _uint_get_caret_window();
uiNativeWindow* _uint_get_focus_return_window();
uiNativeWindow* _uint_get_active_window();
void _uint_set_focus_window(uiNativeWindow* window);
void _uint_set_pointer_window(uiNativeWindow* window);
void _uint_window_map_coords(uiNativeWindow* to, uiNativeWindow* from, int* x, int* y);
uiNativeWindow* _uint_window_at_screen_point(uiNativeWindow* window, int x, int y);

// State changes; each does nothing when the stored state already matches.
void _uint_window_show(uiNativeWindow* window, int unmap, int time, int kind);
void _uint_window_show_many(uiNativeWindow** windows, int count, int unmap, int raise);
void _uint_window_restack(uiNativeWindow** windows, int count, int mode, uiNativeWindow* sibling);
void _uint_window_set_rect(uiNativeWindow* window, const uiRect* rect);
void _uint_window_set_size(uiNativeWindow* window, int width, int height);
void _uint_window_set_min_size(uiNativeWindow* window, int width, int height);
void _uint_window_reparent(uiNativeWindow* window, plat::win::Hwnd parent);
void _uint_window_set_region(uiNativeWindow* window, plat::win::Hrgn region);
// The null image stands for the defaults' cursor, the arrow.
void _uint_window_set_cursor(uiNativeWindow* window, DBHandle image);
// Hides the pointer until it moves (1), or shows the window's cursor again where the pointer is (0).
void _uint_window_hide_cursor(uiNativeWindow* window, int hide);
void _uint_window_set_insensitive(uiNativeWindow* window, int insensitive);
void _uint_window_set_blocked(uiNativeWindow* window, int blocked);
void _uint_window_set_forward_child_input(uiNativeWindow* window, int on);
void _uint_window_set_icons(uiNativeWindow* window, DBHandle small_icon, DBHandle icon, DBHandle large_icon);
void _uint_window_set_title(uiNativeWindow* window, const char16_t* text);
void _uint_window_iconify(uiNativeWindow* window, int on);
void _uint_window_maximize(uiNativeWindow* window, int on);
void _uint_window_set_fullscreen(uiNativeWindow* window, int on);
void _uint_window_set_flags(uiNativeWindow* window, uint32_t flags);
// 0 on success; the negation of the request when refused.
int _uint_window_grab(uiNativeWindow* window, int on);
// The window when it took the keyboard grab, 0 when released, the negation of the request when refused.
intptr_t _uint_window_grab_keyboard(uiNativeWindow* window, int on);
void _uint_window_set_focus(uiNativeWindow* window);
void _uint_window_activate(uiNativeWindow* window);
void _uint_window_set_caret(uiNativeWindow* window, const uiRect* caret, const uiRect* input_area);
// Refuses (null) a hidden or insensitive window; else the previous focus-return window, whose
// reference is dropped, so it is only to be compared.
uiNativeWindow* _uint_window_set_focus_return(uiNativeWindow* window);
// The native window that has the keyboard focus inside the window, as a copy of the defaults holding
// its handles; one record, overwritten by the next call. Null when the focus is elsewhere.
uiNativeWindow* _uint_window_focus_proxy(uiNativeWindow* window);
void _uint_window_invalidate(uiNativeWindow* window, plat::win::Hrgn region);
void _uint_window_validate(uiNativeWindow* window, plat::win::Hrgn region, int paint_now);
void _uint_window_scroll(uiNativeWindow* window, plat::win::Hrgn region, int dx, int dy);
void _uint_window_begin_move_size(uiNativeWindow* window, int edge);
// Pops up the system menu at the anchor (null: the pointer), opened by the given event type; the
// window under the pointer hears a leave first.
void _uint_window_system_menu(uiNativeWindow* window, const uiRect* anchor, int event_type);

// The window procedure a window runs, and setting it.
plat::win::WndProc _uint_window_get_proc(plat::win::Hwnd hwnd);
void _uint_window_set_proc(plat::win::Hwnd hwnd, plat::win::WndProc procedure);
// The main window procedure of the toolkit's window classes.
plat::win::Lresult _uint_window_proc(plat::win::Hwnd hwnd, plat::win::Uint message, plat::win::Wparam wp,
                                     plat::win::Lparam lp);
// Tears the layer down between tests: releases every listed window.
void _uint_windows_reset();
