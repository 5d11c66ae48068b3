// The headless window system that the native level runs on is not in the tree yet, so the native
// level cannot open: start-up reports it and fails. "-nographics" starts the toolkit without it.
#include "ui/kernel/native.h"

#include "ui/kernel/msg/msg.h"

int _uint_open(int*, char**, const char*) {
    _ui_msg_error(UI_MSG_INTERNAL, "%s - cannot open a display: no window system in this build",
                  "_uint_open");
    return -1;
}

int _uint_close() {
    return 0;
}
