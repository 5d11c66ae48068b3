// The InputPanel class: a one-line field with a typed value over its ".TextArea", which does the
// editing, drawing and keys. The two share one copy of the text area's attributes through a keyclass
// made once per process; the panel reads the text into its integer, double or fraction, checks it
// against the bounds and writes it back with Digits, DoubleFormat and ShowSign.
#include "ui/inputs/detail/text_area.h"
#include "ui/inputs/expression.h"
#include "ui/inputs/input_classes.h"
#include "ui/inputs/number_format.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/shared_keyclass.h"
#include "ui/resources/db/db.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace inputpanel {

using namespace uiattr;

// The values of kInputType. The type picks which typed attributes may be modified (OwningType),
// which check the text must pass (PassesCheck) and how UpdateValue and FormatValue turn text into
// a value and back. Only integer, double and fraction panels have their text rewritten from the
// typed value; for the other types WriteText returns at once.
enum InputType { kText = 0, kWideText = 1, kIntegerType = 2, kDoubleType = 3, kFraction = 4, kRelation = 5 };

// Operation numbers that DoOperation picks out in its switch. They must stay outside the ranges of
// IsGenericOperation, which is tested first: 2354, for example, sits just below the range that
// starts at 2355.
enum : int {
    kSetFractionValue = 2051,
    kGetFractionValue = 2052,
    kActionUnchanged = 2137,
    kIsApplAttr = 2181,
    kReplayAction = 2182,
    kIsResourceAttr = 2354,
};

constexpr double kDoubleBound = 8.5070586659632215e37;
constexpr const char* kTextAreaName = ".TextArea";

// Double attributes are handed over by address, so the default table needs named constants that
// live as long as the table does. kZero serves several entries of kDefaults at once.
const double kMinDoubleDefault = -kDoubleBound;
const double kMaxDoubleDefault = kDoubleBound;
const double kZero = 0.0;

// Attribute and value pairs, closed by the UI_ATTR_NONE entry. Integers stand in the value word
// itself, while texts and doubles are given as pointers. The fraction defaults are 0, 0 and 1, so
// an untouched fraction reads as zero with a usable denominator, which is also what AtDefault
// looks for.
const ui_attr_default kDefaults[] = {
    {kInputType, kWideText}, {kValue, ui_default_empty_wide}, {kInteger, 0},
    {kMinInteger, -kFieldIntegerLimit}, {kMaxInteger, kFieldIntegerLimit},
    {kDouble, reinterpret_cast<intptr_t>(&kZero)}, {kMinDouble, reinterpret_cast<intptr_t>(&kMinDoubleDefault)},
    {kMaxDouble, reinterpret_cast<intptr_t>(&kMaxDoubleDefault)}, {kDigits, -1},
    {kDoubleFormat, reinterpret_cast<intptr_t>(kDefaultDoubleFormat)}, {kShowSign, 0},
    {kString, ui_default_empty_text}, {kWideString, ui_default_empty_wide}, {k_Ordinal, 0}, {k_Numerator, 0},
    {k_Denominator, 1}, {k_Relation, reinterpret_cast<intptr_t>(&kZero)}, {k_MixedValue, 0},
    {k_ValueChanged, 0}, {k_Changed, 0}, {kAlwaysHasFocus, 0},
    {kCursor, reinterpret_cast<intptr_t>("UI ibeam cursor image")}, {kAttachLeft, 1}, {kAttachRight, 1},
    {kAttachTop, 0}, {kAttachBottom, 0}, {kHorzOffset, -1}, {kVertOffset, -1}, {kTopOffset, -1},
    {kBottomOffset, -1}, {kLeftOffset, -1}, {kRightOffset, -1}, {k_Width, -1}, {k_Height, -1},
    {kWidthGroup, 0}, {kHeightGroup, 0}, {k_ClassParts, 0}, {kSensitive, 1}, {kVisible, 1},
    {kValidDropSite, 1}, {kAutoSensitive, 0}, {kMapped, 0}, {kStyleAware, 0}, {kStyle, ui_default_empty_text},
    {kFontName, ui_default_empty_text}, {k_StyleID, 0}, {kFontClass, 0}, {kFontStyle, 0}, {k_Font, 0},
    {kFontSize, reinterpret_cast<intptr_t>(&kZero)}, {kForegroundColor, 21}, {kBackgroundColor, 22},
    {kModalOverride, 0}, {k_UserData, 0}, {kValidDropTypes, 0}, {kLabel, ui_default_empty_wide},
    {kRichValue, ui_default_empty_wide}, {kHelpText, ui_default_empty_wide}, {kRichText, 0}, {kMaxLen, 32},
    {kValues, 0}, {kMatchLength, 0}, {kMatchCase, 1}, {kCompleteMatch, 0}, {kEditable, 1},
    {k_TextChanged, 0}, {k_KeyPressed, 0}, {kDecorated, 1}, {kSymbolNames, 0}, {kSymbolImages, 0},
    {k_TokenStart, 60}, {k_TokenEnd, 62}, {kColumns, 16}, {kMinColumns, 4}, {kGravity, 9},
    {kReadingOrder, 0}, {kSelectionVisible, 0}, {kPassword, 0}, {kSizeByContents, 0}, {kAutoHighlight, 0},
    {k_AllowReturn, 0}, {k_AllowTab, 0}, {kCaretVisible, 1}, {k_Redraw, 1}, {kActivateOnReturn, 1},
    {kFixedWidth, 1}, {kAllowKbdNavigate, 1}, {kCompressUndos, 1}, {k_PasswordChar, 9679},
    {kActivateCommand, 0}, {kUpdateCommand, 0}, {k_ActivateCommandID, 0}, {k_UpdateCommandID, 0},
    {k_TokenLink, 0}, {kLinkColor, 42}, {k_Link, ui_default_empty_text}, {kInheritPopupMenu, 0},
    {kTracking, 0}, {kUndoBufferSize, 1}, {k_CaretRow, 0}, {k_CaretColumn, 0}, {k_SelAnchorRow, 0},
    {k_SelAnchorColumn, 0}, {UI_ATTR_NONE, 0},
};

// Registered on the class by GetMethods. The assertion below fixes the length, so adding or
// removing an attribute means changing that number too.
const int32_t kApplicationAttrs[] = {
    kWidthGroup, kHeightGroup, kLabel, kValue, kRichText, kRichValue, kMaxLen, kValues, kMatchLength, kMatchCase,
    kCompleteMatch, kEditable, kReadOnly, kHelpText, kValidDropSite, kValidDropTypes, kSymbolNames,
    kSymbolImages, k_TokenStart, k_TokenEnd, kColumns, kMinColumns, kGravity, kReadingOrder, kCaretVisible,
    kSelectionVisible, k_TextChanged, k_KeyPressed, kDecorated, k_Redraw, kPassword, k_PasswordChar,
    kAlwaysHasFocus, kSizeByContents, kAutoHighlight, kActivateOnReturn, k_AllowReturn, k_AllowTab, kFixedWidth,
    kSensitive, kAutoSensitive, kVisible, kMapped, kStyle, kStyleAware, kFontClass, kFontName, kFontStyle,
    kFontSize, kCursor, kInputType, kInteger, kMinInteger, kMaxInteger, kDouble, kMinDouble, kMaxDouble, kDigits,
    kDoubleFormat, kShowSign, kString, kWideString, k_Ordinal, k_Numerator, k_Denominator, kAllowKbdNavigate,
    kForegroundColor, kBackgroundColor, kModalOverride, k_UserData, kActivateCommand, k_ActivateCommandID,
    k_TokenLink, kLinkColor, k_Link, kUpdateCommand, k_UpdateCommandID, k_MixedValue, kUndoBufferSize,
    kCompressUndos, kTracking, k_CaretRow, k_CaretColumn, k_SelAnchorRow, k_SelAnchorColumn,
};
static_assert(std::size(kApplicationAttrs) == 85, "the application attributes of an input panel");

