// What the Tab class's files share: its own attribute ids, the per-item arrays as plain vectors, the
// geometry of its button strip, page selection and sizing, the item operations and the drawing.
#pragma once

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/methods.h"
#include "ui/native/text/composite_label.h"
#include "ui/native/views.h"

#include <cstdint>
#include <string>
#include <vector>

class ui_krn_args;

namespace tab {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
enum : int32_t {
    k_TabResized = 600,
    k_TabUnchanged = 601,
    k_PrevScrollVal = 616,
    k_PrevOuterWidth = 617,
    k_PrevOuterHeight = 618,
    k_TabButtonHeight = 619,
    k_TabDragComponent = 620,
    k_TabAnimationData = 680,
    k_TabButtonWidths = 696,
    k_TabButtonMinWidths = 697,
    k_TabButtonLayout = 698,
};

// Sides of the strip (LabelAlignment).
enum : int32_t { kLeft = 0, kRight = 1, kTop = 3, kBottom = 4 };

// Style parts: each side's base; base + k for the roles below.
enum : int {
    kStrip = 0,
    kButton = 1,
    kFirstButton = 2,
    kLastButton = 3,
    kBothButton = 4,
    kPage = 5,
    kBody = 6,
};
inline constexpr int kTabPagePart = 101;
inline constexpr int kTabBodyPart = 102;

// Button states of the style.
enum : int { kNormal = 0, kHot = 1, kDisabled = 4, kSelected = 6 };

inline constexpr const char* kScrollName = ".TabScroll";

// The methods the Tab's class took over from its superclass.
const ui_inst_methods& Super();

// Values the component does not hold read as 0, silently.
inline int32_t Int(DBHandle component, int attribute) {
    return _ui_attr_int_or(component, attribute, 0);
}
inline void Set(DBHandle component, int attribute, intptr_t value) {
    _ui_attr_modify(component, attribute, value, 0);
}

// The arrays of a component as copies; empty when it holds none.
std::vector<std::string> Strs(DBHandle component, int attribute);
std::vector<std::u16string> WStrs(DBHandle component, int attribute);
std::vector<int32_t> Ints(DBHandle component, int attribute);
// Stores the whole array (an empty one for no entries); 0 or -1.
int PutStrs(DBHandle component, int attribute, const std::vector<std::string>& values);
// The Tab counts itself once among the users of each item image from its instance creation until it
// is destroyed, so an image another component shows stays when the Tab lets it go. `PutItemImages`
// stores a new ItemImage list and moves the counts from the old entries to the new ones.
void CountItemImages(DBHandle tab, bool in);
int PutItemImages(DBHandle tab, const std::vector<std::string>& images);
int PutWStrs(DBHandle component, int attribute, const std::vector<std::u16string>& values);
int PutInts(DBHandle component, int attribute, const std::vector<int32_t>& values);
std::string Text(DBHandle component, int attribute);
std::u16string Wide(DBHandle component, int attribute);
const char* Path(DBHandle component);

int IndexOf(const std::vector<std::string>& names, const std::string& name);
// The selected item's index in Names, -1 for none.
int Selected(DBHandle tab);
bool Decorated(DBHandle tab);
bool Managed(DBHandle tab);
int Side(DBHandle tab);
bool Horizontal(DBHandle tab);
int Base(DBHandle tab);
int StyleOf(DBHandle tab);
// The page component of the item (through VisibleNames when it has entries), null for none.
DBHandle PageOf(DBHandle tab, int item);
// 1 when the item may be selected; with `sensitivity`, an insensitive Tab has none.
bool tab_item_is_selectable(DBHandle tab, int item, bool sensitivity);
// Puts SelectableNames into Names order; the number of selectables.
int tab_sort_selectables(DBHandle tab);
// Adds or removes the mnemonics of all labels.
void tab_set_mnemonics(DBHandle tab, bool add);
char16_t MnemonicOf(const std::u16string& label);
// The item's help text (ItemHelpText, else the page's) as the Tab's HelpText; true when it changed.
bool tab_update_help_text(DBHandle tab, int item);
// Rebuilds Labels, ItemImage and ItemHelpText from the pages (missing ones only, or all with reset).
void tab_items_from_pages(DBHandle tab, bool reset);
// The Tab's own modify (validation, side effects), for changes that must look like the caller's.
int Modify(DBHandle tab, int attribute, intptr_t value, int count);
// Native part.
uiView* ViewOf(DBHandle tab);
bool Realized(DBHandle tab);
int tab_native_redraw(DBHandle tab);
int tab_native_set_geometry(DBHandle tab, const uiRect& rect);
// The system-dependent operations of the display level. Without a display there are none, and the
// Tab is never realized; the portable methods call them only for a realized Tab.
struct ui_tab_sysdep {
    int (*create)(DBHandle tab);
    int (*attr_changed)(DBHandle tab, int attribute);
    void (*destroy)(DBHandle tab);
    int (*set_geometry)(DBHandle tab, const uiRect& rect);
    int (*refresh_colors)(DBHandle tab);
    int (*set_focus)(DBHandle tab);
    int (*redraw)(DBHandle tab);
};
const ui_tab_sysdep* tab_sysdep();
// The level's redraw of a realized Tab; 0.
int tab_sysdep_redraw(DBHandle tab);
// The selection checks; the item index or -1 after the report.
int tab_check_selection(DBHandle tab, const char* const* names, int count);
int tab_check_selectables(DBHandle tab, const char* const* names, int count);

// --- The button strip ---------------------------------------------------------------------------

// The strip's quantities from the style (or the classic look's own when the style has no tab parts).
struct StripMetrics {
    int32_t ml = 0, mt = 0, mr = 0, mb = 0; // strip margins
    int32_t cx = 0, cy = 0;                 // strip content offset
    int32_t dl = 0, dt = 0, dr = 0, db = 0; // decoration dimensions
};
StripMetrics Metrics(DBHandle tab);
// The margins {l, t, r, b} of a style part, with the classic look's own for the tab parts it lacks.
void PartMargins(DBHandle tab, int part, int32_t* margins);
// The Tab's _Font, else the toolkit's default font.
DBHandle FontOf(DBHandle tab);
void ContentOffset(DBHandle tab, int part, int32_t* offset);
// The page frame and body parts, with the side-less fallback.
int PagePart(DBHandle tab);
int BodyPart(DBHandle tab);
void tab_calc_decor_dims(DBHandle tab, int32_t* dims);
// The composite label of an item's button (its text and image kept in `text`); the label flags of its
// page's rich text.
struct ButtonText {
    std::u16string text;
    std::string image;
};
uint32_t ButtonLabel(DBHandle tab, int item, ButtonText* text, uiCompositeLabel* label);
void tab_calc_btn_sizes(DBHandle tab);
// Mode 0: the outer size from the page size; mode 1: the page rectangle from the outer size. Rows
// below 0 are computed. The rows.
int tab_calc_areas(DBHandle tab, int mode, int rows, ui_krn_rect* outer, ui_krn_rect* page);
void tab_calc_rows(DBHandle tab, const ui_krn_rect& outer);
// The distribution of buttons of these lengths over `rows` rows within `available`: the narrowest
// widest row, then the most even, then the first of the walk over compositions in descending order.
std::vector<int32_t> DistributeRows(const std::vector<int32_t>& lengths, int rows, int64_t available);
int tab_row_rotation(DBHandle tab);
struct Buttons {
    ui_krn_rect outer{};
    ui_krn_rect page{};
    std::vector<ui_krn_rect> rects;
    std::vector<int> parts;
    int selected = -1;
    int first = 0; // the visible range [first, count) of a scrolled strip
    int count = 0;
};
bool tab_calc_btn_rects(DBHandle tab, Buttons* buttons);
// Chooses the visible range of a scrolled strip and shifts the rectangles; `after_scroll` after the
// user moved the scroll bar.
void VisibleRange(DBHandle tab, Buttons* buttons, bool after_scroll);
int tab_item_at_point(DBHandle tab, int x, int y);
ui_krn_rect tab_item_rect(DBHandle tab, int item);
DBHandle ScrollBar(DBHandle tab);
void tab_update_scroll_bar(DBHandle tab, bool manage);
void tab_place_scroll_bar(DBHandle tab, const ui_krn_rect& outer);
void tab_sync_scroll_sensitivity(DBHandle tab);

// --- Selection and sizing -----------------------------------------------------------------------

int tab_select_page(DBHandle tab, int item, bool focus_wanted, bool focus_move, bool fire_select);
void tab_relayout(DBHandle tab);
void tab_place_pages(DBHandle tab, const ui_krn_rect& outer);
DBHandle tab_selected_page(DBHandle tab);
void tab_set_child_visible(DBHandle tab, DBHandle child, bool visible);
void StopAnimation(DBHandle tab);
bool Animating(DBHandle tab);
void tab_calc_size(DBHandle tab, ui_krn_size* size, ui_krn_size* minimum);
int tab_set_sizeability(DBHandle tab, DBHandle page);
int TabResize(DBHandle tab, int x, int y, int width, int height);
int tab_child_resized(DBHandle tab, DBHandle child);
int tab_child_min_resized(DBHandle tab, DBHandle child);

// --- Item operations ----------------------------------------------------------------------------

int tab_insert_items(DBHandle tab, const char* at, int count, const char* const* names, ui_krn_args* list);
int tab_delete_items(DBHandle tab, int count, const char* const* names);
int tab_item_modify(DBHandle tab, int item, ui_krn_args* list);
int tab_item_inquire(DBHandle tab, int item, ui_krn_args* list);
int AddComponent(DBHandle tab, ui_krn_args* list);
int DeleteComponent(DBHandle tab, const char* name);
int tab_move_item(DBHandle tab, const char* name, int position, const char* reference);

// --- Drawing and input --------------------------------------------------------------------------

void FillViewClass(uiViewClass* view_class);
// The pointer, focus and key actions (ARM, DISARM, MOVE, RBUTTON_ARM, DRAG, FOCUSIN, FOCUSOUT, KEY,
// ENTER, EXIT) at a point of the Tab; 1 when the Tab should be repainted or the key was used.
int tab_handle_event(DBHandle tab, int action, int x, int y, uint32_t key);
int tab_redraw(DBHandle tab);
// The Desktop draws its drag outline again; called before and after a repaint that may cover it.
void DesktopFeedback();
// The class's background (behind a child, or the Tab's own page area) and foreground (the whole Tab
// with its selected page, into any context).
int tab_draw_background(DBHandle tab, DBHandle child, const ui_krn_rect* clip, void* region,
                        const ui_krn_point* origin, void* paint);
int tab_draw_foreground(DBHandle tab, void* target, void* paint);
int tab_draw_strip(DBHandle tab, uiGC* gc, int x, int y);
int tab_mnemonic(DBHandle tab, int key);
int HandleKey(DBHandle tab, uint32_t key);

// --- Trail data ---------------------------------------------------------------------------------

// The answer for an action whose trail data is the superclass's.
inline constexpr int kNotOwnTrailData = -3;
// The answer of the replay for an action it leaves to the superclass.
inline constexpr int kNotReplayed = -2;
int WriteTrailData(DBHandle tab, int action);
int ReadTrailData(DBHandle tab, int action, const char16_t* data);
// The replay operation's recorded action (its kind first, then its values).
int Replay(DBHandle tab, ui_krn_args* cursor);

} // namespace tab
