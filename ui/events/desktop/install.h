// Puts the desktop library behind the clipboard and cursor calls of the event layer.
#pragma once

void ui_desktop_install();
