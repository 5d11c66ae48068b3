// The settings refresh runs from the event loop, so that a change asked for inside a callback does not
// pull the fonts and styles away from under the code that is running.
#include "ui/events/settings/refresh.h"

#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/base/component_fonts.h"

namespace {
bool requested = false;
} // namespace

void _ui_request_settings_refresh() {
    requested = true;
}

int _ui_apply_settings_refresh() {
    if (!requested) {
        return 0;
    }
    requested = false;
    _ui_font_refresh();
    _ui_style_startup(_ui_get_look_and_feel());
    return 1;
}
