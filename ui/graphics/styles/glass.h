// The composited-frame look and its installer.
#pragma once

struct uiStyle;

// Installs the composited-frame look: -1 when desktop composition is not in use.
int _ui_look_glass_init(const char* scheme, uiStyle* record);
