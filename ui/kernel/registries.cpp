// The font and image registries and the device hash are not in the kernel yet: their start-up steps
// have nothing to make.
#include "ui/kernel/detail/registries.h"

int _ui_krn_init_fonts(DBHandle) {
    return 0;
}

int _ui_krn_init_images(DBHandle) {
    return 0;
}

int _ui_krn_create_device_hash() {
    return 0;
}
