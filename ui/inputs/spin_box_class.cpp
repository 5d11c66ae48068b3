// The SpinBox class: a numeric field (an integer or a double) edited in its ".TextArea" with two
// arrow buttons that step the value, repeating faster while a button is held; the value can snap to
// intervals between the bounds and wrap around. Its views and drawing are in spin_box_view.cpp.
#include "ui/inputs/detail/spin_box.h"
#include "ui/inputs/expression.h"
#include "ui/inputs/input_classes.h"
#include "ui/inputs/number_format.h"
#include "ui/inputs/spin_box.h"
#include "ui/inputs/value_component.h"

#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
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
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/shared_keyclass.h"
#include "ui/kernel/timers.h"
#include "ui/resources/db/db.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace spinbox {

using namespace uiattr;

namespace {

// Validate refuses other values and CheckResource turns them into kIntegerType, so code that finds
// IsDouble false goes on as for an integer.
enum InputType { kIntegerType = 2, kDoubleType = 3 };
// DoOperation answers these, except kSetSelectionPositionOp, which the box sends to its text area.
// The increments, the font and the popup operations come from callers; kReplayActionOp brings back
// a recorded action with its value.
enum : int32_t {
    kIncrementIntegerOp = 2006,
    kSetSelectionPositionOp = 2094,
    kSetFontOp = 2121,
    kIncrementDoubleOp = 2149,
    kPopupMenuAllowedOp = 2172,
    kReplayActionOp = 2182,
    kPopupMenuPrepareOp = 2198,
};

// The limits ValidateInteger sets for the value and both bounds. spin_box::kUnset (65535) lies
// above kHighest, so a validated value cannot be mistaken for an unset one. Prepare also compares
// the bounds with these two to see whether the defaults are still in force.
constexpr int32_t kLowest = -32768;
constexpr int32_t kHighest = 32767;
constexpr double kDoubleBound = 8.5070586659632215e37;
constexpr const char* kTextAreaName = ".TextArea";
constexpr const char* kClassName = "SpinBox";

const ui_class_attr_name kAttrNames[] = {
    {k_SpinBoxArmed, "_SpinBoxArmed"}, {k_ListOuterShadow, "_ListOuterShadow"},
    {k_UpdateTimer, "_UpdateTimer"},   {k_WheelTimer, "_WheelTimer"},
    {k_DelayTimer, "_DelayTimer"},     {k_RepeatTimer, "_RepeatTimer"},
    {UI_ATTR_NONE, nullptr},
};

// Float defaults are stored through their address.
const double kZero = 0.0;
// kDefaults holds the addresses of these constants, so they need static storage and cannot be
// written as plain numbers in the table.
const double kMinDoubleDefault = -kDoubleBound;
const double kMaxDoubleDefault = kDoubleBound;
const double kOne = 1.0;
const double kTen = 10.0;

// Attribute and default in pairs, ended by UI_ATTR_NONE; pointers are cast into the same integer
// slot. Some defaults are markers that later code replaces: kInteger stays unset until Prepare
// picks a start value, kIntervals -1 becomes the whole range of an integer box in CheckResource,
// and kColumns -1 makes ColumnsFromBounds measure the bounds.
const ui_attr_default kDefaults[] = {
    {kInputType, kIntegerType},
    {kInteger, spin_box::kUnset},
    {kMinInteger, kLowest},
    {kMaxInteger, kHighest},
    {kIntervals, -1},
    {k_IntegerBase, 10},
    {kIncrement, 1},
    {kFastIncrement, 10},
    {kDouble, reinterpret_cast<intptr_t>(&kZero)},
    {kMinDouble, reinterpret_cast<intptr_t>(&kMinDoubleDefault)},
    {kMaxDouble, reinterpret_cast<intptr_t>(&kMaxDoubleDefault)},
    {kDoubleIncrement, reinterpret_cast<intptr_t>(&kOne)},
    {kFastDoubleIncrement, reinterpret_cast<intptr_t>(&kTen)},
    {kDigits, -1},
    {kDoubleFormat, reinterpret_cast<intptr_t>(kDefaultDoubleFormat)},
    {kShowSign, 0},
    {kRate, 10},
    {kDelay, 2000},
    {kWrap, 0},
    {kTracking, 0},
    {kUpdateDelay, 0},
    {kAllowMouseWheel, 1},
    {kAlignment, 1},
    {kColumns, -1},
    {kMinColumns, 1},
    {k_MixedValue, 0},
    {k_SpinBoxArmed, 0},
    {k_ListOuterShadow, 0},
    {k_UpdateTimer, 0},
    {k_WheelTimer, 0},
    {k_DelayTimer, 0},
    {k_RepeatTimer, 0},
    {k_LeftDecorDim, 0},
    {k_TopDecorDim, 0},
    {k_RightDecorDim, 0},
    {k_BottomDecorDim, 0},
    {k_StyleStates, 0},
    {k_DisplayFlags, 0},
    {kCursor, reinterpret_cast<intptr_t>("UI ibeam cursor image")},
    {kAttachLeft, 0},
    {kAttachRight, 0},
    {kAttachTop, 0},
    {kAttachBottom, 0},
    {kHorzOffset, -1},
    {kVertOffset, -1},
    {kTopOffset, -1},
    {kBottomOffset, -1},
    {kLeftOffset, -1},
    {kRightOffset, -1},
    {k_Width, -1},
    {k_Height, -1},
    {kWidthGroup, 0},
    {kHeightGroup, 0},
    {kMouseInput, 1},
    {kSensitive, 1},
    {kEditable, 1},
    {kVisible, 1},
    {kValidDropSite, 1},
    {kDecorated, 1},
    {kStyleAware, 0},
    {kMapped, 0},
    {kInheritPopupMenu, 0},
    {kStyle, ui_default_empty_text},
    {kFontName, ui_default_empty_text},
    {k_StyleID, 0},
    {kFontClass, 0},
    {kFontStyle, 0},
    {kValidDropTypes, 0},
    {k_Font, 0},
    {kFontSize, reinterpret_cast<intptr_t>(&kZero)},
    {kForegroundColor, 21},
    {kBackgroundColor, 22},
    {kModalOverride, 0},
    {k_UserData, 0},
    {k_ActivateCommandID, 0},
    {k_UpdateCommandID, 0},
    {k_ArmCommandID, 0},
    {k_DisarmCommandID, 0},
    {kActivateCommand, 0},
    {kUpdateCommand, 0},
    {kArmCommand, 0},
    {kDisarmCommand, 0},
    {kHelpText, ui_default_empty_wide},
    {k_ClassParts, 0},
    {UI_ATTR_NONE, 0},
};

const int32_t kApplicationAttrs[] = {
    kWidthGroup,      kHeightGroup,
    kHelpText,        kMouseInput,
    kSensitive,       kEditable,
    kReadOnly,        kStyle,
    kStyleAware,      kFontClass,
    kFontName,        kFontStyle,
    kFontSize,        kVisible,
    kModalOverride,   k_UserData,
    kActivateCommand, k_ActivateCommandID,
    kUpdateCommand,   k_UpdateCommandID,
    kArmCommand,      k_ArmCommandID,
    kDisarmCommand,   k_DisarmCommandID,
    kCursor,          kDecorated,
    kValidDropSite,   kValidDropTypes,
    kForegroundColor, kBackgroundColor,
    kInputType,       kInteger,
    kMinInteger,      kMaxInteger,
    kIntervals,       kIncrement,
    kFastIncrement,   kDouble,
    kMinDouble,       kMaxDouble,
    kDigits,          kDoubleFormat,
    kDoubleIncrement, kFastDoubleIncrement,
    kShowSign,        kRate,
    kDelay,           kWrap,
    kTracking,        kUpdateDelay,
    kMapped,          kAlignment,
    kColumns,         kMinColumns,
    k_MixedValue,     kAllowMouseWheel,
};
// Adding or dropping an attribute above means changing this count as well; the build stops until
// both agree.
static_assert(std::size(kApplicationAttrs) == 56, "the application attributes of a spin box");

// The attributes the box and its text area hold once, on the box.
const int32_t kSharedAttrs[] = {
    kHelpText,      kSensitive,       kEditable,        kStyle,         kStyleAware,       k_StyleID,
    kFontClass,     k_Font,           kFontName,        kFontStyle,     kFontSize,         kColumns,
    kMinColumns,    kForegroundColor, kBackgroundColor, kPopupMenu,     kInheritPopupMenu, kPopupWhenInsen,
    kValidDropSite, kValidDropTypes,  k_UserInput,      k_DisplayFlags,
};
// kCursor is left out on purpose of the list: the text area gets its own copy, handed over by
// MakeTextArea and later by PostModify.
static_assert(std::size(kSharedAttrs) == 22, "the attributes a spin box shares with its text area");

const int32_t kOperations[] = {kIncrementIntegerOp, kIncrementDoubleOp, kSetFontOp};
const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION, UI_INPUT_ACTION, UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION,
                                 UI_UPDATE_ACTION};
