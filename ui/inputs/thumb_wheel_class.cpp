// The ThumbWheel class: a ridged wheel seen edge-on, turned by dragging along it or by the mouse
// wheel, that changes an integer at UnitsPerRotation units per full turn and reports ARM, UPDATE and
// DISARM.
#include "ui/inputs/input_classes.h"
#include "ui/inputs/thumb_wheel.h"
#include "ui/inputs/value_component.h"
#include "ui/inputs/value_look.h"

#include "ui/events/desktop/border.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace thumb_wheel {
namespace {

// Private attributes of the class. k_Degrees is the current angle of the wheel, from which
// DrawPass picks the ridge phase; k_ListOuterShadow is the border width, 0 or 2, which follows
// kDecorated.
enum : int32_t { k_Degrees = 616, k_ListOuterShadow = 617 };

const ui_class_attr_name kAttrNames[] = {
    {k_Degrees, "_Degrees"},
    {k_ListOuterShadow, "_ListOuterShadow"},
    {UI_ATTR_NONE, nullptr},
};

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// The table ends at UI_ATTR_NONE. The first 31 entries stand in the same order as
// kApplicationAttrs; those after kAllowMouseWheel are left out of that list. A new wheel has the
// full value range and kInfiniteRange on, so a drag is not held by the bounds until that is turned
// off.
const ui_attr_default kDefaults[] = {
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kSensitive, 1},
    {uiattr::kMouseInput, 1},
    {uiattr::kVisible, 1},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::kFontClass, 0},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kInteger, 0},
    {uiattr::kMinInteger, kLowest},
    {uiattr::kMaxInteger, kHighest},
    {uiattr::kInfiniteRange, 1},
    {uiattr::kUnitsPerRotation, 360},
    {uiattr::kOrientation, 0},
    {uiattr::kLength, 8},
    {uiattr::kTracking, 1},
    {uiattr::kDecorated, 0},
    {uiattr::kDecoratedStyle, 1},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kMapped, 0},
    {uiattr::kAllowMouseWheel, 1},
    {uiattr::kAttachLeft, 0},
    {uiattr::kAttachRight, 0},
    {uiattr::kAttachTop, 0},
    {uiattr::kAttachBottom, 0},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_Font, 0},
    {k_Degrees, 0},
    {k_ListOuterShadow, 0},
    {UI_ATTR_NONE, 0},
};

const int32_t kApplicationAttrs[] = {
    uiattr::kWidthGroup,      uiattr::kHeightGroup,   uiattr::kHelpText,       uiattr::kCursor,
    uiattr::kSensitive,       uiattr::kMouseInput,    uiattr::kVisible,        uiattr::kStyle,
    uiattr::kStyleAware,      uiattr::kFontClass,     uiattr::kFontName,       uiattr::kFontStyle,
    uiattr::kFontSize,        uiattr::kForegroundColor, uiattr::kBackgroundColor, uiattr::kValidDropSite,
    uiattr::kValidDropTypes,  uiattr::kInteger,       uiattr::kMinInteger,     uiattr::kMaxInteger,
    uiattr::kInfiniteRange,   uiattr::kUnitsPerRotation, uiattr::kOrientation, uiattr::kLength,
    uiattr::kTracking,        uiattr::kDecorated,     uiattr::kDecoratedStyle, uiattr::kModalOverride,
    uiattr::k_UserData,       uiattr::kMapped,        uiattr::kAllowMouseWheel,
};
// Adding or removing an application attribute means changing this count as well as the list and
// its default.
static_assert(std::size(kApplicationAttrs) == 31, "the application attributes of a thumbwheel");

enum : int32_t { kIncrementIntegerOp = 2006, kSetFontOp = 2121 };
const int32_t kOperations[] = {kIncrementIntegerOp, kSetFontOp};
enum : int { kReplayActionOp = 2182, kMoveCursorOp = 2185 };
// Unset coordinates keep the pointer on the wheel; a negative pause is the standard one.
constexpr int kMissing = -32768;
// ARM is listed here too, although DoOperation shows nothing when one is replayed: only UPDATE and
// DISARM lead to Replay.
const int32_t kTrailActions[] = {UI_UPDATE_ACTION, UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION, UI_ARM_ACTION,
                                 UI_DISARM_ACTION};

enum : int32_t { kVeryDark = 19, kDark = 18, kLight = 17, kVeryLight = 16 };

// The method table as GetMethods received it, before the wheel's own methods were put in. Destroy,
// DoOperation and DrawWheel pass on to it, and each tests the pointer for null first.
ui_inst_methods super{};

// The drag, shared by all thumbwheels: only one view holds the pointer grab at a time.
struct Drag {
    // DB_NULL_HANDLE while nothing is dragged. EndDrag, DragMotion and Unrealize compare it with
    // their own wheel before they touch the rest.
    DBHandle wheel = DB_NULL_HANDLE;
    // Angle, value and pointer position as they were at the press. Every motion is worked out from
    // these and not from the motion before, so the rounding of single steps does not add up.
    int degrees = 0;
    int32_t value = 0;
    int position = 0;
    // The turn last shown, counted from the press; a motion that gives the same turn is dropped.
    int64_t last_turn = 0;
};
Drag drag;

