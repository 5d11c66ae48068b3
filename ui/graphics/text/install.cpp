// The hooks the font layer installs below the kernel, and what start-up and shut-down do with fonts.
#include "ui/graphics/text/install.h"

#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/text/font_internal.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"

namespace {

int Startup() {
    // Right-to-left sessions get the Unicode letter test; others keep the runtime's (none).
    if (_ui_lang_is_rtl() != 0) {
        _ui_text_install_rtl_letters(1);
    }
    return _ui_fonts_start();
}

int Shutdown() {
    return _ui_fonts_destroy();
}

const ui_font_hooks kHooks = {_ui_font_update_component, _ui_font_get_info_entry, _ui_font_global_entry,
                              _ui_font_named_native_entry, _ui_font_refresh_entry};

} // namespace

void ui_text_install() {
    _ui_font_set_hooks(&kHooks);
    _ui_font_set_startup_hooks(Startup, Shutdown);
}
