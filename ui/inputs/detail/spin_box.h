// What the SpinBox's class (value, stepping, actions) and its views (layout, drawing, pointer) share.
#pragma once

#include "ui/inputs/spin_box.h"
#include "ui/kernel/methods.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>

namespace spinbox {

enum : int32_t {
    k_SpinBoxArmed = 600,
    k_ListOuterShadow = 616,
    k_UpdateTimer = 680,
    k_WheelTimer = 681,
    k_DelayTimer = 682,
    k_RepeatTimer = 683,
};

enum : int { kFramePart = 132, kUpPart = 133, kDownPart = 134 };
enum : int { kNormal = 0, kHot = 1, kPressed = 2, kFocused = 3, kDisabled = 4 };
enum : int { kUpButton = 0, kDownButton = 1 };

int Int(DBHandle box, int attribute);
void Store(DBHandle box, int attribute, intptr_t value);
DBHandle TextArea(DBHandle box);
bool TakesInput(DBHandle box); // Sensitive and Editable

// The spin events of the arrow buttons.
void spin_arm(DBHandle box, int button);
void spin_disarm(DBHandle box, int button);

// The views: the frame, the up button and the down button, null before the first resize.
uiView* part(DBHandle box, int index);
// The margins of the frame style part when Decorated, else 0; {left, top, right, bottom}.
void frame_margins(DBHandle box, int32_t* out);
// The stored margins, and `_ListOuterShadow` from them.
void store_frame_margins(DBHandle box, const int32_t* margins);
int button_width(DBHandle box);
bool compute_layout(DBHandle box, int width, int height, spin_box::Layout* out);

int native_update(DBHandle box, int attribute);
void destroy_parts(DBHandle box);
// Flag 2 repaints the frame.
void refresh(DBHandle box, int flags);

int resize(DBHandle box, int x, int y, int width, int height);
int get_nursery(DBHandle box, DBHandle child, void** nursery);
int draw_foreground(DBHandle box, void* target, void* paint);
int refresh_colors(DBHandle box, int flags);

} // namespace spinbox
