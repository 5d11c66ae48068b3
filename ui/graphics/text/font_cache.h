// The font cache record the kernel keeps for every font handle (made on first use, never freed while
// the font lives), as the font layer reads it: the cached metrics, the advances and overhangs of
// characters 0 to 255 in sixteenths of a pixel, and four pointers in its tail: the tables of the whole
// 16-bit range (made on the first character above 255), the Unicode ranges and the kerning pairs.
#pragma once

#include "ui/resources/db/db.h"

struct ui_font_metrics;
struct ui_kerning_pair;
struct ui_unicode_range;

#include <cstdint>
#include <cstring>

struct ui_font_cache {
    uint16_t average_width; // 0xFFFF: not measured yet
    uint16_t line_height;
    uint16_t ascent;
    uint16_t advances[256]; // 0xFFFF: not measured yet
    uint16_t overhangs[256];
    unsigned char tail[64];
};
static_assert(sizeof(ui_font_cache) == 6 + 2 * 256 * 2 + 64, "the kernel's record size");

enum ui_font_cache_slot {
    UI_CACHE_WIDE_ADVANCES = 0,
    UI_CACHE_WIDE_OVERHANGS,
    UI_CACHE_RANGES,
    UI_CACHE_KERNING
};

// The tail pointers sit unaligned after the 16-bit fields, so they are copied in and out.
template <class T> T* ui_font_cache_get(const ui_font_cache* cache, ui_font_cache_slot slot) {
    T* value = nullptr;
    std::memcpy(&value, cache->tail + slot * sizeof(void*), sizeof value);
    return value;
}
template <class T> void ui_font_cache_set(ui_font_cache* cache, ui_font_cache_slot slot, T* value) {
    std::memcpy(cache->tail + slot * sizeof(void*), &value, sizeof value);
}

// The record of a font, null for the null handle or when it cannot be made.
ui_font_cache* _ui_font_cache(DBHandle font);

// The metrics, kerning pairs and Unicode ranges of a font whose record the caller already holds
// (`cache` from _ui_font_cache(font), may be null): measuring a string looks the record up once.
int _ui_font_cached_metrics(DBHandle font, ui_font_cache* cache, ui_font_metrics* out);
int _ui_font_cached_kerning_pairs(DBHandle font, ui_font_cache* cache, ui_kerning_pair** list);
int _ui_font_cached_unicode_ranges(DBHandle font, ui_font_cache* cache, const ui_unicode_range** list);
