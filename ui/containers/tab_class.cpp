// The Tab class: its table and set-up, the per-item arrays kept parallel to Names, the checks of every
// change, the side effects that follow, its life cycle and its operation dispatcher.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/class_setup.h"
#include "ui/containers/detail/component_values.h"
#include "ui/containers/detail/tab.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"

#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/drag_drop.h"
#include "ui/native/routing.h"

#include <cctype>
#include <iterator>
#include <set>
#include <vector>

namespace tab {

// The values are copied out, so a caller can change the attribute while it still walks the result.
// A missing attribute or a count of zero or less gives an empty vector, and a null entry becomes
// an empty text, so index i still means item i of Names.
std::vector<std::string> Strs(DBHandle component, int attribute) {
    std::vector<std::string> out;
    char** values = nullptr;
    if (_ui_krn_has_attr(component, attribute) != 1) {
        return out;
    }
    const int count = _ui_attr_retrieve(component, attribute, &values);
    for (int i = 0; i < count && values != nullptr; ++i) {
        out.emplace_back(values[i] != nullptr ? values[i] : "");
    }
    return out;
}

// Works as Strs does, for UTF-16 texts: a null entry keeps its place as an empty text, and a
// missing attribute gives an empty vector.
std::vector<std::u16string> WStrs(DBHandle component, int attribute) {
    std::vector<std::u16string> out;
    char16_t** values = nullptr;
    if (_ui_krn_has_attr(component, attribute) != 1) {
        return out;
    }
    const int count = _ui_attr_retrieve(component, attribute, &values);
    for (int i = 0; i < count && values != nullptr; ++i) {
        out.emplace_back(values[i] != nullptr ? values[i] : u"");
    }
    return out;
}

// Copies the integers by pointer range. The count and the pointer are both tested first, because a
// negative count or a null start would not make a valid range.
std::vector<int32_t> Ints(DBHandle component, int attribute) {
    int32_t* values = nullptr;
    if (_ui_krn_has_attr(component, attribute) != 1) {
        return {};
    }
    const int count = _ui_attr_retrieve(component, attribute, &values);
    return count > 0 && values != nullptr ? std::vector<int32_t>(values, values + count) : std::vector<int32_t>{};
}

namespace {

// The tabs that count themselves among the users of their item images (from instance creation on).
std::set<DBHandle>& CountingTabs() {
    // Built on first use and shared by the whole process. It holds bare handles, so a Tab has to
    // leave the set before its key goes away; tab_destroy sees to that through CountItemImages.
    static std::set<DBHandle> tabs;
    return tabs;
}

// Counts one user for each list entry, so a name that occurs twice counts twice. Adding and
// dropping balance when both are given the same list.
void CountImageUsers(const std::vector<std::string>& names, bool in) {
    for (const std::string& name : names) {
        in ? (void)_ui_image_add_user(name.c_str()) : (void)_ui_image_drop_user(name.c_str());
    }
}

} // namespace

// Switches the counting for one Tab on or off. Membership in the set is the state: asking for the
// state the Tab already has returns at once, so a repeated call cannot count the images twice or
// drop them twice.
void CountItemImages(DBHandle tab, bool in) {
    if (in == (CountingTabs().count(tab) != 0)) {
        return;
    }
    CountImageUsers(Strs(tab, uiattr::kItemImage), in);
    in ? (void)CountingTabs().insert(tab) : (void)CountingTabs().erase(tab);
}

// Replaces the item images and moves the user counts along with them. The new list is counted
// before the old one is dropped, so an image that is in both lists keeps at least one user
// throughout. For a Tab that is not counting, the old list stays empty and both counting steps do
// nothing.
int PutItemImages(DBHandle tab, const std::vector<std::string>& images) {
    const bool counting = CountingTabs().count(tab) != 0;
    const std::vector<std::string> before = counting ? Strs(tab, uiattr::kItemImage) : std::vector<std::string>{};
    if (counting) {
        CountImageUsers(images, true);
    }
    const int result = PutStrs(tab, uiattr::kItemImage, images);
    CountImageUsers(before, false);
    return result;
}

// Hands the attribute an array of pointers into the caller's strings. That array lives until this
// function returns, and the strings belong to the caller. An empty list is stored as a null
// pointer with count 0, which is how the rest of this class clears a list.
int PutStrs(DBHandle component, int attribute, const std::vector<std::string>& values) {
    std::vector<const char*> pointers;
    for (const std::string& value : values) {
        pointers.push_back(value.c_str());
    }
    return _ui_attr_modify(component, attribute, intptr_t(pointers.empty() ? nullptr : pointers.data()),
                           int(pointers.size()));
}

int PutWStrs(DBHandle component, int attribute, const std::vector<std::u16string>& values) {
    std::vector<const char16_t*> pointers;
    for (const std::u16string& value : values) {
        pointers.push_back(value.c_str());
    }
    return _ui_attr_modify(component, attribute, intptr_t(pointers.empty() ? nullptr : pointers.data()),
                           int(pointers.size()));
}

// An empty vector goes in as null with count 0, since data() of an empty vector need not be null.
int PutInts(DBHandle component, int attribute, const std::vector<int32_t>& values) {
    return _ui_attr_modify(component, attribute, intptr_t(values.empty() ? nullptr : values.data()),
                           int(values.size()));
}

// A missing attribute and a null text both come back as an empty string, so callers test empty()
// and need no null check.
std::string Text(DBHandle component, int attribute) {
    const char* text = _ui_krn_has_attr(component, attribute) == 1
                           ? static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute))
                           : nullptr;
    return text != nullptr ? text : "";
}

std::u16string Wide(DBHandle component, int attribute) {
    const char16_t* text = _ui_krn_has_attr(component, attribute) == 1
                               ? static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, attribute))
                               : nullptr;
    return text != nullptr ? text : u"";
}

const char* Path(DBHandle component) {
    return _ui_msg_component_path(component);
}

// Exact, case-sensitive search from the front. Of equal names the first one wins, and -1 means not
// found.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return int(i);
        }
    }
    return -1;
}

// The selection is kept as a name, and its index is worked out from Names on each call, so it
// stays right when items are inserted, moved or deleted. The result is -1 with no selection, or
// when the selected name is no longer in Names.
int Selected(DBHandle tab) {
    const std::vector<std::string> selected = Strs(tab, uiattr::k_SelectedNames);
    return selected.empty() ? -1 : IndexOf(Strs(tab, uiattr::kNames), selected[0]);
}

bool Decorated(DBHandle tab) {
    return Int(tab, uiattr::kDecorated) != 0;
}

bool Managed(DBHandle tab) {
    return _ui_krn_is_managed(tab) == 1;
}

int Side(DBHandle tab) {
    return Int(tab, uiattr::kLabelAlignment);
}

bool Horizontal(DBHandle tab) {
    const int side = Side(tab);
    return side == kTop || side == kBottom;
}

// The default branch serves kTop and any value that is not one of the other three sides.
int Base(DBHandle tab) {
    switch (Side(tab)) {
    case kBottom:
        return 103;
    case kLeft:
        return 110;
    case kRight:
        return 117;
    default:
        return 96;
    }
}

// A negative stored value is raised to 0, so callers get an index that is not below zero.
int StyleOf(DBHandle tab) {
    return std::max(0, Int(tab, uiattr::k_StyleID));
}

// An empty name gives the null handle without a lookup.
DBHandle ChildNamed(DBHandle tab, const std::string& name) {
    return name.empty() ? DB_NULL_HANDLE : db_subkey_by_name(tab, name.c_str());
}

// Finds the child that shows an item. VisibleNames decides when it is filled, otherwise Names
// does: with VisibleNames {"b", "a"}, item 0 leads to the child "b". An index outside the list
// used, -1 included, gives the null handle.
DBHandle PageOf(DBHandle tab, int item) {
    const std::vector<std::string> visible = Strs(tab, uiattr::kVisibleNames);
    const std::vector<std::string> names = visible.empty() ? Strs(tab, uiattr::kNames) : visible;
    return item >= 0 && item < int(names.size()) ? ChildNamed(tab, names[item]) : DB_NULL_HANDLE;
}

// An empty SelectableNames list means that every item may be selected, not that none may. With
// `sensitivity` set, an insensitive Tab refuses all its items; callers that move the selection
// themselves pass false to leave that out.
bool tab_item_is_selectable(DBHandle tab, int item, bool sensitivity) {
    const std::vector<std::string> names = Strs(tab, uiattr::kNames);
    if (item < 0 || item >= int(names.size()) || (sensitivity && Int(tab, uiattr::kSensitive) == 0)) {
        return false;
    }
    const std::vector<std::string> selectables = Strs(tab, uiattr::kSelectableNames);
    return selectables.empty() || IndexOf(selectables, names[item]) >= 0;
}

