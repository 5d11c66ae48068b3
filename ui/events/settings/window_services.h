// The native window services the component classes and the event code share: window animation and
// regions, the toolkit's own window procedures and classes, the mouse capture with its global actions,
// the input method, and the graphics-level accessors that need the layers above (through the
// settings' hooks). Main thread only.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/types.h"
#include "ui/resources/db/db.h"

// Shows or hides the window as animated; child and layered windows and windows with a region while
// composition is on change at once. The system's answer, or 1 when the window was hidden before.
plat::win::Bool _uint_animate_window(plat::win::Hwnd window, plat::win::Dword time_ms,
                                     plat::win::Dword flags);
// Gives the window the region (null removes it); the region passed in is always consumed.
int _uint_set_window_region(plat::win::Hwnd window, plat::win::Hrgn region, plat::win::Bool redraw);
int _uint_get_window_region(plat::win::Hwnd window, plat::win::Hrgn region);

// Enters a toolkit window procedure and, when not 0, its class atom.
void _ui_register_window_class_proc(plat::win::WndProc procedure, plat::win::Atom atom);
// 1 when the procedure (or the atom) is a toolkit window's.
int _ui_is_toolkit_window_proc(plat::win::WndProc procedure);
int _ui_is_toolkit_window_class(plat::win::Atom atom);
// The view layer's branch for its own windows, installed from above: 1 when the window has a native
// window object, its component (the null handle for none) in *component; 0 otherwise or without hook.
using ui_view_window_lookup_fn = int (*)(plat::win::Hwnd window, DBHandle* component);
void _ui_set_view_window_lookup(ui_view_window_lookup_fn lookup);
int _ui_view_window_lookup(plat::win::Hwnd window, DBHandle* component);
// The view layer's component under a screen point of one of its windows, installed from above: the
// component of the deepest view there; the null handle for none or without hook.
using ui_view_point_lookup_fn = DBHandle (*)(plat::win::Hwnd window, int x, int y);
void _ui_set_view_point_lookup(ui_view_point_lookup_fn lookup);
DBHandle _ui_view_point_component(plat::win::Hwnd window, int x, int y);

// The mouse capture: setting takes it when popups close automatically (else only reads it) and runs
// GRAB_SET when there was none; releasing runs GrabRemoved. Each gives the system's answer.
int _uint_has_capture(plat::win::Hwnd window);
plat::win::Hwnd _uint_set_capture(plat::win::Hwnd window);
int _uint_release_capture();

// The input method: 0, or -1 when the window has no input context or the system refuses.
int _uint_ime_get_composition(plat::win::Hwnd window, char16_t* buffer, int characters);
int _uint_ime_set_font(plat::win::Hwnd window, plat::win::Hfont font);
int _uint_ime_set_window(plat::win::Hwnd window, int x, int y, int left, int top, int right, int bottom);

// Repaints the rectangle of the component's view (its outer view when none is given) and tells the
// component's ancestors of it.
void _ui_redraw_component_rect(DBHandle component, void* view, int x, int y, int width, int height,
                               int flags);
// The component under the pointer; with require_input only one that can get input now.
DBHandle _ui_get_pointer_component(int require_input);
