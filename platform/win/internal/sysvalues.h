// The system values' and stock objects' hooks into reset.
#pragma once

#include "platform/win/types.h"

namespace plat::win::detail {

void reset_sysvalues();
// Takes the screen metrics from the monitors again.
void apply_screen_metrics();
void clear_clipboard();
void reset_cursors();
// Cursors and icons made by the process (the system's shared shapes left out), for GetGuiResources.
int cursors_in_use();
void reset_keyboard_layouts();
// Makes an object outlive DeleteObject, as the system colour brushes do.
void mark_stock(Hgdiobj object);

} // namespace plat::win::detail