// The attributes the panel and its text area hold once, on the panel.
const int32_t kSharedAttrs[] = {
    kSensitive, kAutoSensitive, kVisible, kMapped, kStyle, kStyleAware, k_StyleID, kFontClass, kFontName,
    kFontStyle, kFontSize, k_Font, kRichText, kRichValue, kForegroundColor, kBackgroundColor, kPopupMenu,
    kInheritPopupMenu, kPopupWhenInsen, kValidDropSite, kValidDropTypes, kLabel, kValue, kValues, kMatchLength,
    kMatchCase, kCompleteMatch, kMaxLen, kEditable, kHelpText, k_TextChanged, k_KeyPressed, kSymbolNames,
    kSymbolImages, k_TokenStart, k_TokenEnd, kColumns, kMinColumns, kGravity, kReadingOrder, kCaretVisible,
    kSelectionVisible, kDecorated, k_Redraw, kPassword, k_PasswordChar, kSizeByContents, kAutoHighlight,
    kActivateOnReturn, k_AllowReturn, k_AllowTab, kAllowKbdNavigate, k_UserInput, kFixedWidth, k_TokenLink,
    kLinkColor, k_Link, kUndoBufferSize, kCompressUndos, kTracking, k_CaretRow, k_CaretColumn, k_SelAnchorRow,
    k_SelAnchorColumn,
};
static_assert(std::size(kSharedAttrs) == 64, "the attributes an input panel shares with its text area");

// Declared for the class in GetMethods. Apart from the two fraction operations, these numbers fall
// within the ranges of IsGenericOperation, so DoOperation gives them to the inherited method. The
// text area's own operations are added later by AddTextAreaOperations.
const int32_t kOperations[] = {kSetFractionValue, kGetFractionValue, 2155, 2003, 2296, 2157, 2158, 2156, 2297};

const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION, UI_INPUT_ACTION, UI_UPDATE_ACTION, UI_LINK_ACTION,
                                 UI_FOCUSIN_ACTION,  UI_FOCUSOUT_ACTION, UI_MOVE_ACTION, UI_KEY_ACTION};

// The actions MakeTextArea hooks on the text area, each arriving in TextAreaAction with the panel
// as its data. UI_FOCUSOUT_ACTION is a trail action of the panel but is not forwarded from here.
const int32_t kForwardedActions[] = {UI_ACTIVATE_ACTION, UI_INPUT_ACTION, UI_KEY_ACTION,
                                     UI_UPDATE_ACTION,   UI_LINK_ACTION,  UI_MOVE_ACTION,
                                     UI_FOCUSIN_ACTION,  UI_ENTER_ACTION, UI_EXIT_ACTION};

// The inherited method tables, copied by GetMethods before it puts its own functions in. The
// overrides call on through these copies and test the pointer first, since an inherited slot may
// be empty.
ui_inst_methods super{};
ui_class_methods class_super{};
// Process-wide, because the operations it guards are added to the class and not to a panel: only
// the first InitInstance adds them.
bool first_instance_done = false;
// Filled in through its address by _ui_krn_shared_keyclass and kept for the later panels.
// UI_NO_KEYCLASS means there is none yet.
uint16_t text_area_keyclass = UI_NO_KEYCLASS;

int Int(DBHandle panel, int attribute) {
    return _ui_attr_retrieve_int(panel, attribute);
}

// Writes through _ui_attr_modify and not through Modify, so there is no validation and no
// PostModify. PostModify depends on this: it sets the very attributes it reacts to, and going
// through Modify would call it again without end.
void Set(DBHandle panel, int attribute, intptr_t value) {
    _ui_attr_modify(panel, attribute, value, 0);
}

double Double(DBHandle panel, int attribute) {
    return _ui_attr_retrieve_double(panel, attribute);
}

// A double travels as the address of the value, the form in which Validate also receives one.
// Casting the number itself to the value word would make the receiver read it as a pointer.
void SetDouble(DBHandle panel, int attribute, double value) {
    _ui_attr_modify(panel, attribute, reinterpret_cast<intptr_t>(&value), 0);
}

// Gives a copy, with a null Value read as empty text, so a caller can still use the result after
// kValue has been written again.
std::u16string Text(DBHandle panel) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(panel, kValue));
    return text != nullptr ? text : u"";
}

const char* Path(DBHandle panel) {
    return _ui_msg_component_path(panel);
}

const char* Name(DBHandle panel, int attribute) {
    return _ui_attr_name_text(panel, attribute);
}

// The text area is sub-component 0. It is DB_NULL_HANDLE until MakeTextArea has run, which is why
// the callers test for it.
DBHandle TextArea(DBHandle panel) {
    return _ui_krn_get_sub_component(panel, 0);
}

const ui_inst_methods* Methods(DBHandle ta) {
    return ta != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(ta) : nullptr;
}

// Widens char by char without decoding, so it suits only plain ASCII such as formatted numbers.
// Text that may hold other characters goes through textarea::utf8_to_wide, as in CheckResource.
std::u16string Ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The type a typed-value attribute belongs to; -1 for attributes every type takes.
int OwningType(int attribute) {
    switch (attribute) {
    case kInteger:
    case kMinInteger:
    case kMaxInteger:
        return kIntegerType;
    case kDouble:
    case kMinDouble:
    case kMaxDouble:
        return kDoubleType;
    case kString:
        return kText;
    case kWideString:
        return kWideText;
    case k_Ordinal:
    case k_Numerator:
    case k_Denominator:
        return kFraction;
    case k_Relation:
        return kRelation;
    default:
        // Below every InputType, so the owner test in Validate lets these attributes through.
        // kDigits, kDoubleFormat and kShowSign land here too and can be set whatever the current
        // type is.
        return -1;
    }
}

// Holds a value between two bounds that may come in either order. With bounds 0 and 10, or 10 and
// 0, a 15 becomes 10 and a -3 becomes 0.
template <typename T> T Clamp(T value, T low, T high) {
    if (low < high) {
        return value < low ? low : value > high ? high : value;
    }
    if (low > high) {
        // A range in reverse order.
        return value > low ? low : value < high ? high : value;
    }
    // Equal bounds set no limit: with both at 5, a 9 stays 9. Validate refuses a modify that would
    // make the two equal.
    return value;
}

int32_t ClampInteger(DBHandle panel, int32_t value) {
    return Clamp(value, Int(panel, kMinInteger), Int(panel, kMaxInteger));
}

double ClampDouble(DBHandle panel, double value) {
    return Clamp(value, Double(panel, kMinDouble), Double(panel, kMaxDouble));
}

// Tells whether the text can be read as the given type, without changing anything. Integer and
// double panels accept an expression as well as a plain number, so "7/2" can pass for an integer
// and is rounded later in UpdateValue. Fractions have their own reader and take no other
// expressions. The two text types accept everything.
bool PassesCheck(int type, const std::u16string& text) {
    switch (type) {
    case kIntegerType:
        return expr_is_valid(text.c_str()) != 0 || text_is_integer(text.c_str()) != 0;
    case kDoubleType:
        return expr_is_valid(text.c_str()) != 0 || text_is_real(text.c_str()) != 0;
    case kFraction:
        return text_is_fraction(text.c_str()) != 0;
    case kRelation:
        return parse_lf(textarea::wide_to_utf8(text).c_str()) != 0;
    default:
        return true;
    }
}

