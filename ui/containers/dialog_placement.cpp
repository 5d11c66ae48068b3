/*
 * Works out where a dialog appears on the screen and carries out its display. display_dialog
 * updates the native window, has dialog_position_pre_display place a mapped dialog when asked to,
 * then updates the window again to show it. The choice itself is made in _ui_position_dialog,
 * which weighs a remembered position, a precise one (absolute or relative to another dialog) and a
 * start location, then cascades the result and forces it onto the screen. The steps pass their
 * results through the dialog's attributes, and UI_UNPLACED marks a coordinate that is still open.
 * Sizes in the attributes are those of the inside; the decoration is added wherever a dialog is
 * compared with a screen area.
 */
#include "ui/containers/dialog_placement.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/user.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_geometry.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <cstdlib>

namespace dialog_placement {
namespace {

constexpr int kGetCompScreenRect = 2348;
// Start locations from here on stand for functions bound by the application:
// dialog_position_pre_display calls them, and PlaceByStartLocation leaves them alone.
constexpr int kFirstBoundLocation = 100;

using dialog::Int;
using dialog::Set;
using namespace dialog_geometry;

bool ValidManaged(DBHandle key) {
    return Valid(key) && _ui_krn_is_managed(key) == 1;
}

int OuterWidth(DBHandle dialog, int width) {
    const Decor d = DecorOf(dialog);
    return width + d.left + d.right;
}

int OuterHeight(DBHandle dialog, int height) {
    const Decor d = DecorOf(dialog);
    return height + d.top + d.bottom;
}

ui_monitor_rect WorkAreaOf(DBHandle component) {
    ui_monitor_rect work{};
    _ui_get_comp_screen_rect(component, nullptr, nullptr, &work, nullptr, nullptr);
    return work;
}

ui_monitor_rect StoredScreen(DBHandle dialog) {
    const ui_monitor_rect stored{Int(dialog, dialog::k_ScreenRectX), Int(dialog, dialog::k_ScreenRectY),
                                 Int(dialog, dialog::k_ScreenRectWidth),
                                 Int(dialog, dialog::k_ScreenRectHeight)};
    return stored;
}

// The far edges may touch: position 0 with extent 800 lies within an area of 0 and 800, while
// position 1 does not.
bool Within(int position, int extent, int area_position, int area_extent) {
    return position >= area_position && position + extent <= area_position + area_extent;
}

// The per-mille share of a length, rounded.
int PerMille(int value, int length) {
    // The product is taken in 64 bits so that a large length cannot overflow, and adding 500
    // rounds to the nearest: 333 of 1920 gives 639860 / 1000 = 639.
    return int((int64_t(value) * length + 500) / 1000);
}

// How far a point of a dialog lies from its left (top) edge: the far edge (1, or 4 vertically), the
// middle rounded up (2), or the near edge.
int HorzPointOffset(int point, int outer) {
    // An odd extent puts the extra pixel before the middle: 301 gives 151.
    return point == 1 ? outer : point == 2 ? (outer + 1) / 2 : 0;
}

int VertPointOffset(int point, int outer) {
    return point == 4 ? outer : point == 2 ? (outer + 1) / 2 : 0;
}

// The other dialog of a relative position, from its name attribute; reports and answers none.
DBHandle OtherDialog(DBHandle dialog, int attribute, const char* function) {
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(dialog, attribute));
    // An empty name counts as no name, so the device lookup below is not tried with it.
    if (name == nullptr || *name == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "%s - no dialog name given for relative positioning of dialog: %s",
                      function, _ui_msg_component_path(dialog));
        return DB_NULL_HANDLE;
    }
    const DBHandle other = _ui_krn_device_by_name(name);
    if (!Valid(other)) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "%s - error finding dialog: %s, for relative positiong of dialog: %s", function, name,
                      _ui_msg_component_path(dialog));
        return DB_NULL_HANDLE;
    }
    return other;
}

// The horizontal or vertical placement of an offset L (or T) that no longer fits the area.
struct Axis {
    int near_offset; // remembered distance from the left (top) edge
    int far_offset;  // from the right (bottom) edge
    int size;        // the dialog's extent
    int area;        // the area's extent
    int anchor;      // 0 near edge, 1 centre, 2 far edge
};

