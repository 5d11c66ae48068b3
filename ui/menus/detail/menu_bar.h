// Shared between the menu bar's files: its own attribute ids and the item-list helpers.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>

#include <string>
#include <vector>

struct uiView;
class ui_krn_args;

namespace menu_bar {

enum : int {
    k_MenuBarAnimated = 600,
    k_WasResized = 601,
    k_AppMenuBar = 602,
    k_ItemWidth = 696,
    // 697 here, not the pane's 698: the names of class attributes resolve per class.
    k_ItemHeight = 697,
};

std::vector<std::string> Strings(DBHandle bar, int attribute);
int StoreStrings(DBHandle bar, int attribute, const std::vector<std::string>& values);
// VisibleNames when it holds a name, otherwise Names.
std::vector<std::string> ItemList(DBHandle bar);

constexpr int kMenuTextColour = 25;

// The titles laid out for a width (negative: unbounded, one row): the needed size, the narrowest
// width that still shows the widest title, and each title's rectangle inside the bar.
struct BarLayout {
    int width = 0;
    int height = 0;
    int min_width = 0;
    std::vector<ui_krn_rect> items;
};
// _ItemWidth and _ItemHeight of every title, measured in the Normal state.
void MeasureItems(DBHandle bar);
BarLayout LayOut(DBHandle bar, int width, int height);
// The bar is sensitive and the name is among SelectableNames (or that list is empty).
bool Selectable(DBHandle bar, const std::string& name);

// The views: made at the first placement; the native side of an attribute change.
int Resize(DBHandle bar, int x, int y, int width, int height);
int Unrealize(DBHandle bar);
// The views placed again at the bar's current place, for its titles as they are now.
void LayOutAgain(DBHandle bar);
void Repaint(DBHandle bar);
void RepaintItem(DBHandle bar, int index);
void NativeChanged(DBHandle bar, int attribute);
int DrawForeground(DBHandle bar, void* target, void* paint);
uiView* MainView(DBHandle bar);
// A title's rectangle on the screen; false when the bar has no views.
bool ItemScreenRect(DBHandle bar, int index, ui_krn_rect* rect);
// A title's view rectangle in the bar (zeros and false for none), and the title under a point of the
// bar (-1 for none).
bool ItemRect(DBHandle bar, int index, ui_krn_rect* rect);
int ItemAt(DBHandle bar, int x, int y);
// The selectable title under the screen point, -1 for none.
int ItemAtScreen(DBHandle bar, int x, int y);
// The pointer's screen position, in place of an event's window point.
void ScreenPoint(int* x, int* y);
// The main view takes the keyboard focus and the pointer grab; gives the grab back.
void TakeFocus(DBHandle bar);
void ReleaseGrab(DBHandle bar);
// A drag over the bar: the title under the bar point becomes the entered and drop title.
int DragOver(DBHandle bar, int x, int y, int* over);

// HelpText becomes the title's ItemHelpText when it has one.
void ItemHelp(DBHandle bar, int index);

// Tutorial playback: a recorded action shown on the bar (kNotReplayed for one the class leaves to
// its superclass), a recorded SELECT line read and shown, and menu_popup with the pointer moved and
// the pause waited there.
constexpr int kNotReplayed = -2;
int ReplayAction(DBHandle bar, ui_krn_args* args);
// The names of a SELECT line's data; false when they cannot be read.
bool ReadSelectedNames(const char16_t* data, std::vector<std::string>* names);
int ReadTutorialSelect(DBHandle bar, const char16_t* data);
int PopupItem(DBHandle bar, const char* name);

// Selection, posting, closing and input.
// The selection's validation for one name (the class's rules); 0 or -1.
int ValidateSelectionOf(DBHandle bar, const std::string& name);
int SelectItem(DBHandle bar, int index);
// The step after _SelectedNames changed: the pane posted, or the bar closed when it emptied.
int SelectionChanged(DBHandle bar);
int CloseBar(DBHandle bar);
int Accelerator(DBHandle bar);
int Mnemonic(DBHandle bar, uint32_t key);
// 1 when the key was taken.
int KeyPress(DBHandle bar, uint32_t key);
int Keyboard(DBHandle bar, uint32_t key);
void PressItem(DBHandle bar, int index);
void MainPress(DBHandle bar, int x, int y);
void MainMotion(DBHandle bar, int x, int y);
void MainRelease(DBHandle bar, int x, int y);
void OtherPress(DBHandle bar, int x, int y);
// A right press: the context menu of what lies under it, or the bar closes off its menus.
void RightPress(DBHandle bar, int x, int y);
void GrabLost(DBHandle bar);
int MouseWheel(DBHandle bar, intptr_t word1, intptr_t word2, intptr_t flags, intptr_t count);
// The module's records that name the bar are dropped.
void Forget(DBHandle bar);

} // namespace menu_bar