// MakeTextArea registers TextAreaAction for each of these, so an action added here also needs a
// case in that function's switch; without one it falls into the default and does nothing.
const int32_t kTextAreaActions[] = {UI_ACTIVATE_ACTION, UI_UPDATE_ACTION,  UI_KEYDOWN_ACTION,
                                    UI_KEYUP_ACTION,    UI_FOCUSIN_ACTION, UI_FOCUSOUT_ACTION};

// The method tables as GetMethods received them, before the box put in its own. The overrides that
// extend inherited behaviour call through these copies and test the pointer for null first.
ui_inst_methods super{};
ui_class_methods class_super{};
uint16_t text_area_keyclass = UI_NO_KEYCLASS;

double Double(DBHandle box, int attribute) {
    return _ui_attr_retrieve_double(box, attribute);
}

// A double does not go into the intptr_t slot itself; its address does. Handing the number to
// Store directly would make it be taken for an address.
void StoreDouble(DBHandle box, int attribute, double value) {
    _ui_attr_modify(box, attribute, reinterpret_cast<intptr_t>(&value), 0);
}

const char* Path(DBHandle box) {
    return _ui_msg_component_path(box);
}

const char* Name(DBHandle box, int attribute) {
    return _ui_attr_name_text(box, attribute);
}

// Decides which set of attributes holds the value: kDouble with its bounds and increments, or
// kInteger with its own.
bool IsDouble(DBHandle box) {
    return Int(box, kInputType) == kDoubleType;
}

// In the mixed state WriteText shows an empty text, Inquire refuses to give the value, and the
// text area's actions are not passed on. A read or a step that changes the value ends it.
bool Mixed(DBHandle box) {
    return Int(box, k_MixedValue) != 0;
}

// Set by spin_arm and cleared by spin_disarm or StoppedWhenBlocked. While it is set, validation
// turns down a new kInteger or kDouble, so the running steps are not disturbed.
bool Armed(DBHandle box) {
    return Int(box, k_SpinBoxArmed) != 0;
}

// kEditable is not looked at here, so TextAreaAction tests it separately before it arms or disarms
// for a key.
bool Blocked(DBHandle box) {
    return Int(box, kSensitive) == 0 || Int(box, k_UserInput) != 0;
}

int32_t MinI(DBHandle box) {
    return Int(box, kMinInteger);
}

int32_t MaxI(DBHandle box) {
    return Int(box, kMaxInteger);
}

// The unset marker has to pass through untouched. Clamped to the default bounds, 65535 would
// become 32767, and Prepare would take that for a real start value.
int32_t ClampInteger(DBHandle box, int32_t value) {
    return value == spin_box::kUnset ? value : spin_box::clamp(value, MinI(box), MaxI(box));
}

int32_t SnapInteger(DBHandle box, int32_t value, bool rounding) {
    return value == spin_box::kUnset
               ? value
               : spin_box::snap(value, MinI(box), MaxI(box), Int(box, kIntervals), rounding);
}

double ClampDouble(DBHandle box, double value) {
    return spin_box::clamp(value, Double(box, kMinDouble), Double(box, kMaxDouble));
}

// CheckResource calls this for integer boxes too. Their kIntervals counts steps between the
// integer bounds and says nothing about kDouble, so the value is returned as it is.
double SnapDouble(DBHandle box, double value, bool rounding) {
    if (!IsDouble(box)) {
        return value;
    }
    return spin_box::snap(value, Double(box, kMinDouble), Double(box, kMaxDouble), Int(box, kIntervals),
                          rounding);
}

// Actions and the UPDATE schedule.

void Fire(DBHandle box, int action) {
    _ui_krn_callback_with_data(box, action, 0);
}

void KillTimer(DBHandle box, int attribute) {
    value_component::kill_timer(box, attribute);
}

// Used when the box is destroyed or unrealized: the callbacks hold nothing but the box handle and
// would otherwise step or fire on a box whose parts are gone.
void KillTimers(DBHandle box) {
    for (const int timer : {k_UpdateTimer, k_WheelTimer, k_DelayTimer, k_RepeatTimer}) {
        KillTimer(box, timer);
    }
}

// The box handle travels as the callback's first pointer, which BoxOf turns back, and a small
// integer as the second. The callbacks here return 1 to keep the timer running and 0 to end it.
void* StartTimer(int milliseconds, ui_timer_fn callback, DBHandle box, intptr_t value) {
    return _ui_timer_add(milliseconds, callback, reinterpret_cast<void*>(uintptr_t(box)),
                         reinterpret_cast<void*>(value));
}

DBHandle BoxOf(void* data) {
    return DBHandle(uintptr_t(data));
}

// A pending UPDATE goes out before any other action of the box; true when one did.
bool Flush(DBHandle box) {
    return value_component::flush_update(box, k_UpdateTimer);
}

void ScheduleUpdate(DBHandle box) {
    value_component::schedule_update(box, k_UpdateTimer);
}

void FireWhenSet(DBHandle box, int action) {
    value_component::fire_when_set(box, action, k_UpdateTimer);
}

// The text of the value.

std::u16string Ascii(const std::string& text) {
    // Widens char by char without decoding, which suits the ASCII text of a formatted number and
    // nothing beyond that.
    return std::u16string(text.begin(), text.end());
}

// With kShowSign the plus goes to positive values alone: 5 gets one in front, 0 does not, and a
// negative number brings its own minus.
std::string FormatInteger(DBHandle box, int32_t value) {
    std::string text = number_format_integer(Int(box, kDigits), value);
    if (Int(box, kShowSign) != 0 && value > 0) {
        text.insert(0, "+");
    }
    return text;
}