// The near offset to use, UI_UNPLACED for "leave the coordinate as it is".
int FitAxis(const Axis& a) {
    // The two offsets come from an earlier placement, so together with the size they may exceed
    // the present area. The steps below decide which of the two margins to keep.
    const int near = a.near_offset;
    const int far = a.far_offset;
    const int larger = std::max(near, far);
    // With this test and the next one passed, larger is above zero, which the division further
    // down depends on.
    if (larger == 0) {
        return 0;
    }
    if (near < 0 && far < 0) {
        return UI_UNPLACED;
    }
    // A dialog anchored at the near edge needs room for its near margin alone; a centred or
    // far-anchored one needs both margins.
    const int needed = a.anchor == 0 ? near + a.size : near + far + a.size;
    if (a.area >= needed) {
        return near;
    }
    if (near == far) {
        return (a.area - a.size) / 2;
    }
    // The near margin is given up when it is the larger one and the anchor is not the near edge,
    // or when the dialog would run past the far edge with it. The far margin is then tried under
    // the mirrored test. Near 300, far 100, size 400, area 600, anchor 0: 700 does not fit, 500
    // does, so the answer is 600 - 100 - 400 = 100.
    if ((near > far && a.anchor != 0) || near + a.size > a.area) {
        if ((far > near && a.anchor != 2) || far + a.size > a.area) {
            // Neither margin can be kept. Margins that differ by less than a fifth of the larger
            // count as equal and the dialog is centred: 300 and 250 differ by 16 percent.
            // Otherwise the smaller margin wins.
            if (std::abs(near - far) * 100 / larger < 20) {
                return (a.area - a.size) / 2;
            }
            return near > far ? a.area - far - a.size : near;
        }
        return a.area - far - a.size;
    }
    return near;
}

// A negative offset asks for the height of a window frame and caption, the same in both
// directions. Other offsets count characters of font 0: 2 with a character width of 8 gives 16. A
// step of 0 turns cascading off, since no distance is below 0 in the collision test.
int CascadeStep(DBHandle dialog, int attribute, bool horizontal) {
    const int offset = Int(dialog, attribute);
    if (offset < 0) {
        return plat::win::GetSystemMetrics(plat::win::SM_CYFRAME) +
               plat::win::GetSystemMetrics(plat::win::SM_CYCAPTION);
    }
    const DBHandle font = _ui_krn_font_by_index(0);
    const int unit = horizontal ? _ui_font_char_width(font) : _ui_font_char_height(font);
    return offset * std::max(unit, 0);
}

struct CascadeWalk {
    // Index 0 is horizontal and index 1 vertical, in both arrays. The candidate moves during the
    // walk while the steps stay fixed.
    int candidate[2];
    int step[2];
};

// The reference device of a placement: the parent, its owner while it is not managed, else the
// device of the running action.
DBHandle ReferenceDevice(DBHandle dialog) {
    DBHandle reference = Handle(dialog, uiattr::k_Parent);
    // This goes up one level: if the owner is not managed either, the next test falls back to the
    // action's device.
    if (Valid(reference) && _ui_krn_is_managed(reference) != 1) {
        reference = Handle(reference, uiattr::k_OwnerID);
    }
    if (!ValidManaged(reference)) {
        reference = _ui_krn_current_action_device();
    }
    // The action's device is checked as well, so callers get a managed device or DB_NULL_HANDLE.
    return ValidManaged(reference) ? reference : DB_NULL_HANDLE;
}

// The rectangle a dialog is centred on: the reference device's own, or the working rectangle.
ui_monitor_rect CentreRect(DBHandle reference, const ui_monitor_rect& working) {
    if (!ValidManaged(reference)) {
        return working;
    }
    DBHandle device = reference;
    // A docked device is replaced by the real device of the dialog it is docked in, so the
    // centring uses that one's rectangle.
    const DBHandle dock = Handle(reference, dialog::k_DockedParent);
    if (Valid(dock)) {
        device = _ui_krn_get_real_device(dock);
    }
    ui_krn_rect rect{};
    // A nonzero answer means the rectangle was not obtained, and the working rectangle serves
    // instead.
    if (_ui_krn_do_operation_v(device, kGetCompScreenRect, &rect) != 0) {
        return working;
    }
    return {rect.x, rect.y, rect.width, rect.height};
}

struct Placement {
    // Each coordinate is unset on its own. Complete and AnyUnset are opposites, and a pair with
    // one coordinate set counts as incomplete.
    int x = UI_UNPLACED;
    int y = UI_UNPLACED;
    bool Complete() const { return x != UI_UNPLACED && y != UI_UNPLACED; }
    bool AnyUnset() const { return x == UI_UNPLACED || y == UI_UNPLACED; }
};

