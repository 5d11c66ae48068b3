// The OptionMenu class: its table, application attributes and trail actions; the three sub-components
// made by class id over keyclasses that share their attributes with the menu; the display of the
// selected item, the modify, validate and inquire rules and the resource repairs.
#include "ui/menus/menu_classes.h"

#include "ui/menus/detail/option_menu.h"

#include "ui/events/help_bubble.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/settings/display.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/base/images.h"
#include "ui/inputs/number_format.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/shared_keyclass.h"
#include "ui/menus/option_menu_layout.h"
#include "ui/menus/selectable_names.h"
#include "ui/resources/db/db.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace option_menu {

using namespace uiattr;
using option_menu::NavigationKey;

namespace {

// The default InputType. CheckResource compares the lengths of the per-item arrays with Names only
// for this type, and PostModify calls SyncValue after a new Value only for it.
constexpr int kWideString = 1;

// Indexed by sub-component position, like kSubKinds and sub_keyclasses, so the three arrays must
// keep the same order.
constexpr const char* kSubNames[] = {".OptionMenuInput", ".OptionMenuList", ".OptionMenuPopupList"};

// These have static storage because kDefaults holds their addresses: a double is not stored in the
// table's integer slot but pointed to from it.
const double kZero = 0.0;
const double kMinDoubleDefault = -8.5070586659632215e+37;
const double kMaxDoubleDefault = 8.5070586659632215e+37;

// The table is handed over without a count, so the UI_ATTR_NONE entry has to stay last.
const ui_class_attr_name kAttrNames[] = {
    {k_InCallback, "_InCallback"},
    {k_HasSelectedImage, "_HasSelectedImage"},
    {k_SelectedImageWidth, "_SelectedImageWidth"},
    {UI_ATTR_NONE, nullptr},
};

// A value is either the number itself or the address of a string or double, cast to intptr_t.
// Whatever an entry points to must live as long as the class. As with the names above,
// UI_ATTR_NONE marks the end.
const ui_attr_default kDefaults[] = {
    {kNames, 0}, {kLabels, 0}, {kItemImage, 0}, {kItemHelpText, 0}, {kItemForegroundColors, 0},
    {kItemBackgroundColors, 0}, {k_ItemUserData, 0}, {k_SelectedNames, 0}, {kSelectableNames, 0},
    {k_SelectableItems, 0}, {k_MixedValue, 0}, {kLabel, ui_default_empty_wide}, {kValue, ui_default_empty_wide},
    {kBitmap, ui_default_empty_text}, {kImageWidth, kAutomaticSize}, {kImageHeight, kAutomaticSize},
    {kEditable, 0}, {kAutoOpen, 1}, {kMenuOpen, 0}, {k_Shown, 0}, {kVisibleRows, 4}, {kColumns, 16},
    {kMinColumns, 4}, {kSizeByContents, 0}, {kResizeable, 0}, {kTruncateLabel, 0}, {kHighlightStyle, 0},
    {kMatchLength, 0}, {kMatchCase, 1}, {kCompleteMatch, 0}, {kMaxLen, 32}, {kInputType, kWideString},
    {kInteger, 0}, {kMinInteger, -kFieldIntegerLimit}, {kMaxInteger, kFieldIntegerLimit}, {kIntegers, 0},
    {kDouble, reinterpret_cast<intptr_t>(&kZero)}, {kMinDouble, reinterpret_cast<intptr_t>(&kMinDoubleDefault)},
    {kMaxDouble, reinterpret_cast<intptr_t>(&kMaxDoubleDefault)}, {kDoubles, 0}, {kDigits, -1},
    {kDoubleFormat, reinterpret_cast<intptr_t>(kDefaultDoubleFormat)}, {kShowSign, 0},
    {kString, ui_default_empty_text}, {kStrings, 0}, {kDecorated, 1}, {k_LastEnteredItemId, -1},
    {k_TextChanged, 0}, {kButtonAlignment, 441}, {kForegroundColor, 21}, {kBackgroundColor, 22},
    {kAllowMouseWheel, 1}, {kGravity, 9}, {kFixedWidth, 1}, {kAttachLeft, 1}, {kAttachRight, 1},
    {kAttachTop, 0}, {kAttachBottom, 0}, {kHorzOffset, -1}, {kVertOffset, -1}, {kTopOffset, -1},
    {kBottomOffset, -1}, {kLeftOffset, -1}, {kRightOffset, -1}, {k_Width, -1}, {k_Height, -1},
    {kWidthGroup, 0}, {kHeightGroup, 0}, {kHelpText, ui_default_empty_wide},
    {kDefaultHelpText, ui_default_empty_wide}, {kMouseInput, 1}, {kSensitive, 1}, {kVisible, 1},
    {kAutoSensitive, 0}, {kStyleAware, 0}, {kMapped, 0}, {kReadingOrder, 0}, {k_Highlight, 0}, {k_Changed, 0},
    {k_ValueChanged, 0}, {k_TokenStart, 60}, {k_TokenEnd, 62}, {kCaretVisible, 1}, {kSelectionVisible, 0},
    {k_Redraw, 1}, {k_DropItemIndex, -1}, {k_FocusItem, -1}, {kLinkColor, 42}, {kUndoBufferSize, 1},
    {kCompressUndos, 1}, {kModalOverride, 0}, {k_LeftPos, 0}, {k_InCallback, 0}, {k_HasSelectedImage, 0},
    {k_SelectedImageWidth, 0}, {kCursor, ui_default_empty_text}, {kPopupMenu, ui_default_empty_text},
    {kPopupWhenInsen, 0}, {k_StyleID, 0}, {k_Font, 0}, {k_UserInput, 0}, {kStyle, ui_default_empty_text},
    {kFontName, ui_default_empty_text}, {kFontClass, 0}, {kFontStyle, 0},
    {kFontSize, reinterpret_cast<intptr_t>(&kZero)}, {kRichText, 0}, {kSymbolNames, 0}, {kSymbolImages, 0},
    {kValidDropSite, 1}, {kValidDropTypes, 0}, {k_DropItem, ui_default_empty_text}, {kGroupNames, 0},
    {kGroupLabels, 0}, {kGroupImages, 0}, {kGroupHelpText, 0}, {kGroupStates, 0}, {kGroupItems, 0},
    {k_SelectedItems, 0}, {k_SelectedName, ui_default_empty_text}, {k_SelectedItem, -1},
    {k_LastEnteredItem, ui_default_empty_text}, {kReadOnly, 0}, {k_UserData, 0}, {kActivateCommand, 0},
    {k_ActivateCommandID, 0}, {kSelectCommand, 0}, {k_SelectCommandID, 0}, {kUpdateCommand, 0},
    {k_UpdateCommandID, 0}, {k_TokenLink, 0}, {k_Link, ui_default_empty_text}, {kMaxColumns, 0},
    {k_KeyPressed, 0}, {k_CaretRow, 0}, {k_CaretColumn, 0}, {k_SelAnchorRow, 0}, {k_SelAnchorColumn, 0},
    {k_ClassParts, 0}, {k_DisplayFlags, 0}, {k_TreeCurrentNode, ui_default_empty_text}, {k_LeftDecorDim, 0},
    {k_TopDecorDim, 0}, {k_RightDecorDim, 0}, {k_BottomDecorDim, 0}, {UI_ATTR_NONE, 0},
};

const int32_t kApplicationAttrs[] = {
    kWidthGroup, kHeightGroup, kHelpText, kDefaultHelpText, kMouseInput, kSensitive, kAutoSensitive, kEditable,
    kReadOnly, kStyle, kStyleAware, kFontClass, kFontName, kFontStyle, kFontSize, kRichText, kVisible,
    kModalOverride, k_UserData, kActivateCommand, k_ActivateCommandID, kSelectCommand, k_SelectCommandID,
    kUpdateCommand, k_UpdateCommandID, kCursor, kDecorated, k_Redraw, kValidDropSite, kValidDropTypes, k_DropItem,
    kForegroundColor, kBackgroundColor, kSymbolNames, kSymbolImages, k_TokenStart, k_TokenEnd, kColumns,
    kMinColumns, kVisibleRows, kNames, kLabels, kItemImage, kItemHelpText, k_ItemUserData, kItemForegroundColors,
    kItemBackgroundColors, kGroupNames, kGroupLabels, kGroupImages, kGroupHelpText, kGroupStates, kGroupItems,
    k_SelectedNames, k_SelectedItems, k_SelectedName, k_SelectedItem, kSelectableNames, k_SelectableItems,
    k_MixedValue, kLabel, kValue, kBitmap, kImageWidth, kImageHeight, kMatchLength, kMatchCase, kCompleteMatch,
    kMaxLen, kTruncateLabel, kCaretVisible, kSelectionVisible, kHighlightStyle, kAutoOpen, kMenuOpen, k_Shown,
    k_TextChanged, k_LastEnteredItem, kFixedWidth, kInputType, kInteger, kMinInteger, kMaxInteger, kIntegers,
    kDouble, kMinDouble, kMaxDouble, kDoubles, kDigits, kDoubleFormat, kShowSign, kString, kStrings, kMapped,
    kSizeByContents, kGravity, kReadingOrder, k_TokenLink, kLinkColor, k_Link, kMaxColumns, kAllowMouseWheel,
    k_KeyPressed, kResizeable, kUndoBufferSize, kCompressUndos, kButtonAlignment, k_CaretRow, k_CaretColumn,
    k_SelAnchorRow, k_SelAnchorColumn,
};
// Adding or removing an application attribute means changing this number with it, which catches an
// entry lost by accident when the list is edited.
static_assert(std::size(kApplicationAttrs) == 111, "the application attributes of an option menu");

// The key action is listed here so that it can be trailed, but InitInstance clears its bit on each
// new menu.
const int32_t kTrailActions[] = {UI_SELECT_ACTION, UI_ACTIVATE_ACTION, UI_INPUT_ACTION,    UI_LINK_ACTION,
                                 UI_UPDATE_ACTION, UI_MOVE_ACTION,     UI_KEY_ACTION,      UI_OPEN_ACTION,
                                 UI_CLOSE_ACTION,  UI_FOCUSIN_ACTION,  UI_FOCUSOUT_ACTION, UI_TRIGGER_HIGHLIGHT_ACTION};

// What each sub-component reads and writes on the menu instead of holding it.
const int32_t kInputShared[] = {
    kHelpText, kSensitive, kStyle, kStyleAware, k_StyleID, kFontClass, kFontName, kFontStyle, kFontSize, k_Font,
    kRichText, kSymbolNames, kSymbolImages, k_TokenStart, k_TokenEnd, kColumns, kMinColumns, kLabel, kValue,
    kMatchLength, kMatchCase, kCompleteMatch, kMaxLen, k_TextChanged, kCaretVisible, kSelectionVisible, k_Redraw,
    kForegroundColor, kBackgroundColor, kPopupMenu, kPopupWhenInsen, kValidDropSite, kValidDropTypes, k_UserInput,
    kFixedWidth, kSizeByContents, kGravity, kReadingOrder, k_TokenLink, kLinkColor, k_Link, k_KeyPressed,
    kUndoBufferSize, kCompressUndos, k_CaretRow, k_CaretColumn, k_SelAnchorRow, k_SelAnchorColumn,
};
static_assert(std::size(kInputShared) == 48, "the attributes the input field shares");
// Names, Labels and the per-item arrays are absent on purpose: the one-row list holds its own
// arrays of one entry, which SyncDisplay writes. Sharing them would replace the menu's full arrays
// with the shown item. BackgroundColor is absent too, and InitialPairs gives the list its own.
const int32_t kDisplayShared[] = {
    kHelpText, kSensitive, kAutoSensitive, kCursor, kStyle, kStyleAware, k_StyleID, kFontClass, kFontName,
    kFontStyle, kFontSize, k_Font, kRichText, kSymbolNames, kSymbolImages, k_TokenStart, k_TokenEnd,
    kButtonAlignment, kColumns, kMinColumns, kForegroundColor, kValidDropSite, kValidDropTypes, k_UserInput,
    kSizeByContents, kPopupWhenInsen, k_KeyPressed,
};
static_assert(std::size(kDisplayShared) == 27, "the attributes the display list shares");
// Names and the item arrays are shared, but the selection is not. The drop-down has a
// SelectedNames of its own, which can differ from the menu's, and this is why PopupSelection reads
// it and SyncDisplay and RestoreSelection write it separately.
const int32_t kPopupShared[] = {
    kHelpText, kDefaultHelpText, kSensitive, kAutoSensitive, kCursor, kStyle, kStyleAware, k_StyleID, kFontClass,
    kFontName, kFontStyle, kFontSize, k_Font, kRichText, kSymbolNames, kSymbolImages, k_TokenStart, k_TokenEnd,
    kButtonAlignment, kNames, kSelectableNames, k_SelectableItems, kLabels, kItemImage, kItemHelpText,
    k_ItemUserData, kItemForegroundColors, kItemBackgroundColors, kForegroundColor, kBackgroundColor,
    kHighlightStyle, kValidDropSite, kValidDropTypes, k_UserInput, kSizeByContents, kGroupNames, kGroupLabels,
    kGroupImages, kGroupHelpText, kGroupStates, kGroupItems,
};
static_assert(std::size(kPopupShared) == 41, "the attributes the drop-down list shares");

// The shared pointer refers to one of the static arrays above and is not owned; shared_count must
// be the length of that same array.
struct SubComponentKind {
    int class_id;
    const int32_t* shared;
    int shared_count;
    const char* template_name;
};
// Both lists are of the same class and differ in what they share, so each needs a template name of
// its own. The position of an entry is the position of the sub-component.
const SubComponentKind kSubKinds[] = {
    {UI_CLASS_TEXT_AREA, kInputShared, int(std::size(kInputShared)), "__optinput"},
    {UI_CLASS_LIST, kDisplayShared, int(std::size(kDisplayShared)), "__optlist"},
    {UI_CLASS_LIST, kPopupShared, int(std::size(kPopupShared)), "__optpopup"},
};
// Made once per sub-component kind and kept.
uint16_t sub_keyclasses[] = {UI_NO_KEYCLASS, UI_NO_KEYCLASS, UI_NO_KEYCLASS};

// The arrays that follow Names item for item and are reset with it.
const int32_t kPerItemArrays[] = {kItemImage, kItemHelpText, k_ItemUserData, kItemForegroundColors,
                                  kItemBackgroundColors, kSelectableNames, k_SelectableItems};
// The per-item arrays a resource must give in full or not at all.
const int32_t kResourceArrays[] = {kItemImage, kItemHelpText, kItemForegroundColors, kItemBackgroundColors};

// The method tables as they stood before this class put in its own functions. The overrides here
// chain to them after a null test, since a slot may be empty.
ui_inst_methods super{};
ui_class_methods class_super{};

} // namespace