// Rebuilds SelectableNames in the order of Names: with Names {a, b, c}, the list {c, a} becomes
// {a, c}. Names that are no longer items fall out on the way. The attribute is written just when
// the list really differs, and the result is the number of names left.
int tab_sort_selectables(DBHandle tab) {
    const std::vector<std::string> selectables = Strs(tab, uiattr::kSelectableNames);
    if (selectables.empty()) {
        return 0;
    }
    std::vector<std::string> sorted;
    for (const std::string& name : Strs(tab, uiattr::kNames)) {
        if (IndexOf(selectables, name) >= 0) {
            sorted.push_back(name);
        }
    }
    if (sorted != selectables) {
        PutStrs(tab, uiattr::kSelectableNames, sorted);
    }
    return int(sorted.size());
}

// Returns the letter after the first single '&', or 0 if there is none. A doubled '&&' stands for
// a literal ampersand and is skipped as a pair: in "R&&D &Go" the pair at index 1 is passed over
// and 'G' is returned. A trailing '&' has no letter after it and is not looked at.
char16_t MnemonicOf(const std::u16string& label) {
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
    // label.
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != u'&') {
            continue;
        }
        if (label[i + 1] == u'&') {
            ++i;
            continue;
        }
        return label[i + 1];
    }
    return 0;
}

// Works from the labels stored at the moment of the call. To take letters back, it must therefore
// run before Labels is overwritten, and to add the new ones, after. This is why tab_pre_modify
// removes and tab_post_modify adds.
void tab_set_mnemonics(DBHandle tab, bool add) {
    for (const std::u16string& label : WStrs(tab, uiattr::kLabels)) {
        if (const char16_t letter = MnemonicOf(label); letter != 0) {
            if (add) {
                _ui_krn_add_mnemonic(tab, letter);
            } else {
                _ui_krn_remove_mnemonic(tab, letter);
            }
        }
    }
}

// Makes the Tab's own HelpText that of one item; a negative item clears it. An entry in
// ItemHelpText is used even if it is empty, and the page's HelpText is asked for when the list is
// too short to reach the item. The result tells whether the text changed.
bool tab_update_help_text(DBHandle tab, int item) {
    std::u16string text;
    if (item >= 0) {
        const std::vector<std::u16string> help = WStrs(tab, uiattr::kItemHelpText);
        if (item < int(help.size())) {
            text = help[item];
        } else if (const DBHandle page = PageOf(tab, item); page != DB_NULL_HANDLE) {
            text = Wide(page, uiattr::kHelpText);
        }
    }
    if (text == Wide(tab, uiattr::kHelpText)) {
        return false;
    }
    _ui_attr_modify(tab, uiattr::kHelpText, intptr_t(text.c_str()), 0);
    return true;
}

// Fills the per-item lists from the Label, Bitmap and HelpText of the pages. With `reset` all of
// them are overwritten; without it a list is filled just when it is empty, so values given by a
// resource survive.
void tab_items_from_pages(DBHandle tab, bool reset) {
    const int n = int(Strs(tab, uiattr::kNames).size());
    std::vector<std::u16string> labels;
    std::vector<std::string> images;
    std::vector<std::u16string> help;
    for (int i = 0; i < n; ++i) {
        const DBHandle page = PageOf(tab, i);
        // An item without a page still adds an empty entry to each list, because the lists must
        // stay as long as Names.
        labels.push_back(page != DB_NULL_HANDLE ? Wide(page, uiattr::kLabel) : u"");
        images.push_back(page != DB_NULL_HANDLE ? Text(page, uiattr::kBitmap) : "");
        help.push_back(page != DB_NULL_HANDLE ? Wide(page, uiattr::kHelpText) : u"");
    }
    if (reset || WStrs(tab, uiattr::kLabels).empty()) {
        PutWStrs(tab, uiattr::kLabels, labels);
    }
    if (reset || Strs(tab, uiattr::kItemImage).empty()) {
        PutItemImages(tab, images);
    }
    if (reset || WStrs(tab, uiattr::kItemHelpText).empty()) {
        PutWStrs(tab, uiattr::kItemHelpText, help);
    }
    if (reset) {
        // Item colours and selectables refer to the former items and have no counterpart on the
        // pages, so they are emptied. Empty selectables make every new item selectable.
        PutInts(tab, uiattr::kItemForegroundColors, {});
        PutStrs(tab, uiattr::kSelectableNames, {});
    }
}

// Returns the index of the one item to select, or -1 after a message. Exactly one non-empty name
// is accepted; it must be in Names and, when SelectableNames is filled, in that list too. The
// tests run in that order, so names[0] is read after the count and the pointer are known to be
// good.
int tab_check_selection(DBHandle tab, const char* const* names, int count) {
    if (count != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select %d pages of Tab: %s", count, Path(tab));
        return -1;
    }
    if (names == nullptr || names[0] == nullptr || names[0][0] == '\0') {
        _ui_msg_error(UI_MSG_APPLICATION, "No name found, modifying selection for Tab: %s", Path(tab));
        return -1;
    }
    const int item = IndexOf(Strs(tab, uiattr::kNames), names[0]);
    if (item < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Did not find page <%s> in Tab %s", names[0], Path(tab));
        return -1;
    }
    const std::vector<std::string> selectables = Strs(tab, uiattr::kSelectableNames);
    if (!selectables.empty() && IndexOf(selectables, names[0]) < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Attempt to select unselectable page <%s>, in Tab: %s", names[0],
                      Path(tab));
        return -1;
    }
    return item;
}

// Returns 0 for a usable list and -1 after a message. A null list is accepted whatever the count,
// since that is how the list is cleared. The order of the names is not checked here;
// tab_sort_selectables puts them in order after the store.
int tab_check_selectables(DBHandle tab, const char* const* names, int count) {
    if (names == nullptr) {
        return 0;
    }
    const std::vector<std::string> items = Strs(tab, uiattr::kNames);
    if (count > int(items.size())) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tab has %d items, but trying to set %d selectables", int(items.size()),
                      count);
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        if (names[i] == nullptr || IndexOf(items, names[i]) < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find item <%s> in Tab %s", names[i] != nullptr ? names[i] : "",
                          Path(tab));
            return -1;
        }
    }
    return 0;
}

// Gives the array that tab_native_create stored in k_ClassParts, or null as long as the Tab has no
// native part.
void** PartsOf(DBHandle tab) {
    void** parts = nullptr;
    return _ui_attr_retrieve(tab, uiattr::k_ClassParts, &parts) >= 0 ? parts : nullptr;
}

uiView* ViewOf(DBHandle tab) {
    void** parts = PartsOf(tab);
    return parts != nullptr ? static_cast<uiView*>(parts[0]) : nullptr;
}

// The stored parts array is the one mark of a realized Tab: tab_native_create sets it as its last
// step that can fail, and tab_native_destroy clears it.
bool Realized(DBHandle tab) {
    return PartsOf(tab) != nullptr;
}

// Asks for a redraw of the view, with no rectangle given, and tells the kernel that the overlap of
// this child may matter. Without a view there is nothing to do, and the result is 0 either way.
int tab_native_redraw(DBHandle tab) {
    if (uiView* view = ViewOf(tab)) {
        _ui_view_invalidate(view, nullptr);
        _ui_krn_child_overlap_notify(tab, 0);
    }
    return 0;
}

} // namespace tab

