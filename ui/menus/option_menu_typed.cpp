// The OptionMenu's typed values: items made from Strings, Integers or Doubles, the current value with
// its bounds and text, the typed text read back, their checks, and the operations on the values.
#include "ui/menus/detail/option_menu.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/desktop_services.h"
#include "ui/inputs/expression.h"
#include "ui/graphics/base/images.h"
#include "ui/inputs/number_format.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"
#include "ui/menus/selectable_names.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace option_menu {

using namespace uiattr;

namespace {

// Operation numbers handed to ItemOperation when the drop-down list has to follow a change or
// answer a question about one item.
constexpr int kDeleteItemsByIndexOp = 2304;
constexpr int kMoveItemsByIndexOp = 2301;
constexpr int kItemIndexModifyOp = 2279;
constexpr int kItemIndexInquireOp = 2280;

// The values kInputType can hold. The wide type has no value array of its own: IsTyped is false
// for it, and ValueItem matches the shown text against the labels instead.
enum InputKind : int { kStringType = 0, kWideType = 1, kIntegerType = 2, kDoubleType = 3 };

} // namespace

// The chosen item's picture becomes the menu's own; the menu's count as one of its users moves with it.
void ShowBitmap(DBHandle menu, const std::string& image) {
    const auto* shown = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kBitmap));
    // A copy, because the old name is still needed for the drop after Set has replaced the
    // attribute it was read from.
    const std::string before = shown != nullptr ? shown : "";
    if (before == image) {
        return;
    }
    // The new image gains its user before the old one loses its own. Equal names have returned
    // above, so the counts change just when the picture does.
    _ui_image_add_user(image.c_str());
    Set(menu, kBitmap, intptr_t(image.c_str()));
    _ui_image_drop_user(before.c_str());
}

namespace {

int TypeOf(DBHandle menu) {
    return Int(menu, kInputType);
}

const char* Name(DBHandle menu, int attribute) {
    return _ui_attr_name_text(menu, attribute);
}

// The type an attribute belongs to, -1 for every type.
int OwnType(int attribute) {
    switch (attribute) {
    case kInteger:
    case kMinInteger:
    case kMaxInteger:
    case kIntegers:
        return kIntegerType;
    case kDouble:
    case kMinDouble:
    case kMaxDouble:
    case kDoubles:
        return kDoubleType;
    case kString:
    case kStrings:
        return kStringType;
    // Settings shared by the types, such as kDigits, kShowSign and kDoubleFormat, land here, so
    // TypedValidate does not refuse them for the current input type.
    default:
        return -1;
    }
}

double Double(DBHandle menu, int attribute) {
    return _ui_attr_retrieve_double(menu, attribute);
}

void SetDouble(DBHandle menu, int attribute, double value) {
    // The attribute call takes a double through its address, here that of the parameter, whereas
    // integers travel in the word itself.
    _ui_attr_modify(menu, attribute, intptr_t(&value), 0);
}

// Returns a copy, empty when nothing is stored. Editing it changes nothing on the menu until
// StoreDoubles writes it back.
std::vector<double> Doubles(DBHandle menu) {
    const auto* list = static_cast<const double*>(_ui_attr_retrieve_ptr(menu, kDoubles));
    const int count = Count(menu, kDoubles);
    return list != nullptr && count > 0 ? std::vector<double>(list, list + count) : std::vector<double>();
}

// Writes the array alone. The names and labels made from it keep their old texts until
// RebuildItems runs, so an edit of the values has to be followed by that call.
void StoreIntegers(DBHandle menu, const std::vector<int32_t>& list) {
    _ui_attr_modify(menu, kIntegers, intptr_t(list.data()), int(list.size()));
}

void StoreDoubles(DBHandle menu, const std::vector<double>& list) {
    _ui_attr_modify(menu, kDoubles, intptr_t(list.data()), int(list.size()));
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Keeps one character for each UTF-16 unit and turns anything outside ASCII into a question mark,
// so a digit followed by a euro sign becomes "5?".
std::string NarrowText(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        out += c < 128 ? char(c) : '?';
    }
    return out;
}

std::u16string ValueText(DBHandle menu) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(menu, kValue));
    return text != nullptr ? text : u"";
}

// Tells the sub-components that read the attribute on the menu that it changed.
void NotifySubs(DBHandle menu, int attribute) {
    // Walks the positions from kInput to kPopupList, which relies on their being numbered in that
    // order. Absent sub-components, those without a modify_notify method and those lacking the
    // attribute are passed over.
    for (int position = kInput; position <= kPopupList; ++position) {
        const DBHandle sub = Sub(menu, position);
        const ui_inst_methods* methods = sub != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(sub) : nullptr;
        if (methods != nullptr && methods->modify_notify != nullptr && _ui_krn_has_attr(sub, attribute) == 1) {
            methods->modify_notify(sub, attribute);
        }
    }
}

// Sees just the text, so the caller says whether the number is positive. With kShowSign on, 5
// becomes "+5", while 0 gets no sign and a negative number is left as formatted.
std::string Signed(DBHandle menu, std::string text, bool positive) {
    if (Int(menu, kShowSign) != 0 && positive) {
        text.insert(text.begin(), '+');
    }
    return text;
}

// Produces the texts that RebuildItems stores as both names and labels. Numbers go through the
// same formatting as CurrentText, so an item and an equal current value read alike. The wide type
// yields an empty list.
std::vector<std::string> ItemTexts(DBHandle menu) {
    std::vector<std::string> out;
    switch (TypeOf(menu)) {
    case kStringType:
        return Strings(menu, kStrings);
    case kIntegerType:
        for (const int32_t value : Ints(menu, kIntegers)) {
            out.push_back(FormatInteger(menu, value));
        }
        return out;
    case kDoubleType:
        for (const double value : Doubles(menu)) {
            out.push_back(FormatDouble(menu, value));
        }
        return out;
    default:
        return out;
    }
}