// The text area's current text into Value.
void RefreshValue(DBHandle panel) {
    if (const DBHandle ta = TextArea(panel); ta != DB_NULL_HANDLE) {
        // kValue is one of kSharedAttrs, so what the text area stores here lands in the panel's
        // own copy, where Text reads it.
        _ui_krn_inquire_notify(ta, kValue);
    }
}

// A null format reads as empty text, so the formatter and the messages get a valid pointer.
const char* DoubleFormatOf(DBHandle panel) {
    const auto* format = static_cast<const char*>(_ui_attr_retrieve_ptr(panel, kDoubleFormat));
    return format != nullptr ? format : "";
}

// The text of the typed value, empty for the text types.
std::u16string FormatValue(DBHandle panel) {
    std::string text;
    bool positive = false;
    switch (Int(panel, kInputType)) {
    case kIntegerType:
        text = number_format_integer(Int(panel, kDigits), Int(panel, kInteger));
        positive = Int(panel, kInteger) > 0;
        break;
    case kDoubleType: {
        const double value = Double(panel, kDouble);
        text = number_format_double(DoubleFormatOf(panel), Int(panel, kDigits), value);
        // An empty result is how the formatter turns down a format, the same sign Validate and
        // CheckResource test for. The default format then keeps the field from going blank.
        if (text.empty()) {
            text = number_format_double(kDefaultDoubleFormat, Int(panel, kDigits), value);
        }
        positive = value > 0;
        break;
    }
    case kFraction: {
        const int whole = Int(panel, k_Ordinal);
        const int numerator = Int(panel, k_Numerator);
        const int denominator = Int(panel, k_Denominator);
        // A zero numerator leaves just the whole number and a zero whole number is left out: 5, 0,
        // 4 gives "5", 1, 3, 4 gives "1 3/4" and 0, 3, 4 gives "3/4".
        text = numerator == 0 ? std::to_string(whole)
               : whole != 0   ? std::to_string(whole) + " " + std::to_string(numerator) + "/" + std::to_string(denominator)
                              : std::to_string(numerator) + "/" + std::to_string(denominator);
        // The whole number decides the sign when there is one; otherwise the sign of numerator
        // times denominator does. The product is taken in 64 bits because two 32-bit numbers can
        // overflow an int.
        positive = whole > 0 || (whole == 0 && int64_t(numerator) * denominator > 0);
        break;
    }
    default:
        return {};
    }
    // Only a value above zero gets the plus: 5 shows as "+5", 0 stays "0", and a negative number
    // already carries its minus.
    if (Int(panel, kShowSign) != 0 && positive) {
        text.insert(0, "+");
    }
    return Ascii(text);
}

// Writes the typed value as the text; the text area hears of it, drawing it only when asked.
void WriteText(DBHandle panel, bool redraw) {
    const int type = Int(panel, kInputType);
    // For the text types Value is itself the value, and a relation is never written back, so there
    // is nothing to format. FormatValue would return empty text for them and wipe what was typed.
    if (type != kIntegerType && type != kDoubleType && type != kFraction) {
        return;
    }
    // In the mixed-value state the field is shown empty while the typed value stays stored.
    const std::u16string text = Int(panel, k_MixedValue) != 0 ? std::u16string() : FormatValue(panel);
    // When the text already matches, the text area is not notified at all.
    if (text == Text(panel)) {
        return;
    }
    // Stored before the notification below, because the text area takes its text from the shared
    // kValue when it is told of the change.
    Set(panel, kValue, intptr_t(text.c_str()));
    const DBHandle ta = TextArea(panel);
    if (ta == DB_NULL_HANDLE) {
        return;
    }
    // k_Redraw is shared with the text area, so turning it off here silences the drawing during
    // the notification. The former value is put back, not a plain 1, since drawing may already
    // have been off when the call came.
    const int own_redraw = Int(panel, k_Redraw);
    if (!redraw) {
        Set(panel, k_Redraw, 0);
    }
    _ui_krn_modify_notify(ta, kValue);
    if (!redraw) {
        Set(panel, k_Redraw, own_redraw);
    }
}

// The first line of the text read into the typed value.
void UpdateValue(DBHandle panel, const char16_t* given) {
    // Without a given text, the text area is asked first, so that keys typed since the last
    // refresh count. InitInstance passes the text itself because the text area may not have been
    // made yet.
    if (given == nullptr) {
        RefreshValue(panel);
    }
    std::u16string text = given != nullptr ? given : Text(panel);
    if (const size_t feed = text.find(u'\n'); feed != std::u16string::npos) {
        text.resize(feed);
    }
    double number = 0.0;
    switch (Int(panel, kInputType)) {
    case kIntegerType: {
        const int32_t old = Int(panel, kInteger);
        int32_t value = old;
        if (expr_evaluate_number(text.c_str(), &number) != 0) {
            // The result is brought within the field's limit before the cast, because converting a
            // double outside the range of int32_t is undefined. Rounding takes halves away from
            // zero: "7/2" evaluates to 3.5 and becomes 4, and -2.5 becomes -3.
            value = number < -kFieldIntegerLimit ? -kFieldIntegerLimit
                    : number > kFieldIntegerLimit ? kFieldIntegerLimit
                                                  : int32_t(std::round(number));
        } else if (!number_read_integer(text.c_str(), &value) && !text.empty()) {
            _ui_message_beep(0);
        }
        value = ClampInteger(panel, value);
        // Only a value that differs from the stored one ends the mixed-value state here; reading
        // the same number again leaves it on.
        if (value != old) {
            Set(panel, k_MixedValue, 0);
        }
        Set(panel, kInteger, value);
        break;
    }
    case kDoubleType: {
        const double old = Double(panel, kDouble);
        double value = old;
        if (expr_evaluate_number(text.c_str(), &number) != 0) {
            // The evaluator is tried first and the plain-number reader only when it fails. If
            // neither takes the text, the old value stays, and the beep comes only when the text
            // is not empty.
            value = number;
        } else if (text_is_real(text.c_str()) != 0) {
            value = std::strtod(textarea::wide_to_utf8(text).c_str(), nullptr);
        } else if (!text.empty()) {
            _ui_message_beep(0);
        }
        // Typed values outside the bounds are pulled to the nearest bound and not refused, unlike
        // a value given to Modify, which Validate turns down.
        value = ClampDouble(panel, value);
        if (value != old) {
            Set(panel, k_MixedValue, 0);
        }
        SetDouble(panel, kDouble, value);
        break;
    }
    case kFraction: {
        // The parser leaves these alone on failure and returns the three parts in the order whole,
        // numerator, denominator.
        int32_t parts[3] = {0, 0, 1};
        if (text_parse_fraction(text.c_str(), &parts[0], &parts[1], &parts[2]) != 0) {
            if (parts[0] != Int(panel, k_Ordinal) || parts[1] != Int(panel, k_Numerator) ||
                parts[2] != Int(panel, k_Denominator)) {
                Set(panel, k_MixedValue, 0);
            }
            Set(panel, k_Ordinal, parts[0]);
            Set(panel, k_Numerator, parts[1]);
            Set(panel, k_Denominator, parts[2]);
        } else {
            // Unlike the integer and double cases, text that cannot be read does not keep the old
            // value: the fraction goes back to zero over 1. ReadPendingEdit and InitInstance avoid
            // this by running PassesCheck first.
            Set(panel, k_Ordinal, 0);
            Set(panel, k_Numerator, 0);
            Set(panel, k_Denominator, 1);
            _ui_msg_error(UI_MSG_INTERNAL, "%s - Error converting to fraction for component %s",
                          "input_update_value", Path(panel));
        }
        break;
    }
    default:
        break;
    }
    // The typed value now stands for the text, so the next ReadPendingEdit has nothing to do until
    // another edit or modify sets the flag again.
    Set(panel, k_ValueChanged, 0);
}

