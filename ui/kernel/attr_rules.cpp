// The value rules of attributes: enumerations and ranges with their symbolic names, and the simple rules
// that the attribute declarations flag.
#include "ui/kernel/detail/attr_rules.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/msg/msg.h"

#include <cmath>

namespace {

// How a value passes its rule.
enum class Check {
    // Both ends are inclusive, and extra adds one value outside them. The dialog style row has 0
    // to 6 and 21, so 6 and 21 pass while 7 and 20 fail.
    Range,           // low to high (or the extra value)
    // For sets with gaps that a range would fill. The modal override row names 0, 1, 2 and 4, so 3
    // fails although it lies between two accepted values.
    Symbols,         // one of the symbol values
    // low and high bound the first part, while the 100 is written into Passes itself. 18 and 100
    // pass, 19 and 99 fail.
    StartLocation,   // 0 to 18, or 100 and above
    // The higher bits are ignored. With 0 to 3 allowed, 0x12 passes because its low four bits are
    // 2, and 0x14 fails because they are 4.
    LowNibble,       // the low four bits low to high
    // low holds the one refused pattern and high is not read. With 0x8000, both 0x18000 and -32768
    // fail, since the low 16 bits of each are 0x8000.
    NotLowWord,      // the low 16 bits are not low
    // low and high are not read; the limits sit in ButtonAlignmentValid.
    ButtonAlignment, // one to four digits, by position
    Never,           // no value passes
    // Tested just as Range is, but _ui_krn_validate_int returns 0 even on a miss. A grid row of 40
    // is reported and still accepted.
    Warn,            // low to high, else reported and accepted all the same
};

// What the message takes after its format.
enum class Args {
    // The form chosen must agree with the placeholders of the row's message in order and type,
    // since Report passes the values through a variable argument list, where a mismatch is
    // undefined behaviour.
    ValueNameSymbols, // value, name, symbols
    // Leaves out the attribute name, for a message whose second placeholder is already a symbol.
    ValueSymbols,     // value, symbols
    Symbols,          // symbols
    // Both numbers are passed even when the message prints only the first; printf-style formatting
    // ignores arguments left over at the end.
    ValueNameShown,   // value, name, the two shown numbers
    ValueName,        // value, name
    Value,            // value
    None,
};

// A symbolic name and its number. The order within a row is the order in which the message prints
// them, so it need not ascend and does not change what passes.
struct Symbol {
    // Null marks an unfilled slot of a rule's list, because elements left out of the braces are
    // zeroed.
    const char* name;
    int value;
};

// Fills the extra column of a row that has only its range.
constexpr int kNoExtra = -0x7fffffff;

// One rule and the report for breaking it. check decides which of low, high, extra and symbols are
// tested, while message, args and shown only serve the report. The two halves are not tied
// together, so a changed bound is not printed until shown, the symbols or the text change as well.
struct IntRule {
    // Up to four ids share a row. A row that uses all four, like the one for positions and sizes,
    // has no 0 at its end, so a reader must also stop at the array bound.
    int32_t ids[4]; // ended by 0
    Check check;
    int32_t low;
    int32_t high;
    int32_t extra;
    const char* message;
    Args args;
    // The numbers to print, kept apart from low and high because the wording may state a bound
    // differently: the grid row rule accepts up to 31 and prints "< 32".
    int32_t shown[2];
    // Nine slots, enough for POSITION_SYMBOLS, the longest list. SYMBOL_ARGS names each slot by
    // its index, so a longer list means enlarging both.
    Symbol symbols[9];
};

// The list is a macro because an array member cannot be initialised from a named array; the braces
// have to expand in place inside the row.
#define SELECTION_SYMBOLS                                                                                    \
    {                                                                                                        \
        {"UI_NO_SELECT", 0}, {"UI_SINGLE_SELECT", 1}, {"UI_BROWSE_SELECT", 2}, {"UI_MULTIPLE_SELECT", 3}, {  \
            "UI_EXTENDED_SELECT", 4                                                                          \
        }                                                                                                    \
    }
// The values run from 1, left to right and then down, so 5 is the centre and 9 the bottom right
// corner.
#define POSITION_SYMBOLS                                                                                     \
    {                                                                                                        \
        {"UI_TOP_LEFT", 1}, {"UI_TOP_MIDDLE", 2}, {"UI_TOP_RIGHT", 3}, {"UI_MIDDLE_LEFT", 4},                \
            {"UI_MIDDLE_MIDDLE", 5}, {"UI_MIDDLE_RIGHT", 6}, {"UI_BOTTOM_LEFT", 7}, {"UI_BOTTOM_MIDDLE", 8}, \
        {                                                                                                    \
            "UI_BOTTOM_RIGHT", 9                                                                             \
        }                                                                                                    \
    }
#define SHADOW_SYMBOLS                                                                                       \
    {                                                                                                        \
        {"UI_SHADOW_IN", 0}, {"UI_SHADOW_OUT", 1}, {"UI_SHADOW_BUTTON_IN", 2}, {"UI_SHADOW_BUTTON_OUT", 3},  \
            {"UI_SHADOW_ETCHED_IN", 4}, {                                                                    \
            "UI_SHADOW_ETCHED_OUT", 5                                                                        \
        }                                                                                                    \
    }

// A shared message has as many name and number pairs as the lists of the rows that use it. Symbols
// past its last pair are passed but not printed, whereas a row with fewer symbols than pairs would
// hand null names to %s.
const char kOneOf5[] =
    "Invalid value: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s (%d), "
    "%s (%d)";
const char kInRange[] = "Invalid value: %d, found for attribute: %s. Must be in the range: %d to %d";
const char kPointMessage[] =
    "Invalid point: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d)";
const char kPositions[] =
    "Invalid value: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d) , "
    "%s (%d), %s (%d), %s (%d), %s (%d), %s (%d), %s (%d)";
const char kOneOf2[] = "Invalid value: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d)";
const char kStyle6[] =
    "Invalid style: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s (%d), "
    "%s (%d), %s (%d)";

// Fields stand in the order of IntRule. An id belongs in one row only, because RuleOf returns the
// first match. Once an id has a row here, _ui_krn_validate_int no longer looks at its declaration
// flags, so the row must carry the whole rule.
const IntRule kIntRules[] = {
    {{uiattr::kSelectionPolicy},
     Check::Range,
     0,
     5,
     kNoExtra,
     kOneOf5,
     Args::ValueNameSymbols,
     {},
     SELECTION_SYMBOLS},
    {{uiattr::kColumnSelectionPolicy, uiattr::kRowSelectionPolicy},
     Check::Range,
     0,
     4,
     kNoExtra,
     kOneOf5,
     Args::ValueNameSymbols,
     {},
     SELECTION_SYMBOLS},
    {{uiattr::kDialogStyle},
     Check::Range,
     0,
     6,
     21,
     "Invalid style: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s (%d), %s "
     "(%d), %s "
     "(%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_MENU_MODAL", 0},
      {"UI_MODELESS", 1},
      {"UI_MESSAGE_MODELESS", 4},
      {"UI_MENU_MODELESS", 5},
      {"UI_PARENT_MODAL", 2},
      {"UI_APPLICATION_MODAL", 3},
      {"UI_WORKING", 6}}},
    {{uiattr::kOrientation},
     Check::Range,
     0,
     1,
     kNoExtra,
     "Invalid value: %d, found for attribute: %s. Must be: %s (%d), or: %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_HORIZONTAL", 0}, {"UI_VERTICAL", 1}}},
    {{uiattr::k_UserInput},
     Check::Range,
     0,
     3,
     kNoExtra,
     "Invalid user input state: %d. Must be %s (%d) or combination of %s (%d) and %s (%d)",
     Args::ValueSymbols,
     {},
     {{"UI_ACTIVE", 0}, {"UI_BLOCKED", 2}, {"UI_IN_CALLBACK", 1}}},
    {{uiattr::kStartLocation},
     Check::StartLocation,
     0,
     18,
     kNoExtra,
     "Invalid value: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d) to %s (%d), %s (%d) to %s "
     "(%d) or > "
     "100 for user defined start locations",
     Args::ValueNameSymbols,
     {},
     {{"UI_DEFAULT_LOCATION", 0},
      {"UI_TOP_LEFT", 1},
      {"UI_BOTTOM_RIGHT", 9},
      {"UI_CURSOR_LOCATION_TOP_LEFT", 10},
      {"UI_CURSOR_LOCATION_BOTTOM_RIGHT", 18}}},
    {{uiattr::kButtonStyle},
     Check::Range,
     0,
     4,
     kNoExtra,
     "Invalid style: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s (%d), %s "
     "(%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_CHECK_STYLE", 0},
      {"UI_TOGGLE_STYLE", 1},
      {"UI_TOOL_STYLE", 2},
      {"UI_FLAT_STYLE", 3},
      {"UI_LINK_STYLE", 4}}},
    {{uiattr::kHighlightStyle},
     Check::Range,
     0,
     1,
     kNoExtra,
     "Invalid style: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_HIGHLIGHT_ALL", 0}, {"UI_HIGHLIGHT_ITEM", 1}}},
    {{uiattr::kModalOverride},
     Check::Symbols,
     0,
     0,
     kNoExtra,
     "Invalide modal override value, must be one of %s (%d), %s (%d), %s (%d), %s (%d)",
     Args::Symbols,
     {},
     {{"UI_NORMAL", 0}, {"UI_ASYNC", 1}, {"UI_ALWAYS_DISMISS_MENUS", 4}, {"UI_CAN_DISMISS_MENUS", 2}}},
    {{uiattr::kListType},
     Check::Range,
     0,
     3,
     kNoExtra,
     "Invalid style: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_STANDARD_LIST", 0}, {"UI_TAB_LIST", 1}, {"UI_CHECK_LIST", 2}, {"UI_TAB_CHECK_LIST", 3}}},
    {{uiattr::kRate}, Check::Range, 1, 1000, kNoExtra, kInRange, Args::ValueNameShown, {1, 1000}, {}},
    {{uiattr::kAlignment},
     Check::Range,
     0,
     4,
     kNoExtra,
     "Invalid alignment: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s (%d), %s "
     "(%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_LEFT", 0}, {"UI_RIGHT", 1}, {"UI_CENTER", 2}, {"UI_TOP", 3}, {"UI_BOTTOM", 4}}},
    {{uiattr::kProgressStyle},
     Check::LowNibble,
     0,
     3,
     kNoExtra,
     "Invalid progress style: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s "
     "(%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_NO_VALUE", 0}, {"UI_VALUE", 1}, {"UI_PERCENTAGE_VALUE", 2}, {"UI_INTERVAL_VALUE", 3}}},
    {{uiattr::kLineStyle},
     Check::Range,
     0,
     2,
     kNoExtra,
     "Invalid line style: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_SOLID", 0}, {"UI_DOTTED", 1}, {"UI_DASHED", 2}}},
    {{uiattr::kDrawingMode},
     Check::Range,
     0,
     4,
     kNoExtra,
     "Invalid value: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d) , %s (%d), %s "
     "(%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_COPY", 0}, {"UI_NOT", 1}, {"UI_AND", 2}, {"UI_OR", 3}, {"UI_XOR", 4}}},
    {{uiattr::k_TokenStart, uiattr::k_TokenEnd},
     Check::Range,
     0,
     127,
     kNoExtra,
     "Invalid value: %d, for attribute: %s. Must be ASCII value > 0",
     Args::ValueName,
     {},
     {}},
    {{uiattr::kWidthGroup},
     Check::NotLowWord,
     0x8000,
     0,
     kNoExtra,
     "Invalid value: %d, for attribute: %s",
     Args::ValueName,
     {},
     {}},
    {{uiattr::kHorzPoint, uiattr::kHorzAtPoint},
     Check::Range,
     0,
     2,
     kNoExtra,
     kPointMessage,
     Args::ValueNameSymbols,
     {},
     {{"UI_LEFT", 0}, {"UI_MIDDLE", 2}, {"UI_RIGHT", 1}}},
    {{uiattr::kVertPoint, uiattr::kVertAtPoint},
     Check::Range,
     2,
     4,
     kNoExtra,
     kPointMessage,
     Args::ValueNameSymbols,
     {},
     {{"UI_TOP", 3}, {"UI_MIDDLE", 2}, {"UI_BOTTOM", 4}}},
    {{uiattr::kHorzMethod, uiattr::kVertMethod},
     Check::Range,
     0,
     1,
     kNoExtra,
     "Invalid positioning method: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_ABSOLUTE", 0}, {"UI_RELATIVE", 1}}},
    {{uiattr::kHorzPosition, uiattr::kVertPosition, uiattr::k_HorzSize, uiattr::k_VertSize},
     Check::Range,
     0,
     1000,
     kNoExtra,
     "Out of range value (%d), found for attribute: %s. Must be between 0 and %d",
     Args::ValueNameShown,
     {1000, 0},
     {}},
    {{uiattr::kHorzPosOffset, uiattr::kVertPosOffset},
     Check::Range,
     -1000,
     1000,
     kNoExtra,
     "Out of range value (%d), found for attribute: %s. Must be between -%d and +%d",
     Args::ValueNameShown,
     {1000, 1000},
     {}},
    {{uiattr::kButtonAlignment},
     Check::ButtonAlignment,
     0,
     0,
     kNoExtra,
     "Invalid button alignment attribute: %d",
     Args::Value,
     {},
     {}},
    {{uiattr::kInputType},
     Check::Range,
     0,
     5,
     kNoExtra,
     "Invalid value: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s (%d), %s "
     "(%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_STRING", 0},
      {"UI_WSTRING", 1},
      {"UI_INTEGER", 2},
      {"UI_DOUBLE", 3},
      {"UI_FRACTION", 4},
      {"UI_RELATION", 5}}},
    {{uiattr::kScrollBarPosition, uiattr::kGravity},
     Check::Range,
     1,
     9,
     kNoExtra,
     kPositions,
     Args::ValueNameSymbols,
     {},
     POSITION_SYMBOLS},
    {{uiattr::kCascadeDirection},
     Check::Range,
     0,
     9,
     kNoExtra,
     kPositions,
     Args::ValueNameSymbols,
     {},
     POSITION_SYMBOLS},
    {{uiattr::kSashPosition}, Check::Range, 0, 100, kNoExtra, kInRange, Args::ValueNameShown, {0, 100}, {}},
    {{uiattr::kFillMode},
     Check::Range,
     0,
     3,
     kNoExtra,
     "Invalid value: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d) , %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_SOLID", 0}, {"UI_LIGHT_STIPPLE", 1}, {"UI_MEDIUM_STIPPLE", 2}, {"UI_HEAVY_STIPPLE", 3}}},
    {{uiattr::kDecoratedStyle, uiattr::k_ShadowStyle},
     Check::Range,
     0,
     5,
     kNoExtra,
     kStyle6,
     Args::ValueNameSymbols,
     {},
     SHADOW_SYMBOLS},
    {{uiattr::kSortArrow},
     Check::Range,
     0,
     2,
     kNoExtra,
     "Invalid sort arrow: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_SORT_ARROW_NONE", 0}, {"UI_SORT_ARROW_ASCENDING", 1}, {"UI_SORT_ARROW_DESCENDING", 2}}},
    {{uiattr::kFontClass},
     Check::Range,
     0,
     6,
     kNoExtra,
     "Invalid value: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), %s (%d), %s "
     "(%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_DEFAULT_FONT", 0},
      {"UI_MENU_FONT", 1},
      {"UI_DESKTOP_FONT", 6},
      {"UI_POPUPHELP_FONT", 2},
      {"UI_MESSAGE_FONT", 3},
      {"UI_TITLEBAR_FONT", 4}}},
    {{uiattr::kAllowMouseWheel},
     Check::Range,
     0,
     2,
     kNoExtra,
     "Invalid value: %d, found for attribute: %s",
     Args::ValueName,
     {},
     {}},
    {{uiattr::k_GridRow, uiattr::k_GridCol},
     Check::Warn,
     -32,
     31,
     kNoExtra,
     "Invalid value (%d),found for attribute: %s, Must be >= %d and < %d",
     Args::ValueNameShown,
     {-32, 32},
     {}},
    {{uiattr::k_GridHorzCells, uiattr::k_GridVertCells},
     Check::Warn,
     1,
     32,
     kNoExtra,
     "Invalid value (%d),found for attribute: %s, Must be > 0 and <= %d",
     Args::ValueNameShown,
     {32, 0},
     {}},
    {{uiattr::kArcDirection},
     Check::Range,
     0,
     1,
     kNoExtra,
     kOneOf2,
     Args::ValueNameSymbols,
     {},
     {{"UI_CLOCKWISE", 0}, {"UI_COUNTERCLOCKWISE", 1}}},
    {{uiattr::kArcFillMode},
     Check::Range,
     0,
     1,
     kNoExtra,
     kOneOf2,
     Args::ValueNameSymbols,
     {},
     {{"UI_PIE", 0}, {"UI_CHORD", 1}}},
    {{uiattr::kPolygonFillMode},
     Check::Range,
     0,
     1,
     kNoExtra,
     kOneOf2,
     Args::ValueNameSymbols,
     {},
     {{"UI_WINDING", 0}, {"UI_ALTERNATE", 1}}},
    {{uiattr::kRichText},
     Check::Range,
     0,
     2,
     kNoExtra,
     "Invalid type: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_TEXT", 0}, {"UI_RICHTEXT", 1}, {"UI_HTML", 2}}},
    {{uiattr::kHelpTextAlignment},
     Check::Range,
     0,
     2,
     kNoExtra,
     "Invalid alignment: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d)",
     Args::ValueNameSymbols,
     {},
     {{"UI_LEFT", 0}, {"UI_CENTER", 2}, {"UI_RIGHT", 1}}},
    {{uiattr::k_ClassId},
     Check::Never,
     0,
     0,
     kNoExtra,
     "UI_class_id_Attr cannot be modified",
     Args::None,
     {},
     {}},
};

