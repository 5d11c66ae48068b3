// Reading and writing one attribute value of a component key in the DB store.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The attribute's name for messages, an empty text for none; its storage kind (as
// _ui_krn_attr_data_type: 1 Int32 ... 0x101 IntArray), 0 for none.
const char* _ui_attr_name_text(DBHandle key, int attribute);
int _ui_attr_data_type(int attribute);
// A copy (getmem) of the text, of an empty text for null.
char* _ui_attr_copy_text(const char* text);

// The stored value without copying into *slot (the integer as int32_t, the double, or the text, address
// or array pointer); the element count of an array, 1 for a plain value, -1 when the key has no value.
// Id 599 answers 0 and touches nothing. An id outside the table or a value the key does not hold is
// reported at level 4 under the helper's name, as by the typed retrieves below.
int _ui_attr_retrieve(DBHandle key, int attribute, void* slot);
// _ui_attr_retrieve for a caller to whom a missing value is an answer, not a fault: says nothing.
int _ui_attr_probe(DBHandle key, int attribute, void* slot);
// The value of an integer attribute, 0 when missing (reported).
int32_t _ui_attr_retrieve_int(DBHandle key, int attribute);
// _ui_attr_retrieve_int for integer attributes that one action reads many times over (the class id,
// the device): false when the key is not valid or lacks it. What was read stays in a small cache
// until the store's epoch for the attribute moves.
bool _ui_attr_retrieve_int_cached(DBHandle key, int attribute, int32_t* value);
// The stored text, array or address without copy, null on error.
void* _ui_attr_retrieve_ptr(DBHandle key, int attribute);
double _ui_attr_retrieve_double(DBHandle key, int attribute);
// The element count of the value (1 for a plain value), -1 on error.
int _ui_attr_count(DBHandle key, int attribute);
// Copies the value into *out for the caller: plain values and texts into the variable, arrays into a
// new block (texts element by element) that the caller frees with _ui_attr_free. The element count, -1
// on error; id 599 answers 0.
int _ui_attr_inquire(DBHandle key, int attribute, void* out);
// Replaces a word-sized value, or one passed by address (a double for Float).
int _ui_attr_modify_int(DBHandle key, int attribute, intptr_t value);
int _ui_attr_modify_value(DBHandle key, int attribute, const void* value);
// Inserts the elements before the position (below 0 or not below the count: appends); 0 or -1.
int _ui_attr_insert_array(DBHandle key, int attribute, const void* elements, int count, int position);
// Removes count elements from the position; 0 or -1.
int _ui_attr_remove_array(DBHandle key, int attribute, int count, int position);
// 1 when the key (or its class through the keyclass) holds the attribute.
int _ui_krn_has_attr(DBHandle key, int attribute);
// _ui_krn_has_attr and _ui_attr_retrieve_int in one lookup: false when the key is not valid or lacks
// the attribute, otherwise true with the value in *value.
bool _ui_attr_read_int(DBHandle key, int attribute, int32_t* value);
// The value of an integer attribute, absent when the key is not valid or lacks it.
int32_t _ui_attr_int_or(DBHandle key, int attribute, int32_t absent);
// _ui_attr_read_int and _ui_attr_int_or for settings that are read every action and seldom written
// (a dialog's style, a component's Visible): the answer, absence included, stays in a small cache
// until the store's epoch for the attribute moves.
bool _ui_attr_read_int_kept(DBHandle key, int attribute, int32_t* value);
int32_t _ui_attr_int_or_kept(DBHandle key, int attribute, int32_t absent);
// Stores a value of the attribute's own type (adding it when missing): integers as the value word,
// Float and Void through the address of the value, texts as the pointer, arrays as count and elements.
int _ui_attr_modify(DBHandle key, int attribute, intptr_t value, int count);

// One {attribute, value} default of a class; the value as a modify list passes it.
struct ui_attr_default {
    int32_t attribute;
    intptr_t value;
};
// Default words of class tables for the null handle, an empty text and an empty wide text.
inline const intptr_t ui_default_no_handle = intptr_t(DB_NULL_HANDLE);
inline const intptr_t ui_default_empty_text = reinterpret_cast<intptr_t>("");
inline const intptr_t ui_default_empty_wide = reinterpret_cast<intptr_t>(u"");
// Replaces at most count defaults on a class key (stopping at UI_ATTR_NONE); 0 or -1.
int _ui_class_replace_defaults(DBHandle class_key, int count, const ui_attr_default* defaults);
// Sets the default of a plain (not array) attribute on the class key of the class id, which must
// already admit the attribute; 0 or -1.
int _ui_krn_global_attr_set(int class_index, int attribute, intptr_t value, int count);
// Adds every default of the table (ended by UI_ATTR_NONE) with the attribute's kind; -1 when an id has
// none.
int _ui_create_class_record(DBHandle class_key, const ui_attr_default* defaults);
// The instance defaults every class key carries (unplaced position, no minimum size, ...); 0 or -1.
int _ui_krn_add_instance_defaults(DBHandle class_key);
// Places the values every instance starts its set-up with: no actions, device, resource or
// sub-components, every trail and command-update bit on; 0 or -1.
int _ui_krn_add_instance_attrs(DBHandle instance);
// With the flag, stores the defaults the class key lacks; lists the ids as the class's application
// attributes (at most 256). 0 or -1.
int _ui_create_genclass_appl_class(DBHandle class_key, const ui_attr_default* table, int store_defaults);
// The application attributes every class lists; 0 or -1.
int _ui_krn_add_generic_appl_attrs(DBHandle class_key);
// Frees a value that an inquire copied for the caller (texts, arrays and the texts in them) through
// the variable that holds it, and clears the variable (a Float to 0.0, other plain values to 0); 0 or
// -1.
int _ui_attr_free(int attribute, void* variable, int count);
