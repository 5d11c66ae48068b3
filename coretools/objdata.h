// Keyed data hung on objects: each key type brings its own free, copy and
// post-copy callbacks; an object holds a growable array of {key, value} pairs.
#pragma once

#include <cstdint>

extern "C" {

typedef void (*objdata_free_fn)(void* value);
typedef void (*objdata_copy_fn)(void* value, void** destination_slot);
typedef void (*objdata_postcopy_fn)(void* value, void** destination_slot, void* context);

struct objdata_pair {
    int32_t key;
    void* value;
};

// Registers a key type once: `key` starts at -1 and gets the new key. Gives 1.
int objdata_key_register(objdata_free_fn free_value, objdata_copy_fn copy, objdata_postcopy_fn post_copy,
                         int32_t* key);
// `data` is the address of the object's pair array (null when it has none).
void** objdata_slot_get(objdata_pair** data, int32_t key, int create);
void objdata_free(objdata_pair** data);
void objdata_copy(objdata_pair* const* source, objdata_pair** destination, void* context);
}
