// The monitors the screen is made of, for the screen surface, the system metrics and the work area.
#pragma once

#include "platform/win/types.h"

#include <vector>

namespace plat::win::detail {

struct Monitor {
    Rect rect; // the primary's starts at the origin
    int dpi = 96;
};

// The monitors, primary first: ULMAR_WIN_SCREEN's, else one 1280 x 1024 at 96 dpi, until a test sets
// others. Takes its own lock; safe under the USER or GDI lock.
std::vector<Monitor> monitors();
// The bounding rectangle of all monitors.
Rect virtual_screen();
// The primary's area less the 40 pixels at its bottom that a task bar would take; other monitors
// have no task bar.
Rect work_area(const Monitor& m, bool primary);
// Parses "1280x1024@96;1280,0,1024x768": per monitor an optional "x,y," origin, the size and an
// optional "@dpi"; the first is the primary and lies at the origin. Empty for a malformed text.
std::vector<Monitor> parse_screen(const char* text);
// Back to ULMAR_WIN_SCREEN's monitors, on reset.
void reset_monitors();

} // namespace plat::win::detail
