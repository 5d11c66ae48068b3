// A keyed hash table of fixed-size entries in growable-array buckets, keyed
// by wide or narrow strings, integers, floats or byte blocks; its user builds
// the table record.
#pragma once

#include <cstdint>

extern "C" {

enum keyed_hash_key_kind {
    KEYED_HASH_WIDE = 0,
    KEYED_HASH_NARROW = 1,
    KEYED_HASH_INT = 2,
    KEYED_HASH_FLOAT = 3,
    KEYED_HASH_BLOCK = 4,
};
enum keyed_hash_operation {
    KEYED_HASH_FIND = 0,
    KEYED_HASH_FIND_OR_ADD = 1,
    KEYED_HASH_ADD = 2,
    KEYED_HASH_REMOVE = 3,
};
enum keyed_hash_bucket_op { KEYED_HASH_BUCKET_ADD = 0, KEYED_HASH_BUCKET_REMOVE = 1 };
// Bit 0 of the option word: string keys are compared case-folded.
enum { KEYED_HASH_CASE_FOLD = 1 };

struct keyed_hash_bucket {
    int32_t count;
    void* entries; // growable array of entry_size-byte entries
};

// Adding: the new entry at `position` (the count before); removing: the entry at `position`.
typedef void* (*keyed_hash_bucket_fn)(int32_t entry_size, keyed_hash_bucket* bucket, int32_t op,
                                      int32_t position);

// An entry begins with its key: key_size bytes (a terminated text for the string kinds).
// Members default to zero so that callers name the ones they set.
struct keyed_hash_table {
    int32_t bucket_count = 0;
    keyed_hash_bucket_fn bucket_callback = nullptr; // null: the default callback
    int32_t key_size = 0;
    int32_t entry_size = 0;
    keyed_hash_bucket* buckets = nullptr;
    int32_t return_whole_entry = 0; // else the part behind the key
    int32_t reserved[2] = {0, 0};   // kept for the table's operations
    uint32_t options = 0;
};

// The default bucket callback: adding extends the array by one entry, removing deletes one.
void* keyed_hash_default_bucket(int32_t entry_size, keyed_hash_bucket* bucket, int32_t op, int32_t position);
void* keyed_hash_access(keyed_hash_table* table, const void* key, int32_t kind, int32_t unused, int32_t op);

// Trace switch of the table (process-wide).
void keyed_hash_trace_set(int on);
}