namespace {

using namespace tab;


// The table is handed over without a length, so the UI_ATTR_NONE entry has to stay last.
const ui_class_attr_name kTabAttrNames[] = {
    {k_TabResized, "_TabResized"},
    {k_TabUnchanged, "_TabUnchanged"},
    {k_PrevScrollVal, "_PrevScrollVal"},
    {k_PrevOuterWidth, "_PrevOuterWidth"},
    {k_PrevOuterHeight, "_PrevOuterHeight"},
    {k_TabButtonHeight, "_TabButtonHeight"},
    {k_TabDragComponent, "_TabDragComponent"},
    {k_TabButtonWidths, "_TabButtonWidths"},
    {k_TabButtonMinWidths, "_TabButtonMinWidths"},
    {k_TabButtonLayout, "_TabButtonLayout"},
    {k_TabAnimationData, "_TabAnimationData"},
    {UI_ATTR_NONE, nullptr},
};

// A Float default is stored through its address; 0 is the toolkit's default size.
const double kDefaultFontSize = 0.0;

// Start values of a new Tab, one integer-sized word each; texts and the font size go in as
// addresses and so need static storage. Item indices start at -1 because 0 is a real item, and
// k_Width and k_Height start at -1, which tab_get_size reads as "no size yet". The UI_ATTR_NONE
// entry ends the table and must stay last.
const ui_attr_default kTabDefaults[] = {
    {uiattr::kAttachLeft, 1},
    {uiattr::kAttachRight, 1},
    {uiattr::kAttachTop, 1},
    {uiattr::kAttachBottom, 1},
    {uiattr::kHorzOffset, -1},
    {uiattr::kVertOffset, -1},
    {uiattr::kTopOffset, -1},
    {uiattr::kBottomOffset, -1},
    {uiattr::kLeftOffset, -1},
    {uiattr::kRightOffset, -1},
    {uiattr::k_Width, -1},
    {uiattr::k_Height, -1},
    {uiattr::k_ClassParts, 0},
    {uiattr::kVisible, 1},
    {uiattr::kMouseInput, 1},
    {uiattr::kSensitive, 1},
    {uiattr::kCursor, ui_default_empty_text},
    {uiattr::kStyle, ui_default_empty_text},
    {uiattr::kFontName, ui_default_empty_text},
    {uiattr::kStyleAware, 0},
    {uiattr::k_StyleID, 0},
    {uiattr::kFontClass, 0},
    {uiattr::kFontStyle, 0},
    {uiattr::k_Font, 0},
    {uiattr::kFontSize, reinterpret_cast<intptr_t>(&kDefaultFontSize)},
    {uiattr::kForegroundColor, 36},
    {uiattr::kBackgroundColor, 255},
    {uiattr::kModalOverride, 0},
    {uiattr::k_UserData, 0},
    {uiattr::k_LastEnteredItemId, -1},
    {uiattr::k_DragItemIndex, -1},
    {uiattr::k_DropItemIndex, -1},
    {uiattr::kValidDragSite, 0},
    {k_TabDragComponent, 0},
    {uiattr::kDragCursor, reinterpret_cast<intptr_t>("UI drag move cursor image")},
    {uiattr::kIllegalDragCursor, reinterpret_cast<intptr_t>("UI illegal cursor image")},
    {uiattr::kValidDropSite, 1},
    {uiattr::kValidDropTypes, 0},
    {uiattr::kSelectCommand, ui_default_empty_text},
    {uiattr::k_SelectCommandID, 0},
    {uiattr::kHelpText, ui_default_empty_wide},
    {uiattr::kDecorated, 0},
    {uiattr::kCollapsable, 0},
    {uiattr::kFixedWidth, 0},
    {uiattr::kFixedHeight, 0},
    {uiattr::kSizeByContents, 0},
    {uiattr::kTruncateLabel, 0},
    {uiattr::kResizeable, 0},
    {uiattr::kMapped, 0},
    {uiattr::k_Changed, 0},
    {uiattr::k_InChildResize, 0},
    {uiattr::k_Managed, 0},
    {uiattr::kAlignment, 0},
    {uiattr::kLabelAlignment, kTop},
    {uiattr::k_LeftDecorDim, 0},
    {uiattr::k_TopDecorDim, 0},
    {uiattr::k_RightDecorDim, 0},
    {uiattr::k_BottomDecorDim, 0},
    {k_TabButtonHeight, 0},
    {uiattr::k_VisibleLines, 0},
    {uiattr::k_Redraw, 1},
    {uiattr::kAutoFocus, 1},
    {uiattr::kWrap, 1},
    {k_PrevScrollVal, 0},
    {k_TabResized, 0},
    {k_PrevOuterWidth, 0},
    {k_PrevOuterHeight, 0},
    {k_TabUnchanged, 0},
    {k_TabAnimationData, 0},
    {k_TabButtonWidths, 0},
    {k_TabButtonMinWidths, 0},
    {k_TabButtonLayout, 0},
    {uiattr::kNames, 0},
    {uiattr::kLabels, 0},
    {uiattr::kItemImage, 0},
    {uiattr::kItemForegroundColors, 0},
    {uiattr::k_SelectedNames, 0},
    {uiattr::kSelectableNames, 0},
    {uiattr::kVisibleNames, 0},
    {uiattr::kItemHelpText, 0},
    {uiattr::k_CursorPos, 0},
    {UI_ATTR_NONE, 0},
};

// The attributes offered to applications. This table has no end mark and is passed with its
// length; the assertion after it has to be changed together with it.
const int32_t kApplicationAttrs[] = {
    uiattr::kNames,          uiattr::kLabels,          uiattr::kItemImage,        uiattr::kItemForegroundColors,
    uiattr::k_SelectedNames, uiattr::k_SelectedItems,  uiattr::k_SelectedName,    uiattr::k_SelectedItem,
    uiattr::kSelectableNames, uiattr::kVisibleNames,   uiattr::kHelpText,         uiattr::kItemHelpText,
    uiattr::kAlignment,      uiattr::kLabelAlignment,  uiattr::kForegroundColor,  uiattr::kBackgroundColor,
    uiattr::kValidDragSite,  uiattr::k_DragItem,       uiattr::kDragCursor,       uiattr::kIllegalDragCursor,
    uiattr::kValidDropSite,  uiattr::kValidDropTypes,  uiattr::k_DropItem,        uiattr::k_LastEnteredItem,
    uiattr::kMouseInput,     uiattr::kSensitive,       uiattr::kStyle,            uiattr::kStyleAware,
    uiattr::kFontClass,      uiattr::kFontName,        uiattr::kFontStyle,        uiattr::kFontSize,
    uiattr::kModalOverride,  uiattr::k_UserData,       uiattr::kSelectCommand,    uiattr::k_SelectCommandID,
    uiattr::kCursor,         uiattr::kDecorated,       uiattr::kVisible,          uiattr::kMapped,
    uiattr::k_Redraw,        uiattr::kAutoFocus,       uiattr::kResizeable,       uiattr::kWrap,
    uiattr::kSizeByContents, uiattr::kTruncateLabel,   uiattr::kCollapsable,      uiattr::kFixedWidth,
    uiattr::kFixedHeight,
};
static_assert(std::size(kApplicationAttrs) == 49, "a Tab offers 49 attributes to applications");

// The operations announced for the class. Each number here has a case in tab_do_operation; that
// switch also answers numbers that are not announced, such as 2122 and 2182.
const int32_t kOperations[] = {2331, 2332, 2204, 2300, 2341, 2342, 2205, 2304, 2201, 2279, 2202,
                               2280, 2203, 2281, 2053, 2085, 2086, 2121, 2101, 2077, 2081};

// The superclass's method tables, copied once in _ui_tab_get_methods and shared by all Tabs. The
// methods below call through them for the inherited part and test each pointer for null first.
ui_inst_methods super_methods{};
ui_creation_methods super_creation{};

bool SameCount(DBHandle tab, int count) {
    return count == int(Strs(tab, uiattr::kNames).size());
}

// Every name present and, when `children`, the name of a child of the Tab.
int CheckNames(DBHandle tab, const char* const* names, int count, bool children, const char* what) {
    // The loop goes on after a bad name, so one call reports each of them, and a single bad name
    // is enough for -1.
    int result = 0;
    for (int i = 0; i < count; ++i) {
        // With a null list each of the `count` entries counts as a null name; with count 0 the
        // list is not touched and passes.
        const char* name = names != nullptr ? names[i] : nullptr;
        if (name == nullptr) {
            if (children) {
                _ui_msg_error(UI_MSG_APPLICATION, "Page #%d is NULL modifying Tab: %s", i, Path(tab));
            } else {
                _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying Tab: %s", what, i, Path(tab));
            }
            result = -1;
        } else if (children && db_subkey_by_name(tab, name) == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tab %s does not contain a child named %s", Path(tab), name);
            result = -1;
        }
    }
    return result;
}

// The check among the four steps that tab_modify hands on: 0 accepts the new value and -1 refuses
// it after a message. For the item lists it compares against the Names stored now, so Names has to
// be set before lists of a new length.
int tab_validate(DBHandle tab, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case uiattr::kItemHelpText:
    case uiattr::kItemImage:
    case uiattr::kItemForegroundColors:
    case uiattr::kLabels:
        // With two Names, two images pass, no images pass and one image is refused. Labels may not
        // be left empty like that: no labels are accepted just when Names is empty as well.
        if ((count == 0 && attribute != uiattr::kLabels) || SameCount(tab, count)) {
            return 0;
        }
        _ui_msg_error(UI_MSG_APPLICATION, "Number of: %s, does not match number of: %s, modifying Tab: %s",
                      _ui_attr_name_text(tab, attribute), "Names", Path(tab));
        return -1;
    case uiattr::kNames: {
        // Once VisibleNames is filled, the pages are found through it, so Names need not be names
        // of children and is tested for null entries alone. Otherwise each name must belong to a
        // child.
        const bool visible = !Strs(tab, uiattr::kVisibleNames).empty();
        return CheckNames(tab, reinterpret_cast<const char* const*>(value), count, !visible, "Names");
    }
    case uiattr::kVisibleNames:
        return CheckNames(tab, reinterpret_cast<const char* const*>(value), count, true, "VisibleNames");
    case uiattr::k_SelectedNames: {
        const int item = tab_check_selection(tab, reinterpret_cast<const char* const*>(value), count);
        if (item < 0) {
            return -1;
        }
        // Setting the selection opens the page right here, in the check; tab_post_modify has no
        // case for k_SelectedNames. The three flags are all false, and the result of the switch
        // does not affect the answer.
        tab_select_page(tab, item, false, false, false);
        return 0;
    }
    case uiattr::kSelectableNames:
        return tab_check_selectables(tab, reinterpret_cast<const char* const*>(value), count);
    case uiattr::kLabelAlignment: {
        const int32_t side = int32_t(value);
        if (side == kTop || side == kBottom || side == kLeft || side == kRight) {
            return 0;
        }
        _ui_msg_error(UI_MSG_APPLICATION,
                      "Invalid alignment: %d, found for attribute: %s. Must be one of: %s (%d), %s (%d), %s (%d), "
                      "%s (%d)",
                      side, "LabelAlignment", "UI_TOP", 3, "UI_BOTTOM", 4, "UI_LEFT", 0, "UI_RIGHT", 1);
        return -1;
    }
    default:
        return 0;
    }
}

