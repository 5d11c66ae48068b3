// What the text layer's files share and no caller needs.
#pragma once

#include "ui/graphics/text/font_cache.h"

#include <cstdint>
#include <vector>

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
// Where each tab column starts, from the position: stops first, then the tab width (negative: the
// next multiple of its size), else the columns side by side; one more entry for the end.
std::vector<int> _ui_text_tab_offsets(const std::vector<int>& widths, int stop_count, const int32_t* stops,
                                      int tab_width);
