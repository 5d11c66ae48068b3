// Action lists are not kept yet: an added action is accepted and never called.
#include "ui/events/action_lists.h"

int _ui_krn_add_action(uint32_t, int, void*, void*, void*) {
    return 0;
}
