// What the CascadeButton class's files share: its own attribute ids, the menu it posts, the posting,
// closing and key steps, and the view, size and look of its main and arrow parts.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>

struct uiEvent;

namespace cascade_button {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
enum : int32_t {
    k_CascadeAnimated = 600,
    k_CascadeAllowReplay = 601,
    k_CascadeGalleryGrab = 602,
    k_CascadeActivating = 603,
    k_CascadeButtonPressed = 604,
    k_CascadeForceOpen = 605,
    k_InCallback = 606,
    k_CascadeArrowSize = 616,
    k_CascadeArrowPart = 617,
    k_CascadeStatus = 618,
};

enum : int32_t { kCheckStyle = 0, kToggleStyle = 1, kToolStyle = 2, kFlatStyle = 3 };
// LabelAlignment and CascadeDirection codes.
enum : int32_t { kLeft = 0, kRight = 1, kCenter = 2, kTop = 3, kBottom = 4 };
enum : int32_t { kTopMiddle = 2, kMiddleLeft = 4, kMiddleMiddle = 5, kMiddleRight = 6, kBottomMiddle = 8 };

int Int(DBHandle button, int attribute);
void Set(DBHandle button, int attribute, intptr_t value);
const char* Path(DBHandle button);
bool Valid(DBHandle component);
// The button's menu (_ChildMenuID), null when none or gone.
DBHandle Menu(DBHandle button);
// The menu is managed and its logical parent is the button.
bool PostedFrom(DBHandle button);
bool InMenu(DBHandle button);
bool Realized(DBHandle button);
// AllowActivate with an arrow part of its own.
bool Split(DBHandle button);
// The menu part's sensitivity.
int MenuSensitivity(DBHandle button);
// The button's rectangle on the screen; false when it has no view.
bool ScreenRect(DBHandle button, int* x, int* y, int* width, int* height);

// Posting and closing.
int MenuSelect(DBHandle button, int select, int* enabled, int x, int y, int use_point, int delay);
int PostMenu(DBHandle button, DBHandle menu);
int PlaceMenu(DBHandle button, DBHandle menu, int animate, int rect[4]);
int Close(DBHandle button, int notify);
int Unpost(DBHandle button, DBHandle menu);
int CompletePost(DBHandle button, uint32_t key);
int MenuPopup(DBHandle button);
// A gallery menu takes the keys on: its first entry gets the focus. False when the menu is no gallery.
bool FocusGalleryEntry(DBHandle button);
int MenuKeypress(DBHandle button, DBHandle menu, uint32_t key, int* answer, int* posted);
int Key(DBHandle button, uint32_t key);
void Activate(DBHandle button);
int ActivateHighlighted(DBHandle button);
// The pointer events of the view: press (SELECT), release (LBUTTON_DISARM), enter and leave.
int Press(DBHandle button, int x, int y, uint32_t time);
int Release(DBHandle button, int x, int y);
// The results of these three: 1 when the view is to repaint.
int Hover(DBHandle button, int enter, int x, int y);
// Motion over a split button: a change of hovered part (1 main, 7 arrow).
int TriggerHighlight(DBHandle button, int x, int y);
// Whether the look of the button changes for a state (1 main part hovered, 7 arrow hovered, 3 focused).
int RedrawDecision(DBHandle button, int state);
// The focus coming (in) or going: a button without keyboard input remembers the focus it took over;
// 1 when the view is to repaint.
int FocusMoved(DBHandle button, int in);
// HelpText follows the hovered part: CascadeHelpText over the arrow, else DefaultHelpText.
void SwitchHelp(DBHandle button, int part);
// While the button holds the grab (screen points): a press with the component under it, motion
// (*over: the pointer counts as over the menu; 1 when a drag started), the release while the menu is
// posted (*taken: the menu took it), the close (dismissed: by a press at the point), a drag over the
// active menus, the grab's loss, and the gallery's press.
int GrabbedPress(DBHandle button, DBHandle under, int x, int y, uint32_t time);
int Move(DBHandle button, int x, int y, int* over);
int PostedRelease(DBHandle button, int x, int y, int* taken);
int CloseEvent(DBHandle button, int dismissed, int x, int y);
void DragOver(DBHandle button, int x, int y);
void GrabRemoved(DBHandle button);
int GalleryArm(DBHandle button, int x, int y, uint32_t time);
// A right press (RBUTTON_ARM) with the component under the pointer: the button's own popup menu
// while its menu is not posted, else that component's, whose CLOSE comes back as RBUTTON_DISARM
// (RightDisarm: the button is deselected at once when actions wait or its menu is still posted).
int RightArm(DBHandle button, DBHandle component);
void RightDisarm(DBHandle button);
// The screen point lies on an active menu's window.
bool OnActiveMenu(int x, int y);
// The component lies inside the button's menu (through the menu's logical parent).
bool InsideMenuOf(DBHandle component, DBHandle button);
// Whether a cascade button under the screen point takes over from this one (click: by a press), and
// which; 0 or 1.
int HoverTarget(DBHandle button, DBHandle* target, int click, int x, int y);
// The pointer lies in the posted menu: a close waiting for this button is called off.
void KeepPosted(DBHandle button);
// The timers and records of the module that name the button are dropped.
void Forget(DBHandle button);
// 1 while the show timer waits to post the button's menu.
bool ShowTimerFor(DBHandle button);
// Hides the button with a menu that shows nothing; 0 or -1.
int SetHidden(DBHandle button);

// While the button holds the grab, a queued action of a component inside its menu that dismisses
// menus closes the menu before it runs.
void WatchQueue(DBHandle button, int on);

// The native parts and the look.
int CreateParts(DBHandle button);
void DestroyParts(DBHandle button);
void AttributeChanged(DBHandle button, int attribute);
void SetGrab(DBHandle button, int on);
// The native event filter while a button with a gallery menu holds the grab.
int GalleryFilterEvent(const uiEvent* event, void* data);
int GetSize(DBHandle button, ui_krn_size* size, ui_krn_size* minimum);
// The main part's style part, and the arrow part's (-1 for none).
int MainPart(DBHandle button);
int ArrowPart(DBHandle button);
// The arrow part's strip within a width x height button.
ui_krn_rect ArrowRect(DBHandle button, int width, int height);
// Whether a point of the button lies in the main part of a split button.
bool InMainPart(DBHandle button, int x, int y);
int DrawForeground(DBHandle button, void* target, void* paint);
// What the superclass draws behind the button, from its corner, into the drawing context gc.
void DrawSuperBackground(DBHandle button, void* gc, int width, int height);

} // namespace cascade_button
