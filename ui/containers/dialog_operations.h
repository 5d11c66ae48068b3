// The Dialog's do_operation method: the toolkit's numbered operations on a dialog (window, geometry,
// children, grid items, replayed actions and frame-part requests), one table row per code; codes
// without a row go to the superclass.
#pragma once

#include "ui/kernel/args.h"
#include "ui/resources/db/db.h"

int dialog_do_operation(DBHandle dialog, int operation, ui_krn_args* arguments);
