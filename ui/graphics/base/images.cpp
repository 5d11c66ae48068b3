// No image files are searched yet, so no load succeeds and the table stays empty.
#include "ui/graphics/base/images.h"

int _ui_image_load(const char*, int) {
    return -1;
}

int _ui_cursor_image_load(const char*, int) {
    return -1;
}

uintptr_t _ui_image_handle_by_name(const char*) {
    return 0;
}

int _ui_image_destroy_by_name(const char*) {
    return -1;
}
