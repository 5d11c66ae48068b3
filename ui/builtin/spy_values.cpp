// The attribute list, the class default comparison, the spy cache and the value texts of UI Spy.
#include "ui/builtin/spy_values.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/events/commands/commands.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

namespace a = uiattr;

// Operation and inquiry codes used in this file. They must agree with the toolkit's own numbering,
// which the compiler cannot check.
enum : int { kGetComponentSize = 2003, kUpdateComponents = 2206, kKeyText = 6014, kStyleNames = 4047 };
// One above the smallest 32-bit integer. IntegerText shows this value as DB_HANDLE_ERROR instead
// of a number.
constexpr int32_t kHandleError = -2147483647;
// Bit 24 marks a colour that carries its red, green and blue in the three lower bytes. Bit 25
// marks such a colour as transparent.
constexpr int32_t kRgbBit = 0x01000000;
constexpr int32_t kTransparentBit = 0x02000000;

// One set of value names shared by several attributes. A value is the index of its name, so the
// order of the names is part of their meaning and a new one may only go where its value says.
struct EnumTable {
    std::vector<int32_t> attributes;
    std::vector<const char*> names;
};

// Gives the table at an index and tells through last whether it is the final one, so the caller
// can walk the tables without knowing their number. The index is not checked.
const EnumTable& Tables(int index, bool* last) {
    static const char* const kLocations[] = {
        "UI_DEFAULT_LOCATION", "UI_TOP_LEFT",     "UI_TOP_MIDDLE",  "UI_TOP_RIGHT",     "UI_MIDDLE_LEFT",
        "UI_MIDDLE_MIDDLE",    "UI_MIDDLE_RIGHT", "UI_BOTTOM_LEFT", "UI_BOTTOM_MIDDLE", "UI_BOTTOM_RIGHT"};
    static const EnumTable kTables[] = {
        {{a::kSelectionPolicy, a::kColumnSelectionPolicy, a::kRowSelectionPolicy},
         {"UI_NO_SELECT", "UI_SINGLE_SELECT", "UI_BROWSE_SELECT", "UI_MULTIPLE_SELECT", "UI_EXTENDED_SELECT",
          "UI_TREE_SPARSE_SELECT"}},
        {{a::kDialogStyle},
         {"UI_MENU_MODAL", "UI_MODELESS", "UI_PARENT_MODAL", "UI_APPLICATION_MODAL", "UI_MESSAGE_MODELESS",
          "UI_MENU_MODELESS", "UI_WORKING"}},
        {{a::kOrientation}, {"UI_HORIZONTAL", "UI_VERTICAL"}},
        {{a::kHelpType}, {"UI_POP_HELP", "UI_MSG_HELP", "UI_ALL_HELP", "UI_NO_HELP"}},
        {{a::kStartLocation, a::kScrollBarPosition, a::kGravity, a::kCascadeDirection},
         {std::begin(kLocations), std::end(kLocations)}},
        {{a::kButtonStyle},
         {"UI_CHECK_STYLE", "UI_TOGGLE_STYLE", "UI_TOOL_STYLE", "UI_FLAT_STYLE", "UI_LINK_STYLE"}},
        {{a::kHighlightStyle}, {"UI_HIGHLIGHT_ALL", "UI_HIGHLIGHT_ITEM"}},
        {{a::kModalOverride},
         {"UI_NORMAL", "UI_ASYNC", "UI_CAN_DISMISS_MENUS", "UI_COMMAND", "UI_ALWAYS_DISMISS_MENUS"}},
        {{a::kListType}, {"UI_STANDARD_LIST", "UI_TAB_LIST", "UI_CHECK_LIST", "UI_TAB_CHECK_LIST"}},
        {{a::kAlignment, a::kHorzPoint, a::kHorzAtPoint, a::kVertPoint, a::kVertAtPoint, a::kLabelAlignment},
         {"UI_LEFT", "UI_RIGHT", "UI_CENTER", "UI_TOP", "UI_BOTTOM"}},
        {{a::kProgressStyle}, {"UI_NO_VALUE", "UI_VALUE", "UI_PERCENTAGE_VALUE", "UI_INTERVAL_VALUE"}},
        {{a::kLineStyle}, {"UI_SOLID", "UI_DOTTED", "UI_DASHED"}},
        {{a::kDrawingMode}, {"UI_COPY", "UI_NOT", "UI_AND", "UI_OR", "UI_XOR"}},
        {{a::kHorzMethod, a::kVertMethod}, {"UI_ABSOLUTE", "UI_RELATIVE"}},
        {{a::kInputType},
         {"UI_STRING", "UI_WSTRING", "UI_INTEGER", "UI_DOUBLE", "UI_FRACTION", "UI_RELATION"}},
        {{a::kFillMode}, {"UI_SOLID", "UI_LIGHT_STIPPLE", "UI_MEDIUM_STIPPLE", "UI_HEAVY_STIPPLE"}},
        {{a::kDecoratedStyle},
         {"UI_SHADOW_IN", "UI_SHADOW_OUT", "UI_SHADOW_BUTTON_IN", "UI_SHADOW_BUTTON_OUT",
          "UI_SHADOW_ETCHED_IN", "UI_SHADOW_ETCHED_OUT"}},
        {{a::kFontClass},
         {"UI_DEFAULT_FONT", "UI_MENU_FONT", "UI_POPUPHELP_FONT", "UI_MESSAGE_FONT", "UI_TITLEBAR_FONT",
          "UI_FIXED_FONT", "UI_DESKTOP_FONT"}},
        {{a::kReadingOrder}, {"UI_LEFT_TO_RIGHT", "UI_RIGHT_TO_LEFT"}},
        {{a::k_PowerState},
         {"0", "UI_POWER_REQUEST", "UI_POWER_USER_REQUEST", "UI_POWER_SUSPEND", "UI_POWER_RESUME",
          "UI_POWER_USER_RESUME"}},
        {{a::kArcDirection}, {"UI_CLOCKWISE", "UI_COUNTERCLOCKWISE"}},
        {{a::kArcFillMode}, {"UI_PIE", "UI_CHORD"}},
        {{a::kPolygonFillMode}, {"UI_WINDING", "UI_ALTERNATE"}},
        {{a::kSystemFunction},
         {"UI_SYSTEM_FUNCTION_NONE", "UI_SYSTEM_FUNCTION_TITLEBAR", "UI_SYSTEM_FUNCTION_MENU",
          "UI_SYSTEM_FUNCTION_TITLE", "UI_SYSTEM_FUNCTION_CLOSE", "UI_SYSTEM_FUNCTION_MINIMIZE",
          "UI_SYSTEM_FUNCTION_MAXIMIZE", "UI_SYSTEM_FUNCTION_HELP", "UI_SYSTEM_FUNCTION_SIZE"}},
        {{a::kCmdUpdateMode}, {"UI_CMD_UPDATE_ALLOW_INVISIBLE", "UI_CMD_UPDATE_VISIBLE_ONLY"}},
    };
    *last = index + 1 >= int(std::size(kTables));
    return kTables[index];
}

