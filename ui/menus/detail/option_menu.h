// What the OptionMenu class's files share: the sub-component positions and value helpers, the
// drop-down's state and keys of the class file, and the sizes, views, drop-down window and pointer of
// the view file.
#pragma once

#include "ui/kernel/args.h"
#include "ui/kernel/methods.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

namespace option_menu {

enum SubComponent : int { kInput = 0, kDisplayList = 1, kPopupList = 2 };
enum : int32_t { k_InCallback = 600, k_HasSelectedImage = 601, k_SelectedImageWidth = 616 };
constexpr int kSingleSelect = 1;
constexpr int kBrowseSelect = 2;
// An image size stored after it was taken from the image carries this mark.
constexpr int kComputedMark = 65536;
constexpr int kAutomaticSize = -32768;

int Int(DBHandle menu, int attribute);
void Set(DBHandle menu, int attribute, intptr_t value);
const char* Path(DBHandle menu);
int Count(DBHandle menu, int attribute);
int ItemCount(DBHandle menu);
DBHandle Sub(DBHandle menu, int position);
std::vector<std::string> Strings(DBHandle menu, int attribute);
std::vector<std::u16string> WideStrings(DBHandle menu, int attribute);
std::vector<int32_t> Ints(DBHandle menu, int attribute);
void StoreStrings(DBHandle menu, int attribute, const std::vector<std::string>& list);
void ResetHelpText(DBHandle menu);
// The popup list's one selected name as an item position; -1 without exactly one.
int PopupSelection(DBHandle menu);
// The post-modify rules of the class for an attribute already stored.
int PostModify(DBHandle menu, int attribute);
void RefreshCompletion(DBHandle menu);

// Opens (1), closes (0) or toggles (-1) the drop-down; -1 when not Sensitive.
int SetShown(DBHandle menu, int wanted, bool animate);
void RestoreSelection(DBHandle menu);
// A key for the component; true when it was consumed.
bool Keyboard(DBHandle menu, uint32_t key, int step);
// The first selectable label equal to the typed text becomes the selection; true when one did.
bool CompleteMatch(DBHandle menu);
// The handlers of the sub-components' actions, registered once they exist.
void RegisterSubActions(DBHandle menu);
int Mnemonic(DBHandle menu, int key);
// The item, group, font and drop-down place operations; *handled false for any other.
int ItemOperation(DBHandle menu, int operation, ui_krn_args* args, bool* handled);
void DeclareItemOperations(DBHandle class_key);
// Typed values: Strings, Integers or Doubles as the items, the current value and its text.
bool IsTyped(DBHandle menu);
int32_t ClampInteger(DBHandle menu, int32_t value);
double ClampDouble(DBHandle menu, double value);
std::string FormatInteger(DBHandle menu, int32_t value);
std::string FormatDouble(DBHandle menu, double value);
// Reads the text (the input field's when null) into the current value; _ValueChanged = 0.
void ParseValue(DBHandle menu, const std::u16string* text);
// The item equal to the current value becomes the selection (through the modify with notify), else the
// value's text is shown.
void SyncValue(DBHandle menu, bool notify);
void RebuildItems(DBHandle menu);
// The chosen item's image becomes Bitmap, the menu's use of the images moving with it.
void ShowBitmap(DBHandle menu, const std::string& image);
// 0 accepted, -1 refused (after its message).
int TypedValidate(DBHandle menu, int attribute, intptr_t value, int count);
// True when the attribute was a typed-value one.
bool TypedPostModify(DBHandle menu, int attribute);
void TypedBeforeInquire(DBHandle menu, int attribute);
void TypedResourceChecks(DBHandle menu);
int TypedOperation(DBHandle menu, int operation, ui_krn_args* args, bool* handled);
void DeclareTypedOperations(DBHandle class_key);
// The trail writer and reader slots, over the ones the class found.
void InstallTrailMethods(ui_inst_methods* methods);

// The three views of a realized menu, kept in _ClassParts.
struct ButtonView : uiView {
    uint32_t bits = 0; // hover 1, pressed 2
};
struct Parts {
    uiView* frame = nullptr;
    ButtonView* button = nullptr;
    uiView* popup = nullptr;
    // The inner view of the drop-down the pointer is over, for the synthetic crossings.
    uiView* entered = nullptr;
};
Parts* PartsOf(DBHandle menu);
// The one-row list's highlight: none (2) where the frame part shows no selected background.
int DisplayHighlightStyle(DBHandle menu);
// The focus is on the menu or one of its parts.
bool HasFocus(DBHandle menu);

int GetSize(DBHandle menu, ui_krn_size* size, ui_krn_size* minimum);
// The resize rule after a change of the menu's contents or images.
void SizeChanged(DBHandle menu, bool content_change);
int Resize(DBHandle menu, int x, int y, int width, int height);
int ChildResized(DBHandle menu, DBHandle child);
int SetFocus(DBHandle menu);
int GetNursery(DBHandle menu, DBHandle child, void** nursery);
int Unrealize(DBHandle menu);
int RefreshColors(DBHandle menu, int flags);
int DrawBackground(DBHandle parent, DBHandle menu, const ui_krn_rect* area, void* target, const ui_krn_point* offset,
                   void* paint);
int DrawForeground(DBHandle menu, void* target, void* paint);
void NativeModify(DBHandle menu, int attribute);
void DestroyParts(DBHandle menu);
void StoreMargins(DBHandle menu);
// Repaints the frame and button views and redraws the one-row list.
void RefreshViews(DBHandle menu);
// The drop-down's window: made, placed, shown (animated unless a trail plays) and grabbed; or hidden
// with its grab released.
void OpenNative(DBHandle menu, bool animate);
void CloseNative(DBHandle menu);
void GrabForDropDown(DBHandle menu);
// The drop-down's screen rectangle as the placement computes it; false when not realized.
bool DropDownScreenRect(DBHandle menu, int32_t* rect);
// The component's top left on the screen; false without a view.
bool ScreenOrigin(DBHandle menu, int* x, int* y);

} // namespace option_menu
