// The graphics-level table through which the kernel asks the view layer to repaint, position and
// reparent the views of components: one row without a display, and the view layer's row once that
// layer installs it. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// A view-layer component's outer and inner (client) views are the first two words of the record its
// _ClassParts holds.
struct ui_view_services {
    // Flag bit 0 queues a repaint, bit 1 repaints at once; the rectangle (x, y, width, height) or
    // null for the whole view.
    void (*redraw_view)(void* view, const int32_t* rectangle, int flags);
    // The origin of the component's outer view on the screen: 1 when found.
    int (*screen_position)(DBHandle component, int* x, int* y);
    // The component whose view lies under the pointer; -1 when none.
    int (*pointer_component)(DBHandle* component);
    void (*reparent_view)(void* view, void* parent);
    // Translates the point from one view's coordinates into the other's; 1.
    int (*view_offset)(void* view, void* other, int* x, int* y);
    // Paints the repaints the view layer holds back (null without a view layer).
    void (*process_pending_repaints)(void);
};

// The view layer's row; null goes back to the row without a display.
void _ui_set_view_services(const ui_view_services* services);
const ui_view_services& _ui_view_services();

// The component's outer and inner views (null when it has no _ClassParts).
void* _ui_comp_outer_view(DBHandle component);
void* _ui_comp_inner_view(DBHandle component);

void _ui_redraw_view(void* view, int flags);
// On the given view, or the component's outer view and (unless flag bit 0) its inner view too.
void _ui_redraw_component(DBHandle component, void* view, int flags);
void _ui_reparent_view(void* view, void* parent);
// The component's screen position: 1 when it has one. Without a display a component that has native
// parts (_ClassParts set) stands at 1, 1 and answers 1; any other answers 0 with both outputs 0.
int _ui_get_comp_screen_pos(DBHandle component, int* x, int* y);
// The component's offset from the reference (the screen for none or the desktop): 1 when known.
int _ui_get_comp_offset(DBHandle component, DBHandle reference, void* view, int* x, int* y);
