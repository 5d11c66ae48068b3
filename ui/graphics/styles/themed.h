// The themed look and its installer.
#pragma once

struct uiStyle;

// Installs the themed look: -1 when no theme is active.
int _ui_look_themed_init(const char* scheme, uiStyle* record);
// The theme scale ratio (256 = 1.0) the installer computed, set directly by tests.
void _ui_themed_set_ratio(int ratio);