// A pending edit read into the typed value (a beep when the text fails the type's check); a lazy read
// then writes the text again from it.
void ReadPendingEdit(DBHandle panel, bool rewrite) {
    // The flag makes the reading lazy: edits only set it, and the text is parsed once somebody
    // needs the typed value or is about to change how it is written.
    if (Int(panel, k_ValueChanged) == 0) {
        return;
    }
    RefreshValue(panel);
    if (PassesCheck(Int(panel, kInputType), Text(panel))) {
        UpdateValue(panel, nullptr);
    } else {
        _ui_message_beep(1);
    }
    // Cleared after a failed check as well, so the same bad text does not beep again at the next
    // read. With rewrite, a numeric or fraction field then shows its last good value in place of
    // the bad text.
    Set(panel, k_ValueChanged, 0);
    if (rewrite) {
        WriteText(panel, true);
    }
}

// Runs before the new value is stored, so the attributes read here are still the old ones. It
// answers -1 to refuse the modify and 0 to let it go on. For bounds, format and digits it also
// reads in a pending edit, which PostModify would otherwise overwrite when it writes the text
// anew.
int Validate(DBHandle panel, int attribute, intptr_t value) {
    const int owner = OwningType(attribute);
    if (owner >= 0 && owner != Int(panel, kInputType)) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Attribute: %s cannot be modified for the current input type for component: %s",
                      Name(panel, attribute), Path(panel));
        return -1;
    }
    switch (attribute) {
    case kValue: {
        const auto* text = reinterpret_cast<const char16_t*>(value);
        // Counts UTF-16 units, so a character outside the basic plane counts as two. A null text
        // has length 0.
        const int length = text != nullptr ? int(std::char_traits<char16_t>::length(text)) : 0;
        // Too long a text is reported but not refused: the answer is still 0 and the caller goes
        // on with the value.
        if (length > Int(panel, kMaxLen)) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "Value of length %d is longer than maxlen (%d) characters for component: %s", length,
                          Int(panel, kMaxLen), Path(panel));
        }
        return 0;
    }
    case kInteger:
        // Clamping doubles as the range test: within 0 to 10, a 12 clamps to 10, differs from what
        // was given and is refused.
        if (ClampInteger(panel, int32_t(value)) != int32_t(value)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Invalid integer value %d for attribute: %s, component: %s",
                          int(value), Name(panel, attribute), Path(panel));
            return -1;
        }
        return 0;
    case kDouble: {
        const double given = *reinterpret_cast<const double*>(value);
        // A NaN is refused as well: Clamp returns it unchanged, since its comparisons are false,
        // and NaN never equals itself.
        if (ClampDouble(panel, given) != given) {
            _ui_msg_error(UI_MSG_APPLICATION, "Invalid double value %g for attribute: %s, component: %s", given,
                          Name(panel, attribute), Path(panel));
            return -1;
        }
        return 0;
    }
    case kMinInteger:
    case kMaxInteger:
    case kMinDouble:
    case kMaxDouble: {
        // The new bound is compared with the opposite one that is already stored. Only equality is
        // refused, as Clamp takes equal bounds for no limit; a minimum above the maximum passes
        // and is handled as a reversed range.
        const bool minimum = attribute == kMinInteger || attribute == kMinDouble;
        const bool same = attribute == kMinInteger || attribute == kMaxInteger
                              ? int32_t(value) == Int(panel, minimum ? kMaxInteger : kMinInteger)
                              : *reinterpret_cast<const double*>(value) ==
                                    Double(panel, minimum ? kMaxDouble : kMinDouble);
        if (same) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          minimum ? "Cannot set the minimum value to be the same as the maximum value: %s"
                                  : "Cannot set the maximum value to be the same as the minimum value: %s",
                          Path(panel));
            return -1;
        }
        // The typed text is read under the old bounds before the new one is stored. PostModify
        // then clamps the result to the new range and writes it out, so no rewrite is asked for
        // here.
        ReadPendingEdit(panel, false);
        return 0;
    }
    case kDoubleFormat: {
        const auto* format = reinterpret_cast<const char*>(value);
        // Tries the format on the current value with the current digits; empty output means it
        // cannot be used.
        if (number_format_double(format != nullptr ? format : "", Int(panel, kDigits), Double(panel, kDouble))
                .empty()) {
            _ui_msg_error(UI_MSG_APPLICATION, "Invalid value \"%s\" given for attribute: %s, component: %s",
                          format != nullptr ? format : "", Name(panel, attribute), Path(panel));
            return -1;
        }
        ReadPendingEdit(panel, false);
        return 0;
    }
    case kDigits:
        // Reads what was typed while the old digits still hold; PostModify then shows that value
        // with the new ones.
        ReadPendingEdit(panel, false);
        return 0;
    default:
        return 0;
    }
}

// Keeps the field to one line: "ab", a line feed and "cd" are stored as "ab". The attribute is
// written again only when there was something to cut.
void CutAtLineFeed(DBHandle panel, int attribute) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(panel, attribute));
    if (text == nullptr) {
        return;
    }
    std::u16string kept = text;
    if (const size_t feed = kept.find(u'\n'); feed != std::u16string::npos) {
        kept.resize(feed);
        Set(panel, attribute, intptr_t(kept.c_str()));
    }
}

void FollowFocusRule(DBHandle panel);

// The reactions to an attribute that is already stored. Modify and ModifyNotify both end up here,
// and a replayed action calls it for kValue, so the field behaves alike however the value arrived.
int PostModify(DBHandle panel, int attribute) {
    switch (attribute) {
    case kVisible:
    case kMapped:
        _ui_attr_visibility_changed(panel, attribute);
        return 0;
    case kValue:
    case kRichValue:
        CutAtLineFeed(panel, attribute);
        // The new text is not parsed now; the typed value follows when ReadPendingEdit next finds
        // the flag set.
        Set(panel, k_ValueChanged, 1);
        return 0;
    case kString:
    case kWideString:
        Set(panel, k_ValueChanged, 1);
        return 0;
    case kInteger:
    case k_MixedValue:
    case kDouble:
    case k_Ordinal:
    case k_Numerator:
    case k_Denominator:
    case kDigits:
    case kDoubleFormat:
    case kShowSign:
        // When k_MixedValue has just been set, this empties the field, and the reading below is
        // skipped so that the empty text does not touch the typed value. In the other cases the
        // text is written first and then read back.
        WriteText(panel, true);
        // The typed value as shown: a double keeps only its shown decimals.
        if (Int(panel, k_MixedValue) == 0) {
            UpdateValue(panel, nullptr);
        }
        return 0;
    case kMinInteger:
    case kMaxInteger:
        // The new bound is already stored, so the clamp uses it: an integer of 50 becomes 20 when
        // the maximum drops to 20 and the minimum lies below that. The text then follows.
        Set(panel, kInteger, ClampInteger(panel, Int(panel, kInteger)));
        WriteText(panel, true);
        return 0;
    case kMinDouble:
    case kMaxDouble:
        SetDouble(panel, kDouble, ClampDouble(panel, Double(panel, kDouble)));
        WriteText(panel, true);
        return 0;
    case kInputType:
        // The text survives a change of type if the new type can read it: "12" in a text panel
        // becomes the integer 12 when the bounds allow it. Otherwise WriteText replaces it with
        // the value the new type already had stored.
        RefreshValue(panel);
        if (PassesCheck(Int(panel, kInputType), Text(panel))) {
            UpdateValue(panel, nullptr);
        }
        WriteText(panel, true);
        return 0;
    case kAlwaysHasFocus:
        FollowFocusRule(panel);
        return 0;
    default:
        return 0;
    }
}

