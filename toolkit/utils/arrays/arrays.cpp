#include "toolkit/utils/arrays/arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"

#include <cstring>

namespace {

// The header of a growable array holds this many bytes of elements at most.
int32_t element_size_of(OzmArray* array) {
    int32_t size = 0;
    xar_params(array, &size, nullptr, nullptr, nullptr);
    return size;
}

int32_t wide_length(const char16_t* text) {
    int32_t n = 0;
    while (text[n] != 0) {
        ++n;
    }
    return n;
}

void free_strings(char16_t** strings, int from, int to) {
    for (int i = from; i < to; ++i) {
        freemem(strings[i]);
        strings[i] = nullptr;
    }
}

} // namespace

extern "C" {

int OzmArrayAlloc(int count, int element_size, int reallocation_size, OzmArray* array) {
    // A size below 1 has no maximum count; refused as the null pointer is.
    if (array == nullptr || element_size < 1 || count < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    if (count > xar_max_count(element_size)) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    void* made = xar_alloc(count, element_size, reallocation_size);
    if (made == nullptr) {
        return OZM_TK_GENERAL_ERROR;
    }
    std::memset(made, 0, static_cast<size_t>(count) * static_cast<size_t>(element_size));
    *array = made;
    return OZM_TK_NO_ERROR;
}

int OzmArrayFree(OzmArray* array) {
    if (array == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    if (*array == nullptr) {
        return OZM_TK_NO_ERROR;
    }
    if (xar_check(array) != 0) {
        return OZM_TK_BAD_INPUTS;
    }
    xar_free(array);
    *array = nullptr;
    return OZM_TK_NO_ERROR;
}

int OzmArraySizeGet(OzmArray array, int* size) {
    if (size != nullptr) {
        *size = -1;
    }
    if (array == nullptr) {
        if (size != nullptr) {
            *size = 0;
        }
        return OZM_TK_BAD_INPUTS;
    }
    const int32_t count = xar_count_safe(&array);
    if (size != nullptr) {
        *size = count;
    }
    return count < 0 ? OZM_TK_BAD_INPUTS : OZM_TK_NO_ERROR;
}

int OzmArrayObjectAdd(OzmArray* array, int index, int count, void* objects) {
    if (objects == nullptr || array == nullptr || *array == nullptr || count < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    const int32_t current = xar_count_safe(array);
    if (current < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    if (static_cast<int64_t>(current) + count > xar_max_count(element_size_of(array))) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    if (index > current) {
        return OZM_TK_BAD_INPUTS;
    }
    if (count == 0) {
        return OZM_TK_NO_ERROR;
    }
    return xar_insert(array, index < 0 ? current : index, count, objects) != nullptr ? OZM_TK_NO_ERROR
                                                                                     : OZM_TK_OUT_OF_MEMORY;
}

int OzmArrayObjectRemove(OzmArray* array, int index, int count) {
    if (array == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int size = 0;
    const int status = OzmArraySizeGet(*array, &size);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    if (count < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    if (index == -1 && count < size) {
        xar_remove(array, size - count, count);
        return OZM_TK_NO_ERROR;
    }
    if (index >= 0 && index < size && static_cast<int64_t>(index) + count <= size) {
        xar_remove(array, index, count);
        return OZM_TK_NO_ERROR;
    }
    return OZM_TK_BAD_INPUTS;
}

int OzmWstringArrayObjectAdd(OzmArray* array, int index, int count, char16_t** strings) {
    if (array == nullptr || count < 1 || strings == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmArray copies = nullptr;
    if (OzmArrayAlloc(count, sizeof(char16_t*), 1, &copies) != OZM_TK_NO_ERROR) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    auto** copy = static_cast<char16_t**>(copies);
    int status = OZM_TK_NO_ERROR;
    for (int i = 0; i < count && status == OZM_TK_NO_ERROR; ++i) {
        const int32_t length = strings[i] != nullptr ? wide_length(strings[i]) : 0;
        copy[i] = static_cast<char16_t*>(getmem_null((length + 1) * static_cast<int32_t>(sizeof(char16_t))));
        if (copy[i] == nullptr) {
            status = OZM_TK_OUT_OF_MEMORY;
        } else if (strings[i] != nullptr) {
            std::memcpy(copy[i], strings[i], static_cast<size_t>(length + 1) * sizeof(char16_t));
        }
    }
    if (status == OZM_TK_NO_ERROR) {
        status = OzmArrayObjectAdd(array, index, count, copy);
    }
    // The copies belong to the string array only when they were added.
    if (status != OZM_TK_NO_ERROR) {
        free_strings(copy, 0, count);
    }
    OzmArrayFree(&copies);
    return status;
}

int OzmWstringArrayFree(OzmArray* array) {
    if (array == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int size = 0;
    const int status = OzmArraySizeGet(*array, &size);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    free_strings(static_cast<char16_t**>(*array), 0, size);
    OzmArrayFree(array);
    return status;
}

int OzmWstringArraySizeSet(OzmArray* array, int size) {
    if (array == nullptr || size < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    if (*array == nullptr) {
        return OZM_TK_INVALID_PTR;
    }
    int current = 0;
    const int status = OzmArraySizeGet(*array, &current);
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    if (size > xar_max_count(sizeof(char16_t*))) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    if (size < current) {
        free_strings(static_cast<char16_t**>(*array), size, current);
    }
    if (xar_resize(array, size) == nullptr && size > 0) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    if (size > current) {
        std::memset(static_cast<char16_t**>(*array) + current, 0,
                    static_cast<size_t>(size - current) * sizeof(char16_t*));
    }
    return status;
}

int OzmStringFree(char* string) {
    if (string != nullptr) {
        freemem(string);
    }
    return OZM_TK_NO_ERROR;
}

int OzmWstringFree(char16_t* string) {
    if (string != nullptr) {
        freemem(string);
    }
    return OZM_TK_NO_ERROR;
}

} // extern "C"
