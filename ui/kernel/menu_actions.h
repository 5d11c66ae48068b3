// Actions of menu components whose trail lines wait: opening a menu and closing it again without a
// choice leaves nothing in the trail, while a choice writes the waiting lines before its own. Main
// thread only.
#pragma once

#include "ui/resources/db/db.h"

extern "C" {

// Raises a menu component's action: kept back for the trail when the action has no callback and the
// trail would record it, else raised as any action is. SELECT carries the selected texts (copied).
// 0, or -1 on error.
int _ui_krn_menu_callback(DBHandle component, int action, const char* const* selected, int count);
// The menu of the component closed: a CLOSE action goes to the head of the queue, unless nothing was
// chosen since the kept-back opening, when the kept-back lines are dropped instead. 0.
int _ui_krn_menu_closed(DBHandle component);
// The number of kept-back actions.
int _ui_krn_deferred_menu_actions(void);
// Writes the kept-back actions of live components to the trail, in order, and forgets them.
void _ui_krn_output_deferred_menu_actions(void);
// Forgets the kept-back actions without writing them.
void _ui_krn_discard_deferred_menu_actions(void);
}
