// The generic class methods that most classes build their modify and inquire on, the attribute helpers
// of names, labels and selections, the class resource copy, and the questions on classes and components
// that the attribute layer asks.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// A class's own steps around a generic modify; each may be null.
typedef int (*ui_genclass_check_fn)(DBHandle component, int attribute, intptr_t value, int count);
typedef int (*ui_genclass_after_fn)(DBHandle component, int attribute);

// Stores the value with the side effects many attributes share; 0 or -1. A failing pre-modify ends the
// modify with 0 and nothing stored.
int _ui_genclass_modify(DBHandle component, int attribute, intptr_t value, int count,
                        ui_genclass_check_fn validate, ui_genclass_check_fn pre_modify,
                        ui_genclass_after_fn post_modify, ui_genclass_after_fn native_modify);
// Tells the native layer of a realized component; a Visible before the first resize waits. 0 or -1.
int _ui_genclass_modify_notify(DBHandle component, int attribute, ui_genclass_after_fn native_modify);
// Copies a stored value for the caller or computes one that is not stored; 0 or -1. Arrays need the
// count pointer; a null value pointer asks for the count alone.
int _ui_genclass_inquire(DBHandle component, int attribute, void* value, int* count);

// Count wide texts (getmem): label i, or name i where the label is null; null when Names is unreadable.
char16_t** _ui_labels_from_names(DBHandle component, const char16_t* const* labels, int count);
// The positions in the names attribute of the given names, in order (getmem, the caller's); their number.
int _ui_names_to_indexes(DBHandle component, int names_attribute, int count, const char* const* names,
                         int32_t** indexes);
// For Visible and Mapped: manages a component that became shown; -1 for other ids.
int _ui_attr_visibility_changed(DBHandle component, int attribute);
// Loads the new image (as a cursor with the flag set) with the component's image search; when the old
// one of the attribute differs, the component counts itself a user of the new image instead of the
// old, which goes with its last user; -1 when the old name cannot be read.
int _ui_replace_image(DBHandle component, int attribute, const char* name, int cursor);
// Destroys the old images of the list attribute and loads the new names; -1 when the old names cannot be
// read.
int _ui_replace_images(DBHandle component, int attribute, int count, const char* const* names);
// The layout flags of the component's ButtonAlignment, 1 without one.
int _ui_attr_button_alignment(DBHandle component);
// Clears _ClassParts; always 0.
int _ui_attr_reset_class_parts(DBHandle component);
// A copy of the class key named after the resource under parent, keyclassed after the database the
// parent lies in, with the source's values; the null handle on failure.
DBHandle _ui_create_genclass_resource(DBHandle class_key, DBHandle parent, const char* resource_name,
                                      DBHandle source);

// Classes by name or index (a value below the class count is an index).
int _ui_krn_class_index(uintptr_t name_or_index);
int _ui_krn_class_index_has_attr(int index, int attribute);
const char* _ui_krn_class_name_of(int index);
// Replaces a default on the class key (arrays: the new elements replace all); 0 or -1.
int _ui_krn_class_default_modify(int index, int attribute, intptr_t value, int count);
int _ui_krn_class_has_operation(DBHandle component, int operation);
int _ui_krn_operation_has_attr(DBHandle component, int operation, int attribute);
// The attributes that depend on the id (the class's list), their number.
int _ui_krn_attr_dependents(DBHandle component, int attribute, const int32_t** dependents);
// The attribute the id depends on with the flag of that dependency, or UI_ATTR_NONE.
int _ui_krn_attr_depends_on(DBHandle component, int attribute, int* flag);

// Component predicates: 1 or 0.
int _ui_krn_has_component_flags(DBHandle component);
int _ui_krn_is_virtual_dialog(DBHandle component);
int _ui_krn_has_command(DBHandle component);
int _ui_krn_is_unplaced(DBHandle component);
int _ui_krn_is_dialog_class_name(const char* text);
int _ui_krn_hidden_child_name(DBHandle component);

// The value at the position among the component's values, with its id; the null handle past the last.
DBHandle _ui_krn_attr_by_index(DBHandle component, int position, int* attribute);
void _ui_krn_free_block(void* block);
// The display text of the key code that Accelerator or MacAccelerator of the key stands for, a new copy
// in *value: 0, or -1 when none could be made.
int ui_krn_accelerator_text(DBHandle key, int attribute, void* value);
void _ui_krn_free_and_clear(void** block);
// The next key under the instance root after the position (null: the first) whose class is a container.
DBHandle _ui_krn_next_dialog(DBHandle position);