// The position of the current value among the items, -1 when it is none of them.
int ValueItem(DBHandle menu) {
    switch (TypeOf(menu)) {
    case kStringType: {
        const auto* value = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kString));
        const std::vector<std::string> list = Strings(menu, kStrings);
        // A string value that was never set is looked up as the empty text. With duplicates the
        // first position wins, here and in the other searches.
        const auto found = std::find(list.begin(), list.end(), std::string(value != nullptr ? value : ""));
        return found != list.end() ? int(found - list.begin()) : -1;
    }
    case kIntegerType: {
        const std::vector<int32_t> list = Ints(menu, kIntegers);
        const auto found = std::find(list.begin(), list.end(), Int(menu, kInteger));
        return found != list.end() ? int(found - list.begin()) : -1;
    }
    case kDoubleType: {
        const std::vector<double> list = Doubles(menu);
        // Doubles are compared exactly: a current value computed as 0.1 + 0.2 does not match an
        // item of 0.3, and counts as a value outside the list.
        const auto found = std::find(list.begin(), list.end(), Double(menu, kDouble));
        return found != list.end() ? int(found - list.begin()) : -1;
    }
    default: {
        std::u16string text = ValueText(menu);
        const std::vector<std::u16string> labels = WideStrings(menu, kLabels);
        for (int i = 0; i < int(labels.size()); ++i) {
            std::u16string label = labels[size_t(i)];
            if (Int(menu, kTruncateLabel) != 0) {
                // Leading blanks are dropped before the comparison. For a label made of blanks
                // alone the search finds nothing and returns npos, so the whole label is erased
                // and it matches an empty value.
                label.erase(0, label.find_first_not_of(u" \t"));
            }
            if (label == text) {
                return i;
            }
        }
        return -1;
    }
    }
}

// The text SyncValue shows when the current value is not one of the items. A missing string and
// the wide type both give an empty text.
std::string CurrentText(DBHandle menu) {
    switch (TypeOf(menu)) {
    case kStringType: {
        const auto* value = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kString));
        return value != nullptr ? value : "";
    }
    case kIntegerType:
        return FormatInteger(menu, Int(menu, kInteger));
    case kDoubleType:
        return FormatDouble(menu, Double(menu, kDouble));
    default:
        return "";
    }
}

// A number is accepted either as an expression or as a plain literal, matching the two ways
// ParseValue reads it. Any text is a valid string; an unknown type accepts nothing.
bool TextIsValid(int type, const std::u16string& text) {
    switch (type) {
    case kIntegerType:
        return expr_is_valid(text.c_str()) != 0 || text_is_integer(text.c_str()) != 0;
    case kDoubleType:
        return expr_is_valid(text.c_str()) != 0 || text_is_real(text.c_str()) != 0;
    case kStringType:
    case kWideType:
        return true;
    default:
        return false;
    }
}

std::u16string InputText(DBHandle menu) {
    if (const DBHandle input = Sub(menu, kInput); input != DB_NULL_HANDLE) {
        // The input is notified before kValue is read, so text it stores on the menu in response
        // is included; reading first would miss it.
        _ui_krn_inquire_notify(input, kValue);
    }
    return ValueText(menu);
}

// Carries both kinds of number as a double, which holds every 32-bit integer exactly. It returns
// -1 without exception, so callers can pass the result straight on.
int Refuse(DBHandle menu, int attribute, double value) {
    if (attribute == kInteger || attribute == kIntegers) {
        _ui_msg_error(UI_MSG_APPLICATION, "Invalid integer value %d for attribute: %s, component: %s", int(value),
                      Name(menu, attribute), Path(menu));
    } else {
        _ui_msg_error(UI_MSG_APPLICATION, "Invalid double value %g for attribute: %s, component: %s", value,
                      Name(menu, attribute), Path(menu));
    }
    return -1;
}

// The two limits may come in either order and both belong to the range: 5 lies within 10 and 0,
// and so does 10.
bool InBounds(double value, double a, double b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// The typed text read when it is valid for the type, a warning beep when it is not.
void ParseIfValid(DBHandle menu) {
    // The text is fetched once and handed on, so what was checked is what gets parsed. On the beep
    // path k_ValueChanged stays as it was, because it is ParseValue that clears it.
    const std::u16string text = InputText(menu);
    if (TextIsValid(TypeOf(menu), text)) {
        ParseValue(menu, &text);
    } else {
        _ui_sound_beep(1);
    }
}

} // namespace

bool IsTyped(DBHandle menu) {
    const int type = TypeOf(menu);
    return type == kStringType || type == kIntegerType || type == kDoubleType;
}

int32_t ClampInteger(DBHandle menu, int32_t value) {
    const int32_t low = std::min(Int(menu, kMinInteger), Int(menu, kMaxInteger));
    const int32_t high = std::max(Int(menu, kMinInteger), Int(menu, kMaxInteger));
    // Equal limits mean no limit: with 0 and 0 a value of 250 stays 250. Limits given as 10 and 0
    // are put in order first, so 25 becomes 10.
    return low == high ? value : std::clamp(value, low, high);
}

double ClampDouble(DBHandle menu, double value) {
    const double low = std::min(Double(menu, kMinDouble), Double(menu, kMaxDouble));
    const double high = std::max(Double(menu, kMinDouble), Double(menu, kMaxDouble));
    return low == high ? value : std::clamp(value, low, high);
}

std::string FormatInteger(DBHandle menu, int32_t value) {
    return Signed(menu, number_format_integer(Int(menu, kDigits), value), value > 0);
}

std::string FormatDouble(DBHandle menu, double value) {
    const auto* format = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kDoubleFormat));
    return Signed(menu, number_format_double(format != nullptr ? format : "", Int(menu, kDigits), value), value > 0);
}

// Turns typed text into the value attribute of the current type. Pass the text when it is already
// at hand; a null pointer makes it ask the input component. The value is written with Set or
// SetDouble, and the selection and shown text are left for SyncValue to bring in line.
void ParseValue(DBHandle menu, const std::u16string* given) {
    std::u16string text = given != nullptr ? *given : InputText(menu);
    // Only the first line counts. Without a newline, find returns npos and substr keeps the whole
    // text.
    text = text.substr(0, text.find(u'\n'));
    switch (TypeOf(menu)) {
    case kStringType: {
        const std::string narrow = NarrowText(text);
        Set(menu, kString, intptr_t(narrow.c_str()));
        break;
    }
    case kIntegerType: {
        double evaluated = 0;
        // Starts from the stored value, which is then the fallback handed to number_read_integer
        // when the text is not an expression.
        int32_t value = Int(menu, kInteger);
        if (expr_evaluate_number(text.c_str(), &evaluated) != 0) {
            const double rounded = std::round(evaluated); // half away from zero
            // The limit is applied while the number is still a double, because converting one
            // outside the int32_t range is undefined. So 2.5 becomes 3 and -2.5 becomes -3, and a
            // huge result stops at kFieldIntegerLimit. The menu's own bounds are applied further
            // down.
            value = int32_t(std::clamp(rounded, -double(kFieldIntegerLimit), double(kFieldIntegerLimit)));
        } else {
            number_read_integer(text.c_str(), &value);
        }
        Set(menu, kInteger, ClampInteger(menu, value));
        break;
    }
    case kDoubleType: {
        double value = Double(menu, kDouble);
        if (expr_evaluate_number(text.c_str(), &value) == 0) {
            const std::string narrow = NarrowText(text);
            char* end = nullptr;
            const double read = std::strtod(narrow.c_str(), &end);
            // strtod leaves end at the start when it read no number, and then the value is not
            // replaced. Text with a numeric start counts up to the first foreign character:
            // "12abc" reads as 12 if the expression evaluator refused it.
            if (end != narrow.c_str()) {
                value = read;
            }
        }
        SetDouble(menu, kDouble, ClampDouble(menu, value));
        break;
    }
    default:
        break;
    }
    // Marks the typed text as read, whatever the type. TypedValidate and TypedBeforeInquire test
    // this attribute to decide whether text is still waiting.
    Set(menu, k_ValueChanged, 0);
}

