// The style manager behind the kernel's style calls and start-up.
#include "ui/events/startup_services.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/styles/styles.h"

void ui_styles_install() {
    _ui_style_set_component_hooks(_ui_style_comp_update, _ui_style_comp_update_part);
    _ui_style_set_startup_hook(_ui_style_init);
}