int Int(DBHandle wheel, int attribute) {
    return _ui_attr_retrieve_int(wheel, attribute);
}

// Writes the attribute as it is. Value changes that must be checked and must turn the wheel go
// through _ui_krn_class_modify or Modify, which bring in Validate and PreModify.
void Store(DBHandle wheel, int attribute, intptr_t value) {
    _ui_attr_modify(wheel, attribute, value, 0);
}

const char* Path(DBHandle wheel) {
    return _ui_msg_component_path(wheel);
}

bool Vertical(DBHandle wheel) {
    return Int(wheel, uiattr::kOrientation) != 0;
}

bool Sensitive(DBHandle wheel) {
    return Int(wheel, uiattr::kSensitive) != 0;
}

// Holds whatever kInfiniteRange says; DragMotion is the one place that looks at that attribute and
// skips the clamp.
int32_t Clamped(DBHandle wheel, int64_t value) {
    return clamp(value, Int(wheel, uiattr::kMinInteger), Int(wheel, uiattr::kMaxInteger));
}

// Null while the wheel has no view, which Resize takes as the sign to create one and NativeModify
// as the sign to do nothing.
uiView* ViewOf(DBHandle wheel) {
    return value_component::view_of(wheel);
}

void Repaint(DBHandle wheel) {
    value_component::repaint(wheel);
}

void Run(DBHandle wheel, int action) {
    _ui_krn_callback_with_data(wheel, action, 0);
}

// ARM and DISARM go through this test for a callback or a trail; UPDATE is run without it.
void RunWhenSet(DBHandle wheel, int action) {
    if (_ui_krn_action_or_trail_is_set(wheel, action) == 1) {
        Run(wheel, action);
    }
}

// Drawing.

struct Tables {
    // Indexed by whole degrees. The ridge angles below lie between 0 and 180, so 200 entries cover
    // them.
    double cosine[200];
    // Per phase: the ridge angles of the visible half turn, rising below 90 degrees, then falling.
    std::vector<int> angles[12];
};

// Built on the first draw and only read afterwards; the initialization of a function static runs
// once even with several threads.
const Tables& TablesOnce() {
    static const Tables tables = [] {
        Tables t{};
        for (int a = 0; a < 200; ++a) {
            t.cosine[a] = std::cos(a * 3.14159265358979323846 / 180.0);
        }
        for (int j = 0; j < 12; ++j) {
            // Ridges stand 12 degrees apart, so phase j holds j, j + 12 and so on up to 180. For j
            // = 0 there are 90 / 12 + 1 = 8 rising angles, 0 to 84, and 15 - 7 = 8 falling ones,
            // 180 down to 96. For j = 6 the rising ones are 6 to 90 and the falling ones 174 to
            // 102.
            const int rising = (90 - j) / 12 + 1;
            const int falling = (180 - j) / 12 - (90 - j) / 12;
            for (int i = 0; i < rising; ++i) {
                t.angles[j].push_back(j + 12 * i);
            }
            // Counted down from the far end so that both halves are drawn from the end to the
            // middle. Near the ends the ridges crowd together, and there the one nearer the middle
            // is drawn over its neighbour.
            for (int i = 0; i < falling; ++i) {
                t.angles[j].push_back(j + 12 * ((180 - j) / 12) - 12 * i);
            }
        }
        return t;
    }();
    return tables;
}

// Made and destroyed by DrawWheel for one off-screen context; DrawPass only borrows them.
struct Pens {
    uiPen very_dark, dark, light, very_light;
};

// Takes coordinates along and across the wheel and swaps them for a vertical one, so that DrawPass
// can place the ridges and highlights once for both orientations.
void Line(uiGC* gc, uiPen pen, bool vertical, int along1, int across1, int along2, int across2) {
    if (vertical) {
        _ui_gfx_draw_line(gc, pen, across1, along1, across2, along2);
    } else {
        _ui_gfx_draw_line(gc, pen, along1, across1, along2, across2);
    }
}

void Polyline(uiGC* gc, uiPen pen, const plat::win::Point* points, int count) {
    _ui_gfx_draw_polyline(gc, pen, points, count);
}