int Int(DBHandle menu, int attribute) {
    return _ui_attr_retrieve_int(menu, attribute);
}


// Writes to the attribute store directly, past Validate and PostModify. PostModify depends on
// this: it stores a trimmed Value again without entering itself a second time. A change that has
// to show on screen goes through _ui_krn_modify instead.
void Set(DBHandle menu, int attribute, intptr_t value) {
    _ui_attr_modify(menu, attribute, value, 0);
}


const char* Path(DBHandle menu) {
    return _ui_msg_component_path(menu);
}

namespace {

const char* Name(DBHandle menu, int attribute) {
    return _ui_attr_name_text(menu, attribute);
}

} // namespace

// A negative answer from the store becomes 0, which lets callers use the result as a loop bound or
// a vector size without a test of their own.
int Count(DBHandle menu, int attribute) {
    return std::max(0, _ui_attr_count(menu, attribute));
}


int ItemCount(DBHandle menu) {
    return Count(menu, kNames);
}


// The sub-components are made in InitInstance, after the resource checks, so code that can run
// earlier has to expect DB_NULL_HANDLE here.
DBHandle Sub(DBHandle menu, int position) {
    return _ui_krn_get_sub_component(menu, position);
}


// A null entry becomes an empty string instead of being dropped, so that positions still match
// those of Names. The texts are copies, which a caller can keep using while it changes the
// attribute they came from.
std::vector<std::string> Strings(DBHandle menu, int attribute) {
    std::vector<std::string> out;
    const auto* const* list = static_cast<const char* const*>(_ui_attr_retrieve_ptr(menu, attribute));
    for (int i = 0; list != nullptr && i < Count(menu, attribute); ++i) {
        out.emplace_back(list[i] != nullptr ? list[i] : "");
    }
    return out;
}


std::vector<std::u16string> WideStrings(DBHandle menu, int attribute) {
    std::vector<std::u16string> out;
    const auto* const* list = static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(menu, attribute));
    for (int i = 0; list != nullptr && i < Count(menu, attribute); ++i) {
        out.emplace_back(list[i] != nullptr ? list[i] : u"");
    }
    return out;
}


std::vector<int32_t> Ints(DBHandle menu, int attribute) {
    const auto* list = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(menu, attribute));
    const int count = Count(menu, attribute);
    return list != nullptr && count > 0 ? std::vector<int32_t>(list, list + count) : std::vector<int32_t>();
}

namespace {

// The pointers lead into the given strings and hold only while that list lives unchanged. Pass a
// named vector that outlasts the call using the pointers, not a temporary.
template <typename Text> std::vector<const Text*> Pointers(const std::vector<std::basic_string<Text>>& list) {
    std::vector<const Text*> pointers;
    for (const auto& s : list) {
        pointers.push_back(s.c_str());
    }
    return pointers;
}

} // namespace

void StoreStrings(DBHandle menu, int attribute, const std::vector<std::string>& list) {
    const std::vector<const char*> pointers = Pointers(list);
    _ui_attr_modify(menu, attribute, intptr_t(pointers.data()), int(pointers.size()));
}

namespace {

void StoreInts(DBHandle menu, int attribute, const std::vector<int32_t>& list) {
    _ui_attr_modify(menu, attribute, intptr_t(list.data()), int(list.size()));
}

// Both ends count: 0 and 65535 are accepted, 65536 and other negative numbers than the automatic
// size are not. Validate applies this to a new size and CheckResource to one that came from a
// resource.
bool InRange(int size) {
    return size == kAutomaticSize || (size >= 0 && size <= 65535);
}

// A sub-component's keyclass: its class's template with the listed attributes read through the menu.
uint16_t SharedKeyclass(DBHandle menu, int position) {
    const SubComponentKind& kind = kSubKinds[position];
    return _ui_krn_shared_keyclass(menu, kind.class_id, kind.template_name, kind.shared, kind.shared_count,
                                   &sub_keyclasses[position]);
}

// A flat run of attribute and value closed by a 0. The creation call gets only the address of the
// first element, so without that last 0 it could not tell where the pairs end.
std::vector<intptr_t> InitialPairs(DBHandle menu, int position) {
    switch (position) {
    case kInput:
        return {kDecorated, 0, kRows, 1, kMinRows, 1, kScrollBarsWhenNeeded, 0, kScrollBarPosition, 5,
                kAutoHighlight, 1, kActivateOnReturn, 1, k_AllowReturn, 0, k_AllowTab, 0, kAllowMouseWheel, 0, 0};
    case kDisplayList:
        return {kBackgroundColor, 255, kDecorated, 0, kVisibleRows, 1, kMinRows, 1, kScrollBarsWhenNeeded, 0,
                kScrollBarPosition, 5, kSelectionPolicy, kSingleSelect, kAllowMouseWheel, 0, k_KeyProcessOrder, 1,
                kHighlightStyle, DisplayHighlightStyle(menu), 0};
    default:
        // VisibleRows is read from the menu at this moment and then held by the drop-down itself,
        // as it is not among the attributes the two share.
        return {kDecorated, 0, kMinColumns, 0, kMinRows, 0, kVisibleRows, Int(menu, kVisibleRows),
                kScrollBarsWhenNeeded, 1, kScrollBarPosition, 6, kSelectionPolicy, kBrowseSelect,
                kKeyboardAutoScroll, 1, kAllowMouseWheel, 1, 0};
    }
}

// A position that already has its sub-component is skipped, so another call makes only those that
// are missing. On failure the ones made so far stay in place and the caller gets -1.
int MakeSubComponents(DBHandle menu) {
    for (int position = kInput; position <= kPopupList; ++position) {
        if (Sub(menu, position) != DB_NULL_HANDLE) {
            continue;
        }
        const uint16_t keyclass = SharedKeyclass(menu, position);
        if (keyclass == UI_NO_KEYCLASS) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to make the shared keyclass of: %s", "option_init_instance",
                          Path(menu));
            return -1;
        }
        const std::vector<intptr_t> pairs = InitialPairs(menu, position);
        const DBHandle sub = _ui_krn_create_sub_component(menu, kSubNames[position], kSubKinds[position].class_id,
                                                          keyclass, position, pairs.data());
        if (sub == DB_NULL_HANDLE) {
            return -1;
        }
        if (const ui_creation_methods* creation = _ui_krn_get_creation_methods(sub);
            creation != nullptr && creation->init_instance != nullptr) {
            creation->init_instance(menu, sub, kSubNames[position]);
        }
    }
    return 0;
}

