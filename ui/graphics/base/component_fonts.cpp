// No fonts or styles are loaded yet: a component keeps its `_Font` and `_StyleID`, and no font has a
// description to give.
#include "ui/graphics/base/component_fonts.h"

int _ui_comp_update_font(DBHandle, const char*, int32_t, double) {
    return 0;
}

int _ui_font_get_info(int32_t, const char**, int32_t*, double*) {
    return -1;
}

int _ui_comp_update_style(DBHandle) {
    return 0;
}

int _ui_comp_update_style_part(DBHandle) {
    return 0;
}
