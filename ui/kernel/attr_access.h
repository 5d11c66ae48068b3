// The attribute path between the public attribute calls and the component classes: modify, inquire,
// retrieve and free lists, the checks on each item, and the retrieve frames that free what a retrieve
// handed out.
#pragma once

#include "ui/kernel/args.h"
#include "ui/kernel/methods.h"

#include <cstdarg>
#include <cstdint>
#include <vector>

typedef int (*ui_modify_fn)(DBHandle component, int attribute, intptr_t value, int count);
typedef int (*ui_inquire_fn)(DBHandle component, int attribute, void* value, int* count);

// Public bodies: 0, or -1 when an item failed.
int _ui_krn_vmodify(DBHandle component, va_list list);
int _ui_krn_modify(DBHandle component, ...);
int _ui_krn_vinquire(DBHandle component, va_list list);
int _ui_krn_inquire(DBHandle component, ...);
int _ui_krn_vretrieve(DBHandle component, va_list list);
int _ui_krn_vfree(int first_id, va_list list);
int _ui_krn_free(int first_id, ...);

// 1 when 0 < id < 776, else 0 after a report naming the caller.
int _ui_krn_attr_test(const char* caller, DBHandle component, int id);
// 1 when the application may inquire and modify the attribute (a message id: its text attribute).
int _ui_krn_appl_attr_allowed(DBHandle component, int id);
int _ui_krn_attr_vmodify(DBHandle component, int id, ui_krn_args* list, ui_modify_fn modify);
int _ui_krn_attr_modify(DBHandle component, int id, intptr_t value, int count, ui_modify_fn modify,
                        int ghost);
// 1 to go on with a modify, 0 to skip it (the value is unchanged and the class does not force it).
int _ui_krn_allow_modify(DBHandle component, int id, intptr_t value, int count);
int _ui_krn_attr_validate(int id, intptr_t value, int count);
int _ui_krn_attr_inquire(DBHandle component, int id, ui_krn_args* list, ui_inquire_fn inquire,
                         int register_values, int no_notify);

// Lists straight to the class, without the kernel's checks.
int _ui_krn_class_vmodify(DBHandle component, va_list list);
int _ui_krn_class_modify(DBHandle component, ...);
int _ui_krn_class_vinquire(DBHandle component, const intptr_t* list);
int _ui_krn_class_inquire(DBHandle component, ...);
// Validates and stores a list directly on the component's key.
int _ui_krn_res_vmodify(DBHandle component, const intptr_t* list);
// The rest of an operation's attribute list, up to its 0, as the flat words _ui_krn_res_vmodify
// takes: each id, then its value as the kernel reads it (an array's count before the array); ends
// with 0.
std::vector<intptr_t> ui_krn_attr_list_words(ui_krn_args* list);

// Applies a creation (copy 0), copy or reparent (copy 1) list; grid placement items place the
// component in its parent's grid. 0 or -1.
int _ui_krn_appl_vmodify(DBHandle component, int copy, va_list list);
// A scratch key "__dummy" under the root holding the list's values (integers as Int32); with the
// filter, only attributes the class stores a default for and whose names have no leading underscore.
DBHandle _ui_krn_create_attr_node(DBHandle source, int class_id, int filter, va_list list);
// A copy of the default a class stores for an attribute (or the neutral value of a computed one):
// the element count (1 for a plain value, 0 for a computed one), -1 when there is none.
int _ui_krn_inquire_class_default(int class_index, int id, void* out);

// The count of an array item (out: its elements), 0 for a plain item (out: its value), -1 on error.
int _ui_krn_vinquire_arg_list(const intptr_t* list, int id, void* out);
// Enters the texts and arrays that a class returned into an inquire list in the current frame.
int _ui_krn_scan_arg_list(const intptr_t* list);

// Retrieve frames.
void _ui_krn_push_retrieve_frame();
int _ui_krn_pop_retrieve_frame();
int _ui_krn_free_retrieve_frame();
void _ui_krn_retrieve_register(int id, void* value, int count);

// Sub-components that carry the attribute hear of an inquire or a modify first. The inquire takes
// the rest of the caller's list, which the walk leaves as it is.
int _ui_krn_inquire_sub_components(DBHandle component, int id, ...);
int _ui_krn_vinquire_sub_components(DBHandle component, int id, va_list cursor);
int _ui_krn_modify_sub_components(DBHandle component, int id, intptr_t value, int count);

// Writes one trace block of a value (inquire flag: the value is the caller's out-parameter); 0.
int _ui_krn_attr_value_text(DBHandle component, int id, intptr_t value, int count, int inquire);
