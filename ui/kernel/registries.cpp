// The device hash is not in the kernel yet: its start-up step has nothing to make. The font and image
// registries are in fonts.cpp and images.cpp.
#include "ui/kernel/detail/registries.h"

int _ui_krn_create_device_hash() {
    return 0;
}
