// What the font layer's files share and no caller needs.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

// The null handle, 0 (a component without a font) and stale handles.
bool _ui_font_is_null(DBHandle font);
// Lower-cased (at most 1023 bytes), split at commas, each item trimmed.
std::vector<std::string> _ui_font_split_list(const char* text);
// Detaches what the font layer hung on the font's cache record and frees the record (the store
// that holds it is released after the font set); the blocks go with _ui_font_free_cache_blocks once
// no record points at them. Makes no record for a font that has none.
void _ui_font_free_cache(DBHandle font);
void _ui_font_free_cache_blocks();
// A table of the whole 16-bit range, every entry `fill`, that lives as long as the font set.
uint16_t* _ui_font_new_table(uint16_t fill);
void _ui_font_clear_merge_cache();
// The component-font entry behind `_ui_comp_update_font`.
int _ui_font_update_component(DBHandle component, const char* face, int32_t style, double size);
// The session language code, and the display scaling factor in 256ths (256: none forced).
int _ui_font_session_language();
// Forgets the scaled sizes of the configuration table (shut-down).
void _ui_font_reset_config();
// The global font operations behind `_ui_font_global_operation`.
int _ui_font_global_entry(int code, const intptr_t* words, double number);
// The font description behind `_ui_font_get_info`.
int _ui_font_get_info_entry(int32_t font, const char** face, int32_t* style, double* size);
// Start-up: makes the set (-1 when it cannot be made) and runs what waited for it.
int _ui_fonts_start();
// The native font of a named kind (the component operation that hands it to applications).
void* _ui_font_named_native_entry(int kind);
// A new system look: the font set, once made, is refreshed (one not made yet is made fresh later).
int _ui_font_refresh_entry();