// Gives -1 when nothing or more than one name is selected, and a negative number as well when the
// name is not among Names. Callers need only test for less than 0.
int SelectedIndex(DBHandle menu) {
    const auto* const* selected = static_cast<const char* const*>(_ui_attr_retrieve_ptr(menu, k_SelectedNames));
    if (selected == nullptr || Count(menu, k_SelectedNames) != 1 || selected[0] == nullptr) {
        return -1;
    }
    return _ui_name_to_index(menu, kNames, selected[0]);
}

// A position outside Names clears the selection. With names a, b and c, 1 stores {b}, while 3 and
// -1 store an empty list. The value goes straight to the store, which lets SyncDisplay call this
// without setting off PostModify and so itself again.
void StoreSelection(DBHandle menu, int item) {
    const std::vector<std::string> names = Strings(menu, kNames);
    StoreStrings(menu, k_SelectedNames,
                 item >= 0 && item < int(names.size()) ? std::vector<std::string>{names[size_t(item)]}
                                                       : std::vector<std::string>{});
}

std::u16string SkipLeadingSpace(std::u16string text) {
    size_t start = 0;
    // The test against 128 keeps the argument in the range std::isspace is defined for. It also
    // means that only ASCII space is skipped: a leading no-break space, U+00A0, stays.
    while (start < text.size() && text[start] < 128 && std::isspace(int(text[start])) != 0) {
        ++start;
    }
    return text.substr(start);
}

} // namespace

// No item stands for the menu: the drop-down's highlight goes, the help text is the menu's own again
// and a shown help bubble hears of it.
void ResetHelpText(DBHandle menu) {
    if (const DBHandle popup = Sub(menu, kPopupList); popup != DB_NULL_HANDLE) {
        _ui_krn_modify(popup, kSelectionPolicy, kSingleSelect, 0);
    }
    const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(menu, kDefaultHelpText));
    // Copied first, because the pointer belongs to the attribute store and the store is about to
    // be written.
    const std::u16string copy = help != nullptr ? help : u"";
    Set(menu, kHelpText, intptr_t(copy.c_str()));
    _ui_help_bubble_event(menu, UI_HELP_TEXT_CHANGED);
}

namespace {

// The shown item's own image, help text and colours, each only where its array reaches the item.
struct ShownItemData {
    std::string image;
    std::u16string help;
    int32_t foreground = -1;
    int32_t background = -1;
    // Help text and colours need flags, since an empty text or any number can be a value that was
    // really given. The image has none: an empty name already means no image.
    bool has_help = false;
    bool has_foreground = false;
    bool has_background = false;
};

// Each array is measured by itself, because a per-item array may be shorter than Names. With three
// items and two images, item 2 gets no image but still its colours. A negative position yields the
// defaults with all flags false.
ShownItemData ShownData(DBHandle menu, int shown) {
    ShownItemData data;
    if (shown < 0) {
        return data;
    }
    const size_t at = size_t(shown);
    if (const std::vector<std::string> images = Strings(menu, kItemImage); at < images.size()) {
        data.image = images[at];
    }
    if (const std::vector<std::u16string> help = WideStrings(menu, kItemHelpText); at < help.size()) {
        data.help = help[at];
        data.has_help = true;
    }
    if (const std::vector<int32_t> colours = Ints(menu, kItemForegroundColors); at < colours.size()) {
        data.foreground = colours[at];
        data.has_foreground = true;
    }
    if (const std::vector<int32_t> colours = Ints(menu, kItemBackgroundColors); at < colours.size()) {
        data.background = colours[at];
        data.has_background = true;
    }
    return data;
}

// A new per-item help text or colour reaches the one-row list when it shows the selected item.
void ShowItemDataOfSelection(DBHandle menu) {
    const DBHandle list = Sub(menu, kDisplayList);
    const int selected = SelectedIndex(menu);
    if (list == DB_NULL_HANDLE || selected < 0 || Count(menu, k_SelectedNames) != 1 || ItemCount(menu) == 0) {
        return;
    }
    const ShownItemData data = ShownData(menu, selected);
    const char16_t* help[] = {data.help.c_str()};
    // An array attribute is followed by its count and pointer, and a 0 closes the list. A count of
    // 0 is sent where the item has no entry, so that the list does not keep the colour or help
    // text it had before.
    _ui_krn_modify(list, kItemHelpText, data.has_help ? 1 : 0, data.has_help ? help : nullptr,
                   kItemForegroundColors, data.has_foreground ? 1 : 0, data.has_foreground ? &data.foreground : nullptr,
                   kItemBackgroundColors, data.has_background ? 1 : 0,
                   data.has_background ? &data.background : nullptr, 0);
}

// The one-row list, the drop-down's highlight and the shown text follow the menu's selection.
void SyncDisplay(DBHandle menu, int attribute) {
    // New names make the old per-item data meaningless. Setting Names to {a, b} leaves two empty
    // labels, empties the other per-item arrays and drops the selection; as nothing is selected
    // then, the code below picks a first item again.
    if (attribute == kNames) {
        const std::vector<std::u16string> empty_labels(size_t(ItemCount(menu)));
        const std::vector<const char16_t*> pointers = Pointers(empty_labels);
        _ui_attr_modify(menu, kLabels, intptr_t(pointers.data()), int(pointers.size()));
        for (const int32_t array : kPerItemArrays) {
            _ui_attr_modify(menu, array, 0, 0);
        }
        _ui_forget_names(menu);
        StoreSelection(menu, -1);
    }
    // A change of anything else ends the mixed state. PostModify passes a new TruncateLabel in as
    // k_MixedValue, so that this alone does not end it.
    if (attribute != k_MixedValue) {
        Set(menu, k_MixedValue, 0);
    }
    const bool mixed = Int(menu, k_MixedValue) != 0;
    const int items = ItemCount(menu);
    // The one-row list is given exactly one name even when no item is shown, and this stands in
    // for it.
    std::string shown_name = "0";
    std::u16string shown_label;
    if (mixed) {
        const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(menu, kLabel));
        shown_label = label != nullptr ? label : u"";
    }
    int shown = -1;
    // An empty selection does not last while there are items: the first selectable one is stored,
    // or item 0 if there is no restriction. In the mixed state it is stored too, but shown stays
    // -1, so Label remains on display.
    if (Count(menu, k_SelectedNames) == 0 && items > 0) {
        const std::vector<int32_t> selectable = Ints(menu, k_SelectableItems);
        const int first = selectable.empty() ? 0 : selectable.front();
        StoreSelection(menu, first);
        if (!mixed) {
            shown = first;
        }
    } else if (items == 0) {
        StoreSelection(menu, -1);
    } else if (Count(menu, k_SelectedNames) == 1 && !mixed) {
        shown = SelectedIndex(menu);
    }
    const std::vector<std::u16string> labels = WideStrings(menu, kLabels);
    if (shown >= 0) {
        shown_name = Strings(menu, kNames)[size_t(shown)];
        shown_label = shown < int(labels.size()) ? labels[size_t(shown)] : u"";
    }
    if (Int(menu, kTruncateLabel) != 0) {
        shown_label = SkipLeadingSpace(shown_label);
    }
    const ShownItemData data = ShownData(menu, shown);
    const std::string& image = data.image;
    // Records whether the shown item has an image of its own; the list's image count and width
    // below depend on the same test.
    Set(menu, k_HasSelectedImage, image.empty() ? 0 : 1);
    if (const DBHandle list = Sub(menu, kDisplayList); list != DB_NULL_HANDLE) {
        const char* names[] = {shown_name.c_str()};
        const char16_t* shown_labels[] = {shown_label.c_str()};
        const char* images[] = {image.c_str()};
        const char16_t* help[] = {data.help.c_str()};
        // Redraw is switched off for the whole update and then set back to what it was, not to 1,
        // so a list whose drawing was already off stays that way.
        const int redraw = Int(list, k_Redraw);
        _ui_krn_modify(list, k_Redraw, 0, kNames, 1, names, kLabels, 1, shown_labels, kItemImage,
                       image.empty() ? 0 : 1, image.empty() ? nullptr : images, kImageWidth,
                       image.empty() ? 0 : Int(menu, k_SelectedImageWidth), kItemHelpText, data.has_help ? 1 : 0,
                       data.has_help ? help : nullptr, kItemForegroundColors, data.has_foreground ? 1 : 0,
                       data.has_foreground ? &data.foreground : nullptr, kItemBackgroundColors,
                       data.has_background ? 1 : 0, data.has_background ? &data.background : nullptr, 0);
        // New names or labels clear the list's row height, and a managed list measures its rows
        // only when its parent asks for its size: without asking, the shown item has no row to draw in.
        if (const ui_inst_methods* methods = _ui_krn_get_inst_methods(list);
            methods != nullptr && methods->get_size != nullptr && _ui_krn_is_managed(list) == 1) {
            ui_krn_size size{-1, -1};
            ui_krn_size minimum{-1, -1};
            methods->get_size(list, &size, &minimum);
        }
        _ui_krn_modify(list, k_Redraw, redraw, 0);
    }
    // New labels, images or truncation stop here. They change what the one-row list shows, but not
    // the Value text or the drop-down's selection, so text already in the input field is left
    // alone.
    if (attribute == k_SelectedNames || attribute == k_MixedValue || attribute == kNames) {
        const DBHandle popup = Sub(menu, kPopupList);
        if (!mixed && Count(menu, k_SelectedNames) == 1) {
            if (popup != DB_NULL_HANDLE) {
                const std::vector<std::string> selected = Strings(menu, k_SelectedNames);
                const std::vector<const char*> pointers = Pointers(selected);
                _ui_krn_modify(popup, kSelectionPolicy, kBrowseSelect, k_SelectedNames, 1, pointers.data(), 0);
            }
        } else {
            ResetHelpText(menu);
        }
        // The text stays empty in the mixed state, and also when there are not as many labels as
        // items, as a label could then belong to another item.
        const std::u16string text = !mixed && int(labels.size()) == items ? shown_label : u"";
        const DBHandle input = Sub(menu, kInput);
        // The input field shares Value with the menu, so writing it through the field serves both.
        // Without the field in use the menu's own attribute is written directly.
        if (Int(menu, kEditable) != 0 && input != DB_NULL_HANDLE) {
            const int redraw = Int(input, k_Redraw);
            _ui_krn_modify(input, k_Redraw, 0, kValue, text.c_str(), 0);
            if (!image.empty()) {
                ShowBitmap(menu, image);
                PostModify(menu, kBitmap);
            }
            // With the focus in the menu, the anchor goes to the start and the caret to the end of
            // the new text, so the range between them covers all of it. For "Red" the anchor is at
            // column 0 and the caret at column 3.
            if (HasFocus(menu)) {
                _ui_krn_modify(input, k_SelAnchorRow, 0, k_SelAnchorColumn, 0, k_CaretRow, 0, k_CaretColumn,
                               int(text.size()), 0);
            }
            _ui_krn_modify(input, k_Redraw, redraw, kSelectionVisible, Int(menu, kSelectionVisible), 0);
        } else {
            Set(menu, kValue, intptr_t(text.c_str()));
        }
        Set(menu, k_ValueChanged, 1);
    }
}

} // namespace