// Brings the selection or the shown text in line with the stored value. A value that is one of the
// items selects that item by name; any other typed value is written out as text. notify chooses
// between a full modify of the selection and a quiet store.
void SyncValue(DBHandle menu, bool notify) {
    const int item = ValueItem(menu);
    // The position was counted in the value array or the labels, not in kNames, so it is checked
    // against the item count before it indexes the names.
    if (item >= 0 && item < ItemCount(menu)) {
        const std::string name = Strings(menu, kNames)[size_t(item)];
        if (notify) {
            const char* names[] = {name.c_str()};
            // Goes through the kernel's modify, so the class reacts to the new selection just as
            // it does to one set from outside.
            _ui_krn_modify(menu, k_SelectedNames, 1, names, 0);
        } else {
            // The quiet store starts none of the class's own handling, so the picture is updated
            // by hand, provided the image list reaches this item.
            StoreStrings(menu, k_SelectedNames, {name});
            if (const std::vector<std::string> images = Strings(menu, kItemImage); item < int(images.size())) {
                ShowBitmap(menu, images[size_t(item)]);
            }
        }
        return;
    }
    if (!IsTyped(menu)) {
        return;
    }
    const std::u16string text = Wide(CurrentText(menu));
    // Writes and notifies just on a real difference, which spares the sub-components a needless
    // update.
    if (text != ValueText(menu)) {
        Set(menu, kValue, intptr_t(text.c_str()));
        NotifySubs(menu, kValue);
    }
}

// Regenerates the names and labels from the typed values, then tells the sub-components. Call it
// after any change to the value array or to the number format. It also empties the selection, so a
// caller that wants one has to set it again afterwards.
void RebuildItems(DBHandle menu) {
    if (!IsTyped(menu)) {
        return;
    }
    const std::vector<std::string> names = ItemTexts(menu);
    std::vector<std::u16string> labels;
    for (const std::string& name : names) {
        labels.push_back(Wide(name));
    }
    StoreStrings(menu, kNames, names);
    // Taken once labels is complete: a vector that grows moves its strings, which would leave
    // earlier pointers dangling.
    std::vector<const char16_t*> pointers;
    for (const std::u16string& label : labels) {
        pointers.push_back(label.c_str());
    }
    _ui_attr_modify(menu, kLabels, intptr_t(pointers.data()), int(pointers.size()));
    _ui_forget_names(menu);
    NotifySubs(menu, kNames);
    NotifySubs(menu, kLabels);
    // The old selected name may no longer exist once the texts have changed. Move puts it back
    // itself, and TypedPostModify calls SyncValue after a format change for the same end.
    StoreStrings(menu, k_SelectedNames, {});
    PostModify(menu, kLabels);
}

// Decides whether a new attribute value is acceptable: 0 accepts, -1 refuses after a message. How
// value is read depends on the attribute: the integer itself, the address of a double, or the
// address of an array with count entries.
int TypedValidate(DBHandle menu, int attribute, intptr_t value, int count) {
    const int own = OwnType(attribute);
    if (own >= 0 && own != TypeOf(menu)) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Attribute: %s cannot be modified for the current input type for component: %s",
                      Name(menu, attribute), Path(menu));
        return -1;
    }
    int result = 0;
    switch (attribute) {
    case kInteger:
        // The word is cut to 32 bits before the test, so the number checked is the integer it
        // carries. Both limits are inclusive and may be stored in either order.
        if (!InBounds(double(int32_t(value)), Int(menu, kMinInteger), Int(menu, kMaxInteger))) {
            return Refuse(menu, attribute, double(int32_t(value)));
        }
        return 0;
    case kDouble: {
        // A null address is treated as 0.0, which then has to pass the bounds like any other
        // number.
        const double d = value != 0 ? *reinterpret_cast<const double*>(value) : 0.0;
        return InBounds(d, Double(menu, kMinDouble), Double(menu, kMaxDouble)) ? 0 : Refuse(menu, attribute, d);
    }
    case kMinInteger:
    case kMaxInteger:
        // Compared with the opposite limit as stored now. Just equality is refused: with a maximum
        // of 10, a minimum of 20 is accepted, because the clamping and range checks sort the two
        // limits themselves.
        if (int32_t(value) == Int(menu, attribute == kMinInteger ? kMaxInteger : kMinInteger)) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          attribute == kMinInteger
                              ? "Cannot set the minimum value to be the same as the maximum value: %s"
                              : "Cannot set the maximum value to be the same as the minimum value: %s",
                          Path(menu));
            return -1;
        }
        break;
    case kMinDouble:
    case kMaxDouble: {
        const double d = value != 0 ? *reinterpret_cast<const double*>(value) : 0.0;
        if (d == Double(menu, attribute == kMinDouble ? kMaxDouble : kMinDouble)) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          attribute == kMinDouble
                              ? "Cannot set the minimum value to be the same as the maximum value: %s"
                              : "Cannot set the maximum value to be the same as the minimum value: %s",
                          Path(menu));
            return -1;
        }
        break;
    }
    case kIntegers: {
        const auto* list = reinterpret_cast<const int32_t*>(value);
        // The loop goes on after a bad entry, so each one gets its message, and a single refusal
        // makes the whole array fail. A null list is accepted as it stands.
        for (int i = 0; list != nullptr && i < count; ++i) {
            if (!InBounds(list[i], Int(menu, kMinInteger), Int(menu, kMaxInteger))) {
                result = Refuse(menu, attribute, list[i]);
            }
        }
        return result;
    }
    case kDoubles: {
        const auto* list = reinterpret_cast<const double*>(value);
        for (int i = 0; list != nullptr && i < count; ++i) {
            if (!InBounds(list[i], Double(menu, kMinDouble), Double(menu, kMaxDouble))) {
                result = Refuse(menu, attribute, list[i]);
            }
        }
        return result;
    }
    case kStrings: {
        const auto* list = reinterpret_cast<const char* const*>(value);
        for (int i = 0; i < count; ++i) {
            // A null array with a positive count is refused too, with one message for each entry;
            // a count of 0 passes whatever the pointer.
            if (list == nullptr || list[i] == nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "Invalid NULL string value for attribute: %s, component: %s",
                              Name(menu, attribute), Path(menu));
                result = -1;
            }
        }
        return result;
    }
    case kDoubleFormat: {
        const auto* format = reinterpret_cast<const char*>(value);
        // Tries the format on 0.0 with the current digits; an empty result is how an unusable
        // format shows itself.
        if (number_format_double(format != nullptr ? format : "", Int(menu, kDigits), 0.0).empty()) {
            _ui_msg_error(UI_MSG_APPLICATION, "Invalid value '%s' given for attribute: %s, component: %s",
                          format != nullptr ? format : "", Name(menu, attribute), Path(menu));
            return -1;
        }
        break;
    }
    case kDigits:
        break;
    default:
        return 0;
    }
    // Reached for the limits, the digits and the format once they have passed their checks. Text
    // still waiting is read now, under the settings stored so far, since the new setting could
    // change how it is read or limited.
    if (Int(menu, k_ValueChanged) != 0 && IsTyped(menu)) {
        ParseIfValid(menu);
    }
    return 0;
}

