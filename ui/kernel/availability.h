// Whether a component can take user input now.
#pragma once

#include "ui/resources/db/db.h"

// 1 when the component is sensitive, not deleted and, with check_visibility, neither it nor an ancestor
// is hidden (a managed dialog ends the walk); an always-available push button gives its value; else 0.
int _ui_krn_is_available(DBHandle component, int check_visibility);
// The same test without the visibility of the component itself.
int _ui_krn_is_active(DBHandle component);
