#include "ui/kernel/global_flags.h"

namespace {

uint32_t flag_b = 0;

} // namespace

uint32_t ui_global_flag_b_get(void) {
    return flag_b;
}

void ui_global_flag_b_set(uint32_t flags) {
    flag_b = flags;
}
