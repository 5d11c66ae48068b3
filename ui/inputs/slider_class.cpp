// The Slider class: a thumb that moves along a track over MinInteger..MaxInteger, snapping to a grid
// of Intervals steps; dragged, clicked on the track, turned by the wheel or stepped by the arrow
// keys, it reports ARM, UPDATE (while moving with Tracking, else at the end) and DISARM.
#include "ui/inputs/input_classes.h"
#include "ui/inputs/slider.h"
#include "ui/inputs/value_component.h"
#include "ui/inputs/value_look.h"

#include "ui/events/desktop/delay.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/transitions.h"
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
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/timers.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace slider {
namespace {

// Private attributes beside the uiattr ones. StepEvent sets _SliderArmed and ReleaseEvent clears
// it; while it is set, Validate refuses a new Integer. The two timer attributes are zero while no
// timer is held.
enum : int32_t { k_SliderArmed = 600, k_UpdateTimer = 680, k_WheelTimer = 681 };

const ui_class_attr_name kAttrNames[] = {
    {k_SliderArmed, "_SliderArmed"},
    {k_UpdateTimer, "_UpdateTimer"},
    {k_WheelTimer, "_WheelTimer"},
    {UI_ATTR_NONE, nullptr},
};

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// Integer starts as kNoValue so that CreateInstance can tell an unset value from a chosen one, and
// Intervals starts at -1, which CheckResource turns into the range. The UI_ATTR_NONE row ends the
// table and must stay last.
const ui_attr_default kDefaults[] = {
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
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
    {uiattr::kInteger, kNoValue},
    {uiattr::kMinInteger, -32768},
    {uiattr::kMaxInteger, 32767},
    {uiattr::kIntervals, -1},
    {uiattr::kLineIntervals, 1},
    {uiattr::kOrientation, 0},
    {uiattr::kAlignment, 2},
    {uiattr::kLength, 8},
    {uiattr::kTracking, 0},
    {uiattr::kUpdateDelay, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kMapped, 0},
    {uiattr::kUpdateCommand, 0},
    {uiattr::k_UpdateCommandID, 0},
    {uiattr::kArmCommand, 0},
    {uiattr::k_ArmCommandID, 0},
    {uiattr::kDisarmCommand, 0},
    {uiattr::k_DisarmCommandID, 0},
    {uiattr::kAllowMouseWheel, 1},
    {uiattr::kKeyboardInput, 1},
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
    {uiattr::k_StyleStates, 0},
    {uiattr::k_Font, 0},
    {k_SliderArmed, 0},
    {k_UpdateTimer, 0},
    {k_WheelTimer, 0},
    {UI_ATTR_NONE, 0},
};

// A subset of kDefaults: an attribute added here needs a row there, and the count asserted below
// has to change with it.
const int32_t kApplicationAttrs[] = {
    uiattr::kWidthGroup,     uiattr::kHeightGroup,     uiattr::kHelpText,         uiattr::kMouseInput,
    uiattr::kSensitive,      uiattr::kVisible,         uiattr::kStyle,            uiattr::kStyleAware,
    uiattr::kFontClass,      uiattr::kFontName,        uiattr::kFontStyle,        uiattr::kFontSize,
    uiattr::kForegroundColor, uiattr::kBackgroundColor, uiattr::kValidDropSite,   uiattr::kValidDropTypes,
    uiattr::kInteger,        uiattr::kMinInteger,      uiattr::kMaxInteger,       uiattr::kIntervals,
    uiattr::kLineIntervals,  uiattr::kOrientation,     uiattr::kAlignment,        uiattr::kLength,
    uiattr::kTracking,       uiattr::kUpdateDelay,     uiattr::k_UserData,        uiattr::kModalOverride,
    uiattr::kCursor,         uiattr::kMapped,          uiattr::kUpdateCommand,    uiattr::k_UpdateCommandID,
    uiattr::kArmCommand,     uiattr::k_ArmCommandID,   uiattr::kDisarmCommand,    uiattr::k_DisarmCommandID,
    uiattr::kAllowMouseWheel, uiattr::kKeyboardInput,
};
static_assert(std::size(kApplicationAttrs) == 38, "the application attributes of a slider");

// These two are declared for the class through kOperations. The replay operation below is handled
// in DoOperation without being declared here, and the cursor operation is one that Replay asks
// for.
enum : int32_t { kIncrementIntegerOp = 2006, kSetFontOp = 2121 };
const int32_t kOperations[] = {kIncrementIntegerOp, kSetFontOp};
enum : int { kReplayActionOp = 2182, kMoveCursorOp = 2185 };
// The pause on a replayed value, in the pacing's milliseconds.
constexpr int kReplayPause = 50;
const int32_t kTrailActions[] = {UI_UPDATE_ACTION, UI_ARM_ACTION, UI_DISARM_ACTION, UI_FOCUSIN_ACTION,
                                 UI_FOCUSOUT_ACTION};

// The states handed to the style calls as the look of a part. The last one painted for the thumb
// is kept in k_StyleStates as the start of the next fade.
enum : int { kNormal = 0, kHot = 1, kPressed = 2, kFocused = 3, kDisabled = 4 };
// The limits Validate passes on for MinInteger and MaxInteger. kNoValue (65535) lies above
// kHighest, so a value within these limits can't be mistaken for it.
constexpr int32_t kLowest = -32768;
constexpr int32_t kHighest = 32767;
// The default BackgroundColor. DrawTrack puts kWindowBackground in its place for the focus
// rectangle.
constexpr int32_t kNoColour = 255;
constexpr int32_t kWindowBackground = 20;

// The method table as it was before GetMethods put the slider's own methods in. An entry may be
// null, so test it before a call.
ui_inst_methods super{};

// The thumb view: the pointer state it shows.
struct Thumb : uiView {
    // Set by ThumbPress and cleared by EndPress. ThumbFocusOut reads it to find a press that is
    // still open.
    bool pressed = false;
    bool hover = false;
};

int Int(DBHandle s, int attribute) {
    return _ui_attr_retrieve_int(s, attribute);
}

void Store(DBHandle s, int attribute, intptr_t value) {
    _ui_attr_modify(s, attribute, value, 0);
}

const char* Path(DBHandle s) {
    return _ui_msg_component_path(s);
}

bool Vertical(DBHandle s) {
    return Int(s, uiattr::kOrientation) != 0;
}

bool Sensitive(DBHandle s) {
    return Int(s, uiattr::kSensitive) != 0;
}

bool Blocked(DBHandle s) {
    return Int(s, uiattr::k_UserInput) != 0;
}

// Low may be the larger of the two bounds: the arithmetic works with signed differences, so Low is
// the end where the travel starts, not the smaller number.
int32_t Low(DBHandle s) {
    return Int(s, uiattr::kMinInteger);
}

int32_t High(DBHandle s) {
    return Int(s, uiattr::kMaxInteger);
}

int32_t Range(DBHandle s) {
    return std::abs(High(s) - Low(s));
}

int32_t Step(DBHandle s) {
    return grid_step(Low(s), High(s), Int(s, uiattr::kIntervals));
}

// Reads the array that Realize stores: 0 is the frame, 1 the thumb. Null before Realize and after
// Unrealize, so callers that can run without views must test the result.
uiView* Part(DBHandle s, int index) {
    void** parts = nullptr;
    return _ui_attr_retrieve(s, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr
               ? static_cast<uiView*>(parts[index])
               : nullptr;
}

uiView* Frame(DBHandle s) {
    return Part(s, 0);
}

// The cast holds because Realize creates this view with sizeof(Thumb).
Thumb* ThumbOf(DBHandle s) {
    return static_cast<Thumb*>(Part(s, 1));
}

// Alignment 3 and 4 pick the pointed thumbs of a horizontal slider, 0 and 1 those of a vertical
// one. Any other value, such as the default 2 or one meant for the other orientation, gives the
// plain button.
int ThumbPart(DBHandle s) {
    const int alignment = Int(s, uiattr::kAlignment);
    if (!Vertical(s)) {
        return _ui_style_part_id(alignment == 3   ? "SliderHorzTopButton"
                                 : alignment == 4 ? "SliderHorzBottomButton"
                                                  : "SliderHorzButton");
    }
    return _ui_style_part_id(alignment == 0   ? "SliderVertLeftButton"
                             : alignment == 1 ? "SliderVertRightButton"
                                              : "SliderVertButton");
}

int BarPart(DBHandle s) {
    return _ui_style_part_id(Vertical(s) ? "SliderVertBar" : "SliderHorzBar");
}

// Geometry, in the slider's own pixels.

struct Geometry {
    uiRect track;
    uiRect travel;
    uiRect thumb;
};

// Leaves a margin of 2 pixels on each side and takes the bar and thumb sizes from the style. For a
// horizontal slider 104 wide with a thumb of 10, the inner width is 100 and the travel starts at 7
// and is 90 long. Value 50 of 0..100 gives offset 45, so the thumb starts at 47 and its centre is
// at 52, which is 7 + 45.
Geometry GeometryOf(DBHandle s, int width, int height, int32_t value) {
    const int style = Int(s, uiattr::k_StyleID);
    int32_t bar[2] = {0, 0};
    int32_t knob[2] = {0, 0};
    _ui_style_get_part_size(style, BarPart(s), bar);
    _ui_style_get_part_size(style, ThumbPart(s), knob);
    const int inner_w = width - 4;
    const int inner_h = height - 4;
    Geometry g{};
    if (!Vertical(s)) {
        g.track = {2, 2 + (inner_h - bar[1]) / 2, inner_w, bar[1]};
        g.travel = {2 + knob[0] / 2, g.track.y, inner_w - knob[0], g.track.height};
        // Without a value the thumb rests at the Low end.
        const int offset = value == kNoValue ? 0 : thumb_offset(value, Low(s), High(s), inner_w - knob[0]);
        g.thumb = {2 + offset, 2, knob[0], inner_h};
    } else {
        g.track = {2 + (inner_w - bar[0]) / 2, 2, bar[0], inner_h};
        g.travel = {g.track.x, 2 + knob[1] / 2, g.track.width, inner_h - knob[1]};
        const int offset = value == kNoValue ? 0 : thumb_offset(value, Low(s), High(s), inner_h - knob[1]);
        // A vertical slider grows upwards, so the offset is taken from the bottom. With an inner
        // height of 100 and a thumb of 10, Low puts the thumb at y 92 and High (offset 90) at y 2.
        g.thumb = {2, 2 + (inner_h - knob[1]) - offset, inner_w, knob[1]};
    }
    return g;
}

Geometry GeometryOf(DBHandle s, int width, int height) {
    return GeometryOf(s, width, height, Int(s, uiattr::kInteger));
}

Geometry GeometryOf(DBHandle s) {
    return GeometryOf(s, Int(s, uiattr::k_Width), Int(s, uiattr::k_Height));
}

// Reads the stored Integer, so the value must be stored before this call. Does nothing before
// Realize.
void PlaceThumb(DBHandle s) {
    if (Thumb* thumb = ThumbOf(s); thumb != nullptr) {
        const uiRect rect = GeometryOf(s).thumb;
        _ui_view_set_geometry(thumb, &rect, 1, 1);
    }
}

void RepaintAll(DBHandle s) {
    if (uiView* frame = Frame(s); frame != nullptr) {
        // Both views are repainted because the thumb paints its own background, which may be the
        // track. The frame and the thumb are stored together, so a frame means there is a thumb
        // too.
        _ui_view_invalidate(frame, nullptr);
        _ui_view_invalidate(ThumbOf(s), nullptr);
    }
}

// Actions and the UPDATE schedule.

void Update(DBHandle s) {
    // Sends UPDATE at once, past the timer that ScheduleUpdate and Flush work with.
    _ui_krn_callback_with_data(s, UI_UPDATE_ACTION, 0);
}

void KillTimer(DBHandle s, int attribute) {
    value_component::kill_timer(s, attribute);
}

void Flush(DBHandle s) {
    value_component::flush_update(s, k_UpdateTimer);
}

void ScheduleUpdate(DBHandle s) {
    value_component::schedule_update(s, k_UpdateTimer);
}

void FireWhenSet(DBHandle s, int action) {
    value_component::fire_when_set(s, action, k_UpdateTimer);
}

// Stores a new value (clamped and snapped as given) and moves the thumb; true when it changed.
bool SetValue(DBHandle s, int32_t value) {
    // Callers use the false result to stay quiet: a drag within one grid step stores nothing and
    // schedules no UPDATE.
    if (value == Int(s, uiattr::kInteger)) {
        return false;
    }
    // The value goes in first because PlaceThumb works out the thumb from the stored Integer. No
    // UPDATE is sent from here; that is left to the caller.
    Store(s, uiattr::kInteger, value);
    PlaceThumb(s);
    RepaintAll(s);
    return true;
}

bool MoveBy(DBHandle s, int64_t delta) {
    const int32_t value = Int(s, uiattr::kInteger);
    if (value == kNoValue) {
        return false;
    }
    // The sum is formed in 64 bits and limited before the cast, so a huge delta can't wrap round
    // to the other end.
    const int64_t sum = std::clamp<int64_t>(int64_t(value) + delta, INT32_MIN, INT32_MAX);
    return SetValue(s, snap(clamp(int32_t(sum), Low(s), High(s)), Low(s), Step(s), false));
}

// The value at a point of the slider; a travel of no length keeps the value.
bool MoveTo(DBHandle s, int x, int y) {
    const Geometry g = GeometryOf(s);
    // Distance from the Low end: from the bottom of the travel when vertical, from its left when
    // horizontal. With a travel at y 7 and 90 high, a click at y 52 gives 45.
    const int d = Vertical(s) ? g.travel.y + g.travel.height - y : x - g.travel.x;
    const int length = Vertical(s) ? g.travel.height : g.travel.width;
    int32_t value = 0;
    if (!value_at(d, length, Low(s), High(s), Step(s), &value)) {
        return false;
    }
    return SetValue(s, value);
}

// Ends a press or a run of arrow keys: the last UPDATE goes out first, then DISARM.
void ReleaseEvent(DBHandle s) {
    if (Blocked(s)) {
        return;
    }
    // Cleared before the callbacks run, since an UPDATE callback that sets Integer would be
    // refused by Validate while the flag is up.
    Store(s, k_SliderArmed, 0);
    // With Tracking the moves have scheduled their own UPDATEs, so what is still waiting is sent.
    // Without it a waiting timer is dropped and one UPDATE reports the final value.
    if (Int(s, uiattr::kTracking) != 0) {
        Flush(s);
    } else {
        KillTimer(s, k_UpdateTimer);
        Update(s);
    }
    FireWhenSet(s, UI_DISARM_ACTION);
}

// The signed amount of one arrow key step towards High; negative when High is below Low. It
// multiplies before it divides: 0..100 with 8 intervals and LineIntervals 2 gives 200 / 8 = 25,
// which MoveBy, starting from 0, snaps to 24 on the grid of 12.
int64_t LineStep(DBHandle s) {
    // Keeps the division below from a divisor of zero or less.
    const int32_t intervals = std::max(Int(s, uiattr::kIntervals), 1);
    return int64_t(High(s) - Low(s)) * Int(s, uiattr::kLineIntervals) / intervals;
}

void StepEvent(DBHandle s, int direction) {
    // A key at the end of the range changes nothing, so it neither arms the slider nor schedules
    // an UPDATE.
    if (!MoveBy(s, direction * LineStep(s))) {
        return;
    }
    // A held key repeats this call. The flag lets ARM out for the first step of the run alone,
    // until ReleaseEvent clears it.
    if (Int(s, k_SliderArmed) == 0) {
        Store(s, k_SliderArmed, 1);
        FireWhenSet(s, UI_ARM_ACTION);
    }
    if (Int(s, uiattr::kTracking) != 0) {
        ScheduleUpdate(s);
    }
}

// Drawing.

bool HasFocus(DBHandle s) {
    // The thumb view holds the keyboard focus for the whole slider, so the frame is never
    // compared.
    Thumb* thumb = ThumbOf(s);
    return thumb != nullptr && _ui_view_get_focus() == thumb;
}

// area is the whole slider in the coordinates of gc. Its corner may be negative: PaintThumb passes
// the slider's corner as seen from the thumb, so that the track behind the thumb lines up with the
// one in the frame.
void DrawTrack(uiGC* gc, DBHandle s, const uiRect& area) {
    const int style = Int(s, uiattr::k_StyleID);
    Geometry g = GeometryOf(s, area.width, area.height);
    // A style without a bar size still shows the track as a groove of its border.
    int32_t border[4] = {0, 0, 0, 0};
    _ui_style_get_border(style, BarPart(s), border);
    // With a bar size of 0, GeometryOf has put y on the middle line. The groove gets the height of
    // its two borders and moves up by half of it: borders of 1 and 1 give a height of 2, one pixel
    // higher. The vertical case does the same with the width.
    if (!Vertical(s) && g.track.height <= 0) {
        g.track.height = border[1] + border[3];
        g.track.y -= g.track.height / 2;
    } else if (Vertical(s) && g.track.width <= 0) {
        g.track.width = border[0] + border[2];
        g.track.x -= g.track.width / 2;
    }
    const uiRect track{area.x + g.track.x, area.y + g.track.y, g.track.width, g.track.height};
    value_look::draw_part(gc, style, BarPart(s), Sensitive(s) ? kNormal : kDisabled, track, nullptr);
    const int32_t display_flags = Int(_ui_krn_get_dialog_parent(s), uiattr::k_DisplayFlags);
    if (HasFocus(s) && (display_flags & 0xC) != 0 && _ui_krn_in_popup(s) != 1) {
        const int32_t background = Int(s, uiattr::kBackgroundColor);
        _ui_gfx_set_foreground(gc, Int(s, uiattr::kForegroundColor));
        _ui_gfx_set_background(gc, background == kNoColour ? kWindowBackground : background);
        const uiRect whole{area.x, area.y, area.width, area.height};
        _ui_gfx_draw_focus_rect(gc, &whole);
    }
}

// The order of the tests is the precedence: disabled wins over pressed, pressed over hover, hover
// over focus.
int ThumbState(DBHandle s) {
    const Thumb* thumb = ThumbOf(s);
    if (!Sensitive(s)) {
        return kDisabled;
    }
    if (thumb != nullptr && thumb->pressed) {
        return kPressed;
    }
    const int style = Int(s, uiattr::k_StyleID);
    const int part = ThumbPart(s);
    // The hover look needs a style that has it. Where the focus follows the pointer, the thumb
    // must hold the focus as well.
    if (thumb != nullptr && thumb->hover && _ui_style_has_part(style, part, kHot) == 1 &&
        (HasFocus(s) || _ui_krn_focus_follows_pointer(s) == 0)) {
        return kHot;
    }
    if (HasFocus(s)) {
        // A style with no transition from normal to focused shows the focus with the hot look
        // instead.
        return _ui_style_transition_kind(style, part, kNormal, part, kFocused) > 0 ? kFocused : kHot;
    }
    return kNormal;
}

void DrawThumb(uiGC* gc, DBHandle s, const uiRect& rect, int state) {
    value_look::draw_part(gc, Int(s, uiattr::k_StyleID), ThumbPart(s), state, rect, nullptr, false);
}

// What the superclass draws behind the slider, into gc at the slider's corner (x, y).
void DrawSuperBackground(uiGC* gc, DBHandle s, int x, int y) {
    if (super.draw_background != nullptr) {
        // The rectangle is the full slider even when gc belongs to the thumb; the offset corner
        // makes the background continue that of the frame.
        const ui_krn_rect whole{x, y, Int(s, uiattr::k_Width), Int(s, uiattr::k_Height)};
        const ui_krn_point origin{x, y};
        super.draw_background(s, s, &whole, nullptr, &origin, gc);
    }
}

void PaintFrame(uiView* view, uiGC* gc) {
    // The background must go in before the track, which is drawn over it.
    value_look::draw_buffered(gc, [&](uiGC* into) {
        DrawSuperBackground(into, view->component, 0, 0);
        DrawTrack(into, view->component, uiRect{0, 0, view->width, view->height});
    });
}

void PaintThumb(uiView* view, uiGC* gc) {
    // A result of 1 ends the paint here, so the remembered state stays as it is.
    if (_ui_gfx_transition_draw(gc) == 1) {
        return;
    }
    const DBHandle s = view->component;
    const int state = ThumbState(s);
    const uiRect area{0, 0, view->width, view->height};
    // The state painted last. No array, or the -1 that Resize writes, means there is nothing to
    // fade from.
    const int32_t* drawn = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(s, uiattr::k_StyleStates));
    const int old = drawn != nullptr ? drawn[0] : -1;
    const int part = ThumbPart(s);
    // The fade gets a duration only when a known earlier state differs from the new one; otherwise
    // it is 0.
    const int duration =
        old >= 0 && old != state ? _ui_style_transition_time(Int(s, uiattr::k_StyleID), part, old, part, state) : 0;
    // Behind the thumb: what the superclass draws where the part says so, else the track.
    const auto behind = [&](uiGC* into, int look) {
        if (_ui_style_part_flag(Int(s, uiattr::k_StyleID), part, look) != 0) {
            DrawSuperBackground(into, s, -view->x, -view->y);
        } else {
            // The thumb's position is negated to find the slider's corner in the thumb's own
            // pixels: a thumb at 47, 2 draws the track from -47, -2.
            DrawTrack(into, s, uiRect{-view->x, -view->y, Int(s, uiattr::k_Width), Int(s, uiattr::k_Height)});
        }
    };
    // The callback draws the full picture for either end of the fade, background included: the new
    // state when `now` is true, the remembered one when it is false.
    _ui_gfx_cross_fade(gc, area, duration, [&](uiGC* into, bool now) {
        behind(into, now ? state : old);
        DrawThumb(into, s, area, now ? state : old);
    });
    Store(s, uiattr::k_StyleStates, 0);
    // Remembered as the start of the next fade, and read by DrawForeground to show the same look.
    const int32_t states[1] = {state};
    _ui_attr_modify(s, uiattr::k_StyleStates, intptr_t(states), 1);
}

// Pointer and keys.

void Help(DBHandle s, int code) {
    _ui_help_bubble_event(uint32_t(s), code);
}

// Pointer events come in their window's pixels; the value is read in the slider's.
void ToSlider(DBHandle s, int* x, int* y) {
    _ui_view_translate_coords(Frame(s), nullptr, x, y);
}

// Shared by a press on the thumb and a press on the track. An insensitive slider takes no focus,
// no grab and sends no ARM.
void ThumbPress(Thumb* thumb) {
    const DBHandle s = thumb->component;
    if (!Sensitive(s)) {
        return;
    }
    if (Int(s, uiattr::kKeyboardInput) != 0) {
        _ui_view_set_focus(thumb);
    }
    // ThumbDrag ignores any motion while the thumb doesn't hold this grab.
    _ui_view_set_grab(thumb, 1);
    thumb->pressed = true;
    _ui_view_invalidate(thumb, nullptr);
    FireWhenSet(s, UI_ARM_ACTION);
}

int FramePress(uiView* view, uiEvent* event) {
    const DBHandle s = view->component;
    if (!Sensitive(s)) {
        return 0;
    }
    int x = event->x;
    int y = event->y;
    ToSlider(s, &x, &y);
    // The thumb jumps to the pointer first. The press is then handed to the thumb, so that the
    // same button can go on dragging it.
    if (!Blocked(s) && MoveTo(s, x, y)) {
        ScheduleUpdate(s);
    }
    ThumbPress(ThumbOf(s));
    return 0;
}

int FrameHover(uiView* view, uiEvent* event) {
    const DBHandle s = view->component;
    // The crossings into and out of the thumb from outside reach the frame too (flag 2).
    if (!Sensitive(s) || (event->type != UI_EVENT_MOTION && (event->detail & UI_CROSSING_VIRTUAL) != 0)) {
        return 0;
    }
    Help(s, event->type == UI_EVENT_ENTER ? UI_HELP_ENTER : event->type == UI_EVENT_LEAVE ? UI_HELP_LEAVE : UI_HELP_MOVE);
    return 0;
}

int OtherPress(uiView* view, uiEvent*) {
    const DBHandle s = view->component;
    // Buttons 2 and 3 are passed over while this view holds the grab, as the thumb does during a
    // drag.
    if (Sensitive(s) && _ui_view_get_grab() != view) {
        Help(s, UI_HELP_INPUT);
    }
    return 0;
}

int ThumbHover(uiView* view, uiEvent* event) {
    auto* thumb = static_cast<Thumb*>(view);
    const DBHandle s = view->component;
    if (!Sensitive(s)) {
        return 0;
    }
    // Motion counts as inside too. An ENTER that came while the slider was insensitive was
    // dropped, and the next motion makes up for it.
    const bool inside = event->type != UI_EVENT_LEAVE;
    // Motion comes in quick succession, so the thumb is repainted only when the hover state flips.
    if (inside != thumb->hover) {
        thumb->hover = inside;
        _ui_view_invalidate(thumb, nullptr);
    }
    Help(s, event->type == UI_EVENT_ENTER ? UI_HELP_ENTER : event->type == UI_EVENT_LEAVE ? UI_HELP_LEAVE : UI_HELP_MOVE);
    return 0;
}

int ThumbPressEvent(uiView* view, uiEvent*) {
    ThumbPress(static_cast<Thumb*>(view));
    return 0;
}

// The thumb's centre goes to the pointer's position, not by the distance moved. Without Tracking
// the value still follows the drag, but UPDATE waits for the release.
int ThumbDrag(uiView* view, uiEvent* event) {
    const DBHandle s = view->component;
    if (_ui_view_get_grab() != view || Blocked(s)) {
        return 0;
    }
    int x = event->x;
    int y = event->y;
    ToSlider(s, &x, &y);
    if (MoveTo(s, x, y) && Int(s, uiattr::kTracking) != 0) {
        ScheduleUpdate(s);
    }
    return 0;
}

void EndPress(Thumb* thumb) {
    // Cleared before the grab and the callbacks: should one of them take the focus away,
    // ThumbFocusOut finds no open press and doesn't send the final UPDATE and DISARM a second
    // time.
    thumb->pressed = false;
    _ui_view_set_grab(thumb, 0);
    _ui_view_invalidate(thumb, nullptr);
    ReleaseEvent(thumb->component);
}

int ThumbRelease(uiView* view, uiEvent*) {
    auto* thumb = static_cast<Thumb*>(view);
    // A release that belongs to no press on this slider sends nothing.
    if (_ui_view_get_grab() == view || thumb->pressed) {
        EndPress(thumb);
    }
    return 0;
}

int ThumbFocusIn(uiView* view, uiEvent*) {
    _ui_focus_in(view->component);
    // The focus shows in both views: as a rectangle in the frame and as a state of the thumb.
    RepaintAll(view->component);
    return 0;
}

int ThumbFocusOut(uiView* view, uiEvent*) {
    auto* thumb = static_cast<Thumb*>(view);
    // Losing the focus in the middle of a drag ends the press, with its UPDATE and DISARM, before
    // the focus loss itself is reported.
    if (thumb->pressed) {
        EndPress(thumb);
    }
    _ui_focus_out(view->component);
    RepaintAll(view->component);
    return 0;
}

// Relies on four consecutive key codes from UI_KEY_LEFT on: the first and the fourth step towards
// Low, the second and the third towards High. `direction` is left alone for any other key.
bool StepKey(uint32_t value, int* direction) {
    if (value == UI_KEY_LEFT || value == UI_KEY_LEFT + 3) {
        *direction = -1;
        return true;
    }
    if (value == UI_KEY_LEFT + 1 || value == UI_KEY_LEFT + 2) {
        *direction = 1;
        return true;
    }
    return false;
}

int ThumbKey(uiView* view, uiEvent* event) {
    const DBHandle s = view->component;
    const uint32_t value = ui_key_value(event->key);
    int direction = 0;
    if (StepKey(value, &direction)) {
        // Here the key only moves the value and arms the slider; ThumbKeyRelease ends the run.
        StepEvent(s, direction);
    } else if (value == UI_KEY_TAB) {
        _ui_focus_key(s, event->key);
    } else {
        _ui_dispatch_key(s, event->key);
    }
    Help(s, UI_HELP_INPUT);
    return 0;
}

int ThumbKeyRelease(uiView* view, uiEvent* event) {
    int direction = 0;
    if (StepKey(ui_key_value(event->key), &direction)) {
        ReleaseEvent(view->component);
    }
    return 0;
}

// The thumb view takes the keyboard: the superclass would take the slider's views for windows.
int SetFocus(DBHandle s) {
    if (Thumb* thumb = ThumbOf(s); thumb != nullptr) {
        _ui_view_set_focus(thumb);
    }
    return 0;
}

// The mouse wheel.

void EndWheel(DBHandle s) {
    KillTimer(s, k_WheelTimer);
    if (Int(s, uiattr::kTracking) != 0) {
        Flush(s);
    } else {
        Flush(s);
        Update(s);
    }
    FireWhenSet(s, UI_DISARM_ACTION);
}

int WheelTimerFired(void* data, void*) {
    const auto s = DBHandle(uintptr_t(data));
    // This timer has just fired, so its handle is forgotten before EndWheel, whose KillTimer would
    // otherwise be given a spent one.
    Store(s, k_WheelTimer, 0);
    EndWheel(s);
    return 0;
}

// Treats turns that come close together as one run: the first that moves the value sends ARM and
// starts a timer, whose end sends the final UPDATE and DISARM. Returns 1 when the value moved,
// else 0.
int MouseWheel(DBHandle s, intptr_t, intptr_t, intptr_t flags, intptr_t count) {
    Help(s, UI_HELP_INPUT);
    const int kind = int((flags >> 16) & 0xFF);
    // The limit on count keeps this product within 64 bits whatever LineIntervals holds, and a
    // negative count moves nothing.
    int64_t steps = int64_t(Int(s, uiattr::kLineIntervals)) * std::clamp<int64_t>(count, 0, 1 << 20);
    if (kind == 7 || kind == 11) {
        steps = -steps;
    }
    // The same turn goes opposite ways in the two orientations. With a kind other than 7 and 11, a
    // vertical slider moves towards High and a horizontal one towards Low.
    if (!Vertical(s)) {
        steps = -steps;
    }
    const int32_t intervals = std::max(Int(s, uiattr::kIntervals), 1);
    // Dividing first gives whole grid steps: a vertical 0..100 with 10 intervals, LineIntervals 1
    // and a count of 3 moves by 10 * 3 = 30. At the end of the range nothing moves, and no run is
    // started.
    if (!MoveBy(s, int64_t(High(s) - Low(s)) / intervals * steps)) {
        return 0;
    }
    // Later turns find the timer set and neither send ARM again nor restart it, so a run lasts one
    // double-click time from its first turn.
    if (_ui_attr_retrieve_ptr(s, k_WheelTimer) == nullptr) {
        Store(s, k_WheelTimer,
              intptr_t(_ui_timer_add(_ui_get_double_click_time(), WheelTimerFired, reinterpret_cast<void*>(uintptr_t(s)),
                                     nullptr)));
        FireWhenSet(s, UI_ARM_ACTION);
    }
    if (Int(s, uiattr::kTracking) != 0) {
        ScheduleUpdate(s);
    }
    return 1;
}

// Sends at once what the timers still hold back: the end of a wheel run, then any waiting UPDATE.
int ActionNotify(DBHandle s) {
    if (_ui_attr_retrieve_ptr(s, k_WheelTimer) != nullptr) {
        EndWheel(s);
    }
    Flush(s);
    return 0;
}

// The methods.

int Validate(DBHandle s, int attribute, intptr_t value, int) {
    static const char* const kCaller = "slider_validate";
    const auto number = int32_t(value);
    switch (attribute) {
    case uiattr::kOrientation:
    case uiattr::kLength:
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
    case uiattr::kFontClass:
        return value_component::check_fixed_once_managed(s, attribute, "Slider");
    case uiattr::kInteger:
        // The user is stepping it with a key.
        if (Int(s, k_SliderArmed) != 0) {
            return -1;
        }
        // clamp serves as the range test: a number it would change is out of range. kNoValue comes
        // back unchanged, so it is accepted and leaves the slider without a value.
        if (clamp(number, Low(s), High(s)) != number) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - integer value specified is outside of the current range for slider: %s",
                          kCaller, Path(s));
            return -1;
        }
        return 0;
    case uiattr::kMinInteger:
    case uiattr::kMaxInteger:
        return value_component::check_bound(s, attribute, number, kLowest, kHighest, kCaller);
    case uiattr::kIntervals:
        // Measured against the range as it stands, so a caller that wants both must widen the
        // range before it raises Intervals.
        if (number > Range(s)) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - number of intervals specified is greater than the range of the slider: %s",
                          kCaller, Path(s));
            return -1;
        }
        return 0;
    default:
        return 0;
    }
}

