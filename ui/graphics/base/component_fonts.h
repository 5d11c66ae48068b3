// The fonts and styles of components: `_Font` (791) from the font attributes, `_StyleID` (520) from
// `Style`.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// Resolves the font name, style bits and size into the component's `_Font`; 1 when it changed.
int _ui_comp_update_font(DBHandle component, const char* name, int32_t style, double size);
// The description of a font; 0 on success. The face is owned by the font layer.
int _ui_font_get_info(int32_t font, const char** face, int32_t* style, double* size);
// Resolve the component's `Style` and `StylePart`; 0, or a status the caller returns.
int _ui_comp_update_style(DBHandle component);
int _ui_comp_update_style_part(DBHandle component);
