// Making a keyed hash table for the file layer: the key size follows from the
// key kind and length, the entry is the key followed by the data area, and
// every bucket starts empty. Lookups are the file layer's (coretools/keyed_hash.h).
#pragma once

#include "coretools/keyed_hash.h"

#include <cstdint>

extern "C" {

// A new table; `bucket_callback` null takes the default bucket update. The
// eighth argument callers pass is not used.
keyed_hash_table* keyed_hash_create(int32_t data_size, int32_t bucket_count, int32_t key_kind,
                                    keyed_hash_bucket_fn bucket_callback, int32_t key_length,
                                    int32_t whole_entry, int32_t options, int32_t unused);
// Frees the table, its buckets and their entries.
void keyed_hash_destroy(keyed_hash_table** table);
}