// The index is the colour number. The four null entries hold the places 38 to 41, so that
// LINK_TEXT stays at 42; removing them would shift the names behind them.
const char* const kColourNames[] = {
    "BLACK",
    "DK_RED",
    "DK_GREEN",
    "DK_YELLOW",
    "DK_BLUE",
    "DK_MAGENTA",
    "DK_CYAN",
    "LT_GREY",
    "DK_GREY",
    "RED",
    "GREEN",
    "YELLOW",
    "BLUE",
    "MAGENTA",
    "CYAN",
    "WHITE",
    "3D_VERY_LIGHT_SHADOW",
    "3D_LIGHT_SHADOW",
    "3D_DARK_SHADOW",
    "3D_VERY_DARK_SHADOW",
    "WINDOW_BACKGROUND",
    "WINDOW_TEXT",
    "SUNKEN_BACKGROUND",
    "GREY_TEXT",
    "MENU_BACKGROUND",
    "MENU_TEXT",
    "SELECTED_BACKGROUND",
    "SELECTED_TEXT",
    "POPUPHELP_BACKGROUND",
    "POPUPHELP_TEXT",
    "ACTIVE_TITLEBAR",
    "ACTIVE_TITLEBAR_TEXT",
    "ACTIVE_WINDOW_BORDER",
    "INACTIVE_TITLEBAR",
    "INACTIVE_TITLEBAR_TEXT",
    "INACTIVE_WINDOW_BORDER",
    "3D_TEXT",
    "SCROLLBAR_BACKGROUND",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "LINK_TEXT",
    "ACTIVE_TITLEBAR_GRADIENT",
    "INACTIVE_TITLEBAR_GRADIENT",
};

// Pairs the code found in the top byte of a font style with the text shown for it.
struct Encoding {
    int code;
    const char* name;
};
// The codes have gaps, so the table is searched by code and not indexed. The order of the rows
// does not matter.
const Encoding kEncodings[] = {
    {0x01, "Unicode (UTF-8)"},
    {0x0B, "Western European (ISO)"},
    {0x0C, "Central European (ISO)"},
    {0x0E, "Baltic (ISO)"},
    {0x0F, "Cyrillic (ISO)"},
    {0x10, "Arabic (ISO)"},
    {0x11, "Greek (ISO)"},
    {0x12, "Hebrew (ISO)"},
    {0x13, "Turkish (ISO)"},
    {0x19, "Western European (Windows)"},
    {0x1E, "Thai (Windows)"},
    {0x23, "Central European (Windows)"},
    {0x24, "Cyrillic (Windows)"},
    {0x26, "Greek (Windows)"},
    {0x27, "Turkish (Windows)"},
    {0x28, "Hebrew (Windows)"},
    {0x29, "Arabic (Windows)"},
    {0x2A, "Baltic (Windows)"},
    {0x2D, "Chinese Simplified (GB2312)"},
    {0x2E, "Chinese Traditional (Big5)"},
    {0x2F, "Japanese (Shift-JIS)"},
    {0x30, "Korean"},
    {0x31, "Japanese (EUC)"},
    {0x37, "Cyrillic (KOI8-R)"},
    {0x64, "Symbolic"},
};

// Selection and caret attributes: listed only while they hold their class default.
const int32_t kSelectionAttributes[] = {a::k_SelectedItems,   a::k_SelAnchorRow, a::k_SelAnchorColumn,
                                        a::k_SelectableItems, a::k_SelectedName, a::k_SelectedItem,
                                        a::kCmdUpdateMode,    a::k_CaretRow,     a::k_CaretColumn};
// Integer attributes whose values are shown as colour names.
const int32_t kColourAttributes[] = {a::k_FGColor, a::k_BGColor, a::kForegroundColor, a::kBackgroundColor,
                                     a::kLinkColor};
// Integer attributes whose values are database handles. They are shown in hex with the name of the
// component they lead to.
const int32_t kHandleAttributes[] = {a::k_Parent,      a::k_Associate,           a::k_PopupMenuID,
                                     a::k_ChildMenuID, a::k_OverlappingAncestor, a::k_PopupAncestor,
                                     a::k_OwnerID,     a::k_DragMenuID};
