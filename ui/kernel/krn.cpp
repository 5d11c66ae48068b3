// No function is registered for a global action yet.
#include "ui/kernel/krn.h"

int _ui_krn_global_call_action(int) {
    return 0;
}
