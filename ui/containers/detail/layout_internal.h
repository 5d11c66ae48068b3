// What the Layout class's files share: its own attribute ids, value helpers, the title of its group
// frame, its native view and the steps of its sizing that its operations call.
#pragma once

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/methods.h"
#include "ui/native/text/composite_label.h"
#include "ui/native/views.h"

#include <cstdint>

namespace layout {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
enum : int32_t {
    kReuse = 600,
    k_InChildResize = 601,
    k_HaveChildResized = 602,
    k_WasResized = 603,
    k_LayoutAnimated = 604,
    k_LayoutBorderOffset = 616,
    k_LabelOffset = 617,
    k_LayoutAnimationData = 680,
};

// The style part of the group frame.
inline constexpr int kGroupFramePart = 93;
// The layout's own part when nothing else names one.
inline constexpr int kDefaultPart = 94;

// Values the component does not hold read as 0 or null, silently.
inline int32_t Int(DBHandle component, int attribute) {
    return _ui_attr_int_or(component, attribute, 0);
}
inline void Set(DBHandle component, int attribute, intptr_t value) {
    _ui_attr_modify(component, attribute, value, 0);
}
inline const char16_t* Wide(DBHandle component, int attribute) {
    return _ui_krn_has_attr(component, attribute) == 1
               ? static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, attribute))
               : nullptr;
}
inline const char* Text(DBHandle component, int attribute) {
    return _ui_krn_has_attr(component, attribute) == 1
               ? static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute))
               : nullptr;
}

// The group frame's title: the composite label of Label and Bitmap and where it stands (y is 0).
struct Title {
    uiCompositeLabel label;
    uint32_t flags;
    int32_t x;
    int32_t width;
    int32_t height;
};
// True when the decorated layout shows a title; its size and place for a layout of that width.
bool GetTitle(DBHandle layout, int32_t layout_width, Title* title);
// The decoration margins {left, top, right, bottom} for the current _LabelOffset.
void DecorationMargins(DBHandle layout, int32_t* margins);
// The layout's _Font, else the toolkit's default font.
DBHandle FontOf(DBHandle layout);
// The part the layout is drawn with (Part table of SystemFunction, else _StylePartID, else 94).
int layout_style_part(DBHandle layout);
// The style index when the layout has one, 0 otherwise.
int StyleOf(DBHandle layout);

// The native level: the view, its creation, showing, geometry and reactions to attributes.
uiView* ViewOf(DBHandle layout);
int _uint_layout_create(DBHandle layout);
int NativeHide(DBHandle layout);
int NativeDestroy(DBHandle layout);
int _uint_layout_attr_changed(DBHandle layout, int attribute);
int NativeSetGeometry(DBHandle layout, int x, int y, int width, int height);
// The five system-dependent operations of the display level, in their order; none without a display.
// The portable methods call them through this table.
struct ui_layout_sysdep {
    int (*create)(DBHandle layout);
    int (*hide)(DBHandle layout);
    int (*destroy)(DBHandle layout);
    int (*attr_changed)(DBHandle layout, int attribute);
    int (*set_geometry)(DBHandle layout, int x, int y, int width, int height);
};
const ui_layout_sysdep* layout_sysdep();
// The native step of a modify: the level's attribute reaction for a realized layout; 0.
int layout_sysdep_attr_changed(DBHandle layout, int attribute);
// The draw_foreground slot: the layout's colour, its style part or else its frame, then each shown
// child drawn into the same context at its place.
int layout_draw_foreground(DBHandle layout, void* target, void* paint);
// The draw_background slot: the kernel's default under the layout's style part; and the kernel's
// default background's fill, installed with the class.
int DrawBackground(DBHandle layout, DBHandle child, const ui_krn_rect* area, void* region, const ui_krn_point* offset,
                   void* paint, const ui_inst_methods& super);
void InstallBackgroundFill();
// 1 when the layout has its native part.
bool Realized(DBHandle layout);

// Sizing and the show/hide animation.
int CreateInstance(DBHandle layout, ui_krn_size* size, ui_krn_size* minimum);
// The MenuPanes the layout names in `_MenuNames`: given the layout as their parent, unmanaged with
// their ancestors, or given no parent; each failure is reported under the function's name. 0 or -1.
enum class MenuStep { adopt, unmanage, release };
// The resource key the layout was made from (the null handle for a layout made without one).
DBHandle ResourceOf(DBHandle layout);
int ForEachMenu(DBHandle layout, MenuStep step, const char* function);
int layout_child_resized(DBHandle layout, DBHandle child);
// Stops a running show/hide animation; nothing when none runs.
void layout_animation_stop(DBHandle layout);
bool Animating(DBHandle layout);
void layout_animation_start(DBHandle layout, bool showing);

// Operations.
int DoOperation(DBHandle layout, int operation, ui_krn_args* arguments, const ui_inst_methods& super);
int PreReparentChild(DBHandle layout, DBHandle child);

} // namespace layout
