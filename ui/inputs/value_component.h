// Pieces the value components (ProgressBar, ThumbWheel, Slider, SpinBox) share: their font,
// set_font, the checks of attributes fixed once managed and of the range bounds, the delayed UPDATE,
// and the one view of the classes that have one.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/kernel/args.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>

namespace value_component {

// UPDATE and DISARM trail lines of the class carry `Integer`.
void record_integer_in_trails(int class_id);

// `_Font`, else the font of `FontClass`.
DBHandle font_of(DBHandle component);
// The set_font operation: refused with a report once managed, else the font goes to `_Font`.
int set_font(DBHandle component, ui_krn_args* args, const char* class_name);
// Orientation, Length and the font attributes cannot change once managed; -1 after the report.
int check_fixed_once_managed(DBHandle component, int attribute, const char* class_name);
// MinInteger and MaxInteger: within lowest..highest and never equal to the other bound; -1 after
// the report, which names `caller`.
int check_bound(DBHandle component, int attribute, int32_t value, int32_t lowest, int32_t highest,
                const char* caller);

// The delayed UPDATE of the Slider and the SpinBox; `timer` is the attribute that holds its running
// toolkit timer. A killed timer's attribute is cleared.
void kill_timer(DBHandle component, int timer);
// A pending UPDATE fired at once; true when one was pending.
bool flush_update(DBHandle component, int timer);
// UPDATE at once for UpdateDelay 0, else when UpdateDelay ms (negative: the double-click time) have
// passed without another schedule.
void schedule_update(DBHandle component, int timer);
// The action, after any pending UPDATE, when the component has it set.
void fire_when_set(DBHandle component, int action, int timer);

// The draw_foreground slot's arguments, as its callers pass them: the rectangle to draw into, then
// the graphics context. False when either is missing.
bool foreground_args(void* target, void* paint, uiGC** gc, uiRect* area);

// The `Cursor` image: loaded with the device's image search when the component is made, and let go
// when it is destroyed (another component may still show it). Nothing for an empty name.
void load_cursor(DBHandle component);
void drop_cursor(DBHandle component);

// The component's one view (the first of its parts), null before it is realized.
uiView* view_of(DBHandle component);
void repaint(DBHandle component);
// Makes the view under the parent's nursery, stored three times as the parts; 0 or -1.
int realize_view(DBHandle component, const uiViewClass& view_class);
// Destroys the view and clears the parts.
void unrealize_view(DBHandle component);
// Places the view, showing a visible component's hidden view.
void place_view(DBHandle component, int x, int y, int width, int height);

// New frame margins {left, top, right, bottom}: the component grows or shrinks by their difference
// and its parent is told; a parent that keeps the new size places it again at it.
void resize_by_margins(DBHandle component, const int32_t old_margins[4], const int32_t new_margins[4]);

} // namespace value_component