// The labels of the items that may be chosen, for the input field's completion.
void RefreshCompletion(DBHandle menu) {
    const DBHandle input = Sub(menu, kInput);
    if (input == DB_NULL_HANDLE) {
        return;
    }
    std::vector<std::u16string> values;
    // A MatchLength below 1 turns completion off. The empty list is still sent, which removes the
    // values of an earlier setting.
    if (Int(menu, kMatchLength) >= 1) {
        const std::vector<std::u16string> labels = WideStrings(menu, kLabels);
        const std::vector<int32_t> selectable = Ints(menu, k_SelectableItems);
        // No selectables means no restriction, so every label is offered. Otherwise labels Red,
        // Green, Blue with selectables {0, 2} give Red and Blue. The range test covers labels that
        // are fewer than the items.
        if (selectable.empty()) {
            values = labels;
        } else {
            for (const int32_t item : selectable) {
                if (item >= 0 && item < int(labels.size())) {
                    values.push_back(labels[size_t(item)]);
                }
            }
        }
    }
    const std::vector<const char16_t*> pointers = Pointers(values);
    _ui_krn_modify(input, kValues, int(pointers.size()), pointers.data(), 0);
}

namespace {

// For SelectableNames the value is an array of C strings, otherwise an array of item positions.
// One bad entry refuses the whole list, and so does a count above the number of items, even if it
// comes from duplicates. An empty list passes and lifts the restriction.
int CheckSelectable(DBHandle menu, int attribute, intptr_t value, int count) {
    if (count > ItemCount(menu)) {
        _ui_msg_error(UI_MSG_APPLICATION, "OptionMenu has %d items, but trying to set %d selectables",
                      ItemCount(menu), count);
        return -1;
    }
    if (attribute == kSelectableNames) {
        const auto* names = reinterpret_cast<const char* const*>(value);
        for (int i = 0; i < count; ++i) {
            const char* name = names != nullptr ? names[i] : nullptr;
            if (name == nullptr || _ui_name_to_index(menu, kNames, name) < 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "Did not find item <%s> in OptionMenu %s",
                              name != nullptr ? name : "", Path(menu));
                return -1;
            }
        }
        return 0;
    }
    const auto* items = reinterpret_cast<const int32_t*>(value);
    for (int i = 0; i < count; ++i) {
        const int item = items != nullptr ? items[i] : -1;
        if (item < 0 || item >= ItemCount(menu)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find item %d in OptionMenu %s", item, Path(menu));
            return -1;
        }
    }
    return 0;
}

// The drop-down list holds the item rules; until it exists a selection must name items.
int CheckSelection(DBHandle menu, intptr_t value, int count) {
    if (const DBHandle popup = Sub(menu, kPopupList); popup != DB_NULL_HANDLE) {
        const ui_inst_methods* methods = _ui_krn_get_inst_methods(popup);
        if (methods != nullptr && methods->validate != nullptr) {
            return methods->validate(popup, k_SelectedNames, value, count);
        }
    }
    const auto* names = reinterpret_cast<const char* const*>(value);
    for (int i = 0; i < count; ++i) {
        const char* name = names != nullptr ? names[i] : nullptr;
        if (name == nullptr || _ui_name_to_index(menu, kNames, name) < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find item <%s> in OptionMenu %s", name != nullptr ? name : "",
                          Path(menu));
            return -1;
        }
    }
    return 0;
}

// Returns 0 to let the change go on and -1 to refuse it. The value has not been stored at this
// point, so the attribute still reads as before.
int Validate(DBHandle menu, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case k_SelectedNames:
        // Clearing the selection needs no check of names. It returns before MixedValue is touched.
        if (count < 1) {
            return 0;
        }
        if (CheckSelection(menu, value, count) != 0) {
            return -1;
        }
        // A selection that is accepted ends the mixed state here already, before the new names are
        // stored.
        Set(menu, k_MixedValue, 0);
        return 0;
    case kSelectableNames:
    case k_SelectableItems:
        return CheckSelectable(menu, attribute, value, count);
    case k_Shown:
        // The drop-down cannot be opened or closed by modifying this attribute. SetShown does it,
        // and writes the flag past this check, because the native window, the menu stack and the
        // callbacks have to move with it.
        return -1;
    case kImageWidth:
    case kImageHeight:
        if (!InRange(int(value))) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s to %d: %s", Name(menu, attribute), int(value),
                          Path(menu));
            return -1;
        }
        return 0;
    default:
        return TypedValidate(menu, attribute, value, count);
    }
}

// A change of the selectables that leaves the selection out selects the first selectable item.
void KeepSelectionSelectable(DBHandle menu) {
    const std::vector<int32_t> selectable = Ints(menu, k_SelectableItems);
    if (selectable.empty() || Count(menu, k_SelectedNames) != 1) {
        return;
    }
    const int selected = SelectedIndex(menu);
    // The search needs ascending positions; PostModify sorts a new k_SelectableItems list before
    // it calls this.
    if (std::binary_search(selectable.begin(), selectable.end(), selected)) {
        return;
    }
    // The replacement is the front of the list: with selectables {1, 3} and item 0 selected, item
    // 1 takes over.
    const std::string first = Strings(menu, kNames)[size_t(selectable.front())];
    // The editable form gets an empty text and a selection stored without further effects. The
    // other form goes through the full modify, so that the one-row list shows the new item.
    if (Int(menu, kEditable) != 0) {
        Set(menu, kValue, intptr_t(u""));
        StoreStrings(menu, k_SelectedNames, {first});
    } else {
        const char* names[] = {first.c_str()};
        _ui_krn_modify(menu, k_SelectedNames, 1, names, 0);
    }
    ResetHelpText(menu);
}

// Only the first line is kept: "  Red\nBlue" becomes "  Red", or "Red" with TruncateLabel set. A
// text without a line feed comes back whole, leading space included, even if TruncateLabel is set.
std::u16string CutAtLineFeed(DBHandle menu, const char16_t* value) {
    std::u16string text = value != nullptr ? value : u"";
    if (const size_t feed = text.find(u'\n'); feed != std::u16string::npos) {
        text.resize(feed);
        if (Int(menu, kTruncateLabel) != 0) {
            text = SkipLeadingSpace(text);
        }
    }
    return text;
}

} // namespace

