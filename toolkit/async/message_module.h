// The message-module client's mode: 1 and 2 use a message module, 3 is the
// pipe mode of a toolkit application without one.
#pragma once

extern "C" {

int get_mm_mode();
// Answers the previous mode.
int set_mm_mode(int mode);
int mm_mode_uses_message_module();
}