// A null format counts as an empty one, and when the format yields no text the default format is
// used, so that a real value is not shown as the blank that stands for a mixed one.
std::string FormatDouble(DBHandle box, double value) {
    const auto* format = static_cast<const char*>(_ui_attr_retrieve_ptr(box, kDoubleFormat));
    std::string text = number_format_double(format != nullptr ? format : "", Int(box, kDigits), value);
    if (text.empty()) {
        text = number_format_double(kDefaultDoubleFormat, Int(box, kDigits), value);
    }
    if (Int(box, kShowSign) != 0 && value > 0) {
        text.insert(0, "+");
    }
    return text;
}

std::u16string TextOf(DBHandle ta) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(ta, kValue));
    return text != nullptr ? text : u"";
}

// Carries the value to the text; ReadValue goes the other way. When the text area already shows
// the same text it is not modified, so storing an unchanged value costs no repaint.
void WriteText(DBHandle box) {
    const DBHandle ta = TextArea(box);
    if (ta == DB_NULL_HANDLE) {
        return;
    }
    const std::u16string text = Mixed(box)      ? std::u16string()
                                : IsDouble(box) ? Ascii(FormatDouble(box, Double(box, kDouble)))
                                                : Ascii(FormatInteger(box, Int(box, kInteger)));
    if (text == TextOf(ta)) {
        return;
    }
    if (_ui_trail_playback_active() != 0) {
        _ui_krn_class_modify(ta, kValue, reinterpret_cast<intptr_t>(text.c_str()), 0);
        return;
    }
    // One repaint for the whole change.
    _ui_krn_class_modify(ta, k_Redraw, 0, 0);
    _ui_krn_class_modify(ta, kValue, reinterpret_cast<intptr_t>(text.c_str()), 0);
    _ui_krn_class_modify(ta, k_Redraw, 1, 0);
}

// Declared ahead because StoreNotified and PostModify reach each other: a new bound makes
// PostModify regrid the value, and Regrid stores it through StoreNotified. PostModify goes no
// deeper then, since for kInteger and kDouble it just writes the text.
int NativeUpdate(DBHandle box, int attribute);
int PostModify(DBHandle box, int attribute);

// A value stored as the user gave it: the native update and the post-modify follow.
void StoreNotified(DBHandle box, int attribute, intptr_t value) {
    // Validate is not run on this path. That is what lets the steps of a held button store the
    // value while the box is armed, when the same change through Modify would be refused. The
    // value is taken as given, so clamping and snapping belong before the call.
    Store(box, attribute, value);
    NativeUpdate(box, attribute);
    PostModify(box, attribute);
}

void StoreIntegerNotified(DBHandle box, int32_t value) {
    StoreNotified(box, kInteger, value);
}

void StoreDoubleNotified(DBHandle box, double value) {
    StoreNotified(box, kDouble, reinterpret_cast<intptr_t>(&value));
}

// The text read into the value (an expression first, then a plain number; a text that is neither keeps
// the value and beeps), clamped and snapped to the nearest interval.
void ReadValue(DBHandle box, bool notify) {
    const DBHandle ta = TextArea(box);
    if (ta == DB_NULL_HANDLE) {
        return;
    }
    // TextOf reads the stored kValue straight from the text area, so the text area is notified of
    // the inquiry before that.
    _ui_krn_inquire_notify(ta, kValue);
    std::u16string text = TextOf(ta);
    // Only the first line counts: a text of 12, a line feed and 34 is read as 12.
    if (const size_t feed = text.find(u'\n'); feed != std::u16string::npos) {
        text.resize(feed);
    }
    double number = 0.0;
    if (!IsDouble(box)) {
        const int32_t old = Int(box, kInteger);
        int32_t value = old;
        // The result is limited before the cast, since converting a double outside the int32_t
        // range is undefined. std::round takes halves away from zero, so an expression worth 2.5
        // gives 3 and one worth -2.5 gives -3.
        if (expr_evaluate_number(text.c_str(), &number) != 0) {
            value = number < -kFieldIntegerLimit  ? -kFieldIntegerLimit
                    : number > kFieldIntegerLimit ? kFieldIntegerLimit
                                                  : int32_t(std::round(number));
        } else if (text_is_integer(text.c_str()) == 0 || !number_read_integer(text.c_str(), &value)) {
            // An empty text is no typing error, because a mixed box shows one. It keeps the old
            // value without a beep.
            if (!text.empty()) {
                _ui_message_beep(0);
            }
        }
        // Clamped first, so that the snap starts from a point inside the grid. With bounds 0 and
        // 100 and 10 intervals, a typed 57 becomes 57 + 5 = 62, cut to 60, while a typed 250
        // becomes 100.
        value = SnapInteger(box, ClampInteger(box, value), true);
        // The flag has to go before the value is stored below: StoreIntegerNotified leads to
        // WriteText, which would still write an empty text for a mixed box. A value equal to the
        // old one leaves the box mixed.
        if (Mixed(box) && value != old) {
            Store(box, k_MixedValue, 0);
        }
        if (notify) {
            StoreIntegerNotified(box, value);
        } else {
            Store(box, kInteger, value);
        }
        return;
    }
    const double old = Double(box, kDouble);
    double value = old;
    if (expr_evaluate_number(text.c_str(), &number) != 0) {
        value = number;
    } else if (text_is_real(text.c_str()) != 0) {
        // Reached once text_is_real has accepted the text, so narrowing its characters loses
        // nothing of the number. Where sscanf matches nothing, value still holds the old number.
        std::sscanf(std::string(text.begin(), text.end()).c_str(), "%lf", &value);
    } else if (!text.empty()) {
        _ui_message_beep(0);
    }
    value = SnapDouble(box, ClampDouble(box, value), true);
    if (Mixed(box) && value != old) {
        Store(box, k_MixedValue, 0);
    }
    if (notify) {
        StoreDoubleNotified(box, value);
    } else {
        StoreDouble(box, kDouble, value);
    }
}

// Stepping.

bool Reversed(DBHandle box) {
    // Equal bounds do not count as reversed. StepButton needs this to keep the up button moving
    // towards the maximum when that is the smaller number.
    return IsDouble(box) ? Double(box, kMaxDouble) < Double(box, kMinDouble) : MaxI(box) < MinI(box);
}

// True when the value changed.
bool StepInteger(DBHandle box, int64_t n) {
    const int32_t old = Int(box, kInteger);
    const int32_t value =
        old == spin_box::kUnset ? old : spin_box::step(old, n, MinI(box), MaxI(box), Int(box, kWrap) != 0);
    // A step that cannot change the value leaves a mixed box as it is, with its empty text.
    // Otherwise the flag is cleared ahead of the store, or WriteText would blank the new value.
    if (Mixed(box)) {
        if (value == old) {
            return false;
        }
        Store(box, k_MixedValue, 0);
    }
    // Stored even when the value is the same, so that WriteText can bring the text back in line
    // with it. The result tells MouseWheel whether anything happened.
    StoreIntegerNotified(box, value);
    return value != old;
}

// Follows StepInteger, except that doubles have no unset marker to pass over.
bool StepDouble(DBHandle box, double x) {
    const double old = Double(box, kDouble);
    const double value =
        spin_box::step(old, x, Double(box, kMinDouble), Double(box, kMaxDouble), Int(box, kWrap) != 0);
    if (Mixed(box)) {
        if (value == old) {
            return false;
        }
        Store(box, k_MixedValue, 0);
    }
    StoreDoubleNotified(box, value);
    return value != old;
}