// Carries out what follows from a stored attribute. True means the attribute was dealt with here;
// false leaves it to the caller.
bool TypedPostModify(DBHandle menu, int attribute) {
    switch (attribute) {
    case kIntegers:
    case kDoubles:
    case kStrings:
        RebuildItems(menu);
        return true;
    case kInteger:
    case kString:
    case kDouble:
    case kDigits:
    case kDoubleFormat:
    case kShowSign:
        if (attribute == kDigits || attribute == kDoubleFormat || attribute == kShowSign) {
            // The format changes every item's text, so the items are rebuilt first. That empties
            // the selection, and the SyncValue below then selects or shows the current value
            // again.
            RebuildItems(menu);
        }
        SyncValue(menu, true);
        if (IsTyped(menu)) {
            // Reads the shown text back into the value. It has to follow SyncValue: before it, the
            // text could still belong to the previous value and would overwrite the new one.
            ParseValue(menu, nullptr);
        }
        return true;
    case kMinInteger:
    case kMaxInteger:
        // A new limit pulls the current value inside: with limits 0 and 40, a stored 50 becomes
        // 40. The items of the list are not clamped here.
        Set(menu, kInteger, ClampInteger(menu, Int(menu, kInteger)));
        SyncValue(menu, true);
        return true;
    case kMinDouble:
    case kMaxDouble:
        SetDouble(menu, kDouble, ClampDouble(menu, Double(menu, kDouble)));
        SyncValue(menu, true);
        return true;
    case kInputType:
        // After a change of type the text on show is read as a value of the new type. If it does
        // not fit, the new type's stored value stays, without the beep that ParseIfValid would
        // give.
        if (const std::u16string text = ValueText(menu); IsTyped(menu) && TextIsValid(TypeOf(menu), text)) {
            ParseValue(menu, &text);
        }
        return true;
    default:
        return false;
    }
}

void TypedBeforeInquire(DBHandle menu, int attribute) {
    const int own = OwnType(attribute);
    // Acts just for the value attribute of the current type, and just while typed text is waiting;
    // an inquiry about anything else returns at once.
    if ((attribute != kInteger && attribute != kString && attribute != kDouble) || own != TypeOf(menu) ||
        Int(menu, k_ValueChanged) == 0) {
        return;
    }
    // Reads the waiting text so that the inquiry returns what was typed. If the text is invalid
    // the stored value stands, and SyncValue then works from that value.
    ParseIfValid(menu);
    SyncValue(menu, true);
}

// Pulls the current value and the items inside the limits instead of refusing them as
// TypedValidate does. Strings have no limits and are left alone. The items' names and labels are
// not regenerated here.
void TypedResourceChecks(DBHandle menu) {
    if (TypeOf(menu) == kIntegerType) {
        Set(menu, kInteger, ClampInteger(menu, Int(menu, kInteger)));
        std::vector<int32_t> list = Ints(menu, kIntegers);
        for (int32_t& value : list) {
            value = ClampInteger(menu, value);
        }
        StoreIntegers(menu, list);
    } else if (TypeOf(menu) == kDoubleType) {
        SetDouble(menu, kDouble, ClampDouble(menu, Double(menu, kDouble)));
        std::vector<double> list = Doubles(menu);
        for (double& value : list) {
            value = ClampDouble(menu, value);
        }
        StoreDoubles(menu, list);
    }
}

namespace {

// The three value arrays behind one interface: their size, a value read from the arguments, finding
// it, and inserting and removing by position.
struct TypedArray {
    int type;

