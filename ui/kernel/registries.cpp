// The start-up step of the global device hash (device_hash.cpp). The font and image registries are in
// fonts.cpp and images.cpp.
#include "ui/kernel/detail/registries.h"
#include "ui/kernel/devices.h"

int _ui_krn_create_device_hash() {
    // A kernel started without the resource layer has no instance database to hold the hash.
    if (ui_krn_resources().instance_root == nullptr) {
        return 0;
    }
    return _ui_krn_global_device_hash_init();
}