// One pass of the wheel in the rectangle; `pass` is the pen of an embossed pass, null for the colours.
void DrawPass(uiGC* gc, DBHandle wheel, const uiRect& area, int e, int s, const Pens& pens, const uiPen* pass) {
    const bool vertical = Vertical(wheel);
    // `e` is an extra margin on every side and `s` shifts the whole pass down and right by that
    // many pixels. For a horizontal area 100 wide with e = 2, length is 96, usable 84, q1 10 and
    // q3 31; q1 and q3 set how far the brackets and highlights reach.
    const int length = (vertical ? area.height : area.width) - 2 * e;
    const int usable = length - 12;
    const int q1 = usable / 8;
    const int q3 = 3 * usable / 8;
    const int w = area.width;
    const int h = area.height;
    const int ox = area.x;
    const int oy = area.y;
    int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    if (!vertical) {
        // The far edges take one pixel more because they name the last pixel drawn. With w = 100,
        // e = 0 and s = 0 the outline runs from 4 to 95, which leaves 4 pixels free at both ends;
        // across the wheel 2 are left on each side.
        x1 = 4 + e + s, x2 = w - 5 - e + s, y1 = 2 + e + s, y2 = h - 3 - e + s;
    } else {
        x1 = 2 + e + s, x2 = w - 3 - e + s, y1 = 4 + e + s, y2 = h - 5 - e + s;
    }
    x1 += ox, x2 += ox, y1 += oy, y2 += oy;
    const int along0 = vertical ? oy : ox;
    const int across1 = (vertical ? x1 : y1) + 2;
    const int across2 = (vertical ? x2 : y2) - 1;
    const Tables& tables = TablesOnce();
    // The angle must not be negative here, or the index would be. wrap_angle gives 0 to 359 and
    // angle_after_change 0 to 360, and 360 has the same phase as 0. A turn by 12 degrees gives the
    // same picture.
    for (const int a : tables.angles[Int(wheel, k_Degrees) % 12]) {
        // The ridge is projected from the rim onto the flat view by its cosine, rounded to the
        // nearest pixel with halves away from zero. In the 100 pixel example angle 0 gives n = 42
        // and p = 2 + 48 - 42 = 8, angle 60 gives n = 21 and p = 29, and angle 180 gives p = 92.
        const double half = tables.cosine[a] * usable / 2.0;
        const int n = int(half < 0 ? std::ceil(half - 0.5) : std::floor(half + 0.5));
        const int p = along0 + e + length / 2 - n + s;
        if (pass == nullptr) {
            // The bright side of a ridge belongs to the coloured pass alone, and is duller near
            // the ends, where the wheel curves away. An embossed pass draws just the two lines
            // below, in its one pen.
            Line(gc, a < 35 || a > 155 ? pens.light : pens.very_light, vertical, p - 1, across1, p - 1, across2);
        }
        Line(gc, pass != nullptr ? *pass : pens.very_dark, vertical, p, across1, p, across2);
        Line(gc, pass != nullptr ? *pass : pens.dark, vertical, p + 1, across1, p + 1, across2);
    }
    // The first corner is repeated to close the outline.
    const plat::win::Point outline[] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
    Polyline(gc, pass != nullptr ? *pass : pens.very_dark, outline, 5);
    const uiPen bracket = pass != nullptr ? *pass : pens.dark;
    if (!vertical) {
        // Each bracket lies one pixel inside the outline and is open towards the middle, with arms
        // that stop at q1.
        const plat::win::Point left[] = {{x1 + q1, y2 - 1}, {x1 + 1, y2 - 1}, {x1 + 1, y1 + 1}, {x1 + q1, y1 + 1}};
        const plat::win::Point right[] = {{x2 - q1, y2 - 1}, {x2 - 1, y2 - 1}, {x2 - 1, y1 + 1}, {x2 - q1, y1 + 1}};
        Polyline(gc, bracket, left, 4);
        Polyline(gc, bracket, right, 4);
    } else {
        const plat::win::Point top[] = {{x1 + 1, y1 + q1}, {x1 + 1, y1 + 1}, {x2 - 1, y1 + 1}, {x2 - 1, y1 + q1}};
        const plat::win::Point bottom[] = {{x1 + 1, y2 - q1}, {x1 + 1, y2 - 1}, {x2 - 1, y2 - 1}, {x2 - 1, y2 - q1}};
        Polyline(gc, bracket, top, 4);
        Polyline(gc, bracket, bottom, 4);
    }
    if (pass == nullptr) {
        // Highlights along both long inner edges.
        const int edges[] = {vertical ? x1 + 1 : y1 + 1, vertical ? x2 - 1 : y2 - 1};
        // The light stretch begins where the bracket arms end, and the very light one is drawn
        // over its middle quarter. Drawn the other way round, the light line would cover the
        // brighter one.
        for (const int edge : edges) {
            const int start = vertical ? y1 : x1;
            const int end = vertical ? y2 : x2;
            Line(gc, pens.light, vertical, start + q1, edge, end - q1, edge);
            Line(gc, pens.very_light, vertical, start + q3, edge, end - q3, edge);
        }
    }
}

