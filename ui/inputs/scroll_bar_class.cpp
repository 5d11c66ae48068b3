// The ScrollBar class: its table, application attributes, operations and trail actions, the value
// model over MinInteger, MaxInteger, Intervals and PageIntervals, the actions and the three timers
// (auto-repeat, delayed UPDATE, end of a wheel sequence).
#include "ui/inputs/input_classes.h"

#include "ui/events/desktop/delay.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/inputs/detail/scroll_bar.h"
#include "ui/inputs/value_component.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/timers.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>

namespace scroll_bar {
namespace {

// Keeps a value that moves in steps over a range and reports it to the application through ARM,
// UPDATE and DISARM. Key and wheel steps go through MoveBySteps, which stores the value and calls
// ValueNotify to bring intervals, page, value and thumb into line. The timers live in attributes
// of the bar, where an empty slot means that none is pending, and k_TimerType tells whether a
// press repeats. Fire sends a delayed UPDATE ahead of any other action. StartRepeat has to come
// before the KeyStep that is to repeat, and a release ends in Finish, which sends what is still
// due.
const double kUnsetFontSize = 0.0;

// Working state of the bar: the three timer slots, the repeat phase and the flag that ARM has been
// sent. UI_ATTR_NONE ends the table.
const ui_class_attr_name kScrollBarAttrNames[] = {
    {k_ScrollBarArmed, "_ScrollBarArmed"}, {k_TimerType, "_TimerType"},     {k_ScrollTimer, "_ScrollTimer"},
    {k_DependentData, "_DependentData"},   {k_UpdateTimer, "_UpdateTimer"}, {k_WheelTimer, "_WheelTimer"},
    {UI_ATTR_NONE, nullptr},
};

// The -1 in Intervals and PageIntervals means "not given": NormaliseResource turns them into the
// whole range and a tenth of the intervals. The value starts as kNoValue, which CreateInstance
// replaces.
const ui_attr_default kScrollBarDefaults[] = {
    {uiattr::kInteger, kNoValue},
    {uiattr::kMinInteger, -32768},
    {uiattr::kMaxInteger, 32767},
    {uiattr::kIntervals, -1},
    {uiattr::kPageIntervals, -1},
    {uiattr::kLineIntervals, 1},
    {uiattr::kOrientation, 0},
    {uiattr::kLength, 8},
    {uiattr::kTracking, 0},
    {uiattr::kUpdateDelay, 0},
    {uiattr::kAutoSensitive, 0},
    {uiattr::kButtonAspect, 1},
    {uiattr::kAllowMouseWheel, 1},
    {uiattr::kKeyboardInput, 0},
    {uiattr::kAlwaysAvailable, 0},
    {uiattr::kForegroundColor, 21},
    {uiattr::kBackgroundColor, 20},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kFontStyle, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {uiattr::kFontClass, 0},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::k_Redraw, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kVisible, 1},
    {uiattr::kMapped, 0},
    {uiattr::kMouseInput, 1},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kWidthGroup, 0},
    {uiattr::kHeightGroup, 0},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::kUpdateCommand, 0},
    {uiattr::k_UpdateCommandID, 0},
    {uiattr::kArmCommand, 0},
    {uiattr::k_ArmCommandID, 0},
    {uiattr::kDisarmCommand, 0},
    {uiattr::k_DisarmCommandID, 0},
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
    {uiattr::k_Font, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::k_ClassParts, 0},
    {uiattr::k_StyleStates, 0},
    {uiattr::k_MaxWidth, 0},
    {uiattr::k_LeftPos, 0},
    {uiattr::k_RightPos, 0},
    {uiattr::k_TopPos, 0},
    {uiattr::k_BottomPos, 0},
    {uiattr::k_SelAnchorPos, 0},
    {uiattr::k_KeyPressed, 0},
    {uiattr::k_Highlight, 0},
    {uiattr::k_ListItemHeight, 0},
    {uiattr::k_LabelPos, 0},
    {uiattr::kPopupMenu, ui_default_empty_text},
    {k_ScrollBarArmed, 0},
    {k_TimerType, 0},
    {k_ScrollTimer, 0},
    {k_DependentData, 0},
    {k_UpdateTimer, 0},
    {k_WheelTimer, 0},
    {UI_ATTR_NONE, 0},
};

