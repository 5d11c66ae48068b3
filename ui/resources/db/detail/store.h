// The DB store's records and the helpers its units share: the handle table,
// key and value records, keyclasses, value types and the place of a value.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

enum : uint16_t { DB_SLOT_FREE = 0, DB_SLOT_KEY = 1, DB_SLOT_VALUE = 2 };
inline constexpr uint16_t DB_KC_DIRECT = 0xFFFF;
inline constexpr uint16_t DB_KC_DIRECT_CLASS = 0xFFFE;
inline constexpr uint32_t DB_SLOT_MASK = 0xFFFFF;
inline constexpr uint32_t DB_CLASS_FLAG = 0x80000000u;
inline constexpr int DB_GENERATIONS = 2048;
inline constexpr int DB_TABLE_STEP = 1024;
inline constexpr int DB_PATH_MAX = 1024;

struct DBHandleEntry {
    uint16_t type;
    uint16_t generation;
    union {
        void* address;
        DBHandle next_free;
    };
};

struct DBKey {
    DBHandle handle;
    // The key's index of its subkeys' names, built on the first lookup among many subkeys; 0 for none.
    // It sits in what would be padding, so records keep their size.
    uint32_t name_index;
    char* name;
    DBHandle parent;
    uint16_t keyclass;
    int16_t value_count;
    DBKey* subkeys;
    int32_t subkey_count;
    int32_t index;
    // A growable array of DBValue records, or a classed key's data block.
    void* values;
};

struct DBValue {
    DBHandle handle;
    int16_t type;
    uint16_t name;
    union {
        int32_t i;
        double d;
        void* p;
        unsigned char bytes[8];
    } data;
};

// A value's place as the type methods see it. Text, address and array values of a classed key keep a
// 32-bit reference to a cell of the store's address table in their data block, so that the block keeps
// its compact layout with 64-bit addresses.
using DBMethod = int (*)(void* place, const void* value, int position, int unused, int mask);
using DBAddMethod = int (*)(void* place, const void* source, int first, int count);

struct DBTypeInfo {
    char name[32];
    int32_t zero;
    int32_t type;
    uint16_t kind;
    uint16_t element_size;
    int32_t growth;
    int (*create)(void* place, const void* source, int count, int mask);
    DBAddMethod add;
    DBMethod get;
    DBMethod put;
    int32_t layout_class;
};

struct DBKeyClass {
    uint16_t value_count;
    uint16_t data_size;
    int16_t bit_base;
    int16_t place[DB_MAX_VALUE_NAME];
    int8_t type[DB_MAX_VALUE_NAME + 1];
    uint16_t* names;
};

// Store state.
struct DBStore {
    DBHandleEntry* table = nullptr;
    int32_t entries = 0;
    DBHandle free_head = DB_NULL_HANDLE;
    DBKey root{};
    DBKeyClass* keyclasses = nullptr; // growable array
    uint16_t keyclass_count = 0;
    DBTypeInfo types[DB_TYPE_COUNT]{};
    int version = -1;
};
// Constant-initialised and trivially destroyed, so that it is there before any static constructor
// and after every static destructor.
extern DBStore db_store_state;
inline DBStore& db_store() {
    return db_store_state;
}

inline bool db_is_classed(const DBKey* key) {
    return key->keyclass < DB_KC_DIRECT_CLASS;
}
// The handle of value name (or position) n of a classed key or a key of the direct keyclass.
inline DBHandle db_classed_handle(const DBKey* key, int n) {
    return DB_CLASS_FLAG | (uint32_t(n) << 20) | (key->handle & DB_SLOT_MASK);
}
// Int32, Int1, Int8 and Int16: passed by value to the methods.
inline bool db_is_integer_kind(int kind) {
    return kind == 1 || kind == 6 || kind == 7 || kind == 8;
}

const DBTypeInfo* db_type_info(int32_t type);
// Kind of a value whose data-block place is a reference to an address cell.
bool db_kind_is_address(int kind);
// Bytes a value of the type takes in a classed key's data block (0 for Int1).
int db_block_place_size(int32_t type);

// Handles and records.
void db_release_handle(DBHandle handle);
DBKey* db_slot_key(DBHandle handle);
// Decodes a key handle; reports "DB: <op> - handle is not a key handle (%08x)" unless op is null.
DBKey* db_decode_key(DBHandle handle, const char* op, const char* what = "handle");
void db_rewrite_entries(DBKey* parent, int from, int to);
// Forgets the key's name index after its subkeys were renamed, moved, removed or replaced.
void db_drop_name_index(DBKey* key);
void db_delete_key_record(DBKey* key, bool release);
void db_free_key_values(DBKey* key);
int db_find_value_index(const DBKey* key, int name, int* position);

// The place of one value, opened for the type methods and closed after them (closing stores an
// address back into its cell).
struct DBPlace {
    DBKey* key = nullptr; // the key that holds the value
    int32_t type = -1;
    int kind = 0;
    int mask = 0xFF;
    void* place = nullptr; // what the methods get
    uint32_t* cell_ref = nullptr;
    void* address = nullptr;
    void* opened_address = nullptr; // what the cell held when opened: closing a read stores nothing

    DBPlace() = default;
    DBPlace(const DBPlace&) = delete;
    DBPlace& operator=(const DBPlace&) = delete;
    // raw: the record's data or the data block position.
    void open(DBKey* holder, int32_t value_type, void* raw, int value_mask);
    void close();
    ~DBPlace() { close(); }
};

// The counters behind db_value_epoch (declared in db.h).
inline void db_note_name_write(int name) {
    if (name >= 0 && name < DB_MAX_VALUE_NAME) {
        ++db_name_writes[name];
    } else {
        ++db_structure_changes;
    }
}
// Changes that can make a path name another key or none (keys added, moved, renamed or released).
extern uint32_t db_path_changes;
inline void db_note_structure_change() {
    ++db_structure_changes;
    ++db_path_changes;
}
// A write through a value handle, counted under the value's name.
void db_note_value_write(DBHandle value);

// Address cells of classed keys.
void** db_cell(uint32_t ref);
void db_cell_store(uint32_t* ref, void* address);
void db_cells_reset();

// Resolves a classed key's value name through shared values to the key that holds it.
DBKey* db_shared_holder(DBKey* key, int name);
// Opens the place of value name n of a classed key; false when the keyclass does not hold it.
bool db_classed_place(DBKey* key, int name, DBPlace& place);
// Decodes a value handle into its place (op names the operation in messages); false on failure.
bool db_decode_value(DBHandle value, const char* op, DBPlace& place);
// Empties a value's place: strings and arrays freed.
void db_free_place(DBPlace& place);
// Prepares a fresh place for the type's create method (db_add_value's step 6).
void db_prepare_place(DBPlace& place, int count);
// Store-wide scratch buffer of at least size bytes; null when memory fails.
void* db_scratch(int32_t size);
// Copies the value of source into the freshly made target place (db_copy_node's copy of one value);
// false after a reported failure.
bool db_copy_place(DBPlace& source, DBPlace& target);
// Size in bytes that one element read with the get method needs.
int32_t db_element_read_size(const DBPlace& place, int position);