// Keeps the space the decoration takes on each side, in the order left, top, right, bottom.
// tab_refresh_colors later compares freshly computed values with these to see how much the
// decoration has grown.
void StoreDecorDims(DBHandle tab) {
    int32_t dims[4];
    tab_calc_decor_dims(tab, dims);
    Set(tab, uiattr::k_LeftDecorDim, dims[0]);
    Set(tab, uiattr::k_TopDecorDim, dims[1]);
    Set(tab, uiattr::k_RightDecorDim, dims[2]);
    Set(tab, uiattr::k_BottomDecorDim, dims[3]);
}

// Turns the tab strip of a realized Tab on or off. The old size is read first, and the new value
// is stored before anything is computed, so the size helpers called below run with it in place.
void DecoratedChanged(DBHandle tab, intptr_t value) {
    const int32_t width = Int(tab, uiattr::k_Width);
    const int32_t height = Int(tab, uiattr::k_Height);
    Set(tab, uiattr::kDecorated, value != 0 ? 1 : 0);
    StoreDecorDims(tab);
    ui_krn_size size{};
    ui_krn_size minimum{};
    tab_calc_size(tab, &size, &minimum);
    _ui_krn_set_min_size(tab, minimum.width, minimum.height);
    // Without its strip a Tab does not take the focus (see tab_set_focus), so a focus it still
    // holds is passed on to the next component.
    if (value == 0 && _ui_get_focus_component() == tab) {
        _ui_focus_next_component(tab);
    }
    // The present size is kept if either the wanted size or the minimum fits into it. At 300 x
    // 200, a wanted 340 x 220 with a minimum of 120 x 80 keeps 300 x 200 and just lays the
    // contents out again; with a minimum of 320 x 80 neither fits, and the Tab asks its parent for
    // 340 x 220.
    if ((size.width <= width && size.height <= height) || (minimum.width <= width && minimum.height <= height)) {
        TabResize(tab, Int(tab, uiattr::k_X), Int(tab, uiattr::k_Y), width, height);
        _ui_krn_set_size(tab, width, height);
        _ui_krn_child_min_resized(tab);
    } else {
        _ui_krn_set_size(tab, size.width, size.height);
        _ui_krn_child_update(tab);
    }
    tab_set_mnemonics(tab, value != 0);
}

// Runs while the old value is still stored, for the work that needs it. It refuses nothing: each
// path returns 0.
int tab_pre_modify(DBHandle tab, int attribute, intptr_t value, int count) {
    switch (attribute) {
    case uiattr::kDecorated:
        // Just a real switch on a realized Tab needs this work. Before that, the value is merely
        // stored and takes effect when sizes are first computed.
        if ((value != 0) != Decorated(tab) && Realized(tab)) {
            DecoratedChanged(tab, value);
        }
        return 0;
    case uiattr::kNames: {
        const std::vector<std::string> names = Strs(tab, uiattr::kNames);
        const auto* given = reinterpret_cast<const char* const*>(value);
        // After the store the old list is gone, so the comparison is made now and its result is
        // left in k_TabUnchanged for tab_post_modify. Order matters: {a, b} over {a, b} sets the
        // flag, {b, a} over {a, b} does not. A null entry counts as a difference.
        bool same = count == int(names.size());
        for (int i = 0; same && i < count; ++i) {
            same = given != nullptr && given[i] != nullptr && names[i] == given[i];
        }
        if (same) {
            Set(tab, k_TabUnchanged, 1);
        }
        return 0;
    }
    case uiattr::kLabels:
        // The letters of the old labels are taken back here, since tab_set_mnemonics would read
        // the new labels once they are stored.
        if (Decorated(tab)) {
            tab_set_mnemonics(tab, false);
        }
        return 0;
    default:
        return 0;
    }
}

void RedrawWhenShown(DBHandle tab) {
    if (Decorated(tab) && Managed(tab)) {
        tab_redraw(tab);
    }
}

// The side effects of a stored change. Most of the layout work is left out for an undecorated Tab,
// which has no strip to lay out.
int tab_post_modify(DBHandle tab, int attribute) {
    switch (attribute) {
    case uiattr::kVisible:
    case uiattr::kMapped: {
        const int other = attribute == uiattr::kVisible ? uiattr::kMapped : uiattr::kVisible;
        // The parent is told to update when the other one of the pair, Visible or Mapped, is 0.
        // While the other is set, the change does not go to the parent from here.
        if (Managed(tab) && Int(tab, other) == 0) {
            _ui_krn_child_update(tab);
        }
        return 0;
    }
    case uiattr::kSensitive:
    case uiattr::kAlignment:
    case uiattr::kItemForegroundColors:
        RedrawWhenShown(tab);
        return 0;
    case uiattr::kNames: {
        // The same Names were set again: the selection, labels, images and help texts stay, and
        // just the selectables are emptied, which makes every item selectable. The flag is cleared
        // at once, so that the next change of Names is judged afresh.
        if (Int(tab, k_TabUnchanged) != 0) {
            Set(tab, k_TabUnchanged, 0);
            PutStrs(tab, uiattr::kSelectableNames, {});
            return 0;
        }
        const std::vector<std::string> names = Strs(tab, uiattr::kNames);
        // New Names start with their first item selected, or with no selection if the list is
        // empty, because the old selection may name an item that is gone.
        PutStrs(tab, uiattr::k_SelectedNames,
                names.empty() ? std::vector<std::string>{} : std::vector<std::string>{names[0]});
        // The letters of the labels stored so far are removed before tab_items_from_pages writes
        // the new ones. Falling through into the Labels case then adds the new letters and lays
        // the strip out; reversing these steps would leave old mnemonics behind.
        if (Decorated(tab)) {
            tab_set_mnemonics(tab, false);
        }
        tab_items_from_pages(tab, true);
        [[fallthrough]];
    }
    case uiattr::kLabels:
        if (Decorated(tab)) {
            tab_set_mnemonics(tab, true);
            tab_relayout(tab);
        }
        return 0;
    case uiattr::kSelectableNames: {
        // Sorting comes first so that selectables[0] below is the first selectable item in the
        // order of Names, whatever order the caller used.
        tab_sort_selectables(tab);
        const std::vector<std::string> selectables = Strs(tab, uiattr::kSelectableNames);
        const int selected = Selected(tab);
        // If the selected item is no longer selectable, the selection moves to the first one that
        // is. Sensitivity is left out of the test, so this also happens on an insensitive Tab.
        // When the switch returns 1 there is no extra redraw; in the other cases the strip is
        // redrawn here.
        if (!selectables.empty() && selected >= 0 && !tab_item_is_selectable(tab, selected, false)) {
            const int first = IndexOf(Strs(tab, uiattr::kNames), selectables[0]);
            if (first >= 0 && tab_select_page(tab, first, false, false, false) == 1) {
                return 0;
            }
        }
        RedrawWhenShown(tab);
        return 0;
    }
    case uiattr::kItemImage:
    case uiattr::kFontName:
    case uiattr::kFontStyle:
    case uiattr::kFontSize:
    case uiattr::kFontClass:
    case uiattr::kTruncateLabel:
        if (Decorated(tab)) {
            tab_relayout(tab);
        }
        return 0;
    case uiattr::kStyleAware:
    case uiattr::kStyle:
        if (Decorated(tab)) {
            tab_relayout(tab);
            tab_sysdep_redraw(tab);
        }
        return 0;
    case uiattr::kWrap:
        if (Decorated(tab) && Realized(tab)) {
            // A Tab that does not wrap its buttons works with a scroll bar, so switching Wrap off
            // brings the bar up to date, and switching it on destroys one that exists.
            if (Int(tab, uiattr::kWrap) == 0) {
                tab_update_scroll_bar(tab, true);
            } else if (const DBHandle bar = ScrollBar(tab); bar != DB_NULL_HANDLE) {
                _ui_krn_destroy_sub_tree(bar);
            }
            // The parent gives the Tab its size again.
            ui_krn_size request{Int(tab, uiattr::k_Width), Int(tab, uiattr::k_Height)};
            _ui_krn_child_resize(tab, &request);
            tab_redraw(tab);
        }
        return 0;
    case uiattr::k_Redraw:
        tab_relayout(tab);
        return 0;
    case uiattr::kLabelAlignment:
        if (Decorated(tab) && Managed(tab)) {
            const ui_krn_rect outer{Int(tab, uiattr::k_X), Int(tab, uiattr::k_Y), Int(tab, uiattr::k_Width),
                                    Int(tab, uiattr::k_Height)};
            tab_calc_btn_sizes(tab);
            tab_calc_rows(tab, outer);
            // The Tab keeps its outer size, and just the inside is arranged anew. The pages are
            // placed in a rectangle that starts at 0, 0, because their views lie inside the Tab's
            // own view and not in its parent's.
            tab_place_pages(tab, {0, 0, outer.width, outer.height});
            tab_redraw(tab);
        }
        return 0;
    case uiattr::kVisibleNames:
        // New VisibleNames make the old items meaningless. Names is emptied first, so
        // tab_items_from_pages then counts no items and empties the labels, images and help texts
        // with it. The Tab has no items until they are given again.
        PutStrs(tab, uiattr::kNames, {});
        PutStrs(tab, uiattr::k_SelectedNames, {});
        tab_items_from_pages(tab, true);
        return 0;
    default:
        return 0;
    }
}

