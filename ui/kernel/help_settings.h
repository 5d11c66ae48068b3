// The help settings a component shows its help by: HelpType of the component itself when it has
// that attribute, else of its device; HelpTimer and HelpReset always of its device. A value that has
// to come from the device is -1 for a component without one.
#pragma once

#include "ui/resources/db/db.h"

int _ui_krn_inq_help_type(DBHandle component);
int _ui_krn_inq_help_timer(DBHandle component);
int _ui_krn_inq_help_reset(DBHandle component);
