// Whether a played-back trail drives the input; the serious-error reporter
// does not ask anybody while it does.
#pragma once

extern "C" {

int input_driven_get();
// Set and cleared by the trail coordinator around playback.
void input_driven_set(int on);
}