// An insensitive Tab or an empty cursor name passes null, so no cursor of the Tab's own is set.
// Both attributes are read fresh here, which lets a change of either one lead to the same call.
void ApplyCursor(DBHandle tab) {
    if (uiView* view = ViewOf(tab)) {
        const std::string cursor = Text(tab, uiattr::kCursor);
        _ui_view_set_cursor(view, Int(tab, uiattr::kSensitive) != 0 && !cursor.empty() ? cursor.c_str() : nullptr);
    }
}

// Brings the view in line with the value already stored, so it has to run after the store. Without
// a view it does nothing; tab_native_create applies MouseInput and the cursor itself when the view
// is made.
int tab_native_attr_changed(DBHandle tab, int attribute) {
    uiView* view = ViewOf(tab);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case uiattr::kVisible: {
        const uint32_t hidden = Int(tab, uiattr::kVisible) != 0 ? 0 : 1;
        // A view that is already in the wanted state is left alone, so setting Visible to the same
        // value again sends no overlap notice.
        if (view->hidden != hidden) {
            _ui_view_show(view, int(hidden));
            _ui_krn_child_overlap_notify(tab, 0);
        }
        return 0;
    }
    case uiattr::kSensitive:
    case uiattr::kCursor:
        ApplyCursor(tab);
        return 0;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(tab, uiattr::kMouseInput) == 0 ? 1 : 0);
        return 0;
    case uiattr::kForegroundColor:
    case uiattr::kBackgroundColor:
        tab_native_redraw(tab);
        return 0;
    default:
        return 0;
    }
}

// A realized Tab's native part follows the changed attribute.
int tab_attr_changed(DBHandle tab, int attribute) {
    const ui_tab_sysdep* ops = tab_sysdep();
    return ops != nullptr && Realized(tab) ? ops->attr_changed(tab, attribute) : 0;
}

// The class's modify method: it joins the check, the work on the old value, the side effects and
// the native update into one call. Each of the four steps looks at the attribute number and passes
// over those it does not handle.
int tab_modify(DBHandle tab, int attribute, intptr_t value, int count) {
    return _ui_genclass_modify(tab, attribute, value, count, tab_validate, tab_pre_modify, tab_post_modify,
                               tab_attr_changed);
}

// Makes the native view inside the nursery that the logical parent provides. Each failure undoes
// the steps before it and returns -1, so a Tab is left either fully realized or not at all.
int tab_native_create(DBHandle tab) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(tab), tab, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass view_class;
    FillViewClass(&view_class);
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        return -1;
    }
    view->component = tab;
    _ui_view_set_opaque(view, 0);
    if (_ui_view_reparent(static_cast<uiView*>(nursery), view, 1, nullptr) != 0) {
        _ui_view_destroy(&view);
        return -1;
    }
    // All three slots hold the same view. The array is owned by the attribute from the successful
    // store on and is freed in tab_native_destroy with delete[]; if the store fails, it is freed
    // here.
    void** parts = new void* [3] { view, view, view };
    if (_ui_attr_modify(tab, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        _ui_view_destroy(&view);
        return -1;
    }
    _ui_view_set_mouse_transparent(view, Int(tab, uiattr::kMouseInput) == 0 ? 1 : 0);
    // ApplyCursor finds the view through k_ClassParts, so it has an effect only after the parts
    // have been stored.
    ApplyCursor(tab);
    return 0;
}

// The view is destroyed once, although the array lists it three times. Clearing the attribute last
// makes Realized false, so a second call returns at once and a later nursery request can create
// the view again.
void tab_native_destroy(DBHandle tab) {
    void** parts = PartsOf(tab);
    if (parts == nullptr) {
        return;
    }
    auto* view = static_cast<uiView*>(parts[0]);
    _ui_view_destroy(&view);
    delete[] parts;
    Set(tab, uiattr::k_ClassParts, 0);
}

void** PartsOfTab(DBHandle tab) {
    return PartsOf(tab);
}

// Repairs instead of refusing: a list that does not fit Names is reported and emptied, and the
// result is 0 in any case. It serves the class's resource check and also tab_init_instance, which
// passes the null handle because `resource` is not used.
int tab_init_resource(DBHandle tab, DBHandle resource) {
    const int n = int(Strs(tab, uiattr::kNames).size());
    const std::string path = Path(tab);
    // `always` makes an absent list an error as well. With two Names, missing labels are reported,
    // while missing images are fine and a single image is reported and emptied.
    auto check = [&](int attribute, const char* name, bool always) {
        // A negative count is treated as 0, the same as a missing attribute.
        const int count = std::max(0, _ui_krn_has_attr(tab, attribute) == 1 ? _ui_attr_count(tab, attribute) : 0);
        if ((always || count > 0) && count != n) {
            _ui_msg_error(UI_MSG_USER, "Number of: %s, does not match number of: %s, for Tab resource: %s", name,
                          "Names", path.c_str());
            _ui_attr_modify(tab, attribute, 0, 0);
        }
    };
    check(uiattr::kLabels, "Labels", true);
    check(uiattr::kItemImage, "ItemImage", false);
    check(uiattr::kItemHelpText, "ItemHelpText", false);
    check(uiattr::kItemForegroundColors, "ItemForegroundColors", false);
    const std::vector<std::string> selectables = Strs(tab, uiattr::kSelectableNames);
    const std::vector<std::string> names = Strs(tab, uiattr::kNames);
    std::vector<const char*> pointers;
    for (const std::string& name : selectables) {
        pointers.push_back(name.c_str());
    }
    // The selection starts at the first selectable name as given. With no usable selectables the
    // list is emptied, if it held anything, and the first of Names is selected; with no Names at
    // all the selection is empty.
    if (!selectables.empty() && tab_check_selectables(tab, pointers.data(), int(pointers.size())) == 0) {
        PutStrs(tab, uiattr::k_SelectedNames, {selectables[0]});
    } else {
        if (!selectables.empty()) {
            PutStrs(tab, uiattr::kSelectableNames, {});
        }
        PutStrs(tab, uiattr::k_SelectedNames, names.empty() ? std::vector<std::string>{} : std::vector{names[0]});
    }
    // The pages are made after this check, so what the resource left out (or the check emptied)
    // comes from them at instance creation; filled now it would be empty texts that then stay.
    (void)resource;
    return 0;
}

// The superclass goes first, and the values are checked after it. Mnemonics come after the check,
// because it may still empty Labels, and letters added from labels that then vanish could not be
// taken back later.
int tab_init_instance(DBHandle enclosing, DBHandle tab, const char* name) {
    const int result =
        super_creation.init_instance != nullptr ? super_creation.init_instance(enclosing, tab, name) : 0;
    tab_init_resource(tab, DB_NULL_HANDLE);
    _ui_comp_update_style(tab);
    _ui_comp_rescale_font(tab);
    if (Decorated(tab)) {
        tab_set_mnemonics(tab, true);
    }
    return result;
}

