// Puts the desktop library behind the clipboard, cursor and help calls of the event layer.
#pragma once

void ui_desktop_install();
