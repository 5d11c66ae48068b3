// The NakedWindow's system-dependent operations, one row per class level: none at level 0, operations
// that do nothing at levels 1 to 3, the window layer's at level 4.
#pragma once

#include "ui/resources/db/db.h"

#include "ui/kernel/methods.h"

#include <cstdint>

struct uiView;
struct uiRect;

enum : int32_t {
    k_NakedWasResized = 600,
    k_NakedBlockedCB = 601,
    k_NakedChildWindows = 602,
    k_NakedHandle = 680,
    k_NakedChildChanged = 696,
};

struct NakedSysdepOps {
    int (*create)(DBHandle naked);
    int (*modify)(DBHandle naked, int attribute);
    int (*destroy)(DBHandle naked);
    int (*set_geometry)(DBHandle naked, const uiRect& rect);
    int (*repaint)(DBHandle naked);
    uiView* (*create_child_view)(DBHandle naked, const char* name);
    void (*destroy_child_view)(DBHandle naked, uiView* view);
    void (*restack_child_view)(DBHandle naked, uiView* view, uiView* sibling, const uiRect* rect);
};

// The row of a level; null entries answer 0 (or nothing) without acting.
const NakedSysdepOps& naked_sysdep_level(int level);
// The row of the current level.
const NakedSysdepOps& naked_sysdep();

// A key the NakedWindow does not deliver as KEY: Tab moves the focus, other keys go to the toolkit's
// key dispatch.
void naked_window_pass_key(DBHandle naked, uint32_t key);

// The painting of children that may overlap (ClipChildren false): the NakedWindow's background and its
// visible children into the area of the context (paint), the children below the child into its
// background, and the siblings above a changed component repainted where they overlap it.
int nakedwin_draw_foreground(DBHandle naked, void* target, void* paint);
void naked_window_draw_children_below(DBHandle naked, DBHandle child, const ui_krn_rect* area, void* paint);
int nakedwin_child_overlap_notify(DBHandle naked, DBHandle component, intptr_t word);
