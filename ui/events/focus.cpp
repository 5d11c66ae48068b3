// No component holds the focus and none is blocked from input until focus handling exists.
#include "ui/events/focus.h"

namespace {

constexpr uint32_t kNoComponent = 0x80000001u;

} // namespace

int _ui_comp_can_get_input(uint32_t) {
    return 1;
}

uint32_t _ui_get_focus_component() {
    return kNoComponent;
}
