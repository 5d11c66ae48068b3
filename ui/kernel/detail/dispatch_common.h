// What the kernel's method wrappers share.
#pragma once

#include "ui/resources/db/db.h"

// "<wrapper> - failed to get instance methods from component: <path>" at level 4.
void ui_krn_report_no_methods(const char* wrapper, DBHandle component);
