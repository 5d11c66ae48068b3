// The List class: its attribute names and defaults, application attributes, dependent arrays,
// operations with their argument attributes, trail actions, and the slots it fills.
#include "ui/lists/list_class.h"

#include "ui/events/startup_services.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_slots.h"

#include <iterator>

namespace {

using namespace list;
namespace a = uiattr;

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

// Pairs each of the 46 attributes the class keeps for its own state with its name. No count goes
// along with the table to _ui_krn_add_class_table, so the closing UI_ATTR_NONE row with its null
// name marks the end and has to stay last. The rows run in the same order as the first block of
// kListDefaults, which makes a missing entry easy to spot when an attribute is added.
const ui_class_attr_name kListAttrNames[] = {
    {k_ListGroupMenuShown, "_ListGroupMenuShown"},
    {k_ListGroupMenuHot, "_ListGroupMenuHot"},
    {k_ListGroupMenuDown, "_ListGroupMenuDown"},
    {k_ListSelectable, "_ListSelectable"},
    {k_ListHotHeader, "_ListHotHeader"},
    {k_ListHScrollPos, "_ListHScrollPos"},
    {k_ListHScrollMax, "_ListHScrollMax"},
    {k_ListVScrollPos, "_ListVScrollPos"},
    {k_ListVScrollSize, "_ListVScrollSize"},
    {k_ListVScrollMax, "_ListVScrollMax"},
    {k_ListCheckWidth, "_ListCheckWidth"},
    {k_ListImageWidth, "_ListImageWidth"},
    {k_ListHeaderHeight, "_ListHeaderHeight"},
    {k_ListGroupWidth, "_ListGroupWidth"},
    {k_ListGroupHeight, "_ListGroupHeight"},
    {k_ListHotItem, "_ListHotItem"},
    {k_ListCellWidth, "_ListCellWidth"},
    {k_ListCellHeight, "_ListCellHeight"},
    {k_ListCellRows, "_ListCellRows"},
    {k_ListCellColumns, "_ListCellColumns"},
    {k_ListLabelSpacing, "_ListLabelSpacing"},
    {k_ListCheckState, "_ListCheckState"},
    {k_ListLastColumn, "_ListLastColumn"},
    {k_ListKeyTime, "_ListKeyTime"},
    {k_ListInnerShadow, "_ListInnerShadow"},
    {k_ListLinkHelpText, "_ListLinkHelpText"},
    {k_ListSelectTimer, "_ListSelectTimer"},
    {k_DependentData, "_DependentData"},
    {k_GroupPopupMenus, "_GroupPopupMenus"},
    {k_GroupItemIndices, "_GroupItemIndices"},
    {k_ListGroupButtonRect, "_ListGroupButtonRect"},
    {k_ListColumnArrows, "_ListColumnArrows"},
    {k_ListCheckSensitive, "_ListCheckSensitive"},
    {k_ListCheckVisible, "_ListCheckVisible"},
    {k_GroupSensitivities, "_GroupSensitivities"},
    {k_InitSelectedItems, "_InitSelectedItems"},
    {k_ListChildren, "_ListChildren"},
    {k_ListChildItems, "_ListChildItems"},
    {k_ListChildColumns, "_ListChildColumns"},
    {k_ListChildRects, "_ListChildRects"},
    {k_ListLabelRects, "_ListLabelRects"},
    {k_ListColumnStops, "_ListColumnStops"},
    {k_GroupStyleIDs, "_GroupStyleIDs"},
    {k_GroupStyleNames, "_GroupStyleNames"},
    {k_ListColumnLabels, "_ListColumnLabels"},
    {k_GroupUserData, "_GroupUserData"},
    {UI_ATTR_NONE, nullptr},
};

// A default is one integer wide, so texts and the font size are stored as addresses. What they
// point at must outlive the class, which string literals and the namespace constant do. Several
// values are markers that the painting relies on: -1 in k_ListHotItem means no item, because 0 is
// already the first item, and 255 in kAlternateColor means that odd rows get no colour of their
// own. The UI_ATTR_NONE row ends the table and must stay last.
const ui_attr_default kListDefaults[] = {
    // The class's own state.
    {k_ListGroupMenuShown, 0},
    {k_ListGroupMenuHot, 0},
    {k_ListGroupMenuDown, 0},
    {k_ListSelectable, 1},
    {k_ListHotHeader, 0},
    {k_ListHScrollPos, 0},
    {k_ListHScrollMax, 0},
    {k_ListVScrollPos, 0},
    {k_ListVScrollSize, 0},
    {k_ListVScrollMax, 0},
    {k_ListCheckWidth, 0},
    {k_ListImageWidth, 0},
    {k_ListHeaderHeight, 0},
    {k_ListGroupWidth, 0},
    {k_ListGroupHeight, 0},
    {k_ListHotItem, -1},
    {k_ListCellWidth, 0},
    {k_ListCellHeight, 0},
    {k_ListCellRows, 0},
    {k_ListCellColumns, 0},
    {k_ListLabelSpacing, 5},
    {k_ListCheckState, 0},
    {k_ListLastColumn, -1},
    {k_ListKeyTime, 0},
    {k_ListInnerShadow, 0},
    {k_ListLinkHelpText, ui_default_empty_wide},
    {k_ListSelectTimer, 0},
    {k_DependentData, 0},
    {k_GroupPopupMenus, 0},
    {k_GroupItemIndices, 0},
    {k_ListGroupButtonRect, 0},
    {k_ListColumnArrows, 0},
    {k_ListCheckSensitive, 0},
    {k_ListCheckVisible, 0},
    {k_GroupSensitivities, 0},
    {k_InitSelectedItems, 0},
    {k_ListChildren, 0},
    {k_ListChildItems, 0},
    {k_ListChildColumns, 0},
    {k_ListChildRects, 0},
    {k_ListLabelRects, 0},
    {k_ListColumnStops, 0},
    {k_GroupStyleIDs, 0},
    {k_GroupStyleNames, 0},
    {k_ListColumnLabels, 0},
    {k_GroupUserData, 0},
    // Application attributes.
    {a::kWidthGroup, 0},
    {a::kHeightGroup, 0},
    {a::kLabel, ui_default_empty_wide},
    {a::kNames, 0},
    {a::kLabels, 0},
    {a::kItemImage, 0},
    {a::kItemForegroundColors, 0},
    {a::kItemBackgroundColors, 0},
    {a::kImageWidth, kAutomaticSize},
    {a::kImageHeight, kAutomaticSize},
    {a::kSelectionPolicy, kSingle},
    {a::k_SelectedNames, 0},
    {a::k_SelectedItems, 0},
    {a::k_MixedValue, 0},
    {a::kSelectableNames, 0},
    {a::k_SelectableItems, 0},
    {a::kUnselected_image, intptr_t("UI CheckButton unsel image")},
    {a::kSelected_image, intptr_t("UI CheckButton sel image")},
    {a::kDont_care_image, intptr_t("UI CheckButton mv image")},
    {a::k_ItemStates, 0},
    {a::kHelpText, ui_default_empty_wide},
    {a::kDefaultHelpText, ui_default_empty_wide},
    {a::kItemHelpText, 0},
    {a::k_ItemUserData, 0},
    {a::kGroupNames, 0},
    {a::kGroupLabels, 0},
    {a::kGroupImages, 0},
    {a::kGroupHelpText, 0},
    {a::kGroupStates, 0},
    {a::kGroupItems, 0},
    {a::kShowGroupHeading, 0},
    {a::kListType, kStandardList},
    {a::kColumnLabel, ui_default_empty_wide},
    {a::kTabStops, 0},
    {a::kDefaultTab, 8},
    {a::kSymbolNames, 0},
    {a::kSymbolImages, 0},
    {a::k_TokenStart, 60},
    {a::k_TokenEnd, 62},
    {a::kColumns, 16},
    {a::kMinColumns, 4},
    {a::kMinRows, 1},
    {a::kScrollBarsWhenNeeded, 1},
    {a::kScrollBarPosition, 9},
    {a::kButtonAlignment, 441},
    {a::kLabelAlignment, 0},
    {a::kOrientation, kVertical},
    {a::kWrap, 0},
    {a::kHighlightStyle, kHighlightAll},
    {a::kSelectionVisible, 1},
    {a::kActivateOnReturn, 1},
    {a::kSelectOnRMB, 1},
    {a::kSelectDelay, 0},
    {a::kTruncateLabel, 0},
    {a::kDefaultColumnWidth, 8},
    {a::k_Redraw, 1},
    {a::kAlignment, 0},
    {a::kForegroundColor, 21},
    {a::kBackgroundColor, 22},
    {a::kAlternateColor, 255},
    {a::kValidDragSite, 0},
    {a::kValidDropSite, 1},
    {a::kValidDropTypes, 0},
    {a::kDragCursor, intptr_t("UI drag move cursor image")},
    {a::kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {a::k_KeyProcessOrder, 0},
    {a::k_KeyPressed, 0},
    {a::kSizeByContents, 0},
    {a::kMaxColumns, 0},
    {a::kEntryFocus, 0},
    {a::kFocus, 0},
    {a::k_FocusGroup, 0},
    {a::kKeyboardAutoScroll, 0},
    {a::kVisibleRows, 4},
    {a::kMouseInput, 1},
    {a::kSensitive, 1},
    {a::kAutoSensitive, 0},
    {a::kStyle, ui_default_empty_text},
    {a::kStyleAware, 0},
    {a::kFontClass, 0},
    {a::kFontName, ui_default_empty_text},
    {a::kFontStyle, 0},
    {a::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {a::kRichText, 0},
    {a::kModalOverride, 0},
    {a::k_UserData, 0},
    {a::kSelectCommand, 0},
    {a::k_SelectCommandID, 0},
    {a::kActivateCommand, 0},
    {a::k_ActivateCommandID, 0},
    {a::k_Link, ui_default_empty_text},
    {a::kCursor, ui_default_empty_text},
    {a::kDecorated, 1},
    {a::kVisible, 1},
    {a::kMapped, 0},
    {a::kResizeable, 0},
    {a::kColumnNames, 0},
    {a::k_SelectedColumns, 0},
    {a::kHorzCells, -1},
    {a::kVertCells, -1},
    {a::kAllowMouseWheel, 1},
    {a::kSelectCBRegardless, 0},
    {a::k_ItemActivateCommandID, 0},
    {a::k_HTMLID, 0},
    {a::k_HTMLAction, 0},
    // Kernel attributes an instance needs.
    {a::k_Width, -1},
    {a::k_Height, -1},
    {a::k_ClassParts, 0},
    {a::k_StyleID, 0},
    {a::k_Font, 0},
    {a::kAttachLeft, 1},
    {a::kAttachRight, 1},
    {a::kAttachTop, 1},
    {a::kAttachBottom, 1},
    {a::kHorzOffset, -1},
    {a::kVertOffset, -1},
    {a::kTopOffset, -1},
    {a::kBottomOffset, -1},
    {a::kLeftOffset, -1},
    {a::kRightOffset, -1},
    {a::k_DragItemIndex, -1},
    {a::k_DropItemIndex, -1},
    {a::k_HorzScrollHeight, 0},
    {a::k_VertScrollWidth, 0},
    {a::k_SelAnchorPos, 0},
    {a::k_FocusItem, 0},
    {a::k_LeftDecorDim, 0},
    {a::k_TopDecorDim, 0},
    {a::k_RightDecorDim, 0},
    {a::k_BottomDecorDim, 0},
    {a::k_VisibleLines, 0},
    {a::k_LastKeyPressed, 0},
    {a::k_LastEnteredItemId, -1},
    {a::k_MenuSelection, -1},
    {a::k_Highlight, 0},
    {a::k_Closing, 1},
    {UI_ATTR_NONE, 0},
};
// The sum is 46 attributes of the class's own state, 105 application attributes and 31 kernel
// attributes, which gives 182, plus one for the closing row. A row added to or taken from the
// defaults has to change this number too.
static_assert(std::size(kListDefaults) == 182 + 1, "the List's class defaults");

// Unlike the names and defaults, this table has no closing row: its length is passed beside it. It
// holds the attributes under the second heading of kListDefaults and, in addition, some that have
// no default there, such as k_SelectedItem, k_DropGroup and kRows.
const int32_t kApplicationAttrs[] = {
    a::kWidthGroup, a::kHeightGroup, a::kLabel, a::kNames, a::kLabels, a::kItemImage,
    a::kItemForegroundColors, a::kItemBackgroundColors, a::kImageWidth, a::kImageHeight, a::kSelectionPolicy,
    a::k_SelectedNames, a::k_SelectedItems, a::k_SelectedName, a::k_SelectedItem, a::k_MixedValue,
    a::kSelectableNames, a::k_SelectableItems, a::kUnselected_image, a::kSelected_image, a::kDont_care_image,
    a::k_ItemStates, a::kHelpText, a::kDefaultHelpText, a::kItemHelpText, a::k_ItemUserData, a::kGroupNames,
    a::kGroupLabels, a::kGroupImages, a::kGroupHelpText, a::kGroupStates, a::kGroupItems, a::kShowGroupHeading,
    a::kListType, a::kColumnLabel, a::kTabStops, a::kDefaultTab, a::kSymbolNames, a::kSymbolImages,
    a::k_TokenStart, a::k_TokenEnd, a::kColumns, a::kMinColumns, a::kMinRows, a::kScrollBarsWhenNeeded,
    a::kScrollBarPosition, a::kButtonAlignment, a::kLabelAlignment, a::kOrientation, a::kWrap,
    a::kHighlightStyle, a::kSelectionVisible, a::kActivateOnReturn, a::kSelectOnRMB, a::kSelectDelay,
    a::kTruncateLabel, a::kDefaultColumnWidth, a::k_Redraw, a::kAlignment, a::kForegroundColor,
    a::kBackgroundColor, a::kAlternateColor, a::kValidDragSite, a::kValidDropSite, a::kValidDropTypes,
    a::kDragCursor, a::kIllegalDragCursor, a::k_DragItem, a::k_DragGroup, a::k_DropItem, a::k_DropGroup,
    a::k_KeyProcessOrder, a::k_KeyPressed, a::kSizeByContents, a::kMaxColumns, a::kItemVisible, a::kEntryFocus,
    a::kFocus, a::k_FocusGroup, a::kKeyboardAutoScroll, a::kVisibleRows, a::kRows, a::kMouseInput,
    a::kSensitive, a::kAutoSensitive, a::kStyle, a::kStyleAware, a::kFontClass, a::kFontName, a::kFontStyle,
    a::kFontSize, a::kRichText, a::kModalOverride, a::k_UserData, a::kSelectCommand, a::k_SelectCommandID,
    a::kActivateCommand, a::k_ActivateCommandID, a::k_LastEnteredItem, a::k_LastEnteredGroup, a::k_Link,
    a::kCursor, a::kDecorated, a::kVisible, a::kMapped, a::kResizeable, a::kColumnNames, a::kColumnLabels,
    a::k_SelectedColumns, a::kHorzCells, a::kVertCells, a::kAllowMouseWheel, a::kSelectCBRegardless,
    a::k_ItemActivateCommandID, a::k_HTMLID, a::k_HTMLAction,
};
// Of the 116, 105 have a row in kListDefaults. The other 11 are k_SelectedName, k_SelectedItem,
// the item and group of a drag and of a drop, kItemVisible, kRows, k_LastEnteredItem,
// k_LastEnteredGroup and kColumnLabels.
static_assert(std::size(kApplicationAttrs) == 116, "the application attributes of a List");

// Each row names a leading array first and then an array that goes with it entry by entry. Eight
// arrays follow kNames and five follow kGroupNames. The painting reads them by the same index, so
// entry 3 of kItemImage belongs to item 3, and it checks the length first because a following
// array may be shorter.
const ui_dependent_decl kDependents[] = {
    {a::kNames, a::kLabels, 1},
    {a::kNames, a::kItemImage, 0},
    {a::kNames, a::kItemForegroundColors, 0},
    {a::kNames, a::kItemBackgroundColors, 0},
    {a::kNames, a::k_ItemStates, 0},
    {a::kNames, a::kItemHelpText, 0},
    {a::kNames, a::k_ItemUserData, 0},
    {a::kNames, a::k_ItemActivateCommandID, 0},
    {a::kGroupNames, a::kGroupLabels, 1},
    {a::kGroupNames, a::kGroupItems, 1},
    {a::kGroupNames, a::kGroupImages, 0},
    {a::kGroupNames, a::kGroupHelpText, 0},
    {a::kGroupNames, a::kGroupStates, 0},
};
static_assert(std::size(kDependents) == 13);

// The operations the class offers, by number. Those that take attributes as arguments appear again
// in kArgAttrs, so a new operation of that kind needs an entry in both tables.
const int32_t kOperations[] = {
    2331, 2332, 2204, 2300, 2341, 2342, 2205, 2304, 2286, 2301, 2201, 2279, 2202, 2280, 2203, 2281,
    2234, 2235, 2236, 2237, 2238, 2239, 2337, 2272, 2347, 2273, 2269, 2282, 2270, 2283, 2271, 2284,
    2053, 2087, 2085, 2317, 2318, 2319, 2320, 2322, 2324, 2326, 2121, 2101, 2074, 2173,
};
// Of these 46 operations, 25 have a row in kArgAttrs and 21 have none.
static_assert(std::size(kOperations) == 46);

// _RelativePlacement must stay the first entry, because kItemArgs is this same array entered one
// place later. The 18 entries here thus give the 17 that operations 2201 and 2279 take. An
// attribute added here reaches those two operations only when the 17 written in their rows is
// raised as well.
const int32_t kInsertItemArgs[] = {
    a::k_RelativePlacement, a::k_Name, a::kLabel, a::k_LabelMsgID, a::kBitmap, a::kHelpText,
    a::k_HelpTextMsgID, a::kForegroundColor, a::kBackgroundColor, a::k_Selected, a::kSensitive,
    a::k_UserData, a::kSet, a::k_MixedValue, a::kCheckSensitive, a::kCheckVisible, a::kComponent,
    a::k_ActivateCommandID,
};
// The 17 item attributes: insert_item's list without _RelativePlacement.
const int32_t* const kItemArgs = kInsertItemArgs + 1;
// The plural form: apart from the placement, its entries are whole arrays, such as kLabels where
// the single-item list has kLabel.
const int32_t kInsertItemsArgs[] = {
    a::k_RelativePlacement, a::kSelectableNames, a::kLabels, a::kItemImage, a::kItemHelpText,
    a::kItemForegroundColors, a::kItemBackgroundColors, a::k_ItemUserData, a::k_ItemStates,
    a::k_ItemActivateCommandID,
};
// Compared with kInsertItemArgs, the placement and the two message identifiers are gone, while
// k_Index and k_Rectangle have come in. That makes 18 - 3 + 2 = 17 entries, the same number as
// kItemArgs by coincidence only, so the two lists can't stand in for each other.
const int32_t kItemInquireArgs[] = {
    a::k_Index, a::k_Name, a::kLabel, a::kBitmap, a::kHelpText, a::kForegroundColor, a::kBackgroundColor,
    a::k_Selected, a::kSensitive, a::k_UserData, a::kSet, a::k_MixedValue, a::kCheckSensitive,
    a::kCheckVisible, a::kComponent, a::k_ActivateCommandID, a::k_Rectangle,
};
// k_LabelMsgID appears in the modify lists as a second way to give a label. The inquire lists
// leave it out and have kLabel alone.
const int32_t kColumnModifyArgs[] = {a::kLabel, a::k_LabelMsgID, a::k_Width, a::kSortArrow};
// k_Index and k_Rectangle are found only in the inquire list of a column and not in its modify
// list.
const int32_t kColumnInquireArgs[] = {a::k_Index, a::kLabel, a::k_Width, a::kSortArrow, a::k_Rectangle};
const int32_t kCellModifyArgs[] = {a::kLabel, a::k_LabelMsgID, a::kComponent};
// A cell has k_Rectangle but no k_Index, unlike the inquire lists of items, columns and groups.
const int32_t kCellInquireArgs[] = {a::kLabel, a::kComponent, a::k_Rectangle};
// Built like kInsertItemArgs, with _RelativePlacement first so that the rest can be shared. The
// order of the first entry matters, that of the others does not affect the sharing.
const int32_t kInsertGroupArgs[] = {
    a::k_RelativePlacement, a::k_Name, a::kLabel, a::k_LabelMsgID, a::kBitmap, a::kHelpText,
    a::k_HelpTextMsgID, a::k_Expanded, a::kSensitive, a::kPopupMenu, a::k_UserData, a::kComponent,
};
// The 11 group attributes that remain of the 12 above once the placement is passed over. Being a
// pointer, it carries no length, so the rows that use it state the 11 themselves.
const int32_t* const kGroupArgs = kInsertGroupArgs + 1;
const int32_t kInsertGroupsArgs[] = {
    a::k_RelativePlacement, a::kGroupItems, a::kGroupLabels, a::kGroupImages, a::kGroupHelpText, a::kGroupStates,
};
// Differs from kInsertGroupArgs in the same way as the item lists do: 12 entries less the
// placement and two message identifiers, plus index and rectangle, make 11.
const int32_t kGroupInquireArgs[] = {
    a::k_Index, a::k_Name, a::kLabel, a::kBitmap, a::kHelpText, a::k_Expanded, a::kSensitive, a::kPopupMenu,
    a::k_UserData, a::kComponent, a::k_Rectangle,
};
const int32_t kCopyArgs[] = {a::k_CopyActions};

// Takes the length from the array itself, so a table can grow without its rows being touched.
// std::size accepts only a real array, not a pointer, which is why the rows for kItemArgs and
// kGroupArgs are written out with 17 and 11.
#define LIST_ARGS(operation, table) {operation, table, int32_t(std::size(table))}
// Ties an operation number to the attributes it accepts. Operations with the same arguments share
// one table, as 2331 and 2332 do, so a change to such a table changes all of its operations at
// once. Each number here is also in kOperations.
const ui_arg_attr_decl kArgAttrs[] = {
    LIST_ARGS(2331, kInsertItemArgs),
    LIST_ARGS(2332, kInsertItemArgs),
    LIST_ARGS(2204, kInsertItemsArgs),
    LIST_ARGS(2300, kInsertItemsArgs),
    {2201, kItemArgs, 17},
    {2279, kItemArgs, 17},
    LIST_ARGS(2202, kItemInquireArgs),
    LIST_ARGS(2280, kItemInquireArgs),
    LIST_ARGS(2203, kItemInquireArgs),
    LIST_ARGS(2281, kItemInquireArgs),
    LIST_ARGS(2234, kColumnModifyArgs),
    LIST_ARGS(2235, kColumnInquireArgs),
    LIST_ARGS(2236, kColumnInquireArgs),
    LIST_ARGS(2237, kCellModifyArgs),
    LIST_ARGS(2238, kCellInquireArgs),
    LIST_ARGS(2239, kCellInquireArgs),
    LIST_ARGS(2337, kInsertGroupArgs),
    LIST_ARGS(2272, kInsertGroupsArgs),
    {2269, kGroupArgs, 11},
    {2282, kGroupArgs, 11},
    LIST_ARGS(2270, kGroupInquireArgs),
    LIST_ARGS(2283, kGroupInquireArgs),
    LIST_ARGS(2271, kGroupInquireArgs),
    LIST_ARGS(2284, kGroupInquireArgs),
    LIST_ARGS(2087, kCopyArgs),
};
#undef LIST_ARGS

// The order has no bearing on the registrations below, which name their actions directly. The
// three actions that get an attribute of their own in the set-up are in this list, while the four
// HTML actions are registered separately and are not.
const int32_t kTrailActions[] = {
    UI_SELECT_ACTION,    UI_ACTIVATE_ACTION,          UI_UPDATE_ACTION,      UI_KEY_ACTION,
    UI_EXPAND_ACTION,    UI_COLLAPSE_ACTION,          UI_FOCUSIN_ACTION,     UI_FOCUSOUT_ACTION,
    UI_TRIGGER_HIGHLIGHT_ACTION, UI_LINK_ACTION,      UI_RBUTTON_ARM_ACTION, UI_COLUMN_SELECT_ACTION,
    UI_FOCUS_ACTION,     UI_GROUP_ACTIVATE_ACTION,
};
static_assert(std::size(kTrailActions) == 14);

// All four HTML actions share this list: the item and group last entered, then the identifier and
// action of the HTML element.
const int32_t kHtmlTrailAttrs[] = {a::k_LastEnteredItem, a::k_LastEnteredGroup, a::k_HTMLID, a::k_HTMLAction};

// The set-up's own name, handed on with the class table and put in front of the error text, so
// that a message can be traced to this class.
constexpr const char* kSetup = "_ui_list_get_methods";

} // namespace

// Registers the tables with the kernel under class_key and fills the method slots last. It returns
// 0 on success and -1 as soon as a checked step fails. In that case the three slot structures are
// still as the caller passed them, though tables added before the failure are not taken back here.
int _ui_list_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                         ui_inst_methods* methods) {
    // Comes first, since it brings in the class's own attribute names and the defaults. Neither
    // table has a length argument, so both depend on their closing rows.
    if (_ui_krn_add_class_table(class_key, kListAttrNames, kListDefaults, kSetup) != 0) {
        return -1;
    }
    // The only failure that is reported from here; the other two checked steps just return -1.
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", kSetup);
        return -1;
    }
    _ui_krn_add_dependent_attrs(class_key, kDependents, int(std::size(kDependents)));
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    _ui_krn_add_arg_attrs(class_key, kArgAttrs, int(std::size(kArgAttrs)));
    // An activation is tied to the selected names, a column selection to the selected columns and
    // a group activation to the group that has the focus.
    _ui_trail_register_class_action_attr(UI_CLASS_LIST, UI_ACTIVATE_ACTION, a::k_SelectedNames);
    _ui_trail_register_class_action_attr(UI_CLASS_LIST, UI_COLUMN_SELECT_ACTION, a::k_SelectedColumns);
    _ui_trail_register_class_action_attr(UI_CLASS_LIST, UI_GROUP_ACTIVATE_ACTION, a::k_FocusGroup);
    // The HTML actions need several attributes each, so they go through the call that takes a list
    // with its length instead of the one for a single attribute.
    for (const int action :
         {UI_HTML_ENTER_ACTION, UI_HTML_EXIT_ACTION, UI_HTML_ACTIVATE_ACTION, UI_HTML_RBUTTON_ARM_ACTION}) {
        _ui_trail_register_class_action(UI_CLASS_LIST, action, int(std::size(kHtmlTrailAttrs)), kHtmlTrailAttrs);
    }
    // Replaces nothing registered above: the 14 actions go in as a list for the class key, whereas
    // the registrations before it are made under UI_CLASS_LIST.
    if (_ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // Reached only after all checked steps have succeeded, so a caller that gets 0 has both the
    // tables and the slots.
    list::FillSlots(class_methods, creation, methods);
    return 0;
}
