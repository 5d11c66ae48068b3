// Style sheets of HTML documents and STYLE attributes. The input is a sheet, a NUL and a declaration
// list; the rules are read, chosen for a few elements and applied, then the declarations.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "fuzz/support.h"
#include "ui/native/html/css.h"
#include "ui/native/html/html_doc.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto [sheet, declarations] = fuzz::split_at_nul(data, size);
    btk_arena* arena = arena_create(nullptr, 4096, 4);
    uiHtmlStyle style{};
    style.zoom = 100;
    _ui_css_add_rules(arena, sheet.data(), &style);
    for (const char* tag : {"P", "TD", "B"}) {
        uiHtmlStyle element = style;
        _ui_css_apply_selectors(arena, tag, "y", "x", &element);
    }
    _ui_css_apply_declarations(arena, declarations.c_str(), &style);
    _ui_css_apply_declarations(nullptr, declarations.c_str(), &style);
    int32_t colour = 0;
    _ui_html_parse_colour(declarations.data(), &colour);
    arena_destroy(arena);

    uiHtmlStyle plain{};
    std::string copy = sheet;
    _ui_css_add_rules(nullptr, copy.data(), &plain);
    _ui_css_apply_selectors(nullptr, "P", nullptr, "x", &plain);
    _ui_css_free_sheet(nullptr, &plain);
    return 0;
}
