// Name hash tables: fixed-size chained tables from a caller-owned name to a
// 32-bit value (as a rule a DB handle), with entries from one process-wide pool.
#pragma once

#include <cstdint>

struct ui_name_hash_entry_t {
    ui_name_hash_entry_t* next;
    const char* name; // the caller's string, neither copied nor freed
    int32_t length;
    uint32_t value;
};

struct ui_name_hash_t {
    ui_name_hash_entry_t** buckets;
    int32_t bucket_count;
};

ui_name_hash_t* _ui_name_hash_create(int32_t bucket_count);
// Returns every entry to the pool, frees the table and clears *table; with report_left set each entry
// still present is reported first. 0.
int _ui_name_hash_delete(ui_name_hash_t** table, int report_left);
// Puts a new entry at the head of the name's bucket. 0.
int _ui_name_hash_insert(ui_name_hash_t* table, const char* name, uint32_t value);
// The entry of the first max_length bytes of name (up to its terminator), or null.
ui_name_hash_entry_t* _ui_name_hash_find_entry(ui_name_hash_t* table, const char* name, int32_t max_length);
// The value of that entry, or the null handle 0x80000001.
uint32_t _ui_name_hash_get(ui_name_hash_t* table, const char* name, int32_t max_length);
// Removes the entry of that name and value; 0, or -1 when there is none.
int _ui_name_hash_remove(ui_name_hash_t* table, const char* name, uint32_t value);
void _ui_name_hash_set_entry(ui_name_hash_entry_t* entry, uint32_t value, const char* name);

// Entries the pool has made so far (for tests of its growth).
int32_t _ui_name_hash_pool_size();