// Start locations 1 to 99 on the working rectangle and 10 to 18 around the pointer; only unset
// coordinates are computed.
void PlaceByStartLocation(DBHandle dialog, int location, int width, int height, ui_monitor_rect* working,
                          Placement* at) {
    if (location >= kFirstBoundLocation) {
        return;
    }
    const bool pointer = location >= 10 && location <= 18;
    plat::win::Point cursor{};
    // In a replay the pointer's place is not used: the location becomes 5, the centre of the
    // working rectangle, so the result does not depend on the mouse.
    if (pointer && _ui_trail_playback_active() != 0) {
        location = 5;
    } else if (pointer) {
        plat::win::GetCursorPos(&cursor);
        // The rectangle of the pointer's screen replaces the caller's working rectangle;
        // _ui_position_dialog goes on to store it and test the result against it.
        _ui_get_point_screen_rect(cursor.x, cursor.y, nullptr, working, nullptr, nullptr);
    }
    // This is tested again because a replay has changed location to 5 by now, which belongs to the
    // other branch.
    const bool around_pointer = location >= 10 && location <= 18;
    const Decor d = DecorOf(dialog);
    const int outer_width = d.left + d.right + width;
    const int outer_height = d.top + d.bottom + height;
    if (at->x == UI_UNPLACED) {
        if (around_pointer) {
            // Columns 0, 1 and 2 put the dialog's left edge, middle or right edge at the pointer.
            // With the pointer at 500 and an outer width of 300, x is 500, 350 or 200.
            const int column = (location - 10) % 3;
            at->x = cursor.x - column * outer_width / 2;
            if (!Within(at->x, outer_width, working->x, working->width)) {
                // A dialog that leaves the area is flipped to the pointer's other side if it fits
                // there; otherwise the first position stays. In an area from 0 to 1920, pointer
                // 1800 and width 300, location 10 would end at 2100, so x becomes 1500 and the
                // location 12. The middle column flips onto itself.
                const int mirrored = cursor.x - (2 - column) * outer_width / 2;
                if (Within(mirrored, outer_width, working->x, working->width)) {
                    at->x = mirrored;
                    location += 2 - 2 * column;
                }
            }
        } else {
            // Locations 1 to 9 form a grid read row by row; the column takes none, half or all of
            // the spare width. Width 1920 and an outer width of 400 leave 1520, so location 5
            // starts 760 from the left.
            at->x = working->x + ((working->width - d.right - d.left - width) * ((location - 1) % 3)) / 2;
        }
    }
    if (at->y == UI_UNPLACED) {
        if (around_pointer) {
            // A flip of the column changes location within its group of three, so the row is still
            // the one asked for.
            const int row = (location - 10) / 3;
            at->y = cursor.y - row * outer_height / 2;
            if (!Within(at->y, outer_height, working->y, working->height)) {
                const int mirrored = cursor.y - (2 - row) * outer_height / 2;
                if (Within(mirrored, outer_height, working->y, working->height)) {
                    at->y = mirrored;
                    location += 3 * (2 - 2 * row);
                }
            }
            // The pointer then falls in the middle of the top decoration instead of on its upper
            // edge. The test uses the location after flipping, so 17 turned into 11 is shifted
            // too, and 11 turned into 17 is not.
            if (location == 11) {
                at->y -= d.top / 2;
            }
        } else {
            at->y = working->y;
            // A dialog taller than the area stays at its top, which keeps the upper edge visible.
            if (outer_height <= working->height) {
                const int spare = working->height - outer_height;
                // The offset kept free at the top is cut to the spare height, so it cannot push
                // the dialog past the bottom. With height 1000, outer height 400 and offset 50,
                // the three rows start at 50, 325 and 600.
                const int reserve = std::min(_ui_get_dialog_top_offset(), spare);
                at->y = working->y + ((spare - reserve) * ((location - 1) / 3)) / 2 + reserve;
            }
        }
    }
}

// One coordinate of a precise position: by its method attribute absolute (0), relative to another
// dialog (1) or none.
struct PreciseAxis {
    // This holds the number of the attribute to read, not the method's value; PreciseCoordinate
    // looks the value up in the dialog.
    int method;
    char name;
    const char* function;
    int (*absolute)(DBHandle, const ui_monitor_rect*, int*);
    int (*relative)(DBHandle, const ui_monitor_rect*, int*);
};

int PreciseCoordinate(DBHandle dialog, const ui_monitor_rect* reference, int* value,
                      const PreciseAxis& axis) {
    *value = UI_UNPLACED;
    const int method = Int(dialog, axis.method);
    // A method other than 0 or 1 is no error: the answer is 0 and the coordinate stays
    // UI_UNPLACED, which lets the caller choose another way.
    if (method != 0 && method != 1) {
        return 0;
    }
    if ((method == 0 ? axis.absolute : axis.relative)(dialog, reference, value) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error calculating %s %c position for dialog: %s", axis.function,
                      method == 0 ? "absolute" : "relative", axis.name, _ui_msg_component_path(dialog));
        return -1;
    }
    return 0;
}