const int32_t kApplicationAttrs[] = {
    uiattr::kInteger,        uiattr::kMinInteger,      uiattr::kMaxInteger,      uiattr::kIntervals,
    uiattr::kPageIntervals,  uiattr::kLineIntervals,   uiattr::kOrientation,     uiattr::kLength,
    uiattr::kTracking,       uiattr::kUpdateDelay,     uiattr::kAutoSensitive,   uiattr::kButtonAspect,
    uiattr::kAllowMouseWheel, uiattr::kKeyboardInput,  uiattr::kAlwaysAvailable, uiattr::kForegroundColor,
    uiattr::kBackgroundColor, uiattr::kFontName,       uiattr::kFontStyle,       uiattr::kFontSize,
    uiattr::kFontClass,      uiattr::kStyle,           uiattr::kStyleAware,      uiattr::k_Redraw,
    uiattr::kSensitive,      uiattr::kVisible,         uiattr::kMapped,          uiattr::kMouseInput,
    uiattr::kCursor,         uiattr::kHelpText,        uiattr::kValidDropSite,   uiattr::kValidDropTypes,
    uiattr::kWidthGroup,     uiattr::kHeightGroup,     uiattr::kModalOverride,   uiattr::k_UserData,
    uiattr::kUpdateCommand,  uiattr::kArmCommand,      uiattr::kDisarmCommand,   uiattr::k_UpdateCommandID,
    uiattr::k_ArmCommandID,  uiattr::k_DisarmCommandID,
};

// Just two of these are announced in kOperations; DoOperation answers the others as well when they
// are sent to the bar.
enum : int32_t {
    kIncrementIntegerOp = 2006,
    kMenuItemSelectOp = 2014,
    kSetFontOp = 2121,
    kPopupMenuAllowedOp = 2172,
    kReplayActionOp = 2182,
    kMoveCursorOp = 2185,
};
const int32_t kOperations[] = {kIncrementIntegerOp, kSetFontOp};
const int32_t kTrailActions[] = {UI_UPDATE_ACTION, UI_ARM_ACTION, UI_DISARM_ACTION, UI_FOCUSIN_ACTION,
                                 UI_FOCUSOUT_ACTION};

// The pause between two repeated steps, and between the steps of a replay, after a first wait of
// the double-click time.
constexpr int kRepeatInterval = 50;

// The methods found in the table before Setup put in its own; Destroy and DoOperation end in them.
ui_inst_methods super{};

void Set(DBHandle bar, int attribute, intptr_t value) {
    _ui_attr_modify(bar, attribute, value, 0);
}

const char* Path(DBHandle bar) {
    return _ui_msg_component_path(bar);
}

void* TimerOf(DBHandle bar, int attribute) {
    return _ui_attr_retrieve_ptr(bar, attribute);
}

// Empties the slot along with the timer. Other code reads a filled slot as "pending", so a timer
// must not be killed without clearing it.
void KillTimer(DBHandle bar, int attribute) {
    if (void* timer = TimerOf(bar, attribute); timer != nullptr) {
        _ui_timer_kill(timer);
        Set(bar, attribute, 0);
    }
}

void* BarData(DBHandle bar) {
    return reinterpret_cast<void*>(uintptr_t(bar));
}

// Timers carry the handle and not a pointer to data, so a tick can find out whether its bar still
// exists; a null handle tells it to do nothing.
DBHandle BarOf(void* data) {
    const auto bar = DBHandle(uintptr_t(data));
    return db_key_is_valid(bar) ? bar : DB_NULL_HANDLE;
}

int DoubleClickTime() {
    return _ui_get_double_click_time();
}

bool HasValue(DBHandle bar) {
    return Int(bar, uiattr::kInteger) != kNoValue;
}

bool Tracking(DBHandle bar) {
    return Int(bar, uiattr::kTracking) != 0;
}

// A negative UpdateDelay stands for the double-click time; 0 makes TrackingUpdate fire at once.
int UpdateDelay(DBHandle bar) {
    const int delay = Int(bar, uiattr::kUpdateDelay);
    return delay < 0 ? DoubleClickTime() : delay;
}

// The intervals and page a resource gives, made usable: the intervals default to the range, the line
// and page steps to 1 and a tenth of the intervals. False when the intervals exceed the range.
bool NormaliseResource(DBHandle bar) {
    const int32_t min = Int(bar, uiattr::kMinInteger);
    const int32_t max = Int(bar, uiattr::kMaxInteger);
    const int64_t range = RangeSize(min, max);
    int64_t intervals = Int(bar, uiattr::kIntervals);
    bool fits = true;
    // Zero or less means "not given" and takes the whole range. Too many intervals are reported
    // through the result but stored as they are here; ValueNotify cuts them later.
    if (intervals <= 0) {
        intervals = range;
    } else if (range < intervals) {
        fits = false;
    }
    Set(bar, uiattr::kIntervals, intptr_t(intervals));
    const int64_t line = Int(bar, uiattr::kLineIntervals);
    // A line step of 0 is left standing, since KeyStep and MouseWheel raise it to 1 when they use
    // it.
    if (line < 0 || line > intervals) {
        Set(bar, uiattr::kLineIntervals, 1);
    }
    const int64_t page = Int(bar, uiattr::kPageIntervals);
    if (page < 0 || page > intervals) {
        // 40 intervals give a page of 4. Fewer than 10 give 0, which the page steps again take as
        // 1.
        Set(bar, uiattr::kPageIntervals, intptr_t(intervals / 10));
    }
    return fits;
}

