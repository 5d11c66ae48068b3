// Small tools of the inspection window: the flashing outline that shows on the screen where a
// component lies.
#pragma once

#include "ui/resources/db/db.h"

namespace spy_tools {

// The outline being flashed on the desktop and the flashes left.
struct Flash {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int countdown = 0;
};

// Flashes an outline around the component four times in a second; a flash still running restarts on
// the new rectangle with the timer it has. An invalid key or a component without a positive screen
// rectangle flashes nothing. 0, or -1 when nothing flashes.
int flash_component(DBHandle component);
// The timer function of the flash: an odd count clears the outline, an even one draws it.
int flash_tick(void* flash, void* unused);
// The flash state as it stands.
const Flash& flash_state();

} // namespace spy_tools