void DrawWheel(uiGC* gc, DBHandle wheel, const uiRect& rect) {
    const int shadow = Int(wheel, k_ListOuterShadow);
    // The border goes straight to the target, outside the area copied from off screen. A result
    // other than 0 means that it was not drawn.
    if (shadow > 0 && _ui_draw_border(nullptr, gc, &rect, shadow, Int(wheel, uiattr::kDecoratedStyle)) != 0) {
        // A border style the desktop does not know: the plain sunken edge.
        value_look::draw_sunken_edge(gc, rect, shadow);
    }
    // A decorated wheel leaves 2 pixels for the border here and gets e = 0 below, an undecorated
    // one leaves none and gets e = 2. In a rectangle of the same size the wheel therefore lies at
    // the same place: its outline starts at 6 along the wheel in both cases.
    const int inset = Int(wheel, uiattr::kDecorated) != 0 ? 2 : 0;
    const uiRect area{rect.x + inset, rect.y + inset, rect.width - 2 * inset, rect.height - 2 * inset};
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    // The wheel is drawn whole off screen, on what lies behind it, and copied in one go: no flicker.
    uiGC off{};
    if (_ui_gfx_create_offscreen_gc(gc, area.width, area.height, &off) != 0) {
        return;
    }
    if (super.draw_background != nullptr) {
        const ui_krn_rect whole{0, 0, area.width, area.height};
        const ui_krn_point origin{0, 0};
        super.draw_background(wheel, wheel, &whole, nullptr, &origin, &off);
    }
    const uiRect local{0, 0, area.width, area.height};
    const int e = 2 - inset;
    Pens pens{};
    pens.very_dark = _ui_gfx_create_pen(&off, kVeryDark, 0, 1);
    pens.dark = _ui_gfx_create_pen(&off, kDark, 0, 1);
    pens.light = _ui_gfx_create_pen(&off, kLight, 0, 1);
    pens.very_light = _ui_gfx_create_pen(&off, kVeryLight, 0, 1);
    if (Sensitive(wheel)) {
        // An insensitive wheel is embossed: a very light copy shifted by one pixel first, then the
        // dark one unshifted on top. The order matters, since the dark lines must cover the light
        // ones where both fall on the same pixel.
        DrawPass(&off, wheel, local, e, 0, pens, nullptr);
    } else {
        DrawPass(&off, wheel, local, e, 1, pens, &pens.very_light);
        DrawPass(&off, wheel, local, e, 0, pens, &pens.dark);
    }
    // The pens are given back while the off-screen context they were made for still exists.
    for (uiPen* pen : {&pens.very_dark, &pens.dark, &pens.light, &pens.very_light}) {
        _ui_gfx_destroy_pen(pen);
    }
    _ui_gfx_copy_area(gc, area.x, area.y, area.width, area.height, &off, 0, 0, 0);
    _ui_gfx_destroy_offscreen_gc(&off);
    // A window an ancestor keeps over the wheel is drawn again above it.
    _ui_krn_child_overlap_notify(wheel, 0);
}

void Paint(uiView* view, uiGC* gc) {
    DrawWheel(gc, view->component, uiRect{0, 0, view->width, view->height});
}

// Input.

int Along(DBHandle wheel, const uiEvent* event) {
    return Vertical(wheel) ? event->y : event->x;
}

// Called on release, on loss of the grab and on loss of the focus, and more than one of these may
// come for the same drag. The first call clears the record, so later ones return at once and the
// actions run only once. The record is cleared before the actions, so a callback that leads back
// here finds no drag. Without tracking the single UPDATE comes here, before DISARM, whether or not
// the value moved.
void EndDrag(DBHandle wheel) {
    if (drag.wheel != wheel) {
        return;
    }
    drag = Drag{};
    if (Int(wheel, uiattr::kTracking) == 0) {
        Run(wheel, UI_UPDATE_ACTION);
    }
    RunWhenSet(wheel, UI_DISARM_ACTION);
}

int Press(uiView* view, uiEvent* event) {
    const DBHandle wheel = view->component;
    if (!Sensitive(wheel)) {
        return 0;
    }
    // Focus and grab are taken before the drag is recorded. If the focus change ends the drag of
    // another wheel, that wheel still finds its own record, and the values read below include what
    // focus callbacks may have changed.
    _ui_view_set_focus(view);
    _ui_view_set_grab(view, 1);
    _ui_help_bubble_event(uint32_t(wheel), UI_HELP_INPUT);
    drag.wheel = wheel;
    drag.degrees = Int(wheel, k_Degrees);
    drag.value = Int(wheel, uiattr::kInteger);
    drag.position = Along(wheel, event);
    drag.last_turn = 0;
    RunWhenSet(wheel, UI_ARM_ACTION);
    return 0;
}

int DragMotion(uiView* view, uiEvent* event) {
    const DBHandle wheel = view->component;
    // Both must hold: the record says which wheel is dragged, the grab that the pointer still
    // belongs to this view.
    if (drag.wheel != wheel || _ui_view_get_grab() != view) {
        return 0;
    }
    const int length = drag_length(Vertical(wheel) ? Int(wheel, uiattr::k_Height) : Int(wheel, uiattr::k_Width),
                                   Int(wheel, k_ListOuterShadow));
    const int32_t units = Int(wheel, uiattr::kUnitsPerRotation);
    // The turn since the press. With a size of 116 and a shadow of 2 the drag length is 116 - 4 -
    // 8 = 104, so 52 pixels give 52 * 150 / 104 = 75 degrees, and at 360 units per rotation the
    // value moves by 75.
    int64_t t = turn(int64_t(Along(wheel, event)) - drag.position, length);
    int32_t value = value_after_turn(drag.value, t, units);
    if (Int(wheel, uiattr::kInfiniteRange) == 0) {
        // At a bound the turn is worked out again from the clamped value, so the wheel stops
        // together with it. From 90 with a maximum of 100 and 360 units, a turn of 75 would give
        // 165; the value becomes 100 and the turn 10.
        if (const int32_t clamped = Clamped(wheel, value); clamped != value) {
            value = clamped;
            t = turn_of_change(drag.value, value, units);
        }
    }
    // The turn is compared and not the value, because the ridges may move while the value stays:
    // at 36 units per rotation a turn of 9 degrees changes the value by 0.
    if (t == drag.last_turn) {
        return 0;
    }
    drag.last_turn = t;
    const int32_t before = Int(wheel, uiattr::kInteger);
    // Angle and value are stored together, without the modify path. PreModify would turn the wheel
    // a second time, and by an angle derived from the rounded value instead of the real turn.
    Store(wheel, k_Degrees, wrap_angle(int64_t(drag.degrees) + t));
    Store(wheel, uiattr::kInteger, value);
    Repaint(wheel);
    // Compared with the value before this motion, so a motion that only moves the ridges runs no
    // UPDATE.
    if (value != before && Int(wheel, uiattr::kTracking) != 0) {
        Run(wheel, UI_UPDATE_ACTION);
    }
    return 0;
}