// The grid after a change of the value, the range or the grid.
void Regrid(DBHandle s) {
    // The order matters: Intervals is cut to the range, LineIntervals to Intervals, and only then
    // is the value put on the resulting grid. When 0..100 with 10 intervals shrinks to 0..5,
    // Intervals becomes 5, the step 1, and a value of 40 ends at 5.
    if (Int(s, uiattr::kIntervals) > Range(s)) {
        Store(s, uiattr::kIntervals, Range(s));
    }
    if (Int(s, uiattr::kLineIntervals) > Int(s, uiattr::kIntervals)) {
        Store(s, uiattr::kLineIntervals, Int(s, uiattr::kIntervals));
    }
    const int32_t value = Int(s, uiattr::kInteger);
    if (value != kNoValue) {
        const int32_t gridded = snap(clamp(value, Low(s), High(s)), Low(s), Step(s), false);
        // The correction is silent: the stored value changes without an UPDATE.
        if (gridded != value) {
            Store(s, uiattr::kInteger, gridded);
        }
    }
}

int PostModify(DBHandle s, int attribute) {
    switch (attribute) {
    case uiattr::kVisible:
    case uiattr::kMapped:
        if (_ui_krn_is_managed(s) == 1) {
            _ui_attr_visibility_changed(s, attribute);
        }
        return 0;
    case uiattr::kInteger:
    case uiattr::kMinInteger:
    case uiattr::kMaxInteger:
    case uiattr::kIntervals:
        // An Integer set by the application lands on the grid as well: 47 with a step of 10 is
        // stored as 40. The thumb is placed after that, from the corrected value.
        Regrid(s);
        PlaceThumb(s);
        return 0;
    case uiattr::kLineIntervals:
        if (Int(s, uiattr::kLineIntervals) > Int(s, uiattr::kIntervals)) {
            Store(s, uiattr::kLineIntervals, Int(s, uiattr::kIntervals));
        }
        return 0;
    case uiattr::kAlignment:
        // Another alignment means another thumb part, which may have another size, so the thumb is
        // placed anew and not just repainted.
        if (Frame(s) != nullptr) {
            Store(s, uiattr::k_Resized, 0);
            PlaceThumb(s);
            RepaintAll(s);
        }
        return 0;
    default:
        return 0;
    }
}

