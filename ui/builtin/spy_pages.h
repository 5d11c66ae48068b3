// The UI Spy window's pages for the kernel's fonts, colours and images: the default fonts of the font
// classes, one cached font with a sample, the colour table with every named colour, and one image
// with its size, format, hot spot and sample.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>

void _dui_spy_font_class_page(const char* spy);
void _dui_spy_font_page(const char* spy, DBHandle font);
void _dui_spy_color_page(const char* spy);
void _dui_spy_image_page(const char* spy, DBHandle image);
// The levels of a key of the browser's styles subtree: its level (0 style, 1 part, 2 state), or -1
// for any other key with style, part and state -1 (state 0 for a style or part key).
int _dui_spy_style_levels(DBHandle key, int* style, int* part, int* state);
// The page of a part or state key: margins, sizes, content offset, the cross-fade time into the
// state, the part's colours and font.
void _dui_spy_style_page(const char* spy, DBHandle key);
// Draws the part of a part or state key into the page's sample area: at its own size on the left,
// three scaled samples on the right and its name below; only clears the area for any other key.
int _dui_spy_draw_style_sample(const char* spy, DBHandle key);

// "(x, y)" of a hot spot kept as a pixel index, "- n/a -" for a negative index or a width below 1.
std::string _dui_spy_hotspot_text(int32_t index, int32_t width);
// The image format named by its depth in bits.
std::string _dui_spy_image_format(int32_t depth);
// The text colour that reads on the colour: 15 (white) on dark ones, else 0 (black).
int32_t _dui_spy_text_colour_on(int32_t red, int32_t green, int32_t blue);