// One step of the normal or fast size for the button (up 0, down 1); true when the value changed.
bool StepButton(DBHandle box, int button, bool fast) {
    // With a minimum of 100 and a maximum of 0 the box is reversed, so the up button gets -1 and
    // an increment of 5 takes 50 to 45. The integer increment is widened to 64 bits before the
    // sign is applied, so negating it cannot overflow.
    const int sign = spin_box::direction(button, Reversed(box));
    if (IsDouble(box)) {
        return StepDouble(box, sign * Double(box, fast ? kFastDoubleIncrement : kDoubleIncrement));
    }
    return StepInteger(box, sign * int64_t(Int(box, fast ? kFastIncrement : kIncrement)));
}

// Milliseconds between two repeated steps, from kRate in steps per second: the default 10 gives
// 100 ms, and 300 gives 3 ms because the division drops the rest.
int RepeatPeriod(DBHandle box) {
    // The kernel's rule keeps a modified Rate within 1..1000; whatever else reaches the key never
    // divides by zero.
    return 1000 / std::max(Int(box, kRate), 1);
}

// The repeat timer's value: the button in bit 0, the fast step in bit 1.
intptr_t RepeatValue(int button, bool fast) {
    // The down button with the fast step packs to 1 | 2 = 3, which RepeatTimerFired takes apart
    // with & 1 and & 2. The button has to be 0 or 1 to stay clear of the second bit.
    return button | (fast ? 2 : 0);
}

void SetCaret(DBHandle box, int visible);

// A box made insensitive (or blocked) while a button is held gets no release: its repeat ends
// here instead of stepping on by itself. Nothing is fired for a blocked box.
bool StoppedWhenBlocked(DBHandle box, int running) {
    // running names the timer whose callback is asking. Its attribute is merely zeroed, since the
    // callback ends that timer by returning 0, while the other timer has to be killed. The armed
    // flag is cleared here because spin_disarm returns at once for a blocked box and would leave
    // it set.
    if (!Blocked(box)) {
        return false;
    }
    Store(box, running, 0);
    KillTimer(box, running == k_RepeatTimer ? k_DelayTimer : k_RepeatTimer);
    Store(box, k_SpinBoxArmed, 0);
    SetCaret(box, 1);
    return true;
}

int RepeatTimerFired(void* data, void* value) {
    const DBHandle box = BoxOf(data);
    if (StoppedWhenBlocked(box, k_RepeatTimer)) {
        return 0;
    }
    const auto word = intptr_t(value);
    // The step's result is not used: at a bound without wrap the timer keeps firing while the
    // value stands still, until the button is released.
    StepButton(box, int(word & 1), (word & 2) != 0);
    // With kTracking the changes during a hold are reported through the UPDATE schedule. Without
    // it the program hears of the new value from the single UPDATE in spin_disarm.
    if (Int(box, kTracking) != 0 && !Mixed(box)) {
        ScheduleUpdate(box);
    }
    return 1;
}

// Runs up to twice in one hold. The first time, after the wait set by spin_arm, it steps once,
// starts the normal repeat and starts itself again for kDelay milliseconds. The second time it
// changes the repeat to fast steps. With the defaults the box moves by 1 every 100 ms, then after
// 2000 ms by 10 every 100 ms.
int DelayTimerFired(void* data, void* value) {
    const DBHandle box = BoxOf(data);
    const int button = int(intptr_t(value));
    if (StoppedWhenBlocked(box, k_DelayTimer)) {
        return 0;
    }
    // This timer ends here; a second one may take its place.
    Store(box, k_DelayTimer, 0);
    // The repeat timer tells the two stages apart: it is missing at the first firing because
    // spin_arm killed any earlier one.
    if (_ui_attr_retrieve_ptr(box, k_RepeatTimer) == nullptr) {
        StepButton(box, button, false);
        Store(box, k_RepeatTimer,
              intptr_t(StartTimer(RepeatPeriod(box), RepeatTimerFired, box, RepeatValue(button, false))));
        Store(box, k_DelayTimer, intptr_t(StartTimer(Int(box, kDelay), DelayTimerFired, box, button)));
    } else {
        // The period stays the same; it is the step size that grows. That size is packed into the
        // timer's value, so a new timer has to replace the old one.
        KillTimer(box, k_RepeatTimer);
        Store(box, k_RepeatTimer,
              intptr_t(StartTimer(RepeatPeriod(box), RepeatTimerFired, box, RepeatValue(button, true))));
    }
    return 0;
}

// The caret is hidden from spin_arm until the button is released or the box gets blocked. Before
// the text area exists there is nothing to do.
void SetCaret(DBHandle box, int visible) {
    if (const DBHandle ta = TextArea(box); ta != DB_NULL_HANDLE) {
        _ui_krn_class_modify(ta, kCaretVisible, visible, 0);
    }
}

// Text-area actions.

void TextAreaValueAction(DBHandle box, int action) {
    // The text is read first, so that a callback which asks for the value gets what the user has
    // typed.
    ReadValue(box, true);
    if (const DBHandle ta = TextArea(box); ta != DB_NULL_HANDLE) {
        _ui_krn_do_operation_v(ta, kSetSelectionPositionOp, 0, -1);
    }
    // A box still mixed after the read has no value to report, and Inquire would refuse to give
    // one, so no action is fired.
    if (Mixed(box)) {
        return;
    }
    // Flush may just have sent the pending UPDATE. A second one for the same value is then left
    // out, while an ACTIVATE still follows it.
    const bool flushed = Flush(box);
    if (action != UI_UPDATE_ACTION || !flushed) {
        Fire(box, action);
    }
}

// The repaint is needed only if the box has its first part and its style gives the frame a focused
// look of its own.
void FrameFocusChanged(DBHandle box) {
    if (part(box, 0) != nullptr && _ui_style_has_part(Int(box, k_StyleID), kFramePart, kFocused) == 1) {
        refresh(box, 2);
    }
}

// The kind of key sits in bits 16 to 23 of the code, so 0x70000 gives 7 and with it the down
// button. Other keys give -1, which the caller takes as not meant for the buttons.
int ButtonOfKey(uint32_t code) {
    const uint32_t kind = (code >> 16) & 0xFF;
    return kind == 6 ? kUpButton : kind == 7 ? kDownButton : -1;
}

// data is the box and data2 the action, as MakeTextArea registered them. Nothing is handled while
// k_UserInput is set on the box.
int TextAreaAction(void* data, void* data2) {
    const DBHandle box = BoxOf(data);
    const int action = int(intptr_t(data2));
    if (Int(box, k_UserInput) != 0) {
        return 0;
    }
    switch (action) {
    case UI_ACTIVATE_ACTION:
    case UI_UPDATE_ACTION:
        TextAreaValueAction(box, action);
        return 0;
    case UI_KEYDOWN_ACTION:
    case UI_KEYUP_ACTION: {
        const DBHandle ta = TextArea(box);
        // The arrow keys work like the buttons: pressing arms and releasing disarms. A further
        // KEYDOWN from a key held down finds the box armed and is ignored by spin_arm, so the
        // repeat speed comes from the box's own timers.
        const int button = ta != DB_NULL_HANDLE ? ButtonOfKey(uint32_t(Int(ta, k_KeyPressed))) : -1;
        if (button < 0 || Int(box, kEditable) == 0) {
            return 0;
        }
        if (action == UI_KEYDOWN_ACTION) {
            spin_arm(box, button);
        } else {
            spin_disarm(box, button);
        }
        return 0;
    }
    case UI_FOCUSIN_ACTION:
    case UI_FOCUSOUT_ACTION:
        FrameFocusChanged(box);
        return 0;
    default:
        return 0;
    }
}

