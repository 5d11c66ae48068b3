// The style manager behind the kernel's style calls and start-up, with the classic look as the look
// that draws and as the last fallback.
#include "pfa/pfa_archive.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/styles/look_driver.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/style_file.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/styles/zip_archive.h"

namespace {

// The themed look with the system's own colours.
int StandardInit(const char* scheme, uiStyle* record) {
    if (_ui_look_driver()->themed_init(scheme, record) != 0) {
        return -1;
    }
    _ui_style_activate_scheme("Standard");
    return 0;
}

int GlassInit(const char* scheme, uiStyle* record) {
    return _ui_look_driver()->glass_init(scheme, record);
}

// Tried in this order for the chosen code; 6 (the themed look) needs a theme library, so here it
// installs only where a test provides one.
const uiLookChoice kLooks[] = {
    {256, _ui_look_classic_init},
    {6, StandardInit},
    {5, _ui_look_classic_init_plain},
    {0, _ui_look_nographics_init},
};

} // namespace

void _ui_style_install_looks() {
    static uiStyle fallback;
    _ui_style_classic_record(&fallback, _ui_style_default_table(), _ui_style_identity_map());
    fallback.name = const_cast<char*>("Default");
    _ui_style_set_looks(kLooks, int(sizeof kLooks / sizeof kLooks[0]), &fallback);
    _ui_style_set_glass(GlassInit);
}

void ui_styles_install() {
    // Style files may come in ZIP archives; libzip itself is opened at the first archive.
    pfa_archive_install(_ui_zip_archive_handler());
    _ui_style_install_looks();
    _ui_style_set_reader(_ui_style_file_reader);
    _ui_style_set_release(_ui_style_file_release);
    _ui_style_set_user_reader(_ui_style_user_reader);
    _ui_style_set_component_hooks(_ui_style_comp_update, _ui_style_comp_update_part);
    _ui_style_set_startup_hook(_ui_style_init);
}