// A linear search that returns the first row naming the id, or null when there is none and the
// flags decide instead. The pointer leads into the constant table, so nobody owns or frees it.
const IntRule* RuleOf(int id) {
    for (const IntRule& rule : kIntRules) {
        for (int32_t rule_id : rule.ids) {
            // The 0 ends the list of this row only, and the search goes on with the next row. It
            // also means that an id of 0 finds no rule.
            if (rule_id == 0) {
                break;
            }
            if (rule_id == id) {
                return &rule;
            }
        }
    }
    return nullptr;
}

// Digits from the most significant; each position has its own highest digit and none may be 0.
bool ButtonAlignmentValid(int value) {
    // Row n - 1 holds the limits for n digits, leading digit first. Four digits have the limits 9,
    // 9, 4 and 6, so 1146 passes, 1151 fails on its third digit and 1147 on its fourth.
    static const int kHighest[4][4] = {{9}, {9, 9}, {9, 9, 4}, {9, 9, 4, 6}};
    // More than four digits would overrun both arrays, and 0 would yield no digits and slip past
    // the loop untested, so both are refused before the split.
    if (value <= 0 || value > 9999) {
        return false;
    }
    int digits[4];
    int n = 0;
    // Division yields the last digit first: 234 is stored as 4, 3, 2.
    for (int v = value; v > 0; v /= 10) {
        digits[n++] = v % 10;
    }
    for (int i = 0; i < n; ++i) {
        // Reading from the far end restores the written order, so that position i meets its own
        // limit. For 234, i = 0 reads digits[2], which is 2.
        const int digit = digits[n - 1 - i];
        // The lower bound of 1 refuses a zero inside or at the end, so 105 and 110 both fail.
        if (digit < 1 || digit > kHighest[n - 1][i]) {
            return false;
        }
    }
    return true;
}