// The text area.

// The keyclass of every box's text area, made once: the shared attributes are read from the box above
// it.
uint16_t SharedKeyclass(DBHandle box) {
    return _ui_krn_shared_keyclass(box, UI_CLASS_TEXT_AREA, "__spinta", kSharedAttrs, int(std::size(kSharedAttrs)),
                                   &text_area_keyclass);
}

// Columns from the longer of the two bounds as the text shows them.
void ColumnsFromBounds(DBHandle box) {
    // A count given by the application is kept. Otherwise, with bounds shown as -5 and 100, the
    // longer text has 3 characters and kColumns becomes 3; a plus from kShowSign is counted too.
    if (Int(box, kColumns) >= 0) {
        return;
    }
    const size_t longer =
        IsDouble(box) ? std::max(FormatDouble(box, Double(box, kMinDouble)).size(),
                                 FormatDouble(box, Double(box, kMaxDouble)).size())
                      : std::max(FormatInteger(box, MinI(box)).size(), FormatInteger(box, MaxI(box)).size());
    Store(box, kColumns, intptr_t(longer));
}

// Builds the text area in a fixed order: shared keyclass, column count, component, init_instance,
// instance, actions. A failure returns -1, which Prepare reports and GetSize passes on.
int MakeTextArea(DBHandle box) {
    const uint16_t keyclass = SharedKeyclass(box);
    if (keyclass == UI_NO_KEYCLASS) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to make the shared keyclass of: %s", "spinbox_get_size",
                      Path(box));
        return -1;
    }
    // Has to come before the text area is made, because kColumns is one of the shared attributes
    // and is read from the box.
    ColumnsFromBounds(box);
    // Attribute and value in turn, ended by a single 0. The text area is one row high and takes
    // neither Return nor Tab as text; Return activates instead. Its own wheel handling is off, as
    // the box steps the value in MouseWheel.
    const intptr_t pairs[] = {kCursor,
                              intptr_t(_ui_attr_retrieve_ptr(box, kCursor)),
                              kDecorated,
                              0,
                              kRows,
                              1,
                              kMinRows,
                              1,
                              kMaxLen,
                              64,
                              kScrollBarPosition,
                              5,
                              kGravity,
                              9,
                              kAutoHighlight,
                              1,
                              kActivateOnReturn,
                              1,
                              k_AllowReturn,
                              0,
                              k_AllowTab,
                              0,
                              kAllowMouseWheel,
                              0,
                              0};
    const DBHandle ta =
        _ui_krn_create_sub_component(box, kTextAreaName, UI_CLASS_TEXT_AREA, keyclass, 0, pairs);
    if (ta == DB_NULL_HANDLE) {
        return -1;
    }
    if (const ui_creation_methods* creation = _ui_krn_get_creation_methods(ta);
        creation != nullptr && creation->init_instance != nullptr) {
        creation->init_instance(box, ta, kTextAreaName);
    }
    // From here on the text area holds the cursor: the pairs above have passed it on, Inquire
    // reads it from there, and PostModify forwards a new one.
    Store(box, kCursor, intptr_t(""));
    if (_ui_krn_create_instance(ta) == -1) {
        return -1;
    }
    // The box goes in as the first pointer and the action number as the second, so one function
    // can serve the whole list.
    for (const int32_t action : kTextAreaActions) {
        _ui_krn_set_action(ta, action, reinterpret_cast<void*>(TextAreaAction),
                           reinterpret_cast<void*>(uintptr_t(box)),
                           reinterpret_cast<void*>(intptr_t(action)));
    }
    return 0;
}

// The first size request: the start value and the text area.
int Prepare(DBHandle box) {
    // GetSize comes through here at each request, so the steps have to bear repeating: a value
    // already set and a text area already made are left alone. An unset value starts at 0 with the
    // default bounds and at the minimum otherwise, so bounds of 10 and 20 start at 10.
    if (Int(box, kInteger) == spin_box::kUnset) {
        const bool whole = MinI(box) == kLowest && MaxI(box) == kHighest;
        Store(box, kInteger, whole ? 0 : MinI(box));
    }
    if (TextArea(box) == DB_NULL_HANDLE) {
        if (MakeTextArea(box) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create the text area of: %s", "spinbox_get_size",
                          Path(box));
            return -1;
        }
        // The new text area shows the value before it is read back.
        WriteText(box);
    }
    if (part(box, 0) != nullptr) {
        native_update(box, kInputType);
    }
    // Reading the text back leaves the value clamped and snapped to the nearest interval, and in
    // agreement with what the box shows.
    ReadValue(box, true);
    return 0;
}

// Validation.

int RefuseType(DBHandle box, int attribute) {
    _ui_msg_error(UI_MSG_APPLICATION, "%s cannot be modified for the current input type for component: %s",
                  Name(box, attribute), Path(box));
    return -1;
}

// Equal bounds switch off the clamp and the wrap in spin_box, so a change that would make the two
// the same is turned down.
int RefuseSameBound(DBHandle box, int attribute, int other) {
    _ui_msg_error(UI_MSG_APPLICATION, "Cannot set the %s to be the same as the %s, for component: %s",
                  Name(box, attribute), Name(box, other), Path(box));
    return -1;
}

// The bounds may come in either order: 5 lies between 10 and 0. Equal bounds let any value
// through, as they do in spin_box::clamp.
bool Between(int32_t value, int32_t first, int32_t second) {
    return first == second || spin_box::clamp(value, first, second) == value;
}

int ValidateInteger(DBHandle box, int attribute, int32_t value) {
    if (Int(box, kInputType) != kIntegerType) {
        return RefuseType(box, attribute);
    }
    // While a button is held the value belongs to the running steps. The change is refused without
    // a message, since nothing is wrong with the value itself.
    if (attribute == kInteger && Armed(box)) {
        return -1;
    }
    // Applies to the bounds as well as to the value. It keeps the distance between validated
    // bounds at 65535 or less, so the int32_t subtraction in PostModify cannot overflow for them.
    if (value < kLowest || value > kHighest) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Invalid %s value: %d, component: %s. Must be in the range %d to %d",
                      Name(box, attribute), value, Path(box), kLowest, kHighest);
        return -1;
    }
    if (attribute == kInteger) {
        if (!Between(value, MinI(box), MaxI(box))) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "%s value: %d is outside of the current range for component: %s",
                          Name(box, attribute), value, Path(box));
            return -1;
        }
        return 0;
    }
    // A new bound is compared with the other one for equality alone. It may cross it, which turns
    // the box into a reversed one.
    const int other = attribute == kMinInteger ? kMaxInteger : kMinInteger;
    return value == Int(box, other) ? RefuseSameBound(box, attribute, other) : 0;
}

