// Symbols have no images to find until the image search exists.
#include "ui/native/base/symbol_images.h"

int _ui_symbol_image_load(const char*, int) {
    return -1;
}