// Links the attribute with a command's text to the attribute with the pointer to its record.
// NarrowText searches by the first, PointerText by the second.
struct CommandPair {
    int32_t text;
    int32_t id;
};
const CommandPair kCommands[] = {
    {a::kExtActivateCommand, a::k_ExtActivateCommandID},
    {a::kActivateCommand, a::k_ActivateCommandID},
    {a::kSelectCommand, a::k_SelectCommandID},
    {a::kArmCommand, a::k_ArmCommandID},
    {a::kNoOpCommand, a::k_NoOpCommandID},
    {a::kDisarmCommand, a::k_DisarmCommandID},
    {a::kUpdateCommand, a::k_UpdateCommandID},
};

// Works for vectors and plain arrays alike, since it uses only std::begin and std::end.
template <typename List> bool In(const List& list, int32_t attribute) {
    return std::find(std::begin(list), std::end(list), attribute) != std::end(list);
}

// The kinds whose value is kept in the 32-bit word of a slot. Reading, comparing and showing
// values all rely on this one test, so a kind added here changes all three.
bool IntegerKind(int kind) {
    return kind == DB_Int32 || kind == DB_Int1 || kind == DB_Int8 || kind == DB_Int16;
}

bool ArrayKind(int kind) {
    return (db_type_kind(kind) & DB_KIND_ARRAY) != 0;
}

std::u16string Wide(const std::string& text) {
    return btk::u16::from_utf8(text);
}

// The text is escaped before the quotes go around it, so a quote inside it cannot be taken for the
// closing one.
std::u16string Quoted(const std::u16string& text) {
    return u"\"" + _dui_spy_escape_text(text) + u"\"";
}

// Integer values travel inside the pointer itself, as dui_spy_value::value() packs them. The
// pointer is never followed here, and the low 32 bits are the value.
int32_t Word(const void* value) {
    return int32_t(reinterpret_cast<intptr_t>(value));
}

// An invalid key and a component without a name both give an empty text, so callers can put the
// result straight into a format.
std::string KeyName(DBHandle key) {
    const char* name = db_key_is_valid(key) ? _ui_krn_component_name(key) : nullptr;
    return name != nullptr ? name : "";
}

// Tells a missing record from a record without a name, because the two get different texts.
std::string CommandName(const void* record) {
    if (record == nullptr) {
        return "<NULL CMD>";
    }
    const auto* command = static_cast<const uiCmdCommand*>(record);
    return command->name != nullptr ? command->name : "<NONE>";
}

// Joins the names of the set bits: 5 is bits 0 and 2 and gives "UI_DRAGDROP_TEXT |
// UI_DRAGDROP_FILES". Zero has a name of its own, since no bit would stand for it.
std::string DropTypes(int32_t value) {
    if (value == 0) {
        return "UI_DRAGDROP_NOTHING";
    }
    static const char* const kFlags[] = {"UI_DRAGDROP_TEXT", "UI_DRAGDROP_IMAGE", "UI_DRAGDROP_FILES",
                                         "UI_DRAGDROP_COMPONENT"};
    std::string out;
    for (int bit = 0; bit < 4; ++bit) {
        if (value & (1 << bit)) {
            out += (out.empty() ? "" : " | ") + std::string(kFlags[bit]);
        }
    }
    return out;
}

std::string FontText(int32_t handle) {
    DBHandle family = DB_NULL_HANDLE;
    int32_t style = 0;
    double size = 0;
    const DBHandle font = DBHandle(handle);
    // A handle that is no valid font, or whose details cannot be read, is still shown, as its
    // plain number.
    if (!db_key_is_valid(font) || _ui_krn_font_get_info(font, &family, &style, &size, nullptr) != 0) {
        return _dui_spy_printf("%d", handle);
    }
    // A font can be readable while its family key is not. The face is then left empty and the
    // style and size are still shown.
    const char* face = db_key_is_valid(family) ? db_key_name(family) : "";
    return _dui_spy_printf("%08x (%s, %s, %s)", uint32_t(handle), face != nullptr ? face : "",
                           _dui_spy_font_style_text(style).c_str(), _dui_spy_font_size_text(size).c_str());
}

std::string AcceleratorText(int32_t code) {
    if (code == 0) {
        return "None";
    }
    char16_t* text = nullptr;
    // The operation hands over an allocated text, which is copied and then freed below. Without
    // one the code itself is shown as a number.
    if (ui_global_do_operation(kKeyText, code, &text) != 0 || text == nullptr) {
        return _dui_spy_printf("%d", code);
    }
    std::string out = btk::u16::narrow(text);
    freemem(text);
    return out;
}