// The checks of a resource's values: they may reach the key only after init_resource, so creation
// repeats them; a bar that fails them is still made, with its intervals cut to its range and its
// value clamped.
bool CheckResource(DBHandle bar, const char* caller) {
    bool fits = NormaliseResource(bar);
    if (!fits) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - number of intervals specified is > range of the scrollbar: %s", caller,
                      Path(bar));
    }
    const int32_t value = Int(bar, uiattr::kInteger);
    if (value != kNoValue && Clamp(RangeOf(bar), value) != value) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - integer value specified is outside of the current range for scrollbar: %s",
                      caller, Path(bar));
        fits = false;
    }
    // The last argument is the highest step the value may take, intervals less page: with 100
    // intervals and a page of 10 that is step 90. The value is stored without ValueNotify, which
    // CreateInstance calls once everything is settled.
    StoreValue(bar, Snap(RangeOf(bar), value, RangeOf(bar).intervals - PageOf(bar)));
    return fits;
}

int InitResource(DBHandle bar, DBHandle) {
    return CheckResource(bar, "scrollbar_init_resource") ? 0 : -1;
}

int InitInstance(DBHandle, DBHandle bar, const char*) {
    _ui_style_comp_update(bar);
    _ui_comp_rescale_font(bar);
    return 0;
}

// A bar that is another component's own part (a Tree's, a layout's) shows its owner's cursor, which
// the owner loads and lets go of; the others hold their own, and let go only of what they loaded.
std::unordered_map<DBHandle, std::string>& LoadedCursors() {
    static std::unordered_map<DBHandle, std::string> loaded;
    return loaded;
}

void LoadCursor(DBHandle bar) {
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(bar, uiattr::kCursor));
    // Leaves out bars without a cursor name, parts of another component, and bars already in the
    // map, so one bar does not load twice what DropCursor lets go of once.
    if (name == nullptr || name[0] == 0 || _ui_krn_is_virtual(bar) == 1 || LoadedCursors().count(bar) != 0) {
        return;
    }
    value_component::load_cursor(bar);
    // Keeps the name as loaded, so DropCursor releases that one even if the attribute has been
    // changed since.
    LoadedCursors().emplace(bar, name);
}

void DropCursor(DBHandle bar) {
    const auto at = LoadedCursors().find(bar);
    if (at == LoadedCursors().end()) {
        return;
    }
    (void)_ui_image_drop_user(at->second.c_str()); // another component may still show it
    LoadedCursors().erase(at);
}

int CreateInstance(DBHandle bar) {
    // The result is ignored here: a bar with bad values is still made, after its values have been
    // brought into range.
    CheckResource(bar, "scrollbar_init_resource");
    LoadCursor(bar);
    if (!HasValue(bar)) {
        // Without a value the bar starts at 0 if it has the default range, else at MinInteger.
        const bool defaults = Int(bar, uiattr::kMinInteger) == -32768 && Int(bar, uiattr::kMaxInteger) == 32767;
        StoreValue(bar, defaults ? 0 : Int(bar, uiattr::kMinInteger));
    }
    // Comes last, because it needs the final value: it cuts intervals and page to the range and
    // snaps the value once more.
    ValueNotify(bar);
    return 0;
}

bool FixedOnceManaged(int attribute) {
    return attribute == uiattr::kOrientation || attribute == uiattr::kLength || attribute == uiattr::kFontName ||
           attribute == uiattr::kFontStyle || attribute == uiattr::kFontSize || attribute == uiattr::kFontClass;
}

bool IsFontAttribute(int attribute) {
    return attribute == uiattr::kFontName || attribute == uiattr::kFontStyle || attribute == uiattr::kFontSize ||
           attribute == uiattr::kFontClass;
}

// Returns -1 to refuse a change, after reporting why. The checks use the bounds stored at that
// moment, so a caller who sets a new range and a value beyond the old one has to set the range
// first: 150 is refused in 0 to 100 until MaxInteger is raised.
int Validate(DBHandle bar, int attribute, intptr_t value, int) {
    // Another component's own bar (a text area's) is handed that component's new font: refusing it
    // would refuse the owner's font change.
    if (FixedOnceManaged(attribute) && _ui_krn_is_managed(bar) == 1 &&
        !(IsFontAttribute(attribute) && _ui_krn_is_virtual(bar) == 1)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing ScrollBar: %s",
                      _ui_attr_name_text(bar, attribute), Path(bar));
        return -1;
    }
    if (attribute == uiattr::kInteger && Clamp(RangeOf(bar), int32_t(value)) != int32_t(value)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - integer value specified is outside of the current range for scrollbar: %s",
                      "scrollbar_validate", Path(bar));
        return -1;
    }
    // Compares in 64 bits, as the distance between two 32-bit bounds may not fit in 32.
    if (attribute == uiattr::kIntervals &&
        int64_t(value) > RangeSize(Int(bar, uiattr::kMinInteger), Int(bar, uiattr::kMaxInteger))) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - number of intervals specified is greater than the range of the scrollbar: %s",
                      "scrollbar_validate", Path(bar));
        return -1;
    }
    return 0;
}

