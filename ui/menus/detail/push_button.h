// What the PushButton class's files share: the button's view record, its part and look, and the
// event handler through which pointer, key and menu input reach its actions.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/native/views.h"
#include "ui/native/text/composite_label.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <initializer_list>

namespace push_button {

// The class's own attribute.
enum : int32_t { k_InCallback = 600 };

// The pointer bits of the view.
enum : uint32_t { kInside = 1, kPressed = 2 };

struct View : uiView {
    uint32_t pointer = 0;
    // The key that pressed the button from the keyboard, 0 for none.
    uint32_t pressing_key = 0;
};

int Int(DBHandle button, int attribute);
// The letter after the first single ampersand of the label, upper-cased; 0 for none.
uint32_t Mnemonic(const char16_t* label);
const char16_t* Text(DBHandle button, int attribute);
View* ViewOf(DBHandle button);
bool InMenu(DBHandle button);
bool IsDefaultButton(DBHandle button);
// A CheckButton shares the push button's view, label and events; it adds a value that activation toggles.
bool IsCheckButton(DBHandle button);
// How many values the look drawn last holds in _StyleStates: a check button's starts with its value
// and mixed state.
int LookCount(DBHandle button);
// The draw_foreground method of the button classes.
int DrawForeground(DBHandle button, void* target, void* paint);
// The check button's value one step on: 0 -> 1 -> 0, or 0 -> 1 -> 2 -> 0 with 3State; mixed -> 1.
void Toggle(DBHandle button);

// The style part of the button (title-bar parts for SystemFunction, else menu, default, tool or
// push button).
int PartOf(DBHandle button);
// The FlyOutButton whose (non-virtual) tool bar holds the button, null for none.
DBHandle FlyOutOf(DBHandle button);
// Fills the label for a look; answers the label flags.
uint32_t FillLabel(DBHandle button, uiCompositeLabel* label, int highlight, int sensitive, int in_callback,
                   uint32_t focus, uint32_t pointer);

// The inherited background painter behind the button's rectangle in its own coordinates.
void DrawInheritedBackground(DBHandle button, void* gc, const uiRect& area);

// The event handler: 0 or 1 as the class's rules give (1: repaint).
// ARM with the pointer's press event first offers the press to a link of an HTML label.
int Event(DBHandle button, int action, uint32_t time = 0, uint32_t state = 0, const uiEvent* pointer = nullptr);
// ARM, DISARM and SELECT without a pointer position: mnemonics, accelerators, menu activation.
void ActivationSequence(DBHandle button);

// Fills the method slots a check button shares with the push button (sizes, placement, shortcuts,
// operations, focus); the inherited methods are saved first.
void ShareMethods(ui_creation_methods* creation, ui_inst_methods* methods);
// ENTER or EXIT as the highlight comes or goes, when the button has it and takes input.
void HighlightChanged(DBHandle button);
// After a KEY action: Tab moves the focus, other keys go to the dialog.
void KeyDone(DBHandle button, int flag);
// A Tab (Shift+Tab backward) from the button: offered to the owners' move_focus first, then the
// focus moves on to the next (previous) component as from any other.
void TabKey(DBHandle button, uint32_t key);
// The generic modify with the push button's steps around a class's own validate step; the old
// mnemonic of a changing label leaves the shortcut table first.
int Modify(DBHandle button, int attribute, intptr_t value, int count,
           int (*validate)(DBHandle, int, intptr_t, int));
// In a menu: the menu font class, and the given default text colour and the window background
// become the menu's.
void UseMenuLook(DBHandle button, int32_t text_colour);
// Creation: WidthGroup 0 becomes the dialog's standard-width group where UseStandardWidth asks for it.
void JoinStandardWidth(DBHandle button);
// Destruction: the accelerator and the shown mnemonic leave the shortcut table.
void RemoveShortcuts(DBHandle button);
// Creation: the given cursors, the symbol images and the given images are loaded with the device's
// search id. Unset and empty names are skipped. A menu pane loads its own the same way.
void PreloadImages(DBHandle component, std::initializer_list<int> cursors, std::initializer_list<int> images);
// The same, the component counting itself among the users of the given cursors and images.
void LoadImageUsers(DBHandle component, std::initializer_list<int> cursors, std::initializer_list<int> images);
// Destruction: the component lets go of the named cursors and images it counted itself in for; each
// goes with its last user.
void DropImages(DBHandle component, std::initializer_list<int> images);
// Lets go of the component's SymbolImages that LoadImageUsers counted it among the users of.
void DropSymbolImages(DBHandle component);

// The button's view on the screen; false when it is not realized.
bool ScreenRect(DBHandle button, int* x, int* y, int* width, int* height);
// Activation inside a menu: the menu's _Rectangle becomes the button's screen rectangle and the
// menu-command sound plays.
void MenuFeedback(DBHandle button);
// A key a menu hands its item: Left, Right and Return give 1; Up and Down toggle the highlight,
// kept (1) only where it can show.
int MenuItemKey(DBHandle button, uint32_t key, int* result);
// Tutorial replay of a recorded action; `handled` false leaves it to the inherited operation.
int ReplayAction(DBHandle button, int action, int value, bool* handled);
// The size of a text as the button's label would show it; -1 without both arguments.
int StringSize(DBHandle button, const char16_t* text, ui_krn_size* size);
// After a content change: the preferred size when it differs, only for Resizeable unless forced.
void SizeUpdate(DBHandle button, bool forced);
// set_font: a new font resizes and repaints a managed button.
int SetFont(DBHandle button, const char* face, int32_t style, double points);
// The Bitmap's animation repaints a realized, visible and sensitive button on each frame.
void WatchAnimation(DBHandle button);
void StopAnimation(DBHandle button);
bool WatchesAnimation(DBHandle button);

// The native layer: creation, attribute changes, destruction, placement.
int CreateParts(DBHandle button);
// The button's one view with the given handlers under its parent's nursery, in _ClassParts (three
// references); a cascade button shares it with its own handlers.
int CreateView(DBHandle button, const uiViewClass& view_class);
void AttributeChanged(DBHandle button, int attribute);
void DestroyParts(DBHandle button);
int Place(DBHandle button, int x, int y, int width, int height);
void Redraw(DBHandle button);

} // namespace push_button
