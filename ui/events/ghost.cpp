// No ghost session records or plays back in this build.
#include "ui/events/ghost.h"

int _ui_ghost_event(int, ...) {
    return 0;
}

const char16_t* ui_files_have_versions_helper(const char16_t*, const char16_t*) {
    return nullptr;
}
