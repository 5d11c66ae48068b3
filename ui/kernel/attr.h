// Attribute ids of the toolkit: their value types and names from the kernel attribute table, and the
// rules that a new value of an attribute must keep.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The id space.
enum {
    UI_ATTR_FIRST_CLASS_SPECIFIC = 600,
    UI_ATTR_LAST_CLASS_SPECIFIC = 775,
    UI_ATTR_FIRST_INTERNAL = 776,
    UI_ATTR_FIRST_EXTRA_CLASS_SPECIFIC = 801,
    UI_ATTR_MAX = 808,
    // Ends default tables and tables of class attribute names; lookups answer it for "no attribute".
    UI_ATTR_NONE = 599,
};

// The value of _X, _Y and the size words that means "not placed yet" or "no value".
inline constexpr int32_t UI_UNPLACED = -32768;

// Attribute ids by name: uiattr::kLabel, uiattr::k_ClassId, uiattr::k3State.
namespace uiattr {
enum : int32_t {
#define UI_ATTR(id, type, name, rules) k##name = id,
#include "ui/kernel/attributes.def"
#undef UI_ATTR
};
} // namespace uiattr

// One entry of the kernel attribute table, indexed by id 0 to 808.
struct ui_krn_attr_entry {
    int32_t kind;      // the value type code, DBType (DB_Int32 0 ... DB_Int1Array 13)
    int32_t data_type; // its storage kind, db_type_kind (1 Int32 ... 8 Int16, 0x101 IntArray ...); 0 for none
    const char* name;  // null for no attribute, empty for the class-specific blocks
};

// Builds the kernel attribute table under the kernel's root key ("UI_KRN_ATTR_DB"); 0 or -1.
int _ui_krn_init_attr_db(DBHandle kernel_root);
// Forgets the table's key (the store is being released).
void _ui_krn_release_attr_db();

// 0 with the value type code, a DBType (DB_Int32 0, DB_Float 1 ... DB_Int1Array 13), or -1 for an id
// outside 1-808 or without the table.
int _ui_krn_attr_kind(int id, int* kind);
// 0 with the storage kind of the value type, as db_type_kind gives it (1 Int32, 2 Float, 3 Ascii,
// 4 Wchar, 5 Void, 6 Int1, 7 Int8, 8 Int16; an array DB_KIND_ARRAY plus its element's, 0x101 IntArray;
// 0 for an id without attribute), or -1 for an id outside 0-808 or without the table.
int _ui_krn_attr_data_type(int id, int* data_type);
// The attribute's name: a class-specific id through the class of the component (or class key), the
// others and the null handle through the kernel table; null for no attribute.
const char* _ui_krn_attr_name(DBHandle component, int id);
// The id of a general or kernel-internal attribute by its name (compared exactly), UI_ATTR_NONE when
// no attribute has it.
int _ui_krn_attr_by_name(const char* name);

// Value rules; each failure is reported at level 2 and answers -1.
int _ui_krn_validate_int(int id, int value);
// The two-state test alone, silent: 0 when the id takes the value.
int _ui_krn_validate_bool(int id, int value);
int _ui_krn_validate_char(int id, const void* text);
int _ui_krn_validate_double(int id, double value);
int _ui_krn_validate_int_array(int id, const int32_t* values, int count);
// Count and element checks of an array value of the given DB type code.
int _ui_krn_validate_array(int id, int data_type, const void* values, int count);
