// Whether a dialog shows its keyboard shortcuts (the mnemonic underlines), as bit 2 of its
// _DisplayFlags.
#pragma once

#include "ui/resources/db/db.h"

// Sets (on) or clears the bit of the component's dialog; a change repaints the dialog. 0, or -1
// without a dialog.
int _ui_set_shortcut_display(DBHandle component, int on);