bool ModalToParent(int style) {
    return style == UI_MENU_MODAL || style == UI_PARENT_MODAL;
}

} // namespace
} // namespace dialog_placement

int _ui_get_start_location(DBHandle dialog, int* location) {
    using namespace dialog_placement;
    int value = Int(dialog, uiattr::kStartLocation);
    // Mirroring swaps the left and right columns of the grid, 1 with 3, 4 with 6 and 7 with 9, and
    // leaves the middle column as it is. Locations around the pointer and bound ones are outside
    // this range and pass through unchanged.
    if (value >= 1 && value <= 9 && _ui_get_mirror_start_location() != 0) {
        const int column = (value - 1) % 3;
        const int mirrored = value + 2 - 2 * column;
        if (mirrored != value) {
            _ui_msg_info(UI_MSG_INTERNAL, "StartLocation changed from %d to %d", value, mirrored);
        }
        value = mirrored;
    }
    *location = value;
    return 0;
}

int _ui_absolute_xpos(DBHandle dialog, const ui_monitor_rect* reference, int* x) {
    using namespace dialog_placement;
    const int position = Int(dialog, uiattr::kHorzPosition);
    // A position of -1 means that none was given; this counts as success with the coordinate left
    // open.
    if (position == -1) {
        *x = UI_UNPLACED;
        return 0;
    }
    *x = PerMille(position, reference->width) -
         HorzPointOffset(Int(dialog, uiattr::kHorzPoint), OuterWidth(dialog, Int(dialog, uiattr::k_Width))) +
         reference->x;
    return 0;
}

// This is the vertical twin of _ui_absolute_xpos; the far edge has point code 4 here instead of 1.
// For a reference at 0 with height 1000, position 500, point 2 and an outer height of 401, y is
// 500 - 201 = 299.
int _ui_absolute_ypos(DBHandle dialog, const ui_monitor_rect* reference, int* y) {
    using namespace dialog_placement;
    const int position = Int(dialog, uiattr::kVertPosition);
    if (position == -1) {
        *y = UI_UNPLACED;
        return 0;
    }
    *y =
        PerMille(position, reference->height) -
        VertPointOffset(Int(dialog, uiattr::kVertPoint), OuterHeight(dialog, Int(dialog, uiattr::k_Height))) +
        reference->y;
    return 0;
}

// Puts a point of this dialog at a point of the other one, moved by a share of the reference
// width. With the other at x 100 and 300 wide outside, at-point 1, own point 0 and offset 10 of
// width 1920, x is 100 + 19 - 0 + 300 = 419. The reference's origin is not added, because the
// other dialog's position is already a screen coordinate.
int _ui_relative_xpos(DBHandle dialog, const ui_monitor_rect* reference, int* x) {
    using namespace dialog_placement;
    const DBHandle other = OtherDialog(dialog, uiattr::kHorzDialog, "_ui_relative_xpos");
    if (other == DB_NULL_HANDLE) {
        *x = 0;
        return -1;
    }
    *x = Int(other, uiattr::kX_Pos) + PerMille(Int(dialog, uiattr::kHorzPosOffset), reference->width) -
         HorzPointOffset(Int(dialog, uiattr::kHorzPoint), OuterWidth(dialog, Int(dialog, uiattr::k_Width))) +
         HorzPointOffset(Int(dialog, uiattr::kHorzAtPoint), OuterWidth(other, Int(other, uiattr::k_Width)));
    return 0;
}

int _ui_relative_ypos(DBHandle dialog, const ui_monitor_rect* reference, int* y) {
    using namespace dialog_placement;
    const DBHandle other = OtherDialog(dialog, uiattr::kVertDialog, "_ui_relative_ypos");
    if (other == DB_NULL_HANDLE) {
        *y = 0;
        return -1;
    }
    *y =
        Int(other, uiattr::kY_Pos) + PerMille(Int(dialog, uiattr::kVertPosOffset), reference->height) -
        VertPointOffset(Int(dialog, uiattr::kVertPoint), OuterHeight(dialog, Int(dialog, uiattr::k_Height))) +
        VertPointOffset(Int(dialog, uiattr::kVertAtPoint), OuterHeight(other, Int(other, uiattr::k_Height)));
    return 0;
}

int _ui_precise_xpos(DBHandle dialog, const ui_monitor_rect* reference, int* x) {
    using namespace dialog_placement;
    return PreciseCoordinate(
        dialog, reference, x,
        {uiattr::kHorzMethod, 'x', "_ui_precise_xpos", _ui_absolute_xpos, _ui_relative_xpos});
}

