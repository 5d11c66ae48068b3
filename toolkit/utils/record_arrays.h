// Toolkit-array helpers shared by the local data records (curve_data,
// surface_data): counts, copies and frees through the toolkit API.
#pragma once

#include "toolkit/api/ozm_types.h"

namespace tk_records {

// The element count, or -1 for a null or unreadable array.
int array_count(OzmArray array);
// A new toolkit array holding the elements of the given one; -2 for a null or unreadable source.
int copy_array(OzmArray source, int element_size, OzmArray* out);
// Frees the array when there is one and clears the handle.
void free_array(OzmArray* array);
// A copy of the array when asked for one (null for a null source).
int copy_out(OzmArray source, int element_size, OzmArray* out);
// Copies three doubles; a null input leaves the output, a null output is skipped.
void copy_vector(double* out, const double* in);

// A zero-filled block of the memory manager; -10 when none is left.
int zeroed_block(int size, void** out);

// A zero-filled record; -2 for a null out pointer, -10 when memory is short.
template <typename T> int zeroed_alloc(T** out) {
    if (out == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    void* block = nullptr;
    const int status = zeroed_block(static_cast<int>(sizeof(T)), &block);
    if (status == OZM_TK_NO_ERROR) {
        *out = static_cast<T*>(block);
    }
    return status;
}

template <typename T> void put(T* out, T value) {
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace tk_records
