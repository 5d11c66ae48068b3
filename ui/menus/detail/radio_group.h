// What the RadioGroup class's files share: its own attribute ids, the item questions and the user
// selection of the class file, and the sizes, views and input of the view file.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/menus/radio_group_layout.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

namespace radio_group {

enum : int32_t {
    k_ItemStyleIDs = 696,
    k_VisibleItems = 697,
    k_ItemWidth = 698,
    k_ItemHeight = 699,
    k_ItemStyleNames = 728,
};

enum ButtonStyle { kCheckStyle = 0, kToggleStyle = 1, kToolStyle = 2, kFlatStyle = 3, kLinkStyle = 4 };

// The pointer bits of an item view.
enum : uint32_t { kHovered = 1, kPressedBit = 2 };

struct ItemView : uiView {
    int index = 0;
    uint32_t pointer = 0;
    uint32_t pressing_key = 0;
};

int Int(DBHandle group, int attribute);
void Set(DBHandle group, int attribute, intptr_t value);
std::vector<std::string> Strings(DBHandle group, int attribute);
std::vector<int32_t> Ints(DBHandle group, int attribute);
int ItemCount(DBHandle group);
bool InMenu(DBHandle group);
bool Visible(DBHandle group, int item);
bool Selectable(DBHandle group, int item);
// The position of the first selected name, -1 for none.
int SelectedIndex(DBHandle group);
// The user's choice of an item: SELECT fires when the selection changed (or always with
// SelectCBRegardless, or when it ends the mixed-value state). The item selected before.
int UserSelect(DBHandle group, int item);
const char16_t* LabelOf(DBHandle group, int item);
// Inside a realized menu pane: the chosen item's screen rectangle goes to the pane's _Rectangle and
// the menu-command sound plays.
void RecordMenuChoice(DBHandle group, int item);
// The background the kernel's base class draws under the group (its colour, else its parent's) into
// the paint context, with the group's origin at the point.
int SuperDrawBackground(DBHandle group, const ui_krn_rect* area, const ui_krn_point* group_origin, void* paint);
// HelpText becomes the item's entry of ItemHelpText, when it has one.
void HelpFollows(DBHandle group, int item);

// Sizes and rectangles.
Lines LinesOf(DBHandle group);
// Computes and stores the cell sizes; false without items.
bool ComputeCells(DBHandle group);
// The item rectangles for the group's size; empty when the cell sizes were never computed.
std::vector<Rect> ItemRects(DBHandle group, int width, int height);
// The item at a point in group coordinates: -1 for none, or with nearest the nearest visible item.
int ItemAt(DBHandle group, int x, int y, bool nearest);
int GetSize(DBHandle group, ui_krn_size* size, ui_krn_size* minimum);
// The group's size after a change of its items: the parent hears of it.
void SizeChanged(DBHandle group);

// Views.
int Resize(DBHandle group, int x, int y, int width, int height);
int Unrealize(DBHandle group);
void NativeUpdate(DBHandle group, int attribute);
void RepaintItem(DBHandle group, int item);
int SetFocus(DBHandle group);
int DrawForeground(DBHandle group, void* target, void* paint);
// The size the label of the first item needs with the image (its image box) or the text in place of
// its own; 0.
int MeasureLabel(DBHandle group, const char* image, const char16_t* text, ui_krn_size* out);

// Keyboard: the focus step over the selectable visible items; the mnemonics and accelerators.
int FocusStep(DBHandle group, int from, bool forward);
void RegisterShortcuts(DBHandle group, bool on);
int Mnemonic(DBHandle group, int key);
int Accelerator(DBHandle group, int key);
int MoveFocus(DBHandle group, DBHandle from, int key);

} // namespace radio_group
