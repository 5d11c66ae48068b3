// The toolkit's mouse conveniences: the middle button presses the dialog's default button, the right
// button pops up the component's menu. Both are on at start.
#pragma once

extern "C" {

int _ui_button2_enabled_get(void);
void _ui_button2_enabled_set(int on);
int _ui_button3_enabled_get(void);
void _ui_button3_enabled_set(int on);
}
