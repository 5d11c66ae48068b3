// Drag and drop between components: arming a drag site on a press, starting the drag once the pointer
// leaves the armed rectangle, the feedback window that holds the pointer, the keyboard and the cursor
// while the drag runs, the notifications of the components entered, moved over, left and dropped on,
// and the typed drag data. Drops from other programs feed the same notifications. Main thread only.
#pragma once

#include "ui/graphics/base/images.h"
#include "ui/native/base/dnd.h"
#include "ui/native/events.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// Resets the data, then stores it by type: 1 (const char16_t* text, null for empty); 2 (const
// uiImageFrame*: kept only when complete and within the size cap); 4 (int count, const char* const*
// names, int resolve: names made absolute against the current directory when resolve is set); 8
// (const char* device, const char* component); 16 (DBHandle component: its device's window takes
// files dropped from the shell; the type stays 0); any other value becomes the type. 0.
int _ui_dnd_set_data(int type, ...);
// Copies of the data by type into the addresses: 1 (char16_t** text); 2 (uiImageFrame* with pixels
// the caller frees with freemem); 4 (int* count, char*** names, each and the array freemem'd); 8
// (char** device, char** component). 0, or -1 for type 0 or any other type.
int _ui_dnd_get_data(int type, ...);
// Resets; a live component becomes the component data and last drag component (type 8).
int _ui_dnd_set_drag_component(DBHandle component);
// Cursor names (null or empty: the default image); the shown one follows through the feedback.
int _ui_dnd_set_drag_cursor(const char* name);
int _ui_dnd_set_illegal_cursor(const char* name);
// The cursor image name the drag shows now, null outside a drag.
const char* _ui_dnd_shown_cursor();

// The component that takes a drop for the component: its sub-component copy's source, else its real
// component, which the parent may name through operation 2192.
DBHandle _ui_dnd_drop_component(DBHandle component);
// 1 when the component accepts the dragged type (ValidDropTypes has its bit).
int _ui_dnd_accepts(DBHandle component);
// 1 when the component is live and ValidDropSite is absent or set.
int _ui_dnd_valid_drop_site(DBHandle component);
// The corner of the component under the drag position: 1, 3, 7 or 9.
void _ui_dnd_update_corner(DBHandle component);

// Arms a drag of the component (null disarms) with its rectangle (null: the component's own size).
int _ui_dnd_arm(DBHandle component, int x, int y, const uiRect* rect);
// Starts the drag once (x, y) lies outside the armed rectangle; -32768 stands for a missing
// coordinate and starts it at once. 0 when it started, else -1.
int _ui_dnd_check_start(DBHandle component, int x, int y);
// The state machine, driven by DRAG, DRAG_ENTER, DRAG_OVER, DRAG_LEAVE, DROP, DRAG_CANCELLED, EXIT,
// DRAG_FINISHED and BLOCK; 0, or -1 when a drag does not start.
int _ui_dnd_event(DBHandle component, int action);
// Tells one component about the drag; 1 when it accepts it.
int _ui_dnd_notify(DBHandle component, int code);
// Closes the menus opened during the drag, up to the component's drag menu; 0.
int _ui_dnd_find_drag_menu(DBHandle component);
// The notify code that moves automatic scrolling to the drop component of the component.
inline constexpr int UI_DND_INDICATOR_UPDATE = 128;

// 1 while the feedback window runs.
int _ui_dnd_feedback_running();
// The feedback's native window, null when none runs.
uiNativeWindow* _ui_dnd_feedback_window();