// Tests the value and reports nothing. On a miss _ui_krn_validate_int calls Report and then
// decides whether the miss is an error.
bool Passes(const IntRule& rule, int value) {
    switch (rule.check) {
    case Check::Range:
    case Check::Warn:
        return (value >= rule.low && value <= rule.high) || value == rule.extra;
    case Check::Symbols:
        for (const Symbol& symbol : rule.symbols) {
            // Unfilled slots hold a null name and the value 0, so without the name test 0 would
            // pass for a shorter list that does not contain it.
            if (symbol.name != nullptr && symbol.value == value) {
                return true;
            }
        }
        return false;
    case Check::StartLocation:
        return (value >= rule.low && value <= rule.high) || value >= 100;
    case Check::LowNibble:
        return (value & 15) >= rule.low && (value & 15) <= rule.high;
    case Check::NotLowWord:
        return (value & 0xFFFF) != rule.low;
    case Check::ButtonAlignment:
        return ButtonAlignmentValid(value);
    case Check::Never:
        return false;
    }
    // Reached only if check holds something outside the enumeration.
    return false;
}

// Looks the name up without a component key, as the validators are given only an id. Null becomes
// an empty string so that a %s placeholder gets text in any case.
const char* NameOf(int id) {
    const char* name = _ui_krn_attr_name(DB_NULL_HANDLE, id);
    return name != nullptr ? name : "";
}