int PostModify(DBHandle bar, int attribute) {
    switch (attribute) {
    case uiattr::kVisible:
    case uiattr::kMapped:
        // Looks up the other attribute of the pair: a change of Visible is passed on just while
        // Mapped is 0, and the other way round.
        if (Int(bar, attribute == uiattr::kVisible ? uiattr::kMapped : uiattr::kVisible) == 0 &&
            _ui_krn_is_managed(bar) == 1) {
            _ui_attr_visibility_changed(bar, attribute);
        }
        break;
    case uiattr::kSensitive:
    case uiattr::k_Redraw:
        UpdateThumb(bar);
        break;
    case uiattr::kInteger:
    case uiattr::kMinInteger:
    case uiattr::kMaxInteger:
    case uiattr::kIntervals:
    case uiattr::kPageIntervals:
        // Any of these five can put the others out of line: a smaller range may cut the intervals,
        // the page and the value.
        ValueNotify(bar);
        break;
    case uiattr::kLineIntervals:
        // A line step larger than the whole bar is cut to it: with 20 intervals a LineIntervals of
        // 50 becomes 20.
        if (Int(bar, uiattr::kLineIntervals) > RangeOf(bar).intervals) {
            Set(bar, uiattr::kLineIntervals, intptr_t(RangeOf(bar).intervals));
        }
        break;
    default:
        break;
    }
    return 0;
}

int NativeModify(DBHandle bar, int attribute) {
    AttributeChanged(bar, attribute);
    return 0;
}

// There is no step before the store, unlike in the ProgressBar, since ValueNotify works from the
// stored values and does not need the old one.
int Modify(DBHandle bar, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(bar, attribute, value, count, Validate, nullptr, PostModify, NativeModify);
}

int RepeatTick(void* data, void*);

void SetRepeatTimer(DBHandle bar) {
    // Ends a wait still running, so that one press has one repeat pending at most and does not
    // speed up.
    KillTimer(bar, k_ScrollTimer);
    // k_TimerType is 1 after StartRepeat, which gives the long first wait, and 2 once RepeatTick
    // has run, which gives the short one; 0 means that nothing repeats.
    const int wait = Int(bar, k_TimerType) == 1 ? DoubleClickTime() : kRepeatInterval;
    Set(bar, k_ScrollTimer, intptr_t(_ui_timer_add(wait, RepeatTick, BarData(bar), nullptr)));
}

int RepeatTick(void* data, void*) {
    const DBHandle bar = BarOf(data);
    if (bar == DB_NULL_HANDLE) {
        return 0;
    }
    // The timer ends with this call; a step sets the next one.
    Set(bar, k_ScrollTimer, 0);
    if (Int(bar, k_TimerType) == 0) {
        return 0;
    }
    // The key that KeyStep stored last; a press on an arrow or on the track is kept as a key too.
    const auto key = uint32_t(Int(bar, uiattr::k_KeyPressed));
    // A press on the track stops once the thumb has come under the pointer.
    if (TrackView* track = TrackOf(bar); track != nullptr && track->pressing) {
        // Asks again which area lies under the last pointer position. Once the thumb has moved
        // there the answer is no longer the key being repeated, and without this check the thumb
        // would run past the pointer.
        if (AreaKey(bar, track->pressed, track->last_x, track->last_y) != key) {
            StopRepeat(bar);
            return 0;
        }
    }
    // Has to precede KeyStep, which sets the next timer and picks the short wait by this number.
    // At the end of the range KeyStep sets none, so the repeat runs out.
    Set(bar, k_TimerType, 2);
    if (!KeyStep(bar, key)) {
        StopRepeat(bar);
    }
    return 0;
}

int UpdateTick(void* data, void*) {
    if (const DBHandle bar = BarOf(data); bar != DB_NULL_HANDLE) {
        // The slot is emptied before the action fires, so a FirePendingUpdate made during the
        // callback finds nothing pending and does not send the UPDATE twice.
        Set(bar, k_UpdateTimer, 0);
        Fire(bar, UI_UPDATE_ACTION);
    }
    return 0;
}

void EndWheel(DBHandle bar) {
    KillTimer(bar, k_WheelTimer);
    // With Tracking the steps have reported themselves and at most one delayed UPDATE is left;
    // without it, this is the one UPDATE for the whole sequence.
    if (Tracking(bar)) {
        FirePendingUpdate(bar);
    } else {
        Fire(bar, UI_UPDATE_ACTION);
    }
    Fire(bar, UI_DISARM_ACTION);
}

int WheelTick(void* data, void*) {
    if (const DBHandle bar = BarOf(data); bar != DB_NULL_HANDLE) {
        // This timer has already run, so its slot is cleared first and EndWheel does not kill it
        // again.
        Set(bar, k_WheelTimer, 0);
        EndWheel(bar);
    }
    return 0;
}

