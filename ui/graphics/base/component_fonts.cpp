// Forwards to the font layer's hooks. Without them no font is loaded: a component keeps its `_Font`,
// no font has a description to give and the font operations fail.
#include "ui/graphics/base/component_fonts.h"

#include <string>

namespace {

const ui_font_hooks* font_hooks = nullptr;

} // namespace

void _ui_font_set_hooks(const ui_font_hooks* installed) {
    font_hooks = installed;
}

int _ui_comp_update_font(DBHandle component, const char* name, int32_t style, double size) {
    return font_hooks != nullptr ? font_hooks->update_font(component, name, style, size) : 0;
}

int _ui_font_get_info(int32_t font, const char** face, int32_t* style, double* size) {
    return font_hooks != nullptr ? font_hooks->get_info(font, face, style, size) : -1;
}

int _ui_font_global_operation(int code, const intptr_t* words, double number) {
    return font_hooks != nullptr ? font_hooks->global_operation(code, words, number) : -1;
}

void* _ui_font_named_native(int kind) {
    return font_hooks != nullptr ? font_hooks->named_native(kind) : nullptr;
}

int _ui_font_refresh() {
    return font_hooks != nullptr ? font_hooks->refresh() : 0;
}

namespace {
const ui_style_hooks* style_hooks = nullptr;
// A style file named before the style manager came (attribute 4045 set before the toolkit starts),
// handed to it when it comes, so that the set-up at start reads it.
constexpr int kStyleFile = 4045;
bool style_file_waiting = false;
std::string waiting_style_file;
} // namespace

void _ui_style_set_hooks(const ui_style_hooks* installed) {
    style_hooks = installed;
    if (style_hooks != nullptr && style_file_waiting) {
        style_file_waiting = false;
        style_hooks->global_modify(kStyleFile, reinterpret_cast<intptr_t>(waiting_style_file.c_str()));
    }
}

int _ui_comp_update_style(DBHandle component) {
    return style_hooks != nullptr ? style_hooks->update_style(component) : 0;
}

int _ui_comp_update_style_part(DBHandle component) {
    return style_hooks != nullptr ? style_hooks->update_style_part(component) : 0;
}

int _ui_style_global_operation(int code, const intptr_t* words) {
    return style_hooks != nullptr ? style_hooks->global_operation(code, words) : -1;
}

int _ui_style_global_inquire(int attribute, void* out) {
    return style_hooks != nullptr ? style_hooks->global_inquire(attribute, out) : -1;
}

int _ui_style_global_modify(int attribute, intptr_t value) {
    if (style_hooks == nullptr && attribute == kStyleFile) {
        const char* name = reinterpret_cast<const char*>(value);
        waiting_style_file = name != nullptr ? name : "";
        style_file_waiting = true;
        return 0;
    }
    return style_hooks != nullptr ? style_hooks->global_modify(attribute, value) : -1;
}
