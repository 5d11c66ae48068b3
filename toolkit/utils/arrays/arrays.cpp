#include "toolkit/utils/arrays/arrays.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/host/host_route.h"
#include "toolkit/host/host_routed.h"

#include <cstring>

namespace {

// The element size recorded in the array's header.
int32_t element_size_of(OzmArray* array) {
    int32_t size = 0;
    xar_params(array, &size, nullptr, nullptr, nullptr);
    return size;
}

void free_strings(char16_t** strings, int from, int to) {
    for (int i = from; i < to; ++i) {
        freemem(strings[i]);
        strings[i] = nullptr;
    }
}

// A list of texts the session sent: each text and the list are blocks of the runtime's memory.
template <class T> int free_text_list(T** array, int count) {
    if (array == nullptr || count < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    for (int i = 0; i < count; ++i) {
        freemem(array[i]);
    }
    freemem(array);
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" {

int OzmArrayAlloc(int count, int element_size, int reallocation_size, OzmArray* array) {
    if (tk_host_bound()) {
        return tk_host_OzmArrayAlloc(count, element_size, reallocation_size, array);
    }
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
    if (tk_host_bound()) {
        return tk_host_OzmArrayFree(array);
    }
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
    if (tk_host_bound()) {
        return tk_host_OzmArraySizeGet(array, size);
    }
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
    if (tk_host_bound()) {
        return tk_host_OzmArrayObjectAdd(array, index, count, objects);
    }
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
    if (tk_host_bound()) {
        return tk_host_OzmArrayObjectRemove(array, index, count);
    }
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
    if (tk_host_bound()) {
        return tk_host_OzmWstringArrayObjectAdd(array, index, count, strings);
    }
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
        const int32_t length = strings[i] != nullptr ? static_cast<int32_t>(ct_wcslen(strings[i])) : 0;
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
    if (tk_host_bound()) {
        return tk_host_OzmWstringArrayFree(array);
    }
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
    if (tk_host_bound()) {
        return tk_host_OzmStringFree(string);
    }
    if (string != nullptr) {
        freemem(string);
    }
    return OZM_TK_NO_ERROR;
}

int OzmWstringFree(char16_t* string) {
    if (tk_host_bound()) {
        return tk_host_OzmWstringFree(string);
    }
    if (string != nullptr) {
        freemem(string);
    }
    return OZM_TK_NO_ERROR;
}

int OzmStringarrayFree(char** array, int count) {
    if (tk_host_bound()) {
        return tk_host_OzmStringarrayFree(array, count);
    }
    return free_text_list(array, count);
}

int OzmWstringarrayFree(char16_t** array, int count) {
    if (tk_host_bound()) {
        return tk_host_OzmWstringarrayFree(array, count);
    }
    return free_text_list(array, count);
}

int tk_array_simple_alloc(int count, int element_size, OzmArray* array) {
    if (array == nullptr || element_size < 1 || count < 0) {
        return OZM_TK_BAD_INPUTS;
    }
    void* made = xar_alloc(count, element_size, 1);
    if (made == nullptr) {
        return OZM_TK_GENERAL_ERROR;
    }
    std::memset(made, 0, static_cast<size_t>(count) * static_cast<size_t>(element_size));
    *array = made;
    return OZM_TK_NO_ERROR;
}

int tk_array_simple_free(OzmArray* array) {
    return OzmArrayFree(array);
}

int tk_array_simple_release(OzmArray* array) {
    return OzmArrayFree(array);
}

int tk_array_simple_size(OzmArray* array, int* size) {
    if (size == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    *size = 0;
    if (array == nullptr || *array == nullptr) {
        return OZM_TK_NO_ERROR;
    }
    if (xar_check(array) != 0) {
        return OZM_TK_BAD_INPUTS;
    }
    *size = xar_count_safe(array);
    return OZM_TK_NO_ERROR;
}

int tk_array_simple_add(OzmArray* array, int index, void* object) {
    int size = 0;
    if (object == nullptr || array == nullptr || *array == nullptr ||
        tk_array_simple_size(array, &size) != OZM_TK_NO_ERROR) {
        return OZM_TK_BAD_INPUTS;
    }
    if (index >= size) {
        return OZM_TK_BAD_INPUTS;
    }
    return OzmArrayObjectAdd(array, index < 0 ? -1 : index, 1, object);
}

int tk_array_simple_remove(OzmArray* array, int index) {
    int size = 0;
    if (array == nullptr || *array == nullptr || tk_array_simple_size(array, &size) != OZM_TK_NO_ERROR ||
        size == 0 || index >= size) {
        return OZM_TK_BAD_INPUTS;
    }
    xar_remove(array, index < 0 ? size - 1 : index, 1);
    return OZM_TK_NO_ERROR;
}

int tk_block_free(void** block) {
    if (block != nullptr) {
        if (*block != nullptr) {
            freemem(*block);
        }
        *block = nullptr;
    }
    return OZM_TK_NO_ERROR;
}

int tk_block_release(void** block) {
    return tk_block_free(block);
}

int tk_triple_array_records_free(OzmArray* array) {
    if (array == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    int size = 0;
    if (*array == nullptr || OzmArraySizeGet(*array, &size) != OZM_TK_NO_ERROR) {
        return OzmArrayFree(array) == OZM_TK_NO_ERROR ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
    }
    const int32_t element_size = element_size_of(array);
    if (element_size < static_cast<int32_t>(3 * sizeof(OzmArray))) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* bytes = static_cast<unsigned char*>(*array);
    for (int i = 0; i < size; ++i) {
        auto* held = reinterpret_cast<OzmArray*>(bytes + static_cast<size_t>(i) * element_size);
        for (int k = 0; k < 3; ++k) {
            OzmArrayFree(&held[k]);
        }
    }
    OzmArrayFree(array);
    return OZM_TK_NO_ERROR;
}

int tk_sent_record_free(void* record, int record_size) {
    if (record == nullptr || record_size < static_cast<int>(2 * sizeof(void*))) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* tail =
        reinterpret_cast<void**>(static_cast<unsigned char*>(record) + record_size - 2 * sizeof(void*));
    OzmArray* pointers = &tail[0];
    int size = 0;
    if (*pointers != nullptr && OzmArraySizeGet(*pointers, &size) == OZM_TK_NO_ERROR) {
        for (int i = 0; i < size; ++i) {
            tk_block_free(&static_cast<void**>(*pointers)[i]);
        }
        OzmArrayFree(pointers);
    }
    tk_block_free(&tail[1]);
    return OZM_TK_NO_ERROR;
}

} // extern "C"
