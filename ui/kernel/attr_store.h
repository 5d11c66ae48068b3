// Reading and writing one attribute value of a component key in the DB store.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The stored value without copying into *slot (the integer as int32_t, the double, or the text, address
// or array pointer); the element count of an array, 1 for a plain value, -1 when the key has no value.
int _ui_attr_retrieve(DBHandle key, int attribute, void* slot);
// The value of an integer attribute, 0 when missing.
int32_t _ui_attr_retrieve_int(DBHandle key, int attribute);
// 1 when the key (or its class through the keyclass) holds the attribute.
int _ui_krn_has_attr(DBHandle key, int attribute);
// Stores a value of the attribute's own type (adding it when missing): integers as the value word,
// Float and Void through the address of the value, texts as the pointer, arrays as count and elements.
int _ui_attr_modify(DBHandle key, int attribute, intptr_t value, int count);

// One {attribute, value} default of a class; the value as a modify list passes it.
struct ui_attr_default {
    int32_t attribute;
    intptr_t value;
};
// Replaces at most count defaults on a class key (stopping at UI_ATTR_NONE); 0 or -1.
int _ui_class_replace_defaults(DBHandle class_key, int count, const ui_attr_default* defaults);
// The instance defaults every class key carries (unplaced position, no minimum size, ...); 0 or -1.
int _ui_krn_add_instance_defaults(DBHandle class_key);
// The application attributes every class lists; 0 or -1.
int _ui_krn_add_generic_appl_attrs(DBHandle class_key);
// Frees a value that an inquire copied for the caller (texts, arrays and the texts in them) through
// the variable that holds it, and clears the variable; 0, or -1 for an id without type.
int _ui_attr_free(int attribute, void* variable, int count);