// Same checks as ValidateInteger, in the same order: the input type, the armed state, the overall
// limit, then the current bounds.
int ValidateDouble(DBHandle box, int attribute, double value) {
    if (!IsDouble(box)) {
        return RefuseType(box, attribute);
    }
    if (attribute == kDouble) {
        if (Armed(box)) {
            return -1;
        }
        if (value < -kDoubleBound || value > kDoubleBound) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "Invalid %s value: %g, component: %s. Must be in the range %g to %g",
                          Name(box, attribute), value, Path(box), -kDoubleBound, kDoubleBound);
            return -1;
        }
        const double first = Double(box, kMinDouble);
        const double second = Double(box, kMaxDouble);
        if (first != second && spin_box::clamp(value, first, second) != value) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "%s value: %g is outside of the current range for component: %s",
                          Name(box, attribute), value, Path(box));
            return -1;
        }
        return 0;
    }
    const int other = attribute == kMinDouble ? kMaxDouble : kMinDouble;
    return value == Double(box, other) ? RefuseSameBound(box, attribute, other) : 0;
}

// Called by _ui_genclass_modify through Modify. Each refusal returns -1, and value holds either
// the new integer or, for the double attributes, an address.
int Validate(DBHandle box, int attribute, intptr_t value, int) {
    switch (attribute) {
    case kColumns:
    case kMinColumns:
        if (_ui_krn_is_managed(box) == 1) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing SpinBox: %s",
                          Name(box, attribute), Path(box));
            return -1;
        }
        return 0;
    case kInputType:
        if (value != kIntegerType && value != kDoubleType) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "Invalid %s value %d for component: %s. Must be either UI_INTEGER or UI_DOUBLE",
                          Name(box, attribute), int(value), Path(box));
            return -1;
        }
        return 0;
    case kInteger:
    case kMinInteger:
    case kMaxInteger:
        return ValidateInteger(box, attribute, int32_t(value));
    case kIntervals: {
        const int type = Int(box, kInputType);
        if (type != kIntegerType && type != kDoubleType) {
            return RefuseType(box, attribute);
        }
        // The smallest integer step is 1, so the distance between the bounds is the most the grid
        // can hold: bounds of 0 and 10 take up to 10 intervals. For doubles there is no such
        // limit.
        if (type == kIntegerType && int64_t(int32_t(value)) > std::abs(int64_t(MaxI(box)) - MinI(box))) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - number of intervals specified is greater than the range of the SpinBox: %s",
                          "spinbox_validate", Path(box));
            return -1;
        }
        return 0;
    }
    case kDouble:
    case kMinDouble:
    case kMaxDouble:
        // For these attributes value is the address of the double.
        return ValidateDouble(box, attribute, *reinterpret_cast<const double*>(value));
    default:
        return 0;
    }
}

// After a change of the grid: the value clamped and snapped (cut towards the first bound).
void Regrid(DBHandle box) {
    // Cuts instead of rounding, unlike ReadValue: with bounds 0 and 100 and 10 intervals, 57 goes
    // to 50. A value already on the grid is not stored again, so its text is left alone.
    if (IsDouble(box)) {
        const double old = Double(box, kDouble);
        const double value = SnapDouble(box, ClampDouble(box, old), false);
        if (value != old) {
            StoreDoubleNotified(box, value);
        }
        return;
    }
    const int32_t old = Int(box, kInteger);
    const int32_t value = SnapInteger(box, ClampInteger(box, old), false);
    if (value != old) {
        StoreIntegerNotified(box, value);
    }
}

// The consequences of a stored attribute. It runs after Modify and ModifyNotify and also after the
// box's own StoreNotified, so the new value is already in place when the cases read it.
int PostModify(DBHandle box, int attribute) {
    switch (attribute) {
    case kVisible:
    case kMapped: {
        // Either attribute alone keeps the box shown. While the other one is set, changing this
        // one makes no difference, so the change is passed on just when the other is 0.
        const int other = attribute == kVisible ? kMapped : kVisible;
        if (Int(box, other) == 0 && _ui_krn_is_managed(box) == 1) {
            _ui_attr_visibility_changed(box, attribute);
        }
        return 0;
    }
    case kStyle:
    case kStyleAware:
        _ui_style_comp_update(box);
        refresh_colors(box, 2);
        return 0;
    case kInteger:
    case kDouble:
    case k_MixedValue:
    case kDoubleFormat:
    case kShowSign:
        WriteText(box);
        return 0;
    case kMinInteger:
    case kMaxInteger:
        // A new integer bound resets the grid to steps of 1: bounds of 0 and 10 give 10 intervals.
        // An earlier kIntervals is lost, so a program that wants its own grid has to set it after
        // the bounds.
        Store(box, kIntervals, std::abs(MaxI(box) - MinI(box)));
        Regrid(box);
        return 0;
    case kMinDouble:
    case kMaxDouble:
        // A count of 0 or less switches snapping off, so new double bounds leave the value clamped
        // and nothing more until kIntervals is set again.
        Store(box, kIntervals, -1);
        Regrid(box);
        return 0;
    case kIntervals:
        Regrid(box);
        return 0;
    case kAlignment:
        if (part(box, 0) != nullptr) {
            Store(box, k_Resized, 0);
            resize(box, part(box, 0)->x, part(box, 0)->y, Int(box, k_Width), Int(box, k_Height));
        }
        return 0;
    case kCursor:
        // Before the text area exists the name stays on the box, where MakeTextArea picks it up.
        // Afterwards it is copied, passed to the text area and cleared on the box.
        if (const DBHandle ta = TextArea(box); ta != DB_NULL_HANDLE) {
            const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(box, kCursor));
            if (cursor != nullptr && *cursor != 0) {
                const std::string name = cursor;
                _ui_krn_class_modify(ta, kCursor, reinterpret_cast<intptr_t>(name.c_str()), 0);
                Store(box, kCursor, intptr_t(""));
            }
        }
        return 0;
    case kInputType:
        // The type has changed but the text is still that of the old one, so it is read again
        // under the new type: 3.7 left in a box that turns integer becomes 4.
        ReadValue(box, true);
        return 0;
    default:
        return 0;
    }
}

int NativeUpdate(DBHandle box, int attribute) {
    return native_update(box, attribute);
}

// _ui_genclass_modify gets the box's own steps as callbacks: Validate, PostModify and
// NativeUpdate. The text area is told of the change only if that succeeds, so a refused value does
// not reach it.
int Modify(DBHandle box, int attribute, intptr_t value, int count) {
    if (_ui_genclass_modify(box, attribute, value, count, Validate, nullptr, PostModify, NativeUpdate) != 0) {
        return -1;
    }
    return _ui_krn_modify_sub_components(box, attribute, value, count) != 0 ? -1 : 0;
}

// For an attribute whose value is already in place: nothing is validated or stored here, but the
// native side, the consequences and the text area are brought up to date as after Modify.
int ModifyNotify(DBHandle box, int attribute) {
    NativeUpdate(box, attribute);
    PostModify(box, attribute);
    return _ui_krn_modify_sub_components(box, attribute, 0, 0) != 0 ? -1 : 0;
}

int Inquire(DBHandle box, int attribute, void* value, int* count) {
    // The stored number is still there in the mixed state, but the box shows none, so handing it
    // out would mislead the caller.
    if ((attribute == kInteger || attribute == kDouble) && Mixed(box)) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Cannot retrieve %s for component: %s when it is in mixed-value state",
                      Name(box, attribute), Path(box));
        return -1;
    }
    const DBHandle ta = TextArea(box);
    const int status = attribute == kCursor && ta != DB_NULL_HANDLE
                           ? _ui_genclass_inquire(ta, attribute, value, count)
                           : _ui_genclass_inquire(box, attribute, value, count);
    if (status != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s",
                      "spinbox_inquire", Name(box, attribute), Path(box));
        return -1;
    }
    return 0;
}

