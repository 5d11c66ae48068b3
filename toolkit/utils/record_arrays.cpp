#include "toolkit/utils/record_arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"

#include <cstring>

namespace tk_records {

int array_count(OzmArray array) {
    int count = -1;
    if (array == nullptr || OzmArraySizeGet(array, &count) != OZM_TK_NO_ERROR) {
        return -1;
    }
    return count;
}

int copy_array(OzmArray source, int element_size, OzmArray* out) {
    *out = nullptr;
    const int count = array_count(source);
    if (count < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray copy = nullptr;
    int status = OzmArrayAlloc(0, element_size, count > 0 ? count : 1, &copy);
    if (status == OZM_TK_NO_ERROR && count > 0) {
        status = OzmArrayObjectAdd(&copy, 0, count, source);
    }
    if (status != OZM_TK_NO_ERROR) {
        if (copy != nullptr) {
            OzmArrayFree(&copy);
        }
        return status;
    }
    *out = copy;
    return OZM_TK_NO_ERROR;
}

void free_array(OzmArray* array) {
    if (*array != nullptr) {
        OzmArrayFree(array);
        *array = nullptr;
    }
}

int copy_out(OzmArray source, int element_size, OzmArray* out) {
    if (out == nullptr) {
        return OZM_TK_NO_ERROR;
    }
    if (source == nullptr) {
        *out = nullptr;
        return OZM_TK_NO_ERROR;
    }
    return copy_array(source, element_size, out);
}

int zeroed_block(int size, void** out) {
    void* block = getmem_null(size);
    if (block == nullptr) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    std::memset(block, 0, static_cast<size_t>(size));
    *out = block;
    return OZM_TK_NO_ERROR;
}

void copy_vector(double* out, const double* in) {
    if (out != nullptr && in != nullptr) {
        std::memcpy(out, in, sizeof(OzmVector));
    }
}

} // namespace tk_records