// Turns an integer into text by a chain of tests in which the first match wins. Names of
// enumerated values come before the special numbers, and those before the tests by attribute, so
// moving a test changes what is shown for values that satisfy two of them.
std::u16string IntegerText(int attribute, int kind, int32_t value, dui_spy_list list) {
    if (const char* name = _dui_spy_enum_name(attribute, value)) {
        return Wide(name);
    }
    if (value == kHandleError) {
        return u"DB_HANDLE_ERROR";
    }
    if (value == UI_UNPLACED) {
        return u"UI_UNUSED";
    }
    // A value of 0, 1 or 2 gives three characters: U+0001, the digit and U+0002. Other values of
    // this kind go on to the tests below.
    if ((kind == DB_Int1 || attribute == a::kSet) && value >= 0 && value <= 2) {
        return std::u16string(1, u'\x01') + char16_t(u'0' + value) + u'\x02';
    }
    if (In(kColourAttributes, attribute)) {
        // The name may lie in a static buffer, so it is turned into a string of its own at once.
        const char* name = _dui_spy_color_name(value);
        return Wide(name != nullptr ? name : _dui_spy_printf("%d", value));
    }
    if (In(kHandleAttributes, attribute)) {
        const DBHandle handle = DBHandle(value);
        // The wording for a dead handle depends on which list asks for the text.
        if (!db_key_is_valid(handle)) {
            return list == dui_spy_list::items ? u"<invalid>" : u"unknown";
        }
        return Wide(_dui_spy_printf("%08x (%s)", uint32_t(handle), KeyName(handle).c_str()));
    }
    switch (attribute) {
    case a::kFontStyle:
        return Wide(_dui_spy_font_style_text(value));
    case a::kAcceleratorCode:
    case a::kMacAcceleratorCode:
        return Wide(AcceleratorText(value));
    case a::kValidDropTypes:
        return Wide(DropTypes(value));
    case a::k_Font:
        return Wide(FontText(value));
    default:
        return Wide(_dui_spy_printf("%d", value));
    }
}

// Shows what a pointer-valued attribute leads to where that is known, for commands and palettes,
// and otherwise the address itself.
std::u16string PointerText(int attribute, const void* pointer) {
    for (const CommandPair& pair : kCommands) {
        if (attribute == pair.id) {
            return Wide(_dui_spy_printf("%08x (%s)", uint32_t(reinterpret_cast<uintptr_t>(pointer)),
                                        CommandName(pointer).c_str()));
        }
    }
    if (attribute == a::k_PaletteID) {
        // For this attribute the pointer is not an address but the palette's number, so it is
        // converted and looked up, never followed.
        const auto palette = uiCmdPaletteId(reinterpret_cast<uintptr_t>(pointer));
        const char* name = _uicmd_palette_is_valid(palette) ? _uicmd_palette_name(palette) : nullptr;
        return Wide(_dui_spy_printf("%08x (%s)", palette, name != nullptr ? name : "<invalid>"));
    }
    // Eight hex digits at least; a 64-bit address keeps its upper digits.
    return pointer == nullptr ? u"NULL"
                              : Wide(_dui_spy_printf("0x%08" PRIxPTR, reinterpret_cast<uintptr_t>(pointer)));
}

// In the attribute list a command or palette text is replaced by the name of the command or
// palette that the component really holds. In another list the stored text is shown unchanged.
std::u16string NarrowText(DBHandle key, int attribute, const char* text, dui_spy_list list) {
    if (list == dui_spy_list::attributes) {
        for (const CommandPair& pair : kCommands) {
            if (attribute == pair.text) {
                // The record is asked for only when the component has the attribute. Without one
                // the result is a pair of empty quotes, so the "<NULL CMD>" text of CommandName
                // does not appear here.
                void* record = _ui_krn_has_attr(key, pair.id) == 1 ? _ui_attr_retrieve_ptr(key, pair.id) : nullptr;
                return Quoted(record != nullptr ? Wide(CommandName(record)) : u"");
            }
        }
        if (attribute == a::kPalette) {
            const auto palette =
                uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_krn_has_attr(key, a::k_PaletteID) == 1
                                                               ? _ui_attr_retrieve_ptr(key, a::k_PaletteID)
                                                               : nullptr));
            // An id that is no longer valid, or a palette without a name, gives empty quotes here,
            // where PointerText says "<invalid>".
            const char* name = _uicmd_palette_is_valid(palette) ? _uicmd_palette_name(palette) : nullptr;
            return Quoted(Wide(name != nullptr ? name : ""));
        }
    }
    return Quoted(Wide(text != nullptr ? text : ""));
}

// The class key that holds the component's defaults.
DBHandle ClassKey(DBHandle component) {
    // The class is found through the id stored on the component. The mask drops the bits of that
    // value which are not part of the class number before the lookup.
    int32_t id = 0;
    if (!_ui_attr_read_int(component, a::k_ClassId, &id)) {
        return DB_NULL_HANDLE;
    }
    return _ui_krn_get_class_by_id(id & UI_CLASS_ID_MASK);
}

// Both arguments point at an element inside its array, not at the value. For texts and pointers
// the element is itself a pointer, hence the extra step before comparing.
bool SameElement(int kind, const void* x, const void* y) {
    switch (kind) {
    case DB_FloatArray:
        return *static_cast<const double*>(x) == *static_cast<const double*>(y);
    case DB_AsciiArray: {
        const char* s = *static_cast<const char* const*>(x);
        const char* t = *static_cast<const char* const*>(y);
        // Two null texts are equal, while null and an empty text are not.
        return s == nullptr || t == nullptr ? s == t : std::strcmp(s, t) == 0;
    }
    case DB_WcharArray: {
        const char16_t* s = *static_cast<const char16_t* const*>(x);
        const char16_t* t = *static_cast<const char16_t* const*>(y);
        return s == nullptr || t == nullptr ? s == t : btk::u16::view(s) == btk::u16::view(t);
    }
    case DB_VoidArray:
        return *static_cast<void* const*>(x) == *static_cast<void* const*>(y);
    default:
        return *static_cast<const int32_t*>(x) == *static_cast<const int32_t*>(y);
    }
}

