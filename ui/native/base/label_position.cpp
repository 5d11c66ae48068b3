// Placement codes are not decoded yet: every label takes the default layout, with the flags asked for.
#include "ui/native/base/label_position.h"

int _ui_label_decode_position(int32_t, int flags) {
    return flags | 1;
}