int tab_create_instance(DBHandle tab) {
    const int result = super_creation.create_instance != nullptr ? super_creation.create_instance(tab) : 0;
    // The pages exist now: what the resource left out comes from them.
    tab_items_from_pages(tab, false);
    const int search = _ui_krn_get_search_id(tab);
    // The cursors and the item images are loaded before the view needs them.
    for (const int attribute : {uiattr::kCursor, uiattr::kDragCursor, uiattr::kIllegalDragCursor}) {
        if (const std::string cursor = Text(tab, attribute); !cursor.empty()) {
            _ui_cursor_image_load(cursor.c_str(), search);
        }
    }
    for (const std::string& image : Strs(tab, uiattr::kItemImage)) {
        if (!image.empty()) {
            _ui_image_load(image.c_str(), search);
        }
    }
    // Comes after the lists have been filled from the pages, so images taken from there are
    // counted too. From here on PutItemImages keeps the counts in step, until tab_destroy ends the
    // counting.
    CountItemImages(tab, true);
    if (Int(tab, uiattr::kCollapsable) != 0 && Selected(tab) >= 0) {
        tab_set_sizeability(tab, tab_selected_page(tab));
    }
    StoreDecorDims(tab);
    return result;
}

// A Tab that is already managed and has a size answers with the stored one; a new one has its size
// computed. k_Managed is then set, so later calls take the first branch once k_Width and k_Height
// are no longer -1, and tab_unmanage clears it to force a new computation.
int tab_get_size(DBHandle tab, ui_krn_size* size, ui_krn_size* minimum) {
    if (Int(tab, uiattr::k_Managed) != 0 && Int(tab, uiattr::k_Width) >= 0 && Int(tab, uiattr::k_Height) >= 0) {
        *size = {Int(tab, uiattr::k_Width), Int(tab, uiattr::k_Height)};
        *minimum = {Int(tab, uiattr::k_MinWidth), Int(tab, uiattr::k_MinHeight)};
    } else {
        if (Int(tab, uiattr::kWrap) == 0) {
            tab_update_scroll_bar(tab, false);
        }
        tab_calc_size(tab, size, minimum);
    }
    Set(tab, uiattr::k_Managed, 1);
    return 0;
}

// The native view is made on the first request for it. On failure the nursery stays null while the
// result is still 0, so a caller has to look at the pointer too, as tab_native_create does.
int tab_get_nursery(DBHandle tab, DBHandle, void** nursery) {
    *nursery = nullptr;
    if (!Realized(tab)) {
        const ui_tab_sysdep* ops = tab_sysdep();
        if (ops == nullptr || ops->create(tab) != 0) {
            return 0;
        }
    }
    *nursery = ViewOf(tab);
    return 0;
}

int tab_native_set_focus(DBHandle tab) {
    _ui_view_set_focus(ViewOf(tab));
    return 0;
}

int tab_native_refresh_colors(DBHandle) {
    return 0;
}

int tab_set_focus(DBHandle tab) {
    // An undecorated Tab has no strip that could show the focus, and an unrealized one has no view
    // to give it to.
    if (Decorated(tab) && Realized(tab)) {
        tab_sysdep()->set_focus(tab);
    }
    return 0;
}

// The running animation is stopped first. Clearing k_Managed and the initial sizes makes the next
// tab_get_size compute the size again instead of returning the old one.
int tab_unmanage(DBHandle tab) {
    StopAnimation(tab);
    Set(tab, uiattr::k_Managed, 0);
    Set(tab, uiattr::k_Resized, 0);
    Set(tab, uiattr::k_InitWidth, -1);
    Set(tab, uiattr::k_InitHeight, -1);
    return 0;
}

// Takes down the native side and keeps the component with its attributes. The scroll bar and the
// children go before the Tab's own view, since their views lie inside it.
int tab_unrealize(DBHandle tab) {
    if (!Realized(tab)) {
        return 0;
    }
    StopAnimation(tab);
    if (const DBHandle bar = ScrollBar(tab); bar != DB_NULL_HANDLE) {
        _ui_krn_unrealize(bar);
    }
    for (DBHandle child = db_first_subkey(tab); child != DB_NULL_HANDLE; child = db_next_subkey(tab, child)) {
        _ui_krn_unrealize(child);
    }
    tab_sysdep()->destroy(tab);
    return 0;
}

// The order matters: removing the mnemonics reads Labels and dropping the image users reads
// ItemImage, so both happen while the attributes still exist, before the superclass destroys the
// component.
int tab_destroy(DBHandle tab, intptr_t word) {
    if (Realized(tab)) {
        StopAnimation(tab);
        tab_sysdep()->destroy(tab);
    }
    if (Decorated(tab)) {
        tab_set_mnemonics(tab, false);
    }
    // Does nothing for a Tab that never started counting, for example one whose creation did not
    // get that far.
    CountItemImages(tab, false);
    _ui_attr_reset_class_parts(tab);
    return super_methods.destroy != nullptr ? super_methods.destroy(tab, word) : 0;
}

int tab_refresh_colors(DBHandle tab, int flags) {
    if (!Realized(tab)) {
        return 0;
    }
    tab_sysdep()->refresh_colors(tab);
    if ((flags & 2) != 0) {
        int32_t dims[4];
        tab_calc_decor_dims(tab, dims);
        // The Tab grows or shrinks by what the decoration gained or lost, which leaves the page
        // area as it was. With 2 + 2 stored across and 3 + 3 computed now, dx is 2, and a width of
        // 300 becomes 302. The stored values are replaced after both differences are taken.
        const int32_t dx = dims[0] + dims[2] - Int(tab, uiattr::k_LeftDecorDim) - Int(tab, uiattr::k_RightDecorDim);
        const int32_t dy = dims[1] + dims[3] - Int(tab, uiattr::k_TopDecorDim) - Int(tab, uiattr::k_BottomDecorDim);
        if (dx != 0 || dy != 0) {
            StoreDecorDims(tab);
            _ui_krn_set_size(tab, Int(tab, uiattr::k_Width) + dx, Int(tab, uiattr::k_Height) + dy);
            tab_relayout(tab);
        }
    }
    return 0;
}

int tab_resize(DBHandle tab, int x, int y, int width, int height) {
    return TabResize(tab, x, y, width, height);
}

// The Tab's own trail data first; what it does not write or read is the superclass's.
int tab_write_trail_data(DBHandle tab, void* data) {
    const int written = WriteTrailData(tab, int(intptr_t(data)));
    // Just this one result means that the data was not the Tab's. All others, failures included,
    // are returned as they are and do not reach the superclass.
    if (written != kNotOwnTrailData) {
        return written;
    }
    return super_methods.write_trail_data != nullptr ? super_methods.write_trail_data(tab, data) : -1;
}

int tab_read_trail_data(DBHandle tab, intptr_t word1, intptr_t word2) {
    const int read = ReadTrailData(tab, int(word1), reinterpret_cast<const char16_t*>(word2));
    if (read != kNotOwnTrailData) {
        return read;
    }
    return super_methods.read_trail_data != nullptr ? super_methods.read_trail_data(tab, word1, word2) : 0;
}

// Takes the item from the argument list and leaves the rest of the list to tab_item_modify or
// tab_item_inquire. Operations 2279 to 2281 give an index, the others a name. The failures differ:
// a bad index returns -1 without a message, an empty name -1 with one, and an unknown name returns
// 0 with one.
int ItemOperation(DBHandle tab, int operation, ui_krn_args* arguments, const char* label) {
    int item = -1;
    if (operation == 2279 || operation == 2280 || operation == 2281) {
        item = arguments->next_int();
        if (item < 0 || item >= int(Strs(tab, uiattr::kNames).size())) {
            return -1;
        }
    } else {
        const char* name = static_cast<const char*>(arguments->next_pointer());
        if (name == nullptr || name[0] == '\0') {
            _ui_msg_error(UI_MSG_APPLICATION, "Tab %s: Item name is NULL for %s", label, Path(tab));
            return -1;
        }
        item = IndexOf(Strs(tab, uiattr::kNames), name);
        if (item < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tab: %s does not contain an item named %s", Path(tab), name);
            return 0;
        }
    }
    if (operation == 2201 || operation == 2279) {
        return tab_item_modify(tab, item, arguments);
    }
    return tab_item_inquire(tab, item, arguments);
}

