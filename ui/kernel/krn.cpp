// The kernel keeps no registrations or attribute tables in this build: no
// function is registered for a global action and no attribute has a name.
#include "ui/kernel/krn.h"

int _ui_krn_global_call_action(int) {
    return 0;
}

const char* _ui_krn_attr_name(uint32_t, int) {
    return nullptr;
}
