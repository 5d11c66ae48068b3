// The kernel's entries to the instance methods of a component's class. Each finds the class from the
// component's _ClassId, applies the slot's default when the slot is empty, calls the method and reports
// a failure in one form.
#pragma once

#include "ui/kernel/methods.h"

int _ui_krn_set_callback(DBHandle component, int action);
int _ui_krn_pre_callback(DBHandle component, int action);
int _ui_krn_post_callback(DBHandle component, int action, int result);
int _ui_krn_undo_callback(DBHandle component, int action);
// 1, or -1 when the method failed.
int _ui_krn_destroy_notify(DBHandle component);
int _ui_krn_allow_event(DBHandle component, void* event);
int _ui_krn_modify_notify(DBHandle component, int attribute);
int _ui_krn_inquire_notify(DBHandle component, int attribute);
int _ui_krn_validate(DBHandle component, int attribute, intptr_t value, int count);
int _ui_krn_allow_resize(DBHandle component, void* request);
int _ui_krn_action_notify(DBHandle component);
int _ui_krn_unrealize(DBHandle component);
int _ui_krn_get_action_attrs(DBHandle component, int action, int32_t** attributes, int* count);
int _ui_krn_dock_notify(DBHandle component, intptr_t word, int docked);
int _ui_krn_draw_foreground(DBHandle component, void* target, void* paint);
// Reads the draw_foreground arguments in the order every caller passes them: the rectangle to draw
// the component into, then the graphics context. False when either is missing.
bool _ui_krn_foreground_args(void* target, void* paint, ui_krn_rect* area, void** context);
// The same with the context as the caller's own type.
template <typename Context>
bool _ui_krn_foreground_args(void* target, void* paint, ui_krn_rect* area, Context** context) {
    void* untyped = nullptr;
    if (!_ui_krn_foreground_args(target, paint, area, &untyped)) {
        return false;
    }
    *context = static_cast<Context*>(untyped);
    return true;
}
// 1, or 0 when the method failed. With flags bit 2 (a new look) the component's style is resolved
// again and its font rescaled first.
int _ui_krn_refresh_colors(DBHandle component, int flags);
// The font layer's rescale of a component's `_Font`, which lies above the kernel (none: no rescale).
void _ui_krn_set_font_rescale(int (*rescale)(DBHandle component));
int _ui_krn_get_nursery(DBHandle component, DBHandle child, void** nursery);
int _ui_krn_get_size(DBHandle component, ui_krn_size* size, ui_krn_size* second);
int _ui_krn_compute_size(DBHandle component, const ui_inst_methods* methods, ui_krn_size* size,
                         ui_krn_size* second);
int _ui_krn_resize(DBHandle component, int x, int y, int width, int height);
int _ui_krn_reposition(DBHandle component, int x, int y);
// 1 resized, 0 not, -1 on failure.
int _ui_krn_is_resized(DBHandle component);
int _ui_krn_set_size(DBHandle component, int width, int height);
int _ui_krn_set_min_size(DBHandle component, int width, int height);
int _ui_krn_can_set_size_pos(DBHandle component);

// The component's logical parent: its _Parent when set and it is not a device, else its enclosing key.
DBHandle _ui_krn_logical_parent(DBHandle component);
// The same logical parent, under the name the device lookups give it.
DBHandle _ui_krn_get_parent(DBHandle component);
int _ui_krn_child_changed(DBHandle child);
int _ui_krn_child_resized(DBHandle parent, DBHandle child);
int _ui_krn_child_update(DBHandle child);
int _ui_krn_child_min_resized(DBHandle child);
int _ui_krn_child_reposition(DBHandle child, void* request);
int _ui_krn_child_resize(DBHandle child, void* request);
int _ui_krn_child_overlap_notify(DBHandle component, intptr_t word);
int _ui_krn_parent_draw_background(DBHandle child, const ui_krn_rect* area, void* target,
                                   const ui_krn_point* point, void* paint);

// The mnemonic (with the key value) and accelerator (with the key code) slots, run only while the
// component may get input: the method's answer (0 when it took the key), -1 for an empty slot or
// blocked input.
int _ui_krn_call_mnemonic(DBHandle component, int key);
int _ui_krn_call_accelerator(DBHandle component, int key);
// Whether a click on the component of an inactive window counts as input: a component without a
// SystemFunction, or an insensitive one, only when it is its own device; otherwise when its
// SystemFunction (without the bits 0x60) is one of 1 to 12 but 8. 1 or 0.
int _ui_krn_accepts_first_mouse(DBHandle component);
// The trail-data slots: 0 for an empty slot, the method's answer otherwise (-1 reported).
int _ui_krn_write_trail_data(DBHandle component, void* trail_data);
int _ui_krn_read_trail_data(DBHandle component, intptr_t word1, intptr_t word2);

// Moves the component's key under the new parent, keeping its entry in its device's name hash; native
// parts go when the new parent has no nursery for them. 0, or -1 when the key could not move.
int _ui_krn_reparent(DBHandle component, DBHandle parent);
int _ui_krn_pre_reparent(DBHandle component, DBHandle parent);
int _ui_krn_post_reparent(DBHandle component, DBHandle parent);

int _ui_krn_mousewheel(DBHandle component, intptr_t word1, intptr_t word2, intptr_t flags, intptr_t count,
                       DBHandle* target);

int _ui_krn_init_instance(DBHandle component);
int _ui_krn_init_resource(DBHandle component, DBHandle resource);
int _ui_krn_dock_notify_tree(DBHandle device, intptr_t word, int docked);