// Brings the rest of the menu in line with a value that is already stored, which is why the result
// is always 0: there is nothing left to refuse. Both ways through Modify end here, and SyncDisplay
// calls it for the bitmap of a shown item.
int PostModify(DBHandle menu, int attribute) {
    switch (attribute) {
    case kNames:
    case kLabels:
    case k_SelectedNames:
    case kItemImage:
    case k_MixedValue:
    case kTruncateLabel:
        SyncDisplay(menu, attribute == kTruncateLabel ? k_MixedValue : attribute);
        if (attribute == kLabels || attribute == kNames) {
            RefreshCompletion(menu);
        }
        // A new set of images always has the size worked out again, new labels only when the menu
        // is resizeable.
        if (attribute == kItemImage || (attribute == kLabels && Int(menu, kResizeable) != 0)) {
            SizeChanged(menu, true);
        }
        return 0;
    case kBitmap:
    case kImageWidth:
    case kImageHeight:
        RefreshViews(menu);
        SizeChanged(menu, false);
        return 0;
    case k_Highlight:
        RefreshViews(menu);
        return 0;
    case kSelectableNames:
        // The positions are derived from the names before the next two calls, both of which read
        // k_SelectableItems and not the names.
        _ui_selectable_names_to_items(menu, kNames, kSelectableNames, k_SelectableItems);
        RefreshCompletion(menu);
        KeepSelectionSelectable(menu);
        return 0;
    case k_SelectableItems: {
        std::vector<int32_t> items = Ints(menu, k_SelectableItems);
        // Positions are brought into ascending order without repeats, so {3, 1, 3} becomes {1, 3}.
        // The names are then rebuilt from the result, which keeps the two lists parallel.
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
        StoreInts(menu, k_SelectableItems, items);
        _ui_selectable_items_to_names(menu, kNames, k_SelectableItems, kSelectableNames);
        RefreshCompletion(menu);
        KeepSelectionSelectable(menu);
        return 0;
    }
    case kMatchLength:
        RefreshCompletion(menu);
        return 0;
    case kHelpText: {
        const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(menu, kHelpText));
        const std::u16string copy = help != nullptr ? help : u"";
        // A help text set from outside becomes the menu's own one, to which ResetHelpText returns
        // whenever no item stands for the menu.
        Set(menu, kDefaultHelpText, intptr_t(copy.c_str()));
        return 0;
    }
    case kValue: {
        const std::u16string text =
            CutAtLineFeed(menu, static_cast<const char16_t*>(_ui_attr_retrieve_ptr(menu, kValue)));
        // The trimmed text is stored back before SyncValue runs, so that the comparison with the
        // items sees the text without its further lines.
        Set(menu, kValue, intptr_t(text.c_str()));
        ResetHelpText(menu);
        if (Int(menu, kInputType) == kWideString) {
            SyncValue(menu, false);
        }
        Set(menu, k_ValueChanged, 1);
        return 0;
    }
    case kHighlightStyle:
        if (const DBHandle list = Sub(menu, kDisplayList); list != DB_NULL_HANDLE) {
            const int style = DisplayHighlightStyle(menu);
            if (style == 2) {
                // The list's own attribute check knows only 0 and 1; it draws 2 as the whole row.
                _ui_attr_modify(list, kHighlightStyle, 2, 0);
                // The store was written directly, so the list has to be told of the change
                // separately.
                _ui_krn_modify_notify(list, kHighlightStyle);
            } else {
                _ui_krn_modify(list, kHighlightStyle, style, 0);
            }
        }
        return 0;
    case kItemHelpText:
    case kItemForegroundColors:
    case kItemBackgroundColors:
        ShowItemDataOfSelection(menu);
        return 0;
    case kStyle:
    case kStyleAware:
        // The generic modify resolved the style; its frame and colours follow.
        _ui_krn_refresh_colors(menu, 2);
        return 0;
    case kInheritPopupMenu:
        if (const DBHandle input = Sub(menu, kInput); input != DB_NULL_HANDLE) {
            _ui_krn_modify(input, kInheritPopupMenu, Int(menu, kInheritPopupMenu), 0);
        }
        return 0;
    case kSensitive:
        // Only the highlight is left to remove here; an open drop-down was closed by PreModify
        // while the menu was still sensitive.
        if (Int(menu, kSensitive) == 0) {
            if (const DBHandle list = Sub(menu, kDisplayList); list != DB_NULL_HANDLE) {
                _ui_krn_modify(list, kSelectionPolicy, kSingleSelect, 0);
            }
        }
        RefreshViews(menu);
        return 0;
    case kEditable:
        if (const DBHandle input = Sub(menu, kInput); input != DB_NULL_HANDLE) {
            if (Int(menu, kEditable) != 0) {
                // The field takes the text the menu shows.
                const auto* shown = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(menu, kValue));
                const std::u16string text = shown != nullptr ? shown : u"";
                _ui_krn_modify(input, kValue, text.c_str(), 0);
            }
            // The input field and the one-row list take turns: whichever form the menu has, one is
            // made visible and the other hidden.
            _ui_krn_modify(input, kVisible, Int(menu, kEditable) != 0 ? 1 : 0, 0);
        }
        if (const DBHandle list = Sub(menu, kDisplayList); list != DB_NULL_HANDLE) {
            _ui_krn_modify(list, kVisible, Int(menu, kEditable) != 0 ? 0 : 1, 0);
        }
        if (_ui_krn_is_realized(menu) == 1) {
            // The parent places the menu again at its size, which lays out the part now shown.
            ui_krn_size size{Int(menu, k_Width), Int(menu, k_Height)};
            Set(menu, k_Resized, 0);
            _ui_krn_child_resize(menu, &size);
        }
        return 0;
    case kVisible:
    case kMapped:
        if (_ui_krn_is_managed(menu) == 1) {
            _ui_attr_visibility_changed(menu, attribute);
        }
        return 0;
    default:
        TypedPostModify(menu, attribute);
        return 0;
    }
}

namespace {

bool SharedBy(int position, int attribute) {
    const SubComponentKind& kind = kSubKinds[position];
    return std::find(kind.shared, kind.shared + kind.shared_count, attribute) != kind.shared + kind.shared_count;
}

// Attributes that a sub-component also holds as a value of its own: the generic modify would hand the
// menu's value on to every sub-component that has one, where only those sharing it may be told.
bool HeldApartBySub(DBHandle menu, int attribute) {
    // Names shows the need: the drop-down shares it, while the one-row list has a Names of its own
    // with a single entry that the menu's full list must not overwrite. Sensitive is shared by all
    // three, so it takes the generic way.
    for (int position = kInput; position <= kPopupList; ++position) {
        const DBHandle sub = Sub(menu, position);
        if (sub != DB_NULL_HANDLE && !SharedBy(position, attribute) && _ui_krn_has_attr(sub, attribute) == 1) {
            return true;
        }
    }
    return false;
}

// The drop-down has to close before Sensitive becomes 0, because SetShown refuses to do anything
// on an insensitive menu. Afterwards it could no longer be closed that way.
int PreModify(DBHandle menu, int attribute, intptr_t value, int) {
    if (attribute == kSensitive && value == 0 && _ui_krn_is_realized(menu) == 1 && Int(menu, k_Shown) != 0) {
        SetShown(menu, 0, true);
    }
    return 0;
}

// Gives NativeModify the signature and the 0 result that the generic modify expects of a step.
int NativeModifyStep(DBHandle menu, int attribute) {
    NativeModify(menu, attribute);
    return 0;
}

// Does the generic modify's work by hand: check, store, tell the sub-components that share the
// attribute, run the native step, then PostModify. A refusal by the check or the store returns -1
// before anything is told.
int ModifyHeldApart(DBHandle menu, int attribute, intptr_t value, int count) {
    if (Validate(menu, attribute, value, count) != 0) {
        return -1;
    }
    if (_ui_attr_modify(menu, attribute, value, count) != 0) {
        return -1;
    }
    if (attribute == kNames) {
        // Names owns the per-item arrays: the display synchronisation resets them.
        _ui_forget_names(menu);
    }
    for (int position = kInput; position <= kPopupList; ++position) {
        const DBHandle sub = Sub(menu, position);
        if (sub == DB_NULL_HANDLE || !SharedBy(position, attribute)) {
            continue;
        }
        const ui_inst_methods* methods = _ui_krn_get_inst_methods(sub);
        // The sub-component reads the value through the menu, where it is already stored, so a
        // notice is enough. Its full modify is used only if it has no notify method.
        if (methods != nullptr && methods->modify_notify != nullptr) {
            methods->modify_notify(sub, attribute);
        } else if (methods != nullptr && methods->modify != nullptr) {
            methods->modify(sub, attribute, value, count);
        }
    }
    _ui_genclass_modify_notify(menu, attribute, NativeModifyStep);
    return PostModify(menu, attribute);
}

// HeldApartBySub chooses between the two ways, and both run the same Validate and the same
// PostModify. A new attribute that a sub-component holds for itself needs no special case here, as
// long as the shared lists are right.
int Modify(DBHandle menu, int attribute, intptr_t value, int count) {
    if (HeldApartBySub(menu, attribute)) {
        return ModifyHeldApart(menu, attribute, value, count);
    }
    if (_ui_genclass_modify(menu, attribute, value, count, Validate, PreModify, nullptr, NativeModifyStep) != 0) {
        return -1;
    }
    return PostModify(menu, attribute);
}

int ForceModify(DBHandle, int attribute, intptr_t, int) {
    return attribute == kValue || attribute == kInteger || attribute == kString || attribute == kDouble ? 1 : 0;
}

int Inquire(DBHandle menu, int attribute, void* value, int* count) {
    TypedBeforeInquire(menu, attribute);
    // In the mixed state SyncDisplay may have stored a first item although none is shown. Handing
    // out that name would report a choice nobody made.
    if (attribute == k_SelectedNames && Int(menu, k_MixedValue) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL,
                      "%s - Cannot inquire attribute %s, of component: %s when it is in mixed-value state",
                      "option_inquire", Name(menu, attribute), Path(menu));
        return -1;
    }
    if (attribute == kImageWidth || attribute == kImageHeight) {
        if (value == nullptr) {
            return -1;
        }
        // A size the menu worked out for itself is stored with kComputedMark added. The mark is
        // taken off here: a stored kComputedMark + 24 is reported as 24, and a plain 24 as it is.
        const int stored = Int(menu, attribute);
        *static_cast<int32_t*>(value) = stored >= kComputedMark ? stored - kComputedMark : stored;
        return 0;
    }
    if (_ui_genclass_inquire(menu, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", "option_inquire",
                      Name(menu, attribute), Path(menu));
        return -1;
    }
    return 0;
}