int NativeModify(DBHandle s, int attribute) {
    uiView* frame = Frame(s);
    // Before Realize there is no view to bring up to date; the attributes are read when the views
    // are made and painted.
    if (frame == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible:
        // The second argument hides the view when it is 1 and shows it when it is 0.
        _ui_view_show(frame, Int(s, uiattr::kVisible) == 0);
        break;
    case uiattr::kSensitive:
    case uiattr::kCursor:
        // An insensitive slider gives up its own cursor, so a change of Sensitive has to come
        // through here as well as a change of Cursor.
        _ui_view_set_cursor(frame, Sensitive(s) ? static_cast<const char*>(_ui_attr_retrieve_ptr(s, uiattr::kCursor))
                                                : nullptr);
        RepaintAll(s);
        break;
    case uiattr::kStyleAware:
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
    case uiattr::kStyle:
        RepaintAll(s);
        break;
    case uiattr::kInteger:
    case uiattr::kMinInteger:
    case uiattr::kMaxInteger:
    case uiattr::kIntervals:
        PlaceThumb(s);
        RepaintAll(s);
        break;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(frame, Int(s, uiattr::kMouseInput) == 0);
        break;
    default:
        break;
    }
    return 0;
}

int Modify(DBHandle s, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(s, attribute, value, count, Validate, nullptr, PostModify, NativeModify);
}