// The order matters: check the value, store it, react to it, then pass it to the sub-components.
// PostModify relies on finding the new value in place, and a refusal in Validate leaves the
// attribute as it was.
int Modify(DBHandle panel, int attribute, intptr_t value, int count) {
    static const char* const kName = "input_modify";
    if (Validate(panel, attribute, value) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed validating attribute for InputPanel: %s", kName, Path(panel));
        return -1;
    }
    const DBHandle ta = TextArea(panel);
    // These three live on the text area, so once it exists the modify goes straight there and is
    // not repeated for the sub-components at the end. Inquire makes the same choice.
    const bool on_text_area = attribute == kCursor || attribute == kString || attribute == kWideString;
    const int stored = on_text_area && ta != DB_NULL_HANDLE
                           ? Methods(ta)->modify(ta, attribute, value, count)
                           : _ui_genclass_modify(panel, attribute, value, count, nullptr, nullptr, nullptr, nullptr);
    if (stored != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed modifying attribute of InputPanel: %s", kName, Path(panel));
        return -1;
    }
    if (PostModify(panel, attribute) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed in post modify of attribute for InputPanel: %s", kName,
                      Path(panel));
        return -1;
    }
    if (!on_text_area && _ui_krn_modify_sub_components(panel, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed in modify of attribute for sub-components of InputPanel: %s",
                      kName, Path(panel));
        return -1;
    }
    return 0;
}

// A value stored on the key by others (a played trail line) gets the reactions of a modify.
int ModifyNotify(DBHandle panel, int attribute) {
    if (PostModify(panel, attribute) != 0) {
        return -1;
    }
    return _ui_krn_modify_sub_components(panel, attribute, 0, 0) != 0 ? -1 : 0;
}

// Answers 1 for Value and the typed attributes, whatever value is given. While an edit is pending,
// their stored copies lag behind the text in the field.
int ForceModify(DBHandle, int attribute, intptr_t, int) {
    switch (attribute) {
    case kValue:
    case kInteger:
    case kString:
    case kWideString:
    case kDouble:
    case k_Ordinal:
    case k_Numerator:
    case k_Denominator:
    case k_Relation:
        return 1;
    default:
        return 0;
    }
}

// The attributes that hold a value, as opposed to OwningType, which also covers the bounds. Bounds
// can therefore be inquired in the mixed-value state, while these cannot.
bool IsTypedValue(int attribute) {
    return attribute == kInteger || attribute == kString || attribute == kWideString || attribute == kDouble ||
           attribute == k_Ordinal || attribute == k_Numerator || attribute == k_Denominator ||
           attribute == k_Relation;
}

int Inquire(DBHandle panel, int attribute, void* value, int* count) {
    if (IsTypedValue(attribute) && Int(panel, k_MixedValue) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Cannot inquire attribute %s, of component: %s when it is in mixed-value state",
                      Name(panel, attribute), Path(panel));
        return -1;
    }
    // Asking for the value of the current type is what brings a pending edit in. If "2*3" was
    // typed into an integer field, inquiring kInteger reads 6 when the bounds allow it and writes
    // the field anew from that. The two text attributes are left out because the text area answers
    // them.
    if (IsTypedValue(attribute) && attribute != kString && attribute != kWideString &&
        OwningType(attribute) == Int(panel, kInputType)) {
        ReadPendingEdit(panel, true);
    }
    const DBHandle ta = TextArea(panel);
    const bool on_text_area = attribute == kCursor || attribute == kString || attribute == kWideString;
    const int status = on_text_area && ta != DB_NULL_HANDLE ? Methods(ta)->inquire(ta, attribute, value, count)
                                                            : _ui_genclass_inquire(panel, attribute, value, count);
    if (status != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", "input_inquire",
                      Name(panel, attribute), Path(panel));
        return -1;
    }
    return 0;
}

// Tells which operations belong to the inherited method. Each row is an inclusive range, and a
// single number is written twice.
bool IsGenericOperation(int operation) {
    static const int32_t kGeneric[][2] = {{2003, 2003}, {2155, 2158}, {2193, 2193}, {2218, 2218},
                                          {2296, 2297}, {2355, 2364}, {2366, 2367}, {2370, 2373},
                                          {2380, 2387}, {2391, 2395}, {2444, 2445}};
    for (const auto& range : kGeneric) {
        if (operation >= range[0] && operation <= range[1]) {
            return true;
        }
    }
    return false;
}

int PassToTextArea(DBHandle panel, int operation, ui_krn_args* args) {
    const DBHandle ta = TextArea(panel);
    const ui_inst_methods* methods = Methods(ta);
    if (methods == nullptr || methods->do_operation == nullptr) {
        return -1;
    }
    const int result = methods->do_operation(ta, operation, args);
    // k_ValueChanged is not a shared attribute, so a change made by the text area has to be
    // carried over by hand. It is only ever set here, never cleared, so an edit already pending on
    // the panel is not lost.
    if (Int(ta, k_ValueChanged) != 0) {
        Set(panel, k_ValueChanged, 1);
    }
    return result;
}

