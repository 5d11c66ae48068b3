// The Tree class: its attribute names and defaults, application and dependent attributes,
// operations with their argument lists, trail actions, and the class and instance slots it fills.
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_slots.h"

#include <iterator>

namespace {

using namespace uiattr;

// Held as a named object because the defaults table stores each value as an integer the size of a
// pointer. A double does not travel that way, so the kFontSize entry carries the address of this
// constant, which has static storage and stays valid for the whole run.
const double kUnsetFontSize = 0.0;

// Registered without a count, so the UI_ATTR_NONE entry marks the end and has to stay last. New
// names go above it. Each attribute named here also has an entry in kDefaults.
const ui_class_attr_name kAttrNames[] = {
    {k_TreeDragging, "_TreeDragging"}, {k_FocusColumn, "_FocusColumn"},
    {k_Tree, "_Tree"},                 {k_TreeSelectTimer, "_TreeSelectTimer"},
    {k_DependentData, "_DependentData"}, {k_InitSelectedColumns, "_InitSelectedColumns"},
    {UI_ATTR_NONE, nullptr},
};

// Values are integers, or pointers cast to intptr_t for texts, image names and the font size. The
// table is handed over without a length, so the UI_ATTR_NONE entry must stay last. InitResource
// leans on some of these values: it puts kTreeDragEnabled back to 0 and kTreeVerticalSBPosition
// back to 3. Those numbers must stay equal to the defaults here, or a converted attribute would
// still look as if the entry had set it.
const ui_attr_default kDefaults[] = {
    // The tree.
    {k_TreeRedraw, 1},
    {k_TreeCurrentNode, ui_default_empty_text},
    {k_TreeRootNode, ui_default_empty_text},
    {kTreeInitialNodeNum, 50},
    {kTreeIncNodeNum, 50},
    {kTreeLinkStyle, 2},
    {kTreeChildIndent, 3},
    {kTreeChildOrder, 1},
    {kTreeIndicateChildren, 0},
    {kTreeColumnsNames, 0},
    {kTreeColumnsTitles, 0},
    {kTreeColumnsWidths, 0},
    {kTreeColumnsJusts, 0},
    {kTreeAttributeWindow, 0},
    {kTreeInitialSashPercent, 50},
    {kTreeVerticalSBPosition, 3},
    {kTreeNodeTypeNames, 0},
    {kTreeNodeTypeHelpTexts, 0},
    {kTreeNodeTypePrefixs, 0},
    {kTreeNodeTypeAppends, 0},
    {kTreeNodeTypeExpandedImages, 0},
    {kTreeNodeTypeCollapsedImages, 0},
    {k_TreeDragNode, ui_default_empty_text},
    {k_TreeDropNode, ui_default_empty_text},
    {k_TreeExpColNode, ui_default_empty_text},
    {kTreeDragEnabled, 0},
    {kSelectByCell, 0},
    {k_TreeCellSelNode, ui_default_empty_text},
    {k_TreeCellSelCol, ui_default_empty_text},
    {k_TreeCellInput, ui_default_empty_wide},
    {kTreeDisplayRoot, 1},
    {k_TreeMultiCellHlight, 0},
    {k_TreeKeyPressed, 0},
    {kTreeColorStrip, 0},
    {kTreeKeyboardInput, 1},
    {k_TreeAttributeFocus, 0},
    {k_Tree, 0},
    {k_TreeDragging, 0},
    {k_DependentData, 0},
    {k_InitSelectedColumns, 0},
    {k_FocusColumn, 0},
    // Answered from the graph and the columns at each inquiry (stored there first).
    {kFocus, ui_default_empty_text},
    {k_DragItem, ui_default_empty_text},
    {k_DropItem, ui_default_empty_text},
    {k_LastEnteredItem, ui_default_empty_text},
    {kColumnNames, 0},
    {kColumnLabels, 0},
    {kColumnWidths, 0},
    {k_ColumnVisibilities, 0},
    {k_SelectedColumnNames, 0},
    {k_ViewableNames, 0},
    {k_TreeSelectTimer, 0},
    // Selection and behaviour.
    {kSelectionPolicy, 1},
    {kColumnSelectionPolicy, 0},
    {k_SelectedNames, 0},
    {k_SelectedColumns, 0},
    {k_SelAnchorColumn, 0},
    {k_MixedValue, 0},
    {kSelectionVisible, 1},
    {kHighlightStyle, 1},
    {kSelectOnRMB, 1},
    {kSelectDelay, 0},
    {kSelectCBRegardless, 0},
    {kAutoHighlight, 1},
    {kAutoOpen, 0},
    {kAutoCheck, 0},
    {kActivateOnReturn, 1},
    {kKeyboardAutoScroll, 0},
    {kAllowMouseWheel, 1},
    {kTracking, 0},
    {k_Closing, 1},
    {kListType, 0},
    {k_Highlight, 0},
    {kResizableCols, 1},
    {kShowGrid, 0},
    {kFixedHeight, 1},
    // Drag and drop.
    {kValidDragSite, 0},
    {kValidDropSite, 1},
    {kValidDropTypes, 0},
    {kDragCursor, intptr_t("UI drag move cursor image")},
    {kIllegalDragCursor, intptr_t("UI illegal cursor image")},
    // Check images.
    {kSelected_image, intptr_t("UI CheckButton sel image")},
    {kUnselected_image, intptr_t("UI CheckButton unsel image")},
    {kDont_care_image, intptr_t("UI CheckButton mv image")},
    {kImageWidth, 0},
    {kImageHeight, 0},
    // Geometry and look.
    {kAttachLeft, 1},
    {kAttachRight, 1},
    {kAttachTop, 1},
    {kAttachBottom, 1},
    {kHorzOffset, -1},
    {kVertOffset, -1},
    {kTopOffset, -1},
    {kBottomOffset, -1},
    {kLeftOffset, -1},
    {kRightOffset, -1},
    {k_LeftDecorDim, 0},
    {k_TopDecorDim, 0},
    {k_RightDecorDim, 0},
    {k_BottomDecorDim, 0},
    {k_ListItemHeight, 0},
    {kRows, 8},
    {kMinRows, 4},
    {kColumns, 4},
    {kMinColumns, 2},
    {k_Width, -1},
    {k_Height, -1},
    {kWidthGroup, 0},
    {kHeightGroup, 0},
    {kScrollBarPosition, 9},
    {kScrollBarsWhenNeeded, 1},
    {kAutoHorzScroll, 0},
    {kGravity, 1},
    {kDecorated, 1},
    {kLabel, ui_default_empty_wide},
    {kLabelAlignment, 2},
    {kForegroundColor, 21},
    {kBackgroundColor, 22},
    {kAlternateColor, 255},
    {kCursor, ui_default_empty_text},
    {kStyle, ui_default_empty_text},
    {kStyleAware, 0},
    {k_StyleID, 0},
    {kFontClass, 0},
    {k_Font, ui_default_no_handle},
    {kFontName, ui_default_empty_text},
    {kFontStyle, 0},
    {kFontSize, reinterpret_cast<intptr_t>(&kUnsetFontSize)},
    {kRichText, 0},
    {kSymbolNames, 0},
    {kSymbolImages, 0},
    {k_TokenStart, 60},
    {k_TokenEnd, 62},
    {k_ClassParts, 0},
    // General.
    {kVisible, 1},
    {kMapped, 0},
    {kSensitive, 1},
    {kAutoSensitive, 0},
    {kMouseInput, 1},
    {kHelpText, ui_default_empty_wide},
    {kPopupHelpEnabled, 0},
    {kModalOverride, 0},
    {k_UserData, 0},
    {kActivateCommand, 0},
    {k_ActivateCommandID, 0},
    {kSelectCommand, 0},
    {k_SelectCommandID, 0},
    {k_LastModifier, 0},
    {k_KeyPressed, 0},
    {k_CursorPos, 0},
    {k_MenuSelection, 0},
    {k_HTMLID, 0},
    {k_HTMLAction, 0},
    {k_TrailTagList, 0},
    {k_Managed, 0},
    {UI_ATTR_NONE, 0},
};

// Passed on with its size, so it needs no end marker. An attribute that gets a default above does
// not appear here by itself; the two tables are kept by hand.
const int32_t kApplicationAttrs[] = {
    kWidthGroup, kHeightGroup, k_TreeRedraw, k_TreeCurrentNode, kFocus, kTreeDragEnabled, k_DragItem,
    k_TreeDragNode, k_DropItem, k_TreeDropNode, k_TreeExpColNode, k_TreeRootNode, kTreeInitialNodeNum,
    kTreeIncNodeNum, k_SelectedNames, k_SelectedName, kSelectionPolicy, k_MixedValue, kMouseInput, kSensitive,
    kAutoSensitive, kStyle, kStyleAware, kFontClass, kFontName, kFontStyle, kFontSize, kRichText, kHelpText,
    kSelectByCell, k_TreeCellSelNode, k_TreeCellSelCol, k_TreeCellInput, kModalOverride, k_UserData,
    kActivateCommand, k_ActivateCommandID, k_LastModifier, kSelectCommand, k_SelectCommandID,
    k_TreeMultiCellHlight, kSymbolNames, kSymbolImages, k_TokenStart, k_TokenEnd, kValidDragSite,
    kValidDropSite, kValidDropTypes, kForegroundColor, kBackgroundColor, kAlternateColor, kDragCursor,
    kIllegalDragCursor, kCursor, kVisible, kTreeNodeTypeExpandedImages, kTreeNodeTypeCollapsedImages,
    kTreeNodeTypeNames, kTreeNodeTypeHelpTexts, kTreeNodeTypePrefixs, kTreeNodeTypeAppends, kTreeDisplayRoot,
    kRows, kMinRows, kColumns, kMinColumns, kTreeKeyboardInput, kScrollBarsWhenNeeded, kKeyboardAutoScroll,
    kAutoHighlight, kAutoOpen, kActivateOnReturn, kMapped, kSelectCBRegardless, k_LastEnteredItem, kShowGrid,
    kTreeColumnsNames, k_TreeAttributeFocus, kImageWidth, kImageHeight, kUnselected_image, kSelected_image,
    kDont_care_image, kListType, kAutoHorzScroll, kGravity, kAutoCheck, kColumnSelectionPolicy, kColumnNames,
    kColumnLabels, k_ColumnVisibilities, kColumnWidths, k_SelectedColumnNames, kLabel, kLabelAlignment,
    kSelectionVisible, kHighlightStyle, k_ViewableNames, kSelectOnRMB, kSelectDelay, kTracking, kTreeColorStrip,
    kAllowMouseWheel, kSashPosition, kPopupHelpEnabled, k_HTMLID, k_HTMLAction, kFixedHeight, k_TrailTagList,
    kDecorated, kResizableCols, kScrollBarPosition, kTreeAttributeWindow, kTreeChildIndent, kTreeChildOrder,
    kTreeIndicateChildren, kTreeInitialSashPercent,
};
// Stops the build when an entry is added or dropped without the count being changed as well. It
// checks the number of entries and nothing about which they are, so a swapped or doubled name
// passes.
static_assert(std::size(kApplicationAttrs) == 117, "the application attributes of a Tree");

// Each entry pairs a list of names with a second list that goes with it. The column names lead the
// titles, widths and justifications; the node type names lead the images, help texts, prefixes and
// appends.
const ui_dependent_decl kDependents[] = {
    {kTreeColumnsNames, kTreeColumnsTitles, 1},          {kTreeColumnsNames, kTreeColumnsWidths, 1},
    {kTreeColumnsNames, kTreeColumnsJusts, 1},           {kTreeNodeTypeNames, kTreeNodeTypeExpandedImages, 1},
    {kTreeNodeTypeNames, kTreeNodeTypeCollapsedImages, 1}, {kTreeNodeTypeNames, kTreeNodeTypeHelpTexts, 0},
    {kTreeNodeTypeNames, kTreeNodeTypePrefixs, 0},       {kTreeNodeTypeNames, kTreeNodeTypeAppends, 0},
};

// Operations are given by number. Where the enum below names one of these numbers, the two must
// agree, since the argument lists are attached by the enum's value.
const int32_t kOperations[] = {
    2266, 2331, 2332, 2341, 2205, 2201, 2202, 2203, 2186, 2187, 2188, 2039, 2045, 2214,
    2221, 2222, 2335, 2336, 2132, 2228, 2345, 2133, 2346, 2306, 2226, 2303, 2189, 2234,
    2190, 2235, 2191, 2236, 2160, 2161, 2162, 2163, 2164, 2165, 2166, 2167, 2169, 2219,
    2139, 2140, 2242, 2141, 2243, 2053, 2085, 2265, 2308, 2101, 2173, 2088,
};
static_assert(std::size(kOperations) == 54, "the operations of a Tree");

// Argument lists.
const int32_t kPlacement[] = {k_RelativePlacement};
// Shared by item insertion and item modification, by name and by index, so an attribute added here
// is taken by all four operations.
const int32_t kItem[] = {k_Name, k_ClassName, kLabel, k_LabelMsgID, kBitmap, kHelpText, k_HelpTextMsgID,
                         kForegroundColor, kBackgroundColor, k_Selected, kSensitive, k_Expanded, k_UserData,
                         kSet, k_MixedValue, kCheckSensitive, kCheckVisible, kSelected_image, kUnselected_image,
                         kDont_care_image, kFontStyle, kPopupMenu, kValidDragSite, kTreeIndicateChildren,
                         kFixedHeight, kHighlightStyle, kStyle, kComponent};
static_assert(std::size(kItem) == 28, "the item attributes");
// Differs from kItem in both directions. The two message-id attributes are left out, because a
// text given by message id is asked for as kLabel or kHelpText. The index, the parent, the
// children and the rectangle are added, which can be asked for but not set. That gives 28 - 2 + 4
// = 30 entries.
const int32_t kItemInquire[] = {k_Name, k_Index, k_ParentName, k_ChildNames, k_ClassName, kLabel, kBitmap,
                                kHelpText, kForegroundColor, kBackgroundColor, k_Selected, kSensitive,
                                k_Expanded, k_UserData, kSet, k_MixedValue, kCheckSensitive, kCheckVisible,
                                kSelected_image, kUnselected_image, kDont_care_image, kFontStyle, kPopupMenu,
                                kValidDragSite, kTreeIndicateChildren, kFixedHeight, kHighlightStyle, kStyle,
                                kComponent, k_Rectangle};
static_assert(std::size(kItemInquire) == 30, "the item inquiry attributes");
const int32_t kRow[] = {kBackgroundColor, kTreeColorStrip};
const int32_t kRowInquire[] = {kBackgroundColor, kTreeColorStrip, k_Rectangle};
// The list forms for inserting several columns at once. tree_insert_columns reads each as a count
// followed by an array, and refuses it unless the count equals the number of names.
const int32_t kColumnsList[] = {kColumnLabels, kColumnWidths, k_ColumnVisibilities};
// tree_column_modify must have a branch for each attribute listed here. Nine are read by
// ReadColumnPair; the name, the selection and the two menus are handled by its own switch.
const int32_t kColumn[] = {k_Name,      kLabel,    k_LabelMsgID,     k_Width,          kVisible,
                           kAlignment,  kResizeable, kSortArrow,     kForegroundColor, kBackgroundColor,
                           k_Selected,  kPopupMenu, k_ChildMenu};
static_assert(std::size(kColumn) == 13, "the column attributes");
// Drops k_LabelMsgID from kColumn and adds k_Index and k_Rectangle, so 13 becomes 14. An attribute
// added here needs a case in tree_column_inquire, whose default branch fails the whole inquiry.
const int32_t kColumnInquire[] = {k_Index,   k_Name,     kLabel,     k_Width,          kVisible,
                                  kAlignment, kResizeable, kSortArrow, kForegroundColor, kBackgroundColor,
                                  k_Selected, kPopupMenu, k_ChildMenu, k_Rectangle};
const int32_t kCell[] = {kLabel,           k_LabelMsgID,     kHelpText,  k_HelpTextMsgID, k_Link,
                         kForegroundColor, kBackgroundColor, kSensitive, kFontStyle,      kComponent};
// The cell counterpart: without the two message ids and with the rectangle, 10 becomes 9.
const int32_t kCellInquire[] = {kLabel,           kHelpText,  k_Link,     kForegroundColor, kBackgroundColor,
                                kSensitive,       kFontStyle, kComponent, k_Rectangle};
const int32_t kCopy[] = {k_CopyActions};

// Names for the numbers that carry argument lists. The form by name and the form by index of one
// request are separate operations with separate numbers, which is why each needs its own row in
// kArgLists.
enum : int32_t {
    kInsertItemOp = 2331, kInsertItemByIndexOp = 2332, kItemModifyOp = 2201, kItemInquireOp = 2202,
    kItemRetrieveOp = 2203, kItemIndexModifyOp = 2279, kItemIndexInquireOp = 2280, kItemIndexRetrieveOp = 2281,
    kRowModifyOp = 2186, kRowInquireOp = 2187, kRowRetrieveOp = 2188, kRowIndexModifyOp = 2231,
    kRowIndexInquireOp = 2232, kRowIndexRetrieveOp = 2233, kInsertColumnsOp = 2132,
    kInsertColumnsByIndexOp = 2228, kInsertColumnOp = 2335, kInsertColumnByIndexOp = 2336,
    kColumnModifyOp = 2189, kColumnIndexModifyOp = 2234, kColumnInquireOp = 2190, kColumnRetrieveOp = 2191,
    kColumnIndexInquireOp = 2235, kColumnIndexRetrieveOp = 2236, kCellModifyOp = 2160, kCellInquireOp = 2161,
    kCellRetrieveOp = 2162, kCellIndexModifyOp = 2237, kCellIndexInquireOp = 2238, kCellIndexRetrieveOp = 2239,
    kCopyComponentOp = 2087,
};

// Takes the count from the array itself, so a list can grow without its rows being touched. The
// argument has to be a real array; with a plain pointer std::size does not compile.
#define ARGS(op, list) {op, list, int32_t(std::size(list))}
// One operation may have more than one row. The six insert operations have two, the placement and
// then the attributes of what is inserted, so 31 operations make 37 rows. Inquire and Retrieve
// forms share one list, which keeps them answering the same attributes.
const ui_arg_attr_decl kArgLists[] = {
    ARGS(kInsertItemOp, kPlacement),          ARGS(kInsertItemOp, kItem),
    ARGS(kInsertItemByIndexOp, kPlacement),   ARGS(kInsertItemByIndexOp, kItem),
    ARGS(kItemModifyOp, kItem),               ARGS(kItemIndexModifyOp, kItem),
    ARGS(kItemInquireOp, kItemInquire),       ARGS(kItemRetrieveOp, kItemInquire),
    ARGS(kItemIndexInquireOp, kItemInquire),  ARGS(kItemIndexRetrieveOp, kItemInquire),
    ARGS(kRowModifyOp, kRow),                 ARGS(kRowIndexModifyOp, kRow),
    ARGS(kRowInquireOp, kRowInquire),         ARGS(kRowRetrieveOp, kRowInquire),
    ARGS(kRowIndexInquireOp, kRowInquire),    ARGS(kRowIndexRetrieveOp, kRowInquire),
    ARGS(kInsertColumnsOp, kPlacement),       ARGS(kInsertColumnsOp, kColumnsList),
    ARGS(kInsertColumnsByIndexOp, kPlacement), ARGS(kInsertColumnsByIndexOp, kColumnsList),
    ARGS(kInsertColumnOp, kPlacement),        ARGS(kInsertColumnOp, kColumn),
    ARGS(kInsertColumnByIndexOp, kPlacement), ARGS(kInsertColumnByIndexOp, kColumn),
    ARGS(kColumnModifyOp, kColumn),           ARGS(kColumnIndexModifyOp, kColumn),
    ARGS(kColumnInquireOp, kColumnInquire),   ARGS(kColumnRetrieveOp, kColumnInquire),
    ARGS(kColumnIndexInquireOp, kColumnInquire), ARGS(kColumnIndexRetrieveOp, kColumnInquire),
    ARGS(kCellModifyOp, kCell),               ARGS(kCellIndexModifyOp, kCell),
    ARGS(kCellInquireOp, kCellInquire),       ARGS(kCellRetrieveOp, kCellInquire),
    ARGS(kCellIndexInquireOp, kCellInquire),  ARGS(kCellIndexRetrieveOp, kCellInquire),
    ARGS(kCopyComponentOp, kCopy),
};
#undef ARGS
static_assert(std::size(kArgLists) == 37, "the argument lists of the Tree's operations");

// The column select, cell select, cell activate and cell input actions also get attributes of
// their own in _ui_tree_get_methods, so removing one here means removing its registration there.
const int32_t kTrailActions[] = {
    UI_FOCUSIN_ACTION,          UI_FOCUSOUT_ACTION,        UI_SELECT_ACTION,       UI_ACTIVATE_ACTION,
    UI_UPDATE_ACTION,           UI_TRIGGER_HIGHLIGHT_ACTION, UI_EXPAND_ACTION,     UI_COLLAPSE_ACTION,
    UI_COLUMN_SELECT_ACTION,    UI_TREE_CELL_SELECT_ACTION, UI_TREE_CELL_ACTIVATE_ACTION,
    UI_TREE_CELL_INPUT_ACTION,  UI_TREE_CELL_DELETE_ACTION, UI_KEY_ACTION,         UI_MOVE_ACTION,
    UI_RBUTTON_ARM_ACTION,
};
static_assert(std::size(kTrailActions) == 16, "the trail actions of a Tree");

// The method table as it stood before the Tree put its own entries in. It is all null until
// _ui_tree_get_methods has copied into it, and it is shared by every Tree, as it belongs to the
// class and not to an instance.
ui_inst_methods inherited{};

int ClsInt(DBHandle tree, int attribute) {
    return _ui_attr_retrieve_int(tree, attribute);
}

// The values given with the set-up say what the entry set. A key read from a compiled resource holds
// every value of its class, and its file held those that differ from the class's: what still differs
// is what the entry set (a set-up key written and read again is not converted a second time).
bool SetInResource(DBHandle tree, DBHandle resource, int attribute) {
    // With a resource at hand, presence alone decides. A value that equals the class default still
    // counts as set when the resource holds it.
    if (resource != DB_NULL_HANDLE) {
        return _ui_krn_has_attr(resource, attribute) != 0;
    }
    // Without one, the value is compared with the class's. For kTreeVerticalSBPosition, whose
    // default is 3, a Tree holding 1 counts as set and a Tree holding 3 does not. If the class key
    // cannot be found there is nothing to compare with, and presence is enough.
    const DBHandle klass = _ui_krn_get_class_by_id(UI_CLASS_TREE);
    return _ui_krn_has_attr(tree, attribute) != 0 &&
           (klass == DB_NULL_HANDLE || ClsInt(tree, attribute) != _ui_attr_retrieve_int(klass, attribute));
}

// Turns two set-up attributes into the attributes that take their place, kValidDragSite and
// kScrollBarPosition. Each set-up attribute is put back to its class default afterwards, so a key
// that is saved and read again no longer differs from the class and keeps the converted value.
int InitResource(DBHandle tree, DBHandle resource) {
    if (SetInResource(tree, resource, kTreeDragEnabled)) {
        // The value has to be copied before the reset two lines down. The notification sits
        // between the two, while both attributes still hold the requested value.
        _ui_attr_modify(tree, kValidDragSite, ClsInt(tree, kTreeDragEnabled), 0);
        tree_drag_enabled_notify(tree);
        _ui_attr_modify(tree, kTreeDragEnabled, 0, 0);
    }
    if (SetInResource(tree, resource, kTreeVerticalSBPosition)) {
        const int v = ClsInt(tree, kTreeVerticalSBPosition);
        // Positions 1 and 2 become 7 and 8; everything else becomes 9. The default 3 therefore
        // lands on 9, which is also the default of kScrollBarPosition.
        _ui_attr_modify(tree, kScrollBarPosition, v == 1 ? 7 : (v == 2 ? 8 : 9), 0);
        _ui_attr_modify(tree, kTreeVerticalSBPosition, 3, 0);
    }
    return 0;
}

// Runs ahead of the callback for an action. The Tree's own steps come first, so the inherited
// method already sees the refreshed k_Closing and the reverted focus, and its result is the one
// returned.
int PreCallback(DBHandle tree, int action) {
    if (action == UI_SELECT_ACTION) {
        // Set afresh before each select, so a value left by an earlier callback does not carry
        // over into this one.
        _ui_attr_modify(tree, k_Closing, 1, 0);
    }
    if (action == UI_SELECT_ACTION || action == UI_ACTIVATE_ACTION) {
        _ui_krn_revert_focus(tree);
    }
    // The slot may have been empty in the inherited table; 0 is then the answer.
    return inherited.pre_callback != nullptr ? inherited.pre_callback(tree, action) : 0;
}

// Brings a select that is still waiting on its timer forward, so it is run before the action that
// is being notified rather than after it. With no timer pending it does nothing, and it returns 0
// either way.
int ActionNotify(DBHandle tree) {
    void* timer = nullptr;
    // A negative result means the attribute could not be read, and a null timer means no select is
    // waiting.
    if (_ui_attr_retrieve(tree, k_TreeSelectTimer, &timer) >= 0 && timer != nullptr) {
        // The timer is killed and forgotten before the select runs. Otherwise it could fire again
        // for the same select, or a notification raised from inside the select would find it and
        // run the select a second time.
        _ui_timer_kill(timer);
        _ui_attr_modify(tree, k_TreeSelectTimer, 0, 0);
        // Without instance data or a graph the waiting select is dropped; the timer is gone by
        // then in any case.
        if (TreeData* data = tree_data_of(tree); data != nullptr && data->graph != nullptr) {
            tree_run_select(data->graph);
        }
    }
    return 0;
}

} // namespace

