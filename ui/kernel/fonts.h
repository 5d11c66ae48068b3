// The font registry: the fonts the drawing layer has loaded, by face (family key) and by style word
// and size (font key), the built-in font choices and the application's font list, and the matching
// of a request to the stored font that serves it best.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

enum {
    UI_FONT_STYLE_CONDENSED = 2,
    UI_FONT_STYLE_ITALIC = 4,
    UI_FONT_STYLE_BOLD = 8,
    UI_FONT_STYLE_LIGHT = 0x10,
    UI_FONT_STYLE_SEMIBOLD = 0x20
};
// Low 24 bits of a style word that stand for any style.
inline constexpr int32_t UI_FONT_ANY_STYLE = 0xFFFFFF;

// The font layer may make its set on first demand: this runs before the built-in choices are read.
void _ui_krn_set_font_demand(void (*demand)());
// The font layer's character-set code of a toolkit language, which font matching takes for a request
// that names no character set (null: such a request takes any).
void _ui_krn_set_font_charset_map(int (*charset_of_language)(int language));
DBHandle _ui_krn_font_by_index(int index);
const char* _ui_krn_font_index_name(int index);
int _ui_krn_font_set_index(int index, DBHandle font);
int _ui_krn_font_get_info(DBHandle font, DBHandle* family, int32_t* style, double* size, void** layer_word);
void* _ui_krn_font_get_sysdep_handle(DBHandle font);
int _ui_krn_font_set_sysdep_handle(DBHandle font, void* handle);
// Replaces the font layer's template word (the layer owns what it points to).
int _ui_krn_font_set_layer_word(DBHandle font, void* layer_word);
void* _ui_krn_font_extent_cache(DBHandle font);
// The extent cache record when one was made, else null; makes none.
void* _ui_krn_font_extent_cache_made(DBHandle font);
// Frees the font's extent cache record, when one was made; the next use makes a fresh one.
void _ui_krn_font_release_extent_cache(DBHandle font);
// All family keys sorted by face name, in a block the caller frees with freemem.
int _ui_krn_font_list(int* count, DBHandle** keys);
int _ui_krn_subkey_list(DBHandle key, int* count, DBHandle** keys);
DBHandle _ui_krn_font_find(const char* face);
DBHandle _ui_krn_font_family_get(const char* face);
DBHandle _ui_krn_font_family_get_font(DBHandle family, int32_t style, double size, void* layer_word);
DBHandle _ui_krn_font_get(const char* face, int32_t style, double size, void* layer_word);
DBHandle _ui_krn_font_family_match(const char* face);
DBHandle _ui_krn_font_match(const char* face, int32_t style, double size);
int _ui_krn_font_index_array(const int32_t** keys);
int _ui_krn_appl_font_add(DBHandle font);
int _ui_krn_appl_font_remove(DBHandle font);