int ReleaseButton(uiView* view, uiEvent*) {
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
        EndDrag(view->component);
    }
    return 0;
}

// The grab went elsewhere: the drag ends as on a release and the value reached so far is kept.
int GrabLost(uiView* view, uiEvent*) {
    EndDrag(view->component);
    return 0;
}

int Hover(uiView* view, uiEvent* event) {
    const DBHandle wheel = view->component;
    if (Sensitive(wheel)) {
        _ui_help_bubble_event(uint32_t(wheel), event->type == UI_EVENT_ENTER   ? UI_HELP_ENTER
                                               : event->type == UI_EVENT_LEAVE ? UI_HELP_LEAVE
                                                                               : UI_HELP_MOVE);
    }
    return 0;
}

// Another button pressed during a drag leaves both the drag and the help bubble alone.
int OtherPress(uiView* view, uiEvent*) {
    if (_ui_view_get_grab() != view) {
        _ui_help_bubble_event(uint32_t(view->component), UI_HELP_INPUT);
    }
    return 0;
}

int FocusIn(uiView* view, uiEvent*) {
    _ui_focus_in(view->component);
    return 0;
}

// The drag is ended before the focus change is reported, so DISARM comes ahead of what
// _ui_focus_out does. Without a drag EndDrag does nothing.
int FocusOut(uiView* view, uiEvent*) {
    if (_ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    EndDrag(view->component);
    _ui_focus_out(view->component);
    return 0;
}

int KeyPress(uiView* view, uiEvent* event) {
    const DBHandle wheel = view->component;
    _ui_help_bubble_event(uint32_t(wheel), UI_HELP_INPUT);
    const uint32_t value = ui_key_value(event->key);
    if (value == UI_KEY_TAB) {
        _ui_focus_key(wheel, event->key);
    } else if (value < UI_KEY_LEFT || value > UI_KEY_LEFT + 3) {
        _ui_dispatch_key(wheel, event->key);
    }
    return 0;
}

// The value moved by `step` within the range, through the modify path.
// The toolkit's mark of a value not set.
constexpr int32_t kNotSet = 65535;

// A step of increment_integer or the mouse wheel; a value not set stays as it is.
int32_t StepBy(DBHandle wheel, int64_t step) {
    const int32_t value = Int(wheel, uiattr::kInteger);
    if (value == kNotSet) {
        return value;
    }
    // Added in 64 bits, so a step past the 32-bit range ends at the bound instead of wrapping. As
    // the result is already within the range, the range check of Validate accepts it.
    const int32_t next = Clamped(wheel, int64_t(value) + step);
    if (next != value) {
        _ui_krn_class_modify(wheel, uiattr::kInteger, intptr_t(next), 0);
    }
    // Read again instead of returning `next`, so the caller sees what was really stored.
    return Int(wheel, uiattr::kInteger);
}

int MouseWheel(DBHandle wheel, intptr_t, intptr_t, intptr_t flags, intptr_t count) {
    _ui_help_bubble_event(uint32_t(wheel), UI_HELP_INPUT);
    // The kind of notch stands in bits 16 to 23 of the flags.
    const int kind = int((flags >> 16) & 0xFF);
    const int32_t before = Int(wheel, uiattr::kInteger);
    // A negative count counts as none. The largest count times the largest step is about 1.9e18,
    // which still fits in 64 bits. Three notches of kind 6 at 360 units give 3 * 10 = 30.
    const int64_t notches = std::clamp<int64_t>(count, 0, kHighest);
    // Returns 0 without an action when the value did not move, as at a bound or when it is not
    // set. Otherwise UPDATE runs whatever kTracking says.
    if (StepBy(wheel, notches * notch_step(kind, Int(wheel, uiattr::kUnitsPerRotation))) == before) {
        return 0;
    }
    Run(wheel, UI_UPDATE_ACTION);
    return 1;
}

// The methods.

int Validate(DBHandle wheel, int attribute, intptr_t value, int) {
    // Returns -1 to refuse a change and 0 to let it through.
    static const char* const kCaller = "thumbwheel_validate";
    const auto number = int32_t(value);
    switch (attribute) {
    case uiattr::kOrientation:
    case uiattr::kLength:
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
    case uiattr::kFontClass:
        return value_component::check_fixed_once_managed(wheel, attribute, "ThumbWheel");
    case uiattr::kInteger:
        // A value out of range is refused, not clamped, and this holds with kInfiniteRange on as
        // well. StepBy clamps beforehand for this reason.
        if (Clamped(wheel, number) != number) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - integer value specified is outside of the current range for thumbwheel: %s", kCaller,
                          Path(wheel));
            return -1;
        }
        return 0;
    case uiattr::kMinInteger:
    case uiattr::kMaxInteger:
        return value_component::check_bound(wheel, attribute, number, kLowest, kHighest, kCaller);
    case uiattr::kUnitsPerRotation:
        // turn_of_change divides by this number, so 0 has no meaning as a rotation.
        if (number == 0 || number == INT32_MIN) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - integer value specified is zero or too large: %s", kCaller,
                          Path(wheel));
            return -1;
        }
        return 0;
    default:
        return 0;
    }
}

