#include "ui/events/theme.h"

plat::win::Hresult _uint_theme_buffered_paint_init() {
    return UI_THEME_NO_LIBRARY;
}
