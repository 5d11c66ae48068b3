#include "toolkit/async/message_module.h"

namespace {

int mm_mode = 1;

} // namespace

extern "C" int get_mm_mode() {
    return mm_mode;
}

extern "C" int set_mm_mode(int mode) {
    const int previous = mm_mode;
    mm_mode = mode;
    return previous;
}

extern "C" int mm_mode_uses_message_module() {
    return mm_mode == 1 || mm_mode == 2;
}