// The resource's values as the menu takes them, each fault repaired after its message.
void CheckResource(DBHandle menu) {
    const auto* format = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kDoubleFormat));
    // The format is tried out on 0.0 with the menu's digits. An empty result means it cannot be
    // used, and the default takes its place.
    if (number_format_double(format != nullptr ? format : "", Int(menu, kDigits), 0.0).empty()) {
        _ui_msg_error(UI_MSG_USER, "Invalid %s %s for component: %s", Name(menu, kDoubleFormat),
                      format != nullptr ? format : "", db_key_name(menu));
        Set(menu, kDoubleFormat, intptr_t(kDefaultDoubleFormat));
    }
    if (Int(menu, kInputType) == kWideString) {
        const int names = ItemCount(menu);
        for (const int32_t array : std::initializer_list<int32_t>{kLabels}) {
            if (Count(menu, array) > 0 && Count(menu, array) != names) {
                _ui_msg_error(UI_MSG_USER, "Number of: %s, does not match number of: %s, for OptionMenu resource: %s",
                              Name(menu, array), Name(menu, kNames), db_key_name(menu));
                _ui_attr_modify(menu, array, 0, 0);
            }
        }
        // An array of the wrong length is emptied as a whole, since there is no telling which
        // items its entries were meant for. With three names, two help texts are dropped, while
        // three or none are accepted.
        for (const int32_t array : kResourceArrays) {
            if (Count(menu, array) > 0 && Count(menu, array) != names) {
                _ui_msg_error(UI_MSG_USER, "Number of: %s, does not match number of: %s, for OptionMenu resource: %s",
                              Name(menu, array), Name(menu, kNames), db_key_name(menu));
                _ui_attr_modify(menu, array, 0, 0);
            }
        }
    }
    for (const int32_t attribute : {kImageWidth, kImageHeight}) {
        if (!InRange(Int(menu, attribute))) {
            _ui_msg_error(UI_MSG_USER, "Cannot set %s to %d: %s", Name(menu, attribute), Int(menu, attribute),
                          db_key_name(menu));
            Set(menu, attribute, kAutomaticSize);
        }
    }
    // A decorated menu is not stretched between top and bottom. When both attachments are set both
    // are removed, not just one of them.
    if (Int(menu, kDecorated) != 0 && Int(menu, kAttachTop) != 0 && Int(menu, kAttachBottom) != 0) {
        _ui_msg_info(UI_MSG_USER, "Resetting vertical attachments for OptionMenu %s", db_key_name(menu));
        Set(menu, kAttachTop, 0);
        Set(menu, kAttachBottom, 0);
    }
    // Comes after the length check, which may just have emptied the labels. One empty label per
    // item keeps Labels as long as Names.
    if (Count(menu, kLabels) == 0 && ItemCount(menu) > 0) {
        const std::vector<std::u16string> empty_labels(size_t(ItemCount(menu)));
        const std::vector<const char16_t*> pointers = Pointers(empty_labels);
        _ui_attr_modify(menu, kLabels, intptr_t(pointers.data()), int(pointers.size()));
    }
    if (const int selectables = Count(menu, kSelectableNames); selectables > 0) {
        _ui_forget_names(menu);
        const std::vector<std::string> names = Strings(menu, kSelectableNames);
        const std::vector<const char*> pointers = Pointers(names);
        // One unknown name, or more names than items, lifts the restriction altogether. Names and
        // positions are emptied together so that they cannot disagree.
        const bool refused = selectables > ItemCount(menu) ||
                             std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                                 return _ui_name_to_index(menu, kNames, name.c_str()) < 0;
                             });
        if (refused) {
            _ui_attr_modify(menu, kSelectableNames, 0, 0);
            _ui_attr_modify(menu, k_SelectableItems, 0, 0);
        }
    }
    TypedResourceChecks(menu);
}

// The inherited step goes first, so that the checks work on what it has read. The checks repair
// and report but do not fail, so only the inherited step can stop the creation.
int InitResource(DBHandle menu, DBHandle resource) {
    if (class_super.init_resource != nullptr && class_super.init_resource(menu, resource) != 0) {
        return -1;
    }
    CheckResource(menu);
    return 0;
}

int InitInstance(DBHandle, DBHandle menu, const char*) {
    // A resource's own values may reach the key after init_resource.
    CheckResource(menu);
    // The drop-down list checks its per-item data against the names: typed items come first.
    if (IsTyped(menu)) {
        RebuildItems(menu);
    }
    if (MakeSubComponents(menu) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create the sub-components of: %s", "option_init_instance",
                      Path(menu));
        return -1;
    }
    RegisterSubActions(menu);
    // The lookups that follow, in SyncValue and in the conversion of the selectable names, have to
    // start from the current Names.
    _ui_forget_names(menu);
    if (IsTyped(menu)) {
        SyncValue(menu, false);
    }
    // The positions must be there before SyncDisplay, which takes the first of them if nothing is
    // selected yet.
    _ui_selectable_names_to_items(menu, kNames, kSelectableNames, k_SelectableItems);
    SyncDisplay(menu, k_SelectedNames);
    // SyncDisplay has just set this flag; the first display is not a change made by the user or
    // the application.
    Set(menu, k_ValueChanged, 0);
    // Key actions are not trailed unless an application asks.
    const int bit = _ui_krn_class_trail_bit(UI_CLASS_OPTION_MENU, UI_KEY_ACTION);
    // The bit is tested before it is used as a shift count. With bit 3, for instance, a mask of
    // 0x1F becomes 0x17, and the other actions stay trailed.
    if (bit >= 0 && bit < UI_MAX_CLASS_ACTIONS) {
        const uint64_t bits = _ui_krn_get_action_bits(menu, k_TrailActionList);
        _ui_krn_set_action_bits(menu, k_TrailActionList, bits & ~(uint64_t(1) << bit));
    }
    return 0;
}

// Keeps the initial help text as the default one, creates the sub-components and loads the bitmap.
// A sub-component that fails ends the creation with -1, before the margins are stored.
int CreateInstance(DBHandle menu) {
    const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(menu, kHelpText));
    const std::u16string copy = help != nullptr ? help : u"";
    Set(menu, kDefaultHelpText, intptr_t(copy.c_str()));
    for (int position = kInput; position <= kPopupList; ++position) {
        if (const DBHandle sub = Sub(menu, position); sub != DB_NULL_HANDLE && _ui_krn_create_instance(sub) == -1) {
            return -1;
        }
    }
    if (const auto* bitmap = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kBitmap));
        bitmap != nullptr && bitmap[0] != 0) {
        // The result is not looked at, so a picture that cannot be loaded does not stop the menu.
        // Destroy gives up this use of the picture again.
        _ui_image_load_user(bitmap, _ui_krn_get_search_id(menu), 0);
    }
    StoreMargins(menu);
    return 0;
}

int PreCallback(DBHandle menu, int action) {
    if (action == UI_ACTIVATE_ACTION) {
        // The focus is given back before the inherited step and thus ahead of the rest of the
        // activate handling.
        _ui_krn_revert_focus(menu);
    }
    return super.pre_callback != nullptr ? super.pre_callback(menu, action) : 0;
}

int PostCallback(DBHandle menu, int action, int result) {
    if (action == UI_SELECT_ACTION) {
        // KeySelect keeps the position from before the first key move in k_FocusItem. A result
        // other than 0 discards it; with 0 it stays, and UndoCallback can still go back to it.
        if (result != 0) {
            Set(menu, k_FocusItem, -1);
        }
        if (Int(menu, kEditable) == 0) {
            _ui_krn_revert_focus(menu);
        }
    }
    return super.post_callback != nullptr ? super.post_callback(menu, action, result) : 0;
}

int UndoCallback(DBHandle menu, int action) {
    if (action == UI_SELECT_ACTION) {
        const int item = Int(menu, k_FocusItem);
        // If item 2 was selected before the keys moved on to 3, k_FocusItem is 2 and item 2 is
        // selected again. The range test covers -1, which means no move was recorded, and names
        // that have become fewer since.
        if (item >= 0 && item < ItemCount(menu)) {
            const std::string name = Strings(menu, kNames)[size_t(item)];
            const char* names[] = {name.c_str()};
            _ui_krn_modify(menu, k_SelectedNames, 1, names, 0);
        }
        Set(menu, k_FocusItem, -1);
        return 0;
    }
    return super.undo_callback != nullptr ? super.undo_callback(menu, action) : 0;
}

} // namespace

// The popup list's one selected name as an item position; -1 without exactly one.
int PopupSelection(DBHandle menu) {
    const DBHandle popup = Sub(menu, kPopupList);
    if (popup == DB_NULL_HANDLE || Count(popup, k_SelectedNames) != 1) {
        return -1;
    }
    const std::vector<std::string> selected = Strings(popup, k_SelectedNames);
    return _ui_name_to_index(menu, kNames, selected[0].c_str());
}

// Back to the name selected when the drop-down opened, after a close without a choice.
void RestoreSelection(DBHandle menu) {
    // Does nothing while the drop-down is open, so callers close it first. After a toggle that
    // opened it, the call has no effect.
    if (Int(menu, k_Shown) != 0) {
        return;
    }
    const auto* saved = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, k_TreeCurrentNode));
    const DBHandle popup = Sub(menu, kPopupList);
    if (saved != nullptr && *saved != 0 && popup != DB_NULL_HANDLE) {
        const std::string name = saved;
        const char* names[] = {name.c_str()};
        // The keys moved the menu's own selection too; without a choice it goes back with the highlight.
        if (SelectedIndex(menu) != _ui_name_to_index(menu, kNames, name.c_str())) {
            // This goes through Modify, so the one-row list and the text follow. The drop-down's
            // highlight is then set in any case, because it can have moved without the menu's
            // selection.
            _ui_krn_modify(menu, k_SelectedNames, 1, names, 0);
        }
        _ui_krn_modify(popup, k_SelectedNames, 1, names, 0);
    } else {
        ResetHelpText(menu);
    }
}

