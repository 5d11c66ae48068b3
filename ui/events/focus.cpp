// No component is blocked from input until the blocking rules exist.
#include "ui/events/focus.h"

int _ui_comp_can_get_input(uint32_t) {
    return 1;
}
