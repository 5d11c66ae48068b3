// The DB store: the dialog toolkit's in-memory tree of keys with typed values,
// addressed by 32-bit handles and by slash-separated paths. Main thread only.
#pragma once

#include <cstdint>

struct pfa;

// Bits 0-19 slot, bits 20-30 generation (or, with bit 31, a value name or
// position inside a classed key), bit 31 the class flag.
using DBHandle = uint32_t;
inline constexpr DBHandle DB_NULL_HANDLE = 0x80000001u;

// Where db_move_key places a subkey.
enum { DB_BEFORE = 0, DB_AFTER = 1 };

// Keyclass numbers of the two unclassed key kinds, as callers write them.
inline constexpr int32_t DB_DIRECT_KEY = -1;
inline constexpr int32_t DB_DIRECT_KEYCLASS = -2;

// Value type codes.
enum DBType : int32_t {
    DB_Int32 = 0,
    DB_Float = 1,
    DB_Ascii = 2,
    DB_Wchar = 3,
    DB_Void = 4,
    DB_IntArray = 5,
    DB_FloatArray = 6,
    DB_AsciiArray = 7,
    DB_WcharArray = 8,
    DB_VoidArray = 9,
    DB_Int1 = 10,
    DB_Int8 = 11,
    DB_Int16 = 12,
    DB_Int1Array = 13,
};
inline constexpr int32_t DB_TYPE_COUNT = 14;
// Value names run from 0 to DB_MAX_VALUE_NAME - 1.
inline constexpr int32_t DB_MAX_VALUE_NAME = 809;
// Storage kinds (db_type_kind); arrays carry DB_KIND_ARRAY.
inline constexpr int32_t DB_KIND_ARRAY = 0x100;

// Store life.
int db_initialize(int version);
int db_get_version();
int db_terminate();

// Handles.
DBHandle db_alloc_handle(int slot_type, void* address);
int db_key_is_valid(DBHandle handle);

// Creating keys. keyclass: DB_DIRECT_KEY, DB_DIRECT_KEYCLASS or a keyclass number.
DBHandle db_add_key(const char* path, const char* name, int32_t keyclass);
DBHandle db_add_key_by_handle(DBHandle parent, const char* name, int32_t keyclass);
DBHandle db_add_subkey_low(DBHandle parent, const char* name, int32_t keyclass, int32_t initial_capacity);
int db_name_is_valid(const char* name);

// Finding and walking.
DBHandle db_key_by_name(const char* path);
DBHandle db_subkey_by_name(DBHandle key, const char* name);
int db_subkey_index_by_name(DBHandle key, const char* name);
DBHandle db_subkey_by_index(DBHandle key, int position);
DBHandle db_first_subkey(DBHandle key);
DBHandle db_last_subkey(DBHandle key);
DBHandle db_next_subkey(DBHandle key, DBHandle previous);
DBHandle db_prev_subkey(DBHandle key, DBHandle next);
DBHandle db_parent_key(DBHandle key);
const char* db_key_name(DBHandle key);
// One shared buffer, overwritten by the next call; NULL when the path is longer than 1024 characters.
const char* db_key_path(DBHandle key);
int db_key_index(DBHandle key);
int db_num_subkeys(DBHandle key);
int db_num_values(DBHandle key);

// Changing keys.
int db_del_key(DBHandle key);
int db_rename_key_name(DBHandle key, const char* name);
int db_move_key(DBHandle parent, int where, const char* reference, const char* name);
int db_move_key_by_index(DBHandle parent, int where, int target, int source);

// Value types.
int db_type_kind(int32_t type);
int db_free_value_copy(int kind, void* address);

// Values. Integer sources and new values of Int32, Int16, Int8 and Int1 are the integer itself passed
// in the pointer argument (see db_int); Float and Void pass the address of the double or address;
// strings pass the text; arrays the address of the source elements.
inline const void* db_int(intptr_t value) {
    return reinterpret_cast<const void*>(value);
}
DBHandle db_add_value(DBHandle key, int name, int32_t type, const void* source, int count);
// Several new values at once, as db_add_value would add them in this order, with one move of the
// key's values instead of one per value: 1 when all were added, 0 on a reported failure, and -1,
// with nothing changed or reported, when a name repeats in the batch or is already on a key of
// direct values, a value has a bad type, name or count, or the handle is not a key's.
struct DBNewValue {
    int name;
    int32_t type;
    const void* source;
    int count;
};
int db_add_values(DBHandle key, const DBNewValue* values, int n);
int db_del_value(DBHandle key, int name);
// Removes the values of these names that a key of direct values holds, in one pass; 1, or 0 for a key
// of another kind.
int db_del_values(DBHandle key, const int* names, int n);
DBHandle db_value_by_name(DBHandle key, int name);
DBHandle db_value_by_index(DBHandle key, int position);
DBHandle db_value_by_name_and_get_tsc(DBHandle key, int name, int* kind, int* element_size, int* count);
DBHandle db_value_by_name_get_tscv(DBHandle key, int name, void* destination, int* kind, int* element_size,
                                   int* count);