// The inquiry, then the kernel's check of the same list: the copies handed out become its to free.
int tab_item_retrieve(DBHandle tab, int operation, ui_krn_args* arguments) {
    // The callback has no captures, so that it can be passed as a plain function with a data
    // pointer. This struct carries the two values it needs and lives on the stack for the length
    // of the call.
    struct Call {
        DBHandle tab;
        int operation;
    } call{tab, operation};
    return containers_detail::RetrieveItem(
        arguments,
        [](void* data, ui_krn_args* args) {
            const auto* c = static_cast<const Call*>(data);
            return ItemOperation(c->tab, c->operation, args, "ItemRetrieve");
        },
        &call);
}

// An index out of range gives an empty string, which the callers turn into a null name.
std::string NameAt(DBHandle tab, int index) {
    const std::vector<std::string> names = Strs(tab, uiattr::kNames);
    return index >= 0 && index < int(names.size()) ? names[index] : std::string();
}

// A drag over the strip: the item under the point, where in its button, and the first time in a drag
// over a selectable button that is not the selected one, its page opens.
int DragOver(DBHandle tab, int x, int y, int32_t* accepted) {
    const int item = tab_item_at_point(tab, x, y);
    Set(tab, uiattr::k_LastEnteredItemId, item);
    Set(tab, uiattr::k_DropItemIndex, item);
    std::vector<int32_t> at{0, 0};
    if (item >= 0) {
        const ui_krn_rect r = tab_item_rect(tab, item);
        // The place in the button is kept in thousandths of its size: x 120 over a button at 100
        // with width 80 gives 20 * 1000 / 80 = 250. The product is formed in 64 bits so that it
        // cannot overflow, and a button without width or height gives 0 instead of a division by
        // zero.
        at[0] = r.width < 1 ? 0 : int32_t(int64_t(x - r.x) * 1000 / r.width);
        at[1] = r.height < 1 ? 0 : int32_t(int64_t(y - r.y) * 1000 / r.height);
    }
    PutInts(tab, uiattr::k_CursorPos, at);
    // k_Changed is the mark that this drag has already opened a page; operation 2124 clears it.
    if (Int(tab, uiattr::k_Changed) == 0 && item >= 0 && tab_item_is_selectable(tab, item, true) &&
        item != Selected(tab) && db_key_is_valid(tab) != 0) {
        // The mark is set before the page opens, so a further drag event that arrives during the
        // switch does not start another one.
        Set(tab, uiattr::k_Changed, 1);
        DesktopFeedback();
        tab_select_page(tab, item, false, false, true);
        DesktopFeedback();
    }
    if (accepted != nullptr) {
        *accepted = item >= 0 ? 1 : 0;
    }
    return 0;
}