int _ui_precise_ypos(DBHandle dialog, const ui_monitor_rect* reference, int* y) {
    using namespace dialog_placement;
    return PreciseCoordinate(
        dialog, reference, y,
        {uiattr::kVertMethod, 'y', "_ui_precise_ypos", _ui_absolute_ypos, _ui_relative_ypos});
}

int _ui_precise_position(DBHandle dialog, const ui_monitor_rect* reference, int* x, int* y) {
    using namespace dialog_placement;
    int result = 0;
    if (_ui_precise_xpos(dialog, reference, x) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error calculating precise x position for dialog: %s",
                      "_ui_precise_position", _ui_msg_component_path(dialog));
        result = -1;
    }
    // The y coordinate is computed even after x has failed, so both outputs are written and both
    // errors get reported.
    if (_ui_precise_ypos(dialog, reference, y) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error calculating precise y position for dialog: %s",
                      "_ui_precise_position", _ui_msg_component_path(dialog));
        result = -1;
    }
    return result;
}

void _ui_dialog_fit_remembered_position(DBHandle dialog, int* x, int* y, ui_monitor_rect* area) {
    using namespace dialog_placement;
    ui_monitor_rect screen = StoredScreen(dialog);
    // Without a usable stored screen rectangle the present work area is taken. Either one goes
    // back through area, and the caller makes it its working rectangle.
    if (screen.width <= 0 || screen.height <= 0) {
        screen = WorkAreaOf(dialog);
    }
    *area = screen;
    const int gravity = Int(dialog, uiattr::kGravity);
    // Gravity 1 to 9 is a grid read row by row, split here into a column and a row anchor: 6 gives
    // the far edge horizontally and the centre vertically. Other values anchor at the near edges.
    const int horz_anchor = gravity == 2 || gravity == 5 || gravity == 8   ? 1
                            : gravity == 3 || gravity == 6 || gravity == 9 ? 2
                                                                           : 0;
    const int vert_anchor = gravity >= 4 && gravity <= 6 ? 1 : gravity >= 7 && gravity <= 9 ? 2 : 0;
    const int left =
        FitAxis({Int(dialog, uiattr::k_LeftScreenOffset), Int(dialog, uiattr::k_RightScreenOffset),
                 Int(dialog, uiattr::k_Width), screen.width, horz_anchor});
    // UI_UNPLACED from FitAxis keeps the coordinate that the caller passed in; the same goes for
    // the top below.
    if (left != UI_UNPLACED) {
        *x = screen.x + left;
    }
    const int top =
        FitAxis({Int(dialog, uiattr::k_TopScreenOffset), Int(dialog, uiattr::k_BottomScreenOffset),
                 Int(dialog, uiattr::k_Height), screen.height, vert_anchor});
    if (top != UI_UNPLACED) {
        *y = screen.y + top;
    }
}

// A failing callback does not end the walk: the remaining devices are still visited and the result
// is -1. The device list belongs to this function and is freed here, so a callback must not keep a
// pointer into it.
int _ui_enum_dialogs(ui_enum_dialogs_fn function, void* data1, void* data2) {
    DBHandle* devices = nullptr;
    const int count = _ui_krn_get_device_list(&devices);
    int result = 0;
    for (int i = 0; i < count && devices != nullptr; ++i) {
        if (function(devices[i], data1, data2) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error performing function on device: %s", "_ui_enum_dialogs",
                          _ui_msg_component_path(devices[i]));
            result = -1;
        }
    }
    freemem(devices);
    return result;
}

int _ui_cascade_collision_CB(DBHandle device, void* data1, void* data2) {
    using namespace dialog_placement;
    // The handle travels as an integer inside the pointer argument; the pointer is not to be
    // dereferenced.
    const auto dialog = DBHandle(uint32_t(reinterpret_cast<uintptr_t>(data1)));
    auto* walk = static_cast<CascadeWalk*>(data2);
    // The dialog may be in the device list itself and would otherwise collide with its own old
    // position.
    if (device == dialog) {
        return 0;
    }
    const int x = Int(device, uiattr::kX_Pos);
    const int y = Int(device, uiattr::kY_Pos);
    if (x == UI_UNPLACED || y == UI_UNPLACED) {
        return 0;
    }
    // A collision needs both axes to be nearer than a step. The candidate is then set one step
    // beyond the device found, not beyond its own old place: candidate (100,100), step 20 and a
    // device at (105,95) give (125,115).
    if (std::abs(x - walk->candidate[0]) < walk->step[0] &&
        std::abs(y - walk->candidate[1]) < walk->step[1]) {
        walk->candidate[0] = x + walk->step[0];
        walk->candidate[1] = y + walk->step[1];
    }
    return 0;
}

