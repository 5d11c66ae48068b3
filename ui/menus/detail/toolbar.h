// What the ToolBar class's files share: its own attribute ids, the items and sub-components, the
// chevron container, and the sizing, layout and native parts of the view files.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/menus/toolbar_layout.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <vector>

namespace toolbar {

enum : int32_t {
    k_ToolBarCascaded = 600,
    k_ToolBarDrawShadow = 601,
    k_ToolBarBackgroundColor = 616,
    k_ToolBarWidth = 617,
    k_ToolBarHeight = 618,
};

// Positions in _SubComponents.
enum SubComponent : int { kChevronMenu = 1, kChevron = 2, kFlyOutMenu = 3, kFlyOutCascade = 4 };

enum : int {
    kToolBarHorzPart = 177,
    kToolBarHorzButtonPart = 178,
    kToolBarHorzPopupPart = 180,
    kToolBarVertPart = 181,
    kToolBarVertButtonPart = 182,
    kToolBarVertPopupPart = 184,
};

int Int(DBHandle bar, int attribute);
void Set(DBHandle bar, int attribute, intptr_t value);
const char* Path(DBHandle bar);
bool Live(DBHandle key);
bool Managed(DBHandle bar);
bool Vertical(DBHandle bar);
bool Collapsable(DBHandle bar);
DBHandle Sub(DBHandle bar, int position);
// Loads the cursor images named by Cursor, DragCursor and IllegalDragCursor through the component's
// image search, so that they are ready before the pointer needs them, and counts the component in
// as their user.
void PreloadCursors(DBHandle component);
// The component stops using the cursors it counted itself in for when it was made: each goes with
// its last user.
void DropCursors(DBHandle component);
// The kernel's child list of the bar, with or without its sub-components.
std::vector<DBHandle> KernelChildren(DBHandle bar, bool with_sub_components);
// The items without popup menus and sub-components, in DB order.
std::vector<DBHandle> Items(DBHandle bar);
// The items a layout visits: with a chevron the bar's own items, else every child, sub-components too.
std::vector<DBHandle> LayoutItems(DBHandle bar);
// Not of a private class and Visible true or unset.
bool Shown(DBHandle item);
bool HasItemVisible(DBHandle bar);
// The child named by ItemVisible, null when unset or missing.
DBHandle ItemVisibleChild(DBHandle bar);
bool InFlyOut(DBHandle bar);
// The items of the chevron container: the chevron menu's, or the chain of tool bars of PopupType 1.
std::vector<DBHandle> ChevronItems(DBHandle bar);
// The margins of the frame part (all 0 when not Decorated).
toolbar_layout::Margins MarginsOf(DBHandle bar);
int StyleOf(DBHandle bar);
int FramePart(DBHandle bar);
int GripPart(DBHandle bar);
// Menu sensitivity: the full computation, and a change told to the parent.
int ComputeMenuSensitive(DBHandle bar);
int ChildChanged(DBHandle bar, DBHandle item);
// Mnemonics of an item that leaves the bar for the chevron container, and of one that comes back.
void RemoveMnemonics(DBHandle item);
void RestoreMnemonics(DBHandle item);
// Takes the fly-out form of a bar in a menu under a FlyOutButton; the size of its cascade.
void EnterFlyOutForm(DBHandle bar, ui_krn_size* size, ui_krn_size* minimum);
void LeaveFlyOutForm(DBHandle bar);

// Sizing and layout.
int GetSize(DBHandle bar, ui_krn_size* size, ui_krn_size* minimum);
int Resize(DBHandle bar, int x, int y, int width, int height);
int ChildResized(DBHandle bar, DBHandle item);
int ChildMinResized(DBHandle bar, DBHandle item);
int AllowResize(DBHandle bar, void* request);
// The re-layout after a change of _Redraw, ItemVisible, Rows, Columns or the items.
int Relayout(DBHandle bar);

// Native parts and drawing.
bool Realized(DBHandle bar);
int CreateParts(DBHandle bar);
int DestroyParts(DBHandle bar);
int AttributeChanged(DBHandle bar, int attribute);
int PlaceParts(DBHandle bar, int x, int y, int width, int height);
void Repaint(DBHandle bar);
void* Nursery(DBHandle bar);
// Draws the bar's own background (fill, frame part) with its origin at x, y in a w x h area; false when
// the bar is transparent there and its parent must draw.
bool PaintBackground(DBHandle bar, void* gc, int x, int y, int width, int height);
int DrawForeground(DBHandle bar, void* target, void* paint);

} // namespace toolbar
