// Shows the virtual screen in one window on an X display and turns what a person does there into
// injected input, so that a program running headless can be watched and driven. Needs the real
// clock: under the virtual one nothing would move on its own.
#pragma once

#include <string>

namespace plat::win::present {

// Starts presenting on the display ("" for $DISPLAY). False, with the reason in `why` (also
// printed), when the clock is virtual, the display cannot be opened or its visual is not 24-bit
// true colour, or a presenter already runs.
bool start(const std::string& display, std::string* why = nullptr);
// Starts when ULMAR_WIN_PRESENT=x11 and DISPLAY names a display; otherwise does nothing.
bool start_from_environment();
// Stops presenting and closes the window; the program goes on.
void stop();
// Whether the window is still there (closing it stops presenting).
bool presenting();
// The X window's id, 0 while none is shown.
unsigned long window_id();

} // namespace plat::win::present