int DoOperation(DBHandle panel, int operation, ui_krn_args* args) {
    static const char* const kName = "input_do_operation";
    if (IsGenericOperation(operation)) {
        return super.do_operation != nullptr ? super.do_operation(panel, operation, args) : -1;
    }
    switch (operation) {
    case kSetFractionValue: {
        // Three numbers in the order whole, numerator, denominator, the same order
        // kGetFractionValue fills in.
        const auto* parts = static_cast<const int32_t*>(args->next_pointer());
        if (Int(panel, kInputType) != kFraction) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot set a fraction into an InputPanel of type %d\n",
                          Int(panel, kInputType));
            return -1;
        }
        // The denominator is a positive attribute: the kernel refuses any other for it.
        if (parts == nullptr || parts[2] <= 0) {
            return -1;
        }
        Set(panel, k_Ordinal, parts[0]);
        Set(panel, k_Numerator, parts[1]);
        Set(panel, k_Denominator, parts[2]);
        WriteText(panel, true);
        return 0;
    }
    case kGetFractionValue: {
        auto* parts = static_cast<int32_t*>(args->next_pointer());
        if (Int(panel, k_MixedValue) != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot get a fraction from component: %s when it is in mixed-value state",
                          Path(panel));
            return -1;
        }
        if (Int(panel, kInputType) != kFraction) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot get a fraction from an InputPanel of type %d\n",
                          Int(panel, kInputType));
            return -1;
        }
        // Done before the parts are read, so they match what the user typed last. It happens even
        // when no place for the result was given.
        ReadPendingEdit(panel, true);
        if (parts != nullptr) {
            parts[0] = Int(panel, k_Ordinal);
            parts[1] = Int(panel, k_Numerator);
            parts[2] = Int(panel, k_Denominator);
        }
        return 0;
    }
    case kActionUnchanged: {
        // The arguments are read through a peek because args itself may still go on to the
        // inherited method, which has to find them from the first word.
        ui_krn_args_peek peek(*args);
        const int action = peek.cursor.next_int();
        auto* result = static_cast<int32_t*>(peek.cursor.next_pointer());
        if (action == UI_UPDATE_ACTION && result != nullptr) {
            *result = Int(panel, k_Changed) == 0 ? 1 : 0;
            return 0;
        }
        return super.do_operation != nullptr ? super.do_operation(panel, operation, args) : -1;
    }
    case kIsApplAttr:
    case kIsResourceAttr: {
        ui_krn_args_peek peek(*args);
        const int attribute = peek.cursor.next_int();
        auto* result = static_cast<int32_t*>(peek.cursor.next_pointer());
        // Both questions get 0 for kAlwaysHasFocus, although kApplicationAttrs lists it. All other
        // attributes are left to the inherited method.
        if (attribute == kAlwaysHasFocus && result != nullptr) {
            *result = 0;
            return 0;
        }
        return super.do_operation != nullptr ? super.do_operation(panel, operation, args) : -1;
    }
    case kReplayAction: {
        ui_krn_args_peek peek(*args);
        const int action = peek.cursor.next_int();
        const auto* text = static_cast<const char16_t*>(peek.cursor.next_pointer());
        // An ACTIVATE line carries the text as an UPDATE line does: the field shows it typed, the value
        // is read from it, and the trail reader fires the UPDATE after.
        if (action != UI_UPDATE_ACTION && action != UI_INPUT_ACTION && action != UI_ACTIVATE_ACTION) {
            return PassToTextArea(panel, operation, args);
        }
        if (Validate(panel, kValue, intptr_t(text)) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed validating UI_value_Attr for InputPanel: %s", kName,
                          Path(panel));
            return -1;
        }
        // The same three words an UPDATE would bring, with a closing 0. They lie on the stack,
        // which is enough because they are used only during the call below.
        const intptr_t as_update[] = {UI_UPDATE_ACTION, intptr_t(text), 0};
        ui_krn_args update_args(as_update);
        if (PassToTextArea(panel, operation, action == UI_ACTIVATE_ACTION ? &update_args : args) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed modifying UI_value_Attr of InputPanel: %s", kName,
                          Path(panel));
            return -1;
        }
        // The text went in through the text area and not through Modify, so its reactions are run
        // here: the line feed is cut and the text marked as not yet read.
        if (PostModify(panel, kValue) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed in post modifying of UI_value_Attr for InputPanel: %s",
                          kName, Path(panel));
            return -1;
        }
        return 0;
    }
    default:
        return PassToTextArea(panel, operation, args);
    }
}

// The rule behind every focus grab in this class: the attribute must be set and the panel must not
// sit inside a popup.
bool MayTakeFocus(DBHandle panel) {
    return Int(panel, kAlwaysHasFocus) != 0 && !_ui_krn_has_popup_ancestor(panel);
}

// Clears the request only when this panel made it, so another component waiting for the focus
// keeps its turn.
void ForgetPendingFocus(DBHandle panel) {
    if (_ui_get_pending_focus() == panel) {
        _ui_clear_pending_focus();
    }
}

// The field becomes its dialog's focus; taking the input focus now, or once realized.
void TakeDialogFocus(DBHandle panel, bool take_now) {
    _ui_krn_set_device_focus(panel);
    if (const DBHandle device = _ui_krn_get_device(panel); device != DB_NULL_HANDLE) {
        Set(device, kAutoFocus, 1);
    }
    if (take_now) {
        _ui_set_pending_focus(panel);
    }
}

// AlwaysHasFocus changed: set, the field takes the focus; cleared (or in a popup) it no longer waits
// for it.
void FollowFocusRule(DBHandle panel) {
    if (!MayTakeFocus(panel)) {
        ForgetPendingFocus(panel);
        return;
    }
    // A field that is not realized yet becomes the focus of its dialog here but does not ask for
    // the input focus. GetSize and Resize make that request later through TakeFocusBeforeRealized.
    TakeDialogFocus(panel, _ui_krn_is_realized(panel) == 1);
}

// At the first size or placement, before the field is realized.
void TakeFocusBeforeRealized(DBHandle panel) {
    if (_ui_krn_is_realized(panel) != 1 && MayTakeFocus(panel)) {
        TakeDialogFocus(panel, true);
    }
}

// The keys go to the text area, so the focus counts as held when it is on either of the two.
bool HoldsFocus(DBHandle panel) {
    const DBHandle focus = _ui_get_focus_component();
    return focus != DB_NULL_HANDLE && (focus == panel || focus == TextArea(panel));
}

// The action's callbacks run at once, with one data word; in tutorial mode the trail shows it instead.
void FireWithData(DBHandle panel, int action) {
    if (_ui_trail_tutorial_mode() == 0) {
        _ui_krn_callback_with_data(panel, action, 1);
    }
}

// The text area's actions, handed on as the field's.
int TextAreaAction(void* data, void* data2) {
    // The two data words are those given in MakeTextArea: the panel's handle and the action
    // number.
    const DBHandle panel = DBHandle(uintptr_t(data));
    const int action = int(intptr_t(data2));
    switch (action) {
    case UI_ACTIVATE_ACTION:
        // An ACTIVATE is not handed on while the field shows mixed values.
        if (Int(panel, k_MixedValue) == 0) {
            _ui_krn_callback(panel, UI_ACTIVATE_ACTION);
        }
        return 0;
    case UI_UPDATE_ACTION: {
        Set(panel, k_MixedValue, 0);
        Set(panel, k_ValueChanged, 1);
        const int changed = Int(panel, k_Changed);
        // k_Changed is set by an INPUT. Without one, an UPDATE is not handed on during trail
        // playback or while the field still holds the focus.
        if (changed == 0 && (_ui_trail_playback_active() != 0 || HoldsFocus(panel))) {
            return 0;
        }
        // k_TextChanged is shared with the text area and may be altered by the refresh, so it is
        // saved and put back for the callbacks to see it as it was. The INPUT case does the same.
        const int text_changed = Int(panel, k_TextChanged);
        RefreshValue(panel);
        Set(panel, k_TextChanged, text_changed);
        Set(panel, k_Changed, changed == 0 ? 1 : 0);
        FireWithData(panel, UI_UPDATE_ACTION);
        Set(panel, k_Changed, 0);
        return 0;
    }
    case UI_INPUT_ACTION:
        Set(panel, k_MixedValue, 0);
        Set(panel, k_Changed, 1);
        Set(panel, k_ValueChanged, 1);
        // Fetching the text on each keystroke is done only when there is an INPUT action to run or
        // k_CompSetID is above zero. Otherwise k_ValueChanged alone is enough, and the text is
        // fetched when the value is asked for.
        if (_ui_krn_action_is_set(panel, UI_INPUT_ACTION) == 1 || Int(panel, k_CompSetID) > 0) {
            const int text_changed = Int(panel, k_TextChanged);
            RefreshValue(panel);
            Set(panel, k_TextChanged, text_changed);
            _ui_krn_callback(panel, UI_INPUT_ACTION);
        }
        return 0;
    case UI_FOCUSIN_ACTION:
        // FOCUSIN ends here and is not passed on as a callback of the panel; it only renews the
        // focus request of an AlwaysHasFocus field.
        if (MayTakeFocus(panel) && _ui_krn_is_realized(panel) == 1) {
            _ui_set_pending_focus(panel);
        }
        return 0;
    case UI_KEY_ACTION:
        if (_ui_krn_action_is_set(panel, action) == 1) {
            FireWithData(panel, action);
        }
        return 0;
    case UI_ENTER_ACTION:
    case UI_EXIT_ACTION:
        if (_ui_krn_action_is_set(panel, action) == 1) {
            _ui_krn_callback(panel, action);
        }
        return 0;
    // Of the forwarded actions, LINK and MOVE reach this point and are passed on unchanged.
    default:
        _ui_krn_callback(panel, action);
        return 0;
    }
}