// Moves the value by steps, the step held to the steps a stored value may take; true on a change.
bool MoveBySteps(DBHandle bar, int64_t steps) {
    if (!HasValue(bar)) {
        return false;
    }
    const Range range = RangeOf(bar);
    // The value's highest step leaves room for the page, and is 0 when the page covers all
    // intervals.
    const int64_t highest = std::max<int64_t>(0, range.intervals - PageOf(bar));
    // With 100 intervals, a page of 10 and the value at step 85, ten steps forward end at 90 and
    // not 95.
    const int32_t value = StepValue(range, std::clamp<int64_t>(StepOfValue(bar) + steps, 0, highest));
    // False tells the callers that nothing moved, and they then send no ARM or UPDATE.
    if (value == Int(bar, uiattr::kInteger)) {
        return false;
    }
    StoreValue(bar, value);
    ValueNotify(bar);
    return true;
}

int MouseWheel(DBHandle bar, intptr_t, intptr_t, intptr_t code, intptr_t count) {
    _ui_help_bubble_event(bar, UI_HELP_INPUT);
    const uint32_t kind = ui_key_value(uint32_t(code));
    // A page of 0 would make the page steps do nothing, so at least one step is taken.
    const int64_t page = std::max<int64_t>(1, PageOf(bar));
    int64_t n = count;
    int64_t steps = 0;
    bool backwards = false;
    switch (kind) {
    case 10: // Page Up
    case 11: // Page Down
        steps = n * page;
        backwards = kind == 11;
        break;
    case 4: // Left
    case 5: // Right
    case 6: // Up
    case 7: // Down
    {
        const int64_t line = std::max<int64_t>(1, Int(bar, uiattr::kLineIntervals));
        // Several notches at once must not jump further than a page: with a line of 5, a page of
        // 10 and a count of 3, 15 is over 10, so a single line of 5 is taken.
        if (n > 1 && n * Int(bar, uiattr::kLineIntervals) > PageOf(bar)) {
            n = 1;
        }
        steps = n * line;
        backwards = kind == 7 || kind == 4;
        break;
    }
    default:
        return 0;
    }
    // At the end of the range the wheel still counts as handled; 0 is returned just for codes the
    // bar does not know.
    if (!MoveBySteps(bar, backwards ? -steps : steps)) {
        return 1;
    }
    // An empty slot marks the first step of a wheel sequence, which sends ARM. Later steps leave
    // the timer alone, so the sequence ends a double-click time after its first step, and a
    // further step opens a new one.
    if (TimerOf(bar, k_WheelTimer) == nullptr) {
        Set(bar, k_WheelTimer, intptr_t(_ui_timer_add(DoubleClickTime(), WheelTick, BarData(bar), nullptr)));
        Fire(bar, UI_ARM_ACTION);
    }
    if (Tracking(bar)) {
        TrackingUpdate(bar);
    }
    return 1;
}

int ActionNotify(DBHandle bar) {
    // Closes an open wheel sequence early, so its UPDATE and DISARM go out now and not when the
    // timer runs down. The pending UPDATE is then sent for the other cases.
    if (TimerOf(bar, k_WheelTimer) != nullptr) {
        EndWheel(bar);
    }
    FirePendingUpdate(bar);
    return 0;
}

int PostCallback(DBHandle bar, int action, int) {
    // Restarts the wait once the UPDATE callback has returned, so a slow callback is followed by a
    // full pause and the steps do not pile up.
    if (action == UI_UPDATE_ACTION && Int(bar, k_TimerType) != 0) {
        SetRepeatTimer(bar);
    }
    return 0;
}

int AllowEvent(DBHandle bar, void*) {
    return Int(bar, uiattr::kAlwaysAvailable) != 0 ? 1 : 0;
}

int Unrealize(DBHandle bar) {
    // Comes first, so that nothing starts the repeat again while the timers go. A delayed UPDATE
    // or an open wheel sequence is dropped here without being sent.
    Set(bar, k_TimerType, 0);
    KillTimer(bar, k_ScrollTimer);
    KillTimer(bar, k_WheelTimer);
    KillTimer(bar, k_UpdateTimer);
    DestroyParts(bar);
    return 0;
}

int Destroy(DBHandle bar, intptr_t word) {
    // The parts and timers go while the bar still has its attributes; super.destroy is the last
    // step.
    Unrealize(bar);
    DropCursor(bar);
    return super.destroy != nullptr ? super.destroy(bar, word) : 0;
}

