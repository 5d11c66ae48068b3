// What the Table's files share: its own attribute ids, the cell record and the cell store, position
// codes, the readers of its attributes, and the routines of layout, drawing, input, keys and
// operations.
#pragma once

#include "ui/kernel/attr.h"
#include "ui/kernel/methods.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

struct uiGC;

namespace table {

// The class's own attributes.
enum : int32_t {
    k_TableRowHeaders = 600,
    k_TableColumnHeaders = 601,
    k_TableColumnMenu = 602,
    k_TableRowHeaderWidth = 616,
    k_TableColumnHeaderHeight = 617,
    k_TableActiveWidth = 618,
    k_TableActiveHeight = 619,
    k_LockedColumnWidth = 620,
    k_LockedRowHeight = 621,
    k_TableXOffset = 622,
    k_TableYOffset = 623,
    k_FocusRow = 624,
    k_FocusColumn = 625,
    k_ListInnerShadow = 626,
    k_TableHorzSpacing = 627,
    k_TableVertSpacing = 628,
    k_TableColumnMenuWidth = 629,
    k_TableColumnMenuOpen = 630,
    k_TableHotArea = 631,
    k_TableLastEnteredRow = 648,
    k_TableLastEnteredColumn = 649,
    k_TableSelectTimer = 680,
    k_InitSelectedItems = 696,
    k_ColumnPopupMenus = 697,
    k_ColumnChildMenus = 698,
    k_ColumnSortArrows = 699,
    k_FineColumnWidths = 700,
    k_InitColumnWidths = 701,
    k_InitSelectedRows = 702,
    k_InitSelectedColumns = 703,
    k_ColumnHelpText = 744,
    k_Table = 760,
};

enum : int32_t { kNoSelect = 0, kSingle = 1, kBrowse = 2, kMultiple = 3, kExtended = 4 };
inline constexpr int32_t kContentWidth = -32768;

// Style parts.
enum : int32_t {
    kHeaderHorzPart = 37,
    kHeaderUpPart = 38,
    kHeaderUpArrowPart = 39,
    kHeaderDownPart = 40,
    kHeaderDownArrowPart = 41,
    kSplitPart = 42,
    kSplitButtonPart = 43,
    kHeaderVertPart = 44,
    kTablePart = 78,
    kTableHorzScrollPart = 79,
    kTableVertScrollPart = 80,
    kTableBothScrollPart = 81,
    kBodyPart = 82,
    kCellPart = 83,
    kSeparatorPart = 84,
    kScrolledAreaPart = 95,
};
enum : int { kNormal = 0, kHot = 1, kPressed = 2, kFocused = 3, kDisabled = 4, kReadOnly = 5, kSelected = 6,
             kHover = 7 };

// A cell's flags.
enum : uint8_t {
    kCellSensitive = 0x01,
    kCellTruncate = 0x02,
    kCellAttachLeft = 0x04,
    kCellAttachTop = 0x08,
    kCellAttachRight = 0x10,
    kCellAttachBottom = 0x20,
    kCellDragSite = 0x40,
    kCellInheritPopup = 0x80,
};

// One cell: its child and popup menu, owned texts, colours (-1 or 255 none), user data, the margins of
// its child and its flags.
struct TableCellRecord {
    DBHandle component = DB_NULL_HANDLE;
    DBHandle popup_menu = DB_NULL_HANDLE;
    char16_t* label = nullptr;
    char16_t* help_text = nullptr;
    char* link = nullptr;
    int32_t foreground = -1;
    int32_t background = -1;
    void* user_data = nullptr;
    uint8_t left_offset = 0;
    uint8_t top_offset = 0;
    uint8_t right_offset = 0;
    uint8_t bottom_offset = 0;
    uint8_t flags = 0;
};

// Position codes: a flat cell index row * columns + column, or a header.
inline constexpr int32_t kRowHeader = 0x10000000;
inline constexpr int32_t kColumnHeader = 0x20000000;
inline constexpr int32_t kHeaderMask = 0x0FFFFFFF;
// A flat index names a header from 2^28 cells on: shapes stay below it.
inline constexpr int64_t kMaxCells = 0x10000000;

// Modifier bits of a key or pointer state.
inline constexpr uint32_t kShift = 0x1000000;
inline constexpr uint32_t kControl = 0x2000000;
inline constexpr uint32_t kAlt = 0x4000000;
inline constexpr uint32_t kAnyModifier = 0xF000000;

// Readers.
int32_t Int(DBHandle table, int attribute);
void SetInt(DBHandle table, int attribute, int32_t value);
int Count(DBHandle table, int attribute);
const int32_t* Ints(DBHandle table, int attribute);
char* const* Texts(DBHandle table, int attribute);
char16_t* const* Wides(DBHandle table, int attribute);
std::vector<int32_t> IntVector(DBHandle table, int attribute);
void SetInts(DBHandle table, int attribute, const std::vector<int32_t>& values);
int Rows(DBHandle table);
int Columns(DBHandle table);
bool Sensitive(DBHandle table);
int Style(DBHandle table);
DBHandle CellFont(DBHandle table);
int CharWidth(DBHandle table);
bool RowVisible(DBHandle table, int row);
bool ColumnVisible(DBHandle table, int column);
int RowHeight(DBHandle table);
const char* Path(DBHandle table);
// The rich-text flags of RichText: 1 rich text, 2 HTML, else plain.
uint32_t TextFlags(DBHandle table);

// The cell store.
bool ShapeAllowed(int64_t rows, int64_t columns);
TableCellRecord* table_cell(DBHandle table, int row, int column);
// The store read once, for walks over many cells: answers as Cell does while the walk leaves the
// store, RowNames and ColumnNames as they are.
class CellStore {
public:
    explicit CellStore(DBHandle table);
    TableCellRecord* At(int row, int column) const;
    int rows() const { return rows_; }
    int columns() const { return columns_; }

private:
    TableCellRecord** store_;
    int rows_;
    int columns_;
};
// Rebuilds the store for RowNames x ColumnNames, keeping the cells of names that stay; -1 when the
// shape would reach the header bits.
int ReshapeStore(DBHandle table);
void ClearStore(DBHandle table, bool park_children);
// Moves a managed cell component off-screen (unrealized first when the Table has over 256 children).
void ParkCellChild(DBHandle table, DBHandle child);
// The store after a change of shape already made to the names: entry i of `rows` (`columns`) is the
// old row (column) that becomes i, or -1 for a new one; null keeps that axis. Cells left out are freed
// and their components parked off-screen.
void RemapStore(DBHandle table, const std::vector<int32_t>* rows, const std::vector<int32_t>* columns);
void ApplyRowLabels(DBHandle table);
// Cell offsets are 8 bits: a value outside 0..255 is refused with a message.
int SetCellOffset(DBHandle table, int row, int column, int attribute, int32_t value);
void ForgetNames(DBHandle table);
int RowIndex(DBHandle table, const char* name);
// Entry `index` of a per-row or per-column array, `absent` past its end; the setter first grows the
// array to `size` entries of `fill`.
int32_t ArrayEntry(DBHandle table, int attribute, int index, int32_t absent);
void SetArrayEntry(DBHandle table, int attribute, int index, int32_t value, int32_t fill, int size);
int ColumnIndex(DBHandle table, const char* name);

// Selections in both forms.
bool CellSelected(DBHandle table, int32_t index);
bool RowSelected(DBHandle table, int row);
bool ColumnSelected(DBHandle table, int column);
void CellNamesFromItems(DBHandle table);
void RowNamesFromItems(DBHandle table);
void ColumnNamesFromItems(DBHandle table);
void CellItemsFromNames(DBHandle table);
void RowItemsFromNames(DBHandle table);
void ColumnItemsFromNames(DBHandle table);
bool RangeSensitive(DBHandle table, int32_t index, uint32_t modifiers);
int table_select_cell(DBHandle table, int32_t index, uint32_t modifiers, bool redraw);
int table_select_row(DBHandle table, int row, uint32_t modifiers, bool redraw);
int SelectColumn(DBHandle table, int column, uint32_t modifiers, bool redraw);
// The browse default of an axis: with reset the selection is set anew by the policy (the first
// sensitive cell, row 0 or column 0 when browsing, else none); without it only a browsing Table whose
// selection is not one entry gets it.
void CellBrowseDefault(DBHandle table, bool reset);
void RowBrowseDefault(DBHandle table, bool reset);
void ColumnBrowseDefault(DBHandle table, bool reset);
void BrowseDefaults(DBHandle table);
// The first sensitive cell in row-major order, -1 when none is.
int32_t table_first_sensitive_cell(DBHandle table, int* row, int* column);
// The policy checks of a selection an application or a trail sets; 0 or -1 after the message.
int table_check_cell_selection(DBHandle table, const char* const* names, int count);
int table_check_row_selection(DBHandle table, const char* const* names, int count);
int table_check_column_selection(DBHandle table, const char* const* names, int count);
// The effects of a stored _SelectedNames, _SelectedRowNames, _SelectedColumnNames or _MixedValue.
void SelectionSet(DBHandle table, int attribute);
// One entry in or out of an ascending index array under its policy: 1 changed, 0 not, -1 refused.
// Without apply only the answer is given.
int table_set_selected_state(DBHandle table, int index, bool selected, int policy_attribute, int indexes_attribute,
                     bool apply = true);
bool table_row_is_selected(DBHandle table, int row);
int table_select_following_focus(DBHandle table, int32_t index, bool redraw);
// Shows a cell or header position as playback points at it: scrolled into view through the scroll
// bars, then the pointer moved onto its middle (with press, as a press: the move pauses after).
void table_point_at_cell(DBHandle table, int32_t position, bool press);
// The pause between the steps a playback shows.
void TrailDelayStep();
// A recorded cell selection (row, column name pairs; count names) replayed as the gestures that make it.
int table_replay_select(DBHandle table, int count, const char* const* pairs);

// Layout.
struct Areas {
    ui_krn_rect column_header[2]; // 0 over the scrolled columns, 1 over the locked ones
    ui_krn_rect row_header[2];    // 0 beside the scrolled rows, 1 beside the locked ones
    ui_krn_rect cells[4];         // by area code
    ui_krn_rect hbar;
    ui_krn_rect vbar;
    bool hbar_shown = false;
    bool vbar_shown = false;
};
void ComputeAreas(DBHandle table, int width, int height, Areas* areas);
void RowHeightUpdate(DBHandle table, bool with_children);
void HeaderSizes(DBHandle table);
int ContentWidth(DBHandle table, int column);
void InitialWidths(DBHandle table, bool fit_children);
void ScrollExtents(DBHandle table);
void FineWidths(DBHandle table);
void UpdateGeometry(DBHandle table);
void PreferredSize(DBHandle table, ui_krn_size* preferred, ui_krn_size* minimum);
void SetColumnWidth(DBHandle table, int column, int width);
void RewriteColumnWidths(DBHandle table);
void MakeScrollBars(DBHandle table, bool recheck);
int table_refresh(DBHandle table, int flags);
void table_update_visible_rows(DBHandle table);
void table_update_min_size(DBHandle table);
// Components in cells: placed from a registry of the cells that hold one, which a change of the store
// or of a cell's component must drop.
void ForgetCellComponents(DBHandle table);
void table_place_cell_components(DBHandle table, bool force);
void table_place_cell_component(DBHandle table, int row, int column, bool force);
void table_place_component(DBHandle table, DBHandle child, ui_krn_rect box, bool force);
// Off-screen; unrealized first when its parent has more than 256 children.
void table_hide_component(DBHandle child, bool keep_size);
void table_redraw_cell(DBHandle table, int row, int column);
bool table_auto_highlight(DBHandle table);
// A scroll replayed on the horizontal or vertical bar; -1 when the bar cannot move.
// A replayed scroll moves the bar as the user would (the vertical one by rows); -1 when no bar can.
int table_replay_hscroll(DBHandle table, int position);
int table_replay_vscroll(DBHandle table, int position);
// Brings a visible bar in line with the Table's scroll range and position.
void table_update_hscrollbar(DBHandle table);
void table_update_vscrollbar(DBHandle table);

// The window-layer parts.
struct ViewSet {
    uiView* column_header_main = nullptr;
    uiView* row_header_main = nullptr;
    uiView* cells_locked_columns = nullptr;
    uiView* cells_locked_rows = nullptr;
    uiView* cells_corner = nullptr;
    uiView* column_header_locked = nullptr;
    uiView* row_header_locked = nullptr;
};
struct ClassParts {
    uiView* frame = nullptr;
    ViewSet* views = nullptr;
    uiView* main = nullptr;
};
ClassParts* PartsOf(DBHandle table);
struct PartsOps {
    int (*create)(DBHandle table);
    void (*attribute_changed)(DBHandle table, int attribute);
    void (*destroy)(DBHandle table);
    void (*set_geometry)(DBHandle table, const ui_krn_rect* frame, const Areas* areas);
    void (*native_refresh)(DBHandle table, int request);
    int (*set_focus)(DBHandle table);
    int (*event_filter)(DBHandle table, void* event);
    void (*redraw)(DBHandle table, int flags);
    void (*adopt_child)(DBHandle table, DBHandle child, int area);
};
const PartsOps& Ops();
bool HasFocus(DBHandle table);
void ApplyCursor(DBHandle table);

// Drawing.
void DrawFrame(DBHandle table, uiGC* gc, int origin_x, int origin_y, bool fill);
void DrawCells(DBHandle table, uiGC* gc, int area, int origin_x, int origin_y, bool focused);
void DrawColumnHeaders(DBHandle table, uiGC* gc, int part, int origin_x, int origin_y);
void DrawRowHeaders(DBHandle table, uiGC* gc, int part, int origin_x, int origin_y);
int DrawBackground(DBHandle table, DBHandle asker, const ui_krn_rect* area, void* target, const ui_krn_point* offset,
                   void* paint);
int DrawForeground(DBHandle table, void* target, void* paint);

// Input: the event routine takes points in the sending view's coordinates with its area code.
int Event(DBHandle table, int area, int code, uint32_t time, uint32_t state, int x, int y);
void ForgetPress(DBHandle table);
void Fire(DBHandle table, int action);
void FireSelect(DBHandle table);
void StopSelectTimer(DBHandle table);
// A SELECT that waits for its delay is delivered now.
void DeliverPendingSelect(DBHandle table);

// Keys, scrolling and geometry.
int table_scroll_horizontal(DBHandle table, uint32_t code, int steps, int position, bool redraw);
int table_scroll_vertical(DBHandle table, uint32_t code, int steps, int position, bool redraw);
int MouseWheel(DBHandle table, uint32_t code, int steps);
int table_show_column(DBHandle table, int column, bool whole, bool redraw);
int table_show_row(DBHandle table, int row, bool whole_page, bool redraw);
// The scroll position that brings the column (row) into view as ShowColumn (ShowRow) would, -1 when
// it is in view already or cannot scroll.
int ColumnScrollTarget(DBHandle table, int column, bool whole);
int RowScrollTarget(DBHandle table, int row, bool whole_page);
int table_set_focus_row(DBHandle table, int row, bool redraw);
int table_key_navigation(DBHandle table, uint32_t key, bool redraw);
int table_item_rect(DBHandle table, int32_t position, bool relative, ui_krn_rect* rect);
int table_column_at_x(DBHandle table, int x, int* left, bool exact);
int table_row_at_y(DBHandle table, int y, bool exact);
int32_t table_cell_at_point(DBHandle table, int x, int y, bool exact, int* row, int* column);
int table_column_x(DBHandle table, int column);
int table_row_y(DBHandle table, int row);
int table_column_edge_at_x(DBHandle table, int flags, int x, bool* resizable);
int table_row_boundary_at_y(DBHandle table, int flags, int y);
int table_step_visible(DBHandle table, int visibility_attribute, int start, int steps);
int table_visible_row_count(DBHandle table, int rows);
// Drops the Table's count of shown rows; a change of visibilities in place must call it.
void ForgetShownRows(DBHandle table);
void table_visible_rows(DBHandle table, int* first, int* last);
void table_visible_columns(DBHandle table, int* first, int* last);
int table_locked_rows(DBHandle table);
int table_locked_columns(DBHandle table);
bool table_find_component_cell(DBHandle table, DBHandle component, int* row, int* column);
// Moves the focus cell and scrolls it into view; true when either changed anything.
bool SetFocusCell(DBHandle table, int32_t index, bool redraw);

// Operations.
int table_do_operation(DBHandle table, int operation, ui_krn_args* arguments);
extern int (*super_do_operation)(DBHandle, int, ui_krn_args*);
extern int (*super_draw_background)(DBHandle, DBHandle, const ui_krn_rect*, void*, const ui_krn_point*, void*);

// The edit workers that the Table's edit operations complete later.
int InsertRows(DBHandle table, int reference, int count, const char* const* names, ui_krn_args* attributes);
int InsertColumns(DBHandle table, int reference, int count, const char* const* names, ui_krn_args* attributes);
int DeleteRows(DBHandle table, int count, const int32_t* rows);
int DeleteColumns(DBHandle table, int count, const int32_t* columns);
int MoveRows(DBHandle table, int reference, int count, const int32_t* rows);
int MoveColumns(DBHandle table, int reference, int count, const int32_t* columns);
int table_row_modify(DBHandle table, int row, ui_krn_args* attributes);
int table_row_inquire(DBHandle table, int row, ui_krn_args* attributes, bool retrieve);
int ColumnModify(DBHandle table, int column, ui_krn_args* attributes);
int ColumnInquire(DBHandle table, int column, ui_krn_args* attributes, bool retrieve);
int CellModify(DBHandle table, int row, int column, ui_krn_args* attributes);
int CellInquire(DBHandle table, int row, int column, ui_krn_args* attributes, bool retrieve);
// The cell labels of count rows (columns) from the first, one text each split at tabs (newlines).
int table_set_row_cell_labels(DBHandle table, int first, int count, const char16_t* const* texts, bool redraw);
int table_set_column_cell_labels(DBHandle table, int first, int count, const char16_t* const* texts, bool redraw);
// HelpText for the pointer over a cell (row -1: a column header); 1 when the Table has help to show.
int table_cell_help_text(DBHandle table, int row, int column);
// Pixel widths as ColumnWidths in characters, remembered in the resource when RememberPosition asks.
void table_store_column_widths(DBHandle table, const int32_t* pixels, int count);
int table_select_row_cells(DBHandle table, int count, const int32_t* rows, bool select);
int table_select_column_cells(DBHandle table, int count, const int32_t* columns, bool select);
int table_fit_column_width(DBHandle table, int column, bool force);

// Attributes: the resource check, the modify steps and their checks and effects, inquiry, and the
// defaults of the parallel arrays (attribute RowNames, ColumnNames, RowLabels, ColumnLabels or 599 all).
void CheckShape(DBHandle table);
int table_init_resource(DBHandle table, DBHandle resource);
// A non-empty HelpText becomes DefaultHelpText, the text shown where no cell has its own.
void KeepHelpAsDefault(DBHandle table);
int table_validate(DBHandle table, int attribute, intptr_t value, int count);
int table_modify(DBHandle table, int attribute, intptr_t value, int count);
int table_modify_notify(DBHandle table, int attribute);
int table_post_modify(DBHandle table, int attribute);
int table_inquire(DBHandle table, int attribute, void* value, int* count);
void table_array_defaults(DBHandle table, int attribute);
// The names of the rows in view: the shown locked rows, then the shown rows of the scrolled area.
int table_viewable_names(DBHandle table, std::vector<const char*>* out);

// Trails: a recorded action shown on the Table (-2 for an action it does not replay), and the hooks
// around the callbacks of KEY and SELECT.
int ReplayAction(DBHandle table, int action, ui_krn_args* args);
int TrailPreCallback(DBHandle table, int action);
int TrailPostCallback(DBHandle table, int action, int result);
// The trail-data slots; `up` is the superclass's slot.
int table_write_trail_data(DBHandle table, void* data, int (*up)(DBHandle, void*));
int table_read_trail_data(DBHandle table, intptr_t action, intptr_t data, int (*up)(DBHandle, intptr_t, intptr_t));

// The method slots.
void FillSlots(ui_class_methods* class_methods, ui_creation_methods* creation, ui_inst_methods* methods);

} // namespace table