// The keyclass of every panel's text area, made once: the shared attributes are read from the panel
// above it.
uint16_t SharedKeyclass(DBHandle panel) {
    return _ui_krn_shared_keyclass(panel, UI_CLASS_TEXT_AREA, "__inputta", kSharedAttrs,
                                   int(std::size(kSharedAttrs)), &text_area_keyclass);
}

// DoOperation hands unknown operations down to the text area, so the panel's class declares them
// as its own. The list comes from the text area's class, not from an instance, and can thus be
// read before MakeTextArea has run.
void AddTextAreaOperations(DBHandle panel) {
    const int32_t* operations = nullptr;
    const DBHandle ta_class = _ui_krn_get_class_by_id(UI_CLASS_TEXT_AREA);
    const int count = ta_class != DB_NULL_HANDLE ? _ui_krn_get_available_operations(ta_class, &operations) : 0;
    if (count > 0 && operations != nullptr) {
        _ui_krn_add_available_operations(_ui_krn_get_class_by_comp(panel), operations, count);
    }
}

// Creates the text area under the shared keyclass, runs its init_instance and hooks its actions to
// the panel. InitInstance calls it only when there is no text area yet. A failure answers -1, and
// the panel's own set-up fails with it.
int MakeTextArea(DBHandle panel) {
    const uint16_t keyclass = SharedKeyclass(panel);
    if (keyclass == UI_NO_KEYCLASS) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to make the shared keyclass of: %s", "input_init_instance",
                      Path(panel));
        return -1;
    }
    // Attribute and value pairs closed by a 0. One row, with one as the minimum, makes the
    // multi-line text area a single line.
    const intptr_t pairs[] = {kCursor, intptr_t(_ui_attr_retrieve_ptr(panel, kCursor)), kRows, 1, kMinRows, 1,
                              kScrollBarPosition, 5, 0};
    const DBHandle ta = _ui_krn_create_sub_component(panel, kTextAreaName, UI_CLASS_TEXT_AREA, keyclass, 0, pairs);
    if (ta == DB_NULL_HANDLE) {
        return -1;
    }
    if (const ui_creation_methods* creation = _ui_krn_get_creation_methods(ta);
        creation != nullptr && creation->init_instance != nullptr) {
        creation->init_instance(panel, ta, kTextAreaName);
    }
    // The cursor has been handed to the text area, and Modify and Inquire send kCursor there from
    // now on, so the panel's own copy is emptied.
    Set(panel, kCursor, intptr_t(""));
    for (const int32_t action : kForwardedActions) {
        // An action the text area does not declare is not forwarded: nothing would fire it.
        _ui_krn_set_action(ta, action, reinterpret_cast<void*>(TextAreaAction),
                           reinterpret_cast<void*>(uintptr_t(panel)), reinterpret_cast<void*>(intptr_t(action)));
    }
    // The field writes the keys it hands on; the text area's own key lines would repeat them.
    for (const DBHandle component : {panel, ta}) {
        const int bit = _ui_krn_class_trail_bit(_ui_krn_get_class_id(component), UI_KEY_ACTION);
        // The test keeps a negative or too large number out of the shift. With bit 3 the mask
        // clears the value 8 and leaves the other actions of the list alone.
        if (bit >= 0 && bit < UI_MAX_CLASS_ACTIONS) {
            const uint64_t bits = _ui_krn_get_action_bits(component, k_TrailActionList);
            _ui_krn_set_action_bits(component, k_TrailActionList, bits & ~(uint64_t(1) << bit));
        }
    }
    return 0;
}

// Tells whether the typed value is still untouched, in which case InitInstance may take it from
// the text. The text types answer false, as they have no separate value to fill.
bool AtDefault(DBHandle panel) {
    switch (Int(panel, kInputType)) {
    case kIntegerType:
        return Int(panel, kInteger) == 0;
    case kDoubleType:
        return Double(panel, kDouble) == 0.0;
    case kFraction:
        return Int(panel, k_Ordinal) == 0 && Int(panel, k_Numerator) == 0 && Int(panel, k_Denominator) == 1;
    case kRelation:
        return Double(panel, k_Relation) == 0.0;
    default:
        return false;
    }
}

// The resource's values as a field takes them; run again at set-up, since a resource's own values may
// reach the key after init_resource.
void CheckResource(DBHandle panel) {
    switch (Int(panel, kInputType)) {
    case kText:
        if (const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(panel, kString));
            text != nullptr && *text != 0) {
            const std::u16string wide = textarea::utf8_to_wide(text);
            Set(panel, kValue, intptr_t(wide.c_str()));
            // Emptied once moved into Value, so the second run at set-up does not lay it over a
            // Value that was set in between. The wide text below is handled the same way.
            Set(panel, kString, intptr_t(""));
        }
        break;
    case kWideText:
        if (const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(panel, kWideString));
            text != nullptr && *text != 0) {
            // Copied first, so the text handed to Set does not point into an attribute that is
            // being changed.
            const std::u16string copy = text;
            Set(panel, kValue, intptr_t(copy.c_str()));
            Set(panel, kWideString, intptr_t(u""));
        }
        break;
    case kIntegerType:
        // A resource value outside its bounds is corrected without a message, where Modify would
        // refuse it.
        Set(panel, kInteger, ClampInteger(panel, Int(panel, kInteger)));
        break;
    case kDoubleType:
        SetDouble(panel, kDouble, ClampDouble(panel, Double(panel, kDouble)));
        break;
    default:
        break;
    }
    const char* format = DoubleFormatOf(panel);
    // Tried with 0.0, since only the format is in question. A bad one is replaced by the default,
    // so later calls start from a format that works.
    if (number_format_double(format, Int(panel, kDigits), 0.0).empty()) {
        _ui_msg_error(UI_MSG_USER, "Invalid %s %s for component: %s", Name(panel, kDoubleFormat), format,
                      db_key_name(panel));
        Set(panel, kDoubleFormat, intptr_t(kDefaultDoubleFormat));
    }
    // Only the pair is reset; an attachment at the top or the bottom alone stays.
    if (Int(panel, kAttachTop) != 0 && Int(panel, kAttachBottom) != 0) {
        _ui_msg_error(UI_MSG_USER, "Resetting vertical attachments for InputPanel %s", db_key_name(panel));
        Set(panel, kAttachTop, 0);
        Set(panel, kAttachBottom, 0);
    }
}

int InitResource(DBHandle panel, DBHandle resource) {
    if (class_super.init_resource != nullptr && class_super.init_resource(panel, resource) != 0) {
        return -1;
    }
    CheckResource(panel);
    // Reset after the inherited step and the check, so the attribute starts at 0 whatever the
    // resource says and takes effect only through a later change.
    Set(panel, kAlwaysHasFocus, 0);
    return 0;
}