// Calls the text area's own method with the arguments untouched and returns its status, or -1 if
// there is no text area or it has no such method.
int PassToTextArea(DBHandle box, int operation, ui_krn_args* args) {
    const DBHandle ta = TextArea(box);
    const ui_inst_methods* methods = ta != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(ta) : nullptr;
    return methods != nullptr && methods->do_operation != nullptr ? methods->do_operation(ta, operation, args)
                                                                  : -1;
}

int DoOperation(DBHandle box, int operation, ui_krn_args* args) {
    switch (operation) {
    // The amount is added with its own sign, whatever the order of the bounds, and then wrapped
    // and clamped as for a button. An increment for the other input type is ignored and still
    // returns 0.
    case kIncrementIntegerOp:
        if (!IsDouble(box)) {
            StepInteger(box, args->next_int());
        }
        return 0;
    case kIncrementDoubleOp:
        if (IsDouble(box)) {
            StepDouble(box, args->next_double());
        }
        return 0;
    case kSetFontOp:
    case kPopupMenuAllowedOp:
    case kPopupMenuPrepareOp:
        return PassToTextArea(box, operation, args);
    case kReplayActionOp: {
        ui_krn_args_peek peek(*args);
        const int action = peek.cursor.next_int();
        // Only these three are taken here; the inherited method gets the other actions. For them
        // the recorded value follows the action in the arguments and is stored as it is, without
        // firing the action from here.
        if (action != UI_ACTIVATE_ACTION && action != UI_UPDATE_ACTION && action != UI_INPUT_ACTION) {
            return super.do_operation != nullptr ? super.do_operation(box, operation, args) : -1;
        }
        _ui_krn_dismiss_active_menus(box);
        const int type = Int(box, kInputType);
        if (type == kIntegerType) {
            StoreIntegerNotified(box, peek.cursor.next_int());
        } else if (type == kDoubleType) {
            StoreDoubleNotified(box, peek.cursor.next_double());
        }
        return 0;
    }
    default:
        return super.do_operation != nullptr ? super.do_operation(box, operation, args) : -1;
    }
}

int PreCallback(DBHandle box, int action) {
    if (action == UI_ACTIVATE_ACTION) {
        _ui_krn_revert_focus(box);
    }
    return super.pre_callback != nullptr ? super.pre_callback(box, action) : 0;
}

// The timers go first, then the parts, then the inherited destroy. In another order a callback
// could still find the box half gone.
int Destroy(DBHandle box, intptr_t word) {
    KillTimers(box);
    destroy_parts(box);
    return super.destroy != nullptr ? super.destroy(box, word) : 0;
}

// The text area is unrealized before the box's own parts are destroyed. The box itself lives on,
// so its attributes stay as they are apart from the timers.
int Unrealize(DBHandle box) {
    KillTimers(box);
    if (const DBHandle ta = TextArea(box); ta != DB_NULL_HANDLE) {
        _ui_krn_unrealize(ta);
    }
    destroy_parts(box);
    return 0;
}

// The box does not take the focus itself but passes it to the text area, where the typing happens.
// Without one it returns 0.
int SetFocus(DBHandle box) {
    const DBHandle ta = TextArea(box);
    const ui_inst_methods* methods = ta != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(ta) : nullptr;
    return methods != nullptr && methods->set_focus != nullptr ? methods->set_focus(ta) : 0;
}

int GetSize(DBHandle box, ui_krn_size* size, ui_krn_size* minimum) {
    if (Prepare(box) != 0) {
        return -1;
    }
    // A box that already has a size keeps it. Prepare has run by then, so the text area exists in
    // this case as well.
    if (Int(box, k_Width) > 0 && Int(box, k_Height) > 0) {
        *size = {Int(box, k_Width), Int(box, k_Height)};
        if (minimum != nullptr) {
            *minimum = {Int(box, k_MinWidth), Int(box, k_MinHeight)};
        }
        return 0;
    }
    ui_krn_size text{0, 0};
    ui_krn_size least{0, 0};
    if (_ui_krn_get_size(TextArea(box), &text, &least) == -1) {
        return -1;
    }
    // A text area of 60 by 20, buttons 16 wide and decor of 1 on each side make the box 60 + 16 +
    // 1 + 1 + 2 = 80 wide and 22 high. The minimum grows by the same amounts.
    const int wider = button_width(box) + Int(box, k_RightDecorDim) + Int(box, k_LeftDecorDim) + 2;
    const int taller = Int(box, k_TopDecorDim) + Int(box, k_BottomDecorDim);
    *size = {text.width + wider, text.height + taller};
    if (minimum != nullptr) {
        *minimum = {least.width + wider, least.height + taller};
    }
    return 0;
}

// The wheel.

void EndWheel(DBHandle box) {
    // Ends a run of wheel steps with UPDATE and then DISARM. With tracking the steps have
    // scheduled their own UPDATE, so just a pending one is sent. Without it, this is the one
    // UPDATE for the whole run.
    if (Int(box, kTracking) != 0) {
        Flush(box);
    } else {
        KillTimer(box, k_UpdateTimer);
        Fire(box, UI_UPDATE_ACTION);
    }
    if (_ui_krn_action_or_trail_is_set(box, UI_DISARM_ACTION) == 1) {
        Fire(box, UI_DISARM_ACTION);
    }
}

int WheelTimerFired(void* data, void*) {
    const DBHandle box = BoxOf(data);
    // Cleared before EndWheel fires actions, so that a callback finds no wheel run in progress and
    // the next wheel step starts a new one.
    Store(box, k_WheelTimer, 0);
    EndWheel(box);
    return 0;
}

int MouseWheel(DBHandle box, intptr_t, intptr_t, intptr_t flags, intptr_t) {
    if (Int(box, kEditable) == 0) {
        return 0;
    }
    _ui_help_bubble_event(uint32_t(box), UI_HELP_INPUT);
    // Bits 16 to 23 hold the kind, as in ButtonOfKey. Kinds 7 and 11 step down and the others up;
    // 10 and 11 use the fast increment.
    const int kind = int((flags >> 16) & 0xFF);
    const int button = kind == 7 || kind == 11 ? kDownButton : kUpButton;
    // No change, for instance at a bound without wrap, means no ARM, no timer and a return of 0.
    if (!StepButton(box, button, kind == 10 || kind == 11)) {
        return 0;
    }
    if (!Mixed(box)) {
        // The first step of a run starts the timer and fires ARM. Later steps join the run without
        // restarting the timer, so it ends one double-click time after it began, even if the wheel
        // keeps turning.
        if (_ui_attr_retrieve_ptr(box, k_WheelTimer) == nullptr) {
            Store(box, k_WheelTimer,
                  intptr_t(StartTimer(_ui_get_double_click_time(), WheelTimerFired, box, 0)));
            FireWhenSet(box, UI_ARM_ACTION);
        }
        if (Int(box, kTracking) != 0) {
            ScheduleUpdate(box);
        }
    }
    return 1;
}

