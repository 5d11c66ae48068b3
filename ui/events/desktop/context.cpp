// A graphics context on a window.
#include "ui/events/desktop/context.h"

int _ui_get_gc(plat::win::Hwnd window, int kind, uiGC* out) {
    return _ui_gfx_get_gc(window, kind, out) == 0 ? 0 : -1;
}
