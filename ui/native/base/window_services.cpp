// Without a display, components stand at 1, 1 once they have native parts.
#include "ui/native/base/window_services.h"

#include <cstdint>

namespace {

constexpr int kClassParts = 787;

bool HasNativeParts(DBHandle component) {
    void* parts = nullptr;
    return db_key_is_valid(component) && db_value_by_name(component, kClassParts) != DB_NULL_HANDLE &&
           db_inquire_value_by_name(component, kClassParts, &parts, 0) != nullptr && parts != nullptr;
}

} // namespace

int _ui_get_comp_screen_pos(DBHandle component, int* x, int* y) {
    const int answer = HasNativeParts(component) ? 1 : 0;
    if (x != nullptr) {
        *x = answer;
    }
    if (y != nullptr) {
        *y = answer;
    }
    return answer;
}