// Closes a wheel run early, so that its UPDATE and DISARM go out now instead of when the timer
// fires. After that, an UPDATE still pending from elsewhere is sent.
int ActionNotify(DBHandle box) {
    if (_ui_attr_retrieve_ptr(box, k_WheelTimer) != nullptr) {
        KillTimer(box, k_WheelTimer);
        EndWheel(box);
    }
    Flush(box);
    return 0;
}

int GetActionAttrs(DBHandle box, int action, int32_t** attributes, int* count) {
    // Static because the caller is given a pointer into these arrays, which has to stay valid
    // after the return.
    static int32_t kIntegerValue[] = {kInteger};
    static int32_t kDoubleValue[] = {kDouble};
    if (action == UI_ACTIVATE_ACTION || action == UI_UPDATE_ACTION) {
        *attributes = IsDouble(box) ? kDoubleValue : kIntegerValue;
        *count = 1;
    } else {
        *attributes = nullptr;
        *count = 0;
    }
    return 0;
}

// Resource values as the box takes them; run again at creation, since a resource's own values may
// reach the key after init_resource.
void CheckResource(DBHandle box) {
    // Unlike Validate, this corrects a bad value instead of refusing it, so the box can be created
    // in spite of a faulty resource. A second run finds corrected values and leaves them as they
    // are.
    if (Int(box, kInputType) != kIntegerType && Int(box, kInputType) != kDoubleType) {
        Store(box, kInputType, kIntegerType);
    }
    if (!IsDouble(box)) {
        const int32_t range = std::abs(MaxI(box) - MinI(box));
        // The default -1 becomes the full range, so bounds of 0 and 10 give 10 intervals of 1. A
        // larger count is reported and cut to the same number.
        if (Int(box, kIntervals) < 0) {
            Store(box, kIntervals, range);
        } else if (Int(box, kIntervals) > range) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - number of intervals specified is > range of the SpinBox: %s",
                          "spinbox_init_resource", Path(box));
            Store(box, kIntervals, range);
        }
        const int32_t value = Int(box, kInteger);
        if (const int32_t kept = SnapInteger(box, ClampInteger(box, value), false); kept != value) {
            Store(box, kInteger, kept);
        }
    }
    // Done for an integer box too, where SnapDouble changes nothing and the value is just clamped.
    // The plain store is enough here, as the text is written later by Prepare.
    const double value = Double(box, kDouble);
    if (const double kept = SnapDouble(box, ClampDouble(box, value), false); kept != value) {
        StoreDouble(box, kDouble, kept);
    }
    // Attachment to top and bottom at once is not accepted. Both are dropped rather than one of
    // them, and the left and right attachments are not touched.
    if (Int(box, kAttachTop) != 0 && Int(box, kAttachBottom) != 0) {
        _ui_msg_error(UI_MSG_USER, "Resetting vertical attachments for SpinBox %s", db_key_name(box));
        Store(box, kAttachTop, 0);
        Store(box, kAttachBottom, 0);
    }
}

int InitResource(DBHandle box, DBHandle resource) {
    // The inherited step comes first, and if it fails the box's own checks are skipped.
    if (class_super.init_resource != nullptr && class_super.init_resource(box, resource) != 0) {
        return -1;
    }
    CheckResource(box);
    return 0;
}

int InitInstance(DBHandle, DBHandle box, const char*) {
    CheckResource(box);
    _ui_style_comp_update(box);
    _ui_comp_rescale_font(box);
    return 0;
}

int CreateInstance(DBHandle box) {
    int32_t margins[4] = {0, 0, 0, 0};
    frame_margins(box, margins);
    store_frame_margins(box, margins);
    return 0;
}

int GetMethods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
               ui_inst_methods* methods) {
    if (_ui_krn_declare_class(class_key, kAttrNames, kDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), kOperations, int(std::size(kOperations)),
                              "_ui_spinbox_get_methods") != 0) {
        return -1;
    }
    _ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // The copies have to be taken before the assignments below. Afterwards they would hold the
    // box's own functions, and DoOperation, for one, would call itself without end. Methods not
    // assigned below keep their inherited entry.
    super = *methods;
    class_super = *class_methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->inquire = Inquire;
    methods->do_operation = DoOperation;
    methods->pre_callback = PreCallback;
    methods->destroy = Destroy;
    methods->refresh_colors = refresh_colors;
    methods->resize = resize;
    methods->set_focus = SetFocus;
    methods->modify_notify = ModifyNotify;
    methods->get_size = GetSize;
    methods->mousewheel = MouseWheel;
    methods->get_nursery = get_nursery;
    methods->action_notify = ActionNotify;
    methods->unrealize = Unrealize;
    methods->draw_foreground = draw_foreground;
    methods->get_action_attrs = GetActionAttrs;
    return 0;
}

} // namespace

int Int(DBHandle box, int attribute) {
    return _ui_attr_retrieve_int(box, attribute);
}

// The bare store: no validation, no native update and no new text. Use StoreNotified where those
// have to follow, and StoreDouble for a double.
void Store(DBHandle box, int attribute, intptr_t value) {
    _ui_attr_modify(box, attribute, value, 0);
}

// The text area is the box's first sub-component. Until MakeTextArea has run there is none, which
// is why callers compare the result with DB_NULL_HANDLE.
DBHandle TextArea(DBHandle box) {
    return _ui_krn_get_sub_component(box, 0);
}

// Differs from Blocked in looking at kEditable and not at k_UserInput.
bool TakesInput(DBHandle box) {
    return Int(box, kSensitive) != 0 && Int(box, kEditable) != 0;
}

void spin_arm(DBHandle box, int button) {
    // The armed test lets one press run at a time: a second button or a repeated KEYDOWN does not
    // restart the timers.
    if (Blocked(box) || Armed(box)) {
        return;
    }
    Store(box, k_SpinBoxArmed, 1);
    SetCaret(box, 0);
    // A number typed but not yet confirmed has to count as the starting point: after typing 41, a
    // press with an increment of 1 gives 42.
    ReadValue(box, true);
    KillTimer(box, k_RepeatTimer);
    KillTimer(box, k_DelayTimer);
    // The first wait is the double-click time, so a button released sooner makes exactly one step,
    // the one on the next line. DelayTimerFired takes over from there.
    Store(box, k_DelayTimer, intptr_t(StartTimer(_ui_get_double_click_time(), DelayTimerFired, box, button)));
    StepButton(box, button, false);
    FireWhenSet(box, UI_ARM_ACTION);
}

// The button is not looked at, so releasing either one ends the hold. The second call for the same
// press finds the box no longer armed and does nothing.
void spin_disarm(DBHandle box, int) {
    if (Blocked(box) || !Armed(box)) {
        return;
    }
    Store(box, k_SpinBoxArmed, 0);
    KillTimer(box, k_RepeatTimer);
    KillTimer(box, k_DelayTimer);
    SetCaret(box, 1);
    if (!Mixed(box)) {
        // A tracked UPDATE may still be waiting. It is dropped in favour of the one fired here, so
        // the final value is reported once, and before DISARM. A mixed box sends no UPDATE.
        KillTimer(box, k_UpdateTimer);
        Fire(box, UI_UPDATE_ACTION);
    }
    FireWhenSet(box, UI_DISARM_ACTION);
}

} // namespace spinbox

// Stands outside the namespace because GetMethods has internal linkage and cannot be named from
// another source file.
int _ui_spinbox_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation, ui_inst_methods* methods) {
    return spinbox::GetMethods(class_key, class_methods, creation, methods);
}
