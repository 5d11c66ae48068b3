// What the List's files share: its own attribute ids, the position codes, the small readers of its
// attributes, and the routines of layout, drawing, input, selection and operations.
#pragma once

#include "ui/kernel/attr.h"
#include "ui/kernel/methods.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

struct uiGC;

namespace list {

// The class's own attributes.
enum : int32_t {
    k_ListGroupMenuShown = 600,
    k_ListGroupMenuHot = 601,
    k_ListGroupMenuDown = 602,
    k_ListSelectable = 603,
    k_ListHotHeader = 604,
    k_ListHScrollPos = 616,
    k_ListHScrollMax = 617,
    k_ListVScrollPos = 618,
    k_ListVScrollSize = 619,
    k_ListVScrollMax = 620,
    k_ListCheckWidth = 621,
    k_ListImageWidth = 622,
    k_ListHeaderHeight = 623,
    k_ListGroupWidth = 624,
    k_ListGroupHeight = 625,
    k_ListHotItem = 626,
    k_ListCellWidth = 627,
    k_ListCellHeight = 628,
    k_ListCellRows = 629,
    k_ListCellColumns = 630,
    k_ListLabelSpacing = 631,
    k_ListLinkHelpText = 664,
    k_ListSelectTimer = 680,
    k_DependentData = 681,
    k_GroupPopupMenus = 696,
    k_GroupItemIndices = 697,
    k_ListGroupButtonRect = 698,
    k_ListColumnArrows = 699,
    k_ListCheckSensitive = 700,
    k_ListCheckVisible = 701,
    k_GroupSensitivities = 702,
    k_InitSelectedItems = 703,
    k_ListChildren = 704,
    k_ListChildItems = 705,
    k_ListChildColumns = 706,
    k_ListChildRects = 707,
    k_ListLabelRects = 708,
    k_ListColumnStops = 709,
    k_GroupStyleIDs = 710,
    k_GroupStyleNames = 728,
    k_ListColumnLabels = 744,
    k_GroupUserData = 760,
    k_ListCheckState = 801,
    k_ListLastColumn = 802,
    k_ListKeyTime = 803,
    k_ListInnerShadow = 804,
};

// Values of the List's enumerated attributes.
enum : int32_t { kNoSelect = 0, kSingle = 1, kBrowse = 2, kMultiple = 3, kExtended = 4 };
enum : int32_t { kStandardList = 0, kTabList = 1, kCheckList = 2, kTabCheckList = 3 };
enum : int32_t { kHorizontal = 0, kVertical = 1 };
enum : int32_t { kHighlightAll = 0, kHighlightItem = 1 };
enum : int32_t { kAutomaticSize = -32768, kStretch = -32768, kMeasured = 0x10000 };

// Position codes: an item index, a heading (0x10000000 + group), or -1.
inline constexpr int32_t kHeading = 0x10000000;
inline bool IsHeading(int32_t code) {
    return code >= 0 && ((code >> 28) & 7) == 1;
}
inline int32_t GroupOf(int32_t code) {
    return code & 0x0FFFFFFF;
}

// Modifier bits of a key or pointer state.
inline constexpr uint32_t kShift = 0x1000000;
inline constexpr uint32_t kControl = 0x2000000;
inline constexpr uint32_t kAfterKey = 0x4000000;
inline constexpr uint32_t kAnyModifier = 0xF000000;

// Readers.
int32_t Int(DBHandle list, int attribute);
void SetInt(DBHandle list, int attribute, int32_t value);
int Count(DBHandle list, int attribute);
const int32_t* Ints(DBHandle list, int attribute);
char* const* Texts(DBHandle list, int attribute);
char16_t* const* Wides(DBHandle list, int attribute);
std::vector<int32_t> IntVector(DBHandle list, int attribute);
void SetInts(DBHandle list, int attribute, const std::vector<int32_t>& values);
int ItemCount(DBHandle list);
int GroupCount(DBHandle list);
// The List counts itself once among the users of the image of each entry of an image array. After a
// store, the counts move from the entries it replaced (`before`) to the ones it holds now.
void MoveImageUsers(DBHandle list, int attribute, const std::vector<std::string>& before);
bool Sensitive(DBHandle list);
bool Wrapped(DBHandle list);
bool HorizontalMode(DBHandle list);
bool WrappedVertical(DBHandle list);
bool HeadingsShown(DBHandle list);
DBHandle FontOf(DBHandle list);
int AverageWidth(DBHandle font);
// The item's label (its name when the List has no labels).
const char16_t* LabelOf(DBHandle list, int item, std::u16string* storage);
// Labels and names read once, for walks over every item: answers as LabelOf does while the walk
// leaves Labels and Names as they are.
class LabelReader {
public:
    explicit LabelReader(DBHandle list);
    const char16_t* Of(int item, std::u16string* storage) const;
    int items() const { return names_count_; }

private:
    char16_t* const* labels_;
    int labels_count_;
    char* const* names_;
    int names_count_;
};

// The native parts: frame, body and header views.
struct Parts {
    uiView* frame = nullptr;
    uiView* body = nullptr;
    uiView* header = nullptr;
};
Parts* PartsOf(DBHandle list);

// The List's system-dependent routines of the current level.
struct SysdepOps {
    int (*create_parts)(DBHandle list);
    void (*attribute_changed)(DBHandle list, int attribute);
    void (*destroy_parts)(DBHandle list);
    void (*set_geometry)(DBHandle list, const ui_krn_rect* frame, const ui_krn_rect* body, const ui_krn_rect* header);
    void (*repaint_frame)(DBHandle list, int flags);
    int (*set_focus)(DBHandle list);
    int (*event_accepted)(DBHandle list, void* event);
    void (*repaint)(DBHandle list, int flags);
};
const SysdepOps& Sysdep();
// Repaints by flags (1 or 16 body, 8 header, 2 frame) while _Redraw is on and the List is realized.
void _ui_list_redraw(DBHandle list, int flags);

// Layout.
struct Areas {
    ui_krn_rect inner;
    ui_krn_rect header;
    ui_krn_rect items;
    ui_krn_rect hbar;
    ui_krn_rect vbar;
    bool hbar_needed;
    bool vbar_needed;
};
void SplitColumnLabels(DBHandle list);
void HeaderHeight(DBHandle list);
void ColumnStops(DBHandle list, bool keep);
void CellSize(DBHandle list);
void GroupHeadingSize(DBHandle list);
int _ui_list_areas(DBHandle list, int width, int height, Areas* areas);
void ScrollRanges(DBHandle list);
// The whole rows and cells the body shows: VisibleRows, _VisibleLines, _ListCellRows, _ListCellColumns.
// The cells that fit the body (less the inner frame), and the place of a heading's expand button.
void _ui_list_compute_visible_cells(DBHandle list, const ui_krn_rect& body);
void _ui_list_group_button_rect(DBHandle list, const ui_krn_rect& body);
// How an item's image stands to its label by ButtonAlignment (UI_LABEL_IMAGE_LEFT for tab lists,
// whose columns start after the image), and the item image size in use (0 without images).
int ItemImageRelation(DBHandle list);
int ItemImageSize(DBHandle list, bool height);
int GroupButtonPart(DBHandle list, bool expanded);
// Moves a cell component (every one) onto the rectangle the last painting recorded for its cell, out
// of view when it has none. Placing them all first asks each to redraw, unless the List's own painting
// places them (that redraw would paint at once, inside it).
void _ui_list_position_child(DBHandle list, DBHandle child);
void _ui_list_position_children(DBHandle list, bool redraw = true);
// The frame's four margins from style part 63, zeros for an undecorated List; the flag is 0.
void _ui_list_decoration_dims(DBHandle list, int* flag, int32_t* left, int32_t* top, int32_t* right,
                              int32_t* bottom);
void _ui_list_preferred_size(DBHandle list, ui_krn_size* size, ui_krn_size* minimum);
int list_get_size(DBHandle list, ui_krn_size* size, ui_krn_size* minimum);
// Makes the bars the position allows and takes their sizes (again with refresh).
void _ui_list_scroll_bars(DBHandle list, bool refresh);
// The scroll target that brings a position into view (horizontal for a wrapped vertical List); false
// when it is in view already.
bool IntoViewTarget(DBHandle list, int32_t code, bool fully, bool* horizontal, int* target);
// The replay's visible scrolling: the bar replays the move to the position; -1 when no bar can show it.
int _ui_list_replay_hscroll(DBHandle list, int position);
int _ui_list_replay_vscroll(DBHandle list, int position);
void _ui_list_show_item_for_replay(DBHandle list, int32_t index, bool on_check, int flags);
void _ui_list_grow_for_scroll_bars(DBHandle list);
// Bring the horizontal or vertical bar in line with the List's scroll position and range.
void _ui_list_sync_hscrollbar(DBHandle list);
void _ui_list_sync_vscrollbar(DBHandle list);
// Whether the horizontal (which 0) or vertical (which 1) bar is needed for a body of that size.
bool _ui_list_bar_needed(DBHandle list, int width, int height, int which);
// The mousewheel slot: the point in List coordinates; 1 when the List scrolled.
int list_mousewheel(DBHandle list, intptr_t x, intptr_t y, intptr_t code, intptr_t amount);
// The items per row of a horizontal list (at least 1).
int PerRow(DBHandle list);
int BlockHeight(DBHandle list, int group);
int GroupFirstItem(DBHandle list, int group);
int GroupEnd(DBHandle list, int group);
bool GroupExpanded(DBHandle list, int group);
bool GroupSensitive(DBHandle list, int group);
// The stop of a column in pixels from the label area's start (a stretching stop resolved).
int ResolvedStop(DBHandle list, int column, int body_width);
int _ui_list_position_rect(DBHandle list, int32_t code, bool with_origin, bool scrolled, ui_krn_rect* rect);
struct HitResult {
    int32_t code = -1;
    int direction = 0;
    bool on_toggle = false;
    bool on_link = false;
};
// The point in List coordinates.
HitResult _ui_list_hit_test(DBHandle list, int x, int y, bool clip);
// The text flags of the List's labels by RichText: RTF-like markup, HTML, or none.
uint32_t LabelFlags(DBHandle list);
// Whether the point lies on a link of the HTML label painted for the position code; the link's target
// goes into _Link and its title into _ListLinkHelpText.
bool LinkAt(DBHandle list, int32_t code, int x, int y);
// Whether an HTML label painted now holds a link to the target.
bool LabelHoldsLink(DBHandle list, const char* target);
struct HeaderHit {
    int column = -1;
    bool border = false;
    bool all_items = false;
};
HeaderHit _ui_list_header_column_at(DBHandle list, int x);
int _ui_list_column_x(DBHandle list, int column);
int _ui_list_hscroll(DBHandle list, uint32_t reason, int amount, int position, bool redraw);
// Column i's right edge at `width` past the edge before it, or, with fit, where its contents need it;
// later stops move along. With redraw the List is laid out again.
void _ui_list_set_column_width(DBHandle list, int column, int width, bool fit, bool redraw);
void _ui_list_store_column_stops(DBHandle list);

// Drawing (List coordinates, drawn at minus the origin).
// The decoration's style part (-1 undecorated), its state, and whether the style draws it in a state.
int _ui_list_frame_part(DBHandle list, const Areas& areas);
int _ui_list_frame_state(DBHandle list, int part);
bool _ui_list_frame_draws(DBHandle list, int state);
void _ui_list_draw_frame(DBHandle list, uiGC* gc, int origin_x, int origin_y, bool with_background);
void _ui_list_draw_items(DBHandle list, uiGC* gc, const ui_krn_rect& target, int origin_x, int origin_y, bool has_focus,
               bool record);
void _ui_list_draw_header(DBHandle list, uiGC* gc, int origin_x, int origin_y);
// The draw_background and draw_foreground slots.
int list_draw_background(DBHandle list, DBHandle asker, const ui_krn_rect* area, void* target,
                   const ui_krn_point* offset, void* paint);
int list_draw_foreground(DBHandle list, void* target, void* paint);

// Input.
int _ui_list_event(DBHandle list, int code, uint32_t time, uint32_t state, int x, int y);
void BarCrossed(DBHandle list, bool entered);
void ForgetPress(DBHandle list);
// HelpText for a position code (-1: the default): 1 when it changed or an item's own text applies.
int _ui_list_update_help_text(DBHandle list, int32_t code);

// Selections and checks.
bool list_item_selectable(DBHandle list, int item);
int SelectableCount(DBHandle list);
bool CheckCountable(DBHandle list, int item);
int CheckCountableCount(DBHandle list);
void RecountChecks(DBHandle list);
bool list_item_selected(DBHandle list, int item);
void _ui_list_selected_names_from_items(DBHandle list);
void _ui_list_selected_items_from_names(DBHandle list);
void _ui_list_selectable_items_from_names(DBHandle list);
void _ui_list_group_items_to_indices(DBHandle list);
int _ui_list_check_selected_items(DBHandle list, int count, const int32_t* items);
int _ui_list_check_selected_names(DBHandle list, int count, const char* const* names);
int _ui_list_check_selectable_items(DBHandle list, int count, const int32_t* items);
int _ui_list_check_selectable_names(DBHandle list, int count, const char* const* names);
int _ui_list_select_item(DBHandle list, int32_t position, uint32_t key_state, bool redraw);
int _ui_list_set_item_selected(DBHandle list, int item, bool selected);
void _ui_list_browse_default(DBHandle list);
int _ui_list_key_select(DBHandle list, int item, uint32_t key_state, bool redraw);
void _ui_list_focus_select(DBHandle list, int32_t position, bool redraw);
int _ui_list_replay_selection(DBHandle list, int action, int count, const char* const* names);

// Actions, checks and groups.
int _ui_list_callback(DBHandle list, int kind);
int _ui_list_set_check_state(DBHandle list, int32_t position, int state, bool mark, bool force, bool redraw);
void _ui_list_press_check(DBHandle list, int item, uint32_t modifiers, bool redraw);
int _ui_list_set_focus_item(DBHandle list, int32_t position, bool redraw);
int _ui_list_select_group(DBHandle list, int group, uint32_t modifiers, bool redraw);
int _ui_list_toggle_group(DBHandle list, int group);
void FireAction(DBHandle list, int action);
int ActionNotify(DBHandle list);

// Operations.
int list_do_operation(DBHandle list, int operation, ui_krn_args* arguments);
extern int (*super_do_operation)(DBHandle, int, ui_krn_args*);

// The workers the List's edit operations complete later.
int InsertItems(DBHandle list, const char* relative, int index, int count, const char* const* names,
                ui_krn_args* attributes);
int _ui_list_delete_items(DBHandle list, int count, const char* const* names, const int32_t* indexes);
int MoveItems(DBHandle list, const char* relative, int index, int count, const char* const* names,
              const int32_t* indexes);
int list_item_vmodify(DBHandle list, int item, ui_krn_args* attributes);
int list_item_vinquire(DBHandle list, int item, ui_krn_args* attributes, bool retrieve);
int InsertGroups(DBHandle list, const char* relative, int count, const char* const* names, ui_krn_args* attributes);
int _ui_list_delete_groups(DBHandle list, int count, const char* const* names);
int GroupModify(DBHandle list, int group, ui_krn_args* attributes);
int GroupInquire(DBHandle list, int group, ui_krn_args* attributes, bool retrieve);
int list_column_vmodify(DBHandle list, int column, ui_krn_args* attributes);
int list_column_vinquire(DBHandle list, int column, ui_krn_args* attributes);
int list_cell_vmodify(DBHandle list, int item, int column, ui_krn_args* attributes);
int list_cell_vinquire(DBHandle list, int item, int column, ui_krn_args* attributes);
int _ui_list_key(DBHandle list, uint32_t key);
// The menu of a group heading (-1: none), made or prepared; the null handle when none may show.
DBHandle _ui_list_group_menu(DBHandle list, int group);
// The group's application menu (`_GroupPopupMenus`), none when it has none or it was destroyed.
DBHandle ApplicationMenu(DBHandle list, int group);
// An entry of the heading menu chosen: 0 expand, 1 collapse, 3 expand all, 4 collapse all; -2 takes
// the List's entries out of its menus (done after a menu closes).
void _ui_list_group_menu_action(DBHandle list, int entry);
// The CLOSE action of a heading menu (the List and the pane as its data).
int _ui_list_group_menu_closed(void* list, void* menu);
// A key: 1 when the List used it. With notify a selection made by the key fires SELECT; with defer
// and without notify even the selected names are left to the caller; with redraw the body repaints.
int HandleKey(DBHandle list, uint32_t key, uint32_t time, bool defer, bool notify, bool redraw);
// The move_focus slot: the List takes the focus; Left and Up put it on the last position, Right and
// Down on the first. 0, or -1 when the List cannot take the focus.
int list_move_focus(DBHandle list, DBHandle from, int key);

// The side effects of a stored change; also run by the List's own routines that changed an attribute.
int list_post_modify(DBHandle list, int attribute);
// The checks of a change before it is stored (0 accepts), the step just before storing, and the
// item (for Names) or group (for GroupNames) arrays brought in line, afresh with `reset`.
int list_validate(DBHandle list, int attribute, intptr_t value, int count);
int list_pre_modify(DBHandle list, int attribute, intptr_t value, int count);
void _ui_list_reset_item_data(DBHandle list, int attribute, bool reset);

} // namespace list
