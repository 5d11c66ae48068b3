// The tables of the container classes: the names of their own attributes and the defaults stored on
// their class keys, from which every instance of the class is laid out.
#pragma once

#include "ui/resources/db/db.h"

// Registers the Dialog's own attribute names and stores its defaults on the class key; 0 or -1.
int _ui_dialog_class_table(DBHandle class_key);