// Gives the step from one array element to the next. Its cases must match those of SameElement, or
// the comparison would read across element borders.
int ElementSize(int kind) {
    switch (kind) {
    case DB_FloatArray:
        return int(sizeof(double));
    case DB_AsciiArray:
    case DB_WcharArray:
    case DB_VoidArray:
        return int(sizeof(void*));
    default:
        return int(sizeof(int32_t));
    }
}

// The spy cache.
struct Cache {
    // The component the cache stands for. It is remembered even when no copy could be made.
    DBHandle component = DB_NULL_HANDLE;
    // A copy of the component's key, owned by the cache and deleted when another component is set.
    DBHandle copy = DB_NULL_HANDLE;
    // The device and component names are stored as text, so a lookup by name still works after the
    // component itself is gone.
    std::string device;
    std::string name;
} cache;

// Brings a component's command-driven state up to date before it is read: a component in a popup
// through its popup ancestor, which updates its components and sizes itself again; any other through
// its own commands, outside whatever palette update is under way.
void UpdateCommandStateOf(DBHandle component) {
    const DBHandle ancestor = _ui_krn_get_popup_ancestor(component);
    // No valid popup ancestor means that the component brings its own commands up to date, and
    // nothing else has to be resized.
    if (ancestor == DB_NULL_HANDLE || !db_key_is_valid(ancestor)) {
        // A failed update was reported; the spy shows what the component holds.
        (void)_ui_krn_update_component_commands_alone(component);
        return;
    }
    // A class without these operations has nothing to bring up to date.
    (void)_ui_krn_do_operation_v(ancestor, kUpdateComponents);
    (void)_ui_krn_do_operation_v(ancestor, kGetComponentSize, nullptr, nullptr);
}

// Folds only A to Z and does not depend on the locale, so the sort order is the same everywhere.
// Other characters come back unchanged.
int FoldAscii(int c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

} // namespace

// For kOrientation the value 1 gives "UI_VERTICAL", while 2 lies outside the two names and gives
// null. Callers take null as a sign to show the value in another way.
const char* _dui_spy_enum_name(int attribute, int value) {
    bool last = false;
    for (int i = 0; !last; ++i) {
        const EnumTable& table = Tables(i, &last);
        // The first table that lists the attribute decides, even when the value has no name in it.
        // An attribute should therefore stand in one table only.
        if (In(table.attributes, attribute)) {
            return value >= 0 && value < int(table.names.size()) ? table.names[size_t(value)] : nullptr;
        }
    }
    return nullptr;
}

