// The method tables of a component class: three class methods, three creation methods and the 46
// instance methods through which the kernel reaches every behaviour of a component. An empty (null)
// slot takes the kernel's default for that slot.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// Only pointers to this type appear below, so the declaration is enough and users of this header
// need not see its definition.
class ui_krn_args;

struct ui_krn_size {
    int32_t width;
    int32_t height;
};
struct ui_krn_point {
    int32_t x;
    int32_t y;
};
struct ui_krn_rect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// create_sub_component hands back a component handle, while the other two slots return an int, so
// the results cannot be treated alike.
struct ui_class_methods {
    DBHandle (*create_sub_component)(DBHandle owner, const char* name, DBHandle class_key, int32_t keyclass);
    int (*init_resource)(DBHandle component, DBHandle resource);
    int (*class_init)(DBHandle class_key, int class_id);
};

// The copy slot is the only one here that takes two instances: the source comes first, the new
// instance second.
struct ui_creation_methods {
    int (*copy_instance)(DBHandle source, DBHandle instance, const char* name);
    int (*init_instance)(DBHandle enclosing, DBHandle component, const char* name);
    int (*create_instance)(DBHandle component);
};

// The slots in their fixed order (the slot number is the position).
struct ui_inst_methods {
    // This slot and modify have the same signature, so swapping the two by mistake would still
    // compile. The value is pointer-sized, which lets one parameter carry either a number or an
    // address, with count beside it.
    int (*force_modify)(DBHandle component, int attribute, intptr_t value, int count);
    int (*modify)(DBHandle component, int attribute, intptr_t value, int count);
    // The reverse direction of modify: value and count are pointers, so the slot can write both
    // back to the caller.
    int (*inquire)(DBHandle component, int attribute, void* value, int* count);
    // Variable arguments arrive here packed in one object, so a single signature serves operations
    // with different argument lists.
    int (*do_operation)(DBHandle component, int operation, ui_krn_args* arguments);
    int (*set_callback)(DBHandle component, int action);
    int (*pre_callback)(DBHandle component, int action);
    // Unlike pre_callback, this slot also receives the callback's result.
    int (*post_callback)(DBHandle component, int action, int result);
    int (*undo_callback)(DBHandle component, int action);
    int (*manage)(DBHandle component);
    int (*unmanage)(DBHandle component);
    int (*destroy)(DBHandle component, intptr_t word);
    int (*refresh_colors)(DBHandle component, int flags);
    int (*resize)(DBHandle component, int x, int y, int width, int height);
    int (*set_focus)(DBHandle component);
    int (*destroy_notify)(DBHandle component);
    int (*mnemonic)(DBHandle component, int key);
    int (*accelerator)(DBHandle component, int key);
    int (*move_focus)(DBHandle component, DBHandle from, int key_flags);
    int (*allow_event)(DBHandle component, void* event);
    int (*modify_notify)(DBHandle component, int attribute);
    int (*inquire_notify)(DBHandle component, int attribute);
    int (*validate)(DBHandle component, int attribute, intptr_t value, int count);
    int (*get_size)(DBHandle component, ui_krn_size* size, ui_krn_size* second);
    int (*mousewheel)(DBHandle component, intptr_t word1, intptr_t word2, intptr_t flags, intptr_t count);
    int (*get_nursery)(DBHandle component, DBHandle child, void** nursery);
    int (*reposition)(DBHandle component, int x, int y);
    // In the slots that involve two components, the parent comes first and the child second. Both
    // are plain handles, so the compiler does not notice when they are exchanged.
    int (*child_changed)(DBHandle parent, DBHandle child);
    int (*child_resized)(DBHandle parent, DBHandle child);
    int (*child_min_resized)(DBHandle parent, DBHandle child);
    int (*allow_resize)(DBHandle component, void* request);
    int (*child_reposition)(DBHandle parent, DBHandle child, void* request);
    int (*child_resize)(DBHandle parent, DBHandle child, void* request);
    int (*action_notify)(DBHandle component);
    int (*unrealize)(DBHandle component);
    int (*write_trail_data)(DBHandle component, void* trail_data);
    int (*read_trail_data)(DBHandle component, intptr_t word1, intptr_t word2);
    // The area and offset are passed as pointers to const, so an implementation can read them but
    // not change the caller's copies through them.
    int (*draw_background)(DBHandle parent, DBHandle child, const ui_krn_rect* area, void* target,
                           const ui_krn_point* offset, void* paint);
    int (*draw_foreground)(DBHandle component, void* target, void* paint);
    // Both results come back through pointers: the array's address in *attributes and its length
    // in *count.
    int (*get_action_attrs)(DBHandle component, int action, int32_t** attributes, int* count);
    int (*dock_notify)(DBHandle component, intptr_t word, int docked);
    int (*child_overlap_notify)(DBHandle ancestor, DBHandle component, intptr_t word);
    int (*post_destroy)(DBHandle component, intptr_t word);
    int (*pre_reparent)(DBHandle component);
    int (*post_reparent)(DBHandle component);
    int (*pre_reparent_child)(DBHandle parent, DBHandle child);
    int (*post_reparent_child)(DBHandle parent, DBHandle child);
};

// Must change together with the table: adding or removing a slot without adjusting this number
// stops the build at the check below.
inline constexpr int UI_INST_METHOD_COUNT = 46;
// With 8-byte pointers the table must take 46 * 8 = 368 bytes. This catches a wrong number of
// slots but not a wrong order, so a slot moved within the table passes unnoticed although its
// number has changed.
static_assert(sizeof(ui_inst_methods) == UI_INST_METHOD_COUNT * sizeof(void*), "one pointer per slot");

// A class's set-up function: fills the slots it implements and declares the class's attributes.
typedef int (*ui_get_methods_fn)(DBHandle class_key, ui_class_methods* class_methods,
                                 ui_creation_methods* creation_methods, ui_inst_methods* methods);
