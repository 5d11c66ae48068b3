// The GifWindow's system-dependent operations, one row per class level (none at level 0, operations
// that do nothing at levels 1 to 3, the window layer's at level 4), and its drawing, which the view's
// paint and the draw_foreground slot share.
#pragma once

#include "ui/resources/db/db.h"

struct uiGC;
struct uiRect;

struct GifSysdepOps {
    int (*create)(DBHandle gif);
    int (*modify)(DBHandle gif, int attribute);
    int (*destroy)(DBHandle gif);
    int (*set_geometry)(DBHandle gif, const uiRect& rect);
    int (*repaint)(DBHandle gif);
};

const GifSysdepOps& gif_sysdep_level(int level);
const GifSysdepOps& gif_sysdep();

// Draws the background, the image's current frame centred in the rectangle and, when asked, the frame.
void gifwin_draw(DBHandle gif, const uiRect& rect, uiGC* gc, bool with_frame);
// Repaints the views at once; nothing before they exist.
void gif_window_redraw(DBHandle gif);