// The wheel turns with the value.
int PreModify(DBHandle wheel, int attribute, intptr_t value, int) {
    if (attribute != uiattr::kInteger) {
        return 0;
    }
    // Depends on running before the new value is stored: the turn comes from the difference
    // between the two. Setting the same value again leaves angle and picture alone.
    const int32_t old = Int(wheel, uiattr::kInteger);
    if (int32_t(value) != old) {
        Store(wheel, k_Degrees,
              angle_after_change(Int(wheel, k_Degrees), old, int32_t(value), Int(wheel, uiattr::kUnitsPerRotation)));
        Repaint(wheel);
    }
    return 0;
}

int PostModify(DBHandle wheel, int attribute) {
    switch (attribute) {
    case uiattr::kVisible:
    case uiattr::kMapped:
        if (_ui_krn_is_managed(wheel) == 1) {
            _ui_attr_visibility_changed(wheel, attribute);
        }
        return 0;
    case uiattr::kDecorated:
        if (_ui_krn_is_managed(wheel) == 1) {
            // Before the wheel is managed there is nothing to update, since GetSize works out the
            // border width itself.
            Store(wheel, k_ListOuterShadow, Int(wheel, uiattr::kDecorated) != 0 ? 2 : 0);
        }
        return 0;
    case uiattr::kMinInteger:
    case uiattr::kMaxInteger: {
        const int32_t value = Int(wheel, uiattr::kInteger);
        // The new bound is already stored here, so the value is pulled into the new range: 80
        // becomes 50 when the maximum drops to 50. It goes through the modify path, which also
        // turns the wheel. No UPDATE runs.
        if (const int32_t clamped = Clamped(wheel, value); clamped != value) {
            _ui_krn_class_modify(wheel, uiattr::kInteger, intptr_t(clamped), 0);
        }
        return 0;
    }
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
        Repaint(wheel);
        return 0;
    default:
        return 0;
    }
}

int NativeModify(DBHandle wheel, int attribute) {
    uiView* view = ViewOf(wheel);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible:
        _ui_view_show(view, Int(wheel, uiattr::kVisible) == 0);
        _ui_krn_child_overlap_notify(wheel, 0);
        break;
    case uiattr::kSensitive:
    case uiattr::kCursor:
        // An insensitive wheel gives up its own cursor, which is why a change of either attribute
        // sets it again. Sensitivity also needs a redraw for the embossed look.
        _ui_view_set_cursor(view, Sensitive(wheel)
                                      ? static_cast<const char*>(_ui_attr_retrieve_ptr(wheel, uiattr::kCursor))
                                      : nullptr);
        if (attribute == uiattr::kSensitive) {
            _ui_view_invalidate(view, nullptr);
            _ui_krn_child_overlap_notify(wheel, 0);
        }
        break;
    case uiattr::kDecorated:
    case uiattr::kDecoratedStyle:
        _ui_view_invalidate(view, nullptr);
        _ui_krn_child_overlap_notify(wheel, 0);
        break;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(wheel, uiattr::kMouseInput) == 0);
        break;
    default:
        break;
    }
    return 0;
}

// PreModify counts on the old value still being stored, PostModify and NativeModify on the new
// one; keep each piece of work in the step that matches.
int Modify(DBHandle wheel, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(wheel, attribute, value, count, Validate, PreModify, PostModify, NativeModify);
}

DBHandle FontOf(DBHandle wheel) {
    return value_component::font_of(wheel);
}

int GetSize(DBHandle wheel, ui_krn_size* size, ui_krn_size*) {
    ui_font_metrics metrics{0, 0};
    _ui_font_get_metrics(FontOf(wheel), &metrics);
    const int shadow = Int(wheel, uiattr::kDecorated) != 0 ? 2 : 0;
    // Stored here as well as returned in the size, because drawing and dragging read the border
    // width from the attribute.
    Store(wheel, k_ListOuterShadow, shadow);
    // kLength counts average characters. With an average width of 7 and a length of 8 this is 56 +
    // 8 = 64, or 68 when decorated; drag_length takes the same margins off again and gives 56 in
    // both cases.
    const int along = metrics.average_width * Int(wheel, uiattr::kLength) + 8 + 2 * shadow;
    const int across = metrics.line_height + 8 + 2 * shadow;
    *size = Vertical(wheel) ? ui_krn_size{across, along} : ui_krn_size{along, across};
    return 0;
}

