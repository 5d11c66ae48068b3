// The part property table the classic look and styles read from files draw from: one record per part,
// per-state colours and images, margins, a size, a font and transition times.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/resources/db/db.h"

#include <cstddef>
#include <cstdint>

inline constexpr int32_t UI_STYLE_NO_COLOR = -1;
inline constexpr int32_t UI_STYLE_TRANSPARENT = 255;

struct uiStylePartProps {
    int32_t fg[UI_STYLE_STATE_COUNT];
    int32_t bg[UI_STYLE_STATE_COUNT];
    int32_t shadow[UI_STYLE_STATE_COUNT];
    int32_t glow[UI_STYLE_STATE_COUNT];
    DBHandle glyph[UI_STYLE_STATE_COUNT];
    DBHandle bg_image[UI_STYLE_STATE_COUNT];
    int32_t offset[UI_STYLE_STATE_COUNT][2];
    int32_t duration[UI_STYLE_STATE_COUNT];
    int32_t size[2];
    int32_t sizing_margins[4];
    int32_t content_margins[4];
    int32_t glyph_margins[4];
    int32_t glyph_position;
    char* font;       // a font description, owned by the record
    void* font_cache; // derived fonts of the classic look, made on first use
    int32_t sizing_type;
};

// A table of 242 records with the unset values (freed with _ui_style_props_free).
uiStylePartProps* _ui_style_props_alloc();
void _ui_style_props_free(uiStylePartProps* table, int count);
// Stretched background images keep only the columns and rows that stretching needs when the middle
// ones they would lose are all alike (each image judged by the margins of every record using it).
void _ui_style_props_trim_images(uiStylePartProps* table, int count);
// Moves the defined parts to the front with one shared record for the others; the new map (delete[]),
// or null when more than 240 parts are defined (the table is then left as it is). *count is the number
// of records kept.
int32_t* _ui_style_props_compact(uiStylePartProps* table, const uint8_t* defined, int* count);

// The classic look's operations over a part property table (data) and its part map.
void _ui_style_classic_record(uiStyle* record, uiStylePartProps* table, const int32_t* map);
// True for a record of the classic look's operations over a part property table.
bool _ui_style_is_classic_record(const uiStyle* record);
// Draws the glyph of a part: placed by the glyph position and margins with flag 0x40000, greyed when
// disabled, with a glow when the part has one.
int _ui_style_props_draw_image(uiGC* gc, void* table, const int32_t* map, int part, int state,
                               const char* image, int flags, const uiRect* rect);
// Where the glyph goes with placement (flag 0x40000): its top-left corner.
void _ui_style_props_place(const uiStylePartProps& props, int state, const uiRect* rect, int32_t width,
                           int32_t height, int32_t* x, int32_t* y);

// Image effects: the glow's edge and corner alpha for a glow colour; the alpha ring of a glow around
// coverage values (the output is two pixels wider and higher); greying RGBA pixels to a tint.
void _ui_style_glow_strength(int32_t glow, int* edge, int* corner);
void _ui_style_glow_alpha(const uint8_t* coverage, int32_t width, int32_t height, int edge, int corner,
                          uint8_t* alpha);
int _ui_style_disabled_pixels(uint8_t* rgba, size_t count, int32_t tint, int source_depth);
struct uiImageDesc;
int _ui_style_draw_disabled(uiImageDesc* desc, int flags, int32_t tint);
int _ui_style_draw_glow(uiImageDesc* desc, int flags, int32_t glow);

// The built-in tables: the fallback look's and the classic look's (made once).
uiStylePartProps* _ui_style_default_table();
uiStylePartProps* _ui_style_classic_table();

// The classic look's installers: with a colour scheme chosen by name, and with the current one.
int _ui_look_classic_init(const char* scheme, uiStyle* record);
int _ui_look_classic_init_plain(const char* scheme, uiStyle* record);
// The themed look through the display driver, with the "Standard" scheme.
int _ui_look_standard_init(const char* scheme, uiStyle* record);
// The look without graphics: every query answers -1.
int _ui_look_none_init(const char* scheme, uiStyle* record);
