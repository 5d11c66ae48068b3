// The settings refresh: after the system's colours, fonts or look change (or the user's style file
// does), the font set and the visual style are set up again on the next pass of the event loop.
#pragma once

// Marks that the system colours, fonts and style must be refreshed.
void _ui_request_settings_refresh();
// A marked refresh: the system fonts are read again and the style manager re-chooses the style for
// the look-and-feel; 1 when one ran, else 0.
int _ui_apply_settings_refresh();