    // The size is taken from the value array itself, so after an insert or erase it already counts
    // the change, before RebuildItems has renewed the names.
    int Size(DBHandle menu) const {
        return Count(menu, type == kIntegerType ? kIntegers : type == kDoubleType ? kDoubles : kStrings);
    }
};

// The order is part of the operation numbering: Decode takes the remainder of a division by ten as
// the enumerator, so adding or moving an entry in the middle would redirect operations.
enum Family { kInsertOne, kInsertOneByIndex, kInsertMany, kInsertManyByIndex, kMoveMany, kMoveManyByIndex,
              kDeleteOne, kDeleteOneByIndex, kDeleteMany, kDeleteManyByIndex };

bool Decode(int operation, int* type, int* family) {
    if (operation >= 2396 && operation <= 2425) {
        // Each type owns ten consecutive numbers: integers, then doubles, then strings. For 2417
        // the offset is 21, giving block 2, the strings, and family 1, which is kInsertOneByIndex.
        const int block = (operation - 2396) / 10;
        *type = block == 0 ? kIntegerType : block == 1 ? kDoubleType : kStringType;
        *family = (operation - 2396) % 10;
        return true;
    }
    return false;
}

// A value of the type as the arguments carry it, kept as text, integer or double.
struct Value {
    int32_t integer = 0;
    double real = 0;
    std::string text;
    // Tells a null pointer apart from an empty text, since text is empty for both; InBoundsFor
    // refuses the null one.
    bool null = false;
};

// Takes exactly one argument, in the form the type calls for. Each call moves the argument list
// on, so the order of calls has to follow the order in which the caller passed the values.
Value NextValue(int type, ui_krn_args* args) {
    Value v;
    if (type == kIntegerType) {
        v.integer = args->next_int();
    } else if (type == kDoubleType) {
        v.real = args->next_double();
    } else {
        const auto* text = static_cast<const char*>(args->next_pointer());
        v.null = text == nullptr;
        v.text = text != nullptr ? text : "";
    }
    return v;
}

std::vector<Value> ArrayValues(int type, const void* array, int count) {
    // A negative count gives an empty list, and the loop then does not run, so array may be null
    // for any count that is not positive.
    std::vector<Value> out(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        if (type == kIntegerType) {
            out[size_t(i)].integer = static_cast<const int32_t*>(array)[i];
        } else if (type == kDoubleType) {
            out[size_t(i)].real = static_cast<const double*>(array)[i];
        } else {
            const char* text = static_cast<const char* const*>(array)[i];
            out[size_t(i)].null = text == nullptr;
            out[size_t(i)].text = text != nullptr ? text : "";
        }
    }
    return out;
}

// Gives the first position holding exactly this value, or -1. Callers use the -1 directly: as no
// reference for inserts and moves, and as a position that Delete, Move and TypedOperation refuse.
int Find(DBHandle menu, int type, const Value& v) {
    if (type == kIntegerType) {
        const std::vector<int32_t> list = Ints(menu, kIntegers);
        const auto at = std::find(list.begin(), list.end(), v.integer);
        return at != list.end() ? int(at - list.begin()) : -1;
    }
    if (type == kDoubleType) {
        const std::vector<double> list = Doubles(menu);
        const auto at = std::find(list.begin(), list.end(), v.real);
        return at != list.end() ? int(at - list.begin()) : -1;
    }
    const std::vector<std::string> list = Strings(menu, kStrings);
    const auto at = std::find(list.begin(), list.end(), v.text);
    return at != list.end() ? int(at - list.begin()) : -1;
}

// at may run from 0 to the current size, the size meaning the end; Insert clamps it beforehand.
// The list is copied out, extended and stored whole, so the new values keep their given order.
void InsertAt(DBHandle menu, int type, int at, const std::vector<Value>& values) {
    if (type == kIntegerType) {
        std::vector<int32_t> list = Ints(menu, kIntegers);
        std::vector<int32_t> add;
        for (const Value& v : values) {
            add.push_back(v.integer);
        }
        list.insert(list.begin() + at, add.begin(), add.end());
        StoreIntegers(menu, list);
    } else if (type == kDoubleType) {
        std::vector<double> list = Doubles(menu);
        std::vector<double> add;
        for (const Value& v : values) {
            add.push_back(v.real);
        }
        list.insert(list.begin() + at, add.begin(), add.end());
        StoreDoubles(menu, list);
    } else {
        std::vector<std::string> list = Strings(menu, kStrings);
        std::vector<std::string> add;
        for (const Value& v : values) {
            add.push_back(v.text);
        }
        list.insert(list.begin() + at, add.begin(), add.end());
        StoreStrings(menu, kStrings, list);
    }
}

void EraseAt(DBHandle menu, int type, const std::vector<int>& sorted) {
    const auto erase = [&](auto list) {
        // Works from the back so that each erase leaves the earlier positions valid: removing 1
        // and 3 from a, b, c, d takes d first, then b. The positions must be ascending and
        // distinct, which Delete has ensured.
        for (auto p = sorted.rbegin(); p != sorted.rend(); ++p) {
            list.erase(list.begin() + *p);
        }
        return list;
    };
    if (type == kIntegerType) {
        StoreIntegers(menu, erase(Ints(menu, kIntegers)));
    } else if (type == kDoubleType) {
        StoreDoubles(menu, erase(Doubles(menu)));
    } else {
        StoreStrings(menu, kStrings, erase(Strings(menu, kStrings)));
    }
}

bool InBoundsFor(DBHandle menu, int type, const Value& v) {
    if (type == kIntegerType) {
        return InBounds(v.integer, Int(menu, kMinInteger), Int(menu, kMaxInteger));
    }
    if (type == kDoubleType) {
        return InBounds(v.real, Double(menu, kMinDouble), Double(menu, kMaxDouble));
    }
    // Strings have no range; a null pointer is the one thing refused for them.
    return !v.null;
}

// Declared ahead because Insert needs it before its definition further down.
bool ItemAttribute(int attribute);
constexpr int kItemIndexModify = 2279;

// The per-item arrays an insert may give entries of, one per new value.
bool PerItemArray(int attribute) {
    return attribute == kItemHelpText || attribute == kItemForegroundColors ||
           attribute == kItemBackgroundColors || attribute == k_ItemUserData;
}

// Inserts the given entries (or the defaults: empty text, no data, -1) into each per-item array that
// ran parallel to the values before.
void InsertEntries(DBHandle menu, int at, int count, int old_size,
                   const std::vector<std::pair<int, const void*>>& given) {
    const auto entries_of = [&](int attribute) -> const void* {
        for (const auto& [id, entries] : given) {
            if (id == attribute) {
                return entries;
            }
        }
        return nullptr;
    };
    // An array takes part just when it held one entry for each old value. One that is unset or of
    // another length is not parallel to the items and stays as it is.
    if (Count(menu, kItemHelpText) == old_size && old_size > 0) {
        std::vector<std::u16string> texts = WideStrings(menu, kItemHelpText);
        const auto* added = static_cast<const char16_t* const*>(entries_of(kItemHelpText));
        for (int i = 0; i < count; ++i) {
            // Adding i keeps the new entries in order: at position 2, two entries land at 2 and 3.
            // A null entry becomes an empty text.
            texts.insert(texts.begin() + at + i, added != nullptr && added[i] != nullptr ? added[i] : u"");
        }
        // Collected after the last insertion, since inserting moves the strings these pointers
        // refer to.
        std::vector<const char16_t*> pointers;
        for (const std::u16string& text : texts) {
            pointers.push_back(text.c_str());
        }
        _ui_attr_modify(menu, kItemHelpText, intptr_t(pointers.data()), int(pointers.size()));
    }
    for (const int32_t array : {kItemForegroundColors, kItemBackgroundColors}) {
        if (Count(menu, array) == old_size && old_size > 0) {
            std::vector<int32_t> list = Ints(menu, array);
            const auto* added = static_cast<const int32_t*>(entries_of(array));
            for (int i = 0; i < count; ++i) {
                list.insert(list.begin() + at + i, added != nullptr ? added[i] : -1);
            }
            _ui_attr_modify(menu, array, intptr_t(list.data()), int(list.size()));
        }
    }
    if (Count(menu, k_ItemUserData) == old_size && old_size > 0) {
        const auto* data = static_cast<void* const*>(_ui_attr_retrieve_ptr(menu, k_ItemUserData));
        // Copied out of the attribute's storage before the attribute is modified; old_size is a
        // valid length because it has just been compared with the count.
        std::vector<void*> list(data, data + old_size);
        const auto* added = static_cast<void* const*>(entries_of(k_ItemUserData));
        for (int i = 0; i < count; ++i) {
            list.insert(list.begin() + at + i, added != nullptr ? added[i] : nullptr);
        }
        _ui_attr_modify(menu, k_ItemUserData, intptr_t(list.data()), int(list.size()));
    }
}

// Adds new values beside a reference position, with optional item settings read from args up to a
// 0. Every check on the values and the whole argument list comes before the first change, so a
// refusal up to that point leaves the menu untouched.
int Insert(DBHandle menu, int type, int reference, std::vector<Value> values, ui_krn_args* args) {
    for (const Value& v : values) {
        if (!InBoundsFor(menu, type, v)) {
            return -1;
        }
        // A value may occur once, because operations by value find their item through Find, which
        // stops at the first match.
        if (Find(menu, type, v) >= 0) {
            return -1;
        }
    }
    for (size_t i = 0; i < values.size(); ++i) {
        for (size_t j = i + 1; j < values.size(); ++j) {
            // All three fields can be compared whatever the type: those the type does not use hold
            // the same defaults in both values.
            if (values[i].integer == values[j].integer && values[i].real == values[j].real &&
                values[i].text == values[j].text) {
                return -1;
            }
        }
    }
    // Inserts go after the reference unless k_RelativePlacement says 0, which puts them before it.
    int after = 1;
    std::vector<std::pair<int, const void*>> entries;
    std::vector<std::pair<int, intptr_t>> later;
    for (int attribute = args->next_int(); attribute != 0; attribute = args->next_int()) {
        if (attribute == k_RelativePlacement) {
            after = args->next_int();
        } else if (PerItemArray(attribute)) {
            const int count = args->next_int();
            const void* list = args->next_pointer();
            // A per-item array must have exactly one entry for each new value; InsertEntries
            // relies on this when it indexes the array without a count.
            if (count != int(values.size()) || list == nullptr) {
                return -1;
            }
            entries.emplace_back(attribute, list);
        } else if (values.size() == 1 && ItemAttribute(attribute)) {
            later.emplace_back(attribute, attribute == kHelpText || attribute == k_UserData ? args->next_word()
                                                                                            : args->next_int());
        } else {
            _ui_msg_error(UI_MSG_APPLICATION, "OptionMenu InsertValues: Cannot modify %s", Name(menu, attribute));
            return -1;
        }
    }
    const int size = TypedArray{type}.Size(menu);
    // With three items and reference 1, the new value goes to 2 when placed after and to 1 when
    // placed before. Without a reference (-1), after means the start, 0, and before means the end,
    // 3.
    int at = after != 0 ? reference + 1 : (reference < 0 ? size : reference);
    // A reference beyond the list ends up at its end: with three items, 9 becomes 3.
    at = std::clamp(at, 0, size);
    InsertAt(menu, type, at, values);
    // Gets the size from before the insert, since the per-item arrays still have that length and
    // are recognised by it.
    InsertEntries(menu, at, int(values.size()), size, entries);
    RebuildItems(menu);
    for (const auto& [attribute, word] : later) {
        // Builds the argument list that the item modify reads: position, attribute, its value, and
        // a 0 that ends the pairs. It runs after RebuildItems, when the new item has its name and
        // label.
        const intptr_t words[] = {at, attribute, word, 0};
        ui_krn_args item_args(words);
        bool handled = false;
        ItemOperation(menu, kItemIndexModify, &item_args, &handled);
    }
    return 0;
}

int Delete(DBHandle menu, int type, std::vector<int> positions) {
    // Sorting brings repeats next to each other for the check below and gives EraseAt the
    // ascending order it needs.
    std::sort(positions.begin(), positions.end());
    const int size = TypedArray{type}.Size(menu);
    for (size_t i = 0; i < positions.size(); ++i) {
        // Refuses the whole request before anything is removed. This also catches a value that is
        // no item, which Find reports as -1.
        if (positions[i] < 0 || positions[i] >= size || (i > 0 && positions[i] == positions[i - 1])) {
            return -1;
        }
    }
    // The drop-down list removes the items with their per-item data first.
    std::vector<int32_t> items(positions.begin(), positions.end());
    const intptr_t words[] = {intptr_t(items.size()), intptr_t(items.data())};
    ui_krn_args delete_args(words);
    bool handled = false;
    ItemOperation(menu, kDeleteItemsByIndexOp, &delete_args, &handled);
    EraseAt(menu, type, positions);
    RebuildItems(menu);
    return 0;
}

// A list in the new order of its old positions.
template <typename T> std::vector<T> Reordered(const std::vector<T>& list, const std::vector<int>& order) {
    std::vector<T> out;
    for (const int old : order) {
        out.push_back(list[size_t(old)]);
    }
    return out;
}

void StoreTypedOrder(DBHandle menu, int type, const std::vector<int>& order) {
    if (type == kIntegerType) {
        StoreIntegers(menu, Reordered(Ints(menu, kIntegers), order));
    } else if (type == kDoubleType) {
        StoreDoubles(menu, Reordered(Doubles(menu), order));
    } else {
        StoreStrings(menu, kStrings, Reordered(Strings(menu, kStrings), order));
    }
}

// The moved values go after the value at the reference (clamped to the last one), or to the start
// when there is none or it moves itself; their per-item data moves with them.
int Move(DBHandle menu, int type, int reference, std::vector<int> moved) {
    const int size = TypedArray{type}.Size(menu);
    std::vector<bool> moving(size_t(size), false);
    for (const int at : moved) {
        // Positions outside the list, including the -1 for a value that is no item, and repeats
        // are refused before anything changes.
        if (at < 0 || at >= size || moving[size_t(at)]) {
            return -1;
        }
        moving[size_t(at)] = true;
    }
    if (reference >= size) {
        reference = size - 1;
    }
    // Starts with the items that stay, in their old order, and fits the moved ones in as a block.
    // With five items, reference 3 and 0 and 1 moved, the rest is 2, 3, 4 and the result is 2, 3,
    // 0, 1, 4.
    std::vector<int> order;
    for (int i = 0; i < size; ++i) {
        if (!moving[size_t(i)]) {
            order.push_back(i);
        }
    }
    size_t at = 0;
    if (reference >= 0 && !moving[size_t(reference)]) {
        // The place is looked up among the remaining items, because taking out the moved ones has
        // shifted the reference.
        at = size_t(std::find(order.begin(), order.end(), reference) - order.begin()) + 1;
    }
    // The moved items keep the order in which they were given, which need not be ascending.
    order.insert(order.begin() + std::ptrdiff_t(at), moved.begin(), moved.end());
    // A move changes no value: the chosen item stays chosen, as in a list that reorders its items.
    const std::vector<std::string> selected = Strings(menu, k_SelectedNames);
    StoreTypedOrder(menu, type, order);
    // The drop-down list moves its items with their per-item data: after the reference, or to the
    // start when there is none or it moves itself, as the values went.
    std::vector<int32_t> old_positions(moved.begin(), moved.end());
    const int list_reference = reference >= 0 && !moving[size_t(reference)] ? reference : -1;
    const intptr_t words[] = {intptr_t(list_reference), intptr_t(old_positions.size()),
                              intptr_t(old_positions.data())};
    ui_krn_args move_args(words);
    bool handled = false;
    ItemOperation(menu, kMoveItemsByIndexOp, &move_args, &handled);
    RebuildItems(menu);
    // RebuildItems has emptied the selection, so the name saved above is selected again, provided
    // it is still among the names.
    if (selected.size() == 1 && _ui_name_to_index(menu, kNames, selected[0].c_str()) >= 0) {
        const char* names[] = {selected[0].c_str()};
        _ui_krn_modify(menu, k_SelectedNames, 1, names, 0);
    }
    return 0;
}

int ValueAttribute(int type) {
    return type == kIntegerType ? kInteger : type == kDoubleType ? kDouble : kString;
}

// The item attributes a value modify hands to the drop-down list's item modify.
bool ItemAttribute(int attribute) {
    switch (attribute) {
    case kSensitive:
    case kForegroundColor:
    case kBackgroundColor:
    case k_Selected:
    case kHelpText:
    case k_HelpTextMsgID:
    case k_UserData:
        return true;
    default:
        return false;
    }
}

// Needs a valid position, which TypedOperation has checked. It changes the value array alone;
// ValueModify rebuilds the names afterwards.
void ReplaceAt(DBHandle menu, int type, int at, const Value& v) {
    if (type == kIntegerType) {
        std::vector<int32_t> list = Ints(menu, kIntegers);
        list[size_t(at)] = v.integer;
        StoreIntegers(menu, list);
    } else if (type == kDoubleType) {
        std::vector<double> list = Doubles(menu);
        list[size_t(at)] = v.real;
        StoreDoubles(menu, list);
    } else {
        std::vector<std::string> list = Strings(menu, kStrings);
        list[size_t(at)] = v.text;
        StoreStrings(menu, kStrings, list);
    }
}

// Tells whether the value already stands at this position. ValueModify has refused values held by
// another item, so a false answer there means the value is new to the list.
bool SameValue(DBHandle menu, int type, int at, const Value& v) {
    return Find(menu, type, v) == at;
}

// The pairs are all checked first; a list with any pair refused changes nothing.
int ValueModify(DBHandle menu, int type, int at, ui_krn_args* args) {
    struct Pair {
        int attribute;
        Value value;
        intptr_t word = 0;
    };
    std::vector<Pair> pairs;
    for (int attribute = args->next_int(); attribute != 0; attribute = args->next_int()) {
        Pair pair{attribute, {}};
        if (attribute == ValueAttribute(type)) {
            pair.value = NextValue(type, args);
            const int owner = Find(menu, type, pair.value);
            // An item may be given the value it already has, but not one that another item holds.
            // Values out of bounds and empty strings are refused as well.
            if ((owner >= 0 && owner != at) || !InBoundsFor(menu, type, pair.value) ||
                (type == kStringType && pair.value.text.empty())) {
                return -1;
            }
        } else if (ItemAttribute(attribute)) {
            // Texts and data come as words, the rest as ints.
            pair.word = attribute == kHelpText || attribute == k_UserData ? args->next_word() : args->next_int();
        } else {
            return -1;
        }
        pairs.push_back(pair);
    }
    // The rebuild is done once after all pairs, and skipped when no value changed, since it would
    // empty the selection for nothing.
    bool regenerate = false;
    for (const Pair& pair : pairs) {
        if (pair.attribute == ValueAttribute(type)) {
            if (!SameValue(menu, type, at, pair.value)) {
                ReplaceAt(menu, type, at, pair.value);
                regenerate = true;
            }
            continue;
        }
        const intptr_t words[] = {at, pair.attribute, pair.word, 0};
        ui_krn_args item_args(words);
        bool handled = false;
        if (ItemOperation(menu, kItemIndexModifyOp, &item_args, &handled) != 0) {
            return -1;
        }
    }
    if (regenerate) {
        RebuildItems(menu);
    }
    return 0;
}

// Reads pairs of an attribute and the address for its answer, up to a 0. The item's own value is
// answered from the typed array, anything else by the drop-down list. retrieve adds the hand-over
// of returned texts at the end.
int ValueInquire(DBHandle menu, int type, int at, ui_krn_args* args, bool retrieve) {
    std::vector<intptr_t> returned;
    for (int attribute = args->next_int(); attribute != 0; attribute = args->next_int()) {
        void* place = args->next_pointer();
        if (place == nullptr) {
            return -1;
        }
        if (const int data_type = _ui_attr_data_type(attribute); retrieve && (data_type == 3 || data_type == 4)) {
            returned.push_back(attribute);
            returned.push_back(intptr_t(place));
        }
        if (attribute == ValueAttribute(type)) {
            if (type == kIntegerType) {
                *static_cast<int32_t*>(place) = Ints(menu, kIntegers)[size_t(at)];
            } else if (type == kDoubleType) {
                *static_cast<double*>(place) = Doubles(menu)[size_t(at)];
            } else {
                const std::string text = Strings(menu, kStrings)[size_t(at)];
                // The answer needs memory that outlives the local string. The extra byte is for
                // the closing zero: "abc" takes 4 bytes.
                auto* copy = static_cast<char*>(getmem(int32_t(text.size() + 1)));
                std::memcpy(copy, text.c_str(), text.size() + 1);
                *static_cast<char**>(place) = copy;
            }
            continue;
        }
        // Attributes tied to a type, such as kMinInteger or kStrings, describe the whole menu and
        // not one item, so they are refused here.
        if (OwnType(attribute) >= 0) {
            return -1;
        }
        // The caller's address is passed along, so the item inquire writes its answer straight to
        // it.
        const intptr_t words[] = {at, attribute, intptr_t(place), 0};
        ui_krn_args item_args(words);
        bool handled = false;
        if (ItemOperation(menu, kItemIndexInquireOp, &item_args, &handled) != 0) {
            return -1;
        }
    }
    if (retrieve) {
        // The kernel owns the returned texts of a retrieval and frees them with its frame.
        returned.push_back(0);
        _ui_krn_scan_arg_list(returned.data());
    }
    return 0;
}

} // namespace

