// What the text layer's files share and no caller needs.
#pragma once

#include "ui/graphics/text/font_cache.h"

#include <cstdint>

// Unicode mode: a window-system display or the runtime's Unicode switch.
bool _ui_text_unicode_mode();
bool _ui_text_is_hebrew_point(uint32_t c);
// The cached advance and overhang of a character (sixteenths), measured on first need.
void _ui_text_char_metrics(DBHandle font, ui_font_cache* cache, uint32_t c, uint16_t* advance,
                           uint16_t* overhang);
// The character-metrics slots of the text driver rows.
int _ui_text_gdi_char_metrics(uint32_t c, DBHandle font, int same_pair_kerning, int in_font,
                              uint16_t* advance, uint16_t* overhang);
int _ui_text_none_char_metrics(uint32_t c, DBHandle font, int same_pair_kerning, int in_font,
                               uint16_t* advance, uint16_t* overhang);
