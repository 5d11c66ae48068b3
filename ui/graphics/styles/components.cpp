// Components' styles: `_StyleID` from `Style`, `_StylePartID` from `StylePart`, and their fonts.
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/fonts.h"

namespace {

const char* Text(DBHandle component, int attribute) {
    return _ui_krn_has_attr(component, attribute) != 0
               ? static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute))
               : nullptr;
}

int StyleIndex(DBHandle component) {
    return _ui_krn_has_attr(component, uiattr::k_StyleID) != 0
               ? _ui_attr_retrieve_int(component, uiattr::k_StyleID)
               : 0;
}

} // namespace

int _ui_style_index_by_name(DBHandle component, const char* name) {
    const int aware = _ui_krn_has_attr(component, uiattr::kStyleAware) != 0
                          ? _ui_attr_retrieve_int(component, uiattr::kStyleAware)
                          : 0;
    const int index = _ui_style_load(name, aware, _ui_krn_get_search_id(component), nullptr);
    return index != -1 ? index : aware != 0 ? 0 : -1;
}

int _ui_style_comp_update(DBHandle component) {
    if (_ui_krn_has_attr(component, uiattr::k_StyleID) == 0) {
        return 0;
    }
    const char* name = Text(component, uiattr::kStyle);
    const int index = name == nullptr || name[0] == '\0' ? 0 : _ui_style_index_by_name(component, name);
    if (index == -1) {
        return -1;
    }
    _ui_attr_modify_int(component, uiattr::k_StyleID, index);
    return 0;
}

int _ui_style_comp_update_part(DBHandle component) {
    const char* name = Text(component, uiattr::kStylePart);
    int part = -1;
    if (name != nullptr && name[0] != '\0') {
        part = _ui_style_part_id(name);
        if (part == -1) {
            return -1;
        }
    }
    _ui_attr_modify_int(component, uiattr::k_StylePartID, part);
    return 0;
}

DBHandle _ui_comp_style_font(DBHandle component, int part) {
    const DBHandle own = _ui_krn_has_attr(component, uiattr::k_Font) != 0
                             ? DBHandle(_ui_attr_retrieve_int(component, uiattr::k_Font))
                             : DB_NULL_HANDLE;
    const DBHandle base = own != DB_NULL_HANDLE && own != 0 ? own : _ui_krn_font_by_index(0);
    return _ui_style_get_font(StyleIndex(component), part, base);
}
