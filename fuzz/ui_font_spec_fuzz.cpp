// Fuzz target: a font description string as resource text or a configuration variable gives it,
// read against a font registry holding the three DejaVu families without a display, and the same
// text as a face list, a size expression and a style expression.
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

DBHandle Base() {
    static const DBHandle base = [] {
        db_initialize(29);
        const DBHandle ui = db_add_key("/", "UI", DB_DIRECT_KEY);
        if (_ui_krn_initialize(ui) != 0) {
            return DB_NULL_HANDLE;
        }
        _ui_set_sysdep_level(0);
        for (const char* face : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}) {
            _ui_krn_font_get(face, 0x19000000 | UI_FONT_ANY, 0, nullptr);
            _ui_krn_font_get(face, 0x19000000 | UI_FONT_STYLED | UI_FONT_BOLD, 0, nullptr);
        }
        const DBHandle font = _ui_krn_font_match("DejaVu Sans", 0x19000001, 9);
        _ui_krn_font_set_index(UI_FONT_MENU, font);
        return font;
    }();
    return base;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const DBHandle base = Base();
    if (base == DB_NULL_HANDLE) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    int32_t decoration = 0;
    _ui_font_parse_spec(base, text.c_str(), &decoration);
    _ui_font_parse_spec(DB_NULL_HANDLE, text.c_str(), nullptr);
    _ui_font_find(text.c_str(), UI_FONT_STYLED, 10);
    _ui_font_parse_size(9, text.c_str());
    _ui_font_parse_style(UI_FONT_BOLD, text.c_str());
    return 0;
}
