// What the native driver does with one window message around its delivery: input blocking for modal
// devices with the error beep, the pre-filter, the idle timer and the global ARM/DISARM notifications.
// Main thread only.
#pragma once

#include "platform/win/types.h"
#include "ui/resources/db/db.h"

// The private message that stops the working device, addressed to the application window.
inline constexpr plat::win::Uint UI_STOP_WORKING_MESSAGE = 34002;

extern "C" {

// Processes the given message, or the next one: 0 after a message, 1 when none could be fetched.
// With a previous window procedure the message goes through it and its result into *result.
int _uint_krn_process_event(const plat::win::Msg* message, plat::win::WndProc previous,
                            plat::win::Lresult* result);
// The pre-filter: changes the message in place.
void _uint_filter_message(plat::win::Msg* message);
// The global ARM on a first button press and DISARM on a last release.
void _uint_global_button_actions(const plat::win::Msg* message);
// 1 while a message is being processed; the focus layer reads it.
int _uint_event_processing(void);
int _uint_is_input_message(plat::win::Uint message);
// Key down, system key down and button down or double click.
int _uint_is_press_message(plat::win::Uint message);

// The toolkit device of the window or its nearest ancestor of this thread that is a toolkit window:
// 1 when there is one (its device in *device), else 0.
int _uint_window_device(plat::win::Hwnd window, DBHandle* device);
// The component of a toolkit window (the key in its user data), the null handle for none.
DBHandle _uint_window_component(plat::win::Hwnd window);
int _uint_is_toolkit_window(plat::win::Hwnd window);
// The input state of a dialog: 0 free, 1 only for components with ModalOverride, 2 blocked.
int _uint_dlg_can_get_user_input(DBHandle dialog);
}