// Gives the Tree's other methods a way to call what they replaced. The reference is to the shared
// table, whose entries may be null, so test a slot before calling through it.
const ui_inst_methods& tree_inherited_methods() {
    return inherited;
}

// Sets up the class in two stages. First the tables are registered under class_key; then the
// method slots are filled. A failure to add the defaults, the application attributes or the trail
// actions returns -1 before any slot is touched, though what was registered up to that point stays
// registered. The results of the other registrations are not looked at.
int _ui_tree_get_methods(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                         ui_inst_methods* methods) {
    _ui_krn_register_class_attrs(class_key, kAttrNames);
    if (_ui_krn_add_class_table(class_key, nullptr, kDefaults, "_ui_tree_get_methods") != 0) {
        return -1;
    }
    if (_ui_krn_add_appl_attrs(class_key, kApplicationAttrs, int(std::size(kApplicationAttrs))) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to set application attributes", "_ui_tree_get_methods");
        return -1;
    }
    _ui_krn_add_dependent_attrs(class_key, kDependents, int(std::size(kDependents)));
    _ui_krn_add_available_operations(class_key, kOperations, int(std::size(kOperations)));
    _ui_krn_add_arg_attrs(class_key, kArgLists, int(std::size(kArgLists)));
    // Static, so the array outlives this call in case the trail keeps the pointer. Node comes
    // before column, and the literal 2 in the calls below has to match its length.
    static const int32_t kCellSel[] = {k_TreeCellSelNode, k_TreeCellSelCol};
    _ui_trail_register_class_action_attr(UI_CLASS_TREE, UI_COLUMN_SELECT_ACTION, k_SelectedColumnNames);
    _ui_trail_register_class_action_list(UI_CLASS_TREE, UI_TREE_CELL_SELECT_ACTION, 2, kCellSel);
    _ui_trail_register_class_action_list(UI_CLASS_TREE, UI_TREE_CELL_ACTIVATE_ACTION, 2, kCellSel);
    _ui_trail_register_class_action_attr(UI_CLASS_TREE, UI_TREE_CELL_INPUT_ACTION, k_TreeCellInput);
    if (_ui_krn_set_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions))) != 0) {
        return -1;
    }
    // Must come before any slot is overwritten. Copied later, inherited.pre_callback would be
    // PreCallback itself, and the call at its end would recurse without end. For the same reason
    // the table passed in must not already hold the Tree's methods.
    inherited = *methods;
    class_methods->init_resource = InitResource;
    // Fills the slots in bulk first; the assignments that follow come later and so win wherever
    // both set the same slot.
    tree_fill_slots(creation, methods);
    methods->pre_callback = PreCallback;
    methods->do_operation = tree_do_operation;
    methods->modify = tree_modify;
    methods->force_modify = tree_force_modify;
    methods->inquire = tree_inquire;
    methods->write_trail_data = tree_write_trail_data;
    methods->read_trail_data = tree_read_trail_data;
    methods->action_notify = ActionNotify;
    return 0;
}
