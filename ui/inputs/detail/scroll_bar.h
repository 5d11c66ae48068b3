// What the ScrollBar's files share: its own attributes, the records of its four views, the value
// model over its attributes, and the key step, release and firing rules that pointer, keys, wheel,
// trails and the context menu go through.
#pragma once

#include "ui/inputs/scroll_bar_grid.h"
#include "ui/kernel/methods.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>

namespace scroll_bar {

// The class's own attributes.
enum : int32_t {
    k_ScrollBarArmed = 600,
    k_TimerType = 616,
    k_ScrollTimer = 680,
    k_DependentData = 681,
    k_UpdateTimer = 682,
    k_WheelTimer = 683,
};

// The views' roles, as the part views' indexes plus one; the main view draws the track.
enum Role : int32_t { kTrack = 0, kIncreasing = 1, kDecreasing = 2, kThumb = 3 };
// Key kinds the bar steps by (bits 16-23 of a key code).
enum : uint32_t { kUp = 6, kDown = 7, kPageUp = 10, kPageDown = 11, kHome = 12, kEnd = 14 };
// The pointer bits of a view.
enum : uint32_t { kHovered = 1, kPressed = 2 };

struct View : uiView {
    Role role = kTrack;
    uint32_t pointer = 0;
};

// The main view also keeps where the pointer was last seen during a press (bar coordinates).
struct TrackView : View {
    int32_t last_x = 0;
    int32_t last_y = 0;
    Role pressed = kTrack;
    bool pressing = false;
};

int Int(DBHandle bar, int attribute);
bool Vertical(DBHandle bar);
Range RangeOf(DBHandle bar);
int64_t PageOf(DBHandle bar);
// The step of the bar's value, at most intervals - page; 0 without a value.
int64_t StepOfValue(DBHandle bar);

// The geometry of the bar for a rectangle, its attributes stored.
Geometry Layout(DBHandle bar, int32_t width, int32_t height);
// The key of the area under a point in bar coordinates, as a key code (0 for none).
uint32_t AreaKey(DBHandle bar, Role role, int32_t x, int32_t y);

// Native parts: views created on the first resize, placed, repainted and destroyed.
TrackView* TrackOf(DBHandle bar);
View* PartOf(DBHandle bar, Role role);
int CreateParts(DBHandle bar);
void PlaceParts(DBHandle bar, int32_t x, int32_t y, int32_t width, int32_t height);
// Moves the thumb view to the geometry of the bar's value (only when _Redraw is on).
void UpdateThumb(DBHandle bar);
void RepaintAll(DBHandle bar);
void DestroyParts(DBHandle bar);
void AttributeChanged(DBHandle bar, int attribute);
int FocusThumb(DBHandle bar);
// The thumb follows the pointer at a point in bar coordinates, its anchor _SelAnchorPos.
void DragThumbTo(DBHandle bar, int32_t x, int32_t y);
// A menu pane's press forwarded to the bar at a point in bar coordinates: the view that holds the
// grab gives it up until the bar's button is released.
void ForwardedPress(DBHandle bar, int32_t x, int32_t y);
// Fills the slots of the geometry, focus and drawing methods.
void ShareViewMethods(ui_inst_methods* methods);

// The value model.
void StoreValue(DBHandle bar, int32_t value);
// Cuts the intervals to the range and the page to the intervals, clamps and snaps the value.
void ValueNotify(DBHandle bar);

// Actions: UPDATE is always raised; the others only when registered. Any action other than UPDATE
// first fires a pending delayed UPDATE.
void Fire(DBHandle bar, int action);
void FirePendingUpdate(DBHandle bar);
void DropPendingUpdate(DBHandle bar);
// With Tracking: UPDATE now or after the update delay.
void TrackingUpdate(DBHandle bar);

// The key step: arrows, pages, Home and End; false for a key it does not handle.
bool KeyStep(DBHandle bar, uint32_t key);
// The auto-repeat of a press on an arrow or the track.
void StartRepeat(DBHandle bar);
void StopRepeat(DBHandle bar);
bool Repeating(DBHandle bar);
// The end of a press (pointer, or a key with its code).
void ReleasePointer(DBHandle bar, bool on_thumb);
void ReleaseKey(DBHandle bar, uint32_t key);

// The context menu at the pointer (key 0) or for a key.
void OpenContextMenu(DBHandle bar, uint32_t key);
// True for the key that opens the context menu.
bool IsContextMenuKey(DBHandle bar, uint32_t key);

} // namespace scroll_bar
