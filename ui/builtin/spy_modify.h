// The Modify Attribute dialog of UI Spy: shows the current value of one attribute of the inspected
// component and applies an edited scalar through the component's class.
#pragma once

#include "ui/builtin/spy_window.h"

namespace spy_modify {
constexpr const char* kDevice = "uispy_attr_mod_dlg";
} // namespace spy_modify

// Opens the dialog for the attribute selected in `attributes` and runs it; 0, or -1 when nothing can
// be modified (no selection, an id outside 1 to 776, an unknown type, an invalid component).
int _dui_spy_modify_attribute(dui_spy_selection* record);
// Applies the edited value; with `close` the dialog's loop ends.
int _dui_spy_apply_attribute(dui_spy_selection* record, int close);

// `attributes` ACTIVATE and `attr_modify` ACTIVATE: data 1 the record.
int _dui_spy_modify_action(void* record, void* unused);
