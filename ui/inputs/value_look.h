// Drawing help the value components (ProgressBar, ThumbWheel, Slider) share: a toolkit colour index
// as an RGB colour the graphics contexts draw directly, and a style part drawn by the style when it
// defines the part, else as its background colour inside its border.
#pragma once

#include "ui/graphics/draw/gc.h"

#include <cstdint>

namespace value_look {

// A sunken edge `width` pixels wide inside the rectangle, clipped to `clip` when given.
void draw_sunken_edge(uiGC* gc, const uiRect& rect, int width, const uiRect* clip = nullptr);
// Draws the part in the rectangle, clipped to `clip` when given. A part the style does not define
// gets its background colour and a sunken (or raised) border of the style's border widths.
void draw_part(uiGC* gc, int style, int part, int state, const uiRect& rect, const uiRect* clip,
               bool sunken = true);

// Draws into a buffered context of the window, copied to it in one go, else straight into gc.
template <typename Draw> void draw_buffered(uiGC* gc, Draw draw) {
    uiGC buffer{};
    if (gc->window != nullptr && _ui_gfx_get_buffered_gc(gc->window, gc, &buffer) == 0) {
        draw(&buffer);
        _ui_gfx_release_gc(&buffer);
    } else {
        draw(gc);
    }
}

} // namespace value_look