// A replayed value shown as the user would reach it: the pointer on the arrow towards it, then arrow
// steps, the first after the double-click time and each further one 50 ms later, until its step.
void ReplaySteps(DBHandle bar, int32_t value) {
    if (!HasValue(bar)) {
        return;
    }
    const Range range = RangeOf(bar);
    // Compared in steps and not in values, since the arrow moves by steps and several values may
    // share one.
    const int64_t target = StepOf(range, value, std::max<int64_t>(0, range.intervals - PageOf(bar)));
    int64_t at = StepOfValue(bar);
    if (target == at) {
        return;
    }
    // The larger step lies towards the increasing arrow, in either orientation; KeyStep treats Up
    // like Right and Down like Left, so the same two keys do for a horizontal bar.
    const bool up = target > at;
    const Geometry geometry = Layout(bar, Int(bar, uiattr::k_Width), Int(bar, uiattr::k_Height));
    const ui_krn_rect& arrow = up ? geometry.increasing : geometry.decreasing;
    _ui_krn_do_operation_v(bar, kMoveCursorOp, arrow.x + arrow.width / 2, arrow.y + arrow.height / 2, 0);
    const uint32_t key = uint32_t(up ? kUp : kDown) << 16;
    for (bool first = true; at != target; first = false) {
        _ui_delay(first ? DoubleClickTime() : kRepeatInterval);
        // The bar is checked after each wait, and the loop also ends on a key that KeyStep does
        // not take.
        if (!db_key_is_valid(bar) || !KeyStep(bar, key)) {
            break;
        }
        const int64_t now = StepOfValue(bar);
        // Stops when a step no longer moves the value or has gone past the target: with a line of
        // 5 and a target of 12 the steps are 5, 10 and 15. ReplayAction then sets the exact value.
        if (now == at || (up ? now > target : now < target)) {
            break;
        }
        at = now;
    }
    // The steps are shown, not held: no repeat follows them.
    if (db_key_is_valid(bar)) {
        StopRepeat(bar);
        Set(bar, k_ScrollBarArmed, 0);
    }
}

// Returns -2 for an action it does not know, which DoOperation takes as a sign to pass the
// operation on; -1 is a failed replay.
int ReplayAction(DBHandle bar, ui_krn_args* args) {
    const int action = args->next_int();
    switch (action) {
    case UI_ARM_ACTION:
    case UI_DISARM_ACTION:
        _ui_krn_dismiss_active_menus(bar);
        return 0;
    case UI_UPDATE_ACTION: {
        _ui_krn_dismiss_active_menus(bar);
        const int32_t value = args->next_int();
        // Checked before any step is shown, so a recorded value that no longer fits leaves the bar
        // untouched.
        if (Clamp(RangeOf(bar), value) != value) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - integer value specified is outside of the current range for scrollbar: %s",
                          "scrollbar_validate", Path(bar));
            return -1;
        }
        ReplaySteps(bar, value);
        // The steps shown may end short of the value or beyond it, so it is set outright here.
        const int result = _ui_krn_class_modify(bar, uiattr::kInteger, intptr_t(value), 0);
        _ui_delay(kRepeatInterval);
        _ui_help_bubble_event(bar, UI_HELP_ENTER);
        return result;
    }
    default:
        return -2;
    }
}

int DoOperation(DBHandle bar, int operation, ui_krn_args* args) {
    switch (operation) {
    case kIncrementIntegerOp: {
        const int64_t by = args->next_int();
        if (!HasValue(bar)) {
            return 0;
        }
        const Range range = RangeOf(bar);
        // Adds in 64 bits and limits the sum before narrowing, so a large increment stops at the
        // end and does not wrap. Snap then brings it onto a step the value may take.
        const int64_t moved = std::clamp<int64_t>(int64_t(Int(bar, uiattr::kInteger)) + by, INT32_MIN, INT32_MAX - 1);
        const int32_t value = Snap(range, int32_t(moved), range.intervals - PageOf(bar));
        if (value != Int(bar, uiattr::kInteger)) {
            StoreValue(bar, value);
            ValueNotify(bar);
        }
        return 0;
    }
    case kSetFontOp:
        // A managed bar already has its size from the old font. Before that the operation goes on
        // to super.
        if (_ui_krn_is_managed(bar) == 1) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot change the font after managing ScrollBar: %s", Path(bar));
            return -1;
        }
        break;
    case kMenuItemSelectOp: {
        // A menu pane forwards a press on its scroll bar: on, out accepted, x, y, press flag.
        args->next_int();
        args->next_pointer();
        const int32_t x = args->next_int();
        const int32_t y = args->next_int();
        if (args->next_int() != 0) {
            ForwardedPress(bar, x, y);
        }
        return 0;
    }
    case kPopupMenuAllowedOp:
        // The answer goes back through the caller's pointer: 0, no popup menu from this operation.
        if (auto* allowed = static_cast<int*>(args->next_pointer()); allowed != nullptr) {
            *allowed = 0;
        }
        return 0;
    case kReplayActionOp:
        if (const int result = ReplayAction(bar, args); result != -2) {
            return result;
        }
        break;
    default:
        break;
    }
    return super.do_operation != nullptr ? super.do_operation(bar, operation, args) : -1;
}

} // namespace

int Int(DBHandle bar, int attribute) {
    return _ui_attr_retrieve_int(bar, attribute);
}

