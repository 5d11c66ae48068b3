// What the MenuPane class's files share: its own attribute ids, the pane's native parts, and the
// steps of items, measuring and placing, posting and closing, and selection that call each other.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <vector>

struct uiEvent;
struct uiCompositeLabel;

class ui_krn_args;
struct uiView;

namespace menu_pane {

// An item's label in its pane stands in the pane's columns (_MenuPos): the image column, the label's x
// and the accelerator's x; with wrap also the label column's width as the wrapping width. Nothing
// outside a pane.
void LabelColumns(DBHandle item, uiCompositeLabel* label, bool wrap);

// Ids 600 to 775 belong to the class; the kernel keeps their names.
enum : int32_t {
    k_MenuAnimated = 600,
    k_MenuAllowReplay = 601,
    k_MenuGalleryGrab = 602,
    kReuse = 603,
    k_MenuManaged = 604,
    k_MenuCommandRevnum = 616,
    k_MenuSavedGrab = 680,
    k_MenuFocus = 681,
    k_MenuFocusParent = 682,
    k_MenuFocusEmbedded = 683,
    k_MenuPosition = 696,
    k_MenuExcludeRect = 697,
    k_ItemHeight = 698,
    k_MenuModalOverrides = 699,
};

// Sub-component slots: the check button measured for the row height and the scroll bar share 16; the
// column separators follow.
enum : int { kCheckSlot = 16, kScrollBarSlot = 16, kColumnSeparatorSlot = 17 };

// The scroll bar's class (the ScrollBar).
int ScrollBarClass();

// The unplaced rectangle a (re)posted pane starts from.
inline constexpr int32_t kUnplaced = -32768;
// A pane refuses an item whose index _MenuSelection (Int16) could not hold.
inline constexpr int kMaxItems = 32767;

// Key kinds the pane acts on (bits 16-23 of a key code).
enum : uint32_t { kKeyEscape = 1, kKeyLeft = 4, kKeyRight = 5, kKeyUp = 6, kKeyDown = 7, kKeyReturn = 13 };

// Native parts, in _ClassParts: {outer view, second view (none), content view}.
struct Parts {
    uiView* outer = nullptr;
    uiView* second = nullptr;
    uiView* content = nullptr;
};

int Int(DBHandle component, int attribute);
// The value, or `absent` when the component does not hold the attribute.
int IntOr(DBHandle component, int attribute, int absent);
void Set(DBHandle component, int attribute, intptr_t value);
int ClassOf(DBHandle component);

// Raises a menu component's OPEN, POPUP_OVER or SELECT: callbacks run at once; an action that only
// its trail line hangs on goes to the kernel, which keeps the line back until a choice is made.
int RaiseMenuAction(DBHandle component, int action, const char* const* selected = nullptr, int count = 0);
const char* Path(DBHandle component);
// The pane's items: its complete child list in DB order, sub-components left out.
std::vector<DBHandle> Items(DBHandle pane);
// A parent of class Dialog, Layout or ScrolledLayout embeds the pane.
bool Embedding(DBHandle parent);
bool Embedded(DBHandle pane);
bool Managed(DBHandle component);
bool Realized(DBHandle pane);
Parts* PartsOf(DBHandle pane);
bool IsContainerItem(DBHandle item);
// 0 for an item of a private class, else its Visible (1 without one).
int ItemVisible(DBHandle item);
// The toolkit's command revision, 0 when none is bound.
int CommandRevision();
// Brackets a batch of item command updates: the update palette is saved and cleared, and at the end
// the component update is ended and the palette restored. Only the outermost bracket does this, so
// that nested batches (a posting that measures and asks for the sensitivity) close it once.
class CommandUpdateBracket {
public:
    CommandUpdateBracket();
    ~CommandUpdateBracket();
    CommandUpdateBracket(const CommandUpdateBracket&) = delete;
    CommandUpdateBracket& operator=(const CommandUpdateBracket&) = delete;

private:
    bool opened_ = false;
    uint32_t saved_ = 0;
};
// The integers of an int-array attribute.
std::vector<int32_t> IntArray(DBHandle component, int attribute);
void SetIntArray(DBHandle component, int attribute, const std::vector<int32_t>& values);
// The pane's _Rectangle {x, y, width, height}: a block the pane owns (made on the first write, freed
// with the pane), so that what writers leave there outlives their own variables. Main thread only.
void SetRectangle(DBHandle pane, int32_t x, int32_t y, int32_t width, int32_t height);
void FreeRectangle(DBHandle pane);
int Message(int level, const char* format, ...);
// Whether a queued action of a component inside an open menu closes the menu before it runs: never
// SELECT on a cascade button, always the empty action, else as the component's class answers.
bool ActionDismissesMenus(DBHandle component, int action);
// Whether the style shows an insensitive menu item highlighted (it has a change of look from the
// menu item's Disabled state to its HotChecked one): the arrow keys then stop on such items.
bool InsensitiveItemTakesHighlight(int style);
// A gallery: GalleryEventHandling set, or a Layout as the first child.
bool IsGallery(DBHandle pane);
// True when the component is the ancestor or lies below it (parent keys).
bool Contains(DBHandle ancestor, DBHandle component);
// Hands a dismissing press at the screen point on to the window under it.
void ReplayPress(const uiEvent* event, int x, int y);

// Frame margins {left, top, right, bottom} of the style's menu frame (none when not Decorated).
void FrameMargins(DBHandle pane, int32_t margins[4]);
// Whether a screen point lies in the pane's window and, when Decorated, in its frame's shape.
bool InsideWindow(DBHandle pane, int x, int y);
// The content rectangle of the pane at its current size, relative to its outer view.
ui_krn_rect ContentRect(DBHandle pane);

// Items, sensitivity and command update.
int FamilyChanged(DBHandle pane);
int FamilyDestroy(DBHandle pane);
void RefreshSensitivity(DBHandle pane);
int ComputeSensitive(DBHandle pane);
int SetSensitive(DBHandle pane);
int ChildChanged(DBHandle pane, DBHandle child);
// The item operations; true when the operation is one of them, with its answer.
bool ItemOperation(DBHandle pane, int operation, ui_krn_args* args, int* result);

// Measuring, placing, scrolling, drawing.
int GetComponentSize(DBHandle pane, ui_krn_size* size, ui_krn_size* minimum, int update, int reset);
int MenuResize(DBHandle pane, int x, int y, int width, int height, int posting);
int ItemShow(DBHandle pane, int index);
int ChildResized(DBHandle pane, DBHandle child);
int ChildMinResized(DBHandle pane, DBHandle child);
int SetComponentSize(DBHandle pane, int width, int height);
int DrawBackground(DBHandle parent, DBHandle child, const ui_krn_rect* area, void* target,
                   const ui_krn_point* offset, void* paint);
int DrawForeground(DBHandle pane, void* target, void* paint);
// Paints the outer (frame) or content view of a pane.
void PaintView(DBHandle pane, uiView* view, void* gc, bool outer);

// Native parts, posting, grab and closing.
int Realize(DBHandle pane);
// The native resize: places and shows the window (popup) or the content view (embedded).
int NativeResize(DBHandle pane, const ui_krn_rect& rect, int posting);
void Unrealize(DBHandle pane);
void NativeAttributeChanged(DBHandle pane, int attribute);
int DelayedPopup(DBHandle pane, int with_actions);
int Popup(DBHandle pane);
int Close(DBHandle pane);
int CloseWithNotification(DBHandle pane);
void Dismiss(DBHandle pane);
int Unmanage(DBHandle pane);
void TrackOff(DBHandle pane);
int GetScreenRect(DBHandle pane, ui_krn_rect* rect);
int SetPosition(DBHandle pane, int x, int y, int anchor);
int SetLocation(DBHandle pane, const ui_krn_point* point, const ui_krn_rect* rect);
int AcceleratorSlot(DBHandle pane, int key);
// A key given to a posted pane.
void RouteKey(DBHandle pane, uint32_t key);

// Selection, keys and mnemonics.
int Selection(DBHandle pane, int on, int* accepted, int x, int y, int flag);
int Activate(DBHandle pane, uint32_t key);
int Keypress(DBHandle pane, uint32_t key, int* answer);
int PointerTrack(DBHandle pane, int x, int y, int* inside, int* over, int press);
int FindKey(DBHandle pane, uint32_t key, int* found, int* container, int* several);

} // namespace menu_pane