DBHandle FontOf(DBHandle s) {
    return value_component::font_of(s);
}

int GetSize(DBHandle s, ui_krn_size* size, ui_krn_size*) {
    ui_font_metrics metrics{0, 0};
    _ui_font_get_metrics(FontOf(s), &metrics);
    const int along = Int(s, uiattr::kLength) * metrics.average_width + 12;
    const int across = metrics.line_height + 12;
    *size = Vertical(s) ? ui_krn_size{across, along} : ui_krn_size{along, across};
    return 0;
}

// Builds the frame under the parent's nursery view and the thumb inside the frame. Resize calls it
// the first time the slider gets a size.
int Realize(DBHandle s) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(db_parent_key(s), s, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass frame_class;
    frame_class.draw = PaintFrame;
    // The handler table starts at UI_EVENT_ENTER, so each event type is stored at its distance
    // from that one.
    frame_class.handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = FramePress;
    for (const uint32_t type : {UI_EVENT_ENTER, UI_EVENT_MOTION, UI_EVENT_LEAVE}) {
        frame_class.handlers[type - UI_EVENT_ENTER] = FrameHover;
    }
    for (const uint32_t type : {UI_EVENT_BUTTON2_PRESS, UI_EVENT_BUTTON3_PRESS}) {
        frame_class.handlers[type - UI_EVENT_ENTER] = OtherPress;
    }
    uiViewClass thumb_class;
    thumb_class.draw = PaintThumb;
    const struct {
        uint32_t type;
        uiViewHandler handler;
    } thumb_handlers[] = {
        {UI_EVENT_ENTER, ThumbHover},         {UI_EVENT_MOTION, ThumbHover},
        {UI_EVENT_LEAVE, ThumbHover},         {UI_EVENT_BUTTON1_PRESS, ThumbPressEvent},
        {UI_EVENT_BUTTON1_MOTION, ThumbDrag}, {UI_EVENT_BUTTON1_RELEASE, ThumbRelease},
        {UI_EVENT_BUTTON2_PRESS, OtherPress}, {UI_EVENT_BUTTON3_PRESS, OtherPress},
        {UI_EVENT_FOCUS_IN, ThumbFocusIn},    {UI_EVENT_FOCUS_OUT, ThumbFocusOut},
        {UI_EVENT_KEY_PRESS, ThumbKey},       {UI_EVENT_KEY_RELEASE, ThumbKeyRelease},
    };
    for (const auto& h : thumb_handlers) {
        thumb_class.handlers[h.type - UI_EVENT_ENTER] = h.handler;
    }
    uiView* frame = _ui_view_create(sizeof(uiView), &frame_class);
    auto* thumb = static_cast<Thumb*>(_ui_view_create(sizeof(Thumb), &thumb_class));
    if (frame == nullptr || thumb == nullptr) {
        _ui_view_destroy(&frame);
        // _ui_view_destroy takes the address of a uiView pointer, which a Thumb pointer doesn't
        // match.
        uiView* thumb_view = thumb;
        _ui_view_destroy(&thumb_view);
        return -1;
    }
    thumb->pressed = false;
    thumb->hover = false;
    // Both views must know their slider before they are shown or get an event, since the handlers
    // and painters start from view->component.
    frame->component = s;
    thumb->component = s;
    _ui_view_set_opaque(frame, 0);
    _ui_view_set_opaque(thumb, 0);
    _ui_view_reparent(static_cast<uiView*>(nursery), frame, 0, nullptr);
    _ui_view_reparent(frame, thumb, 0, nullptr);
    // Only the thumb is shown here. The frame is left to Resize, which checks Visible first.
    _ui_view_show(thumb, 0);
    // Owned by the attribute once it is stored, and freed by Unrealize. If storing fails it is
    // freed here.
    void** parts = new void* [3] { frame, thumb, thumb };
    if (_ui_attr_modify(s, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        _ui_view_destroy(&frame);
        return -1;
    }
    _ui_view_set_mouse_transparent(frame, Int(s, uiattr::kMouseInput) == 0);
    NativeModify(s, uiattr::kCursor);
    return 0;
}

int Unrealize(DBHandle s) {
    // The timers go first, even when there are no views, so that none fires for a slider that is
    // being taken down.
    KillTimer(s, k_UpdateTimer);
    KillTimer(s, k_WheelTimer);
    void** parts = nullptr;
    // Makes a second call harmless: Destroy calls this whether or not the slider was unrealized
    // before.
    if (_ui_attr_retrieve(s, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return 0;
    }
    auto* thumb = static_cast<uiView*>(parts[1]);
    auto* frame = static_cast<uiView*>(parts[0]);
    // The child goes before the frame that holds it.
    _ui_view_destroy(&thumb);
    _ui_view_destroy(&frame);
    delete[] parts;
    // With the array gone, Frame and ThumbOf return null again and a later Resize can build new
    // views.
    _ui_attr_modify(s, uiattr::k_ClassParts, 0, 0);
    return 0;
}

int Destroy(DBHandle s, intptr_t word) {
    // The views, timers and cursor are let go while the slider's attributes can still be read; the
    // superclass comes last.
    Unrealize(s);
    value_component::drop_cursor(s);
    return super.destroy != nullptr ? super.destroy(s, word) : 0;
}

int Resize(DBHandle s, int x, int y, int width, int height) {
    if (Frame(s) == nullptr) {
        const int32_t none[1] = {-1};
        // Marks that no state has been painted yet, so the first paint shows the thumb without a
        // fade.
        _ui_attr_modify(s, uiattr::k_StyleStates, intptr_t(none), 1);
        if (Realize(s) != 0) {
            // The failure isn't passed on. With no frame stored, the next Resize tries again.
            return 0;
        }
    }
    uiView* frame = Frame(s);
    const uiRect rect{x, y, width, height};
    _ui_view_set_geometry(frame, &rect, 1, 1);
    // Worked out from the size given here and not from the stored width and height.
    const uiRect thumb = GeometryOf(s, width, height).thumb;
    // A running fade belongs to the thumb's old size, so it is stopped before the thumb changes.
    _ui_gfx_transition_stop(ThumbOf(s), 0);
    _ui_view_set_geometry(ThumbOf(s), &thumb, 1, 1);
    if (Int(s, uiattr::kVisible) != 0 && frame->hidden != 0) {
        _ui_view_show(frame, 0);
    }
    return 0;
}

// Draws the slider into a gc of the caller's choice, at any corner, without touching the views or
// the remembered state.
int DrawForeground(DBHandle s, void* target, void* paint) {
    uiGC* gc = nullptr;
    uiRect area{};
    if (!value_component::foreground_args(target, paint, &gc, &area)) {
        return -1;
    }
    DrawTrack(gc, s, area);
    const uiRect thumb = GeometryOf(s, area.width, area.height).thumb;
    const int32_t* states = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(s, uiattr::k_StyleStates));
    // Uses the look last painted, or the normal one if there is none. An insensitive slider is
    // drawn disabled whatever was remembered.
    int state = states != nullptr && states[0] >= 0 ? states[0] : kNormal;
    if (!Sensitive(s)) {
        state = kDisabled;
    }
    DrawThumb(gc, s, uiRect{area.x + thumb.x, area.y + thumb.y, thumb.width, thumb.height}, state);
    return 0;
}

// A recorded UPDATE shown as the user made it: the pointer goes to the thumb where the value puts it,
// then the value is set and the playback pauses on it.
int Replay(DBHandle s, ui_krn_args* args) {
    _ui_krn_dismiss_active_menus(s);
    const int32_t value = args->next_int();
    // Checked before the pointer moves, so a recorded value that no longer fits leaves the screen
    // as it was.
    if (Validate(s, uiattr::kInteger, value, 0) != 0) {
        return -1;
    }
    // The new value is passed in because it isn't stored yet: the pointer must arrive before the
    // thumb does.
    const uiRect thumb = GeometryOf(s, Int(s, uiattr::k_Width), Int(s, uiattr::k_Height), value).thumb;
    _ui_krn_do_operation_v(s, kMoveCursorOp, thumb.x + thumb.width / 2, thumb.y + thumb.height / 2, 0);
    const int result = Modify(s, uiattr::kInteger, value, 0);
    _ui_delay(kReplayPause);
    Help(s, UI_HELP_ENTER);
    return result;
}

int DoOperation(DBHandle s, int operation, ui_krn_args* args) {
    switch (operation) {
    case kReplayActionOp: {
        // The action is read from a peek, so the superclass still gets args from its start when
        // the action isn't UPDATE.
        ui_krn_args_peek peek(*args);
        if (peek.cursor.next_int() == UI_UPDATE_ACTION) {
            return Replay(s, &peek.cursor);
        }
        return super.do_operation != nullptr ? super.do_operation(s, operation, args) : -1;
    }
    case kIncrementIntegerOp:
        // Moves the value without ARM, UPDATE or DISARM, and returns 0 even when the value stays
        // where it is.
        MoveBy(s, args->next_int());
        return 0;
    case kSetFontOp:
        return value_component::set_font(s, args, "Slider");
    default:
        return super.do_operation != nullptr ? super.do_operation(s, operation, args) : -1;
    }
}

// Brings the attributes into the state the rest relies on: Intervals filled in from the range,
// LineIntervals no larger than Intervals where it can be, and a given value on the grid. Returns
// -1 when the intervals or the value don't fit the range.
int CheckResource(DBHandle s) {
    static const char* const kCaller = "slider_init_resource";
    int result = 0;
    // One interval per unit: a range of 0..100 gets 100.
    if (Int(s, uiattr::kIntervals) <= 0) {
        Store(s, uiattr::kIntervals, Range(s));
    }
    if (Int(s, uiattr::kIntervals) > Range(s)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - number of intervals specified is > range of the slider: %s", kCaller,
                      Path(s));
        result = -1;
    }
    // A LineIntervals out of range is replaced by 1 without an error, unlike Intervals and
    // Integer.
    if (const int32_t line = Int(s, uiattr::kLineIntervals); line < 0 || line > Int(s, uiattr::kIntervals)) {
        Store(s, uiattr::kLineIntervals, 1);
    }
    const int32_t value = Int(s, uiattr::kInteger);
    // An unset value is let through here; CreateInstance chooses one.
    if (value != kNoValue) {
        if (clamp(value, Low(s), High(s)) != value) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - integer value specified is outside of the current range for slider: %s",
                          kCaller, Path(s));
            return -1;
        }
        Store(s, uiattr::kInteger, snap(value, Low(s), Step(s), false));
    }
    return result;
}