// Expands to all nine name and value pairs, so that one call serves a list of any length up to
// nine. A printf-style format reads as many as it has placeholders for, which is why the null
// names in the unfilled slots are not touched.
#define SYMBOL_ARGS(s)                                                                                       \
    s[0].name, s[0].value, s[1].name, s[1].value, s[2].name, s[2].value, s[3].name, s[3].value, s[4].name,   \
        s[4].value, s[5].name, s[5].value, s[6].name, s[6].value, s[7].name, s[7].value, s[8].name,          \
        s[8].value

void Report(const IntRule& rule, int id, int value) {
    const char* name = NameOf(id);
    const Symbol* s = rule.symbols;
    // The case taken fixes the argument list. A new Args value needs its own case, or the miss
    // would go unreported while the caller still returns its result.
    switch (rule.args) {
    case Args::ValueNameSymbols:
        _ui_msg_error(UI_MSG_APPLICATION, rule.message, value, name, SYMBOL_ARGS(s));
        break;
    case Args::ValueSymbols:
        _ui_msg_error(UI_MSG_APPLICATION, rule.message, value, SYMBOL_ARGS(s));
        break;
    case Args::Symbols:
        _ui_msg_error(UI_MSG_APPLICATION, rule.message, SYMBOL_ARGS(s));
        break;
    case Args::ValueNameShown:
        _ui_msg_error(UI_MSG_APPLICATION, rule.message, value, name, rule.shown[0], rule.shown[1]);
        break;
    case Args::ValueName:
        _ui_msg_error(UI_MSG_APPLICATION, rule.message, value, name);
        break;
    case Args::Value:
        _ui_msg_error(UI_MSG_APPLICATION, rule.message, value);
        break;
    case Args::None:
        // The message goes through "%s" instead of serving as the format, so a percent sign in it
        // would be printed as it stands.
        _ui_msg_error(UI_MSG_APPLICATION, "%s", rule.message);
        break;
    }
}

