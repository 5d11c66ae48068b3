// Toolkit arrays answered in this process: growable arrays of the base
// runtime behind the toolkit's argument checks and status codes, wide-string
// arrays that own their strings, and the frees of single strings. The array
// calls are declared with the toolkit API (toolkit/api/ozm_calls.h); this
// header adds the wide-string array calls the API list does not carry.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// Copies of the `count` strings are added at `index` (-1 appends); the array owns the copies.
int OzmWstringArrayObjectAdd(OzmArray* array, int index, int count, char16_t** strings);
// Grows with null strings or frees the strings beyond `size`.
int OzmWstringArraySizeSet(OzmArray* array, int size);

// The second, simpler array set (no caller in this system uses it; the names are this module's).
// Allocation with growth 1 and no maximum-count check.
int tk_array_simple_alloc(int count, int element_size, OzmArray* array);
// Both frees are OzmArrayFree.
int tk_array_simple_free(OzmArray* array);
int tk_array_simple_release(OzmArray* array);
// Size 0 for a null array variable; -2 for an array that fails the integrity check.
int tk_array_simple_size(OzmArray* array, int* size);
// A negative index appends, an index below the count inserts; an index at or above the count gives -2.
int tk_array_simple_add(OzmArray* array, int index, void* object);
// A negative index drops the last element, an index below the count removes that element, else -2.
int tk_array_simple_remove(OzmArray* array, int index);

// Single-block frees: free through the memory manager and clear the pointer; a null address is ignored.
int tk_block_free(void** block);
int tk_block_release(void** block);
// Frees the three toolkit arrays at the start of every record of the array, then the array.
int tk_triple_array_records_free(OzmArray* array);
// For a record of record_size bytes ending in a toolkit array of pointers and one further pointer:
// frees every pointed-to block, the array and the further block (after the remote-call encoder sent it).
int tk_sent_record_free(void* record, int record_size);
}