// The resource's own values may reach the key after init_resource: they are checked again at creation.
int InitResource(DBHandle s, DBHandle) {
    return CheckResource(s);
}

int InitInstance(DBHandle, DBHandle s, const char*) {
    _ui_style_comp_update(s);
    return 0;
}

int CreateInstance(DBHandle s) {
    if (CheckResource(s) != 0) {
        return -1;
    }
    value_component::load_cursor(s);
    if (Int(s, uiattr::kInteger) == kNoValue) {
        // An unset value becomes 0 when the range is still the full default one, else Low: a range
        // of 10..20 starts at 10.
        const bool whole = Low(s) == kLowest && High(s) == kHighest;
        Store(s, uiattr::kInteger, whole ? 0 : Low(s));
        NativeModify(s, uiattr::kInteger);
        // Puts the chosen value on the grid too. The full range in 10 intervals has a step of
        // 6553, and 0 lies 32768 above Low, 3 past the fifth step, so the slider starts at -3.
        PostModify(s, uiattr::kInteger);
    }
    return 0;
}

} // namespace

// The bounds are sorted first because std::clamp requires the lower one to come first, and a
// slider's range may run downwards.
int32_t clamp(int32_t value, int32_t low, int32_t high) {
    if (value == kNoValue) {
        return value;
    }
    return std::clamp(value, std::min(low, high), std::max(low, high));
}

