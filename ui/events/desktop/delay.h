// Pacing of visible changes: component operations wait here between the steps of what they show.
#pragma once

// Waits for the request in milliseconds, scaled by the desktop's Delay against the desktop class's
// default; a negative request waits Delay / 15 ms, a desktop Delay of 0 or less not at all. The wait
// sleeps on the message queue until its deadline.
void _ui_delay(int milliseconds);
// The wait _ui_delay makes for the request, in milliseconds.
int _ui_delay_wait(int milliseconds);