// Each case takes its arguments from the list in a fixed order, and reading one uses it up. A case
// that may still pass the operation on to the superclass therefore reads from a fork of the list.
int tab_do_operation(DBHandle tab, int operation, ui_krn_args* arguments) {
    switch (operation) {
    case 2053:
        return AddComponent(tab, arguments);
    case 2077:
    case 2081: {
        auto* width = static_cast<int32_t*>(arguments->next_pointer());
        auto* height = static_cast<int32_t*>(arguments->next_pointer());
        const bool minimum = operation == 2081;
        ui_krn_rect outer{0, 0, Int(tab, minimum ? uiattr::k_MinWidth : uiattr::k_Width),
                          Int(tab, minimum ? uiattr::k_MinHeight : uiattr::k_Height)};
        ui_krn_rect page{};
        // Works out the page area inside a Tab at 0, 0 with the current size, or with the minimum
        // size for 2081. Either result pointer may be null, but both were taken from the list
        // beforehand so that the reading order holds.
        tab_calc_areas(tab, 1, -1, &outer, &page);
        if (width != nullptr) {
            *width = page.width;
        }
        if (height != nullptr) {
            *height = page.height;
        }
        return 0;
    }
    case 2085: {
        const char* name = static_cast<const char*>(arguments->next_pointer());
        return DeleteComponent(tab, name);
    }
    case 2086: {
        // Read in separate statements on purpose: inside one call C++ leaves the order of the
        // arguments open, and the three values could be taken from the list in the wrong order.
        const char* name = static_cast<const char*>(arguments->next_pointer());
        const int position = arguments->next_int();
        const char* reference = static_cast<const char*>(arguments->next_pointer());
        return tab_move_item(tab, name, position, reference);
    }
    case 2101: {
        auto* point = static_cast<const ui_krn_point*>(arguments->next_pointer());
        auto* out = static_cast<char**>(arguments->next_pointer());
        if (out == nullptr) {
            return -1;
        }
        *out = nullptr;
        // A null point counts as a miss. With no item under the point the result text stays null
        // and the operation still succeeds.
        const int item = point != nullptr ? tab_item_at_point(tab, point->x, point->y) : -1;
        if (item >= 0) {
            *out = _ui_attr_copy_text(NameAt(tab, item).c_str());
        }
        return 0;
    }
    case 2201:
    case 2279:
        return ItemOperation(tab, operation, arguments, "ItemModify");
    case 2202:
    case 2280:
        return ItemOperation(tab, operation, arguments, "ItemInquire");
    case 2203:
    case 2281:
        return tab_item_retrieve(tab, operation, arguments);
    case 2204:
    case 2300: {
        // Declared outside the branch because at_name may point into it until tab_insert_items
        // returns. An index out of range leaves at_name null, just as if no reference item had
        // been given.
        std::string at;
        const char* at_name = nullptr;
        if (operation == 2300) {
            at = NameAt(tab, arguments->next_int());
            at_name = at.empty() ? nullptr : at.c_str();
        } else {
            at_name = static_cast<const char*>(arguments->next_pointer());
        }
        const int count = arguments->next_int();
        const auto* names = static_cast<const char* const*>(arguments->next_pointer());
        // Tested before the pointer, so that a count of 0 with a null list is a successful no-op
        // and not an error.
        if (count == 0) {
            return 0;
        }
        if (count < 0 || names == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tab InsertItems: No items specified");
            return -1;
        }
        return tab_insert_items(tab, at_name, count, names, arguments);
    }
    case 2331:
    case 2332: {
        std::string at;
        const char* at_name = nullptr;
        if (operation == 2332) {
            at = NameAt(tab, arguments->next_int());
            at_name = at.empty() ? nullptr : at.c_str();
        } else {
            at_name = static_cast<const char*>(arguments->next_pointer());
        }
        const char* name = static_cast<const char*>(arguments->next_pointer());
        if (name == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tab InsertItem: No item specified");
            return -1;
        }
        // A single item is inserted as a list of one, so both kinds of insertion share the same
        // path.
        return tab_insert_items(tab, at_name, 1, &name, arguments);
    }
    case 2205:
    case 2304: {
        const int count = arguments->next_int();
        void* list = arguments->next_pointer();
        if (count == 0) {
            return 0;
        }
        if (count < 0 || list == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Tab DeleteItems: No items specified");
            return -1;
        }
        if (operation == 2205) {
            return tab_delete_items(tab, count, static_cast<const char* const*>(list));
        }
        // All indices are turned into names before anything is deleted, because each deletion
        // shifts the items behind it. With Names {a, b, c}, the indices {0, 1} mean a and b;
        // resolved one at a time, the second would hit c.
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            names.push_back(NameAt(tab, static_cast<const int32_t*>(list)[i]));
        }
        // Filled in a second loop, after `names` is complete: while that vector grows its strings
        // can move, and pointers taken earlier would dangle. An index out of range becomes a null
        // entry, so the count still fits.
        std::vector<const char*> pointers;
        for (const std::string& name : names) {
            pointers.push_back(name.empty() ? nullptr : name.c_str());
        }
        return tab_delete_items(tab, count, pointers.data());
    }
    case 2341:
    case 2342: {
        std::string name;
        if (operation == 2342) {
            name = NameAt(tab, arguments->next_int());
        } else if (const char* given = static_cast<const char*>(arguments->next_pointer())) {
            name = given;
        }
        // An empty name, whether given or from an index out of range, is passed on as null, as in
        // the list form above.
        const char* pointer = name.empty() ? nullptr : name.c_str();
        return tab_delete_items(tab, 1, &pointer);
    }
    case 2121: {
        const char* name = static_cast<const char*>(arguments->next_pointer());
        const int style = arguments->next_int();
        const double size = arguments->next_double();
        const int changed = _ui_comp_update_font(tab, name, style, size);
        if (changed == 1 && Managed(tab) && Decorated(tab)) {
            tab_relayout(tab);
        }
        return 0;
    }
    case 2122:
    case 2123: {
        // A drag coming in closes the menus opened during the drag, down to the Tab's.
        if (operation == 2122) {
            _ui_dnd_find_drag_menu(tab);
        }
        const int x = arguments->next_int();
        const int y = arguments->next_int();
        auto* accepted = static_cast<int32_t*>(arguments->next_pointer());
        return DragOver(tab, x, y, accepted);
    }
    case 2075: {
        auto* point = static_cast<ui_krn_point*>(arguments->next_pointer());
        if (point == nullptr) {
            return -1;
        }
        *point = {0, 0};
        const std::vector<int32_t> at = Ints(tab, uiattr::k_CursorPos);
        const int item = Int(tab, uiattr::k_DropItemIndex);
        // Reverses the computation in DragOver: 250 thousandths of a width of 80 give 20 again,
        // measured from the button's corner. The item index dates from the last drag event, so it
        // is compared with the present Names; if it no longer fits, the answer stays 0, 0.
        if (at.size() == 2 && item >= 0 && item < int(Strs(tab, uiattr::kNames).size())) {
            const ui_krn_rect r = tab_item_rect(tab, item);
            *point = {int32_t(int64_t(at[0]) * r.width / 1000), int32_t(int64_t(at[1]) * r.height / 1000)};
        }
        return 0;
    }
    case 2148: {
        const char* name = static_cast<const char*>(arguments->next_pointer());
        auto* rect = static_cast<ui_krn_rect*>(arguments->next_pointer());
        _ui_msg_error(UI_MSG_APPLICATION, "Tab UI_get_item_rect_Op is obsolete - use UI_item_inquire_Op");
        const int item = name != nullptr ? IndexOf(Strs(tab, uiattr::kNames), name) : -1;
        if (!Managed(tab) || item < 0 || rect == nullptr) {
            return -1;
        }
        *rect = tab_item_rect(tab, item);
        return 0;
    }
    case 2309: {
        auto* point = static_cast<const ui_krn_point*>(arguments->next_pointer());
        auto* rect = static_cast<ui_krn_rect*>(arguments->next_pointer());
        auto* label = static_cast<char16_t**>(arguments->next_pointer());
        auto* help = static_cast<char16_t**>(arguments->next_pointer());
        // Each of the results may be left out by a null pointer. Without an item under the point,
        // the rectangle is empty and both texts are null.
        const int item = point != nullptr ? tab_item_at_point(tab, point->x, point->y) : -1;
        if (rect != nullptr) {
            *rect = item >= 0 ? tab_item_rect(tab, item) : ui_krn_rect{};
        }
        // Makes a zero-terminated copy in getmem memory, since the local string ends with this
        // call. "abc" takes 4 units, that is 8 bytes; if no memory is available, null is handed
        // out.
        auto copy = [](const std::u16string& text) {
            auto* out = static_cast<char16_t*>(getmem(int32_t((text.size() + 1) * sizeof(char16_t))));
            if (out != nullptr) {
                std::copy(text.begin(), text.end(), out);
                out[text.size()] = 0;
            }
            return out;
        };
        const std::vector<std::u16string> labels = WStrs(tab, uiattr::kLabels);
        if (label != nullptr) {
            *label = item >= 0 && item < int(labels.size()) ? copy(labels[item]) : nullptr;
        }
        if (help != nullptr) {
            // As in tab_update_help_text, the list entry is used if there is one, and the page's
            // own HelpText is the fallback.
            const std::vector<std::u16string> helps = WStrs(tab, uiattr::kItemHelpText);
            const DBHandle page = PageOf(tab, item);
            *help = item < 0 ? nullptr
                    : item < int(helps.size()) ? copy(helps[item])
                                               : copy(page != DB_NULL_HANDLE ? Wide(page, uiattr::kHelpText) : u"");
        }
        return 0;
    }
    case 2182: {
        va_list storage;
        // Replay reads from the fork, so if it answers kNotReplayed the superclass still finds the
        // arguments unread. The fork has its own va_list, which must be ended on both ways out.
        ui_krn_args cursor = arguments->fork(&storage);
        const int result = Replay(tab, &cursor);
        va_end(storage);
        if (result != kNotReplayed) {
            return result;
        }
        break;
    }
    case 2124:
        Set(tab, uiattr::k_Changed, 0);
        return 0;
    case 2125:
        tab_sysdep_redraw(tab);
        return 0;
    case 2137: {
        va_list storage;
        ui_krn_args cursor = arguments->fork(&storage);
        const int action = cursor.next_int();
        auto* flag = static_cast<int32_t*>(cursor.next_pointer());
        va_end(storage);
        // The Tab answers for the select action itself, with 0 in the flag; the other actions go
        // on to the superclass with the argument list untouched.
        if (action == UI_SELECT_ACTION) {
            if (flag != nullptr) {
                *flag = 0;
            }
            return 0;
        }
        break;
    }
    case 2198:
        return _ui_krn_callback(tab, UI_RBUTTON_ARM_ACTION);
    case 2354: {
        va_list storage;
        ui_krn_args cursor = arguments->fork(&storage);
        const int attribute = cursor.next_int();
        auto* flag = static_cast<int32_t*>(cursor.next_pointer());
        va_end(storage);
        if (attribute == uiattr::kVisibleNames) {
            if (flag != nullptr) {
                *flag = 0;
            }
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return super_methods.do_operation != nullptr ? super_methods.do_operation(tab, operation, arguments) : -1;
}

} // namespace

namespace tab {

// One constant table of the native functions, in the order of the struct's members. It is null
// when the sysdep class level is 0, so code that may run without a native side has to test the
// result.
const ui_tab_sysdep* tab_sysdep() {
    static constexpr ui_tab_sysdep kViews{
        tab_native_create,         tab_native_attr_changed, tab_native_destroy, tab_native_set_geometry,
        tab_native_refresh_colors, tab_native_set_focus,    tab_native_redraw};
    return _ui_sysdep_class_level() == 0 ? nullptr : &kViews;
}

int tab_sysdep_redraw(DBHandle tab) {
    const ui_tab_sysdep* ops = tab_sysdep();
    return ops != nullptr && Realized(tab) ? ops->redraw(tab) : 0;
}

const ui_inst_methods& Super() {
    return super_methods;
}

int Modify(DBHandle tab, int attribute, intptr_t value, int count) {
    return tab_modify(tab, attribute, value, count);
}

} // namespace tab

// Sets up the class and fills its method tables. When the set-up fails it returns -1 before the
// tables are touched.
int _ui_tab_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                        ui_inst_methods* methods) {
    static const char* const kName = "_ui_tab_get_methods";
    if (_ui_container_class_setup(class_key, kTabAttrNames, kTabDefaults, kApplicationAttrs,
                                  int(std::size(kApplicationAttrs)), kName) != 0) {
        return -1;
    }
    // The same four lists whose length tab_validate compares with Names are registered as
    // dependent on it.
    _ui_krn_add_dependent_attr(class_key, uiattr::kNames, uiattr::kLabels, 1);
    _ui_krn_add_dependent_attr(class_key, uiattr::kNames, uiattr::kItemImage, 0);
    _ui_krn_add_dependent_attr(class_key, uiattr::kNames, uiattr::kItemForegroundColors, 0);
    _ui_krn_add_dependent_attr(class_key, uiattr::kNames, uiattr::kItemHelpText, 0);
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    static const int32_t kTrailActions[] = {UI_SELECT_ACTION, UI_RBUTTON_ARM_ACTION, UI_FOCUSIN_ACTION,
                                            UI_FOCUSOUT_ACTION};
    _ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    // The inherited tables must be saved before the assignments below. Saved afterwards,
    // super_methods.destroy would be tab_destroy itself, and the call to the superclass would
    // recurse without end. Entries that are not assigned here keep the inherited method.
    super_methods = *methods;
    super_creation = *creation;
    // A loaded resource key holding its values is checked as it is loaded; an instance made from a
    // resource text holds them only at its set-up, which checks them again.
    class_methods->init_resource = tab_init_resource;
    creation->init_instance = tab_init_instance;
    creation->create_instance = tab_create_instance;
    methods->modify = tab_modify;
    methods->do_operation = tab_do_operation;
    methods->unmanage = tab_unmanage;
    methods->destroy = tab_destroy;
    methods->refresh_colors = tab_refresh_colors;
    methods->resize = tab_resize;
    methods->set_focus = tab_set_focus;
    methods->mnemonic = tab_mnemonic;
    methods->get_size = tab_get_size;
    methods->get_nursery = tab_get_nursery;
    methods->child_resized = tab_child_resized;
    methods->child_min_resized = tab_child_min_resized;
    methods->unrealize = tab_unrealize;
    methods->write_trail_data = tab_write_trail_data;
    methods->read_trail_data = tab_read_trail_data;
    methods->draw_background = tab_draw_background;
    methods->draw_foreground = tab_draw_foreground;
    (void)PartsOfTab;
    return 0;
}