void _ui_cascade_dialog(DBHandle dialog, int* x, int* y) {
    using namespace dialog_placement;
    if (*x == UI_UNPLACED || *y == UI_UNPLACED) {
        return;
    }
    CascadeWalk walk{{*x, *y},
                     {CascadeStep(dialog, uiattr::kHorzCascadeOffset, true),
                      CascadeStep(dialog, uiattr::kVertCascadeOffset, false)}};
    // Each collision moves the candidate on by a step, so as many walks as devices settle it.
    const int devices = _ui_krn_get_device_list(nullptr);
    // One walk is not enough, since a moved candidate can hit a device visited earlier. With
    // devices at (120,120) and (100,100) in that order, candidate (100,100) and step 20, the first
    // walk gives (120,120), the second (140,140), and the third changes nothing and ends the loop.
    // The count also bounds the loop when the candidate keeps moving.
    for (int round = 0; round <= devices; ++round) {
        const int before[2] = {walk.candidate[0], walk.candidate[1]};
        _ui_enum_dialogs(_ui_cascade_collision_CB, reinterpret_cast<void*>(uintptr_t(dialog)), &walk);
        if (before[0] == walk.candidate[0] && before[1] == walk.candidate[1]) {
            break;
        }
    }
    if (walk.candidate[0] == *x && walk.candidate[1] == *y) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Cascadable dialog %s not cascaded", "dialog_manage",
                     _ui_msg_component_path(dialog));
        return;
    }
    _ui_msg_info(UI_MSG_INTERNAL, "%s: Cascade dialog %s from (%d,%d) to (%d,%d)", "dialog_manage",
                 _ui_msg_component_path(dialog), *x, *y, walk.candidate[0], walk.candidate[1]);
    *x = walk.candidate[0];
    *y = walk.candidate[1];
}

int _ui_force_on_screen(DBHandle dialog, int* x, int* y, int* width, int* height) {
    using namespace dialog_placement;
    // A full-screen or docked dialog is left alone even when the attribute asks for forcing.
    if (Int(dialog, uiattr::kForceOnScreen) == 0 || Int(dialog, uiattr::k_FullScreen) != 0 ||
        Valid(Handle(dialog, dialog::k_DockedParent))) {
        return 0;
    }
    ui_monitor_rect screen = StoredScreen(dialog);
    if (screen.width < 0 || screen.height < 0) {
        screen = WorkAreaOf(dialog);
    }
    // The fitting works on outer sizes; the decoration is taken off again at the end, so the
    // caller gets inside sizes back.
    const Decor d = DecorOf(dialog);
    int outer_width = *width + d.left + d.right;
    int outer_height = *height + d.top + d.bottom;
    bool shrunk = false;
    // One axis: a rectangle too large for the screen takes its whole extent where the minimum allows.
    const auto fit = [&shrunk](int* position, int* outer, int start, int extent, int minimum) {
        if (*outer > extent) {
            // If the extent is below the dialog's minimum, both position and size stay as they
            // are, even when the dialog starts off the screen.
            if (extent >= minimum) {
                *position = start;
                *outer = extent;
                shrunk = true;
            }
            return;
        }
        if (*position < start) {
            *position = start;
        }
        // The size is known to fit here, so pulling the far edge in cannot push the near edge out.
        // On a screen from 0 to 1920, a dialog 400 wide at 1700 moves to 1520.
        if (*position + *outer > start + extent) {
            *position = start + extent - *outer;
        }
    };
    fit(x, &outer_width, screen.x, screen.width, Int(dialog, uiattr::k_MinWidth));
    fit(y, &outer_height, screen.y, screen.height, Int(dialog, uiattr::k_MinHeight));
    *width = outer_width - d.left - d.right;
    *height = outer_height - d.top - d.bottom;
    // The answer tells whether a size was cut; a dialog that was merely moved gives 0.
    return shrunk ? 1 : 0;
}