const char* _dui_spy_color_name(int32_t colour) {
    // Shared by all calls: the next call may overwrite a returned text, so a caller who keeps it
    // must copy it. It must not be freed.
    static char text[64];
    if (colour >= 0 && colour < int32_t(std::size(kColourNames))) {
        // A reserved number gives an empty text and not null, so IntegerText shows nothing for 38
        // instead of the number.
        if (kColourNames[colour] == nullptr) {
            text[0] = 0;
        } else {
            std::snprintf(text, sizeof text, "UI_COLOR_%s", kColourNames[colour]);
        }
        return text;
    }
    // The eight user colours are counted from zero: 130 is shown as "UI_USER_DEFINED_COLOR (2)".
    if (colour >= 128 && colour <= 135) {
        std::snprintf(text, sizeof text, "UI_USER_DEFINED_COLOR (%d)", colour - 128);
        return text;
    }
    if (colour == 255) {
        return "UI_COLOR_TRANSPARENT";
    }
    // This has to come before the test of the RGB bit, since -1 has every bit set and would
    // otherwise be shown as an RGB colour.
    if (colour == -1) {
        return "UI_BAD_COLOR";
    }
    // Red is the lowest byte: 0x01FF8000 has 0x00, 0x80 and 0xFF from the bottom up and is shown
    // as "UI_COLOR_RGB (0, 128, 255)".
    if (colour & kRgbBit) {
        std::snprintf(text, sizeof text, "UI_COLOR_%sRGB (%d, %d, %d)",
                      (colour & kTransparentBit) != 0 ? "TRANSPARENT_" : "", colour & 0xFF,
                      (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        return text;
    }
    return nullptr;
}

std::string _dui_spy_font_style_text(int32_t style) {
    // All bits of the mask must be set for this case. A style with only some of them is a real
    // style and is described below.
    if ((style & UI_FONT_ANY_STYLE) == UI_FONT_ANY_STYLE) {
        return "";
    }
    std::string text;
    // The three weights exclude each other in the text: with several bits set, bold wins over
    // semibold and semibold over light. Condensed and italic are added independently.
    if (style & UI_FONT_STYLE_BOLD) {
        text += " Bold";
    } else if (style & UI_FONT_STYLE_SEMIBOLD) {
        text += " SemiBold";
    } else if (style & UI_FONT_STYLE_LIGHT) {
        text += " Light";
    }
    if (style & UI_FONT_STYLE_CONDENSED) {
        text += " Condensed";
    }
    if (style & UI_FONT_STYLE_ITALIC) {
        text += " Italic";
    }
    if ((style & 0x3E) == 0) {
        text += " Regular";
    }
    // Every piece begins with a space, so the first character is dropped: " Bold Italic" becomes
    // "Bold Italic". At least one piece must exist, because substr(1) throws on an empty string;
    // the mask in the test for "Regular" has to agree with the style bits tested above it.
    return text.substr(1);
}

std::string _dui_spy_font_size_text(double size) {
    // A size of exactly zero means a scalable font. Other sizes are rounded to whole points, so
    // 11.6 is shown as "12 point".
    return size == 0 ? "Scalable" : _dui_spy_printf("%.0lf point", size);
}

const char* _dui_spy_font_encoding_name(int32_t style) {
    // The encoding sits in the top byte of the style: 0x1E000000 gives 0x1E and so "Thai
    // (Windows)". The shift is done unsigned, so a set top bit does not spread.
    const int code = int((uint32_t(style) >> 24) & 0xFF);
    for (const Encoding& e : kEncodings) {
        if (e.code == code) {
            return e.name;
        }
    }
    return "";
}

// Makes control characters visible in the manner of C escapes: a line feed becomes a backslash and
// an n. Control characters without a case here are passed on unchanged.
std::u16string _dui_spy_escape_text(const std::u16string& text) {
    std::u16string out;
    // A lower bound only, since each escape adds one character; the string still grows when it has
    // to.
    out.reserve(text.size());
    for (char16_t c : text) {
        const char* escape = nullptr;
        switch (c) {
        case 7:
            escape = "\\a";
            break;
        case 8:
            escape = "\\b";
            break;
        case 9:
            escape = "\\t";
            break;
        case 10:
            escape = "\\n";
            break;
        case 11:
            escape = "\\v";
            break;
        case 12:
            escape = "\\f";
            break;
        case 13:
            escape = "\\r";
            break;
        case 26:
            escape = "\\z";
            break;
        case u'"':
            escape = "\\\"";
            break;
        // The backslash is escaped too, so that a real line feed and a typed backslash with an n
        // look different in the result.
        case u'\\':
            escape = "\\\\";
            break;
        default:
            break;
        }
        if (escape != nullptr) {
            // Each escape above is exactly two characters long, which is why two are copied
            // without looking for an end.
            out += char16_t(escape[0]);
            out += char16_t(escape[1]);
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> _dui_spy_style_names() {
    // A null-ended array of copies, which the caller frees.
    char** names = nullptr;
    std::vector<std::string> out;
    if (ui_global_inquire(kStyleNames, &names, 0) != 0 || names == nullptr) {
        return out;
    }
    for (int i = 0; names[i] != nullptr; ++i) {
        out.emplace_back(names[i]);
        // The name has been copied into the result on the line before, so it can be released now.
        // The array itself is freed only after the loop, which still reads from it.
        freemem(names[i]);
    }
    freemem(names);
    return out;
}

bool _dui_spy_is_secret(DBHandle key, int attribute) {
    // Only the value attribute can be secret; the other attributes of a password field are shown
    // normally.
    if (attribute != a::kValue) {
        return false;
    }
    int32_t on = 0;
    // A component on which the password attribute cannot be read is treated as having no secret.
    return _ui_attr_read_int(key, a::kPassword, &on) && on != 0;
}

std::u16string _dui_spy_mask(const std::u16string& text) {
    // One asterisk a character, so "abc" becomes "***" and the length stays visible.
    return std::u16string(text.size(), u'*');
}

// The kind of the attribute decides how the value pointer is read: as an integer packed into it,
// as the address of a double, as a text, or as a plain pointer. Callers must therefore pass it in
// the form that dui_spy_value::value() gives.
std::u16string _dui_spy_value_text(DBHandle key, int attribute, const void* value, int count,
                                   dui_spy_list list) {
    int kind = -1;
    if (_ui_krn_attr_kind(attribute, &kind) != 0) {
        return u"";
    }
    // Arrays are tested first and only their count is shown, so the value pointer is not touched
    // for them and may be null.
    if (ArrayKind(kind)) {
        return count == 0 ? u"- empty -" : Wide(_dui_spy_printf("%d items", count));
    }
    if (IntegerKind(kind)) {
        return IntegerText(attribute, kind, Word(value), list);
    }
    switch (kind) {
    case DB_Float:
        return Wide(_dui_spy_printf("%g", *static_cast<const double*>(value)));
    case DB_Ascii:
        return NarrowText(key, attribute, static_cast<const char*>(value), list);
    case DB_Wchar: {
        const auto* text = static_cast<const char16_t*>(value);
        const std::u16string shown = text != nullptr ? std::u16string(text) : std::u16string();
        // The mask comes before escaping and quoting. The other way round, an escaped character
        // would count as two and the quotes would turn into asterisks.
        return Quoted(_dui_spy_is_secret(key, attribute) ? _dui_spy_mask(shown) : shown);
    }
    default:
        return PointerText(attribute, value);
    }
}

const char* _dui_spy_display_name(DBHandle key, int attribute) {
    // This attribute has a fixed display name with its own spelling, which is also the one used
    // for sorting the list.
    if (attribute == a::kModalOverride) {
        return "ModalOveride";
    }
    const char* name = _ui_krn_attr_name(key, attribute);
    if (name == nullptr || *name == 0) {
        return nullptr;
    }
    // One leading underscore is skipped, so "_Font" is shown as "Font". The result points into the
    // kernel's own name and must not be freed.
    return name[0] == '_' ? name + 1 : name;
}

// Builds the line as name, tab, value. An attribute that cannot be read gives an empty line
// without a tab, which callers can tell from an empty value.
std::u16string _dui_spy_attr_line(DBHandle key, int attribute, const char* display_name, dui_spy_list list) {
    dui_spy_value v;
    if (!_dui_spy_read_value(key, attribute, &v)) {
        return u"";
    }
    return Wide(display_name != nullptr ? display_name : "") + u'\t' +
           _dui_spy_value_text(key, attribute, v.value(), v.count, list);
}

// Compares a value with the one stored on the component's class. The value must come in the form
// of dui_spy_value::value(), and count must be the one from the same read.
int _dui_spy_attr_is_default(DBHandle component, int attribute, const void* value, int count) {
    const DBHandle class_key = ClassKey(component);
    int kind = -1;
    // Without a class or a known kind there is nothing to compare with, and the value counts as
    // modified.
    if (class_key == DB_NULL_HANDLE || _ui_krn_attr_kind(attribute, &kind) != 0) {
        return 0;
    }
    // The class value arrives here in the member that fits its kind, so the kind must be looked at
    // before a member is read.
    union {
        int32_t word;
        double number;
        void* pointer;
    } slot{};
    // A class that declares no default for the attribute is no error: its value is then modified.
    const int class_count =
        _ui_krn_has_attr(class_key, attribute) == 1 ? _ui_attr_retrieve(class_key, attribute, &slot) : -1;
    // Where the class has no default, k_Managed still counts as default, and so does a width group
    // that is unplaced.
    if (class_count < 0) {
        return attribute == a::k_Managed || (attribute == a::kWidthGroup && Word(value) == UI_UNPLACED) ? 1
                                                                                                        : 0;
    }
    if (ArrayKind(kind)) {
        // Arrays of different length differ without a look at the elements. Two empty ones are
        // equal, since the loop below then does not run.
        if (class_count != count) {
            return 0;
        }
        // Char pointers let the loop step by the element size in bytes: the third double lies at
        // offset 16.
        const auto* mine = static_cast<const char*>(value);
        const auto* theirs = static_cast<const char*>(slot.pointer);
        const int size = ElementSize(kind);
        for (int i = 0; i < count; ++i) {
            if (mine == nullptr || theirs == nullptr ||
                !SameElement(kind, mine + i * size, theirs + i * size)) {
                return 0;
            }
        }
        return 1;
    }
    if (IntegerKind(kind)) {
        // The managed state counts as default whatever its value, so showing or hiding a component
        // does not mark it as modified.
        if (slot.word == Word(value) || attribute == a::k_Managed) {
            return 1;
        }
        return attribute == a::kWidthGroup && Word(value) == UI_UNPLACED ? 1 : 0;
    }
    switch (kind) {
    case DB_Float:
        // The comparison is exact, without a tolerance, because a default that was taken over
        // unchanged has the same bits.
        return *static_cast<const double*>(value) == slot.number ? 1 : 0;
    case DB_Ascii: {
        const auto* mine = static_cast<const char*>(value);
        const auto* theirs = static_cast<const char*>(slot.pointer);
        return mine == nullptr || theirs == nullptr ? mine == theirs : std::strcmp(mine, theirs) == 0;
    }
    case DB_Wchar: {
        const auto* mine = static_cast<const char16_t*>(value);
        const auto* theirs = static_cast<const char16_t*>(slot.pointer);
        return mine == nullptr || theirs == nullptr ? mine == theirs
                                                    : btk::u16::view(mine) == btk::u16::view(theirs);
    }
    default:
        // Other kinds are compared by address, so two separate objects with equal contents count
        // as different.
        return value == slot.pointer ? 1 : 0;
    }
}

// Fills the list in the order of the display names and returns its length. An invalid component
// gives an empty list, never the previous contents.
int _dui_spy_attr_list(DBHandle component, std::vector<dui_spy_attr_entry>* list) {
    list->clear();
    if (!db_key_is_valid(component)) {
        return 0;
    }
    const int values = db_num_values(component);
    // The cached component and its copy are read as they stand. For others the command state is
    // renewed first, so that the values below are current.
    if (values > 0 && component != cache.component && component != cache.copy) {
        _dui_spy_update_command_state(component);
    }
    for (int position = 0; position < values; ++position) {
        int attribute = 0;
        // The number of values was taken before the update, so an index may no longer lead to an
        // attribute. The walk then ends.
        if (_ui_krn_attr_by_index(component, position, &attribute) == DB_NULL_HANDLE) {
            break;
        }
        const char* name = _ui_krn_attr_name(component, attribute);
        int kind = -1;
        // Attributes are left out when they have no name, begin with an underscore and are not
        // allowed to applications, have no known kind, or are of kind DB_Void.
        if (name == nullptr || *name == 0 ||
            (name[0] == '_' && !_ui_krn_appl_attr_allowed(component, attribute)) ||
            _ui_krn_attr_kind(attribute, &kind) != 0 || kind == DB_Void) {
            continue;
        }
        dui_spy_value v;
        if (!_dui_spy_read_value(component, attribute, &v)) {
            continue;
        }
        const int32_t modified = _dui_spy_attr_is_default(component, attribute, v.value(), v.count) ? 0 : 1;
        // A changed selection or caret attribute is dropped here, after the comparison, because
        // the rule depends on its result.
        if (modified && In(kSelectionAttributes, attribute)) {
            continue;
        }
        // The display name cannot be null here, since attributes without a name were skipped
        // above. The comparison below depends on that.
        const dui_spy_attr_entry entry{attribute, _dui_spy_display_name(component, attribute), modified};
        // Finding the place for each entry keeps the list sorted throughout. The order is by
        // bytes, so capital letters come before small ones.
        const auto at = std::lower_bound(list->begin(), list->end(), entry, [](const auto& x, const auto& y) {
            return std::strcmp(x.name, y.name) < 0;
        });
        list->insert(at, entry);
    }
    return int(list->size());
}

void _dui_spy_update_command_state(DBHandle component) {
    // The check is made here so that outside callers may pass a key that has been deleted
    // meanwhile.
    if (db_key_is_valid(component)) {
        UpdateCommandStateOf(component);
    }
}

// Makes the cache stand for another component, with a copy of its values as they are now. Setting
// the null handle empties the cache and deletes the copy.
void _dui_spy_cache_set(DBHandle component) {
    // Setting the same component again keeps the old copy and does not refresh it. For a fresh
    // copy the cache has to be emptied first.
    if (component == cache.component) {
        return;
    }
    // The old copy is deleted before the next is made, because both use the same name under the
    // same parent.
    if (cache.copy != DB_NULL_HANDLE && db_key_is_valid(cache.copy)) {
        db_del_key(cache.copy);
    }
    // All fields are reset before the early return below, so names of the previous component
    // cannot remain.
    cache = Cache{};
    cache.component = component;
    if (component == DB_NULL_HANDLE || !db_key_is_valid(component)) {
        return;
    }
    const DBHandle root = db_key_by_name("/UI");
    // The copy is put directly under "/UI". Without that root there is none, and lookups then find
    // nothing.
    cache.copy = root != DB_NULL_HANDLE ? db_copy(root, "UI_SPY_CACHE", component) : DB_NULL_HANDLE;
    const DBHandle device = _ui_krn_get_device_value(component);
    cache.device = device != DB_NULL_HANDLE ? KeyName(device) : "";
    cache.name = KeyName(component);
}

// Finds the copy by the two names, and only when both match exactly. Case counts here, unlike in
// the sorting functions below.
DBHandle _dui_spy_cache_lookup(const char* device, const char* component) {
    if (cache.copy == DB_NULL_HANDLE || device == nullptr || component == nullptr) {
        return DB_NULL_HANDLE;
    }
    return cache.device == device && cache.name == component ? cache.copy : DB_NULL_HANDLE;
}

DBHandle _dui_spy_cache_component() {
    return cache.component;
}

DBHandle _dui_spy_cache_copy() {
    return cache.copy;
}

// These are the names from the time of caching, not those the component may have now.
void _dui_spy_cache_names(std::string* device, std::string* component) {
    *device = cache.device;
    *component = cache.name;
}

// Leads both the cached component and its copy to the copy, so readers see the stored values
// whichever key they hold. Other keys come back unchanged.
DBHandle _dui_spy_resolve(DBHandle key) {
    if (cache.copy == DB_NULL_HANDLE || (key != cache.component && key != cache.copy)) {
        return key;
    }
    // The copy is an ordinary key that may have been deleted elsewhere, in which case the caller's
    // own key is used.
    return db_key_is_valid(cache.copy) ? cache.copy : key;
}

// Orders names without regard to case, with an exact comparison as the last step. Only identical
// names give 0: "ab" and "AB" fold alike, yet the first sorts behind the second.
int _dui_spy_compare_names(const char* x, const char* y) {
    for (size_t i = 0;; ++i) {
        // The bytes are taken as unsigned, so those above 127 sort after the ASCII letters and not
        // before them.
        const int p = FoldAscii(static_cast<unsigned char>(x[i]));
        const int q = FoldAscii(static_cast<unsigned char>(y[i]));
        if (p != q) {
            return p - q;
        }
        // Both characters are equal at this point, so a zero means that both names end here. A
        // shorter name has already been placed first, since its zero is below every other byte.
        if (p == 0) {
            return std::strcmp(x, y);
        }
    }
}

// The same order for UTF-16 texts, with the length taking the place of the closing zero. A text
// that is the beginning of another comes first.
int _dui_spy_compare_labels(const std::u16string& x, const std::u16string& y) {
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        const int p = FoldAscii(x[i]);
        const int q = FoldAscii(y[i]);
        if (p != q) {
            return p - q;
        }
    }
    if (x.size() != y.size()) {
        return x.size() < y.size() ? -1 : 1;
    }
    // Reached only by texts that differ at most in the case of ASCII letters; the exact comparison
    // keeps their order definite.
    return x.compare(y);
}

std::string _dui_spy_printf(const char* format, ...) {
    // Results longer than 511 characters are cut off there. Text of open length, such as an
    // attribute's own value, should not be formatted through this function.
    char text[512];
    va_list list;
    va_start(list, format);
    std::vsnprintf(text, sizeof text, format, list);
    va_end(list);
    return text;
}

// Opens the helper of the unnamed namespace to other files, so the empty text for invalid keys is
// the same everywhere.
std::string _dui_spy_key_name(DBHandle key) {
    return KeyName(key);
}

bool _dui_spy_integer_kind(int kind) {
    return IntegerKind(kind);
}

// Packs the slot into one pointer for functions that take any kind. For a float it is the address
// of the number inside this object, so the object must outlive the use; an integer sits in the
// pointer itself and must not be followed.
const void* dui_spy_value::value() const {
    if (kind == DB_Float) {
        return &slot.number;
    }
    return IntegerKind(kind) ? reinterpret_cast<const void*>(intptr_t(slot.word)) : slot.pointer;
}

// Resets the result, notes the kind and then reads the slot in the form of that kind. The slot has
// a meaning only after this returned true.
bool _dui_spy_read_value(DBHandle key, int attribute, dui_spy_value* out) {
    *out = dui_spy_value{};
    if (_ui_krn_attr_kind(attribute, &out->kind) != 0) {
        return false;
    }
    // A missing attribute gets the count -1 without being read. An empty array has the count 0 and
    // is a successful read, which is why the test below allows zero.
    out->count = _ui_krn_has_attr(key, attribute) == 1 ? _ui_attr_retrieve(key, attribute, &out->slot) : -1;
    return out->count >= 0;
}