// The step is rounded down: 0..100 in 10 intervals gives 10, in 8 gives 12. More intervals than
// units, such as 0..3 in 10, would give 0 and are raised to 1.
int32_t grid_step(int32_t low, int32_t high, int32_t intervals) {
    const int64_t range = std::abs(int64_t(high) - low);
    // An empty range counts as one interval, which keeps the division below from dividing by zero.
    const int64_t count = intervals > 0 ? intervals : std::max<int64_t>(range, 1);
    return int32_t(std::max<int64_t>(range / count, 1));
}

// With low 0 and step 10, 47 becomes 40, or 50 with rounding (47 + 5 = 52). In C++ the remainder
// takes the sign of r, so without rounding a range that runs down also falls back towards low:
// from 100, the value 53 has r = -47 and remainder -7, and gives 60.
int32_t snap(int32_t value, int32_t low, int32_t step, bool rounding) {
    const int64_t grid = std::max(step, 1);
    int64_t r = int64_t(value) - low;
    if (rounding) {
        r += grid / 2;
    }
    return int32_t(low + r - r % grid);
}

bool value_at(int d, int length, int32_t low, int32_t high, int32_t step, int32_t* value) {
    if (length <= 0) {
        return false;
    }
    // A pointer beyond either end of the travel counts as being at that end.
    const int64_t along = std::min(d, length);
    // In 64 bits, since pixels times range can exceed 32. At 45 of 90 pixels over 0..100 this is
    // 50. Rounding may then step past the end, which the last clamp undoes: 0..11 in 3 intervals
    // has a step of 3, so 11 rounds to 12 and is brought back to 11.
    const int64_t offset = along < 1 ? 0 : along * (int64_t(high) - low) / length;
    *value = clamp(snap(int32_t(low + offset), low, step, true), low, high);
    return true;
}

int thumb_offset(int32_t value, int32_t low, int32_t high, int length) {
    // An empty range has one position, the start, and would otherwise divide by zero.
    if (high == low) {
        return 0;
    }
    // On a range that runs down both differences are negative and the offset stays positive: 25 on
    // 100..0 over 90 pixels gives -75 * 90 / -100 = 67.
    return int((int64_t(value) - low) * length / (int64_t(high) - low));
}

int GetMethods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
               ui_inst_methods* methods) {
    if (_ui_krn_declare_class(class_key, kAttrNames, kDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), kOperations, int(std::size(kOperations)),
                              "_ui_slider_get_methods") != 0) {
        return -1;
    }
    value_component::record_integer_in_trails(UI_CLASS_SLIDER);
    _ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // Must come before the assignments below: copied later, super.destroy would be Destroy itself,
    // which would then call itself without end.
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
    methods->action_notify = ActionNotify;
    methods->unrealize = Unrealize;
    methods->draw_foreground = DrawForeground;
    methods->set_focus = SetFocus;
    return 0;
}

} // namespace slider

int _ui_slider_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    return slider::GetMethods(class_key, class_methods, creation, methods);
}
