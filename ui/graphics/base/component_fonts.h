// The fonts and styles of components: `_Font` (791) from the font attributes, `_StyleID` (520) from
// `Style`. The kernel calls these from below; the font layer stands behind them once it has installed
// its hooks, and until then a component keeps its `_Font` and no font has a description.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// Resolves the font name, style bits and size into the component's `_Font`; 1 when it changed.
int _ui_comp_update_font(DBHandle component, const char* name, int32_t style, double size);
// The description of a font; 0 on success. The face is owned by the font layer.
int _ui_font_get_info(int32_t font, const char** face, int32_t* style, double* size);
// The global font operations (code = operation id - 6001: 26-28 and 90-93) with their argument words
// and the one double some of them take; -1 without a font layer.
int _ui_font_global_operation(int code, const intptr_t* words, double number);
// The native font of a named font kind (0 to 6), null when there is none.
void* _ui_font_named_native(int kind);
// The system has a new look: the system fonts are read again and the named fonts set from them; 0, -1
// when that fails, 0 without a font layer.
int _ui_font_refresh();
// Resolve the component's `Style` and `StylePart`; 0, or a status the caller returns.
int _ui_comp_update_style(DBHandle component);
int _ui_comp_update_style_part(DBHandle component);

struct ui_font_hooks {
    int (*update_font)(DBHandle component, const char* name, int32_t style, double size);
    int (*get_info)(int32_t font, const char** face, int32_t* style, double* size);
    int (*global_operation)(int code, const intptr_t* words, double number);
    void* (*named_native)(int kind);
    int (*refresh)();
};
// The font layer's entries (kept by address; null restores the answers without fonts).
void _ui_font_set_hooks(const ui_font_hooks* hooks);
// The style manager's global operations (code = operation id - 6001: 69, 75 and 81) with their
// argument words; -1 without a style manager.
int _ui_style_global_operation(int code, const intptr_t* words);
// The style manager's global attributes (4045, 4047); -1 without a style manager.
int _ui_style_global_inquire(int attribute, void* out);
int _ui_style_global_modify(int attribute, intptr_t value);

struct ui_style_hooks {
    int (*update_style)(DBHandle component);
    int (*update_style_part)(DBHandle component);
    int (*global_operation)(int code, const intptr_t* words);
    int (*global_inquire)(int attribute, void* out);
    int (*global_modify)(int attribute, intptr_t value);
};
// The style manager's entries (kept by address); null restores the answers without styles.
void _ui_style_set_hooks(const ui_style_hooks* hooks);