// UI_TWO_STATE is tested first, so an attribute flagged with both takes only 0 and 1. With neither
// flag every value passes, which lets the validators call this for any id.
bool TwoStateTakes(uint32_t flags, int value) {
    if (flags & UI_TWO_STATE) {
        return value == 0 || value == 1;
    }
    if (flags & UI_THREE_STATE) {
        return value >= 0 && value <= 2;
    }
    return true;
}

// Tells whether the attribute is stored as a plain integer. UI_NON_NEGATIVE also governs doubles
// and array elements in the validators below, so _ui_krn_validate_int asks for the kind before it
// applies that flag to a number.
bool IsIntegerKind(int id) {
    int kind = -1;
    if (_ui_krn_attr_kind(id, &kind) != 0) {
        return true; // without the table the flags alone decide
    }
    return kind == DB_Int32 || kind == DB_Int1 || kind == DB_Int8 || kind == DB_Int16;
}

// Bounds a flagged double on both sides, with the limit itself accepted.
constexpr double kDoubleLimit = 8.5070586659632215e37;

// 0 clears the accelerator; any other code must be one the key layer takes as an accelerator.
int ValidateAcceleratorCode(int value) {
    // The 0 is let through before the key layer is asked. A negative code is handed over as its
    // unsigned equivalent, so -1 is asked about as 0xFFFFFFFF.
    if (value == 0 || _ui_key_is_accelerator(uint32_t(value)) == 1) {
        return 0;
    }
    // The report shows the code as key text and under the name of kAccelerator, not of the
    // kAcceleratorCode that was checked. No Args form supplies key text, so this rule cannot be a
    // row of kIntRules.
    _ui_msg_error(UI_MSG_APPLICATION, "Invalid %s \"%ws\"\n", NameOf(uiattr::kAccelerator),
                  _ui_key_to_text(uint32_t(value), 0, 0));
    return -1;
}

} // namespace