// A wanted value below 0 toggles the state. The result is -1 only for an insensitive menu, whether
// opening or closing; asking for the state the menu is already in gives 0 without any callback.
int SetShown(DBHandle menu, int wanted, bool animate) {
    if (wanted < 0) {
        wanted = Int(menu, k_Shown) != 0 ? 0 : 1;
    }
    if (Int(menu, kSensitive) == 0) {
        return -1;
    }
    if (wanted == Int(menu, k_Shown)) {
        return 0;
    }
    const DBHandle list = Sub(menu, kDisplayList);
    if (wanted == 1) {
        if (list != DB_NULL_HANDLE) {
            // While the drop-down is open, the one-row list gives up browse selection; closing
            // puts it back.
            _ui_krn_modify(list, kSelectionPolicy, kSingleSelect, 0);
        }
        const int selected = PopupSelection(menu);
        const std::string saved = selected >= 0 ? Strings(menu, kNames)[size_t(selected)] : std::string();
        if (const DBHandle popup = Sub(menu, kPopupList); popup != DB_NULL_HANDLE && selected >= 0) {
            // Scrolled into view: the List keeps no ItemVisible, its modify takes the name given.
            _ui_krn_modify(popup, kItemVisible, saved.c_str(), 0);
        }
        // Holds the name to return to if the drop-down closes without a choice. It is empty if
        // nothing was selected, and RestoreSelection then only resets the help text.
        Set(menu, k_TreeCurrentNode, intptr_t(saved.c_str()));
    }
    _ui_help_bubble_event(menu, wanted == 1 ? UI_HELP_LEAVE : UI_HELP_INPUT);
    // The flag changes before the native window and the callbacks, so code they run already sees
    // the new state. A nested request for the same state ends at the comparison above.
    Set(menu, k_Shown, wanted);
    if (_ui_krn_is_realized(menu) == 1) {
        if (wanted == 1) {
            OpenNative(menu, animate);
        } else {
            CloseNative(menu);
        }
    }
    RefreshViews(menu);
    if (wanted == 1) {
        _ui_push_active_menu(menu);
        // AutoOpen decides only whether the open action is raised; the drop-down itself has been
        // shown by now.
        if (Int(menu, kAutoOpen) != 0) {
            _ui_krn_callback(menu, UI_OPEN_ACTION);
        }
        return 0;
    }
    // The handle was fetched before the window closed and is tested again here. If the list is
    // gone, the menu still leaves the stack, but the focus and the callbacks are skipped.
    if (list == DB_NULL_HANDLE || db_key_is_valid(list) == 0) {
        _ui_pop_active_menu();
        return 0;
    }
    _ui_krn_modify(list, kSelectionPolicy, kBrowseSelect, 0);
    if (_ui_get_popup_autoclose() != 0) {
        SetFocus(menu);
    }
    // The menu leaves the stack before the close and select actions, so application code run by
    // them no longer finds it as the active menu.
    _ui_pop_active_menu();
    _ui_krn_callback(menu, UI_CLOSE_ACTION);
    // A choice made while the drop-down was open is reported once, after the close action. The
    // flag is cleared first, so that a callback which opens and closes the menu does not report it
    // again.
    if (Int(menu, k_Changed) != 0) {
        Set(menu, k_Changed, 0);
        _ui_krn_callback(menu, UI_SELECT_ACTION);
    }
    return 0;
}

namespace {

// The selection moved by the keyboard: SELECT while closed, a highlight move while open.
void KeySelect(DBHandle menu, int current, int next, bool force) {
    const DBHandle popup = Sub(menu, kPopupList);
    if ((current < 0 || next < 0) && popup != DB_NULL_HANDLE) {
        _ui_krn_modify(popup, kSelectionPolicy, kBrowseSelect, 0);
    }
    // The upper bound is the last item, so there must be at least one. A request for item 7 of 5
    // ends at position 4.
    next = std::clamp(next, 0, ItemCount(menu) - 1);
    if (!force && next == current) {
        return;
    }
    // Only the first of several moves records where the selection started: going from 1 over 2 to
    // 3 leaves 1 here, which is what an undo returns to.
    if (Int(menu, k_FocusItem) == -1 && SelectedIndex(menu) >= 0) {
        Set(menu, k_FocusItem, SelectedIndex(menu));
    }
    const std::string name = Strings(menu, kNames)[size_t(next)];
    const char* names[] = {name.c_str()};
    _ui_krn_modify(menu, k_SelectedNames, 1, names, k_TextChanged, 1, 0);
    if (Int(menu, k_Shown) == 0) {
        _ui_krn_callback(menu, UI_SELECT_ACTION);
    } else {
        // The select action waits until SetShown closes the drop-down. Until then each move is
        // reported only as a highlight change, and only if that action is set.
        Set(menu, k_Changed, 1);
        Set(menu, k_LastEnteredItemId, next);
        if (_ui_krn_action_is_set(menu, UI_TRIGGER_HIGHLIGHT_ACTION) == 1) {
            _ui_krn_callback(menu, UI_TRIGGER_HIGHLIGHT_ACTION);
        }
    }
}

// Whether the popup list lets the item be chosen.
std::vector<bool> UsableItems(DBHandle menu) {
    const std::vector<int32_t> selectable = Ints(menu, k_SelectableItems);
    // An empty result stands for no restriction. Otherwise there is one flag per item: selectables
    // {0, 2} of four items give true, false, true, false.
    if (selectable.empty()) {
        return {};
    }
    std::vector<bool> usable(size_t(ItemCount(menu)), false);
    for (const int32_t item : selectable) {
        if (item >= 0 && item < int(usable.size())) {
            usable[size_t(item)] = true;
        }
    }
    return usable;
}

// A key that types a character: letter keys come with their key's code beside the character, the
// keys this handler knows by their code do not count.
bool IsCharacter(uint32_t key) {
    static constexpr uint32_t kKnown[] = {1, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 18, 27, 32};
    const uint32_t value = ui_key_value(key);
    // A key that Keyboard's switch matches by number belongs in kKnown. If it is missing there and
    // carries a character, it is treated as typed text and its own case is not reached.
    return (key & 0xFFFF) != 0 && std::find(std::begin(kKnown), std::end(kKnown), value) == std::end(kKnown);
}

// The Menu key, or the accelerator of the popup menu, closes the drop-down; the read-only form then
// lets the key work as an accelerator from the component. True when it did so.
bool DismissingKey(DBHandle menu, uint32_t key) {
    const bool editable = Int(menu, kEditable) != 0;
    const auto* own = static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kPopupMenu));
    // An editable menu looks for a popup menu only if it names one itself. In the other cases
    // without a popup menu, the fixed accelerator is used.
    const DBHandle popup_menu =
        !editable || (own != nullptr && own[0] != 0) ? _ui_krn_get_popup_menu(menu) : DB_NULL_HANDLE;
    constexpr uint32_t kMenuPaneAccelerator = 18350080; // Shift+F10, the MenuPane's default
    const uint32_t accelerator = popup_menu != DB_NULL_HANDLE ? uint32_t(Int(popup_menu, kAcceleratorCode))
                                                              : kMenuPaneAccelerator;
    constexpr uint32_t kModifierAndSpecial = 0x0FFF0000;
    // Only the bits under the mask are compared, so the character that comes with the key does not
    // matter: 0x01180000 and 0x01180041 count as the same accelerator. An accelerator of 0 matches
    // nothing.
    const bool matched = ui_key_value(key) == 27 || (accelerator != 0 && (key & kModifierAndSpecial) ==
                                                                              (accelerator & kModifierAndSpecial));
    if (!matched) {
        return false;
    }
    SetShown(menu, 0, true);
    RestoreSelection(menu);
    // The drop-down is already closed at this point. The result is false only so that the key goes
    // on to others.
    if (editable) {
        return false;
    }
    _ui_krn_accelerator_activate(menu, key);
    return true;
}

} // namespace

