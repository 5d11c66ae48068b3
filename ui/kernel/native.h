// The native window layer's start and end (system-dependent level 2): the hidden application window
// with its message handlers, the local atoms of the native code, the cache of memory device contexts
// and the system's version code.
#pragma once

#include "platform/win/types.h"

#include <cstdint>

// 0; the window system is opened and the application window made.
int _uint_open(int* argc, char** argv, const char* class_name);
int _uint_close();

int _uint_create_app_window();
int _uint_destroy_app_window();
plat::win::Hwnd _uint_app_window();
// 1 while the application window is being destroyed or the process ends.
int _uint_app_window_going_down();
plat::win::Hinstance _uint_instance();
// Records the module instance unless one is recorded.
void _uint_set_instance(plat::win::Hinstance instance);
// The application's module instance for native windows; setting records it while none is recorded and
// answers 0 when the recorded one is the given one, else -1.
plat::win::Hinstance _ui_get_app_instance();
int _ui_set_app_instance(plat::win::Hinstance instance);
// Lets the function fill the instance slot while none is recorded.
void _uint_with_instance(void (*fill)(plat::win::Hinstance* instance, void* unused));
// Appends a handler: the first handler of a message receives it. 0.
int _uint_app_window_add_handler(plat::win::Uint message, plat::win::WndProc procedure);
plat::win::Lresult _uint_app_window_proc(plat::win::Hwnd hwnd, plat::win::Uint message, plat::win::Wparam wp,
                                         plat::win::Lparam lp);
// A new atom of the name, or of the name with ":1", ":2", ... when the name is taken. Deleted with the
// application window.
plat::win::Atom _uint_add_atom(const char16_t* name);

// A memory context compatible with the reference; from the cache when caching is on.
plat::win::Hdc _uint_get_compatible_dc(plat::win::Hdc reference);
// 1 when the context went back to the cache, else the result of deleting it.
int _uint_release_compatible_dc(plat::win::Hdc dc);
int _uint_dc_caching();
// Deletes every cached context. The cache lives for the process; tests that reset the window system
// empty it first, since handle values repeat after a reset.
void _uint_free_dc_cache();

// ((major * 16 + minor / 10) * 16) + minor % 10 of the system's version, e.g. 0x602 for 6.2.
int _uint_os_version();
int _uint_get_os_version();