int Realize(DBHandle wheel) {
    uiViewClass view_class;
    view_class.draw = Paint;
    const struct {
        uint32_t type;
        uiViewHandler handler;
    } handlers[] = {
        {UI_EVENT_ENTER, Hover},
        {UI_EVENT_MOTION, Hover},
        {UI_EVENT_LEAVE, Hover},
        {UI_EVENT_BUTTON1_PRESS, Press},
        {UI_EVENT_BUTTON1_MOTION, DragMotion},
        {UI_EVENT_BUTTON1_RELEASE, ReleaseButton},
        {UI_EVENT_BUTTON2_PRESS, OtherPress},
        {UI_EVENT_BUTTON3_PRESS, OtherPress},
        {UI_EVENT_GRAB_LOST, GrabLost},
        {UI_EVENT_FOCUS_IN, FocusIn},
        {UI_EVENT_FOCUS_OUT, FocusOut},
        {UI_EVENT_KEY_PRESS, KeyPress},
    };
    for (const auto& h : handlers) {
        // The handler table starts at UI_EVENT_ENTER, so the event type is shifted by it.
        view_class.handlers[h.type - UI_EVENT_ENTER] = h.handler;
    }
    if (value_component::realize_view(wheel, view_class) != 0) {
        return -1;
    }
    // The cursor can be set only once the view exists; NativeModify did nothing before that.
    NativeModify(wheel, uiattr::kCursor);
    return 0;
}

int Unrealize(DBHandle wheel) {
    // The drag is dropped without UPDATE or DISARM, and before the view goes: a lost grab or focus
    // during the removal then finds no drag and runs no callback.
    if (drag.wheel == wheel) {
        drag = Drag{};
    }
    value_component::unrealize_view(wheel);
    return 0;
}

// The wheel's own view and cursor go first, and super.destroy comes last, as the calls before it
// still use the wheel.
int Destroy(DBHandle wheel, intptr_t word) {
    Unrealize(wheel);
    value_component::drop_cursor(wheel);
    return super.destroy != nullptr ? super.destroy(wheel, word) : 0;
}

int Resize(DBHandle wheel, int x, int y, int width, int height) {
    // The view is created the first time the wheel is placed. If that fails there is nothing to
    // place, and 0 is returned all the same.
    if (ViewOf(wheel) == nullptr && Realize(wheel) != 0) {
        return 0;
    }
    value_component::place_view(wheel, x, y, width, height);
    return 0;
}

// Draws into a context and area given by the caller through the same DrawWheel as Paint, so both
// look alike; -1 when the arguments do not yield them.
int DrawForeground(DBHandle wheel, void* target, void* paint) {
    uiGC* gc = nullptr;
    uiRect area{};
    if (!value_component::foreground_args(target, paint, &gc, &area)) {
        return -1;
    }
    DrawWheel(gc, wheel, area);
    return 0;
}

// A recorded UPDATE or DISARM shown as the user made it: the pointer goes onto the wheel, then the
// value is set through the modify path and the playback pauses on it.
int Replay(DBHandle wheel, ui_krn_args* args) {
    _ui_krn_dismiss_active_menus(wheel);
    // The caller has already read the action from these arguments, so the next integer is the
    // recorded value.
    const int32_t value = args->next_int();
    _ui_krn_do_operation_v(wheel, kMoveCursorOp, kMissing, kMissing, 0);
    _ui_help_bubble_event(uint32_t(wheel), UI_HELP_ENTER);
    const int result = Modify(wheel, uiattr::kInteger, value, 0);
    _ui_delay(kMissing);
    return result;
}

int DoOperation(DBHandle wheel, int operation, ui_krn_args* args) {
    switch (operation) {
    case kReplayActionOp: {
        // The action is read from a peek, so `args` still begins with it when the operation is
        // passed on to super. Replay goes on reading from the peek, just behind the action.
        ui_krn_args_peek peek(*args);
        const int action = peek.cursor.next_int();
        if (action == UI_ARM_ACTION) {
            return 0;
        }
        if (action == UI_UPDATE_ACTION || action == UI_DISARM_ACTION) {
            return Replay(wheel, &peek.cursor);
        }
        return super.do_operation != nullptr ? super.do_operation(wheel, operation, args) : -1;
    }
    case kIncrementIntegerOp:
        // Reports 0 even when the value stayed at a bound or was not set, and runs no UPDATE.
        StepBy(wheel, args->next_int());
        return 0;
    case kSetFontOp:
        return value_component::set_font(wheel, args, "ThumbWheel");
    default:
        return super.do_operation != nullptr ? super.do_operation(wheel, operation, args) : -1;
    }
}

// Only the starting value is checked. The two bounds may stand in either order, since Clamped
// sorts them.
int InitResource(DBHandle wheel, DBHandle) {
    const int32_t value = Int(wheel, uiattr::kInteger);
    if (Clamped(wheel, value) != value) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - integer value specified is outside of the current range for thumbwheel: %s",
                      "thumbwheel_init_resource", Path(wheel));
        return -1;
    }
    return 0;
}