// Applies the first rule that fits and stops there: accelerator code, table row, non-negative,
// positive, any value, then two or three states. Returns 0 for an accepted value and -1 for a
// refused one, which has been reported by then.
int _ui_krn_validate_int(int id, int value) {
    if (id == uiattr::kAcceleratorCode) {
        return ValidateAcceleratorCode(value);
    }
    if (const IntRule* rule = RuleOf(id)) {
        if (Passes(*rule, value)) {
            return 0;
        }
        Report(*rule, id, value);
        return rule->check == Check::Warn ? 0 : -1;
    }
    const uint32_t flags = ui_krn_attr_rule_flags(id);
    // For an integer kind this test settles the matter: the flags below are not consulted, whether
    // the value passes or fails.
    if ((flags & UI_NON_NEGATIVE) && IsIntegerKind(id)) {
        if (value >= 0) {
            return 0;
        }
        _ui_msg_error(UI_MSG_APPLICATION, "Negative value (%d), found for attribute: %s. Must be >= 0", value,
                      NameOf(id));
        return -1;
    }
    // 0 is refused here, while UI_NON_NEGATIVE takes it. The kind is not asked for.
    if (flags & UI_POSITIVE) {
        if (value > 0) {
            return 0;
        }
        _ui_msg_error(UI_MSG_APPLICATION, "Negative or zero value (%d), found for attribute: %s. Must be > 0",
                      value, NameOf(id));
        return -1;
    }
    // Comes before the state test, so it overrides UI_TWO_STATE and UI_THREE_STATE on the same
    // attribute.
    if (flags & UI_ANY_VALUE) {
        return 0;
    }
    // With no state flag TwoStateTakes answers true, so an attribute that has neither a row nor a
    // flag accepts any value.
    if (!TwoStateTakes(flags, value)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Value: %d, found for attribute: %s. Must be TRUE or FALSE", value,
                      NameOf(id));
        return -1;
    }
    return 0;
}