bool Vertical(DBHandle bar) {
    return Int(bar, uiattr::kOrientation) != 0;
}

Range RangeOf(DBHandle bar) {
    Range range;
    range.min = Int(bar, uiattr::kMinInteger);
    range.max = Int(bar, uiattr::kMaxInteger);
    // Holds the intervals to the size of the range even while the attribute says more, so the step
    // arithmetic works before ValueNotify has corrected the attribute.
    range.intervals = std::min<int64_t>(EffectiveIntervals(Int(bar, uiattr::kIntervals), range.min, range.max),
                                        RangeSize(range.min, range.max));
    return range;
}

// The page held to 0 up to the intervals. A PageIntervals of -1 counts as 0, and intervals less
// page is not negative.
int64_t PageOf(DBHandle bar) {
    return std::clamp<int64_t>(Int(bar, uiattr::kPageIntervals), 0, RangeOf(bar).intervals);
}

int64_t StepOfValue(DBHandle bar) {
    if (!HasValue(bar)) {
        return 0;
    }
    const Range range = RangeOf(bar);
    return StepOf(range, Int(bar, uiattr::kInteger), range.intervals - PageOf(bar));
}

// Stores and nothing else. Follow it with ValueNotify when the thumb has to move.
void StoreValue(DBHandle bar, int32_t value) {
    Set(bar, uiattr::kInteger, intptr_t(value));
}

// Brings the attributes into line in a fixed order: the intervals follow from the range, the page
// is cut to the intervals, and the value's highest step needs both. If the range shrinks to 50
// intervals with a page of 10, a value beyond step 40 is brought back to it.
void ValueNotify(DBHandle bar) {
    const Range range = RangeOf(bar);
    if (Int(bar, uiattr::kIntervals) != range.intervals) {
        Set(bar, uiattr::kIntervals, intptr_t(range.intervals));
    }
    if (Int(bar, uiattr::kPageIntervals) > range.intervals) {
        Set(bar, uiattr::kPageIntervals, intptr_t(range.intervals));
    }
    const int32_t value = Int(bar, uiattr::kInteger);
    const int32_t snapped = Snap(range, value, range.intervals - PageOf(bar));
    if (snapped != value) {
        StoreValue(bar, snapped);
    }
    UpdateThumb(bar);
    // With AutoSensitive a change of range or page may alter the look of the whole bar, so more
    // than the thumb is repainted.
    if (Int(bar, uiattr::kAutoSensitive) != 0 && TrackOf(bar) != nullptr) {
        RepaintAll(bar);
    }
}

// Before any action but UPDATE the delayed UPDATE is sent, so the application gets the last value
// before DISARM. UPDATE itself skips this branch, which keeps Fire and FirePendingUpdate from
// calling each other in a circle.
void Fire(DBHandle bar, int action) {
    if (action != UI_UPDATE_ACTION) {
        FirePendingUpdate(bar);
        if (_ui_krn_action_is_set(bar, action) != 1) {
            return;
        }
    }
    _ui_krn_callback_with_data(bar, action, 0);
}

void FirePendingUpdate(DBHandle bar) {
    if (TimerOf(bar, k_UpdateTimer) != nullptr) {
        // Clears the slot before firing, so the same UPDATE cannot be found pending again during
        // its callback.
        KillTimer(bar, k_UpdateTimer);
        Fire(bar, UI_UPDATE_ACTION);
    }
}

void DropPendingUpdate(DBHandle bar) {
    KillTimer(bar, k_UpdateTimer);
}

void TrackingUpdate(DBHandle bar) {
    // Each step starts the delay afresh: with a delay of 200 and steps 50 apart, one UPDATE goes
    // out, 200 after the last step.
    DropPendingUpdate(bar);
    if (const int delay = UpdateDelay(bar); delay > 0) {
        Set(bar, k_UpdateTimer, intptr_t(_ui_timer_add(delay, UpdateTick, BarData(bar), nullptr)));
    } else {
        Fire(bar, UI_UPDATE_ACTION);
    }
}