// An error in one source of the position sets the result to -1, but the placement goes on with
// what the other sources gave, so the attributes at the end are written in either case.
int _ui_position_dialog(DBHandle dialog, int style, int width, int height, int* shrunk_out) {
    using namespace dialog_placement;
    static const char* const kName = "_ui_position_dialog";
    int result = 0;
    int shrunk = 0;
    DBHandle reference = ReferenceDevice(dialog);
    ui_monitor_rect reference_rect = WorkAreaOf(reference);
    ui_monitor_rect working = reference_rect;

    Placement remembered;
    if (Int(dialog, uiattr::kRememberPosition) != 0) {
        remembered.x = Int(dialog, uiattr::kX_Pos);
        remembered.y = Int(dialog, uiattr::kY_Pos);
        // Half a remembered pair is not fitted, but it stays in remembered and matters to the
        // branches below. Fitting a full pair also replaces working, so the precise position that
        // follows is measured on the remembered screen.
        if (remembered.Complete()) {
            _ui_dialog_fit_remembered_position(dialog, &remembered.x, &remembered.y, &working);
        }
    }
    Placement precise;
    if (_ui_precise_position(dialog, &working, &precise.x, &precise.y) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting precise position for dialog: %s", kName,
                      _ui_msg_component_path(dialog));
        result = -1;
    }
    int location = 0;
    bool location_known = true;
    if (_ui_get_start_location(dialog, &location) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquiring UI_start_location_Attr of dialog: %s", kName,
                      _ui_msg_component_path(dialog));
        result = -1;
        location_known = false;
    }

    // The remembered position is the starting value, and a branch that wants another must
    // overwrite it. With a nonzero start location, a complete remembered pair therefore wins over
    // a precise one.
    Placement at = remembered;
    bool final_step = true;
    if (!location_known) {
        final_step = remembered.Complete();
    } else if (location == 0 && !precise.Complete()) {
        bool ask_default = false;
        // A remembered position stands for dialogs that are not modal to a parent. A modal one is
        // placed anew when there is a device to refer to, so that it follows its parent.
        if (!ModalToParent(style) && remembered.Complete()) {
            // The remembered position stands.
        } else if (ModalToParent(style)) {
            // With no managed parent or action device, _ui_blocking_second may supply a reference;
            // its work area must then be read again, since the one above was taken for the null
            // handle.
            if (reference == DB_NULL_HANDLE) {
                _ui_blocking_second(&reference);
                if (reference != DB_NULL_HANDLE) {
                    reference_rect = WorkAreaOf(reference);
                }
            }
            if (reference != DB_NULL_HANDLE) {
                at = Placement{};
                working = reference_rect;
                ask_default = true;
            } else {
                ask_default = at.AnyUnset();
            }
        } else {
            // Dropping the reference makes CentreRect below answer the working rectangle instead
            // of a device's own.
            reference = DB_NULL_HANDLE;
            ask_default = at.AnyUnset();
        }
        if (ask_default) {
            Placement fallback;
            if (_ui_default_dialog_pos(dialog, style, 0, &fallback.x, &fallback.y) != 0) {
                result = -1;
            }
            // The default position fills gaps and does not replace a coordinate that is already
            // set.
            at.x = at.x == UI_UNPLACED ? fallback.x : at.x;
            at.y = at.y == UI_UNPLACED ? fallback.y : at.y;
        }
        // What the default left open is centred, each axis on its own: a rectangle at 200 with
        // width 800 and a dialog 300 wide give 200 + 250 = 450.
        if (at.AnyUnset()) {
            const ui_monitor_rect centre = CentreRect(reference, working);
            at.x = at.x == UI_UNPLACED ? centre.x + (centre.width - width) / 2 : at.x;
            at.y = at.y == UI_UNPLACED ? centre.y + (centre.height - height) / 2 : at.y;
        }
    } else if (precise.x == UI_UNPLACED && precise.y == UI_UNPLACED && !remembered.Complete()) {
        // Half a remembered pair is thrown away here, so that both coordinates come from the start
        // location.
        at = Placement{};
        PlaceByStartLocation(dialog, location, width, height, &working, &at);
    } else if (remembered.x == UI_UNPLACED) {
        if (remembered.y != UI_UNPLACED) {
            // A remembered y without an x ends the placement: cascading, forcing and storing the
            // screen are skipped, and the pair is written back as it stands.
            final_step = false;
        } else {
            // A precise position may give one axis alone; the other then starts at the working
            // rectangle's edge.
            at.x = precise.x != UI_UNPLACED ? precise.x : working.x;
            at.y = precise.y != UI_UNPLACED ? precise.y : working.y;
        }
    }

    if (final_step && at.Complete()) {
        if (Int(dialog, uiattr::kCascade) != 0) {
            _ui_cascade_dialog(dialog, &at.x, &at.y);
        }
        // These values are from before the forcing. _ui_force_on_screen then changes the local
        // position and size, and kX_Pos and kY_Pos are written once more below, while k_X and k_Y
        // are not.
        Set(dialog, uiattr::k_X, at.x);
        Set(dialog, uiattr::k_Y, at.y);
        Set(dialog, uiattr::kX_Pos, at.x);
        Set(dialog, uiattr::kY_Pos, at.y);
        StoreScreen(dialog, working);
        shrunk = _ui_force_on_screen(dialog, &at.x, &at.y, &width, &height);
        // The test comes after the forcing and uses the size that may have been cut, so the flags
        // describe the final rectangle.
        Set(dialog, dialog::k_InsideScreenHorz,
            Within(at.x, OuterWidth(dialog, width), working.x, working.width) ? 1 : 0);
        Set(dialog, dialog::k_InsideScreenVert,
            Within(at.y, OuterHeight(dialog, height), working.y, working.height) ? 1 : 0);
    }
    Set(dialog, uiattr::kX_Pos, at.x);
    Set(dialog, uiattr::kY_Pos, at.y);
    // The size is stored even when no position was found; in that case it is the size passed in.
    Set(dialog, uiattr::k_Width, width);
    Set(dialog, uiattr::k_Height, height);
    if (shrunk_out != nullptr) {
        *shrunk_out = shrunk;
    }
    return result;
}

