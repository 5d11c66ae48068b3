// The style manager behind the kernel's style calls and start-up, with the classic look as the look
// that draws and as the last fallback.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa_archive.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/look_driver.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/style_file.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/styles/zip_archive.h"

#include <cstring>

namespace {

int GlassInit(const char* scheme, uiStyle* record) {
    return _ui_look_driver()->glass_init(scheme, record);
}

// Tried in this order for the chosen code; 6 (the themed look) needs a theme library, so here it
// installs only where a test provides one.
const uiLookChoice kLooks[] = {
    {256, _ui_look_classic_init},
    {6, _ui_look_standard_init},
    {5, _ui_look_classic_init_plain},
    {0, _ui_look_none_init},
};

// The kernel's global operations of the style manager, by code (operation id - 6001).
int GlobalOperation(int code, const intptr_t* words) {
    switch (code) {
    case 69:
        return _ui_style_unload_named(reinterpret_cast<const char*>(words[0]));
    case 75:
        return _ui_style_images_named(reinterpret_cast<const char*>(words[0]),
                                      reinterpret_cast<char***>(words[1]), reinterpret_cast<int*>(words[2]));
    case 81:
        return _ui_style_set_prefixes(int(words[0]), reinterpret_cast<const char* const*>(words[1]),
                                      reinterpret_cast<const char* const*>(words[2]));
    default:
        return -1;
    }
}

// The current style's name (4045) as a copy the caller frees, and the loaded styles' names (4047).
int GlobalInquire(int attribute, void* out) {
    if (attribute == 4047) {
        _ui_style_names(static_cast<char***>(out));
        return 0;
    }
    const char* name = _ui_style_name(0);
    const char* text = name != nullptr ? name : "";
    char* copy = static_cast<char*>(getmem(int32_t(std::strlen(text) + 1)));
    std::strcpy(copy, text);
    *static_cast<char**>(out) = copy;
    return 0;
}

int GlobalModify(int attribute, intptr_t value) {
    return attribute == 4045 ? _ui_style_set_user_file(reinterpret_cast<const char*>(value)) : -1;
}

const ui_style_hooks kStyleHooks = {_ui_style_comp_update, _ui_style_comp_update_part, GlobalOperation,
                                    GlobalInquire, GlobalModify};

} // namespace

// The themed look with the system's own colours.
int _ui_look_standard_init(const char* scheme, uiStyle* record) {
    if (_ui_look_driver()->themed_init(scheme, record) != 0) {
        return -1;
    }
    const char* current = _ui_style_current_scheme();
    if (current == nullptr || std::strcmp(current, "Standard") != 0) {
        _ui_style_activate_scheme("Standard");
    }
    return 0;
}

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
    _ui_style_set_hooks(&kStyleHooks);
    _ui_style_set_startup_hook(_ui_style_init);
    _ui_image_set_style_hooks(_ui_style_image_hooks());
}