int InitInstance(DBHandle, DBHandle panel, const char*) {
    CheckResource(panel);
    // A typed value that was set wins over the text. An integer field with Value "12" and Integer
    // 0 starts at 12, while one with Integer 5 keeps the 5 and has its text rewritten by WriteText
    // below.
    if (AtDefault(panel) && !Text(panel).empty() && PassesCheck(Int(panel, kInputType), Text(panel))) {
        UpdateValue(panel, Text(panel).c_str());
    }
    if (!first_instance_done) {
        first_instance_done = true;
        AddTextAreaOperations(panel);
    }
    if (TextArea(panel) == DB_NULL_HANDLE && MakeTextArea(panel) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create the text area of: %s", "input_init_instance",
                      Path(panel));
        return -1;
    }
    // Brings the text in line with the typed value without drawing. The flag is cleared after it,
    // so a new field starts with no edit pending.
    WriteText(panel, false);
    Set(panel, k_ValueChanged, 0);
    return 0;
}

int CreateInstance(DBHandle panel) {
    const DBHandle ta = TextArea(panel);
    return ta != DB_NULL_HANDLE && _ui_krn_create_instance(ta) == -1 ? -1 : 0;
}

int PreCallback(DBHandle panel, int action) {
    if (action == UI_ACTIVATE_ACTION) {
        _ui_krn_revert_focus(panel);
    } else if (action == UI_UPDATE_ACTION) {
        Set(panel, k_Changed, 0);
    }
    return super.pre_callback != nullptr ? super.pre_callback(panel, action) : 0;
}

// The focus request is dropped first so that it does not outlive the panel. k_ClassParts is only a
// copy of the text area's, so it is zeroed before the inherited destroy runs.
int Destroy(DBHandle panel, intptr_t word) {
    ForgetPendingFocus(panel);
    Set(panel, k_ClassParts, 0);
    return super.destroy != nullptr ? super.destroy(panel, word) : 0;
}

int RefreshColors(DBHandle, int) {
    return 0;
}

// The panel shows the text area's parts as its own but does not make any. Unrealize and Destroy
// therefore just zero the attribute.
void CopyClassParts(DBHandle panel, DBHandle ta) {
    Set(panel, k_ClassParts, intptr_t(_ui_attr_retrieve_ptr(ta, k_ClassParts)));
}

int Resize(DBHandle panel, int x, int y, int width, int height) {
    const DBHandle ta = TextArea(panel);
    if (ta == DB_NULL_HANDLE) {
        return -1;
    }
    // Comes before the resize because it acts only while the field is not yet realized.
    TakeFocusBeforeRealized(panel);
    const int result = _ui_krn_resize(ta, x, y, width, height);
    // Copied after the resize, so the panel holds the parts the text area has by then.
    CopyClassParts(panel, ta);
    Set(panel, k_Width, width);
    Set(panel, k_Height, height);
    return result;
}

int SetFocus(DBHandle panel) {
    if (MayTakeFocus(panel) && _ui_krn_is_realized(panel) == 1) {
        _ui_set_pending_focus(panel);
    }
    const DBHandle ta = TextArea(panel);
    const ui_inst_methods* methods = Methods(ta);
    return methods != nullptr && methods->set_focus != nullptr ? methods->set_focus(ta) : 0;
}

// The text area decides; without one, nothing is held back.
int AllowEvent(DBHandle panel, void* event) {
    const DBHandle ta = TextArea(panel);
    return ta != DB_NULL_HANDLE ? _ui_krn_allow_event(ta, event) : 1;
}

int GetSize(DBHandle panel, ui_krn_size* size, ui_krn_size* minimum) {
    const DBHandle ta = TextArea(panel);
    // Gathered here even when the caller passes no minimum, because the panel's own k_MinWidth and
    // k_MinHeight are set from it.
    ui_krn_size least{0, 0};
    if (ta == DB_NULL_HANDLE || _ui_krn_get_size(ta, size, &least) == -1) {
        return -1;
    }
    if (size != nullptr) {
        Set(panel, k_Width, size->width);
        Set(panel, k_Height, size->height);
    }
    Set(panel, k_MinWidth, least.width);
    Set(panel, k_MinHeight, least.height);
    if (minimum != nullptr) {
        *minimum = least;
    }
    TakeFocusBeforeRealized(panel);
    return 0;
}

// The request goes up to the panel's parent with the panel as the child, so the text area is
// placed in what the parent provides and the panel needs nothing of its own.
int GetNursery(DBHandle panel, DBHandle, void** nursery) {
    return _ui_krn_get_nursery(db_parent_key(panel), panel, nursery);
}

int Reposition(DBHandle panel, int x, int y) {
    const DBHandle ta = TextArea(panel);
    return ta != DB_NULL_HANDLE ? _ui_krn_reposition(ta, x, y) : -1;
}

// The text area changed its own size. The panel takes that size over, also as its initial size,
// before it tells its parent, so the parent finds the new numbers when it lays out again.
int ChildResized(DBHandle panel, DBHandle ta) {
    const int width = Int(ta, k_Width);
    const int height = Int(ta, k_Height);
    Set(panel, k_Width, width);
    Set(panel, k_Height, height);
    Set(panel, k_InitWidth, width);
    Set(panel, k_InitHeight, height);
    return _ui_krn_child_resized(db_parent_key(panel), panel);
}

int Unrealize(DBHandle panel) {
    // The text area is taken down only if the panel was realized, but the copied parts are zeroed
    // in either case.
    if (const DBHandle ta = TextArea(panel); ta != DB_NULL_HANDLE && _ui_krn_is_realized(panel) == 1) {
        _ui_krn_unrealize(ta);
    }
    Set(panel, k_ClassParts, 0);
    return 0;
}

int DrawBackground(DBHandle panel, DBHandle, const ui_krn_rect* area, void* target, const ui_krn_point* offset,
                   void* paint) {
    return _ui_krn_parent_draw_background(panel, area, target, offset, paint);
}

int DrawForeground(DBHandle panel, void* target, void* paint) {
    const DBHandle ta = TextArea(panel);
    return ta != DB_NULL_HANDLE ? _ui_krn_draw_foreground(ta, target, paint) : 0;
}

// Registers the defaults, attributes, operations and trail actions, then replaces the methods the
// panel handles itself. Slots it does not touch keep the inherited function. The failing steps
// come first, so on -1 the method tables are still as they were handed in.
int GetMethods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
               ui_inst_methods* methods) {
    static const char* const kName = "_ui_input_get_methods";
    if (_ui_krn_add_class_table(class_key, nullptr, kDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    static const int32_t kLinkAttrs[] = {k_Link};
    _ui_trail_register_class_action_list(UI_CLASS_INPUT_PANEL, UI_LINK_ACTION, 1, kLinkAttrs);
    _ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // Must come before the assignments below. Copied afterwards, super.do_operation would be
    // DoOperation itself, and passing a generic operation on would recurse without end.
    super = *methods;
    class_super = *class_methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->force_modify = ForceModify;
    methods->modify = Modify;
    methods->inquire = Inquire;
    methods->do_operation = DoOperation;
    methods->modify_notify = ModifyNotify;
    methods->pre_callback = PreCallback;
    methods->destroy = Destroy;
    methods->refresh_colors = RefreshColors;
    methods->resize = Resize;
    methods->set_focus = SetFocus;
    methods->allow_event = AllowEvent;
    methods->get_size = GetSize;
    methods->get_nursery = GetNursery;
    methods->reposition = Reposition;
    methods->child_resized = ChildResized;
    methods->unrealize = Unrealize;
    methods->draw_background = DrawBackground;
    methods->draw_foreground = DrawForeground;
    return 0;
}

} // namespace inputpanel

int _ui_input_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                          ui_inst_methods* methods) {
    return inputpanel::GetMethods(class_key, class_methods, creation, methods);
}