int dialog_position_pre_display(DBHandle dialog, int width, int height) {
    using namespace dialog_placement;
    static const char* const kName = "dialog_position_pre_display";
    int result = 0;
    int location = 0;
    if (_ui_get_start_location(dialog, &location) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Couldn't get get start_location for dialog %s", kName,
                      _ui_msg_component_path(dialog));
        result = -1;
    }
    if (location >= kFirstBoundLocation) {
        // The bound function's answer is its own business; placement goes on either way.
        using start_location_fn = int (*)(const char* dialog_name);
        // The function gets the dialog's name, not its handle. A missing one is reported but does
        // not make the result -1.
        if (auto function = reinterpret_cast<start_location_fn>(_ui_krn_get_start_location_func(location))) {
            function(db_key_name(dialog));
        } else {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: No function bound for start location %d on dialog %s",
                          kName, location, _ui_msg_component_path(dialog));
        }
    }
    if (_ui_position_dialog(dialog, Int(dialog, uiattr::kDialogStyle), width, height, nullptr) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to set position of dialog: %s", kName,
                      _ui_msg_component_path(dialog));
        result = -1;
    }
    return result;
}

int display_dialog(DBHandle dialog, int position, int* size_changed) {
    using namespace dialog_placement;
    // A natural size of -1 in both directions marks a dialog that has not been displayed yet. The
    // size is recorded before the native window exists for this display and corrected at the end
    // if the display changed it.
    const bool first =
        Int(dialog, dialog::k_NaturalWidth) == -1 && Int(dialog, dialog::k_NaturalHeight) == -1;
    const int width = Int(dialog, uiattr::k_Width);
    const int height = Int(dialog, uiattr::k_Height);
    if (first) {
        Set(dialog, dialog::k_NaturalWidth, width);
        Set(dialog, dialog::k_NaturalHeight, height);
    }
    const ui_dialog_sysdep& native = _ui_dialog_sysdep();
    int result = 0;
    if (native.update != nullptr && native.update(dialog, 1) != 0) {
        result = -1;
    }
    if (Int(dialog, uiattr::kMapped) != 0) {
        // With position 0 the dialog is shown where its attributes already place it, and the focus
        // mark is not touched.
        if (position != 0) {
            if (dialog_position_pre_display(dialog, width, height) != 0) {
                result = -1;
            }
            Set(dialog, uiattr::k_ProgFocusChange, Int(dialog, uiattr::kAutoFocus) == 1 ? 1 : 0);
        }
        // The resize that showing the window may cause is marked as the program's own, so it is
        // not taken for the user's; during a replay the mark is left alone.
        if (_ui_trail_playback_active() == 0) {
            Set(dialog, dialog::k_ProgResize, 1);
        }
        // Placement has to come before this second update, which shows the window using the
        // position and size stored by then.
        if (native.update != nullptr && native.update(dialog, 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to manage dialog: %s", "display_dialog",
                          _ui_msg_component_path(dialog));
            result = -1;
        }
    }
    // The size is read again because both the forcing onto the screen and the native updates can
    // have changed the attributes since the start.
    const int new_width = Int(dialog, uiattr::k_Width);
    const int new_height = Int(dialog, uiattr::k_Height);
    const bool changed = new_width != width || new_height != height;
    if (size_changed != nullptr) {
        *size_changed = changed ? 1 : 0;
    }
    // Later displays do not touch the natural size, so it keeps the outcome of the first one.
    if (changed && first) {
        Set(dialog, dialog::k_NaturalWidth, new_width);
        Set(dialog, dialog::k_NaturalHeight, new_height);
    }
    return result;
}
