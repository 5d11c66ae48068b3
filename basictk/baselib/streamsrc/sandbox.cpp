#include "basictk/baselib/streamsrc/sandbox.h"

// No controller exists yet: every thread runs outside the sandbox, so the
// record and replay entries are never reached through a controller.

btkSbController* btk_sb_get_controller() {
    return nullptr;
}

int btk_sb_get_mode() {
    return 0;
}

void btk_sb_record_call(btkSbController*, const char*, const char*, const void*, int32_t, int32_t) {}

int32_t btk_sb_replay_call(btkSbController*, const char*, const char*, void*, int32_t) {
    return -1;
}
