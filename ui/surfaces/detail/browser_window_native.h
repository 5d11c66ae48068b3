// The BrowserWindow's system-dependent operations, one row per class level (none at level 0, four
// that answer -1 at levels 1 to 3, the window layer's at level 4), and its background drawing, which
// the view's paint and the draw_foreground slot share.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

struct uiGC;
struct uiRect;

enum : int32_t {
    k_BrowserLiveResize = 600,
    k_BrowserWidth = 616,
    k_BrowserHeight = 617,
    k_BrowserNakedHandle = 680,
};

struct BrowserSysdepOps {
    // Makes the view (and, when the interface is present, its native window); 0 or -1.
    int (*create)(DBHandle browser, bool available);
    int (*modify)(DBHandle browser, int attribute);
    int (*destroy)(DBHandle browser);
    int (*set_geometry)(DBHandle browser, const uiRect& rect);
};

const BrowserSysdepOps& browser_sysdep_level(int level);
const BrowserSysdepOps& browser_sysdep();

// The frame (part 192 of the style) and the background inside it; with the parent's background
// allowed, the parent draws first where the style's frame leaves it to.
void browserwin_draw_background(DBHandle browser, const uiRect& rect, uiGC* gc, bool parent_background);
