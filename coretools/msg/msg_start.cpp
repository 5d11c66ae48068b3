#include "coretools/dbg_err.h"
#include "coretools/msg/msg.h"

namespace {
bool started = false;
}

// The catalogue reader is not in this build: the system starts with no
// catalogue loaded, so every lookup by id reports the message as not found
// and callers use their default texts.
extern "C" void msg_init(const char16_t* /*index_name*/) {
    if (started) {
        dbg_err_crash("msg_init", "illegal repeated call");
        return;
    }
    started = true;
}

extern "C" char16_t* msg_get_fmt_text(char16_t* buffer, int size, int32_t /*id*/, intptr_t, intptr_t,
                                      intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                      intptr_t) {
    if (buffer != nullptr && size > 0) {
        buffer[0] = 0;
    }
    return nullptr;
}