// A key for the component; true when it was consumed.
bool Keyboard(DBHandle menu, uint32_t key, int step) {
    const int count = ItemCount(menu);
    const std::vector<int32_t> selectable = Ints(menu, k_SelectableItems);
    const uint32_t modifiers = ui_key_modifiers(key);
    // Moves start from the drop-down's highlight, not from the menu's own selection. The value is
    // taken before any case closes the drop-down, and Enter relies on it afterwards.
    const int current = PopupSelection(menu);
    const bool open = Int(menu, k_Shown) != 0;
    int next = -1;
    bool force = false;
    bool consumed = true;
    // A character key goes to case 0 even if its value equals one of the other cases, which are
    // then left to the special keys.
    switch (IsCharacter(key) ? 0 : ui_key_value(key)) {
    case UI_KEY_ESC:
        // Cleared before closing, because SetShown would otherwise report the abandoned move as a
        // selection. Escape counts as consumed only if there was an open drop-down to close.
        Set(menu, k_Changed, 0);
        SetShown(menu, 0, true);
        RestoreSelection(menu);
        return open;
    case 4: // Left
    case 5: // Right
        return true;
    case 6: // Up
    case 7: // Down
        if (count == 0) {
            return true;
        }
        // Alt alone, with no other modifier, opens or closes the drop-down instead of moving.
        if (modifiers == UI_KEY_ALT) {
            SetShown(menu, -1, true);
            return true;
        }
        next = option_menu::navigate(ui_key_value(key) == 6 ? NavigationKey::up : NavigationKey::down, current,
                                     count, step, selectable);
        break;
    case UI_KEY_TAB:
        // On a closed menu Tab is left to the caller. On an open one the drop-down is closed and
        // the old selection put back before the focus moves on.
        if (!open) {
            return false;
        }
        SetShown(menu, 0, true);
        RestoreSelection(menu);
        _ui_focus_key(menu, key);
        return true;
    case 10: // PgUp
    case 12: // Home
        next = option_menu::navigate(NavigationKey::first, current, count, step, selectable);
        break;
    case 11: // PgDn
    case 14: // End
        next = option_menu::navigate(NavigationKey::last, current, count, step, selectable);
        break;
    case UI_KEY_ENTER:
    case 32: // Space
        if (count == 0) {
            return true;
        }
        // If this closes the drop-down, KeySelect below raises the select action by force.
        // Clearing the flag keeps SetShown from raising it as well.
        Set(menu, k_Changed, 0);
        SetShown(menu, -1, true);
        next = current;
        force = true;
        break;
    case 18: // F4
        // A combination with Alt is not taken, and so Alt+F4 keeps its meaning for the window.
        if ((modifiers & UI_KEY_ALT) != 0) {
            return false;
        }
        SetShown(menu, -1, true);
        RestoreSelection(menu);
        return true;
    case 0: {
        const char16_t character = char16_t(_ui_key_to_char(key) & 0xFFFF);
        // Shift is the one modifier that still allows a search by first letter. A key with others
        // may yet close an open drop-down through DismissingKey.
        if (count == 0 || character == 0 || (modifiers & ~UI_KEY_SHIFT) != 0) {
            return open && DismissingKey(menu, key);
        }
        next = option_menu::find_by_first_char(WideStrings(menu, kLabels), current, character, UsableItems(menu));
        // A letter that begins no usable label is not consumed, so it can still act as a shortcut
        // elsewhere.
        consumed = next >= 0;
        break;
    }
    default:
        return open && DismissingKey(menu, key);
    }
    if (next >= 0) {
        KeySelect(menu, current, next, force);
    }
    return consumed;
}

namespace {

int MouseWheel(DBHandle menu, intptr_t word1, intptr_t word2, intptr_t code, intptr_t count) {
    _ui_help_bubble_event(menu, UI_HELP_INPUT);
    // An open drop-down scrolls and the selection stays. On a closed menu the wheel's code is
    // handled like a key with a step of 1, which can change the selection and raise the select
    // action.
    if (Int(menu, k_Shown) != 0) {
        if (const DBHandle popup = Sub(menu, kPopupList); popup != DB_NULL_HANDLE) {
            return _ui_krn_mousewheel(popup, word1, word2, code, count, nullptr);
        }
        return 0;
    }
    if (Int(menu, kSensitive) != 0) {
        Keyboard(menu, uint32_t(code), 1);
    }
    return 1;
}

enum : int32_t { kMenuCloseOp = 2025, kShowDropDownOp = 2026 };
// The input field's text operations, which the editable form hands on.
const int32_t kTextOperations[] = {2049, 2050, 2046, 2173, 2048, 2047, 2096, 2094, 2095, 2090, 2091,
                                   2097, 2098, 2099, 2100, 2102, 2114, 2126, 2127, 2134, 2135, 2136};
// One of the operations listed above; DoOperation gives it further treatment after the field has
// done its part.
constexpr int32_t kInsertKeyOp = 2173;

// Asks in turn: the drop-down operations, the text field, the typed and item operations, and last
// the inherited method. The handled flag decides whether the search stops, not the result, as -1
// can be the true answer of an operation that was recognised.
int DoOperation(DBHandle menu, int operation, ui_krn_args* args) {
    if (operation == kShowDropDownOp || operation == kMenuCloseOp) {
        // On a menu that is not realized the request is ignored, yet reported as done.
        if (_ui_krn_is_realized(menu) == 1) {
            SetShown(menu, operation == kShowDropDownOp ? 1 : 0, true);
        }
        return 0;
    }
    if (std::find(std::begin(kTextOperations), std::end(kTextOperations), operation) != std::end(kTextOperations)) {
        if (Int(menu, kEditable) == 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Attempt to perform operation: %d, on read-only OptionMenu: %s",
                          operation, Path(menu));
            return -1;
        }
        const DBHandle input = Sub(menu, kInput);
        const ui_inst_methods* methods = input != DB_NULL_HANDLE ? _ui_krn_get_inst_methods(input) : nullptr;
        if (methods == nullptr || methods->do_operation == nullptr) {
            return -1;
        }
        const int result = methods->do_operation(input, operation, args);
        // ValueChanged is not among the attributes the input field shares, so the field's flag has
        // to be carried over to the menu.
        if (Int(input, k_ValueChanged) != 0) {
            Set(menu, k_ValueChanged, 1);
        }
        if (operation == kInsertKeyOp) {
            // Typing leaves the item unless the text now names one.
            ResetHelpText(menu);
            // Stored directly and not through Modify: SyncDisplay would see an empty selection,
            // choose a first item and replace the typed text with its label.
            StoreStrings(menu, k_SelectedNames, {});
            // The remembered name goes too; otherwise a later close without a choice would bring
            // the old item back over the typed text.
            Set(menu, k_TreeCurrentNode, intptr_t(""));
        }
        return result;
    }
    bool handled = false;
    if (const int result = TypedOperation(menu, operation, args, &handled); handled) {
        return result;
    }
    if (const int result = ItemOperation(menu, operation, args, &handled); handled) {
        return result;
    }
    return super.do_operation != nullptr ? super.do_operation(menu, operation, args) : -1;
}

// The drop-down is closed while the parts and the sub-components still exist, since SetShown uses
// them and may raise callbacks. The inherited destroy comes last, after the attributes needed here
// have been read.
int Destroy(DBHandle menu, intptr_t word) {
    if (Int(menu, k_Shown) != 0) {
        SetShown(menu, 0, false);
    }
    DestroyParts(menu);
    // Another component may show the same picture: only its last user frees it.
    _ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(menu, kBitmap)));
    _ui_forget_names(menu);
    // DestroyParts has dealt with the parts, so whatever reads this attribute during the inherited
    // destroy finds none.
    Set(menu, k_ClassParts, 0);
    return super.destroy != nullptr ? super.destroy(menu, word) : 0;
}

int Unmanage(DBHandle menu) {
    // An open drop-down must not outlive its menu on the screen; it closes without animation
    // before the inherited step takes the menu away.
    if (_ui_krn_is_realized(menu) == 1 && Int(menu, k_Shown) != 0) {
        SetShown(menu, 0, false);
    }
    return super.unmanage != nullptr ? super.unmanage(menu) : 0;
}

} // namespace
} // namespace option_menu

// Registers the attributes, dependencies, operations and trail actions of the class, then fills in
// its methods. The returns with -1 all come before the first method is replaced, so a failed
// registration leaves the three method tables as they were passed in.
int _ui_option_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    using namespace option_menu;
    static const char* const kName = "_ui_option_get_methods";
    if (_ui_krn_add_class_table(class_key, kAttrNames, kDefaults, kName) != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kName);
        return -1;
    }
    // These calls tie the per-item arrays to Names and, below, the group arrays to GroupNames, the
    // same ownership that SyncDisplay carries out by hand when the names change.
    _ui_krn_add_dependent_attr(class_key, uiattr::kNames, uiattr::kLabels, 1);
    for (const int32_t dependent : {uiattr::kItemImage, uiattr::kItemForegroundColors, uiattr::kItemBackgroundColors,
                                    uiattr::kItemHelpText, uiattr::k_ItemUserData}) {
        _ui_krn_add_dependent_attr(class_key, uiattr::kNames, dependent, 0);
    }
    _ui_krn_add_dependent_attr(class_key, uiattr::kGroupNames, uiattr::kGroupLabels, 1);
    _ui_krn_add_dependent_attr(class_key, uiattr::kGroupNames, uiattr::kGroupItems, 1);
    for (const int32_t dependent : {uiattr::kGroupImages, uiattr::kGroupHelpText, uiattr::kGroupStates}) {
        _ui_krn_add_dependent_attr(class_key, uiattr::kGroupNames, dependent, 0);
    }
    _ui_krn_add_available_operations(class_key, kTextOperations, int(std::size(kTextOperations)));
    static const int32_t kDropDownOperations[] = {kMenuCloseOp, kShowDropDownOp};
    _ui_krn_add_available_operations(class_key, kDropDownOperations, int(std::size(kDropDownOperations)));
    DeclareItemOperations(class_key);
    DeclareTypedOperations(class_key);
    static const int32_t kLinkAttrs[] = {uiattr::k_Link};
    _ui_trail_register_class_action_list(UI_CLASS_OPTION_MENU, UI_LINK_ACTION, 1, kLinkAttrs);
    if (_ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // Both tables must be copied before the assignments below. Copied later, super would hold this
    // class's own functions, and Destroy, for one, would call itself without end.
    super = *methods;
    class_super = *class_methods;
    class_methods->init_resource = InitResource;
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->force_modify = ForceModify;
    methods->modify = Modify;
    methods->inquire = Inquire;
    methods->pre_callback = PreCallback;
    methods->post_callback = PostCallback;
    methods->undo_callback = UndoCallback;
    methods->destroy = Destroy;
    methods->mousewheel = MouseWheel;
    methods->do_operation = DoOperation;
    methods->unmanage = Unmanage;
    methods->refresh_colors = RefreshColors;
    methods->resize = Resize;
    methods->set_focus = SetFocus;
    methods->mnemonic = Mnemonic;
    methods->validate = Validate;
    methods->get_size = GetSize;
    methods->get_nursery = GetNursery;
    methods->child_resized = ChildResized;
    methods->unrealize = Unrealize;
    methods->draw_background = DrawBackground;
    methods->draw_foreground = DrawForeground;
    // Comes after the other assignments, so whatever it installs stands. A slot filled neither
    // above nor here keeps the method it came with.
    InstallTrailMethods(methods);
    return 0;
}