// The resource's own values may reach the key after init_resource: they are checked again here.
int CreateInstance(DBHandle wheel) {
    // Checked before the cursor is loaded, so a refused instance has none to drop.
    if (InitResource(wheel, DB_NULL_HANDLE) != 0) {
        return -1;
    }
    value_component::load_cursor(wheel);
    return 0;
}

int InitInstance(DBHandle, DBHandle wheel, const char*) {
    _ui_style_comp_update(wheel);
    _ui_comp_rescale_font(wheel);
    return 0;
}

} // namespace

int32_t clamp(int64_t value, int32_t low, int32_t high) {
    // std::clamp is undefined when the low bound is above the high one, so the two are sorted
    // first: clamp(120, 100, 0) gives 100.
    return int32_t(std::clamp<int64_t>(value, std::min(low, high), std::max(low, high)));
}

int drag_length(int size, int shadow) {
    // The 8 is the fixed margin that GetSize adds along the wheel. A wheel smaller than its
    // margins still counts as 1 pixel, which keeps the division in turn valid.
    return std::max(size - 2 * shadow - 8, 1);
}

int64_t turn(int64_t delta, int length) {
    // Multiplied before dividing to keep the precision, and cut towards zero: over 200 pixels a
    // move of 1 gives 150 / 200 = 0 degrees, a move of 2 gives 1, and -2 gives -1.
    return delta * 150 / std::max(length, 1);
}

namespace {

// The products are formed in 128 bits, a compiler extension, and brought back here, so a very
// large turn ends at the limit instead of overflowing.
int64_t Saturated(__int128 value) {
    return int64_t(std::clamp<__int128>(value, INT64_MIN, INT64_MAX));
}

} // namespace

int32_t value_after_turn(int32_t start, int64_t degrees, int32_t units_per_rotation) {
    // Cut towards zero, so both directions behave alike: at 100 units per rotation 75 degrees give
    // 7500 / 360 = 20 and -75 give -20.
    const int64_t change = Saturated(__int128(degrees) * units_per_rotation) / 360;
    return int32_t(std::clamp<int64_t>(Saturated(__int128(start) + change), kLowest, kHighest));
}

int64_t turn_of_change(int32_t start, int32_t value, int32_t units_per_rotation) {
    // Cut as well, so going there and back is not exact: the change of 20 from 75 degrees at 100
    // units comes back as 7200 / 100 = 72. Units of 0 are divided as 1.
    return Saturated(__int128(int64_t(value) - start) * 360) / (units_per_rotation != 0 ? units_per_rotation : 1);
}

int wrap_angle(int64_t angle) {
    // The remainder keeps the sign of the angle in C++, so a negative one needs a full turn added:
    // -30 becomes 330, while -360 becomes 0.
    const int64_t rest = angle % 360;
    return int(rest < 0 ? rest + 360 : rest);
}

int angle_after_change(int degrees, int32_t from, int32_t to, int32_t units_per_rotation) {
    // At 360 units an angle of 350 and a change of +20 give 370, which wraps to 10; an angle of 10
    // and a change of -40 give -30, which becomes 330.
    const int64_t b = Saturated(int64_t(degrees) + turn_of_change(from, to, units_per_rotation));
    return b < 0 ? int(360 - ((-b) % 360)) : int(b % 360);
}

int64_t notch_step(int kind, int32_t units_per_rotation) {
    const bool page = kind == 10 || kind == 11;
    // A page notch turns 150 degrees, as much as a full drag, and any other kind 10. At 360 units
    // these are 150 and 10. The division cuts off the rest, so with 36 units a plain notch is 1
    // and with fewer it is 0. Negative units reverse the direction.
    const int64_t step = int64_t(units_per_rotation) * (page ? 150 : 10) / 360;
    return kind == 7 || kind == 11 ? -step : step;
}

int GetMethods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
               ui_inst_methods* methods) {
    // Comes first: if the class cannot be declared, the method tables are left as they were.
    if (_ui_krn_declare_class(class_key, kAttrNames, kDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), kOperations, int(std::size(kOperations)),
                              "_ui_thumbwheel_get_methods") != 0) {
        return -1;
    }
    value_component::record_integer_in_trails(UI_CLASS_THUMB_WHEEL);
    _ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // Must stay ahead of the assignments to `methods` below. Copied after them, super would hold
    // the wheel's own methods, and Destroy and DoOperation would call themselves without end.
    // Methods not assigned here keep the entry they came with; Realize has none and is reached
    // through Resize.
    super = *methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->do_operation = DoOperation;
    methods->destroy = Destroy;
    methods->resize = Resize;
    methods->get_size = GetSize;
    methods->mousewheel = MouseWheel;
    methods->unrealize = Unrealize;
    methods->draw_foreground = DrawForeground;
    return 0;
}

} // namespace thumb_wheel

int _ui_thumbwheel_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                               ui_inst_methods* methods) {
    return thumb_wheel::GetMethods(class_key, class_methods, creation, methods);
}
