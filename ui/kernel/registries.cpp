// The image registry and the device hash are not in the kernel yet: their start-up steps have nothing
// to make. The font registry is in fonts.cpp.
#include "ui/kernel/detail/registries.h"

int _ui_krn_init_images(DBHandle) {
    return 0;
}

int _ui_krn_create_device_hash() {
    return 0;
}