void* db_inquire_value(DBHandle value, void* destination, int position);
void* db_inquire_value_by_name(DBHandle key, int name, void* destination, int position);
void* db_inquire_value_copy(DBHandle value, void* destination, int position);
int db_copy_array_out(DBHandle value, void* destination, int kind, int stride, int count);
void* db_retrieve_value(DBHandle value, void* out);
DBHandle db_retrieve_value_and_info(DBHandle key, int name, void* out, int* kind, int* element_size,
                                    int* count);
// db_retrieve_value_and_info's read with one lookup of the value: 0 when read, -1 without a message
// when the key holds no such value.
int db_read_value(DBHandle key, int name, void* out, int* kind, int* count);
int db_modify_value(DBHandle value, const void* new_value, int position);
int db_modify_value_by_name(DBHandle key, int name, const void* new_value, int position);
// db_modify_value_by_name at position 0 with one lookup of the value: 1 written, 0 refused, -1 without
// a message when the key holds no such value.
int db_write_value(DBHandle key, int name, const void* new_value);
int db_modify_value_array(DBHandle value, const void* source, int n);
int db_modify_value_array_by_name(DBHandle key, int name, const void* source, int n);
int db_append_to_value_array(DBHandle value, const void* source, int n);
int db_insert_into_value_array(DBHandle value, const void* source, int n, int position);
int db_remove_from_value_array(DBHandle value, int position, int n);
// type_name: a buffer of at least 32 characters.
int db_value_info(DBHandle value, DBHandle* key, int* name, char* type_name, int* kind, int* element_size,
                  int* count);
int db_value_info_type(DBHandle value, int* kind);
int db_value_info_tsc(DBHandle value, int* kind, int* element_size, int* count);
int db_value_info_count(DBHandle value, int* count);
int db_value_info_name(DBHandle value, int* name);
// A number that changes whenever a value of this name may have changed on any key: it is written,
// added or deleted, or keys are removed, a key takes a keyclass, shared values change, or the store
// is set up or torn down. A reader may keep what it read of such values while the number stays.
// Inline: the kernel asks before every read it keeps.
extern uint32_t db_name_writes[DB_MAX_VALUE_NAME];
extern uint32_t db_structure_changes;
inline uint64_t db_value_epoch(int name) {
    const uint32_t writes = name >= 0 && name < DB_MAX_VALUE_NAME ? db_name_writes[name] : 0;
    return (uint64_t(db_structure_changes) << 32) | writes;
}

// A number that changes whenever a key is added, moved, renamed or released anywhere in the store
// (value writes leave it). With db_value_epoch it tells a reader that kept a walk's answer whether
// the keys it walked may be others now.
extern uint32_t db_path_changes;
inline uint32_t db_path_epoch() {
    return db_path_changes;
}

// Keyclasses.
int db_add_keyclass(DBHandle key, uint16_t* number);
// 1 when the key is a member of a keyclass already (classed, or of the direct keyclass), so that
// db_add_keyclass would refuse it; 0 for a direct key or a handle that is no live key.
int db_key_in_keyclass(DBHandle key);
// The keyclass a key belongs to: 0xFFFF for a direct key (and for a handle that is no live key),
// 0xFFFE for a key of the direct keyclass, else the keyclass number.
uint16_t db_key_keyclass(DBHandle key);
uint16_t db_duplicate_keyclass(uint16_t number);
int db_set_shared_values(uint16_t number, int count, const int32_t* names);
int db_value_on_parent(DBHandle key, int name);

// Copies.
DBHandle db_copy_node(DBHandle parent, const char* name, int32_t keyclass, DBHandle source);
DBHandle db_copy(DBHandle target_parent, const char* name, DBHandle source);
int db_copy_value(DBHandle target, DBHandle source);
int db_reparent_key(DBHandle key, DBHandle new_parent);

// Statistics of the subtree at path, written to an open file.
void db_print_statistics(pfa* stream, const char* path);
// The statistics name each value name through this function (the kernel names its attributes);
// null, or a namer answering null, prints the number alone.
typedef const char* (*db_value_namer_fn)(int name);
void db_set_value_namer(db_value_namer_fn namer);
