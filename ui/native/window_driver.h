// What the window layer's files share beyond the public operations: the level-2 driver's pieces and
// the reference changes that dispatch makes.
#pragma once

#include "platform/win/types.h"
#include "ui/native/events.h"
#include "ui/native/window.h"

// The Windows translation of one message (driver slot).
int _uint_windows_translate_event(const plat::win::Msg* message, uiEvent* event);
// Focus in makes the window the focus and caret window and clears its caret rectangles; focus out
// clears both references.
void _uint_window_caret_focus_in(uiNativeWindow* window);
void _uint_window_caret_focus_out();
void _uint_clear_grab_window();
// The window property's atom name and the classes.
inline constexpr const char16_t* UI_WINDOW_PROPERTY_NAME = u"KRV40725A";
inline constexpr const char16_t* UI_CLASS_PROXY = u"KRV40725";
inline constexpr const char16_t* UI_CLASS_CHILD = u"KRV40725C";
inline constexpr const char16_t* UI_CLASS_PLAIN = u"KRV40725P";
inline constexpr const char16_t* UI_CLASS_SAVE_BITS = u"KRV40725S";
inline constexpr const char16_t* UI_CLASS_SHADOW = u"KRV40725D";
inline constexpr const char16_t* UI_CLASS_SHADOW_SAVE_BITS = u"KRV40725M";
// Input forwarding of foreign child windows (driver slot), the procedure they are subclassed with
// and undoing it for a child that forwards to the window.
void _uint_windows_forward_child_input(uiNativeWindow* window);
plat::win::Lresult _uint_child_input_proc(plat::win::Hwnd child, plat::win::Uint message,
                                          plat::win::Wparam wp, plat::win::Lparam lp);
void _uint_unsubclass_child_proc(plat::win::Hwnd child, uiNativeWindow* window);
// The system menu's context-help command.
inline constexpr plat::win::Wparam UI_SC_CONTEXTHELP = 0xF180;
// The property the object is kept under (the atom made on first use).
const char16_t* _uint_window_property();
// The window or its nearest ancestor that is not a child window.
plat::win::Hwnd _uint_top_level_ancestor(plat::win::Hwnd hwnd);
// 1 when the window's thread is in a menu loop the window owns, or in the window's own move or size
// loop.
int _uint_window_in_menu_mode(const uiNativeWindow* window);
int _uint_window_in_move_size(const uiNativeWindow* window);
// Releases a capture held by the window or a window inside it and cancels that window's mode.
void _uint_window_cancel_capture(const uiNativeWindow* window);
// Takes the capture; a button held under a foreign capture becomes the layer's held button.
void _uint_window_take_capture(uiNativeWindow* window);
// Places the input method's composition window at the caret and, unless caret_only, sets its font.
void _uint_window_update_ime(uiNativeWindow* window, int caret_only);
// The gestures the window takes: zoom, rotate, both taps, and pan without single-finger panning,
// gutter or inertia.
void _uint_window_config_gestures(uiNativeWindow* window);
// Calls the procedure of a window of the toolkit's module directly; 0 for any other window.
plat::win::Lresult _uint_send_to_window(plat::win::Hwnd hwnd, plat::win::Uint message, plat::win::Wparam wp,
                                        plat::win::Lparam lp);
// A top-level window destroyed from outside gets a replacement that takes over its properties,
// procedure, user data and children; not while the application window or the process ends.
void _uint_window_recreate(uiNativeWindow* window);