namespace {

// The count and the positions, or values turned into positions (-1 for one that is no item); false
// for a count the values cannot hold.
bool PositionsOf(DBHandle menu, int type, bool by_index, ui_krn_args* args, std::vector<int>* positions) {
    const int count = args->next_int();
    const void* array = args->next_pointer();
    // More entries than there are items would have to contain a repeat or a stranger, so the count
    // is refused before the array is read. A count of 0 is fine with a null array.
    if (count < 0 || (count > 0 && array == nullptr) || count > TypedArray{type}.Size(menu)) {
        return false;
    }
    if (by_index) {
        positions->assign(static_cast<const int32_t*>(array), static_cast<const int32_t*>(array) + count);
    } else {
        for (const Value& v : ArrayValues(type, array, count)) {
            positions->push_back(Find(menu, type, v));
        }
    }
    return true;
}

} // namespace

// Runs the operations on typed values. handled tells the caller whether the number belongs here;
// if not, no argument has been consumed and the result is 0. A number that belongs here while the
// menu has another input type is refused with a message, also before any argument is read.
int TypedOperation(DBHandle menu, int operation, ui_krn_args* args, bool* handled) {
    int type = 0;
    int family = 0;
    // value_modify, value_index_modify, value_inquire, value_index_inquire for each type in turn.
    if (operation >= 2426 && operation <= 2443) {
        // Six numbers for each type: 2435 has the offset 9, so block 1, the doubles, and form 3,
        // an inquiry by index. Even forms name the item by value and odd ones by position; forms 0
        // and 1 modify, 2 and 3 inquire, 4 and 5 retrieve.
        const int block = (operation - 2426) / 6;
        const int form = (operation - 2426) % 6;
        type = block == 0 ? kIntegerType : block == 1 ? kDoubleType : kStringType;
        *handled = true;
        if (TypeOf(menu) != type) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "Attribute: %s cannot be modified for the current input type for component: %s",
                          Name(menu, ValueAttribute(type)), Path(menu));
            return -1;
        }
        const int at = form % 2 == 0 ? Find(menu, type, NextValue(type, args)) : args->next_int();
        // One test covers both ways of naming the item: a value that was not found is -1, and a
        // given position may be out of range. The functions called next index the arrays without
        // checking.
        if (at < 0 || at >= TypedArray{type}.Size(menu)) {
            return -1;
        }
        return form < 2 ? ValueModify(menu, type, at, args) : ValueInquire(menu, type, at, args, form >= 4);
    }
    *handled = Decode(operation, &type, &family);
    if (!*handled) {
        return 0;
    }
    if (TypeOf(menu) != type) {
        const int attribute = type == kIntegerType ? kInteger : type == kDoubleType ? kDouble : kString;
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Attribute: %s cannot be modified for the current input type for component: %s",
                      Name(menu, attribute), Path(menu));
        return -1;
    }
    switch (family) {
    case kInsertOne:
    case kInsertOneByIndex: {
        // The reference is read in a statement of its own because it comes first in the arguments;
        // inside one call, the order in which the two reads happen would not be fixed.
        const int reference = family == kInsertOne ? Find(menu, type, NextValue(type, args)) : args->next_int();
        return Insert(menu, type, reference, {NextValue(type, args)}, args);
    }
    case kInsertMany:
    case kInsertManyByIndex: {
        const int reference = family == kInsertMany ? Find(menu, type, NextValue(type, args)) : args->next_int();
        const int count = args->next_int();
        const void* array = args->next_pointer();
        // Inserting nothing succeeds, and any attributes that follow in the arguments are left
        // unread.
        if (count == 0) {
            return 0;
        }
        if (count < 0 || array == nullptr) {
            return -1;
        }
        return Insert(menu, type, reference, ArrayValues(type, array, count), args);
    }
    case kDeleteOne:
        // A value that is no item becomes position -1, which Delete refuses.
        return Delete(menu, type, {Find(menu, type, NextValue(type, args))});
    case kDeleteOneByIndex:
        return Delete(menu, type, {args->next_int()});
    case kDeleteMany:
    case kDeleteManyByIndex: {
        std::vector<int> positions;
        return PositionsOf(menu, type, family == kDeleteManyByIndex, args, &positions) ? Delete(menu, type, positions)
                                                                                       : -1;
    }
    case kMoveMany:
    case kMoveManyByIndex: {
        // A reference value that is not found gives -1, and Move then places the items at the
        // start.
        const int reference = family == kMoveMany ? Find(menu, type, NextValue(type, args)) : args->next_int();
        std::vector<int> positions;
        return PositionsOf(menu, type, family == kMoveManyByIndex, args, &positions)
                   ? Move(menu, type, reference, positions)
                   : -1;
    }
    default:
        return -1;
    }
}

// Announces 48 operations to the kernel: the 30 that Decode splits up and the 18 for modifying and
// inquiring single values. Both ranges have to match the ones tested in Decode and TypedOperation.
void DeclareTypedOperations(DBHandle class_key) {
    std::vector<int32_t> operations;
    for (int32_t operation = 2396; operation <= 2425; ++operation) {
        operations.push_back(operation);
    }
    for (int32_t operation = 2426; operation <= 2443; ++operation) {
        operations.push_back(operation);
    }
    _ui_krn_add_available_operations(class_key, operations.data(), int(operations.size()));
}

} // namespace option_menu
