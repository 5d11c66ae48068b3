/*
 * Draws the parts of input components, leaving a part to the style when the style defines it and
 * otherwise filling its background and adding four edge strips. Both public functions share the
 * edge drawing and put the context's foreground colour back before they return, so callers can go
 * on drawing with their own.
 */
#include "ui/inputs/value_look.h"

#include "ui/graphics/styles/styles.h"

#include <algorithm>

namespace value_look {

namespace {

constexpr int32_t kNoColour = 255;
constexpr int32_t kDark = 18;
constexpr int32_t kLight = 16;

// A sunken edge: dark along the top and left, light along the bottom and right; raised the other way.
void DrawEdges(uiGC* gc, const uiRect& rect, const int32_t* border, const uiRect& area, bool sunken = true) {
    const int32_t kDarkShadow = sunken ? kDark : kLight;
    const int32_t kLightShadow = sunken ? kLight : kDark;
    // Widths are ordered left, top, right, bottom. For a rectangle at 10,10 of 100 by 20 with
    // widths of 2, the bottom strip starts at y = 10 + 20 - 2 = 28 and the right one at x = 108.
    // Later strips paint over earlier ones, so the bottom and right colour wins the corners they
    // share with the top and left.
    const struct {
        int32_t colour;
        uiRect strip;
    } edges[] = {
        {kDarkShadow, {rect.x, rect.y, rect.width, border[1]}},
        {kDarkShadow, {rect.x, rect.y, border[0], rect.height}},
        {kLightShadow, {rect.x, rect.y + rect.height - border[3], rect.width, border[3]}},
        {kLightShadow, {rect.x + rect.width - border[2], rect.y, border[2], rect.height}},
    };
    for (const auto& edge : edges) {
        const int32_t left = std::max(edge.strip.x, area.x);
        const int32_t top = std::max(edge.strip.y, area.y);
        const int32_t right = std::min(edge.strip.x + edge.strip.width, area.x + area.width);
        const int32_t bottom = std::min(edge.strip.y + edge.strip.height, area.y + area.height);
        // A strip of width 0, or one wholly outside the area, draws nothing.
        if (right > left && bottom > top) {
            _ui_gfx_set_foreground(gc, edge.colour);
            _ui_gfx_fill_rect(gc, nullptr, left, top, right - left, bottom - top);
        }
    }
}

} // namespace

void draw_sunken_edge(uiGC* gc, const uiRect& rect, int width, const uiRect* clip) {
    const int32_t border[4] = {width, width, width, width};
    const uint32_t saved = _ui_gfx_get_foreground(gc);
    DrawEdges(gc, rect, border, clip != nullptr ? *clip : rect);
    _ui_gfx_set_foreground_pixel(gc, saved);
}

void draw_part(uiGC* gc, int style, int part, int state, const uiRect& rect, const uiRect* clip, bool sunken) {
    if (_ui_style_has_part(style, part, state) == 1) {
        _ui_style_draw_part(gc, style, part, state, &rect, clip, nullptr);
        return;
    }
    uiRect area = rect;
    if (clip != nullptr) {
        const int32_t left = std::max(rect.x, clip->x);
        const int32_t top = std::max(rect.y, clip->y);
        const int32_t right = std::min(rect.x + rect.width, clip->x + clip->width);
        const int32_t bottom = std::min(rect.y + rect.height, clip->y + clip->height);
        // Without an overlap the width or height comes out zero or negative, which the next test
        // catches.
        area = {left, top, right - left, bottom - top};
    }
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    const uint32_t saved = _ui_gfx_get_foreground(gc);
    if (const int32_t bg = _ui_style_get_bg_color(style, part, state); bg != kNoColour && bg >= 0) {
        _ui_gfx_set_foreground(gc, bg);
        _ui_gfx_fill_rect(gc, nullptr, area.x, area.y, area.width, area.height);
    }
    int32_t border[4] = {0, 0, 0, 0};
    _ui_style_get_border(style, part, border);
    // The edges are laid out from the full rectangle and only cut to the area. Passing the area as
    // the rectangle would draw a border along the clip.
    DrawEdges(gc, rect, border, area, sunken);
    _ui_gfx_set_foreground_pixel(gc, saved);
}

} // namespace value_look
