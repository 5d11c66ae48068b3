// Drops from other programs: every device window is an OLE drop target, and a window switched to
// shell file drops takes WM_DROPFILES. Both turn the foreign data into the drag data and tell the
// component under the pointer as a drag inside the toolkit would. Main thread only.
#pragma once

#include "platform/win/dragdrop.h"
#include "platform/win/types.h"
#include "ui/resources/db/db.h"

// Registers a device window as an OLE drop target, and revokes it; 0 or -1. Without a display both
// answer 0 and do nothing.
int _ui_dnd_register_drop_target(plat::win::Hwnd window);
int _ui_dnd_revoke_drop_target(plat::win::Hwnd window);
// Mode 0: an OLE drop target; mode with bit 16: shell file drops. 0 or -1.
int _ui_dnd_register_window(plat::win::Hwnd window, int mode);
// The window procedure of windows that take shell file drops.
plat::win::Lresult _ui_dnd_drop_files_proc(plat::win::Hwnd window, plat::win::Uint message, plat::win::Wparam wp,
                                           plat::win::Lparam lp);
// The component that takes a foreign drop at the screen point (window null: the one under it).
DBHandle _ui_dnd_component_at(plat::win::Hwnd window, plat::win::Point point);
// Reads the data object for the component at the point into the drag data; 0, or -1 when nothing
// readable for the component was offered.
int _ui_dnd_read_data_object(plat::win::DataObject* data, DBHandle component, plat::win::Point point);
