// The Table class: its attribute names and defaults, application attributes, dependent arrays,
// operations with their argument attributes, trail actions, and the slots it fills.
#include "ui/lists/table_class.h"

#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/msg/msg.h"
#include "ui/lists/detail/table.h"

#include <iterator>

namespace {

using namespace table;
namespace a = uiattr;

// A Float default is stored through its address.
const double kUnsetFontSize = 0.0;

const ui_class_attr_name kTableAttrNames[] = {
    {k_TableRowHeaders, "_TableRowHeaders"},
    {k_TableColumnHeaders, "_TableColumnHeaders"},
    {k_TableColumnMenu, "_TableColumnMenu"},
    {k_TableRowHeaderWidth, "_TableRowHeaderWidth"},
    {k_TableColumnHeaderHeight, "_TableColumnHeaderHeight"},
    {k_TableActiveWidth, "_TableActiveWidth"},
    {k_TableActiveHeight, "_TableActiveHeight"},
    {k_LockedColumnWidth, "_LockedColumnWidth"},
    {k_LockedRowHeight, "_LockedRowHeight"},
    {k_TableXOffset, "_TableXOffset"},
    {k_TableYOffset, "_TableYOffset"},
    {k_FocusRow, "_FocusRow"},
    {k_FocusColumn, "_FocusColumn"},
    {k_ListInnerShadow, "_ListInnerShadow"},
    {k_TableHorzSpacing, "_TableHorzSpacing"},
    {k_TableVertSpacing, "_TableVertSpacing"},
    {k_TableColumnMenuWidth, "_TableColumnMenuWidth"},
    {k_TableColumnMenuOpen, "_TableColumnMenuOpen"},
    {k_TableHotArea, "_TableHotArea"},
    {k_TableLastEnteredRow, "_TableLastEnteredRow"},
    {k_TableLastEnteredColumn, "_TableLastEnteredColumn"},
    {k_TableSelectTimer, "_TableSelectTimer"},
    {k_InitSelectedItems, "_InitSelectedItems"},
    {k_ColumnPopupMenus, "_ColumnPopupMenus"},
    {k_ColumnChildMenus, "_ColumnChildMenus"},
    {k_ColumnSortArrows, "_ColumnSortArrows"},
    {k_FineColumnWidths, "_FineColumnWidths"},
    {k_InitColumnWidths, "_InitColumnWidths"},
    {k_InitSelectedRows, "_InitSelectedRows"},
    {k_InitSelectedColumns, "_InitSelectedColumns"},
    {k_ColumnHelpText, "_ColumnHelpText"},
    {k_Table, "_Table"},
    {UI_ATTR_NONE, nullptr},
};

// The last three rows are read by the trail (the column of a hover link) and by the row-wise labels
// and viewable names of resources, so they need a default like the rest.
const ui_attr_default kTableDefaults[] = {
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
    {a::k_Width, -1},
    {a::k_Height, -1},
    {a::kWidthGroup, 0},
    {a::kHeightGroup, 0},
    {a::k_ClassParts, 0},
    {a::kVisible, 1},
    {a::kMouseInput, 1},
    {a::kSensitive, 1},
    {a::kAutoSensitive, 0},
    {a::kCursor, ui_default_empty_text},
    {a::kDragCursor, intptr_t("UI drag move cursor image")},
    {a::kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    {a::kStyle, ui_default_empty_text},
    {a::kStyleAware, 0},
    {a::k_StyleID, 0},
    {a::kFontClass, 0},
    {a::k_Font, ui_default_no_handle},
    {a::kFontName, ui_default_empty_text},
    {a::kFontStyle, 0},
    {a::kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {a::kRichText, 0},
    {a::kForegroundColor, 21},
    {a::kBackgroundColor, 22},
    {a::kAlternateColor, 255},
    {a::kLinkColor, 42},
    {a::kModalOverride, 0},
    {a::k_UserData, 0},
    {a::kValidDragSite, 0},
    {a::kValidDropSite, 1},
    {a::kValidDropTypes, 0},
    {a::k_DragItemIndex, -1},
    {a::k_DropItemIndex, -1},
    {a::k_CursorPos, 0},
    {a::kLabel, ui_default_empty_wide},
    {k_Table, 0},
    {a::kRowNames, 0},
    {a::kRowLabels, 0},
    {a::k_RowVisibilities, 0},
    {a::k_RowForegroundColors, 0},
    {a::k_RowBackgroundColors, 0},
    {a::kColumnNames, 0},
    {a::kColumnLabels, 0},
    {k_ColumnHelpText, 0},
    {a::k_ColumnVisibilities, 0},
    {a::k_ColumnForegroundColors, 0},
    {a::k_ColumnBackgroundColors, 0},
    {a::kColumnWidths, 0},
    {a::kColumnResizings, 0},
    {a::kColumnResizables, 0},
    {k_ColumnPopupMenus, 0},
    {k_ColumnChildMenus, 0},
    {k_ColumnSortArrows, 0},
    {k_FineColumnWidths, 0},
    {k_InitColumnWidths, 0},
    {a::kDefaultColumnWidth, 8},
    {a::kLockedColumns, 0},
    {k_LockedColumnWidth, 0},
    {a::kLockedRows, 0},
    {k_LockedRowHeight, 0},
    {a::k_SelectedNames, 0},
    {a::k_SelectedItems, 0},
    {k_InitSelectedItems, 0},
    {a::k_MixedValue, 0},
    {a::k_SelectedRowNames, 0},
    {a::k_SelectedRows, 0},
    {k_InitSelectedRows, 0},
    {a::k_SelectedColumnNames, 0},
    {a::k_SelectedColumns, 0},
    {k_InitSelectedColumns, 0},
    {a::kSelectionPolicy, kSingle},
    {a::kRowSelectionPolicy, kNoSelect},
    {a::kColumnSelectionPolicy, kNoSelect},
    {a::kHelpText, ui_default_empty_wide},
    {a::kDefaultHelpText, ui_default_empty_wide},
    {a::k_ListItemHeight, 0},
    {a::k_MaxWidth, 0},
    {a::k_MaxHeight, 0},
    {a::k_HorzScroll, 0},
    {a::k_VertScroll, 0},
    {k_TableRowHeaders, 0},
    {k_TableColumnHeaders, 0},
    {k_TableRowHeaderWidth, 0},
    {k_TableColumnHeaderHeight, 0},
    {k_TableActiveWidth, 0},
    {k_TableActiveHeight, 0},
    {k_TableXOffset, 0},
    {k_TableYOffset, 0},
    {a::k_LeftPos, 0},
    {a::k_TopPos, 0},
    {a::k_RightPos, 0},
    {a::k_BottomPos, 0},
    {a::k_HorzScrollHeight, 0},
    {a::k_VertScrollWidth, 0},
    {a::k_LastEnteredItemId, -1},
    {a::k_SelAnchorPos, 0},
    {a::k_FocusItem, 0},
    {a::k_SelAnchorRow, 0},
    {k_FocusRow, 0},
    {a::k_SelAnchorColumn, 0},
    {k_FocusColumn, 0},
    {k_TableColumnMenu, 0},
    {k_TableColumnMenuOpen, -1},
    {k_TableColumnMenuWidth, 0},
    {a::kDecorated, 1},
    {k_ListInnerShadow, 0},
    {a::k_LeftDecorDim, 0},
    {a::k_TopDecorDim, 0},
    {a::k_RightDecorDim, 0},
    {a::k_BottomDecorDim, 0},
    {k_TableHorzSpacing, 3},
    {k_TableVertSpacing, 1},
    {a::kSymbolNames, 0},
    {a::kSymbolImages, 0},
    {a::k_TokenStart, 60},
    {a::k_TokenEnd, 62},
    {a::kColumns, 16},
    {a::kMinColumns, 4},
    {a::kVisibleRows, 4},
    {a::k_VisibleLines, 0},
    {a::kMinRows, 1},
    {a::kScrollBarsWhenNeeded, 1},
    {a::kScrollBarPosition, 9},
    {a::kTracking, 1},
    {a::k_Redraw, 1},
    {a::kAlignment, 0},
    {a::k_KeyPressed, 0},
    {a::k_LastKeyPressed, 0},
    {a::k_TreeKeyPressed, 0},
    {a::kAutoHighlight, 0},
    {a::kSelectionVisible, 1},
    {a::kSelectOnRMB, 1},
    {a::kSelectDelay, 0},
    {k_TableSelectTimer, 0},
    {a::kSizeByContents, 0},
    {a::kShowGrid, 0},
    {a::kTruncateLabel, 1},
    {a::kAllowMouseWheel, 1},
    {a::kActivateOnReturn, 1},
    {a::k_AllowReturn, 0},
    {a::k_AllowTab, 0},
    {a::k_AllowSpace, 0},
    {a::k_Highlight, 0},
    {a::kActivateCommand, 0},
    {a::k_ActivateCommandID, 0},
    {a::kSelectCommand, 0},
    {a::k_SelectCommandID, 0},
    {a::kMapped, 0},
    {a::k_DisplayFlags, 0},
    {a::k_Closing, 1},
    {a::kResizeable, 0},
    {a::kRememberPosition, 1},
    {k_TableLastEnteredRow, ui_default_empty_text},
    {k_TableHotArea, -1},
    {a::k_HTMLID, 0},
    {a::k_HTMLAction, 0},
    {k_TableLastEnteredColumn, ui_default_empty_text},
    {a::kLabels, 0},
    {a::k_ViewableNames, 0},
    {UI_ATTR_NONE, 0},
};
static_assert(std::size(kTableDefaults) == 168 + 1, "the Table's class defaults");

const int32_t kApplicationAttrs[] = {
    a::kWidthGroup, a::kHeightGroup, a::kLabel, a::kRowNames, a::kRowLabels, a::k_RowVisibilities,
    a::k_RowForegroundColors, a::k_RowBackgroundColors, a::kLabels, a::kColumnNames, a::kColumnLabels,
    a::k_ColumnVisibilities, a::k_ColumnForegroundColors, a::k_ColumnBackgroundColors, a::kColumnWidths,
    a::kColumnResizings, a::kColumnResizables, a::kDefaultColumnWidth, a::kLockedColumns, a::kLockedRows,
    a::k_SelectedNames, a::k_MixedValue, a::k_SelectedRowNames, a::k_SelectedColumnNames, a::kSelectionPolicy,
    a::kRowSelectionPolicy, a::kColumnSelectionPolicy, a::kHelpText, a::kDefaultHelpText, a::kSymbolNames,
    a::kSymbolImages, a::k_TokenStart, a::k_TokenEnd, a::kColumns, a::kMinColumns, a::kVisibleRows, a::kRows,
    a::kMinRows, a::kScrollBarsWhenNeeded, a::kScrollBarPosition, a::kTracking, a::k_Redraw, a::kAlignment,
    a::k_KeyPressed, a::kForegroundColor, a::kBackgroundColor, a::kAlternateColor, a::kLinkColor,
    a::kAutoHighlight, a::kSelectionVisible, a::kSelectOnRMB, a::kSelectDelay, a::kSizeByContents, a::kShowGrid,
    a::kTruncateLabel, a::kActivateOnReturn, a::k_AllowReturn, a::k_AllowTab, a::k_AllowSpace, a::kVisible,
    a::kMouseInput, a::kSensitive, a::kAutoSensitive, a::kStyle, a::kStyleAware, a::kFontClass, a::kFontName,
    a::kFontStyle, a::kFontSize, a::kRichText, a::kModalOverride, a::k_UserData, a::kSelectCommand,
    a::k_SelectCommandID, a::kActivateCommand, a::k_ActivateCommandID, a::kCursor, a::kDragCursor,
    a::kIllegalDragCursor, a::kDecorated, a::kValidDragSite, a::kValidDropSite, a::kValidDropTypes, a::kMapped,
    a::kAllowMouseWheel, a::kResizeable, a::k_ViewableNames, a::kRememberPosition, a::k_HTMLID, a::k_HTMLAction
};
static_assert(std::size(kApplicationAttrs) == 90, "the application attributes of a Table");

const ui_dependent_decl kDependents[] = {
    {a::kRowNames, a::kRowLabels, 0},
    {a::kRowNames, a::k_RowVisibilities, 0},
    {a::kRowNames, a::k_RowForegroundColors, 0},
    {a::kRowNames, a::k_RowBackgroundColors, 0},
    {a::kColumnNames, a::kColumnLabels, 0},
    {a::kColumnNames, a::k_ColumnVisibilities, 0},
    {a::kColumnNames, a::k_ColumnForegroundColors, 0},
    {a::kColumnNames, a::k_ColumnBackgroundColors, 0},
    {a::kColumnNames, a::kColumnWidths, 0},
    {a::kColumnNames, a::kColumnResizings, 0},
    {a::kColumnNames, a::kColumnResizables, 0},
};
static_assert(std::size(kDependents) == 11);

// The class's operations; the last six (the last entered, drag and drop cells by name and by index)
// are what trails replay.
const int32_t kOperations[] = {
    2333, 2334, 2130, 2227, 2343, 2344, 2131, 2305, 2225, 2302, 2335, 2336, 2132, 2228, 2345, 2346,
    2133, 2306, 2226, 2303, 2174, 2175, 2214, 2221, 2222, 2320, 2322, 2324, 2326, 2328, 2176, 2177,
    2321, 2323, 2186, 2231, 2187, 2232, 2188, 2233, 2189, 2234, 2190, 2235, 2191, 2236, 2160, 2237,
    2161, 2238, 2162, 2239, 2163, 2313, 2164, 2314, 2165, 2315, 2166, 2316, 2159, 2307, 2199, 2229,
    2200, 2230, 2053, 2087, 2085, 2167, 2317, 2168, 2318, 2169, 2319, 2121, 2173, 2088,
    2215, 2223, 2224, 2325, 2327, 2329,
};
static_assert(std::size(kOperations) == 78 + 6);

const int32_t kCopyArgs[] = {a::k_CopyActions};
const int32_t kPlacementArgs[] = {a::k_RelativePlacement};
const int32_t kInsertRowsArgs[] = {a::kRowLabels, a::k_RowVisibilities, a::k_RowForegroundColors,
                                   a::k_RowBackgroundColors, a::kLabels};
const int32_t kRowArgs[] = {a::k_Name, a::kLabel, a::k_LabelMsgID, a::kVisible, a::kForegroundColor,
                            a::kBackgroundColor, a::k_Selected};
const int32_t kRowInquireArgs[] = {a::k_Index, a::k_Name, a::kLabel, a::kVisible, a::kForegroundColor,
                                   a::kBackgroundColor, a::k_Selected, a::k_Rectangle};
const int32_t kInsertColumnsArgs[] = {a::kColumnLabels, a::kColumnWidths, a::k_ColumnVisibilities,
                                      a::kColumnResizables, a::kColumnResizings, a::k_ColumnForegroundColors,
                                      a::k_ColumnBackgroundColors};
const int32_t kColumnArgs[] = {a::k_Name,       a::kLabel,      a::k_LabelMsgID, a::kHelpText,
                               a::k_HelpTextMsgID, a::k_Width,  a::kVisible,     a::kResizeable,
                               a::k_Resizing,   a::kSortArrow,  a::kForegroundColor, a::kBackgroundColor,
                               a::k_Selected,   a::kPopupMenu,  a::k_ChildMenu};
const int32_t kColumnInquireArgs[] = {a::k_Index,   a::k_Name,      a::kLabel,     a::kHelpText,
                                      a::k_Width,   a::kVisible,    a::kResizeable, a::k_Resizing,
                                      a::kSortArrow, a::kForegroundColor, a::kBackgroundColor, a::k_Selected,
                                      a::kPopupMenu, a::k_ChildMenu, a::k_Rectangle};
const int32_t kCellInquireArgs[] = {
    a::kLabel,      a::kTruncateLabel, a::kAttachLeft,      a::kAttachTop,        a::kAttachRight,
    a::kAttachBottom, a::kLeftOffset,  a::kTopOffset,       a::kRightOffset,      a::kBottomOffset,
    a::k_Link,      a::kHelpText,      a::kForegroundColor, a::kBackgroundColor,  a::k_Selected,
    a::kSensitive,  a::k_UserData,     a::kPopupMenu,       a::kInheritPopupMenu, a::kValidDragSite,
    a::kComponent,  a::k_Rectangle,
};
const int32_t kCellModifyArgs[] = {
    a::kLabel,       a::k_LabelMsgID, a::kTruncateLabel,    a::kAttachLeft,      a::kAttachTop,
    a::kAttachRight, a::kAttachBottom, a::kLeftOffset,      a::kTopOffset,       a::kRightOffset,
    a::kBottomOffset, a::k_Link,      a::kHelpText,         a::k_HelpTextMsgID,  a::kForegroundColor,
    a::kBackgroundColor, a::k_Selected, a::kSensitive,      a::k_UserData,       a::kPopupMenu,
    a::kInheritPopupMenu, a::kValidDragSite, a::kComponent,
};

#define TABLE_ARGS(operation, list) {operation, list, int32_t(std::size(list))}
const ui_arg_attr_decl kArgAttrs[] = {
    TABLE_ARGS(2087, kCopyArgs),
    TABLE_ARGS(2130, kPlacementArgs), TABLE_ARGS(2227, kPlacementArgs), TABLE_ARGS(2333, kPlacementArgs),
    TABLE_ARGS(2334, kPlacementArgs), TABLE_ARGS(2132, kPlacementArgs), TABLE_ARGS(2228, kPlacementArgs),
    TABLE_ARGS(2335, kPlacementArgs), TABLE_ARGS(2336, kPlacementArgs),
    TABLE_ARGS(2130, kInsertRowsArgs), TABLE_ARGS(2227, kInsertRowsArgs),
    TABLE_ARGS(2333, kRowArgs), TABLE_ARGS(2334, kRowArgs), TABLE_ARGS(2186, kRowArgs), TABLE_ARGS(2231, kRowArgs),
    TABLE_ARGS(2187, kRowInquireArgs), TABLE_ARGS(2232, kRowInquireArgs), TABLE_ARGS(2188, kRowInquireArgs),
    TABLE_ARGS(2233, kRowInquireArgs),
    TABLE_ARGS(2132, kInsertColumnsArgs), TABLE_ARGS(2228, kInsertColumnsArgs),
    TABLE_ARGS(2335, kColumnArgs), TABLE_ARGS(2336, kColumnArgs), TABLE_ARGS(2189, kColumnArgs),
    TABLE_ARGS(2234, kColumnArgs),
    TABLE_ARGS(2190, kColumnInquireArgs), TABLE_ARGS(2235, kColumnInquireArgs), TABLE_ARGS(2191, kColumnInquireArgs),
    TABLE_ARGS(2236, kColumnInquireArgs),
    TABLE_ARGS(2161, kCellInquireArgs), TABLE_ARGS(2238, kCellInquireArgs), TABLE_ARGS(2162, kCellInquireArgs),
    TABLE_ARGS(2239, kCellInquireArgs),
    TABLE_ARGS(2160, kCellModifyArgs), TABLE_ARGS(2237, kCellModifyArgs),
};
#undef TABLE_ARGS
static_assert(std::size(kArgAttrs) == 35);

const int32_t kTrailActions[] = {
    UI_ARM_ACTION,       UI_DISARM_ACTION,   UI_SELECT_ACTION,      UI_ACTIVATE_ACTION,
    UI_KEY_ACTION,       UI_FOCUSIN_ACTION,  UI_FOCUSOUT_ACTION,    UI_TRIGGER_HIGHLIGHT_ACTION,
    UI_RBUTTON_ARM_ACTION, UI_ROW_SELECT_ACTION, UI_COLUMN_SELECT_ACTION, UI_FOCUS_ACTION,
};
static_assert(std::size(kTrailActions) == 12);

const int32_t kHtmlTrailAttrs[] = {k_TableLastEnteredRow, k_TableLastEnteredColumn, a::k_HTMLID, a::k_HTMLAction};

constexpr const char* kSetup = "_ui_table_get_methods";

} // namespace

int _ui_table_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                          ui_inst_methods* methods) {
    if (_ui_krn_declare_class(class_key, kTableAttrNames, kTableDefaults, kApplicationAttrs,
                              int(std::size(kApplicationAttrs)), kOperations, int(std::size(kOperations)),
                              kSetup) != 0) {
        return -1;
    }
    _ui_krn_add_dependent_attrs(class_key, kDependents, int(std::size(kDependents)));
    _ui_krn_add_arg_attrs(class_key, kArgAttrs, int(std::size(kArgAttrs)));
    _ui_trail_register_class_action_attr(UI_CLASS_TABLE, UI_ROW_SELECT_ACTION, a::k_SelectedRowNames);
    _ui_trail_register_class_action_attr(UI_CLASS_TABLE, UI_COLUMN_SELECT_ACTION, a::k_SelectedColumnNames);
    for (const int action :
         {UI_HTML_ENTER_ACTION, UI_HTML_EXIT_ACTION, UI_HTML_ACTIVATE_ACTION, UI_HTML_RBUTTON_ARM_ACTION}) {
        _ui_trail_register_class_action_list(UI_CLASS_TABLE, action, int(std::size(kHtmlTrailAttrs)),
                                             kHtmlTrailAttrs);
    }
    if (_ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    table::FillSlots(class_methods, creation, methods);
    return 0;
}
