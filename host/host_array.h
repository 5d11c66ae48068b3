// The host's arrays: a block whose caller-visible pointer is its first element, with an 8-byte
// header in front (element count, the kind byte 'I', growth, element size), as the toolkit lays out.
#pragma once

namespace kormo::arrays {

// Toolkit status codes, as the array calls answer them.
int alloc(int count, int element_size, int growth, void** array);
int free_array(void** array);
int size(void* array, int* size);
int add(void** array, int index, int count, const void* objects);
int remove(void** array, int index, int count);

} // namespace kormo::arrays
