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
}
