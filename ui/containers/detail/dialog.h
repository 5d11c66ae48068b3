// What the Dialog's own files share: its attribute ids, the system-dependent operations of the display
// level, the superclass methods it passes unhandled cases to, and a few questions on a dialog.
#pragma once

#include "ui/kernel/attr_store.h"
#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// Ids 600 to 775 belong to the class; the kernel keeps their names.
namespace dialog {
enum : int32_t {
    k_InsideScreenHorz = 600,
    k_InsideScreenVert = 601,
    k_HaveChildResized = 602,
    k_ProgResize = 603,
    k_Focused = 604,
    k_DelayedSelect = 605,
    k_IssuedSelect = 606,
    k_RegisteredSelect = 607,
    k_StdButtonCnt = 617,
    k_MenubarOffset = 618,
    k_ScreenRectX = 619,
    k_ScreenRectY = 620,
    k_ScreenRectWidth = 621,
    k_ScreenRectHeight = 622,
    k_FrameStyleID = 623,
    k_FrameMargins = 624,
    k_NaturalWidth = 625,
    k_NaturalHeight = 626,
    k_DockedParent = 627,
    k_DialogXOffset = 628,
    k_DialogYOffset = 629,
    k_StdSeparator = 648,
    k_DependentData = 680,
    k_SystemFunctions = 696,
    k_DialogRect = 697,
    k_DialogClientRect = 698,
    k_DialogGroupWidths = 699,
    k_DialogGroupHeights = 700,
};
// Values the native layer stores in _Minimized (a one-byte attribute) while it minimizes or restores
// the window itself, so that its callbacks know the change was the program's.
inline constexpr int32_t kMinimizingByProgram = 2;
inline constexpr int32_t kRestoringByProgram = 3;

inline constexpr int32_t kUnsetPosition = -32768;
inline constexpr int32_t kUnset = -1;

// Operations the Dialog code asks of dialogs and buttons.
inline constexpr int kRaiseDialogOp = 2009;
inline constexpr int kActivateDialogOp = 2010;
inline constexpr int kIconifyDialogOp = 2011;
inline constexpr int kRestoreDialogOp = 2012;
inline constexpr int kDependentInfoOp = 2092;
inline constexpr int kSystemFunctionOp = 2449;
inline constexpr int kRaiseDialogAfterOp = 2119;
inline constexpr int kActivateAppOp = 2120;
inline constexpr int kRedrawButtonOp = 2142;

inline int32_t Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}
inline void Set(DBHandle component, int attribute, intptr_t value) {
    _ui_attr_modify(component, attribute, value, 0);
}
inline const char* Text(DBHandle component, int attribute) {
    return static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
}
} // namespace dialog

// The ten operations that touch the window system, one table per display level.
struct ui_dialog_sysdep {
    int (*modify)(DBHandle dialog, int attribute);
    int (*create)(DBHandle dialog);
    int (*do_operation)(DBHandle dialog, int operation, ui_krn_args* arguments);
    int (*update)(DBHandle dialog, int geometry_only);
    int (*hide)(DBHandle dialog);
    int (*destroy)(DBHandle dialog);
    int (*allow_event)(DBHandle dialog, void* event);
    int (*set_min_size)(DBHandle dialog);
    int (*refresh_colors)(DBHandle dialog);
    int (*set_focus)(DBHandle dialog);
};
// The table of the running display level: level 0 has no display.
const ui_dialog_sysdep& _ui_dialog_sysdep();
// Puts a table in place of the running level's (null: the level's own again), for tests of what the
// class does when the window system fails; the table in place before.
const ui_dialog_sysdep* _ui_dialog_replace_sysdep(const ui_dialog_sysdep* table);
const ui_dialog_sysdep& _ui_dialog_sysdep_display();

// The superclass's methods, kept when the class was set up.
const ui_inst_methods& _ui_dialog_super();

// Questions on a dialog: 1 or 0.
int _ui_dialog_is_top_level(DBHandle dialog);
int _ui_dialog_is_embedded(DBHandle dialog);
int _ui_dialog_is_docked(DBHandle dialog);
int _ui_dialog_is_realized(DBHandle dialog);
// 1 for the class ids of buttons a dialog may press as its default: PushButton, StdButton, CascadeButton.
int _ui_dialog_is_button_class(DBHandle component);
// The pointer goes to the middle of the default button when the user asked for that.
void _ui_dialog_snap_pointer(DBHandle dialog);
// The main view of a realized dialog (a uiView), null before realization.
void* _ui_dialog_main_view(DBHandle dialog);

// The Dialog's methods of attribute changes.
int dialog_modify(DBHandle dialog, int attribute, intptr_t value, int count);
int dialog_validate(DBHandle dialog, int attribute, intptr_t value, int count);
int dialog_pre_modify(DBHandle dialog, int attribute, intptr_t value, int count);
int dialog_post_modify(DBHandle dialog, int attribute);
int dialog_inquire(DBHandle dialog, int attribute, void* value, int* count);

// The name of the component, "?" for none.
const char* _ui_dialog_name(DBHandle component);

// The draw_foreground slot: the dialog's background and frame, then each shown child at its place.
int dialog_draw_foreground(DBHandle dialog, void* target, void* paint);

// A press on a window that is not active: 1 when it acts, 0 when it is swallowed. A press on the
// frame of a dialog that takes no first mouse only activates it and owes its SELECT.
struct uiEvent;
int _ui_dialog_first_mouse(DBHandle dialog, const uiEvent* event);
// The owed SELECT of a dialog activated by a press on its frame: queued once when the press ends, run
// from the main-thread queue.
void _ui_dialog_issue_delayed_select(DBHandle dialog);
int _ui_dialog_delayed_select(void* data, void*);
// Takes a queued owed SELECT off the main-thread queue; 1 while a SELECT is owed and not yet issued.
void _ui_dialog_cancel_delayed_select(DBHandle dialog);
int _ui_dialog_select_owed(DBHandle dialog);

// The window's icons: the first loadable Bitmap (TitleBarImage for the small one) of the dialog and
// its _Parent chain, then the built-in ones; none where nothing loads.
void _ui_dialog_get_icons(DBHandle dialog, DBHandle* large, DBHandle* small);

// Closes the open menus of the dialog, from the top of the active menu stack down.
void _ui_dialog_close_menus(DBHandle dialog);