bool KeyStep(DBHandle bar, uint32_t key) {
    // Kept for RepeatTick, which takes the same step again with this key.
    Set(bar, uiattr::k_KeyPressed, intptr_t(key));
    const int64_t line = std::max<int64_t>(1, Int(bar, uiattr::kLineIntervals));
    const int64_t page = std::max<int64_t>(1, PageOf(bar));
    int64_t steps = 0;
    switch (ui_key_value(key)) {
    case 4:  // Left
    case 7:  // Down
        steps = -line;
        break;
    case 5:  // Right
    case 6:  // Up
        steps = line;
        break;
    case 10: // Page Up
        steps = page;
        break;
    case 11: // Page Down
        steps = -page;
        break;
    // Home and End go straight to the last step allowed at that end: with a range of 0 to 100 in
    // 100 intervals and a page of 10, End stops at step 90.
    case 12: // Home
    case 14: // End
    {
        if (!HasValue(bar)) {
            return true;
        }
        const Range range = RangeOf(bar);
        const int32_t end = ui_key_value(key) == 12 ? range.min : range.max;
        const int32_t value = Snap(range, end, range.intervals - PageOf(bar));
        if (value != Int(bar, uiattr::kInteger)) {
            StoreValue(bar, value);
            ValueNotify(bar);
            // UPDATE goes out at once, with or without Tracking, because ReleaseKey ignores these
            // two keys. An older delayed one is dropped, or the application would be told twice.
            DropPendingUpdate(bar);
            Fire(bar, UI_UPDATE_ACTION);
        }
        return true;
    }
    default:
        if (IsContextMenuKey(bar, key)) {
            OpenContextMenu(bar, key);
            return true;
        }
        return false;
    }
    // True means the key was the bar's, not that the value moved; at the end of the range no
    // action is sent and no repeat is set.
    if (!MoveBySteps(bar, steps)) {
        return true;
    }
    // The flag lets ARM out once for a whole hold, however often the step repeats, and tells
    // ReleaseKey that there is something to finish.
    if (Int(bar, k_ScrollBarArmed) == 0) {
        Set(bar, k_ScrollBarArmed, 1);
        Fire(bar, UI_ARM_ACTION);
    }
    if (Tracking(bar)) {
        TrackingUpdate(bar);
    }
    // Set last, so the wait begins after the actions above have run.
    if (Int(bar, k_TimerType) != 0) {
        SetRepeatTimer(bar);
    }
    return true;
}

void StartRepeat(DBHandle bar) {
    // Marks the press as repeating without starting a timer; the next KeyStep that moves the value
    // does that.
    Set(bar, k_TimerType, 1);
}

void StopRepeat(DBHandle bar) {
    // The phase goes to 0 before the timer does, so that PostCallback does not set the repeat
    // again after a later UPDATE.
    Set(bar, k_TimerType, 0);
    KillTimer(bar, k_ScrollTimer);
}

bool Repeating(DBHandle bar) {
    return TimerOf(bar, k_ScrollTimer) != nullptr;
}

namespace {

// Ends an interaction as EndWheel ends a wheel sequence: the UPDATE still owed, then DISARM.
void Finish(DBHandle bar) {
    if (Tracking(bar)) {
        FirePendingUpdate(bar);
    } else {
        Fire(bar, UI_UPDATE_ACTION);
    }
    Fire(bar, UI_DISARM_ACTION);
}

} // namespace

void ReleasePointer(DBHandle bar, bool on_thumb) {
    StopRepeat(bar);
    // After a drag the value is brought onto a step and the thumb drawn there; after a press on an
    // arrow or the track the next press has to send ARM again.
    if (on_thumb) {
        ValueNotify(bar);
    } else {
        Set(bar, k_ScrollBarArmed, 0);
    }
    Finish(bar);
}

void ReleaseKey(DBHandle bar, uint32_t key) {
    StopRepeat(bar);
    // The same six keys that KeyStep moves by line or page. For others, such as Home and End,
    // there is nothing left to send.
    switch (ui_key_value(key)) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
        break;
    default:
        return;
    }
    // No step moved the value during this hold, so no ARM was sent and no DISARM is due.
    if (Int(bar, k_ScrollBarArmed) == 0) {
        return;
    }
    Set(bar, k_ScrollBarArmed, 0);
    Finish(bar);
}

namespace {

int Setup(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
          ui_inst_methods* methods) {
    // Nothing in the method tables has been touched yet, so a failure here or below leaves them as
    // they came.
    if (_ui_krn_add_class_table(class_key, kScrollBarAttrNames, kScrollBarDefaults, "_ui_scrollbar_get_methods") !=
        0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", "_ui_scrollbar_get_methods");
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // The value is the one attribute registered with UPDATE and DISARM in the trail; ReplayAction
    // reads it back as the argument after the action.
    static const int32_t kValueAttr[] = {uiattr::kInteger};
    _ui_trail_register_class_action_list(UI_CLASS_SCROLL_BAR, UI_UPDATE_ACTION, 1, kValueAttr);
    _ui_trail_register_class_action_list(UI_CLASS_SCROLL_BAR, UI_DISARM_ACTION, 1, kValueAttr);
    // Saved before the entries are replaced; afterwards super.destroy would be this class's own
    // Destroy, calling itself.
    super = *methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->do_operation = DoOperation;
    methods->post_callback = PostCallback;
    methods->destroy = Destroy;
    methods->allow_event = AllowEvent;
    methods->mousewheel = MouseWheel;
    methods->action_notify = ActionNotify;
    methods->unrealize = Unrealize;
    ShareViewMethods(methods);
    return 0;
}

} // namespace
} // namespace scroll_bar

int _ui_scrollbar_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                              ui_inst_methods* methods) {
    return scroll_bar::Setup(class_key, class_methods, creation, methods);
}
