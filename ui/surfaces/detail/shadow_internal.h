// What the Shadow's files share: its attribute ids, its class parts and view, the rows of its
// window-system operations, the state all Shadows of the process share, and the routines one file
// offers the others.
#pragma once

#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>

namespace shadow {

enum : int32_t {
    k_Target = 616,
    k_TargetX = 617,
    k_Targety = 618,
    k_ResizeMark = 619,
    k_DependentData = 680,
    k_TargetInfo = 728,
};

enum : int32_t { kBandNone = 0, kBandRubber = 1, kBandMove = 2, kBandSizing = 3 };

// A `_Rectangle` field that holds nothing yet.
inline constexpr int32_t kUnsetField = -32768;

// `_ClassParts` of a Shadow: its view, a reserved word, and a counted reference to the view it lies over.
struct ShadowParts {
    uiView* view;
    intptr_t reserved;
    uiView* associate_view;
};

// The Shadow's view: the view layer's record (whose `component` is the back reference), then whether it
// was made inside the associate's own overlay view rather than laid over it as a sibling.
struct ShadowView : uiView {
    int32_t embedded = 0;
    // The help bubble follows this Shadow: it hears a leave before the view goes.
    int32_t in_help = 0;
};

// One row of window-system operations per class level; an empty entry is skipped.
struct SysdepOps {
    int (*create)(DBHandle parent, DBHandle shadow, const char* name);
    int (*destroy)(DBHandle shadow);
    int (*modify)(DBHandle shadow, int attribute);
    int (*set_geometry)(DBHandle shadow);
    int (*do_operation)(DBHandle shadow, int operation);
};

const SysdepOps* sysdep_level(int level);
// The row of the current class level.
const SysdepOps& sysdep();

// The state all Shadows share; main thread only, as all input is.
struct Shared {
    DBHandle banding = DB_NULL_HANDLE;     // the Shadow whose move runs
    DBHandle last_target = DB_NULL_HANDLE; // the target the last motion reported
    void* click_timer = nullptr;           // the pending double-click timer
    DBHandle last_shadow = DB_NULL_HANDLE; // the Shadow and action of the last single click
    int last_action = 0;
};
Shared& shared();

// Small helpers over the attribute store.
bool Live(DBHandle component);
int Int(DBHandle component, int attribute);
DBHandle Handle(DBHandle component, int attribute);
std::string Path(DBHandle component);
ShadowParts* PartsOf(DBHandle shadow);
ShadowView* ViewOf(DBHandle shadow);
int32_t* RectangleOf(DBHandle shadow);
// A value through the class's own modify, as a change from outside would arrive.
int ClassModify(DBHandle shadow, int attribute, intptr_t value);
bool Realized(DBHandle component);
// The component's top-left corner on the screen, (0, 0) when it shows nowhere.
void ScreenCorner(DBHandle component, int* x, int* y);

// The trail form of the target (shadow_class.cpp).
int _ui_shadow_set_target_info(DBHandle shadow);
int _ui_shadow_target_from_info(DBHandle shadow);

// Pointer input, the move gesture and the bands (shadow_input.cpp).
void _ui_shadow_view_handlers(uiViewClass* view_class);
// The resize handle under the point on a Shadow of w x h; stored in `_ResizeMark`. 0 or -1.
int _ui_shadow_set_resize_mark(DBHandle shadow, int x, int y, int32_t w, int32_t h);
int _ui_shadow_start_move(DBHandle shadow);
int _ui_shadow_end_move(DBHandle shadow, char** dialog_name, char** component_name, int32_t* rectangle,
                        int32_t* point);
// The window-system reaction to a new `_Banding` value.
int _ui_shadow_banding_changed(DBHandle shadow);
// Ends the band of a Shadow that goes away; -1 when `_Banding` could not be reset.
int _ui_shadow_forget_band(DBHandle shadow, const char* caller);
// Drops what the shared state holds of a Shadow that goes away.
void _ui_shadow_forget(DBHandle shadow);

} // namespace shadow