// Looks only at the two state flags, not at kIntRules, and refuses without a message, so a caller
// that wants one must report it.
int _ui_krn_validate_bool(int id, int value) {
    return TwoStateTakes(ui_krn_attr_rule_flags(id), value) ? 0 : -1;
}

// Only the pointer is tested, not the text behind it, so an empty string passes even under
// UI_NOT_NULL.
int _ui_krn_validate_char(int id, const void* text) {
    if (text == nullptr && (ui_krn_attr_rule_flags(id) & UI_NOT_NULL)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attribute <%s> has Null value", NameOf(id));
        return -1;
    }
    return 0;
}

int _ui_krn_validate_double(int id, double value) {
    const uint32_t flags = ui_krn_attr_rule_flags(id);
    // The range is written as a negated condition so that NaN, for which both comparisons are
    // false, is refused. Asking whether the value lies below or above the limits would let it
    // through.
    if ((flags & UI_DOUBLE_RANGE) && !(value >= -kDoubleLimit && value <= kDoubleLimit)) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Invalid double: %lf, found for attribute: %s. Must be in the range: %lf to %lf", value,
                      NameOf(id), -kDoubleLimit, kDoubleLimit);
        return -1;
    }
    // Runs after the range test, so a value that breaks both rules, such as -1e38, is reported
    // once, as out of range. -0.0 compares equal to 0.0 and passes.
    if ((flags & UI_NON_NEGATIVE) && !(value >= 0.0)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Negative value (%lf), found for attribute: %s. Must be >= 0.0",
                      value, NameOf(id));
        return -1;
    }
    return 0;
}

// Without the flag, or with null values, there is nothing to check and the array is accepted.
// Otherwise values must hold count elements.
int _ui_krn_validate_int_array(int id, const int32_t* values, int count) {
    if ((ui_krn_attr_rule_flags(id) & UI_NON_NEGATIVE) == 0 || values == nullptr) {
        return 0;
    }
    int result = 0;
    // The loop goes on after a bad item so that each is reported with its index from 0: {3, -1,
    // -2} gives reports for items 1 and 2 and a single result of -1.
    for (int i = 0; i < count; ++i) {
        if (values[i] < 0) {
            _ui_msg_error(UI_MSG_APPLICATION,
                          "Negative value (%d), found for item #%d, for attribute: %s. Must be >= 0",
                          values[i], i, NameOf(id));
            result = -1;
        }
    }
    return result;
}

// Holds the count and the pointer against each other before any element is read. Null with a count
// of 0 is an empty array and passes without a message.
int _ui_krn_validate_array(int id, int data_type, const void* values, int count) {
    if (count < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Negative count for attribute: %s", NameOf(id));
        return -1;
    }
    if (count > 0 && values == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "No values found but count is: %d, for attribute: %s", count,
                      NameOf(id));
        return -1;
    }
    // Elements with a count of 0 are accepted with an information message, since no element would
    // be looked at.
    if (values != nullptr && count == 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "Values found but count is zero, for attribute: %s", NameOf(id));
        return 0;
    }
    // The cast to int32_t holds for this type only, so elements of other array types are not
    // examined. A bad array gives its item reports first and then this summary, three messages in
    // all for {3, -1, -2}.
    if (data_type == db_type_kind(DB_IntArray) &&
        _ui_krn_validate_int_array(id, static_cast<const int32_t*>(values), count) != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Invalid value found in array for attribute: %s", NameOf(id));
        return -1;
    }
    return 0;
}
