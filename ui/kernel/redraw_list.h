// The redraw list: components whose drawing is suspended (their _Redraw set to 0), kept by depth in the
// component tree so that they wake up together, parents before children.
#pragma once

#include "ui/resources/db/db.h"

// Adds the component and, in the same real device, the nearest common ancestor it shares with each
// other suspended component; 0.
int _ui_redraw_list_suspend(DBHandle component);
// 0, or -1 when the component is not on the list.
int _ui_redraw_list_remove(DBHandle component);
// Wakes the components of the device (of every device for the null handle) through their class's
// modify of _Redraw; 0, or -1 when one of them failed.
int _ui_redraw_list_enable(DBHandle device);
// Wakes every suspended component and frees the list.
void _ui_redraw_list_flush_all();
// What waits is repainted now through the system-dependent level (the suspended components wake and
// the shown devices repaint), unless a trail plays outside tutorial mode.
void _ui_flush_redraw_list();
// The event driver's flush of pending output (paint and capture messages), which the loop layer
// installs; none does nothing.
void _ui_krn_set_output_flush(void (*flush)());
void _ui_krn_flush_output();
// 1 while components are suspended.
int _ui_redraw_pending();
// The nearest key on both chains of logical parents, or the null handle when they never meet.
DBHandle _ui_krn_common_ancestor(DBHandle a, DBHandle b);
